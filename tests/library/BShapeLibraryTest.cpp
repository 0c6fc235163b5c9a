/*
 * Drives BShapeLibrary against real folders and files under a root that LibRoot supplies. A test
 * hands the store descriptors, selects one with ChangeLibIndex_LOCK, and the store then lists the
 * folders of that library type and the files of the current folder. The files and presets arrays
 * run in parallel: a slot stays null until something asks for it, or until the background loader
 * or the subtype filter fills it. The current folder and file indices live in the descriptor, so
 * the tests both set and read them there. Saving, deleting and folder making take their answers
 * from LibServices, while the loader tests hear progress through a linked listener.
 */
#include "library/BShapeLibrary.h"

#include "library/ParamPreset.h"
#include "library/ProfileShape.h"
#include "library/Shape3D.h"

#include "LibStoreKit.h"
#include "S3dFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr char const* c_store3D = "/ShapeLib3D";
// The last two lines of the text are the end points of a line from the origin to (1, 0, 0).
// LoaderFixture writes the same text with a varying end x.
constexpr char const* c_store1DText =
    "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\n1 0 0 1\n";

// A primitive of -1 gives a library of folders and files. The values 1, 2 and 3 give a single
// built-in object instead, and then the type plays no part in finding files.
st_LIB_OPTIONS StoreTestDesc(int type, int primitive = -1) {
    st_LIB_OPTIONS d{};
    d.libType = type;
    d.primitive = primitive;
    d.previewRows = 2;
    return d;
}

// A store bound to the root with the descriptors given.
class StoreFixture {
public:
    // Members die in reverse order, so the store goes first, while the elements and the root
    // folder it was bound to still exist.
    LibRoot lib;
    std::string root = lib.Root();
    MemElements mem;
    BShapeLibrary store;

    explicit StoreFixture(std::vector<st_LIB_OPTIONS*> descs) {
        // The root must be bound before a descriptor is selected, because folder paths are built
        // from it. The empty SSlave means that no listener hears this store.
        store.IniElemRootPathNotify(&mem, root.c_str(), SSlave<Cell>());
        // The store keeps the pointers and writes indices back through them, so a test has to
        // declare its descriptors before the fixture to let them outlive it.
        for (auto* d : descs) store.libraries.Add(d, 4);
    }

    // Gives -1 when no folder has the name. Tests look folders up this way instead of relying on
    // the order in which a scan returns them.
    int FolderIndex(char const* name) const {
        for (int k = 0; k < store.folders.Length(); ++k)
            if (std::strcmp(store.folders[k]->name, name) == 0) return k;
        return -1;
    }
    // Names come out in slot order, so comparing the result with a vector also checks which preset
    // slot belongs to which file.
    std::vector<std::string> FileNames() const {
        std::vector<std::string> out;
        for (int k = 0; k < store.files.Length(); ++k) out.push_back(store.files[k]->name);
        return out;
    }
};

// Two one-triangle solids in folder "F": a.s3d of subtype 3 and c.s3d of subtype 5.
void PutSubtypeSolids(StoreFixture& f) {
    S3dFixtureShape a, c;
    a.subType = 3;
    c.subType = 5;
    for (auto* s : {&a, &c}) {
        s->points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
        s->polygons = {{0, 1, 2}};
    }
    // The files go straight to disk and the store does not hear of it. Call this before the
    // library is selected, or refresh afterwards, for them to be listed.
    f.lib.Put(c_store3D, "F", "a.s3d", S3dFixtureText(a));
    f.lib.Put(c_store3D, "F", "c.s3d", S3dFixtureText(c));
}

} // namespace

TEST(ShapeLibraryStore, DescriptorIndexWraps) {
    st_LIB_OPTIONS a = StoreTestDesc(2), b = StoreTestDesc(4);
    StoreFixture f({&a, &b});
    // Out-of-range descriptor indices still select something: with two descriptors, -3 ends on the
    // first and 5 on the last.
    f.store.ChangeLibIndex_LOCK(-3, true);
    EXPECT_EQ(f.store.current, &a);
    f.store.ChangeLibIndex_LOCK(5, true);
    EXPECT_EQ(f.store.current, &b);
    // Type 4 has its own folder under the root. Nothing created it beforehand, so selecting the
    // descriptor did.
    EXPECT_TRUE(SysIO::IsDir((f.root + "/ShapeLibDoor").c_str())) << "the type folder is made";
    // With no descriptors there is nothing to select, and the call must leave current null instead
    // of indexing an empty list.
    BShapeLibrary none;
    none.ChangeLibIndex_LOCK(0, true);
    EXPECT_EQ(none.current, nullptr);
}

TEST(ShapeLibraryStore, PrimitiveDescriptorsHoldOneBuiltInObject) {
    // The boxes (2 and 3) come from the primitive objects' builder, which a library alone
    // lacks: here a stand-in builder gives one quad.
    SetLibBoxPrimBuilder([](Elements&, int kind, Polys& polys) {
        VectorArray<Vec3<double>, double> corners;
        // The corners run (0, 0), (1, 0), (1, 1), (0, 1), a closed loop in that order. The kind is
        // stored as z, so point 0 later shows which kind the store asked for.
        for (int c = 0; c < 4; ++c) corners.Add(Vec3<double>(c == 1 || c == 2, c >= 2, kind), 4);
        polys.m_pnts.AddPntPos(corners);
        int const quad[4] = {0, 1, 2, 3};
        polys.AddPol(quad, 4, 1);
    });
    for (int prim : {1, 2, 3}) {
        st_LIB_OPTIONS d = StoreTestDesc(-1, prim);
        StoreFixture f({&d});
        f.store.ChangeLibIndex_LOCK(0, true);
        EXPECT_EQ(f.store.folders.Length(), 0);
        EXPECT_EQ(f.store.files.Length(), 0);
        // The built-in object sits in presets without a matching entry in files. The accessors
        // below go by files, so they report nothing, and ShapeM still resets the caller's index
        // from 7 to 0. The test therefore reads presets[0] directly.
        ASSERT_EQ(f.store.presets.Length(), 1);
        EXPECT_FALSE(f.store.IsPresetValid(0));
        EXPECT_EQ(f.store.GetPresetMP(), nullptr);
        int index = 7;
        EXPECT_EQ(f.store.ShapeM(index), nullptr);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(f.store.ShapeMP(), nullptr);
        OldLibFile* obj = f.store.presets[0];
        if (prim == 1) {
            // The cast relies on the store's choice of class: primitive 1 makes a Shape2D, 2 and 3
            // make a Shape3D.
            auto* s = static_cast<Shape2D*>(obj);
            ASSERT_EQ(s->m_curs.CurCount(), 1);
            BBox<double> box;
            s->m_curs.CalcBox(box);
            // The built-in 2D shape is one closed outline of four segments that keeps a margin of
            // 0.1 inside the unit square.
            EXPECT_NEAR(box.min.x, 0.1, 1e-12);
            EXPECT_NEAR(box.max.y, 0.9, 1e-12);
            EXPECT_EQ(s->m_curs.m_curs[0]->SegCount(), 4);
        } else {
            auto* s = static_cast<Shape3D*>(obj);
            ASSERT_EQ(s->polys.m_pols.Length(), 1);
            EXPECT_TRUE(s->IsPresetValid());
            // Box kind 0 for primitive 2, 1 (the pyramid) for 3.
            EXPECT_EQ(s->polys.m_pnts.m_pnts[0].m_pos.z, prim == 3 ? 1.0 : 0.0);
        }
    }
    SetLibBoxPrimBuilder(nullptr);
    // A primitive number that has no built-in object must give an empty preset list, not a null
    // entry.
    st_LIB_OPTIONS d = StoreTestDesc(-1, 7);
    StoreFixture f({&d});
    f.store.ChangeLibIndex_LOCK(0, true);
    EXPECT_EQ(f.store.presets.Length(), 0);
}

TEST(ShapeLibraryStore, FilesListByPatternAndLoadLazily) {
    st_LIB_OPTIONS d = StoreTestDesc(2);
    StoreFixture f({&d});
    // Listing goes by extension and does not read contents, so the damaged solid is listed along
    // with the .s1d and .psr files, and notes.txt is left out.
    f.lib.Put(c_store3D, "Chairs", "b.s3d", "garbage");
    f.lib.Put(c_store3D, "Chairs", "a.s1d", c_store1DText);
    f.lib.Put(c_store3D, "Chairs", "c.psr", "version 2\n");
    f.lib.Put(c_store3D, "Chairs", "notes.txt", "x");
    f.lib.Folder(c_store3D, "Tables");
    f.lib.Folder(c_store3D, "Lamps");
    f.store.ChangeLibIndex_LOCK(0, true);
    ASSERT_EQ(f.store.folders.Length(), 3);
    // The descriptor may carry an index from an earlier state of the disk. With three folders, 7
    // is out of range and the refresh puts it back to the first.
    d.dirIndex = 7;
    f.store.RefreshLibDirFile_LOCK();
    EXPECT_EQ(d.dirIndex, 0);
    f.store.ChangeDirIndex_LOCK(f.FolderIndex("Chairs"));
    EXPECT_EQ(f.FileNames(), (std::vector<std::string>{"a.s1d", "b.s3d", "c.psr"}));
    ASSERT_EQ(f.store.presets.Length(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f.store.presets[k], nullptr) << "nothing loaded yet";

    d.fileIndex = 5;
    // An access repairs the file index and stores it back in the descriptor: with three files, 5
    // becomes 2. It loads that slot alone, which is why slot 0 is still null below.
    OldLibFile* p = f.store.GetPresetMP();
    EXPECT_EQ(d.fileIndex, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, f.store.presets[2]);
    EXPECT_EQ(f.store.presets[0], nullptr);
    // The library's type decides the class: the damaged solid is an empty object in its slot.
    d.fileIndex = -2;
    // For ShapeM the argument is a result: the choice comes from the descriptor, and the slot used
    // is written to index. With three files, -2 ends on slot 1.
    int index = -1;
    OldLibFile* b = f.store.ShapeM(index);
    EXPECT_EQ(index, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsPresetValid());
    // The store's check is true once the slot holds an object, even the damaged solid whose own
    // check has just said false. Code that needs a usable shape has to ask the object too. Slots 3
    // and -1 lie outside the three files.
    EXPECT_TRUE(f.store.IsPresetValid(1));
    EXPECT_FALSE(f.store.IsPresetValid(3));
    EXPECT_FALSE(f.store.IsPresetValid(-1));

    f.store.ChangeDirIndex_LOCK(f.FolderIndex("Tables"));
    EXPECT_EQ(f.store.files.Length(), 0);
    // In an empty folder ShapeM still overwrites the index, here 9 to 0, so a null result must be
    // tested before the index is used.
    index = 9;
    EXPECT_EQ(f.store.ShapeM(index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(f.store.GetPresetMP(), nullptr);
    // Valid folder indices are 0 to 2. Unlike a refresh, which resets a bad stored index, this
    // call ignores a bad argument and keeps the current folder.
    f.store.ChangeDirIndex_LOCK(3);
    EXPECT_EQ(d.dirIndex, f.FolderIndex("Tables")) << "an index past the folders changes nothing";
}

TEST(ShapeLibraryStore, SavingAPresetAsksForItsName) {
    // LibServices supplies the user's side of the dialogs: SetReply is the typed name, okAnswer
    // the confirmation, and prompts, messages and details record what was shown.
    LibServices services;
    st_LIB_OPTIONS d = StoreTestDesc(2);
    StoreFixture f({&d});
    f.lib.Folder(c_store3D, "Walls");
    f.store.ChangeLibIndex_LOCK(0, true);
    ASSERT_EQ(f.store.folders.Length(), 1);

    services.SetReply("w");
    auto shape = std::make_unique<Shape1D>(f.mem, e_LibType(0));
    shape->m_curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), -1, 1);
    // A refused save leaves the shape with the caller, so get() is passed and the unique_ptr keeps
    // ownership. The suggested name has lost its extension, hence the prompt "wall".
    EXPECT_FALSE(f.store.movePreset_LOCK("wall.s3d", shape.get()));
    ASSERT_FALSE(services.prompts.empty());
    EXPECT_EQ(services.prompts.back(), "wall");
    EXPECT_EQ(services.messages.back(), "File name too short!");

    // A null reply is reported as a missing name, which differs from the message for a name that
    // is too short.
    services.SetReply(nullptr);
    EXPECT_FALSE(f.store.movePreset_LOCK("wall.s3d", shape.get()));
    EXPECT_EQ(services.messages.back(), "File name missing!");

    services.SetReply("wall");
    // The last extension alone is cut from the suggestion, so the dot in the folder part "x.y"
    // survives. The path serves just as the prompt's text: the file lands in the current folder
    // under the typed name.
    ASSERT_TRUE(f.store.movePreset_LOCK("lib/x.y/wall.s3d", shape.get()));
    // After a successful save the store holds this very pointer in its slot, so the unique_ptr
    // must let go or the shape would be freed twice.
    OldLibFile* saved = shape.release();
    EXPECT_EQ(services.prompts.back(), "lib/x.y/wall");
    EXPECT_EQ(f.FileNames(), std::vector<std::string>{"wall.s3d"});
    EXPECT_EQ(f.store.presets[0], saved);
    EXPECT_EQ(d.fileIndex, 0);
    EXPECT_TRUE(SysIO::IsFile((f.root + "/ShapeLib3D/Walls/wall.s3d").c_str()));

    // A second file, then the first saved again over its name.
    services.SetReply("door");
    auto second = std::make_unique<Shape1D>(f.mem, e_LibType(0));
    second->m_curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), -1, 1);
    ASSERT_TRUE(f.store.movePreset_LOCK(nullptr, second.release()));
    // Zero declines the question about replacing the existing wall.s3d. The save then fails, the
    // list stays as it was and the shape remains with the caller.
    services.okAnswer = 0;
    services.SetReply("wall");
    auto third = std::make_unique<Shape1D>(f.mem, e_LibType(0));
    third->m_curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0), -1, 1);
    EXPECT_FALSE(f.store.movePreset_LOCK(nullptr, third.get()));
    EXPECT_EQ(services.messages.back(), "Save Preset.");
    EXPECT_EQ(f.FileNames(), (std::vector<std::string>{"wall.s3d", "door.s3d"}));
    services.okAnswer = 1;
    // Replacing a file drops its old entry and appends the new one, so wall, door becomes door,
    // wall. The file index follows the saved file to slot 1, and indices taken before the save no
    // longer fit.
    ASSERT_TRUE(f.store.movePreset_LOCK(nullptr, third.release()));
    EXPECT_EQ(f.FileNames(), (std::vector<std::string>{"door.s3d", "wall.s3d"}));
    EXPECT_EQ(f.store.presets.Length(), 2);
    EXPECT_EQ(d.fileIndex, 1);
    // Only the address in saved is compared. The shape it pointed to has left the list, so it must
    // not be dereferenced here.
    EXPECT_NE(f.store.presets[1], saved);
}

TEST(ShapeLibraryStore, FailedSavesAreNotListed) {
    LibServices services;
    st_LIB_OPTIONS d = StoreTestDesc(2);
    StoreFixture f({&d});
    f.lib.Folder(c_store3D, "Walls");
    f.store.ChangeLibIndex_LOCK(0, true);
    services.SetReply("wall");
    // A 1D shape without exactly one curve refuses to be written.
    Shape1D empty(f.mem, e_LibType(0));
    // The shape lives on the stack, which works because a failed save does not take it over. The
    // name itself is acceptable, so the refusal comes from the writing step.
    EXPECT_FALSE(f.store.movePreset_LOCK(nullptr, &empty));
    EXPECT_EQ(f.store.files.Length(), 0);
    EXPECT_EQ(f.store.presets.Length(), 0);
    EXPECT_FALSE(SysIO::IsFile((f.root + "/ShapeLib3D/Walls/wall.s3d").c_str()));

    // Over an existing file: the old file and its entry stay.
    f.lib.Put(c_store3D, "Walls", "old.s3d", "old");
    // The file was put on disk directly, so the store needs a rescan before it can treat the name
    // as an existing entry.
    f.store.RefreshLibDirFile_LOCK();
    services.SetReply("old");
    EXPECT_FALSE(f.store.movePreset_LOCK(nullptr, &empty));
    EXPECT_EQ(f.FileNames(), std::vector<std::string>{"old.s3d"});
    EXPECT_EQ(f.store.presets.Length(), 1);
    // Reading the content back matters: had the file been opened for writing before the shape was
    // refused, the name would still be listed but the old data would be gone.
    EXPECT_EQ(SysReadFile(f.root + "/ShapeLib3D/Walls/old.s3d"), "old");
}

TEST(ShapeLibraryStore, NamesStayInsideTheLibraryAndLongNamesAreListed) {
    LibServices services;
    st_LIB_OPTIONS d = StoreTestDesc(2);
    StoreFixture f({&d});
    f.lib.Folder(c_store3D, "Walls");
    f.store.ChangeLibIndex_LOCK(0, true);
    // These names hold a separator or a step to the parent folder. The same reply is tried for a
    // file and for a folder, since both names become part of a path.
    for (char const* bad : {"../escape", "a/b", "a\\b", "..", "x/../../y"}) {
        services.SetReply(bad);
        Shape1D s(f.mem, e_LibType(0));
        s.m_curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), -1, 1);
        EXPECT_FALSE(f.store.movePreset_LOCK(nullptr, &s)) << bad;
        EXPECT_FALSE(f.store.AddLibDir_LOCK()) << bad;
    }
    EXPECT_EQ(f.store.files.Length(), 0);
    EXPECT_EQ(f.store.folders.Length(), 1);
    // From Walls, "../escape" would put the file in ShapeLib3D, and as a new folder name it would
    // lead from ShapeLib3D to the root. Those are the two places checked.
    EXPECT_FALSE(SysIO::IsFile((f.root + "/ShapeLib3D/escape.s3d").c_str()));
    EXPECT_FALSE(SysIO::IsDir((f.root + "/escape").c_str()));

    // A name too long for the listing is cut so that the saved file is listed again.
    services.SetReply(std::string(300, 'n').c_str());
    auto s = std::make_unique<Shape1D>(f.mem, e_LibType(0));
    s->m_curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), -1, 1);
    ASSERT_TRUE(f.store.movePreset_LOCK(nullptr, s.release()));
    EXPECT_EQ(services.details.back(), "It has been reduced.");
    std::string const saved = f.store.files[0]->path;
    // The limit applies to the whole path, not to the name alone, so the length left for a name
    // depends on the root and the folder.
    EXPECT_LE(saved.size(), size_t(c_scan_path_max));
    EXPECT_TRUE(SysIO::IsFile(saved.c_str()));
    // The rescan rebuilds the entry from disk. Finding the same path again shows that the entry
    // made by the save and the real file name were cut alike.
    f.store.RefreshLibDirFile_LOCK();
    ASSERT_EQ(f.store.files.Length(), 1);
    EXPECT_EQ(std::string(f.store.files[0]->path), saved);
}

TEST(ShapeLibraryStore, FoldersAreMadeAndRemoved) {
    LibServices services;
    st_LIB_OPTIONS d = StoreTestDesc(2);
    StoreFixture f({&d});
    f.store.ChangeLibIndex_LOCK(0, true);
    EXPECT_EQ(f.store.folders.Length(), 0);
    services.SetReply("");
    EXPECT_FALSE(f.store.AddLibDir_LOCK());
    services.SetReply("Chairs");
    ASSERT_TRUE(f.store.AddLibDir_LOCK());
    services.SetReply("Tables");
    ASSERT_TRUE(f.store.AddLibDir_LOCK());
    // A new folder becomes the current one: Tables is made second, so the index is 1.
    EXPECT_EQ(d.dirIndex, 1);
    EXPECT_STREQ(f.store.folders[1]->name, "Tables");
    EXPECT_TRUE(SysIO::IsDir((f.root + "/ShapeLib3D/Tables").c_str()));

    // The store is not refreshed after this, so the refusal below shows that deletion goes by what
    // the disk holds and not by an old listing.
    f.lib.Put(c_store3D, "Tables", "t.s1d", c_store1DText);
    EXPECT_FALSE(f.store.DelLibDir_LOCK()) << "a folder with files stays";
    EXPECT_EQ(services.messages.back(), "Current library in not empty!");
    EXPECT_EQ(f.store.folders.Length(), 2);
    std::filesystem::remove(f.root + "/ShapeLib3D/Tables/t.s1d");
    // Deleting steps the index back from 1 to 0 and then to -1, which stands for no folder at all.
    // With nothing left to delete, a further call fails.
    EXPECT_TRUE(f.store.DelLibDir_LOCK());
    EXPECT_EQ(d.dirIndex, 0);
    EXPECT_TRUE(f.store.DelLibDir_LOCK());
    EXPECT_EQ(d.dirIndex, -1);
    EXPECT_EQ(f.store.files.Length(), 0);
    EXPECT_EQ(f.store.presets.Length(), 0);
    EXPECT_FALSE(f.store.DelLibDir_LOCK());

    services.SetReply("wall");
    Shape1D s(f.mem, e_LibType(0));
    // Without a folder the save stops before the shape matters, even though this one has no curve.
    // The index still moves from -1 to 0.
    EXPECT_FALSE(f.store.movePreset_LOCK(nullptr, &s));
    EXPECT_EQ(services.messages.back(), "Library is empty!");
    EXPECT_EQ(d.dirIndex, 0);
}

TEST(ShapeLibraryStore, DeletingFilesMovesTheIndexBack) {
    st_LIB_OPTIONS d = StoreTestDesc(0);
    StoreFixture f({&d});
    for (char const* n : {"a.s1d", "b.s1d", "c.s1d"})
        f.lib.Put("/ShapeLib1D", "F", n, c_store1DText);
    f.store.ChangeLibIndex_LOCK(0, true);
    ASSERT_EQ(f.store.files.Length(), 3);
    // The names are copied before deleting, because the listing shifts and the test needs the name
    // that was in slot 0.
    std::vector<std::string> names = f.FileNames();
    d.fileIndex = 0;
    // Deleting slot 0 leaves the index at 0, which now names the file that followed.
    EXPECT_TRUE(f.store.delPreset_LOCK());
    EXPECT_EQ(d.fileIndex, 0);
    EXPECT_FALSE(SysIO::IsFile((f.root + "/ShapeLib1D/F/" + names[0]).c_str()));
    for (char const* n : {"a.s1d", "b.s1d", "c.s1d"})
        f.lib.Put("/ShapeLib1D", "F", n, c_store1DText);
    // Writing all three files again restores the deleted one on disk, and the refresh brings the
    // list back to three entries.
    f.store.RefreshLibDirFile_LOCK();
    d.fileIndex = 2;
    // Deleting the last of three would leave index 2 past the end, so it moves back to 1. The
    // preset slot has to go with the file entry, or later slots would belong to the wrong files.
    EXPECT_TRUE(f.store.delPreset_LOCK());
    EXPECT_EQ(d.fileIndex, 1);
    EXPECT_EQ(f.store.files.Length(), f.store.presets.Length());
    // An index outside the list deletes nothing. The call fails and resets the index to 0 instead
    // of picking some other file to remove.
    d.fileIndex = 9;
    EXPECT_FALSE(f.store.delPreset_LOCK());
    EXPECT_EQ(d.fileIndex, 0);
}

TEST(ShapeLibraryStore, FilesAreFoundByName) {
    st_LIB_OPTIONS a = StoreTestDesc(0), b = StoreTestDesc(1);
    StoreFixture f({&a, &b});
    f.lib.Put("/ShapeLib2D", "Round", "o.s2d", "x");
    f.lib.Put("/ShapeLib2D", "Square", "q.s2d", "x");
    f.lib.Put("/ShapeLib2D", "Square", "r.s2d", "x");
    // The lookup switches descriptor, folder and file together: type 1 selects b, although the
    // store has not selected any library before. An unknown file name gives -1.
    EXPECT_EQ(f.store.ChangeFileIndex_LOCK(e_LibType(1), DynamicString<char>("Square"),
                                           DynamicString<char>("r.s2d")),
              1);
    EXPECT_EQ(f.store.current, &b);
    EXPECT_STREQ(f.store.folders[b.dirIndex]->name, "Square");
    EXPECT_STREQ(f.store.files[b.fileIndex]->name, "r.s2d");
    EXPECT_EQ(f.store.ChangeFileIndex_LOCK(e_LibType(1), DynamicString<char>("Square"),
                                           DynamicString<char>("zz.s2d")),
              -1);
    std::string const full = f.root + "/ShapeLib2D/Round/o.s2d";
    b.fileIndex = 0;
    // This overload takes a full path and finds the folder from it, moving from Square to Round. A
    // bare file name has no folder part, so it is refused and the current folder stays.
    ASSERT_TRUE(f.store.ChangeFileIndex_LOCK(DynamicString<char>(full.c_str())));
    EXPECT_STREQ(f.store.folders[b.dirIndex]->name, "Round");
    int const dir = b.dirIndex;
    EXPECT_FALSE(f.store.ChangeFileIndex_LOCK(DynamicString<char>("o.s2d")));
    EXPECT_EQ(b.dirIndex, dir);
}

TEST(ShapeLibraryStore, SubtypeFilterKeepsAcceptedSolids) {
    st_LIB_OPTIONS d = StoreTestDesc(2);
    StoreFixture f({&d});
    PutSubtypeSolids(f);
    // The accepted subtype is set before the library is selected, so the listing is filtered at
    // once. Subtypes are known only from the file contents, so filtering gives up lazy loading for
    // this folder.
    f.store.subTypes.Add(3, 1);
    f.store.ChangeLibIndex_LOCK(0, true);
    EXPECT_EQ(f.FileNames(), std::vector<std::string>{"a.s3d"});
    EXPECT_NE(f.store.presets[0], nullptr) << "the filter loads the folder";
    // The subtype is read by name and works for c.s3d too, although the filter has removed it from
    // the list. A missing file gives -1.
    EXPECT_EQ(f.store.LoadShapeSubtype(e_LibType(2), DynamicString<char>("F"),
                                       DynamicString<char>("c.s3d")),
              5);
    EXPECT_EQ(f.store.LoadShapeSubtype(e_LibType(2), DynamicString<char>("F"),
                                       DynamicString<char>("none.s3d")),
              -1);
    // Here the file's subtype is checked against the accepted list, which holds just 3: a.s3d
    // passes and c.s3d, with 5, does not.
    EXPECT_TRUE(f.store.CalcShapeValid(e_LibType(2), DynamicString<char>("F"),
                                       DynamicString<char>("a.s3d")));
    EXPECT_FALSE(f.store.CalcShapeValid(e_LibType(2), DynamicString<char>("F"),
                                        DynamicString<char>("c.s3d")));
}

TEST(ShapeLibraryStore, TagsAndReset) {
    BShapeLibrary s;
    // Tags are reached by position, so their order is part of the interface. A new tag inserted in
    // the middle would shift the ones after it.
    ASSERT_EQ(s.TagCount(), 5);
    EXPECT_STREQ(s.TagC(0).m_name.Str(), "DirIndex");
    EXPECT_STREQ(s.TagC(1).m_name.Str(), "FileIndex");
    EXPECT_STREQ(s.TagC(2).m_name.Str(), "FileNames");
    EXPECT_STREQ(s.TagC(3).m_name.Str(), "DirNames");
    EXPECT_STREQ(s.TagC(4).m_name.Str(), "ExLibType");
    EXPECT_TRUE(s.TagC(4).IsExTag());
    *s.TagM(0).IntM() = 4;
    *s.TagM(1).IntM() = 5;
    s.DefaultTags();
    EXPECT_EQ(s.TagC(0).Int(), 0);
    EXPECT_EQ(s.TagC(1).Int(), 0);
    EXPECT_STREQ(s.CellName(), "BShapeLibrary");
}

TEST(LibraryFactory, EveryTypeMakesTheClassOfItsKind) {
    MemElements mem;
    // Types 2 to 9 share Shape3D, while 0, 1 and 10 have classes of their own. A new type needs an
    // entry here and a matching loop bound.
    unsigned long long const want[11] = {Shape1D::c_skey, Shape2D::c_skey,       Shape3D::c_skey,
                                         Shape3D::c_skey, Shape3D::c_skey,       Shape3D::c_skey,
                                         Shape3D::c_skey, Shape3D::c_skey,       Shape3D::c_skey,
                                         Shape3D::c_skey, ShinglesPreset::c_skey};
    for (int t = 0; t < 11; ++t) {
        // The factory returns an object that the caller owns. It already has its type and
        // extension, but stays not valid because nothing has been loaded into it.
        std::unique_ptr<OldLibFile> f(OldLibFile::FactoryLibFile(mem, e_LibType(t)));
        ASSERT_NE(f, nullptr) << t;
        EXPECT_EQ(f->CellSKey(), want[t]) << t;
        EXPECT_EQ(f->m_id.type, e_LibType(t)) << t;
        EXPECT_STREQ(f->Ext(), LibTypeExt(e_LibType(t))) << t;
        EXPECT_FALSE(f->m_valid);
    }
    EXPECT_EQ(OldLibFile::FactoryLibFile(mem, e_LibType(11)), nullptr);
    EXPECT_EQ(OldLibFile::FactoryLibFile(mem, e_LibType(-1)), nullptr);
}

namespace {

// Hears the loader's messages (from the loader's thread).
class LoadListener : public HCell {
public:
    std::mutex lock;
    std::vector<int> loaded;
    SSlave<Cell> Processing(Cell const& message) override {
        // The key is compared before the cast, since other message kinds may arrive through the
        // same link. The value kept is the slot number, and the lock covers calls from the
        // loader's thread.
        if (message.CellSKey() == BShapeLibrary_ShapeLoaded::c_skey) {
            std::lock_guard<std::mutex> g(lock);
            loaded.push_back(static_cast<BShapeLibrary_ShapeLoaded const&>(message).Val().m_val);
        }
        return SSlave<Cell>();
    }
};

// A folder "F" of n one-line 1D shapes (the line from the origin to (k + 1, 0, 0)) in a store
// bound to a listener.
class LoaderFixture {
public:
    LibRoot lib;
    std::string root = lib.Root();
    MemElements mem;
    st_LIB_OPTIONS desc = StoreTestDesc(0);
    // Declared before the store so that it is destroyed after it. A loader still running when the
    // fixture ends then has a live listener until the store has stopped it.
    LoadListener listener;
    BShapeLibrary store;

    explicit LoaderFixture(int n) {
        for (int k = 0; k < n; ++k) {
            char name[32], text[160];
            std::snprintf(name, sizeof name, "s%03d.s1d", k);
            std::snprintf(text, sizeof text,
                          "shape library 1D version 2\n0\n1 1 0\n-1\n1\n2\n0 0 0 1\n%d 0 0 1\n",
                          k + 1);
            // All files are written before the library is selected below, so the first scan
            // already lists them.
            lib.Put("/ShapeLib1D", "F", name, text);
        }
        store.IniElemRootPathNotify(&mem, root.c_str(), SSlave<Cell>(listener));
        store.libraries.Add(&desc, 1);
        store.ChangeLibIndex_LOCK(0, true);
    }
    // The length of the shape line of slot i, from its file name.
    static double LineLength(BShapeLibrary& s, int i) {
        auto* shape = static_cast<Shape1D*>(s.presets[i]);
        BBox<double> box;
        shape->m_curs.CalcBox(box);
        // The line starts at the origin and runs along x, so the width of its box is its length:
        // s004.s1d gives 5.
        return box.max.x - box.min.x;
    }
};

} // namespace

TEST(ShapeLibraryLoader, LoadsEveryFileOfTheFolderAndTellsTheLink) {
    LoaderFixture f(24);
    ASSERT_EQ(f.store.files.Length(), 24);
    ASSERT_TRUE(f.store.IsPresetValid(5)) << "one slot loaded lazily before the loader";
    ASSERT_TRUE(f.store.StartLoader());
    ASSERT_NE(f.store.loaderSlot.m_obj, nullptr);
    // The presets are read without a lock from here on, so the loader must have finished first.
    f.store.loaderSlot.m_obj->WaitForEnd();
    for (int i = 0; i < 24; ++i) {
        ASSERT_NE(f.store.presets[i], nullptr) << i;
        EXPECT_TRUE(f.store.presets[i]->IsPresetValid());
        // Each slot holds its own file's shape.
        int number = -1;
        // The expected length comes from the file's name, not from i, so the check holds whatever
        // order the scan returned. For example, s007.s1d must give 8.
        std::sscanf(f.store.files[i]->name, "s%d.s1d", &number);
        EXPECT_NEAR(LoaderFixture::LineLength(f.store, i), number + 1, 1e-12) << i;
    }
    std::vector<int> heard = f.listener.loaded;
    EXPECT_EQ(heard.size(), 23u) << "the slot loaded before is not announced again";
    // The loader walks the slots upwards and skips filled ones, so 24 files with slot 5 already
    // loaded give 23 rising numbers.
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 5), 0);
    f.store.ReleaseLoader();
    EXPECT_EQ(f.store.loaderSlot.m_obj, nullptr);
}

TEST(ShapeLibraryLoader, AFolderChangeOrTheStoresEndStopsIt) {
    // How far the loader gets before it is stopped depends on thread timing, so the sequence runs
    // several times.
    for (int round = 0; round < 3; ++round) {
        LoaderFixture f(60);
        f.lib.Put("/ShapeLib1D", "G", "g.s1d", c_store1DText);
        // Folder G was added after the fixture's first scan and is unknown to the store until this
        // refresh.
        f.store.RefreshLibDir_LOCK();
        ASSERT_EQ(f.store.folders.Length(), 2);
        ASSERT_TRUE(f.store.StartLoader());
        // The tool goes on reading while the loader runs.
        for (int i = 59; i >= 50; --i) EXPECT_TRUE(f.store.IsPresetValid(i));
        int const other = std::strcmp(f.store.folders[0]->name, "G") == 0 ? 0 : 1;
        // The change replaces the files and presets that the loader works on, so the loader has to
        // be gone before the new listing takes over.
        f.store.ChangeDirIndex_LOCK(other);
        EXPECT_EQ(f.store.loaderSlot.m_obj, nullptr) << "the loader is stopped and gone";
        ASSERT_EQ(f.store.files.Length(), 1);
        EXPECT_EQ(f.store.presets[0], nullptr) << "nothing loads behind the tool's back";
        if (round == 2) {
            f.store.ChangeDirIndex_LOCK(1 - other);
            ASSERT_TRUE(f.store.StartLoader()); // the fixture's end stops this one
        }
    }
}

TEST(ShapeLibraryLoader, TheSubtypeFilterRunsAfterTheLastFile) {
    st_LIB_OPTIONS d = StoreTestDesc(2);
    StoreFixture f({&d});
    PutSubtypeSolids(f);
    f.store.ChangeLibIndex_LOCK(0, true);
    ASSERT_EQ(f.store.files.Length(), 2);
    // The filter is set after the listing, so both solids are listed at first. The loader needs to
    // read them all before it can drop c.s3d, and the waiting thread must see the shortened list
    // as soon as WaitForEnd returns.
    f.store.subTypes.Add(3, 1);
    ASSERT_TRUE(f.store.StartLoader());
    f.store.loaderSlot.m_obj->WaitForEnd();
    EXPECT_EQ(f.FileNames(), std::vector<std::string>{"a.s3d"});
    EXPECT_EQ(f.store.presets.Length(), 1);
}
