// The ray and plane entry points of the B-spline segment reach the drivers and find what a
// direct evaluation confirms.

#include "SegRef.h"
#include "base/BRay.h"
#include "base/Range.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/BSplineSegment.h"

#include <gtest/gtest.h>

#include <limits>

template <class T>
class BSplineSegRayT : public ::testing::Test {};
TYPED_TEST_SUITE(BSplineSegRayT, RealTypes);

namespace {

// A planar cubic arch over x in [0, 4], highest (y = 1.5) at x = 2.
template <class T>
BSplineSegment<T> Arch() {
    DynamicArray<Vec3<T>> p;
    p.Add(Vec3<T>(T(0), T(0), T(0)), 4);
    p.Add(Vec3<T>(T(1), T(2), T(0)), 4);
    p.Add(Vec3<T>(T(3), T(2), T(0)), 4);
    p.Add(Vec3<T>(T(4), T(0), T(0)), 4);
    return BSplineSegment<T>(p, e_p3, false);
}

template <class T>
T BSplineSegRayTol() {
    return std::is_same_v<T, double> ? T(1e-6) : T(1e-3);
}

} // namespace

TYPED_TEST(BSplineSegRayT, PlaneCrossing) {
    using T = TypeParam;
    BSplineSegment<T> seg = Arch<T>();
    SegCut<T, Vec3<T>> cut;
    // The plane x = 1 crosses the arch once.
    BRay<T> const plane(Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(1), T(0), T(0)));
    T const maxDist = std::is_same_v<T, double> ? T(1e-10) : T(1e-5);
    ASSERT_TRUE(seg.IteratePlane(cut, plane, maxDist, T(0)));
    EXPECT_NEAR(cut.pos.x, T(1), BSplineSegRayTol<T>());
    Vec3<T> P;
    seg.CalcPnt(P, cut.t);
    EXPECT_NEAR(P.x, T(1), BSplineSegRayTol<T>());
    EXPECT_NEAR(P.y, cut.pos.y, BSplineSegRayTol<T>());
    // A plane beyond the arch is not crossed.
    SegCut<T, Vec3<T>> none;
    BRay<T> const away(Vec3<T>(T(9), T(0), T(0)), Vec3<T>(T(1), T(0), T(0)));
    EXPECT_FALSE(seg.IteratePlane(none, away, maxDist, T(0)));
}

TYPED_TEST(BSplineSegRayT, RayNearestPoint) {
    using T = TypeParam;
    BSplineSegment<T> seg = Arch<T>();
    // A ray along z through (2, 1.5): it meets the arch's top.
    BRay<T> const ray(Vec3<T>(T(2), T(1.5), T(-5)), Vec3<T>(T(0), T(0), T(1)));
    Range<T> const all(std::numeric_limits<T>::max(), -std::numeric_limits<T>::max());
    SegCut<T, Vec3<T>> cut;
    ASSERT_TRUE(seg.IterateRay(cut, ray, all, T(1), T(0)));
    EXPECT_NEAR(cut.t, T(0.5), BSplineSegRayTol<T>());
    EXPECT_NEAR(cut.pos.x, T(2), BSplineSegRayTol<T>());
    EXPECT_NEAR(cut.pos.y, T(1.5), BSplineSegRayTol<T>());
    SegCut<T, Vec3<T>> cut2;
    ASSERT_TRUE(seg.IterateRay2d(cut2, ray, all, T(1), T(0)));
    EXPECT_NEAR(cut2.t, T(0.5), BSplineSegRayTol<T>());
    SegCutLeg<T> leg;
    ASSERT_TRUE(seg.IterateRayLeg(leg, ray, T(1), T(0)));
    EXPECT_NEAR(leg.t, T(0.5), BSplineSegRayTol<T>());
    // Far from the arch within a small bound: nothing.
    BRay<T> const far(Vec3<T>(T(2), T(9), T(-5)), Vec3<T>(T(0), T(0), T(1)));
    SegCut<T, Vec3<T>> none;
    EXPECT_FALSE(seg.IterateRay(none, far, all, T(0.5), T(0)));
}
