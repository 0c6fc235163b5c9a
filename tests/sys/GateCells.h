#pragma once

// Cells and helpers for the gate and preset tests: a registry set up for one test, a cell that
// carries bytes and can be told to fail its export, and a little-endian byte builder for
// hand-made chunk files.

#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "cell/Cell.h"
#include "cell/RegisterAllCells.h"
#include "sys/VirtualGate.h"

#include <gtest/gtest.h>
#include <string>

class GateTestCell : public Cell {
    CELL_IDENTITY(Cell, "GateTestCell")

    std::string m_bytes;
    bool m_failExport = false;
    double m_version = 2023.0;
    int m_dirtyRecur = 0;
    double m_importedVersion = -1.0;
    std::string m_iniName; // the proposed preset name; none when empty

    static GateTestCell* Create() { return new GateTestCell(); }

    double DataVer() const override { return m_version; }
    bool PopupIniName(DynamicString<char>& name) const override {
        if (m_iniName.empty()) return false;
        name.AddString(m_iniName.c_str());
        return true;
    }
    void DirtyRecur() override { ++m_dirtyRecur; }
    bool Export(MemBlockW& out) const override {
        if (m_failExport) return false;
        return m_bytes.empty() || out.WriteNextRaw(m_bytes.data(), m_bytes.size());
    }
    // Takes every byte left in the stream.
    bool Import(MemBlockR& in, double version) override {
        m_importedVersion = version;
        std::string bytes(static_cast<std::size_t>(in.BytesLeft()), '\0');
        if (!bytes.empty() && !in.ReadNextRaw(bytes.data(), bytes.size())) return false;
        // A damaged stream is found only after part of the data was taken.
        m_bytes = bytes;
        return bytes != "refuse";
    }
};

// The registry with the cell layer's classes, the gate classes and the test cell, for the life
// of the object.
class GateRegistry {
public:
    GateRegistry() {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterGateCells();
        RegisterCellClass<GateTestCell>();
    }
    ~GateRegistry() { Cell::FreeCellTable(); }
    GateRegistry(GateRegistry const&) = delete;
    GateRegistry& operator=(GateRegistry const&) = delete;
};

// Little-endian bytes, built field by field.
class GateBytes {
public:
    GateBytes& U32(unsigned int v) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    GateBytes& U64(unsigned long long v) {
        for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    GateBytes& I32(int v) { return U32(static_cast<unsigned int>(v)); }
    GateBytes& Raw(const std::string& s) {
        m_bytes += s;
        return *this;
    }
    // A version block: its size, then count and 16-bit units.
    GateBytes& VersionBlock(const std::string& text) {
        U64(4 + 2 * text.size());
        U32(static_cast<unsigned int>(text.size()));
        for (char c : text) {
            m_bytes.push_back(c);
            m_bytes.push_back((static_cast<unsigned char>(c) & 0x80) ? '\xFF' : '\0');
        }
        return *this;
    }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

inline std::string GatePayloadOf(const MemBlock& block) {
    std::string bytes(static_cast<std::size_t>(block.DataSize()), '\0');
    MemBlockR reader(block);
    if (!bytes.empty()) reader.ReadNextRaw(bytes.data(), bytes.size());
    return bytes;
}
