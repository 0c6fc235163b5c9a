#include "servers/edit/CloneToRadialServer.h"

#include "objects/clone/RadialClone.h"

namespace {

ServerToolFuncs s_clone_to_radial_tool = SERVER_TOOL_FUNCS_UP(CloneToRadial);

CloneObj* MakeCloneToRadial(Elements& sink, BShapeLibrary* lib) {
    return new RadialCloneObj(sink, lib);
}

} // namespace

int Activate_CloneToRadial(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return CloneToActivate(version, global, local, s_clone_to_radial_tool, &MakeCloneToRadial);
}

char const* BuildCloneToRadial(void* inst, st_MeshEditOp* op) {
    return CloneToBuild(CloneToData(inst), op);
}
