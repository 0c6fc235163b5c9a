/*
 * Turns the edges of elements on one shared point store into traced loops and sorts them into
 * open, anticlockwise and clockwise lists. The graph stage fills branches and two per-thread
 * tables, then AllocRuns gives the end points their runs in branchEnds. AllocLoops walks those
 * runs through the per-thread point table, so it has to follow the graph stage on the same thread
 * before another finder of the same T overwrites the table. The last stage either measures 2-D
 * points and orients loops by them, or groups loops and orients them by length. IsCurInsideHoles
 * then reads the clockwise list and the measured points.
 */
#include "geom/loop/Loops.h"

#include "base/CSys.h"
#include "base/Container.h"
#include "base/Range.h"
#include "base/Vec3.h"
#include "geom/elem/Element.h"
#include "geom/elem/Points.h"

namespace {

// Whether an edge names an existing loop and edge of an existing element of the container
// (element accessors do not range-test their records).
template <class T>
Element<T> const* EdgeElem(Container<Element<T>> const& elements, EdgTopo const& e) {
    // The order of the tests matters: the element index is proved before the container is read,
    // and the loop index before it is passed to EdgCount.
    if (e.m_elem < 0 || e.m_elem >= elements.Length()) return nullptr;
    Element<T> const* el = elements[e.m_elem];
    if (el == nullptr || e.m_ih < 0 || e.m_ih >= el->IhCount()) return nullptr;
    if (e.m_edg < 0 || e.m_edg >= el->EdgCount(e.m_ih)) return nullptr;
    return el;
}

// The store that the elements share: that of the first element present.
template <class T>
Points<T> const* SharedStore(Container<Element<T>> const& elements) {
    // The first element present decides the store for the whole graph; both graph stages pass over
    // elements that point to another one.
    for (int k = 0; k < elements.Length(); ++k)
        if (elements[k] != nullptr) return elements[k]->m_points;
    return nullptr;
}

} // namespace

// Only the address is kept, so the container has to outlive the stages that read it.
template <class T>
Loops<T>::Loops(Container<Element<T>> const& elems) : elements(&elems) {}

template <class T>
Loops<T>::Loops(Container<Element<T>> const& elems, DynamicArray<EdgTopo> const* edges,
                e_LoopsMode mode, CSys<T> const* cs)
    : elements(&elems) {
    // With no usable edge the later two calls still run: AllocLoops returns at once and
    // AllocIhFlat leaves three empty lists.
    AllocBranchBPFlat<EdgTopo>(cs, edges);
    AllocLoops(mode);
    AllocIhFlat(cs);
}

// ---- Per-thread scratch ------------------------------------------------------------------------

template <class T>
DynamicArray<int>& Loops<T>::PtBranchIBuffM() {
    // One array per thread and per T, shared by all finders there. The reference stays good for
    // the life of the thread, but the contents last only until the next graph stage.
    thread_local DynamicArray<int> s_arr;
    return s_arr;
}

template <class T>
DynamicArray<Interval>& Loops<T>::PntBpIntrBuffM() {
    thread_local DynamicArray<Interval> s_arr;
    return s_arr;
}

// ---- Stage 1: branch graph ---------------------------------------------------------------------

template <class T>
template <class E>
void Loops<T>::AllocBranchBPFlat(CSys<T> const* cs, DynamicArray<E> const* edges) {
    // An early return here leaves branches empty, and AllocLoops then stops before it reads the
    // point tables of an earlier finder.
    if (elements == nullptr || elements->Length() == 0) return;
    Container<Element<T>> const& elems = *elements;
    Points<T> const* store = SharedStore(elems);
    if (store == nullptr) return;
    int count = 0;
    if (edges != nullptr) {
        count = edges->Length();
    } else {
        for (int k = 0; k < elems.Length(); ++k)
            if (elems[k] != nullptr) count += elems[k]->CalcElemEdgCount();
    }
    if (count <= 0) return;
    // The candidate count is an upper bound, since skipped edges add no branch. Two ends per
    // branch bound the ends: 5 edges reserve room for 10.
    branches.ReAllocMem(count);
    branchEnds.ReAllocMem(2 * count);
    DynamicArray<int>& ptBranch = PtBranchIBuffM();
    DynamicArray<Interval>& pntEnds = PntBpIntrBuffM();
    // The two tables are indexed directly, one by topology record and one by point, so they get
    // their full length before the first AllocBranch. AllocRuns takes a count of 0 to mean that a
    // point has no run yet.
    ptBranch.ReAlloc(store->m_topo.Length());
    pntEnds.ReAlloc(store->Length());

    auto make = [&](Element<T> const& el, EdgTopo const& e, int index) {
        // An element on another store would index the tables with foreign points.
        if (el.m_points != store || el.IsEdgNone(e)) return;
        Branch<T>& b = branches[branches.Add(Branch<T>(), count)];
        b.AllocBranch(ptBranch, pntEnds, el, e, index);
    };
    if (edges != nullptr) {
        for (int j = 0; j < edges->Length(); ++j) {
            // The copy keeps just the EdgTopo part of a SurfEtp, which is how the orientation
            // drops out.
            EdgTopo const e = (*edges)[j];
            Element<T> const* el = EdgeElem(elems, e);
            if (el != nullptr) make(*el, e, j);
        }
    } else {
        for (int k = 0; k < elems.Length(); ++k) {
            Element<T> const* el = elems[k];
            if (el == nullptr) continue;
            int const n = el->CalcElemEdgCount();
            EdgTopo e{k, 0, 0};
            // One visit per edge: the count bounds the walk whatever the iterator does.
            for (int m = 0; m < n; ++m) {
                e.m_elem = k;
                // The index is the length before the branch is added, so without a list index and
                // position in branches are equal.
                if (EdgeElem(elems, e) != nullptr) make(*el, e, branches.Length());
                if (!el->IterElemEdgFwd(e)) break;
            }
        }
    }
    AllocRuns(cs, false);
}

template <class T>
template <class E>
void Loops<T>::AllocBranchBP(DynamicArray<E> const& edges) {
    if (elements == nullptr || elements->Length() == 0) return;
    Container<Element<T>> const& elems = *elements;
    Points<T> const* store = SharedStore(elems);
    int const count = edges.Length();
    if (store == nullptr || count <= 0) return;
    branches.ReAllocMem(count);
    branchEnds.ReAllocMem(2 * count);
    DynamicArray<int>& ptBranch = PtBranchIBuffM();
    DynamicArray<Interval>& pntEnds = PntBpIntrBuffM();
    ptBranch.ReAlloc(store->m_topo.Length());
    pntEnds.ReAlloc(store->Length());
    for (int j = 0; j < count; ++j) {
        EdgTopo const e = edges[j];
        Element<T> const* el = EdgeElem(elems, e);
        if (el == nullptr || el->m_points != store) continue;
        Branch<T>& b = branches[branches.Add(Branch<T>(), count)];
        // The list position j is passed even after a skipped edge. Indexes therefore keep
        // ascending but may have gaps, which FindBranchPos has to allow for.
        b.AllocBranch(ptBranch, pntEnds, *el, e, j);
    }
    AllocRuns(nullptr, true);
}

template <class T>
void Loops<T>::AllocRuns(CSys<T> const* cs, bool surface) {
    Container<Element<T>> const& elems = *elements;
    // Dereferenced without a test because both graph stages have already returned when there is no
    // store.
    Points<T> const& store = *SharedStore(elems);
    DynamicArray<int>& ptBranch = PtBranchIBuffM();
    DynamicArray<Interval>& pntEnds = PntBpIntrBuffM();
    // This pass has to finish for all branches before the first run is built, because a run is put
    // together from the table entries of the other branches at its point too.
    for (int m = 0; m < branches.Length(); ++m) branches[m].CalcPtBranchI(ptBranch, elems);
    for (int m = 0; m < branches.Length(); ++m) {
        int const ends[2] = {branches[m].startPnt, branches[m].endPnt};
        for (int p : ends) {
            // A point shared by several branches is met once per branch end. The first visit
            // builds its run and the non-zero count turns the later ones away; a second run would
            // duplicate its ends in branchEnds.
            if (p < 0 || p >= pntEnds.Length() || pntEnds[p].count != 0) continue;
            pntEnds[p] =
                surface
                    ? BranchP<T>::AllocSurf(branchEnds, ptBranch, branches, elems, store, p)
                    : BranchP<T>::AllocFlat(branchEnds, ptBranch, branches, elems, store, cs, p);
        }
    }
}

// ---- Stage 2: loops ----------------------------------------------------------------------------

template <class T>
void Loops<T>::AllocLoops(e_LoopsMode mode) {
    int const nb = branches.Length();
    if (nb == 0) return;
    // An edge is walked at most once in each direction, so 2 * nb bounds loops and copies alike. A
    // lone square has 4 branches and 8 ends, and gives two loops of 4 copies: the inside
    // anticlockwise and the outline clockwise.
    loops.ReAllocMem(2 * nb);
    loopBranches.ReAllocMem(2 * nb);
    DynamicArray<Interval> const& pntEnds = PntBpIntrBuffM();
    for (int j = 0; j < branchEnds.Length(); ++j) {
        // Tracing marks the ends it takes, so an end already walked by an earlier loop does not
        // start the same loop again.
        if (branchEnds[j].used) continue;
        Loop<T> l;
        if (l.AllocFromOpenBranches(loopBranches, branches, pntEnds, branchEnds, j)) {
            if (mode == e_LoopsModeRegion)
                l.RemScratches(loopBranches);
            else if (mode == e_LoopsModeOpen)
                l.ConvertToOpenLoop(loopBranches);
        }
        // Tested after the mode step, because RemScratches can empty a loop that was traced
        // successfully, such as a lone dangling chain.
        if (l.branchIntr.start >= 0 && l.branchIntr.count > 0) {
            loops.Add(l, nb);
        } else if (l.branchIntr.start >= 0 && l.branchIntr.start < loopBranches.Length()) {
            // A dropped loop leaves no copies behind.
            loopBranches.m_length = l.branchIntr.start;
        }
    }
    // A closed branch is a loop by itself and is added once per direction. In plane mode a circle
    // thus yields an anticlockwise region and a clockwise outline.
    for (int m = 0; m < nb; ++m) {
        if (!branches[m].closed) continue;
        for (e_FwdRev dir : {e_Fwd, e_Rev}) {
            Loop<T> l;
            l.AllocFromClosedBranch(loopBranches, branches[m], dir);
            loops.Add(l, nb);
        }
    }
}

// ---- Stage 3 -----------------------------------------------------------------------------------

template <class T>
void Loops<T>::AllocLists() {
    int const n = loops.Length();
    openLoops.Reset();
    acwLoops.Reset();
    cwLoops.Reset();
    openLoops.ReAllocMem(n);
    acwLoops.ReAllocMem(n);
    cwLoops.ReAllocMem(n);
    for (int i = 0; i < n; ++i) {
        // The open flag is tested first because an open loop has orientation -1 and would
        // otherwise fall into cwLoops, the list for everything not anticlockwise. Each index
        // enters exactly one list, so a capacity of n is enough for each.
        if (loops[i].open)
            openLoops.AddFast(i);
        else if (loops[i].orient == e_CwAcw::c_acw)
            acwLoops.AddFast(i);
        else
            cwLoops.AddFast(i);
    }
}

template <class T>
void Loops<T>::AllocIhFlat(CSys<T> const* cs) {
    int sum = 0;
    for (int m = 0; m < loopBranches.Length(); ++m) sum += loopBranches[m].pntCount;
    pos2d.ReAllocMem(4 * sum);
    box = BBox2D<T>();
    // Set before the loop, so the box counts as valid after this stage even when there are no
    // loops.
    box.valid = true;
    if (elements != nullptr) {
        for (int i = 0; i < loops.Length(); ++i) {
            Loop<T>& l = loops[i];
            // Measuring comes first: AllocOrientFlat reads the run of pos2d that AllocPosBB has
            // just appended and recorded in posIntr.
            l.AllocPosBB(pos2d, loopBranches, *elements, cs);
            l.AllocOrientFlat(pos2d);
            // zRange starts inverted, with min at the largest value and max at the lowest, so the
            // first measured loop replaces both; without loops it stays inverted.
            if (l.zRange.min < zRange.min) zRange.min = l.zRange.min;
            if (l.zRange.max > zRange.max) zRange.max = l.zRange.max;
            box.AddBBox(l.box);
        }
    }
    AllocLists();
}

template <class T>
void Loops<T>::AllocIh() {
    // Groups come first because orientation is chosen within a group: closed loops of lengths 10,
    // 6 and 4 in one group get 0, 1 and 1.
    Loop<T>::AllocGroups(loops, branches, loopBranches);
    Loop<T>::AllocOrient(loops);
    AllocLists();
}

// ---- Queries -----------------------------------------------------------------------------------

template <class T>
int Loops<T>::FindBranchPos(int index) const {
    // If the middle one of three listed edges is degenerate, the branches carry indexes 0 and 2,
    // so index 2 is found at position 1.
    return Branch<T>::FindPos(branches, index);
}

// The result points into the array of branches and is good only while that array is neither
// reallocated nor destroyed.
template <class T>
Branch<T> const* Loops<T>::FindBranch(int index) const {
    int const pos = FindBranchPos(index);
    return pos >= 0 ? &branches[pos] : nullptr;
}

// cs has to be the plane in which pos2d was measured, or the element and the loops are compared in
// different coordinates. inside is added to and not reset, so the caller sets its starting value.
template <class T>
int Loops<T>::IsCurInsideHoles(int& inside, Element<T> const& element, CSys<T> const& cs,
                               T tol) const {
    DynamicArray<Vec2<T>> pts;
    DynamicArray<Vec2<T>> mids;
    int const refs = element.CalcPRefCount();
    pts.ReAllocMem(refs > 0 ? refs : 1);
    BBox2D<T> ebox;
    // Besides projecting, this grows ebox, so the edge midpoint below widens the box as well as
    // the sampled points.
    auto map = [&cs, &ebox](Vec3<T> const& p) {
        Vec2<T> out;
        cs.CalcPntWorldToCs(out, p);
        if (!ebox.valid) {
            ebox.Set2Pnt(out, out);
        } else {
            ebox.AddPnt(out);
        }
        return out;
    };
    if (refs > 0) {
        PntTopo t;
        t.m_elem = element.m_elem_i;
        // The iterator wraps at its end; the reference count bounds the walk in any case.
        int const limit = 2 * refs + 2;
        for (int step = 0; step < limit; ++step) {
            Vec3<T> p;
            element.CalcIsoPnt(p, t);
            pts.Add(map(p), refs);
            if (!element.IterElemLpEdgPnt(t)) break;
        }
    }
    if (element.IhCount() != 0 && element.EdgCount(0) > 0) {
        EdgTopo const e{element.m_elem_i, 0, 0};
        // The midpoint is taken in the parameter of the element's first edge: a range of 2 to 6 is
        // evaluated at 4.
        Range<T> const r = element.CalcEdgRangeT(e);
        SurfEtp se;
        static_cast<EdgTopo&>(se) = e;
        Vec3<T> p;
        element.CalcEdgPnt(p, se, (r.min + r.max) / T(2));
        mids.Add(map(p), 1);
    }
    int result = 1;
    for (int m = 0; m < cwLoops.Length(); ++m) {
        int const li = cwLoops[m];
        if (li < 0 || li >= loops.Length()) continue;
        Loop<T> const& l = loops[li];
        // An element that gave no point at all has no valid box, so every loop is passed over and
        // the result stays 1.
        if (!ebox.valid || !l.box.IsBoxOverlap(ebox, tol)) continue;
        // The boundary test goes first, so a loop that the element runs along is not counted in
        // inside.
        if (l.IsChainBoundary(pos2d, pts, tol)) {
            result = 2;
        } else if (mids.Length() > 0 && l.IsChainInside(pos2d, mids, true, tol)) {
            // Without a midpoint nothing can be said to lie inside.
            ++inside;
            // A 2 is never lowered. Lying inside one loop, along a second and inside a third gives
            // 0, then 2, and stays 2, while inside grows by 2.
            if (result == 1) result = 0;
        }
    }
    return result;
}

template class Loops<double>;
template class Loops<float>;
// Instancing the class does not instance its member templates, so each edge type is listed for
// both number types. Another E needs its own lines here, or its callers will not link.
template void Loops<double>::AllocBranchBPFlat<EdgTopo>(CSys<double> const*,
                                                        DynamicArray<EdgTopo> const*);
template void Loops<double>::AllocBranchBPFlat<SurfEtp>(CSys<double> const*,
                                                        DynamicArray<SurfEtp> const*);
template void Loops<float>::AllocBranchBPFlat<EdgTopo>(CSys<float> const*,
                                                       DynamicArray<EdgTopo> const*);
template void Loops<float>::AllocBranchBPFlat<SurfEtp>(CSys<float> const*,
                                                       DynamicArray<SurfEtp> const*);
template void Loops<double>::AllocBranchBP<SurfEtp>(DynamicArray<SurfEtp> const&);
template void Loops<double>::AllocBranchBP<EdgTopo>(DynamicArray<EdgTopo> const&);
template void Loops<float>::AllocBranchBP<SurfEtp>(DynamicArray<SurfEtp> const&);
template void Loops<float>::AllocBranchBP<EdgTopo>(DynamicArray<EdgTopo> const&);
