/*
 * Checks the free routines that edit an owning array of item pointers given as block, count and
 * capacity. MoveItemToCont, InsertItemToCont and AddContToCont return the block to use from then
 * on, so the tests store the result back in m_items, while the count and capacity passed in are
 * updated by the call. Items record their making and deletion in the shared TrackLog, so a test
 * clears the deletion list before a step it wants to measure. Values turns the slots into ints and
 * gives 0 for a null slot. The closing test removes matching elements from arrays that hold values
 * instead of pointers.
 */
#include "base/ContainerAlgo.h"
#include "base/Container.h"

#include "TrackedItem.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using Cont = TrackedCont;
using Ints = std::vector<int>;

using ContainerAlgoTest = TrackedTest;

TEST_F(ContainerAlgoTest, MoveItemToContGrowsByTheStepWhenFull) {
    Cont c;
    for (int k = 0; k < 4; ++k)
        c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, new TrackedItem(k + 1), 4);
    EXPECT_EQ(c.Capacity(), 4);
    // A null item takes a slot and counts like any other. It is the fifth entry, so the full block
    // of 4 grows by one step to 8. The template argument is spelled out because no item type can
    // be deduced from nullptr.
    c.m_items = MoveItemToCont<TrackedItem>(c.m_items, c.m_count, c.m_capacity, nullptr, 4);
    EXPECT_EQ(c.Capacity(), 8);
    EXPECT_EQ(Values(c), (Ints{1, 2, 3, 4, 0}));
}

TEST_F(ContainerAlgoTest, InsertItemToContShiftsInPlaceOrBuildsANewBlock) {
    Cont c;
    Fill(c, {1, 2}, 4);
    TrackedItem** const block = c.m_items;
    // Inserting at the count appends, giving 1, 2, 9. The next call inserts at 0 and shifts all
    // three up. Four items just fit the capacity of 4, so the step of 2 is not used and the block
    // stays the same.
    c.m_items =
        InsertItemToCont(c.m_items, c.m_count, c.m_capacity, new TrackedItem(9), c.m_count, 2);
    c.m_items = InsertItemToCont(c.m_items, c.m_count, c.m_capacity, new TrackedItem(8), 0, 2);
    EXPECT_EQ(c.m_items, block);
    EXPECT_EQ(Values(c), (Ints{8, 1, 2, 9}));

    Cont full;
    Fill(full, {1, 2, 3}, 3);
    // With no room left the capacity becomes 3 + 2 = 5, and the new block takes item 1, then the
    // 7, then items 2 and 3.
    full.m_items =
        InsertItemToCont(full.m_items, full.m_count, full.m_capacity, new TrackedItem(7), 1, 2);
    EXPECT_EQ(full.Capacity(), 5);
    EXPECT_EQ(Values(full), (Ints{1, 7, 2, 3}));

    Cont none;
    none.m_items =
        InsertItemToCont(none.m_items, none.m_count, none.m_capacity, new TrackedItem(4), 0, 3);
    EXPECT_EQ(none.Capacity(), 3);
    EXPECT_EQ(Values(none), (Ints{4}));
}

TEST_F(ContainerAlgoTest, AddContToContAppendsClonesWithExactGrowth) {
    Cont src;
    Fill(src, {1, 0});
    Cont c;
    // Appending zero items must not allocate: the container still has no block afterwards.
    c.m_items = AddContToCont(c.m_items, c.m_count, c.m_capacity, src.m_items, 0);
    EXPECT_EQ(c.Capacity(), 0);
    EXPECT_EQ(c.m_items, nullptr);

    Fill(c, {5}, 1);
    // One item held plus two appended gives a capacity of exactly 3, with no growth step involved.
    // The null slot of the source is appended as a null slot.
    c.m_items = AddContToCont(c.m_items, c.m_count, c.m_capacity, src.m_items, src.m_count);
    EXPECT_EQ(Values(c), (Ints{5, 1, 0}));
    EXPECT_EQ(c.Capacity(), 3);
    EXPECT_NE(c[1], src[0]);
    EXPECT_EQ(Values(src), (Ints{1, 0}));

    // A clone that fails part-way leaves the target as it was and deletes the clones made.
    Cont bad;
    Fill(bad, {2, TrackedItem::kFailClone});
    TrackedItem** const block = c.m_items;
    TrackLog::s_deleted.clear();
    // The clone of 2 succeeds and the next one throws, so the assignment to m_items never takes
    // place. The old block must therefore still be valid and the capacity unchanged at that
    // moment, or c would be left with a dangling pointer or a wrong size.
    EXPECT_THROW(c.m_items = AddContToCont(c.m_items, c.m_count, c.m_capacity, bad.m_items, 2),
                 std::bad_alloc);
    EXPECT_EQ(c.m_items, block);
    EXPECT_EQ(c.Capacity(), 3);
    EXPECT_EQ(Values(c), (Ints{5, 1, 0}));
    EXPECT_EQ(TrackLog::s_deleted, (Ints{2}));
}

TEST_F(ContainerAlgoTest, MoveContAndInsertContMovePointersOnly) {
    Cont dst;
    Fill(dst, {1, 2});
    Cont src;
    // An empty source changes neither the items nor the capacity of the target.
    MoveCont(dst, dst.m_items, dst.m_count, src);
    EXPECT_EQ(Values(dst), (Ints{1, 2}));
    EXPECT_EQ(dst.Capacity(), 2);
    EXPECT_EQ(src.Length(), 0);

    Fill(src, {3, 0, 4});
    TrackedItem* const moved = src[0];
    // The target needs 2 + 3 = 5 slots. The pointers change owner without cloning, so the source
    // has to drop its count to 0, or both containers would delete the same items.
    MoveCont(dst, dst.m_items, dst.m_count, src);
    EXPECT_EQ(Values(dst), (Ints{1, 2, 3, 0, 4}));
    EXPECT_EQ(dst.Capacity(), 5);
    EXPECT_EQ(dst[2], moved);
    EXPECT_EQ(src.Length(), 0);
    EXPECT_EQ(src.Capacity(), 3); // src keeps its block

    struct Case {
        int at;
        Ints result;
    };
    // The three positions are the front, the middle and the count itself, which appends.
    for (Case const& t : {Case{0, {7, 8, 1, 2}}, Case{1, {1, 7, 8, 2}}, Case{2, {1, 2, 7, 8}}}) {
        Cont d;
        Fill(d, {1, 2});
        Cont s;
        Fill(s, {7, 8});
        InsertCont(d, d.m_items, d.m_count, s, t.at);
        EXPECT_EQ(Values(d), t.result) << "at " << t.at;
        EXPECT_EQ(s.Length(), 0);
    }
    // Two items each for dst and src before the loop, the null not counted, then four in each of
    // three passes: 16 made. Those of dst are still alive here, so 12 are deleted.
    EXPECT_EQ(TrackLog::s_made, 4 + 3 * 4);
    EXPECT_EQ(TrackLog::s_deleted.size(), 3u * 4); // only the loop's own containers so far
}

TEST_F(ContainerAlgoTest, DeleteItemInContKeepsTheOrder) {
    struct Case {
        int index;
        Ints left;
    };
    for (Case const& t : {Case{0, {2, 3}}, Case{1, {1, 3}}, Case{2, {1, 2}}}) {
        // The container of the previous pass logged its remaining items when it was destroyed, so
        // the list is cleared for each case. Items are numbered from 1, hence the expected value
        // t.index + 1.
        TrackLog::s_deleted.clear();
        Cont c;
        Fill(c, {1, 2, 3});
        DeleteItemInCont(c.m_items, c.m_count, t.index);
        EXPECT_EQ(Values(c), t.left);
        EXPECT_EQ(TrackLog::s_deleted, (Ints{t.index + 1}));
    }
}

TEST_F(ContainerAlgoTest, DeleteItemInContFastFillsFromTheEnd) {
    Cont c;
    Fill(c, {1, 2, 3, 0});
    // The last slot moves into the hole even when it is null: 1, 2, 3, null becomes null, 2, 3.
    // Index 2 is then the last slot itself, so it is just dropped.
    DeleteItemInContFast(c.m_items, c.m_count, 0);
    EXPECT_EQ(Values(c), (Ints{0, 2, 3}));
    DeleteItemInContFast(c.m_items, c.m_count, 2);
    EXPECT_EQ(Values(c), (Ints{0, 2}));
    DeleteItemInContFast(c.m_items, c.m_count, 0); // a null slot: nothing to delete
    EXPECT_EQ(TrackLog::s_deleted, (Ints{1, 3}));
}

TEST_F(ContainerAlgoTest, DeleteContIntervalDeletesStraightAndWrappingStretches) {
    struct Case {
        int from;
        int to;
        Ints left;
        Ints deleted; // in deletion order
    };
    // Both ends are inclusive, and from above to wraps past the end. For 3..0 the indexes 3, 4 and
    // 0 go, which leaves 2, 3. Deletion still runs in ascending index order, so the log reads 1,
    // 4, 5 and not 4, 5, 1.
    Case const cases[] = {
        {1, 2, {1, 4, 5}, {2, 3}},   {3, 0, {2, 3}, {1, 4, 5}},   {2, 1, {}, {1, 2, 3, 4, 5}},
        {0, 4, {}, {1, 2, 3, 4, 5}}, {4, 4, {1, 2, 3, 4}, {5}},   {0, 0, {2, 3, 4, 5}, {1}},
        {4, 0, {2, 3, 4}, {1, 5}},   {4, 3, {}, {1, 2, 3, 4, 5}},
    };
    for (Case const& t : cases) {
        TrackLog::s_deleted.clear();
        Cont c;
        Fill(c, {1, 2, 3, 4, 5});
        DeleteContInterval(c.m_items, c.m_count, t.from, t.to);
        EXPECT_EQ(Values(c), t.left) << t.from << ".." << t.to;
        EXPECT_EQ(TrackLog::s_deleted, t.deleted) << t.from << ".." << t.to;
    }
    TrackLog::s_deleted.clear();
    Cont c;
    Fill(c, {1, 0, 3, 0});
    DeleteContInterval(c.m_items, c.m_count, 1, 3);
    EXPECT_EQ(Values(c), (Ints{1}));
    EXPECT_EQ(TrackLog::s_deleted, (Ints{3}));
}

TEST_F(ContainerAlgoTest, SetNullAndReplaceKeepTheCount) {
    Cont c;
    Fill(c, {1, 0, 3});
    // The slot is null already, so nothing is logged. The later log of 3, 1 comes from slot 2
    // being set to null and from the replaced item in slot 0.
    SetNullInCont(c.m_items, c.m_count, 1);
    EXPECT_TRUE(TrackLog::s_deleted.empty());
    SetNullInCont(c.m_items, c.m_count, 2);
    EXPECT_EQ(Values(c), (Ints{1, 0, 0}));
    ReplaceInCont(c.m_items, c.m_count, new TrackedItem(6), 0);
    ReplaceInCont(c.m_items, c.m_count, new TrackedItem(7), 1);
    EXPECT_EQ(Values(c), (Ints{6, 7, 0}));
    EXPECT_EQ(TrackLog::s_deleted, (Ints{3, 1}));
}

// Each fixed-form routine brings the array into its final state before an item's destructor
// runs: the item is no longer in a live slot, and no live slot points at a deleted item.
TEST_F(ContainerAlgoTest, ItemsAreTakenOutBeforeTheyAreDeleted) {
    struct Op {
        char const* name;
        void (*run)(Cont&);
    };
    Op const ops[] = {
        {"DeleteItemInCont", [](Cont& x) { DeleteItemInCont(x.m_items, x.m_count, 1); }},
        {"DeleteItemInContFast", [](Cont& x) { DeleteItemInContFast(x.m_items, x.m_count, 1); }},
        {"DeleteContInterval", [](Cont& x) { DeleteContInterval(x.m_items, x.m_count, 1, 2); }},
        {"DeleteContInterval wrap",
         [](Cont& x) { DeleteContInterval(x.m_items, x.m_count, 3, 0); }},
        {"SetNullInCont", [](Cont& x) { SetNullInCont(x.m_items, x.m_count, 2); }},
        {"ReplaceInCont",
         [](Cont& x) { ReplaceInCont<TrackedItem>(x.m_items, x.m_count, nullptr, 2); }},
    };
    Cont c;
    SpyItem::Watch(c);
    for (Op const& op : ops) {
        c.Reset();
        for (int v = 1; v <= 5; ++v)
            c.m_items =
                MoveItemToCont<TrackedItem>(c.m_items, c.m_count, c.m_capacity, new SpyItem(v), 1);
        // Reset deletes the spies left by the previous operation, so the counter is zeroed after
        // the refill to count only what the operation under test does.
        SpyItem::s_saw_self = 0;
        op.run(c);
        EXPECT_EQ(SpyItem::s_saw_self, 0) << op.name;
    }
    SpyItem::Unwatch();
}

// A point record of the topologies: equal to an int when its leading index is.
struct IndexRecord {
    int index;
    double weight;
    bool operator==(int i) const { return index == i; }
};

TEST(DeleteItemOccurCont, RemovesEveryOccurrenceInOnePass) {
    DynamicArray<int> a;
    // Two matches stand next to each other at the end, which would expose a pass that skips the
    // element after a removed one. The capacity stays 4.
    for (int v : {5, 7, 5, 5}) a.Add(v, 4);
    DeleteItemOccurCont(a, 5);
    ASSERT_EQ(a.Length(), 1);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a.Capacity(), 4);

    DeleteItemOccurCont(a, 3);
    EXPECT_EQ(a.Length(), 1);

    DynamicArray<IndexRecord> records;
    for (int v : {1, 2, 3, 2}) records.Add(IndexRecord{v, v * 0.5}, 4);
    // The key is an int, compared through the record's operator==. Record 3 moves from index 2 to
    // index 1 and must bring its weight, 3 * 0.5 = 1.5, along.
    DeleteItemOccurCont(records, 2);
    ASSERT_EQ(records.Length(), 2);
    EXPECT_EQ(records[0].index, 1);
    EXPECT_EQ(records[1].index, 3);
    EXPECT_EQ(records[1].weight, 1.5);
}

} // namespace
