// Feeds arbitrary bytes to the reader of one cell of any registered class (values, containers,
// arrays, parameters, enumerations, tag paths, points). Every read must end cleanly, with a
// result, and never stand past the data. A successful read must leave a cell that writes a
// stream which a new cell of the class reads back at the current version and writes again
// unchanged, and whose clone (the class's Copy) writes the same bytes. The sanitizers watch for
// leaks, out-of-bounds access and undefined behaviour.

#include "ValueCellFuzz.h"

#include "FuzzCheck.h"
#include "base/MemBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = StartValueFuzzRegistry();
    Require(started);
    if (size < 9) return 0;
    unsigned char const selector = data[0];
    unsigned long long key = 0;
    std::memcpy(&key, data + 1, 8);
    std::unique_ptr<Cell> const cell(Cell::CreateBySKey(key));
    if (cell == nullptr) return 0;

    double const version = c_value_fuzz_versions[selector & 3];
    constexpr int sizes = sizeof(FuzzBlockSizes) / sizeof(FuzzBlockSizes[0]);
    MemBlock stream(FuzzBlockSizes[((selector >> 2) & 7) % sizes]);
    MemBlockW writer(stream);
    writer.WriteNextRaw(data + 9, size - 9);
    MemBlockR reader(stream);
    bool const ok = cell->Import(reader, version);
    Require(reader.GetPos() <= stream.DataSize());
    if (!ok) return 0;

    FuzzBytes const first = ExportedBytes(*cell);
    MemBlock again(7);
    MemBlockW w(again);
    w.WriteNextRaw(first.data(), first.size());
    MemBlockR r(again);
    std::unique_ptr<Cell> const back(Cell::CreateBySKey(key));
    Require(back != nullptr && back->Import(r, c_cell_data_version));
    Require(r.GetPos() == first.size());
    Require(ExportedBytes(*back) == first);

    std::unique_ptr<Cell> const clone(cell->Clone());
    Require(clone != nullptr && clone->CellSKey() == key);
    Require(ExportedBytes(*clone) == first);
    return 0;
}
