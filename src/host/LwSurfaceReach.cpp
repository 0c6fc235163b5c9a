#include "host/LwSurfaceReach.h"

#include "geom/surface/GridSurface.h"

#include <algorithm>
#include <cmath>

namespace {

// The stored point's position, or null for an index outside the store.
Vec3<double> const* LwReachPos(Points<double> const& store, int i) {
    return i >= 0 && i < store.Length() ? &store.m_pnts[i].m_pos : nullptr;
}

double LwReachFar(Vec3<double> const& p) {
    return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

} // namespace

LwSurfaceReach LwGridReach(GridSurface<double> const& surf, Points<double> const& store) {
    LwSurfaceReach r;
    r.breadth = 0;
    int const nu = surf.CountU();
    int const nv = surf.CountV();
    if (nu < 2 || nv < 2) return r;
    double sizeU = 0, sizeV = 0;
    // Along u: each column v's polygon through the rows; along v: each row's.
    for (int v = 0; v < nv; ++v) {
        double len = 0;
        for (int u = 0; u < nu; ++u) {
            Vec3<double> const* p = LwReachPos(store, surf.GridPC(u, v).m_pnt);
            if (p == nullptr) return r;
            r.far = std::max(r.far, LwReachFar(*p));
            if (u == 0) continue;
            Vec3<double> const* q = LwReachPos(store, surf.GridPC(u - 1, v).m_pnt);
            len += (*p - *q).Length();
        }
        sizeU = std::max(sizeU, len);
    }
    for (int u = 0; u < nu; ++u) {
        double len = 0;
        for (int v = 1; v < nv; ++v)
            len += (*LwReachPos(store, surf.GridPC(u, v).m_pnt) -
                    *LwReachPos(store, surf.GridPC(u, v - 1).m_pnt))
                       .Length();
        sizeV = std::max(sizeV, len);
    }
    r.breadth = std::min(sizeU, sizeV);
    return r;
}

void LwFlatReach::Loop(Container<BaseSegment<double>> const& segs) {
    // Newell's vector of the loop's control polygon: twice its area along its facing.
    Vec3<double> newell(0, 0, 0);
    Vec3<double> const* first = nullptr;
    Vec3<double> const* last = nullptr;
    auto edge = [&](Vec3<double> const& a, Vec3<double> const& b) {
        newell.x += (a.y - b.y) * (a.z + b.z);
        newell.y += (a.z - b.z) * (a.x + b.x);
        newell.z += (a.x - b.x) * (a.y + b.y);
        m_perimeter += (b - a).Length();
    };
    for (int s = 0; s < segs.Length(); ++s) {
        if (!segs[s]) continue;
        for (int i = 0; i < segs[s]->Count(); ++i) {
            Vec3<double> const* p = LwReachPos(m_store, segs[s]->Pnt(i));
            if (p == nullptr) continue;
            m_far = std::max(m_far, LwReachFar(*p));
            if (last != nullptr) edge(*last, *p);
            if (first == nullptr) first = p;
            last = p;
        }
    }
    if (first != nullptr && last != first) edge(*last, *first);
    double const area = newell.Length() / 2;
    m_largest = std::max(m_largest, area);
    m_areas += area;
}

LwSurfaceReach LwFlatReach::Reach() const {
    LwSurfaceReach r;
    r.far = m_far;
    // The outline less its holes.
    double const area = 2 * m_largest - m_areas;
    r.breadth = area > 0 && m_perimeter > 0 ? 4 * area / m_perimeter : 0;
    return r;
}
