#pragma once

// Cur: one curve of a curve set (Curs). A NURBS curve whose segments refer to the set's shared
// point store, plus the bookkeeping the set needs: the curve's sketch colour index, the index
// of the host element it was read from and, once a cutter needs it, the legacy cut state.
//
// Ownership: a curve belongs to the curve container of its set; it owns its segments and its
// cut state and never its point store. The cut state holds one slot per segment of the moment
// it was made, so a curve is cut only after its segments are complete.
//
// Double precision only (the mesh model works in doubles).

#include "base/BlockPool.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "cell/Index.h"
#include "geom/curve/CutCurve.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/GeomPick.h"

#include <cstddef>

template <class T>
class CSys;

class Cur : public NurbsCurve<double> {
public:
    // The legacy cut state kept by a curve.
    using CutState = CutCurve<double, CutSegLeg<double>, SegCutLeg<double>, Container<Index>>;

    // The number of sketch colours; a valid sketch colour index lies in 0 .. c_sketchCount - 1.
    static constexpr int c_sketchCount = 13;

    int m_sketch = -1;       // sketch colour index 0 .. 12; -1 (or any other value) none
    int m_srcElem = -1;      // index of the host element the curve was read from; -1 none
    SObject<CutState> m_cut; // legacy cut state, made on first use (IniCutCur)

    // An empty open curve over the store with the two indices; no cut state.
    Cur(Points<double> const& store, int sketch, int srcElem);
    // Takes over the segment as the only segment (its box becomes the curve's box); closed
    // when the segment is locked or closed itself; source element index -1. A null segment
    // gives an empty open curve.
    Cur(Points<double> const& store, BaseSegment<double>* seg, int sketch);
    Cur(Cur const&) = delete;
    Cur& operator=(Cur const&) = delete;
    // Deletes the cut state first (it refers to the segments), then the segments.
    ~Cur() override;

    // Curves are made and dropped by the thousand (an outline of n lines is n curves until it
    // is joined): their blocks come from a pool of their size. A derived kind of another size
    // is allocated as usual.
    static void* operator new(std::size_t size) { return PooledNew<Cur>(size); }
    static void operator delete(void* p, std::size_t size) noexcept { PooledDelete<Cur>(p, size); }

    // ---- Copies ---------------------------------------------------------------------------------

    using NurbsCurve<double>::Clone;
    // A new curve over the store: header with box, closed flag, clones of all segments (same
    // stored-point indices), this curve's sketch colour; source element -1, no cut state.
    Cur* Clone(Points<double> const& store) const override;
    // Header with box and closed flag from src (a curve), clones of its segments appended after
    // the ones this curve has, the sketch colour index from src.SketchColor(). The source
    // element index and the cut state stay. Anything but a curve leaves this curve unchanged.
    void Copy(Element<double> const& src) override;
    // A new empty curve over the store with this curve's sketch colour and source element
    // index; open, empty box, no cut state. The caller owns it.
    Cur* CloneEmpty(Points<double> const& store) const;

    // ---- Colour and logging ---------------------------------------------------------------------

    int SketchColor() const override { return m_sketch; }
    // Whether the sketch colour index is 0 .. 12.
    bool IsSketchColor() const override {
        return static_cast<unsigned int>(m_sketch) < static_cast<unsigned int>(c_sketchCount);
    }
    // Every segment's Log with the text and its segment index; n is not used.
    void Log(char const* text, int n) const override;

    // ---- Segments -------------------------------------------------------------------------------

    // Appends a NURBS segment over the curve's store from the stored-point indices (weights:
    // one per index, null for all 1; a weight that is not positive counts as 1), the degree
    // and the closed flag, growing the box; then RefreshClosed. The new segment's index; -1,
    // nothing appended, for no index.
    int AddCurSeg(DynamicArray<int> const& pnts, DynamicArray<double> const* weights, e_p degree,
                  bool closed, int growth);
    // Appends a clone of segment seg of src (same stored-point indices: both curves share the
    // store), then RefreshClosed. The new segment's index; -1 for a segment index that names no
    // segment of src.
    int AddExCurSeg(Cur const& src, int seg, int growth);
    // Appends clones of all segments of src in order, RefreshClosed after each.
    void AddExCurSeg(Cur const& src);
    // The curve has a segment and its last segment has a control point.
    bool IsCurveLastPntValid() const;

    // ---- Ends and handles -----------------------------------------------------------------------

    // The pick of the curve's end: curve index cur, last segment, its last control point, its
    // end parameter. A curve without segments leaves the pick unchanged.
    void CalculateEndPick(CurPick<double>& pick, int cur) const;
    // Where the handle of control point cp of segment seg is drawn: the first control point
    // moved dist along the unit start tangent, the last one moved dist back along the unit end
    // tangent, any other at its position. Indices that name no control point give (0, 0, 0).
    Vec3<double> CalculateCPDrawPosition(int seg, int cp, double dist) const;

    // ---- Cut state ------------------------------------------------------------------------------

    // Makes the cut state (one empty slot per current segment) when there is none.
    void IniCutCur();
    // IniCutCur on both curves, then the legacy cutter between the two cut states in the view
    // plane of axis with tolerance tol; the intersections' shared index tokens go to tokens.
    // other may be this curve (self-intersections).
    void CutCurveBB(Container<Index>& tokens, Cur& other, e_PAxis axis, double tol);
    // Appends the position of every cut record, slot by slot, to out; with picks also one pick
    // per record (curve index cur, the slot's segment, the shared token's value as control
    // point, no parameter), giving a token still negative the index its position receives.
    // The length of out afterwards; nothing appended without a cut state.
    int ExportCutPoints(VectorArray<Vec3<double>, double>& out, int cur,
                        Container<CurPick<double>>* picks);

    // ---- [geometry] ----
    // Operations that change or test the geometry of this one curve (CurGeom*.cpp). New curves
    // go only into the containers the caller passes. Points "coincide within tol" when each of
    // their three coordinate differences is strictly below tol.

    // Re-points the first control point of the first segment (start) and/or the last control
    // point of the last segment (end) to stored point pnt; each changed segment reloads its
    // positions and box, and the curve box grows by it (never shrinks). Needs a segment.
    void ExtendCurve(int pnt, bool start, bool end);
    // Moves the flagged ends dist along their unit end tangents (outwards for a positive dist)
    // onto new stored points (growth step 16).
    void ExtendCurve(Points<double>& store, double dist, bool start, bool end);
    // Moves the flagged ends onto the crossing of their end tangent lines with the ray, found in
    // the view plane of axis (0 to 5) and lying on the tangent line in space. An end whose
    // tangent is parallel to the ray in the view plane stays as it is.
    void ExtendCurve(Points<double>& store, BRay<double> const& ray, bool start, bool end,
                     e_PAxis axis);

    // A new curve appended to out (growth step) holding this curve's segments followed by
    // other's, reversed as needed so that the chain runs through the joint (this curve's stored
    // point at joint's segment and control point); its index in out. Both sources keep null
    // slots (and may be reversed): the caller deletes them. The second pick is not used.
    int JoinCurveExclude(Points<double>& store, Container<Cur>& out, Cur& other,
                         struct CSP const& joint, struct CSP const& unused, int growth);
    // For each run (first segment, count): its new curve's index in out is appended to indices,
    // and a new open curve (CloneEmpty) takes over the run's segments, leaving null slots here.
    void ExcludeSegments(Points<double>& store, Container<Cur>& out, DynamicArray<int>& indices,
                         DynamicArray<Interval>& runs);

    // Offsets the curve in the XY plane of cs by dist (or per segment by segDist[segment id]);
    // distances strictly within tol of 0 count as 0. Appends one curve per chunk of the legacy
    // offset to out (new stored points in store) and answers the number of chunks; 0, nothing
    // added, when every distance is 0.
    int OffsetCurve(Container<Cur>& out, Points<double>& store, double dist,
                    DynamicArray<double>* segDist, e_CwAcw side, CSys<double> const& cs,
                    double arcTol, double tol);
    // Appends each run of consecutive segments whose segDist[segment id] is not 0 as a new curve
    // of segment clones (same stored points). Runs do not wrap across a closed curve's seam.
    // The last argument is not used.
    void OffsetCurExplode(Points<double>& store, Container<Cur>& out, DynamicArray<double>& segDist,
                          DynamicArray<int>& unused);

    // Appends the pieces of the curve between its stored cuts to out, over the remap's target
    // store (each source point copied once); true when there were more than one piece.
    bool DivideFromCuts(Remap<double>& remap, Container<Cur>& out, f_CutCurFlag flags, double tol);
    // Cuts every segment into n pieces of equal arc length, appends the divided curve (one
    // curve) through the remap to out and clears the cuts. n of 0 or less adds no cut.
    void SubDivide(Remap<double>& remap, Container<Cur>& out, int n);
    // Appends a new open curve holding the part of segment seg between t0 and t1 (clamped to
    // the segment's range) on new stored points; nothing for an empty range or a bad index.
    void CropSegment(Container<Cur>& out, Points<double>& store, int seg, double t0, double t1);
    // Appends (growth step) a polyline through the iso division points of the chain (div per
    // span) on new stored points; false, nothing added, without segments or for a polyline.
    bool Freeze(Container<Cur>& out, Points<double>& store, int div, int growth);

    // Orientation of the control polygon in the XY plane of cs: 1 anticlockwise, 0 clockwise,
    // -1 undecided (also without segments).
    e_CwAcw CalculateCurveACWOrient(CSys<double> const& cs) const;
    // Whether every stored control point lies within tol (inclusive) of the XY plane of cs,
    // measured along k in units of |k|. True without segments.
    bool IsCurveOnCS(CSys<double> const& cs, double tol) const;
    // Whether this curve lies inside the closed curve loop seen along axis (0 to 5): one point
    // of this curve, even-odd crossing count of a line from it. Empties the loop's cut slots
    // (unless the boxes already tell it is outside). May refresh this curve's bubbles.
    bool IsCurveInsideLoop(Cur& loop, double tol, e_PAxis axis);
    // 1 when this curve's start coincides within tol with an end of some segment of other, 2
    // for its end, 3 for both, 0 for neither. Needs a segment.
    int IsCurEndsConnectBB(Cur const& other, double tol) const;
    // Whether both curves are open and some segment end of this curve coincides within tol
    // with some segment end of other.
    bool IsCurSegEndsConnectBB(Cur const& other, double tol) const;
    // ---- end [geometry] ----
};
