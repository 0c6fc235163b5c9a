#include "servers/edit/CloneToRadialServer.h"

#include "objects/clone/RadialClone.h"
#include "servers/edit/XformServerKit.h"
#include "tool/construct/AngleTool.h"

#include <cmath>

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

// The arc's angle: of 0, every copy lies on the source. While a count binds the arc's segments
// the angle is the segments' angle times their count, so both are 0 then.
char const* CloneRadIdle(st_CloneToData& d) {
    AngleTool const* t = static_cast<RadialCloneObj*>(d.clone)->AngM();
    if (t == nullptr || std::abs(t->Angle()) > c_xform_no_angle || !std::isfinite(t->Angle()))
        return nullptr;
    int n = 0;
    return t->SegCount(n) && n > 1
               ? "Nothing is copied: the \"Angle\" and the \"Angle Segment\" are 0."
               : "Nothing is copied: the \"Angle\" is 0.";
}

// The gap lays the copies out along the arc of the radius.
constexpr CloneToFitRows c_clone_to_radial_fit{
    {e_CloneRadCtlRadius, 0, 0}, {e_CloneRadCtlGap, 0, 0}, e_CloneRadCtlScaleEnd};

} // namespace

int Activate_CloneToRadial(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return CloneToActivate(version, global, local, s_clone_to_radial_tool, &MakeCloneToRadial);
}

char const* BuildRadial(void* inst, st_MeshEditOp* op) {
    return CloneToBuild(CloneToData(inst), op, nullptr, "\"Count\"", &CloneRadIdle,
                        &c_clone_to_radial_fit);
}
