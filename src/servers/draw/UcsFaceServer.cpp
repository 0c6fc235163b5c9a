/*
 * Connects the point-construction tool to the host's callbacks. A press is fed to the tool, Build
 * brings the snap model up to date and then refreshes the tool, Draw shows the resulting frame,
 * and End hands that frame to the scene as its work plane. The callbacks share the record behind
 * inst, whose codes carry requests between them: a press asks for a rebuild and a redraw, and Draw
 * clears the redraw mark.
 */
#include "servers/draw/UcsFaceServer.h"

#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "options/OptLeg.h"
#include "scene/Ucs.h"
#include "servers/draw/UcsServerKit.h"
#include "snap/CSnap.h"

// The viewport Draw loads from the host's draw access; lives as long as the module.
LwViewport ucsface_draw_viewport;

namespace {

// Entries are matched by position, so a callback that is not served keeps its place as a null.
ServerToolFuncs s_ucsface_tool{{&DoneUCSface, &DrawUCSface, &HelpUCSface, &DirtyUCSface,
                                &CountUCSface, &HandleUCSface, nullptr, &AdjustUCSface,
                                &DownUCSface, nullptr, nullptr, &EventUCSface, &PanelUCSface},
                               &TestUCSface,
                               &BuildUCSface,
                               &EndUCSface};

constexpr auto& UcsFaceData = ServerCalls<st_UCSfaceData>::Data;

} // namespace

int Activate_w_UCSface(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_UCSfaceData> d(version, global, local, s_ucsface_tool);
    if (!d) return d.result;
    ServerMakeSnapModel(d->snapMesh, d->snap);
    d->tool = new PointCsTool(e_PointCsDir);
    return ServerToolReady(*d->tool, d->codes);
}

void DoneUCSface(void* inst) {
    ServerDone<st_UCSfaceData>(inst, &st_UCSfaceData::tool, &st_UCSfaceData::snap,
                               &st_UCSfaceData::snapMesh);
}

char const* HelpUCSface(void* /*inst*/, st_LWToolEvent* /*ev*/) {
    // Shows only until the first press, which switches the mode to automatic.
    return UcsModeGet() == Ucs::e_ModeOff ? c_ucsface_help_off : nullptr;
}

int DownUCSface(void* inst, st_LWToolEvent* ev) {
    st_UCSfaceData& d = UcsFaceData(inst);
    static LwViewport down_viewport;
    // Set before the event is loaded, so the mode changes even when the press cannot be passed to
    // the tool.
    UcsModeSet(Ucs::e_ModeAuto);
    if (ServerLoadDown(ev, down_viewport) && d.tool != nullptr) {
        LwEvent& e = *ServerEvent();
        d.tool->MouseDown(e, *ServerScene());
        // The press is replayed as a move at the same place, so the tool has handled both before
        // it refreshes.
        d.tool->MouseMove(e, *ServerScene());
        d.tool->Refresh();
    }
    bool const alternate = ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0;
    d.codes.Set(alternate ? VH_TEST_KEEP_AND_NEW : VH_TEST_REBUILD, c_server_dirty_all);
    return 1;
}

int AdjustUCSface(void* inst, st_LWToolEvent* ev, int index) {
    st_UCSfaceData& d = UcsFaceData(inst);
    int const r = ServerAdjust(d.tool, ev, index, d.codes);
    ServerSaveOptions();
    return r;
}

void DrawUCSface(void* inst, st_LWWireDrawAccess* access) {
    st_UCSfaceData& d = UcsFaceData(inst);
    LwViewport& vp = ucsface_draw_viewport;
    ServerDrawBegin(vp, access, d.snap);
    if (d.tool != nullptr) {
        d.tool->Draw(vp, true, false, true);
        CSys<double> cs;
        // Until the tool is phased it has no clicked frame, and only its own drawing appears.
        if (d.tool->IsPhased() && d.tool->CalcToolRCSys(cs))
            vp.DRAW_CSYS(cs, e_ColTool, c_ucsface_csys_pixels);
    }
    d.codes.dirty = 0;
}

char const* BuildUCSface(void* inst, st_MeshEditOp* op) {
    st_UCSfaceData& d = UcsFaceData(inst);
    if (op != nullptr && op->editState != nullptr) {
        // A changed layer is read again and the topology rebuilt over it; otherwise the elements
        // stay and only the edit pointer is renewed, since each build may bring another op.
        if (d.snapMesh->CheckDirty(op)) {
            d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
            d.snap->AllocObjectTopo(false);
        } else {
            d.snapMesh->m_op = op;
        }
    }
    d.tool->Refresh();
    return ServerBuildEnd(d.codes);
}

void EndUCSface(void* inst, int /*keep*/) {
    st_UCSfaceData& d = UcsFaceData(inst);
    UcsModeSet(Ucs::e_ModeFix);
    // Unclicked, the tool answers the ground frame: the work plane becomes the ground plane.
    CSys<double> cs;
    // Taken before ServerEndReset, which is handed the tool too.
    d.tool->CalcToolRCSys(cs);
    UcsFocusPlaneSet(cs);
    // The frame's End saves the options as at the end of every tool: the next activation reads
    // the options files again, and the fixed mode would otherwise be lost.
    ServerEndReset(nullptr, d.snap, d.snapMesh, nullptr, d.tool, d.codes);
    UcsRedrawSnapPanel();
}
