// Writes the seed corpora of the chunk-file and preset fuzzers: chunk files saved by the gate
// (one cell, several cells, an empty list, an empty payload) and hand-made older and damaged
// forms; for the presets, a selector byte and a preset file of each option-set class, plus a
// foreign, a two-chunk and an older preset. Usage: chunk_make_corpus <chunk folder> <preset folder>

#include "ChunkFileFuzz.h"

#include "base/Container.h"
#include "cell/ContainerCells.h"
#include "cell/ParamCells.h"
#include "cell/PointCell.h"
#include "cell/ValueCells.h"
#include "sys/Chunk.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

bool WriteBytes(std::string const& folder, char const* name, std::string const& bytes) {
    std::string const path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool const ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string SavedCell(Cell const& cell) {
    FuzzMemGate gate;
    Require(gate.SaveCell(cell));
    return gate.m_bytes;
}

void Add(Container<Chunk>& chunks, Cell const& cell) {
    std::unique_ptr<Chunk> c(new Chunk(cell.CellSKey(), cell.DataVer(), 0, 0));
    MemBlockW w(c->m_payload);
    Require(cell.Export(w));
    chunks.m_items =
        MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, c.release(), 4);
}

std::string Saved(Container<Chunk> const& chunks) {
    FuzzMemGate gate;
    Require(gate.SaveChunks(chunks));
    return gate.m_bytes;
}

// The bytes of a saved one-chunk file with the marker replaced (and, for an older marker, the
// version block taken out).
std::string WithMarker(std::string bytes, int marker) {
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = static_cast<char>(static_cast<unsigned>(marker) >> (8 * i));
    if (marker != -1 && marker != -2) {
        unsigned long long v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[44 + i]);
        bytes.erase(44, 8 + static_cast<std::size_t>(v));
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <chunk folder> <preset folder>\n", argv[0]);
        return 2;
    }
    Require(StartChunkFuzzRegistry());
    std::string const chunkDir = argv[1];
    std::string const presetDir = argv[2];

    StringCell text;
    text.ValM().SetString("Window1");
    DblParamCell width(1.25, 0.0, 10.0);
    StringContCell names;
    names.ValM().AddEmptyM(2).SetString("frame");
    names.ValM().AddEmptyM(2).SetString("glass");
    Vec3DIoCell point;
    point.Ini(Vec3<double>(1.0, -2.0, 0.5));

    bool ok = true;
    Container<Chunk> none;
    ok &= WriteBytes(chunkDir, "empty_list", Saved(none));
    std::string const one = SavedCell(text);
    ok &= WriteBytes(chunkDir, "one_string", one);
    Container<Chunk> several;
    Add(several, width);
    Add(several, names);
    Add(several, point);
    ok &= WriteBytes(chunkDir, "three_cells", Saved(several));
    ok &= WriteBytes(chunkDir, "empty_payload", SavedCell(Cell()));
    ok &= WriteBytes(chunkDir, "marker_minus_one", WithMarker(one, -1));
    ok &= WriteBytes(chunkDir, "marker_zero", WithMarker(one, 0));
    std::string unchecked = one;
    for (int i = 0; i < 8; ++i) unchecked[36 + i] = '\0';
    ok &= WriteBytes(chunkDir, "crc_zero", unchecked);
    ok &= WriteBytes(chunkDir, "truncated", one.substr(0, one.size() - 2));

    Cell const* const owners[] = {&text, &width, &names, &point};
    char const* const ownerNames[] = {"string", "param", "string_list", "point"};
    for (int k = 0; k < 4; ++k) {
        std::string const name = std::string("preset_") + ownerNames[k];
        ok &= WriteBytes(presetDir, name.c_str(),
                         std::string(1, static_cast<char>(k)) + SavedCell(*owners[k]));
    }
    ok &= WriteBytes(presetDir, "preset_foreign", std::string(1, '\1') + one);
    Container<Chunk> two;
    Add(two, text);
    Add(two, text);
    ok &= WriteBytes(presetDir, "preset_two_chunks", std::string(1, '\0') + Saved(two));
    ok &= WriteBytes(presetDir, "preset_old_marker", std::string(1, '\0') + WithMarker(one, 0));
    return ok ? 0 : 1;
}
