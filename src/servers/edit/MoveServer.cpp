#include "servers/edit/MoveServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "objects/GObj.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "servers/draw/PrimServerKit.h"
#include "servers/edit/XformServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/VectorTool.h"

namespace {

st_HostToolCallbacks s_move_callbacks = {
    &DoneMove,   &DrawMove, &HelpMove, &DirtyMove, &CountMove, &HandleMove, nullptr,
    &AdjustMove, &DownMove, nullptr,   nullptr,    &EventMove, &PanelMove};

st_MoveData& MoveData(void* inst) {
    return *static_cast<st_MoveData*>(inst);
}

} // namespace

int Activate_w_MoveTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    int result = VH_ACTIVATE_OK;
    auto* d = XformBegin<st_MoveData>(version, global, local, &s_move_callbacks, &TestMove,
                                      &BuildMove, &EndMove, result);
    if (d == nullptr) return result;
    VectorTool* t = d->tool = new VectorTool();
    if (int* mode = t->TagM(VectorTool::e_Mode).IntDirt()) *mode = VectorTool::e_ModeVector;
    t->IniDefBut();
    XformEnableCloning(*t);
    return XformBegun(*d);
}

void DoneMove(void* inst) {
    ServerPrimDone<st_MoveData>(inst);
}

void DrawMove(void* inst, st_LWWireDrawAccess* access) {
    st_MoveData& d = MoveData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    d.tool->Draw(vp, true, false, true);
    int const* show = ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_MoveShowDist));
    d.tool->DrawHelpers(vp, show == nullptr || *show != 0);
    d.codes.dirty = 0;
}

char const* BuildMove(void* inst, st_MeshEditOp* op) {
    st_MoveData& d = MoveData(inst);
    if (XformRead(*d.primary, *d.snapMesh, *d.snap, *d.work, op)) d.work->AllocObjectTopo(true);
    if (!XformHasEdit(op)) return ServerBuildEnd(d.codes);
    VectorTool const& t = *d.tool;
    double const* offset = t.CalcOffsetVecMP();
    if (offset == nullptr) return ServerBuildEnd(d.codes);
    Vec3<double> const v(offset[0], offset[1], offset[2]);
    CsCloned const* clone = t.CloneC();
    int const count = clone != nullptr ? clone->CalcCloneCount() : 0;
    d.primary->BuildBegin(*lw_wrap.m_obj);
    d.primary->Move(v, count, XformSpacing());
    return ServerBuildEnd(d.codes);
}

void EndMove(void* inst, int /*keep*/) {
    st_MoveData& d = MoveData(inst);
    // Every run starts without copies.
    if (CsCloned* c = d.tool->CloneM()) {
        if (int* on = c->TagM(CsCloned::e_Cloned).IntDirt()) *on = 0;
        if (int* n = c->TagM(CsCloned::e_Count).IntDirt()) *n = 1;
    }
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
