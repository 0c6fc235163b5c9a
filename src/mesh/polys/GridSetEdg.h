#pragma once

// GridSetEdg: writes along one side of a grid (U rows, V items per row) in the anticlockwise
// side traversal of base/GridBorder.h: side 0 [i][0] by increasing i, side 1 [U-1][j] by
// increasing j, side 2 [i][V-1] by decreasing i, side 3 [0][j] by decreasing j.
//
// G is a grid with public m_rows, m_count_u and m_count_v (DynamicGrid, ObjectGrid); A an
// array indexable by int. Values are assigned, so every field of an object is copied.

#include "base/GridBorder.h"

// Forward, item k of a goes to the k-th cell of side e; reverse, to the k-th cell counted from
// the side's other end. Any other direction, a side outside 0 to 3 or an array shorter than
// the side writes nothing. Returns the number of cells written.
template <class G, class A>
int GridSetEdg(G& grid, A const& a, e_AcwEdg4 e, e_FwdRev dir) {
    int const n = GridAcwEdgLength(grid.m_count_u, grid.m_count_v, e);
    if (n <= 0 || (dir != e_Fwd && dir != e_Rev)) return 0;
    if (a.Length() < n) return 0;
    for (int k = 0; k < n; ++k) {
        Vec2<int> const c = GridAcwEdgUV(grid.m_count_u, grid.m_count_v, e, k, 0);
        grid.m_rows[c.x][c.y] = a[dir == e_Fwd ? k : n - 1 - k];
    }
    return n;
}

// One value into every cell of side e (collapsing it). Returns the number of cells written
// (0 for a side outside 0 to 3).
template <class V, class G>
int GridSetEdg(G& grid, V const& value, e_AcwEdg4 e) {
    int const n = GridAcwEdgLength(grid.m_count_u, grid.m_count_v, e);
    for (int k = 0; k < n; ++k) {
        Vec2<int> const c = GridAcwEdgUV(grid.m_count_u, grid.m_count_v, e, k, 0);
        grid.m_rows[c.x][c.y] = value;
    }
    return n < 0 ? 0 : n;
}
