#pragma once

// A grid of side x side points and (side - 1) x (side - 1) quads added through a mesh-edit
// operation, as a host's own tools add geometry: the measure the module's bulk writes are
// compared with.

#include "hostsdk/MeshEditOp.h"

#include <cstddef>
#include <vector>

// Adds the grid (points 1 apart in the XY plane) through the operation; answers the number of
// quads added. Given a template polygon, each quad is added as a copy of it (newPolygon, the
// call a clone writes by), otherwise as a plain face.
inline int BenchAddQuadGrid(st_MeshEditOp* op, int side, HostPolygonId from = nullptr) {
    std::vector<HostPointId> pts(std::size_t(side) * std::size_t(side));
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            double const p[3] = {double(i), double(j), 0};
            pts[std::size_t(i) * std::size_t(side) + std::size_t(j)] =
                op->newPoint(op->editState, p);
        }
    int quads = 0;
    std::size_t const s = std::size_t(side);
    for (int i = 0; i + 1 < side; ++i)
        for (int j = 0; j + 1 < side; ++j) {
            std::size_t const a = std::size_t(i) * s + std::size_t(j);
            HostPointId const q[4] = {pts[a], pts[a + s], pts[a + s + 1], pts[a + 1]};
            HostPolygonId const made =
                from != nullptr ? op->newPolygon(op->editState, VH_TYPE_FACE, from, nullptr, 4, q)
                                : op->newFace(op->editState, nullptr, 4, q);
            quads += made != nullptr;
        }
    return quads;
}
