#pragma once

// What the fuzz entry points check with: a condition that aborts the run when it fails (the
// fuzzer then keeps the input), and the bytes a stored object writes.

#include "base/MemBlock.h"

#include <cstdlib>
#include <vector>

using FuzzBytes = std::vector<unsigned char>;

inline void Require(bool condition) {
    if (!condition) std::abort();
}

// Everything x.Export writes; the export must succeed.
template <class X>
FuzzBytes ExportedBytes(X const& x) {
    MemBlock stream(1024);
    MemBlockW writer(stream);
    Require(x.Export(writer));
    FuzzBytes out(stream.DataSize());
    MemBlockR reader(stream);
    if (!out.empty()) Require(reader.ReadNextRaw(out.data(), out.size()));
    return out;
}

// Reads bytes (what an object wrote) into back at the given version, through a stream of small
// blocks so that values straddle them: the read must succeed, end at the last byte and give an
// object that writes the same bytes.
template <class X>
void RequireReadsBack(FuzzBytes const& bytes, X& back, double version) {
    MemBlock again(13);
    MemBlockW w(again);
    w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(again);
    Require(back.Import(r, version));
    Require(r.GetPos() == bytes.size());
    Require(ExportedBytes(back) == bytes);
}
