/*
 * Maps selected point numbers to the curves that use them and rebuilds those curves, either
 * divided at a distance from the points or broken at them. AllocElemEdgPnt_PntI walks the input's
 * point topology and leaves m_elem_edgp and m_touched; AllocOffset reads both, so it has to run
 * second, as OffsetPntNurbs::Alloc arranges. The explode does without these tables: it flags the
 * selected points and asks each curve whether it uses one. Both operations record what they made
 * or split, and their Draw methods show those records.
 */
#include "ntools/edit/PntNurbs.h"

#include "base/DynamicString.h"
#include "cell/ContainerCells.h"
#include "geom/curve/BaseCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"
#include "options/OCurOpt.h"
#include "options/OptSetTags.h"

#include <algorithm>
#include <cstdio>

namespace {

// The kind flags that mark a curve: the two lowest bits (values 1 and 2). Of this model's
// element kinds only the curve (value 2) carries one.
constexpr unsigned c_curve_kind_bits = 1u | 2u;

// Reads the flag bits only, so it serves as a quick filter; AllocOffset still casts afterwards
// because it needs the methods of BaseCurve.
template <class T>
bool IsCurveKind(Element<T> const& e) {
    return (static_cast<unsigned>(e.Flag()) & c_curve_kind_bits) != 0;
}

} // namespace

// ---- PntNurbs --------------------------------------------------------------------------------

template <class T>
PntNurbs<T>::~PntNurbs() = default;

// Storing a selection computes nothing: the tables keep their old content until Alloc runs. A
// message with the selection's key ends here even if the cast fails, so the base does not see it.
template <class T>
SSlave<Cell> PntNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == DArPntICell::c_skey) {
        if (auto const* c = dynamic_cast<DArPntICell const*>(&message)) m_sel_pnts = c->Val();
        return SSlave<Cell>();
    }
    return EditNurbs<T>::Processing(message);
}

// m_elem_edgp gets one slot per input element, but a table is made only where a selected point
// touches the element, so a null slot means untouched. Both results are cleared first, also when
// there is no input, so a repeated run starts afresh.
template <class T>
void PntNurbs<T>::AllocElemEdgPnt_PntI() {
    Nurbs<T> const* in = this->InNurbs();
    m_elem_edgp.Reset();
    m_touched.Reset();
    if (!in) return;
    int const ne = in->m_elems.Length();
    m_elem_edgp.ReAllocNull(ne);
    Points<T> const& pts = in->m_points;
    for (int s = 0; s < m_sel_pnts.Length(); ++s) {
        int const p = m_sel_pnts[s];
        if (p < 0 || p >= pts.Length()) continue;
        // The records of one point lie side by side in m_topo: start 12 and count 3 mean records
        // 12, 13 and 14.
        Interval const r = pts.m_pnts[p].m_topo;
        for (int k = r.start; k < r.start + r.count; ++k) {
            if (k < 0 || k >= pts.m_topo.Length()) continue;
            PntTopo const& rec = pts.m_topo[k];
            int const e = rec.m_elem;
            if (e < 0 || e >= ne || !in->m_elems[e]) continue;
            Element<T> const& el = *in->m_elems[e];
            // The first hit on an element makes its table and lists it, so an element touched by
            // several selected points stands in m_touched once and is offset once.
            if (!m_elem_edgp[e]) {
                int const n = el.CalcElemEdgPntTpCount();
                auto* table = new DynamicArray<int>(n > 0 ? n : 0);
                for (int i = 0; i < table->Length(); ++i) (*table)[i] = -1;
                m_elem_edgp.m_items[e] = table;
                m_touched.Add(e, 8);
            }
            // If record 13 has edge-point index 2 in a curve with four edge points, the table
            // becomes {-1, -1, 13, -1}.
            int const at = el.CalcElemEdgPtI(rec);
            if (at >= 0 && at < m_elem_edgp[e]->Length()) (*m_elem_edgp.m_items[e])[at] = k;
        }
    }
}

// ---- OffsetPntNurbs --------------------------------------------------------------------------

template <class T>
OffsetPntNurbs<T>::~OffsetPntNurbs() = default;

template <class T>
SSlave<Cell> OffsetPntNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == OCurOpt::c_skey) {
        // The link is assigned only when the object differs, so receiving the option set already
        // held changes nothing.
        if (auto const* o = dynamic_cast<OCurOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = SSlave<OCurOpt const>(*o);
        return SSlave<Cell>();
    }
    return PntNurbs<T>::Processing(message);
}

template <class T>
void OffsetPntNurbs<T>::Alloc() {
    this->AllocElemEdgPnt_PntI();
    AllocOffset();
}

template <class T>
bool OffsetPntNurbs<T>::IsRemoveEditElemI() const {
    OCurOpt const* o = m_opt.GetObj();
    return o == nullptr || o->IsDelete();
}

// Passes each touched curve with its edge-point table to CloneOffsetDirtyPnt and puts the result
// in the curve's place. While doing so it notes the new points and flagged segments for Draw.
template <class T>
void OffsetPntNurbs<T>::AllocOffset() {
    Nurbs<T> const* in = this->InNurbs();
    OCurOpt const* o = m_opt.GetObj();
    if (!in || !o) return;
    T const dist = static_cast<T>(OptSetDbl(*o, OCurOpt::e_OffsetVal, 0.0));
    bool const both = OptSetInt(*o, OCurOpt::e_Side, 0) != 0;
    // Side bits: 1 after a selected point (a positive distance), 2 before it.
    int const sides = both ? 3 : dist > T(0) ? 1 : 2;
    bool const connect = o->IsConnect();
    T const tol = this->m_tolerance;
    NewPntCnt cnt;
    int const step = in->m_elems.Length() + 1;
    for (int q = 0; q < this->m_touched.Length(); ++q) {
        int const e = this->m_touched[q];
        Element<T> const* el = in->m_elems[e];
        if (!el || !IsCurveKind(*el) || !this->m_elem_edgp[e]) continue;
        auto const* cur = dynamic_cast<BaseCurve<T> const*>(el);
        if (!cur) continue;
        Element<T>* made = cur->CloneOffsetDirtyPnt(this->m_points, cnt, *this->m_elem_edgp[e],
                                                    dist < T(0) ? -dist : dist,
                                                    static_cast<e_FwdRev>(sides), connect, tol);
        // Without a result the input curve is not replaced.
        if (!made) continue;
        auto const* nc = dynamic_cast<BaseCurve<T> const*>(made);
        // The index the new element will have in the output. The preview records store it, so it
        // is read before MoveElemDelete adds the element.
        int const n = this->m_elems.Length();
        if (nc) {
            for (int k = 0; k < nc->SegCount(); ++k) {
                BaseSegment<T> const* s = nc->Seg()[k];
                if (!s) continue;
                if (s->m_flags & 1u) m_new_edgs.Add(EdgTopo{n, 0, k}, 8);
                for (int l = 0; l < s->Count(); ++l) {
                    if (s->PC(l).m_refresh != 3) continue;
                    PntTopo t;
                    t.m_elem = n;
                    t.m_edg = k;
                    t.m_pt = l;
                    m_new_pnts.Add(t, 8);
                }
            }
        }
        made->m_elem_i = n;
        this->MoveElemDelete(made, e, step);
    }
    this->RemapPntUv(f_RemapUvMaps);
    for (int j = 0; j < this->m_elems.Length(); ++j)
        if (Element<T>* e = this->m_elems[j]) e->RefreshBox();
}

template <class T>
void OffsetPntNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    for (int k = 0; k < m_new_pnts.Length(); ++k) {
        // The records are indices, not pointers, so each is checked against the present output
        // before use.
        PntTopo const& t = m_new_pnts[k];
        if (t.m_elem < 0 || t.m_elem >= this->m_elems.Length() || !this->m_elems[t.m_elem])
            continue;
        Vec3<T> p = this->m_elems[t.m_elem]->PC(t).CalcCp();
        // The point is copied for the input argument because p itself receives the result.
        if (cs) cs->CalcPntCsToWorld(p, Vec3<T>(p));
        vpt.DRAW_PNT(p, e_BrushSmall, e_ColTool);
    }
    for (int k = 0; k < m_new_edgs.Length(); ++k) {
        EdgTopo const& e = m_new_edgs[k];
        if (e.m_elem < 0 || e.m_elem >= this->m_elems.Length() || !this->m_elems[e.m_elem])
            continue;
        this->m_elems[e.m_elem]->DrawEdg(vpt, e, e_ColTool, nullptr, cs);
    }
}

// ---- ExplodePntNurbs -------------------------------------------------------------------------

template <class T>
ExplodePntNurbs<T>::ExplodePntNurbs(Nurbs<T> const& in, DArPntICell const& sel, T tol)
    : EditNurbs<T>(in), m_sel_pnts(sel.Val()) {
    this->m_tolerance = tol;
    AllocExplode();
    if (m_sel_pnts.Length() == 0) return;
    // The points the explode made (no host link) become the output's point selection.
    auto* out = dynamic_cast<DArPntICell*>(this->m_sel_out.m_obj);
    // The cast gives null both for a missing selection cell and for one of another type. In either
    // case a new point array takes its place, and ResetObj lets go of the old object before the
    // pointer is overwritten.
    if (!out) {
        out = new DArPntICell();
        this->m_sel_out.ResetObj();
        this->m_sel_out.m_obj = out;
    }
    for (int p = 0; p < this->m_points.Length(); ++p)
        if (this->m_points.m_pnts[p].m_host == 0) out->ValM().Add(p, 16);
}

template <class T>
ExplodePntNurbs<T>::~ExplodePntNurbs() = default;

template <class T>
void ExplodePntNurbs<T>::AllocExplode() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    int const np = in->m_points.Length();
    // One flag per input point makes duplicates in the selection harmless and keeps stray numbers
    // out: with 6 points, the selection {4, 1, 4, 9} sets flags 1 and 4 and ignores 9.
    DynamicArray<bool> flags(np > 0 ? np : 0);
    for (int p = 0; p < flags.Length(); ++p) flags[p] = false;
    bool any = false;
    for (int s = 0; s < m_sel_pnts.Length(); ++s)
        if (m_sel_pnts[s] >= 0 && m_sel_pnts[s] < np) flags[m_sel_pnts[s]] = any = true;
    // Returns before anything is replaced, so a selection without a valid point leaves the output
    // as it was.
    if (!any) return;
    int const step = in->m_elems.Length() + 1;
    for (int e = 0; e < in->m_elems.Length(); ++e) {
        Element<T> const* el = in->m_elems[e];
        if (!el || !IsCurveKind(*el) || !el->IsPntBool(flags)) continue;
        // The container of pieces belongs to this loop. Each piece is moved out and its slot
        // cleared before the container is deleted, so the delete does not take the pieces along. A
        // null or empty container leaves the curve unreplaced.
        Container<Element<T>>* pieces = el->CloneExplPntDirty(this->m_points, m_split_pnts, flags);
        if (!pieces) continue;
        if (pieces->Length() > 0) {
            this->MoveElemDelete(nullptr, e, step);
            for (int k = 0; k < pieces->Length(); ++k) {
                Element<T>* piece = pieces->m_items[k];
                pieces->m_items[k] = nullptr;
                this->AddOutElem(piece, step);
            }
        }
        delete pieces;
    }
    // Draw counts equal neighbours, which gives the right numbers only when equal points stand
    // together.
    std::sort(m_split_pnts.m_buffer, m_split_pnts.m_buffer + m_split_pnts.Length());
    this->RemapPntUv(f_RemapUvMaps);
    for (int j = 0; j < this->m_elems.Length(); ++j) {
        if (Element<T>* e = this->m_elems[j]) {
            e->m_elem_i = j;
            e->AllocIso(1);
            e->AllocEdg();
            e->RefreshBox();
        }
    }
    this->CopyUvNames(*in);
}

template <class T>
void ExplodePntNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    // Each pass takes one run of equal numbers: {3, 3, 7} draws point 3 with the text 2 and point
    // 7 with the text 1. The loop header has no increment, so k moves past the run before the
    // range check can skip it.
    for (int k = 0; k < m_split_pnts.Length();) {
        int const p = m_split_pnts[k];
        int run = 1;
        while (k + run < m_split_pnts.Length() && m_split_pnts[k + run] == p) ++run;
        k += run;
        if (p < 0 || p >= in->m_points.Length()) continue;
        Vec3<T> pos = in->m_points.m_pnts[p].m_pos;
        if (cs) cs->CalcPntCsToWorld(pos, Vec3<T>(pos));
        vpt.DRAW_PNT(pos, e_BrushMedium, e_ColTool);
        // A 32-bit int needs at most 12 characters here, with its sign and the closing zero.
        char text[16];
        std::snprintf(text, sizeof text, "%d", run);
        vpt.DRAW_TEXT_UP(pos, 10, text, e_ColTool);
    }
}

void RegisterPntNurbsCells() {
    RegisterCellClass<PntNurbs<double>>();
    RegisterCellClass<PntNurbs<float>>();
    RegisterCellClass<OffsetPntNurbs<double>>();
    RegisterCellClass<OffsetPntNurbs<float>>();
    RegisterCellClass<ExplodePntNurbs<double>>();
    RegisterCellClass<ExplodePntNurbs<float>>();
}

template class PntNurbs<double>;
template class PntNurbs<float>;
template class OffsetPntNurbs<double>;
template class OffsetPntNurbs<float>;
template class ExplodePntNurbs<double>;
template class ExplodePntNurbs<float>;
