#pragma once

// Meshes for the legacy algorithms, built in the stand-in host, and the oracles their tests
// check against: closedness by edge use, volume by the divergence theorem, areas by Newell.

#include "SimCallLog.h"
#include "SimEdit.h"
#include "SimMesh.h"
#include "SimMeshText.h"
#include "host/LwLegacyMeshEdit.h"
#include "mesh/legacy/LegacyElements.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

using P3 = std::array<double, 3>;

// A grid of points and faces given by point numbers, made directly in the primary layer.
struct MeshBuilder {
    SimMesh& mesh;
    std::vector<HostPointId> pts;
    std::vector<HostPolygonId> pols;

    explicit MeshBuilder(SimMesh& m) : mesh(m) {}
    int Point(P3 const& p) {
        pts.push_back(mesh.NewPoint(0, 0, p.data()));
        return int(pts.size()) - 1;
    }
    HostPolygonId Face(std::vector<int> const& idx, char const* surface = "Default") {
        std::vector<HostPointId> ids;
        for (int i : idx) ids.push_back(pts[std::size_t(i)]);
        pols.push_back(mesh.NewPolygon(0, 0, VH_TYPE_FACE, ids, surface));
        return pols.back();
    }
};

// The live faces of the current object, as position loops.
inline std::vector<std::vector<P3>> LiveFaces(SimMesh const& m) {
    std::vector<std::vector<P3>> out;
    m.ForEachPolygon([&](SimPolygon const& p) {
        std::vector<P3> f;
        for (HostPointId id : p.points) {
            double const* q = m.FindPoint(id)->info.position;
            f.push_back({q[0], q[1], q[2]});
        }
        out.push_back(f);
    });
    return out;
}

// Each undirected edge of the live faces with the number of faces that use it.
inline std::map<std::pair<HostPointId, HostPointId>, int> EdgeUse(SimMesh const& m) {
    std::map<std::pair<HostPointId, HostPointId>, int> use;
    m.ForEachPolygon([&](SimPolygon const& p) {
        std::size_t const n = p.points.size();
        for (std::size_t i = 0; i < n; ++i) {
            HostPointId a = p.points[i], b = p.points[(i + 1) % n];
            if (b < a) std::swap(a, b);
            ++use[{a, b}];
        }
    });
    return use;
}

// Closed as a 2-manifold surface: every edge used by exactly two faces, in opposite directions.
inline bool IsClosedConsistently(SimMesh const& m) {
    std::map<std::pair<HostPointId, HostPointId>, int> dir;
    m.ForEachPolygon([&](SimPolygon const& p) {
        std::size_t const n = p.points.size();
        for (std::size_t i = 0; i < n; ++i) ++dir[{p.points[i], p.points[(i + 1) % n]}];
    });
    for (auto const& [e, c] : dir) {
        if (c != 1) return false;
        auto it = dir.find({e.second, e.first});
        if (it == dir.end() || it->second != 1) return false;
    }
    return !dir.empty();
}

// Signed volume of the live faces by the divergence theorem (fan triangulation of each face).
inline double Volume(SimMesh const& m) {
    double v = 0;
    for (auto const& f : LiveFaces(m))
        for (std::size_t i = 1; i + 1 < f.size(); ++i) {
            P3 const &a = f[0], &b = f[i], &c = f[i + 1];
            v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0]);
        }
    return v / 6.0;
}

// Newell area of a position loop.
inline double Area(std::vector<P3> const& f) {
    double n[3] = {0, 0, 0};
    for (std::size_t i = 0; i < f.size(); ++i) {
        P3 const &a = f[i], &b = f[(i + 1) % f.size()];
        n[0] += a[1] * b[2] - a[2] * b[1];
        n[1] += a[2] * b[0] - a[0] * b[2];
        n[2] += a[0] * b[1] - a[1] * b[0];
    }
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

inline int LiveCount(SimMesh const& m) {
    int n = 0;
    m.ForEachPolygon([&](SimPolygon const&) { ++n; });
    return n;
}

// An open edit whose operation the legacy globals use through the host bridge's view of it; the
// snapshot is freed with it.
struct LegacyEdit {
    SimEdit edit;
    LwLegacyMeshEdit bridge;
    explicit LegacyEdit(SimMesh& m, SimCallLog* log = nullptr) : edit(m, log), bridge(edit.Op()) {
        editm = &bridge;
    }
    ~LegacyEdit() {
        freeElements();
        editm = nullptr;
    }
    void Commit() { edit.Commit(); }
};

// A plate of nx by ny unit quads in z = 0 facing +z, with the quads of skip left out; point
// (i, j) is number j * (nx + 1) + i.
inline void Plate(MeshBuilder& b, int nx, int ny,
                  std::vector<std::pair<int, int>> const& skip = {}) {
    int const base = int(b.pts.size());
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) b.Point({double(i), double(j), 0});
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            bool skipped = false;
            for (auto const& s : skip) skipped |= s.first == i && s.second == j;
            if (skipped) continue;
            int const a = base + j * (nx + 1) + i;
            b.Face({a, a + 1, a + nx + 2, a + nx + 1});
        }
}

// A closed box [0,sx] x [0,sy] x [0,sz] of six outward quads, the faces listed in open left out.
inline void Box(MeshBuilder& b, P3 const& s, std::vector<int> const& open = {}) {
    int const o = int(b.pts.size());
    for (int k = 0; k < 8; ++k)
        b.Point({(k & 1) ? s[0] : 0, (k & 2) ? s[1] : 0, (k & 4) ? s[2] : 0});
    std::vector<std::vector<int>> const faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int f = 0; f < 6; ++f) {
        bool skipped = false;
        for (int x : open) skipped |= x == f;
        if (skipped) continue;
        std::vector<int> q;
        for (int k : faces[std::size_t(f)]) q.push_back(o + k);
        b.Face(q);
    }
}
