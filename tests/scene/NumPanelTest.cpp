/*
 * Tests a panel that finds cells by walking tag paths from a list of root cells, keeps its
 * controls as a tree of children and routes host events to them by item id. Roots have to be added
 * before a path can resolve; Reset drops roots and children together. The later tests follow the
 * set-up of hidden data controls, which scans the roots for leaf tags that no control is linked
 * to, and the cloning of a static panel into a dynamic one. Children are made with new and handed
 * over through ConnectAdd, after which the tests do not delete them. The last test stands apart
 * and covers the bounded text formatter.
 */
#include "PanelTestCells.h"

#include "base/MemBlock.h"

#include <cstring>

namespace {

using NumPanelTest = PanelRegistry;

// Create hands back a raw pointer that the caller deletes. The new panel has key 0, is enabled and
// already dirty, and has neither roots nor children.
TEST_F(NumPanelTest, CreateMakesAnEmptyHostPanelThatReportsNumPanel) {
    NumPanel* panel = NumPanel::Create();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->CellSKey(), NumPanel::c_skey);
    EXPECT_STREQ(panel->CellName(), "NumPanel");
    EXPECT_EQ(panel->BaseCellSKey(), HCell::c_skey);
    EXPECT_EQ(panel->m_panel_key, 0u);
    EXPECT_TRUE(panel->m_enable);
    EXPECT_EQ(panel->m_roots.m_count, 0);
    EXPECT_EQ(panel->ChildCount(), 0);
    EXPECT_TRUE(panel->IsDirty());
    EXPECT_TRUE(panel->IsConnectable(Cell::c_skey));
    EXPECT_FALSE(panel->IsPlatfPanelActive());
    delete panel;

    // The registry makes a host panel by the key of NumPanel.
    Cell* made = Cell::CreateBySKey(NumPanel::c_skey);
    ASSERT_NE(made, nullptr);
    // This checks inheritance from HCell rather than the exact key, so a derived panel type
    // registered under the key would pass too.
    EXPECT_TRUE(made->IsInherited(HCell::c_skey));
    delete made;
}

TEST_F(NumPanelTest, TheHostPanelAddsNothing) {
    PanTestObj obj;
    NumPanel& panel = obj.Pan();
    s_PanGenHelper gen;
    // One path to an IntCell tag serves the string, bool, list and button calls as well. The
    // mismatch does no harm here because the host panel builds no control from it.
    TagPath const path = PanObjPath(PanTestObj::c_count, "Count", IntCell::c_skey);
    IntParamCell iparam(2, 0, 10);
    DblParamCell dparam(1.0, 0.0, 5.0);
    PanStrItems items(2, "a", "b");
    SObject<Cell> action;
    action.m_obj = new IntCell(3);
    panel.AddGroup(gen, path, true, "G", false);
    panel.AddSeparator(gen);
    panel.AddIntControl(gen, path, iparam, "I", ConditionWrapper());
    panel.AddDblControl(gen, path, UNIT_DIST, dparam, "D", ConditionWrapper());
    panel.AddStringControl(gen, path, "S", ConditionWrapper());
    panel.AddBoolControl(gen, path, "B", ConditionWrapper());
    panel.AddEnumControl(gen, path, ENUM_CONTROL_TEXT, items, "E", ConditionWrapper());
    panel.AddComboControl(gen, path, items, "C", ConditionWrapper());
    panel.AddComboControl(gen, path, path, "C2", ConditionWrapper());
    panel.AddPopupCellControl(gen, path, "P", ConditionWrapper());
    panel.AddLibViewControl(gen, path, "L", ConditionWrapper());
    panel.AddBtnControl(gen, path, action, "Btn", ConditionWrapper());
    panel.AddHiddenDataControl(gen, path);
    panel.AddHiddenDataControlDyn(gen, path);
    panel.AddStaticTextControl(gen, "T", ConditionWrapper());
    panel.BeginHGroup(gen);
    panel.EndHGroup(gen);
    // Each Add call above must return normally and leave no child behind, so code that fills a
    // panel can run against the host panel without a special case.
    EXPECT_EQ(panel.ChildCount(), 0);
    EXPECT_EQ(panel.FindControlByPanelItemId(0).GetObj(), nullptr);
    obj.Refresh();
    EXPECT_FALSE(panel.IsDirty());
}

TEST_F(NumPanelTest, RootsAreKeptOncePerCellWithTheFirstMode) {
    PanTestObj obj;
    PanTestObj other;
    NumPanel& panel = obj.Pan();
    // The same cell is added twice with different modes. The second call neither adds an entry nor
    // changes the mode, so after obj, obj, other the list holds two roots and the first is still
    // ROOT_PATH_RESOLVE. The order matters: a cell first added for resolution is not upgraded to a
    // full root later.
    panel.AddTagsRootPath(obj, ROOT_PATH_RESOLVE);
    panel.AddTagsRootPath(obj, ROOT_PATH_FULL);
    panel.AddTagsRootPath(other, ROOT_PATH_NO_INIT);
    ASSERT_EQ(panel.m_roots.m_count, 2);
    EXPECT_EQ(panel.m_roots[0]->cell.GetObj(), &obj);
    EXPECT_EQ(panel.m_roots[0]->mode, ROOT_PATH_RESOLVE);
    EXPECT_EQ(panel.m_roots[1]->cell.GetObj(), &other);

    // Gives the panel a child as well as roots, so that Reset is seen to drop both.
    panel.ConnectAdd(new PanStaticTextControl(-1, "x", ConditionWrapper()));
    panel.Reset();
    EXPECT_EQ(panel.m_roots.m_count, 0);
    EXPECT_EQ(panel.ChildCount(), 0);
}

TEST_F(NumPanelTest, TagPathsResolveAgainstTheRoots) {
    PanTestObj obj;
    PanTestObj second;
    NumPanel& panel = obj.Pan();
    TagPath const count = PanObjPath(PanTestObj::c_count, "Count", IntCell::c_skey);

    // No root: the shared empty cell, the same object every time.
    Cell& empty = panel.TagPathToCell(count);
    // TagPathToCell returns a reference, so a failed lookup cannot be null. Callers recognise it
    // by the address of the shared empty cell or by its plain Cell key.
    EXPECT_EQ(empty.CellSKey(), Cell::c_skey);
    EXPECT_EQ(&panel.TagPathToCell(count), &empty);
    EXPECT_EQ(&NumPanel::EmptyCell(), &empty);

    // The first root that resolves wins.
    second.Val<IntCell>(PanTestObj::c_count).Ini(9);
    // Both roots are of the same class and both have a Count tag, so the path alone cannot decide.
    // The order of adding does: second comes first and its cell is returned, which the address
    // comparison proves.
    panel.AddTagsRootPath(second, ROOT_PATH_RESOLVE);
    panel.AddTagsRootPath(obj, ROOT_PATH_FULL);
    EXPECT_EQ(&panel.TagPathToCell(count), &second.Val<IntCell>(PanTestObj::c_count));

    // A path down into a nested set.
    TagPath ratio;
    // A step gives the class it starts from, the tag index in that class, the key of the cell it
    // reaches and the tag's name. The first step goes from PanTestObj to its PanTestSet, and the
    // second starts from PanTestSet and takes tag 0, the ratio holding 0.5.
    ratio.AddStep(PanTestObj::c_skey, PanTestObj::c_set, PanTestSet::c_skey, "Set");
    ratio.AddStep(PanTestSet::c_skey, 0, DblCell::c_skey, "Ratio");
    Cell& r = panel.TagPathToCell(ratio);
    ASSERT_EQ(r.CellSKey(), DblCell::c_skey);
    EXPECT_EQ(static_cast<DblCell&>(r).Val(), 0.5);

    // A path ending on an external tag gives the reached cell.
    EXPECT_EQ(&panel.TagPathToCell(PanObjPath(PanTestObj::c_ext, "Ext", 0)), &second);
    // A path naming the cell itself gives the cell.
    EXPECT_EQ(&panel.TagPathToCell(PanObjPath(-1, "", 0)), &second);
    // A tag index beyond the cell's tags does not read outside them.
    EXPECT_EQ(&panel.TagPathToCell(PanObjPath(1000, "Nope", 0)), &second);
    // A path of another class resolves nowhere.
    TagPath foreign;
    // The step starts from PanTestSet, while both roots are PanTestObj. The set nested inside them
    // is not searched for a match; a path has to begin at the class of a root.
    foreign.AddStep(PanTestSet::c_skey, 0, DblCell::c_skey, "Ratio");
    EXPECT_EQ(&panel.TagPathToCell(foreign), &empty);
    // An empty path resolves nowhere.
    EXPECT_EQ(&panel.TagPathToCell(TagPath()), &empty);

    // A root that goes away stops resolving; the next one answers.
    {
        PanTestObj transient;
        transient.Val<IntCell>(PanTestObj::c_count).Ini(77);
        NumPanel& pan = transient.Pan();
        pan.AddTagsRootPath(transient, ROOT_PATH_FULL);
        EXPECT_EQ(static_cast<IntCell&>(pan.TagPathToCell(count)).Val(), 77);
        // Clears the earlier roots so that transient comes first and obj second. When the block
        // ends, transient is destroyed while still listed as a root, and the lookup after it must
        // pass over the dead entry and reach obj.
        panel.Reset();
        panel.AddTagsRootPath(transient, ROOT_PATH_FULL);
        panel.AddTagsRootPath(obj, ROOT_PATH_FULL);
    }
    EXPECT_EQ(&panel.TagPathToCell(count), &obj.Val<IntCell>(PanTestObj::c_count));
}

TEST_F(NumPanelTest, PathFunctionsBuildThePath) {
    PanTestObj obj;
    NumPanel& panel = obj.Pan();
    panel.AddTagsRootPath(obj, ROOT_PATH_FULL);
    auto build = [](TagPath& path) {
        path.AddStep(PanTestObj::c_skey, PanTestObj::c_width, DistCell::c_skey, "Width");
    };
    // The unary plus turns the captureless lambda into a plain function pointer. The panel lets
    // the function fill a path and then resolves it like any other; a null function gives the
    // empty cell.
    EXPECT_EQ(&panel.TagPathToCell(+build), &obj.Val<DistCell>(PanTestObj::c_width));
    EXPECT_EQ(&panel.TagPathToCell(static_cast<void (*)(TagPath&)>(nullptr)),
              &NumPanel::EmptyCell());
}

TEST_F(NumPanelTest, StreamsCarryNothing) {
    PanTestObj obj;
    NumPanel& panel = obj.Pan();
    panel.AddTagsRootPath(obj, ROOT_PATH_FULL);
    panel.ConnectAdd(new PanStaticTextControl(-1, "x", ConditionWrapper()));
    MemBlock stream(16);
    MemBlockW out(stream);
    // The panel has a root and a child at this point, yet Export succeeds and writes no bytes.
    EXPECT_TRUE(panel.Export(out));
    EXPECT_EQ(stream.DataSize(), 0u);
    unsigned char const bytes[4] = {1, 2, 3, 4};
    // Puts four bytes in the stream so that Import has something it could wrongly consume. With an
    // empty stream the check on BytesLeft would prove nothing; here all four must remain for
    // whoever reads next.
    out.WriteNextRaw(bytes, sizeof bytes);
    MemBlockR in(stream);
    EXPECT_TRUE(panel.Import(in, 2023.0));
    EXPECT_EQ(in.BytesLeft(), 4u);
}

TEST_F(NumPanelTest, ItemIdsAreFoundOutsideSwitchesOnly) {
    PanTestObj obj;
    NumPanel& panel = obj.Pan();
    auto* a = new PanStaticTextControl(-1, "a", ConditionWrapper());
    a->m_first_id = 10;
    panel.ConnectAdd(a);
    auto* row = new PanHGroupControl(-1);
    row->m_first_id = 20;
    auto* inRow = new PanStaticTextControl(-1, "r", ConditionWrapper());
    inRow->m_first_id = 21;
    row->ConnectAdd(inRow);
    panel.ConnectAdd(row);
    auto* sw = new NumPanelSwitch();
    auto* cs = new NumPanelCase();
    auto* hidden = new PanStaticTextControl(-1, "h", ConditionWrapper());
    hidden->m_first_id = 30;
    cs->ConnectAdd(hidden);
    sw->ConnectAdd(cs);
    panel.ConnectAdd(sw);
    // This case hangs directly on the panel, not under a switch. Its control with id 40 is found
    // while id 30 is not, so it is the switch that stops the search, not the case.
    auto* cs2 = new NumPanelCase();
    auto* inCase = new PanStaticTextControl(-1, "c", ConditionWrapper());
    inCase->m_first_id = 40;
    cs2->ConnectAdd(inCase);
    panel.ConnectAdd(cs2);
    panel.ConnectAdd(new PanStaticTextControl(-1, "unassigned", ConditionWrapper()));

    struct Case {
        int id;
        NumPanelControl* expected;
    };
    // Id 11 lies between two used ids and belongs to nobody, and 21 goes to the control inside the
    // row rather than to the row, which answers to 20. The value -1 must not pick up the control
    // whose id was never assigned.
    Case const cases[] = {{10, a},       {11, nullptr}, {20, row},
                          {21, inRow},   {30, nullptr}, {40, inCase},
                          {-1, nullptr}, {9, nullptr},  {2147483647, nullptr}};
    for (Case const& c : cases)
        EXPECT_EQ(panel.FindControlByPanelItemId(c.id).GetObj(), c.expected) << c.id;

    // Events of a control kind go to the owner of the id; an unknown id answers false.
    NumPanelEvent event{NumPanelEvent::c_control, 10};
    EXPECT_TRUE(panel.ProcessPanelEvent(event));
    event.kind = NumPanelEvent::c_control2;
    // A control with id 30 exists, but it sits under the switch, so the event counts as having an
    // unknown id.
    event.item_id = 30;
    EXPECT_FALSE(panel.ProcessPanelEvent(event));
    // Begin and end without a scene do nothing and answer true; other kinds false.
    event.kind = NumPanelEvent::c_begin;
    // The event still carries item id 30, which has just been refused. Begin and end answer true
    // all the same, so they do not depend on the id.
    EXPECT_TRUE(panel.ProcessPanelEvent(event));
    event.kind = NumPanelEvent::c_end;
    EXPECT_TRUE(panel.ProcessPanelEvent(event));
    for (int kind : {-1, 4, 1000}) {
        event.kind = kind;
        EXPECT_FALSE(panel.ProcessPanelEvent(event)) << kind;
    }
    EXPECT_EQ(panel.SceneSL().GetObj(), nullptr);
    EXPECT_FALSE(panel.IsPanelParentWrap());
    EXPECT_EQ(panel.OwnerCell(), &obj);
}

TEST_F(NumPanelTest, EnableMarksChildrenAndIsReadByControls) {
    PanTestObj obj;
    NumPanel& panel = obj.Pan();
    auto* header = new PanGroupControl(-1, TagPath(), false, "G", false);
    auto* text = new PanStaticTextControl(-1, "t", ConditionWrapper());
    panel.ConnectAdd(header);
    panel.ConnectAdd(text);
    // A control reads the enabled state through its panel pointer, which the test sets by hand
    // here. That is why a single call to Enable on the panel changes the answer of both controls.
    header->SetPanel(panel);
    text->SetPanel(panel);
    EXPECT_TRUE(text->IsEnabled());
    panel.Enable(false);
    EXPECT_FALSE(panel.m_enable);
    EXPECT_TRUE(text->IsDirty());
    EXPECT_FALSE(text->IsEnabled());
    EXPECT_FALSE(header->IsEnabled());
    panel.Enable(true);
    EXPECT_TRUE(text->IsEnabled());
}

TEST_F(NumPanelTest, HiddenDataTagsCoverEveryLeafNoControlShows) {
    PanTestObj obj;
    PanRecordingPanel panel;
    panel.AddTagsRootPath(obj, ROOT_PATH_FULL);
    // "Count" is shown by a control: no hidden data for it.
    PanIntControl shown(-1, PanObjPath(PanTestObj::c_count, "Count", IntCell::c_skey),
                        IntParamCell(1, 0, 10), "n", ConditionWrapper());
    // Linking the control to the Count tag is what marks the tag as shown. The control is never
    // connected to the panel, so the scan goes by the link on the tag and not by the panel's
    // children.
    shown.IniExTag(obj, obj.TagM(PanTestObj::c_count));

    panel.IniHiddenTags();
    // Builds the text expected for one leaf: the root's class name with its key in hex, then an
    // arrow and the steps, as in PanTestObj(key)->Set(key)->Ratio(key).
    auto text = [](char const* tail) {
        char head[64];
        std::snprintf(head, sizeof head, "PanTestObj(%llx)->", PanTestObj::c_skey);
        return std::string(head) + tail;
    };
    char set[160];
    std::snprintf(set, sizeof set, "Set(%llx)", PanTestSet::c_skey);
    std::vector<std::string> expected;
    char one[200];
    std::snprintf(one, sizeof one, "Width(%llx)", DistCell::c_skey);
    expected.push_back(text(one));
    std::snprintf(one, sizeof one, "Angle(%llx)", AngleCell::c_skey);
    expected.push_back(text(one));
    std::snprintf(one, sizeof one, "Mode(%llx)", ec_2D3D::c_skey);
    expected.push_back(text(one));
    std::snprintf(one, sizeof one, "Name(%llx)", StringCell::c_skey);
    expected.push_back(text(one));
    std::snprintf(one, sizeof one, "%s->Ratio(%llx)", set, DblCell::c_skey);
    expected.push_back(text(one));
    std::snprintf(one, sizeof one, "%s->Flag(%llx)", set, IntCell::c_skey);
    expected.push_back(text(one));
    std::snprintf(one, sizeof one, "Pair(%llx)", Vec2ICell::c_skey);
    expected.push_back(text(one));
    std::snprintf(one, sizeof one, "Names(%llx)", StringContCell::c_skey);
    expected.push_back(text(one));
    // The vectors are compared in order. The nested set is expanded in place, so Ratio and Flag
    // stand between Name and Pair, and the set itself has no entry of its own. That makes eight
    // texts and, below, eight children.
    EXPECT_EQ(panel.hidden_texts, expected);
    EXPECT_EQ(panel.platf_calls, 1);
    ASSERT_EQ(panel.ChildCount(), static_cast<int>(expected.size()));

    // The nested path resolves to the tag it names.
    NumPanelControl& ratio = static_cast<NumPanelControl&>(panel.ChildM(4));
    EXPECT_EQ(ratio.Panel(), &panel);
    ASSERT_EQ(ratio.m_path.m_count, 2);
    EXPECT_STREQ(ratio.m_path.m_name, "Ratio");
    SSlave<HCell> reached;
    Index index;
    // EvalPath yields the cell that holds the tag and the tag's index, not the value cell. For
    // this path that is the nested set and index 0. It has to be an ASSERT because the next check
    // dereferences the reached cell.
    ASSERT_TRUE(NumPanel::EvalPath(reached, index, ratio.m_path, obj));
    EXPECT_EQ(&reached.GetObj()->TagM(index.m_val),
              &obj.Val<PanTestSet>(PanTestObj::c_set).TagM(0));
    EXPECT_EQ(static_cast<PanHiddenDataControl&>(ratio).m_value_key, DblCell::c_skey);

    // A root used for resolution only is not scanned; one root scanned once.
    PanRecordingPanel resolveOnly;
    resolveOnly.AddTagsRootPath(obj, ROOT_PATH_RESOLVE);
    resolveOnly.IniHiddenTags();
    EXPECT_TRUE(resolveOnly.hidden_texts.empty());
    // Undoes IniExTag while obj and its Count tag still exist.
    shown.ReleaseTags();
}

TEST_F(NumPanelTest, DynamicPanelClonesTheRegisteredNodesOfTheStaticPanel) {
    PanTestObj obj;
    PanRecordingPanel stat;
    stat.m_panel_key = 0x1234;
    auto* sw = new NumPanelSwitch();
    sw->ConnectAdd(new NumPanelCase());
    stat.ConnectAdd(sw);
    // Controls have no factory: they are not cloned.
    stat.ConnectAdd(new PanStaticTextControl(-1, "t", ConditionWrapper()));

    PanRecordingPanel dyn;
    // A child present before the set-up. It must be gone afterwards, since child 0 is then the
    // cloned switch, while the root added on the next line has to survive because the hidden data
    // scan needs it.
    dyn.ConnectAdd(new NumPanelCase());
    dyn.AddTagsRootPath(obj, ROOT_PATH_NO_INIT);
    dyn.Ini_DynNumPan_from_StatNumPan(stat);
    EXPECT_EQ(dyn.m_panel_key, 0x1234u);
    // The switch with its case, then the hidden data controls of the root.
    ASSERT_GE(dyn.ChildCount(), 1);
    EXPECT_EQ(dyn.ChildM(0).CellSKey(), NumPanelSwitch::c_skey);
    ASSERT_EQ(dyn.ChildM(0).ChildCount(), 1);
    EXPECT_EQ(dyn.ChildM(0).ChildM(0).CellSKey(), NumPanelCase::c_skey);
    EXPECT_EQ(dyn.ChildCount(), 1 + static_cast<int>(dyn.hidden_texts.size()));
    // Nine, against eight in the previous test: no control is linked to Count here, so it gets
    // hidden data too. A ROOT_PATH_NO_INIT root is therefore scanned, unlike a ROOT_PATH_RESOLVE
    // one.
    EXPECT_EQ(dyn.hidden_texts.size(), 9u);
    EXPECT_EQ(dyn.platf_calls, 1);

    // The system's host panel ignores the set-up.
    NumPanel* host = NumPanel::Create();
    host->Ini_DynNumPan_from_StatNumPan(stat);
    EXPECT_EQ(host->m_panel_key, 0u);
    EXPECT_EQ(host->ChildCount(), 0);
    delete host;
}

TEST(PanelPrintf, BoundedFormatting) {
    char buf[8];
    // The seven characters and the closing zero fill the eight bytes exactly, so this is the
    // longest text that fits.
    EXPECT_EQ(WSPrintf(buf, sizeof buf, "%s(%llx)", "Abc", 0xffull), 7);
    EXPECT_STREQ(buf, "Abc(ff)");
    // The result is the full length, not the stored one: with room for 4, three characters and the
    // zero are kept and 6 is returned. A result equal to or above the size means the text was cut.
    EXPECT_EQ(WSPrintf(buf, 4, "%s", "abcdef"), 6);
    EXPECT_STREQ(buf, "abc");
    std::memset(buf, 'x', sizeof buf);
    // With size 0 not even the closing zero is written, which the x filled in beforehand makes
    // visible.
    EXPECT_EQ(WSPrintf(buf, 0, "%d", 12345), 5);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(WSPrintf(nullptr, 10, "%d", 7), 1);
    // A negative size has to act like 0. Converted to an unsigned size, -3 would become a huge
    // limit and the text would be written.
    EXPECT_EQ(WSPrintf(buf, -3, "%d", 7), 1);
    EXPECT_EQ(buf[0], 'x');
}

} // namespace
