// Feeds arbitrary bytes to the chunk-file reader as the whole contents of a file. Every read
// must end with a result and the gate closed, and never reserve more than the bytes hold. A
// file that loads must write back a file that loads to the same chunks (class keys, version
// texts, reserved values, payloads) and writes the same bytes again. The sanitizers watch for
// leaks, out-of-bounds access and undefined behaviour.

#include "ChunkFileFuzz.h"

#include "base/Container.h"
#include "sys/Chunk.h"

#include <cstddef>
#include <cstdint>

namespace {

std::string ChunkFuzzPayload(MemBlock const& block) {
    std::string bytes(static_cast<std::size_t>(block.DataSize()), '\0');
    MemBlockR reader(block);
    if (!bytes.empty()) Require(reader.ReadNextRaw(bytes.data(), bytes.size()));
    return bytes;
}

bool ChunkFuzzSame(Chunk const& a, Chunk const& b) {
    return a.m_key == b.m_key && a.m_version.IsEqual(b.m_version) &&
           a.m_reserved64 == b.m_reserved64 && a.m_reserved32 == b.m_reserved32 &&
           ChunkFuzzPayload(a.m_payload) == ChunkFuzzPayload(b.m_payload);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = StartChunkFuzzRegistry();
    Require(started);
    FuzzMemGate in;
    in.m_bytes.assign(reinterpret_cast<char const*>(data), size);
    Container<Chunk> chunks;
    const bool ok = in.LoadChunks(chunks);
    Require(!in.IsOpenGate());
    // Every chunk in the list, even after a failure, holds no more than the input did.
    for (int i = 0; i < chunks.Length(); ++i) Require(chunks[i]->m_payload.DataSize() <= size);
    if (!ok) return 0;

    FuzzMemGate out;
    Require(out.SaveChunks(chunks));
    FuzzMemGate again;
    again.m_bytes = out.m_bytes;
    Container<Chunk> back;
    Require(again.LoadChunks(back));
    Require(back.Length() == chunks.Length());
    for (int i = 0; i < chunks.Length(); ++i) Require(ChunkFuzzSame(*chunks[i], *back[i]));
    FuzzMemGate twice;
    Require(twice.SaveChunks(back));
    Require(twice.m_bytes == out.m_bytes);
    return 0;
}
