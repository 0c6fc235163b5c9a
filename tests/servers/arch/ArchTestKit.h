#pragma once

// Measures of what the architecture tool servers write into the stand-in host's mesh: the volume
// a set of faces encloses, whether they close it, their bounding box, and the script words that
// place clicks and drags. Include after ServerHostKit.h.

#include "SolidCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

inline std::string ArchClicks(char const* view, std::vector<SrvVec> const& pts) {
    std::string s;
    for (SrvVec const& p : pts) s += "click " + std::string(view) + " " + SrvAt(p) + "\n";
    return s;
}

// The signed volume the faces enclose: positive for faces turned outwards.
inline double ArchVolume(std::vector<SrvPolygon> const& faces) {
    return SrvVolume(faces);
}

// Whether every edge is used exactly once in each direction (positions compared to 1e-9).
inline bool ArchClosed(std::vector<SrvPolygon> const& faces) {
    auto key = [](SrvVec const& p) {
        return std::array<long long, 3>{std::llround(p[0] * 1e9), std::llround(p[1] * 1e9),
                                        std::llround(p[2] * 1e9)};
    };
    std::map<std::pair<std::array<long long, 3>, std::array<long long, 3>>, int> edges;
    for (SrvPolygon const& f : faces)
        for (std::size_t i = 0; i < f.corners.size(); ++i)
            ++edges[{key(f.corners[i]), key(f.corners[(i + 1) % f.corners.size()])}];
    for (auto const& [e, n] : edges) {
        auto const back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1) return false;
    }
    return !edges.empty();
}

struct ArchBox {
    double lo[3] = {1e300, 1e300, 1e300};
    double hi[3] = {-1e300, -1e300, -1e300};
};

inline ArchBox ArchBounds(std::vector<SrvVec> const& pts) {
    ArchBox b;
    for (SrvVec const& p : pts)
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = std::min(b.lo[k], p[k]);
            b.hi[k] = std::max(b.hi[k], p[k]);
        }
    return b;
}

// The bounds of the faces' corners.
inline ArchBox ArchBounds(std::vector<SrvPolygon> const& faces) {
    std::vector<SrvVec> pts;
    for (SrvPolygon const& f : faces) pts.insert(pts.end(), f.corners.begin(), f.corners.end());
    return ArchBounds(pts);
}

// The face's normal by Newell's sum (not normalised; its length is twice the face's area).
inline SrvVec ArchNormal(SrvPolygon const& f) {
    SrvVec n{0, 0, 0};
    for (std::size_t i = 0; i < f.corners.size(); ++i) {
        SrvVec const& a = f.corners[i];
        SrvVec const& b = f.corners[(i + 1) % f.corners.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return n;
}

// The face's slope: the angle of its plane from the ground plane (y up), 0 .. pi/2.
inline double ArchSlope(SrvPolygon const& f) {
    SrvVec const n = ArchNormal(f);
    double const len = std::hypot(n[0], n[1], n[2]);
    return len > 0 ? std::acos(std::min(1.0, std::fabs(n[1]) / len)) : 0.0;
}

// The lowest and highest height (y) of a face's corners.
inline std::pair<double, double> ArchHeights(SrvPolygon const& f) {
    double lo = 1e300, hi = -1e300;
    for (SrvVec const& p : f.corners) {
        lo = std::min(lo, p[1]);
        hi = std::max(hi, p[1]);
    }
    return {lo, hi};
}

// Adds a closed box from lo to hi, its faces turned outwards, to the current object's first
// layer.
inline void ArchAddBox(ServerHost& h, SrvVec const& lo, SrvVec const& hi) {
    double const x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    h.AddMesh({{x0, y0, z0},
               {x1, y0, z0},
               {x1, y1, z0},
               {x0, y1, z0},
               {x0, y0, z1},
               {x1, y0, z1},
               {x1, y1, z1},
               {x0, y1, z1}},
              {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
}
