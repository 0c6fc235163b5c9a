/*
 * Runs a viewport's geometry and drawing helpers on a recording viewport and checks the returned
 * positions or the list of recorded calls. Each test writes the view state (axis, pixel size,
 * frame, camera ray, digit counts) straight into the fields and then calls the method under test.
 * The first half covers positions worked out in world space; the second covers lines, crosses and
 * labels, read back from m_calls. Recorded calls pile up, so a test that counts them again on the
 * same viewport clears the list first.
 */
#include "RecordingViewport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using BaseViewportRV = RecordingViewport<double>;

// Compares component by component, so a failure shows which coordinate is off. The default
// tolerance only leaves room for rounding, for example in a normalised direction such as (0, 0.6,
// 0.8).
void BaseViewportExpectNear(Vec3<double> const& got, Vec3<double> const& want, double tol = 1e-12) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// ---- Label position beside an edge ------------------------------------------------------------

TEST(BaseViewportEdgSidePos, OutsideAxisViewsGivesTheEdgeOrigin) {
    BRay<double> const edge(Vec3<double>(1, 2, 5), Vec3<double>(3, 0, 0));
    // -1: not refreshed yet; 6 and 7: no principal axis; 8: out of range.
    for (int axis : {-1, 6, 7, 8}) {
        SCOPED_TRACE(axis);
        BaseViewportRV vp;
        vp.m_axis = static_cast<e_PAxis>(axis);
        vp.m_pixSize = 0.5;
        // Starts from a value unlike the origin, so a method that returned without writing its
        // output would fail here.
        Vec3<double> out(9, 9, 9);
        vp.CalcEdgSidePos(out, edge, 20);
        EXPECT_EQ(out, edge.origin);
    }
}

TEST(BaseViewportEdgSidePos, AxisViewsMoveTheFlattenedOriginSideways) {
    // Expected: the view's world axis zeroed in the origin, then px * pixel size along
    // k x unit(flattened direction), worked out by hand per case.
    struct Case {
        int axis;
        Vec3<double> k;
        // The component along the view axis is non-zero in each case (7, 7, 4 and 5), which fixes
        // the order: flatten, then normalise. Normalising (3, 0, 7) first would leave an x of
        // about 0.39 and a sideways shift of about 3.9 instead of 10.
        Vec3<double> dir;
        Vec3<double> want;
    };
    Vec3<double> const origin(1, 2, 5);
    Case const cases[] = {
        // top view, frame k = +Z: edge along +X, side is +Y; 20 px * 0.5 = 10
        {2, Vec3<double>(0, 0, 1), Vec3<double>(3, 0, 7), Vec3<double>(1, 12, 0)},
        // bottom view (axis 5 drops z as well), frame k = -Z: side is -Y
        {5, Vec3<double>(0, 0, -1), Vec3<double>(3, 0, 7), Vec3<double>(1, -8, 0)},
        // side view along X, frame k = +X: edge along +Y, side is +Z; x dropped
        {0, Vec3<double>(1, 0, 0), Vec3<double>(4, 2, 0), Vec3<double>(0, 2, 15)},
        // front view along Y, frame k = +Y: edge along +Z, side is +X
        {1, Vec3<double>(0, 1, 0), Vec3<double>(0, 5, 1), Vec3<double>(11, 0, 5)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.axis);
        BaseViewportRV vp;
        vp.m_axis = static_cast<e_PAxis>(c.axis);
        vp.m_pixSize = 0.5;
        // Axis and frame must agree: the axis selects the coordinate to drop, while k gives the
        // sideways direction and its sign. Views 2 and 5 drop the same z and differ only through
        // k.
        vp.m_frame.k = c.k;
        Vec3<double> out;
        vp.CalcEdgSidePos(out, BRay<double>(origin, c.dir), 20);
        BaseViewportExpectNear(out, c.want);
    }
}

TEST(BaseViewportEdgSidePos, EdgeSeenEndOnStaysOnItsFlattenedOrigin) {
    // An edge along the view axis flattens to a zero direction: the side vector is zero.
    BaseViewportRV vp;
    vp.m_axis = e_PAxisPosZ;
    vp.m_pixSize = 2;
    Vec3<double> out;
    vp.CalcEdgSidePos(out, BRay<double>(Vec3<double>(1, 2, 5), Vec3<double>(0, 0, 3)), 20);
    // With 20 px at size 2, any surviving side direction would shift the point by 40. Dividing by
    // the zero length would give NaN, which never compares equal.
    EXPECT_EQ(out, Vec3<double>(1, 2, 0));
}

TEST(BaseViewportEdgSidePos, FloatFormAgreesWithDouble) {
    RecordingViewport<float> vf;
    // The frame keeps its default here, so the expected +X side depends on k starting out as +Z.
    vf.m_axis = e_PAxisPosZ;
    vf.m_pixSize = 0.5f;
    Vec3<float> out;
    vf.CalcEdgSidePos(out, BRay<float>(Vec3<float>(1, 2, 5), Vec3<float>(0, -2, 0)), 20);
    // direction -Y: side = Z x (-Y) = +X
    EXPECT_NEAR(out.x, 11.0f, 1e-5f);
    EXPECT_NEAR(out.y, 2.0f, 1e-5f);
    EXPECT_NEAR(out.z, 0.0f, 1e-5f);
}

// ---- Flattening a ray into the view -----------------------------------------------------------

TEST(BaseViewportProjectRay, AxisViewDropsTheAxisCoordinate) {
    BaseViewportRV vp;
    vp.m_axis = e_PAxisPosX;
    BRay<double> out;
    vp.ProjectRayWorldToView(out, BRay<double>(Vec3<double>(4, 2, 3), Vec3<double>(5, 0, 0)));
    EXPECT_EQ(out.origin, Vec3<double>(0, 2, 3));
    EXPECT_EQ(out.direction, Vec3<double>(0, 0, 0)); // along x: nothing left
    // The output ray is reused and must be fully overwritten. Dropping x leaves (0, 3, 4) of
    // length 5, so the expected (0, 0.6, 0.8) shows that the direction comes back as a unit
    // vector.
    vp.ProjectRayWorldToView(out, BRay<double>(Vec3<double>(4, 2, 3), Vec3<double>(5, 3, 4)));
    BaseViewportExpectNear(out.direction, Vec3<double>(0, 0.6, 0.8));
}

TEST(BaseViewportProjectRay, NoAxisLeavesTheOutputUnchanged) {
    BaseViewportRV vp; // view axis -1
    // A recognisable ray shows that nothing is written without a valid axis. CalcEdgSidePos
    // differs: in that state it still stores the edge origin.
    BRay<double> out(Vec3<double>(7, 7, 7), Vec3<double>(1, 0, 0));
    vp.ProjectRayWorldToView(out, BRay<double>(Vec3<double>(4, 2, 3), Vec3<double>(5, 3, 4)));
    EXPECT_EQ(out.origin, Vec3<double>(7, 7, 7));
    EXPECT_EQ(out.direction, Vec3<double>(1, 0, 0));
}

TEST(BaseViewportProjectRay, PerspectiveCarriesBothPointsFromTheCamera) {
    BaseViewportRV vp;
    vp.m_axis = static_cast<e_PAxis>(6);
    vp.m_camRay = BRay<double>(Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1));
    // View plane z = 0. Origin (1, 1, 5) is half way: its image is (2, 2, 0); the end (2, 1, 5)
    // images to (4, 2, 0).
    BRay<double> out;
    vp.ProjectRayWorldToView(out, BRay<double>(Vec3<double>(1, 1, 5), Vec3<double>(1, 0, 0)));
    BaseViewportExpectNear(out.origin, Vec3<double>(2, 2, 0));
    // The two images lie 2 apart, so a length of 1 shows that the direction is normalised after
    // projection.
    BaseViewportExpectNear(out.direction, Vec3<double>(1, 0, 0));
}

TEST(BaseViewportProjectRay, ParallelViewProjectsPerpendicularly) {
    BaseViewportRV vp;
    vp.m_axis = static_cast<e_PAxis>(7);
    double const s = std::sqrt(0.5);
    vp.m_frame = CSys<double>(Vec3<double>(s, -s, 0), Vec3<double>(0, 0, 1), Vec3<double>(s, s, 0),
                              Vec3<double>(1, 1, 0));
    // Plane through (1, 1, 0) with normal (1, 1, 0)/sqrt2: x + y = 2.
    BRay<double> out;
    // The origin moves by (-2, -2, 0) along the normal onto the plane. The direction loses its
    // normal part (1, 1, 0), and the remaining (0, 0, 2) becomes a unit vector.
    vp.ProjectRayWorldToView(out, BRay<double>(Vec3<double>(3, 3, 1), Vec3<double>(1, 1, 2)));
    BaseViewportExpectNear(out.origin, Vec3<double>(1, 1, 1));
    BaseViewportExpectNear(out.direction, Vec3<double>(0, 0, 1));
}

// ---- Dotted and dashed lines -----------------------------------------------------------------

std::vector<double> BaseViewportDotOffsets(BaseViewportRV const& vp, Vec2<double> const& a) {
    // Reduces each recorded point to its distance from the start, in drawing order, so the
    // expected lists do not depend on the line's direction.
    std::vector<double> out;
    for (auto const& c : vp.CallsOf(BaseViewportRV::PntPix)) out.push_back(c.pa.Dist(a));
    return out;
}

// The cases fit a step count of length / spacing rounded to nearest, with the dots then spread
// evenly over both ends. 25 / 10 gives 3 steps and 4 dots, 25/3 apart; 4 / 10 gives 0 steps and a
// single dot at the start.
TEST(BaseViewportDots, DotCountsAndPositions) {
    struct Case {
        double len;
        int spacing;
        std::vector<double> want;
    };
    Case const cases[] = {
        {25, 10, {0, 25.0 / 3, 50.0 / 3, 25}},
        {4, 10, {0}},
        {0, 10, {0}},
        {25, 0, {}},
        {25, -3, {}},
        {10, 10, {0, 10}},
        {NAN, 10, {}},
    };
    Vec2<double> const a(3, 4);
    // A unit vector, so len is the line's length in pixels; the NAN length makes both end
    // coordinates NaN.
    Vec2<double> const dir(0.6, -0.8);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.len);
        SCOPED_TRACE(c.spacing);
        BaseViewportRV vp;
        vp.DRAW_LINE_DOT_PIX(a, a + dir * c.len, c.spacing, e_BrushDot, e_ColHelper);
        std::vector<double> const got = BaseViewportDotOffsets(vp, a);
        // Has to stop the test on a mismatch, because the loop below indexes want by the size of
        // got.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.want[k], 1e-9);
        for (auto const& call : vp.m_calls) {
            EXPECT_EQ(call.kind, BaseViewportRV::PntPix);
            EXPECT_EQ(call.size, e_BrushDot);
            EXPECT_EQ(call.col, e_ColHelper);
        }
    }
}

TEST(BaseViewportDashes, DashesAlongTheLine) {
    BaseViewportRV vp;
    Vec2<double> const a(10, 10);
    vp.DRAW_LINE_DASH_PIX(a, Vec2<double>(10, 50), 10, 5, e_ColGuide);
    auto const calls = vp.CallsOf(BaseViewportRV::LinePix);
    ASSERT_EQ(calls.size(), 3u);
    // The gap comes before the dash in the arguments, so the period is 10 + 5 = 15 and dashes
    // start at 0, 15 and 30. The next start, 45, lies past the end at 40.
    double const want[3][2] = {{0, 5}, {15, 20}, {30, 35}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(calls[k].pa.Dist(a), want[k][0], 1e-12);
        EXPECT_NEAR(calls[k].pb.Dist(a), want[k][1], 1e-12);
        EXPECT_EQ(calls[k].col, e_ColGuide);
    }
}

TEST(BaseViewportDashes, LastDashIsCutAtTheEnd) {
    BaseViewportRV vp;
    vp.DRAW_LINE_DASH_PIX(Vec2<double>(0, 0), Vec2<double>(17, 0), 10, 5, e_ColTool);
    auto const calls = vp.CallsOf(BaseViewportRV::LinePix);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].pa, Vec2<double>(15, 0));
    // The full second dash would run from 15 to 20.
    EXPECT_EQ(calls[1].pb, Vec2<double>(17, 0));
}

TEST(BaseViewportDashes, DegenerateLinesDrawNothing) {
    struct Case {
        double len;
        int gap;
        int dash;
    };
    Case const cases[] = {
        {0, 10, 5},      // zero length
        {150001, 10, 5}, // more than 10000 periods
        {40, 0, 0},      // no period
        {40, -10, 5},    // negative period
        {NAN, 10, 5},    // not a number
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.len);
        BaseViewportRV vp;
        vp.DRAW_LINE_DASH_PIX(Vec2<double>(0, 0), Vec2<double>(c.len, 0), c.gap, c.dash, e_ColTool);
        EXPECT_TRUE(vp.m_calls.empty());
    }
    BaseViewportRV vp; // exactly 10000 periods still draws
    // 150000 / 15 is exactly 10000 periods; the last dash starts at 149985, and none starts on the
    // end point itself.
    vp.DRAW_LINE_DASH_PIX(Vec2<double>(0, 0), Vec2<double>(150000, 0), 10, 5, e_ColTool);
    EXPECT_EQ(vp.m_calls.size(), 10000u);
}

TEST(BaseViewportDashes, WorldFormsUseThePixelPositions) {
    BaseViewportRV vp;
    vp.m_pixSize = 0.5;
    // World (0,0,0) -> pixel (0,0); world (20,0,0) -> pixel (40,0).
    vp.DRAW_LINE_DASH(Vec3<double>(0, 0, 0), Vec3<double>(20, 0, 3), 10, 5, e_ColTool);
    // Three dashes show that the length is measured in pixels: 40 px holds starts at 0, 15 and 30,
    // while 20 world units would hold only two.
    EXPECT_EQ(vp.CallsOf(BaseViewportRV::LinePix).size(), 3u);
    vp.m_calls.clear();
    // World (0,12.5,0) -> pixel (0,-25): 4 dots with spacing 10.
    vp.DRAW_LINE_DOT(Vec3<double>(0, 0, 0), Vec3<double>(0, 12.5, 0), 10, e_BrushSmall, e_ColTool);
    auto const dots = vp.CallsOf(BaseViewportRV::PntPix);
    ASSERT_EQ(dots.size(), 4u);
    // The negative value fixes the direction of the y axis: world y grows upwards, pixel y
    // downwards.
    EXPECT_NEAR(dots[3].pa.y, -25.0, 1e-12);
}

TEST(BaseViewportDots, OverlongLinesDrawNothing) {
    BaseViewportRV vp;
    // 10000 steps still draw (10001 dots); more draw nothing.
    vp.DRAW_LINE_DOT_PIX(Vec2<double>(0, 0), Vec2<double>(100004, 0), 10, e_BrushDot, e_ColTool);
    // 100004 / 10 rounds to 10000 steps, and both ends get a dot, hence one more dot than steps.
    // 100006 / 10 rounds to 10001 and is over the limit.
    EXPECT_EQ(vp.m_calls.size(), 10001u);
    vp.m_calls.clear();
    vp.DRAW_LINE_DOT_PIX(Vec2<double>(0, 0), Vec2<double>(100006, 0), 10, e_BrushDot, e_ColTool);
    EXPECT_TRUE(vp.m_calls.empty());
    // This step count does not fit an int, so the limit must be tested before any conversion to an
    // integer.
    vp.DRAW_LINE_DOT_PIX(Vec2<double>(0, 0), Vec2<double>(1e300, 0), 1, e_BrushDot, e_ColTool);
    EXPECT_TRUE(vp.m_calls.empty());
}

// ---- Cross and labels ---------------------------------------------------------------------------

TEST(BaseViewportCross, ThreeAxisLinesOfPixelHalfSize) {
    BaseViewportRV vp;
    vp.m_pixSize = 0.25;
    Vec3<double> const p(1, 2, 3);
    vp.DRAW_CROSS(p, 8, e_ColPressed);
    ASSERT_EQ(vp.m_calls.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        Vec3<double> h(0, 0, 0);
        // 8 px * 0.25 = 2 world units from the centre to each end, so a whole arm is 16 px long.
        // The lines are expected in x, y, z order.
        h[k] = 2.0;
        EXPECT_EQ(vp.m_calls[k].kind, BaseViewportRV::Line);
        EXPECT_EQ(vp.m_calls[k].a, p - h);
        EXPECT_EQ(vp.m_calls[k].b, p + h);
        EXPECT_EQ(vp.m_calls[k].col, e_ColPressed);
    }
}

TEST(BaseViewportLabels, KnotValueUsesTheWeightDecimals) {
    BaseViewportRV vp;
    vp.m_wghtDigits = 2;
    vp.m_knotDigits = 5;
    // The digit counts differ so that the text reveals which one was used: 5 decimals would print
    // 0.25000. The sign is dropped as well.
    vp.DrawKnotVal(Vec3<double>(1, 1, 1), -0.25, e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    EXPECT_EQ(vp.m_calls[0].kind, BaseViewportRV::Text);
    EXPECT_EQ(vp.m_calls[0].text, "0.25");
    EXPECT_EQ(vp.m_calls[0].a, Vec3<double>(1, 1, 1));
}

TEST(BaseViewportLabels, WeightUsesTheKnotDecimalsTwentyPixelsRight) {
    BaseViewportRV vp;
    vp.m_wghtDigits = 2;
    vp.m_knotDigits = 3;
    // Here the other count applies: 3 decimals give 1.500, where 2 would give 1.50. Changing which
    // field either label method reads changes the text these two tests expect.
    vp.DrawWghtRight(Vec3<double>(0, 0, 0), -1.5, e_ColLabel);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    EXPECT_EQ(vp.m_calls[0].kind, BaseViewportRV::TextRight);
    EXPECT_EQ(vp.m_calls[0].text, "1.500");
    EXPECT_EQ(vp.m_calls[0].px, 20);
    EXPECT_EQ(vp.m_calls[0].col, e_ColLabel);
}

TEST(BaseViewportLabels, HugeValuesAreCutNotOverrun) {
    RecordingViewport<float> vp;
    vp.m_wghtDigits = 200; // more than the scratch text holds
    // The value must stay a double even in the float viewport, since 1e300 as a float would be
    // infinite and print no digits. In full it needs 301 digits before the point and 200 after.
    vp.DrawKnotVal(Vec3<float>(0, 0, 0), 1e300, e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    // 127 characters plus the terminating zero make 128, so the text is cut at the end and its
    // leading digits survive.
    EXPECT_EQ(vp.m_calls[0].text.size(), 127u);
    EXPECT_EQ(vp.m_calls[0].text.substr(0, 3), "100");
}

} // namespace
