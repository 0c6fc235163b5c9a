#pragma once

// An independent evaluation of tensor-product rational surfaces for the evaluator and NURBS
// surface tests: every basis function of the whole knot vector by the Cox-de Boor recursion,
// its derivatives by the derivative recursion of the basis definition, all in long double;
// the rational derivatives by the quotient rule written out by hand. Nothing here calls the
// library's basis or span code, except that it takes a knot vector from a BKnot.
//
// Also the test surfaces: clamped and periodic knot vectors (non-uniform spacing) and smooth
// non-planar rational control grids whose closed directions repeat their first p rows.

#include "base/ObjectGrid.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/PRef.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sref {

using LD = long double;
using Knots = std::vector<LD>;

struct H { // homogeneous point
    LD x = 0, y = 0, z = 0, w = 0;
};
struct P3 {
    LD x = 0, y = 0, z = 0;
};

// The interval of the knot vector that holds u: U[s] <= u < U[s + 1] within the valid range
// [U[p], U[m - p]]; at and beyond the ends the first or last non-empty interval.
inline int SpanOf(Knots const& U, int p, LD u) {
    int const n = static_cast<int>(U.size()) - p - 1;
    if (u >= U[n]) {
        int s = n - 1;
        while (s > p && U[s] == U[n]) --s;
        return s;
    }
    if (u <= U[p]) {
        int s = p;
        while (s < n - 1 && U[s + 1] == U[p]) ++s;
        return s;
    }
    for (int s = p; s < n; ++s)
        if (U[s] <= u && u < U[s + 1]) return s;
    return n - 1;
}

// N_{i,p}(u) by the recursion, degree 0 being 1 on the interval that SpanOf picks.
inline LD N(Knots const& U, int pTop, int i, int p, LD u) {
    if (p == 0) return i == SpanOf(U, pTop, u) ? 1 : 0;
    LD a = 0;
    LD b = 0;
    LD const d1 = U[i + p] - U[i];
    LD const d2 = U[i + p + 1] - U[i + 1];
    if (d1 != 0) a = (u - U[i]) / d1 * N(U, pTop, i, p - 1, u);
    if (d2 != 0) b = (U[i + p + 1] - u) / d2 * N(U, pTop, i + 1, p - 1, u);
    return a + b;
}

// The k-th derivative of N_{i,p}: p (D^{k-1} N_{i,p-1} / d1 - D^{k-1} N_{i+1,p-1} / d2).
inline LD DN(Knots const& U, int pTop, int i, int p, int k, LD u) {
    if (k == 0) return N(U, pTop, i, p, u);
    if (p == 0) return 0;
    LD r = 0;
    LD const d1 = U[i + p] - U[i];
    LD const d2 = U[i + p + 1] - U[i + 1];
    if (d1 != 0) r += DN(U, pTop, i, p - 1, k - 1, u) / d1;
    if (d2 != 0) r -= DN(U, pTop, i + 1, p - 1, k - 1, u) / d2;
    return p * r;
}

struct Surf {
    Knots U, V;
    int p = 0, q = 0;
    std::vector<std::vector<H>> P; // [u][v]

    // The homogeneous derivative of order (k, l).
    H A(int k, int l, LD u, LD v) const {
        H s;
        for (std::size_t i = 0; i < P.size(); ++i) {
            LD const bu = DN(U, p, static_cast<int>(i), p, k, u);
            if (bu == 0) continue;
            for (std::size_t j = 0; j < P[i].size(); ++j) {
                LD const b = bu * DN(V, q, static_cast<int>(j), q, l, v);
                s.x += b * P[i][j].x;
                s.y += b * P[i][j].y;
                s.z += b * P[i][j].z;
                s.w += b * P[i][j].w;
            }
        }
        return s;
    }
    P3 Pnt(LD u, LD v) const {
        H const a = A(0, 0, u, v);
        return {a.x / a.w, a.y / a.w, a.z / a.w};
    }
    // S_u (dir 0) or S_v (dir 1): (A' - w' S) / w.
    P3 D1(int dir, LD u, LD v) const {
        H const a = A(0, 0, u, v);
        H const d = dir == 0 ? A(1, 0, u, v) : A(0, 1, u, v);
        P3 const S = Pnt(u, v);
        return {(d.x - d.w * S.x) / a.w, (d.y - d.w * S.y) / a.w, (d.z - d.w * S.z) / a.w};
    }
    // S_uu (dir 0) or S_vv (dir 1): (A'' - 2 w' S' - w'' S) / w.
    P3 D2(int dir, LD u, LD v) const {
        H const a = A(0, 0, u, v);
        H const d = dir == 0 ? A(1, 0, u, v) : A(0, 1, u, v);
        H const dd = dir == 0 ? A(2, 0, u, v) : A(0, 2, u, v);
        P3 const S = Pnt(u, v);
        P3 const S1 = D1(dir, u, v);
        return {(dd.x - 2 * d.w * S1.x - dd.w * S.x) / a.w,
                (dd.y - 2 * d.w * S1.y - dd.w * S.y) / a.w,
                (dd.z - 2 * d.w * S1.z - dd.w * S.z) / a.w};
    }
    // S_uv: (A_uv - w_u S_v - w_v S_u - w_uv S) / w.
    P3 Duv(LD u, LD v) const {
        H const a = A(0, 0, u, v);
        H const au = A(1, 0, u, v);
        H const av = A(0, 1, u, v);
        H const auv = A(1, 1, u, v);
        P3 const S = Pnt(u, v);
        P3 const Su = D1(0, u, v);
        P3 const Sv = D1(1, u, v);
        return {(auv.x - au.w * Sv.x - av.w * Su.x - auv.w * S.x) / a.w,
                (auv.y - au.w * Sv.y - av.w * Su.y - auv.w * S.y) / a.w,
                (auv.z - au.w * Sv.z - av.w * Su.z - auv.w * S.z) / a.w};
    }
    LD StartU() const { return U[p]; }
    LD EndU() const { return U[U.size() - 1 - p]; }
    LD StartV() const { return V[q]; }
    LD EndV() const { return V[V.size() - 1 - q]; }
};

// A clamped vector with n control points of degree p over [0, 1], inner knots non-uniform.
inline Knots Clamped(int n, int p) {
    Knots k(p + 1, 0.0L);
    int const inner = n - p - 1;
    LD acc = 0;
    std::vector<LD> steps;
    for (int i = 0; i <= inner; ++i) steps.push_back(1.0L + 0.37L * ((i * 5) % 3));
    LD total = 0;
    for (LD s : steps) total += s;
    for (int i = 0; i < inner; ++i) {
        acc += steps[i];
        k.push_back(acc / total);
    }
    for (int i = 0; i <= p; ++i) k.push_back(1.0L);
    return k;
}

// A periodic vector with S distinct control points of degree p (S + p stored ones): the
// spacings repeat with period S, the valid range starts at 0.
inline Knots Periodic(int S, int p) {
    std::vector<LD> d;
    for (int i = 0; i < S; ++i) d.push_back(0.2L + 0.05L * ((i * 7) % 4));
    int const K = S + 2 * p + 1;
    Knots k(K, 0.0L);
    k[p] = 0;
    for (int j = p + 1; j < K; ++j) k[j] = k[j - 1] + d[(j - p - 1) % S];
    for (int j = p - 1; j >= 0; --j) k[j] = k[j + 1] - d[((j - p) % S + S) % S];
    return k;
}

// A smooth non-planar grid of nu x nv homogeneous points; a closed direction repeats its
// first p rows (columns) at the end.
inline std::vector<std::vector<H>> Grid(int nu, int nv, bool closedU, int p, bool closedV, int q,
                                        bool rational) {
    std::vector<std::vector<H>> g(nu, std::vector<H>(nv));
    int const du = closedU ? nu - p : nu;
    int const dv = closedV ? nv - q : nv;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            int const a = i % du;
            int const b = j % dv;
            LD const w = rational ? 0.55L + 0.35L * ((a * 3 + b * 5) % 4) : 1;
            LD const ang = closedU ? 6.2831853L * a / du : 0;
            LD x = closedU ? 2 * std::cos(ang) : a + 0.2L * std::sin(1.7L * b);
            LD y = closedU ? 2 * std::sin(ang) : b + 0.15L * std::cos(2.3L * a);
            LD z = 0.5L * std::sin(0.9L * a + 1.1L * b) + (closedU ? b : 0);
            if (closedV) {
                LD const bv = 6.2831853L * b / dv;
                x = a + 0.3L * std::cos(bv);
                y = 1.5L * std::sin(bv);
                z = 1.5L * std::cos(bv) + 0.1L * a * a;
            }
            g[i][j] = {x * w, y * w, z * w, w};
        }
    return g;
}

template <class T>
BKnot<T> ToKnot(Knots const& k, int p) {
    BKnot<T> b;
    b.ReAlloc(static_cast<int>(k.size()));
    for (std::size_t i = 0; i < k.size(); ++i) b[static_cast<int>(i)] = static_cast<T>(k[i]);
    b.m_p = static_cast<e_p>(p);
    return b;
}

// The grid of homogeneous references (stored point indices -1).
template <class T>
void ToPwGrid(ObjectGrid<PntPw<T>>& g, std::vector<std::vector<H>> const& P) {
    int const nu = static_cast<int>(P.size());
    int const nv = nu > 0 ? static_cast<int>(P[0].size()) : 0;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            H const& h = P[i][j];
            g[i][j].m_pw = Vec4<T>(static_cast<T>(h.x), static_cast<T>(h.y), static_cast<T>(h.z),
                                   static_cast<T>(h.w));
        }
}

// The grid of plain references at the Cartesian positions.
template <class T>
void ToPosGrid(ObjectGrid<PntPos<T>>& g, std::vector<std::vector<H>> const& P) {
    int const nu = static_cast<int>(P.size());
    int const nv = nu > 0 ? static_cast<int>(P[0].size()) : 0;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            H const& h = P[i][j];
            g[i][j].m_cp = Vec3<T>(static_cast<T>(h.x / h.w), static_cast<T>(h.y / h.w),
                                   static_cast<T>(h.z / h.w));
        }
}

// The grid with every weight set to 1 (plain positions as homogeneous ones).
inline std::vector<std::vector<H>> Unweighted(std::vector<std::vector<H>> P) {
    for (auto& row : P)
        for (H& h : row) h = {h.x / h.w, h.y / h.w, h.z / h.w, 1};
    return P;
}

// The largest distance |a - b| relative to max(1, |b|).
template <class T>
LD RelErr(Vec3<T> const& a, P3 const& b) {
    LD const dx = a.x - b.x;
    LD const dy = a.y - b.y;
    LD const dz = a.z - b.z;
    LD const nb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz) / std::max<LD>(1, nb);
}

// Parameters across a range: both ends, the knots inside and points between.
inline std::vector<LD> Params(Knots const& U, int p) {
    LD const a = U[p];
    LD const b = U[U.size() - 1 - p];
    std::vector<LD> r;
    for (int k = 0; k <= 12; ++k) r.push_back(a + (b - a) * k / 12);
    for (std::size_t k = p; k + p < U.size(); ++k) r.push_back(U[k]);
    r.push_back(a + (b - a) * 0.123456L);
    r.push_back(a + (b - a) * 0.987654L);
    return r;
}

// The relative tolerance of the tests for T.
template <class T>
constexpr LD Tol() {
    return sizeof(T) == 8 ? 1e-12L : 2e-4L;
}

} // namespace sref
