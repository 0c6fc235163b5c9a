#pragma once

// IterPosDistFunctor2<T>: the root of the functors that the two-dimensional grid search
// (IterPnt<T>::IterateGrid25PntMin) drives to find the foot of a point or a ray on a
// surface. A functor evaluates the surface at (u, v), keeps the point and its distance from the
// functor's target, and answers two questions the search cannot answer itself: how near the
// target comes to the straight edge between two samples, and whether a parameter rectangle can
// still hold an acceptable foot. Concrete functors add their problem fields (surface, target,
// limits) after the four result fields.
//
// Header-only: the surface library that will hold the concrete functors is not built yet.

#include "base/Vec3.h"

#include <limits>

template <class T>
class IterPosDistFunctor2 {
public:
    Vec3<T> pos = Vec3<T>(T(0), T(0), T(0)); // the surface point at (u, v)
    T u = std::numeric_limits<T>::max();     // parameters of the last evaluation; the largest
    T v = std::numeric_limits<T>::max();     // finite T until evaluated
    T dist = std::numeric_limits<T>::max();  // distance of pos from the target

    IterPosDistFunctor2() = default;
    IterPosDistFunctor2(IterPosDistFunctor2 const&) = default;
    virtual ~IterPosDistFunctor2() = default;

    // Evaluates the surface at (u, v) and sets pos, u, v and dist.
    virtual void Calculate(T u_, T v_) = 0;
    // The distance between the target and the straight edge from pos to other.pos.
    virtual T CalculateEdgDist(IterPosDistFunctor2 const& other) const = 0;
    // Given the four corner samples (u0, v0), (u4, v0), (u0, v4), (u4, v4) of a rectangle:
    // false when the rectangle cannot hold an acceptable foot.
    virtual bool IsInRange(IterPosDistFunctor2 const& c00, IterPosDistFunctor2 const& c40,
                           IterPosDistFunctor2 const& c04,
                           IterPosDistFunctor2 const& c44) const = 0;
    // Takes other's result (pos, u, v, dist); the problem fields are never copied.
    virtual IterPosDistFunctor2& operator=(IterPosDistFunctor2 const& other) {
        pos = other.pos;
        u = other.u;
        v = other.v;
        dist = other.dist;
        return *this;
    }
};
