// The chain tool driven through scene events: first and next clicks in orthographic and
// perspective views, the depth rule of free chains, hovering and inserting on the preview
// curve, typed length and angle, joining the ends, step snapping, deleting and closing.

#include "NetToolKit.h"

#include "base/MemBlock.h"
#include "cell/ParamCells.h"
#include "scene/HVal.h"
#include "scene/Ucs.h"

#include <cmath>
#include <numbers>

namespace {

class NetToolEditTest : public NetChainFixture {
protected:
    HCell m_opt; // option tags a server would bind: step, step distance, offset, side, platform

    Tag& OptTag(char const* name, Cell* value) { return m_opt.AddTag(name, value); }
    void BindSteps(double step, double offset) {
        Tag& on = OptTag("Step", new IntCell(1));
        Tag& dist = OptTag("StepDist", new DistCell(step));
        Tag& off = OptTag("StepOffset", new DistCell(offset));
        m_tool.SetStepSnap(on, dist, Vec2<int>(3, 2));
        m_tool.SetStepOffset(off);
    }
    // The inner angle at b between the legs to a and c, in world space.
    static double Corner(NV3 const& a, NV3 const& b, NV3 const& c) {
        NV3 const u = (a - b).Unit();
        NV3 const v = (c - b).Unit();
        return std::acos(std::clamp(u.Dot(v), -1.0, 1.0));
    }
};

} // namespace

TEST_F(NetToolEditTest, TheFirstClickMakesOnePointAtTheSnappedPositionAndPhasesTheTool) {
    EXPECT_EQ(ClickOrtho(m_tool, 2, NV3(2, 3, 0)), MouseFirstClick);
    ASSERT_EQ(m_tool.PntCount(), 1);
    EXPECT_TRUE(NetNear(m_tool.HndPos(0), NV3(2, 3, 0)));
    EXPECT_EQ(m_tool.TagC(CsTool::e_Phase).Int(), 1);
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 0);
    EXPECT_EQ(m_tool.m_hnd.GetObj(), m_tool.PntHnd(0));
    EXPECT_EQ(m_tool.FindPntI(), 0);
    ASSERT_NE(m_tool.ChainI_MP(), nullptr);
    EXPECT_EQ(*m_tool.ChainI_MP(), 0);
    // The first point is the pivot of the base's depth handle.
    EXPECT_TRUE(m_tool.IsPivotHnd());
    EXPECT_EQ(m_tool.PivotHnd(), m_tool.PntHnd(0));
    // Pointer queries need more points.
    EXPECT_EQ(m_tool.DistanceMP(), nullptr);
    EXPECT_EQ(m_tool.AngleMP(), nullptr);
}

TEST_F(NetToolEditTest, NextClicksAddPointsAndAClickOnAHandleAddsNone) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 5, 0)});
    ASSERT_EQ(m_tool.PntCount(), 3);
    EXPECT_TRUE(NetNear(m_tool.HndPos(1), NV3(6, 2, 0)));
    EXPECT_TRUE(NetNear(m_tool.HndPos(2), NV3(6, 5, 0)));
    EXPECT_EQ(m_tool.FindPntI(), 2);
    EXPECT_EQ(ClickOrtho(m_tool, 2, NV3(6, 2, 0)), MouseNextClick);
    EXPECT_EQ(m_tool.PntCount(), 3);
    EXPECT_EQ(m_tool.FindPntI(), 1);
    // "Dist" and "Angle" follow the last segment at each refresh.
    EXPECT_NEAR(static_cast<DblCell const*>(m_tool.TagC(NetTool::e_Dist).Get())->Val(), 3.0, 1e-12);
    EXPECT_NEAR(static_cast<DblCell const*>(m_tool.TagC(NetTool::e_Angle).Get())->Val(),
                std::numbers::pi / 2.0, 1e-12);
    ASSERT_NE(m_tool.DistanceMP(), nullptr);
    EXPECT_NEAR(*m_tool.DistanceMP(), 3.0, 1e-12);
    ASSERT_NE(m_tool.AngleMP(), nullptr);
    EXPECT_NEAR(*m_tool.AngleMP(), std::numbers::pi / 2.0, 1e-12);
}

TEST_F(NetToolEditTest, AChainClickedInPerspectiveLiesOnTheGroundPlane) {
    std::vector<NV3> const pts = {NV3(1, 0, 1), NV3(4, 0, 1), NV3(4, 0, -2)};
    EXPECT_EQ(ClickGround(m_tool, pts[0]), MouseFirstClick);
    EXPECT_EQ(ClickGround(m_tool, pts[1]), MouseNextClick);
    EXPECT_EQ(ClickGround(m_tool, pts[2]), MouseNextClick);
    ASSERT_EQ(m_tool.PntCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(NetNear(m_tool.HndPos(i), pts[i], 1e-9)) << i;
    EXPECT_NEAR(m_tool.DistanceLast(), 3.0, 1e-9);
    EXPECT_NEAR(m_tool.AngleLast(), std::numbers::pi / 2.0, 1e-9);
}

TEST_F(NetToolEditTest, AFreeChainKeepsThePreviousDepthInAnAxisViewAndAWorkPlaneChainDoesNot) {
    // Top view, then a front view (looking along Y: the cursor's point has y = 0): the free
    // chain's second point takes the first one's y.
    ClickOrtho(m_tool, 2, NV3(2, 5, 0));
    EXPECT_EQ(ClickOrtho(m_tool, 1, NV3(6, 0, 3)), MouseNextClick);
    ASSERT_EQ(m_tool.PntCount(), 2);
    EXPECT_TRUE(NetNear(m_tool.HndPos(1), NV3(6, 5, 3)));
    m_tool.Reset();
    // The first point on the ground (perspective), the second in the front view, which looks
    // onto the ground plane: only the free chain takes the first point's height.
    struct Case {
        int mode;
        double y;
    } const cases[] = {{NetTool::e_ModeFree, 0.0}, {NetTool::e_ModeWorkPlane, 7.0}};
    for (Case const& c : cases) {
        NetTool tool;
        tool.IniMode(c.mode);
        ClickGround(tool, NV3(2, 0, 5));
        EXPECT_EQ(ClickOrtho(tool, 1, NV3(6, 7, 3)), MouseNextClick);
        ASSERT_EQ(tool.PntCount(), 2) << c.mode;
        EXPECT_TRUE(NetNear(tool.HndPos(1), NV3(6, c.y, 3))) << c.mode;
        tool.Reset();
    }
}

TEST_F(NetToolEditTest, HoveringASegmentShowsTheMarkerAndAClickInsertsThere) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0)});
    EXPECT_EQ(HoverOrtho(m_tool, 2, NV3(6, 4, 0)), 0);
    ASSERT_NE(m_tool.m_newPnt.m_obj, nullptr);
    EXPECT_EQ(m_tool.m_newPnt.m_obj->id, 2);
    EXPECT_TRUE(NetNear(m_tool.m_newPnt.m_obj->val, NV3(6, 4, 0), 1e-9));
    // Over the first segment the marker says 1; away from the chain there is none.
    HoverOrtho(m_tool, 2, NV3(4, 2, 0));
    ASSERT_NE(m_tool.m_newPnt.m_obj, nullptr);
    EXPECT_EQ(m_tool.m_newPnt.m_obj->id, 1);
    HoverOrtho(m_tool, 2, NV3(4, 4, 0));
    EXPECT_EQ(m_tool.m_newPnt.m_obj, nullptr);
    // Over a handle the handle wins and no marker is shown.
    EXPECT_EQ(HoverOrtho(m_tool, 2, NV3(6, 2, 0)), 11);
    EXPECT_EQ(m_tool.m_newPnt.m_obj, nullptr);

    HoverOrtho(m_tool, 2, NV3(6, 4, 0));
    ClickOrtho(m_tool, 2, NV3(6, 4, 0));
    std::vector<NV3> const expect = {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 4, 0), NV3(6, 6, 0)};
    ASSERT_EQ(m_tool.PntCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(NetNear(m_tool.HndPos(i), expect[i], 1e-9)) << i;
    EXPECT_EQ(m_tool.FindPntI(), 2);
    EXPECT_EQ(m_tool.m_newPnt.m_obj, nullptr);
}

TEST_F(NetToolEditTest, OnASplineTheMarkerInsertsBetweenTheHoveredPoints) {
    std::vector<NV3> const pts = {NV3(0, 0, 0), NV3(4, 2, 0), NV3(8, 0, 0), NV3(12, 2, 0),
                                  NV3(16, 0, 0)};
    for (int smooth : {0, 1}) {
        SetGlobalLineType(NetTool::e_LineSpline);
        SetGlobalSmooth(smooth);
        NetTool tool;
        tool.IniMode(NetTool::e_ModeFree);
        ChainTop(tool, pts);
        NurbsCurve<double> const* cur = tool.m_previewCur.m_obj;
        ASSERT_NE(cur, nullptr);
        // For every span between two chain points, a point of the curve halfway between them
        // (by parameter search on the curve) inserts between those two points.
        for (int s = 0; s + 1 < static_cast<int>(pts.size()); ++s) {
            NV3 const mid = (pts[s] + pts[s + 1]) * 0.5;
            // The curve point nearest to the chord's midpoint.
            NV3 best = pts[s];
            double bestD = 1e300;
            BaseSegment<double> const* seg = cur->Seg()[0];
            for (int k = 0; k <= 4000; ++k) {
                double const t = seg->StartT() + (seg->EndT() - seg->StartT()) * k / 4000.0;
                NV3 q;
                seg->CalcPnt(q, t);
                if (q.Dist(mid) < bestD) {
                    bestD = q.Dist(mid);
                    best = q;
                }
            }
            HoverOrtho(tool, 2, best);
            ASSERT_NE(tool.m_newPnt.m_obj, nullptr) << s;
            EXPECT_EQ(tool.m_newPnt.m_obj->id, s + 1) << "span " << s << " smooth " << smooth;
        }
        tool.Reset();
    }
}

TEST_F(NetToolEditTest, ATypedDistanceMovesTheLastPointAlongTheLastSegment) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(4, 2, 0)});
    m_tool.ChangeDistance(5.0);
    m_tool.Refresh();
    EXPECT_TRUE(NetNear(m_tool.HndPos(1), NV3(7, 2, 0), 1e-9));
    EXPECT_EQ(m_tool.FindPntI(), 1);
    // Through the tag, as a panel types it: applied at the next refresh.
    static_cast<DistCell*>(m_tool.TagM(NetTool::e_Dist).GetDirt())->ValM() = 1.5;
    m_tool.Refresh();
    EXPECT_TRUE(NetNear(m_tool.HndPos(1), NV3(3.5, 2, 0), 1e-9));
    // A zero-length last segment puts the last point on the previous one.
    m_tool.ChangeDistance(0.0);
    m_tool.Refresh();
    m_tool.ChangeDistance(4.0);
    m_tool.Refresh();
    EXPECT_TRUE(NetNear(m_tool.HndPos(1), NV3(2, 2, 0), 1e-9));
}

TEST_F(NetToolEditTest, ATypedAngleTurnsTheLastSegmentOnItsSideAndKeepsItsLength) {
    struct Case {
        double typed;
        double corner;
    } const cases[] = {{std::numbers::pi / 2.0, std::numbers::pi / 2.0},
                       {std::numbers::pi / 3.0, std::numbers::pi / 3.0},
                       {4.0, std::numbers::pi},
                       {-1.0, 0.0}};
    for (bool mirrored : {false, true}) {
        for (Case const& c : cases) {
            double const sy = mirrored ? -1.0 : 1.0;
            NetTool tool;
            tool.IniMode(NetTool::e_ModeFree);
            ChainTop(tool, {NV3(2, 2 + 4 * sy, 0), NV3(2, 2, 0), NV3(5, 2 + sy, 0)});
            double const len = tool.DistanceLast();
            NV3 const n0 = (tool.HndPos(0) - tool.HndPos(1)).Cross(tool.HndPos(2) - tool.HndPos(1));
            tool.ChangeAngle(c.typed);
            tool.Refresh();
            NV3 const a = tool.HndPos(0), b = tool.HndPos(1), p = tool.HndPos(2);
            EXPECT_NEAR(Corner(a, b, p), c.corner, 1e-9) << c.typed;
            EXPECT_NEAR(tool.DistanceLast(), len, 1e-9);
            EXPECT_NEAR(p.z, 0.0, 1e-12);
            // The segment stays on the side it turned to (a straight or folded one has none).
            NV3 const n1 = (a - b).Cross(p - b);
            if (c.corner > 1e-6 && c.corner < std::numbers::pi - 1e-6) {
                EXPECT_GT(n0.Dot(n1), 0.0) << c.typed;
            }
            tool.Reset();
        }
    }
}

TEST_F(NetToolEditTest, TheCornerAngleIsPiWhenStraightAndMinusOneForACoincidentLeg) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(4, 2, 0), NV3(7, 2, 0)});
    EXPECT_NEAR(m_tool.AngleLast(), std::numbers::pi, 1e-12);
    m_tool.Reset();
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(4, 2, 0)});
    // Clicking on the last handle would pick it: type the third point's place instead.
    ClickOrtho(m_tool, 2, NV3(4, 5, 0));
    m_tool.ChangeIndex(2);
    m_tool.ChangePos(NV3(4, 2, 0));
    m_tool.Refresh();
    EXPECT_EQ(m_tool.AngleLast(), -1.0);
}

TEST_F(NetToolEditTest, DraggingAnEndNearTheOtherEndJoinsThemExactly) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0), NV3(3, 5, 0)});
    ASSERT_FALSE(m_tool.IsLockable());
    // The grip is 15 pixels of 0.01: within 0.15 on each axis.
    DragOrtho(m_tool, 2, NV3(3, 5, 0), NV3(2.1, 2.08, 0));
    ASSERT_EQ(m_tool.PntCount(), 4);
    EXPECT_EQ(m_tool.HndPos(3), m_tool.HndPos(0));
    EXPECT_TRUE(m_tool.IsLockable());
    // Without automatic locking the chain stays open with its four points.
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 0);
    // Dragging the first point near the last lands it on the last.
    DragOrtho(m_tool, 2, NV3(2, 2, 0), NV3(2.3, 2.3, 0));
    EXPECT_TRUE(NetNear(m_tool.HndPos(0), NV3(2.3, 2.3, 0)));
    DragOrtho(m_tool, 2, NV3(2.3, 2.3, 0), NV3(2.05, 1.9, 0));
    EXPECT_EQ(m_tool.HndPos(0), m_tool.HndPos(3));
}

TEST_F(NetToolEditTest, StepSnappingRoundsTheLastSegmentToStepsFromTheOffset) {
    BindSteps(0.25, 0.1);
    struct Case {
        double dragged;
        double snapped;
        int count;
    } const cases[] = {{1.0, 1.1, 4}, {2.32, 2.35, 9}, {0.96, 0.85, 3}, {0.05, 0.1, 0}};
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(3, 2, 0)});
    NV3 last(3, 2, 0);
    for (Case const& c : cases) {
        NV3 const to(2 + c.dragged, 2, 0);
        DragOrtho(m_tool, 2, last, to);
        last = m_tool.HndPos(1);
        EXPECT_NEAR(m_tool.DistanceLast(), c.snapped, 1e-9) << c.dragged;
        EXPECT_NEAR(last.y, 2.0, 1e-12);
        EXPECT_EQ(m_tool.CalcLastSegStepCount(), c.count) << c.dragged;
    }
}

TEST_F(NetToolEditTest, AStepOfZeroOrAHugeQuotientLeavesTheLengthAsItIs) {
    Tag& on = OptTag("Step", new IntCell(1));
    Tag& dist = OptTag("StepDist", new DistCell(0.0));
    m_tool.SetStepSnap(on, dist, Vec2<int>(3, 2));
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(3.37, 2, 0)});
    EXPECT_NEAR(m_tool.CalcLastSegSnapDist(), 1.37, 1e-12);
    EXPECT_EQ(m_tool.CalcLastSegStepCount(), 0);
    // A step so fine that the count leaves every integer range still gives a finite length
    // and a count held at the 32-bit limit.
    static_cast<DistCell*>(dist.GetM())->ValM() = 1e-300;
    double const d = m_tool.CalcLastSegSnapDist();
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_NEAR(d, 1.37, 1e-9);
    EXPECT_EQ(m_tool.CalcLastSegStepCount(), 2147483647);
}

TEST_F(NetToolEditTest, WithASideStepSnappingNeedsAPlatformAndTheRightTurn) {
    Tag& side = OptTag("Side", new IntCell(0));
    Tag& platform = OptTag("Platform", new IntCell(0));
    BindSteps(0.5, 0.0);
    m_tool.SetSide(side);
    m_tool.SetPlatform(platform);
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0)});
    EXPECT_TRUE(m_tool.IsSnapStepPossible());
    // From the third point on, the turn of the last corner in the tool frame decides: the two
    // corners below turn opposite ways.
    struct Case {
        int side;
        int platform;
    } const cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    CSys<double> f;
    ASSERT_TRUE(m_tool.CalcToolRCSys(f));
    int turns[2] = {};
    ClickOrtho(m_tool, 2, NV3(6, 6, 0));
    for (int corner = 0; corner < 2; ++corner) {
        if (corner == 1) {
            m_tool.ChangePos(NV3(6, -2, 0));
            m_tool.Refresh();
        }
        NV3 const a = m_tool.HndPos(1) - m_tool.HndPos(0);
        NV3 const b = m_tool.HndPos(2) - m_tool.HndPos(1);
        int const turn = f.CalcAcwWorld(a, b).m_value;
        turns[corner] = turn;
        for (Case const& c : cases) {
            static_cast<IntCell*>(side.GetM())->ValM() = c.side;
            static_cast<IntCell*>(platform.GetM())->ValM() = c.platform;
            bool const expect =
                c.platform != 0 && ((c.side == 0 && turn != 1) || (c.side == 1 && turn == 1));
            EXPECT_EQ(m_tool.IsSnapStepPossible(), expect)
                << "corner " << corner << " side " << c.side << " platform " << c.platform;
        }
    }
    EXPECT_NE(turns[0], turns[1]);
    EXPECT_NE(turns[0], -1);
    EXPECT_NE(turns[1], -1);
}

TEST_F(NetToolEditTest, DeletingTakesTheActiveOrTheLastPointAndActivatesTheOneBefore) {
    m_tool.DeletePnt(); // empty: nothing
    EXPECT_EQ(m_tool.PntCount(), 0);
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0), NV3(2, 6, 0)});
    m_tool.m_hnd = SSlave<Hnd>();
    m_tool.DeletePnt();
    m_tool.Refresh();
    ASSERT_EQ(m_tool.PntCount(), 3);
    EXPECT_EQ(m_tool.FindPntI(), 2);
    EXPECT_TRUE(NetNear(m_tool.HndPos(2), NV3(6, 6, 0)));
    // The active point in the middle goes; its neighbours join.
    m_tool.ChangeIndex(1);
    m_tool.DeletePnt();
    m_tool.Refresh();
    ASSERT_EQ(m_tool.PntCount(), 2);
    EXPECT_TRUE(NetNear(m_tool.HndPos(1), NV3(6, 6, 0)));
    EXPECT_EQ(m_tool.FindPntI(), 0);
    // Every handle left in the tool's list is alive.
    m_tool.ResetEmptyHnds();
    for (int i = 0; i < m_tool.m_hnds.Length(); ++i) EXPECT_NE(m_tool.m_hnds[i]->GetObj(), nullptr);
    NetTool_DeleteLast del;
    m_tool.Processing(del);
    m_tool.Processing(del);
    m_tool.Refresh();
    EXPECT_EQ(m_tool.PntCount(), 0);
}

TEST_F(NetToolEditTest, ClosingNeedsThreePointsAndLockingNeedsMeetingEnds) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0)});
    m_tool.Close();
    m_tool.Refresh();
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 0);
    ClickOrtho(m_tool, 2, NV3(6, 6, 0));
    m_tool.LockUnLock(); // the ends do not meet
    m_tool.Refresh();
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 0);
    m_tool.Close();
    m_tool.Refresh();
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 1);
    EXPECT_EQ(m_tool.PntCount(), 3);
    m_tool.LockUnLock();
    m_tool.Refresh();
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 0);
}

TEST_F(NetToolEditTest, DraggingTheWidthHandleWritesWidthAndSide) {
    Tag& side = OptTag("Side", new IntCell(0));
    Tag& width = OptTag("Width", new DistCell(1.0));
    m_tool.SetSide(side);
    m_tool.SetWidth(width);
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0)});
    Hnd* const wh = m_tool.m_widthHnd.m_obj;
    ASSERT_NE(wh, nullptr);
    ASSERT_TRUE(wh->IsEnabled());
    NV3 const start = wh->m_pos;
    // Left in the top view's plane: one unit to the side of the first segment's middle.
    EXPECT_NEAR(start.Dist(NV3(4, 2, 0)), 1.0, 1e-9);
    DragOrtho(m_tool, 2, start, NV3(4, 2, 0) + (NV3(4, 2, 0) - start) * 2.5);
    EXPECT_NEAR(static_cast<DistCell const*>(width.Get())->Val(), 2.5, 1e-9);
    EXPECT_EQ(side.Int(), 1);
    // The refresh puts the handle on the new side at the new width.
    EXPECT_NEAR(m_tool.m_widthHnd.m_obj->m_pos.Dist(NV3(4, 2, 0)), 2.5, 1e-9);
    // Centred: the stored width is twice the handle's distance.
    static_cast<IntCell*>(side.GetM())->ValM() = 2;
    m_tool.Dirty();
    m_tool.Refresh();
    NV3 const c = m_tool.m_widthHnd.m_obj->m_pos;
    EXPECT_NEAR(c.Dist(NV3(4, 2, 0)), 1.25, 1e-9);
    DragOrtho(m_tool, 2, c, NV3(4, 2, 0) + (c - NV3(4, 2, 0)).Unit() * 0.75);
    EXPECT_NEAR(static_cast<DistCell const*>(width.Get())->Val(), 1.5, 1e-9);
    EXPECT_EQ(side.Int(), 2);
}

TEST_F(NetToolEditTest, APressOnACurveTakesItOverAsTheChain) {
    // The scene's curve runs from (20, 20) over (22, 21) to (24, 20).
    HCell owner;
    Tag& lineType = owner.AddTag("LineType", new IntCell(0));
    SceneEvent& ev = m_scene->Ev();
    ev.SetCursor(20, 20);
    ev.SetEventPnt(NV3(20, 20, 0));
    // Not a press: nothing.
    ev.m_phase = BEvent::e_PhaseDrag;
    EXPECT_FALSE(m_tool.FirstMousePick(*m_scene, lineType));
    ev.m_phase = BEvent::e_PhaseDown;
    // Away from the curve: nothing.
    ev.SetCursor(10, 10);
    ev.SetEventPnt(NV3(10, 10, 0));
    EXPECT_FALSE(m_tool.FirstMousePick(*m_scene, lineType));
    EXPECT_FALSE(m_tool.IsPhased());
    ev.SetCursor(20, 20);
    ev.SetEventPnt(NV3(20, 20, 0));
    ASSERT_TRUE(m_tool.FirstMousePick(*m_scene, lineType));
    m_tool.Refresh();
    EXPECT_TRUE(m_tool.IsPhased());
    // The scene's curve is a polyline: picked on its first line, it is taken over whole, all
    // its corners in order, as a polyline without knots.
    EXPECT_EQ(lineType.Int(), NetTool::e_LinePoly);
    ASSERT_EQ(m_tool.PntCount(), 3);
    EXPECT_TRUE(NetNear(m_tool.HndPos(0), NV3(20, 20, 0), 1e-9));
    EXPECT_TRUE(NetNear(m_tool.HndPos(1), NV3(22, 21, 0), 1e-9));
    EXPECT_TRUE(NetNear(m_tool.HndPos(2), NV3(24, 20, 0), 1e-9));
    EXPECT_EQ(m_tool.m_pickKnot.m_obj, nullptr);
    // The tool frame starts at the first point, along the work plane's X axis.
    CSys<double> f;
    ASSERT_TRUE(m_tool.CalcToolRCSys(f));
    EXPECT_TRUE(NetNear(f.origin, NV3(20, 20, 0), 1e-9));
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 0);
    // A phased tool takes nothing over.
    EXPECT_FALSE(m_tool.FirstMousePick(*m_scene, lineType));
}
