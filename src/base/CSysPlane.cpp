// The operations of CSys<T> in the frame's XY plane: plane sides and quadrants, orientation
// and angles, direction snapping, pick rays, box outlines, mirroring and polyline offsets.

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/CwAcw.h"
#include "base/Line.h"
#include "base/VectorArray.h"

#include <cmath>
#include <numbers>
#include <type_traits>

static constexpr double s_pi = std::numbers::pi;
// The angle and length window of the plane tests, compared in double also for float frames.
static constexpr double s_eps10 = 1e-10;

// ---- Plane tests and classification --------------------------------------------------------

template <class T>
T CSys<T>::CheckPlaneSide(V3 const& p) const {
    return (p - origin).Unit().Angle(k) < T(s_pi / 2) ? T(1) : T(-1);
}

template <class T>
bool CSys<T>::IsPntsOnPlane(Pts3 const& pts, T tol) const {
    for (int m = 0; m < pts.Length(); ++m)
        if (std::abs(ProjPntToLineNorm(pts[m], origin, k)) > tol) return false;
    return true;
}

template <class T>
int CSys<T>::CheckQuadrant(V3 const& v) const {
    T const right = T(s_pi / 2);
    T const half = T(s_pi);
    T const a = v.Angle(i);
    T const b = v.Angle(j);
    if (a <= right && b <= right) return 0;
    bool const left = right <= a && a <= half;
    if (left && b <= right) return 1;
    if (left && right <= b && b <= half) return 2;
    return 3;
}

template <class T>
e_PAxis CSys<T>::CalcPAxis(T tol) const {
    bool const atZero =
        std::abs(origin.x) < tol && std::abs(origin.y) < tol && std::abs(origin.z) < tol;
    bool const unitI = std::abs(i.x) == T(1) || std::abs(i.y) == T(1) || std::abs(i.z) == T(1);
    return atZero && unitI ? k.CalcPAxis(tol) : e_PAxisNone;
}

// ---- Orientation ---------------------------------------------------------------------------

// The orientation value of the sign of c (or of a sum of turning angles).
template <class T>
static e_CwAcw SignToCwAcw(T c) {
    if (c > T(0)) return e_CwAcw(e_CwAcw::c_acw);
    if (c < T(0)) return e_CwAcw(e_CwAcw::c_cw);
    return e_CwAcw(e_CwAcw::c_undecided);
}

// The summed signed turning angles of the open polyline pts seen through pair (a 3-D vector
// to its 2-D view); a corner counts anticlockwise when its legs' cross product is positive.
// A corner with a zero-length leg has no turning angle and adds nothing; one with parallel
// legs adds nothing either when skipParallel is set, otherwise it counts clockwise.
template <class T, class Pair>
static e_CwAcw TurnOrientation(VectorArray<Vec3<T>, T> const& pts, Pair const& pair,
                               bool skipParallel) {
    int const n = pts.Length();
    if (n < 3) return e_CwAcw(e_CwAcw::c_undecided);
    T sum = T(0);
    for (int m = 0; m + 2 < n; ++m) {
        Vec2<T> const a = pair(pts[m + 1] - pts[m]);
        Vec2<T> const b = pair(pts[m + 2] - pts[m + 1]);
        T const theta = a.Angle(b);
        if (theta < T(0)) continue;
        T const c = a.Cross(b);
        if (c > T(0))
            sum += theta;
        else if (c < T(0) || !skipParallel)
            sum -= theta;
    }
    return SignToCwAcw(sum);
}

template <class T>
e_CwAcw CSys<T>::CalcAcwWorld(V3 const& a, V3 const& b) const {
    return SignToCwAcw(LocalPair(a).Cross(LocalPair(b)));
}

template <class T>
e_CwAcw CSys<T>::CalcAcwWorld(Pts3 const& pts) const {
    return TurnOrientation(
        pts, [this](V3 const& v) { return LocalPair(v); }, false);
}

template <class T>
e_CwAcw CSys<T>::CalcOrient2D(Pts3 const& pts) {
    return TurnOrientation(
        pts, [](V3 const& v) { return V2(v.x, v.y); }, true);
}

// ---- Angles --------------------------------------------------------------------------------

template <class T>
T CSys<T>::AngleAcwVectorWorld(V3 const& v) const {
    V2 q = LocalPair(v);
    T const len = q.Length();
    q = static_cast<double>(len) > s_eps10 ? q / len : V2(T(0), T(0));
    T const a = V2(T(1), T(0)).Angle(q);
    if (a < T(0)) return T(-1);
    if (!(q.y < T(0))) return a;
    // Just below i the angle rounds to 2·pi, which lies outside [0, 2·pi).
    T const r = T(2 * s_pi) - a;
    return r < T(2 * s_pi) ? r : T(0);
}

template <class T>
T CSys<T>::AngleAcwPntWorld(V3 const& p, T ref) const {
    V2 q;
    CalcPntWorldToCs(q, p);
    T a = V2(T(1), T(0)).Angle(q);
    // A point on the axis k has no angle; shifting the -1 into the window would pass it off
    // as a real angle.
    if (a < T(0)) return T(-1);
    // Below i the angle is the negative of the unsigned one (2·pi - a lies above pi and is
    // brought back by -2·pi; for a = pi it stays pi); negating keeps ±pi/2 exact.
    if (q.y < T(0) && a < T(s_pi)) a = -a;
    double const ad = a;
    if (-s_eps10 < ad && ad < s_eps10) a = T(0);
    if (s_pi - s_eps10 < ad && ad < s_pi + s_eps10) a = T(s_pi);

    // The window (c - pi, c + pi) around the reference: c = (n ± 1/2)·pi with n = ref / pi
    // truncated, on the side of n that ref (or, for ref = 0, the angle) lies on. n stays a
    // real number so that a wild reference cannot overflow an integer.
    double const n = std::trunc(static_cast<double>(ref) / s_pi);
    bool const up = n >= 1.0 || (n == 0.0 && (ref > T(0) || (ref == T(0) && a > T(0))));
    double const cUnits = up ? 2.0 * n + 1.0 : 2.0 * n - 1.0; // c in units of pi/2
    double const c = cUnits * (s_pi / 2);

    // a + 2·pi·k lies on the window's edge only for a = ±pi/2 exactly, where it lands on both
    // edges at once (c - pi and c + pi show the same direction). The edge nearer the
    // reference is the continuation the caller wants; c itself would turn the point by pi.
    T const quarter = T(s_pi / 2);
    if (a == quarter || a == -quarter) {
        double const aUnits = a > T(0) ? 1.0 : -1.0;
        double const lowUnits = cUnits - 2.0;
        if (std::fmod(lowUnits - aUnits, 4.0) == 0.0) {
            double const kLow = (lowUnits - aUnits) / 4.0;
            double const turns = static_cast<double>(ref) <= c ? kLow : kLow + 1.0;
            return static_cast<T>(static_cast<double>(a) + 2.0 * s_pi * turns);
        }
    }
    double const turns = std::round((c - static_cast<double>(a)) / (2.0 * s_pi));
    return static_cast<T>(static_cast<double>(a) + 2.0 * s_pi * turns);
}

// ---- Direction snapping --------------------------------------------------------------------

template <class T>
void CSys<T>::AngleSnap(V3& out, V3 const& p0, V3 const& p1, T step) const {
    V3 const dir = (p0 - p1).Unit();
    T a = dir.Angle(i);
    if (a <= T(0) || a >= T(s_pi)) {
        out = dir;
        return;
    }
    if (step > T(0)) {
        // Halves round away from zero; a step so small that the count of steps leaves the
        // 32-bit range snaps nothing.
        double const m = std::round(static_cast<double>(a) / static_cast<double>(step));
        if (m <= 2147483647.0) a = static_cast<T>(static_cast<int>(m)) * step;
    }
    T const s = CalcAcwWorld(i, dir) == e_CwAcw::c_acw ? T(1) : T(-1);
    CalcVectorCsToWorld(out, V3(std::cos(a), s * std::sin(a), T(0)));
}

// Unit(a·i + b·j) with the signs of the quadrant q: 0 (+, +), 1 (-, +), 2 (-, -), 3 (+, -).
template <class T>
static Vec3<T> QuadrantDiagonal(CSys<T> const& f, int q, T a, T b) {
    T const si = (q == 1 || q == 2) ? T(-1) : T(1);
    T const sj = q >= 2 ? T(-1) : T(1);
    return (f.i * (si * a) + f.j * (sj * b)).Unit();
}

template <class T>
void CSys<T>::CrossSnap(V3& out, V3 const& p0, V3 const& p1) const {
    out = QuadrantDiagonal(*this, CheckQuadrant(p0 - p1), T(1), T(1));
}

template <class T>
void CSys<T>::CrossSnapShape(V3& out, V3 const& p0, V3 const& p1, V2 const& size, int flag) const {
    T const a = flag == 0 ? size.x : size.y;
    T const b = flag == 0 ? size.y : size.x;
    out = QuadrantDiagonal(*this, CheckQuadrant(p0 - p1), a, b);
}

// ---- Pick rays -----------------------------------------------------------------------------

template <class T>
void CSys<T>::IntersectEventCSys(V3& out, BRay<T> const& ray) const {
    // The window is centred on pi/2 as T holds it, the angle that an exactly parallel ray
    // gives; around the double value a float ray would never count as parallel.
    double const right = T(s_pi / 2);
    double const a = ray.direction.Angle(k);
    if (right - s_eps10 < a && a < right + s_eps10)
        ProjectionPntToPlane(out, ray.origin, origin, k);
    else
        ray.IntersectRayPlane(out, origin, k);
}

template <class T>
void CSys<T>::IntersectEventCSysCsFast(V2& out2, BRay<T> const& ray, int axis) const {
    if (IsOrthoPAxis(axis)) {
        int const u = s_xpaxis[axis];
        int const v = s_ypaxis[axis];
        out2.x = T(s_xpsign[axis]) * (ray.origin[u] - origin[u]);
        out2.y = T(s_ypsign[axis]) * (ray.origin[v] - origin[v]);
        return;
    }
    V3 hit;
    if constexpr (std::is_same_v<T, double>)
        ray.IntersectRayPlaneFast(hit, origin, k);
    else // the same untested crossing, which the ray type offers for double only
        hit = ray.origin + ray.direction * ((origin - ray.origin).Dot(k) / ray.direction.Dot(k));
    CalcPntWorldToCs(out2, hit);
}

// ---- Outlines, mirroring and offsetting ----------------------------------------------------

template <class T>
void CSys<T>::OutlineBox(Pts3& out, BBox<T> const& box, T z) const {
    out.ReAlloc(5);
    CalcPntCsToWorld(out[0], box.min.x, box.min.y, z);
    CalcPntCsToWorld(out[1], box.max.x, box.min.y, z);
    CalcPntCsToWorld(out[2], box.max.x, box.max.y, z);
    CalcPntCsToWorld(out[3], box.min.x, box.max.y, z);
    out[4] = out[0];
}

template <class T>
void CSys<T>::OutlineBOXtop(Pts3& out, BBox<T> const& box) const {
    OutlineBox(out, box, box.max.z);
}

template <class T>
void CSys<T>::OutlineBOXbottom(Pts3& out, BBox<T> const& box) const {
    OutlineBox(out, box, box.min.z);
}

// The mitre direction at b of the path a -> b -> c and the factor 1 / cos(half the turn) by
// which a parallel offset stretches along it; computed in double for both frame types.
template <class T>
static T Mitre(Vec3<T>& u, Vec3<T> const& a, Vec3<T> const& b, Vec3<T> const& c) {
    auto const d = [](Vec3<T> const& v) { return Vec3<double>(v.x, v.y, v.z); };
    Vec3<double> dir;
    double const f = NormalizeVector3PntFwd(dir, d(a), d(b), d(c));
    u = Vec3<T>(static_cast<T>(dir.x), static_cast<T>(dir.y), static_cast<T>(dir.z));
    return static_cast<T>(f);
}

template <class T>
void CSys<T>::Offset(Pts3& out1, Pts3& out2, Pts3 const& src, int lrc, T d) const {
    // The mitres read the neighbours of each point, so the source must survive the writes.
    if (&out1 == &src || &out2 == &src) {
        Pts3 const copy(src);
        Offset(out1, out2, copy, lrc, d);
        return;
    }
    int const n = src.Length();
    bool closed = false;
    if constexpr (std::is_same_v<T, double>)
        closed = src.IsClosed();
    else
        closed = n >= 3 && src[n - 1] == src[0];
    out1.ReAlloc(n);
    out2.ReAlloc(n);
    for (int m = 0; m < n; ++m) {
        V3 const& p = src[m];
        V3 u(T(0), T(0), T(0)); // a lone point has no direction: it stays put
        T f = T(1);
        if (closed && (m == 0 || m == n - 1)) // the corner where the polyline closes
            f = Mitre(u, src[n - 2], p, src[1]);
        else if (m > 0 && m < n - 1)
            f = Mitre(u, src[m - 1], p, src[m + 1]);
        else if (m == 0 && n > 1)
            u = (src[1] - p).Unit();
        else if (m == n - 1 && n > 1)
            u = (p - src[n - 2]).Unit();
        V3 const w = k.Cross(u).Unit();
        switch (lrc) {
        case 2:
            out1[m] = p + w * (f * d / T(2));
            out2[m] = p - w * (f * d / T(2));
            break;
        case 1:
            out1[m] = p + w * (f * d);
            out2[m] = p;
            break;
        case 0:
            out1[m] = p;
            out2[m] = p - w * (f * d);
            break;
        default: // no side: the source unchanged, rather than whatever the arrays held
            out1[m] = p;
            out2[m] = p;
            break;
        }
    }
}

// ---- Instances -----------------------------------------------------------------------------
//
// The class itself is instantiated in base/CSys.cpp; the members defined here are
// instantiated one by one.

#define CSYS_PLANE_INSTANCES(T)                                                                    \
    template T CSys<T>::CheckPlaneSide(Vec3<T> const&) const;                                      \
    template bool CSys<T>::IsPntsOnPlane(VectorArray<Vec3<T>, T> const&, T) const;                 \
    template int CSys<T>::CheckQuadrant(Vec3<T> const&) const;                                     \
    template e_PAxis CSys<T>::CalcPAxis(T) const;                                                  \
    template e_CwAcw CSys<T>::CalcAcwWorld(Vec3<T> const&, Vec3<T> const&) const;                  \
    template e_CwAcw CSys<T>::CalcAcwWorld(VectorArray<Vec3<T>, T> const&) const;                  \
    template e_CwAcw CSys<T>::CalcOrient2D(VectorArray<Vec3<T>, T> const&);                        \
    template T CSys<T>::AngleAcwVectorWorld(Vec3<T> const&) const;                                 \
    template T CSys<T>::AngleAcwPntWorld(Vec3<T> const&, T) const;                                 \
    template void CSys<T>::AngleSnap(Vec3<T>&, Vec3<T> const&, Vec3<T> const&, T) const;           \
    template void CSys<T>::CrossSnap(Vec3<T>&, Vec3<T> const&, Vec3<T> const&) const;              \
    template void CSys<T>::CrossSnapShape(Vec3<T>&, Vec3<T> const&, Vec3<T> const&,                \
                                          Vec2<T> const&, int) const;                              \
    template void CSys<T>::IntersectEventCSys(Vec3<T>&, BRay<T> const&) const;                     \
    template void CSys<T>::IntersectEventCSysCsFast(Vec2<T>&, BRay<T> const&, int) const;          \
    template void CSys<T>::OutlineBox(VectorArray<Vec3<T>, T>&, BBox<T> const&, T) const;          \
    template void CSys<T>::OutlineBOXtop(VectorArray<Vec3<T>, T>&, BBox<T> const&) const;          \
    template void CSys<T>::OutlineBOXbottom(VectorArray<Vec3<T>, T>&, BBox<T> const&) const;       \
    template void CSys<T>::Offset(VectorArray<Vec3<T>, T>&, VectorArray<Vec3<T>, T>&,              \
                                  VectorArray<Vec3<T>, T> const&, int, T) const;

CSYS_PLANE_INSTANCES(double)
CSYS_PLANE_INSTANCES(float)
