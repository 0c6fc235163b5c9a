// The blocked ordered list (OrderedBlocks) against std::set on the same calls: the order of the
// whole list, the neighbours each insertion and removal reports and the ids from a key on must
// be those of the set, for an empty list, a single id, blocks of a few ids (so that nearly
// every call splits, merges or empties a block) and the size the sweep uses, under random
// insertions and removals and under an order that changes between calls as a sweep's does;
// and the same where the insertions and looks from a key start from a hint: an id next to the
// place, one far from it, one that left the list, none.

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

// The ids from the first whose key is not below key on, at most count of them, looked for from
// hint; first receives the first of them that From reports.
std::vector<int> BlocksFrom(BlocksUnderTest const& list, std::vector<double> const& keys,
                            double key, size_t count, int hint = -1, int* first = nullptr) {
    std::vector<int> got;
    int const f = list.From([&](int k) { return keys[static_cast<size_t>(k)] < key; },
                            [&](int k) {
                                got.push_back(k);
                                return got.size() < count;
                            },
                            hint);
    if (first != nullptr) *first = f;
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
    double insertShare;  // of the steps that insert, while there are ids to insert
    bool hinted = false; // insertions and looks start from hints
};

// A hint for a look at the place of key in the set: an id beside that place, one anywhere in
// the list, one out of it (or past the ids reserved), or none.
int BlocksHint(BlocksModel const& set, std::vector<int> const& in, std::vector<int> const& out,
               std::vector<double> const& keys, double key, std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 9);
    int const kind = pick(rng);
    if (kind < 5 && !set.empty()) { // near: up to a few places either side
        auto it = std::find_if(set.begin(), set.end(),
                               [&](int k) { return !(keys[static_cast<size_t>(k)] < key); });
        int const steps = pick(rng) % 4;
        bool const back = pick(rng) % 2 == 0;
        for (int s = 0; s < steps; ++s) {
            if (back && it != set.begin())
                --it;
            else if (!back && it != set.end() && std::next(it) != set.end())
                ++it;
        }
        if (it == set.end()) it = std::prev(set.end());
        return *it;
    }
    if (kind < 7 && !in.empty()) return in[static_cast<size_t>(pick(rng)) % in.size()];
    if (kind < 8 && !out.empty()) return out[static_cast<size_t>(pick(rng)) % out.size()];
    if (kind < 9) return static_cast<int>(keys.size()) + 3;
    return -1;
}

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
            int const hint =
                c.hinted ? BlocksHint(set, in, out, keys, keys[static_cast<size_t>(id)], rng) : -1;
            set.insert(id);
            auto const got = list.Insert(id, hint);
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
            int const hint = c.hinted ? BlocksHint(set, in, out, keys, key, rng) : -1;
            int first = -2;
            std::vector<int> const want = BlocksModelFrom(set, keys, key, 5);
            ASSERT_EQ(BlocksFrom(list, keys, key, 5, hint, &first), want)
                << "from " << key << " hint " << hint << " at step " << step;
            ASSERT_EQ(first, want.empty() ? -1 : want.front());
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

INSTANTIATE_TEST_SUITE_P(
    Blocks, OrderedBlocksRandom,
    testing::Values(BlocksCase{2, 40, 2000, 0.6}, BlocksCase{3, 60, 3000, 0.5},
                    BlocksCase{4, 200, 5000, 0.55}, BlocksCase{8, 500, 8000, 0.7},
                    BlocksCase{256, 3000, 20000, 0.6}, BlocksCase{256, 3000, 20000, 0.45},
                    BlocksCase{2, 40, 2000, 0.6, true}, BlocksCase{4, 200, 5000, 0.55, true},
                    BlocksCase{8, 500, 8000, 0.7, true}, BlocksCase{256, 3000, 20000, 0.6, true}));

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

// Hints at the ends of the list and far from the place: ids appended after the last one, put
// in front from a hint at the far end, looked for below, among and above every key from the
// first, the last and a middle id; the answers are those of a search.
TEST(OrderedBlocks, HintsAtTheEndsAndFarAway) {
    int const n = 200;
    std::vector<double> keys(static_cast<size_t>(2 * n));
    for (int k = 0; k < 2 * n; ++k) keys[static_cast<size_t>(k)] = k < n ? k + n : k - n;
    BlocksUnderTest list(BlocksKeyLess{&keys}, 8);
    list.Reserve(keys.size());
    // 0 .. n - 1 (keys n .. 2n - 1), each after the last.
    for (int k = 0; k < n; ++k) {
        auto const s = list.Insert(k, k - 1);
        ASSERT_EQ(s.prev, k - 1);
        ASSERT_EQ(s.next, -1);
    }
    // n .. 2n - 1 (keys 0 .. n - 1), each before 0 and after the one before, hinted by the
    // last id of all.
    for (int k = n; k < 2 * n; ++k) {
        auto const s = list.Insert(k, n - 1);
        ASSERT_EQ(s.prev, k == n ? -1 : k - 1);
        ASSERT_EQ(s.next, 0);
    }
    std::vector<int> all;
    for (int k = n; k < 2 * n; ++k) all.push_back(k);
    for (int k = 0; k < n; ++k) all.push_back(k);
    ASSERT_EQ(BlocksIds(list), all);
    for (int const hint : {n, n - 1, 2 * n - 1, 0, n / 2, -1}) {
        SCOPED_TRACE(hint);
        for (double const key :
             {-1.0, 0.0, 0.5, double(n) - 0.5, double(n), 2.0 * n - 1, 2.0 * n}) {
            int first = -2;
            std::vector<int> const got = BlocksFrom(list, keys, key, 3, hint, &first);
            ASSERT_EQ(got, BlocksFrom(list, keys, key, 3));
            ASSERT_EQ(first, got.empty() ? -1 : got.front());
        }
    }
    EXPECT_TRUE(list.Holds(0));
    EXPECT_FALSE(list.Holds(-1));
    EXPECT_FALSE(list.Holds(2 * n));
    list.Erase(0);
    EXPECT_FALSE(list.Holds(0));
    // A hint that left the list is no hint.
    auto const back = list.Insert(0, 0);
    EXPECT_EQ(back.prev, 2 * n - 1);
    EXPECT_EQ(back.next, 1);
}
