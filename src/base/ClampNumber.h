#pragma once

// The rule for a number a user types or a stored file gives: a value that is not finite is
// refused (it would give geometry that is not finite either) and nothing is taken; any other is
// brought into [lo, hi]. True when v holds the value to take.

#include <algorithm>
#include <cmath>

inline bool ClampNumber(double& v, double lo, double hi) {
    if (!std::isfinite(v)) return false;
    v = std::clamp(v, lo, hi);
    return true;
}
