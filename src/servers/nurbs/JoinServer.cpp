/*
 * Runs the builds of the two join tools. Unlike a single-step edit, a join can pass through
 * several stages, so its result is written here from two ends of the chain, and the finished
 * operation is then handed to the kit to keep. The plain tool joins the whole model, the edge tool
 * only the picked edges.
 */
#include "servers/nurbs/JoinServer.h"

#include "ntools/edit/JoinNurbs.h"
#include "options/JoinOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/NurbsServerKit.h"

JoinLwPlugin Join_lw_plugin;
EdgeJoinLwPlugin EdgeJoin_lw_plugin;

namespace {

// The first stage's replaced elements out of the host, the last stage's output in; a join
// without stages writes nothing.
void JoinCommit(st_MeshEditOp* op, Nurbs<double> const& in, JoinNurbs<double> const& cell) {
    // The removal list has to come from the first stage, the one that worked on the model as read;
    // a later stage's element indexes would count the elements of an intermediate result. Both
    // pointers are null-checked together, so elements are not removed without an output to replace
    // them.
    DynamicArray<int> const* removed = cell.FirstEditElems();
    Nurbs<double> const* out = cell.OutNurbs();
    if (removed != nullptr && out != nullptr) NurbsServerRemoveWrite(op, in, *removed, *out);
}

} // namespace

void JoinLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    NurbsServerTool(*this);
    JoinOpt const* opt = NurbsServerOptSet<JoinOpt>(Opt::e_Join);
    if (model.m_elems.Length() == 0 || opt == nullptr) {
        NurbsServerDrop(*this, "Nothing to join: the layer holds no curves or surfaces");
        return;
    }
    auto* cell = new JoinNurbs<double>(model, *opt);
    JoinCommit(op, model, *cell);
    // Handing over the operation comes last, because JoinCommit still reads the removal list and
    // the output out of it.
    NurbsServerKeep(*this, cell);
}

void EdgeJoinLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    EdgTool& tool = NurbsServerTool(*this, [](EdgTool& t) {
        NurbsServerBindEdges(t, Opt::e_Join, JoinOpt::e_JoinCur, JoinOpt::e_JoinSur);
    });
    JoinOpt const* opt = NurbsServerOptSet<JoinOpt>(Opt::e_Join);
    DynamicArray<SurfEtp> const* edges = NurbsServerOneZoneEdges(tool);
    if (edges == nullptr || opt == nullptr) {
        NurbsServerDropUnpicked(*this, "Nothing picked: pick the curve or surface edges to join");
        return;
    }
    auto* cell = new JoinNurbs<double>(model, *edges, *opt);
    JoinCommit(op, model, *cell);
    NurbsServerKeep(*this, cell);
}
