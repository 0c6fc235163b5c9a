// The rule for a typed or stored number: refused when not finite (and left as it was), else
// brought into its range.

#include "base/ClampNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ClampNumber, AFiniteValueIsBroughtIntoTheRangeAndOtherValuesAreRefused) {
    double const inf = std::numeric_limits<double>::infinity();
    double const big = std::numeric_limits<double>::max();
    struct Case {
        double v, lo, hi;
        bool taken;
        double out;
    } const cases[] = {
        {0.5, 0, 1, true, 0.5},
        {-2, 0, 1, true, 0},
        {7, 0, 1, true, 1},
        {0, 0, 1, true, 0},
        {1, 0, 1, true, 1},
        {3, 2, 2, true, 2},
        {-big, -big, big, true, -big},
        {big, 0, big, true, big},
        {inf, 0, big, false, inf},
        {-inf, -big, big, false, -inf},
    };
    for (Case const& c : cases) {
        double v = c.v;
        EXPECT_EQ(ClampNumber(v, c.lo, c.hi), c.taken) << c.v;
        EXPECT_EQ(v, c.out) << c.v;
    }
    double nan = std::nan("");
    EXPECT_FALSE(ClampNumber(nan, 0, 1));
    EXPECT_TRUE(std::isnan(nan)) << "a refused value is left as it was";
    // Negative zero lies in a range that starts at zero and stays as typed.
    double negZero = -0.0;
    EXPECT_TRUE(ClampNumber(negZero, 0, 1));
    EXPECT_TRUE(std::signbit(negZero));
}
