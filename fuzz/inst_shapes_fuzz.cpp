// The instance commands' shape loading through the stand-in host: a shape instance ("SHP3") of
// any placement whose tags name its library folder, file and library type with any text, a shape
// file of any content in the library, then "FreezeInst" (the instance replaced by the shape's
// polygons) or "ExportInstData" (each shape's file loaded for its size, the data file written
// into the run's own home). Every load must end, a file that does not load must leave the
// instance as it is, and what is written must be finite (LibraryHostFuzz).
//
// Input: byte 0: bits 0-1 the number of pivots after the four placement points, bit 2 the
// command (0 freeze, 1 export data); then three signed bytes per point (a quarter unit each),
// then the "SDIR", "PART" and "SLIB" texts, each ended by a NUL; then the shape file, written as
// "fz/custom.s3d" of every solid library type's folder (and of the 1D, 2D and 3D ones). The
// seeds in fuzz/corpus_instshapes are written by hand: tags that name the file with valid and
// damaged contents, names that climb out of the library, and unknown library types.

#include "LibraryHostFuzz.h"

#include "hostsdk/HostIds.h"
#include "library/OldLibFile.h"
#include "mesh/polys/LibType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct InstFuzzInput {
    std::uint8_t const* data;
    std::size_t size;
    std::size_t at = 0;

    bool Byte(std::uint8_t& b) {
        if (at >= size) return false;
        b = data[at++];
        return true;
    }
    std::string Text() {
        std::string s;
        while (at < size && data[at] != 0) s += static_cast<char>(data[at++]);
        if (at < size) ++at;
        return s;
    }
    std::string Rest() const {
        return at < size ? std::string(reinterpret_cast<char const*>(data + at), size - at)
                         : std::string();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    InstFuzzInput in{data, size};
    std::uint8_t head = 0;
    if (!in.Byte(head)) return 0;
    int const points = 4 + (head & 3);
    bool const exportData = (head & 4) != 0;
    std::vector<double> coords;
    for (int k = 0; k < 3 * points; ++k) {
        std::uint8_t b = 0;
        if (!in.Byte(b)) return 0;
        coords.push_back(static_cast<std::int8_t>(b) * 0.25);
    }
    std::string const dir = in.Text();
    std::string const part = in.Text();
    std::string const lib = in.Text();
    std::string const file = in.Rest();

    LibraryHostFuzz& h = LibraryHostFuzz::Get();
    h.Start();
    for (int t = e_LibType1D; t <= e_LibTypeFurniture; ++t)
        h.Put(std::string(LibTypeFolder(e_LibType(t)) + 1) + "/fz/custom.s3d", file);
    h.UseLibrary();
    h.Run("new\nlayers 1\n");
    SimMesh& mesh = h.host->Mesh();
    int const obj = mesh.CurrentObject();
    std::vector<HostPointId> pts;
    for (int v = 0; v < points; ++v) pts.push_back(mesh.NewPoint(obj, 0, &coords[3 * v]));
    HostPolygonId const pol = mesh.NewPolygon(obj, 0, VH_TYPE_SHP3, pts, nullptr);
    SimPolygon* p = mesh.FindPolygon(pol);
    Require(p != nullptr);
    p->tags.emplace_back(VH_TAG_SDIR, dir);
    p->tags.emplace_back(VH_TAG_PART, part);
    p->tags.emplace_back(VH_TAG_SLIB, lib);
    mesh.SetFlags(*p, VH_FLAG_SELECTED);
    if (exportData)
        h.Run("answer file \"" + h.home.Root() + "/inst.txt\"\nactivate ExportInstData\n");
    else
        h.Run("activate FreezeInst\n");
    return 0;
}
