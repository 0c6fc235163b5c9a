#include "servers/edit/RotateServer.h"

#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "servers/edit/XformServerKit.h"
#include "tool/construct/AngleTool.h"

// The panel function table of the rotate tool's panel.
st_XPanelFuncs* xpanfRot = nullptr;

namespace {

// clang-format off
constexpr auto c_rot_rows = ServerRowsOf(
    RowAngle(e_RotCtlAngle, "Angle", AtTool(AngleTool::e_Angle)).EndsGroup(),
    XformCloneRows<st_RotData>(e_RotCtlCloned, e_RotCtlCount, e_RotCtlMode),
    RowFlag(e_RotCtlShowAngle, "Show Angle", AtOptSet(Opt::e_Modify, ModifyOpt::e_RotShowAng)));
// clang-format on

// Every control is a row: nothing of the record's own.
constexpr ServerForm<st_RotData> c_rot_form{c_rot_rows};

} // namespace

void* PanelRot(void* inst) {
    static ServerRowTables const tables(c_rot_rows, {});
    return ServerPanel(xpanfRot, tables.Desc(&GetRot, &SetRot, 0), inst);
}

void* GetRot(void* inst, unsigned long id) {
    return c_rot_form.Get(inst, id);
}

int SetRot(void* inst, unsigned long id, void* value) {
    return c_rot_form.Set(inst, id, value);
}
