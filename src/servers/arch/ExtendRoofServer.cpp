#include "servers/arch/ExtendRoofServer.h"

#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "host/LwElements.h"
#include "host/LwScene.h"
#include "host/LwShapeLibrary.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"
#include "objects/roof/ExtendRoofObj.h"
#include "objects/roof/RoofOpt.h"
#include "options/OptSetTags.h"

namespace {

ServerToolFuncs s_extend_roof_tool = {
    {&DoneExtendRoof, &DrawExtendRoof, &HelpExtendRoof, &DirtyExtendRoof, nullptr, nullptr, nullptr,
     nullptr, &DownExtendRoof, &MoveExtendRoof, nullptr, &EventExtendRoof, &PanelExtendRoof},
    &TestExtendRoof,
    &BuildExtendRoof,
    &EndExtendRoof};

using ExtendRoofCalls = ArchClickCalls<st_ExtendRoofData>;

// The farthest overhang taken: a thousand kilometres is beyond any roof, and much further out
// the slab's thickness is lost in the rounding of its corners' coordinates (at 1e308 they are
// no longer finite).
constexpr double c_extend_roof_max_extend = 1e6;

// The thickness is stored as typed: its sign picks the side of the faces the slab grows to. A
// slab of no thickness is no slab (nothing is built). The overhang pushes the eaves and verges
// outwards; pulled in (below 0) the edge strips are extruded back across the slab and fold over
// it, so a negative overhang is refused as typed rather than built or silently raised to 0.
constexpr auto c_extend_roof_rows = ServerRowsOf(
    c_arch_view_rows,
    RowLength(e_ExtendRoofCtlExtend, "Extend")
        .Fold(ServerFold::Signed)
        .AtLeast(0)
        .AtMost(c_extend_roof_max_extend),
    RowLength(e_ExtendRoofCtlThickness, "Thickness").Fold(ServerFold::Signed).NotZero(),
    RowFlag(e_ExtendRoofCtlReduce, "Reduce"));

st_XPanelFuncs* s_extend_roof_xpanf = nullptr;

// The roof object's own tag of a control ("Extend", "Thickness", "Reduce"); null without its set
// or for another id.
Tag* ExtendRoofTag(st_ExtendRoofData& d, unsigned long id) {
    ExtendRoofObjOpt* data = d.roof->DataM();
    if (data == nullptr) return nullptr;
    switch (id) {
    case e_ExtendRoofCtlExtend:
        return ArchSetTag(*data, ExtendRoofObjOpt::e_Extend);
    case e_ExtendRoofCtlThickness:
        return ArchSetTag(*data, ExtendRoofObjOpt::e_Thickness);
    case e_ExtendRoofCtlReduce:
        return ArchSetTag(*data, ExtendRoofObjOpt::e_Reduce);
    default:
        return nullptr;
    }
}

void* ExtendRoofGetOwn(st_ExtendRoofData& d, unsigned long id) {
    if (void* v = ServerRowValue(c_extend_roof_rows, id, ExtendRoofTag(d, id))) return v;
    return ArchGetViewCtl(d.axis, id);
}

bool ExtendRoofSetOwn(st_ExtendRoofData& d, unsigned long id, void* value) {
    if (value == nullptr) return false;
    if (Tag* t = ExtendRoofTag(d, id)) {
        ServerRowStore(c_extend_roof_rows, id, t, value);
        return true;
    }
    return ArchSetViewCtl(d.axis, id, ArchValueInt(value));
}

constexpr ServerForm<st_ExtendRoofData> c_extend_roof_form{c_extend_roof_rows, &ExtendRoofGetOwn,
                                                           &ExtendRoofSetOwn};

} // namespace

int Activate_w_ExtendRoof(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_ExtendRoofData> d(version, global, local, s_extend_roof_tool);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->work = new GObj(*d->primary);
    d->roof = new ExtendRoofObj(*d->primary);
    d->roof->IniObj();
    ResetExtendRoof(*d);
    return ServerToolReady(*d->roof, d->codes);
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
    static ServerRowTables const tables(c_extend_roof_rows, {});
    void* panel =
        ServerPanel(s_extend_roof_xpanf, tables.Desc(&GetExtendRoof, &SetExtendRoof, 0), inst);
    LwLibPanelBind(s_extend_roof_xpanf, nullptr, nullptr, nullptr, nullptr);
    return panel;
}

void* GetExtendRoof(void* inst, unsigned long id) {
    return c_extend_roof_form.Get(inst, id);
}

int SetExtendRoof(void* inst, unsigned long id, void* value) {
    return c_extend_roof_form.Set(inst, id, value);
}
