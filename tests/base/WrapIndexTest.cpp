// Wrapping an index into a range: negative values, values past the range, the extremes of int
// and an empty range.

#include "base/WrapIndex.h"

#include <gtest/gtest.h>

#include <climits>

TEST(WrapIndex, EveryValueLandsInTheRangeWithTheRemainderOfItsResidue) {
    struct Case {
        int v, n, expected;
    } const cases[] = {{0, 3, 0},
                       {2, 3, 2},
                       {3, 3, 0},
                       {7, 4, 3},
                       {-1, 3, 2},
                       {-3, 3, 0},
                       {-4, 3, 2},
                       {-9, 4, 3},
                       {5, 1, 0},
                       {-5, 1, 0},
                       {INT_MAX, 8, 7},
                       {INT_MIN, 8, 0},
                       {INT_MIN, 3, 1},
                       {INT_MAX, INT_MAX, 0},
                       {-1, INT_MAX, INT_MAX - 1}};
    for (Case const& c : cases) {
        EXPECT_EQ(WrapIndex(c.v, c.n), c.expected) << c.v << " in " << c.n;
        int const w = WrapIndex(c.v, c.n);
        EXPECT_GE(w, 0);
        EXPECT_LT(w, c.n);
    }
    static_assert(WrapIndex(-1, 4) == 3);
}

TEST(WrapIndex, AnEmptyOrNegativeRangeGivesZero) {
    for (int n : {0, -1, -7, INT_MIN})
        for (int v : {0, 5, -5, INT_MAX, INT_MIN}) EXPECT_EQ(WrapIndex(v, n), 0) << v << " " << n;
}
