#include "base/BBox.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/CwAcw.h"
#include "base/VectorArray.h"

#include "CSysCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

template <class T>
class CSysPlane : public ::testing::Test {};
TYPED_TEST_SUITE(CSysPlane, RealTypes);

template <class T>
VectorArray<Vec3<T>, T> Poly(std::initializer_list<Vec3<T>> pts) {
    VectorArray<Vec3<T>, T> a;
    for (Vec3<T> const& p : pts) a.Add(p, 8);
    return a;
}

// ---- Plane tests and classification --------------------------------------------------------

TYPED_TEST(CSysPlane, PlaneSide) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    EXPECT_EQ(f.CheckPlaneSide(f.origin), T(1));
    EXPECT_EQ(f.CheckPlaneSide(At(f, 3, -4, 0.01)), T(1));
    EXPECT_EQ(f.CheckPlaneSide(At(f, 0, 0, -2)), T(-1));
    // Exactly in the plane (a frame whose axes are exact, so that the point is too).
    CSys<T> w = World<T>();
    w.origin = V3<T>(1, 2, 3);
    EXPECT_EQ(w.CheckPlaneSide(V3<T>(-4, 7, 3)), T(-1));
    EXPECT_EQ(w.CheckPlaneSide(w.origin), T(1));
}

TYPED_TEST(CSysPlane, PointsOnPlane) {
    using T = TypeParam;
    CSys<T> f = Tilted<T>();
    EXPECT_TRUE(f.IsPntsOnPlane(Poly<T>({}), T(0)));
    auto pts = Poly<T>({At(f, 1, 2), At(f, -5, 0.5, 0.009), At(f, 7, 7, -0.009)});
    EXPECT_TRUE(f.IsPntsOnPlane(pts, T(0.01)));
    EXPECT_FALSE(f.IsPntsOnPlane(pts, T(0.005)));
    pts.Add(At(f, 0, 0, -0.02), 8);
    EXPECT_FALSE(f.IsPntsOnPlane(pts, T(0.01)));
    // The distance is measured in units of |k|.
    f.k = f.k * T(2);
    EXPECT_TRUE(f.IsPntsOnPlane(Poly<T>({f.origin + f.k * T(0.004)}), T(0.005)));
}

TYPED_TEST(CSysPlane, Quadrants) {
    using T = TypeParam;
    CSys<T> const w = World<T>();
    struct Case {
        double x, y, z;
        int q;
    } const cases[] = {
        {1, 1, 0, 0},    {-1, 1, 0, 1}, {-1, -1, 0, 2},
        {1, -1, 0, 3},   {0, 1, 0, 0},                 // 90° from i and 0° from j
        {1, 0, 0, 0},    {-1, 0, 0, 1}, {0, -1, 0, 2}, // boundaries go to the lower number
        {0, 0, 0, 0},                                  // zero: both angles -1
        {0, 0, 5, 0},                                  // along k: both angles pi/2
        {2, -0.1, 3, 3},
    };
    for (Case const& c : cases) {
        Vec3<T> const v = V3<T>(c.x, c.y, c.z);
        EXPECT_EQ(w.CheckQuadrant(v), c.q) << c.x << " " << c.y << " " << c.z;
    }
    // In a view frame the quadrants follow its axes (i = -X there).
    CSys<T> top;
    top.AllocRCSysInLeft(2);
    EXPECT_EQ(top.CheckQuadrant(V3<T>(1, 1, 0)), 1);
    EXPECT_EQ(top.CheckQuadrant(V3<T>(-1, -1, 0)), 3);
}

TYPED_TEST(CSysPlane, PrincipalAxisOfViewFrames) {
    using T = TypeParam;
    for (int axis = 0; axis < 6; ++axis) {
        CSys<T> f;
        f.AllocRCSysInLeft(axis);
        EXPECT_EQ(f.CalcPAxis(T(1)), axis);
        EXPECT_EQ(f.CalcPAxis(T(1e-6)), axis);
        f.origin = V3<T>(0, 0.5, 0);
        EXPECT_EQ(f.CalcPAxis(T(1)), axis); // within tol of the world origin
        EXPECT_EQ(f.CalcPAxis(T(0.5)), e_PAxisNone);
    }
    // An i with no component of exactly ±1 is no view frame.
    CSys<T> f = Tilted<T>();
    f.origin = V3<T>(0, 0, 0);
    f.k = V3<T>(0, 0, 1);
    EXPECT_EQ(f.CalcPAxis(T(0.5)), e_PAxisNone);
    f.i = V3<T>(0, -1, 0);
    EXPECT_EQ(f.CalcPAxis(T(0.5)), e_PAxisPosZ);
}

// ---- Orientation ---------------------------------------------------------------------------

TYPED_TEST(CSysPlane, OrientationOfTwoVectors) {
    using T = TypeParam;
    CSys<T> const w = World<T>();
    EXPECT_EQ(w.CalcAcwWorld(V3<T>(1, 0, 5), V3<T>(0, 1, -5)), 1);
    EXPECT_EQ(w.CalcAcwWorld(V3<T>(0, 1, 0), V3<T>(1, 0, 0)), 0);
    EXPECT_EQ(w.CalcAcwWorld(V3<T>(1, 1, 0), V3<T>(-2, -2, 3)), -1);
    // Seen from the +Z view (i = -X) the same pair turns the other way.
    CSys<T> top;
    top.AllocRCSysInLeft(2);
    EXPECT_EQ(top.CalcAcwWorld(V3<T>(1, 0, 0), V3<T>(0, 1, 0)), 0);
}

TYPED_TEST(CSysPlane, OrientationOfPolylines) {
    using T = TypeParam;
    CSys<T> const w = World<T>();
    auto const square = Poly<T>({V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(1, 1, 0), V3<T>(0, 1, 0)});
    auto const reversed = Poly<T>({V3<T>(0, 1, 0), V3<T>(1, 1, 0), V3<T>(1, 0, 0), V3<T>(0, 0, 0)});
    auto const two = Poly<T>({V3<T>(0, 0, 0), V3<T>(1, 0, 0)});
    auto const line = Poly<T>({V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(3, 0, 0)});
    struct Case {
        char const* name;
        VectorArray<Vec3<T>, T> const* pts;
        int acw;
    } const cases[] = {
        {"square", &square, 1}, {"reversed", &reversed, 0}, {"two", &two, -1}, {"line", &line, -1}};
    for (Case const& c : cases) {
        EXPECT_EQ(w.CalcAcwWorld(*c.pts), c.acw) << c.name;
        EXPECT_EQ(CSys<T>::CalcOrient2D(*c.pts), c.acw) << c.name;
    }
    // The frame form looks along its own k: from the +Z view (i = -X) the square is clockwise.
    CSys<T> top;
    top.AllocRCSysInLeft(2);
    EXPECT_EQ(top.CalcAcwWorld(square), 0);
    // A frame on a tilted plane measures the polyline drawn in it.
    CSys<T> const f = Tilted<T>();
    auto const drawn = Poly<T>({At(f, 0, 0), At(f, 2, 0), At(f, 2, 2), At(f, 0, 2)});
    EXPECT_EQ(f.CalcAcwWorld(drawn), 1);

    // A reversal (legs parallel, opposite) counts clockwise in the frame form and not at all in
    // the 2-D form.
    auto const spike = Poly<T>({V3<T>(0, 0, 0), V3<T>(2, 0, 0), V3<T>(1, 0, 0), V3<T>(1, -1, 0)});
    EXPECT_EQ(w.CalcAcwWorld(spike), 0);
    EXPECT_EQ(CSys<T>::CalcOrient2D(spike), 1);
}

TYPED_TEST(CSysPlane, RepeatedPointsDoNotTurnAClockwisePolyline) {
    using T = TypeParam;
    CSys<T> const w = World<T>();
    // Clockwise: one turn of -pi/2 and three corners with a zero leg; counting their undefined
    // angle (-1) as a clockwise turn would add +1 each and make the sum positive.
    auto const cw = Poly<T>({V3<T>(0, 0, 0), V3<T>(0, 1, 0), V3<T>(1, 1, 0), V3<T>(1, 1, 0),
                             V3<T>(1, 0, 0), V3<T>(1, 0, 0)});
    EXPECT_EQ(w.CalcAcwWorld(cw), 0);
    EXPECT_EQ(CSys<T>::CalcOrient2D(cw), 0);
    // A leg along k has no extent in the plane either.
    auto const lifted = Poly<T>({V3<T>(0, 0, 0), V3<T>(0, 1, 0), V3<T>(1, 1, 0), V3<T>(1, 1, 5),
                                 V3<T>(1, 0, 5), V3<T>(1, 0, 9)});
    EXPECT_EQ(w.CalcAcwWorld(lifted), 0);
}

// ---- Angles --------------------------------------------------------------------------------

TYPED_TEST(CSysPlane, AngleOfVector) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    double const tol = 10 * Tol<T>();
    CSys<T> const w = World<T>();
    EXPECT_EQ(w.AngleAcwVectorWorld(V3<T>(0, 0, 3)), T(-1));
    EXPECT_EQ(w.AngleAcwVectorWorld(V3<T>(1e-11, 0, 3)), T(-1)); // not longer than 1e-10
    EXPECT_EQ(f.AngleAcwVectorWorld(V3<T>(0, 0, 0)), T(-1));
    EXPECT_NEAR(f.AngleAcwVectorWorld(f.j * T(-2)), 3 * kPi / 2, tol);
    EXPECT_NEAR(f.AngleAcwVectorWorld(f.i + f.k), 0, tol);
    EXPECT_NEAR(f.AngleAcwVectorWorld(f.j * T(0.5) - f.k), kPi / 2, tol);
    EXPECT_NEAR(f.AngleAcwVectorWorld(-f.i), kPi, tol);
    EXPECT_NEAR(f.AngleAcwVectorWorld(f.i - f.j), 7 * kPi / 4, tol);
    // Just below i the result stays inside [0, 2·pi).
    T const a = w.AngleAcwVectorWorld(V3<T>(1, -1e-30, 0));
    EXPECT_GE(a, T(0));
    EXPECT_LT(a, T(2 * kPi));
}

// The anticlockwise angle of a unit direction at angle t in the plane of f.
template <class T>
T PntAngle(CSys<T> const& f, double t, double ref) {
    return f.AngleAcwPntWorld(At(f, 3 * std::cos(t), 3 * std::sin(t), 0.7), T(ref));
}

TYPED_TEST(CSysPlane, AngleOfPointNearReference) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    double const tol = 100 * Tol<T>();
    // ref 0: the angle itself in (-pi, pi].
    for (double t : {0.0, 1.0, 2.0, 3.0, -1.0, -2.5}) EXPECT_NEAR(PntAngle(f, t, 0), t, tol) << t;
    // ref 3.5: window (pi/2, 5pi/2).
    EXPECT_NEAR(PntAngle(f, 1, 3.5), 1 + 2 * kPi, tol);
    EXPECT_NEAR(PntAngle(f, 2, 3.5), 2, tol);
    // ref -0.5: window (-3pi/2, pi/2).
    EXPECT_NEAR(PntAngle(f, 2, -0.5), 2 - 2 * kPi, tol);
    // ref 0 and an angle of 0 or below: window (-3pi/2, pi/2).
    EXPECT_NEAR(PntAngle(f, -3, 0), -3, tol);
    // Large references.
    EXPECT_NEAR(PntAngle(f, 1, 20 * kPi + 0.2), 1 + 20 * kPi, 1e3 * Tol<T>());
    EXPECT_NEAR(PntAngle(f, 1, -20 * kPi - 0.2), 1 - 20 * kPi, 1e3 * Tol<T>());
    // Near 0 and pi the angle snaps.
    CSys<T> const w = World<T>();
    EXPECT_EQ(w.AngleAcwPntWorld(V3<T>(1, 1e-12, 0), T(0)), T(0));
    EXPECT_EQ(w.AngleAcwPntWorld(V3<T>(-1, 1e-12, 0), T(0)), T(kPi));
    // A point on the axis k has no angle, whatever the reference.
    for (double ref : {0.0, 3.5, -7.0})
        EXPECT_EQ(w.AngleAcwPntWorld(V3<T>(0, 0, 4), T(ref)), T(-1)) << ref;
}

TYPED_TEST(CSysPlane, AngleOfPointOnTheJAxisKeepsItsDirection) {
    using T = TypeParam;
    CSys<T> const w = World<T>();
    // +j seen near 3.5 (window (pi/2, 5pi/2)) lies on both edges: the edge nearer the
    // reference is pi/2. The centre 3pi/2 would be the direction -j.
    EXPECT_NEAR(w.AngleAcwPntWorld(V3<T>(0, 2, 0), T(3.5)), kPi / 2, Tol<T>());
    EXPECT_NEAR(w.AngleAcwPntWorld(V3<T>(0, 2, 0), T(-0.5)), kPi / 2, Tol<T>());
    EXPECT_NEAR(w.AngleAcwPntWorld(V3<T>(0, -2, 0), T(2)), 3 * kPi / 2, Tol<T>());
    EXPECT_NEAR(w.AngleAcwPntWorld(V3<T>(0, -2, 0), T(-2)), -kPi / 2, Tol<T>());
    EXPECT_NEAR(w.AngleAcwPntWorld(V3<T>(0, 2, 0), T(6.5)), 5 * kPi / 2, Tol<T>());

    // For every direction and reference: the result shows the point's direction and stays
    // within 3pi/2 of the reference (the window is 2pi wide and its centre within pi/2 of it).
    for (int s = -8; s <= 8; ++s) {
        double const t = s * kPi / 8;
        Vec3<T> const p = V3<T>(2 * std::cos(t), 2 * std::sin(t), 1);
        for (double ref = -9; ref <= 9; ref += 0.25) {
            double const a = w.AngleAcwPntWorld(p, T(ref));
            EXPECT_NEAR(std::cos(a), std::cos(t), 1e2 * Tol<T>()) << t << " " << ref;
            EXPECT_NEAR(std::sin(a), std::sin(t), 1e2 * Tol<T>()) << t << " " << ref;
            EXPECT_LE(std::abs(a - ref), 1.5 * kPi + 1e-6) << t << " " << ref;
        }
    }
}

// ---- Direction snapping --------------------------------------------------------------------

TYPED_TEST(CSysPlane, AngleSnap) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    double const tol = 10 * Tol<T>();
    Vec3<T> const p1 = At(f, 1, 1);
    auto dirAt = [&](double deg, double z = 0) {
        double const r = deg * kPi / 180;
        return At(f, 1 + 5 * std::cos(r), 1 + 5 * std::sin(r), z);
    };
    auto expectAt = [&](Vec3<T> const& out, double deg) {
        double const r = deg * kPi / 180;
        Vec3<T> const want = f.i * T(std::cos(r)) + f.j * T(std::sin(r));
        ExpectVec(out, want.x, want.y, want.z, tol);
    };
    Vec3<T> out;
    f.AngleSnap(out, dirAt(50), p1, T(kPi / 4));
    expectAt(out, 45);
    f.AngleSnap(out, dirAt(-50), p1, T(kPi / 4));
    expectAt(out, -45);
    f.AngleSnap(out, dirAt(170), p1, T(kPi / 4));
    expectAt(out, 180);
    // A direction out of the plane is measured in space (here about 45.9° from i) and dropped
    // into the plane.
    f.AngleSnap(out, dirAt(10, 5), p1, T(kPi / 4));
    expectAt(out, 45);
    // No step: the angle to i is kept.
    f.AngleSnap(out, dirAt(50), p1, T(0));
    expectAt(out, 50);

    // Quotients of exactly 0.5 and 1.5 round away from zero.
    CSys<T> const w = World<T>();
    Vec3<T> const up = V3<T>(0, 1, 0);
    T const a = up.Angle(w.i); // pi/2
    w.AngleSnap(out, up, V3<T>(0, 0, 0), a * T(2));
    ExpectVec(out, -1, 0, 0, tol); // one step of pi
    T const step = a / T(1.5);
    ASSERT_EQ(a / step, T(1.5));
    w.AngleSnap(out, up, V3<T>(0, 0, 0), step);
    ExpectVec(out, std::cos(2 * step), std::sin(2 * step), 0, tol);

    // With no turn towards j in the plane it goes to the clockwise side.
    w.AngleSnap(out, V3<T>(1, 0, 1), V3<T>(0, 0, 0), T(kPi / 4));
    ExpectVec(out, std::sqrt(0.5), -std::sqrt(0.5), 0, tol);
    // Along -i, or no direction at all: returned unchanged.
    w.AngleSnap(out, V3<T>(-3, 0, 0), V3<T>(0, 0, 0), T(0.3));
    EXPECT_EQ(out, V3<T>(-1, 0, 0));
    w.AngleSnap(out, V3<T>(2, 2, 2), V3<T>(2, 2, 2), T(0.3));
    EXPECT_EQ(out, V3<T>(0, 0, 0));
    // A step too small to count stays unsnapped instead of overflowing the step count.
    w.AngleSnap(out, V3<T>(1, 1, 0), V3<T>(0, 0, 0), T(1e-30));
    ExpectVec(out, std::sqrt(0.5), std::sqrt(0.5), 0, tol);
}

TYPED_TEST(CSysPlane, CrossSnap) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    double const tol = 10 * Tol<T>();
    Vec3<T> const p1 = At(f, 2, 2);
    struct Case {
        double x, y;
        double si, sj;
    } const cases[] = {{3, 2.5, 1, 1}, {0, 3, -1, 1}, {1, 1, -1, -1}, {5, -4, 1, -1}};
    for (Case const& c : cases) {
        Vec3<T> out;
        f.CrossSnap(out, At(f, c.x, c.y), p1);
        Vec3<T> const want = (f.i * T(c.si) + f.j * T(c.sj)).Unit();
        ExpectVec(out, want.x, want.y, want.z, tol);
        // The shape diagonal: a = size.x, b = size.y, swapped by the flag.
        Vec2<T> const size = V2<T>(2, 1);
        f.CrossSnapShape(out, At(f, c.x, c.y), p1, size, 0);
        Vec3<T> const w0 = (f.i * T(2 * c.si) + f.j * T(c.sj)).Unit();
        ExpectVec(out, w0.x, w0.y, w0.z, tol);
        f.CrossSnapShape(out, At(f, c.x, c.y), p1, size, 1);
        Vec3<T> const w1 = (f.i * T(c.si) + f.j * T(2 * c.sj)).Unit();
        ExpectVec(out, w1.x, w1.y, w1.z, tol);
    }
}

// ---- Pick rays -----------------------------------------------------------------------------

TYPED_TEST(CSysPlane, PickRayMeetsThePlane) {
    using T = TypeParam;
    CSys<T> f = World<T>();
    f.origin = V3<T>(0, 0, 3);
    Vec3<T> out;
    f.IntersectEventCSys(out, BRay<T>(V3<T>(1, 2, 10), V3<T>(1, 1, -7)));
    ExpectVec(out, 2, 3, 3, 10 * Tol<T>());
    // Parallel to the plane: the ray origin projected onto it.
    f.IntersectEventCSys(out, BRay<T>(V3<T>(1, 2, 10), V3<T>(1, 1, 0)));
    ExpectVec(out, 1, 2, 3, 0);
    // Tilted frame: the hit lies in the plane and on the ray.
    CSys<T> const t = Tilted<T>();
    BRay<T> const ray(At(t, 1, 2, 5), t.k * T(-1) + t.i * T(0.3));
    t.IntersectEventCSys(out, ray);
    Vec3<T> local;
    t.CalcPntWorldToCs(local, out);
    ExpectVec(local, 2.5, 2, 0, 100 * Tol<T>());
    // Not within the angle window but with no usable component along k: out unchanged.
    out = V3<T>(7, 7, 7);
    f.IntersectEventCSys(out, BRay<T>(V3<T>(1, 2, 10), V3<T>(1e-6, 0, 1e-12)));
    EXPECT_EQ(out, V3<T>(7, 7, 7));
}

TYPED_TEST(CSysPlane, FastPickInViewFrames) {
    using T = TypeParam;
    CSys<T> f;
    f.AllocRCSysInLeft(2);
    f.origin = V3<T>(1, 2, 3);
    Vec2<T> out;
    f.IntersectEventCSysCsFast(out, BRay<T>(V3<T>(5, 7, 0), V3<T>(0, 0, -1)), 2);
    EXPECT_EQ(out, V2<T>(-4, 5));
    // For every view frame the table branch equals the general conversion.
    Vec3<T> const o = V3<T>(-2, 4, 9);
    for (int axis = 0; axis < 6; ++axis) {
        CSys<T> v;
        v.AllocRCSysInLeft(axis);
        v.origin = V3<T>(0.5, -1, 2);
        BRay<T> const ray(o, -v.k);
        Vec2<T> fast, general;
        v.IntersectEventCSysCsFast(fast, ray, axis);
        v.CalcPntWorldToCs(general, o);
        EXPECT_EQ(fast, general) << axis;
        // The perspective branch hits the plane and gives the same pair.
        v.IntersectEventCSysCsFast(fast, ray, 6);
        EXPECT_NEAR(fast.x, general.x, 10 * Tol<T>()) << axis;
        EXPECT_NEAR(fast.y, general.y, 10 * Tol<T>()) << axis;
    }
    // Perspective in a tilted frame: the local pair of the crossing.
    CSys<T> const t = Tilted<T>();
    t.IntersectEventCSysCsFast(out, BRay<T>(At(t, 1, 2, 4), t.i - t.k * T(2)), 7);
    EXPECT_NEAR(out.x, 3, 100 * Tol<T>());
    EXPECT_NEAR(out.y, 2, 100 * Tol<T>());
    // The table branch reads only the tables and the origin, not the frame's axes.
    t.IntersectEventCSysCsFast(out, BRay<T>(V3<T>(5, 7, 0), V3<T>(0, 0, -1)), 2);
    EXPECT_EQ(out, V2<T>(-(5 - t.origin.x), 7 - t.origin.y));
}

// ---- Outlines, mirroring and offsetting ----------------------------------------------------

TYPED_TEST(CSysPlane, BoxOutlines) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    BBox<T> box;
    box.min = V3<T>(-1, 2, -3);
    box.max = V3<T>(4, 5, 6);
    box.valid = true;
    VectorArray<Vec3<T>, T> out;
    out.Add(V3<T>(0, 0, 0), 8); // any old content goes
    for (int top = 0; top < 2; ++top) {
        if (top)
            f.OutlineBOXtop(out, box);
        else
            f.OutlineBOXbottom(out, box);
        ASSERT_EQ(out.Length(), 5);
        EXPECT_EQ(out[4], out[0]);
        double const z = top ? 6 : -3;
        double const xs[4] = {-1, 4, 4, -1};
        double const ys[4] = {2, 2, 5, 5};
        for (int m = 0; m < 4; ++m) {
            Vec3<T> const want = At(f, xs[m], ys[m], z);
            ExpectVec(out[m], want.x, want.y, want.z, 0);
        }
    }
}

TYPED_TEST(CSysPlane, OffsetOpenPolyline) {
    using T = TypeParam;
    CSys<T> const w = World<T>();
    auto const src = Poly<T>({V3<T>(0, 0, 0), V3<T>(10, 0, 0)});
    VectorArray<Vec3<T>, T> out1, out2;
    w.Offset(out1, out2, src, 1, T(2));
    ASSERT_EQ(out1.Length(), 2);
    ASSERT_EQ(out2.Length(), 2);
    EXPECT_EQ(out1[0], V3<T>(0, 2, 0));
    EXPECT_EQ(out1[1], V3<T>(10, 2, 0));
    EXPECT_EQ(out2[0], src[0]);
    EXPECT_EQ(out2[1], src[1]);
    w.Offset(out1, out2, src, 0, T(2));
    EXPECT_EQ(out1[1], src[1]);
    EXPECT_EQ(out2[1], V3<T>(10, -2, 0));
    w.Offset(out1, out2, src, 2, T(2));
    EXPECT_EQ(out1[0], V3<T>(0, 1, 0));
    EXPECT_EQ(out2[0], V3<T>(0, -1, 0));

    // A corner is mitred: both offset edges stay parallel at distance d.
    auto const bend = Poly<T>({V3<T>(0, 0, 0), V3<T>(4, 0, 0), V3<T>(4, 3, 0)});
    w.Offset(out1, out2, bend, 0, T(1));
    ExpectVec(out2[0], 0, -1, 0);
    ExpectVec(out2[1], 5, -1, 0, 10 * Tol<T>());
    ExpectVec(out2[2], 5, 3, 0, 10 * Tol<T>());
}

TYPED_TEST(CSysPlane, OffsetClosedPolyline) {
    using T = TypeParam;
    CSys<T> const w = World<T>();
    auto const sq = Poly<T>(
        {V3<T>(0, 0, 0), V3<T>(10, 0, 0), V3<T>(10, 10, 0), V3<T>(0, 10, 0), V3<T>(0, 0, 0)});
    VectorArray<Vec3<T>, T> out1, out2;
    w.Offset(out1, out2, sq, 2, T(2));
    ASSERT_EQ(out1.Length(), 5);
    double const in[5][2] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}};
    double const outer[5][2] = {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, -1}};
    for (int m = 0; m < 5; ++m) {
        ExpectVec(out1[m], in[m][0], in[m][1], 0, 10 * Tol<T>());
        ExpectVec(out2[m], outer[m][0], outer[m][1], 0, 10 * Tol<T>());
    }
}

TYPED_TEST(CSysPlane, OffsetEdgeCases) {
    using T = TypeParam;
    CSys<T> const w = World<T>();
    VectorArray<Vec3<T>, T> out1, out2;
    // One point (in a buffer of exactly one): no direction, so it stays; nothing is read past
    // the end.
    VectorArray<Vec3<T>, T> one(1);
    one[0] = V3<T>(3, 4, 5);
    for (int lrc : {0, 1, 2}) {
        w.Offset(out1, out2, one, lrc, T(2));
        ASSERT_EQ(out1.Length(), 1);
        ASSERT_EQ(out2.Length(), 1);
        EXPECT_EQ(out1[0], one[0]);
        EXPECT_EQ(out2[0], one[0]);
    }
    // No points.
    w.Offset(out1, out2, Poly<T>({}), 1, T(2));
    EXPECT_EQ(out1.Length(), 0);
    EXPECT_EQ(out2.Length(), 0);
    // Another side value: both outputs are the source.
    auto const src = Poly<T>({V3<T>(0, 0, 0), V3<T>(10, 0, 0), V3<T>(10, 5, 0)});
    w.Offset(out1, out2, src, 3, T(2));
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(out1[m], src[m]);
        EXPECT_EQ(out2[m], src[m]);
    }
    // The source as one of the outputs.
    VectorArray<Vec3<T>, T> want1, want2;
    w.Offset(want1, want2, src, 2, T(1));
    VectorArray<Vec3<T>, T> self = src;
    w.Offset(self, out2, self, 2, T(1));
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(self[m], want1[m]);
        EXPECT_EQ(out2[m], want2[m]);
    }
    // The side from an enumeration cell.
    struct Side {
        int v;
        int Int() const { return v; }
    };
    w.Offset(out1, out2, src, Side{1}, T(2));
    EXPECT_EQ(out1[0], V3<T>(0, 2, 0));
    EXPECT_EQ(out2[0], src[0]);
}

} // namespace
