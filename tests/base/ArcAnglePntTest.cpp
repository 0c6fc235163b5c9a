#include "base/ArcAnglePnt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

template <class T>
class ArcAnglePntT : public ::testing::Test {};
using ArcTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(ArcAnglePntT, ArcTypes);

namespace {

template <class T>
constexpr double ArcTol() {
    return sizeof(T) == sizeof(double) ? 1e-12 : 2e-6;
}

} // namespace

// Segment counts: n per quarter turn on long arcs, at least n on short ones, either sign.
TYPED_TEST(ArcAnglePntT, PointCountsAndEnds) {
    using T = TypeParam;
    double const pi = std::numbers::pi;
    struct Case {
        double angle, radius;
        int n, points;
        double endX, endY;
    };
    Case const cases[] = {
        {pi, 2, 4, 9, -2, 0},                              // two quarters of 4 segments
        {pi / 4, 1, 4, 5, std::sqrt(0.5), std::sqrt(0.5)}, // minimum of 4 segments
        {-pi / 2, 1, 2, 3, 0, -1},                         // clockwise
        {2 * pi, 3, 1, 5, 3, 0},                           // full circle, last point on the first
        {-3 * pi, 1, 2, 13, -1, 0},                        // one and a half turns clockwise
        {0, 1, 3, 4, 1, 0},                                // no angle: n + 1 points on the start
    };
    for (Case const& c : cases) {
        ArcAnglePnt<T> const arc(T(c.angle), T(c.radius), c.n);
        ASSERT_EQ(arc.Length(), c.points) << c.angle;
        EXPECT_EQ(arc.Capacity(), c.points);
        EXPECT_NEAR(arc[0].x, c.radius, ArcTol<T>());
        EXPECT_EQ(arc[0].y, T(0));
        EXPECT_NEAR(arc[c.points - 1].x, c.endX, ArcTol<T>() * 10) << c.angle;
        EXPECT_NEAR(arc[c.points - 1].y, c.endY, ArcTol<T>() * 10) << c.angle;
        // every point on the circle, in the XY plane, evenly spaced
        double const step = c.angle / (c.points - 1);
        for (int m = 0; m < c.points; ++m) {
            EXPECT_EQ(arc[m].z, T(0));
            EXPECT_NEAR(arc[m].x, c.radius * std::cos(m * step), ArcTol<T>() * 10);
            EXPECT_NEAR(arc[m].y, c.radius * std::sin(m * step), ArcTol<T>() * 10);
        }
    }
}

TYPED_TEST(ArcAnglePntT, QuarterTurnOfEightSegmentsRunsAnticlockwise) {
    using T = TypeParam;
    ArcAnglePnt<T> const arc(T(std::numbers::pi / 2), T(1), 8);
    ASSERT_EQ(arc.Length(), 9);
    for (int m = 1; m < 9; ++m) EXPECT_GT(arc[m].y, arc[m - 1].y);
    EXPECT_NEAR(arc[4].x, std::cos(std::numbers::pi / 4), ArcTol<T>());
}

// n below 1 cannot divide the arc; it is taken as one segment rather than dividing by zero.
TYPED_TEST(ArcAnglePntT, NonPositiveSegmentCountIsOne) {
    using T = TypeParam;
    for (int n : {0, -3}) {
        ArcAnglePnt<T> const arc(T(0.5), T(1), n);
        ASSERT_EQ(arc.Length(), 2) << n;
        EXPECT_NEAR(arc[1].x, std::cos(0.5), ArcTol<T>());
        EXPECT_NEAR(arc[1].y, std::sin(0.5), ArcTol<T>());
    }
    // so a half turn gets one segment per quarter turn
    ArcAnglePnt<T> const arc(T(std::numbers::pi), T(1), 0);
    EXPECT_EQ(arc.Length(), 3);
}

// An angle whose segment count is no finite int would be undefined to convert: no points.
TYPED_TEST(ArcAnglePntT, UnusableAngleGivesEmptyArray) {
    using T = TypeParam;
    T const bad[] = {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                     -std::numeric_limits<T>::infinity(), T(1e30)};
    for (T a : bad) {
        ArcAnglePnt<T> const arc(a, T(1), 4);
        EXPECT_EQ(arc.Length(), 0) << a;
    }
}
