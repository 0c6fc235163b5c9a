#include "servers/arch/FloorServer.h"
#include "servers/draw/PrimServerKit.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwShapeLibrary.h"
#include "objects/arch/FloorObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"

#include <algorithm>
#include <cmath>

namespace {

// clang-format off
st_XPanelControl const c_floor_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_CtlViewport, "Ground Viewport", "iPopChoice"},
    {e_CtlGeometryType, "Geometry Type", "iChoice"},
    {e_CtlFreezeErr, "Freeze Tolerance", "distance"},
    {e_FloorCtlMode, "Floor Mode", "iChoice"},
    {e_FloorCtlReduce, "Reduce", "iBoolean"},
    {e_FloorCtlCount, "Count", "integer"},
    {e_FloorCtlOffset, "Offset", "distance"},
    {e_FloorCtlOffsetTol, "Offset Tolerance", "distance"},
    {e_FloorCtl2D3D, "Geom Mode", "iChoice"},
    {e_FloorCtlThickness, "Thickness", "distance"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_FloorCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_floor_paxis_names[] = {"Right",  "Top",  "Front", "Left",
                                           "Bottom", "Back", nullptr};
char const* const c_floor_polygonnurbs[] = {"polygons", "nurbs", nullptr};
char const* const c_floor_ceil_mode[] = {"Floor", "Ceiling", nullptr};
char const* const c_floor_geom_mode[] = {"2D", "3D", nullptr};

void* const c_floor_hints[] = {ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                               ServerHintWord(e_CtlSurface),
                               ServerHintFunc(&get_surfcount),
                               ServerHintFunc(&get_surfname),
                               ServerHintWord(VH_XPHINT_NAMES),
                               ServerHintWord(e_CtlSketchColor),
                               ServerHintPtr(c_server_sketch_color_names),
                               nullptr,
                               ServerHintWord(VH_XPHINT_NAMES),
                               ServerHintWord(e_CtlViewport),
                               ServerHintPtr(c_floor_paxis_names),
                               nullptr,
                               ServerHintWord(VH_XPHINT_NAMES),
                               ServerHintWord(e_CtlGeometryType),
                               ServerHintPtr(c_floor_polygonnurbs),
                               nullptr,
                               ServerHintWord(VH_XPHINT_NAMES),
                               ServerHintWord(e_FloorCtlMode),
                               ServerHintPtr(c_floor_ceil_mode),
                               nullptr,
                               ServerHintWord(VH_XPHINT_NAMES),
                               ServerHintWord(e_FloorCtl2D3D),
                               ServerHintPtr(c_floor_geom_mode),
                               nullptr,
                               ServerHintWord(VH_XPHINT_GROUP_END),
                               ServerHintWord(e_CtlViewport),
                               ServerHintWord(e_CtlFreezeErr),
                               ServerHintWord(e_FloorCtlOffsetTol),
                               ServerHintWord(e_FloorCtlThickness),
                               ServerHintWord(e_CtlVSize),
                               nullptr,
                               nullptr};

st_XPanelFuncs* xpanfFloor = nullptr;

Tag* FloorPanelTag(int tag) {
    return ServerOptSetTag(Opt::e_Floor, tag);
}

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

} // namespace

void* PanelFloor(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_floor_ctl);
    ServerPanelDesc const desc{c_floor_ctl, cdata.data(), &GetFloor, &SetFloor, c_floor_hints, 0};
    void* panel = ServerPanel(xpanfFloor, desc, inst);
    // The floor panel shows no library.
    LwLibPanelBind(xpanfFloor, nullptr, nullptr, nullptr, nullptr);
    return panel;
}

void* GetFloor(void* inst, unsigned long id) {
    auto* d = static_cast<st_FloorData*>(inst);
    if (d == nullptr) return nullptr;
    switch (id) {
    case e_CtlSketchColor:
        return ServerGetCommon(id);
    case e_CtlSurface:
        return ArchSurfaceIndex();
    case e_CtlViewport:
        return &d->groundAxis;
    case e_CtlGeometryType:
        return ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    case e_CtlFreezeErr:
        return ServerPrimPolygons() ? ServerTagDouble(ServerOptTag(Opt::e_FreezeErr)) : nullptr;
    case e_FloorCtlMode:
        return ServerTagInt(FloorPanelTag(FloorObjOpt::e_Mode));
    case e_FloorCtlReduce:
        return ServerTagInt(FloorPanelTag(FloorObjOpt::e_Reduce));
    case e_FloorCtlCount:
        return ServerTagInt(FloorPanelTag(FloorObjOpt::e_Count));
    case e_FloorCtlOffset:
        return ServerTagDouble(FloorPanelTag(FloorObjOpt::e_Offset));
    case e_FloorCtlOffsetTol:
        return FloorOffsetTol();
    case e_FloorCtl2D3D:
        return ServerTagInt(FloorPanelTag(FloorObjOpt::e_Mode2D3D));
    case e_FloorCtlThickness: {
        int const* mode = ServerTagInt(FloorPanelTag(FloorObjOpt::e_Mode2D3D));
        if (mode == nullptr || *mode == 0) return nullptr;
        return ServerTagDouble(FloorPanelTag(FloorObjOpt::e_Thickness));
    }
    case e_FloorCtlShowDim:
        return ServerTagInt(FloorPanelTag(FloorObjOpt::e_ShowDim));
    default:
        if (ArchIsUVCtl(id) && ServerPrimPolygons()) return ArchGetUV(c_arch_uv_floor, id);
        return nullptr;
    }
}

int SetFloor(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_FloorData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    int const in = ArchValueInt(value);
    switch (id) {
    case e_CtlSketchColor:
        ServerSetCommon(id, value);
        break;
    case e_CtlSurface:
        *ArchSurfaceIndex() = std::max(in, 0);
        break;
    case e_CtlViewport:
        // One of the six views, a negative choice counted from the end.
        d->groundAxis = ServerWrapChoice(in, c_floor_axis_count);
        break;
    case e_CtlGeometryType:
        ArchStoreChoice(ServerOptTag(Opt::e_PolygonsNurbs), in, 2);
        break;
    case e_CtlFreezeErr:
        if (ArchStoreDistance(ServerOptTag(Opt::e_FreezeErr), ArchValueDouble(value)) &&
            g_opt.m_obj != nullptr)
            g_opt.m_obj->FreezeErrFix(c_floor_scale);
        break;
    case e_FloorCtlMode:
        ArchStoreChoice(FloorPanelTag(FloorObjOpt::e_Mode), in, 2);
        break;
    case e_FloorCtlReduce:
        ArchStoreFlag(FloorPanelTag(FloorObjOpt::e_Reduce), in);
        break;
    case e_FloorCtlCount:
        ArchStoreInt(FloorPanelTag(FloorObjOpt::e_Count), std::max(in, 1));
        break;
    case e_FloorCtlOffset:
        ArchStoreDistance(FloorPanelTag(FloorObjOpt::e_Offset), ArchValueDouble(value));
        break;
    case e_FloorCtlOffsetTol:
        if (OptLeg* leg = options.m_obj; leg != nullptr && std::isfinite(ArchValueDouble(value)))
            leg->SetDouble(c_floor_off_offset_tol, std::max(ArchValueDouble(value), c_floor_limit));
        break;
    case e_FloorCtl2D3D:
        ArchStoreChoice(FloorPanelTag(FloorObjOpt::e_Mode2D3D), in, 2);
        break;
    case e_FloorCtlThickness:
        ArchStoreDistance(FloorPanelTag(FloorObjOpt::e_Thickness), ArchValueDouble(value));
        break;
    case e_FloorCtlShowDim:
        ArchStoreFlag(FloorPanelTag(FloorObjOpt::e_ShowDim), in);
        break;
    default:
        if (!ArchIsUVCtl(id)) return VH_XPSET_IGNORED;
        if (!ServerPrimPolygons() || !ArchSetUV(c_arch_uv_floor, id, value))
            return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(nullptr, d->codes);
}
