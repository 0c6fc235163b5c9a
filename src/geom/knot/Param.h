#pragma once

// Chord-length parameters (The NURBS Book, equation 9.5) for interpolation and fitting: each
// parameter step is proportional to the distance between consecutive points. A distance is the
// Euclidean length over all components of the point kind, so for homogeneous points (Vec4<T>)
// a difference in weight alone counts. A closed list of n points gets n + 1 parameters: the
// last chord runs back to the first point, whose second visit gets parameter 1.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/knot/NurbsPnt.h"

#include <cmath>

// Parameters of the points of A (any array or grid line view of Vec3<T> or Vec4<T>), rising
// from 0 to exactly 1. False, with the list sized and holding zeros and chords, for fewer than
// two points or a total chord length that is zero or not finite (a NaN or infinite coordinate):
// such a list cannot be parametrised.
template <class T, class A>
bool CalcParamUkEq95(DynamicArray<T>& u, A const& pts, bool closed) {
    int const n = pts.Length();
    int const L = closed ? n + 1 : n;
    u.ReAlloc(L > 0 ? L : 0);
    if (L >= 1) u[0] = T(0);
    if (n < 2) return false;
    T total = T(0);
    for (int k = 1; k < L; ++k) {
        u[k] = PntDist(pts[k % n], pts[(k - 1) % n]);
        total += u[k];
    }
    if (!(total > T(0)) || !std::isfinite(total)) return false;
    for (int k = 1; k <= L - 2; ++k) u[k] = u[k - 1] + u[k] / total;
    u[L - 1] = T(1);
    return true;
}

// The form with chords of the least-squares fit: chord[k] = |P[k] - P[k - 1]| (chord[0] = 0,
// running on around the loop for the e extra chords of a closed list, and always including
// the closing chord of a closed list), parameters the running sums over the total, the last
// not forced to 1; coincident points give uniform spacing. Never fails.
template <class T>
void CalcParamUkEq95(DynamicArray<T>& u, DynamicArray<T>& chord, DynamicArray<Vec3<T>> const& P,
                     int e, bool closed) {
    int const n = P.m_length;
    int const m = closed ? n + e : n;
    int const L = closed ? n + 1 : n;
    int const c = m > L ? m : L;
    chord.ReAlloc(c > 0 ? c : 0);
    u.ReAlloc(L > 0 ? L : 0);
    if (n < 1) return;
    chord[0] = T(0);
    for (int k = 1; k < c; ++k) chord[k] = (P[k % n] - P[(k - 1) % n]).Length();
    u[0] = T(0);
    T total = T(0);
    for (int k = 0; k < L; ++k) total += chord[k];
    T const step = T(1) / static_cast<T>(m > 1 ? m - 1 : 1);
    for (int k = 1; k < L; ++k) u[k] = u[k - 1] + (total != T(0) ? chord[k] / total : step);
}

namespace param_detail {

// The average over the lines of a grid (Line: GridArrayU or GridArrayV) that can be
// parametrised; lines that cannot are left out. u is emptied first and stays empty when no
// line takes part.
template <class T, class Line, class G>
void CalcParamAverage(DynamicArray<T>& u, G const& grid, int lines, bool closed) {
    u.Reset();
    DynamicArray<T> line;
    int count = 0;
    for (int l = 0; l < lines; ++l) {
        if (!CalcParamUkEq95(line, Line{grid, l}, closed)) continue;
        if (u.m_length == 0) {
            u.ReAlloc(line.m_length);
            for (int k = 0; k < u.m_length; ++k) u[k] = T(0);
        }
        for (int k = 0; k < u.m_length; ++k) u[k] += line[k];
        ++count;
    }
    if (count == 0) return;
    T const f = static_cast<T>(1.0 / static_cast<double>(count));
    for (int k = 0; k < u.m_length; ++k) u[k] *= f;
}

} // namespace param_detail

// Parameters for the U direction of a grid of points: the average of the chord-length
// parameters of every column (the points of all rows at one V index).
template <class T, class V, class G>
void CalcParamAverageUkEq95(DynamicArray<T>& u, G const& grid, bool closed) {
    param_detail::CalcParamAverage<T, GridArrayU<V, G>>(u, grid, grid.m_count_v, closed);
}

// The same for the V direction, averaged over the rows.
template <class T, class V, class G>
void CalcParamAverageVkEq95(DynamicArray<T>& u, G const& grid, bool closed) {
    param_detail::CalcParamAverage<T, GridArrayV<V, G>>(u, grid, grid.m_count_u, closed);
}

// ---- Compiled once in Param.cpp for double and float ---------------------------------------

// X is `extern` here and empty in Param.cpp.
#define VEMRO_PARAM_INSTANCES(X, T)                                                                \
    X template bool CalcParamUkEq95<T, DynamicArray<Vec3<T>>>(DynamicArray<T>&,                    \
                                                              DynamicArray<Vec3<T>> const&, bool); \
    X template bool CalcParamUkEq95<T, GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>>>(                 \
        DynamicArray<T>&, GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>> const&, bool);                 \
    X template bool CalcParamUkEq95<T, GridArrayV<Vec3<T>, DynamicGrid<Vec3<T>>>>(                 \
        DynamicArray<T>&, GridArrayV<Vec3<T>, DynamicGrid<Vec3<T>>> const&, bool);                 \
    X template void CalcParamAverageUkEq95<T, Vec3<T>, DynamicGrid<Vec3<T>>>(                      \
        DynamicArray<T>&, DynamicGrid<Vec3<T>> const&, bool);                                      \
    X template void CalcParamAverageVkEq95<T, Vec3<T>, DynamicGrid<Vec3<T>>>(                      \
        DynamicArray<T>&, DynamicGrid<Vec3<T>> const&, bool);                                      \
    X template bool CalcParamUkEq95<T, GridArrayU<Vec4<T>, DynamicGrid<Vec4<T>>>>(                 \
        DynamicArray<T>&, GridArrayU<Vec4<T>, DynamicGrid<Vec4<T>>> const&, bool);                 \
    X template bool CalcParamUkEq95<T, GridArrayV<Vec4<T>, DynamicGrid<Vec4<T>>>>(                 \
        DynamicArray<T>&, GridArrayV<Vec4<T>, DynamicGrid<Vec4<T>>> const&, bool);                 \
    X template void CalcParamAverageUkEq95<T, Vec4<T>, DynamicGrid<Vec4<T>>>(                      \
        DynamicArray<T>&, DynamicGrid<Vec4<T>> const&, bool);                                      \
    X template void CalcParamAverageVkEq95<T, Vec4<T>, DynamicGrid<Vec4<T>>>(                      \
        DynamicArray<T>&, DynamicGrid<Vec4<T>> const&, bool);                                      \
    X template void CalcParamUkEq95<T>(DynamicArray<T>&, DynamicArray<T>&,                         \
                                       DynamicArray<Vec3<T>> const&, int, bool);

VEMRO_PARAM_INSTANCES(extern, double)
VEMRO_PARAM_INSTANCES(extern, float)
