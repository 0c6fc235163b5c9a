#pragma once

// Test kit of the cut engine: polygon sets built in memory (boxes, squares, holed and concave
// polygons), rigid transforms, and independent geometric checks (Newell areas and normals,
// point-on-polygon tests written here rather than taken from the mesh model).

#include "../../support/MemElements.h"

#include "base/BBtree.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace cutkit {

using V3 = Vec3<double>;

// A rigid motion: rotation about an axis through the origin by an angle, then a translation.
struct Motion {
    V3 axis{0.0, 0.0, 1.0};
    double angle = 0.0;
    V3 shift{0.0, 0.0, 0.0};

    V3 operator()(V3 const& p) const {
        V3 const k = axis.Unit();
        double const c = std::cos(angle);
        double const s = std::sin(angle);
        // Rodrigues' rotation formula.
        V3 const r = p * c + k.Cross(p) * s + k * (k.Dot(p) * (1.0 - c));
        return r + shift;
    }
};

inline Motion Identity() {
    return Motion{};
}

// A polygon set over one host interface, filled by the helpers below.
struct Set {
    MemElements elems;
    std::unique_ptr<Polys> polys;

    Set() : polys(std::make_unique<Polys>(elems)) {}

    int Point(V3 const& p) { return polys->m_pnts.AddPoint(p, 16); }
    // A polygon over existing points; its fourth attribute records its own index so that the
    // pieces made from it can be traced back.
    int Polygon(std::initializer_list<int> idx) {
        DynamicArray<int> a;
        for (int k : idx) a.Add(k, 8);
        return Polygon(a);
    }
    int Polygon(DynamicArray<int> const& a) {
        polys->AddPol(a, 8);
        int const i = polys->m_pols.Length() - 1;
        polys->m_pols[i]->SetElemSketchMat(100 + i, 7, 3, i);
        return i;
    }
};

// An axis-aligned box [lo, hi] moved by m: 8 points, 6 quadrilaterals facing outwards.
inline void AddBox(Set& s, V3 const& lo, V3 const& hi, Motion const& m = Identity()) {
    int p[8];
    for (int c = 0; c < 8; ++c) {
        V3 const q((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
        p[c] = s.Point(m(q));
    }
    s.Polygon({p[0], p[2], p[3], p[1]}); // z = lo
    s.Polygon({p[4], p[5], p[7], p[6]}); // z = hi
    s.Polygon({p[0], p[1], p[5], p[4]}); // y = lo
    s.Polygon({p[2], p[6], p[7], p[3]}); // y = hi
    s.Polygon({p[0], p[4], p[6], p[2]}); // x = lo
    s.Polygon({p[1], p[3], p[7], p[5]}); // x = hi
}

// Newell vector of a point chain (twice the signed vector area; bridges cancel, holes that run
// opposite subtract).
inline V3 Newell(Points<double> const& pts, DynamicArray<int> const& chain) {
    V3 n(0.0, 0.0, 0.0);
    int const c = chain.Length();
    for (int k = 0; k < c; ++k) {
        V3 const& a = pts.m_pnts[chain[k]].m_pos;
        V3 const& b = pts.m_pnts[chain[(k + 1) % c]].m_pos;
        n = n + a.Cross(b);
    }
    return n;
}

inline double Area(Points<double> const& pts, DynamicArray<int> const& chain) {
    return 0.5 * Newell(pts, chain).Length();
}

// Distance of p from segment a-b.
inline double SegDist(V3 const& p, V3 const& a, V3 const& b) {
    V3 const d = b - a;
    double const dd = d.Dot(d);
    double t = dd == 0.0 ? 0.0 : (p - a).Dot(d) / dd;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return p.Dist(a + d * t);
}

// Whether p lies on polygon pol of s (in its plane within tol, and inside or on its boundary):
// plane from the Newell normal, inside by the winding of the chain projected along the normal's
// dominant axis. Written independently of the mesh model's own tests.
inline bool OnPolygon(Points<double> const& pts, DynamicArray<int> const& chain, V3 const& p,
                      double tol) {
    int const c = chain.Length();
    if (c < 3) return false;
    V3 const nv = Newell(pts, chain);
    if (nv.Length() == 0.0) return false;
    V3 const n = nv.Unit();
    V3 const& o = pts.m_pnts[chain[0]].m_pos;
    if (std::abs((p - o).Dot(n)) > tol) return false;
    for (int k = 0; k < c; ++k)
        if (SegDist(p, pts.m_pnts[chain[k]].m_pos, pts.m_pnts[chain[(k + 1) % c]].m_pos) <= tol)
            return true;
    // Drop the dominant axis and count crossings (even-odd).
    int ax = 0;
    if (std::abs(n.y) > std::abs(n.x)) ax = 1;
    if (std::abs(n.z) > std::abs(ax == 0 ? n.x : n.y)) ax = 2;
    auto uvOf = [ax](V3 const& q, double& u, double& v) {
        u = ax == 0 ? q.y : q.x;
        v = ax == 2 ? q.y : q.z;
    };
    double pu, pv;
    uvOf(p, pu, pv);
    bool in = false;
    for (int k = 0; k < c; ++k) {
        double au, av, bu, bv;
        uvOf(pts.m_pnts[chain[k]].m_pos, au, av);
        uvOf(pts.m_pnts[chain[(k + 1) % c]].m_pos, bu, bv);
        if ((av > pv) != (bv > pv)) {
            double const x = au + (pv - av) * (bu - au) / (bv - av);
            if (x > pu) in = !in;
        }
    }
    return in;
}

// Both objects after a cut of a against b.
struct Cut2 {
    std::unique_ptr<CutEdgLeg> a;
    std::unique_ptr<CutEdgLeg> b;
};

inline Cut2 CutSets(Set& sa, Set& sb, double tol) {
    Cut2 r;
    r.a = std::make_unique<CutEdgLeg>(*sa.polys, false, nullptr);
    r.b = std::make_unique<CutEdgLeg>(*sb.polys, false, nullptr);
    r.a->ReAllocEdgesMem();
    r.b->ReAllocEdgesMem();
    BBtree<Pol> tree(r.b->m_pols);
    r.a->CUT_A_B(*r.b, tree, tol);
    return r;
}

// Points of polygon i of a cut object as a chain over its store.
inline DynamicArray<int> const& Chain(Polys const& s, int i) {
    return s.m_pols[i]->m_polPnt;
}

// Whether the segment p-q lies on some polygon of s (both ends and the middle on it).
inline bool SegOnSomePolygon(Polys const& s, V3 const& p, V3 const& q, double tol) {
    for (int i = 0; i < s.m_pols.Length(); ++i) {
        if (s.m_pols[i] == nullptr) continue;
        DynamicArray<int> const& c = Chain(s, i);
        if (OnPolygon(s.m_pnts, c, p, tol) && OnPolygon(s.m_pnts, c, q, tol) &&
            OnPolygon(s.m_pnts, c, (p + q) * 0.5, tol))
            return true;
    }
    return false;
}

} // namespace cutkit
