// The record members of the offset engine's joints: linking new records into a ring, the
// division of a record at the validity changes of its samples, and the extension of an offset
// segment to a corner point.
//
// The record array is an ObjectArray whose AddFastEmpty does not look at the capacity. The
// drivers reserve room before they add records, but a record added here beyond that room would
// be written past the end of the array, so every append below makes room first when there is
// none. An append may therefore move the records: a member never reads `this` after one, and
// keeps the indices it needs in locals.

#include "geom/loop/OSegJoint.h"

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/ObjectArray.h"
#include "base/Sort.h"
#include "geom/curve/SegCut.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/PRef.h"
#include "geom/loop/OSeg.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"

#include <algorithm>
#include <memory>

namespace {

// Appends a record with its own index set; the array grows first when it is full.
template <class T>
int AppendRecord(ObjectArray<OSeg<T>>& osegs) {
    int const n = osegs.Length();
    if (n >= osegs.Capacity()) osegs.ReAllocMem(n + std::max(8, n / 2));
    int const r = osegs.AddFastEmpty();
    osegs[r].ownIndex = r;
    return r;
}

template <class T>
bool IsRecord(ObjectArray<OSeg<T>> const& osegs, int i) {
    return i >= 0 && i < osegs.Length();
}

// a.next = b and b.prev = a.
template <class T>
void Link(ObjectArray<OSeg<T>>& osegs, int a, int b) {
    osegs[a].nextOSeg = b;
    osegs[b].prevOSeg = a;
}

// Appends seg to the store (which owns it from then on) and returns its index; when the growth
// fails the segment is deleted with the exception.
template <class T>
int AppendSeg(Container<BaseSegment<T>>& segs, std::unique_ptr<BaseSegment<T>> seg) {
    int const n = segs.Length();
    segs.m_items =
        MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity, seg.get(), std::max(8, n / 2));
    seg.release();
    return segs.Length() - 1;
}

template <class T>
BaseSegment<T>* SegAt(Container<BaseSegment<T>>& segs, int i) {
    return i >= 0 && i < segs.Length() ? segs[i] : nullptr;
}

} // namespace

template <class T>
int ReplaceFastEmptyFnc(ObjectArray<OSeg<T>>& osegs, int i) {
    int const r = AppendRecord(osegs);
    if (!IsRecord(osegs, i) || i == r) return r;
    int const p = osegs[i].prevOSeg;
    int const o = osegs[i].nextOSeg;
    if (p == i && o == i) {
        Link(osegs, r, r);
        return r;
    }
    if (IsRecord(osegs, p)) Link(osegs, p, r);
    if (IsRecord(osegs, o)) Link(osegs, r, o);
    return r;
}

template <class T>
int OSeg<T>::AddRightFastEmpty(ObjectArray<OSeg>& osegs, int i) {
    int const r = AppendRecord(osegs);
    if (IsRecord(osegs, i) && i != r && osegs[i].nextOSeg == -1 && osegs[r].prevOSeg == -1)
        Link(osegs, i, r);
    return r;
}

template <class T>
int OSeg<T>::InsertRightFastEmpty(ObjectArray<OSeg>& osegs, int i) {
    int const r = AppendRecord(osegs);
    if (!IsRecord(osegs, i) || i == r) return r;
    int const o = osegs[i].nextOSeg;
    Link(osegs, i, r);
    if (IsRecord(osegs, o)) Link(osegs, r, o);
    return r;
}

template <class T>
int OSeg<T>::InsertLeftFastEmpty(ObjectArray<OSeg>& osegs, int i) {
    int const r = AppendRecord(osegs);
    if (!IsRecord(osegs, i) || i == r) return r;
    int const o = osegs[i].prevOSeg;
    if (IsRecord(osegs, o)) Link(osegs, o, r);
    Link(osegs, r, i);
    return r;
}

template <class T>
DynamicArray<SegCut<T, Vec2<T>>>& OSeg<T>::CutTBuffM() {
    thread_local DynamicArray<SegCut<T, Vec2<T>>> s_cuts;
    return s_cuts;
}

template <class T>
Interval OSeg<T>::DivideInvalid(ObjectArray<OSeg>& osegs, Container<BaseSegment<T>>& segs,
                                DynamicArray<OIso<T>> const& isos) {
    DynamicArray<SegCut<T, Vec2<T>>>& cuts = CutTBuffM();
    cuts.Reset();
    Interval const none{osegs.Length(), 0};
    int const self = ownIndex;
    int const first = isoIntr.start;
    int const n = isoIntr.count;
    BaseSegment<T> const* S = SegAt(segs, baseSeg);
    if (!IsRecord(osegs, self) || S == nullptr) return none;
    if (first < 0 || n < 2 || first > isos.Length() - n) return none;

    cuts.ReAllocMem(n);
    for (int j = 0; j + 1 < n; ++j) {
        SegCut<T, Vec2<T>> c;
        if (OIso<T>::IterSegCut(c, isos[first + j], isos[first + j + 1], *S)) cuts.Add(c, n);
    }
    if (S->m_closed) {
        SegCut<T, Vec2<T>> c;
        if (OIso<T>::IterSegCut(c, isos[first + n - 1], isos[first], *S)) cuts.Add(c, n);
        if (cuts.Length() >= 2) SortArray(&cuts[0], 0, cuts.Length() - 1);
    }
    if (cuts.Length() == 0) return none;

    Interval const pieces = S->DivideCutsNew(segs, cuts, e_SegDivInOut);
    if (pieces.start < 0 || pieces.count < 1) return none;

    // `this` may move from here on.
    int const r = ReplaceFastEmptyFnc(osegs, self);
    osegs[r].kind = e_OSegBase;
    osegs[r].baseSeg = pieces.start;
    osegs[r].parentOSeg = self;
    int last = r;
    for (int i = 1; i < pieces.count; ++i) {
        int const x = InsertRightFastEmpty(osegs, last);
        osegs[x].kind = e_OSegBase;
        osegs[x].baseSeg = pieces.start + i;
        osegs[x].parentOSeg = self;
        last = x;
    }
    return Interval{r, pieces.count};
}

namespace {

// The end (atEnd) or the start of a record's offset segment brought to pnt; the body of
// ExtendToRight and ExtendToLeft. r is the record's index.
template <class T>
void ExtendEnd(NewPntCnt& cnt, ObjectArray<OSeg<T>>& osegs, Container<BaseSegment<T>>& segs, int r,
               PRef<T> const& pnt, int mode, bool atEnd) {
    if (!IsRecord(osegs, r)) return;
    BaseSegment<T>* S = SegAt(segs, osegs[r].offsetSeg);
    if (S == nullptr || S->Count() < 1) return;
    int const k = atEnd ? S->Count() - 1 : 0;
    if (mode == e_OSegExtendMove || (mode == e_OSegExtendMoveLSeg && S->IsLSEG())) {
        S->ChangeP(k, pnt);
        S->RefreshBox();
        return;
    }
    std::unique_ptr<BaseSegment<T>> line(atEnd ? new LineSegment<T>(S->PC(k), pnt)
                                               : new LineSegment<T>(pnt, S->PC(k)));
    BaseSegment<T>* L = line.get();
    int const li = AppendSeg(segs, std::move(line));
    int const baseSeg = osegs[r].baseSeg;
    int const parent = osegs[r].parentOSeg;
    int const side = osegs[r].offsetSide;
    int const x =
        atEnd ? OSeg<T>::InsertRightFastEmpty(osegs, r) : OSeg<T>::InsertLeftFastEmpty(osegs, r);
    OSeg<T>& X = osegs[x];
    X.kind = atEnd ? e_OSegExtRight : e_OSegExtLeft;
    X.offsetSeg = li;
    X.baseSeg = baseSeg;
    X.parentOSeg = parent;
    X.offsetSide = side;
    // An end without a stored point shares a new one with the line's matching end.
    if (S->PC(k).m_pnt < 0) PRef<T>::WeldNew(cnt, S->PM(k), L->PM(atEnd ? 0 : L->Count() - 1));
}

} // namespace

template <class T>
template <class P>
void OSeg<T>::ExtendToRight(NewPntCnt& cnt, ObjectArray<OSeg>& osegs,
                            Container<BaseSegment<T>>& segs, P const& pnt, int mode) {
    ExtendEnd<T>(cnt, osegs, segs, ownIndex, pnt, mode, true);
}

template <class T>
template <class P>
void OSeg<T>::ExtendToLeft(NewPntCnt& cnt, ObjectArray<OSeg>& osegs,
                           Container<BaseSegment<T>>& segs, P const& pnt, int mode) {
    ExtendEnd<T>(cnt, osegs, segs, ownIndex, pnt, mode, false);
}

#define VEMRO_OSEG_JOINT(T)                                                                        \
    template int ReplaceFastEmptyFnc<T>(ObjectArray<OSeg<T>>&, int);                               \
    template int OSeg<T>::AddRightFastEmpty(ObjectArray<OSeg<T>>&, int);                           \
    template int OSeg<T>::InsertRightFastEmpty(ObjectArray<OSeg<T>>&, int);                        \
    template int OSeg<T>::InsertLeftFastEmpty(ObjectArray<OSeg<T>>&, int);                         \
    template DynamicArray<SegCut<T, Vec2<T>>>& OSeg<T>::CutTBuffM();                               \
    template Interval OSeg<T>::DivideInvalid(ObjectArray<OSeg<T>>&, Container<BaseSegment<T>>&,    \
                                             DynamicArray<OIso<T>> const&);                        \
    template void OSeg<T>::ExtendToRight<PntPos<T>>(                                               \
        NewPntCnt&, ObjectArray<OSeg<T>>&, Container<BaseSegment<T>>&, PntPos<T> const&, int);     \
    template void OSeg<T>::ExtendToLeft<PntPos<T>>(                                                \
        NewPntCnt&, ObjectArray<OSeg<T>>&, Container<BaseSegment<T>>&, PntPos<T> const&, int);

VEMRO_OSEG_JOINT(double)
VEMRO_OSEG_JOINT(float)
