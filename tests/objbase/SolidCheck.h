#pragma once

// Checks of closed solids made of plain polygons: every edge used twice, in opposite
// directions, and the enclosed volume by the divergence theorem.

#include "base/Vec3.h"
#include "geom/elem/Points.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <map>
#include <tuple>
#include <utility>
#include <vector>

// Positions are compared, not point indexes, so that points that coincide count as one.
struct SolidCheck {
    std::vector<std::vector<Vec3<double>>> faces;

    explicit SolidCheck(Polys const& ps) {
        for (int i = 0; i < ps.m_pols.Length(); ++i) {
            Pol const* p = ps.m_pols[i];
            if (p == nullptr) continue;
            std::vector<Vec3<double>> f;
            for (int k = 0; k < p->m_polPnt.Length(); ++k)
                f.push_back(ps.m_pnts.m_pnts[p->m_polPnt[k]].m_pos);
            faces.push_back(f);
        }
    }

    // A point rounded to 1e-6 on each axis; the three roundings kept apart, so that no two
    // points far apart share a key (a packed integer would overflow beyond about 9 units).
    using PntKey = std::tuple<long long, long long, long long>;
    static PntKey Key(Vec3<double> const& p) {
        auto q = [](double x) { return static_cast<long long>(x * 1e6 + (x >= 0 ? 0.5 : -0.5)); };
        return {q(p[0]), q(p[1]), q(p[2])};
    }

    // Every directed edge occurs exactly once and its reverse exactly once.
    bool IsClosedOriented() const {
        std::map<std::pair<PntKey, PntKey>, int> edges;
        for (auto const& f : faces)
            for (size_t k = 0; k < f.size(); ++k) {
                PntKey const a = Key(f[k]);
                PntKey const b = Key(f[(k + 1) % f.size()]);
                if (a == b) return false;
                ++edges[{a, b}];
            }
        for (auto const& [e, count] : edges) {
            if (count != 1) return false;
            auto it = edges.find({e.second, e.first});
            if (it == edges.end() || it->second != 1) return false;
        }
        return !edges.empty();
    }

    // Sum of the signed volumes of the tetrahedra from the origin over a fan of every face:
    // the volume for faces whose right-hand normal points out, its negative otherwise.
    double SignedVolume() const {
        double v = 0.0;
        for (auto const& f : faces)
            for (size_t k = 1; k + 1 < f.size(); ++k) v += f[0].Dot(f[k].Cross(f[k + 1])) / 6.0;
        return v;
    }

    // Sum of the face areas (each face planar, taken by its right-hand vector area).
    static Vec3<double> VectorArea(std::vector<Vec3<double>> const& f) {
        Vec3<double> a(0, 0, 0);
        for (size_t k = 1; k + 1 < f.size(); ++k) a = a + (f[k] - f[0]).Cross(f[k + 1] - f[0]);
        return a * 0.5;
    }
};
