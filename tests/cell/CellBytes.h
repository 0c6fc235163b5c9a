#pragma once

// Byte helpers for the stored-form tests of the cells: what a cell writes, and a stream made
// of given bytes. Streams use small blocks so that values cross block boundaries.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/MemBlock.h"
#include "cell/Cell.h"

using Bytes = std::vector<unsigned char>;

inline constexpr unsigned long long c_small_block = 5;

// Little-endian bytes of a value (the machine is little-endian, as the stored forms are).
template <class T>
Bytes RawBytes(T const& v) {
    Bytes b(sizeof(T));
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}

// The parts one after the other.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (Bytes const& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Everything the stream holds.
inline Bytes StreamBytes(MemBlock const& stream) {
    Bytes bytes(stream.DataSize());
    MemBlockR reader(stream);
    if (!bytes.empty()) reader.ReadNextRaw(bytes.data(), bytes.size());
    return bytes;
}

// What the cell's Export writes.
inline Bytes ExportBytes(Cell const& cell) {
    MemBlock stream(c_small_block);
    MemBlockW writer(stream);
    EXPECT_TRUE(cell.Export(writer));
    return StreamBytes(stream);
}

inline void FillStream(MemBlock& stream, Bytes const& bytes) {
    MemBlockW writer(stream);
    writer.WriteNextRaw(bytes.data(), bytes.size());
}

// Imports the bytes into cell; the result of Import.
inline bool ImportBytes(Cell& cell, Bytes const& bytes, double version = 0.0) {
    MemBlock stream(c_small_block);
    FillStream(stream, bytes);
    MemBlockR reader(stream);
    return cell.Import(reader, version);
}
