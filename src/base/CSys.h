#pragma once

// CSys<T>: the coordinate frame of the module (a work plane, a tool's frame, the frame of a
// polygon, of a view or of a placed shape). Twelve values in this order: the axes i, j, k and
// the origin; no virtual table, copied by value. A local point (x, y, z) stands for the world
// point origin + x·i + y·j + z·k.
//
// The axes need not be unit or perpendicular (Scale2, InvScale, AllocUV and Inv make scaled or
// skewed frames). The world->local conversions use dot products and so invert the
// local->world ones only for frames with unit, mutually perpendicular axes; Inv gives the exact
// inverse of any non-singular frame.
//
// Handedness: most builders make frames with i × j = -k ("left-handed"); AllocIRight makes a
// right-handed one, and IsRCSysInRight tells the two apart. The builders that name CrossLeg or
// CrossRightInPlatf use those products (both b × a for arguments a, b).
//
// The members are compiled once for double and float: the frame itself in base/CSys.cpp, the
// operations in the frame's XY plane (plane sides, quadrants, orientation, angles, snapping,
// pick rays, outlines, mirroring, offsets) in base/CSysPlane.cpp.

#include "base/Vec2.h"
#include "base/Vec3.h"

#include <concepts>

class MemBlockR;
class MemBlockW;
class e_CwAcw;
template <class T>
class DynamicArray;
template <class V, class T>
class VectorArray;
template <class T, int N, int C>
struct StaticArray;
template <class T>
class BRay;
template <class T>
class BBox;

// The view a stored view-axis option names (CSys::AllocRCSysInLeft's axis, 0 to 7): the value
// modulo 8 and never negative, so that -1 and -9 both give 7 (truncating (v + 8) % 8 would give
// -1 for -9, which names no view).
inline int ViewAxisMod8(int v) {
    return (v % 8 + 8) % 8;
}

template <class T>
class CSys {
public:
    Vec3<T> i{T(0), T(0), T(0)};
    Vec3<T> j{T(0), T(0), T(0)};
    Vec3<T> k{T(0), T(0), T(0)};
    Vec3<T> origin{T(0), T(0), T(0)};

    using V3 = Vec3<T>;
    using V2 = Vec2<T>;
    using Pts3 = VectorArray<Vec3<T>, T>;
    using Pts2 = VectorArray<Vec2<T>, T>;
    using Corners = StaticArray<Vec3<T>, 8, 8>;

    // An unset frame: all twelve values 0 (IsActive is false for it).
    constexpr CSys() = default;
    constexpr CSys(V3 const& i_, V3 const& j_, V3 const& k_, V3 const& o)
        : i(i_), j(j_), k(k_), origin(o) {}

    // ---- Builders ------------------------------------------------------------------------------
    //
    // Each sets the frame from its arguments (which may be this frame's own fields). An axis
    // "given" is copied as passed; every other axis is made unit by Vec3::Normalize, and the
    // result is that of the last Normalize: false when the last axis computed came out zero.
    // Only AllocK and AllocPol test for degenerate input; the others leave zero axes from
    // parallel or coincident arguments to the caller to detect (result, IsActive).

    // i = Unit(iv), j = Unit(i × r), k = Unit(j × i). Left-handed.
    bool AllocI(V3 o, V3 iv, V3 r);
    // i = Unit(iv), j = Unit(r × i), k = Unit(i × j). Right-handed.
    bool AllocIRight(V3 o, V3 iv, V3 r);
    // j = Unit(jv), i = Unit(r × j), k = Unit(j × i). Left-handed.
    bool AllocJ(V3 o, V3 jv, V3 r);
    // k = Unit(kv), i = Unit(k × r), j = Unit(i × k). When i comes out no longer than 0.001
    // (kv parallel to r, or either zero) all twelve values become 0 and the result is false.
    bool AllocK(V3 o, V3 kv, V3 r);
    // i = Unit(p1 - p0), j = Unit(p2 - p0) (not made perpendicular to i), k = Unit(j × i).
    bool AllocUV(V3 p0, V3 p1, V3 p2);
    // The frame of the triangle p0, p1, p2: k its normal (CalcSurfNormFnc, tolerance 0.001),
    // i = Unit(p1 - p0), j = Unit(i × k), true. When there is no normal (collinear or
    // coincident points): origin 0, i = +X, j = +Z, k = +Y and false.
    bool AllocPol(V3 p0, V3 p1, V3 p2);
    // k = kv given, i = Unit(p1 - p0), j = Unit(CrossLeg(k, i)) = Unit(i × k).
    bool Alloc2PntIK(V3 p0, V3 p1, V3 kv);
    // As Alloc2PntIK, through CrossRightInPlatf (same result).
    bool Alloc2PntIKport(V3 p0, V3 p1, V3 kv);
    // k = kv given, j = Unit(p1 - p0), i = Unit(CrossLeg(j, k)) = Unit(k × j).
    bool Alloc2PntJK(V3 p0, V3 p1, V3 kv);
    // j = jv and k = kv given, i = Unit(CrossLeg(j, k)) = Unit(k × j).
    bool Alloc2VecJK(V3 o, V3 jv, V3 kv);
    // i = Unit(p1 - p0), j = Unit(i × u), k = Unit(j × i) (both through CrossRightInPlatf):
    // i points at p1, k leans towards u.
    bool AllocOrigin_IPntNorm_Kup(V3 p0, V3 p1, V3 u);
    // i = iv and j = jv given, k = Unit(j × i); the origin is kept.
    bool SetIJ(V3 iv, V3 jv);
    // The view frame of a principal direction (e_PAxis 0 to 5) at the world origin: i and j
    // the signed world axes that the view shows (s_xpaxis/s_xpsign, s_ypaxis/s_ypsign), k the
    // view direction. Any other value only moves the origin to (0, 0, 0). A stored option
    // goes through ViewAxisMod8 first.
    void AllocRCSysInLeft(int axis);

    // ---- Conversions ---------------------------------------------------------------------------

    // Local -> world: origin + x·i + y·j + z·k (points), x·i + y·j + z·k (vectors).
    void CalcPntCsToWorld(V3& out, V3 const& p) const { out = origin + CsToWorldVec(p); }
    void CalcPntCsToWorld(V3& out, T x, T y, T z) const { CalcPntCsToWorld(out, V3(x, y, z)); }
    void CalcVectorCsToWorld(V3& out, V3 const& v) const { out = CsToWorldVec(v); }

    // World -> local: (i·d, j·d, k·d) with d = p - origin (points), (i·v, j·v, k·v) (vectors).
    void CalcPntWorldToCs(V3& out, V3 const& p) const { out = WorldToCsVec(p - origin); }
    void CalcPntWorldToCs(V2& out2, V3 const& p) const {
        V3 const d = p - origin;
        out2 = V2(i.Dot(d), j.Dot(d));
    }
    void _TRANSF_XY(V2& out2, V3 const& p) const { CalcPntWorldToCs(out2, p); }
    void CalcVectorWorldToCs(V3& out, V3 const& v) const { out = WorldToCsVec(v); }

    // Frames: the origin by the point rule, the axes by the vector rule. out may be this
    // frame or f.
    void CalcCSysCsToWorld(CSys& out, CSys const& f) const;
    void CalcCSysCsToWorld(CSys& f) const { CalcCSysCsToWorld(f, f); }
    void CalcCSysWorldToCs(CSys& out, CSys const& f) const;

    // Point arrays, each point converted into itself (in place) or into out, which takes the
    // input's count. (The forms over a point store, here and below, are free functions beside
    // the store, geom/elem/Points.h.)
    void CalcPntsCsToWorld(Pts3& a) const;
    void CalcPntsWorldToCs(Pts3& out, Pts3 const& in) const;
    void CalcPntsWorldToCs(Pts2& out2, Pts3 const& in) const;
    // World -> local with z set to 0.
    void CalculatePntsWorldToCs_XY(Pts3& out, Pts3 const& in) const;

    // The box of the points converted world -> local (or local -> world): box starts as the
    // empty extent, marked valid, and grows by each converted point.
    void CalcBoxWorldToCs(BBox<T>& box, Pts3 const& a) const;
    void CalcBoxWorldToCs(BBox<T>& box, Corners const& a) const;
    void CalcBoxCsToWorld(BBox<T>& box, Corners const& a) const;

    // ---- Frame algebra -------------------------------------------------------------------------

    void Copy(CSys const& f) { *this = f; }
    // A new heap copy; the caller owns it.
    CSys* Clone() const { return new CSys(*this); }
    // Exact comparison of the twelve values; a NaN compares unequal.
    static bool IsEqual(CSys const& a, CSys const& b) {
        return a.i == b.i && a.j == b.j && a.k == b.k && a.origin == b.origin;
    }
    // True when any of the twelve values is NaN.
    bool IsNaN() const;
    // False when i, j or k is exactly (0, 0, 0).
    bool IsActive() const {
        V3 const zero(T(0), T(0), T(0));
        return !(i == zero) && !(j == zero) && !(k == zero);
    }
    // This becomes the exact inverse transformation of f (f may be this frame): converting a
    // point local -> world with f and then with the inverse gives the point back. A singular f
    // (determinant exactly 0) has none: all twelve values become NaN, so IsNaN reports it.
    void Inv(CSys const& f);
    // This becomes b, given in a's local coordinates, expressed in world (CalcCSysCsToWorld
    // with a). Either operand may be this frame.
    void Mul(CSys const& a, CSys const& b) { a.CalcCSysCsToWorld(*this, b); }
    // Scales i by s.x, j by s.y, k by s.z; a component exactly 0 leaves its axis as it is.
    void Scale2(V3 const& s);
    // Each axis a becomes a / |a|²: same direction, reciprocal length. A zero axis stays zero.
    void InvScale();
    // out = (|i|, |j|, |k|).
    void CalcDim(V3& out) const { out = V3(i.Length(), j.Length(), k.Length()); }
    // True when i × j lies within a right angle of k (also when i × j is zero).
    bool IsRCSysInRight() const;

    // ---- Rotations (radians; anticlockwise from i towards j is positive) ---------------------

    // Rotates the world vector v about k through the local XY plane.
    void RotateVectorACW(V3& v, T a) const;
    // Rotates the world point p about the line through the origin along k.
    void RotatePntACW(V3& p, T a) const;
    // Turns this frame's i and j by a about k; k and the origin stay.
    void _RotateCSys(T a);
    // Rotates f's i, j and k by RotateVectorACW of this frame; f's origin stays. f may be this
    // frame (each axis is then turned by the frame as it was before the call).
    void RotateCSysACWlegacy(CSys& f, T a) const;
    // f's axes become this frame turned by angles.x, .y, .z about its own x, y, z axes
    // (M = Rz·Ry·Rx over the non-zero angles; rows of M converted as local vectors); f's origin
    // stays. All three angles 0: f becomes a copy of this frame, origin included.
    void RotateCSysXYZ_LEG(CSys& f, V3 const& angles) const;
    // Turns the frame so that k becomes v (copied, not normalised) while j stays as close as
    // possible to its old direction; nothing happens when k already lies within tol of v.
    void AlignK_upJ(V3 const& v, T tol);
    // The same, with CrossLeg in place of CrossRightInPlatf (the same result).
    void AlignK_upJ_LEG(V3 const& v, T tol);

    // ---- Stored form ---------------------------------------------------------------------------

    // i, j, k, origin, each as a Vec3: twelve raw values (96 bytes for double, 48 for float),
    // no count, tag or version. Both stop at the first failed vector; a failed Import leaves
    // the later values as they were. The version is not used.
    bool Export(MemBlockW& writer) const;
    bool Import(MemBlockR& reader, double version);

    // ---- Operations in the local XY plane --------------------------------------------------
    //
    // None changes the frame or normalises its axes. Angle(a, b) is the Vec3 angle (-1 when a
    // vector is zero); the local pair of a world vector v is (i·v, j·v).

    // +1 when p lies on the side k points to (Angle(Unit(p - origin), k) < pi/2; the origin
    // itself counts), otherwise -1 (points in the plane give -1).
    T CheckPlaneSide(V3 const& p) const;
    // Whether every point lies within tol of the plane, measured along k in units of |k|
    // (the signed distance for a unit k). True for an empty array.
    bool IsPntsOnPlane(Pts3 const& pts, T tol) const;
    // The quadrant of the XY plane that v points into: 0 (+i, +j), 1 (-i, +j), 2 (-i, -j),
    // 3 (+i, -j), by the angles of v to i and j (a boundary goes to the lower number). A zero v
    // gives 0.
    int CheckQuadrant(V3 const& v) const;
    // The principal axis of a view frame (AllocRCSysInLeft): k classified by Vec3::CalcPAxis
    // when the origin lies within tol of (0, 0, 0) on each axis and some component of i is
    // exactly ±1; e_PAxisNone otherwise.
    e_PAxis CalcPAxis(T tol) const;

    // Orientation of b against a in the XY plane: 1 anticlockwise, 0 clockwise, -1 parallel.
    e_CwAcw CalcAcwWorld(V3 const& a, V3 const& b) const;
    // Orientation of an open world polyline seen in the XY plane: the sign of its summed
    // turning angles (the last point is not joined back to the first). -1 for fewer than three
    // points or a zero sum. A corner with a zero-length leg (in the plane) adds nothing.
    e_CwAcw CalcAcwWorld(Pts3 const& pts) const;
    // The same on the world x and y of the points, without a frame; corners whose legs are
    // parallel add nothing.
    static e_CwAcw CalcOrient2D(Pts3 const& pts);

    // The anticlockwise angle of v's projection from i, in [0, 2·pi); -1 when the projection
    // is not longer than 1e-10.
    T AngleAcwVectorWorld(V3 const& v) const;
    // The anticlockwise angle of the point p about the origin from i, shifted by a multiple
    // of 2·pi into a window of width 2·pi chosen by the reference angle ref (so that an angle
    // measured while dragging stays continuous). With ref = 0 the result is in (-pi, pi].
    // -1 for a point on the axis k, whose angle is undefined.
    T AngleAcwPntWorld(V3 const& p, T ref) const;

    // Snaps the direction p1 -> p0 to a multiple of step (radians) measured from i, on the
    // side of i towards which it turns; out is a unit world vector in the XY plane. A direction
    // along ±i or a zero one is returned unchanged (normalised); a step of 0 or less snaps
    // nothing but still drops the direction into the XY plane.
    void AngleSnap(V3& out, V3 const& p0, V3 const& p1, T step) const;
    // The diagonal Unit(±i ± j) of the quadrant that p0 - p1 points into.
    void CrossSnap(V3& out, V3 const& p0, V3 const& p1) const;
    // The diagonal of a size.x-by-size.y rectangle (size.y-by-size.x when flag is not 0) in the
    // quadrant that p0 - p1 points into.
    void CrossSnapShape(V3& out, V3 const& p0, V3 const& p1, V2 const& size, int flag) const;

    // Where the pick ray meets the XY plane. A ray within 1e-10 rad of parallel to the plane
    // gives its origin projected onto the plane; otherwise the crossing of the ray's line, or
    // out unchanged when its direction has no component along k beyond 1e-10.
    void IntersectEventCSys(V3& out, BRay<T> const& ray) const;
    // The local (x, y) of the pick. For a perspective view (axis not 0 to 5) the crossing of
    // the ray's line with the plane, untested (a ray parallel to the plane gives non-finite
    // values); for an orthographic view axis the ray's origin read through the view tables,
    // relative to the frame's origin (exact for the view frames of AllocRCSysInLeft).
    void IntersectEventCSysCsFast(V2& out2, BRay<T> const& ray, int axis) const;

    // The closed outline (5 points, the last repeating the first) of the top (z = max.z) or
    // bottom (z = min.z) face of a frame-local box, in world coordinates.
    void OutlineBOXtop(Pts3& out, BBox<T> const& box) const;
    void OutlineBOXbottom(Pts3& out, BBox<T> const& box) const;

    // Offsets the world polyline src in the XY plane by d along w = Unit(k × edge direction),
    // with mitred corners (each offset edge parallel to its source edge); a closed src (last
    // point equal to the first) is mitred across its closing corner too. lrc: 2 a band of
    // width d centred on src (out1 on the +w side, out2 on the -w side); 1 out1 at +d, out2 =
    // src; 0 out1 = src, out2 at -d; any other value gives out1 = out2 = src. A single point
    // has no direction and stays where it is. out1 and out2 take src's count; either may be
    // src itself.
    void Offset(Pts3& out1, Pts3& out2, Pts3 const& src, int lrc, T d) const;
    // The same with the side taken from an enumeration cell (ec_LRC: 0, 1, 2).
    template <class E>
    requires requires(E const& e) {
        { e.Int() } -> std::convertible_to<int>;
    }
    void Offset(Pts3& out1, Pts3& out2, Pts3 const& src, E const& lrc, T d) const {
        Offset(out1, out2, src, static_cast<int>(lrc.Int()), d);
    }

private:
    V3 CsToWorldVec(V3 const& v) const { return i * v.x + j * v.y + k * v.z; }
    V3 WorldToCsVec(V3 const& v) const { return V3(i.Dot(v), j.Dot(v), k.Dot(v)); }
    V2 LocalPair(V3 const& v) const { return V2(i.Dot(v), j.Dot(v)); }
    template <bool leg>
    void AlignK(V3 const& v, T tol);
    void OutlineBox(Pts3& out, BBox<T> const& box, T z) const;
    // box = the empty extent grown by get(0) .. get(n - 1), each converted world -> local
    // (toCs) or local -> world.
    template <class Get>
    void BoxOf(BBox<T>& box, Get const& get, int n, bool toCs) const;
};

extern template class CSys<double>;
extern template class CSys<float>;

// The turn about the point o that takes the world axis nearest the direction n onto n, as a
// frame whose axes are the world's axes turned: geometry on a plane across n, taken into it,
// lies on a plane across that axis, where what is built as seen along an axis is exact.
CSys<double> CSysTurnAxisOnto(Vec3<double> const& n, Vec3<double> const& o);
