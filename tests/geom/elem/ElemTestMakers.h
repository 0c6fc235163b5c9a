#pragma once

// Small value makers shared by the element tests. They live here once because the test folder
// may be compiled as a unity build, where file-local copies of the same helper would clash.

#include "base/Vec3.h"

// A point of any real type from double coordinates.
template <class T>
Vec3<T> V(double x, double y, double z) {
    return Vec3<T>(T(x), T(y), T(z));
}
