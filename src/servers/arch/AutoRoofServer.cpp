#include "servers/arch/AutoRoofServer.h"

#include "base/CSys.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwShapeLibrary.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "objbase/GObj.h"
#include "objects/roof/AutoRoofObj.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "sys/SysIO.h"

#include <numbers>
#include <string>

namespace {

ServerToolFuncs s_auto_roof_tool = {{&DoneAutoRoof, &DrawAutoRoof, &HelpAutoRoof, &DirtyAutoRoof,
                                     nullptr, nullptr, nullptr, nullptr, &DownAutoRoof,
                                     &MoveAutoRoof, nullptr, &EventAutoRoof, &PanelAutoRoof},
                                    &TestAutoRoof,
                                    &BuildAutoRoof,
                                    &EndAutoRoof};

constexpr auto& AutoRoofData = ServerCalls<st_AutoRoofData>::Data;

constexpr auto c_auto_roof_rows =
    ServerRowsOf(c_arch_view_rows, ArchRowSlope(e_AutoRoofCtlSlope, "Slope"),
                 RowCount(e_AutoRoofCtlMaxIter, "Max. Cycles").Range(1));

// The roof's own cells: its side slope and its cycle count.
Tag* AutoRoofTag(st_AutoRoofData& d, unsigned long id) {
    if (id == e_AutoRoofCtlSlope) {
        RoofOpt* ro = d.roof->RoofM();
        return ro != nullptr ? ArchSetTag(*ro, RoofOpt::e_SideSlope) : nullptr;
    }
    AutoRoofObjOpt* data = d.roof->DataM();
    return data != nullptr ? ArchSetTag(*data, AutoRoofObjOpt::e_MaxIter) : nullptr;
}

void* AutoRoofGetOwn(st_AutoRoofData& d, unsigned long id) {
    if (id == e_AutoRoofCtlSlope || id == e_AutoRoofCtlMaxIter)
        return ServerRowValue(c_auto_roof_rows, id, AutoRoofTag(d, id));
    return ArchGetViewCtl(d.axis, id);
}

bool AutoRoofSetOwn(st_AutoRoofData& d, unsigned long id, void* value) {
    if (value == nullptr) return false;
    // The slope is stored clamped into its row's range (a value that is not finite refused).
    if (id == e_AutoRoofCtlSlope || id == e_AutoRoofCtlMaxIter) {
        ServerRowStore(c_auto_roof_rows, id, AutoRoofTag(d, id), value);
        return true;
    }
    return ArchSetViewCtl(d.axis, id, ArchValueInt(value));
}

constexpr ServerForm<st_AutoRoofData> c_auto_roof_form{c_auto_roof_rows, &AutoRoofGetOwn,
                                                       &AutoRoofSetOwn};

st_XPanelFuncs* s_auto_roof_xpanf = nullptr;

} // namespace

int Activate_w_AutoRoof(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_AutoRoofData> d(version, global, local, s_auto_roof_tool);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->work = new GObj(*d->primary);
    d->roof = new AutoRoofObj(*d->primary);
    d->roof->IniObj();
    ResetAutoRoof(*d);
    return ServerToolReady(*d->roof, d->codes);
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
    AutoRoofData(inst).yardTold = 0;
    AutoRoofData(inst).cutTold = 0;
    AutoRoofData(inst).flatTold = 0;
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
    int cut = 0;
    int const refused =
        roof.AllocAutoRoof(*d.work, polysType, slope,
                           data != nullptr ? OptSetInt(*data, AutoRoofObjOpt::e_MaxIter, 1) : 1,
                           freezeErr, tol, cs, &cut);
    // The limit keeps the skeleton reached so far, whose faces that did not close are left out:
    // an open roof, said once an edit, naming the control that mends it.
    if (cut > 0 && d.cutTold == 0)
        if (SysIO* io = SysIOAccess())
            io->MessageWarning("Roof Warning!",
                               "Max. Cycles ran out before the roof closed: the faces it did not "
                               "reach are left out. Raise Max. Cycles to close the roof.");
    if (cut > 0) d.cutTold = 1;
    // A footprint round a courtyard that would not close is left out: said once an edit.
    if (refused > 0 && d.yardTold == 0)
        if (SysIO* io = SysIOAccess())
            io->MessageError("Roof Error!",
                             "The roof around a courtyard does not close: that footprint is "
                             "left without a roof!");
    if (refused > 0) d.yardTold = 1;
    // The roof rises over the closed outlines that lie flat across the axis of the view it was
    // started in: a selection with none (a loop turned off that plane, an open line) would build
    // nothing without a word.
    if (refused == 0 && cut == 0 && roof.m_polys.m_pols.Length() == 0 &&
        roof.m_polys.m_surfs.Length() == 0) {
        int const axis =
            d.axis >= 0 && d.axis < c_arch_view_axis_count ? d.axis : c_arch_view_axis_default;
        std::string const text =
            std::string("No closed outline of the selection lies flat across the axis of the ") +
            c_arch_paxis_names[axis] +
            " view (a loop turned off that plane, or an open line, has none): nothing is "
            "built. Select a closed outline lying flat in that view, or start the roof in the "
            "view it lies flat in.";
        ServerErrorOnce(d.flatTold, text.c_str());
    }
    d.primary->WritePolys(roof.m_polys.m_pols, roof.m_polys.m_maps, nullptr);
    d.primary->WriteSurfaces(roof.m_polys.m_surfs, roof.m_polys.m_pnts);
    return ServerBuildEnd(d.codes);
}

void* PanelAutoRoof(void* inst) {
    static ServerRowTables const tables(c_auto_roof_rows, {});
    void* panel = ServerPanel(s_auto_roof_xpanf, tables.Desc(&GetAutoRoof, &SetAutoRoof, 0), inst);
    LwLibPanelBind(s_auto_roof_xpanf, nullptr, nullptr, nullptr, nullptr);
    return panel;
}

void* GetAutoRoof(void* inst, unsigned long id) {
    return c_auto_roof_form.Get(inst, id);
}

int SetAutoRoof(void* inst, unsigned long id, void* value) {
    return c_auto_roof_form.Set(inst, id, value);
}
