/*
 * Lays out the panel of the extrude-along-a-vector tool and routes its values: the length goes to
 * the vector tool, the two flags go to the legacy options, and the UV block passes through a get
 * and a set function that share one record description.
 */
#include "servers/legacy/ExtrudeToolServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "options/Opt.h"
#include "servers/frame/PrimServerKit.h"
#include "servers/frame/ServerUV.h"

// The panel function table of the extrude-along-a-vector panel.
st_XPanelFuncs* xpanfExtrude = nullptr;

namespace {

// These are the two places BuildExtrude hands to ServerUVOptions, so the panel edits what the
// build reads; change both together.
constexpr ServerUVRecord c_extrude_tool_uv{LegacyLeg::c_extrude_uv, LegacyLeg::c_extrude_uv_cell};

bool ExtrudeToolPolygons(void*) {
    // Choice 0 means polygons. A missing tag counts as 0 too, matching BuildExtrude, which then
    // passes 0 as the type.
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v == nullptr || *v == 0;
}

// clang-format off
constexpr auto c_extrude_tool_rows = ServerRowsOf(
    c_server_prim_row_geometry,
    RowFlag(e_ExtrudeToolCtlExtend, "Extend Mode", AtLeg(LegacyLeg::c_extrude_extend)),
    RowLength(e_CtlFreezeErr, "max freeze error", AtCommon()).When(&ExtrudeToolPolygons),
    RowLength(e_ExtrudeToolCtlDist, "Offset", AtTool(VectorTool::e_Dist)).Sized().EndsGroup(),
    c_server_uv_rows,
    RowFlag(e_ExtrudeToolCtlShowDim, "Show Dimension", AtLeg(LegacyLeg::c_extrude_show_dim)));
// clang-format on

void* ExtrudeToolOwnGet(st_ExtrudeToolData&, unsigned long id) {
    return ServerGetUV(c_extrude_tool_uv, id);
}

bool ExtrudeToolOwnSet(st_ExtrudeToolData&, unsigned long id, void* value) {
    // A UV value that does not apply now is not taken.
    return ServerIsUVCtl(id) && ServerSetUV(c_extrude_tool_uv, id, value);
}

constexpr ServerForm<st_ExtrudeToolData> c_extrude_tool_form{
    c_extrude_tool_rows, &ExtrudeToolOwnGet, &ExtrudeToolOwnSet};

} // namespace

void* PanelExtrude(void* inst) {
    // One set of tables serves every panel made here; it is static so that it outlives this call.
    static ServerRowTables const tables(c_extrude_tool_rows, {});
    return ServerPanel(xpanfExtrude, tables.Desc(&GetExtrude, &SetExtrude, 0), inst);
}

void* GetExtrude(void* inst, unsigned long id) {
    return c_extrude_tool_form.Get(inst, id);
}

int SetExtrude(void* inst, unsigned long id, void* value) {
    return c_extrude_tool_form.Set(inst, id, value);
}
