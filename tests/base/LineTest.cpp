#include "base/Line.h"
#include "base/BRay.h"
#include "base/Container.h"
#include "base/LinePlaneNorm.h"
#include "base/SObject.h"

#include "VecCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <type_traits>

namespace {

constexpr double kLinePi = std::numbers::pi;

// Marks an expected value that a case does not check.
constexpr double kUnsetDistance() {
    // Compared with != and no tolerance, so it has to stay a number that no case could really
    // expect. A table row that uses it by mistake for a real answer would silently lose its check.
    return -12345.0;
}

// The fixture holds no state; it exists to carry the type parameter, so the typed tests share
// nothing between them.
template <class T>
class LineGeom : public ::testing::Test {};
TYPED_TEST_SUITE(LineGeom, RealTypes);

// ---- IntersectLinesFnc -------------------------------------------------------------------------

TYPED_TEST(LineGeom, IntersectLinesFncTable) {
    using T = TypeParam;
    // Stands for a parameter that parallel lines leave without a finite value. The rows and the
    // checks below use the same constant, so the exact comparison is reliable.
    constexpr double kUnset = 1234;
    // The axis picks the kind of test. With one of the six signed axes the lines are compared as
    // seen in that view, so a difference in depth does not matter: the first row crosses although
    // b runs from z = 5 to z = -3. With e_PAxisNone or e_PAxisPersp they are compared in space,
    // and tol also bounds the gap between them: a gap of 0.5 misses with tol 0.1 and hits with
    // 1.0.
    struct Case {
        char const* what;
        Vec3<T> a0, a1, b0, b1;
        double tol;
        e_PAxis axis;
        bool hit;
        double t1, t2; // kUnset: not checked (not finite)
    } const cases[] = {
        {"view: cross in the middle", V3<T>(0, 0, 0), V3<T>(2, 0, 0), V3<T>(1, -1, 5),
         V3<T>(1, 1, -3), 1e-6, e_PAxisPosZ, true, 0.5, 0.5},
        {"view: near the end of a snaps to 1", V3<T>(0, 0, 0), V3<T>(10, 0, 0),
         V3<T>(10.001, -1, 0), V3<T>(10.001, 1, 0), 0.01, e_PAxisPosZ, true, 1, 0.5},
        {"view: just before the start of a snaps to 0", V3<T>(0, 0, 0), V3<T>(10, 0, 0),
         V3<T>(-0.001, -1, 0), V3<T>(-0.001, 1, 0), 0.01, e_PAxisNegZ, true, 0, 0.5},
        {"view: at the end of b", V3<T>(0, 0, 0), V3<T>(4, 0, 0), V3<T>(1, 2, 0),
         V3<T>(1, 0.0005, 0), 0.001, e_PAxisPosZ, true, 0.25, 1},
        {"view: crossing at 1.2", V3<T>(0, 0, 0), V3<T>(10, 0, 0), V3<T>(12, -1, 0),
         V3<T>(12, 1, 0), 0.01, e_PAxisPosZ, false, 1.2, 0.5},
        {"view: parallel", V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(0, 1, 0), V3<T>(1, 1, 5), 0.01,
         e_PAxisPosZ, false, kUnset, kUnset},
        {"view +X reads z and y", V3<T>(5, 0, 0), V3<T>(5, 0, 2), V3<T>(0, -1, 1), V3<T>(-7, 1, 1),
         1e-6, e_PAxisPosX, true, 0.5, 0.5},
        {"view -Y reads x and z", V3<T>(0, 3, 0), V3<T>(2, 3, 0), V3<T>(1, 0, -1), V3<T>(1, 9, 3),
         1e-6, e_PAxisNegY, true, 0.5, 0.25},
        {"space: skew beyond tol", V3<T>(0, 0, 0), V3<T>(2, 0, 0), V3<T>(1, -1, 0.5),
         V3<T>(1, 1, 0.5), 0.1, e_PAxisNone, false, 0.5, 0.5},
        {"space: skew within tol", V3<T>(0, 0, 0), V3<T>(2, 0, 0), V3<T>(1, -1, 0.5),
         V3<T>(1, 1, 0.5), 1.0, e_PAxisPersp, true, 0.5, 0.5},
        {"space: skew beyond tol, unsnapped", V3<T>(0, 0, 0), V3<T>(10, 0, 0), V3<T>(10.001, -1, 1),
         V3<T>(10.001, 1, 1), 0.01, e_PAxisNone, false, 1.0001, 0.5},
        {"space: snaps near the end", V3<T>(0, 0, 0), V3<T>(10, 0, 0), V3<T>(10.001, -1, 0),
         V3<T>(10.001, 1, 0), 0.01, e_PAxisNone, true, 1, 0.5},
        {"space: parallel", V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(0, 0, 0), V3<T>(2, 0, 0), 0.01,
         e_PAxisNone, false, kUnset, kUnset},
    };
    for (Case const& c : cases) {
        // Both start at a value no row expects, so a parameter the function fails to write is
        // caught by the checks below.
        T t1 = T(-77);
        T t2 = T(-77);
        bool const hit = IntersectLinesFnc<T, Vec3<T>, BRay<T>>(t1, t2, c.a0, c.a1, c.b0, c.b1,
                                                                T(c.tol), c.axis);
        EXPECT_EQ(hit, c.hit) << c.what;
        // The parameters are checked for misses as well. In "crossing at 1.2" the result is false,
        // yet t1 must still report 1.2 and t2 0.5, so a caller can learn where the lines would
        // meet. The skew row at 1.0001 shows that a miss in space leaves the parameter unsnapped.
        if (c.t1 != kUnset) {
            EXPECT_NEAR(t1, c.t1, 1e-5) << c.what;
        }
        if (c.t2 != kUnset) {
            EXPECT_NEAR(t2, c.t2, 1e-5) << c.what;
        }
        // A snapped parameter is written exactly.
        if (c.hit && (c.t1 == 0 || c.t1 == 1)) {
            // The tolerance check above would also accept 0.999999; a caller that tests for an end
            // with == needs the exact 0 or 1. For example 10.001 / 10 = 1.0001 has to come back as
            // 1.
            EXPECT_EQ(t1, T(c.t1)) << c.what;
        }
        if (c.hit && (c.t2 == 0 || c.t2 == 1)) {
            EXPECT_EQ(t2, T(c.t2)) << c.what;
        }
    }
}

// ---- Straight lines in a view plane -------------------------------------------------------------

TEST(Line, IntersectStraightLinesAxis) {
    using P = Vec3<double>;
    // Rows that miss expect this same point, so the comparison after the call also proves that a
    // miss leaves the output alone.
    P const unset(-9, -9, -9);
    // The result lies on line a and takes its depth from there: in the first row the lines cross
    // halfway along a, so z is 2 although b lies at z = 0. In the second row the crossing is at
    // parameter 2.5 of a, which gives z = 2.5 * 4 = 10. The determinant rows fix the parallel
    // limit: a value equal to s_eps5 still counts as crossing, and a smaller one does not.
    struct Case {
        char const* what;
        P a0, a1, b0, b1;
        int axis;
        bool hit;
        P out;
    } const cases[] = {
        {"crossing, all three coordinates", P(0, 0, 0), P(2, 0, 4), P(1, -1, 0), P(1, 1, 0), 2,
         true, P(1, 0, 2)},
        {"not limited to the segment", P(0, 0, 0), P(2, 0, 4), P(5, -1, 0), P(5, 1, 0), 2, true,
         P(5, 0, 10)},
        {"view +Y: x and z", P(0, 7, 0), P(0, 8, 4), P(-1, 0, 1), P(1, 0, 1), 1, true,
         P(0, 7.25, 1)},
        // b's direction is (1, e, 0) exactly, so the determinant is -e.
        {"determinant 5e-6", P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 5e-6, 0), 2, false, unset},
        {"determinant exactly eps5", P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, s_eps5, 0), 2, true,
         P(2, 0, 0)},
        {"determinant 1e-5", P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 1e-5, 0), 2, true,
         P(2, 0, 0)},
        {"determinant 9.99e-6", P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(3, 9.99e-6, 0), 2, false,
         unset},
        {"perspective axis", P(0, 0, 0), P(2, 0, 0), P(1, -1, 0), P(1, 1, 0), 6, false, unset},
    };
    for (Case const& c : cases) {
        P out = unset;
        EXPECT_EQ(intersectStraightLinesAxis(out, c.a0, c.a1, c.b0, c.b1, c.axis), c.hit) << c.what;
        ExpectVec(out, c.out.x, c.out.y, c.out.z, 1e-6);

        // The two template forms take a point and a direction instead of two points, hence the
        // subtractions. They must agree with the two-point function on the result and on the
        // point, also on a miss, where all three outputs keep the unset value.
        P outInt = unset;
        P outVoid = unset;
        auto const ax = static_cast<e_PAxis>(c.axis);
        EXPECT_EQ(
            intersectStraightLinesNormAxis<int>(outInt, c.a0, c.a1 - c.a0, c.b0, c.b1 - c.b0, ax),
            c.hit);
        EXPECT_EQ(
            intersectStraightLinesNormAxis<void>(outVoid, c.a0, c.a1 - c.a0, c.b0, c.b1 - c.b0, ax),
            c.hit);
        EXPECT_EQ(outInt, out);
        EXPECT_EQ(outVoid, out);
    }
}

TEST(Line, MinDistLineLine) {
    using P = Vec3<double>;
    // The outputs are parameters in multiples of each direction vector, not lengths. In the second
    // call below, s = 1 with direction (2, 0, 0) moves two units from (1, 0, 0) to (3, 0, 0).
    double s = -5;
    double t = -5;
    EXPECT_TRUE(MinDistLineLine(s, t, P(0, 0, 0), P(1, 0, 0), P(2, 0, 1), P(1, 1, 0)));
    EXPECT_NEAR(s, 2, 1e-12);
    EXPECT_NEAR(t, 0, 1e-12);
    // Scaled directions and offset lines: the closest pair is (3, 0, 0) and (3, 0, 2).
    EXPECT_TRUE(MinDistLineLine(s, t, P(1, 0, 0), P(2, 0, 0), P(4, 1, 2), P(1, 1, 0)));
    EXPECT_NEAR(s, 1, 1e-12);
    EXPECT_NEAR(t, -1, 1e-12);
    // Perpendicular skew lines: the pair (3, 0, 0) and (3, 0, 1), one unit apart.
    EXPECT_TRUE(MinDistLineLine(s, t, P(0, 0, 0), P(1, 0, 0), P(3, 2, 1), P(0, 2, 0)));
    EXPECT_NEAR(s, 3, 1e-12);
    EXPECT_NEAR(t, -1, 1e-12);
    // Rebuilds both closest points from s and t and measures between them, which ties the
    // parameters to the real gap and not just to the expected numbers.
    EXPECT_NEAR((P(0, 0, 0) + P(1, 0, 0) * s).Dist(P(3, 2, 1) + P(0, 2, 0) * t), 1, 1e-12);
    // Parallel lines and a zero direction: false, outputs unchanged.
    s = t = -5;
    // The outputs were set back to -5 just before, since the successful calls above had
    // overwritten them. (2, 4, 6) is twice (1, 2, 3), so the lines are parallel though the
    // directions differ in length.
    EXPECT_FALSE(MinDistLineLine(s, t, P(0, 0, 0), P(1, 2, 3), P(0, 0, 1), P(2, 4, 6)));
    EXPECT_FALSE(MinDistLineLine(s, t, P(0, 0, 0), P(0, 0, 0), P(0, 0, 1), P(2, 4, 6)));
    EXPECT_EQ(s, -5);
    EXPECT_EQ(t, -5);
}

// ---- Projections and distances ------------------------------------------------------------------

TYPED_TEST(LineGeom, ProjectionsOntoLinesAndPlanes) {
    using T = TypeParam;
    Vec3<T> const o = V3<T>(0, 0, 0);
    // The result is dot(pt - p, d) / dot(d, d), a multiple of d: here 3 * 2 / 4 = 1.5. The
    // direction therefore need not be a unit vector, and a zero one gives 0 instead of a division
    // by zero.
    EXPECT_NEAR((ProjPntToLineNorm<T, Vec3<T>>(V3<T>(3, 4, 0), o, V3<T>(2, 0, 0))), 1.5, Tol<T>());
    EXPECT_NEAR(ProjPntToLineNorm(V3<T>(3, 4, 0), V3<T>(1, 1, 1), V3<T>(0, 2, 0)), 1.5, Tol<T>());
    EXPECT_EQ(ProjPntToLineNorm(V3<T>(3, 4, 0), o, o), T(0));

    // In two coordinates only: x and y of d = (2, 0, 5) and of pt - p = (3, 4, 9).
    EXPECT_NEAR(ProjPntToLineNormXY(V3<T>(3, 4, 9), o, V3<T>(2, 0, 5), 0, 1), 1.5, Tol<T>());
    // With coordinates 1 and 2 the vectors shrink to (0, 5) and (4, 9), so the parameter is 45 /
    // 25 = 9 / 5. In the next line d has length in z only, so in x and y it counts as a zero
    // direction and gives 0.
    EXPECT_NEAR(ProjPntToLineNormXY(V3<T>(3, 4, 9), o, V3<T>(2, 0, 5), 1, 2), 9.0 / 5, Tol<T>());
    EXPECT_EQ(ProjPntToLineNormXY(V3<T>(3, 4, 9), o, V3<T>(0, 0, 5), 0, 1), T(0));

    Vec3<T> out;
    EXPECT_NEAR(ProjectionPntToPlane(out, V3<T>(3, 4, 5), V3<T>(7, 7, 1), V3<T>(0, 0, 1)), 4,
                Tol<T>());
    // The return value is a multiple of the normal and equals the signed distance only for a unit
    // normal. In the next call the point is 6 below the plane and the normal has length 2, so the
    // result is -3, and -5 - (-3 * 2) = 1 puts the foot on the plane.
    ExpectVec(out, 3, 4, 1);
    EXPECT_NEAR(ProjectionPntToPlane(out, V3<T>(3, 4, -5), V3<T>(7, 7, 1), V3<T>(0, 0, 2)), -3,
                Tol<T>()); // a normal that is not unit still projects onto the plane
    ExpectVec(out, 3, 4, 1);
    // A zero normal defines no plane: the result is 0 and the output becomes the point itself,
    // replacing the foot left by the call before.
    EXPECT_EQ(ProjectionPntToPlane(out, V3<T>(3, 4, 5), V3<T>(7, 7, 1), o), T(0));
    EXPECT_EQ(out, V3<T>(3, 4, 5));
}

// The clamped view-plane foot on a segment against a dense sampling of the segment: the
// answer is the sample nearest to p in the two coordinates the view shows, depth ignored.
TYPED_TEST(LineGeom, ProjectionPntToEdgAxisMatchesSampledNearestPoint) {
    using T = TypeParam;
    // The segment changes in all three coordinates, so it has length in each of the six views and
    // the division by its projected length is defined. The sample points fall beside it and beyond
    // its ends, so the clamping is exercised too.
    Vec3<T> const a = V3<T>(1, -2, 3);
    Vec3<T> const b = V3<T>(4, 2, -1);
    Vec3<T> const pts[] = {V3<T>(2, 0, 9), V3<T>(-5, -5, -5), V3<T>(9, 7, 2), V3<T>(2.5, 0.5, 1)};
    constexpr int kSamples = 20000;
    // The distance is flat at its minimum: float samples tie over a few hundred steps there.
    double const tTol = sizeof(T) == sizeof(float) ? 2e-3 : 2.0 / kSamples;
    for (int axis = 0; axis < 6; ++axis)
        for (Vec3<T> const& p : pts) {
            // The two coordinate indexes that this view shows; the third is depth and is left out
            // of the distance.
            int const i = s_xpaxis[axis];
            int const j = s_ypaxis[axis];
            auto planeDist = [&](Vec3<T> const& q) { return std::hypot(q[i] - p[i], q[j] - p[j]); };
            double bestT = 0;
            double best = std::numeric_limits<double>::max();
            for (int k = 0; k <= kSamples; ++k) {
                double const t = double(k) / kSamples;
                double const d = planeDist(a + (b - a) * T(t));
                // The strict comparison keeps the first of several equal samples, so bestT is the
                // smallest parameter at the minimum.
                if (d < best) best = d, bestT = t;
            }
            Vec3<T> out;
            T const t = ProjectionPntToEdgAxis(out, p, a, b, static_cast<e_PAxis>(axis));
            EXPECT_NEAR(t, bestT, tTol) << "axis " << axis;
            EXPECT_NEAR(planeDist(out), best, 1e-4) << "axis " << axis;
            // Joins the two results: the point returned must be the one at the returned parameter,
            // depth included, which the distance in the view alone would not show.
            EXPECT_NEAR(out.Dist(a + (b - a) * t), 0, Tol<T>()); // on the segment in 3-D
        }
    Vec3<T> out;
    // Beyond b: clamped to b.
    EXPECT_EQ(ProjectionPntToEdgAxis(out, V3<T>(10, 10, 0), a, b, e_PAxisPosZ), T(1));
    // In this view the unclamped parameter would be (9 * 3 + 12 * 4) / 25 = 3, so clamping to 1 is
    // what brings back b exactly.
    EXPECT_EQ(out, b);
    // Seen end-on (the segment runs along the view direction): 0 and a.
    Vec3<T> const c = V3<T>(1, -2, 8);
    // a and c differ in z alone, so their projected length is zero and no parameter can be
    // computed from it. The start of the segment is the agreed answer.
    EXPECT_EQ(ProjectionPntToEdgAxis(out, V3<T>(3, 3, 5), a, c, e_PAxisNegZ), T(0));
    EXPECT_EQ(out, a);
}

TYPED_TEST(LineGeom, ProjectionPntToLine2PntORTHOIsUnclampedAndThreeDimensional) {
    using T = TypeParam;
    Vec3<T> const a = V3<T>(0, 0, 0);
    Vec3<T> const b = V3<T>(2, 0, 0);
    EXPECT_EQ(ProjectionPntToLine2PntORTHO(V3<T>(-2, 5, 1), a, b, 0, 1), T(-1));
    EXPECT_EQ(ProjectionPntToLine2PntORTHO(V3<T>(5, 5, 1), a, b, 0, 1), T(2.5));
    EXPECT_EQ(ProjectionPntToLine2PntORTHO(V3<T>(5, 5, 1), a, a, 0, 1), T(0));
    // The coordinate indexes do not select a plane: depth along the segment counts.
    Vec3<T> const c = V3<T>(0, 0, 4);
    // The dot product runs over all three coordinates: 1 * 4 / 16 = 0.25. Working in x and y alone
    // would find a segment without length.
    EXPECT_EQ(ProjectionPntToLine2PntORTHO(V3<T>(9, 9, 1), a, c, 0, 1), T(0.25));
}

// The parallel result is the type's lowest value, so a caller has to compare with that value; a
// negative parameter is an ordinary hit behind the origin. The normal here has length 3, which
// shows that it need not be a unit vector.
TYPED_TEST(LineGeom, IntersectLinePlaneNormCases) {
    using T = TypeParam;
    Vec3<T> out = V3<T>(7, 7, 7);
    Vec3<T> const q = V3<T>(0, 0, 2);
    Vec3<T> const n = V3<T>(0, 0, 3);
    // Parallel to the plane: the lowest value, out untouched.
    EXPECT_EQ(intersectLinePlaneNorm(out, V3<T>(1, 1, 0), V3<T>(1, 0, 0), q, n),
              std::numeric_limits<T>::lowest());
    EXPECT_EQ(out, V3<T>(7, 7, 7));
    // Origin on the plane: 0 and the origin itself.
    EXPECT_EQ(intersectLinePlaneNorm(out, V3<T>(5, -1, 2), V3<T>(1, 2, 3), q, n), T(0));
    EXPECT_EQ(out, V3<T>(5, -1, 2));
    // A slanted line meets the plane z = 2 where its own parameter says.
    T const t = intersectLinePlaneNorm(out, V3<T>(1, 1, 0), V3<T>(1, 0, 4), q, n);
    // The line starts 2 below the plane and climbs 4 per unit of parameter: 2 / 4 = 0.5, which
    // moves x from 1 to 1.5.
    EXPECT_NEAR(t, 0.5, Tol<T>());
    ExpectVec(out, 1.5, 1, 2);
}

TEST(Line, ProjPntToLineNormWithFoot) {
    using P = Vec3<double>;
    P foot(9, 9, 9);
    EXPECT_NEAR(ProjPntToLineNorm(foot, P(3, 4, 0), P(1, 0, 0), P(2, 0, 0)), 1, 1e-15);
    EXPECT_EQ(foot, P(3, 0, 0));
    // With a zero direction the foot falls back to the line's own point, so it is written in this
    // case too.
    EXPECT_EQ(ProjPntToLineNorm(foot, P(3, 4, 0), P(1, 2, 3), P(0, 0, 0)), 0);
    EXPECT_EQ(foot, P(1, 2, 3));
}

TEST(Line, DistancesToSegmentsAndLines) {
    using P = Vec3<double>;
    // edge is the distance to the segment, clamped at its ends, and line the distance to the
    // endless line. For the point (5, 4, 0) the nearest segment point is b, 3 away in x and 4 in
    // y, giving 5, while the line passes 4 below it.
    struct Case {
        P pt, a, b;
        double edge, line;
    } const cases[] = {
        {P(1, 3, 0), P(0, 0, 0), P(2, 0, 0), 3, 3},
        {P(5, 4, 0), P(0, 0, 0), P(2, 0, 0), 5, 4},                // beyond b
        {P(-3, 0, 4), P(0, 0, 0), P(2, 0, 0), 5, 4},               // before a
        {P(2, 0, 0), P(0, 0, 0), P(2, 0, 0), 0, 0},                // on b
        {P(3, 4, 0), P(0, 0, 0), P(0, 0, 0), 5, kUnsetDistance()}, // a = b: distance to b
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(DistPntEdg(c.pt, c.a, c.b), c.edge, 1e-12);
        // Equal end points give a zero direction, for which the table claims no line distance.
        if (!(c.a == c.b)) {
            EXPECT_NEAR(DistPntLineNorm(c.pt, c.a, c.b - c.a), c.line, 1e-12);
        }
    }
    // A very short direction must not change the distance: sqrt(9 + 16) = 5, whatever the vector's
    // length.
    EXPECT_NEAR(DistPntLineNorm(P(0, 3, 4), P(7, 0, 0), P(0.001, 0, 0)), 5, 1e-12);
    EXPECT_NEAR(DistPntEdg(P(3, 4, 0), P(1, 1, 1), P(1, 1, 1)), std::sqrt(4 + 9 + 1), 1e-12);
}

// ---- Normals -----------------------------------------------------------------------------------

TYPED_TEST(LineGeom, CalcSurfNormFncThreePoints) {
    using T = TypeParam;
    Vec3<T> const unset = V3<T>(7, 7, 7);
    // tol is an angle in radians between the two edges from p0, measured against both 0 and pi. An
    // offset of 0.005 over a length of 1 is about 0.005 rad, so tol 0.01 refuses it, while 0.02
    // passes. ok is the return value and written tells whether the normal may change; they agree
    // in these rows, but the short cross product test below returns false with a normal written.
    struct Case {
        char const* what;
        Vec3<T> p0, p1, p2;
        double tol;
        bool ok;
        bool written;
        Vec3<T> n;
    } const cases[] = {
        {"xy", V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(0, 1, 0), 1e-5, true, true, V3<T>(0, 0, 1)},
        {"reversed", V3<T>(0, 0, 0), V3<T>(0, 1, 0), V3<T>(1, 0, 0), 1e-5, true, true,
         V3<T>(0, 0, -1)},
        {"offset and scaled", V3<T>(1, 1, 1), V3<T>(1, 5, 1), V3<T>(1, 1, 3), 1e-5, true, true,
         V3<T>(1, 0, 0)},
        {"p1 = p0", V3<T>(0, 0, 0), V3<T>(0, 0, 0), V3<T>(0, 1, 0), 1e-5, false, false, unset},
        {"p2 = p0", V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(0, 0, 0), 1e-5, false, false, unset},
        {"collinear", V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(3, 0, 0), 1e-5, false, false, unset},
        {"opposite", V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(-3, 0, 0), 1e-5, false, false, unset},
        {"within the angle tol", V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(1, 0.005, 0), 0.01, false,
         false, unset},
        {"outside the angle tol", V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(1, 0.02, 0), 0.01, true,
         true, V3<T>(0, 0, 1)},
        {"nearly opposite, within tol", V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(-1, 0.005, 0), 0.01,
         false, false, unset},
    };
    for (Case const& c : cases) {
        Vec3<T> n = unset;
        EXPECT_EQ(CalcSurfNormFnc(n, c.p0, c.p1, c.p2, T(c.tol)), c.ok) << c.what;
        if (c.written)
            ExpectVec(n, c.n.x, c.n.y, c.n.z, 1e-6);
        else
            EXPECT_EQ(n, unset) << c.what;
    }
}

TEST(Line, CalcSurfNormFncRefusesAShortCrossProduct) {
    // The angle (1e-7) passes a zero tolerance, but the edges' cross product is shorter than
    // eps5: false, with the normal written. (Single precision cannot resolve such an angle.)
    Vec3<double> n(7, 7, 7);
    EXPECT_FALSE(CalcSurfNormFnc(n, Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0),
                                 Vec3<double>(1, 1e-7, 0), 0.0));
    // The normal is valid to read here although the call returned false, so callers must go by the
    // return value. The first edge has length 1, so the cross product is as long as the y offset:
    // 1e-7 is refused and 2e-5 is accepted.
    ExpectVec(n, 0, 0, 1);
    EXPECT_TRUE(CalcSurfNormFnc(n, Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0),
                                Vec3<double>(1, 2e-5, 0), 0.0));
}

// Builds an index list in the given order; an empty list yields an empty array, which is one of
// the cases below.
DynamicArray<int> LineInts(std::initializer_list<int> v) {
    DynamicArray<int> a;
    for (int i : v) a.Add(i, 4);
    return a;
}

TYPED_TEST(LineGeom, CalcSurfNormFncOverAnIndexedArray) {
    using T = TypeParam;
    VectorArray<Vec3<T>, T> pts;
    // The third point is off the plane of the others: it must not be used for a quad.
    for (Vec3<T> const& p :
         {V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(5, 5, 5), V3<T>(0, 1, 0), V3<T>(0, 0, 1)})
        pts.Add(p, 8);
    // For the quad the normal comes from the points at positions 0, 1 and 3 of the index list.
    // Using (5, 5, 5) instead would give a cross product of (0, -5, 5) and a tilted normal. With
    // three indexes all of them are used.
    Vec3<T> n = V3<T>(7, 7, 7);
    EXPECT_TRUE(CalcSurfNormFnc(pts, LineInts({0, 1, 2, 3}), n, T(0.001)));
    ExpectVec(n, 0, 0, 1, 1e-6);
    EXPECT_TRUE(CalcSurfNormFnc(pts, LineInts({0, 3, 4}), n, T(0.001)));
    ExpectVec(n, 1, 0, 0, 1e-6);
    n = V3<T>(7, 7, 7);
    EXPECT_FALSE(CalcSurfNormFnc(pts, LineInts({0, 1}), n, T(0.001)));
    // With fewer than three indexes this overload clears the normal, unlike the three-point one,
    // which leaves it as it was when it refuses the points.
    EXPECT_EQ(n, V3<T>(0, 0, 0));
    EXPECT_FALSE(CalcSurfNormFnc(pts, LineInts({}), n, T(0.001)));
}

// ---- Arcs, areas and angles ---------------------------------------------------------------------

TYPED_TEST(LineGeom, Arc3PntLengthOfArcsOfEverySize) {
    using T = TypeParam;
    // Arcs of radius r about (1, 2, 3) in a tilted plane, through a, their middle m, and b.
    Vec3<double> const c(1, 2, 3);
    // u and v are unit vectors at right angles, so r * cos and r * sin along them trace a true
    // circle and the expected length is simply r * phi.
    Vec3<double> const u = Vec3<double>(1, 1, 0).Unit();
    Vec3<double> const v(0, 0, 1);
    for (double r : {0.5, 2.0}) {
        // The sweep passes from 170 to 190 degrees, so both arcs shorter and longer than a half
        // circle are covered; the latter cannot be told from the chord and radius alone, only by
        // where the middle point lies. The half circle itself is tested separately.
        for (int deg = 10; deg <= 350; deg += 20) {
            double const phi = deg * kLinePi / 180;
            auto const at = [&](double ang) {
                Vec3<double> const p = c + u * (r * std::cos(ang)) + v * (r * std::sin(ang));
                return V3<T>(p.x, p.y, p.z);
            };
            T const len = Arc3PntLength(at(-phi / 2), at(0), at(phi / 2));
            EXPECT_NEAR(len, r * phi, 1e-4 * r) << "radius " << r << ", " << deg << " degrees";
        }
    }
}

TYPED_TEST(LineGeom, Arc3PntLengthSpecialArcs) {
    using T = TypeParam;
    // Half circle of radius 1.
    EXPECT_NEAR(Arc3PntLength(V3<T>(-1, 0, 0), V3<T>(0, 1, 0), V3<T>(1, 0, 0)), kLinePi, 1e-6);
    // Three quarters of a circle of radius 1.
    double const h = std::sqrt(0.5);
    // The ends sit at -135 and 135 degrees and the middle at 0, so the arc sweeps 270 degrees the
    // long way round, not the 90 degrees between its ends.
    EXPECT_NEAR(Arc3PntLength(V3<T>(-h, -h, 0), V3<T>(1, 0, 0), V3<T>(-h, h, 0)), 1.5 * kLinePi,
                1e-5);
    // The middle point on the chord: the chord.
    EXPECT_NEAR(Arc3PntLength(V3<T>(-1, 0, 0), V3<T>(0.3, 0, 0), V3<T>(1, 0, 0)), 2, Tol<T>());
    // A zero chord: 0, whatever the middle point.
    EXPECT_EQ(Arc3PntLength(V3<T>(4, 4, 4), V3<T>(5, 4, 4), V3<T>(4, 4, 4)), T(0));
    // Nearly flat arcs stay finite and close to the chord.
    T const flat = Arc3PntLength(V3<T>(-1, 0, 0), V3<T>(0, 1e-6, 0), V3<T>(1, 0, 0));
    // A rise of 1e-6 over a half chord of 1 means a radius of about 500000, where a length built
    // from radius and angle could easily lose its digits.
    EXPECT_NEAR(flat, 2, 1e-5);
}

// Three points anywhere on an arc give its length; at the arc's middle the same as
// Arc3PntLength.
TYPED_TEST(LineGeom, ArcThrough3PntLengthOffTheMiddle) {
    using T = TypeParam;
    Vec3<double> const c(1, 2, 3);
    Vec3<double> const u = Vec3<double>(1, 1, 0).Unit();
    Vec3<double> const v(0, 0, 1);
    // Relative to the arc length, so the same bound serves the radius of 0.5 and that of 1000.
    double const rel = std::is_same_v<T, double> ? 1e-13 : 1e-5;
    for (double r : {0.5, 2.0, 1e3}) {
        auto const at = [&](double ang) {
            Vec3<double> const p = c + u * (r * std::cos(ang)) + v * (r * std::sin(ang));
            return V3<T>(p.x, p.y, p.z);
        };
        for (int deg = 10; deg <= 350; deg += 20) {
            double const phi = deg * kLinePi / 180;
            // The fraction of the sweep at which the middle point lies. The length must not depend
            // on it, so 0.05 and 0.9 have to give the same result as 0.5.
            for (double f : {0.05, 0.3, 0.5, 0.9}) {
                T const len = ArcThrough3PntLength(at(0), at(f * phi), at(phi));
                EXPECT_NEAR(len, r * phi, rel * r * phi)
                    << "radius " << r << ", " << deg << " degrees, middle at " << f;
            }
            EXPECT_NEAR(ArcThrough3PntLength(at(-phi / 2), at(0), at(phi / 2)),
                        Arc3PntLength(at(-phi / 2), at(0), at(phi / 2)), rel * r * phi);
        }
    }
    // The degenerate forms of Arc3PntLength: the chord, and 0 for a zero chord.
    EXPECT_NEAR(ArcThrough3PntLength(V3<T>(-1, 0, 0), V3<T>(0.3, 0, 0), V3<T>(1, 0, 0)), 2,
                Tol<T>());
    EXPECT_EQ(ArcThrough3PntLength(V3<T>(4, 4, 4), V3<T>(5, 4, 4), V3<T>(4, 4, 4)), T(0));
    T const flat = ArcThrough3PntLength(V3<T>(-1, 0, 0), V3<T>(0.7, 1e-6, 0), V3<T>(1, 0, 0));
    EXPECT_NEAR(flat, 2, 1e-5);
}

TYPED_TEST(LineGeom, Angle3pnt2D) {
    using T = TypeParam;
    using P = Vec2<T>;
    // The vertex is the second argument. A leg without length has no angle, and -1 cannot be
    // confused with a real result, since unsigned angles lie between 0 and pi.
    EXPECT_EQ(Angle3pnt2D(P(1, 1), P(1, 1), P(3, 4)), T(-1));
    EXPECT_EQ(Angle3pnt2D(P(3, 4), P(1, 1), P(1, 1)), T(-1));
    EXPECT_NEAR(Angle3pnt2D(P(2, 1), P(1, 1), P(1, 5)), kLinePi / 2, 1e-6);
    EXPECT_NEAR(Angle3pnt2D(P(2, 1), P(1, 1), P(-5, 1)), kLinePi, 1e-6);
    EXPECT_NEAR(Angle3pnt2D(P(2, 1), P(1, 1), P(2, 0)), kLinePi / 4, 1e-6); // unsigned
}

// ---- Collinearity and chains --------------------------------------------------------------------

DynamicArray<Vec3<double>> Pts(std::initializer_list<Vec3<double>> v) {
    DynamicArray<Vec3<double>> a;
    for (Vec3<double> const& p : v) a.Add(p, 4);
    return a;
}

TEST(Line, IsArrayCollinear) {
    using P = Vec3<double>;
    // tol is an angle in radians, measured at the first point against the direction to the second.
    // A point behind the first is therefore off by pi: tol 3.1 refuses it and pi itself accepts
    // it. A point equal to the first has no direction and passes even with tol 0, and if the
    // second equals the first there is nothing to measure against, so the whole array passes.
    struct Case {
        char const* what;
        DynamicArray<Vec3<double>> pts;
        double tol;
        bool expect;
    } const cases[] = {
        {"two points", Pts({P(0, 0, 0), P(1, 1, 1)}), 0, true},
        {"one line", Pts({P(0, 0, 0), P(1, 0, 0), P(5, 0, 0), P(2, 0, 0)}), 1e-9, true},
        {"behind the first", Pts({P(0, 0, 0), P(1, 0, 0), P(-1, 0, 0)}), 3.1, false},
        {"behind, tol pi", Pts({P(0, 0, 0), P(1, 0, 0), P(-1, 0, 0)}), kLinePi, true},
        {"off by 0.01 rad", Pts({P(0, 0, 0), P(1, 0, 0), P(1, 0.01, 0)}), 0.005, false},
        {"within 0.01 rad", Pts({P(0, 0, 0), P(1, 0, 0), P(1, 0.01, 0)}), 0.02, true},
        {"a point on the first passes", Pts({P(0, 0, 0), P(1, 0, 0), P(0, 0, 0)}), 0, true},
        {"second equal to first", Pts({P(1, 1, 1), P(1, 1, 1), P(5, 0, 3)}), 0, true},
    };
    for (Case const& c : cases) EXPECT_EQ(IsArrayCollinear(c.pts, c.tol), c.expect) << c.what;
}

// Stand-ins for the loft segments of a chain: what the chain test reads of them.
struct FakeRef {
    Vec3<double> p;
    Vec3<double> CalcCp() const { return p; }
};
// Count and PC are the control point access the chain test goes through, and CalcCp on each item
// yields the position.
struct FakeSeg {
    DynamicArray<FakeRef> cps;
    int Count() const { return cps.Length(); }
    FakeRef const& PC(int k) const { return cps[k]; }
};
// An item whose m_seg is never given an object stands for a gap in the chain.
struct FakeLoftSeg {
    SObject<FakeSeg> m_seg;
    virtual ~FakeLoftSeg() = default;
};

// Appends one segment with the given control points. The object must be set before points are
// added through it, and nothing else is added to the chain while the item reference is in use.
void AddSeg(Container<FakeLoftSeg>& chain, std::initializer_list<Vec3<double>> cps) {
    FakeLoftSeg& item = chain.AddEmptyM(4);
    item.m_seg.m_obj = new FakeSeg;
    for (Vec3<double> const& p : cps) item.m_seg.m_obj->cps.Add(FakeRef{p}, 4);
}

TEST(Line, IsMultiSegmentLinearFnc) {
    using P = Vec3<double>;
    Container<FakeLoftSeg> empty;
    // The template arguments are spelled out because the container here is not const; the later
    // calls go through a const reference and let them be deduced.
    EXPECT_FALSE((IsMultiSegmentLinearFnc<Container<FakeLoftSeg> const, double>(empty, 0.1)));

    Container<FakeLoftSeg> straight;
    AddSeg(straight, {P(0, 0, 0), P(1, 0, 0)});
    AddSeg(straight, {P(1, 0, 0), P(2, 0, 0), P(3, 0, 0), P(4, 0, 0)});
    AddSeg(straight, {P(4, 0, 0), P(6, 0, 0)});
    Container<FakeLoftSeg> const& cs = straight;
    EXPECT_TRUE(IsMultiSegmentLinearFnc(cs, 0.0));

    // An inner control point 0.05 off the line.
    Container<FakeLoftSeg> bent;
    AddSeg(bent, {P(0, 0, 0), P(1, 0, 0)});
    AddSeg(bent, {P(1, 0, 0), P(2, 0.05, 0), P(4, 0, 0)});
    AddSeg(bent, {P(4, 0, 0), P(6, 0, 0)});
    Container<FakeLoftSeg> const& cb = bent;
    // The line runs from the chain's first control point to its last, here (0, 0, 0) to (6, 0, 0),
    // so tol is compared with the plain distance 0.05.
    EXPECT_FALSE(IsMultiSegmentLinearFnc(cb, 0.01));
    EXPECT_TRUE(IsMultiSegmentLinearFnc(cb, 0.1));

    // Inner segments without two control points, or without a segment at all, are passed
    // over, however far off their point lies.
    Container<FakeLoftSeg> gaps;
    AddSeg(gaps, {P(0, 0, 0), P(1, 0, 0)});
    AddSeg(gaps, {P(50, 50, 50)});
    gaps.AddEmptyM(4); // an item without a segment
    gaps.ReAllocNull(gaps.Length() + 1);
    AddSeg(gaps, {P(1, 0, 0), P(3, 0, 0)});
    Container<FakeLoftSeg> const& cg = gaps;
    EXPECT_TRUE(IsMultiSegmentLinearFnc(cg, 0.01));

    // The first or the last segment with fewer than two control points: false.
    Container<FakeLoftSeg> shortEnd;
    AddSeg(shortEnd, {P(0, 0, 0), P(1, 0, 0)});
    AddSeg(shortEnd, {P(2, 0, 0)});
    Container<FakeLoftSeg> const& ce = shortEnd;
    // The lone point lies on the line and tol is generous, so it is the number of points, not
    // their position, that makes this false.
    EXPECT_FALSE(IsMultiSegmentLinearFnc(ce, 1.0));
    Container<FakeLoftSeg> shortStart;
    AddSeg(shortStart, {P(0, 0, 0)});
    AddSeg(shortStart, {P(0, 0, 0), P(1, 0, 0)});
    Container<FakeLoftSeg> const& cst = shortStart;
    EXPECT_FALSE(IsMultiSegmentLinearFnc(cst, 1.0));

    // A closed chain: both ends coincide; only points within tol of that end pass.
    Container<FakeLoftSeg> loop;
    AddSeg(loop, {P(0, 0, 0), P(1, 0, 0)});
    AddSeg(loop, {P(1, 0, 0), P(0, 0, 0)});
    Container<FakeLoftSeg> const& cl = loop;
    // With no direction between the ends, the distance is taken to the shared end: (1, 0, 0) is 1
    // away, which 0.5 refuses and 1.5 accepts.
    EXPECT_FALSE(IsMultiSegmentLinearFnc(cl, 0.5));
    EXPECT_TRUE(IsMultiSegmentLinearFnc(cl, 1.5));
}

TEST(Line, NormalizeVector3PntFwd) {
    using P = Vec3<double>;
    // dir is the unit vector halfway between the directions a to b and b to c, and factor is 1 /
    // cos of half the turn. A right angle gives 1 / cos 45 = sqrt(2), and a turn of 120 degrees
    // gives 1 / cos 60 = 2. On a reversal the two directions cancel, so dir is zero and the factor
    // goes unchecked. When one leg has no length the other alone sets dir, with factor 1.
    struct Case {
        char const* what;
        P a, b, c;
        P dir;
        double factor;
    } const cases[] = {
        {"straight", P(0, 0, 0), P(2, 0, 0), P(7, 0, 0), P(1, 0, 0), 1},
        {"right angle", P(0, 0, 0), P(2, 0, 0), P(2, 3, 0), P(std::sqrt(0.5), std::sqrt(0.5), 0),
         std::sqrt(2.0)},
        {"120 degree turn", P(0, 0, 0), P(1, 0, 0), P(0.5, std::sqrt(0.75), 0),
         P(0.5, std::sqrt(0.75), 0), 2},
        {"reversal", P(0, 0, 0), P(1, 0, 0), P(0, 0, 0), P(0, 0, 0), kUnsetDistance()},
        {"a = b", P(1, 1, 1), P(1, 1, 1), P(1, 5, 1), P(0, 1, 0), 1},
        {"b = c", P(1, 1, 1), P(1, 1, 4), P(1, 1, 4), P(0, 0, 1), 1},
    };
    for (Case const& c : cases) {
        // Starts away from zero, so the zero vector expected for a reversal must really have been
        // written.
        P dir(9, 9, 9);
        double const f = NormalizeVector3PntFwd(dir, c.a, c.b, c.c);
        ExpectVec(dir, c.dir.x, c.dir.y, c.dir.z, 1e-12);
        if (c.factor != kUnsetDistance()) {
            EXPECT_NEAR(f, c.factor, 1e-9) << c.what;
        }
    }
}

} // namespace
