#pragma once

// BRay<T>: the line value of the module, a point and a direction (the point at parameter t is
// origin + t·direction). It stands for a ray or infinite line (a pick ray, a tangent, a
// construction line) or, in the plane operations, for a plane (a point on it and its normal).
// BRay2<T> is the 2-D twin for crossing two lines in a plane.
//
// Both are compiled once for double and float in base/BRay.cpp; members marked "double only"
// exist for BRay<double>. The float instance computes in single precision and compares its
// determinants with the same thresholds in double precision. Parallel or degenerate input is
// answered by the results: false (outputs unchanged), 0, or the largest finite T as a
// parameter (a marker, not a position).

#include "base/Vec2.h"
#include "base/Vec3.h"

#include <type_traits>

class MemBlockR;

// Where on an edge (or curve segment) a tangent ray starts and which way it points.
enum e_TanPos : int {
    e_TanStart = 0,    // at the start, start to end
    e_TanStartFwd = 1, // at the start, start to end
    e_TanStartRev = 2, // at the start, end to start
    e_TanMid = 3,      // at the midpoint, start to end
    e_TanEnd = 4,      // at the end, start to end
    e_TanEndRev = 5,   // at the end, end to start
    e_TanEndFwd = 6,   // at the end, start to end
};

template <class T>
class BRay {
public:
    Vec3<T> origin;    // the start; for a plane, a point on the plane
    Vec3<T> direction; // for a plane, its normal

    // The fields of a default ray are not set.
    BRay() = default;
    BRay(Vec3<T> const& o, Vec3<T> const& d) : origin(o), direction(d) {}
    BRay(BRay const&) = default;
    BRay& operator=(BRay const&) = default;
    virtual ~BRay() = default;

    // ---- Construction and comparison -----------------------------------------------------------

    // Origin p0, direction Unit(p1 - p0) (zero when p0 = p1).
    void AllocLineNorm(Vec3<T> const& p0, Vec3<T> const& p1);
    // The tangent ray of the edge p0-p1 at the position pos names; the direction is the unit
    // edge direction, reversed for 2 and 5. Any other pos leaves the ray unchanged.
    void AlocEdgeTan(Vec3<T> const& p0, Vec3<T> const& p1, e_TanPos pos);
    // Exact equality of origin and direction (a NaN compares unequal). Double only.
    bool IsEqual(BRay const& r) const requires std::is_same_v<T, double>;
    // Reads the stored form: the origin, then (only when that succeeded) the direction, each
    // as a Vec3; at the first failure the later values keep what they were. Double only.
    bool Import(MemBlockR& reader, double version) requires std::is_same_v<T, double>;

    // ---- Points and distances ------------------------------------------------------------------

    // The parameter of p's foot on the line: for view axes 0 to 5 measured in the two view
    // coordinates only, for any other value in 3-D; 0 for a zero direction.
    T ProjPntToRayNorm(Vec3<T> const& p, e_PAxis axis) const;
    // Writes p's foot on the line (in 3-D).
    void ProjPntToRayNorm(Vec3<T>& foot, Vec3<T> const& p) const;
    // Distance from p to the infinite line (to the origin for a zero direction).
    T Dist(Vec3<T> const& p) const;
    // Distance from p to the line in the coordinates i and j only.
    T DistXY(Vec3<T> const& p, int i, int j) const;
    // Distance between the line and the point of the edge p0-p1 nearest to it (an end point
    // when the nearest point of the edge's line lies outside the edge, or when the lines are
    // parallel).
    T DistEdge(Vec3<T> const& p0, Vec3<T> const& p1) const;

    // ---- Closest points of two lines -----------------------------------------------------------

    // The parameter of this line's point closest to r's line; the largest finite T when the
    // directions are exactly parallel (or zero).
    T ProjectRayToRay(BRay const& r) const;
    // Writes that point; true when it lies within tol of r's line.
    bool ProjectRayToRay(Vec3<T>& f, BRay const& r, T tol) const;
    // The midpoint of r1's point closest to r2 and r2's point closest to r1. For parallel rays,
    // which have no such pair, the midpoint of r1's origin and its foot on r2's line.
    static Vec3<T> ProjectRayToRay(BRay const& r1, BRay const& r2);
    // The parameter along the edge p0-p1 (0 at p0, 1 at p1) of the edge line's point closest
    // to this line; the largest finite T when they are exactly parallel.
    T ProjectRayToEdge(Vec3<T> const& p0, Vec3<T> const& p1) const;
    // Writes the crossing of this line with the plane; when the line runs parallel to the
    // plane, its point closest to r's line instead. Double only.
    void ProjectRayToPlaneOrRay(Vec3<T>& f, BRay const& plane,
                                BRay const& r) const requires std::is_same_v<T, double>;

    // ---- Planes --------------------------------------------------------------------------------

    // Writes the crossing of the line with the plane through q with normal n. False (f
    // unchanged) when |direction · n| is at most 1e-10.
    bool IntersectRayPlane(Vec3<T>& f, Vec3<T> const& q, Vec3<T> const& n) const;
    // The parameter of that crossing with a plane given as a ray; 0 when parallel.
    T IntersectRayPlane(BRay const& plane) const;
    // The crossing without any test (a parallel line divides by zero). Double only.
    void IntersectRayPlaneFast(Vec3<T>& f, Vec3<T> const& q,
                               Vec3<T> const& n) const requires std::is_same_v<T, double>;
    // Makes this ray the line in which the planes a and b meet, with the unit direction
    // nb × na. False when the normals are parallel (origin unchanged), or when the origin
    // cannot be found (direction set, origin unchanged). Double only.
    bool Intersect2Plane(BRay const& a, BRay const& b) requires std::is_same_v<T, double>;
    // Writes the point common to three planes; false (f unchanged) when the determinant of
    // the normals is exactly 0. Double only.
    static bool Intersect3Plane(Vec3<T>& f, BRay const& a, BRay const& b,
                                BRay const& c) requires std::is_same_v<T, double>;
    // True when the directions lie within atol radians (a zero direction counts as pi) and the
    // foot of r2's origin on r1 lies less than dtol along r1 (one-sided: every negative
    // distance passes). Double only.
    static bool IsParallel(BRay const& r1, BRay const& r2, T dtol,
                           T atol) requires std::is_same_v<T, double>;

    // ---- Crossings in the plane of an orthographic view (axis 0 to 5) ---------------------------
    //
    // The third coordinate is ignored. False, outputs unchanged, when the view-plane cross
    // product of the directions lies within 1e-10 of 0, or the axis is not 0 to 5.

    // Writes the 3-D point of this ray where it crosses r. Double only.
    bool IntersectRayRayAxis(Vec3<T>& f, BRay const& r,
                             int axis) const requires std::is_same_v<T, double>;
    // Writes the parameters on r1 and on r2 of the crossing.
    static bool IntersectRayRayAxis(T& t1, T& t2, BRay const& r1, BRay const& r2, int axis);
    // Writes the parameter t on this ray and s on the edge p0-p1 (0 at p0, 1 at p1, not
    // limited to [0, 1]). Double only.
    bool IntersectRayEdgAxis(T& t, T& s, Vec3<T> const& p0, Vec3<T> const& p1,
                             int axis) const requires std::is_same_v<T, double>;
};

template <class T>
struct BRay2 {
    Vec2<T> origin;
    Vec2<T> direction;

    // Writes the parameters on r1 and on r2 of the crossing of the two lines; false, outputs
    // unchanged, when the cross product of the directions lies within 1e-10 of 0.
    static bool IntersectRayRay(T& t1, T& t2, BRay2 const& r1, BRay2 const& r2);
};

extern template class BRay<double>;
extern template class BRay<float>;
extern template struct BRay2<double>;
extern template struct BRay2<float>;
