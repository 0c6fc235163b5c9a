// The edge layout: a stair between picked edges of a model, with the edges drawn either way, and
// one that goes down from the first edge.

#include "../../tool/EditToolKit.h"
#include "tests/objbase/SolidCheck.h"
#include "StairShapeKit.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "objbase/ObjectCells.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StairSeg.h"
#include "objects/stair/StepsOpt.h"
#include "options/OptSetTags.h"
#include "scene/HVal.h"
#include "tool/Zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class StairEdges : public ::testing::Test {
protected:
    void SetUp() override {
        EditKitRegister();
        RegisterObjectCells();
        RegisterRailingOptCells();
        RegisterStairCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// One straight curve a -> b per pair.
std::unique_ptr<Nurbs<double>> StairEdgeModel(std::vector<std::pair<EV3, EV3>> const& edges) {
    auto m = std::make_unique<Nurbs<double>>();
    for (auto const& [a, b] : edges) {
        DynamicArray<int> idx;
        idx.Add(m->m_points.AddPoint(a, 8), 2);
        idx.Add(m->m_points.AddPoint(b, 8), 2);
        EditAddElem(*m, new NurbsCurve<double>(m->m_points, idx, false));
    }
    m->AllocPntTopo();
    return m;
}

// Three parallel edges 3 apart, the middle one drawn the other way (or not): two flights of
// ten box steps each, one closed solid whose volume is the treads' areas times their heights.
TEST_F(StairEdges, ThreeEdgesGiveTwoFlightsWhicheverWayTheyWereDrawn) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        auto m = StairEdgeModel({{EV3(0, 0, 0), EV3(2, 0, 0)},
                                 reversed ? std::pair{EV3(2, 3, 0), EV3(0, 3, 0)}
                                          : std::pair{EV3(0, 3, 0), EV3(2, 3, 0)},
                                 {EV3(0, 6, 0), EV3(2, 6, 0)}});
        EditTool tool(*m);
        Container<Zone> zones;
        for (int k = 0; k < 3; ++k)
            StairOwn<Zone>(zones, new SegZone(tool, 0, CurPick<double>(k, 0, 0, 0.5)));
        HCell holder;
        Tag& steps = holder.AddTag("Steps", new StepsOpt());
        Tag& height = holder.AddTag("Height", new DistCell(0.0));
        MemElements mem;
        Stair s(mem, steps);
        ASSERT_TRUE(s.AllocEdgToStair(zones, e_PAxis(2), 1e-6));
        ASSERT_EQ(s.CrossEdges.Length(), 3);
        // The sides join the edges' corresponding ends, so they do not cross.
        for (int j = 0; j < 2; ++j) {
            EXPECT_NEAR(StairLengthC(*s.LeftEdges[j], 1e-9), 3.0, 1e-9);
            EXPECT_NEAR(StairLengthC(*s.RightEdges[j], 1e-9), 3.0, 1e-9);
        }
        PopupRailingObjOpt rail;
        s.BuildStair(false, height, e_CwAcw(1), rail, 1e-6);
        ASSERT_EQ(s.StepList.Length(), 20);
        SolidCheck check(s.m_polys);
        EXPECT_TRUE(check.IsClosedOriented());
        EXPECT_NEAR(check.SignedVolume(), 2 * 0.3 * 0.15 * 210, 1e-9);
    }
}

// A stair between edges whose height comes out negative goes down from the first edge's plane on
// its first build: its top tread on the plane, the treads one rise apart down to the height
// written into the last edge's value; built again over that value it is the same solid. A
// height typed down that rising steps turn upwards rises from the plane the first time too.
TEST_F(StairEdges, ADownStairLiesUnderTheFirstEdgeOnItsFirstBuild) {
    auto m = StairEdgeModel(
        {{EV3(0, 0, 0), EV3(2, 0, 0)}, {EV3(0, 3, 0), EV3(2, 3, 0)}, {EV3(0, 6, 0), EV3(2, 6, 0)}});
    EditTool tool(*m);
    for (StairDownCase const& c : c_stairDownCases) {
        SCOPED_TRACE(c.name);
        double const typed = c.typedDown ? -1.0 : 1.0;
        double const stepHeight = c.stepsFall ? -0.15 : 0.15;
        HCell holder;
        // The edge tool's zones carry the height as their value.
        Tag& kind = holder.AddTag("Type", new ValType());
        Container<Zone> zones;
        for (int k = 0; k < 3; ++k)
            StairOwn<Zone>(zones, new SegValZone(tool, 0, CurPick<double>(k, 0, 0, 0.5), kind));
        Zone& last = *zones[2];
        DblCell* value = ZoneDblTag(last, 0);
        ASSERT_NE(value, nullptr);
        value->ValM() = typed;
        Tag& height = static_cast<Tag&>(last.TagM(0));
        Tag& steps = holder.AddTag("Steps", new StepsOpt());
        auto& opts = *static_cast<StepsOpt*>(steps.GetM());
        OptSetSetDbl(opts, StepsOpt::e_StepHeight, stepHeight);
        MemElements mem;
        PopupRailingObjOpt rail;
        // The plane's normal; the edges lie in z = 0.
        Vec3<double> up;
        auto build = [&](bool force) {
            Stair s(mem, steps);
            EXPECT_TRUE(s.AllocEdgToStair(zones, e_PAxis(2), 1e-6));
            if (!s.Frame) return StairShape();
            up = s.Frame->k.Unit();
            s.BuildStair(force, height, e_CwAcw(1), rail, 1e-6);
            EXPECT_TRUE(SolidCheck(s.m_polys).IsClosedOriented());
            return StairShape(s.m_polys);
        };
        StairShape const first = build(c.force);
        double const h = ZoneDblVal(last, 0);
        double const rise = std::fabs(opts.Dbl(StepsOpt::e_StepHeight));
        // Two flights of ten steps.
        EXPECT_NEAR(std::fabs(h), 20 * rise, 1e-12);
        if (c.force) {
            EXPECT_EQ(h, typed);
        } else {
            EXPECT_NEAR(h, 20 * stepHeight, 1e-12);
        }
        double lo = 1e300, hi = -1e300;
        for (Vec3<double> const& q : first.pts) {
            lo = std::min(lo, q.Dot(up));
            hi = std::max(hi, q.Dot(up));
        }
        EXPECT_NEAR(lo, std::min(0.0, h), 1e-9);
        EXPECT_NEAR(hi, std::max(0.0, h), 1e-9);
        std::vector<double> const treads = StairTreads(first, up);
        ASSERT_EQ(treads.size(), 20u);
        for (int i = 0; i < 20; ++i)
            EXPECT_NEAR(treads[i], std::min(0.0, h) + (i + 1) * rise, 1e-9);

        StairShape const again = build(false);
        EXPECT_NEAR(ZoneDblVal(last, 0), h, 1e-12);
        EXPECT_EQ(again.faces, first.faces);
        EXPECT_LT(StairMoved(first, again), 1e-12);
    }
}

TEST_F(StairEdges, FewerThanTwoEdgesAreRefusedAndTheHandlesFollowTheLastEdge) {
    auto m = StairEdgeModel({{EV3(0, 0, 0), EV3(2, 0, 0)}, {EV3(0, 3, 1.5), EV3(2, 3, 1.5)}});
    EditTool tool(*m);
    Container<Zone> zones;
    StairOwn<Zone>(zones, new SegZone(tool, 0, CurPick<double>(0, 0, 0, 0.5)));
    HCell holder;
    Tag& steps = holder.AddTag("Steps", new StepsOpt());
    MemElements mem;
    {
        Stair s(mem, steps);
        EXPECT_FALSE(s.AllocEdgToStair(zones, e_PAxis(2), 1e-6));
        EXPECT_FALSE(s.Frame);
    }
    StairOwn<Zone>(zones, new SegZone(tool, 0, CurPick<double>(1, 0, 0, 0.5)));
    Stair::RefreshEdgHnds(zones, true);
    Stair::RefreshAutoEdgHeight(zones, e_PAxis(2));
    Stair s(mem, steps);
    ASSERT_TRUE(s.AllocEdgToStair(zones, e_PAxis(2), 1e-6));
    // An axis outside the range is folded into it: -6 is the top view, 2.
    Stair folded(mem, steps);
    ASSERT_TRUE(folded.AllocEdgToStair(zones, e_PAxis(-6), 1e-6));
    EXPECT_EQ(folded.Frame->k, s.Frame->k);
    EXPECT_NEAR(folded.Frame->k.Length(), 1.0, 1e-12);
    // Every edge lies on the base plane through the first edge's picked end.
    for (int j = 0; j < s.CrossEdges.Length(); ++j)
        for (int k = 0; k < s.CrossEdges[j]->Count(); ++k)
            EXPECT_NEAR((StairCp(*s.CrossEdges[j], k) - s.Frame->origin).Dot(s.Frame->k), 0.0,
                        1e-12);
}

} // namespace
