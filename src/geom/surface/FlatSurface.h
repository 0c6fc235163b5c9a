#pragma once

// FlatSurface<T>: the flat trimmed surface element (element type code 5): a planar region
// bounded by closed curve loops. Loop 0 is the outer boundary, every further loop a hole inside
// it, winding against the outer loop. Each loop is a curve (in practice a NurbsCurve<T>) over
// the same point store as the surface; the surface owns its loop curves and deletes them when
// it is destroyed or when a loop is replaced. The store and the host polygon are only referred
// to.
//
// Numbering: the loop index is the loop's place in the list, the edge index the place of a
// segment within its loop curve, the point index the place of a control point within its
// segment. Per-edge arrays of the whole surface use the flat edge index: the edges of loop 0
// first, then those of loop 1, and so on (Element<T>::CalcElemEdgCount() entries).
//
// The orientation is the winding of the outer loop in the surface's own frame, as the builder
// found it: 1 anticlockwise, 0 clockwise, -1 undecided. An edge reference (SurfEtp) taken under
// the other orientation reads its edge reversed. Flipping the normal reverses the loops and
// keeps the orientation value.
//
// Records and accessors trust the loop, edge and point indexes they are given (as the element
// interface does); only the record reader checks what it reads.
//
// The model reader makes flat surfaces through the factory that RegisterFlatSurfaceElem plugs
// into Nurbs<T> at start-up: an empty surface over the model's store, then Import.
//
// Instanced for double and float (compiled once in FlatSurface*.cpp).

#include "base/Container.h"
#include "base/Interval.h"
#include "geom/curve/BaseCurve.h"
#include "geom/surface/Surface.h"

template <class T>
class LinearSurface;
template <class T>
class MergePnts;
template <class T>
class ObjectArray;
template <class T>
class PntPos;
class NewPntCnt;
struct RemEdgTopo;
struct ShaEtpI;

template <class T>
class FlatSurface : public Surface<T> {
public:
    // The data version from which the record holds the orientation.
    static constexpr double c_ver_orient = 2018.4947;

    e_CwAcw m_orientation;           // winding of the outer loop; -1 undecided
    Container<BaseCurve<T>> m_loops; // owned; loop 0 the outer boundary, then the holes

    // ---- Construction and copying (FlatSurface.cpp) ------------------------------------------

    // An empty surface over the store: no host polygon, orientation -1, no loops, material,
    // sketch colour and element index -1. The model reader fills it with Import.
    explicit FlatSurface(Points<T> const& store);
    // One loop: the curve is taken over as the outer loop (a null curve gives no loop); then
    // RefreshBox.
    FlatSurface(Points<T> const& store, st_GCorePolygon* host, BaseCurve<T>* outer,
                e_CwAcw const& orient);
    // One loop per inner segment list, in list order: each list becomes a closed NurbsCurve<T>
    // over the store that takes over its segments (the lists are left empty); then RefreshBox.
    FlatSurface(Points<T> const& store, st_GCorePolygon* host,
                Container<Container<BaseSegment<T>>>& loops, e_CwAcw const& orient);
    // A triangle, quad or polygon island as a flat surface: one closed curve of line segments
    // per loop of the source (in its order, references copied), the source's orientation; no
    // host polygon, material, sketch colour and element index -1; then RefreshBox.
    FlatSurface(Points<T> const& store, LinearSurface<T> const& src);
    // Deletes every loop curve, then the element part.
    ~FlatSurface() override;

    // Takes over src's orientation and appends a clone of each of src's loops made over this
    // surface's store; loops already present stay.
    void CopyFSur(FlatSurface const& src);
    // Appends a loop (taken over; null is ignored), growing the list by step.
    void AddLoop(BaseCurve<T>* loop, int step);

    using Element<T>::Clone;
    // A new surface over the store: header and box copied, then CopyFSur.
    Element<T>* Clone(Points<T> const& store) const override;
    // Header including the box, then CopyFSur; src must be a flat surface.
    void Copy(Element<T> const& src) override;

    // Material index equal, the same number of loops, each loop equal by the curve's own
    // IsEqual. Orientation, sketch colour, host polygon and box do not take part.
    bool IsEqual(Element<T> const& other) const override;

    // ---- Refresh ------------------------------------------------------------------------------

    // Box = union of the loop curves' boxes from the empty box, then valid (empty without
    // loops).
    void RefreshBox() override;
    // Each loop curve's RefreshBoxRecur, then RefreshBox.
    void RefreshBoxRecur() override;
    // Stored points for control points without one, joints locked, last to first, per loop.
    void RefreshNoPnt(NewPntCnt& cnt) override;
    // Positions reloaded from the store, joints locked, last to first, per loop.
    void RefreshNoPnt(Points<T>& store) override;
    void RefreshOverlapP() override;
    void NormalizeKnot() override;
    void NormalizeKnot(EdgTopo const& e) override;

    // ---- Record -------------------------------------------------------------------------------

    // Element header; int32 orientation (read from data version 2018.4947 on); int32 loop
    // count; per loop its int32 type code (1) and the curve's record. Import works on an empty
    // surface and returns false at the first failure (the loops read so far stay, for the
    // caller to discard with the surface).
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;
    // Each segment's Log with the text and its index in its loop, loop by loop.
    void Log(char const* text, int n) const override;

    // ---- Identity -----------------------------------------------------------------------------

    e_Elem Type() const override { return e_ElemFlatSurface; }
    f_Elem Flag() const override { return f_ElemFlatSurface; }
    f_SnapMask ElemSNapMask() const override { return f_SnapSurface; }
    e_CwAcw Orient() const override { return m_orientation; }
    bool IsOrient() const override { return !(m_orientation == e_CwAcw::c_undecided); }
    int IhCount() const override { return m_loops.Length(); }

    // ---- Edges, points and iteration (FlatSurfaceTopo.cpp) ------------------------------------

    int EdgCount(int ih) const override;
    BaseSegment<T> const* EdgSeg(EdgTopo const& e) const override;
    BaseSegment<T> const* EdgSeg(PntTopo const& t) const override;
    BaseSegment<T>* EdgSegM(EdgTopo const& e) override;
    int EdgDegree(EdgTopo const& e) const override;
    int EdgPntCount(EdgTopo const& e) const override;
    int EdgPntTpCount(EdgTopo const& e) const override;
    int Pnt(PntTopo const& t) const override;
    PRef<T> const& PC(PntTopo const& t) const override;
    PRef<T>& PM(PntTopo const& t) override;
    ShaPRef<T, PRef<T> const> ShaPC(PntTopo const& t) const override;
    ShaPRef<T> ShaPM(PntTopo const& t) override;
    int CalcPRefCount() const override;
    // The point index is at least the segment's TpCount(): an overlap point of a closed segment.
    bool IsPtOverlap(PntTopo const& t) const override;
    bool IsEdgClosed(EdgTopo const& e) const override;
    bool IsEdgClosedLocked(EdgTopo const& e) const override;
    // Only curved edges carry knots.
    bool IsEdgKnot(EdgTopo const& e) const override;
    bool IsEdgSeg(EdgTopo const&) const override { return true; }
    bool IsValidShaP() const override;
    void FixShaP() override;

    // Iterators: each steps the record and returns true while it names a further position;
    // at the end it leaves the record at its restart position and returns false.
    using Element<T>::IterElemEdgPnt;
    // Every control point of every segment of every loop.
    bool IterElemP(PntTopo& t) const override;
    bool IterElemEdgPnt(PntTopo& t) const override;
    // The same, bounded by each segment's TpCount().
    bool IterElemTpEdgPnt(PntTopo& t) const override;
    // Each loop point once: per edge the points 0 to TpCount() + c - 2 (c 1 when the loop's
    // last segment is closed).
    bool IterElemLpEdgPnt(PntTopo& t) const override;
    bool IterElemShaP(PntTopo& t) const override;
    bool IterElemUV(PntTopo& t) const override;
    // Backwards over every control point; false when the step left the very first point (the
    // record then names the very last one).
    bool IterElemEdgPntRev(PntTopo& t) const override;
    bool IterEdgPnt(PntTopo& t) const override;
    bool IterTpEdgPnt(PntTopo& t) const override;
    bool IterEdgPntRev(PntTopo& t) const override;
    bool IterElemEdgFwd(EdgTopo& e) const override;
    bool IterElemEdgRev(EdgTopo& e) const override;
    bool IterIhEdgFwd(EdgTopo& e) const override;
    bool IterIhEdgRev(EdgTopo& e) const override;

    // ---- Edge parameters and tangents ---------------------------------------------------------

    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override;
    T CalcEdgIsoT(PntTopo const& t) const override;
    Range<T> CalcEdgRangeT(EdgTopo const& e) const override;
    using Element<T>::CalcEtpSeg;
    BaseSegment<T>* CalcEtpSeg(EdgTopo const& e) const override;
    BaseSegment<T>* CalcEtpSeg(GeomPick<T> const& pick) const override;
    // A clone of the edge's segment, reversed when the reference's orientation differs from
    // Orient().
    BaseSegment<T>* CalcSEtpSeg(SurfEtp const& e) const override;
    // The tangent ray at t; an edge read reversed gives the tangent at EndT() - (t - StartT()),
    // its direction negated.
    void CalcEdgTan(BRay<T>& out, SurfEtp const& e, T t) const override;
    void CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const override;
    bool CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const override;
    // Flags the edges of degenerate loops by flat edge index (expects an empty array); true
    // when the array is not empty afterwards.
    bool CalcElemEdgErr(DynamicArray<bool>& flags) const override;

    // ---- Surface geometry ---------------------------------------------------------------------

    // False without loops; else the outer loop curve's normal.
    bool CalcSurfNorm(Vec3<T>& n) const override;
    // From control point 0 of the outer loop's first segment towards its control point 1;
    // false when they coincide. Expects an outer loop with a segment.
    bool CalcSurfRayI(BRay<T>& r) const override;
    // Each loop curve reversed; the orientation value stays.
    void FlipNorm() override;
    // Every loop curve a polyline (true without loops).
    bool IsLinear() const override;
    // One loop of exactly four edges, each of exactly two control points.
    bool IsQuad() const;
    // Fills the calling thread's 2-D buffer (Surface<T>::Pnt2dBuffM) with the points of loop ih
    // (one per loop point, in loop order), in the frame's x and y when one is given.
    void AllocIhLoopCp2dBuff(CSys<T> const* cs, int ih) const;

    // ---- Editing and conversion (FlatSurfaceEdit.cpp) -----------------------------------------

    // A new surface without the edges flagged by flat edge index, or null when the outer loop
    // does not stay one closed curve; holes that break are dropped.
    Element<T>* CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                            MergePnts<T> const* merge) const override;
    // A container holding one new surface with its edges divided by the counts, shared edges
    // divided once through the shared-edge groups.
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                            Container<Container<BaseSegment<T>>>& shaSegs,
                                            DynamicArray<ShaEtpI> const& shaEtp,
                                            DynamicArray<unsigned int> const& divs) const override;
    // A new surface whose loops have removable points taken out; removed knots are appended
    // to knots with their loop index. Uses one process-wide scratch list: not for two threads
    // at once.
    Element<T>* CloneReduceDirtyPnt(Points<T> const& store, DynamicArray<f_RemPnt>& rem,
                                    DynamicArray<KnotTopo<T>>& knots, T cornerTol, T knotTol) const;
    // A new surface with every loop carried from cs to world.
    Element<T>* CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                               e_CloneP mode) const override;
    // The triangle, quad or polygon island equal to a linear surface; null otherwise.
    Element<T>* CloneToLSur() const;
    // Replaces in place every flat surface of the container that CloneToLSur converts.
    static void CloneReplaceToLSur(Container<Element<T>>& elems);
    // Puts seg (taken over; reversed first when the reference's orientation differs from
    // Orient()) in place of the referenced edge's segment; false for a null segment.
    bool ReplaceEdg(BaseSegment<T>* seg, SurfEtp const& e);
    bool EditEdg(RemEdgTopo const& edit) override;
    void ShrinkEdg() override;
    // The outer loop's last edge becomes its first (fewer than two edges: nothing).
    void ShiftEdg(int ih) override;
    void RemapPntLegacy(Remap<T>& remap) override;
    void AllocNewPnt(NewPntCnt& cnt);
    // The loops frozen into one point list (steps pieces per curved edge), with loop and edge
    // intervals into it.
    void CalcFreezeLoop(DynamicArray<Interval>& loops, DynamicArray<Interval>& edges,
                        ObjectArray<PntPos<T>>& pnts, int steps) const;

    // ---- Picks and drawing (least forms) ------------------------------------------------------

    // No flat-surface pick kind exists yet: null.
    GeomPick<T>* CalcElemPick(int item) const override;
    GeomPick<T>* CalcElemEdgPick(EdgTopo const& e) const override;
    // The edge's segment drawn with colour, label and frame.
    void DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                 CSys<T> const* cs) const override;
    // Nothing for a surface without orientation; else the loop curve's knot drawing.
    void DrawKnot(BaseViewport<T>& vpt, KnotTopo<T> const& k, e_KnotDraw const& mode,
                  unsigned int size, e_Col col, CSys<T> const* cs) const override;

    // ---- [region] ----
    // Snapping, remap record and drawing (FlatSurfaceSnap.cpp, as the four above).

    // Point candidates (kind 128) within thresh pixels; else edge candidates (64); else, in a
    // perspective view, an interior candidate (8) at the ray's hit inside the loops.
    void CalcSnap(Container<EventPick<T>>& out, Event<T> const& ev, f_SnapMask mask, int elem,
                  T thresh) const override;
    ElemRemapUv<T>* CalcElemRemapUv(int n) const override;
    void Draw(BaseViewport<T>& vpt, e_Col col, CSys<T> const* cs) const override;
    void DrawIso(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                 CSys<T> const* cs) const override;
    void DrawCp(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                CSys<T> const* cs) const override;
    void DrawEdgCp(BaseViewport<T>& vpt, EdgTopo const& e, e_BrushSize brush,
                   e_Col col) const override;
    // A tick at every inner knot of a curved edge, to the side given by the orientation.
    void DrawEdgKnots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int len, e_Col col,
                      CSys<T> const* cs) const override;
    void DrawEdgKnotsVal(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int len, e_Col col,
                         CSys<T> const* cs) const override;
    // ---- end [region] ----
};

// Plugs the flat surface kind (type code 5) into the model reader of both precisions; returns
// whether the slots were free or held this factory already. Call once at start-up.
bool RegisterFlatSurfaceElem();

extern template class FlatSurface<double>;
extern template class FlatSurface<float>;
