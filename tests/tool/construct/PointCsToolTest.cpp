// The adjust tool records a press and nothing else; the point-construction tool puts its frame
// on the work plane's own frame, marks the clicked point with its origin handle and turns its
// X axis with the direction handle, which always comes back to one unit along the axis.

#include "CsToolKit.h"

#include "tool/construct/AdjustTool.h"
#include "tool/construct/PointCsTool.h"

namespace {

using PointCsToolTest = CsToolFixture;

} // namespace

TEST_F(PointCsToolTest, TheAdjustToolOnlyRecordsThePress) {
    AdjustTool t;
    EXPECT_FALSE(t.IsAdjusted());
    EXPECT_EQ(t.TagCount(), CsTool::e_TagCount);
    m_ev.SetOrtho(2, SCV3(50, 50, 0));
    EXPECT_EQ(t.MouseDown(m_ev, *m_scene), MouseFirstClick);
    EXPECT_TRUE(t.IsAdjusted());
    // Never phased, no work plane, no frame.
    EXPECT_FALSE(t.IsPhased());
    EXPECT_FALSE(t.IsWorkUcs());
    CSys<double> cs;
    EXPECT_FALSE(t.CalcToolRCSys(cs));
    EXPECT_TRUE(CSys<double>::IsEqual(cs, Ucs::GroundCSys()));
    EXPECT_EQ(t.MouseDown(m_ev, *m_scene), MouseFirstClick);
    EXPECT_EQ(t.MouseMove(m_ev, *m_scene), MouseDrag);
    EXPECT_FALSE(t.IsPivotHnd());
    t.Reset();
    EXPECT_FALSE(t.IsAdjusted());
}

TEST_F(PointCsToolTest, TheFirstClickTakesThePlaneFrameAndMarksThePoint) {
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        PointCsTool t(e_PointCsDir);
        SCV3 const p(0.4, 0.6, 0);
        if (view == 0)
            PressOrtho(t, 2, p);
        else
            PressPersp(t, p);
        ASSERT_TRUE(t.IsPhased());
        CSys<double> cs;
        ASSERT_TRUE(t.CalcToolRCSys(cs));
        Ucs const& w = *t.WorkUcsC();
        // On the plane along its X axis; in the top view at its origin (a plane picked on a
        // face is re-anchored at its corner afterwards, and the tool keeps its place).
        if (view == 0) {
            EXPECT_TRUE(CsNear(cs.origin, w.m_cs.origin, 1e-9));
        }
        EXPECT_NEAR((cs.origin - w.m_cs.origin).Dot(w.m_cs.k), 0.0, 1e-9);
        EXPECT_TRUE(CsNear(cs.i, w.m_cs.i, 1e-12));
        ASSERT_NE(t.m_pivotHnd.m_obj, nullptr);
        ASSERT_NE(t.m_dirHnd.m_obj, nullptr);
        EXPECT_EQ(t.m_pivotHnd.m_obj->m_priority, PointCsTool::c_id_pivot);
        EXPECT_TRUE(CsNear(t.m_pivotHnd.m_obj->m_pos, p, 1e-6));
        // The direction handle one unit along the plane's X axis from the tool origin.
        EXPECT_TRUE(CsNear(t.m_dirHnd.m_obj->m_pos, cs.origin + w.m_cs.i, 1e-9));
        EXPECT_EQ(t.m_hnd.GetObj(), t.m_pivotHnd.m_obj);
    }
}

TEST_F(PointCsToolTest, TheHandlesMoveTheOriginAndTurnTheAxis) {
    PointCsTool t(e_PointCsDir);
    PressOrtho(t, 2, SCV3(2, 2, 0));
    // A press beside both handles takes the origin handle; the drag moves the tool origin.
    PressOrtho(t, 2, SCV3(9, 9, 0));
    ASSERT_EQ(t.m_hnd.GetObj(), t.m_pivotHnd.m_obj);
    DragOrtho(t, 2, SCV3(3, 1, 0));
    CSys<double> cs;
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.origin, SCV3(3, 1, 0), 1e-9));
    // The direction handle is carried along, a unit from the origin.
    EXPECT_TRUE(CsNear(t.m_dirHnd.m_obj->m_pos, cs.origin + cs.i, 1e-9));
    // Turning: the X axis points at the dragged handle, which comes back to unit distance.
    t.m_hnd = SSlave<Hnd>(*t.m_dirHnd.m_obj);
    DragOrtho(t, 2, SCV3(3, 5, 0));
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.i, SCV3(0, 1, 0), 1e-9));
    EXPECT_TRUE(CsNear(t.m_dirHnd.m_obj->m_pos, SCV3(3, 2, 0), 1e-9));
    EXPECT_TRUE(CsNear(cs.origin, SCV3(3, 1, 0), 1e-9));
    t.Reset();
    EXPECT_EQ(t.m_pivotHnd.m_obj, nullptr);
    EXPECT_EQ(t.m_dirHnd.m_obj, nullptr);
    EXPECT_FALSE(t.IsPhased());
}

TEST_F(PointCsToolTest, WithoutADirectionOnlyTheOriginAndNoLine) {
    using Rec = RecordingViewport<double, Viewport>;
    for (bool dir : {false, true}) {
        SCOPED_TRACE(dir);
        PointCsTool t(dir ? e_PointCsDir : e_PointCsNone);
        PressOrtho(t, 2, SCV3(1, 1, 0));
        EXPECT_EQ(t.m_dirHnd.m_obj != nullptr, dir);
        auto const vpOwn = CsAxisView(2);
        Rec& vp = *vpOwn;
        // Handles are drawn even when the caller asks for none.
        t.Draw(vp, false, false, false);
        auto const lines = vp.CallsOf(Rec::Line);
        bool joined = false;
        for (auto const& c : lines)
            joined = joined || (dir && CsNear(c.a, t.m_pivotHnd.m_obj->m_pos) &&
                                CsNear(c.b, t.m_dirHnd.m_obj->m_pos));
        EXPECT_EQ(joined, dir);
        EXPECT_GT(vp.m_calls.size(), 0u);
    }
    // The registry's tool has no direction handle.
    PointCsTool* made = PointCsTool::Create();
    EXPECT_EQ(made->m_mode, e_PointCsNone);
    delete made;
}
