/*
 * Follows the edit tool from focus to write: it picks a sub-tool for the scene's selection mode,
 * keeps picks in zones and writes them to the nodes on Build(). The tests focus the tool by key,
 * then act on the zones directly or through buttons, keys and messages. Results are read from the
 * nodes' cached selections, the scene's log of undo steps and its list of requested tools. When
 * m_mode changes under a focused tool, Refresh() has to follow, as it swaps the sub-tool.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ControlsKit.h"
#include "NToolKit.h"
#include "ntools/EditNTool.h"
#include "ntools/SelTools.h"

namespace {

class EditNToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        NKitRegister();
        // The clipboard is global and outlives a test, so it is cleared on both sides; a leftover
        // item would enable Paste in the panel test.
        g_clipboard.Clear();
    }
    void TearDown() override {
        scene.ReleaseFocusChoice();
        scene.FocusM().ReleaseFocusKey();
        g_clipboard.Clear();
        // Last, once the choice that was created by key has been released.
        Cell::FreeCellTable();
    }
    // Made by key and focused, as a driver would.
    EditNTool& Focus(unsigned long long key = EditNTool::c_skey) {
        // The scene focus holds the choice for this key, so callers do not delete it. It can still
        // be asked after ReleaseFocusChoice(), which the first test relies on. The cast below
        // needs a key of EditNTool or of a class derived from it.
        scene.FocusM().AllocFocusKey(key);
        Choice* c = scene.FocusM().KeyChoiceM();
        // Not ASSERT_NE: a fatal GoogleTest assertion needs a function that returns void.
        EXPECT_NE(c, nullptr);
        c->IniScene(SSlave<Scene>(*scene.ThisSL()));
        scene.AllocFocusChoice(SSlave<Choice>(*c));
        return static_cast<EditNTool&>(*c);
    }
    NKitScene scene;
};

TEST_F(EditNToolTest, TheModePicksTheToolAndASwitchRebuildsItsZonesFromTheSelection) {
    NKitWrap& w = scene.Add(NKitCurves());
    // An element and a point are both preselected; the mode decides which of them becomes a zone.
    w.Cache().m_selElems.ValM().Add(1, 1);
    w.Cache().m_selPnts.ValM().Add(2, 1);
    scene.m_mode = e_SelElem;
    EditNTool& t = Focus();
    ASSERT_TRUE(t.IsTool());
    ASSERT_NE(t.ToolC(), nullptr);
    EXPECT_EQ(t.ToolC()->CellSKey(), ElemTool::c_skey);
    auto const* elem = static_cast<ElemTool const*>(t.ToolC());
    EXPECT_TRUE(elem->IsElemZoneCnt(0));
    // The addresses of tool and zone are kept to prove that a Refresh() in the same mode rebuilds
    // neither.
    Zone const* zone = elem->ZonesC(0)[0];
    t.Refresh();
    EXPECT_EQ(t.ToolC(), elem); // no mode change: same tool, same zones
    EXPECT_EQ(elem->ZonesC(0)[0], zone);
    scene.m_mode = e_SelPnt;
    t.Refresh();
    ASSERT_EQ(t.ToolC()->CellSKey(), PntTool::c_skey);
    auto const* pnt = static_cast<PntTool const*>(t.ToolC());
    ASSERT_TRUE(pnt->IsPntZoneCnt(0));
    // The zone is filled from the selection stored in the node, here point 2, and not from the
    // element zone shown before.
    EXPECT_EQ(pnt->ZonePnts(0)->Val()[0], 2);
    scene.m_mode = e_SelEdg;
    t.Refresh();
    EXPECT_EQ(t.ToolC()->CellSKey(), EdgTool::c_skey);
    scene.m_mode = e_SelObj;
    t.Refresh();
    EXPECT_EQ(t.ToolC()->CellSKey(), ObjTool::c_skey);
    // A focus that ends lets go of everything.
    scene.ReleaseFocusChoice();
    EXPECT_FALSE(t.IsTool());
    EXPECT_EQ(w.FocusBuffM(), nullptr);
}

TEST_F(EditNToolTest, BuildWritesTheSelectionOfEachNodeAndClearsAmbiguousOnes) {
    NKitWrap& a = scene.Add(NKitCurves());
    NKitWrap& b = scene.Add(NKitBox());
    scene.m_mode = e_SelElem;
    EditNTool& t = Focus();
    auto* tool = static_cast<ElemTool*>(t.ToolM());
    e_Bool flag = -1;
    CurPick<double> p0(0, 0, -1, 0.5), p1(1, 0, -1, 0.5);
    tool->AddPickToZones(0, p0, flag, 0);
    tool->AddPickToZones(1, p1, flag, 0);
    // A second zone makes the selection of node 1 ambiguous, while node 0 keeps one zone and can
    // be written. The zone passes to the tool and is not deleted here.
    auto* second = new ElemZone(*tool, 1, false);
    second->AddPick(p0);
    tool->AddZone(1, second);
    scene.m_log.clear();
    t.Build();
    ASSERT_EQ(a.Cache().m_selElems.Val().Length(), 1);
    EXPECT_EQ(a.Cache().m_selElems.Val()[0], 0);
    EXPECT_EQ(b.Cache().m_selElems.Val().Length(), 0); // two zones: nothing written
    // Node b is still written to once, and ends with an empty selection.
    EXPECT_EQ(b.m_writes, 1);
    EXPECT_EQ(a.m_modelWrites, 0);
    std::vector<std::string> const step = {"begin EditNTool::WriteSelection()",
                                           "end EditNTool::WriteSelection()"};
    // One begin and one end for two nodes: the whole build is a single undo step.
    EXPECT_EQ(scene.m_log, step);
    // Building again writes the same and asks for nothing more.
    t.Build();
    EXPECT_FALSE(t.IsDirty());
    EXPECT_EQ(a.Cache().m_selElems.Val().Length(), 1);
}

TEST_F(EditNToolTest, AnObjectSelectionWithNoZoneDeselectsEveryNode) {
    NKitWrap& a = scene.Add(NKitCurves(), true);
    NKitWrap& b = scene.Add(NKitBox(), false);
    scene.m_mode = e_SelObj;
    EditNTool& t = Focus();
    auto* tool = static_cast<ObjTool*>(t.ToolM());
    EXPECT_TRUE(tool->IsObjZoneCnt(0));
    // The zones start from the nodes' selected flags, which is a alone, so inverting leaves b
    // alone.
    tool->InvertZones(); // b only
    t.Build();
    EXPECT_FALSE(a.m_selected);
    EXPECT_TRUE(b.m_selected);
    // Two inversions cancel out, so AllZones() starts from b alone: the first call selects both
    // nodes, the second finds everything selected and clears it.
    tool->InvertZones();
    tool->InvertZones();
    tool->AllZones(); // all selected now: deselect all
    tool->AllZones();
    ASSERT_EQ(tool->ZonesC(0).Length() + tool->ZonesC(1).Length(), 0);
    t.Build();
    EXPECT_FALSE(a.m_selected);
    EXPECT_FALSE(b.m_selected);
    ASSERT_FALSE(scene.m_ntools.empty());
    EXPECT_EQ(scene.m_ntools.back(), EditNTool::c_skey);
}

TEST_F(EditNToolTest, KeySixSelectsAllAndWritesItTheButtonOnlySelects) {
    NKitWrap& a = scene.Add(NKitCurves());
    scene.m_mode = e_SelElem;
    EditNTool& t = Focus();
    // The button changes the zones and stops there: the tool holds both elements while the node's
    // write count stays at 0.
    EXPECT_TRUE(t.ButtonCallback(EditNTool::e_CtrlAll));
    EXPECT_EQ(a.m_writes, 0);
    auto const* tool = static_cast<ElemTool const*>(t.ToolC());
    ASSERT_NE(tool->ZoneElems(0), nullptr);
    EXPECT_EQ(tool->ZoneElems(0)->Val().Length(), 2);
    // The key toggles and builds in one go, so the node's selection follows each press: to 0
    // elements here, back to 2 on the next.
    EXPECT_TRUE(t.KeyCallback(c_ntool_key_sel_all)); // all selected: deselects, and writes
    EXPECT_GE(a.m_writes, 1);
    EXPECT_EQ(a.Cache().m_selElems.Val().Length(), 0);
    EXPECT_TRUE(t.KeyCallback(c_ntool_key_sel_all));
    EXPECT_EQ(a.Cache().m_selElems.Val().Length(), 2);
    EXPECT_FALSE(t.ButtonCallback(4711));
}

TEST_F(EditNToolTest, ThePanelDescribesItsControlsAndEnablesThemByMode) {
    EditNTool& t = Focus();
    KitControls c;
    t.GetDescription(c);
    // Rows are checked by position, so a control added or moved in GetDescription() shifts the
    // indices below as well as this count.
    ASSERT_EQ(c.m_rows.size(), 16u);
    EXPECT_EQ(c.m_rows[0].label, "Selection");
    EXPECT_EQ(c.m_rows[0].kind, "group1");
    EXPECT_EQ(c.m_rows[4].label, "Invert ");
    EXPECT_EQ(c.m_rows[9].items,
              (std::vector<std::string>{"Point Selection <9>", "Rectangle Selection <0>",
                                        "Lasso Selection <8>"}));
    EXPECT_EQ(c.m_rows[13].label, "Copy  <ctrl-C>");
    EXPECT_EQ(c.m_rows[11].kind, "group2");
    scene.m_mode = e_SelObj;
    t.Refresh();
    EXPECT_FALSE(t.EnablingParameter(EditNTool::e_CtrlGrow));
    EXPECT_FALSE(t.EnablingParameter(EditNTool::e_CtrlDel));
    EXPECT_TRUE(t.EnablingParameter(EditNTool::e_CtrlAll));
    scene.m_mode = e_SelPnt;
    t.Refresh();
    EXPECT_TRUE(t.EnablingParameter(EditNTool::e_CtrlGrow));
    EXPECT_TRUE(t.EnablingParameter(EditNTool::e_CtrlCut));
    EXPECT_FALSE(t.EnablingParameter(EditNTool::e_CtrlPaste));
    // Paste depends on the clipboard's contents: one item, even an empty one, turns it on with no
    // change of mode.
    g_clipboard.m_items.AddEmptyM(1);
    EXPECT_TRUE(t.EnablingParameter(EditNTool::e_CtrlPaste));
    EXPECT_TRUE(t.GetParameter(c, EditNTool::e_CtrlLmb));
    EXPECT_TRUE(t.GetParameter(c, EditNTool::e_CtrlRmb));
    // Pairs of control id and reported value, in the order of the two calls above.
    EXPECT_EQ(c.m_ints, (std::vector<std::pair<int, int>>{{1009, 0}, {1010, 2}}));
    EXPECT_FALSE(t.SetParameter(c, EditNTool::e_CtrlLmb));
    EXPECT_FALSE(t.GetParameter(c, EditNTool::e_CtrlAll));
    // Given neither scene nor focus, a tool refuses even Select All, which was enabled in object
    // mode above.
    EditNTool lone;
    EXPECT_FALSE(lone.EnablingParameter(EditNTool::e_CtrlAll));
}

TEST_F(EditNToolTest, MessagesSwitchToolsAndABuildDoneRestartsTheFocus) {
    scene.Add(NKitCurves());
    scene.m_mode = e_SelElem;
    EditNTool& t = Focus();
    // Messages are addressed by the CRC-64 of a class name, so the class itself need not be known
    // here.
    SendButMessage(&t, Crc64("JoinNTool"));
    SendButMessage(&t, Crc64("OffsetNTool"));
    SendButMessage(&t, Crc64("NoSuchNTool"));
    // Keys not registered make no message; the scene sees the two.
    t.Processing(EditNTool_BuildDone());
    ASSERT_GE(scene.m_ntools.size(), 1u);
    EXPECT_EQ(scene.m_ntools.back(), EditNTool::c_skey);
    std::vector<std::string> const step = {"begin EditNTool::WriteEditMesh()",
                                           "end EditNTool::WriteEditMesh()"};
    // The log was not cleared before, so this also shows that the switch messages opened no undo
    // step of their own.
    EXPECT_EQ(scene.m_log, step);
    EXPECT_TRUE(t.IsTool()); // focused again
    EXPECT_TRUE(t.IsInstantFocus());
    EXPECT_FALSE(t.IsRmbEscDropFocus());
    EXPECT_TRUE(t.IsSelectionValid());
    EXPECT_STREQ(t.ChoiceName(), "Edit Nurbs");
}

TEST_F(EditNToolTest, TheVariantsCarryTheClipboardAndSelectionButtons) {
    for (unsigned long long key :
         {LassoSelNTool::c_skey, PntSelNTool::c_skey, RectSelNTool::c_skey}) {
        // Made straight from the registry without scene or focus, so the sub-tools and their
        // buttons must be there from construction.
        Cell* c = Cell::CreateBySKey(key);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(Cell::IsSKeyInherited(key, EditNTool::c_skey));
        auto* t = static_cast<EditNTool*>(c);
        EXPECT_EQ(t->TagCount(), int(EditNTool::e_TagCount));
        EXPECT_EQ(t->TagTool(EditNTool::e_TagObjT)->ButScrM().GroupM(0).Length(), 4);
        EXPECT_EQ(t->TagTool(EditNTool::e_TagObjT)->ButScrM().m_bottom.GetObj()->Length(), 2);
        EXPECT_EQ(t->TagTool(EditNTool::e_TagPntsT)->ButScrM().m_bottom.GetObj()->Length(), 5);
        delete c;
    }
    Cell* plain = Cell::CreateBySKey(EditNTool::c_skey);
    ASSERT_NE(plain, nullptr);
    // Group 0 can be asked for on the plain tool too; it is there but holds no buttons.
    EXPECT_EQ(static_cast<EditNTool*>(plain)
                  ->TagTool(EditNTool::e_TagElemT)
                  ->ButScrM()
                  .GroupM(0)
                  .Length(),
              0);
    delete plain;
}

} // namespace
