/*
 * Checks a hash table that stores pointers to key and value pairs in a power-of-two number of
 * slots and resolves collisions by linear probing. Move hands a pair to the table, which deletes
 * it when it is replaced or when the table goes; a refused pair stays with the caller. Before
 * storing, Move doubles the slots until the pairs held plus the look-ahead in its second argument
 * fit within 75 percent. TrackLog records the deleted and living values, so the tests can follow
 * ownership as well as slot positions.
 */
#include "base/HashContainer.h"

#include "TrackedItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Key = HashKeySimple<unsigned long long, unsigned long long>;
using HashContainerTable = HashContainer<Key, TrackedItem, 75>;
using PairT = Pair<Key, TrackedItem>;

// The pair is made with new because the table frees it with delete.
PairT* NewPair(unsigned long long key, int value) {
    return new PairT{Key{key}, TrackedItem(value)};
}

// Slot index of every key, in the order given.
std::vector<int> SlotsOf(HashContainerTable const& t, std::vector<unsigned long long> const& keys) {
    std::vector<int> out;
    for (unsigned long long k : keys) out.push_back(t.FindInternal(Key{k}));
    return out;
}

using HashContainerTest = TrackedTest;

TEST_F(HashContainerTest, ConstructionRoundsTheExpectedCountUpToAPowerOfTwo) {
    struct Case {
        int expected;
        int slots;
    };
    // Counts of zero or less give a table without slots, which refuses pairs until InitSlots is
    // called.
    for (Case const& c : {Case{5, 8}, Case{8, 8}, Case{1, 1}, Case{0, 0}, Case{-4, 0}, Case{9, 16},
                          Case{256, 256}}) {
        HashContainerTable t(c.expected);
        EXPECT_EQ(t.SlotCount(), c.slots) << c.expected;
        EXPECT_EQ(t.m_slots.Capacity(), c.slots) << c.expected;
        EXPECT_EQ(t.Count(), 0);
    }
}

TEST_F(HashContainerTest, LinearProbingFromTheHomeSlot) {
    HashContainerTable t(8);
    EXPECT_TRUE(t.Move(NewPair(3, 30), 1));
    EXPECT_TRUE(t.Move(NewPair(11, 110), 1));
    // Keys 3 and 11 both leave remainder 3 by 8, so 11 moves on to slot 4. Looking for 19 passes
    // slots 3 and 4 and ends at the empty slot 5; key 4 starts at slot 4 and ends there too.
    EXPECT_EQ(SlotsOf(t, {3, 11, 19, 4}), (std::vector<int>{3, 4, -1, -1}));
    ASSERT_NE(t.Find(Key{11}), nullptr);
    EXPECT_EQ(t.Find(Key{11})->value, 110);
    EXPECT_EQ(t.Find(Key{19}), nullptr);

    // Probing wraps from the last slot to slot 0.
    EXPECT_TRUE(t.Move(NewPair(7, 70), 1));
    EXPECT_TRUE(t.Move(NewPair(15, 150), 1));
    EXPECT_EQ(SlotsOf(t, {7, 15}), (std::vector<int>{7, 0}));
    EXPECT_EQ(t.Count(), 4);
}

TEST_F(HashContainerTest, KeysSharingAHomeSlotQueueInInsertionOrder) {
    HashContainerTable t(8);
    // All four keys have home slot 0 and fill slots 0 to 3 as they arrive. The search for 32
    // passes them and stops at the empty slot 4.
    for (unsigned long long k : {0ull, 16ull, 8ull, 24ull}) t.Move(NewPair(k, 1), 1);
    EXPECT_EQ(SlotsOf(t, {0, 16, 8, 24, 32}), (std::vector<int>{0, 1, 2, 3, -1}));
}

TEST_F(HashContainerTest, AnEqualKeyReplacesAndFreesTheStoredPair) {
    HashContainerTable t(8);
    t.Move(NewPair(3, 30), 1);
    t.Move(NewPair(11, 110), 1);
    EXPECT_TRUE(t.Move(NewPair(3, 31), 1));
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(TrackLog::s_deleted, (std::vector<int>{30}));
    EXPECT_EQ(t.FindInternal(Key{3}), 3);
    EXPECT_EQ(t.Find(Key{3})->value, 31);

    // The very pair stored once more is kept, not freed.
    PairT* const held = t.m_slots[3];
    // Freeing the stored pair before comparing pointers would leave the slot pointing at deleted
    // memory.
    EXPECT_TRUE(t.Move(held, 1));
    EXPECT_EQ(t.m_slots[3], held);
    EXPECT_EQ(t.Count(), 2);
}

TEST_F(HashContainerTest, TheTableDoublesBeforeItsLoadPassesTheLimit) {
    HashContainerTable t(8);
    for (unsigned long long k = 1; k <= 6; ++k) t.Move(NewPair(k * 5, 0), 1);
    EXPECT_EQ(t.SlotCount(), 8); // 6 of 8 is the limit, still allowed
    // A seventh pair would fill 7 of 8 slots, above 75 percent, so the table grows to 16 before
    // storing it.
    t.Move(NewPair(7 * 5, 0), 1);
    EXPECT_EQ(t.SlotCount(), 16);
    EXPECT_EQ(t.m_slots.Capacity(), 16);
    EXPECT_EQ(t.Count(), 7);
    for (unsigned long long k = 1; k <= 7; ++k) EXPECT_NE(t.FindInternal(Key{k * 5}), -1) << k;
}

TEST_F(HashContainerTest, TheClassRegistryGrowsAtThe193rdAnd385thRegistration) {
    HashContainerTable t(256);
    std::vector<int> grownAt;
    int slots = t.SlotCount();
    for (int k = 1; k <= 400; ++k) {
        // The product wraps modulo 2^64. As the multiplier is odd, different k still give
        // different keys, so no registration replaces another.
        t.Move(NewPair(0x9E3779B97F4A7C15ull * static_cast<unsigned long long>(k), k), 1);
        if (t.SlotCount() != slots) {
            grownAt.push_back(k);
            slots = t.SlotCount();
        }
    }
    // 256 slots allow 192 pairs and 512 allow 384, so the next pair after each limit causes the
    // doubling.
    EXPECT_EQ(grownAt, (std::vector<int>{193, 385}));
    EXPECT_EQ(slots, 1024);
    EXPECT_EQ(t.Count(), 400);
}

TEST_F(HashContainerTest, ALookAheadGrowsEarlyInOneStep) {
    using Big = HashContainer<Key, int, 75>;
    Big t(2048);
    for (unsigned long long k = 0; k < 513; ++k) t.Move(new Pair<Key, int>{Key{k}, 0}, 1);
    EXPECT_EQ(t.SlotCount(), 2048);
    // 2048 slots allow 1536 pairs. The 513 held plus a look-ahead of 1024 make 1537, one too many,
    // although a look-ahead of 1 would have fitted easily.
    t.Move(new Pair<Key, int>{Key{9999}, 0}, 1024);
    EXPECT_EQ(t.SlotCount(), 4096);

    // A look-ahead far beyond one doubling grows several times at once.
    Big u(8);
    u.Move(new Pair<Key, int>{Key{1}, 0}, 100);
    EXPECT_EQ(u.SlotCount(), 256); // 128 slots would allow only 96 pairs
}

TEST_F(HashContainerTest, ATableWithoutSlotsTakesNothingUntilSized) {
    HashContainerTable t;
    PairT* pair = NewPair(3, 30);
    // The refused pair is not freed, so the same pointer can be stored further down once the table
    // has slots.
    EXPECT_FALSE(t.Move(pair, 1));
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.FindInternal(Key{3}), -1);
    EXPECT_EQ(t.Find(Key{3}), nullptr);
    EXPECT_FALSE(t.Move(nullptr, 1));

    EXPECT_TRUE(t.InitSlots(200));
    EXPECT_EQ(t.SlotCount(), 256);
    EXPECT_FALSE(t.InitSlots(512)); // already sized
    EXPECT_TRUE(t.Move(pair, 1));
    EXPECT_EQ(t.FindInternal(Key{3}), 3);
}

TEST_F(HashContainerTest, ResizeAndRehashKeepsEveryPair) {
    HashContainerTable t(4);
    for (unsigned long long k : {1ull, 5ull, 9ull}) t.Move(NewPair(k, static_cast<int>(k)), 1);
    // In four slots the three keys shared home slot 1. With 32 slots each gets a home of its own,
    // so positions must be worked out anew and not copied.
    t.ResizeAndRehash(32);
    EXPECT_EQ(t.SlotCount(), 32);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(SlotsOf(t, {1, 5, 9}), (std::vector<int>{1, 5, 9}));
    // Rehashing moves the pointers, so no pair is deleted or rebuilt.
    EXPECT_TRUE(TrackLog::s_deleted.empty());

    // Too few slots for the pairs stored: refused, nothing lost.
    t.ResizeAndRehash(3);
    t.ResizeAndRehash(0);
    EXPECT_EQ(t.SlotCount(), 32);
    EXPECT_EQ(t.Count(), 3);
}

TEST_F(HashContainerTest, PointerKeysHashByAddress) {
    using PKey = HashKeySimple<int const*, unsigned long long>;
    HashContainer<PKey, int, 75> t(64);
    // Every cell holds 0. Keys compared by content would all be equal and leave one pair, whereas
    // addresses keep ten apart.
    int cells[10] = {};
    for (int k = 0; k < 10; ++k) t.Move(new Pair<PKey, int>{PKey{&cells[k]}, k}, 1);
    for (int k = 0; k < 10; ++k) {
        int const* v = t.Find(PKey{&cells[k]});
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(*v, k);
    }
    int other = 0;
    EXPECT_EQ(t.FindInternal(PKey{&other}), -1);
}

TEST_F(HashContainerTest, DestroyingTheTableDeletesEveryPair) {
    {
        HashContainerTable t(16);
        // Forty pairs take the table from 16 to 64 slots, so the pairs deleted at the end of the
        // block have been through two rehashes.
        for (unsigned long long k = 0; k < 40; ++k) t.Move(NewPair(k, 0), 1);
        EXPECT_EQ(TrackLog::s_alive, 40);
    }
    EXPECT_EQ(TrackLog::s_alive, 0);
}

} // namespace
