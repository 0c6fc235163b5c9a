// Knot-level edits of the NURBS segment: insertion, removal of a run or of listed knots,
// reduction within a tolerance and degree elevation. Each edit works on a clone, on the
// homogeneous control points (w x, w y, w z, w), and returns it; the segment itself is never
// changed. The knot algorithms themselves live in geom/knot.

#include "cell/PntTopo.h"
#include "geom/knot/DegreeElevate.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/segment/SegKnotEdit.h"

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneInsertKnot(DynamicArray<T> const& knots) const {
    return seg_knot_edit::InsertKnots<NurbsSegment, T, PntPw<T>, Vec4<T>>(*this, knots);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneRemoveKnot(Interval const& run, T* err) const {
    return seg_knot_edit::RemoveRun<NurbsSegment, T, PntPw<T>, Vec4<T>>(*this, run, err);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneRemoveKnots(DynamicArray<int> const& indices) const {
    return seg_knot_edit::RemoveListed<NurbsSegment, T, PntPw<T>, Vec4<T>>(*this, indices);
}

template <class T>
T NurbsSegment<T>::CalcRemoveKnotThresh(unsigned i) const {
    return seg_knot_edit::RemoveThresh<NurbsSegment, T, PntPw<T>, Vec4<T>>(*this, i);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneReduceKnot(DynamicArray<KnotTopo<T>>& removed,
                                                 EdgTopo const& edge, T tol) const {
    return seg_knot_edit::ReduceKnots<NurbsSegment, T, PntPw<T>, Vec4<T>>(*this, removed, edge,
                                                                          tol);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneDegElevate(int degree) const {
    int const p = Degree();
    int const K = m_knot.Count();
    // The elevation routine walks the knot spans up to the last knot and reads a control point
    // per knot it passes: with an end that is not clamped (a closed, periodic segment) it
    // reads past the control points. Such a segment is not elevated.
    if (p < 0 || K < 2 * p + 2 || Count() != K - p - 1 || !(m_knot[0] == m_knot[p]) ||
        !(m_knot[K - p - 1] == m_knot[K - 1]))
        return nullptr;
    auto* s = new NurbsSegment();
    s->m_id = this->m_id;
    // The shape does not change, so neither does the box.
    s->m_box = this->m_box;
    s->m_closed = false;
    DegreeElevateSeg<T, PntPw<T>, Vec4<T>, ObjectArray<PntPw<T>>>(s->m_cp, s->m_knot, m_cp, m_knot,
                                                                  degree);
    int const n = s->Count();
    if (n > 0) {
        // A clamped end passes through its end control point: it keeps its stored point.
        s->m_cp[0].Copy(m_cp[0]);
        s->m_cp[n - 1].Copy(m_cp[Count() - 1]);
    }
    return s;
}

#define VEMRO_NURBS_SEG_KNOT(T)                                                                    \
    template BaseSegment<T>* NurbsSegment<T>::CloneInsertKnot(DynamicArray<T> const&) const;       \
    template BaseSegment<T>* NurbsSegment<T>::CloneRemoveKnot(Interval const&, T*) const;          \
    template BaseSegment<T>* NurbsSegment<T>::CloneRemoveKnots(DynamicArray<int> const&) const;    \
    template T NurbsSegment<T>::CalcRemoveKnotThresh(unsigned) const;                              \
    template BaseSegment<T>* NurbsSegment<T>::CloneReduceKnot(DynamicArray<KnotTopo<T>>&,          \
                                                              EdgTopo const&, T) const;            \
    template BaseSegment<T>* NurbsSegment<T>::CloneDegElevate(int) const;

VEMRO_NURBS_SEG_KNOT(double)
VEMRO_NURBS_SEG_KNOT(float)
