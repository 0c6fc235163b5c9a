#include "servers/draw/ArcServer.h"

#include "cell/Tag.h"
#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "tool/construct/ArcTool.h"

#include <cmath>

// The panel function table of the arc tool's panel.
st_XPanelFuncs* xpanfArc = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_arc_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlBoolGeometry, "Boolean Geometry", "iChoice"},
    {e_CtlBoolMode, "Boolean Mode", "iChoice"},
    {e_ArcCtlPolygon, "Polygon", "iBoolean"},
    {e_ArcCtlMode, "Mode", "iChoice"},
    {e_CtlFreezeErr, "max freeze error", "distance"},
    {e_ArcCtlCenter, "Center", "distance3"},
    {e_ArcCtlRadius, "Radius", "distance"},
    {e_ArcCtlAngle, "Angle", "angle"},
    {e_ArcCtlDepthType, "", "iChoice"},
    {e_ArcCtlDepth, "Depth", "distance"},
    {e_ArcCtlSpiral, "Spiral", "iBoolean"},
    {e_ArcCtlRadiusEnd, "Radius End", "percent"},
    {e_ArcCtlShowDim, "Show Dimension", "iBoolean"},
    {e_ArcCtlShowAng, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_arc_geometry_names[] = {"curves", "polygons", nullptr};
char const* const c_arc_bool_names[] = {"off", "add", "sub", "int", "cut", nullptr};
char const* const c_arc_mode_names[] = {"3point", "tangent", "angle", nullptr};
char const* const c_arc_depth_names[] = {"2D", "3D", nullptr};
constexpr int c_arc_depth_types = 2;

void* const c_arc_hints[] = {ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CtlSketchColor),
                             ServerHintPtr(c_server_sketch_color_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CtlBoolGeometry),
                             ServerHintPtr(c_arc_geometry_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CtlBoolMode),
                             ServerHintPtr(c_arc_bool_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_ArcCtlMode),
                             ServerHintPtr(c_arc_mode_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_ArcCtlDepthType),
                             ServerHintPtr(c_arc_depth_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_GROUP_END),
                             ServerHintWord(e_ArcCtlPolygon),
                             ServerHintWord(e_CtlFreezeErr),
                             ServerHintWord(e_ArcCtlRadiusEnd),
                             nullptr,
                             nullptr};

Tag* ArcSetTag(int tag) {
    return ServerOptSetTag(Opt::e_Arc, tag);
}

Tag* ArcSizeTag(ArcTool& t, int tag) {
    return t.SizeM() != nullptr ? &t.SizeTag(tag) : nullptr;
}

bool ArcSpiralOn(ArcTool& t) {
    int const* v = ServerTagInt(ArcSizeTag(t, ArcToolSize::e_Spiral));
    return v != nullptr && *v != 0;
}

// Stores an on/off switch as 0 or 1, through the dirtying access.
void ArcStoreSwitch(Tag* tag, void const* value) {
    if (tag != nullptr && value != nullptr)
        if (int* v = tag->IntDirt()) *v = *static_cast<int const*>(value) != 0 ? 1 : 0;
}

// Stores a number that may be signed (a sweep, a depth); a non-finite entry is not taken.
void ArcStoreSigned(Tag* tag, void const* value) {
    if (tag == nullptr || value == nullptr) return;
    double const v = *static_cast<double const*>(value);
    if (!std::isfinite(v) || ServerTagDouble(tag) == nullptr || tag->GetDirt() == nullptr) return;
    *ServerTagDouble(tag) = v;
}

} // namespace

void* PanelArc(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_arc_ctl);
    ServerPanelDesc const desc{c_arc_ctl, cdata.data(), &GetArc, &SetArc, c_arc_hints, 0};
    return ServerPanel(xpanfArc, desc, inst);
}

void* GetArc(void* inst, unsigned long id) {
    auto* d = static_cast<st_ArcData*>(inst);
    if (d == nullptr) return nullptr;
    ArcTool& t = *d->tool;
    bool served = false;
    void* shared = d->autobool.PanelGetShared(*d->work, id, served);
    if (served) return shared;
    switch (id) {
    case e_ArcCtlMode:
        return t.TagM(ArcTool::e_TagMode).IntM();
    case e_ArcCtlCenter:
        return ServerGetToolCentre(t);
    case e_ArcCtlRadius:
        return ServerTagDouble(ArcSizeTag(t, ArcToolSize::e_Radius));
    case e_ArcCtlAngle:
        return ServerTagDouble(ArcSizeTag(t, ArcToolSize::e_Angle));
    case e_ArcCtlDepthType:
        return t.TagM(CsTool::e_DepthType).IntM();
    case e_ArcCtlDepth:
        if (t.DepthType() != 1) return nullptr;
        return ServerTagDouble(static_cast<Tag*>(&t.TagM(CsTool::e_Depth)));
    case e_ArcCtlSpiral:
        return ServerTagInt(ArcSizeTag(t, ArcToolSize::e_Spiral));
    case e_ArcCtlRadiusEnd:
        return ArcSpiralOn(t) ? ServerTagDouble(ArcSizeTag(t, ArcToolSize::e_RadiusEnd)) : nullptr;
    case e_ArcCtlShowDim:
        return ServerTagInt(ArcSetTag(ArcObjOpt::e_ShowDim));
    case e_ArcCtlShowAng:
        return ServerTagInt(ArcSetTag(ArcObjOpt::e_ShowAng));
    default:
        return nullptr;
    }
}

int SetArc(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_ArcData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    ArcTool& t = *d->tool;
    if (d->autobool.PanelSetShared(id, value)) return ServerSetTaken(d->tool, d->codes);
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_ArcCtlMode:
        if (value != nullptr) t.ChangeMode(ServerWrapChoice(in, ArcTool::c_modeCount));
        break;
    case e_ArcCtlCenter:
        ServerSetToolCentre(t, value);
        break;
    case e_ArcCtlRadius:
        ServerStoreLength(ArcSizeTag(t, ArcToolSize::e_Radius), value);
        break;
    case e_ArcCtlAngle:
        ArcStoreSigned(ArcSizeTag(t, ArcToolSize::e_Angle), value);
        break;
    case e_ArcCtlDepthType:
        if (value != nullptr)
            if (int* v = t.TagM(CsTool::e_DepthType).IntDirt())
                *v = ServerWrapChoice(in, c_arc_depth_types);
        break;
    case e_ArcCtlDepth:
        ArcStoreSigned(static_cast<Tag*>(&t.TagM(CsTool::e_Depth)), value);
        break;
    case e_ArcCtlSpiral:
        ArcStoreSwitch(ArcSizeTag(t, ArcToolSize::e_Spiral), value);
        break;
    case e_ArcCtlRadiusEnd:
        // The end radius is a share of the radius: a negative or non-finite one is not taken.
        ServerStoreLength(ArcSizeTag(t, ArcToolSize::e_RadiusEnd), value);
        break;
    case e_ArcCtlShowDim:
        ArcStoreSwitch(ArcSetTag(ArcObjOpt::e_ShowDim), value);
        break;
    case e_ArcCtlShowAng:
        ArcStoreSwitch(ArcSetTag(ArcObjOpt::e_ShowAng), value);
        break;
    default:
        return VH_XPSET_IGNORED;
    }
    return ServerSetTaken(d->tool, d->codes);
}
