#pragma once

// The linear solve shared by interpolation and fitting: one LU factorisation for the three
// coordinate columns, then a check of the solution against the system. The factorisation
// reports a singular matrix only on an exactly zero pivot; a matrix singular in exact
// arithmetic but not after rounding (repeated data, a periodic interpolation of even degree
// through an even number of points) still yields finite nonsense, which the residual exposes.

#include "base/DynamicGrid.h"
#include "base/LinearEqSolver.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"

#include <cmath>

// Solves A X = B for the first n x n block of A (n = the rows of B, three columns); true when
// the solution is finite and reproduces B to 1e-8 of the larger of 1 and the largest value of
// B. A and B are consumed.
template <class T>
bool SolveVec3Checked(DynamicGrid<T>& A, DynamicGrid<T>& B, VectorArray<Vec3<T>, T>& X) {
    int const n = B.m_count_u;
    DynamicGrid<T> const A0(A);
    DynamicGrid<T> const B0(B);
    if (!LinearEquationsSolverVec3(A, B, X)) return false;
    T scale = T(1);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 3; ++c) scale = std::fmax(scale, std::fabs(B0[r][c]));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 3; ++c) {
            T sum = T(0);
            for (int j = 0; j < n; ++j) sum += A0[r][j] * X[j][c];
            if (!(std::fabs(sum - B0[r][c]) <= T(1e-8) * scale)) return false;
        }
    }
    return true;
}
