/*
 * Exercises the free functions that compare arrays, find the nearest item, measure runs of equal
 * items and walk an array as a closed loop, using small literal inputs with known answers. Arr
 * turns a list into a DynamicArray, Put appends a pointer to a Container, and Vec copies a result
 * into a std::vector for comparison. Functions that fill an output array are given one that
 * already holds an entry, which shows that they append. Interval results are a start index and a
 * count, and the run searches give {-1, 0} when nothing fits.
 */
#include "base/ArrayCompare.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/ObjectArray.h"

#include "TrackedItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

template <class T>
DynamicArray<T> Arr(std::initializer_list<T> values) {
    DynamicArray<T> out;
    for (T const& v : values) out.Add(v, 4);
    return out;
}

template <class T>
std::vector<T> Vec(DynamicArray<T> const& a) {
    // The range ends at Length(), so spare capacity behind the last element is not read.
    return std::vector<T>(a.m_buffer, a.m_buffer + a.Length());
}

// For an Interval array this non-template overload wins over the template above, because both
// match equally well.
std::vector<Interval> Vec(DynamicArray<Interval> const& a) {
    return std::vector<Interval>(a.m_buffer, a.m_buffer + a.Length());
}

// Counts its comparisons, so a test can tell that unequal lengths compare no item.
struct Counted {
    // Shared by every Counted object, so a test must set it to 0 before the calls it wants to
    // measure.
    static inline int s_compared = 0;
    int v = 0;
    bool operator==(Counted const& o) const {
        ++s_compared;
        return v == o.v;
    }
    // Goes through operator==, so comparisons made by IsEqualArray and by the operator variants
    // land in the same counter.
    bool IsEqual(Counted const& o) const { return *this == o; }
};

// A cell-like class whose equality is a virtual operation of its own.
struct Shape {
    int id = 0;
    explicit Shape(int i = 0) : id(i) {}
    virtual ~Shape() = default;
    virtual bool IsEqual(Shape const& o) const { return id == o.id; }
    // Forwards to the virtual IsEqual, so the dynamic type of the left operand decides for both
    // ways of comparing.
    bool operator==(Shape const& o) const { return IsEqual(o); }
};
// Makes equality depend on the side: LooseShape(7).IsEqual(Shape(8)) is true, while the reverse
// call compares the ids 8 and 7 and is false.
struct LooseShape : Shape {
    using Shape::Shape;
    bool IsEqual(Shape const&) const override { return true; } // equal to any shape
};

// T is deduced from both arguments and must come out the same. A bare nullptr or a pointer to a
// derived class therefore needs a cast to T* at the call.
template <class T>
void Put(Container<T>& c, T* item) {
    // The returned pointer has to be stored back in m_items, since the call hands back the item
    // buffer to use from then on.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 2);
}

TEST(ArrayCompare, LengthsDecideFirst) {
    DynamicArray<Counted> empty1;
    DynamicArray<Counted> empty2;
    EXPECT_TRUE(IsEqualArray(empty1, empty2));
    EXPECT_TRUE(IsEqualOpArray(empty1, empty2));
    EXPECT_TRUE(IsEqualOpArrayRev(empty1, empty2));

    DynamicArray<Counted> one = Arr<Counted>({{1}});
    DynamicArray<Counted> two = Arr<Counted>({{1}, {2}});
    // The five calls below share one count that starts here. Lengths 1 and 2 differ, so even the
    // loop variants must return before reading an item.
    Counted::s_compared = 0;
    EXPECT_FALSE(IsEqualArray(one, two));
    EXPECT_FALSE(IsEqualOpArray(one, two));
    EXPECT_FALSE(IsEqualOpArrayRev(one, two));
    EXPECT_FALSE(IsEqualOpArrayFwdLoop(one, two, 0, 0));
    EXPECT_FALSE(IsEqualOpArrayRevLoop(one, two, 0, 0));
    EXPECT_EQ(Counted::s_compared, 0);

    // The first unequal pair ends the comparison.
    DynamicArray<Counted> other = Arr<Counted>({{9}, {2}});
    // Relies on the counter still being 0. The first pair is 1 against 9, so the equal second pair
    // is not reached and the count stops at 1.
    EXPECT_FALSE(IsEqualOpArray(two, other));
    EXPECT_EQ(Counted::s_compared, 1);
}

TEST(ArrayCompare, ValueArraysCompareTheirElements) {
    auto const a = Arr<int>({1, 2, 3});
    EXPECT_TRUE(IsEqualOpArray(a, Arr<int>({1, 2, 3})));
    EXPECT_FALSE(IsEqualOpArray(a, Arr<int>({1, 2, 4})));
    EXPECT_TRUE(IsEqualOpArrayRev(a, Arr<int>({3, 2, 1})));
    // Compares the first item 1 with the last item 3. An array equals its own reverse only when it
    // reads the same both ways.
    EXPECT_FALSE(IsEqualOpArrayRev(a, a));

    // Exact floating-point comparison: NaN equals nothing, itself included.
    auto const nan = Arr<double>({1.0, std::nan("")});
    // Passing the same object twice also rules out a shortcut that treats identical addresses as
    // equal.
    EXPECT_FALSE(IsEqualOpArray(nan, nan));
    EXPECT_FALSE(IsEqualOpArray(Arr<double>({0.1 + 0.2}), Arr<double>({0.3})));

    // Different array kinds compare alike.
    ObjectArray<int> objects;
    // AddEmptyM returns a reference to the new slot, which the assignment fills.
    for (int v : {1, 2, 3}) objects.AddEmptyM(4) = v;
    EXPECT_TRUE(IsEqualOpArray(a, objects));

    // IsEqual of intervals: both fields.
    auto const iv = Arr<Interval>({{0, 2}, {3, 1}});
    EXPECT_TRUE(IsEqualArray(iv, Arr<Interval>({{0, 2}, {3, 1}})));
    EXPECT_FALSE(IsEqualArray(iv, Arr<Interval>({{0, 2}, {3, 2}})));
    ObjectArray<Interval> ivObjects;
    ivObjects.AddEmptyM(2) = Interval{0, 2};
    ivObjects.AddEmptyM(2) = Interval{3, 1};
    EXPECT_TRUE(IsEqualArray(ivObjects, iv));
}

TEST(ArrayCompare, LoopsReadFromTheirStartIndexes) {
    auto const a = Arr<int>({1, 2, 3, 4});
    auto const shifted = Arr<int>({3, 4, 1, 2});
    // Index 2 of the second array wraps to 0 after its end, so 1, 2, 3, 4 meets 1, 2, 3, 4.
    EXPECT_TRUE(IsEqualOpArrayFwdLoop(a, shifted, 0, 2));
    EXPECT_FALSE(IsEqualOpArrayFwdLoop(a, shifted, 0, 1));
    // Both sides wrap here: each reads 4, 1, 2, 3 from its own start.
    EXPECT_TRUE(IsEqualOpArrayFwdLoop(a, shifted, 3, 1));

    auto const backwards = Arr<int>({4, 3, 2, 1});
    EXPECT_TRUE(IsEqualOpArrayRevLoop(a, backwards, 0, 3));
    // The first array reads 3, 4, 1, 2 going up from 2. The second reads 3, 4 going down from 1,
    // then wraps to its last index for 1, 2.
    EXPECT_TRUE(IsEqualOpArrayRevLoop(a, backwards, 2, 1));
    EXPECT_FALSE(IsEqualOpArrayRevLoop(a, backwards, 0, 2));
    // The first pair matches, 1 with 1, but stepping down gives 4 where the first array has 2.
    EXPECT_FALSE(IsEqualOpArrayRevLoop(a, shifted, 0, 2));
}

TEST(ArrayCompare, ContainersCompareTheObjectsTheyPointAt) {
    Container<Shape> a;
    Container<Shape> b;
    Put(a, new Shape(1));
    Put(a, static_cast<Shape*>(nullptr));
    Put(b, new Shape(1));
    Put(b, static_cast<Shape*>(nullptr));
    EXPECT_TRUE(IsEqualArray(a, b));
    EXPECT_TRUE(IsEqualOpArray(a, b));

    // A null slot equals only a null slot.
    b.Replace(new Shape(2), 1);
    EXPECT_FALSE(IsEqualArray(a, b));
    EXPECT_FALSE(IsEqualArray(b, a));

    // The objects' own virtual IsEqual decides.
    Container<Shape> c;
    Put(c, static_cast<Shape*>(new LooseShape(7)));
    Container<Shape> d;
    Put(d, new Shape(8));
    // The left container's object is asked, so the LooseShape accepts id 8. With the sides
    // swapped, the plain Shape compares ids and refuses.
    EXPECT_TRUE(IsEqualArray(c, d));
    EXPECT_FALSE(IsEqualArray(d, c));
}

TEST(ArrayCompare, ContainersOfIndexListsCompareLengthsAndElements) {
    // Returns a container on the heap that the test must delete itself, as the last loop does.
    auto make = [](std::initializer_list<std::initializer_list<int>> lists) {
        auto* c = new Container<DynamicArray<int>>();
        for (auto const& l : lists) Put(*c, new DynamicArray<int>(Arr<int>(l)));
        return c;
    };
    Container<DynamicArray<int>>* a = make({{1, 2}, {3}});
    Container<DynamicArray<int>>* same = make({{1, 2}, {3}});
    // Both containers hold two lists, so the outer counts agree and the inner lengths 1 and 0
    // decide.
    Container<DynamicArray<int>>* shorter = make({{1, 2}, {}});
    Container<DynamicArray<int>>* changed = make({{1, 5}, {3}});
    EXPECT_TRUE(IsEqualOpArray(*a, *same));
    EXPECT_FALSE(IsEqualOpArray(*a, *shorter));
    EXPECT_FALSE(IsEqualOpArray(*a, *changed));
    for (auto* c : {a, same, shorter, changed}) delete c;
}

TEST(ArrayCompare, ContainersOfStringsCompareTheirTexts) {
    auto make = [](std::initializer_list<char const*> texts) {
        auto* c = new Container<DynamicString<char>>();
        // A null text becomes a null slot, not a string object. Both branches give a
        // DynamicString<char>*, so Put needs no cast.
        for (char const* t : texts) Put(*c, t != nullptr ? new DynamicString<char>(t) : nullptr);
        return c;
    };
    Container<DynamicString<char>>* a = make({"wall", nullptr, ""});
    Container<DynamicString<char>>* same = make({"wall", nullptr, ""});
    Container<DynamicString<char>>* other = make({"walk", nullptr, ""});
    EXPECT_TRUE(IsEqualArray(*a, *same));
    EXPECT_FALSE(IsEqualArray(*a, *other));
    for (auto* c : {a, same, other}) delete c;
}

TEST(ArrayFindNearest, PicksTheEarlierOfEquallyNearItems) {
    // Items 3 and 5 are both 1 away from 4, and the lower index wins.
    EXPECT_EQ(ArrayFindNearest(Arr<int>({1, 3, 5}), 4), 1);
    EXPECT_EQ(ArrayFindNearest(Arr<int>({}), 4), -1);
    EXPECT_EQ(ArrayFindNearest(Arr<int>({8}), -100), 0);
    EXPECT_EQ(ArrayFindNearest(Arr<double>({0.0, 0.5, 1.0}), 0.9), 2);
    EXPECT_EQ(ArrayFindNearest(Arr<float>({-2.0f, 0.25f, 3.0f}), 0.0), 1);

    double const nan = std::nan("");
    EXPECT_EQ(ArrayFindNearest(Arr<double>({1.0, nan, 4.0}), 4.5), 2);
    // A NaN in front must not block later items: 5.0 is 0.5 away and beats 2.0, which is 2.5 away.
    EXPECT_EQ(ArrayFindNearest(Arr<double>({nan, 2.0, 5.0}), 4.5), 2);
    // With nothing but NaN the result is still index 0; -1 stands for the empty array.
    EXPECT_EQ(ArrayFindNearest(Arr<double>({nan, nan}), 1.0), 0);
}

TEST(ArrayRuns, NeighbourRunAroundAnIndex) {
    auto const a = Arr<int>({0, 0, 1, 1, 1, 2});
    struct Case {
        int i;
        Interval run;
    };
    // Indexes 2, 3 and 4 all lie in the run of ones and give its start 2 and length 3. The indexes
    // 6 and -1 lie outside the array.
    for (Case const& t : {Case{3, {2, 3}}, Case{2, {2, 3}}, Case{4, {2, 3}}, Case{0, {0, 2}},
                          Case{5, {5, 1}}, Case{6, {-1, 0}}, Case{-1, {-1, 0}}}) {
        EXPECT_EQ(ArrayFindNeighbourRedundantIntr(a, t.i), t.run) << t.i;
        EXPECT_EQ(ArrayFindNeighbourRedundantCount(a, t.i), t.run.count) << t.i;
    }
}

TEST(ArrayRuns, ChunkOfEqualItemsFromAStartIndex) {
    struct Case {
        std::initializer_list<double> a;
        // The shortest run that counts. With k 1, even the single leading item qualifies.
        int k;
        int first;
        Interval run;
    };
    Case const cases[] = {
        {{1, 2, 2, 2, 3}, 3, 0, {1, 3}},
        {{1, 2, 2, 2, 3}, 1, 0, {0, 1}},
        {{1, 2, 2, 3, 3, 3}, 3, 2, {3, 3}},
        {{2, 2, 2}, 2, 2, {-1, 0}},      // a run that began before first counts from first only
        {{1, 1, 1, 1, 1}, 2, 0, {0, 5}}, // the whole run, not capped at k
        {{1, 2, 2}, 2, 3, {-1, 0}},
        {{1, 2, 2}, 2, -1, {-1, 0}},
        {{1, 2, 3}, 2, 0, {-1, 0}},
    };
    for (Case const& t : cases)
        EXPECT_EQ(ArrayFindChunkEqualItem(Arr<double>(t.a), t.k, t.first), t.run)
            << "k " << t.k << " from " << t.first;
}

TEST(ArrayRuns, FullMultiplicityGroupsOfASortedArray) {
    DynamicArray<int> out = Arr<int>({99});
    // The six twos split into two groups of three, starting at 4 and 7. The lone 1 at index 3 adds
    // no entry.
    ArrayFindChunksSorted(Arr<double>({0, 0, 0, 1, 2, 2, 2, 2, 2, 2}), out, 3);
    EXPECT_EQ(Vec(out), (std::vector<int>{99, 0, 4, 7}));

    DynamicArray<int> none;
    ArrayFindChunksSorted(Arr<float>({0, 0, 1, 1, 2}), none, 3);
    EXPECT_EQ(none.Length(), 0);
}

TEST(ArrayRuns, OccurrencesAndTheMostCommonValue) {
    DynamicArray<int> values = Arr<int>({-7});
    DynamicArray<int> counts = Arr<int>({-7});
    // The two outputs run in parallel: entry i of counts belongs to entry i of values.
    ArrayFindOccurenceSorted(Arr<int>({1, 1, 2, 5, 5, 5}), values, counts);
    EXPECT_EQ(Vec(values), (std::vector<int>{-7, 1, 2, 5}));
    EXPECT_EQ(Vec(counts), (std::vector<int>{-7, 2, 1, 3}));

    struct Case {
        std::initializer_list<int> a;
        bool found;
        int common;
    };
    // On a tie the earlier value wins, so {1, 1, 2, 2} gives 1. For the empty array the preset -1
    // is still in place afterwards.
    Case const cases[] = {
        {{1, 1, 2, 5, 5, 5}, true, 5}, {{1, 1, 2, 2}, true, 1}, {{9}, true, 9}, {{}, false, -1},
        {{3, 4, 4}, true, 4},
    };
    for (Case const& t : cases) {
        int out = -1;
        EXPECT_EQ(ArrayFindCommonItemSorted(Arr<int>(t.a), out), t.found);
        EXPECT_EQ(out, t.common);
    }
}

TEST(ArrayLoops, TwoNeighbours) {
    int const a[] = {4, 7, 9, 2};
    struct Case {
        int x;
        int y;
        int at;
    };
    // The result is the index where the pair starts going forward, in either order. 2 and 4 are
    // neighbours across the end, so both orders give 3.
    for (Case const& t : {Case{2, 4, 3}, Case{4, 2, 3}, Case{9, 7, 1}, Case{7, 9, 1},
                          Case{4, 9, -1}, Case{5, 4, -1}}) {
        EXPECT_EQ(ArrayFindTwoNeighbourItemsLoop(a, 4, t.x, t.y), t.at) << t.x << "," << t.y;
    }
    // With a count of 1, an item is not its own neighbour.
    EXPECT_EQ(ArrayFindTwoNeighbourItemsLoop(a, 1, 4, 4), -1);
    int const b[] = {1, 2, 1};
    EXPECT_EQ(ArrayFindTwoNeighbourItemsLoop(b, 3, 2, 1), 1); // the forward neighbour first
}

TEST(ArrayLoops, RunOfAValue) {
    struct Case {
        std::initializer_list<bool> a;
        int k;
        int at;
    };
    // In the first row the run covers indexes 2, 3 and 0. With k 2, the lone true at index 1 is
    // passed over for the pair at 3.
    Case const cases[] = {
        {{true, false, true, true}, 3, 2}, // wraps through index 0
        {{true, false, true, true}, 4, -1},
        {{true, true}, 1, -1}, // only v: no run starts
        {{false, true, false, true, true}, 2, 3},
        {{false, true, false, true, true}, 1, 1},
        {{false, false}, 1, -1},
        {{true}, 2, -1},
        {{}, 1, -1},
    };
    for (Case const& t : cases)
        EXPECT_EQ(ArrayFindItemsSequenceLoop(Arr<bool>(t.a), true, t.k), t.at) << "k " << t.k;
}

TEST(ArrayLoops, ChunksBetweenSeparators) {
    struct Case {
        std::initializer_list<int> marks;
        Interval first;
        std::vector<Interval> all;
    };
    // The entry -1 separates chunks. A list without separators, or with nothing else, is one chunk
    // over its full length.
    Case const cases[] = {
        {{5, 6, -1, 7, -1}, {0, 2}, {{0, 2}, {3, 1}}},
        {{-1, 5, 6, -1, 7}, {1, 2}, {{1, 2}, {4, 1}}},
        {{1, -1, 2, -1, 3, -1}, {0, 1}, {{0, 1}, {2, 1}, {4, 1}}},
        {{1, -1, -1, 2, -1}, {0, 1}, {{0, 1}, {3, 1}}},
        {{1, 2, 3}, {0, 3}, {{0, 3}}},
        {{-1, -1}, {0, 2}, {{0, 2}}},
        {{}, {-1, 0}, {}},
    };
    for (Case const& t : cases) {
        auto const marks = Arr<int>(t.marks);
        EXPECT_EQ(ArrayFindFirstChunkLoop(marks), t.first);
        DynamicArray<Interval> out = Arr<Interval>({{9, 9}});
        EXPECT_EQ(ArrayCalcChunks(out, marks), t.first);
        std::vector<Interval> expected{{9, 9}};
        expected.insert(expected.end(), t.all.begin(), t.all.end());
        EXPECT_EQ(Vec(out), expected);
    }
}

TEST(ArrayLoops, NextChunkNeedsRoomOutsideThePreviousOne) {
    auto const marks = Arr<int>({5, 6, -1, 7, -1});
    EXPECT_EQ(ArrayFindNextChunkLoop(marks, {0, 2}), (Interval{3, 1}));
    // The search goes on past the end: index 4 is a separator, then it wraps to the chunk at 0.
    EXPECT_EQ(ArrayFindNextChunkLoop(marks, {3, 1}), (Interval{0, 2}));
    EXPECT_EQ(ArrayFindNextChunkLoop(marks, {0, 5}), (Interval{}));
    EXPECT_EQ(ArrayFindNextChunkLoop(marks, {0, 4}), (Interval{})); // one entry left
    // Only separators after the previous chunk.
    EXPECT_EQ(ArrayFindNextChunkLoop(Arr<int>({4, -1, -1, -1}), {0, 1}), (Interval{}));
}

TEST(ArrayFindSL, FindsTheReferencedItemAndSkipsNulls) {
    Container<ManagedItem> c;
    Put(c, static_cast<ManagedItem*>(nullptr));
    for (int v = 1; v <= 3; ++v) Put(c, new ManagedItem(v));
    // The null in slot 0 shifts the items, so the item made from 3 sits at index 3.
    EXPECT_EQ(ArrayFindSL(c, SSlave<ManagedItem>(*c[3])), 3);
    EXPECT_EQ(ArrayFindSL(c, SSlave<ManagedItem const>(*c[1])), 1);
    ManagedItem outside(9);
    EXPECT_EQ(ArrayFindSL(c, SSlave<ManagedItem>(outside)), -1);
    // An empty reference must not match the null slot at index 0.
    EXPECT_EQ(ArrayFindSL(c, SSlave<ManagedItem>()), -1);
}

} // namespace
