/*
 * Checks the option tree and its nested option sets from the outside: how a new tree is filled,
 * how it resets, streams, imports and answers actions, and how the preset folder path is worked
 * out. Trees are built on a global table of cell classes that the fixture sets up around each
 * test, so what is registered before a tree is constructed decides which tags hold real sets and
 * which hold placeholders. The stream helpers turn a tree into bytes and back, which lets whole
 * trees be compared in one step. Scripted services and dialogs stand in for the user, and a
 * counting hook records rebuilds of the shape library.
 */
#include "base/MemBlock.h"
#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/CutUtilOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptStatSets.h"
#include "options/OptTagTable.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"

#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A library choice as the library layer makes it: its first tag "LType", constructed as 2.
class OptTreeTestLibOpt : public HCell {
    // The tree looks up library sets by class name, so this identity is what puts the double
    // behind the library tags of a tree made after it is registered.
    CELL_IDENTITY(HCell, "LibOpt")
    static OptTreeTestLibOpt* Create() { return new OptTreeTestLibOpt(); }
    OptTreeTestLibOpt() {
        AddTag("LType", new IntCell(2));
        AddTag("Folder", new IntCell(0));
    }
    // The set's own reset writes 2 again, so a tree reset that only passed the call down would
    // wipe the types the tree gives its element and shingle tags.
    void DefaultTags() override {
        *TagM(0).IntDirt() = 2;
        *TagM(1).IntDirt() = 0;
    }
};

// The class table is static state shared by the whole process. Building and freeing it around each
// test keeps a class registered in one test from turning placeholders into real sets in the next.
class OptTreeTest : public ::testing::Test {
protected:
    // The table has to exist before the two register calls can enter their classes in it.
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
    }
    // This runs after every test, so a test that frees the table itself has to allocate one again
    // before it ends.
    void TearDown() override { Cell::FreeCellTable(); }
};

// Exports the cell into a memory stream and copies the stream out, so that two trees can be
// compared byte for byte. A failed export is recorded as a test failure but does not stop the
// caller, which still gets whatever was written.
std::vector<unsigned char> OptTreeBytes(Cell const& cell) {
    MemBlock stream;
    MemBlockW w(stream);
    EXPECT_TRUE(cell.Export(w));
    std::vector<unsigned char> bytes(static_cast<std::size_t>(stream.DataSize()));
    MemBlockR r(stream);
    // An empty vector may give a null data pointer, so the raw read is skipped when nothing was
    // exported.
    if (!bytes.empty()) {
        EXPECT_TRUE(r.ReadNextRaw(bytes.data(), bytes.size()));
    }
    return bytes;
}

// Wraps the bytes in a stream and hands back the result of Import unjudged, because some callers
// expect success and others expect a refusal. With no bytes the cell is given an empty stream.
bool OptTreeImport(Cell& cell, std::vector<unsigned char> const& bytes, double version) {
    MemBlock stream;
    MemBlockW w(stream);
    if (!bytes.empty()) w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(stream);
    return cell.Import(r, version);
}

// A folder dialog that answers with a fixed folder.
class OptTreeFolderIO : public ScriptedSysIO {
public:
    std::string folder;
    // False plays the user cancelling the dialog.
    bool answer = true;
    // The title is recorded before the answer is looked at, so a cancelled dialog still shows up
    // in prompts. On cancel the caller's path is left untouched.
    bool SelectFolderDialog(::Path<char>& path, const char* title) override {
        prompts.push_back(title);
        if (!answer) return false;
        path.SetString(folder.c_str());
        return true;
    }
};

// The rebuild hook is a plain function pointer and can carry no state, so its results land in
// these globals. They outlive a test, which is why each test that counts rebuilds sets the counter
// to zero first.
int s_opt_tree_rebuilds = 0;
std::string s_opt_tree_rebuilt_path;
// The cast is unchecked: the hook relies on being handed a tag that holds a string cell. The text
// is copied, so later changes of the path do not alter what was recorded.
void OptTreeRebuild(Tag& tag) {
    ++s_opt_tree_rebuilds;
    s_opt_tree_rebuilt_path = static_cast<StringCell const*>(tag.Get())->Val().Str();
}

} // namespace

TEST_F(OptTreeTest, FreshTreeHoldsTheHundredAndFourTagsInOrder) {
    // The checks below pin indices as well as names, because the tests and the Opt enumeration
    // reach tags by position. Inserting a tag in the middle shifts the ones after it and shows up
    // here.
    Opt tree;
    ASSERT_EQ(tree.TagCount(), Opt::c_tag_count);
    struct {
        int index;
        char const* name;
    } const names[] = {{0, "Global"},          {1, "SnapData"},        {2, "Stat"},
                       {6, "NurbsObj"},        {10, "FreezeErr"},      {18, "BoolOpt"},
                       {30, "PipeRadius"},     {46, "CloneLibOpt"},    {57, "RmbSel"},
                       {62, "ReduceEdg"},      {76, "ProfileAlign"},   {86, "ElementLOpt"},
                       {94, "ShinglesLibOpt"}, {102, "FurnitureMode"}, {103, "AddLib"}};
    for (auto const& n : names) EXPECT_STREQ(tree.TagC(n.index).m_name.Str(), n.name) << n.index;
    // Every name once.
    for (int i = 0; i < tree.TagCount(); ++i)
        EXPECT_EQ(tree.FindTag(tree.TagC(i).m_name.Str()), i) << tree.TagC(i).m_name.Str();

    // The stream opens with the tag count as a four-byte integer, copied out with memcpy because
    // the byte buffer need not be aligned for an int.
    std::vector<unsigned char> const bytes = OptTreeBytes(tree);
    ASSERT_GE(bytes.size(), 4u);
    int count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 104);
    EXPECT_STREQ(tree.CellName(), "Opt");
    EXPECT_EQ(tree.BaseCellSKey(), GCell::c_skey);
    EXPECT_FALSE(tree.IsLoaded());
}

TEST_F(OptTreeTest, SingleOptionsHoldTheirInitialValuesAndCells) {
    Opt tree;
    // Each row ties a tag to the class of its cell and its starting number. Number gives a double
    // whatever the cell class, so the distance 0.05 and the integer 12 go through the same
    // comparison.
    struct {
        int index;
        unsigned long long key;
        double value;
    } const cases[] = {
        {Opt::e_PntBoolMode, ec_PntBoolMode::c_skey, 0},
        {Opt::e_PolygonsNurbs, ec_PolysType::c_skey, 0},
        {Opt::e_FreezeErr, DistCell::c_skey, 0.05},
        {Opt::e_SketchColor, IntCell::c_skey, 12},
        {Opt::e_AutoLock, IntCell::c_skey, 1},
        {Opt::e_Fix, IntCell::c_skey, 0},
        {Opt::e_PipeRadius, DblCell::c_skey, 0.2},
        {Opt::e_UtilMode, ec_UtilMode::c_skey, 0},
        {Opt::e_ModifySegFull, ec_SegFull::c_skey, 0},
        {Opt::e_ArrayCloneCountX, IntCell::c_skey, 2},
        {Opt::e_ArrayCloneCountY, IntCell::c_skey, 2},
        {Opt::e_ArrayCloneCountZ, IntCell::c_skey, 0},
        {Opt::e_VectorCloneCount, IntCell::c_skey, 2},
        {Opt::e_LmbSel, e_MouseSelect::c_skey, 0},
        {Opt::e_RmbSel, e_MouseSelect::c_skey, 2},
        {Opt::e_ProfileAlign, IntCell::c_skey, 0},
        {Opt::e_ElemPolInst, ec_PolInst::c_skey, 0},
        {Opt::e_FurnitureMode, ec_TRectMode::c_skey, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(tree.TagC(c.index).m_name.Str());
        // A null cell ends the test here, before the next line would dereference it.
        ASSERT_NE(tree.TagValue(c.index), nullptr);
        EXPECT_EQ(tree.TagValue(c.index)->CellSKey(), c.key);
        EXPECT_EQ(tree.Number(c.index), c.value);
    }
    EXPECT_NE(tree.TagAs<SnapOpt>(Opt::e_SnapData), nullptr);
    EXPECT_NE(tree.TagAs<StatOpt>(Opt::e_Stat), nullptr);
    EXPECT_NE(tree.TagAs<NurbsDataOpt>(Opt::e_NurbsObj), nullptr);
    // Every nested set knows the tag as its parent.
    EXPECT_EQ(tree.TagAs<SnapOpt>(Opt::e_SnapData)->Parent(), &tree.TagC(Opt::e_SnapData));
}

TEST_F(OptTreeTest, OptionFlagIsOnTheTagsToolsLinkTo) {
    Opt tree;
    // The two lists are samples of the tree, not all of it. Index 57, the right-button selection,
    // has to stay without the flag, while index 10, the freeze tolerance, has to carry it.
    for (int i : {0, 1, 2, 3, 6, 7, 8, 11, 12, 35, 36, 39, 43, 56, 57, 58, 59, 77, 78})
        EXPECT_FALSE(static_cast<Tag const&>(tree.TagC(i)).IsOptTag()) << i;
    for (int i : {9, 10, 13, 14, 30, 44, 50, 60, 76, 85, 102, 103})
        EXPECT_TRUE(static_cast<Tag const&>(tree.TagC(i)).IsOptTag()) << i;
    // The flag passes down into a nested set.
    Tag& tag = tree.AddTag("Extra", new AutoParentOpt());
    // The flag is set after the nested set has been attached, since the call walks down through
    // what the tag holds at that moment.
    tag.SetOptFlagRecur();
    HCell const* nested = static_cast<HCell const*>(tag.Get());
    EXPECT_TRUE(static_cast<Tag const&>(nested->TagC(0)).IsOptTag());
}

TEST_F(OptTreeTest, SetsOfUnregisteredClassesArePlaceholdersThatStreamNothing) {
    Opt tree;
    // No class of this name is registered by the fixture, so the tag gets a placeholder that
    // remembers the key of the class it wants, the CRC of the class name.
    Cell const* pending = tree.TagValue(Opt::e_Wall);
    ASSERT_NE(pending, nullptr);
    ASSERT_EQ(pending->CellSKey(), OptPending::c_skey);
    EXPECT_EQ(static_cast<OptPending const*>(pending)->m_wanted, Crc64("WallObjOpt"));
    // A tree whose tags were made by the real class skips the placeholder's record and back.
    RegisterCellClass<OptTreeTestLibOpt>();
    // Classes are looked up while a tree is constructed. This one is made after the registration
    // and gets the real set, while the earlier tree keeps its placeholder.
    Opt withLib;
    ASSERT_NE(withLib.TagAs<OptTreeTestLibOpt>(Opt::e_CloneLibOpt), nullptr);
    // Both directions have to succeed: a real set meeting a placeholder's record, then a
    // placeholder meeting a real set's record. Neither may throw the reader off for the tags that
    // follow.
    EXPECT_TRUE(OptTreeImport(withLib, OptTreeBytes(tree), 0.0));
    EXPECT_TRUE(OptTreeImport(tree, OptTreeBytes(withLib), 0.0));
    // Importing fills cells but does not swap them, so the placeholder stays even though its class
    // is registered by now.
    EXPECT_EQ(tree.TagValue(Opt::e_CloneLibOpt)->CellSKey(), OptPending::c_skey);
}

TEST_F(OptTreeTest, OptionSetsOfThisLayerAreMadeWithoutTheRegistry) {
    // With the table gone, a lookup by key can find nothing, so any real set seen below must have
    // been constructed directly by the tree.
    Cell::FreeCellTable(); // no class known by key
    Opt tree;
    struct {
        int index;
        char const* cls;
    } const sets[] = {{Opt::e_RectSize, "PopupRectToolSize"},
                      {Opt::e_ArcSize, "ArcToolSize"},
                      {Opt::e_Prim, "PrimOpt"},
                      {Opt::e_Line, "LineObjOpt"},
                      {Opt::e_RectUV, "RectUVOpt"},
                      {Opt::e_Modify, "ModifyOpt"},
                      {Opt::e_Cut, "CutUtilOpt"},
                      {Opt::e_Join, "JoinOpt"},
                      {Opt::e_Refine, "RefineOpt"},
                      {Opt::e_ReduceEdg, "OptimizeOpt"},
                      {Opt::e_QuadPatch, "QuadsPatchOpt"},
                      {Opt::e_RoundEdg, "REdgOpt"},
                      {Opt::e_Profile, "ProfileObjOpt"},
                      {Opt::e_Extrude, "ExtrudeOpt"},
                      {Opt::e_Vault, "VaultOpt"},
                      {Opt::e_Road, "RoadOpt"}};
    for (auto const& set : sets) {
        SCOPED_TRACE(set.cls);
        ASSERT_NE(tree.TagValue(set.index), nullptr);
        // The key is compared with the CRC of the spelled-out name, so renaming a class, which
        // would change its key in stored streams, fails here.
        EXPECT_EQ(tree.TagValue(set.index)->CellSKey(), Crc64(set.cls));
        EXPECT_GT(static_cast<HCell const*>(tree.TagValue(set.index))->TagCount(), 0);
    }
    // The sets of higher layers wait for their classes.
    EXPECT_EQ(tree.TagValue(Opt::e_BoolOpt)->CellSKey(), OptPending::c_skey);
    EXPECT_EQ(tree.TagValue(Opt::e_AddLib)->CellSKey(), OptPending::c_skey);
    // The fixture frees the table once more after the test, so one is put back first.
    Cell::AllocCellTable();
}

TEST_F(OptTreeTest, LibraryChoicesGetTheElementAndShingleTypes) {
    // Registration has to come before the tree is built, otherwise the three tags would hold
    // placeholders and TagAs could not give the double.
    RegisterCellClass<OptTreeTestLibOpt>();
    Opt tree;
    // The double constructs itself with 2. The tree then writes 8 for elements and 10 for
    // shingles, and leaves the clone tag at 2.
    EXPECT_EQ(tree.TagAs<OptTreeTestLibOpt>(Opt::e_ElementLOpt)->TagC(0).Int(), 8);
    EXPECT_EQ(tree.TagAs<OptTreeTestLibOpt>(Opt::e_ShinglesLibOpt)->TagC(0).Int(), 10);
    EXPECT_EQ(tree.TagAs<OptTreeTestLibOpt>(Opt::e_CloneLibOpt)->TagC(0).Int(), 2);
    // The double's own reset goes back to 2, so 8 and 10 have to hold after the tree's reset as
    // well.
    tree.DefaultTags();
    EXPECT_EQ(tree.TagAs<OptTreeTestLibOpt>(Opt::e_ElementLOpt)->TagC(0).Int(), 8);
    EXPECT_EQ(tree.TagAs<OptTreeTestLibOpt>(Opt::e_ShinglesLibOpt)->TagC(0).Int(), 10);
    EXPECT_EQ(tree.TagAs<OptTreeTestLibOpt>(Opt::e_CloneLibOpt)->TagC(0).Int(), 2);
}

TEST_F(OptTreeTest, ResetBringsEveryValueBackAndKeepsTheCells) {
    SysScriptedServices services;
    Opt tree;
    // An untouched tree serves as the reference for the byte comparison after the reset.
    Opt const fresh;
    std::vector<Cell const*> cells;
    // The cell addresses are noted before anything changes. The reset must write into these same
    // cells, since a pointer held elsewhere, like the snap set's below, would dangle if they were
    // replaced.
    for (int i = 0; i < tree.TagCount(); ++i) cells.push_back(tree.TagValue(i));

    OptSetTagNumber(tree.TagM(Opt::e_SketchColor), 3);
    OptSetTagNumber(tree.TagM(Opt::e_FreezeErr), 1.5);
    OptSetTagNumber(tree.TagM(Opt::e_RmbSel), 0);
    tree.Global().SetPresetPath("/somewhere");
    tree.Global().SetUnitsDigits(6);
    SnapOpt* snap = tree.TagAs<SnapOpt>(Opt::e_SnapData);
    *snap->TagM(SnapOpt::e_SnapPix).IntDirt() = 40;
    // IntDirt gives a pointer to the value, so index 0 writes the single integer of the cell.
    tree.TagAs<NurbsDataOpt>(Opt::e_NurbsObj)->TagM(NurbsDataOpt::e_NurbsDiv).IntDirt()[0] = 3;
    tree.Refresh();

    tree.SetDefaultOpt();
    for (int i = 0; i < tree.TagCount(); ++i) EXPECT_EQ(tree.TagValue(i), cells[i]) << i;
    // Every value is the initial one, even where a set's own reset gives another (the cut
    // options' arc mode).
    EXPECT_EQ(OptTreeBytes(tree), OptTreeBytes(fresh));
    EXPECT_EQ(tree.Number(Opt::e_SketchColor), 12);
    // The pointer was taken before the reset and is still good because the cells were kept; the
    // value went from 40 back to 8.
    EXPECT_EQ(snap->IntAt(SnapOpt::e_SnapPix), 8);
    EXPECT_STREQ(tree.Global().PresetPath(), ""); // no module folder known
    EXPECT_TRUE(tree.IsDirty());
    ASSERT_EQ(services.Services().messages.size(), 1u);
    EXPECT_EQ(services.Services().messages[0], "Default options loaded!");
    EXPECT_FALSE(tree.IsLoaded()); // a reset is not a load
}

TEST_F(OptTreeTest, ProcessingAnswersOnlyItsTwoActions) {
    SysScriptedServices services;
    Opt tree;
    // The lock starts at 1, so moving it to 0 first makes an unwanted reset visible: it would read
    // 1 again.
    OptSetTagNumber(tree.TagM(Opt::e_AutoLock), 0);
    IntCell other(5);
    tree.Processing(other);
    HCell hcell;
    tree.Processing(hcell);
    EXPECT_EQ(tree.Number(Opt::e_AutoLock), 0);
    EXPECT_TRUE(services.Services().messages.empty());

    // Here the action itself is the cell passed in, and its class selects the reset. The other
    // action, choosing a user folder, has its own test further down.
    tree.Processing(Opt_SetDefault());
    EXPECT_EQ(tree.Number(Opt::e_AutoLock), 1);
    EXPECT_EQ(services.Services().messages.size(), 1u);
}

TEST_F(OptTreeTest, ResetAsksFirst) {
    SysScriptedServices services;
    Opt tree;
    EXPECT_TRUE(ResetOptionsAsked(tree));
    // Two messages are expected: the question first, then the notice that the reset itself shows
    // once the answer was yes.
    ASSERT_EQ(services.Services().messages.size(), 2u);
    EXPECT_EQ(services.Services().messages[0], "Reset Options to default?");
}

TEST_F(OptTreeTest, ImportByNameTakesKnownTagsAndSkipsTheRest) {
    Opt tree;
    // A stored tree of another layout: two tags the tree knows (one of another class), one
    // unknown, in another order.
    HCell stored;
    stored.AddTag("Bogus", new IntCell(77));
    stored.AddTag("AutoLock", new IntCell(0));
    stored.AddTag("SketchColor", new DblCell(3.0)); // wrong class: skipped
    stored.AddTag("PipeRadius", new DblCell(0.75));
    // Tags are matched by name and then by class, not by position. Bogus is unknown and dropped,
    // SketchColor arrives as a double for an integer cell and stays 12, and PipeRadius takes 0.75.
    // Skipped tags do not make the import fail.
    EXPECT_TRUE(OptTreeImport(tree, OptTreeBytes(stored), 0.0));
    EXPECT_TRUE(tree.IsLoaded());
    EXPECT_EQ(tree.Number(Opt::e_AutoLock), 0);
    EXPECT_EQ(tree.Number(Opt::e_SketchColor), 12);
    EXPECT_EQ(tree.Number(Opt::e_PipeRadius), 0.75);
    // The unknown tag was skipped rather than appended, so the count that fixed indices depend on
    // is unchanged.
    EXPECT_EQ(tree.TagCount(), 104);

    // A failing import afterwards keeps the flag.
    std::vector<unsigned char> bad = {0xFF, 0xFF, 0xFF, 0xFF};
    // The four bytes stand where the tag count is read and give -1 as a signed integer, which the
    // import refuses.
    EXPECT_FALSE(OptTreeImport(tree, bad, 0.0));
    EXPECT_TRUE(tree.IsLoaded());
}

TEST_F(OptTreeTest, StreamRoundTripIsByteExact) {
    Opt a;
    OptSetTagNumber(a.TagM(Opt::e_SketchColor), 4);
    a.Global().SetPresetPath("/lib/presets");
    // A value inside a nested set is changed too, so the round trip covers more than the top-level
    // tags.
    a.TagAs<AutoParentOpt>(Opt::e_WindowAutoParent)->SetLink(true);
    std::vector<unsigned char> const bytes = OptTreeBytes(a);
    Opt b;
    ASSERT_TRUE(OptTreeImport(b, bytes, 0.0));
    EXPECT_EQ(OptTreeBytes(b), bytes);
    // The path type was left at 0, yet the stored path survives. Importing alone does not work the
    // path out again from the module folder; that happens in Refresh.
    EXPECT_STREQ(b.Global().PresetPath(), "/lib/presets");
    Opt c;
    // The same bytes are read under another version number and must give the same tree.
    ASSERT_TRUE(OptTreeImport(c, bytes, 2023.0));
    EXPECT_EQ(OptTreeBytes(c), bytes);
}

TEST_F(OptTreeTest, FreezeErrFixRaisesToATenthOfTheSize) {
    Opt tree;
    // A tenth of 0.1 is 0.01, below the current 0.05, so the tolerance stays. With 2.0 the tenth
    // is 0.2, which is larger and replaces it.
    tree.FreezeErrFix(0.1);
    EXPECT_EQ(tree.Number(Opt::e_FreezeErr), 0.05);
    tree.FreezeErrFix(2.0);
    EXPECT_DOUBLE_EQ(tree.Number(Opt::e_FreezeErr), 0.2);
    // The raised value has to be marked as changed.
    EXPECT_TRUE(tree.TagC(Opt::e_FreezeErr).IsDirty());
}

// ---- Global option set --------------------------------------------------------------------------

TEST_F(OptTreeTest, GlobalSetHoldsItsTagsAndNestedSets) {
    GlobalOpt g;
    ASSERT_EQ(g.TagCount(), 5);
    char const* const names[] = {"PresetPathType", "PresetPath", "Units", "PickPortAxis",
                                 "Buttons"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(g.TagC(i).m_name.Str(), names[i]);
    EXPECT_EQ(g.TagC(0).Get()->CellSKey(), ec_PresetPath::c_skey);
    EXPECT_EQ(g.PresetPathType(), 0);
    EXPECT_STREQ(g.PresetPath(), "");
    EXPECT_EQ(g.UnitsSystem(), 0);
    EXPECT_EQ(g.UnitsDigits(), 2);
    EXPECT_EQ(g.KnotDigits(), 2);
    ButtonsOpt* b = g.Buttons();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->TagC(0).Int(), 1);
    EXPECT_EQ(b->TagC(1).Int(), 34);
    EXPECT_EQ(b->TagC(2).Int(), 2);
    EXPECT_STREQ(b->TagC(2).m_name.Str(), "ButGapPix");
    // The working-axis set lives above: a placeholder until it is registered.
    EXPECT_EQ(g.TagC(GlobalOpt::e_PickPortAxis).Get()->CellSKey(), OptPending::c_skey);
}

TEST_F(OptTreeTest, PluginPresetPathFollowsTheModuleFolderAndRebuildsTheLibrary) {
    SysScriptedServices services;
    services.Services().dllDirKnown = true;
    services.Services().dllDir = "/opt/module";
    // The hook is static and serves every global option set, so it is taken out again at the end
    // to keep later tests from calling it.
    GlobalOpt::SetLibRebuildHook(&OptTreeRebuild);
    s_opt_tree_rebuilds = 0;
    GlobalOpt g;
    g.Refresh();
    EXPECT_STREQ(g.PresetPath(), "/opt/module/Presets");
    // The rebuild follows a change of the path, here from empty to the module's folder, and not
    // the refresh as such.
    EXPECT_EQ(s_opt_tree_rebuilds, 1);
    EXPECT_EQ(s_opt_tree_rebuilt_path, "/opt/module/Presets");
    g.Refresh(); // unchanged: no rebuild
    EXPECT_EQ(s_opt_tree_rebuilds, 1);

    // A user path is left alone.
    OptSetTagNumber(g.TagM(GlobalOpt::e_PresetPathType), 1);
    g.SetPresetPath("/mine");
    // The module folder is moved while the type is 1, so a refresh that still worked out the path
    // would overwrite the user's folder and be caught.
    services.Services().dllDir = "/elsewhere";
    g.Refresh();
    EXPECT_STREQ(g.PresetPath(), "/mine");
    EXPECT_EQ(s_opt_tree_rebuilds, 1);

    // No module folder: the path is emptied where it stands, unmarked, and the library is
    // left alone (it asks the user when it cannot make its folders).
    OptSetTagNumber(g.TagM(GlobalOpt::e_PresetPathType), 0);
    services.Services().dllDirKnown = false;
    g.Refresh();
    EXPECT_STREQ(g.PresetPath(), "");
    EXPECT_FALSE(g.TagC(GlobalOpt::e_PresetPath).IsDirty());
    EXPECT_EQ(s_opt_tree_rebuilds, 1);
    // So is an empty or a relative module folder: its "Presets" would land in the working
    // directory.
    services.Services().dllDirKnown = true;
    // None of these starts at the root, so each leaves the path empty and the rebuild count at 1.
    for (char const* relative : {"", "mod", "./mod/"}) {
        services.Services().dllDir = relative;
        g.Refresh();
        EXPECT_STREQ(g.PresetPath(), "") << relative;
        EXPECT_EQ(s_opt_tree_rebuilds, 1) << relative;
    }

    // A folder with a trailing slash gets none added: both spellings give one path.
    services.Services().dllDirKnown = true;
    services.Services().dllDir = "/opt/module/";
    g.Refresh();
    EXPECT_STREQ(g.PresetPath(), "/opt/module/Presets");
    // The path had been emptied in between, so the old folder counts as a change again and brings
    // the second rebuild.
    EXPECT_EQ(s_opt_tree_rebuilds, 2);
    services.Services().dllDir = "/opt/module";
    g.Refresh();
    // Dropping the trailing slash gives the same joined path, so nothing is rebuilt.
    EXPECT_EQ(s_opt_tree_rebuilds, 2);
    GlobalOpt::SetLibRebuildHook(nullptr);
}

TEST_F(OptTreeTest, UserPresetPathIsAskedForAndAnnounced) {
    OptTreeFolderIO io;
    SysIO* const saved = sys.m_obj;
    // The global system object is pointed at a local one. It has to be put back before this
    // function returns, or later code would reach a destroyed object.
    sys.m_obj = &io;
    GlobalOpt::SetLibRebuildHook(&OptTreeRebuild);
    s_opt_tree_rebuilds = 0;
    Opt tree;

    // After a cancelled dialog the type stays 0 and no rebuild runs; only the prompt is left as a
    // trace.
    io.answer = false;
    tree.Processing(Opt_SetPresetPathUser());
    EXPECT_EQ(tree.Global().PresetPathType(), 0);
    EXPECT_EQ(s_opt_tree_rebuilds, 0);
    ASSERT_EQ(io.prompts.size(), 1u);
    EXPECT_EQ(io.prompts[0], "Shape Library Directory");

    io.answer = true;
    io.folder = "/home/u/shapes";
    tree.Processing(Opt_SetPresetPathUser());
    EXPECT_EQ(tree.Global().PresetPathType(), 1);
    EXPECT_STREQ(tree.Global().PresetPath(), "/home/u/shapes");
    EXPECT_EQ(s_opt_tree_rebuilds, 1);
    // A single message shows that the cancelled attempt announced nothing.
    ASSERT_EQ(io.messages.size(), 1u);
    EXPECT_EQ(io.messages[0], "Shape Library Directory updated!\nRestart the tool to take effect!");

    // The same folder again: still the user's, the library tree kept, the message shown.
    OptSetTagNumber(tree.Global().TagM(GlobalOpt::e_PresetPathType), 0);
    // Only the type was turned back to 0; the path still holds the chosen folder. The action
    // therefore sets the type to 1 again without a path change, so the rebuild count stays at 1
    // while a second message appears.
    tree.Processing(Opt_SetPresetPathUser());
    EXPECT_EQ(tree.Global().PresetPathType(), 1);
    EXPECT_EQ(s_opt_tree_rebuilds, 1);
    EXPECT_EQ(io.messages.size(), 2u);

    GlobalOpt::SetLibRebuildHook(nullptr);
    sys.m_obj = saved;
}

// ---- Statistics, auto-parent and NURBS data sets -----------------------------------------------

TEST_F(OptTreeTest, NurbsDataSetHoldsItsTagsAndNestedDebugValues) {
    Opt tree;
    NurbsDataOpt* n = tree.TagAs<NurbsDataOpt>(Opt::e_NurbsObj);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->TagCount(), 8);
    char const* const names[] = {"New",         "NurbsDiv", "AutoAxis",  "Axis",
                                 "AutoFlatten", "NGon",     "NGonHoles", "Stat"};
    // There are seven numbers for eight tags: the last tag holds a nested set, which has no number
    // of its own and is checked separately.
    double const values[] = {0, 8, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(n->TagC(i).m_name.Str(), names[i]);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(OptTagNumber(n->TagC(i)), values[i]) << i;
    EXPECT_EQ(n->TagC(0).Get()->CellSKey(), BoolCell::c_skey);
    // This pointer is used again after the reset below, so it also relies on the nested set being
    // kept rather than made anew.
    HCell const* dbg = static_cast<HCell const*>(n->TagC(7).Get());
    ASSERT_EQ(dbg->CellSKey(), NurbsDataDebugOpt::c_skey);
    ASSERT_EQ(dbg->TagCount(), 17);
    EXPECT_STREQ(dbg->TagC(3).m_name.Str(), "SampleCnt");
    EXPECT_EQ(OptTagNumber(dbg->TagC(3)), 64);
    EXPECT_EQ(OptTagNumber(dbg->TagC(6)), 500.0);
    EXPECT_EQ(OptTagNumber(dbg->TagC(16)), 0.08726646259971647);
    EXPECT_STREQ(dbg->TagC(16).m_name.Str(), "AdaptAngle");

    OptSetTagNumber(n->TagM(NurbsDataOpt::e_NurbsDiv), 2);
    OptSetTagNumber(n->TagM(NurbsDataOpt::e_New), 1);
    // One value inside the nested set is changed from 500 to 1, so the reset has to reach down a
    // level to bring it back.
    OptSetTagNumber(static_cast<HCell*>(n->TagM(7).GetM())->TagM(6), 1.0);
    n->DefaultTags();
    EXPECT_EQ(n->NurbsDiv(), 8);
    EXPECT_TRUE(n->New()); // the reset keeps the tools' new-object choice
    EXPECT_EQ(OptTagNumber(dbg->TagC(6)), 500.0);
}

TEST_F(OptTreeTest, AutoParentSetsAreSeparateAndStatSwitchesStartOff) {
    Opt tree;
    AutoParentOpt* window = tree.TagAs<AutoParentOpt>(Opt::e_WindowAutoParent);
    window->SetLink(true);
    EXPECT_TRUE(window->Link());
    // The three auto-parent tags hold sets of the same class, so linking one must leave the others
    // unlinked; a shared cell would show here.
    EXPECT_FALSE(tree.TagAs<AutoParentOpt>(Opt::e_BoolAutoParent)->Link());
    EXPECT_FALSE(tree.TagAs<AutoParentOpt>(Opt::e_PickAutoParent)->Link());
    EXPECT_STREQ(window->TagC(0).m_name.Str(), "Link");

    StatOpt* stat = tree.TagAs<StatOpt>(Opt::e_Stat);
    ASSERT_EQ(stat->TagCount(), 13);
    EXPECT_STREQ(stat->TagC(7).m_name.Str(), "DrawSnapBuff");
    EXPECT_STREQ(stat->TagC(12).m_name.Str(), "LogWrap");
    EXPECT_FALSE(stat->DrawSnapBuff());
    // The switch is turned on before the reset, because one that was already off would prove
    // nothing about it.
    OptSetTagNumber(stat->TagM(StatOpt::e_DrawDownBuff), 1);
    EXPECT_TRUE(stat->DrawDownBuff());
    stat->DefaultTags();
    EXPECT_FALSE(stat->DrawDownBuff());
}
