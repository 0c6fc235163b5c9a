#include "servers/arch/WindowServer.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LwShapeLibrary.h"
#include "host/LwSysIO.h"
#include "mesh/polys/Elements.h"
#include "objects/arch/WindowOpt.h"
#include "options/Opt.h"
#include "options/RectToolSize.h"
#include "sys/PopupCellManager.h"
#include "tool/construct/RectCorn.h"
#include "tool/construct/RectTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The preset manager of the window's "Size" cell that the size pop-up lists.
PopupCellManager* window_sizeSL = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_window_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_WindowCtlDrillMode, "Drill Mode", "iChoice"},
    {e_WindowCtlDrillDepth, "Drill Depth", "distance"},
    {e_WindowCtlOffset, "Window Offset", "distance"},
    {e_CtlSizePreset, "Size Preset", "iPopChoice"},
    {e_WindowCtlWidth, "Width", "distance"},
    {e_WindowCtlHeight, "Height", "distance"},
    {e_WindowCtlFix, "Fixed Size", "iBoolean"},
    {e_WindowCtlPreset, "Window Preset", "iPopChoice"},
    {e_WindowCtlGeomType, "Geometry Type", "iChoice"},
    {e_WindowCtlSides, "Sides per Seg", "integer"},
    {e_WindowCtlMaterials, "Glass-Frame Surfaces", "iBoolean"},
    {e_WindowCtlGlassColor, "Glass", "color"},
    {e_WindowCtlFrameColor, "Frame", "color"},
    {e_WindowCtlHCount, "H Count", "integer"},
    {e_WindowCtlVCount, "V Count", "integer"},
    {e_WindowCtlTop, "Top", "iPopChoice"},
    {e_WindowCtlTopSlope, "Top Slope", "angle"},
    {e_WindowCtlGlass, "Glass", "iBoolean"},
    {e_WindowCtlGlassThick, "Thickness", "distance"},
    {e_WindowCtlInFrame, "Inner Frame", "iBoolean"},
    {e_WindowCtlInFrameSize, "Size", "distance"},
    {e_WindowCtlInFrameDepth, "Depth", "distance"},
    {e_WindowCtlOutFrame, "Outer Frame", "iBoolean"},
    {e_WindowCtlOutFrameSize, "Size", "distance"},
    {e_WindowCtlOutFrameDepth, "Depth", "distance"},
    {e_WindowCtlOutFrameDepthFrom, "Depth From", "iPopChoice"},
    {e_WindowCtlSill, "Sill", "iBoolean"},
    {e_WindowCtlSillHeight, "Height", "distance"},
    {e_WindowCtlSillExtend, "Side Extend", "distance"},
    {e_WindowCtlSillDepth, "Depth", "distance"},
    {e_WindowCtlSillDepthFrom, "Depth From", "iPopChoice"},
    {e_WindowCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_window_drill_names[] = {"Off", "Wall", "User", nullptr};
char const* const c_window_geom_names[] = {"Curves", "Polygons", "Nurbs", nullptr};
char const* const c_window_top_names[] = {"Flat",           "Triangle",      "Arch",
                                          "Triangle Right", "Triangle Left", "Arch Right",
                                          "Arch Left",      nullptr};
char const* const c_window_depth_from[] = {"Window", "Wall", nullptr};
constexpr int c_window_drill_count = 3;
constexpr int c_window_geom_count = 3;
constexpr int c_window_top_count = 7;
constexpr int c_window_align_count = 2;

void* const c_window_hints[] = {ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_CtlSketchColor),
                                ServerHintPtr(c_server_sketch_color_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_WindowCtlDrillMode),
                                ServerHintPtr(c_window_drill_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_WindowCtlGeomType),
                                ServerHintPtr(c_window_geom_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_WindowCtlTop),
                                ServerHintPtr(c_window_top_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_WindowCtlOutFrameDepthFrom),
                                ServerHintPtr(c_window_depth_from),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_WindowCtlSillDepthFrom),
                                ServerHintPtr(c_window_depth_from),
                                nullptr,
                                ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                ServerHintWord(e_CtlSizePreset),
                                ServerHintFunc(&windowsize_popupcount),
                                ServerHintFunc(&windowsize_popupname),
                                ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                ServerHintWord(e_WindowCtlPreset),
                                ServerHintFunc(&window_popupcount),
                                ServerHintFunc(&window_popupname),
                                ServerHintWord(VH_XPHINT_GROUP_END),
                                ServerHintWord(e_WindowCtlOffset),
                                ServerHintWord(e_WindowCtlFix),
                                ServerHintWord(e_WindowCtlFrameColor),
                                ServerHintWord(e_WindowCtlTopSlope),
                                ServerHintWord(e_WindowCtlGlassThick),
                                ServerHintWord(e_WindowCtlInFrameDepth),
                                ServerHintWord(e_WindowCtlOutFrameDepthFrom),
                                ServerHintWord(e_WindowCtlSillDepthFrom),
                                nullptr,
                                nullptr};

st_XPanelFuncs* xpanfWindow = nullptr;
int s_window_no_preset = -1;
double s_window_color[3] = {0, 0, 0};

WindowObjOpt* WindowPanelSet() {
    Tag* t = ServerOptTag(Opt::e_Window);
    Cell* v = t != nullptr ? t->GetM() : nullptr;
    return v != nullptr && v->IsInherited(WindowObjOpt::c_skey) ? static_cast<WindowObjOpt*>(v)
                                                                : nullptr;
}

Tag* WindowSetTag(int i) {
    return ServerOptSetTag(Opt::e_Window, i);
}

// A cell held by tag i of set, of class C; null otherwise.
template <class C>
C* WindowChild(HCell* set, int i) {
    if (set == nullptr || i < 0 || i >= set->TagCount()) return nullptr;
    Cell* v = set->TagM(i).GetM();
    return v != nullptr && v->IsInherited(C::c_skey) ? static_cast<C*>(v) : nullptr;
}

PopupWindowOpt* WindowPreset() {
    return WindowChild<PopupWindowOpt>(WindowPanelSet(), WindowObjOpt::e_Preset);
}

Tag* WindowPresetTag(int i) {
    PopupWindowOpt* p = WindowPreset();
    if (p == nullptr || i < 0 || i >= p->TagCount()) return nullptr;
    BTag& t = p->TagM(i);
    return t.IsTag() ? static_cast<Tag*>(&t) : nullptr;
}

Tag* WindowShapeTag(int i) {
    WindowShapeOpt* s = WindowChild<WindowShapeOpt>(WindowPreset(), WindowOpt::e_WindowShape);
    if (s == nullptr || i < 0 || i >= s->TagCount()) return nullptr;
    BTag& t = s->TagM(i);
    return t.IsTag() ? static_cast<Tag*>(&t) : nullptr;
}

int WindowPresetInt(int i) {
    int const* v = ServerTagInt(WindowPresetTag(i));
    return v != nullptr ? *v : 0;
}

bool WindowIsGeometry() {
    return WindowPresetInt(WindowOpt::e_GeomType) != 0;
}

int WindowTopType() {
    int const* v = ServerTagInt(WindowShapeTag(WindowShapeOpt::e_TopType));
    return v != nullptr ? *v : 0;
}

CMaterial* WindowMaterial(unsigned long id) {
    return WindowChild<CMaterial>(WindowPreset(), id == e_WindowCtlGlassColor
                                                      ? WindowOpt::e_GlassMat
                                                      : WindowOpt::e_FrameMat);
}

bool WindowColorShown() {
    return LwSysIO::LwBuildVersion() <= c_window_color_build_max && WindowIsGeometry() &&
           WindowPresetInt(WindowOpt::e_Materials) != 0;
}

// Whether a control applies in the current settings (Get answers none, Set takes nothing
// otherwise).
bool WindowShown(unsigned long id) {
    switch (id) {
    case e_WindowCtlDrillDepth: {
        int const* v = ServerTagInt(WindowSetTag(WindowObjOpt::e_DrillMode));
        return v != nullptr && *v == 2;
    }
    case e_WindowCtlSides: {
        int const top = WindowTopType();
        return WindowPresetInt(WindowOpt::e_GeomType) == 1 && (top == 2 || top == 5 || top == 6);
    }
    case e_WindowCtlMaterials:
    case e_WindowCtlGlass:
        return WindowIsGeometry();
    case e_WindowCtlGlassColor:
    case e_WindowCtlFrameColor:
        return WindowColorShown();
    case e_WindowCtlVCount: {
        WindowShapeOpt const* s =
            WindowChild<WindowShapeOpt>(WindowPreset(), WindowOpt::e_WindowShape);
        return s != nullptr && s->IsVCount();
    }
    case e_WindowCtlTopSlope:
        return WindowTopType() != 0;
    case e_WindowCtlGlassThick:
        return WindowIsGeometry() && WindowPresetInt(WindowOpt::e_Glass) != 0;
    case e_WindowCtlInFrameSize:
        return WindowPresetInt(WindowOpt::e_InFrame) != 0;
    case e_WindowCtlInFrameDepth:
        return WindowPresetInt(WindowOpt::e_InFrame) != 0 && WindowIsGeometry();
    case e_WindowCtlOutFrameSize:
        return WindowPresetInt(WindowOpt::e_OutFrame) != 0;
    case e_WindowCtlOutFrameDepth:
    case e_WindowCtlOutFrameDepthFrom:
        return WindowPresetInt(WindowOpt::e_OutFrame) != 0 && WindowIsGeometry();
    case e_WindowCtlSillHeight:
    case e_WindowCtlSillExtend:
        return WindowPresetInt(WindowOpt::e_Sill) != 0;
    case e_WindowCtlSillDepth:
    case e_WindowCtlSillDepthFrom:
        return WindowPresetInt(WindowOpt::e_Sill) != 0 && WindowIsGeometry();
    default:
        return true;
    }
}

// The preset's tag behind a control of the preset: its index, or -1.
int WindowPresetIndex(unsigned long id) {
    switch (id) {
    case e_WindowCtlGeomType:
        return WindowOpt::e_GeomType;
    case e_WindowCtlSides:
        return WindowOpt::e_Sides;
    case e_WindowCtlMaterials:
        return WindowOpt::e_Materials;
    case e_WindowCtlGlass:
        return WindowOpt::e_Glass;
    case e_WindowCtlGlassThick:
        return WindowOpt::e_GlassThick;
    case e_WindowCtlInFrame:
        return WindowOpt::e_InFrame;
    case e_WindowCtlInFrameSize:
        return WindowOpt::e_InFrameSize;
    case e_WindowCtlInFrameDepth:
        return WindowOpt::e_InFrameDepth;
    case e_WindowCtlOutFrame:
        return WindowOpt::e_OutFrame;
    case e_WindowCtlOutFrameSize:
        return WindowOpt::e_OutFrameSize;
    case e_WindowCtlOutFrameDepth:
        return WindowOpt::e_OutFrameDepth;
    case e_WindowCtlOutFrameDepthFrom:
        return WindowOpt::e_OutFrameDepthFrom;
    case e_WindowCtlSill:
        return WindowOpt::e_Sill;
    case e_WindowCtlSillHeight:
        return WindowOpt::e_SillHeight;
    case e_WindowCtlSillDepth:
        return WindowOpt::e_SillDepth;
    case e_WindowCtlSillExtend:
        return WindowOpt::e_SillExtend;
    case e_WindowCtlSillDepthFrom:
        return WindowOpt::e_SillDepthFrom;
    default:
        return -1;
    }
}

PopupCellManager* WindowSizePresets() {
    Cell* size = WindowChild<Cell>(WindowPanelSet(), WindowObjOpt::e_Size);
    return size != nullptr ? size->PopupManagerM() : nullptr;
}

PopupCellManager* WindowPresets() {
    PopupWindowOpt* p = WindowPreset();
    return p != nullptr ? p->PopupManagerM() : nullptr;
}

} // namespace

void* PanelWindow(void* inst) {
    window_sizeSL = WindowSizePresets();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_window_ctl);
    ServerPanelDesc const desc{c_window_ctl, cdata.data(),   &GetWindow,
                               &SetWindow,   c_window_hints, 0};
    void* panel = ServerPanel(xpanfWindow, desc, inst);
    // The window panel shows no library.
    LwLibPanelBind(xpanfWindow, nullptr, nullptr, nullptr, nullptr);
    return panel;
}

int windowsize_popupcount(void* /*data*/) {
    return ArchPopupCount(window_sizeSL);
}

char const* windowsize_popupname(void* /*data*/, int index) {
    return ArchPopupName(window_sizeSL, index);
}

int window_popupcount(void* /*data*/) {
    return ArchPopupCount(WindowPresets());
}

char const* window_popupname(void* /*data*/, int index) {
    return ArchPopupName(WindowPresets(), index);
}

void* GetWindow(void* inst, unsigned long id) {
    auto* d = static_cast<st_WindowData*>(inst);
    if (d == nullptr || !WindowShown(id)) return nullptr;
    RectTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
        return ServerGetCommon(id);
    case e_WindowCtlDrillMode:
        return ServerTagInt(WindowSetTag(WindowObjOpt::e_DrillMode));
    case e_WindowCtlDrillDepth:
        return ServerTagDouble(WindowSetTag(WindowObjOpt::e_DrillDepth));
    case e_WindowCtlOffset:
        return ServerTagDouble(WindowSetTag(WindowObjOpt::e_Offset));
    case e_CtlSizePreset:
    case e_WindowCtlPreset:
        s_window_no_preset = -1;
        return &s_window_no_preset;
    case e_WindowCtlWidth:
    case e_WindowCtlHeight:
        return ServerRectSize(t, id == e_WindowCtlWidth ? 0 : 1);
    case e_WindowCtlFix:
        return t.TagM(CsTool::e_Fix).IntM();
    case e_WindowCtlGlassColor:
    case e_WindowCtlFrameColor: {
        CMaterial const* m = WindowMaterial(id);
        if (m == nullptr) return nullptr;
        s_window_color[0] = m->m_color.x;
        s_window_color[1] = m->m_color.y;
        s_window_color[2] = m->m_color.z;
        return s_window_color;
    }
    case e_WindowCtlHCount:
        return ServerTagInt(WindowShapeTag(WindowShapeOpt::e_HCount));
    case e_WindowCtlVCount:
        return ServerTagInt(WindowShapeTag(WindowShapeOpt::e_VCount));
    case e_WindowCtlTop:
        return ServerTagInt(WindowShapeTag(WindowShapeOpt::e_TopType));
    case e_WindowCtlTopSlope:
        return ServerTagDouble(WindowShapeTag(WindowShapeOpt::e_TopSlope));
    case e_WindowCtlShowDim:
        return ServerTagInt(WindowSetTag(WindowObjOpt::e_ShowDim));
    default: {
        int const i = WindowPresetIndex(id);
        if (i < 0) return nullptr;
        Tag* tag = WindowPresetTag(i);
        if (int* v = ServerTagInt(tag)) return v;
        return ServerTagDouble(tag);
    }
    }
}

int SetWindow(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_WindowData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    RectTool& t = *d->tool;
    int const in = ArchValueInt(value);
    // Distances and angles arrive as doubles, every other value as an int.
    auto const dv = [value] { return ArchValueDouble(value); };
    switch (id) {
    case e_CtlSketchColor:
        ServerSetCommon(id, value);
        break;
    case e_WindowCtlDrillMode:
        ArchStoreChoice(WindowSetTag(WindowObjOpt::e_DrillMode), in, c_window_drill_count);
        break;
    case e_WindowCtlDrillDepth:
        if (!WindowShown(id)) return VH_XPSET_IGNORED;
        ArchStoreDistance(WindowSetTag(WindowObjOpt::e_DrillDepth), dv());
        break;
    case e_WindowCtlOffset:
        ArchStoreDistance(WindowSetTag(WindowObjOpt::e_Offset), dv());
        break;
    case e_CtlSizePreset:
        if (PopupCellManager* m = WindowSizePresets()) {
            m->ChangePopupI(in);
            t.TagM(RectTool::e_Size).GetDirt();
        }
        break;
    case e_WindowCtlPreset:
        if (PopupCellManager* m = WindowPresets()) m->ChangePopupI(in);
        break;
    case e_WindowCtlWidth:
    case e_WindowCtlHeight:
        ServerSetRectSize(t, id == e_WindowCtlWidth ? 0 : 1, dv());
        break;
    case e_WindowCtlFix:
        if (int* v = t.TagM(CsTool::e_Fix).IntDirt()) *v = in != 0 ? 1 : 0;
        break;
    case e_WindowCtlGeomType:
        ArchStoreChoice(WindowPresetTag(WindowOpt::e_GeomType), in, c_window_geom_count);
        break;
    case e_WindowCtlSides:
        if (!WindowShown(id)) return VH_XPSET_IGNORED;
        ArchStoreInt(WindowPresetTag(WindowOpt::e_Sides), std::max(in, 2));
        break;
    case e_WindowCtlGlassColor:
    case e_WindowCtlFrameColor: {
        CMaterial* m = WindowShown(id) ? WindowMaterial(id) : nullptr;
        if (m == nullptr) return VH_XPSET_IGNORED;
        double const* rgb = static_cast<double const*>(value);
        if (!std::isfinite(rgb[0]) || !std::isfinite(rgb[1]) || !std::isfinite(rgb[2])) break;
        m->m_color = Vec3<double>(rgb[0], rgb[1], rgb[2]);
        break;
    }
    case e_WindowCtlHCount:
        ArchStoreInt(WindowShapeTag(WindowShapeOpt::e_HCount), std::max(in, 1));
        break;
    case e_WindowCtlVCount:
        if (!WindowShown(id)) return VH_XPSET_IGNORED;
        ArchStoreInt(WindowShapeTag(WindowShapeOpt::e_VCount), std::max(in, 1));
        break;
    case e_WindowCtlTop:
        ArchStoreChoice(WindowShapeTag(WindowShapeOpt::e_TopType), in, c_window_top_count);
        break;
    case e_WindowCtlTopSlope:
        if (!WindowShown(id)) return VH_XPSET_IGNORED;
        ArchStoreDistance(WindowShapeTag(WindowShapeOpt::e_TopSlope),
                          std::clamp(dv(), 0.0, std::numbers::pi / 2));
        break;
    case e_WindowCtlMaterials:
    case e_WindowCtlGlass:
    case e_WindowCtlInFrame:
    case e_WindowCtlSill:
        if (!WindowShown(id)) return VH_XPSET_IGNORED;
        ArchStoreFlag(WindowPresetTag(WindowPresetIndex(id)), in);
        break;
    case e_WindowCtlOutFrame:
        ArchStoreFlag(WindowPresetTag(WindowOpt::e_OutFrame), in);
        if (RectCorn* corn = t.CornM()) corn->Refresh();
        break;
    case e_WindowCtlOutFrameDepthFrom:
    case e_WindowCtlSillDepthFrom:
        if (!WindowShown(id)) return VH_XPSET_IGNORED;
        ArchStoreChoice(WindowPresetTag(WindowPresetIndex(id)), in, c_window_align_count);
        break;
    case e_WindowCtlShowDim:
        ArchStoreFlag(WindowSetTag(WindowObjOpt::e_ShowDim), in);
        break;
    default: {
        // The preset's sizes: a negative one is 0.
        int const i = WindowPresetIndex(id);
        if (i < 0) return VH_XPSET_IGNORED;
        if (!WindowShown(id)) return VH_XPSET_IGNORED;
        ArchStoreDistance(WindowPresetTag(i), std::max(dv(), 0.0));
        break;
    }
    }
    return ServerSetTaken(d->tool, d->codes);
}
