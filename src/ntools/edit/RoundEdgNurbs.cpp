#include "ntools/edit/RoundEdgNurbs.h"

#include "geom/elem/Element.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/OffsetEdgNurbs.h"
#include "ntools/edit/RoundCornNurbs.h"
#include "ntools/edit/VaultObj.h"
#include "options/OptSetTags.h"
#include "options/REdgOpt.h"
#include "options/RoundOptCell.h"

#include <vector>

namespace {

// Reference states (geom/knot/PRef.h): a point of the source store, unchanged or moved, and
// a new point of a counter.
constexpr int c_redg_src = 0;
constexpr int c_redg_src_moved = 2;
constexpr int c_redg_new = 3;

// Whether a grid surface of the round, its references as they will be stored (a point and its
// state: the source's own or a new one), keeps an area. Three or four of its edges collapsed to
// a point each leave its corners one point and no area (a face the round has eaten up, once the
// new points are welded): the record reader refuses such a surface. Other kinds keep theirs.
template <class T>
bool RedgKeepsArea(Element<T> const& e) {
    auto const* g = dynamic_cast<GridSurface<T> const*>(&e);
    if (g == nullptr) return true;
    int collapsed = 0;
    for (int k = 0; k < 4; ++k)
        if (IsPGridEdgSingularFnc(*g, static_cast<e_AcwEdg4>(k))) ++collapsed;
    return collapsed < 3;
}

} // namespace

template <class T>
RoundEdgNurbs<T>::~RoundEdgNurbs() = default;

template <class T>
SSlave<Cell> RoundEdgNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == REdgOpt::c_skey) {
        if (auto const* o = dynamic_cast<REdgOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EtpNurbs<T>::Processing(message);
}

template <class T>
RoundOpt RoundEdgNurbs<T>::RoundOf(REdgOpt const& opt) {
    return RoundOptOf(opt.RoundC());
}

template <class T>
void RoundEdgNurbs<T>::Alloc() {
    if (m_opt.GetObj() == nullptr) return;
    this->AllocEtpTopo(static_cast<f_Elem>(~0u));
    AllocRound();
}

template <class T>
bool RoundEdgNurbs<T>::AllocRound() {
    REdgOpt const* o = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    m_run.Reset();
    if (o == nullptr || in == nullptr || in->m_points.m_topo.Length() == 0) return false;
    // The run reads the model only: its point topology is there already.
    m_run.Model = const_cast<Nurbs<T>*>(in);
    m_run.SelEdg.Reset();
    m_run.SelVal.Reset();
    for (int i = 0; i < this->m_sel.Length(); ++i) {
        SurfEtp const& s = this->m_sel[i];
        m_run.SelEdg.Add(EdgTopo{s.m_elem, s.m_ih, s.m_edg}, this->m_sel.Length());
        // One size per edge: its first value (the tool gives every point of an edge the same).
        Interval const iv = i < this->m_params.m_intervals.Length() ? this->m_params.m_intervals[i]
                                                                    : Interval{-1, 0};
        T const v = iv.start >= 0 && iv.count > 0 && iv.start < this->m_params.m_values.Length()
                        ? this->m_params.m_values[iv.start]
                        : T(0);
        m_run.SelVal.Add(v, this->m_sel.Length());
    }
    m_run.Opt = RoundOf(*o);
    m_run.NurbTopo = OptSetInt(*o, REdgOpt::e_NurbTopo, 1) != 0;
    // The tolerance stays a length in m, not a part of the scene's size: it is the module's
    // smallest length (1e-5 m), below which a round is not taken, and it lies far above the step
    // of the doubles the run computes in anywhere in the module's range (1e-10 m at 1e6 m), so
    // the same cuts close and the same points weld wherever the model lies and however large.
    m_run.Tol = static_cast<T>(this->m_tolerance);
    bool const rounded = m_run.AllocRound();

    this->m_edit_elems = m_run.SurfIdx;
    OSurKeepUnreplaced<T>(*this, m_run.OSurs);
    if (!rounded) {
        // Nothing rounded: nothing replaced, nothing written.
        this->m_edit_elems.Reset();
        return false;
    }

    // The run's surfaces live on the input store with new points numbered from its end:
    // copies on the output store, input points marked for copying, new points renumbered
    // from 0 with every group welded onto its first point.
    GrpNewPntCnt const& cnt = *m_run.Cnt;
    std::vector<int> first(static_cast<std::size_t>(cnt.m_grp_next), -1);
    for (int k = 0; k < cnt.m_group.Length(); ++k) {
        int const g = cnt.m_group[k];
        if (g >= 0 && g < cnt.m_grp_next && first[g] < 0) first[g] = cnt.m_start + k;
    }
    int const nIn = in->m_points.Length();
    for (int k = 0; k < m_run.Out.Length(); ++k) {
        Element<T> const* src = m_run.Out[k];
        Element<T>* e = src != nullptr ? src->Clone(this->m_points) : nullptr;
        if (e == nullptr) continue;
        PntTopo t;
        t.m_elem = this->m_elems.Length();
        do {
            PRef<T>& r = e->PM(t);
            if (r.m_pnt < 0) continue;
            if (r.m_pnt >= nIn) {
                int const g = cnt.Group(r.m_pnt);
                int const p = g >= 0 && g < cnt.m_grp_next && first[g] >= 0 ? first[g] : r.m_pnt;
                r.m_pnt = p - cnt.m_start;
                r.m_refresh = c_redg_new;
            } else {
                r.m_refresh = r.CalcCp() == in->m_points.m_pnts[r.m_pnt].m_pos ? c_redg_src
                                                                               : c_redg_src_moved;
            }
        } while (e->IterElemP(t));
        // A surface left with no area is left out; the rest of the round stands.
        if (!RedgKeepsArea(*e)) {
            delete e;
            continue;
        }
        this->AddOutElem(e, m_run.Out.Length());
    }
    this->RemapPntUv(static_cast<f_RemapFlag>(3));
    FlatSurface<T>::CloneReplaceToLSur(this->m_elems);
    return true;
}

template <class T>
void RoundEdgNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    REdgOpt const* o = m_opt.GetObj();
    if (o == nullptr || OptSetInt(*o, REdgOpt::e_ShowIso, 1) == 0) return;
    for (int i = 0; i < m_run.RPnts.Length(); ++i)
        if (m_run.RPnts[i] != nullptr) m_run.RPnts[i]->DrawIso(vpt);
    for (int i = 0; i < m_run.Edges.Length(); ++i)
        if (m_run.Edges[i] != nullptr) m_run.Edges[i]->Draw(vpt, cs);
}

template <class T>
VaultObj* RoundEdgNurbs<T>::Vault() const {
    REdgOpt const* opt = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr,
                        this->ExportEtpParamSel(), nullptr, in ? in->Clone() : nullptr,
                        this->Nurbs<T>::Clone());
}

void RegisterRoundEdgNurbsCells() {
    RegisterCellClass<RoundEdgNurbs<double>>();
    RegisterCellClass<RoundEdgNurbs<float>>();
}

template class RoundEdgNurbs<double>;
template class RoundEdgNurbs<float>;
