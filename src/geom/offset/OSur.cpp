#include "geom/offset/OSur.h"

#include "base/Container.h"
#include "base/Vec2.h"
#include "geom/elem/Nurbs.h"
#include "geom/loop/Loops.h"
#include "geom/offset/FOSur.h"
#include "geom/offset/GOSur.h"
#include "geom/offset/OEdge.h"
#include "geom/segment/GrpNewPntCnt.h"
#include "geom/surface/Surface.h"

namespace {

// The element at index i as a surface; null for a bad index, a null slot or another kind.
template <class T>
Surface<T> const* SurfAt(Container<Element<T>> const& elems, int i) {
    if (i < 0 || i >= elems.Length() || elems[i] == nullptr) return nullptr;
    return dynamic_cast<Surface<T> const*>(elems[i]);
}

// Gives element i a record slot unless it was listed already: the record from the factory
// (null for a kind without one) and i appended to the list. Every element is listed once, so
// the walks over the list end.
template <class T>
void ListElem(Container<SrcShaElem<T>>& srcs, Container<ShaEdg<T>>& edges,
              DynamicArray<int>& surfIdx, DynamicArray<bool>& listed,
              Container<Element<T>> const& elems, int i) {
    if (i < 0 || i >= elems.Length() || i >= srcs.Length()) return;
    if (listed[i]) return;
    listed[i] = true;
    if (srcs[i] == nullptr) srcs[i] = OSur<T>::CreateOSur(SurfAt(elems, i), edges);
    surfIdx.Add(i, 16);
}

} // namespace

template <class T>
OSur<T>::OSur(Surface<T> const& surf, Container<ShaEdg<T>>& edges)
    : SrcShaElem<T>(edges, &surf, surf.CalcElemEdgCount()) {}

template <class T>
OSur<T>::~OSur() = default;

template <class T>
Surface<T> const& OSur<T>::Src() const {
    return static_cast<Surface<T> const&>(*this->m_src);
}

template <class T>
void OSur<T>::AlignSurfOut(Container<Element<T>>&) const {}

template <class T>
OSur<T>* OSur<T>::CreateOSur(Surface<T> const* surf, Container<ShaEdg<T>>& edges) {
    if (surf == nullptr) return nullptr;
    switch (surf->Type()) {
    case e_ElemTriangle:
    case e_ElemQuad:
    case e_ElemPolIsland:
    case e_ElemFlatSurface:
        return new FOSur<T>(*surf, edges);
    case e_ElemBezierSurface:
    case e_ElemNurbsSurface:
        return new GOSur<T>(*surf, edges);
    default:
        return nullptr;
    }
}

template <class T>
void OSur<T>::CreateOSurFromLoops(Container<SrcShaElem<T>>& srcs, Container<ShaEdg<T>>& edges,
                                  DynamicArray<int>& surfIdx, Nurbs<T> const& model,
                                  Loops<T> const& loops) {
    Container<Element<T>> const& elems = model.m_elems;
    int const n = elems.Length();
    surfIdx.Reset();
    srcs.Reset();
    srcs.ReAllocNull(n);
    DynamicArray<bool> listed(n);
    for (int i = 0; i < n; ++i) listed[i] = false;

    // The surfaces on both sides of every selected edge (at most two per edge).
    for (int b = 0; b < loops.branches.Length(); ++b) {
        Vec2<EdgTopo> sha;
        int const count = model.CalcEdgShaEtpsMax2(sha, loops.branches[b].edge);
        if (count >= 1) ListElem(srcs, edges, surfIdx, listed, elems, sha.x.m_elem);
        if (count >= 2) ListElem(srcs, edges, surfIdx, listed, elems, sha.y.m_elem);
    }

    // Whole rows and columns of grid surface networks, transitively: the list grows while it
    // is walked, and no element is listed twice.
    DynamicArray<int> row;
    for (int k = 0; k < surfIdx.Length(); ++k) {
        int const i = surfIdx[k];
        if (srcs[i] == nullptr || !srcs[i]->IsGridSur()) continue;
        for (unsigned edge : {0u, 3u}) {
            row.Reset();
            Surface<T>::CalcIncidGridSurfRow(row, elems, i, edge);
            for (int j = 0; j < row.Length(); ++j)
                ListElem(srcs, edges, surfIdx, listed, elems, row[j]);
        }
    }

    // One ring of neighbours of the elements listed so far (not of those this step adds).
    int const ring = surfIdx.Length();
    for (int k = 0; k < ring; ++k) {
        int const i = surfIdx[k];
        Surface<T> const* const s = SurfAt(elems, i);
        if (s == nullptr) continue;
        int const edgCount = s->CalcElemEdgCount();
        EdgTopo e{i, 0, 0};
        for (int step = 0; step < edgCount; ++step) {
            SurfEtp se;
            static_cast<EdgTopo&>(se) = e;
            se.m_orient = s->Orient();
            SurfEtp other;
            if (s->CalcIncidSEtp(other, elems, se))
                ListElem(srcs, edges, surfIdx, listed, elems, other.m_elem);
            if (!s->IterElemEdgFwd(e)) break;
        }
    }
}

template <class T>
void OSur<T>::CreateSurfOutFromOSurOEdg(GrpNewPntCnt& cnt, Points<T>& pts,
                                        Container<Element<T>>& outElems,
                                        Container<SrcShaElem<T>>& srcs, Container<ShaEdg<T>>& edges,
                                        e_OSegExtend extend, bool withBaseEdgSurf, bool unifyRows,
                                        T tol) {
    int const growth = srcs.Length() > 0 ? srcs.Length() : 1;
    auto flat = [&srcs](int i) -> FOSur<T>* {
        return srcs[i] != nullptr && srcs[i]->IsFlatSur() ? dynamic_cast<FOSur<T>*>(srcs[i])
                                                          : nullptr;
    };
    auto grid = [&srcs](int i) -> GOSur<T>* {
        return srcs[i] != nullptr && srcs[i]->IsGridSur() ? dynamic_cast<GOSur<T>*>(srcs[i])
                                                          : nullptr;
    };

    // Offsets and the cuts they put on the edges.
    for (int i = 0; i < srcs.Length(); ++i) {
        if (FOSur<T>* const f = flat(i)) {
            f->AllocOLoops(cnt, edges, extend, tol);
            f->AllocOLoopsSegOut(cnt);
            f->AddSharedCuts(cnt, tol);
        } else if (GOSur<T>* const g = grid(i)) {
            g->AllocIsoCutsFromOffset(cnt, edges, tol);
            g->AddSharedCuts(cnt, tol);
        }
    }

    OEdge<T>::UnifyCuts(cnt, edges, unifyRows, tol);

    // Every edge with cuts divided into its output segments; an edge without an edge segment
    // (its element has no orientation) is left out.
    for (int j = 0; j < edges.Length(); ++j) {
        OEdge<T>* const e = edges[j] != nullptr ? dynamic_cast<OEdge<T>*>(edges[j]) : nullptr;
        if (e == nullptr || e->EdgeSeg.m_obj == nullptr || e->Cuts.Length() < 1) continue;
        e->DivideSegOut();
    }

    // Grid output: iso cuts from the unified edges, iso lines and cut curves divided, patches.
    for (int i = 0; i < srcs.Length(); ++i) {
        GOSur<T>* const g = grid(i);
        if (g == nullptr || !g->AllocISoCutsFromOEdg(cnt, edges)) continue;
        BaseSegment<T>::DivideGSurIsoCuts(g->DivIsoSegU, g->IsoSegU, g->IsoCutsU);
        BaseSegment<T>::DivideGSurIsoCuts(g->DivIsoSegV, g->IsoSegV, g->IsoCutsV);
        g->AllocCutSeg();
        if (g->AllocDivCutSeg(cnt, tol)) g->AllocSurOut(cnt, pts, outElems, growth);
    }

    OEdge<T>::RefineSurfOutRows(cnt, outElems, edges, srcs, tol);

    // Flat output, grid inner welds.
    for (int i = 0; i < srcs.Length(); ++i) {
        if (FOSur<T>* const f = flat(i)) {
            f->AllocBaseEdgSegOut(edges);
            f->AllocSurOut(pts, outElems, withBaseEdgSurf, growth);
        } else if (GOSur<T>* const g = grid(i)) {
            g->WeldSurOutInnerEdg(cnt, outElems);
        }
    }
}

template class OSur<double>;
template class OSur<float>;
