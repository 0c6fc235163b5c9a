#include "base/LegacyGeometry2D.h"

#include <cmath>

namespace {

constexpr double c_detTol = 1e-10;
constexpr double c_parLo = 1e-4;
constexpr double c_parHi = 0.9999;
constexpr double c_parOver = 1.0001;

// Where the segment p + s * d meets the edge a + t * e: writes s and t. False when the two
// directions are parallel within c_detTol.
bool CrossParams(Vec2<double> const& p, Vec2<double> const& d, Vec2<double> const& a,
                 Vec2<double> const& e, double& s, double& t) {
    double const den = e.Cross(d);
    if (-c_detTol < den && den < c_detTol) return false;
    Vec2<double> const w = a - p;
    s = e.Cross(w) / den;
    t = d.Cross(w) / den;
    return true;
}

bool Within01(double v) {
    return 0.0 <= v && v <= 1.0;
}

// A parameter strictly within 1e-4 of 0 or of 1.
bool NearEnd(double v) {
    return (-c_parLo < v && v < c_parLo) || (c_parHi < v && v < c_parOver);
}

// The same parameter snapped to the end it lies near.
double SnapEnd(double v) {
    if (-c_parLo < v && v < c_parLo) return 0.0;
    if (c_parHi < v && v < c_parOver) return 1.0;
    return v;
}

Vec2<double> UnitOrZero(Vec2<double> const& v) {
    double const len = v.Length();
    return len > c_detTol ? v / len : Vec2<double>(0.0, 0.0);
}

bool AllInside(Vec2<double> const* pts, int const* idx, int n, int const* polyIdx, int polyN) {
    for (int k = 0; k < n; ++k)
        if (!isPntInsidePoly2D(pts[idx[k]], pts, polyIdx, polyN)) return false;
    return true;
}

} // namespace

double projectionPntToLineParam2D(Vec2<double> const& p, Vec2<double> const& a,
                                  Vec2<double> const& b) {
    Vec2<double> const d = b - a;
    double const dd = d.Dot(d);
    return dd == 0.0 ? 0.0 : (p - a).Dot(d) / dd;
}

double angle3pntACWportAxis(Vec3<double> const& p0, Vec3<double> const& p1, Vec3<double> const& p2,
                            int axis) {
    if (!IsOrthoPAxis(axis)) return -1.0; // no view plane to measure in
    int const x = s_xpaxis[axis];
    int const y = s_ypaxis[axis];
    Vec2<double> const u = UnitOrZero(Vec2<double>(p1[x] - p0[x], p1[y] - p0[y]));
    Vec2<double> const v = UnitOrZero(Vec2<double>(p2[x] - p1[x], p2[y] - p1[y]));
    double const theta = u.Angle(v); // -1 for a zero leg, whose cross product is 0 below
    return u.Cross(v) < 0.0 ? 6.283185307179586 - theta : theta;
}

bool intersectClosedEdges(Vec2<double> const& a0, Vec2<double> const& a1, Vec2<double> const& b0,
                          Vec2<double> const& b1) {
    double s = 0.0;
    double t = 0.0;
    if (!CrossParams(a0, a1 - a0, b0, b1 - b0, s, t)) return false;
    return Within01(SnapEnd(s)) && Within01(SnapEnd(t));
}

bool intersectOpenEdges(Vec2<double> const& a0, Vec2<double> const& a1, Vec2<double> const& b0,
                        Vec2<double> const& b1) {
    double s = 0.0;
    double t = 0.0;
    if (!CrossParams(a0, a1 - a0, b0, b1 - b0, s, t)) return false;
    if (NearEnd(s) || NearEnd(t)) return false;
    return Within01(s) && Within01(t);
}

int intersectEdgePoly2D(Vec2<double> const& p, Vec2<double> const& q, Vec2<double> const* pts,
                        int const* idx, int n) {
    Vec2<double> const b = q - p;
    int marker = -2; // the last edge whose crossing lay at its end
    int count = 0;
    for (int k = 0; k < n; ++k) {
        Vec2<double> const& a = pts[idx[k]];
        Vec2<double> const e = pts[idx[(k + 1) % n]] - a;
        double g = 0.0; // on p -> q
        double h = 0.0; // on the edge
        if (!CrossParams(p, b, a, e, g, h) || !Within01(g) || !Within01(h)) continue;
        if (h < c_parLo) {
            if (k != marker + 1) ++count; // else counted at the previous edge's end
        } else {
            ++count;
            if (c_parHi < h && h < 1.0) marker = k;
        }
    }
    return count;
}

bool isPntInsidePoly2D(Vec2<double> const& p, Vec2<double> const* pts, int const* idx, int n) {
    if (n < 1) return false;
    double maxX = pts[idx[0]].x;
    for (int k = 1; k < n; ++k)
        if (pts[idx[k]].x > maxX) maxX = pts[idx[k]].x;
    // A far point to the right, slightly raised so that the segment rarely meets a vertex.
    double const m = std::fabs(maxX);
    Vec2<double> const far(maxX + m, p.y + m / 3.141592653589793);
    if (intersectEdgePoly2D(p, far, pts, idx, n) % 2 == 0) return false;
    for (int k = 0; k < n; ++k)
        if (pts[idx[k]] == p) return false;
    return true;
}

bool isConectionEdgePoly2D(Vec2<double> const& p, Vec2<double> const& q, Vec2<double> const* pts,
                           int const* idx, int n) {
    Vec2<double> const b = q - p;
    for (int k = 1; k <= n; ++k) {
        Vec2<double> const& a = pts[idx[k - 1]];
        Vec2<double> const g = pts[idx[k % n]] - a;
        double s = 0.0; // on p -> q
        double t = 0.0; // on the edge
        if (!CrossParams(p, b, a, g, s, t)) continue;
        if (c_parLo < s && s < c_parHi && -c_parLo < t && t < c_parOver) return true;
    }
    return false;
}

int whichPolyInsidePoly2D(Vec2<double> const* pts, int const* idxA, int const* idxB, int nA,
                          int nB) {
    if (nA < 1 || nB < 1) return 2; // an empty polygon has no first point to test
    if (isPntInsidePoly2D(pts[idxA[0]], pts, idxB, nB))
        return AllInside(pts, idxA, nA, idxB, nB) ? 0 : 2;
    if (!isPntInsidePoly2D(pts[idxB[0]], pts, idxA, nA)) return 2;
    return AllInside(pts, idxB, nB, idxA, nA) ? 1 : 2;
}
