#include "servers/draw/BoxServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "objects/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/_PrimObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/RectToolSize.h"
#include "servers/draw/LibServerKit.h"
#include "tool/construct/RectTool.h"

#include <algorithm>
#include <cmath>

// The panel function table of the box tool's panel, the panel, and the size cell whose presets
// the "Size Preset" pop-up lists.
st_XPanelFuncs* xpanfBox = nullptr;
void* panelBox = nullptr;
SSlave<Cell> box_sizeSL;

namespace {

// clang-format off
st_XPanelControl const c_box_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_CtlBoolMode, "Polygon Boolean", "iChoice"},
    {e_CtlReduce, "Reduce", "iBoolean"},
    {e_BoxCtlPrimitive, "Primitive", "iChoice"},
    {e_CtlGeometryType, "Geometry Type", "iChoice"},
    {e_CtlFreezeErr, "shape freeze error", "distance"},
    {c_server_lib_thumbs, "dThumbnail", "dThumbnail"},
    {c_server_lib_shape, "Shape", "iPopChoice"},
    {c_server_lib_folder, "Library", "iPopChoice"},
    {c_server_lib_rows, "preview rows", "integer"},
    {e_BoxCtlBaseMode, "Base Mode", "iChoice"},
    {e_BoxCtlCenter, "Center", "distance3"},
    {e_CtlSizePreset, "Size Preset", "iPopChoice"},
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
                             ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                             ServerHintWord(e_CtlSurface),
                             ServerHintFunc(&get_surfcount),
                             ServerHintFunc(&get_surfname),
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
                             ServerHintWord(e_CtlSurface),
                             ServerHintWord(e_CtlReduce),
                             ServerHintWord(e_BoxCtlDepth),
                             ServerHintWord(e_CtlVSize),
                             nullptr};

int BoxPanelInt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : 0;
}

void BoxStoreInt(Tag* tag, int value) {
    if (int* v = ServerTagInt(tag)) *v = value;
}

} // namespace

namespace {

// The primitive UV record's fields in the legacy block; the panels show copies of them.
constexpr std::size_t c_prim_panel_uv[4] = {656, 660, 680, 688};
int s_prim_uv_flags[2] = {0, 0};
double s_prim_uv_sizes[2] = {1.0, 1.0};

bool PrimPanelPolygons() {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v == nullptr || *v == 0;
}

} // namespace

void* ServerPrimGetUV(unsigned long id) {
    OptLeg* leg = options.m_obj;
    if (id < e_CtlMakeUV || id > e_CtlVSize) return nullptr;
    int const k = int(id - e_CtlMakeUV);
    if (leg == nullptr || !PrimPanelPolygons()) return nullptr;
    s_prim_uv_flags[0] = leg->Int32(c_prim_panel_uv[0]);
    s_prim_uv_flags[1] = leg->Int32(c_prim_panel_uv[1]);
    if (k == 0) return &s_prim_uv_flags[0];
    if (s_prim_uv_flags[0] == 0) return nullptr;
    if (k == 1) return &s_prim_uv_flags[1];
    if (s_prim_uv_flags[1] == 0) return nullptr;
    s_prim_uv_sizes[k - 2] = leg->Double(c_prim_panel_uv[k]);
    return &s_prim_uv_sizes[k - 2];
}

bool ServerPrimSetUV(unsigned long id, void const* value) {
    if (id < e_CtlMakeUV || id > e_CtlVSize) return false;
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || value == nullptr) return true;
    if (id == e_CtlMakeUV || id == e_CtlRealWorld) {
        int const in = *static_cast<int const*>(value);
        leg->SetInt32(c_prim_panel_uv[id - e_CtlMakeUV], in != 0 ? 1 : 0);
        return true;
    }
    double const dv = *static_cast<double const*>(value);
    // A negative size is stored as 0.
    if (std::isfinite(dv)) leg->SetDouble(c_prim_panel_uv[id - e_CtlMakeUV], std::max(dv, 0.0));
    return true;
}

void* PanelBox(void* inst) {
    auto* d = static_cast<st_BoxData*>(inst);
    if (d != nullptr) box_sizeSL = d->tool->SizeM();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_box_ctl);
    static std::vector<void*> const hints = [] {
        std::vector<void*> h(std::begin(c_box_hints), std::end(c_box_hints));
        ServerLibHints(h, c_server_lib_thumbs, false);
        h.insert(h.end(), {ServerHintWord(VH_XPHINT_GROUP_END), ServerHintWord(c_server_lib_rows),
                           nullptr, ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                           ServerHintWord(e_CtlSizePreset), ServerHintFunc(&boxsize_popupcount),
                           ServerHintFunc(&boxsize_popupname), nullptr});
        return h;
    }();
    ServerPanelDesc const desc{c_box_ctl, cdata.data(), &GetBox, &SetBox, hints.data(), 0};
    panelBox = ServerPanel(xpanfBox, desc, inst);
    // The thumbnail and library pop-ups act on this server's library.
    LwLibPanelBind(xpanfBox, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panelBox;
}

int boxsize_popupcount(void* /*data*/) {
    return ServerPopupCount(ServerSizePresets(box_sizeSL));
}

char const* boxsize_popupname(void* /*data*/, int index) {
    return ServerPopupName(ServerSizePresets(box_sizeSL), index);
}

void* GetBox(void* inst, unsigned long id) {
    auto* d = static_cast<st_BoxData*>(inst);
    if (d == nullptr) return nullptr;
    RectTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlSurface:
        return ServerGetCommon(id);
    case e_CtlBoolMode:
        return PrimPanelPolygons()
                   ? ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
                   : nullptr;
    case e_CtlReduce:
        if (BoxPanelInt(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode) == 0) return nullptr;
        return ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_Reduce));
    case e_BoxCtlPrimitive:
        return ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Prim));
    case e_CtlGeometryType:
        return ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    case e_CtlFreezeErr:
        // Only a 2D shape's curves are frozen into polygons.
        if (BoxPanelInt(Opt::e_Box, BoxObjOpt::e_Prim) != e_BoxPrimLib2D) return nullptr;
        return ServerGetCommon(id);
    case e_BoxCtlBaseMode:
        return t.TagM(RectTool::e_Mode).IntM();
    case e_BoxCtlCenter:
        return ServerGetToolCentre(t);
    case e_CtlSizePreset:
        return ServerSizePresetShown();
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
        return ServerPrimGetUV(id);
    case e_BoxCtlShowDim:
        return ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_ShowDim));
    default:
        return ServerGetLib(d->lib, id);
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
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlSurface:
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
            if (int* v = tag->IntDirt()) {
                *v = ServerWrapChoice(in, c_box_prim_count);
                // The library shown is the one of the new primitive.
                d->lib->ChangeLibIndex_LOCK(*v, true);
            }
        break;
    case e_CtlGeometryType:
        if (Tag* tag = ServerOptTag(Opt::e_PolygonsNurbs))
            if (int* v = tag->IntDirt()) *v = ((in % 2) + 2) % 2;
        break;
    case e_CtlFreezeErr:
        ServerSetCommon(id, value);
        break;
    case e_BoxCtlBaseMode:
        t.ChangeMode(((in % RectTool::c_mode_count) + RectTool::c_mode_count) %
                     RectTool::c_mode_count);
        break;
    case e_BoxCtlCenter:
        ServerSetToolCentre(t, value);
        break;
    case e_CtlSizePreset:
        if (value != nullptr) ServerSizePresetChoose(t, box_sizeSL, in);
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
    case e_CtlUSize:
    case e_CtlVSize:
        ServerPrimSetUV(id, value);
        break;
    case e_BoxCtlShowDim:
        BoxStoreInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_ShowDim), in != 0 ? 1 : 0);
        break;
    default:
        if (!ServerSetLib(d->lib, id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
