#pragma once

// IntrArr<T, A>: a read-only view of one run of an array: item m of the view is item
// start + m of the array, for m from 0 to count - 1. It holds a reference to the array and a
// reference to the Interval, both of which must outlive the view; the interval is read on
// every access. A may be a const array type.

#include "base/Interval.h"

template <class T, class A>
struct IntrArr {
    A const& m_array;
    Interval const& m_intr;

    T const& operator[](int m) const { return m_array[m_intr.start + m]; }
    int Length() const { return m_intr.count; }
};
