/*
 * Stores chunks of cell data through a byte channel and reads them back, using the Open, Read,
 * Write, Close and BytesLeft that a derived gate supplies. SaveChunks and LoadChunks drive a whole
 * file: they open the gate when needed, pass the count and then each chunk, and end with Close, or
 * with Discard when a step after opening fails. The format has no field tags, so ReadChunk must
 * take the fields in exactly the order in which WriteChunk puts them. SaveCell wraps one exported
 * cell in a chunk and goes the same way.
 */
#include "sys/VirtualGate.h"

#include "base/Container.h"
#include "cell/Crc64.h"
#include "sys/Chunk.h"

#include <memory>
#include <vector>

namespace {

// Pieces in which a payload held in memory is handed to the gate.
constexpr unsigned long long c_gate_write_piece = 64 * 1024;

// The CRC-64 of everything in the block, computed piece by piece where the bytes lie.
unsigned long long GateBlockCrc(MemBlock const& block) {
    MemBlockR reader(block);
    unsigned long long crc = 0;
    unsigned char piece[4096];
    for (unsigned long long left = block.DataSize(); left > 0;) {
        // The last piece is cut to what remains: 10000 bytes go as 4096, 4096 and 1808.
        const unsigned long long n = left < sizeof piece ? left : sizeof piece;
        if (!reader.ReadNextRaw(piece, n)) break;
        crc = Crc64Update(crc, reinterpret_cast<char const*>(piece), static_cast<std::size_t>(n));
        left -= n;
    }
    return crc;
}

} // namespace

bool VirtualGate::Fail() {
    // Gives false in every case, so a caller can drop the gate and report the failure in one
    // return.
    Discard();
    return false;
}

bool VirtualGate::WriteU32(unsigned int v) {
    unsigned char b[4];
    // Shifting puts the low byte first on any machine: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    return Write(b, 4);
}

bool VirtualGate::WriteU64(unsigned long long v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    return Write(b, 8);
}

bool VirtualGate::ReadU32(unsigned int& v) {
    unsigned char b[4];
    if (!Read(b, 4)) return false;
    v = 0;
    // Starts at the last byte, the highest one, and moves it up as the lower ones follow, which
    // undoes WriteU32.
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[i];
    return true;
}

bool VirtualGate::ReadU64(unsigned long long& v) {
    unsigned char b[8];
    if (!Read(b, 8)) return false;
    v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return true;
}

bool VirtualGate::WriteMemBlock(MemBlock const& block) {
    const unsigned long long total = block.DataSize();
    if (total == 0) return true;
    MemBlockR reader(block);
    std::unique_ptr<unsigned char[]> piece(new unsigned char[c_gate_write_piece]);
    for (unsigned long long left = total; left > 0;) {
        const unsigned long long n = left < c_gate_write_piece ? left : c_gate_write_piece;
        if (!reader.ReadNextRaw(piece.get(), n) || !Write(piece.get(), n)) return Fail();
        left -= n;
    }
    return true;
}

bool VirtualGate::ReadMemBlock(MemBlock& block, unsigned long long size, unsigned long long crc) {
    if (size == 0) return true;
    // A size the gate cannot hold is a damaged header: refuse it before reserving anything.
    if (size > BytesLeft()) return false;
    // A small payload gets a block of just its own size, and a large one is split, so memory grows
    // with the bytes that really arrive.
    const unsigned long long pieceSize = size < c_read_piece ? size : c_read_piece;
    block.SetBlockSize(pieceSize);
    std::vector<unsigned char> piece(static_cast<std::size_t>(pieceSize));
    MemBlockW writer(block);
    unsigned long long sum = 0;
    for (unsigned long long left = size; left > 0;) {
        const unsigned long long n = left < pieceSize ? left : pieceSize;
        if (!Read(piece.data(), n)) return false;
        // Starts from 0 and runs over the bytes in order as GateBlockCrc does, so the different
        // piece sizes of writer and reader do not change the sum.
        sum = Crc64Update(sum, reinterpret_cast<char const*>(piece.data()),
                          static_cast<std::size_t>(n));
        writer.WriteNextRaw(piece.data(), n);
        left -= n;
    }
    // A mismatch shows only after all bytes are in the block, so on false the block may hold
    // damaged or partial data.
    return crc == 0 || sum == crc;
}

bool VirtualGate::WriteChunk(Chunk const& chunk) {
    MemBlock version(1024);
    MemBlockW versionWriter(version);
    // The version goes into a block of its own first, because its size has to be written ahead of
    // its bytes.
    if (!chunk.m_version.Export(versionWriter)) return false;
    return WriteU64(chunk.m_key) && WriteU32(static_cast<unsigned int>(c_marker_current)) &&
           WriteU64(chunk.m_reserved64) && WriteU32(chunk.m_reserved32) &&
           WriteU64(chunk.m_payload.DataSize()) && WriteU64(GateBlockCrc(chunk.m_payload)) &&
           WriteU64(version.DataSize()) && WriteMemBlock(version) && WriteMemBlock(chunk.m_payload);
}

bool VirtualGate::SaveChunks(Container<Chunk> const& chunks) {
    if (!IsOpenGate() && !Open(e_RW_WRITE)) return false;
    if (!WriteU32(static_cast<unsigned int>(chunks.Length()))) return Fail();
    for (int i = 0; i < chunks.Length(); ++i) {
        // One null entry fails the whole save, since the count already written promised a chunk
        // for it.
        if (chunks[i] == nullptr || !WriteChunk(*chunks[i])) return Fail();
    }
    return Close();
}

bool VirtualGate::ReadChunk(Container<Chunk>& chunks) {
    unsigned long long key = 0;
    if (!ReadU64(key)) return false;
    if (FindCellDesc(key) == nullptr) return false;
    unsigned int marker = 0;
    unsigned long long reserved64 = 0;
    unsigned int reserved32 = 0;
    unsigned long long size = 0;
    unsigned long long crc = 0;
    if (!ReadU32(marker) || !ReadU64(reserved64) || !ReadU32(reserved32) || !ReadU64(size) ||
        !ReadU64(crc))
        return false;

    DynamicString<char> version;
    const bool hasVersion = marker == static_cast<unsigned int>(c_marker_current) ||
                            marker == static_cast<unsigned int>(c_marker_versioned);
    if (hasVersion) {
        unsigned long long blockSize = 0;
        if (!ReadU64(blockSize)) return false;
        // With a gate that cannot tell its size, BytesLeft gives the largest value and this second
        // test never refuses; the fixed limit of 2052 bytes still holds.
        if (blockSize > c_max_version_block || blockSize > BytesLeft()) return false;
        MemBlock block(blockSize == 0 ? 1 : blockSize);
        if (!ReadMemBlock(block, blockSize, 0)) return false;
        MemBlockR reader(block);
        if (!version.Import(reader, 0.0)) return false;
    }
    // For marker -1 the stored block had to be read to move the gate on to the payload, but its
    // text is replaced here.
    if (!hasVersion || marker == static_cast<unsigned int>(c_marker_versioned))
        version.SetString(c_old_version);

    if (size > BytesLeft()) return false;
    std::unique_ptr<Chunk> chunk(new Chunk(key, version, reserved64, reserved32));
    Chunk* added = chunk.get();
    added->m_marker = static_cast<int>(marker);
    added->m_check = crc;
    // The unique_ptr lets go only after the container has the chunk, so an exception while the
    // container grows does not leak it.
    chunks.m_items = MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, added, 8);
    chunk.release();
    // The payload is read into a chunk already in the container, so a failure here leaves that
    // chunk behind with an incomplete or unverified payload.
    return ReadMemBlock(added->m_payload, size, crc);
}

bool VirtualGate::LoadChunks(Container<Chunk>& chunks) {
    if (!IsOpenGate() && !Open(e_RW_READ)) return false;
    unsigned int count = 0;
    if (!ReadU32(count)) return Fail();
    // Every chunk takes at least its fixed header, so a damaged count ends at the first short
    // read; nothing is reserved for it in advance.
    for (unsigned int i = 0; i < count; ++i)
        if (!ReadChunk(chunks)) return Fail();
    return Close();
}

bool VirtualGate::SaveCell(Cell const& cell) {
    Container<Chunk> chunks;
    // The chunk is filled before the gate is touched, so a cell that fails to export never causes
    // the gate to be opened.
    std::unique_ptr<Chunk> chunk(new Chunk(cell.CellSKey(), cell.DataVer(), 0, 0));
    MemBlockW writer(chunk->m_payload);
    if (!cell.Export(writer)) return false;
    chunks.m_items =
        MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, chunk.get(), 1);
    chunk.release();
    return SaveChunks(chunks);
}
