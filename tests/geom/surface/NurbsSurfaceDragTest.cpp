// Dragging a NURBS surface: a control point's stored point (view-plane constraint, the status
// that makes a shared point move once), the foot-point drag (the rows it chooses, the surface
// point landing on the target, the rest of the grid untouched) and the Greville repositioning
// (distance, overlap copies, convergence of repeated sweeps). Surface points are checked
// against the independent evaluation of SurfNRef.h.

#include "NurbsSurfaceKit.h"
#include "geom/elem/Points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sref;
using namespace kit;

namespace {

template <class T>
class NurbsSurfaceDragTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(NurbsSurfaceDragTyped, Reals);

template <class T>
T NurbsSurfaceDragTol() {
    return sizeof(T) == 8 ? T(1e-10) : T(2e-4);
}

template <class T>
T NurbsSurfaceDragDist(Vec3<T> const& a, Vec3<T> const& b) {
    Vec3<T> const d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The reference surface of the given shape (weights unit or not).
Surf MakeSurf(int nu, int p, bool closedU, int nv, int q, bool closedV, bool rational) {
    Surf s;
    s.p = p;
    s.q = q;
    s.U = closedU ? Periodic(nu - p, p) : Clamped(nu, p);
    s.V = closedV ? Periodic(nv - q, q) : Clamped(nv, q);
    s.P = Grid(nu, nv, closedU, p, closedV, q, rational);
    return s;
}

// The reference surface with the control points of s (as they are now).
template <class T>
Surf RefOf(NurbsSurface<T> const& s, Surf const& base) {
    Surf r = base;
    for (int i = 0; i < s.CountU(); ++i)
        for (int j = 0; j < s.CountV(); ++j) {
            Vec4<T> const& w = s.m_cp_grid[i][j].m_pw;
            r.P[i][j] = {w.x, w.y, w.z, w.w};
        }
    return r;
}

template <class T>
Vec3<T> ToV(P3 const& p) {
    return Vec3<T>(static_cast<T>(p.x), static_cast<T>(p.y), static_cast<T>(p.z));
}

// ---- DragCP ---------------------------------------------------------------------------------

TYPED_TEST(NurbsSurfaceDragTyped, DragControlPointMovesItsStoredPointOnce) {
    using T = TypeParam;
    Surf const ref = MakeSurf(4, 2, false, 3, 2, false, true);
    Net<T> net;
    MakeNet(net, ref.P, 4, 3, false, false);
    KitNurbs<T> s(net.store);
    s.AllocGrid(net.ids, &net.weights);
    ASSERT_EQ(s.CountU(), 4);
    ASSERT_EQ(s.CountV(), 3);
    Points<T>& store = net.store;
    for (int k = 0; k < store.m_pnts.Length(); ++k) store.m_pnts[k].m_status = 0;

    GP const gp{1, 2};
    int const idx = s.m_cp_grid[1][2].m_pnt;
    ASSERT_GE(idx, 0);
    T const w = s.m_cp_grid[1][2].Weight();
    Vec3<T> const before = store.m_pnts[idx].m_pos;
    Vec3<T> const target(T(10), T(20), T(30));

    // +Z view: only X and Y.
    EXPECT_TRUE(s.DragCP(store, gp, target, e_PAxisPosZ));
    EXPECT_EQ(store.m_pnts[idx].m_pos.x, T(10));
    EXPECT_EQ(store.m_pnts[idx].m_pos.y, T(20));
    EXPECT_EQ(store.m_pnts[idx].m_pos.z, before.z);
    EXPECT_EQ(store.m_pnts[idx].m_status, 1);
    EXPECT_EQ(s.m_cp_grid[1][2].Weight(), w);
    EXPECT_NEAR(s.m_cp_grid[1][2].m_pw.x, T(10) * w, NurbsSurfaceDragTol<T>() * 10);
    EXPECT_NEAR(s.m_cp_grid[1][2].m_pw.y, T(20) * w, NurbsSurfaceDragTol<T>() * 10);
    EXPECT_NEAR(s.m_cp_grid[1][2].m_pw.z, before.z * w, NurbsSurfaceDragTol<T>() * 10);

    // Modified already in this drag: nothing changes.
    Vec4<T> const pw = s.m_cp_grid[1][2].m_pw;
    EXPECT_FALSE(s.DragCP(store, gp, Vec3<T>(T(-1), T(-2), T(-3)), e_PAxisNone));
    EXPECT_EQ(store.m_pnts[idx].m_pos.x, T(10));
    EXPECT_EQ(store.m_pnts[idx].m_status, 1);
    EXPECT_EQ(s.m_cp_grid[1][2].m_pw.x, pw.x);
    EXPECT_EQ(s.m_cp_grid[1][2].m_pw.z, pw.z);

    // Another point, perspective: all three; +X view: Z and Y.
    int const idx2 = s.m_cp_grid[0][0].m_pnt;
    EXPECT_TRUE(s.DragCP(store, GP{0, 0}, target, e_PAxisNone));
    EXPECT_EQ(store.m_pnts[idx2].m_pos.x, T(10));
    EXPECT_EQ(store.m_pnts[idx2].m_pos.y, T(20));
    EXPECT_EQ(store.m_pnts[idx2].m_pos.z, T(30));
    int const idx3 = s.m_cp_grid[3][1].m_pnt;
    Vec3<T> const b3 = store.m_pnts[idx3].m_pos;
    EXPECT_TRUE(s.DragCP(store, GP{3, 1}, target, e_PAxisPosX));
    EXPECT_EQ(store.m_pnts[idx3].m_pos.x, b3.x);
    EXPECT_EQ(store.m_pnts[idx3].m_pos.y, T(20));
    EXPECT_EQ(store.m_pnts[idx3].m_pos.z, T(30));
}

TYPED_TEST(NurbsSurfaceDragTyped, DragControlPointSharedAndNewPoints) {
    using T = TypeParam;
    Points<T> store;
    int const a = store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 4);
    int const b = store.AddPoint(Vec3<T>(T(1), T(0), T(0)), 4);
    int const c = store.AddPoint(Vec3<T>(T(0), T(1), T(0)), 4);
    // A 2 x 2 grid whose two first-row entries share point a (a collapsed edge).
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 2,
                 2);
    ids.m_rows[0][0] = a;
    ids.m_rows[0][1] = a;
    ids.m_rows[1][0] = b;
    ids.m_rows[1][1] = c;
    KitNurbs<T> s(store);
    s.AllocGrid(ids, nullptr);
    ASSERT_EQ(s.CountU(), 2);
    store.m_pnts[a].m_status = 0;
    Vec3<T> const t1(T(5), T(6), T(7));
    EXPECT_TRUE(s.DragCP(store, GP{0, 0}, t1, e_PAxisPersp));
    EXPECT_FALSE(s.DragCP(store, GP{0, 1}, Vec3<T>(T(9), T(9), T(9)), e_PAxisPersp));
    EXPECT_EQ(store.m_pnts[a].m_pos.x, T(5));
    EXPECT_EQ(store.m_pnts[a].m_pos.z, T(7));

    // A new point (status 2) moves every time and stays new.
    for (int k = 1; k <= 3; ++k) {
        Vec3<T> const t(T(k), T(2 * k), T(3 * k));
        EXPECT_TRUE(s.DragCP(store, GP{1, 1}, t, e_PAxisPersp));
        EXPECT_EQ(store.m_pnts[c].m_status, 2);
        EXPECT_EQ(store.m_pnts[c].m_pos.y, T(2 * k));
        EXPECT_EQ(s.m_cp_grid[1][1].CalcCp().y, T(2 * k));
    }

    // Detached control points and positions outside the grid are refused.
    s.m_cp_grid[1][0].m_pnt = -1;
    EXPECT_FALSE(s.DragCP(store, GP{1, 0}, t1, e_PAxisPersp));
    EXPECT_FALSE(s.DragCP(store, GP{2, 0}, t1, e_PAxisPersp));
    EXPECT_FALSE(s.DragCP(store, GP{0, -1}, t1, e_PAxisPersp));
    s.m_cp_grid[1][0].m_pnt = 99;
    EXPECT_FALSE(s.DragCP(store, GP{1, 0}, t1, e_PAxisPersp));
    // Other statuses (written, host) do not move.
    store.m_pnts[b].m_status = 3;
    s.m_cp_grid[1][0].m_pnt = b;
    EXPECT_FALSE(s.DragCP(store, GP{1, 0}, t1, e_PAxisPersp));
    EXPECT_EQ(store.m_pnts[b].m_pos.x, T(1));
}

// ---- Choosing the rows ----------------------------------------------------------------------

TEST(NurbsSurfaceDrag, RowChoiceTable) {
    struct Row {
        int I, k, n;
        bool single;
        int I_, k_, I2, k2;
    };
    Row const rows[] = {
        {3, 1, 8, true, 3, 1, 3, 1},   // single: one row
        {0, 2, 8, true, 0, 2, 0, 2},   // single beats the border rule
        {1, 1, 2, false, 0, 0, 1, 1},  // two rows: the pair (0, 1)
        {0, 0, 2, false, 0, 0, 1, 1},  //
        {0, 0, 6, false, 1, 1, 1, 1},  // first row never moves
        {5, 3, 6, false, 4, 2, 4, 2},  // last row never moves
        {1, 2, 6, false, 1, 2, 1, 2},  // second row alone
        {4, 1, 6, false, 4, 1, 4, 1},  // second-to-last alone
        {3, 1, 8, false, 3, 1, 4, 2},  // k = 1: (I, I + 1)
        {3, 2, 8, false, 2, 1, 3, 2},  // else (I - 1, I)
        {4, 3, 8, false, 3, 2, 4, 3},  //
        {3, 0, 8, false, 2, -1, 3, 0}, // the legacy rule names a row outside the span here
        {1, 1, 3, false, 1, 1, 1, 1},  // three rows: only the middle
        {0, 0, 3, false, 1, 1, 1, 1},  //
        {2, 2, 3, false, 1, 1, 1, 1},  //
    };
    for (Row const& r : rows) {
        int I = r.I, k = r.k, I2 = -7, k2 = -7;
        NurbsSurface<double>::FindRepositionP12bestIndexes_legacy(I, k, I2, k2, r.n, r.single);
        EXPECT_EQ(I, r.I_) << r.I << " " << r.k << " " << r.n;
        EXPECT_EQ(k, r.k_) << r.I << " " << r.k << " " << r.n;
        EXPECT_EQ(I2, r.I2) << r.I << " " << r.k << " " << r.n;
        EXPECT_EQ(k2, r.k2) << r.I << " " << r.k << " " << r.n;
        int If = r.I, kf = r.k, I2f = 0, k2f = 0;
        NurbsSurface<float>::FindRepositionP12bestIndexes_legacy(If, kf, I2f, k2f, r.n, r.single);
        EXPECT_EQ(If, I);
        EXPECT_EQ(I2f, I2);
    }
}

// ---- Foot drag ------------------------------------------------------------------------------

struct FootCase {
    char const* name;
    int nu, p, nv, q;
    bool rational;
};

FootCase const c_foot[] = {
    {"bicubic_unit", 7, 3, 6, 3, false},
    {"bicubic_weighted", 7, 3, 6, 3, true},
    {"quad_by_cubic_weighted", 6, 2, 8, 3, true},
    {"linear_weighted", 7, 1, 6, 1, true}, // every largest-at-0 case needs the partner fix
    {"linear_by_quad", 8, 1, 5, 2, false},
};

// On open surfaces the picked point lands on the target, only the listed control points move,
// and the listed points are those the rule names.
TYPED_TEST(NurbsSurfaceDragTyped, FootDragBringsThePointOntoTheTarget) {
    using T = TypeParam;
    for (FootCase const& c : c_foot) {
        SCOPED_TRACE(c.name);
        Surf const ref = MakeSurf(c.nu, c.p, false, c.nv, c.q, false, c.rational);
        std::vector<LD> const us = Params(ref.U, c.p);
        std::vector<LD> const vs = Params(ref.V, c.q);
        for (std::size_t iu = 0; iu < us.size(); iu += 2)
            for (std::size_t iv = 1; iv < vs.size(); iv += 3) {
                Points<T> store;
                KitNurbs<T> s(store);
                Fill(s, ref, false, false);
                T const u = static_cast<T>(us[iu]);
                T const v = static_cast<T>(vs[iv]);
                Vec3<T> S;
                s.CalcPnt(S, u, v);
                Vec3<T> const target = S + Vec3<T>(T(0.3), T(-0.2), T(0.45));
                DynamicArray<GP> moved;
                s.DragFootPnt(moved, target, u, v, false, false);
                ASSERT_EQ(moved.Length(), 4);
                // Every listed point is inside the grid, off the border rows of a direction
                // with more than two rows.
                std::vector<std::vector<bool>> listed(c.nu, std::vector<bool>(c.nv, false));
                for (int k = 0; k < 4; ++k) {
                    GP const g = moved[k];
                    ASSERT_GE(g.m_u, 0);
                    ASSERT_LT(g.m_u, c.nu);
                    ASSERT_GE(g.m_v, 0);
                    ASSERT_LT(g.m_v, c.nv);
                    EXPECT_NE(g.m_u, 0);
                    EXPECT_NE(g.m_u, c.nu - 1);
                    EXPECT_NE(g.m_v, 0);
                    EXPECT_NE(g.m_v, c.nv - 1);
                    listed[g.m_u][g.m_v] = true;
                }
                Surf const now = RefOf(s, ref);
                for (int i = 0; i < c.nu; ++i)
                    for (int j = 0; j < c.nv; ++j) {
                        if (listed[i][j]) continue;
                        EXPECT_EQ(s.m_cp_grid[i][j].m_pw.x, static_cast<T>(ref.P[i][j].x));
                        EXPECT_EQ(s.m_cp_grid[i][j].m_pw.z, static_cast<T>(ref.P[i][j].z));
                    }
                Vec3<T> after;
                s.CalcPnt(after, u, v);
                // Whenever the chosen points have influence at (u, v) the point lands.
                P3 const exact = now.Pnt(us[iu], vs[iv]);
                bool const reaches = NurbsSurfaceDragDist(ToV<T>(exact), S) > T(0.1);
                if (reaches) {
                    EXPECT_LT(NurbsSurfaceDragDist(after, target), NurbsSurfaceDragTol<T>() * 100)
                        << u << " " << v;
                    EXPECT_LT(NurbsSurfaceDragDist(ToV<T>(exact), target),
                              NurbsSurfaceDragTol<T>() * 100)
                        << u << " " << v;
                }
                for (int i = 0; i < c.nu; ++i)
                    for (int j = 0; j < c.nv; ++j)
                        EXPECT_TRUE(std::isfinite(s.m_cp_grid[i][j].m_pw.x));
            }
    }
}

// Where the picked point lies in the span's interior, every chosen point has influence, so
// the point always lands there (checked at span middles).
TYPED_TEST(NurbsSurfaceDragTyped, FootDragLandsAtSpanInteriors) {
    using T = TypeParam;
    for (FootCase const& c : c_foot) {
        SCOPED_TRACE(c.name);
        Surf const ref = MakeSurf(c.nu, c.p, false, c.nv, c.q, false, c.rational);
        for (std::size_t a = c.p; a + c.p + 1 < ref.U.size(); ++a)
            for (std::size_t b = c.q; b + c.q + 1 < ref.V.size(); ++b) {
                LD const ul = (ref.U[a] * 2 + ref.U[a + 1]) / 3;
                LD const vl = (ref.V[b] + ref.V[b + 1] * 3) / 4;
                Points<T> store;
                KitNurbs<T> s(store);
                Fill(s, ref, false, false);
                T const u = static_cast<T>(ul);
                T const v = static_cast<T>(vl);
                Vec3<T> S;
                s.CalcPnt(S, u, v);
                Vec3<T> const target = S + Vec3<T>(T(-0.5), T(0.25), T(1));
                DynamicArray<GP> moved;
                s.DragFootPnt(moved, target, u, v, false, false);
                Vec3<T> after;
                s.CalcPnt(after, u, v);
                EXPECT_LT(NurbsSurfaceDragDist(after, target), NurbsSurfaceDragTol<T>() * 100)
                    << a << " " << b;
                EXPECT_LT(NurbsSurfaceDragDist(ToV<T>(RefOf(s, ref).Pnt(ul, vl)), target),
                          NurbsSurfaceDragTol<T>() * 100);
            }
    }
}

TYPED_TEST(NurbsSurfaceDragTyped, FootDragRowCountsAndSingleFlags) {
    using T = TypeParam;
    // Three rows in U: only the middle one moves; two rows in V: both move.
    Surf const ref = MakeSurf(3, 2, false, 2, 1, false, true);
    for (LD ul : {0.1L, 0.5L, 0.93L}) {
        Points<T> store;
        KitNurbs<T> s(store);
        Fill(s, ref, false, false);
        T const u = static_cast<T>(ul);
        T const v = T(0.3);
        Vec3<T> S;
        s.CalcPnt(S, u, v);
        Vec3<T> const target = S + Vec3<T>(T(0), T(0), T(1));
        DynamicArray<GP> moved;
        s.DragFootPnt(moved, target, u, v, false, false);
        ASSERT_EQ(moved.Length(), 4);
        EXPECT_EQ(moved[0].m_u, 1);
        EXPECT_EQ(moved[1].m_u, 1);
        EXPECT_EQ(moved[2].m_u, 1);
        EXPECT_EQ(moved[3].m_u, 1);
        EXPECT_EQ(moved[0].m_v, 0);
        EXPECT_EQ(moved[2].m_v, 1);
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(s.m_cp_grid[0][j].m_pw.z, static_cast<T>(ref.P[0][j].z));
            EXPECT_EQ(s.m_cp_grid[2][j].m_pw.z, static_cast<T>(ref.P[2][j].z));
        }
        Vec3<T> after;
        s.CalcPnt(after, u, v);
        EXPECT_LT(NurbsSurfaceDragDist(after, target), NurbsSurfaceDragTol<T>() * 100);
    }

    // Single flags: one control point listed four times, moved by the whole correction.
    Surf const big = MakeSurf(6, 3, false, 5, 2, false, true);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, big, false, false);
    T const u = T(0.41);
    T const v = T(0.57);
    Vec3<T> S;
    s.CalcPnt(S, u, v);
    Vec3<T> const target = S + Vec3<T>(T(0.2), T(0.1), T(-0.3));
    DynamicArray<GP> moved;
    s.DragFootPnt(moved, target, u, v, true, true);
    ASSERT_EQ(moved.Length(), 4);
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(moved[k].m_u, moved[0].m_u);
        EXPECT_EQ(moved[k].m_v, moved[0].m_v);
    }
    int changed = 0;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j)
            if (s.m_cp_grid[i][j].m_pw.x != static_cast<T>(big.P[i][j].x) ||
                s.m_cp_grid[i][j].m_pw.y != static_cast<T>(big.P[i][j].y) ||
                s.m_cp_grid[i][j].m_pw.z != static_cast<T>(big.P[i][j].z))
                ++changed;
    EXPECT_EQ(changed, 1);
    Vec3<T> after;
    s.CalcPnt(after, u, v);
    EXPECT_LT(NurbsSurfaceDragDist(after, target), NurbsSurfaceDragTol<T>() * 100);
}

TYPED_TEST(NurbsSurfaceDragTyped, FootDragWithoutDistanceOrOnBadSurface) {
    using T = TypeParam;
    Surf const ref = MakeSurf(5, 2, false, 5, 3, false, true);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    Vec3<T> S;
    s.CalcPnt(S, T(0.4), T(0.6));
    DynamicArray<GP> moved;
    s.DragFootPnt(moved, S, T(0.4), T(0.6), false, false);
    EXPECT_EQ(moved.Length(), 4);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(s.m_cp_grid[i][j].m_pw.x, static_cast<T>(ref.P[i][j].x));
            EXPECT_EQ(s.m_cp_grid[i][j].m_pw.w, static_cast<T>(ref.P[i][j].w));
        }

    // NaN parameters and a surface without knots: nothing moves, nothing is listed.
    DynamicArray<GP> none;
    s.DragFootPnt(none, S + Vec3<T>(T(1), T(0), T(0)), std::nan(""), T(0.5), false, false);
    EXPECT_EQ(none.Length(), 0);
    KitNurbs<T> empty(store);
    empty.DragFootPnt(none, S, T(0.5), T(0.5), false, false);
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(empty.ReposCP(S, IdxItem<T>{0, T(0)}, IdxItem<T>{0, T(0)}, Vec2<int>(1, 1)), T(0));
}

// ---- Greville repositioning -----------------------------------------------------------------

struct ReposCase {
    char const* name;
    int nu, p;
    bool closedU;
    int nv, q;
    bool closedV;
};

ReposCase const c_repos[] = {
    {"bicubic", 6, 3, false, 5, 2, false},
    {"closedU", 8, 3, true, 4, 2, false},
    {"closedV", 4, 1, false, 7, 2, true},
    {"bilinear", 2, 1, false, 2, 1, false},
};

// Sweeps of ReposCP over every Greville pair fit the surface to a grid of targets: the
// returned distances fall below 1e-10 (double) and the surface then passes through every
// target; the overlap copies stay copies.
TYPED_TEST(NurbsSurfaceDragTyped, ReposSweepsFitGrevilleTargets) {
    using T = TypeParam;
    for (ReposCase const& c : c_repos) {
        SCOPED_TRACE(c.name);
        Surf const ref = MakeSurf(c.nu, c.p, c.closedU, c.nv, c.q, c.closedV, true);
        Points<T> store;
        KitNurbs<T> s(store);
        Fill(s, ref, c.closedU, c.closedV);
        DynamicArray<IdxItem<T>> iu;
        DynamicArray<IdxItem<T>> iv;
        s.m_knot_u.LegacyIsoIdxT(iu, c.closedU, false);
        s.m_knot_v.LegacyIsoIdxT(iv, c.closedV, false);
        Vec2<int> const cnt(s.DistinctCountU(), s.DistinctCountV());
        ASSERT_EQ(iu.Length(), cnt.x);
        ASSERT_EQ(iv.Length(), cnt.y);
        // Targets: the surface's own Greville points lifted by a smooth offset.
        std::vector<std::vector<Vec3<T>>> tg(cnt.x, std::vector<Vec3<T>>(cnt.y));
        for (int a = 0; a < cnt.x; ++a)
            for (int b = 0; b < cnt.y; ++b) {
                Vec3<T> S;
                s.CalcPnt(S, iu[a].m_t, iv[b].m_t);
                tg[a][b] = S + Vec3<T>(T(0.1) * T(a), T(0.05), T(0.2) * std::sin(T(a + b)));
            }
        T worst = T(0);
        int pass = 0;
        for (; pass < 64; ++pass) {
            worst = T(0);
            for (int a = 0; a < cnt.x; ++a)
                for (int b = 0; b < cnt.y; ++b)
                    worst = std::max(worst, s.ReposCP(tg[a][b], iu[a], iv[b], cnt));
            if (worst <= T(1e-10)) break;
        }
        if (sizeof(T) == 8) {
            EXPECT_LE(worst, T(1e-10));
        }
        for (int a = 0; a < cnt.x; ++a)
            for (int b = 0; b < cnt.y; ++b) {
                Vec3<T> S;
                s.CalcPnt(S, iu[a].m_t, iv[b].m_t);
                EXPECT_LT(NurbsSurfaceDragDist(S, tg[a][b]), sizeof(T) == 8 ? T(1e-9) : T(1e-3));
            }
        for (int i = 0; i < s.CountU(); ++i)
            for (int j = 0; j < s.CountV(); ++j) {
                Vec4<T> const& w = s.m_cp_grid[i][j].m_pw;
                Vec4<T> const& o = s.m_cp_grid[i % cnt.x][j % cnt.y].m_pw;
                EXPECT_EQ(w.x, o.x);
                EXPECT_EQ(w.y, o.y);
                EXPECT_EQ(w.z, o.z);
                EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));
                EXPECT_EQ(w.w, static_cast<T>(ref.P[i][j].w)); // weights stay
            }
    }
}

TYPED_TEST(NurbsSurfaceDragTyped, ReposSingleStepDistanceOverlapAndZero) {
    using T = TypeParam;
    Surf const ref = MakeSurf(8, 3, true, 4, 2, false, true);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, true, false);
    DynamicArray<IdxItem<T>> iu;
    DynamicArray<IdxItem<T>> iv;
    s.m_knot_u.LegacyIsoIdxT(iu, true, false);
    s.m_knot_v.LegacyIsoIdxT(iv, false, false);
    Vec2<int> const cnt(5, 4);
    ASSERT_EQ(iu.Length(), 5);

    // Index 1 (below p = 3): the point and its overlap copy at 1 + 5 move together.
    Vec3<T> S;
    s.CalcPnt(S, iu[1].m_t, iv[2].m_t);
    Vec3<T> const target = S + Vec3<T>(T(0), T(0.3), T(0.4));
    T const d = s.ReposCP(target, iu[1], iv[2], cnt);
    EXPECT_NEAR(d, T(0.5), NurbsSurfaceDragTol<T>() * 10);
    Vec3<T> const c = s.m_cp_grid[1][2].CalcCp();
    Vec3<T> const c0 = ToV<T>(P3{ref.P[1][2].x / ref.P[1][2].w, ref.P[1][2].y / ref.P[1][2].w,
                                 ref.P[1][2].z / ref.P[1][2].w});
    EXPECT_GT(NurbsSurfaceDragDist(c, c0), T(0.5)); // moved by dist / R, R < 1
    EXPECT_EQ(s.m_cp_grid[6][2].m_pw.y, s.m_cp_grid[1][2].m_pw.y);
    EXPECT_EQ(s.m_cp_grid[6][2].m_pw.z, s.m_cp_grid[1][2].m_pw.z);
    // The rest is untouched.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            if (j == 2 && (i == 1 || i == 6)) continue;
            EXPECT_EQ(s.m_cp_grid[i][j].m_pw.y, static_cast<T>(ref.P[i][j].y));
        }

    // Index 4 (not below p): no overlap partner is written.
    Vec4<T> const old4 = s.m_cp_grid[4][1].m_pw;
    s.CalcPnt(S, iu[4].m_t, iv[1].m_t);
    EXPECT_GT(s.ReposCP(S + Vec3<T>(T(0.1), T(0), T(0)), iu[4], iv[1], cnt), T(0.05));
    EXPECT_NE(s.m_cp_grid[4][1].m_pw.x, old4.x);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s.m_cp_grid[5 + k][1].m_pw.x, s.m_cp_grid[k][1].m_pw.x);
        EXPECT_EQ(s.m_cp_grid[5 + k][1].m_pw.x, static_cast<T>(ref.P[k][1].x));
    }

    // At the target already: distance 0, the point written back as it was.
    s.CalcPnt(S, iu[3].m_t, iv[3].m_t);
    Vec3<T> const before = s.m_cp_grid[3][3].CalcCp();
    EXPECT_EQ(s.ReposCP(S, iu[3], iv[3], cnt), T(0));
    EXPECT_LT(NurbsSurfaceDragDist(s.m_cp_grid[3][3].CalcCp(), before), NurbsSurfaceDragTol<T>());

    // Bad items (negative index, NaN parameter, counts beyond the grid) change nothing.
    Vec4<T> const keep = s.m_cp_grid[0][0].m_pw;
    EXPECT_EQ(s.ReposCP(target, IdxItem<T>{-1, T(0)}, iv[0], cnt), T(0));
    EXPECT_EQ(s.ReposCP(target, IdxItem<T>{0, T(std::nan(""))}, iv[0], cnt), T(0));
    EXPECT_EQ(s.ReposCP(target, iu[0], iv[0], Vec2<int>(9, 4)), T(0));
    EXPECT_EQ(s.m_cp_grid[0][0].m_pw.x, keep.x);
}

} // namespace
