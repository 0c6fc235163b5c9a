#pragma once

// Knot refinement of one direction of a surface control grid: a sorted list of knots inserted
// at once (The NURBS Book A5.5), in a U form (along the first grid index, the rows) and a V
// form (along the second). Grids: ObjectGrid of PntPos<T> or PntPw<T>, DynamicGrid of Vec3<T>
// or Vec4<T>. Blended points become free references; copied points keep their references.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/KnotInsert.h"
#include "geom/knot/NurbsPnt.h"

#include <type_traits>

namespace knot_refine_detail {

// New storage of nU x nV items for an output grid (objects constructed for an object grid).
template <class G>
void GridAlloc(G& g, int nU, int nV) {
    if constexpr (std::is_same_v<G, ObjectGrid<NurbsGridItem<G>>>)
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    else
        AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
}

template <class T, class Dir, class Grid>
bool RefineSurKnot(Grid& Q, BKnot<T>& Ubar, Grid const& P, BKnot<T> const& U,
                   DynamicArray<T> const& X) {
    using Item = NurbsGridItem<Grid>;
    using Pnt = NurbsPnt<Item>;
    constexpr bool alongU = std::is_same_v<Dir, GP>;
    int const r = X.m_length - 1;
    int const p = NormDegree(U.m_p);
    int const K = U.m_length;
    int const m = K - 1;
    // The list must be ascending and inside the valid range: anything else would write
    // outside the output (a NaN fails every comparison and is refused too).
    bool valid = r >= 0 && m - p > p;
    for (int j = 0; valid && j <= r; ++j)
        valid = X[j] >= U[p] && X[j] <= U[m - p] && (j == 0 || X[j] >= X[j - 1]);
    if (!valid) {
        Ubar = U;
        Q = P;
        return false;
    }
    int const C = K - p - 1;
    int const lines = alongU ? P.m_count_v : P.m_count_u;
    Ubar.ReAlloc(K + r + 1);
    Ubar.m_p = static_cast<e_p>(p);
    if constexpr (alongU)
        GridAlloc(Q, C + r + 1, lines);
    else
        GridAlloc(Q, lines, C + r + 1);
    auto q = [&Q](int i, int l) -> Item& {
        if constexpr (alongU)
            return Q[i][l];
        else
            return Q[l][i];
    };
    auto pp = [&P](int i, int l) -> Item const& {
        if constexpr (alongU)
            return P[i][l];
        else
            return P[l][i];
    };
    int const a = U.FindSpan(X[0]);
    int const b = U.FindSpan(X[r]) + 1;
    for (int j = 0; j <= a; ++j) Ubar[j] = U[j];
    for (int j = b + p; j <= m; ++j) Ubar[j + r + 1] = U[j];
    for (int l = 0; l < lines; ++l) {
        for (int k = 0; k <= a - p; ++k) q(k, l) = pp(k, l);
        for (int k = b - 1; k <= C - 1; ++k) q(k + r + 1, l) = pp(k, l);
    }
    int i = b + p - 1;
    int k = b + p + r;
    for (int j = r; j >= 0; --j) {
        while (X[j] <= U[i] && i > a) {
            Ubar[k] = U[i];
            for (int l = 0; l < lines; ++l) q(k - p - 1, l) = pp(i - p - 1, l);
            --k;
            --i;
        }
        for (int l = 0; l < lines; ++l) q(k - p - 1, l) = q(k - p, l);
        for (int h = 1; h <= p; ++h) {
            int const ind = k - p + h;
            T alfa = Ubar[k + h] - X[j];
            if (alfa == T(0)) {
                for (int l = 0; l < lines; ++l) q(ind - 1, l) = q(ind, l);
            } else {
                alfa = alfa / (Ubar[k + h] - U[i - p + h]);
                for (int l = 0; l < lines; ++l)
                    Pnt::SetFree(q(ind - 1, l), Pnt::Get(q(ind - 1, l)) * alfa +
                                                    Pnt::Get(q(ind, l)) * (T(1) - alfa));
            }
        }
        Ubar[k] = X[j];
        --k;
    }
    return true;
}

} // namespace knot_refine_detail

// Q, Ubar: P and U with the knots X inserted along U (rows). X ascending inside the valid
// range of U; inserting a present knot raises its multiplicity. False when X is empty (or not
// an ascending list inside the range): Ubar and Q are then copies of U and P.
template <class T, class V, class P, class Grid>
bool RefineSurKnotU_Legacy(Grid& Q, BKnot<T>& Ubar, Grid const& Pg, BKnot<T> const& U,
                           DynamicArray<T> const& X) {
    return knot_refine_detail::RefineSurKnot<T, GP>(Q, Ubar, Pg, U, X);
}

// The same along V (the entries of every row).
template <class T, class V, class P, class Grid>
bool RefineSurKnotV_Legacy(Grid& Q, BKnot<T>& Vbar, Grid const& Pg, BKnot<T> const& V_,
                           DynamicArray<T> const& X) {
    return knot_refine_detail::RefineSurKnot<T, GPR>(Q, Vbar, Pg, V_, X);
}

// The curve form (A5.4): the knots X inserted at once into an open vector U (U[0] == U[p])
// and its control points cp, in time linear in their count, where inserting them one after
// the other moves every point behind each. X must be ascending and strictly inside the valid
// range; false, with nothing changed, otherwise.
template <class T, class Arr>
bool RefineCurKnotFnc(Arr& cp, BKnot<T>& U, DynamicArray<T> const& X) {
    using Pnt = NurbsPnt<NurbsItem<Arr>>;
    int const r = X.m_length - 1;
    int const p = U.m_p;
    int const K = U.m_length;
    int const m = K - 1;
    int const C = K - p - 1;
    if (r < 0 || p < 0 || p > 3 || m - p <= p || cp.Length() != C || U[0] != U[p]) return false;
    for (int j = 0; j <= r; ++j)
        if (!(X[j] > U[p] && X[j] < U[m - p] && (j == 0 || X[j] >= X[j - 1]))) return false;
    Arr Q;
    Q.ReAlloc(C + r + 1);
    BKnot<T> Ub;
    Ub.ReAlloc(K + r + 1);
    Ub.m_p = U.m_p;
    int const a = U.FindSpan(X[0]);
    int const b = U.FindSpan(X[r]) + 1;
    for (int j = 0; j <= a - p; ++j) Q[j] = cp[j];
    for (int j = b - 1; j <= C - 1; ++j) Q[j + r + 1] = cp[j];
    for (int j = 0; j <= a; ++j) Ub[j] = U[j];
    for (int j = b + p; j <= m; ++j) Ub[j + r + 1] = U[j];
    int i = b + p - 1;
    int k = b + p + r;
    for (int j = r; j >= 0; --j) {
        while (X[j] <= U[i] && i > a) {
            Q[k - p - 1] = cp[i - p - 1];
            Ub[k] = U[i];
            --k;
            --i;
        }
        Q[k - p - 1] = Q[k - p];
        for (int l = 1; l <= p; ++l) {
            int const ind = k - p + l;
            T alfa = Ub[k + l] - X[j];
            if (alfa == T(0)) {
                Q[ind - 1] = Q[ind];
            } else {
                alfa = alfa / (Ub[k + l] - U[i - p + l]);
                Pnt::SetFree(Q[ind - 1],
                             Pnt::Get(Q[ind - 1]) * alfa + Pnt::Get(Q[ind]) * (T(1) - alfa));
            }
        }
        Ub[k] = X[j];
        --k;
    }
    cp = Q;
    U = Ub;
    return true;
}

// ---- Compiled once in KnotRefine.cpp for double and float ---------------------------------------

// X is `extern` here and empty in KnotRefine.cpp.
#define VEMRO_KNOT_REFINE_INSTANCES(X, T)                                                          \
    X template bool RefineSurKnotU_Legacy<T, Vec3<T>, PntPos<T>, ObjectGrid<PntPos<T>>>(           \
        ObjectGrid<PntPos<T>>&, BKnot<T>&, ObjectGrid<PntPos<T>> const&, BKnot<T> const&,          \
        DynamicArray<T> const&);                                                                   \
    X template bool RefineSurKnotV_Legacy<T, Vec3<T>, PntPos<T>, ObjectGrid<PntPos<T>>>(           \
        ObjectGrid<PntPos<T>>&, BKnot<T>&, ObjectGrid<PntPos<T>> const&, BKnot<T> const&,          \
        DynamicArray<T> const&);                                                                   \
    X template bool RefineSurKnotU_Legacy<T, Vec4<T>, PntPw<T>, ObjectGrid<PntPw<T>>>(             \
        ObjectGrid<PntPw<T>>&, BKnot<T>&, ObjectGrid<PntPw<T>> const&, BKnot<T> const&,            \
        DynamicArray<T> const&);                                                                   \
    X template bool RefineSurKnotV_Legacy<T, Vec4<T>, PntPw<T>, ObjectGrid<PntPw<T>>>(             \
        ObjectGrid<PntPw<T>>&, BKnot<T>&, ObjectGrid<PntPw<T>> const&, BKnot<T> const&,            \
        DynamicArray<T> const&);                                                                   \
    X template bool RefineSurKnotU_Legacy<T, Vec3<T>, Vec3<T>, DynamicGrid<Vec3<T>>>(              \
        DynamicGrid<Vec3<T>>&, BKnot<T>&, DynamicGrid<Vec3<T>> const&, BKnot<T> const&,            \
        DynamicArray<T> const&);                                                                   \
    X template bool RefineSurKnotV_Legacy<T, Vec3<T>, Vec3<T>, DynamicGrid<Vec3<T>>>(              \
        DynamicGrid<Vec3<T>>&, BKnot<T>&, DynamicGrid<Vec3<T>> const&, BKnot<T> const&,            \
        DynamicArray<T> const&);                                                                   \
    X template bool RefineSurKnotU_Legacy<T, Vec4<T>, Vec4<T>, DynamicGrid<Vec4<T>>>(              \
        DynamicGrid<Vec4<T>>&, BKnot<T>&, DynamicGrid<Vec4<T>> const&, BKnot<T> const&,            \
        DynamicArray<T> const&);                                                                   \
    X template bool RefineSurKnotV_Legacy<T, Vec4<T>, Vec4<T>, DynamicGrid<Vec4<T>>>(              \
        DynamicGrid<Vec4<T>>&, BKnot<T>&, DynamicGrid<Vec4<T>> const&, BKnot<T> const&,            \
        DynamicArray<T> const&);

VEMRO_KNOT_REFINE_INSTANCES(extern, double)
VEMRO_KNOT_REFINE_INSTANCES(extern, float)
