/*
 * Implements what the NURBS and Bezier surfaces share: a grid of control entries, each naming a
 * stored point by index and caching its position, homogeneous with weight for the rational kind
 * and plain for the other. Builders and the record reader fill the grid together with one knot
 * vector per direction, then derive the closed flags and the box from them. Evaluation builds a
 * basis from the two knot vectors and blends the cached values, so it does not look points up in
 * the store. Grid and knots have to change together: a direction with n rows and degree p has n +
 * p + 1 knots.
 */
#include "geom/surface/CpGridSurface.h"

#include "base/DynamicGrid.h"
#include "base/MemBlock.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/NetworkPatch.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurfN.h"

#include <cmath>
#include <cstdio>
#include <string>

// Tells whether a knot vector can carry n control points: degree 0 to 3, exactly n + p + 1 finite
// knots that never decrease, and a valid range that is not empty. For p = 3 and n = 4 that means 8
// knots with k[3] < k[4].
template <class T>
bool IsGridKnotForCount(BKnot<T> const& k, int n) {
    int const p = k.Degree();
    if (p < 0 || p > 3 || n < p + 1 || k.Count() != n + p + 1) return false;
    for (int i = 0; i < k.Count(); ++i) {
        // The finite test has to come with the order test, because a comparison with NaN is false
        // and would let a NaN knot through as if it were in order.
        if (!std::isfinite(k[i])) return false;
        // Equal neighbours pass, since repeated knots are how an open vector is clamped at its
        // ends.
        if (i > 0 && k[i] < k[i - 1]) return false;
    }
    // Without this a vector of all equal knots would pass, leaving no span to evaluate and zero
    // knot differences to divide by.
    return k[p] < k[k.Count() - 1 - p];
}

// ---- Shared helpers -----------------------------------------------------------------------

template <class T, class P, class D>
void CpGridSurface<T, P, D>::SizeGrid(int nU, int nV) {
    ObjectGrid<P>& g = m_cp_grid;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
}

// The common exit of builders that refuse their input. Only the grid and the box are reset; the
// knot vectors and closed flags stay as the caller left them.
template <class T, class P, class D>
void CpGridSurface<T, P, D>::ClearGrid() {
    // The grid is emptied first because the box is gathered from whatever entries it still holds.
    SizeGrid(0, 0);
    RefreshBox();
}

// Points entry r at stored point i and caches its position. The index is not checked here, so the
// caller must have tested it against the store's length. For the rational kind the position is
// multiplied by the weight: point (2, 4, 6) with w = 0.5 is cached as (1, 2, 3, 0.5).
template <class T, class P, class D>
void CpGridSurface<T, P, D>::SetAttached(P& r, int i, T w) const {
    Vec3<T> const& p = this->m_points->m_pnts[i].m_pos;
    r.m_refresh = -1;
    r.m_pnt = i;
    // Any UV range the entry had is dropped, so a caller that has one must assign it after this
    // call, as Import does.
    r.m_uv = Interval{};
    if constexpr (c_rational)
        r.m_pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w);
    else
        r.m_cp = p;
}

// ---- Element operations -------------------------------------------------------------------

template <class T, class P, class D>
Element<T>* CpGridSurface<T, P, D>::Clone(Points<T> const& store) const {
    // The clone gets no host polygon. Its entries keep their point indices unchanged, so those
    // indices now refer to the store passed in.
    D* c = new D(store, nullptr);
    c->CopyElem(*this, true);
    c->CopyGSur(*this);
    c->m_cp_grid = m_cp_grid;
    return c;
}

// Builds a surface whose entries are this one's taken through cs. The store argument is ignored:
// the result lives on this surface's own store, and mode is handed on to each entry.
template <class T, class P, class D>
Element<T>* CpGridSurface<T, P, D>::CloneCsToWorld(Points<T> const& /*store*/, CSys<T> const& cs,
                                                   e_CloneP mode) const {
    D* c = new D(*this->m_points, nullptr);
    int const nU = CountU();
    int const nV = CountV();
    c->SizeGrid(nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) c->m_cp_grid[u][v].AllocCsToWorld(m_cp_grid[u][v], cs, mode);
    c->CopyGSur(*this);
    c->CopyElem(*this, false);
    // Comes last because the entries were rebuilt through cs, so a box taken over from this
    // surface would not fit them.
    c->RefreshBox();
    return c;
}

// The grid can be taken over only from a surface of the same concrete kind, since the entry types
// differ. From any other element the grid ends up empty, while the shared surface part has still
// gone through its own copy.
template <class T, class P, class D>
void CpGridSurface<T, P, D>::Copy(Element<T> const& src) {
    GridSurface<T>::Copy(src);
    auto const* o = dynamic_cast<D const*>(&src);
    if (o != nullptr)
        m_cp_grid = o->m_cp_grid;
    else
        SizeGrid(0, 0);
}

// Gathers the box of the cached control positions, not of the surface itself. With positive
// weights the surface lies in the convex hull of its control points, so the box encloses it,
// usually with some slack. An empty grid leaves the box empty.
template <class T, class P, class D>
void CpGridSurface<T, P, D>::RefreshBox() {
    this->m_box.SetEmpty();
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v) this->m_box.AddPnt(m_cp_grid[u][v].P::CalcCp());
}

template <class T, class P, class D>
void CpGridSurface<T, P, D>::RemapPntLegacy(Remap<T>& remap) {
    int const growth = CountU() * CountV();
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v) remap.RemapP_Leg(m_cp_grid[u][v], growth);
}

// Equal means the same concrete kind, an equal shared surface part and equal entries at every grid
// position.
template <class T, class P, class D>
bool CpGridSurface<T, P, D>::IsEqual(Element<T> const& o) const {
    auto const* s = dynamic_cast<D const*>(&o);
    if (s == nullptr || !GridSurface<T>::IsEqual(o)) return false;
    // The counts must agree before the loop, which indexes the other grid with this grid's bounds.
    if (s->CountU() != CountU() || s->CountV() != CountV()) return false;
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v)
            if (!m_cp_grid[u][v].IsEqual(s->m_cp_grid[u][v])) return false;
    return true;
}

template <class T, class P, class D>
void CpGridSurface<T, P, D>::RefreshNoPnt(Points<T>& store) {
    // A closed direction passes its degree, the number of trailing rows that repeat the first
    // ones; an open direction has no such rows and passes 0.
    store.RefreshNoPnt(m_cp_grid, this->m_closed_u ? this->DegU() : 0,
                       this->m_closed_v ? this->DegV() : 0);
}

// Reads the grid as seen from one edge: i runs along the edge counter-clockwise and j steps inward
// from it. With nU = 4, nV = 3, i = 1 and j = 0 the entries are bottom [1][0], right [3][1], top
// [2][2] and left [0][1]. The last entry of an edge is the first of the next. Neither i nor j is
// checked, and the reference points into the grid, so it must not be kept across a resize.
template <class T, class P, class D>
PRef<T> const& CpGridSurface<T, P, D>::EdgUvPC(e_AcwEdg4 const& e, int i, int j) const {
    int const nU = CountU();
    int const nV = CountV();
    switch (e) {
    case e_AcwEdgBottom:
        return m_cp_grid[i][j];
    case e_AcwEdgRight:
        return m_cp_grid[nU - 1 - j][i];
    case e_AcwEdgTop:
        return m_cp_grid[nU - 1 - i][nV - 1 - j];
    case e_AcwEdgLeft:
        return m_cp_grid[j][nV - 1 - i];
    default:
        break;
    }
    // An edge value outside the four gets the first entry, which exists only when the grid is not
    // empty.
    return m_cp_grid[0][0];
}

// ---- Record -------------------------------------------------------------------------------

template <class T, class P, class D>
bool CpGridSurface<T, P, D>::Import(MemBlockR& reader, double version) {
    // Reads in the order Export writes: element header, counts, entries, knot vectors. Any failed
    // read or check returns false at once, and entries already read then stay in the grid.
    if (!Element<T>::Import(reader, version)) return false;
    int nU = 0;
    int nV = 0;
    if (!reader.ReadNext(nU) || !reader.ReadNext(nV)) return false;
    // A grid needs a point in each direction at least (the knot vectors ask for more, but they
    // come after the points); with one count 0 the product below would let the other reserve
    // row pointers without bound.
    if (nU < 1 || nV < 1) return false;
    // The counts must not reserve more than the record can hold.
    constexpr unsigned long long entryBytes = 3 * sizeof(int) + (c_rational ? sizeof(T) : 0);
    // Both counts are positive ints here, so their product stays below 2^62 and cannot overflow
    // the 64-bit type.
    unsigned long long const entries =
        static_cast<unsigned long long>(nU) * static_cast<unsigned long long>(nV);
    // Dividing the bytes left, rather than multiplying the entries, keeps the test free of
    // overflow. With 100 bytes left and 12-byte entries at most 8 fit, so a 3 x 3 grid is refused
    // before anything is allocated.
    if (entries > reader.BytesLeft() / entryBytes) return false;
    int const nPnts = this->m_points->Length();
    SizeGrid(nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            int i = -1;
            // The non-rational kind reads no weight and passes the weight test below with this 1.
            T w = T(1);
            Interval uv;
            if (!reader.ReadNext(i)) return false;
            if constexpr (c_rational)
                if (!reader.ReadNext(w)) return false;
            if (!reader.ReadNext(uv.start) || !reader.ReadNext(uv.count)) return false;
            // The cached position comes from the store; a weight that is not a finite
            // positive value would give no position at all.
            if (i < 0 || i >= nPnts || !std::isfinite(w) || !(w > T(0))) return false;
            P& r = m_cp_grid[u][v];
            // Must precede the UV assignment, because attaching the entry resets its range.
            SetAttached(r, i, w);
            r.m_uv = uv;
        }
    if (!this->m_knot_u.Import(reader, version) || !this->m_knot_v.Import(reader, version))
        return false;
    // This check also guards the lines below, which read the knot at index degree and would run
    // past the end of a short vector.
    if (!IsGridKnotForCount(this->m_knot_u, nU) || !IsGridKnotForCount(this->m_knot_v, nV))
        return false;
    // A direction is closed when its first knot differs from the one at index degree. Knots 0 0 0
    // 0 1 1 1 1 of degree 3 are clamped and so open; uniform knots starting -3 -2 -1 0 are closed.
    this->m_closed_u = this->m_knot_u[0] != this->m_knot_u[this->DegU()];
    this->m_closed_v = this->m_knot_v[0] != this->m_knot_v[this->DegV()];
    // What follows is not in the record and is rebuilt once points, knots and closed flags are all
    // in place.
    RefreshBox();
    this->RefreshBubble(e_PAxisNone);
    this->AllocEdg();
    this->AllocIso(1);
    return true;
}

// Writes the layout Import reads, so a change to one needs the same change in the other. Cached
// positions are left out, as Import fetches them from the store by index. Import refuses an index
// below 0 or past the store, so a record reads back only if its entries name stored points.
template <class T, class P, class D>
bool CpGridSurface<T, P, D>::Export(MemBlockW& writer) const {
    if (!Element<T>::Export(writer)) return false;
    int const nU = CountU();
    int const nV = CountV();
    if (!writer.WriteNextRaw(&nU, sizeof(nU)) || !writer.WriteNextRaw(&nV, sizeof(nV)))
        return false;
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            P const& r = m_cp_grid[u][v];
            if (!writer.WriteNextRaw(&r.m_pnt, sizeof(int))) return false;
            if constexpr (c_rational) {
                T const w = r.Weight();
                if (!writer.WriteNextRaw(&w, sizeof(T))) return false;
            }
            if (!writer.WriteNextRaw(&r.m_uv.start, sizeof(int)) ||
                !writer.WriteNextRaw(&r.m_uv.count, sizeof(int)))
                return false;
        }
    return this->m_knot_u.Export(writer) && this->m_knot_v.Export(writer);
}

template <class T, class P, class D>
void CpGridSurface<T, P, D>::Log(char const* caption, int /*n*/) const {
    std::string line;
    char buf[64];
    for (int v = CountV() - 1; v >= 0; --v) {
        line.clear();
        for (int u = 0; u < CountU(); ++u) {
            P const& r = m_cp_grid[u][v];
            std::snprintf(buf, sizeof(buf), "  %d", r.m_pnt);
            line += buf;
            if (r.P::Weight() != T(1)) {
                std::snprintf(buf, sizeof(buf), "<%.2f>", static_cast<double>(r.P::Weight()));
                line += buf;
            }
            if (r.m_uv.start >= 0 && r.m_uv.count > 0) {
                std::snprintf(buf, sizeof(buf), "-%d(%d) ", r.m_uv.start, r.m_uv.count);
                line += buf;
            }
        }
    }
    this->m_knot_u.Log(caption, "U");
    this->m_knot_v.Log(caption, "V");
}

// ---- Builders -----------------------------------------------------------------------------

template <class T, class P, class D>
void CpGridSurface<T, P, D>::AllocIdGrid(DynamicGrid<int> const& ids,
                                         DynamicGrid<T> const* weights) {
    // Must come first: it sets the degrees, closed flags and knots that the counts and checks
    // below depend on.
    this->AllocKnots(ids);
    int const rows = ids.m_count_u;
    int const cols = ids.m_count_v;
    // The grid size follows from the knots, not from the index grid, because a closed direction
    // needs more rows than there are distinct ones. With 4 distinct rows, the first repeated as a
    // fifth, and degree 3, the surface stores 7 rows, the last three being copies of rows 0 to 2.
    int const nU = this->m_knot_u.Count() - this->DegU() - 1;
    int const nV = this->m_knot_v.Count() - this->DegV() - 1;
    int const nPnts = this->m_points->Length();
    // All input is checked before the grid is resized or a point is read, since SetAttached trusts
    // its index.
    bool ok = rows > 0 && cols > 0 && nU > 0 && nV > 0;
    if (ok && weights != nullptr) ok = weights->m_count_u == rows && weights->m_count_v == cols;
    for (int r = 0; ok && r < rows; ++r)
        for (int c = 0; ok && c < cols; ++c) ok = ids.m_rows[r][c] >= 0 && ids.m_rows[r][c] < nPnts;
    // A closed direction reads its overlap rows from the repeated first ones: the index grid
    // must hold at least one distinct row (column) besides the repeated one.
    if (ok && this->m_closed_u) ok = rows > 1;
    if (ok && this->m_closed_v) ok = cols > 1;
    if (!ok) {
        ClearGrid();
        return;
    }
    SizeGrid(nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            // Turns a grid row into the index row it is filled from, so that the overlap rows of a
            // closed direction take the same points as the rows they repeat.
            int const r = GridSourceLine(u, rows, this->m_closed_u);
            int const c = GridSourceLine(v, cols, this->m_closed_v);
            T const w = weights != nullptr ? weights->m_rows[r][c] : T(1);
            SetAttached(m_cp_grid[u][v], ids.m_rows[r][c], w);
        }
    RefreshBox();
}

// Spans a ruled surface between two segments: a becomes column 0 and b column 1, with straight
// lines across in V. Segment b may have more points than a, but only its first n are used.
template <class T, class P, class D>
void CpGridSurface<T, P, D>::Alloc2SegU(BaseSegment<T> const& a, BaseSegment<T> const& b) {
    int const n = a.Count();
    if (n < 1 || b.Count() < n) {
        ClearGrid();
        return;
    }
    SizeGrid(n, 2);
    for (int j = 0; j < n; ++j) {
        m_cp_grid[j][0].ChangeP(a.PC(j));
        m_cp_grid[j][1].ChangeP(b.PC(j));
    }
    // Only the knots of a are used, so b is run with a's parametrisation and keeps its shape only
    // if its own knots match.
    a.CalcKnot(this->m_knot_u);
    this->m_knot_v.AllocDefKnot(e_p1, false, 2);
    // The closed flags are derived from the knots, so both vectors have to be set by now.
    this->RefreshClosed();
    RefreshBox();
}

// The same ruled surface with the directions swapped: the segments run along V as rows 0 and 1,
// and U is the linear direction.
template <class T, class P, class D>
void CpGridSurface<T, P, D>::Alloc2SegV(BaseSegment<T> const& a, BaseSegment<T> const& b) {
    int const n = a.Count();
    if (n < 1 || b.Count() < n) {
        ClearGrid();
        return;
    }
    SizeGrid(2, n);
    for (int j = 0; j < n; ++j) {
        m_cp_grid[0][j].ChangeP(a.PC(j));
        m_cp_grid[1][j].ChangeP(b.PC(j));
    }
    a.CalcKnot(this->m_knot_v);
    this->m_knot_u.AllocDefKnot(e_p1, false, 2);
    this->RefreshClosed();
    RefreshBox();
}

// Takes over a rectangle of another surface's entries, given as a start and count per direction:
// start 1 and count 3 take rows 1 to 3. A count of 0 is accepted and gives an empty grid. Only
// entries are set; knot vectors, closed flags and box are not touched here.
template <class T, class P, class D>
void CpGridSurface<T, P, D>::AllocPIntr(GridSurface<T> const& src, Interval const& iu,
                                        Interval const& iv) {
    auto const* s = dynamic_cast<D const*>(&src);
    bool const ok = s != nullptr && iu.start >= 0 && iv.start >= 0 && iu.count >= 0 &&
                    iv.count >= 0 && iu.start + iu.count <= s->CountU() &&
                    iv.start + iv.count <= s->CountV();
    if (!ok) {
        SizeGrid(0, 0);
        return;
    }
    // Copying a sub-grid of this very grid: take it from a copy.
    bool const self = static_cast<GridSurface<T> const*>(s) == this;
    // SizeGrid below reshapes the very storage that would be read, so the old entries must be held
    // elsewhere by then. For a different source this stays an empty grid.
    ObjectGrid<P> const whole(self ? m_cp_grid : ObjectGrid<P>());
    ObjectGrid<P> const& from = self ? whole : s->m_cp_grid;
    SizeGrid(iu.count, iv.count);
    for (int j = 0; j < iu.count; ++j)
        for (int k = 0; k < iv.count; ++k) m_cp_grid[j][k] = from[iu.start + j][iv.start + k];
}

template <class T, class P, class D>
bool CpGridSurface<T, P, D>::AllocPatchIso(Container<BaseSegment<T>> const& segU,
                                           Container<BaseSegment<T>> const& segV,
                                           DynamicGrid<Vec3<T>> const& pnts) {
    using V = std::conditional_t<c_rational, Vec4<T>, Vec3<T>>;
    // The patch is computed in V, homogeneous for the rational kind and plain 3D otherwise, and
    // fills grid and knots together. The closed flags and box are brought up to date only when it
    // succeeds.
    if (!Patch_SegU_SegV_isoQ<T, V>(m_cp_grid, this->m_knot_u, this->m_knot_v, segU, segV, pnts))
        return false;
    this->RefreshClosed();
    RefreshBox();
    return true;
}

template <class T, class P, class D>
bool CpGridSurface<T, P, D>::AllocPatchRefine(Container<BaseSegment<T>> const& segU,
                                              Container<BaseSegment<T>> const& segV,
                                              DynamicGrid<Vec3<T>> const& pnts, T tol,
                                              bool refine) {
    using V = std::conditional_t<c_rational, Vec4<T>, Vec3<T>>;
    // Same course as AllocPatchIso, with the tolerance and the refine switch handed on to the
    // patch routine.
    if (!Patch_SegU_SegV<T, V>(m_cp_grid, this->m_knot_u, this->m_knot_v, segU, segV, pnts, tol,
                               refine))
        return false;
    this->RefreshClosed();
    RefreshBox();
    return true;
}

template <class T, class P, class D>
GridSurface<T>* CpGridSurface<T, P, D>::CloneEmptyGSur() const {
    return new D(*this->m_points, nullptr);
}

// ---- Representation changes (the shared grid routines blend the cached values) -------------

template <class T, class P, class D>
void CpGridSurface<T, P, D>::RefineU(BKnot<T> const& k) {
    // Grid and knot vector go in together because new knots need matching new rows; changing one
    // alone would break the count rule.
    GridSurface<T>::RefineGridU(m_cp_grid, this->m_knot_u, k);
}

template <class T, class P, class D>
void CpGridSurface<T, P, D>::RefineV(BKnot<T> const& k) {
    GridSurface<T>::RefineGridV(m_cp_grid, this->m_knot_v, k);
}

template <class T, class P, class D>
GridSurface<T>* CpGridSurface<T, P, D>::CloneInsertKnot(DynamicArray<T> const* u,
                                                        DynamicArray<T> const* v) const {
    // All the work is done on a clone over the same store, so this surface stays unchanged. A null
    // list skips its direction. When both are given, the V step works on the grid already widened
    // in U.
    auto* c = static_cast<D*>(this->Clone(*this->m_points));
    if (u != nullptr)
        GridSurface<T>::InsertKnotGridU(c->m_cp_grid, c->m_knot_u, this->m_closed_u, *u);
    if (v != nullptr)
        GridSurface<T>::InsertKnotGridV(c->m_cp_grid, c->m_knot_v, this->m_closed_v, *v);
    return c;
}

template <class T, class P, class D>
GridSurface<T>* CpGridSurface<T, P, D>::CloneRemoveKnots(e_UV const& dir,
                                                         DynamicArray<int> const& knots) const {
    auto* c = static_cast<D*>(this->Clone(*this->m_points));
    // Any direction other than e_U is treated as V, and the knot vector chosen here must belong to
    // the same direction as dir.
    GridSurface<T>::RemoveKnotsGrid(c->m_cp_grid, dir == e_U ? c->m_knot_u : c->m_knot_v, dir,
                                    knots);
    return c;
}

// Here n is the degree to reach, not the number of steps: a quadratic direction accepts only n =
// 3. A degree not above the present one, a degree above 3 or a grid with no lines across gives
// null, so callers must test the result.
template <class T, class P, class D>
GridSurface<T>* CpGridSurface<T, P, D>::CloneDegElevate(e_UV dir, int n) const {
    bool const u = dir == e_U;
    int const deg = u ? this->DegU() : this->DegV();
    if (deg < 0 || n <= deg || n > 3 || (u ? CountV() : CountU()) < 1) return nullptr;
    // The direction that is not elevated keeps its knots, copied below; the elevated one gets its
    // knots and the new grid from the shared routine.
    D* c = new D(*this->m_points, this->m_host_pol);
    (u ? c->m_knot_v : c->m_knot_u) = u ? this->m_knot_v : this->m_knot_u;
    bool const ok =
        u ? GridSurface<T>::DegElevateGridU(c->m_cp_grid, c->m_knot_u, m_cp_grid, this->m_knot_u, n)
          : GridSurface<T>::DegElevateGridV(c->m_cp_grid, c->m_knot_v, m_cp_grid, this->m_knot_v,
                                            n);
    if (!ok) {
        delete c;
        return nullptr;
    }
    c->RefreshClosed();
    c->RefreshBox();
    return c;
}

// Moves the start of a closed direction by a without changing the shape. Knots and rows must shift
// by the same amount, or control points would meet the wrong basis functions. An open direction,
// or a not above 0, is left alone.
template <class T, class P, class D>
void CpGridSurface<T, P, D>::ShiftClosedU(int a) {
    if (!this->m_closed_u || a <= 0) return;
    this->m_knot_u.ShiftClosed(a);
    GridSurface<T>::ShiftClosedGridU(m_cp_grid, this->DegU(), a);
}

template <class T, class P, class D>
void CpGridSurface<T, P, D>::ShiftClosedV(int a) {
    if (!this->m_closed_v || a <= 0) return;
    this->m_knot_v.ShiftClosed(a);
    GridSurface<T>::ShiftClosedGridV(m_cp_grid, this->DegV(), a);
}

// ---- Evaluation ---------------------------------------------------------------------------

template <class T, class P, class D>
void CpGridSurface<T, P, D>::CalcPnt(Vec3<T>& out, T u, T v) const {
    SurfN<T> e;
    e.Alloc(this->m_knot_u, u, this->m_closed_u, this->m_knot_v, v, this->m_closed_v);
    e.CalcPnt(out, m_cp_grid);
}

namespace {

// Cartesian derivatives up to order N - 1 in each direction of a grid of either kind.
template <class T, int N, class P>
void CalcGridDerivs(StaticGrid<Vec3<T>, N, N>& D, SurfDerN<T, N> const& e,
                    ObjectGrid<P> const& grid) {
    // Blending homogeneous entries gives derivatives of the weighted position and of the weight,
    // which need the quotient rule to become Cartesian; blended plain positions are Cartesian
    // already.
    if constexpr (std::is_same_v<P, PntPw<T>>)
        e.CalcDerivPw(D, grid);
    else
        e.CalcDerivP(D, grid);
}

} // namespace

// In the table d[i][j] the first index counts derivatives along U and the second along V, so
// d[0][0] is the point itself. The directions are not normalised: their length is the speed of the
// parametrisation, and it is zero where an edge collapses. BezierSurface::CalcRayNorm scales them
// itself for that reason.
template <class T, class P, class D>
bool CpGridSurface<T, P, D>::CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const {
    SurfDerN<T, 2> const e(this->m_knot_u, this->m_knot_v, u, v);
    StaticGrid<Vec3<T>, 2, 2> d;
    CalcGridDerivs<T, 2>(d, e, m_cp_grid);
    du.origin = d[0][0];
    du.direction = d[1][0];
    dv.origin = d[0][0];
    dv.direction = d[0][1];
    return true;
}

template <class T, class P, class D>
bool CpGridSurface<T, P, D>::CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const {
    // Second derivatives need three orders per direction, 0 to 2, hence 3 here where CalcDer uses
    // 2. The mixed terms are computed as well but not handed out.
    SurfDerN<T, 3> const e(this->m_knot_u, this->m_knot_v, u, v);
    StaticGrid<Vec3<T>, 3, 3> d;
    CalcGridDerivs<T, 3>(d, e, m_cp_grid);
    duu.origin = d[0][0];
    duu.direction = d[2][0];
    dvv.origin = d[0][0];
    dvv.direction = d[0][2];
    return false;
}

template <class T, class P, class D>
T CpGridSurface<T, P, D>::ReposFP(SurFoot<T, Vec3<T>>& foot) {
    SurfN<T> e;
    // The basis is taken at the foot's own parameters, so m_u and m_v must be set before the call.
    e.Alloc(this->m_knot_u, foot.m_u, this->m_closed_u, this->m_knot_v, foot.m_v, this->m_closed_v);
    return e.CalcReposFP(m_cp_grid, foot.m_pnt);
}

template <class T, class P, class D>
T CpGridSurface<T, P, D>::ReposIsoPnt(ReposSurfN<T> const& rec) {
    return rec.CalcReposIsoPnt(m_cp_grid, rec.m_target, rec.m_gp);
}

// Feeds the cached control values into the running sum, weights included for the rational kind.
// Point indices, UV ranges and knots do not enter, so surfaces that differ only in those add the
// same amount.
template <class T, class P, class D>
void CpGridSurface<T, P, D>::WangSumF32(unsigned& acc) const {
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v) {
            if constexpr (c_rational)
                m_cp_grid[u][v].m_pw.WangSumF32(acc);
            else
                m_cp_grid[u][v].m_cp.WangSumF32(acc);
        }
}

// The member definitions live in this source file, so each combination of number type, entry type
// and surface class used elsewhere has to be instantiated here, or it will fail to link.
template class CpGridSurface<double, PntPw<double>, NurbsSurface<double>>;
template class CpGridSurface<float, PntPw<float>, NurbsSurface<float>>;
template class CpGridSurface<double, PntPos<double>, BezierSurface<double>>;
template class CpGridSurface<float, PntPos<float>, BezierSurface<float>>;
template bool IsGridKnotForCount(BKnot<double> const&, int);
template bool IsGridKnotForCount(BKnot<float> const&, int);
