#include "servers/edit/FreezeNurbsServer.h"

// The panel function table of the legacy freeze-NURBS tool's panel.
st_XPanelFuncs* xpanfFreezeNurbs = nullptr;

namespace {

constexpr auto c_freeze_nurbs_rows =
    ServerRowsOf(RowCount(e_CtlSidesPerSeg, "Nurbs Divisions", AtLeg(c_freeze_nurbs_leg_divisions))
                     .Range(1, OptLeg::c_nurbs_div_max));

constexpr ServerForm<st_FreezeNurbsData> c_freeze_nurbs_form{c_freeze_nurbs_rows};

} // namespace

void* PanelFreezeNurbsLeg(void* inst) {
    static ServerRowTables const tables(c_freeze_nurbs_rows, {});
    return ServerPanel(xpanfFreezeNurbs, tables.Desc(&GetFreezeNurbsLeg, &SetFreezeNurbsLeg, 0),
                       inst);
}

void* GetFreezeNurbsLeg(void* inst, unsigned long id) {
    return c_freeze_nurbs_form.Get(inst, id);
}

int SetFreezeNurbsLeg(void* inst, unsigned long id, void* value) {
    return c_freeze_nurbs_form.Set(inst, id, value);
}
