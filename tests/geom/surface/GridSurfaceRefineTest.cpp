// The grid steps shared by the NURBS and the Bezier surface for refining, inserting and
// removing knots, raising the degree and rotating a closed direction: on weighted and on
// plain control grids, each change sampled against the surface before it.

#include "GridSurfaceIsoKit.h"
#include "geom/knot/KnotRemove.h"

#include <gtest/gtest.h>

using namespace sref;
using namespace isokit;

namespace {

template <class T>
class GridSurfaceRefineTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GridSurfaceRefineTyped, Reals);

template <class T>
using PwGrid = ObjectGrid<PntPw<T>>;
template <class T>
using GridSurfaceRefinePosGrid = ObjectGrid<PntPos<T>>;

// A surface state: grid and knots, evaluated through a test NURBS surface.
template <class T>
struct State {
    PwGrid<T> grid;
    BKnot<T> ku;
    BKnot<T> kv;
    bool cu = false;
    bool cv = false;
};

template <class T>
State<T> FromRef(Surf const& ref, bool cu, bool cv) {
    State<T> s;
    ToPwGrid(s.grid, ref.P);
    s.ku = ToKnot<T>(ref.U, ref.p);
    s.kv = ToKnot<T>(ref.V, ref.q);
    s.cu = cu;
    s.cv = cv;
    return s;
}

template <class T>
void Eval(Vec3<T>& out, State<T> const& st, T u, T v) {
    Points<T> store;
    IsoNurbs<T> s(store);
    s.m_cp_grid = st.grid;
    s.m_knot_u = st.ku;
    s.m_knot_v = st.kv;
    s.m_closed_u = st.cu;
    s.m_closed_v = st.cv;
    s.CalcPnt(out, u, v);
}

// The plain grid of a weighted one (weights dropped: positions only) and back.
template <class T>
GridSurfaceRefinePosGrid<T> ToPos(PwGrid<T> const& g) {
    GridSurfaceRefinePosGrid<T> out;
    AllocObjGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v,
                    g.m_count_u, g.m_count_v);
    for (int i = 0; i < g.m_count_u; ++i)
        for (int j = 0; j < g.m_count_v; ++j) out[i][j].m_cp = g[i][j].CalcCp();
    return out;
}

template <class T>
PwGrid<T> ToPw(GridSurfaceRefinePosGrid<T> const& g) {
    PwGrid<T> out;
    AllocObjGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v,
                    g.m_count_u, g.m_count_v);
    for (int i = 0; i < g.m_count_u; ++i)
        for (int j = 0; j < g.m_count_v; ++j) {
            Vec3<T> const p = g[i][j].m_cp;
            out[i][j].m_pw = Vec4<T>(p.x, p.y, p.z, T(1));
        }
    return out;
}

// Samples both states over b's valid ranges (parameters of a closed direction wrapped into
// a's range) and expects the same surface.
template <class T>
void ExpectSameSurface(State<T> const& a, State<T> const& b) {
    for (int i = 0; i <= 9; ++i)
        for (int j = 0; j <= 9; ++j) {
            T const u = b.ku.StartT() + (b.ku.EndT() - b.ku.StartT()) * T(i) / T(9);
            T const v = b.kv.StartT() + (b.kv.EndT() - b.kv.StartT()) * T(j) / T(9);
            Vec3<T> pa;
            Vec3<T> pb;
            Eval(pa, a, a.ku.CalcValidT(u, a.cu), a.kv.CalcValidT(v, a.cv));
            Eval(pb, b, u, v);
            EXPECT_LT(RelDist(pb, pa), EvalTol<T>() * 10) << u << " " << v;
        }
}

template <class T>
bool SameKnots(BKnot<T> const& k, std::vector<LD> const& want) {
    if (k.Count() != static_cast<int>(want.size())) return false;
    for (int i = 0; i < k.Count(); ++i)
        if (k[i] != static_cast<T>(want[i])) return false;
    return true;
}

// Whether a reference is detached: no stored point, default refresh state and UV range.
template <class T>
bool IsDetached(PRef<T> const& r) {
    return r.m_pnt == -1 && r.m_refresh == -1 && r.m_uv.start == -1 && r.m_uv.count == 0;
}

// A clamped bicubic surface over [0, 1] x [0, 1] with 4 x 5 control points whose entries carry
// stored point indices (so that new entries can be told apart).
template <class T>
State<T> Bezierish() {
    Surf ref;
    ref.p = 3;
    ref.q = 3;
    ref.U = {0, 0, 0, 0, 1, 1, 1, 1};
    ref.V = Clamped(5, 3);
    ref.P = Grid(4, 5, false, 3, false, 3, true);
    State<T> s = FromRef<T>(ref, false, false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
            s.grid[i][j].m_pnt = 10 * i + j;
            s.grid[i][j].m_refresh = 0;
        }
    return s;
}

TYPED_TEST(GridSurfaceRefineTyped, TargetEqualUpToRoundingOnlySnaps) {
    using T = TypeParam;
    using G = GridSurface<T>;
    State<T> const before = Bezierish<T>();
    State<T> s = before;
    BKnot<T> target = s.ku;
    T const tiny = sizeof(T) == 8 ? T(1e-11) : T(1e-6);
    // The source's knots sit a little off the target's.
    for (int i = 0; i < s.ku.Count(); ++i) s.ku[i] += tiny;
    G::RefineGridU(s.grid, s.ku, target);
    EXPECT_TRUE(s.ku.IsEqualKnot(target));
    ASSERT_EQ(s.grid.m_count_u, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
            EXPECT_TRUE(s.grid[i][j].m_pw == before.grid[i][j].m_pw);
            EXPECT_EQ(s.grid[i][j].m_pnt, before.grid[i][j].m_pnt);
        }
    // Along V the same with an interior knot a little off.
    State<T> t = before;
    BKnot<T> tv = t.kv;
    t.kv[4] += tiny;
    G::RefineGridV(t.grid, t.kv, tv);
    EXPECT_TRUE(t.kv.IsEqualKnot(tv));
    EXPECT_EQ(t.grid.m_count_v, 5);
}

TYPED_TEST(GridSurfaceRefineTyped, FloatSnapsWithinItsOwnTolerance) {
    using T = TypeParam;
    if constexpr (sizeof(T) == 4) {
        using G = GridSurface<T>;
        State<T> const before = Bezierish<T>();
        // Interior knot of V moved by 1e-4: not snapped, the target's knot is inserted.
        State<T> s = before;
        BKnot<T> target = s.kv;
        s.kv[4] += T(1e-4);
        State<T> moved = s;
        G::RefineGridV(s.grid, s.kv, target);
        EXPECT_EQ(s.kv.Count(), before.kv.Count() + 1);
        EXPECT_EQ(s.grid.m_count_v, 6);
        ExpectSameSurface(moved, s);
    }
}

TYPED_TEST(GridSurfaceRefineTyped, RefineInsertsTheMissingKnots) {
    using T = TypeParam;
    using G = GridSurface<T>;
    State<T> const before = Bezierish<T>();
    State<T> s = before;
    BKnot<T> const target = ToKnot<T>({0, 0, 0, 0, 0.25L, 0.5L, 1, 1, 1, 1}, 3);
    G::RefineGridU(s.grid, s.ku, target);
    EXPECT_TRUE(s.ku.IsEqualKnot(target));
    ASSERT_EQ(s.grid.m_count_u, 6);
    ExpectSameSurface(before, s);
    // The first and last rows keep their references; the new ones are detached.
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(s.grid[0][j].m_pnt, before.grid[0][j].m_pnt);
        EXPECT_EQ(s.grid[5][j].m_pnt, before.grid[3][j].m_pnt);
        int detached = 0;
        for (int i = 1; i < 5; ++i) detached += IsDetached(s.grid[i][j]) ? 1 : 0;
        EXPECT_GE(detached, 2);
    }
    // The same along V on the plain grid.
    GridSurfaceRefinePosGrid<T> pos = ToPos(before.grid);
    BKnot<T> kv = before.kv;
    std::vector<LD> want;
    for (int i = 0; i < kv.Count(); ++i) {
        want.push_back(kv[i]);
        if (i == 4) want.push_back((kv[4] + kv[5]) / 2);
    }
    BKnot<T> const targetV = ToKnot<T>(want, 3);
    G::RefineGridV(pos, kv, targetV);
    EXPECT_TRUE(kv.IsEqualKnot(targetV));
    State<T> plainBefore = before;
    plainBefore.grid = ToPw(ToPos(before.grid));
    State<T> plainAfter = plainBefore;
    plainAfter.grid = ToPw(pos);
    plainAfter.kv = kv;
    ExpectSameSurface(plainBefore, plainAfter);
}

TYPED_TEST(GridSurfaceRefineTyped, LowerDegreeIsRaisedFirst) {
    using T = TypeParam;
    using G = GridSurface<T>;
    struct Row {
        std::vector<LD> from;
        int pFrom;
        std::vector<LD> to;
        int pTo;
    };
    // The second: the target's 0.5 twice is reached by the elevation alone; the vector ends
    // with the target's knots, not with one more 0.5.
    Row const rows[] = {
        {{0, 0, 1, 1}, 1, {0, 0, 0, 0, 0.5L, 1, 1, 1, 1}, 3},
        {{0, 0, 0.5L, 1, 1}, 1, {0, 0, 0, 0.5L, 0.5L, 1, 1, 1}, 2},
        {{0, 0, 0, 1, 1, 1}, 2, {0, 0, 0, 0, 0.3L, 0.3L, 0.7L, 1, 1, 1, 1}, 3},
    };
    for (Row const& r : rows) {
        Surf ref;
        ref.p = r.pFrom;
        ref.q = 2;
        ref.U = r.from;
        ref.V = Clamped(4, 2);
        int const nu = static_cast<int>(r.from.size()) - r.pFrom - 1;
        ref.P = Grid(nu, 4, false, r.pFrom, false, 2, true);
        State<T> const before = FromRef<T>(ref, false, false);
        State<T> s = before;
        BKnot<T> const target = ToKnot<T>(r.to, r.pTo);
        G::RefineGridU(s.grid, s.ku, target);
        EXPECT_TRUE(SameKnots(s.ku, r.to));
        EXPECT_EQ(s.ku.Degree(), r.pTo);
        EXPECT_EQ(s.grid.m_count_u, s.ku.CpCount());
        ExpectSameSurface(before, s);
        // Transposed: the V form on the plain grid.
        Surf tr;
        tr.p = 2;
        tr.q = r.pFrom;
        tr.U = ref.V;
        tr.V = ref.U;
        tr.P.assign(4, std::vector<H>(nu));
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < 4; ++j) tr.P[j][i] = Unweighted(ref.P)[i][j];
        State<T> const tb = FromRef<T>(tr, false, false);
        GridSurfaceRefinePosGrid<T> pos = ToPos(tb.grid);
        BKnot<T> kv = tb.kv;
        G::RefineGridV(pos, kv, target);
        EXPECT_TRUE(SameKnots(kv, r.to));
        State<T> ta = tb;
        ta.grid = ToPw(pos);
        ta.kv = kv;
        ExpectSameSurface(tb, ta);
    }
}

TYPED_TEST(GridSurfaceRefineTyped, RefineLeavesBadInputAlone) {
    using T = TypeParam;
    using G = GridSurface<T>;
    State<T> s = Bezierish<T>();
    BKnot<T> none; // no degree
    BKnot<T> const ku = s.ku;
    G::RefineGridU(s.grid, s.ku, none);
    EXPECT_TRUE(s.ku.IsEqualKnot(ku));
    // A knot vector that does not fit the grid.
    BKnot<T> wrong = ToKnot<T>({0, 0, 1, 1}, 1);
    BKnot<T> const target = ToKnot<T>({0, 0, 0.5L, 1, 1}, 1);
    G::RefineGridU(s.grid, wrong, target);
    EXPECT_EQ(wrong.Count(), 4);
    EXPECT_EQ(s.grid.m_count_u, 4);
}

TYPED_TEST(GridSurfaceRefineTyped, InsertKnotsOpenAndClosed) {
    using T = TypeParam;
    using G = GridSurface<T>;
    State<T> const before = Bezierish<T>();
    State<T> s = before;
    DynamicArray<T> list;
    list.Add(T(0.4), 4);
    list.Add(T(0.4), 4);
    list.Add(T(1.5), 4); // beyond the range: skipped
    list.Add(T(-0.1), 4);
    G::InsertKnotGridU(s.grid, s.ku, false, list);
    EXPECT_TRUE(SameKnots(s.ku, {0, 0, 0, 0, 0.4L, 0.4L, 1, 1, 1, 1}));
    EXPECT_EQ(s.grid.m_count_u, 6);
    ExpectSameSurface(before, s);

    // A closed direction: overlap rows and periodic knots stay consistent.
    for (Case const& c : c_cases) {
        if (!c.closedU && !c.closedV) continue;
        SCOPED_TRACE(c.name);
        Surf const ref = MakeRef(c);
        State<T> const cb = FromRef<T>(ref, c.closedU, c.closedV);
        State<T> cs = cb;
        BKnot<T>& k = c.closedU ? cs.ku : cs.kv;
        DynamicArray<T> in;
        in.Add(k.StartT() + (k.EndT() - k.StartT()) * T(0.37), 2);
        in.Add(k.StartT() + (k.EndT() - k.StartT()) * T(0.81), 2);
        if (c.closedU)
            G::InsertKnotGridU(cs.grid, cs.ku, true, in);
        else
            G::InsertKnotGridV(cs.grid, cs.kv, true, in);
        int const p = k.Degree();
        int const count = c.closedU ? cs.grid.m_count_u : cs.grid.m_count_v;
        EXPECT_EQ(count, (c.closedU ? c.nu : c.nv) + 2);
        EXPECT_EQ(k.Count(), count + p + 1);
        int const n = count - p;
        for (int o = 0; o < p; ++o)
            for (int l = 0; l < (c.closedU ? cs.grid.m_count_v : cs.grid.m_count_u); ++l) {
                PntPw<T> const& a = c.closedU ? cs.grid[n + o][l] : cs.grid[l][n + o];
                PntPw<T> const& b = c.closedU ? cs.grid[o][l] : cs.grid[l][o];
                EXPECT_LT(RelDist(a.CalcCp(), b.CalcCp()), EvalTol<T>());
            }
        ExpectSameSurface(cb, cs);
    }
}

TYPED_TEST(GridSurfaceRefineTyped, RemoveKnotsFromTheLastListed) {
    using T = TypeParam;
    using G = GridSurface<T>;
    State<T> const before = Bezierish<T>();
    State<T> s = before;
    DynamicArray<T> list;
    list.Add(T(0.3), 2);
    list.Add(T(0.6), 2);
    G::InsertKnotGridU(s.grid, s.ku, false, list);
    ASSERT_EQ(s.grid.m_count_u, 6);
    State<T> const inserted = s;
    // Knots 4 (0.3) and 5 (0.6): 5 goes first, so index 4 still names 0.3.
    DynamicArray<int> idx;
    idx.Add(4, 2);
    idx.Add(5, 2);
    G::RemoveKnotsGrid(s.grid, s.ku, e_U, idx);
    EXPECT_TRUE(SameKnots(s.ku, {0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(s.grid.m_count_u, 4);
    ExpectSameSurface(before, s);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_LT(RelDist(s.grid[i][j].CalcCp(), before.grid[i][j].CalcCp()),
                      EvalTol<T>() * 10);
    // Only 5: 0.3 stays.
    State<T> one = inserted;
    DynamicArray<int> five;
    five.Add(5, 1);
    G::RemoveKnotsGrid(one.grid, one.ku, e_U, five);
    EXPECT_TRUE(SameKnots(one.ku, {0, 0, 0, 0, T(0.3), 1, 1, 1, 1}));
    ExpectSameSurface(before, one);
    // End knots and indices outside the vector are passed over.
    State<T> ends = inserted;
    DynamicArray<int> bad;
    bad.Add(0, 3);
    bad.Add(3, 3);
    bad.Add(99, 3);
    G::RemoveKnotsGrid(ends.grid, ends.ku, e_U, bad);
    EXPECT_EQ(ends.ku.Count(), inserted.ku.Count());
    EXPECT_EQ(ends.grid.m_count_u, 6);
    // Along V on the plain grid: insert and remove an interior knot.
    GridSurfaceRefinePosGrid<T> pos = ToPos(before.grid);
    BKnot<T> kv = before.kv;
    DynamicArray<T> vl;
    vl.Add(T(0.55), 1);
    G::InsertKnotGridV(pos, kv, false, vl);
    int at = -1;
    for (int i = 0; i < kv.Count(); ++i)
        if (kv[i] == T(0.55)) at = i;
    ASSERT_GE(at, 0);
    DynamicArray<int> vi;
    vi.Add(at, 1);
    G::RemoveKnotsGrid(pos, kv, e_V, vi);
    EXPECT_TRUE(kv.IsEqualKnot(before.kv));
    EXPECT_EQ(pos.m_count_v, 5);
}

// Knots inserted into a closed direction, near both ends of its seam and inside, come out
// again by the local removal exactly as by the removal that moves every line behind each knot.
TYPED_TEST(GridSurfaceRefineTyped, RemoveKnotsFromAClosedDirectionAsLineByLine) {
    using T = TypeParam;
    using G = GridSurface<T>;
    for (Case const& c : c_cases) {
        if (!c.closedU && !c.closedV) continue;
        SCOPED_TRACE(c.name);
        Surf const ref = MakeRef(c);
        State<T> const cb = FromRef<T>(ref, c.closedU, c.closedV);
        State<T> cs = cb;
        BKnot<T>& k = c.closedU ? cs.ku : cs.kv;
        DynamicArray<T> in;
        for (double f : {0.03, 0.37, 0.97}) in.Add(k.StartT() + (k.EndT() - k.StartT()) * T(f), 3);
        if (c.closedU)
            G::InsertKnotGridU(cs.grid, cs.ku, true, in);
        else
            G::InsertKnotGridV(cs.grid, cs.kv, true, in);
        DynamicArray<int> idx;
        for (int i = 0; i < k.Count(); ++i)
            for (int q = 0; q < in.Length(); ++q)
                if (k[i] == in[q] && i > k.Degree() && i < k.Count() - k.Degree() - 1)
                    idx.Add(i, 3);
        ASSERT_EQ(idx.Length(), 3);
        State<T> local = cs;
        G::RemoveKnotsGrid(local.grid, c.closedU ? local.ku : local.kv, c.closedU ? e_U : e_V, idx);
        State<T> lines = cs;
        for (int j = idx.Length() - 1; j >= 0; --j)
            RemoveSurKnotFnc<T, Vec4<T>, PntPw<T>>(lines.grid, c.closedU ? lines.ku : lines.kv,
                                                   c.closedU ? 0 : 1, idx[j]);
        ASSERT_TRUE(local.ku.IsEqualKnot(lines.ku));
        ASSERT_TRUE(local.kv.IsEqualKnot(lines.kv));
        BKnot<T> const& lk = c.closedU ? local.ku : local.kv;
        BKnot<T> const& rk = c.closedU ? lines.ku : lines.kv;
        ASSERT_EQ(lk.Count(), rk.Count());
        EXPECT_EQ(lk.Count(), k.Count() - 3);
        for (int i = 0; i < lk.Count(); ++i) EXPECT_EQ(lk[i], rk[i]) << i;
        ASSERT_EQ(local.grid.m_count_u, lines.grid.m_count_u);
        ASSERT_EQ(local.grid.m_count_v, lines.grid.m_count_v);
        for (int i = 0; i < local.grid.m_count_u; ++i)
            for (int j = 0; j < local.grid.m_count_v; ++j) {
                Vec4<T> const a = local.grid[i][j].m_pw;
                Vec4<T> const b = lines.grid[i][j].m_pw;
                EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << i << " " << j;
            }
        EXPECT_EQ(local.grid.m_count_u, cb.grid.m_count_u);
        EXPECT_EQ(local.grid.m_count_v, cb.grid.m_count_v);
        ExpectSameSurface(cb, local);
    }
}

TYPED_TEST(GridSurfaceRefineTyped, DegreeElevation) {
    using T = TypeParam;
    using G = GridSurface<T>;
    // A bilinear 2 x 2 patch raised to cubic in U.
    Surf ref;
    ref.p = 1;
    ref.q = 1;
    ref.U = {0, 0, 1, 1};
    ref.V = {0, 0, 1, 1};
    ref.P = Grid(2, 2, false, 1, false, 1, true);
    ref.P[1][1].z += 0.7L * ref.P[1][1].w;
    State<T> const before = FromRef<T>(ref, false, false);
    State<T> s = before;
    PwGrid<T> out;
    BKnot<T> k;
    ASSERT_TRUE(G::DegElevateGridU(out, k, before.grid, before.ku, 3));
    EXPECT_EQ(out.m_count_u, 4);
    EXPECT_EQ(out.m_count_v, 2);
    EXPECT_TRUE(SameKnots(k, {0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(k.Degree(), 3);
    s.grid = out;
    s.ku = k;
    ExpectSameSurface(before, s);
    // V on a plain grid with an interior knot: each distinct knot's multiplicity grows by one.
    State<T> const b2 = Bezierish<T>();
    GridSurfaceRefinePosGrid<T> pos = ToPos(b2.grid);
    GridSurfaceRefinePosGrid<T> pout;
    BKnot<T> kv;
    State<T> plain = b2;
    plain.grid = ToPw(pos);
    // Degree 3 cannot go higher.
    EXPECT_FALSE(G::DegElevateGridV(pout, kv, pos, b2.kv, 3));
    EXPECT_FALSE(G::DegElevateGridV(pout, kv, pos, b2.kv, 4));
    EXPECT_EQ(pout.m_count_u, 0);
    Surf q;
    q.p = 3;
    q.q = 2;
    q.U = {0, 0, 0, 0, 1, 1, 1, 1};
    q.V = {0, 0, 0, 0.4L, 1, 1, 1};
    q.P = Grid(4, 4, false, 3, false, 2, false);
    State<T> const qb = FromRef<T>(q, false, false);
    GridSurfaceRefinePosGrid<T> qpos = ToPos(qb.grid);
    ASSERT_TRUE(G::DegElevateGridV(pout, kv, qpos, qb.kv, 3));
    EXPECT_TRUE(SameKnots(kv, {0, 0, 0, 0, 0.4L, 0.4L, 1, 1, 1, 1}));
    EXPECT_EQ(pout.m_count_v, 6);
    State<T> qa = qb;
    qa.grid = ToPw(pout);
    qa.kv = kv;
    ExpectSameSurface(qb, qa);
    // A knot vector that does not fit the grid.
    EXPECT_FALSE(G::DegElevateGridU(out, k, before.grid, b2.ku, 3));
}

TYPED_TEST(GridSurfaceRefineTyped, ClosedShiftRotatesTheRows) {
    using T = TypeParam;
    using G = GridSurface<T>;
    // A closed cubic direction with 5 distinct rows r0 .. r4.
    Surf ref;
    ref.p = 3;
    ref.q = 2;
    ref.U = Periodic(5, 3);
    ref.V = Clamped(4, 2);
    ref.P = Grid(8, 4, true, 3, false, 2, true);
    State<T> const before = FromRef<T>(ref, true, false);
    for (int a : {0, -1}) {
        State<T> s = before;
        G::ShiftClosedGridU(s.grid, 3, a);
        s.ku.ShiftClosed(a);
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(s.grid[i][1].m_pw == before.grid[i][1].m_pw);
    }
    State<T> s = before;
    G::ShiftClosedGridU(s.grid, 3, 2);
    int const want[8] = {2, 3, 4, 0, 1, 2, 3, 4};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(s.grid[i][j].m_pw == before.grid[want[i]][j].m_pw);
    s.ku.ShiftClosed(2);
    ExpectSameSurface(before, s);
    // V: the transposed surface, plain grid.
    Surf tr;
    tr.p = 2;
    tr.q = 3;
    tr.U = ref.V;
    tr.V = ref.U;
    tr.P.assign(4, std::vector<H>(8));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) tr.P[j][i] = Unweighted(ref.P)[i][j];
    State<T> const tb = FromRef<T>(tr, false, true);
    GridSurfaceRefinePosGrid<T> pos = ToPos(tb.grid);
    G::ShiftClosedGridV(pos, 3, 4);
    State<T> ta = tb;
    ta.grid = ToPw(pos);
    ta.kv.ShiftClosed(4);
    EXPECT_TRUE(pos[1][0].m_cp == ToPos(tb.grid)[1][4].m_cp);
    EXPECT_TRUE(pos[1][1].m_cp == ToPos(tb.grid)[1][0].m_cp);
    EXPECT_TRUE(pos[1][5].m_cp == pos[1][0].m_cp);
    ExpectSameSurface(tb, ta);
}

} // namespace
