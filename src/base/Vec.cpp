// The out-of-line members of Vec2, Vec3 and Vec4, compiled once for double and float (and the
// stored form for int), so that the trigonometry and the stream code are not rebuilt in every
// file that uses a vector.

#include "base/MemBlock.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <numbers>

static_assert(sizeof(unsigned) == 4, "the vector hashes fold into a 32-bit accumulator");

// ---- Shared helpers ----------------------------------------------------------------------------

// A cosine clamped to [-1, 1]; a NaN stays NaN.
template <class T>
static T ClampCos(T c) {
    if (c > T(1)) return T(1);
    if (c < T(-1)) return T(-1);
    return c;
}

// The cosine dot / lengths, clamped, or -1 when the product of the lengths is 0.
template <class T>
static T CosOf(T dot, T lengths) {
    return lengths == T(0) ? T(-1) : ClampCos(dot / lengths);
}

// The angle whose cosine is dot / lengths, or -1 (not pi) when the product of the lengths is 0.
template <class T>
static T AngleOf(T dot, T lengths) {
    return lengths == T(0) ? T(-1) : std::acos(ClampCos(dot / lengths));
}

// One component folded into the running hash: Thomas Wang's 32-bit integer mix of the bits of
// the single-precision value, then acc = mix + rotl(acc, 1).
template <class T>
static void FoldWang(unsigned& acc, T v) {
    float const f = static_cast<float>(v);
    std::uint32_t k;
    std::memcpy(&k, &f, sizeof(k));
    k = ~(k << 15) + k;
    k = k ^ (k >> 10);
    k = k * 9u;
    k = k ^ (k >> 6);
    k = ~(k << 11) + k;
    k = k ^ (k >> 16);
    acc = k + ((acc << 1) | (acc >> 31));
}

// The stored form of a vector: its components one after the other, raw; the first failure
// stops the walk so that the later components keep their values.
template <class T>
static bool WriteComponents(MemBlockW& writer, std::initializer_list<T const*> comps) {
    for (T const* c : comps)
        if (!writer.WriteNextRaw(c, sizeof(T))) return false;
    return true;
}

template <class T>
static bool ReadComponents(MemBlockR& reader, std::initializer_list<T*> comps) {
    for (T* c : comps)
        if (!reader.ReadNext(*c)) return false;
    return true;
}

// ---- Vec2 --------------------------------------------------------------------------------------

template <class T>
T Vec2<T>::AngleCos(Vec2 const& a, Vec2 const& b) {
    return CosOf(a.Dot(b), a.Length() * b.Length());
}

template <class T>
T Vec2<T>::Angle(Vec2 const& v) const {
    return AngleOf(Dot(v), Length() * v.Length());
}

template <class T>
T Vec2<T>::Angle() const {
    return AngleOf(x, Length());
}

template <class T>
T Vec2<T>::AngleAcw() const {
    if (y > T(0)) return Angle();
    if (y < T(0)) {
        // A direction just below +X has the angle 0 to it; 2·pi would leave [0, 2·pi).
        T const a = T(2 * std::numbers::pi) - Angle();
        return a < T(2 * std::numbers::pi) ? a : T(0);
    }
    return x >= T(0) ? T(0) : T(std::numbers::pi);
}

template <class T>
bool Vec2<T>::IntSlope(T& t, Vec2 const& p0, Vec2 const& d0, Vec2 const& p1, Vec2 const& d1) {
    T const det = d0.y * d1.x - d0.x * d1.y;
    double const det_d = det;
    if (det_d > -1e-10 && det_d < 1e-10) return false;
    t = -(p0.y * d1.x + p1.x * d1.y - d1.y * p0.x - d1.x * p1.y) / det;
    return true;
}

template <class T>
bool Vec2<T>::IntLines(T& t, Vec2 const& a0, Vec2 const& a1, Vec2 const& b0, Vec2 const& b1) {
    return IntSlope(t, a0, a1 - a0, b0, b1 - b0);
}

template <class T>
bool Vec2<T>::IntEdges(Vec2 const& a0, Vec2 const& a1, Vec2 const& b0, Vec2 const& b1, T tol) {
    T t = T(0);
    if (!IntLines(t, a0, a1, b0, b1)) return false;
    Vec2 const cross = a0 + (a1 - a0) * t;
    Vec2 onA;
    Vec2 onB;
    cross.ProjEdge(onA, a0, a1);
    cross.ProjEdge(onB, b0, b1);
    return cross.Dist(onA) <= tol && cross.Dist(onB) <= tol;
}

template <class T>
void Vec2<T>::SubNorm(Vec3<T> const& p, Vec3<T> const& q) {
    Vec2 const d(p.x - q.x, p.y - q.y);
    T const len = d.Length();
    *this = static_cast<double>(len) > 1e-10 ? d / len : Vec2(T(0), T(0));
}

template <class T>
bool Vec2<T>::Export(MemBlockW& writer) const {
    return WriteComponents<T>(writer, {&x, &y});
}

// ---- Vec3 --------------------------------------------------------------------------------------

template <class T>
bool Vec3<T>::Align(Vec3 const& v) {
    if (!(AngleCos(*this, v) < T(0))) return false;
    *this = -*this;
    return true;
}

template <class T>
void Vec3<T>::MeanVecScale(Vec3 const& a, Vec3 const& b) {
    Vec3 const bisector = (a + b).Unit();
    // A zero direction has no angle to the other one (the cosine convention would read it as
    // opposite and stretch by 1/cos(pi/2), about 1e16): the other direction, unstretched.
    if (a.Length() * b.Length() == T(0)) {
        *this = bisector;
        return;
    }
    T const half = std::acos(AngleCos(a, b)) / T(2);
    *this = bisector / std::cos(half);
}

template <class T>
T Vec3<T>::AngleCos(Vec3 const& a, Vec3 const& b) {
    return CosOf(a.Dot(b), a.Length() * b.Length());
}

template <class T>
T Vec3<T>::Angle(Vec3 const& v) const {
    return AngleOf(Dot(v), Length() * v.Length());
}

template <class T>
T Vec3<T>::Angle2D(Vec3 const& v, int a, int b) const {
    Vec2<T> const p((*this)[a], (*this)[b]);
    Vec2<T> const q(v[a], v[b]);
    return AngleOf(p.Dot(q), p.Length() * q.Length());
}

template <class T>
T Vec3<T>::AngleFwd(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2) {
    return std::acos(AngleCos((p1 - p0).Unit(), (p2 - p1).Unit()));
}

template <class T>
T Vec3<T>::Angle3pnt(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2) {
    return std::acos(AngleCos((p0 - p1).Unit(), (p2 - p1).Unit()));
}

template <class T>
e_PAxis Vec3<T>::CalcPAxis(T tol) const {
    for (int i = 0; i < 3; ++i) {
        T const c = (*this)[i];
        if (T(1) - tol < c && c < T(1) + tol) return static_cast<e_PAxis>(i);
        if (T(-1) - tol < c && c < T(-1) + tol) return static_cast<e_PAxis>(i + 3);
    }
    return e_PAxisNone;
}

template <class T>
bool Vec3<T>::IsEqualAxis(Vec3 const& v, int axis) const {
    if (!IsOrthoPAxis(axis)) return *this == v;
    int const u = s_xpaxis[axis];
    int const w = s_ypaxis[axis];
    return (*this)[u] == v[u] && (*this)[w] == v[w];
}

template <class T>
void Vec3<T>::WangSumF32(unsigned& acc) const {
    for (T const c : {x, y, z}) FoldWang(acc, c);
}

template <class T>
bool Vec3<T>::Export(MemBlockW& writer) const {
    return WriteComponents<T>(writer, {&x, &y, &z});
}

template <class T>
bool Vec3<T>::Import(MemBlockR& reader, double /*version*/) {
    return ReadComponents<T>(reader, {&x, &y, &z});
}

// ---- Vec4 --------------------------------------------------------------------------------------

template <class T>
void Vec4<T>::WangSumF32(unsigned& acc) const {
    for (T const c : {x, y, z, w}) FoldWang(acc, c);
}

template <class T>
bool Vec4<T>::Export(MemBlockW& writer) const {
    return WriteComponents<T>(writer, {&x, &y, &z, &w});
}

template <class T>
bool Vec4<T>::Import(MemBlockR& reader, double /*version*/) {
    return ReadComponents<T>(reader, {&x, &y, &z, &w});
}

// ---- Instances ---------------------------------------------------------------------------------

template struct Vec2<double>;
template struct Vec2<float>;
template struct Vec3<double>;
template struct Vec3<float>;
template struct Vec4<double>;
template struct Vec4<float>;

// Integer vectors are storage; only their stored form is compiled.
template bool Vec2<int>::Export(MemBlockW&) const;
template bool Vec3<int>::Export(MemBlockW&) const;
template bool Vec3<int>::Import(MemBlockR&, double);
template bool Vec4<int>::Export(MemBlockW&) const;
template bool Vec4<int>::Import(MemBlockR&, double);
