#pragma once

// Cumulative lengths over a grid of stored point indexes, as the UV mapping of grids of
// quads wants them: for grid position (u, v), x is the length walked from (0, v) to (u, v)
// along the first index (within the column) and y the length walked from (u, 0) to (u, v)
// along the second index (within the row). The first entry of each line is 0.
//
// Header-only: the mesh model calls it without linking the object library. A step that names
// a point outside the store adds nothing, so a damaged grid still yields finite lengths.

#include "base/DynamicGrid.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/Points.h"

template <class T>
void CalculateDistancesFromPntGrid(DynamicGrid<Vec2<T>>& dist, Points<T> const& points,
                                   DynamicGrid<int> const& grid) {
    int const nU = grid.CountU();
    int const nV = grid.CountV();
    if (nU <= 0 || nV <= 0) {
        dist.Reset();
        return;
    }
    AllocGridFnc(dist.m_rows, dist.m_count_u, dist.m_count_v, dist.m_capacity_u, dist.m_capacity_v,
                 nU, nV);
    int const n = points.Length();
    auto const step = [&](int a, int b) -> T {
        if (a < 0 || a >= n || b < 0 || b >= n) return T(0);
        return (points.m_pnts[b].m_pos - points.m_pnts[a].m_pos).Length();
    };
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            T const x = u == 0 ? T(0) : dist[u - 1][v].x + step(grid[u - 1][v], grid[u][v]);
            T const y = v == 0 ? T(0) : dist[u][v - 1].y + step(grid[u][v - 1], grid[u][v]);
            dist[u][v] = Vec2<T>(x, y);
        }
}
