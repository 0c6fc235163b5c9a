#include "servers/edit/CloneToLineServer.h"

#include "objects/clone/LineClone.h"

namespace {

ServerToolFuncs s_clone_to_line_tool{{&DoneClone, &DrawClone, &HelpClone, &DirtyClone, &CountClone,
                                      &HandleClone, nullptr, &AdjustClone, &DownClone, nullptr,
                                      &UpClone, &EventClone, &PanelCloneToLine},
                                     &TestClone,
                                     &BuildCloneToLine,
                                     &EndClone};

CloneObj* MakeCloneToLine(Elements& sink, BShapeLibrary* lib) {
    return new LineCloneObj(sink, lib);
}

// The chain's handles take the rail kind's value type before the rail is built.
void CloneLinPrepare(st_CloneToData& d) {
    static_cast<LineCloneObj*>(d.clone)->RefreshRailValType();
}

// The gap lays the copies out along the chain drawn.
constexpr CloneToFitRows c_clone_to_line_fit{
    {0, 0, 0}, {e_CloneLinCtlGap, 0, 0}, e_CloneLinCtlScaleEnd};

} // namespace

int Activate_CloneToLine(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return CloneToActivate(version, global, local, s_clone_to_line_tool, &MakeCloneToLine);
}

char const* BuildCloneToLine(void* inst, st_MeshEditOp* op) {
    return CloneToBuild(CloneToData(inst), op, &CloneLinPrepare, "\"Count\"", nullptr,
                        &c_clone_to_line_fit);
}
