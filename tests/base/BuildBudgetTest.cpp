// The one budget of a build: products of int-sized factors and their sums never overflow, a
// count past the budget (or not a number) is over it, and the refusal names every control.

#include "base/BuildBudget.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

TEST(BuildBudget, ProductsOfLargeFactorsSaturateInsteadOfOverflowing) {
    long double const big = INT_MAX;
    long double const nan = std::numeric_limits<long double>::quiet_NaN();
    long double const inf = std::numeric_limits<long double>::infinity();
    struct Case {
        std::initializer_list<long double> factors;
        long double product;
        bool over;
    } const cases[] = {
        {{}, 1, false},
        {{512, 512, 4}, 1048576, false},
        {{1000, 1000, 2}, 2000000, false},
        {{1000, 1000, 2, 1.0L + 1e-6L}, 2000002, true},
        // Exactly what a long long would wrap on, then far past it.
        {{big, big, big}, big * big * big, true},
        {{big, big, big, big, big, big, big, big, big, big}, c_build_count_cap, true},
        {{inf, 2}, c_build_count_cap, true},
        {{nan, 2}, c_build_count_cap, true},
        // Nothing is built of a zero or a negative factor, however large the others.
        {{big, big, big, big, big, 0}, 0, false},
        {{big, -3}, 0, false},
        {{inf, 0}, 0, false},
    };
    for (Case const& c : cases) {
        long double const p = BuildProduct(c.factors);
        EXPECT_TRUE(std::isfinite(p));
        EXPECT_NEAR(static_cast<double>(p / (c.product != 0 ? c.product : 1)),
                    c.product != 0 ? 1.0 : 0.0, 1e-12);
        EXPECT_EQ(BuildOverBudget(p), c.over) << static_cast<double>(p);
    }
}

TEST(BuildBudget, SumsSaturateAndTheBudgetItselfIsTaken) {
    long double const half = c_build_budget / 2;
    EXPECT_FALSE(BuildOverBudget(BuildSum(half, half)));
    EXPECT_TRUE(BuildOverBudget(BuildSum(BuildSum(half, half), 1)));
    EXPECT_EQ(BuildSum(c_build_count_cap, c_build_count_cap), c_build_count_cap);
    EXPECT_EQ(BuildSum(-5, 7), 7);
    EXPECT_TRUE(BuildOverBudget(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_TRUE(BuildOverBudget(std::numeric_limits<long double>::infinity()));
    EXPECT_FALSE(BuildOverBudget(0));
}

TEST(BuildBudget, TheRefusalNamesEachControlAndTheScene) {
    std::string const one = BuildBudgetRefusal({"Sides per Seg"}, {"the railing's spans"});
    EXPECT_EQ(one,
              "The product of \"Sides per Seg\" and the railing's spans is too large: the "
              "build would write more than " +
                  std::to_string(c_build_budget) +
                  " points or faces. Nothing is built: ask for fewer through \"Sides per Seg\".");
    std::string const two = BuildBudgetRefusal({"Sides per Seg", "Rail Divisions"}, {"the rail"});
    EXPECT_NE(two.find("The product of \"Sides per Seg\", \"Rail Divisions\" and the rail is "),
              std::string::npos)
        << two;
    EXPECT_NE(two.find("through \"Sides per Seg\" or \"Rail Divisions\"."), std::string::npos)
        << two;
    std::string const three =
        BuildBudgetRefusal({"Sides per Seg", "Rail Divisions"}, {"the rail", "the display"});
    EXPECT_NE(
        three.find("\"Sides per Seg\", \"Rail Divisions\", the rail and the display is too large"),
        std::string::npos)
        << three;
    EXPECT_NE(three.find("through \"Sides per Seg\" or \"Rail Divisions\"."), std::string::npos)
        << three;
    // Without a control to name, the text says only that nothing is built.
    std::string const none = BuildBudgetRefusal({}, {"the path"});
    EXPECT_NE(none.find("The product of the path is too large"), std::string::npos) << none;
    EXPECT_EQ(none.back(), '.');
    EXPECT_EQ(none.find("through"), std::string::npos) << none;
}
