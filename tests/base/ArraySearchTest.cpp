#include "base/ArrayCompare.h"
#include "base/Cond.h"
#include "base/DynamicArray.h"

#include "ArrayTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

DynamicArray<bool> Bools(char const* pattern) {
    DynamicArray<bool> a;
    for (char const* p = pattern; *p; ++p) a.Add(*p == 'T', 4);
    return a;
}

// One row of a search table: the array, the value searched for, the expected index.
struct SearchCase {
    std::vector<double> a;
    double v;
    int expected;
};

template <class Search>
void CheckTable(std::vector<SearchCase> const& cases, Search search) {
    for (SearchCase const& c : cases) {
        DynamicArray<double> a;
        for (double x : c.a) a.Add(x, 4);
        EXPECT_EQ(search(a, c.v), c.expected) << "n " << c.a.size() << " v " << c.v;
    }
}

} // namespace

// ---- FindBinTree --------------------------------------------------------------------------------

TEST(ArraySearch, FindBinTreeExamples) {
    CheckTable(
        {
            {{}, 1, -1},
            {{0, 0, 0, 1}, 0, 1},
            {{1, 2, 2, 2, 3}, 2, 2},
            {{2, 2, 2, 2}, 2, 1},
            {{1, 3, 5}, 0, -1},   // below the first
            {{1, 3, 5}, 6, -1},   // above the last
            {{1, 3, 5}, 4, -1},   // between two stored values
            {{1, 3, 5}, NAN, -1}, // NaN equals nothing
            {{7}, 7, 0},
        },
        [](DynamicArray<double> const& a, double v) { return a.FindBinTree(v); });
}

// Whenever a value is stored the bisection finds one of its copies, for every length.
TEST(ArraySearch, FindBinTreeFindsEveryStoredValue) {
    for (int n = 1; n <= 33; ++n) {
        DynamicArray<int> a;
        for (int k = 0; k < n; ++k) a.Add(2 * (k / 2), n); // pairs of equal values
        for (int k = 0; k < n; ++k) {
            int const i = a.FindBinTree(a[k]);
            ASSERT_GE(i, 0) << "n " << n << " k " << k;
            EXPECT_EQ(a[i], a[k]);
        }
        EXPECT_EQ(a.FindBinTree(1), -1); // odd values are never stored
    }
}

// On data that is not sorted the result is unspecified, but the search always stops.
TEST(ArraySearch, FindBinTreeStopsOnUnsortedData) {
    DynamicArray<int> a = Make({9, 1, 8, 2, 7, 3, 6, 4, 5});
    for (int v = 0; v <= 10; ++v) {
        int const i = a.FindBinTree(v);
        EXPECT_GE(i, -1);
        EXPECT_LT(i, a.Length());
        if (i >= 0) {
            EXPECT_EQ(a[i], v);
        }
    }
}

// Text pointers are searched by address, not by text.
TEST(ArraySearch, FindBinTreeComparesPointersAsAddresses) {
    static char const texts[4][4] = {"abc", "abc", "xyz", "def"};
    DynamicArray<char const*> a;
    for (auto const& t : texts) a.Add(t, 4); // ascending addresses
    EXPECT_EQ(a.FindBinTree(texts[2]), 2);
    EXPECT_EQ(a.FindBinTree(texts[1]), 1);
    char const other[] = "abc";
    EXPECT_EQ(a.FindBinTree(other), -1);
}

namespace {
// A record kept sorted by point index, searched by that index.
struct PntIncid {
    int point;
    int incid;
    int Key() const { return point; }
};
} // namespace

TEST(ArraySearch, FindBinTreeUByKey) {
    DynamicArray<PntIncid> a;
    for (int p : {2, 5, 7, 11, 20}) a.Add(PntIncid{p, p * 10}, 8);
    EXPECT_EQ(a.FindBinTreeU(7), 2);
    EXPECT_EQ(a[a.FindBinTreeU(20)].incid, 200);
    EXPECT_EQ(a.FindBinTreeU(2), 0);
    EXPECT_EQ(a.FindBinTreeU(6), -1);
    EXPECT_EQ(a.FindBinTreeU(1), -1);
    EXPECT_EQ(a.FindBinTreeU(21), -1);
    EXPECT_EQ(DynamicArray<PntIncid>().FindBinTreeU(1), -1);
}

// ---- FindBinTreeSpan ----------------------------------------------------------------------------

TEST(ArraySearch, FindBinTreeSpanExamples) {
    CheckTable(
        {
            {{0, 1, 2}, 0, 0},
            {{0, 1, 2}, 0.5, 0},
            {{0, 1, 2}, 1, 1},
            {{0, 1, 2}, 1.5, 1},
            {{0, 1, 2}, 2, 1},
            {{0, 1, 2}, 2.5, 2},
            {{0, 1, 2}, -1, -1},
            {{0, 1, 1, 1, 2, 3}, 1, 1},
            {{0, 0, 0, 1, 1}, 1, 3},
            {{1, 2}, 2, 0},
            {{1, 2}, 1.5, 0},
            {{5}, 5, 0},
            {{5}, 6, 0},
            {{5}, 4, -1},
            {{}, 0, -1},
            {{0, 0, 0, 1, 2}, 0, 0},
            {{0, 1, 2, 3, 4, 5, 6, 7}, 6.5, 6},
        },
        [](DynamicArray<double> const& a, double v) { return a.FindBinTreeSpan(v); });
}

// A clamped knot vector: every parameter falls in a span [a[i], a[i+1]] with i at most n - 2;
// a stored knot gives its first copy.
TEST(ArraySearch, FindBinTreeSpanOnKnotVector) {
    DynamicArray<double> knots = Make({0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 3.0, 3.0, 3.0});
    for (double t = 0.0; t <= 3.0; t += 0.125) {
        int const i = knots.FindBinTreeSpan(t);
        ASSERT_GE(i, 0);
        ASSERT_LT(i, knots.Length() - 1);
        EXPECT_LE(knots[i], t);
        EXPECT_GE(knots[i + 1], t);
    }
    EXPECT_EQ(knots.FindBinTreeSpan(0.0), 0);
    EXPECT_EQ(knots.FindBinTreeSpan(2.0), 4);
    EXPECT_EQ(knots.FindBinTreeSpan(3.0), 6);
}

// ---- FindBinTreeFloatHigh_legacy ----------------------------------------------------------------

TEST(ArraySearch, FindBinTreeFloatHighExamples) {
    CheckTable(
        {
            {{1, 3, 5}, 0, 0},
            {{1, 3, 5}, 3, 2},
            {{1, 3, 5}, 5, 2},
            {{1, 3, 5}, 7, 2},
            {{1, 3, 5}, 1, 1},
            {{1, 3, 5}, 2, 1},
            {{4}, 3, 0},
            {{4}, 4, -1},
            {{4}, 5, -1},
            {{}, 0, -1},
            {{1, 1, 1, 2}, 1, 3},
        },
        [](DynamicArray<double> const& a, double v) { return a.FindBinTreeFloatHigh_legacy(v); });
}

// ---- Find ---------------------------------------------------------------------------------------

TEST(ArraySearch, FindAppendsEveryMatch) {
    DynamicArray<int> const a = Make({1, 2, 1, 3, 1});
    DynamicArray<int> out;
    EXPECT_TRUE(a.Find(out, 1));
    EXPECT_EQ(Values(out), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(out.Capacity(), 5); // grown by the searched array's length
    EXPECT_TRUE(a.Find(out, 3));  // appended, not emptied first
    EXPECT_EQ(Values(out), (std::vector<int>{0, 2, 4, 3}));
}

TEST(ArraySearch, FindWithoutMatchReportsWhatOutHeld) {
    DynamicArray<bool> const flags = Make({false, false});
    DynamicArray<int> empty;
    EXPECT_FALSE(flags.Find(empty, true));
    EXPECT_EQ(empty.Length(), 0);
    DynamicArray<int> held = Make({42});
    EXPECT_TRUE(flags.Find(held, true));
    EXPECT_EQ(Values(held), (std::vector<int>{42}));
}

// ---- FindChunkEqualItem -------------------------------------------------------------------------

TEST(ArraySearch, FindChunkEqualItem) {
    struct Case {
        std::vector<double> a;
        double v;
        int minRun, first;
        Interval expected;
    };
    Case const cases[] = {
        {{1, 2, 2, 2, 3}, 2, 3, 0, {1, 3}},
        {{1, 2, 2, 2, 3}, 2, 1, 0, {1, 3}},
        {{1, 2, 2, 3, 3, 3}, 2, 3, 0, {3, 3}}, // the run found need not be of v
        {{1, 2, 2}, 5, 1, 0, {-1, 0}},
        {{1, 2, 2}, 2, 3, 0, {-1, 0}},
        {{1, 2, 2}, 2, 1, 3, {-1, 0}},  // first at the length
        {{1, 2, 2}, 2, 1, 10, {-1, 0}}, // first beyond it
        {{2, 2, 1, 2, 2, 2}, 2, 3, 1, {3, 3}},
        {{0, 0, 0, 0, 1, 1, 1, 1}, 1, 4, 0, {4, 4}},
        {{}, 1, 1, 0, {-1, 0}},
    };
    for (Case const& c : cases) {
        DynamicArray<double> a;
        for (double x : c.a) a.Add(x, 4);
        Interval const got = a.FindChunkEqualItem(c.v, c.minRun, c.first);
        EXPECT_TRUE(got.IsEqual(c.expected)) << "v " << c.v << " r " << c.minRun << " f " << c.first
                                             << ": got {" << got.start << ", " << got.count << "}";
    }
    // The float instance and any other element type behave alike.
    EXPECT_EQ(Make({0.f, 0.f, 0.5f, 1.f, 1.f}).FindChunkEqualItem(1.f, 2, 0), (Interval{3, 2}));
    EXPECT_EQ(Make({4, 4, 4}).FindChunkEqualItem(4, 3, 0), (Interval{0, 3}));
}

// ---- FindConditionIntervals ---------------------------------------------------------------------

TEST(ArraySearch, FindConditionIntervalsCyclic) {
    CondEqual<bool> const isTrue(true);
    CondEqual<bool> const isFalse(false);
    struct Case {
        char const* pattern;
        std::vector<Interval> expected;
    };
    Case const cases[] = {
        {"TTFFTTTF", {{0, 2}, {4, 3}}},
        {"TFFTT", {{3, 3}}}, // elements 3, 4, 0: one run across the end
        {"TTT", {{0, 3}}},
        {"FF", {}},
        {"", {}},
        {"FTFTF", {{1, 1}, {3, 1}}},
        {"T", {{0, 1}}},
        {"TTFTT", {{3, 4}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.pattern);
        DynamicArray<Interval> out;
        Bools(c.pattern).FindConditionIntervals(out, isTrue, isFalse);
        EXPECT_EQ(Values(out), c.expected);
    }
}

namespace {
struct Above : Cond<int> {
    int limit;
    explicit Above(int l) : limit(l) {}
    bool IsCondition(int const& v) const override { return v > limit; }
};
struct NotAbove : Cond<int> {
    int limit;
    explicit NotAbove(int l) : limit(l) {}
    bool IsCondition(int const& v) const override { return v <= limit; }
};
} // namespace

// Any predicate pair works; results are appended to what out already holds, and out grows by
// the searched array's length.
TEST(ArraySearch, FindConditionIntervalsAppendsWithCustomConditions) {
    DynamicArray<int> const a = Make({9, 1, 7, 8, 2, 6});
    DynamicArray<Interval> out;
    out.Add(Interval{100, 1}, 1);
    a.FindConditionIntervals(out, Above(5), NotAbove(5));
    EXPECT_EQ(Values(out), (std::vector<Interval>{{100, 1}, {2, 2}, {5, 2}}));
    EXPECT_EQ(out.Capacity(), 7);
}
