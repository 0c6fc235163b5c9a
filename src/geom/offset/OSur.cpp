#include "geom/offset/OSur.h"

#include "base/Container.h"
#include "base/Vec2.h"
#include "geom/elem/Nurbs.h"
#include "geom/loop/Loops.h"
#include "geom/offset/FOSur.h"
#include "geom/offset/GOSur.h"
#include "geom/offset/OEdge.h"
#include "geom/offset/SegEnds.h"
#include "geom/segment/GrpNewPntCnt.h"
#include "geom/surface/Surface.h"
// ---- [corner cut] ----
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"

#include <memory>
// ---- end [corner cut] ----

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

// ---- [corner cut] ----

namespace {

// Whether a reference is stored point p of the source store, unchanged (refresh state 0).
template <class T>
bool IsSrcPnt(PRef<T> const& r, int p) {
    return p >= 0 && r.m_pnt == p && r.m_refresh == 0;
}

// A copy of a segment, reversed on request; null when the kind gives no copy.
template <class T>
BaseSegment<T>* CopySeg(BaseSegment<T> const& s, bool reversed) {
    BaseSegment<T>* const c = s.Clone();
    if (c != nullptr && reversed) c->Reverse();
    return c;
}

} // namespace

template <class T>
bool OSur<T>::CalcCornRoundFSUR(RemEdgTopo& edit, FlatSurface<T>& surface, int elemI,
                                BaseSegment<T> const& cut, int pntI) {
    if (pntI < 0 || cut.Count() < 2) return false;
    PRef<T> const& cf = FirstP(cut);
    PRef<T> const& cl = LastP(cut);
    for (int l = 0; l < surface.m_loops.Length(); ++l) {
        BaseCurve<T>* const curve = surface.m_loops[l];
        if (curve == nullptr) continue;
        Container<BaseSegment<T>>& segs = curve->SegM();
        int const n = segs.Length();
        // Two segments through the corner and at least one more to close the loop: a loop of
        // two would be left with a single segment.
        if (n < 3) continue;
        for (int j = 0; j < n; ++j) {
            BaseSegment<T> const* const a = segs[j];
            BaseSegment<T> const* const b = segs[(j + 1) % n];
            if (a == nullptr || b == nullptr || a->Count() < 1 || b->Count() < 1) continue;
            if (!IsSrcPnt(LastP(*a), pntI)) continue;
            bool const fwd = FirstP(*a).IsSamePnt(cf) && LastP(*b).IsSamePnt(cl);
            bool const rev = !fwd && FirstP(*a).IsSamePnt(cl) && LastP(*b).IsSamePnt(cf);
            if (!fwd && !rev) continue;
            BaseSegment<T>* const copy = CopySeg(cut, rev);
            if (copy == nullptr) return false;
            segs.Replace(copy, j);
            curve->RefreshBox();
            surface.RefreshBox();
            edit = RemEdgTopo{elemI, l, (j + 1) % n, 0};
            return true;
        }
    }
    return false;
}

template <class T>
FlatSurface<T>* OSur<T>::CalcCornRoundGSUR(GridSurface<T> const& surface, int elemI,
                                           BaseSegment<T> const& cut, int pntI) {
    if (pntI < 0 || cut.Count() < 2) return nullptr;
    // The corner at the vertex: corner c is the start of grid edge c.
    int corner = -1;
    for (int c = 0; c < 4 && corner < 0; ++c) {
        std::unique_ptr<BaseSegment<T>> e(surface.CalcGridEdg(static_cast<e_AcwEdg4>(c)));
        if (e != nullptr && e->Count() >= 1 && IsSrcPnt(FirstP(*e), pntI)) corner = c;
    }
    if (corner < 0) return nullptr;
    std::unique_ptr<BaseSegment<T>> ea(
        surface.CalcGridEdg(static_cast<e_AcwEdg4>((corner + 1) % 4)));
    std::unique_ptr<BaseSegment<T>> eb(
        surface.CalcGridEdg(static_cast<e_AcwEdg4>((corner + 2) % 4)));
    if (ea == nullptr || eb == nullptr || ea->Count() < 2 || eb->Count() < 2) return nullptr;
    PRef<T> const& cf = FirstP(cut);
    PRef<T> const& cl = LastP(cut);
    bool rev = false;
    if (FirstP(*ea).IsSamePnt(cl) && LastP(*eb).IsSamePnt(cf))
        rev = true;
    else if (!(FirstP(*ea).IsSamePnt(cf) && LastP(*eb).IsSamePnt(cl)))
        return nullptr;
    BaseSegment<T>* const c = CopySeg(cut, rev);
    if (c == nullptr) return nullptr;
    ea->Reverse();
    eb->Reverse();
    Container<BaseSegment<T>> loop;
    loop.ReAllocMem(3);
    loop.m_items = MoveItemToCont(loop.m_items, loop.m_count, loop.m_capacity, c, 3);
    loop.m_items = MoveItemToCont(loop.m_items, loop.m_count, loop.m_capacity, eb.release(), 3);
    loop.m_items = MoveItemToCont(loop.m_items, loop.m_count, loop.m_capacity, ea.release(), 3);
    auto* const curve = new NurbsCurve<T>(*surface.m_points, loop, true);
    auto* const f = new FlatSurface<T>(*surface.m_points, nullptr, curve, e_CwAcw(e_CwAcw::c_cw));
    // The piece keeps the face's material and colour.
    f->m_mat = surface.m_mat;
    f->m_sketch_col = surface.m_sketch_col;
    f->m_elem_i = elemI;
    return f;
}

template <class T>
bool OSur<T>::CalcCornRoundElemOut(DynamicArray<RemEdgTopo>& edits, Container<Element<T>>& out,
                                   Points<T>& points, OSur<T> const* a, OSur<T> const* b,
                                   BaseSegment<T> const& cut, int pntI) {
    // Only a face lying on both sides of the strip's end has a corner to cut.
    if (a == nullptr || a != b) return false;
    if (pntI < 0 || pntI >= points.Length() || cut.Count() < 2) return false;
    auto flatAt = [&out](int i) -> FlatSurface<T>* {
        if (i < 0 || i >= out.Length() || out[i] == nullptr) return nullptr;
        return dynamic_cast<FlatSurface<T>*>(out[i]);
    };
    if (a->IsFlatSur()) {
        if (auto const* f = dynamic_cast<FOSur<T> const*>(a)) {
            auto tryElem = [&](int i) {
                FlatSurface<T>* const s = flatAt(i);
                RemEdgTopo edit;
                if (s == nullptr || !CalcCornRoundFSUR(edit, *s, i, cut, pntI)) return false;
                edits.Add(edit, 8);
                return true;
            };
            for (int k = 0; k < f->OutElem.Length(); ++k)
                if (tryElem(f->OutElem[k].elem)) return true;
            for (int k = 0; k < f->BaseOutElem.Length(); ++k)
                if (tryElem(f->BaseOutElem[k])) return true;
        }
    } else if (a->IsGridSur()) {
        if (auto const* g = dynamic_cast<GOSur<T> const*>(a)) {
            DynamicGrid<int> const& grid = g->SurOutGrid;
            for (int u = 0; u < grid.CountU(); ++u) {
                for (int v = 0; v < grid.CountV(); ++v) {
                    int const i = grid[u][v];
                    if (i < 0 || i >= out.Length() || out[i] == nullptr) continue;
                    e_Elem const type = out[i]->Type();
                    if (type != e_ElemBezierSurface && type != e_ElemNurbsSurface) continue;
                    auto const* s = dynamic_cast<GridSurface<T> const*>(out[i]);
                    if (s == nullptr) continue;
                    FlatSurface<T>* const f = CalcCornRoundGSUR(*s, i, cut, pntI);
                    if (f == nullptr) continue;
                    out.Replace(f, i);
                    return true;
                }
            }
        }
    }
    // No output element fits: a three-sided face (cut, line to the vertex, line back).
    PntPos<T> vertex;
    vertex.AllocCpPnt(points.m_pnts[pntI].m_pos, pntI);
    vertex.m_refresh = 0;
    BaseSegment<T>* const c = CopySeg(cut, false);
    if (c == nullptr) return false;
    Container<BaseSegment<T>> loop;
    loop.ReAllocMem(3);
    loop.m_items = MoveItemToCont(loop.m_items, loop.m_count, loop.m_capacity, c, 3);
    loop.m_items =
        MoveItemToCont(loop.m_items, loop.m_count, loop.m_capacity,
                       static_cast<BaseSegment<T>*>(new LineSegment<T>(LastP(cut), vertex)), 3);
    loop.m_items =
        MoveItemToCont(loop.m_items, loop.m_count, loop.m_capacity,
                       static_cast<BaseSegment<T>*>(new LineSegment<T>(vertex, FirstP(cut))), 3);
    auto* const curve = new NurbsCurve<T>(points, loop, true);
    auto* const f = new FlatSurface<T>(points, nullptr, curve, e_CwAcw(e_CwAcw::c_acw));
    int const at = out.Length();
    f->m_elem_i = at;
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity,
                                 static_cast<Element<T>*>(f), out.Length() > 0 ? out.Length() : 1);
    return true;
}
// ---- end [corner cut] ----

template class OSur<double>;
template class OSur<float>;
