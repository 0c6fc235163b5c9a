// The drag and point tools: a drag along a world axis or along the perpendicular or tangent of
// the picked element stays on that line in orthographic and perspective views; the point tool
// places and moves the snapped point; both offer presses to their buttons first and let them
// go on the release; a release ends the drag.

#include "../scene/OptTreeKit.h"
#include "../scene/SceneKit.h"
#include "../snap/SnapCoreKit.h"

#include "../mesh/polys/NSurfKit.h"

#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/polys/NSurf.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/HVal.h"
#include "scene/SceneCells.h"
#include "snap/CSnap.h"
#include "sys/VirtualGate.h"
#include "tool/ConstrKinds.h"
#include "tool/DragTool.h"
#include "tool/PointTool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A unit square face in z = 0 and a polyline from (0, 3) to (2, 3).
void DragTestScene(CurveMemElements& mem) {
    int const a = mem.AddVertex({0, 0, 0});
    int const b = mem.AddVertex({1, 0, 0});
    int const c = mem.AddVertex({1, 1, 0});
    int const d = mem.AddVertex({0, 1, 0});
    mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
    mem.AddCurve({{0, 3, 0}, {2, 3, 0}}, false);
    mem.Load();
}

class DragToolTest : public ::testing::Test {
protected:
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;
    SnapCoreEvent ev;
    std::unique_ptr<KitScene> scene;

    void SetUp() override {
        OptTreeUp(+[] {
            RegisterConstrCells();
            RegisterToolCells();
        });
        DragTestScene(mem);
        opts.snap_pixels = 2;
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
        scene = std::make_unique<KitScene>();
    }
    void TearDown() override {
        scene.reset();
        snap.reset();
        OptTreeDown();
    }
    void SetDragCtrl(int v) {
        ModifyOpt* m = g_opt.m_obj->TagAs<ModifyOpt>(Opt::e_Modify);
        ASSERT_NE(m, nullptr);
        *m->TagM(ModifyOpt::e_DragCtrl).IntM() = v;
    }
    // A press in the top view at p; Ctrl held switches the constraints on (the angle switch).
    void PressAt(SCV3 const& p) {
        ev.SetOrtho(2, p);
        ev.m_downVpt = ev.m_vpt;
        ev.m_flags = BEvent::f_Ctrl;
    }
    static SCV3 Pos(BTool const& t) { return t.m_hnd.GetObj()->m_pos; }
};

} // namespace

TEST_F(DragToolTest, AWorldAxisHoldsTheDragInTopAndPerspectiveViews) {
    SetDragCtrl(e_DragY);
    DragTool tool(*snap);
    PressAt(SCV3(5, 5, 0));
    ASSERT_EQ(tool.MouseDown(ev, *scene), MouseFirstClick);
    ASSERT_TRUE(tool.IsPhased());
    EXPECT_EQ(Pos(tool), SCV3(5, 5, 0));
    ASSERT_NE(tool.m_hnd.GetObj()->ConstrC(), nullptr);
    // Nothing was under the pointer: each pick list has one empty entry.
    ASSERT_EQ(tool.m_polPicks.Length(), 1);
    EXPECT_EQ(tool.m_polPicks[0]->Length(), 0);
    ev.SetOrtho(2, SCV3(7, 9, 0));
    EXPECT_EQ(tool.MouseMove(ev, *scene), MouseNone);
    EXPECT_NEAR(Pos(tool).x, 5.0, 1e-9);
    EXPECT_NEAR(Pos(tool).y, 9.0, 1e-9);
    EXPECT_NEAR(Pos(tool).z, 0.0, 1e-9);
    // In perspective, a cursor anywhere leaves the handle on the line x = 5, z = 0.
    for (SCV3 const& target : {SCV3(8, 7, 0), SCV3(3, 12, 2), SCV3(5, 1, -1)}) {
        ev.SetPersp(SCV3(20, -10, 15), SCV3(-1, 1, -1), target);
        tool.MouseMove(ev, *scene);
        EXPECT_NEAR(Pos(tool).x, 5.0, 1e-9);
        EXPECT_NEAR(Pos(tool).z, 0.0, 1e-9);
    }
    // Without Ctrl the constraint lets go (the angle switch): the handle follows the cursor.
    ev.m_flags = 0;
    ev.SetOrtho(2, SCV3(7, 9, 0));
    tool.MouseMove(ev, *scene);
    EXPECT_NEAR(Pos(tool).x, 7.0, 1e-9);
    // The release ends the drag: no handle, no picks.
    EXPECT_EQ(tool.MouseUp(ev, *scene), MouseNone);
    EXPECT_FALSE(tool.IsPhased());
    EXPECT_EQ(tool.m_hnd.GetObj(), nullptr);
    EXPECT_EQ(tool.m_hnds.Length(), 0);
    EXPECT_EQ(tool.m_curPicks.Length(), 0);
    EXPECT_EQ(tool.m_polPicks.Length(), 0);
    EXPECT_EQ(tool.m_nurbPicks.Length(), 0);
}

TEST_F(DragToolTest, PickedElementsGiveTheDragItsStartAndDirection) {
    struct Case {
        char const* what;
        int ctrl;
        SCV3 press;  // on the element
        SCV3 origin; // the drag's start point
        SCV3 cursor; // where the pointer goes
        SCV3 moved;  // where the handle ends up
    };
    Case const cases[] = {
        // The square's bottom edge pulled out along -Y; the polyline slid along itself.
        {"edge perpendicular", e_DragPerp, SCV3(0.75, 0.001, 0), SCV3(0.75, 0, 0), SCV3(0.9, -2, 0),
         SCV3(0.75, -2, 0)},
        {"curve tangent", e_DragTan, SCV3(0.7, 3.001, 0), SCV3(0.7, 3, 0), SCV3(1.5, 4, 0),
         SCV3(1.5, 3, 0)},
        // The polyline's first control point along the start tangent, its last along the
        // perpendicular in the view plane; a world axis keeps its direction.
        {"first point tangent", e_DragTan, SCV3(0.001, 3.001, 0), SCV3(0, 3, 0), SCV3(-1.5, 4, 0),
         SCV3(-1.5, 3, 0)},
        {"last point perpendicular", e_DragPerp, SCV3(1.999, 3.001, 0), SCV3(2, 3, 0),
         SCV3(2.5, 5, 0), SCV3(2, 5, 0)},
        {"last point along X", e_DragX, SCV3(1.999, 3.001, 0), SCV3(2, 3, 0), SCV3(4, 7, 0),
         SCV3(4, 3, 0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SetDragCtrl(c.ctrl);
        DragTool tool(*snap);
        PressAt(c.press);
        ASSERT_EQ(tool.MouseDown(ev, *scene), MouseFirstClick);
        EXPECT_LT(Pos(tool).Dist(c.origin), 1e-9);
        ASSERT_EQ(tool.m_curPicks.Length(), 1);
        ASSERT_EQ(tool.m_polPicks.Length(), 1);
        EXPECT_GT(tool.m_curPicks[0]->Length() + tool.m_polPicks[0]->Length(), 0);
        ev.SetOrtho(2, c.cursor);
        tool.MouseMove(ev, *scene);
        EXPECT_LT(Pos(tool).Dist(c.moved), 1e-9);
        tool.MouseUp(ev, *scene);
    }
}

TEST_F(DragToolTest, AShiftDragOnANurbsControlPointChangesItsWeightInstead) {
    // A flat cubic surface over the 4 x 4 control points (10 + u, 10 + v, 0).
    Polys& ps = snap->m_polys;
    DynamicGrid<int> const ids = nsk::AddGridPoints(ps.m_pnts, 4, 4, 10.0, 10.0);
    Surf* s = nsk::MakeNSurf(ps.m_pnts, ids);
    ps.m_surfs.m_items =
        MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count, ps.m_surfs.m_capacity, s, 1);
    SetDragCtrl(e_DragX);
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        DragTool tool(*snap);
        PressAt(SCV3(11.005, 12.005, 0));
        if (shift) ev.m_flags |= BEvent::f_Shift;
        ASSERT_EQ(tool.MouseDown(ev, *scene), MouseFirstClick);
        EXPECT_LT(Pos(tool).Dist(SCV3(11, 12, 0)), 1e-12);
        // The picked control point's weight is the value to adjust, only with Shift.
        auto const* vt = static_cast<ValType const*>(tool.TagC(DragTool::e_DragValType).Get());
        EXPECT_EQ(vt->Type(), ValType::e_KindWeight);
        EXPECT_EQ(vt->Adjust(), ValType::e_AdjShift);
        EXPECT_EQ(vt->Range(), ValType::e_RngPositive);
        auto const* val = static_cast<DblCell const*>(tool.TagC(DragTool::e_DragVal).Get());
        EXPECT_DOUBLE_EQ(val->Val(), 1.0);
        ev.SetOrtho(2, SCV3(11.5, 12.3, 0));
        tool.MouseMove(ev, *scene);
        if (shift) {
            // The point stays; the weight follows the drag.
            EXPECT_LT(Pos(tool).Dist(SCV3(11, 12, 0)), 1e-12);
            EXPECT_NE(val->Val(), 1.0);
            EXPECT_GE(val->Val(), 0.0);
        } else {
            // The point goes along X; the weight stays.
            EXPECT_LT(Pos(tool).Dist(SCV3(11.5, 12, 0)), 1e-9);
            EXPECT_DOUBLE_EQ(val->Val(), 1.0);
        }
        // The value label shows while the weight is being adjusted.
        RecordingViewport<double> vp;
        tool.DrawHelpers(vp, shift, 0);
        EXPECT_EQ(vp.Texts().size(), shift ? 1u : 0u);
    }
}

TEST_F(DragToolTest, TagsAndTheirReset) {
    DragTool tool(*snap);
    ASSERT_EQ(tool.TagCount(), 3);
    EXPECT_EQ(tool.FindTag("Fix"), 0);
    EXPECT_EQ(tool.FindTag("DragVal"), 1);
    EXPECT_EQ(tool.FindTag("DragValType"), 2);
    // A second AllocTags makes no doubles.
    tool.AllocTags();
    EXPECT_EQ(tool.TagCount(), 3);
    static_cast<DblCell*>(tool.TagM(1).GetM())->Ini(2.5);
    *tool.TagM(0).IntM() = 1;
    auto* vt = static_cast<ValType*>(tool.TagM(2).GetM());
    vt->Set(0, 1, 1);
    tool.DefaultTags();
    EXPECT_EQ(tool.TagC(0).Int(), 0);
    EXPECT_EQ(static_cast<DblCell const*>(tool.TagC(1).Get())->Val(), 2.5);
    EXPECT_EQ(vt->Range(), 0);
    // A press marks "no value to adjust" before the picks.
    SetDragCtrl(e_DragX);
    PressAt(SCV3(5, 5, 0));
    tool.MouseDown(ev, *scene);
    EXPECT_EQ(vt->Type(), -1);
    EXPECT_EQ(vt->Adjust(), -1);
    EXPECT_EQ(vt->Range(), -1);
    CSys<double> cs;
    EXPECT_FALSE(tool.CalcToolRCSys(cs));
    EXPECT_EQ(cs.j, SCV3(0, 0, 1));
    EXPECT_EQ(cs.k, SCV3(0, 1, 0));
}

TEST_F(DragToolTest, PointToolPlacesMovesAndSnapsThePoint) {
    PointTool tool;
    PressAt(SCV3(3, 4, 0));
    EXPECT_EQ(tool.MouseDown(ev, *scene), MouseFirstClick);
    EXPECT_EQ(Pos(tool), SCV3(3, 4, 0));
    EXPECT_EQ(tool.MouseUp(ev, *scene), MouseDone);
    PressAt(SCV3(6, 2, 0));
    EXPECT_EQ(tool.MouseDown(ev, *scene), MouseNextClick);
    EXPECT_EQ(Pos(tool), SCV3(6, 2, 0));
    EXPECT_EQ(tool.m_hnds.Length(), 1);
    // Dragging near the square's corner with the scene's engine: the point snaps onto it.
    scene->m_snap = SSlave<CSnap>(*snap);
    ev.SetOrtho(2, SCV3(1.004, 0.997, 0));
    EXPECT_EQ(tool.MouseMove(ev, *scene), MouseNone);
    EXPECT_LT(Pos(tool).Dist(SCV3(1, 1, 0)), 1e-12);
    // Reset deletes the point.
    tool.Reset();
    EXPECT_FALSE(tool.IsPhased());
    EXPECT_EQ(tool.m_hnds.Length(), 0);
}

TEST_F(DragToolTest, ButtonsComeFirstAndAreLetGoOnTheRelease) {
    HCell h;
    BTag& v = h.AddTag("V", new IntCell(0));
    ev.m_vp.SetBox(Vec2<double>(-100, -80), Vec2<double>(100, 80));
    auto pressButton = [&](BTool& tool) {
        Buttons<Tool>& set = tool.ButScrM();
        ButGroup<double>& g = *set.m_bottom.GetObj();
        if (g.Length() == 0) g.AddBut(new ChoiceBut<double>("All", v, 1, {0, 0}));
        ButSize<double> const s = set.CalcSize(ev.PixSize());
        BBox2D<double> gb, bb;
        ASSERT_TRUE(g.CalcVptBox(gb, ev.m_vp, set.m_tool, s));
        ASSERT_TRUE(g[0]->CalcBox(bb, gb, s));
        ev.m_vpt = ev.m_downVpt = bb.CalcCagePnt(e_Cage9Centre);
    };
    PointTool point;
    pressButton(point);
    EXPECT_EQ(point.MouseDown(ev, *scene), MouseButDown);
    EXPECT_FALSE(point.IsPhased());
    EXPECT_EQ(v.Int(), 1);
    EXPECT_EQ(point.MouseMove(ev, *scene), MouseButHeld);
    EXPECT_EQ(point.MouseUp(ev, *scene), MouseButUp);
    EXPECT_FALSE(point.ButScrM().IsPressed());
    EXPECT_EQ(point.MouseMove(ev, *scene), MouseNone);

    DragTool drag(*snap);
    pressButton(drag);
    EXPECT_EQ(drag.MouseDown(ev, *scene), MouseButDown);
    EXPECT_FALSE(drag.IsPhased());
    EXPECT_EQ(drag.MouseUp(ev, *scene), MouseButUp);
    EXPECT_FALSE(drag.ButScrM().IsPressed());
}
