#include "base/Sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// An item ordered by its key only; the id tells where an item came from. Comparisons are
// counted so the tests can see which path a sort took.
struct Keyed {
    int key;
    int id;
    static inline long long lessCalls = 0;
    static inline long long lessEqCalls = 0;
    static void ResetCounts() { lessCalls = lessEqCalls = 0; }
};

bool operator<(Keyed const& a, Keyed const& b) {
    ++Keyed::lessCalls;
    return a.key < b.key;
}
bool operator<=(Keyed const& a, Keyed const& b) {
    ++Keyed::lessEqCalls;
    return a.key <= b.key;
}

// A range ordered by its lower end only; the upper end is never compared.
struct LowRange {
    double lo;
    double hi;
    bool operator<(LowRange const& o) const { return lo < o.lo; }
    bool operator<=(LowRange const& o) const { return lo <= o.lo; }
};

std::vector<int> RandomInts(std::mt19937& rng, int n, int spread) {
    std::uniform_int_distribution<int> d(-spread, spread);
    std::vector<int> v(n);
    for (int& x : v) x = d(rng);
    return v;
}

} // namespace

// Every network must sort every input of its size; by the 0-1 principle all 0/1 inputs suffice.
TEST(SortNetwork, SortsEveryZeroOneInput) {
    for (int n = 2; n <= 15; ++n) {
        for (unsigned bits = 0; bits < (1u << n); ++bits) {
            int a[15];
            for (int i = 0; i < n; ++i) a[i] = (bits >> i) & 1;
            SortNetwork(a, 0, n - 1);
            ASSERT_TRUE(std::is_sorted(a, a + n)) << "n=" << n << " bits=" << bits;
        }
    }
}

TEST(SortNetwork, ComparatorCountPerSize) {
    // The comparator lists of 2..15 items; any change of list changes where equal keys land.
    int const expected[] = {1, 3, 5, 9, 12, 16, 19, 25, 29, 35, 39, 45, 51, 56};
    for (int n = 2; n <= 15; ++n) {
        std::vector<Keyed> v(n);
        for (int i = 0; i < n; ++i) v[i] = {n - i, i};
        Keyed::ResetCounts();
        SortNetwork(v.data(), 0, n - 1);
        EXPECT_EQ(Keyed::lessCalls, expected[n - 2]) << "n=" << n;
        EXPECT_EQ(Keyed::lessEqCalls, 0);
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    }
}

TEST(SortNetwork, OtherCountsLeaveRangeUnchanged) {
    std::vector<int> v = {5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
    std::vector<int> const before = v;
    SortNetwork(v.data(), 0, 15); // 16 items: no network
    SortNetwork(v.data(), 3, 3);  // one item
    SortNetwork(v.data(), 5, 2);  // hi < lo
    EXPECT_EQ(v, before);
}

TEST(SortNetwork, NaNIsNeverMoved) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 rng(7);
    for (int n = 2; n <= 15; ++n) {
        for (int p = 0; p < n; ++p) {
            std::vector<double> v(n);
            for (int i = 0; i < n; ++i) v[i] = double(rng() % 100);
            v[p] = nan;
            SortArray(v.data(), 0, n - 1);
            EXPECT_TRUE(std::isnan(v[p])) << "n=" << n << " p=" << p;
        }
    }
}

TEST(SortNetwork, CmpSwapExchangesOnlyWhenStrictlyLess) {
    Keyed a[3] = {{2, 0}, {2, 1}, {1, 2}};
    SortNetworkCmpSwap(a, 0, 1); // equal keys stay
    EXPECT_EQ(a[0].id, 0);
    EXPECT_EQ(a[1].id, 1);
    SortNetworkCmpSwap(a, 0, 2);
    EXPECT_EQ(a[0].id, 2);
    EXPECT_EQ(a[2].id, 0);
}

TEST(SortArray, EqualLowerEndsComeOutReversed) {
    // The sort is not stable: the comparator order of the 3-item network reverses the two
    // equal keys here, and the upper ends are never consulted.
    LowRange r[3] = {{2, 10}, {1, 20}, {1, 30}};
    SortArray(r, 0, 2);
    EXPECT_EQ(r[0].lo, 1);
    EXPECT_EQ(r[0].hi, 30);
    EXPECT_EQ(r[1].lo, 1);
    EXPECT_EQ(r[1].hi, 20);
    EXPECT_EQ(r[2].lo, 2);
    EXPECT_EQ(r[2].hi, 10);
}

TEST(SortArray, DispatchBetweenNetworkAndSmoothsort) {
    // 15 items run the 56-comparator network, which never uses less-or-equal; 16 items go to
    // smoothsort, whose stop tests are less-or-equal.
    for (int n : {15, 16}) {
        std::vector<Keyed> v(n);
        for (int i = 0; i < n; ++i) v[i] = {(i * 7) % n, i};
        Keyed::ResetCounts();
        SortArray(v.data(), 0, n - 1);
        if (n == 15) {
            EXPECT_EQ(Keyed::lessCalls, 56);
            EXPECT_EQ(Keyed::lessEqCalls, 0);
        } else {
            EXPECT_GT(Keyed::lessEqCalls, 0);
        }
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    }
}

TEST(SortArray, TinyAndEmptyRangesMakeNoComparison) {
    Keyed v[4] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}};
    Keyed::ResetCounts();
    SortArray(v, 2, 2);
    SortArray(v, 3, 1);
    SortSmooth(v, 1, 1);
    SortSmooth(v, 3, 0);
    SortCont<Keyed>(nullptr, 0, -1);
    EXPECT_EQ(Keyed::lessCalls + Keyed::lessEqCalls, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].id, i);
}

// Both paths against the standard library on random data with many duplicates, over every size
// around the dispatch limit and the small Leonardo orders, and a few large ones.
TEST(SortArray, MatchesReferenceOnRandomData) {
    std::mt19937 rng(12345);
    std::vector<int> sizes;
    for (int n = 0; n <= 130; ++n) sizes.push_back(n);
    for (int n : {255, 256, 257, 1000, 4181, 10007, 100000}) sizes.push_back(n);
    for (int n : sizes) {
        for (int spread : {3, 1000000}) {
            std::vector<int> v = RandomInts(rng, n, spread);
            std::vector<int> ref = v;
            std::sort(ref.begin(), ref.end());
            SortArray(v.data(), 0, n - 1);
            ASSERT_EQ(v, ref) << "n=" << n << " spread=" << spread;
        }
    }
}

TEST(SortArray, FloatAndDoubleValues) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    for (int n : {7, 40, 999}) {
        std::vector<double> vd(n);
        std::vector<float> vf(n);
        for (int i = 0; i < n; ++i) vf[i] = float(vd[i] = d(rng));
        sort(vd.data(), 0, n - 1);
        SortArray(vf.data(), 0, n - 1);
        EXPECT_TRUE(std::is_sorted(vd.begin(), vd.end()));
        EXPECT_TRUE(std::is_sorted(vf.begin(), vf.end()));
    }
}

TEST(SortArray, SubRangeLeavesOutsideUntouched) {
    std::mt19937 rng(5);
    for (int n : {2, 9, 15, 16, 17, 100}) {
        int const lo = 3;
        std::vector<int> v = RandomInts(rng, n + 6, 50);
        std::vector<int> ref = v;
        std::sort(ref.begin() + lo, ref.begin() + lo + n);
        SortArray(v.data(), lo, lo + n - 1);
        EXPECT_EQ(v, ref) << "n=" << n;
    }
}

TEST(SortSmooth, AllEqualItemsStayInPlace) {
    for (int n : {2, 3, 16, 17, 200}) {
        std::vector<Keyed> v(n);
        for (int i = 0; i < n; ++i) v[i] = {4, i};
        SortSmooth(v.data(), 0, n - 1);
        for (int i = 0; i < n; ++i) ASSERT_EQ(v[i].id, i) << "n=" << n;
    }
}

TEST(SortSmooth, AscendingInputIsLinearAndUnchanged) {
    for (int n : {16, 100, 1000, 10000}) {
        std::vector<Keyed> v(n);
        for (int i = 0; i < n; ++i) v[i] = {i / 2, i}; // pairs of equal keys, in order
        Keyed::ResetCounts();
        SortSmooth(v.data(), 0, n - 1);
        for (int i = 0; i < n; ++i) ASSERT_EQ(v[i].id, i) << "n=" << n;
        EXPECT_LE(Keyed::lessCalls + Keyed::lessEqCalls, 8LL * n) << "n=" << n;
    }
}

TEST(SortSmooth, DescendingInputBecomesAscending) {
    for (int n : {2, 3, 16, 31, 1000}) {
        std::vector<Keyed> v(n);
        for (int i = 0; i < n; ++i) v[i] = {n - i, i};
        SortSmooth(v.data(), 0, n - 1);
        for (int i = 0; i < n; ++i) ASSERT_EQ(v[i].key, i + 1) << "n=" << n;
    }
}

TEST(SortSmooth, TwoItemsSwapOnlyWhenSecondIsLess) {
    Keyed eq[2] = {{1, 0}, {1, 1}};
    SortSmooth(eq, 0, 1);
    EXPECT_EQ(eq[0].id, 0);
    Keyed gt[2] = {{2, 0}, {1, 1}};
    SortSmooth(gt, 0, 1);
    EXPECT_EQ(gt[0].id, 1);
}

TEST(SortSmooth, WorstCaseComparisonsStayNearNLogN) {
    std::mt19937 rng(3);
    int const n = 1 << 16;
    std::vector<Keyed> v(n);
    for (int i = 0; i < n; ++i) v[i] = {int(rng()), i};
    Keyed::ResetCounts();
    SortSmooth(v.data(), 0, n - 1);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_LE(Keyed::lessCalls + Keyed::lessEqCalls, 4LL * n * 16);
}

TEST(SortCont, OrdersPointersByPointeesAndLeavesObjectsInPlace) {
    std::mt19937 rng(77);
    for (int n : {2, 5, 15, 16, 300}) {
        std::vector<Keyed> objects(n);
        for (int i = 0; i < n; ++i) objects[i] = {int(rng() % 40), i};
        std::vector<Keyed> const before = objects;
        std::vector<Keyed*> ptrs(n);
        for (int i = 0; i < n; ++i) ptrs[i] = &objects[i];
        SortCont(ptrs.data(), 0, n - 1);
        for (int i = 0; i + 1 < n; ++i) ASSERT_LE(ptrs[i]->key, ptrs[i + 1]->key);
        std::vector<Keyed*> seen = ptrs;
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(seen[i], &objects[i]); // a permutation of the original pointers
            ASSERT_EQ(objects[i].key, before[i].key);
            ASSERT_EQ(objects[i].id, before[i].id);
        }
    }
}

TEST(SortCont, PointerNetworkMatchesValueNetwork) {
    // The pointer form runs the same comparators, so equal keys land in the same places.
    std::mt19937 rng(11);
    for (int n = 2; n <= 40; ++n) {
        std::vector<Keyed> values(n);
        for (int i = 0; i < n; ++i) values[i] = {int(rng() % 4), i};
        std::vector<Keyed> objects = values;
        std::vector<Keyed*> ptrs(n);
        for (int i = 0; i < n; ++i) ptrs[i] = &objects[i];
        SortArray(values.data(), 0, n - 1);
        SortCont(ptrs.data(), 0, n - 1);
        for (int i = 0; i < n; ++i) ASSERT_EQ(ptrs[i]->id, values[i].id) << "n=" << n;
    }
}

TEST(SortArray, PointerValuesOrderByAddress) {
    int store[40];
    std::vector<int*> ptrs;
    for (int i = 0; i < 40; ++i) ptrs.push_back(&store[(i * 17) % 40]);
    for (int n : {6, 40}) {
        std::vector<int*> v(ptrs.begin(), ptrs.begin() + n);
        std::vector<int*> ref = v;
        std::sort(ref.begin(), ref.end());
        SortArray(v.data(), 0, n - 1);
        EXPECT_EQ(v, ref);
    }
    std::vector<void*> vp(ptrs.begin(), ptrs.end());
    SortArray(vp.data(), 0, 39);
    EXPECT_TRUE(std::is_sorted(vp.begin(), vp.end(), std::less<void*>()));
}

TEST(SortSmooth, InterheapSiftMovesLargestRootToTheRight) {
    // Forest of two single-item trees (orders 1 and 0): mask 0b11, last order 0.
    int a[2] = {9, 4};
    sortSmoothInterheapSift(a + 1, 3ull, 0);
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(a[1], 9);
    double x[2] = {1.0, 2.0};
    double* p[2] = {&x[1], &x[0]};
    sortSmoothInterheapSiftP(p + 1, 3ull, 0);
    EXPECT_EQ(p[0], &x[0]);
    EXPECT_EQ(p[1], &x[1]);
}
