#include "servers/arch/WinDoorServer.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LwGlobal.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "library/Shape3D.h"
#include "options/OptLeg.h"
#include "options/RectToolSize.h"
#include "scene/Hnd.h"
#include "sys/PopupCellManager.h"
#include "tool/construct/RectTool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The preset manager of the tool's size cell that the size pop-up lists, and the panel.
PopupCellManager* windoor_sizeSL = nullptr;
XPanelId panelWinDoor = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_windoor_ctl[] = {
    {e_WinDoorCtlInstances, "Shape Instances", "iChoice"},
    {e_WinDoorCtlDrillMode, "Drill Mode", "iChoice"},
    {e_WinDoorCtlDrillDepth, "Depth", "distance"},
    {e_WinDoorCtlGrid, "Grid", "iChoice"},
    {e_WinDoorCtlGridValue, "Value", "distance"},
    {e_WinDoorCtlEnableLayers, "Enable Layers", "iBoolean"},
    {e_WinDoorCtlLayer, "Layers", "iChoice"},
    {e_WinDoorCtlLayerActive, "Active Layer", "iBoolean"},
    {e_WinDoorCtlLibType, "Library Type", "iChoice"},
    {e_WinDoorCtlOffset, "Offset", "distance"},
    {e_WinDoorCtlRotate, "Rotate Shape 90", "vButton"},
    {e_WinDoorCtlThumbs, "dThumbnail", "dThumbnail"},
    {e_WinDoorCtlShape, "Shape", "iPopChoice"},
    {e_WinDoorCtlLibrary, "Library", "iPopChoice"},
    {e_WinDoorCtlRows, "preview rows", "integer"},
    {e_CtlSizePreset, "Size Preset", "iPopChoice"},
    {e_WinDoorCtlWidth, "Width", "distance"},
    {e_WinDoorCtlHeight, "Height", "distance"},
    {e_WinDoorCtlCenter, "Center", "distance3"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_WinDoorCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_windoor_inst_names[] = {"polygons", "instances", nullptr};
char const* const c_windoor_type_names[] = {"window", "door", nullptr};
char const* const c_windoor_drill_names[] = {"off", "auto", "user", nullptr};
char const* const c_windoor_grid_names[] = {"OFF", "LW", "UCS", nullptr};
char const* const c_windoor_layer_names[] = {"1", "2", "3", nullptr};
constexpr int c_windoor_drill_count = 3;
constexpr int c_windoor_grid_count = 3;
// The thumbnail control's configuration word, widened with its sign as the host reads it.
std::intptr_t const c_windoor_thumb_style = std::intptr_t(std::int32_t(0x80000008u));

XPanelDrawFunc* const c_windoor_draw = &DrawFunc_libthumb_F;
XPanelClickFunc* const c_windoor_click = &ZoomFunc_libthumb_F;
XPanelPopCountFunc* const c_windoor_cnt_shape = &PopCnt_preset_F;
XPanelPopNameFunc* const c_windoor_fnc_shape = &PopFnc_preset_F;
XPanelPopCountFunc* const c_windoor_cnt_dir = &PopCnt_dir_F;
XPanelPopNameFunc* const c_windoor_fnc_dir = &PopFnc_dir_F;

void* const c_windoor_hints[] = {ServerHintWord(VH_XPHINT_BUTTON),
                                 ServerHintWord(e_WinDoorCtlRotate),
                                 ServerHintFunc(&BtnWinDoorRot90),
                                 ServerHintWord(VH_XPHINT_NAMES),
                                 ServerHintWord(e_WinDoorCtlInstances),
                                 ServerHintPtr(c_windoor_inst_names),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_NAMES),
                                 ServerHintWord(e_WinDoorCtlLibType),
                                 ServerHintPtr(c_windoor_type_names),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_NAMES),
                                 ServerHintWord(e_WinDoorCtlDrillMode),
                                 ServerHintPtr(c_windoor_drill_names),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_NAMES),
                                 ServerHintWord(e_WinDoorCtlGrid),
                                 ServerHintPtr(c_windoor_grid_names),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_NAMES),
                                 ServerHintWord(e_WinDoorCtlLayer),
                                 ServerHintPtr(c_windoor_layer_names),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_MINIMUM),
                                 ServerHintWord(e_WinDoorCtlWidth),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_MINIMUM),
                                 ServerHintWord(e_WinDoorCtlHeight),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_DRAW_FUNC),
                                 ServerHintWord(e_WinDoorCtlThumbs),
                                 ServerHintFunc(c_windoor_draw),
                                 ServerHintWord(VH_XPHINT_CLICK_FUNC),
                                 ServerHintWord(e_WinDoorCtlThumbs),
                                 ServerHintFunc(c_windoor_click),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_AREA_STYLE),
                                 ServerHintWord(e_WinDoorCtlThumbs),
                                 nullptr,
                                 ServerHintWord(static_cast<unsigned long>(c_windoor_thumb_style)),
                                 ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                 ServerHintWord(e_WinDoorCtlShape),
                                 ServerHintFunc(c_windoor_cnt_shape),
                                 ServerHintFunc(c_windoor_fnc_shape),
                                 ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                 ServerHintWord(e_WinDoorCtlLibrary),
                                 ServerHintFunc(c_windoor_cnt_dir),
                                 ServerHintFunc(c_windoor_fnc_dir),
                                 ServerHintWord(VH_XPHINT_GROUP_END),
                                 ServerHintWord(e_WinDoorCtlRows),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                 ServerHintWord(e_CtlSizePreset),
                                 ServerHintFunc(&windoorsize_popupcount),
                                 ServerHintFunc(&windoorsize_popupname),
                                 ServerHintWord(VH_XPHINT_GROUP_END),
                                 ServerHintWord(e_WinDoorCtlDrillDepth),
                                 ServerHintWord(e_WinDoorCtlGridValue),
                                 ServerHintWord(e_WinDoorCtlLayerActive),
                                 ServerHintWord(e_WinDoorCtlHeight),
                                 ServerHintWord(e_WinDoorCtlCenter),
                                 ServerHintWord(e_CtlVSize),
                                 nullptr,
                                 nullptr};

st_XPanelFuncs* xpanfWinDoor = nullptr;
int s_windoor_no_preset = -1;
// The panel shows copies of the legacy block's fields.
int s_windoor_int = 0;
double s_windoor_dbl = 0.0;

int* WinDoorShowInt(std::size_t offset) {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return nullptr;
    s_windoor_int = leg->Int32(offset);
    return &s_windoor_int;
}

double* WinDoorShowDbl(std::size_t offset) {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return nullptr;
    s_windoor_dbl = leg->Double(offset);
    return &s_windoor_dbl;
}

int WinDoorPanelInt(std::size_t offset) {
    OptLeg const* leg = options.m_obj;
    return leg != nullptr ? leg->Int32(offset) : 0;
}

void WinDoorStoreInt(std::size_t offset, int v) {
    if (OptLeg* leg = options.m_obj) leg->SetInt32(offset, v);
}

bool WinDoorStoreDbl(std::size_t offset, double v) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || !std::isfinite(v)) return false;
    leg->SetDouble(offset, v);
    return true;
}

std::size_t WinDoorLayerField(std::size_t base, int width) {
    return base + std::size_t(width) * std::size_t(WinDoorLayer());
}

bool WinDoorLayersOn() {
    return WinDoorPanelInt(WinDoorLeg::c_enableLayers) != 0;
}

// The current layer's settings apply: its active flag is set (layer 0 is always active; other
// layers only while the layers are enabled).
bool WinDoorCurrentActive() {
    return WinDoorLayerBuilt(WinDoorLayer());
}

CShapeLibrary* WinDoorCurrentLib(st_WinDoorData& d) {
    int const l = WinDoorLayer();
    return l < d.libs.Length() ? d.libs[l] : nullptr;
}

PopupCellManager* WinDoorSizePresets(st_WinDoorData const* d) {
    RectToolSize* size = d != nullptr && d->tool != nullptr ? d->tool->SizeM() : nullptr;
    return size != nullptr ? size->PopupManagerM() : nullptr;
}

// Distances arrive as doubles, every other value as an int.
int SetWinDoorLayers(st_WinDoorData& d, unsigned long id, int in) {
    switch (id) {
    case e_WinDoorCtlEnableLayers:
        WinDoorStoreInt(WinDoorLeg::c_enableLayers, in != 0 ? 1 : 0);
        if (in == 0) {
            // Back to layer 0 alone: the other layers are switched off.
            WinDoorStoreInt(WinDoorLeg::c_layer, 0);
            for (int j = 1; j < WinDoorLeg::c_layers; ++j)
                WinDoorStoreInt(WinDoorLeg::c_active + 4 * std::size_t(j), 0);
        }
        break;
    case e_WinDoorCtlLayer:
        if (!WinDoorLayersOn()) return VH_XPSET_IGNORED;
        WinDoorStoreInt(WinDoorLeg::c_layer, ServerWrapChoice(in, WinDoorLeg::c_layers));
        break;
    case e_WinDoorCtlLayerActive:
        if (!WinDoorLayersOn()) return VH_XPSET_IGNORED;
        WinDoorStoreInt(WinDoorLayerField(WinDoorLeg::c_active, 4), in != 0 ? 1 : 0);
        break;
    default:
        return VH_XPSET_IGNORED;
    }
    RefreshWindoorPanelShapeLibrary(d);
    return VH_XPSET_REFRESH;
}

} // namespace

void RefreshWindoorPanelShapeLibrary(st_WinDoorData& d) {
    WinDoorStoreInt(WinDoorLeg::c_active, 1);
    st_XPanelFuncs* funcs = LwGlobal<st_XPanelFuncs>(VH_GLOBAL_FORM_PANELS);
    LwLibPanelBind(funcs, WinDoorCurrentActive() ? WinDoorCurrentLib(d) : nullptr, nullptr, nullptr,
                   nullptr);
}

void* PanelWinDoor(void* inst) {
    auto* d = static_cast<st_WinDoorData*>(inst);
    windoor_sizeSL = WinDoorSizePresets(d);
    if (d != nullptr) RefreshWindoorPanelShapeLibrary(*d);
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_windoor_ctl);
    ServerPanelDesc const desc{c_windoor_ctl,    cdata.data(),    &GetWinDoorPanel,
                               &SetWinDoorPanel, c_windoor_hints, e_WinDoorCtlRotate};
    panelWinDoor = static_cast<XPanelId>(ServerPanel(xpanfWinDoor, desc, inst));
    return panelWinDoor;
}

int windoorsize_popupcount(void* /*data*/) {
    return ArchPopupCount(windoor_sizeSL);
}

char const* windoorsize_popupname(void* /*data*/, int index) {
    return ArchPopupName(windoor_sizeSL, index);
}

void BtnWinDoorRot90(XPanelId panel, int /*controlId*/) {
    auto* d =
        static_cast<st_WinDoorData*>(ServerPanelInstance(xpanfWinDoor, panel, e_WinDoorCtlRotate));
    if (d == nullptr) return;
    std::size_t const at = WinDoorLayerField(WinDoorLeg::c_turns, 4);
    WinDoorStoreInt(at, ServerWrapChoice(WinDoorPanelInt(at) + 1, 4));
    d->codes.test = VH_TEST_REBUILD;
}

void* GetWinDoorPanel(void* inst, unsigned long id) {
    auto* d = static_cast<st_WinDoorData*>(inst);
    if (d == nullptr) return nullptr;
    RectTool& t = *d->tool;
    switch (id) {
    case e_WinDoorCtlInstances:
        return WinDoorShowInt(WinDoorLeg::c_instances);
    case e_WinDoorCtlDrillMode:
        return WinDoorShowInt(WinDoorLeg::c_drillMode);
    case e_WinDoorCtlDrillDepth:
        if (WinDoorPanelInt(WinDoorLeg::c_drillMode) != 2) return nullptr;
        return WinDoorShowDbl(WinDoorLeg::c_drillDepth);
    case e_WinDoorCtlGrid:
        return WinDoorShowInt(WinDoorLeg::c_gridMode);
    case e_WinDoorCtlGridValue:
        if (WinDoorPanelInt(WinDoorLeg::c_gridMode) != 2) return nullptr;
        return WinDoorShowDbl(WinDoorLeg::c_gridValue);
    case e_WinDoorCtlEnableLayers:
        return WinDoorShowInt(WinDoorLeg::c_enableLayers);
    case e_WinDoorCtlLayer:
        if (!WinDoorLayersOn()) return nullptr;
        s_windoor_int = WinDoorLayer();
        return &s_windoor_int;
    case e_WinDoorCtlLayerActive:
        if (!WinDoorLayersOn()) return nullptr;
        return WinDoorShowInt(WinDoorLayerField(WinDoorLeg::c_active, 4));
    case e_WinDoorCtlLibType:
        if (!WinDoorCurrentActive()) return nullptr;
        return WinDoorShowInt(WinDoorLayerField(WinDoorLeg::c_libType, 4));
    case e_WinDoorCtlOffset: {
        CShapeLibrary* lib = WinDoorCurrentLib(*d);
        auto const* shape = lib != nullptr && WinDoorCurrentActive()
                                ? dynamic_cast<Shape3D const*>(lib->ShapeMP())
                                : nullptr;
        if (shape == nullptr || shape->volumeKind == 1) return nullptr;
        return WinDoorShowDbl(WinDoorLayerField(WinDoorLeg::c_offset, 8));
    }
    case e_CtlSizePreset:
        s_windoor_no_preset = -1;
        return &s_windoor_no_preset;
    case e_WinDoorCtlWidth:
    case e_WinDoorCtlHeight:
        return ServerRectSize(t, id == e_WinDoorCtlWidth ? 0 : 1);
    case e_WinDoorCtlCenter: {
        Hnd const* pivot = t.PivotHnd();
        if (pivot == nullptr) return nullptr;
        double const p[3] = {pivot->m_pos.x, pivot->m_pos.y, pivot->m_pos.z};
        return t.ConvHndPosLWtoUCS(p);
    }
    case e_WinDoorCtlShowDim:
        return WinDoorShowInt(WinDoorLeg::c_showDim);
    default:
        if (ArchIsLibCtl(id))
            return ArchGetLib(WinDoorCurrentActive() ? WinDoorCurrentLib(*d) : nullptr, id);
        if (ArchIsUVCtl(id)) return ArchGetUV(c_arch_uv_wall, id);
        return nullptr;
    }
}

int SetWinDoorPanel(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_WinDoorData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    RectTool& t = *d->tool;
    int const in = ArchValueInt(value);
    auto const dv = [value] { return ArchValueDouble(value); };
    switch (id) {
    case e_WinDoorCtlInstances:
        WinDoorStoreInt(WinDoorLeg::c_instances, in != 0 ? 1 : 0);
        break;
    case e_WinDoorCtlDrillMode:
        WinDoorStoreInt(WinDoorLeg::c_drillMode, ServerWrapChoice(in, c_windoor_drill_count));
        break;
    case e_WinDoorCtlDrillDepth:
        if (WinDoorPanelInt(WinDoorLeg::c_drillMode) != 2) return VH_XPSET_IGNORED;
        WinDoorStoreDbl(WinDoorLeg::c_drillDepth, dv());
        break;
    case e_WinDoorCtlGrid:
        WinDoorStoreInt(WinDoorLeg::c_gridMode, ServerWrapChoice(in, c_windoor_grid_count));
        break;
    case e_WinDoorCtlGridValue:
        WinDoorStoreDbl(WinDoorLeg::c_gridValue, dv());
        break;
    case e_WinDoorCtlEnableLayers:
    case e_WinDoorCtlLayer:
    case e_WinDoorCtlLayerActive:
        if (SetWinDoorLayers(*d, id, in) != VH_XPSET_REFRESH) return VH_XPSET_IGNORED;
        break;
    case e_WinDoorCtlLibType: {
        if (!WinDoorCurrentActive()) return VH_XPSET_IGNORED;
        int const type = ServerWrapChoice(in, 2);
        WinDoorStoreInt(WinDoorLayerField(WinDoorLeg::c_libType, 4), type);
        if (CShapeLibrary* lib = WinDoorCurrentLib(*d)) lib->ChangeLibIndex_LOCK(type, true);
        if (xpanfWinDoor != nullptr && xpanfWinDoor->refresh != nullptr && panelWinDoor != nullptr)
            xpanfWinDoor->refresh(panelWinDoor);
        break;
    }
    case e_WinDoorCtlOffset:
        WinDoorStoreDbl(WinDoorLayerField(WinDoorLeg::c_offset, 8), dv());
        break;
    case e_CtlSizePreset:
        if (PopupCellManager* m = WinDoorSizePresets(d)) {
            m->ChangePopupI(in);
            t.TagM(RectTool::e_Size).GetDirt();
        }
        break;
    case e_WinDoorCtlWidth:
    case e_WinDoorCtlHeight:
        ServerSetRectSize(t, id == e_WinDoorCtlWidth ? 0 : 1, dv());
        break;
    case e_WinDoorCtlCenter: {
        double const* p = static_cast<double const*>(value);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) break;
        double const* w = t.ConvHndPosUCStoLW(p);
        if (w == nullptr) break;
        Vec3<double> const origin(w[0], w[1], w[2]);
        t.DirtyRecur();
        t.ToolCSysOriginModif(origin);
        break;
    }
    case e_WinDoorCtlShowDim:
        WinDoorStoreInt(WinDoorLeg::c_showDim, in != 0 ? 1 : 0);
        break;
    default:
        if (ArchIsLibCtl(id)) {
            ArchSetLib(WinDoorCurrentActive() ? WinDoorCurrentLib(*d) : nullptr, id, value);
        } else if (!ArchIsUVCtl(id) || !ArchSetUV(c_arch_uv_wall, id, value)) {
            return VH_XPSET_IGNORED;
        }
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
