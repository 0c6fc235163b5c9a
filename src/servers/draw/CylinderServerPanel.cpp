/*
 * Describes the cylinder panel as one table of rows and answers the host's reads and writes of its
 * controls from that table. Rows tied to an option set or a tool tag carry their own storage
 * place; the base mode, centre, radii and depth carry none and are served by the shared circle
 * functions, which know them through the id list.
 */
#include "servers/draw/CylinderServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objbase/BoolObj.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/PrimOpt.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/CircTool.h"

#include <cmath>

// The panel function table of the cylinder tool's panel.
st_XPanelFuncs* xpanfCylinder = nullptr;

namespace {

// The position in this list is the stored value, so the order must match the test for 2 in
// CylIsTube; the null ends the list.
char const* const c_cyl_prim_names[] = {"Cylinder", "Cone", "Tube", nullptr};

// Only a tube has a wall offset.
bool CylIsTube(void* /*inst*/) {
    return ServerPrimOptInt(Opt::e_Cyl, CylObjOpt::e_Prim) == 2;
}

constexpr ServerAt CylAt(int tag) {
    return AtOptSet(Opt::e_Cyl, tag);
}

// clang-format off
constexpr auto c_cyl_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    c_server_prim_row_bool,
    c_server_prim_row_reduce.EndsGroup(),
    RowChoice(e_CylCtlPrimitive, "Primitive", CylAt(CylObjOpt::e_Prim)).Names(c_cyl_prim_names),
    c_server_prim_row_geometry,
    RowCount(e_CylCtlSides, "Sides per Seg", CylAt(CylObjOpt::e_Sides)).Range(1, c_primMaxSides).When(&ServerPrimShowsBool),
    RowLength(e_CylCtlOffset, "Offset", CylAt(CylObjOpt::e_Offset)).When(&CylIsTube).EndsGroup(),
    RowChoice(e_CylCtlBaseMode, "Base Mode").Names(c_server_circ_mode_names).Buttons(),
    RowPosition(e_CylCtlCenter, "Center"),
    ServerPrimRowSize(e_CylCtlRadiusA, "Radius A"),
    ServerPrimRowSize(e_CylCtlRadiusB, "Radius B"),
    RowChoice(e_CylCtl2D3D, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_CylCtlDepth, "Depth").Fold(ServerFold::Signed).EndsGroup(),
    c_server_uv_rows,
    RowFlag(e_CylCtlShowDim, "Show Dimension", CylAt(CylObjOpt::e_ShowDim)));
// clang-format on

constexpr ServerPrimCircIds c_cyl_circ{e_CylCtlBaseMode, e_CylCtlCenter, e_CylCtlRadiusA,
                                       e_CylCtlRadiusB,  e_CylCtlDepth,  Opt::e_Cyl,
                                       CylObjOpt::e_Mode};

// The getter and setter are instantiated with this panel's ids, and the setter also with its rows,
// so a new circle control has to appear in both tables.
constexpr ServerForm<st_CylinderData> c_cyl_form{
    c_cyl_rows, &ServerPrimCircUVGetOf<st_CylinderData, c_cyl_circ>,
    &ServerPrimCircUVSetOf<st_CylinderData, c_cyl_circ, c_cyl_rows>};

} // namespace

void* PanelCylinder(void* inst) {
    // Built on the first call and kept, so later panels reuse the same row tables.
    static ServerRowTables const tables(c_cyl_rows, {});
    return ServerPanel(xpanfCylinder, tables.Desc(&GetCylinder, &SetCylinder, 0), inst);
}

void* GetCylinder(void* inst, unsigned long id) {
    return c_cyl_form.Get(inst, id);
}

int SetCylinder(void* inst, unsigned long id, void* value) {
    return c_cyl_form.Set(inst, id, value);
}
