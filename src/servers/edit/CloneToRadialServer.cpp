#include "servers/edit/CloneToRadialServer.h"

#include "objects/clone/RadialClone.h"

namespace {

ServerToolFuncs s_clone_to_radial_tool{
    {&DoneRadial, &DrawRadial, &HelpRadial, &DirtyRadial, &CountRadial, &HandleRadial, nullptr,
     &AdjustRadial, &DownRadial, nullptr, &UpClone, &EventRadial, &PanelCloneToRadial},
    &TestRadial,
    &BuildRadial,
    &EndRadial};

CloneObj* MakeCloneToRadial(Elements& sink, BShapeLibrary* lib) {
    return new RadialCloneObj(sink, lib);
}

} // namespace

int Activate_CloneToRadial(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return CloneToActivate(version, global, local, s_clone_to_radial_tool, &MakeCloneToRadial);
}

char const* BuildRadial(void* inst, st_MeshEditOp* op) {
    return CloneToBuild(CloneToData(inst), op, nullptr, "\"Count\"");
}
