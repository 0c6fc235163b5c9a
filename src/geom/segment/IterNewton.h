#pragma once

// IterNewton<T>: the safeguarded Newton iteration for a zero of a functor's value (the
// inflection and angle searches on segments). It holds no data; it drives one IterValDer<T>
// functor, which fills its value and derivative in Refresh, and leaves the last evaluation in it.
//
// Each step goes the Newton way while it strictly lowers |value| in its direction of travel;
// a step that would leave the bracket [lo, hi] (narrowed behind every step taken) is replaced by
// the half-way point towards its end. Compiled once for double and float in IterNewton.cpp.

#include "base/Range.h"
#include "geom/segment/IterVal.h"

template <class T>
class IterNewton {
public:
    // Steps taken at most. Every step strictly lowers |value| in its direction, so a real
    // measure converges long before this; the limit only keeps a functor whose values fall by
    // a rounding unit per step from running for ever.
    static constexpr int s_maxSteps = 100000;

    // Starts at t; range bounds the steps; tol is the value tolerance. 0: converged (the last
    // value is exactly 0 or within (-tol, tol)); -1: failed (an invalid value or derivative, or
    // the iteration stopped outside the tolerance). f holds the last evaluation either way, and
    // its t is the answer on success.
    static int CalcIter(IterValDer<T>& f, T t, Range<T> range, T tol);
};

extern template class IterNewton<double>;
extern template class IterNewton<float>;
