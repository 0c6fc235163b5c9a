#pragma once

// Shared helpers of the vector, line and ray tests: the geometry runs the same code for double
// and float, and float results are checked to single precision.

#include "base/Vec2.h"
#include "base/Vec3.h"

#include <gtest/gtest.h>

using RealTypes = ::testing::Types<double, float>;

// The tolerance of a result that should come out exact but for rounding.
template <class T>
constexpr double Tol() {
    return sizeof(T) == sizeof(double) ? 1e-12 : 2e-6;
}

template <class T>
Vec3<T> V3(double x, double y, double z) {
    return Vec3<T>(T(x), T(y), T(z));
}

template <class T>
Vec2<T> V2(double x, double y) {
    return Vec2<T>(T(x), T(y));
}

template <class T>
void ExpectVec(Vec3<T> const& v, double x, double y, double z, double tol = Tol<T>()) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}
