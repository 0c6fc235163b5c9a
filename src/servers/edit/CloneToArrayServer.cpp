#include "servers/edit/CloneToArrayServer.h"

#include "objects/clone/ArrayClone.h"
#include "servers/edit/CloneToServerKit.h"
#include "servers/edit/XformServerKit.h"

namespace {

ServerToolFuncs s_clone_to_array_tool = SERVER_TOOL_FUNCS_UP(CloneToArray);

CloneObj* MakeCloneToArray(Elements& sink, BShapeLibrary* lib) {
    return new ArrayCloneObj(sink, lib);
}

} // namespace

int Activate_CloneToArray(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return CloneToActivate(version, global, local, s_clone_to_array_tool, &MakeCloneToArray);
}

char const* BuildCloneToArray(void* inst, st_MeshEditOp* op) {
    st_CloneToData& d = CloneToData(inst);
    char const* answer = CloneToBuild(d, op);
    // A grid of more copies than one array makes has made none: the user is told why.
    if (auto const* a = dynamic_cast<ArrayCloneObj const*>(d.clone); a && a->TooManyCopies())
        XformWarn(d.warned, c_xform_too_many_copies);
    return answer;
}
