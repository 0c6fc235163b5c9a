/*
 * Runs the builds of the two explode tools. Each build reads the layer's model, readies the tool,
 * fetches the explode options and then commits a newly made operation, or ends early with a
 * message when there is nothing to work on. The plain tool explodes from the whole model, the edge
 * tool also passes the picked edges.
 */
#include "servers/nurbs/ExplodeServer.h"

#include "ntools/edit/ExplodeNurbs.h"
#include "options/ExplodeOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/NurbsServerKit.h"

ExplodeLwPlugin Explode_lw_plugin;
EdgeExplodeLwPlugin EdgeExplode_lw_plugin;

void ExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    // Called for its effect on the tool, and before the options are fetched, since the tool
    // focuses the option tags.
    NurbsServerTool(*this);
    ExplodeOpt const* opt = NurbsServerOptSet<ExplodeOpt>(Opt::e_Explode);
    if (model.m_elems.Length() == 0 || opt == nullptr) {
        NurbsServerDrop(*this, "Nothing to explode: the layer holds no curves or surfaces");
        return;
    }
    NurbsServerCommit(*this, op, new ExplodeNurbs<double>(model, *opt, c_nurbs_server_tol));
}

void EdgeExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    EdgTool& tool = NurbsServerTool(*this, [](EdgTool& t) {
        NurbsServerBindEdges(t, Opt::e_Explode, ExplodeOpt::e_ExplCur, ExplodeOpt::e_ExplSur);
    });
    ExplodeOpt const* opt = NurbsServerOptSet<ExplodeOpt>(Opt::e_Explode);
    DynamicArray<SurfEtp> const* edges = NurbsServerOneZoneEdges(tool);
    // Null edges stand for no usable picks, so this test must come before *edges is read below.
    if (edges == nullptr || opt == nullptr) {
        NurbsServerDropUnpicked(*this,
                                "Nothing picked: pick the curve or surface edges to explode");
        return;
    }
    NurbsServerCommit(*this, op, new ExplodeNurbs<double>(model, *edges, *opt, c_nurbs_server_tol));
}
