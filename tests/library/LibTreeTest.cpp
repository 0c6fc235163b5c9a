/*
 * Exercises the library tree, the choices that point into it, the views that edit those choices
 * and the options that store them. A test puts files under a LibRoot, RebuildLibTree installs a
 * tree as g_lib, RefreshLibView matches a choice's names with the disk and sets its indexes and
 * links, and ShapeDeferMP then yields the shape. The tree is global state, so it is reset when a
 * test that installed one ends. Cell classes have to be registered before anything creates cells
 * by class key.
 */
#include "library/AddLibView.h"
#include "library/Lib.h"
#include "library/LibStoreCells.h"
#include "library/LibView.h"
#include "library/ParamPreset.h"
#include "library/ProfileShape.h"
#include "library/Shape3D.h"

#include "base/MemBlock.h"
#include "cell/ValueCells.h"
#include "library/BShapeLibrary.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/OptionCells.h"

#include "LibStoreKit.h"
#include "S3dFixture.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The options' preset-path tag, held by a cell of the test.
class TreeTestPath {
public:
    // The holder owns the tag that the reference below is bound to. Members are initialised in the
    // order of their declaration, so the holder has to stay first.
    HCell holder;
    Tag& tag;

    explicit TreeTestPath(std::string const& path)
        : tag(holder.AddTag("PresetPath", new StringCell(DynamicString<char>(path.c_str())))) {}
    // Changes the stored path only. A tree built on this tag keeps its old root until it is
    // refreshed. The cast relies on the constructor having put a StringCell there.
    void Set(std::string const& path) {
        static_cast<StringCell*>(tag.GetDirt())->ValM().SetString(path.c_str());
    }
};

// One triangle is enough for a solid that loads; the subtype is the part the filter tests vary.
std::string TreeTestSolid(int subType) {
    S3dFixtureShape s;
    s.subType = subType;
    s.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    s.polygons = {{0, 1, 2}};
    return S3dFixtureText(s);
}

// A tree over a temporary root, installed as g_lib for the life of the object.
class TreeFixture {
public:
    // The order matters: the registration comes first, then the folder on disk, then the tag that
    // holds its path. The tree is built last, in the constructor's body.
    LibCellRegistry cells;
    LibRoot lib;
    TreeTestPath path{lib.Root()};

    TreeFixture() { RebuildLibTree(path.tag); }
    // The body of a destructor runs before the members are destroyed, so the tree goes while its
    // path tag and its folder still exist.
    ~TreeFixture() { g_lib.ResetObj(); }
    // Follows the pointer unchecked, so it may be called only while g_lib holds a tree.
    Lib& Tree() { return *g_lib.m_obj; }
    LibDir& Type(int t) { return *Tree().typeItems[t]; }
};

// Keeps the container's order, which lets the tests check the sorting as well as the content.
std::vector<std::string> TreeTestNames(Container<LibFile> const& items) {
    std::vector<std::string> out;
    for (int i = 0; i < items.Length(); ++i) out.push_back(items[i]->itemName.Str());
    return out;
}

} // namespace

TEST(LibTree, BuildsTheTypeItemsForThePresetPath) {
    // An empty preset path gives a tree without type items instead of eleven items that lead
    // nowhere.
    TreeTestPath none("");
    Lib empty(none.tag);
    EXPECT_EQ(empty.typeItems.Length(), 0);
    EXPECT_FALSE(empty.IsPath());

    TreeFixture f;
    ASSERT_EQ(f.Tree().typeItems.Length(), 11);
    for (int t = 0; t < 11; ++t) {
        EXPECT_EQ(f.Type(t).itemType.Int(), t);
        EXPECT_STREQ(f.Type(t).itemName.Str(), LibTypeFolder(e_LibType(t)));
        EXPECT_TRUE(SysIO::IsDir((f.lib.Root() + LibTypeFolder(e_LibType(t))).c_str()));
    }
    EXPECT_TRUE(f.Tree().IsPath());
    // The address is compared, not the content: links held by choices stay bound only if the
    // refresh keeps the very same item.
    LibDir* old = &f.Type(2);
    f.Tree().Refresh();
    EXPECT_EQ(&f.Type(2), old) << "an unchanged path keeps the tree";

    LibRoot other;
    // The tree now disagrees with its tag, which IsPath reports at once. Marking it dirty and
    // refreshing then moves it to the new root, where the type folders exist as well.
    f.path.Set(other.Root());
    EXPECT_FALSE(f.Tree().IsPath());
    f.Tree().Dirty();
    f.Tree().Refresh();
    EXPECT_TRUE(f.Tree().IsPath());
    EXPECT_STREQ(f.Tree().root.Str(), other.Root().c_str());
    EXPECT_TRUE(SysIO::IsDir((other.Root() + "/ShingleRoof").c_str()));
}

TEST(LibTree, RefreshRepairsTheChoiceAgainstTheDisk) {
    TreeFixture f;
    f.lib.Put("/ShapeLib3D", "Chairs", "b.s3d", TreeTestSolid(0));
    f.lib.Put("/ShapeLib3D", "Chairs", "a.s3d", TreeTestSolid(0));
    f.lib.Put("/ShapeLib3D", "Chairs", "c.s1d", "x");
    f.lib.Put("/ShapeLib3D", "Beds", "z.s3d", TreeTestSolid(0));
    // The folder "Gone" does not exist. The refresh falls back to the first folder by name, Beds,
    // and to the first file in it.
    LibOpt opt(2, "Gone", "x.s3d");
    ASSERT_TRUE(f.Tree().IsPath());
    ASSERT_EQ(opt.LType(), 2);
    // The two -1 mean that no subtype is asked for, and the two true values let the refresh choose
    // replacements for names it cannot find.
    f.Tree().RefreshLibView(opt, -1, -1, true, true);
    ASSERT_EQ(f.Type(2).dirItems.Length(), 2);
    EXPECT_EQ(opt.dirI, 0);
    EXPECT_STREQ(opt.Dir(), "Beds");
    EXPECT_STREQ(opt.File(), "z.s3d");
    EXPECT_EQ(opt.fileI, 0);

    // A choice made by name gets its index from the sorted lists: Chairs follows Beds, so it is 1,
    // and b.s3d follows a.s3d, so it is 1 too.
    opt.SetDir("Chairs");
    opt.SetFile("b.s3d");
    f.Tree().RefreshLibView(opt, -1, -1, true, true);
    EXPECT_EQ(opt.dirI, 1);
    // This reference is used again after the next scan, so it also relies on the scan keeping the
    // folder item.
    LibDir& chairs = *f.Type(2).dirItems[1];
    EXPECT_EQ(TreeTestNames(chairs.fileItems), (std::vector<std::string>{"a.s3d", "b.s3d"}))
        << "sorted, and only the type's extension";
    EXPECT_EQ(opt.fileI, 1);
    EXPECT_STREQ(opt.File(), "b.s3d");
    // The links point at the tree's own items and not at copies of them.
    EXPECT_EQ(opt.typeLink.GetObj(), &f.Type(2));
    EXPECT_EQ(opt.dirLink.GetObj(), &chairs);
    EXPECT_EQ(opt.fileLink.GetObj(), chairs.fileItems[1]);

    // A shape survives a re-scan that keeps its item.
    OldLibFile* shape = f.Tree().ShapeDeferMP(opt);
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->IsPresetValid());
    // A second request returns the object of the first.
    EXPECT_EQ(f.Tree().ShapeDeferMP(opt), shape);
    // The new name sorts between the two others, because '.' comes before '0' and 'a' before 'b'.
    // It pushes b.s3d from index 1 to 2; the choice follows its name, and the item keeps its
    // loaded shape.
    f.lib.Put("/ShapeLib3D", "Chairs", "a0.s3d", TreeTestSolid(0));
    f.Tree().RefreshLibView(opt, -1, -1, true, true);
    EXPECT_EQ(TreeTestNames(chairs.fileItems),
              (std::vector<std::string>{"a.s3d", "a0.s3d", "b.s3d"}));
    EXPECT_EQ(opt.fileI, 2);
    EXPECT_EQ(chairs.fileItems[2]->ShapeP(), shape);

    // Without fixing, the names are cleared.
    f.Tree().RefreshLibView(opt, -1, -1, false, false);
    EXPECT_STREQ(opt.Dir(), "");
    EXPECT_STREQ(opt.File(), "");
    LibOpt none(-1, "Chairs", "a.s3d");
    f.Tree().RefreshLibView(none, -1, -1, true, true);
    EXPECT_EQ(none.typeLink.GetObj(), nullptr);
    EXPECT_STREQ(none.Dir(), "Chairs") << "an option without type stays as it was";
}

TEST(LibTree, SubtypesChooseAmongTheFiles) {
    TreeFixture f;
    f.lib.Put("/ShapeLibShingle", "Clay", "a.s3d", TreeTestSolid(5));
    f.lib.Put("/ShapeLibShingle", "Clay", "b.s3d", TreeTestSolid(3));
    f.lib.Put("/ShapeLibShingle", "Clay", "c.s3d", TreeTestSolid(3));
    LibOpt opt(7, "Clay", "a.s3d");
    // Subtype 3 rules out a.s3d, which has 5, so the choice moves to the first file that fits,
    // b.s3d at index 1.
    f.Tree().RefreshLibView(opt, 3, -1, true, true);
    EXPECT_STREQ(opt.File(), "b.s3d");
    EXPECT_EQ(opt.fileI, 1);
    // c.s3d fits as well, so it is kept: a choice moves only when its own file does not match.
    opt.SetFile("c.s3d");
    f.Tree().RefreshLibView(opt, 3, -1, true, true);
    EXPECT_STREQ(opt.File(), "c.s3d");
    opt.SetFile("a.s3d");
    f.Tree().RefreshLibView(opt, -1, -1, true, true);
    EXPECT_STREQ(opt.File(), "a.s3d");
    // No file has subtype 9 or 8. Even with fixing on, the choice ends up empty with index -1
    // instead of naming a file of the wrong subtype.
    f.Tree().RefreshLibView(opt, 9, 8, true, true);
    EXPECT_EQ(opt.fileI, -1);
    EXPECT_STREQ(opt.File(), "");
}

TEST(LibTree, FindingByNameNeedsNoScan) {
    TreeFixture f;
    f.lib.Put("/ShapeLib2D", "Round", "o.s2d",
              "shape library 2D version 2\n0\n1 1 0\n1\n-1\n1\n3\n0 0 0 1\n1 0 0 1\n0 0 0 1\n");
    LibOpt opt(1, "Round", "o.s2d");
    // FindFileItem looks only among the items the tree already has. FindShapeDefer takes in the
    // named file without a scan of the folder, and after that the plain search succeeds too.
    EXPECT_FALSE(f.Tree().FindFileItem(opt, -1, -1)) << "not scanned yet";
    ASSERT_TRUE(f.Tree().FindShapeDefer(opt, -1, -1));
    OldLibFile* s = f.Tree().ShapeDeferMP(opt);
    ASSERT_NE(s, nullptr);
    // The class key shows which class was made: type 1 gives a Shape2D.
    EXPECT_EQ(s->CellSKey(), Shape2D::c_skey);
    LibOpt again(1, "Round", "o.s2d");
    EXPECT_TRUE(f.Tree().FindFileItem(again, -1, -1));
    // Two choices of the same file share one shape, which belongs to the tree's item and not to
    // the choice.
    EXPECT_EQ(f.Tree().ShapeDeferMP(again), s);
    LibOpt missing(1, "Round", "none.s2d");
    // A file that is not on disk must not be reported as found while its index still says there is
    // none.
    EXPECT_FALSE(f.Tree().FindShapeDefer(missing, -1, -1) && missing.fileI == -1);
}

TEST(LibOption, NamesLinksAndCopies) {
    LibOpt a;
    EXPECT_EQ(a.LType(), -1);
    EXPECT_FALSE(a.IsDir());
    a.SetLType(2);
    a.SetDir("chairs");
    EXPECT_TRUE(a.IsDir());
    EXPECT_FALSE(a.IsFile());
    a.SetFile("x.s3d");
    EXPECT_TRUE(a.IsFile());
    ASSERT_EQ(a.TagCount(), 3);
    // The order of the tags is checked because code reaches them by position, as
    // TagC(LibOpt::e_Dir) does.
    EXPECT_STREQ(a.TagC(0).m_name.Str(), "LType");
    EXPECT_STREQ(a.TagC(1).m_name.Str(), "Dir");
    EXPECT_STREQ(a.TagC(2).m_name.Str(), "File");

    TreeFixture f;
    f.lib.Put("/ShapeLib3D", "chairs", "x.s3d", TreeTestSolid(0));
    f.Tree().RefreshLibView(a, -1, -1, true, true);
    ASSERT_NE(a.fileLink.GetObj(), nullptr);
    // A clone takes over links and indexes along with the names, so it needs no refresh before
    // use. The caller owns it.
    std::unique_ptr<LibOpt> b(a.Clone());
    EXPECT_EQ(b->fileLink.GetObj(), a.fileLink.GetObj());
    EXPECT_EQ(b->dirI, a.dirI);
    EXPECT_STREQ(b->File(), "x.s3d");
    b->Reset();
    EXPECT_EQ(b->fileLink.GetObj(), nullptr);
    EXPECT_NE(a.fileLink.GetObj(), nullptr) << "releasing one copy leaves the other bound";
    // A rebuilt tree leaves old links reading null.
    RebuildLibTree(f.path.tag);
    EXPECT_EQ(a.fileLink.GetObj(), nullptr);
}

TEST(LibOption, AListOfChoicesCopiesComparesAndStoresItsItems) {
    // The registration must come first, since the list is created by its class key.
    LibCellRegistry registry;
    std::unique_ptr<Cell> made(Cell::CreateBySKey(LibOptContCell::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->BaseCellSKey(), ClassContCell::c_skey);
    auto& list = static_cast<LibOptContCell&>(*made);
    EXPECT_EQ(list.Count(), 0);
    // Gives three empty slots. The container takes over the choices placed in slots 0 and 2; slot
    // 1 stays null on purpose, to test a gap.
    list.ValM().ReAllocNull(3);
    list.ValM().Replace(new LibOpt(5, "posts", "oak.s3d"), 0);
    list.ValM().Replace(new LibOpt(6, "columns", ""), 2);
    // Through the base class, an entry's name is the file of its choice. An empty slot and the
    // indexes 3 and -1, just outside the list, give an empty name.
    ClassContCell const& named = list;
    ASSERT_EQ(named.Count(), 3);
    EXPECT_STREQ(named.Name(0).Str(), "oak.s3d");
    EXPECT_TRUE(named.Name(1).IsEmpty()) << "an empty slot";
    EXPECT_EQ(named.Name(2).Length(), 0) << "a choice without a file";
    EXPECT_TRUE(named.Name(3).IsEmpty());
    EXPECT_TRUE(named.Name(-1).IsEmpty());

    // A copy holds its own items, equal until one of them changes.
    LibOptContCell copy;
    copy.Copy(list);
    ASSERT_EQ(copy.Count(), 3);
    // Different addresses show that the copy made new choices and does not share those of the
    // original.
    EXPECT_NE(copy.Val()[0], list.Val()[0]);
    EXPECT_EQ(copy.Val()[1], nullptr);
    EXPECT_TRUE(copy.IsEqual(list));
    // The folder alone is enough to make two lists unequal; type and file of this entry are
    // unchanged.
    copy.ValM()[2]->SetDir("beams");
    EXPECT_FALSE(copy.IsEqual(list));

    // The stored form brings back type, folder and file of every choice and the empty slot.
    MemBlock stream(7);
    {
        // The inner scope ends the writer before anything reads the stream.
        MemBlockW out(stream);
        ASSERT_TRUE(list.Export(out));
    }
    LibOptContCell back;
    MemBlockR in(stream);
    ASSERT_TRUE(back.Import(in, 2023.0));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_TRUE(back.IsEqual(list));
    EXPECT_EQ(back.Val()[0]->LType(), 5);
    EXPECT_STREQ(back.Val()[0]->Dir(), "posts");
    EXPECT_STREQ(back.Val()[2]->Dir(), "columns");

    // A cut stored form fails without inventing choices.
    MemBlock cut(7);
    {
        MemBlockW out(cut);
        MemBlockR whole(stream);
        std::vector<unsigned char> bytes(stream.DataSize());
        whole.ReadNextRaw(bytes.data(), bytes.size());
        // Integer division keeps the first half, rounded down: of 101 bytes, 50 would remain.
        out.WriteNextRaw(bytes.data(), bytes.size() / 2);
    }
    LibOptContCell broken;
    MemBlockR half(cut);
    EXPECT_FALSE(broken.Import(half, 2023.0));
    list.Reset();
    EXPECT_EQ(list.Count(), 0);
}

TEST(LibViews, SaveDeleteAndFolders) {
    // Stands in for the user: SetReply is the name typed at the prompt, okAnswer the reply to a
    // question, and the lists record what was shown.
    LibServices services;
    TreeFixture f;
    f.lib.Folder("/ShapeLib3D", "A");
    f.lib.Folder("/ShapeLib3D", "B");
    LibTypeView view;
    view.Ini(2, -1, -1);
    LibOpt& opt = *view.OwnOption();
    EXPECT_EQ(view.Option(), &opt);
    opt.SetDir("B");
    view.Refresh();
    EXPECT_EQ(opt.dirI, 1);
    EXPECT_EQ(view.ShapeDeferMP(), nullptr) << "no file yet";

    // Saving: the answer's extension gives way to the object's.
    MemElements mem;
    Shape3D shape(mem, e_LibType(2));
    services.SetReply("chair.s2d");
    // The typed .s2d would not fit a solid, so the file is stored as chair.s3d, and the choice
    // takes the corrected name at once.
    ASSERT_TRUE(view.SaveFile(shape));
    EXPECT_STREQ(opt.File(), "chair.s3d");
    EXPECT_TRUE(SysIO::IsFile((f.lib.Root() + "/ShapeLib3D/B/chair.s3d").c_str()));
    // The prompt proposes the file chosen so far: nothing at the first save, chair.s3d at the
    // second.
    EXPECT_EQ(services.prompts.back(), "");
    // Over an existing file only with the user's consent.
    services.okAnswer = 0;
    services.SetReply("chair");
    EXPECT_FALSE(view.SaveFile(shape));
    EXPECT_EQ(services.messages.back(), "File already exists!");
    EXPECT_EQ(services.prompts.back(), "chair.s3d");
    // Consent is now given, so the refusals that follow come from the names themselves. From
    // folder B, "../../x" would lead to x.s3d directly under the root, which is the place checked
    // after the loop.
    services.okAnswer = 1;
    for (char const* bad : {"../../x", "a/b", "a\\b", ""}) {
        services.SetReply(bad);
        EXPECT_FALSE(view.SaveFile(shape)) << bad;
    }
    EXPECT_FALSE(SysIO::IsFile((f.lib.Root() + "/x.s3d").c_str()));
    services.SetReply(nullptr);
    EXPECT_FALSE(view.SaveFile(shape));

    view.Refresh();
    EXPECT_STREQ(opt.File(), "chair.s3d");
    EXPECT_NE(view.ShapeDeferMP(), nullptr);
    EXPECT_NE(view.ShapeP(), nullptr);
    // Type 2 holds shapes, so there is no preset to return.
    EXPECT_EQ(view.PresetP(), nullptr);

    EXPECT_TRUE(view.DelFile());
    EXPECT_FALSE(SysIO::IsFile((f.lib.Root() + "/ShapeLib3D/B/chair.s3d").c_str()));
    // The folder's tag is marked dirty by the deletion. The refresh then finds B without files and
    // leaves the file name empty.
    EXPECT_TRUE(opt.TagC(LibOpt::e_Dir).IsDirty());
    view.Refresh();
    EXPECT_STREQ(opt.File(), "");

    // Folders: a new one is selected, a deleted one gives way to the one before it.
    view.NewDir("../Escape");
    view.NewDir("C");
    EXPECT_FALSE(SysIO::IsDir((f.lib.Root() + "/Escape").c_str()));
    EXPECT_STREQ(opt.Dir(), "C");
    view.Refresh();
    EXPECT_EQ(opt.dirI, 2);
    // C was at index 2, so the choice falls back to index 1, which is B.
    view.DelDir();
    EXPECT_STREQ(opt.Dir(), "B");
    view.Refresh();
    opt.SetDir("A");
    view.Refresh();
    f.lib.Put("/ShapeLib3D", "A", "keep.s3d", "x");
    view.DelDir();
    EXPECT_STREQ(opt.Dir(), "A") << "a folder with files stays";
    // The file vanishes without the view knowing, so a refresh has to come before the next attempt
    // to delete the folder.
    std::filesystem::remove(f.lib.Root() + "/ShapeLib3D/A/keep.s3d");
    view.Refresh();
    // A is the first folder, so none comes before it and the choice becomes empty, although B
    // still exists.
    view.DelDir();
    EXPECT_STREQ(opt.Dir(), "");
    // ".." would name the root above the type's folder, so nothing may be deleted.
    opt.SetDir("..");
    view.DelDir();
    EXPECT_TRUE(SysIO::IsDir((f.lib.Root() + "/ShapeLib3D").c_str()));
}

TEST(LibViews, ChangeIndexesAndPresets) {
    TreeFixture f;
    f.lib.Put("/ShingleRoof", "Roofs", "a.psr", "version 2\n0\n-1\n1\n");
    f.lib.Put("/ShingleRoof", "Roofs", "b.psr", "version 2\n0\n-1\n2\n");
    LibTypeView view;
    view.Ini(10, -1, -1);
    view.Refresh();
    LibOpt& opt = *view.OwnOption();
    EXPECT_STREQ(opt.File(), "a.psr");
    // Indexes count the sorted files, a.psr 0 and b.psr 1. An index past the end, such as 7,
    // leaves the choice as it was.
    view.ChangeFileI(1);
    EXPECT_STREQ(opt.File(), "b.psr");
    view.ChangeFileI(7);
    EXPECT_STREQ(opt.File(), "b.psr");
    view.Refresh();
    ShinglesPreset* p = view.PresetDeferMP();
    ASSERT_NE(p, nullptr);
    // The file of b.psr stores the flags as 2 but ends before the values. A partly read preset is
    // not kept, so the flags are back at 0.
    EXPECT_EQ(p->m_flags, 0) << "a truncated preset loads as the default";
    EXPECT_EQ(view.PresetP(), p);
    view.ChangeDirI(0);
    EXPECT_STREQ(opt.Dir(), "Roofs");
}

TEST(LibViews, AViewWithoutTreeAnswersNull) {
    LibCellRegistry cells;
    // Must happen before the view exists, because a view holds on to the tree it finds.
    g_lib.ResetObj();
    LibTypeView view;
    view.Ini(2, -1, -1);
    view.OwnOption()->SetDir("A");
    view.OwnOption()->SetFile("a.s3d");
    view.Refresh();
    EXPECT_EQ(view.OwnOption()->dirI, -1);
    EXPECT_EQ(view.ShapeDeferMP(), nullptr);
    EXPECT_EQ(view.PresetDeferMP(), nullptr);
    view.SetSubTypes(3, 4);
    // Puts the subtypes back to -1 but leaves type 2 alone: it belongs to the view and is not a
    // choice of the user.
    view.DefaultTags();
    EXPECT_EQ(view.SubType(), -1);
    EXPECT_EQ(view.SubType2(), -1);
    EXPECT_EQ(view.OwnOption()->LType(), 2);
}

TEST(AddLibViewOptions, LibraryChoiceAndShapeTypes) {
    TreeFixture f;
    f.lib.Put("/ShapeLibDoor", "Oak", "d.s3d", TreeTestSolid(0));
    f.lib.Put("/ShapeLibWindow", "Pine", "w.s3d", TreeTestSolid(0));
    AddLibView v;
    ASSERT_EQ(v.TagCount(), AddLibView::e_TagCount);
    char const* names[] = {"OptI",       "SubType", "SubType2", "Pointer", "ShapeTypeList",
                           "ShapeTypeI", "LibI",    "WinOpt",   "DoorOpt", "FenOpt",
                           "ColOpt",     "ShinOpt", "ElemOpt"};
    for (int i = 0; i < AddLibView::e_TagCount; ++i) EXPECT_STREQ(v.TagC(i).m_name.Str(), names[i]);
    // Library i holds the choice for type 3 + i, from windows (0, type 3) to elements (5, type 8).
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v.LibOption(i)->LType(), 3 + i);
    EXPECT_EQ(v.Option(), v.LibOption(0));

    // Changing the index is followed by a refresh, which points Option at the new library and
    // fills the list of shape types. Index 4 is type 7, the shingles, with eleven names; index 2,
    // the fences, has none.
    v.SetLibI(4);
    v.Refresh();
    ASSERT_EQ(v.ShapeTypeCount(), 11);
    EXPECT_STREQ(v.ShapeTypeName(0), "Shingle");
    EXPECT_STREQ(v.ShapeTypeName(10), "Connector");
    EXPECT_EQ(v.ShapeTypeI(), 0);
    EXPECT_EQ(v.Option(), v.LibOption(4));
    v.SetLibI(2);
    v.Refresh();
    EXPECT_EQ(v.ShapeTypeCount(), 0);

    v.SetLibI(1);
    v.Refresh();
    EXPECT_EQ(v.Option(), v.LibOption(1));
    EXPECT_EQ(v.ShapeTypeCount(), 2);
    EXPECT_STREQ(v.ShapeTypeName(1), "Front-Back Wall");
    EXPECT_STREQ(v.LibOption(1)->Dir(), "Oak");
    EXPECT_STREQ(v.LibOption(1)->File(), "d.s3d");
    v.SetLibI(0);
    v.Refresh();
    EXPECT_STREQ(v.LibOption(0)->Dir(), "Pine");
    EXPECT_STREQ(v.LibOption(1)->Dir(), "Oak") << "each library keeps its own choice";

    // Spoils one type and the index so that DefaultTags has something to restore. It resets both,
    // yet the folder chosen for the doors survives.
    v.LibOption(3)->SetLType(-1);
    v.SetLibI(5);
    v.DefaultTags();
    EXPECT_EQ(v.LibI(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v.LibOption(i)->LType(), 3 + i);
    EXPECT_STREQ(v.LibOption(1)->Dir(), "Oak");
    // The libraries end at 5. Index 9 selects nothing, and Option goes on pointing at library 0.
    v.SetLibI(9);
    v.Refresh();
    EXPECT_EQ(v.Option(), v.LibOption(0)) << "a value outside the libraries keeps the pointer";
}

TEST(AddLibViewOptions, CreatingTagsAgainAddsNoSecondCopy) {
    LibCellRegistry cells;
    AddLibView v;
    // The constructor has already made the tags. Asking again, for the class and then for its
    // base, must add none, since a second set would shift the positions that the enum stands for.
    v.AllocTags();
    v.LibView::AllocTags();
    ASSERT_EQ(v.TagCount(), AddLibView::e_TagCount);
    EXPECT_STREQ(v.TagC(AddLibView::e_TagCount - 1).m_name.Str(), "ElemOpt");
}

TEST(AddLibViewOptions, MadeByClassKey) {
    LibCellRegistry cells;
    std::unique_ptr<Cell> c(Cell::CreateBySKey(AddLibView::c_skey));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->CellName(), "AddLibView");
    EXPECT_TRUE(c->IsInherited(LibView::c_skey));
    std::unique_ptr<Cell> o(Cell::CreateBySKey(LibOpt::c_skey));
    ASSERT_NE(o, nullptr);
    // The base class has a key as well, but no object can be made from it.
    EXPECT_EQ(Cell::CreateBySKey(LibView::c_skey), nullptr);
}

TEST(LibOptionsTree, TheOptionsHoldTheLibraryViewsAndRebuildTheTree) {
    LibCellRegistry cells;
    RegisterOptionCells();
    RegisterLibraryStoreCells();
    LibRoot lib;
    // Comes after the registrations, because the options create their tags by class key and would
    // otherwise lack the views.
    Opt tree;
    AddLibView* add = tree.TagAs<AddLibView>(Opt::e_AddLib);
    ASSERT_NE(add, nullptr) << "the options make the add-to-library view by its class key";
    EXPECT_EQ(add->LibOption(2)->LType(), 5);
    LibOpt* elements = tree.TagAs<LibOpt>(Opt::e_ElementLOpt);
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->LType(), 8);

    tree.Global().SetPresetPath(lib.Root().c_str());
    // Replaces the global tree with one for the path just set. Pointers to the earlier tree must
    // not be followed afterwards.
    tree.Global().RebuildLibrary();
    ASSERT_NE(g_lib.m_obj, nullptr);
    EXPECT_STREQ(g_lib.m_obj->root.Str(), lib.Root().c_str());
    EXPECT_TRUE(g_lib.m_obj->IsPath());
    Lib* first = g_lib.m_obj;
    LibTypeView view;
    EXPECT_EQ(view.Tree(), first);
    LibRoot other;
    tree.Global().SetPresetPath(other.Root().c_str());
    tree.Global().RebuildLibrary();
    EXPECT_STREQ(g_lib.m_obj->root.Str(), other.Root().c_str());
    EXPECT_EQ(view.Tree(), nullptr) << "a view keeps the tree it found, which is gone";
    g_lib.ResetObj();
    // The hook is static and would stay set for the tests that follow.
    GlobalOpt::SetLibRebuildHook(nullptr);
}

TEST(ShapeLibraryStoreMessages, AMissingPresetPathAsksForOne) {
    LibServices services;
    st_LIB_OPTIONS d{};
    d.libType = 2;
    d.primitive = -1;
    BShapeLibrary store;
    MemElements mem;
    store.IniElemRootPathNotify(&mem, "", SSlave<Cell>());
    store.libraries.Add(&d, 1);
    store.ChangeLibIndex_LOCK(0, true);
    EXPECT_EQ(store.folders.Length(), 0);
    // The size is asserted first, because the lines below index the list.
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[0], "Shape Library fails to initialize!");
    EXPECT_EQ(services.details[0], "Please set the Preset path!");
    EXPECT_EQ(services.messages[1], "Preset path updated!");
    EXPECT_EQ(services.details[1], "Restart the tool to take effect!");
}

// The options files hold the library choices as they are: a load followed by a save gives back
// the bytes that were loaded, also after a tree file that was refused, and the clone tools'
// choice keeps its type none (-1).
TEST(LibTree, OptionsLoadedAndSavedAgainKeepTheLibraryChoices) {
    LibCellRegistry cells;
    RegisterOptionCells();
    SysTempFolder home;
    // HOME leads to a temporary folder before the first load, so the test leaves the options of
    // whoever runs it alone.
    SysEnvGuard env{"HOME", home.Path().c_str()};
    SysScriptedServices services;
    SObject<OptLeg> leg;
    SObject<Opt> tree;
    leg.m_obj = new OptLeg();
    tree.m_obj = new Opt();
    // Captures by reference and looks the option up on each call, because loading can put another
    // tree in place. The result -2 means that the option is missing, which -1, the type none,
    // could not tell.
    auto cloneType = [&] {
        LibOpt const* o = tree.m_obj->TagAs<LibOpt>(Opt::e_CloneLibOpt);
        return o != nullptr ? o->LType() : -2;
    };
    // No files yet.
    LoadOptions(leg, tree);
    EXPECT_EQ(cloneType(), -1);
    ASSERT_TRUE(SaveOptions(leg, tree));
    Path<char> path;
    ASSERT_TRUE(OptionsTreePath(path));
    // These bytes are the reference for all later saves.
    std::string const stored = SysReadFile(path.Str());
    ASSERT_FALSE(stored.empty());
    // A tree file of one byte is refused: a fresh tree takes its place.
    SysWriteFile(path.Str(), std::string(1, '\x54'));
    LoadOptions(leg, tree);
    EXPECT_EQ(cloneType(), -1);
    // The first round saves the fresh tree that followed the refused file, the second the tree
    // loaded in round one. Both must produce the same bytes.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(SaveOptions(leg, tree));
        EXPECT_TRUE(SysReadFile(path.Str()) == stored);
        EXPECT_TRUE(LoadOptions(leg, tree));
        EXPECT_EQ(cloneType(), -1);
        EXPECT_EQ(tree.m_obj->TagAs<LibOpt>(Opt::e_ElementLOpt)->LType(), 8);
        EXPECT_EQ(tree.m_obj->TagAs<LibOpt>(Opt::e_ShinglesLibOpt)->LType(), 10);
    }
    tree.ResetObj();
    leg.ResetObj();
    g_lib.ResetObj();
}
