#include "base/ArcAnglePnt.h"

#include <cmath>
#include <limits>
#include <numbers>

template <class T>
ArcAnglePnt<T>::ArcAnglePnt(T angle, T radius, int n) {
    if (n < 1) n = 1; // no segment count would divide the arc
    T const quarters = T(n) * angle / (std::numbers::pi_v<T> / T(2));
    // Converting a value outside the int range (or NaN) is undefined; INT_MAX itself is kept
    // out too, as s + 1 must still be an int.
    if (!(std::fabs(quarters) < T(std::numeric_limits<int>::max() - 128))) return;
    int s = static_cast<int>(quarters);
    if (s < 0) s = -s;
    if (s < n) s = n;
    this->ReAlloc(s + 1);
    for (int m = 0; m <= s; ++m) {
        T const a = T(m) * angle / T(s);
        (*this)[m] = Vec3<T>(radius * std::cos(a), radius * std::sin(a), T(0));
    }
}

template class ArcAnglePnt<double>;
template class ArcAnglePnt<float>;
