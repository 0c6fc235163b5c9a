// Simplifying segments and chains: merging runs of collinear straight segments (in place, or
// into a new chain that records the joint points that went away), deleting flagged control
// points, removing one segment of a chain with a neighbour stretched over the gap, and
// freezing a curved segment into straight pieces or points.

#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "base/ObjectArray.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Appends a new segment that the chain takes over (growing by step when full).
template <class T>
void ReduceAppendSeg(Container<BaseSegment<T>>& out, std::unique_ptr<BaseSegment<T>> seg,
                     int step) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg.get(), step);
    seg.release();
}

// Deletes the segment of slot i and leaves the slot empty.
template <class T>
void ClearSlot(Container<BaseSegment<T>>& chain, int i) {
    SetNullInCont(chain.m_items, chain.m_count, i);
}

// Removes the empty slots; the others keep their order.
template <class T>
void Squeeze(Container<BaseSegment<T>>& chain) {
    chain.Delete(DynamicArray<int>());
}

template <class T>
bool IsStraight(BaseSegment<T> const* s) {
    return s != nullptr && s->Count() == 2;
}

// Whether stored point k carries the flag (an index outside the flags carries none).
inline bool IsKeep(DynamicArray<bool> const* keep, int k) {
    return keep != nullptr && k >= 0 && k < keep->Length() && (*keep)[k];
}

inline bool HasFlag(DynamicArray<f_RemPnt> const& flags, int k, unsigned bit) {
    return k >= 0 && k < flags.Length() && (static_cast<unsigned>(flags[k]) & bit) != 0;
}

// The angle between a's unit tangent at its end and b's at its start. A tangent of no length
// has no direction: it is answered as pi (never below a tolerance), not as the -1 that
// Vec3::Angle gives for it, which would pass for a perfect fit.
template <class T>
T JointAngle(BaseSegment<T> const& a, BaseSegment<T> const& b) {
    Vec3<T> ta;
    Vec3<T> tb;
    a.CalcTan(ta, a.EndT());
    b.CalcTan(tb, b.StartT());
    T const angle = ta.Angle(tb);
    return angle < T(0) ? std::numbers::pi_v<T> : angle;
}

// The same from the clamped cosine (a tangent of no length gives cosine -1, so pi).
template <class T>
T JointAngleCos(BaseSegment<T> const& a, BaseSegment<T> const& b) {
    Vec3<T> ta;
    Vec3<T> tb;
    a.CalcTan(ta, a.EndT());
    b.CalcTan(tb, b.StartT());
    return std::acos(Vec3<T>::AngleCos(ta, tb));
}

// Segment j extends a run that ends with segment i (the corner-reduction test).
template <class T>
bool JoinsRun(BaseSegment<T> const* i, BaseSegment<T> const* j, DynamicArray<f_RemPnt> const& flags,
              T tol) {
    return IsStraight(i) && IsStraight(j) && !HasFlag(flags, j->Pnt(0), f_RemPntKeep) &&
           JointAngleCos(*i, *j) < tol;
}

// Stored index k with refresh state 0 when it names a stored point.
template <class T>
void TakeStored(PRef<T>& r, int k) {
    r.m_pnt = k;
    if (k >= 0) r.m_refresh = 0;
}

} // namespace

template <class T>
int BaseSegment<T>::ReduceLines(Container<BaseSegment>& chain, DynamicArray<bool> const* keep,
                                bool closed, T tol) {
    Squeeze(chain);
    bool dropped = false;
    for (int i = chain.Length() - 1; i >= 0; --i)
        if (chain[i]->IsSingularP(T(1e-10))) {
            ClearSlot(chain, i);
            dropped = true;
        }
    if (dropped) Squeeze(chain);
    int const n = chain.Length();
    if (n < 2) return 0;

    int start = 0;
    if (closed) {
        for (int c = 0; c < n; ++c) {
            if (IsKeep(keep, chain[c]->Pnt(0))) {
                start = c;
                break;
            }
            if (JointAngle(*chain[c], *chain[(c + 1) % n]) > tol) {
                start = (c + 1) % n;
                break;
            }
        }
    }
    int merges = 0;
    int const joints = closed ? n : n - 1;
    for (int j = 0; j < joints; ++j) {
        int const ia = (start + j) % n;
        int const ib = (start + j + 1) % n;
        BaseSegment* a = chain[ia];
        BaseSegment* b = chain[ib];
        // One segment closing on itself has no joint to another.
        if (a == nullptr || b == nullptr || a == b) continue;
        if (!IsStraight(a) || !IsStraight(b)) continue;
        if (IsKeep(keep, a->Pnt(1))) continue;
        if (!(JointAngle(*a, *b) < tol)) continue;
        // b reaches back to a's start; its own refresh state stays.
        b->PM(0).ChangeCpPnt(a->PC(0).CalcCp(), a->Pnt(0));
        b->RefreshBox();
        ClearSlot(chain, ia);
        ++merges;
    }
    if (merges > 0) Squeeze(chain);
    return merges;
}

template <class T>
bool BaseSegment<T>::CheckReduceLines(Container<BaseSegment> const& chain,
                                      DynamicArray<bool> const* keep, bool closed, T tol) {
    int const n = chain.Length();
    int const joints = closed ? n : n - 1;
    for (int j = 0; j < joints; ++j) {
        BaseSegment const* a = chain[j];
        BaseSegment const* b = chain[(j + 1) % n];
        if (a == nullptr || b == nullptr || a == b) continue;
        if (IsKeep(keep, a->Pnt(a->Count() - 1))) continue;
        if (IsStraight(a) && IsStraight(b) && JointAngle(*a, *b) < tol) return true;
    }
    return false;
}

template <class T>
void BaseSegment<T>::CloneReduceCorn(Container<BaseSegment>& out, DynamicArray<f_RemPnt>& flags,
                                     Container<BaseSegment> const& chain, bool closed, T tol) {
    int const n = chain.Length();
    if (n <= 0) return;
    // Runs as (first index, length).
    DynamicArray<Interval> runs;
    runs.Add(Interval{0, 1}, 8);
    for (int j = 1; j < n; ++j) {
        if (JoinsRun(chain[j - 1], chain[j], flags, tol))
            ++runs[runs.Length() - 1].count;
        else
            runs.Add(Interval{j, 1}, 8);
    }
    if (closed) {
        // A closed chain keeps three corners at least: with fewer it would close on one point
        // or run back along itself, a loop without area (an angle of 180 degrees or more
        // merges every joint). The last run joins the first only while three runs remain, and
        // a chain whose runs are fewer keeps every corner.
        Interval const& last = runs[runs.Length() - 1];
        if (runs.Length() > 3 && JoinsRun(chain[n - 1], chain[0], flags, tol)) {
            runs[0].start = last.start;
            runs[0].count += last.count;
            runs.ReAlloc(runs.Length() - 1);
        }
        if (runs.Length() < 3) {
            runs.Reset();
            for (int j = 0; j < n; ++j) runs.Add(Interval{j, 1}, n);
        }
    }
    for (int r = 0; r < runs.Length(); ++r) {
        Interval const run = runs[r];
        if (run.count == 1) {
            BaseSegment const* s = chain[run.start];
            if (s != nullptr) ReduceAppendSeg<T>(out, std::unique_ptr<BaseSegment>(s->Clone()), n);
            continue;
        }
        // Every segment of a longer run is straight (and present).
        BaseSegment const* first = chain[run.start % n];
        BaseSegment const* last = chain[(run.start + run.count - 1) % n];
        ReduceAppendSeg<T>(
            out, std::make_unique<LineSegment<T>>(first->PC(0), last->PC(last->Count() - 1)), n);
        for (int k = 0; k + 1 < run.count; ++k) {
            BaseSegment const* s = chain[(run.start + k) % n];
            int const pnt = s->Pnt(s->Count() - 1);
            if (pnt >= 0 && pnt < flags.Length())
                flags[pnt] = static_cast<f_RemPnt>(static_cast<unsigned>(flags[pnt]) |
                                                   static_cast<unsigned>(f_RemPntRemoved));
        }
    }
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneDelPnt(DynamicArray<bool> const& del) const {
    int const tp = TpCount();
    int m = 0;
    for (int i = 0; i < tp; ++i) {
        int const k = Pnt(i);
        if (!(k >= 0 && k < del.Length() && del[k])) ++m;
    }
    if (m_closed ? m < 3 : (m < 2 || IsLocked())) return nullptr;
    int p = Degree();
    if (!m_closed && p >= m) p = (m + 3) % 4;
    int const overlap = m_closed && p > 0 ? p : 0;
    int const total = m + overlap;
    std::unique_ptr<BaseSegment> s(CloneEmpty());
    if (s == nullptr) return nullptr;
    // The straight kind always holds its two points.
    if (IsLSEG() && total != s->Count()) return nullptr;
    s->m_closed = m_closed;
    if (!IsLSEG()) s->AllocP(total);
    if (s->Count() != total) return nullptr;
    int o = 0;
    for (int i = 0; i < tp; ++i) {
        int const k = Pnt(i);
        if (k >= 0 && k < del.Length() && del[k]) continue;
        s->PM(o++).Copy(PC(i));
    }
    for (int j = 0; j < overlap; ++j) s->PM(m + j).Copy(s->PC(j));
    if (!IsLSEG()) {
        BKnot<T>* knot = s->KnotM();
        if (knot != nullptr) knot->AllocDefKnot(static_cast<e_p>(p), m_closed, total);
    }
    s->RefreshBox();
    return s.release();
}

template <class T>
bool BaseSegment<T>::EditEdg(Container<BaseSegment>& chain, bool closed, RemEdgTopo const& edit) {
    int const n = chain.Length();
    int const i = edit.m_edg;
    if (edit.m_mode < 0 || edit.m_mode > 2) return false;
    // An edge the chain does not hold: nothing to remove.
    if (i < 0 || i >= n || chain[i] == nullptr) return false;
    BaseSegment const& seg = *chain[i];
    if (edit.m_mode == 1 && (i != n - 1 || closed)) {
        BaseSegment* next = chain[(i + 1) % n];
        if (next != nullptr && next != &seg) {
            next->ChangeP(0, seg.PC(0));
            next->RefreshBox();
        }
    } else if (edit.m_mode == 2 && (i != 0 || closed)) {
        BaseSegment* prev = chain[(i + n - 1) % n];
        if (prev != nullptr && prev != &seg) {
            prev->ChangeP(prev->Count() - 1, seg.PC(seg.Count() - 1));
            prev->RefreshBox();
        }
    }
    ClearSlot(chain, i);
    return true;
}

template <class T>
void BaseSegment<T>::FreezeFixed(Container<BaseSegment>& out, int n) const {
    if (IsSingularPnt()) return;
    if (IsLSEG()) {
        std::unique_ptr<BaseSegment> c(Clone());
        if (c == nullptr) return;
        c->DirtyPnt();
        ReduceAppendSeg<T>(out, std::move(c), 1);
        return;
    }
    DynamicArray<T> ts;
    CalcNewtonIsoDivT(ts, n < 1 ? 1 : n, false);
    int const k = ts.Length();
    if (k < 2) return;
    bool const ends = !m_closed && !IsLocked();
    int const first = Pnt(0);
    int const last = Pnt(Count() - 1);
    Vec3<T> a;
    CalcPnt(a, ts[0]);
    for (int j = 0; j + 1 < k; ++j) {
        Vec3<T> b;
        CalcPnt(b, ts[j + 1]);
        auto line = std::make_unique<LineSegment<T>>(a, b);
        if (ends && j == 0) TakeStored<T>(line->m_a, first);
        if (ends && j + 2 == k) TakeStored<T>(line->m_b, last);
        ReduceAppendSeg<T>(out, std::move(line), k - 1);
        a = b;
    }
}

template <class T>
Interval BaseSegment<T>::FreezeFixed(ObjectArray<PntPos<T>>& out, int n, bool omitEnd) const {
    int const entry = out.Length();
    if (IsSingularPnt()) return Interval{entry, 0};
    if (IsLSEG()) {
        for (int i = 0; i < (omitEnd ? 1 : 2); ++i) {
            PntPos<T>& r = out.AddEmptyM(2);
            r.Copy(PC(i == 0 ? 0 : Count() - 1));
            if (r.m_pnt >= 0) r.m_refresh = 0;
        }
        return Interval{entry, out.Length() - entry};
    }
    DynamicArray<T> ts;
    CalcNewtonIsoDivT(ts, n < 1 ? 1 : n, omitEnd);
    bool const ends = !m_closed && !IsLocked();
    int const k = ts.Length();
    for (int j = 0; j < k; ++j) {
        Vec3<T> p;
        CalcPnt(p, ts[j]);
        PntPos<T>& r = out.AddEmptyM(k);
        r.AllocCp(p);
        if (ends && j == 0) TakeStored<T>(r, Pnt(0));
        if (ends && !omitEnd && j == k - 1) TakeStored<T>(r, Pnt(Count() - 1));
    }
    return Interval{entry, out.Length() - entry};
}

#define VEMRO_SEG_REDUCE(T)                                                                        \
    template int BaseSegment<T>::ReduceLines(Container<BaseSegment<T>>&,                           \
                                             DynamicArray<bool> const*, bool, T);                  \
    template bool BaseSegment<T>::CheckReduceLines(Container<BaseSegment<T>> const&,               \
                                                   DynamicArray<bool> const*, bool, T);            \
    template void BaseSegment<T>::CloneReduceCorn(Container<BaseSegment<T>>&,                      \
                                                  DynamicArray<f_RemPnt>&,                         \
                                                  Container<BaseSegment<T>> const&, bool, T);      \
    template BaseSegment<T>* BaseSegment<T>::CloneDelPnt(DynamicArray<bool> const&) const;         \
    template bool BaseSegment<T>::EditEdg(Container<BaseSegment<T>>&, bool, RemEdgTopo const&);    \
    template void BaseSegment<T>::FreezeFixed(Container<BaseSegment<T>>&, int) const;              \
    template Interval BaseSegment<T>::FreezeFixed(ObjectArray<PntPos<T>>&, int, bool) const;

VEMRO_SEG_REDUCE(double)
VEMRO_SEG_REDUCE(float)
