#pragma once

// RailingObj: the object that owns a railing's geometry, and the railing builder.
//
// Callers (the railing and edge-to-railing tool servers, the stair builder, the line and stair
// railing objects) make one over an element sink, call AllocRailing once with the option set
// of their choice, a frame whose Z axis is up, a tolerance and the NURBS division the railing is
// shown or frozen at (a railing counted past the build budget is not built: m_overBudget, which
// the caller refuses), and read or write the result:
// NURBS surfaces and flat faces in the polygon set's surface list (each with a material index)
// and, for the "Curve" cross-section, curves in the curve set. Nothing is kept between calls;
// every call appends.
//
// The builder steps, per rail path: the top rail (swept at "High"), the sub-rails (evenly between
// "Low" + drift and "High" + drift), the posts and sub-posts (placed along the path, see
// CalcPostSeg and CalcSubPost) and the filling panels between posts, sub-posts or sub-rails.
//
// Counts and spacings come from stored options, which may hold anything: the builder bounds
// them (c_maxSubRails, c_maxSubPostsPerRange) so that a damaged or hostile options file cannot
// make a build run away; the option set itself stores whatever it is given.
//
// The materials are taken from the option set passed in (a tool server's global set carries
// the user's materials); the object's own set only stores them. User-interface thread only.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/segment/BaseSegment.h"
#include "objbase/GObj.h"
#include "objects/railing/RailingOpt.h"

// One post on a rail path.
struct RailPostPivot {
    Vec3<double> pos;     // the point of the post on the rail path
    Vec3<double> legDir;  // direction of an L-shaped foot: perp, or the mitre at a joint
    Vec3<double> perp;    // unit up x tangent at pos
    Vec3<double> stepPos; // the foot point: pos, or lowered to the lower end of its segment

    // Fills the four fields at parameter u of the segment; step lowers the foot.
    void SetPost(BaseSegment<double> const& seg, double u, Vec3<double> const& up, bool step);
    // pos lowered along up to the height of the lower end of the segment.
    void CalcStepPos(Vec3<double>& out, Vec3<double> const& up,
                     BaseSegment<double> const& seg) const;
};

// Where a filling panel runs along a rail path ("Filling H"): along its segment seg between
// the arc lengths from and to within that segment (from 0: the whole segment), along the whole
// path (c_whole), or along the path between the arc lengths from and to (c_crop).
struct RailFillSpan {
    enum : int { c_whole = -2, c_crop = -1 };
    int seg = c_crop;
    double from = 0.0;
    double to = 0.0;
};

// A run of surfaces appended by one step: first index and count.
struct RailRange {
    int first = 0;
    int count = 0;
};

class RailingObj : public GObj {
    CELL_IDENTITY(GObj, "RailingObj")
    // Never made from its class key.
    static RailingObj* Create() { return nullptr; }

    enum e_Tag : int { e_TagRailing = 2 };

    // The most sub-rails one railing builds, and the most sub-posts in one range (a baluster
    // every 10 cm along a run of 100 m): the panels' ceilings of the two counts too, so that a
    // typed count builds what a stored one does.
    static constexpr int c_maxSubRails = 1000;
    static constexpr int c_maxSubPostsPerRange = 1000;

    // The parts of the last AllocRailing left unswept (AddProfile).
    int m_unswept = 0;
    // The last AllocRailing spaced the sub-posts of a range by a distance so small against the
    // range that it built c_maxSubPostsPerRange of them instead: the tool tells the user.
    mutable bool m_subPostsCapped = false;
    // The rails of the last AllocRailing whose negative extension took their whole path: the
    // top rail (e_CroppedRail), the sub-rails (e_CroppedSubRail), or both.
    enum e_Cropped : int { e_CroppedRail = 1, e_CroppedSubRail = 2 };
    int m_cropped = 0;
    // The last AllocRailing counted more points or faces than one build writes (CountRailing,
    // base/BuildBudget.h) and built nothing: the caller refuses the railing, naming the counts.
    bool m_overBudget = false;
    // The last AllocRailing placed a point beyond c_typedLengthMax from the origin along some
    // axis (and answered false): the path itself lies there (e_BeyondPath), or the offset, the
    // heights or the extensions carry the parts there (e_BeyondParts). The tools refuse such a
    // railing before writing it, naming what carries it there.
    enum e_Beyond : int { e_BeyondNone = 0, e_BeyondParts = 1, e_BeyondPath = 2 };
    int m_beyond = e_BeyondNone;

    explicit RailingObj(Elements& elems);
    ~RailingObj() override;

    char const* ChoiceName() const override { return "RailingObj"; }
    // The base initialisation, the scene's materials, then the object's railing set bound tag
    // by tag to the global railing options (same name and value class).
    void IniObj() override;
    // The base refresh when dirty; the geometry is built only by AllocRailing.
    void Refresh() override;
    // The base drawing, then every curve in the object's frame, when it has one.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    void AllocTags() override;
    void DefaultTags() override;
    // Writes the polygons with their UV maps, then the surfaces; curves are not written.
    void Write() override;
    // The poly-line through pts (in frame) in colour col of e_Col.
    static void DrawPolyLine(BaseViewport<double>& vp, CSys<double> const& frame,
                             DynamicArray<Vec3<double>> const& pts, int col);

    // The object's own railing option set; null only for a damaged object.
    PopupRailingObjOpt* RailingM();
    // "Railing" 2, "Materials" 0, "UV" 1, anything else -1; number is set to 1234.
    static int StatTagFind1234(char const* name, int& number);

    // Declares the object's numeric panel: the preset popup, the materials with their rescan
    // button, the rail, sub-rail, post, sub-post and filling options, each control bound to
    // the tag of the "Railing" set it edits and enabled by the options it depends on. The
    // panel keeps what it builds; nothing is kept here.
    static void AddRailingPanel(NumPanel& panel, s_PanGenHelper& gen);

    // ---- The builder ---------------------------------------------------------------------------
    // Builds the railing along paths, unless CountRailing at div, the NURBS division it is shown
    // or frozen at, is over the build budget: then nothing is built nor allocated for its parts,
    // m_overBudget is set and the result is false.
    bool AllocRailing(Container<Container<BaseSegment<double>>> const& paths, RailingOpt const& opt,
                      CSys<double> const& frame, double tol, int div);
    // The points and faces the railing along paths writes, its surfaces shown at the NURBS
    // division div (their points, their curves' points and their freeze at div), counted before
    // anything of it is built: the count of each repeated part (sub-rails, posts, sub-posts, the
    // filling's panels and bands) from the builder's own placement, times what one such part
    // writes, measured on a single part built on its own. Never below what the build writes.
    long double CountRailing(Container<Container<BaseSegment<double>>> const& paths,
                             RailingOpt const& opt, CSys<double> const& frame, double tol, int div);
    RailRange AllocRail(Container<BaseSegment<double>> const& path, RailingOpt const& opt,
                        CSys<double> const& frame, double tol);
    RailRange AllocSubRail(DynamicArray<double>& heights,
                           Container<BaseSegment<double>> const& path, RailingOpt const& opt,
                           CSys<double> const& frame, double tol);
    RailRange AllocPost(DynamicArray<double>& positions, Container<BaseSegment<double>> const& path,
                        RailingOpt const& opt, CSys<double> const& frame, double tol);
    RailRange AllocSubPost(Container<DynamicArray<double>>& positions,
                           Container<BaseSegment<double>> const& path, RailingOpt const& opt,
                           CSys<double> const& frame, double unused);
    RailRange AllocFill(Container<BaseSegment<double>> const& path, RailingOpt const& opt,
                        CSys<double> const& frame, DynamicArray<double>& subRailHeights,
                        DynamicArray<double>& postPositions,
                        Container<DynamicArray<double>>& subPostPositions, double tol);
    // The places of the filling's panels along path by "Filling H" and "Start-End Drift",
    // between the posts' and sub-posts' positions where it says so: what AllocFill builds a
    // panel along and CountRailing counts.
    static void CalcFillSpans(DynamicArray<RailFillSpan>& out,
                              Container<BaseSegment<double>> const& path, RailingOpt const& opt,
                              DynamicArray<double> const& postPositions,
                              Container<DynamicArray<double>> const& subPostPositions, double tol);
    // One panel along span between heights low and high: a sheet, or with a thickness a slab
    // closed by its side faces.
    void AddFilling(Container<BaseSegment<double>> const& span, bool closed, double thickness,
                    double low, double high, CSys<double> frame, double tol);
    // Sweeps the cross-section (1 a curve, 2 a square, 3 a circle of the given size) along path.
    // A path whose sweep frames are not sound (it runs along up, where the section has no side
    // to lie across, or turns straight back, where its mitre reaches without end) sweeps
    // nothing and is counted in m_unswept.
    void AddProfile(Container<BaseSegment<double>> const& path, bool closed, int spans,
                    Vec3<double> const& up, Vec3<double> const& side, int profile, double size);

    // ---- Post placement ------------------------------------------------------------------------
    // Posts at every segment end ("Segment Ends"), at the corners only ("Corner Ends") or at
    // the two ends of an open path ("Rail Ends"). Positions are arc lengths from the path's
    // start; the path's segments need their length tables.
    void CalcPostSeg(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                     RailingOpt const& opt, Vec3<double> const& up,
                     Container<BaseSegment<double>> const& path, bool closed) const;
    void CalcPostCorn(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                      RailingOpt const& opt, Vec3<double> const& up,
                      Container<BaseSegment<double>> const& path, bool closed) const;
    void CalcPostRail(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                      RailingOpt const& opt, Vec3<double> const& up,
                      Container<BaseSegment<double>> const& path, bool closed) const;
    // Sub-posts range by range ("SubPostPlace"), each range getting one position array.
    void CalcSubPost(Container<DynamicArray<double>>& positions,
                     DynamicArray<RailPostPivot>& pivots, RailingOpt const& opt,
                     Vec3<double> const& up, Container<BaseSegment<double>> const& path) const;

private:
    // CountRailing over the rail paths CalcRailPaths made of each path.
    long double
    CountRailPaths(Container<Container<Container<BaseSegment<double>>>> const& railPathsOf,
                   RailingOpt const& opt, CSys<double> const& frame, double tol, int div);
    // The rail paths of one source path: flattened into the frame's plan for the drop of
    // too-short segments, moved by "Offset", split where a segment was dropped; false when the
    // path has no segment long enough to keep.
    bool CalcRailPaths(Container<Container<BaseSegment<double>>>& railPaths,
                       Container<BaseSegment<double>> const& path, RailingOpt const& opt,
                       CSys<double> const& frame, double tol) const;
    // One rail along path prolonged (or cropped) by extend and lifted by height; false when a
    // negative extension leaves nothing to run along.
    bool AddRailAt(Container<BaseSegment<double>> const& path, bool closed, double extend,
                   double height, CSys<double> const& frame, int profile, double size, double tol);
    // The posts by "PostPlace".
    void CalcPosts(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                   RailingOpt const& opt, Vec3<double> const& up,
                   Container<BaseSegment<double>> const& path, bool closed) const;
    // The arc lengths of the sub-posts of a range of the given length from its start, into along
    // when given: their count, -1 when placement must stop; capped is set when "Distance
    // (aprox)" asked for more than c_maxSubPostsPerRange.
    static int CalcSubPostAlong(DynamicArray<double>* along, RailingOpt const& opt, double length,
                                bool& capped);
    // The last segment of the sub-post range starting at first, by kind (0 each segment, 1 up to
    // the next corner, 2 the whole path).
    static int CalcSubPostRangeEnd(Container<BaseSegment<double>> const& path, int kind, int first);
    // The sub-posts CalcSubPost places, range by range into perRange: their total.
    long double CountSubPosts(DynamicArray<int>& perRange, RailingOpt const& opt,
                              Container<BaseSegment<double>> const& path) const;
    // Segment ends or, with corners, only the joints that turn by more than 1 degree.
    void CalcPostJoints(DynamicArray<double>& positions, DynamicArray<RailPostPivot>& pivots,
                        RailingOpt const& opt, Vec3<double> const& up,
                        Container<BaseSegment<double>> const& path, bool closed,
                        bool cornersOnly) const;
    // The sub-posts of one range [first, last]; false when placement must stop.
    bool CalcSubPostRange(Container<DynamicArray<double>>& positions,
                          DynamicArray<RailPostPivot>& pivots, RailingOpt const& opt,
                          Vec3<double> const& up, Container<BaseSegment<double>> const& path,
                          int first, int last) const;
    // A vertical member along pivots: bottom at stepPos + low, top at pos + high.
    void AddPostSolids(DynamicArray<RailPostPivot> const& pivots, bool lShape, bool useLegDir,
                       double offset, double low, double high, Vec3<double> const& up, int profile,
                       double size);
    // Material indices of the rail and the filling, registered with the sink.
    void AllocMaterials(RailingOpt const& opt, int& railMat, int& fillMat);
    void SetSurfMaterial(RailRange const& range, int mat);
};

// Registers RailingObj (whose factory makes nothing).
void RegisterRailingObjCells();
