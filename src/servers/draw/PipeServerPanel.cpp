#include "servers/draw/PipeServer.h"
#include "servers/draw/PrimServerKit.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "objects/prim/PrimOpt.h"
#include "options/Opt.h"
#include "tool/construct/NetPnt.h"
#include "tool/construct/NetTool.h"

#include <cmath>

// The panel function table of the pipe tool's panel.
st_XPanelFuncs* xpanfPipe = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_pipe_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_CtlGeometryType, "Geometry Type", "iChoice"},
    {e_CtlBoolMode, "Polygon Boolean", "iChoice"},
    {e_CtlReduce, "Reduce", "iBoolean"},
    {e_PipeCtlShape, "Shape Type", "iChoice"},
    {e_PipeCtlWidth, "Width/Diameter", "distance"},
    {e_PipeCtlSides, "Sides per Seg", "integer"},
    {e_PipeCtlRailMode, "Rail Mode", "iChoice"},
    {e_PipeCtlRailDiv, "Rail Divisions", "integer"},
    {e_PipeCtlRadius, "Radius", "distance"},
    {e_PipeCtlOfsMode, "Offset Mode", "iChoice"},
    {e_PipeCtlOffset, "Offset", "distance"},
    {e_CtlChainLocked, "Locked", "iBoolean"},
    {e_CtlChainAutoLock, "Auto Lock", "iBoolean"},
    {e_CtlChainClose, "Close", "vButton"},
    {e_CtlChainDelete, "Delete", "vButton"},
    {e_CtlChainIndex, "Point Index", "integer"},
    {e_CtlChainPos, "Position", "distance3"},
    {e_CtlChainWeight, "Weight", "float"},
    {e_CtlChainRadius, "Radius", "distance"},
    {e_CtlChainDist, "Distance", "distance"},
    {e_CtlChainAngle, "Angle", "angle"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_PipeCtlShowId, "Show Point Index", "iBoolean"},
    {e_PipeCtlShowDist, "Show Distance", "iBoolean"},
    {e_PipeCtlShowAng, "Show Angle", "iBoolean"},
    {e_PipeCtlShowWght, "Show Weight", "iBoolean"},
    {e_PipeCtlShowRad, "Show Radius", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_pipe_offset_names[] = {"off", "Offset", "Handle", nullptr};
char const* const c_pipe_shape_names[] = {"Square", "Circle", nullptr};
char const* const c_pipe_rail_names[] = {"Line", "Curve", "Round", nullptr};
constexpr int c_pipe_rail_modes = 3;
constexpr int c_pipe_rail_curve = 1;
constexpr int c_pipe_rail_round = 2;

void* const c_pipe_hints[] = {ServerHintWord(VH_XPHINT_BUTTON),
                              ServerHintWord(e_CtlChainClose),
                              ServerHintFunc(&BtnPipeCloseClickFunc),
                              ServerHintWord(VH_XPHINT_BUTTON),
                              ServerHintWord(e_CtlChainDelete),
                              ServerHintFunc(&BtnPipeUndoClickFunc),
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_CtlGeometryType),
                              ServerHintPtr(c_server_prim_geometry_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_CtlSketchColor),
                              ServerHintPtr(c_server_sketch_color_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                              ServerHintWord(e_CtlSurface),
                              ServerHintFunc(&get_surfcount),
                              ServerHintFunc(&get_surfname),
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_CtlBoolMode),
                              ServerHintPtr(c_server_prim_bool_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_PipeCtlOfsMode),
                              ServerHintPtr(c_pipe_offset_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_PipeCtlShape),
                              ServerHintPtr(c_pipe_shape_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_PipeCtlRailMode),
                              ServerHintPtr(c_pipe_rail_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_GROUP_END),
                              ServerHintWord(e_CtlSurface),
                              ServerHintWord(e_CtlReduce),
                              ServerHintWord(e_PipeCtlSides),
                              ServerHintWord(e_PipeCtlOffset),
                              ServerHintWord(e_CtlChainDelete),
                              ServerHintWord(e_CtlChainRadius),
                              ServerHintWord(e_CtlChainAngle),
                              ServerHintWord(e_CtlVSize),
                              nullptr,
                              nullptr};

// The shown copy of the legacy block's rail division count.
int s_pipe_rail_div = 1;

Tag* PipeSetTag(int tag) {
    return ServerOptSetTag(Opt::e_Pipe, tag);
}

int PipePanelOpt(int tag) {
    return ServerPrimOptInt(Opt::e_Pipe, tag);
}

} // namespace

void* PanelPipe(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_pipe_ctl);
    ServerPanelDesc const desc{c_pipe_ctl, cdata.data(), &GetPipe,
                               &SetPipe,   c_pipe_hints, e_CtlChainDelete};
    return ServerPanel(xpanfPipe, desc, inst);
}

void BtnPipeCloseClickFunc(XPanelId panel, int controlId) {
    ServerChainButtons<st_PipeData, &xpanfPipe>::Close(panel, controlId);
}

void BtnPipeUndoClickFunc(XPanelId panel, int controlId) {
    ServerChainButtons<st_PipeData, &xpanfPipe>::Delete(panel, controlId);
}

void* GetPipe(void* inst, unsigned long id) {
    auto* d = static_cast<st_PipeData*>(inst);
    if (d == nullptr) return nullptr;
    NetTool& t = *d->tool;
    int const mode = PipePanelOpt(PipeObjOpt::e_Mode);
    switch (id) {
    case e_CtlChainAutoLock:
        return ServerGetCommon(id);
    case e_PipeCtlShape:
        return ServerTagInt(PipeSetTag(PipeObjOpt::e_ShapeType));
    case e_PipeCtlWidth:
        return ServerTagDouble(PipeSetTag(PipeObjOpt::e_Width));
    case e_PipeCtlSides:
        // The sides divide a circle only, and only the polygon form.
        if (!ServerPrimPolygons() || PipePanelOpt(PipeObjOpt::e_ShapeType) != 1 ||
            !(ServerPrimOptDouble(Opt::e_Pipe, PipeObjOpt::e_Width) > 0.0))
            return nullptr;
        return ServerTagInt(PipeSetTag(PipeObjOpt::e_Sides));
    case e_PipeCtlRailMode:
        return ServerTagInt(PipeSetTag(PipeObjOpt::e_Mode));
    case e_PipeCtlRailDiv:
        if (mode != c_pipe_rail_curve && mode != c_pipe_rail_round) return nullptr;
        s_pipe_rail_div = ServerPipeRailDiv();
        return &s_pipe_rail_div;
    case e_PipeCtlRadius:
        if (mode != c_pipe_rail_round) return nullptr;
        return ServerTagDouble(&t.RadiusTag());
    case e_PipeCtlOfsMode:
        return ServerTagInt(PipeSetTag(PipeObjOpt::e_OfsMode));
    case e_PipeCtlOffset:
        if (PipePanelOpt(PipeObjOpt::e_OfsMode) == 0) return nullptr;
        return ServerTagDouble(PipeSetTag(PipeObjOpt::e_Offset));
    case e_CtlChainWeight:
        return mode == c_pipe_rail_curve ? ServerChainPntValue(t, NetPnt::e_Weight) : nullptr;
    case e_CtlChainRadius:
        return mode == c_pipe_rail_round ? ServerChainPntValue(t, NetPnt::e_Radius) : nullptr;
    case e_PipeCtlShowId:
        return ServerTagInt(PipeSetTag(PipeObjOpt::e_ShowId));
    case e_PipeCtlShowDist:
        return ServerTagInt(PipeSetTag(PipeObjOpt::e_ShowDist));
    case e_PipeCtlShowAng:
        return ServerTagInt(PipeSetTag(PipeObjOpt::e_ShowAng));
    case e_PipeCtlShowWght:
        return mode == c_pipe_rail_curve ? ServerTagInt(PipeSetTag(PipeObjOpt::e_ShowWght))
                                         : nullptr;
    case e_PipeCtlShowRad:
        return mode == c_pipe_rail_round ? ServerTagInt(PipeSetTag(PipeObjOpt::e_ShowRad))
                                         : nullptr;
    default:
        if (void* v = ServerPrimGetCommon(id)) return v;
        return ServerGetChain(t, id);
    }
}

int SetPipe(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_PipeData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    NetTool& t = *d->tool;
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_CtlChainAutoLock:
        ServerSetCommon(id, value);
        break;
    case e_PipeCtlShape:
        ServerPrimStoreWrapped(PipeSetTag(PipeObjOpt::e_ShapeType), in, 2);
        break;
    case e_PipeCtlWidth:
        ServerPrimStoreLength(PipeSetTag(PipeObjOpt::e_Width), static_cast<double*>(value));
        break;
    case e_PipeCtlSides:
        // Fewer than one side per quarter makes no ring: raised to 1, and the panel shows it.
        if (Tag* tag = PipeSetTag(PipeObjOpt::e_Sides))
            if (int* v = tag->IntDirt()) *v = in < 1 ? 1 : in;
        if (value != nullptr && in < 1) *static_cast<int*>(value) = 1;
        break;
    case e_PipeCtlRailMode:
        ServerPrimStoreWrapped(PipeSetTag(PipeObjOpt::e_Mode), in, c_pipe_rail_modes);
        PipeRefreshToolVal(*d);
        break;
    case e_PipeCtlRailDiv:
        if (value == nullptr) break;
        ServerPipeSetRailDiv(in);
        if (in < 1) *static_cast<int*>(value) = 1;
        break;
    case e_PipeCtlRadius:
        if (value != nullptr && std::isfinite(*static_cast<double*>(value))) {
            double& v = *static_cast<double*>(value);
            if (v < 0.0) v = 0.0;
            if (DblCell* c = t.RadiusDirtSynap()) c->ValM() = v;
        }
        break;
    case e_PipeCtlOfsMode:
        ServerPrimStoreWrapped(PipeSetTag(PipeObjOpt::e_OfsMode), in, 3);
        break;
    case e_PipeCtlOffset:
        ServerPrimStoreLength(PipeSetTag(PipeObjOpt::e_Offset), static_cast<double*>(value));
        break;
    case e_PipeCtlShowId:
        ServerPrimStoreFlag(PipeSetTag(PipeObjOpt::e_ShowId), in);
        break;
    case e_PipeCtlShowDist:
        ServerPrimStoreFlag(PipeSetTag(PipeObjOpt::e_ShowDist), in);
        break;
    case e_PipeCtlShowAng:
        ServerPrimStoreFlag(PipeSetTag(PipeObjOpt::e_ShowAng), in);
        break;
    case e_PipeCtlShowWght:
        ServerPrimStoreFlag(PipeSetTag(PipeObjOpt::e_ShowWght), in);
        break;
    case e_PipeCtlShowRad:
        ServerPrimStoreFlag(PipeSetTag(PipeObjOpt::e_ShowRad), in);
        break;
    default:
        if (!ServerPrimSetCommon(id, value) && !ServerSetChain(t, id, value))
            return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
