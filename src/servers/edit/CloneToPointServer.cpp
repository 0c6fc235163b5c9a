/*
 * Registers the point clone with the shared kit: activation makes a PointCloneObj, and the build
 * refreshes it and runs the common steps. The callbacks in the table are the kit's own, apart from
 * the panel and the build.
 */
#include "servers/edit/CloneToPointServer.h"

#include "objects/clone/PointClone.h"

namespace {

ServerToolFuncs s_clone_to_point_tool{{&DoneClone, &DrawClone, &HelpClone, &DirtyClone, &CountClone,
                                       &HandleClone, nullptr, &AdjustClone, &DownClone, nullptr,
                                       &UpClone, &EventClone, &PanelCloneToPoint},
                                      &TestClone,
                                      &BuildCloneToPoint,
                                      &EndClone};

CloneObj* MakeCloneToPoint(Elements& sink, BShapeLibrary* lib) {
    return new PointCloneObj(sink, lib);
}

// The tool's mode follows "Rotate Handle" before the copy is placed.
void ClonePntPrepare(st_CloneToData& d) {
    // Runs before CloneToBuild checks the stored options, ahead of the refresh that the build does
    // itself.
    d.clone->Refresh();
}

} // namespace

int Activate_CloneToPoint(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return CloneToActivate(version, global, local, s_clone_to_point_tool, &MakeCloneToPoint);
}

char const* BuildCloneToPoint(void* inst, st_MeshEditOp* op) {
    return CloneToBuild(CloneToData(inst), op, &ClonePntPrepare);
}
