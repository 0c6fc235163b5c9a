// Feeds arbitrary bytes to the options load from a settings folder, as simhost's --settings
// folder hands the module a user's files: the bytes become the block file and the tree file
// where the module looks for them (or a folder stands in the place of one), and the options
// are loaded from the folder, saved into it and loaded again. Whatever the files held, the load
// ends with a block of this build's version and the tree's full tag set, the save succeeds, and
// the second load reads back exactly what the save wrote.

#include "FuzzCheck.h"
#include "FuzzFolder.h"

#include "base/Path.h"
#include "cell/RegisterAllCells.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/OptionCells.h"
#include "sys/SysIO.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// Layout of an input: byte 0 says what the folder holds (bit 0 a block file, bit 1 a tree
// file, bit 2 a folder in the place of the tree file, bit 3 none of the folder chain at all);
// bytes 1 and 2 the length of the block file (little-endian, at most what follows); then the
// block file's bytes and the tree file's bytes.
namespace {

namespace fs = std::filesystem;

// The host services the paths need: the host's name names a folder level.
class SettingsFuzzSysIO : public SysIO {
public:
    void MessageInfo(const char*, const char*) override {}
    void MessageWarning(const char*, const char*) override {}
    void MessageError(const char*, const char*) override {}
    int MessageOkCancel(const char*, const char*) override { return 0; }
    bool OpenFileDialog(Path<char>&, const char*, e_FileFilter) override { return false; }
    bool SaveFileDialog(Path<char>&, const char*, e_FileFilter) override { return false; }
    bool SelectFolderDialog(Path<char>&, const char*) override { return false; }
    bool PathToCurrentDLLDir(Path<char>&) override { return false; }
    double PlatfVersion() override { return 2023.0; }
    const char* PlatfFullName() const override { return "Modeler"; }
    const char* PlatfShortName() const override { return "Modeler"; }
};

void NoRebuild(Tag&) {}

// The settings folder of this run (HOME), with the cell classes, the host services and no
// library rebuild set up once.
fs::path const& Home() {
    static FuzzFolder const s_home("settings-fuzz");
    static bool const s_started = [] {
        ::setenv("HOME", s_home.Path().c_str(), 1);
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
        GlobalOpt::SetLibRebuildHook(&NoRebuild);
        sys.ResetObj();
        sys.m_obj = new SettingsFuzzSysIO(); // owned by the holder from now on
        return true;
    }();
    (void)s_started;
    return s_home.Path();
}

void WriteFile(fs::path const& path, unsigned char const* data, std::size_t n) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(n));
    Require(out.good());
}

FuzzBytes FileBytes(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    Require(in.good());
    return FuzzBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FuzzBytes Image(OptLeg const& leg) {
    unsigned char image[OptLeg::c_size];
    leg.WriteImage(image);
    return FuzzBytes(image, image + sizeof(image));
}

struct Loaded {
    SObject<OptLeg> leg;
    SObject<Opt> tree;
    Loaded() {
        leg.m_obj = new OptLeg();
        tree.m_obj = new Opt();
        (void)LoadOptions(leg, tree);
        Require(leg.m_obj->DataVersion() == OptLeg::c_data_version);
        Require(tree.m_obj != nullptr && tree.m_obj->TagCount() == Opt::c_tag_count);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    fs::path const& home = Home();
    if (size < 3) return 0;
    unsigned const what = data[0];
    std::size_t const rest = size - 3;
    std::size_t const asked = std::size_t(data[1]) | (std::size_t(data[2]) << 8);
    std::size_t const blockLen = asked < rest ? asked : rest;
    unsigned char const* const block = data + 3;
    unsigned char const* const tree = block + blockLen;
    std::size_t const treeLen = rest - blockLen;

    std::error_code ec;
    fs::remove_all(home / "Library", ec);
    fs::path const folder = home / "Library/Preferences/Olvanta3D/Modeler/ver2023.0";
    if ((what & 8) == 0) {
        fs::create_directories(folder, ec);
        Require(!ec);
        Path<char> blockPath;
        Path<char> treePath;
        Require(OptionsBlockPath(blockPath, false) && OptionsTreePath(treePath));
        Require(fs::path(blockPath.Str()).parent_path() == folder);
        if (what & 1) WriteFile(blockPath.Str(), block, blockLen);
        if (what & 4)
            fs::create_directories(treePath.Str(), ec);
        else if (what & 2)
            WriteFile(treePath.Str(), tree, treeLen);
    }

    Loaded first;
    bool const saved = SaveOptions(first.leg, first.tree);
    // Only a folder standing in the place of the tree file stops the save.
    Require(saved == ((what & 0xc) != 4));
    if (!saved) return 0;
    Path<char> blockPath;
    Path<char> treePath;
    Require(OptionsBlockPath(blockPath, false) && OptionsTreePath(treePath));
    FuzzBytes const image = FileBytes(blockPath.Str());
    FuzzBytes const stream = FileBytes(treePath.Str());
    Require(image == Image(*first.leg.m_obj));
    Require(stream == ExportedBytes(*first.tree.m_obj));

    Loaded second;
    Require(Image(*second.leg.m_obj) == image);
    Require(ExportedBytes(*second.tree.m_obj) == stream);
    return 0;
}
