/*
 * Solves dense square systems by pivoted elimination followed by two substitutions. The entry
 * points run one chain: size L and the work vectors, factor A while the right-hand side follows
 * its row exchanges, solve L for y, then solve U for x. A becomes U in place and the right-hand
 * side stays permuted, so both must be filled again before another solve. The free functions hold
 * their work storage in locals, while the class keeps it per thread between calls. A numerical
 * failure is remembered and the later steps still run.
 */
#include "base/LinearEqSolver.h"

#include "base/VectorArray.h"

#include <cmath>
#include <utility>

namespace {

// Makes g an n x n grid in use, growing its storage when needed and never shrinking it; the
// values are whatever the storage held.
template <class T>
void SizeSquare(DynamicGrid<T>& g, int n) {
    if (n < 0) n = 0;
    ReAllocGridMemU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, n);
    ReAllocGridMemV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, n);
    // The counts can be below the capacities, and they alone give the size in use:
    // CalculateLUDecomposition takes its n from L.m_count_u.
    g.m_count_u = n;
    g.m_count_v = n;
}

template <class T>
void SizeVector(DynamicArray<T>& v, int n) {
    v.ReAlloc(n < 0 ? 0 : n);
}

template <class T>
bool Covers(DynamicGrid<T> const& g, int n) {
    return g.m_count_u >= n && g.m_count_v >= n;
}

// Catches a division by a zero pivot or an overflow after the fact, as either leaves an infinity
// or NaN. An empty vector passes.
template <class T>
bool AllFinite(DynamicArray<T> const& v) {
    for (int k = 0; k < v.m_length; ++k)
        if (!std::isfinite(v[k])) return false;
    return true;
}

} // namespace

// Example: A = {2 1; 4 6} and b = {4, 16}. The 4 becomes the pivot, the rows change places and b
// becomes {16, 4}. m = 2 / 4 = 0.5 turns the lower row into {0, -2}, so U = {4 6; 0 -2} and L = {1
// 0; 0.5 1}. Substitution then gives y = {16, -4} and x = {1, 2}.
template <class T>
bool CalculateLUDecomposition(DynamicGrid<T>& A, DynamicGrid<T>& L, DynamicGrid<T>* B,
                              DynamicArray<T>* b) {
    int const n = L.m_count_u;
    if (n < 1) return true;
    if (L.m_count_v < n || !Covers(A, n)) return false;
    if (B ? B->m_count_u < n : b && b->m_length < n) return false;

    // L may hold values of an earlier system, and rows skipped in the elimination do not write
    // their multiplier, so zeros must stand there first.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < L.m_count_v; ++c) L[r][c] = T(0);

    bool regular = true;
    for (int j = 0; j < n; ++j) {
        int p = j;
        T largest = std::fabs(A[j][j]);
        for (int k = j + 1; k < n; ++k) {
            T const mag = std::fabs(A[k][j]);
            if (mag > largest) {
                largest = mag;
                p = k;
            }
        }
        if (p != j) {
            std::swap(A.m_rows[j], A.m_rows[p]);
            // L's rows go along so that multipliers already stored stay with their equation.
            std::swap(L.m_rows[j], L.m_rows[p]);
            if (B)
                std::swap(B->m_rows[j], B->m_rows[p]);
            else if (b)
                std::swap((*b)[j], (*b)[p]);
        }
        // Taken after the exchange, because the swap moves row pointers and an earlier pointer
        // would name the other row.
        T const* const pivotRow = A[j];
        T const pivot = pivotRow[j];
        // A zero pivot means the column is zero from the diagonal down: nothing to eliminate,
        // and U is singular.
        if (pivot == T(0) || !std::isfinite(pivot)) regular = false;
        for (int k = j + 1; k < n; ++k) {
            T* const row = A[k];
            if (row[j] == T(0)) continue;
            T const m = row[j] / pivot;
            for (int c = 0; c < n; ++c) row[c] = row[c] - m * pivotRow[c];
            L[k][j] = m;
        }
    }
    // The unit diagonal is written last: set earlier, the ones would be carried off it by later
    // row exchanges.
    for (int r = 0; r < n; ++r) {
        L[r][r] = T(1);
        for (int c = r + 1; c < n; ++c) L[r][c] = T(0);
    }
    return regular;
}

template <class T>
bool ForwardSolver(DynamicGrid<T> const& L, DynamicArray<T>& y, DynamicArray<T> const& b) {
    int const n = b.m_length;
    if (!Covers(L, n)) return false;
    SizeVector(y, n);
    for (int j = 0; j < n; ++j) {
        T s = T(0);
        for (int k = 0; k < j; ++k) s += L[j][k] * y[k];
        y[j] = (b[j] - s) / L[j][j];
    }
    return AllFinite(y);
}

template <class T>
bool BackwardSolver(DynamicGrid<T> const& U, DynamicArray<T>& x, DynamicArray<T> const& y) {
    int const n = y.m_length;
    if (!Covers(U, n)) return false;
    SizeVector(x, n);
    for (int j = n - 1; j >= 0; --j) {
        T s = T(0);
        for (int k = j + 1; k < n; ++k) s += U[j][k] * x[k];
        // A zero on U's diagonal yields an infinity or NaN, which AllFinite turns into the false
        // result.
        x[j] = (y[j] - s) / U[j][j];
    }
    return AllFinite(x);
}

namespace {

// Forward then backward substitution with the factors L and U. Both always run, so that x
// holds what the substitution gives also when y is not finite.
template <class T>
bool Substitute(DynamicGrid<T> const& L, DynamicGrid<T> const& U, DynamicArray<T> const& b,
                DynamicArray<T>& y, DynamicArray<T>& x) {
    bool const fwd = ForwardSolver(L, y, b);
    // The call stands left of && so that a failed forward pass cannot skip it.
    return BackwardSolver(U, x, y) && fwd;
}

// Decomposes A, permuting b along, and solves into x; A is left holding U.
template <class T>
bool DecomposeAndSolve(DynamicGrid<T>& A, DynamicGrid<T>& L, DynamicArray<T>& b, DynamicArray<T>& y,
                       DynamicArray<T>& x) {
    // A bare nullptr would not let the compiler deduce T, hence the cast.
    bool const regular = CalculateLUDecomposition(A, L, static_cast<DynamicGrid<T>*>(nullptr), &b);
    return Substitute(L, A, b, y, x) && regular;
}

} // namespace

template <class T>
bool LinearEquationsSolver(DynamicGrid<T>& A, DynamicArray<T>& b, DynamicArray<T>& x) {
    int const n = b.m_length;
    if (!Covers(A, n)) return false;
    DynamicGrid<T> L;
    DynamicArray<T> y;
    SizeSquare(L, n);
    SizeVector(y, n);
    return DecomposeAndSolve(A, L, b, y, x);
}

template <class T>
bool LinearEquationsSolverVec3(DynamicGrid<T>& A, DynamicGrid<T>& B, VectorArray<Vec3<T>, T>& X) {
    int const n = B.m_count_u;
    if (!Covers(A, n) || (n > 0 && B.m_count_v < 3)) return false;
    DynamicGrid<T> L;
    DynamicArray<T> rhs;
    DynamicArray<T> y;
    DynamicArray<T> x;
    SizeSquare(L, n);
    SizeVector(rhs, n);
    SizeVector(y, n);
    SizeVector(x, n);
    bool ok = CalculateLUDecomposition(A, L, &B, static_cast<DynamicArray<T>*>(nullptr));
    SizeVector(X, n);
    for (int c = 0; c < 3; ++c) {
        // Copied only now because the decomposition has permuted B's rows; a copy made before it
        // would pair values with the wrong equations.
        for (int r = 0; r < n; ++r) rhs[r] = B[r][c];
        ok = Substitute(L, A, rhs, y, x) && ok;
        for (int r = 0; r < n; ++r) X[r][c] = x[r];
    }
    return ok;
}

// ---- Per-thread solver ---------------------------------------------------------------------

namespace {

// The buffer of one role (Role tells buffers of the same type apart): a function-local
// thread_local, made on the thread's first call and destroyed when the thread ends.
template <class B, int Role>
B& ThreadBuff() {
    // Two accessors with the same type and Role would share one buffer, so a further buffer of a
    // type needs its own number.
    thread_local B s_buff;
    return s_buff;
}

} // namespace

template <class T>
DynamicGrid<T>& LinearEqSolver<T>::A_BuffM() {
    return ThreadBuff<DynamicGrid<T>, 0>();
}

template <class T>
DynamicArray<T>& LinearEqSolver<T>::B_BuffM() {
    return ThreadBuff<DynamicArray<T>, 1>();
}

template <class T>
DynamicArray<T>& LinearEqSolver<T>::X_BuffM() {
    return ThreadBuff<DynamicArray<T>, 2>();
}

template <class T>
DynamicGrid<T>& LinearEqSolver<T>::L_BuffM() {
    return ThreadBuff<DynamicGrid<T>, 3>();
}

template <class T>
DynamicArray<T>& LinearEqSolver<T>::Y_BuffM() {
    return ThreadBuff<DynamicArray<T>, 4>();
}

template <class T>
void LinearEqSolver<T>::ReAlloc(int n) {
    // All five must agree: the decomposition takes n from L, the substitutions take it from b.
    SizeSquare(A_BuffM(), n);
    SizeSquare(L_BuffM(), n);
    SizeVector(B_BuffM(), n);
    SizeVector(X_BuffM(), n);
    SizeVector(Y_BuffM(), n);
}

template <class T>
bool LinearEqSolver<T>::Solve() {
    // Before any ReAlloc on the thread the buffers are empty, and the result is true with nothing
    // solved.
    return DecomposeAndSolve(A_BuffM(), L_BuffM(), B_BuffM(), Y_BuffM(), X_BuffM());
}

// ---- Instances -----------------------------------------------------------------------------

#define VEMRO_LINEAR_EQ_SOLVER(T)                                                                  \
    template bool CalculateLUDecomposition<T>(DynamicGrid<T>&, DynamicGrid<T>&, DynamicGrid<T>*,   \
                                              DynamicArray<T>*);                                   \
    template bool ForwardSolver<T>(DynamicGrid<T> const&, DynamicArray<T>&,                        \
                                   DynamicArray<T> const&);                                        \
    template bool BackwardSolver<T>(DynamicGrid<T> const&, DynamicArray<T>&,                       \
                                    DynamicArray<T> const&);                                       \
    template bool LinearEquationsSolver<T>(DynamicGrid<T>&, DynamicArray<T>&, DynamicArray<T>&);   \
    template class LinearEqSolver<T>;

VEMRO_LINEAR_EQ_SOLVER(double)
VEMRO_LINEAR_EQ_SOLVER(float)
#undef VEMRO_LINEAR_EQ_SOLVER

template bool LinearEquationsSolverVec3<double>(DynamicGrid<double>&, DynamicGrid<double>&,
                                                VectorArray<Vec3<double>, double>&);
