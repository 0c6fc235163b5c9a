// REdg<T>: set-up, iso segments, iso rounds and drawing.

#include "geom/offset/REdg.h"

#include "base/ContainerAlgo.h"
#include "base/DArIntrDAr.h"
#include "cell/EnumICell.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Element.h"
#include "geom/offset/OSur.h"
#include "geom/offset/RCorn.h"
#include "geom/segment/SegDraw.h"

#include <limits>

namespace {

// Appends item to c (which takes it over), growing by step when full.
template <class X>
void REdgPush(Container<X>& c, X* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

// The arc length of s from its start to parameter t; s builds its arc-length table first when
// it has none.
template <class T>
T LengthTo(BaseSegment<T>& s, T t) {
    if (!s.IsLength()) s.AllocLength(OEdge<T>::Tol());
    return s.CalcLength(t);
}

template <class T>
T LengthOf(BaseSegment<T>& s) {
    if (!s.IsLength()) s.AllocLength(OEdge<T>::Tol());
    return s.CalcLength();
}

// Reverses the order of a run of iso lines when its last line touches the edge nearer to the
// edge's start than its first one does (the touching end: the first point of a line that
// starts on the edge, else its last point).
template <class T>
void OrderAlongEdge(Container<BaseSegment<T>>& segs, Interval const& run, Vec3<T> const& start,
                    bool startsOnEdge) {
    if (run.start < 0 || run.count < 2 || run.start > segs.Length() - run.count) return;
    BaseSegment<T> const* const a = segs[run.start];
    BaseSegment<T> const* const b = segs[run.start + run.count - 1];
    if (a == nullptr || b == nullptr || a->Count() < 1 || b->Count() < 1) return;
    Vec3<T> pa;
    Vec3<T> pb;
    a->CalcCp(pa, startsOnEdge ? 0 : a->Count() - 1);
    b->CalcCp(pb, startsOnEdge ? 0 : b->Count() - 1);
    if (!((pb - start).Length() < (pa - start).Length())) return;
    for (int i = run.start, j = run.start + run.count - 1; i < j; ++i, --j) {
        BaseSegment<T>* const t = segs[i];
        segs[i] = segs[j];
        segs[j] = t;
    }
}

} // namespace

template <class T>
REdg<T>::REdg(DynamicArray<T>& values, Container<RCorn<T>>& corners)
    : OEdge<T>(values), RCornCont(&corners) {}

// The owning containers delete the iso, rail and round segments.
template <class T>
REdg<T>::~REdg() = default;

template <class T>
REdg<T>* REdg<T>::At(Container<ShaEdg<T>> const& edges, int i) {
    if (i < 0 || i >= edges.Length() || edges[i] == nullptr) return nullptr;
    return dynamic_cast<REdg*>(edges[i]);
}

template <class T>
void REdg<T>::Draw(BaseViewport<T>& view, CSys<T> const*) const {
    for (int k = 0; k < RoundIntr.Length(); ++k) {
        Interval const r = RoundIntr[k];
        if (!IsRun(r)) continue;
        for (int i = r.start; i < r.start + r.count && i < RoundSeg.Length(); ++i)
            if (RoundSeg[i] != nullptr)
                RoundSeg[i]->DrawDots(view, 10, e_Dotted, e_ColTool, nullptr, nullptr);
    }
}

template <class T>
void REdg<T>::AllocOSur(Container<SrcShaElem<T>>& srcs, Container<Element<T>> const& elems,
                        EdgTopo const& etp, int index) {
    OEdge<T>::AllocOSur(srcs, elems, etp, index);
    // A second set-up starts the iso segments afresh.
    IsoSeg.Reset();
    IsoIntrLeft = Interval{-1, 0};
    IsoIntrRight = Interval{-1, 0};
    OSur<T>* const left = this->LeftOSur();
    OSur<T>* const right = this->RightOSur();
    BaseSegment<T> const* const edge = this->EdgeSeg.m_obj;
    if (left == nullptr || right == nullptr || edge == nullptr) return;
    IsoIntrLeft = left->CalcREdgIsoSegLeft(IsoSeg, this->m_left, *edge);
    IsoIntrRight = right->CalcREdgIsoSegRight(IsoSeg, this->m_right, *edge);
    // Position j of both runs is the j-th point along the shared edge from its start. A grid
    // record orders its lines by its own edge's direction, which runs against the shared edge
    // when the grid lies on the side that the edge was not read from: such a run is turned.
    if (edge->Count() >= 1) {
        Vec3<T> start;
        edge->CalcCp(start, 0);
        OrderAlongEdge(IsoSeg, IsoIntrLeft, start, true);
        OrderAlongEdge(IsoSeg, IsoIntrRight, start, false);
    }
    // The iso segments are construction lines: no stored points, no identity.
    for (int i = 0; i < IsoSeg.Length(); ++i) {
        if (IsoSeg[i] == nullptr) continue;
        IsoSeg[i]->ClearPnt();
        IsoSeg[i]->m_id = -1;
    }
}

// ---- Iso rounds
// ----------------------------------------------------------------------------------

template <class T>
void REdg<T>::AllocIsoRounds(Container<ShaEdg<T>>& edges, DArIntrDAr<T> const& values,
                             ec_RoundMode const& mode, T tol) {
    AllocIsoRoundsMode(edges, values, mode.Int(), tol);
}

template <class T>
void REdg<T>::AllocIsoRoundsMode(Container<ShaEdg<T>>& edges, DArIntrDAr<T> const& values, int mode,
                                 T tol) {
    int capacity = 0;
    for (int i = 0; i < edges.Length(); ++i) {
        REdg const* const e = At(edges, i);
        if (e != nullptr && IsRun(e->IsoIntrRight)) capacity += e->IsoIntrRight.count;
    }
    int const nv = values.m_values.Length();
    for (int i = 0; i < values.m_intervals.Length() && i < edges.Length(); ++i) {
        REdg* const e = At(edges, i);
        if (e == nullptr) continue;
        Interval const& run = values.m_intervals[i];
        // A run that does not lie within the values is damaged: the edge stays unrounded.
        if (run.count < 0 || (run.count > 0 && (run.start < 0 || run.start > nv - run.count)))
            continue;
        IntrArr<T, DynamicArray<T>> const view{values.m_values, run};
        e->AllocREdgRCornFastMode(view, mode, tol, capacity);
    }
}

template <class T>
void REdg<T>::AllocREdgRCornFast(IntrArr<T, DynamicArray<T>> const& run, ec_RoundMode const& mode,
                                 T tol, int capacity) {
    AllocREdgRCornFastMode(run, mode.Int(), tol, capacity);
}

template <class T>
void REdg<T>::AllocREdgRCornFastMode(IntrArr<T, DynamicArray<T>> const& run, int mode, T tol,
                                     int capacity) {
    int const n = run.Length();
    if (n <= 0 || n != IsoIntrRight.count || !IsRun(IsoIntrRight)) return;
    if (!(run[0] != T(0))) return;
    if (!IsRun(IsoIntrLeft) || IsoIntrLeft.count < n) return;
    if (IsoIntrRight.start > IsoSeg.Length() - n || IsoIntrLeft.start > IsoSeg.Length() - n) return;
    if (RCornCont == nullptr || this->OffsetVal == nullptr) return;
    // The run may lie in the array the offsets are appended to: copy it first.
    DynamicArray<T> sizes;
    sizes.ReAllocMem(n);
    for (int j = 0; j < n; ++j) sizes.Add(run[j], n);

    Container<RCorn<T>>& corners = *RCornCont;
    if (corners.Capacity() == 0 && capacity > 0) corners.ReAllocMem(capacity);
    RCornIntr = Interval{corners.Length(), 0};
    for (int j = 0; j < n; ++j) {
        auto* c = new RCorn<T>(IsoSeg);
        c->CornI = corners.Length();
        REdgPush(corners, c, n);
        c->AllocSeg(IsoIntrRight.start + j, IsoIntrLeft.start + j);
        c->AllocCutsMode(mode, sizes[j], tol);
        ++RCornIntr.count;
    }

    // The cut distances: along the left iso segment from the edge to its cut (positive), and
    // the distance from the right iso segment's cut to the edge, negated.
    DynamicArray<T>& vals = *this->OffsetVal;
    if (vals.Capacity() == 0 && capacity > 0) vals.ReAllocMem(2 * capacity);
    DynamicArray<T> pos;
    DynamicArray<T> neg;
    pos.ReAllocMem(n);
    neg.ReAllocMem(n);
    for (int j = 0; j < n; ++j) {
        RCorn<T> const& c = *corners[RCornIntr.start + j];
        T p = T(0);
        T q = T(0);
        BaseSegment<T>* const right = IsoSeg[IsoIntrRight.start + j];
        BaseSegment<T>* const left = IsoSeg[IsoIntrLeft.start + j];
        if (left != nullptr && RCorn<T>::IsSet(c.CutOut)) p = LengthTo(*left, c.CutOut.t);
        if (right != nullptr && RCorn<T>::IsSet(c.CutIn))
            q = LengthTo(*right, c.CutIn.t) - LengthOf(*right);
        pos.Add(p, n);
        neg.Add(q, n);
    }
    this->OffsetIntrPos = Interval{vals.Length(), n};
    for (int j = 0; j < n; ++j) vals.Add(pos[j], n);
    this->OffsetIntrNeg = Interval{vals.Length(), n};
    for (int j = 0; j < n; ++j) vals.Add(neg[j], n);
}

template <class T>
Container<BaseSegment<T>>& REdg<T>::LegBuffM() {
    thread_local Container<BaseSegment<T>> buf;
    return buf;
}

template class REdg<double>;
template class REdg<float>;
