/*
 * Describes the n-gon roof's panel and routes its values. Controls tied to an option tag name that
 * tag in their row, while the slope, the circle's values and the UV settings go through the two
 * own-value functions. These try the owners in a fixed order, slope, circle, then UV, and the form
 * joins them to the row table for GetRoofCircle and SetRoofCircle.
 */
#include "servers/arch/RoofCircleServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/prim/PrimOpt.h"
#include "objects/roof/Roof.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "tool/construct/CircTool.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/PrimServerKit.h"

#include <algorithm>

namespace {

// The order of the names is their meaning, since a choice is stored as a number. The nullptr ends
// the list.
char const* const c_roof_circle_tip_names[] = {"Tip", "Edge", nullptr};
char const* const c_roof_circle_base_names[] = {"Radius", "Diameter", "3point", "Elliptic",
                                                nullptr};
// Fewer edges make no roof.
constexpr int c_roof_circle_min_sides = 3;

// clang-format off
constexpr auto c_roof_circle_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    RowChoice(e_RoofCircleCtlTipEdge, "Mode", AtOptSet(Opt::e_NGonRoof, NGonRoofObjOpt::e_TipEdge)).Names(c_roof_circle_tip_names),
    ArchRowSideSlope(e_RoofCtlSideSlope, "Slope"),
    RowCount(e_RoofCircleCtlSides, "Edge Count", AtOptSet(Opt::e_NGonRoof, NGonRoofObjOpt::e_Sides)).Range(c_roof_circle_min_sides, c_roofMaxSides).EndsGroup(),
    RowChoice(e_RoofCircleCtlBaseMode, "Base Mode").Names(c_roof_circle_base_names).Buttons(),
    RowPosition(e_RoofCircleCtlCenter, "Center"),
    RowLength(e_RoofCircleCtlRadiusA, "Radius A").AtLeast(c_roofMinRadius),
    RowLength(e_RoofCircleCtlRadiusB, "Radius B").AtLeast(c_roofMinRadius).EndsGroup(),
    c_server_uv_rows,
    RowFlag(e_RoofCircleCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Cyl, CylObjOpt::e_ShowDim)));
// clang-format on

st_XPanelFuncs* s_roof_circle_xpanf = nullptr;

// The circle tool keeps its mode (linked to the n-gon roof's "Mode").
constexpr ServerPrimCircIds c_roof_circle_circ{e_RoofCircleCtlBaseMode,
                                               e_RoofCircleCtlCenter,
                                               e_RoofCircleCtlRadiusA,
                                               e_RoofCircleCtlRadiusB,
                                               0,
                                               -1,
                                               0};

// The slope shared with the other roofs, the circle tool and the UV record.
void* RoofCircleGetOwn(st_RoofCircleData& d, unsigned long id) {
    // The slope belongs to the option set shared by the roofs, not to the circle tool, so it is
    // settled before the tool is asked.
    if (id == e_RoofCtlSideSlope) return ArchGetRoof(id);
    void* v = nullptr;
    // The returned bool, not v, tells whether the id was the circle's. For example, 0x8012
    // ("Radius A") is listed in c_roof_circle_circ and can be answered here, while a UV id goes on
    // to the line below.
    if (ServerPrimCircGet(*d.tool, c_roof_circle_circ, id, v)) return v;
    return ArchGetUV(c_arch_uv_roof, id);
}

bool RoofCircleSetOwn(st_RoofCircleData& d, unsigned long id, void* value) {
    // Refused here, so the setters below can count on a value to read.
    if (value == nullptr) return false;
    // Its result is final: a slope that is not taken is not offered to the circle or the UV
    // record.
    if (id == e_RoofCtlSideSlope) return ArchSetRoof(id, value, c_roof_circle_rows);
    if (ServerPrimCircSet(*d.tool, c_roof_circle_circ, c_roof_circle_rows, id, value)) return true;
    // An id that is no UV control ends as false, which tells the form that nobody here took it.
    return ArchIsUVCtl(id) && ArchSetUV(c_arch_uv_roof, id, value);
}

constexpr ServerForm<st_RoofCircleData> c_roof_circle_form{c_roof_circle_rows, &RoofCircleGetOwn,
                                                           &RoofCircleSetOwn};

} // namespace

void* PanelRoofCircle(void* inst) {
    // Made once and shared by all instances, as the rows are constant and hold nothing of a single
    // tool.
    static ServerRowTables const tables(c_roof_circle_rows, {});
    return ServerPanel(s_roof_circle_xpanf, tables.Desc(&GetRoofCircle, &SetRoofCircle, 0), inst);
}

void* GetRoofCircle(void* inst, unsigned long id) {
    return c_roof_circle_form.Get(inst, id);
}

int SetRoofCircle(void* inst, unsigned long id, void* value) {
    // Goes straight to the form, so the function table kept for the panel plays no part in a set
    // here.
    return c_roof_circle_form.Set(inst, id, value);
}
