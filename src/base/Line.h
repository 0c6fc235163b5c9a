#pragma once

// The shared geometry of points, lines, segments and planes: intersections of two segments or
// lines (in space or in the plane of an orthographic view), closest points of two lines,
// projections onto lines and planes, point-to-line and point-to-segment distances, the normal
// through three points, the length of a three-point arc, triangle areas, vertex angles,
// collinearity tests and the mitre direction at a polyline vertex.
//
// Pure functions: no state, no allocation; results are returned or written to reference
// parameters. T is double or float (float computes in single precision unless noted); the
// templates are compiled once for both in base/Line.cpp. Degenerate input is answered by the
// results as each function states, never by a stop.

#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"

// The single-precision 1e-5 of the line determinants and normal lengths, as a double.
inline constexpr double s_eps5 = static_cast<double>(1e-5f);

// ---- Crossing of two lines in two coordinates --------------------------------------------------

// Intersects the lines o1 + t1·d1 and o2 + t2·d2 as seen in two coordinates, given by those
// coordinates of w = o2 - o1, d1 and d2: den = d1 × d2 (the 2-D cross product), t1 = (w × d2) /
// den, t2 = (w × d1) / den. False (outputs unchanged) when -eps < den < eps, compared in
// double precision; an eps of 0 or less never refuses, and parallel lines then give
// parameters that are not finite.
template <class T>
bool CrossLinesInPlane(T& t1, T& t2, T wx, T wy, T d1x, T d1y, T d2x, T d2y, double eps) {
    T const den = d1x * d2y - d1y * d2x;
    double const den_d = den;
    if (den_d > -eps && den_d < eps) return false;
    t1 = (wx * d2y - wy * d2x) / den;
    t2 = (wx * d1y - wy * d1x) / den;
    return true;
}

// The same for 3-D points seen along an orthographic view axis (0 to 5): the coordinates
// s_xpaxis[axis] and s_ypaxis[axis]. Any other axis value gives false.
template <class T>
bool CrossLinesInView(T& t1, T& t2, Vec3<T> const& o1, Vec3<T> const& d1, Vec3<T> const& o2,
                      Vec3<T> const& d2, int axis, double eps) {
    if (!IsOrthoPAxis(axis)) return false;
    int const u = s_xpaxis[axis];
    int const v = s_ypaxis[axis];
    Vec3<T> const w = o2 - o1;
    return CrossLinesInPlane(t1, t2, w[u], w[v], d1[u], d1[v], d2[u], d2[v], eps);
}

// ---- Segment and line intersections ------------------------------------------------------------

// Intersects segment a0-a1 with segment b0-b1 and writes t1 (along a, 0 at a0, 1 at a1) and
// t2 (along b). For view axes 0 to 5, the crossing in the view plane (no parallel test:
// parallel segments give parameters that are not finite and false); for any other axis the
// closest points of the two lines in space by R::ProjectRayToRay, false when they lie more
// than tol apart. Parameters within tol (measured along their segment) of 0 or 1 are snapped
// to it. True when both parameters lie in [0, 1]. R is the ray type of the point type
// (BRay<T>), instanced for double and float.
template <class T, class V, class R>
bool IntersectLinesFnc(T& t1, T& t2, V const& a0, V const& a1, V const& b0, V const& b1, T tol,
                       e_PAxis axis);

// The crossing of the lines through a0, a1 and through b0, b1 in the plane of view axis 0 to
// 5, written as the 3-D point on the first line. False (out unchanged) when the view-plane
// determinant lies within s_eps5 of 0 or the axis is not 0 to 5.
bool intersectStraightLinesAxis(Vec3<double>& out, Vec3<double> const& a0, Vec3<double> const& a1,
                                Vec3<double> const& b0, Vec3<double> const& b1, int axis);

// The same for the lines p + t·d and q + s·e. Tag (int or void) selects one of two instances
// with one behaviour.
template <class Tag>
bool intersectStraightLinesNormAxis(Vec3<double>& out, Vec3<double> const& p, Vec3<double> const& d,
                                    Vec3<double> const& q, Vec3<double> const& e, e_PAxis axis);

// The parameters s on p + s·d and t on q + t·e of the closest points of the two lines,
// perpendicular directions included. False (outputs unchanged) when the lines are parallel (or a
// direction is zero), where no single pair is closest.
bool MinDistLineLine(double& s, double& t, Vec3<double> const& p, Vec3<double> const& d,
                     Vec3<double> const& q, Vec3<double> const& e);

// ---- Projections and distances -----------------------------------------------------------------

// The parameter t of pt's foot on the line p + t·d; 0 when d · d is exactly 0. V names the
// point type as the callers spell the instance (only Vec3<T> exists).
template <class T, class V = Vec3<T>>
T ProjPntToLineNorm(Vec3<T> const& pt, Vec3<T> const& p, Vec3<T> const& d) {
    T const dd = d.Dot(d);
    return dd == T(0) ? T(0) : (pt - p).Dot(d) / dd;
}

// The same, also writing the foot p + t·d.
double ProjPntToLineNorm(Vec3<double>& foot, Vec3<double> const& pt, Vec3<double> const& p,
                         Vec3<double> const& d);

// The same projection in the two coordinates i and j only (0 x, 1 y, 2 z); 0 when d has no
// extent in them.
template <class T>
T ProjPntToLineNormXY(Vec3<T> const& pt, Vec3<T> const& p, Vec3<T> const& d, int i, int j) {
    T const den = d[j] * d[j] + d[i] * d[i];
    if (den == T(0)) return T(0);
    Vec3<T> const w = pt - p;
    return (d[j] * w[j] + d[i] * w[i]) / den;
}

// The fraction t of p's orthogonal projection onto the line a-b, ((p - a) . (b - a)) / |b - a|^2,
// taken in three dimensions and not clamped; 0 when a = b. The two coordinate indexes are not
// used: callers of the orthographic views pass theirs, but the depth still counts.
template <class T>
T ProjectionPntToLine2PntORTHO(Vec3<T> const& p, Vec3<T> const& a, Vec3<T> const& b, int, int) {
    return ProjPntToLineNorm(p, a, b - a);
}

// The point of the segment a-b nearest to p as seen along an orthographic view axis (0 to 5):
// the fraction t of the projection in the axis's two view-plane coordinates, clamped to
// [0, 1], and out = a + t (b - a) in three dimensions. A segment seen end-on answers 0 and a.
// Any other axis measures in x and y.
template <class T>
T ProjectionPntToEdgAxis(Vec3<T>& out, Vec3<T> const& p, Vec3<T> const& a, Vec3<T> const& b,
                         e_PAxis axis) {
    bool const ortho = IsOrthoPAxis(axis);
    Vec3<T> const d = b - a;
    T t = ProjPntToLineNormXY(p, a, d, ortho ? s_xpaxis[axis] : 0, ortho ? s_ypaxis[axis] : 1);
    if (t > T(1)) t = T(1);
    if (t < T(0)) t = T(0);
    out = a + d * t;
    return t;
}

// Writes pt projected onto the plane through p with normal n and returns t, the signed
// distance from the plane when n has unit length (positive on the side n points to). A zero
// normal gives t = 0 and pt itself.
template <class T>
T ProjectionPntToPlane(Vec3<T>& out, Vec3<T> const& pt, Vec3<T> const& p, Vec3<T> const& n) {
    T const t = ProjPntToLineNorm(pt, p, n);
    out = pt - n * t;
    return t;
}

// Distance from pt to the segment a-b; a zero-length segment gives the distance to b.
double DistPntEdg(Vec3<double> const& pt, Vec3<double> const& a, Vec3<double> const& b);

// Distance from pt to the line through p with direction d (d must not be zero).
double DistPntLineNorm(Vec3<double> const& pt, Vec3<double> const& p, Vec3<double> const& d);

// ---- Normals, arcs, areas and angles -----------------------------------------------------------

// The unit normal of the plane through p0, p1, p2 (right hand from p0->p1 to p0->p2). False,
// n unchanged, when the edges from p0 are parallel or opposite within tol radians or a point
// coincides with p0; false with n written when the edges' cross product is shorter than
// s_eps5.
template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, Vec3<T> const& p0, Vec3<T> const& p1, Vec3<T> const& p2, T tol);

// The same over a polygon given by indexes: the points at the first, the second and the last
// index. Fewer than three indexes: n becomes the zero vector and the result is false. (The form
// over a point store is beside the store, geom/elem/Points.h.)
template <class T>
bool CalcSurfNormFnc(VectorArray<Vec3<T>, T> const& pts, DynamicArray<int> const& idx, Vec3<T>& n,
                     T tol);

// The length of the circular arc from a through m (the arc's middle point) to b, also for arcs
// longer than a half circle; the chord length when the half chord or the height of m above it
// is below 1e-10.
template <class T>
T Arc3PntLength(Vec3<T> const& a, Vec3<T> const& m, Vec3<T> const& b);

// The length of the circular arc from a through m to b, m anywhere on the arc: a curve sampled
// at the middle of a parameter range (a rational arc) gives a point off the arc's middle, which
// Arc3PntLength would read as a different circle. The chord length under the same 1e-10 tests
// as Arc3PntLength.
template <class T>
T ArcThrough3PntLength(Vec3<T> const& a, Vec3<T> const& m, Vec3<T> const& b);

// The unsigned angle at o between a and b in [0, pi]; -1 when a or b coincides with o.
template <class T>
T Angle3pnt2D(Vec2<T> const& a, Vec2<T> const& o, Vec2<T> const& b) {
    return (a - o).Angle(b - o);
}

// ---- Collinearity and mitres -------------------------------------------------------------------

// Whether every point lies within tol radians of the direction P0 -> P1, measured from P0 (a
// point behind P0 fails unless tol is near pi; a point equal to P0 passes). Fewer than three
// points: true.
bool IsArrayCollinear(DynamicArray<Vec3<double>> const& pts, double tol);

// Whether a chain of loft segments is straight: every control point lies within tol of the
// line from the first control point of the first segment to the last control point of the
// last one. An empty chain, or a first or last segment with fewer than two control points,
// is not; segments with fewer than two control points in between are passed over. When the
// two ends coincide, the points must lie within tol of that end.
//
// C is a container of loft segments (Container<EngrLoftSeg<T>> const): slot k holds an item
// or null, and each item owns its curve segment in an SObject m_seg, whose Count() and
// PC(k).CalcCp() give the control points. A null item or segment counts as one without
// control points.
template <class C, class T>
bool IsMultiSegmentLinearFnc(C& segs, T tol) {
    auto const count = [&segs](int k) {
        auto const* item = segs[k];
        if (item == nullptr || item->m_seg.m_obj == nullptr) return 0;
        return static_cast<int>(item->m_seg.m_obj->Count());
    };
    int const n = segs.Length();
    if (n == 0 || count(0) < 2 || count(n - 1) < 2) return false;
    auto const pos = [&segs](int k, int i) { return segs[k]->m_seg.m_obj->PC(i).CalcCp(); };
    auto const a = pos(0, 0);
    auto const b = pos(n - 1, count(n - 1) - 1);
    for (int k = 0; k < n; ++k) {
        int const cps = count(k);
        if (cps < 2) continue;
        for (int i = 1; i < cps; ++i)
            if (tol < pos(k, i).DistLine(a, b)) return false;
    }
    return true;
}

// Writes the unit bisector of the forward directions a->b and b->c and returns the factor by
// which a parallel offset at b lies farther along it than the offset distance: 1 / cos(half
// the turning angle). When a = b or b = c the bisector is the other leg's direction (or zero)
// and the factor 1.
double NormalizeVector3PntFwd(Vec3<double>& dir, Vec3<double> const& a, Vec3<double> const& b,
                              Vec3<double> const& c);
