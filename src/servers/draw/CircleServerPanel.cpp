#include "servers/draw/CircleServer.h"

#include "cell/Tag.h"
#include "objects/prim/PrimOpt.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/CircTool.h"

#include <cstring>

// The panel function table of the circle tool's panel.
st_XPanelFuncs* xpanfCircle = nullptr;

namespace {

// clang-format off
constexpr auto c_circle_rows = ServerRowsOf(
    c_server_row_sketch,
    c_autobool_rows,
    RowChoice(e_CircleCtlBaseMode, "Base Mode").Names(c_server_circ_mode_names).Buttons(),
    RowLength(e_CtlFreezeErr, "max freeze error").EndsGroup(),
    RowPosition(e_CircleCtlCenter, "Center"),
    RowLength(e_CircleCtlRadiusA, "Radius A").MoreThan(0.0),
    RowLength(e_CircleCtlRadiusB, "Radius B").MoreThan(0.0).EndsGroup(),
    RowFlag(e_CircleCtlShowDim, "show radius (diameter)", AtOptSet(Opt::e_Cyl, CylObjOpt::e_ShowDim)));
// clang-format on

// The tool keeps its mode (its own link to the options).
constexpr ServerPrimCircIds c_circle_circ{
    e_CircleCtlBaseMode, e_CircleCtlCenter, e_CircleCtlRadiusA, e_CircleCtlRadiusB, 0, -1, 0};

// The automatic boolean's controls and the circle tool's.
void* CircleGetOwn(st_CircleData& d, unsigned long id) {
    bool served = false;
    void* shared = d.autobool.PanelGetShared(*d.work, id, served);
    if (served) return shared;
    void* v = nullptr;
    ServerPrimCircGet(*d.tool, c_circle_circ, id, v);
    return v;
}

bool CircleSetOwn(st_CircleData& d, unsigned long id, void* value) {
    return d.autobool.PanelSetShared(id, value) ||
           ServerPrimCircSet(*d.tool, c_circle_circ, c_circle_rows, id, value);
}

constexpr ServerForm<st_CircleData> c_circle_form{c_circle_rows, &CircleGetOwn, &CircleSetOwn};

// The data of the panel: as the controls, but the dimension switch's data is named "Show
// Dimension", as in the cylinder tool's panel whose option it shares.
ServerRowTables CircleTables() {
    ServerRowTables t(c_circle_rows, {});
    for (st_XPanelData& e : t.cdata)
        if (e.id == e_CircleCtlShowDim) e.name = "Show Dimension";
    return t;
}

} // namespace

void* PanelCircle(void* inst) {
    static ServerRowTables const tables = CircleTables();
    return ServerPanel(xpanfCircle, tables.Desc(&GetCircle, &SetCircle, 0), inst);
}

void* GetCircle(void* inst, unsigned long id) {
    return c_circle_form.Get(inst, id);
}

int SetCircle(void* inst, unsigned long id, void* value) {
    return c_circle_form.Set(inst, id, value);
}
