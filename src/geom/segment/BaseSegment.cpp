/*
 * Implements the index arithmetic for closed segments, reference dirtying, per-thread scratch
 * arrays and the factories that pick a concrete kind. The code here reaches control points through
 * the virtual PC, PM, Count, TpCount and Degree, so one body serves the three kinds. Overlap
 * points are whole copies, so an edit to one of the first p points needs RefreshOverlapP
 * afterwards, or a write through both references of TpSPM.
 */
#include "geom/segment/BaseSegment.h"

#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <cmath>

template <class T>
void BaseSegment<T>::CopySeg(BaseSegment const& src) {
    m_id = src.m_id;
    m_closed = src.m_closed;
    // An invalid source box leaves this segment's earlier box in place, so it may no longer match
    // the control points.
    if (src.m_box.valid) m_box = src.m_box;
}

template <class T>
void BaseSegment<T>::RefreshOverlapP() {
    int const p = Degree();
    int const n = TpCount();
    if (!m_closed || p <= 0 || n <= 0) return;
    // Closed cubic with Count() 8: n is 5, and points 5, 6, 7 take 0, 1, 2. Ascending order
    // matters when n < p, because a later source is then itself an overlap point just written.
    for (int j = 0; j < p && n + j < Count(); ++j) PM(n + j).Copy(PC(j));
}

template <class T>
TpPRef<PRef<T> const> BaseSegment<T>::TpSPC(int i) const {
    TpPRef<PRefT const> r;
    int const c = Count();
    if (i < 0 || i >= c) return r;
    int const p = Degree();
    int const n = TpCount();
    if (m_closed && n > 0) {
        // With p = 3 and n = 5, index 1 gives (1, 6), index 6 also gives (1, 6), and index 4 gives
        // (4, none).
        if (i < p && i + n < c) {
            r.first = &PC(i);
            r.second = &PC(i + n);
            return r;
        }
        if (i >= n) {
            r.first = &PC(i % n);
            r.second = &PC(i);
            return r;
        }
    }
    r.first = &PC(i);
    return r;
}

template <class T>
TpPRef<PRef<T>> BaseSegment<T>::TpSPM(int i) {
    TpPRef<PRefT const> const c = static_cast<BaseSegment const*>(this)->TpSPC(i);
    // Both references are this segment's own writable control points.
    return TpPRef<PRefT>{const_cast<PRefT*>(c.first), const_cast<PRefT*>(c.second)};
}

template <class T>
void BaseSegment<T>::DirtyPnt() {
    for (int i = 0; i < Count(); ++i)
        if (PC(i).m_pnt >= 0) PM(i).m_refresh = 0;
}

template <class T>
void BaseSegment<T>::DirtyNonRemapPnt() {
    for (int i = 0; i < Count(); ++i) {
        PRefT const& r = PC(i);
        if (r.m_pnt >= 0 && r.m_refresh == -1) PM(i).m_refresh = 0;
    }
}

template <class T>
SSlave<SMBuff<DynamicArray<T>>> BaseSegment<T>::KnotTBuffScopeSL() {
    thread_local SMBuff<DynamicArray<T>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
SSlave<SMBuff<DynamicArray<T>>> BaseSegment<T>::InsertTBuffScopeSL() {
    // This array must stay separate from the one in KnotTBuffScopeSL, since a caller may hold both
    // at once.
    thread_local SMBuff<DynamicArray<T>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CreateEmptySeg(e_SegType kind) {
    switch (kind) {
    case e_SegLine:
        return new LineSegment<T>();
    case e_SegBSpline:
        return new BSplineSegment<T>();
    case e_SegNurbs:
        return new NurbsSegment<T>();
    default:
        return nullptr;
    }
}

template <class T>
BaseSegment<T>* BaseSegment<T>::Clone(BaseSegment const& src, e_SegType kind, e_FwdRev dir) {
    BaseSegment* s = CreateEmptySeg(kind);
    if (s == nullptr) return nullptr;
    // Copying a NURBS source into a B-spline carries over only the base fields, so that result has
    // no control points.
    s->Copy(src, false);
    if (dir != e_Fwd) s->Reverse();
    return s;
}

template <class T>
BaseSegment<T>* CreateBNSegFnc(ObjectArray<PntPw<T>> const& points, BKnot<T> const& knot, int id,
                               e_SegId tag) {
    int const n = points.Length();
    if (n < 2) return nullptr;
    bool rational = false;
    // Two points skip the weight test: weights 1 and 2 still give a B-spline, while three points
    // weighted 1, 1, 0.5 give a NURBS segment.
    if (n > 2)
        for (int i = 0; i < n && !rational; ++i) rational = !(points[i].Weight() == T(1));
    if (rational) return new NurbsSegment<T>(points, knot, id, tag);
    return new BSplineSegment<T>(points, knot, id, tag);
}

template class BaseSegment<double>;
template class BaseSegment<float>;
template BaseSegment<double>* CreateBNSegFnc<double>(ObjectArray<PntPw<double>> const&,
                                                     BKnot<double> const&, int, e_SegId);
template BaseSegment<float>* CreateBNSegFnc<float>(ObjectArray<PntPw<float>> const&,
                                                   BKnot<float> const&, int, e_SegId);
