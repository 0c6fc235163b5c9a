#pragma once

// What the tests of the older edit tools share beyond the stand-in host kit: distances of
// sampled curves from polylines, the faces of the current object with their areas and the
// enclosed volume, and the panel of the active tool through its own Get and Set.

#include "ServerHostKit.h"

#include "SimTool.h"

#include "servers/legacy/LegacyLeg.h"
#include "servers/legacy/LegacyServer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

// The distance of p from the segment a b.
inline double LegSegDist(SrvVec const& p, SrvVec const& a, SrvVec const& b) {
    SrvVec const d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double const dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double t =
        dd > 0 ? ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / dd : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return SrvDist(p, {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]});
}

// The distance of p from an open polyline.
inline double LegPolylineDist(SrvVec const& p, std::vector<SrvVec> const& line) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < line.size(); ++i)
        best = std::min(best, LegSegDist(p, line[i - 1], line[i]));
    return best;
}

// The face polygons of the current object.
inline std::vector<SrvPolygon> LegFaces(ServerHost& h) {
    return h.Polygons(VH_TYPE_FACE);
}

// The area of a flat polygon.
inline double LegArea(SrvPolygon const& p) {
    SrvVec const n = SrvNewell(p.corners);
    return std::hypot(n[0], n[1], n[2]) / 2;
}

// The volume the faces enclose (divergence theorem over a fan of each face); positive for faces
// wound anticlockwise seen from outside.
inline double LegVolume(std::vector<SrvPolygon> const& faces) {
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

// Every edge of the faces is used by exactly two faces, once each way: the faces close a solid.
// Corners are matched by position (within eps), since tools may write new points: each point is
// filed in a grid of cells eps wide and met again through its cell and the cells around it, so
// that a tessellated solid of thousands of faces is checked in a moment.
inline bool LegClosed(std::vector<SrvPolygon> const& faces, double eps = 1e-7) {
    using Cell = std::array<long long, 3>;
    std::vector<SrvVec> pts;
    std::map<Cell, std::vector<int>> grid;
    auto id = [&](SrvVec const& p) {
        Cell const c{std::llround(p[0] / eps), std::llround(p[1] / eps), std::llround(p[2] / eps)};
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    auto const at = grid.find({c[0] + dx, c[1] + dy, c[2] + dz});
                    if (at == grid.end()) continue;
                    for (int i : at->second)
                        if (SrvDist(pts[std::size_t(i)], p) < eps) return i;
                }
        pts.push_back(p);
        grid[c].push_back(int(pts.size()) - 1);
        return int(pts.size()) - 1;
    };
    std::map<std::pair<int, int>, int> uses;
    for (SrvPolygon const& f : faces)
        for (std::size_t i = 0; i < f.corners.size(); ++i) {
            int const a = id(f.corners[i]), b = id(f.corners[(i + 1) % f.corners.size()]);
            if (a == b) return false;
            ++uses[{a, b}];
        }
    for (auto const& [e, n] : uses) {
        auto const back = uses.find({e.second, e.first});
        if (n != 1 || back == uses.end() || back->second != 1) return false;
    }
    return true;
}

// The face at y = 1 of the box c_srv_box_points.
inline constexpr int c_leg_box_top = 5;

// Marks the polygons of the current object selected for which pick(corners) holds.
template <class F>
void LegSelect(ServerHost& h, F&& pick) {
    int const obj = h.Object();
    SimMesh& m = h.Mesh();
    m.ForEachPolygon([&](SimPolygon& p) {
        if (p.object != obj) return;
        std::vector<SrvVec> c;
        for (HostPointId id : p.points) {
            SimPoint const* s = m.FindPoint(id);
            c.push_back({s->info.position[0], s->info.position[1], s->info.position[2]});
        }
        m.Select(p, pick(c));
    });
}

// The active tool's instance.
inline void* LegInstance(ServerHost& h) {
    return h.host.Tool().Record().instance;
}

// The stored int or double a panel Get answers; the fallback for null.
inline int LegInt(void* p, int null = -999) {
    return p != nullptr ? *static_cast<int*>(p) : null;
}
inline double LegDouble(void* p, double null = -999) {
    return p != nullptr ? *static_cast<double*>(p) : null;
}
