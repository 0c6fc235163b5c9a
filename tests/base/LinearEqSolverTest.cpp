// The dense LU solvers: exact pivoting and factors on small systems, regular systems of several
// sizes, singular, near-singular and overflowing systems (reported as false, never as NaN
// passed on with true), the three-column form, the per-thread solver and Mat3.

#include "base/LinearEqSolver.h"
#include "base/Mat3.h"
#include "base/VectorArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using LinearEqSolverRows = std::vector<std::vector<double>>;

// Builds a grid in the element type under test from literal rows. The column count comes from row
// 0, so the other rows must be at least that long, or rows[r][c] reads past their end; an empty
// list gives a 0 x 0 grid. Values pass through T(...), so a float run starts from rounded entries.
template <class T>
DynamicGrid<T> Grid(LinearEqSolverRows const& rows) {
    DynamicGrid<T> g;
    int const nu = static_cast<int>(rows.size());
    int const nv = nu > 0 ? static_cast<int>(rows[0].size()) : 0;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
    for (int r = 0; r < nu; ++r)
        for (int c = 0; c < nv; ++c) g[r][c] = T(rows[r][c]);
    return g;
}

// Converts element by element to T, so the float run solves for the rounded right-hand side, while
// the tests keep the double values for comparison.
template <class T>
DynamicArray<T> Vector(std::vector<double> const& v) {
    DynamicArray<T> a;
    for (double e : v) a.Add(T(e), 8);
    return a;
}

// Copies the leading n x n part, so g must have at least n rows and columns. Widening float to
// double is exact, which lets callers compare the result with == against double literals.
template <class T>
LinearEqSolverRows ToRows(DynamicGrid<T> const& g, int n) {
    LinearEqSolverRows out(n, std::vector<double>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) out[r][c] = g[r][c];
    return out;
}

// An infinity or a NaN in one place is enough for false; an empty vector gives true.
template <class T>
bool AllFinite(DynamicArray<T> const& v) {
    for (int k = 0; k < v.Length(); ++k)
        if (!std::isfinite(v[k])) return false;
    return true;
}

// Absolute tolerance for solution entries near 1 in size, chosen by the width of T. Tests whose
// values grow larger scale it: the L * U check multiplies it by 50, the residual check by 1 + |b|.
template <class T>
constexpr double SolveTol() {
    return sizeof(T) == sizeof(double) ? 1e-11 : 2e-4;
}

} // namespace

template <class T>
class SolverT : public ::testing::Test {};
using SolverTypes = ::testing::Types<double, float>;
// Each TYPED_TEST below runs once with TypeParam double and once with float, so its numbers must
// suit both types.
TYPED_TEST_SUITE(SolverT, SolverTypes);

// Well-conditioned systems of several sizes and pivoting patterns; b is made from a known x.
TYPED_TEST(SolverT, RegularSystemsGiveTheirSolution) {
    using T = TypeParam;
    struct Case {
        char const* name;
        LinearEqSolverRows a;
        std::vector<double> x;
    };
    // The 1, 2, 3 / 4, 5, 6 / 7, 8, 10 case exchanges twice. Column 0 takes 7 from row 2; after
    // elimination column 1 holds 3/7 and 6/7, so the lower row moves up again, and the last pivot
    // is 2/7 - 1/2 * 11/7 = -1/2. The permutation and "swap needed" cases have a zero at the top
    // left, where elimination without an exchange would divide by zero.
    std::vector<Case> const cases = {
        {"1x1", {{4}}, {2.5}},
        {"negative 1x1", {{-0.5}}, {3}},
        {"swap needed", {{0, 1}, {1, 0}}, {3, 2}},
        {"2x2 dense", {{2, 1}, {1, 3}}, {1, -2}},
        {"3x3 pivots every column", {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, {1, 2, 3}},
        {"3x3 negative pivot", {{1, 0, 2}, {-9, 1, 0}, {3, 4, 1}}, {-1, 0.5, 2}},
        {"4x4 permutation", {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}}, {1, 2, 3, 4}},
        {"4x4 upper triangular",
         {{2, 1, 0, 3}, {0, 1, 4, 1}, {0, 0, 3, 1}, {0, 0, 0, 5}},
         {1, -1, 2, 0.5}},
        {"5x5 diagonally dominant",
         {{10, 1, 2, 0, 1}, {1, 12, 0, 3, 2}, {2, 0, 9, 1, 1}, {0, 3, 1, 11, 4}, {1, 2, 1, 4, 8}},
         {1, 2, 3, 4, 5}},
    };
    for (Case const& c : cases) {
        int const n = static_cast<int>(c.x.size());
        std::vector<double> b(n, 0.0);
        // The right-hand side is computed in double before it is narrowed to T. For "2x2 dense"
        // with x = (1, -2) it gives b = (2 - 2, 1 - 6) = (0, -5).
        for (int r = 0; r < n; ++r)
            for (int k = 0; k < n; ++k) b[r] += c.a[r][k] * c.x[k];
        // The solver works in place: it turns A into U and reorders the right-hand side. Each case
        // therefore gets copies of its own, and c.a and c.x stay intact for the checks.
        DynamicGrid<T> A = Grid<T>(c.a);
        DynamicArray<T> rhs = Vector<T>(b);
        DynamicArray<T> x;
        EXPECT_TRUE(LinearEquationsSolver(A, rhs, x)) << c.name;
        // The length is asserted, not just expected, because the loop below indexes x up to n - 1.
        ASSERT_EQ(x.Length(), n) << c.name;
        for (int k = 0; k < n; ++k) EXPECT_NEAR(x[k], c.x[k], SolveTol<T>()) << c.name << " " << k;
    }
}

// LinearEqSolverRows exchanged at column 0: the solution, the permuted right-hand side and U =
// identity.
TYPED_TEST(SolverT, ExchangeOfTwoRows) {
    using T = TypeParam;
    // Column 0 has 0 in row 0 and 1 in row 1, so the rows trade places and b = (2, 3) becomes (3,
    // 2). U is then the identity and x equals the reordered b. Only zeros and ones are multiplied,
    // so exact comparison holds for float as well.
    DynamicGrid<T> A = Grid<T>({{0, 1}, {1, 0}});
    DynamicArray<T> b = Vector<T>({2, 3});
    DynamicArray<T> x;
    EXPECT_TRUE(LinearEquationsSolver(A, b, x));
    ASSERT_EQ(x.Length(), 2);
    EXPECT_EQ(x[0], T(3));
    EXPECT_EQ(x[1], T(2));
    EXPECT_EQ(b[0], T(3));
    EXPECT_EQ(b[1], T(2));
    EXPECT_EQ(ToRows(A, 2), (LinearEqSolverRows{{1, 0}, {0, 1}}));
}

// Exact factors where the pivot choice is decided by ties and signs.
TYPED_TEST(SolverT, FactorsAndPivotChoice) {
    using T = TypeParam;
    struct Case {
        char const* name;
        LinearEqSolverRows a;
        LinearEqSolverRows l, u;
        std::vector<double> perm; // original row index now in each row
    };
    // The tie cases need a strictly greater test in the pivot search: with "greater or equal", row
    // 1 would move up and perm would read 1, 0. In the 3x3 case -4 moves up from row 2, leaving
    // multipliers -0.5 and -0.25 and column 1 entries 1 and 1.5. The second exchange must carry
    // the multipliers in L along with their rows, so -0.25 ends above -0.5; then the last
    // multiplier is 1 / 1.5 = 2/3 and the last pivot 2 - 2/3 * 0.5 = 5/3.
    std::vector<Case> const cases = {
        {"equal magnitudes keep the upper row",
         {{1, 2}, {1, 3}},
         {{1, 0}, {1, 1}},
         {{1, 2}, {0, 1}},
         {0, 1}},
        {"equal magnitudes of opposite sign keep the upper row",
         {{-2, 1}, {2, 3}},
         {{1, 0}, {-1, 1}},
         {{-2, 1}, {0, 4}},
         {0, 1}},
        {"largest magnitude is negative",
         {{1, 1, 0}, {2, 0, 1}, {-4, 2, 2}},
         {{1, 0, 0}, {-0.25, 1, 0}, {-0.5, 2. / 3., 1}},
         {{-4, 2, 2}, {0, 1.5, 0.5}, {0, 0, 5. / 3.}},
         {2, 0, 1}},
        {"n = 1", {{5}}, {{1}}, {{5}}, {0}},
    };
    for (Case const& c : cases) {
        int const n = static_cast<int>(c.a.size());
        DynamicGrid<T> A = Grid<T>(c.a);
        // L comes in filled with 7, so the comparison of the full square below fails if the
        // decomposition leaves an old entry above the diagonal or on it.
        DynamicGrid<T> L =
            Grid<T>(LinearEqSolverRows(n, std::vector<double>(n, 7.0))); // stale values
        // The right-hand side holds the row numbers 0..n-1. As it is exchanged together with the
        // rows of A, its final content is the permutation itself.
        std::vector<double> ids(n);
        for (int k = 0; k < n; ++k) ids[k] = k;
        DynamicArray<T> b = Vector<T>(ids);
        EXPECT_TRUE(CalculateLUDecomposition<T>(A, L, nullptr, &b)) << c.name;
        for (int r = 0; r < n; ++r) {
            EXPECT_EQ(b[r], T(c.perm[r])) << c.name;
            for (int k = 0; k < n; ++k) {
                EXPECT_NEAR(L[r][k], c.l[r][k], SolveTol<T>()) << c.name << " L " << r << k;
                // U occupies the diagonal and above; what the decomposition leaves in A below the
                // diagonal is not compared.
                if (k >= r) {
                    EXPECT_NEAR(A[r][k], c.u[r][k], SolveTol<T>()) << c.name << r << k;
                }
            }
        }
    }
}

// L * U reproduces the rows of A in the order the right-hand side records.
TYPED_TEST(SolverT, FactorsReproduceThePermutedMatrix) {
    using T = TypeParam;
    int const n = 7;
    LinearEqSolverRows a(n, std::vector<double>(n));
    // The factor r + 1 makes lower rows larger. Column 0 starts with sin(1), about 0.84, against 2
    // * sin(4), about -1.51, in row 1, so the first column already needs an exchange. No entry
    // exceeds 7 in magnitude.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) a[r][c] = std::sin(1.0 + 3 * r + 7.0 * c) * (r + 1);
    DynamicGrid<T> A = Grid<T>(a);
    DynamicGrid<T> L;
    // The caller must give L its size: the decomposition refuses an L whose size differs from that
    // of A, as the mismatch test below shows.
    AllocGridFnc(L.m_rows, L.m_count_u, L.m_count_v, L.m_capacity_u, L.m_capacity_v, n, n);
    // Row numbers stored as T; 0 to 6 are exact in float, so the cast back to int below recovers
    // them.
    DynamicArray<T> perm = Vector<T>({0, 1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(CalculateLUDecomposition<T>(A, L, nullptr, &perm));
    for (int r = 0; r < n; ++r) {
        int const orig = static_cast<int>(perm[r]);
        for (int c = 0; c < n; ++c) {
            double s = 0;
            // The sum stops at min(r, c): beyond r the entries of L are zero, and beyond c the
            // entries of A lie below its diagonal and are not part of U.
            for (int k = 0; k <= r && k <= c; ++k) s += double(L[r][k]) * double(A[k][c]);
            EXPECT_NEAR(s, a[orig][c], 50 * SolveTol<T>()) << r << " " << c;
            if (c > r) {
                EXPECT_EQ(L[r][c], T(0));
            } else if (c < r) {
                EXPECT_LE(std::fabs(L[r][c]), T(1)); // partial pivoting bounds them
            }
        }
        EXPECT_EQ(L[r][r], T(1));
    }
}

// Singular systems are reported, whatever the substitution produced.
TYPED_TEST(SolverT, SingularSystemsAreReported) {
    using T = TypeParam;
    struct Case {
        char const* name;
        LinearEqSolverRows a;
        std::vector<double> b;
    };
    // These matrices give a pivot of exactly 0 even in float. For 1, 2 / 2, 4 the multiplier is
    // 0.5 and the last pivot 2 - 0.5 * 4 = 0. The right side (1, 2) then leaves 0 = 0, with many
    // solutions, and (1, 5) leaves 0 = -1.5, with none; both must give false. So must 0 * x = 0 in
    // the 1x1 case, though any x would satisfy it.
    std::vector<Case> const cases = {
        {"zero 1x1", {{0}}, {1}},
        {"zero 1x1, zero right side", {{0}}, {0}},
        {"all zero", {{0, 0}, {0, 0}}, {1, 2}},
        {"dependent rows", {{1, 2}, {2, 4}}, {1, 2}},
        {"inconsistent dependent rows", {{1, 2}, {2, 4}}, {1, 5}},
        {"zero row", {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}, {1, 2, 3}},
        {"repeated row", {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}}, {1, 1, 2}},
        {"zero last column", {{1, 2, 0}, {3, 4, 0}, {5, 7, 0}}, {1, 2, 3}},
    };
    for (Case const& c : cases) {
        DynamicGrid<T> A = Grid<T>(c.a);
        DynamicArray<T> b = Vector<T>(c.b);
        DynamicArray<T> x;
        EXPECT_FALSE(LinearEquationsSolver(A, b, x)) << c.name;
        // A failed solve still sizes x to n. Only a size mismatch, tested further down, leaves x
        // as it was.
        EXPECT_EQ(x.Length(), static_cast<int>(c.b.size())) << c.name;
    }
}

// A zero column j: no exchange and no elimination there, U[j][j] = 0, and x[j] and every
// x[k] before it are not finite.
TYPED_TEST(SolverT, ZeroColumnLeavesZeroPivot) {
    using T = TypeParam;
    // Row 2 moves up with pivot 8, which leaves 0.5 and -0.25 in column 2 and (3, 0.5, 0.25) on
    // the right. Column 1 is zero from row 1 down, so row 2 stays as it is and x[2] = 0.25 / -0.25
    // = -1. Then x[1] = (0.5 + 0.5) / 0 is infinite.
    DynamicGrid<T> A = Grid<T>({{2, 0, 1}, {4, 0, 3}, {8, 0, 5}});
    DynamicArray<T> b = Vector<T>({1, 2, 3});
    DynamicArray<T> x;
    EXPECT_FALSE(LinearEquationsSolver(A, b, x));
    EXPECT_EQ(A[1][1], T(0));
    EXPECT_EQ(b[0], T(3)); // column 0 moved row 2 up; column 1 moved nothing
    ASSERT_EQ(x.Length(), 3);
    // Here the zero in column 1 is multiplied by the infinite x[1], which gives NaN, so a zero
    // coefficient does not stop the spread.
    EXPECT_FALSE(std::isfinite(x[0]));
    EXPECT_FALSE(std::isfinite(x[1]));
}

// Nearly singular: the large but exact solution, reported as true. 1 + d is exact in
// T, so x = (1 + 1/d, -1/d) comes out exactly.
TYPED_TEST(SolverT, NearSingularSystemGivesLargeFiniteSolution) {
    using T = TypeParam;
    // A power of two small enough to be tiny, yet large enough that 1 + d keeps all its bits in T.
    // The multiplier is 1, the last pivot exactly d and the reduced right side (1, -1). In float
    // 1/d is 1048576, so x = (1048577, -1048576), both still exact.
    double const d = sizeof(T) == sizeof(double) ? std::ldexp(1.0, -30) : std::ldexp(1.0, -20);
    DynamicGrid<T> A = Grid<T>({{1, 1}, {1, 1 + d}});
    DynamicArray<T> b = Vector<T>({1, 0});
    DynamicArray<T> x;
    EXPECT_TRUE(LinearEquationsSolver(A, b, x));
    ASSERT_EQ(x.Length(), 2);
    EXPECT_EQ(x[0], T(1 + 1 / d));
    EXPECT_EQ(x[1], T(-1 / d));
}

// Whatever the matrix, true always comes with a finite solution that satisfies the system.
TYPED_TEST(SolverT, TrueOnlyWithFiniteSolution) {
    using T = TypeParam;
    // The scale follows T, so that big / tiny overflows in either type: 1e600 is beyond double and
    // 1e60 beyond float, while tiny / tiny is a plain 1.
    double const tiny = sizeof(T) == sizeof(double) ? 1e-300 : 1e-30;
    double const big = sizeof(T) == sizeof(double) ? 1e300 : 1e30;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // c_either accepts both answers; if the solver says true, the solution must still pass the
    // checks at the end of the loop.
    enum Expect { c_false, c_true, c_either };
    struct Case {
        char const* name;
        LinearEqSolverRows a;
        std::vector<double> b;
        Expect expect;
    };
    // In "NaN in the matrix" the pivot 1 is fine, but the NaN beside it enters x[0] through the
    // back substitution. An infinite right side passes straight into x[0]. A test of the pivots
    // alone would miss these two and the overflowing quotient, so the solution itself has to be
    // finite.
    std::vector<Case> const cases = {
        {"solution overflows", {{tiny, 0}, {0, 1}}, {big, 1}, c_false},
        {"tiny but regular", {{tiny, 0}, {0, 1}}, {tiny, 1}, c_true},
        {"NaN in the matrix", {{1, nan}, {0, 1}}, {1, 1}, c_false},
        {"NaN pivot", {{nan, 1}, {1, 1}}, {1, 1}, c_false},
        {"infinite right side", {{1, 0}, {0, 1}}, {inf, 1}, c_false},
        // rank 2: in double the last pivot rounds to 1e-16 instead of 0, and the consistent
        // right side then still gets a valid solution
        {"singular to working precision", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {1, 2, 3}, c_either},
    };
    for (Case const& c : cases) {
        DynamicGrid<T> A = Grid<T>(c.a);
        DynamicArray<T> b = Vector<T>(c.b);
        DynamicArray<T> x;
        bool const ok = LinearEquationsSolver(A, b, x);
        if (c.expect != c_either) {
            EXPECT_EQ(ok, c.expect == c_true) << c.name;
        }
        // After false the content of x carries no promise, so nothing more is checked.
        if (!ok) continue;
        ASSERT_TRUE(AllFinite(x)) << c.name;
        for (std::size_t r = 0; r < c.b.size(); ++r) {
            double s = 0;
            // The residual uses the untouched c.a and c.b, because the solve has already
            // overwritten A and reordered b.
            for (std::size_t k = 0; k < c.b.size(); ++k) s += c.a[r][k] * double(x[int(k)]);
            EXPECT_NEAR(s, c.b[r], SolveTol<T>() * (1 + std::fabs(c.b[r]))) << c.name;
        }
    }
}

// The length of b decides the size of the system. With an empty b the system has size 0 even
// though A is 2x2: the call returns true and cuts x from two entries to none.
TYPED_TEST(SolverT, EmptySystemAndMismatchedSizes) {
    using T = TypeParam;
    DynamicGrid<T> A = Grid<T>({{1, 0}, {0, 1}});
    DynamicArray<T> empty;
    DynamicArray<T> x = Vector<T>({9, 9});
    EXPECT_TRUE(LinearEquationsSolver(A, empty, x));
    EXPECT_EQ(x.Length(), 0);

    // b longer than the matrix: refused, nothing touched
    DynamicArray<T> b = Vector<T>({1, 2, 3});
    DynamicArray<T> x2 = Vector<T>({9});
    EXPECT_FALSE(LinearEquationsSolver(A, b, x2));
    EXPECT_EQ(x2.Length(), 1);
    EXPECT_EQ(x2[0], T(9));
    EXPECT_EQ(b[0], T(1));

    // the substitutions and the decomposition check their inputs too
    DynamicGrid<T> L = Grid<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // A is 2x2, while x2 has one entry and b three, so no common size exists and both
    // substitutions must refuse.
    EXPECT_FALSE(ForwardSolver(A, x2, b));
    EXPECT_FALSE(BackwardSolver(A, x2, b));
    // First a 2x2 matrix meets a 3x3 L. Then the two grids agree, but the right-hand side is one
    // entry short, and exchanging its entries along with row 2 would go past its end.
    EXPECT_FALSE(CalculateLUDecomposition<T>(A, L, nullptr, nullptr));
    DynamicArray<T> shortB = Vector<T>({1, 2});
    DynamicGrid<T> A3 = Grid<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_FALSE(CalculateLUDecomposition<T>(A3, L, nullptr, &shortB));
    EXPECT_EQ(L[0][0], T(1)); // L was not cleared
}

// One factorization serves three right-hand sides, and each column must equal a separate solve bit
// for bit. Exact comparison is possible only while both forms do the same operations in the same
// order, so a reordered sum in one of them can break this test.
TEST(SolverVec3, ThreeColumnsEqualThreeSingleSolves) {
    LinearEqSolverRows const a = {{2, 1, 0, 1}, {4, 3, 1, 0}, {0, 1, 5, 2}, {8, 0, 1, 3}};
    // a fourth column rides along with its row and is not used
    LinearEqSolverRows const bRows = {
        {1, -2, 3, 100}, {0, 4, 1, 101}, {2, 2, -1, 102}, {-3, 0, 5, 103}};
    DynamicGrid<double> A = Grid<double>(a);
    DynamicGrid<double> B = Grid<double>(bRows);
    VectorArray<Vec3<double>, double> X;
    ASSERT_TRUE(LinearEquationsSolverVec3(A, B, X));
    ASSERT_EQ(X.Length(), 4);
    for (int c = 0; c < 3; ++c) {
        DynamicGrid<double> A1 = Grid<double>(a);
        std::vector<double> col;
        for (auto const& row : bRows) col.push_back(row[c]);
        DynamicArray<double> b = Vector<double>(col);
        DynamicArray<double> x;
        ASSERT_TRUE(LinearEquationsSolver(A1, b, x));
        for (int r = 0; r < 4; ++r) EXPECT_EQ(X[r][c], x[r]) << r << " " << c;
        // B's rows were exchanged like b's entries
        for (int r = 0; r < 4; ++r) EXPECT_EQ(B[r][c], b[r]);
    }
    // Column 0 of A is largest in row 3, so row 3 moves to the top: B[0][3] is 103, the index 103
    // - 100 = 3, and B[0][0] must be -3. The match with bRows also shows that B is only reordered
    // and that the substitutions write their results elsewhere.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(B[r][0], bRows[static_cast<int>(B[r][3]) - 100][0]);
}

// The two failures differ in what they leave behind. A singular matrix is found after the work has
// begun, so X already has its length of 2; a right side with fewer than three columns is refused
// up front and X2 stays empty.
TEST(SolverVec3, SingularAndTooNarrow) {
    DynamicGrid<double> A = Grid<double>({{1, 2}, {2, 4}});
    DynamicGrid<double> B = Grid<double>({{1, 2, 3}, {4, 5, 6}});
    VectorArray<Vec3<double>, double> X;
    EXPECT_FALSE(LinearEquationsSolverVec3(A, B, X));
    EXPECT_EQ(X.Length(), 2);

    DynamicGrid<double> A2 = Grid<double>({{1, 0}, {0, 1}});
    DynamicGrid<double> narrow = Grid<double>({{1, 2}, {3, 4}});
    VectorArray<Vec3<double>, double> X2;
    EXPECT_FALSE(LinearEquationsSolverVec3(A2, narrow, X2));
    EXPECT_EQ(X2.Length(), 0);
}

// ---- Per-thread solver -------------------------------------------------------------------

namespace {

// Fills this thread's buffers with the system diag(1..n) * x = (1..n)*(k+1), solves it and
// returns whether every x entry is k + 1.
template <class T>
bool SolveScaledDiagonal(int n, int k) {
    // Sizes the buffers before they are filled. Storage is reused between calls, and the last
    // Solve left its factors and reordered right side there, so the loops below write each entry
    // of A and b anew, zeros included.
    LinearEqSolver<T>::ReAlloc(n);
    DynamicGrid<T>& A = LinearEqSolver<T>::A_BuffM();
    DynamicArray<T>& b = LinearEqSolver<T>::B_BuffM();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) A[r][c] = T(r == c ? r + 1 : 0);
        // For n = 3 and k = 1 the right side is (2, 4, 6) and the diagonal (1, 2, 3), so each x is
        // 2. These small whole numbers divide exactly, which is why the result is compared with !=
        // and no tolerance.
        b[r] = T((r + 1) * (k + 1));
    }
    if (!LinearEqSolver<T>::Solve()) return false;
    DynamicArray<T> const& x = LinearEqSolver<T>::X_BuffM();
    // Checked before the loop, so that a wrong length ends in false and not in a read past the
    // end.
    if (x.Length() != n) return false;
    for (int r = 0; r < n; ++r)
        if (x[r] != T(k + 1)) return false;
    return true;
}

} // namespace

TYPED_TEST(SolverT, PerThreadSolverSolvesAndReportsSingular) {
    using T = TypeParam;
    LinearEqSolver<T>::ReAlloc(3);
    DynamicGrid<T>& A = LinearEqSolver<T>::A_BuffM();
    DynamicArray<T>& b = LinearEqSolver<T>::B_BuffM();
    // Kept apart from the buffer because Solve overwrites A. Row 0 starts with 0 and the largest
    // entry, 3, is in row 2, so an exchange is needed; the solution is (-3, -2, 9).
    LinearEqSolverRows const a = {{0, 2, 1}, {1, 1, 1}, {3, 0, 2}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) A[r][c] = T(a[r][c]);
    b[0] = T(5), b[1] = T(4), b[2] = T(9);
    ASSERT_TRUE(LinearEqSolver<T>::Solve());
    DynamicArray<T> const& x = LinearEqSolver<T>::X_BuffM();
    for (int r = 0; r < 3; ++r) {
        double s = 0;
        for (int c = 0; c < 3; ++c) s += a[r][c] * x[c];
        EXPECT_NEAR(s, (std::vector<double>{5, 4, 9})[r], SolveTol<T>());
    }
    EXPECT_EQ(LinearEqSolver<T>::L_BuffM()[0][0], T(1));
    EXPECT_EQ(LinearEqSolver<T>::Y_BuffM().Length(), 3);

    // a singular system on the same buffers: reported
    LinearEqSolver<T>::ReAlloc(2);
    A[0][0] = T(1), A[0][1] = T(2), A[1][0] = T(2), A[1][1] = T(4);
    b[0] = T(1), b[1] = T(1);
    EXPECT_FALSE(LinearEqSolver<T>::Solve());
}

// Shrinking keeps the storage; solving again at the same size allocates nothing.
TYPED_TEST(SolverT, PerThreadBuffersOnlyGrow) {
    using T = TypeParam;
    // A solve at size 6 comes first, so that the storage is at least that large before capacities
    // and addresses are recorded. The buffers belong to the thread and may be larger already from
    // earlier tests, hence the comparison with recorded values and not with 6.
    ASSERT_TRUE(SolveScaledDiagonal<T>(6, 1));
    DynamicGrid<T>& A = LinearEqSolver<T>::A_BuffM();
    DynamicArray<T>& b = LinearEqSolver<T>::B_BuffM();
    int const capU = A.m_capacity_u;
    int const capB = b.Capacity();
    T** const rows = A.m_rows;
    T* const bBuf = b.m_buffer;
    T* const xBuf = LinearEqSolver<T>::X_BuffM().m_buffer;

    LinearEqSolver<T>::ReAlloc(3);
    EXPECT_EQ(A.CountU(), 3);
    EXPECT_EQ(A.CountV(), 3);
    EXPECT_EQ(LinearEqSolver<T>::L_BuffM().CountU(), 3);
    EXPECT_EQ(b.Length(), 3);
    EXPECT_EQ(LinearEqSolver<T>::X_BuffM().Length(), 3);
    EXPECT_EQ(LinearEqSolver<T>::Y_BuffM().Length(), 3);
    EXPECT_EQ(A.m_capacity_u, capU);
    EXPECT_EQ(b.Capacity(), capB);

    // Growing back from 3 to 6 and going down to 4 both stay within the recorded capacity, so the
    // row table, b and x must keep their addresses.
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(SolveScaledDiagonal<T>(6, k));
    ASSERT_TRUE(SolveScaledDiagonal<T>(4, 2));
    EXPECT_EQ(A.m_rows, rows);
    EXPECT_EQ(b.m_buffer, bBuf);
    EXPECT_EQ(LinearEqSolver<T>::X_BuffM().m_buffer, xBuf);

    // A negative size counts as 0. The buffers become empty, and solving the empty system
    // succeeds, as with the free function.
    LinearEqSolver<T>::ReAlloc(-1);
    EXPECT_EQ(A.CountU(), 0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_TRUE(LinearEqSolver<T>::Solve()); // the empty system
}

// Every thread has its own buffers, created empty, and systems on different threads at once
// do not disturb each other.
TYPED_TEST(SolverT, PerThreadBuffersAreSeparate) {
    using T = TypeParam;
    // Leaves x = (1, 1, 1, 1, 1) in the main thread's buffers, which is checked again once the
    // other threads are done.
    ASSERT_TRUE(SolveScaledDiagonal<T>(5, 0));
    DynamicGrid<T>* const mainA = &LinearEqSolver<T>::A_BuffM();

    constexpr int c_threads = 4;
    // Each thread writes only the element at its own index t, so no lock is needed. The arrays
    // outlive the threads because all are joined before the results are read.
    bool ok[c_threads] = {};
    bool startedEmpty[c_threads] = {};
    DynamicGrid<T>* seen[c_threads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < c_threads; ++t)
        threads.emplace_back([t, &ok, &startedEmpty, &seen] {
            // This must come before the first solve, which would allocate and hide whether the
            // buffers began empty.
            seen[t] = &LinearEqSolver<T>::A_BuffM();
            startedEmpty[t] =
                seen[t]->m_capacity_u == 0 && LinearEqSolver<T>::B_BuffM().Capacity() == 0;
            bool all = true;
            // The solve stands left of &&, so all 50 rounds run even after one has failed. Sizes 3
            // to 6 and different k keep the threads on different systems, so shared buffers would
            // give wrong values.
            for (int k = 0; k < 50; ++k) all = SolveScaledDiagonal<T>(3 + t, t + k) && all;
            ok[t] = all;
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < c_threads; ++t) {
        EXPECT_TRUE(ok[t]) << t;
        EXPECT_TRUE(startedEmpty[t]) << t;
        // The threads have ended, so these pointers serve only as addresses to compare.
        EXPECT_NE(seen[t], mainA) << t;
    }
    // the main thread's system is untouched
    DynamicArray<T> const& x = LinearEqSolver<T>::X_BuffM();
    ASSERT_EQ(x.Length(), 5);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(x[r], T(1));
}

// ---- Mat3 --------------------------------------------------------------------------------

namespace {

// The rows are (c, s, 0), (-s, c, 0), (0, 0, 1), so a row vector multiplied from the left turns by
// a: (1, 0, 0) becomes (cos a, sin a, 0).
Mat3<double> RotZ(double a) {
    double const c = std::cos(a), s = std::sin(a);
    return Mat3<double>(c, s, 0, -s, c, 0, 0, 0, 1);
}

} // namespace

// The identity is used once as the argument and once as the object, so it must be neutral on both
// sides of the product.
TEST(Mat3, DefaultIsIdentityAndIdentityIsNeutral) {
    Mat3<double> const id;
    Mat3<double> const a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    Mat3<double> r;
    a.DotMatrix(r, id);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.m[i], a.m[i]);
    id.DotMatrix(r, a);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.m[i], a.m[i]);
}

// result = other * this, read row by row.
TEST(Mat3, ProductIsOtherTimesThis) {
    Mat3<double> const a(1, 2, 0, 0, 1, 3, 4, 0, 1);
    Mat3<double> const b(2, 0, 1, 1, 1, 0, 0, 5, 1);
    Mat3<double> r;
    a.DotMatrix(r, b);
    // b * a by hand
    double const expected[9] = {6, 4, 1, 1, 3, 3, 4, 5, 16};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.m[i], expected[i]) << i;
}

// Turns about the same axis commute, so this checks that angles add up but not the order of the
// factors; the test above fixes that.
TEST(Mat3, RotationsAboutZCompose) {
    double const angles[][2] = {{0.3, 0.5}, {-1.2, 2.0}, {std::numbers::pi, std::numbers::pi / 2}};
    for (auto const& ab : angles) {
        Mat3<double> r;
        RotZ(ab[0]).DotMatrix(r, RotZ(ab[1]));
        Mat3<double> const sum = RotZ(ab[0] + ab[1]);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(r.m[i], sum.m[i], 1e-15) << i;
    }
}

// Writing the product into one of its factors gives the same product.
TEST(Mat3, ResultMayBeAFactor) {
    Mat3<double> const a0(1, 2, 0, 0, 1, 3, 4, 0, 1);
    Mat3<double> const b0(2, 0, 1, 1, 1, 0, 0, 5, 1);
    Mat3<double> expected;
    a0.DotMatrix(expected, b0);

    // The result is first the object itself, then the argument. The product must be complete
    // before it is stored: writing 6 over a.m[0] = 1 too early would turn entry 3 from 1 * 1 + 1 *
    // 0 = 1 into 6.
    Mat3<double> a = a0;
    a.DotMatrix(a, b0);
    Mat3<double> b = b0;
    a0.DotMatrix(b, b);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(a.m[i], expected.m[i]) << i;
        EXPECT_EQ(b.m[i], expected.m[i]) << i;
    }
}
