#pragma once

// Harder solids for the smart-mesh drivers than the cube: an L-shaped block with a concave
// edge, a square plate with a square hole through it; picks on any loop of a face; and the
// measures the tests share (closedness, faces by plane, finite output).

#include "SMeshDriveKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hardkit {

using namespace drivekit;

constexpr int kFillet = 0;
constexpr int kChamfer = 1;
constexpr int kBlend = 2;

inline std::string Where(V3 const& p) {
    return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
}

// A prism: the closed profile (x, z) pairs, anticlockwise in the (x, z) plane, extruded along y
// from 0 to depth. Profile point k is stored point k at y = 0 and n + k at y = depth. Surfaces:
// 0 the front cap (y = 0), 1 the back cap (y = depth), 2 + k the side over profile edge k -> k+1.
struct Prism : Faces {
    int n;
    Prism(std::vector<std::pair<double, double>> const& profile, double depth)
        : n(static_cast<int>(profile.size())) {
        for (double y : {0.0, depth})
            for (auto [x, z] : profile) Pnt(V3(x, y, z));
        std::vector<int> front, back;
        for (int k = 0; k < n; ++k) front.push_back(k);
        for (int k = n - 1; k >= 0; --k) back.push_back(n + k);
        Face(front);
        Face(back);
        for (int k = 0; k < n; ++k) {
            int const j = (k + 1) % n;
            Face({k, n + k, n + j, j});
        }
        Topo();
    }
    static int Side(int k) { return 2 + k; }
};

// The L-shaped block: profile (0,0) (2,0) (2,1) (1,1) (1,2) (0,2), one unit deep. Its one
// concave edge joins profile point 3 (1, 1) front and back, between the step face z = 1
// (side 2) and the wall x = 1 (side 3).
struct LBlock : Prism {
    LBlock() : Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 1.0) {}
    int Front(int k) const { return k; }
    int Back(int k) const { return n + k; }
};

// The pick of the edge of surface surf, in any loop, that joins stored points a and b either
// way round; edge -1 when there is none.
inline ESurPick<double> PickAny(Polys const& polys, int surf, int a, int b) {
    Surf const& s = *polys.m_surfs[surf];
    for (int ih = 0; ih < s.IhCount(); ++ih)
        for (int e = 0; e < s.EdgCount(ih); ++e) {
            BaseSegment<double> const* g = s[ih][e];
            if (g == nullptr) continue;
            int const p = g->Pnt(0);
            int const q = g->Pnt(g->Count() - 1);
            if ((p == a && q == b) || (p == b && q == a))
                return ESurPick<double>(surf, ih, e, -1, 0.5);
        }
    return ESurPick<double>(surf, 0, -1, -1, 0.5);
}

// A square plate [0, 3] x [0, 3] x [0, 1] with the square hole [1, 2] x [1, 2] through it.
// Stored point: outer corner k (anticlockwise from (0, 0)) at z = 0 is k, at z = 1 is 4 + k;
// hole corner k (anticlockwise from (1, 1)) at z = 0 is 8 + k, at z = 1 is 12 + k.
// Surfaces: 0 bottom (with its hole loop), 1 top (with its hole loop), 2 + k the outer wall
// over outer edge k, 6 + k the hole wall over hole edge k (facing into the hole).
struct HolePlate : Faces {
    HolePlate() {
        double const outer[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
        double const inner[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
        for (auto const* ring : {outer, inner})
            for (double z : {0.0, 1.0})
                for (int k = 0; k < 4; ++k) Pnt(V3(ring[k][0], ring[k][1], z));
        // Bottom: normal -z, outline clockwise about +z, hole anticlockwise about +z.
        FaceWithHole({O(0, 0), O(3, 0), O(2, 0), O(1, 0)}, {H(0, 0), H(1, 0), H(2, 0), H(3, 0)});
        // Top: normal +z, outline anticlockwise, hole clockwise.
        FaceWithHole({O(0, 1), O(1, 1), O(2, 1), O(3, 1)}, {H(0, 1), H(3, 1), H(2, 1), H(1, 1)});
        for (int k = 0; k < 4; ++k) {
            int const j = (k + 1) % 4;
            Face({O(k, 0), O(j, 0), O(j, 1), O(k, 1)}); // outward normal away from the plate
        }
        for (int k = 0; k < 4; ++k) {
            int const j = (k + 1) % 4;
            Face({H(j, 0), H(k, 0), H(k, 1), H(j, 1)}); // normal into the hole
        }
        Topo();
    }
    static int O(int k, int z) { return 4 * z + k; }
    static int H(int k, int z) { return 8 + 4 * z + k; }
    void FaceWithHole(std::vector<int> const& outline, std::vector<int> const& hole) {
        DynamicArray<int> a;
        for (int i : outline) a.Add(i, 8);
        DynamicArray<int> h;
        for (int i : hole) h.Add(i, 8);
        auto* f = new FSurf(polys.m_pnts);
        f->AllocPolygon(a);
        f->AllocPolygon(h);
        f->RefreshBoxRecur();
        Add(f);
    }
};

inline void ExpectClosed(Build& run) {
    for (Open const& o : OpenBoundary(run.Model()))
        ADD_FAILURE() << "open boundary at " << Where(o.at);
}

// Every used output point is a finite point.
inline void ExpectFinite(Polys& out) {
    for (int k = 0; k < out.m_surfs.Length(); ++k) {
        Surf* s = out.m_surfs[k];
        if (s == nullptr) continue;
        for (BaseSegment<double> const* g : Boundary(*s))
            for (int j = 0; j <= 8; ++j) {
                V3 const p = At(*g, j / 8.0);
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                    << "surface " << k;
            }
    }
}

// The output surfaces whose boundary box lies inside [lo, hi] (within eps).
inline std::vector<Surf*> Inside(Build& run, V3 lo, V3 hi, double eps = 1e-7) {
    std::vector<Surf*> found;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k) {
        Surf* s = run.out.m_surfs[k];
        if (s == nullptr) continue;
        BBox<double> const b = BoxOf(*s);
        if (b.min.x > lo.x - eps && b.min.y > lo.y - eps && b.min.z > lo.z - eps &&
            b.max.x < hi.x + eps && b.max.y < hi.y + eps && b.max.z < hi.z + eps)
            found.push_back(s);
    }
    return found;
}

// The flat output faces lying in the plane axis = c.
inline std::vector<Surf*> FacesIn(Build& run, int axis, double c, double eps = 1e-7) {
    std::vector<Surf*> found;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k) {
        Surf* s = run.out.m_surfs[k];
        if (s == nullptr || !s->IsFSurf()) continue;
        BBox<double> const b = BoxOf(*s);
        double const lo = axis == 0 ? b.min.x : axis == 1 ? b.min.y : b.min.z;
        double const hi = axis == 0 ? b.max.x : axis == 1 ? b.max.y : b.max.z;
        if (std::fabs(lo - c) < eps && std::fabs(hi - c) < eps) found.push_back(s);
    }
    return found;
}

inline double AreaOf(std::vector<Surf*> const& surfs) {
    double a = 0.0;
    for (Surf* s : surfs) a += Area(*s);
    return a;
}

// The selected edges of the smart mesh (it holds every edge of the polygons it took).
inline std::vector<SEdg*> Selected(Build& run) {
    std::vector<SEdg*> out;
    for (int k = 0; k < run.mesh.sedgs.Length(); ++k)
        if (run.mesh.sedgs[k] != nullptr && run.mesh.sedgs[k]->selected)
            out.push_back(run.mesh.sedgs[k]);
    return out;
}

inline int CountKind(Build& run, bool flat) {
    int n = 0;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k)
        if (run.out.m_surfs[k] != nullptr && run.out.m_surfs[k]->IsFSurf() == flat) ++n;
    return n;
}

} // namespace hardkit
