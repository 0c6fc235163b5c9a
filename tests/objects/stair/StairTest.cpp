// The stair builder: option sets, layouts, steps and landings, closed step solids, the height
// written back, 2-D outlines, rails and beams.

#include "MemElements.h"
#include "StairShapeKit.h"
#include "tests/objbase/SolidCheck.h"

#include "cell/Cell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "objbase/ObjectCells.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StairSeg.h"
#include "objects/stair/StepsOpt.h"
#include "scene/SceneCells.h"
#include "tool/PointTool.h"
#include "tool/construct/ConstructCells.h"
#include "tool/construct/CsTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// The class registry as the module fills it: the option sets and tools answer their is-a
// questions through it. Filled for each test and emptied after it.
class StairRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterSceneCells();
        RegisterObjectCells();
        RegisterRailingOptCells();
        RegisterToolCells();
        RegisterConstructToolCells();
        RegisterNetToolCells();
        RegisterCellClass<RectTool>();
        RegisterStairCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};
class StairOpt : public StairRegistry {};
class StairSteps : public StairRegistry {};
class StairSolids : public StairRegistry {};
class StairRails : public StairRegistry {};

// A step options set held by a tag of its own, and a height tag, as a caller hands them over.
struct StairKit {
    HCell holder;
    Tag* steps = nullptr;
    Tag* height = nullptr;
    MemElements mem;
    PopupRailingObjOpt rail;

    StairKit() {
        steps = &holder.AddTag("Steps", new StepsOpt());
        height = &holder.AddTag("Height", new DistCell(0.0));
    }
    StepsOpt& Opts() { return *static_cast<StepsOpt*>(steps->GetM()); }
    void Set(StepsOpt::e_Tag t, double v) {
        if (t == StepsOpt::e_StepDepth || t == StepsOpt::e_StepHeight ||
            t == StepsOpt::e_StepOffset || t == StepsOpt::e_Thickness ||
            t == StepsOpt::e_BeamOffset)
            OptSetSetDbl(Opts(), t, v);
        else
            OptSetSetInt(Opts(), t, static_cast<int>(v));
    }
    double Height() const { return static_cast<DistCell const*>(height->Get())->Val(); }
    void SetHeight(double v) { static_cast<DistCell*>(height->GetM())->ValM() = v; }
};

int LiveSteps(Stair const& s) {
    int n = 0;
    for (int i = 0; i < s.StepList.Length(); ++i) n += s.StepList[i] != nullptr;
    return n;
}

// ---- Option sets
// ---------------------------------------------------------------------------------

TEST_F(StairOpt, StepOptionsHoldTheirTagsAndTests) {
    StepsOpt o;
    ASSERT_EQ(o.TagCount(), StepsOpt::c_tagCount);
    o.AllocTags();
    EXPECT_EQ(o.TagCount(), 18);
    EXPECT_EQ(o.Int(StepsOpt::e_SidesPerSeg), 4);
    EXPECT_DOUBLE_EQ(o.Dbl(StepsOpt::e_StepDepth), 0.3);
    EXPECT_DOUBLE_EQ(o.Dbl(StepsOpt::e_StepHeight), 0.15);
    EXPECT_DOUBLE_EQ(o.Dbl(StepsOpt::e_Thickness), 0.05);
    EXPECT_EQ(o.Int(StepsOpt::e_LeftRail), 1);
    EXPECT_EQ(o.Int(StepsOpt::e_BeamCount), 1);
    EXPECT_EQ(StepsOpt::FindTagName("BeamOffset"), 17);
    EXPECT_EQ(StepsOpt::FindTagName("beamoffset"), -1);
    ASSERT_NE(o.RailPresetC(), nullptr);

    struct Rail {
        int rail;
        bool high, low;
    };
    for (Rail r : {Rail{0, false, false}, Rail{1, true, false}, Rail{2, true, true},
                   Rail{3, true, true}, Rail{4, false, false}}) {
        OptSetSetInt(o, StepsOpt::e_Rail, r.rail);
        EXPECT_EQ(o.IsRailHigh(), r.high) << r.rail;
        EXPECT_EQ(o.IsRailOffset(), r.high) << r.rail;
        EXPECT_EQ(o.IsRailLow(), r.low) << r.rail;
    }
    OptSetSetInt(o, StepsOpt::e_Beam, 1);
    for (int type : {0, 1}) {
        OptSetSetInt(o, StepsOpt::e_Type, type);
        EXPECT_FALSE(o.IsBeam());
    }
    OptSetSetInt(o, StepsOpt::e_Type, 2);
    EXPECT_TRUE(o.IsBeam());

    // Resets restore the table, the railing preset's own values, and keep the material.
    OptSetSetDbl(o, StepsOpt::e_StepHeight, 3.0);
    OptSetSetDbl(*o.RailPresetM(), RailingOpt::e_High, 7.0);
    o.DefaultTags();
    EXPECT_DOUBLE_EQ(o.Dbl(StepsOpt::e_StepHeight), 0.15);
    EXPECT_EQ(o.Int(StepsOpt::e_Type), 0);
    EXPECT_DOUBLE_EQ(OptSetDbl(*o.RailPresetC(), RailingOpt::e_High, -1), 0.9);
}

TEST_F(StairOpt, ToolLinkDecidesPlatformsAndConstructionTool) {
    StepsOpt o;
    OptSetSetInt(o, StepsOpt::e_Platf, e_PlatfCorner);
    EXPECT_FALSE(o.IsPlatform());
    EXPECT_FALSE(o.IsCsTool());
    std::unique_ptr<NetTool> chain(NetTool::Create());
    std::unique_ptr<RectTool> rect(new RectTool());
    o.m_tool = *rect;
    EXPECT_FALSE(o.IsPlatform());
    EXPECT_TRUE(o.IsCsTool());
    o.m_tool = *chain;
    EXPECT_TRUE(o.IsPlatform());
    EXPECT_EQ(&o.ToolCastM(), static_cast<CsTool*>(chain.get()));
    OptSetSetInt(o, StepsOpt::e_Platf, e_PlatfNone);
    EXPECT_FALSE(o.IsPlatform());
    chain.reset();
    EXPECT_EQ(o.Tool(), nullptr);
    EXPECT_FALSE(o.IsCsTool());
}

TEST_F(StairOpt, StepHeightMarksItsLinksDirty) {
    StepsOpt a, b;
    Tag& ta = static_cast<Tag&>(a.TagM(StepsOpt::e_StepHeight));
    Tag& tb = static_cast<Tag&>(b.TagM(StepsOpt::e_StepHeight));
    EXPECT_NE(a.StepHeightDirtSynap(), nullptr); // no links yet
    ta.ConnectOptRecur(tb);
    a.Refresh();
    b.Refresh();
    tb.Refresh();
    DistCell* cell = a.StepHeightDirtSynap();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(tb.IsDirty());
}

TEST_F(StairOpt, StairToolSettingsHoldTheirDefaults) {
    StairsOpt o;
    ASSERT_EQ(o.TagCount(), 21);
    EXPECT_EQ(o.Int(StairsOpt::e_HeightType), 1);
    EXPECT_EQ(o.Int(StairsOpt::e_RectMode), 1);
    EXPECT_EQ(o.Int(StairsOpt::e_ArcMode), 2);
    EXPECT_DOUBLE_EQ(o.Dbl(StairsOpt::e_ChainWidth), 1.0);
    auto showHeight = [&o] {
        return static_cast<BoolCell const*>(o.TagC(StairsOpt::e_ShowHeight).Get())->Val();
    };
    EXPECT_TRUE(showHeight());
    static_cast<BoolCell*>(o.TagM(StairsOpt::e_ShowHeight).GetM())->ValM() = false;
    OptSetSetDbl(o, StairsOpt::e_ChainWidth, 4.0);
    o.DefaultTags();
    EXPECT_TRUE(showHeight());
    EXPECT_DOUBLE_EQ(o.Dbl(StairsOpt::e_ChainWidth), 1.0);
    o.AllocTags();
    EXPECT_EQ(o.TagCount(), 21);
}

// ---- Steps
// ---------------------------------------------------------------------------------------

TEST_F(StairSteps, StepCountRoundsTheMeanSideLengthByTheStepDepth) {
    struct Case {
        double length, depth;
        int steps;
    };
    for (Case c : {Case{2.4, 1, 2}, Case{2.5, 1, 3}, Case{0.3, 1, 1}, Case{3.0, 0.3, 10}}) {
        StairKit kit;
        kit.Set(StepsOpt::e_StepDepth, c.depth);
        Stair s(kit.mem, *kit.steps);
        s.AllocRectangle(1, 0, c.length, 1.0, 1.0, nullptr);
        s.AllocCurveSteps(1.0, 1e-6);
        EXPECT_EQ(LiveSteps(s), c.steps) << c.length << " " << c.depth;
    }
}

TEST_F(StairSteps, TrapezoidFlightHasEqualTreadsPerSide) {
    StairKit kit;
    kit.Set(StepsOpt::e_StepDepth, 1.0);
    Stair s(kit.mem, *kit.steps);
    s.Frame = std::make_unique<CSys<double>>(Stair::DefaultFrame());
    StairOwn(s.CrossEdges, StairLine({0, 0, 0}, {1, 0, 0}));
    StairOwn(s.CrossEdges, StairLine({-1, 4, 0}, {2, 2, 0}));
    StairOwn(s.LeftEdges, StairLine({0, 0, 0}, {-1, 4, 0}));
    StairOwn(s.RightEdges, StairLine({1, 0, 0}, {2, 2, 0}));
    s.AllocCurveSteps(1.0, 1e-9);
    double const lenL = std::sqrt(17.0), lenR = std::sqrt(5.0);
    int const n = static_cast<int>((lenL + lenR) / 2 + 0.5);
    ASSERT_EQ(LiveSteps(s), n);
    for (int i = 0; i < n; ++i) {
        Step const& st = *s.StepList[i];
        EXPECT_NEAR(StairLengthC(*st.Left[0], 1e-9), lenL / n, 1e-9);
        EXPECT_NEAR(StairLengthC(*st.Right[0], 1e-9), lenR / n, 1e-9);
        // Each back edge joins the two side pieces' ends.
        if (i + 1 < n) {
            EXPECT_LT(StairCp(*st.Back, 0).Dist(StairLastCp(*st.Left[0])), 1e-9);
            EXPECT_LT(StairLastCp(*st.Back).Dist(StairLastCp(*st.Right[0])), 1e-9);
            EXPECT_LT(StairCp(*s.StepList[i + 1]->Front, 0).Dist(StairCp(*st.Back, 0)), 1e-12);
        }
    }
}

// A run of landings collapses into its first one; nothing after a merge is read as a hole.
TEST_F(StairSteps, ConsecutiveLandingsMergeIntoOne) {
    Container<Step> steps;
    auto add = [&steps](bool platform, double y0, double y1) {
        auto* st = new Step(platform, StairLine({0, y0, 0}, {0, y1, 0}),
                            StairLine({1, y0, 0}, {1, y1, 0}));
        st->Front.reset(StairLine({0, y0, 0}, {1, y0, 0}));
        st->Back.reset(StairLine({0, y1, 0}, {1, y1, 0}));
        StairOwn(steps, st);
    };
    add(false, 0, 1);
    add(true, 1, 2);
    add(true, 2, 3);
    add(true, 3, 4);
    add(false, 4, 5);
    add(true, 5, 6);
    add(true, 6, 7);
    Step::ReducePlatformSteps(steps, 0);
    ASSERT_EQ(steps.Length(), 4);
    for (int i = 0; i < steps.Length(); ++i) ASSERT_NE(steps[i], nullptr);
    EXPECT_EQ(steps[1]->Left.Length(), 3);
    EXPECT_EQ(steps[1]->Right.Length(), 3);
    EXPECT_NEAR(StairCp(*steps[1]->Front, 0)[1], 1.0, 1e-12);
    EXPECT_NEAR(StairCp(*steps[1]->Back, 0)[1], 4.0, 1e-12);
    EXPECT_EQ(steps[3]->Left.Length(), 2);
    EXPECT_NEAR(StairCp(*steps[3]->Back, 0)[1], 7.0, 1e-12);
}

// A side list shorter than the path leaves the later flights without that side instead of
// reading past the list.
TEST_F(StairSteps, ShortSideListIsNotReadPastItsEnd) {
    StairKit kit;
    kit.Set(StepsOpt::e_StepDepth, 0.5);
    Stair s(kit.mem, *kit.steps);
    VectorArray<Vec3<double>, double> pts;
    for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(0, 3, 0), Vec3<double>(3, 3, 0)})
        pts.Add(p, 4);
    ASSERT_TRUE(s.AllocChain(pts, 2, 1.0, 1.0, nullptr, 1e-6));
    s.LeftEdges.DeleteLast();
    s.AllocCurveSteps(1.0, 1e-6);
    EXPECT_GT(LiveSteps(s), 6);
    for (int i = 0; i < s.StepList.Length(); ++i) EXPECT_NE(s.StepList[i], nullptr);
}

// ---- Solids
// --------------------------------------------------------------------------------------

// A layout of each kind, as the tools hand them over.
enum class Layout {
    Rect,
    RectDown,
    Chain,
    ChainLeft,
    ChainDown,
    Arc,
    ArcDown,
    ArcCw,
    Spiral,
    SpiralDown
};

void RunLayout(Stair& s, Layout l) {
    VectorArray<Vec3<double>, double> pts;
    switch (l) {
    case Layout::Rect:
        s.AllocRectangle(1, 0, 3.0, 1.2, 2.0, nullptr);
        break;
    case Layout::RectDown:
        s.AllocRectangle(1, 1, 1.2, -3.0, -2.0, nullptr);
        break;
    case Layout::Chain:
    case Layout::ChainLeft:
    case Layout::ChainDown:
        for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(0, 3, 0),
                               Vec3<double>(2.5, 3, 0), Vec3<double>(4, 5, 0)})
            pts.Add(p, 4);
        ASSERT_TRUE(s.AllocChain(pts, l == Layout::ChainLeft ? 0 : 2, 1.0,
                                 l == Layout::ChainDown ? -2.0 : 2.0, nullptr, 1e-6));
        break;
    case Layout::Arc:
        s.AllocArc(3.0, kPi, 2.0, nullptr, 1e-6);
        break;
    case Layout::ArcDown:
        s.AllocArc(3.0, kPi / 2, -2.0, nullptr, 1e-6);
        break;
    case Layout::ArcCw:
        s.AllocArc(3.0, -kPi * 0.75, 2.0, nullptr, 1e-6);
        break;
    case Layout::Spiral:
        s.AllocSpiral(2.5, 0.5, 1.5 * kPi, 3.0, nullptr, 1e-6);
        break;
    case Layout::SpiralDown:
        s.AllocSpiral(2.5, 0.0, -kPi, -3.0, nullptr, 1e-6);
        break;
    }
}

// Every layout and every step kind gives one closed, outward-facing solid (or one per step for
// separate treads) whose faces share their points, with the treads at their heights.
TEST_F(StairSolids, EveryLayoutAndKindIsClosed) {
    Layout const layouts[] = {
        Layout::Rect, Layout::RectDown, Layout::Chain, Layout::ChainLeft, Layout::ChainDown,
        Layout::Arc,  Layout::ArcDown,  Layout::ArcCw, Layout::Spiral,    Layout::SpiralDown};
    for (Layout l : layouts)
        for (int type : {0, 1, 2})
            for (int platf : {0, 1}) {
                StairKit kit;
                kit.Set(StepsOpt::e_Type, type);
                kit.Set(StepsOpt::e_StepDepth, 0.3);
                kit.Set(StepsOpt::e_StepHeight, 0.18);
                kit.Set(StepsOpt::e_Platf, platf);
                // Platforms are built under the chain tool only.
                std::unique_ptr<NetTool> chain(NetTool::Create());
                bool const isChain =
                    l == Layout::Chain || l == Layout::ChainLeft || l == Layout::ChainDown;
                if (isChain) kit.Opts().m_tool = *chain;
                Stair s(kit.mem, *kit.steps);
                RunLayout(s, l);
                ASSERT_TRUE(s.Frame) << int(l);
                s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
                int const n = LiveSteps(s);
                ASSERT_GT(n, 1) << int(l);
                SolidCheck check(s.m_polys);
                std::string const what = "layout " + std::to_string(int(l)) + " type " +
                                         std::to_string(type) + " platf " + std::to_string(platf);
                EXPECT_TRUE(check.IsClosedOriented()) << what;
                EXPECT_GT(check.SignedVolume(), 0.0) << what;
                // Shared points: no two stored points at one place.
                std::map<SolidCheck::PntKey, int> seen;
                for (int p = 0; p < s.m_polys.m_pnts.m_pnts.Length(); ++p)
                    ++seen[SolidCheck::Key(s.m_polys.m_pnts.m_pnts[p].m_pos)];
                for (auto const& [k, c] : seen) EXPECT_EQ(c, 1) << what;
                // The height written back: steps times the step height.
                EXPECT_NEAR(kit.Height(), n * 0.18, 1e-12) << what;
                // The top tread lies at n step heights above the base plane.
                double top = -1e300;
                for (int p = 0; p < s.m_polys.m_pnts.m_pnts.Length(); ++p)
                    top = std::max(
                        top, (s.m_polys.m_pnts.m_pnts[p].m_pos - s.Frame->origin).Dot(s.Frame->k));
                EXPECT_NEAR(top, n * 0.18, 1e-9) << what;
            }
}

// A straight box stair: the volume is the sum of the treads' areas times their heights.
TEST_F(StairSolids, BoxAndTreadVolumes) {
    for (int type : {0, 2}) {
        StairKit kit;
        kit.Set(StepsOpt::e_Type, type);
        kit.Set(StepsOpt::e_StepDepth, 1.0);
        kit.Set(StepsOpt::e_StepHeight, 0.2);
        kit.Set(StepsOpt::e_Thickness, 0.05);
        Stair s(kit.mem, *kit.steps);
        s.AllocRectangle(1, 0, 3.0, 1.5, 1.0, nullptr);
        s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
        ASSERT_EQ(LiveSteps(s), 3);
        SolidCheck check(s.m_polys);
        EXPECT_TRUE(check.IsClosedOriented());
        double const want = type == 0 ? 1.5 * (0.2 + 0.4 + 0.6) : 3 * 1.5 * 0.05;
        EXPECT_NEAR(check.SignedVolume(), want, 1e-9) << type;
    }
}

// Separate treads reaching "Step Depth Offset" over the next step of an arc stair stop at its
// centre, however far they would reach: past it the fan's two sides cross, and the treads would
// fold. Each tread covers its band from its front in to the offset past its back, cut at the
// centre, every one a closed solid of the thickness, and no point lies past the centre.
TEST_F(StairSolids, TreadsReachingOverTheNextStopAtAnArcsCentre) {
    struct ArcCase {
        double angle;
        double offset;
    } const cases[] = {{kPi / 2, 0.1},     {kPi / 2, 1.0}, {kPi / 2, 6.0},
                       {-kPi * 0.75, 0.5}, {kPi, 2.0},     {kPi, 1e5}};
    for (ArcCase const& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.offset));
        StairKit kit;
        kit.Set(StepsOpt::e_Type, e_StepsSteps);
        kit.Set(StepsOpt::e_StepDepth, 0.3);
        kit.Set(StepsOpt::e_StepHeight, 0.18);
        kit.Set(StepsOpt::e_Thickness, 0.05);
        kit.Set(StepsOpt::e_StepOffset, c.offset);
        kit.Set(StepsOpt::e_SidesPerSeg, 32);
        Stair s(kit.mem, *kit.steps);
        s.AllocArc(3.0, c.angle, 2.0, nullptr, 1e-6);
        ASSERT_TRUE(s.Frame);
        s.BuildStair(false, *kit.height, e_CwAcw(c.angle > 0 ? 1 : 0), kit.rail, 1e-6);
        int const n = LiveSteps(s);
        ASSERT_EQ(n, 10);
        SolidCheck check(s.m_polys);
        EXPECT_TRUE(check.IsClosedOriented());
        double want = 0;
        for (int k = 1; k <= n; ++k) {
            double const outer = 3.0 * (n - k + 1) / n;
            double const inner = std::max(0.0, 3.0 * (n - k) / n - c.offset);
            want += std::fabs(c.angle) / 2 * (outer * outer - inner * inner) * 0.05;
        }
        EXPECT_NEAR(check.SignedVolume(), want, want * 3e-3);
        // Within the fan: no point farther from the centre than the arc (a cubic a little off
        // the circle), none behind its start.
        Vec3<double> const start = (s.Frame->i * 3.0).Unit();
        for (int p = 0; p < s.m_polys.m_pnts.m_pnts.Length(); ++p) {
            Vec3<double> d = s.m_polys.m_pnts.m_pnts[p].m_pos - s.Frame->origin;
            d = d - s.Frame->k.Unit() * d.Dot(s.Frame->k.Unit());
            EXPECT_LE(d.Length(), 3.0 * 1.01);
            if (std::fabs(c.angle) <= kPi / 2 + 1e-9) {
                EXPECT_GE(d.Dot(start), -1e-9);
            }
        }
    }
}

// A box stair is stacked from rises: every vertical face is one riser high, the side walls of
// steps 1, 2, 3 have 1, 2, 3 bands, and the last step's back wall 3, as many as its height has
// rises; the bands meet without a crack.
TEST_F(StairSolids, BoxWallsAreBandsOneRiserHigh) {
    double const h = 0.2;
    for (int n : {3, 5}) {
        StairKit kit;
        kit.Set(StepsOpt::e_Type, 0);
        kit.Set(StepsOpt::e_StepDepth, 1.0);
        kit.Set(StepsOpt::e_StepHeight, h);
        Stair s(kit.mem, *kit.steps);
        s.AllocRectangle(1, 0, n, 1.5, 1.0, nullptr);
        s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
        ASSERT_EQ(LiveSteps(s), n);
        SolidCheck check(s.m_polys);
        ASSERT_TRUE(check.IsClosedOriented());
        Vec3<double> const up = s.Frame->k.Unit();
        Vec3<double> const o = s.Frame->origin;
        // Vertical faces by the direction they face: the risers and the back wall along the
        // flight, the two side walls across it.
        std::map<SolidCheck::PntKey, int> byNormal;
        for (auto const& f : check.faces) {
            Vec3<double> const a = SolidCheck::VectorArea(f).Unit();
            if (std::fabs(a.Dot(up)) > 1e-9) continue;
            double lo = 1e300, hi = -1e300;
            for (auto const& p : f) {
                lo = std::min(lo, (p - o).Dot(up));
                hi = std::max(hi, (p - o).Dot(up));
            }
            EXPECT_NEAR(hi - lo, h, 1e-9) << n;
            ++byNormal[SolidCheck::Key(a)];
        }
        std::vector<int> counts;
        for (auto const& [k, c] : byNormal) counts.push_back(c);
        std::sort(counts.begin(), counts.end());
        EXPECT_EQ(counts, (std::vector<int>{n, n, n * (n + 1) / 2, n * (n + 1) / 2})) << n;
        EXPECT_NEAR(check.SignedVolume(), 1.5 * h * n * (n + 1) / 2, 1e-9) << n;
    }
}

// A slab: the underside runs two risers below the nosings after the first step.
TEST_F(StairSolids, SlabVolumeFollowsTheNosingLine) {
    StairKit kit;
    kit.Set(StepsOpt::e_Type, 1);
    kit.Set(StepsOpt::e_StepDepth, 1.0);
    kit.Set(StepsOpt::e_StepHeight, 0.2);
    Stair s(kit.mem, *kit.steps);
    s.AllocRectangle(1, 0, 4.0, 1.0, 1.0, nullptr);
    s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
    ASSERT_EQ(LiveSteps(s), 4);
    SolidCheck check(s.m_polys);
    EXPECT_TRUE(check.IsClosedOriented());
    // Step 0: tread 0.2 over a flat underside at 0; step i > 0: a prism whose underside slopes
    // from (i - 1) h to i h, i.e. mean thickness 1.5 h.
    double const h = 0.2;
    EXPECT_NEAR(check.SignedVolume(), h + 3 * 1.5 * h, 1e-9);
}

// A forced height spreads over the steps; a negative one goes down.
TEST_F(StairSolids, ForcedHeightSetsTheStepHeight) {
    struct Case {
        bool force;
        double height, stepHeight, wantStep, wantHeight;
    };
    for (Case c : {Case{true, 3.0, 0.1, 0.25, 3.0}, Case{false, 3.0, 0.2, 0.2, 2.4},
                   Case{true, -3.0, 0.1, -0.25, -3.0}, Case{true, 0.0, 0.2, 0.2, 2.4}}) {
        StairKit kit;
        kit.Set(StepsOpt::e_StepDepth, 0.25);
        kit.Set(StepsOpt::e_StepHeight, c.stepHeight);
        kit.SetHeight(c.height);
        Stair s(kit.mem, *kit.steps);
        s.AllocRectangle(1, 0, 3.0, 1.0, c.height, nullptr);
        s.BuildStair(c.force, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
        ASSERT_EQ(LiveSteps(s), 12);
        EXPECT_NEAR(kit.Opts().Dbl(StepsOpt::e_StepHeight), c.wantStep, 1e-12);
        EXPECT_NEAR(kit.Height(), c.wantHeight, 1e-12);
        SolidCheck check(s.m_polys);
        EXPECT_TRUE(check.IsClosedOriented());
    }
}

// ---- A stair that goes down, built once and built again

// The layout kinds a down stair is drawn with, laid out over the depth the tool holds.
enum class DownKind { Rect, Chain, ChainLandings, Arc, Spiral };

char const* DownKindName(DownKind k) {
    switch (k) {
    case DownKind::Rect:
        return "rectangle";
    case DownKind::Chain:
        return "chain";
    case DownKind::ChainLandings:
        return "chain with landings";
    case DownKind::Arc:
        return "arc";
    case DownKind::Spiral:
        return "spiral";
    }
    return "?";
}

void LayDown(Stair& s, DownKind k, double depth) {
    switch (k) {
    case DownKind::Rect:
        s.AllocRectangle(1, 0, 3.0, 1.2, depth, nullptr);
        break;
    case DownKind::Chain:
    case DownKind::ChainLandings: {
        VectorArray<Vec3<double>, double> pts;
        for (Vec3<double> p :
             {Vec3<double>(0, 0, 0), Vec3<double>(0, 3, 0), Vec3<double>(2.5, 3, 0)})
            pts.Add(p, 3);
        ASSERT_TRUE(s.AllocChain(pts, 2, 1.0, depth, nullptr, 1e-6));
        break;
    }
    case DownKind::Arc:
        s.AllocArc(3.0, kPi / 2, depth, nullptr, 1e-6);
        break;
    case DownKind::Spiral:
        s.AllocSpiral(2.5, 0.5, 1.5 * kPi, depth, nullptr, 1e-6);
        break;
    }
}

// What one build leaves: the solid, the step count, the height and step height written back.
struct DownBuild {
    StairShape shape;
    int steps = 0;
    double height = 0.0, stepHeight = 0.0;
    double volume = 0.0;
    bool closed = false;
    bool firstLanding = false;
};

// One build as the tools and the cells run it: laid out over the height the tag holds, then
// built, the height kept when forced.
DownBuild BuildDown(StairKit& kit, DownKind k, bool force) {
    DownBuild out;
    Stair s(kit.mem, *kit.steps);
    LayDown(s, k, kit.Height());
    if (!s.Frame) return out;
    s.BuildStair(force, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
    out.steps = LiveSteps(s);
    out.firstLanding = s.StepList.Length() > 0 && s.StepList[0]->Platform;
    out.height = kit.Height();
    out.stepHeight = kit.Opts().Dbl(StepsOpt::e_StepHeight);
    out.shape = StairShape(s.m_polys);
    SolidCheck const check(s.m_polys);
    out.closed = check.IsClosedOriented();
    out.volume = check.SignedVolume();
    return out;
}

// A stair whose height comes out negative goes down from the base plane: its top tread lies on
// the plane it was drawn on and its foot the height below, on its first build already, and a
// second build over what the first wrote back (as the tool's next build or the cell's next
// refresh, nothing changed) gives the same solid. A height typed downwards but not forced
// follows the step height's sign, as every unforced height does: with steps that rise it is a
// stair that goes up from the plane, the first time as the second.
TEST_F(StairSolids, ADownStairLiesUnderItsPlaneOnItsFirstBuild) {
    Vec3<double> const up(0, 0, 1);
    // Landings on every second flight of a chain follow the direction: which flight is one
    // landing changes with it, and with it the count of steps.
    std::unique_ptr<NetTool> chainTool(NetTool::Create());
    // The builds whose first step is a landing: some must be among them.
    int landingFirst = 0;
    for (DownKind k : {DownKind::Rect, DownKind::Chain, DownKind::ChainLandings, DownKind::Arc,
                       DownKind::Spiral})
        for (int type : {int(e_StepsBox), int(e_StepsSlab), int(e_StepsSteps)})
            for (StairDownCase const& c : c_stairDownCases) {
                SCOPED_TRACE(std::string(DownKindName(k)) + " type " + std::to_string(type) + " " +
                             c.name);
                double const typed = c.typedDown ? -2.0 : 2.0;
                double const stepHeight = c.stepsFall ? -0.18 : 0.18;
                StairKit kit;
                kit.Set(StepsOpt::e_Type, type);
                kit.Set(StepsOpt::e_StepDepth, 0.3);
                kit.Set(StepsOpt::e_StepHeight, stepHeight);
                kit.SetHeight(typed);
                if (k == DownKind::ChainLandings) {
                    kit.Set(StepsOpt::e_Platf, e_PlatfEven);
                    kit.Opts().m_tool = *chainTool;
                }
                DownBuild const first = BuildDown(kit, k, c.force);
                int const n = first.steps;
                ASSERT_GT(n, 1);
                // The height written back is the steps' count times their height; forced, it
                // is the typed one, spread over the steps.
                EXPECT_NEAR(first.height, n * first.stepHeight, 1e-12);
                if (c.force) {
                    EXPECT_EQ(first.height, typed);
                }
                EXPECT_EQ(first.height < 0, c.force ? typed < 0 : stepHeight < 0);
                double const rise = std::fabs(first.stepHeight);
                double const foot = std::min(0.0, first.height);
                EXPECT_NEAR(foot + n * rise, std::max(0.0, first.height), 1e-12);
                // Between the plane and the height, the treads one rise apart, the top one on
                // the plane for a stair that goes down.
                double lo = 1e300, hi = -1e300;
                for (Vec3<double> const& p : first.shape.pts) {
                    lo = std::min(lo, p.z);
                    hi = std::max(hi, p.z);
                }
                // Separate treads stand one tread thickness below their tops; box and slab
                // steps stand on the plane under the foot, also where the first step is a
                // landing.
                double const under = type == e_StepsSteps ? rise - 0.05 : 0.0;
                landingFirst += first.firstLanding;
                EXPECT_NEAR(lo, foot + under, 1e-9);
                EXPECT_NEAR(hi, foot + n * rise, 1e-9);
                std::vector<double> const treads = StairTreads(first.shape, up);
                ASSERT_EQ(static_cast<int>(treads.size()), n);
                for (int i = 0; i < n; ++i)
                    EXPECT_NEAR(treads[i], foot + (i + 1) * rise, 1e-9) << i;
                EXPECT_TRUE(first.closed);
                EXPECT_GT(first.volume, 0.0);

                // Built again over what the first build wrote, unforced.
                DownBuild const again = BuildDown(kit, k, false);
                EXPECT_EQ(again.steps, n);
                EXPECT_NEAR(again.height, first.height, 1e-12);
                EXPECT_NEAR(again.stepHeight, first.stepHeight, 1e-12);
                EXPECT_NEAR(again.volume, first.volume, 1e-9);
                EXPECT_LT(StairMoved(first.shape, again.shape), 1e-12);
                EXPECT_EQ(again.shape.faces, first.shape.faces);
            }
    EXPECT_GT(landingFirst, 0);
}

// A slab stair whose first step is a landing stands on its base plane, going up or down: the
// landing's underside lies on the plane, one rise under its tread, where a landing further up
// lies two rises under its own. Three straight flights of 1.5 by 1 along the chain, every second
// one a landing: either the first and the last (the stair stands on a landing and ends on one)
// or the middle one; the others five steps of 0.3 each. The solid is closed, its treads one rise
// apart from the foot, and its volume the steps' own: a landing's area times its thickness, the
// first step's tread area times a rise, every later step's times 1.5 rises (its underside runs
// from two rises under the front of its tread to one under the back).
TEST_F(StairSolids, ASlabWhoseFirstStepIsALandingStandsOnItsPlane) {
    struct Case {
        char const* name;
        int platf;
        double stepHeight;
        bool landingFirst;
    } const cases[] = {{"up, odd flights landings", e_PlatfOdd, 0.2, true},
                       {"down, even flights landings", e_PlatfEven, -0.2, true},
                       {"up, even flights landings", e_PlatfEven, 0.2, false},
                       {"down, odd flights landings", e_PlatfOdd, -0.2, false}};
    std::unique_ptr<NetTool> chainTool(NetTool::Create());
    Vec3<double> const up(0, 0, 1);
    double const flight = 1.5, depth = 0.3, width = 1.0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        StairKit kit;
        kit.Set(StepsOpt::e_Type, e_StepsSlab);
        kit.Set(StepsOpt::e_StepDepth, depth);
        kit.Set(StepsOpt::e_StepHeight, c.stepHeight);
        kit.Set(StepsOpt::e_Platf, c.platf);
        kit.Opts().m_tool = *chainTool;
        VectorArray<Vec3<double>, double> pts;
        for (int k = 0; k <= 3; ++k) pts.Add(Vec3<double>(0, k * flight, 0), 4);
        Stair s(kit.mem, *kit.steps);
        // Laid out over the height the steps give, as a tool's build after the first.
        double const n = c.landingFirst ? 1 + 5 + 1 : 5 + 1 + 5;
        ASSERT_TRUE(s.AllocChain(pts, 2, width, n * c.stepHeight, nullptr, 1e-6));
        s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
        ASSERT_EQ(LiveSteps(s), static_cast<int>(n));
        EXPECT_EQ(s.StepList[0]->Platform, c.landingFirst);
        EXPECT_NEAR(kit.Height(), n * c.stepHeight, 1e-12);
        SolidCheck const check(s.m_polys);
        EXPECT_TRUE(check.IsClosedOriented());
        double const rise = std::fabs(c.stepHeight);
        double const landing = flight * width * (c.landingFirst ? rise + 2 * rise : 2 * rise);
        double const steps = c.landingFirst ? 5 * depth * width * 1.5 * rise
                                            : depth * width * rise + 9 * depth * width * 1.5 * rise;
        EXPECT_NEAR(check.SignedVolume(), landing + steps, 1e-9);
        StairShape const shape(s.m_polys);
        double const foot = std::min(0.0, n * c.stepHeight);
        double lo = 1e300, hi = -1e300;
        for (Vec3<double> const& p : shape.pts) {
            lo = std::min(lo, p.Dot(up));
            hi = std::max(hi, p.Dot(up));
        }
        EXPECT_NEAR(lo, foot, 1e-9);
        EXPECT_NEAR(hi, foot + n * rise, 1e-9);
        std::vector<double> const treads = StairTreads(shape, up);
        ASSERT_EQ(treads.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < static_cast<int>(n); ++i)
            EXPECT_NEAR(treads[i], foot + (i + 1) * rise, 1e-9) << i;
    }
}

// Refused inputs leave no frame and build nothing.
TEST_F(StairSolids, RefusedInputsBuildNothing) {
    StairKit kit;
    VectorArray<Vec3<double>, double> one;
    one.Add(Vec3<double>(0, 0, 0), 1);
    {
        Stair s(kit.mem, *kit.steps);
        EXPECT_FALSE(s.AllocChain(one, 0, 1.0, 1.0, nullptr, 1e-6));
        EXPECT_FALSE(s.Frame);
    }
    {
        Stair s(kit.mem, *kit.steps);
        VectorArray<Vec3<double>, double> two;
        two.Add(Vec3<double>(0, 0, 0), 2);
        two.Add(Vec3<double>(1, 0, 0), 2);
        EXPECT_FALSE(s.AllocChain(two, 0, 1e-9, 1.0, nullptr, 1e-6));
        EXPECT_FALSE(s.Frame);
    }
    for (double a : {2 * kPi, -2 * kPi, 1e-9}) {
        Stair s(kit.mem, *kit.steps);
        s.AllocArc(2.0, a, 1.0, nullptr, 1e-6);
        EXPECT_FALSE(s.Frame) << a;
        s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
        EXPECT_EQ(s.m_polys.m_pols.Length(), 0);
    }
    {
        Stair s(kit.mem, *kit.steps);
        s.AllocSpiral(2.0, 2.0, kPi, 1.0, nullptr, 1e-6);
        EXPECT_FALSE(s.Frame);
    }
    {
        // A step depth far below the flight's length is refused rather than cut into millions.
        StairKit tiny;
        tiny.Set(StepsOpt::e_StepDepth, 1e-8);
        Stair s(tiny.mem, *tiny.steps);
        s.AllocRectangle(1, 0, 100.0, 1.0, 1.0, nullptr);
        tiny.SetHeight(7.0);
        s.BuildStair(false, *tiny.height, e_CwAcw(1), tiny.rail, 1e-9);
        EXPECT_EQ(LiveSteps(s), 0);
        // A stair without steps leaves the height the user set.
        EXPECT_EQ(tiny.Height(), 7.0);
    }
}

// An imported chain side outside 0..2 is folded into the range, never left unset.
TEST_F(StairSolids, ChainSideOutsideTheRangeIsFolded) {
    StairKit kit;
    VectorArray<Vec3<double>, double> pts;
    pts.Add(Vec3<double>(0, 0, 0), 2);
    pts.Add(Vec3<double>(0, 2, 0), 2);
    Stair s(kit.mem, *kit.steps);
    ASSERT_TRUE(s.AllocChain(pts, -4, 1.0, 1.0, nullptr, 1e-6)); // -4 folds to 2: centred
    EXPECT_NEAR(StairCp(*s.CrossEdges[0], 0).Dist(StairLastCp(*s.CrossEdges[0])), 1.0, 1e-12);
    EXPECT_NEAR(StairCp(*s.CrossEdges[0], 0).Length(), 0.5, 1e-12);
}

// Landings at the corners of a chain stair: one landing per corner, between whole flights.
TEST_F(StairSolids, ChainCornersGetOneLandingEach) {
    StairKit kit;
    kit.Set(StepsOpt::e_Platf, e_PlatfCorner);
    kit.Set(StepsOpt::e_StepDepth, 0.3);
    std::unique_ptr<NetTool> chain(NetTool::Create());
    kit.Opts().m_tool = *chain;
    Stair s(kit.mem, *kit.steps);
    VectorArray<Vec3<double>, double> pts;
    for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(0, 3, 0), Vec3<double>(3, 3, 0),
                           Vec3<double>(3, 6, 0)})
        pts.Add(p, 4);
    ASSERT_TRUE(s.AllocChain(pts, 2, 1.0, 1.0, nullptr, 1e-6));
    s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
    int landings = 0;
    for (int i = 0; i < s.StepList.Length(); ++i) landings += s.StepList[i]->Platform;
    EXPECT_EQ(landings, 2);
    EXPECT_TRUE(SolidCheck(s.m_polys).IsClosedOriented());

    // Odd: the first and third flights become single landings.
    StairKit odd;
    odd.Set(StepsOpt::e_Platf, e_PlatfOdd);
    odd.Opts().m_tool = *chain;
    Stair t(odd.mem, *odd.steps);
    ASSERT_TRUE(t.AllocChain(pts, 2, 1.0, 1.0, nullptr, 1e-6));
    t.BuildStair(false, *odd.height, e_CwAcw(1), odd.rail, 1e-6);
    EXPECT_TRUE(t.StepList[0]->Platform);
    EXPECT_TRUE(t.StepList[t.StepList.Length() - 1]->Platform);
    EXPECT_TRUE(SolidCheck(t.m_polys).IsClosedOriented());
}

// A tool drawing without depth gets the step outlines in the base plane, and the stair's
// heights stay as they were.
TEST_F(StairSolids, FlatToolGetsOutlinesOfThePlan) {
    StairKit kit;
    kit.Set(StepsOpt::e_StepDepth, 1.0);
    kit.SetHeight(5.0);
    std::unique_ptr<NetTool> chain(NetTool::Create());
    OptSetSetInt(*chain, CsTool::e_DepthType, 0);
    kit.Opts().m_tool = *chain;
    ASSERT_TRUE(Stair::IsTool2d(kit.Opts()));
    Stair s(kit.mem, *kit.steps);
    s.AllocRectangle(1, 0, 3.0, 1.0, 1.0, nullptr);
    s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
    EXPECT_EQ(s.m_polys.m_pols.Length(), 0);
    EXPECT_NEAR(kit.Height(), 5.0, 0);
    EXPECT_NEAR(kit.Opts().Dbl(StepsOpt::e_StepHeight), 0.15, 0);
    ASSERT_GT(s.m_curs.CurCount(), 0);
    // Every outline point lies on the base plane and inside the rectangle's plan.
    for (int p = 0; p < s.m_curs.m_pnts.m_pnts.Length(); ++p) {
        Vec3<double> const q = s.m_curs.m_pnts.m_pnts[p].m_pos;
        EXPECT_NEAR(q[2], 0.0, 1e-12);
        EXPECT_LE(std::fabs(q[0]), 1.5 + 1e-9);
        EXPECT_LE(std::fabs(q[1]), 0.5 + 1e-9);
    }
}

// Curve rails climb one riser per tread from the rail height above the first tread.
TEST_F(StairRails, CurveRailClimbsWithTheSteps) {
    StairKit kit;
    kit.Set(StepsOpt::e_StepDepth, 1.0);
    kit.Set(StepsOpt::e_StepHeight, 0.2);
    kit.Set(StepsOpt::e_Rail, e_StairRailCurve);
    kit.Set(StepsOpt::e_LeftRail, 0);
    Stair s(kit.mem, *kit.steps);
    s.AllocRectangle(1, 0, 3.0, 1.0, 1.0, nullptr);
    s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
    ASSERT_EQ(s.m_curs.CurCount(), 1);
    double lo = 1e300, hi = -1e300;
    for (int p = 0; p < s.m_curs.m_pnts.m_pnts.Length(); ++p) {
        double const z = s.m_curs.m_pnts.m_pnts[p].m_pos[2];
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    EXPECT_NEAR(lo, 0.9 + 0.2, 1e-9);
    EXPECT_NEAR(hi, 0.9 + 0.8, 1e-9);
}

// The preset railing is counted before any of its parts is built, at the division the stair is
// shown or frozen at: a thousand round sub-posts on each rail segment at 64 are millions of
// points, so the stair builds no part of it (its surfaces are the stair's alone, as with a curve
// rail) and says so; ten of them at 8 are built.
TEST_F(StairRails, APresetRailingCountedPastTheBudgetBuildsNoneOfItsParts) {
    struct Built {
        int faces = 0;    // the stair's own polygons
        int surfaces = 0; // the railing's swept surfaces
        bool over = true;
    };
    auto build = [](int rail, int subPosts, int div) {
        StairKit kit;
        kit.Set(StepsOpt::e_StepDepth, 1.0);
        kit.Set(StepsOpt::e_StepHeight, 0.2);
        kit.Set(StepsOpt::e_Rail, rail);
        OptSetSetInt(kit.rail, RailingOpt::e_Post, 0);
        OptSetSetInt(kit.rail, RailingOpt::e_SubPost, 3);
        OptSetSetInt(kit.rail, RailingOpt::e_SubPostDivide, 1);
        OptSetSetInt(kit.rail, RailingOpt::e_SubPostPlace, 0);
        OptSetSetInt(kit.rail, RailingOpt::e_SubPostCount, subPosts);
        Stair s(kit.mem, *kit.steps);
        s.AllocRectangle(1, 0, 3.0, 1.0, 1.0, nullptr);
        s.RailDiv = div;
        s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
        return Built{s.m_polys.m_pols.Length(), s.m_polys.m_surfs.Length(), s.RailOverBudget};
    };
    Built const alone = build(e_StairRailCurve, 1000, 64);
    EXPECT_FALSE(alone.over);
    ASSERT_GT(alone.faces, 0);
    EXPECT_EQ(alone.surfaces, 0);
    Built const refused = build(e_StairRailPreset, 1000, 64);
    EXPECT_TRUE(refused.over);
    EXPECT_EQ(refused.faces, alone.faces);
    EXPECT_EQ(refused.surfaces, 0);
    // Ten round sub-posts a segment and their top rail on each side: each sub-post four
    // quarter-round sides and two caps.
    Built const built = build(e_StairRailPreset, 10, 8);
    EXPECT_FALSE(built.over);
    EXPECT_EQ(built.faces, alone.faces);
    EXPECT_GT(built.surfaces, 2 * 10 * 6);
}

// Beams run under the treads of separate steps.
TEST_F(StairRails, BeamsLieUnderTheTreads) {
    StairKit kit;
    kit.Set(StepsOpt::e_Type, e_StepsSteps);
    kit.Set(StepsOpt::e_StepDepth, 1.0);
    kit.Set(StepsOpt::e_StepHeight, 0.2);
    kit.Set(StepsOpt::e_Beam, e_BeamCurve);
    kit.Set(StepsOpt::e_BeamCount, 2);
    Stair s(kit.mem, *kit.steps);
    s.AllocRectangle(1, 0, 4.0, 1.0, 1.0, nullptr);
    s.BuildStair(false, *kit.height, e_CwAcw(1), kit.rail, 1e-6);
    EXPECT_EQ(s.m_curs.CurCount(), 2);
}

} // namespace

// The chain sides lie where the chain tool shows its width handle: walking along the frame's
// i axis, the left is +j (j = i x k in the left-handed frames of the work plane).
TEST_F(StairSolids, ChainSidesFollowTheFrameLeftHanded) {
    CSys<double> frame;
    frame.origin = Vec3<double>(0, 0, 0);
    frame.i = Vec3<double>(1, 0, 0);
    frame.j = Vec3<double>(0, 0, 1);
    frame.k = Vec3<double>(0, 1, 0);
    struct Case {
        int side;
        double lo, hi; // the stair's extent along j
    } const cases[] = {{0, 0.0, 1.0}, {1, -1.0, 0.0}, {2, -0.5, 0.5}};
    for (Case const& c : cases) {
        StairKit kit;
        Stair s(kit.mem, *kit.steps);
        VectorArray<Vec3<double>, double> pts;
        pts.Add(Vec3<double>(0, 0, 0), 2);
        pts.Add(Vec3<double>(3, 0, 0), 2);
        ASSERT_TRUE(s.AllocChain(pts, c.side, 1.0, 1.0, &frame, 1e-6));
        double lo = 1e300, hi = -1e300;
        for (Container<BaseSegment<double>> const* side : {&s.LeftEdges, &s.RightEdges})
            for (int k = 0; k < side->Length(); ++k)
                for (Vec3<double> p : {StairCp(*(*side)[k], 0), StairLastCp(*(*side)[k])}) {
                    lo = std::min(lo, p.z);
                    hi = std::max(hi, p.z);
                }
        EXPECT_NEAR(lo, c.lo, 1e-12) << c.side;
        EXPECT_NEAR(hi, c.hi, 1e-12) << c.side;
        // The left side is the one at +j.
        EXPECT_NEAR(StairCp(*s.LeftEdges[0], 0).z, c.hi, 1e-12) << c.side;
    }
}
