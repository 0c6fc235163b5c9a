// Feeds arbitrary text to the stand-in host's object loader. A load must either fail with a
// message naming a line, or give an object whose dump reads back to the same dump. The
// sanitizers watch for out-of-bounds access, leaks and undefined behaviour.

#include "SimMesh.h"
#include "SimMeshText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    SimMesh mesh;
    SimLoadResult const r = SimLoadText(mesh, text);
    if (!r.ok) {
        if (r.line < 1 || r.message.empty()) std::abort();
        return 0;
    }
    std::string const once = SimDumpText(mesh, r.object);
    SimMesh again;
    SimLoadResult const r2 = SimLoadText(again, once);
    if (!r2.ok || SimDumpText(again, r2.object) != once) std::abort();
    return 0;
}
