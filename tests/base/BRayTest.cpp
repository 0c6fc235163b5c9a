/*
 * Checks the geometry of lines held as an origin and a direction, in two and three dimensions,
 * against results small enough to work out by hand. Results given as a parameter count in
 * multiples of the direction vector, not in length, and lines extend both ways from the origin.
 * Where a plane is wanted, the same type serves as a point of the plane and its normal. The typed
 * tests run once for each type in RealTypes, the others in double only, and no state passes from
 * one test to another. Before many calls that may fail, the outputs are preset to marks such as 9
 * or -9, so that an unwanted write shows.
 */
#include "base/BRay.h"
#include "base/MemBlock.h"

#include "VecCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

template <class T>
BRay<T> Ray(Vec3<T> const& o, Vec3<T> const& d) {
    return BRay<T>(o, d);
}

// Holds no state: it exists so that gtest can instantiate the typed tests for each scalar type,
// which a test body then reads as TypeParam.
template <class T>
class RayGeom : public ::testing::Test {};
TYPED_TEST_SUITE(RayGeom, RealTypes);

using P = Vec3<double>;
using RayD = BRay<double>;

// ---- Construction and comparison ---------------------------------------------------------------

TYPED_TEST(RayGeom, AllocLineNorm) {
    using T = TypeParam;
    BRay<T> r;
    // The difference (0, 0, 4) is divided by its length 4, giving a unit direction along z.
    r.AllocLineNorm(V3<T>(1, 2, 3), V3<T>(1, 2, 7));
    EXPECT_EQ(r.origin, V3<T>(1, 2, 3));
    EXPECT_EQ(r.direction, V3<T>(0, 0, 1));
    // Equal points: a zero direction, and the distance of a point is then from the origin.
    r.AllocLineNorm(V3<T>(1, 2, 3), V3<T>(1, 2, 3));
    EXPECT_EQ(r.direction, V3<T>(0, 0, 0));
    // The offset from the origin is (3, 4, 0), so the distance is 5.
    EXPECT_NEAR(r.Dist(V3<T>(4, 6, 3)), 5, Tol<T>());
}

TYPED_TEST(RayGeom, AlocEdgeTan) {
    using T = TypeParam;
    // The edge runs from (0, 0, 0) to (2, 0, 0). Positions 0 to 2 put the origin at its start, 3
    // at its midpoint and 4 to 6 at its end. The direction is the edge's, scaled to unit length,
    // and only 2 and 5 reverse it.
    struct Case {
        int pos;
        Vec3<T> origin, direction;
    } const cases[] = {
        {0, V3<T>(0, 0, 0), V3<T>(1, 0, 0)},
        {1, V3<T>(0, 0, 0), V3<T>(1, 0, 0)},
        {2, V3<T>(0, 0, 0), V3<T>(-1, 0, 0)},
        {3, V3<T>(1, 0, 0), V3<T>(1, 0, 0)},
        {4, V3<T>(2, 0, 0), V3<T>(1, 0, 0)},
        {5, V3<T>(2, 0, 0), V3<T>(-1, 0, 0)},
        {6, V3<T>(2, 0, 0), V3<T>(1, 0, 0)},
        // Any other position leaves the ray as it was.
        {7, V3<T>(9, 8, 7), V3<T>(6, 5, 4)},
        {-1, V3<T>(9, 8, 7), V3<T>(6, 5, 4)},
    };
    for (Case const& c : cases) {
        // The ray starts with values that no valid position yields, so the last two cases can tell
        // an untouched ray from a rewritten one.
        BRay<T> r(V3<T>(9, 8, 7), V3<T>(6, 5, 4));
        r.AlocEdgeTan(V3<T>(0, 0, 0), V3<T>(2, 0, 0), static_cast<e_TanPos>(c.pos));
        EXPECT_EQ(r.origin, c.origin) << c.pos;
        EXPECT_EQ(r.direction, c.direction) << c.pos;
    }
}

TEST(Ray, IsEqualComparesAllSixValuesExactly) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    RayD const r(P(1, 2, 3), P(4, 5, 6));
    EXPECT_TRUE(r.IsEqual(RayD(P(1, 2, 3), P(4, 5, 6))));
    // k below 3 picks a component of the origin, the rest one of the direction: k = 4 alters
    // direction.y. Comparing the six values one at a time shows that none is left out.
    for (int k = 0; k < 6; ++k) {
        RayD other = r;
        Vec3<double>& v = k < 3 ? other.origin : other.direction;
        // The step is tiny but well above the spacing of doubles near 6 (about 1e-15), so the sum
        // does change and an exact comparison has to notice.
        v[k % 3] += 1e-15 * (k + 1) + 1e-12;
        EXPECT_FALSE(r.IsEqual(other)) << k;
        v[k % 3] = nan;
        // NaN differs from itself, so a ray holding one is not even equal to itself. A shortcut by
        // address or a bytewise comparison would break this.
        EXPECT_FALSE(other.IsEqual(other)) << k;
    }
}

TEST(Ray, ImportReadsOriginThenDirection) {
    MemBlock stream;
    MemBlockW w(stream);
    P(1, 2, 3).Export(w);
    P(-0.0, 5, std::numeric_limits<double>::infinity()).Export(w);
    RayD r(P(0, 0, 0), P(0, 0, 0));
    MemBlockR reader(stream);
    EXPECT_TRUE(r.Import(reader, 0.0));
    EXPECT_EQ(r.origin, P(1, 2, 3));
    // -0.0 == 0.0 holds, so an equality check could not show that the sign survived the round
    // trip; signbit can.
    EXPECT_TRUE(std::signbit(r.direction.x));
    EXPECT_EQ(r.direction.z, std::numeric_limits<double>::infinity());
    // Six doubles of 8 bytes each; reading them has not shortened the block.
    EXPECT_EQ(stream.DataSize(), 48u);

    // Four values only: the origin and the direction's x are read, y and z keep theirs.
    MemBlock shortStream;
    MemBlockW ws(shortStream);
    double const four[4] = {1, 2, 3, 4};
    ws.WriteNextRaw(four, sizeof(four));
    RayD s(P(9, 9, 9), P(8, 8, 8));
    MemBlockR rs(shortStream);
    // Import writes values as it reads them and does not roll back, so after a false result the
    // ray may be a mix of old and new values.
    EXPECT_FALSE(s.Import(rs, 1.0));
    EXPECT_EQ(s.origin, P(1, 2, 3));
    EXPECT_EQ(s.direction, P(4, 8, 8));

    // Two values: the origin fails at z and the direction is not touched.
    MemBlock twoStream;
    MemBlockW w2(twoStream);
    w2.WriteNextRaw(four, 2 * sizeof(double));
    RayD t(P(9, 9, 9), P(8, 8, 8));
    MemBlockR r2(twoStream);
    EXPECT_FALSE(t.Import(r2, 1.0));
    EXPECT_EQ(t.origin, P(1, 2, 9));
    EXPECT_EQ(t.direction, P(8, 8, 8));
}

// ---- Points and distances ----------------------------------------------------------------------

TYPED_TEST(RayGeom, ProjPntToRayNormInTheViewOrInSpace) {
    using T = TypeParam;
    // The result is t = (p - o) · d / (d · d), taken over the coordinates in use. In space that is
    // 2 / 2 = 1; seen along z the direction shrinks to (1, 0) and t becomes 2 / 1 = 2. The sign of
    // the axis makes no difference, and a value that is none of the six axes falls back to the
    // form in space.
    BRay<T> const r(V3<T>(0, 0, 0), V3<T>(1, 0, 1));
    Vec3<T> const p = V3<T>(2, 0, 0);
    struct Case {
        int axis;
        double t;
    } const cases[] = {
        {e_PAxisPosZ, 2}, {e_PAxisNegZ, 2}, // x and y: d = (1, 0)
        {e_PAxisPosX, 0}, {e_PAxisNegX, 0}, // z and y: d = (1, 0), p = (0, 0)
        {e_PAxisPosY, 1}, {e_PAxisNegY, 1}, // x and z: as in space
        {e_PAxisNone, 1}, {e_PAxisPersp, 1}, {-1, 1}, {42, 1},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(r.ProjPntToRayNorm(p, static_cast<e_PAxis>(c.axis)), c.t, Tol<T>()) << c.axis;
    BRay<T> const zero(V3<T>(1, 1, 1), V3<T>(0, 0, 0));
    // With no direction the divisor d · d is zero; the result is then exactly 0, which stands for
    // the origin.
    EXPECT_EQ(zero.ProjPntToRayNorm(p, e_PAxisPosZ), T(0));
    EXPECT_EQ(zero.ProjPntToRayNorm(p, e_PAxisNone), T(0));

    Vec3<T> foot;
    // t = (6 * 2) / 4 = 3, and 1 + 3 * 2 = 7 gives the foot's y. The direction's length cancels
    // out of the point, though not out of t.
    BRay<T>(V3<T>(1, 1, 1), V3<T>(0, 2, 0)).ProjPntToRayNorm(foot, V3<T>(5, 7, -2));
    EXPECT_EQ(foot, V3<T>(1, 7, 1));
}

TYPED_TEST(RayGeom, DistancesFromPointsToTheLine) {
    using T = TypeParam;
    BRay<T> const r(V3<T>(1, 0, 0), V3<T>(2, 0, 0));         // the x axis, direction not unit
    // The tolerance grows with the distance along the line, since rounding does too.
    EXPECT_NEAR(r.Dist(V3<T>(-30, 3, 4)), 5, Tol<T>() * 30); // behind the origin still the line
    EXPECT_NEAR(r.Dist(V3<T>(7, 0, 0)), 0, Tol<T>());
    // In two coordinates only.
    EXPECT_NEAR(r.DistXY(V3<T>(5, 3, 4), 0, 1), 3, Tol<T>());
    // The two indices choose the coordinates: x and z leave only the point's z = 4 off the line.
    EXPECT_NEAR(r.DistXY(V3<T>(5, 3, 4), 0, 2), 4, Tol<T>());
    // In y and z this ray's direction vanishes, so the result is the distance from the origin,
    // from (0, 0) to (3, 4).
    EXPECT_NEAR(r.DistXY(V3<T>(5, 3, 4), 1, 2), 5, Tol<T>());
    // A direction along z seen in x and y has no extent: the distance from the origin.
    BRay<T> const up(V3<T>(1, 1, 0), V3<T>(0, 0, 1));
    EXPECT_NEAR(up.DistXY(V3<T>(4, 5, 9), 0, 1), 5, Tol<T>());
}

TYPED_TEST(RayGeom, DistEdge) {
    using T = TypeParam;
    BRay<T> const xAxis(V3<T>(0, 0, 0), V3<T>(1, 0, 0));
    // The closest parameter on the edge is limited to 0..1 before measuring. In the second case
    // the lines meet at s = -0.5, so p0 counts, at distance 1; in the fourth s = 1.25 is cut to
    // p1, which lies 1 in y and 2 in z from the axis. A zero-length edge has no such parameter and
    // is measured as a point.
    struct Case {
        char const* what;
        Vec3<T> p0, p1;
        double dist;
    } const cases[] = {
        {"crossing over the line", V3<T>(3, -1, 2), V3<T>(3, 1, 2), 2},
        {"lines meet before p0", V3<T>(0, 1, 0), V3<T>(5, 3, 0), 1},
        {"nearest point before p0", V3<T>(3, 1, 2), V3<T>(3, 5, 2), std::sqrt(5.0)},
        {"nearest point beyond p1", V3<T>(3, -5, 2), V3<T>(3, -1, 2), std::sqrt(5.0)},
        {"zero-length edge", V3<T>(3, 3, 4), V3<T>(3, 3, 4), 5},
    };
    for (Case const& c : cases) EXPECT_NEAR(xAxis.DistEdge(c.p0, c.p1), c.dist, 1e-5) << c.what;
    // Exactly parallel edges: the marker, mapped to p1.
    EXPECT_EQ(xAxis.ProjectRayToEdge(V3<T>(0, 1, 0), V3<T>(5, 1, 0)),
              std::numeric_limits<T>::max());
    EXPECT_NEAR(xAxis.DistEdge(V3<T>(0, 1, 0), V3<T>(5, 1, 0)), 1, Tol<T>());
}

// ---- Closest points of two lines ---------------------------------------------------------------

TYPED_TEST(RayGeom, ProjectRayToRayAndToEdge) {
    using T = TypeParam;
    // The largest finite value marks that there is no single closest point. Callers have to test
    // for it before using the result as a parameter.
    T const none = std::numeric_limits<T>::max();
    BRay<T> const xAxis(V3<T>(0, 0, 0), V3<T>(1, 0, 0));
    BRay<T> const alongY(V3<T>(1, 1, 5), V3<T>(0, 1, 0));
    // The parameter belongs to the ray the method is called on: the closest pair is (1, 0, 0) and
    // (1, 0, 5), which is t = 1 on the x axis and t = -1 on alongY. Swapping the two rays
    // therefore changes the answer.
    EXPECT_NEAR(xAxis.ProjectRayToRay(alongY), 1, Tol<T>());
    EXPECT_NEAR(alongY.ProjectRayToRay(xAxis), -1, Tol<T>());
    // An opposite direction is parallel as well, and a zero direction is treated the same way.
    EXPECT_EQ(xAxis.ProjectRayToRay(BRay<T>(V3<T>(0, 3, 0), V3<T>(-2, 0, 0))), none);
    EXPECT_EQ(xAxis.ProjectRayToRay(BRay<T>(V3<T>(0, 3, 0), V3<T>(0, 0, 0))), none);
    // A direction that is not unit scales the parameter.
    EXPECT_NEAR(BRay<T>(V3<T>(0, 0, 0), V3<T>(4, 0, 0)).ProjectRayToRay(alongY), 0.25, Tol<T>());
    // Nearly parallel: large but finite.
    T const far = xAxis.ProjectRayToRay(BRay<T>(V3<T>(0, 1, 0), V3<T>(1, 1e-3, 1e-3)));
    // The other line, from y = 1, drifts by 1e-3 in y and z per unit of x, so it comes nearest at
    // x = -500. The bound of 100 is loose because such small angles magnify rounding.
    EXPECT_NE(far, none);
    EXPECT_GT(std::fabs(far), T(100));

    // Here the parameter runs along the edge, 0 at the first point and 1 at the second, not along
    // the ray: -1 + 2s = 0 gives 0.5.
    EXPECT_NEAR(xAxis.ProjectRayToEdge(V3<T>(3, -1, 2), V3<T>(3, 1, 2)), 0.5, Tol<T>());
    // 1 + 4s = 0 gives -0.25: the value is not limited to the edge, which is left to DistEdge.
    EXPECT_NEAR(xAxis.ProjectRayToEdge(V3<T>(3, 1, 2), V3<T>(3, 5, 2)), -0.25, Tol<T>());
    EXPECT_EQ(xAxis.ProjectRayToEdge(V3<T>(0, 1, 0), V3<T>(5, 1, 0)), none);
    EXPECT_EQ(xAxis.ProjectRayToEdge(V3<T>(3, 3, 3), V3<T>(3, 3, 3)), none);

    // The point form, within and beyond the tolerance of the other line.
    Vec3<T> f;
    // The lines pass 0.25 apart, between the two tolerances. The point written lies on the ray
    // itself, at z = 0, not on the other line or midway.
    EXPECT_TRUE(xAxis.ProjectRayToRay(f, BRay<T>(V3<T>(2, -1, 0.25), V3<T>(0, 1, 0)), T(0.3)));
    ExpectVec(f, 2, 0, 0);
    EXPECT_FALSE(xAxis.ProjectRayToRay(f, BRay<T>(V3<T>(2, -1, 0.25), V3<T>(0, 1, 0)), T(0.2)));
    ExpectVec(f, 2, 0, 0);
}

TYPED_TEST(RayGeom, StaticProjectRayToRayGivesTheMidpoint) {
    using T = TypeParam;
    BRay<T> const xAxis(V3<T>(0, 0, 0), V3<T>(1, 0, 0));
    // Halfway between the closest points (1, 0, 0) and (1, 0, 5). In the parallel case below, the
    // result is halfway between the first ray's origin and its foot (0, 2, 0) on the second line.
    ExpectVec(BRay<T>::ProjectRayToRay(xAxis, BRay<T>(V3<T>(1, 1, 5), V3<T>(0, 1, 0))), 1, 0, 2.5);
    // Crossing lines: the crossing.
    ExpectVec(BRay<T>::ProjectRayToRay(BRay<T>(V3<T>(0, 0, 0), V3<T>(1, 1, 0)),
                                       BRay<T>(V3<T>(4, 0, 0), V3<T>(-1, 1, 0))),
              2, 2, 0, 1e-5);
    // Parallel lines have no closest pair: a finite point between them.
    ExpectVec(BRay<T>::ProjectRayToRay(xAxis, BRay<T>(V3<T>(5, 2, 0), V3<T>(3, 0, 0))), 0, 1, 0);
}

TEST(Ray, ProjectRayToPlaneOrRay) {
    RayD const r(P(0, 0, 0), P(1, 0, 0));
    P f(9, 9, 9);
    // The second argument is the plane x = 4, as point and normal; the third ray matters only when
    // the first is parallel to that plane.
    r.ProjectRayToPlaneOrRay(f, RayD(P(4, 7, 7), P(1, 0, 0)), RayD(P(1, 1, 5), P(0, 1, 0)));
    EXPECT_EQ(f, P(4, 0, 0));
    // Parallel to the plane: the point closest to the other ray.
    r.ProjectRayToPlaneOrRay(f, RayD(P(4, 7, 7), P(0, 0, 1)), RayD(P(1, 1, 5), P(0, 1, 0)));
    ExpectVec(f, 1, 0, 0);
}

// ---- Planes ------------------------------------------------------------------------------------

TYPED_TEST(RayGeom, IntersectRayPlane) {
    using T = TypeParam;
    BRay<T> const r(V3<T>(0, 0, 0), V3<T>(1, 0, 0));
    Vec3<T> f = V3<T>(9, 9, 9);
    EXPECT_TRUE(r.IntersectRayPlane(f, V3<T>(4, 0, 0), V3<T>(1, 0, 0)));
    EXPECT_EQ(f, V3<T>(4, 0, 0));
    // t = (-3 * -2) / (1 * -2) = -3: the normal's length and sign cancel, and a negative t is
    // accepted.
    EXPECT_TRUE(r.IntersectRayPlane(f, V3<T>(-3, 5, 5), V3<T>(-2, 0, 0)));
    EXPECT_EQ(f, V3<T>(-3, 0, 0)); // behind the origin, normal reversed
    f = V3<T>(9, 9, 9);
    EXPECT_FALSE(r.IntersectRayPlane(f, V3<T>(4, 0, 0), V3<T>(0, 0, 1)));
    EXPECT_EQ(f, V3<T>(9, 9, 9));
    EXPECT_NEAR(r.IntersectRayPlane(BRay<T>(V3<T>(4, 0, 0), V3<T>(1, 0, 0))), 4, Tol<T>());
    // This form returns t itself and uses 0 for parallel, the same value that a ray starting in
    // the plane gives. A caller who must tell them apart needs the form that returns bool.
    EXPECT_EQ(r.IntersectRayPlane(BRay<T>(V3<T>(4, 0, 0), V3<T>(0, 0, 1))), T(0));

    // The window is closed: |d · n| = 1e-10 counts as parallel, 3e-10 does not. It is
    // compared in double precision, so the float nearest to 1e-10 (just above) is a crossing.
    bool const isFloat = sizeof(T) == sizeof(float);
    struct Case {
        double nx;
        bool hit;
    } const cases[] = {
        {1e-10, isFloat}, {-1e-10, isFloat}, {3e-10, true}, {-3e-10, true}, {5e-11, false}};
    for (Case const& c : cases) {
        Vec3<T> const n = V3<T>(c.nx, 0, 1);
        EXPECT_EQ(r.IntersectRayPlane(f, V3<T>(0, 0, 0), n), c.hit) << c.nx;
        // The plane goes through (1, 0, 0) rather than the origin, so a crossing gives t = nx / nx
        // = 1 and cannot be mistaken for the 0 of the parallel case.
        EXPECT_EQ(r.IntersectRayPlane(BRay<T>(V3<T>(1, 0, 0), n)) != T(0), c.hit) << c.nx;
    }
}

TEST(Ray, IntersectRayPlaneFast) {
    P f;
    // t = (-1 + 4) / 2 = 1.5, so z = 1 + 1.5 * 2 = 4.
    RayD(P(1, 1, 1), P(0, 0, 2)).IntersectRayPlaneFast(f, P(0, 0, 5), P(0, 1, 1));
    // The plane y + z = 5 meets the line x = y = 1 at z = 4.
    EXPECT_EQ(f, P(1, 1, 4));
}

TEST(Ray, Intersect2Plane) {
    RayD line(P(7, 7, 7), P(7, 7, 7));
    // The planes z = 0 and x = 2 meet in a line along y. The ray's former values are overwritten,
    // and the order of the arguments sets which way the new direction points.
    EXPECT_TRUE(line.Intersect2Plane(RayD(P(0, 0, 0), P(0, 0, 1)), RayD(P(2, 0, 0), P(1, 0, 0))));
    ExpectVec(line.origin, 2, 0, 0);
    ExpectVec(line.direction, 0, -1, 0); // nb × na

    // Two general planes: the line lies in both, with a unit direction.
    RayD const a(P(1, 2, 3), P(1, 2, 2));
    RayD const b(P(-1, 0, 4), P(0, -3, 4));
    EXPECT_TRUE(line.Intersect2Plane(a, b));
    // The normals have lengths 3 and 5, so a unit direction shows that the cross product was
    // normalized.
    EXPECT_NEAR(line.direction.Length(), 1, 1e-12);
    // t = 0 checks the origin alone; the two other values, on either side, would show a tilted
    // direction.
    for (double t : {0.0, 3.0, -11.0}) {
        P const q = line.origin + line.direction * t;
        EXPECT_NEAR((q - a.origin).Dot(a.direction), 0, 1e-9);
        EXPECT_NEAR((q - b.origin).Dot(b.direction), 0, 1e-9);
    }

    // Parallel planes: false, origin unchanged.
    RayD kept(P(5, 6, 7), P(1, 0, 0));
    EXPECT_FALSE(kept.Intersect2Plane(RayD(P(0, 0, 0), P(0, 0, 1)), RayD(P(0, 0, 3), P(0, 0, -2))));
    EXPECT_EQ(kept.origin, P(5, 6, 7));
}

TEST(Ray, Intersect3Plane) {
    P f(9, 9, 9);
    // The planes are x = 1, y = 2 and z = 3; the fives are coordinates within each plane and must
    // not affect the result.
    EXPECT_TRUE(RayD::Intersect3Plane(f, RayD(P(1, 5, 5), P(1, 0, 0)), RayD(P(5, 2, 5), P(0, 1, 0)),
                                      RayD(P(5, 5, 3), P(0, 0, 1))));
    ExpectVec(f, 1, 2, 3);
    // General planes through (2, -1, 4).
    P const x(2, -1, 4);
    // Each offset is perpendicular to its plane's normal, for instance (0, 3, 1) · (0, -1, 3) = 0,
    // so all three planes contain x although none is given by that point.
    RayD const a(x + P(1, -1, 0), P(1, 1, 0));
    RayD const b(x + P(0, 3, 1), P(0, -1, 3));
    RayD const c(x + P(4, 0, 1), P(0.5, 0, -2));
    EXPECT_TRUE(RayD::Intersect3Plane(f, a, b, c));
    ExpectVec(f, 2, -1, 4, 1e-12);
    // Two equal normals: false, f unchanged.
    f = P(9, 9, 9);
    EXPECT_FALSE(RayD::Intersect3Plane(f, RayD(P(1, 0, 0), P(1, 0, 0)),
                                       RayD(P(3, 0, 0), P(1, 0, 0)), RayD(P(0, 0, 3), P(0, 0, 1))));
    EXPECT_EQ(f, P(9, 9, 9));
}

TEST(Ray, IsParallel) {
    RayD const r1(P(0, 0, 0), P(1, 0, 0));
    // dtol limits how far the second origin lies ahead along the first direction: 0.4 passes and 1
    // does not, while 7 to the side or 100 behind is ignored. atol limits the deviation in
    // direction, and opposite directions do not count as parallel. In the last case atol is wide
    // enough to admit a right angle, so the rejection comes from the zero direction.
    struct Case {
        char const* what;
        RayD r2;
        double dtol, atol;
        bool expect;
    } const cases[] = {
        {"itself", r1, 1e-9, 1e-9, true},
        {"behind, 7 apart", RayD(P(-100, 7, 0), P(1, 0, 0)), 0.5, 0.001, true},
        {"ahead beyond dtol", RayD(P(1, 7, 0), P(1, 0, 0)), 0.5, 0.001, false},
        {"ahead within dtol", RayD(P(0.4, 7, 0), P(1, 0, 0)), 0.5, 0.001, true},
        {"angle beyond atol", RayD(P(-1, 0, 0), P(1, 0.01, 0)), 0.5, 0.001, false},
        {"angle within atol", RayD(P(-1, 0, 0), P(1, 0.0005, 0)), 0.5, 0.001, true},
        {"opposite", RayD(P(-1, 0, 0), P(-1, 0, 0)), 0.5, 0.001, false},
        {"zero direction", RayD(P(-1, 0, 0), P(0, 0, 0)), 0.5, 3.0, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(RayD::IsParallel(r1, c.r2, c.dtol, c.atol), c.expect) << c.what;
}

// ---- Crossings in a view plane -----------------------------------------------------------------

TEST(Ray, IntersectRayEdgAxis) {
    RayD const r(P(0, 0, 5), P(1, 0, 0));
    double t = -9;
    double s = -9;
    // t runs along the ray and s along the edge. Seen along z, the ray's height of 5 plays no
    // part.
    EXPECT_TRUE(r.IntersectRayEdgAxis(t, s, P(2, -1, 0), P(2, 1, 0), e_PAxisPosZ));
    EXPECT_NEAR(t, 2, 1e-15);
    EXPECT_NEAR(s, 0.5, 1e-15);
    EXPECT_TRUE(r.IntersectRayEdgAxis(t, s, P(3, 0, 0), P(3, 4, 0), e_PAxisPosZ));
    EXPECT_EQ(t, 3);
    EXPECT_EQ(s, 0); // through the edge's start point
    // 8 - 4s = 0 gives s = 2, so a caller who wants a hit on the edge itself must check that s is
    // within 0..1.
    EXPECT_TRUE(r.IntersectRayEdgAxis(t, s, P(3, 8, 0), P(3, 4, 0), e_PAxisPosZ));
    EXPECT_EQ(s, 2); // not limited to the edge
    // Seen along y, the edge (2, -1, 0)-(2, 1, 0) is a point: parallel, outputs unchanged.
    t = s = -9;
    EXPECT_FALSE(r.IntersectRayEdgAxis(t, s, P(2, -1, 0), P(2, 1, 0), e_PAxisPosY));
    // The edge climbs by 7 in z, but in x and y it is parallel to the ray, and only the view
    // counts.
    EXPECT_FALSE(r.IntersectRayEdgAxis(t, s, P(0, 1, 0), P(5, 1, 7), e_PAxisPosZ));
    EXPECT_FALSE(r.IntersectRayEdgAxis(t, s, P(2, -1, 0), P(2, 1, 0), e_PAxisNone));
    EXPECT_EQ(t, -9);
    EXPECT_EQ(s, -9);
}

TYPED_TEST(RayGeom, StaticIntersectRayRayAxis) {
    using T = TypeParam;
    BRay<T> const r1(V3<T>(0, 0, 0), V3<T>(1, 0, 0));
    // In the xz case -2 + 4 * t2 = 0 gives t2 = 0.5, and x = 3 gives t1 = 3; the y values are
    // ignored. Cases without a crossing expect the preset -9, so the same checks below prove that
    // the outputs were left alone.
    struct Case {
        char const* what;
        BRay<T> r2;
        int axis;
        bool hit;
        double t1, t2;
    } const cases[] = {
        {"xy crossing", BRay<T>(V3<T>(1, -1, 9), V3<T>(0, 1, 3)), e_PAxisPosZ, true, 1, 1},
        {"same in the -Z view", BRay<T>(V3<T>(1, -1, 9), V3<T>(0, 1, 3)), e_PAxisNegZ, true, 1, 1},
        {"parallel in xy", BRay<T>(V3<T>(0, 1, 0), V3<T>(1, 0, 7)), e_PAxisPosZ, false, -9, -9},
        {"xz crossing", BRay<T>(V3<T>(3, 8, -2), V3<T>(0, 5, 4)), e_PAxisPosY, true, 3, 0.5},
        {"no view axis", BRay<T>(V3<T>(1, -1, 9), V3<T>(0, 1, 3)), e_PAxisNone, false, -9, -9},
    };
    for (Case const& c : cases) {
        T t1 = T(-9);
        T t2 = T(-9);
        EXPECT_EQ(BRay<T>::IntersectRayRayAxis(t1, t2, r1, c.r2, c.axis), c.hit) << c.what;
        EXPECT_NEAR(t1, c.t1, Tol<T>()) << c.what;
        EXPECT_NEAR(t2, c.t2, Tol<T>()) << c.what;
    }
}

TEST(Ray, MemberIntersectRayRayAxisWritesThe3DPoint) {
    RayD const r(P(0, 0, 2), P(1, 0, 1));
    P f(9, 9, 9);
    // The crossing in x and y is at t = 3, so z = 2 + 3 * 1 = 5. The other ray's height of 50 is
    // ignored: the lines need not meet in space.
    EXPECT_TRUE(r.IntersectRayRayAxis(f, RayD(P(3, -1, 50), P(0, 1, 0)), e_PAxisPosZ));
    EXPECT_EQ(f, P(3, 0, 5)); // the third coordinate follows this ray
    f = P(9, 9, 9);
    EXPECT_FALSE(r.IntersectRayRayAxis(f, RayD(P(3, -1, 50), P(2, 0, 0)), e_PAxisPosZ));
    EXPECT_EQ(f, P(9, 9, 9));
}

TYPED_TEST(RayGeom, BRay2IntersectRayRay) {
    using T = TypeParam;
    using V = Vec2<T>;
    T t1 = T(-9);
    T t2 = T(-9);
    BRay2<T> const a{V(0, 0), V(2, 0)};
    // 2 * t1 = 1 gives 0.5, and -1 + 0.5 * t2 = 0 gives 2.
    EXPECT_TRUE(BRay2<T>::IntersectRayRay(t1, t2, a, BRay2<T>{V(1, -1), V(0, 0.5)}));
    EXPECT_NEAR(t1, 0.5, Tol<T>());
    EXPECT_NEAR(t2, 2, Tol<T>());
    t1 = t2 = T(-9);
    EXPECT_FALSE(BRay2<T>::IntersectRayRay(t1, t2, a, BRay2<T>{V(1, 1), V(-4, 0)}));
    // The cross product is 2 * 1e-11, small but not zero, and still counts as parallel: the test
    // has a narrow window that keeps huge parameters out.
    EXPECT_FALSE(BRay2<T>::IntersectRayRay(t1, t2, a, BRay2<T>{V(1, 1), V(1, 1e-11)}));
    EXPECT_EQ(t1, T(-9));
    EXPECT_EQ(t2, T(-9));
}

} // namespace
