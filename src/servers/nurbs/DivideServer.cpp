#include "servers/nurbs/DivideServer.h"

#include "cell/ContainerCells.h"
#include "ntools/edit/DivEdgNurbs.h"
#include "options/DivEdgOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/NurbsServerKit.h"

DivideLwPlugin Divide_lw_plugin;
DivideEdgeLwPlugin DivideEdge_lw_plugin;

namespace {

// Both tools read the layer alike: quantized, arc lengths cached (the labels and the division
// by length measure the edges).
constexpr NurbsRead c_divide_read{0, true, NurbsRead::Uv, true, true};

DivEdgOpt const* DivideOpt() {
    return NurbsServerOptSet<DivEdgOpt>(Opt::e_DivEdg);
}

// Says why a division divided less than asked, once for each reason until it divides in full
// again (the builds of one edit repeat the same division).
void DivideTell(DivEdgNurbs<double> const& cell, int& told) {
    using Refused = DivEdgNurbs<double>::Refused;
    int const why = static_cast<int>(cell.m_refused);
    if (why == told) return;
    told = why;
    if (cell.m_refused == Refused::Edge)
        ServerErrorMessage("An edge would be cut into more than 4096 pieces: it is not divided.");
    else if (cell.m_refused == Refused::Whole)
        ServerErrorMessage(
            "The division would make more than a million pieces: nothing is divided.");
}

} // namespace

void DivideLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, c_divide_read);
    NurbsServerTool(*this);
    DivEdgOpt const* opt = DivideOpt();
    if (model.m_elems.Length() == 0 || opt == nullptr) {
        NurbsServerDrop(*this, "Nothing to divide: the layer holds no curves or surfaces");
        return;
    }
    auto* cell = new DivEdgNurbs<double>(model, *opt, c_nurbs_server_tol);
    DivideTell(*cell, m_told);
    NurbsServerCommit(*this, op, cell);
}

void DivideEdgeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, c_divide_read);
    EdgTool& tool = NurbsServerTool(*this);
    DivEdgOpt const* opt = DivideOpt();
    DynamicArray<SurfEtp> const* edges = tool.ZoneEdges(0);
    if (tool.ZoneListCount() < 1 || tool.ZonesC(0).Length() < 1 || edges == nullptr ||
        opt == nullptr) {
        NurbsServerDropUnpicked(*this, "Nothing picked: pick the curve or surface edges to divide");
        return;
    }
    if (tool.ZoneListCount() != 1) {
        // Nothing new to divide: the last division stays committed, as it stays drawn.
        NurbsServerRecommit(*this, op);
        return;
    }
    // Fed here rather than by NurbsServerCommit, so that what the division refused is told
    // before the commit judges the result.
    auto* cell = new DivEdgNurbs<double>();
    cell->m_tolerance = c_nurbs_server_tol;
    DArSEtpCell sel;
    sel.ValM() = *edges;
    cell->Processing(sel);
    cell->Processing(model);
    cell->Processing(*opt);
    cell->Alloc();
    DivideTell(*cell, m_told);
    NurbsServerCommit(*this, op, cell);
}
