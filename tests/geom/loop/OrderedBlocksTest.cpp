// The blocked ordered list (OrderedBlocks) against std::set on the same calls: the order of the
// whole list, the neighbours each insertion and removal reports and the ids from a key on must
// be those of the set, for an empty list, a single id, blocks of a few ids (so that nearly
// every call splits, merges or empties a block) and the size the sweep uses, under random
// insertions and removals and under an order that changes between calls as a sweep's does.

#include "geom/loop/OrderedBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace {

// Ids ordered by a key of their own, ties by id; the keys may be changed between calls so long
// as the ids in the list keep their order.
struct BlocksKeyLess {
    std::vector<double> const* keys;
    bool operator()(int a, int b) const {
        double const ka = (*keys)[static_cast<size_t>(a)];
        double const kb = (*keys)[static_cast<size_t>(b)];
        return ka != kb ? ka < kb : a < b;
    }
};

using BlocksUnderTest = OrderedBlocks<BlocksKeyLess>;
using BlocksModel = std::set<int, BlocksKeyLess>;

std::vector<int> BlocksIds(BlocksUnderTest const& list) {
    std::vector<int> ids;
    list.ForEach([&ids](int k) { ids.push_back(k); });
    return ids;
}

// The neighbours the set gives id, which it holds.
BlocksUnderTest::Sides BlocksModelSides(BlocksModel const& set, int id) {
    auto const it = set.find(id);
    BlocksUnderTest::Sides s;
    if (it != set.begin()) s.prev = *std::prev(it);
    if (std::next(it) != set.end()) s.next = *std::next(it);
    return s;
}

// The ids from the first whose key is not below key on, at most count of them.
std::vector<int> BlocksFrom(BlocksUnderTest const& list, std::vector<double> const& keys,
                            double key, size_t count) {
    std::vector<int> got;
    list.From([&](int k) { return keys[static_cast<size_t>(k)] < key; },
              [&](int k) {
                  got.push_back(k);
                  return got.size() < count;
              });
    return got;
}

std::vector<int> BlocksModelFrom(BlocksModel const& set, std::vector<double> const& keys,
                                 double key, size_t count) {
    std::vector<int> got;
    for (int k : set) {
        if (keys[static_cast<size_t>(k)] < key) continue;
        if (got.size() == count) break;
        got.push_back(k);
    }
    return got;
}

TEST(OrderedBlocks, EmptyAndOne) {
    std::vector<double> keys = {3, 1};
    BlocksUnderTest list(BlocksKeyLess{&keys}, 4);
    list.Reserve(keys.size());
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(BlocksIds(list).empty());
    EXPECT_TRUE(BlocksFrom(list, keys, 0, 10).empty());

    auto const in = list.Insert(1);
    EXPECT_EQ(in.prev, -1);
    EXPECT_EQ(in.next, -1);
    EXPECT_FALSE(list.Empty());
    EXPECT_EQ(BlocksIds(list), std::vector<int>{1});
    EXPECT_EQ(BlocksFrom(list, keys, 1, 10), std::vector<int>{1});
    EXPECT_TRUE(BlocksFrom(list, keys, 1.5, 10).empty());

    auto const out = list.Erase(1);
    EXPECT_EQ(out.prev, -1);
    EXPECT_EQ(out.next, -1);
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(BlocksIds(list).empty());

    // Emptied, it fills again.
    list.Insert(0);
    auto const second = list.Insert(1);
    EXPECT_EQ(second.prev, -1);
    EXPECT_EQ(second.next, 0);
    EXPECT_EQ(BlocksIds(list), (std::vector<int>{1, 0}));
}

// Random insertions and removals against the set, block sizes from the smallest to the sweep's;
// the keys of the ids in the list all move on by one map that keeps their order (as a sweep
// line moving on keeps that of the segments it meets), and ids come back after removal.
struct BlocksCase {
    size_t cap;
    int ids;
    int steps;
    double insertShare; // of the steps that insert, while there are ids to insert
};

class OrderedBlocksRandom : public testing::TestWithParam<BlocksCase> {};

TEST_P(OrderedBlocksRandom, AsTheSet) {
    BlocksCase const c = GetParam();
    std::mt19937 rng(static_cast<unsigned>(c.cap * 7919 + static_cast<size_t>(c.ids)));
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> keys(static_cast<size_t>(c.ids));
    // Few distinct keys, so that ties broken by id are common.
    for (double& k : keys) k = std::floor(unit(rng) * c.ids / 4);
    BlocksUnderTest list(BlocksKeyLess{&keys}, c.cap);
    list.Reserve(keys.size());
    BlocksModel set(BlocksKeyLess{&keys});
    std::vector<int> out(static_cast<size_t>(c.ids));
    for (int k = 0; k < c.ids; ++k) out[static_cast<size_t>(k)] = k;
    std::vector<int> in;
    for (int step = 0; step < c.steps; ++step) {
        bool const insert = !out.empty() && (in.empty() || unit(rng) < c.insertShare);
        if (insert) {
            size_t const pick = static_cast<size_t>(unit(rng) * static_cast<double>(out.size()));
            int const id = out[pick];
            out[pick] = out.back();
            out.pop_back();
            // A key fresh for the id coming in, among those of the list.
            keys[static_cast<size_t>(id)] = std::floor(unit(rng) * c.ids / 4);
            set.insert(id);
            auto const got = list.Insert(id);
            auto const want = BlocksModelSides(set, id);
            ASSERT_EQ(got.prev, want.prev) << "insert " << id << " at step " << step;
            ASSERT_EQ(got.next, want.next) << "insert " << id << " at step " << step;
            in.push_back(id);
        } else {
            size_t const pick = static_cast<size_t>(unit(rng) * static_cast<double>(in.size()));
            int const id = in[pick];
            in[pick] = in.back();
            in.pop_back();
            auto const want = BlocksModelSides(set, id);
            set.erase(id);
            auto const got = list.Erase(id);
            ASSERT_EQ(got.prev, want.prev) << "erase " << id << " at step " << step;
            ASSERT_EQ(got.next, want.next) << "erase " << id << " at step " << step;
            out.push_back(id);
        }
        if (step % 16 == 0) {
            // Every key moved by one increasing map: the order of the list holds.
            for (double& k : keys) k = 2 * k + 1;
            ASSERT_EQ(BlocksIds(list), std::vector<int>(set.begin(), set.end()))
                << "at step " << step;
            double const key = std::floor(unit(rng) * c.ids / 2) * 2 + 1;
            ASSERT_EQ(BlocksFrom(list, keys, key, 5), BlocksModelFrom(set, keys, key, 5))
                << "from " << key << " at step " << step;
            // Back to the keys' scale, so that fresh keys fall among them.
            for (double& k : keys) k = (k - 1) / 2;
        }
        ASSERT_EQ(list.Empty(), set.empty());
    }
    // Emptied one by one from the front, each removal reports no id before it.
    while (!set.empty()) {
        int const id = *set.begin();
        auto const want = BlocksModelSides(set, id);
        set.erase(set.begin());
        auto const got = list.Erase(id);
        ASSERT_EQ(got.prev, -1);
        ASSERT_EQ(got.next, want.next);
    }
    EXPECT_TRUE(list.Empty());
}

INSTANTIATE_TEST_SUITE_P(Blocks, OrderedBlocksRandom,
                         testing::Values(BlocksCase{2, 40, 2000, 0.6}, BlocksCase{3, 60, 3000, 0.5},
                                         BlocksCase{4, 200, 5000, 0.55},
                                         BlocksCase{8, 500, 8000, 0.7},
                                         BlocksCase{256, 3000, 20000, 0.6},
                                         BlocksCase{256, 3000, 20000, 0.45}));

// Ids inserted in order fill block after block, then leave from the middle out: every block
// boundary is crossed by the neighbours reported.
TEST(OrderedBlocks, AscendingThenFromTheMiddle) {
    int const n = 100;
    std::vector<double> keys(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) keys[static_cast<size_t>(k)] = k;
    BlocksUnderTest list(BlocksKeyLess{&keys}, 4);
    list.Reserve(keys.size());
    for (int k = 0; k < n; ++k) {
        auto const s = list.Insert(k);
        ASSERT_EQ(s.prev, k - 1);
        ASSERT_EQ(s.next, -1);
    }
    std::vector<int> all(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) all[static_cast<size_t>(k)] = k;
    ASSERT_EQ(BlocksIds(list), all);
    for (int k = 0; k < n; ++k)
        ASSERT_EQ(BlocksFrom(list, keys, k - 0.5, 3), BlocksFrom(list, keys, k, 3));
    // Removing 50, 49, 51, 48, 52, ...: the neighbours are those at the gap's two sides.
    int lo = n / 2;
    int hi = n / 2;
    auto const first = list.Erase(n / 2);
    ASSERT_EQ(first.prev, n / 2 - 1);
    ASSERT_EQ(first.next, n / 2 + 1);
    auto const beyond = [n](int k) { return k < n ? k : -1; };
    while (lo > 1 || hi + 1 < n) {
        if (lo > 1) {
            auto const s = list.Erase(--lo);
            ASSERT_EQ(s.prev, lo - 1);
            ASSERT_EQ(s.next, beyond(hi + 1));
        }
        if (hi + 1 < n) {
            auto const s = list.Erase(++hi);
            ASSERT_EQ(s.prev, lo - 1);
            ASSERT_EQ(s.next, beyond(hi + 1));
        }
    }
    EXPECT_EQ(BlocksIds(list), std::vector<int>{0});
}

} // namespace
