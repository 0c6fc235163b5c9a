// Pools of blocks of one size: blocks are distinct, aligned and writable, a block given back is
// taken again before a new one, a thread holds a bounded number of free blocks, and blocks move
// between threads.

#include "base/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t c_blockSize = 48;
using Pool = BlockPool<c_blockSize>;

// The blocks sorted by address do not overlap.
bool Disjoint(std::vector<void*> blocks) {
    std::sort(blocks.begin(), blocks.end());
    for (size_t k = 1; k < blocks.size(); ++k)
        if (reinterpret_cast<std::uintptr_t>(blocks[k]) -
                reinterpret_cast<std::uintptr_t>(blocks[k - 1]) <
            c_blockSize)
            return false;
    return true;
}

} // namespace

TEST(BlockPool, BlocksAreDistinctAlignedAndHoldTheirBytes) {
    std::vector<void*> blocks;
    int const n = 3 * Pool::c_batch + 7;
    for (int k = 0; k < n; ++k) {
        void* b = Pool::Take();
        ASSERT_NE(b, nullptr);
        // A size that is a multiple of the allocator's alignment keeps every block aligned.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
        std::memset(b, k & 0xff, c_blockSize);
        blocks.push_back(b);
    }
    EXPECT_TRUE(Disjoint(blocks));
    for (int k = 0; k < n; ++k) {
        auto const* bytes = static_cast<unsigned char const*>(blocks[k]);
        EXPECT_EQ(bytes[0], k & 0xff);
        EXPECT_EQ(bytes[c_blockSize - 1], k & 0xff);
    }
    for (void* b : blocks) Pool::Give(b);
}

TEST(BlockPool, AGivenBlockIsTakenAgainAndAThreadKeepsFewFreeBlocks) {
    void* a = Pool::Take();
    Pool::Give(a);
    EXPECT_EQ(Pool::Take(), a);
    Pool::Give(a);
    Pool::Give(nullptr); // nothing given
    // However many are given back, the thread keeps fewer than two batches of them.
    std::vector<void*> blocks;
    for (int k = 0; k < 5 * Pool::c_batch; ++k) blocks.push_back(Pool::Take());
    for (void* b : blocks) Pool::Give(b);
    EXPECT_LT(Pool::CachedCount(), 2 * Pool::c_batch);
    // And they serve again: as many taken anew are again distinct.
    std::vector<void*> again;
    for (int k = 0; k < 5 * Pool::c_batch; ++k) again.push_back(Pool::Take());
    EXPECT_TRUE(Disjoint(again));
    for (void* b : again) Pool::Give(b);
}

TEST(BlockPool, BlocksMoveBetweenThreadsAndNoneIsHandedOutTwice) {
    int const threads = 4;
    int const each = 2 * Pool::c_batch + 11;
    std::vector<std::vector<void*>> taken(threads);
    {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (int k = 0; k < each; ++k) {
                    void* b = Pool::Take();
                    std::memset(b, t, c_blockSize);
                    taken[t].push_back(b);
                }
                // Some given back and taken again on this thread, before it ends.
                for (int k = 0; k < each / 2; ++k) Pool::Give(taken[t][k]);
                for (int k = 0; k < each / 2; ++k) taken[t][k] = Pool::Take();
                for (int k = 0; k < each / 2; ++k) std::memset(taken[t][k], t, c_blockSize);
            });
        for (std::thread& w : workers) w.join();
    }
    std::vector<void*> all;
    for (int t = 0; t < threads; ++t) {
        for (void* b : taken[t]) {
            auto const* bytes = static_cast<unsigned char const*>(b);
            EXPECT_EQ(bytes[0], t);
            EXPECT_EQ(bytes[c_blockSize - 1], t);
        }
        all.insert(all.end(), taken[t].begin(), taken[t].end());
    }
    EXPECT_TRUE(Disjoint(all));
    // Given back here, on another thread than the one that took them, they serve this one.
    for (void* b : all) Pool::Give(b);
    std::vector<void*> again;
    for (size_t k = 0; k < all.size(); ++k) again.push_back(Pool::Take());
    EXPECT_TRUE(Disjoint(again));
    for (void* b : again) Pool::Give(b);
}

namespace {

// On a thread of its own, n blocks of the pool P taken, marked and given back; the blocks.
template <class P>
std::vector<void*> TakeAndGiveOnAThread(int n) {
    std::vector<void*> blocks;
    std::thread([&] {
        for (int k = 0; k < n; ++k) blocks.push_back(P::Take());
        for (void* b : blocks) std::memset(b, 0x5a, sizeof(void*));
        for (void* b : blocks) P::Give(b);
    }).join();
    return blocks;
}

// On a thread of its own, n blocks of the pool P taken; the blocks, sorted.
template <class P>
std::vector<void*> TakeOnAThread(int n) {
    std::vector<void*> blocks;
    std::thread([&] {
        for (int k = 0; k < n; ++k) blocks.push_back(P::Take());
    }).join();
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

} // namespace

// What one thread gives back in whole batches another takes again, every block once. A pool of
// a size that no other case uses, so that only whole batches are free.
TEST(BlockPool, BatchesGivenBackServeAnotherThreadWhole) {
    using Wide = BlockPool<2 * c_blockSize>;
    for (int batches : {1, 4, 9}) {
        int const n = batches * Wide::c_batch;
        std::vector<void*> given = TakeAndGiveOnAThread<Wide>(n);
        std::sort(given.begin(), given.end());
        EXPECT_EQ(std::adjacent_find(given.begin(), given.end()), given.end());
        EXPECT_EQ(TakeOnAThread<Wide>(n), given) << batches << " batches";
        for (void* b : given) Wide::Give(b);
    }
}
