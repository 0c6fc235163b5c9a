/*
 * Carries one cell in or out of a chunk file. A load takes the chunk list from the gate and tests
 * count, class, check value and version in that order, so each refusal gets its own result. Import
 * comes last, so a refusal before it leaves the cell's contents alone. The path overloads only put
 * a disk gate around the same work.
 */
#include "sys/CellFile.h"

#include "base/Container.h"
#include "base/MemBlock.h"
#include "cell/Cell.h"
#include "cell/Crc64.h"
#include "sys/Chunk.h"
#include "sys/HddGate.h"

#include <cmath>

namespace {

unsigned long long CellFilePayloadCrc(MemBlock const& block) {
    // A reader of its own starts at the first byte and leaves the later import's reader unmoved. A
    // payload of 10000 bytes goes through as 4096, 4096 and 1808; an empty one gives 0.
    MemBlockR reader(block);
    unsigned long long crc = 0;
    char piece[4096];
    for (unsigned long long left = block.DataSize(); left > 0;) {
        unsigned long long const n = left < sizeof piece ? left : sizeof piece;
        if (!reader.ReadNextRaw(piece, n)) break;
        crc = Crc64Update(crc, piece, static_cast<std::size_t>(n));
        left -= n;
    }
    return crc;
}

} // namespace

e_CellFile LoadCellFile(VirtualGate& gate, Cell& cell) {
    Container<Chunk> chunks;
    if (!gate.LoadChunks(chunks)) return e_CellFile::Unreadable;
    if (chunks.Length() != 1 || chunks[0] == nullptr) return e_CellFile::NotOneChunk;
    Chunk const& chunk = *chunks[0];
    if (!Cell::IsSKeyInherited(chunk.m_key, cell.CellSKey())) return e_CellFile::OtherClass;
    // The gate reads a stored 0 as "not checked", as chunks of older forms have it; a chunk of
    // the current form always carries its check, and only the empty payload's is 0.
    if (chunk.m_marker == VirtualGate::c_marker_current && chunk.m_check == 0 &&
        CellFilePayloadCrc(chunk.m_payload) != 0)
        return e_CellFile::Unchecked;
    double const version = chunk.m_version.GetDouble();
    // This must precede the comparison below: a NaN compares false with everything and would pass
    // as not newer.
    if (!std::isfinite(version)) return e_CellFile::Damaged;
    // A reader whose data version is 0 or less accepts every finite version. With 2023, a stored
    // 2022 loads and 2024 is refused.
    if (cell.DataVer() > 0.0 && version > cell.DataVer()) return e_CellFile::Newer;
    MemBlockR reader(chunk.m_payload);
    return cell.Import(reader, version) ? e_CellFile::Ok : e_CellFile::Damaged;
}

e_CellFile LoadCellFile(DynamicString<char> const& path, Cell& cell) {
    HddGate gate(path);
    return LoadCellFile(gate, cell);
}

bool SaveCellFile(DynamicString<char> const& path, Cell const& cell) {
    HddGate gate(path);
    return gate.SaveCell(cell);
}

char const* CellFileWhy(e_CellFile result) {
    switch (result) {
    case e_CellFile::Ok:
        return "";
    case e_CellFile::Unreadable:
        return "The file cannot be read or is damaged.";
    case e_CellFile::NotOneChunk:
        return "The file does not hold exactly one stored object.";
    case e_CellFile::OtherClass:
        return "The file holds another kind of data.";
    case e_CellFile::Unchecked:
        return "The file is damaged: its check value is missing.";
    case e_CellFile::Newer:
        return "The file was written by a newer version.";
    case e_CellFile::Damaged:
        return "The file is damaged.";
    }
    // Reached only by a value outside the enumerators.
    return "The file cannot be read.";
}
