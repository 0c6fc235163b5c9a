#pragma once

// RoundEdgRun<T>: the round-edge operation on a NURBS model. For the selected shared edges of
// its flat and grid surfaces it builds the offset-surface records, one round record per edge,
// the round vertices and the corner cross-sections, cuts the surfaces back, and adds the round
// strips along the edges and the corner patches at the vertices, all into one container of
// output elements over the model's point store (new points numbered from the store's count).
//
// Header-only: the computation's containers, its options and tolerance, the edge factory and
// the driver AllocRound. The round-edge operation (ntools/edit/RoundEdgNurbs.h) runs it and
// carries its output into an operation's output model. It lives with the NURBS tools above the
// geometry libraries and only calls down into them, so no geometry library links up to it.
//
// Not re-entrant: the steps use per-thread scratch buffers, and grid iso curves come from
// buffers shared by all threads.

#include "base/Container.h"
#include "base/DArIntrDAr.h"
#include "base/DynamicArray.h"
#include "cell/PntTopo.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/loop/Loops.h"
#include "geom/offset/GOSur.h"
#include "geom/offset/OEdge.h"
#include "geom/offset/OSur.h"
#include "geom/offset/RCorn.h"
#include "geom/offset/REdg.h"
#include "geom/offset/RPnt.h"
#include "geom/offset/RoundOpt.h"
#include "geom/segment/GrpNewPntCnt.h"

#include <algorithm>
#include <memory>

template <class T>
class RoundEdgRun {
public:
    // What one run did, step by step (for the caller and the tests).
    struct Stats {
        int osurs = 0;       // offset-surface records
        int edges = 0;       // edge records
        int selected = 0;    // edge records of selected edges (one value run each)
        int rounded = 0;     // edges with iso rounds
        int vertices = 0;    // round vertices
        int railMerges = 0;  // rail ends joined across unrounded edges
        int cornRounds = 0;  // corner rounds in flat faces
        int edgePatches = 0; // edge patches
        int cornPatches = 0; // vertices that got a corner patch, a weld or a corner cut
        int edits = 0;       // edge edits applied
    };

    // ---- Input ----------------------------------------------------------------------------------

    Nurbs<T>* Model = nullptr;    // the source model; not owned (its point topology is built)
    DynamicArray<EdgTopo> SelEdg; // the selected shared edges, as element edges
    // Per selected edge its own size; empty: every edge takes Opt.Val(). An edge without an
    // entry (or an entry that is not positive) is not rounded.
    DynamicArray<T> SelVal;
    RoundOpt Opt;                    // round mode, size ("Val"), blend scale, limits
    bool NurbTopo = true;            // option "NurbTopo": unify the cuts of whole grid rows
    T Tol = T(9.999999747378752e-6); // the tools' length tolerance

    // ---- Run state (owned; kept after the run for the caller) ---------------------------------

    std::unique_ptr<Loops<T>> LoopsM;
    Container<SrcShaElem<T>> OSurs; // one slot per model element
    Container<ShaEdg<T>> Edges;     // REdg<T> records; position = shared edge index
    DynamicArray<int> SurfIdx;
    Container<RPnt<T>> RPnts;   // one slot per stored point
    Container<RCorn<T>> RCorns; // the iso rounds of all edges
    DynamicArray<T> OffsetVal;  // the edges' offset values
    DArIntrDAr<T> Values;       // the round sizes: one run per selected edge
    std::unique_ptr<GrpNewPntCnt> Cnt;
    Container<Element<T>> Out; // the output elements
    Stats Last;

    RoundEdgRun() = default;
    RoundEdgRun(RoundEdgRun const&) = delete;
    RoundEdgRun& operator=(RoundEdgRun const&) = delete;
    ~RoundEdgRun() { Reset(); }

    // A new round record over the operation's value array and corner container; the caller
    // takes ownership.
    REdg<T>* CreateEdg() { return new REdg<T>(OffsetVal, RCorns); }

    // The per-thread edit list, emptied on each call.
    static DynamicArray<RemEdgTopo>& EditEtpBuffM_Reset() {
        thread_local DynamicArray<RemEdgTopo> buff;
        buff.Reset();
        return buff;
    }

    // Drops everything a run made (the edge records go before the records they point at).
    void Reset() {
        RPnts.Reset();
        Edges.Reset();
        OSurs.Reset();
        RCorns.Reset();
        Out.Reset();
        SurfIdx.Reset();
        OffsetVal.Reset();
        Values.m_values.Reset();
        Values.m_intervals.Reset();
        LoopsM.reset();
        Cnt.reset();
        Last = Stats{};
    }

    // One round-edge run over SelEdg of Model with Opt. True when at least one edge got its
    // round strip; false, with whatever the steps made left in the containers, otherwise (no
    // model, no selection, a size that is not positive, or no strip could be made).
    bool AllocRound() {
        Reset();
        if (Model == nullptr || SelEdg.Length() == 0) return false;
        if (SelVal.Length() == 0 && !(Opt.Val() > 0.0)) return false;
        Nurbs<T>& model = *Model;
        if (model.m_points.m_topo.Length() == 0) model.AllocPntTopo();

        LoopsM = std::make_unique<Loops<T>>(model.m_elems);
        LoopsM->AllocBranchBP(SelEdg);
        LoopsM->AllocLoops(e_LoopsModeKeep);
        LoopsM->AllocIh();

        OSur<T>::CreateOSurFromLoops(OSurs, Edges, SurfIdx, model, *LoopsM);
        OEdge<T>::CreateOEdgFromLoops(*this, Edges, OSurs, *LoopsM);
        for (int i = 0; i < OSurs.Length(); ++i)
            if (OSurs[i] != nullptr) ++Last.osurs;
        Last.edges = Edges.Length();
        Last.vertices = RPnt<T>::CreateRPnt(RPnts, Edges, OSurs, model);

        AllocValues();
        REdg<T>::AllocIsoRoundsMode(Edges, Values, Opt.Mode(), Tol);
        for (int i = 0; i < Edges.Length(); ++i)
            if (REdg<T> const* e = At(i); e != nullptr && e->HasIsoRounds()) ++Last.rounded;

        Cnt = std::make_unique<GrpNewPntCnt>(model.m_points.Length());
        OSur<T>::CreateSurfOutFromOSurOEdg(*Cnt, model.m_points, Out, OSurs, Edges,
                                           e_OSegExtendMove, false, NurbTopo, Tol);

        for (int i = 0; i < Edges.Length(); ++i)
            if (REdg<T>* e = At(i)) e->AllocRails(Out);
        REdg<T>::ConnectRailEndsCorn(Edges, OSurs);
        DynamicArray<RemEdgTopo>& edits = EditEtpBuffM_Reset();
        Last.railMerges = RPnt<T>::MergeRailSegEndP_ShaEdg(edits, Edges, Out, RPnts);
        for (int i = 0; i < Edges.Length(); ++i)
            if (REdg<T>* e = At(i)) e->AllocRailsProjections(Tol);
        Last.cornRounds = RPnt<T>::AllocBoundAndCornRound(*Cnt, Edges, RPnts, Opt);
        for (int i = 0; i < Edges.Length(); ++i)
            if (REdg<T>* e = At(i)) e->AllocEdgRoundsRefFSurEdg(Out, Opt);
        REdg<T>::AllocEdgPatch(*Cnt, Out, model.m_points, Edges);
        for (int i = 0; i < Edges.Length(); ++i)
            if (REdg<T> const* e = At(i); e != nullptr && e->HasPatch())
                Last.edgePatches += e->PatchIntr.count;
        Last.cornPatches =
            RPnt<T>::AllocCornPatch(RPnts, *Cnt, edits, Out, model.m_points, Edges, Opt);

        GOSur<T>::RemoveSideSurf(Out, OSurs, Edges);
        Last.edits = ApplyEdits(Out, edits);
        for (int i = 0; i < OSurs.Length(); ++i)
            if (auto const* r = dynamic_cast<OSur<T> const*>(OSurs[i])) r->AlignSurfOut(Out);
        return Last.edgePatches > 0;
    }

    // Sorts the edits by element, loop and edge, drops repeats of one edge (the first one
    // stays) and applies them. The number applied.
    static int ApplyEdits(Container<Element<T>>& out, DynamicArray<RemEdgTopo>& edits) {
        int const n = edits.Length();
        if (n == 0) return 0;
        RemEdgTopo* const a = &edits[0];
        std::stable_sort(a, a + n, [](RemEdgTopo const& x, RemEdgTopo const& y) {
            if (x.m_elem != y.m_elem) return x.m_elem < y.m_elem;
            if (x.m_ih != y.m_ih) return x.m_ih < y.m_ih;
            return x.m_edg < y.m_edg;
        });
        DynamicArray<RemEdgTopo> unique;
        for (int k = 0; k < n; ++k) {
            int const u = unique.Length();
            if (u > 0 && unique[u - 1].m_elem == a[k].m_elem && unique[u - 1].m_ih == a[k].m_ih &&
                unique[u - 1].m_edg == a[k].m_edg)
                continue;
            unique.Add(a[k], n);
        }
        Element<T>::EditEdg(out, unique);
        return unique.Length();
    }

private:
    REdg<T>* At(int i) const {
        return Edges[i] != nullptr ? dynamic_cast<REdg<T>*>(Edges[i]) : nullptr;
    }

    // One run of round sizes per selected edge record (the selected edges' records come first,
    // one per branch whose element has a record), one value per right iso segment.
    void AllocValues() {
        int selected = 0;
        for (int b = 0; b < LoopsM->branches.Length(); ++b) {
            int const e = LoopsM->branches[b].edge.m_elem;
            if (e >= 0 && e < OSurs.Length() && OSurs[e] != nullptr) ++selected;
        }
        selected = std::min(selected, Edges.Length());
        Last.selected = selected;
        T const size = static_cast<T>(Opt.Val());
        for (int i = 0, b = 0; i < selected; ++i, ++b) {
            // The branch of record i: the next branch whose element has a record.
            while (b < LoopsM->branches.Length()) {
                int const e = LoopsM->branches[b].edge.m_elem;
                if (e >= 0 && e < OSurs.Length() && OSurs[e] != nullptr) break;
                ++b;
            }
            int const sel = b < LoopsM->branches.Length() ? LoopsM->branches[b].index : -1;
            T const v = SelVal.Length() == 0                ? size
                        : sel >= 0 && sel < SelVal.Length() ? SelVal[sel]
                                                            : T(0);
            REdg<T> const* const e = At(i);
            int const count = e != nullptr && e->IsoIntrRight.count > 0 ? e->IsoIntrRight.count : 0;
            Values.m_intervals.Add(Interval{Values.m_values.Length(), count}, selected);
            for (int k = 0; k < count; ++k) Values.m_values.Add(v, 16);
        }
    }
};
