#pragma once

// A 4-component vector: a homogeneous or weighted control point (x, y, z scaled by the weight
// w, then w). A plain value with no heap use and no virtual table; the default constructor
// leaves the components uninitialised.
//
// The hash and the stored form are compiled once for double and float in base/Vec.cpp;
// Vec4<int> is storage only (plus its stored form).

class MemBlockR;
class MemBlockW;

template <class T>
struct Vec4 {
    T x;
    T y;
    T z;
    T w;

    Vec4() = default;
    constexpr Vec4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Exact comparison: no tolerance, and a NaN equals nothing.
    constexpr bool operator==(Vec4 const& o) const {
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }

    // Component-wise arithmetic, as the rational curve and surface algorithms blend
    // homogeneous points.
    constexpr Vec4 operator+(Vec4 const& o) const {
        return Vec4(x + o.x, y + o.y, z + o.z, w + o.w);
    }
    constexpr Vec4 operator-(Vec4 const& o) const {
        return Vec4(x - o.x, y - o.y, z - o.z, w - o.w);
    }
    constexpr Vec4 operator*(T s) const { return Vec4(x * s, y * s, z * s, w * s); }
    constexpr Vec4 operator/(T s) const { return Vec4(x / s, y / s, z / s, w / s); }

    // Folds x, y, z, w (each as the bits of its single-precision value) into acc, as
    // Vec3<T>::WangSumF32 does.
    void WangSumF32(unsigned& acc) const;

    // The raw components x, y, z, w, nothing else. Both stop at the first failed component
    // (the later ones are left as they were); the version is not used.
    bool Export(MemBlockW& writer) const;
    bool Import(MemBlockR& reader, double version);
};
