#include "servers/nurbs/RoundCornerServer.h"

#include "base/Sort.h"
#include "ntools/edit/Pt0ParamSel.h"
#include "ntools/edit/RoundCornNurbs.h"
#include "options/Opt.h"
#include "options/RCornOpt.h"

RoundCornTRLwPlugin RoundCornTR_lw_plugin;

// The operation groups consecutive records of one element and loop, in edge order.
template <>
struct SortOrder<PtParam<double>> {
    static bool Less(PtParam<double> const& a, PtParam<double> const& b) {
        if (a.m_pt.m_elem != b.m_pt.m_elem) return a.m_pt.m_elem < b.m_pt.m_elem;
        if (a.m_pt.m_ih != b.m_pt.m_ih) return a.m_pt.m_ih < b.m_pt.m_ih;
        return a.m_pt.m_edg < b.m_pt.m_edg;
    }
    static bool LessEq(PtParam<double> const& a, PtParam<double> const& b) { return !Less(b, a); }
};

namespace {

// The foreground layer with point topology and UV maps.
constexpr NurbsRead c_round_corn_read{0, true, NurbsRead::Uv, false, false};

void RoundCornBind(CornTool& t) {
    if (Tag* a = ServerOptSetTag(Opt::e_RoundCorn, RCornOpt::e_AngleThresh)) t.SetAngleThresh(*a);
    if (Tag* h = ServerOptSetTag(Opt::e_RoundCorn, RCornOpt::e_ShowHnd)) t.SetShowHnd(*h);
    if (Tag* d = ServerOptSetTag(Opt::e_RoundCorn, RCornOpt::e_ShowDim)) t.SetShowHndVal(*d);
}

} // namespace

bool RoundCornZones(CornTool const& tool, Pt0ParamSel<double>& sel) {
    if (tool.ZoneListCount() < 1) return false;
    Container<Zone> const& zones = tool.ZonesC(0);
    for (int j = 0; j < zones.Length(); ++j) {
        auto const* z = dynamic_cast<CornZone const*>(zones[j]);
        if (z == nullptr || z->IsEmpty()) continue;
        PtParam<double> r;
        r.m_pt.m_elem = z->m_out.m_elem;
        r.m_pt.m_ih = z->m_out.m_ih;
        r.m_pt.m_edg = z->m_out.m_edg;
        r.m_pt.m_pt = 0;
        Hnd const* h = z->m_hnds.Length() > 0 ? z->m_hnds[0]->GetObj() : nullptr;
        r.m_value = h != nullptr && h->m_val.IsVal() ? h->m_val.Val() : z->CornVal();
        sel.m_recs.Add(r, zones.Length());
    }
    int const n = sel.m_recs.Length();
    if (n >= 2) SortArray(&sel.m_recs[0], 0, n - 1);
    return n > 0;
}

void RoundCornTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, c_round_corn_read);
    CornTool& tool = NurbsServerTool(*this, &RoundCornBind);
    RCornOpt const* opt = NurbsServerOptSet<RCornOpt>(Opt::e_RoundCorn);
    Pt0ParamSel<double> sel;
    if (opt == nullptr || !RoundCornZones(tool, sel)) {
        NurbsServerDropUnpicked(*this, "Nothing picked: click next to the corners to round");
        return;
    }
    auto* cell = new RoundCornNurbs<double>();
    cell->m_tolerance = c_nurbs_server_tol;
    cell->Processing(sel);
    cell->Processing(model);
    cell->Processing(*opt);
    cell->Alloc();
    NurbsServerWriteRemove(op, *cell);
    NurbsServerKeep(*this, cell);
}
