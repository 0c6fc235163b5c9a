#include "geom/segment/IterNewton.h"

#include <cmath>
#include <limits>

template <class T>
int IterNewton<T>::CalcIter(IterValDer<T>& f, T t, Range<T> range, T tol) {
    T lo = range.min;
    T hi = range.max;
    T bestUp = std::numeric_limits<T>::max();
    T bestDown = std::numeric_limits<T>::max();
    T v = T(0);
    for (int step = 0; step < s_maxSteps; ++step) {
        f.Refresh(t);
        if (!f.valid || !f.derValid) return -1;
        v = f.value;
        if (v == T(0)) return 0;
        T const at = f.t;
        // A zero derivative gives an infinite step, which the bracket rules below turn into a
        // bisection towards that end of the range.
        T s = at - v / f.der;
        // A value or derivative that is not a number gives no direction: stop here rather than
        // wander on not-a-number parameters.
        if (std::isnan(s)) break;
        T const av = std::abs(v);
        if (s > at) {
            if (av >= bestUp) break;
            bestUp = av;
            if (s > hi) s = (hi + at) * T(0.5);
            lo = at;
        }
        if (at > s) {
            if (av >= bestDown) break;
            bestDown = av;
            if (s < lo) s = (at + lo) * T(0.5);
            hi = at;
        }
        if (s == at) break;
        t = s;
    }
    return (-tol < v && v < tol) ? 0 : -1;
}

template class IterNewton<double>;
template class IterNewton<float>;
