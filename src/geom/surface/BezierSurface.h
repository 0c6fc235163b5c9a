#pragma once

// BezierSurface<T>: the non-rational tensor-product surface element (type 6). The grid surface
// whose control grid holds unweighted references (PntPos<T>: the stored point's position);
// entry [u][v] is the control point at grid position (u, v), u along U. Every weight reads as
// 1. The grid surface part holds the closed flags, knot vectors, iso lists and edge segments;
// degrees up to 3 in each direction, closed directions included, as for the NURBS surface.
//
// Invariants kept by every builder: each direction's knot vector has count + degree + 1 knots;
// a closed direction stores its degree overlap rows after the distinct ones, copies of the rows
// they repeat; closedU is knotU[0] != knotU[degU] (and likewise V).
//
// Record (after the int32 type code 6 in the model record; T is 8 bytes in a double model and
// 4 in a float one):
//   element header (int32 material, int32 sketch colour from data version 2018.494 on),
//   int32 nU, int32 nV,
//   nU x nV entries, row u outer and column v inner: int32 stored point index,
//   int32 UV range first, int32 UV range count (no weight),
//   U knot vector, V knot vector (int32 degree, int32 count, the knots as T).
// Cached positions and closed flags are derived on import.
//
// The model reader makes Bezier surfaces through the factory that RegisterBezierSurfaceElem
// plugs into Nurbs<T>; call it once at start-up, before models are read.
//
// Instanced for double and float (BezierSurface.cpp).

#include "base/ObjectGrid.h"
#include "base/StaticArray.h"
#include "geom/surface/GridSurface.h"

template <class T>
class DynamicGrid;

template <class T>
class BezierSurface : public GridSurface<T> {
public:
    ObjectGrid<PntPos<T>> m_cp_grid; // CountU() rows by CountV() columns

    BezierSurface(Points<T> const& store, st_GCorePolygon* host);
    explicit BezierSurface(Points<T> const& store);
    ~BezierSurface() override;

    // ---- Element operations ---------------------------------------------------------------

    // Header with box, closed flags, knots and the grid (indices unchanged); no iso lists and
    // no edge segments. The caller owns the copy; null while the kind cannot be created.
    Element<T>* Clone(Points<T> const& store) const override;
    using Element<T>::Clone;
    // A copy on this surface's store (the store argument is not used) whose control points are
    // carried from cs to world; mode 1 keeps the links, mode 0 detaches them.
    Element<T>* CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                               e_CloneP mode) const override;
    // The other element must be a Bezier surface (anything else only copies the grid-surface
    // part and empties the grid).
    void Copy(Element<T> const& src) override;
    // The box of the cached positions of every control point (overlap included); an empty
    // grid gives the inverted box, marked valid.
    void RefreshBox() override;
    void RemapPntLegacy(Remap<T>& remap) override;
    // Grid-surface equality and equal grids entry by entry (PntPos<T>::IsEqual). False for an
    // element of another kind.
    bool IsEqual(Element<T> const& o) const override;
    // Reads the record; false at the first failed read, at counts the remaining bytes cannot
    // hold, at a stored point index outside the store, at knot vectors that do not fit the
    // grid or a degree above 3. The surface is then partly filled and is to be deleted.
    bool Import(MemBlockR& reader, double version) override;
    // Writes the record; false at the first failed write.
    bool Export(MemBlockW& writer) const override;
    // Composes the debug dump (no weight item: every weight is 1) and discards it.
    void Log(char const* caption, int n) const override;
    e_Elem Type() const override { return e_ElemBezierSurface; }
    f_Elem Flag() const override { return f_ElemBezierSurface; }
    f_SnapMask ElemSNapMask() const override {
        return static_cast<f_SnapMask>(f_SnapSurface | f_SnapGridSurface);
    }
    int Pnt(PntTopo const& t) const override;
    PRef<T> const& PC(PntTopo const& t) const override;
    PRef<T>& PM(PntTopo const& t) override;
    // Detached control points get stored points at their positions; the overlap rows and
    // columns are then copied from the ones they repeat.
    void RefreshNoPnt(Points<T>& store) override;
    using GridSurface<T>::RefreshNoPnt;

    // ---- Grid surface operations ------------------------------------------------------------

    // Entry [j][k] copies src's [iu.start + j][iv.start + k]; src must be a Bezier surface and
    // the intervals must lie inside its grid (otherwise the grid becomes empty). Knots, flags
    // and box are left to the caller.
    void AllocPIntr(GridSurface<T> const& src, Interval const& iu, Interval const& iv) override;
    // Ruled surface: grid n x 2 (U along a and b, n = a.Count()), knotU from a, knotV the
    // degree-1 default; both closed flags then follow the knot vectors. b must have at least n
    // points (otherwise the grid becomes empty). Weights of the segments' points are dropped.
    void Alloc2SegU(BaseSegment<T> const& a, BaseSegment<T> const& b) override;
    void Alloc2SegV(BaseSegment<T> const& a, BaseSegment<T> const& b) override;
    bool AllocPatchIso(Container<BaseSegment<T>> const& segU, Container<BaseSegment<T>> const& segV,
                       DynamicGrid<Vec3<T>> const& pnts) override;
    bool AllocPatchRefine(Container<BaseSegment<T>> const& segU,
                          Container<BaseSegment<T>> const& segV, DynamicGrid<Vec3<T>> const& pnts,
                          T tol, bool refine) override;
    GridSurface<T>* CloneEmptyGSur() const override;
    GridSurface<T>* CloneDegElevateU(int n) const override;
    GridSurface<T>* CloneDegElevateV(int n) const override;
    GridSurface<T>* CloneInsertKnot(DynamicArray<T> const* u,
                                    DynamicArray<T> const* v) const override;
    GridSurface<T>* CloneRemoveKnots(e_UV const& dir,
                                     DynamicArray<int> const& knots) const override;
    void RefineU(BKnot<T> const& k) override;
    void RefineV(BKnot<T> const& k) override;
    // A SurfN<T> at the foot's (u, v), then its CalcReposFP toward the foot's position.
    T ReposFP(SurFoot<T, Vec3<T>>& foot) override;
    // The record's CalcReposIsoPnt on the grid.
    T ReposIsoPnt(ReposSurfN<T> const& rec) override;
    using GridSurface<T>::ReposIsoPnt;
    void ShiftClosedU(int k) override;
    void ShiftClosedV(int k) override;
    // Surface point; (S, dS/du) and (S, dS/dv) (true); (S, d2S/du2) and (S, d2S/dv2) (false).
    void CalcPnt(Vec3<T>& out, T u, T v) const override;
    bool CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const override;
    bool CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const override;
    // The grid surface's normal where (u, v) lies exactly on a collapsed edge; elsewhere the
    // unit normal b x a at (u, v) (a, b the unit tangents along U and V; a zero tangent counts
    // as the zero vector) with the point as origin; false where |b x a| <= 1e-10 (the ray then
    // holds the point and the unnormalised product).
    bool CalcRayNorm(BRay<T>& out, T u, T v) const override;
    // Folds every cached component (x, y, z; entries row by row) into acc.
    void WangSumF32(unsigned& acc) const override;
    int CountU() const override { return m_cp_grid.CountU(); }
    int CountV() const override { return m_cp_grid.CountV(); }
    int operator[](GP const& gp) const override { return m_cp_grid[gp.m_u][gp.m_v].m_pnt; }
    int PntLegacy(int u, int v) const override { return m_cp_grid[u][v].m_pnt; }
    PRef<T> const& GridPC(int u, int v) const override { return m_cp_grid[u][v]; }
    PRef<T>& GridPM(int u, int v) override { return m_cp_grid[u][v]; }
    PRef<T> const* CornPC(e_AcwCorn4 const& c) const override { return m_cp_grid.Corn(c); }
    PRef<T>* CornPM(e_AcwCorn4 const& c) override { return m_cp_grid.CornM(c); }
    PRef<T> const& EdgUvPC(e_AcwEdg4 const& e, int i, int j) const override;
    // The entry's cached position (the store is not read; detached entries too).
    void Cp(Vec3<T>& out, GP const& gp) const override { out = m_cp_grid[gp.m_u][gp.m_v].m_cp; }
    // A copy of the entry with the homogeneous position (x, y, z, 1).
    void Pw(PntPw<T>& out, GP const& gp) const override { out.Copy(m_cp_grid[gp.m_u][gp.m_v]); }
    T Weight(GP const&) const override { return T(1); }

    // ---- Builders ---------------------------------------------------------------------------

    // Closed flags, degrees and default knots from a grid of stored point indices (a closed
    // direction repeats its first row or column), then the grid from the indices and the box.
    // Indices outside the store leave an empty grid.
    void AllocGrid(DynamicGrid<int> const& ids);
    // The same shape from a grid of indices into the map's source store: each entry names the
    // map's target copy of its source point (copied on first use) and a fresh copy of the
    // matching UV range of uvs (same shape as ids, required) in the target's UV entries; the
    // cached positions come from the target store, which must be this surface's store. A
    // missing or misshapen uvs, or an index the map cannot take, leaves an empty grid.
    void AllocGrid(Remap<T>& remap, DynamicGrid<int> const& ids, DynamicGrid<Interval> const* uvs);
    // Bilinear 2 x 2 patch over the corners of a quad: [0][0] = q0, [0][1] = q1, [1][1] = q2,
    // [1][0] = q3 (copies), degree 1 both ways on the default knots of the present closed flags.
    void AllocFromQuad(StaticArray<PntPos<T>, 4, 4> const& q);
    // AllocFromQuad over the first control points of segments 0 to 3; fewer than four
    // segments (or a segment without points) leave an empty grid.
    void AllocFromCur(Container<BaseSegment<T>> const& segs);
};

extern template class BezierSurface<double>;
extern template class BezierSurface<float>;

// Whether a knot vector read from a record fits a direction of n control points: degree 0 to 3,
// n + p + 1 finite knots in ascending order and a valid range that is not empty. Anything else
// would hand the span search a vector it cannot walk. Shared by the grid surface kinds' readers.
template <class T>
bool IsGridKnotForCount(BKnot<T> const& k, int n);
extern template bool IsGridKnotForCount(BKnot<double> const&, int);
extern template bool IsGridKnotForCount(BKnot<float> const&, int);

// A new empty Bezier surface on a store (caller owns it). The kind becomes concrete only when
// every element operation has its answer (some come from the grid surface's iso, snapping,
// drawing and division operations); until then nothing can be created and this gives null,
// so that clones, the builders that make new surfaces and the model reader fail cleanly.
template <class T>
BezierSurface<T>* NewBezierSurface(Points<T> const& store, st_GCorePolygon* host);
extern template BezierSurface<double>* NewBezierSurface(Points<double> const&, st_GCorePolygon*);
extern template BezierSurface<float>* NewBezierSurface(Points<float> const&, st_GCorePolygon*);

// Plugs the Bezier surface kind (type 6) into the model reader of both widths; true when the
// slots were empty or held this factory already.
bool RegisterBezierSurfaceElem();
