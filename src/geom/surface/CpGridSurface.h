#pragma once

// CpGridSurface<T, P, D>: what the two concrete grid surface kinds have in common. Both hold a
// grid of control-point references of one type P (PntPw<T> for the rational NURBS surface,
// PntPos<T> for the Bezier surface) and differ only in whether an entry carries a weight; the
// grid access, clones, record walk, builders from segments and patches, and the
// representation changes are the same code over P. D is the concrete kind (the class that
// derives from this one), so that clones and comparisons make and accept that kind only.
//
// Record of a kind, after its type code: element header, int32 nU, int32 nV, then nU x nV
// entries (row u outer, column v inner) of int32 stored point index, T weight (rational kind
// only), int32 UV range first and count; then the U and the V knot vector.
//
// Instanced for (double, float) x (NurbsSurface, BezierSurface) in CpGridSurface.cpp.

#include "base/ObjectGrid.h"
#include "geom/knot/PRef.h"
#include "geom/surface/GridSurface.h"

#include <type_traits>

template <class T>
class DynamicGrid;
template <class T>
class NurbsSurface;
template <class T>
class BezierSurface;

template <class T, class P, class D>
class CpGridSurface : public GridSurface<T> {
public:
    // Whether entries carry a weight of their own.
    static constexpr bool c_rational = std::is_same_v<P, PntPw<T>>;

    ObjectGrid<P> m_cp_grid; // CountU() rows by CountV() columns

    CpGridSurface(Points<T> const& store, st_GCorePolygon* host) : GridSurface<T>(store, host) {}
    explicit CpGridSurface(Points<T> const& store) : GridSurface<T>(store) {}

    // ---- Element operations ---------------------------------------------------------------

    // Header with box, closed flags, knots and the grid (indices unchanged); no iso lists and
    // no edge segments. The caller owns the copy.
    Element<T>* Clone(Points<T> const& store) const override;
    using Element<T>::Clone;
    // A copy on this surface's store (the store argument is not used) whose control points are
    // carried from cs to world; mode 1 keeps the links, mode 0 detaches them.
    Element<T>* CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                               e_CloneP mode) const override;
    // The other element must be of the same kind (anything else only copies the grid-surface
    // part and empties the grid).
    void Copy(Element<T> const& src) override;
    // The box of the Cartesian positions of every control point (overlap included); an empty
    // grid gives the inverted box (+max, -max), marked valid.
    void RefreshBox() override;
    void RemapPntLegacy(Remap<T>& remap) override;
    // Grid-surface equality and equal grids entry by entry. False for an element of another
    // kind.
    bool IsEqual(Element<T> const& o) const override;
    // Reads the record; false at the first failed read, at counts the remaining bytes cannot
    // hold, at a stored point index outside the store, at a weight that is not finite and
    // positive, at knot vectors that do not fit the grid or a degree above 3. The surface is
    // then partly filled and is to be deleted.
    bool Import(MemBlockR& reader, double version) override;
    // Writes the record; false at the first failed write.
    bool Export(MemBlockW& writer) const override;
    // Composes the debug dump and discards it.
    void Log(char const* caption, int n) const override;
    f_SnapMask ElemSNapMask() const override {
        return static_cast<f_SnapMask>(f_SnapSurface | f_SnapGridSurface);
    }
    int Pnt(PntTopo const& t) const override { return m_cp_grid[t.m_u][t.m_v].m_pnt; }
    PRef<T> const& PC(PntTopo const& t) const override { return m_cp_grid[t.m_u][t.m_v]; }
    PRef<T>& PM(PntTopo const& t) override { return m_cp_grid[t.m_u][t.m_v]; }
    // Detached control points get stored points at their Cartesian positions; the overlap rows
    // and columns are then copied from the ones they repeat.
    void RefreshNoPnt(Points<T>& store) override;
    using GridSurface<T>::RefreshNoPnt;

    // ---- Grid surface operations ------------------------------------------------------------

    // Entry [j][k] copies src's [iu.start + j][iv.start + k]; src must be of the same kind and
    // the intervals must lie inside its grid (otherwise the grid becomes empty). Knots, flags
    // and box are left to the caller.
    void AllocPIntr(GridSurface<T> const& src, Interval const& iu, Interval const& iv) override;
    // Ruled surface: grid n x 2 (U along a and b, n = a.Count()), knotU from a, knotV the
    // degree-1 default; the closed flags then follow the knot vectors. b must have at least n
    // points (otherwise the grid becomes empty). The unweighted kind drops the segments'
    // weights.
    void Alloc2SegU(BaseSegment<T> const& a, BaseSegment<T> const& b) override;
    void Alloc2SegV(BaseSegment<T> const& a, BaseSegment<T> const& b) override;
    bool AllocPatchIso(Container<BaseSegment<T>> const& segU, Container<BaseSegment<T>> const& segV,
                       DynamicGrid<Vec3<T>> const& pnts) override;
    bool AllocPatchRefine(Container<BaseSegment<T>> const& segU,
                          Container<BaseSegment<T>> const& segV, DynamicGrid<Vec3<T>> const& pnts,
                          T tol, bool refine) override;
    GridSurface<T>* CloneEmptyGSur() const override;
    GridSurface<T>* CloneDegElevateU(int n) const override { return CloneDegElevate(e_U, n); }
    GridSurface<T>* CloneDegElevateV(int n) const override { return CloneDegElevate(e_V, n); }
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
    // Folds every cached component into acc, entries row by row: (w·x, w·y, w·z, w) for the
    // rational kind, (x, y, z) for the other.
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

protected:
    // A copy raised to degree n in one direction; null when n is not above the present degree
    // or above 3, or when the elevation refuses the grid.
    GridSurface<T>* CloneDegElevate(e_UV dir, int n) const;
    // Sizes the grid (entries keep whatever they held).
    void SizeGrid(int nU, int nV);
    // Empties the grid and refreshes the box: what every refused builder leaves.
    void ClearGrid();
    // The entry at stored point i of this surface's store, attached, with weight w (ignored by
    // the unweighted kind) and no UV entries.
    void SetAttached(P& r, int i, T w) const;
    // Closed flags, degrees and default knots from a grid of stored point indices (a closed
    // direction repeats its first row or column), then the grid from the indices (and the
    // weights, same shape, when given; else 1) and the box. Indices outside the store, or a
    // weight grid of another shape, leave an empty grid.
    void AllocIdGrid(DynamicGrid<int> const& ids, DynamicGrid<T> const* weights);
};

extern template class CpGridSurface<double, PntPw<double>, NurbsSurface<double>>;
extern template class CpGridSurface<float, PntPw<float>, NurbsSurface<float>>;
extern template class CpGridSurface<double, PntPos<double>, BezierSurface<double>>;
extern template class CpGridSurface<float, PntPos<float>, BezierSurface<float>>;

// The index-grid row (column) that grid row k reads when the grid has `lines` index rows: a
// closed direction wraps onto its distinct rows; an open one reads its own row (the last one
// should the grid be longer).
inline int GridSourceLine(int k, int lines, bool closed) {
    if (closed) return k % (lines - 1);
    return k < lines ? k : lines - 1;
}

// Whether a knot vector read from a record fits a direction of n control points: degree 0 to 3,
// n + p + 1 finite knots in ascending order and a valid range that is not empty. Anything else
// would hand the span search a vector it cannot walk. Shared by the grid surface kinds' readers.
template <class T>
bool IsGridKnotForCount(BKnot<T> const& k, int n);
extern template bool IsGridKnotForCount(BKnot<double> const&, int);
extern template bool IsGridKnotForCount(BKnot<float> const&, int);
