/*
 * Describes the conversion tool's panel as one constexpr row table, which the panel builder and
 * the get and set callbacks share.
 */
#include "servers/edit/QuadNurbsServer.h"

// The panel function table of the quad-to-NURBS tool's panel.
st_XPanelFuncs* xpanfQuadNurbs = nullptr;

namespace {

// The stored int is the index into this list, so 1 reads "Interpolated"; the null ends the list.
char const* const c_quad_nurbs_mode_names[] = {"Control Points", "Interpolated", nullptr};

constexpr auto c_quad_nurbs_rows =
    ServerRowsOf(RowChoice(e_QuadNurbsCtlMode, "Conversion Mode", AtLeg(c_quad_nurbs_leg_mode))
                     .Names(c_quad_nurbs_mode_names)
                     .Buttons());

constexpr ServerForm<st_QuadNurbsData> c_quad_nurbs_form{c_quad_nurbs_rows};

} // namespace

void* PanelQuadNurbs(void* inst) {
    // Built at the first call and kept for the later ones.
    static ServerRowTables const tables(c_quad_nurbs_rows, {});
    return ServerPanel(xpanfQuadNurbs, tables.Desc(&GetQuadNurbs, &SetQuadNurbs, 0), inst);
}

void* GetQuadNurbs(void* inst, unsigned long id) {
    return c_quad_nurbs_form.Get(inst, id);
}

int SetQuadNurbs(void* inst, unsigned long id, void* value) {
    return c_quad_nurbs_form.Set(inst, id, value);
}
