#include "base/MemBlock.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

#include "VecCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr double kVecPi = std::numbers::pi;

template <class T>
class VecGeom : public ::testing::Test {};
TYPED_TEST_SUITE(VecGeom, RealTypes);

// ---- Normalisation, alignment, mitre and cross products ------------------------------------

TYPED_TEST(VecGeom, NormalizeReportsZeroAndNaNAsFailure) {
    using T = TypeParam;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double in[3];
        bool ok;
        double out[3];
    } const cases[] = {
        {{0, 0, 0}, false, {0, 0, 0}},    {{0, 0, -3}, true, {0, 0, -1}},
        {{3, 4, 0}, true, {0.6, 0.8, 0}}, {{1e-15, 0, 0}, true, {1, 0, 0}},
        {{nan, 1, 2}, false, {0, 0, 0}},  {{-2, 2, -1}, true, {-2 / 3.0, 2 / 3.0, -1 / 3.0}},
    };
    for (Case const& c : cases) {
        Vec3<T> v = V3<T>(c.in[0], c.in[1], c.in[2]);
        EXPECT_EQ(v.Normalize(), c.ok) << c.in[0] << " " << c.in[1] << " " << c.in[2];
        ExpectVec(v, c.out[0], c.out[1], c.out[2]);
        // Unit leaves the source alone and gives the same vector.
        Vec3<T> const src = V3<T>(c.in[0], c.in[1], c.in[2]);
        ExpectVec(src.Unit(), c.out[0], c.out[1], c.out[2]);
    }
}

TYPED_TEST(VecGeom, AlignNegatesOnlyWhenPointingAway) {
    using T = TypeParam;
    struct Case {
        Vec3<T> v, ref;
        bool negated;
    } const cases[] = {
        {V3<T>(1, 2, 3), V3<T>(1, 0, 0), false},   {V3<T>(1, 2, 3), V3<T>(-1, 0, 0), true},
        {V3<T>(1, 0, 0), V3<T>(0, 5, 0), false}, // perpendicular: cosine 0 is not below 0
        {V3<T>(1, 2, 3), V3<T>(0, 0, 0), true},  // a zero reference counts as opposite
        {V3<T>(0, 0, 0), V3<T>(1, 0, 0), true},  // so does a zero vector itself
        {V3<T>(1, 1, 0), V3<T>(-1, 0.5, 0), true},
    };
    for (Case const& c : cases) {
        Vec3<T> v = c.v;
        EXPECT_EQ(v.Align(c.ref), c.negated);
        EXPECT_EQ(v, c.negated ? -c.v : c.v);
    }
}

TYPED_TEST(VecGeom, MeanVecScaleStretchesTheBisector) {
    using T = TypeParam;
    Vec3<T> m;
    m.MeanVecScale(V3<T>(1, 0, 0), V3<T>(0, 1, 0));
    ExpectVec(m, 1, 1, 0); // bisector (1, 1)/sqrt2 stretched by sqrt2
    m.MeanVecScale(V3<T>(1, 0, 0), V3<T>(1, 0, 0));
    ExpectVec(m, 1, 0, 0);
    m.MeanVecScale(V3<T>(1, 0, 0), V3<T>(-1, 0, 0));
    ExpectVec(m, 0, 0, 0); // opposite directions: no bisector
    // A zero direction: the other one, not stretched by 1/cos(pi/2).
    m.MeanVecScale(V3<T>(0, 0, 0), V3<T>(0, 3, 0));
    ExpectVec(m, 0, 1, 0);
    m.MeanVecScale(V3<T>(0, 0, -2), V3<T>(0, 0, 0));
    ExpectVec(m, 0, 0, -1);
    // A point moved by s along the mitre lies s from both lines: 60 degrees between the legs.
    Vec3<T> const a = V3<T>(1, 0, 0);
    Vec3<T> const b = V3<T>(0.5, std::sqrt(3.0) / 2, 0);
    m.MeanVecScale(a, b);
    Vec3<T> const p = m * T(2);
    Vec3<T> const o = V3<T>(0, 0, 0);
    // Distance from p to the line along a (x axis) and along b.
    EXPECT_NEAR(p.DistLine(o, a), 2.0 / std::cos(kVecPi / 6) * std::sin(kVecPi / 6), 1e-5);
    EXPECT_NEAR(p.DistLine(o, a), p.DistLine(o, b), 1e-5);
}

TYPED_TEST(VecGeom, CrossLegAndCrossRightInPlatfGiveTheReversedProduct) {
    using T = TypeParam;
    Vec3<T> const a = V3<T>(1, 2, 3);
    Vec3<T> const b = V3<T>(-4, 0.5, 2);
    Vec3<T> const expect = V3<T>(3 * 0.5 - 2 * 2, 1 * 2 - 3 * -4, 2 * -4 - 1 * 0.5);
    Vec3<T> c1 = V3<T>(9, 9, 9);
    Vec3<T> c2 = V3<T>(9, 9, 9);
    c1.CrossLeg(a, b);
    c2.CrossRightInPlatf(a, b);
    EXPECT_EQ(c1, expect);
    EXPECT_EQ(c2, expect);
    c1.CrossLeg(V3<T>(1, 0, 0), V3<T>(0, 1, 0));
    EXPECT_EQ(c1, V3<T>(0, 0, -1)); // x then y gives -z: b × a
    EXPECT_EQ(V3<T>(1, 0, 0).Cross(V3<T>(0, 1, 0)), V3<T>(0, 0, 1));
}

// ---- Angles ----------------------------------------------------------------------------------

TYPED_TEST(VecGeom, AngleAndCosineOfVectorPairs) {
    using T = TypeParam;
    struct Case {
        Vec3<T> a, b;
        double cos, angle;
    } const cases[] = {
        {V3<T>(1, 0, 0), V3<T>(0, 3, 0), 0, kVecPi / 2},
        {V3<T>(1, 0, 0), V3<T>(-2, 0, 0), -1, kVecPi},
        {V3<T>(0, 0, 5), V3<T>(0, 0, 1), 1, 0},
        {V3<T>(1, 1, 0), V3<T>(1, 0, 0), std::sqrt(0.5), kVecPi / 4},
        // zero vectors: the cosine is -1 and the angle -1 (undefined), not pi
        {V3<T>(0, 0, 0), V3<T>(1, 2, 3), -1, -1},
        {V3<T>(1, 2, 3), V3<T>(0, 0, 0), -1, -1},
        {V3<T>(0, 0, 0), V3<T>(0, 0, 0), -1, -1},
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(Vec3<T>::AngleCos(c.a, c.b), c.cos, Tol<T>());
        EXPECT_NEAR(c.a.Angle(c.b), c.angle, 1e-6);
    }
}

TYPED_TEST(VecGeom, AngleOfNearlyParallelVectorsIsClampedNotNaN) {
    using T = TypeParam;
    // Rounding pushes some of these cosines past 1; the clamp keeps acos defined.
    bool sawOver = false;
    for (int i = 1; i < 200; ++i) {
        Vec3<T> const a = V3<T>(0.1 * i, 0.3 + 0.07 * i, -0.2 * i);
        Vec3<T> const b = a * T(3.3);
        sawOver = sawOver || a.Dot(b) / (a.Length() * b.Length()) > T(1);
        T const c = Vec3<T>::AngleCos(a, b);
        EXPECT_LE(c, T(1));
        T const ang = a.Angle(b);
        EXPECT_FALSE(std::isnan(ang));
        EXPECT_NEAR(ang, 0, 1e-3);
        T const opp = a.Angle(-b);
        EXPECT_FALSE(std::isnan(opp));
        EXPECT_NEAR(opp, kVecPi, 1e-3);
    }
    EXPECT_TRUE(sawOver) << "the table no longer exercises the clamp";
}

TYPED_TEST(VecGeom, Angle2DUsesOnlyTheNamedComponents) {
    using T = TypeParam;
    struct Case {
        Vec3<T> a, b;
        int i, j;
        double angle;
    } const cases[] = {
        {V3<T>(1, 0, 5), V3<T>(0, 1, -7), 0, 1, kVecPi / 2},
        {V3<T>(9, 1, 1), V3<T>(-4, 1, -1), 1, 2, kVecPi / 2},
        {V3<T>(2, 9, 0), V3<T>(-2, -4, 0), 0, 2, kVecPi},
        {V3<T>(3, 0, 0), V3<T>(9, 9, 0), 0, 1, kVecPi / 4},
        {V3<T>(3, 0, 0), V3<T>(9, 9, 0), 1, 0, kVecPi / 4}, // the order of the indexes is free
        {V3<T>(0, 0, 4), V3<T>(1, 2, 3), 0, 1, -1},         // zero in the named components
        {V3<T>(1, 2, 3), V3<T>(0, 5, 0), 0, 2, -1},
    };
    for (Case const& c : cases) EXPECT_NEAR(c.a.Angle2D(c.b, c.i, c.j), c.angle, 1e-6);
}

TYPED_TEST(VecGeom, TurningAngleAndVertexAngle) {
    using T = TypeParam;
    struct Case {
        Vec3<T> p0, p1, p2;
        double fwd, vertex;
    } const cases[] = {
        {V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(3, 0, 0), 0, kVecPi}, // straight on
        {V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(0, 0, 0), kVecPi, 0}, // reversal
        {V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(1, 2, 0), kVecPi / 2, kVecPi / 2},
        {V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(2, 1, 0), kVecPi / 4, 3 * kVecPi / 4},
        {V3<T>(1, 1, 1), V3<T>(1, 1, 1), V3<T>(2, 0, 0), kVecPi, kVecPi}, // zero first leg
        {V3<T>(0, 0, 0), V3<T>(1, 1, 1), V3<T>(1, 1, 1), kVecPi, kVecPi}, // zero second leg
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(Vec3<T>::AngleFwd(c.p0, c.p1, c.p2), c.fwd, 1e-3);
        EXPECT_NEAR(Vec3<T>::Angle3pnt(c.p0, c.p1, c.p2), c.vertex, 1e-3);
    }
}

TYPED_TEST(VecGeom, Vec2AnglesAndPolarAngle) {
    using T = TypeParam;
    struct Case {
        double x, y;
        double angle, acw;
    } const cases[] = {
        {1, 0, 0, 0},
        {-1, 0, kVecPi, kVecPi},
        {0, -1, kVecPi / 2, 3 * kVecPi / 2},
        {0, 0, -1, 0},
        {0, 2, kVecPi / 2, kVecPi / 2},
        {1, 1, kVecPi / 4, kVecPi / 4},
        {1, -1, kVecPi / 4, 7 * kVecPi / 4},
        {-3, -3, 3 * kVecPi / 4, 5 * kVecPi / 4},
        {-0.0, 0, -1, 0},   // -0 is the zero vector too
        {1, -1e-20, 0, 0},  // just below +X: 0, not 2·pi
        {1, -1e-300, 0, 0}, // (the same in float, where y rounds to -0)
    };
    for (Case const& c : cases) {
        Vec2<T> const v = V2<T>(c.x, c.y);
        EXPECT_NEAR(v.Angle(), c.angle, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(v.AngleAcw(), c.acw, 1e-6) << c.x << "," << c.y;
        EXPECT_GE(v.AngleAcw(), T(0));
        EXPECT_LT(v.AngleAcw(), T(2 * kVecPi));
    }
    EXPECT_NEAR(V2<T>(1, 0).Angle(V2<T>(0, -4)), kVecPi / 2, 1e-6);
    EXPECT_EQ(V2<T>(1, 0).Angle(V2<T>(0, 0)), T(-1));
    EXPECT_EQ(Vec2<T>::AngleCos(V2<T>(0, 0), V2<T>(1, 0)), T(-1));
    EXPECT_NEAR(Vec2<T>::AngleCos(V2<T>(2, 0), V2<T>(-1, 0)), -1, Tol<T>());
    EXPECT_FALSE(std::isnan(V2<T>(0.1, 0.7).Angle(V2<T>(0.3, 2.1))));
}

// ---- Points and edges ------------------------------------------------------------------------

TYPED_TEST(VecGeom, ProjectionOntoAnEdge) {
    using T = TypeParam;
    Vec3<T> const p0 = V3<T>(1, 1, 0);
    Vec3<T> const p1 = V3<T>(5, 1, 0);
    struct Case {
        Vec3<T> p;
        double t;
        Vec3<T> foot;
        double dist;
    } const cases[] = {
        {V3<T>(3, 4, 0), 0.5, V3<T>(3, 1, 0), 3},
        {V3<T>(7, 1, 2), 1.5, p1, std::sqrt(8.0)}, // beyond p1: the end point, t > 1
        {V3<T>(-1, 1, 0), -0.5, p0, 2},            // before p0
        {V3<T>(1, 1, 0), 0, p0, 0},
        {V3<T>(5, 0, 0), 1, p1, 1},
    };
    for (Case const& c : cases) {
        Vec3<T> d;
        EXPECT_NEAR(c.p.ProjSlope(d, p0, p1), c.t, Tol<T>());
        EXPECT_EQ(d, p1 - p0);
        Vec3<T> foot;
        EXPECT_NEAR(c.p.ProjEdge(foot, p0, p1), c.t, Tol<T>());
        EXPECT_EQ(foot, c.foot);
        EXPECT_NEAR(c.p.DistEdg(p0, p1), c.dist, 1e-6);
        EXPECT_NEAR(c.p.DistEdgSq(p0, p1), c.dist * c.dist, 1e-5);

        Vec2<T> const q(c.p.x, c.p.y);
        Vec2<T> foot2;
        q.ProjEdge(foot2, Vec2<T>(p0.x, p0.y), Vec2<T>(p1.x, p1.y));
        EXPECT_EQ(foot2, Vec2<T>(c.foot.x, c.foot.y));
    }
    // A zero-length edge is its point.
    Vec3<T> foot;
    EXPECT_EQ(V3<T>(3, 4, 0).ProjEdge(foot, p0, p0), T(0));
    EXPECT_EQ(foot, p0);
    EXPECT_NEAR(V3<T>(4, 5, 0).DistEdg(p0, p0), 5, 1e-6);
    EXPECT_NEAR(V3<T>(4, 5, 0).DistLine(p0, p0), 5, 1e-6);
    Vec2<T> foot2;
    V2<T>(3, 4).ProjEdge(foot2, V2<T>(1, 1), V2<T>(1, 1));
    EXPECT_EQ(foot2, V2<T>(1, 1));
}

TYPED_TEST(VecGeom, DistanceToTheInfiniteLine) {
    using T = TypeParam;
    Vec3<T> const a = V3<T>(0, 0, 0);
    Vec3<T> const b = V3<T>(2, 0, 0);
    EXPECT_NEAR(V3<T>(1, 1, 0).DistLine(a, b), 1, 1e-6);
    EXPECT_NEAR(V3<T>(30, 3, 4).DistLine(a, b), 5, 1e-5); // far beyond the segment still 5
    EXPECT_NEAR(V3<T>(30, 3, 4).DistEdg(a, b), std::sqrt(28.0 * 28 + 25), 1e-4);
    EXPECT_NEAR(V3<T>(-7, 0, 0).DistLine(a, b), 0, 1e-6);
}

TYPED_TEST(VecGeom, EvalAndMoveOnLine) {
    using T = TypeParam;
    Vec3<T> p;
    p.EvalOnEdge(V3<T>(1, 2, 3), V3<T>(3, 2, 1), T(0.25));
    ExpectVec(p, 1.5, 2, 2.5);
    p.EvalOnEdge(V3<T>(1, 2, 3), V3<T>(3, 2, 1), T(-1));
    ExpectVec(p, -1, 2, 5);

    Vec3<T> m = V3<T>(1, 1, 1);
    m.MoveOnLine(V3<T>(0, 0, 0), V3<T>(0, 0, 10), T(2));
    ExpectVec(m, 1, 1, 3);
    m.MoveOnLine(V3<T>(5, 5, 5), V3<T>(5, 5, 5), T(2)); // no direction: no move
    ExpectVec(m, 1, 1, 3);

    Vec2<T> q = V2<T>(1, 1);
    q.MoveOnLine(V2<T>(0, 0), V2<T>(-3, 4), T(10));
    EXPECT_NEAR(q.x, -5, 1e-5);
    EXPECT_NEAR(q.y, 9, 1e-5);
    // The 2-D move needs an edge longer than 1e-10, compared in double precision: the float
    // nearest to 1e-10 lies just above it and moves.
    bool const isFloat = sizeof(T) == sizeof(float);
    struct Case {
        double len;
        bool moves;
    } const cases[] = {{5e-11, false}, {1e-10, isFloat}, {3e-10, true}, {0, false}};
    for (Case const& c : cases) {
        Vec2<T> r = V2<T>(1, 1);
        r.MoveOnLine(V2<T>(0, 0), V2<T>(c.len, 0), T(1));
        EXPECT_NEAR(r.x, c.moves ? 2 : 1, 1e-6) << c.len;
        EXPECT_EQ(r.y, T(1));
    }
}

// ---- 2-D lines -------------------------------------------------------------------------------

TYPED_TEST(VecGeom, IntSlopeAndIntLines) {
    using T = TypeParam;
    T t = T(42);
    EXPECT_FALSE(Vec2<T>::IntSlope(t, V2<T>(0, 0), V2<T>(1, 0), V2<T>(0, 1), V2<T>(2, 0)));
    EXPECT_EQ(t, T(42));
    EXPECT_TRUE(Vec2<T>::IntSlope(t, V2<T>(0, 0), V2<T>(2, 0), V2<T>(1, -1), V2<T>(0, 1)));
    EXPECT_NEAR(t, 0.5, Tol<T>());
    // Nearly parallel, determinant 1e-11: parallel.
    t = T(42);
    EXPECT_FALSE(Vec2<T>::IntSlope(t, V2<T>(0, 0), V2<T>(1, 0), V2<T>(0, 1), V2<T>(1, 1e-11)));
    EXPECT_EQ(t, T(42));
    // Determinant 1e-9: a crossing, far away.
    EXPECT_TRUE(Vec2<T>::IntSlope(t, V2<T>(0, 0), V2<T>(1, 0), V2<T>(0, 1), V2<T>(1, 1e-9)));
    EXPECT_NEAR(t / T(1e9), -1, 1e-4);

    // Lines through points: t is the fraction along a0 -> a1, also outside [0, 1].
    EXPECT_TRUE(Vec2<T>::IntLines(t, V2<T>(0, 0), V2<T>(4, 4), V2<T>(0, 2), V2<T>(2, 0)));
    EXPECT_NEAR(t, 0.25, Tol<T>());
    EXPECT_TRUE(Vec2<T>::IntLines(t, V2<T>(0, 0), V2<T>(1, 0), V2<T>(3, -1), V2<T>(3, 1)));
    EXPECT_NEAR(t, 3, Tol<T>());
}

TYPED_TEST(VecGeom, IntEdgesAcceptsCrossingsWithinTol) {
    using T = TypeParam;
    struct Case {
        Vec2<T> a0, a1, b0, b1;
        double tol;
        bool hit;
    } const cases[] = {
        {V2<T>(0, 0), V2<T>(2, 2), V2<T>(0, 2), V2<T>(2, 0), 1e-6, true},
        // the crossing lies 0.05 beyond the end of b
        {V2<T>(0, 0), V2<T>(4, 0), V2<T>(1, 0.05), V2<T>(1, 1), 0.1, true},
        {V2<T>(0, 0), V2<T>(4, 0), V2<T>(1, 0.05), V2<T>(1, 1), 0.01, false},
        // beyond the end of a
        {V2<T>(0, 0), V2<T>(1, 0), V2<T>(1.05, -1), V2<T>(1.05, 1), 0.1, true},
        {V2<T>(0, 0), V2<T>(1, 0), V2<T>(1.05, -1), V2<T>(1.05, 1), 0.01, false},
        // parallel, even overlapping: false
        {V2<T>(0, 0), V2<T>(4, 0), V2<T>(1, 0), V2<T>(3, 0), 1.0, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Vec2<T>::IntEdges(c.a0, c.a1, c.b0, c.b1, T(c.tol)), c.hit);
}

TYPED_TEST(VecGeom, SubNormNormalisesTheXYDifference) {
    using T = TypeParam;
    Vec2<T> v = V2<T>(7, 7);
    v.SubNorm(V3<T>(4, 6, 100), V3<T>(1, 2, -3));
    EXPECT_NEAR(v.x, 0.6, Tol<T>());
    EXPECT_NEAR(v.y, 0.8, Tol<T>());
    v.SubNorm(V3<T>(1, 2, 100), V3<T>(1, 2, -3)); // only z differs
    EXPECT_EQ(v, V2<T>(0, 0));
    v.SubNorm(V3<T>(1e-11, 0, 0), V3<T>(0, 0, 0)); // not longer than 1e-10
    EXPECT_EQ(v, V2<T>(0, 0));
}

// ---- View axes -------------------------------------------------------------------------------

TEST(ViewAxis, TablesShowTheTwoOtherComponentsOfARightHandedViewFrame) {
    for (int a = 0; a < 6; ++a) {
        Vec3<double> i(0, 0, 0);
        Vec3<double> j(0, 0, 0);
        i[s_xpaxis[a]] = s_xpsign[a];
        j[s_ypaxis[a]] = s_ypsign[a];
        Vec3<double> dir(0, 0, 0);
        dir[a % 3] = a < 3 ? 1 : -1;
        // The view shows the two world components other than its axis, and i × j points back
        // at the viewer (against the viewing direction).
        EXPECT_NE(s_xpaxis[a], a % 3) << a;
        EXPECT_NE(s_ypaxis[a], a % 3) << a;
        EXPECT_EQ(i.Cross(j), -dir) << a;
    }
}

TYPED_TEST(VecGeom, CalcPAxisClassifiesSignedUnitAxes) {
    using T = TypeParam;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y, z, tol;
        int axis;
    } const cases[] = {
        {1, 0, 0, 0.001, 0},           {0, 1, 0, 0.001, 1},
        {0, 0, 1, 0.001, 2},           {-1, 0, 0, 0.001, 3},
        {0, -1, 0, 0.001, 4},          {0, 0, -1, 0.001, 5},
        {0.7071, 0.7071, 0, 0.001, 6}, {0, 0, 0, 0.001, 6},
        {nan, nan, nan, 0.001, 6},     {1, 5, 0, 0.01, 0}, // only the component under test is read
        {1, 1, 0, 0.001, 0},                               // tie: x is tested first
        {0, -1, 1, 0.001, 4},                              // tie: y before z
        {0.3, 0.3, -1, 0.001, 5},                          // x and y miss, z is -1
        {0.9995, 0, 0, 0.001, 0},      {0.998, 0, 0, 0.001, 6},
        {1.5, 0, 0, 0.5, 6}, // the window is open: 1 + tol is outside
        {0.5, 0, 0, 0.5, 6}, // and so is 1 - tol
        {-1.25, 0, 0, 0.5, 3},
    };
    for (Case const& c : cases)
        EXPECT_EQ(V3<T>(c.x, c.y, c.z).CalcPAxis(T(c.tol)), c.axis)
            << c.x << "," << c.y << "," << c.z << " tol " << c.tol;
}

TYPED_TEST(VecGeom, IsEqualAxisComparesTheShownComponents) {
    using T = TypeParam;
    EXPECT_TRUE(V3<T>(1, 2, 3).IsEqualAxis(V3<T>(1, 2, 9), e_PAxisPosZ));
    EXPECT_FALSE(V3<T>(1, 2, 3).IsEqualAxis(V3<T>(1, 2, 9), e_PAxisNone));
    EXPECT_FALSE(V3<T>(1, 2, 3).IsEqualAxis(V3<T>(1, 2, 9), e_PAxisPersp));
    EXPECT_TRUE(V3<T>(1, 2, 3).IsEqualAxis(V3<T>(1, 2, 3), e_PAxisPersp));
    for (int a = 0; a < 6; ++a) {
        Vec3<T> const p = V3<T>(1, 2, 3);
        Vec3<T> hidden = p;
        hidden[a % 3] = T(-50);
        EXPECT_TRUE(p.IsEqualAxis(hidden, a)) << a;
        Vec3<T> shown = p;
        shown[s_xpaxis[a]] = T(-50);
        EXPECT_FALSE(p.IsEqualAxis(shown, a)) << a;
        shown = p;
        shown[s_ypaxis[a]] = T(-50);
        EXPECT_FALSE(p.IsEqualAxis(shown, a)) << a;
        Vec3<T> const withNaN = V3<T>(std::numeric_limits<double>::quiet_NaN(), 2, 3);
        EXPECT_EQ(withNaN.IsEqualAxis(withNaN, a), a % 3 == 0) << a; // NaN shown: unequal
    }
}

// ---- Hashes ----------------------------------------------------------------------------------

TEST(VecHash, WangSumF32KnownValues) {
    struct Case {
        double x, y, z;
        unsigned start, expect;
    } const cases[] = {
        {1, 2, 3, 0, 556807821u},
        {0, 0, 0, 0, 3950974080u},
        {0, -0.0, 0, 0, 2773047989u},
        {1, 2, 3, 556807821u, 716303094u},
    };
    for (Case const& c : cases) {
        unsigned accD = c.start;
        Vec3<double>(c.x, c.y, c.z).WangSumF32(accD);
        EXPECT_EQ(accD, c.expect);
        unsigned accF = c.start;
        Vec3<float>(float(c.x), float(c.y), float(c.z)).WangSumF32(accF);
        EXPECT_EQ(accF, c.expect);
    }
    unsigned acc4 = 0;
    Vec4<double>(1, 2, 3, 4).WangSumF32(acc4);
    EXPECT_EQ(acc4, 2053492884u);
    unsigned acc4f = 0;
    Vec4<float>(1, 2, 3, 4).WangSumF32(acc4f);
    EXPECT_EQ(acc4f, 2053492884u);
}

TEST(VecHash, DoubleComponentsAreRoundedToFloatFirst) {
    unsigned a = 7;
    unsigned b = 7;
    Vec3<double>(0.1, 1.0 + 1e-12, -3.7).WangSumF32(a);
    Vec3<float>(0.1f, 1.0f, -3.7f).WangSumF32(b);
    EXPECT_EQ(a, b);
    unsigned c = 7;
    Vec3<double>(0.1, 1.0 + 1e-6, -3.7).WangSumF32(c);
    EXPECT_NE(a, c);
}

// ---- Stored form -----------------------------------------------------------------------------

template <class V>
void ExpectStoredBytes(V const& v, unsigned long long size) {
    MemBlock stream(5); // a small block size makes values span blocks
    MemBlockW w(stream);
    EXPECT_TRUE(v.Export(w));
    EXPECT_EQ(stream.DataSize(), size);
    unsigned char bytes[32];
    MemBlockR r(stream);
    ASSERT_TRUE(r.ReadNextRaw(bytes, size));
    EXPECT_EQ(std::memcmp(bytes, &v, size), 0); // the components, raw, in field order
}

TEST(VecStream, ExportWritesTheRawComponents) {
    ExpectStoredBytes(Vec3<double>(1.5, -2, 1e300), 24);
    ExpectStoredBytes(Vec3<float>(1.5f, -2, 3), 12);
    ExpectStoredBytes(Vec2<float>(1.5f, -2), 8);
    ExpectStoredBytes(Vec2<double>(1.5, -2), 16);
    ExpectStoredBytes(Vec2<int>(-1, 70000), 8);
    ExpectStoredBytes(Vec3<int>(-1, 70000, 3), 12);
    ExpectStoredBytes(Vec4<double>(1, 2, 3, 0.5), 32);
    ExpectStoredBytes(Vec4<float>(1, 2, 3, 0.5f), 16);
    ExpectStoredBytes(Vec4<int>(1, 2, 3, -4), 16);
}

TEST(VecStream, RoundTripKeepsEveryBitPattern) {
    Vec3<double> const in(std::numeric_limits<double>::quiet_NaN(), -0.0,
                          std::numeric_limits<double>::denorm_min());
    Vec4<float> const in4(-0.0f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 1.25f);
    MemBlock stream(7);
    MemBlockW w(stream);
    ASSERT_TRUE(in.Export(w));
    ASSERT_TRUE(in4.Export(w));
    Vec3<double> out(1, 2, 3);
    Vec4<float> out4(1, 2, 3, 4);
    MemBlockR r(stream);
    EXPECT_TRUE(out.Import(r, 0.0));
    EXPECT_TRUE(out4.Import(r, 123.0));
    EXPECT_EQ(std::memcmp(&in, &out, sizeof(in)), 0);
    EXPECT_EQ(std::memcmp(&in4, &out4, sizeof(in4)), 0);
    EXPECT_TRUE(std::signbit(out.y));
}

TEST(VecStream, ShortStreamStopsAtTheFailingComponent) {
    MemBlock stream;
    MemBlockW w(stream);
    double const two[2] = {5, 6};
    w.WriteNextRaw(two, sizeof(two));
    Vec3<double> v(1, 2, 3);
    MemBlockR r(stream);
    EXPECT_FALSE(v.Import(r, 0));
    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.y, 6);
    EXPECT_EQ(v.z, 3); // never reached

    MemBlock empty;
    MemBlockR r0(empty);
    Vec4<double> v4(1, 2, 3, 4);
    EXPECT_FALSE(v4.Import(r0, 0));
    EXPECT_EQ(v4, Vec4<double>(1, 2, 3, 4));

    MemBlock ints;
    MemBlockW wi(ints);
    Vec4<int>(9, 8, 7, 6).Export(wi);
    Vec3<int> vi(0, 0, 0);
    MemBlockR ri(ints);
    EXPECT_TRUE(vi.Import(ri, 0));
    EXPECT_EQ(vi.x, 9);
    EXPECT_EQ(vi.z, 7);
}

} // namespace
