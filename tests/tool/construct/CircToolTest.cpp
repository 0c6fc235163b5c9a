// The circle tool driven through scene events in an orthographic and a perspective view: the
// radius, diameter, three-point and elliptic constructions, checked by their centres, radii and
// frames and by the drawn shape; the degenerate three-point cases, typed radii, mode changes,
// the panel pointers, the guides, the host index of the top-priority handle, the panel and the
// older tag names.

#include "ArcCircKit.h"

#include "cell/EnumICell.h"
#include "cell/LegacyTag.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "options/CircToolSize.h"
#include "tool/construct/ArcCircTags.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

SCV3 CircSlot(CircTool const& t, int s) {
    return t.m_slot[s].m_obj->m_pos;
}

void CircSetRadii(CircTool& t, double a, double b) {
    ArcCircSetDirt(t.SizeM()->TagM(CircToolSize::e_RadiusA), a);
    ArcCircSetDirt(t.SizeM()->TagM(CircToolSize::e_RadiusB), b);
}

// The tool frame's origin and X axis.
CSys<double> CircFrame(CircTool& t) {
    CSys<double> cs;
    EXPECT_TRUE(t.CalcToolRCSys(cs));
    return cs;
}

// Every drawn point of the shape lies on the ellipse with semi-axes a (along the frame's i) and
// b (along j) about the frame's origin, and the shape goes all the way round.
void CircExpectDrawn(CircTool& tool, double a, double b) {
    CSys<double> const cs = CircFrame(tool);
    ArcCircViewport vp;
    tool.DrawCirc(vp, e_ColTool, false);
    std::vector<SCV3> const pts = vp.LinePoints();
    ASSERT_GE(pts.size(), 8u);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (SCV3 const& p : pts) {
        SCV3 const d = p - cs.origin;
        double const x = d.Dot(cs.i.Unit()), y = d.Dot(cs.j.Unit());
        EXPECT_NEAR(d.Dot(cs.k.Unit()), 0.0, 1e-9);
        EXPECT_NEAR(x * x / (a * a) + y * y / (b * b), 1.0, 1e-6);
        minX = std::fmin(minX, x);
        maxX = std::fmax(maxX, x);
        minY = std::fmin(minY, y);
        maxY = std::fmax(maxY, y);
    }
    EXPECT_NEAR(maxX - minX, 2 * a, 1e-2 * a);
    EXPECT_NEAR(maxY - minY, 2 * b, 1e-2 * b);
}

} // namespace

TEST_P(ArcCircViews, CircRadiusAndDiameterModes) {
    // Radius mode: the centre, then a point 3 away that turns the X axis towards it.
    CircTool radius;
    SCV3 const C = At(10, 10), P = At(10 + 3 * 0.6, 10 + 3 * 0.8);
    EXPECT_EQ(Press(radius, C), MouseFirstClick);
    EXPECT_EQ(radius.m_hnd.GetObj(), radius.m_slot[CircTool::e_SlotRadA].m_obj);
    Drag(radius, P);
    Release(radius);
    Press(radius, P);
    Release(radius);
    EXPECT_NEAR(radius.RadiusA(), 3.0, 1e-9);
    CSys<double> cs = CircFrame(radius);
    EXPECT_TRUE(ArcCircNear(cs.origin, C));
    EXPECT_TRUE(ArcCircNear(cs.i.Unit(), (P - C).Unit()));
    CircExpectDrawn(radius, 3.0, 3.0);

    // Diameter mode: ends 4 apart put the centre and the tool origin on their midpoint.
    CircTool diam;
    diam.ChangeMode(CircTool::e_ModeDiam);
    SCV3 const A = At(10, 10), B = At(14, 10);
    Press(diam, A);
    Drag(diam, B);
    Release(diam);
    EXPECT_NEAR(diam.RadiusA(), 2.0, 1e-9);
    EXPECT_TRUE(ArcCircNear(CircSlot(diam, CircTool::e_SlotCentre), At(12, 10)));
    cs = CircFrame(diam);
    EXPECT_TRUE(ArcCircNear(cs.origin, At(12, 10)));
    EXPECT_NEAR(std::fabs(cs.i.Unit().Dot((B - A).Unit())), 1.0, 1e-9);
    CircExpectDrawn(diam, 2.0, 2.0);
}

TEST_P(ArcCircViews, CircThroughThreePoints) {
    CircTool tool;
    tool.ChangeMode(CircTool::e_Mode3Pnt);
    SCV3 const P1 = At(11, 10), P2 = At(10, 11), P3 = At(9, 10);
    Press(tool, P1);
    Release(tool);
    // The second click makes the second point: with two points they act as a diameter.
    Press(tool, P2);
    Release(tool);
    ASSERT_NE(tool.m_slot[CircTool::e_SlotSecond].m_obj, nullptr);
    EXPECT_TRUE(ArcCircNear(CircSlot(tool, CircTool::e_SlotCentre), (P1 + P2) * 0.5));
    Press(tool, P3);
    Release(tool);
    ASSERT_NE(tool.m_slot[CircTool::e_SlotThird].m_obj, nullptr);
    EXPECT_EQ(tool.Phase(), 3);
    EXPECT_TRUE(ArcCircNear(CircSlot(tool, CircTool::e_SlotCentre), At(10, 10)));
    EXPECT_NEAR(tool.RadiusA(), 1.0, 1e-9);
    EXPECT_TRUE(ArcCircNear(CircFrame(tool).origin, At(10, 10)));
    CircExpectDrawn(tool, 1.0, 1.0);

    // A typed radius moves every point onto the new circle along its own direction.
    CircSetRadii(tool, 5.0, tool.RadiusB());
    tool.Refresh();
    EXPECT_TRUE(ArcCircNear(CircSlot(tool, CircTool::e_SlotFirst), At(15, 10)));
    EXPECT_TRUE(ArcCircNear(CircSlot(tool, CircTool::e_SlotSecond), At(10, 15)));
    EXPECT_TRUE(ArcCircNear(CircSlot(tool, CircTool::e_SlotThird), At(5, 10)));
}

TEST_P(ArcCircViews, CircThreePointsDegenerate) {
    CircTool tool;
    tool.ChangeMode(CircTool::e_Mode3Pnt);
    SCV3 const P1 = At(11, 10), P2 = At(10, 11);
    Press(tool, P1);
    Release(tool);
    Press(tool, P2);
    Release(tool);
    // A third point on the first gives the midpoint of the first two.
    Press(tool, At(11, 10 + 4e-6));
    Release(tool);
    EXPECT_TRUE(ArcCircNear(CircSlot(tool, CircTool::e_SlotCentre), (P1 + P2) * 0.5));
    // Three points on one line have no circle: the centre stays where it was, finite. (In the
    // perspective view the pick rays leave the points a rounding off the line: there the far
    // circumcentre is a true one.)
    SCV3 const before = CircSlot(tool, CircTool::e_SlotCentre);
    tool.m_hnd = SSlave<Hnd>(tool.m_slot[CircTool::e_SlotThird].m_obj);
    Drag(tool, At(12, 9));
    SCV3 const c = CircSlot(tool, CircTool::e_SlotCentre);
    if (m_view == ArcCircView::Top) {
        EXPECT_TRUE(ArcCircNear(c, before));
    }
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    EXPECT_TRUE(std::isfinite(tool.RadiusA()));
    // Off the line again the circumcentre returns.
    Drag(tool, At(12, 12));
    SCV3 const d = CircSlot(tool, CircTool::e_SlotCentre);
    EXPECT_NEAR(d.Dist(P1), d.Dist(P2), 1e-7);
    EXPECT_NEAR(d.Dist(P1), d.Dist(At(12, 12)), 1e-7);
}

TEST_P(ArcCircViews, CircEllipse) {
    CircTool tool;
    tool.ChangeMode(-1);
    EXPECT_EQ(tool.Mode(), CircTool::e_ModeElps);
    SCV3 const C = At(10, 10);
    Press(tool, C);
    // While the first drag runs the second radius follows the first: a circle.
    Drag(tool, At(13, 10));
    EXPECT_NEAR(tool.RadiusA(), 3.0, 1e-9);
    EXPECT_NEAR(tool.RadiusB(), 3.0, 1e-9);
    Release(tool);
    Press(tool, At(13, 10));
    Release(tool);
    CSys<double> const cs = CircFrame(tool);
    EXPECT_TRUE(ArcCircNear(cs.i.Unit(), (At(13, 10) - C).Unit()));
    // The second radius handle sits on the Y axis; dragged to (3, 2) in the frame it reads 2.
    SCV3 const b = CircSlot(tool, CircTool::e_SlotRadB);
    EXPECT_TRUE(ArcCircNear(b, C + cs.j.Unit() * 3.0));
    Press(tool, b);
    EXPECT_EQ(tool.m_hnd.GetObj(), tool.m_slot[CircTool::e_SlotRadB].m_obj);
    Drag(tool, C + cs.i.Unit() * 3.0 + cs.j.Unit() * 2.0);
    Release(tool);
    EXPECT_NEAR(tool.RadiusB(), 2.0, 1e-9);
    EXPECT_NEAR(tool.RadiusA(), 3.0, 1e-9);
    EXPECT_TRUE(ArcCircNear(CircSlot(tool, CircTool::e_SlotRadB), C + cs.j.Unit() * 2.0));
    CircExpectDrawn(tool, 3.0, 2.0);
    // A second radius dragged onto the X axis is 0: nothing is drawn.
    Press(tool, CircSlot(tool, CircTool::e_SlotRadB));
    Drag(tool, C + cs.i.Unit() * 1.5);
    Release(tool);
    EXPECT_NEAR(tool.RadiusB(), 0.0, 1e-9);
    ArcCircViewport vp;
    tool.DrawCirc(vp, e_ColTool, false);
    EXPECT_EQ(vp.Count(ArcCircViewport::Line), 0);
}

TEST_F(ArcCircFixture, CircModeChangesAndPanelPointers) {
    CircTool tool;
    EXPECT_EQ(tool.RadiusA_MP(), nullptr) << "not phased";
    Press(tool, At(10, 10));
    Release(tool);
    CircSetRadii(tool, 2.0, 0.0);
    tool.Refresh();
    // Leaving the radius mode with no second radius starts it as the first.
    tool.ChangeMode(CircTool::e_ModeDiam);
    EXPECT_EQ(tool.RadiusB(), 2.0);
    CircSetRadii(tool, 2.0, 3.0);
    tool.ChangeMode(CircTool::e_Mode3Pnt);
    EXPECT_EQ(tool.RadiusB(), 3.0);
    EXPECT_NE(tool.RadiusA_MP(), nullptr);
    EXPECT_EQ(*tool.RadiusA_MP(), 2.0);
    EXPECT_EQ(tool.RadiusB_MP(), nullptr) << "only elliptic";
    tool.ChangeMode(CircTool::e_ModeElps);
    ASSERT_NE(tool.RadiusB_MP(), nullptr);
    EXPECT_EQ(*tool.RadiusB_MP(), 3.0);
    EXPECT_EQ(tool.RadiusC_MP(), nullptr) << "depth off";
    *tool.TagM(CsTool::e_DepthType).IntDirt() = 0;
    static_cast<DistCell*>(tool.TagM(CsTool::e_Depth).GetDirt())->ValM() = 4.0;
    EXPECT_EQ(tool.RadiusC_MP(), nullptr) << "2D";
    *tool.TagM(CsTool::e_DepthType).IntDirt() = 1;
    ASSERT_NE(tool.RadiusC_MP(), nullptr);
    EXPECT_EQ(*tool.RadiusC_MP(), 4.0);
    static_cast<DistCell*>(tool.TagM(CsTool::e_Depth).GetDirt())->ValM() = 0.0;
    EXPECT_EQ(tool.RadiusC_MP(), nullptr) << "no depth";
    // The handles of the new mode keep the radii.
    tool.Refresh();
    SCV3 const c = CircSlot(tool, CircTool::e_SlotCentre);
    EXPECT_NEAR(CircSlot(tool, CircTool::e_SlotRadA).Dist(c), 2.0, 1e-9);
    EXPECT_NEAR(CircSlot(tool, CircTool::e_SlotRadB).Dist(c), 3.0, 1e-9);
}

TEST_F(ArcCircFixture, CircFixedFirstClickAndTopHandleIndex) {
    CircTool fixed;
    *fixed.TagM(CsTool::e_Fix).IntDirt() = 1;
    Press(fixed, At(10, 10));
    EXPECT_FALSE(fixed.IsFix()) << "no stored radius";
    CircTool kept;
    CircSetRadii(kept, 2.0, 1.0);
    *kept.TagM(CsTool::e_Fix).IntDirt() = 1;
    Press(kept, At(10, 10));
    EXPECT_TRUE(kept.IsFix());
    EXPECT_EQ(kept.RadiusA(), 2.0);
    EXPECT_EQ(kept.m_hnd.GetObj(), kept.m_slot[CircTool::e_SlotCentre].m_obj);
    Drag(kept, At(20, 5));
    EXPECT_TRUE(ArcCircNear(CircSlot(kept, CircTool::e_SlotCentre), At(20, 5)));
    EXPECT_NEAR(CircSlot(kept, CircTool::e_SlotRadA).Dist(At(20, 5)), 2.0, 1e-9);

    // The radius point wins every pick with the largest id; the host index stays positive.
    CircTool tool;
    Press(tool, At(10, 10));
    Hnd const* active = tool.m_hnd.GetObj();
    ASSERT_EQ(active, tool.m_slot[CircTool::e_SlotRadA].m_obj);
    EXPECT_EQ(active->m_priority, INT_MAX);
    SCV3 pos;
    EXPECT_EQ(tool.Handle(m_ev, pos, 0), INT_MAX);
}

TEST_F(ArcCircFixture, CircGuides) {
    CircTool tool;
    tool.ChangeMode(CircTool::e_ModeElps);
    Press(tool, At(10, 10));
    Drag(tool, At(12, 10));
    Release(tool);
    *tool.TagM(CsTool::e_DepthType).IntDirt() = 1;
    static_cast<DistCell*>(tool.TagM(CsTool::e_Depth).GetDirt())->ValM() = 5.0;
    tool.Refresh();
    ArcCircViewport persp;
    persp.m_axis = static_cast<e_PAxis>(6);
    tool.DrawHelpers(persp, true);
    EXPECT_EQ(persp.Count(ArcCircViewport::Line), 2) << "the two radius lines";
    ASSERT_EQ(persp.m_dists.size(), 3u);
    EXPECT_EQ(persp.m_dists[0], persp.DistText(2.0));
    EXPECT_EQ(persp.m_dists[1], persp.DistText(2.0));
    EXPECT_EQ(persp.m_dists[2], persp.DistText(5.0));
    ArcCircViewport side;
    side.m_axis = static_cast<e_PAxis>(0);
    side.m_frame.AllocRCSysInLeft(0);
    tool.DrawHelpers(side, true);
    EXPECT_EQ(side.Count(ArcCircViewport::Line), 0);
    ASSERT_EQ(side.m_dists.size(), 1u);
    EXPECT_EQ(side.m_dists[0], side.DistText(5.0));
}

TEST_F(ArcCircFixture, CircTagsAndOlderNames) {
    CircTool tool;
    tool.AllocTags();
    EXPECT_EQ(tool.TagCount(), CircTool::e_TagEnd) << "existing tags are not made again";
    EXPECT_EQ(CircTool::StatTagFind("Size"), 16);
    EXPECT_EQ(CircTool::StatTagFind("Mode"), 15);
    EXPECT_EQ(CircTool::StatTagFind("Fix"), 0);
    struct Case {
        double version;
        char const* name;
        int index;
    } const cases[] = {{5.2, "RadiusA", 1}, {5.3, "RadiusA", -1}, {5.2036, "RadiusB", 2},
                       {5.0, "RadiusC", 3}, {5.4, "SizeZ", 4},    {2018.0, "SizeZ", -1},
                       {5.1, "But2d", 0},   {5.1, "Other", -1}};
    for (Case const& c : cases)
        EXPECT_EQ(tool.LegacyTagFindByVerName(c.version, c.name, 1e9), c.index)
            << c.name << " " << c.version;
    EXPECT_EQ(tool.LegacyTagFindByVerNameKey(5.2, "RadiusA", IntCell::c_skey, 1e9), -1);
    EXPECT_EQ(tool.LegacyTagFindByVerNameKey(5.2, "RadiusA", DistCell::c_skey, 1e9), 1);
    char const* const names[] = {"But2d", "RadiusA", "RadiusB", "RadiusC", "SizeZ"};
    for (int i = 0; i < 5; ++i) {
        SObject<LegacyTag> out;
        tool.AllocLegacyTag(i, out);
        ASSERT_NE(out.m_obj, nullptr) << i;
        EXPECT_STREQ(out.m_obj->m_name.Str(), names[i]);
    }
}

TEST_F(ArcCircFixture, ModeButtonsAndTheLinkedModeOption) {
    // Each tool's mode buttons go to the bottom screen group, bound to "Mode"; the mode follows
    // the option tag it is linked with.
    HCell options;
    Tag& arcMode = options.AddTag("ArcMode", new ec_TArcMode(2));
    Tag& circMode = options.AddTag("CircMode", new ec_TCirMode(1));
    struct Case {
        char const* tool;
        std::vector<std::string> names;
    };
    ArcTool arc;
    arc.IniMode(arcMode, true, true);
    EXPECT_EQ(arc.Mode(), ArcTool::e_ModeAngle) << "the tool takes the option's value";
    CircTool circ;
    circ.IniMode(circMode, true);
    EXPECT_EQ(circ.Mode(), CircTool::e_ModeDiam);
    Case const cases[] = {{"arc", {"3pnt", "tan", "angle", "Spiral"}},
                          {"circle", {"Rad", "Diam", "3pnt", "Elps"}}};
    ButGroup<double>* groups[] = {arc.m_scrButs.m_bottom.GetObj(),
                                  circ.m_scrButs.m_bottom.GetObj()};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(cases[n].tool);
        ASSERT_NE(groups[n], nullptr);
        ASSERT_EQ(groups[n]->Length(), static_cast<int>(cases[n].names.size()));
        for (int b = 0; b < groups[n]->Length(); ++b)
            EXPECT_STREQ((*groups[n])[b]->m_name.Str(), cases[n].names[b].c_str());
    }
    // Without the button flag no buttons are made; the arc's spiral switch needs both flags.
    ArcTool plain;
    plain.IniMode(arcMode, false, true);
    EXPECT_EQ(plain.m_scrButs.m_bottom.GetObj()->Length(), 0);
    ArcTool noSpiral;
    noSpiral.IniMode(arcMode, true, false);
    EXPECT_EQ(noSpiral.m_scrButs.m_bottom.GetObj()->Length(), 3);
}

TEST_P(ArcCircViews, ArcAndCircleDottedPreviews) {
    ArcTool arc;
    Press(arc, At(10, 10));
    Drag(arc, At(12, 10));
    Release(arc);
    Press(arc, At(12, 10));
    Drag(arc, At(11, 11));
    Release(arc);
    CircTool circ;
    Press(circ, At(10, 10));
    Drag(circ, At(12, 10));
    Release(circ);
    // Dotted: only dots, on the circle of the shape, none of them a line; at a hundredth of a
    // unit per pixel dots 5 pixels apart are many.
    for (int n = 0; n < 2; ++n) {
        ArcCircViewport vp;
        vp.m_pixSize = 0.01;
        SCV3 centre;
        double r = 0;
        if (n == 0) {
            arc.DrawArc(vp, e_ColHelper, true);
            centre = At(11, 10);
            r = 1;
        } else {
            circ.DrawCirc(vp, e_ColHelper, true);
            centre = At(10, 10);
            r = 2;
        }
        EXPECT_EQ(vp.Count(ArcCircViewport::Line), 0);
        std::vector<ArcCircViewport::Call> const dots = vp.CallsOf(ArcCircViewport::Pnt);
        EXPECT_GT(dots.size(), 50u);
        for (auto const& d : dots) EXPECT_NEAR(d.a.Dist(centre), r, 1e-6);
    }
}
