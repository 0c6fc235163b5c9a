#pragma once

// HddGate: the gate onto a file on disk, named by an HddGateKey that holds the file's path.
//
// Reading opens the file itself. Writing goes to a temporary file beside it (the folder chain
// is created when missing) that replaces the file only when the gate closes after a complete
// write: a save that fails half-way, or is discarded, leaves the old file whole.
//
// Typical use: an HddGate on a path on the stack, one SaveChunks, SaveCell or LoadChunks, and
// the destructor closes it.

#include "base/Path.h"
#include "sys/AtomicFile.h"
#include "sys/VirtualGate.h"

#include <cstdio>

class HddGateKey : public GateKey {
    CELL_IDENTITY(GateKey, "HddGateKey")

    // The file's path.
    Path<char> m_path;

    // Names the path "document%02i.vemro" with the next number of the module-wide counter:
    // document01.vemro, then document02.vemro, ...
    HddGateKey();
    explicit HddGateKey(DynamicString<char> const& path);
    HddGateKey(HddGateKey const& other);
    HddGateKey& operator=(HddGateKey const&) = delete;

    static HddGateKey* Create() { return new HddGateKey(); }

    // ---- Overrides -----------------------------------------------------------------------------
    // Takes the path of another HddGateKey; any other cell changes nothing.
    void Copy(Cell const& other) override;
    // The same class and an equal path.
    bool IsEqual(Cell const& other) const override;
    // The path as a string block (count, then one 16-bit unit per character).
    bool Export(MemBlockW& out) const override;
    bool Import(MemBlockR& in, double version) override;
    // The class key of "HddGate".
    unsigned long long GateNameShortKey() const override;
    // FNV-1a of the path's characters (each sign-extended), XORed with GateNameShortKey() and
    // the key's class key.
    unsigned long long ShortHashKey() const override;

    // The counter behind the default names; the next default key takes its value plus one.
    static int file_idx;
};

class HddGate : public VirtualGate {
    CELL_IDENTITY(VirtualGate, "HddGate")

    explicit HddGate(DynamicString<char> const& path);
    ~HddGate() override;

    static HddGate* Create() { return nullptr; }

    // ---- Overrides -----------------------------------------------------------------------------
    // Takes the path of an HddGateKey.
    void IniKey(GateKey const& key) override;
    bool Open(e_RW mode) override;
    // A gate open for writing puts what it wrote in place of the file (false when that fails);
    // after a failed write it drops the data instead and gives false.
    bool Close() override;
    // False unless open for writing; all bytes or false (a failure is kept until Close).
    bool Write(void const* data, unsigned long long size) override;
    // False unless open for reading; exactly `size` bytes or false.
    bool Read(void* data, unsigned long long size) override;
    bool IsOpenGate() const override { return m_mode != -1; }
    GateKey const& Key() const override { return m_key; }
    // For reading: the bytes between the read position and the end of the file.
    unsigned long long BytesLeft() const override;
    void Discard() override;

    // The open mode: -1 closed, 0 read, 1 write.
    int Mode() const { return m_mode; }

private:
    HddGateKey m_key;
    int m_mode = -1;
    std::FILE* m_read = nullptr;
    AtomicFile m_write;
    bool m_writeFailed = false;
};
