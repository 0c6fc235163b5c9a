// The offset engine built from the boundary loops of an offset surface.
//
// The offset surfaces of the offset-edge pipeline keep one offset-edge record per shared edge;
// this library sees those records only through the offset-edge view of ShaEdg<T> (its segment,
// the shared value array and the positive and negative runs), so it does not depend on the
// library that defines them. Each island of the surface gives one closed offset loop whose
// records follow the surface's edge uses; a surface lies to the left of its edges when it
// runs anticlockwise, so the run that moves an edge into the surface is chosen by the
// surface's orientation and the direction in which the surface uses the edge.

#include "base/CwAcw.h"
#include "base/GridBorder.h"
#include "geom/elem/FwdEdgI.h"
#include "geom/elem/ShaEdg.h"
#include "geom/loop/OLoops.h"
#include "geom/surface/Surface.h"

namespace {

// The shared edge named by an edge use, or null.
template <class T>
ShaEdg<T> const* SharedEdgeAt(Container<ShaEdg<T>> const& edges, int i) {
    return i >= 0 && i < edges.Length() ? edges[i] : nullptr;
}

} // namespace

template <class T>
void OffsetLoop<T>::AllocFromFSur(OLoopData<T>& data,
                                  IntrArr<FwdEdgI, DynamicArray<FwdEdgI>> const& uses,
                                  e_CwAcw const& orient, Container<ShaEdg<T>> const& edges,
                                  bool fixTan, T tol, CSys<T> const& cs) {
    loopCs = cs;
    isClosed = true;
    Interval const iu = uses.m_intr;
    if (iu.start < 0 || iu.count <= 0 || iu.start > uses.m_array.Length() - iu.count) return;
    bool const cw = orient == e_CwAcw::c_cw;

    int last = -1;
    for (int j = 0; j < iu.count; ++j) {
        FwdEdgI const use = uses[j];
        ShaEdg<T> const* const edge = SharedEdgeAt(edges, use.m_sha);
        BaseSegment<T> const* const src = edge != nullptr ? edge->OffsetEdgeSeg() : nullptr;
        // A use without an edge segment gets no record: it could neither be offset nor
        // exported.
        BaseSegment<T>* const seg = src != nullptr ? src->Clone() : nullptr;
        if (seg == nullptr) continue;
        seg->m_id = iu.start + j;

        int const r = OSeg<T>::AddRightFastEmpty(data.osegs, last); // plain append for the first
        if (last == -1) firstOSeg = r;
        last = r;
        OSeg<T>& rec = data.osegs[r];
        bool const rev = use.m_rev == 1;
        rec.AllocBaseSeg(data.segs, seg, rev ? e_Rev : e_Fwd, loopCs);

        // The run that moves the edge into the surface: the left side's (positive) on the
        // uses of an anticlockwise or undecided surface that run with the edge, the right
        // side's (negative) on those that run against it; a clockwise surface the opposite.
        // A run used against the edge is turned to follow the use and negated (mode 3).
        bool const usePos = rev == cw;
        Interval run = usePos ? edge->OffsetRunPos() : edge->OffsetRunNeg();
        DynamicArray<T> const* const vals = edge->OffsetValues();
        if (vals == nullptr || run.start < 0 || run.count <= 0 ||
            run.start > vals->Length() - run.count)
            run = Interval{-1, 0}; // none: the record keeps its base (distances 0)
        DynamicArray<T> const none;
        IntrArr<T, DynamicArray<T>> const view{vals != nullptr ? *vals : none, run};
        rec.AllocOIsoEdg(data.isos, data.segs, view, rev ? e_OIsoRevNeg : e_OIsoKeep);
        rec.AllocOffset(data.segs, data.isos, fixTan, tol);
    }

    if (firstOSeg != -1 && last != -1 && data.osegs[last].nextOSeg == -1 &&
        data.osegs[firstOSeg].prevOSeg == -1) {
        data.osegs[last].nextOSeg = firstOSeg;
        data.osegs[firstOSeg].prevOSeg = last;
    }
}

template <class T>
int OLoops<T>::AllocFromFOsurOEdg(Surface<T> const& surf, DynamicArray<FwdEdgI> const& edgeUses,
                                  Container<ShaEdg<T>> const& edges, bool fixTan, T tol,
                                  CSys<T> const& cs) {
    int const islands = surf.IhCount();
    if (islands <= 0) return 0;
    int const uses = edgeUses.Length();
    int const samples = surf.CalcElemEdgPntTpCount();
    offsetLoops.ReAllocMem(offsetLoops.Length() + islands);
    loopData.ReserveMore(uses, 2 * uses, samples > 0 ? samples : 0);

    e_CwAcw const orient = surf.Orient();
    int const before = offsetLoops.Length();
    int start = 0;
    for (int ih = 0; ih < islands; ++ih) {
        int const count = surf.EdgCount(ih);
        Interval const iv{start, count > 0 ? count : 0};
        if (count > 0) start += count;
        // An empty loop stays: the loop's position is the island's number.
        OffsetLoop<T>& loop = offsetLoops.AddEmptyM(islands);
        IntrArr<FwdEdgI, DynamicArray<FwdEdgI>> const run{edgeUses, iv};
        loop.AllocFromFSur(loopData, run, orient, edges, fixTan, tol, cs);
    }
    return offsetLoops.Length() - before;
}

#define VEMRO_OFFSET_LOOP_FSUR(T)                                                                  \
    template void OffsetLoop<T>::AllocFromFSur(                                                    \
        OLoopData<T>&, IntrArr<FwdEdgI, DynamicArray<FwdEdgI>> const&, e_CwAcw const&,             \
        Container<ShaEdg<T>> const&, bool, T, CSys<T> const&);                                     \
    template int OLoops<T>::AllocFromFOsurOEdg(Surface<T> const&, DynamicArray<FwdEdgI> const&,    \
                                               Container<ShaEdg<T>> const&, bool, T,               \
                                               CSys<T> const&);

VEMRO_OFFSET_LOOP_FSUR(double)
VEMRO_OFFSET_LOOP_FSUR(float)
