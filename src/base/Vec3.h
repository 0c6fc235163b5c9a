#pragma once

// A 3-component vector or point: a plain value with no heap use and no virtual table, so that
// arrays and grids of them can be moved and copied as bytes. The default constructor leaves the
// components uninitialised, like the other plain values held in value arrays.
//
// The geometric members are compiled once for double and float in base/Vec.cpp; Vec3<int> is
// storage only (plus its stored form). Angles are radians. Degenerate input is answered by the
// results: a zero vector normalises to zero with false, an undefined angle is -1.

#include <cmath>

class MemBlockR;
class MemBlockW;

// The principal direction of a view. 0 to 5 are the orthographic views along a world axis;
// 6 and 7 have no principal axis (perspective), and 6 is also what a classifier returns for a
// vector or frame that lies on no axis.
enum e_PAxis : int {
    e_PAxisPosX = 0,
    e_PAxisPosY = 1,
    e_PAxisPosZ = 2,
    e_PAxisNegX = 3,
    e_PAxisNegY = 4,
    e_PAxisNegZ = 5,
    e_PAxisNone = 6,
    e_PAxisPersp = 7,
};

// The two world components (0 x, 1 y, 2 z) that an orthographic view shows as its horizontal
// and vertical coordinate, and their signs, indexed by e_PAxis 0 to 5. They agree with the view
// frames: the frame's i axis is unit component s_xpaxis times s_xpsign, its j axis likewise.
// Only 0 to 5 may index them: callers test for 6 and 7 first.
inline constexpr int s_xpaxis[6] = {2, 0, 0, 2, 0, 0};
inline constexpr int s_ypaxis[6] = {1, 2, 1, 1, 2, 1};
inline constexpr int s_xpsign[6] = {1, 1, -1, -1, 1, 1};
inline constexpr int s_ypsign[6] = {1, 1, 1, 1, -1, 1};

// Whether an axis value names an orthographic view, i.e. may index the tables above.
constexpr bool IsOrthoPAxis(int axis) {
    return axis >= 0 && axis <= 5;
}

template <class T>
struct Vec3 {
    T x;
    T y;
    T z;

    Vec3() = default;
    constexpr Vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 const& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    constexpr Vec3 operator-(Vec3 const& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    constexpr Vec3 operator*(T s) const { return Vec3(x * s, y * s, z * s); }
    constexpr Vec3 operator/(T s) const { return Vec3(x / s, y / s, z / s); }

    // Exact comparison: no tolerance, and a NaN equals nothing.
    constexpr bool operator==(Vec3 const& o) const { return x == o.x && y == o.y && z == o.z; }

    // ---- Arithmetic on the components ----------------------------------------------------------

    constexpr Vec3 operator-() const { return Vec3(-x, -y, -z); }
    constexpr Vec3& operator+=(Vec3 const& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 const& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(T s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(T s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // Component by index: 0 x, 1 y, anything else z (the view tables hold 0 to 2 only).
    constexpr T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr T const& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr T Dot(Vec3 const& o) const { return x * o.x + y * o.y + z * o.z; }
    // The right-handed product this × o.
    constexpr Vec3 Cross(Vec3 const& o) const {
        return Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    constexpr T LengthSq() const { return Dot(*this); }
    T Length() const { return std::sqrt(LengthSq()); }
    T Dist(Vec3 const& p) const { return (*this - p).Length(); }
    constexpr T DistSq(Vec3 const& p) const { return (*this - p).LengthSq(); }

    // ---- Normalisation and alignment -----------------------------------------------------------

    // Divides by the length when it is greater than 0, otherwise (zero or NaN) sets all three
    // components to 0. True when the length was greater than 0.
    bool Normalize() {
        T const len = Length();
        if (len > T(0)) {
            x /= len;
            y /= len;
            z /= len;
            return true;
        }
        x = y = z = T(0);
        return false;
    }
    // This divided by its length, or the zero vector (the rule of Normalize).
    Vec3 Unit() const {
        Vec3 u = *this;
        u.Normalize();
        return u;
    }

    // Negates this when it points away from v (AngleCos below 0; a zero v counts as opposite).
    // True when it negated.
    bool Align(Vec3 const& v);

    // The mitre vector of two directions a and b: Unit(a + b) divided by the cosine of half
    // their angle, so that a corner point moved by s along it lies s from both lines. Opposite
    // directions give the zero vector; a zero direction gives the other one's unit vector.
    void MeanVecScale(Vec3 const& a, Vec3 const& b);

    // Both set this to b × a (the reversed product), not normalised. The two names are kept
    // apart because the frame builders state which one they use.
    constexpr void CrossLeg(Vec3 const& a, Vec3 const& b) { *this = b.Cross(a); }
    constexpr void CrossRightInPlatf(Vec3 const& a, Vec3 const& b) { *this = b.Cross(a); }

    // ---- Angles --------------------------------------------------------------------------------

    // (a · b) / (|a|·|b|) clamped to [-1, 1]; -1 when the product of the lengths is 0.
    static T AngleCos(Vec3 const& a, Vec3 const& b);
    // The angle to v in [0, pi]; -1 when the product of the lengths is 0.
    T Angle(Vec3 const& v) const;
    // Whether the angle of cosine c lies within [0.14, pi - 0.14]: |c| <= 0.99 is an angle at
    // least 0.1415 from either end, farther than any rounding of the arc cosine goes, so that a
    // test of the angle against a bound below 0.1 or above pi - 0.1 is decided without taking
    // it. False for NaN.
    static constexpr bool CosClearOfEnds(T c) { return c >= T(-0.99) && c <= T(0.99); }
    // As Angle, on the components with indexes a and b (0 x, 1 y, 2 z) only.
    T Angle2D(Vec3 const& v, int a, int b) const;
    // The turning angle at p1 of the path p0 -> p1 -> p2: 0 straight on, pi for a reversal or
    // a zero-length leg.
    static T AngleFwd(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2);
    // The angle at p1 between its legs to p0 and p2; pi when a leg has zero length.
    static T Angle3pnt(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2);

    // ---- Points and edges ----------------------------------------------------------------------
    //
    // A zero-length edge (p0 = p1) is taken as the point p0: parameter 0, distances to p0.

    // Writes d = p1 - p0 and returns the parameter of this point's foot on the line p0 + t·d.
    T ProjSlope(Vec3& d, Vec3 const& p0, Vec3 const& p1) const {
        d = p1 - p0;
        T const dd = d.Dot(d);
        return dd == T(0) ? T(0) : (*this - p0).Dot(d) / dd;
    }
    // Writes the point of the segment p0-p1 nearest to this; returns the unclamped parameter.
    T ProjEdge(Vec3& out, Vec3 const& p0, Vec3 const& p1) const {
        Vec3 d;
        T const t = ProjSlope(d, p0, p1);
        if (t <= T(0))
            out = p0;
        else if (t >= T(1))
            out = p1;
        else
            out = p0 + d * t;
        return t;
    }
    // This = p0 + t·(p1 - p0).
    constexpr void EvalOnEdge(Vec3 const& p0, Vec3 const& p1, T t) { *this = p0 + (p1 - p0) * t; }
    // Distance (and its square) from this to the segment p0-p1.
    T DistEdg(Vec3 const& p0, Vec3 const& p1) const { return std::sqrt(DistEdgSq(p0, p1)); }
    T DistEdgSq(Vec3 const& p0, Vec3 const& p1) const {
        Vec3 foot;
        ProjEdge(foot, p0, p1);
        return DistSq(foot);
    }
    // Distance from this to the infinite line through p0 and p1.
    T DistLine(Vec3 const& p0, Vec3 const& p1) const {
        Vec3 const d = p1 - p0;
        T const len = d.Length();
        if (len == T(0)) return Dist(p0);
        return d.Cross(p0 - *this).Length() / len;
    }
    // This += s · Unit(p1 - p0); no move when p0 = p1.
    void MoveOnLine(Vec3 const& p0, Vec3 const& p1, T s) { *this += (p1 - p0).Unit() * s; }

    // ---- View axes -----------------------------------------------------------------------------

    // Classifies this as a signed unit axis: x, then y, then z; a component within tol of 1
    // gives the positive axis, within tol of -1 the negative one; the first hit wins, and only
    // the component under test is read ((1, 5, 0) is +X). None: e_PAxisNone.
    e_PAxis CalcPAxis(T tol) const;
    // Exact equality in the two components an orthographic view shows; for any other axis
    // value (6, 7) in all three.
    bool IsEqualAxis(Vec3 const& v, int axis) const;

    // ---- Hash and stored form ------------------------------------------------------------------

    // Folds x, y, z (each as the bits of its single-precision value) into acc: Thomas Wang's
    // 32-bit integer hash of the bits, then acc = hash + rotl(acc, 1). -0 and +0 differ.
    void WangSumF32(unsigned& acc) const;

    // The raw components x, y, z, nothing else. Both stop at the first failed component (the
    // later ones are left as they were); the version is not used.
    bool Export(MemBlockW& writer) const;
    bool Import(MemBlockR& reader, double version);
};
