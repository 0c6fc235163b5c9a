#pragma once

// Tensor-product interpolation of point grids (The NURBS Book, global surface interpolation):
// three building blocks that each solve one family of curve interpolations, and the global
// interpolation built on them. The blocks also carry the network patches and lofting.
//
// Grids are DynamicGrid<V>: U rows (first index) of V values. Point kinds V: Vec3<T>
// (Cartesian) and Vec4<T> (weighted coordinates and the weight). Every solve builds the matrix
// of N rows and N + p columns from the basis rows of the parameters, folds the last p columns
// onto the first for a periodic knot vector, factorises it once by LU with partial pivoting and
// solves it for every line and coordinate.
//
// Singular systems are results, never control points: a solve fails when the factorisation
// meets a zero pivot, when a solution is not finite, when it does not reproduce its right-hand
// side, or when it is larger than the data by a factor no sane interpolation gives (a matrix
// singular in exact arithmetic whose rounding left a tiny pivot). Repeated parameters
// (repeated points), too few parameters and grids that do not fit their knot vectors fail
// too; a failed call leaves its outputs as they were.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "base/VectorArray.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/PRef.h"

// Whether a knot vector can carry an interpolation: degree 0 to 3, at least 2p + 2 values, all
// finite and ascending, and a valid range of positive length.
template <class T>
bool IsUsableKnot(BKnot<T> const& K);

// R (U x V) holds, column by column, the control points of the curves along U through the
// points Q (U x V) at the parameters u (at least U of them) with the knot vector K, which must
// describe U control points (U + p when closed is set: the columns are folded then, and only the
// U distinct control points are stored). The Vec4<T> form sets every weight to 1.
// False, with R unchanged, when K, u or Q do not fit, Q or u holds a non-finite value, or a
// system is singular.
template <class T, class V>
bool InterpolateRu(DynamicGrid<V>& R, DynamicArray<T> const& u, BKnot<T> const& K, int closed,
                   DynamicGrid<Vec3<T>> const& Q);

// P holds, row by row, the control points of the curves along V through the values of every
// row of R (U x V) at the parameters v with the knot vector KV of degree q: N = KV's control
// points for a clamped KV, V for a periodic one (its last q control points repeat the first q).
// Start differences S0 (P[j][1] - P[j][0]) and end differences S1 (P[j][N-1] - P[j][N-2]), one
// per row, replace the rows 1 and N - 2 of the system; the data rows take the parameters and
// the row's values in order. P is sized to KU's control points x KV's; a periodic KU repeats the
// first pu rows at the end. In the Vec4<T> form the differences get weight 0.
// False, with P unchanged, when the parameters and differences are fewer than N (the case the
// callers meet), and also when the knot vectors do not describe R's size, R holds fewer values
// than data rows, a difference list is shorter than R's rows, the two lists meet in one row
// (N < 4), data are not finite, or a system is singular.
template <class T, class V>
bool InterpolatePwFromRu(DynamicGrid<V>& P, DynamicArray<T> const& v, BKnot<T> const& KU,
                         BKnot<T> const& KV, DynamicGrid<V> const& R,
                         VectorArray<Vec3<T>, T> const* S0, VectorArray<Vec3<T>, T> const* S1);

// The mirror image: every column of R interpolated along U with KU at the parameters u, the
// differences given per column; a periodic KV repeats the first q columns at the end.
template <class T, class V>
bool InterpolatePwFromRv(DynamicGrid<V>& P, DynamicArray<T> const& u, BKnot<T> const& KU,
                         BKnot<T> const& KV, DynamicGrid<V> const& R,
                         VectorArray<Vec3<T>, T> const* S0, VectorArray<Vec3<T>, T> const* S1);

// Global surface interpolation of Q (U x V points): averaged chord-length parameters and knots
// by averaging in both directions (degrees dU and dV as the averaging rule takes them, closed
// directions periodic), then the two families of curve interpolations. out gets one free
// weighted control point (weight 1) per control point.
// False, with KU, KV and out unchanged, when a direction has no line of two distinct points
// (no parameters), Q holds a non-finite point, or a system is singular (points repeated along
// a line in a way that makes two averaged parameters equal).
template <class T, class P>
bool GlobalSurfInterp(DynamicGrid<Vec3<T>> const& Q, int dU, int dV, bool cU, bool cV, BKnot<T>& KU,
                      BKnot<T>& KV, ObjectGrid<P>& out);

// ---- Compiled once in SurfInterpolate.cpp ------------------------------------------------------

// X is `extern` here and empty in SurfInterpolate.cpp.
#define VEMRO_SURF_INTERP_INSTANCES(X, T, V)                                                       \
    X template bool InterpolateRu<T, V>(DynamicGrid<V>&, DynamicArray<T> const&, BKnot<T> const&,  \
                                        int, DynamicGrid<Vec3<T>> const&);                         \
    X template bool InterpolatePwFromRu<T, V>(                                                     \
        DynamicGrid<V>&, DynamicArray<T> const&, BKnot<T> const&, BKnot<T> const&,                 \
        DynamicGrid<V> const&, VectorArray<Vec3<T>, T> const*, VectorArray<Vec3<T>, T> const*);    \
    X template bool InterpolatePwFromRv<T, V>(                                                     \
        DynamicGrid<V>&, DynamicArray<T> const&, BKnot<T> const&, BKnot<T> const&,                 \
        DynamicGrid<V> const&, VectorArray<Vec3<T>, T> const*, VectorArray<Vec3<T>, T> const*);

VEMRO_SURF_INTERP_INSTANCES(extern, double, Vec3<double>)
VEMRO_SURF_INTERP_INSTANCES(extern, double, Vec4<double>)
VEMRO_SURF_INTERP_INSTANCES(extern, float, Vec3<float>)
VEMRO_SURF_INTERP_INSTANCES(extern, float, Vec4<float>)
extern template bool IsUsableKnot<double>(BKnot<double> const&);
extern template bool IsUsableKnot<float>(BKnot<float> const&);
extern template bool GlobalSurfInterp<double, PntPw<double>>(DynamicGrid<Vec3<double>> const&, int,
                                                             int, bool, bool, BKnot<double>&,
                                                             BKnot<double>&,
                                                             ObjectGrid<PntPw<double>>&);
