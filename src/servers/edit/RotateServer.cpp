/*
 * Hooks an AngleTool up to the transform kit as the rotate tool. Activation creates the tool and
 * makes cloning available, the build hands the record to the turning template that the radial
 * clone tool also uses, and ending resets the warning and gives the run's objects to the common
 * shutdown.
 */
#include "servers/edit/RotateServer.h"

#include "cell/Tag.h"
#include "servers/edit/XformServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/AngleTool.h"

namespace {

ServerToolFuncs s_rot_tool{{&DoneRot, &DrawRot, &HelpRot, &DirtyRot, &CountRot, &HandleRot, nullptr,
                            &AdjustRot, &DownRot, nullptr, nullptr, &EventRot, &PanelRot},
                           &TestRot,
                           &BuildRot,
                           &EndRot};

constexpr auto& RotData = ServerCalls<st_RotData>::Data;

} // namespace

int Activate_w_RotTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    auto d = XformBegin<st_RotData>(version, global, local, s_rot_tool);
    if (!d) return d.result;
    AngleTool* t = d->tool = new AngleTool();
    if (int* mode = t->TagM(AngleTool::e_Mode).IntDirt()) *mode = 0;
    // Offers cloning rather than forcing it, so a build may also turn the selection itself.
    XformEnableCloning(*t);
    return XformBegun(*d);
}

void DoneRot(void* inst) {
    ServerPrimDone<st_RotData>(inst);
}

void DrawRot(void* inst, st_LWWireDrawAccess* access) {
    XformDrawAngle<st_RotData>(inst, access);
}

char const* BuildRot(void* inst, st_MeshEditOp* op) {
    return XformBuildTurn<st_RotData, false>(inst, op);
}

void EndRot(void* inst, int /*keep*/) {
    st_RotData& d = RotData(inst);
    d.warned = 0;
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
