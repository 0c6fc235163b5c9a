#pragma once

// DistPolyLine: cumulative lengths along a polyline given as indexes into a point store.
// Header-only least form of the construction-tool services the mesh model uses.

#include "base/DynamicArray.h"

// Appends 0, |p1 - p0|, |p1 - p0| + |p2 - p1|, ... for the points named by idx: one entry per
// index, and a single 0 for a list of zero or one index. out is not cleared first, so callers
// may gather the lengths of several polylines in one array. An index outside the store appends
// nothing: a damaged list has no length.
template <class T, class P>
void DistPolyLine(DynamicArray<T>& out, P& points, DynamicArray<int> const& idx) {
    int const n = idx.Length();
    int const count = points.Length();
    for (int r = 0; r < n; ++r)
        if (idx[r] < 0 || idx[r] >= count) return;
    int const step = n > 0 ? n : 1;
    T sum = T(0);
    out.Add(sum, step);
    for (int r = 1; r < n; ++r) {
        sum += points.m_pnts[idx[r]].m_pos.Dist(points.m_pnts[idx[r - 1]].m_pos);
        out.Add(sum, step);
    }
}
