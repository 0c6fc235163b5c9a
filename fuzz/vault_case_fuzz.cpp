// Feeds arbitrary bytes to the regression vault's case loader as the files of one case folder,
// then runs and reports the case. The input is a list of files, each a byte naming the file
// (0 vault_obj.cell, 1 opt.hcell, 2 sel.cell, 3 sel_out.cell, 4 scene_in.nurbs,
// 5 scene_out.nurbs; others skipped), a 32-bit little-endian length and the bytes. Every load
// must end with a case (its unreadable slots empty), every run with a result and a report,
// whatever operation, option cell or selection the record names. The sanitizers watch for
// leaks, out-of-bounds access and undefined behaviour.

#include "FuzzCheck.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/EditNurbs.h"
#include "options/OptionSetCells.h"
#include "vault/VaultCase.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The case folder of the run, made once and removed when the program ends.
struct VaultFuzzFolder {
    std::string path;
    VaultFuzzFolder() {
        char const* tmp = std::getenv("TMPDIR");
        path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vault_fuzz_XXXXXX";
        Require(::mkdtemp(path.data()) != nullptr);
    }
    ~VaultFuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = [] {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
        return RegisterNurbsCurveElem() && RegisterNurbsSurfaceElem() &&
               RegisterBezierSurfaceElem() && RegisterFlatSurfaceElem();
    }();
    Require(started);
    static VaultFuzzFolder const s_folder;
    std::string const& folder = s_folder.path;
    static char const* const names[] = {c_vault_obj_file,      c_vault_opt_file,
                                        c_vault_sel_file,      c_vault_sel_out_file,
                                        c_vault_scene_in_file, c_vault_scene_out_file};
    for (char const* n : names) std::filesystem::remove(folder + "/" + n);
    for (std::size_t at = 0; at + 5 <= size;) {
        unsigned const which = data[at];
        std::size_t const len = std::size_t(data[at + 1]) | std::size_t(data[at + 2]) << 8 |
                                std::size_t(data[at + 3]) << 16 | std::size_t(data[at + 4]) << 24;
        at += 5;
        std::size_t const n = len < size - at ? len : size - at;
        if (which < 6) {
            std::ofstream out(folder + "/" + names[which], std::ios::binary);
            out.write(reinterpret_cast<char const*>(data + at), std::streamsize(n));
        }
        at += n;
    }
    VaultObj c;
    LoadVaultCase(c, folder);
    std::string name;
    std::string text;
    VaultResult const r = VaultCompareReport(c, name, text);
    Require(r.m_code >= e_VaultNone && r.m_code <= e_VaultUvMap);
    Require(name == VaultLastName(folder));
    (void)VaultPassed(r, text);
    return 0;
}
