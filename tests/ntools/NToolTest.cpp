/*
 * Checks the clipboard and focus behaviour of NTool through KitNTool, a small subclass that counts
 * its focus begins, ends and builds and whose selection tool a test can swap. Commands arrive as
 * key callbacks, as button messages or as direct WriteClipboard calls, and work on the scene's
 * selected nodes and the global g_clipboard. The results are read from the node's model, the
 * scene's log of undo steps and the counters. As g_clipboard outlives a test, the fixture clears
 * it on both sides.
 */
#include <gtest/gtest.h>

#include "NToolKit.h"

namespace {

// A core tool of any class but the object-selection tool's.
class NKitCoreTool : public BTool {
    CELL_IDENTITY(BTool, "NKitCoreTool")
    static NKitCoreTool* Create() { return new NKitCoreTool(); }
    // Shows whether a focus restart also reset the selection tool.
    int m_resets = 0;
    void Reset() override {
        ++m_resets;
        BTool::Reset();
    }
    bool CalcToolRCSys(CSys<double>&) override { return false; }
    bool IsPhased() const override { return false; }
};

// Stands for the object-selection tool: the tool base knows it by its class key alone.
class NKitObjTool : public BTool {
    // The name has to stay "ObjTool", since the class key is all that sets this tool apart from
    // NKitCoreTool.
    CELL_IDENTITY(BTool, "ObjTool")
    bool CalcToolRCSys(CSys<double>&) override { return false; }
    bool IsPhased() const override { return false; }
};

class KitNTool : public NTool {
    CELL_IDENTITY(NTool, "KitNTool")
    static KitNTool* Create() { return new KitNTool(); }
    // May be empty: IsTool() then answers false, which is how a test plays a tool without a
    // selection tool.
    SObject<BTool> m_tool;
    int m_begins = 0, m_ends = 0, m_builds = 0;
    KitNTool() { m_tool.m_obj = new NKitCoreTool(); }
    void BeginFocus() override { ++m_begins; }
    // Unlike BeginFocus, which only counts, this still runs the base's work.
    void EndFocus() override {
        ++m_ends;
        NTool::EndFocus();
    }
    void Build() override { ++m_builds; }
    char const* ChoiceName() const override { return "Kit"; }
    bool IsTool() const override { return m_tool.m_obj != nullptr; }
    BTool const* ToolC() const override { return m_tool.m_obj; }
    BTool* ToolM() override { return m_tool.m_obj; }
    bool IsSelectionValid() override { return true; }
};

class NToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        NKitRegister();
        RegisterCellClass<KitNTool>();
        g_clipboard.Clear();
        // The tool knows its scene from here on but has no focus; a test about focus calls
        // AllocFocusChoice itself.
        tool.IniScene(SSlave<Scene>(*scene.ThisSL()));
    }
    void TearDown() override {
        // The focus is dropped while both members are alive, as tool is declared after scene and
        // so is destroyed before it.
        scene.ReleaseFocusChoice();
        g_clipboard.Clear();
        Cell::FreeCellTable();
    }
    bool Query(unsigned long long key) { return SendButMessage(&tool, key).GetObj() != nullptr; }
    NKitScene scene;
    KitNTool tool;
};

TEST_F(NToolTest, TheRegistryMakesNoBaseToolAndEveryActionCell) {
    // NTool is abstract, so its key makes nothing, yet its place below Choice is still known to
    // the registry.
    EXPECT_EQ(Cell::CreateBySKey(NTool::c_skey), nullptr);
    EXPECT_TRUE(Cell::IsSKeyInherited(NTool::c_skey, Choice::c_skey));
    for (unsigned long long k :
         {NTool_Del::c_skey, NTool_Copy::c_skey, NTool_Cut::c_skey, NTool_Paste::c_skey,
          NTool_IsClipboardBut::c_skey, NTool_IsClipboardPasteBut::c_skey}) {
        Cell* c = Cell::CreateBySKey(k);
        ASSERT_NE(c, nullptr) << k;
        EXPECT_EQ(c->CellSKey(), k);
        EXPECT_EQ(c->BaseCellSKey(), Cell::c_skey);
        delete c;
    }
    // The focus-behaviour answers a driver may ask for.
    EXPECT_FALSE(tool.IsInstantFocus());
    EXPECT_TRUE(tool.IsRmbEscDropFocus());
    EXPECT_FALSE(tool.IsUpMouseReFocus());
    EXPECT_STREQ(tool.CellName(), "KitNTool");
}

TEST_F(NToolTest, TheButtonsFollowTheSelectionModeAndTheClipboard) {
    NKitCoreTool core;
    tool.AllocClipboardButtons(core);
    ButGroup<double>& g = core.ButScrM().GroupM(0);
    ASSERT_EQ(g.Length(), 4);
    char const* const names[] = {"Del", "Copy", "Cut", "Paste"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_STREQ(g[k]->Name(), names[k]);
        // The buttons stack in one column from the top down: Del is in row 3 and Paste in row 0.
        EXPECT_EQ(g[k]->m_cellBox.min, Vec2<int>(0, 3 - k));
    }
    struct Case {
        int mode;
        bool content;
        bool edit, paste;
    };
    // Del, Copy and Cut need element, edge or point mode and ignore the clipboard. Paste needs
    // content as well, so it is off in element mode with an empty clipboard, and in object mode
    // even with content.
    for (Case c : {Case{e_SelNone, false, false, false}, Case{e_SelObj, true, false, false},
                   Case{e_SelElem, false, true, false}, Case{e_SelEdg, true, true, true},
                   Case{e_SelPnt, true, true, true}}) {
        scene.m_mode = c.mode;
        g_clipboard.Clear();
        if (c.content) g_clipboard.m_items.AddEmptyM(1);
        // The buttons are not rebuilt between cases, so IsEnabled() must look at the mode and the
        // clipboard on each call.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(g[k]->IsEnabled(), c.edit) << c.mode << " " << k;
        EXPECT_EQ(g[3]->IsEnabled(), c.paste) << c.mode;
    }
}

TEST_F(NToolTest, KeysRunTheClipboardExceptOnTheObjectTool) {
    NKitWrap& w = scene.Add(NKitCurves());
    w.Cache().m_selElems.ValM().Add(1, 1);
    scene.m_mode = e_SelObj;
    // In object mode the four clipboard keys are still taken, though they do nothing. Their
    // neighbours 0 and 5 are not the tool's and give false.
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(tool.KeyCallback(static_cast<e_KeyCode>(k))) << k;
    EXPECT_FALSE(tool.KeyCallback(static_cast<e_KeyCode>(5)));
    EXPECT_FALSE(tool.KeyCallback(static_cast<e_KeyCode>(0)));
    EXPECT_EQ(w.m_writes, 0); // object mode: nothing happened
    EXPECT_TRUE(scene.m_log.empty());

    scene.m_mode = e_SelElem;
    tool.m_tool.ResetObj();
    tool.m_tool.m_obj = new NKitObjTool();
    // With the object tool only Del is left untaken. The other three return true but touch neither
    // the model nor the clipboard.
    EXPECT_FALSE(tool.KeyCallback(c_ntool_key_del));
    EXPECT_TRUE(tool.KeyCallback(c_ntool_key_copy));
    EXPECT_TRUE(tool.KeyCallback(c_ntool_key_cut));
    EXPECT_TRUE(tool.KeyCallback(c_ntool_key_paste));
    EXPECT_EQ(w.m_writes, 0);
    EXPECT_FALSE(g_clipboard.IsContent());

    tool.m_tool.ResetObj();
    tool.m_tool.m_obj = new NKitCoreTool();
    EXPECT_TRUE(tool.KeyCallback(c_ntool_key_copy));
    EXPECT_EQ(g_clipboard.m_items.Length(), 1);
    EXPECT_TRUE(tool.KeyCallback(c_ntool_key_del));
    // One of the two curves was selected, so one is left.
    EXPECT_EQ(w.Model().m_elems.Length(), 1);
    // No tool: no key is taken.
    tool.m_tool.ResetObj();
    EXPECT_FALSE(tool.KeyCallback(c_ntool_key_copy));
}

TEST_F(NToolTest, OnlyAChangeRestartsTheFocusAndOnlyItsOwnUndoStepIsClosed) {
    NKitWrap& w = scene.Add(NKitCurves());
    scene.AllocFocusChoice(SSlave<Choice>(static_cast<Choice&>(tool)));
    ASSERT_EQ(tool.m_begins, 1);
    scene.m_mode = e_SelPnt;
    // Nothing selected: the step opens and closes, nothing restarts.
    SendButMessage(&tool, NTool_Del::c_skey);
    // The undo step is opened before it is known whether anything will change, so the log has a
    // begin and an end even though the focus is not restarted.
    EXPECT_EQ(tool.m_ends, 0);
    EXPECT_EQ(tool.m_builds, 0);
    std::vector<std::string> const step = {"begin EditNTool::WriteClipboard()",
                                           "end EditNTool::WriteClipboard()"};
    EXPECT_EQ(scene.m_log, step);

    w.Cache().m_selPnts.ValM().Add(0, 1);
    scene.m_log.clear();
    SendButMessage(&tool, NTool_Cut::c_skey);
    EXPECT_EQ(tool.m_ends, 1);
    // One begin from taking the focus and one from the restart after the cut. The cut also takes
    // the selected point away, from 6 points to 5.
    EXPECT_EQ(tool.m_begins, 2);
    EXPECT_EQ(tool.m_builds, 1);
    EXPECT_EQ(scene.m_log, step);
    EXPECT_EQ(w.Model().m_points.Length(), 5);
    EXPECT_EQ(static_cast<NKitCoreTool*>(tool.m_tool.m_obj)->m_resets, 1);

    // A step the scene had open stays open for its owner.
    scene.m_undoDepth = 1;
    scene.m_log.clear();
    SendButMessage(&tool, NTool_Copy::c_skey);
    EXPECT_EQ(scene.m_undoDepth, 1);
    EXPECT_TRUE(scene.m_log.empty());
    scene.m_undoDepth = 0;

    // Paste goes to the one selected node.
    SendButMessage(&tool, NTool_Paste::c_skey);
    // The copy without a selection must also have displaced what the cut left on the clipboard, or
    // this paste would add a point. With point 1 selected, copy and paste then lead from 5 to 6.
    EXPECT_EQ(w.Model().m_points.Length(), 5); // nothing was selected to copy
    w.Cache().m_selPnts.ValM().Add(1, 1);
    SendButMessage(&tool, NTool_Copy::c_skey);
    SendButMessage(&tool, NTool_Paste::c_skey);
    EXPECT_EQ(w.Model().m_points.Length(), 6);
}

TEST_F(NToolTest, WithoutASceneMessagesFallBackAndNothingRuns) {
    KitNTool lone;
    EXPECT_EQ(SendButMessage(&lone, NTool_IsClipboardBut::c_skey).GetObj(), nullptr);
    EXPECT_TRUE(lone.WriteClipboard(e_ClipboardDel));
    // -1 is no clipboard operation. It returns true with or without a scene, and with one it must
    // leave the undo depth balanced.
    EXPECT_TRUE(lone.WriteClipboard(static_cast<e_ClipboardOp>(-1)));
    scene.m_mode = e_SelElem;
    EXPECT_TRUE(tool.WriteClipboard(static_cast<e_ClipboardOp>(-1)));
    EXPECT_EQ(scene.m_undoDepth, 0);
}

} // namespace
