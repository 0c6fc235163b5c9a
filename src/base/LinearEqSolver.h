#pragma once

// Dense solvers for square linear systems A * x = b: LU decomposition with partial pivoting by
// rows, then forward and backward substitution. Matrices are DynamicGrid values (item [r][c]
// is column c of row r) whose row exchanges swap the row pointers; vectors are DynamicArray.
// The free functions exist for double and float, the three-column form for double only; all
// are compiled once in base/LinearEqSolver.cpp.
//
// Failures are results: every function returns false when the sizes do not fit (nothing is
// done then), and the solvers return false when the system is singular or the arithmetic
// overflows, that is when a pivot is exactly 0 or some solution entry is not finite. The
// elimination uses no threshold, as LAPACK's gesv does not: a matrix that is singular only to
// working precision can keep a tiny non-zero pivot and give a large but finite solution,
// reported as true. Callers that must reject ill-conditioned systems test the solution.
// On a false result of a singular system the vectors hold what the substitution produced.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"

template <class T>
struct Vec3;
template <class V, class T>
class VectorArray;

// Decomposes A in place into L * U = P * A, n being the row count of L (A at least n x n, L
// n x n). Every row of L is cleared first. At column j the pivot is the row from j down with
// the largest |A[r][j]| (a tie keeps the upper row); rows j and p of A and of L are exchanged,
// and with them rows j and p of B when B is given, otherwise entries j and p of b (when given).
// Rows below with a non-zero A[k][j] then lose m = A[k][j] / A[j][j] times row j over all n
// columns and L[k][j] = m. Finally L gets a unit diagonal and zeros to its right. U is the
// upper triangle of A; the entries below A's diagonal are left as they are and mean nothing.
// n < 1 does nothing. False when a pivot is 0 or not finite (the decomposition is still
// completed, as described) or when A, B or b is smaller than n (nothing done).
template <class T>
bool CalculateLUDecomposition(DynamicGrid<T>& A, DynamicGrid<T>& L, DynamicGrid<T>* B,
                              DynamicArray<T>* b);

// Resizes y to b's length n and solves L * y = b for the lower triangle of L (at least n x n),
// from the first row down. False when L is too small (y untouched) or an entry of y is not
// finite.
template <class T>
bool ForwardSolver(DynamicGrid<T> const& L, DynamicArray<T>& y, DynamicArray<T> const& b);

// Resizes x to y's length n and solves U * x = y for the upper triangle of U (at least n x n),
// from the last row up. False when U is too small (x untouched) or an entry of x is not finite.
template <class T>
bool BackwardSolver(DynamicGrid<T> const& U, DynamicArray<T>& x, DynamicArray<T> const& y);

// Solves A * x = b, n being b's length. A is left holding U and b permuted like A's rows.
template <class T>
bool LinearEquationsSolver(DynamicGrid<T>& A, DynamicArray<T>& b, DynamicArray<T>& x);

// Solves A * X = B for three right-hand sides with one decomposition: B has one row per
// equation (n rows) and at least three columns, of which the first three (x, y, z) are used;
// X is resized to n points, coordinate c solving column c. A is left holding U and B's rows
// permuted. False when any of the three solutions fails. double only.
template <class T>
bool LinearEquationsSolverVec3(DynamicGrid<T>& A, DynamicGrid<T>& B, VectorArray<Vec3<T>, T>& X);

// The per-thread solver: each thread has its own five buffers, created empty on the thread's
// first use and destroyed when it ends, so threads never share a system. Use: ReAlloc(n); set
// every entry of A_BuffM() (old values stay in place) and of B_BuffM(); Solve(); read
// X_BuffM(). Solve consumes A and b: fill both again for another system. Solving again at a
// size not above any earlier one on the thread allocates nothing.
template <class T>
class LinearEqSolver {
public:
    LinearEqSolver() = delete;

    static DynamicGrid<T>& A_BuffM();  // the n x n matrix; holds U after Solve
    static DynamicArray<T>& B_BuffM(); // the right-hand side; permuted by Solve
    static DynamicArray<T>& X_BuffM(); // the solution
    static DynamicGrid<T>& L_BuffM();  // the unit lower factor
    static DynamicArray<T>& Y_BuffM(); // the result of the forward substitution

    // Sizes this thread's buffers: the two grids n x n, the three vectors n entries (n < 0 is
    // taken as 0). Values are not cleared; storage only grows.
    static void ReAlloc(int n);

    // Solves the system held in A_BuffM and B_BuffM into X_BuffM; the result as
    // LinearEquationsSolver gives it.
    static bool Solve();
};

extern template class LinearEqSolver<double>;
extern template class LinearEqSolver<float>;
