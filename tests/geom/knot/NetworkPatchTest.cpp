// Network patches: the Boolean sum of the lofts across both curve families less the
// interpolant of the intersection points. Networks are cut out of reference surfaces (iso
// curves with their exact control points, intersection points evaluated on the surface), so
// the iso form must give the surface back, and every form must reproduce the boundary curves of
// a network that meets at its border; networks that cannot be combined must be refused with
// their outputs untouched.

#include "geom/knot/NetworkPatch.h"
#include "SurfRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

template <class T>
void NetworkPatchAddSeg(Container<NetSeg<T>>& c, NetSeg<T>* s) {
    int const n = c.Length();
    c.ReAllocNull(n + 1);
    c[n] = s;
}

template <class T>
struct Net {
    Container<NetSeg<T>> U;
    Container<NetSeg<T>> V;
    DynamicGrid<Vec3<T>> Q;
};

// U curves at v = vs[j] and V curves at u = us[i] of s, Q[i][j] = s(us[i], vs[j]); U curve j
// names stored points 100 (j + 1) + i, V curve i names 1000 (i + 1) + l.
template <class T>
void NetFromSurface(Net<T>& net, RefSurf const& s, std::vector<LD> const& us,
                    std::vector<LD> const& vs) {
    for (std::size_t j = 0; j < vs.size(); ++j)
        NetworkPatchAddSeg(
            net.U, MakeSeg<T>(s.su.U, s.su.p, IsoAtV(s, vs[j]), 100 * static_cast<int>(j + 1)));
    std::vector<std::vector<std::array<LD, 3>>> q(us.size());
    for (std::size_t i = 0; i < us.size(); ++i) {
        NetworkPatchAddSeg(
            net.V, MakeSeg<T>(s.sv.U, s.sv.p, IsoAtU(s, us[i]), 1000 * static_cast<int>(i + 1)));
        for (LD v : vs) q[i].push_back(s.CartAt(us[i], v));
    }
    net.Q = MakeQ<T>(q);
}

template <class T>
std::vector<LD> IsoParams(BKnot<T> const& K, bool quantized) {
    bool const closed = K[0] != K[K.m_p];
    DynamicArray<T> a;
    if (quantized) {
        KnotIso<T> iso;
        iso.AllocQuantize(K, closed, e_IsoRangeOpenEnd);
        a = iso;
    } else {
        K.Calc5IsoT(a, 1, closed, e_IsoRangeOpenEnd);
    }
    std::vector<LD> r;
    for (int i = 0; i < a.m_length; ++i) r.push_back(a[i]);
    return r;
}

// The two forms behind one call; the Vec3 forms (PntPos grids) combine the references' three
// coordinates.
template <class T, class V, class P>
bool RunPatch(bool iso, ObjectGrid<P>& g, BKnot<T>& KU, BKnot<T>& KV, Net<T> const& net,
              T tol = T(1e-10), bool tie = false) {
    if (iso)
        return Patch_SegU_SegV_isoQ<T, V, P, Container<NetSeg<T>> const,
                                    DynamicGrid<Vec3<T>> const>(g, KU, KV, net.U, net.V, net.Q);
    return Patch_SegU_SegV<T, V, P, NetSeg<T>>(g, KU, KV, net.U, net.V, net.Q, tol, tie);
}

template <class T>
constexpr double PatchTol() {
    return sizeof(T) == sizeof(double) ? 1e-10 : 1e-4;
}

template <class G>
void ExpectGridNear(G const& g, HGrid const& want, int coords, double tol) {
    HGrid const got = ToHGrid(g);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size());
        for (std::size_t j = 0; j < want[i].size(); ++j)
            for (int c = 0; c < coords; ++c)
                EXPECT_NEAR(got[i][j][c], want[i][j][c], tol) << i << " " << j << " " << c;
    }
}

template <class T>
class NetworkPatchTyped : public ::testing::Test {};
TYPED_TEST_SUITE(NetworkPatchTyped, RealTypes);

// ---- Reproduction ------------------------------------------------------------------------------

template <class T, class V, class P>
void CheckReproduction(bool iso, bool rational, bool periodicV) {
    SCOPED_TRACE(testing::Message()
                 << (iso ? "iso form" : "refinement form") << (rational ? ", rational" : "")
                 << (periodicV ? ", periodic V" : ""));
    BKnot<T> const KU0 = MakeKnot<T>({0, 0, 0, 0, 0.4L, 1, 1, 1, 1}, 3);
    BKnot<T> KV0;
    HGrid pts;
    if (periodicV) {
        KV0.AllocDefKnot(e_p3, true, 6 + 3);
        for (auto const& row : TestGrid(5, 6, rational)) pts.push_back(WrapPoints(row, 3));
    } else {
        KV0 = MakeKnot<T>({0, 0, 0, 0.5L, 1, 1, 1}, 2);
        pts = TestGrid(5, 4, rational);
    }
    RefSurf const s{MakeRef(KU0), MakeRef(KV0), pts};
    Net<T> net;
    NetFromSurface(net, s, IsoParams(KU0, !iso), IsoParams(KV0, !iso));
    ObjectGrid<P> g;
    BKnot<T> KU;
    BKnot<T> KV;
    ASSERT_TRUE((RunPatch<T, V, P>(iso, g, KU, KV, net)));
    EXPECT_TRUE(KU.IsEqualKnot(KU0));
    EXPECT_TRUE(KV.IsEqualKnot(KV0));
    ExpectGridNear(g, pts, std::is_same_v<V, Vec4<T>> ? 4 : 3, PatchTol<T>());
}

// A network of iso curves at the iso parameters of the other family's control points gives
// back the (non-rational) surface it was cut from: all three surfaces of the sum are that
// surface. (The point surface interpolates the intersection points with weight 1, so a rational
// network is reproduced only where its intersection points have weight 1.)
TYPED_TEST(NetworkPatchTyped, IsoNetworkGivesBackItsSurface) {
    using T = TypeParam;
    for (bool iso : {true, false}) {
        CheckReproduction<T, Vec4<T>, PntPw<T>>(iso, false, false);
        CheckReproduction<T, Vec3<T>, PntPos<T>>(iso, false, false);
    }
    CheckReproduction<T, Vec4<T>, PntPw<T>>(true, false, true);
}

// ---- Coons patches and boundary curves ---------------------------------------------------------

TYPED_TEST(NetworkPatchTyped, StraightSquareGivesTheBilinearPatch) {
    using T = TypeParam;
    for (bool iso : {true, false})
        for (bool line : {false, true}) {
            SCOPED_TRACE(testing::Message() << iso << line);
            Net<T> net;
            Knots const K{0, 0, 1, 1};
            for (int j = 0; j < 2; ++j) // U curve j: y = j
                NetworkPatchAddSeg(net.U, MakeSeg<T>(K, 1, {{0, LD(j), 0, 1}, {1, LD(j), 0, 1}}));
            for (int i = 0; i < 2; ++i) // V curve i: x = i
                NetworkPatchAddSeg(net.V, MakeSeg<T>(K, 1, {{LD(i), 0, 0, 1}, {LD(i), 1, 0, 1}}));
            for (int k = 0; k < 2; ++k) {
                net.U[k]->m_line = line;
                net.V[k]->m_line = line;
            }
            net.Q = MakeQ<T>({{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}});
            ObjectGrid<PntPw<T>> g;
            BKnot<T> KU;
            BKnot<T> KV;
            ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(iso, g, KU, KV, net)));
            ExpectValues(KU, {0, 0, 1, 1});
            ExpectValues(KV, {0, 0, 1, 1});
            ExpectGridNear(g, {{{0, 0, 0, 1}, {0, 1, 0, 1}}, {{1, 0, 0, 1}, {1, 1, 0, 1}}}, 4,
                           PatchTol<T>());
        }
}

template <class T, class P>
void ExpectBoundaries(ObjectGrid<P> const& g, BKnot<T> const& KU, BKnot<T> const& KV,
                      Net<T> const& net) {
    RefSurf const s = MakeSurf(KU, KV, g);
    double const tol = PatchTol<T>();
    EXPECT_LT(IsoVDistance(s, KV.StartT(), SegCurve(*net.U[0])), tol);
    EXPECT_LT(IsoVDistance(s, KV.EndT(), SegCurve(*net.U[net.U.Length() - 1])), tol);
    EXPECT_LT(IsoUDistance(s, KU.StartT(), SegCurve(*net.V[0])), tol);
    EXPECT_LT(IsoUDistance(s, KU.EndT(), SegCurve(*net.V[net.V.Length() - 1])), tol);
}

template <class T>
void ExpectContainsKnots(BKnot<T> const& merged, BKnot<T> const& K) {
    for (int i = K.m_p + 1; i < K.m_length - K.m_p - 1; ++i)
        EXPECT_NE(std::find(merged.m_buffer, merged.m_buffer + merged.m_length, K[i]),
                  merged.m_buffer + merged.m_length)
            << "knot " << K[i];
}

// Three U and four V curves of a bicubic surface, neither count matching the other family's
// control points: both cross directions are averaged, the V one of degree 2 raised to 3, and
// the patch runs along all four boundary curves.
TYPED_TEST(NetworkPatchTyped, AveragedNetworkKeepsItsBoundaryCurves) {
    using T = TypeParam;
    BKnot<T> const KU0 = MakeKnot<T>({0, 0, 0, 0, 0.3L, 0.6L, 1, 1, 1, 1}, 3);
    BKnot<T> const KV0 = MakeKnot<T>({0, 0, 0, 0, 0.5L, 1, 1, 1, 1}, 3);
    for (bool rational : {false}) {
        RefSurf const s{MakeRef(KU0), MakeRef(KV0), TestGrid(6, 5, rational)};
        Net<T> net;
        NetFromSurface(net, s, {0, 0.3L, 0.7L, 1}, {0, 0.45L, 1});
        ObjectGrid<PntPw<T>> g;
        BKnot<T> KU;
        BKnot<T> KV;
        ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net)));
        EXPECT_EQ(KU.m_p, 3);
        EXPECT_EQ(KV.m_p, 3);
        ExpectAscending(KU);
        ExpectAscending(KV);
        EXPECT_EQ(g.m_count_u, KU.CpCount());
        EXPECT_EQ(g.m_count_v, KV.CpCount());
        ExpectContainsKnots(KU, KU0);
        ExpectContainsKnots(KV, KV0);
        ExpectBoundaries(g, KU, KV, net);
    }
}

// Four rational quadratic arcs (end weights 1) around a square: the Coons patch runs along all
// four, weights included.
TYPED_TEST(NetworkPatchTyped, RationalArcsBoundAPillow) {
    using T = TypeParam;
    LD const w = std::sqrt(0.5L);
    Knots const K{0, 0, 0, 1, 1, 1};
    Net<T> net;
    for (int j = 0; j < 2; ++j) { // U curve j at y = j, bulging up in z
        LD const h = 0.5L + 0.2L * j;
        NetworkPatchAddSeg(
            net.U,
            MakeSeg<T>(K, 2, {{0, LD(j), 0, 1}, {0.5L * w, j * w, h * w, w}, {1, LD(j), 0, 1}}));
    }
    for (int i = 0; i < 2; ++i) { // V curve i at x = i
        LD const h = 0.4L - 0.1L * i;
        NetworkPatchAddSeg(
            net.V,
            MakeSeg<T>(K, 2, {{LD(i), 0, 0, 1}, {i * w, 0.5L * w, h * w, w}, {LD(i), 1, 0, 1}}));
    }
    net.Q = MakeQ<T>({{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}});
    ObjectGrid<PntPw<T>> g;
    BKnot<T> KU;
    BKnot<T> KV;
    ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net)));
    ExpectValues(KU, {0, 0, 0, 1, 1, 1});
    ExpectValues(KV, {0, 0, 0, 1, 1, 1});
    ExpectBoundaries(g, KU, KV, net);
    // Not an iso network (two curves against three control points): the iso form refuses it.
    EXPECT_FALSE((RunPatch<T, Vec4<T>, PntPw<T>>(true, g, KU, KV, net)));
}

// Two cubic U curves and three cubic V curves of four control points: the V cross knots are
// linear and the U cross knots quadratic, both raised to the curves' degree 3.
TYPED_TEST(NetworkPatchTyped, LowCrossDegreesAreRaised) {
    using T = TypeParam;
    Knots const bez{0, 0, 0, 0, 1, 1, 1, 1};
    RefSurf const s{RefSpline{bez, 3}, RefSpline{bez, 3}, TestGrid(4, 4, false)};
    Net<T> net;
    NetFromSurface(net, s, {0, 0.5L, 1}, {0, 1});
    for (bool vec3 : {false, true}) {
        BKnot<T> KU;
        BKnot<T> KV;
        if (vec3) {
            ObjectGrid<PntPos<T>> g;
            ASSERT_TRUE((RunPatch<T, Vec3<T>, PntPos<T>>(false, g, KU, KV, net)));
            ExpectBoundaries(g, KU, KV, net);
        } else {
            ObjectGrid<PntPw<T>> g;
            ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net)));
            EXPECT_EQ(g.m_count_u, 4);
            EXPECT_EQ(g.m_count_v, 4);
            ExpectBoundaries(g, KU, KV, net);
        }
        ExpectValues(KU, {0, 0, 0, 0, 1, 1, 1, 1});
        ExpectValues(KV, {0, 0, 0, 0, 1, 1, 1, 1});
    }
}

// V curves with exactly n_U control points: the U loft uses their own knot vector, nothing is
// merged in V, and the output V knots are the V curves' knots.
TYPED_TEST(NetworkPatchTyped, MatchingCountsKeepTheCurvesKnots) {
    using T = TypeParam;
    BKnot<T> const KU0 = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    BKnot<T> const KV0 = MakeKnot<T>({0, 0, 0, 0.5L, 1, 1, 1}, 2);
    RefSurf const s{MakeRef(KU0), MakeRef(KV0), TestGrid(4, 4, false)};
    Net<T> net;
    // Four U curves at the V iso parameters, three V curves anywhere.
    NetFromSurface(net, s, {0, 0.4L, 1}, IsoParams(KV0, true));
    ObjectGrid<PntPw<T>> g;
    BKnot<T> KU;
    BKnot<T> KV;
    ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net)));
    EXPECT_TRUE(KV.IsEqualKnot(KV0));
    ExpectValues(KU, {0, 0, 0, 0, 1, 1, 1, 1});
    ExpectBoundaries(g, KU, KV, net);
}

// Degree-1 U curves across four V curves: the averaging rule gives the U cross knots degree 3,
// above the curves' degree, so the U loft is raised instead (the three grids must agree).
TYPED_TEST(NetworkPatchTyped, LinearCurvesAcrossManyCurves) {
    using T = TypeParam;
    Net<T> net;
    Knots const lin{0, 0, 0.5L, 1, 1};
    auto z0 = [](LD x) { return x <= 0.5L ? 0.4L * x : 0.4L * (1 - x); };
    auto z1 = [](LD x) { return x <= 0.5L ? 0.6L * x : 0.6L * (1 - x); };
    NetworkPatchAddSeg(net.U,
                       MakeSeg<T>(lin, 1, {{0, 0, 0, 1}, {0.5L, 0, 0.2L, 1}, {1, 0, 0, 1}}, 10));
    NetworkPatchAddSeg(net.U,
                       MakeSeg<T>(lin, 1, {{0, 1, 0, 1}, {0.5L, 1, 0.3L, 1}, {1, 1, 0, 1}}, 20));
    std::vector<LD> const xs{0, 0.3L, 0.7L, 1};
    std::vector<std::vector<std::array<LD, 3>>> q;
    for (LD x : xs) {
        LD const bump = 0.25L * std::sin(3 * x + 0.5L);
        NetworkPatchAddSeg(net.V, MakeSeg<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3,
                                             {{x, 0, z0(x), 1},
                                              {x, 1.0L / 3, bump, 1},
                                              {x, 2.0L / 3, -bump, 1},
                                              {x, 1, z1(x), 1}}));
        q.push_back({{x, 0, z0(x)}, {x, 1, z1(x)}});
    }
    net.Q = MakeQ<T>(q);
    ObjectGrid<PntPw<T>> g;
    BKnot<T> KU;
    BKnot<T> KV;
    ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net)));
    EXPECT_EQ(KU.m_p, 3);
    EXPECT_EQ(KV.m_p, 3);
    EXPECT_EQ(g.m_count_u, KU.CpCount());
    EXPECT_EQ(g.m_count_v, KV.CpCount());
    ExpectBoundaries(g, KU, KV, net);
}

// ---- Snapping and tying ------------------------------------------------------------------------

// Two U curves with knots [0 x4, 0.3, 0.5 + 1e-7, 1 x4] and five V curves spaced evenly in x:
// the U cross parameters are 0, 1/4, 1/2, 3/4, 1 and the cross knot 0.5.
template <class T>
void SnapNetwork(Net<T>& net) {
    Knots const ku{0, 0, 0, 0, 0.3L, 0.5L + 1e-7L, 1, 1, 1, 1};
    for (int j = 0; j < 2; ++j) {
        std::vector<HPnt> P;
        for (int i = 0; i < 6; ++i)
            P.push_back({LD(i) * 0.8L, LD(j), 0.1L * std::sin(LD(i + j)), 1});
        NetworkPatchAddSeg(net.U, MakeSeg<T>(ku, 3, P, 100 * (j + 1)));
    }
    std::vector<std::vector<std::array<LD, 3>>> q;
    for (int k = 0; k < 5; ++k) {
        std::vector<HPnt> P;
        for (int l = 0; l < 4; ++l)
            P.push_back({LD(k), l / 3.0L, 0.2L * std::cos(LD(l)) + 0.05L * k, 1});
        NetworkPatchAddSeg(net.V, MakeSeg<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3, P, 1000 * (k + 1)));
        q.push_back({Cart(P[0]), Cart(P[3])});
    }
    net.Q = MakeQ<T>(q);
}

TYPED_TEST(NetworkPatchTyped, NearbyKnotIsSnappedOntoTheCrossKnot) {
    using T = TypeParam;
    Net<T> net;
    SnapNetwork(net);
    ObjectGrid<PntPw<T>> g;
    BKnot<T> KU;
    BKnot<T> KV;
    ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net, T(1e-5))));
    ExpectValues(KU, {0, 0, 0, 0, 0.3, 0.5, 1, 1, 1, 1});
    EXPECT_EQ(KU[5], T(0.5));
    EXPECT_EQ(g.m_count_u, 6);
    // Below the tolerance the two knots stay apart and both are merged in.
    ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net, T(1e-9))));
    ASSERT_EQ(KU.m_length, 11);
    EXPECT_EQ(KU[5], T(0.5));
    EXPECT_EQ(KU[6], static_cast<T>(0.5L + 1e-7L));
    EXPECT_EQ(g.m_count_u, 7);
}

TYPED_TEST(NetworkPatchTyped, TyingSharesBorderPointsWithTheCurves) {
    using T = TypeParam;
    Net<T> net;
    SnapNetwork(net);
    net.V[0]->m_cp[2].m_pnt = -1; // a free control point on the first V curve
    ObjectGrid<PntPw<T>> g;
    BKnot<T> KU;
    BKnot<T> KV;
    // Merging grows the U rows to 7, past the U curves' 6 control points: the U curve columns
    // take only their corners; the rows match the V curves' 4 control points.
    ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net, T(1e-9), true)));
    ASSERT_EQ(g.m_count_u, 7);
    ASSERT_EQ(g.m_count_v, 4);
    NetSeg<T> const& v0 = *net.V[0];
    NetSeg<T> const& v4 = *net.V[4];
    for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(g[0][l].m_pnt, v0.Pnt(l)) << l;
        EXPECT_EQ(g[6][l].m_pnt, v4.Pnt(l)) << l;
        if (v0.Pnt(l) >= 0) {
            EXPECT_EQ(g[0][l].m_pw, v0.m_cp[l].m_pw);
        }
        EXPECT_EQ(g[6][l].m_pw, v4.m_cp[l].m_pw);
    }
    EXPECT_EQ(g[0][2].m_pnt, -1);
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(g[i][0].m_pnt, -1) << i;
        EXPECT_EQ(g[i][3].m_pnt, -1) << i;
    }
    // Without the flag every entry is free.
    ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net, T(1e-9), false)));
    for (int i = 0; i < g.m_count_u; ++i)
        for (int l = 0; l < g.m_count_v; ++l) EXPECT_EQ(g[i][l].m_pnt, -1);
}

TYPED_TEST(NetworkPatchTyped, CornerTyingWhenTheRowCountMatches) {
    using T = TypeParam;
    Net<T> net;
    SnapNetwork(net);
    ObjectGrid<PntPw<T>> g;
    BKnot<T> KU;
    BKnot<T> KV;
    // Snapped: 6 rows, as many as the U curves' control points: whole columns are tied.
    ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net, T(1e-5), true)));
    ASSERT_EQ(g.m_count_u, 6);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(g[i][0].m_pnt, net.U[0]->Pnt(i)) << i;
        EXPECT_EQ(g[i][3].m_pnt, net.U[1]->Pnt(i)) << i;
    }
}

// The iso form on a tube: periodic V curves, so the U-curve columns are not tied, while the
// rows (U knots clamped) take the V curves' points.
TYPED_TEST(NetworkPatchTyped, IsoFormOnAPeriodicFamily) {
    using T = TypeParam;
    BKnot<T> const KU0 = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    BKnot<T> KV0;
    KV0.AllocDefKnot(e_p3, true, 6 + 3);
    HGrid P;
    for (auto const& row : TestGrid(4, 6, false)) P.push_back(WrapPoints(row, 3));
    RefSurf const s{MakeRef(KU0), MakeRef(KV0), P};
    Net<T> net;
    NetFromSurface(net, s, IsoParams(KU0, false), IsoParams(KV0, false));
    ASSERT_EQ(net.U.Length(), 6);
    ObjectGrid<PntPw<T>> g;
    BKnot<T> KU;
    BKnot<T> KV;
    ASSERT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(true, g, KU, KV, net)));
    EXPECT_NE(KV[0], KV[KV.m_p]);
    ExpectGridNear(g, P, 4, PatchTol<T>());
    for (int l = 0; l < 9; ++l) {
        EXPECT_EQ(g[0][l].m_pnt, net.V[0]->Pnt(l));
        EXPECT_EQ(g[3][l].m_pnt, net.V[3]->Pnt(l));
    }
    for (int i = 1; i < 3; ++i)
        for (int l = 0; l < 9; ++l) EXPECT_EQ(g[i][l].m_pnt, -1) << i << " " << l;
}

// ---- Refused networks --------------------------------------------------------------------------

template <class T>
void ExpectUnchanged(ObjectGrid<PntPw<T>> const& g, BKnot<T> const& KU, BKnot<T> const& KV) {
    EXPECT_EQ(g.m_count_u, 0);
    ExpectValues(KU, {0, 1});
    ExpectValues(KV, {0, 1});
}

template <class T>
void ExpectRefused(Net<T> const& net, bool both = true) {
    for (bool iso : {false, true}) {
        if (iso && !both) continue;
        SCOPED_TRACE(iso ? "iso form" : "refinement form");
        ObjectGrid<PntPw<T>> g;
        BKnot<T> KU = MakeKnot<T>({0, 1}, 0);
        BKnot<T> KV = MakeKnot<T>({0, 1}, 0);
        EXPECT_FALSE((RunPatch<T, Vec4<T>, PntPw<T>>(iso, g, KU, KV, net)));
        ExpectUnchanged(g, KU, KV);
    }
}

template <class T>
void IsoNet(Net<T>& net) {
    BKnot<T> const KU0 = MakeKnot<T>({0, 0, 0, 0, 0.4L, 1, 1, 1, 1}, 3);
    BKnot<T> const KV0 = MakeKnot<T>({0, 0, 0, 0.5L, 1, 1, 1}, 2);
    RefSurf const s{MakeRef(KU0), MakeRef(KV0), TestGrid(5, 4, true)};
    NetFromSurface(net, s, IsoParams(KU0, false), IsoParams(KV0, false));
}

TYPED_TEST(NetworkPatchTyped, MismatchedNetworksAreRefused) {
    using T = TypeParam;
    {
        SCOPED_TRACE("a single U curve");
        Net<T> net;
        IsoNet(net);
        while (net.U.Length() > 1) net.U.DeleteLast();
        ExpectRefused(net);
    }
    {
        SCOPED_TRACE("a null V curve");
        Net<T> net;
        IsoNet(net);
        net.V.Replace(nullptr, 2);
        ExpectRefused(net);
    }
    {
        SCOPED_TRACE("a U curve with one control point more");
        Net<T> net;
        IsoNet(net);
        NetSeg<T>& c = *net.U[1];
        c.m_knot = MakeKnot<T>({0, 0, 0, 0, 0.4L, 0.7L, 1, 1, 1, 1}, 3);
        c.m_cp.ReAlloc(6);
        c.m_cp[5] = c.m_cp[4];
        ExpectRefused(net);
    }
    {
        SCOPED_TRACE("a V curve of another degree");
        Net<T> net;
        IsoNet(net);
        NetSeg<T>& c = *net.V[0];
        c.m_knot = MakeKnot<T>({0, 0, 0.3L, 0.6L, 1, 1}, 1);
        ExpectRefused(net);
    }
    {
        SCOPED_TRACE("a curve whose knots do not describe its control points");
        Net<T> net;
        IsoNet(net);
        net.V[1]->m_cp.ReAlloc(3);
        ExpectRefused(net);
    }
    {
        // The cross knots run over [0, 1]: merging cannot give the three surfaces one grid.
        SCOPED_TRACE("a family whose knots run over [0, 2]");
        Net<T> net;
        SnapNetwork(net);
        for (int k = 0; k < net.U.Length(); ++k)
            for (int i = 0; i < net.U[k]->m_knot.m_length; ++i) net.U[k]->m_knot[i] *= T(2);
        ExpectRefused(net, false);
    }
    {
        SCOPED_TRACE("an intersection grid of the wrong size");
        Net<T> net;
        IsoNet(net);
        net.Q = MakeQ<T>({{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}});
        ExpectRefused(net);
    }
    {
        SCOPED_TRACE("an iso network with a U curve too few");
        Net<T> net;
        IsoNet(net);
        net.U.DeleteLast();
        std::vector<std::vector<std::array<LD, 3>>> q(net.Q.m_count_u);
        for (int i = 0; i < net.Q.m_count_u; ++i)
            for (int j = 0; j < net.U.Length(); ++j)
                q[i].push_back({net.Q[i][j].x, net.Q[i][j].y, net.Q[i][j].z});
        net.Q = MakeQ<T>(q);
        ObjectGrid<PntPw<T>> g;
        BKnot<T> KU = MakeKnot<T>({0, 1}, 0);
        BKnot<T> KV = MakeKnot<T>({0, 1}, 0);
        EXPECT_FALSE((RunPatch<T, Vec4<T>, PntPw<T>>(true, g, KU, KV, net)));
        ExpectUnchanged(g, KU, KV);
        // The refinement form serves the same network.
        EXPECT_TRUE((RunPatch<T, Vec4<T>, PntPw<T>>(false, g, KU, KV, net)));
        EXPECT_EQ(g.m_count_u, KU.CpCount());
        EXPECT_EQ(g.m_count_v, KV.CpCount());
    }
}

TYPED_TEST(NetworkPatchTyped, SingularCrossInterpolationIsRefused) {
    using T = TypeParam;
    {
        SCOPED_TRACE("two neighbouring U curves coincide");
        Net<T> net;
        RefSurf const s{RefSpline{{0, 0, 0, 0, 1, 1, 1, 1}, 3},
                        RefSpline{{0, 0, 0, 0, 1, 1, 1, 1}, 3}, TestGrid(4, 4, false)};
        NetFromSurface(net, s, {0, 0.5L, 1}, {0, 0.3L, 0.3L, 0.7L, 1});
        ExpectRefused(net, false);
    }
    {
        SCOPED_TRACE("every V curve the same");
        Net<T> net;
        SnapNetwork(net);
        for (int k = 1; k < net.V.Length(); ++k) net.V[k]->m_cp = net.V[0]->m_cp;
        ExpectRefused(net, false);
    }
}

// A closed V direction with only three U curves across it: the periodic cross knot vector has
// degree 2 and interior knots, and raising it would clamp it; the network is refused rather
// than combined on grids of different sizes.
TYPED_TEST(NetworkPatchTyped, ClosedDirectionWithTooFewCurvesIsRefused) {
    using T = TypeParam;
    BKnot<T> const KU0 = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    BKnot<T> KV0;
    KV0.AllocDefKnot(e_p3, true, 6 + 3);
    HGrid P;
    for (auto const& row : TestGrid(4, 6, false)) P.push_back(WrapPoints(row, 3));
    RefSurf const s{MakeRef(KU0), MakeRef(KV0), P};
    Net<T> net;
    NetFromSurface(net, s, {0, 0.35L, 0.6L, 1}, {0.1L, 0.4L, 0.75L});
    ExpectRefused(net, false);
}

} // namespace
