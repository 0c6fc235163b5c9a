// The round edit tool on a small model with known answers: curve corners, pairs of free curve
// ends and surface edges become round zones (or are refused by kind and angle), the ray handles
// set the radius from their distance along the tangent, and the surface edges are exported with
// their radii.

#include "EdgeModelKit.h"

#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "options/RoundObjOpt.h"
#include "scene/HVal.h"
#include "tool/RoundTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double c_pi = std::numbers::pi;

// Curves: 0 an L turning 90 degrees at (1,0); 1 a straight run with a joint at (4,0); 2 and 3
// two open curves whose end rays meet at (3,3) at a right angle; 4 and 5 two curves on one line
// whose end rays meet head-on. Surfaces: 0 and 1 a 90-degree fold along x = 1; 2 and 3 a flat
// pair along x = 6; 4, 5 and 6 three surfaces sharing the edge x = 11.
EdgeModel RoundModel() {
    return EdgeModel({{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
                      {{{3, 0, 0}, {4, 0, 0}, {5, 0, 0}}},
                      {{{0, 3, 0}, {1, 3, 0}}},
                      {{{3, 5, 0}, {3, 6, 0}}},
                      {{{6, 3, 0}, {7, 3, 0}}},
                      {{{9, 3, 0}, {10, 3, 0}}}},
                     {{EV3(0, 10, 0), EV3(0, 11, 0), EV3(1, 10, 0), EV3(1, 11, 0)},
                      {EV3(1, 10, 0), EV3(1, 11, 0), EV3(1, 10, 1), EV3(1, 11, 1)},
                      {EV3(5, 10, 0), EV3(5, 11, 0), EV3(6, 10, 0), EV3(6, 11, 0)},
                      {EV3(6, 10, 0), EV3(6, 11, 0), EV3(7, 10, 0), EV3(7, 11, 0)},
                      {EV3(10, 10, 0), EV3(10, 11, 0), EV3(11, 10, 0), EV3(11, 11, 0)},
                      {EV3(11, 10, 0), EV3(11, 11, 0), EV3(12, 10, 0), EV3(12, 11, 0)},
                      {EV3(11, 10, 0), EV3(11, 11, 0), EV3(11, 10, 1), EV3(11, 11, 1)}});
}

class RoundToolT : public ::testing::Test {
protected:
    void SetUp() override { EditKitRegister(); }
    void TearDown() override { Cell::FreeCellTable(); }
};

RoundZone& RoundZoneAt(RoundTool& tool, int j) {
    Zone* z = tool.ZonesM(0)[j];
    EXPECT_EQ(z->CellSKey(), RoundZone::c_skey);
    return static_cast<RoundZone&>(*z);
}

void RoundSetThresh(RoundTool& tool, double v) {
    RoundObjOpt* d = tool.DataM();
    ASSERT_NE(d, nullptr);
    static_cast<DblCell*>(d->TagM(RoundObjOpt::e_AngleThresh).GetDirt())->ValM() = v;
}

void RoundSetMode(RoundTool& tool, int mode) {
    int* m = tool.DataM()->TagM(RoundObjOpt::e_Mode).IntDirt();
    ASSERT_NE(m, nullptr);
    *m = mode;
}

// The pair of free ends of curves 2 and 3 as one fillet zone, its corner where the server puts
// it, at (3,3).
RoundZone& RoundPair(RoundTool& tool, EdgeModel& m) {
    EditFeed(tool, {new CurPick<double>(m.SegPick(2, 0, 0.9))});
    EditFeed(tool, {new CurPick<double>(m.SegPick(3, 0, 0.1))});
    RoundZone& z = RoundZoneAt(tool, tool.ZonesC(0).Length() - 1);
    z.RadiusHndM()->m_pos = EV3(3, 3, 0);
    return z;
}

} // namespace

TEST_F(RoundToolT, TagsValueTypesAndPickMask) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    ASSERT_EQ(tool.TagCount(), 9);
    EXPECT_STREQ(tool.TagC(6).m_name.Str(), "Data");
    EXPECT_STREQ(tool.TagC(7).m_name.Str(), "RoundValType");
    EXPECT_STREQ(tool.TagC(8).m_name.Str(), "RayValType");
    EXPECT_EQ(tool.PickMask(), f_SnapMask(0x6040));
    struct Case {
        ValType const* t;
        int adjust;
    };
    for (Case c : {Case{tool.RoundValTypeM(), ValType::e_AdjAlways},
                   Case{tool.RayValTypeM(), ValType::e_AdjShift}}) {
        ASSERT_NE(c.t, nullptr);
        EXPECT_EQ(c.t->Type(), ValType::e_KindDist);
        EXPECT_EQ(c.t->Adjust(), c.adjust);
        EXPECT_EQ(c.t->Range(), ValType::e_RngPositive);
    }
    EXPECT_NEAR(tool.AngleThresh(), 0.0349, 1e-15);
    EXPECT_EQ(tool.Mode(), e_RoundFillet);
    // A second AllocTags on a full tool adds nothing.
    tool.AllocTags();
    EXPECT_EQ(tool.TagCount(), 9);
}

TEST_F(RoundToolT, DefaultsKeepTheRadiiNonNegative) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    RoundSetThresh(tool, 1.0);
    RoundSetMode(tool, e_RoundChamfer);
    *tool.TagM(EditTool::e_TagFix).IntDirt() = 1;
    tool.DefaultTags();
    EXPECT_NEAR(tool.AngleThresh(), 0.0349, 1e-15);
    EXPECT_EQ(tool.Mode(), e_RoundFillet);
    EXPECT_EQ(tool.TagC(EditTool::e_TagFix).Int(), 0);
    EXPECT_EQ(tool.RoundValTypeM()->Range(), ValType::e_RngPositive);
    EXPECT_EQ(tool.RayValTypeM()->Range(), ValType::e_RngPositive);
    EXPECT_EQ(tool.RayValTypeM()->Adjust(), ValType::e_AdjShift) << "adjust is kept";
    // A negative value typed for the whole tool still gives radius 0.
    EditFeed(tool, {new CurPick<double>(m.SegPick(0, 0, 0.9))});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    tool.SetValues(-2.0);
    EXPECT_EQ(RoundZoneAt(tool, 0).Radius(), 0.0);
}

TEST_F(RoundToolT, CornerZoneSitsAtTheCornerWithItsTurningAngle) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    // Near the end of segment 0 of the L: the corner at (1,0).
    EditFeed(tool, {new CurPick<double>(m.SegPick(0, 0, 0.9))});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    RoundZone& z = RoundZoneAt(tool, 0);
    EXPECT_EQ(z.Kind(), e_FilletCorner);
    EXPECT_EQ(z.FirstPickC().EdgI(), 0);
    EXPECT_EQ(z.SecondPickC().EdgI(), 1);
    EXPECT_EQ(z.SecondPickC().EdgPntI(), 0);
    EXPECT_NEAR(z.CalcThreshAngle(), c_pi / 2, 1e-12);
    EXPECT_LT(z.RadiusHndM()->m_pos.Dist(EV3(1, 0, 0)), 1e-12);
    EXPECT_EQ(z.Ray0HndM(), nullptr);
    EXPECT_EQ(tool.m_hnds.Length(), 1);
    // The same corner from the other side (start of segment 1) is already held.
    EditFeed(tool, {new CurPick<double>(m.SegPick(0, 1, 0.1))});
    EXPECT_EQ(tool.ZonesC(0).Length(), 0) << "a second click on the corner deselects it";
}

TEST_F(RoundToolT, StraightCornerNeedsAThresholdOfZero) {
    struct Case {
        double thresh;
        int zones;
    };
    for (Case c : {Case{0.0349, 0}, Case{0.0, 1}}) {
        EdgeModel m = RoundModel();
        RoundTool tool(m.Obj());
        RoundSetThresh(tool, c.thresh);
        EXPECT_EQ(tool.ZoneListCount() > 0 ? tool.ZonesC(0).Length() : 0, 0);
        EditFeed(tool, {new CurPick<double>(m.SegPick(1, 0, 0.9))});
        EXPECT_EQ(tool.ZonesC(0).Length(), c.zones) << "threshold " << c.thresh;
        if (c.zones == 1) {
            EXPECT_NEAR(RoundZoneAt(tool, 0).CalcThreshAngle(), 0.0, 1e-12);
        }
    }
}

TEST_F(RoundToolT, RefusedPicks) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    e_Bool flag = -1;
    struct Case {
        char const* what;
        std::unique_ptr<GeomPick<double>> pick;
    };
    Case cases[] = {
        {"surface edge on the boundary",
         std::unique_ptr<GeomPick<double>>(m.EdgPick(0, EV3(0, 10.5, 0)).Clone())},
        {"flat edge below the threshold",
         std::unique_ptr<GeomPick<double>>(m.EdgPick(2, EV3(6, 10.5, 0)).Clone())},
        {"edge shared by three surfaces",
         std::unique_ptr<GeomPick<double>>(m.EdgPick(4, EV3(11, 10.5, 0)).Clone())},
        {"whole surface", std::make_unique<ESurPick<double>>(0, -1, -1, -1, 0.0)},
        {"curve segment without a point or parameter",
         std::make_unique<CurPick<double>>(0, 0, -1, c_pick_unset<double>)},
        {"segment that names nothing", std::make_unique<CurPick<double>>(0, 7, -1, 0.5)},
    };
    for (Case const& c : cases) {
        ASSERT_TRUE(c.pick->IsEdgI() || c.pick->IsESurfPick()) << c.what;
        EXPECT_EQ(tool.AddPickToZones(0, *c.pick, flag, 4), -1) << c.what;
    }
    EXPECT_EQ(tool.ZoneListCount() > 0 ? tool.ZonesC(0).Length() : 0, 0);
}

TEST_F(RoundToolT, TwoFreeEndsMakeOneFilletZone) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    EditFeed(tool, {new CurPick<double>(m.SegPick(2, 0, 0.9))});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    EXPECT_EQ(tool.ZonesC(0)[0]->CellSKey(), SegZone::c_skey);
    ASSERT_NE(tool.PendingM(), nullptr);
    // A corner in between leaves the first end pending.
    EditFeed(tool, {new CurPick<double>(m.SegPick(0, 0, 0.9))});
    ASSERT_EQ(tool.ZonesC(0).Length(), 2);
    EXPECT_NE(tool.PendingM(), nullptr);
    EditFeed(tool, {new CurPick<double>(m.SegPick(3, 0, 0.1))});
    ASSERT_EQ(tool.ZonesC(0).Length(), 2) << "the segment zone gave way to the pair";
    EXPECT_EQ(tool.PendingM(), nullptr);
    RoundZone& corner = RoundZoneAt(tool, 0);
    EXPECT_EQ(corner.Kind(), e_FilletCorner);
    RoundZone& z = RoundZoneAt(tool, 1);
    EXPECT_EQ(z.Kind(), e_FilletEnds);
    EXPECT_EQ(z.FirstPickC().ItemI(), 3) << "the second end picked";
    EXPECT_EQ(z.SecondPickC().ItemI(), 2);
    EXPECT_EQ(z.CalcThreshAngle(), std::numeric_limits<double>::max());
    // Radius then the two rays, in the zone and in the tool (after the corner's radius).
    ASSERT_EQ(z.m_hnds.Length(), 3);
    EXPECT_EQ(z.m_hnds[0]->GetObj(), z.RadiusHndM());
    EXPECT_EQ(z.m_hnds[1]->GetObj(), z.Ray0HndM());
    EXPECT_EQ(z.m_hnds[2]->GetObj(), z.Ray1HndM());
    EXPECT_EQ(tool.ResetEmptyHnds(), 4);
    // The rays start at the curve ends and point away from the curves, the handles 1 along.
    EXPECT_DOUBLE_EQ(z.Ray0Dist(), 1.0);
    EXPECT_DOUBLE_EQ(z.Ray1Dist(), 1.0);
    EXPECT_LT(z.Ray0HndM()->m_ray.origin.Dist(EV3(3, 5, 0)), 1e-12);
    EXPECT_LT(z.Ray0HndM()->m_pos.Dist(EV3(3, 4, 0)), 1e-12);
    EXPECT_LT(z.Ray1HndM()->m_ray.origin.Dist(EV3(1, 3, 0)), 1e-12);
    EXPECT_LT(z.Ray1HndM()->m_pos.Dist(EV3(2, 3, 0)), 1e-12);
    // Exports both picks; no control points.
    Container<GeomPick<double>> picks;
    EXPECT_TRUE(z.ExportPicks(picks));
    EXPECT_EQ(picks.Length(), 2);
    VectorArray<Vec3<double>, double> cps;
    EXPECT_FALSE(z.ExportCP(cps));
    EXPECT_EQ(cps.Length(), 0);
}

TEST_F(RoundToolT, DeletedPendingEndStartsANewPair) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    EditFeed(tool, {new CurPick<double>(m.SegPick(2, 0, 0.9))});
    ASSERT_NE(tool.PendingM(), nullptr);
    // Deselecting the pending end empties the reference.
    EditFeed(tool, {new CurPick<double>(m.SegPick(2, 0, 0.9))});
    EXPECT_EQ(tool.ZonesC(0).Length(), 0);
    EXPECT_EQ(tool.PendingM(), nullptr);
    EditFeed(tool, {new CurPick<double>(m.SegPick(3, 0, 0.1))});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    EXPECT_EQ(tool.ZonesC(0)[0]->CellSKey(), SegZone::c_skey) << "a new first end";
}

TEST_F(RoundToolT, RayHandleDragSetsTheRadiusByMode) {
    struct Case {
        int mode;
        double cursorY; // along ray 0, which runs from (3,5) down to the corner (3,3)
        double radius;
        double ray0;
    };
    double const s = 2.0 * std::sin(c_pi / 4);
    Case const cases[] = {
        {e_RoundFillet, 4.5, 1.5, 0.5},      // (2 - 0.5) tan 45
        {e_RoundChamfer, 4.5, 1.5 * s, 0.5}, // (2 - 0.5) 2 sin 45
        {e_RoundBlend, 4.5, 0.0, 0.5},       // only the ray distance
        {e_RoundFillet, 2.0, 0.0, 3.0},      // past the corner: 0, not below
        {e_RoundFillet, 6.0, 2.0, 0.0}, // behind the curve end: distance 0, the round from the end
    };
    for (Case const& c : cases) {
        EdgeModel m = RoundModel();
        RoundTool tool(m.Obj());
        RoundSetMode(tool, c.mode);
        RoundZone& z = RoundPair(tool, m);
        EditEvent ev;
        ev.Click(3, c.cursorY);
        z.Ray0HndM()->DownHnd();
        z.Ray0HndM()->MoveHnd(ev);
        EXPECT_NEAR(z.Ray0Dist(), c.ray0, 1e-12) << "mode " << c.mode << " y " << c.cursorY;
        EXPECT_NEAR(z.Radius(), c.radius, 1e-12) << "mode " << c.mode << " y " << c.cursorY;
        EXPECT_DOUBLE_EQ(z.Ray1Dist(), 1.0) << "the other ray keeps its distance";
        EXPECT_LT(z.Ray0HndM()->m_pos.Dist(EV3(3, 5 - c.ray0, 0)), 1e-12);
    }
}

TEST_F(RoundToolT, StraightRunOfTwoEndsHasNoRadius) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    EditFeed(tool, {new CurPick<double>(m.SegPick(4, 0, 0.9))});
    EditFeed(tool, {new CurPick<double>(m.SegPick(5, 0, 0.1))});
    RoundZone& z = RoundZoneAt(tool, 0);
    ASSERT_EQ(z.Kind(), e_FilletEnds);
    // The rays meet head-on: angle pi.
    EXPECT_NEAR(z.Ray0HndM()->m_ray.direction.Angle(z.Ray1HndM()->m_ray.direction), c_pi, 1e-12);
    z.RadiusHndM()->m_pos = EV3(8, 3, 0);
    z.RadiusHndM()->m_val.SetValLimitDirt(0.7);
    EditEvent ev;
    ev.Click(8.5, 3.5);
    z.Ray0HndM()->MoveHnd(ev);
    EXPECT_NEAR(z.Ray0Dist(), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(z.Radius(), 0.7) << "nothing to round: the radius is left alone";
    EXPECT_TRUE(std::isfinite(z.Radius()));
}

TEST_F(RoundToolT, CalcRadiusTable) {
    struct Case {
        int mode;
        double L, dist, theta, radius;
    };
    Case const cases[] = {
        {e_RoundFillet, 2, 0.5, c_pi / 2, 1.5},
        {e_RoundFillet, 2, 0, c_pi / 3, 2 * std::tan(c_pi / 6)},
        {e_RoundChamfer, 2, 0, c_pi / 3, 2.0},
        {e_RoundFillet, 2, 0, 0.0, 0.0},
        {e_RoundFillet, 2, 0, c_pi, 0.0},
        {e_RoundChamfer, 2, 0, c_pi, 0.0},
        {e_RoundFillet, 2, 0, std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(RoundRayHnd::CalcRadius(c.mode, c.L, c.dist, c.theta), c.radius, 1e-12)
            << "mode " << c.mode << " theta " << c.theta;
}

TEST_F(RoundToolT, ValuesForTheWholeToolAndPerRay) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    EditFeed(tool, {new CurPick<double>(m.SegPick(0, 0, 0.9))});
    RoundZone& z = RoundPair(tool, m);
    tool.SetValues(0.5);
    RoundZone& corner = RoundZoneAt(tool, 0);
    EXPECT_DOUBLE_EQ(corner.Radius(), 0.5);
    EXPECT_DOUBLE_EQ(z.Radius(), 0.5);
    EXPECT_DOUBLE_EQ(z.Ray0Dist(), 0.5);
    EXPECT_DOUBLE_EQ(z.Ray1Dist(), 0.5);
    z.Ray0HndM()->m_val.SetValLimitDirt(2.0);
    z.Ray1HndM()->m_val.SetValLimitDirt(3.0);
    EXPECT_DOUBLE_EQ(z.Ray0Dist(), 2.0);
    EXPECT_DOUBLE_EQ(z.Ray1Dist(), 3.0);
    // A clone keeps values and positions, with handles of its own.
    std::unique_ptr<Zone> copy(z.Clone());
    auto& c = static_cast<RoundZone&>(*copy);
    EXPECT_DOUBLE_EQ(c.Ray0Dist(), 2.0);
    EXPECT_DOUBLE_EQ(c.Ray1Dist(), 3.0);
    EXPECT_DOUBLE_EQ(c.Radius(), 0.5);
    EXPECT_NE(c.Ray0HndM(), z.Ray0HndM());
    EXPECT_LT(c.Ray0HndM()->m_pos.Dist(EV3(3, 3, 0)), 1e-12);
    EXPECT_LT(c.RadiusHndM()->m_pos.Dist(EV3(3, 3, 0)), 1e-12);
    c.DefaultTags();
    EXPECT_EQ(c.Radius() + c.Ray0Dist() + c.Ray1Dist(), 0.0);
}

TEST_F(RoundToolT, SurfaceEdgeZoneAndExport) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    // Only curve zones: nothing exported, out unchanged.
    EditFeed(tool, {new CurPick<double>(m.SegPick(0, 0, 0.9))});
    Container<HndParam> out;
    EXPECT_FALSE(tool.ExportFillet(out, 0.0));
    EXPECT_EQ(out.Length(), 0);
    ESurPick<double> const fold = m.EdgPick(0, EV3(1, 10.5, 0));
    ASSERT_TRUE(fold.IsSurfEdgI());
    EditFeed(tool, {fold.Clone()});
    ASSERT_EQ(tool.ZonesC(0).Length(), 2);
    RoundZone& z = RoundZoneAt(tool, 1);
    EXPECT_EQ(z.Kind(), e_FilletSurfEdg);
    EXPECT_NEAR(z.CalcThreshAngle(), c_pi / 2, 1e-9);
    EXPECT_LT(z.RadiusHndM()->m_pos.Dist(EV3(1, 10.5, 0)), 1e-12) << "the middle of the edge";
    std::vector<int> items = {z.FirstPickC().ItemI(), z.SecondPickC().ItemI()};
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{0, 1}));
    z.SetValues(0.25);
    ASSERT_TRUE(tool.ExportFillet(out, 0.0));
    ASSERT_EQ(out.Length(), 1);
    EXPECT_DOUBLE_EQ(out[0]->value, 0.25);
    EXPECT_EQ(out[0]->pick.m_obj->ItemI(), z.FirstPickC().ItemI());
    // The same edge picked from either surface is held by the zone; another edge is not.
    e_Bool flag = -1;
    EXPECT_EQ(z.CalcPickUsability(m.EdgPick(1, EV3(1, 10.5, 0)), flag), e_PickUseHeld);
    EXPECT_EQ(z.CalcPickUsability(fold, flag), e_PickUseHeld);
    EXPECT_EQ(z.CalcPickUsability(m.EdgPick(0, EV3(0, 10.5, 0)), flag), e_PickUseNone);
    EditFeed(tool, {fold.Clone()});
    EXPECT_EQ(tool.ZonesC(0).Length(), 1);
}

TEST_F(RoundToolT, RaisingTheThresholdDropsCornersAndEdges) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    EditFeed(tool, {new CurPick<double>(m.SegPick(0, 0, 0.9))});
    EditFeed(tool, {m.EdgPick(0, EV3(1, 10.5, 0)).Clone()});
    RoundPair(tool, m);
    ASSERT_EQ(tool.ZonesC(0).Length(), 3);
    EXPECT_EQ(tool.ResetEmptyHnds(), 5);
    RoundSetThresh(tool, 1.0);
    tool.ReduceAngleThresh();
    EXPECT_EQ(tool.ZonesC(0).Length(), 3) << "right angles stay above 1 radian";
    RoundSetThresh(tool, 2.0);
    tool.ReduceAngleThresh();
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    EXPECT_EQ(RoundZoneAt(tool, 0).Kind(), e_FilletEnds);
    EXPECT_EQ(tool.m_hnds.Length(), 3) << "the removed zones' handles are gone";
    // Lowering it again brings nothing back.
    RoundSetThresh(tool, 0.0);
    tool.ReduceAngleThresh();
    EXPECT_EQ(tool.ZonesC(0).Length(), 1);
}

TEST_F(RoundToolT, ZonesDrawTheirPickedEnds) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    EditFeed(tool, {new CurPick<double>(m.SegPick(0, 0, 0.9))});
    EditFeed(tool, {m.EdgPick(0, EV3(1, 10.5, 0)).Clone()});
    EditVp vp;
    vp.m_axis = static_cast<e_PAxis>(5);
    vp.m_pixSize = 0.01;
    RoundZoneAt(tool, 0).Draw(vp, 0, 0);
    // The halves of the two segments at the corner: each a line with dots at both ends.
    auto const lines = vp.CallsOf(EditVp::Line);
    ASSERT_EQ(lines.size(), 2u);
    for (auto const& l : lines) {
        EXPECT_NEAR(l.a.Dist(l.b), 0.5, 1e-12);
        EXPECT_TRUE(l.a.Dist(EV3(1, 0, 0)) < 1e-12 || l.b.Dist(EV3(1, 0, 0)) < 1e-12);
    }
    EditVp edge;
    edge.m_axis = static_cast<e_PAxis>(5);
    edge.m_pixSize = 0.01;
    RoundZoneAt(tool, 1).Draw(edge, 0, 1);
    EXPECT_GE(edge.Count(EditVp::Line, e_ColTool), 1) << "the shared edge";
}

TEST_F(RoundToolT, DataFollowsTheConnectedRoundOptions) {
    EdgeModel m = RoundModel();
    RoundTool tool(m.Obj());
    HCell root;
    Tag& round = root.AddTag("Round", new RoundObjOpt());
    auto* opt = static_cast<RoundObjOpt*>(round.GetM());
    static_cast<DblCell*>(opt->TagM(RoundObjOpt::e_AngleThresh).GetDirt())->ValM() = 2.0;
    *opt->TagM(RoundObjOpt::e_Mode).IntDirt() = e_RoundChamfer;
    static_cast<Tag&>(tool.TagM(RoundTool::e_TagData)).ConnectOptRecur(round);
    EXPECT_DOUBLE_EQ(tool.AngleThresh(), 2.0);
    EXPECT_EQ(tool.Mode(), e_RoundChamfer);
    // With the options' threshold of 2 radians a right-angled corner is refused.
    EditFeed(tool, {new CurPick<double>(m.SegPick(0, 0, 0.9))});
    EXPECT_EQ(tool.ZonesC(0).Length(), 0);
}
