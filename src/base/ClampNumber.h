#pragma once

// The rule for a number a user types or a stored file gives: a value that is not finite is
// refused (it would give geometry that is not finite either) and nothing is taken; any other is
// brought into [lo, hi]. True when v holds the value to take.

#include <algorithm>
#include <cmath>

// The longest length a typed value is taken for where a longer one would build geometry no
// number holds or the geometry cannot bear (an offset, a radius): a thousand kilometres, beyond
// any site a model holds, and short enough that a micrometre's tolerance stays well within the
// digits of a double and every area and volume of it is a number. The panels' length rows take
// it as their range too (servers/frame/ServerRows.h).
inline constexpr double c_typedLengthMax = 1e6;

// Whether a point lies within the module's range: no coordinate farther than c_typedLengthMax
// from the origin, and none that is not a number.
inline bool WithinTypedRange(double x, double y, double z) {
    return std::fabs(x) <= c_typedLengthMax && std::fabs(y) <= c_typedLengthMax &&
           std::fabs(z) <= c_typedLengthMax;
}

inline bool ClampNumber(double& v, double lo, double hi) {
    if (!std::isfinite(v)) return false;
    v = std::clamp(v, lo, hi);
    return true;
}
