#pragma once

// A 2-component vector or point: a plain value with no heap use and no virtual table, so that
// arrays and grids of them can be moved and copied as bytes. The default constructor leaves the
// components uninitialised, like the other plain values held in value arrays.
//
// The geometric members are compiled once for double and float in base/Vec.cpp; Vec2<int> is
// storage only (plus its stored form). Angles are radians; an undefined angle is -1.

#include <cmath>

class MemBlockW;
template <class T>
struct Vec3;

template <class T>
struct Vec2 {
    T x;
    T y;

    Vec2() = default;
    constexpr Vec2(T x_, T y_) : x(x_), y(y_) {}

    // Exact comparison: no tolerance, and a NaN equals nothing.
    constexpr bool operator==(Vec2 const& o) const { return x == o.x && y == o.y; }

    // ---- Arithmetic on the components ----------------------------------------------------------

    constexpr Vec2 operator+(Vec2 const& o) const { return Vec2(x + o.x, y + o.y); }
    constexpr Vec2 operator-(Vec2 const& o) const { return Vec2(x - o.x, y - o.y); }
    constexpr Vec2 operator*(T s) const { return Vec2(x * s, y * s); }
    constexpr Vec2 operator/(T s) const { return Vec2(x / s, y / s); }
    constexpr Vec2 operator-() const { return Vec2(-x, -y); }
    constexpr Vec2& operator+=(Vec2 const& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 const& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(T s) {
        x *= s;
        y *= s;
        return *this;
    }

    constexpr T Dot(Vec2 const& o) const { return x * o.x + y * o.y; }
    // The z component of the 3-D cross product: positive when o lies anticlockwise of this.
    constexpr T Cross(Vec2 const& o) const { return x * o.y - y * o.x; }
    constexpr T LengthSq() const { return Dot(*this); }
    T Length() const { return std::sqrt(LengthSq()); }
    T Dist(Vec2 const& p) const { return (*this - p).Length(); }
    constexpr T DistSq(Vec2 const& p) const { return (*this - p).LengthSq(); }

    // ---- Angles --------------------------------------------------------------------------------

    // (a · b) / (|a|·|b|) clamped to [-1, 1]; -1 when the product of the lengths is 0.
    static T AngleCos(Vec2 const& a, Vec2 const& b);
    // The angle to v in [0, pi]; -1 when the product of the lengths is 0.
    T Angle(Vec2 const& v) const;
    // The angle to +X in [0, pi]; -1 for the zero vector.
    T Angle() const;
    // The polar angle in [0, 2·pi), anticlockwise from +X; 0 for the zero vector.
    T AngleAcw() const;

    // ---- Points and edges ----------------------------------------------------------------------

    // Writes the point of the segment p0-p1 nearest to this (p0 for a zero-length segment).
    void ProjEdge(Vec2& out, Vec2 const& p0, Vec2 const& p1) const {
        Vec2 const d = p1 - p0;
        T const dd = d.Dot(d);
        T const t = dd == T(0) ? T(0) : (*this - p0).Dot(d) / dd;
        if (t <= T(0))
            out = p0;
        else if (t >= T(1))
            out = p1;
        else
            out = p0 + d * t;
    }
    // This += s · (p1 - p0) / |p1 - p0|; no move when |p1 - p0| is not greater than 1e-10.
    void MoveOnLine(Vec2 const& p0, Vec2 const& p1, T s) {
        Vec2 const d = p1 - p0;
        T const len = d.Length();
        if (!(static_cast<double>(len) > 1e-10)) return;
        *this += d * (s / len);
    }

    // ---- 2-D lines -----------------------------------------------------------------------------

    // Intersects the lines p0 + t·d0 and p1 + s·d1 and writes t, the parameter on the first.
    // False (t unchanged) when the lines count as parallel: |det| below 1e-10, compared in
    // double precision also for float.
    static bool IntSlope(T& t, Vec2 const& p0, Vec2 const& d0, Vec2 const& p1, Vec2 const& d1);
    // IntSlope on the lines through a0, a1 and b0, b1: t is 0 at a0 and 1 at a1.
    static bool IntLines(T& t, Vec2 const& a0, Vec2 const& a1, Vec2 const& b0, Vec2 const& b1);
    // Whether the crossing of the two lines lies within tol of both segments a0-a1 and b0-b1
    // (so segments that miss each other by at most tol still count). Parallel lines: false.
    static bool IntEdges(Vec2 const& a0, Vec2 const& a1, Vec2 const& b0, Vec2 const& b1, T tol);

    // This = the unit direction of (p - q) in x and y, or (0, 0) when its length is not
    // greater than 1e-10.
    void SubNorm(Vec3<T> const& p, Vec3<T> const& q);

    // ---- Stored form ---------------------------------------------------------------------------

    // The raw components x, y, nothing else; stops at the first failed component.
    bool Export(MemBlockW& writer) const;
};
