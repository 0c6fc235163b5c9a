// Building a NURBS surface's control grid from other geometry (the far face of an extrusion,
// interpolation of stored points, a loft, the four-sided patch), the representation changes
// that keep the shape (knot insertion, degree elevation, the transposition that reverses the
// normal) and the links between control points and stored points along edges. The numerical
// work is the knot library's; this file moves grids, knot vectors and stored-point indices.

#include "base/DynamicGrid.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "geom/knot/DegreeElevate.h"
#include "geom/knot/KnotRefine.h"
#include "geom/knot/Loft.h"
#include "geom/knot/SurfInterpolate.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"

#include <cmath>
#include <memory>

namespace {

template <class T>
using PwGrid = ObjectGrid<PntPw<T>>;

// A direction is closed when its knot vector is not clamped.
template <class T>
bool IsUnclamped(BKnot<T> const& k) {
    // A clamped vector repeats its first knot degree + 1 times, so its entries 0 and p are equal.
    // With degree 2, the knots 0 0 0 1 1 1 give k[0] == k[2] and count as clamped, while -2 -1 0 1
    // 2 3 give -2 against 0 and count as closed. Degree 0 and vectors too short to hold entry p
    // count as clamped.
    int const p = k.Degree();
    return p > 0 && k.Length() > p && k[0] != k[p];
}

// The control point at position i along edge e (edges walked anticlockwise).
template <class T>
PntPw<T>& EdgCp(PwGrid<T>& g, int e, int i) {
    // Edges 2 and 3 are counted from their far end so that i rises along the direction of travel
    // on all four edges, and the last position of one edge is the first of the next. In a 4 x 3
    // grid, edge 1 at i = 2 and edge 2 at i = 0 are both g[3][2]. An e outside 0 to 3 would land
    // on edge 3, so callers test EdgCount first. The result refers into the grid, and writing
    // through it changes the surface.
    int const nU = g.CountU();
    int const nV = g.CountV();
    switch (e) {
    case 0:
        return g[i][0];
    case 1:
        return g[nU - 1][i];
    case 2:
        return g[nU - 1 - i][nV - 1];
    default:
        return g[0][nV - 1 - i];
    }
}

// The number of control points along edge e (U count for the even edges, V count for the
// odd ones), 0 for an edge outside 0 to 3.
template <class T>
int EdgCount(PwGrid<T> const& g, int e) {
    // The 0 doubles as the error answer: the connecting and merging code does nothing for a count
    // of 0, which keeps a bad edge number away from EdgCp.
    if (e < 0 || e > 3) return 0;
    return (e % 2 == 0) ? g.CountU() : g.CountV();
}

// The rows (columns) [first, first + count) of a grid, all columns (rows).
template <class T>
void CropGrid(PwGrid<T>& out, PwGrid<T> const& in, bool alongU, int first, int count) {
    // The range [first, first + count) must lie inside the grid; it is not checked here, and
    // InsertKnotDir makes sure of it before calling. The result is built in a local grid and
    // assigned last, so the input is read completely before out changes.
    int const nU = alongU ? count : in.CountU();
    int const nV = alongU ? in.CountV() : count;
    PwGrid<T> g;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    for (int i = 0; i < nU; ++i)
        for (int j = 0; j < nV; ++j) g[i][j] = alongU ? in[first + i][j] : in[i][first + j];
    out = g;
}

template <class T>
void CropKnot(BKnot<T>& k, int first, int count) {
    // The knots keep their values and are not shifted to start at 0, so a parameter means the same
    // place on the surface before and after the crop. The degree is carried over unchanged.
    BKnot<T> c;
    c.m_p = k.m_p;
    c.ReAlloc(count);
    for (int i = 0; i < count; ++i) c[i] = k[first + i];
    k = c;
}

// Knot insertion along one direction into out (const form), with the crop flags applied.
template <class T, class Dir>
bool InsertKnotDir(PwGrid<T>& grid, BKnot<T>& knot, PwGrid<T> const& src, BKnot<T> const& srcKnot,
                   KnotInsert<T> const& knots) {
    // Dir is only a tag that selects the direction at compile time: GP works along U, and GPR, the
    // other tag used here, along V. The results go to grid and knot while src and srcKnot are
    // read, so the two pairs must be different objects. After a false return grid and knot may
    // already have been written, which is why the in-place forms pass temporaries.
    constexpr bool alongU = std::is_same_v<Dir, GP>;
    if (knots.Length() == 0) return false;
    int const p = srcKnot.Degree();
    // Refinement relies on the knot count matching the control points: 5 lines of degree 3 need 5
    // + 3 + 1 = 9 knots. A negative degree, as well as any mismatch, is refused before anything is
    // written.
    if (p < 0 || srcKnot.Length() != (alongU ? src.CountU() : src.CountV()) + p + 1) return false;
    bool ok;
    if constexpr (alongU)
        ok = RefineSurKnotU_Legacy<T, Vec4<T>, PntPw<T>>(grid, knot, src, srcKnot, knots);
    else
        ok = RefineSurKnotV_Legacy<T, Vec4<T>, PntPw<T>>(grid, knot, src, srcKnot, knots);
    if (!ok) return false;
    // A crop happens when the two flags differ, and removes p lines and p knots from one end; with
    // equal flags the refined result stays whole.
    if (knots.m_drop_end != knots.m_drop_start) {
        int const lines = alongU ? grid.CountU() : grid.CountV();
        int const nk = knot.Length();
        // Nothing can be dropped from a direction that would be left without a span.
        if (lines - p < p + 1 || nk - p < 2 * (p + 1)) return false;
        int const first = knots.m_drop_start ? p : 0;
        CropGrid(grid, PwGrid<T>(grid), alongU, first, lines - p);
        CropKnot(knot, first, nk - p);
    }
    return true;
}

template <class T>
bool IsFinitePw(PwGrid<T> const& g) {
    // A solve that breaks down can leave infinities or NaN in the grid, and one such component in
    // any entry is enough to reject it. An empty grid passes, so callers for whom empty means
    // failure test the count as well.
    for (int i = 0; i < g.CountU(); ++i)
        for (int j = 0; j < g.CountV(); ++j) {
            Vec4<T> const& w = g[i][j].m_pw;
            if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z) ||
                !std::isfinite(w.w))
                return false;
        }
    return true;
}

// The knot library compiles the global surface interpolation and the loft across curves for
// double only; a float surface runs them on widened copies of its data and narrows the result.
template <class A, class B>
void CopyKnot(BKnot<A>& out, BKnot<B> const& in) {
    // Going from double to float rounds each knot, so two knots that differ by less than float
    // precision become equal in the copy.
    out.m_p = in.m_p;
    out.ReAlloc(in.Length());
    for (int i = 0; i < in.Length(); ++i) out[i] = static_cast<A>(in[i]);
}

template <class A, class V>
void CopyGrid4(DynamicGrid<Vec4<A>>& out, DynamicGrid<V> const& in) {
    // The components are converted as they stand, still multiplied by the weight, so no division
    // takes place and a zero weight does no harm here. V can be any type with members x, y, z and
    // w.
    AllocGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v,
                 in.m_count_u, in.m_count_v);
    for (int i = 0; i < in.m_count_u; ++i)
        for (int j = 0; j < in.m_count_v; ++j) {
            V const& p = in[i][j];
            out[i][j] = Vec4<A>(static_cast<A>(p.x), static_cast<A>(p.y), static_cast<A>(p.z),
                                static_cast<A>(p.w));
        }
}

// Interpolates the points Q with the given degrees and closed flags. KU, KV and out are results;
// in the widened branch they are assigned after the solver has succeeded, so a failure there
// leaves them as they were.
template <class T>
bool SurfInterp(DynamicGrid<Vec3<T>> const& Q, int dU, int dV, bool cU, bool cV, BKnot<T>& KU,
                BKnot<T>& KV, PwGrid<T>& out) {
    if constexpr (std::is_same_v<T, double>) {
        return GlobalSurfInterp<double, PntPw<double>>(Q, dU, dV, cU, cV, KU, KV, out);
    } else {
        DynamicGrid<Vec3<double>> Qd;
        AllocGridFnc(Qd.m_rows, Qd.m_count_u, Qd.m_count_v, Qd.m_capacity_u, Qd.m_capacity_v,
                     Q.m_count_u, Q.m_count_v);
        for (int i = 0; i < Q.m_count_u; ++i)
            for (int j = 0; j < Q.m_count_v; ++j)
                Qd[i][j] = Vec3<double>(Q[i][j].x, Q[i][j].y, Q[i][j].z);
        BKnot<double> ku;
        BKnot<double> kv;
        PwGrid<double> g;
        if (!GlobalSurfInterp<double, PntPw<double>>(Qd, dU, dV, cU, cV, ku, kv, g)) return false;
        DynamicGrid<Vec4<double>> P;
        AllocGridFnc(P.m_rows, P.m_count_u, P.m_count_v, P.m_capacity_u, P.m_capacity_v, g.CountU(),
                     g.CountV());
        // Only the weighted coordinates cross from double back to T. SetFreeGrid then makes new
        // entries from them, so nothing else that the solver's entries hold is carried over.
        for (int i = 0; i < g.CountU(); ++i)
            for (int j = 0; j < g.CountV(); ++j) P[i][j] = g[i][j].m_pw;
        DynamicGrid<Vec4<T>> Pt;
        CopyGrid4(Pt, P);
        PwGrid<T> grid;
        SetFreeGrid(grid, Pt);
        out = grid;
        CopyKnot(KU, ku);
        CopyKnot(KV, kv);
        return true;
    }
}

// Builds the surface whose U direction runs along the curves and whose V direction runs across
// them. S0 and S1 are optional end tangents for the open case, and null means not given.
template <class T>
bool LoftSegU(PwGrid<T>& grid, BKnot<T>& KU, BKnot<T>& KV, Container<BaseSegment<T>> const& curves,
              bool closedIn, VectorArray<Vec3<T>, T> const* S0, VectorArray<Vec3<T>, T> const* S1) {
    if constexpr (std::is_same_v<T, double>) {
        return Loft_NSegU<T, Vec4<T>, PntPw<T>, BaseSegment<T>>(grid, KU, KV, curves, closedIn, S0,
                                                                S1);
    } else {
        // The steps of Loft_NSegU, with the interpolation across the curves in double.
        int const n = curves.Length();
        if (n < 2) return false;
        // Two curves cannot form a closed loft, so the request is dropped and they are lofted as
        // an open pair. The tangent test below therefore uses the corrected flag: two curves with
        // closedIn set may still carry end tangents.
        bool const closed = closedIn && n != 2;
        if (closed && (S0 || S1)) return false;
        BKnot<T> K0;
        DynamicGrid<Vec4<T>> A;
        if (!ReadSegFamily(K0, A, curves, false)) return false;
        int const count = curves[0]->Count();
        // The curves' common knot vector becomes the U vector directly, without a trip through
        // double, so it keeps its exact values. Only the V vector comes out of the double
        // computation.
        KU = K0;
        DynamicGrid<Vec4<double>> Ad;
        CopyGrid4(Ad, A);
        BKnot<double> kud;
        CopyKnot(kud, K0);
        VectorArray<Vec3<double>, double> s0;
        VectorArray<Vec3<double>, double> s1;
        // A null S0 makes the loop end at once. LoftGrid is later given null rather than the empty
        // array, so absent tangents are not mistaken for a list with no entries.
        for (int k = 0; S0 != nullptr && k < S0->Length(); ++k)
            s0.Add(Vec3<double>((*S0)[k].x, (*S0)[k].y, (*S0)[k].z), S0->Length());
        for (int k = 0; S1 != nullptr && k < S1->Length(); ++k)
            s1.Add(Vec3<double>((*S1)[k].x, (*S1)[k].y, (*S1)[k].z), S1->Length());
        DynamicGrid<Vec4<double>> Pwd;
        BKnot<double> kvd;
        if (!LoftGrid<double>(Pwd, kvd, kud, Ad, closed, S0 ? &s0 : nullptr, S1 ? &s1 : nullptr))
            return false;
        DynamicGrid<Vec4<T>> Pw;
        CopyGrid4(Pw, Pwd);
        CopyKnot(KV, kvd);
        SetFreeGrid(grid, Pw);
        // The first and last columns of an open loft lie on the first and last curves, so their
        // control points take over those curves' stored point indices. A closed loft has no such
        // border columns and gets no links here. The loop stops at the shorter of the grid and the
        // curve.
        if (!closed) {
            BaseSegment<T> const& first = *curves[0];
            BaseSegment<T> const& last = *curves[n - 1];
            int const cols = grid.m_count_v;
            for (int i = 0; i < grid.m_count_u && i < count; ++i) {
                grid[i][0].m_pnt = first.Pnt(i);
                grid[i][cols - 1].m_pnt = last.Pnt(i);
            }
        }
        return true;
    }
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

template <class T>
void NurbsSurface<T>::AddExtruded(DynamicArray<BRay<T>> const& rays, NurbsSurface<T> const& src,
                                  T dist) {
    // Builds the far face in three steps: find a target for each iso point, move the copied
    // control points until the surface passes through the targets, then turn the end tangents of
    // the outer edges parallel to the source's. Each item pairs a control point index with the iso
    // parameter that ReposCP measures at.
    DynamicArray<IdxItem<T>> iu;
    DynamicArray<IdxItem<T>> iv;
    src.m_knot_u.LegacyIsoIdxT(iu, IsUnclamped(src.m_knot_u), false);
    src.m_knot_v.LegacyIsoIdxT(iv, IsUnclamped(src.m_knot_v), false);
    int const na = iu.Length();
    int const nb = iv.Length();

    // Targets along the rays of the source control points' stored points; a control point
    // without a ray has no target and keeps its copied position.
    DynamicGrid<Vec3<T>> target;
    DynamicGrid<char> hasTarget;
    AllocGridFnc(target.m_rows, target.m_count_u, target.m_count_v, target.m_capacity_u,
                 target.m_capacity_v, na, nb);
    AllocGridFnc(hasTarget.m_rows, hasTarget.m_count_u, hasTarget.m_count_v, hasTarget.m_capacity_u,
                 hasTarget.m_capacity_v, na, nb);
    for (int a = 0; a < na; ++a)
        for (int b = 0; b < nb; ++b) {
            GP const gp{iu[a].m_idx, iv[b].m_idx};
            bool ok = gp.m_u >= 0 && gp.m_u < src.CountU() && gp.m_v >= 0 && gp.m_v < src.CountV();
            // The grid position is checked before src is read, and the index found there is
            // checked against rays, so an unlinked control point or one beyond the rays simply
            // gets no target.
            int const r = ok ? src[gp] : -1;
            ok = r >= 0 && r < rays.Length();
            hasTarget[a][b] = ok ? 1 : 0;
            // The direction is used at the length it has: an origin of (0, 0, 0), a direction of
            // (0, 0, 1) and dist 2 give (0, 0, 2), while a direction twice as long would give (0,
            // 0, 4).
            if (ok) target[a][b] = rays[r].origin + rays[r].direction * dist;
        }

    // The copy brings the source's stored point indices with it, so the links have to be cleared
    // after it and not before. Otherwise the new face would stay tied to the points of the source
    // face.
    this->Copy(src);
    this->ClearPnt();

    Vec2<int> const cnt(src.DistinctCountU(), src.DistinctCountV());
    // Moving one control point also shifts the surface at neighbouring iso points, so one sweep is
    // not enough and the sweeps repeat, each starting from the positions the last one left.
    // ReposCP returns the distance before its move, so the loop ends after a sweep in which no
    // point was more than 1e-10 off when its turn came. The limit of 64 ends a sequence that does
    // not get there, and the last positions are kept. Without any targets worst stays 0 and one
    // sweep is made.
    for (int pass = 0; pass < 64; ++pass) {
        T worst = T(0);
        for (int a = 0; a < na; ++a)
            for (int b = 0; b < nb; ++b) {
                if (!hasTarget[a][b]) continue;
                T const d = ReposCP(target[a][b], iu[a], iv[b], cnt);
                if (d > worst) worst = d;
            }
        if (worst <= T(1e-10)) break;
    }

    for (int e = 0; e < 4; ++e) {
        // The source's cached edge segment, or one made from its grid when it has none. An
        // outer edge qualifies when that segment has not collapsed: IsEdgOuterNotSing reads
        // the cached segment only, so a source without cached edge segments (one built in
        // memory rather than read) would otherwise never get its end tangents fixed.
        if (!src.IsEdgOuter(e)) continue;
        // se only points at the segment to read: either the one cached in the source, which stays
        // the source's, or the one owned by made, which lives until this turn of the loop ends.
        BaseSegment<T> const* se = nullptr;
        std::unique_ptr<BaseSegment<T>> made;
        if (src.m_edge_segs.Length() == 4 && src.m_edge_segs[e] != nullptr) {
            if (!src.IsEdgOuterNotSing(e)) continue;
            se = src.m_edge_segs[e];
        } else {
            made.reset(src.CalcGridEdg(static_cast<e_AcwEdg4>(e)));
            se = made.get();
            if (se != nullptr && se->IsSingularPnt()) continue;
        }
        // With two control points the end points alone fix both end directions, so there is
        // nothing to adjust.
        if (se == nullptr || se->Count() <= 2) continue;
        std::unique_ptr<BaseSegment<T>> seg(this->CalcGridEdg(static_cast<e_AcwEdg4>(e)));
        if (seg == nullptr) continue;
        // A closed edge has no ends, so its tangents are left alone.
        if (!seg->m_closed) {
            BRay<T> srcStart;
            BRay<T> srcEnd;
            BRay<T> newStart;
            BRay<T> newEnd;
            se->CalcTan(srcStart, e_TanStart);
            se->CalcTan(srcEnd, e_TanEnd);
            seg->CalcTan(newStart, e_TanStart);
            seg->CalcTan(newEnd, e_TanEnd);
            // Each ray joins the new face's end point with the source's end direction, so the edge
            // stays where the sweeps put it while its ends run parallel to the source edge.
            seg->FixEndNormals(BRay<T>(newStart.origin, srcStart.direction),
                               BRay<T>(newEnd.origin, srcEnd.direction));
        }
        // seg is a separate object made from the grid, so the corrected control points reach the
        // surface only through this merge.
        MergeEdg(e, *seg);
    }
}

template <class T>
void NurbsSurface<T>::AddInterp(Points<T>& store, DynamicGrid<int> const& ids) {
    // All checks and the whole solve work on local data, and the surface first changes when the
    // grid is assigned. Any return before that point leaves the old shape intact.
    int const rows = ids.m_count_u;
    int const cols = ids.m_count_v;
    // Fewer than two rows or columns cannot be interpolated (a count of 1 would ask for
    // degree 3); such grids, and grids naming points outside the store, build nothing.
    if (rows < 2 || cols < 2) return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (ids.m_rows[r][c] < 0 || ids.m_rows[r][c] >= store.Length()) return;
    // A direction counts as closed when its first and last lines name the same stored points;
    // equal positions under different indices do not count. The rows {1, 2}, {3, 4}, {5, 6}, {1,
    // 2} are closed along U. A grid closed both ways builds nothing.
    bool closedU = true;
    for (int c = 0; c < cols && closedU; ++c) closedU = ids.m_rows[0][c] == ids.m_rows[rows - 1][c];
    bool closedV = true;
    for (int r = 0; r < rows && closedV; ++r) closedV = ids.m_rows[r][0] == ids.m_rows[r][cols - 1];
    if (closedU && closedV) return;
    // The degree is one less than the number of lines, up to 3: 2 lines give 1, 3 give 2, and 4 or
    // more give 3. The count includes the repeated line of a closed direction, so a closed ring of
    // 3 distinct rows, given as 4, gets degree 3.
    auto degree = [](int n) { return n == 2 ? 1 : (n == 3 ? 2 : 3); };
    int const dU = degree(rows);
    int const dV = degree(cols);

    // The repeated closing line is left out of the data, and the closed flag passed to SurfInterp
    // stands for it instead.
    int const qU = closedU ? rows - 1 : rows;
    int const qV = closedV ? cols - 1 : cols;
    DynamicGrid<Vec3<T>> Q;
    AllocGridFnc(Q.m_rows, Q.m_count_u, Q.m_count_v, Q.m_capacity_u, Q.m_capacity_v, qU, qV);
    for (int r = 0; r < qU; ++r)
        for (int c = 0; c < qV; ++c) Q[r][c] = store.m_pnts[ids.m_rows[r][c]].m_pos;

    BKnot<T> KU;
    BKnot<T> KV;
    PwGrid<T> grid;
    // A singular system leaves the surface as it was rather than filling it with what the
    // failed solve left.
    if (!SurfInterp(Q, dU, dV, closedU, closedV, KU, KV, grid)) return;
    if (!IsFinitePw(grid)) return;
    m_cp_grid = grid;
    this->m_knot_u = KU;
    this->m_knot_v = KV;
    // The closed flags are derived from the knot vectors, so this has to follow their assignment.
    this->RefreshClosed();

    this->ClearPnt();
    if (!closedU && !closedV && CountU() > 0 && CountV() > 0) {
        int const lu = CountU() - 1;
        int const lv = CountV() - 1;
        // Each entry holds a control point's u and v position followed by the row and column of
        // its id. An open surface passes through its corner control points, so these four coincide
        // with stored points and can be linked to them. Other control points generally lie off the
        // interpolated points and stay unlinked, and a closed direction has no corners at all.
        int const corner[4][4] = {
            {0, 0, 0, 0}, {lu, 0, rows - 1, 0}, {lu, lv, rows - 1, cols - 1}, {0, lv, 0, cols - 1}};
        for (auto const& k : corner) {
            PntPw<T>& cp = m_cp_grid[k[0]][k[1]];
            cp.m_pnt = ids.m_rows[k[2]][k[3]];
            cp.m_refresh = -1;
            cp.m_uv = Interval{-1, 0};
        }
    }
    RefreshNoPnt(store);

    BBox<T> box;
    box.SetEmpty();
    for (int i = 0; i < CountU(); ++i)
        for (int j = 0; j < CountV(); ++j) {
            int const idx = m_cp_grid[i][j].m_pnt;
            // A linked control point contributes its stored position, and an unlinked one the
            // position worked out from its own weighted coordinates.
            box.AddPnt(idx >= 0 && idx < store.Length() ? store.m_pnts[idx].m_pos
                                                        : m_cp_grid[i][j].CalcCp());
        }
    this->m_box = box;
}

template <class T>
bool NurbsSurface<T>::AllocLoftSegU(Container<BaseSegment<T>> const& segs, bool closed,
                                    VectorArray<Vec3<T>, T> const* startTan,
                                    VectorArray<Vec3<T>, T> const* endTan) {
    if (!LoftSegU(m_cp_grid, this->m_knot_u, this->m_knot_v, segs, closed, startTan, endTan))
        return false;
    this->RefreshClosed();
    BBox<T> box;
    box.SetEmpty();
    for (int k = 0; k < segs.Length(); ++k) {
        BaseSegment<T> const& s = *segs[k];
        // A curve whose box has not been worked out adds its control points instead, so it still
        // counts towards the surface's box.
        if (s.m_box.valid) {
            box.AddBox(s.m_box);
        } else {
            for (int i = 0; i < s.Count(); ++i) box.AddPnt(s.PC(i).CalcCp());
        }
    }
    this->m_box = box;
    this->m_box.valid = true;
    return true;
}

template <class T>
bool NurbsSurface<T>::PatchLegacy(NurbsSegment<T> const& a, NurbsSegment<T> const& b,
                                  NurbsSegment<T> const& c, NurbsSegment<T> const& d) {
    if (a.Count() < 1 || b.Count() < 1) return false;
    // The patch builder gets clones, so the four boundary curves stay as the caller passed them. A
    // clone that comes back null ends the build before the surface is touched.
    Container<BaseSegment<T>> segU;
    Container<BaseSegment<T>> segV;
    segU.ReAllocNull(2);
    segV.ReAllocNull(2);
    segU[0] = a.Clone();
    segU[1] = b.Clone();
    segV[0] = c.Clone();
    segV[1] = d.Clone();
    for (int k = 0; k < 2; ++k)
        if (segU[k] == nullptr || segV[k] == nullptr) return false;
    DynamicGrid<Vec3<T>> corners;
    AllocGridFnc(corners.m_rows, corners.m_count_u, corners.m_count_v, corners.m_capacity_u,
                 corners.m_capacity_v, 2, 2);
    // The corners are indexed [u][v]: a supplies both ends of v row 0 and b both ends of v row 1.
    // They are taken from a and b alone, so c must join the two starts and d the two ends, as seen
    // in the directions of a and b.
    corners[0][0] = a.PC(0).CalcCp();
    corners[1][0] = a.PC(a.Count() - 1).CalcCp();
    corners[0][1] = b.PC(0).CalcCp();
    corners[1][1] = b.PC(b.Count() - 1).CalcCp();
    return this->AllocPatchRefine(segU, segV, corners, T(1e-10), true);
}

// ---- Representation changes -----------------------------------------------------------------

template <class T>
bool NurbsSurface<T>::DegreeElevateU(int degree) {
    int const p = this->DegU();
    // The curve elevation underneath raises to degree 3 at most, and keeps the shape only on
    // a clamped vector: a closed direction is refused rather than deformed.
    if (p < 0 || degree <= p || degree > 3 || IsUnclamped(this->m_knot_u) || CountU() < p + 1 ||
        CountV() < 1 || this->m_knot_u.Length() != CountU() + p + 1)
        return false;
    // The raised grid and vector are made in temporaries while the members serve as input, and
    // take their place only after the count, degree and finiteness tests. On a false return the
    // surface is unchanged.
    PwGrid<T> g;
    BKnot<T> k;
    DegreeElevateSurfaceU<T, Vec4<T>, PntPw<T>>(g, k, m_cp_grid, this->m_knot_u, degree);
    if (g.CountU() < 1 || k.Degree() != degree || !IsFinitePw(g)) return false;
    m_cp_grid = g;
    this->m_knot_u = k;
    this->RefreshClosed();
    return true;
}

template <class T>
bool NurbsSurface<T>::DegreeElevateV(int degree) {
    // The same limits as for U hold along V: a clamped vector, a rise in degree to 3 at most, and
    // a knot count that fits the columns. Raising both directions takes two calls, and if the
    // second one fails the first stays in effect.
    int const q = this->DegV();
    if (q < 0 || degree <= q || degree > 3 || IsUnclamped(this->m_knot_v) || CountV() < q + 1 ||
        CountU() < 1 || this->m_knot_v.Length() != CountV() + q + 1)
        return false;
    PwGrid<T> g;
    BKnot<T> k;
    DegreeElevateSurfaceV<T, Vec4<T>, PntPw<T>>(g, k, m_cp_grid, this->m_knot_v, degree);
    if (g.CountV() < 1 || k.Degree() != degree || !IsFinitePw(g)) return false;
    m_cp_grid = g;
    this->m_knot_v = k;
    this->RefreshClosed();
    return true;
}

template <class T>
bool NurbsSurface<T>::InsertKnotU(ObjectGrid<PntPw<T>>& grid, BKnot<T>& knot,
                                  KnotInsert<T> const& knots) const {
    // The surface itself is not changed. The caller receives the refined grid and vector, cropped
    // when the flags of knots ask for it, and should use them only after a true return.
    return InsertKnotDir<T, GP>(grid, knot, m_cp_grid, this->m_knot_u, knots);
}

template <class T>
bool NurbsSurface<T>::InsertKnotV(ObjectGrid<PntPw<T>>& grid, BKnot<T>& knot,
                                  KnotInsert<T> const& knots) const {
    return InsertKnotDir<T, GPR>(grid, knot, m_cp_grid, this->m_knot_v, knots);
}

template <class T>
bool NurbsSurface<T>::InsertKnotU(KnotInsert<T> const& knots) {
    // The temporaries keep the input apart from the output during refinement, and mean that a
    // refused insertion, such as an empty knot list, leaves the surface as it was.
    PwGrid<T> g;
    BKnot<T> k;
    if (!InsertKnotU(g, k, knots)) return false;
    m_cp_grid = g;
    this->m_knot_u = k;
    this->RefreshClosed();
    return true;
}

template <class T>
bool NurbsSurface<T>::InsertKnotV(KnotInsert<T> const& knots) {
    // Works as along U, committing the grid and the vector together so that the column count and
    // the V knots never disagree.
    PwGrid<T> g;
    BKnot<T> k;
    if (!InsertKnotV(g, k, knots)) return false;
    m_cp_grid = g;
    this->m_knot_v = k;
    this->RefreshClosed();
    return true;
}

template <class T>
void NurbsSurface<T>::FlipNormal() {
    // The point that was at (u, v) is afterwards found at (v, u). Su and Sv trade places, so the
    // product Sv x Su changes sign while the shape stays the same. A 4 x 3 grid becomes 3 x 4, and
    // its entry [3][1] moves to [1][3].
    int const nU = CountU();
    int const nV = CountV();
    if (nU <= 0 || nV <= 0) return;
    PwGrid<T> g;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nV, nU);
    for (int i = 0; i < nU; ++i)
        for (int j = 0; j < nV; ++j) g[j][i] = m_cp_grid[i][j];
    m_cp_grid = g;
    // The U vector is saved first because the next line overwrites it.
    BKnot<T> const k = this->m_knot_u;
    this->m_knot_u = this->m_knot_v;
    this->m_knot_v = k;
    this->RefreshClosed();
    // The cached segments are stored by edge number, and the numbers change meaning here: the
    // control points of edge 0 now lie along edge 3, in the opposite direction. The old segments
    // are therefore dropped.
    this->m_edge_segs.Reset();
}

template <class T>
void NurbsSurface<T>::FlipNormal(ObjectGrid<SObject<NurbsSurface<T>>>& surfs) {
    // Empty cells are skipped. A surface held by two cells would be turned twice and end up as it
    // began, so each one should appear in the grid once.
    for (int i = 0; i < surfs.CountU(); ++i)
        for (int j = 0; j < surfs.CountV(); ++j)
            if (surfs[i][j].m_obj != nullptr) surfs[i][j].m_obj->FlipNormal();
}

// ---- Point links ----------------------------------------------------------------------------

template <class T>
void NurbsSurface<T>::ConnectSurfToSurfLegacy(Points<T>& store, NurbsSurface<T>& A, e_AcwEdg4 ea,
                                              NurbsSurface<T>& B, e_AcwEdg4 eb, bool reversed) {
    // An edge number outside 0 to 3 gives a count of 0 and stops here, as do edges with different
    // numbers of control points.
    int const n = EdgCount(B.m_cp_grid, eb);
    if (n <= 0 || n != EdgCount(A.m_cp_grid, ea)) return;
    // The knot vector of A's edge alone decides whether the pair is treated as closed, and with
    // what degree, so B's edge is expected to be of the same kind.
    BKnot<T> const& ka = (ea % 2 == 0) ? A.m_knot_u : A.m_knot_v;
    int const p = ka.Degree();
    bool const clamped = !IsUnclamped(ka);
    // First the points the rules can settle, then the overlap points of a closed edge, which
    // repeat points the first pass linked.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            // On a closed edge the last p positions repeat the first p. With n = 7 and p = 3,
            // positions 4, 5 and 6 wait for the second pass, and 0 to 3 are settled in the first.
            bool const overlap = !clamped && i >= n - p;
            if ((pass == 1) != overlap) continue;
            PntPw<T>& b = EdgCp(B.m_cp_grid, eb, i);
            PntPw<T>& a = EdgCp(A.m_cp_grid, ea, reversed ? n - 1 - i : i);
            // B's link wins when both sides have one, so A takes over B's entry whole. B copies A
            // when only A is linked.
            if (b.m_pnt >= 0) {
                a.Copy(b);
            } else if (a.m_pnt >= 0 || b.m_pnt != -1) {
                b.Copy(a);
            } else if (!overlap) {
                // When neither side is linked, both move to a new stored point halfway between
                // them and share the weight of B's entry. With a at (0, 0, 0), b at (2, 0, 0) and
                // weight 0.5, the point is (1, 0, 0) and both entries hold (0.5, 0, 0, 0.5), since
                // the coordinates are kept multiplied by the weight.
                T const w = b.Weight();
                Vec3<T> const mid = (a.CalcCp() + b.CalcCp()) * T(0.5);
                int const idx = store.AddPoint(mid, n);
                for (PntPw<T>* c : {&a, &b}) {
                    c->m_pnt = idx;
                    c->m_refresh = -1;
                    c->m_uv = Interval{-1, 0};
                    c->m_pw = Vec4<T>(mid.x * w, mid.y * w, mid.z * w, w);
                }
            } else {
                // The index wraps round to the distinct position that this one repeats: with n = 7
                // and p = 3, position 5 gives (5 + 3) % 7 = 1. Both sides copy it, so the overlap
                // shares its stored point instead of creating a second one at the same place.
                PntPw<T> const src = EdgCp(B.m_cp_grid, eb, (i + p) % n);
                a.Copy(src);
                b.Copy(src);
            }
        }
}

template <class T>
void NurbsSurface<T>::ConnectSegToSurfLegacy(Points<T>& store, e_AcwEdg4 e, BaseSegment<T>& seg,
                                             bool reversed) {
    int const n = EdgCount(m_cp_grid, e);
    // The segment must match the edge point for point.
    if (n <= 0 || seg.Count() != n) return;
    for (int i = 0; i < n; ++i) {
        PRef<T>& s = seg.PM(i);
        PntPw<T>& c = EdgCp(m_cp_grid, e, reversed ? n - 1 - i : i);
        // The segment's link wins. An unlinked segment point takes the edge's index, and when
        // neither has one, a new stored point is made at the segment point's position and shared
        // by both.
        if (s.m_pnt < 0) {
            if (c.m_pnt < 0) c.m_pnt = store.AddPoint(s.CalcCp(), n);
            s.m_pnt = c.m_pnt;
        } else {
            // Only the index changes here, not the weighted position cached in the entry; RefreshP
            // brings that into line with the stored point.
            c.m_pnt = s.m_pnt;
        }
    }
}

template <class T>
void NurbsSurface<T>::MergeEdg(int e, BaseSegment<T> const& seg) {
    // An edge number outside 0 to 3 changes nothing. Position k of the segment goes to position k
    // along the edge's direction of travel, so the segment must run the same way as the edge.
    switch (e) {
    case 0:
        MergeEdg0(seg);
        break;
    case 1:
        MergeEdg1(seg);
        break;
    case 2:
        MergeEdg2(seg);
        break;
    case 3:
        MergeEdg3(seg);
        break;
    default:
        break;
    }
}

// The edge's control points take over the segment's, as many as both have.
#define VEMRO_MERGE_EDG(E, CLOSED)                                                                 \
    template <class T>                                                                             \
    void NurbsSurface<T>::MergeEdg##E(BaseSegment<T> const& seg) {                                 \
        if (this->CLOSED || CountU() <= 0 || CountV() <= 0) return;                                \
        int const n = EdgCount(m_cp_grid, E);                                                      \
        int const c = seg.Count() < n ? seg.Count() : n;                                           \
        for (int k = 0; k < c; ++k) EdgCp(m_cp_grid, E, k).ChangeP(seg.PC(k));                     \
    }
// The flag names the direction across the edge: edges 0 and 2 are the two ends of V, so they are
// no border when V is closed, and likewise edges 1 and 3 for U. The merge then does nothing. A
// segment longer or shorter than the edge is merged over the shared length only, counted from the
// start.
VEMRO_MERGE_EDG(0, m_closed_v)
VEMRO_MERGE_EDG(1, m_closed_u)
VEMRO_MERGE_EDG(2, m_closed_v)
VEMRO_MERGE_EDG(3, m_closed_u)
#undef VEMRO_MERGE_EDG

template <class T>
void NurbsSurface<T>::RefreshP() {
    // Cp reads a linked point from the store, but evaluation works on the weighted positions
    // cached in the grid. After stored points have moved, this has to run before the surface is
    // evaluated, or the two disagree. Entries without a valid link keep their own position.
    Points<T> const& store = *this->m_points;
    for (int i = 0; i < CountU(); ++i)
        for (int j = 0; j < CountV(); ++j) {
            PntPw<T>& cp = m_cp_grid[i][j];
            if (cp.m_pnt >= 0 && cp.m_pnt < store.Length())
                cp.ChangeCp(store.m_pnts[cp.m_pnt].m_pos);
        }
}

template <class T>
void NurbsSurface<T>::ExportCP(VectorArray<Vec3<T>, T>& out) const {
    int const step = CountU() * CountV();
    for (int i = 0; i < CountU(); ++i)
        for (int j = 0; j < CountV(); ++j) {
            Vec3<T> p;
            // Going through Cp gives the current stored position even where the cached one is out
            // of date. The overlap lines of a closed direction are exported too, so out grows by
            // CountU() * CountV() points.
            Cp(p, GP{i, j});
            out.Add(p, step);
        }
}

// The bodies above are visible in this source file only, so other source files link against the
// instances listed here. A new member defined in this file needs its own line in the list, or its
// callers fail to link.
#define VEMRO_NURBS_SURFACE_BUILD(T)                                                               \
    template void NurbsSurface<T>::AddExtruded(DynamicArray<BRay<T>> const&,                       \
                                               NurbsSurface<T> const&, T);                         \
    template void NurbsSurface<T>::AddInterp(Points<T>&, DynamicGrid<int> const&);                 \
    template bool NurbsSurface<T>::AllocLoftSegU(Container<BaseSegment<T>> const&, bool,           \
                                                 VectorArray<Vec3<T>, T> const*,                   \
                                                 VectorArray<Vec3<T>, T> const*);                  \
    template bool NurbsSurface<T>::PatchLegacy(NurbsSegment<T> const&, NurbsSegment<T> const&,     \
                                               NurbsSegment<T> const&, NurbsSegment<T> const&);    \
    template bool NurbsSurface<T>::DegreeElevateU(int);                                            \
    template bool NurbsSurface<T>::DegreeElevateV(int);                                            \
    template bool NurbsSurface<T>::InsertKnotU(KnotInsert<T> const&);                              \
    template bool NurbsSurface<T>::InsertKnotV(KnotInsert<T> const&);                              \
    template bool NurbsSurface<T>::InsertKnotU(ObjectGrid<PntPw<T>>&, BKnot<T>&,                   \
                                               KnotInsert<T> const&) const;                        \
    template bool NurbsSurface<T>::InsertKnotV(ObjectGrid<PntPw<T>>&, BKnot<T>&,                   \
                                               KnotInsert<T> const&) const;                        \
    template void NurbsSurface<T>::FlipNormal();                                                   \
    template void NurbsSurface<T>::FlipNormal(ObjectGrid<SObject<NurbsSurface<T>>>&);              \
    template void NurbsSurface<T>::ConnectSurfToSurfLegacy(                                        \
        Points<T>&, NurbsSurface<T>&, e_AcwEdg4, NurbsSurface<T>&, e_AcwEdg4, bool);               \
    template void NurbsSurface<T>::ConnectSegToSurfLegacy(Points<T>&, e_AcwEdg4, BaseSegment<T>&,  \
                                                          bool);                                   \
    template void NurbsSurface<T>::MergeEdg(int, BaseSegment<T> const&);                           \
    template void NurbsSurface<T>::MergeEdg0(BaseSegment<T> const&);                               \
    template void NurbsSurface<T>::MergeEdg1(BaseSegment<T> const&);                               \
    template void NurbsSurface<T>::MergeEdg2(BaseSegment<T> const&);                               \
    template void NurbsSurface<T>::MergeEdg3(BaseSegment<T> const&);                               \
    template void NurbsSurface<T>::RefreshP();                                                     \
    template void NurbsSurface<T>::ExportCP(VectorArray<Vec3<T>, T>&) const;

VEMRO_NURBS_SURFACE_BUILD(double)
VEMRO_NURBS_SURFACE_BUILD(float)
#undef VEMRO_NURBS_SURFACE_BUILD
