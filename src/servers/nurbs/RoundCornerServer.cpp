/*
 * Gathers the tool's corner zones into sorted records and commits a rounding operation on them.
 * UpdateMesh reads the model, binds the tool to its option tags, then calls RoundCornZones;
 * without records it drops the result and chooses between a threshold warning and a plain hint.
 */
#include "servers/nurbs/RoundCornerServer.h"

#include "ntools/edit/Pt0ParamSel.h"
#include "ntools/edit/RoundCornNurbs.h"
#include "options/Opt.h"
#include "options/RCornOpt.h"

RoundCornTRLwPlugin RoundCornTR_lw_plugin;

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
        // Zones of another type and empty ones add no record.
        if (z == nullptr || z->IsEmpty()) continue;
        Hnd const* h = z->m_hnds.Length() > 0 ? z->m_hnds[0]->GetObj() : nullptr;
        // A valid value on the zone's first handle wins; without one the zone's own CornVal is
        // used.
        double const value = h != nullptr && h->m_val.IsVal() ? h->m_val.Val() : z->CornVal();
        sel.AddCorn(z->m_out.m_elem, z->m_out.m_ih, z->m_out.m_edg, value, zones.Length());
    }
    // The operation groups consecutive records of one element and loop, in edge order.
    sel.SortRecs();
    // Judged by records rather than zones, so a list holding only empty zones also returns false.
    return sel.m_recs.Length() > 0;
}

void RoundCornTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, c_round_corn_read);
    CornTool& tool = NurbsServerTool(*this, &RoundCornBind);
    RCornOpt const* opt = NurbsServerOptSet<RCornOpt>(Opt::e_RoundCorn);
    Pt0ParamSel<double> sel;
    // RoundCornZones runs only if the option set exists, so sel may still be empty in this branch.
    if (opt == nullptr || !RoundCornZones(tool, sel)) {
        // A threshold that took every pick leaves the user's picks unrounded: a warning.
        if (opt != nullptr && tool.BelowThreshCount() > 0 && m_engaged)
            NurbsServerDropWarned(*this,
                                  NurbsServerAboveThresh(tool.AngleThresh(), "corner").c_str());
        else
            NurbsServerDropUnpicked(*this, "Nothing picked: click next to the corners to round");
        return;
    }
    NurbsServerCommit(*this, op, new RoundCornNurbs<double>(), sel, model, *opt);
}
