// The scene viewport's state and helpers: alignment to a work plane, clamping into the view
// box, snap radius and distance texts from the options, the text fall-back through pixels,
// screen-box axes, rulers, picked segment ends, curve chains, boxes, circles, spheres,
// collision shapes, angle and length dimensions, integer and comment labels, object notes.

#include "../support/RecordingViewport.h"

#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/ShpInst.h"
#include "options/Opt.h"
#include "options/OptDistFormat.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/Hnd.h"
#include "scene/Viewport.h"
#include "sys/VirtualGate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VpHelpRec = RecordingViewport<double, Viewport>;

constexpr double c_vphelp_pi = 3.14159265358979323846;

// Compares one component at a time, so a failure shows which coordinate is off. The tolerance
// holds for each coordinate, not for the distance. These are EXPECT checks: a mismatch is reported
// and the calling test goes on.
void VpHelpNear(Vec3<double> const& got, Vec3<double> const& want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// The axes are those of the world, so a point in this frame only shifts by the origin. With origin
// (0, 0, 5) the local point (1, 1, 0) is expected at (1, 1, 5).
CSys<double> VpHelpWorld(Vec3<double> const& origin = Vec3<double>(0, 0, 0)) {
    return CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        origin};
}

// An options tree for the life of the fixture.
class ViewportOptions : public ::testing::Test {
protected:
    // The cell table has to exist before classes are registered in it, and the option tree is
    // built last, on top of both. TearDown goes the other way and drops the tree while the table
    // still exists.
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterGateCells();
        RegisterOptionSetCells();
        g_opt.m_obj = new Opt();
    }
    void TearDown() override {
        // The formatter is global and would outlast the test that installs it. Tests outside this
        // fixture, such as LengthDimension, expect plain numbers.
        OptSetDistFormatter(nullptr);
        // SnapRadiusAndGridStepFollowTheOptions has already reset the handle when it gets here, so
        // this call also runs on an empty one.
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
    // The result points into the tree held by g_opt and must not be used after g_opt.ResetObj().
    SnapOpt* Snap() { return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
};

// Puts the digits and the unit system into the text, so that a test can read from the string alone
// whether both settings arrived.
void VpHelpFormat(DynamicString<char>& out, double value, int system, int digits) {
    out.Printf(64, "%.*f u%d", digits, value, system);
}

} // namespace

// ---- State and view questions ------------------------------------------------------------------

TEST(ViewportState, FreshViewportAndSelfReference) {
    // Declared outside the block so that it outlives the viewport and can be asked again after the
    // delete.
    SSlave<Viewport> ref;
    {
        Viewport* vp = new VpHelpRec();
        EXPECT_EQ(vp->PAxis(), -1);
        EXPECT_FALSE(vp->IsBox());
        EXPECT_FALSE(vp->IsBoxPix());
        EXPECT_TRUE(vp->IsThisSM());
        // The reference does not own the viewport. Deleting the viewport has to empty this copy as
        // well, not just the handle it was taken from.
        ref = *vp->ThisSL();
        EXPECT_EQ(ref.GetObj(), vp);
        delete vp;
    }
    EXPECT_EQ(ref.GetObj(), nullptr);
}

TEST(ViewportState, AlignmentToAWorkPlane) {
    VpHelpRec vp;
    CSys<double> const flat = VpHelpWorld();
    // The third vector is the plane's normal, here along -y. That is why axis 1 sees this plane
    // from the top, while it sees the flat one from the side.
    CSys<double> const wall{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, -1, 0),
                            Vec3<double>(0, 0, 0)};
    // The normal has a z part of 0.6, so axis 2 is neither along it nor at a right angle to it,
    // and the answer is neither Top nor Side.
    CSys<double> const tilted{Vec3<double>(1, 0, 0), Vec3<double>(0, 0.6, 0.8),
                              Vec3<double>(0, -0.8, 0.6), Vec3<double>(0, 0, 0)};
    struct Case {
        int axis;
        CSys<double> cs;
        e_Alignment want;
    };
    Case const cases[] = {
        {2, flat, e_AlignTop},   {5, flat, e_AlignTop},     {1, flat, e_AlignSide},
        {1, wall, e_AlignTop},   {2, tilted, e_AlignOther}, {6, flat, e_AlignOther},
        {7, wall, e_AlignOther},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.axis);
        // The case table holds plain integers so that it can also carry 6 and 7, which give
        // e_AlignOther here. The cast brings them all into the enum.
        vp.m_axis = static_cast<e_PAxis>(c.axis);
        EXPECT_EQ(vp.CalcAlignment(c.cs), c.want);
    }
}

TEST(ViewportState, ClampIntoTheShrunkBox) {
    VpHelpRec vp;
    vp.SetBox(Vec2<double>(0, 0), Vec2<double>(10, 4));
    struct Case {
        Vec2<double> v;
        double d;
        Vec2<double> want;
    };
    // With d 3 and height 4 the bounds cross: max - d is 1 and min + d is 3. Only one of them may
    // act on a coordinate. For y 2 the upper bound gives 1, and a second test against 3 would move
    // it again and return 3.
    Case const cases[] = {
        {{5, 2}, 1, {5, 2}},   // inside
        {{12, -3}, 1, {9, 1}}, // beyond both sides
        {{0.5, 3.5}, 1, {1, 3}},
        {{5, 2}, 3, {5, 1}},   // d above half the height: above max - d gives max - d
        {{5, 0.5}, 3, {5, 3}}, // not above max - d (1), below min + d (3): min + d
        {{5, -1}, 3, {5, 3}},
    };
    for (Case const& c : cases) {
        Vec2<double> const got = vp.CalcVptLimit(c.v, c.d);
        EXPECT_EQ(got, c.want) << c.v.x << "," << c.v.y << " d " << c.d;
    }
}

TEST(ViewportState, TextFallsBackToCentredPixelText) {
    VpHelpRec vp;
    // With this switch off, the world and the screen form of the text both have to arrive as pixel
    // texts.
    vp.m_hostTexts = false;
    vp.m_pixSize = 0.5;
    vp.DRAW_TEXT(Vec3<double>(1, 2, 3), "label", e_ColLabel);
    vp.DRAW_TEXT_SCR(Vec3<double>(1, 2, 3), "scr", e_ColLabel, e_Cage9Min);
    auto const texts = vp.CallsOf(VpHelpRec::TextPix);
    ASSERT_EQ(texts.size(), 2u);
    // Pixels are view units over m_pixSize, with y turned downwards: 1 / 0.5 is 2 and -(2 / 0.5)
    // is -4. The depth of 3 plays no part.
    EXPECT_EQ(texts[0].pa, Vec2<double>(2, -4));
    EXPECT_EQ(texts[0].cage, e_Cage9Centre);
    EXPECT_EQ(texts[1].cage, e_Cage9Centre); // the cage of the screen form is not used
    // Without pixel space the texts are lost, as on a host that offers none.
    vp.Clear();
    vp.m_pixSpace = false;
    vp.DRAW_TEXT(Vec3<double>(1, 2, 3), "label", e_ColLabel);
    vp.DrawIdUp(Vec3<double>(1, 2, 3), 4, e_ColLabel);
    EXPECT_TRUE(vp.m_calls.empty());
}

TEST_F(ViewportOptions, SnapRadiusAndGridStepFollowTheOptions) {
    VpHelpRec vp;
    vp.m_pixSize = 0.25;
    ASSERT_NE(Snap(), nullptr);
    // The qualified name calls the version of Viewport itself, even where the recording class has
    // an override. The default radius gives 8 * 0.25 = 2.
    EXPECT_NEAR(vp.Viewport::SnapSize(), 2.0, 1e-12); // 8 pixels
    EXPECT_NEAR(Viewport::GridUnit(), 0.2, 1e-12);
    *Snap()->TagM(SnapOpt::e_SnapPix).IntDirt() = 12;
    static_cast<DblCell*>(Snap()->TagM(SnapOpt::e_GridUnit).GetDirt())->Ini(0.75);
    // 12 pixels of 0.25 make 3. The viewport is the same one as before, so the option is read on
    // each call and not kept from the first.
    EXPECT_NEAR(vp.Viewport::SnapSize(), 3.0, 1e-12);
    EXPECT_NEAR(Viewport::GridUnit(), 0.75, 1e-12);
    // From here on there is no option tree at all. Both questions must still answer, and the 12
    // pixels and the 0.75 set above must be gone.
    g_opt.ResetObj();
    EXPECT_NEAR(vp.Viewport::SnapSize(), 2.0, 1e-12); // the mesh's default radius
    EXPECT_NEAR(Viewport::GridUnit(), 0.2, 1e-12);
}

TEST_F(ViewportOptions, DistancesUseTheGlobalUnits) {
    VpHelpRec vp;
    g_opt.m_obj->Global().SetUnitsSystem(3);
    g_opt.m_obj->Global().SetUnitsDigits(1);
    OptSetDistFormatter(&VpHelpFormat);
    DynamicString<char> s;
    // Old content shows that the result replaces the string and is not appended to it.
    s.SetString("old");
    vp.CalcDistString(s, 2.25);
    // 2.25 is exact in binary, so one digit is a true tie, which goes to the even 2.2. The 3 is
    // the units system set above.
    EXPECT_STREQ(s.Str(), "2.2 u3");
    // This form labels one point with a value handed in. Nothing is measured, and the colour is
    // the default one.
    vp.DRAW_DISTANCE(Vec3<double>(1, 1, 1), 4.0);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    EXPECT_EQ(vp.m_calls[0].text, "4.0 u3");
    EXPECT_EQ(vp.m_calls[0].col, e_ColTool);
}

// ---- Lines and axes ----------------------------------------------------------------------------

TEST(ViewportLines, RulerTickAndAxes) {
    VpHelpRec vp;
    vp.m_pixSize = 0.1;
    vp.DRAW_RULER(Vec3<double>(1, 1, 0), Vec3<double>(0, 2, 0), 5, e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    // The half length is 5 pixels * 0.1 = 0.5, times the vector's own length of 2, which makes 1.
    // The tick therefore runs from y 2 to y 0 around the centre at y 1.
    VpHelpNear(vp.m_calls[0].a, Vec3<double>(1, 2, 0)); // d is not normalised
    VpHelpNear(vp.m_calls[0].b, Vec3<double>(1, 0, 0));
    vp.Clear();
    // These three calls leave no trace in the recorder, neither lines nor texts.
    vp.DRAW_CROSS_SCR(Vec3<double>(0, 0, 0), 5, e_ColTool);
    vp.DRAW_BOX_SCR(BBox<double>(), e_ColTool);
    vp.DRAW_OBJ_FRAME(BBox<double>(), "note", e_ColTool);
    EXPECT_TRUE(vp.m_calls.empty());
}

TEST(ViewportLines, ScreenBoxAxisCutAtTheBoxWithSignedLabels) {
    VpHelpRec vp;
    vp.m_axis = e_PAxisPosZ;
    vp.m_pixSize = 0.1;
    // Without a view box nothing is drawn.
    vp.DRAW_AXIS_SCRBOX(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), "X", e_ColHelper, e_ColLabel);
    EXPECT_TRUE(vp.m_calls.empty());

    vp.SetBox(Vec2<double>(-10, -5), Vec2<double>(10, 5));
    // The view looks along z, so the depth 7 of the point and the 3 in the direction must both
    // drop out. What remains is the line y = 1, cut at x -10 and 10.
    vp.DRAW_AXIS_SCRBOX(Vec3<double>(0, 1, 7), Vec3<double>(-1, 0, 3), "X", e_ColHelper,
                        e_ColLabel);
    auto const lines = vp.CallsOf(VpHelpRec::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].col, e_ColHelper);
    VpHelpNear(lines[0].a, Vec3<double>(-10, 1, 0));
    VpHelpNear(lines[0].b, Vec3<double>(10, 1, 0));
    auto const texts = vp.CallsOf(VpHelpRec::TextPix);
    ASSERT_EQ(texts.size(), 2u);
    // The direction runs towards -x: "+X" at the left end, pulled 10 pixels (1 unit) inside.
    EXPECT_EQ(texts[0].text, "+X");
    // The label sits at -10 + 1 = -9, which over 0.1 is -90 pixels. The height 1 becomes -10
    // because pixel y runs downwards.
    EXPECT_NEAR(texts[0].pa.x, -90.0, 1e-9);
    EXPECT_NEAR(texts[0].pa.y, -10.0, 1e-9);
    EXPECT_EQ(texts[1].text, "-X");
    EXPECT_NEAR(texts[1].pa.x, 90.0, 1e-9);
    EXPECT_EQ(texts[1].col, e_ColLabel);
    EXPECT_EQ(texts[1].cage, e_Cage9Centre);

    // A line that misses the box, or passes exactly through a corner, draws nothing.
    vp.Clear();
    // The line lies at y 8, above the box top of 5.
    vp.DRAW_AXIS_SCRBOX(Vec3<double>(0, 8, 0), Vec3<double>(1, 0, 0), "X", e_ColHelper, e_ColLabel);
    // "D" runs through the inside of the box from (0, -5) to the corner (10, 5), while "T" touches
    // it at that corner alone. Both count as corner cases and give neither a line nor labels.
    vp.DRAW_AXIS_SCRBOX(Vec3<double>(10, 5, 0), Vec3<double>(1, 1, 0), "D", e_ColHelper,
                        e_ColLabel);
    vp.DRAW_AXIS_SCRBOX(Vec3<double>(10, 5, 0), Vec3<double>(1, -1, 0), "T", e_ColHelper,
                        e_ColLabel);
    EXPECT_TRUE(vp.m_calls.empty());
    // No label: the line alone.
    vp.DRAW_AXIS_SCRBOX(Vec3<double>(0, 0, 0), Vec3<double>(0, 1, 0), nullptr, e_ColHelper,
                        e_ColLabel);
    EXPECT_EQ(vp.m_calls.size(), 1u);
}

// ---- Segments and curves -----------------------------------------------------------------------

TEST(ViewportCurves, PickedSegmentHalfAtThePickedEnd) {
    // The curve has a straight segment 0 from (0, 0, 0) to (4, 0, 0) and a curved segment 1 that
    // goes on from there to (6, 2, 0).
    Curs curs;
    int const c = curs.AddEmptyCur(0, -1, 4);
    curs.AddLineSeg(c, Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0), 4);
    curs.AddArcSeg(c, Vec3<double>(4, 0, 0), Vec3<double>(6, 0, 0), Vec3<double>(6, 2, 0), 4);
    VpHelpRec vp;
    vp.m_nurbsDiv = 4;

    // The pick names curve, segment and end. End 1 of segment 0 selects the half from the middle,
    // x 2, to the end, x 4.
    vp.DRAW_NSEGEND(curs, CurPick<double>(c, 0, 1, 0.0), e_ColTool);
    auto pts = vp.Markers(VpHelpRec::Pnt, e_BrushSmall);
    ASSERT_EQ(pts.size(), 2u);
    VpHelpNear(pts[0].a, Vec3<double>(2, 0, 0));
    VpHelpNear(pts[1].a, Vec3<double>(4, 0, 0));
    auto lines = vp.CallsOf(VpHelpRec::Line);
    ASSERT_EQ(lines.size(), 1u); // two control points: one straight line
    VpHelpNear(lines[0].a, Vec3<double>(2, 0, 0));
    VpHelpNear(lines[0].b, Vec3<double>(4, 0, 0));

    vp.Clear();
    vp.DRAW_NSEGEND(curs, CurPick<double>(c, 1, 0, 0.0), e_ColTool);
    pts = vp.Markers(VpHelpRec::Pnt, e_BrushSmall);
    ASSERT_EQ(pts.size(), 2u);
    VpHelpNear(pts[0].a, Vec3<double>(4, 0, 0));
    lines = vp.CallsOf(VpHelpRec::Line);
    // Only a lower bound is asked for, so the test does not depend on how finely the arc is
    // divided. The checks below hold for any number of lines: right start, right end, no gap
    // between.
    ASSERT_GE(lines.size(), 2u); // the curved start half as a polyline
    VpHelpNear(lines.front().a, Vec3<double>(4, 0, 0));
    VpHelpNear(lines.back().b, pts[1].a);
    for (size_t k = 1; k < lines.size(); ++k) VpHelpNear(lines[k].a, lines[k - 1].b);

    // Picks outside the set draw nothing.
    vp.Clear();
    // One index is out of range at a time, first the curve, then the segment. The last pick has -1
    // throughout.
    vp.DRAW_NSEGEND(curs, CurPick<double>(5, 0, 0, 0.0), e_ColTool);
    vp.DRAW_NSEGEND(curs, CurPick<double>(c, 7, 0, 0.0), e_ColTool);
    vp.DRAW_NSEGEND(curs, CurPick<double>(-1, -1, -1, 0.0), e_ColTool);
    EXPECT_TRUE(vp.m_calls.empty());
}

TEST(ViewportCurves, ChainAsOnePolylineInAFrame) {
    Curs curs;
    int const c = curs.AddEmptyCur(0, -1, 4);
    curs.AddLineSeg(c, Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), 4);
    curs.AddLineSeg(c, Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0), 4);
    VpHelpRec vp;
    // Refers to the segments inside curs, so curs has to stay alive and unchanged while segs is in
    // use.
    Container<BaseSegment<double>> const& segs = curs.m_curs[c]->Seg();
    vp.DRAW_CUR(segs, true, VpHelpWorld(Vec3<double>(0, 0, 5)), e_ColTool);
    auto const lines = vp.CallsOf(VpHelpRec::Line);
    // Points 0, 1 | 1, 2: the joint listed twice gives a point-long line.
    ASSERT_EQ(lines.size(), 3u);
    VpHelpNear(lines[0].a, Vec3<double>(0, 0, 5));
    VpHelpNear(lines[1].a, Vec3<double>(1, 0, 5));
    VpHelpNear(lines[1].b, Vec3<double>(1, 0, 5));
    VpHelpNear(lines[2].b, Vec3<double>(1, 1, 5));
    vp.Clear();
    // The form without a frame gives the same three lines, the point-long one at the joint
    // included.
    vp.DRAW_CUR(segs, false, e_ColTool);
    EXPECT_EQ(vp.Count(VpHelpRec::Line), 3);
    vp.Clear();
    // An empty chain has no first point to start from and must draw nothing.
    Container<BaseSegment<double>> const none;
    vp.DRAW_CUR(none, false, e_ColTool);
    EXPECT_TRUE(vp.m_calls.empty());
}

TEST(ViewportCurves, SurfaceOutlineWithItsHole) {
    Points<double> pts;
    // Points 0 to 3 are a square of side 4 and points 4 to 7 a square of side 2 inside it, wound
    // the opposite way.
    for (Vec3<double> const& p :
         {Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0), Vec3<double>(4, 4, 0),
          Vec3<double>(0, 4, 0), Vec3<double>(1, 1, 0), Vec3<double>(1, 3, 0),
          Vec3<double>(3, 3, 0), Vec3<double>(3, 1, 0)})
        pts.AddPoint(p, 8);
    FSurf face(pts);
    DynamicArray<int> outer;
    DynamicArray<int> hole;
    for (int k = 0; k < 4; ++k) {
        outer.Add(k, 4);
        hole.Add(4 + k, 4);
    }
    // The outline goes in first and the hole second. The box is refreshed once the points and both
    // polygons are in place.
    face.AllocPolygon(outer);
    face.AllocPolygon(hole);
    face.RefreshBoxRecur();
    VpHelpRec vp;
    vp.DRAW_SURF(face, e_ColTool);
    auto const lines = vp.CallsOf(VpHelpRec::Line);
    ASSERT_EQ(lines.size(), 8u);
    double len = 0;
    // The total length does not depend on the order or direction of the lines. It also catches an
    // edge drawn twice in place of another: 4 * 4 for the outline and 4 * 2 for the hole.
    for (auto const& l : lines) len += l.a.Dist(l.b);
    EXPECT_NEAR(len, 16.0 + 8.0, 1e-12);
}

// ---- Boxes, circles, spheres, collision shapes -------------------------------------------------

TEST(ViewportShapes, BoxHasEightLinesNoVerticals) {
    VpHelpRec vp;
    BBox<double> b;
    b.min = Vec3<double>(0, 0, 0);
    b.max = Vec3<double>(2, 1, 3);
    // The corners are written directly, so the box has to be marked as valid by hand.
    b.valid = true;
    vp.DRAW_BOX(VpHelpWorld(Vec3<double>(1, 0, 0)), b, e_ColTool);
    auto const lines = vp.CallsOf(VpHelpRec::Line);
    ASSERT_EQ(lines.size(), 8u);
    for (auto const& l : lines) EXPECT_EQ(l.a.z, l.b.z);
    EXPECT_EQ(lines[0].a, Vec3<double>(1, 0, 0));
    EXPECT_EQ(lines[4].a, Vec3<double>(1, 0, 3));
}

TEST(ViewportShapes, CircleChordsAndSphereCircles) {
    struct Case {
        int n;
        size_t chords;
    };
    // n counts the chords of a quarter turn, so 8 gives 4 * 8 = 32. Zero and negative values are
    // raised to 1, which leaves a square of 4 chords.
    Case const cases[] = {{0, 4}, {-3, 4}, {1, 4}, {8, 32}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.n);
        VpHelpRec vp;
        vp.DRAW_CIRC(VpHelpWorld(Vec3<double>(1, 1, 1)), 2.0, c.n, e_ColTool);
        auto const lines = vp.CallsOf(VpHelpRec::Line);
        ASSERT_EQ(lines.size(), c.chords);
        VpHelpNear(lines.front().a, Vec3<double>(1, 3, 1)); // starts at (0, r, 0)
        VpHelpNear(lines.back().b, Vec3<double>(1, 3, 1));  // closes back
        for (auto const& l : lines) {
            EXPECT_NEAR(l.a.Dist(Vec3<double>(1, 1, 1)), 2.0, 1e-12);
            EXPECT_NEAR(l.a.z, 1.0, 1e-12);
        }
        if (c.n == 1) VpHelpNear(lines[0].b, Vec3<double>(3, 1, 1)); // a quarter turn: +x
    }
    VpHelpRec vp;
    vp.DRAW_SPH(VpHelpWorld(), 1.0, 2, e_ColTool);
    auto const lines = vp.CallsOf(VpHelpRec::Line);
    ASSERT_EQ(lines.size(), 24u);
    VpHelpNear(lines[8].a, Vec3<double>(0, 0, 1)); // second circle starts at (0, 0, r)
    EXPECT_NEAR(lines[8].b.y, 0.0, 1e-12);         // in the XZ plane
    EXPECT_NEAR(lines[16].b.x, 0.0, 1e-12);        // third in the YZ plane

    vp.Clear();
    BBubble<double> bub;
    bub.axis = e_PAxisPosZ;
    bub.centre = Vec3<double>(5, 0, 0);
    bub.radius = 0.5;
    vp.DRAW_BUB(bub, e_ColTool);
    EXPECT_EQ(vp.Count(VpHelpRec::Line), 3 * 128); // n = 32 whatever the bubble's axis
    // Every recorded call is a line here, and each one has to start on the sphere around the
    // bubble's centre, at distance 0.5.
    for (auto const& l : vp.m_calls) EXPECT_NEAR(l.a.Dist(bub.centre), 0.5, 1e-12);
}

TEST(ViewportShapes, CollisionShapesOfAnInstance) {
    CSys<double> const frame = VpHelpWorld(Vec3<double>(10, 0, 0));
    ShpInst inst(frame, Vec3<double>(2, 2, 4), nullptr, nullptr, e_LibTypeNone, "", "");
    inst.collScale = 0.5;
    struct Case {
        int kind;
        size_t lines;
    };
    // The counts follow from 4 * n chords with n 8: three circles for kind 1 and two for kind 3.
    // Kind 2 is the box of 8 lines, and kinds 0 and 9 draw nothing.
    Case const cases[] = {{0, 0}, {1, 3 * 32}, {2, 8}, {3, 2 * 32}, {9, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.kind);
        inst.collType.IntM() = c.kind; // 9: a value read from a damaged file
        VpHelpRec vp;
        vp.DRAW_INST_COL(inst, e_ColHelper);
        auto const lines = vp.CallsOf(VpHelpRec::Line);
        ASSERT_EQ(lines.size(), c.lines);
        if (c.kind == 1) { // radius 0.5 * |size| * scale about the box centre
            // The centre is the frame's origin plus half the size: (10, 0, 0) + (1, 1, 2) = (11,
            // 1, 2).
            EXPECT_NEAR(lines[0].a.Dist(Vec3<double>(11, 1, 2)), 0.5 * std::sqrt(24.0) * 0.5,
                        1e-12);
        }
        if (c.kind == 2) { // the middle half of the box
            // Scale 0.5 shrinks the box about its centre on all three axes: x 0 to 2 becomes 0.5
            // to 1.5, and z 0 to 4 becomes 1 to 3.
            VpHelpNear(lines[0].a, Vec3<double>(10.5, 0.5, 1));
            VpHelpNear(lines[4].a, Vec3<double>(10.5, 0.5, 3));
        }
        if (c.kind == 3) { // circles at the bottom and the top of the cylinder
            // The radius is half the diagonal of the 2 by 2 base times the scale, about 0.707. The
            // scale does not touch the height: the circles stay at z 0 and z 4, unlike those of
            // the box.
            double const r = 0.5 * std::sqrt(8.0) * 0.5;
            EXPECT_NEAR(lines[0].a.Dist(Vec3<double>(11, 1, 0)), r, 1e-12);
            EXPECT_NEAR(lines[32].a.Dist(Vec3<double>(11, 1, 4)), r, 1e-12);
        }
    }
}

// ---- Dimensions and labels ---------------------------------------------------------------------

TEST(ViewportLabels, AngleDimension) {
    Vec3<double> text;
    Vec3<double> la;
    Vec3<double> lb;
    // Returns the angle in radians and fills the text position and the two arc ends. The arms are
    // 5 and 10 long, and the shorter one sets the radius for both arc ends.
    double const angle = CalculateAngleDimPos(text, la, lb, Vec3<double>(5, 0, 0),
                                              Vec3<double>(0, 0, 0), Vec3<double>(0, 10, 0), 1e9);
    EXPECT_NEAR(angle, c_vphelp_pi / 2, 1e-12);
    VpHelpNear(la, Vec3<double>(2, 0, 0)); // 5 / 2.5
    VpHelpNear(lb, Vec3<double>(0, 2, 0));
    // The text stands on the bisector at 2 / 1.75, about 1.14 from the apex, which is inside the
    // arc of radius 2.
    VpHelpNear(text, Vec3<double>(1, 1, 0).Unit() * (2 / 1.75));

    Vec3<double> pts[9];
    CalculateArcPnts(pts, Vec3<double>(0, 0, 0), la, lb);
    for (int k = 0; k < 9; ++k) {
        // Nine points make eight equal steps of 11.25 degrees, with la at k 0 and lb at k 8.
        double const a = c_vphelp_pi / 2 * k / 8;
        VpHelpNear(pts[k], Vec3<double>(2 * std::cos(a), 2 * std::sin(a), 0));
    }

    VpHelpRec vp;
    vp.DRAW_ANGLE(Vec3<double>(5, 0, 0), Vec3<double>(0, 0, 0), Vec3<double>(0, 10, 0), e_ColLabel);
    EXPECT_EQ(vp.Count(VpHelpRec::Line, e_ColLabel), 8);
    ASSERT_EQ(vp.Texts().size(), 1u);
    // The label is in degrees with two decimals, although the angle is calculated in radians.
    EXPECT_EQ(vp.Texts()[0], "90.00");

    // A straight angle: the middle direction is zero, so the arc runs through the apex.
    vp.Clear();
    vp.DRAW_ANGLE(Vec3<double>(-5, 0, 0), Vec3<double>(0, 0, 0), Vec3<double>(5, 0, 0), e_ColLabel);
    auto const lines = vp.CallsOf(VpHelpRec::Line);
    ASSERT_EQ(lines.size(), 8u);
    VpHelpNear(lines[3].b, Vec3<double>(0, 0, 0));
    EXPECT_EQ(vp.Texts()[0], "180.00");
}

TEST(ViewportLabels, LengthDimension) {
    VpHelpRec vp;
    vp.m_axis = e_PAxisPosZ;
    vp.m_pixSize = 0.1;
    // Seen end-on in a top view, or of no length: nothing.
    vp.DRAW_DISTANCE(Vec3<double>(1, 1, 0), Vec3<double>(1, 1, 5), nullptr);
    vp.DRAW_DISTANCE(Vec3<double>(1, 1, 0), Vec3<double>(1, 1, 0), nullptr);
    EXPECT_TRUE(vp.m_calls.empty());
    // In a front view the same segment has a length.
    vp.m_axis = e_PAxisPosY;
    vp.DRAW_DISTANCE(Vec3<double>(1, 1, 0), Vec3<double>(1, 1, 5), nullptr);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    EXPECT_EQ(vp.m_calls[0].text, "5"); // plain while no units are installed
    VpHelpNear(vp.m_calls[0].a, Vec3<double>(1, 1, 2.5));
    EXPECT_EQ(vp.m_calls[0].col, e_ColTool);
    // With a side point the label goes 25 pixels to the far side.
    vp.Clear();
    vp.m_axis = e_PAxisPosZ;
    Vec3<double> const side(2, -3, 0);
    // The side point lies below the segment, so the label goes up from the middle (2, 0, 0) by 25
    // * 0.1 = 2.5.
    vp.DRAW_DISTANCE(Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0), &side);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    VpHelpNear(vp.m_calls[0].a, Vec3<double>(2, 2.5, 0));
}

TEST(ViewportLabels, IntegerCommentAndNote) {
    VpHelpRec vp;
    vp.m_pixSize = 0.5;
    // The smallest int is written as a difference because 2147483648 does not fit an int. It is
    // also the one value whose sign cannot be turned without overflow.
    vp.DRAW_INT(Vec3<double>(1, 2, 3), -2147483647 - 1, e_ColLabel);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    EXPECT_EQ(vp.m_calls[0].text, "-2147483648");
    vp.Clear();
    vp.DRAW_COMMENT_NORM(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 1), 2.0, 14, "c", e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    VpHelpNear(vp.m_calls[0].a, Vec3<double>(0, 0, 14));
    vp.Clear();
    vp.DRAW_UCS(VpHelpWorld(Vec3<double>(1, 1, 0)), e_ColHelper, 50);
    auto const lines = vp.CallsOf(VpHelpRec::Line);
    ASSERT_EQ(lines.size(), 2u);
    VpHelpNear(lines[0].a, Vec3<double>(1 - 500, 1, 0)); // 1000 pixels beyond the origin
    // The arm of 50 pixels is 25 units long and ends at x 26. The line goes 500 units further at
    // both ends, from -499 to 526.
    VpHelpNear(lines[0].b, Vec3<double>(26 + 500, 1, 0));
    EXPECT_EQ(vp.Texts(), (std::vector<std::string>{"x", "y"}));

    vp.Clear();
    vp.m_axis = e_PAxisPosZ;
    BBox<double> b;
    b.min = Vec3<double>(0, 0, 0);
    b.max = Vec3<double>(10, 4, 1);
    b.valid = true;
    vp.DRAW_OBJ_NOTE(b, "Box", e_ColLabel);
    auto const notes = vp.CallsOf(VpHelpRec::TextPix);
    ASSERT_EQ(notes.size(), 1u);
    // 4 pixels (2 units) of growth, then 30 units below: view y -32, pixel y 64.
    EXPECT_NEAR(notes[0].pa.x, 10.0, 1e-9);
    EXPECT_NEAR(notes[0].pa.y, 64.0, 1e-9);
    EXPECT_EQ(notes[0].cage, e_Cage9MidMinY);
    vp.Clear();
    vp.DRAW_OBJ_NOTE(b, nullptr, e_ColLabel);
    EXPECT_TRUE(vp.m_calls.empty());
}
