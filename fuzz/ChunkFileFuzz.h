#pragma once

// The chunk-file and preset fuzz targets: a gate over bytes in memory, so that the chunk reader
// runs without a disk, and the registry the readers look class keys up in.

#include "FuzzCheck.h"

#include "cell/RegisterAllCells.h"
#include "sys/HddGate.h"
#include "sys/VirtualGate.h"

#include <cstring>
#include <string>

// Reads from and writes to a byte string; it knows how much is left, as a file gate does.
class FuzzMemGate : public VirtualGate {
public:
    std::string m_bytes;

    void IniKey(GateKey const&) override {}
    bool Open(e_RW mode) override {
        if (m_mode != -1 || (mode != e_RW_READ && mode != e_RW_WRITE)) return false;
        m_mode = mode;
        m_pos = 0;
        if (mode == e_RW_WRITE) m_bytes.clear();
        return true;
    }
    bool Close() override {
        m_mode = -1;
        return true;
    }
    bool Write(void const* data, unsigned long long size) override {
        if (m_mode != e_RW_WRITE) return false;
        if (size > 0)
            m_bytes.append(static_cast<char const*>(data), static_cast<std::size_t>(size));
        return true;
    }
    bool Read(void* data, unsigned long long size) override {
        if (m_mode != e_RW_READ) return false;
        if (size > m_bytes.size() - m_pos) return false;
        if (size > 0) std::memcpy(data, m_bytes.data() + m_pos, static_cast<std::size_t>(size));
        m_pos += static_cast<std::size_t>(size);
        return true;
    }
    bool IsOpenGate() const override { return m_mode != -1; }
    GateKey const& Key() const override { return m_key; }
    unsigned long long BytesLeft() const override {
        return m_mode == e_RW_READ ? m_bytes.size() - m_pos : 0;
    }

private:
    HddGateKey m_key{DynamicString<char>()};
    int m_mode = -1;
    std::size_t m_pos = 0;
};

// Every class of the cell layer and the gate classes; once.
inline bool StartChunkFuzzRegistry() {
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterGateCells();
    return true;
}
