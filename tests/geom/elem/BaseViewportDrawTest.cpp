// The drawing interface's view questions and world-space helpers: top and side views of a
// plane, pixel and view-plane conversions, rays, arrows, frames, boxes, id labels, the text
// fall-backs, and how pixel helpers degrade on a host without pixel space.

#include "RecordingViewport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using BvDrawRV = RecordingViewport<double>;
using BvDrawCall = BvDrawRV::Call;

constexpr double c_bv_pi = 3.14159265358979323846;

// The tolerance is absolute and applies to each component separately. It serves results with
// rounding in them, from a pixel size of 0.1 or from normalised axes; where the numbers are exact
// in binary, such as multiples of 0.5, the tests below compare with EXPECT_EQ instead.
void BvDrawExpectNear(Vec3<double> const& got, Vec3<double> const& want, double tol = 1e-12) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// A frame whose normal k makes the given angle with world z, tilted about world x.
CSys<double> BvDrawTilted(double angle) {
    // With i = (1,0,0), the cross product i x j is (0, -sin, cos) = k, so the frame stays
    // right-handed and of unit length at every angle. Angle 0 gives the world axes, pi/2 gives k =
    // (0,-1,0), and pi turns k to -z.
    Vec3<double> const k(0, -std::sin(angle), std::cos(angle));
    Vec3<double> const j(0, std::cos(angle), std::sin(angle));
    return CSys<double>{Vec3<double>(1, 0, 0), j, k, Vec3<double>(0, 0, 0)};
}

// ---- View questions ----------------------------------------------------------------------------

TEST(BaseViewportView, TopAndSideByAngleToTheViewAxis) {
    // One view axis and one plane tilt with both expected answers. Top and side are separate
    // questions and may both be false, but no row expects both to be true.
    struct Case {
        int axis;
        double angle; // between the plane's normal and world z
        bool top;
        bool side;
    };
    double const half = c_bv_pi / 2;
    // The tilts sit close on either side of the 0.001 radian limit, around 0, pi and pi/2, so a
    // wider or narrower window changes at least one row. The perspective and parallel rows use the
    // exact angles 0 and pi/2 that pass in a Z view, which shows that the axis alone turns the
    // answer to false.
    Case const cases[] = {
        {2, 0.0, true, false},
        {5, 0.0, true, false},     // -Z looks onto the same plane
        {2, c_bv_pi, true, false}, // a flipped plane is still seen from the top
        {2, 0.0009, true, false},  // inside the 0.001 window
        {2, 0.0011, false, false}, // outside it
        {2, c_bv_pi - 0.0009, true, false},
        {2, half, false, true},            // seen edge-on
        {2, half + 0.0009, false, true},   // inside the side window
        {2, half + 0.00106, false, false}, // 90.06 degrees: neither
        {2, half - 0.0011, false, false},
        {-1, 0.0, true, false},  // not refreshed: counts as Z
        {6, 0.0, false, false},  // perspective
        {7, half, false, false}, // parallel
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.axis);
        SCOPED_TRACE(c.angle);
        BvDrawRV vp;
        vp.m_axis = static_cast<e_PAxis>(c.axis);
        CSys<double> const cs = BvDrawTilted(c.angle);
        EXPECT_EQ(vp.IsUcsTop(cs), c.top);
        EXPECT_EQ(vp.IsUcsSide(cs), c.side);
    }
    // An X view looks onto a plane whose normal is x, along one whose normal is z.
    BvDrawRV vp;
    vp.m_axis = e_PAxisNegX;
    // Here k is world x, the view's own axis, so the plane is seen from the top although the view
    // looks along the negative side. The untilted frame has normal z, a right angle away from x,
    // and so is seen edge-on.
    CSys<double> const yz{Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(1, 0, 0),
                          Vec3<double>(0, 0, 0)};
    EXPECT_TRUE(vp.IsUcsTop(yz));
    EXPECT_TRUE(vp.IsUcsSide(BvDrawTilted(0.0)));
}

// Both frames are exactly axis-aligned, so float rounding cannot push an angle out of its narrow
// window. The side frame has its normal along -y, at a right angle to the Z view.
TEST(BaseViewportView, FloatFormAgrees) {
    RecordingViewport<float> vp;
    vp.m_axis = e_PAxisPosZ;
    CSys<float> const top{Vec3<float>(1, 0, 0), Vec3<float>(0, 1, 0), Vec3<float>(0, 0, 1),
                          Vec3<float>(0, 0, 0)};
    CSys<float> const side{Vec3<float>(1, 0, 0), Vec3<float>(0, 0, 1), Vec3<float>(0, -1, 0),
                           Vec3<float>(0, 0, 0)};
    EXPECT_TRUE(vp.IsUcsTop(top));
    EXPECT_FALSE(vp.IsUcsSide(top));
    EXPECT_TRUE(vp.IsUcsSide(side));
    EXPECT_FALSE(vp.IsUcsTop(side));
}

TEST(BaseViewportView, ToleranceGripAndBoxDefaults) {
    BvDrawRV vp;
    vp.m_pixSize = 0.2;
    // At 0.2 world units per pixel the three expected sizes correspond to 0.01, 15 and 8 pixels.
    // They are world lengths, so they scale with the zoom.
    EXPECT_NEAR(vp.Thresh(), 0.002, 1e-15);
    EXPECT_NEAR(vp.GripSize(), 3.0, 1e-12);
    EXPECT_NEAR(vp.SnapSize(), 1.6, 1e-12);
    EXPECT_FALSE(vp.IsBox());
    EXPECT_FALSE(vp.IsBoxPix());
    double scale = 0.2;
    EXPECT_TRUE(vp.CalcObjPixScale(scale, Vec3<double>(1, 2, 3)));
    EXPECT_EQ(scale, 0.2);
}

TEST(BaseViewportView, ViewPlaneAndPixelBoxes) {
    BvDrawRV vp;
    vp.m_pixSize = 0.5;
    // A side frame: screen right is world y, screen up world z, origin at (0, 1, 1).
    vp.m_frame = CSys<double>{Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(1, 0, 0),
                              Vec3<double>(0, 1, 1)};
    // View-plane units are divided by the pixel size and y changes sign, because pixel y grows
    // downwards: 2 / 0.5 = 4 and -3 / 0.5 = -6.
    Vec2<double> const pix = vp.CalcPntVptToPix(Vec2<double>(2, 3));
    EXPECT_NEAR(pix.x, 4.0, 1e-12);
    EXPECT_NEAR(pix.y, -6.0, 1e-12);

    BBox<double> box;
    box.min = Vec3<double>(-1, 0, 0);
    box.max = Vec3<double>(5, 2, 4);
    box.valid = true;
    // World x is the depth of this frame and drops out. World y 0..2 less the origin's 1 gives
    // -1..1 across, and world z 0..4 less 1 gives -1..3 up.
    BBox2D<double> const v = vp.CalcBoxVpt(box);
    ASSERT_TRUE(v.valid);
    EXPECT_EQ(v.min, Vec2<double>(-1, -1));
    EXPECT_EQ(v.max, Vec2<double>(1, 3));
    // The sign change in y swaps the ends of the range: view y 3 becomes pixel -6, now the
    // minimum, and view y -1 becomes pixel 2, the maximum. Corners converted without sorting them
    // again would give min.y above max.y.
    BBox2D<double> const p = vp.CalcBoxPix(box);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.min, Vec2<double>(-2, -6));
    EXPECT_EQ(p.max, Vec2<double>(2, 2));
    // A default-built box holds no extent, and that state has to carry through both conversions
    // instead of turning into a real box at the origin.
    EXPECT_FALSE(vp.CalcBoxVpt(BBox<double>()).valid);
    EXPECT_FALSE(vp.CalcBoxPix(BBox<double>()).valid);
}

TEST(BaseViewportView, HalfAxisLeavesTheScreen) {
    BvDrawRV vp;
    vp.m_pixSize = 0.1;
    vp.SetBox(Vec2<double>(-10, -5), Vec2<double>(10, 5)); // 20 + 10 units: 300 pixels
    Vec2<double> a;
    Vec2<double> b;
    // The ray starts at pixel (10, -10) and ends 300 pixels further on, at -310. Its direction has
    // length 2, so the length must be divided out; otherwise the end would lie at -610. Width plus
    // height is more than the box diagonal, so the far end is off screen for a start anywhere
    // inside the box.
    vp.CalcHalfAxisPix(a, b, BRay<double>(Vec3<double>(1, 1, 0), Vec3<double>(0, 2, 0)));
    EXPECT_NEAR(a.x, 10.0, 1e-9);
    EXPECT_NEAR(a.y, -10.0, 1e-9);
    EXPECT_NEAR(b.x, 10.0, 1e-9);
    EXPECT_NEAR(b.y, -310.0, 1e-9); // up the screen
}

// ---- Texts -------------------------------------------------------------------------------------

TEST(BaseViewportText, StandardStringsAreNotDrawnAndCagesAreIgnored) {
    BvDrawRV vp;
    // In C++ a function declared in a derived class hides base overloads of the same name, so the
    // std::string form is called through both static types. Neither call may leave a record.
    BaseViewport<double>& base = vp;
    base.DRAW_TEXT(Vec3<double>(1, 2, 3), std::string("hidden"), e_ColTool);
    vp.DRAW_TEXT(Vec3<double>(1, 2, 3), std::string("hidden"), e_ColTool);
    EXPECT_TRUE(vp.m_calls.empty());

    // The raised origin separates the two forms: the text at a world point keeps its own
    // coordinates, while the view-plane text picks up the 5 as its z.
    vp.m_frame.origin = Vec3<double>(0, 0, 5);
    vp.DRAW_TEXT_SCR(Vec3<double>(1, 2, 3), "scr", e_ColLabel, e_Cage9Min);
    vp.DRAW_TEXT_VPT(Vec2<double>(4, 6), "vpt", e_ColTool, e_Cage9Max);
    ASSERT_EQ(vp.m_calls.size(), 2u);
    EXPECT_EQ(vp.m_calls[0].kind, BvDrawRV::Text);
    EXPECT_EQ(vp.m_calls[0].a, Vec3<double>(1, 2, 3));
    EXPECT_EQ(vp.m_calls[0].col, e_ColLabel);
    EXPECT_EQ(vp.m_calls[1].kind, BvDrawRV::Text);
    EXPECT_EQ(vp.m_calls[1].text, "vpt");
    EXPECT_EQ(vp.m_calls[1].a, Vec3<double>(4, 6, 5)); // through the view frame
}

TEST(BaseViewportText, RaisedAndRightTextsInPixels) {
    BvDrawRV vp;
    // With this off, the base class has to work out the pixel position itself, so the records are
    // of kind TextPix and not TextUp. The offsets are in pixels and are added after the
    // conversion; the pixel size does not scale them.
    vp.m_hostTexts = false; // the interface's own pixel forms
    vp.m_pixSize = 0.5;
    vp.DRAW_TEXT_UP(Vec3<double>(2, 3, 0), 8, "up", e_ColTool);
    vp.DRAW_TEXT_RIGHT(Vec3<double>(2, 3, 0), 20, "right", e_ColLabel);
    auto const texts = vp.CallsOf(BvDrawRV::TextPix);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].pa, Vec2<double>(4, -14)); // pixel (4, -6) moved 8 up
    EXPECT_EQ(texts[0].cage, e_Cage9Centre);
    EXPECT_EQ(texts[1].pa, Vec2<double>(24, -6));
    EXPECT_EQ(texts[1].text, "right");
    EXPECT_EQ(texts[1].col, e_ColLabel);
}

TEST(BaseViewportText, IdLabelEightPixelsUp) {
    BvDrawRV vp;
    vp.DrawIdUp(Vec3<double>(1, 1, 1), -42, e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    EXPECT_EQ(vp.m_calls[0].kind, BvDrawRV::TextUp);
    EXPECT_EQ(vp.m_calls[0].text, "-42");
    EXPECT_EQ(vp.m_calls[0].px, 8);
    RecordingViewport<float> vf;
    // The expected text carries a plus in place of the minus of -0.5, and shows two decimals. The
    // value is passed as a double even though the viewport works in float.
    vf.DrawKnotValPlus(Vec3<float>(0, 0, 0), -0.5, e_ColTool);
    ASSERT_EQ(vf.m_calls.size(), 1u);
    EXPECT_EQ(vf.m_calls[0].text, "+0.50");
}

TEST(BaseViewportText, DistanceStringDefault) {
    BvDrawRV vp;
    DynamicString<char> s;
    vp.CalcDistString(s, 1.25);
    EXPECT_STREQ(s.Str(), "1.2500");
}

// ---- A host without pixel space ----------------------------------------------------------------

TEST(BaseViewportNoPixels, PixelHelpersDrawNothing) {
    BvDrawRV vp;
    // Both switches are needed: one takes away the pixel conversion, the other makes the text
    // helpers go through the base class, which depends on that conversion.
    vp.m_pixSpace = false;
    vp.m_hostTexts = false;
    vp.DRAW_LINE_DOT(Vec3<double>(0, 0, 0), Vec3<double>(50, 0, 0), 10, e_BrushDot, e_ColTool);
    vp.DRAW_LINE_DASH(Vec3<double>(0, 0, 0), Vec3<double>(50, 0, 0), 10, 5, e_ColTool);
    vp.DRAW_LINE_DASH_VPT(Vec2<double>(0, 0), Vec2<double>(50, 0), 10, 5, e_ColTool);
    vp.DRAW_TEXT_UP(Vec3<double>(1, 1, 1), 8, "up", e_ColTool);
    vp.DRAW_TEXT_RIGHT(Vec3<double>(1, 1, 1), 8, "right", e_ColTool);
    vp.DRAW_BITMAP_PIX(Corn4<Vec2<double>>{}, e_BitmapNone);
    EXPECT_TRUE(vp.m_calls.empty());
    // The interface's own defaults are as empty: a viewport that only draws world lines.
    struct WorldOnly : public BaseViewport<double> {
        // One counter serves lines, points and texts alike, so a helper that fell back to any of
        // the three would show up in the zero check below.
        int lines = 0;
        BRay<double> ray;
        CSys<double> frame;
        // These overrides are enough to make the struct instantiable, so the other calls made on
        // it below run the base class's own code.
        void DRAW_LINE(Vec3<double> const&, Vec3<double> const&, e_Col) override { ++lines; }
        void DRAW_PNT(Vec3<double> const&, e_BrushSize, e_Col) override { ++lines; }
        void DRAW_TEXT(Vec3<double> const&, char const*, e_Col) override { ++lines; }
        double SnapSize() const override { return 1; }
        BRay<double> const& CamRay() const override { return ray; }
        // A pixel size of 1 keeps pixel lengths from collapsing to zero, so the empty result below
        // cannot come from zero-length drawing.
        double PixSize() const override { return 1; }
        e_PAxis PAxis() const override { return e_PAxisPosZ; }
        CSys<double> const& RCSysC() const override { return frame; }
        int NurbsDiv() const override { return 4; }
        int WghtDigits() const override { return 2; }
        int KnotDigits() const override { return 2; }
    } world;
    // The point lies away from the origin on all axes, so (0, 0) is the answer of a host without a
    // conversion, not a converted position.
    EXPECT_EQ(world.CalcPntWorldToPix(Vec3<double>(5, 6, 7)), Vec2<double>(0, 0));
    world.DRAW_LINE_DOT(Vec3<double>(0, 0, 0), Vec3<double>(50, 0, 0), 10, e_BrushDot, e_ColTool);
    world.DRAW_LINE_DASH(Vec3<double>(0, 0, 0), Vec3<double>(50, 0, 0), 10, 5, e_ColTool);
    world.DRAW_TEXT_UP(Vec3<double>(1, 1, 1), 8, "up", e_ColTool);
    world.DrawWghtRight(Vec3<double>(1, 1, 1), 2.0, e_ColTool);
    EXPECT_EQ(world.lines, 0);
    world.DRAW_LINE_BOLD(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), e_ColTool);
    EXPECT_EQ(world.lines, 1); // a heavy line falls back to a plain one
}

// ---- Rays, arrows, frames and boxes ------------------------------------------------------------

TEST(BaseViewportShapes, RayMarkerAndLineAlongTheStoredDirection) {
    BvDrawRV vp;
    vp.m_pixSize = 0.5;
    vp.DRAW_RAY(BRay<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 2, 0)), e_BrushMedium, 10,
                e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 2u);
    EXPECT_EQ(vp.m_calls[0].kind, BvDrawRV::Pnt);
    EXPECT_EQ(vp.m_calls[0].size, e_BrushMedium);
    EXPECT_EQ(vp.m_calls[1].a, Vec3<double>(1, 0, 0));
    // A caller who wants a line of exactly 10 pixels must pass a unit direction, unlike the half
    // axis above, which ignores the direction's length.
    EXPECT_EQ(vp.m_calls[1].b, Vec3<double>(1, 10, 0)); // not normalised: 2 * 10 * 0.5
}

TEST(BaseViewportShapes, ArrowShaftAndHead) {
    struct Case {
        unsigned head;
        unsigned width;
        size_t lines;
    };
    // The counts add up from two independent parts, one line for the shaft and three for the head.
    // A head length of 1 takes away the one, a width of 2 takes away the three, and both together
    // leave nothing.
    Case const cases[] = {{10, 4, 4}, {1, 4, 3}, {10, 2, 1}, {1, 2, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.head);
        SCOPED_TRACE(c.width);
        BvDrawRV vp;
        vp.m_pixSize = 0.1;
        vp.DRAW_ARROW(BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(5, 0, 0)),
                      Vec3<double>(0, 1, 0), c.head, c.width, e_ColTool);
        ASSERT_EQ(vp.m_calls.size(), c.lines);
        // The fixed indices below hold only for the complete arrow: 0 is the shaft, 1 the base of
        // the head, 2 and 3 its sides. In the shorter lists they would point at other lines or
        // past the end.
        if (c.lines != 4) continue;
        // Shaft to the base 10 pixels short of the tip; head 4 pixels wide across y.
        BvDrawExpectNear(vp.m_calls[0].b, Vec3<double>(4, 0, 0));
        // The base runs along direction x side, here x x y = z. Its 4 pixels are 0.4 units, so it
        // reaches 0.2 to each side of the shaft.
        BvDrawExpectNear(vp.m_calls[1].a, Vec3<double>(4, 0, -0.2));
        BvDrawExpectNear(vp.m_calls[1].b, Vec3<double>(4, 0, 0.2));
        BvDrawExpectNear(vp.m_calls[2].a, Vec3<double>(5, 0, 0));
        BvDrawExpectNear(vp.m_calls[3].a, Vec3<double>(5, 0, 0));
    }
}

TEST(BaseViewportShapes, CrossedArrowsUseTheOtherTwoAxes) {
    BvDrawRV vp;
    vp.m_pixSize = 1;
    // Main axis y (ties go to the lower axis: x and y equal would pick x).
    vp.DRAW_ARROW3D(BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(0, 20, 1)), 5, 4, e_ColTool);
    // Two complete arrows of four lines each, so calls 1 and 5 are the bases of the two heads.
    ASSERT_EQ(vp.m_calls.size(), 8u);
    // First head across unit(d x z) (side z), second across unit(d x x) (side x).
    Vec3<double> const w1 = vp.m_calls[1].b - vp.m_calls[1].a;
    Vec3<double> const w2 = vp.m_calls[5].b - vp.m_calls[5].a;
    // The vector d x z is (20, 0, 0), which puts the first base along x; fabs leaves its sense
    // open. The vector d x x is (0, 1, -20), so the second base has no x part, and it is measured
    // by its full length because it leans slightly towards y.
    EXPECT_NEAR(std::fabs(w1.x), 4.0, 1e-9);
    EXPECT_NEAR(w2.x, 0.0, 1e-9);
    EXPECT_NEAR(w2.Length(), 4.0, 1e-9);
}

TEST(BaseViewportShapes, FrameAxesAndLabels) {
    BvDrawRV vp;
    vp.m_pixSize = 0.5;
    CSys<double> const cs{Vec3<double>(2, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 3),
                          Vec3<double>(1, 1, 1)};
    vp.DRAW_CSYS(cs, e_ColHelper, 10);
    // Each axis records its label and then its line, so even calls are texts and odd calls are
    // lines. The axes of length 2 and 3 are normalised: all three end 10 * 0.5 = 5 units from the
    // origin. The labels keep their own colour and ignore the one passed in.
    ASSERT_EQ(vp.m_calls.size(), 6u);
    char const* names[3] = {"x", "y", "z"};
    Vec3<double> const ends[3] = {Vec3<double>(6, 1, 1), Vec3<double>(1, 6, 1),
                                  Vec3<double>(1, 1, 6)};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(vp.m_calls[2 * k].text, names[k]);
        EXPECT_EQ(vp.m_calls[2 * k].col, e_ColTool);
        BvDrawExpectNear(vp.m_calls[2 * k].a, ends[k]);
        EXPECT_EQ(vp.m_calls[2 * k + 1].kind, BvDrawRV::Line);
        BvDrawExpectNear(vp.m_calls[2 * k + 1].b, ends[k]);
        EXPECT_EQ(vp.m_calls[2 * k + 1].col, e_ColHelper);
    }

    // The checks that follow index from the start of the record, so the six earlier calls have to
    // go first.
    vp.Clear();
    vp.DRAW_CSYS_XY(cs, e_ColHelper, 10);
    ASSERT_EQ(vp.Count(BvDrawRV::Text), 2);
    BvDrawExpectNear(vp.m_calls[0].a, Vec3<double>(9, 1, 1)); // 16 pixels along unit i
    BvDrawExpectNear(vp.m_calls[1].a, Vec3<double>(1, 9, 1));
    // The two labels come first, then four lines for each arrow. Calls 2 to 5 therefore belong to
    // the x arrow, and call 4 is the side of its head that starts at the tip.
    EXPECT_EQ(vp.Count(BvDrawRV::Line), 8);
    // The x arrow takes i as stored (length 2): tip at 2 * 10 * 0.5.
    BvDrawExpectNear(vp.m_calls[4].a, Vec3<double>(11, 1, 1));
}

TEST(BaseViewportShapes, BoxInAFrameHasEightMarkersAndFourLines) {
    BvDrawRV vp;
    CSys<double> const cs{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                          Vec3<double>(10, 0, 0)};
    BBox<double> b;
    b.min = Vec3<double>(0, 0, 0);
    b.max = Vec3<double>(1, 2, 3);
    b.valid = true;
    vp.DRAW_CSYS_BOXCS(cs, b, e_ColTool);
    EXPECT_EQ(vp.Markers(BvDrawRV::Pnt, e_BrushSmall).size(), 8u);
    auto const lines = vp.CallsOf(BvDrawRV::Line);
    ASSERT_EQ(lines.size(), 4u);
    for (auto const& l : lines) {
        EXPECT_EQ(l.a.z, 0.0); // the min-z face
        // An edge whose ends share x runs along y and has length 2; the others run along x with
        // length 1. The exact comparison works because the corner coordinates are whole numbers.
        EXPECT_NEAR(l.a.Dist(l.b), l.a.x == l.b.x ? 2.0 : 1.0, 1e-12);
    }
}

TEST(BaseViewportShapes, FrameGrowsInAxisViewsOnly) {
    BBox<double> b;
    b.min = Vec3<double>(0, 0, -5);
    b.max = Vec3<double>(2, 1, 5);
    b.valid = true;
    for (int axis : {2, 6}) {
        SCOPED_TRACE(axis);
        BvDrawRV vp;
        vp.m_axis = static_cast<e_PAxis>(axis);
        vp.m_pixSize = 0.25;
        BBox2D<double> const r = vp.DRAW_FRAME(b, e_ColLabel, 4);
        // In the Z view the margin is 4 pixels * 0.25 = 1 unit on every side; in perspective it is
        // zero and the frame fits the box exactly.
        double const g = axis == 2 ? 1.0 : 0.0;
        EXPECT_EQ(r.min, Vec2<double>(-g, -g));
        EXPECT_EQ(r.max, Vec2<double>(2 + g, 1 + g));
        auto const lines = vp.CallsOf(BvDrawRV::LineBold);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].a, Vec3<double>(-g, -g, 0));
        EXPECT_EQ(lines[0].b, Vec3<double>(2 + g, -g, 0));
        EXPECT_EQ(lines[2].a, Vec3<double>(2 + g, 1 + g, 0));
        EXPECT_EQ(lines[3].b, Vec3<double>(-g, -g, 0));
        EXPECT_EQ(lines[3].col, e_ColLabel);
    }
}

TEST(BaseViewportShapes, ViewPlaneLine) {
    BvDrawRV vp;
    vp.m_frame = CSys<double>{Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(1, 0, 0),
                              Vec3<double>(3, 0, 0)};
    vp.DRAW_LINE_VPT(Vec2<double>(1, 2), Vec2<double>(-1, 0), e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    // Screen x goes to world y and screen y to world z, while the depth stays at the origin's x of
    // 3 for both ends.
    EXPECT_EQ(vp.m_calls[0].a, Vec3<double>(3, 1, 2));
    EXPECT_EQ(vp.m_calls[0].b, Vec3<double>(3, -1, 0));
}

TEST(BaseViewportShapes, CrossInAFrameFloat) {
    RecordingViewport<float> vp;
    vp.m_pixSize = 0.5f;
    CSys<float> const cs{Vec3<float>(2, 0, 0), Vec3<float>(0, 0, 1), Vec3<float>(0, -1, 0),
                         Vec3<float>(0, 0, 0)};
    vp.DRAW_CROSS(Vec3<float>(1, 1, 1), 4, cs, e_ColPressed);
    ASSERT_EQ(vp.m_calls.size(), 2u);
    // Each arm reaches 4 * 0.5 = 2 units to either side of the centre, so 4 is the half length in
    // pixels. The i axis of length 2 gives the same reach as the unit j axis, which means the axes
    // are normalised first.
    EXPECT_EQ(vp.m_calls[0].a, Vec3<float>(-1, 1, 1));
    EXPECT_EQ(vp.m_calls[1].b, Vec3<float>(1, 1, 3));
}

} // namespace
