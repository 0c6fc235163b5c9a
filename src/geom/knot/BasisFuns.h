#pragma once

// B-spline basis functions and their derivatives, and the derivatives of rational curves and
// surfaces built on them (Piegl and Tiller, The NURBS Book: A2.2 to A2.5, A3.2, A3.6, A4.2,
// A4.4). Every curve and surface evaluation goes through these routines, on several threads
// at once: they are pure, keep their working tables on the stack (degree and derivative
// order at most 3, so four functions and four orders) and allocate nothing.
//
// K is a knot vector type with operator[] and a degree m_p (BKnot<T>). Spans come from
// BKnot<T>::FindSpan. Nothing reports failure: a zero weight sum or coincident knots outside
// the guarded places give non-finite values, which the callers test.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "base/StaticArray.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NurbsPnt.h"

// Binomial coefficients Bin[k][j] = k! / (j! (k - j)!) for 0 <= j <= k <= 3, zero above.
inline constexpr int Bin[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

// The p + 1 non-zero basis functions N[0..p] = N_{i-p..i, p}(u) of span i. The span is the
// caller's (FindSpan); it is not tested.
template <class T, class K>
void BasisFuns(T* N, int i, T u, K const& U) {
    int const p = U.m_p;
    N[0] = T(1);
    T left[4];
    T right[4];
    for (int j = 1; j <= p; ++j) {
        left[j] = u - U[i + 1 - j];
        right[j] = U[i + j] - u;
        T saved = T(0);
        for (int r = 0; r < j; ++r) {
            T const temp = N[r] / (right[r + 1] + left[j - r]);
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

// The curve point in span i at u: sum of N_j times pnt(j) over the p + 1 control points
// i - p .. i (A3.1; with homogeneous points the caller divides by the weight, A4.1). The span
// and the points are the caller's; V is the point type pnt returns.
template <class T, class K, class Pnt>
auto SpanPnt(int i, T u, K const& U, Pnt pnt) {
    T N[4];
    BasisFuns(N, i, u, U);
    auto s = pnt(0) * N[0];
    for (int j = 1; j <= U.m_p; ++j) s = s + pnt(j) * N[j];
    return s;
}

// The single basis function N_{i,p}(u), zero outside [U[i], U[i + p + 1]), so also at the last
// knot of a clamped vector.
template <class T, class K>
void BasisFun(int i, T u, K const& U, T& out) {
    int const p = U.m_p;
    if (u < U[i] || u >= U[i + p + 1]) {
        out = T(0);
        return;
    }
    T N[4];
    for (int j = 0; j <= p; ++j) N[j] = (U[i + j] <= u && u < U[i + j + 1]) ? T(1) : T(0);
    for (int k = 1; k <= p; ++k) {
        T saved = N[0] == T(0) ? T(0) : N[0] * (u - U[i]) / (U[i + k] - U[i]);
        for (int j = 0; j <= p - k; ++j) {
            T const uleft = U[i + j + 1];
            T const uright = U[i + j + k + 1];
            if (N[j + 1] == T(0)) {
                N[j] = saved;
                saved = T(0);
            } else {
                T const temp = N[j + 1] / (uright - uleft);
                N[j] = saved + (uright - u) * temp;
                saved = (u - uleft) * temp;
            }
        }
    }
    out = N[0];
}

// ders[k][j] = k-th derivative of N_{i-p+j, p} at u, for k = 0 .. n and j = 0 .. p (rows
// above n untouched). Orders above p are 0. Table: a StaticArray of StaticArray rows or a
// DynamicGrid<T> with at least n + 1 rows of 4.
template <class T, class K, class Table>
void DersBasisFuns(int i, T u, int n, K const& U, Table& ders) {
    int const p = U.m_p;
    T ndu[4][4];
    T left[4];
    T right[4];
    ndu[0][0] = T(1);
    for (int j = 1; j <= p; ++j) {
        left[j] = u - U[i + 1 - j];
        right[j] = U[i + j] - u;
        T saved = T(0);
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            T const temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
    int const nn = n < p ? n : p;
    T a[2][4];
    for (int r = 0; r <= p; ++r) {
        int s1 = 0;
        int s2 = 1;
        a[0][0] = T(1);
        for (int k = 1; k <= nn; ++k) {
            T d = T(0);
            int const rk = r - k;
            int const pk = p - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            int const j1 = rk >= -1 ? 1 : -rk;
            int const j2 = r - 1 <= pk ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            int const t = s1;
            s1 = s2;
            s2 = t;
        }
    }
    T f = static_cast<T>(p);
    for (int k = 1; k <= nn; ++k) {
        for (int j = 0; j <= p; ++j) ders[k][j] *= f;
        f *= static_cast<T>(p - k);
    }
    for (int k = nn + 1; k <= n; ++k)
        for (int j = 0; j <= p; ++j) ders[k][j] = T(0);
}

// ders[k] = k-th derivative of the single function N_{i,p} at u for k = 0 .. L - 1 (L the
// length of ders, at most 4); all zero outside [U[i], U[i + p + 1]); orders above p are 0.
template <class T, class K>
void DersBasisFun(int i, T u, K const& U, DynamicArray<T>& ders) {
    int const p = U.m_p;
    int const n = ders.m_length - 1;
    for (int k = 0; k <= n; ++k) ders[k] = T(0);
    if (n < 0 || u < U[i] || u >= U[i + p + 1]) return;
    // Every entry read is written first; the zeros only spare the optimiser its doubt.
    T N[4][4] = {};
    for (int j = 0; j <= p; ++j) N[j][0] = (U[i + j] <= u && u < U[i + j + 1]) ? T(1) : T(0);
    for (int k = 1; k <= p; ++k) {
        T saved = N[0][k - 1] == T(0) ? T(0) : (u - U[i]) * N[0][k - 1] / (U[i + k] - U[i]);
        for (int j = 0; j <= p - k; ++j) {
            T const uleft = U[i + j + 1];
            T const uright = U[i + j + k + 1];
            if (N[j + 1][k - 1] == T(0)) {
                N[j][k] = saved;
                saved = T(0);
            } else {
                T const temp = N[j + 1][k - 1] / (uright - uleft);
                N[j][k] = saved + (uright - u) * temp;
                saved = (u - uleft) * temp;
            }
        }
    }
    ders[0] = N[0][p];
    int const nn = n < p ? n : p;
    T ND[4];
    for (int k = 1; k <= nn; ++k) {
        for (int j = 0; j <= k; ++j) ND[j] = N[j][p - k];
        for (int jj = 1; jj <= k; ++jj) {
            int const q = p - k + jj; // the degree reached at this level
            T saved = ND[0] == T(0) ? T(0) : ND[0] / (U[i + q] - U[i]);
            for (int j = 0; j < k - jj + 1; ++j) {
                T const uleft = U[i + j + 1];
                T const uright = U[i + j + q + 1];
                if (ND[j + 1] == T(0)) {
                    ND[j] = static_cast<T>(q) * saved;
                    saved = T(0);
                } else {
                    T const temp = ND[j + 1] / (uright - uleft);
                    ND[j] = static_cast<T>(q) * (saved - temp);
                    saved = temp;
                }
            }
        }
        ders[k] = ND[0];
    }
}

// Derivatives of orders 0 .. d of the homogeneous curve: A[k] the weighted coordinates and
// w[k] the weight of the k-th derivative. Orders above the degree are 0; d is at most 3.
// Arr: an array of control points of any kind of NurbsPnt.h (ObjectArray<PntPw<T>>, or plain
// Vec3/Vec4 arrays); unweighted points count with weight 1.
template <class T, class Arr>
void CurveDerivsAlg1(BKnot<T> const& U, Arr const& cp, T u, int d, Vec3<T>* A, T* w) {
    using P = NurbsItem<Arr const>;
    int const p = U.m_p;
    int const span = U.FindSpan(u);
    int const du = d < p ? d : p;
    StaticArray<StaticArray<T, 4, 4>, 4, 4> nders;
    DersBasisFuns(span, u, du, U, nders);
    for (int k = 0; k <= d; ++k) {
        A[k] = Vec3<T>(0, 0, 0);
        w[k] = T(0);
    }
    for (int j = 0; j <= p; ++j) {
        Vec4<T> const pw = NurbsPnt<P>::Pw(cp[span - p + j]);
        for (int k = 0; k <= du; ++k) {
            T const n = nders[k][j];
            A[k] += Vec3<T>(pw.x, pw.y, pw.z) * n;
            w[k] += pw.w * n;
        }
    }
}

// Derivatives C[0..d] of the rational curve from the homogeneous ones: C[0] the point, C[1]
// the first derivative.
template <class T>
void RatCurveDerivs(Vec3<T> const* A, T const* w, int d, Vec3<T>* C) {
    for (int k = 0; k <= d; ++k) {
        Vec3<T> v = A[k];
        for (int i = 1; i <= k; ++i) v -= C[k - i] * (static_cast<T>(Bin[k][i]) * w[i]);
        C[k] = v / w[0];
    }
}

// Mixed derivatives of the homogeneous surface: A[k][l] and w[k][l] for k + l <= d (entries
// with k or l above the degree are 0). Grid: a control grid indexed [U][V] of any point kind
// of NurbsPnt.h (ObjectGrid<PntPw<T>>, DynamicGrid<Vec4<T>> ...).
template <class T, class Grid>
void SurfaceDerivsAlg1(BKnot<T> const& U, BKnot<T> const& V, Grid const& P, T u, T v, int d,
                       Vec3<T>** A, T** w) {
    using Item = NurbsGridItem<Grid const>;
    int const p = U.m_p;
    int const q = V.m_p;
    int const du = d < p ? d : p;
    int const dv = d < q ? d : q;
    int const uspan = U.FindSpan(u);
    int const vspan = V.FindSpan(v);
    StaticArray<StaticArray<T, 4, 4>, 4, 4> Nu;
    StaticArray<StaticArray<T, 4, 4>, 4, 4> Nv;
    DersBasisFuns(uspan, u, du, U, Nu);
    DersBasisFuns(vspan, v, dv, V, Nv);
    for (int k = 0; k <= d; ++k)
        for (int l = 0; l <= d - k; ++l) {
            A[k][l] = Vec3<T>(0, 0, 0);
            w[k][l] = T(0);
        }
    Vec4<T> temp[4];
    for (int k = 0; k <= du; ++k) {
        for (int s = 0; s <= q; ++s) {
            temp[s] = Vec4<T>(0, 0, 0, 0);
            for (int r = 0; r <= p; ++r)
                temp[s] = temp[s] + NurbsPnt<Item>::Pw(P[uspan - p + r][vspan - q + s]) * Nu[k][r];
        }
        int const dd = d - k < dv ? d - k : dv;
        for (int l = 0; l <= dd; ++l) {
            Vec4<T> sum(0, 0, 0, 0);
            for (int s = 0; s <= q; ++s) sum = sum + temp[s] * Nv[l][s];
            A[k][l] = Vec3<T>(sum.x, sum.y, sum.z);
            w[k][l] = sum.w;
        }
    }
}

// Derivatives S[k][l] (k + l <= d) of the rational surface from the homogeneous ones: S[0][0]
// the point, S[1][0] and S[0][1] the partial derivatives in U and V.
template <class T>
void RatSurfaceDerivs(Vec3<T> const* const* A, T const* const* w, int d, Vec3<T>** S) {
    for (int k = 0; k <= d; ++k) {
        for (int l = 0; l <= d - k; ++l) {
            Vec3<T> v = A[k][l];
            for (int j = 1; j <= l; ++j) v -= S[k][l - j] * (static_cast<T>(Bin[l][j]) * w[0][j]);
            for (int i = 1; i <= k; ++i) {
                v -= S[k - i][l] * (static_cast<T>(Bin[k][i]) * w[i][0]);
                Vec3<T> v2(0, 0, 0);
                for (int j = 1; j <= l; ++j)
                    v2 += S[k - i][l - j] * (static_cast<T>(Bin[l][j]) * w[i][j]);
                v -= v2 * static_cast<T>(Bin[k][i]);
            }
            S[k][l] = v / w[0][0];
        }
    }
}

// ---- Compiled once in BasisFuns.cpp -----------------------------------------------------------

// X is `extern` here and empty in BasisFuns.cpp.
#define VEMRO_BASIS_INSTANCES(X, T)                                                                \
    X template void BasisFuns<T, BKnot<T>>(T*, int, T, BKnot<T> const&);                           \
    X template void BasisFun<T, BKnot<T>>(int, T, BKnot<T> const&, T&);                            \
    X template void DersBasisFuns<T, BKnot<T>, StaticArray<StaticArray<T, 4, 4>, 2, 2>>(           \
        int, T, int, BKnot<T> const&, StaticArray<StaticArray<T, 4, 4>, 2, 2>&);                   \
    X template void DersBasisFuns<T, BKnot<T>, StaticArray<StaticArray<T, 4, 4>, 3, 3>>(           \
        int, T, int, BKnot<T> const&, StaticArray<StaticArray<T, 4, 4>, 3, 3>&);                   \
    X template void DersBasisFuns<T, BKnot<T>, StaticArray<StaticArray<T, 4, 4>, 4, 4>>(           \
        int, T, int, BKnot<T> const&, StaticArray<StaticArray<T, 4, 4>, 4, 4>&);                   \
    X template void DersBasisFuns<T, BKnot<T>, DynamicGrid<T>>(int, T, int, BKnot<T> const&,       \
                                                               DynamicGrid<T>&);                   \
    X template void DersBasisFun<T, BKnot<T>>(int, T, BKnot<T> const&, DynamicArray<T>&);          \
    X template void CurveDerivsAlg1<T, ObjectArray<PntPw<T>>>(                                     \
        BKnot<T> const&, ObjectArray<PntPw<T>> const&, T, int, Vec3<T>*, T*);                      \
    X template void RatCurveDerivs<T>(Vec3<T> const*, T const*, int, Vec3<T>*);                    \
    X template void SurfaceDerivsAlg1<T, ObjectGrid<PntPw<T>>>(                                    \
        BKnot<T> const&, BKnot<T> const&, ObjectGrid<PntPw<T>> const&, T, T, int, Vec3<T>**, T**); \
    X template void RatSurfaceDerivs<T>(Vec3<T> const* const*, T const* const*, int, Vec3<T>**);

VEMRO_BASIS_INSTANCES(extern, double)
VEMRO_BASIS_INSTANCES(extern, float)
