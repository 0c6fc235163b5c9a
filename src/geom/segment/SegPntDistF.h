#pragma once

// The nearest point of a curved segment (B-spline or NURBS kind) to a given point, measured in
// space or in the two view-plane coordinates of an axis-aligned view.
//
// Each search minimises a distance functor along the parameter with IterPnt<T>. The functors
// evaluate the segment at a parameter and measure the distance to the target; all functors of
// one search share a distance bound owned by the driver, which starts at the caller's maxDist
// and only decreases, so that pieces of the segment whose bubble lies beyond the best distance
// found so far are dropped early.
//
// Whole-segment searches cut the parameter range at the knots, each knot span into as many
// equal pieces as the degree, and search all pieces at once (the many-bracket form); window
// searches run one bracket over [t0, t1]. The whole-segment search in space first leaves out the
// spans whose control-point box lies beyond a bound on the nearest distance, and keeps its
// working arrays and functors per thread, so that after a thread's first few calls it allocates
// nothing.
//
// The segment kinds reach these drivers through their IteratePnt and IteratePntAxis entry
// points. Functors and drivers are compiled in SegPntDistF.cpp for double and float and for
// the NURBS segment kind.

#include "base/BBubble.h"
#include "base/Vec3.h"
#include "geom/segment/IterVal.h"

#include <utility>

template <class T, class V>
struct SegCut;
template <class T>
class SegCutLeg;

// Distance in space of the segment point at t from the target point P.
// V is the point type (Vec3<T>), B the bubble type (BBubble<T>), C the cut record the driver
// fills (SegCut<T, Vec3<T>> or SegCutLeg<T>), S the segment kind. B and C do not change what
// the functor does.
template <class T, class V, class B, class C, class S>
class SegPntDistF : public IterPos<T> {
public:
    S const* seg; // the segment measured; not owned
    V const* P;   // the target; not owned
    T* bound;     // the search's shared distance bound; not owned

    SegPntDistF() : seg(nullptr), P(nullptr), bound(nullptr) {}
    SegPntDistF(S const* s, V const* p, T* b) : seg(s), P(p), bound(b) {}

    // pos = the segment point at t; the value is its distance from P.
    std::pair<bool, T> CalcVal(T t) override;
    // The chord bubble of this sample's and other's points against the bound: the bracket
    // between them is kept while the bubble's nearest side to P lies within the bound (and the
    // bound drops to the bubble's far side when that is nearer).
    bool IsInRange(IterVal<T> const& other) const override;
};

// Distance of the segment point at t from P in the two view-plane coordinates xi, yi of an
// orthographic view axis (0 to 5). A perspective view (6, 7) has no view plane: there the
// distance is measured in space.
template <class T, class S>
class SegPntDistAxisF : public IterPos<T> {
public:
    S const* seg;     // not owned
    Vec3<T> const* P; // not owned
    e_PAxis axis;
    int xi;   // first view-plane coordinate index
    int yi;   // second view-plane coordinate index
    T* bound; // not owned

    SegPntDistAxisF() : seg(nullptr), P(nullptr), axis(e_PAxisNone), xi(0), yi(0), bound(nullptr) {}
    // Takes the view-plane coordinates of the axis (0 and 0, unused, for the perspective axes).
    SegPntDistAxisF(S const* s, Vec3<T> const* p, e_PAxis a, T* b);

    std::pair<bool, T> CalcVal(T t) override;
    // As SegPntDistF, with the bubble and distance measured in the view plane.
    bool IsInRange(IterVal<T> const& other) const override;
};

// Whole-segment search: true when a foot was found; the record takes it (parameter, position,
// distance) or, on failure, the not-found marks of its kind (SegCut: parameter and distance the
// largest T, side -1, no new point; SegCutLeg: distance the largest T). maxDist is the largest
// distance accepted, tol the value tolerance of the many-bracket search (commonly 0).
template <class T, class V, class B, class C, class S>
bool IterateSegPntFnc(C& cut, V const& P, S const& seg, T maxDist, T tol);

// Window search over [t0, t1] (clamped to the segment's range): true when a foot was found and
// written with SegCutLeg<T>::Set. An empty window, or no foot, leaves the record untouched.
template <class T, class V, class B, class C, class S>
bool IterateSegPntFnc(SegCutLeg<T>& cut, V const& P, S const& seg, T t0, T t1, T maxDist);

// The same in the view plane of axis (0 to 5 orthographic; 6 and 7 perspective, measured in
// space; any other value finds nothing).
template <class T, class S>
bool IterateSegPntAxisFnc(SegCutLeg<T>& cut, Vec3<T> const& P, S const& seg, e_PAxis axis,
                          T maxDist, T tol);
template <class T, class S>
bool IterateSegPntAxisFnc(SegCutLeg<T>& cut, Vec3<T> const& P, S const& seg, e_PAxis axis, T t0,
                          T t1, T maxDist);
