// Feeds arbitrary bytes to the tag-stream reader (HCell::Import): by position at the current
// data version, by name and class at older ones, through the legacy tags, and refused when
// newer. Every read must end cleanly, with a result. A successful read must leave cells that
// write a stream which reads back at the current version and writes the same bytes again, and
// whose clone writes the same bytes. The
// tag path that the stream carried is evaluated both ways afterwards. The sanitizers watch for
// leaks, out-of-bounds access and undefined behaviour; a hang shows as a fuzzer timeout.

#include "CellStreamFuzz.h"

#include "FuzzCheck.h"
#include "base/MemBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

HCell* NewRoot(bool tool) {
    if (tool) return new FuzzTool();
    return new FuzzSet();
}

// Evaluates the path the stream left in the tool's path tag, by index and by name.
void EvalCarriedPath(FuzzTool& tool) {
    int const i = tool.FindTag("Path");
    Require(i >= 0);
    TagPath const& path = static_cast<TagPathCell const*>(tool.TagC(i).Get())->m_path;
    for (double version : {-1.0, 5.2038, 2018.1}) {
        SSlave<HCell> out;
        Index index;
        if (!tool.EvalTagPath(out, index, path, version)) {
            Require(out.GetObj() == nullptr && index.m_val == -1);
            continue;
        }
        // A reached cell is one of the tool's tree (or, through an old tag, already gone).
        HCell const* const reached = out.GetObj();
        Require(index.m_val >= -1);
        if (reached != nullptr && index.m_val >= 0 && index.m_val < reached->TagCount())
            (void)reached->TagC(index.m_val).IsTag();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = StartCellFuzzRegistry();
    Require(started);
    if (size < 1) return 0;
    unsigned char const selector = data[0];
    double const version = c_fuzz_versions[selector & 7];
    bool const tool = (selector & 8) != 0;
    constexpr int sizes = sizeof(FuzzBlockSizes) / sizeof(FuzzBlockSizes[0]);
    MemBlock stream(FuzzBlockSizes[(selector >> 4) % sizes]);
    MemBlockW writer(stream);
    writer.WriteNextRaw(data + 1, size - 1);

    HCell* const root = NewRoot(tool);
    MemBlockR reader(stream);
    bool const ok = root->Import(reader, version);
    // The reader never stands past the data, whatever the records claimed.
    Require(reader.GetPos() <= stream.DataSize());
    if (version > c_cell_data_version) Require(!ok && reader.GetPos() == 0);

    if (ok) {
        FuzzBytes const first = ExportedBytes(*root);
        MemBlock again(7);
        MemBlockW w(again);
        w.WriteNextRaw(first.data(), first.size());
        MemBlockR r(again);
        HCell* const copy = NewRoot(tool);
        Require(copy->Import(r, c_cell_data_version));
        Require(r.GetPos() == first.size());
        Require(ExportedBytes(*copy) == first);
        delete copy;
        // A clone (every tag's Copy) writes what the original writes.
        Cell* const clone = root->Clone();
        Require(clone != nullptr && clone->CellSKey() == root->CellSKey());
        Require(ExportedBytes(*static_cast<HCell*>(clone)) == first);
        delete clone;
    }
    if (tool) EvalCarriedPath(*static_cast<FuzzTool*>(root));
    delete root;
    return 0;
}
