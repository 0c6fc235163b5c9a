// Chains of segments and their shared joint points: locking, testing and repairing the joints,
// giving points (stored or numbered new ones) to chains that lack them, and exporting a
// chain's control points, ids and weights. Static members of BaseSegment<T>, with the few
// members that act on one segment.

#include "base/Container.h"
#include "base/ObjectArray.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"

#include <algorithm>

namespace {

// Positions of a joint count as connected when they differ by less than this on each axis.
template <class T>
constexpr T ConnectTol() {
    if constexpr (sizeof(T) < sizeof(double))
        return T(1e-5);
    else
        return T(1e-10);
}

// The end and start references of a segment; a segment without control points has neither.
template <class T>
PRef<T> const* EndRef(BaseSegment<T> const& s) {
    return s.Count() > 0 ? &s.PC(s.Count() - 1) : nullptr;
}

template <class T>
PRef<T> const* StartRef(BaseSegment<T> const& s) {
    return s.Count() > 0 ? &s.PC(0) : nullptr;
}

// Whether two references carry the same state, stored index and UV range.
template <class T>
bool IsSameShaP(PRef<T> const& a, PRef<T> const& b) {
    return a.m_refresh == b.m_refresh && a.m_pnt == b.m_pnt && a.m_uv.IsEqual(b.m_uv);
}

// Walks the joints of a chain: (j - 1, j) for j = 1 .. n - 1, then (n - 1, 0) when withClosing.
// A joint with an empty slot on either side is passed over.
template <class T, class F>
bool AllJoints(Container<BaseSegment<T>> const& cont, bool withClosing, F ok) {
    // An empty chain passes, since no joint fails. With one segment and withClosing, the sole
    // joint is the segment's end against its own start; with two segments both (0, 1) and (1, 0)
    // are tested.
    int const n = cont.Length();
    for (int j = 1; j < n; ++j) {
        BaseSegment<T> const* a = cont[j - 1];
        BaseSegment<T> const* b = cont[j];
        if (a != nullptr && b != nullptr && !ok(*a, *b)) return false;
    }
    if (withClosing && n > 0) {
        BaseSegment<T> const* a = cont[n - 1];
        BaseSegment<T> const* b = cont[0];
        if (a != nullptr && b != nullptr && !ok(*a, *b)) return false;
    }
    return true;
}

// Locks segment j with its neighbours (wrapping when closed), then lets it act on itself; the
// shared pattern of RefreshNoPntCur and AllocNewPntCur.
template <class T, class F>
void LockEachThen(Container<BaseSegment<T>>& cont, bool closed, F act) {
    int const n = cont.Length();
    if (n <= 0) return;
    // A lone segment acts before it is locked: while both of its ends lack an index, Lock has
    // nothing to pass on and returns false.
    if (n == 1) {
        BaseSegment<T>* s = cont[0];
        if (s == nullptr) return;
        act(*s);
        if (closed && !s->m_closed) BaseSegment<T>::Lock(*s, *s);
        return;
    }
    for (int j = 0; j < n; ++j) {
        BaseSegment<T>* s = cont[j];
        if (s == nullptr) continue;
        // Both joints are locked before act, so that act finds an index a neighbour already has
        // and does not give the joint a second point. Take two open, unnumbered segments of four
        // points and a counter giving 0, 1, 2 and so on: segment 0 takes 0 to 3, then segment 1
        // receives 3 as its start and numbers only its other points, 4 to 6.
        if (j > 0 || closed) {
            BaseSegment<T>* prev = cont[(j - 1 + n) % n];
            if (prev != nullptr) BaseSegment<T>::Lock(*prev, *s);
        }
        if (j < n - 1 || closed) {
            BaseSegment<T>* next = cont[(j + 1) % n];
            if (next != nullptr) BaseSegment<T>::Lock(*s, *next);
        }
        act(*s);
    }
}

} // namespace

// ---- Locking
// -------------------------------------------------------------------------------------

template <class T>
bool BaseSegment<T>::Lock(BaseSegment& a, BaseSegment& b) {
    // For a segment closed on itself the joint is the whole run of overlap references, not one
    // point. This path returns true even if nothing differed.
    if (&a == &b && a.m_closed) {
        a.LockClosed();
        return true;
    }
    if (a.Count() <= 0 || b.Count() <= 0) return false;
    int const ia = a.Count() - 1;
    PRefT const& p = a.PC(ia);
    PRefT const& q = b.PC(0);
    // The index on a's end wins where both sides have one. End 5 and start 7 give b the start 5;
    // end -1 and start 7 give a the end 7; two negative indices leave nothing to share.
    if (p.m_pnt < 0) {
        if (q.m_pnt < 0) return false;
        a.ChangeP(ia, q);
        return true;
    }
    if (q.m_pnt == p.m_pnt && q.m_refresh == p.m_refresh) return false;
    b.ChangeP(0, p);
    return true;
}

// Returns how many joints Lock reported as changed. With one segment and closed set, the closing
// joint is the segment with itself and the loop adds nothing. Joints next to an empty slot are
// skipped, not bridged.
template <class T>
int BaseSegment<T>::Lock(Container<BaseSegment>& cont, bool closed) {
    int const n = cont.Length();
    if (n <= 0) return 0;
    int changed = 0;
    if (closed && cont[n - 1] != nullptr && cont[0] != nullptr && Lock(*cont[n - 1], *cont[0]))
        ++changed;
    for (int j = 1; j < n; ++j)
        if (cont[j - 1] != nullptr && cont[j] != nullptr && Lock(*cont[j - 1], *cont[j])) ++changed;
    return changed;
}

// Makes the last Degree() references repeat the first ones in order: a cubic with 7 references
// gets 0, 1, 2 again at 4, 5, 6. A degree above the reference count is refused because c - p would
// be negative.
template <class T>
void BaseSegment<T>::LockClosed() {
    int const c = Count();
    int const p = Degree();
    if (p <= 0 || p > c) return;
    for (int j = 0; j < p; ++j) ChangeP(c - p + j, PC(j));
}

// ---- Tests
// ---------------------------------------------------------------------------------------

template <class T>
bool BaseSegment<T>::IsLock(BaseSegment const& a, BaseSegment const& b) {
    PRefT const* p = EndRef(a);
    PRefT const* q = StartRef(b);
    return p != nullptr && q != nullptr && p->IsSamePnt(*q);
}

template <class T>
bool BaseSegment<T>::IsLock(BaseSegment const& a, BaseSegment const& b, T tol) {
    PRefT const* p = EndRef(a);
    PRefT const* q = StartRef(b);
    return p != nullptr && q != nullptr && p->IsEqualCp(*q, tol);
}

// Tests the closing joint alone; gaps between inner segments do not show up here. An empty chain
// counts as not closed, though the tests built on AllJoints accept it.
template <class T>
bool BaseSegment<T>::IsClosedLocked(Container<BaseSegment> const& cont) {
    int const n = cont.Length();
    if (n <= 0) return false;
    if (n == 1) {
        BaseSegment const* s = cont[0];
        return s != nullptr && (s->IsLocked() || s->m_closed);
    }
    return cont[n - 1] != nullptr && cont[0] != nullptr && IsLock(*cont[n - 1], *cont[0]);
}

template <class T>
bool BaseSegment<T>::IsClosedLocked(Container<BaseSegment> const& cont, T tol) {
    int const n = cont.Length();
    if (n <= 0) return false;
    if (n == 1) {
        BaseSegment const* s = cont[0];
        // m_closed is asked first because, from degree 2 on, the last reference of such a segment
        // repeats a later point than the start. In a cubic with 7 references, 6 repeats 2, so
        // comparing 6 with 0 would not show the closure.
        return s != nullptr && (s->m_closed || IsLock(*s, *s, tol));
    }
    return cont[n - 1] != nullptr && cont[0] != nullptr && IsLock(*cont[n - 1], *cont[0], tol);
}

template <class T>
bool BaseSegment<T>::IsConnectedCpLeg(Container<BaseSegment> const& cont, bool open) {
    // The flag has the opposite sense of closed: the joint from the last segment to the first is
    // checked when open is false.
    return AllJoints<T>(cont, !open, [](BaseSegment const& a, BaseSegment const& b) {
        return IsLock(a, b, ConnectTol<T>());
    });
}

template <class T>
bool BaseSegment<T>::IsConnectedPntCpLeg(Container<BaseSegment> const& cont, bool open) {
    return AllJoints<T>(cont, !open, [](BaseSegment const& a, BaseSegment const& b) {
        return IsLock(a, b, ConnectTol<T>()) && IsLock(a, b);
    });
}

template <class T>
bool BaseSegment<T>::IsValidShaP(Container<BaseSegment> const& cont, bool closed) {
    int const n = cont.Length();
    // A lone segment is judged by its own m_closed, not by the closed argument. With TpCount() at
    // 4 in a cubic of 7 references, the pairs compared are (0, 4), (1, 5) and (2, 6).
    if (n == 1) {
        BaseSegment const* s = cont[0];
        if (s == nullptr || !s->m_closed || s->Degree() <= 0) return true;
        int const tp = s->TpCount();
        for (int j = 0; j < s->Degree() && tp + j < s->Count(); ++j)
            if (!IsSameShaP(s->PC(j), s->PC(tp + j))) return false;
        return true;
    }
    // A joint where either segment has no control points passes here, whereas IsLock reports such
    // a joint as not locked.
    return AllJoints<T>(cont, closed, [](BaseSegment const& a, BaseSegment const& b) {
        PRefT const* p = EndRef(a);
        PRefT const* q = StartRef(b);
        return p == nullptr || q == nullptr || IsSameShaP(*p, *q);
    });
}

template <class T>
int BaseSegment<T>::LoopCount(Container<BaseSegment> const& cont, bool includeEnd) {
    int const n = cont.Length();
    int sum = 0;
    // Inner segments are asked without their end, because the next segment starts there. If the
    // last slot is empty, includeEnd has no effect.
    for (int j = 0; j < n; ++j)
        if (cont[j] != nullptr) sum += cont[j]->LoopCount(j == n - 1 ? includeEnd : false);
    return sum;
}

template <class T>
Interval BaseSegment<T>::FindChunk(Container<BaseSegment> const& cont, Interval const& range,
                                   PRefT const& startRef, PRefT const& endRef) {
    // The result holds container positions, not offsets into range. With range {2, 5}, a start
    // match at j = 1 and an end match at j = 3, it is {3, 3}, that is segments 3 to 5. {-1, 0}
    // stands for not found.
    Interval const none{-1, 0};
    if (range.count <= 0) return none;
    int start = -1;
    int end = -1;
    for (int j = 0; j < range.count; ++j) {
        int const i = range.start + j;
        // A slot outside the container ends the walk like an empty one.
        if (i < 0 || i >= cont.Length() || cont[i] == nullptr) return none;
        BaseSegment const& s = *cont[i];
        PRefT const* a = StartRef(s);
        PRefT const* b = EndRef(s);
        // A later match replaces an earlier one, for the start as for the end, so the walk goes on
        // after both are found. A negative index in startRef or endRef matches nothing.
        if (startRef.m_pnt >= 0 && a != nullptr && a->m_pnt == startRef.m_pnt &&
            a->m_refresh == startRef.m_refresh)
            start = j;
        if (endRef.m_pnt >= 0 && b != nullptr && b->m_pnt == endRef.m_pnt &&
            b->m_refresh == endRef.m_refresh)
            end = j;
    }
    // The chunk must run forward inside range; it is not wrapped around the end of a closed chain.
    if (start < 0 || end < 0 || start > end) return none;
    return Interval{range.start + start, end - start + 1};
}

// ---- Repair and refresh
// --------------------------------------------------------------------------

template <class T>
void BaseSegment<T>::FixShaP(Container<BaseSegment>& cont, bool closed) {
    int const n = cont.Length();
    if (n == 1) {
        // The overlap points copy the points they wrap (degree 1 included: its one overlap
        // point is as much part of the joint as those of higher degrees).
        if (cont[0] != nullptr) cont[0]->RefreshOverlapP();
        return;
    }
    // Unlike Lock, this copies one way only, from the end of a to the start of b, even when b's
    // side alone has a stored index.
    auto fix = [](BaseSegment* a, BaseSegment* b) {
        if (a == nullptr || b == nullptr || a->Count() <= 0 || b->Count() <= 0) return;
        b->PM(0).Copy(a->PC(a->Count() - 1));
    };
    for (int j = 1; j < n; ++j) fix(cont[j - 1], cont[j]);
    // n is 0 or at least 2 here; the size test keeps an empty chain from reading slot -1.
    if (closed && n >= 2) fix(cont[n - 1], cont[0]);
}

template <class T>
void BaseSegment<T>::RefreshNoPntCur(Points<T>& store, Container<BaseSegment>& cont, bool closed) {
    // Each segment adds its points a step of one or two at a time: room for the whole chain
    // first (doubling when the store is full, for many short chains into one store), so that
    // a chain of n segments takes linear time, not n reallocations of the store.
    int needed = 0;
    for (int j = 0; j < cont.Length(); ++j)
        if (cont[j] != nullptr) needed += cont[j]->Count();
    int const length = store.Length();
    // A store of 1000 points and a chain needing 12 reserve 2000; a store of 10 and a chain
    // needing 50 reserve 60.
    if (store.m_pnts.Capacity() < length + needed)
        store.ReAllocMem(std::max(length + needed, 2 * length));
    LockEachThen<T>(cont, closed, [&store](BaseSegment& s) { s.RefreshNoPnt(store); });
}

template <class T>
void BaseSegment<T>::ChangeCpNewPntConnected(Container<BaseSegment>& cont) {
    // Brings together the two positions held for one new point at a joint. The wrap joint is
    // visited without a closed flag; the ends of an open chain drop out through the index test
    // unless they share a point.
    int const n = cont.Length();
    for (int j = 0; j < n; ++j) {
        BaseSegment* a = cont[j];
        BaseSegment* b = cont[(j + 1) % n];
        if (a == nullptr || b == nullptr || a->Count() <= 0 || b->Count() <= 0) continue;
        PRefT& e = a->PM(a->Count() - 1);
        PRefT& s = b->PM(0);
        // State 3 with an index of zero or more is what AllocNewPnt gives a newly numbered point.
        // Both sides must carry it with the same index, so other joints are not moved.
        if (e.m_refresh != 3 || e.m_pnt < 0 || s.m_pnt != e.m_pnt || s.m_refresh != 3) continue;
        if (e.IsEqualCp(s)) continue;
        // The mean is taken before either side changes: ends at 2.0 and 2.4 both move to 2.2.
        // Taking it again after the first change would give the second side 2.3.
        Vec3<T> const m = (e.CalcCp() + s.CalcCp()) * T(0.5);
        e.ChangeCpNewPnt(m);
        s.ChangeCpNewPnt(m);
    }
}

// ---- New points
// ----------------------------------------------------------------------------------

template <class T>
void BaseSegment<T>::AllocNewPnt(NewPntCnt& cnt) {
    int const tp = TpCount();
    int const c = Count();
    // Only the distinct points draw numbers. Exactly -1 marks a reference still to be numbered, so
    // an index received through Lock stays.
    for (int j = 0; j < tp && j < c; ++j) {
        PRefT& r = PM(j);
        if (r.m_pnt != -1) continue;
        int const k = cnt.Next();
        r.m_pnt = k;
        // A negative number from the counter is stored, but the state is left as it was.
        if (k >= 0) r.m_refresh = 3;
    }
    // Without this copy the overlap references could keep -1 and fail IsValidShaP against the
    // points they repeat. State, index and UV range are carried over; no position is written.
    if (!m_closed) return;
    for (int j = 0; j < Degree() && tp + j < c; ++j) {
        PRefT const& src = PC(j);
        PRefT& dst = PM(tp + j);
        dst.m_refresh = src.m_refresh;
        dst.m_pnt = src.m_pnt;
        dst.m_uv = src.m_uv;
    }
}

template <class T>
void BaseSegment<T>::AllocNewPntCur(NewPntCnt& cnt, Container<BaseSegment>& cont, bool closed) {
    LockEachThen<T>(cont, closed, [&cnt](BaseSegment& s) { s.AllocNewPnt(cnt); });
}

// ---- Export
// --------------------------------------------------------------------------------------

template <class T>
int BaseSegment<T>::ExportChainCp(VectorArray<Vec3<T>, T>& out, bool dropEnd) const {
    int const old = out.Length();
    // A closed cubic with 7 control points exports 5, four distinct ones and the first again;
    // dropEnd leaves 4. The return value is the index in out where the appended points begin.
    int k = m_closed ? Count() - Degree() + 1 : Count();
    if (dropEnd) --k;
    // A closed segment names its first point again through the first overlap point; never
    // read past the control array.
    if (k > Count()) k = Count();
    if (k <= 0) return old;
    out.ReAlloc(old + k);
    for (int j = 0; j < k; ++j) CalcCp(out[old + j], j);
    return old;
}

template <class T>
void BaseSegment<T>::ExportChainCp(VectorArray<Vec3<T>, T>& out, Container<BaseSegment> const& cont,
                                   bool closed) {
    int const n = cont.Length();
    if (n <= 0) return;
    int sum = 0;
    for (int j = 0; j < n; ++j)
        if (cont[j] != nullptr) sum += cont[j]->TpCount();
    // Each segment grows out by itself, so room is reserved once. With TpCount() at 4, two open
    // segments reserve 8 and write 7, since the first drops its end; with closed set they write 6.
    if (sum > 0) out.ReAllocMem(out.Length() + sum);
    // A lone segment keeps its end whatever closed says, so one closed on itself repeats its first
    // point at the end, which a closed chain of several segments does not.
    if (n == 1) {
        if (cont[0] != nullptr) cont[0]->ExportChainCp(out, false);
        return;
    }
    for (int j = 0; j < n; ++j)
        if (cont[j] != nullptr) cont[j]->ExportChainCp(out, j < n - 1 ? true : closed);
}

template <class T>
void BaseSegment<T>::ExportId(DynamicArray<int>& out, Container<BaseSegment> const& cont) {
    // Old content is dropped here, while ExportChainCp appends. The -1 of an empty slot keeps
    // out[j] in step with cont[j].
    out.Reset();
    int const n = cont.Length();
    if (n <= 0) return;
    out.ReAlloc(n);
    for (int j = 0; j < n; ++j) out[j] = cont[j] != nullptr ? cont[j]->m_id : -1;
}

// Writes one record per reference, overlap ones included. The index is kept, but the state becomes
// -1 and the UV range the empty {-1, 0}.
template <class T>
void BaseSegment<T>::ExportPw(ObjectArray<PntPw<T>>& out) const {
    int const c = Count();
    out.ReAlloc(c);
    for (int j = 0; j < c; ++j) {
        PntPw<T>& r = out[j];
        CalcPw4(r.m_pw, j);
        r.m_pnt = Pnt(j);
        r.m_refresh = -1;
        r.m_uv = Interval{-1, 0};
    }
}

// The members are defined in a source file, so other translation units link against these explicit
// instantiations. A member template added above and used elsewhere needs its line here, or the
// link fails.
#define VEMRO_SEG_CHAIN(T)                                                                         \
    template bool BaseSegment<T>::Lock(BaseSegment&, BaseSegment&);                                \
    template int BaseSegment<T>::Lock(Container<BaseSegment>&, bool);                              \
    template void BaseSegment<T>::LockClosed();                                                    \
    template bool BaseSegment<T>::IsLock(BaseSegment const&, BaseSegment const&);                  \
    template bool BaseSegment<T>::IsLock(BaseSegment const&, BaseSegment const&, T);               \
    template bool BaseSegment<T>::IsClosedLocked(Container<BaseSegment> const&);                   \
    template bool BaseSegment<T>::IsClosedLocked(Container<BaseSegment> const&, T);                \
    template bool BaseSegment<T>::IsConnectedCpLeg(Container<BaseSegment> const&, bool);           \
    template bool BaseSegment<T>::IsConnectedPntCpLeg(Container<BaseSegment> const&, bool);        \
    template bool BaseSegment<T>::IsValidShaP(Container<BaseSegment> const&, bool);                \
    template int BaseSegment<T>::LoopCount(Container<BaseSegment> const&, bool);                   \
    template Interval BaseSegment<T>::FindChunk(Container<BaseSegment> const&, Interval const&,    \
                                                PRef<T> const&, PRef<T> const&);                   \
    template void BaseSegment<T>::FixShaP(Container<BaseSegment>&, bool);                          \
    template void BaseSegment<T>::RefreshNoPntCur(Points<T>&, Container<BaseSegment>&, bool);      \
    template void BaseSegment<T>::ChangeCpNewPntConnected(Container<BaseSegment>&);                \
    template void BaseSegment<T>::AllocNewPnt(NewPntCnt&);                                         \
    template void BaseSegment<T>::AllocNewPntCur(NewPntCnt&, Container<BaseSegment>&, bool);       \
    template int BaseSegment<T>::ExportChainCp(VectorArray<Vec3<T>, T>&, bool) const;              \
    template void BaseSegment<T>::ExportChainCp(VectorArray<Vec3<T>, T>&,                          \
                                                Container<BaseSegment> const&, bool);              \
    template void BaseSegment<T>::ExportId(DynamicArray<int>&, Container<BaseSegment> const&);     \
    template void BaseSegment<T>::ExportPw(ObjectArray<PntPw<T>>&) const;

// These lines must follow the definitions, because an explicit instantiation needs the member's
// body to be visible already.
VEMRO_SEG_CHAIN(double)
VEMRO_SEG_CHAIN(float)
