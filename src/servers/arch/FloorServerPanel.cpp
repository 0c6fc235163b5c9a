#include "servers/arch/FloorServer.h"
#include "servers/frame/PrimServerKit.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwShapeLibrary.h"
#include "objects/arch/FloorObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

char const* const c_floor_ceil_mode[] = {"Floor", "Ceiling", nullptr};

bool FloorIs3D(void* /*inst*/) {
    int const* mode = ServerTagInt(ServerOptSetTag(Opt::e_Floor, FloorObjOpt::e_Mode2D3D));
    return mode != nullptr && *mode != 0;
}
// The floor's freeze tolerance is fixed at its own scale, not the view's.
void FloorFreezeTaken(void* /*inst*/) {
    if (g_opt.m_obj != nullptr) g_opt.m_obj->FreezeErrFix(c_floor_scale);
}

// The offset and the thickness are stored as typed: their sign picks the side of the outline
// and of the ground the slab takes.
// clang-format off
constexpr auto c_floor_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface,
    RowPop(e_CtlViewport, "Ground Viewport").Names(c_arch_paxis_names).EndsGroup(),
    c_server_prim_row_geometry,
    RowLength(e_CtlFreezeErr, "Freeze Tolerance", AtOpt(Opt::e_FreezeErr)).When(&ServerPrimShowsBool).Then(&FloorFreezeTaken).EndsGroup(),
    RowChoice(e_FloorCtlMode, "Floor Mode", AtOptSet(Opt::e_Floor, FloorObjOpt::e_Mode)).Names(c_floor_ceil_mode),
    RowFlag(e_FloorCtlReduce, "Reduce", AtOptSet(Opt::e_Floor, FloorObjOpt::e_Reduce)),
    RowCount(e_FloorCtlCount, "Count", AtOptSet(Opt::e_Floor, FloorObjOpt::e_Count)).Range(1),
    RowLength(e_FloorCtlOffset, "Offset", AtOptSet(Opt::e_Floor, FloorObjOpt::e_Offset)).Fold(ServerFold::Signed),
    RowLength(e_FloorCtlOffsetTol, "Offset Tolerance").Clamp(c_floor_limit, std::numeric_limits<double>::max()).EndsGroup(),
    RowChoice(e_FloorCtl2D3D, "Geom Mode", AtOptSet(Opt::e_Floor, FloorObjOpt::e_Mode2D3D)).Names(c_server_dim_names),
    RowLength(e_FloorCtlThickness, "Thickness", AtOptSet(Opt::e_Floor, FloorObjOpt::e_Thickness)).Fold(ServerFold::Signed).When(&FloorIs3D).EndsGroup(),
    c_server_uv_rows,
    RowFlag(e_FloorCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Floor, FloorObjOpt::e_ShowDim)));
// clang-format on

st_XPanelFuncs* xpanfFloor = nullptr;

// The panel shows a copy of the legacy block's offset tolerance, raised to the floor limit.
double s_floor_offset_tol = c_floor_limit;

double* FloorOffsetTol() {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr) return nullptr;
    double const v = leg->Double(c_floor_off_offset_tol);
    double const raised = std::isfinite(v) ? std::max(v, c_floor_limit) : c_floor_limit;
    if (raised != v) leg->SetDouble(c_floor_off_offset_tol, raised);
    s_floor_offset_tol = raised;
    return &s_floor_offset_tol;
}

// The ground axis of the record, the legacy block's offset tolerance (at least the floor limit)
// and the UV record, with polygon output only.
void* FloorGetOwn(st_FloorData& d, unsigned long id) {
    switch (id) {
    case e_CtlViewport:
        return &d.groundAxis;
    case e_FloorCtlOffsetTol:
        return FloorOffsetTol();
    default:
        return ArchIsUVCtl(id) && ServerPrimPolygons() ? ArchGetUV(c_arch_uv_floor, id) : nullptr;
    }
}

bool FloorSetOwn(st_FloorData& d, unsigned long id, void* value) {
    if (value == nullptr) return false;
    int const in = ArchValueInt(value);
    switch (id) {
    case e_CtlViewport:
        d.groundAxis = ServerWrapChoice(in, c_floor_axis_count);
        return true;
    case e_FloorCtlOffsetTol:
        if (OptLeg* leg = options.m_obj; leg != nullptr) {
            double v = ArchValueDouble(value);
            if (ServerRowFold(*ServerFindRow(c_floor_rows, id), v))
                leg->SetDouble(c_floor_off_offset_tol, v);
        }
        return true;
    default:
        return ArchIsUVCtl(id) && ServerPrimPolygons() && ArchSetUV(c_arch_uv_floor, id, value);
    }
}

constexpr ServerForm<st_FloorData> c_floor_form{c_floor_rows, &FloorGetOwn, &FloorSetOwn};

} // namespace

void* PanelFloor(void* inst) {
    static ServerRowTables const tables(c_floor_rows, {});
    void* panel = ServerPanel(xpanfFloor, tables.Desc(&GetFloor, &SetFloor, 0), inst);
    // The floor panel shows no library.
    LwLibPanelBind(xpanfFloor, nullptr, nullptr, nullptr, nullptr);
    return panel;
}

void* GetFloor(void* inst, unsigned long id) {
    return c_floor_form.Get(inst, id);
}

int SetFloor(void* inst, unsigned long id, void* value) {
    return c_floor_form.Set(inst, id, value);
}
