#include "ntools/edit/JoinNurbs.h"

#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/segment/BaseSegment.h"
#include "ntools/edit/VaultObj.h"
#include "options/JoinOpt.h"

namespace {

bool IsJoinCurveKind(Element<double> const& e) {
    return e.Flag() <= f_ElemCurve;
}
bool IsJoinCurveKind(Element<float> const& e) {
    return e.Flag() <= f_ElemCurve;
}

template <class T>
void AddElemEdges(DynamicArray<SurfEtp>& out, Element<T> const& elem, int i, int step) {
    EdgTopo e{i, 0, 0};
    do {
        SurfEtp s;
        s.m_elem = i;
        s.m_ih = e.m_ih;
        s.m_edg = e.m_edg;
        s.m_orient = elem.Orient();
        out.Add(s, step);
    } while (elem.IterElemEdgFwd(e));
}

} // namespace

template <class T>
void EtpNurbs_CalcElemIEtpFnc(DynamicArray<SurfEtp>& out, Nurbs<T> const& model,
                              DynamicArray<int> const& elems) {
    int total = 0;
    for (int j = 0; j < elems.Length(); ++j) {
        int const i = elems[j];
        if (i >= 0 && i < model.m_elems.Length() && model.m_elems[i])
            total += model.m_elems[i]->CalcElemEdgCount();
    }
    out.ReAllocMem(out.Length() + total);
    for (int j = 0; j < elems.Length(); ++j) {
        int const i = elems[j];
        if (i < 0 || i >= model.m_elems.Length() || !model.m_elems[i]) continue;
        if (model.m_elems[i]->CalcElemEdgCount() > 0)
            AddElemEdges(out, *model.m_elems[i], i, total > 0 ? total : 1);
    }
}

template <class T>
void EtpNurbs_CalcPntIEtpFnc(DynamicArray<SurfEtp>& out, Nurbs<T> const& model,
                             DynamicArray<bool>& scratch, DynamicArray<int> const& pnts) {
    int const np = model.m_points.Length();
    scratch.Reset();
    for (int k = 0; k < np; ++k) scratch.Add(false, np);
    for (int j = 0; j < pnts.Length(); ++j)
        if (pnts[j] >= 0 && pnts[j] < np) scratch[pnts[j]] = true;
    int const step = 2 * pnts.Length() + 1;
    for (int i = 0; i < model.m_elems.Length(); ++i) {
        Element<T> const* elem = model.m_elems[i];
        if (!elem || elem->CalcElemEdgCount() == 0) continue;
        EdgTopo e{i, 0, 0};
        do {
            int const n = elem->EdgPntTpCount(e);
            PntTopo t;
            elem->CalcPT(t, i, e.m_ih, e.m_edg, 0);
            for (int k = 0; k < n; ++k) {
                int const p = elem->Pnt(t);
                if (p >= 0 && p < np && scratch[p]) {
                    SurfEtp s;
                    s.m_elem = i;
                    s.m_ih = e.m_ih;
                    s.m_edg = e.m_edg;
                    s.m_orient = elem->Orient();
                    out.Add(s, step);
                    break;
                }
                if (!elem->IterTpEdgPnt(t)) break;
            }
        } while (elem->IterElemEdgFwd(e));
    }
}

// ---- Chaining stage ---------------------------------------------------------------------------

template <class T>
JoinEtpNurbs<T>::JoinEtpNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& sel, T /*thresh*/)
    : EtpNurbs<T>(in, sel, true) {
    AllocJoin(in);
}

template <class T>
JoinEtpNurbs<T>::~JoinEtpNurbs() = default;

template <class T>
bool JoinEtpNurbs<T>::AddNextJoinCurIOrder(DynamicArray<Pair<int, e_FwdRev>>& chain,
                                           DynamicArray<bool>& used, Nurbs<T> const& in) {
    if (chain.Length() == 0) return false;
    Pair<int, e_FwdRev> const last = chain[chain.Length() - 1];
    auto curveAt = [&](int i) -> BaseCurve<T> const* {
        if (i < 0 || i >= in.m_elems.Length() || !in.m_elems[i]) return nullptr;
        auto const* c = dynamic_cast<BaseCurve<T> const*>(in.m_elems[i]);
        return c && c->SegCount() > 0 && c->Seg()[0] && c->Seg()[c->SegCount() - 1] ? c : nullptr;
    };
    BaseCurve<T> const* cur = curveAt(last.key);
    if (!cur) return false;
    int p = -1;
    BRay<T> ray;
    if (last.value == e_Fwd) {
        p = cur->LastP().m_pnt;
        cur->CalcEnd_InnerRay(ray);
    } else if (last.value == e_Rev) {
        BaseSegment<T> const& s0 = *cur->Seg()[0];
        p = s0.PC(0).m_pnt;
        s0.CalcTan(ray, s0.StartT());
    } else {
        return false;
    }
    if (p < 0 || p >= in.m_points.Length()) return false;
    Interval const r = in.m_points.m_pnts[p].m_topo;
    if (!IsIntrUsed(r) || r.count > in.m_points.m_topo.Length() - r.start) return false;
    int ends = 0;
    int found = -1;
    for (int k = r.start; k < r.start + r.count; ++k) {
        PntTopo const& rec = in.m_points.m_topo[k];
        BaseCurve<T> const* c = curveAt(rec.m_elem);
        if (!c) continue;
        bool const isEnd = (rec.m_edg == 0 && rec.m_pt == 0) || c->IsLastPnt(rec);
        if (!isEnd) continue;
        ++ends;
        if (!used[rec.m_elem]) found = rec.m_elem;
    }
    if (ends != 2 || found < 0) return false;
    BaseCurve<T> const& next = *curveAt(found);
    BaseSegment<T> const& n0 = *next.Seg()[0];
    e_FwdRev dir;
    BRay<T> nray;
    if (n0.PC(0).m_pnt == p) {
        dir = e_Fwd;
        n0.CalcTan(nray, n0.StartT());
    } else if (next.LastP().m_pnt == p) {
        dir = e_Rev;
        next.CalcEnd_InnerRay(nray);
    } else {
        return false;
    }
    chain.Add(Pair<int, e_FwdRev>{found, dir}, 8);
    used[found] = true;
    for (BRay<T> const* r : {&ray, &nray}) {
        int const k = m_rays.Length();
        if (k == m_rays.Capacity()) m_rays.ReAllocMem(2 * k + 16);
        m_rays.ReAlloc(k + 1);
        m_rays[k] = *r;
    }
    return true;
}

template <class T>
void JoinEtpNurbs<T>::AllocJoin(Nurbs<T> const& in) {
    int const ne = in.m_elems.Length();
    DynamicArray<bool> used(ne);
    for (int i = 0; i < ne; ++i) used[i] = false;
    DynamicArray<Pair<int, e_FwdRev>> chain;
    auto flip = [&chain] {
        int const n = chain.Length();
        for (int a = 0, b = n - 1; a < b; ++a, --b) {
            Pair<int, e_FwdRev> const t = chain[a];
            chain[a] = chain[b];
            chain[b] = t;
        }
        for (int k = 0; k < n; ++k) chain[k].value = chain[k].value == e_Fwd ? e_Rev : e_Fwd;
    };
    for (int c = 0; c < ne; ++c) {
        auto const* cur =
            in.m_elems[c] ? dynamic_cast<BaseCurve<T> const*>(in.m_elems[c]) : nullptr;
        if (!cur || used[c]) continue;
        chain.Reset();
        chain.Add(Pair<int, e_FwdRev>{c, e_Fwd}, 8);
        used[c] = true;
        if (!cur->m_closed) {
            while (AddNextJoinCurIOrder(chain, used, in)) {
            }
            flip();
            while (AddNextJoinCurIOrder(chain, used, in)) {
            }
            bool allRev = true;
            for (int k = 0; k < chain.Length(); ++k) allRev = allRev && chain[k].value == e_Rev;
            if (allRev) flip();
        }
        auto const& head = *static_cast<BaseCurve<T> const*>(in.m_elems[chain[0].key]);
        auto* joined = new NurbsCurve<T>(this->m_points);
        joined->m_host_pol = head.m_host_pol;
        int const idx = this->m_elems.Length();
        int pos = 0;
        for (int k = 0; k < chain.Length(); ++k) {
            auto const& src = *static_cast<BaseCurve<T> const*>(in.m_elems[chain[k].key]);
            int const n = src.SegCount();
            for (int q = 0; q < n; ++q) {
                int const s = chain[k].value == e_Fwd ? q : n - 1 - q;
                if (!src.Seg()[s]) continue;
                BaseSegment<T>* copy = src.Seg()[s]->Clone();
                if (!copy) continue;
                if (chain[k].value != e_Fwd) copy->Reverse();
                joined->MoveSegBB(copy, n);
                if (this->IsEtpSelected(EdgTopo{chain[k].key, 0, s})) {
                    SurfEtp e;
                    e.m_elem = idx;
                    e.m_edg = pos;
                    this->m_out_edges.Add(e, 16);
                }
                ++pos;
            }
        }
        joined->RefreshClosed();
        joined->DirtyPnt();
        this->AddOutElem(joined, 16);
        m_joined.Add(idx, 16);
    }
    for (int i = 0; i < ne; ++i) {
        Element<T> const* e = in.m_elems[i];
        if (!e || IsJoinCurveKind(*e)) continue;
        Element<T>* copy = e->CloneDirtyPnt(this->m_points);
        if (copy)
            this->AddOutElem(copy, 16);
        else
            ++m_copy_fails;
    }
    Remap<T> remap(this->m_points, &in.m_points, e_RemapFast, nullptr);
    remap.AllocRemapFast(this->m_elems, 0, &in.m_elems,
                         static_cast<unsigned int>(in.m_uv_names.Length()), f_RemapNone);
    this->m_uv_names.Reset();
    this->m_uv_names.ReAlloc(in.m_uv_names.Length());
    for (int k = 0; k < in.m_uv_names.Length(); ++k)
        if (in.m_uv_names[k]) *this->m_uv_names[k] = *in.m_uv_names[k];
}

template <class T>
void JoinEtpNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    for (int k = 0; k < m_rays.Length(); ++k) {
        BRay<T> r = m_rays[k];
        if (cs) {
            cs->CalcPntCsToWorld(r.origin, m_rays[k].origin);
            cs->CalcVectorCsToWorld(r.direction, m_rays[k].direction);
        }
        vpt.DRAW_RAY(r, e_BrushSmall, 10, e_ColTool);
    }
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    for (int i = 0; i < this->m_etps.Length() && i < in->m_elems.Length(); ++i) {
        auto const* cur =
            this->m_etps[i] ? dynamic_cast<BaseCurve<T> const*>(in->m_elems[i]) : nullptr;
        if (!cur) continue;
        DynamicArray<ShaEtpI> const& table = *this->m_etps[i];
        for (int s = 0; s < cur->SegCount() && s < table.Length(); ++s)
            if (table[s].m_aux0 < 0 && cur->Seg()[s])
                cur->Seg()[s]->DrawDots(vpt, 40u, static_cast<e_DashDot>(1), e_ColTool, nullptr,
                                        cs);
    }
}

// ---- The pipeline ----------------------------------------------------------------------------

template <class T>
JoinNurbs<T>::JoinNurbs(Nurbs<T> const& in, JoinOpt const& opt) : EditNurbs<T>(in), m_opt(opt) {
    unsigned mask = 255u;
    if (OptSetInt(opt, JoinOpt::e_JoinCur, 1) == 0) mask &= ~3u;
    if (OptSetInt(opt, JoinOpt::e_JoinSur, 1) == 0) mask &= ~252u;
    DynamicArray<SurfEtp> edges;
    EtpNurbs_CalcAllSEtpFnc(edges, in, static_cast<f_Elem>(mask));
    T const thresh = static_cast<T>(opt.CalcThresh());
    this->m_tolerance = thresh;
    Alloc(in, edges, opt, thresh);
}

template <class T>
JoinNurbs<T>::JoinNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges, JoinOpt const& opt)
    : EditNurbs<T>(in), m_opt(opt) {
    T const thresh = static_cast<T>(opt.CalcThresh());
    this->m_tolerance = thresh;
    Alloc(in, edges, opt, thresh);
    if (EtpNurbs<T>* last = m_last.GetObj()) {
        auto* sel = new DArSEtpCell();
        sel->ValM() = last->m_out_edges;
        last->m_sel_out.ResetObj();
        last->m_sel_out.m_obj = sel;
    }
}

template <class T>
JoinNurbs<T>::JoinNurbs(Nurbs<T> const& in, DArElemICell const& elems, JoinOpt const& opt)
    : EditNurbs<T>(in), m_opt(opt) {
    DynamicArray<SurfEtp> edges;
    EtpNurbs_CalcElemIEtpFnc(edges, in, elems.Val());
    T const thresh = static_cast<T>(opt.CalcThresh());
    this->m_tolerance = thresh;
    Alloc(in, edges, opt, thresh);
    if (EtpNurbs<T>* last = m_last.GetObj()) {
        auto* sel = new DArElemICell();
        for (int k = 0; k < last->m_elems.Length(); ++k) sel->ValM().Add(k, last->m_elems.Length());
        last->m_sel_out.ResetObj();
        last->m_sel_out.m_obj = sel;
    }
}

template <class T>
JoinNurbs<T>::JoinNurbs(Nurbs<T> const& in, DArPntICell const& pnts, JoinOpt const& opt)
    : EditNurbs<T>(in), m_opt(opt) {
    DynamicArray<SurfEtp> edges;
    DynamicArray<bool> scratch;
    EtpNurbs_CalcPntIEtpFnc(edges, in, scratch, pnts.Val());
    T const thresh = static_cast<T>(opt.CalcThresh());
    this->m_tolerance = thresh;
    Alloc(in, edges, opt, thresh);
}

template <class T>
JoinNurbs<T>::~JoinNurbs() {
    // The later stages read the earlier ones' output: they go first.
    m_chain.ResetObj();
    m_merge.ResetObj();
    m_int.ResetObj();
}

template <class T>
SSlave<Cell> JoinNurbs<T>::Processing(Cell const& message) {
    unsigned long long const key = message.CellSKey();
    if (key == EtpsCell::c_skey) {
        if (auto const* e = dynamic_cast<EtpsCell const*>(&message)) m_edges = e->Val();
    } else if (key == JoinOpt::c_skey) {
        if (auto const* o = dynamic_cast<JoinOpt const*>(&message)) m_opt = *o;
    } else {
        return EditNurbs<T>::Processing(message);
    }
    return SSlave<Cell>();
}

template <class T>
void JoinNurbs<T>::Alloc() {
    Nurbs<T> const* in = this->InNurbs();
    JoinOpt const* opt = m_opt.GetObj();
    if (!in || !opt || m_first.GetObj()) return;
    Alloc(*in, m_edges, *opt, this->m_tolerance);
}

template <class T>
void JoinNurbs<T>::LinkStage(EtpNurbs<T>& stage) {
    if (!m_first.GetObj()) m_first = stage;
    m_last = stage;
}

template <class T>
void JoinNurbs<T>::Alloc(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges, JoinOpt const& opt,
                         T thresh) {
    int curEdges = 0;
    for (int k = 0; k < edges.Length(); ++k) {
        int const i = edges[k].m_elem;
        if (i >= 0 && i < in.m_elems.Length() && in.m_elems[i] && IsJoinCurveKind(*in.m_elems[i]))
            ++curEdges;
    }
    auto current = [&]() -> Nurbs<T> const& {
        EtpNurbs<T>* last = m_last.GetObj();
        return last ? static_cast<Nurbs<T> const&>(*last) : in;
    };
    auto currentEdges = [&]() -> DynamicArray<SurfEtp> const& {
        EtpNurbs<T>* last = m_last.GetObj();
        return last ? last->m_out_edges : edges;
    };
    auto topo = [&] {
        EtpNurbs<T>* last = m_last.GetObj();
        if (last && last->m_points.m_topo.Length() == 0) last->AllocPntTopo();
    };
    bool lost = false;
    if (OptSetInt(opt, JoinOpt::e_IntCur, 1) != 0) {
        m_int.ResetObj();
        m_int.m_obj = new IntersectNurbs<T>(current(), currentEdges(), thresh);
        LinkStage(*m_int.m_obj);
    }
    if (OptSetInt(opt, JoinOpt::e_MergePnt, 1) != 0) {
        topo();
        unsigned flags = f_MergePnt;
        if (OptSetInt(opt, JoinOpt::e_MergeCurSeg, 1) != 0) flags |= f_MergeCurSeg;
        if (OptSetInt(opt, JoinOpt::e_MergeSur, 1) != 0) flags |= f_MergeSur;
        bool const later = m_last.GetObj() != nullptr;
        m_merge.ResetObj();
        m_merge.m_obj = new MergeNurbs<T>(current(), currentEdges(),
                                          static_cast<f_MergeFlag>(flags), thresh, later);
        if (later && m_merge.m_obj->m_copy_fails > 0) lost = true;
        LinkStage(*m_merge.m_obj);
    }
    if (OptSetInt(opt, JoinOpt::e_JoinCur, 1) != 0 && m_last.GetObj() && curEdges > 0) {
        topo();
        m_chain.ResetObj();
        m_chain.m_obj = new JoinEtpNurbs<T>(current(), currentEdges(), thresh);
        if (m_chain.m_obj->m_copy_fails > 0) lost = true;
        LinkStage(*m_chain.m_obj);
    }
    if (lost) {
        // A later stage lost an element the first stage replaced: no result at all, rather than
        // one that removes it from the host.
        m_first = static_cast<EtpNurbs<T> const*>(nullptr);
        m_last = static_cast<EtpNurbs<T> const*>(nullptr);
        m_chain.ResetObj();
        m_merge.ResetObj();
        m_int.ResetObj();
    }
}

template <class T>
DynamicArray<int> const* JoinNurbs<T>::FirstEditElems() const {
    EtpNurbs<T> const* first = m_first.GetObj();
    return first ? &first->m_edit_elems : nullptr;
}

template <class T>
Cell const* JoinNurbs<T>::OutSelP() const {
    EtpNurbs<T> const* last = m_last.GetObj();
    return last ? last->OutSelP() : nullptr;
}

template <class T>
void JoinNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    if (m_int.m_obj && m_int.m_obj->InNurbs()) m_int.m_obj->Draw(vpt, cs);
    if (m_merge.m_obj && m_merge.m_obj->InNurbs()) m_merge.m_obj->Draw(vpt, cs);
    if (m_chain.m_obj && m_chain.m_obj->InNurbs()) m_chain.m_obj->Draw(vpt, cs);
}

template <class T>
VaultObj* JoinNurbs<T>::Vault() const {
    EtpNurbs<T> const* first = m_first.GetObj();
    EtpNurbs<T> const* last = m_last.GetObj();
    JoinOpt const* opt = m_opt.GetObj();
    Cell* optCopy = opt ? opt->Clone() : nullptr;
    EtpsCell* sel = nullptr;
    if (first) {
        sel = new EtpsCell();
        sel->ValM() = first->m_sel;
    }
    Nurbs<T> const* in = first ? first->InNurbs() : this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), optCopy, sel, nullptr,
                        in ? in->Clone() : nullptr, last ? last->Nurbs<T>::Clone() : nullptr);
}

void RegisterJoinNurbsCells() {
    RegisterCellClass<JoinNurbs<double>>();
    RegisterCellClass<JoinNurbs<float>>();
}

#define VEMRO_JOINNURBS_INST(T)                                                                    \
    template void EtpNurbs_CalcElemIEtpFnc<T>(DynamicArray<SurfEtp>&, Nurbs<T> const&,             \
                                              DynamicArray<int> const&);                           \
    template void EtpNurbs_CalcPntIEtpFnc<T>(DynamicArray<SurfEtp>&, Nurbs<T> const&,              \
                                             DynamicArray<bool>&, DynamicArray<int> const&);       \
    template class JoinEtpNurbs<T>;                                                                \
    template class JoinNurbs<T>;
VEMRO_JOINNURBS_INST(double)
VEMRO_JOINNURBS_INST(float)
#undef VEMRO_JOINNURBS_INST
