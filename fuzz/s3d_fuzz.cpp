// Feeds arbitrary bytes to the solid-shape reader as the one ".s3d" file of a library. The
// first byte chooses the library type (solid, window, door, fence, column, shingle, element or
// furniture); the rest is the file. A load that fails must leave the shape empty and not valid;
// one that succeeds must give a shape that saves, reads back and saves again to the same bytes,
// and that places at a unit frame without fault.

#include "FuzzCheck.h"

#include "base/CSys.h"
#include "library/Shape3D.h"
#include "mesh/polys/ShpInst.h"

#include "../tests/support/MemElements.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string s_s3d_fuzz_root;

void RemoveS3dFuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(s_s3d_fuzz_root, ec);
}

// A library of its own under the system's temporary folder, made once per process and removed
// when it ends; every library type's folder holds the file "f.s3d".
bool StartS3dFuzzFolder() {
    std::error_code ec;
    std::filesystem::path const root =
        std::filesystem::temp_directory_path(ec) / ("vemro_s3d_fuzz_" + std::to_string(::getpid()));
    for (int t = e_LibType3D; t <= e_LibTypeFurniture; ++t)
        std::filesystem::create_directories(root / (LibTypeFolder(e_LibType(t)) + 1), ec);
    s_s3d_fuzz_root = root.string();
    std::atexit(&RemoveS3dFuzzFolder);
    return !ec;
}

std::string S3dFuzzReadAll(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = StartS3dFuzzFolder();
    Require(started);
    if (size < 1) return 0;
    e_LibType const type = e_LibType(e_LibType3D + data[0] % 8);
    std::string const file = s_s3d_fuzz_root + LibTypeFolder(type) + "/f.s3d";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        Require(f != nullptr);
        if (size > 1) Require(std::fwrite(data + 1, 1, size - 1, f) == size - 1);
        Require(std::fclose(f) == 0);
    }

    MemElements elems;
    Shape3D shape(elems, type);
    if (!shape.LoadFile(s_s3d_fuzz_root.c_str(), "", "f.s3d")) {
        Require(!shape.m_valid && shape.m_loadState == 0);
        Require(shape.polys.m_pols.Length() == 0 && shape.polys.m_shpInsts.Length() == 0);
        return 0;
    }
    Require(shape.m_valid && shape.m_loadState == 1);

    std::string const saved = s_s3d_fuzz_root + "/saved.s3d";
    Require(shape.SaveFile(saved.c_str()));
    std::string const first = S3dFuzzReadAll(saved);
    // The saved file read back as the library's file.
    std::filesystem::copy_file(saved, file, std::filesystem::copy_options::overwrite_existing);
    MemElements elems2;
    Shape3D back(elems2, type);
    Require(back.LoadFile(s_s3d_fuzz_root.c_str(), "", "f.s3d"));
    Require(back.SaveFile(saved.c_str()));
    Require(S3dFuzzReadAll(saved) == first);

    // Placement stays bounded: small shapes only, so that a run covers many inputs.
    if (shape.polys.m_pnts.Length() <= 256 && shape.polys.m_pols.Length() <= 64) {
        CSys<double> const unit(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                                Vec3<double>(0, 0, 0));
        Vec3<double> size(2.0, 1.0, 0.5);
        Polys out(elems);
        shape._TransfShape(out, unit, size, 3);
        ShpInst inst(unit, size, nullptr, nullptr, type, "", "f.s3d");
        Polys out2(elems);
        shape._TransfShpInstPolysOut(out2, inst, 2);
    }
    return 0;
}
