#include "servers/draw/RectangleServer.h"

#include "cell/Tag.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "options/Opt.h"
#include "options/RectObjOpt.h"
#include "options/RectToolSize.h"
#include "servers/draw/LibServerKit.h"
#include "tool/construct/RectTool.h"

#include <cmath>

// The panel function table of the rectangle tool's panel, the last panel made, and the size
// cell whose presets the "Size Preset" pop-up lists.
st_XPanelFuncs* xpanfRectangle = nullptr;
void* panelRectangle = nullptr;
SSlave<Cell> rect_sizeSL;

namespace {

// clang-format off
st_XPanelControl const c_rectangle_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlBoolGeometry, "Boolean Geometry", "iChoice"},
    {e_CtlBoolMode, "Boolean Mode", "iChoice"},
    {e_RectangleCtlPolygon, "Polygon", "iBoolean"},
    {e_RectangleCtlPrimitive, "Primitive", "iChoice"},
    {e_CtlFreezeErr, "max freeze error", "distance"},
    {c_server_lib_thumbs, "dThumbnail", "dThumbnail"},
    {c_server_lib_shape, "Shape", "iPopChoice"},
    {c_server_lib_folder, "Library", "iPopChoice"},
    {c_server_lib_rows, "preview rows", "integer"},
    {e_RectangleCtlBaseMode, "Base Mode", "iChoice"},
    {e_RectangleCtlCenter, "Center", "distance3"},
    {e_CtlSizePreset, "Size Preset", "iPopChoice"},
    {e_RectangleCtlWidth, "Width", "distance"},
    {e_RectangleCtlHeight, "Height", "distance"},
    {e_RectangleCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_rectangle_geometry_names[] = {"curves", "polygons", nullptr};
char const* const c_rectangle_bool_names[] = {"off", "add", "sub", "int", "cut", nullptr};
char const* const c_rectangle_prim_names[] = {"RECT", "LIB1D", "LIB2D", nullptr};
char const* const c_rectangle_base_names[] = {"Center", "Corner", "Rotate", nullptr};
constexpr int c_rectangle_prim_count = 3;

void* const c_rectangle_hints[] = {ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_CtlSketchColor),
                                   ServerHintPtr(c_server_sketch_color_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_CtlBoolGeometry),
                                   ServerHintPtr(c_rectangle_geometry_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_CtlBoolMode),
                                   ServerHintPtr(c_rectangle_bool_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_RectangleCtlPrimitive),
                                   ServerHintPtr(c_rectangle_prim_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_RectangleCtlBaseMode),
                                   ServerHintPtr(c_rectangle_base_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_MINIMUM),
                                   ServerHintWord(e_RectangleCtlWidth),
                                   ServerHintWord(0),
                                   ServerHintWord(VH_XPHINT_MINIMUM),
                                   ServerHintWord(e_RectangleCtlHeight),
                                   ServerHintWord(0),
                                   ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                   ServerHintWord(e_CtlSizePreset),
                                   ServerHintFunc(&rectsize_popupcount),
                                   ServerHintFunc(&rectsize_popupname),
                                   ServerHintWord(VH_XPHINT_GROUP_END),
                                   ServerHintWord(c_server_lib_rows),
                                   ServerHintWord(e_RectangleCtlPolygon),
                                   ServerHintWord(e_RectangleCtlHeight),
                                   nullptr};

Tag* RectangleSetTag(int tag) {
    return ServerOptSetTag(Opt::e_Rect, tag);
}

// The size cell's "X" or "Y" for the "Width" or "Height" control.
Tag* RectangleSizeTag(RectToolSize* size, unsigned long id) {
    if (size == nullptr) return nullptr;
    return static_cast<Tag*>(
        &size->TagM(id == e_RectangleCtlWidth ? RectToolSize::e_X : RectToolSize::e_Y));
}

} // namespace

void* PanelRectangle(void* inst) {
    auto* d = static_cast<st_RectangleData*>(inst);
    if (d != nullptr) rect_sizeSL = d->tool->SizeM();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_rectangle_ctl);
    static std::vector<void*> const hints = [] {
        std::vector<void*> h(std::begin(c_rectangle_hints), std::end(c_rectangle_hints));
        ServerLibHints(h, c_server_lib_thumbs, false);
        h.push_back(nullptr);
        return h;
    }();
    ServerPanelDesc const desc{c_rectangle_ctl, cdata.data(), &GetRectangle,
                               &SetRectangle,   hints.data(), 0};
    panelRectangle = ServerPanel(xpanfRectangle, desc, inst);
    // The thumbnail and library pop-ups act on this server's library.
    LwLibPanelBind(xpanfRectangle, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panelRectangle;
}

int rectsize_popupcount(void* /*data*/) {
    return ServerPopupCount(ServerSizePresets(rect_sizeSL));
}

char const* rectsize_popupname(void* /*data*/, int index) {
    return ServerPopupName(ServerSizePresets(rect_sizeSL), index);
}

void* GetRectangle(void* inst, unsigned long id) {
    auto* d = static_cast<st_RectangleData*>(inst);
    if (d == nullptr) return nullptr;
    RectTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
        return ServerGetCommon(id);
    case e_CtlFreezeErr: {
        // Only a library shape has curves to freeze.
        if (ServerLibShape(d->lib) == nullptr) return nullptr;
        bool served = false;
        return d->autobool.PanelGetShared(*d->work, id, served);
    }
    case e_CtlSizePreset:
        return ServerSizePresetShown();
    case e_CtlBoolGeometry:
    case e_CtlBoolMode:
    case e_RectangleCtlPolygon:
        return d->autobool.PanelGet(*d->work, id);
    case e_RectangleCtlPrimitive:
        return ServerTagInt(RectangleSetTag(RectObjOpt::e_Prim));
    case e_RectangleCtlBaseMode:
        return t.TagM(RectTool::e_Mode).IntM();
    case e_RectangleCtlCenter: {
        Hnd const* piv = t.PivotHnd();
        return piv != nullptr ? t.ConvHndPosLWtoUCS(&piv->m_pos.x) : nullptr;
    }
    case e_RectangleCtlWidth:
    case e_RectangleCtlHeight:
        return ServerTagDouble(RectangleSizeTag(t.SizeM(), id));
    case e_RectangleCtlShowDim:
        return ServerTagInt(RectangleSetTag(RectObjOpt::e_ShowDim));
    default:
        return ServerGetLib(d->lib, id);
    }
}

int SetRectangle(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_RectangleData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    RectTool& t = *d->tool;
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlFreezeErr:
        ServerSetCommon(id, value);
        break;
    case e_CtlSizePreset:
        if (value != nullptr) ServerSizePresetChoose(t, rect_sizeSL, in);
        break;
    case e_CtlBoolGeometry:
    case e_CtlBoolMode:
    case e_RectangleCtlPolygon:
        d->autobool.PanelSet(id, value);
        break;
    case e_RectangleCtlPrimitive:
        if (Tag* tag = RectangleSetTag(RectObjOpt::e_Prim))
            if (int* v = tag->IntDirt()) {
                *v = ServerWrapChoice(in, c_rectangle_prim_count);
                // The library shown is the one of the new primitive.
                d->lib->ChangeLibIndex_LOCK(*v, true);
            }
        break;
    case e_RectangleCtlBaseMode:
        t.ChangeMode(((in % RectTool::c_mode_count) + RectTool::c_mode_count) %
                     RectTool::c_mode_count);
        break;
    case e_RectangleCtlCenter:
        if (value != nullptr) {
            double const* p = static_cast<double const*>(value);
            // A position that is not finite is not taken.
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) break;
            double const* w = t.ConvHndPosUCStoLW(p);
            t.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
        }
        break;
    case e_RectangleCtlWidth:
    case e_RectangleCtlHeight: {
        double const dv = value != nullptr ? *static_cast<double const*>(value) : 0.0;
        // A side is a length: a negative or non-finite entry is not taken.
        if (std::isfinite(dv) && dv >= 0)
            ServerSetRectSize(t, id == e_RectangleCtlWidth ? 0 : 1, dv);
        break;
    }
    case e_RectangleCtlShowDim:
        if (int* v = ServerTagInt(RectangleSetTag(RectObjOpt::e_ShowDim))) *v = in != 0 ? 1 : 0;
        break;
    default:
        if (!ServerSetLib(d->lib, id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
