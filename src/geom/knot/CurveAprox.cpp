/*
 * Two curve fits, each built on a linear system over basis function values. GlobalCurveAprox
 * derives parameters and knots from the points, tabulates the basis at those parameters, solves
 * for any interior control points and only then writes its outputs. GlobalCurveAproxVn takes knots
 * and weights as given, fills out with the unmoved points first, and solves for one displacement
 * factor per sample.
 */
#include "geom/knot/CurveAprox.h"

#include "base/DynamicGrid.h"
#include "base/LinearEqSolver.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/NurbsSolve.h"
#include "geom/knot/Param.h"

#include <cmath>

namespace {

template <class T>
bool IsFinite(Vec3<T> const& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The zero fill matters: callers write only the non-zero basis entries, or accumulate with +=.
template <class T>
void AllocGrid(DynamicGrid<T>& g, int nU, int nV) {
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    g.Set(T(0));
}

} // namespace

template <class T, class P>
bool GlobalCurveAprox(DynamicArray<Vec3<T>> const& Q, int p, int n, BKnot<T>& knot,
                      ObjectArray<P>& cp, DynamicArray<T>& params) {
    int const m = Q.m_length - 1;
    if (n < 1 || m < n) return false;
    for (int k = 0; k <= m; ++k)
        if (!IsFinite(Q[k])) return false;
    // Degree p needs p + 1 control points: n = 2 with p = 3 gives degree 2.
    if (p > n) p = n;
    DynamicArray<T> u;
    DynamicArray<T> chords;
    CalcParamUkEq95(u, chords, Q, 0, false);
    BKnot<T> K;
    K.AllocKnotEq969(u, n, p);
    p = K.m_p;

    DynamicGrid<T> N;
    AllocGrid(N, m + 1, n + 1);
    T b[4];
    // Row k has at most p + 1 non-zero entries, in columns s - p to s.
    for (int k = 0; k <= m; ++k) {
        int const s = K.FindSpan(u[k]);
        BasisFuns(b, s, u[k], K);
        for (int j = 0; j <= p; ++j) N[k][s - p + j] = b[j];
    }
    VectorArray<Vec3<T>, T> X;
    // With n = 1 both control points are end points, so X stays empty and nothing is solved.
    if (n >= 2) {
        int const size = n - 1;
        DynamicGrid<T> A;
        DynamicGrid<T> B;
        AllocGrid(A, size, size);
        AllocGrid(B, size, 3);
        for (int k = 1; k <= m - 1; ++k) {
            // The fixed end control points' share moves to the right-hand side; unknown i is
            // control point i + 1.
            Vec3<T> const R = Q[k] - Q[0] * N[k][0] - Q[m] * N[k][n];
            for (int i = 0; i < size; ++i) {
                T const ni = N[k][i + 1];
                if (ni == T(0)) continue;
                for (int j = 0; j < size; ++j) A[i][j] += ni * N[k][j + 1];
                B[i][0] += ni * R.x;
                B[i][1] += ni * R.y;
                B[i][2] += ni * R.z;
            }
        }
        if (!SolveVec3Checked(A, B, X)) return false;
    }
    // Nothing can return false from here on, so a failed fit leaves the caller's objects alone.
    knot = K;
    params = u;
    cp.ReAllocMem(cp.m_length + n + 1);
    cp[cp.AddFastEmpty()].AllocCp(Q[0]);
    for (int j = 0; j < n - 1; ++j) cp[cp.AddFastEmpty()].AllocCp(X[j]);
    cp[cp.AddFastEmpty()].AllocCp(Q[m]);
    return true;
}

template <class T>
bool GlobalCurveAproxVn(VectorArray<Vec3<T>, T> const& D, DynamicArray<IdxItem<T>> const& samples,
                        BKnot<T> const& knot, DynamicArray<T> const& dist,
                        VectorArray<Vec4<T>, T> const& Pw, ObjectArray<PntPw<T>>& out) {
    int const s = samples.m_length;
    int const c = Pw.m_length;
    int const q = knot.m_p;
    out.ReAlloc(0);
    out.ReAlloc(c);
    for (int i = 0; i < c; ++i) {
        out[i].m_pw = Pw[i];
        out[i].m_refresh = -1;
        out[i].m_pnt = -1;
        out[i].m_uv = Interval{};
    }
    // For example, c = 7 and q = 3 make s = 4 periodic and s = 7 open.
    bool const periodic = s == c - q;
    if (s < 1 || (s != c && !periodic) || D.m_length < s || dist.m_length < s) return false;
    // Negating the comparison also rejects a NaN length.
    for (int j = 0; j < s; ++j)
        if (!(D[j].LengthSq() > T(0))) return false;

    DynamicGrid<T> R;
    AllocGrid(R, s, c);
    T b[4];
    for (int j = 0; j < s; ++j) {
        T const t = samples[j].m_t;
        int const sp = knot.FindSpan(t);
        BasisFuns(b, sp, t, knot);
        T den = T(0);
        for (int i = 0; i <= q; ++i) den += b[i] * Pw[sp - q + i].w;
        // Rational basis: each weighted function is divided by the weight sum at t.
        for (int i = 0; i <= q; ++i) R[j][sp - q + i] = b[i] * Pw[sp - q + i].w / den;
    }
    DynamicGrid<T> M;
    AllocGrid(M, s, s);
    DynamicArray<T> rhs(s);
    for (int j = 0; j < s; ++j) {
        for (int k = 0; k < s; ++k) {
            T const f = Vec3<T>::AngleCos(D[k], D[j]);
            M[j][k] = f * R[j][k];
            // Control point k + s repeats point k, so its influence joins the same unknown: with s
            // = 4 and q = 3, columns 4 to 6 fold onto 0 to 2.
            if (periodic && k < q) M[j][k] += f * R[j][k + s];
        }
        rhs[j] = dist[j];
    }
    DynamicArray<T> x;
    if (!LinearEquationsSolver(M, rhs, x)) return false;
    // Checked before the first move, so out is never left half displaced.
    for (int j = 0; j < s; ++j)
        if (!std::isfinite(x[j])) return false;
    for (int j = 0; j < s; ++j) {
        T const w = Pw[j].w;
        // The displacement applies to the Cartesian point, hence the division by w and the
        // multiplication back.
        Vec3<T> const pos = (Vec3<T>(Pw[j].x, Pw[j].y, Pw[j].z) / w + D[j] * x[j]) * w;
        out[j].m_pw = Vec4<T>(pos.x, pos.y, pos.z, w);
    }
    // Runs after the moves so that the repeated tail receives the displaced points.
    if (periodic)
        for (int i = 0; i < q; ++i) out[c - q + i] = out[i];
    return periodic;
}

template bool GlobalCurveAprox<double, PntPw<double>>(DynamicArray<Vec3<double>> const&, int, int,
                                                      BKnot<double>&, ObjectArray<PntPw<double>>&,
                                                      DynamicArray<double>&);
template bool GlobalCurveAproxVn<double>(VectorArray<Vec3<double>, double> const&,
                                         DynamicArray<IdxItem<double>> const&, BKnot<double> const&,
                                         DynamicArray<double> const&,
                                         VectorArray<Vec4<double>, double> const&,
                                         ObjectArray<PntPw<double>>&);
template bool GlobalCurveAproxVn<float>(VectorArray<Vec3<float>, float> const&,
                                        DynamicArray<IdxItem<float>> const&, BKnot<float> const&,
                                        DynamicArray<float> const&,
                                        VectorArray<Vec4<float>, float> const&,
                                        ObjectArray<PntPw<float>>&);
