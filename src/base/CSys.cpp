// The frame itself: builders, conversions, algebra, rotations and the stored form. The
// operations in the frame's XY plane are in base/CSysPlane.cpp.

#include "base/CSys.h"

#include "base/BBox.h"
#include "base/Line.h"
#include "base/StaticArray.h"
#include "base/VectorArray.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

// The length below which the builders that test for degenerate input take an axis as missing.
static constexpr double s_axis_tol = 0.001;

// ---- Builders ------------------------------------------------------------------------------

// out = Unit(a × b); false when the product is zero (parallel or zero arguments).
template <class T>
static bool UnitCross(Vec3<T>& out, Vec3<T> const& a, Vec3<T> const& b) {
    // Both vectors are read in full before Normalize rescales out. A caller may ignore the result
    // for an inner axis, because a zero axis makes the next product zero too and the last call
    // then reports it.
    out = a.Cross(b);
    return out.Normalize();
}

// With iv = (1, 0, 0) and r = (0, 0, 1), j becomes (0, -1, 0) and k becomes (0, 0, 1), so k leans
// towards r. The arguments are taken by value because origin and i are overwritten before r is
// read, and r may be one of this frame's own fields.
template <class T>
bool CSys<T>::AllocI(V3 o, V3 iv, V3 r) {
    origin = o;
    i = iv.Unit();
    UnitCross(j, i, r);
    return UnitCross(k, j, i);
}

// The inputs of the AllocI example give j = (0, 1, 0) here and the same k = (0, 0, 1): k still
// leans towards r, and only j changes side.
template <class T>
bool CSys<T>::AllocIRight(V3 o, V3 iv, V3 r) {
    origin = o;
    i = iv.Unit();
    UnitCross(j, r, i);
    return UnitCross(k, i, j);
}

template <class T>
bool CSys<T>::AllocJ(V3 o, V3 jv, V3 r) {
    origin = o;
    j = jv.Unit();
    UnitCross(i, r, j);
    return UnitCross(k, j, i);
}

// Here r guides j: kv = (0, 0, 1) and r = (0, 1, 0) give i = (-1, 0, 0) and j = (0, 1, 0).
template <class T>
bool CSys<T>::AllocK(V3 o, V3 kv, V3 r) {
    k = kv.Unit();
    UnitCross(i, k, r);
    // The comparison is negated so that a NaN length also takes the failure path; `i.Length() <=
    // s_axis_tol` would let it through.
    if (!(static_cast<double>(i.Length()) > s_axis_tol)) {
        *this = CSys();
        return false;
    }
    origin = o;
    UnitCross(j, i, k);
    return true;
}

// For p0 = (0, 0, 0), p1 = (2, 0, 0) and p2 = (3, 3, 0) the axes i and j stand 45 degrees apart
// and k is (0, 0, -1). Such a skewed frame needs Inv to go back from world to local, as the dot
// products do not undo it.
template <class T>
bool CSys<T>::AllocUV(V3 p0, V3 p1, V3 p2) {
    origin = p0;
    i = (p1 - p0).Unit();
    j = (p2 - p0).Unit();
    return UnitCross(k, j, i);
}

template <class T>
bool CSys<T>::AllocPol(V3 p0, V3 p1, V3 p2) {
    V3 n;
    // Unlike AllocK, a failure leaves a usable frame at the world origin, with i × j = -k as in
    // the successful case, so a caller that ignores the result still gets valid axes.
    if (!CalcSurfNormFnc(n, p0, p1, p2, T(s_axis_tol))) {
        origin = V3(T(0), T(0), T(0));
        i = V3(T(1), T(0), T(0));
        j = V3(T(0), T(0), T(1));
        k = V3(T(0), T(1), T(0));
        return false;
    }
    origin = p0;
    k = n;
    i = (p1 - p0).Unit();
    UnitCross(j, i, k);
    return true;
}

// The result speaks only of j. A kv that is not unit, or not perpendicular to p1 - p0, still
// returns true and leaves a scaled or skewed frame, so the caller has to pass a suitable one.
template <class T>
bool CSys<T>::Alloc2PntIK(V3 p0, V3 p1, V3 kv) {
    origin = p0;
    k = kv;
    i = (p1 - p0).Unit();
    j.CrossLeg(k, i);
    return j.Normalize();
}

// CrossRightInPlatf and CrossLeg are the same product, so the two builders agree bit for bit.
template <class T>
bool CSys<T>::Alloc2PntIKport(V3 p0, V3 p1, V3 kv) {
    return Alloc2PntIK(p0, p1, kv);
}

template <class T>
bool CSys<T>::Alloc2PntJK(V3 p0, V3 p1, V3 kv) {
    return Alloc2VecJK(p0, (p1 - p0).Unit(), kv);
}

template <class T>
bool CSys<T>::Alloc2VecJK(V3 o, V3 jv, V3 kv) {
    origin = o;
    j = jv;
    k = kv;
    i.CrossLeg(j, k);
    return i.Normalize();
}

// u need not be perpendicular to i, since its part along i drops out of the first product: i = (1,
// 0, 0) and u = (1, 0, 1) give j = (0, -1, 0) and k = (0, 0, 1).
template <class T>
bool CSys<T>::AllocOrigin_IPntNorm_Kup(V3 p0, V3 p1, V3 u) {
    origin = p0;
    i = (p1 - p0).Unit();
    j.CrossRightInPlatf(u, i);
    j.Normalize();
    k.CrossRightInPlatf(i, j);
    return k.Normalize();
}

template <class T>
bool CSys<T>::SetIJ(V3 iv, V3 jv) {
    i = iv;
    j = jv;
    return UnitCross(k, j, i);
}

template <class T>
void CSys<T>::AllocRCSysInLeft(int axis) {
    origin = V3(T(0), T(0), T(0));
    if (!IsOrthoPAxis(axis)) return;
    // The view tables already say which signed world axes the view shows; the view direction
    // is the principal axis itself (0 to 2 positive, 3 to 5 negative).
    V3 const zero(T(0), T(0), T(0));
    // The lines below write one component of each axis, so the other two must be cleared first or
    // they would keep values of the previous frame.
    i = zero;
    j = zero;
    k = zero;
    i[s_xpaxis[axis]] = T(s_xpsign[axis]);
    j[s_ypaxis[axis]] = T(s_ypsign[axis]);
    // Axis 4, for example, gives k[1] = -1, the negative Y direction.
    k[axis % 3] = axis < 3 ? T(1) : T(-1);
}

// ---- Conversions ---------------------------------------------------------------------------

template <class T>
void CSys<T>::CalcCSysCsToWorld(CSys& out, CSys const& f) const {
    // The result is gathered in a local frame because out may be this frame or f; writing straight
    // into out would change axes that the later conversions still read.
    CSys r;
    CalcPntCsToWorld(r.origin, f.origin);
    r.i = CsToWorldVec(f.i);
    r.j = CsToWorldVec(f.j);
    r.k = CsToWorldVec(f.k);
    out = r;
}

template <class T>
void CSys<T>::CalcCSysWorldToCs(CSys& out, CSys const& f) const {
    CSys r;
    CalcPntWorldToCs(r.origin, f.origin);
    r.i = WorldToCsVec(f.i);
    r.j = WorldToCsVec(f.j);
    r.k = WorldToCsVec(f.k);
    out = r;
}

template <class T>
void CSys<T>::CalcPntsCsToWorld(Pts3& a) const {
    // Converting in place works because the whole sum is computed from the old point before it is
    // assigned.
    for (int m = 0; m < a.Length(); ++m) CalcPntCsToWorld(a[m], a[m]);
}

template <class T>
void CSys<T>::CalcPntsWorldToCs(Pts3& out, Pts3 const& in) const {
    int const n = in.Length();
    out.ReAlloc(n);
    for (int m = 0; m < n; ++m) CalcPntWorldToCs(out[m], in[m]);
}

template <class T>
void CSys<T>::CalcPntsWorldToCs(Pts2& out2, Pts3 const& in) const {
    int const n = in.Length();
    out2.ReAlloc(n);
    for (int m = 0; m < n; ++m) CalcPntWorldToCs(out2[m], in[m]);
}

template <class T>
void CSys<T>::CalculatePntsWorldToCs_XY(Pts3& out, Pts3 const& in) const {
    int const n = in.Length();
    out.ReAlloc(n);
    for (int m = 0; m < n; ++m) {
        CalcPntWorldToCs(out[m], in[m]);
        out[m].z = T(0);
    }
}

// The getter lets point arrays and corner arrays share one loop. With n = 0 the box stays as
// SetEmpty leaves it.
template <class T>
template <class Get>
void CSys<T>::BoxOf(BBox<T>& box, Get const& get, int n, bool toCs) const {
    box.SetEmpty();
    for (int m = 0; m < n; ++m) {
        V3 p;
        if (toCs)
            CalcPntWorldToCs(p, get(m));
        else
            CalcPntCsToWorld(p, get(m));
        box.AddPnt(p);
    }
}

template <class T>
void CSys<T>::CalcBoxWorldToCs(BBox<T>& box, Pts3 const& a) const {
    BoxOf(
        box, [&a](int m) { return a[m]; }, a.Length(), true);
}

template <class T>
void CSys<T>::CalcBoxWorldToCs(BBox<T>& box, Corners const& a) const {
    BoxOf(
        box, [&a](int m) { return a[m]; }, a.Length(), true);
}

template <class T>
void CSys<T>::CalcBoxCsToWorld(BBox<T>& box, Corners const& a) const {
    BoxOf(
        box, [&a](int m) { return a[m]; }, a.Length(), false);
}

// ---- Frame algebra -------------------------------------------------------------------------

template <class T>
bool CSys<T>::IsNaN() const {
    for (V3 const* v : {&origin, &i, &j, &k})
        if (std::isnan(v->x) || std::isnan(v->y) || std::isnan(v->z)) return true;
    return false;
}

template <class T>
void CSys<T>::Inv(CSys const& f) {
    // With M the matrix whose columns are f's axes, the rows of M⁻¹ are the cofactor vectors
    // (j × k, k × i, i × j) over det = i · (j × k); the new axes are its columns.
    V3 const r0 = f.j.Cross(f.k);
    V3 const r1 = f.k.Cross(f.i);
    V3 const r2 = f.i.Cross(f.j);
    T const det = f.i.Dot(r0);
    // Only an exact zero counts as singular. A nearly flat frame passes and gives very large axes.
    if (det == T(0)) {
        T const nan = std::numeric_limits<T>::quiet_NaN();
        V3 const bad(nan, nan, nan);
        *this = CSys(bad, bad, bad, bad);
        return;
    }
    T const s = T(1) / det;
    V3 const a = r0 * s;
    V3 const b = r1 * s;
    V3 const c = r2 * s;
    // f may be this frame, so its origin is copied before any field is written. For f with i = (2,
    // 0, 0), the other axes unit and origin (4, 0, 0), the inverse has i = (0.5, 0, 0) and origin
    // (-2, 0, 0): local x = 1 goes to world 6, and 6 · 0.5 - 2 is 1 again.
    V3 const o = f.origin;
    i = V3(a.x, b.x, c.x);
    j = V3(a.y, b.y, c.y);
    k = V3(a.z, b.z, c.z);
    origin = -V3(a.Dot(o), b.Dot(o), c.Dot(o));
}

template <class T>
void CSys<T>::Scale2(V3 const& s) {
    if (s.x != T(0)) i *= s.x;
    if (s.y != T(0)) j *= s.y;
    if (s.z != T(0)) k *= s.z;
}

// For perpendicular axes this makes the dot-product conversion undo the scale: i = (2, 0, 0)
// becomes (0.5, 0, 0), and the world vector (6, 0, 0) then reads as local x = 3, which the
// unscaled-back frame maps to 6.
template <class T>
void CSys<T>::InvScale() {
    for (V3* a : {&i, &j, &k}) {
        T const sq = a->LengthSq();
        if (sq != T(0)) *a /= sq;
    }
}

template <class T>
bool CSys<T>::IsRCSysInRight() const {
    // Angle gives -1 for a zero vector, which is below pi/2, so a degenerate frame is reported as
    // right-handed.
    return i.Cross(j).Angle(k) < T(std::numbers::pi / 2);
}

// ---- Rotations -----------------------------------------------------------------------------

template <class T>
void CSys<T>::RotateVectorACW(V3& v, T a) const {
    V3 const l = WorldToCsVec(v);
    T const c = std::cos(a);
    T const s = std::sin(a);
    v = CsToWorldVec(V3(l.x * c - l.y * s, l.x * s + l.y * c, l.z));
}

template <class T>
void CSys<T>::RotatePntACW(V3& p, T a) const {
    V3 d = p - origin;
    RotateVectorACW(d, a);
    p = origin + d;
}

template <class T>
void CSys<T>::_RotateCSys(T a) {
    // The copy keeps the axes of the turn fixed; without it j would be turned in a frame whose i
    // had already moved.
    CSys const old = *this;
    old.RotateVectorACW(i, a);
    old.RotateVectorACW(j, a);
}

template <class T>
void CSys<T>::RotateCSysACWlegacy(CSys& f, T a) const {
    CSys const by = *this;
    by.RotateVectorACW(f.i, a);
    by.RotateVectorACW(f.j, a);
    by.RotateVectorACW(f.k, a);
}

// r · m for 3×3 matrices stored row by row (value 3·row + column), each element summed left
// to right in the order of the legacy matrix product, so that the float and double frames
// round as they always have.
template <class T>
static std::array<T, 9> LeftMul(std::array<T, 9> const& r, std::array<T, 9> const& m) {
    std::array<T, 9> out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[3 * row + col] =
                m[col] * r[3 * row] + m[3 + col] * r[3 * row + 1] + m[6 + col] * r[3 * row + 2];
    return out;
}

template <class T>
void CSys<T>::RotateCSysXYZ_LEG(CSys& f, V3 const& angles) const {
    // The rows of mat are the turned axes in this frame's local coordinates, starting as i, j and
    // k themselves.
    std::array<T, 9> mat = {T(1), T(0), T(0), T(0), T(1), T(0), T(0), T(0), T(1)};
    bool turned = false;
    for (int axis = 0; axis < 3; ++axis) {
        T const a = angles[axis];
        if (a == T(0)) continue;
        T const c = std::cos(a);
        T const s = std::sin(a);
        std::array<T, 9> rot;
        if (axis == 0)
            rot = {T(1), T(0), T(0), T(0), c, s, T(0), -s, c};
        else if (axis == 1)
            rot = {c, T(0), -s, T(0), T(1), T(0), s, T(0), c};
        else
            rot = {c, s, T(0), -s, c, T(0), T(0), T(0), T(1)};
        // Multiplying from the left combines the rows reached so far, so the y turn is about the y
        // axis as the x turn left it, and z likewise. An angle of pi/2 about z alone gives the
        // rows (0, 1, 0), (-1, 0, 0), (0, 0, 1): f.i = j, f.j = -i.
        mat = LeftMul(rot, mat);
        turned = true;
    }
    if (!turned) {
        f = *this;
        return;
    }
    CSys const by = *this;
    by.CalcVectorCsToWorld(f.i, V3(mat[0], mat[1], mat[2]));
    by.CalcVectorCsToWorld(f.j, V3(mat[3], mat[4], mat[5]));
    by.CalcVectorCsToWorld(f.k, V3(mat[6], mat[7], mat[8]));
}

template <class T>
template <bool leg>
void CSys<T>::AlignK(V3 const& v, T tol) {
    auto const angle = [](V3 const& a, V3 const& b) { return std::acos(V3::AngleCos(a, b)); };
    auto const cross = [](V3& out, V3 const& a, V3 const& b) {
        if constexpr (leg)
            out.CrossLeg(a, b);
        else
            out.CrossRightInPlatf(a, b);
    };
    if (angle(k, v) <= tol) return;
    T const b = angle(j, v);
    // When v lies along j or against it, their product has no usable direction. The old i is then
    // kept and the frame simply tips about it.
    if (tol < b && b < T(std::numbers::pi) - tol) {
        cross(i, j, v);
        i.Normalize();
        V3 const h = (v + k).Unit();
        T const jh = angle(j, h);
        // The bisector h shows whether k swings past j on its way to v. With j = (0, 1, 0), k =
        // (0, 0, 1) and v 120 degrees from k through j, h is 30 degrees from j and v × j points
        // against the old i. Negating it restores i = (-1, 0, 0), so j turns by the same 120
        // degrees; otherwise the frame would end half a turn round v.
        if (jh < T(std::numbers::pi / 4) || jh > T(3 * std::numbers::pi / 4)) i = -i;
    }
    cross(j, v, i);
    j.Normalize();
    k = v;
}

template <class T>
void CSys<T>::AlignK_upJ(V3 const& v, T tol) {
    // v is copied because it may be an axis of this frame, and AlignK overwrites i and j before
    // its last use of v.
    AlignK<false>(V3(v), tol);
}

template <class T>
void CSys<T>::AlignK_upJ_LEG(V3 const& v, T tol) {
    AlignK<true>(V3(v), tol);
}

// ---- Stored form ---------------------------------------------------------------------------

template <class T>
bool CSys<T>::Export(MemBlockW& writer) const {
    return i.Export(writer) && j.Export(writer) && k.Export(writer) && origin.Export(writer);
}

template <class T>
bool CSys<T>::Import(MemBlockR& reader, double version) {
    return i.Import(reader, version) && j.Import(reader, version) && k.Import(reader, version) &&
           origin.Import(reader, version);
}

// The header declares both instantiations extern, so other units link to the bodies made here.
// These lines must stay below the member definitions, since a member defined after them would not
// be instantiated.
template class CSys<double>;
template class CSys<float>;

CSys<double> CSysTurnAxisOnto(Vec3<double> const& n, Vec3<double> const& o) {
    double const ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The strict comparisons send a tie to the later axis: (1, 1, 0) picks y and (1, 1, 1) picks
    // z.
    int const c = ax > ay && ax > az ? 0 : ay > az ? 1 : 2;
    Vec3<double> a(0.0, 0.0, 0.0);
    // Taking the sign of n keeps the cosine at 1/√3 or more, so 1 + cosine below stays well away
    // from zero.
    a[c] = n[c] < 0.0 ? -1.0 : 1.0;
    // n may have any length except zero, which would turn the axes into NaN.
    Vec3<double> const k = n * (1.0 / n.Length());
    // Rodrigues: R x = x cos + (v x x) + v (v . x) / (1 + cos), v = a x k, cos = a . k > 0.
    Vec3<double> const v = a.Cross(k);
    double const cosine = a.Dot(k);
    auto turn = [&](Vec3<double> const& x) {
        return x * cosine + v.Cross(x) + v * (v.Dot(x) / (1.0 + cosine));
    };
    // These are the turned world axes, so i × j = k, unlike the left-handed builders. For n = (0,
    // 0, -3) nothing turns and k stays (0, 0, 1): it is the negative k axis that lies along n.
    return CSys<double>(turn(Vec3<double>(1.0, 0.0, 0.0)), turn(Vec3<double>(0.0, 1.0, 0.0)),
                        turn(Vec3<double>(0.0, 0.0, 1.0)), o);
}
