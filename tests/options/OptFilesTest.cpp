/*
 * Saves and loads the options in a temporary home folder and checks both the objects and the bytes
 * on disk. Two files are involved: a 3000-byte block holding the OptLeg image, and a tree file,
 * named like the block with a "g" added, holding the exported Opt. The tests write whole, short,
 * damaged or differently laid out files there, load them into the fixture's holders and check what
 * was taken, mended or reset. Cells must be registered before the holders are filled, and the
 * holders emptied before the cell table is freed.
 */
#include "options/OptFiles.h"
#include "base/MemBlock.h"
#include "cell/EnumICell.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptTagTable.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"

#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// The hook is a plain function and can hold no state, so the count lives at file scope.
int s_opt_files_rebuilds = 0;
void OptFilesTestRebuild(Tag&) {
    ++s_opt_files_rebuilds;
}

class OptFilesTest : public ::testing::Test {
protected:
    // The member order matters: the folder must exist before m_env takes its path, and it outlives
    // the guard that points HOME at it.
    SysTempFolder m_home;
    SysEnvGuard m_env{"HOME", m_home.Path().c_str()};
    SysScriptedServices m_services;
    SObject<OptLeg> m_leg;
    SObject<Opt> m_tree;

    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
        // Created here and not in the member initialisers, which run before the cell table is
        // allocated.
        m_leg.m_obj = new OptLeg();
        m_tree.m_obj = new Opt();
        // The count would otherwise carry over from an earlier test in the same process.
        s_opt_files_rebuilds = 0;
        GlobalOpt::SetLibRebuildHook(&OptFilesTestRebuild);
    }
    void TearDown() override {
        // The hook and the host source are set globally. Clearing them here covers a test that
        // stopped at a failed assertion as well.
        GlobalOpt::SetLibRebuildHook(nullptr);
        SetOptionsHostIdSource(nullptr);
        // The objects contain cells, so they go while the cell table still exists.
        m_leg.ResetObj();
        m_tree.ResetObj();
        Cell::FreeCellTable();
    }

    // Spelled out rather than asked of the code under test, so a change of the stored location
    // makes the tests fail.
    std::string Folder() const {
        return m_home.Path() + "/Library/Preferences/Olvanta3D/Modeler/ver2023.0";
    }
    // The number after "hw" is 0 as long as no host source is installed.
    std::string BlockPath() const { return Folder() + "/options_hw0.cfg"; }
    std::string TreePath() const { return BlockPath() + "g"; }

    // Makes the folders itself, because loading never creates them.
    void WriteBlock(std::string const& bytes) {
        std::filesystem::create_directories(Folder());
        SysWriteFile(BlockPath(), bytes);
    }

    static std::string Image(OptLeg const& leg) {
        unsigned char img[OptLeg::c_size];
        leg.WriteImage(img);
        // The length is passed explicitly since the image contains zero bytes, which would
        // otherwise end the string early.
        return std::string(reinterpret_cast<char const*>(img), sizeof(img));
    }
    // Exports to memory and reads the raw bytes back, giving what the tree file should contain.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    static std::string TreeBytes(Opt const& tree) {
        MemBlock stream;
        MemBlockW w(stream);
        EXPECT_TRUE(tree.Export(w));
        std::string bytes(static_cast<std::size_t>(stream.DataSize()), '\0');
        MemBlockR r(stream);
        EXPECT_TRUE(r.ReadNextRaw(bytes.data(), bytes.size()));
        return bytes;
    }
    // A whole block image of the given version with a recognisable DXF folder and settings.
    static std::string VersionBlock(double version) {
        // Each value differs from its default, so a test can tell what came from the file: snap
        // pixels 25 against 10, for example, and 7 against 0 at offset 2000.
        OptLeg leg;
        leg.SetDataVersion(version);
        leg.SetDouble(OptLeg::c_off_reserved8, 8.5);
        leg.SetInt32(OptLeg::c_off_reserved24, 0x2424);
        std::strcpy(leg.DxfFolder(), "/drawings");
        leg.Snap().snap_pixels = 25;
        leg.SetInt32(2000, 7);
        return Image(leg);
    }
};

} // namespace

TEST_F(OptFilesTest, MachineNumberKeepsTwentyEightBitsAndMarksOldHosts) {
    // The mask keeps the low 28 bits, turning 0x7234ABCD into 0x0234ABCD. The second argument
    // holds a number shifted left by four; up to 2284 the result is lowered by 65536, from 2285 on
    // it is not.
    EXPECT_EQ(OptionsMachineNumber(0x7234ABCD, 2300 << 4), 0x0234ABCD);
    EXPECT_EQ(OptionsMachineNumber(0x7234ABCD, 2284 << 4), 0x0234ABCD - 65536);
    EXPECT_EQ(OptionsMachineNumber(-1, 2285 << 4), 0x0FFFFFFF);
    EXPECT_EQ(OptionsMachineNumber(5, 0), 5 - 65536);

    // 2000 is below the limit, so id 12 becomes 12 - 65536 = -65524, and the file names below
    // carry that negative number.
    SetOptionsHostIdSource([](int& id, int& product) {
        id = 12;
        product = 2000 << 4;
        return true;
    });
    Path<char> path;
    ASSERT_TRUE(OptionsBlockPath(path, false));
    EXPECT_EQ(std::string(path.Str()), Folder() + "/options_hw-65524.cfg");
    ASSERT_TRUE(OptionsTreePath(path));
    EXPECT_EQ(std::string(path.Str()), Folder() + "/options_hw-65524.cfgg");
}

TEST_F(OptFilesTest, FreshAccountLoadsDefaultsAndTheFirstSaveMakesTheFolders) {
    // With neither file present the result is false, yet both objects are usable and hold
    // defaults.
    EXPECT_FALSE(LoadOptions(m_leg, m_tree));
    EXPECT_FALSE(SysExists(Folder())); // loading creates nothing
    EXPECT_EQ(m_leg.m_obj->DataVersion(), 2023.0);
    EXPECT_EQ(m_leg.m_obj->Snap().snap_pixels, 10);
    // Looking at the stored options counts as loaded even without a tree file, so readers that
    // load on demand do not load again over values changed since.
    EXPECT_TRUE(m_tree.m_obj->IsLoaded());
    // The library tree is rebuilt once even though there was no tree file to read.
    EXPECT_EQ(s_opt_files_rebuilds, 1);

    ASSERT_TRUE(SaveOptions(m_leg, m_tree));
    std::string const block = SysReadFile(BlockPath());
    ASSERT_EQ(block.size(), 3000u);
    double version = 0;
    // The version is a double in the first eight bytes; it is copied out because the string's
    // bytes need not be aligned for a double.
    std::memcpy(&version, block.data(), 8);
    EXPECT_EQ(version, 2023.0);
    EXPECT_TRUE(block == Image(*m_leg.m_obj));
    EXPECT_TRUE(SysReadFile(TreePath()) == TreeBytes(*m_tree.m_obj));
    // Nothing left behind but the two files.
    int files = 0;
    for (auto const& e : std::filesystem::directory_iterator(Folder())) {
        (void)e;
        ++files;
    }
    // Counting the entries would also reveal a temporary file left by the save.
    EXPECT_EQ(files, 2);
}

TEST_F(OptFilesTest, ABlockSavedBeforeAnyLoadKeepsItsSettings) {
    // A fresh block carries version 0 until a load; its save still writes this build's version.
    ASSERT_EQ(m_leg.m_obj->DataVersion(), 0.0);
    m_leg.m_obj->SetNurbsDiv(37);
    m_leg.m_obj->Snap().snap_pixels = 17;
    ASSERT_TRUE(SaveOptions(m_leg, m_tree));
    // The save stamps the version into the object too. Had the file kept version 0, the load below
    // would have taken it for another version and replaced 37 and 17 with defaults.
    EXPECT_EQ(m_leg.m_obj->DataVersion(), 2023.0);
    SObject<OptLeg> back;
    SObject<Opt> tree;
    back.m_obj = new OptLeg();
    tree.m_obj = new Opt();
    EXPECT_TRUE(LoadOptions(back, tree));
    EXPECT_EQ(back.m_obj->NurbsDiv(), 37);
    EXPECT_EQ(back.m_obj->Snap().snap_pixels, 17);
    EXPECT_TRUE(Image(*back.m_obj) == Image(*m_leg.m_obj));
}

TEST_F(OptFilesTest, SaveLoadSaveIsByteExactForBothFiles) {
    LoadOptions(m_leg, m_tree);
    m_leg.m_obj->Snap().snap_grid_mode = 2;
    m_leg.m_obj->Snap().snap_grid_value = 0.25;
    std::strcpy(m_leg.m_obj->DxfFolder(), "/home/u/dxf");
    m_leg.m_obj->UVStretchCell(4).IntM() = 3;
    // Written by offset, so that a part of the block without a named setting here must survive the
    // round trip as well.
    m_leg.m_obj->SetInt32(2500, -17);
    OptSetTagNumber(m_tree.m_obj->TagM(Opt::e_SketchColor), 5);
    // A path of the user's own (type 1): the module's folder does not replace it.
    OptSetTagNumber(m_tree.m_obj->Global().TagM(GlobalOpt::e_PresetPathType), 1);
    m_tree.m_obj->Global().SetPresetPath("/lib");
    ASSERT_TRUE(SaveOptions(m_leg, m_tree));
    std::string const block = SysReadFile(BlockPath());
    std::string const tree = SysReadFile(TreePath());

    SObject<OptLeg> leg2;
    SObject<Opt> tree2;
    leg2.m_obj = new OptLeg();
    tree2.m_obj = new Opt();
    EXPECT_TRUE(LoadOptions(leg2, tree2));
    EXPECT_EQ(leg2.m_obj->Snap().snap_grid_value, 0.25);
    EXPECT_STREQ(leg2.m_obj->DxfFolder(), "/home/u/dxf");
    EXPECT_EQ(leg2.m_obj->UVStretchCell(4).Int(), 3);
    EXPECT_EQ(tree2.m_obj->Number(Opt::e_SketchColor), 5);
    EXPECT_STREQ(tree2.m_obj->Global().PresetPath(), "/lib");
    ASSERT_TRUE(SaveOptions(leg2, tree2));
    // Equal bytes after the second save show that loading lost nothing and that saving adds
    // nothing that varies from run to run.
    EXPECT_TRUE(SysReadFile(BlockPath()) == block);
    EXPECT_TRUE(SysReadFile(TreePath()) == tree);

    // Loading twice in a row gives the same objects and a new library tree each time.
    Opt* const before = tree2.m_obj;
    int const rebuilds = s_opt_files_rebuilds;
    EXPECT_TRUE(LoadOptions(leg2, tree2));
    // The tree is read into the existing object, so pointers to it stay valid across a load that
    // succeeds.
    EXPECT_EQ(tree2.m_obj, before);
    EXPECT_EQ(s_opt_files_rebuilds, rebuilds + 1);
    EXPECT_TRUE(Image(*leg2.m_obj) == block);
}

TEST_F(OptFilesTest, BlockOfAnotherVersionGivesDefaultsButKeepsHeaderAndDxfFolder) {
    // Covers an older, a newer, an invalid and a zero version. NaN equals nothing, so it too
    // counts as another version.
    for (double version : {2022.0, 2024.0, std::numeric_limits<double>::quiet_NaN(), 0.0}) {
        SCOPED_TRACE(version);
        WriteBlock(VersionBlock(version));
        EXPECT_TRUE(LoadOptions(m_leg, m_tree)); // read whole
        OptLeg const& leg = *m_leg.m_obj;
        EXPECT_EQ(leg.DataVersion(), 2023.0);
        // The file said 25 here and 7 at offset 2000; both are dropped, while the DXF folder and
        // the two reserved header values are carried over.
        EXPECT_EQ(leg.Snap().snap_pixels, 10);
        EXPECT_EQ(leg.Int32(2000), 0);
        EXPECT_STREQ(leg.DxfFolder(), "/drawings");
        EXPECT_EQ(leg.Double(OptLeg::c_off_reserved8), 8.5);
        EXPECT_EQ(leg.Int32(OptLeg::c_off_reserved24), 0x2424);
    }
    ASSERT_TRUE(SaveOptions(m_leg, m_tree));
    double version = 0;
    std::memcpy(&version, SysReadFile(BlockPath()).data(), 8);
    // The last block on disk had version 0, so this value can only come from the save.
    EXPECT_EQ(version, 2023.0);
}

TEST_F(OptFilesTest, ShortBlockFilesKeepWhatTheyHadOrResetTheHeader) {
    // 31 bytes: not even the header doubles count.
    std::string const whole = VersionBlock(2023.0);
    // One byte short of the 32 that precede the product number, so even the complete doubles in it
    // are ignored.
    WriteBlock(whole.substr(0, 31));
    EXPECT_FALSE(LoadOptions(m_leg, m_tree));
    EXPECT_EQ(m_leg.m_obj->DataVersion(), 2023.0);
    EXPECT_EQ(m_leg.m_obj->Double(OptLeg::c_off_reserved8), 0.0);
    EXPECT_EQ(m_leg.m_obj->Snap().snap_pixels, 10);

    // 40 bytes of version 2023: the header is kept, the host values and settings reset.
    std::string forty = whole.substr(0, 40);
    int const product = 1234;
    // The product number sits at offset 32, inside the 40 bytes. It must still come back as 0,
    // since a short file supplies only the part before it.
    std::memcpy(forty.data() + 32, &product, 4);
    WriteBlock(forty);
    EXPECT_FALSE(LoadOptions(m_leg, m_tree));
    EXPECT_EQ(m_leg.m_obj->DataVersion(), 2023.0);
    // The load before left 0.0 here, so 8.5 must have been read from the 40 bytes.
    EXPECT_EQ(m_leg.m_obj->Double(OptLeg::c_off_reserved8), 8.5);
    EXPECT_EQ(m_leg.m_obj->ProductInfo(), 0);
    EXPECT_EQ(m_leg.m_obj->LocaleInfo(), 1033);
    EXPECT_EQ(m_leg.m_obj->Snap().snap_pixels, 10);

    // Longer than 3000 bytes: the first 3000 are the block.
    WriteBlock(whole + "trailing");
    EXPECT_TRUE(LoadOptions(m_leg, m_tree));
    EXPECT_EQ(m_leg.m_obj->Snap().snap_pixels, 25);
}

TEST_F(OptFilesTest, DamagedBlockValuesAreMendedOnLoad) {
    OptLeg bad;
    // The version has to be the current one; otherwise the whole block would be reset and the
    // mending of single values would not be seen.
    bad.SetDataVersion(2023.0);
    bad.Snap().snap_grid_value = 0.0;
    bad.Snap().snap_ruler_abs = 0.0;
    bad.Snap().snap_ruler_rel = 0;
    bad.Snap().snap_grid_mode = 12;
    bad.LibOptions(OptLeg::c_off_lib_1d)->previewRows = 0;
    bad.UVStretchCell(0).IntM() = -5;
    // Fills the field to its last byte, leaving no terminating zero.
    std::memset(bad.DxfFolder(), 'x', OptLeg::c_dxf_folder_size);
    WriteBlock(Image(bad));
    EXPECT_TRUE(LoadOptions(m_leg, m_tree));
    OptLeg const& leg = *m_leg.m_obj;
    EXPECT_EQ(leg.Snap().snap_grid_value, 0.05);
    EXPECT_EQ(leg.Snap().snap_ruler_abs, 0.1);
    EXPECT_EQ(leg.Snap().snap_ruler_rel, 10);
    EXPECT_EQ(leg.Snap().snap_grid_mode, 1);
    EXPECT_EQ(leg.LibOptions(OptLeg::c_off_lib_1d)->previewRows, 1);
    EXPECT_EQ(leg.UVStretchCell(0).Int(), 0);
    // Searches within the field size only, as a string function could run past the end if the zero
    // were absent.
    EXPECT_NE(std::memchr(leg.DxfFolder(), 0, OptLeg::c_dxf_folder_size), nullptr);
}

TEST_F(OptFilesTest, EmbeddedCellSlotsLoadOnlyTheirValues) {
    std::string block = VersionBlock(2023.0);
    // A slot takes 16 bytes, and only the int at offset 8 is a value. The eight bytes before it
    // and the four after it are filled with noise that the load must ignore.
    for (std::size_t off : OptLeg::c_uv_cell_offsets) {
        std::memset(block.data() + off, 0x5A, 8); // whatever an older build left there
        int const v = 2;
        std::memcpy(block.data() + off + 8, &v, 4);
        std::memset(block.data() + off + 12, 0x77, 4);
    }
    WriteBlock(block);
    EXPECT_TRUE(LoadOptions(m_leg, m_tree));
    for (int k = 0; k < OptLeg::c_uv_cell_count; ++k)
        EXPECT_EQ(m_leg.m_obj->UVStretchCell(k).Int(), 2);
    ASSERT_TRUE(SaveOptions(m_leg, m_tree));
    std::string const saved = SysReadFile(BlockPath());
    for (std::size_t off : OptLeg::c_uv_cell_offsets) {
        // The save writes zeros around the value, so neither the noise from the file nor anything
        // from memory reaches the disk.
        EXPECT_EQ(saved.substr(off, 8), std::string(8, '\0'));
        EXPECT_EQ(saved.substr(off + 12, 4), std::string(4, '\0'));
    }
}

TEST_F(OptFilesTest, UnreadableTreeFilesLeaveTheTreeAndRefusedStreamsReplaceIt) {
    ASSERT_TRUE(SaveOptions(m_leg, m_tree));
    OptSetTagNumber(m_tree.m_obj->TagM(Opt::e_AutoLock), 0);
    Opt* const kept = m_tree.m_obj;

    // Empty: unchanged.
    SysWriteFile(TreePath(), "");
    LoadOptions(m_leg, m_tree);
    EXPECT_EQ(m_tree.m_obj, kept);
    EXPECT_EQ(m_tree.m_obj->Number(Opt::e_AutoLock), 0);

    // Negative tag count: a fresh tree with all defaults.
    SysWriteFile(TreePath(), std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_TRUE(LoadOptions(m_leg, m_tree));
    ASSERT_NE(m_tree.m_obj, nullptr);
    EXPECT_EQ(m_tree.m_obj->Number(Opt::e_AutoLock), 1);
    // One rebuild came from loading the empty file and one from the refused stream; the save does
    // not add to the count.
    EXPECT_EQ(s_opt_files_rebuilds, 2);

    // Truncated tag data: refused as well.
    Opt changed;
    OptSetTagNumber(changed.TagM(Opt::e_SketchColor), 1);
    std::string bytes = TreeBytes(changed);
    SysWriteFile(TreePath(), bytes.substr(0, bytes.size() / 2));
    // The file would give 1, the tree in memory holds 9 and the default is 12, so the 12 below
    // proves that both the partial data and the old object were dropped.
    OptSetTagNumber(m_tree.m_obj->TagM(Opt::e_SketchColor), 9);
    EXPECT_TRUE(LoadOptions(m_leg, m_tree));
    EXPECT_EQ(m_tree.m_obj->Number(Opt::e_SketchColor), 12);
}

TEST_F(OptFilesTest, TreeFileOfAnotherLayoutLoadsByName) {
    // A plain cell with three tags stands in for a tree with another layout: two names belong to
    // Opt and one does not.
    HCell stored;
    stored.AddTag("FurnitureMode", new ec_TRectMode(2));
    stored.AddTag("NotATag", new IntCell(3));
    stored.AddTag("ArrayCloneCountZ", new IntCell(6));
    MemBlock stream;
    MemBlockW w(stream);
    ASSERT_TRUE(stored.Export(w));
    std::string bytes(static_cast<std::size_t>(stream.DataSize()), '\0');
    MemBlockR r(stream);
    ASSERT_TRUE(r.ReadNextRaw(bytes.data(), bytes.size()));
    std::filesystem::create_directories(Folder());
    SysWriteFile(TreePath(), bytes);
    // There is no block file here, so the tree file alone is enough for a true result.
    EXPECT_TRUE(LoadOptions(m_leg, m_tree));
    EXPECT_EQ(m_tree.m_obj->Number(Opt::e_FurnitureMode), 2);
    EXPECT_EQ(m_tree.m_obj->Number(Opt::e_ArrayCloneCountZ), 6);
    // Not among the stored tags, so it has its default; "NotATag" is passed over without spoiling
    // the tag after it.
    EXPECT_EQ(m_tree.m_obj->Number(Opt::e_SketchColor), 12);
}

TEST_F(OptFilesTest, NewerTreeRecordsAreSkippedNotTaken) {
    // The same stream with one record's version text raised: that tag keeps its value.
    Opt source;
    OptSetTagNumber(source.TagM(Opt::e_SketchColor), 3);
    OptSetTagNumber(source.TagM(Opt::e_AutoLock), 0);
    std::string bytes = TreeBytes(source);
    // The version text of a record is "2023.000000" in 16-bit units: patch the first one that
    // follows the "SketchColor" record's name to 2099.
    std::string name;
    // Names are stored in 16-bit units, low byte first, so each letter is followed by a zero byte.
    for (char c : std::string("SketchColor")) {
        name += c;
        name += '\0';
    }
    std::size_t const at = bytes.find(name);
    ASSERT_NE(at, std::string::npos);
    // An octal escape takes at most three digits, so "\0000" is a zero byte followed by the
    // character 0. The length of 8 keeps the zero bytes in the string.
    std::string const year = std::string("2\0000\0002\0003\0", 8);
    // The search starts at the name, so the version of an earlier record is not the one patched.
    std::size_t const v = bytes.find(year, at);
    ASSERT_NE(v, std::string::npos);
    // The digits lie two bytes apart, so offsets 4 and 6 are the last two of the year, and 2023
    // becomes 2099.
    bytes[v + 4] = '9';
    bytes[v + 6] = '9';
    std::filesystem::create_directories(Folder());
    SysWriteFile(TreePath(), bytes);
    EXPECT_TRUE(LoadOptions(m_leg, m_tree));
    EXPECT_EQ(m_tree.m_obj->Number(Opt::e_SketchColor), 12);
    // This record was left as it was, and its stored 0 is taken, so skipping one record does not
    // end the reading.
    EXPECT_EQ(m_tree.m_obj->Number(Opt::e_AutoLock), 0);
}

TEST_F(OptFilesTest, EmptyHoldersWriteNothing) {
    SObject<OptLeg> none;
    EXPECT_FALSE(SaveOptions(none, m_tree));
    SObject<Opt> noTree;
    EXPECT_FALSE(SaveOptions(m_leg, noTree));
    // Both saves were refused before any folder was made.
    EXPECT_FALSE(SysExists(Folder()));
    EXPECT_FALSE(LoadOptions(none, noTree));
}

TEST_F(OptFilesTest, FailedSavesKeepThePreviousFilesWhole) {
    ASSERT_TRUE(SaveOptions(m_leg, m_tree));
    std::string const block = SysReadFile(BlockPath());
    std::string const tree = SysReadFile(TreePath());
    m_leg.m_obj->Snap().snap_pixels = 44;
    OptSetTagNumber(m_tree.m_obj->TagM(Opt::e_SketchColor), 2);
    // The long path makes the tree file exceed the 3500-byte limit used below, while the 3000-byte
    // block still fits.
    m_tree.m_obj->Global().SetPresetPath(std::string(2000, 'p').c_str());

    {
        // Writes past 1000 bytes fail: the block file cannot be written whole.
        SysFileSizeLimit limit(1000);
        EXPECT_FALSE(SaveOptions(m_leg, m_tree));
    }
    // The limit's scope has ended; both files must still hold the bytes of the first save, not a
    // cut-off new version.
    EXPECT_TRUE(SysReadFile(BlockPath()) == block);
    EXPECT_TRUE(SysReadFile(TreePath()) == tree);

    {
        // The block fits, the tree does not: the tree file keeps its old bytes.
        SysFileSizeLimit limit(3500);
        EXPECT_FALSE(SaveOptions(m_leg, m_tree));
    }
    EXPECT_TRUE(SysReadFile(TreePath()) == tree);
    EXPECT_EQ(SysReadFile(BlockPath()).size(), 3000u);

    // A folder in the way of the tree file: refused, nothing else lost.
    std::filesystem::remove(TreePath());
    std::filesystem::create_directory(TreePath());
    EXPECT_FALSE(SaveOptions(m_leg, m_tree));
    EXPECT_TRUE(std::filesystem::is_directory(TreePath()));
    // Clears the way so that the next save can write the tree again.
    std::filesystem::remove(TreePath());

    // A folder in the way of the block file: the tree file is still written.
    std::filesystem::remove(BlockPath());
    std::filesystem::create_directory(BlockPath());
    // The result is false if either file fails, even though the other one was written.
    EXPECT_FALSE(SaveOptions(m_leg, m_tree));
    EXPECT_TRUE(SysReadFile(TreePath()) == TreeBytes(*m_tree.m_obj));
    // No temporary file is left behind.
    for (auto const& e : std::filesystem::directory_iterator(Folder()))
        EXPECT_EQ(e.path().filename().string().rfind(".~vemro", 0), std::string::npos);
}
