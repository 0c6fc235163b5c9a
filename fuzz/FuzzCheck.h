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
