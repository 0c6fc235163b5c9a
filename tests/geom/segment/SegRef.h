#pragma once

// An independent reference for curve evaluation: the basis functions by the plain Cox-de Boor
// recursion (and its derivative form) on the polynomial piece of one knot span, in long
// double, combined with homogeneous control points; rational derivatives by the quotient rule.
// The span is found by a linear scan, not by the knot vector's bisection.

#include "base/ObjectArray.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/PRef.h"
#include "geom/segment/BaseSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using RealTypes = ::testing::Types<double, float>;
using LD = long double;
using Hom = std::array<LD, 4>; // w·x, w·y, w·z, w

template <class T>
BKnot<T> MakeKnot(std::vector<double> const& v, int p) {
    BKnot<T> k;
    for (double x : v) k.Add(static_cast<T>(x), 4);
    k.m_p = static_cast<e_p>(p);
    return k;
}

// Homogeneous points from Euclidean ones and weights.
inline std::vector<Hom> MakeHom(std::vector<std::array<double, 3>> const& p,
                                std::vector<double> const& w) {
    std::vector<Hom> out;
    for (size_t i = 0; i < p.size(); ++i) {
        LD const wi = w.empty() ? 1.0L : static_cast<LD>(w[i]);
        out.push_back({p[i][0] * wi, p[i][1] * wi, p[i][2] * wi, wi});
    }
    return out;
}

template <class T>
ObjectArray<PntPw<T>> MakePw(std::vector<Hom> const& h) {
    ObjectArray<PntPw<T>> a;
    a.ReAlloc(static_cast<int>(h.size()));
    for (size_t i = 0; i < h.size(); ++i)
        a[static_cast<int>(i)].m_pw = Vec4<T>(static_cast<T>(h[i][0]), static_cast<T>(h[i][1]),
                                              static_cast<T>(h[i][2]), static_cast<T>(h[i][3]));
    return a;
}

template <class T>
ObjectArray<PntPos<T>> MakePos(std::vector<Hom> const& h) {
    ObjectArray<PntPos<T>> a;
    a.ReAlloc(static_cast<int>(h.size()));
    for (size_t i = 0; i < h.size(); ++i)
        a[static_cast<int>(i)].m_cp =
            Vec3<T>(static_cast<T>(h[i][0] / h[i][3]), static_cast<T>(h[i][1] / h[i][3]),
                    static_cast<T>(h[i][2] / h[i][3]));
    return a;
}

struct RefCurve {
    std::vector<LD> u; // knots
    int p = 0;
    std::vector<Hom> pw; // homogeneous control points (overlap points included)

    // The span whose polynomial piece is evaluated at t: the end belongs to the last span,
    // parameters outside the range to the first or last span.
    int Span(LD t) const {
        int const K = static_cast<int>(u.size());
        if (t >= u[K - p - 1]) {
            int s = K - p - 2;
            while (s > p && u[s] == u[s + 1]) --s;
            return s;
        }
        if (t <= u[p]) {
            int s = p;
            while (s < K - p - 2 && u[s] == u[s + 1]) ++s;
            return s;
        }
        for (int i = p; i <= K - p - 2; ++i)
            if (u[i] <= t && t < u[i + 1]) return i;
        return K - p - 2;
    }

    // k-th derivative of N(i, q) restricted to the polynomial piece of span s.
    LD N(int i, int q, int k, int s, LD t) const {
        if (q == 0) return k == 0 && i == s ? 1.0L : 0.0L;
        LD const d1 = u[i + q] - u[i];
        LD const d2 = u[i + q + 1] - u[i + 1];
        LD r = 0;
        if (k == 0) {
            if (d1 != 0) r += (t - u[i]) / d1 * N(i, q - 1, 0, s, t);
            if (d2 != 0) r += (u[i + q + 1] - t) / d2 * N(i + 1, q - 1, 0, s, t);
        } else {
            if (d1 != 0) r += q / d1 * N(i, q - 1, k - 1, s, t);
            if (d2 != 0) r -= q / d2 * N(i + 1, q - 1, k - 1, s, t);
        }
        return r;
    }

    // Derivatives 0 .. n of the rational curve at t.
    std::vector<std::array<LD, 3>> Derivs(LD t, int n) const {
        int const s = Span(t);
        std::vector<std::array<LD, 4>> A(n + 1, {0, 0, 0, 0});
        for (int k = 0; k <= n; ++k)
            for (int i = s - p; i <= s; ++i) {
                LD const b = N(i, p, k, s, t);
                for (int c = 0; c < 4; ++c) A[k][c] += b * pw[i][c];
            }
        std::vector<std::array<LD, 3>> C(n + 1);
        static int const bin[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
        for (int k = 0; k <= n; ++k)
            for (int c = 0; c < 3; ++c) {
                LD v = A[k][c];
                for (int i = 1; i <= k; ++i) v -= bin[k][i] * A[i][3] * C[k - i][c];
                C[k][c] = v / A[0][3];
            }
        return C;
    }

    std::array<LD, 3> Pnt(LD t) const { return Derivs(t, 0)[0]; }
};

// The curve's points at n + 1 evenly spaced parameters of its valid range, first to last: the
// dense sampling of the brute-force searches. It costs them nearly all of their time, and it
// depends on the curve alone, so a test that searches one curve many times samples it once.
struct RefSamples {
    LD t0 = 0;
    LD t1 = 0;
    int n = 0;
    std::vector<std::array<LD, 3>> pnt;

    LD At(int k) const { return t0 + (t1 - t0) * k / n; }
};

inline RefSamples SampleRef(RefCurve const& c, int n) {
    RefSamples s;
    int const K = static_cast<int>(c.u.size());
    s.t0 = c.u[c.p];
    s.t1 = c.u[K - c.p - 1];
    s.n = n;
    s.pnt.reserve(n + 1);
    for (int k = 0; k <= n; ++k) s.pnt.push_back(c.Pnt(s.At(k)));
    return s;
}

inline RefCurve MakeRef(std::vector<double> const& u, int p, std::vector<Hom> const& pw) {
    RefCurve r;
    for (double x : u) r.u.push_back(x);
    r.p = p;
    r.pw = pw;
    return r;
}

// Tolerance for values of the given size.
template <class T>
T Tol(LD scale) {
    LD const base = std::is_same_v<T, double> ? 1e-11L : 2e-4L;
    return static_cast<T>(base * (1 + std::fabs(scale)));
}

template <class T>
void ExpectNear3(Vec3<T> const& got, std::array<LD, 3> const& want, char const* what, LD t) {
    LD const scale = std::fabs(want[0]) + std::fabs(want[1]) + std::fabs(want[2]);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], static_cast<T>(want[c]), Tol<T>(scale))
            << what << " component " << c << " at t = " << static_cast<double>(t);
}

// The reference of a curve whose knots and homogeneous points are first rounded to T, so that
// it sees exactly what the evaluator of T sees.
template <class T>
RefCurve MakeRefT(std::vector<double> const& u, int p, std::vector<Hom> const& pw) {
    RefCurve r;
    for (double x : u) r.u.push_back(static_cast<LD>(static_cast<T>(x)));
    r.p = p;
    for (Hom const& h : pw)
        r.pw.push_back(
            {static_cast<LD>(static_cast<T>(h[0])), static_cast<LD>(static_cast<T>(h[1])),
             static_cast<LD>(static_cast<T>(h[2])), static_cast<LD>(static_cast<T>(h[3]))});
    return r;
}

// One curve of the evaluation tables.
struct CurveCase {
    char const* name;
    std::vector<double> u;
    int p;
    std::vector<std::array<double, 3>> pts; // overlap points of a closed curve included
    std::vector<double> w;                  // empty: all 1
    bool closed;

    std::vector<Hom> Pw() const { return MakeHom(pts, w); }
    bool Rational() const {
        for (double x : w)
            if (x != 1.0) return true;
        return false;
    }
    double Start() const { return u[p]; }
    double End() const { return u[u.size() - p - 1]; }
    // The parameters tested: every knot of the range, the quarter points of every span, and a
    // little beyond both ends.
    std::vector<double> Params() const {
        std::vector<double> t;
        int const K = static_cast<int>(u.size());
        for (int i = p; i <= K - p - 1; ++i) t.push_back(u[i]);
        for (int i = p; i <= K - p - 2; ++i)
            for (int q = 1; q <= 3; ++q) t.push_back(u[i] + (u[i + 1] - u[i]) * q * 0.25);
        double const r = End() - Start();
        t.push_back(Start() - 0.05 * r);
        t.push_back(End() + 0.05 * r);
        return t;
    }
};

inline std::vector<CurveCase> const& CurveCases() {
    static double const h = std::sqrt(0.5);
    static std::vector<CurveCase> const cases = {
        {"cubic clamped, double interior knot",
         {0, 0, 0, 0, 0.3, 0.5, 0.5, 1, 1, 1, 1},
         3,
         {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 3, -1}, {4, 0, 2}, {5, 1, 0}, {6, -2, 1}},
         {},
         false},
        {"rational cubic clamped, uneven spans",
         {0, 0, 0, 0, 1, 2, 4, 4, 4, 4},
         3,
         {{0, 0, 0}, {1, 3, 1}, {3, 4, -1}, {5, 1, 0}, {6, -2, 2}, {8, 0, 1}},
         {1, 2, 0.5, 1.5, 3, 1},
         false},
        {"quarter circle",
         {0, 0, 0, 1, 1, 1},
         2,
         {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         {1, h, 1},
         false},
        {"rational quadratic on [2, 5]",
         {2, 2, 2, 3, 5, 5, 5},
         2,
         {{0, 0, 0}, {1, 2, 3}, {3, 2, 1}, {4, 0, -1}},
         {1, 0.5, 2, 1},
         false},
        {"rational closed cubic",
         {-0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75},
         3,
         {{0, 0, 0}, {2, 0, 1}, {2, 2, 0}, {0, 2, -1}, {0, 0, 0}, {2, 0, 1}, {2, 2, 0}},
         {1, 2, 1, 0.5, 1, 2, 1},
         true},
        {"closed quadratic",
         {-0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4},
         2,
         {{0, 0, 0}, {3, 0, 0}, {4, 2, 1}, {1, 3, 0}, {-1, 1, 1}, {0, 0, 0}, {3, 0, 0}},
         {},
         true},
        {"rational degree 1",
         {0, 0, 1, 2, 2},
         1,
         {{0, 0, 0}, {1, 1, 1}, {2, 0, 3}},
         {1, 3, 1},
         false},
    };
    return cases;
}

// The point of a segment at a parameter must not depend on what was evaluated before: the
// segment remembers the span it found last. Each parameter is first evaluated on a fresh clone
// (no history); then the segment itself goes through the list ascending, descending, in a
// fixed shuffle, and on four threads at once, each thread in its own order. Every answer must
// equal the fresh one exactly, as the same span gives the same arithmetic.
template <class T, class S>
void ExpectPointsIndependentOfOrder(S const& seg, std::vector<double> const& params) {
    std::vector<T> ts;
    for (double t : params) ts.push_back(static_cast<T>(t));
    // Parameters between the sampled ones, so that consecutive values stay in one span too.
    for (size_t k = 0; k + 1 < params.size(); ++k)
        ts.push_back(static_cast<T>(0.5 * (params[k] + params[k + 1])));
    std::vector<Vec3<T>> fresh;
    for (T t : ts) {
        std::unique_ptr<BaseSegment<T>> const c(seg.Clone());
        Vec3<T> p;
        c->CalcPnt(p, t);
        fresh.push_back(p);
    }
    auto check = [&](std::vector<size_t> const& order, char const* what) {
        int bad = 0;
        for (size_t i : order) {
            Vec3<T> p;
            seg.CalcPnt(p, ts[i]);
            if (!(p.x == fresh[i].x && p.y == fresh[i].y && p.z == fresh[i].z)) ++bad;
        }
        return bad == 0 ? std::string() : std::string(what);
    };
    std::vector<size_t> up(ts.size());
    for (size_t i = 0; i < up.size(); ++i) up[i] = i;
    std::vector<size_t> sorted = up;
    std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return ts[a] < ts[b]; });
    std::vector<size_t> down(sorted.rbegin(), sorted.rend());
    std::vector<size_t> shuffled = up;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    EXPECT_EQ(check(sorted, "ascending"), "");
    EXPECT_EQ(check(down, "descending"), "");
    EXPECT_EQ(check(shuffled, "shuffled"), "");
    std::vector<std::string> failed(4);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            std::vector<size_t> const& order = k % 3 == 0 ? sorted : k % 3 == 1 ? down : shuffled;
            for (int round = 0; round < 20 && failed[k].empty(); ++round)
                failed[k] = check(order, "threaded");
        });
    for (auto& t : threads) t.join();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(failed[k], "") << "thread " << k;
}
