/*
 * Gives the work-plane servers one way to the mode in the options and to the plane in the scene
 * focus. Both are looked up at each call; while absent, readers answer 0 or null and setters do
 * nothing.
 */
#include "servers/draw/UcsServerKit.h"

#include "host/LwGlobal.h"
#include "host/LwScene.h"
#include "servers/LwSnapPanel.h"
#include "mesh/polys/WrapPick.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptSetTags.h"
#include "options/SnapOpt.h"
#include "scene/Ucs.h"

namespace {

SnapOpt* UcsSnapData() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
}

} // namespace

int UcsModeGet() {
    SnapOpt const* so = UcsSnapData();
    return so != nullptr ? so->IntAt(SnapOpt::e_Mode) : 0;
}

void UcsModeSet(int mode) {
    if (mode < Ucs::e_ModeOff || mode > Ucs::e_ModeFix) return;
    if (SnapOpt* so = UcsSnapData()) OptSetSetInt(*so, SnapOpt::e_Mode, mode);
}

Ucs* UcsFocusPlane() {
    return lw_scene.m_obj != nullptr ? &lw_scene.m_obj->m_focus.m_ucs : nullptr;
}

void UcsFocusPlaneSet(CSys<double> const& cs) {
    Ucs* u = UcsFocusPlane();
    if (u == nullptr) return;
    // Drops the picked geometry first, so the new frame is not tied to it.
    u->m_pick.ResetObj();
    u->Alloc(cs);
}

void UcsFocusFrameSet(CSys<double> const& cs) {
    Ucs* u = UcsFocusPlane();
    if (u == nullptr) return;
    if (u->m_pAxis == Ucs::c_axisNone) {
        u->Alloc(cs);
        return;
    }
    // Replaces the frame alone: m_pAxis and m_pick stay as they were.
    u->m_cs = cs;
    u->Dirty();
}

void UcsRedrawSnapPanel() {
    // An open panel needs both calls, one to close it and one to reopen it.
    showSNAPpanel(true);
    showSNAPpanel(true);
}
