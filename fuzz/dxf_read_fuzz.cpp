// Feeds arbitrary bytes to the DXF import as the contents of a drawing, read from memory and
// built as the import builds it, with the checks of DxfImportFuzz.h and nothing written back:
// the reader and the builder alone, many times faster than the round trip of dxf_import_fuzz.

#include "DxfImportFuzz.h"

#include "host/LwElements.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    LwElements elems;
    Container<GObj> groups;
    DxfFuzzImport(data, size, elems, groups);
    return 0;
}
