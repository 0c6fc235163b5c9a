/*
 * One table of rows describes the controls and serves twice: the panel is built from it, and the
 * get and set callbacks use it to find where a control's value lives. The rows common to the
 * clone-to servers stand around the tool's own, whose values are kept under tags of the clone
 * object, so a new control needs an id and a row here but no code in the callbacks.
 */
#include "servers/edit/CloneToSurfaceServer.h"

#include "objects/clone/SurfaceClone.h"

// The clone-to-surface panel.
XPanelId panelSpray = nullptr;

namespace {

st_XPanelFuncs* s_clone_to_surface_funcs = nullptr;

inline constexpr char const* c_clone_sur_count_names[] = {"absolute", "per sq.unit", nullptr};

// Asked of the instance's own clone object, so the "Area Cut" row depends on how that object picks
// at the moment.
bool CloneSurIsAreaPick(void* inst) {
    return CloneToData(inst).clone->IsAreaPick();
}

constexpr ServerAt CloneSurData(int tag) {
    return AtOwnTag(CloneObj::e_TagData, tag);
}

// clang-format off
constexpr auto c_clone_to_surface_rows = ServerRowsOf(
    c_clone_to_source_rows,
    c_clone_to_lib_rows,
    RowFlag(e_CloneSurCtlAreaCut, "Area Cut", AtOwnTag(CloneObj::e_TagBoolean, c_clone_to_self))
        .When(&CloneSurIsAreaPick),
    RowChoice(e_CloneSurCtlCountMode, "Count Mode", CloneSurData(SurfaceCloneOpt::e_CountMode))
        .Names(c_clone_sur_count_names),
    RowCount(e_CloneSurCtlCount, "Count", CloneSurData(SurfaceCloneOpt::e_Count)).Range(1, c_row_copies_as_typed),
    RowFlag(e_CloneSurCtlRandRot, "Rand Rotate", CloneSurData(SurfaceCloneOpt::e_RandRot)),
    CloneToRowRandScale(e_CloneSurCtlRandScale, "Rand Scale", CloneSurData(SurfaceCloneOpt::e_RandScale)).EndsGroup(),
    c_clone_to_coll_rows);
// clang-format on

constexpr auto const& c_clone_to_surface_form = c_clone_to_form<c_clone_to_surface_rows>;

} // namespace

void* PanelCloneToSurface(void* inst) {
    // Static, so the tables are built on the first call and outlive it; later panels reuse them.
    static ServerRowTables const tables(c_clone_to_surface_rows, {});
    return CloneToPanel(s_clone_to_surface_funcs, panelSpray, tables, c_clone_to_surface_rows,
                        &GetCloneToSurface, &SetCloneToSurface, 0, inst);
}

void* GetCloneToSurface(void* inst, unsigned long id) {
    return c_clone_to_surface_form.Get(inst, id);
}

int SetCloneToSurface(void* inst, unsigned long id, void* value) {
    return c_clone_to_surface_form.Set(inst, id, value);
}
