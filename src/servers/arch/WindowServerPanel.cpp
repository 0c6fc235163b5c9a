#include "servers/arch/WindowServer.h"

#include "servers/arch/ArchServerKit.h"

#include "base/ClampNumber.h"
#include "cell/Tag.h"
#include "host/LwShapeLibrary.h"
#include "host/LwSysIO.h"
#include "mesh/polys/Elements.h"
#include "objects/arch/WindowOpt.h"
#include "objects/arch/WindowShape.h"
#include "options/Opt.h"
#include "options/RectToolSize.h"
#include "sys/PopupCellManager.h"
#include "tool/construct/RectCorn.h"
#include "tool/construct/RectTool.h"

#include <cmath>
#include <numbers>

// The preset manager of the window's "Size" cell that the size pop-up lists.
PopupCellManager* window_sizeSL = nullptr;

namespace {

char const* const c_window_drill_names[] = {"Off", "Wall", "User", nullptr};
char const* const c_window_geom_names[] = {"Curves", "Polygons", "Nurbs", nullptr};
char const* const c_window_top_names[] = {"Flat",           "Triangle",      "Arch",
                                          "Triangle Right", "Triangle Left", "Arch Right",
                                          "Arch Left",      nullptr};
char const* const c_window_depth_from[] = {"Window", "Wall", nullptr};

// Where a window row's own value lives: the current preset's tag or the preset shape's.
enum e_WindowSet : int { e_WindowSetPreset = 1, e_WindowSetShape = 2 };
constexpr ServerAt AtPreset(int tag) {
    return AtOwnTag(e_WindowSetPreset, tag);
}
constexpr ServerAt AtShape(int tag) {
    return AtOwnTag(e_WindowSetShape, tag);
}

bool WindowDrillUser(void* inst);
bool WindowSidesShown(void* inst);
bool WindowGeometryShown(void* inst);
bool WindowColorShown(void* inst);
bool WindowVCountShown(void* inst);
bool WindowTopSloped(void* inst);
bool WindowGlassShown(void* inst);
template <int Tag>
bool WindowPartOn(void* inst);
template <int Tag>
bool WindowPartSolid(void* inst);

// The drill depth and the preset's sizes follow the lengths' rule; the window's offset is
// stored as typed (its sign picks the wall side). A value is taken only where it shows. The
// frames are offsets of the window's outline: a frame far wider than any window would offset
// it beyond what a number holds.
using W = WindowOpt;
// clang-format off
constexpr auto c_window_rows = ServerRowsOf(
    c_server_row_sketch,
    RowChoice(e_WindowCtlDrillMode, "Drill Mode", AtOptSet(Opt::e_Window, WindowObjOpt::e_DrillMode)).Names(c_window_drill_names),
    RowLength(e_WindowCtlDrillDepth, "Drill Depth", AtOptSet(Opt::e_Window, WindowObjOpt::e_DrillDepth)).When(&WindowDrillUser),
    RowLength(e_WindowCtlOffset, "Window Offset", AtOptSet(Opt::e_Window, WindowObjOpt::e_Offset)).Fold(ServerFold::Signed).EndsGroup(),
    RowPop(e_CtlSizePreset, "Size Preset").Popup(&windowsize_popupcount, &windowsize_popupname).Fold(ServerFold::Entry),
    RowLength(e_WindowCtlWidth, "Width").Sized(),
    RowLength(e_WindowCtlHeight, "Height").Sized(),
    RowFlag(e_WindowCtlFix, "Fixed Size", AtTool(CsTool::e_Fix)).EndsGroup(),
    RowPop(e_WindowCtlPreset, "Window Preset").Popup(&window_popupcount, &window_popupname).Fold(ServerFold::Entry),
    RowChoice(e_WindowCtlGeomType, "Geometry Type", AtPreset(W::e_GeomType)).Names(c_window_geom_names),
    RowCount(e_WindowCtlSides, "Sides per Seg", AtPreset(W::e_Sides)).Range(2).When(&WindowSidesShown),
    RowFlag(e_WindowCtlMaterials, "Glass-Frame Surfaces", AtPreset(W::e_Materials)).When(&WindowGeometryShown),
    RowOf(ServerKind::Color, e_WindowCtlGlassColor, "Glass", AtOwnTag(0, W::e_GlassMat)).When(&WindowColorShown),
    RowOf(ServerKind::Color, e_WindowCtlFrameColor, "Frame", AtOwnTag(0, W::e_FrameMat)).When(&WindowColorShown).EndsGroup(),
    RowCount(e_WindowCtlHCount, "H Count", AtShape(WindowShapeOpt::e_HCount)).Range(1, WindowShape::c_maxDivisions),
    RowCount(e_WindowCtlVCount, "V Count", AtShape(WindowShapeOpt::e_VCount)).Range(1, WindowShape::c_maxDivisions).When(&WindowVCountShown),
    RowPop(e_WindowCtlTop, "Top", AtShape(WindowShapeOpt::e_TopType)).Names(c_window_top_names),
    RowAngle(e_WindowCtlTopSlope, "Top Slope", AtShape(WindowShapeOpt::e_TopSlope)).Clamp(0.0, std::numbers::pi / 2).When(&WindowTopSloped).EndsGroup(),
    RowFlag(e_WindowCtlGlass, "Glass", AtPreset(W::e_Glass)).When(&WindowGeometryShown),
    RowLength(e_WindowCtlGlassThick, "Thickness", AtPreset(W::e_GlassThick)).Sized().When(&WindowGlassShown).EndsGroup(),
    RowFlag(e_WindowCtlInFrame, "Inner Frame", AtPreset(W::e_InFrame)),
    RowLength(e_WindowCtlInFrameSize, "Size", AtPreset(W::e_InFrameSize)).Within(0.0, c_typedLengthMax).Sized().When(&WindowPartOn<W::e_InFrame>),
    RowLength(e_WindowCtlInFrameDepth, "Depth", AtPreset(W::e_InFrameDepth)).Sized().When(&WindowPartSolid<W::e_InFrame>).EndsGroup(),
    RowFlag(e_WindowCtlOutFrame, "Outer Frame", AtPreset(W::e_OutFrame)),
    RowLength(e_WindowCtlOutFrameSize, "Size", AtPreset(W::e_OutFrameSize)).Within(0.0, c_typedLengthMax).Sized().When(&WindowPartOn<W::e_OutFrame>),
    RowLength(e_WindowCtlOutFrameDepth, "Depth", AtPreset(W::e_OutFrameDepth)).Sized().When(&WindowPartSolid<W::e_OutFrame>),
    RowPop(e_WindowCtlOutFrameDepthFrom, "Depth From", AtPreset(W::e_OutFrameDepthFrom)).Names(c_window_depth_from).When(&WindowPartSolid<W::e_OutFrame>).EndsGroup(),
    RowFlag(e_WindowCtlSill, "Sill", AtPreset(W::e_Sill)),
    RowLength(e_WindowCtlSillHeight, "Height", AtPreset(W::e_SillHeight)).Sized().When(&WindowPartOn<W::e_Sill>),
    RowLength(e_WindowCtlSillExtend, "Side Extend", AtPreset(W::e_SillExtend)).When(&WindowPartOn<W::e_Sill>),
    RowLength(e_WindowCtlSillDepth, "Depth", AtPreset(W::e_SillDepth)).Sized().When(&WindowPartSolid<W::e_Sill>),
    RowPop(e_WindowCtlSillDepthFrom, "Depth From", AtPreset(W::e_SillDepthFrom)).Names(c_window_depth_from).When(&WindowPartSolid<W::e_Sill>).EndsGroup(),
    RowFlag(e_WindowCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Window, WindowObjOpt::e_ShowDim)));
// clang-format on

st_XPanelFuncs* xpanfWindow = nullptr;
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

bool WindowDrillUser(void* /*inst*/) {
    int const* v = ServerTagInt(WindowSetTag(WindowObjOpt::e_DrillMode));
    return v != nullptr && *v == 2;
}

bool WindowSidesShown(void* /*inst*/) {
    int const top = WindowTopType();
    return WindowPresetInt(WindowOpt::e_GeomType) == 1 && (top == 2 || top == 5 || top == 6);
}

bool WindowGeometryShown(void* /*inst*/) {
    return WindowIsGeometry();
}

bool WindowColorShown(void* /*inst*/) {
    return LwSysIO::LwBuildVersion() <= c_window_color_build_max && WindowIsGeometry() &&
           WindowPresetInt(WindowOpt::e_Materials) != 0;
}

bool WindowVCountShown(void* /*inst*/) {
    WindowShapeOpt const* s = WindowChild<WindowShapeOpt>(WindowPreset(), WindowOpt::e_WindowShape);
    return s != nullptr && s->IsVCount();
}

bool WindowTopSloped(void* /*inst*/) {
    return WindowTopType() != 0;
}

bool WindowGlassShown(void* /*inst*/) {
    return WindowIsGeometry() && WindowPresetInt(WindowOpt::e_Glass) != 0;
}

// A part's sizes while it is on; its depths for a window with geometry too.
template <int Tag>
bool WindowPartOn(void* /*inst*/) {
    return WindowPresetInt(Tag) != 0;
}

template <int Tag>
bool WindowPartSolid(void* /*inst*/) {
    return WindowPresetInt(Tag) != 0 && WindowIsGeometry();
}

// The tag of a row in the current preset or its shape; null for another row.
Tag* WindowOwnTag(ServerRow const& r) {
    if (r.at.set == e_WindowSetPreset) return WindowPresetTag(r.at.tag);
    if (r.at.set == e_WindowSetShape) return WindowShapeTag(r.at.tag);
    return nullptr;
}

PopupCellManager* WindowSizePresets() {
    Cell* size = WindowChild<Cell>(WindowPanelSet(), WindowObjOpt::e_Size);
    return size != nullptr ? size->PopupManagerM() : nullptr;
}

PopupCellManager* WindowPresets() {
    PopupWindowOpt* p = WindowPreset();
    return p != nullptr ? p->PopupManagerM() : nullptr;
}

// The size and window presets (no entry shown as chosen), the rectangle's sides, the colours of
// the glass and frame materials and the preset's and its shape's values.
void* WindowGetOwn(st_WindowData& d, unsigned long id) {
    if (id == e_CtlSizePreset || id == e_WindowCtlPreset) return ServerSizePresetShown();
    if (id == e_WindowCtlWidth || id == e_WindowCtlHeight)
        return ServerRectSize(*d.tool, id == e_WindowCtlWidth ? 0 : 1);
    ServerRow const* r = ServerFindRow(c_window_rows, id);
    if (r == nullptr) return nullptr;
    if (r->kind == ServerKind::Color) {
        CMaterial const* m = WindowChild<CMaterial>(WindowPreset(), r->at.tag);
        if (m == nullptr) return nullptr;
        s_window_color[0] = m->m_color.x;
        s_window_color[1] = m->m_color.y;
        s_window_color[2] = m->m_color.z;
        return s_window_color;
    }
    return ServerRowValue(*r, WindowOwnTag(*r));
}

bool WindowSetOwn(st_WindowData& d, unsigned long id, void* value) {
    if (value == nullptr) return false;
    RectTool& t = *d.tool;
    switch (id) {
    case e_CtlSizePreset:
        if (PopupCellManager* m = WindowSizePresets()) {
            m->ChangePopupI(ArchValueInt(value));
            t.TagM(RectTool::e_Size).GetDirt();
        }
        return true;
    case e_WindowCtlPreset:
        if (PopupCellManager* m = WindowPresets()) m->ChangePopupI(ArchValueInt(value));
        return true;
    case e_WindowCtlWidth:
    case e_WindowCtlHeight:
        ServerSetRectLength(t, id == e_WindowCtlWidth ? 0 : 1, value);
        return true;
    default:
        break;
    }
    ServerRow const* r = ServerFindRow(c_window_rows, id);
    if (r == nullptr) return false;
    if (r->kind == ServerKind::Color) {
        CMaterial* m = WindowChild<CMaterial>(WindowPreset(), r->at.tag);
        if (m == nullptr) return false;
        double const* rgb = static_cast<double const*>(value);
        if (std::isfinite(rgb[0]) && std::isfinite(rgb[1]) && std::isfinite(rgb[2]))
            m->m_color = Vec3<double>(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    ServerRowStore(*r, WindowOwnTag(*r), value);
    // The outer frame changes the rectangle's corner handles.
    if (id == e_WindowCtlOutFrame)
        if (RectCorn* corn = t.CornM()) corn->Refresh();
    return true;
}

constexpr ServerForm<st_WindowData> c_window_form{c_window_rows, &WindowGetOwn, &WindowSetOwn};

} // namespace

void WindowHoldShapeCounts() {
    for (int tag : {WindowShapeOpt::e_HCount, WindowShapeOpt::e_VCount}) {
        Tag* t = WindowShapeTag(tag);
        int const* v = ServerTagInt(t);
        if (v == nullptr || *v <= WindowShape::c_maxDivisions) continue;
        if (int* slot = t->IntDirt()) *slot = WindowShape::c_maxDivisions;
    }
}

void* PanelWindow(void* inst) {
    window_sizeSL = WindowSizePresets();
    static ServerRowTables const tables(c_window_rows, {});
    void* panel = ServerPanel(xpanfWindow, tables.Desc(&GetWindow, &SetWindow, 0), inst);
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
    return c_window_form.Get(inst, id);
}

int SetWindow(void* inst, unsigned long id, void* value) {
    // A value is taken only where its control shows.
    ServerRow const* r = ServerFindRow(c_window_rows, id);
    if (inst == nullptr || (r != nullptr && r->shown != nullptr && !r->shown(inst)))
        return VH_XPSET_IGNORED;
    return c_window_form.Set(inst, id, value);
}
