#include "servers/arch/ExtendRoofServer.h"

#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "host/LwElements.h"
#include "host/LwScene.h"
#include "host/LwShapeLibrary.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "objects/GObj.h"
#include "objects/roof/ExtendRoofObj.h"
#include "objects/roof/RoofOpt.h"
#include "options/OptSetTags.h"

namespace {

st_HostToolCallbacks s_extend_roof_callbacks = {
    &DoneExtendRoof, &DrawExtendRoof,  &HelpExtendRoof, &DirtyExtendRoof, nullptr,
    nullptr,         nullptr,          nullptr,         &DownExtendRoof,  &MoveExtendRoof,
    nullptr,         &EventExtendRoof, &PanelExtendRoof};

using ExtendRoofCalls = ArchClickCalls<st_ExtendRoofData>;

// clang-format off
st_XPanelControl const c_extend_roof_ctl[] = {
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_CtlViewport, "Ground Viewport", "iPopChoice"},
    {e_ExtendRoofCtlExtend, "Extend", "distance"},
    {e_ExtendRoofCtlThickness, "Thickness", "distance"},
    {e_ExtendRoofCtlReduce, "Reduce", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

st_XPanelFuncs* s_extend_roof_xpanf = nullptr;

// The roof object's own tag i ("Extend", "Thickness", "Reduce"); null without its set.
Tag* ExtendRoofTag(st_ExtendRoofData& d, int i) {
    ExtendRoofObjOpt* data = d.roof->DataM();
    return data != nullptr ? ArchSetTag(*data, i) : nullptr;
}

} // namespace

int Activate_w_ExtendRoof(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    int result = VH_ACTIVATE_OK;
    if (!ServerToolBegin(version, global, local, result)) return result;
    auto* d = new st_ExtendRoofData{};
    ServerToolInstall(local, d, &s_extend_roof_callbacks, &TestExtendRoof, &BuildExtendRoof,
                      &EndExtendRoof);
    d->primary = new LwElements();
    d->work = new GObj(*d->primary);
    d->roof = new ExtendRoofObj(*d->primary);
    d->roof->IniObj();
    ResetExtendRoof(*d);
    d->roof->FocusOptTags();
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void ResetExtendRoof(st_ExtendRoofData& d) {
    ExtendRoofCalls::Reset(d);
}

void DoneExtendRoof(void* inst) {
    ExtendRoofCalls::Done(inst);
}

int DownExtendRoof(void* inst, st_LWToolEvent* ev) {
    return ExtendRoofCalls::Down(inst, ev);
}

void MoveExtendRoof(void* inst, st_LWToolEvent* ev) {
    ExtendRoofCalls::Move(inst, ev);
}

void EventExtendRoof(void* inst, int code) {
    ExtendRoofCalls::Event(inst, code);
}

void EndExtendRoof(void* inst, int keep) {
    ExtendRoofCalls::End(inst, keep);
}

void DrawExtendRoof(void* inst, st_LWWireDrawAccess* access) {
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    ExtendRoofCalls::Data(inst).codes.dirty = 0;
}

char const* BuildExtendRoof(void* inst, st_MeshEditOp* op) {
    st_ExtendRoofData& d = ExtendRoofCalls::Data(inst);
    // Before the first press there is nothing to build; the test code is cleared all the same, or
    // the host would ask for builds without end.
    if (d.active == 0) return ServerBuildEnd(d.codes);
    if (ArchBuildBeginOne(*d.primary, op)) {
        ArchReadSelected(*d.primary, 0, op);
        d.work->AllocObjectTopo(true);
    }
    ExtendRoofObjOpt const* data = d.roof->DataC();
    if (op == nullptr || op->editState == nullptr || data == nullptr ||
        d.work->m_polys.m_pols.Length() == 0)
        return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    ExtendRoofObj& roof = *d.roof;
    roof.ResetGeom();
    DynamicArray<int> sel;
    CSys<double> cs;
    ArchViewFrame(d.axis, cs);
    roof.AllocExtendRoof(sel, *d.work, OptSetDbl(*data, ExtendRoofObjOpt::e_Extend, 0.0),
                         OptSetDbl(*data, ExtendRoofObjOpt::e_Thickness, 0.0),
                         OptSetInt(*data, ExtendRoofObjOpt::e_Reduce, 0) != 0, cs);
    // Without a plate the faces stay as they are.
    if (roof.m_polys.m_pols.Length() == 0) return ServerBuildEnd(d.codes);
    Container<Pol> const& src = d.work->m_polys.m_pols;
    for (int i = 0; i < sel.Length(); ++i)
        if (sel[i] >= 0 && sel[i] < src.Length() && src[sel[i]] != nullptr &&
            src[sel[i]]->m_elemI >= 0)
            d.work->m_elems->Remove(src[sel[i]]->m_elemI);
    roof.m_elems->WritePolys(roof.m_polys.m_pols, roof.m_polys.m_maps, nullptr);
    roof.m_elems->WriteSurfaces(roof.m_polys.m_surfs, roof.m_polys.m_pnts);
    return ServerBuildEnd(d.codes);
}

void* PanelExtendRoof(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_extend_roof_ctl);
    ServerPanelDesc const desc{c_extend_roof_ctl, cdata.data(),    &GetExtendRoof,
                               &SetExtendRoof,    ArchViewHints(), 0};
    void* panel = ServerPanel(s_extend_roof_xpanf, desc, inst);
    LwLibPanelBind(s_extend_roof_xpanf, nullptr, nullptr, nullptr, nullptr);
    return panel;
}

void* GetExtendRoof(void* inst, unsigned long id) {
    auto* d = static_cast<st_ExtendRoofData*>(inst);
    if (d == nullptr) return nullptr;
    switch (id) {
    case e_ExtendRoofCtlExtend:
        return ServerTagDouble(ExtendRoofTag(*d, ExtendRoofObjOpt::e_Extend));
    case e_ExtendRoofCtlThickness:
        return ServerTagDouble(ExtendRoofTag(*d, ExtendRoofObjOpt::e_Thickness));
    case e_ExtendRoofCtlReduce:
        return ServerTagInt(ExtendRoofTag(*d, ExtendRoofObjOpt::e_Reduce));
    default:
        return ArchGetViewCtl(d->axis, id);
    }
}

int SetExtendRoof(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_ExtendRoofData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    switch (id) {
    case e_ExtendRoofCtlExtend:
        ArchStoreDistance(ExtendRoofTag(*d, ExtendRoofObjOpt::e_Extend), ArchValueDouble(value));
        break;
    case e_ExtendRoofCtlThickness:
        ArchStoreDistance(ExtendRoofTag(*d, ExtendRoofObjOpt::e_Thickness), ArchValueDouble(value));
        break;
    case e_ExtendRoofCtlReduce:
        ArchStoreFlag(ExtendRoofTag(*d, ExtendRoofObjOpt::e_Reduce), ArchValueInt(value));
        break;
    default:
        if (!ArchSetViewCtl(d->axis, id, ArchValueInt(value))) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(nullptr, d->codes);
}
