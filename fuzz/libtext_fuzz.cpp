// Feeds arbitrary bytes to the readers of the library's profile shapes and presets as the one
// file of a library folder. The first byte chooses the kind (0 ".s1d", 1 ".s2d", 2 ".psr",
// taken modulo 3); the rest is the file. A load that fails must leave the object not valid and
// not loaded; one that succeeds must give an object that saves, reads back and saves again to
// the same bytes.

#include "FuzzCheck.h"

#include "library/ParamPreset.h"
#include "library/ProfileShape.h"

#include "../tests/support/MemElements.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string s_libtext_fuzz_root;

void RemoveLibTextFuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(s_libtext_fuzz_root, ec);
}

// A library of its own under the system's temporary folder, made once per process and removed
// when it ends, with the folder "F" in the three type folders.
bool StartLibTextFuzzFolder() {
    std::error_code ec;
    std::filesystem::path const root = std::filesystem::temp_directory_path(ec) /
                                       ("vemro_libtext_fuzz_" + std::to_string(::getpid()));
    for (int t : {0, 1, 10})
        std::filesystem::create_directories(root / (LibTypeFolder(e_LibType(t)) + 1) / "F", ec);
    s_libtext_fuzz_root = root.string();
    std::atexit(&RemoveLibTextFuzzFolder);
    return !ec;
}

std::string LibTextFuzzReadAll(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

OldLibFile* LibTextFuzzMake(int kind, Elements& mem) {
    if (kind == 0) return new Shape1D(mem, e_LibType(0));
    if (kind == 1) return new Shape2D(mem, e_LibType(1));
    return new ShinglesPreset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = StartLibTextFuzzFolder();
    Require(started);
    if (size < 1) return 0;
    int const kind = data[0] % 3;
    e_LibType const type = e_LibType(kind == 0 ? 0 : kind == 1 ? 1 : 10);
    std::string const name = std::string("f") + LibTypeExt(type);
    std::string const folder = s_libtext_fuzz_root + LibTypeFolder(type) + "/F/";
    {
        std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(data + 1), std::streamsize(size - 1));
    }
    MemElements mem;
    std::unique_ptr<OldLibFile> f(LibTextFuzzMake(kind, mem));
    char const* root = s_libtext_fuzz_root.c_str();
    if (!f->LoadFile(root, "F", name.c_str())) {
        Require(f->m_loadState == 0);
        if (kind != 2) Require(!f->m_valid);
        return 0;
    }
    Require(f->m_valid);
    std::string const first = folder + "a" + LibTypeExt(type);
    std::string const second = folder + "b" + LibTypeExt(type);
    Require(f->SaveFile(first.c_str()));
    std::unique_ptr<OldLibFile> g(LibTextFuzzMake(kind, mem));
    std::string const firstName = std::string("a") + LibTypeExt(type);
    Require(g->LoadFile(root, "F", firstName.c_str()));
    Require(g->SaveFile(second.c_str()));
    Require(LibTextFuzzReadAll(first) == LibTextFuzzReadAll(second));
    return 0;
}
