#include "options/OptFiles.h"

#include "base/MemBlock.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sys/AtomicFile.h"
#include "sys/SysIO.h"

#include <cstdio>
#include <vector>

namespace {

OptHostIdSource s_optfiles_host_ids = nullptr;

constexpr int c_optfiles_old_build = 2285;
constexpr unsigned long long c_optfiles_block = 1024;

void OptFilesHostIds(int& systemId, int& productInfo) {
    systemId = 0;
    productInfo = c_optfiles_old_build << 4;
    if (s_optfiles_host_ids != nullptr && s_optfiles_host_ids(systemId, productInfo)) return;
    systemId = 0;
    productInfo = c_optfiles_old_build << 4;
    if (SysIO* const io = SysIOAccess()) systemId = io->GetDongle();
}

// Reads the whole tree file into `bytes`; false when it cannot be read whole, is empty or too
// large.
bool OptFilesReadTree(char const* path, std::vector<unsigned char>& bytes) {
    unsigned long long size = 0;
    if (SysIO::FileSize(path, size) != e_File_DONE) return false;
    if (size == 0 || size > c_options_tree_max) return false;
    std::FILE* const f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t const got = std::fread(bytes.data(), 1, bytes.size(), f);
    // A file that grew after its size was taken is not read half.
    bool const whole = got == bytes.size() && std::fgetc(f) == EOF;
    std::fclose(f);
    return whole;
}

void OptFilesLoadBlock(OptLeg& leg, bool& result) {
    Path<char> path;
    std::FILE* const f = OptionsBlockPath(path, false) ? std::fopen(path.Str(), "rb") : nullptr;
    if (f == nullptr) {
        OptionsTakeBlock(leg, nullptr, 0);
        return;
    }
    unsigned char image[OptLeg::c_size];
    std::size_t const got = std::fread(image, 1, sizeof(image), f);
    std::fclose(f);
    if (OptionsTakeBlock(leg, image, got)) result = true;
}

void OptFilesLoadTree(SObject<Opt>& tree, bool& result) {
    Path<char> path;
    std::vector<unsigned char> bytes;
    if (!OptionsTreePath(path) || !OptFilesReadTree(path.Str(), bytes)) return;
    if (OptionsTakeTree(tree, bytes.data(), bytes.size())) result = true;
}

// Writes bytes to path through a temporary file; true when the file now holds exactly them.
bool OptFilesWrite(char const* path, void const* data, std::size_t n, bool& opened) {
    // A folder in the way cannot take the file, as a file that cannot be opened.
    opened = false;
    if (SysIO::IsDir(path)) return false;
    AtomicFile file;
    std::FILE* const f = file.Open(path, false);
    opened = f != nullptr;
    if (f == nullptr) return false;
    if (n > 0 && std::fwrite(data, 1, n, f) != n) return false;
    return file.Commit();
}

} // namespace

int OptionsMachineNumber(int systemId, int productInfo) {
    int number = systemId & 0x0FFFFFFF;
    int const build = (productInfo >> 4) & 0xFFF;
    if (build < c_optfiles_old_build) number -= 65536;
    return number;
}

void SetOptionsHostIdSource(OptHostIdSource source) {
    s_optfiles_host_ids = source;
}

bool OptionsBlockPath(Path<char>& out, bool create) {
    out.SetString("");
    Path<char> folder;
    if (!SysIO::PathToUsersOlvanta3DPlatfVerDir(folder, create) || folder.IsEmpty()) {
        out.SetString("");
        return false;
    }
    int systemId = 0;
    int productInfo = 0;
    OptFilesHostIds(systemId, productInfo);
    DynamicString<char> name;
    name.Printf(64, "options_hw%d.cfg", OptionsMachineNumber(systemId, productInfo));
    out.SetString(folder.Str());
    out.JoinPath(name.Str());
    return true;
}

bool OptionsTreePath(Path<char>& out) {
    if (!OptionsBlockPath(out, false)) return false;
    out.AddString("g");
    return true;
}

bool OptionsTakeBlock(OptLeg& leg, unsigned char const* data, std::size_t n) {
    bool whole = false;
    if (data != nullptr) {
        leg.ReadImage(data, n);
        whole = n >= OptLeg::c_size;
        if (!whole) {
            if (n < OptLeg::c_off_product_info) leg.ClearHeaderDoubles();
            leg.DefaultOptions();
        }
    } else {
        leg.ClearHeaderDoubles();
        leg.DefaultOptions();
    }
    // Any other version, NaN and newer ones included, is not interpreted.
    if (!(leg.DataVersion() == OptLeg::c_data_version)) {
        leg.SetDataVersion(OptLeg::c_data_version);
        leg.DefaultOptions();
    }
    // Whatever the file held, the block leaves the load with values the tools can divide by.
    leg.Sanitize();
    return whole;
}

bool OptionsTakeTree(SObject<Opt>& tree, unsigned char const* data, std::size_t n) {
    if (tree.m_obj == nullptr || data == nullptr || n == 0) return false;
    MemBlock stream(c_optfiles_block);
    MemBlockW out(stream);
    if (!out.WriteNextRaw(data, n)) return false;
    MemBlockR in(stream);
    // Version 0: the stored tags are matched by name and class, so files of other layouts load.
    if (!tree.m_obj->Import(in, 0.0)) {
        Opt* const fresh = new Opt();
        tree.ResetObj();
        tree.m_obj = fresh;
    }
    return true;
}

bool LoadOptions(SObject<OptLeg>& leg, SObject<Opt>& tree) {
    bool result = false;
    if (leg.m_obj != nullptr) OptFilesLoadBlock(*leg.m_obj, result);
    if (tree.m_obj == nullptr) return result;
    OptFilesLoadTree(tree, result);
    tree.m_obj->Refresh();
    // Loaded means the stored options were looked at, file or none: the readers that load on
    // demand must not load again over values changed since.
    tree.m_obj->MarkLoaded();
    tree.m_obj->Global().RebuildLibrary();
    return result;
}

bool SaveOptions(SObject<OptLeg>& leg, SObject<Opt>& tree) {
    if (leg.m_obj == nullptr || tree.m_obj == nullptr) return false;
    leg.m_obj->RefreshBeforeSave();
    tree.m_obj->Refresh();
    // The block is written in this build's layout: one that was never loaded (version 0 from
    // its constructor) takes this build's version, or its file would reload as defaults.
    if (!(leg.m_obj->DataVersion() == OptLeg::c_data_version))
        leg.m_obj->SetDataVersion(OptLeg::c_data_version);

    bool ok = true;
    Path<char> blockPath;
    if (OptionsBlockPath(blockPath, true)) {
        unsigned char image[OptLeg::c_size];
        leg.m_obj->WriteImage(image);
        bool opened = false;
        if (!OptFilesWrite(blockPath.Str(), image, sizeof(image), opened)) {
            // A block that could not even be started does not stop the tree; one that failed
            // on the way does.
            if (opened) return false;
            ok = false;
        }
    } else {
        ok = false;
    }

    Path<char> treePath;
    if (!OptionsTreePath(treePath)) return false;
    tree.m_obj->Refresh();
    MemBlock stream(c_optfiles_block);
    MemBlockW out(stream);
    // A tree that cannot be written whole is not written at all: the old file stays.
    if (!tree.m_obj->Export(out)) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(stream.DataSize()));
    MemBlockR in(stream);
    if (!bytes.empty() && !in.ReadNextRaw(bytes.data(), bytes.size())) return false;
    bool opened = false;
    if (!OptFilesWrite(treePath.Str(), bytes.data(), bytes.size(), opened)) return false;
    return ok;
}
