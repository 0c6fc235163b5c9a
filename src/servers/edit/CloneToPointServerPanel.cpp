/*
 * Describes the point clone's panel as a constant row table, read by the panel and by the form
 * behind the get and set callbacks. PanelCloneToPoint must run for the instance to receive these
 * rows, which the build later checks for refused values.
 */
#include "servers/edit/CloneToPointServer.h"

#include "objects/clone/PointClone.h"

// The clone-to-point panel.
XPanelId panelPointClone = nullptr;

namespace {

st_XPanelFuncs* s_clone_to_point_funcs = nullptr;

// Addresses a tag in the clone's data set, where CloneToRowTag looks it up by set and then by tag.
constexpr ServerAt ClonePntData(int tag) {
    return AtOwnTag(CloneObj::e_TagData, tag);
}

// clang-format off
constexpr auto c_clone_to_point_rows = ServerRowsOf(
    c_clone_to_source_rows,
    c_clone_to_lib_rows,
    RowFlag(e_ClonePntCtlRotHnd, "Rotate Handle", ClonePntData(PointCloneOpt::e_RotHnd)).EndsGroup(),
    RowAngle(e_ClonePntCtlRandRot, "Rand Rotate", ClonePntData(PointCloneOpt::e_RandRot)),
    CloneToRowRandScale(e_ClonePntCtlRandScale, "Rand Scale", ClonePntData(PointCloneOpt::e_RandScale)).EndsGroup(),
    c_clone_to_coll_rows_no_self);
// clang-format on

constexpr auto const& c_clone_to_point_form = c_clone_to_form<c_clone_to_point_rows>;

} // namespace

void* PanelCloneToPoint(void* inst) {
    static ServerRowTables const tables(c_clone_to_point_rows, {});
    return CloneToPanel(s_clone_to_point_funcs, panelPointClone, tables, c_clone_to_point_rows,
                        &GetCloneToPoint, &SetCloneToPoint, 0, inst);
}

void* GetCloneToPoint(void* inst, unsigned long id) {
    return c_clone_to_point_form.Get(inst, id);
}

int SetCloneToPoint(void* inst, unsigned long id, void* value) {
    return c_clone_to_point_form.Set(inst, id, value);
}
