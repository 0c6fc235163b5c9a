/*
 * Tests the shingle preset, a list of shape files with a current index, flags and a row of values,
 * stored as text. Scanned paths are split into parts, and the last two become the folder and file
 * of an entry; SaveFile writes the entries, LoadFile reads them back by root, folder and name, and
 * AllocShapeFromList turns one into a shape. Further tests cover older versions, damaged files and
 * editing of the list. The last part treats the list as a cell that is copied, compared and stored
 * as bytes.
 */
#include "library/ParamPreset.h"

#include "library/Shape3D.h"

#include "LibStoreKit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr char const* c_ppFolder = "/ShingleRoof";

// The structure starts out zeroed and each copy stops one byte short, so both strings stay
// terminated even when a path is cut. The name is the part after the last slash: "/r/Clay/a.s3d"
// gives "a.s3d", and a path without a slash is its own name.
WFILE PresetTestScan(char const* path) {
    WFILE e{};
    std::strncpy(e.path, path, sizeof e.path - 1);
    char const* slash = std::strrchr(path, '/');
    std::strncpy(e.name, slash ? slash + 1 : path, sizeof e.name - 1);
    return e;
}

std::vector<std::string> PresetTestParts(char const* path) {
    Container<DynamicString<char>> parts;
    ParamPreset::DecomposePath(parts, path);
    std::vector<std::string> out;
    for (int i = 0; i < parts.Length(); ++i) out.push_back(parts[i]->Str());
    return out;
}

} // namespace

TEST(ParamPresetFile, RoundTripKeepsListIndexFlagsAndValues) {
    LibRoot lib;
    ShinglesPreset p;
    EXPECT_EQ(p.m_id.type, e_LibType(10));
    EXPECT_EQ(p.ListIndex(), -1);
    WFILE a = PresetTestScan("/lib/ShapeLibShingle/Clay/a b.s3d");
    WFILE b = PresetTestScan("/lib/ShapeLibShingle/Slate/b.s3d");
    // Each successful addition makes the new entry the current one, so the index is 1 after the
    // second.
    ASSERT_TRUE(p._AddListFile_unsafe(a, e_LibType(7), true));
    ASSERT_TRUE(p._AddListFile_unsafe(b, e_LibType(8), true));
    EXPECT_EQ(p.ListIndex(), 1);
    p.m_flags = 3;
    // Multiples of 0.125 are exact in binary and need three decimals, so they survive six printed
    // decimals and can be compared with ==.
    for (int k = 0; k < ShinglesPreset::c_valueCount; ++k) p.m_values[k] = 0.125 * (k + 1);
    std::string const path = lib.Folder(c_ppFolder, "F") + "/r.psr";
    ASSERT_TRUE(p.SaveFile(path.c_str()));
    std::string const text = SysReadFile(path);
    // Searching backwards from position 0 means "starts with". Each string is preceded by its
    // length, which is why "a b.s3d", seven characters with a blank, can be read back whole. After
    // the two entries come the index 1, the flags 3 and the values.
    EXPECT_EQ(text.rfind("version 2\n2\n4 Clay\n7 a b.s3d\n7\n0.000000\n5 Slate\n5 b.s3d\n8\n"
                         "0.000000\n1\n3\n0.125000\n",
                         0),
              0u)
        << text;

    ShinglesPreset q;
    std::string const root = lib.Root();
    ASSERT_TRUE(q.LoadFile(root.c_str(), "F", "r.psr"));
    EXPECT_TRUE(q.m_valid);
    ASSERT_EQ(q.m_list.Length(), 2);
    EXPECT_TRUE(*q.m_list[0] == *p.m_list[0]);
    EXPECT_TRUE(*q.m_list[1] == *p.m_list[1]);
    EXPECT_EQ(q.m_list[0]->m_file.Str(), std::string("a b.s3d"));
    EXPECT_EQ(q.ListIndex(), 1);
    EXPECT_EQ(q.m_flags, 3);
    for (int k = 0; k < ShinglesPreset::c_valueCount; ++k)
        EXPECT_EQ(q.m_values[k], 0.125 * (k + 1)) << ShinglesPreset::c_valueNames[k];
    // Saving what was loaded must give the same text, so repeated saving does not change a file.
    std::string const again = lib.tmp / "again.psr";
    ASSERT_TRUE(q.SaveFile(again.c_str()));
    EXPECT_EQ(SysReadFile(again), text);
}

TEST(ParamPresetFile, OlderAndUnknownVersions) {
    LibRoot lib;
    // Version 1 entries have only folder and file, and the values follow the list directly.
    // Loading fills in type 7 for both entries, index -1 and flags 0.
    std::string v1 = "version 1\n2\n4 Clay\n5 a.s3d\n5 Slate\n5 b.s3d\n";
    for (int k = 0; k < 14; ++k) v1 += "1.5\n";
    lib.Put(c_ppFolder, "F", "v1.psr", v1);
    lib.Put(c_ppFolder, "F", "v3.psr", "version 3\n1\n0 \n0 \n7\n0\n0\n");
    lib.Put(c_ppFolder, "F", "junk.psr", "something else\n");
    std::string const root = lib.Root();
    ShinglesPreset a;
    ASSERT_TRUE(a.LoadFile(root.c_str(), "F", "v1.psr"));
    ASSERT_EQ(a.m_list.Length(), 2);
    EXPECT_EQ(a.m_list[0]->m_type, e_LibType(7));
    EXPECT_EQ(a.m_list[1]->m_type, e_LibType(7));
    EXPECT_EQ(a.ListIndex(), -1);
    EXPECT_EQ(a.m_flags, 0);
    EXPECT_EQ(a.m_values[13], 1.5);
    // A version the loader does not know, or no header at all, counts as a successful load of an
    // empty preset. That differs from a damaged version 2 file, where the load fails.
    for (char const* name : {"v3.psr", "junk.psr"}) {
        ShinglesPreset b;
        EXPECT_TRUE(b.LoadFile(root.c_str(), "F", name)) << name;
        EXPECT_TRUE(b.m_valid);
        EXPECT_EQ(b.m_list.Length(), 0);
        EXPECT_EQ(b.ListIndex(), -1);
        EXPECT_EQ(b.m_flags, 0);
        EXPECT_EQ(b.m_values[0], 0.0);
    }
}

TEST(ParamPresetFile, DamagedFilesResetThePreset) {
    // Both are one character over the limit: 259 is the longest folder name and 255 the longest
    // file name, as the last part of this test shows.
    std::string const longName(260, 'x');
    std::string const longFile(256, 'y');
    // Version 2 text runs: count, entries, index, flags, values. A case breaks one of these steps.
    // "2000000000 abc" claims two billion characters where three are left, so the length has to be
    // checked against the file before it is used.
    struct Case {
        char const* name;
        std::string text;
    } const cases[] = {
        {"empty", ""},
        {"ends in the values", "version 2\n0\n-1\n1\n0.5\n0.5\n"},
        {"ends in the list", "version 2\n2\n1 a\n"},
        {"string beyond the file", "version 2\n1\n2000000000 abc"},
        {"count beyond the file", "version 2\n2000000000\n"},
        {"folder too long", "version 2\n1\n260 " + longName + "\n1 a\n7\n0\n0\n0\n"},
        {"file too long", "version 2\n1\n1 a\n256 " + longFile + "\n7\n0\n0\n0\n"},
        {"negative length", "version 2\n1\n-5 abc\n"},
        {"entry folder above the library", "version 2\n1\n2 ..\n5 a.s3d\n7\n0\n0\n0\n"},
        {"entry folder with a separator", "version 2\n1\n3 a/b\n5 a.s3d\n7\n0\n0\n0\n"},
        {"entry file with a separator", "version 2\n1\n1 a\n8 ..\\a.s3d\n7\n0\n0\n0\n"},
        {"absolute entry folder", "version 2\n1\n4 /etc\n5 a.s3d\n7\n0\n0\n0\n"},
    };
    LibRoot lib;
    std::string const root = lib.Root();
    for (auto const& c : cases) {
        lib.Put(c_ppFolder, "F", "bad.psr", c.text);
        ShinglesPreset p;
        // Values other than the defaults, so that a reset can be told from a preset that was never
        // touched.
        p.m_flags = 2;
        p.m_values[3] = 9;
        EXPECT_FALSE(p.LoadFile(root.c_str(), "F", "bad.psr")) << c.name;
        EXPECT_EQ(p.m_list.Length(), 0) << c.name;
        EXPECT_EQ(p.ListIndex(), -1) << c.name;
        // For the empty file only the cleared list and index are checked, not the flags and
        // values.
        if (std::string(c.name) != "empty") {
            EXPECT_EQ(p.m_flags, 0) << c.name;
            EXPECT_EQ(p.m_values[3], 0.0) << c.name;
        }
    }
    // Names of exactly the longest lengths load.
    lib.Put(c_ppFolder, "F", "edge.psr",
            "version 2\n1\n259 " + std::string(259, 'x') + "\n255 " + std::string(255, 'y') +
                "\n7\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
    // Lengths exactly at the limit are accepted, which pins the comparison to "greater than" and
    // not "greater or equal".
    ShinglesPreset ok;
    EXPECT_TRUE(ok.LoadFile(root.c_str(), "F", "edge.psr"));
    EXPECT_EQ(ok.m_list.Length(), 1);
    ShinglesPreset out;
    EXPECT_FALSE(out.LoadFile(root.c_str(), "..", "edge.psr"));
}

TEST(ParamPresetList, DecomposePath) {
    // A leading slash gives an empty first part and a double slash an empty one in between, but a
    // slash at the end adds nothing. An empty path has no parts.
    EXPECT_EQ(PresetTestParts("/a/b.psr"), (std::vector<std::string>{"", "a", "b.psr"}));
    EXPECT_EQ(PresetTestParts("a//b/"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(PresetTestParts(""), std::vector<std::string>{});
    EXPECT_EQ(PresetTestParts("name"), std::vector<std::string>{"name"});
    Container<DynamicString<char>> keep;
    ParamPreset::DecomposePath(keep, "x");
    ParamPreset::DecomposePath(keep, "y/z");
    EXPECT_EQ(keep.Length(), 3) << "the container is not emptied first";
}

TEST(ParamPresetList, AddReplaceAndFix) {
    ShinglesPreset p;
    // Two parts are too few and the list stays empty; the same file with a root in front,
    // "/r/Clay/a.s3d", is accepted.
    WFILE two = PresetTestScan("Clay/a.s3d");
    EXPECT_FALSE(p._AddListFile_unsafe(two, e_LibType(7), true));
    EXPECT_EQ(p.m_list.Length(), 0);
    WFILE a = PresetTestScan("/r/Clay/a.s3d");
    EXPECT_FALSE(p._ReplaceListFile_unsafe(a, e_LibType(7), true)) << "no current entry";
    ASSERT_TRUE(p._AddListFile_unsafe(a, e_LibType(7), true));
    // The third argument refuses an entry that is already listed. With false the same file goes in
    // twice, and the index moves on to the second one.
    EXPECT_FALSE(p._AddListFile_unsafe(a, e_LibType(7), true));
    EXPECT_TRUE(p._AddListFile_unsafe(a, e_LibType(7), false));
    EXPECT_EQ(p.m_list.Length(), 2);
    EXPECT_EQ(p.ListIndex(), 1);
    WFILE b = PresetTestScan("/r/Slate/b.s3d");
    EXPECT_TRUE(p._AddListFile_unsafe(b, e_LibType(7), true));
    EXPECT_EQ(p.m_list.Length(), 3);

    // The list is now a, a, b. Entry 0 cannot become b, which is at position 2, but it can become
    // c.
    p.SetListIndex(0);
    EXPECT_FALSE(p._ReplaceListFile_unsafe(b, e_LibType(7), true)) << "b is already listed";
    WFILE c = PresetTestScan("/r/Slate/c.s3d");
    EXPECT_TRUE(p._ReplaceListFile_unsafe(c, e_LibType(8), true));
    EXPECT_EQ(p.m_list[0]->m_file.Str(), std::string("c.s3d"));
    EXPECT_EQ(p.m_list[0]->m_type, e_LibType(8));
    EXPECT_EQ(p.FindListFile(PFile("Slate", "b.s3d", e_LibType(7))), 2);
    // The type is part of the comparison, so the same folder and file under type 8 are not found.
    EXPECT_EQ(p.FindListFile(PFile("Slate", "b.s3d", e_LibType(8))), -1);

    // An index past the end goes back to the first entry, not the last: 5 becomes 0 with three
    // entries. A valid 2 stays, and an empty list gives -1.
    p.SetListIndex(5);
    p.FixListIndex();
    EXPECT_EQ(p.ListIndex(), 0);
    p.SetListIndex(2);
    p.FixListIndex();
    EXPECT_EQ(p.ListIndex(), 2);
    p.ResetToolList();
    p.SetListIndex(3);
    p.FixListIndex();
    EXPECT_EQ(p.ListIndex(), -1);
}

TEST(ParamPresetList, CopyTakesListIndexAndValues) {
    ShinglesPreset a;
    WFILE x = PresetTestScan("/r/Clay/a.s3d");
    WFILE y = PresetTestScan("/r/Clay/b.s3d");
    a._AddListFile_unsafe(x, e_LibType(7), true);
    a._AddListFile_unsafe(y, e_LibType(7), true);
    a.m_flags = 1;
    a.m_values[5] = 2.5;
    ShinglesPreset b;
    // Starts with more entries than the source, which shows that Copy replaces the list and does
    // not append to it. The index comes along too: 1, from the second addition to a.
    for (int k = 0; k < 4; ++k) b._AddListFile_unsafe(x, e_LibType(9), false);
    b.Copy(&a);
    EXPECT_TRUE(b.m_valid);
    ASSERT_EQ(b.m_list.Length(), 2);
    EXPECT_TRUE(*b.m_list[1] == *a.m_list[1]);
    EXPECT_EQ(b.ListIndex(), 1);
    EXPECT_EQ(b.m_flags, 1);
    EXPECT_EQ(b.m_values[5], 2.5);
    b.Reset();
    EXPECT_EQ(b.m_list.Length(), 0);
    EXPECT_EQ(b.m_flags, 0);
    EXPECT_EQ(b.m_values[5], 0.0);
}

TEST(ParamPresetList, ShapesComeFromTheListEntries) {
    LibRoot lib;
    lib.Put("/ShapeLibShingle", "Clay", "a.s3d", "not a shape\n");
    ShinglesPreset p;
    // Only "Clay" and "a.s3d" are taken from this path. The root is given when the shape is made,
    // so "/r" need not exist.
    WFILE a = PresetTestScan("/r/Clay/a.s3d");
    p._AddListFile_unsafe(a, e_LibType(7), true);
    MemElements mem;
    std::string const root = lib.Root();
    // The caller owns the shape. It is made even though the file holds no shape: the entry
    // supplies type, folder and file, and only IsPresetValid tells that nothing usable was read.
    std::unique_ptr<Shape3D> s(p.AllocShapeFromList(0, root.c_str(), &mem));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_id.type, e_LibType(7));
    EXPECT_STREQ(s->m_id.folder.Str(), "Clay");
    EXPECT_STREQ(s->m_id.file.Str(), "a.s3d");
    EXPECT_FALSE(s->IsPresetValid());
    // With one entry, 1 is just past the end; an index outside the list gives null.
    EXPECT_EQ(p.AllocShapeFromList(1, root.c_str(), &mem), nullptr);
    EXPECT_EQ(p.AllocShapeFromList(-1, root.c_str(), &mem), nullptr);
}

// ---- The list of entries as a cell -------------------------------------------------------------

namespace {

using PresetBytes = std::vector<unsigned char>;

PresetBytes PresetExport(Cell const& cell) {
    MemBlock stream(5);
    MemBlockW writer(stream);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that has a result.
    EXPECT_TRUE(cell.Export(writer));
    PresetBytes bytes(stream.DataSize());
    MemBlockR reader(stream);
    // An empty vector may have no storage, so nothing is read into it.
    if (!bytes.empty()) reader.ReadNextRaw(bytes.data(), bytes.size());
    return bytes;
}

// The counterpart of PresetExport. It returns the result instead of checking it, so that a test
// can also expect a failure.
bool PresetImport(Cell& cell, PresetBytes const& bytes) {
    MemBlock stream(5);
    MemBlockW writer(stream);
    writer.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR reader(stream);
    return cell.Import(reader, c_cell_data_version);
}

// Two entries and an empty slot.
void PresetFillList(PFileContCell& cell) {
    // The new slots are null and the third one stays so. The cell takes over the two entries.
    cell.ValM().ReAllocNull(3);
    cell.ValM().Replace(new PFile("Clay", "a.s3d", e_LibType(7)), 0);
    cell.ValM().Replace(new PFile("Slate", "b.s3d", e_LibType(8)), 1);
}

} // namespace

TEST(PFileContCell, CopiesEntriesByValueAndComparesThemByTypeAndNames) {
    PFileContCell a;
    PresetFillList(a);
    PFileContCell b;
    b.Copy(a);
    ASSERT_EQ(b.Val().Length(), 3);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(b.Val()[i], nullptr);
        EXPECT_NE(b.Val()[i], a.Val()[i]) << i;
        EXPECT_TRUE(*b.Val()[i] == *a.Val()[i]) << i;
    }
    EXPECT_EQ(b.Val()[2], nullptr);
    EXPECT_TRUE(b.IsEqual(a));
    // Any one of type, folder and file tells two lists apart.
    struct Change {
        char const* what;
        // A lambda without captures converts to a plain function pointer, which keeps the table
        // simple.
        void (*apply)(PFile&);
    };
    Change const changes[] = {
        {"type", [](PFile& e) { e.m_type = e_LibType(9); }},
        {"folder", [](PFile& e) { e.m_folder.SetString("Tile"); }},
        {"file", [](PFile& e) { e.m_file.SetString("c.s3d"); }},
    };
    for (Change const& c : changes) {
        PFileContCell changed;
        // A new copy for each case, so that exactly one field differs from the original when the
        // lists are compared.
        changed.Copy(a);
        c.apply(*changed.ValM()[1]);
        EXPECT_FALSE(changed.IsEqual(a)) << c.what;
    }
}

TEST(PFileContCell, StoresEachEntryAsATagStreamWithoutTags) {
    PFileContCell a;
    a.ValM().ReAllocNull(2);
    a.ValM().Replace(new PFile("Clay", "a.s3d", e_LibType(7)), 0);
    // The count, then per slot its presence byte and, for an entry, a tag count of 0: the
    // names and the type are no tags, and a list read back holds default entries.
    PresetBytes const expected = {2, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(PresetExport(a), expected);
    PFileContCell back;
    // Reads the fixed bytes and not the exporter's output, so an error made the same way in both
    // directions would still show.
    ASSERT_TRUE(PresetImport(back, expected));
    ASSERT_EQ(back.Val().Length(), 2);
    ASSERT_NE(back.Val()[0], nullptr);
    EXPECT_TRUE(*back.Val()[0] == PFile());
    EXPECT_EQ(back.Val()[1], nullptr);
    // A count of three slots with two presence bytes left fails.
    PFileContCell cut;
    EXPECT_FALSE(PresetImport(cut, {3, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
}
