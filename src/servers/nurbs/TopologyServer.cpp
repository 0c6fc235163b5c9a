/*
 * Analyses how the layer's elements connect and keeps the analysis on the plugin, without writing
 * to the layer. A build reads the model, makes sure of a tool, feeds the model and then the
 * options to a TopologyNurbs and keeps it; with no elements or no options it drops the result
 * instead. The panel's rows choose through the same option set what is shown.
 */
#include "servers/nurbs/TopologyServer.h"

#include "ntools/edit/TopologyNurbs.h"
#include "options/Opt.h"
#include "options/TopologyOpt.h"
#include "servers/nurbs/NurbsServerKit.h"

TopologyTRLwPlugin TopologyTR_lw_plugin;

namespace {

constexpr char const* const c_topology_mode_names[] = {
    "None",       "Open Surface Edge",       "Shared Surface Edge",
    "Curve Ends", "Disconnected Curve Ends", "Connected Curve Ends",
    nullptr};

constexpr ServerAt TopologyAt(int tag) {
    return AtOptSet(Opt::e_Topology, tag);
}

// clang-format off
constexpr auto c_topology_rows = ServerRowsOf(
    RowChoice(e_TopologyTRCtlMode, "Show", TopologyAt(TopologyOpt::e_Mode))
        .Names(c_topology_mode_names).Buttons().EndsGroup(),
    RowFlag(e_TopologyTRCtlShowElemI, "Show Elements ", TopologyAt(TopologyOpt::e_ShowElemI)),
    RowFlag(e_TopologyTRCtlShowEdgI, "Show Edge-Seg\t", TopologyAt(TopologyOpt::e_ShowEdgI)),
    RowFlag(e_TopologyTRCtlShowPntI, "Show Points\t", TopologyAt(TopologyOpt::e_ShowPntI)).EndsGroup(),
    RowFlag(e_TopologyTRCtlShowCuv, "Show Continuous UV ", TopologyAt(TopologyOpt::e_ShowCuv)),
    RowFlag(e_TopologyTRCtlShowDuv, "Show Discontinuous UV\t",
            TopologyAt(TopologyOpt::e_ShowDuv)));
// clang-format on

constexpr NurbsForm<TopologyTRLwPlugin> c_topology_form{c_topology_rows};

} // namespace

void TopologyTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    // Called for its effect alone: the build takes no picks, so the returned tool is not used.
    NurbsServerTool(*this);
    TopologyOpt const* opt = NurbsServerOptSet<TopologyOpt>(Opt::e_Topology);
    // Only elements count here, so a layer with nothing but loose points is treated as empty.
    if (model.m_elems.Length() == 0 || opt == nullptr) {
        NurbsServerDrop(*this, "Nothing to show: the layer holds no curves or surfaces");
        return;
    }
    // Nothing is written: the analysis is only drawn.
    auto* cell = new TopologyNurbs<double>();
    // The model goes in first, then the options, and Alloc follows both; the object is kept only
    // once it is complete.
    cell->Processing(model);
    cell->Processing(*opt);
    cell->Alloc();
    NurbsServerKeep(*this, cell);
}

void* TopologyTRLwPlugin::Panel() {
    static ServerRowTables const tables(c_topology_rows, {});
    return NurbsServerPanel(*this, tables, &GetTopologyTR, &SetTopologyTR);
}

void* GetTopologyTR(void*, unsigned long id) {
    return c_topology_form.Get(TopologyTR_lw_plugin, id);
}
int SetTopologyTR(void*, unsigned long id, void* value) {
    return c_topology_form.Set(TopologyTR_lw_plugin, id, value);
}
