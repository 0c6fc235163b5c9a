#pragma once

// The plane geometry behind the arc and circle construction tools: the two isosceles
// completions that find the tangent corner of an arc, the signed sweep of the arc from a start
// through a point to an end, the centre of the circle through three points and of the arc
// tangent to two lines, and the placement of the four tangent handles of an arc.
//
// Every function takes the frames it needs as arguments, so the tools' handle updates are
// thin wrappers and the geometry can be checked on its own. All points are world positions.
// Nothing here allocates or keeps state; any thread may call.
//
// Degenerate input never yields a non-finite result: a function that cannot answer says so
// (false, or a sweep of 0) and leaves its outputs as they were.

#include "base/CSys.h"
#include "base/Vec3.h"

// Two handle positions coincide when every coordinate differs by less than the single-precision
// 1e-5: the tolerance at which the host itself stores positions.
bool ArcGeomCoincide(Vec3<double> const& a, Vec3<double> const& b);

// The apex X of the isosceles triangle over the base A-C whose apex lies on the line through A
// and B (on the ray from A through B when the angle at A is acute, on the opposite ray when it
// is obtuse). False, X untouched, when two of the points are exactly equal, or when the angle at
// A is a right angle (within 1e-12 of its cosine): the apex then lies at infinity.
bool completeIsoscelesTriangleC_AC(Vec3<double> const& A, Vec3<double> const& B,
                                   Vec3<double> const& C, Vec3<double>& X);
// The same on the line through B and A with the direction A - B: X lies beyond A as seen from
// B when the angle is acute.
bool completeIsoscelesTriangleC_CA(Vec3<double> const& A, Vec3<double> const& B,
                                   Vec3<double> const& C, Vec3<double>& X);

// The signed sweep (radians, positive anticlockwise in plane, within [-2 pi, 2 pi]) of the arc
// about the centre C that starts at A, passes M and ends at B. A and B may coincide: that is a
// full turn, signed by the side M lies on. 0 when M coincides with A or B, when M lies on the
// centre, or when the side cannot be decided (M opposite A on a full turn or at B).
// M straight opposite A (through the centre) is a half turn into the arc and decided by B.
double ArcSweepFrom3Pnt(CSys<double> const& plane, Vec3<double> const& C, Vec3<double> const& A,
                        Vec3<double> const& M, Vec3<double> const& B);

// The centre of the circle through p1, p2 and p3, found in the plane with normal k: the point
// of the perpendicular bisector of p2-p3 (taken across k) that is as far from p1 as from p2.
// False, out untouched, when the points lie on one line (seen across k) or two coincide exactly.
bool ArcGeomCircumcentre(Vec3<double>& out, Vec3<double> const& p1, Vec3<double> const& p2,
                         Vec3<double> const& p3, Vec3<double> const& k);

// The centre of the arc through start, middle and end, projected onto the plane of the tool
// frame (through its origin, normal k). False, out untouched, when two of the points coincide
// (start-end, end-middle, start-middle) or the three lie on one line.
bool ArcCentre3Pnt(Vec3<double>& out, CSys<double> const& tool, Vec3<double> const& start,
                   Vec3<double> const& middle, Vec3<double> const& end);

// The centre of the arc from start to end that is tangent at start to the line towards the
// corner X and at end to the line from X, projected onto the work plane (through its origin,
// normal k). Parallel tangents (the start-ahead and end-behind directions within 1e-3 rad, or a
// zero direction) give the midpoint of start and end: the half-turn case. False, out untouched,
// when start and end coincide or no centre exists (the corner on the start or end point).
bool ArcCentreTangent(Vec3<double>& out, CSys<double> const& work, Vec3<double> const& start,
                      Vec3<double> const& end, Vec3<double> const& startAhead,
                      Vec3<double> const& endBehind, Vec3<double> const& X);

// The four tangent handles of an arc.
struct s_ArcTangents {
    Vec3<double> startBehind{0.0, 0.0, 0.0};
    Vec3<double> startAhead{0.0, 0.0, 0.0};
    Vec3<double> endAhead{0.0, 0.0, 0.0};
    Vec3<double> endBehind{0.0, 0.0, 0.0};
};

// The tangent handles from the sweep: a third of the chord along the tool frame's j at the start
// and along j turned by the sweep at the end, pointing the way an arc of that sweep runs.
void ArcTangentsFromSweep(s_ArcTangents& out, CSys<double> const& tool, Vec3<double> const& start,
                          Vec3<double> const& end, double sweep);

// The tangent handles from the corner X: a third of the chord from each end along the line to
// or from X; a corner behind the current run at the start (from the start-ahead handle in `io`)
// turns them over. Only the handles whose flag in `place` is set are written (in the order
// start-behind, start-ahead, end-ahead, end-behind). The middle direction (from the chord
// towards the arc's middle) of the handles as then placed is returned.
Vec3<double> ArcTangentsFromCorner(s_ArcTangents& io, bool const place[4],
                                   Vec3<double> const& start, Vec3<double> const& end,
                                   Vec3<double> const& X);
