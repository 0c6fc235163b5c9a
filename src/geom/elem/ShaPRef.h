#pragma once

// A control-point reference together with its twin: the reference that holds the same point a
// second time inside the same element (the end of the previous segment at a joint of a curve,
// the wrapped row or column of a closed grid), or null. Neither pointer is owned. Elements
// hand these out through ShaPC (R = PRef<T> const, read only) and ShaPM (R = PRef<T>).

class NewPntCnt;
template <class T>
class PRef;

template <class T, class R = PRef<T>>
struct ShaPRef {
    R* m_p = nullptr;    // the reference
    R* m_twin = nullptr; // the same point held a second time; null: none

    // Welds the references of a and b (PRef<T>::WeldNew); when they were welded, each side's
    // twin becomes a copy of its welded reference, so that a point held twice in an element
    // stays one point. Whether the weld happened. The caller includes geom/knot/PRef.h.
    static bool WeldNew(NewPntCnt& cnt, ShaPRef<T>& a, ShaPRef<T>& b) {
        if (!PRef<T>::WeldNew(cnt, *a.m_p, *b.m_p)) return false;
        if (a.m_twin != nullptr) a.m_twin->Copy(*a.m_p);
        if (b.m_twin != nullptr) b.m_twin->Copy(*b.m_p);
        return true;
    }
};
