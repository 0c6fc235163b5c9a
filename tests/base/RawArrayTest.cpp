/*
 * Exercises free functions that grow, edit, reorder and fill an array held as a separate buffer
 * pointer, length and capacity, together with some that work on a DynamicArray. The Raw helper
 * owns such a triple for the length of a test and frees the block at the end. Functions that
 * return a buffer have it stored back, since growth may move the block, while the others update
 * the caller's variables through references. Many tests check the capacity as well as the values,
 * so the growth policy is as much under test as the contents. Two pieces of state outlive a call:
 * the Rand state, saved and restored by its test, and the assignment counter in CountedInt, reset
 * before use.
 */
#include "base/RawArray.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"

#include "ArrayTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A raw array as callers keep it: three variables, released like a container would.
template <class T>
struct Raw {
    // The capacity decides ownership: above 0, buf is a malloc block that the destructor frees; at
    // 0, buf is not owned, whatever it points to.
    T* buf = nullptr;
    int len = 0;
    int cap = 0;

    Raw() = default;
    // Appends with a step of 1, so the array ends up full: {1, 2, 3} gives length 3 and capacity
    // 3. Tests depend on this to make the next append or insert grow the block.
    Raw(std::initializer_list<T> values) {
        for (T const& v : values) AddItemToArray(buf, len, cap, v, 1);
    }
    // A copy would hold the same pointer, and both destructors would free it.
    Raw(Raw const&) = delete;
    Raw& operator=(Raw const&) = delete;
    ~Raw() {
        // The block comes from malloc, so it goes back through free. No element destructors run,
        // which limits T to types that need none.
        if (cap > 0) std::free(static_cast<void*>(buf));
    }
    // Copies the elements in use, not the spare capacity. An empty array may have a null buf;
    // adding 0 to a null pointer is valid in C++ and gives an empty vector.
    std::vector<T> Values() const { return std::vector<T>(buf, buf + len); }
};

using VI = std::vector<int>;

} // namespace

// ---- Appending one element ----------------------------------------------------------------------

TEST(RawArray, AddEmptyItemGrowsByStepNeverDoubles) {
    Raw<int> r;
    for (int k = 0; k < 4; ++k) {
        // The first call allocates four slots and the next three fill them, so the capacity stays
        // 4 through the loop. The return value is the index of the new slot.
        EXPECT_EQ(AddEmptyItemToArray(r.buf, r.len, r.cap, 4), k);
        EXPECT_EQ(r.cap, 4);
    }
    EXPECT_EQ(AddEmptyItemToArray(r.buf, r.len, r.cap, 4), 4);
    EXPECT_EQ(r.cap, 8);
    EXPECT_EQ(r.len, 5);
    // A larger array still grows by the step only.
    for (int k = 5; k < 8; ++k) AddEmptyItemToArray(r.buf, r.len, r.cap, 4);
    // All 8 slots are taken here, so the ninth element takes the capacity to 12; doubling would
    // have given 16.
    AddEmptyItemToArray(r.buf, r.len, r.cap, 4);
    EXPECT_EQ(r.cap, 12);
}

// A step below 1 on a full array would leave no room for the slot; it grows by one instead.
TEST(RawArray, StepBelowOneStillMakesRoom) {
    Raw<int> r;
    for (int step : {0, -3, 0}) {
        // The value is computed before the call changes the length, so the three rounds append 10,
        // 11 and 12.
        int const i = AddItemToArray(r.buf, r.len, r.cap, 10 + r.len, step);
        EXPECT_EQ(i, r.len - 1);
        EXPECT_EQ(r.cap, r.len);
    }
    EXPECT_EQ(r.Values(), (VI{10, 11, 12}));

    Raw<int> full{1, 2, 3};
    // The insert below must meet a full array, since the step matters only when there is no room.
    ASSERT_EQ(full.len, full.cap);
    full.buf = InsertItemToArray(full.buf, full.len, full.cap, 1, 7, 0);
    EXPECT_EQ(full.Values(), (VI{1, 7, 2, 3}));
    EXPECT_EQ(full.cap, 4);
}

// A leftover pointer while the capacity is 0 is ignored: the first block comes from malloc.
TEST(RawArray, FirstAllocationIgnoresStalePointer) {
    int dummy = 0;
    Raw<int> r;
    // The address of a local must not reach realloc or free, which would be undefined behaviour.
    // The capacity of 0 is what marks this pointer as not owned.
    r.buf = &dummy;
    AddItemToArray(r.buf, r.len, r.cap, 5, 2);
    EXPECT_NE(r.buf, &dummy);
    EXPECT_EQ(r.cap, 2);
    EXPECT_EQ(r.Values(), (VI{5}));
}

TEST(RawArray, AddItemFormsAppendAndReturn) {
    Raw<int> r;
    EXPECT_EQ(AddItemToArray(r.buf, r.len, r.cap, 3, 2), 0);
    // This form returns the buffer instead of the index. With a step of 2, the third element finds
    // both slots taken and the capacity goes from 2 to 4.
    r.buf = addItemRefToArray(r.buf, r.len, r.cap, 4, 2);
    r.buf = addItemRefToArray(r.buf, r.len, r.cap, 5, 2);
    EXPECT_EQ(r.Values(), (VI{3, 4, 5}));
    EXPECT_EQ(r.cap, 4);
}

namespace {
// Assignment is only valid onto a constructed object: it checks the marker set by the
// constructor, so assigning into raw memory would show up as a failed expectation.
struct Live {
    static constexpr int c_alive = 0x1234;
    // Set by the default and the value constructor; a copy takes it from its source. Storage in
    // which no constructor has run holds some other bit pattern.
    int marker = c_alive;
    int value = 0;
    Live() = default;
    explicit Live(int v) : value(v) {}
    Live(Live const&) = default;
    Live& operator=(Live const& o) {
        EXPECT_EQ(marker, c_alive) << "assigned into unconstructed storage";
        // The marker is deliberately left out of the assignment. Copying it would repair a garbage
        // marker and hide the missing construction from the check made after the appends.
        value = o.value;
        return *this;
    }
};
} // namespace

TEST(RawArray, AddItemToObjArrayConstructsBeforeAssigning) {
    Raw<Live> r;
    // Fill the fresh block with garbage so that a missing construction would be seen.
    r.buf = static_cast<Live*>(std::malloc(sizeof(Live) * 3));
    // Each marker now reads as 0xABABABAB, which differs from c_alive. The cast to void* states
    // that overwriting the bytes of a class type is intended.
    std::memset(static_cast<void*>(r.buf), 0xAB, sizeof(Live) * 3);
    // With length 0 and capacity 3, the three appends need no growth and must use exactly these
    // garbage-filled slots. It also makes the destructor free the block allocated by hand.
    r.cap = 3;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(AddItemToObjArray(r.buf, r.len, r.cap, Live(k + 1), 1), k);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.buf[k].value, k + 1);
        EXPECT_EQ(r.buf[k].marker, Live::c_alive);
    }
}

TEST(RawArray, InsertItemToArray) {
    Raw<int> mid{1, 2, 3};
    // The array is full, so the step of 2 takes the capacity from 3 to 5. Elements from index 1 on
    // move one place right to make room for the 7.
    mid.buf = InsertItemToArray(mid.buf, mid.len, mid.cap, 1, 7, 2);
    EXPECT_EQ(mid.Values(), (VI{1, 7, 2, 3}));
    EXPECT_EQ(mid.cap, 5);

    Raw<int> end{1, 2, 3};
    // An index equal to the length is valid and appends.
    end.buf = InsertItemToArray(end.buf, end.len, end.cap, 3, 7, 1);
    EXPECT_EQ(end.Values(), (VI{1, 2, 3, 7}));

    // Room left: no growth, whatever the step.
    Raw<int> room{1, 2};
    int* const before = room.buf;
    // Lowering the length by hand leaves one free slot. The unchanged pointer and capacity then
    // show that the insert did not reallocate.
    room.len = 1; // [1], capacity 2
    room.buf = InsertItemToArray(room.buf, room.len, room.cap, 0, 9, 0);
    EXPECT_EQ(room.buf, before);
    EXPECT_EQ(room.Values(), (VI{9, 1}));
    EXPECT_EQ(room.cap, 2);
}

// Appending or inserting an element of the array itself: growth moves the block (and an insert
// shifts the elements) under the caller's reference, so the value must be taken first. Growth by
// a step of 1 on a full array forces the move every time; ASan sees a read of the freed block.
TEST(RawArray, AppendingItsOwnElementSurvivesTheMove) {
    DynamicArray<int> ints;
    Raw<int> raw{5, 6, 7};
    for (int k = 0; k < 40; ++k) ints.Add(k, 1);
    for (int k = 0; k < 40; ++k) {
        ints.Add(ints[k], 1);
        // Each round passes a reference into the very block that this call has to grow, as the
        // array is full again after every append.
        AddItemToArray(raw.buf, raw.len, raw.cap, raw.buf[0], 1);
    }
    for (int k = 0; k < 40; ++k) EXPECT_EQ(ints[40 + k], k);
    // The first three elements are the original 5, 6 and 7; what follows are copies of element 0.
    for (int k = 3; k < raw.len; ++k) EXPECT_EQ(raw.buf[k], 5);

    Raw<Live> lives;
    AddItemToObjArray(lives.buf, lives.len, lives.cap, Live(3), 1);
    // Round k copies the element appended in the round before, so a single bad copy would spread
    // to all later elements and could not go unnoticed.
    for (int k = 0; k < 20; ++k)
        AddItemToObjArray(lives.buf, lives.len, lives.cap, lives.buf[k], 1);
    for (int k = 0; k < lives.len; ++k) EXPECT_EQ(lives.buf[k].value, 3);

    // Inserting the last element at the front: the shift overwrites it before it is read.
    Raw<int> ins{1, 2, 3};
    // After the shift, index 2 holds 2 instead of 3, so reading the argument late would give {2,
    // 1, 2, 3}.
    ins.buf = InsertItemToArray(ins.buf, ins.len, ins.cap, 0, ins.buf[2], 1);
    EXPECT_EQ(ins.Values(), (VI{3, 1, 2, 3}));
    ins.buf = InsertItemToArray(ins.buf, ins.len, ins.cap, 0, ins.buf[3], 4);
    EXPECT_EQ(ins.Values(), (VI{3, 3, 1, 2, 3}));
}

// ---- Appending several elements -----------------------------------------------------------------

TEST(RawArray, GrowthPoliciesOfMultiAppends) {
    struct Case {
        std::string name;
        int len, cap, n;
        int expectedCap;
    };
    // Exact growth: to length + n. By the added count: capacity + n.
    Case const exact[] = {{"exact 2/2 + 3", 2, 2, 3, 5},
                          {"exact 5/5 + 2", 5, 5, 2, 7},
                          {"exact fits", 2, 6, 3, 6},
                          {"exact 4/6 + 3", 4, 6, 3, 7}};
    // The row 4/6 + 3 tells the two policies apart: length + n is 7, capacity + n is 9. On a full
    // array both formulas give the same number, as in 2/2 + 3.
    Case const byCount[] = {
        {"count 2/2 + 3", 2, 2, 3, 5}, {"count 4/6 + 3", 4, 6, 3, 9}, {"count fits", 2, 6, 3, 6}};
    int const src[] = {7, 8, 9};
    auto prepare = [](Raw<int>& r, int len, int cap) {
        // Appending cap items to an empty array grows it by the added count, from 0 to exactly
        // cap. Lowering the length afterwards leaves the wanted spare room.
        r.buf = AddArrayItemToArray(r.buf, r.len, r.cap, 1, cap);
        r.len = len;
    };
    for (Case const& c : exact) {
        SCOPED_TRACE(c.name);
        Raw<int> a, b;
        prepare(a, c.len, c.cap);
        prepare(b, c.len, c.cap);
        // A step that was used would show in the capacity: 100 is far above any expected value in
        // the table.
        AddArrayToArray(a.buf, a.len, a.cap, src, c.n, 100); // the step has no effect
        b.buf = addArrayToArray(b.buf, b.len, b.cap, src, c.n, 100);
        EXPECT_EQ(a.cap, c.expectedCap);
        EXPECT_EQ(b.cap, c.expectedCap);
        EXPECT_EQ(a.len, c.len + c.n);
        EXPECT_EQ(a.Values(), b.Values());
        EXPECT_EQ(a.buf[a.len - 1], src[c.n - 1]);
    }
    for (Case const& c : byCount) {
        SCOPED_TRACE(c.name);
        Raw<int> a, b, s;
        prepare(a, c.len, c.cap);
        prepare(b, c.len, c.cap);
        prepare(s, c.len, c.cap);
        // The three functions in this group share the policy of growing by the added count, so
        // each starts from its own identically prepared array and must end at the same capacity.
        a.buf = AddArrayItemToArray(a.buf, a.len, a.cap, 5, c.n);
        b.buf = AddArrayToArrayRev(b.buf, b.len, b.cap, src, c.n, 100);
        s.buf = AddArrayStepToArray(s.buf, s.len, s.cap, 0, 1, c.n);
        EXPECT_EQ(a.cap, c.expectedCap);
        EXPECT_EQ(b.cap, c.expectedCap);
        EXPECT_EQ(s.cap, c.expectedCap);
        EXPECT_EQ(a.len, c.len + c.n);
    }
}

TEST(RawArray, NothingAppendedForNonPositiveCount) {
    int const src[] = {1};
    Raw<int> r;
    AddArrayToArray(r.buf, r.len, r.cap, src, 0, 1);
    r.buf = addArrayToArray(r.buf, r.len, r.cap, src, -1, 1);
    r.buf = AddArrayItemToArray(r.buf, r.len, r.cap, 1, 0);
    r.buf = AddArrayToArrayRev(r.buf, r.len, r.cap, src, 0, 1);
    r.buf = AddArrayStepToArray(r.buf, r.len, r.cap, 1, 1, -2);
    r.buf = InsertArrayToArray(r.buf, r.len, r.cap, 0, src, 0);
    // Not even an allocation takes place: the pointer stays null and the capacity 0, so the
    // destructor has nothing to free.
    EXPECT_EQ(r.len, 0);
    EXPECT_EQ(r.cap, 0);
    EXPECT_EQ(r.buf, nullptr);
}

TEST(RawArray, AddArrayToArrayRevAndItem) {
    Raw<int> r{9};
    int const src[] = {1, 2, 3};
    // The source is read from its last element to its first. Only the appended part is reversed;
    // the 9 already there keeps its place.
    r.buf = AddArrayToArrayRev(r.buf, r.len, r.cap, src, 3, 1);
    EXPECT_EQ(r.Values(), (VI{9, 3, 2, 1}));
    r.buf = AddArrayItemToArray(r.buf, r.len, r.cap, 4, 2);
    EXPECT_EQ(r.Values(), (VI{9, 3, 2, 1, 4, 4}));
}

TEST(RawArray, AddArrayStepToArray) {
    Raw<double> d;
    // These values are exact in binary, so comparing doubles for equality is sound.
    d.buf = AddArrayStepToArray(d.buf, d.len, d.cap, 1.0, 0.5, 3);
    EXPECT_EQ(d.Values(), (std::vector<double>{1.0, 1.5, 2.0}));

    Raw<int> i{0};
    // The count is the number of values, not the upper bound: 2 + k * 3 for k from 0 to 3 gives 2,
    // 5, 8 and 11.
    i.buf = AddArrayStepToArray(i.buf, i.len, i.cap, 2, 3, 4);
    EXPECT_EQ(i.Values(), (VI{0, 2, 5, 8, 11}));

    // Floating-point values come from first + k * step, not from a running sum.
    Raw<float> f;
    f.buf = AddArrayStepToArray(f.buf, f.len, f.cap, 0.1f, 0.1f, 1000);
    // A running sum of 0.1f would collect rounding errors and drift from this product within the
    // thousand values. The ASSERT form stops at the first mismatch instead of reporting hundreds.
    for (int k = 0; k < 1000; ++k) ASSERT_EQ(f.buf[k], 0.1f + static_cast<float>(k) * 0.1f);
}

TEST(RawArray, InsertArrayToArray) {
    int const src[] = {8, 9};
    Raw<int> front{1, 2, 3};
    front.buf = InsertArrayToArray(front.buf, front.len, front.cap, 0, src, 2);
    EXPECT_EQ(front.Values(), (VI{8, 9, 1, 2, 3}));
    EXPECT_EQ(front.cap, 5);

    Raw<int> mid{1, 2, 3};
    // Only the 3 behind index 2 has to move, by two places, to open the gap for 8 and 9.
    mid.buf = InsertArrayToArray(mid.buf, mid.len, mid.cap, 2, src, 2);
    EXPECT_EQ(mid.Values(), (VI{1, 2, 8, 9, 3}));

    Raw<int> end{1, 2, 3};
    end.buf = InsertArrayToArray(end.buf, end.len, end.cap, 3, src, 2);
    EXPECT_EQ(end.Values(), (VI{1, 2, 3, 8, 9}));

    Raw<int> empty;
    empty.buf = InsertArrayToArray(empty.buf, empty.len, empty.cap, 0, src, 2);
    EXPECT_EQ(empty.Values(), (VI{8, 9}));
    EXPECT_EQ(empty.cap, 2);
}

// ---- Deleting and cleaning ----------------------------------------------------------------------

TEST(RawArray, DeleteItemInArray) {
    Raw<int> r{1, 2, 3};
    DeleteItemInArray(r.buf, r.len, 1);
    EXPECT_EQ(r.Values(), (VI{1, 3}));
    // Index 1 is now the last element, so nothing is left to shift and only the length drops. The
    // capacity stays 3 because deleting does not give memory back.
    DeleteItemInArray(r.buf, r.len, 1);
    EXPECT_EQ(r.Values(), (VI{1}));
    EXPECT_EQ(r.cap, 3);
}

TEST(RawArray, DeleteArrayIntervalIncludingWrap) {
    struct Case {
        int i, j;
        VI expected;
    };
    // Both ends belong to the deleted interval, and i > j means it runs over the end of the array.
    // So (4, 1) removes indexes 4, 5, 0 and 1 and leaves {2, 3}, while (3, 2) wraps all the way
    // round and removes everything.
    Case const cases[] = {
        {1, 3, {0, 4, 5}},       {4, 1, {2, 3}},          {3, 2, {}},           {0, 5, {}},
        {5, 5, {0, 1, 2, 3, 4}}, {0, 0, {1, 2, 3, 4, 5}}, {5, 0, {1, 2, 3, 4}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.i << ", " << c.j << ")");
        Raw<int> r{0, 1, 2, 3, 4, 5};
        DeleteArrayInterval(r.buf, r.len, c.i, c.j);
        EXPECT_EQ(r.Values(), c.expected);
        EXPECT_EQ(r.cap, 6);
    }
}

TEST(RawArray, ShrinkArray) {
    struct Case {
        std::vector<double> in, out;
    };
    // The first of equal values is kept, and the array is treated as closed: in {1, 2, 1} the last
    // 1 goes because it repeats the first. A lone value stays, although it is both first and last.
    Case const cases[] = {
        {{1, 1, 2, 2, 3, 1}, {1, 2, 3}},
        {{5, 5}, {5}},
        {{1, 2, 1}, {1, 2}},
        {{7}, {7}},
        {{}, {}},
        {{1, 2, 3}, {1, 2, 3}},
        {{4, 4, 4, 4}, {4}},
        {{1, 2, 2, 1, 1}, {1, 2}},
    };
    for (Case const& c : cases) {
        Raw<double> r;
        for (double v : c.in) AddItemToArray(r.buf, r.len, r.cap, v, 1);
        ShrinkArray(r.buf, r.len);
        EXPECT_EQ(r.Values(), c.out);
    }
    // NaN equals nothing, so repeated NaNs all stay.
    Raw<double> nan{NAN, NAN, 1.0};
    ShrinkArray(nan.buf, nan.len);
    EXPECT_EQ(nan.len, 3);
}

TEST(RawArray, ShrinkArrayScratchLoop) {
    using P2 = Vec2<double>;
    P2 const A{0, 0}, B{1, 0}, C{1, 1}, D{0, 1};
    struct Case {
        std::string name;
        std::vector<P2> in, out;
    };
    // A spike goes out to a point and straight back. In {A, B, A, C, D} dropping B leaves two
    // equal neighbours A, which merge, giving {A, C, D}. If a reduction ends with fewer than three
    // points, the loop is emptied, as with {A, B, A, C}, which comes down to A and C. A single
    // input point is left as it is, yet {A, A, A} becomes empty.
    Case const cases[] = {
        {"repeated point", {A, B, B, C}, {A, B, C}},
        {"spike to B", {A, B, A, C, D}, {A, C, D}},
        {"spike leaves two points", {A, B, A, C}, {}},
        {"two distinct points", {A, B}, {}},
        {"one point", {A}, {A}},
        {"clean triangle", {A, B, C}, {A, B, C}},
        {"closing repeat", {A, B, C, A}, {A, B, C}},
        {"spike across the end", {A, B, C, D, C}, {A, B, C}},
        {"all equal", {A, A, A}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicArray<P2> loop;
        for (P2 const& p : c.in) loop.Add(p, 1);
        ShrinkArrayScratchLoop(loop);
        // Must stop the test on a mismatch, because the loop below indexes the expected points by
        // the actual length.
        ASSERT_EQ(loop.Length(), static_cast<int>(c.out.size()));
        for (int k = 0; k < loop.Length(); ++k) {
            EXPECT_EQ(loop[k].x, c.out[k].x);
            EXPECT_EQ(loop[k].y, c.out[k].y);
        }
    }
}

// ---- Reordering ---------------------------------------------------------------------------------

TEST(RawArray, ArrayShiftFncRotatesByCycles) {
    struct Case {
        int n, shift;
        VI expected;
    };
    // The item at index k moves to (k + shift) mod n, and items from index n on stay put. A shift
    // of 7 with n = 5 acts as 2, and -7 acts as 3, so 0 lands at index 3 in {2, 3, 4, 0, 1, 9}.
    Case const cases[] = {
        {5, 1, {4, 0, 1, 2, 3, 9}},  {5, -1, {1, 2, 3, 4, 0, 9}}, {5, 7, {3, 4, 0, 1, 2, 9}},
        {5, 2, {3, 4, 0, 1, 2, 9}},  {5, 5, {0, 1, 2, 3, 4, 9}},  {5, 0, {0, 1, 2, 3, 4, 9}},
        {5, -7, {2, 3, 4, 0, 1, 9}}, {4, 2, {2, 3, 0, 1, 4, 9}},  {6, 2, {4, 9, 0, 1, 2, 3}},
        {6, -4, {4, 9, 0, 1, 2, 3}}, {1, 3, {0, 1, 2, 3, 4, 9}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n " << c.n << " shift " << c.shift);
        DynamicArray<int> a = Make({0, 1, 2, 3, 4, 9});
        ArrayShiftFnc<int>(a, c.n, c.shift);
        EXPECT_EQ(Values(a), c.expected);
    }
}

namespace {
// A stretch of an array seen as an array of its own (like an interval view): the start is
// read on every access, and every assignment through it is counted.
struct CountedInt {
    int v = 0;
    // Shared by all instances, so a test has to reset it before counting. Only copy assignment
    // adds to it; building a temporary by copy construction costs nothing.
    static inline int s_assignments = 0;
    CountedInt() = default;
    CountedInt(int x) : v(x) {}
    CountedInt(CountedInt const&) = default;
    CountedInt& operator=(CountedInt const& o) {
        ++s_assignments;
        v = o.v;
        return *this;
    }
};
struct View {
    CountedInt* base;
    // Held by reference, so the caller's variable must outlive the view, and a later change to it
    // would move the whole view.
    int const& start;
    CountedInt& operator[](int j) { return base[start + j]; }
};
} // namespace

TEST(RawArray, ArrayShiftFncOnViewAssignsEachItemOnce) {
    CountedInt items[8] = {100, 0, 1, 2, 3, 4, 5, 200};
    int const start = 1;
    View view{items, start};
    CountedInt::s_assignments = 0;
    // Within the view the cycles are 0, 2, 4 and 1, 3, 5. Six assignments for six items mean that
    // each one goes straight to its final place. The 100 and 200 on either side lie outside the
    // view and reveal an access beyond its ends.
    ArrayShiftFnc<CountedInt>(view, 6, 2); // gcd(6, 4) = 2 cycles
    EXPECT_EQ(CountedInt::s_assignments, 6);
    int const expected[8] = {100, 4, 5, 0, 1, 2, 3, 200};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(items[k].v, expected[k]) << k;
}

TEST(RawArray, ArrayShiftFncTwoArgumentsRotatesByOne) {
    Raw<char> r{'a', 'b', 'c'};
    // Without a count and shift of its own, this form moves each item one place right and brings
    // the last one to the front.
    ArrayShiftFnc(r.buf, r.len);
    EXPECT_EQ(r.Values(), (std::vector<char>{'c', 'a', 'b'}));
    Raw<char> one{'a'};
    ArrayShiftFnc(one.buf, one.len);
    EXPECT_EQ(one.Values(), (std::vector<char>{'a'}));
}

TEST(RawArray, ArrayShiftRightEnd) {
    DynamicArray<int> a = Make({0, 1, 2, 3, 4, 5});
    // Items from index 1 on move right by 2 within the fixed length, so 4 and 5 fall off the end
    // and the gap keeps its old 1 and 2. The copy has to run from the back: going forward, index 3
    // would already hold 1 when it is copied to index 5.
    ArrayShiftRightEnd(a, 1, 2);
    EXPECT_EQ(Values(a), (VI{0, 1, 2, 1, 2, 3}));
    DynamicArray<int> b = Make({0, 1, 2, 3});
    ArrayShiftRightEnd(b, 2, 2); // i + n reaches the length: nothing
    EXPECT_EQ(Values(b), (VI{0, 1, 2, 3}));
}

TEST(RawArray, ReverseArray) {
    Raw<int> odd{1, 2, 3, 4, 5};
    // With an odd length the middle element is its own partner and stays where it is.
    ReverseArray(odd.buf, odd.len);
    EXPECT_EQ(odd.Values(), (VI{5, 4, 3, 2, 1}));
    Raw<int> even{1, 2, 3, 4};
    ReverseArray(even.buf, even.len);
    EXPECT_EQ(even.Values(), (VI{4, 3, 2, 1}));
    Raw<int> one{1};
    ReverseArray(one.buf, one.len);
    EXPECT_EQ(one.Values(), (VI{1}));
}

namespace {
struct Seg {
    int id;
    std::vector<int>* log;
    bool reversed = false;
    void Reverse() {
        // Toggling instead of setting true means that a second call on the same item would be
        // seen, as the flag would end up false.
        reversed = !reversed;
        log->push_back(id);
    }
};
} // namespace

TEST(RawArray, ReverseArrayRecurReversesOrderThenEachItem) {
    std::vector<int> log;
    Seg s0{0, &log}, s1{1, &log}, s2{2, &log};
    Seg* segs[] = {&s0, &s1, &s2};
    ReverseArrayRecur(segs, 3);
    // Only the pointers change places; the objects stay where they are.
    EXPECT_EQ(segs[0], &s2);
    EXPECT_EQ(segs[2], &s0);
    EXPECT_EQ(log, (VI{2, 1, 0})); // called in the new index order
    EXPECT_TRUE(s0.reversed && s1.reversed && s2.reversed);
}

TEST(RawArray, WSwapKeepsReferenceCounts) {
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    std::shared_ptr<int> x = a, y = b;
    WSwap(x, y);
    EXPECT_EQ(*x, 2);
    EXPECT_EQ(*y, 1);
    // Each object still has two owners after the swap: a now shares with y, and b with x. A
    // reference gained or lost on the way would change these counts.
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(b.use_count(), 2);
}

TEST(RawArray, RandomizeArrayAdvancesSharedGenerator) {
    // The generator state is shared by the whole process, so it is put back at the end. The checks
    // in between are of the EXPECT form, which continues after a failure and so always reaches the
    // restore.
    std::uint64_t const saved = Rand::m_lcr_value;

    // 0 or 1 element: the generator does not move.
    Rand::m_lcr_value = 77;
    Raw<int> one{5};
    RandomizeArray(one.buf, 0);
    RandomizeArray(one.buf, 1);
    EXPECT_EQ(Rand::m_lcr_value, 77u);

    // From state 0 the first raw output is 335903614, even: with two elements the swap is
    // with index 0, so they trade places.
    Rand::m_lcr_value = 0;
    Raw<int> two{1, 2};
    RandomizeArray(two.buf, 2);
    EXPECT_EQ(two.Values(), (VI{2, 1}));

    // n elements: n - 1 steps, a permutation, and the same seed gives the same order.
    Rand::m_lcr_value = 1234;
    Raw<int> a{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    RandomizeArray(a.buf, a.len);
    std::uint64_t const after = Rand::m_lcr_value;
    Rand::m_lcr_value = 1234;
    // Replays nine steps from the same seed; matching the state left by the shuffle of ten
    // elements shows that it consumed n - 1 outputs.
    for (int k = 0; k < 9; ++k) Rand::Step();
    EXPECT_EQ(after, Rand::m_lcr_value);
    VI sorted = a.Values();
    // Sorts a copy, so the shuffled order in a is still there to compare with b.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (VI{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    Rand::m_lcr_value = 1234;
    Raw<int> b{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    RandomizeArray(b.buf, b.len);
    EXPECT_EQ(a.Values(), b.Values());
    // Not seeded inside: a second call continues the sequence.
    RandomizeArray(b.buf, b.len);
    EXPECT_NE(Rand::m_lcr_value, after);

    Rand::m_lcr_value = saved;
}

// ---- Building from other arrays -----------------------------------------------------------------

TEST(RawArray, GetIntervalFromArrayWrapsAndGrowsBySourceLength) {
    int src[] = {10, 11, 12, 13};
    int count = 4;
    Raw<int> wrap;
    // Both ends are included, and i > j wraps: indexes 2, 3 and then 0. The capacity becomes 4,
    // the length of the source, although only three elements are copied.
    wrap.buf = getIntervalFromArray(wrap.buf, wrap.len, wrap.cap, src, count, 2, 0);
    EXPECT_EQ(wrap.Values(), (VI{12, 13, 10}));
    EXPECT_EQ(wrap.cap, 4);

    Raw<int> plain;
    plain.buf = getIntervalFromArray(plain.buf, plain.len, plain.cap, src, count, 1, 2);
    EXPECT_EQ(plain.Values(), (VI{11, 12}));

    Raw<int> tail; // j < 0 after a wrap: only the tail
    tail.buf = getIntervalFromArray(tail.buf, tail.len, tail.cap, src, count, 3, -1);
    EXPECT_EQ(tail.Values(), (VI{13}));
}

TEST(RawArray, AddArrayFromLoop) {
    DynamicArray<char> const loop = Make({'a', 'b', 'c', 'd'});
    DynamicArray<char> t1 = Make({'x'});
    // Runs from index 3 over the end of the loop to index 1, both included, and appends after the
    // existing x.
    AddArrayFromLoop(t1, loop, 3, 1);
    EXPECT_EQ(Values(t1), (std::vector<char>{'x', 'd', 'a', 'b'}));
    DynamicArray<char> t2;
    AddArrayFromLoop(t2, loop, 1, 2);
    EXPECT_EQ(Values(t2), (std::vector<char>{'b', 'c'}));
    DynamicArray<char> t3;
    AddArrayFromLoop(t3, loop, 0, 3);
    EXPECT_EQ(Values(t3), Values(loop));
}

TEST(RawArray, AddArrayUniform) {
    DynamicArray<double> target;
    // The result has as many values as the source plus the given number: 2 + 3 = 5 values, hence
    // four equal gaps of 10 / 4 = 2.5.
    AddArrayUniform(target, Make({0.0, 10.0}), 3);
    EXPECT_EQ(Values(target), (std::vector<double>{0, 2.5, 5, 7.5, 10}));

    // Appends after what is there; the end point is the source's last value exactly.
    DynamicArray<double> more = Make({-1.0});
    DynamicArray<double> const src = Make({0.1, 0.35, 0.7});
    AddArrayUniform(more, src, 7);
    // The -1.0 already present plus 3 + 7 new values. The check has to stop the test on failure,
    // since indexes up to 10 are read below.
    ASSERT_EQ(more.Length(), 11);
    EXPECT_EQ(more[0], -1.0);
    EXPECT_EQ(more[1], 0.1);
    EXPECT_EQ(more[10], 0.7);
    for (int k = 1; k < 10; ++k) EXPECT_LT(more[k], more[k + 1]);

    // A single source value: no spacing to divide by; it is appended as it is.
    DynamicArray<double> single;
    AddArrayUniform(single, Make({4.5}), 0);
    EXPECT_EQ(Values(single), (std::vector<double>{4.5}));
    DynamicArray<int> singleInt; // an integer division by zero would trap here
    AddArrayUniform(singleInt, Make({7}), 0);
    EXPECT_EQ(Values(singleInt), (VI{7}));
    DynamicArray<double> repeated;
    AddArrayUniform(repeated, Make({4.5}), 2);
    EXPECT_EQ(Values(repeated), (std::vector<double>{4.5, 4.5, 4.5}));
}

TEST(RawArray, AddArrayAritmeticAdd) {
    DynamicArray<int> target = Make({1});
    DynamicArray<int> const src = Make({1, 2, 3});
    // The 10 is added to each copied value, not to the 1 already in the target. The capacity ends
    // at exactly 1 + 3.
    AddArrayAritmeticAdd(target, target.m_buffer, target.m_length, src, 10);
    EXPECT_EQ(Values(target), (VI{1, 11, 12, 13}));
    EXPECT_EQ(target.Capacity(), 4);
}

TEST(RawArray, RepositionArrayFnc) {
    Raw<char> r{'a', 'b', 'c'};
    int const idx[] = {2, 0};
    // Element k of the result is the old element idx[k], so {2, 0} picks c and a, and b is
    // dropped. The capacity follows the number of indexes.
    r.buf = RepositionArrayFnc(r.buf, r.len, r.cap, idx, 2);
    EXPECT_EQ(r.Values(), (std::vector<char>{'c', 'a'}));
    EXPECT_EQ(r.cap, 2);
    int const rep[] = {1, 1, 0, 1};
    // Indexes may repeat, so the result can be longer than the source. They refer to the current
    // content {c, a}, not to the original three letters.
    r.buf = RepositionArrayFnc(r.buf, r.len, r.cap, rep, 4);
    EXPECT_EQ(r.Values(), (std::vector<char>{'a', 'a', 'c', 'a'}));
    EXPECT_EQ(r.cap, 4);
    // No indexes: the old block is released and none is held.
    r.buf = RepositionArrayFnc(r.buf, r.len, r.cap, idx, 0);
    EXPECT_EQ(r.buf, nullptr);
    EXPECT_EQ(r.len, 0);
    EXPECT_EQ(r.cap, 0);
}

// ---- Reserving ----------------------------------------------------------------------------------

TEST(RawArray, EnlargeArray) {
    DynamicArray<int> a;
    Fill(a, 2, 3);
    // The argument 5 is an index that must become valid, so the length goes to 6. The new capacity
    // of 9 equals 5 + 4, which leaves spare room.
    EnlargeArray(a, 5, 4);
    EXPECT_EQ(a.Capacity(), 9);
    EXPECT_EQ(a.Length(), 6);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 2);

    DynamicArray<int> b;
    Fill(b, 2, 3);
    // Index 1 already lies within the length of 2, so nothing changes.
    EnlargeArray(b, 1, 4);
    EXPECT_EQ(b.Length(), 2);
    EXPECT_EQ(b.Capacity(), 3);

    DynamicArray<int> c;
    Fill(c, 2, 3);
    EnlargeArray(c, 2, 4); // within the capacity: only the length moves
    EXPECT_EQ(c.Length(), 3);
    EXPECT_EQ(c.Capacity(), 3);
}

TEST(RawArray, EnlargeItemArrayMem) {
    struct Case {
        char const* name;
        // The pass number counts from 0, so pass 3 of 4 is the last one.
        int len, cap, pass, n, perPass, passes;
        bool reserved;
        int expectedCap;
    };
    // With length 10 and n = 5, 15 slots are needed at once. The reserve adds an estimate for the
    // passes left. It blends perPass with the average so far, 15 / (pass + 1): 15 in the first
    // pass and 7.5 in the second. The share of passes done gives the observed average more weight
    // as work proceeds. The last pass has none left, so the reserve is 0.
    Case const cases[] = {
        {"free room takes n", 4, 10, 0, 6, 5, 4, false, 10},
        // 15 + ceil(((5 + 15) * 0.5 * 0.75 + 0.25 * 15) * 3) = 15 + 34
        {"first of four passes", 10, 10, 0, 5, 5, 4, true, 49},
        // 15 + ceil(((5 + 7.5) * 0.5 * 0.5 + 0.5 * 7.5) * 2) = 15 + 14
        {"second of four passes", 10, 10, 1, 5, 5, 4, true, 29},
        {"last pass: exactly what it needs", 10, 10, 3, 5, 5, 4, true, 15},
        // Without a pass count, or past it, there is nothing to extrapolate (and no division
        // by zero).
        {"no pass count", 10, 10, 0, 5, 5, 0, true, 15},
        {"pass past the count", 10, 10, 6, 5, 5, 4, true, 15},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicArray<int> a;
        Fill(a, c.len, c.cap);
        // The result tells whether the capacity had to be raised: the first row needs 4 + 6 = 10
        // slots, has them, and returns false.
        EXPECT_EQ(EnlargeItemArrayMem(a, c.pass, c.n, c.perPass, c.passes), c.reserved);
        EXPECT_EQ(a.Capacity(), c.expectedCap);
        // Only memory is reserved; the caller still has to append the items.
        EXPECT_EQ(a.Length(), c.len);
    }
}
