// The rectangle tool's plane geometry: corners about a centre in a turned frame, projections and
// line distances (also along a zero axis), side signs, and the rounding of a side to the step,
// with the cases where the step or the value would break an integer conversion.

#include "tool/construct/RectToolGeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void RectGeomExpectNear(Vec3<double> const& v, Vec3<double> const& w, double tol = 1e-12) {
    EXPECT_NEAR(v.x, w.x, tol);
    EXPECT_NEAR(v.y, w.y, tol);
    EXPECT_NEAR(v.z, w.z, tol);
}

struct RectRoundCase {
    double v;
    double step;
    double expected;
};

} // namespace

TEST(RectToolGeom, CornersSpanTheSignedSidesAboutTheCentre) {
    // A frame turned by 30 degrees in the plane z = 2.
    double const c = std::cos(M_PI / 6.0), s = std::sin(M_PI / 6.0);
    Vec3<double> const ni(c, s, 0.0), nj(-s, c, 0.0), p(1.0, 2.0, 2.0);
    struct {
        double sx, sy;
    } const sizes[] = {{2.0, 1.0}, {-2.0, 1.0}, {2.0, -1.0}, {0.0, 3.0}};
    for (auto const& sz : sizes) {
        Vec3<double> q[4];
        for (int k = 0; k < 4; ++k) q[k] = RectToolCornerPos(k, p, ni, nj, sz.sx, sz.sy);
        // Opposite sides are the signed side vectors; the centre is the mean of the corners.
        RectGeomExpectNear(q[1] - q[0], ni * sz.sx);
        RectGeomExpectNear(q[2] - q[3], ni * sz.sx);
        RectGeomExpectNear(q[3] - q[0], nj * sz.sy);
        RectGeomExpectNear(q[2] - q[1], nj * sz.sy);
        RectGeomExpectNear((q[0] + q[1] + q[2] + q[3]) * 0.25, p);
        for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(q[k].z, 2.0);
    }
    // Corner 0 of a positive rectangle lies on the -X, -Y side of the centre.
    Vec3<double> const c0 = RectToolCornerPos(0, p, ni, nj, 2.0, 1.0) - p;
    EXPECT_LT(c0.Dot(ni), 0.0);
    EXPECT_LT(c0.Dot(nj), 0.0);
}

TEST(RectToolGeom, ProjectionsAndDistancesAlongAnAxis) {
    Vec3<double> const r(1.0, 1.0, 0.0), a(0.0, 2.0, 0.0), q(4.0, 5.0, 0.0);
    EXPECT_DOUBLE_EQ(RectToolProjParam(q, r, a), 2.0); // 4 units along an axis of length 2
    RectGeomExpectNear(RectToolFootPnt(q, r, a), Vec3<double>(1.0, 5.0, 0.0));
    EXPECT_DOUBLE_EQ(RectToolLineDist(q, r, a), 3.0);
    // A zero axis measures nothing: parameter 0, foot on r, distance 0 (never a NaN).
    Vec3<double> const zero(0.0, 0.0, 0.0);
    EXPECT_EQ(RectToolProjParam(q, r, zero), 0.0);
    RectGeomExpectNear(RectToolFootPnt(q, r, zero), r);
    EXPECT_EQ(RectToolLineDist(q, r, zero), 0.0);
}

TEST(RectToolGeom, SideSignFollowsTheAngleWithTheAxis) {
    Vec3<double> const x(1.0, 0.0, 0.0);
    EXPECT_EQ(RectToolSideSign(Vec3<double>(2.0, 5.0, 0.0), x), 1.0);
    EXPECT_EQ(RectToolSideSign(Vec3<double>(-0.1, 5.0, 0.0), x), -1.0);
    EXPECT_EQ(RectToolSideSign(Vec3<double>(0.0, 5.0, 0.0), x), -1.0); // a right angle is not below
    EXPECT_EQ(RectToolSideSign(Vec3<double>(0.0, 0.0, 0.0), x), 1.0);  // no direction: +1
}

TEST(RectToolGeom, RoundStepGivesTheNearestMultipleHalvesAwayFromZero) {
    double const big = 3.0e12; // 6e12 steps of 0.5: far beyond a 32-bit count
    RectRoundCase const cases[] = {
        {1.26, 0.5, 1.5},   {1.24, 0.5, 1.0},       {1.25, 0.5, 1.5},  {-1.25, 0.5, -1.5},
        {-1.24, 0.5, -1.0}, {0.0, 0.5, 0.0},        {0.2, 0.5, 0.0},   {0.25, 0.5, 0.5},
        {1.1, 0.25, 1.0},   {7.0, 2.0, 8.0},        {-7.0, 2.0, -8.0}, {big + 0.3, 0.5, big + 0.5},
        {-big, 0.5, -big},  {1e300, 1e-300, 1e300},
    };
    for (RectRoundCase const& c : cases) {
        double const r = RectToolRoundStep(c.v, c.step);
        EXPECT_DOUBLE_EQ(r, c.expected) << c.v << " by " << c.step;
        // Whatever comes out is a whole number of steps within half a step of the value.
        if (std::isfinite(c.v / c.step)) {
            EXPECT_LE(std::fabs(r - c.v), c.step / 2.0 * (1.0 + 1e-12)) << c.v << " by " << c.step;
        }
    }
}

TEST(RectToolGeom, RoundStepWithoutAUsableStepLeavesTheValue) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    for (double const step : {0.0, -0.5, nan, inf, -inf}) {
        EXPECT_EQ(RectToolRoundStep(1.26, step), 1.26) << step;
        EXPECT_EQ(RectToolRoundStep(-3.0, step), -3.0) << step;
    }
    // A value that is no number stays what it is.
    EXPECT_TRUE(std::isnan(RectToolRoundStep(nan, 0.5)));
    EXPECT_EQ(RectToolRoundStep(inf, 0.5), inf);
}
