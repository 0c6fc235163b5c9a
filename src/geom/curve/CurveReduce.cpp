// Point deletion and reduction of a curve: the new curve that the model's element-wise
// editing puts in place of this one when control points are deleted or the model is reduced.
// The source curve is never changed.

#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "cell/PntTopo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/segment/LineSegment.h"

#include <memory>

namespace {

// Appends a new segment that the container takes over.
template <class T>
void CurveReduceAppendSeg(Container<BaseSegment<T>>& out, std::unique_ptr<BaseSegment<T>> seg,
                          int step) {
    if (seg == nullptr) return;
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg.get(), step);
    seg.release();
}

} // namespace

template <class T>
Element<T>* NurbsCurve<T>::CloneDelPnt(Points<T> const& store,
                                       DynamicArray<bool> const& del) const {
    int const n = m_segs.Length();
    auto curve = std::make_unique<NurbsCurve<T>>(store);
    // The end of the part built so far, which the next piece is joined to.
    PntPos<T> prev;
    bool hasPrev = false;
    auto bridge = [&](PRef<T> const& to) {
        if (hasPrev && !prev.IsSamePnt(to)) curve->MoveSegBB(new LineSegment<T>(prev, to), n);
    };
    for (int k = 0; k < n; ++k) {
        BaseSegment<T> const* seg = m_segs[k];
        if (seg == nullptr) continue;
        std::unique_ptr<BaseSegment<T>> c(seg->CloneDelPnt(del));
        if (c != nullptr) {
            bridge(c->PC(0));
            if (!c->IsLocked() && !c->m_closed) {
                prev.Copy(c->PC(c->Count() - 1));
                hasPrev = true;
            }
            curve->MoveSegBB(c.release(), n);
            continue;
        }
        if (seg->IsLocked() || seg->m_closed) continue;
        // The last control point that survives (one without a stored point always does).
        int last = -1;
        for (int i = seg->Count() - 1; i >= 0 && last < 0; --i) {
            int const p = seg->Pnt(i);
            if (!(p >= 0 && p < del.Length() && del[p])) last = i;
        }
        if (last < 0) continue;
        bridge(seg->PC(last));
        prev.Copy(seg->PC(last));
        hasPrev = true;
    }
    if (curve->SegCount() == 0) return nullptr;
    curve->RefreshClosed();
    return curve.release();
}

template <class T>
Element<T>* NurbsCurve<T>::CloneReduceDirtyPnt(Points<T> const& store, DynamicArray<f_RemPnt>& rem,
                                               DynamicArray<KnotTopo<T>>& knots, T cornerTol,
                                               T knotTol) const {
    int const n = m_segs.Length();
    if (n == 0) return this->CloneDirtyPnt(store);
    Container<BaseSegment<T>> a;
    if (knotTol > T(0)) {
        for (int j = 0; j < n; ++j) {
            BaseSegment<T> const* seg = m_segs[j];
            if (seg == nullptr) continue;
            EdgTopo edge;
            edge.m_elem = this->m_elem_i;
            edge.m_ih = 0;
            edge.m_edg = j;
            CurveReduceAppendSeg<T>(
                a,
                std::unique_ptr<BaseSegment<T>>(seg->IsKnotRemovablePnt(rem)
                                                    ? seg->CloneReduceKnot(knots, edge, knotTol)
                                                    : seg->Clone()),
                n);
        }
    }
    Container<BaseSegment<T>> b;
    if (cornerTol > T(0))
        BaseSegment<T>::CloneReduceCorn(b, rem, a.Length() > 0 ? a : m_segs, this->m_closed,
                                        cornerTol);
    Container<BaseSegment<T>>* chosen = b.Length() > 0 ? &b : (a.Length() > 0 ? &a : nullptr);
    if (chosen == nullptr) return this->CloneDirtyPnt(store);
    for (int j = 0; j < chosen->Length(); ++j)
        if ((*chosen)[j] != nullptr) (*chosen)[j]->DirtyNonRemapPnt();
    return new NurbsCurve<T>(store, *chosen, this->m_closed);
}

#define VEMRO_CURVE_REDUCE(T)                                                                      \
    template Element<T>* NurbsCurve<T>::CloneDelPnt(Points<T> const&, DynamicArray<bool> const&)   \
        const;                                                                                     \
    template Element<T>* NurbsCurve<T>::CloneReduceDirtyPnt(                                       \
        Points<T> const&, DynamicArray<f_RemPnt>&, DynamicArray<KnotTopo<T>>&, T, T) const;

VEMRO_CURVE_REDUCE(double)
VEMRO_CURVE_REDUCE(float)
