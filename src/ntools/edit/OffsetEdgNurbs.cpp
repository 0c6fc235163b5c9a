/*
 * Moves picked surface and polygon edges across their surfaces and replaces the surfaces
 * concerned. AllocOffset chains the selection into loops, makes one record per source surface and
 * one per edge, and has them write cut surfaces into the output. The later steps work on that
 * output through the indexes held in the records: unreplaced sources come off the removal list,
 * shared new points are welded, and invalid surfaces are dropped. Their order matters, because
 * welding relies on the point numbers of the counter and dropping changes the element numbers.
 */
#include "ntools/edit/OffsetEdgNurbs.h"

#include "cell/EnumICell.h"
#include "geom/elem/Element.h"
#include "geom/loop/Loops.h"
#include "geom/offset/FOSur.h"
#include "geom/offset/GOSur.h"
#include "geom/offset/OSur.h"
#include "geom/segment/GrpNewPntCnt.h"
#include "geom/surface/FlatSurface.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/VaultObj.h"
#include "options/OEdgOpt.h"
#include "options/OptSetTags.h"

#include <vector>

static_assert(OffsetEdgNurbs<double>::c_skey == 0x571c559312183a3dull);
static_assert(OffsetEdgNurbs<float>::c_skey == 0xd2fd964441cc571bull);

namespace {

// The state of a reference that names a new point of a counter.
constexpr int c_oedg_new_pnt = 3;

} // namespace

template <class T>
OffsetEdgNurbs<T>::~OffsetEdgNurbs() {
    m_osurs.Reset();
    m_offsetVal.Reset();
    m_edges.Reset();
}

template <class T>
SSlave<Cell> OffsetEdgNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == OEdgOpt::c_skey) {
        if (auto const* o = dynamic_cast<OEdgOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EtpNurbs<T>::Processing(message);
}

// The mask takes in all element kinds, but the removal list that results is only provisional:
// AllocOffset overwrites it with the surfaces that have an offset record.
template <class T>
void OffsetEdgNurbs<T>::Alloc() {
    if (m_opt.GetObj() == nullptr) return;
    this->AllocEtpTopo(static_cast<f_Elem>(~0u));
    AllocOffset();
}

template <class T>
bool OffsetEdgNurbs<T>::AllocOffset() {
    OEdgOpt const* o = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    // Emptied before the early return, so Draw finds no records of an earlier run. The edge
    // records go before the offset values they share.
    m_osurs.Reset();
    m_edges.Reset();
    m_offsetVal.Reset();
    if (o == nullptr || in == nullptr) return false;
    T const tol = static_cast<T>(this->m_tolerance);

    Loops<T> loops(in->m_elems);
    loops.AllocBranchBP(this->m_sel);
    loops.AllocLoops(e_LoopsModeOpen);
    loops.AllocIh();

    DynamicArray<int> surfIdx;
    OSur<T>::CreateOSurFromLoops(m_osurs, m_edges, surfIdx, *in, loops);
    // Replaces the removal list from AllocEtpTopo. OSurKeepUnreplaced and DropInvalidOut later
    // take entries off it again.
    this->m_edit_elems = surfIdx;
    OEdge<T>::CreateOEdgFromLoops(*this, m_edges, m_osurs, loops);
    ec_OSide side;
    side.IntM() = OptSetIndex(*o, OEdgOpt::e_Side, 2, 0);
    OEdge<T>::AllocOffsets(m_edges, loops, this->m_params, side);

    GrpNewPntCnt cnt;
    OSur<T>::CreateSurfOutFromOSurOEdg(cnt, this->m_points, this->m_elems, m_osurs, m_edges,
                                       e_OSegExtendMoveLSeg, true,
                                       OptSetInt(*o, OEdgOpt::e_NurbTopo, 1) != 0, tol);
    // AlignSurfOut gets the output by the indexes in the record, so it has to run before
    // DropInvalidOut renumbers the elements.
    for (int i = 0; i < m_osurs.Length(); ++i)
        if (auto const* r = dynamic_cast<OSur<T> const*>(m_osurs[i]))
            r->AlignSurfOut(this->m_elems);
    OSurKeepUnreplaced<T>(*this, m_osurs);
    // Has to come before the remap: it recognises new points by their reference state and by their
    // number in the counter.
    WeldGroups(cnt);
    this->RemapPntUv(static_cast<f_RemapFlag>(3));
    FlatSurface<T>::CloneReplaceToLSur(this->m_elems);
    DropInvalidOut();
    return true;
}

template <class T>
void OffsetEdgNurbs<T>::DropInvalidOut() {
    // Builds a map from old to new output index first, then renumbers the records, and deletes
    // last. With five outputs of which 1 and 3 are invalid, the map is 0, -1, 1, -1, 2.
    Container<Element<T>>& out = this->m_elems;
    int const n = out.Length();
    std::vector<int> map(static_cast<std::size_t>(n), -1);
    int kept = 0;
    for (int e = 0; e < n; ++e)
        if (out[e] != nullptr && out[e]->IsValid()) map[static_cast<std::size_t>(e)] = kept++;
    if (kept == n) return;
    auto renumber = [&map, n](int& e) {
        e = e >= 0 && e < n ? map[static_cast<std::size_t>(e)] : -1;
    };
    // The records hold output indexes, which would point at wrong elements once the container
    // closes up. An index whose surface is dropped becomes -1.
    for (int i = 0; i < m_osurs.Length(); ++i) {
        bool had = false;
        bool left = false;
        auto take = [&](int& e) {
            had = had || e >= 0;
            renumber(e);
            left = left || e >= 0;
        };
        if (auto* f = dynamic_cast<FOSur<T>*>(m_osurs[i])) {
            for (int k = 0; k < f->OutElem.Length(); ++k) take(f->OutElem[k].elem);
            for (int k = 0; k < f->BaseOutElem.Length(); ++k) take(f->BaseOutElem[k]);
        } else if (auto* g = dynamic_cast<GOSur<T>*>(m_osurs[i])) {
            for (DynamicGrid<int>* grid : {&g->SurOutGrid, &g->SurOutGridPacked})
                for (int a = 0; a < grid->CountU(); ++a)
                    for (int b = 0; b < grid->CountV(); ++b) take((*grid)[a][b]);
        }
        // Only a record that had output and lost all of it counts here; records that never had any
        // were dealt with by OSurKeepUnreplaced.
        if (had && !left) this->KeepEditElem(i);
    }
    // Deleting from the back keeps the lower indexes valid, so the map can still be read by old
    // index.
    for (int e = n - 1; e >= 0; --e)
        if (map[static_cast<std::size_t>(e)] < 0) DeleteItemInCont(out.m_items, out.m_count, e);
    // No null check is needed: null entries never got a new index and were deleted above.
    for (int e = 0; e < out.Length(); ++e) out[e]->m_elem_i = e;
}

template <class T>
void OSurKeepUnreplaced(EditNurbs<T>& op, Container<SrcShaElem<T>> const& osurs) {
    // The slot number i is also the index of the input element, which is what KeepEditElem takes.
    // An empty slot has no record and is passed over, while a record of neither kind counts as
    // having made nothing.
    for (int i = 0; i < osurs.Length(); ++i) {
        SrcShaElem<T> const* r = osurs[i];
        if (r == nullptr) continue;
        bool made = false;
        if (auto const* f = dynamic_cast<FOSur<T> const*>(r)) {
            made = f->OutElem.Length() > 0 || f->BaseOutElem.Length() > 0;
        } else if (auto const* g = dynamic_cast<GOSur<T> const*>(r)) {
            DynamicGrid<int> const& grid = g->SurOutGrid;
            for (int a = 0; a < grid.CountU() && !made; ++a)
                for (int b = 0; b < grid.CountV() && !made; ++b) made = grid[a][b] >= 0;
        }
        if (!made) op.KeepEditElem(i);
    }
}

template <class T>
void OffsetEdgNurbs<T>::WeldGroups(GrpNewPntCnt const& cnt) {
    // Entry k of m_group belongs to point m_start + k. With m_start 100 and groups 0, 1, 0, the
    // first points are 100 and 101, and a reference to point 102 is changed to 100.
    int const n = cnt.m_group.Length();
    if (n == 0) return;
    // The first new point of every group.
    std::vector<int> first(static_cast<std::size_t>(cnt.m_grp_next), -1);
    for (int k = 0; k < n; ++k) {
        int const g = cnt.m_group[k];
        if (g >= 0 && g < cnt.m_grp_next && first[g] < 0) first[g] = cnt.m_start + k;
    }
    for (int e = 0; e < this->m_elems.Length(); ++e) {
        Element<T>* el = this->m_elems[e];
        if (el == nullptr) continue;
        PntTopo t;
        t.m_elem = e;
        do {
            PRef<T>& ref = el->PM(t);
            // In a do-while loop, continue still evaluates the condition, so the iterator moves on
            // to the next reference. References in another state do not name points of the counter
            // and must not be looked up in it.
            if (ref.m_refresh != c_oedg_new_pnt) continue;
            int const g = cnt.Group(ref.m_pnt);
            if (g >= 0 && g < cnt.m_grp_next && first[g] >= 0) ref.m_pnt = first[g];
        } while (el->IterElemP(t));
    }
}

template <class T>
void OffsetEdgNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    OEdgOpt const* o = m_opt.GetObj();
    if (o == nullptr) return;
    for (int i = 0; i < m_edges.Length(); ++i)
        if (m_edges[i] != nullptr) m_edges[i]->Draw(vpt, cs);
    if (OptSetInt(*o, OEdgOpt::e_ShowIso, 1) == 0) return;
    for (int i = 0; i < m_osurs.Length(); ++i)
        if (m_osurs[i] != nullptr) m_osurs[i]->Draw(vpt, cs);
}

template <class T>
VaultObj* OffsetEdgNurbs<T>::Vault() const {
    OEdgOpt const* opt = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr,
                        this->ExportEtpParamSel(), nullptr, in ? in->Clone() : nullptr,
                        this->Nurbs<T>::Clone());
}

void RegisterOffsetEdgNurbsCells() {
    RegisterCellClass<OffsetEdgNurbs<double>>();
    RegisterCellClass<OffsetEdgNurbs<float>>();
}

template class OffsetEdgNurbs<double>;
template class OffsetEdgNurbs<float>;
template void OSurKeepUnreplaced<double>(EditNurbs<double>&, Container<SrcShaElem<double>> const&);
template void OSurKeepUnreplaced<float>(EditNurbs<float>&, Container<SrcShaElem<float>> const&);
