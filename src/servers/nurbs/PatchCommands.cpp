// The two one-shot commands of the patch group: Quad To Patch turns the layer's quads (and flat
// surfaces bounded by four straight edges) into bilinear patches on the same points, Patch To
// Quad the layer's grid surfaces into the quads of their control nets. Each runs its operation
// once over the layer's NURBS model, commits it (the converted elements removed, the new ones
// written) and reports how many elements it converted.

#include "ntools/edit/QuadPatchNurbs.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "servers/nurbs/PatchServer.h"

#include <cstdio>
#include <memory>

namespace {

// What a command reports: the elements it converted.
int PatchCommandCount(QuadToPatchNurbs<double> const& cell) {
    return cell.m_edit_elems.Length();
}
int PatchCommandCount(PatchToQuadNurbs<double> const& cell) {
    return cell.m_converted;
}

// The run of a command: the entry checks, the edit opened on the layer, the operation built
// and committed, the edit closed and the count reported; with nothing converted, `none` says
// what to select instead.
template <class Op>
int PatchCommandRun(int version, HostGlobalFunc* global, void* local, char const* format,
                    char const* none) {
    int result = VH_ACTIVATE_OK;
    if (!NurbsCommandBegin(version, global, result)) return result;
    auto* cmd = static_cast<st_HostCommand*>(local);
    st_MeshEditOp* op = ServerCommandEdit(cmd, 1);
    if (op == nullptr || op->editState == nullptr) return VH_ACTIVATE_OK;
    std::unique_ptr<LwNurbs> model(NurbsServerRead(op, global, NurbsRead{}));
    Op cell(*model);
    NurbsServerWriteRemove(op, cell);
    int const count = PatchCommandCount(cell);
    char text[256];
    std::snprintf(text, sizeof text, format, count);
    ServerCommandDone(op, 0);
    ServerInfoMessage(count > 0 ? text : none, nullptr);
    return VH_ACTIVATE_OK;
}

} // namespace

int QuadToPatchActivate(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return PatchCommandRun<QuadToPatchNurbs<double>>(
        version, global, local, "%d quads has been converted to nurbs patches!",
        "Nothing converted: select the quads or four-sided flat surfaces to turn into patches");
}

int PatchToQuadActivate(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return PatchCommandRun<PatchToQuadNurbs<double>>(
        version, global, local, "%d nurbs patches has been converted to quads!",
        "Nothing converted: select the patches to turn into quads");
}
