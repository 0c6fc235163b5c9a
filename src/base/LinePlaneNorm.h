#pragma once

// The crossing of a line with a plane given by a point and its normal.

#include "base/Vec3.h"

#include <limits>

// Writes the point where the line p + s·d meets the plane through q with normal n and returns
// s. When d · n is 0 (the line runs parallel to the plane, or d or n is zero) out is not
// written and the result is the lowest finite T.
template <class T>
T intersectLinePlaneNorm(Vec3<T>& out, Vec3<T> const& p, Vec3<T> const& d, Vec3<T> const& q,
                         Vec3<T> const& n) {
    T const dn = d.Dot(n);
    if (dn == T(0)) return std::numeric_limits<T>::lowest();
    T const s = (q - p).Dot(n) / dn;
    out = p + d * s;
    return s;
}
