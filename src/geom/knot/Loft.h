#pragma once

// Lofting (skinning): a NURBS surface through a sequence of compatible curves. Each curve
// becomes one iso line in U; the surface interpolates across the curves in V (averaged
// chord-length parameters of the homogeneous control points, knots by averaging), optionally
// closed from the last curve back to the first, optionally with prescribed start and end
// differences across the first and last curve.
//
// Curves: a Container of segments as geom/knot/SegFamily.h reads them. All curves share degree,
// knot vector and control-point count; the first curve's knot vector stands for all.

#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "base/VectorArray.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NurbsPnt.h"
#include "geom/knot/PRef.h"
#include "geom/knot/SegFamily.h"

// The interpolation across the curves on a grid (compiled once in Loft.cpp): A holds m rows
// of n homogeneous control points (row i: control point i of every curve), KU the curves' knot
// vector. Pw (KU's control points x the V knot vector's) and KV receive the result; a periodic
// KU repeats its first p rows at the end. False, with Pw and KV unchanged, when no row can be
// parametrised, the parameters do not rise strictly (two neighbouring curves coincide), a
// closed loft is given difference lists, or the interpolation fails.
template <class T>
bool LoftGrid(DynamicGrid<Vec4<T>>& Pw, BKnot<T>& KV, BKnot<T> const& KU,
              DynamicGrid<Vec4<T>> const& A, bool closed, VectorArray<Vec3<T>, T> const* S0,
              VectorArray<Vec3<T>, T> const* S1);

// Lofts the curves into grid (U rows of V control points, free weighted points) with the U
// knot vector KU (a copy of the curves') and the V knot vector KV. closed closes the loft in V
// (only with three curves or more). S0 and S1 prescribe, for every row of control points, the
// second minus the first and the last minus the second-last (one vector per row). An open loft
// ties its first and last column to the stored points of the first and last curve (index
// taken, computed position kept).
// False with nothing changed for fewer than two curves, a null curve, curves that differ in
// degree, knot count or control-point count, or difference lists given to a closed loft; false
// with KU already replaced (grid and KV unchanged) when LoftGrid fails.
template <class T, class V, class P, class Seg>
bool Loft_NSegU(ObjectGrid<P>& grid, BKnot<T>& KU, BKnot<T>& KV, Container<Seg> const& curves,
                bool closedIn, VectorArray<Vec3<T>, T> const* S0,
                VectorArray<Vec3<T>, T> const* S1) {
    int const n = curves.Length();
    if (n < 2) return false;
    bool const closed = closedIn && n != 2;
    if (closed && (S0 || S1)) return false;
    BKnot<T> K0;
    DynamicGrid<Vec4<T>> A;
    if (!ReadSegFamily(K0, A, curves, false)) return false;
    int const count = curves[0]->Count();
    Seg const& first = *curves[0];

    KU = K0;
    DynamicGrid<Vec4<T>> Pw;
    BKnot<T> kv;
    if (!LoftGrid(Pw, kv, KU, A, closed, S0, S1)) return false;

    KV = kv;
    SetFreeGrid(grid, Pw);
    if (!closed) {
        Seg const& last = *curves[n - 1];
        int const cols = grid.m_count_v;
        for (int i = 0; i < grid.m_count_u && i < count; ++i) {
            grid[i][0].m_pnt = first.Pnt(i);
            grid[i][cols - 1].m_pnt = last.Pnt(i);
        }
    }
    return true;
}

extern template bool LoftGrid<double>(DynamicGrid<Vec4<double>>&, BKnot<double>&,
                                      BKnot<double> const&, DynamicGrid<Vec4<double>> const&, bool,
                                      VectorArray<Vec3<double>, double> const*,
                                      VectorArray<Vec3<double>, double> const*);
