#pragma once

// The knot vectors every evaluation and knot-operation test runs over: clamped, unclamped and
// periodic, degrees 0 to 3, with simple, multiple and full-multiplicity interior knots.

#include "NurbsRef.h"
#include "base/ObjectArray.h"
#include "geom/knot/PRef.h"

#include <algorithm>
#include <string>
#include <vector>

struct KnotCase {
    std::string name;
    Knots U;
    int p;
    bool closed; // periodic: the control points wrap (the last p repeat the first p)
};

inline KnotCase PeriodicUniform(int p, int distinct) {
    KnotCase c{"periodic uniform p" + std::to_string(p), {}, p, true};
    BKnot<double> k;
    k.AllocDefKnot(static_cast<e_p>(p), true, distinct + p);
    for (int i = 0; i < k.m_length; ++i) c.U.push_back(k[i]);
    return c;
}

inline KnotCase PeriodicFromParams(int p, std::vector<double> const& u) {
    KnotCase c{"periodic non-uniform p" + std::to_string(p), {}, p, true};
    DynamicArray<double> a;
    for (double v : u) a.Add(v, 8);
    BKnot<double> k;
    k.AllocKnotEq98(a, static_cast<int>(u.size()) - 1, p, true, false, false);
    for (int i = 0; i < k.m_length; ++i) c.U.push_back(k[i]);
    return c;
}

inline std::vector<KnotCase> KnotCases() {
    return {
        {"cubic Bezier", {0, 0, 0, 0, 1, 1, 1, 1}, 3, false},
        {"clamped cubic, double knot", {0, 0, 0, 0, 0.2, 0.5, 0.5, 0.7, 1, 1, 1, 1}, 3, false},
        {"clamped cubic, triple knot", {0, 0, 0, 0, 0.3, 0.3, 0.3, 0.8, 1, 1, 1, 1}, 3, false},
        {"clamped cubic, 3 spans on [2, 5]", {2, 2, 2, 2, 3, 4.5, 5, 5, 5, 5}, 3, false},
        {"clamped quadratic", {0, 0, 0, 0.3, 0.3, 0.6, 1, 1, 1}, 2, false},
        {"clamped linear", {0, 0, 0.25, 0.5, 0.5, 1, 1}, 1, false},
        {"unclamped cubic", {-3, -2, -1, 0, 1, 2.5, 3, 4, 5, 6.5, 7}, 3, false},
        {"unclamped quadratic", {0, 0.1, 0.2, 0.45, 0.5, 0.9, 1.0}, 2, false},
        {"degree 0", {0, 0.4, 0.5, 1}, 0, false},
        PeriodicUniform(3, 6),
        PeriodicUniform(2, 5),
        PeriodicFromParams(3, {0, 0.1, 0.35, 0.5, 0.8, 1.0}),
        PeriodicFromParams(2, {0, 0.3, 0.45, 0.7, 1.0}),
    };
}

// The control-point count of a case.
inline int CpCount(KnotCase const& c) {
    return static_cast<int>(c.U.size()) - c.p - 1;
}

// Test control points of a case: periodic cases wrap their first p points.
inline std::vector<HPnt> CasePoints(KnotCase const& c, bool rational) {
    int const n = CpCount(c);
    if (!c.closed) return TestPoints(n, rational);
    return WrapPoints(TestPoints(n - c.p, rational), c.p);
}

// ---- Curves as the library holds them -----------------------------------------------------

template <class T>
std::vector<HPnt> ToHPnts(ObjectArray<PntPw<T>> const& a) {
    std::vector<HPnt> r;
    for (int i = 0; i < a.m_length; ++i)
        r.push_back({a[i].m_pw.x, a[i].m_pw.y, a[i].m_pw.z, a[i].m_pw.w});
    return r;
}
template <class T>
std::vector<HPnt> ToHPnts(DynamicArray<Vec3<T>> const& a) {
    std::vector<HPnt> r;
    for (int i = 0; i < a.m_length; ++i) r.push_back({a[i].x, a[i].y, a[i].z, 1});
    return r;
}
template <class T>
std::vector<HPnt> ToHPnts(DynamicArray<Vec4<T>> const& a) {
    std::vector<HPnt> r;
    for (int i = 0; i < a.m_length; ++i) r.push_back({a[i].x, a[i].y, a[i].z, a[i].w});
    return r;
}

template <class T>
void FillPw(ObjectArray<PntPw<T>>& a, std::vector<HPnt> const& P) {
    a.ReAlloc(static_cast<int>(P.size()));
    for (std::size_t i = 0; i < P.size(); ++i) {
        a[static_cast<int>(i)].m_pw = ToVec4<T>(P[i]);
        a[static_cast<int>(i)].m_pnt = 100 + static_cast<int>(i); // names a stored point
        a[static_cast<int>(i)].m_uv = Interval{static_cast<int>(i), 1};
    }
}

// A curve of the library (knots and homogeneous points) evaluated by the reference.
struct RefCurve {
    RefSpline s;
    std::vector<HPnt> P;

    std::array<LD, 3> At(LD u) const { return Cart(s.Point(P, u)); }
};

template <class T, class A>
RefCurve MakeCurve(BKnot<T> const& k, A const& cp) {
    return RefCurve{MakeRef(k), ToHPnts(cp)};
}

// The largest distance between two curves over the parameters of the first (which both
// must share).
inline LD ShapeDistance(RefCurve const& a, RefCurve const& b) {
    LD worst = 0;
    for (LD u : TestParams(a.s, 40)) {
        auto const pa = a.At(u);
        auto const pb = b.At(u);
        LD d = 0;
        for (int q = 0; q < 3; ++q) d += (pa[q] - pb[q]) * (pa[q] - pb[q]);
        worst = std::max(worst, std::sqrt(d));
    }
    return worst;
}

// A periodic knot vector keeps its outer knots repeating the spacing at the other end, and
// its control points repeat the first p at the end.
template <class T>
void ExpectPeriodic(BKnot<T> const& k, std::vector<HPnt> const& P, double tol) {
    int const p = k.m_p;
    int const S = k.SpanCount();
    T const period = k.EndT() - k.StartT();
    for (int j = 0; j + S < k.m_length; ++j)
        EXPECT_NEAR(k[j + S] - k[j], period, tol) << "knot " << j;
    ASSERT_EQ(static_cast<int>(P.size()), S + p);
    for (int i = 0; i < p; ++i)
        for (int q = 0; q < 4; ++q) EXPECT_EQ(P[i][q], P[i + S][q]) << "point " << i;
}

template <class T>
void ExpectAscending(BKnot<T> const& k) {
    for (int i = 1; i < k.m_length; ++i) EXPECT_LE(k[i - 1], k[i]) << i;
}
