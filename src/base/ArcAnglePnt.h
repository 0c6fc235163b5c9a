#pragma once

// ArcAnglePnt<T>: the points of a circular arc about the origin in the XY plane, starting at
// angle 0 on +X. It is a plain VectorArray of Vec3 points; only the constructor is added.
// Instanced for double and float (base/ArcAnglePnt.cpp).

#include "base/VectorArray.h"

template <class T>
class ArcAnglePnt : public VectorArray<Vec3<T>, T> {
public:
    // The arc of the given angle (radians, either sign: negative runs clockwise) and radius,
    // divided into s equal segments, s = |trunc(n * angle / (pi/2))| but at least n: at least
    // n segments, and n per quarter turn on arcs longer than a quarter turn. The array holds
    // the s + 1 points (radius * cos(m * angle / s), radius * sin(m * angle / s), 0) in order,
    // length and capacity s + 1. An n below 1 is taken as 1; an angle whose segment count is
    // not a finite 32-bit number (NaN, infinity, astronomically long) leaves the array empty.
    ArcAnglePnt(T angle, T radius, int n);
};

extern template class ArcAnglePnt<double>;
extern template class ArcAnglePnt<float>;
