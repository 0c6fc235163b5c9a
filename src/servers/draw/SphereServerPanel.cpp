/*
 * Builds the sphere tool's panel and answers its controls from one compile-time list of rows. The
 * list feeds both the tables from which the panel is made and the form that reads and writes the
 * values, so a row changed there changes the two together. The host reaches the values through
 * GetSphere and SetSphere, whose addresses PanelSphere passes on.
 */
#include "servers/draw/SphereServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/PrimSph.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/CircTool.h"

#include <cmath>

// The panel function table of the sphere tool's panel.
st_XPanelFuncs* xpanfSphere = nullptr;

namespace {

// clang-format off
constexpr auto c_sph_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    c_server_prim_row_bool.EndsGroup(),
    c_server_prim_row_geometry,
    RowCount(e_SphCtlSides, "Sides per Seg", AtOptSet(Opt::e_Sph, SphObjOpt::e_Sides)).Range(1, c_primMaxSphereSides).When(&ServerPrimShowsBool).EndsGroup(),
    RowChoice(e_SphCtlBaseMode, "Base Mode").Names(c_server_circ_mode_names).Buttons(),
    RowPosition(e_SphCtlCenter, "Center"),
    ServerPrimRowSize(e_SphCtlRadiusA, "Radius A"),
    ServerPrimRowSize(e_SphCtlRadiusB, "Radius B"),
    RowLength(e_SphCtlDepth, "Depth").Fold(ServerFold::Signed).EndsGroup(),
    c_server_uv_rows,
    RowFlag(e_SphCtlShowRad, "show radius (diameter)", AtOptSet(Opt::e_Sph, SphObjOpt::e_ShowRad)));
// clang-format on

constexpr ServerPrimCircIds c_sph_circ{e_SphCtlBaseMode, e_SphCtlCenter, e_SphCtlRadiusA,
                                       e_SphCtlRadiusB,  e_SphCtlDepth,  Opt::e_Sph,
                                       SphObjOpt::e_Mode};

// Rows such as Center, the radii and Depth name no option field, so this getter and setter pair
// serves them, with the control ids taken from c_sph_circ.
constexpr ServerForm<st_SphereData> c_sph_form{
    c_sph_rows, &ServerPrimCircUVGetOf<st_SphereData, c_sph_circ>,
    &ServerPrimCircUVSetOf<st_SphereData, c_sph_circ, c_sph_rows>};

} // namespace

void* PanelSphere(void* inst) {
    // A local static: built at the first call and reused by later ones.
    static ServerRowTables const tables(c_sph_rows, {});
    return ServerPanel(xpanfSphere, tables.Desc(&GetSphere, &SetSphere, 0), inst);
}

void* GetSphere(void* inst, unsigned long id) {
    return c_sph_form.Get(inst, id);
}

int SetSphere(void* inst, unsigned long id, void* value) {
    return c_sph_form.Set(inst, id, value);
}
