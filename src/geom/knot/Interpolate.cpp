/*
 * Fits a B-spline through a point list by solving one linear system, and separately adds a point
 * near each end of a list. The fit checks its input, builds a local knot vector, fills one matrix
 * row of basis values per point and solves for all coordinates together. The caller's knot and cp
 * are written only after the solve succeeds. Adding end points lengthens the list, so parameters
 * must be computed afterwards.
 */
#include "geom/knot/Interpolate.h"

#include "base/DynamicGrid.h"
#include "base/LinearEqSolver.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/NurbsSolve.h"

#include <cmath>

namespace {

template <class T>
bool InterpIsFinite(Vec3<T> const& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

template <class T>
bool InterpolateBSpline(BKnot<T>& knot, VectorArray<Vec3<T>, T>& cp, DynamicArray<Vec3<T>> const& Q,
                        DynamicArray<T> const& u, int d, bool closed) {
    int const n = Q.m_length;
    if (n < 2 || u.m_length != (closed ? n + 1 : n)) return false;
    for (int k = 0; k < n; ++k)
        if (!InterpIsFinite(Q[k])) return false;
    // Equal parameters (repeated points) give equal rows: the system has no solution.
    for (int k = 0; k + 1 < u.m_length; ++k)
        if (!(u[k] < u[k + 1])) return false;
    // Checking the two ends is enough: strict ascent puts the inner parameters between them, and
    // the negated comparison above already rejects NaN.
    if (!std::isfinite(u[0]) || !std::isfinite(u[u.m_length - 1])) return false;

    BKnot<T> K;
    K.AllocKnotEq98(u, n, d < n - 1 ? d : n - 1, closed, false, false);
    int const p = K.m_p;
    DynamicGrid<T> A;
    AllocGridFnc(A.m_rows, A.m_count_u, A.m_count_v, A.m_capacity_u, A.m_capacity_v, n, n + p);
    A.Set(T(0));
    DynamicGrid<T> B;
    AllocGridFnc(B.m_rows, B.m_count_u, B.m_count_v, B.m_capacity_u, B.m_capacity_v, n, 3);
    T N[4];
    for (int k = 0; k < n; ++k) {
        int const s = K.FindSpan(u[k]);
        BasisFuns(N, s, u[k], K);
        for (int j = 0; j <= p; ++j) A[k][s - p + j] = N[j];
        // Control point n + i repeats point i, so both coefficients belong to one unknown: with n
        // = 5 and p = 3, columns 5, 6, 7 fold into 0, 1, 2.
        if (closed)
            for (int i = 0; i < p; ++i) A[k][i] += A[k][i + n];
        B[k][0] = Q[k].x;
        B[k][1] = Q[k].y;
        B[k][2] = Q[k].z;
    }
    VectorArray<Vec3<T>, T> X;
    if (!SolveVec3Checked(A, B, X)) return false;
    knot = K;
    cp.ReAlloc(closed ? n + p : n);
    for (int j = 0; j < n; ++j) cp[j] = X[j];
    if (closed)
        for (int i = 0; i < p; ++i) cp[n + i] = X[i];
    return true;
}

template <class T>
void InterpolateEndTangents(DynamicArray<Vec3<T>>& P) {
    int const n = P.m_length;
    if (n < 3) return;
    {
        // The far end goes first so that indexes 0 and 1 still hold for the other. For (0,0),
        // (0,10), (10,10), t is (0,1), L is 10 and q lands near (9.04, 10.29).
        Vec3<T> const t = (P[n - 2] - P[n - 3]).Unit();
        T const L = P[n - 1].Dist(P[n - 2]);
        Vec3<T> const w = (t * (T(0.3) * L) + (P[n - 2] - P[n - 1])).Unit();
        Vec3<T> const q = P[n - 1] + w * (T(0.1) * L);
        P.m_buffer = InsertItemToArray(P.m_buffer, P.m_length, P.m_capacity, n - 1, q, 2);
    }
    {
        Vec3<T> const t = (P[1] - P[2]).Unit();
        T const L = P[0].Dist(P[1]);
        Vec3<T> const w = (t * (T(0.3) * L) + (P[1] - P[0])).Unit();
        Vec3<T> const q = P[0] + w * (T(0.1) * L);
        P.m_buffer = InsertItemToArray(P.m_buffer, P.m_length, P.m_capacity, 1, q, 1);
    }
}

template bool InterpolateBSpline<double>(BKnot<double>&, VectorArray<Vec3<double>, double>&,
                                         DynamicArray<Vec3<double>> const&,
                                         DynamicArray<double> const&, int, bool);
template void InterpolateEndTangents<double>(DynamicArray<Vec3<double>>&);
