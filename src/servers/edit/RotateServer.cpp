#include "servers/edit/RotateServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "objects/GObj.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "servers/draw/PrimServerKit.h"
#include "servers/edit/XformServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/AngleTool.h"

#include <cmath>

namespace {

st_HostToolCallbacks s_rot_callbacks = {&DoneRot,   &DrawRot,  &HelpRot,   &DirtyRot, &CountRot,
                                        &HandleRot, nullptr,   &AdjustRot, &DownRot,  nullptr,
                                        nullptr,    &EventRot, &PanelRot};

st_RotData& RotData(void* inst) {
    return *static_cast<st_RotData*>(inst);
}

} // namespace

int Activate_w_RotTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    int result = VH_ACTIVATE_OK;
    auto* d = XformBegin<st_RotData>(version, global, local, &s_rot_callbacks, &TestRot, &BuildRot,
                                     &EndRot, result);
    if (d == nullptr) return result;
    AngleTool* t = d->tool = new AngleTool();
    if (int* mode = t->TagM(AngleTool::e_Mode).IntDirt()) *mode = 0;
    XformEnableCloning(*t);
    return XformBegun(*d);
}

void DoneRot(void* inst) {
    ServerPrimDone<st_RotData>(inst);
}

void DrawRot(void* inst, st_LWWireDrawAccess* access) {
    st_RotData& d = RotData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    d.tool->Draw(vp, true, false, true);
    int const* show = ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_RotShowAng));
    d.tool->DrawHelpers(vp, false, show == nullptr || *show != 0);
    d.codes.dirty = 0;
}

char const* BuildRot(void* inst, st_MeshEditOp* op) {
    st_RotData& d = RotData(inst);
    if (XformRead(*d.primary, *d.snapMesh, *d.snap, *d.work, op)) d.work->AllocObjectTopo(true);
    if (!XformHasEdit(op)) return ServerBuildEnd(d.codes);
    XformWriteTurn(*d.primary, *d.tool, 0.0, d.warned);
    return ServerBuildEnd(d.codes);
}

void EndRot(void* inst, int /*keep*/) {
    st_RotData& d = RotData(inst);
    d.warned = 0;
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
