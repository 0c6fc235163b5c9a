#pragma once

// A control-point reference together with its twin: the reference that holds the same point a
// second time inside the same element (the end of the previous segment at a joint of a curve,
// the wrapped row or column of a closed grid), or null. Neither pointer is owned. Elements
// hand these out through ShaPC (R = PRef<T> const, read only) and ShaPM (R = PRef<T>).

template <class T>
class PRef;

template <class T, class R = PRef<T>>
struct ShaPRef {
    R* m_p = nullptr;    // the reference
    R* m_twin = nullptr; // the same point held a second time; null: none
};
