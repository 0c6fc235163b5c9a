// Buffers for millions of items: blocks of every size are aligned and hold their bytes, a large
// block is aligned to the large-page size, and a vector over them grows across that size and
// back keeping its items, values given where a caller gives them; room made ready ahead of a fill
// keeps the items and the size.

#include "base/LargeBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

TEST(LargeBuffer, BlocksOfEverySizeAreAlignedAndHoldTheirBytes) {
    std::size_t const sizes[] = {1,
                                 64,
                                 4096,
                                 c_largeBufferBlock - 1,
                                 c_largeBufferBlock,
                                 c_largeBufferBlock + 1,
                                 3 * c_largeBufferBlock + 12345};
    for (std::size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<unsigned char*>(LargeBufferAlloc(bytes));
        ASSERT_NE(p, nullptr);
        auto const at = reinterpret_cast<std::uintptr_t>(p);
        EXPECT_EQ(at % alignof(std::max_align_t), 0u);
        if (bytes >= c_largeBufferBlock) {
            EXPECT_EQ(at % c_largeBufferBlock, 0u);
        }
        // Every byte is the caller's: the first, the last, and a pattern across the block.
        std::memset(p, 0xA5, bytes);
        p[bytes - 1] = 2;
        p[0] = 1;
        EXPECT_EQ(p[0], 1);
        if (bytes > 1) {
            EXPECT_EQ(p[bytes - 1], 2);
        }
        if (bytes > 2) {
            EXPECT_EQ(p[bytes / 2], 0xA5);
        }
        LargeBufferFree(p, bytes);
    }
    LargeBufferFree(nullptr, 0); // nothing to give back
    LargeBufferFree(nullptr, c_largeBufferBlock);
}

TEST(LargeBuffer, AnImpossibleSizeIsRefused) {
    EXPECT_THROW(LargeBufferAlloc(std::size_t(-1)), std::bad_alloc);
    LargeBufferAllocator<std::uint64_t> a;
    EXPECT_THROW((void)a.allocate(std::size_t(-1) / 4), std::bad_array_new_length);
}

TEST(LargeBuffer, AVectorGrowsAcrossTheLargeSizeAndBackKeepingItsItems) {
    // Past the large size by push_back (moving from heap blocks to large ones), then shrunk
    // and grown again in place.
    std::size_t const n = 3 * c_largeBufferBlock / sizeof(int) + 17;
    LargeVector<int> v;
    for (std::size_t k = 0; k < n; ++k) v.push_back(int(k * 7));
    ASSERT_EQ(v.size(), n);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % c_largeBufferBlock, 0u);
    bool same = true;
    for (std::size_t k = 0; k < n; ++k) same = same && v[k] == int(k * 7);
    EXPECT_TRUE(same);
    v.resize(10);
    v.resize(n); // items past 10 are unset: written before they are read
    for (std::size_t k = 10; k < n; ++k) v[k] = -int(k);
    EXPECT_EQ(v[9], 63);
    EXPECT_EQ(v[n - 1], -int(n - 1));
    // A copy and a swap carry the items; the copy has blocks of its own.
    LargeVector<int> w(v);
    EXPECT_NE(w.data(), v.data());
    EXPECT_EQ(w, v);
    LargeVector<int>().swap(v);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(w[n - 1], -int(n - 1));
}

TEST(LargeBuffer, ValuesGivenAreSetAndItemsWithConstructorsAreMade) {
    // assign and resize with a value set every item, as for any vector.
    std::size_t const n = c_largeBufferBlock / sizeof(int) + 5;
    LargeVector<int> v;
    v.assign(n, -1);
    bool all = true;
    for (int x : v) all = all && x == -1;
    EXPECT_TRUE(all);
    v.resize(n + 3, 9);
    EXPECT_EQ(v[n + 2], 9);
    v.insert(v.begin() + 1, {4, 5});
    EXPECT_EQ(v[1], 4);
    EXPECT_EQ(v[2], 5);
    EXPECT_EQ(v[3], -1);
    // A class type is default-constructed: its own initialisers hold.
    LargeVector<std::string> s(3);
    EXPECT_TRUE(s[2].empty());
    s.emplace_back(4, 'x');
    EXPECT_EQ(s.back(), "xxxx");
}

TEST(LargeBuffer, RoomMadeReadyKeepsTheItemsAndTheSize) {
    struct Case {
        char const* name;
        std::size_t held; // items before
        std::size_t room; // asked for
    };
    std::size_t const large = 2 * c_largeBufferBlock / sizeof(std::uint64_t) + 3;
    Case const cases[] = {
        {"an empty vector, small room", 0, 10},
        {"an empty vector, large room", 0, large},
        {"items kept across large room", 1000, large},
        {"room it has already", 1000, 10},
        {"no room at all", 5, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        LargeVector<std::uint64_t> v;
        for (std::size_t k = 0; k < c.held; ++k) v.push_back(k * 3 + 1);
        std::size_t const before = v.capacity();
        LargeBufferReady(v, c.room);
        EXPECT_EQ(v.size(), c.held);
        EXPECT_GE(v.capacity(), std::max(c.room, before));
        bool same = true;
        for (std::size_t k = 0; k < c.held; ++k) same = same && v[k] == k * 3 + 1;
        EXPECT_TRUE(same);
        // The room is the vector's: a fill up to it stays in place.
        std::uint64_t const* at = v.data();
        v.resize(std::max(c.room, c.held), 7);
        if (c.room > 0) {
            EXPECT_EQ(v.data(), at);
        }
        EXPECT_EQ(v.back() == 7, c.room > c.held);
    }
    // Items smaller than a step, and of a class type.
    LargeVector<char> bytes;
    LargeBufferReady(bytes, c_largeBufferBlock + 1);
    EXPECT_TRUE(bytes.empty());
    EXPECT_GE(bytes.capacity(), c_largeBufferBlock + 1);
    LargeVector<std::string> words(2, "ab");
    LargeBufferReady(words, 5000);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1], "ab");
    EXPECT_GE(words.capacity(), 5000u);
}
