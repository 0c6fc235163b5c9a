#pragma once

// NetTool: the chain tool. The user draws an ordered chain of points on the construction tool
// base: a polyline, a curve through or guided by the points, or the path of a wall, fence,
// railing, pipe, roof line or stair run. Like every construction tool it never writes
// geometry: its owner configures it (mode, optional buttons, option bindings), forwards the
// mouse and draw calls, and reads the chain through the exports when it builds.
//
// Modes ("Mode"): 0 free chain (Line, Polygon, Pipe, Railing, the clone-along-line object, the
// line cut utility, the line NURBS tool): point handles are construction handles only while a
// user work plane is in use, and in an orthographic view a new point keeps the previous point's
// depth; 1 work-plane chain (Wall, Fence, line roof, line stair): point handles are always
// construction handles and the origin handle is always shown.
//
// Tags 0 to 14 are the construction tool base's; the chain adds 15 to 29:
//   15 "Mode", 16 "LineType" (external: 0 polyline, 1 curve through weighted control points,
//   2 interpolating spline), 17 "SmoothEnds" (external), 18 "Side" (external: 0 left, 1 right,
//   2 centre), 19 "Width" (external), 20 "Locked" (1: the chain is a loop), 21 "Start" and
//   22 "End" (owner flags of the "start"/"end" buttons), 23 "Tangent" (the four tangent handles
//   are on), 24 "Dist" (length of the last segment; typing moves the last point), 25 "Angle"
//   (corner at the second-to-last point, 0 to pi, -1 for a zero-length leg; typing turns the
//   last segment), 26 "Points" (ContNetPnt), 27 "ToolValType" (what a point handle's value
//   edits), 28 "Radius" (radius given to new points), 29 "Platform" (external landing flag of a
//   stair run).
// Unbound "LineType" and "SmoothEnds" read the global line options ("Line" of the options tree).
//
// Every refresh of a phased tool rebuilds what the user drags besides the points: the closing
// when the ends meet, the constraints of the point handles, the "LCK", "start", "end" and "TAN"
// button states, the width handle, the four tangent handles and the preview curve that hovering
// and inserting snap to. The exports read the handle positions (world space), so they reflect
// the chain as of the last refresh or drag.
//
// The pointer queries DistanceMP, AngleMP and ChainI_MP return module-wide result cells that
// every call overwrites; callers copy what they keep.
//
// Host user-interface thread only.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/VectorArray.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "tool/construct/CsTool.h"
#include "tool/construct/NetPnt.h"

class BEvent;
class Hnd;
class NumPanel;
class Scene;
class Tag;
class UcsBut;
class Viewport;
struct s_PanGenHelper;

// An index with a value: the chain's insertion marker (where the next point goes and where the
// cursor lies on the preview curve).
template <class T>
struct IdT {
    int id = -1;
    T val{};
};

class NetTool : public CsTool {
    CELL_IDENTITY(CsTool, "NetTool")
    static NetTool* Create() { return new NetTool(); }

    enum e_Tag : int {
        e_Mode = 15,
        e_LineType,
        e_SmoothEnds,
        e_Side,
        e_Width,
        e_Locked,
        e_Start,
        e_End,
        e_Tangent,
        e_Dist,
        e_Angle,
        e_Points,
        e_ToolValType,
        e_Radius,
        e_Platform,
        e_TagCount
    };
    enum e_NetMode : int { e_ModeFree = 0, e_ModeWorkPlane = 1 };
    enum e_SideKind : int { e_SideLeft = 0, e_SideRight = 1, e_SideCentre = 2 };
    enum e_LineKind : int { e_LinePoly = 0, e_LineCurve = 1, e_LineSpline = 2 };

    // Two point positions at most this far apart (on every coordinate) make a chain lockable.
    static constexpr double c_lock_tol = 1e-10;
    // The tangent handles stand this fraction of the end segment's length from the end point.
    static constexpr double c_tangent_reach = 0.3;

    SSlave<UcsBut> m_butLock;          // "LCK"
    SSlave<UcsBut> m_butStart;         // "start"
    SSlave<UcsBut> m_butEnd;           // "end"
    SSlave<UcsBut> m_butTan;           // "TAN"
    Container<Hnd> m_tangentHnds;      // empty, or the four tangent handles while tangents are on
    SObject<Hnd> m_widthHnd;           // the width handle once "Width" and "Side" are bound
    SObject<BKnot<double>> m_pickKnot; // knots of a curve taken over by FirstMousePick
    SObject<NurbsCurve<double>> m_previewCur; // the chain as the last refresh saw it
    SObject<IdT<Vec3<double>>> m_newPnt;      // the insertion marker; empty when none
    // Set by an owner that decides itself what the point values are (the pipe's rail modes):
    // the refresh then keeps "ToolValType" as the owner set it rather than deriving it from the
    // line type, which would unbind the owner's radii and weights at every refresh.
    bool m_ownerValType = false;

    NetTool();
    ~NetTool() override;

    // ---- Cell operations -----------------------------------------------------------------------
    void Refresh() override;
    // NetTool_DeleteLast deletes a point, NetTool_Close closes the chain; others are ignored.
    SSlave<Cell> Processing(Cell const& message) override;
    // The base's tags first when missing, then the chain's tags that are missing.
    void AllocTags() override;
    // The chain's tags from "Radius" down to "Mode" (the points stay), then the base's.
    void DefaultTags() override;
    // 15 to 29 for the chain's tag names, the base's lookup for the others.
    static int StatTagFind(char const* name);

    // ---- Tool operations -----------------------------------------------------------------------
    // Deletes the points, the extra handles, the taken-over knots, the preview curve and the
    // marker; then the base's reset (not phased).
    void Reset() override;
    int MouseHover(BEvent& event) override;
    int MouseMove(BEvent& event, Scene& scene) override;
    // The plane origin moved by d: the points' input/output positions follow, their "Pos"
    // (plane coordinates) stay.
    void WorkUcsOriginModif(Vec2<double> const& d) override;
    bool IsPivotHnd() const override;
    Hnd* PivotHnd() const override;
    void FirstMouseClick(BEvent& event, Scene& scene) override;
    void NextMouseClick(BEvent& event, Scene& scene) override;

    // ---- Configuration by the owner ------------------------------------------------------------
    // Sets the mode, makes the "LCK" button, then Reset.
    void IniMode(int mode);
    void IniTangent();
    void IniStartEnd();
    void IniLeftCentRight(BTag& side);
    void SetLineType(Tag& tag);
    void SetSmoothEnds(Tag& tag);
    void SetSide(Tag& tag);
    void SetWidth(Tag& tag);
    void SetPlatform(Tag& tag);

    // ---- Queries -------------------------------------------------------------------------------
    int Mode() const;
    // A free chain drawn in space with no user work plane (snap options' mode 0).
    bool IsOnObject() const;
    // The snap options' user work plane is in use.
    static bool IsUcsInUse();
    // The work plane's frame; the unset frame without a work plane.
    CSys<double> const& WorkCSys() const;
    int PntCount() const;
    ContNetPnt& PointsM();
    ContNetPnt const& PointsC() const;
    Tag& ToolValTypeTag();
    Tag& RadiusTag();
    double RadiusVal() const;
    // The line type and smooth-ends switch: the bound tags, else the global line options.
    int LineTypeVal() const;
    bool SmoothEndsVal() const;
    bool IsLocked() const;
    bool IsTangentAvail() const;
    // The value of the bound "Width"; 0 when unbound.
    double WidthVal() const;
    // The options tree's "AutoLock" and the snap options' "Corner" (0 without a tree).
    static int AutoLockOpt();
    static int SnapCornerOpt();

    // ---- Write access with notification --------------------------------------------------------
    // Each drops the dead links of its tag, marks every live linked tag dirty and returns the
    // value cell for writing.
    IntCell* StartDirtSynap();
    IntCell* EndDirtSynap();
    DistCell* DistDirtSynap();
    DblCell* AngleDirtSynap();
    ContNetPnt* PointsDirtSynap();
    DblCell* RadiusDirtSynap();

    // ---- Interaction ---------------------------------------------------------------------------
    // Takes over a curve picked under a press as the chain; true when it did.
    bool FirstMousePick(Scene& scene, BTag& lineType);
    int AddPnt(Vec3<double> const& p);
    void DeletePnt();
    void Close();
    void LockUnLock();
    bool IsLockable() const;
    void ChangeIndex(int i);
    void ChangePos(Vec3<double> const& p);
    void ChangeValue(double v);
    void ChangeDistance(double d);
    void ChangeAngle(double a);
    void RefreshDistAngle();
    int FindPntI() const;
    void RefreshNewPnt(bool active, BEvent const& event);
    double DistanceLast() const;
    double AngleLast() const;
    double* DistanceMP() const;
    double* AngleMP() const;
    int* ChainI_MP() const;
    bool IsSnapStepPossible();
    int CalcLastSegStepCount() const;
    double CalcLastSegSnapDist() const;

    // ---- Handles, constraints and the preview curve --------------------------------------------
    void RefreshLockHndsContr();
    void RefreshWidthHnd();
    void RefreshTangentHnds();
    void RefreshAddCur();
    void ResetHandles();

    // ---- Exports -------------------------------------------------------------------------------
    using Pts3 = VectorArray<Vec3<double>, double>;
    using Pts4 = VectorArray<Vec4<double>, double>;
    bool ExportChain(Pts3& pnts, DynamicArray<double>* values, Pts3* unused, Pts3* tangents) const;
    bool ExportChainCS(Pts3& pnts, DynamicArray<double>* values, Pts3* unused, Pts3* tangents);
    bool ExportChainCS(Pts4& pnts, SObject<Pts3>& tangents);
    bool ExportChainOffset(Pts3& pnts, DynamicArray<double>* values, Pts3* norms, double d,
                           bool caps) const;
    bool ExportChainOffsetCS(Pts3& pnts, DynamicArray<double>* values, Pts3* norms, double d,
                             bool caps);

    // ---- Drawing -------------------------------------------------------------------------------
    void DrawHelpers(Viewport& vp, bool adjust, bool dist, bool angles, bool values, bool indices,
                     bool ctrlPolygon);
    void DrawCurve(BaseViewport<double>& vp, int lineType, e_p degree, bool smooth, e_Col col,
                   bool dotted);

    // ---- Panel ---------------------------------------------------------------------------------
    static void AddChainPanel(NumPanel& panel, s_PanGenHelper& help);

    // ---- Access to points and handles ----------------------------------------------------------
    NetPnt* PntP(int i) const;
    Hnd* PntHnd(int i) const;
    Vec3<double> HndPos(int i) const;

private:
    int IntTag(int i) const;
    // The value of point i's handle; 0 when it edits nothing.
    double HndVal(int i) const;
    // The shared body of the position exports: world space (frame null) or the frame's
    // coordinates; duplicates of the last appended position are skipped.
    bool ExportPositions(Pts3& pnts, DynamicArray<double>* values, Pts3* tangents,
                         CSys<double> const* frame) const;
    bool ExportOffset(Pts3& pnts, DynamicArray<double>* values, Pts3* norms, double d, bool caps,
                      CSys<double> const* frame) const;
    void SetIntDirt(int i, int v);
    void ConnectPnts();
    // The span of the chain (between kept point j and the next) that the parameter t of the
    // preview spline lies in; -1 without a span.
    int SplineSpanOf(NurbsCurve<double> const& cur, DynamicArray<int> const& kept, double t) const;
};

// Registers NetPnt, ContNetPnt, the two chain messages and NetTool.
void RegisterNetToolCells();
