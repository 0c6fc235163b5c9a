#pragma once

// An independent, deliberately plain evaluation of B-splines for checking the knot routines:
// the Cox-de Boor recursion for basis functions, the recursive derivative formula, de Boor's
// algorithm for curve points, and the quotient rule for rational derivatives. Everything is
// computed in long double on std::vector data, with its own span search (a linear scan), so
// it shares no code with the library.

#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/knot/BKnot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

using RealTypes = ::testing::Types<double, float>;

// The tolerance of results that agree but for rounding.
template <class T>
constexpr double Tol() {
    return sizeof(T) == sizeof(double) ? 1e-12 : 2e-5;
}

using LD = long double;
using Knots = std::vector<LD>;
using HPnt = std::array<LD, 4>; // x·w, y·w, z·w, w

struct RefSpline {
    Knots U;
    int p = 0;

    int K() const { return static_cast<int>(U.size()); }
    LD Start() const { return U[p]; }
    LD End() const { return U[K() - 1 - p]; }

    // The span whose polynomial piece gives the value at u: the last non-empty span with
    // U[s] <= u inside the valid range, so the right limit at a knot and the left limit at the
    // end of the range.
    int Span(LD u) const {
        int s = p;
        for (int i = p; i <= K() - p - 2; ++i)
            if (U[i] < U[i + 1] && U[i] <= u) s = i;
        return s;
    }

    // N_{j,q} of the piece of span s (N_{j,0} is 1 for j = s only), by Cox-de Boor. With
    // s = -1 the textbook half-open form: N_{j,0} is 1 where U[j] <= u < U[j + 1].
    LD N(int s, int j, int q, LD u) const {
        if (q == 0) return s < 0 ? (U[j] <= u && u < U[j + 1] ? 1 : 0) : (j == s ? 1 : 0);
        LD a = 0;
        LD b = 0;
        if (U[j + q] != U[j]) a = (u - U[j]) / (U[j + q] - U[j]) * N(s, j, q - 1, u);
        if (U[j + q + 1] != U[j + 1])
            b = (U[j + q + 1] - u) / (U[j + q + 1] - U[j + 1]) * N(s, j + 1, q - 1, u);
        return a + b;
    }

    // k-th derivative of N_{j,q} on the piece of span s.
    LD D(int s, int j, int q, int k, LD u) const {
        if (k == 0) return N(s, j, q, u);
        if (q == 0) return 0;
        LD a = 0;
        LD b = 0;
        if (U[j + q] != U[j]) a = D(s, j, q - 1, k - 1, u) / (U[j + q] - U[j]);
        if (U[j + q + 1] != U[j + 1]) b = D(s, j + 1, q - 1, k - 1, u) / (U[j + q + 1] - U[j + 1]);
        return q * (a - b);
    }

    // N_{j,p}(u) and its derivatives, all functions counted (zero where j is not active).
    LD Basis(int j, LD u, int k = 0) const { return D(Span(u), j, p, k, u); }

    // de Boor's algorithm on homogeneous points.
    HPnt Point(std::vector<HPnt> const& P, LD u) const {
        int const s = Span(u);
        std::vector<HPnt> d(p + 1);
        for (int j = 0; j <= p; ++j) d[j] = P[j + s - p];
        for (int r = 1; r <= p; ++r)
            for (int j = p; j >= r; --j) {
                LD const den = U[j + 1 + s - r] - U[j + s - p];
                LD const a = den == 0 ? 0 : (u - U[j + s - p]) / den;
                for (int c = 0; c < 4; ++c) d[j][c] = (1 - a) * d[j - 1][c] + a * d[j][c];
            }
        return d[p];
    }

    // k-th derivative of the homogeneous curve by the derivatives of the basis.
    HPnt Deriv(std::vector<HPnt> const& P, LD u, int k) const {
        HPnt r{0, 0, 0, 0};
        int const s = Span(u);
        for (int j = s - p; j <= s; ++j) {
            LD const b = D(s, j, p, k, u);
            for (int c = 0; c < 4; ++c) r[c] += b * P[j][c];
        }
        return r;
    }

    // Derivatives 0 .. 2 of the rational curve by the quotient rule written out.
    std::array<std::array<LD, 3>, 3> RatDerivs(std::vector<HPnt> const& P, LD u) const {
        HPnt const a0 = Deriv(P, u, 0);
        HPnt const a1 = Deriv(P, u, 1);
        HPnt const a2 = Deriv(P, u, 2);
        std::array<std::array<LD, 3>, 3> c{};
        for (int i = 0; i < 3; ++i) {
            LD const w = a0[3];
            LD const w1 = a1[3];
            LD const w2 = a2[3];
            LD const x = a0[i] / w;
            LD const x1 = (a1[i] - w1 * x) / w;
            LD const x2 = (a2[i] - 2 * w1 * x1 - w2 * x) / w;
            c[0][i] = x;
            c[1][i] = x1;
            c[2][i] = x2;
        }
        return c;
    }
};

// Parameters worth checking: every knot in the valid range (exact hits, multiple knots, the
// last knot), values just beside the knots, and an even sampling of the range.
inline std::vector<LD> TestParams(RefSpline const& s, int samples = 23) {
    std::vector<LD> t;
    for (int i = s.p; i <= s.K() - 1 - s.p; ++i) {
        t.push_back(s.U[i]);
        if (i > s.p) t.push_back(s.U[i] - 1e-7L);
        if (i < s.K() - 1 - s.p) t.push_back(s.U[i] + 1e-7L);
    }
    for (int k = 0; k <= samples; ++k) t.push_back(s.Start() + (s.End() - s.Start()) * k / samples);
    return t;
}

template <class T>
BKnot<T> MakeKnot(Knots const& U, int p) {
    BKnot<T> k;
    k.ReAlloc(static_cast<int>(U.size()));
    for (int i = 0; i < k.m_length; ++i) k[i] = static_cast<T>(U[i]);
    k.m_p = static_cast<e_p>(p);
    return k;
}

template <class T>
RefSpline MakeRef(BKnot<T> const& k) {
    RefSpline s;
    s.p = k.m_p;
    for (int i = 0; i < k.m_length; ++i) s.U.push_back(k[i]);
    return s;
}

template <class T>
std::vector<T> Values(DynamicArray<T> const& a) {
    return std::vector<T>(a.m_buffer, a.m_buffer + a.m_length);
}

template <class T>
void ExpectValues(DynamicArray<T> const& a, std::initializer_list<double> want,
                  double tol = Tol<T>()) {
    ASSERT_EQ(a.m_length, static_cast<int>(want.size()));
    int i = 0;
    for (double w : want) {
        EXPECT_NEAR(a[i], w, tol) << "index " << i;
        ++i;
    }
}

// Deterministic control points with varied weights (all positive).
inline std::vector<HPnt> TestPoints(int n, bool rational) {
    std::vector<HPnt> P(n);
    for (int i = 0; i < n; ++i) {
        LD const w = rational ? 0.5L + 0.37L * ((i * 7) % 5) : 1;
        LD const x = std::cos(0.9L * i) * (1 + 0.1L * i);
        LD const y = std::sin(1.3L * i) * 2 - 0.3L * i;
        LD const z = 0.25L * ((i * 3) % 4) - 0.5L;
        P[i] = {x * w, y * w, z * w, w};
    }
    return P;
}

// A periodic point list: the distinct points followed by copies of the first p.
inline std::vector<HPnt> WrapPoints(std::vector<HPnt> P, int p) {
    for (int i = 0; i < p; ++i) P.push_back(P[i]);
    return P;
}

template <class T>
Vec4<T> ToVec4(HPnt const& h) {
    return Vec4<T>(static_cast<T>(h[0]), static_cast<T>(h[1]), static_cast<T>(h[2]),
                   static_cast<T>(h[3]));
}

template <class T>
Vec3<T> ToVec3(HPnt const& h) {
    return Vec3<T>(static_cast<T>(h[0] / h[3]), static_cast<T>(h[1] / h[3]),
                   static_cast<T>(h[2] / h[3]));
}

// The Cartesian point of a homogeneous reference point.
inline std::array<LD, 3> Cart(HPnt const& h) {
    return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}
