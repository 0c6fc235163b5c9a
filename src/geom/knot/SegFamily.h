#pragma once

// Reading a family of compatible curve segments (lofting, network patches) into a grid of
// control points, and writing a computed grid out as free control points. A segment answers Knot()
// (a pointer to its knot vector, null for a straight line), Count(), PC(i) (control-point reference
// i, whose CalcPw4() gives the homogeneous position and weight) and Pnt(i) (its stored point
// index). A segment is closed when its knot vector is periodic (first value differs from the value
// at the index of the degree); its last p control points then repeat the first p and are not read.

#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NurbsPnt.h"

#include <type_traits>

// The knot vector of a segment; a straight line (no knot vector, two control points) has the
// linear vector [0, 0, 1, 1]. False for a segment whose knot vector does not describe its
// control points.
template <class T, class Seg>
bool SegFamilyKnot(BKnot<T>& K, Seg const& s) {
    BKnot<T> const* k = s.Knot();
    if (k != nullptr) {
        K = *k;
    } else {
        if (s.Count() != 2) return false;
        K.ReAlloc(4);
        K[0] = K[1] = T(0);
        K[2] = K[3] = T(1);
        K.m_p = e_p1;
    }
    return K.m_p >= 0 && K.m_p <= 3 && K.m_length >= 2 * K.m_p + 2 && K.CpCount() == s.Count();
}

// The coordinates a family grid holds: homogeneous position and weight (Vec4<T>), or the
// three coordinates the reference holds (Vec3<T>; weighted coordinates for a weighted one).
template <class V, class R>
V SegFamilyPnt(R const& ref) {
    auto const pw = ref.CalcPw4();
    if constexpr (std::is_same_v<V, Vec3<decltype(pw.x)>>)
        return V(pw.x, pw.y, pw.z);
    else
        return pw;
}

// Checks a family (at least two curves, none null, all with the first curve's degree, knot
// count and control-point count) and reads the first curve's knot vector into K and the
// topological control points into A: m rows of n (A[i][k] = point i of curve k), or with
// transposed set n rows of m (A[k][i]). False, with K and A unchanged, for a family refused.
template <class T, class V, class Seg>
bool ReadSegFamily(BKnot<T>& K, DynamicGrid<V>& A, Container<Seg> const& curves, bool transposed) {
    int const n = curves.Length();
    if (n < 2) return false;
    for (int k = 0; k < n; ++k)
        if (curves[k] == nullptr) return false;
    BKnot<T> K0;
    if (!SegFamilyKnot(K0, *curves[0])) return false;
    int const count = curves[0]->Count();
    BKnot<T> Kk;
    for (int k = 1; k < n; ++k) {
        if (!SegFamilyKnot(Kk, *curves[k])) return false;
        if (curves[k]->Count() != count || Kk.m_p != K0.m_p || Kk.m_length != K0.m_length)
            return false;
    }
    int const m = count - (K0[0] != K0[K0.m_p] ? K0.m_p : 0);
    if (m < 1) return false;
    DynamicGrid<V> G;
    if (transposed)
        AllocGridFnc(G.m_rows, G.m_count_u, G.m_count_v, G.m_capacity_u, G.m_capacity_v, n, m);
    else
        AllocGridFnc(G.m_rows, G.m_count_u, G.m_count_v, G.m_capacity_u, G.m_capacity_v, m, n);
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < m; ++i)
            (transposed ? G[k][i] : G[i][k]) = SegFamilyPnt<V>(curves[k]->PC(i));
    K = K0;
    A = G;
    return true;
}

// grid becomes the size of S with every entry a free control point holding S's value (refresh
// state -1, no stored point, no UV entries). Built in a fresh grid and assigned, which also
// keeps the optimiser from seeing the constant-zero resize of AllocObjGridFnc.
template <class P, class V>
void SetFreeGrid(ObjectGrid<P>& grid, DynamicGrid<V> const& S) {
    ObjectGrid<P> g;
    ReAllocObjGridV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v,
                    S.m_count_v);
    ReAllocObjGridU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v,
                    S.m_count_u);
    for (int i = 0; i < S.m_count_u; ++i)
        for (int j = 0; j < S.m_count_v; ++j) NurbsPnt<P>::SetFree(g[i][j], S[i][j]);
    grid = g;
}
