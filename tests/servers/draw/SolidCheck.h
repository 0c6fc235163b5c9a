#pragma once

// Checks of the solids a primitive server writes: the volume its faces enclose and whether the
// faces close it consistently.

#include "FaceSolid.h"
#include "ServerHostKit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

inline std::vector<SrvVec> const& SrvCorners(SrvPolygon const& f) {
    return f.corners;
}

// The signed volume the faces enclose; positive for faces turned outwards.
inline double SrvVolume(std::vector<SrvPolygon> const& faces) {
    return FacesVolume(faces, SrvCorners);
}

// Whether every edge is used once in each direction: the faces close a volume consistently.
inline bool SrvClosed(std::vector<SrvPolygon> const& faces) {
    return FacesClosed(faces, SrvCorners);
}

// The bounds of the points: low corner, high corner.
inline std::pair<SrvVec, SrvVec> SrvBounds(std::vector<SrvVec> const& pts) {
    SrvVec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (SrvVec const& p : pts)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    return {lo, hi};
}

// Adds the closed box between the corners lo and hi (faces turned outwards) to the current
// object and selects every polygon of it.
inline void SrvAddSelectedBox(ServerHost& h, SrvVec const& lo, SrvVec const& hi) {
    double const x0 = lo[0], x1 = hi[0], y0 = lo[1], y1 = hi[1], z0 = lo[2], z1 = hi[2];
    h.AddMesh({{x0, y0, z0},
               {x1, y0, z0},
               {x1, y1, z0},
               {x0, y1, z0},
               {x0, y0, z1},
               {x1, y0, z1},
               {x1, y1, z1},
               {x0, y1, z1}},
              {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
    h.SelectAll();
}
