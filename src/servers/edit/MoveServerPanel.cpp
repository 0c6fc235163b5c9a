#include "servers/edit/MoveServer.h"

#include "cell/Tag.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "scene/Hnd.h"
#include "servers/edit/XformServerKit.h"
#include "tool/construct/VectorTool.h"

// The panel function table of the move tool's panel.
st_XPanelFuncs* xpanfMove = nullptr;

namespace {

constexpr XformVectorIds c_move_vector{e_MoveCtlOffset, e_MoveCtlStart, e_MoveCtlEnd};

// clang-format off
constexpr auto c_move_rows = ServerRowsOf(
    XformVectorRows(c_move_vector, e_MoveCtlDist),
    XformCloneRows<st_MoveData>(e_MoveCtlCloned, e_MoveCtlCount, e_MoveCtlMode),
    RowFlag(e_MoveCtlShowDist, "Show Distance", AtOptSet(Opt::e_Modify, ModifyOpt::e_MoveShowDist)));
// clang-format on

// The handles and their vector: what the rows do not store.
constexpr ServerForm<st_MoveData> c_move_form{c_move_rows,
                                              &XformVectorGetOf<st_MoveData, c_move_vector>,
                                              &XformVectorSetOf<st_MoveData, c_move_vector>};

} // namespace

void* PanelMove(void* inst) {
    static ServerRowTables const tables(c_move_rows, {});
    return ServerPanel(xpanfMove, tables.Desc(&GetMove, &SetMove, 0), inst);
}

void* GetMove(void* inst, unsigned long id) {
    return c_move_form.Get(inst, id);
}

int SetMove(void* inst, unsigned long id, void* value) {
    return c_move_form.Set(inst, id, value);
}
