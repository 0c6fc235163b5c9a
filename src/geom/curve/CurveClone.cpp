// Cloning of a curve with one edit on the way: splitting at stored points, removal of
// segments (with optional point merging), division of the segments into equal parts, and
// division or extension at a distance from marked points. The source curve is never changed;
// every result is a new heap object over the store the caller names, owned by the caller.

#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "base/Interval.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/MergePnts.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/LineSegment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Whether the reference names a stored point that the per-point flags mark. References without
// a stored point, and indexes the flags do not cover, are never marked.
template <class T>
bool IsFlaggedPnt(PRef<T> const& r, DynamicArray<bool> const& flags) {
    int const p = r.m_pnt;
    return p >= 0 && p < flags.Length() && flags[p];
}

// Whether two joint references belong to one stored point, either as such or through a merge
// group of the map (both with a stored point, one group of 0 or more).
template <class T>
bool IsJoinedPnt(PRef<T> const& a, PRef<T> const& b, MergePnts<T> const* merge) {
    if (a.IsSamePnt(b)) return true;
    if (merge == nullptr || a.m_pnt < 0 || b.m_pnt < 0) return false;
    int const ga = merge->PntGrp(a.m_pnt);
    return ga >= 0 && ga == merge->PntGrp(b.m_pnt);
}

// A reference that keeps only its cached position; the caller gives it a stored point later.
template <class T>
void DetachPnt(PRef<T>& r) {
    r.m_refresh = -1;
    r.m_pnt = -1;
}

// A new point numbered from the counter: index and, when the index is one, refresh state 3.
template <class T>
void NewPnt(PRef<T>& r, NewPntCnt& cnt) {
    int const i = cnt.Next();
    r.m_pnt = i;
    if (i >= 0) r.m_refresh = 3;
}

template <class T>
PRef<T>& LastPntM(BaseSegment<T>& s) {
    return s.PM(s.Count() - 1);
}

} // namespace

template <class T>
Container<Element<T>>* NurbsCurve<T>::CloneExplPnt(Points<T> const& store, DynamicArray<int>& ids,
                                                   DynamicArray<bool> const& cut) const {
    int const n = m_segs.Length();
    if (n < 1) return nullptr;
    for (int k = 0; k < n; ++k)
        if (m_segs[k] == nullptr || m_segs[k]->Count() < 1) return nullptr;

    // A closed chain is walked from just after its last flagged joint, so that the piece that
    // runs over the seam comes out whole.
    int s0 = 0;
    if (this->m_closed && n >= 2) {
        for (int i = n - 1; i >= 0; --i)
            if (IsFlaggedPnt(m_segs[i]->PC(m_segs[i]->Count() - 1), cut)) {
                s0 = (i + 1) % n;
                break;
            }
    }

    auto pieces = std::make_unique<Container<Element<T>>>();
    NurbsCurve* cur = nullptr;
    for (int j = 0; j < n; ++j) {
        BaseSegment<T> const& seg = *m_segs[(s0 + j) % n];
        std::unique_ptr<BaseSegment<T>> c(seg.Clone());
        if (c == nullptr) return nullptr;
        if (cur == nullptr || IsFlaggedPnt(seg.PC(0), cut)) {
            cur = new NurbsCurve(store);
            pieces->m_items = MoveItemToCont(pieces->m_items, pieces->m_count, pieces->m_capacity,
                                             static_cast<Element<T>*>(cur), n);
        }
        cur->MoveSegBB(c.release(), n);
    }

    // Every joint between pieces (and the seam of a closed source) is reported and detached.
    int const count = pieces->Length();
    int const joints = count - 1 + (this->m_closed ? 1 : 0);
    for (int k = 0; k < joints; ++k) {
        NurbsCurve& a = static_cast<NurbsCurve&>(*(*pieces)[k]);
        NurbsCurve& b = static_cast<NurbsCurve&>(*(*pieces)[(k + 1) % count]);
        PRef<T>& end = LastPntM(*a.m_segs[a.m_segs.Length() - 1]);
        PRef<T>& start = b.m_segs[0]->PM(0);
        ids.Add(end.m_pnt, 2 * joints);
        ids.Add(start.m_pnt, 2 * joints);
        DetachPnt(end);
        DetachPnt(start);
    }
    return pieces.release();
}

template <class T>
Container<BaseCurve<T>>* NurbsCurve<T>::CloneDelEdgCur(Points<T> const& store,
                                                       DynamicArray<bool> const& del,
                                                       MergePnts<T> const* merge) const {
    int const n = m_segs.Length();
    if (n < 1 || del.Length() < n) return nullptr;

    // The kept segments' clones at their own indexes; removed ones leave gaps.
    Container<BaseSegment<T>> kept;
    kept.ReAllocMem(n);
    for (int k = 0; k < n; ++k) {
        BaseSegment<T>* c = nullptr;
        if (!del[k]) {
            if (m_segs[k] == nullptr || m_segs[k]->Count() < 1) return nullptr;
            c = m_segs[k]->Clone();
            if (c == nullptr) return nullptr;
        }
        kept.m_items = MoveItemToCont(kept.m_items, kept.m_count, kept.m_capacity, c, n);
    }

    // A closed chain is walked from just after its last removed segment.
    int s0 = 0;
    if (this->m_closed)
        for (int i = n - 1; i >= 0; --i)
            if (del[i]) {
                s0 = (i + 1) % n;
                break;
            }

    auto pieces = std::make_unique<Container<BaseCurve<T>>>();
    NurbsCurve* cur = nullptr;
    for (int j = 0; j < n; ++j) {
        int const idx = (s0 + j) % n;
        BaseSegment<T>* const c = kept[idx];
        if (c == nullptr) continue;
        if (cur == nullptr || !IsJoinedPnt(cur->LastP(), c->PC(0), merge)) {
            cur = new NurbsCurve(store);
            pieces->m_items = MoveItemToCont(pieces->m_items, pieces->m_count, pieces->m_capacity,
                                             static_cast<BaseCurve<T>*>(cur), n);
        }
        kept.m_items[idx] = nullptr;
        cur->MoveSegBB(c, n);
    }
    if (pieces->Length() == 0) return nullptr;

    // A closed source that kept one run: the run closes over the seam when its ends meet. A
    // run of one periodic segment closes through the segment itself; its last control point
    // is an overlap copy, which neither meets the first point nor may be rewritten as it.
    if (pieces->Length() == 1 && this->m_closed) {
        NurbsCurve& only = static_cast<NurbsCurve&>(*(*pieces)[0]);
        PRef<T> const& first = only.m_segs[0]->PC(0);
        if (only.m_segs.Length() == 1 && only.m_segs[0]->m_closed) {
            only.RefreshClosed();
        } else if (IsJoinedPnt(only.LastP(), first, merge)) {
            only.LastPM().PRef<T>::Copy(first);
            only.RefreshClosed();
        }
    }
    return pieces.release();
}

template <class T>
Element<T>* NurbsCurve<T>::CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& del,
                                       MergePnts<T> const* merge) const {
    std::unique_ptr<Container<BaseCurve<T>>> pieces(CloneDelEdgCur(store, del, merge));
    if (pieces == nullptr || pieces->Length() != 1) return nullptr;
    BaseCurve<T>* const only = (*pieces)[0];
    pieces->m_items[0] = nullptr;
    return only;
}

template <class T>
Element<T>* NurbsCurve<T>::CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                            DynamicArray<unsigned int> const& divs) const {
    int const n = m_segs.Length();
    if (n < 1 || divs.Length() != n) return nullptr;
    for (int k = 0; k < n; ++k)
        if (m_segs[k] == nullptr) return nullptr;
    unsigned long long sum = 0;
    for (int k = 0; k < n; ++k) sum += divs[k] > 0 ? divs[k] : 1u;
    // The reserve only sizes the pointer block; a huge total must not ask for a huge block.
    unsigned const total = static_cast<unsigned>(std::min<unsigned long long>(sum, 1u << 20));

    Container<BaseSegment<T>> out;
    for (int k = 0; k < n; ++k) {
        Interval const got = m_segs[k]->CloneDivCntDirtyPnt(out, cnt, divs[k], total);
        if (got.count < 1) return nullptr;
    }
    auto c = std::make_unique<NurbsCurve>(store, out, this->m_closed);
    c->RefreshClosed();
    return c.release();
}

template <class T>
Element<T>* NurbsCurve<T>::CloneOffsetDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                               DynamicArray<int> const& marks, T dist, e_FwdRev dir,
                                               bool extend, T /*tol*/) const {
    int const n = m_segs.Length();
    // A distance of 0 asks for nothing; a negative or non-finite one names no place on a
    // segment nor a length to extend by.
    if (n < 1 || !(dist > T(0)) || !std::isfinite(dist)) return nullptr;
    int need = 0;
    for (int j = 0; j < n; ++j) {
        if (m_segs[j] == nullptr) return nullptr;
        int const tp = m_segs[j]->TpCount();
        if (tp < 1) return nullptr;
        need += tp;
    }
    if (marks.Length() < need) return nullptr;

    // The sides are bit flags: 1 the side after a marked point, 2 the side before it.
    int const sides = static_cast<int>(dir);
    bool const fwd = (sides & 1) != 0;
    bool const rev = (sides & 2) != 0;
    int const step = 2 * n;

    auto c = std::make_unique<NurbsCurve>(store);
    int o = 0;
    for (int j = 0; j < n; ++j) {
        BaseSegment<T> const& seg = *m_segs[j];
        T const len = seg.CalcLength();
        int const tp = seg.TpCount();
        int const first = marks[o];
        int const last = marks[o + tp - 1];

        if (j == 0 && first >= 0 && extend && rev) {
            LineSegment<T>* ext = seg.CloneExtendDirtyPnt(dist, e_Rev);
            if (ext != nullptr) {
                NewPnt(ext->PM(0), cnt);
                c->MoveSegBB(ext, step);
            }
        }

        bool const cutStart = first >= 0 && fwd;
        bool const cutEnd = last >= 0 && rev;
        if (len > dist && (cutStart || cutEnd)) {
            DynamicArray<T> ts;
            if (cutStart) ts.Add(seg.CalcLengthT(dist), 2);
            if (cutEnd) ts.Add(seg.CalcLengthT(len - dist), 2);
            if (ts.Length() == 2) {
                if (ts[1] < ts[0]) std::swap(ts[0], ts[1]);
                // Both places at the middle of the segment: one cut, not a piece of no length.
                if (ts[1] == ts[0]) ts.Delete(1);
            }
            Container<BaseSegment<T>> parts;
            Interval const got = seg.CloneDivTDirtyPnt(parts, cnt, ts, 3);
            if (got.count < 1) return nullptr;
            for (int k = 0; k < parts.Length(); ++k) {
                BaseSegment<T>* const p = parts[k];
                parts.m_items[k] = nullptr;
                if (p != nullptr) c->MoveSegBB(p, step);
            }
        } else {
            BaseSegment<T>* const whole = seg.Clone();
            if (whole == nullptr) return nullptr;
            whole->DirtyPnt();
            c->MoveSegBB(whole, step);
        }

        if (j == n - 1 && last >= 0 && extend && fwd) {
            LineSegment<T>* ext = seg.CloneExtendDirtyPnt(dist, e_Fwd);
            if (ext != nullptr) {
                NewPnt(LastPntM<T>(*ext), cnt);
                c->MoveSegBB(ext, step);
            }
        }
        o += tp;
    }
    // The result stays open whatever the source was.
    c->m_closed = false;
    return c.release();
}

#define VEMRO_CURVE_CLONE(T)                                                                       \
    template Container<Element<T>>* NurbsCurve<T>::CloneExplPnt(                                   \
        Points<T> const&, DynamicArray<int>&, DynamicArray<bool> const&) const;                    \
    template Container<BaseCurve<T>>* NurbsCurve<T>::CloneDelEdgCur(                               \
        Points<T> const&, DynamicArray<bool> const&, MergePnts<T> const*) const;                   \
    template Element<T>* NurbsCurve<T>::CloneDelEdg(Points<T> const&, DynamicArray<bool> const&,   \
                                                    MergePnts<T> const*) const;                    \
    template Element<T>* NurbsCurve<T>::CloneDivDirtyPnt(Points<T> const&, NewPntCnt&,             \
                                                         DynamicArray<unsigned int> const&) const; \
    template Element<T>* NurbsCurve<T>::CloneOffsetDirtyPnt(                                       \
        Points<T> const&, NewPntCnt&, DynamicArray<int> const&, T, e_FwdRev, bool, T) const;

VEMRO_CURVE_CLONE(double)
VEMRO_CURVE_CLONE(float)
