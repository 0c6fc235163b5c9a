// The fillet of a rounded corner read from the pair engine's crossing: the tangent points of a
// circle of a given radius between two legs, against their closed forms.

#include "geom/offset/RCorn.h"
#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

template <class T>
Vec3<T> V(double x, double y, double z = 0) {
    return Vec3<T>(T(x), T(y), T(z));
}

template <class T>
CSys<T> World() {
    return CSys<T>(V<T>(1, 0), V<T>(0, 1), V<T>(0, 0, 1), V<T>(0, 0));
}

template <class T>
class FilletJointTest : public ::testing::Test {};
using JointTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(FilletJointTest, JointTypes);

TYPED_TEST(FilletJointTest, FilletOfTwoLinesTouchesBothAtTheRadius) {
    using T = TypeParam;
    struct Case {
        double ey; // the outgoing leg runs from (10,0) to (10,ey)
        double cy; // the expected tangent point on it: (10,cy)
    };
    for (Case const c : {Case{10, 1}, Case{-10, -1}}) {
        LineSegment<T> const a(V<T>(0, 0), V<T>(10, 0));
        LineSegment<T> const b(V<T>(10, 0), V<T>(10, c.ey));
        SegCut<T, Vec3<T>> c1;
        SegCut<T, Vec3<T>> c2;
        c1.pos = c2.pos = V<T>(0, 0);
        RCorn<T>().CalcFilletCuts(c1, c2, World<T>(), a, b, T(1));
        EXPECT_NEAR(double(c1.t), 0.9, 1e-4);
        EXPECT_NEAR(double(c1.pos.x), 9.0, 1e-4);
        EXPECT_NEAR(double(c1.pos.y), 0.0, 1e-4);
        EXPECT_NEAR(double(c2.t), 0.1, 1e-4);
        EXPECT_NEAR(double(c2.pos.x), 10.0, 1e-4);
        EXPECT_NEAR(double(c2.pos.y), c.cy, 1e-4);
    }
}

// A line into a quarter arc of radius 5 about (5,0) turning left: the fillet of radius 1 has
// its centre on y = 1 at distance 4 from (5,0), that is at x = 5 + sqrt(15).
TYPED_TEST(FilletJointTest, FilletOfALineAndAnArc) {
    using T = TypeParam;
    LineSegment<T> const a(V<T>(0, 0), V<T>(10, 0));
    std::unique_ptr<BaseSegment<T>> arc(BaseSegment<T>::CreateEmptySeg(e_SegBSpline));
    ASSERT_NE(arc, nullptr);
    arc->AllocArcBezier(V<T>(10, 0), V<T>(10, 5), V<T>(5, 5));
    SegCut<T, Vec3<T>> c1;
    SegCut<T, Vec3<T>> c2;
    c1.pos = c2.pos = V<T>(0, 0);
    RCorn<T>().CalcFilletCuts(c1, c2, World<T>(), a, *arc, T(1));
    double const cx = 5.0 + std::sqrt(15.0);
    EXPECT_NEAR(double(c1.pos.x), cx, 1e-2);
    EXPECT_NEAR(double(c1.pos.y), 0.0, 1e-4);
    // The second tangent point lies on the ray from (5,0) through the centre, 5 from (5,0).
    double const dx = double(c2.pos.x) - cx;
    double const dy = double(c2.pos.y) - 1.0;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 1e-2);
    double const ex = double(c2.pos.x) - 5.0;
    double const ey = double(c2.pos.y);
    EXPECT_NEAR(std::sqrt(ex * ex + ey * ey), 5.0, 1e-2);
}

TYPED_TEST(FilletJointTest, NoRadiusOrNoCrossingChangesNothing) {
    using T = TypeParam;
    LineSegment<T> const a(V<T>(0, 0), V<T>(10, 0));
    LineSegment<T> const b(V<T>(10, 0), V<T>(10, 10));
    SegCut<T, Vec3<T>> c1;
    SegCut<T, Vec3<T>> c2;
    c1.pos = c2.pos = V<T>(0, 0);
    RCorn<T>().CalcFilletCuts(c1, c2, World<T>(), a, b, T(0));
    RCorn<T>().CalcFilletCuts(c1, c2, World<T>(), a, b, T(-1));
    EXPECT_EQ(c1.t, std::numeric_limits<T>::max());
    // A radius larger than the legs: the offsets do not cross within them.
    RCorn<T>().CalcFilletCuts(c1, c2, World<T>(), a, b, T(30));
    EXPECT_EQ(c1.t, std::numeric_limits<T>::max());
    EXPECT_EQ(c2.t, std::numeric_limits<T>::max());
}

} // namespace
