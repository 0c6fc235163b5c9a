#pragma once

// Writing seed files for the corpus makers: a selector byte (which reader and block size the
// fuzz entry point uses) followed by an exported stream.

#include "base/MemBlock.h"

#include <cstdio>
#include <string>
#include <vector>

// Writes everything the stream holds to folder/name; false when any step fails.
inline bool WriteStreamFile(std::string const& folder, char const* name, MemBlock& stream) {
    std::vector<unsigned char> bytes(stream.DataSize());
    MemBlockR reader(stream);
    if (!reader.ReadNextRaw(bytes.data(), bytes.size())) return false;
    std::string const path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool const ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// One seed: the selector byte, then what obj.Export writes.
template <class E>
bool SaveSeed(std::string const& folder, char const* name, unsigned char selector, E const& obj) {
    MemBlock stream(1024);
    MemBlockW writer(stream);
    writer.WriteNextRaw(&selector, 1);
    if (!obj.Export(writer)) return false;
    return WriteStreamFile(folder, name, stream);
}
