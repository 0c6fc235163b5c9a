#pragma once

// Knot edits shared by the B-spline and NURBS kinds. The two differ only in their control
// points: S is the kind (public m_cp and m_knot), P its reference type and V the vector the knot
// routines combine (Vec3<T> for plain points, Vec4<T> for homogeneous weighted ones). Each edit
// works on a clone and returns it; the segment itself is never changed. Included only by the
// two kinds' sources.

#include "cell/PntTopo.h"
#include "geom/knot/KnotInsert.h"
#include "geom/knot/KnotReduce.h"
#include "geom/knot/KnotRefine.h"
#include "geom/knot/KnotRemove.h"
#include "geom/segment/SegKnotDev.h"

namespace seg_knot_edit {

// Removes knot r once (the knot routine judges whether it can); true when it was removed.
template <class T, class P, class V>
bool RemoveKnotOnce(ObjectArray<P>& cp, BKnot<T>& knot, int r) {
    return RemoveCurvKnotFnc<T, ObjectArray<P>, V>(cp, knot, r, 1, 1, f_RemKnotAll, nullptr) == 1;
}

template <class S, class T, class P, class V>
S* InsertKnots(S const& seg, DynamicArray<T> const& knots) {
    auto* s = static_cast<S*>(seg.Clone());
    // An ascending list into an open vector goes in at once.
    if (!seg.m_closed && knots.Length() > 1 && RefineCurKnotFnc(s->m_cp, s->m_knot, knots))
        return s;
    int const step = knots.Length() > 0 ? knots.Length() : 1;
    for (int k = 0; k < knots.Length(); ++k)
        InsertCurKnotFnc<T, P, V, ObjectArray<P>>(s->m_cp, s->m_knot, seg.m_closed, knots[k], step);
    return s;
}

// The run must lie inside the knot vector and hold one value (compared exactly, so a NaN is
// never part of a run); none otherwise.
template <class S, class T, class P, class V>
S* RemoveRun(S const& seg, Interval const& run, T* err) {
    int const a = run.start;
    int const c = run.count;
    int const b = a + c - 1 > a ? a + c - 1 : a;
    if (a < 0 || b >= seg.m_knot.Count()) return nullptr;
    for (int k = a + 1; k <= b; ++k)
        if (!(seg.m_knot[k] == seg.m_knot[a])) return nullptr;
    auto* s = static_cast<S*>(seg.Clone());
    RemoveCurvKnotFnc<T, ObjectArray<P>, V>(s->m_cp, s->m_knot, a + c - 1, c, c, f_RemKnotAll, err);
    return s;
}

// From the back, so that the earlier indices of an ascending list stay valid; by the local
// removal of KnotReduce.h, which leaves the points behind each knot where they are.
template <class S, class T, class P, class V>
S* RemoveListed(S const& seg, DynamicArray<int> const& indices) {
    auto* s = static_cast<S*>(seg.Clone());
    if (seg.m_cp.Length() == 0 || seg.m_knot.Count() == 0) return s;
    KnotReducer<T, P> r(&seg.m_cp[0], seg.m_cp.Length(), &seg.m_knot[0], seg.m_knot.Count(),
                        seg.Degree());
    for (int k = indices.Length() - 1; k >= 0; --k) r.Remove(indices[k]);
    r.Export(s->m_cp, s->m_knot);
    return s;
}

template <class S, class T, class P, class V>
T RemoveThresh(S const& seg, unsigned i) {
    S s;
    s.Copy(seg, false);
    if (i < static_cast<unsigned>(seg.m_knot.Count()))
        RemoveKnotOnce<T, P, V>(s.m_cp, s.m_knot, static_cast<int>(i));
    return CalcRemoveKnotDev<T>(seg, s, i);
}

// Removes knots from the last interior one down to the first, each removal kept while the
// result stays within tol of the unreduced segment, so that errors do not add up unseen; each
// kept removal appends its record. The removals run in place, by the local removal of
// KnotReduce.h, on periodic vectors as on open ones.
template <class S, class T, class P, class V>
S* ReduceKnots(S const& seg, DynamicArray<KnotTopo<T>>& removed, EdgTopo const& edge, T tol) {
    auto* s = static_cast<S*>(seg.Clone());
    int const p = seg.Degree();
    int const K = seg.m_knot.Count();
    if (p < 0) return s;
    int const L = seg.m_closed ? p : p + 1;
    if (K - p - 2 < L) return s;
    auto record = [&](int j) {
        KnotTopo<T> rec;
        static_cast<EdgTopo&>(rec) = edge;
        rec.m_aux = -1;
        rec.m_knot = j;
        rec.m_t = seg.m_knot[j];
        removed.Add(rec, 4);
    };
    if (seg.m_cp.Length() == 0) return s;
    KnotReducer<T, P> r(&seg.m_cp[0], seg.m_cp.Length(), &seg.m_knot[0], K, p);
    for (int j = K - p - 2; j >= L; --j) {
        // A removal the knot routine refuses changes nothing; it is no removed knot.
        if (!r.Remove(j)) continue;
        // A deviation that is not a number is not within any tolerance.
        if (!(r.Deviation(seg, seg.m_knot, seg.m_closed, j) <= tol)) {
            r.Undo();
            continue;
        }
        record(j);
    }
    r.Export(s->m_cp, s->m_knot);
    return s;
}

} // namespace seg_knot_edit
