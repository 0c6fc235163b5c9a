#include "servers/draw/BoxServer.h"

#include "cell/Tag.h"
#include "objects/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/RectToolSize.h"
#include "tool/construct/RectTool.h"

#include <algorithm>
#include <cmath>

// The panel function table of the box tool's panel.
st_XPanelFuncs* xpanfBox = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_box_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlBoolMode, "Polygon Boolean", "iChoice"},
    {e_CtlReduce, "Reduce", "iBoolean"},
    {e_BoxCtlPrimitive, "Primitive", "iChoice"},
    {e_CtlGeometryType, "Geometry Type", "iChoice"},
    {e_BoxCtlBaseMode, "Base Mode", "iChoice"},
    {e_BoxCtlWidth, "Width", "distance"},
    {e_BoxCtlHeight, "Height", "distance"},
    {e_BoxCtl2D3D, "", "iChoice"},
    {e_BoxCtlDepth, "Depth", "distance"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_BoxCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_box_geometry_names[] = {"polygons", "nurbs", nullptr};
char const* const c_box_bool_names[] = {"off", "add", "sub", "int", nullptr};
char const* const c_box_prim_names[] = {"Box", "Pyr", "LIB2D", "LIB3D", nullptr};
char const* const c_box_base_names[] = {"Center", "Corner", "Rotate", nullptr};
char const* const c_box_dim_names[] = {"2D", "3D", nullptr};
constexpr int c_box_prim_count = 4;

void* const c_box_hints[] = {ServerHintWord(VH_XPHINT_CHOICE_STYLE),
                             ServerHintWord(e_BoxCtlPrimitive),
                             ServerHintWord(1),
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CtlGeometryType),
                             ServerHintPtr(c_box_geometry_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CtlSketchColor),
                             ServerHintPtr(c_server_sketch_color_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CtlBoolMode),
                             ServerHintPtr(c_box_bool_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_BoxCtlPrimitive),
                             ServerHintPtr(c_box_prim_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_BoxCtlBaseMode),
                             ServerHintPtr(c_box_base_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_BoxCtl2D3D),
                             ServerHintPtr(c_box_dim_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_MINIMUM),
                             ServerHintWord(e_BoxCtlWidth),
                             ServerHintWord(0),
                             ServerHintWord(VH_XPHINT_MINIMUM),
                             ServerHintWord(e_BoxCtlHeight),
                             ServerHintWord(0),
                             ServerHintWord(VH_XPHINT_GROUP_END),
                             ServerHintWord(e_CtlReduce),
                             ServerHintWord(e_BoxCtlDepth),
                             ServerHintWord(e_CtlVSize),
                             nullptr,
                             nullptr};

// The primitive UV record's fields in the legacy block; the panel shows copies of them.
constexpr std::size_t c_box_panel_uv[4] = {656, 660, 680, 688};
int s_box_uv_flags[2] = {0, 0};
double s_box_uv_sizes[2] = {1.0, 1.0};

int BoxPanelInt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : 0;
}

bool BoxPolygons() {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v == nullptr || *v == 0;
}

// The UV control's value: 0, 1 the flags; 2, 3 the sizes. Null where the control does not apply.
void* BoxPanelUV(int k) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || !BoxPolygons()) return nullptr;
    s_box_uv_flags[0] = leg->Int32(c_box_panel_uv[0]);
    s_box_uv_flags[1] = leg->Int32(c_box_panel_uv[1]);
    if (k == 0) return &s_box_uv_flags[0];
    if (s_box_uv_flags[0] == 0) return nullptr;
    if (k == 1) return &s_box_uv_flags[1];
    if (s_box_uv_flags[1] == 0) return nullptr;
    s_box_uv_sizes[k - 2] = leg->Double(c_box_panel_uv[k]);
    return &s_box_uv_sizes[k - 2];
}

void BoxStoreInt(Tag* tag, int value) {
    if (int* v = ServerTagInt(tag)) *v = value;
}

} // namespace

void* PanelBox(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_box_ctl);
    ServerPanelDesc const desc{c_box_ctl, cdata.data(), &GetBox, &SetBox, c_box_hints, 0};
    return ServerPanel(xpanfBox, desc, inst);
}

void* GetBox(void* inst, unsigned long id) {
    auto* d = static_cast<st_BoxData*>(inst);
    if (d == nullptr) return nullptr;
    RectTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
        return ServerGetCommon(id);
    case e_CtlBoolMode:
        return BoxPolygons() ? ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
                             : nullptr;
    case e_CtlReduce:
        if (BoxPanelInt(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode) == 0) return nullptr;
        return ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_Reduce));
    case e_BoxCtlPrimitive:
        return ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Prim));
    case e_CtlGeometryType:
        return ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    case e_BoxCtlBaseMode:
        return t.TagM(RectTool::e_Mode).IntM();
    case e_BoxCtlWidth:
    case e_BoxCtlHeight: {
        RectToolSize* size = t.SizeM();
        if (size == nullptr) return nullptr;
        return ServerTagDouble(static_cast<Tag*>(
            &size->TagM(id == e_BoxCtlWidth ? RectToolSize::e_X : RectToolSize::e_Y)));
    }
    case e_BoxCtl2D3D:
        return t.TagM(CsTool::e_DepthType).IntM();
    case e_BoxCtlDepth:
        if (t.DepthType() != 1) return nullptr;
        return ServerTagDouble(static_cast<Tag*>(&t.TagM(CsTool::e_Depth)));
    case e_CtlMakeUV:
    case e_CtlRealWorld:
    case e_CtlUSize:
    case e_CtlVSize:
        return BoxPanelUV(int(id - e_CtlMakeUV));
    case e_BoxCtlShowDim:
        return ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_ShowDim));
    default:
        return nullptr;
    }
}

int SetBox(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_BoxData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    RectTool& t = *d->tool;
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    // Distances arrive as doubles, every other value as an int.
    auto const dbl = [value] {
        return value != nullptr ? *static_cast<double const*>(value) : 0.0;
    };
    OptLeg* leg = options.m_obj;
    switch (id) {
    case e_CtlSketchColor:
        ServerSetCommon(id, value);
        break;
    case e_CtlBoolMode:
        if (Tag* tag = ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
            if (int* v = tag->IntDirt()) *v = ((in % 5) + 5) % 5;
        break;
    case e_CtlReduce:
        BoxStoreInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_Reduce), in != 0 ? 1 : 0);
        break;
    case e_BoxCtlPrimitive:
        if (Tag* tag = ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Prim))
            if (int* v = tag->IntDirt())
                *v = ((in % c_box_prim_count) + c_box_prim_count) % c_box_prim_count;
        break;
    case e_CtlGeometryType:
        if (Tag* tag = ServerOptTag(Opt::e_PolygonsNurbs))
            if (int* v = tag->IntDirt()) *v = ((in % 2) + 2) % 2;
        break;
    case e_BoxCtlBaseMode:
        t.ChangeMode(((in % RectTool::c_mode_count) + RectTool::c_mode_count) %
                     RectTool::c_mode_count);
        break;
    case e_BoxCtlWidth:
    case e_BoxCtlHeight: {
        double const dv = dbl();
        // A side is a length: a negative or non-finite entry is not taken.
        if (RectToolSize* size = t.SizeDirtSynap(); size != nullptr && std::isfinite(dv) && dv >= 0)
            if (double* v = ServerTagDouble(static_cast<Tag*>(
                    &size->TagM(id == e_BoxCtlWidth ? RectToolSize::e_X : RectToolSize::e_Y))))
                *v = dv;
        break;
    }
    case e_BoxCtl2D3D:
        if (int* v = t.TagM(CsTool::e_DepthType).IntM()) {
            *v = ((in % 2) + 2) % 2;
            t.TagM(CsTool::e_DepthType).GetDirt();
        }
        break;
    case e_BoxCtlDepth: {
        double const dv = dbl();
        if (std::isfinite(dv))
            if (Cell* c = t.TagM(CsTool::e_Depth).GetDirt())
                if (double* v = ServerTagDouble(static_cast<Tag*>(&t.TagM(CsTool::e_Depth)))) {
                    (void)c;
                    *v = dv;
                }
        break;
    }
    case e_CtlMakeUV:
    case e_CtlRealWorld:
        if (leg != nullptr) leg->SetInt32(c_box_panel_uv[id - e_CtlMakeUV], in != 0 ? 1 : 0);
        break;
    case e_CtlUSize:
    case e_CtlVSize: {
        double const dv = dbl();
        // A negative size is stored as 0.
        if (leg != nullptr && std::isfinite(dv))
            leg->SetDouble(c_box_panel_uv[id - e_CtlMakeUV], std::max(dv, 0.0));
        break;
    }
    case e_BoxCtlShowDim:
        BoxStoreInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_ShowDim), in != 0 ? 1 : 0);
        break;
    default:
        return VH_XPSET_IGNORED;
    }
    return ServerSetTaken(d->tool, d->codes);
}
