#include "base/Line.h"

#include "base/BRay.h"

#include <cmath>
#include <numbers>

// ---- Segment and line intersections ------------------------------------------------------------

// A parameter within o of 0 becomes 0, then one within o of 1 becomes 1.
template <class T>
static void SnapToEnds(T& t, T o) {
    if (-o < t && t < o) t = T(0);
    if (T(1) - o < t && t < T(1) + o) t = T(1);
}

template <class T, class V, class R>
bool IntersectLinesFnc(T& t1, T& t2, V const& a0, V const& a1, V const& b0, V const& b1, T tol,
                       e_PAxis axis) {
    V const dA = a1 - a0;
    V const dB = b1 - b0;
    if (IsOrthoPAxis(axis)) {
        // No parallel test: a zero determinant gives parameters that fail every range test.
        CrossLinesInView(t1, t2, a0, dA, b0, dB, axis, 0.0);
    } else {
        R const rayA(a0, dA);
        R const rayB(b0, dB);
        t1 = rayA.ProjectRayToRay(rayB);
        t2 = rayB.ProjectRayToRay(rayA);
        if ((a0 + dA * t1).Dist(b0 + dB * t2) > tol) return false;
    }
    SnapToEnds(t1, tol / a0.Dist(a1));
    SnapToEnds(t2, tol / b0.Dist(b1));
    return T(0) <= t1 && t1 <= T(1) && T(0) <= t2 && t2 <= T(1);
}

bool intersectStraightLinesAxis(Vec3<double>& out, Vec3<double> const& a0, Vec3<double> const& a1,
                                Vec3<double> const& b0, Vec3<double> const& b1, int axis) {
    return intersectStraightLinesNormAxis<int>(out, a0, a1 - a0, b0, b1 - b0,
                                               static_cast<e_PAxis>(axis));
}

template <class Tag>
bool intersectStraightLinesNormAxis(Vec3<double>& out, Vec3<double> const& p, Vec3<double> const& d,
                                    Vec3<double> const& q, Vec3<double> const& e, e_PAxis axis) {
    double t = 0.0;
    double s = 0.0;
    if (!CrossLinesInView(t, s, p, d, q, e, axis, s_eps5)) return false;
    out = p + d * t;
    return true;
}

bool MinDistLineLine(double& s, double& t, Vec3<double> const& p, Vec3<double> const& d,
                     Vec3<double> const& q, Vec3<double> const& e) {
    // The closest pair solves (p + s·d - q - t·e) · d = 0 and (...) · e = 0; the system is
    // singular only for parallel (or zero) directions, perpendicular ones included in the rest.
    double const dd = d.Dot(d);
    double const ee = e.Dot(e);
    double const de = d.Dot(e);
    double const den = dd * ee - de * de;
    if (!(den > 0.0) || !std::isfinite(den)) return false;
    Vec3<double> const w = p - q;
    double const dw = d.Dot(w);
    double const ew = e.Dot(w);
    double const ss = (de * ew - ee * dw) / den;
    double const tt = (dd * ew - de * dw) / den;
    if (!std::isfinite(ss) || !std::isfinite(tt)) return false;
    s = ss;
    t = tt;
    return true;
}

// ---- Projections and distances -----------------------------------------------------------------

double ProjPntToLineNorm(Vec3<double>& foot, Vec3<double> const& pt, Vec3<double> const& p,
                         Vec3<double> const& d) {
    double const t = ProjPntToLineNorm(pt, p, d);
    foot = p + d * t;
    return t;
}

double DistPntEdg(Vec3<double> const& pt, Vec3<double> const& a, Vec3<double> const& b) {
    Vec3<double> const e = b - a;
    double const ee = e.Dot(e);
    double const r = ee == 0.0 ? 1.0 : (pt - a).Dot(e) / ee;
    if (r <= 0.0) return a.Dist(pt);
    if (r >= 1.0) return b.Dist(pt);
    return pt.Dist(a + e * r);
}

double DistPntLineNorm(Vec3<double> const& pt, Vec3<double> const& p, Vec3<double> const& d) {
    return (p - pt).Cross(d).Length() / d.Length();
}

// ---- Normals, arcs, areas and angles -----------------------------------------------------------

template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, Vec3<T> const& p0, Vec3<T> const& p1, Vec3<T> const& p2, T tol) {
    Vec3<T> const e1 = (p1 - p0).Unit();
    Vec3<T> const e2 = (p2 - p0).Unit();
    // Most corners are far from straight: the angle is needed only near 0 and pi.
    if (!(tol < T(0.1) && Vec3<T>::CosClearOfEnds(Vec3<T>::AngleCos(e1, e2)))) {
        T const alpha = e1.Angle(e2); // -1 for a point on p0
        // pi - tol is formed in double precision, also for float.
        if (tol >= alpha || static_cast<double>(alpha) >= std::numbers::pi - tol) return false;
    }
    n = e1.Cross(e2);
    T const len = n.Length();
    n.Normalize();
    return static_cast<double>(len) >= s_eps5;
}

// The three-point normal of a polygon listed by indexes: the first, second and last point.
template <class T, class Pos>
static bool PolygonNormal(DynamicArray<int> const& idx, Vec3<T>& n, T tol, Pos const& pos) {
    int const k = idx.Length();
    if (k < 3) {
        n = Vec3<T>(T(0), T(0), T(0));
        return false;
    }
    return CalcSurfNormFnc(n, pos(idx[0]), pos(idx[1]), pos(idx[k - 1]), tol);
}

template <class T>
bool CalcSurfNormFnc(VectorArray<Vec3<T>, T> const& pts, DynamicArray<int> const& idx, Vec3<T>& n,
                     T tol) {
    return PolygonNormal(idx, n, tol, [&pts](int i) -> Vec3<T> const& { return pts[i]; });
}

template <class T>
T Arc3PntLength(Vec3<T> const& a, Vec3<T> const& m, Vec3<T> const& b) {
    T const h = a.Dist(b) / T(2); // half the chord
    if (static_cast<double>(h) < 1e-10) return T(2) * h;
    T const s = m.DistLine(a, b); // the height of the arc
    if (static_cast<double>(s) < 1e-10) return T(2) * h;
    T const k = s * s + h * h;
    // Half the angle the arc subtends; its sine is 2hs/k, which rounding may push past 1. An
    // arc higher than its half chord is longer than a half circle and subtends more than pi.
    T sine = T(2) * h * s / k;
    if (sine > T(1)) sine = T(1);
    T half = std::asin(sine);
    if (s > h) half = T(std::numbers::pi) - half;
    return half * (k / s); // k / s is the diameter
}

template <class T>
T ArcThrough3PntLength(Vec3<T> const& a, Vec3<T> const& m, Vec3<T> const& b) {
    T const chord = a.Dist(b);
    if (static_cast<double>(chord) < 2e-10) return chord;
    if (static_cast<double>(m.DistLine(a, b)) < 1e-10) return chord;
    Vec3<T> const u = a - m;
    Vec3<T> const v = b - m;
    T const twiceArea = u.Cross(v).Length();
    // Half the angle the arc through m subtends is pi less the angle at m (the inscribed angle
    // over the other arc); atan2 keeps it exact on flat arcs, where the angle at m is near pi.
    T const half = std::atan2(twiceArea, -u.Dot(v));
    // The radius is |u| |v| chord / (2 twiceArea), the length twice the radius times half.
    return half * (u.Length() * v.Length() * chord / twiceArea);
}

// ---- Collinearity and mitres -------------------------------------------------------------------

bool IsArrayCollinear(DynamicArray<Vec3<double>> const& pts, double tol) {
    int const n = pts.Length();
    if (n < 3) return true;
    Vec3<double> const r = (pts[1] - pts[0]).Unit();
    for (int k = 2; k < n; ++k)
        if (tol < r.Angle((pts[k] - pts[0]).Unit())) return false;
    return true;
}

double NormalizeVector3PntFwd(Vec3<double>& dir, Vec3<double> const& a, Vec3<double> const& b,
                              Vec3<double> const& c) {
    Vec3<double> const f1 = (b - a).Unit();
    Vec3<double> const f2 = (c - b).Unit();
    dir = (f1 + f2).Unit();
    double const turn = f1.Angle(f2);
    if (turn < 0.0) return 1.0; // a zero leg: no corner to stretch over
    return 1.0 / std::cos(turn / 2.0);
}

// ---- Instances ---------------------------------------------------------------------------------

template bool
IntersectLinesFnc<double, Vec3<double>, BRay<double>>(double&, double&, Vec3<double> const&,
                                                      Vec3<double> const&, Vec3<double> const&,
                                                      Vec3<double> const&, double, e_PAxis);
template bool IntersectLinesFnc<float, Vec3<float>, BRay<float>>(float&, float&, Vec3<float> const&,
                                                                 Vec3<float> const&,
                                                                 Vec3<float> const&,
                                                                 Vec3<float> const&, float,
                                                                 e_PAxis);
template bool intersectStraightLinesNormAxis<int>(Vec3<double>&, Vec3<double> const&,
                                                  Vec3<double> const&, Vec3<double> const&,
                                                  Vec3<double> const&, e_PAxis);
template bool intersectStraightLinesNormAxis<void>(Vec3<double>&, Vec3<double> const&,
                                                   Vec3<double> const&, Vec3<double> const&,
                                                   Vec3<double> const&, e_PAxis);
template bool CalcSurfNormFnc<double>(Vec3<double>&, Vec3<double> const&, Vec3<double> const&,
                                      Vec3<double> const&, double);
template bool CalcSurfNormFnc<float>(Vec3<float>&, Vec3<float> const&, Vec3<float> const&,
                                     Vec3<float> const&, float);
template bool CalcSurfNormFnc<double>(VectorArray<Vec3<double>, double> const&,
                                      DynamicArray<int> const&, Vec3<double>&, double);
template bool CalcSurfNormFnc<float>(VectorArray<Vec3<float>, float> const&,
                                     DynamicArray<int> const&, Vec3<float>&, float);
template double Arc3PntLength<double>(Vec3<double> const&, Vec3<double> const&,
                                      Vec3<double> const&);
template float Arc3PntLength<float>(Vec3<float> const&, Vec3<float> const&, Vec3<float> const&);
template double ArcThrough3PntLength<double>(Vec3<double> const&, Vec3<double> const&,
                                             Vec3<double> const&);
template float ArcThrough3PntLength<float>(Vec3<float> const&, Vec3<float> const&,
                                           Vec3<float> const&);
