// The angle tool: three clicks give the centre, the radius with the start direction and the
// sweep, in the top and the perspective view; the sweep counts past full turns; step snapping
// rounds the arc on the middle radius (and a step of 0 or a middle radius of 0 round nothing);
// the segment count ties "Angle" and "AngleSeg"; the inner radius stays on the first arm.

#include "CsToolKit.h"

#include "cell/ParamCells.h"
#include "tool/construct/AngleTool.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr double c_angle_pi = std::numbers::pi;

class AngleToolTest : public CsToolFixture {
protected:
    // A press in the view (0 top, 1 perspective) over the point p of the plane z = 0.
    void Press(AngleTool& t, int view, SCV3 const& p) { Click(t, view, p); }
    void Drag(AngleTool& t, SCV3 const& p) { DragOrtho(t, 2, p); }
    static SCV3 Pos(AngleTool const& t, int slot) { return t.SlotM(slot)->m_pos; }
    static void SetDbl(AngleTool& t, int tag, double v) {
        static_cast<DblCell*>(t.TagM(tag).GetDirt())->ValM() = v;
        t.Refresh();
    }
    // The second arm is the first turned by "Angle" about the tool's Z axis.
    static void ExpectSecondArm(AngleTool& t) {
        CSys<double> cs;
        ASSERT_TRUE(t.CalcToolRCSys(cs));
        SCV3 v = Pos(t, AngleTool::e_SlotRadius) - cs.origin;
        cs.RotateVectorACW(v, t.Angle());
        EXPECT_TRUE(CsNear(Pos(t, AngleTool::e_SlotAngle), cs.origin + v, 1e-9));
    }
};

} // namespace

TEST_F(AngleToolTest, TagsContinueTheBaseAndAreMadeOnce) {
    AngleTool t;
    ASSERT_EQ(t.TagCount(), AngleTool::e_TagCount);
    char const* const names[] = {"Mode", "Radius", "Angle", "AngleSeg", "Scale", "SegCount"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.FindTag(names[i]), 15 + i) << names[i];
    EXPECT_TRUE(t.TagC(AngleTool::e_SegCount).IsExTag());
    // Allocating again re-appends nothing.
    t.AllocTags();
    EXPECT_EQ(t.TagCount(), AngleTool::e_TagCount);
    HCell owner;
    Tag& n = owner.AddTag("N", new IntCell(5));
    t.SetSegCount(n);
    SetDbl(t, AngleTool::e_Angle, 2.0);
    *t.TagM(AngleTool::e_Mode).IntM() = 2;
    t.DefaultTags();
    EXPECT_EQ(t.Angle(), 0.0);
    EXPECT_EQ(t.Mode(), 0);
    int count = 0;
    EXPECT_TRUE(t.SegCount(count));
    EXPECT_EQ(count, 5);
    t.ReleaseSegCount();
    EXPECT_FALSE(t.SegCount(count));
    EXPECT_EQ(n.LinkCount(), 0);
}

TEST_F(AngleToolTest, ThreeClicksGiveCentreRadiusAndSweepInEveryView) {
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        AngleTool t;
        SCV3 const c(0.5, 0.5, 0);
        Press(t, view, c);
        EXPECT_EQ(t.Phase(), 1);
        EXPECT_EQ(t.Radius(), 0.0);
        EXPECT_EQ(t.Angle(), 0.0);
        ASSERT_NE(t.SlotM(AngleTool::e_SlotCenter), nullptr);
        EXPECT_EQ(t.SlotM(AngleTool::e_SlotRadius), nullptr);
        Press(t, view, SCV3(3.5, 0.5, 0));
        EXPECT_EQ(t.Phase(), 2);
        EXPECT_NEAR(t.Radius(), 3.0, 1e-6);
        CSys<double> cs;
        ASSERT_TRUE(t.CalcToolRCSys(cs));
        EXPECT_TRUE(CsNear(cs.origin, c, 1e-6));
        EXPECT_TRUE(CsNear(cs.i, SCV3(1, 0, 0), 1e-6));
        Press(t, view, SCV3(0.5, 2.5, 0));
        EXPECT_EQ(t.Phase(), 3);
        // A quarter turn, its sign by the tool's Z axis.
        EXPECT_NEAR(std::fabs(t.Angle()), c_angle_pi / 2.0, 1e-6);
        SCV3 v = cs.i;
        cs.RotateVectorACW(v, t.Angle());
        EXPECT_TRUE(CsNear(v, SCV3(0, 1, 0), 1e-6));
        // The angle point sits on the second arm at the radius.
        ExpectSecondArm(t);
        EXPECT_NEAR(Pos(t, AngleTool::e_SlotAngle).Dist(c), 3.0, 1e-6);
        // No scale point outside mode 2, no segment point without a count.
        EXPECT_EQ(t.SlotM(AngleTool::e_SlotScale), nullptr);
        EXPECT_EQ(t.SlotM(AngleTool::e_SlotSeg), nullptr);
        // Later clicks keep phase 3.
        Press(t, view, SCV3(7, 7, 0));
        EXPECT_EQ(t.Phase(), 3);
    }
}

TEST_F(AngleToolTest, ASecondClickOnTheCentreLeavesTheRadiusToTheThird) {
    AngleTool t;
    Press(t, 0, SCV3(1, 1, 0));
    Press(t, 0, SCV3(1, 1, 0));
    EXPECT_EQ(t.Phase(), 2);
    EXPECT_EQ(t.Radius(), 0.0);
    Press(t, 0, SCV3(4, 1, 0));
    EXPECT_EQ(t.Phase(), 2);
    EXPECT_EQ(t.SlotM(AngleTool::e_SlotAngle), nullptr);
    EXPECT_NEAR(t.Radius(), 3.0, 1e-9);
    Press(t, 0, SCV3(1, 4, 0));
    EXPECT_EQ(t.Phase(), 3);
    EXPECT_NE(t.SlotM(AngleTool::e_SlotAngle), nullptr);
}

TEST_F(AngleToolTest, TheSweepCountsPastFullTurnsAndUnwinds) {
    AngleTool t;
    Press(t, 0, SCV3(0, 0, 0));
    Press(t, 0, SCV3(2, 0, 0));
    Press(t, 0, SCV3(0, 2, 0));
    double const sign = t.Angle() > 0 ? 1.0 : -1.0;
    // Drag the angle point round one and a half turns in its own turning sense, in steps of
    // 30 degrees.
    CSys<double> cs;
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    t.m_hnd = SSlave<Hnd>(*t.SlotM(AngleTool::e_SlotAngle));
    double a = c_angle_pi / 2.0;
    auto dragTo = [&](double angle) {
        SCV3 v = cs.i * 2.0;
        cs.RotateVectorACW(v, sign * angle);
        Drag(t, cs.origin + v);
    };
    for (; a < 3.0 * c_angle_pi - 1e-9;) {
        a += c_angle_pi / 6.0;
        dragTo(a);
    }
    EXPECT_NEAR(t.Angle(), sign * 3.0 * c_angle_pi, 1e-6);
    ExpectSecondArm(t);
    for (; a > c_angle_pi / 6.0 + 1e-9;) {
        a -= c_angle_pi / 6.0;
        dragTo(a);
    }
    EXPECT_NEAR(t.Angle(), sign * c_angle_pi / 6.0, 1e-6);
}

TEST_F(AngleToolTest, StepSnappingRoundsTheArcOnTheMiddleRadius) {
    HCell opt;
    Tag& step = opt.AddTag("Step", new IntCell(1));
    Tag& dist = opt.AddTag("StepDist", new DistCell(0.3));
    struct Case {
        double stepDist;
        double dragged; // the angle the point is dragged to
        double angle;   // the sweep after the drag
        char const* label;
    };
    Case const cases[] = {
        {0.3, 0.53, 0.6, "s 3"},   {0.3, 0.62, 0.6, "s 3"},
        {0.3, 0.71, 0.8, "s 4"},   {0.0, 0.53, 0.53, "s 0"}, // a step of 0 rounds nothing
        {-1.0, 0.53, 0.53, "s 0"},                           // nor does a negative one
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.dragged * 100 + c.stepDist);
        AngleTool t;
        *t.TagM(AngleTool::e_Mode).IntM() = AngleTool::c_mode_scale;
        t.SetStepSnap(step, dist, Vec2<int>(3, 0));
        static_cast<DistCell*>(dist.GetM())->ValM() = c.stepDist;
        Press(t, 0, SCV3(0, 0, 0));
        Press(t, 0, SCV3(2, 0, 0));
        Press(t, 0, SCV3(0, 2, 0));
        // Radius 2 and scale 0.5: the middle radius is 1.5.
        EXPECT_NEAR(t.Scale(), 0.5, 1e-12);
        EXPECT_NEAR(t.MiddleRadius(), 1.5, 1e-12);
        double const sign = t.Angle() > 0 ? 1.0 : -1.0;
        CSys<double> cs;
        ASSERT_TRUE(t.CalcToolRCSys(cs));
        SCV3 v = cs.i * 2.0;
        cs.RotateVectorACW(v, sign * c.dragged);
        t.m_hnd = SSlave<Hnd>(*t.SlotM(AngleTool::e_SlotAngle));
        Drag(t, cs.origin + v);
        EXPECT_NEAR(t.Angle(), sign * c.angle, 1e-9);
        EXPECT_TRUE(std::isfinite(t.Angle()));
        ExpectSecondArm(t);
        using Rec = RecordingViewport<double, Viewport>;
        auto const vpOwn = CsAxisView(2);
        Rec& vp = *vpOwn;
        t.DrawHelpers(vp, false, false);
        // The count carries the sweep's sign.
        std::string label = c.label;
        if (sign < 0 && label != "s 0") label = "s -" + label.substr(2);
        bool seen = false;
        for (auto const& call : vp.m_calls) seen = seen || call.text == label;
        EXPECT_TRUE(seen) << label;
    }
}

TEST_F(AngleToolTest, StepRoundingNeitherOverflowsNorDividesByZero) {
    struct Case {
        double len, step, rounded;
        int count;
    };
    Case const cases[] = {
        {0.795, 0.3, 0.9, 3},    // 2.65 steps: 3
        {-0.795, 0.3, -0.9, -3}, // symmetric
        {0.75, 0.5, 1.0, 2},     // a half goes away from zero
        {-0.75, 0.5, -1.0, -2},
        {1.0, 0.0, 1.0, 0},             // a step of 0 rounds nothing
        {1.0, std::nan(""), 1.0, 0},    // nor does no step
        {1e12, 1e-3, 1e12, 2147483647}, // 1e15 steps: no wrap, count held
        {-1e12, 1e-3, -1e12, -2147483647 - 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.len);
        EXPECT_NEAR(CsTool::StepRound(c.len, c.step), c.rounded, std::fabs(c.rounded) * 1e-12);
        EXPECT_EQ(CsTool::StepCount(c.len, c.step), c.count);
    }
    // A middle radius of 0 (no radius yet) leaves the sweep as dragged.
    HCell opt;
    Tag& step = opt.AddTag("Step", new IntCell(1));
    Tag& dist = opt.AddTag("StepDist", new DistCell(0.3));
    AngleTool t;
    t.SetStepSnap(step, dist, Vec2<int>(3, 0));
    Press(t, 0, SCV3(0, 0, 0));
    Press(t, 0, SCV3(2, 0, 0));
    Press(t, 0, SCV3(0, 2, 0));
    // Rounded at the third click: 1.57 on the middle radius 1 is 5 steps of 0.3.
    EXPECT_NEAR(std::fabs(t.Angle()), 1.5, 1e-9);
    SetDbl(t, AngleTool::e_Radius, 0.0);
    t.m_hnd = SSlave<Hnd>(*t.SlotM(AngleTool::e_SlotAngle));
    Drag(t, SCV3(0, 2, 0));
    EXPECT_TRUE(std::isfinite(t.Angle()));
    EXPECT_NEAR(std::fabs(t.Angle()), c_angle_pi / 2.0, 1e-9);
}

TEST_F(AngleToolTest, ASegmentCountTiesAngleAndAngleSeg) {
    AngleTool t;
    HCell owner;
    Tag& n = owner.AddTag("N", new IntCell(5));
    t.SetSegCount(n);
    Press(t, 0, SCV3(0, 0, 0));
    Press(t, 0, SCV3(2, 0, 0));
    Press(t, 0, SCV3(0, 2, 0));
    SetDbl(t, AngleTool::e_Angle, c_angle_pi);
    EXPECT_NEAR(t.AngleSeg(), c_angle_pi / 4.0, 1e-12);
    Hnd const* seg = t.SlotM(AngleTool::e_SlotSeg);
    ASSERT_NE(seg, nullptr);
    EXPECT_TRUE(seg->IsEnabled());
    ExpectSecondArm(t);
    // The segment point stands on the first segment's arm.
    CSys<double> cs;
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    SCV3 v = cs.i * 2.0;
    cs.RotateVectorACW(v, t.AngleSeg());
    EXPECT_TRUE(CsNear(seg->m_pos, cs.origin + v, 1e-9));
    SetDbl(t, AngleTool::e_AngleSeg, 0.5);
    EXPECT_NEAR(t.Angle(), 2.0, 1e-12);
    ExpectSecondArm(t);
    // Dragging the segment point changes the segment angle (and the sweep with it).
    SCV3 w = cs.i * 2.0;
    cs.RotateVectorACW(w, 0.25);
    t.m_hnd = SSlave<Hnd>(*t.SlotM(AngleTool::e_SlotSeg));
    Drag(t, cs.origin + w);
    EXPECT_NEAR(t.AngleSeg(), 0.25, 1e-9);
    EXPECT_NEAR(t.Angle(), 1.0, 1e-9);
    // A count below 2 disables the segment point instead of dividing by zero.
    for (int bad : {1, 0, -3}) {
        *n.IntM() = bad;
        SetDbl(t, AngleTool::e_AngleSeg, 0.7);
        EXPECT_FALSE(t.SlotM(AngleTool::e_SlotSeg)->IsEnabled());
        EXPECT_TRUE(std::isfinite(t.Angle()));
    }
}

TEST_F(AngleToolTest, TheInnerRadiusStaysOnTheFirstArm) {
    AngleTool t;
    *t.TagM(AngleTool::e_Mode).IntM() = AngleTool::c_mode_scale;
    Press(t, 0, SCV3(0, 0, 0));
    Press(t, 0, SCV3(4, 0, 0));
    Press(t, 0, SCV3(0, 4, 0));
    ASSERT_NE(t.SlotM(AngleTool::e_SlotScale), nullptr);
    EXPECT_TRUE(CsNear(Pos(t, AngleTool::e_SlotScale), SCV3(2, 0, 0), 1e-9));
    struct Case {
        SCV3 to;
        double scale;
        SCV3 at;
    };
    Case const cases[] = {{SCV3(3, 1, 0), 0.75, SCV3(3, 0, 0)},
                          {SCV3(9, -2, 0), 1.0, SCV3(4, 0, 0)},
                          {SCV3(-3, 2, 0), 0.0, SCV3(0, 0, 0)}};
    for (Case const& c : cases) {
        t.m_hnd = SSlave<Hnd>(*t.SlotM(AngleTool::e_SlotScale));
        Drag(t, c.to);
        EXPECT_NEAR(t.Scale(), c.scale, 1e-9);
        EXPECT_TRUE(CsNear(Pos(t, AngleTool::e_SlotScale), c.at, 1e-9));
    }
    // Typed beyond the range: clamped at the next refresh.
    SetDbl(t, AngleTool::e_Scale, 4.0);
    EXPECT_EQ(t.Scale(), 1.0);
}

TEST_F(AngleToolTest, GuidesShowArmsDimensionsAndInAnEdgeOnViewOnlyLabelAndDepth) {
    using Rec = RecordingViewport<double, Viewport>;
    HCell opt;
    Tag& step = opt.AddTag("Step", new IntCell(1));
    Tag& dist = opt.AddTag("StepDist", new DistCell(0.5));
    AngleTool t;
    *t.TagM(CsTool::e_DepthType).IntM() = 1;
    static_cast<DistCell*>(t.TagM(CsTool::e_Depth).GetM())->ValM() = 1.0;
    t.SetStepSnap(step, dist, Vec2<int>(3, 0));
    Press(t, 0, SCV3(0, 0, 0));
    Press(t, 0, SCV3(2, 0, 0));
    Press(t, 0, SCV3(0, 2, 0));
    ASSERT_NE(t.m_depthHnd.m_obj, nullptr);
    auto const topOwn = CsAxisView(2);
    Rec& top = *topOwn;
    t.DrawHelpers(top, true, true);
    auto const lines = top.CallsOf(Rec::Line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(CsNear(lines[0].a, SCV3(0, 0, 0)));
    EXPECT_TRUE(CsNear(lines[0].b, SCV3(2, 0, 0)));
    EXPECT_EQ(lines[0].col, e_ColTool);
    EXPECT_EQ(lines[1].col, e_ColHelper);
    // A front view looks along the plane z = 0: no arms, still the label and the depth.
    auto const sideOwn = CsAxisView(1);
    Rec& side = *sideOwn;
    t.DrawHelpers(side, true, true);
    bool label = false;
    for (auto const& c : side.m_calls) label = label || c.text.rfind("s ", 0) == 0;
    EXPECT_TRUE(label);
    EXPECT_LT(side.m_calls.size(), top.m_calls.size());
    EXPECT_GT(side.m_calls.size(), 1u);
}
