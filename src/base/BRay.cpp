/*
 * Answers geometric questions about lines and planes stored as a point and a direction: feet,
 * distances, closest points, plane intersections and crossings seen in an orthographic view. The
 * closest-point methods share one quotient of cross products, and the edge and midpoint methods
 * build on the parameters it yields. Those parameters count in multiples of the direction vector,
 * so they are lengths only when the direction is a unit vector. Methods that can fail report it
 * through a bool, a zero or a marker value, which callers must check before using a position.
 */
#include "base/BRay.h"

#include "base/Line.h"

#include <cmath>
#include <limits>

// The parameter of the closest point of two lines, num · n / |n|², n being the cross product of
// their directions. |n|² is formed as the square of |n| and compared with 0 exactly, so that
// only exactly parallel (or zero) directions give the marker, the largest finite T.
template <class T>
static T ClosestParam(Vec3<T> const& num, Vec3<T> const& n) {
    T const len = n.Length();
    T const len2 = len * len;
    if (len2 == T(0)) return std::numeric_limits<T>::max();
    return num.Dot(n) / len2;
}

// ---- Construction and comparison ---------------------------------------------------------------

template <class T>
void BRay<T>::AllocLineNorm(Vec3<T> const& p0, Vec3<T> const& p1) {
    // The origin is overwritten before the difference is taken, so p1 must not refer to this ray's
    // own origin.
    origin = p0;
    direction = (p1 - p0).Unit();
}

template <class T>
void BRay<T>::AlocEdgeTan(Vec3<T> const& p0, Vec3<T> const& p1, e_TanPos pos) {
    switch (pos) {
    case e_TanStart:
    case e_TanStartFwd:
    case e_TanStartRev:
        origin = p0;
        break;
    case e_TanMid:
        origin = (p0 + p1) * T(0.5);
        break;
    case e_TanEnd:
    case e_TanEndRev:
    case e_TanEndFwd:
        origin = p1;
        break;
    // Returning instead of breaking skips the direction assignment below, so the whole ray stays
    // as it was.
    default:
        return;
    }
    direction = (p1 - p0).Unit();
    if (pos == e_TanStartRev || pos == e_TanEndRev) direction = -direction;
}

template <class T>
bool BRay<T>::IsEqual(BRay const& r) const requires std::is_same_v<T, double> {
    return origin == r.origin && direction == r.direction;
}

template <class T>
bool BRay<T>::Import(MemBlockR& reader, double version) requires std::is_same_v<T, double> {
    return origin.Import(reader, version) && direction.Import(reader, version);
}

// ---- Points and distances ----------------------------------------------------------------------

template <class T>
T BRay<T>::ProjPntToRayNorm(Vec3<T> const& p, e_PAxis axis) const {
    // Read as unsigned: a negative value is no view axis either.
    if (static_cast<unsigned>(axis) <= 5u)
        return ProjPntToLineNormXY(p, origin, direction, s_xpaxis[axis], s_ypaxis[axis]);
    return ProjPntToLineNorm(p, origin, direction);
}

template <class T>
void BRay<T>::ProjPntToRayNorm(Vec3<T>& foot, Vec3<T> const& p) const {
    foot = origin + direction * ProjPntToLineNorm(p, origin, direction);
}

template <class T>
T BRay<T>::Dist(Vec3<T> const& p) const {
    Vec3<T> foot;
    ProjPntToRayNorm(foot, p);
    return foot.Dist(p);
}

template <class T>
T BRay<T>::DistXY(Vec3<T> const& p, int i, int j) const {
    // The parameter is fitted in coordinates i and j, and the gap is measured in the same two.
    // With origin (0,0,0), direction (1,0,1), p = (3,4,9), i = 0 and j = 1, the parameter is 3, f
    // is (3,0,3) and the result is 4; the z gap of 6 plays no part.
    Vec3<T> const f = origin + direction * ProjPntToLineNormXY(p, origin, direction, i, j);
    T const di = f[i] - p[i];
    T const dj = f[j] - p[j];
    return std::sqrt(di * di + dj * dj);
}

template <class T>
T BRay<T>::DistEdge(Vec3<T> const& p0, Vec3<T> const& p1) const {
    T const s = ProjectRayToEdge(p0, p1);
    if (s < T(0)) return Dist(p0);
    // The parallel marker is far above 1, so parallel lines and zero-length edges also end here.
    // For a parallel edge p1 serves as well as any other point, since all are equally far from the
    // line.
    if (s > T(1)) return Dist(p1);
    return Dist(p0 + (p1 - p0) * s);
}

// ---- Closest points of two lines ---------------------------------------------------------------

template <class T>
T BRay<T>::ProjectRayToRay(BRay const& r) const {
    // The offset along the common normal drops out. From (0,0,0) along (1,0,0) to a line through
    // (3,1,5) along (0,1,0), the cross products are (-5,0,3) and (0,0,1), giving 3 whatever the
    // height 5 is.
    return ClosestParam((r.origin - origin).Cross(r.direction), direction.Cross(r.direction));
}

template <class T>
bool BRay<T>::ProjectRayToRay(Vec3<T>& f, BRay const& r, T tol) const {
    // f is written even when the result is false.
    f = origin + direction * ProjectRayToRay(r);
    return r.Dist(f) < tol;
}

template <class T>
Vec3<T> BRay<T>::ProjectRayToRay(BRay const& r1, BRay const& r2) {
    T const t1 = r1.ProjectRayToRay(r2);
    T const t2 = r2.ProjectRayToRay(r1);
    T const none = std::numeric_limits<T>::max();
    // The marker must be caught before it scales a direction, which would throw the midpoint out
    // of range. Exact comparison works because the marker is passed on unchanged.
    if (t1 == none || t2 == none) {
        Vec3<T> foot;
        r2.ProjPntToRayNorm(foot, r1.origin);
        return (r1.origin + foot) * T(0.5);
    }
    return (r1.origin + r1.direction * t1 + r2.origin + r2.direction * t2) * T(0.5);
}

template <class T>
T BRay<T>::ProjectRayToEdge(Vec3<T> const& p0, Vec3<T> const& p1) const {
    // The edge vector is deliberately left at full length, which makes the result a fraction of
    // the edge. For the x axis and an edge from (2,-1,0) to (2,3,0), the quotient is 4 / 16 =
    // 0.25, the point (2,0,0).
    return ClosestParam(direction.Cross(origin - p0), direction.Cross(p1 - p0));
}

template <class T>
void BRay<T>::ProjectRayToPlaneOrRay(Vec3<T>& f, BRay const& plane,
                                     BRay const& r) const requires std::is_same_v<T, double> {
    if (!IntersectRayPlane(f, plane.origin, plane.direction))
        f = origin + direction * ProjectRayToRay(r);
}

// ---- Planes ------------------------------------------------------------------------------------

template <class T>
bool BRay<T>::IntersectRayPlane(Vec3<T>& f, Vec3<T> const& q, Vec3<T> const& n) const {
    T const den = direction.Dot(n);
    double const den_d = den;
    if (den_d >= -1e-10 && den_d <= 1e-10) return false;
    f = origin + direction * ((q - origin).Dot(n) / den);
    return true;
}

template <class T>
T BRay<T>::IntersectRayPlane(BRay const& plane) const {
    T const den = direction.Dot(plane.direction);
    double const den_d = den;
    // A line whose origin lies on the plane also yields 0, so a caller that must tell the two
    // cases apart needs the overload returning bool.
    if (den_d >= -1e-10 && den_d <= 1e-10) return T(0);
    return (plane.origin - origin).Dot(plane.direction) / den;
}

template <class T>
void BRay<T>::IntersectRayPlaneFast(Vec3<T>& f, Vec3<T> const& q,
                                    Vec3<T> const& n) const requires std::is_same_v<T, double> {
    f = origin + direction * ((q - origin).Dot(n) / direction.Dot(n));
}

template <class T>
bool BRay<T>::Intersect2Plane(BRay const& a, BRay const& b) requires std::is_same_v<T, double> {
    Vec3<T> d;
    d.CrossLeg(a.direction, b.direction);
    d.Normalize();
    // Stored before a and b are last read, so neither may be this ray.
    direction = d;
    if (d == Vec3<T>(0, 0, 0)) return false;
    // A line in plane a, across the meeting line, meets plane b on it.
    BRay const across(a.origin, a.direction.Cross(d).Unit());
    // Since across is perpendicular to the meeting line, the new origin is the point of that line
    // nearest a.origin. For z = 0 through (1,0,0) and x = 4, it runs along (1,0,0) and gives
    // (4,0,0).
    return across.IntersectRayPlane(origin, b.origin, b.direction);
}

template <class T>
bool BRay<T>::Intersect3Plane(Vec3<T>& f, BRay const& a, BRay const& b,
                              BRay const& c) requires std::is_same_v<T, double> {
    Vec3<T> const& na = a.direction;
    Vec3<T> const& nb = b.direction;
    Vec3<T> const& nc = c.direction;
    Vec3<T> const bc = nb.Cross(nc);
    T const det = na.Dot(bc);
    if (det == T(0)) return false;
    T const ha = na.Dot(a.origin);
    T const hb = nb.Dot(b.origin);
    T const hc = nc.Dot(c.origin);
    // Each cross product is perpendicular to two of the normals, so dotting f with one normal
    // leaves just that plane's term. The cyclic order of the factors keeps the signs right, and
    // normal lengths cancel against det.
    f = (bc * ha + nc.Cross(na) * hb + na.Cross(nb) * hc) * (T(1) / det);
    return true;
}

template <class T>
bool BRay<T>::IsParallel(BRay const& r1, BRay const& r2, T dtol,
                         T atol) requires std::is_same_v<T, double> {
    // Opposite directions give an angle near pi, so they do not count as parallel under a small
    // atol.
    T const phi = std::acos(Vec3<T>::AngleCos(r1.direction, r2.direction));
    T const t = ProjPntToLineNorm(r2.origin, r1.origin, r1.direction);
    return phi < atol && t < dtol;
}

// ---- Crossings in the plane of an orthographic view --------------------------------------------

template <class T>
bool BRay<T>::IntersectRayRayAxis(Vec3<T>& f, BRay const& r,
                                  int axis) const requires std::is_same_v<T, double> {
    T t = T(0);
    T s = T(0);
    if (!CrossLinesInView(t, s, origin, direction, r.origin, r.direction, axis, 1e-10))
        return false;
    // The depth comes from this ray, not from r, so swapping the two can give a different point.
    f = origin + direction * t;
    return true;
}

template <class T>
bool BRay<T>::IntersectRayRayAxis(T& t1, T& t2, BRay const& r1, BRay const& r2, int axis) {
    return CrossLinesInView(t1, t2, r1.origin, r1.direction, r2.origin, r2.direction, axis, 1e-10);
}

template <class T>
bool BRay<T>::IntersectRayEdgAxis(T& t, T& s, Vec3<T> const& p0, Vec3<T> const& p1,
                                  int axis) const requires std::is_same_v<T, double> {
    // The cross product grows with the edge's length, so with a unit direction an edge of length
    // 1e-11 is reported as parallel at any angle.
    return CrossLinesInView(t, s, origin, direction, p0, p1 - p0, axis, 1e-10);
}

template <class T>
bool BRay2<T>::IntersectRayRay(T& t1, T& t2, BRay2 const& r1, BRay2 const& r2) {
    Vec2<T> const w = r2.origin - r1.origin;
    return CrossLinesInPlane(t1, t2, w.x, w.y, r1.direction.x, r1.direction.y, r2.direction.x,
                             r2.direction.y, 1e-10);
}

// These must follow the member definitions above, as an explicit instantiation covers only members
// already defined. Members whose requires clause fails are left out of the float class.
template class BRay<double>;
template class BRay<float>;
template struct BRay2<double>;
template struct BRay2<float>;
