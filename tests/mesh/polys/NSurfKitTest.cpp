/*
 * Defines the builders declared for tests that avoid the grid surface headers.
 */
#include "NSurfKitLite.h"

#include "NSurfKit.h"

namespace nsk {

// The caller owns the result, which keeps referring to store, so store must outlive it.
NSurf* MakeNSurfRows(Points<double>& store, std::vector<std::vector<int>> const& rows) {
    return MakeNSurf(store, Ids(rows));
}

std::vector<std::vector<int>> AddRows(Points<double>& store, int nU, int nV, double x0, double y0,
                                      double z) {
    std::vector<std::vector<int>> rows(nU);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v)
            rows[u].push_back(store.AddPoint(Vec3<double>(x0 + u, y0 + v, z), 16));
    return rows;
}

} // namespace nsk
