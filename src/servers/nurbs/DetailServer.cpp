#include "servers/nurbs/DetailServer.h"

#include "base/BuildBudget.h"
#include "cell/ContainerCells.h"
#include "ntools/edit/FreezeNurbs.h"
#include "ntools/edit/OptimizeNurbs.h"
#include "ntools/edit/RefineNurbs.h"
#include "options/FreezeOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/OptimizeOpt.h"
#include "options/RefineOpt.h"
#include "servers/nurbs/NurbsServerKit.h"

#include <string>

RefineLwPlugin Refine_lw_plugin;
EdgeRefineLwPlugin EdgeRefine_lw_plugin;
FreezeNurbsLwPlugin FreezeNurbs_lw_plugin;
MinimizeLwPlugin Minimize_lw_plugin;
MinimizeEdgeLwPlugin MinimizeEdge_lw_plugin;

namespace {

// The edits that change the whole model of the layer: none when the layer holds no curve or
// surface or the options are missing (the build says why, once).
template <class Edit, class Options, class Tool>
void EditWholeModel(LwPlugin<Tool>& plugin, st_MeshEditOp* op, int options, char const* nothing) {
    LwNurbs& model = NurbsServerModel(plugin, op);
    NurbsServerTool(plugin);
    Options const* opt = NurbsServerOptSet<Options>(options);
    if (model.m_elems.Length() == 0 || opt == nullptr) {
        NurbsServerDrop(plugin, nothing);
        return;
    }
    NurbsServerCommit(plugin, op, new Edit(), model, *opt);
}

} // namespace

// No refine data: the whole model is refined adaptively, whatever "Mode" holds; the mode only
// changes what the preview shows.
void RefineLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    EditWholeModel<RefineNurbs<double>, RefineOpt>(
        *this, op, Opt::e_Refine, "Nothing to refine: the layer holds no curves or surfaces");
}

namespace {

// The tool's on-screen mode button is shown only in manual mode.
void EdgeRefineBind(RefineTool& t) {
    RefineOpt const* o = NurbsServerOptSet<RefineOpt>(Opt::e_Refine);
    t.ShowButtons(o != nullptr && OptSetInt(*o, RefineOpt::e_Mode, 1) == 0);
}

} // namespace

void EdgeRefineLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    RefineTool& tool = NurbsServerTool(*this, &EdgeRefineBind);
    RefineOpt const* opt = NurbsServerOptSet<RefineOpt>(Opt::e_Refine);
    if (opt == nullptr || tool.ZoneListCount() < 1 || tool.ZonesC(0).Length() == 0) {
        NurbsServerDropUnpicked(
            *this, "Nothing picked: pick the curve segments or surface edges to refine");
        return;
    }
    RefineDataCell<double> data;
    tool.ExportRefData(0, data);
    NurbsServerCommit(*this, op, new RefineNurbs<double>(), model, *opt, data);
}

// A fixed freeze of more than one build writes is refused before the operation allocates: the
// layer keeps its surfaces, and the user is told once, as an error like every refusal of the
// budget.
void FreezeNurbsLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    if (m_model.m_obj == nullptr) m_budgetTold = 0;
    FreezeOpt const* opt = NurbsServerOptSet<FreezeOpt>(Opt::e_Freeze);
    if (opt != nullptr && OptSetInt(*opt, FreezeOpt::e_Mode, 0) == 0) {
        LwNurbs& model = NurbsServerModel(*this, op);
        int const div = OptSetInt(*opt, FreezeOpt::e_Div, 8);
        if (BuildOverBudget(FreezeNurbs<double>::FreezeCount(model, div))) {
            static std::string const refusal =
                BuildBudgetRefusal({"Divisions per Iso"}, {"the spans of the surfaces"});
            NurbsServerTool(*this);
            NurbsServerDrop(*this, nullptr);
            ServerErrorOnce(m_budgetTold, refusal.c_str());
            return;
        }
    }
    m_budgetTold = 0;
    EditWholeModel<FreezeNurbs<double>, FreezeOpt>(
        *this, op, Opt::e_Freeze, "Nothing to freeze: the layer holds no curves or surfaces");
}

void MinimizeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    NurbsServerTool(*this);
    OptimizeOpt const* opt = NurbsServerOptSet<OptimizeOpt>(Opt::e_ReduceEdg);
    if (model.m_elems.Length() == 0 || opt == nullptr) {
        NurbsServerDrop(*this, "Nothing to minimize: the layer holds no curves or surfaces");
        return;
    }
    NurbsServerCommit(*this, op, new OptimizeNurbs<double>(model, *opt, c_nurbs_server_tol));
}

void MinimizeEdgeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    EdgTool& tool = NurbsServerTool(*this);
    OptimizeOpt const* opt = NurbsServerOptSet<OptimizeOpt>(Opt::e_ReduceEdg);
    DynamicArray<SurfEtp> const* edges = NurbsServerOneZoneEdges(tool);
    // The last pick taken out takes its zone with it: with no zone left there is nothing to
    // minimize, and the layer goes back to how it was, rather than keeping the last result.
    if (tool.ZoneListCount() < 1 || tool.ZonesC(0).Length() == 0) {
        NurbsServerDropUnpicked(
            *this, "Nothing picked: pick the curve segments or surface edges to minimize");
        return;
    }
    if (edges == nullptr || opt == nullptr) {
        // Nothing new to minimize: the last result stays committed, as it stays drawn.
        NurbsServerRecommit(*this, op);
        return;
    }
    DArSEtpCell sel;
    sel.ValM() = *edges;
    NurbsServerCommit(*this, op, new OptimizeNurbs<double>(), sel, model, *opt);
}
