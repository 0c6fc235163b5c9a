#pragma once

// Surfaces and curve networks for the interpolation, network-patch and loft tests: an
// independent tensor-product evaluation (de Boor along V on every row, then along U, in long
// double, from NurbsRef.h), iso curves of a reference surface with their control points from
// the reference basis, and a minimal curve segment that answers what lofting and patching read.

#include "KnotCases.h"
#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "geom/knot/NurbsPnt.h"
#include "geom/knot/PRef.h"

#include <algorithm>
#include <cmath>
#include <vector>

using HGrid = std::vector<std::vector<HPnt>>; // rows along U, entries along V

struct RefSurf {
    RefSpline su;
    RefSpline sv;
    HGrid P;

    HPnt At(LD u, LD v) const {
        std::vector<HPnt> col;
        for (auto const& row : P) col.push_back(sv.Point(row, v));
        return su.Point(col, u);
    }
    std::array<LD, 3> CartAt(LD u, LD v) const { return Cart(At(u, v)); }
};

// Any grid of the library (DynamicGrid of Vec3/Vec4, ObjectGrid of PntPos/PntPw) as
// homogeneous points.
template <class G>
HGrid ToHGrid(G const& g) {
    using Item = NurbsGridItem<G const>;
    HGrid r(g.m_count_u);
    for (int i = 0; i < g.m_count_u; ++i)
        for (int j = 0; j < g.m_count_v; ++j) {
            auto const pw = NurbsPnt<Item>::Pw(g[i][j]);
            r[i].push_back({pw.x, pw.y, pw.z, pw.w});
        }
    return r;
}

template <class T, class G>
RefSurf MakeSurf(BKnot<T> const& KU, BKnot<T> const& KV, G const& g) {
    return RefSurf{MakeRef(KU), MakeRef(KV), ToHGrid(g)};
}

// Control points of the iso curve at v = v0 (a curve along U with the surface's U knots), and
// of the iso curve at u = u0 (along V), from the reference basis.
inline std::vector<HPnt> IsoAtV(RefSurf const& s, LD v0) {
    std::vector<HPnt> r;
    for (auto const& row : s.P) {
        HPnt h{0, 0, 0, 0};
        for (std::size_t l = 0; l < row.size(); ++l) {
            LD const b = s.sv.Basis(static_cast<int>(l), v0);
            for (int c = 0; c < 4; ++c) h[c] += b * row[l][c];
        }
        r.push_back(h);
    }
    return r;
}
inline std::vector<HPnt> IsoAtU(RefSurf const& s, LD u0) {
    std::vector<HPnt> r(s.P[0].size(), HPnt{0, 0, 0, 0});
    for (std::size_t i = 0; i < s.P.size(); ++i) {
        LD const b = s.su.Basis(static_cast<int>(i), u0);
        for (std::size_t l = 0; l < s.P[i].size(); ++l)
            for (int c = 0; c < 4; ++c) r[l][c] += b * s.P[i][l][c];
    }
    return r;
}

// Deterministic, smooth, non-planar homogeneous control grid of nu x nv points.
inline HGrid TestGrid(int nu, int nv, bool rational) {
    HGrid g(nu);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            LD const w = rational ? 0.6L + 0.3L * ((i * 3 + j * 5) % 4) : 1;
            LD const x = i + 0.2L * std::sin(1.7L * j);
            LD const y = j + 0.15L * std::cos(2.3L * i);
            LD const z = 0.5L * std::sin(0.9L * i + 1.1L * j);
            g[i].push_back({x * w, y * w, z * w, w});
        }
    return g;
}

// The largest distance between two Cartesian points.
inline LD Dist3(std::array<LD, 3> const& a, std::array<LD, 3> const& b) {
    LD d = 0;
    for (int q = 0; q < 3; ++q) d += (a[q] - b[q]) * (a[q] - b[q]);
    return std::sqrt(d);
}

// The largest distance between the iso line of s at v = v0 and the curve c, sampled along the
// curve's parameters (shared with the surface's U direction).
inline LD IsoVDistance(RefSurf const& s, LD v0, RefCurve const& c) {
    LD worst = 0;
    for (LD u : TestParams(c.s, 30)) worst = std::max(worst, Dist3(s.CartAt(u, v0), c.At(u)));
    return worst;
}
inline LD IsoUDistance(RefSurf const& s, LD u0, RefCurve const& c) {
    LD worst = 0;
    for (LD v : TestParams(c.s, 30)) worst = std::max(worst, Dist3(s.CartAt(u0, v), c.At(v)));
    return worst;
}

// The least a curve segment answers for lofting and patching: a knot vector (by pointer,
// null for a straight line), control-point references and their stored point indexes.
template <class T>
class NetSeg {
public:
    BKnot<T> m_knot;
    bool m_line = false; // answer no knot vector, as a straight line segment does
    ObjectArray<PntPw<T>> m_cp;

    BKnot<T> const* Knot() const { return m_line ? nullptr : &m_knot; }
    int Count() const { return m_cp.m_length; }
    PRef<T> const& PC(int i) const { return m_cp[i]; }
    int Pnt(int i) const { return m_cp[i].m_pnt; }
};

// A segment with the knots U of degree p and the homogeneous points P; control point i names
// stored point firstPnt + i (none for a negative firstPnt).
template <class T>
NetSeg<T>* MakeSeg(Knots const& U, int p, std::vector<HPnt> const& P, int firstPnt = -1) {
    auto* s = new NetSeg<T>;
    s->m_knot = MakeKnot<T>(U, p);
    s->m_cp.ReAlloc(static_cast<int>(P.size()));
    for (std::size_t i = 0; i < P.size(); ++i) {
        PntPw<T>& r = s->m_cp[static_cast<int>(i)];
        r.m_pw = ToVec4<T>(P[i]);
        r.m_pnt = firstPnt < 0 ? -1 : firstPnt + static_cast<int>(i);
    }
    return s;
}

template <class T>
Knots KnotValues(BKnot<T> const& k) {
    Knots r;
    for (int i = 0; i < k.m_length; ++i) r.push_back(k[i]);
    return r;
}

template <class T>
RefCurve SegCurve(NetSeg<T> const& s) {
    return RefCurve{MakeRef(s.m_knot), ToHPnts(s.m_cp)};
}

template <class T>
DynamicGrid<Vec3<T>> MakeQ(std::vector<std::vector<std::array<LD, 3>>> const& q) {
    DynamicGrid<Vec3<T>> g;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v,
                 static_cast<int>(q.size()), static_cast<int>(q[0].size()));
    for (int i = 0; i < g.m_count_u; ++i)
        for (int j = 0; j < g.m_count_v; ++j)
            g[i][j] = Vec3<T>(static_cast<T>(q[i][j][0]), static_cast<T>(q[i][j][1]),
                              static_cast<T>(q[i][j][2]));
    return g;
}

template <class V>
DynamicGrid<V> AllocValueGrid(int nu, int nv) {
    DynamicGrid<V> g;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
    return g;
}
