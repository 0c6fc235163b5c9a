#include "servers/edit/CloneToPointServer.h"

#include "objects/clone/PointClone.h"

namespace {

st_HostToolCallbacks s_clone_to_point_callbacks = SERVER_TOOL_CALLBACKS_UP(CloneToPoint);

CloneObj* MakeCloneToPoint(Elements& sink, BShapeLibrary* lib) {
    return new PointCloneObj(sink, lib);
}

// The tool's mode follows "Rotate Handle" before the copy is placed.
void ClonePntPrepare(st_CloneToData& d) {
    d.clone->Refresh();
}

} // namespace

int Activate_CloneToPoint(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return CloneToActivate(version, global, local, &s_clone_to_point_callbacks, &TestCloneToPoint,
                           &BuildCloneToPoint, &EndCloneToPoint, &MakeCloneToPoint);
}

char const* BuildCloneToPoint(void* inst, st_MeshEditOp* op) {
    return CloneToBuild(CloneToData(inst), op, &ClonePntPrepare);
}
