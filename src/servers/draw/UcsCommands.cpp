#include "servers/draw/UcsCommands.h"

#include "base/CSys.h"
#include "host/LwGlobal.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "scene/Ucs.h"
#include "servers/draw/UcsServerKit.h"
#include "servers/frame/ToolServer.h"

namespace {

using UcsPnts = VectorArray<Vec3<double>, double>;

constexpr int c_ucs3pnt_count = 3;

// The common start of the three commands: false for a version other than 3.
bool UcsCommandBegin(int version, HostGlobalFunc* global) {
    if (version != VH_COMMAND_VERSION) return false;
    globalm = global;
    LoadOptions(options, g_opt);
    return true;
}

int UcsModeCommand(int version, HostGlobalFunc* global, int mode, char const* message) {
    if (!UcsCommandBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    UcsModeSet(mode);
    UcsRedrawSnapPanel();
    ServerSaveOptions();
    ServerInfoMessage(message);
    return VH_ACTIVATE_OK;
}

// The selected points of the primary layer, as readPoints_UCS3pnt keeps them.
void UcsReadPoints(st_MeshEditOp* op, UcsPnts& pts) {
    if (op == nullptr || op->editState == nullptr || op->pointScan == nullptr) return;
    op->pointScan(op->editState, &readPoints_UCS3pnt, &pts, VH_LAYERS_PRIMARY);
}

} // namespace

HostResult readPoints_UCS3pnt(void* data, st_EDPointInfo const* info) {
    auto* pts = static_cast<UcsPnts*>(data);
    if (pts == nullptr || info == nullptr || (info->flags & VH_FLAG_SELECTED) == 0) return 0;
    int const n = pts->Length();
    if (n >= c_ucs3pnt_count) return 0;
    Vec3<double> const p(info->position[0], info->position[1], info->position[2]);
    if (n > 0 && (*pts)[n - 1] == p) return 0;
    pts->Add(p, c_ucs3pnt_count);
    return 0;
}

int Activate_w_UCSoff(int version, HostGlobalFunc* global, void* /*local*/, void* /*data*/) {
    return UcsModeCommand(version, global, Ucs::e_ModeOff, c_ucs_msg_off);
}

int Activate_w_UCSauto(int version, HostGlobalFunc* global, void* /*local*/, void* /*data*/) {
    return UcsModeCommand(version, global, Ucs::e_ModeAuto, c_ucs_msg_auto);
}

int Activate_w_UCS3pnt(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!UcsCommandBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    auto* cmd = static_cast<st_HostCommand*>(local);
    st_MeshEditOp* op = ServerCommandEdit(cmd, 1);
    UcsPnts pts;
    UcsReadPoints(op, pts);
    if (pts.Length() != c_ucs3pnt_count) {
        ServerErrorMessage(c_ucs_msg_need3);
    } else {
        CSys<double> cs;
        // Points on one line span no plane: the work plane and its mode stay as they are, and
        // the user is told, rather than being given the ground plane as a success.
        if (!cs.AllocPol(pts[0], pts[1], pts[2])) {
            ServerErrorMessage(c_ucs_msg_line);
        } else {
            UcsFocusPlaneSet(cs);
            UcsModeSet(Ucs::e_ModeFix);
            ServerSaveOptions();
            ServerInfoMessage(c_ucs_msg_3pnt);
        }
    }
    UcsRedrawSnapPanel();
    ServerCommandDone(op, 0);
    return VH_ACTIVATE_OK;
}
