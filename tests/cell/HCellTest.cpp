/*
 * Tests the tree of HCell, its tags and their values: dirty marks climb to the root, Refresh
 * clears them on the way down, and copying, comparing and deleting each treat tags and children in
 * their own way. Tool tags are linked with option tags. A change in a tool marks the option, and
 * the option's next Refresh takes the value of the tool tag that holds its focus. External tags
 * present another tag's value. Links and focus are slave references that read null once their
 * target is deleted. New cells are dirty, so many tests call Refresh before they look at marks.
 */
#include <gtest/gtest.h>

#include "TagTestCells.h"

namespace {

// A class derived from IntCell, as the integer parameter cells are.
class TestIntParam : public IntCell {
    CELL_IDENTITY(IntCell, "TestIntParam")
    explicit TestIntParam(int v) : IntCell(v) {}
};

using HCellBasics = TagRegistry;

TEST_F(HCellBasics, KeysAndCreation) {
    // The keys are written out as numbers so that a change in the hash shows up. Against Crc64 of
    // the name, both sides would change together.
    EXPECT_EQ(HCell::c_skey, 0x3C9B5C209794D713ull);
    EXPECT_EQ(GCell::c_skey, 0x441EC00AAE3B4DE5ull);
    EXPECT_EQ(BTag::c_skey, 0xF9D9DF0193D2DB06ull);
    EXPECT_EQ(Tag::c_skey, 0xDDF17E4CD14042E7ull);
    EXPECT_EQ(ExTag::c_skey, 0x716F4F99FAE300AAull);
    EXPECT_EQ(LegacyTag::c_skey, 0x23BD5397A22BA813ull);
    EXPECT_EQ(EnumICell::c_skey, 0x4DBAE6439C1E6CABull);
    EXPECT_EQ(IntCell::c_skey, 0xDF95F7AA8D070204ull);

    // The tag classes are registered so that inheritance can be traced, but their keys make no
    // cell; in these tests tags come from AddTag, AddExTag and the cells' own constructors.
    for (unsigned long long key : {BTag::c_skey, Tag::c_skey, ExTag::c_skey, LegacyTag::c_skey}) {
        EXPECT_NE(Cell::FindCellDesc(key), nullptr) << std::hex << key;
        EXPECT_EQ(Cell::CreateBySKey(key), nullptr) << std::hex << key;
    }
    EXPECT_TRUE(Cell::IsSKeyInherited(LegacyTag::c_skey, BTag::c_skey));
    EXPECT_TRUE(Cell::IsSKeyInherited(GCell::c_skey, HCell::c_skey));

    Cell* made = Cell::CreateBySKey(GCell::c_skey);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->CellSKey(), GCell::c_skey);
    EXPECT_EQ(static_cast<GCell*>(made)->GateP(), nullptr);
    delete made;

    HCell* cell = HCell::Create();
    EXPECT_EQ(cell->TagCount(), 0);
    EXPECT_EQ(cell->ChildCount(), 0);
    EXPECT_FALSE(cell->IsParent());
    EXPECT_TRUE(cell->IsDirty());
    EXPECT_TRUE(cell->IsThisSM());
    EXPECT_EQ(cell->FindTag("x"), -1);
    EXPECT_EQ(cell->FindTag(IntCell::c_skey), -1);
    delete cell;
}

TEST_F(HCellBasics, TagsAreCreatedInOrderDirtyWithTheirDefaults) {
    TestTool tool;
    ASSERT_EQ(tool.TagCount(), 4);
    for (int i = 0; i < tool.TagCount(); ++i) {
        BTag& tag = tool.TagM(i);
        // TagIndex works on the class, without an instance, so its answer has to match the order
        // in which the constructor adds the tags. An unknown name gives -1.
        EXPECT_EQ(TestTool::TagIndex(tag.m_name.Str()), i);
        EXPECT_EQ(tag.m_owner, &tool);
        EXPECT_EQ(tag.ParentM(), &tool);
        EXPECT_TRUE(tag.IsTag());
        EXPECT_TRUE(tag.IsDirty());
        EXPECT_FALSE(static_cast<Tag&>(tag).IsOptTag());
    }
    EXPECT_EQ(TestTool::TagIndex("Nope"), -1);
    EXPECT_EQ(ValueOf<DblCell>(tool, "Width").Val(), 1.0);
    EXPECT_EQ(ValueOf<ec_2D3D>(tool, "Mode").Int(), 0);
    EXPECT_STREQ(ValueOf<StringCell>(tool, "Label").Val().Str(), "abc");

    // A value that has tags of its own has its tag as parent.
    TestSet& set = ValueOf<TestSet>(tool, "Set");
    ASSERT_TRUE(set.IsParent());
    EXPECT_EQ(set.ParentM(), &tool.TagM(2));
    EXPECT_EQ(ValueOf<IntCell>(set, "Active").Val(), 1);
}

TEST_F(HCellBasics, FindTagByName) {
    HCell cell;
    cell.AddTag("Width", new IntCell(1));
    cell.AddTag("width", new IntCell(2));
    cell.AddTag("Width", new IntCell(3));
    cell.AddExTag("Ext");
    EXPECT_EQ(cell.FindTag("Width"), 0); // the first of two
    EXPECT_EQ(cell.FindTag("width"), 1); // case counts
    EXPECT_EQ(cell.FindTag("WIDTH"), -1);
    EXPECT_EQ(cell.FindTag(" Width"), -1); // no trimming
    EXPECT_EQ(cell.FindTag(""), -1);
    EXPECT_EQ(cell.FindTag("Ext"), 3); // external tags have names too
}

TEST_F(HCellBasics, FindTagByValueClass) {
    HCell target;
    target.AddTag("Sub", new TestSubCell(4, 5));
    HCell cell;
    cell.AddExTag("Ext");
    static_cast<ExTag&>(cell.TagM(0)).SetTag(static_cast<Tag&>(target.TagM(0)));
    cell.AddTag("Val", new TestValCell(1));
    cell.AddTag("Sub", new TestSubCell(2, 3));

    // Is-a: a base class's key finds the first tag whose value derives from it.
    EXPECT_EQ(cell.FindTag(TestValCell::c_skey), 1);
    EXPECT_EQ(cell.FindTag(TestSubCell::c_skey), 2);
    // Any value's class derives from Cell, yet the answer is 1 and not 0, because the external tag
    // at index 0 is passed over.
    EXPECT_EQ(cell.FindTag(Cell::c_skey), 1);
    EXPECT_EQ(cell.FindTag(TestLeafCell::c_skey), -1);
    // The external tag's target value is a TestSubCell, but external tags are skipped.
    HCell only;
    only.AddExTag("Ext");
    static_cast<ExTag&>(only.TagM(0)).SetTag(static_cast<Tag&>(target.TagM(0)));
    EXPECT_EQ(only.FindTag(TestSubCell::c_skey), -1);
}

// ---- Dirty and refresh -------------------------------------------------------------------------

TEST_F(HCellBasics, DirtyMarksUpwardsToTheRootAndStopsAtTheFirstDirtyCell) {
    TestOpt opt;
    // Clears the marks that new cells start with. A mark stops at the first cell that is already
    // dirty, so in a dirty tree nothing would be seen to move.
    opt.Refresh();
    Tag& setTag = TagOf(opt, "Set");
    TestSet& set = ValueOf<TestSet>(opt, "Set");
    Tag& active = TagOf(set, "Active");
    EXPECT_FALSE(opt.IsDirty());
    EXPECT_FALSE(setTag.IsDirty());
    EXPECT_FALSE(set.IsDirty());
    EXPECT_FALSE(active.IsDirty());

    // GetDirt marks the tag before handing out its value. The marks go from "Active" to the set,
    // to the "Set" tag and to opt, while the sibling tags "Size" and "Width" stay clean.
    static_cast<IntCell*>(active.GetDirt())->ValM() += 1;
    EXPECT_TRUE(active.IsDirty());
    EXPECT_TRUE(set.IsDirty());
    EXPECT_TRUE(setTag.IsDirty());
    EXPECT_TRUE(opt.IsDirty());
    EXPECT_FALSE(TagOf(opt, "Width").IsDirty());
    EXPECT_FALSE(TagOf(set, "Size").IsDirty());

    // With the tag already dirty, a second mark goes no further: the root stays as it is.
    opt.m_dirty = false;
    active.Dirty();
    set.Dirty();
    // Only the root's flag was cleared by hand, with the cells below it still dirty. That makes
    // the stop visible: a mark that climbed further would have set the root again.
    EXPECT_FALSE(opt.IsDirty());

    // Refresh does nothing on a clean cell, so the root needs its mark back before the call can
    // reach the dirty cells below.
    opt.m_dirty = true;
    opt.Refresh();
    EXPECT_FALSE(opt.IsDirty());
    EXPECT_FALSE(setTag.IsDirty());
    EXPECT_FALSE(set.IsDirty());
    EXPECT_FALSE(active.IsDirty());
}

TEST_F(HCellBasics, DirtyRecurMarksTagsAndValuesButNotChildren) {
    TestTool tool;
    auto* child = new TestSet();
    // MoveChild hands the child over to the tool, which deletes it later, but does not tell the
    // child who its parent is. ConnectParent sets that reference, and without it the child's marks
    // could not climb to the tool.
    tool.MoveChild(child, 1);
    child->ConnectParent(*tool.ThisSLC());
    tool.Refresh();
    EXPECT_FALSE(child->IsDirty());

    tool.DirtyRecur();
    EXPECT_TRUE(tool.IsDirty());
    for (int i = 0; i < tool.TagCount(); ++i) EXPECT_TRUE(tool.TagM(i).IsDirty());
    TestSet& set = ValueOf<TestSet>(tool, "Set");
    EXPECT_TRUE(set.IsDirty());
    EXPECT_TRUE(set.TagM(0).IsDirty());
    EXPECT_FALSE(child->IsDirty());
}

TEST_F(HCellBasics, RefreshOfACleanCellLeavesADirtyChild) {
    HCell parent;
    auto* child = new HCell();
    parent.MoveChild(child, 1);
    // Sets up a clean parent over a dirty child by hand. Refresh turns back at the clean parent,
    // so a dirty child is brought up to date only when the cells above it are dirty too.
    parent.m_dirty = false;
    EXPECT_TRUE(child->IsDirty());
    parent.Refresh();
    EXPECT_TRUE(child->IsDirty());

    parent.m_dirty = true;
    parent.Refresh();
    EXPECT_FALSE(child->IsDirty());
}

TEST_F(HCellBasics, ChildrenMarkTheirParentCell) {
    HCell parent;
    auto* child = new TestSet();
    parent.MoveChild(child, 1);
    child->ConnectParent(*parent.ThisSLC());
    parent.Refresh();
    EXPECT_EQ(child->ParentM(), &parent);

    // The mark starts at a tag inside the child, passes the child and reaches the parent through
    // the reference set by ConnectParent.
    TagOf(*child, "Size").GetDirt();
    EXPECT_TRUE(parent.IsDirty());
}

TEST_F(HCellBasics, MoveChildAppendsOrInsertsAndMarksDirty) {
    HCell parent;
    auto* a = new HCell();
    auto* b = new HCell();
    auto* c = new HCell();
    parent.m_dirty = false;
    parent.MoveChild(a, 1);
    EXPECT_TRUE(parent.IsDirty());
    parent.MoveChild(b, 1);
    parent.m_dirty = false;
    // With a position given, c goes in at index 0 and pushes the others back, so the order becomes
    // c, a, b.
    parent.MoveChild(c, 0, 1);
    EXPECT_TRUE(parent.IsDirty());
    ASSERT_EQ(parent.ChildCount(), 3);
    EXPECT_EQ(&parent.ChildM(0), c);
    EXPECT_EQ(&parent.ChildM(1), a);
    EXPECT_EQ(&parent.ChildM(2), b);
    // The parent reference is not touched.
    EXPECT_FALSE(a->IsParent());

    // A key is connectable when its class is HCell or derives from it. Cell is the base of HCell,
    // so it does not qualify, and neither does 0.
    EXPECT_TRUE(parent.IsConnectable(HCell::c_skey));
    EXPECT_TRUE(parent.IsConnectable(TestSet::c_skey));
    EXPECT_FALSE(parent.IsConnectable(Cell::c_skey));
    EXPECT_FALSE(parent.IsConnectable(0));
}

TEST_F(HCellBasics, ReferencesReadNullOnceCellsAndTagsAreGone) {
    auto* tool = new TestTool();
    // The references cover the tool itself, a tag, a tag's value and a child, so the single delete
    // has to take down each of these levels.
    SSlave<HCell> cellRef(tool);
    SSlave<Cell> tagRef(tool->TagM(0));
    SSlave<Cell> setRef(ValueOf<TestSet>(*tool, "Set"));
    auto* child = new HCell();
    tool->MoveChild(child, 1);
    child->ConnectParent(*tool->ThisSLC());
    SSlave<HCell> childRef(child);
    EXPECT_EQ(cellRef.GetObj(), tool);
    EXPECT_EQ(tagRef.GetObj(), &tool->TagM(0));
    delete tool;
    EXPECT_EQ(cellRef.GetObj(), nullptr);
    EXPECT_EQ(tagRef.GetObj(), nullptr);
    EXPECT_EQ(setRef.GetObj(), nullptr);
    EXPECT_EQ(childRef.GetObj(), nullptr);
}

// ---- Copy and comparison -----------------------------------------------------------------------

TEST_F(HCellBasics, CopyAndEqualityPairTagsByIndex) {
    TestTool a;
    TestTool b;
    EXPECT_TRUE(a.IsEqual(b));
    ValueOf<DblCell>(b, "Width").Ini(5.0);
    ValueOf<IntCell>(ValueOf<TestSet>(b, "Set"), "Active").Ini(9);
    EXPECT_FALSE(a.IsEqual(b));

    a.MoveChild(new HCell(), 1);
    a.Copy(b);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(ValueOf<DblCell>(a, "Width").Val(), 5.0);
    EXPECT_EQ(ValueOf<IntCell>(ValueOf<TestSet>(a, "Set"), "Active").Val(), 9);
    // Children are neither copied nor compared.
    EXPECT_EQ(a.ChildCount(), 1);
    EXPECT_EQ(b.ChildCount(), 0);

    // Tag names are not compared, class keys are.
    TagOf(b, "Label").m_name.SetString("Other");
    EXPECT_TRUE(a.IsEqual(b));
    TestSet set;
    EXPECT_FALSE(a.IsEqual(set));
    EXPECT_FALSE(set.IsEqual(a));

    // A cell without tags equals every cell of its class.
    HCell empty;
    HCell full;
    full.AddTag("X", new IntCell(1));
    // The comparison goes through the left cell's tags. With none there is nothing to differ,
    // while the other way round one tag has no partner. The result can therefore depend on the
    // order of the operands.
    EXPECT_TRUE(empty.IsEqual(full));
    EXPECT_FALSE(full.IsEqual(empty));
}

TEST_F(HCellBasics, CopyDataCopiesValuesOnly) {
    TestTool a;
    TestTool b;
    ValueOf<DblCell>(b, "Width").Ini(6.0);
    Tag& width = TagOf(b, "Width");
    width.m_name.SetString("Renamed");
    width.SetOptFlagRecur();
    // The value 6.0 comes across, while the new name and the option bit stay behind in b.
    // Tag::Copy, in contrast, does take the option bit.
    a.CopyData(b);
    EXPECT_EQ(ValueOf<DblCell>(a, "Width").Val(), 6.0);
    EXPECT_STREQ(a.TagM(0).m_name.Str(), "Width");
    EXPECT_FALSE(static_cast<Tag&>(a.TagM(0)).IsOptTag());
}

TEST_F(HCellBasics, TagCopyTakesTheOptionBitButKeepsItsDirtyState) {
    TestOpt opt;
    TestTool tool;
    opt.Refresh();
    Tag& src = TagOf(opt, "Width");  // an option tag, clean
    Tag& dst = TagOf(tool, "Width"); // a tool tag, dirty
    // The tool's default of 1.0 becomes the option's 10.0. The source is clean and the target
    // dirty, so the check below shows that the dirty flag is not copied along.
    dst.Copy(src);
    EXPECT_TRUE(dst.IsOptTag());
    EXPECT_TRUE(dst.IsDirty());
    EXPECT_EQ(ValueOf<DblCell>(tool, "Width").Val(), 10.0);

    // A source without links keeps the copy's links; one with links replaces them.
    TestTool other;
    Tag& linked = TagOf(other, "Width");
    linked.ConnectOptRecur(TagOf(opt, "Width"));
    ASSERT_EQ(linked.LinkCount(), 1);
    TestTool fresh;
    linked.Copy(TagOf(fresh, "Width"));
    EXPECT_EQ(linked.LinkCount(), 1);
    EXPECT_FALSE(linked.IsOptTag());

    Tag& copy = TagOf(fresh, "Width");
    copy.Copy(linked);
    ASSERT_EQ(copy.LinkCount(), 1);
    EXPECT_EQ(copy.m_links.m_obj->m_links[0]->GetObj(), &TagOf(opt, "Width"));
    // The linked option tag does not learn of the copy.
    EXPECT_EQ(TagOf(opt, "Width").LinkCount(), 1);
}

// ---- Integer access ----------------------------------------------------------------------------

TEST_F(HCellBasics, IntegerAccessByValueKind) {
    HCell cell;
    cell.AddTag("Enum", new ec_2D3D(1));
    cell.AddTag("Int", new IntCell(7));
    cell.AddTag("Param", new TestIntParam(8));
    cell.AddTag("Dbl", new DblCell(2.0));
    RegisterCellClass<TestIntParam>();
    cell.Refresh();

    BTag& e = cell.TagM(0);
    BTag& i = cell.TagM(1);
    BTag& p = cell.TagM(2);
    BTag& d = cell.TagM(3);
    EXPECT_TRUE(e.IsEnumI());
    EXPECT_FALSE(i.IsEnumI());
    EXPECT_EQ(e.Int(), 1);
    EXPECT_EQ(i.Int(), 7);
    EXPECT_EQ(p.Int(), 0); // derived from IntCell: not a plain integer
    EXPECT_EQ(d.Int(), 0);
    // Int answers 0 for a value that is no plain integer, which cannot be told from a real 0. The
    // pointer forms give null instead, so they must be checked before writing.
    EXPECT_EQ(p.IntM(), nullptr);
    EXPECT_EQ(d.IntMP(), nullptr);

    *e.IntM() = 0;
    *i.IntMP() = 11;
    EXPECT_EQ(e.Int(), 0);
    EXPECT_EQ(i.Int(), 11);
    EXPECT_FALSE(cell.IsDirty()); // IntM and IntMP mark nothing

    // With no integer to hand out, IntDirt also leaves the marks alone.
    EXPECT_EQ(d.IntDirt(), nullptr);
    EXPECT_FALSE(d.IsDirty());
    EXPECT_FALSE(cell.IsDirty());
    *i.IntDirt() = 12;
    // IntDirt gives the same pointer as IntM but marks the tag and the cells above it first, so it
    // is the form to use for a change that must be noticed.
    EXPECT_TRUE(i.IsDirty());
    EXPECT_TRUE(cell.IsDirty());
    EXPECT_EQ(i.Int(), 12);
}

// ---- Option connection -------------------------------------------------------------------------

// A tool and an options root, both refreshed, the tool's "Width" and "Set" connected to the
// options' tags of the same names and focused.
class OptionConnection : public TagRegistry {
protected:
    // Both cells are plain pointers that TearDown deletes. A test that deletes one early sets the
    // pointer to null, and the second delete then does nothing.
    TestOpt* opt = nullptr;
    TestTool* tool = nullptr;

    void SetUp() override {
        TagRegistry::SetUp();
        opt = new TestOpt();
        tool = new TestTool();
        // Set before connecting, because connecting copies the option's values into the tool. The
        // tool's "Active" then reads 40 and not its default of 1.
        ValueOf<IntCell>(ValueOf<TestSet>(*opt, "Set"), "Active").Ini(40);
        TagOf(*tool, "Width").ConnectOptRecur(TagOf(*opt, "Width"));
        TagOf(*tool, "Set").ConnectOptRecur(TagOf(*opt, "Set"));
        // The focus goes only to tags that are already linked, so this follows the connections.
        // The refreshes come last and leave both trees clean for the tests.
        tool->FocusOptTags();
        opt->Refresh();
        tool->Refresh();
    }
    void TearDown() override {
        delete tool;
        delete opt;
        TagRegistry::TearDown();
    }
};

TEST_F(OptionConnection, ToolTakesTheOptionValuesAndTagsAreLinkedBothWays) {
    EXPECT_EQ(ValueOf<DblCell>(*tool, "Width").Val(), 10.0);
    TestSet& toolSet = ValueOf<TestSet>(*tool, "Set");
    TestSet& optSet = ValueOf<TestSet>(*opt, "Set");
    EXPECT_EQ(ValueOf<IntCell>(toolSet, "Active").Val(), 40);

    // These tags were not connected by name in SetUp. Connecting the two "Set" tags went on into
    // the tags of their values and linked the pairs found there.
    for (char const* name : {"Active", "Size"}) {
        Tag& t = TagOf(toolSet, name);
        Tag& o = TagOf(optSet, name);
        ASSERT_EQ(t.LinkCount(), 1) << name;
        ASSERT_EQ(o.LinkCount(), 1) << name;
        EXPECT_EQ(t.m_links.m_obj->m_links[0]->GetObj(), &o);
        EXPECT_TRUE(o.m_links.m_obj->Find(*t.ThisSLC()));
        EXPECT_EQ(o.m_focus.GetObj(), &t) << name;
    }
    EXPECT_EQ(TagOf(*opt, "Width").m_focus.GetObj(), &TagOf(*tool, "Width"));
    EXPECT_EQ(TagOf(*opt, "Other").m_focus.GetObj(), nullptr);
}

TEST_F(OptionConnection, ToolChangeMarksTheOptionsAndRefreshCopiesIt) {
    TestSet& optSet = ValueOf<TestSet>(*opt, "Set");
    Tag& optActive = TagOf(optSet, "Active");
    // The tool's "Active" passes its mark across the link to the option's "Active", and from there
    // it climbs through the set and the "Set" tag to opt.
    static_cast<IntCell*>(TagOf(ValueOf<TestSet>(*tool, "Set"), "Active").GetDirt())->Ini(77);

    EXPECT_TRUE(optActive.IsDirty());
    EXPECT_TRUE(optSet.IsDirty());
    EXPECT_TRUE(TagOf(*opt, "Set").IsDirty());
    EXPECT_TRUE(opt->IsDirty());
    // A mark carries no value. The option still reads 40 here, and the 77 arrives with the refresh
    // below.
    EXPECT_EQ(ValueOf<IntCell>(optSet, "Active").Val(), 40);

    opt->Refresh();
    EXPECT_EQ(ValueOf<IntCell>(optSet, "Active").Val(), 77);
    EXPECT_FALSE(opt->IsDirty());
    // The option's refresh brought the dirty tool tree up to date first.
    EXPECT_FALSE(tool->IsDirty());
}

TEST_F(OptionConnection, OptionChangeDoesNotMarkTheTool) {
    // Marks cross a link from the tool to the option but not back, so the tool stays clean and
    // does not see the 3.0.
    static_cast<DblCell*>(TagOf(*opt, "Width").GetDirt())->Ini(3.0);
    EXPECT_TRUE(opt->IsDirty());
    EXPECT_FALSE(TagOf(*tool, "Width").IsDirty());
    EXPECT_FALSE(tool->IsDirty());
    // The refresh copies the focused tool's value back over the option's own change.
    opt->Refresh();
    // The 3.0 is lost: the dirty option tag took the 10.0 of the tool that has its focus. While a
    // tool is focused, a lasting change has to be made in the tool.
    EXPECT_EQ(ValueOf<DblCell>(*opt, "Width").Val(), 10.0);
}

TEST_F(OptionConnection, DeadToolLeavesDeadLinksThatLaterConnectionsDrop) {
    Tag& optWidth = TagOf(*opt, "Width");
    delete tool;
    tool = nullptr;
    // The link's entry outlives the tag it pointed to, so LinkCount counts dead links too. Read a
    // link through GetObj and check for null.
    ASSERT_EQ(optWidth.LinkCount(), 1);
    EXPECT_EQ(optWidth.m_links.m_obj->m_links[0]->GetObj(), nullptr);
    EXPECT_EQ(optWidth.m_focus.GetObj(), nullptr);

    // An option tag's Dirty does not walk its links, so the dead one stays.
    ValueOf<DblCell>(*opt, "Width").Ini(4.0);
    optWidth.Dirty();
    EXPECT_EQ(optWidth.LinkCount(), 1);
    // With its focus gone the refresh copies nothing.
    opt->Refresh();
    EXPECT_EQ(ValueOf<DblCell>(*opt, "Width").Val(), 4.0);

    TestTool next;
    TagOf(next, "Width").ConnectOptRecur(optWidth);
    // Connecting drops the dead link and adds the new one, so the count is 1 again and not 2.
    ASSERT_EQ(optWidth.LinkCount(), 1);
    EXPECT_EQ(optWidth.m_links.m_obj->m_links[0]->GetObj(), &TagOf(next, "Width"));
    EXPECT_EQ(ValueOf<DblCell>(next, "Width").Val(), 4.0);
}

TEST_F(OptionConnection, TheLastFocusedToolIsFollowed) {
    TestTool second;
    TagOf(second, "Width").ConnectOptRecur(TagOf(*opt, "Width"));
    ValueOf<DblCell>(second, "Width").Ini(2.0);
    ValueOf<DblCell>(*tool, "Width").Ini(1.5);
    second.FocusOptTags();
    EXPECT_EQ(TagOf(*opt, "Width").m_focus.GetObj(), &TagOf(second, "Width"));
    // Refresh skips a clean tag, so the option is marked by hand to make it fetch the value from
    // its focused tool.
    TagOf(*opt, "Width").Dirty();
    opt->Refresh();
    EXPECT_EQ(ValueOf<DblCell>(*opt, "Width").Val(), 2.0);

    // An option tag holds one focus, and the last call takes it over. The first tool's 1.5 now
    // replaces the second tool's 2.0.
    tool->FocusOptTags();
    TagOf(*opt, "Width").Dirty();
    opt->Refresh();
    EXPECT_EQ(ValueOf<DblCell>(*opt, "Width").Val(), 1.5);
}

TEST_F(HCellBasics, ConnectOptRecurPairsTagsByNameAndValueClass) {
    // Tool value: TestSet ("Active" IntCell, "Size" DblCell); option value: TestSetB ("Active"
    // DblCell, "Size" DblCell). Only "Size" matches in both name and class.
    HCell toolCell;
    Tag& toolTag = toolCell.AddTag("Set", new TestSet());
    HCell optCell;
    Tag& optTag = optCell.AddTag("Set", new TestSetB());
    optTag.SetOptFlagRecur();

    toolTag.ConnectOptRecur(optTag);
    TestSet& a = ValueOf<TestSet>(toolCell, 0);
    TestSetB& b = ValueOf<TestSetB>(optCell, 0);
    // The names match but the value classes do not, IntCell against DblCell. The pair gets no
    // link, and the tool's "Active" keeps its 1.
    EXPECT_EQ(TagOf(a, "Active").LinkCount(), 0);
    EXPECT_EQ(TagOf(b, "Active").LinkCount(), 0);
    EXPECT_EQ(TagOf(a, "Size").LinkCount(), 1);
    EXPECT_EQ(TagOf(b, "Size").LinkCount(), 1);
    EXPECT_EQ(ValueOf<DblCell>(a, "Size").Val(), 9.0);
    EXPECT_EQ(ValueOf<IntCell>(a, "Active").Val(), 1);

    // Connecting the same pair again adds a second pair of links.
    toolTag.ConnectOptRecur(optTag);
    // The outer pair is linked although TestSet and TestSetB are different classes. The match of
    // name and class applies to the tags below the two that are passed in.
    EXPECT_EQ(toolTag.LinkCount(), 2);
    EXPECT_EQ(optTag.LinkCount(), 2);
    EXPECT_EQ(TagOf(a, "Size").LinkCount(), 2);
}

TEST_F(HCellBasics, SetOptFlagRecurMarksTheTreeBelow) {
    TestOpt opt;
    for (int i = 0; i < opt.TagCount(); ++i) EXPECT_TRUE(static_cast<Tag&>(opt.TagM(i)).IsOptTag());
    TestSet& set = ValueOf<TestSet>(opt, "Set");
    EXPECT_TRUE(TagOf(set, "Active").IsOptTag());
    EXPECT_TRUE(TagOf(set, "Size").IsOptTag());
}

TEST_F(HCellBasics, FocusIsTakenOnlyByLinkedOptionTags) {
    HCell toolCell;
    Tag& tool = toolCell.AddTag("W", new DblCell(1.0));
    HCell optCell;
    Tag& notOpt = optCell.AddTag("W", new DblCell(2.0)); // linked, but no option tag
    Tag& opt = optCell.AddTag("W", new DblCell(3.0));
    opt.SetOptFlagRecur();
    tool.ConnectOptRecur(notOpt);
    tool.ConnectOptRecur(opt);
    // A link from the tool without the link back does not count.
    HCell strayCell;
    Tag& stray = strayCell.AddTag("W", new DblCell(4.0));
    stray.SetOptFlagRecur();
    // Adds the link on the tool's side alone, where ConnectOptRecur would have added one on each
    // side.
    tool.LinksM().Add(*stray.ThisSLC());

    // Of the three linked tags only opt meets both conditions: notOpt has the link back but not
    // the option bit, and stray has the option bit but no link back.
    tool.FocusOptRecur();
    EXPECT_EQ(opt.m_focus.GetObj(), &tool);
    EXPECT_EQ(notOpt.m_focus.GetObj(), nullptr);
    EXPECT_EQ(stray.m_focus.GetObj(), nullptr);
}

TEST_F(HCellBasics, ToolTagDirtDropsDeadLinksAndVisitsTheMovedOne) {
    HCell toolCell;
    Tag& tool = toolCell.AddTag("W", new DblCell(1.0));
    HCell keep1;
    HCell keep2;
    auto* gone = new HCell();
    Tag& a = keep1.AddTag("W", new DblCell(0.0));
    Tag& dead = gone->AddTag("W", new DblCell(0.0));
    Tag& b = keep2.AddTag("W", new DblCell(0.0));
    tool.ConnectOptRecur(a);
    tool.ConnectOptRecur(dead);
    tool.ConnectOptRecur(b);
    // Leaves a dead link between two live ones, in the order a, dead, b.
    delete gone;
    toolCell.Refresh();
    keep1.Refresh();
    keep2.Refresh();

    // Dropping the dead link at index 1 moves the last link, b, into its place. The walk has to
    // look at index 1 again, or b would be skipped and stay clean.
    tool.Dirty();
    ASSERT_EQ(tool.LinkCount(), 2);
    EXPECT_EQ(tool.m_links.m_obj->m_links[0]->GetObj(), &a);
    EXPECT_EQ(tool.m_links.m_obj->m_links[1]->GetObj(), &b); // moved into the dead one's place
    EXPECT_TRUE(a.IsDirty());
    EXPECT_TRUE(b.IsDirty());
    EXPECT_TRUE(keep2.IsDirty());
}

// ---- External tags -----------------------------------------------------------------------------

TEST_F(HCellBasics, ExternalTagPresentsAndMarksBothWays) {
    HCell targetCell;
    Tag& target = targetCell.AddTag("T", new IntCell(5));
    HCell viewCell;
    ExTag& ex = viewCell.AddExTag("T");
    EXPECT_FALSE(ex.IsTag());
    EXPECT_TRUE(ex.IsExTag());
    EXPECT_FALSE(ex.IsData());
    EXPECT_EQ(ex.Get(), nullptr);
    EXPECT_EQ(ex.GetDirt(), nullptr);

    // Binding also adds a link in the target that leads back to the external tag. Through it a
    // change of the target finds its way to viewCell.
    ex.SetTag(target);
    EXPECT_TRUE(ex.IsData());
    EXPECT_EQ(ex.Get(), target.Get());
    EXPECT_EQ(ex.Int(), 5);
    EXPECT_FALSE(ex.IsDirty());

    // A change of the target reaches the external tag's owner.
    targetCell.Refresh();
    viewCell.Refresh();
    // The mark goes from the target over its link to the external tag and on to viewCell, the
    // owner.
    target.GetDirt();
    EXPECT_TRUE(viewCell.IsDirty());

    // A change through the external tag marks its owner, the target and the target's owner.
    targetCell.Refresh();
    // Both trees must be clean again, since marks left from the step before would hide whether
    // this change sends its own.
    viewCell.Refresh();
    *ex.IntDirt() = 6;
    EXPECT_TRUE(viewCell.IsDirty());
    EXPECT_TRUE(target.IsDirty());
    EXPECT_TRUE(targetCell.IsDirty());
    // The 6 was written into the target's own IntCell. The external tag has no value of its own to
    // keep in step.
    EXPECT_EQ(target.Int(), 6);

    // Copy takes the name only.
    HCell other;
    ExTag& copy = other.AddExTag("X");
    copy.Copy(ex);
    EXPECT_STREQ(copy.m_name.Str(), "T");
    EXPECT_FALSE(copy.IsData());
}

TEST_F(HCellBasics, BindingTwiceStandsTwiceAndReleaseRemovesOne) {
    HCell targetCell;
    Tag& target = targetCell.AddTag("T", new IntCell(5));
    HCell viewCell;
    ExTag& ex = viewCell.AddExTag("E");
    ex.SetTag(target);
    ex.SetTag(target);
    EXPECT_EQ(target.LinkCount(), 2);
    ex.ReleaseTag();
    EXPECT_EQ(target.LinkCount(), 1);
    // Without a binding the external tag has no data, even though the second of its two links is
    // still in the target.
    EXPECT_FALSE(ex.IsData());
    ex.ReleaseTag(); // nothing bound: nothing happens
    EXPECT_EQ(target.LinkCount(), 1);
}

TEST_F(HCellBasics, ExternalTagOutlivedOrOutlivingItsTarget) {
    auto* targetCell = new HCell();
    Tag& target = targetCell->AddTag("T", new IntCell(5));
    auto* viewCell = new HCell();
    ExTag& ex = viewCell->AddExTag("E");
    ex.SetTag(target);
    // The external tag dies first: its link in the target goes dead and is dropped later.
    delete viewCell;
    ASSERT_EQ(target.LinkCount(), 1);
    // The target is not an option tag, so Dirty walks its links and drops the dead one on the way.
    target.Dirty();
    EXPECT_EQ(target.LinkCount(), 0);

    HCell view2;
    ExTag& ex2 = view2.AddExTag("E");
    ex2.SetTag(target);
    delete targetCell;
    // The external tag needs no notice of the target's end. Its reference reads null, so it
    // behaves as if unbound, and the ReleaseTag below finds nothing to unlink.
    EXPECT_FALSE(ex2.IsData());
    EXPECT_EQ(ex2.Get(), nullptr);
    EXPECT_EQ(ex2.Int(), 0);
    ex2.ReleaseTag();
}

} // namespace
