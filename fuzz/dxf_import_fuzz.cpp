// Feeds arbitrary bytes to the DXF import as the contents of a drawing and writes what was built
// again as DXF, into memory: besides what DxfImportFuzz.h checks, the writer takes every object
// the import can build. The reader alone runs much faster in dxf_read_fuzz.

#include "DxfImportFuzz.h"

#include "host/LwElements.h"
#include "library/dxf/DxfExport.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    LwElements elems;
    Container<GObj> groups;
    DxfFuzzImport(data, size, elems, groups);
    for (int g = 0; g < groups.Length(); ++g) {
        // Written into memory: a file per input would cost a system call per line.
        std::ostringstream out;
        DxfWriter writer;
        Require(writer.Write(out, *groups[g]));
    }
    return 0;
}
