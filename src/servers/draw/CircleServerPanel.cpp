#include "servers/draw/CircleServer.h"

#include "cell/Tag.h"
#include "objects/prim/PrimOpt.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "tool/construct/CircTool.h"

#include <cstring>

// The panel function table of the circle tool's panel.
st_XPanelFuncs* xpanfCircle = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_circle_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlBoolGeometry, "Boolean Geometry", "iChoice"},
    {e_CtlBoolMode, "Boolean Mode", "iChoice"},
    {e_CircleCtlPolygon, "Polygon", "iBoolean"},
    {e_CircleCtlBaseMode, "Base Mode", "iChoice"},
    {e_CtlFreezeErr, "max freeze error", "distance"},
    {e_CircleCtlCenter, "Center", "distance3"},
    {e_CircleCtlRadiusA, "Radius A", "distance"},
    {e_CircleCtlRadiusB, "Radius B", "distance"},
    {e_CircleCtlShowDim, "show radius (diameter)", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_circle_geometry_names[] = {"curves", "polygons", nullptr};
char const* const c_circle_bool_names[] = {"off", "add", "sub", "int", "cut", nullptr};
char const* const c_circle_base_names[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};

void* const c_circle_hints[] = {ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_CtlSketchColor),
                                ServerHintPtr(c_server_sketch_color_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_CtlBoolGeometry),
                                ServerHintPtr(c_circle_geometry_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_CtlBoolMode),
                                ServerHintPtr(c_circle_bool_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_CircleCtlBaseMode),
                                ServerHintPtr(c_circle_base_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_CHOICE_STYLE),
                                ServerHintWord(e_CircleCtlBaseMode),
                                ServerHintWord(1),
                                ServerHintWord(VH_XPHINT_GROUP_END),
                                ServerHintWord(e_CircleCtlPolygon),
                                ServerHintWord(e_CtlFreezeErr),
                                ServerHintWord(e_CircleCtlRadiusB),
                                nullptr,
                                nullptr};

// The data of the panel: as the controls, but the dimension switch's data is named "Show
// Dimension", as in the cylinder tool's panel whose option it shares.
std::vector<st_XPanelData> CirclePanelData() {
    std::vector<st_XPanelData> data = ServerPanelData(c_circle_ctl);
    for (st_XPanelData& e : data)
        if (e.id == e_CircleCtlShowDim) e.name = "Show Dimension";
    return data;
}

Tag* CircleShowDimTag() {
    return ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_ShowDim);
}

} // namespace

void* PanelCircle(void* inst) {
    static std::vector<st_XPanelData> const cdata = CirclePanelData();
    ServerPanelDesc const desc{c_circle_ctl, cdata.data(),   &GetCircle,
                               &SetCircle,   c_circle_hints, 0};
    return ServerPanel(xpanfCircle, desc, inst);
}

void* GetCircle(void* inst, unsigned long id) {
    auto* d = static_cast<st_CircleData*>(inst);
    if (d == nullptr) return nullptr;
    CircTool& t = *d->tool;
    bool served = false;
    void* shared = d->autobool.PanelGetShared(*d->work, id, served);
    if (served) return shared;
    switch (id) {
    case e_CircleCtlBaseMode:
        return t.TagM(CircTool::e_TagMode).IntM();
    case e_CircleCtlCenter:
        return ServerGetToolCentre(t);
    case e_CircleCtlRadiusA:
        return t.RadiusA_MP();
    case e_CircleCtlRadiusB:
        return t.RadiusB_MP();
    case e_CircleCtlShowDim:
        return ServerTagInt(CircleShowDimTag());
    default:
        return nullptr;
    }
}

int SetCircle(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_CircleData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    CircTool& t = *d->tool;
    if (d->autobool.PanelSetShared(id, value)) return ServerSetTaken(d->tool, d->codes);
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_CircleCtlBaseMode:
        if (value != nullptr) t.ChangeMode(ServerWrapChoice(in, CircTool::c_modeCount));
        break;
    case e_CircleCtlCenter:
        ServerSetToolCentre(t, value);
        break;
    case e_CircleCtlRadiusA:
    case e_CircleCtlRadiusB:
        // A radius is a length: a negative or non-finite entry is not taken.
        if (t.SizeM() != nullptr)
            ServerStoreLength(&t.SizeTag(id == e_CircleCtlRadiusA ? CircToolSize::e_RadiusA
                                                                  : CircToolSize::e_RadiusB),
                              value);
        break;
    case e_CircleCtlShowDim:
        if (int* v = ServerTagInt(CircleShowDimTag()); v != nullptr && value != nullptr)
            *v = in != 0 ? 1 : 0;
        break;
    default:
        return VH_XPSET_IGNORED;
    }
    return ServerSetTaken(d->tool, d->codes);
}
