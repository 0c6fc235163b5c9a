#pragma once

// GridSurface<T>: the abstract tensor-product surface. A rectangular grid of control-point
// references (held by the concrete kinds: NurbsSurface<T> with weighted references, type 7,
// and BezierSurface<T> with unweighted ones, type 6), a knot vector per parameter direction,
// the closed flags, the iso-parameter lists and the four boundary edge segments.
//
// The grid has CountU() rows (u) and CountV() columns (v); a grid position GP is (u, v).
// Edges and corners are numbered anticlockwise in the (u, v) plane (u to the right, v up);
// corner c is where edge c starts:
//   edge 0: v = 0,      u rising   (points (i, 0))
//   edge 1: u = nU - 1, v rising   (points (nU - 1, i))
//   edge 2: v = nV - 1, u falling  (points (nU - 1 - i, nV - 1))
//   edge 3: u = 0,      v falling  (points (0, nV - 1 - i))
// Even edges run in U, odd edges in V. Edges 2 and 3 run against their surface direction: a
// parameter t on such an edge stands for a + b - t in the valid range [a, b]; their segments
// carry the reversed knot vector.
//
// A direction is closed exactly when its knot vector is periodic (knot[0] != knot[p]). The grid
// then stores its distinct rows followed by p overlap rows that repeat the first p, reference
// for reference. The two edges across a closed direction are glued (seam edges, no boundary);
// an edge whose references all name one stored point has collapsed (a pole). Both count as
// absent edges. A surface is never closed in both directions.
//
// The grid surface's orientation is always anticlockwise (Orient() = 1).
//
// Instanced for double and float (compiled in GridSurface.cpp and GridSurfaceTopo.cpp).

#include "base/Container.h"
#include "base/Interval.h"
#include "base/IntrArr.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/KnotInsert.h"
#include "geom/surface/Surface.h"

template <class T>
class DynamicGrid;
template <class T>
class ReposSurfN;
template <class T>
class GSurRemapUv;
template <class T>
class SegRef;
class RoundOpt;

// A parameter direction of a grid surface.
enum e_UV : int {
    e_U = 0,
    e_V = 1,
};

template <class T>
class GridSurface : public Surface<T> {
public:
    bool m_closed_u = false;               // closed (periodic) in U
    bool m_closed_v = false;               // closed (periodic) in V
    BKnot<T> m_knot_u;                     // U knot vector; its degree is the U degree
    BKnot<T> m_knot_v;                     // V knot vector
    KnotIso<T> m_iso_u;                    // U iso-parameter list (one per distinct row)
    KnotIso<T> m_iso_v;                    // V iso-parameter list
    Container<BaseSegment<T>> m_edge_segs; // owned; the four edge segments by edge number

    ~GridSurface() override;

    // ---- Degrees and counts ---------------------------------------------------------------

    int DegU() const { return m_knot_u.m_p; }
    int DegV() const { return m_knot_v.m_p; }
    // The distinct count of a direction: its count, less the degree when closed.
    int DistinctCountU() const;
    int DistinctCountV() const;

    // ---- Construction and refresh ---------------------------------------------------------

    // Closed flags and default knot vectors from a grid of stored point indices (rows along
    // U; a closed direction repeats its first row or column at the end). The subclass sizes
    // and fills its grid afterwards.
    void AllocKnots(DynamicGrid<int> const& ids);
    // Closed flags from the knot vectors (periodic: knot[0] != knot[p]).
    void RefreshClosed() override;
    // Rewrites the overlap rows (columns) of closed directions from the rows they repeat.
    void RefreshOverlapP() override;
    // Both knot vectors scaled to [0, 1]; the second form only the direction of the edge.
    void NormalizeKnot() override;
    void NormalizeKnot(EdgTopo const& e) override;
    // The four edge segments (edge order); nothing when a count is below 1.
    void AllocEdg() override;
    // A new segment for edge 0 to 3 (caller owns it); null for any other value or an edge of
    // fewer than two points.
    BaseSegment<T>* CalcGridEdg(e_AcwEdg4 e) const;
    BaseSegment<T>* CalcGridEdg0() const;
    BaseSegment<T>* CalcGridEdg1() const;
    BaseSegment<T>* CalcGridEdg2() const;
    BaseSegment<T>* CalcGridEdg3() const;
    // Control points without a stored point take the counter's next indices (distinct points
    // in grid order, v fastest); their overlap partners follow.
    void RefreshNoPnt(NewPntCnt& cnt) override;
    using Surface<T>::RefreshNoPnt;
    // Every control point of edge e (overlap included) becomes a copy of ref.
    void MergeEdgP(e_AcwEdg4 const& e, PRef<T> const& ref);
    // Copies closed flags and knot vectors of another grid surface (the targets emptied first).
    void CopyGSur(Element<T> const& src);

    // ---- Element-level answers ------------------------------------------------------------

    // Header (with box) and CopyGSur; the grid is copied by the subclass.
    void Copy(Element<T> const& src) override;
    // Material, closed flags and knot vectors; the grids are compared by the subclasses.
    bool IsEqual(Element<T> const& o) const override;
    // Element validity, one loop of four edges, not closed both ways, fewer than 3 collapsed
    // edges.
    bool IsValid() const override;
    // Every overlap row repeats its row (state, stored index, UV range).
    bool IsValidShaP() const override;
    // The reference at p and its overlap partner, lower index first; partner null when none.
    ShaPRef<T, PRef<T> const> ShaPC(PntTopo const& p) const override;
    ShaPRef<T> ShaPM(PntTopo const& p) override;
    int CalcPRefCount() const override;
    // The surface point at the middle of both valid ranges.
    void CalcMid(Vec3<T>& out) const override;
    // The valid range of e's direction (not reversed for edges 2 and 3).
    Range<T> CalcEdgRangeT(EdgTopo const& e) const override;
    // The edge segment's iso parameter of p's point index.
    T CalcEdgIsoT(PntTopo const& p) const override;
    // New segments (caller owns): the edge's; reversed when s's direction is not 1; a clone of
    // the picked edge's segment.
    BaseSegment<T>* CalcEtpSeg(EdgTopo const& e) const override;
    BaseSegment<T>* CalcSEtpSeg(SurfEtp const& s) const override;
    BaseSegment<T>* CalcEtpSeg(GeomPick<T> const& pick) const override;
    // A new UV remap record over this surface (caller owns it).
    ElemRemapUv<T>* CalcElemRemapUv(int) const override;
    bool IsLinear() const override { return DegU() == 1 && DegV() == 1; }
    e_CwAcw Orient() const override { return e_CwAcw::c_acw; }
    bool IsOrient() const override { return true; }
    // A grid surface gives no ray at an edge parameter.
    bool CalcSEtpTNorm(BRay<T>&, SurfEtp const&, T) const override { return false; }

    // ---- Topology: counts, segments and predicates -----------------------------------------

    int IhCount() const override { return 1; }
    int EdgCount(int) const override { return 4; }
    // nU for even edges, nV for odd edges (overlap included).
    int EdgPntCount(EdgTopo const& e) const override;
    // The distinct count of the edge's direction.
    int EdgPntTpCount(EdgTopo const& e) const override;
    // Distinct count along the edge, and across it.
    int EdgPntTpCountU(e_AcwEdg4 const& e) const;
    int EdgPntTpCountV(e_AcwEdg4 const& e) const;
    int EdgDegree(EdgTopo const& e) const override;
    BaseSegment<T> const* EdgSeg(EdgTopo const& e) const override;
    BaseSegment<T> const* EdgSeg(PntTopo const& p) const override;
    BaseSegment<T>* EdgSegM(EdgTopo const& e) override;
    // (count along, count across): (nU, nV) for even edges, (nV, nU) for odd.
    Vec2<int> CalcGridCountUV(EdgTopo const& e) const override;
    // Grid position i along edge e with j steps inward, as a point record.
    PntTopo CalcGridPT(EdgTopo const& e, int i, int j) const override;
    bool IsEdgSeg(EdgTopo const&) const override { return true; }
    bool IsEdgKnot(EdgTopo const&) const override { return true; }
    // A seam edge (across a closed direction).
    bool IsEdgInner(EdgTopo const& e) const override;
    // The edge is a closed curve (it runs along a closed direction).
    bool IsEdgClosed(EdgTopo const& e) const override;
    // A seam or collapsed edge.
    bool IsEdgNone(EdgTopo const& e) const override;
    // Closed, or first and last point on one stored point.
    bool IsEdgClosedLocked(EdgTopo const& e) const override;
    // An edge of the boundary (false outside 0 to 3), and one that has not collapsed.
    bool IsEdgOuter(int e) const;
    bool IsEdgOuterNotSing(int e) const;

    // ---- Topology: point records and walks ----------------------------------------------------

    // Stores element, loop, edge and index and sets (u, v) of that edge point.
    void CalcPT(PntTopo& p, int elem, int ih, int edg, int idx) const override;
    using Element<T>::IterElemEdgPnt;
    bool IterElemP(PntTopo& p) const override;
    bool IterElemUV(PntTopo& p) const override;
    bool IterElemShaP(PntTopo& p) const override;
    bool IterEdgPnt(PntTopo& p) const override;
    bool IterTpEdgPnt(PntTopo& p) const override;
    bool IterEdgPntRev(PntTopo& p) const override;
    bool IterElemEdgPnt(PntTopo& p) const override;
    bool IterElemTpEdgPnt(PntTopo& p) const override;
    bool IterElemLpEdgPnt(PntTopo& p) const override;
    bool IterElemEdgPntRev(PntTopo& p) const override;
    bool IterElemEdgFwd(EdgTopo& e) const override;
    bool IterElemEdgRev(EdgTopo& e) const override;
    // edge = (edge + 1) mod 4; always true.
    bool IterEdgAcw(EdgTopo& e) const override;

    // ---- Edge values to surface values ------------------------------------------------------

    // Parameters given along s (in s's direction) as surface values of the edge's direction,
    // ascending; returns the direction.
    template <class A>
    e_UV ConvertEtpToSurT(DynamicArray<T>& out, SurfEtp const& s, A const& in) const;
    // Knot indices given along s as knot indices of the surface direction, ascending.
    e_UV ConvertEtpToSurKnotI(DynamicArray<int>& out, SurfEtp const& s,
                              IntrArr<int, DynamicArray<int>> const& in) const;

    // ---- Operations of the concrete kinds ---------------------------------------------------

    // A copy of a sub-grid of src (row and column intervals); the grid surface does nothing.
    virtual void AllocPIntr(GridSurface<T> const& src, Interval const& iu, Interval const& iv);
    // A ruled surface between two segments (U along the segments, V between them) and the
    // transposed form.
    virtual void Alloc2SegU(BaseSegment<T> const& a, BaseSegment<T> const& b) = 0;
    virtual void Alloc2SegV(BaseSegment<T> const& a, BaseSegment<T> const& b) = 0;
    // Patches over a network of U and V segments and their intersection points.
    virtual bool AllocPatchIso(Container<BaseSegment<T>> const& segU,
                               Container<BaseSegment<T>> const& segV,
                               DynamicGrid<Vec3<T>> const& pnts) = 0;
    virtual bool AllocPatchRefine(Container<BaseSegment<T>> const& segU,
                                  Container<BaseSegment<T>> const& segV,
                                  DynamicGrid<Vec3<T>> const& pnts, T tol, bool refine) = 0;
    // A new empty surface of the same kind on the same store (caller owns it).
    virtual GridSurface<T>* CloneEmptyGSur() const = 0;
    // Clones with a direction's degree raised by n, with knots inserted (null list: none in
    // that direction), with the listed knots of a direction removed.
    virtual GridSurface<T>* CloneDegElevateU(int n) const = 0;
    virtual GridSurface<T>* CloneDegElevateV(int n) const = 0;
    virtual GridSurface<T>* CloneInsertKnot(DynamicArray<T> const* u,
                                            DynamicArray<T> const* v) const = 0;
    virtual GridSurface<T>* CloneRemoveKnots(e_UV const& dir,
                                             DynamicArray<int> const& knots) const = 0;
    // Refines a direction so that its knot vector holds the knots of k.
    virtual void RefineU(BKnot<T> const& k) = 0;
    virtual void RefineV(BKnot<T> const& k) = 0;
    // Moves control points so that the surface point at the foot's (u, v) reaches the foot's
    // position; the distance before the move.
    virtual T ReposFP(SurFoot<T, Vec3<T>>& foot) = 0;
    // Moves one control point so that its iso point reaches the record's target.
    virtual T ReposIsoPnt(ReposSurfN<T> const& rec) = 0;
    // Rotates a closed direction's rows by k; the grid surface does nothing.
    virtual void ShiftClosedU(int k);
    virtual void ShiftClosedV(int k);
    // Surface point, first derivatives (rays from the point), second derivatives.
    virtual void CalcPnt(Vec3<T>& out, T u, T v) const = 0;
    virtual bool CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const = 0;
    virtual bool CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const = 0;
    // Unit normal ray at (u, v); false where degenerate. Every kind answers it; the grid-level
    // body (the normal at a collapsed edge), which the kinds call first, is defined with the
    // grid surface's normals and frames.
    virtual bool CalcRayNorm(BRay<T>& out, T u, T v) const = 0;
    // Folds the control grid into a running 32-bit check value.
    virtual void WangSumF32(unsigned& sum) const = 0;
    virtual int CountU() const = 0;
    virtual int CountV() const = 0;
    // Stored point index at a grid position.
    virtual int operator[](GP const& gp) const = 0;
    virtual int PntLegacy(int u, int v) const = 0;
    // The reference at a grid position (const, modifiable); indices are not checked.
    virtual PRef<T> const& GridPC(int u, int v) const = 0;
    virtual PRef<T>& GridPM(int u, int v) = 0;
    // Corner references; null for a value outside 0 to 3.
    virtual PRef<T> const* CornPC(e_AcwCorn4 const& c) const = 0;
    virtual PRef<T>* CornPM(e_AcwCorn4 const& c) = 0;
    // The reference i along edge e, j steps inward.
    virtual PRef<T> const& EdgUvPC(e_AcwEdg4 const& e, int i, int j) const = 0;
    // Position of the entry's stored point; copy of the entry; its weight.
    virtual void Cp(Vec3<T>& out, GP const& gp) const = 0;
    virtual void Pw(PntPw<T>& out, GP const& gp) const = 0;
    virtual T Weight(GP const& gp) const = 0;

    // ---- [evaluation] ----
    // Moves control points so that the iso points of the records reach their targets: sweeps
    // of ReposIsoPnt over the records in order, each averaging the returned distances; a sweep
    // whose average is not below tol is always followed by another, one below it only while
    // its average improves on the best below tol so far; 64 sweeps at most. Returns the last
    // sweep's average (0 for no records). Defined in SurfN.cpp.
    T ReposIsoPnt(DynamicArray<ReposSurfN<T>> const& recs, T tol);
    // ---- end [evaluation] ----

    // ---- [iso lines] ----
    // Iso point (i, j) is the surface point at (isoU[i], isoV[j]): the place where the basis
    // function of control point (i, j) peaks. The lists are built once, on a surface whose lists
    // are empty (after import, optimisation, cropping and division); copies do not carry them.

    // Appends the iso lists of both directions, every interval divided into n steps; the end of
    // the valid range only for an open direction (one entry per distinct row with n = 1).
    void AllocIso(int n) override;
    // Snaps every iso parameter within 1e-4 of its direction's range length onto the first such
    // knot; on a closed direction the end of the range then becomes its start.
    void QuantizeIso() override;
    // The iso point of t's grid position (an overlap row stands for the row it repeats).
    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override;
    // The unit normal at that iso point; false where the surface has none.
    bool CalcIsoNorm(Vec3<T>& out, PntTopo const& t) const override;
    // The normal ray at the iso point of t's grid position (taken as it stands).
    bool CalcEdgIsoNorm(BRay<T>& out, PntTopo const& t) const override;
    // The derivative along t's edge in the edge's running direction (not normalised), from the
    // iso point; false (out untouched) on a seam or collapsed edge.
    bool CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const override;
    // One foot record per iso point (U index fastest), distance unset (largest T).
    void CalcIsoFP(DynamicArray<SurFoot<T, Vec3<T>>>& out) const;
    // The control polygon of grid column j (running along U, overlap rows included) and of
    // grid row i (along V) as a new B-spline or NURBS segment; null below two points or for an
    // index outside the grid. The caller owns it.
    BaseSegment<T>* CalcCpSegU(int j) const;
    BaseSegment<T>* CalcCpSegV(int i) const;
    // The exact iso curve that crosses edge side (0 to 3) at its k-th iso parameter counted in
    // the edge's running direction (k from -|iso| on; larger values wrap). With dir forward it
    // starts on that edge and runs into the surface. Null for another side, or when the kinked
    // copy cannot be made.
    BaseSegment<T>* CalcIsoSeg(int side, int k, e_FwdRev dir) const;
    // Appends the exact U-running iso curves at every V iso parameter (in isoV order), and the
    // V-running ones at every U iso parameter.
    void CalcIsoSegU(Container<BaseSegment<T>>& out) const;
    void CalcIsoSegV(Container<BaseSegment<T>>& out) const;
    // Adds (unique) the indices along etp's edge of control-polygon corners whose bend exceeds
    // angle (radians) in any row parallel to the edge; indices count against the surface when
    // etp runs against it. True when an index was newly added.
    bool CalcCpMaxAngleIsoI(DynamicArray<int>& out, SurfEtp const& etp, T angle) const;
    // Per-thread scratch buffers shared by the grid-surface operations: the accessor, and the
    // reset that empties it (memory kept) and returns it, valid until its next reset on the
    // same thread.
    static DynamicGrid<Vec3<T>>& IsoBuffM();
    static Container<BaseSegment<T>>& SegUBuffM();
    static Container<BaseSegment<T>>& SegVBuffM();
    static DynamicArray<T>& KnotTUBuffM();
    static DynamicArray<T>& KnotTVBuffM();
    static DynamicGrid<Vec3<T>>& IsoBuffM_Reset();
    static Container<BaseSegment<T>>& SegUBuffM_Reset();
    static Container<BaseSegment<T>>& SegVBuffM_Reset();
    static DynamicArray<T>& KnotTUBuffM_Reset();
    static DynamicArray<T>& KnotTVBuffM_Reset();
    // ---- end [iso lines] ----

    // ---- [foot points and ray hits] ----
    // Feet on one iso curve, in [a, b] of its running parameter: the IsoU forms run along v at
    // fixed u, the IsoV forms along u at fixed v. The ray forms measure the distance from the
    // ray's line, the Axis forms the distance from p in the two view-plane coordinates of axis.
    // A direction of two control points is a straight segment: its nearest point (parameter
    // clamped to [a, b]) is written to out and the result is distance <= tol. Otherwise the
    // five-sample minimiser runs over [a, b]: false leaves out untouched; true writes the
    // parameter, distance and position (allocated when out has none).
    bool IterateFootPntIsoU(SegCutLeg<T>& out, BRay<T> const& ray, T a, T b, T u, T tol) const;
    bool IterateFootPntIsoV(SegCutLeg<T>& out, BRay<T> const& ray, T a, T b, T v, T tol) const;
    bool IterateFootPntAxisIsoU(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T a, T b, T u,
                                T tol) const;
    bool IterateFootPntAxisIsoV(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T a, T b, T v,
                                T tol) const;
    // The border place of grid position (i, j) as (elem, 0, border, position along it); every
    // corner belongs to the border that starts there; an inner point gets border and position -1.
    void CalcPnt_SurfPntI(SIEP& out, int i, int j, int elem) const;
    // ---- end [foot points and ray hits] ----

    // ---- [snapping, picking and frames] ----
    // Bodies in GridSurfaceSnap.cpp. Tolerance 1e-10 (float 1e-5) where one is needed.

    // Snap candidates near the cursor, tried by kind and a later kind only when an earlier one
    // gave none: boundary control points (mask 0x80) within threshold of the cursor in the
    // view plane; one nearest point per boundary edge that is neither seam nor collapsed (mask
    // 0x40); in a perspective view every hit of the event ray (mask 0x08 or 0x10).
    void CalcSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask, int elem,
                  T threshold) const override;
    // New pick records (caller owns): the whole surface, and one edge.
    GeomPick<T>* CalcElemPick(int elem) const override;
    GeomPick<T>* CalcElemEdgPick(EdgTopo const& e) const override;
    // The grid point lies in an overlap row (column) of a closed direction.
    bool IsPtOverlap(PntTopo const& pt) const override;
    // The normal at the middle of both valid ranges; false where there is none.
    bool CalcSurfNorm(Vec3<T>& n) const override;
    // Control point (0, 0) along the first leg of the control polygon in U; false when the
    // leg has no length.
    bool CalcSurfRayI(BRay<T>& r) const override;
    // (CalcRayNorm, declared above, has a grid-level body here: the normal at an exactly met
    // collapsed edge of an open surface, from the control legs leaving it; false elsewhere.)
    // Unit tangent rays along u and v at (u, v) from the surface point; CalcDer's result.
    bool CalcTan(BRay<T>& ru, BRay<T>& rv, T u, T v) const;
    // The edge segment's tangent ray at the start, middle or end (out untouched without one).
    using Element<T>::CalcEdgTan;
    void CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const override;
    // Surface parameters of parameter t along edge 0 to 3 in its running direction; any other
    // edge leaves u and v unwritten.
    void CalcEdgTtUV(T& u, T& v, int edge, T t) const;
    // The unit ray from the point at t of edge e into the surface along the iso line that
    // crosses the edge; false for another edge or without derivatives.
    bool CalcEdgTPerpIn(BRay<T>& out, EdgTopo const& e, T t) const;
    // CalcEdgTPerpIn at the middle parameter of the edge segment.
    bool CalcEdgMidPerpIn(BRay<T>& out, EdgTopo const& e) const override;
    // The surface point nearest to p within range, searched cell by cell between consecutive
    // iso parameters (no cell across a seam); false without a point or with fewer than two
    // iso parameters in a direction.
    bool IteratePnt(SurFoot<T, Vec3<T>>& foot, Vec3<T> const& p,
                    Range<T> const& range) const override;
    // The ray hit with the smallest ray parameter (kept in the foot's distance), searched over
    // the knot spans divided by the degrees; false without a hit.
    bool IterateRay(SurFoot<T, Vec3<T>>& foot, BRay<T> const& ray, T tol) const override;
    // Appends every hit found, one per cell at most (not emptied first); whether out holds any.
    bool IterateRay(DynamicArray<SurFoot<T, Vec3<T>>>& out, BRay<T> const& ray, T tol) const;
    // The UV of map `map` at the surface point nearest to p, interpolated from the UV entries
    // of the four control points around it by distances measured on the surface. No surface
    // point near p: {map, (0, 0)}; a corner without UV in that map: {-1, (0, 0)}.
    PntUv<T> CalcInterpPntUv(Vec3<T> const& p, int map) const;
    // ---- end [snapping, picking and frames] ----

    // ---- [drawing] ----
    // Drawing through the viewport (bodies in GridSurfaceDraw.cpp). Only Draw applies the
    // frame it is given; every other operation draws in world coordinates. Lengths in pixels
    // become world lengths through the viewport's pixel size. Closed directions draw their
    // distinct rows only; a surface without grid, knots or iso lists draws nothing.

    // The edge segments that exist, in edge order, each through its own Draw.
    void Draw(BaseViewport<T>& vpt, e_Col col, CSys<T> const* cs) const override;
    // The distinct control points, and the lines between neighbours along V (first pass) and
    // along U (second pass); no line crosses the seam of a closed direction.
    void DrawCp(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                CSys<T> const* cs) const override;
    // A point at every iso point (distinct rows of both directions).
    void DrawIso(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                 CSys<T> const* cs) const override;
    // Every iso curve: the U-running ones (one per V iso parameter), then the V-running ones.
    void DrawIso(BaseViewport<T>& vpt, e_Col col) const;
    // The iso curve of edge e (at the first or last iso parameter), with its label 20 pixels
    // beside the curve's middle when one is given.
    void DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                 CSys<T> const* cs) const override;
    // The control polygon of edge e's segment.
    void DrawEdgCp(BaseViewport<T>& vpt, EdgTopo const& e, e_BrushSize brush,
                   e_Col col) const override;
    // Ticks of len pixels where the knot's iso line meets the boundary, pointing inward, with
    // the value as label in the modes that label (20 pixels inward).
    void DrawKnot(BaseViewport<T>& vpt, KnotTopo<T> const& k, e_KnotDraw const& mode,
                  unsigned int len, e_Col col, CSys<T> const* cs) const override;
    // Inward ticks of len pixels at every knot of the edge segment's valid range.
    void DrawEdgKnots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int len, e_Col col,
                      CSys<T> const* cs) const override;
    // The knot values of the edge segment, dist pixels inward of the edge (a closed segment's
    // last knot, which repeats its first, is not labelled).
    void DrawEdgKnotsVal(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int dist, e_Col col,
                         CSys<T> const* cs) const override;
    // Normal whiskers of len pixels at the Greville parameters of the distinct control points.
    void DrawNorm(BaseViewport<T>& vpt, unsigned int len, e_Col col) const override;
    // The U-running iso curve at isoV[j] (and the V-running one at isoU[i]), NurbsDiv() lines
    // per iso interval, the wrapping interval included on a closed direction; with a label,
    // the text 20 pixels beside the curve's middle. An index outside the list draws nothing.
    void DrawSegU(BaseViewport<T>& vpt, int j, e_Col col, char const* label,
                  CSys<T> const* cs) const;
    void DrawSegV(BaseViewport<T>& vpt, int i, e_Col col, char const* label,
                  CSys<T> const* cs) const;
    // The control legs across edge e: a line from each distinct control point along the edge
    // to its neighbour one grid line inside, with both points (small brush) when withPnts.
    void DrawEdgTan(BaseViewport<T>& vpt, EdgTopo const& e, bool withPnts, e_Col col) const;
    // ---- end [drawing] ----

    // ---- [knot refinement and closed shift] ----
    // The steps the NURBS and the Bezier surface share when they change the representation
    // of a direction without changing the shape. G is the kind's control grid: an
    // ObjectGrid<PntPw<T>> (blends on the homogeneous values) or an ObjectGrid<PntPos<T>>
    // (blends on positions); rows are along U, the V forms work on the columns. None of them
    // is told whether the direction is closed unless it says so; new control points are
    // detached. Bodies in GridSurfaceRefine.cpp, instanced for both grids.

    // Refines grid and knot towards target: knots within 1e-10 (float 1e-5) of the target's
    // snap onto them; a lower degree is raised to the target's first; then the knots the
    // target holds and the (raised) vector lacks are inserted, so that the vector ends with
    // exactly the target's knots in its range. A knot vector or target without a degree (or
    // above 3) changes nothing.
    template <class G>
    static void RefineGridU(G& grid, BKnot<T>& knot, BKnot<T> const& target);
    template <class G>
    static void RefineGridV(G& grid, BKnot<T>& knot, BKnot<T> const& target);
    // Inserts every value of the list once, in list order (a value outside the valid range is
    // skipped); a closed direction keeps its overlap rows and periodic end knots consistent.
    template <class G>
    static void InsertKnotGridU(G& grid, BKnot<T>& knot, bool closed, DynamicArray<T> const& list);
    template <class G>
    static void InsertKnotGridV(G& grid, BKnot<T>& knot, bool closed, DynamicArray<T> const& list);
    // Removes the knots at the listed ascending indices once each, the last listed first, from
    // direction dir (U for e_U, V otherwise); each takes one row (column). Indices that are not
    // interior knots, or a direction without a row to spare, are passed over.
    template <class G>
    static void RemoveKnotsGrid(G& grid, BKnot<T>& knot, e_UV const& dir,
                                DynamicArray<int> const& list);
    // out and outKnot: in and knot with every curve along U (V) raised to degree d; false (out
    // untouched) unless d is above the present degree and at most 3 and the knot vector fits
    // the grid.
    template <class G>
    static bool DegElevateGridU(G& out, BKnot<T>& outKnot, G const& in, BKnot<T> const& knot,
                                int d);
    template <class G>
    static bool DegElevateGridV(G& out, BKnot<T>& outKnot, G const& in, BKnot<T> const& knot,
                                int d);
    // Rotates the p-periodic direction's distinct rows (columns) so that new row g holds old
    // row (g + a) mod n (n = count - p) and rewrites the overlap rows from the first p, field
    // by field. a <= 0, or no distinct row, changes nothing. The knot vector is the caller's.
    template <class G>
    static void ShiftClosedGridU(G& grid, int p, int a);
    template <class G>
    static void ShiftClosedGridV(G& grid, int p, int a);
    // ---- end [knot refinement and closed shift] ----

    // ---- [cropping, kinks, division and freezing] ----
    // New surfaces made from this one through the concrete kind's representation operations
    // (CloneEmptyGSur, CloneInsertKnot, AllocPIntr, ShiftClosedU/V); bodies in
    // GridSurfaceCrop.cpp. A kink is a parameter held p + 1 times by its knot vector: the
    // surface can be cut there without a change of shape. Every result is owned by the caller;
    // null where the kind cannot make the clone.

    // A clone in which every listed parameter of U (of V) is a kink (knots already present
    // count towards the p + 1); a closed direction of the clone starts at its first run of
    // p + 1 equal knots.
    GridSurface<T>* CloneInsertKinks(DynamicArray<T> const& u, DynamicArray<T> const& v) const;
    // The surface restricted to the given parameter ranges (null: the whole direction): kinks
    // at the range ends, then CloneCropKinks. Both null gives a plain copy.
    GridSurface<T>* CloneCrop(Range<T> const* u, Range<T> const* v) const;
    // The sub-surface between range ends that are kinks already. A direction is cropped when
    // its range is given and max > min; a range end that is not a full kink, or lies outside
    // the knot vector, gives null.
    GridSurface<T>* CloneCropKinks(Range<T> const* u, Range<T> const* v) const;
    // The pieces between consecutive runs of p + 1 equal knots, piece (a, b) in cell [a][b];
    // returns their number, 0 (out untouched) when neither knot vector holds two such runs.
    int CloneExplodeKinks(ObjectGrid<SObject<GridSurface<T>>>& out) const;
    // The pieces of a division of U by max(divs[0], divs[2]) and of V by max(divs[1], divs[3])
    // (a closed direction is not divided): iso cuts where the two edges of the direction reach
    // equal fractions of their lengths. Neighbouring pieces share their stored points along
    // the cuts; new points take numbers from cnt (refresh state 3). The shared-edge arguments
    // are not used by grid surfaces. Null for fewer than four counts, a count of 0 or one
    // above 4096.
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                            Container<Container<BaseSegment<T>>>& shaSegs,
                                            DynamicArray<ShaEtpI> const& shaEtp,
                                            DynamicArray<unsigned int> const& divs) const override;
    // A plain clone on the store; the flags and the merge map do not apply to grid surfaces.
    Element<T>* CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                            MergePnts<T> const* merge) const override;
    // Detached surface points at the iso parameters of both directions, every interval divided
    // into n (no division with fewer than 3 control points in that direction), cell [a][b] at
    // (u_a, v_b). Corners of a surface closed in neither direction, and every cell along a
    // collapsed edge, take the surface's stored points. n below 1 counts as 1; n above 4096,
    // or knots that do not fit the grid, leave out empty.
    void CalcFreezeGrid(ObjectGrid<PntPos<T>>& out, int n) const;
    // The cells CalcFreezeGrid makes for n, counted before anything is allocated (long double:
    // spans x n in each direction overflows no count); 0 where it leaves out empty.
    long double CalcFreezeCount(int n) const;
    // ---- end [cropping, kinks, division and freezing] ----

    // ---- [edge patches] ----
    // New surfaces of the rounding engine, built by the network patch of the kind that fits
    // their segments: a Bezier surface when every segment is polynomial, a NURBS surface as soon
    // as one is rational, on the given store. The inputs of the patch are put together in the
    // per-thread scratch buffers (SegUBuffM_Reset, SegVBuffM_Reset, IsoBuffM_Reset), which keep
    // the last attempt until their next reset on the thread. Each result is owned by the caller;
    // null when the inputs do not fit or the patch fails, the inputs left untouched. The bodies
    // are the rounding engine's (geom/offset/GridSurfacePatch.cpp): they take its edge
    // references, round options and offset isos, so only code that links the offset library
    // calls them.

    // The strip along a rounded edge: rails a (edge 0, v = 0) and b (edge 2) run along the edge,
    // the cross segments cross[0 .. n - 1] (edges 3 and 1 on the first and the last) run from a's
    // iso point j to b's. Null unless a and b have the same control-point count and distinct
    // count n and a length, the interval lies in its container and holds n cross segments, and
    // these all have the first one's distinct count, 2 to 4.
    static GridSurface<T>*
    CreateEdgPatch(Points<T> const& store, BaseSegment<T> const& a, BaseSegment<T> const& b,
                   IntrArr<BaseSegment<T>, Container<BaseSegment<T>>> const& cross);
    // The patch closing a corner of four rounded edges given around the corner in order: the
    // pair of opposite sides that holds the longest side becomes the rails.
    static GridSurface<T>* RoundQuadPatch(Points<T> const& store, SegRef<T> const& r0,
                                          SegRef<T> const& r1, SegRef<T> const& r2,
                                          SegRef<T> const& r3, RoundOpt const& opt);
    // The patch closing a corner of three rounded edges: a four-sided patch whose fourth side
    // collapses onto the sharpest corner of the triangle.
    static GridSurface<T>* RoundTriPatch(Points<T> const& store, SegRef<T> const& r0,
                                         SegRef<T> const& r1, SegRef<T> const& r2,
                                         RoundOpt const& opt);
    // The patch between two rails (the V segments) whose inner U rows are the round segments of
    // opt between the rails' outward rays at their iso points; end0 joins the rails' starts,
    // end1 their ends. Null for a reference without segment, rails of different distinct counts
    // or without length, a rail that gives no ray, or a round segment that cannot be made.
    static GridSurface<T>* RoundQuadPatchIsoU(Points<T> const& store, SegRef<T> const& end0,
                                              SegRef<T> const& end1, SegRef<T> const& rail0,
                                              SegRef<T> const& rail1, RoundOpt const& opt);
    // ---- end [edge patches] ----

protected:
    GridSurface(Points<T> const& store, st_GCorePolygon* host);
    explicit GridSurface(Points<T> const& store);

    // (u, v) of point i of edge e taken modulo 4.
    void EdgPntUV(PntTopo& p) const;
};

extern template class GridSurface<double>;
extern template class GridSurface<float>;

// ---- Free functions on grid surfaces and bare grids ---------------------------------------

// Grid position of point i of edge e; any e outside 0 to 3 leaves u and v unchanged.
template <class S>
void GridEdgPntToUV(int& u, int& v, S const& surface, e_AcwEdg4 e, int i) {
    int const nU = surface.CountU();
    int const nV = surface.CountV();
    switch (e) {
    case e_AcwEdgBottom:
        u = i;
        v = 0;
        break;
    case e_AcwEdgRight:
        u = nU - 1;
        v = i;
        break;
    case e_AcwEdgTop:
        u = nU - 1 - i;
        v = nV - 1;
        break;
    case e_AcwEdgLeft:
        u = 0;
        v = nV - 1 - i;
        break;
    }
}

// Edge address of a boundary grid position (the first rule that applies): corner 0 is the
// start of edge 0, corners 1, 2 and 3 the ends of edges 0, 1 and 2. Inside or on a seam, e
// and i are left unchanged.
template <class S>
void GridUvToEdgPnt(int& e, int& i, S const& surface, int u, int v) {
    int const nU = surface.CountU();
    int const nV = surface.CountV();
    bool const cu = surface.m_closed_u;
    bool const cv = surface.m_closed_v;
    if (v == 0 && !cv) {
        e = 0;
        i = u;
    } else if (!cu && u == nU - 1) {
        e = 1;
        i = v;
    } else if (!cv && v == nV - 1) {
        e = 2;
        i = nU - 1 - u;
    } else if (u == 0 && !cu) {
        e = 3;
        i = nV - 1 - v;
    }
}

// The GridEdgPntToUV mapping on a bare grid (m_count_u rows, m_count_v columns); any e other
// than 1, 2 and 3 gives (i, 0).
template <class G>
Vec2<int> GridAcwEdgPntI(G const& grid, e_AcwEdg4 e, int i) {
    switch (e) {
    case e_AcwEdgRight:
        return Vec2<int>(grid.m_count_u - 1, i);
    case e_AcwEdgTop:
        return Vec2<int>(grid.m_count_u - 1 - i, grid.m_count_v - 1);
    case e_AcwEdgLeft:
        return Vec2<int>(0, grid.m_count_v - 1 - i);
    default:
        break;
    }
    return Vec2<int>(i, 0);
}

// A corner given on an edge of the other direction than the preferred edge moves onto the
// neighbouring edge of the preferred edge's direction; other points stay.
template <class S>
void AlignGridPntToPrefferedEdg(int& e, int& i, S const& surface, int preferred) {
    if (((e % 2) + 2) % 2 == ((preferred % 2) + 2) % 2) return;
    int const n = surface.EdgPntTpCountU(static_cast<e_AcwEdg4>(((e % 4) + 4) % 4));
    if (i != 0 && i + 1 == n) {
        e = (e + 1) % 4;
        i = 0;
    } else if (i == 0) {
        e = (e + 3) % 4;
        i = surface.EdgPntTpCountU(static_cast<e_AcwEdg4>(((preferred % 4) + 4) % 4)) - 1;
    }
}

// Whether edge e of a grid surface has collapsed: fewer than 2 points, or every reference
// names the first one's stored point (index not negative) in the same refresh state. Any e
// outside 0 to 3 gives true. key(u, v) gives the (stored point, refresh state) that grid point
// stands for; by default its reference's own, and a merge passes the ones it will give.
template <class S, class Key>
bool IsPGridEdgSingularFnc(S const& surface, e_AcwEdg4 e, Key key) {
    if (e < 0 || e > 3) return true;
    int const nU = surface.CountU();
    int const nV = surface.CountV();
    bool const alongU = (e % 2) == 0;
    int const n = alongU ? nU : nV;
    if (n < 2) return true;
    int const fixed = (e == e_AcwEdgRight) ? nU - 1 : (e == e_AcwEdgTop ? nV - 1 : 0);
    auto const first = alongU ? key(0, fixed) : key(fixed, 0);
    if (first.first < 0) return false;
    for (int k = 1; k < n; ++k)
        if ((alongU ? key(k, fixed) : key(fixed, k)) != first) return false;
    return true;
}

template <class S>
bool IsPGridEdgSingularFnc(S const& surface, e_AcwEdg4 e) {
    return IsPGridEdgSingularFnc(surface, e, [&surface](int u, int v) {
        auto const& r = surface.GridPC(u, v);
        return std::pair<int, int>(r.m_pnt, static_cast<int>(r.m_refresh));
    });
}

// The same walk on a bare grid of references (m_rows[u][v]), comparing the stored point index
// only: an edge whose references all have no stored point counts as collapsed.
template <class G>
bool IsGridEdgSingularFnc(G const& grid, e_AcwEdg4 e) {
    if (e < 0 || e > 3) return true;
    int const nU = grid.m_count_u;
    int const nV = grid.m_count_v;
    bool const alongU = (e % 2) == 0;
    int const n = alongU ? nU : nV;
    if (n < 2) return true;
    int const fixed = (e == e_AcwEdgRight) ? nU - 1 : (e == e_AcwEdgTop ? nV - 1 : 0);
    int const first = alongU ? grid.m_rows[0][fixed].m_pnt : grid.m_rows[fixed][0].m_pnt;
    for (int k = 1; k < n; ++k) {
        int const p = alongU ? grid.m_rows[k][fixed].m_pnt : grid.m_rows[fixed][k].m_pnt;
        if (p != first) return false;
    }
    return true;
}

// Rows first .. first + count - 1 move to rows 0 .. count - 1 (each reference copied field by
// field), then the grid keeps count rows. A range outside the grid changes nothing.
template <class G>
void GridCropU(G& grid, int first, int count) {
    if (first < 0 || count < 0 || first + count > grid.m_count_u) return;
    for (int k = 0; k < count; ++k)
        if (first != 0)
            for (int v = 0; v < grid.m_count_v; ++v) grid.m_rows[k][v] = grid.m_rows[first + k][v];
    ReAllocObjGridU(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, count);
}

// Columns first .. first + count - 1 move to columns 0 .. count - 1 in every row, then every
// row keeps count columns. A range outside the grid changes nothing.
template <class G>
void GridCropV(G& grid, int first, int count) {
    if (first < 0 || count < 0 || first + count > grid.m_count_v) return;
    if (first != 0)
        for (int u = 0; u < grid.m_count_u; ++u)
            for (int k = 0; k < count; ++k) grid.m_rows[u][k] = grid.m_rows[u][first + k];
    ReAllocObjGridV(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, count);
}
