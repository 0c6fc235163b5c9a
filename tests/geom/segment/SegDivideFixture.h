#pragma once

// Shared fixtures of the division tests: small open and closed B-spline and NURBS segments whose
// control points name stored points, and shape comparisons of pieces against their source.

#include "base/Container.h"
#include "base/ObjectArray.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

namespace segdiv {

using RealTypes = ::testing::Types<double, float>;

template <class T>
T Tol() {
    return std::is_same_v<T, float> ? T(5e-4) : T(1e-9);
}

inline std::vector<std::array<double, 3>> const& OpenPoints() {
    static std::vector<std::array<double, 3>> const p = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1},
                                                         {4, 1, 2}, {6, 0, 1}, {7, 2, 0}};
    return p;
}

// Control point j names stored point 10 + j with refresh state -1 and UV range (j, 1).
template <class T>
void NumberPoints(BaseSegment<T>& s) {
    for (int j = 0; j < s.Count(); ++j) {
        s.PM(j).m_pnt = 10 + j;
        s.PM(j).m_refresh = -1;
        s.PM(j).m_uv = Interval{j, 1};
    }
}

// Open clamped cubic over [0, 1] through six points (knots 0^4, 1/3, 2/3, 1^4).
template <class T>
BSplineSegment<T>* MakeOpenBSpline() {
    DynamicArray<Vec3<T>> pts;
    for (auto const& p : OpenPoints())
        pts.Add(Vec3<T>(static_cast<T>(p[0]), static_cast<T>(p[1]), static_cast<T>(p[2])), 8);
    auto* s = new BSplineSegment<T>(pts, e_p3, false);
    NumberPoints<T>(*s);
    s->m_id = 4;
    return s;
}

// The same control polygon with weights, as a NURBS segment over [0, 1].
template <class T>
NurbsSegment<T>* MakeOpenNurbs() {
    DynamicArray<Vec3<T>> pts;
    for (auto const& p : OpenPoints())
        pts.Add(Vec3<T>(static_cast<T>(p[0]), static_cast<T>(p[1]), static_cast<T>(p[2])), 8);
    DynamicArray<T> w;
    for (double x : {1.0, 2.0, 0.5, 1.5, 1.0, 0.75}) w.Add(static_cast<T>(x), 8);
    auto* s = new NurbsSegment<T>(pts, &w, e_p3, false);
    NumberPoints<T>(*s);
    s->m_id = 4;
    return s;
}

// A closed (periodic) segment of degree 3 over five distinct points.
template <class T>
BaseSegment<T>* MakeClosed(bool nurbs) {
    DynamicArray<Vec3<T>> pts;
    for (auto const& p :
         std::vector<std::array<double, 3>>{{0, 0, 0}, {4, 0, 1}, {5, 3, 0}, {2, 5, 1}, {-1, 3, 0}})
        pts.Add(Vec3<T>(static_cast<T>(p[0]), static_cast<T>(p[1]), static_cast<T>(p[2])), 8);
    BaseSegment<T>* s = nullptr;
    if (nurbs) {
        DynamicArray<T> w;
        for (double x : {1.0, 2.0, 0.5, 1.5, 1.0}) w.Add(static_cast<T>(x), 8);
        s = new NurbsSegment<T>(pts, &w, e_p3, true);
    } else {
        s = new BSplineSegment<T>(pts, e_p3, true);
    }
    // Distinct points 10 .. 14; the overlap points repeat the first ones.
    int const n = s->TpCount();
    for (int j = 0; j < s->Count(); ++j) {
        s->PM(j).m_pnt = 10 + j % n;
        s->PM(j).m_refresh = -1;
        s->PM(j).m_uv = Interval{j % n, 1};
    }
    return s;
}

// A parameter of a closed segment brought into its own range (pieces of a closed segment keep
// the periodic continuation of its parameters).
template <class T>
T Wrap(BaseSegment<T> const& s, T t) {
    T const a = s.StartT();
    T const per = s.EndT() - a;
    if (!s.m_closed || !(per > T(0))) return t;
    while (t >= s.EndT()) t -= per;
    while (t < a) t += per;
    return t;
}

template <class T>
Vec3<T> At(BaseSegment<T> const& s, T t) {
    Vec3<T> p;
    s.CalcPnt(p, t);
    return p;
}

template <class T>
Vec3<T> Cp(BaseSegment<T> const& s, int i) {
    Vec3<T> p;
    s.CalcCp(p, i);
    return p;
}

template <class T>
void ExpectNear(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The piece reproduces the source over its own parameter range (the pieces keep the source's
// parameters), and its end control points lie on the source at the range's ends.
template <class T>
void ExpectSameShape(BaseSegment<T> const& src, BaseSegment<T> const& piece) {
    T const a = piece.StartT();
    T const b = piece.EndT();
    T const scale = T(10);
    for (int j = 0; j <= 16; ++j) {
        T const t = a + (b - a) * static_cast<T>(j) / T(16);
        ExpectNear(At(piece, t), At(src, Wrap(src, t)), Tol<T>() * scale);
    }
    ExpectNear(Cp(piece, 0), At(src, Wrap(src, a)), Tol<T>() * scale);
    ExpectNear(Cp(piece, piece.Count() - 1), At(src, Wrap(src, b)), Tol<T>() * scale);
}

// The pieces start..start + count - 1 of out join: each end control point lies where the next
// piece starts.
template <class T>
void ExpectJoined(Container<BaseSegment<T>> const& out, Interval iv) {
    for (int k = iv.start; k + 1 < iv.start + iv.count; ++k) {
        ASSERT_NE(out[k], nullptr);
        ASSERT_NE(out[k + 1], nullptr);
        ExpectNear(Cp(*out[k], out[k]->Count() - 1), Cp(*out[k + 1], 0), Tol<T>() * T(10));
    }
}

template <class T>
void ExpectRef(PRef<T> const& r, int refresh, int pnt) {
    EXPECT_EQ(r.m_refresh, refresh);
    EXPECT_EQ(r.m_pnt, pnt);
}

} // namespace segdiv
