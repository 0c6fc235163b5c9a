#include "servers/edit/DragServer.h"

#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/DragTool.h"

// The panel function table of the drag tool's panel.
st_XPanelFuncs* xpanfDrag = nullptr;

namespace {

char const* const c_drag_refine_names[] = {"Single", "Dual", nullptr};
char const* const c_drag_ctrl_names[] = {"perp", "tan", "ortho X", "ortho Y", "ortho Z", nullptr};

// Both points of a straight span or one: a choice for point drags only (the "DragMode" that no
// control of this panel changes).
bool DragPointMode(void* /*inst*/) {
    return ServerPrimOptInt(Opt::e_Modify, ModifyOpt::e_DragMode) == 0;
}

// clang-format off
constexpr auto c_drag_rows = ServerRowsOf(
    RowChoice(e_DragCtlEdgePoints, "Edge Points", AtOptSet(Opt::e_Modify, ModifyOpt::e_DragRefine)).Names(c_drag_refine_names).When(&DragPointMode).EndsGroup(),
    RowChoice(e_DragCtlConstraint, "Constraint <ctrl>", AtOptSet(Opt::e_Modify, ModifyOpt::e_DragCtrl)).Names(c_drag_ctrl_names).Buttons());
// clang-format on

// The constraints shown as a row of buttons.

// Every control is a row: nothing of the record's own.
constexpr ServerForm<st_DragData> c_drag_form{c_drag_rows};

} // namespace

void* PanelDrag(void* inst) {
    static ServerRowTables const tables(c_drag_rows, {});
    return ServerPanel(xpanfDrag, tables.Desc(&GetDrag, &SetDrag, 0), inst);
}

void* GetDrag(void* inst, unsigned long id) {
    return c_drag_form.Get(inst, id);
}

int SetDrag(void* inst, unsigned long id, void* value) {
    return c_drag_form.Set(inst, id, value);
}
