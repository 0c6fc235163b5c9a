// The chain tool's refresh of handles, constraints and the preview curve: automatic and manual
// locking, the constraints of open and closed chains, the button states, the width handle, the
// four tangent handles and the preview curve of each line type.

#include "NetToolKit.h"

#include "cell/ParamCells.h"
#include "scene/UcsBut.h"
#include "tool/ConstrKinds.h"

#include <cmath>

namespace {

class NetToolHndsTest : public NetChainFixture {
protected:
    HCell m_opt;

    // Hnd i's constraint as a chain constraint between the handles of points a and b.
    ::testing::AssertionResult ChainBetween(int i, int a, int b) {
        Constr const* c = m_tool.PntHnd(i)->ConstrC();
        if (c == nullptr || !c->IsChain()) return ::testing::AssertionFailure() << "no chain";
        if (c->Prev().GetObj() != m_tool.PntHnd(a) || c->Next().GetObj() != m_tool.PntHnd(b))
            return ::testing::AssertionFailure() << "other neighbours";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult PivotOn(int i, int a) {
        Constr const* c = m_tool.PntHnd(i)->ConstrC();
        if (c == nullptr || !c->IsPivot()) return ::testing::AssertionFailure() << "no pivot";
        if (c->PivotHnd().GetObj() != m_tool.PntHnd(a))
            return ::testing::AssertionFailure() << "other pivot";
        return ::testing::AssertionSuccess();
    }
    // A four-point chain whose last point is dragged onto the first.
    void JoinedSquare() {
        ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0), NV3(2, 6, 0)});
        DragOrtho(m_tool, 2, NV3(2, 6, 0), NV3(2.05, 2.05, 0));
    }
};

} // namespace

TEST_F(NetToolHndsTest, WithAutoLockAChainWhoseEndsMeetClosesOverItsFirstPoint) {
    SetAutoLock(1);
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0)});
    // Before the ends meet: pivots at the ends, a chain constraint in the middle.
    EXPECT_TRUE(PivotOn(0, 1));
    EXPECT_TRUE(ChainBetween(1, 0, 2));
    EXPECT_TRUE(PivotOn(2, 1));
    ClickOrtho(m_tool, 2, NV3(2, 6, 0));
    DragOrtho(m_tool, 2, NV3(2, 6, 0), NV3(2.05, 2.05, 0));
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 1);
    ASSERT_EQ(m_tool.PntCount(), 3);
    EXPECT_TRUE(ChainBetween(0, 2, 1));
    EXPECT_TRUE(ChainBetween(1, 0, 2));
    EXPECT_TRUE(ChainBetween(2, 1, 0));
    // The closed chain exports three positions and its preview is a closed polyline.
    NetTool::Pts3 pos;
    ASSERT_TRUE(m_tool.ExportChain(pos, nullptr, nullptr, nullptr));
    EXPECT_EQ(pos.Length(), 3);
    ASSERT_NE(m_tool.m_previewCur.m_obj, nullptr);
    EXPECT_EQ(m_tool.m_previewCur.m_obj->SegCount(), 3);
    // The "LCK" button is shown, anchored at the first point.
    UcsBut const* lck = m_tool.m_butLock.GetObj();
    ASSERT_NE(lck, nullptr);
    EXPECT_TRUE(lck->m_shown);
    EXPECT_EQ(lck->m_hnd.GetObj(), m_tool.PntHnd(0));
    EXPECT_TRUE(m_tool.m_widthHnd.m_obj == nullptr);
}

TEST_F(NetToolHndsTest, WithoutAutoLockTheChainStaysOpenUntilTheLockButtonIsPressed) {
    JoinedSquare();
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 0);
    ASSERT_EQ(m_tool.PntCount(), 4);
    UcsBut* lck = m_tool.m_butLock.GetObj();
    ASSERT_NE(lck, nullptr);
    EXPECT_TRUE(lck->m_shown);
    EXPECT_EQ(lck->m_hnd.GetObj(), m_tool.PntHnd(0));
    // The button toggles "Locked"; the refresh drops the duplicate and closes the chain.
    *m_tool.TagM(NetTool::e_Locked).IntDirt() = 1;
    m_tool.Refresh();
    EXPECT_EQ(m_tool.PntCount(), 3);
    EXPECT_TRUE(ChainBetween(0, 2, 1));
    EXPECT_TRUE(lck->m_shown);
    // Unlocking opens it again: pivots at the ends.
    m_tool.LockUnLock();
    m_tool.Refresh();
    EXPECT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 0);
    EXPECT_TRUE(PivotOn(0, 1));
    EXPECT_TRUE(PivotOn(2, 1));
    EXPECT_FALSE(lck->m_shown);
}

TEST_F(NetToolHndsTest, TheStartAndEndButtonsShowOnlyOnAnOpenChainOfTwoOrMorePoints) {
    m_tool.IniStartEnd();
    UcsBut const* start = m_tool.m_butStart.GetObj();
    UcsBut const* end = m_tool.m_butEnd.GetObj();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    ClickOrtho(m_tool, 2, NV3(2, 2, 0));
    EXPECT_FALSE(start->m_shown);
    EXPECT_FALSE(end->m_shown);
    ChainTop(m_tool, {NV3(6, 2, 0), NV3(6, 6, 0), NV3(2, 6, 0)});
    EXPECT_TRUE(start->m_shown);
    EXPECT_TRUE(end->m_shown);
    DragOrtho(m_tool, 2, NV3(2, 6, 0), NV3(2.05, 2.05, 0));
    EXPECT_FALSE(start->m_shown);
    EXPECT_FALSE(end->m_shown);
}

TEST_F(NetToolHndsTest, TheWidthHandleStandsBesideTheFirstSegmentBySide) {
    Tag& side = m_opt.AddTag("Side", new IntCell(2));
    Tag& width = m_opt.AddTag("Width", new DistCell(1.0));
    m_tool.SetSide(side);
    m_tool.SetWidth(width);
    ClickOrtho(m_tool, 2, NV3(2, 2, 0));
    ASSERT_NE(m_tool.m_widthHnd.m_obj, nullptr);
    EXPECT_FALSE(m_tool.m_widthHnd.m_obj->IsEnabled());
    ClickOrtho(m_tool, 2, NV3(6, 2, 0));
    Hnd const* wh = m_tool.m_widthHnd.m_obj;
    ASSERT_TRUE(wh->IsEnabled());
    CSys<double> f;
    f.Alloc2PntIKport(NV3(2, 2, 0), NV3(6, 2, 0), m_tool.WorkCSys().k);
    NV3 const mid(4, 2, 0);
    struct Case {
        int side;
        double along; // along the frame's j axis
    } const cases[] = {{2, 0.5}, {0, 1.0}, {1, -1.0}};
    for (Case const& c : cases) {
        static_cast<IntCell*>(side.GetM())->ValM() = c.side;
        m_tool.Dirty();
        m_tool.Refresh();
        EXPECT_TRUE(NetNear(wh->m_pos, mid + f.j * c.along, 1e-12)) << c.side;
    }
}

TEST_F(NetToolHndsTest, TangentHandlesStandAcrossTheEndsAndMirrorWhenDragged) {
    m_tool.IniTangent();
    // A straight chain on the ground plane, drawn in perspective.
    ClickGround(m_tool, NV3(0, 0, 0));
    ClickGround(m_tool, NV3(10, 0, 0));
    ASSERT_EQ(m_tool.PntCount(), 2);
    *m_tool.TagM(NetTool::e_Tangent).IntDirt() = 1;
    m_tool.Refresh();
    ASSERT_EQ(m_tool.m_tangentHnds.Length(), 4);
    ASSERT_TRUE(m_tool.IsTangentAvail());
    NV3 const t[4] = {m_tool.m_tangentHnds[0]->m_pos, m_tool.m_tangentHnds[1]->m_pos,
                      m_tool.m_tangentHnds[2]->m_pos, m_tool.m_tangentHnds[3]->m_pos};
    NV3 const ends[2] = {NV3(0, 0, 0), NV3(10, 0, 0)};
    for (int k = 0; k < 4; ++k) {
        NV3 const& e = ends[k / 2];
        EXPECT_NEAR(t[k].Dist(e), 3.0, 1e-9) << k;
        // Across the segment, in the ground plane.
        EXPECT_NEAR((t[k] - e).Dot(NV3(1, 0, 0)), 0.0, 1e-9) << k;
        EXPECT_NEAR(t[k].y, 0.0, 1e-9) << k;
    }
    EXPECT_TRUE(NetNear((t[0] + t[1]) * 0.5, ends[0]));
    EXPECT_TRUE(NetNear((t[2] + t[3]) * 0.5, ends[1]));
    // Only the tangent handles can be dragged now.
    EXPECT_FALSE(m_tool.PntHnd(0)->IsEnabled());
    EXPECT_FALSE(m_tool.PntHnd(1)->IsEnabled());
    // Dragging handle 2 moves handle 3 to the mirrored place about the last point.
    m_tool.m_hnd = SSlave<Hnd>(m_tool.m_tangentHnds[2]);
    m_tool.m_tangentHnds[2]->m_pos = NV3(12, 0, 2);
    m_ev.SetOrtho(1, NV3(12, 0, 2));
    m_ev.m_phase = BEvent::e_PhaseDrag;
    m_tool.m_tangentHnds[2]->SetConstr(nullptr);
    m_tool.MouseMove(m_ev, *m_scene);
    m_tool.Refresh();
    NV3 const moved = m_tool.m_tangentHnds[2]->m_pos;
    EXPECT_TRUE(NetNear(m_tool.m_tangentHnds[3]->m_pos, ends[1] * 2.0 - moved, 1e-9));
    // The exports carry the two tangent vectors.
    NetTool::Pts3 pos;
    NetTool::Pts3 tan;
    ASSERT_TRUE(m_tool.ExportChain(pos, nullptr, nullptr, &tan));
    ASSERT_EQ(tan.Length(), 2);
    EXPECT_TRUE(NetNear(tan[0], t[1] - t[0]));
    EXPECT_TRUE(NetNear(tan[1], m_tool.m_tangentHnds[3]->m_pos - moved));
    // Off again: the handles go and the points can be dragged.
    *m_tool.TagM(NetTool::e_Tangent).IntDirt() = 0;
    m_tool.Refresh();
    EXPECT_EQ(m_tool.m_tangentHnds.Length(), 0);
    EXPECT_TRUE(m_tool.PntHnd(0)->IsEnabled());
    EXPECT_TRUE(m_tool.PntHnd(1)->IsEnabled());
    EXPECT_FALSE(m_tool.IsTangentAvail());
}

TEST_F(NetToolHndsTest, TangentsCannotBeTurnedOnForALockedChain) {
    SetAutoLock(1);
    m_tool.IniTangent();
    JoinedSquare();
    ASSERT_EQ(m_tool.TagC(NetTool::e_Locked).Int(), 1);
    EXPECT_FALSE(m_tool.m_butTan.GetObj()->m_shown);
    *m_tool.TagM(NetTool::e_Tangent).IntDirt() = 1;
    m_tool.Refresh();
    EXPECT_EQ(m_tool.TagC(NetTool::e_Tangent).Int(), 0);
    EXPECT_EQ(m_tool.m_tangentHnds.Length(), 0);
}

TEST_F(NetToolHndsTest, ThePreviewCurveFollowsTheLineTypeAndTheLock) {
    // Two points at the same place have no preview curve.
    ClickOrtho(m_tool, 2, NV3(2, 2, 0));
    m_tool.AddPnt(NV3(2, 2, 0));
    m_tool.Refresh();
    EXPECT_EQ(m_tool.m_previewCur.m_obj, nullptr);
    m_tool.Reset();

    std::vector<NV3> const square = {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0), NV3(2, 6, 0)};
    struct Case {
        int lineType;
        bool spline;
    } const cases[] = {{0, false}, {1, false}, {2, true}};
    for (Case const& c : cases) {
        SetGlobalLineType(c.lineType);
        NetTool tool;
        tool.IniMode(NetTool::e_ModeFree);
        ChainTop(tool, square);
        tool.Close();
        tool.Refresh();
        NurbsCurve<double> const* cur = tool.m_previewCur.m_obj;
        ASSERT_NE(cur, nullptr) << c.lineType;
        EXPECT_TRUE(cur->m_closed) << c.lineType;
        if (!c.spline) {
            // The control polygon, closing segment included.
            ASSERT_EQ(cur->SegCount(), 4);
            for (int s = 0; s < 4; ++s) {
                NV3 a;
                NV3 b;
                cur->Seg()[s]->CalcPnt(a, cur->Seg()[s]->StartT());
                cur->Seg()[s]->CalcPnt(b, cur->Seg()[s]->EndT());
                EXPECT_TRUE(NetNear(a, square[s]));
                EXPECT_TRUE(NetNear(b, square[(s + 1) % 4]));
            }
        } else {
            // A closed interpolating spline passes through every chain point.
            BaseSegment<double> const* seg = cur->Seg()[0];
            for (NV3 const& p : square) {
                double best = 1e300;
                for (int k = 0; k <= 2000; ++k) {
                    NV3 q;
                    seg->CalcPnt(q, seg->StartT() + (seg->EndT() - seg->StartT()) * k / 2000.0);
                    best = std::min(best, q.Dist(p));
                }
                EXPECT_LT(best, 1e-2);
            }
            NV3 a;
            NV3 b;
            seg->CalcPnt(a, seg->StartT());
            seg->CalcPnt(b, seg->EndT());
            EXPECT_TRUE(NetNear(a, b, 1e-9));
        }
        tool.Reset();
    }
}
