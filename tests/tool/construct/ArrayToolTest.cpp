// The array tool: the first click places the array's frame and its handles, the size handles
// write signed sizes along the tool's axes, the direction handle turns the frame and the size
// handles follow, the count buttons step the server's counts (never below 1) and are made
// once; without size handles only the frame is placed and its axes are drawn.

#include "CsToolKit.h"

#include "cell/ParamCells.h"
#include "tool/construct/ArrayTool.h"

#include <algorithm>

namespace {

class ArrayToolTest : public CsToolFixture {
protected:
    void DragHnd(ArrayTool& t, SObject<Hnd> const& h, SCV3 const& to) {
        t.m_hnd = SSlave<Hnd>(*h.m_obj);
        DragOrtho(t, 2, to);
    }
};

} // namespace

TEST_F(ArrayToolTest, TagsAndDefaults) {
    ArrayTool t;
    ASSERT_EQ(t.TagCount(), ArrayTool::e_TagCount);
    EXPECT_EQ(t.FindTag("SizeX"), 15);
    EXPECT_EQ(t.FindTag("SizeY"), 16);
    EXPECT_EQ(t.FindTag("SizeHnd"), 17);
    EXPECT_TRUE(t.IsSizeHnd());
    t.AllocTags();
    EXPECT_EQ(t.TagCount(), ArrayTool::e_TagCount);
    static_cast<DistCell*>(t.TagM(ArrayTool::e_SizeX).GetM())->ValM() = 3.0;
    static_cast<BoolCell*>(t.TagM(ArrayTool::e_SizeHnd).GetM())->ValM() = false;
    t.DefaultTags();
    EXPECT_EQ(t.SizeX(), 0.0);
    EXPECT_TRUE(t.IsSizeHnd());
}

TEST_F(ArrayToolTest, SizeHandlesWriteSignedSizesAlongTheToolAxes) {
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        ArrayTool t;
        Click(t, view, SCV3(0.5, 0.5, 0));
        ASSERT_TRUE(t.IsPhased());
        ASSERT_NE(t.m_hndSizeX.m_obj, nullptr);
        ASSERT_NE(t.m_hndDir.m_obj, nullptr);
        EXPECT_EQ(t.m_hnd.GetObj(), t.m_hndOrigin.m_obj);
        EXPECT_TRUE(t.m_hndOrigin.m_obj->IsPivot());
        CSys<double> cs;
        ASSERT_TRUE(t.CalcToolRCSys(cs));
        // Handles start on the origin (sizes 0).
        EXPECT_TRUE(CsNear(t.m_hndSizeX.m_obj->m_pos, cs.origin, 1e-9));
        // Dragging in the plane: the size is the parameter along the axis, signed.
        struct Case {
            double along;
            double across;
        };
        for (Case const c : {Case{3.0, 0.4}, Case{-2.0, -1.0}}) {
            DragHnd(t, t.m_hndSizeX, cs.origin + cs.i * c.along + cs.j * c.across);
            EXPECT_NEAR(t.SizeX(), c.along, 1e-9);
            // The refresh puts the handle back on the axis.
            EXPECT_TRUE(CsNear(t.m_hndSizeX.m_obj->m_pos, cs.origin + cs.i * c.along, 1e-9));
            // The direction handle stands half-way along X.
            EXPECT_TRUE(CsNear(t.m_hndDir.m_obj->m_pos, cs.origin + cs.i * (c.along / 2), 1e-9));
        }
        DragHnd(t, t.m_hndSizeY, cs.origin + cs.j * 1.5 + cs.i * 0.3);
        EXPECT_NEAR(t.SizeY(), 1.5, 1e-9);
        EXPECT_TRUE(CsNear(t.m_hndSizeY.m_obj->m_pos, cs.origin + cs.j * 1.5, 1e-9));
    }
}

TEST_F(ArrayToolTest, TheDirectionHandleTurnsTheFrameAndTheSizesFollow) {
    ArrayTool t;
    Click(t, 0, SCV3(1, 1, 0));
    CSys<double> cs;
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    DragHnd(t, t.m_hndSizeX, cs.origin + cs.i * 4.0);
    DragHnd(t, t.m_hndSizeY, cs.origin + cs.j * 2.0);
    // Turn X towards (1, 5): the frame turns about the origin.
    DragHnd(t, t.m_hndDir, SCV3(1, 5, 0));
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.origin, SCV3(1, 1, 0), 1e-9));
    EXPECT_TRUE(CsNear(cs.i, SCV3(0, 1, 0), 1e-9));
    EXPECT_NEAR(t.SizeX(), 4.0, 1e-12);
    EXPECT_NEAR(t.SizeY(), 2.0, 1e-12);
    EXPECT_TRUE(CsNear(t.m_hndSizeX.m_obj->m_pos, SCV3(1, 5, 0), 1e-9));
    EXPECT_TRUE(CsNear(t.m_hndSizeY.m_obj->m_pos, SCV3(1, 1, 0) + cs.j * 2.0, 1e-9));
    EXPECT_TRUE(CsNear(t.m_hndDir.m_obj->m_pos, SCV3(1, 3, 0), 1e-9));
    // The origin drags everything along.
    DragHnd(t, t.m_hndOrigin, SCV3(3, 1, 0));
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.origin, SCV3(3, 1, 0), 1e-9));
    EXPECT_TRUE(CsNear(t.m_hndSizeX.m_obj->m_pos, SCV3(3, 5, 0), 1e-9));
}

TEST_F(ArrayToolTest, CountButtonsStepTheCountsAndAreMadeOnce) {
    ArrayTool t;
    HCell opt;
    Tag& cx = opt.AddTag("ArrayCloneCountX", new IntCell(1));
    Tag& cy = opt.AddTag("ArrayCloneCountY", new IntCell(3));
    Tag& cz = opt.AddTag("ArrayCloneCountZ", new IntCell(1));
    t.IniHandlesButtons(cx, cy, cz);
    ASSERT_EQ(t.m_toolButs.m_buts.Length(), 4);
    t.IniHandlesButtons(cx, cy, cz);
    EXPECT_EQ(t.m_toolButs.m_buts.Length(), 4);
    for (UcsBut* b : {t.m_butXMinus.GetObj(), t.m_butXPlus.GetObj(), t.m_butYMinus.GetObj(),
                      t.m_butYPlus.GetObj()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->m_shown);
    }
    EXPECT_EQ(t.m_butYPlus.GetObj()->m_row, 0);
    EXPECT_EQ(t.m_butYPlus.GetObj()->m_col, -1);
    Click(t, 0, SCV3(1, 1, 0));
    CSys<double> cs;
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    DragHnd(t, t.m_hndSizeX, cs.origin + cs.i * 4.0);
    // The X pair hangs at the X size handle.
    EXPECT_EQ(t.m_butXMinus.GetObj()->m_hnd.GetObj(), t.m_hndSizeX.m_obj);
    EXPECT_EQ(t.m_butYPlus.GetObj()->m_hnd.GetObj(), t.m_hndSizeY.m_obj);
    // Pressing the buttons through the tool: " - " stops at 1, " + " counts up.
    auto press = [&](UcsBut& b) {
        VectorArray<Vec3<double>, double> frame;
        ASSERT_TRUE(b.GenerateFrame(frame, m_ev.m_vp));
        m_ev.SetOrtho(2, (frame[0] + frame[2]) * 0.5);
        m_ev.m_downVpt = m_ev.m_vpt;
        EXPECT_EQ(t.MouseDown(m_ev, *m_scene), MouseNone);
        t.Refresh();
    };
    press(*t.m_butXMinus.GetObj());
    EXPECT_EQ(cx.Int(), 1);
    press(*t.m_butXPlus.GetObj());
    press(*t.m_butXPlus.GetObj());
    EXPECT_EQ(cx.Int(), 3);
    press(*t.m_butYMinus.GetObj());
    EXPECT_EQ(cy.Int(), 2);
    // Reset keeps the buttons.
    t.Reset();
    EXPECT_EQ(t.m_hndSizeX.m_obj, nullptr);
    EXPECT_EQ(t.m_toolButs.m_buts.Length(), 4);
}

TEST_F(ArrayToolTest, WithoutSizeHandlesOnlyTheFrameIsPlacedAndItsAxesDrawn) {
    using Rec = RecordingViewport<double, Viewport>;
    ArrayTool t;
    static_cast<BoolCell*>(t.TagM(ArrayTool::e_SizeHnd).GetM())->ValM() = false;
    Click(t, 0, SCV3(2, 2, 0));
    EXPECT_NE(t.m_hndOrigin.m_obj, nullptr);
    EXPECT_EQ(t.m_hndSizeX.m_obj, nullptr);
    EXPECT_EQ(t.m_hndDir.m_obj, nullptr);
    DragOrtho(t, 2, SCV3(3, 4, 0));
    CSys<double> cs;
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.origin, SCV3(3, 4, 0), 1e-9));
    auto const vpOwn = CsAxisView(2);
    Rec& vp = *vpOwn;
    t.DrawHelpers(vp, true);
    EXPECT_GE(vp.Count(Rec::Line) + vp.Count(Rec::LinePix), 2);
    // With sizes: the two segments from the origin and the labels.
    ArrayTool s;
    Click(s, 0, SCV3(0, 0, 0));
    ASSERT_TRUE(s.CalcToolRCSys(cs));
    DragHnd(s, s.m_hndSizeX, cs.i * 2.0);
    DragHnd(s, s.m_hndSizeY, cs.j * 3.0);
    auto const vp2Own = CsAxisView(2);
    Rec& vp2 = *vp2Own;
    s.DrawHelpers(vp2, true);
    auto const lines = vp2.CallsOf(Rec::Line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NEAR(lines[0].a.Dist(lines[0].b), 2.0, 1e-9);
    EXPECT_NEAR(lines[1].a.Dist(lines[1].b), 3.0, 1e-9);
    auto const texts = vp2.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "x"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "y"), texts.end());
}
