#include "servers/arch/AutoRoofServer.h"

#include "base/CSys.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwShapeLibrary.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "objects/GObj.h"
#include "objects/roof/AutoRoofObj.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

st_HostToolCallbacks s_auto_roof_callbacks = {
    &DoneAutoRoof, &DrawAutoRoof,  &HelpAutoRoof, &DirtyAutoRoof, nullptr,
    nullptr,       nullptr,        nullptr,       &DownAutoRoof,  &MoveAutoRoof,
    nullptr,       &EventAutoRoof, &PanelAutoRoof};

st_AutoRoofData& AutoRoofData(void* inst) {
    return *static_cast<st_AutoRoofData*>(inst);
}

// clang-format off
st_XPanelControl const c_auto_roof_ctl[] = {
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_CtlViewport, "Ground Viewport", "iPopChoice"},
    {e_AutoRoofCtlSlope, "Slope", "angle"},
    {e_AutoRoofCtlMaxIter, "Max. Cycles", "integer"},
    {0, nullptr, nullptr}};
// clang-format on

st_XPanelFuncs* s_auto_roof_xpanf = nullptr;

} // namespace

int Activate_w_AutoRoof(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    int result = VH_ACTIVATE_OK;
    if (!ServerToolBegin(version, global, local, result)) return result;
    auto* d = new st_AutoRoofData{};
    ServerToolInstall(local, d, &s_auto_roof_callbacks, &TestAutoRoof, &BuildAutoRoof,
                      &EndAutoRoof);
    d->primary = new LwElements();
    d->work = new GObj(*d->primary);
    d->roof = new AutoRoofObj(*d->primary);
    d->roof->IniObj();
    ResetAutoRoof(*d);
    d->roof->FocusOptTags();
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

using AutoRoofCalls = ArchClickCalls<st_AutoRoofData>;

void ResetAutoRoof(st_AutoRoofData& d) {
    AutoRoofCalls::Reset(d);
}

void DoneAutoRoof(void* inst) {
    AutoRoofCalls::Done(inst);
}

int DownAutoRoof(void* inst, st_LWToolEvent* ev) {
    return AutoRoofCalls::Down(inst, ev);
}

void MoveAutoRoof(void* inst, st_LWToolEvent* ev) {
    AutoRoofCalls::Move(inst, ev);
}

void EventAutoRoof(void* inst, int code) {
    AutoRoofCalls::Event(inst, code);
}

void EndAutoRoof(void* inst, int keep) {
    AutoRoofCalls::End(inst, keep);
    AutoRoofData(inst).warned = 0;
}

void DrawAutoRoof(void* inst, st_LWWireDrawAccess* access) {
    st_AutoRoofData& d = AutoRoofData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    if (d.active != 0)
        for (int i = 0; i < d.roof->m_curs.CurCount(); ++i)
            if (Cur const* c = d.roof->m_curs.m_curs[i]) vp.DRAW_CUR(c->Seg(), true, e_ColTool);
    d.codes.dirty = 0;
}

char const* BuildAutoRoof(void* inst, st_MeshEditOp* op) {
    st_AutoRoofData& d = AutoRoofData(inst);
    // Before the first press there is nothing to build; the test code is cleared all the same, or
    // the host would ask for builds without end.
    if (d.active == 0) return ServerBuildEnd(d.codes);
    if (ArchBuildBeginOne(*d.primary, op)) {
        ArchReadSelected(*d.primary, 0, op);
        d.work->AllocObjectTopo(true);
    }
    if (op == nullptr || op->editState == nullptr || d.work->IsEmpty())
        return ServerBuildEnd(d.codes);
    AutoRoofObj& roof = *d.roof;
    RoofOpt const* ro = roof.RoofC();
    double const slope = ro != nullptr ? ro->Dbl(RoofOpt::e_SideSlope) : std::numbers::pi / 4;
    if (!ArchRoofSlopeTaken(slope, d.warned)) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    roof.ResetGeom();
    CSys<double> cs;
    ArchViewFrame(d.axis, cs);
    AutoRoofObjOpt const* data = roof.DataC();
    Opt const* o = g_opt.m_obj;
    int const polysType = o != nullptr ? int(o->Number(Opt::e_PolygonsNurbs)) : 0;
    double const freezeErr = o != nullptr ? o->Number(Opt::e_FreezeErr) : 0.0;
    double const tol = ServerViewThresh();
    roof.AllocAutoRoof(*d.work, polysType, slope,
                       data != nullptr ? OptSetInt(*data, AutoRoofObjOpt::e_MaxIter, 1) : 1,
                       freezeErr, tol, cs);
    d.primary->WritePolys(roof.m_polys.m_pols, roof.m_polys.m_maps, nullptr);
    d.primary->WriteSurfaces(roof.m_polys.m_surfs, roof.m_polys.m_pnts);
    return ServerBuildEnd(d.codes);
}

void* PanelAutoRoof(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_auto_roof_ctl);
    ServerPanelDesc const desc{c_auto_roof_ctl, cdata.data(),    &GetAutoRoof,
                               &SetAutoRoof,    ArchViewHints(), 0};
    void* panel = ServerPanel(s_auto_roof_xpanf, desc, inst);
    LwLibPanelBind(s_auto_roof_xpanf, nullptr, nullptr, nullptr, nullptr);
    return panel;
}

void* GetAutoRoof(void* inst, unsigned long id) {
    auto* d = static_cast<st_AutoRoofData*>(inst);
    if (d == nullptr) return nullptr;
    switch (id) {
    case e_AutoRoofCtlSlope: {
        RoofOpt* ro = d->roof->RoofM();
        return ro != nullptr ? ServerTagDouble(ArchSetTag(*ro, RoofOpt::e_SideSlope)) : nullptr;
    }
    case e_AutoRoofCtlMaxIter: {
        AutoRoofObjOpt* data = d->roof->DataM();
        return data != nullptr ? ServerTagInt(ArchSetTag(*data, AutoRoofObjOpt::e_MaxIter))
                               : nullptr;
    }
    default:
        return ArchGetViewCtl(d->axis, id);
    }
}

int SetAutoRoof(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_AutoRoofData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    int const in = ArchValueInt(value);
    switch (id) {
    case e_AutoRoofCtlSlope: {
        double const a = ArchValueDouble(value);
        RoofOpt* ro = d->roof->RoofM();
        if (ro != nullptr && std::isfinite(a))
            ArchStoreDistance(ArchSetTag(*ro, RoofOpt::e_SideSlope),
                              std::clamp(a, 0.0, std::numbers::pi / 2));
        break;
    }
    case e_AutoRoofCtlMaxIter:
        if (AutoRoofObjOpt* data = d->roof->DataM())
            ArchStoreInt(ArchSetTag(*data, AutoRoofObjOpt::e_MaxIter), std::max(in, 1));
        break;
    default:
        if (!ArchSetViewCtl(d->axis, id, in)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(nullptr, d->codes);
}
