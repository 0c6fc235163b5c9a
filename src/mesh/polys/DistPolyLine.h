#pragma once

// DistPolyLine: cumulative lengths along a polyline given as indexes into a point store.
// Header-only least form of the construction-tool services the mesh model uses.

#include "base/DynamicArray.h"

// out = 0, |p1 - p0|, |p1 - p0| + |p2 - p1|, ... for the points named by idx (out is replaced).
// An index outside the store leaves out empty: a damaged list has no length.
template <class T, class P>
void DistPolyLine(DynamicArray<T>& out, P& points, DynamicArray<int> const& idx) {
    out.Reset();
    int const n = idx.Length();
    int const count = points.Length();
    for (int r = 0; r < n; ++r)
        if (idx[r] < 0 || idx[r] >= count) return;
    if (n == 0) return;
    out.ReAllocMem(n);
    T sum = T(0);
    out.Add(sum, n);
    for (int r = 1; r < n; ++r) {
        sum += points.m_pnts[idx[r]].m_pos.Dist(points.m_pnts[idx[r - 1]].m_pos);
        out.Add(sum, n);
    }
}
