#pragma once

// ArcBezier<T>: the cubic Bezier that stands in for a circular arc where a non-rational piece
// is wanted. The arc leaves s towards the corner c and arrives at e coming from c; its radius
// follows from the leg c - s (the construction assumes |c - e| = |c - s|), and the handles
// have the classic length (4/3)·tan(alpha/2)·r for an arc of sweep alpha.
//
// Instanced for double and float in ArcBezier.cpp.

#include "base/Vec3.h"

template <class T>
class ArcBezier {
public:
    Vec3<T> m_p0; // start (s)
    Vec3<T> m_p1; // start handle, on the leg towards c
    Vec3<T> m_p2; // end handle, on the leg towards c
    Vec3<T> m_p3; // end (e)

    // Straight-on legs (no turn at the corner) give the limit of the construction, the cubic of
    // the straight path s - c - e (handles two thirds of the way to the corner); a zero leg
    // gives a zero handle on that side. Every point is finite for finite input.
    ArcBezier(Vec3<T> const& s, Vec3<T> const& c, Vec3<T> const& e);

    // Whether all four points are finite (false only for input that is not).
    bool IsValid() const;
};

extern template class ArcBezier<double>;
extern template class ArcBezier<float>;
