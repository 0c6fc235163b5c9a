/*
 * Checks Container, which owns its items through pointers and allows null slots, from construction
 * and copying through growth, deletion and reordering to its stored form. Most tests fill a
 * container, run one operation, then compare the values left, the capacity and what TrackLog
 * recorded about items made, alive and deleted. The log is static, so it is cleared where earlier
 * steps or loop passes would blur the result. In Values a 0 stands for a null slot or for a
 * default item, and tests that must tell them apart look at the pointers. The stored-form tests
 * write bytes to a MemBlock and read them back or feed in damaged ones.
 */
#include "base/Container.h"
#include "base/DynamicString.h"

#include "StreamBytes.h"
#include "TrackedItem.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using Cont = TrackedCont;
using ContainerInts = std::vector<int>;

// Builds the index lists that Delete and SetNull take. Order and duplicates are kept as given,
// which some tests rely on.
DynamicArray<int> Indexes(std::initializer_list<int> list) {
    DynamicArray<int> out;
    for (int i : list) out.Add(i, 4);
    return out;
}

using ContainerTest = TrackedTest;

TEST_F(ContainerTest, SizedConstructionMakesExactlyThatManyDefaultItems) {
    // A negative size is treated like zero: no items and no block, instead of a huge allocation.
    for (int n : {0, -3}) {
        Cont c(n);
        EXPECT_EQ(c.Length(), 0);
        EXPECT_EQ(c.Capacity(), 0);
        EXPECT_EQ(c.m_items, nullptr);
    }
    Cont c(3);
    EXPECT_EQ(c.Length(), 3);
    EXPECT_EQ(c.Capacity(), 3);
    EXPECT_EQ(TrackLog::s_made, 3);
    EXPECT_NE(c[0], c[1]);
    EXPECT_NE(c[1], c[2]);
}

TEST_F(ContainerTest, CopyClonesItemsKeepsNullsAndSizesExactly) {
    Cont empty;
    Cont emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Capacity(), 0);

    Cont src;
    src.ReAllocMem(8);
    Fill(src, {1, 0, 2});
    // The source has room for 8 but the copy takes 3, the number of slots in use. A null slot is
    // copied as null.
    Cont copy(src);
    EXPECT_EQ(Values(copy), (ContainerInts{1, 0, 2}));
    EXPECT_EQ(copy.Capacity(), 3);
    EXPECT_NE(copy[0], src[0]);
    EXPECT_EQ(Values(src), (ContainerInts{1, 0, 2}));

    Cont* clone = src.Clone();
    EXPECT_EQ(Values(*clone), (ContainerInts{1, 0, 2}));
    EXPECT_NE((*clone)[2], src[2]);
    delete clone;
    // Two items in src and two in copy; null slots hold no item, and those of the deleted clone
    // are gone.
    EXPECT_EQ(TrackLog::s_alive, 4);
}

TEST_F(ContainerTest, ACopyThatFailsPartWayLeavesNothingBehind) {
    Cont src;
    Fill(src, {1, 2, TrackedItem::kFailClone, 4});
    // When a constructor throws, the destructor of that object does not run. The copy constructor
    // must therefore delete the clones it has made by itself, or they would leak.
    EXPECT_THROW(Cont copy(src), std::bad_alloc);
    EXPECT_EQ(TrackLog::s_alive, 4);              // the source's items only
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{1, 2})); // the two clones made before the failure
}

TEST_F(ContainerTest, ItemsOfDerivedClassesAreDestroyedAsTheirOwnClass) {
    DerivedItem::s_derived_deleted = 0;
    {
        Cont c;
        // The item type is named because the argument is a pointer to a derived class, which would
        // clash with the type deduced from the block.
        c.m_items =
            MoveItemToCont<TrackedItem>(c.m_items, c.m_count, c.m_capacity, new DerivedItem(5), 1);
        Cont copy(c);
        EXPECT_NE(dynamic_cast<DerivedItem*>(copy[0]), nullptr);
    }
    // One for the original and one for the copy. Both are deleted through TrackedItem pointers, so
    // cloning and destruction both have to go by the item's actual class.
    EXPECT_EQ(DerivedItem::s_derived_deleted, 2);
}

TEST_F(ContainerTest, ResetDeletesInOrderSkippingNullsAndKeepsTheBlock) {
    Cont c;
    Fill(c, {1, 0, 2});
    TrackedItem** const block = c.m_items;
    c.Reset();
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{1, 2}));
    EXPECT_EQ(c.Length(), 0);
    EXPECT_EQ(c.Capacity(), 3);

    // Refilling up to the old size reuses the block.
    c.AddEmpty(1);
    c.AddEmpty(1);
    c.AddEmpty(1);
    // The step of 1 applies only when the block is full. Three slots are free after Reset, so the
    // three additions leave the block where it is.
    EXPECT_EQ(c.m_items, block);
    EXPECT_EQ(c.Capacity(), 3);
}

TEST_F(ContainerTest, ResetMemFreesTheBlockAndTheContainerGrowsAgain) {
    Cont c;
    Fill(c, {1, 2});
    c.ResetMem();
    EXPECT_EQ(c.Capacity(), 0);
    EXPECT_EQ(c.m_items, nullptr);
    EXPECT_EQ(TrackLog::s_alive, 0);
    // A second call finds no block and must be harmless. Growth then starts from capacity 0, so a
    // step of 2 gives a capacity of 2.
    c.ResetMem(); // without a block: nothing
    EXPECT_EQ(c.AddEmpty(2), 0);
    EXPECT_EQ(c.Capacity(), 2);
}

TEST_F(ContainerTest, ResetItemsNullDeletesItemsButKeepsTheSlots) {
    Cont c;
    Fill(c, {1, 0, 2});
    c.ResetItemsNULL();
    EXPECT_EQ(Values(c), (ContainerInts{0, 0, 0}));
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{1, 2}));
}

TEST_F(ContainerTest, ReAllocMemOnlyGrowsAndExactly) {
    Cont c;
    c.ReAllocMem(8);
    EXPECT_EQ(c.Capacity(), 8);
    // A request below the present capacity is ignored. The later request for 12 is met exactly,
    // and the three items move to the larger block.
    c.ReAllocMem(2);
    EXPECT_EQ(c.Capacity(), 8);
    Fill(c, {1, 2, 3});
    c.ReAllocMem(12);
    EXPECT_EQ(c.Capacity(), 12);
    EXPECT_EQ(Values(c), (ContainerInts{1, 2, 3}));
}

TEST_F(ContainerTest, ReAllocDeletesTheTailOrAppendsDefaultsOrNulls) {
    Cont c;
    Fill(c, {1, 2, 3, 4});
    // Shrinking deletes the items at indexes 2 and 3 in ascending order but keeps the block, so
    // the capacity remains 4.
    c.ReAlloc(2);
    EXPECT_EQ(Values(c), (ContainerInts{1, 2}));
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{3, 4}));
    EXPECT_EQ(c.Capacity(), 4);

    Cont d;
    Fill(d, {1, 2});
    d.ReAlloc(4);
    EXPECT_EQ(Values(d), (ContainerInts{1, 2, 0, 0}));
    // Values shows 0 for these slots either way, so the pointers are checked: ReAlloc creates
    // default items, while ReAllocNull below leaves the new slots null.
    EXPECT_NE(d[2], nullptr);
    EXPECT_NE(d[3], nullptr);
    EXPECT_EQ(d.Capacity(), 4);

    Cont e;
    Fill(e, {1, 2});
    e.ReAllocNull(4);
    EXPECT_EQ(e[2], nullptr);
    EXPECT_EQ(e[3], nullptr);
    e.ReAllocNull(1);
    EXPECT_EQ(Values(e), (ContainerInts{1}));
}

TEST_F(ContainerTest, AllocNewSizesExactlyAndReleasesAnythingHeldBefore) {
    Cont c;
    c.AllocNew(3);
    EXPECT_EQ(c.Length(), 3);
    EXPECT_EQ(c.Capacity(), 3);
    // Unlike ReAlloc, which keeps its block when shrinking, this gives up the three items and the
    // block too.
    c.AllocNew(0);
    EXPECT_EQ(c.Length(), 0);
    EXPECT_EQ(c.Capacity(), 0);
    EXPECT_EQ(c.m_items, nullptr);
    EXPECT_EQ(TrackLog::s_alive, 0);
}

TEST_F(ContainerTest, AddEmptyGrowsByTheStepOnlyWhenFull) {
    Cont c;
    EXPECT_EQ(c.AddEmpty(16), 0);
    EXPECT_EQ(c.Capacity(), 16);
    for (int k = 1; k < 16; ++k) EXPECT_EQ(c.AddEmpty(16), k);
    EXPECT_EQ(c.Capacity(), 16);
    // The seventeenth item gets index 16 and finds the block full, so one more step takes the
    // capacity from 16 to 32.
    EXPECT_EQ(c.AddEmpty(16), 16);
    EXPECT_EQ(c.Capacity(), 32);

    TrackedItem& item = c.AddEmptyM(16);
    EXPECT_EQ(&item, c[16 + 1]);
    EXPECT_EQ(c.Length(), 18);
}

TEST_F(ContainerTest, AddClonesMakesRoomForAllInOneGrowth) {
    TrackedItem const proto(7);
    Cont c;
    Fill(c, {1, 2});
    // Room is made once for all three clones: 2 + 3 = 5. Each new slot gets a clone of its own and
    // none points at proto, a local object that the container must not delete.
    c.AddClones(proto, 3);
    EXPECT_EQ(Values(c), (ContainerInts{1, 2, 7, 7, 7}));
    EXPECT_EQ(c.Capacity(), 5);
    EXPECT_NE(c[2], c[3]);
    EXPECT_NE(c[2], &proto);
}

TEST_F(ContainerTest, GetDeferMCreatesTheItemOfANullSlotOnce) {
    Cont c;
    Fill(c, {1, 0});
    // The first call fills the null slot and the second finds the item there. With the one item
    // from Fill that makes 2 made in total, and asking for slot 0 creates nothing.
    TrackedItem& first = c.GetDeferM(1);
    TrackedItem& again = c.GetDeferM(1);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(&first, c[1]);
    EXPECT_EQ(c.GetDeferM(0).value, 1);
    EXPECT_EQ(c.Length(), 2);
    EXPECT_EQ(TrackLog::s_made, 2);
}

TEST_F(ContainerTest, ReplaceDeletesWhatTheSlotHeld) {
    Cont c;
    Fill(c, {1, 0});
    c.Replace(new TrackedItem(5), 0);
    c.Replace(new TrackedItem(6), 1);
    EXPECT_EQ(Values(c), (ContainerInts{5, 6}));
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{1}));
}

TEST_F(ContainerTest, DeleteFastMovesTheLastIntoTheHole) {
    struct Case {
        int index;
        ContainerInts left;
        int deleted;
    };
    // Index 1 takes item 3 into the hole, index 2 is the last slot and just goes, and index 0
    // gives 3, 2. The order of the rest is therefore not kept.
    for (Case const& t : {Case{1, {1, 3}, 2}, Case{2, {1, 2}, 3}, Case{0, {3, 2}, 1}}) {
        TrackLog::s_deleted.clear();
        Cont c;
        Fill(c, {1, 2, 3});
        c.DeleteFast(t.index);
        EXPECT_EQ(Values(c), t.left) << "index " << t.index;
        EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{t.deleted}));
    }
    TrackLog::Clear();
    Cont c;
    Fill(c, {1, 0});
    // The last slot is null, so this call shortens the container without deleting an item. The
    // second call deletes item 1.
    c.DeleteLast();
    c.DeleteLast();
    EXPECT_EQ(c.Length(), 0);
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{1}));
}

TEST_F(ContainerTest, DeleteRemovesListedItemsAndEveryNullSlot) {
    Cont c;
    Fill(c, {1, 0, 2, 3});
    // Only index 2 is listed, yet the null slot at index 1 disappears as well. A caller who holds
    // indexes into the container cannot count on them after this call.
    c.Delete(Indexes({2}));
    EXPECT_EQ(Values(c), (ContainerInts{1, 3}));
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{2}));

    Cont d;
    Fill(d, {1, 2, 3, 4});
    // The list is unsorted and names index 3 twice. The indexes refer to the container as it was
    // before the call, so items 4 and 1 go, and the repeat neither deletes twice nor takes another
    // item.
    d.Delete(Indexes({3, 0, 3}));
    EXPECT_EQ(Values(d), (ContainerInts{2, 3}));
}

TEST_F(ContainerTest, SetNullDeletesAnIndexListedTwiceOnce) {
    Cont c;
    Fill(c, {1, 2, 3});
    // Item 2 must be deleted once only. Deleting for each listed index without clearing the slot
    // would free it twice.
    c.SetNull(Indexes({1, 1}));
    EXPECT_EQ(Values(c), (ContainerInts{1, 0, 3}));
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{2}));
}

TEST_F(ContainerTest, CropKeepsTheCyclicStretchInIndexOrder) {
    struct Case {
        Interval keep;
        ContainerInts left;
        ContainerInts deleted;
    };
    // An interval is a start and a count. {3, 3} covers indexes 3, 4 and 0, but the survivors stay
    // in index order: 1, 4, 5 and not 4, 5, 1. A count above the length keeps everything, and
    // deletion also runs in ascending index order.
    Case const cases[] = {
        {{3, 3}, {1, 4, 5}, {2, 3}},   // wraps: former items 0, 3, 4
        {{1, 2}, {2, 3}, {1, 4, 5}},   // straight: the deleted rest wraps
        {{4, 2}, {1, 5}, {2, 3, 4}},   // wraps by one
        {{0, 5}, {1, 2, 3, 4, 5}, {}}, // everything
        {{2, 9}, {1, 2, 3, 4, 5}, {}}, // more than everything
        {{2, 0}, {}, {1, 2, 3, 4, 5}}, // nothing kept, wrapping
        {{0, 0}, {}, {1, 2, 3, 4, 5}}, // nothing kept, straight
    };
    for (Case const& t : cases) {
        TrackLog::s_deleted.clear();
        Cont c;
        Fill(c, {1, 2, 3, 4, 5});
        c.Crop(t.keep);
        EXPECT_EQ(Values(c), t.left) << t.keep.start << "," << t.keep.count;
        EXPECT_EQ(TrackLog::s_deleted, t.deleted) << t.keep.start << "," << t.keep.count;
    }
}

TEST_F(ContainerTest, ExcludeIntrMovesTheStretchAndLeavesNulls) {
    Cont c;
    Fill(c, {1, 2, 3, 4, 5});
    Cont dst;
    Fill(dst, {9});
    TrackedItem* const third = c[3];
    // Indexes 3, 4 and 0 are taken in cyclic order, so dst receives 4, 5, 1, unlike Crop, which
    // keeps index order. The source keeps its length of 5 with nulls in the emptied slots, and dst
    // grows exactly to 1 + 3 = 4.
    c.ExcludeIntr(dst, {3, 3});
    EXPECT_EQ(Values(c), (ContainerInts{0, 2, 3, 0, 0}));
    EXPECT_EQ(Values(dst), (ContainerInts{9, 4, 5, 1}));
    EXPECT_EQ(dst[1], third); // moved, not copied
    EXPECT_EQ(dst.Capacity(), 4);
    EXPECT_EQ(TrackLog::s_made, 6);
    EXPECT_TRUE(TrackLog::s_deleted.empty());
}

TEST_F(ContainerTest, ReverseSwapsPointers) {
    struct Case {
        std::initializer_list<int> items;
        ContainerInts reversed;
    };
    Case const cases[] = {
        {{1, 2, 3}, {3, 2, 1}},       {{1, 2}, {2, 1}}, {{1}, {1}}, {{}, {}},
        {{1, 0, 2, 3}, {3, 2, 0, 1}},
    };
    for (Case const& t : cases) {
        Cont c;
        Fill(c, t.items);
        c.Reverse();
        EXPECT_EQ(Values(c), t.reversed);
    }
    TrackLog::Clear();
    Cont c;
    Fill(c, {1, 2, 3, 4, 5});
    // Start 1 and count 3 cover indexes 1 to 3: the outer two swap and the middle stays. The count
    // of 5 made shows that no item was cloned for this.
    c.Reverse({1, 3});
    EXPECT_EQ(Values(c), (ContainerInts{1, 4, 3, 2, 5}));
    EXPECT_EQ(TrackLog::s_made, 5);
}

TEST_F(ContainerTest, CopyRevRecurGivesReversedClonesInReverseOrder) {
    Cont src;
    Fill(src, {1, 2, 0, 3});
    Cont c;
    Fill(c, {8, 9});
    // The old items go first. Then the source is walked from its end, and each clone is reversed
    // itself, which a TrackedItem shows by a changed sign: 1, 2, null, 3 becomes -3, null, -2, -1.
    c._CopyRevRecur(src);
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{8, 9}));
    EXPECT_EQ(Values(c), (ContainerInts{-3, 0, -2, -1}));
    EXPECT_EQ(c.Capacity(), 4);
    EXPECT_EQ(Values(src), (ContainerInts{1, 2, 0, 3}));

    Cont empty;
    c._CopyRevRecur(empty);
    EXPECT_EQ(c.Length(), 0);
}

TEST_F(ContainerTest, NestedContainersCloneDeeply) {
    // The two default items are empty containers, ready to be filled in place.
    Container<Cont> outer(2);
    Fill(*outer[0], {1, 2});
    Fill(*outer[1], {3});
    Container<Cont> copy(outer);
    EXPECT_EQ(Values(*copy[0]), (ContainerInts{1, 2}));
    EXPECT_NE((*copy[0])[0], (*outer[0])[0]);
    // The outer order turns round, and so does the order within each inner container: {1, 2}, {3}
    // becomes {3}, {2, 1}. The numbers keep their sign, because reversing an inner container swaps
    // its pointers and does not reverse its items.
    copy._CopyRevRecur(outer);
    EXPECT_EQ(Values(*copy[0]), (ContainerInts{3}));
    EXPECT_EQ(Values(*copy[1]), (ContainerInts{2, 1}));
}

TEST(ContainerFindSL, FindsTheItemAReferenceDesignates) {
    Container<ManagedItem> c;
    c.AddEmpty(4);
    // Puts a null slot between two items. The search has to step over it, and an unset reference,
    // looked up below, must give -1 and not the index of this slot.
    c.m_items = MoveItemToCont<ManagedItem>(c.m_items, c.m_count, c.m_capacity, nullptr, 4);
    c.AddEmpty(4);
    SSlave<ManagedItem> third(*c[2]);
    EXPECT_EQ(c.FindSL(third), 2);
    EXPECT_EQ(c.FindSL(SSlave<ManagedItem>(*c[0])), 0);

    ManagedItem outside;
    EXPECT_EQ(c.FindSL(SSlave<ManagedItem>(outside)), -1);
    EXPECT_EQ(c.FindSL(SSlave<ManagedItem>()), -1);

    // A reference to an item that is gone finds nothing, not the item in its old slot.
    c.Replace(new ManagedItem(1), 2);
    EXPECT_EQ(third.GetObj(), nullptr);
    EXPECT_EQ(c.FindSL(third), -1);
}

// While an item is being deleted, the container's live slots never hold it or any item already
// deleted: the container is in its final state before the destructor runs.
TEST_F(ContainerTest, ItemsAreTakenOutBeforeTheyAreDeleted) {
    // Refills the container with five spies, since each operation removes or replaces some. They
    // are added by pointer because AddEmpty would create plain items.
    auto fill = [](Cont& c) {
        c.Reset();
        for (int v = 1; v <= 5; ++v)
            c.m_items =
                MoveItemToCont<TrackedItem>(c.m_items, c.m_count, c.m_capacity, new SpyItem(v), 1);
    };
    Cont c;
    SpyItem::Watch(c);
    struct Op {
        char const* name;
        void (*run)(Cont&);
    };
    Op const ops[] = {
        {"Reset", [](Cont& x) { x.Reset(); }},
        {"ResetItemsNULL", [](Cont& x) { x.ResetItemsNULL(); }},
        {"ReAlloc", [](Cont& x) { x.ReAlloc(1); }},
        {"ReAllocNull", [](Cont& x) { x.ReAllocNull(2); }},
        {"Replace", [](Cont& x) { x.Replace(nullptr, 1); }},
        {"DeleteFast", [](Cont& x) { x.DeleteFast(1); }},
        {"DeleteLast", [](Cont& x) { x.DeleteLast(); }},
        {"Delete",
         [](Cont& x) {
             x.Delete(Indexes({0, 3, 4}));
         }},
        {"SetNull",
         [](Cont& x) {
             x.SetNull(Indexes({4, 2}));
         }},
        {"Crop",
         [](Cont& x) {
             x.Crop({3, 3});
         }},
        {"Crop straight",
         [](Cont& x) {
             x.Crop({0, 2});
         }},
    };
    for (Op const& op : ops) {
        fill(c);
        // Cleared after the refill, whose Reset deletes the spies left from the operation before.
        SpyItem::s_saw_self = 0;
        op.run(c);
        EXPECT_EQ(SpyItem::s_saw_self, 0) << op.name;
    }
    SpyItem::Unwatch();
}

// ---- Stored form -------------------------------------------------------------------------------

void Write(MemBlock& stream, std::initializer_list<unsigned char> bytes) {
    MemBlockW writer(stream);
    for (unsigned char b : bytes) writer.WriteNextRaw(&b, 1);
}

TEST_F(ContainerTest, StoredFormIsCountThenPresenceBytesAndItems) {
    Cont c;
    Fill(c, {7, 0, 0x0102});
    MemBlock stream;
    MemBlockW writer(stream);
    ASSERT_TRUE(c.Export(writer));
    // The count takes four bytes, low byte first. Each slot then has a presence byte, followed by
    // the item if it is 1: 7 is 1, 7, 0, 0, 0, the null slot is a single 0, and 0x0102 is 1, 2, 1,
    // 0, 0. That makes 15 bytes.
    EXPECT_EQ(StreamBytes(stream),
              (std::vector<unsigned char>{3, 0, 0, 0, 1, 7, 0, 0, 0, 0, 1, 2, 1, 0, 0}));

    Cont back;
    Fill(back, {5, 6});
    MemBlockR reader(stream);
    // Import replaces the contents: items 5 and 6 are deleted, and the capacity grows from 2 to
    // exactly the 3 slots announced.
    ASSERT_TRUE(back.Import(reader, 1.0));
    EXPECT_EQ(Values(back), (ContainerInts{7, 0, 0x0102}));
    EXPECT_EQ(back.Capacity(), 3);
    EXPECT_EQ(reader.BytesLeft(), 0u);
    EXPECT_EQ(TrackLog::s_deleted, (ContainerInts{5, 6}));

    MemBlock emptyStream;
    MemBlockW emptyWriter(emptyStream);
    ASSERT_TRUE(Cont().Export(emptyWriter));
    EXPECT_EQ(StreamBytes(emptyStream), (std::vector<unsigned char>{0, 0, 0, 0}));
}

TEST_F(ContainerTest, NestedAndArrayContainersRoundTrip) {
    Container<Cont> outer(2);
    Fill(*outer[0], {1, 0});
    Container<DynamicArray<int>> lists(2);
    lists[0]->Add(4, 1);
    lists[0]->Add(5, 1);
    lists.m_items = MoveItemToCont<DynamicArray<int>>(lists.m_items, lists.m_count,
                                                      lists.m_capacity, nullptr, 1);

    MemBlock stream;
    MemBlockW writer(stream);
    ASSERT_TRUE(ContExport(outer, writer));
    ASSERT_TRUE(ContExport(lists, writer));

    MemBlockR reader(stream);
    Container<Cont> outerBack;
    Container<DynamicArray<int>> listsBack;
    // Both containers share one stream without a separator, so the first import must consume
    // exactly its own bytes for the second to start at its count. They are read in the order they
    // were written.
    ASSERT_TRUE(ContImport(outerBack, reader, 2.0));
    ASSERT_TRUE(ContImport(listsBack, reader, 2.0));
    ASSERT_EQ(outerBack.Length(), 2);
    EXPECT_EQ(Values(*outerBack[0]), (ContainerInts{1, 0}));
    EXPECT_EQ(outerBack[1]->Length(), 0);
    ASSERT_EQ(listsBack.Length(), 3);
    EXPECT_TRUE(IsEqualOpArray(lists, listsBack));
}

TEST_F(ContainerTest, StringContainersUseTheStringsOwnForm) {
    Container<DynamicString<char>> names;
    names.m_items = MoveItemToCont(names.m_items, names.m_count, names.m_capacity,
                                   new DynamicString<char>("ab"), 1);
    names.m_items = MoveItemToCont<DynamicString<char>>(names.m_items, names.m_count,
                                                        names.m_capacity, nullptr, 1);
    names.m_items = MoveItemToCont(names.m_items, names.m_count, names.m_capacity,
                                   new DynamicString<char>(""), 1);
    MemBlock stream;
    MemBlockW writer(stream);
    ASSERT_TRUE(ContExport(names, writer));
    // After the presence byte a string stores its length in four bytes and then two bytes per
    // character, even for char: "ab" is 2, 0, 0, 0, 0x61, 0, 0x62, 0. The null entry is its 0 byte
    // alone.
    EXPECT_EQ(StreamBytes(stream), (std::vector<unsigned char>{3, 0, 0, 0, 1, 2, 0, 0, 0, 0x61, 0,
                                                               0x62, 0, 0, 1, 0, 0, 0, 0}));
    MemBlockR reader(stream);
    Container<DynamicString<char>> back;
    ASSERT_TRUE(ContImport(back, reader, 1.0));
    ASSERT_EQ(back.Length(), 3);
    EXPECT_STREQ(back[0]->Str(), "ab");
    EXPECT_EQ(back[1], nullptr);
    EXPECT_STREQ(back[2]->Str(), "");
}

TEST_F(ContainerTest, FailedImportLeavesTheContainerEmpty) {
    struct Case {
        char const* name;
        std::initializer_list<unsigned char> bytes;
    };
    // Each slot needs at least its presence byte, so a count of 4 with 3 bytes left is refused at
    // once. The next two cases fail after a first item was read, which must be deleted again. In
    // the last one the second item has all four bytes, which read as -2000, so the refusal comes
    // from the item and not from a short stream.
    Case const cases[] = {
        {"count unreadable", {2, 0}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}},
        {"count above bytes left", {4, 0, 0, 0, 0, 0, 0}},
        {"presence byte missing", {2, 0, 0, 0, 1, 7, 0, 0, 0}},
        {"item cut short", {2, 0, 0, 0, 1, 7, 0, 0, 0, 1, 8, 0}},
        {"item refuses", {3, 0, 0, 0, 1, 7, 0, 0, 0, 1, 0x30, 0xF8, 0xFF, 0xFF, 0}},
    };
    for (Case const& t : cases) {
        TrackLog::Clear();
        MemBlock stream;
        Write(stream, t.bytes);
        Cont c;
        Fill(c, {1, 2});
        MemBlockR reader(stream);
        EXPECT_FALSE(c.Import(reader, 1.0)) << t.name;
        EXPECT_EQ(c.Length(), 0) << t.name;
        // Neither the two items held before the call nor those read before the failure may
        // survive.
        EXPECT_EQ(TrackLog::s_alive, 0) << t.name;
    }
}

TEST_F(ContainerTest, ACountEqualToTheBytesLeftIsAccepted) {
    MemBlock stream;
    // Three null slots take one byte each, the smallest form a slot can have. The count check must
    // therefore allow equality.
    Write(stream, {3, 0, 0, 0, 0, 0, 0});
    Cont c;
    MemBlockR reader(stream);
    EXPECT_TRUE(c.Import(reader, 1.0));
    EXPECT_EQ(Values(c), (ContainerInts{0, 0, 0}));
}

TEST_F(ContainerTest, ExportStopsAtTheFirstItemThatFails) {
    Cont c;
    Fill(c, {7, TrackedItem::kFailExport, 9});
    MemBlock stream;
    MemBlockW writer(stream);
    EXPECT_FALSE(c.Export(writer));
    // The count and the presence byte of the failing item are already in the stream when the
    // failure shows, and item 9 is not written. After a false result the stream holds an
    // incomplete form.
    EXPECT_EQ(StreamBytes(stream), (std::vector<unsigned char>{3, 0, 0, 0, 1, 7, 0, 0, 0, 1}));
}

} // namespace
