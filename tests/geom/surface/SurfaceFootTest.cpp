// Foot points and ray hits on grid surfaces: the two distance functors, the window searches
// swept over the cells of clamped and closed surfaces (compared with dense sampling, including
// the seam cell of a closed direction and the last iso value of an open one), the iso-curve
// searches with their straight shortcut, the border classification of grid positions and the
// point-in-loops test.

#include "NurbsSurfaceKit.h"
#include "base/BRay.h"
#include "base/Line.h"
#include "base/Range.h"
#include "base/Vec2.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/IterPnt.h"
#include "geom/surface/NSurfIsoDistF.h"
#include "geom/surface/SurFoot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace sref;
using namespace kit;

namespace {

struct SurfaceFootCase {
    char const* name;
    int nu, p;
    bool closedU;
    int nv, q;
    bool closedV;
};

SurfaceFootCase const c_surfaceFootCases[] = {
    {"bicubic_clamped", 6, 3, false, 5, 2, false},
    {"cubic_closedU", 9, 3, true, 5, 2, false},
    {"quad_closedV", 4, 1, false, 7, 2, true},
    {"bilinear", 2, 1, false, 2, 1, false},
};

Surf SurfaceFootMakeRef(SurfaceFootCase const& c) {
    Surf s;
    s.p = c.p;
    s.q = c.q;
    s.U = c.closedU ? Periodic(c.nu - c.p, c.p) : Clamped(c.nu, c.p);
    s.V = c.closedV ? Periodic(c.nv - c.q, c.q) : Clamped(c.nv, c.q);
    s.P = Grid(c.nu, c.nv, c.closedU, c.p, c.closedV, c.q, true);
    return s;
}

template <class T>
class SurfaceFootTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(SurfaceFootTyped, Reals);

template <class T>
Vec3<T> At(GridSurface<T> const& s, T u, T v) {
    Vec3<T> p;
    s.CalcPnt(p, u, v);
    return p;
}

// A unit vector roughly normal to the surface at (u, v), from the reference derivatives.
template <class T>
Vec3<T> Normal(Surf const& ref, T u, T v) {
    P3 const a = ref.D1(0, u, v);
    P3 const b = ref.D1(1, u, v);
    LD const x = a.y * b.z - a.z * b.y;
    LD const y = a.z * b.x - a.x * b.z;
    LD const z = a.x * b.y - a.y * b.x;
    LD const n = std::sqrt(x * x + y * y + z * z);
    if (!(n > 0)) return Vec3<T>(T(0), T(0), T(1));
    return Vec3<T>(static_cast<T>(x / n), static_cast<T>(y / n), static_cast<T>(z / n));
}

// The cell boundaries of a direction: the distinct knots of the valid range.
template <class T>
std::vector<T> SpanCuts(BKnot<T> const& k) {
    std::vector<T> r;
    for (int i = k.Degree(); i < k.Length() - k.Degree(); ++i)
        if (r.empty() || k[i] > r.back()) r.push_back(k[i]);
    return r;
}

// The cell boundaries from the iso list: an open direction's list ends with the end of the
// valid range (the last iso value); a closed direction's does not, and its last cell, from the
// last iso value to the end of the range, is the seam cell.
template <class T>
std::vector<T> IsoCuts(KnotIso<T> const& iso, BKnot<T> const& k, bool closed) {
    std::vector<T> r;
    for (int i = 0; i < iso.Length(); ++i) r.push_back(iso[i]);
    if (closed && (r.empty() || r.back() < k.EndT())) r.push_back(k.EndT());
    return r;
}

struct Best {
    bool found = false;
    SurFoot<double, Vec3<double>> foot;
};

// The sweep a grid surface runs: every cell, the range's maximum tightened to the best
// distance found so far.
template <class T, class S>
bool SweepPnt(SurFoot<T, Vec3<T>>& best, Vec3<T> const& p, S const& s, std::vector<T> const& cu,
              std::vector<T> const& cv) {
    Range<T> range(T(0), std::numeric_limits<T>::max());
    bool found = false;
    for (size_t i = 0; i + 1 < cu.size(); ++i)
        for (size_t j = 0; j + 1 < cv.size(); ++j) {
            SurFoot<T, Vec3<T>> f;
            if (!IterateSurfPntFnc<T, S>(f, p, s, Vec2<T>(cu[i], cv[j]),
                                         Vec2<T>(cu[i + 1], cv[j + 1]), range))
                continue;
            if (!found || f.m_dist < best.m_dist) {
                best = f;
                found = true;
                range.max = f.m_dist;
            }
        }
    return found;
}

template <class T, class S>
bool SweepRay(SurFoot<T, Vec3<T>>& best, BRay<T> const& ray, S const& s, std::vector<T> const& cu,
              std::vector<T> const& cv, T tol) {
    bool found = false;
    for (size_t i = 0; i + 1 < cu.size(); ++i)
        for (size_t j = 0; j + 1 < cv.size(); ++j) {
            SurFoot<T, Vec3<T>> f;
            if (!IterateSurfRayFnc<T, S>(f, ray, s, Vec2<T>(cu[i], cv[j]),
                                         Vec2<T>(cu[i + 1], cv[j + 1]), tol))
                continue;
            if (!found || f.m_dist < best.m_dist) {
                best = f;
                found = true;
            }
        }
    return found;
}

// The least of f over an n x n sampling of the valid ranges (ends included).
template <class T, class F>
T Dense(GridSurface<T> const& s, F const& f, int n = 120) {
    T best = std::numeric_limits<T>::max();
    T const u0 = s.m_knot_u.StartT();
    T const u1 = s.m_knot_u.EndT();
    T const v0 = s.m_knot_v.StartT();
    T const v1 = s.m_knot_v.EndT();
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            T const u = i == n ? u1 : u0 + (u1 - u0) * T(i) / T(n);
            T const v = j == n ? v1 : v0 + (v1 - v0) * T(j) / T(n);
            T const d = f(At(s, u, v));
            if (d < best) best = d;
        }
    return best;
}

template <class T>
T Eps() {
    return sizeof(T) == 8 ? T(1e-9) : T(2e-4);
}

// Target parameters as fractions of the valid ranges: inside, at the start (the seam of a
// closed direction) and at the end (the last iso value of an open direction).
struct Frac {
    double fu, fv;
};
Frac const c_fracs[] = {{0.37, 0.61}, {0.0, 0.45}, {1.0, 0.3}, {0.52, 0.0},
                        {0.21, 1.0},  {1.0, 1.0},  {0.0, 0.0}, {0.999, 0.5}};

template <class T>
void Params(T& u, T& v, GridSurface<T> const& s, Frac const& f) {
    T const u0 = s.m_knot_u.StartT();
    T const u1 = s.m_knot_u.EndT();
    T const v0 = s.m_knot_v.StartT();
    T const v1 = s.m_knot_v.EndT();
    u = f.fu == 1.0 ? u1 : u0 + (u1 - u0) * T(f.fu);
    v = f.fv == 1.0 ? v1 : v0 + (v1 - v0) * T(f.fv);
}

} // namespace

// ---- Functors -------------------------------------------------------------------------------

TYPED_TEST(SurfaceFootTyped, PointFunctorEvaluatesMeasuresEdgesAndBoundsWindows) {
    using T = TypeParam;
    Surf const ref = SurfaceFootMakeRef(c_surfaceFootCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    Vec3<T> const target(T(1.5), T(2), T(3));
    Range<T> const range(T(0), T(100));
    NSurfPntDistF<T, GridSurface<T>> a(s, target, range);
    NSurfPntDistF<T, GridSurface<T>> b(s, target, range);
    a.Calculate(T(0.25), T(0.5));
    b.Calculate(T(0.75), T(0.5));
    P3 const e = ref.Pnt(0.25L, 0.5L);
    EXPECT_LT(RelErr(a.pos, e), Tol<T>() * 50);
    EXPECT_EQ(a.u, T(0.25));
    EXPECT_EQ(a.v, T(0.5));
    EXPECT_NEAR(a.dist, target.Dist(a.pos), Eps<T>());
    EXPECT_NEAR(a.CalculateEdgDist(b), target.DistEdg(a.pos, b.pos), Eps<T>());
    EXPECT_LE(a.CalculateEdgDist(b), std::min(a.dist, b.dist) + Eps<T>());

    // The window's sphere: a range around the real distances holds, one far above or below
    // every possible distance does not.
    EXPECT_TRUE(a.IsInRange(a, b, a, b));
    Range<T> const far(T(1000), T(2000));
    NSurfPntDistF<T, GridSurface<T>> c(s, target, far);
    c.Calculate(T(0.25), T(0.5));
    EXPECT_FALSE(c.IsInRange(a, b, a, b));
    Range<T> const near(T(0), a.dist * T(0.01));
    NSurfPntDistF<T, GridSurface<T>> d(s, target, near);
    d.Calculate(T(0.25), T(0.5));
    EXPECT_FALSE(d.IsInRange(a, a, a, a)); // one point: radius 0, distance far above the max
    EXPECT_TRUE(
        d.IsInRange(a, b, a, b) ==
        (target.Dist((a.pos + b.pos) * T(0.5)) - a.pos.Dist(b.pos) * T(0.5) <= a.dist * T(0.01)));

    // Assignment through the base takes the result fields only.
    Vec3<T> const other(T(9), T(9), T(9));
    NSurfPntDistF<T, GridSurface<T>> g(s, other, far);
    static_cast<IterPosDistFunctor2<T>&>(g) = a;
    EXPECT_EQ(g.u, a.u);
    EXPECT_EQ(g.v, a.v);
    EXPECT_EQ(g.dist, a.dist);
    EXPECT_EQ(g.pos.x, a.pos.x);
    EXPECT_EQ(g.target, &other);
    EXPECT_EQ(g.range, &far);
}

TYPED_TEST(SurfaceFootTyped, RayFunctorEvaluatesMeasuresEdgesAndBoundsWindows) {
    using T = TypeParam;
    Surf const ref = SurfaceFootMakeRef(c_surfaceFootCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    Vec3<T> const hit = At<T>(s, T(0.4), T(0.6));
    BRay<T> const ray(hit + Vec3<T>(T(0), T(0), T(5)), Vec3<T>(T(0), T(0), T(-1)));
    NSurfRayDistF<T, NurbsSurface<T>> a(s, ray, T(1e-3));
    NSurfRayDistF<T, NurbsSurface<T>> b(s, ray, T(1e-3));
    a.Calculate(T(0.4), T(0.6));
    b.Calculate(T(0.9), T(0.1));
    EXPECT_NEAR(a.dist, T(0), Eps<T>() * 10);
    EXPECT_NEAR(b.dist, ray.Dist(b.pos), Eps<T>());
    EXPECT_NEAR(a.CalculateEdgDist(b), ray.DistEdge(a.pos, b.pos), Eps<T>());
    EXPECT_TRUE(b.IsInRange(a, b, a, b));
    // A window of one far point (radius 0) lies beyond the tolerance.
    EXPECT_FALSE(b.IsInRange(b, b, b, b));
    NSurfRayDistF<T, NurbsSurface<T>> wide(s, ray, b.dist * T(2));
    EXPECT_TRUE(wide.IsInRange(b, b, b, b));
}

// ---- Window searches ------------------------------------------------------------------------

TYPED_TEST(SurfaceFootTyped, PointOnPlanePatchIsFoundWithItsParameters) {
    using T = TypeParam;
    // A flat, non-rational 3 x 3 patch of degree 2 in z = 1 whose mapping is one to one.
    Surf ref;
    ref.p = 2;
    ref.q = 2;
    ref.U = Clamped(3, 2);
    ref.V = Clamped(3, 2);
    ref.P.assign(3, std::vector<H>(3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ref.P[i][j] = {i + 0.2L * j * j * 0.5L, j + 0.1L * i, 1, 1};
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    Range<T> const range(T(0), std::numeric_limits<T>::max());
    T const uvs[][2] = {{0.3, 0.7}, {0.5, 0.5}, {0.05, 0.9}, {0.8, 0.15}};
    for (auto const& uv : uvs) {
        Vec3<T> const p = At<T>(s, uv[0], uv[1]);
        SurFoot<T, Vec3<T>> f;
        ASSERT_TRUE((IterateSurfPntFnc<T, GridSurface<T>>(f, p, s, Vec2<T>(T(0), T(0)),
                                                          Vec2<T>(T(1), T(1)), range)));
        EXPECT_NEAR(f.m_dist, T(0), sizeof(T) == 8 ? 1e-9 : 1e-4);
        EXPECT_NEAR(f.m_u, uv[0], sizeof(T) == 8 ? 1e-8 : 1e-3);
        EXPECT_NEAR(f.m_v, uv[1], sizeof(T) == 8 ? 1e-8 : 1e-3);
        Vec3<T> const back = At<T>(s, f.m_u, f.m_v);
        EXPECT_NEAR(back.Dist(f.m_pnt), T(0), Eps<T>());
        EXPECT_NEAR(f.m_dist, p.Dist(f.m_pnt), Eps<T>());
    }
}

TYPED_TEST(SurfaceFootTyped, PointSweepFindsTheNearestPointLikeDenseSampling) {
    using T = TypeParam;
    for (SurfaceFootCase const& c : c_surfaceFootCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = SurfaceFootMakeRef(c);
        Points<T> store;
        KitNurbs<T> s(store);
        Fill(s, ref, c.closedU, c.closedV);
        s.AllocIso(1);
        std::vector<T> const su = SpanCuts(s.m_knot_u);
        std::vector<T> const sv = SpanCuts(s.m_knot_v);
        std::vector<T> const iu = IsoCuts(s.m_iso_u, s.m_knot_u, c.closedU);
        std::vector<T> const iv = IsoCuts(s.m_iso_v, s.m_knot_v, c.closedV);
        ASSERT_GE(iu.size(), 2u);
        ASSERT_GE(iv.size(), 2u);
        EXPECT_EQ(iu.back(), s.m_knot_u.EndT());
        EXPECT_EQ(iv.back(), s.m_knot_v.EndT());
        for (Frac const& fr : c_fracs) {
            T u;
            T v;
            Params(u, v, s, fr);
            SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
            // Near the surface above (u, v), and a point farther off.
            Vec3<T> const n = Normal<T>(ref, u, v);
            for (T off : {T(0.05), T(-0.08), T(0.9)}) {
                Vec3<T> const p = At<T>(s, u, v) + n * off;
                T const dense = Dense<T>(s, [&](Vec3<T> const& q) { return p.Dist(q); });
                for (int pass = 0; pass < 2; ++pass) {
                    std::vector<T> const& cu = pass == 0 ? su : iu;
                    std::vector<T> const& cv = pass == 0 ? sv : iv;
                    SurFoot<T, Vec3<T>> f;
                    ASSERT_TRUE((SweepPnt<T, NurbsSurface<T>>(f, p, s, cu, cv)));
                    // The grid surface hands the minimiser the cells between iso parameters:
                    // there the foot is the nearest point. Whole knot spans are coarser cells,
                    // in which the minimiser's zoom on the nearest chord can settle a little off
                    // the nearest point when the target lies far from a strongly curved cell.
                    T const slack = pass == 1
                                        ? (sizeof(T) == 8 ? T(1e-7) : T(1e-4))
                                        : (sizeof(T) == 8 ? T(1e-7) : T(1e-4)) + dense * T(0.01);
                    EXPECT_LE(f.m_dist, dense + slack);
                    EXPECT_NEAR(f.m_dist, p.Dist(f.m_pnt), Eps<T>() * 10);
                    EXPECT_NEAR(At<T>(s, f.m_u, f.m_v).Dist(f.m_pnt), T(0), Eps<T>());
                    EXPECT_GE(f.m_u, s.m_knot_u.StartT());
                    EXPECT_LE(f.m_u, s.m_knot_u.EndT());
                    EXPECT_GE(f.m_v, s.m_knot_v.StartT());
                    EXPECT_LE(f.m_v, s.m_knot_v.EndT());
                }
            }
        }
    }
}

TYPED_TEST(SurfaceFootTyped, PointSearchOutsideTheRangeFailsAtTheFirstTest) {
    using T = TypeParam;
    Surf const ref = SurfaceFootMakeRef(c_surfaceFootCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    Vec3<T> const p(T(40), T(-30), T(25));
    T const dense = Dense<T>(
        s, [&](Vec3<T> const& q) { return p.Dist(q); }, 40);
    // A maximum below every distance of the window, and a minimum above all of them.
    Range<T> const low(T(0), dense * T(0.5));
    Range<T> const high(dense * T(4), dense * T(5));
    for (Range<T> const& r : {low, high}) {
        SurFoot<T, Vec3<T>> f;
        f.m_dist = T(-1);
        EXPECT_FALSE((IterateSurfPntFnc<T, GridSurface<T>>(f, p, s, Vec2<T>(T(0), T(0)),
                                                           Vec2<T>(T(1), T(1)), r)));
        // The foot still holds the centre sample of the first narrowed window.
        EXPECT_GE(f.m_dist, T(0));
        EXPECT_NEAR(f.m_dist, p.Dist(At<T>(s, f.m_u, f.m_v)), Eps<T>() * 100);
    }
    // A range that holds the nearest distance succeeds.
    SurFoot<T, Vec3<T>> f;
    EXPECT_TRUE((IterateSurfPntFnc<T, GridSurface<T>>(
        f, p, s, Vec2<T>(T(0), T(0)), Vec2<T>(T(1), T(1)), Range<T>(T(0), dense * T(1.01)))));
    EXPECT_LE(f.m_dist, dense + Eps<T>() * 100);
}

TYPED_TEST(SurfaceFootTyped, RaySweepHitsWhereTheRayPiercesAndMissesAnswerFalse) {
    using T = TypeParam;
    for (SurfaceFootCase const& c : c_surfaceFootCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = SurfaceFootMakeRef(c);
        Points<T> store;
        KitNurbs<T> s(store);
        Fill(s, ref, c.closedU, c.closedV);
        s.AllocIso(1);
        std::vector<T> const su = SpanCuts(s.m_knot_u);
        std::vector<T> const sv = SpanCuts(s.m_knot_v);
        std::vector<T> const iu = IsoCuts(s.m_iso_u, s.m_knot_u, c.closedU);
        std::vector<T> const iv = IsoCuts(s.m_iso_v, s.m_knot_v, c.closedV);
        T const tol = sizeof(T) == 8 ? T(1e-6) : T(1e-3);
        for (Frac const& fr : c_fracs) {
            T u;
            T v;
            Params(u, v, s, fr);
            SCOPED_TRACE(testing::Message() << "u " << u << " v " << v);
            Vec3<T> const n = Normal<T>(ref, u, v);
            Vec3<T> const tilt = n + Vec3<T>(T(0.3), T(-0.2), T(0.1));
            Vec3<T> const hit = At<T>(s, u, v);
            BRay<T> const ray(hit + tilt * T(3), tilt * T(-1));
            T const dense = Dense<T>(s, [&](Vec3<T> const& q) { return ray.Dist(q); });
            for (int pass = 0; pass < 2; ++pass) {
                SurFoot<T, Vec3<T>> f;
                ASSERT_TRUE((SweepRay<T, GridSurface<T>>(f, ray, s, pass == 0 ? su : iu,
                                                         pass == 0 ? sv : iv, tol)));
                EXPECT_LE(f.m_dist, dense + Eps<T>());
                EXPECT_LE(f.m_dist, sizeof(T) == 8 ? T(1e-8) : T(1e-3));
                EXPECT_NEAR(f.m_dist, ray.Dist(f.m_pnt), Eps<T>() * 10);
                EXPECT_NEAR(At<T>(s, f.m_u, f.m_v).Dist(f.m_pnt), T(0), Eps<T>());
            }
            // The same ray moved sideways far off the surface misses every cell.
            Vec3<T> side(tilt.y, -tilt.x, T(0));
            if (side.Length() < T(1e-3)) side = Vec3<T>(T(1), T(0), T(0));
            BRay<T> const miss(ray.origin + side * (T(100) / side.Length()), ray.direction);
            SurFoot<T, Vec3<T>> f;
            EXPECT_FALSE((SweepRay<T, GridSurface<T>>(f, miss, s, su, sv, tol)));
        }
    }
}

TYPED_TEST(SurfaceFootTyped, SearchesOnDamagedWindowsEnd) {
    using T = TypeParam;
    Surf const ref = SurfaceFootMakeRef(c_surfaceFootCases[1]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, true, false);
    T const nan = std::numeric_limits<T>::quiet_NaN();
    T const big = std::numeric_limits<T>::max();
    Vec3<T> const p(T(1), T(1), T(1));
    BRay<T> const ray(p, Vec3<T>(T(0), T(0), T(1)));
    Range<T> const range(T(0), big);
    Vec2<T> const windows[][2] = {
        {Vec2<T>(nan, T(0)), Vec2<T>(T(1), T(1))},
        {Vec2<T>(T(-1e6), T(-1e6)), Vec2<T>(T(1e6), T(1e6))},
        {Vec2<T>(T(0.5), T(0.5)), Vec2<T>(T(0.5), T(0.5))},
        {Vec2<T>(T(1), T(1)), Vec2<T>(T(0), T(0))},
    };
    for (auto const& w : windows) {
        SurFoot<T, Vec3<T>> f;
        IterateSurfPntFnc<T, GridSurface<T>>(f, p, s, w[0], w[1], range);
        IterateSurfRayFnc<T, GridSurface<T>>(f, ray, s, w[0], w[1], T(1e-3));
    }
    // An empty (zero) window answers its single point.
    SurFoot<T, Vec3<T>> f;
    EXPECT_TRUE((IterateSurfPntFnc<T, GridSurface<T>>(f, p, s, Vec2<T>(T(0.5), T(0.5)),
                                                      Vec2<T>(T(0.5), T(0.5)), range)));
    EXPECT_EQ(f.m_u, T(0.5));
    EXPECT_EQ(f.m_v, T(0.5));
}

// ---- Iso-curve searches ---------------------------------------------------------------------

TYPED_TEST(SurfaceFootTyped, IsoRaySearchesFindTheNearestPointOfTheIsoCurve) {
    using T = TypeParam;
    for (SurfaceFootCase const& c : c_surfaceFootCases) {
        if (c.nu == 2 || c.nv == 2) continue; // the straight shortcut is tested below
        SCOPED_TRACE(c.name);
        Surf const ref = SurfaceFootMakeRef(c);
        Points<T> store;
        KitNurbs<T> s(store);
        Fill(s, ref, c.closedU, c.closedV);
        std::vector<T> const su = SpanCuts(s.m_knot_u);
        std::vector<T> const sv = SpanCuts(s.m_knot_v);
        T const tol = sizeof(T) == 8 ? T(1e-6) : T(1e-3);
        for (int dir = 0; dir < 2; ++dir) {
            std::vector<T> const& run = dir == 0 ? sv : su;   // cells of the running parameter
            std::vector<T> const& fixes = dir == 0 ? su : sv; // fixed parameters
            for (T fixed : {fixes.front(), (fixes.front() + fixes.back()) * T(0.5), fixes.back()})
                for (size_t k = 0; k + 1 < run.size(); ++k) {
                    T const a = run[k];
                    T const b = run[k + 1];
                    T const t0 = a + (b - a) * T(0.3);
                    Vec3<T> const hit = dir == 0 ? At<T>(s, fixed, t0) : At<T>(s, t0, fixed);
                    BRay<T> const ray(hit + Vec3<T>(T(0.2), T(0.5), T(4)),
                                      Vec3<T>(T(-0.2), T(-0.5), T(-4)));
                    SegCutLeg<T> out;
                    bool const ok = dir == 0 ? s.IterateFootPntIsoU(out, ray, a, b, fixed, tol)
                                             : s.IterateFootPntIsoV(out, ray, a, b, fixed, tol);
                    ASSERT_TRUE(ok);
                    ASSERT_NE(out.pos.m_obj, nullptr);
                    // Dense sampling of the interval.
                    T dense = std::numeric_limits<T>::max();
                    for (int i = 0; i <= 400; ++i) {
                        T const t = i == 400 ? b : a + (b - a) * T(i) / T(400);
                        dense = std::min(
                            dense, ray.Dist(dir == 0 ? At<T>(s, fixed, t) : At<T>(s, t, fixed)));
                    }
                    EXPECT_LE(out.dist, dense + Eps<T>());
                    EXPECT_NEAR(out.t, t0, sizeof(T) == 8 ? 1e-6 : 2e-3);
                    Vec3<T> const back = dir == 0 ? At<T>(s, fixed, out.t) : At<T>(s, out.t, fixed);
                    EXPECT_NEAR(back.Dist(*out.pos.m_obj), T(0), Eps<T>());
                    EXPECT_NEAR(out.dist, ray.Dist(*out.pos.m_obj), Eps<T>());

                    // A ray far off: false, the record untouched.
                    BRay<T> const miss(ray.origin + Vec3<T>(T(100), T(0), T(0)), ray.direction);
                    SegCutLeg<T> none;
                    bool const hit2 = dir == 0 ? s.IterateFootPntIsoU(none, miss, a, b, fixed, tol)
                                               : s.IterateFootPntIsoV(none, miss, a, b, fixed, tol);
                    EXPECT_FALSE(hit2);
                    EXPECT_EQ(none.pos.m_obj, nullptr);
                    EXPECT_EQ(none.t, std::numeric_limits<T>::max());
                    EXPECT_EQ(none.dist, std::numeric_limits<T>::max());
                }
        }
    }
}

TYPED_TEST(SurfaceFootTyped, AxisIsoSearchesCountOnlyTheViewPlaneCoordinates) {
    using T = TypeParam;
    Surf const ref = SurfaceFootMakeRef(c_surfaceFootCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    // A pixel-sized tolerance, as the snapping engine passes: the pruning circle of the
    // interval's ends need not hold a curve that runs back and forth in the view plane, so a
    // tolerance far below the curve's bend could drop the interval at once.
    T const tol = T(0.05);
    for (int axis = 0; axis < 6; ++axis) {
        SCOPED_TRACE(axis);
        int const x = s_xpaxis[axis];
        int const y = s_ypaxis[axis];
        int const z = 3 - x - y;
        for (int dir = 0; dir < 2; ++dir) {
            T const fixed = T(0.4);
            T const t0 = T(0.62);
            // The span of the running direction that holds t0, as the snapping engine passes it:
            // the pruning circle of the interval's ends holds a curve only as far as it bends
            // little between them.
            std::vector<T> const cuts = SpanCuts(dir == 0 ? s.m_knot_v : s.m_knot_u);
            T a = cuts.front();
            T b = cuts.back();
            for (size_t k = 0; k + 1 < cuts.size(); ++k)
                if (cuts[k] <= t0 && t0 <= cuts[k + 1]) {
                    a = cuts[k];
                    b = cuts[k + 1];
                }
            Vec3<T> p = dir == 0 ? At<T>(s, fixed, t0) : At<T>(s, t0, fixed);
            p[z] += T(50); // the depth coordinate does not count
            SegCutLeg<T> out;
            out.pos.m_obj = new Vec3<T>(T(7), T(7), T(7)); // a held position is overwritten
            bool const ok = dir == 0
                                ? s.IterateFootPntAxisIsoU(out, p, e_PAxis(axis), a, b, fixed, tol)
                                : s.IterateFootPntAxisIsoV(out, p, e_PAxis(axis), a, b, fixed, tol);
            ASSERT_TRUE(ok);
            Vec3<T> const q = *out.pos.m_obj;
            T const dx = q[x] - p[x];
            T const dy = q[y] - p[y];
            EXPECT_NEAR(out.dist, std::sqrt(dx * dx + dy * dy), Eps<T>());
            EXPECT_LE(out.dist, sizeof(T) == 8 ? T(1e-7) : T(1e-3));
            EXPECT_GT(std::abs(q[z] - p[z]), T(40));
            // Moved 1 off in a view-plane coordinate, the point is beyond a small tolerance.
            Vec3<T> o = p;
            o[x] += T(1);
            o[y] += T(1);
            SegCutLeg<T> none;
            bool const far =
                dir == 0 ? s.IterateFootPntAxisIsoU(none, o, e_PAxis(axis), a, b, fixed, T(1e-3))
                         : s.IterateFootPntAxisIsoV(none, o, e_PAxis(axis), a, b, fixed, T(1e-3));
            if (!far)
                EXPECT_EQ(none.pos.m_obj, nullptr);
            else
                EXPECT_LE(none.dist, T(1e-3));
        }
    }
}

TYPED_TEST(SurfaceFootTyped, StraightIsoCurvesTakeTheShortcutClampedToTheInterval) {
    using T = TypeParam;
    // Non-rational bilinear patch: every iso curve is a straight segment linear in its parameter.
    Surf ref = SurfaceFootMakeRef(c_surfaceFootCases[3]);
    ref.P = Unweighted(ref.P);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    ASSERT_EQ(s.CountU(), 2);
    ASSERT_EQ(s.CountV(), 2);
    T const tol = sizeof(T) == 8 ? T(1e-7) : T(1e-3);
    struct Row {
        T a, b, t0; // interval and the parameter the ray pierces
        bool inside;
    } const rows[] = {
        {T(0), T(1), T(0.3), true},        {T(0.25), T(0.75), T(0.6), true},
        {T(0.25), T(0.75), T(0.9), false}, {T(0.25), T(0.75), T(0.1), false},
        {T(0.5), T(1), T(1), true},
    };
    for (Row const& r : rows)
        for (int dir = 0; dir < 2; ++dir) {
            SCOPED_TRACE(testing::Message() << r.a << " " << r.b << " " << r.t0 << " " << dir);
            T const fixed = T(0.35);
            auto pt = [&](T t) { return dir == 0 ? At<T>(s, fixed, t) : At<T>(s, t, fixed); };
            Vec3<T> const hit = pt(r.t0);
            Vec3<T> const d = pt(T(1)) - pt(T(0));
            // A ray crossing the segment's line at right angles.
            Vec3<T> cr(d.y, -d.x, T(0.5));
            BRay<T> const ray(hit + cr, cr * T(-1));
            SegCutLeg<T> out;
            bool const ok = dir == 0 ? s.IterateFootPntIsoU(out, ray, r.a, r.b, fixed, tol)
                                     : s.IterateFootPntIsoV(out, ray, r.a, r.b, fixed, tol);
            ASSERT_NE(out.pos.m_obj, nullptr); // written whether or not it passes
            T const expect = std::max(r.a, std::min(r.b, r.t0));
            EXPECT_NEAR(out.t, expect, sizeof(T) == 8 ? 1e-9 : 1e-4);
            EXPECT_NEAR(pt(out.t).Dist(*out.pos.m_obj), T(0), Eps<T>() * 10);
            EXPECT_NEAR(out.dist, ray.Dist(*out.pos.m_obj), Eps<T>());
            EXPECT_EQ(ok, r.inside);
            // The Axis form in the top view, the point lifted far along z.
            Vec3<T> p = hit;
            p.z += T(30);
            SegCutLeg<T> ax;
            bool const okAx =
                dir == 0 ? s.IterateFootPntAxisIsoU(ax, p, e_PAxisPosZ, r.a, r.b, fixed, tol)
                         : s.IterateFootPntAxisIsoV(ax, p, e_PAxisPosZ, r.a, r.b, fixed, tol);
            ASSERT_NE(ax.pos.m_obj, nullptr);
            EXPECT_NEAR(pt(ax.t).Dist(*ax.pos.m_obj), T(0), Eps<T>() * 10);
            T const dx = ax.pos.m_obj->x - p.x;
            T const dy = ax.pos.m_obj->y - p.y;
            EXPECT_NEAR(ax.dist, std::sqrt(dx * dx + dy * dy), Eps<T>());
            if (r.inside) {
                EXPECT_TRUE(okAx);
            }
            EXPECT_GE(ax.t, r.a);
            EXPECT_LE(ax.t, r.b);
        }
    // A ray parallel to the segment gives the end b.
    T const fixed = T(0.35);
    Vec3<T> const p0 = At<T>(s, fixed, T(0));
    Vec3<T> const p1 = At<T>(s, fixed, T(1));
    BRay<T> const par(p0 + Vec3<T>(T(0), T(0), T(1)), p1 - p0);
    SegCutLeg<T> out;
    s.IterateFootPntIsoU(out, par, T(0.2), T(0.8), fixed, T(10));
    EXPECT_EQ(out.t, T(0.8));
}

TYPED_TEST(SurfaceFootTyped, DegenerateStraightIsoSegmentGivesTheStartInAxisForm) {
    using T = TypeParam;
    Surf ref = SurfaceFootMakeRef(c_surfaceFootCases[3]);
    ref.P = Unweighted(ref.P);
    ref.P[0][1] = ref.P[0][0]; // the iso curve at u = 0 collapses to one point
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    Vec3<T> const q = At<T>(s, T(0), T(0));
    // The collapsed segment's two ends agree up to rounding, so the fraction along it means
    // nothing; the foot is that point, within [a, b].
    SegCutLeg<T> out;
    EXPECT_TRUE(s.IterateFootPntAxisIsoU(out, q + Vec3<T>(T(0), T(0), T(3)), e_PAxisPosZ, T(0.1),
                                         T(0.9), T(0), T(1e-3)));
    ASSERT_NE(out.pos.m_obj, nullptr);
    EXPECT_NEAR(out.pos.m_obj->Dist(q), T(0), Eps<T>() * 10);
    EXPECT_GE(out.t, T(0.1));
    EXPECT_LE(out.t, T(0.9));
    BRay<T> const ray(q + Vec3<T>(T(0), T(0), T(3)), Vec3<T>(T(0), T(0), T(-1)));
    SegCutLeg<T> r;
    EXPECT_TRUE(s.IterateFootPntIsoU(r, ray, T(0.1), T(0.9), T(0), T(1e-3)));
    ASSERT_NE(r.pos.m_obj, nullptr);
    EXPECT_NEAR(r.pos.m_obj->Dist(q), T(0), Eps<T>() * 10);
    EXPECT_GE(r.t, T(0.1));
    EXPECT_LE(r.t, T(0.9));
}

TYPED_TEST(SurfaceFootTyped, ProjectionFractionAndIsoFunctors) {
    using T = TypeParam;
    Vec3<T> const a(T(1), T(1), T(1));
    Vec3<T> const b(T(3), T(1), T(1));
    EXPECT_EQ(ProjectionPntToLine2PntORTHO(Vec3<T>(T(2.5), T(7), T(-4)), a, b, 0, 1), T(0.75));
    EXPECT_EQ(ProjectionPntToLine2PntORTHO(Vec3<T>(T(-1), T(0), T(0)), a, b, 0, 1), T(-1));
    EXPECT_EQ(ProjectionPntToLine2PntORTHO(Vec3<T>(T(5), T(5), T(5)), a, a, 0, 1), T(0));
    // Measured in three dimensions: depth changes the fraction.
    Vec3<T> const c(T(1), T(1), T(3));
    EXPECT_EQ(ProjectionPntToLine2PntORTHO(Vec3<T>(T(1), T(1), T(2)), a, c, 0, 1), T(0.5));

    Surf const ref = SurfaceFootMakeRef(c_surfaceFootCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    BRay<T> const ray(Vec3<T>(T(0), T(0), T(10)), Vec3<T>(T(0), T(0), T(-1)));
    NSurfIsoURayDistF<T> fu;
    fu.surface = &s;
    fu.ray = &ray;
    fu.fixed = T(0.3);
    fu.tol = T(0.01);
    fu.Refresh(T(0.7));
    EXPECT_TRUE(fu.valid);
    EXPECT_NEAR(fu.pos.Dist(At<T>(s, T(0.3), T(0.7))), T(0), Eps<T>());
    EXPECT_NEAR(fu.value, ray.Dist(fu.pos), Eps<T>());
    NSurfIsoVRayDistF<T> fv;
    fv.surface = &s;
    fv.ray = &ray;
    fv.fixed = T(0.3);
    fv.tol = T(0.01);
    fv.Refresh(T(0.7));
    EXPECT_NEAR(fv.pos.Dist(At<T>(s, T(0.7), T(0.3))), T(0), Eps<T>());
    // The sphere of the two samples against the tolerance.
    T const mid = ray.Dist((fu.pos + fv.pos) * T(0.5)) - fu.pos.Dist(fv.pos) * T(0.5);
    EXPECT_EQ(fu.IsInRange(fv), mid <= T(0.01));
    fu.tol = mid + T(0.001);
    EXPECT_TRUE(fu.IsInRange(fv));
    fu.tol = mid - T(0.001);
    EXPECT_FALSE(fu.IsInRange(fv));

    Vec3<T> const cursor(T(2), T(1.5), T(-40));
    NSurfIsoUPntDistAxisF<T> ax;
    ax.surface = &s;
    ax.point = &cursor;
    ax.SetAxis(e_PAxisPosZ);
    ax.fixed = T(0.5);
    ax.tol = T(0);
    EXPECT_EQ(ax.ix, 0);
    EXPECT_EQ(ax.iy, 1);
    ax.Refresh(T(0.25));
    Vec3<T> const q = At<T>(s, T(0.5), T(0.25));
    EXPECT_NEAR(ax.value, std::hypot(q.x - cursor.x, q.y - cursor.y), Eps<T>());
    ax.SetAxis(e_PAxisNegX);
    EXPECT_EQ(ax.ix, 2);
    EXPECT_EQ(ax.iy, 1);
    NSurfIsoVPntDistAxisF<T> av;
    av.surface = &s;
    av.point = &cursor;
    av.SetAxis(e_PAxisPosY);
    av.fixed = T(0.5);
    av.Refresh(T(0.25));
    Vec3<T> const r = At<T>(s, T(0.25), T(0.5));
    EXPECT_NEAR(av.value, std::hypot(r.x - cursor.x, r.z - cursor.z), Eps<T>());
}

// The functors driven by the five-sample minimiser over a whole iso curve, against a dense
// sampling of the same curve: a ray and a cursor that miss the surface, so the minimum is a
// true distance and not a hit.
TYPED_TEST(SurfaceFootTyped, IsoFunctorsMinimisedMatchDenseSampling) {
    using T = TypeParam;
    Surf const ref = SurfaceFootMakeRef(c_surfaceFootCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    T const big = T(1e6); // never prunes: the whole curve stays a candidate
    T const fixed = T(0.35);
    constexpr int kSamples = 4000;
    BRay<T> const ray(At<T>(s, fixed, T(0.6)) + Vec3<T>(T(0.7), T(0.3), T(2)),
                      Vec3<T>(T(0.4), T(-0.2), T(-1)));
    Vec3<T> const cursor = At<T>(s, T(0.55), fixed) + Vec3<T>(T(0.4), T(-0.3), T(9));
    for (int dir = 0; dir < 2; ++dir) {
        SCOPED_TRACE(dir);
        auto curve = [&](T t) { return dir == 0 ? At<T>(s, fixed, t) : At<T>(s, t, fixed); };
        T rayDense = std::numeric_limits<T>::max();
        T axisDense = std::numeric_limits<T>::max();
        for (int i = 0; i <= kSamples; ++i) {
            Vec3<T> const q = curve(T(i) / T(kSamples));
            rayDense = std::min(rayDense, ray.Dist(q));
            axisDense = std::min(axisDense, std::hypot(q.x - cursor.x, q.y - cursor.y));
        }
        ASSERT_GT(rayDense, T(0.05));
        ASSERT_GT(axisDense, T(0.05));

        NSurfIsoURayDistF<T> fu[5];
        NSurfIsoVRayDistF<T> fv[5];
        for (int k = 0; k < 5; ++k) {
            fu[k].surface = fv[k].surface = &s;
            fu[k].ray = fv[k].ray = &ray;
            fu[k].fixed = fv[k].fixed = fixed;
            fu[k].tol = fv[k].tol = big;
        }
        bool const okRay = dir == 0 ? IterPnt<T>::Iterate5PntMin(fu, T(0), T(1))
                                    : IterPnt<T>::Iterate5PntMin(fv, T(0), T(1));
        ASSERT_TRUE(okRay);
        IterPos<T> const& r = dir == 0 ? static_cast<IterPos<T> const&>(fu[2]) : fv[2];
        // The sampling only bounds the minimum from above; near the minimum the distance is
        // flat, so the samples miss it by far less than the sampling step.
        T const gap = sizeof(T) == 8 ? T(1e-6) : T(2e-3);
        EXPECT_LE(r.value, rayDense + Eps<T>());
        EXPECT_GE(r.value, rayDense - gap);
        EXPECT_NEAR(r.pos.Dist(curve(r.t)), T(0), Eps<T>());

        NSurfIsoUPntDistAxisF<T> au[5];
        NSurfIsoVPntDistAxisF<T> av[5];
        for (int k = 0; k < 5; ++k) {
            au[k].surface = av[k].surface = &s;
            au[k].point = av[k].point = &cursor;
            au[k].SetAxis(e_PAxisPosZ);
            av[k].SetAxis(e_PAxisPosZ);
            au[k].fixed = av[k].fixed = fixed;
            au[k].tol = av[k].tol = big;
        }
        bool const okAxis = dir == 0 ? IterPnt<T>::Iterate5PntMin(au, T(0), T(1))
                                     : IterPnt<T>::Iterate5PntMin(av, T(0), T(1));
        ASSERT_TRUE(okAxis);
        IterPos<T> const& a = dir == 0 ? static_cast<IterPos<T> const&>(au[2]) : av[2];
        EXPECT_LE(a.value, axisDense + Eps<T>());
        EXPECT_GE(a.value, axisDense - gap);
    }

    // A ray that passes between the two samples: the margin is below zero, so even a zero
    // tolerance keeps the interval.
    Vec3<T> const mid = (At<T>(s, fixed, T(0.2)) + At<T>(s, fixed, T(0.8))) * T(0.5);
    BRay<T> const between(mid + Vec3<T>(T(0), T(0), T(5)), Vec3<T>(T(0), T(0), T(-1)));
    NSurfIsoURayDistF<T> p0;
    NSurfIsoURayDistF<T> p1;
    p0.surface = p1.surface = &s;
    p0.fixed = p1.fixed = fixed;
    p0.ray = p1.ray = &between;
    p0.Refresh(T(0.2));
    p1.Refresh(T(0.8));
    p0.tol = T(0);
    EXPECT_TRUE(p0.IsInRange(p1));
}

// ---- Border classification ------------------------------------------------------------------

TYPED_TEST(SurfaceFootTyped, BorderClassificationOfGridPositions) {
    using T = TypeParam;
    Surf ref;
    ref.p = 1;
    ref.q = 1;
    ref.U = Clamped(4, 1);
    ref.V = Clamped(3, 1);
    ref.P = Grid(4, 3, false, 1, false, 1, false);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    ASSERT_EQ(s.CountU(), 4);
    ASSERT_EQ(s.CountV(), 3);
    struct Row {
        int i, j, border, pos;
    } const rows[] = {{0, 0, 0, 0},   {3, 0, 1, 0}, {3, 2, 2, 0}, {0, 2, 3, 0},
                      {1, 0, 0, 1},   {1, 2, 2, 2}, {0, 1, 3, 1}, {1, 1, -1, -1},
                      {2, 1, -1, -1}, {3, 1, 1, 1}, {2, 0, 0, 2}, {2, 2, 2, 1}};
    for (Row const& r : rows) {
        SIEP e;
        s.CalcPnt_SurfPntI(e, r.i, r.j, 17);
        EXPECT_EQ(e.m_elem, 17) << r.i << " " << r.j;
        EXPECT_EQ(e.m_zero, 0);
        EXPECT_EQ(e.m_border, r.border) << r.i << " " << r.j;
        EXPECT_EQ(e.m_pos, r.pos) << r.i << " " << r.j;
    }
    // Every border place walks back to its grid position along the edge.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            SIEP e;
            s.CalcPnt_SurfPntI(e, i, j, 0);
            if (e.m_border < 0) continue;
            int u = -1;
            int v = -1;
            GridEdgPntToUV(u, v, s, static_cast<e_AcwEdg4>(e.m_border), e.m_pos);
            EXPECT_EQ(u, i);
            EXPECT_EQ(v, j);
        }
}

// ---- Point inside loops ---------------------------------------------------------------------

namespace {

template <class T>
NurbsCurve<T>* Poly(Points<T>& store, std::vector<std::array<double, 2>> const& pts) {
    DynamicArray<int> idx;
    for (auto const& p : pts) idx.Add(store.AddPoint(Vec3<T>(T(p[0]), T(p[1]), T(0)), 16), 8);
    auto* c = new NurbsCurve<T>(store, idx, true);
    c->m_closed = true;
    c->RefreshBox();
    return c;
}

} // namespace

TYPED_TEST(SurfaceFootTyped, PointInsideOutlineAndOutsideHoles) {
    using T = TypeParam;
    Points<T> store;
    Container<NurbsCurve<T>> loops;
    T const tol = T(1e-4);
    EXPECT_FALSE(IsPntInsideCurLoopsFnc(Vec3<T>(T(1), T(1), T(0)), loops, e_PAxisPosZ, tol));
    loops.ReAllocNull(3);
    loops[0] = Poly(store, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    loops[1] = Poly(store, {{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    loops[2] = Poly(store, {{6, 6}, {8, 6}, {8, 8}, {6, 8}});
    struct Row {
        double x, y;
        bool inside;
    } const rows[] = {{1, 1, true},   {5, 5, true},   {3, 3, false}, {7, 7, false},  {9, 5, true},
                      {11, 5, false}, {-1, 5, false}, {5, 3, true},  {20, 20, false}};
    for (Row const& r : rows)
        EXPECT_EQ(IsPntInsideCurLoopsFnc(Vec3<T>(T(r.x), T(r.y), T(0)), loops, e_PAxisPosZ, tol),
                  r.inside)
            << r.x << " " << r.y;

    // The outline's box is taken in three dimensions: a point off the loops' plane is outside.
    EXPECT_FALSE(IsPntInsideCurLoopsFnc(Vec3<T>(T(5), T(5), T(2)), loops, e_PAxisPosZ, tol));

    // The same through the base curve type, and a missing outline.
    Container<BaseCurve<T>> base;
    base.ReAllocNull(2);
    base[0] = Poly(store, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    base[1] = Poly(store, {{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    EXPECT_TRUE(IsPntInsideCurLoopsFnc(Vec3<T>(T(5), T(5), T(0)), base, e_PAxisPosZ, tol));
    EXPECT_FALSE(IsPntInsideCurLoopsFnc(Vec3<T>(T(3), T(3), T(0)), base, e_PAxisPosZ, tol));
    Container<BaseCurve<T>> holes;
    holes.ReAllocNull(1);
    EXPECT_FALSE(IsPntInsideCurLoopsFnc(Vec3<T>(T(5), T(5), T(0)), holes, e_PAxisPosZ, tol));
}
