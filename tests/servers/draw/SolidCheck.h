#pragma once

// Checks of the solids a primitive server writes: the volume its faces enclose and whether the
// faces close it consistently.

#include "ServerHostKit.h"

#include <map>
#include <utility>
#include <vector>

// The signed volume the faces enclose (each face fanned into triangles); positive for faces
// turned outwards.
inline double SrvVolume(std::vector<SrvPolygon> const& faces) {
    double v = 0;
    for (SrvPolygon const& f : faces)
        for (std::size_t i = 1; i + 1 < f.corners.size(); ++i) {
            SrvVec const& a = f.corners[0];
            SrvVec const& b = f.corners[i];
            SrvVec const& c = f.corners[i + 1];
            v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0]);
        }
    return v / 6;
}

// Whether every edge is used once in each direction: the faces close a volume consistently.
inline bool SrvClosed(std::vector<SrvPolygon> const& faces) {
    std::map<std::pair<SrvVec, SrvVec>, int> edges;
    for (SrvPolygon const& f : faces)
        for (std::size_t i = 0; i < f.corners.size(); ++i)
            ++edges[{f.corners[i], f.corners[(i + 1) % f.corners.size()]}];
    for (auto const& [e, n] : edges) {
        auto const back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1) return false;
    }
    return !edges.empty();
}
