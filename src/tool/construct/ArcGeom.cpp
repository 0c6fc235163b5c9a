/*
 * Computes where an arc's corner, centre and tangent handles lie and how far it sweeps, from world
 * points and frames passed in. For a tangent arc the steps build on each other: an isosceles
 * completion gives the corner, the corner gives the tangent handles, and corner and handles
 * together give the centre. A three-point arc gets its centre from the perpendicular bisectors
 * instead. The sweep function then turns centre, start, a point on the way and end into a signed
 * angle. Results are worked out in locals and checked before an output is written, so a refusal
 * leaves the caller's point alone.
 */
#include "tool/construct/ArcGeom.h"

#include "base/CwAcw.h"
#include "base/Line.h"

#include <cmath>
#include <numbers>

namespace {

// Below this magnitude the cosine of the apex angle counts as a right angle: the apex would lie
// farther away than any modelled size (1e12 times the base).
constexpr double c_arcgeom_right_cos = 1e-12;
// Start-ahead and end-behind directions closer than this (radians) are parallel tangents.
constexpr double c_arcgeom_parallel_tan = 0.001;

constexpr double c_arcgeom_two_pi = 2.0 * std::numbers::pi;

bool ArcGeomExactlyEqual(Vec3<double> const& a, Vec3<double> const& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// X := A + s * unit(dir) with s = |A - C| / 2 / cos(angle(dir, C - A)).
bool ArcGeomIsoscelesAlong(Vec3<double> const& A, Vec3<double> const& dir, Vec3<double> const& C,
                           Vec3<double>& X) {
    // Example: with A and C 2 apart and an angle of 60 degrees, s = 2 / 2 / 0.5 = 2, an
    // equilateral triangle. At 120 degrees the cosine is -0.5 and s = -2, which puts X on the
    // opposite ray. Reversing dir flips both the cosine and the unit vector, so it leads to the
    // same apex. A negative angle is taken as no answer.
    double const theta = dir.Angle(C - A);
    if (theta < 0.0) return false;
    double const c = std::cos(theta);
    if (std::fabs(c) < c_arcgeom_right_cos) return false;
    double const s = A.Dist(C) / 2.0 / c;
    Vec3<double> const x = A + dir.Unit() * s;
    if (!std::isfinite(x.x) || !std::isfinite(x.y) || !std::isfinite(x.z)) return false;
    X = x;
    return true;
}

// The comparison is exact on purpose of the later checks: points that merely lie close together
// still go through, and the cosine and finiteness tests decide.
bool ArcGeomIsoscelesRefused(Vec3<double> const& A, Vec3<double> const& B, Vec3<double> const& C) {
    return ArcGeomExactlyEqual(A, B) || ArcGeomExactlyEqual(A, C) || ArcGeomExactlyEqual(B, C);
}

bool ArcGeomFinite(Vec3<double> const& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

bool ArcGeomCoincide(Vec3<double> const& a, Vec3<double> const& b) {
    return std::fabs(a.x - b.x) < s_eps5 && std::fabs(a.y - b.y) < s_eps5 &&
           std::fabs(a.z - b.z) < s_eps5;
}

bool completeIsoscelesTriangleC_AC(Vec3<double> const& A, Vec3<double> const& B,
                                   Vec3<double> const& C, Vec3<double>& X) {
    if (ArcGeomIsoscelesRefused(A, B, C)) return false;
    return ArcGeomIsoscelesAlong(A, B - A, C, X);
}

bool completeIsoscelesTriangleC_CA(Vec3<double> const& A, Vec3<double> const& B,
                                   Vec3<double> const& C, Vec3<double>& X) {
    if (ArcGeomIsoscelesRefused(A, B, C)) return false;
    return ArcGeomIsoscelesAlong(A, A - B, C, X);
}

double ArcSweepFrom3Pnt(CSys<double> const& plane, Vec3<double> const& C, Vec3<double> const& A,
                        Vec3<double> const& M, Vec3<double> const& B) {
    if (ArcGeomCoincide(A, M) || ArcGeomCoincide(M, B)) return 0.0;
    Vec3<double> const a = (A - C).Unit();
    Vec3<double> const m = (M - C).Unit();
    Vec3<double> const b = (B - C).Unit();
    // s1 is the side of M and s2 the side of B, both seen from A. B on A or straight opposite it
    // has no side, so s2 then takes the direction from M to B. For a full turn with M at 90
    // degrees anticlockwise, M to B runs clockwise, and the last branches return 2 pi - 0.
    int const s1 = plane.CalcAcwWorld(a, m).m_value;
    int s2 = plane.CalcAcwWorld(a, b).m_value;
    if (s2 == e_CwAcw::c_undecided) s2 = plane.CalcAcwWorld(m, b).m_value;
    double const am = a.Angle(m);
    double const ab = a.Angle(b);
    if (am < 0.0 || ab < 0.0 || s2 == e_CwAcw::c_undecided) return 0.0;
    if (s1 == e_CwAcw::c_undecided) {
        // M on the line through A and the centre: only M straight opposite A is a point of the
        // arc. The arc then runs through the half turn, so it takes the longer way to an end
        // that lies short of the half turn on either side.
        if (am < std::numbers::pi / 2.0 || ab == 0.0) return 0.0;
        return s2 == e_CwAcw::c_cw ? c_arcgeom_two_pi - ab : -(c_arcgeom_two_pi - ab);
    }
    // The side of M sets the direction of travel, and ab is the shorter way to B. With M at 30 and
    // B at 90 degrees anticlockwise the sweep is +90. With M at 120 the arc would meet B before M,
    // so it goes the other way: -270. With M at 30 and B at 90 clockwise it is +270.
    if (s1 == e_CwAcw::c_cw) {
        if (s2 == e_CwAcw::c_cw) return am < ab ? -ab : c_arcgeom_two_pi - ab;
        return -(c_arcgeom_two_pi - ab);
    }
    if (s2 == e_CwAcw::c_cw) return c_arcgeom_two_pi - ab;
    return am < ab ? ab : -(c_arcgeom_two_pi - ab);
}

bool ArcGeomCircumcentre(Vec3<double>& out, Vec3<double> const& p1, Vec3<double> const& p2,
                         Vec3<double> const& p3, Vec3<double> const& k) {
    // n runs along the bisector of p2-p3, and t is chosen so that m1 + n * t also lies on the
    // bisector of p1-p2. For (1,0), (0,1), (-1,0) with k = z: n = (1,-1), den = 2, t = 0.5, and
    // (-0.5,0.5) + (0.5,-0.5) gives the centre (0,0).
    Vec3<double> const n = (p2 - p3).Cross(k);
    double const den = (p1 - p2).Dot(n);
    if (den == 0.0) return false;
    Vec3<double> const m1 = (p2 + p3) * 0.5;
    Vec3<double> const m2 = (p1 + p2) * 0.5;
    double const t = (p1 - p2).Dot(m2 - m1) / den;
    Vec3<double> const c = m1 + n * t;
    if (!ArcGeomFinite(c)) return false;
    out = c;
    return true;
}

bool ArcCentre3Pnt(Vec3<double>& out, CSys<double> const& tool, Vec3<double> const& start,
                   Vec3<double> const& middle, Vec3<double> const& end) {
    if (ArcGeomCoincide(start, end) || ArcGeomCoincide(end, middle) ||
        ArcGeomCoincide(start, middle))
        return false;
    Vec3<double> c;
    if (!ArcGeomCircumcentre(c, start, middle, end, tool.k)) return false;
    ProjectionPntToPlane(out, c, tool.origin, tool.k);
    return true;
}

bool ArcCentreTangent(Vec3<double>& out, CSys<double> const& work, Vec3<double> const& start,
                      Vec3<double> const& end, Vec3<double> const& startAhead,
                      Vec3<double> const& endBehind, Vec3<double> const& X) {
    if (ArcGeomCoincide(start, end)) return false;
    Vec3<double> const t1 = (startAhead - start).Unit();
    Vec3<double> const t2 = (endBehind - end).Unit();
    double const tanAngle = t1.Angle(t2);
    Vec3<double> c;
    // Zero-length directions that yield a negative angle land in this branch too.
    if (tanAngle < c_arcgeom_parallel_tan) {
        c = (start + end) * 0.5;
    } else {
        // d is the normal to the start tangent within the plane, and t picks the point on it whose
        // line to the end is at right angles to the end tangent. Start (1,0), end (0,1), corner
        // (1,1): d = (1,0), den = 1, t = -1, centre (0,0).
        Vec3<double> const d = (X - start).Cross(work.k);
        Vec3<double> const v = X - end;
        double const den = v.Dot(d);
        if (den == 0.0) return false;
        double const t = (end - start).Dot(v) / den;
        c = start + d * t;
        if (!ArcGeomFinite(c)) return false;
    }
    ProjectionPntToPlane(out, c, work.origin, work.k);
    return true;
}

void ArcTangentsFromSweep(s_ArcTangents& out, CSys<double> const& tool, Vec3<double> const& start,
                          Vec3<double> const& end, double sweep) {
    double const L = start.Dist(end) / 3.0;
    // The frame's j is the tangent at the start only while its i points from the centre to the
    // start, which ToolCSysOriginIPntModif is called for in the arc tool.
    Vec3<double> const j = tool.j;
    Vec3<double> w = j;
    tool.RotateVectorACW(w, sweep);
    double const s = sweep > 0.0 ? 1.0 : -1.0;
    out.startAhead = start + j * (s * L);
    out.startBehind = start - j * (s * L);
    out.endBehind = end - w * (s * L);
    out.endAhead = end + w * (s * L);
}

Vec3<double> ArcTangentsFromCorner(s_ArcTangents& io, bool const place[4],
                                   Vec3<double> const& start, Vec3<double> const& end,
                                   Vec3<double> const& X) {
    // The angle has to be read before startAhead is overwritten below, because it tells which of
    // the two arcs over the chord is current.
    double const theta = (io.startAhead - start).Angle(X - start);
    double L = start.Dist(end) / 3.0;
    if (!(theta < std::numbers::pi / 2.0)) L = -L;
    if (place[0]) io.startBehind = start + (start - X).Unit() * L;
    if (place[1]) io.startAhead = start + (X - start).Unit() * L;
    if (place[2]) io.endAhead = end + (end - X).Unit() * L;
    if (place[3]) io.endBehind = end + (X - end).Unit() * L;
    // For start (1,0), end (0,1) and corner (1,1) the sum is (0,1) + (1,0) = (1,1), towards the
    // short arc. With L negated and the handles turned over it is (-1,-1), towards the long one. A
    // handle that was not placed takes part with the position it came in with.
    return (io.startAhead - start).Unit() + (io.endBehind - end).Unit();
}
