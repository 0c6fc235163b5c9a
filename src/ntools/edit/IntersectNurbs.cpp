#include "ntools/edit/IntersectNurbs.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/MergePnts.h"
#include "geom/segment/BaseSegment.h"

#include <vector>

template <class T>
IntersectNurbs<T>::IntersectNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& sel, T thresh)
    : EtpNurbs<T>(in, sel, true) {
    this->m_tolerance = thresh;
    AllocIntersect();
}

template <class T>
IntersectNurbs<T>::~IntersectNurbs() = default;

template <class T>
void IntersectNurbs<T>::Alloc() {
    EtpNurbs<T>::Alloc();
    AllocIntersect();
}

template <class T>
void IntersectNurbs<T>::AllocIntersect() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    T const tol = this->m_tolerance;
    int const ne = in->m_elems.Length();
    int const nt = this->m_etps.Length() < ne ? this->m_etps.Length() : ne;
    m_cuts.Reset();
    m_cuts.ReAllocNull(ne);
    m_pair_tests = 0;
    for (int j = 0; j < nt; ++j) {
        Element<T> const* e = in->m_elems[j];
        if (!this->m_etps[j] || !e) continue;
        if (auto const* cur = dynamic_cast<BaseCurve<T> const*>(e)) {
            m_cuts.m_items[j] = new CutCurveSeg<T>(*cur);
            continue;
        }
        Element<T>* copy = e->CloneDirtyPnt(this->m_points);
        if (!copy) {
            // Not copied: the element stays in the host as it is.
            this->KeepEditElem(j);
            continue;
        }
        int const idx = this->m_elems.Length();
        this->AddOutElem(copy, nt);
        this->AddElemOutEtp(idx, j, 0);
    }
    int const firstPiece = this->m_elems.Length();

    // Every pair of selected curves once (a curve with itself too), every pair of selected
    // segments once.
    NewPntCnt cnt;
    DynamicArray<BBox<T>> boxes(nt);
    for (int j = 0; j < nt; ++j)
        boxes[j] = m_cuts[j] ? CalcElemBoxDefer<T>(*in->m_elems[j]) : BBox<T>();
    DynamicArray<int> first;
    DynamicArray<int> later;
    CalcLaterBoxOverlaps(first, later, boxes, tol);
    auto cutPair = [&](int j, int i) {
        DynamicArray<ShaEtpI> const& tj = *this->m_etps[j];
        DynamicArray<ShaEtpI> const& ti = *this->m_etps[i];
        BBox<T> const& boxI = boxes[i];
        for (int a = 0; a < tj.Length(); ++a) {
            if (tj[a].m_aux1 != c_etp_selected) continue;
            SegCutEdg<T>* ea = m_cuts[j]->CutSegDefer(a);
            if (!ea || !ea->Box() || !ea->Box()->IsBoxOverlap(boxI, tol)) continue;
            for (int b = i == j ? a + 1 : 0; b < ti.Length(); ++b) {
                if (ti[b].m_aux1 != c_etp_selected) continue;
                SegCutEdg<T>* eb = m_cuts[i]->CutSegDefer(b);
                if (!eb || !eb->Box() || !ea->Box()->IsBoxOverlap(*eb->Box(), tol)) continue;
                ++m_pair_tests;
                ea->IntersectSeg(cnt, *eb, i == j, e_PAxisNone, tol);
            }
        }
    };
    for (int j = 0; j < nt; ++j) {
        if (!m_cuts[j]) continue;
        cutPair(j, j);
        for (int q = first[j]; q < first[j + 1]; ++q) cutPair(j, later[q]);
    }

    // A crossing at an open curve's own start or end leaves nothing to cut there; touching
    // ends are welded by merging, not by cutting.
    for (int j = 0; j < nt; ++j)
        if (m_cuts[j])
            for (int s = 0; s < m_cuts[j]->SlotCount(); ++s)
                while (m_cuts[j]->ReduceDupliciteStartEndCuts(s)) {
                }

    for (int j = 0; j < nt; ++j) {
        if (!m_cuts[j]) continue;
        DynamicArray<ShaEtpI> const& tj = *this->m_etps[j];
        Container<BaseCurve<T>> pieces;
        m_cuts[j]->DivideNew(this->m_points, pieces,
                             static_cast<f_CutCurFlag>(f_CutCurSplit | f_CutCurTag), tol);
        int const step = 2 * cnt.m_next + this->m_sel.Length() + 1;
        for (int k = 0; k < pieces.Length(); ++k) {
            BaseCurve<T>* piece = pieces[k];
            if (!piece) continue;
            pieces.m_items[k] = nullptr;
            int const idx = this->m_elems.Length();
            for (int s = 0; s < piece->SegCount(); ++s) {
                int const src = piece->Seg()[s] ? piece->Seg()[s]->m_id : -1;
                if (src < 0 || src >= tj.Length() || tj[src].m_aux1 != c_etp_selected) continue;
                SurfEtp e;
                e.m_elem = idx;
                e.m_edg = s;
                this->m_out_edges.Add(e, step);
            }
            this->AddOutElem(piece, step);
        }
    }

    // The UV entries keep the input's map numbers, so the output takes the input's names.
    this->RemapPntUv(f_RemapNone);
    // The two records of a crossing lie within the tolerance of each other and became one point.
    this->RefreshCpFromPnts();
    DropCollapsedSegs(firstPiece);
    for (int k = 0; k < this->m_elems.Length(); ++k)
        if (this->m_elems[k]) this->m_elems[k]->AllocIso(1);
    for (int k = 0; k < this->m_elems.Length(); ++k)
        if (this->m_elems[k]) this->m_elems[k]->AllocEdg();
    this->m_uv_names.Reset();
    this->m_uv_names.ReAlloc(in->m_uv_names.Length());
    for (int k = 0; k < in->m_uv_names.Length(); ++k)
        if (in->m_uv_names[k]) *this->m_uv_names[k] = *in->m_uv_names[k];
}

template <class T>
void IntersectNurbs<T>::DropCollapsedSegs(int first) {
    // Crossings closer than the tolerance share one point, so the stretch of a curve between
    // two of them (on neighbouring segments, where the cut records cannot see each other) ends
    // where it starts: an edge of no length, which no stored model holds. Its neighbours meet
    // at that point already, so leaving it out keeps the piece one chain.
    Container<Element<T>>& elems = this->m_elems;
    int const n = elems.Length();
    std::vector<int> elemTo(n);
    std::vector<std::vector<int>> segTo(n);
    DynamicArray<int> goneElems;
    int next = 0;
    bool any = false;
    for (int k = 0; k < n; ++k) {
        elemTo[k] = next;
        auto* cur = k >= first ? dynamic_cast<BaseCurve<T>*>(elems[k]) : nullptr;
        if (!cur) {
            ++next;
            continue;
        }
        Container<BaseSegment<T>>& segs = cur->SegM();
        DynamicArray<int> goneSegs;
        std::vector<int>& to = segTo[k];
        to.resize(segs.Length());
        int kept = 0;
        for (int s = 0; s < segs.Length(); ++s) {
            // The test the model's reader applies, so that what is kept reads back.
            bool const collapsed = segs[s] != nullptr && cur->IsEdgNone(EdgTopo{k, 0, s});
            to[s] = collapsed ? -1 : kept++;
            if (collapsed) goneSegs.Add(s, 4);
        }
        if (goneSegs.Length() == 0) {
            ++next;
            continue;
        }
        any = true;
        if (kept == 0) {
            elemTo[k] = -1;
            goneElems.Add(k, 4);
            continue;
        }
        segs.Delete(goneSegs);
        ++next;
    }
    if (!any) return;
    elems.Delete(goneElems);
    DynamicArray<SurfEtp>& edges = this->m_out_edges;
    int kept = 0;
    for (int j = 0; j < edges.Length(); ++j) {
        SurfEtp e = edges[j];
        if (e.m_elem < 0 || e.m_elem >= n) continue;
        int const k = e.m_elem;
        e.m_elem = elemTo[k];
        if (e.m_elem < 0) continue;
        if (!segTo[k].empty()) {
            int const count = static_cast<int>(segTo[k].size());
            if (e.m_edg < 0 || e.m_edg >= count || segTo[k][e.m_edg] < 0) continue;
            e.m_edg = segTo[k][e.m_edg];
        }
        edges[kept++] = e;
    }
    edges.ReAlloc(kept);
}

template <class T>
void IntersectNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    for (int j = 0; j < m_cuts.Length(); ++j) {
        CutCurveSeg<T> const* c = m_cuts[j];
        if (!c) continue;
        for (int s = 0; s < c->slots.Length(); ++s) {
            SegCutEdg<T> const* e = c->slots[s];
            if (!e) continue;
            for (int k = 0; k < e->cuts.Length(); ++k) {
                if (!e->cuts[k]) continue;
                Vec3<T> p = e->cuts[k]->pos;
                if (cs) cs->CalcPntCsToWorld(p, e->cuts[k]->pos);
                vpt.DRAW_CROSS(p, 6u, e_ColTool);
            }
        }
    }
}

void RegisterIntersectNurbsCells() {
    RegisterCellClass<IntersectNurbs<double>>();
    RegisterCellClass<IntersectNurbs<float>>();
}

template class IntersectNurbs<double>;
template class IntersectNurbs<float>;
