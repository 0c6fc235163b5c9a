// The arc tool driven through scene events in an orthographic and a perspective view: the arc
// through three points (short, past a half turn, with the through point opposite the start),
// the tangent arc and the angle arc (past a full turn, step-rounded radius), checked by what
// they mean: the centre equidistant from the handles, the tool frame on the centre looking at
// the start, the drawn arc running from start to end through the given point on one circle.
// Then the mode changes, the fixed first click, the guides, the panel and the older tag names.

#include "ArcCircKit.h"

#include "cell/LegacyTag.h"
#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "options/ArcToolSize.h"
#include "scene/NumPanel.h"
#include "tool/construct/ArcCircTags.h"

#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kArcPi = std::numbers::pi;

// The world position of an arc tool's slot.
SCV3 ArcSlot(ArcTool const& t, int s) {
    return t.m_slot[s].m_obj->m_pos;
}

void ArcSetSize(ArcTool& t, double radius, double angle) {
    ArcCircSetDirt(t.SizeM()->TagM(ArcToolSize::e_Radius), radius);
    ArcCircSetDirt(t.SizeM()->TagM(ArcToolSize::e_Angle), angle);
}

// The smallest distance from p to the polyline of the drawn line pieces.
double ArcDistToDrawn(std::vector<SCV3> const& pts, SCV3 const& p) {
    double best = 1e300;
    for (size_t n = 0; n + 1 < pts.size(); n += 2) {
        SCV3 const d = pts[n + 1] - pts[n];
        double const dd = d.Dot(d);
        double t = dd > 0 ? (p - pts[n]).Dot(d) / dd : 0.0;
        t = std::fmax(0.0, std::fmin(1.0, t));
        best = std::fmin(best, p.Dist(pts[n] + d * t));
    }
    return best;
}

// Checks the drawn arc: it starts at s, ends at e, passes m and keeps every point on the circle
// of radius r about c.
void ArcExpectDrawn(ArcTool& tool, SCV3 const& c, double r, SCV3 const& s, SCV3 const& e,
                    SCV3 const& m) {
    ArcCircViewport vp;
    tool.DrawArc(vp, e_ColTool, false);
    std::vector<SCV3> const pts = vp.LinePoints();
    ASSERT_GE(pts.size(), 4u);
    EXPECT_TRUE(ArcCircNear(pts.front(), s, 1e-6));
    EXPECT_TRUE(ArcCircNear(pts.back(), e, 1e-6));
    for (SCV3 const& p : pts) EXPECT_NEAR(p.Dist(c), r, 1e-6 * (1 + r));
    EXPECT_LT(ArcDistToDrawn(pts, m), 0.02 * r) << "the drawn arc misses the through point";
}

// The tool frame sits on the centre handle with its X axis towards the start.
void ArcExpectFrame(ArcTool& tool) {
    CSys<double> cs;
    ASSERT_TRUE(tool.CalcToolRCSys(cs));
    SCV3 const c = ArcSlot(tool, ArcTool::e_SlotCentre);
    EXPECT_TRUE(ArcCircNear(cs.origin, c, 1e-7));
    SCV3 const toStart = (ArcSlot(tool, ArcTool::e_SlotStart) - c).Unit();
    EXPECT_TRUE(ArcCircNear(cs.i.Unit(), toStart, 1e-7));
}

} // namespace

TEST_P(ArcCircViews, ArcThroughThreePoints) {
    struct Case {
        char const* name;
        double s[2], e[2], m[2];
        double sweep; // the expected magnitude
    } const cases[] = {
        {"quarter", {11, 10}, {10, 11}, {10 + std::sqrt(0.5), 10 + std::sqrt(0.5)}, kArcPi / 2},
        {"half", {11, 10}, {9, 10}, {10, 11}, kArcPi},
        {"past a half turn", {11, 10}, {10, 9}, {10, 11}, 1.5 * kArcPi},
        {"through point opposite the start", {11, 10}, {10, 9}, {9, 10}, 1.5 * kArcPi},
        {"opposite the start, other side", {11, 10}, {10, 11}, {9, 10}, 1.5 * kArcPi},
        {"wide and off-centre", {14, 7}, {6, 7}, {10, 2}, 0.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ArcTool tool;
        SCV3 const S = At(c.s[0], c.s[1]), E = At(c.e[0], c.e[1]), M = At(c.m[0], c.m[1]);
        EXPECT_EQ(Press(tool, S), MouseFirstClick);
        EXPECT_EQ(tool.Phase(), 1);
        EXPECT_EQ(Drag(tool, E), MouseDrag);
        EXPECT_FALSE(tool.IsValidArc()) << "no arc before the end is fixed";
        Release(tool);
        EXPECT_EQ(Press(tool, E), MouseNextClick);
        EXPECT_EQ(tool.Phase(), 2);
        EXPECT_EQ(tool.m_hnd.GetObj(), tool.m_slot[ArcTool::e_SlotMiddle].m_obj);
        Drag(tool, M);
        Release(tool);

        SCV3 const C = ArcSlot(tool, ArcTool::e_SlotCentre);
        double const R = C.Dist(S);
        EXPECT_NEAR(C.Dist(E), R, 1e-7);
        EXPECT_NEAR(C.Dist(M), R, 1e-7);
        EXPECT_NEAR(tool.Radius(), R, 1e-7);
        if (c.sweep > 0) {
            EXPECT_NEAR(std::fabs(tool.Angle()), c.sweep, 1e-7);
        }
        EXPECT_TRUE(tool.IsValidArc());
        EXPECT_TRUE(tool.m_slot[ArcTool::e_SlotCentre].m_obj->IsEnabled());
        ArcExpectFrame(tool);
        ArcExpectDrawn(tool, C, R, S, E, M);
    }
}

TEST_P(ArcCircViews, ArcThroughThreePointsOnALineHasNoCentre) {
    ArcTool tool;
    SCV3 const S = At(10, 10), E = At(14, 10);
    Press(tool, S);
    Drag(tool, E);
    Release(tool);
    Press(tool, E);
    Drag(tool, At(12, 11));
    SCV3 const before = ArcSlot(tool, ArcTool::e_SlotCentre);
    Drag(tool, At(12, 10));
    Hnd const* centre = tool.m_slot[ArcTool::e_SlotCentre].m_obj;
    EXPECT_FALSE(centre->IsEnabled()) << "a straight line has no centre";
    EXPECT_TRUE(ArcCircNear(centre->m_pos, before)) << "the centre keeps its last position";
    EXPECT_TRUE(std::isfinite(tool.Radius()));
    EXPECT_TRUE(std::isfinite(tool.Angle()));
    // Back off the line the centre is found again.
    Drag(tool, At(12, 9));
    EXPECT_TRUE(centre->IsEnabled());
    EXPECT_NEAR(centre->m_pos.Dist(S), centre->m_pos.Dist(At(12, 9)), 1e-7);
}

TEST_P(ArcCircViews, ArcSecondClicksOfTheThreePointMode) {
    // A second click on the first point keeps the tool waiting for the end.
    ArcTool tool;
    SCV3 const S = At(10, 10);
    Press(tool, S);
    Release(tool);
    Press(tool, S);
    EXPECT_EQ(tool.Phase(), 1);
    EXPECT_EQ(tool.m_hnd.GetObj(), tool.m_slot[ArcTool::e_SlotEnd].m_obj);
    Release(tool);
    // The handle ids of the mode, and the host index of the active handle (id + 1).
    int const ids[] = {0, 3, 2, 1};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(tool.m_slot[s].m_obj->m_priority, ids[s]);
    for (int s = 4; s < ArcTool::c_slotCount; ++s) EXPECT_EQ(tool.m_slot[s].m_obj, nullptr);
    SCV3 pos;
    EXPECT_EQ(tool.Handle(m_ev, pos, 0), 3);
}

TEST_P(ArcCircViews, ArcTangentToTheEndHandleLine) {
    ArcTool tool;
    tool.ChangeMode(ArcTool::e_ModeTan);
    SCV3 const S = At(10, 10), E = At(13, 10), T = At(14, 12);
    Press(tool, S);
    Drag(tool, E);
    Release(tool);
    Press(tool, E);
    EXPECT_EQ(tool.Phase(), 2);
    EXPECT_EQ(tool.m_hnd.GetObj(), tool.m_slot[ArcTool::e_SlotEndBehind].m_obj);
    Drag(tool, T);
    Release(tool);

    SCV3 const C = ArcSlot(tool, ArcTool::e_SlotCentre);
    double const R = C.Dist(S);
    EXPECT_NEAR(C.Dist(E), R, 1e-7);
    EXPECT_NEAR(tool.Radius(), R, 1e-7);
    // Tangent at the end to the line through the end-behind handle, and at the start to the
    // start-ahead handle's line.
    EXPECT_NEAR((C - E).Unit().Dot((T - E).Unit()), 0.0, 1e-7);
    SCV3 const sa = ArcSlot(tool, ArcTool::e_SlotStartAhead);
    EXPECT_NEAR((C - S).Unit().Dot((sa - S).Unit()), 0.0, 1e-7);
    // The tangent handles sit a third of the chord from their ends.
    EXPECT_NEAR(sa.Dist(S), S.Dist(E) / 3, 1e-7);
    EXPECT_NEAR(ArcSlot(tool, ArcTool::e_SlotEndAhead).Dist(E), S.Dist(E) / 3, 1e-7);
    EXPECT_TRUE(tool.IsValidArc());
    ArcExpectFrame(tool);
    // The arc bulges towards the corner of its two tangents: it passes the circle point in the
    // direction of the sum of the start-ahead and end-behind directions.
    SCV3 const mid = C + ((sa - S).Unit() + (T - E).Unit()).Unit() * R;
    ArcExpectDrawn(tool, C, R, S, E, mid);

    // Typing a new radius moves start and end onto the new circle and re-places the tangents.
    ArcSetSize(tool, 2 * R, tool.Angle());
    tool.Refresh();
    SCV3 const C2 = ArcSlot(tool, ArcTool::e_SlotCentre);
    SCV3 const S2 = ArcSlot(tool, ArcTool::e_SlotStart), E2 = ArcSlot(tool, ArcTool::e_SlotEnd);
    EXPECT_NEAR(C2.Dist(S2), 2 * R, 1e-7);
    EXPECT_NEAR(C2.Dist(E2), 2 * R, 1e-7);
    EXPECT_NEAR(ArcSlot(tool, ArcTool::e_SlotStartAhead).Dist(S2), S2.Dist(E2) / 3, 1e-7);
}

TEST_P(ArcCircViews, ArcTangentSecondClickBeyondTheEndTakesTheEndAheadHandle) {
    ArcTool tool;
    tool.ChangeMode(ArcTool::e_ModeTan);
    SCV3 const S = At(10, 10);
    Press(tool, S);
    Drag(tool, At(12, 10));
    Release(tool);
    // A press beyond the end (no handle there) puts the end-ahead handle on it.
    Press(tool, At(15, 10));
    EXPECT_EQ(tool.m_hnd.GetObj(), tool.m_slot[ArcTool::e_SlotEndAhead].m_obj);
    EXPECT_EQ(tool.Phase(), 2);
}

TEST_P(ArcCircViews, ArcAngleModeWindsPastAFullTurnAndBack) {
    ArcTool tool;
    tool.ChangeMode(-1);
    EXPECT_EQ(tool.Mode(), ArcTool::e_ModeAngle);
    SCV3 const C = At(10, 10);
    Press(tool, C);
    Drag(tool, At(12, 10));
    Release(tool);
    EXPECT_NEAR(tool.Radius(), 2.0, 1e-9);
    Press(tool, At(12, 10));
    EXPECT_EQ(tool.m_hnd.GetObj(), tool.m_slot[ArcTool::e_SlotEnd].m_obj);
    // The end handle goes round the centre one and a half turns in steps of 10 degrees.
    double turned = 0;
    double sign = 0;
    for (int n = 1; n <= 54; ++n) {
        double const a = n * kArcPi / 18;
        Drag(tool, At(10 + 2 * std::cos(a), 10 + 2 * std::sin(a)));
        if (n == 1) sign = tool.Angle() > 0 ? 1 : -1;
        turned = a;
    }
    EXPECT_NEAR(tool.Angle(), sign * turned, 1e-7) << "one and a half turns: 3 pi";
    EXPECT_NEAR(std::fabs(tool.Angle()), 3 * kArcPi, 1e-7);
    // The end handle stays on the circle, the middle handle halfway round.
    EXPECT_NEAR(ArcSlot(tool, ArcTool::e_SlotEnd).Dist(C), 2.0, 1e-7);
    EXPECT_TRUE(ArcCircNear(ArcSlot(tool, ArcTool::e_SlotMiddle), At(10, 8), 1e-7));
    // Back again to a quarter turn unwinds the sweep.
    for (int n = 53; n >= 9; --n) {
        double const a = n * kArcPi / 18;
        Drag(tool, At(10 + 2 * std::cos(a), 10 + 2 * std::sin(a)));
    }
    EXPECT_NEAR(tool.Angle(), sign * kArcPi / 2, 1e-7);
    Release(tool);
    ArcExpectFrame(tool);
    ArcExpectDrawn(tool, C, 2.0, At(12, 10), At(10, 12),
                   At(10 + std::sqrt(2.0), 10 + std::sqrt(2.0)));
}

TEST_P(ArcCircViews, ArcAngleModeMiddleHandleRoundsTheRadiusToTheStep) {
    HCell steps;
    Tag& on = steps.AddTag("Step", new IntCell(1));
    Tag& dist = steps.AddTag("StepDist", new DistCell(0.5));
    ArcTool tool;
    tool.SetStepSnap(on, dist, Vec2<int>(0, 0));
    tool.ChangeMode(ArcTool::e_ModeAngle);
    SCV3 const C = At(10, 10);
    Press(tool, C);
    Drag(tool, At(12, 10));
    Release(tool);
    Press(tool, At(12, 10));
    Drag(tool, At(10, 12));
    Release(tool);
    struct Case {
        double at, radius;
        int count;
    } const cases[] = {{2.26, 2.5, 5}, {2.24, 2.0, 4}, {3.1, 3.0, 6}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.at);
        SCV3 const mid = ArcSlot(tool, ArcTool::e_SlotMiddle);
        SCV3 const dir = (mid - C).Unit();
        Press(tool, mid);
        EXPECT_EQ(tool.m_hnd.GetObj(), tool.m_slot[ArcTool::e_SlotMiddle].m_obj);
        Drag(tool, C + dir * c.at);
        Release(tool);
        EXPECT_NEAR(tool.Radius(), c.radius, 1e-9);
        EXPECT_NEAR(ArcSlot(tool, ArcTool::e_SlotStart).Dist(C), c.radius, 1e-7);
        ArcCircViewport vp;
        LookOnto(vp);
        tool.DrawHelpers(vp, false, false);
        bool label = false;
        for (auto const& call : vp.CallsOf(ArcCircViewport::Text))
            label = label || call.text == "s " + std::to_string(c.count);
        EXPECT_TRUE(label) << "the step count label";
    }
    // A step of 0 rounds nothing, and a step so fine that the radius holds more than 2^31 steps
    // still gives the radius back instead of an overflowed count.
    for (double step : {0.0, 1e-12}) {
        static_cast<DistCell*>(dist.GetDirt())->ValM() = step;
        SCV3 const mid = ArcSlot(tool, ArcTool::e_SlotMiddle);
        Press(tool, mid);
        Drag(tool, C + (mid - C).Unit() * 2.3456789);
        Release(tool);
        EXPECT_NEAR(tool.Radius(), 2.3456789, 1e-9) << step;
    }
}

TEST_F(ArcCircFixture, ArcModeChangesKeepTheArc) {
    ArcTool tool;
    ArcSetSize(tool, 2.0, kArcPi / 2);
    Press(tool, At(10, 10));
    Release(tool);
    // The first click without "Fix" starts from nothing: all handles on the clicked point.
    EXPECT_EQ(tool.Radius(), 0.0);
    EXPECT_EQ(tool.Angle(), 0.0);
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(ArcCircNear(ArcSlot(tool, s), At(10, 10)));
    ArcCircViewport vp;
    tool.DrawArc(vp, e_ColTool, false);
    EXPECT_EQ(vp.Count(ArcCircViewport::Line), 0);

    ArcSetSize(tool, 2.0, kArcPi / 2);
    tool.Refresh();
    struct Step {
        int request, mode, handles;
    } const steps[] = {{1, ArcTool::e_ModeTan, 7},
                       {1, ArcTool::e_ModeTan, 7},
                       {-1, ArcTool::e_ModeAngle, 4},
                       {0, ArcTool::e_Mode3Pnt, 4}};
    for (Step const& s : steps) {
        tool.ChangeMode(s.request);
        EXPECT_EQ(tool.Mode(), s.mode);
        int n = 0;
        for (auto const& h : tool.m_slot) n += h.m_obj != nullptr ? 1 : 0;
        EXPECT_EQ(n, s.handles);
        EXPECT_NEAR(tool.Radius(), 2.0, 1e-12);
        EXPECT_NEAR(tool.Angle(), kArcPi / 2, 1e-12);
        SCV3 const C = ArcSlot(tool, ArcTool::e_SlotCentre);
        EXPECT_NEAR(ArcSlot(tool, ArcTool::e_SlotStart).Dist(C), 2.0, 1e-9);
        EXPECT_NEAR(ArcSlot(tool, ArcTool::e_SlotEnd).Dist(C), 2.0, 1e-9);
        EXPECT_NEAR(ArcSlot(tool, ArcTool::e_SlotStart).Dist(ArcSlot(tool, ArcTool::e_SlotEnd)),
                    2.0 * std::sqrt(2.0), 1e-9);
    }
}

TEST_F(ArcCircFixture, ArcValidityAndTheFixedFirstClick) {
    ArcTool tool;
    EXPECT_FALSE(tool.IsValidArc()) << "before the first click";
    ArcSetSize(tool, 1e-4, 1e-4);
    EXPECT_FALSE(tool.IsValidArc());
    Press(tool, At(10, 10));
    Release(tool);
    struct Case {
        double r, a;
        bool valid;
    } const cases[] = {{1e-4, 1e-4, true},
                       {1e-6, 1.0, false},
                       {1.0, 1e-6, false},
                       {1.0, -1e-6, false},
                       {1.0, -1e-4, true}};
    for (Case const& c : cases) {
        ArcSetSize(tool, c.r, c.a);
        EXPECT_EQ(tool.IsValidArc(), c.valid) << c.r << " " << c.a;
    }

    // "Fix" without a stored radius is cleared by the first click.
    ArcTool fixed;
    *fixed.TagM(CsTool::e_Fix).IntDirt() = 1;
    Press(fixed, At(10, 10));
    EXPECT_FALSE(fixed.IsFix());
    // With a stored radius the arc keeps its size and follows the pointer by its centre.
    ArcTool kept;
    ArcSetSize(kept, 2.0, 1.0);
    *kept.TagM(CsTool::e_Fix).IntDirt() = 1;
    Press(kept, At(10, 10));
    EXPECT_TRUE(kept.IsFix());
    EXPECT_EQ(kept.Radius(), 2.0);
    EXPECT_EQ(kept.Angle(), 1.0);
    EXPECT_EQ(kept.m_hnd.GetObj(), kept.m_slot[ArcTool::e_SlotCentre].m_obj);
    Drag(kept, At(15, 11));
    EXPECT_TRUE(ArcCircNear(ArcSlot(kept, ArcTool::e_SlotCentre), At(15, 11)));
    EXPECT_NEAR(ArcSlot(kept, ArcTool::e_SlotStart).Dist(At(15, 11)), 2.0, 1e-9);
    EXPECT_NEAR(kept.Radius(), 2.0, 1e-12);
}

TEST_F(ArcCircFixture, ArcGuidesByModeAndView) {
    ArcTool tool;
    tool.ChangeMode(ArcTool::e_ModeTan);
    ArcSetSize(tool, 2.0, kArcPi / 2);
    Press(tool, At(10, 10));
    Release(tool);
    ArcSetSize(tool, 2.0, kArcPi / 2);
    *tool.TagM(CsTool::e_DepthType).IntDirt() = 1;
    static_cast<DistCell*>(tool.TagM(CsTool::e_Depth).GetDirt())->ValM() = 3.0;
    tool.Refresh();
    ASSERT_NE(tool.m_depthHnd.m_obj, nullptr);

    // In a perspective view: both tangent lines, the radius line, the centre-end line, the
    // radius and depth distances, the angle dimension.
    ArcCircViewport top;
    top.m_axis = static_cast<e_PAxis>(6);
    tool.DrawHelpers(top, true, true);
    ASSERT_EQ(top.m_dists.size(), 2u);
    EXPECT_EQ(top.m_dists[0], top.DistText(2.0));
    EXPECT_EQ(top.m_dists[1], top.DistText(3.0));
    std::vector<SCV3> const lines = top.LinePoints();
    auto hasLine = [&](SCV3 const& a, SCV3 const& b) {
        for (size_t n = 0; n + 1 < lines.size(); n += 2)
            if ((ArcCircNear(lines[n], a) && ArcCircNear(lines[n + 1], b)) ||
                (ArcCircNear(lines[n], b) && ArcCircNear(lines[n + 1], a)))
                return true;
        return false;
    };
    EXPECT_TRUE(hasLine(ArcSlot(tool, ArcTool::e_SlotStartBehind),
                        ArcSlot(tool, ArcTool::e_SlotStartAhead)));
    EXPECT_TRUE(
        hasLine(ArcSlot(tool, ArcTool::e_SlotEndAhead), ArcSlot(tool, ArcTool::e_SlotEndBehind)));
    EXPECT_TRUE(hasLine(ArcSlot(tool, ArcTool::e_SlotCentre), ArcSlot(tool, ArcTool::e_SlotEnd)));

    // Edge-on (looking along the plane): only the depth distance.
    ArcCircViewport side;
    side.m_axis = static_cast<e_PAxis>(0);
    side.m_frame.AllocRCSysInLeft(0);
    tool.DrawHelpers(side, true, true);
    EXPECT_EQ(side.Count(ArcCircViewport::Line), 0);
    ASSERT_EQ(side.m_dists.size(), 1u);
    EXPECT_EQ(side.m_dists[0], side.DistText(3.0));
}

TEST_F(ArcCircFixture, ArcTagsAreMadeOnceAndFoundByName) {
    ArcTool tool;
    EXPECT_EQ(tool.TagCount(), ArcTool::e_TagEnd);
    tool.AllocTags();
    tool.AllocTags();
    EXPECT_EQ(tool.TagCount(), ArcTool::e_TagEnd) << "existing tags are not made again";
    EXPECT_EQ(ArcTool::StatTagFind("Size"), 16);
    EXPECT_EQ(ArcTool::StatTagFind("Mode"), 15);
    EXPECT_EQ(ArcTool::StatTagFind("Phase"), 1);
    EXPECT_EQ(ArcTool::StatTagFind("Nope"), -1);
    // The size is shared with the options both ways: the options follow the tool that has the
    // focus, and a new tool starts from the options.
    tool.FocusOptTags();
    ArcSetSize(tool, 4.0, 1.0);
    tool.Refresh();
    g_opt.m_obj->Refresh();
    ArcToolSize* opt = g_opt.m_obj->TagAs<ArcToolSize>(Opt::e_ArcSize);
    ASSERT_NE(opt, nullptr);
    EXPECT_NEAR(ArcCircDbl(opt->TagC(ArcToolSize::e_Radius)), 4.0, 1e-12);
    ArcTool second;
    EXPECT_NEAR(second.Radius(), 4.0, 1e-12) << "a new tool takes the shared size";
    EXPECT_NEAR(second.Angle(), 1.0, 1e-12);
}

TEST_F(ArcCircFixture, ArcOlderTagNames) {
    ArcTool tool;
    struct Case {
        double version;
        char const* name;
        int index;
    } const cases[] = {{5.2, "Radius", 1},   {2023, "Radius", -1},  {5.2036, "Angle", 2},
                       {5.0, "Spiral", 3},   {5.1, "RadiusEnd", 4}, {5.1, "But2d", 0},
                       {5.1, "Nothing", -1}, {-1.0, "Radius", -1}};
    for (Case const& c : cases)
        EXPECT_EQ(tool.LegacyTagFindByVerName(c.version, c.name, 1.0), c.index) << c.name;
    EXPECT_EQ(tool.LegacyTagFindByVerNameKey(5.2, "Angle", DistCell::c_skey, 1.0), -1);
    EXPECT_EQ(tool.LegacyTagFindByVerNameKey(5.2, "Angle", DblCell::c_skey, 1.0), 2);
    EXPECT_EQ(tool.LegacyTagFindByVerNameKey(5.2, "But2d", IntCell::c_skey, 1.0), 0);
    char const* const names[] = {"But2d", "Radius", "Angle", "Spiral", "RadiusEnd"};
    for (int i = 0; i < 5; ++i) {
        SObject<LegacyTag> out;
        tool.AllocLegacyTag(i, out);
        ASSERT_NE(out.m_obj, nullptr) << i;
        EXPECT_STREQ(out.m_obj->m_name.Str(), names[i]);
    }
    SObject<LegacyTag> none;
    tool.AllocLegacyTag(5, none);
    EXPECT_EQ(none.m_obj, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Views, ArcCircViews,
                         ::testing::Values(ArcCircView::Top, ArcCircView::Persp));

TEST_P(ArcCircViews, ArcTangentHandlesStayEditable) {
    ArcTool tool;
    tool.ChangeMode(ArcTool::e_ModeTan);
    SCV3 const S = At(10, 10), E = At(13, 10);
    Press(tool, S);
    Drag(tool, E);
    Release(tool);
    Press(tool, E);
    Drag(tool, At(14, 12));
    Release(tool);

    // The start-ahead handle turned to a new direction: the arc is tangent to it at the start
    // and still passes the end.
    SCV3 const sa = ArcSlot(tool, ArcTool::e_SlotStartAhead);
    SCV3 const target = S + (At(11, 12) - S).Unit() * sa.Dist(S);
    Press(tool, sa);
    ASSERT_EQ(tool.m_hnd.GetObj(), tool.m_slot[ArcTool::e_SlotStartAhead].m_obj);
    Drag(tool, target);
    Release(tool);
    SCV3 const C = ArcSlot(tool, ArcTool::e_SlotCentre);
    double const R = tool.Radius();
    EXPECT_NEAR(C.Dist(S), R, 1e-7);
    EXPECT_NEAR(C.Dist(E), R, 1e-7);
    EXPECT_NEAR((C - S).Unit().Dot((target - S).Unit()), 0.0, 1e-7);
    SCV3 const eb = ArcSlot(tool, ArcTool::e_SlotEndBehind);
    EXPECT_NEAR((C - E).Unit().Dot((eb - E).Unit()), 0.0, 1e-7) << "tangent at the end too";
    EXPECT_TRUE(tool.IsValidArc());

    // The end-behind handle dropped on the end point gives no corner: the arc stays as it was.
    double const angle = tool.Angle();
    Press(tool, eb);
    ASSERT_EQ(tool.m_hnd.GetObj(), tool.m_slot[ArcTool::e_SlotEndBehind].m_obj);
    Drag(tool, E);
    EXPECT_TRUE(ArcCircNear(ArcSlot(tool, ArcTool::e_SlotCentre), C));
    EXPECT_NEAR(tool.Radius(), R, 1e-9);
    EXPECT_NEAR(tool.Angle(), angle, 1e-9);
    // A tangent at a right angle to the chord puts the corner at infinity: nothing changes
    // and nothing turns infinite.
    SCV3 const normal = (C - S).Cross(E - S).Unit();
    Drag(tool, E + (E - S).Unit().Cross(normal));
    EXPECT_TRUE(std::isfinite(tool.Radius()));
    EXPECT_TRUE(std::isfinite(tool.Angle()));
    Release(tool);
}
