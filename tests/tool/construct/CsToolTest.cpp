// The construction tool base: its tags and defaults, the tool frame placed by the first click
// in orthographic and perspective views (and kept on the work plane), the depth handle with
// its buttons, the fixed drag, the buttons that come before a click, the clone switch, the
// host-frame synchronisation and the reset.

#include "CsToolKit.h"

#include "MemElements.h"
#include "SysTestKit.h"
#include "library/BShapeLibrary.h"
#include "objbase/GObj.h"

#include "cell/EnumICell.h"
#include "cell/LegacyTag.h"
#include "cell/ParamCells.h"
#include "tool/construct/AddLibTool.h"
#include "tool/construct/AdjustTool.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/ArrayTool.h"
#include "tool/construct/PointCsTool.h"
#include "tool/construct/VectorTool.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using CsToolBase = CsToolFixture;

// The tool frame's axes are unit, mutually orthogonal and k is the work plane's normal.
void CsExpectFrameOnPlane(CsTool& tool) {
    CSys<double> cs;
    ASSERT_TRUE(tool.CalcToolRCSys(cs));
    Ucs const& w = *tool.WorkUcsC();
    EXPECT_NEAR(cs.i.Length(), 1.0, 1e-12);
    EXPECT_NEAR(cs.j.Length(), 1.0, 1e-12);
    EXPECT_NEAR(cs.i.Dot(cs.j), 0.0, 1e-12);
    EXPECT_TRUE(CsNear(cs.k, w.m_cs.k, 1e-12));
    EXPECT_TRUE(CsNear(cs.j, cs.i.Cross(cs.k), 1e-12));
    // The origin lies in the plane.
    EXPECT_NEAR((cs.origin - w.m_cs.origin).Dot(w.m_cs.k), 0.0, 1e-9);
}

} // namespace

TEST_F(CsToolBase, TagsComeInTheirOrderWithTheirInitialValues) {
    CsKitTool tool;
    ASSERT_EQ(tool.TagCount(), CsTool::e_TagCount);
    char const* const names[] = {"Fix",         "Phase",     "Def",   "WorkUcs",   "ToolRayCs",
                                 "ToolRayBuff", "DepthType", "Depth", "DepthButt", "OrientHV",
                                 "Area",        "Clone",     "Step",  "StepDist",  "StepOffset"};
    for (int i = 0; i < CsTool::e_TagCount; ++i) {
        EXPECT_EQ(tool.FindTag(names[i]), i) << names[i];
        EXPECT_EQ(CsTool::StatTagFind(names[i]), i) << names[i];
    }
    EXPECT_EQ(CsTool::StatTagFind("Size"), -1);
    EXPECT_EQ(CsTool::StatTagFind(nullptr), -1);
    EXPECT_EQ(tool.TagC(CsTool::e_Fix).Int(), 0);
    EXPECT_EQ(tool.Phase(), 0);
    EXPECT_EQ(tool.DepthType(), -1);
    EXPECT_EQ(tool.Depth(), 0.0);
    EXPECT_EQ(tool.TagC(CsTool::e_OrientHV).Int(), -1);
    EXPECT_TRUE(tool.TagC(CsTool::e_DepthButt).Get()->IsInherited(BoolCell::c_skey));
    EXPECT_TRUE(tool.TagC(CsTool::e_Depth).Get()->IsInherited(DistCell::c_skey));
    EXPECT_NE(tool.AreaM(), nullptr);
    EXPECT_NE(tool.CloneM(), nullptr);
    EXPECT_TRUE(tool.TagC(CsTool::e_Step).IsExTag());
    EXPECT_TRUE(tool.TagC(CsTool::e_StepDist).IsExTag());
    EXPECT_TRUE(tool.TagC(CsTool::e_StepOffset).IsExTag());
    BRay<double> const& ray = tool.ToolRayC();
    EXPECT_TRUE(CsNear(ray.origin, SCV3(0, 0, 0)));
    EXPECT_TRUE(CsNear(ray.direction, SCV3(1, 0, 0)));
    // The construction tools keep the construction-tool identity of the scene.
    EXPECT_EQ(CsTool::c_skey, Crc64("CsTool"));
    EXPECT_EQ(CsKitTool::BaseCellSKeyStat(), CsTool::c_skey);
    EXPECT_FALSE(tool.IsPhased());
}

TEST_F(CsToolBase, DefaultTagsRestoresValuesAndKeepsTheStepBindings) {
    CsKitTool tool;
    HCell opt;
    Tag& step = opt.AddTag("Step", new IntCell(1));
    Tag& dist = opt.AddTag("Dist", new DblCell(0.25));
    tool.SetStepSnap(step, dist, Vec2<int>(3, 0));
    *tool.TagM(CsTool::e_Fix).IntM() = 1;
    *tool.TagM(CsTool::e_Phase).IntM() = 3;
    *tool.TagM(CsTool::e_DepthType).IntM() = 1;
    static_cast<DistCell*>(tool.TagM(CsTool::e_Depth).GetM())->ValM() = 4.0;
    *tool.CloneM()->TagM(CsCloned::e_Count).IntM() = 5;
    *tool.AreaM()->TagM(CsArea::e_Enabled).IntM() = 1;
    tool.ToolRayM() = BRay<double>(SCV3(1, 2, 0), SCV3(0, 1, 0));
    tool.Refresh();
    tool.DefaultTags();
    EXPECT_EQ(tool.TagC(CsTool::e_Fix).Int(), 0);
    EXPECT_EQ(tool.Phase(), 0);
    EXPECT_EQ(tool.DepthType(), -1);
    EXPECT_EQ(tool.Depth(), 0.0);
    EXPECT_TRUE(tool.TagC(CsTool::e_Depth).IsDirty());
    EXPECT_EQ(tool.CloneC()->TagC(CsCloned::e_Count).Int(), 1);
    EXPECT_EQ(tool.AreaC()->TagC(CsArea::e_Enabled).Int(), 0);
    EXPECT_TRUE(CsNear(tool.ToolRayC().direction, SCV3(1, 0, 0)));
    // The bindings survive.
    EXPECT_EQ(tool.StepOn(), 1);
    EXPECT_EQ(tool.StepDist(), 0.25);
}

TEST_F(CsToolBase, TheOldBut2dTagFeedsDepthType) {
    CsKitTool tool;
    HCell& c = tool;
    EXPECT_EQ(c.LegacyTagFindByVerName(5.2036, "But2d", 1.0), 0);
    EXPECT_EQ(c.LegacyTagFindByVerName(5.0, "But2d", 1.0), 0);
    // Newer data, a window too small or another name: none.
    EXPECT_EQ(c.LegacyTagFindByVerName(5.2037, "But2d", 1.0), -1);
    EXPECT_EQ(c.LegacyTagFindByVerName(5.0, "But2d", 0.1), -1);
    EXPECT_EQ(c.LegacyTagFindByVerName(5.0, "but2d", 1.0), -1);
    EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.0, "But2d", IntCell::c_skey, 1.0), 0);
    EXPECT_EQ(c.LegacyTagFindByVerNameKey(5.0, "But2d", DblCell::c_skey, 1.0), -1);
    SObject<LegacyTag> out;
    c.AllocLegacyTag(0, out);
    ASSERT_NE(out.m_obj, nullptr);
    EXPECT_EQ(out.m_obj->m_legacy_ver, 5.2036);
    EXPECT_EQ(out.m_obj->m_target_ver, 5.2038);
}

TEST_F(CsToolBase, WithoutAClickThereIsNoFrameButTheGroundFrame) {
    CsKitTool tool;
    CSys<double> cs(SCV3(9, 9, 9), SCV3(9, 9, 9), SCV3(9, 9, 9), SCV3(9, 9, 9));
    EXPECT_FALSE(tool.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.i, SCV3(1, 0, 0)));
    EXPECT_TRUE(CsNear(cs.j, SCV3(0, 0, 1)));
    EXPECT_TRUE(CsNear(cs.k, SCV3(0, 1, 0)));
    EXPECT_TRUE(CsNear(cs.origin, SCV3(0, 0, 0)));
    // The modifiers do nothing without a work plane.
    tool.ToolCSysOriginModif(SCV3(1, 2, 3));
    tool.ToolCSysINormModif(SCV3(0, 1, 0));
    tool.ToolCSysOriginIPntModif(SCV3(1, 2, 3), SCV3(4, 5, 6));
    EXPECT_TRUE(CsNear(tool.ToolRayC().origin, SCV3(0, 0, 0)));
    EXPECT_TRUE(CsNear(tool.ToolRayC().direction, SCV3(1, 0, 0)));
    EXPECT_FALSE(tool.IsToolCSysObj());
}

TEST_F(CsToolBase, TheFirstClickPlacesTheToolOnTheViewPlaneOfEveryView) {
    struct Case {
        int axis;
        SCV3 press;
        SCV3 origin; // the press projected onto the plane through the world origin
    };
    Case const cases[] = {
        {2, SCV3(3, 4, 5), SCV3(3, 4, 0)},
        {1, SCV3(3, 4, 5), SCV3(3, 0, 5)},
        {0, SCV3(3, 4, 5), SCV3(0, 4, 5)},
        {5, SCV3(-2, 7, 1), SCV3(-2, 7, 0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.axis);
        CsKitTool tool;
        PressOrtho(tool, c.axis, c.press);
        ASSERT_TRUE(tool.IsPhased());
        EXPECT_EQ(tool.WorkUcsC()->m_pAxis, c.axis);
        CSys<double> cs;
        ASSERT_TRUE(tool.CalcToolRCSys(cs));
        EXPECT_TRUE(CsNear(cs.origin, c.origin));
        // The tool X axis starts along the plane's X axis and j is the plane's own j.
        EXPECT_TRUE(CsNear(cs.i, tool.WorkUcsC()->m_cs.i, 1e-12));
        EXPECT_TRUE(CsNear(cs.j, tool.WorkUcsC()->m_cs.j, 1e-12));
        CsExpectFrameOnPlane(tool);
        // The pivot stands on the tool origin, the end two units along X.
        EXPECT_TRUE(CsNear(tool.PivotHnd()->m_pos, c.origin));
        EXPECT_NEAR(tool.m_end.m_obj->m_pos.Dist(c.origin), 2.0, 1e-9);
    }
}

TEST_F(CsToolBase, APerspectiveClickOnTheFaceLiesOnItsPlaneAndBesideItOnTheGround) {
    CsKitTool tool;
    EXPECT_EQ(PressPersp(tool, SCV3(0.4, 0.3, 0)), MouseFirstClick);
    ASSERT_TRUE(tool.IsWorkUcs());
    EXPECT_TRUE(tool.WorkUcsC()->IsPickPol());
    EXPECT_NEAR(std::fabs(tool.WorkUcsC()->m_cs.k.z), 1.0, 1e-12);
    CSys<double> cs;
    ASSERT_TRUE(tool.CalcToolRCSys(cs));
    EXPECT_NEAR(cs.origin.z, 0.0, 1e-9);
    EXPECT_NEAR(cs.origin.x, 0.4, 1e-6);
    EXPECT_NEAR(cs.origin.y, 0.3, 1e-6);
    CsExpectFrameOnPlane(tool);

    CsKitTool ground;
    PressPersp(ground, SCV3(4, 5, 0));
    EXPECT_FALSE(ground.WorkUcsC()->IsPickPol());
    EXPECT_TRUE(CSys<double>::IsEqual(ground.WorkUcsC()->m_cs, Ucs::GroundCSys()));
    ASSERT_TRUE(ground.CalcToolRCSys(cs));
    // On the ground (y = 0 in world) where the cursor ray meets it.
    EXPECT_NEAR(cs.origin.y, 0.0, 1e-9);
    EXPECT_TRUE(CsNear(cs.i, SCV3(1, 0, 0), 1e-12));
    EXPECT_TRUE(CsNear(cs.j, SCV3(0, 0, 1), 1e-12));
    EXPECT_TRUE(CsNear(cs.k, SCV3(0, 1, 0), 1e-12));
}

TEST_F(CsToolBase, AFixedToolKeepsItsDirectionAtTheNextFirstClick) {
    for (int fix : {0, 1}) {
        SCOPED_TRACE(fix);
        CsKitTool tool;
        *tool.TagM(CsTool::e_Fix).IntM() = fix;
        PressOrtho(tool, 2, SCV3(1, 1, 0));
        SCV3 const d = SCV3(1, 1, 0).Unit();
        tool.ToolCSysINormModif(d);
        tool.Refresh();
        tool.Reset();
        PressOrtho(tool, 2, SCV3(5, -3, 2));
        CSys<double> cs;
        ASSERT_TRUE(tool.CalcToolRCSys(cs));
        EXPECT_TRUE(CsNear(cs.origin, SCV3(5, -3, 0)));
        EXPECT_TRUE(CsNear(cs.i, fix != 0 ? d : tool.WorkUcsC()->m_cs.i, 1e-12));
        CsExpectFrameOnPlane(tool);
    }
}

TEST_F(CsToolBase, TheModifiersKeepTheFrameOnThePlane) {
    CsKitTool tool;
    PressOrtho(tool, 2, SCV3(0, 0, 0));
    CSys<double> cs;
    // A point above the plane: the origin goes to its foot.
    tool.ToolCSysOriginModif(SCV3(2, 3, 7));
    ASSERT_TRUE(tool.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.origin, SCV3(2, 3, 0)));
    // A direction leaning out of the plane is laid into it and normalised.
    tool.ToolCSysINormModif(SCV3(0, 2, 5));
    ASSERT_TRUE(tool.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.i, SCV3(0, 1, 0), 1e-12));
    CsExpectFrameOnPlane(tool);
    // Origin at p, X towards q.
    tool.ToolCSysOriginIPntModif(SCV3(1, 1, 0), SCV3(1, -4, 3));
    ASSERT_TRUE(tool.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.origin, SCV3(1, 1, 0)));
    EXPECT_TRUE(CsNear(cs.i, SCV3(0, -1, 0), 1e-12));
    // A zero-length direction falls back to the plane's X axis.
    tool.ToolRayDirtM().direction = SCV3(0, 0, 0);
    ASSERT_TRUE(tool.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.i, tool.WorkUcsC()->m_cs.i, 1e-12));
    // A direction along the normal has no trace: X again, never a NaN.
    tool.ToolCSysINormModif(tool.WorkUcsC()->m_cs.k);
    ASSERT_TRUE(tool.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.i, tool.WorkUcsC()->m_cs.i, 1e-12));
}

TEST_F(CsToolBase, PositionsConvertBetweenWorkPlaneAndWorld) {
    CsKitTool tool;
    EXPECT_EQ(tool.ConvHndPosUCStoLW(nullptr), nullptr);
    EXPECT_EQ(tool.ConvHndPosLWtoUCS(nullptr), nullptr);
    tool.SyncPlatfRCSys(CSys<double>(SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(1, 0, 0), SCV3(1, 2, 3)),
                        e_SyncNodeIfUnset);
    double const local[3] = {2.0, 5.0, -1.0};
    double const* world = tool.ConvHndPosUCStoLW(local);
    EXPECT_TRUE(CsNear(SCV3(world[0], world[1], world[2]), SCV3(0, 4, 8)));
    double const w[3] = {world[0], world[1], world[2]};
    double const* back = tool.ConvHndPosLWtoUCS(w);
    EXPECT_TRUE(CsNear(SCV3(back[0], back[1], back[2]), SCV3(2, 5, -1)));
}

TEST_F(CsToolBase, DepthTypeDecidesTheDepthHandleAndItsButtons) {
    struct Case {
        int depthType;
        bool butt;
        bool handle;
        bool enabled;
        bool buttons;
    };
    Case const cases[] = {
        {-1, true, false, false, false}, {0, true, true, false, true},  {1, true, true, true, true},
        {0, false, true, false, false},  {1, false, true, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.depthType * 10 + int(c.butt));
        CsKitTool tool;
        *tool.TagM(CsTool::e_DepthType).IntM() = c.depthType;
        static_cast<BoolCell*>(tool.TagM(CsTool::e_DepthButt).GetM())->ValM() = c.butt;
        static_cast<DistCell*>(tool.TagM(CsTool::e_Depth).GetM())->ValM() = 1.5;
        PressOrtho(tool, 1, SCV3(2, 0, 1));
        EXPECT_EQ(tool.m_depthHnd.m_obj != nullptr, c.handle);
        EXPECT_EQ(tool.m_but2D.GetObj() != nullptr, c.buttons);
        EXPECT_EQ(tool.m_but3D.GetObj() != nullptr, c.buttons);
        ASSERT_NE(tool.m_originHnd.m_obj, nullptr);
        EXPECT_TRUE(CsNear(tool.m_originHnd.m_obj->m_pos, tool.WorkUcsC()->m_cs.origin));
        if (Hnd const* d = tool.m_depthHnd.m_obj) {
            EXPECT_EQ(d->IsEnabled(), c.enabled);
            // Over the pivot along the tool's normal by the depth.
            CSys<double> cs;
            ASSERT_TRUE(tool.CalcToolRCSys(cs));
            EXPECT_TRUE(CsNear(d->m_pos, tool.PivotHnd()->m_pos + cs.k * 1.5));
        }
        if (UcsBut* b = tool.m_but3D.GetObj()) {
            // The "3D" button writes 1, the "2D" button 0.
            EXPECT_EQ(b->m_type, e_ButValue);
            EXPECT_EQ(b->m_value, 1);
            EXPECT_EQ(tool.m_but2D.GetObj()->m_value, 0);
        }
    }
}

TEST_F(CsToolBase, ScreenAndWorkPlaneButtonsComeBeforeTheClick) {
    CsKitTool tool;
    PressOrtho(tool, 2, SCV3(1, 1, 0));
    ASSERT_TRUE(tool.IsPhased());
    HCell opt;
    Tag& fix = opt.AddTag("Fix", new IntCell(1));
    tool.IniFix(fix);
    // Linked both ways: the tool took the option's value.
    EXPECT_EQ(tool.TagC(CsTool::e_Fix).Int(), 1);
    EXPECT_GE(tool.TagC(CsTool::e_Fix).LinkCount(), 1);
    EXPECT_GE(fix.LinkCount(), 1);
    UcsBut* but = tool.m_butFix.GetObj();
    ASSERT_NE(but, nullptr);
    EXPECT_TRUE(but->m_shown);
    EXPECT_EQ(but->m_row, CsTool::c_but_row);
    EXPECT_EQ(but->m_col, CsTool::c_but_col_fix);
    tool.Refresh();
    // Press on the "FIX" button: found by its layout in the viewport.
    VectorArray<Vec3<double>, double> frame;
    ASSERT_TRUE(but->GenerateFrame(frame, m_ev.m_vp));
    SCV3 const centre = (frame[0] + frame[2]) * 0.5;
    tool.m_hnd = SSlave<Hnd>(*tool.PivotHnd());
    m_ev.SetOrtho(2, centre);
    m_ev.m_downVpt = m_ev.m_vpt;
    int const clicks = tool.m_nextClicks;
    EXPECT_EQ(tool.MouseDown(m_ev, *m_scene), MouseNone);
    EXPECT_EQ(tool.m_nextClicks, clicks);
    EXPECT_EQ(tool.m_hnd.GetObj(), nullptr);
    EXPECT_EQ(tool.TagC(CsTool::e_Fix).Int(), 0);
    // A press beside every button is a next click.
    PressOrtho(tool, 2, SCV3(40, 40, 0));
    EXPECT_EQ(tool.m_nextClicks, clicks + 1);
    // A release without a pressed screen button answers 0.
    EXPECT_EQ(tool.MouseUp(m_ev, *m_scene), MouseNone);
}

TEST_F(CsToolBase, NextClicksPickTheHandleUnderTheCursorAndDragsMoveIt) {
    CsKitTool tool;
    PressOrtho(tool, 2, SCV3(1, 1, 0));
    Hnd* end = tool.m_end.m_obj;
    ASSERT_NE(end, nullptr);
    // Two units along the plane's X axis.
    SCV3 const endPos = SCV3(1, 1, 0) + tool.WorkUcsC()->m_cs.i * 2.0;
    EXPECT_TRUE(CsNear(end->m_pos, endPos));
    m_ev.SetOrtho(2, endPos + SCV3(0.01, 0, 0));
    m_ev.m_downVpt = m_ev.m_vpt;
    EXPECT_EQ(tool.MouseDown(m_ev, *m_scene), MouseNextClick);
    ASSERT_EQ(tool.m_hnd.GetObj(), end);
    // Unfixed: only the end moves, onto the plane.
    DragOrtho(tool, 2, SCV3(5, 4, 0));
    EXPECT_TRUE(CsNear(end->m_pos, SCV3(5, 4, 0)));
    EXPECT_TRUE(CsNear(tool.PivotHnd()->m_pos, SCV3(1, 1, 0)));
    // Hover finds a handle (11) or none (0).
    m_ev.SetOrtho(2, SCV3(5, 4, 0));
    EXPECT_EQ(tool.MouseHover(m_ev), CsTool::c_hover_hnd);
    m_ev.SetOrtho(2, SCV3(30, 30, 0));
    EXPECT_EQ(tool.MouseHover(m_ev), MouseNone);
    EXPECT_EQ(tool.m_hnd.GetObj(), nullptr);
    // A drag without an active handle changes nothing.
    EXPECT_EQ(tool.MouseMove(m_ev, *m_scene), MouseNone);
    EXPECT_TRUE(CsNear(end->m_pos, SCV3(5, 4, 0)));
}

TEST_F(CsToolBase, AFixedDragMovesEveryHandleAndTheOriginFollowsThePivot) {
    CsKitTool tool;
    PressOrtho(tool, 2, SCV3(1, 1, 0));
    *tool.TagM(CsTool::e_Fix).IntDirt() = 1;
    tool.Refresh();
    Hnd* end = tool.m_end.m_obj;
    SCV3 const endPos = end->m_pos;
    SCV3 const origin0 = tool.m_originHnd.m_obj->m_pos;
    m_ev.SetOrtho(2, endPos);
    m_ev.m_downVpt = m_ev.m_vpt;
    tool.MouseDown(m_ev, *m_scene);
    ASSERT_EQ(tool.m_hnd.GetObj(), end);
    SCV3 const delta(1, 2, 0);
    DragOrtho(tool, 2, endPos + delta);
    EXPECT_TRUE(CsNear(end->m_pos, endPos + delta));
    EXPECT_TRUE(CsNear(tool.PivotHnd()->m_pos, SCV3(2, 3, 0)));
    EXPECT_TRUE(CsNear(tool.m_originHnd.m_obj->m_pos, origin0 + delta));
    CSys<double> cs;
    ASSERT_TRUE(tool.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.origin, tool.PivotHnd()->m_pos));
    // The distance between the two handles stays.
    EXPECT_NEAR(end->m_pos.Dist(tool.PivotHnd()->m_pos), 2.0, 1e-9);
}

TEST_F(CsToolBase, ShiftTurnsCloningOnOnlyWhenTheServerEnabledIt) {
    for (int enabled : {0, 1}) {
        for (int shift : {0, 1}) {
            SCOPED_TRACE(enabled * 10 + shift);
            CsKitTool tool;
            *tool.CloneM()->TagM(CsCloned::e_Enabled).IntM() = enabled;
            PressOrtho(tool, 2, SCV3(1, 1, 0), shift != 0 ? BEvent::f_Shift : 0);
            bool const on = enabled != 0 && shift != 0;
            EXPECT_EQ(tool.CloneC()->TagC(CsCloned::e_Cloned).Int(), on ? 1 : 0);
            EXPECT_EQ(tool.CloneC()->IsCloning(), on);
            UcsBut const* plus = tool.CloneC()->m_butPlus.GetObj();
            EXPECT_EQ(plus != nullptr && plus->m_shown, on);
            if (enabled == 0) {
                EXPECT_EQ(plus, nullptr);
            }
        }
    }
}

TEST_F(CsToolBase, SyncPlatfRCSysTakesTheHostFrameByMode) {
    CSys<double> const frame(SCV3(0, 0, 1), SCV3(0, 1, 0), SCV3(-1, 0, 0), SCV3(4, 5, 6));
    CSys<double> const other(SCV3(1, 0, 0), SCV3(0, 0, 1), SCV3(0, -1, 0), SCV3(7, 7, 7));
    {
        CsKitTool tool;
        EXPECT_TRUE(tool.SyncPlatfRCSys(frame, e_SyncNodeIfUnset));
        EXPECT_EQ(tool.WorkUcsC()->m_pAxis, Ucs::c_axisFree);
        EXPECT_TRUE(CSys<double>::IsEqual(tool.WorkUcsC()->m_cs, frame));
        // A set plane stays with mode 2; unknown modes do nothing.
        EXPECT_FALSE(tool.SyncPlatfRCSys(other, e_SyncNodeIfUnset));
        EXPECT_FALSE(tool.SyncPlatfRCSys(other, static_cast<e_SyncNodeCSys>(5)));
        EXPECT_TRUE(CSys<double>::IsEqual(tool.WorkUcsC()->m_cs, frame));
    }
    for (e_SyncNodeCSys mode : {e_SyncNodeSet, e_SyncNodeReset, e_SyncNodeKeep}) {
        SCOPED_TRACE(int(mode));
        CsKitTool tool;
        // The tool sits at (1, 2) of its plane: the plane moves so that it lands on the frame's
        // origin.
        tool.ToolRayM() = BRay<double>(SCV3(1, 2, 0), SCV3(1, 0, 0));
        EXPECT_TRUE(tool.SyncPlatfRCSys(frame, mode));
        CSys<double> cs;
        ASSERT_TRUE(tool.CalcToolRCSys(cs));
        EXPECT_TRUE(CsNear(cs.origin, frame.origin));
        EXPECT_TRUE(CsNear(cs.i, frame.i, 1e-12));
    }
}

TEST_F(CsToolBase, ReconstructUcsSnapsAnAxisFrameAndResetsAForeignDirection) {
    CsKitTool tool;
    // A frame at the world origin whose i is a world axis: the exact top-view frame.
    CSys<double> top;
    top.AllocRCSysInLeft(2);
    CSys<double> nearTop = top;
    nearTop.k = nearTop.k + SCV3(1e-13, 0, 0);
    tool.SyncPlatfRCSys(nearTop, e_SyncNodeSet);
    EXPECT_EQ(tool.WorkUcsC()->m_pAxis, 2);
    EXPECT_TRUE(CSys<double>::IsEqual(tool.WorkUcsC()->m_cs, top));
    // A tool ray that is not along X is reset to the plane's origin and X axis.
    tool.ToolRayM() = BRay<double>(SCV3(3, 3, 0), SCV3(0, 1, 0));
    tool.ReconstructUcs(top);
    EXPECT_TRUE(CsNear(tool.ToolRayC().origin, SCV3(0, 0, 0)));
    EXPECT_TRUE(CsNear(tool.ToolRayC().direction, SCV3(1, 0, 0)));
    EXPECT_TRUE(tool.TagC(CsTool::e_ToolRayCs).IsDirty());
}

TEST_F(CsToolBase, DepthDirtSynapDropsDeadLinksAndMarksTheLiveOnes) {
    CsKitTool tool;
    auto* a = new HCell();
    HCell b;
    Tag& ta = a->AddTag("Depth", new DistCell(0.0));
    Tag& tb = b.AddTag("Depth", new DistCell(0.0));
    Synapser& links = tool.TagM(CsTool::e_Depth).LinksM();
    links.Add(SSlave<Cell>(static_cast<Cell&>(ta)));
    links.Add(SSlave<Cell>(static_cast<Cell&>(tb)));
    b.Refresh();
    ASSERT_FALSE(tb.IsDirty());
    delete a;
    DistCell* d = tool.DepthDirtSynap();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, tool.TagM(CsTool::e_Depth).GetM());
    EXPECT_EQ(tool.TagC(CsTool::e_Depth).LinkCount(), 1);
    EXPECT_TRUE(tb.IsDirty());
    // A tag without links gets an empty list.
    EXPECT_NE(tool.TagDirtSynap(CsTool::e_Phase), nullptr);
    EXPECT_EQ(tool.TagDirtSynap(99), nullptr);
}

TEST_F(CsToolBase, ResetKeepsFixPlaneAndButtonsAndTheNextPressIsAFirstClick) {
    CsKitTool tool;
    *tool.TagM(CsTool::e_DepthType).IntM() = 1;
    PressOrtho(tool, 2, SCV3(1, 1, 0));
    HCell opt;
    Tag& fix = opt.AddTag("Fix", new IntCell(1));
    tool.IniFix(fix);
    tool.Refresh();
    ASSERT_NE(tool.m_depthHnd.m_obj, nullptr);
    int const buttons = tool.m_toolButs.m_buts.Length();
    CSys<double> const plane = tool.WorkUcsC()->m_cs;
    tool.Reset();
    EXPECT_FALSE(tool.IsPhased());
    EXPECT_FALSE(tool.IsToolCSysObj());
    EXPECT_EQ(tool.m_depthHnd.m_obj, nullptr);
    EXPECT_EQ(tool.m_originHnd.m_obj, nullptr);
    EXPECT_EQ(tool.m_hnds.Length(), 0);
    EXPECT_EQ(tool.TagC(CsTool::e_Fix).Int(), 1);
    EXPECT_EQ(tool.m_toolButs.m_buts.Length(), buttons);
    EXPECT_TRUE(CSys<double>::IsEqual(tool.WorkUcsC()->m_cs, plane));
    int const first = tool.m_firstClicks;
    PressOrtho(tool, 2, SCV3(2, 2, 0));
    EXPECT_EQ(tool.m_firstClicks, first + 1);
    // The handles are made again by the next phased refresh.
    EXPECT_NE(tool.m_depthHnd.m_obj, nullptr);
    EXPECT_NE(tool.m_originHnd.m_obj, nullptr);
}

TEST_F(CsToolBase, TheDefButtonWaitsForALibraryShape) {
    CsKitTool tool;
    tool.IniDefBut();
    UcsBut* def = tool.m_butDef.GetObj();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->m_col, CsTool::c_but_col_def);
    PressOrtho(tool, 2, SCV3(1, 1, 0));
    // No library: no shape, the button takes no click.
    EXPECT_EQ(tool.ShapeMP(), nullptr);
    EXPECT_FALSE(def->m_shown);
}

TEST_F(CsToolBase, TheHostHandleIndexNeverOverflows) {
    CsKitTool tool;
    PressOrtho(tool, 2, SCV3(1, 1, 0));
    Hnd* end = tool.m_end.m_obj;
    tool.m_hnd = SSlave<Hnd>(*end);
    struct Case {
        int priority;
        int index;
    };
    Case const cases[] = {{0, 1}, {2, 3}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}, {-5, 1}};
    for (Case const& c : cases) {
        end->m_priority = c.priority;
        Vec3<double> pos;
        EXPECT_EQ(tool.Handle(m_ev, pos, 0), c.index) << c.priority;
    }
}

TEST_F(CsToolBase, TheWorkPlaneIsDrawnOnlyForAPhasedTool) {
    using Rec = RecordingViewport<double, Viewport>;
    auto const vpOwn = CsAxisView(2);
    Rec& vp = *vpOwn;
    CsKitTool tool;
    tool.Draw(vp, true, false, false);
    size_t const idle = vp.m_calls.size();
    PressOrtho(tool, 2, SCV3(1, 1, 0));
    auto const vp2Own = CsAxisView(2);
    Rec& vp2 = *vp2Own;
    tool.Draw(vp2, true, false, false);
    // The handles and the work plane's axes are drawn now.
    EXPECT_GT(vp2.m_calls.size(), idle);
    EXPECT_GT(vp2.Count(Rec::Line), 0);
    // With the work plane off, only the handles.
    SetUcsMode(Ucs::e_ModeOff);
    auto const vp3Own = CsAxisView(2);
    Rec& vp3 = *vp3Own;
    tool.Draw(vp3, true, false, false);
    EXPECT_LT(vp3.Count(Rec::Line), vp2.Count(Rec::Line));
}

TEST_F(CsToolBase, TheRegistryMakesEveryConstructionToolAndKnowsItsChain) {
    struct Case {
        unsigned long long key;
        char const* name;
    };
    Case const cases[] = {
        {VectorTool::c_skey, "VectorTool"},   {AngleTool::c_skey, "AngleTool"},
        {ArrayTool::c_skey, "ArrayTool"},     {AdjustTool::c_skey, "AdjustTool"},
        {PointCsTool::c_skey, "PointCsTool"}, {AddLibTool::c_skey, "AddLibTool"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Cell> made(Cell::CreateBySKey(c.key));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->CellName(), c.name);
        EXPECT_TRUE(Cell::IsSKeyInherited(c.key, CsTool::c_skey));
        EXPECT_TRUE(Cell::IsSKeyInherited(c.key, BTool::c_skey));
        EXPECT_NE(dynamic_cast<CsTool*>(made.get()), nullptr);
    }
    // The modules are made by key too.
    std::unique_ptr<Cell> area(Cell::CreateBySKey(CsArea::c_skey));
    std::unique_ptr<Cell> clone(Cell::CreateBySKey(CsCloned::c_skey));
    EXPECT_NE(dynamic_cast<CsArea*>(area.get()), nullptr);
    EXPECT_NE(dynamic_cast<CsCloned*>(clone.get()), nullptr);
}

TEST_F(CsToolBase, TheDefButtonReactsOnceAPresetIsCurrent) {
    SysTempFolder root;
    st_LIB_OPTIONS desc{};
    desc.libType = 2; // 3-D shapes
    desc.primitive = -1;
    desc.previewRows = 2;
    BShapeLibrary lib;
    lib.IniElemRootPathNotify(&m_mem, root.Path().c_str(), SSlave<Cell>());
    lib.libraries.Add(&desc, 4);
    std::filesystem::create_directories(root.Path() + "/ShapeLib3D/Boxes");
    lib.ChangeLibIndex_LOCK(0, true);
    CsKitTool tool;
    tool.m_shapeLib = &lib;
    tool.IniDefBut();
    PressOrtho(tool, 2, SCV3(1, 1, 0));
    // An empty folder: no shape, the button takes no click.
    EXPECT_EQ(tool.ShapeMP(), nullptr);
    EXPECT_FALSE(tool.m_butDef.GetObj()->m_shown);
    // A preset in the folder becomes current: the button is shown at the next refresh.
    SysWriteFile(root.Path() + "/ShapeLib3D/Boxes/box.s3d", "not a shape yet\n");
    lib.ChangeLibIndex_LOCK(0, true);
    tool.Dirty();
    tool.Refresh();
    EXPECT_NE(tool.ShapeMP(), nullptr);
    EXPECT_TRUE(tool.m_butDef.GetObj()->m_shown);
}

namespace {

// A working object whose construction tool owns its frame (or not, by owner).
class CsSyncObj : public GObj {
public:
    CsSyncObj(Elements& e, int owner) : GObj(e), m_owner(owner) {}
    CsKitTool tool;
    int m_owner;
    bool IsTool() const override { return true; }
    BTool const* ToolC() const override { return &tool; }
    BTool* ToolM() override { return &tool; }
    int CSysOwner() const override { return m_owner; }
};

} // namespace

TEST_F(CsToolBase, AWorkingObjectHandsTheHostFrameOnlyToAToolThatOwnsItsFrame) {
    CSys<double> const frame(SCV3(0, 0, 1), SCV3(0, 1, 0), SCV3(-1, 0, 0), SCV3(4, 5, 6));
    MemElements mem;
    CsSyncObj owned(mem, 0);
    owned.tool.ToolRayM() = BRay<double>(SCV3(1, 2, 0), SCV3(1, 0, 0));
    EXPECT_TRUE(owned.SyncPlatfRCSys(frame, e_SyncNodeSet));
    CSys<double> cs;
    ASSERT_TRUE(owned.tool.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.origin, frame.origin));
    EXPECT_TRUE(CsNear(cs.i, frame.i, 1e-12));

    CsSyncObj foreign(mem, 2);
    EXPECT_FALSE(foreign.SyncPlatfRCSys(frame, e_SyncNodeSet));
    // The tool of an object that does not own its frame keeps an unplaced work plane.
    EXPECT_FALSE(foreign.tool.IsWorkUcs());
    EXPECT_TRUE(owned.tool.IsWorkUcs());
}
