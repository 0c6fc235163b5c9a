/*
 * Sets up the move tool and resets it after a run, while drawing and building go to the shared
 * transform templates with st_MoveData as their type. Activation puts the vector tool in its arrow
 * mode and enables cloning on it; EndMove then turns the copies off again through the same tool.
 */
#include "servers/edit/MoveServer.h"

#include "cell/Tag.h"
#include "servers/edit/XformServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/VectorTool.h"

namespace {

ServerToolFuncs s_move_tool{{&DoneMove, &DrawMove, &HelpMove, &DirtyMove, &CountMove, &HandleMove,
                             nullptr, &AdjustMove, &DownMove, nullptr, nullptr, &EventMove,
                             &PanelMove},
                            &TestMove,
                            &BuildMove,
                            &EndMove};

constexpr auto& MoveData = ServerCalls<st_MoveData>::Data;

} // namespace

int Activate_w_MoveTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    auto d = XformBegin<st_MoveData>(version, global, local, s_move_tool);
    if (!d) return d.result;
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
    XformDrawVector<st_MoveData>(inst, access);
}

char const* BuildMove(void* inst, st_MeshEditOp* op) {
    return XformBuildMove<st_MoveData>(inst, op);
}

void EndMove(void* inst, int /*keep*/) {
    st_MoveData& d = MoveData(inst);
    // Every run starts without copies.
    if (CsCloned* c = d.tool->CloneM()) {
        if (int* on = c->TagM(CsCloned::e_Cloned).IntDirt()) *on = 0;
        if (int* n = c->TagM(CsCloned::e_Count).IntDirt()) *n = 1;
    }
    // Cleared here so that the next run can tell the user again about too many copies.
    d.warned = 0;
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
