/*
 * Checks DynamicArray, which holds its elements by value in one block: sizing, copying, appending,
 * removing, sorting and the stored form. The tests watch length, capacity and often the block
 * pointer, because exact growth and reuse of the block are part of what callers can count on. Fill
 * sets up an array with a given length and capacity holding 1, 2, 3 and so on, and Make builds one
 * from a list. Tracked, a derived array, counts its resets to show that assignment and import
 * reach an override. The stored-form tests pass bytes through MemBlock writers and readers, with
 * damaged input among them.
 */
#include "base/DynamicArray.h"
#include "base/MemBlock.h"
#include "base/SMaster.h"
#include "base/Vec3.h"

#include "ArrayTestHelpers.h"
#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace {

using VI = std::vector<int>;

// A derived array in the way the knot vector derives: it overrides Reset, so assignment and
// import must go through the virtual table.
struct Tracked : DynamicArray<int> {
    int resets = 0;
    // Out of line: GCC inlines it by guess into every assignment of a plain array and then
    // warns of the member a plain array does not have.
    [[gnu::noinline]] void Reset() override {
        ++resets;
        // The base version is called by its qualified name. An unqualified call would go through
        // the virtual table and come back here without end.
        DynamicArray<int>::Reset();
    }
};

void WriteBytes(MemBlock& stream, std::vector<unsigned char> const& bytes) {
    // Puts the bytes down as they are, with no count in front, so a test can compose valid and
    // damaged forms by hand.
    MemBlockW writer(stream);
    writer.WriteNextRaw(bytes.data(), bytes.size());
}

} // namespace

// ---- Construction and sizing --------------------------------------------------------------------

TEST(DynamicArray, ConstructionForms) {
    DynamicArray<int> def;
    EXPECT_EQ(def.m_buffer, nullptr);
    EXPECT_EQ(def.Length(), 0);
    EXPECT_EQ(def.Capacity(), 0);

    DynamicArray<int> counted(3);
    EXPECT_EQ(counted.Length(), 3);
    EXPECT_EQ(counted.Capacity(), 3);
    DynamicArray<int> zero(0);
    EXPECT_EQ(zero.m_buffer, nullptr);
    EXPECT_EQ(zero.Capacity(), 0);

    // The ReserveMem tag selects the constructor that allocates room but leaves the length at 0.
    // Without the tag, the same number gives a length of 5. A reservation of 0 allocates no block.
    DynamicArray<int> reserved(5, ReserveMem{});
    EXPECT_EQ(reserved.Length(), 0);
    EXPECT_EQ(reserved.Capacity(), 5);
    EXPECT_NE(reserved.m_buffer, nullptr);
    DynamicArray<int> reservedNone(0, ReserveMem{});
    EXPECT_EQ(reservedNone.m_buffer, nullptr);
}

TEST(DynamicArray, ReAllocIsExactAndNeverShrinks) {
    DynamicArray<int> a;
    a.ReAlloc(0);
    EXPECT_EQ(a.m_buffer, nullptr);
    EXPECT_EQ(a.Capacity(), 0);
    a.ReAlloc(3);
    EXPECT_EQ(a.Length(), 3);
    EXPECT_EQ(a.Capacity(), 3);

    DynamicArray<int> b;
    Fill(b, 5, 8);
    // Shrinking only lowers the length; the block of 8 stays. The request for 10 then exceeds it,
    // so the capacity becomes exactly 10. Only the two elements still in use are checked after the
    // move, since 3, 4 and 5 were given up by the shrink.
    b.ReAlloc(2);
    EXPECT_EQ(b.Length(), 2);
    EXPECT_EQ(b.Capacity(), 8);
    EXPECT_EQ(Values(b), (VI{1, 2}));
    b.ReAlloc(10);
    EXPECT_EQ(b.Length(), 10);
    EXPECT_EQ(b.Capacity(), 10);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 2);
    b.ReAlloc(0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 10);
}

TEST(DynamicArray, ReAllocMemKeepsLength) {
    DynamicArray<int> a;
    Fill(a, 4, 8);
    a.ReAllocMem(5);
    EXPECT_EQ(a.Capacity(), 8);
    a.ReAllocMem(12);
    EXPECT_EQ(a.Capacity(), 12);
    EXPECT_EQ(Values(a), (VI{1, 2, 3, 4}));
}

TEST(DynamicArray, AddGrowsByStepNeverDoubles) {
    DynamicArray<int> a;
    EXPECT_EQ(a.Add(10, 4), 0);
    EXPECT_EQ(a.Capacity(), 4);
    // These three fill the first block of 4. The fifth element takes the capacity to 8 and the
    // ninth to 12, one step each time. The element at index 8 is 10 + 8 = 18.
    for (int k = 1; k < 4; ++k) EXPECT_EQ(a.Add(10 + k, 4), k);
    EXPECT_EQ(a.Add(14, 4), 4);
    EXPECT_EQ(a.Capacity(), 8);
    for (int k = 5; k < 9; ++k) a.Add(10 + k, 4);
    EXPECT_EQ(a.Capacity(), 12);
    EXPECT_EQ(a[8], 18);
}

TEST(DynamicArray, AddFastWritesIntoReservedRoom) {
    DynamicArray<int> a(3, ReserveMem{});
    int* const block = a.m_buffer;
    // AddFast is given no growth step, so the caller must have reserved the room beforehand. Three
    // additions use up the reserved 3 exactly, and the block does not move.
    EXPECT_EQ(a.AddFast(7), 0);
    EXPECT_EQ(a.AddFast(8), 1);
    EXPECT_EQ(a.AddFast(9), 2);
    EXPECT_EQ(a.m_buffer, block);
    EXPECT_EQ(Values(a), (VI{7, 8, 9}));
}

TEST(DynamicArray, AddUnique) {
    DynamicArray<int> a = Make({1, 2, 3});
    int const cap = a.Capacity();
    // The value is present, so nothing is added and no room is made.
    EXPECT_FALSE(a.AddUnique(2, 5));
    EXPECT_EQ(a.Length(), 3);
    EXPECT_EQ(a.Capacity(), cap);
    EXPECT_TRUE(a.AddUnique(4, 5));
    EXPECT_EQ(Values(a), (VI{1, 2, 3, 4}));
    // One full step is added for a single element. This holds because the array from Make has no
    // spare room when 4 arrives.
    EXPECT_EQ(a.Capacity(), cap + 5);
}

// ---- Copying ------------------------------------------------------------------------------------

TEST(DynamicArray, AssignmentKeepsOrGrowsCapacityExactly) {
    DynamicArray<int> const src = Make({1, 2, 3});
    struct Case {
        int len, cap, expectedCap;
    };
    // Three elements are assigned each time. A capacity of 10 or 7 is enough and stays, while 2
    // and 0 are raised to exactly 3 and not by a step.
    for (Case c : {Case{0, 10, 10}, Case{2, 2, 3}, Case{7, 7, 7}, Case{0, 0, 3}}) {
        DynamicArray<int> a;
        Fill(a, c.len, c.cap);
        a = src;
        EXPECT_EQ(Values(a), (VI{1, 2, 3}));
        EXPECT_EQ(a.Capacity(), c.expectedCap);
    }
    DynamicArray<int> b;
    Fill(b, 4, 6);
    b = DynamicArray<int>();
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 6);
}

// Assigning an array to itself must not empty it before reading it.
TEST(DynamicArray, SelfAssignmentKeepsContents) {
    DynamicArray<int> a = Make({4, 5, 6});
    DynamicArray<int>& same = a;
    a = same;
    EXPECT_EQ(Values(a), (VI{4, 5, 6}));

    // The same check through a base reference to a derived array, where a Reset before the copy
    // would run the override and leave nothing to read.
    Tracked t;
    t.Add(1, 1);
    DynamicArray<int>& base = t;
    base = t;
    EXPECT_EQ(Values(t), (VI{1}));
}

TEST(DynamicArray, AssignmentResetsThroughVirtualTable) {
    Tracked t;
    t.Add(9, 1);
    DynamicArray<int>& base = t;
    base = Make({1, 2});
    // The assignment goes through a base reference, yet the override runs, exactly once. A derived
    // class can rely on this to drop what it keeps beside the elements.
    EXPECT_EQ(t.resets, 1);
    EXPECT_EQ(Values(t), (VI{1, 2}));
}

TEST(DynamicArray, CopyAndCloneTakeExactCapacity) {
    DynamicArray<int> src;
    Fill(src, 3, 10);
    DynamicArray<int> copy(src);
    EXPECT_EQ(Values(copy), (VI{1, 2, 3}));
    EXPECT_EQ(copy.Capacity(), 3);
    EXPECT_NE(copy.m_buffer, src.m_buffer);

    DynamicArray<int> empty;
    DynamicArray<int> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.m_buffer, nullptr);

    DynamicArray<int>* clone = empty.Clone();
    EXPECT_EQ(clone->m_buffer, nullptr);
    EXPECT_EQ(clone->Capacity(), 0);
    delete clone;

    Tracked t;
    t.Add(5, 4);
    // Tracked does not override Clone, so the result is a plain array with the elements alone. The
    // typeid comparison looks at the actual class of the object, which a check of the pointer type
    // would not show. The caller owns the result and deletes it.
    DynamicArray<int>* plain = t.Clone();
    EXPECT_EQ(typeid(*plain), typeid(DynamicArray<int>));
    EXPECT_EQ(Values(*plain), (VI{5}));
    EXPECT_EQ(plain->Capacity(), 1);
    delete plain;
}

TEST(DynamicArray, DeletesDerivedThroughBase) {
    DynamicArray<int>* p = new Tracked;
    p->Add(1, 8);
    delete p; // the leak checker would report a missed buffer or object
}

// ---- Appending arrays ---------------------------------------------------------------------------

TEST(DynamicArray, AddArrayConvertsAndGrowsExactly) {
    DynamicArray<double> a = Make({0.5});
    // The elements are converted from float to double one by one. The values used are exact in
    // both types, so the comparison needs no tolerance. Capacity is 1 + 2 = 3.
    a.AddArray(Make({1.25f, 2.5f}));
    EXPECT_EQ(Values(a), (std::vector<double>{0.5, 1.25, 2.5}));
    EXPECT_EQ(a.Capacity(), 3);

    Tracked derived;
    derived.Add(7, 1);
    DynamicArray<int> b;
    b.AddArray(derived);
    EXPECT_EQ(Values(b), (VI{7}));

    DynamicArray<int> untouched;
    // Appending an empty array to one without a block must not allocate.
    untouched.AddArray(DynamicArray<int>());
    EXPECT_EQ(untouched.m_buffer, nullptr);
}

TEST(DynamicArray, AddArrayByIndexesGrowsByIndexCount) {
    DynamicArray<char> const values = Make({'a', 'b', 'c', 'd'});
    DynamicArray<int> const indexes = Make({3, 0, 3});
    DynamicArray<char> out = Make({'x'});
    // The index list decides both order and number: 3, 0, 3 fetches d, a, d, and a repeated index
    // copies its element again. The length of the value array plays no part in the growth.
    out.AddArray(values, indexes);
    EXPECT_EQ(Values(out), (std::vector<char>{'x', 'd', 'a', 'd'}));
    EXPECT_EQ(out.Capacity(), 4); // 1, then one step of 3
}

// ---- Removing and reordering --------------------------------------------------------------------

TEST(DynamicArray, DeleteKeepsOrderDeleteFastDoesNot) {
    DynamicArray<char> a = Make({'a', 'b', 'c'});
    a.Delete(0);
    EXPECT_EQ(Values(a), (std::vector<char>{'b', 'c'}));
    EXPECT_EQ(a.Capacity(), 3);

    DynamicArray<char> b = Make({'a', 'b', 'c'});
    // The last element fills the hole, so a, b, c becomes c, b. Index 1 is then the last element
    // and is just dropped. The block is kept either way.
    b.DeleteFast(0);
    EXPECT_EQ(Values(b), (std::vector<char>{'c', 'b'}));
    b.DeleteFast(1);
    EXPECT_EQ(Values(b), (std::vector<char>{'c'}));
    EXPECT_EQ(b.Capacity(), 3);
}

TEST(DynamicArray, Reverse) {
    DynamicArray<int> one = Make({1});
    one.Reverse();
    EXPECT_EQ(Values(one), (VI{1}));
    DynamicArray<int> five = Make({1, 2, 3, 4, 5});
    five.Reverse();
    EXPECT_EQ(Values(five), (VI{5, 4, 3, 2, 1}));
    DynamicArray<int> part = Make({1, 2, 3, 4, 5});
    part.Reverse(Interval{1, 3});
    EXPECT_EQ(Values(part), (VI{1, 4, 3, 2, 5}));
    // Works on the result of the call before. Start 3 and count 2 cover the last two elements, 2
    // and 5, so the stretch ends exactly at the end of the array.
    part.Reverse(Interval{3, 2});
    EXPECT_EQ(Values(part), (VI{1, 4, 3, 5, 2}));
}

TEST(DynamicArray, SortListedPositionsOnly) {
    struct Case {
        VI in, indexes, out;
    };
    // The smallest value goes to the position listed first. In the first case positions 4, 0 and 2
    // hold 3, 5 and 1, so position 4 gets 1, position 0 gets 3 and position 2 gets 5. Positions
    // that are not listed keep their values, here both 9s.
    Case const cases[] = {
        {{5, 9, 1, 9, 3}, {4, 0, 2}, {3, 9, 5, 9, 1}},
        {{5, 9, 1, 9, 3}, {2}, {5, 9, 1, 9, 3}},
        {{5, 9, 1, 9, 3}, {}, {5, 9, 1, 9, 3}},
        {{5, 9, 1, 9, 3}, {0, 1, 2, 3, 4}, {1, 3, 5, 9, 9}},
    };
    for (Case const& c : cases) {
        DynamicArray<int> a;
        for (int v : c.in) a.Add(v, 1);
        DynamicArray<int> idx;
        for (int v : c.indexes) idx.Add(v, 1);
        a.Sort(idx);
        EXPECT_EQ(Values(a), c.out);
    }
    // More than a sorting network's worth of items.
    DynamicArray<double> many;
    DynamicArray<int> all;
    for (int k = 0; k < 40; ++k) {
        // 17 and 40 have no common factor, so this gives each number from 0 to 39 once in mixed
        // order. After sorting, the element at k must therefore equal k.
        many.Add(static_cast<double>((k * 17) % 40), 8);
        all.Add(k, 8);
    }
    many.Sort(all);
    for (int k = 0; k < 40; ++k) EXPECT_EQ(many[k], k);
}

// ---- Managed-object hooks -----------------------------------------------------------------------

template <class T>
class DynamicArrayHooks : public ::testing::Test {};
using HookTypes = ::testing::Types<int, double, Interval, Vec3<double>>;
TYPED_TEST_SUITE(DynamicArrayHooks, HookTypes);

TYPED_TEST(DynamicArrayHooks, AnswerNotManaged) {
    DynamicArray<TypeParam> a;
    // The const reference reaches the const hooks, and the calls on a below use the others. All
    // have to say the same for each element type.
    DynamicArray<TypeParam> const& c = a;
    EXPECT_FALSE(c.IsThisSM());
    EXPECT_EQ(c.ThisSMC(), nullptr);
    EXPECT_EQ(c.ThisSLC(), nullptr);
    EXPECT_EQ(a.ThisSM(), nullptr);
    EXPECT_EQ(a.ThisSL(), nullptr);
    // So a counted reference made from an array stays unset.
    SSlave<DynamicArray<TypeParam>> ref(&a);
    EXPECT_EQ(ref.Block(), nullptr);
    EXPECT_EQ(ref.GetObj(), nullptr);
}

// ---- Stored form --------------------------------------------------------------------------------

TEST(DynamicArrayStored, ExportWritesCountThenElementBytes) {
    MemBlock empty;
    MemBlockW we(empty);
    EXPECT_TRUE(DynamicArray<int>().Export(we));
    EXPECT_EQ(StreamBytes(empty), (std::vector<unsigned char>{0, 0, 0, 0}));

    MemBlock two;
    MemBlockW wt(two);
    EXPECT_TRUE(Make({1, 2}).Export(wt));
    // The elements follow the count directly, low byte first. There are no presence bytes as in
    // the stored form of a container, since an element held by value cannot be missing.
    EXPECT_EQ(StreamBytes(two), (std::vector<unsigned char>{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(DynamicArrayStored, RoundTripAcrossBlocks) {
    DynamicArray<Vec3<double>> pts;
    for (int k = 0; k < 100; ++k)
        pts.Add(Vec3<double>{k * 0.5, -k * 1.0, k * 0.25 + 1.0 / 3.0}, 16);
    MemBlock stream(64); // many small blocks: elements straddle block borders
    MemBlockW writer(stream);
    ASSERT_TRUE(pts.Export(writer));
    // The count takes 4 bytes and each of the 100 points 24, so the size is 2404. The small blocks
    // add nothing to the data size.
    EXPECT_EQ(stream.DataSize(), 4u + 100u * 24u);

    DynamicArray<Vec3<double>> back;
    MemBlockR reader(stream);
    ASSERT_TRUE(back.Import(reader, 1.0));
    ASSERT_EQ(back.Length(), 100);
    EXPECT_EQ(back.Capacity(), 100);
    for (int k = 0; k < 100; ++k) {
        // Exact equality is meant: the third coordinate contains 1/3, which has no finite binary
        // form, so any loss of precision on the way would show.
        EXPECT_EQ(back[k].x, pts[k].x);
        EXPECT_EQ(back[k].y, pts[k].y);
        EXPECT_EQ(back[k].z, pts[k].z);
    }
    EXPECT_EQ(reader.BytesLeft(), 0u);
}

TEST(DynamicArrayStored, ImportEmptyKeepsStorage) {
    DynamicArray<int> a;
    Fill(a, 10, 10);
    MemBlock stream;
    WriteBytes(stream, {0, 0, 0, 0});
    MemBlockR reader(stream);
    // A stored count of 0 empties the array and counts as success. The room for 10 stays available
    // for later additions.
    EXPECT_TRUE(a.Import(reader, 0.0));
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(a.Capacity(), 10);

    // An array without storage stays without it.
    DynamicArray<int> none;
    // A new reader starts at the beginning of the same stream, as the first one has already passed
    // the count.
    MemBlockR again(stream);
    EXPECT_TRUE(none.Import(again, 0.0));
    EXPECT_EQ(none.m_buffer, nullptr);
}

TEST(DynamicArrayStored, ImportIntoRoomyArrayReusesStorage) {
    DynamicArray<int> a;
    Fill(a, 1, 8);
    int* const block = a.m_buffer;
    MemBlock stream;
    WriteBytes(stream, {2, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0});
    MemBlockR reader(stream);
    // Two elements fit into the 8 slots, so they are read into the existing block and pointers to
    // that block remain usable.
    EXPECT_TRUE(a.Import(reader, 0.0));
    EXPECT_EQ(Values(a), (VI{7, 9}));
    EXPECT_EQ(a.m_buffer, block);
    EXPECT_EQ(a.Capacity(), 8);
}

// Every failed import leaves the array empty with its storage kept: no element from before
// and no half-read element can be mistaken for data. The element count is checked as a byte
// count against what the stream still holds, so a damaged count reserves nothing.
TEST(DynamicArrayStored, FailedImportLeavesArrayEmpty) {
    struct Case {
        char const* name;
        std::vector<unsigned char> bytes;
    };
    // The third case is a count of -1. In the fourth, 3 elements need 12 bytes and only 8 follow.
    // The last count is 0x7FFFFFFF, which times 4 does not fit into 32 bits and would wrap to -4
    // there, so the size must be worked out in a wider type for the comparison to hold.
    Case const cases[] = {
        {"no count", {}},
        {"short count", {1, 0, 0}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
        {"count beyond elements", {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}},
        {"count beyond bytes", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicArray<int> a;
        Fill(a, 5, 5);
        MemBlock stream;
        WriteBytes(stream, c.bytes);
        MemBlockR reader(stream);
        EXPECT_FALSE(a.Import(reader, 0.0));
        EXPECT_EQ(a.Length(), 0);
        // The earlier block of 5 is still there, neither freed nor enlarged by the failed attempt.
        EXPECT_EQ(a.Capacity(), 5);
    }
}

// Three 24-byte points announced, 40 bytes present: the count alone (3) would pass a
// comparison with the bytes left (40); the byte count (72) does not.
TEST(DynamicArrayStored, CountIsComparedAsBytes) {
    MemBlock stream;
    std::vector<unsigned char> bytes = {3, 0, 0, 0};
    // Forty filler bytes follow the count, enough for one whole point and part of a second.
    bytes.resize(4 + 40, 0x11);
    WriteBytes(stream, bytes);
    DynamicArray<Vec3<double>> a;
    MemBlockR reader(stream);
    EXPECT_FALSE(a.Import(reader, 0.0));
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(a.Capacity(), 0); // nothing was reserved for the damaged count
}

TEST(DynamicArrayStored, ImportResetsThroughVirtualTable) {
    Tracked t;
    t.Add(3, 1);
    MemBlock stream;
    WriteBytes(stream, {1, 0, 0, 0, 4, 0, 0, 0});
    MemBlockR reader(stream);
    DynamicArray<int>& base = t;
    EXPECT_TRUE(base.Import(reader, 2.0));
    // The test asks for at least one reset and leaves open whether import resets more often.
    EXPECT_GE(t.resets, 1);
    EXPECT_EQ(Values(t), (VI{4}));
}

// Two arrays written one after the other read back at the places they were written.
TEST(DynamicArrayStored, ConsecutiveFormsReadInOrder) {
    MemBlock stream;
    MemBlockW writer(stream);
    EXPECT_TRUE(Make({1.5, 2.5}).Export(writer));
    EXPECT_TRUE(Make({true, false, true}).Export(writer));
    MemBlockR reader(stream);
    DynamicArray<double> d;
    DynamicArray<bool> b;
    // The double array takes 4 + 16 = 20 bytes, so the count of the second array starts at offset
    // 20. Reading one byte more or less here would spoil that count, and the order of the two
    // imports must match that of the exports.
    EXPECT_TRUE(d.Import(reader, 0.0));
    EXPECT_TRUE(b.Import(reader, 0.0));
    EXPECT_EQ(Values(d), (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(Values(b), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(reader.BytesLeft(), 0u);
}
