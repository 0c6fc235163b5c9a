#pragma once

// Grid surface polygons for tests that do not include the grid surface headers themselves
// (the polygon set and topology tests): built in NSurfKitTest.cpp.

#include "base/BRay.h"
#include "base/DynamicArray.h"
#include "geom/elem/Points.h"
#include "mesh/polys/NSurf.h"

#include <vector>

namespace nsk {

// A grid surface polygon over store from rows of stored point indices (U rows of V), with
// its edges allocated and its box refreshed.
NSurf* MakeNSurfRows(Points<double>& store, std::vector<std::vector<int>> const& rows);
// Adds nU x nV points at (x0 + u, y0 + v, z) and returns their index rows.
std::vector<std::vector<int>> AddRows(Points<double>& store, int nU, int nV, double x0, double y0,
                                      double z);

// One ray per stored point, from the point along dir. The rays are built in place: the array
// does not construct its items, and a ray has a virtual table.
inline void SetRays(DynamicArray<BRay<double>>& rays, Points<double> const& store,
                    Vec3<double> const& dir) {
    rays.ReAlloc(store.Length());
    for (int k = 0; k < store.Length(); ++k)
        ::new (static_cast<void*>(rays.m_buffer + k)) BRay<double>(store.m_pnts[k].m_pos, dir);
}

} // namespace nsk
