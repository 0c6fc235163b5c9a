#include "geom/loop/OffsetLoop.h"

#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Element.h"
#include "geom/loop/Loops.h"
#include "geom/loop/RingRegion.h"
#include "geom/segment/LineSegment.h"

#include <algorithm>
#include <array>
#include <vector>

// ---- The shared store --------------------------------------------------------------------------

template <class T>
OLoopData<T>::OLoopData() = default;

template <class T>
OLoopData<T>::~OLoopData() = default;

template <class T>
void OLoopData<T>::DropKeptRegions() {
    keptRegions.clear();
}

template <class T>
void OLoopData<T>::ReserveMore(int records, int segments, int samples) {
    if (records > 0) osegs.ReAllocMem(osegs.Length() + records);
    if (segments > 0) segs.ReAllocMem(segs.Length() + segments);
    if (samples > 0) isos.ReAllocMem(isos.Length() + samples);
}

template <class T>
int OLoopData<T>::CountRing(int first) const {
    int const n = osegs.Length();
    int count = 0;
    for (int i = first; i >= 0 && i < n && count < n;) {
        ++count;
        i = osegs[i].nextOSeg;
        if (i == first) break;
    }
    return count;
}

// ---- Offset loop -------------------------------------------------------------------------------

namespace {

template <class T>
void LinkOSeg(ObjectArray<OSeg<T>>& osegs, int a, int b) {
    osegs[a].nextOSeg = b;
    osegs[b].prevOSeg = a;
}

// Calls f(record index) for every record of the ring or chain from first: stops at -1, on
// coming back to first, and after as many steps as there are records.
template <class T, class F>
void WalkRing(ObjectArray<OSeg<T>> const& osegs, int first, F&& f) {
    int const n = osegs.Length();
    int steps = 0;
    for (int i = first; i >= 0 && i < n && steps < n; ++steps) {
        f(i);
        i = osegs[i].nextOSeg;
        if (i == first) break;
    }
}

// The segment at index i of the store, or null.
template <class T>
BaseSegment<T> const* OLoopSegAt(Container<BaseSegment<T>> const& segs, int i) {
    return i >= 0 && i < segs.Length() ? segs[i] : nullptr;
}

// The record's exported pieces: its trimmed pieces when it has at least one, else its offset
// segment; {-1, 0} for neither. Pieces outside the store are not named.
template <class T>
Interval RecordPieces(OSeg<T> const& r, Container<BaseSegment<T>> const& segs) {
    Interval const& tr = r.trimIntr;
    if (tr.count >= 1) {
        if (tr.start < 0 || tr.start > segs.Length() - tr.count) return Interval{};
        return tr;
    }
    if (OLoopSegAt(segs, r.offsetSeg) != nullptr) return Interval{r.offsetSeg, 1};
    return Interval{};
}

template <class T>
void MoveSegTo(Container<BaseSegment<T>>& out, BaseSegment<T>* seg, int step) {
    if (seg == nullptr) return;
    // Grows by half its length at the least: a loop of many pieces is not copied per piece.
    int const grow = std::max(step > 0 ? step : 1, out.Length() / 2);
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg, grow);
}

// Whether a segment ends a chain on its own: closed, or more than two control points whose
// first and last refer to one stored point.
template <class T>
bool IsSelfClosed(BaseSegment<T> const& s) {
    return s.m_closed || (s.Count() > 2 && s.IsLocked());
}

// Whether next's start refers to the stored point at prev's end.
template <class T>
bool Chains(BaseSegment<T> const& prev, BaseSegment<T> const& next) {
    return prev.Count() > 0 && next.Count() > 0 && prev.PC(prev.Count() - 1).IsSamePnt(next.PC(0));
}

// Two references to one stored point stand for one position: each piece of a joint was
// evaluated on its own segment, so their cached positions may differ by rounding. The later
// reference takes the earlier one's position, so that the exported chain joins exactly.
template <class T>
void UnifyJoint(BaseSegment<T> const& prev, BaseSegment<T>& next, bool atNextStart) {
    if (atNextStart) {
        next.PM(0).ChangeCpRaw(prev.PC(prev.Count() - 1).CalcCp());
    } else {
        next.PM(next.Count() - 1).ChangeCpRaw(prev.PC(0).CalcCp());
    }
    next.RefreshBox();
}

// Removes the slots of scratch that were emptied (set to null) by a pass.
template <class T>
void DropNullSlots(Container<BaseSegment<T>>& scratch) {
    int kept = 0;
    for (int j = 0; j < scratch.m_count; ++j)
        if (scratch.m_items[j] != nullptr) scratch.m_items[kept++] = scratch.m_items[j];
    scratch.m_count = kept;
}

} // namespace

template <class T>
OffsetLoop<T>::OffsetLoop() = default;

template <class T>
OffsetLoop<T>::~OffsetLoop() = default;

template <class T>
OffsetLoop<T>::OffsetLoop(OffsetLoop const&) = default;

template <class T>
OffsetLoop<T>& OffsetLoop<T>::operator=(OffsetLoop const&) = default;

template <class T>
void OffsetLoop<T>::AllocFromLoop(OLoopData<T>& data, DArIntrDAr<T> const& dists,
                                  Loops<T> const& loops, int li, bool fixTan, e_OIso const& mode,
                                  T tol, CSys<T> const& cs) {
    loopCs = cs;
    if (li < 0 || li >= loops.loops.Length()) return;
    Loop<T> const& loop = loops.loops[li];
    isClosed = !loop.open;
    Interval const bi = loop.branchIntr;
    int used = loop.open ? bi.count / 2 : bi.count;
    if (bi.start < 0 || used <= 0) return;
    if (bi.start > loops.loopBranches.Length() - used) return; // damaged interval
    if (loops.elements == nullptr) return;
    Container<Element<T>> const& elems = *loops.elements;

    int last = -1;
    for (int k = 0; k < used; ++k) {
        Branch<T> const& b = loops.loopBranches[bi.start + k];
        Element<T> const* const e =
            b.edge.m_elem >= 0 && b.edge.m_elem < elems.Length() ? elems[b.edge.m_elem] : nullptr;
        // An edge that gives no segment gets no record (a record without a source could
        // neither be offset nor exported).
        BaseSegment<T>* const seg = e != nullptr ? e->CalcEtpSeg(b.edge) : nullptr;
        if (seg == nullptr) continue;
        seg->DirtyPnt();
        seg->m_id = b.index;

        int r;
        if (last == -1) {
            r = OSeg<T>::AddRightFastEmpty(data.osegs, -1); // a plain append
            firstOSeg = r;
        } else {
            r = OSeg<T>::AddRightFastEmpty(data.osegs, last);
        }
        last = r;
        OSeg<T>& rec = data.osegs[r];
        rec.AllocBaseSeg(data.segs, seg, b.reversed == 1 ? e_Rev : e_Fwd, loopCs);

        // The source's distances; an interval that does not lie within the values is taken as
        // none, which gives distances 0.
        Interval iv;
        if (b.index >= 0 && b.index < dists.m_intervals.Length()) {
            Interval const& d = dists.m_intervals[b.index];
            if (d.start >= 0 && d.count >= 0 && d.start <= dists.m_values.Length() - d.count)
                iv = d;
        }
        if (iv.start < 0) iv = Interval{0, 0};
        IntrArr<T, DynamicArray<T>> const view{dists.m_values, iv};
        rec.AllocOIsoEdg(data.isos, data.segs, view, mode);
        rec.AllocOffset(data.segs, data.isos, fixTan, tol);
    }

    if (isClosed && firstOSeg != -1 && last != -1 && data.osegs[last].nextOSeg == -1 &&
        data.osegs[firstOSeg].prevOSeg == -1)
        LinkOSeg(data.osegs, last, firstOSeg);
}

template <class T>
int OffsetLoop<T>::CountOSeg(ObjectArray<OSeg<T>> const& osegs) const {
    int count = 0;
    WalkRing(osegs, firstOSeg, [&count](int) { ++count; });
    return count;
}

template <class T>
int OffsetLoop<T>::CalcFinalSegCount(ObjectArray<OSeg<T>> const& osegs, bool connectEnds) const {
    int count = 0;
    int reached = 0;
    WalkRing(osegs, firstOSeg, [&](int i) {
        OSeg<T> const& r = osegs[i];
        ++reached;
        if (r.trimIntr.count >= 1)
            count += r.trimIntr.count;
        else if (r.offsetSeg != -1)
            count += 1;
    });
    if (connectEnds && !isClosed && reached > 0) count += 2;
    return count;
}

template <class T>
int OffsetLoop<T>::ExportCursOut(Points<T> const& pts, Container<Element<T>>& out,
                                 OLoopData<T> const& data, bool connectEnds, bool skipBase,
                                 int step, int* unclosed) const {
    // A container of this call stands in for a per-thread scratch container.
    Container<BaseSegment<T>> scratch;
    ObjectArray<OSeg<T>> const& osegs = data.osegs;
    Container<BaseSegment<T>> const& segs = data.segs;
    bool const ends = connectEnds && !isClosed;

    WalkRing(osegs, firstOSeg, [&](int i) {
        OSeg<T> const& r = osegs[i];
        if (skipBase && r.kind == e_OSegBase) return;
        Interval const pc = RecordPieces(r, segs);
        if (pc.count <= 0) return;
        BaseSegment<T> const* const base = OLoopSegAt(segs, r.baseSeg);
        if (ends && r.prevOSeg == -1 && base != nullptr && base->Count() > 0) {
            BaseSegment<T> const* const first = segs[pc.start];
            if (first != nullptr && first->Count() > 0) {
                LineSegment<T> const line(base->PC(0), first->PC(0));
                MoveSegTo(scratch, line.CloneCsToWorld(loopCs, e_ClonePKeep), 4);
            }
        }
        for (int k = 0; k < pc.count; ++k)
            if (segs[pc.start + k] != nullptr)
                MoveSegTo(scratch, segs[pc.start + k]->CloneCsToWorld(loopCs, e_ClonePKeep), 4);
        if (ends && r.nextOSeg == -1 && base != nullptr && base->Count() > 0) {
            BaseSegment<T> const* const lastPiece = segs[pc.start + pc.count - 1];
            if (lastPiece != nullptr && lastPiece->Count() > 0) {
                LineSegment<T> const line(base->PC(base->Count() - 1),
                                          lastPiece->PC(lastPiece->Count() - 1));
                MoveSegTo(scratch, line.CloneCsToWorld(loopCs, e_ClonePKeep), 4);
            }
        }
    });

    // The pieces by the stored point they start at, so that a chain finds its next piece
    // wherever it lies in the list: after trimming, the pieces of one curve follow the ring
    // of the offsets, not the order of the records.
    int const count = scratch.Length();
    std::vector<std::array<int, 3>> starts; // stored point, refresh state, slot
    starts.reserve(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        BaseSegment<T>* const s = scratch[j];
        s->NormalizeKnot();
        if (IsSelfClosed(*s) || s->Count() <= 0) continue;
        PRef<T> const& p = s->PC(0);
        if (p.m_pnt >= 0) starts.push_back({p.m_pnt, static_cast<int>(p.m_refresh), j});
    }
    std::sort(starts.begin(), starts.end());
    auto nextOf = [&](BaseSegment<T> const& prev) {
        PRef<T> const& e = prev.PC(prev.Count() - 1);
        if (e.m_pnt < 0) return -1;
        std::array<int, 3> const key{e.m_pnt, static_cast<int>(e.m_refresh), -1};
        for (auto it = std::lower_bound(starts.begin(), starts.end(), key);
             it != starts.end() && (*it)[0] == key[0] && (*it)[1] == key[1]; ++it) {
            int const k = (*it)[2];
            if (scratch[k] != nullptr && Chains(prev, *scratch[k])) return k;
        }
        return -1;
    };

    int made = 0;
    for (int j = 0; j < count; ++j) {
        if (scratch[j] == nullptr) continue;
        NurbsCurve<T>* const cur = new NurbsCurve<T>(pts);
        BaseSegment<T>* const head = scratch[j];
        cur->MoveSegBB(head, 8);
        scratch[j] = nullptr;
        // A closed piece is a curve of its own.
        if (!IsSelfClosed(*head)) {
            for (int steps = 0; steps < count; ++steps) {
                BaseSegment<T> const& prev = *cur->Seg()[cur->SegCount() - 1];
                if (cur->SegCount() > 1 && Chains(prev, *cur->Seg()[0])) break;
                int const k = nextOf(prev);
                if (k < 0) break;
                UnifyJoint(prev, *scratch[k], true);
                cur->MoveSegBB(scratch[k], std::max(8, cur->SegCount() / 2));
                scratch[k] = nullptr;
            }
        }
        cur->RefreshClosed();
        int const n = cur->SegCount();
        if (cur->m_closed && n > 1) {
            UnifyJoint(*cur->Seg()[0], *cur->SegM()[n - 1], false);
            cur->RefreshBox();
        }
        if (!isClosed || cur->m_closed) {
            out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity,
                                         static_cast<Element<T>*>(cur), step > 0 ? step : 1);
            ++made;
        } else {
            delete cur;
            if (unclosed != nullptr) ++*unclosed;
        }
    }
    scratch.m_count = 0;
    return made;
}

template <class T>
int OffsetLoop<T>::ExportSegOutFast(DynamicArray<IhSegIntr>& runs, Container<BaseSegment<T>>& out,
                                    OLoopData<T> const& data, int loopNo) const {
    Container<BaseSegment<T>> scratch;
    ObjectArray<OSeg<T>> const& osegs = data.osegs;
    Container<BaseSegment<T>> const& segs = data.segs;

    WalkRing(osegs, firstOSeg, [&](int i) {
        Interval const pc = RecordPieces(osegs[i], segs);
        for (int k = 0; k < pc.count; ++k) {
            if (segs[pc.start + k] == nullptr) continue;
            BaseSegment<T>* const c = segs[pc.start + k]->CloneCsToWorld(loopCs, e_ClonePKeep);
            if (c == nullptr) continue;
            c->m_id = i;
            MoveSegTo(scratch, c, 4);
        }
    });

    int made = 0;
    while (scratch.Length() > 0) {
        int const before = out.Length();
        BaseSegment<T> const* last = nullptr;
        for (int j = 0; j < scratch.Length(); ++j) {
            BaseSegment<T>* const s = scratch[j];
            if (IsSelfClosed(*s)) {
                if (last == nullptr) {
                    MoveSegTo(out, s, 4);
                    scratch[j] = nullptr;
                }
                break;
            }
            if (last == nullptr || Chains(*last, *s)) {
                if (last != nullptr) UnifyJoint(*last, *s, true);
                MoveSegTo(out, s, 4);
                scratch[j] = nullptr;
                last = s;
            }
        }
        DropNullSlots(scratch);
        int const m = out.Length() - before;
        // A run that comes back to its start closes on its first segment's position.
        if (m > 1 && Chains(*out[out.Length() - 1], *out[before]))
            UnifyJoint(*out[before], *out[out.Length() - 1], false);
        if (m > 0) {
            IhSegIntr run;
            run.loop = loopNo;
            run.intr = Interval{before, m};
            runs.Add(run, 4);
            ++made;
        }
    }
    return made;
}

template class OLoopData<double>;
template class OLoopData<float>;
template class OffsetLoop<double>;
template class OffsetLoop<float>;
