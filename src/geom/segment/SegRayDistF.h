#pragma once

// The point of a curved segment (B-spline or NURBS kind) nearest to a ray: where a pick ray
// through the view comes closest to the curve. The distance is measured from the ray's
// infinite line in space, or in the two view-plane coordinates of an axis-aligned view.
//
// The segment is searched piece by piece (each knot span cut into as many equal pieces as the
// degree), one five-sample minimisation per piece, all pieces sharing one distance bound that
// starts at the caller's maxDist and only decreases, so that once a near foot is known the
// pieces whose chord bubbles lie beyond it are abandoned early. A range of ray parameters can
// restrict the feet to a stretch of the ray (only in front of the eye, say). Of the feet that
// survive, the one nearest the ray's origin wins - a pick should snap to what the eye sees
// first - and at equal nearness the foot of the lower piece.
//
// The segment kinds reach these drivers through their IterateRay, IterateRay2d and
// IterateRayLeg entry points; straight segments answer those in closed form instead. Compiled
// in SegRayDistF.cpp for double and float and both curved kinds.

#include "base/Vec3.h"
#include "geom/segment/IterVal.h"

#include <utility>

template <class T>
class BRay;
template <class T>
struct Range;
template <class T, class V>
struct SegCut;
template <class T>
class SegCutLeg;

// Distance in space of the segment point at t from the ray's infinite line. S is the segment
// kind.
template <class T, class S>
class SegRayDistF : public IterPos<T> {
public:
    S const* seg;       // the segment measured; not owned
    BRay<T> const* ray; // origin o and direction v; not owned
    T* bound;           // the search's shared distance bound; not owned

    SegRayDistF() : seg(nullptr), ray(nullptr), bound(nullptr) {}
    SegRayDistF(S const* s, BRay<T> const* r, T* b) : seg(s), ray(r), bound(b) {}

    // pos = the segment point at t; the value is its distance from the ray's line (from the
    // origin when the direction has zero length).
    std::pair<bool, T> CalcVal(T t) override;
    // The chord bubble of this sample's and other's points (centre the midpoint, radius half
    // the chord) against the bound, measured by the distance of its centre from the line.
    bool IsInRange(IterVal<T> const& other) const override;
    // Whether this point lies strictly nearer in space to the ray's origin than other's.
    bool IsThisBetter(IterPos<T> const& other) const override;
};

// The same in the view plane of an axis: the foot parameter on the ray is taken in the two
// view-plane coordinates, the foot placed on the ray in space, and the distance measured
// between foot and segment point in those two coordinates. A perspective axis (6, 7) has no
// view plane; both coordinate indices are then 0.
template <class T, class S>
class SegRayDistAxisF : public IterPos<T> {
public:
    S const* seg;       // not owned
    BRay<T> const* ray; // not owned
    e_PAxis axis;
    int xi;   // first view-plane coordinate index
    int yi;   // second view-plane coordinate index
    T* bound; // not owned

    SegRayDistAxisF()
        : seg(nullptr), ray(nullptr), axis(e_PAxisNone), xi(0), yi(0), bound(nullptr) {}
    // Takes the view-plane coordinates of the axis.
    SegRayDistAxisF(S const* s, BRay<T> const* r, e_PAxis a, T* b);

    std::pair<bool, T> CalcVal(T t) override;
    // The view-plane bubble of the chord (BBubble<T>::Set2PntAxis) against the bound, measured
    // by the view-plane distance of its centre from the ray.
    bool IsInRange(IterVal<T> const& other) const override;
    // Whether this point lies strictly nearer to the ray's origin in the two view-plane
    // coordinates than other's.
    bool IsThisBetter(IterPos<T> const& other) const override;
};

// Whole-segment search for the point nearest to the ray. range (min, max) restricts the ray
// parameter of the foot, ((pos - o) · v) / (v · v) (0 for a zero direction); an empty range
// (min above max) restricts nothing. maxDist starts the distance bound; the last argument is
// accepted and not used. True when a foot was found: a SegCut record takes its parameter,
// position and (unless it is the largest T) distance; a SegCutLeg record a new copy of the
// position, the parameter and the distance. False, with the record untouched, otherwise.
// C = SegCut<T, Vec3<T>> or SegCutLeg<T>.
template <class T, class S, class C>
bool IterateSegRayFnc(C& cut, BRay<T> const& ray, Range<T> const& range, S const& seg, T maxDist,
                      T tol);

// The same measured in the view plane of axis (the range test takes the foot parameter in the
// view plane for axes 0 to 5, in space for 6 and 7; any other axis value finds nothing).
// C = SegCut<T, Vec3<T>>.
template <class T, class S, class C>
bool IterateSegRayAxisFnc(C& cut, BRay<T> const& ray, Range<T> const& range, S const& seg,
                          e_PAxis axis, T maxDist, T tol);
