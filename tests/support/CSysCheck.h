#pragma once

// Shared frames and checks of the coordinate-system tests.

#include "base/CSys.h"

#include "VecCheck.h"

#include <gtest/gtest.h>

// The world frame: i = X, j = Y, k = Z (right-handed).
template <class T>
CSys<T> World() {
    return CSys<T>(V3<T>(1, 0, 0), V3<T>(0, 1, 0), V3<T>(0, 0, 1), V3<T>(0, 0, 0));
}

// A frame with unit perpendicular axes in no special position, left-handed.
template <class T>
CSys<T> Tilted() {
    CSys<T> f;
    f.AllocI(V3<T>(1, -2, 3), V3<T>(1, 2, 2), V3<T>(-1, 1, 0.5));
    return f;
}

// The world point at local (x, y, z) of f.
template <class T>
Vec3<T> At(CSys<T> const& f, double x, double y, double z = 0) {
    Vec3<T> p;
    f.CalcPntCsToWorld(p, T(x), T(y), T(z));
    return p;
}

template <class T>
void ExpectFrame(CSys<T> const& f, CSys<T> const& g, double tol = Tol<T>()) {
    ExpectVec(f.i, g.i.x, g.i.y, g.i.z, tol);
    ExpectVec(f.j, g.j.x, g.j.y, g.j.z, tol);
    ExpectVec(f.k, g.k.x, g.k.y, g.k.z, tol);
    ExpectVec(f.origin, g.origin.x, g.origin.y, g.origin.z, tol);
}
