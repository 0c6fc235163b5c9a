#pragma once

// Gates: byte channels that cells are saved through and loaded from, and the chunk file format
// written through them.
//
// A chunk file is a u32 chunk count followed by the chunks, all numbers little-endian. A chunk
// is its class key (u64), a layout marker (i32, -2 when written), a reserved u64 and a reserved
// u32, the payload size S (u64), the payload's CRC-64 (u64, 0: not checked), then, for markers
// -1 and -2 only, the version block size V (u64) and the version block (u32 character count,
// then one 16-bit unit per character, its byte sign-extended), and last the S payload bytes.
// Chunks of older files carry another marker and no version block; they, and marker -1, load
// with the version text "5.2036". The CRC covers the payload only.
//
// Reading trusts nothing in the file: a size larger than what the gate still holds fails before
// anything is allocated, payloads arrive in pieces of at most 1 MiB, and every failure (a short
// read, an unknown class key, a bad version block, a CRC mismatch) closes the gate and gives
// false; the chunks appended before it stay in the caller's container for the caller to drop.
// Gates are used on the user-interface thread only and are never shared.

#include "cell/Cell.h"
#include "sys/OsSys.h"

template <class T>
class Container;
class Chunk;
class MemBlock;

// The key that names a gate. Registered, never made by key.
class GateKey : public Cell {
    CELL_IDENTITY(Cell, "GateKey")

    static GateKey* Create() { return nullptr; }

    // ---- Own slots -----------------------------------------------------------------------------
    // The class key of the gate class the key opens.
    virtual unsigned long long GateNameShortKey() const = 0;
    // A hash of the key's identity.
    virtual unsigned long long ShortHashKey() const = 0;
};

class VirtualGate : public Cell {
    CELL_IDENTITY(Cell, "VirtualGate")

    // The layout marker written with every chunk, and the older one that also has a version
    // block.
    static constexpr int c_marker_current = -2;
    static constexpr int c_marker_versioned = -1;
    // The version text of chunks stored without one.
    static constexpr const char* c_old_version = "5.2036";
    // Largest piece in which a payload is read.
    static constexpr unsigned long long c_read_piece = 1ull << 20;
    // Largest version block accepted: the text is a number, a few characters long.
    static constexpr unsigned long long c_max_version_block = 4 + 2 * 1024;
    // What BytesLeft answers when the gate cannot tell.
    static constexpr unsigned long long c_unknown_size = ~0ull;

    VirtualGate() = default;
    VirtualGate(VirtualGate const&) = delete;
    VirtualGate& operator=(VirtualGate const&) = delete;

    static VirtualGate* Create() { return nullptr; }

    // ---- Own slots -----------------------------------------------------------------------------
    // Takes the key's identity.
    virtual void IniKey(GateKey const& key) = 0;
    // Opens for reading (e_RW_READ) or writing (e_RW_WRITE); false when already open.
    virtual bool Open(e_RW mode) = 0;
    // Ends the use of the gate; what was written is kept. True when there was nothing to close.
    virtual bool Close() = 0;
    // All bytes or false.
    virtual bool Write(void const* data, unsigned long long size) = 0;
    virtual bool Read(void* data, unsigned long long size) = 0;
    virtual bool IsOpenGate() const = 0;
    virtual GateKey const& Key() const = 0;
    // Bytes that reading can still give; c_unknown_size when the gate cannot tell.
    virtual unsigned long long BytesLeft() const { return c_unknown_size; }
    // Ends the use of the gate after a failure: a gate open for writing drops what it wrote
    // (the stored data stays as it was before the gate opened). The base form closes.
    virtual void Discard() { Close(); }

    // ---- Chunk files ---------------------------------------------------------------------------

    // Writes the whole file from the chunks (opening for writing when not open) and closes;
    // false on any failure, which leaves the stored data as it was.
    bool SaveChunks(Container<Chunk> const& chunks);
    // Reads a whole file (opening for reading when not open), appending one chunk per chunk
    // read, and closes. Each chunk's class key must be registered.
    bool LoadChunks(Container<Chunk>& chunks);
    // Saves one cell as a one-chunk file: its class key, its data version ("%.4f") and its
    // exported data. False when the export fails.
    bool SaveCell(Cell const& cell);
    // Writes every byte of the block, piece by piece; a failed write discards the gate.
    bool WriteMemBlock(MemBlock const& block);
    // Reads `size` bytes into the block in pieces of at most c_read_piece; with `crc` not 0 the
    // CRC-64 of the bytes must equal it. A size beyond BytesLeft() fails before reading.
    bool ReadMemBlock(MemBlock& block, unsigned long long size, unsigned long long crc);

private:
    bool WriteU32(unsigned int v);
    bool WriteU64(unsigned long long v);
    bool ReadU32(unsigned int& v);
    bool ReadU64(unsigned long long& v);
    // Writes one chunk; false (the gate not yet discarded) on any failure.
    bool WriteChunk(Chunk const& chunk);
    // Reads one chunk into the container; false on any failure.
    bool ReadChunk(Container<Chunk>& chunks);
    bool Fail();
};

// Registers the gate classes (GateKey, HddGateKey, VirtualGate, HddGate).
void RegisterGateCells();
