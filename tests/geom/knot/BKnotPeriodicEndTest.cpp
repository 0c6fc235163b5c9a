#include "geom/knot/BKnot.h"

#include "NurbsRef.h"
#include "geom/knot/BasisFuns.h"

#include <gtest/gtest.h>

#include <cmath>

template <class T>
class BKnotPeriodicEndT : public ::testing::Test {};
TYPED_TEST_SUITE(BKnotPeriodicEndT, RealTypes);

// Periodic vectors whose valid range starts or ends on a repeated knot (a closed copy made to
// start at a kink, a circle with double knots at its quarters) have empty spans at the range
// ends; evaluation there must use the neighbouring span that is not empty.
TYPED_TEST(BKnotPeriodicEndT, EndsOnRepeatedKnotsGiveNonEmptySpans) {
    using T = TypeParam;
    struct Case {
        Knots knots;
        int p;
    };
    Case const cases[] = {
        // Range [U[2], U[5]] = [1, 2]: the end repeats below it.
        {{0, 0.5, 1, 1.5, 2, 2, 3, 3.5}, 2},
        // The start repeats above it.
        {{0, 0.5, 1, 1, 1.5, 2, 2.5, 3}, 2},
        // Both, with a triple knot inside.
        {{-1, 0, 0, 0.5, 0.5, 0.5, 1, 1, 2}, 2},
    };
    for (Case const& c : cases) {
        BKnot<T> k = MakeKnot<T>(c.knots, c.p);
        int const p = c.p;
        int const n = k.m_length - p - 1;
        for (T u : {k[p], k[n], T(k[p] - 1), T(k[n] + 1)}) {
            int const i = k.FindSpan(u);
            ASSERT_GE(i, p);
            ASSERT_LE(i, n - 1);
            EXPECT_LT(k[i], k[i + 1]) << "empty span " << i << " at " << u;
            // The basis functions of the span stay finite and sum to one at the range ends.
            if (u == k[p] || u == k[n]) {
                T N[4] = {};
                BasisFuns(N, i, u, k);
                T sum = 0;
                for (int j = 0; j <= p; ++j) {
                    EXPECT_TRUE(std::isfinite(N[j]));
                    sum += N[j];
                }
                EXPECT_NEAR(sum, T(1), T(1e-6));
            }
        }
    }
}

TYPED_TEST(BKnotPeriodicEndT, ClampedVectorsKeepTheirEndSpans) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0.5, 1, 1, 1}, 2);
    EXPECT_EQ(k.FindSpan(T(0)), 2);
    EXPECT_EQ(k.FindSpan(T(-1)), 2);
    EXPECT_EQ(k.FindSpan(T(1)), 3);
    EXPECT_EQ(k.FindSpan(T(2)), 3);
}
