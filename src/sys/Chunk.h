#pragma once

// Chunk: one chunk of a chunk file in memory: the class key of the cell whose serialised data
// the payload holds, the data version that data was written with (as decimal text), two
// reserved values that every writer sets to 0 and every reader keeps, and the payload itself.
// A Container<Chunk> owns its chunks; VirtualGate writes and reads such lists.

#include "base/DynamicString.h"
#include "base/MemBlock.h"

class Chunk {
public:
    // Payloads built for writing are held in pieces of this size.
    static constexpr unsigned long long c_payload_piece = 1024;

    // The version text is copied.
    Chunk(unsigned long long key, DynamicString<char> const& version, unsigned long long reserved64,
          unsigned int reserved32);
    // The version number is written with "%.4f": 2023 gives "2023.0000".
    Chunk(unsigned long long key, double version, unsigned long long reserved64,
          unsigned int reserved32);
    Chunk(Chunk const&) = delete;
    Chunk& operator=(Chunk const&) = delete;

    unsigned long long m_key;
    DynamicString<char> m_version;
    unsigned long long m_reserved64;
    unsigned int m_reserved32;
    // As read from a file: the layout marker and the stored check value (0: none stored). A
    // chunk built for writing has the current marker; the writer computes its check itself.
    int m_marker = -2;
    unsigned long long m_check = 0;
    MemBlock m_payload{c_payload_piece};
};
