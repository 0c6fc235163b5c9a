#pragma once

// The smart-mesh drivers end to end, as the Offset and Fillet tools use them: a polygon set of
// faces, a smart mesh around picked edges with their handle values, the driver into an empty
// output polygon set; and measures of what came out (areas, boxes, open boundaries).

#include "OPolKit.h"
#include "base/BBox.h"
#include "cell/EnumICell.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/NSurf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace drivekit {

using opolkit::Faces;
using opolkit::Grid;
using opolkit::V3;

// A cube of side s at the origin; faces anticlockwise seen from outside. Point (x, y, z), each
// 0 or 1, is x + 2y + 4z.
struct Cube : Faces {
    enum { Bottom, Top, Front, Back, Left, Right };
    explicit Cube(double s = 1.0) {
        for (int z = 0; z < 2; ++z)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x) Pnt(V3(x * s, y * s, z * s));
        Face({0, 2, 3, 1}); // bottom, z = 0
        Face({4, 5, 7, 6}); // top, z = s
        Face({0, 1, 5, 4}); // front, y = 0
        Face({2, 6, 7, 3}); // back, y = s
        Face({0, 4, 6, 2}); // left, x = 0
        Face({1, 3, 7, 5}); // right, x = s
        Topo();
    }
    static int P(int x, int y, int z) { return x + 2 * y + 4 * z; }
};

using opolkit::PickEdge;

using Picks = std::vector<std::pair<ESurPick<double>, double>>;

// One build of a tool: the smart mesh over the source set with the picks and their values,
// and the output set the driver draws into.
struct Build {
    Polys& src;
    Polys out;  // declared before the mesh: the mesh's leftovers go first
    SMesh mesh; // its polygons point into src
    Container<HndParam> params;
    DynamicArray<int> replaced;

    Build(Faces& f, Picks const& picks) : src(f.polys), out(f.elems) {
        mesh.polys = &f.polys;
        for (auto const& [p, v] : picks)
            params.m_items = MoveItemToCont(params.m_items, params.m_count, params.m_capacity,
                                            new HndParam(p.Clone(), v), 4);
        mesh.AllocFromEdges(replaced, params);
    }
    void Offset(int mode, double approxTol = 0.0, double tol = 1e-6) {
        mesh.Offset(out, mode, approxTol, tol);
    }
    void Round(int mode, Container<NurbsSegment<double>>& rails, double tol = 1e-6) {
        ec_RoundMode const m(mode);
        mesh.Round(out, m, rails, tol);
    }
    void Round(int mode, double tol = 1e-6) {
        Container<NurbsSegment<double>> rails;
        Round(mode, rails, tol);
    }
    // The surfaces of the finished model: the output plus the source surfaces not replaced.
    std::vector<Surf*> Model() const {
        std::vector<Surf*> all;
        for (int k = 0; k < out.m_surfs.Length(); ++k)
            if (out.m_surfs[k] != nullptr) all.push_back(out.m_surfs[k]);
        for (int k = 0; k < src.m_surfs.Length(); ++k) {
            bool gone = false;
            for (int j = 0; j < replaced.Length(); ++j) gone = gone || replaced[j] == k;
            if (!gone && src.m_surfs[k] != nullptr) all.push_back(src.m_surfs[k]);
        }
        return all;
    }
};

inline V3 At(BaseSegment<double> const& s, double r) {
    V3 p;
    s.CalcPnt(p, s.StartT() + r * (s.EndT() - s.StartT()));
    return p;
}

// The boundary segments of a surface (NURBS surfaces get their edges when they lack them).
inline std::vector<BaseSegment<double> const*> Boundary(Surf& s) {
    std::vector<BaseSegment<double> const*> out;
    if (s.IsNSurf() && s.IhCount() > 0 && s[0].Length() == 0) s.ReAllocEdgSeg();
    for (int k = 0; k < s.IhCount(); ++k)
        for (int i = 0; i < s[k].Length(); ++i)
            if (s[k][i] != nullptr) out.push_back(s[k][i]);
    return out;
}

// The vector area of a surface's loops (holes subtract), from 16 samples a segment.
inline V3 AreaVec(Surf& s) {
    V3 sum(0, 0, 0);
    for (int k = 0; k < s.IhCount(); ++k) {
        std::vector<V3> ring;
        for (int i = 0; i < s[k].Length(); ++i)
            if (BaseSegment<double> const* g = s[k][i])
                for (int j = 0; j < 16; ++j) ring.push_back(At(*g, j / 16.0));
        for (size_t j = 0; j < ring.size(); ++j) {
            V3 const& a = ring[j];
            V3 const& b = ring[(j + 1) % ring.size()];
            sum = sum + V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
        }
    }
    return sum * 0.5;
}
inline double Area(Surf& s) {
    return AreaVec(s).Length();
}

// The box of a surface's boundary samples.
inline BBox<double> BoxOf(Surf& s) {
    BBox<double> b;
    bool first = true;
    for (BaseSegment<double> const* g : Boundary(s))
        for (int j = 0; j <= 16; ++j) {
            V3 const p = At(*g, j / 16.0);
            if (first) {
                b.min = p;
                b.max = p;
                first = false;
            }
            b.min = V3(std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z));
            b.max = V3(std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z));
        }
    return b;
}

inline double DistToPolyline(V3 const& p, std::vector<V3> const& line) {
    double best = 1e300;
    for (size_t j = 0; j + 1 < line.size(); ++j) {
        V3 const d = line[j + 1] - line[j];
        double const dd = d.Dot(d);
        double t = dd > 0 ? (p - line[j]).Dot(d) / dd : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, (line[j] + d * t - p).Length());
    }
    return best;
}

// A boundary stretch of the model that no other surface meets: surface index (in the list
// given), segment, and the sample point.
struct Open {
    int surf;
    V3 at;
};

// The samples (at a quarter, half and three quarters of every boundary segment) that lie on
// no boundary of another surface within tol: an empty result is a closed model.
inline std::vector<Open> OpenBoundary(std::vector<Surf*> const& surfs, double tol = 1e-4) {
    std::vector<std::vector<std::vector<V3>>> lines(surfs.size());
    for (size_t s = 0; s < surfs.size(); ++s)
        for (BaseSegment<double> const* g : Boundary(*surfs[s])) {
            std::vector<V3> line;
            for (int j = 0; j <= 128; ++j) line.push_back(At(*g, j / 128.0));
            lines[s].push_back(std::move(line));
        }
    std::vector<Open> open;
    for (size_t s = 0; s < surfs.size(); ++s)
        for (BaseSegment<double> const* g : Boundary(*surfs[s]))
            for (double r : {0.25, 0.5, 0.75}) {
                V3 const p = At(*g, r);
                bool met = false;
                for (size_t o = 0; o < surfs.size() && !met; ++o) {
                    if (o == s) continue;
                    for (auto const& line : lines[o])
                        if (DistToPolyline(p, line) < tol) {
                            met = true;
                            break;
                        }
                }
                if (!met) open.push_back(Open{static_cast<int>(s), p});
            }
    return open;
}

// Pairs of distinct stored points, both used by the boundaries of the output's surfaces, that
// lie closer than tol: copies of one point that would leave a crack between the pieces.
inline int DuplicateUsedPoints(Polys& out, double tol = 1e-9) {
    std::vector<int> used;
    for (int k = 0; k < out.m_surfs.Length(); ++k)
        if (out.m_surfs[k] != nullptr)
            for (BaseSegment<double> const* g : Boundary(*out.m_surfs[k]))
                for (int c = 0; c < g->Count(); ++c) used.push_back(g->Pnt(c));
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    int n = 0;
    for (size_t i = 0; i < used.size(); ++i)
        for (size_t j = i + 1; j < used.size(); ++j) {
            if (used[i] < 0 || used[j] < 0) continue;
            V3 const& a = out.m_pnts.m_pnts[used[i]].m_pos;
            V3 const& b = out.m_pnts.m_pnts[used[j]].m_pos;
            if ((a - b).Length() < tol) ++n;
        }
    return n;
}

} // namespace drivekit
