/*
 * Describes the vector clone panel with one constexpr table of rows and serves its values through
 * one form. The panel description and the get and set calls share that table, so a control added
 * there reaches all three. The offset and both handle positions go to the vector's own get and set
 * instead.
 */
#include "servers/edit/VectorCloneServer.h"

#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "servers/edit/XformServerKit.h"
#include "tool/construct/VectorTool.h"

// The panel function table of the vector clone tool's panel.
st_XPanelFuncs* xpanfVectorClone = nullptr;

namespace {

constexpr XformVectorIds c_vector_clone_vector{e_VectorCloneCtlOffset, e_VectorCloneCtlStart,
                                               e_VectorCloneCtlEnd};

// clang-format off
constexpr auto c_vector_clone_rows = ServerRowsOf(
    XformVectorRows(c_vector_clone_vector, e_VectorCloneCtlDist),
    XformCountRows<st_VectorCloneData>(e_VectorCloneCtlCount, e_VectorCloneCtlMode),
    RowFlag(e_VectorCloneCtlShowDist, "Show Distance", AtOptSet(Opt::e_Modify, ModifyOpt::e_MoveShowDist)));
// clang-format on

// The handles and their vector: what the rows do not store.
constexpr ServerForm<st_VectorCloneData> c_vector_clone_form{
    c_vector_clone_rows, &XformVectorGetOf<st_VectorCloneData, c_vector_clone_vector>,
    &XformVectorSetOf<st_VectorCloneData, c_vector_clone_vector>};

} // namespace

void* PanelVectorClone(void* inst) {
    // Static, so the tables are built on the first call and outlive it for whatever the panel
    // keeps.
    static ServerRowTables const tables(c_vector_clone_rows, {});
    return ServerPanel(xpanfVectorClone, tables.Desc(&GetVectorClone, &SetVectorClone, 0), inst);
}

void* GetVectorClone(void* inst, unsigned long id) {
    return c_vector_clone_form.Get(inst, id);
}

int SetVectorClone(void* inst, unsigned long id, void* value) {
    return c_vector_clone_form.Set(inst, id, value);
}
