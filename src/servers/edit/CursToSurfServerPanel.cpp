#include "servers/edit/CursToSurfServer.h"

#include "servers/frame/PrimServerKit.h"

// The panel function table of the curves-to-surface tool's panel.
st_XPanelFuncs* xpanfCursToSurf = nullptr;

namespace {

// clang-format off
constexpr auto c_curs_to_surf_rows = ServerRowsOf(
    c_server_prim_row_geometry,
    RowLength(e_CtlFreezeErr, "max freeze error", AtCommon()).EndsGroup(),
    RowFlag(e_CursToSurfCtlConvex, "Convex Polygons", AtLeg(CursToSurfLeg::c_convex)),
    RowFlag(e_CursToSurfCtlHoles, "Make Holes", AtLeg(CursToSurfLeg::c_holes)),
    RowFlag(e_CursToSurfCtlRemove, "Remove Curves", AtLeg(CursToSurfLeg::c_remove)),
    RowFlag(e_CursToSurfCtlFlip, "Flip Polygons", AtLeg(CursToSurfLeg::c_flip)));
// clang-format on

// Every control is a row: nothing of the record's own.
constexpr ServerForm<st_CursToSurfData> c_curs_to_surf_form{c_curs_to_surf_rows};

} // namespace

void* PanelCursToSurf(void* inst) {
    static ServerRowTables const tables(c_curs_to_surf_rows, {});
    return ServerPanel(xpanfCursToSurf, tables.Desc(&GetCursToSurf, &SetCursToSurf, 0), inst);
}

void* GetCursToSurf(void* inst, unsigned long id) {
    return c_curs_to_surf_form.Get(inst, id);
}

int SetCursToSurf(void* inst, unsigned long id, void* value) {
    return c_curs_to_surf_form.Set(inst, id, value);
}
