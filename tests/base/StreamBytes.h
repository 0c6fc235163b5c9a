#pragma once

// The data of a stream as one flat byte buffer, for tests that compare stored forms byte by
// byte. The stream is read from its start through a reader, which must deliver every byte.

#include "base/MemBlock.h"

#include <gtest/gtest.h>

#include <vector>

inline std::vector<unsigned char> StreamBytes(MemBlock const& stream) {
    std::vector<unsigned char> out(stream.DataSize());
    MemBlockR reader(stream);
    if (!out.empty()) {
        EXPECT_TRUE(reader.ReadNextRaw(out.data(), out.size()));
    }
    EXPECT_EQ(reader.BytesLeft(), 0u);
    return out;
}
