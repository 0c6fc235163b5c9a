#pragma once

// Where a segment meets a plane, and the closed forms that straight pieces use for the point
// and plane queries:
//
// - SegPlaneDistF and IterateSegPlaneFnc: the crossing of a curved segment (B-spline or NURBS
//   kind) with a plane, found as the least distance from the plane by the many-bracket
//   minimiser of IterPnt<T> over the segment's pieces (each knot span cut into as many equal
//   pieces as the degree), all functors sharing one distance bound;
// - IterateLinePntFnc: the foot of a point on the line through two points;
// - IterateLinePlaneFnc: the crossing of the line through two points with a plane.
//
// A plane is always given as a BRay<T>: its origin o a point of the plane, its direction n the
// normal. The plane measure of a point X is |((X - o) · n) / (n · n)| (0 for a zero normal):
// the distance from the plane divided by |n|, the distance itself for a unit normal.
//
// Compiled in SegPlaneDistF.cpp: the functor and its driver for double and float and both
// curved kinds; IterateLinePntFnc for Vec3 points with SegCut and SegCutLeg records (double
// and float) and for Vec2 points with SegCut<double, Vec2<double>> records; IterateLinePlaneFnc
// for Vec3 points with SegCut records (double and float).

#include "base/Vec3.h"
#include "geom/segment/IterVal.h"

#include <utility>

template <class T>
class BRay;
template <class T, class V>
struct SegCut;

// Plane measure of the segment point at t. S is the segment kind.
template <class T, class S>
class SegPlaneDistF : public IterPos<T> {
public:
    S const* seg;         // the segment measured; not owned
    BRay<T> const* plane; // point o and normal n; not owned
    T* bound;             // the search's shared distance bound; not owned

    SegPlaneDistF() : seg(nullptr), plane(nullptr), bound(nullptr) {}
    SegPlaneDistF(S const* s, BRay<T> const* pl, T* b) : seg(s), plane(pl), bound(b) {}

    // pos = the segment point at t; the value is its plane measure.
    std::pair<bool, T> CalcVal(T t) override;
    // The chord bubble of this sample's and other's points (centre the midpoint, radius half
    // the chord) against the bound, measured by the plane measure of the centre.
    bool IsInRange(IterVal<T> const& other) const override;
    // Of two feet the one whose point lies strictly nearer in space to the plane's point o.
    bool IsThisBetter(IterPos<T> const& other) const override;

    // The plane measure of X.
    T Measure(Vec3<T> const& X) const;
};

// Whole-segment crossing with the plane, for the curved kinds' IteratePlane. Found: the record
// takes the parameter, the position and (unless it is the largest T) the measure; true. Not
// found: the record gets the not-found marks (parameter and offset length the largest T, side
// -1, new point -1; position and piece count stay); false. maxDist starts the bound (callers
// asking for a crossing pass a small value, 1e-10, or 1e-5 in single precision); tol is the
// value tolerance of the many-bracket minimiser.
template <class T, class S>
bool IterateSegPlaneFnc(SegCut<T, Vec3<T>>& cut, BRay<T> const& plane, S const& seg, T maxDist,
                        T tol);

// Foot of P on the line through A and B: h = ((P - A) · w) / (w · w) with w = B - A (0 when
// A = B), not clamped, and F = A + h·w. When d = |F - P| is at most maxDist the record takes h,
// F and d (a SegCut's offset length only when d is not the largest T; a SegCutLeg takes a new
// copy of F) and the answer is true; otherwise (also for a d that is not a number) false with
// the record untouched. V is the point type (Vec3<T> or Vec2<T>), R the matching ray type (not
// used by the computation), C the record kind.
template <class T, class V, class R, class C>
bool IterateLinePntFnc(C& cut, V const& P, V const& A, V const& B, T maxDist);

// Crossing X of the line through A and B with the plane. When the line is not parallel to the
// plane (|w · n| above 1e-10) and X lies within maxDist of the closed segment A-B, the record
// takes X, its parameter ((X - A) · w) / (w · w) and that distance (unless it is the largest
// T); true. Otherwise the record is reset to the not-found marks as IterateSegPlaneFnc does;
// false.
template <class T, class V, class R, class C>
bool IterateLinePlaneFnc(C& cut, BRay<T> const& plane, V const& A, V const& B, T maxDist);
