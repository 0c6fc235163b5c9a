/*
 * Each CalcVal gets the segment's tangent ray at t through TanAndDir, measures the angle between
 * its direction and the direction from P to the ray's origin, and turns it with tan or cos into a
 * non-negative value for a minimiser. A null segment, or in the axis forms an index outside 0 to
 * 2, is answered by NoVal before the segment is used.
 */
#include "geom/segment/IterSegTan.h"

#include "base/BRay.h"
#include "geom/segment/BaseSegment.h"

#include <cmath>
#include <limits>

namespace {

// The tangent ray at t (a kind without tangents leaves the zero ray) and the unit direction from P
// to its origin (zero when they coincide).
template <class T>
void TanAndDir(BRay<T>& ray, Vec3<T>& w, BaseSegment<T> const& seg, Vec3<T> const& P, T t) {
    seg.CalcTan(ray, t);
    w = ray.origin - P;
    w.Normalize();
}

// Whether both view-plane indexes name a coordinate.
inline bool IsCoordPair(std::int32_t a, std::int32_t b) {
    return a >= 0 && a < 3 && b >= 0 && b < 3;
}

template <class T>
std::pair<bool, T> NoVal() {
    // The largest finite value, not zero: the five-sample search compares value without reading
    // valid, so a zero here would win as a perfect answer.
    return {false, std::numeric_limits<T>::max()};
}

} // namespace

template <class T>
std::pair<bool, T> IterSegTan<T>::CalcVal(T t) {
    if (seg == nullptr) return NoVal<T>();
    BRay<T> ray(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    Vec3<T> w;
    TanAndDir(ray, w, *seg, P, t);
    // The absolute value treats both directions along the tangent alike: angles of 0 and π both
    // give about 0, while near π/2 the value becomes very large.
    return {true, std::fabs(std::tan(ray.direction.Angle(w)))};
}

template <class T>
std::pair<bool, T> IterSegPerp<T>::CalcVal(T t) {
    if (seg == nullptr) return NoVal<T>();
    BRay<T> ray(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    Vec3<T> w;
    TanAndDir(ray, w, *seg, P, t);
    return {true, std::fabs(std::cos(ray.direction.Angle(w)))};
}

template <class T>
std::pair<bool, T> IterSegTanAxis<T>::CalcVal(T t) {
    if (this->seg == nullptr || !IsCoordPair(xi, yi)) return NoVal<T>();
    BRay<T> ray(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    Vec3<T> w;
    TanAndDir(ray, w, *this->seg, this->P, t);
    return {true, std::fabs(std::tan(ray.direction.Angle2D(w, xi, yi)))};
}

template <class T>
std::pair<bool, T> IterSegPerpAxis<T>::CalcVal(T t) {
    if (this->seg == nullptr || !IsCoordPair(xi, yi)) return NoVal<T>();
    BRay<T> ray(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    Vec3<T> w;
    TanAndDir(ray, w, *this->seg, this->P, t);
    return {true, std::fabs(std::cos(ray.direction.Angle2D(w, xi, yi)))};
}

template class IterSegTan<double>;
template class IterSegTan<float>;
template class IterSegPerp<double>;
template class IterSegPerp<float>;
template class IterSegTanAxis<double>;
template class IterSegTanAxis<float>;
template class IterSegPerpAxis<double>;
template class IterSegPerpAxis<float>;
