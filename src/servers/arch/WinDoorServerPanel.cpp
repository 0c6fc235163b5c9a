#include "servers/arch/WinDoorServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/PrimServerKit.h"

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

// The preset manager of the tool's size cell that the size pop-up lists, and the panel.
PopupCellManager* windoor_sizeSL = nullptr;
XPanelId panelWinDoor = nullptr;

namespace {

char const* const c_windoor_type_names[] = {"window", "door", nullptr};
char const* const c_windoor_drill_names[] = {"off", "auto", "user", nullptr};
char const* const c_windoor_grid_names[] = {"OFF", "LW", "UCS", nullptr};
char const* const c_windoor_layer_names[] = {"1", "2", "3", nullptr};

bool WinDoorDrillUser(void* /*inst*/);
bool WinDoorGridUcs(void* /*inst*/);

// The fields of the current layer (enable, layer, active, library type, offset) and the lists'
// own controls are served by code; the others are the legacy block's fields. The drill depth
// and the grid value follow the lengths' rule; the shape's offset is stored as typed (its sign
// picks the wall side it stands out to).
// clang-format off
constexpr auto c_windoor_rows = ServerRowsOf(
    c_arch_row_instances,
    RowChoice(e_WinDoorCtlDrillMode, "Drill Mode", AtLeg(WinDoorLeg::c_drillMode)).Names(c_windoor_drill_names),
    RowLength(e_WinDoorCtlDrillDepth, "Depth", AtLeg(WinDoorLeg::c_drillDepth)).Sized().When(&WinDoorDrillUser).EndsGroup(),
    RowChoice(e_WinDoorCtlGrid, "Grid", AtLeg(WinDoorLeg::c_gridMode)).Names(c_windoor_grid_names),
    RowLength(e_WinDoorCtlGridValue, "Value", AtLeg(WinDoorLeg::c_gridValue)).When(&WinDoorGridUcs).EndsGroup(),
    RowFlag(e_WinDoorCtlEnableLayers, "Enable Layers"),
    RowChoice(e_WinDoorCtlLayer, "Layers").Names(c_windoor_layer_names),
    RowFlag(e_WinDoorCtlLayerActive, "Active Layer").EndsGroup(),
    RowChoice(e_WinDoorCtlLibType, "Library Type").Names(c_windoor_type_names),
    RowLength(e_WinDoorCtlOffset, "Offset").Fold(ServerFold::Signed),
    RowButton(e_WinDoorCtlRotate, "Rotate Shape 90").Click(&BtnWinDoorRot90),
    c_server_lib_block_rows,
    RowPop(e_CtlSizePreset, "Size Preset").Popup(&windoorsize_popupcount, &windoorsize_popupname).Fold(ServerFold::Entry),
    RowLength(e_WinDoorCtlWidth, "Width").Least(0).Sized(),
    RowLength(e_WinDoorCtlHeight, "Height").Least(0).Sized().EndsGroup(),
    RowPosition(e_WinDoorCtlCenter, "Center").EndsGroup(),
    c_server_uv_rows,
    RowFlag(e_WinDoorCtlShowDim, "Show Dimension", AtLeg(WinDoorLeg::c_showDim)));
// clang-format on

st_XPanelFuncs* xpanfWinDoor = nullptr;
// The panel shows copies of the current layer's fields.
int s_windoor_int = 0;
double s_windoor_dbl = 0.0;

std::size_t WinDoorLayerField(std::size_t base, int width) {
    return base + std::size_t(width) * std::size_t(WinDoorLayer());
}

bool WinDoorLayersOn() {
    return ServerPrimLegInt(WinDoorLeg::c_enableLayers) != 0;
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

bool WinDoorDrillUser(void* /*inst*/) {
    return ServerPrimLegInt(WinDoorLeg::c_drillMode) == 2;
}

bool WinDoorGridUcs(void* /*inst*/) {
    return ServerPrimLegInt(WinDoorLeg::c_gridMode) == 2;
}

PopupCellManager* WinDoorSizePresets(st_WinDoorData const* d) {
    RectToolSize* size = d != nullptr && d->tool != nullptr ? d->tool->SizeM() : nullptr;
    return size != nullptr ? size->PopupManagerM() : nullptr;
}

// Distances arrive as doubles, every other value as an int.
int SetWinDoorLayers(st_WinDoorData& d, unsigned long id, int in) {
    switch (id) {
    case e_WinDoorCtlEnableLayers:
        ServerPrimLegSetInt(WinDoorLeg::c_enableLayers, in != 0 ? 1 : 0);
        if (in == 0) {
            // Back to layer 0 alone: the other layers are switched off.
            ServerPrimLegSetInt(WinDoorLeg::c_layer, 0);
            for (int j = 1; j < WinDoorLeg::c_layers; ++j)
                ServerPrimLegSetInt(WinDoorLeg::c_active + 4 * std::size_t(j), 0);
        }
        break;
    case e_WinDoorCtlLayer:
        if (!WinDoorLayersOn()) return VH_XPSET_IGNORED;
        ServerPrimLegSetInt(WinDoorLeg::c_layer, in); // wrapped into the layers by the row
        break;
    case e_WinDoorCtlLayerActive:
        if (!WinDoorLayersOn()) return VH_XPSET_IGNORED;
        ServerPrimLegSetInt(WinDoorLayerField(WinDoorLeg::c_active, 4), in != 0 ? 1 : 0);
        break;
    default:
        return VH_XPSET_IGNORED;
    }
    RefreshWindoorPanelShapeLibrary(d);
    return VH_XPSET_REFRESH;
}

// The rectangle's sides (by the lengths' rule), centre and size presets, through the tool.
constexpr ServerRectIds c_windoor_rect{0, e_WinDoorCtlCenter, e_WinDoorCtlWidth,
                                       e_WinDoorCtlHeight};

// The current layer's fields, the rectangle, the instances switch, the library and the UV
// record of the walls.
void* WinDoorGetOwn(st_WinDoorData& d, unsigned long id) {
    void* v = nullptr;
    if (ServerRectGet(*d.tool, c_windoor_rect, id, v)) return v;
    switch (id) {
    case e_WinDoorCtlEnableLayers:
        s_windoor_int = ServerPrimLegInt(WinDoorLeg::c_enableLayers);
        return &s_windoor_int;
    case e_WinDoorCtlLayer:
        if (!WinDoorLayersOn()) return nullptr;
        s_windoor_int = WinDoorLayer();
        return &s_windoor_int;
    case e_WinDoorCtlLayerActive:
        if (!WinDoorLayersOn()) return nullptr;
        s_windoor_int = ServerPrimLegInt(WinDoorLayerField(WinDoorLeg::c_active, 4));
        return &s_windoor_int;
    case e_WinDoorCtlLibType:
        if (!WinDoorCurrentActive()) return nullptr;
        s_windoor_int = ServerPrimLegInt(WinDoorLayerField(WinDoorLeg::c_libType, 4));
        return &s_windoor_int;
    case e_WinDoorCtlOffset: {
        CShapeLibrary* lib = WinDoorCurrentLib(d);
        auto const* shape = lib != nullptr && WinDoorCurrentActive()
                                ? dynamic_cast<Shape3D const*>(lib->ShapeMP())
                                : nullptr;
        OptLeg const* leg = options.m_obj;
        if (shape == nullptr || shape->volumeKind == 1 || leg == nullptr) return nullptr;
        s_windoor_dbl = leg->Double(WinDoorLayerField(WinDoorLeg::c_offset, 8));
        return &s_windoor_dbl;
    }
    default:
        if (ServerIsLibCtl(id))
            return ServerGetLib(WinDoorCurrentActive() ? WinDoorCurrentLib(d) : nullptr, id);
        return ArchGetUV(c_arch_uv_wall, id);
    }
}

bool WinDoorSetOwn(st_WinDoorData& d, unsigned long id, void* value) {
    if (value == nullptr) return false;
    RectTool& t = *d.tool;
    SSlave<Cell> size;
    if (RectToolSize* s = t.SizeM()) size = SSlave<Cell>(*s);
    if (ServerRectSet(t, size, c_windoor_rect, c_windoor_rows, id, value)) return true;
    int const in = ArchValueInt(value);
    switch (id) {
    case e_WinDoorCtlEnableLayers:
    case e_WinDoorCtlLayer:
    case e_WinDoorCtlLayerActive:
        return SetWinDoorLayers(d, id, in) == VH_XPSET_REFRESH;
    case e_WinDoorCtlLibType: {
        if (!WinDoorCurrentActive()) return false;
        int const type = in; // a window or a door by the row
        ServerPrimLegSetInt(WinDoorLayerField(WinDoorLeg::c_libType, 4), type);
        if (CShapeLibrary* lib = WinDoorCurrentLib(d)) lib->ChangeLibIndex_LOCK(type, true);
        if (xpanfWinDoor != nullptr && xpanfWinDoor->refresh != nullptr && panelWinDoor != nullptr)
            xpanfWinDoor->refresh(panelWinDoor);
        return true;
    }
    case e_WinDoorCtlOffset: {
        double v = ArchValueDouble(value);
        OptLeg* leg = options.m_obj;
        if (leg != nullptr && ServerFoldLength(v, ServerFindRow(c_windoor_rows, id)->fold))
            leg->SetDouble(WinDoorLayerField(WinDoorLeg::c_offset, 8), v);
        return true;
    }
    default:
        if (ServerIsLibCtl(id))
            return ServerSetLib(WinDoorCurrentActive() ? WinDoorCurrentLib(d) : nullptr, id, value);
        return ArchIsUVCtl(id) && ArchSetUV(c_arch_uv_wall, id, value);
    }
}

constexpr ServerForm<st_WinDoorData> c_windoor_form{c_windoor_rows, &WinDoorGetOwn, &WinDoorSetOwn};

} // namespace

void RefreshWindoorPanelShapeLibrary(st_WinDoorData& d) {
    ServerPrimLegSetInt(WinDoorLeg::c_active, 1);
    st_XPanelFuncs* funcs = LwGlobal<st_XPanelFuncs>(VH_GLOBAL_FORM_PANELS);
    LwLibPanelBind(funcs, WinDoorCurrentActive() ? WinDoorCurrentLib(d) : nullptr, nullptr, nullptr,
                   nullptr);
}

void* PanelWinDoor(void* inst) {
    auto* d = static_cast<st_WinDoorData*>(inst);
    windoor_sizeSL = WinDoorSizePresets(d);
    if (d != nullptr) RefreshWindoorPanelShapeLibrary(*d);
    static ServerRowTables const tables(c_windoor_rows, {});
    panelWinDoor = static_cast<XPanelId>(ServerPanel(
        xpanfWinDoor, tables.Desc(&GetWinDoorPanel, &SetWinDoorPanel, e_WinDoorCtlRotate), inst));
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
    ServerPrimLegSetInt(at, ServerWrapChoice(ServerPrimLegInt(at) + 1, 4));
    d->codes.test = VH_TEST_REBUILD;
}

void* GetWinDoorPanel(void* inst, unsigned long id) {
    return c_windoor_form.Get(inst, id);
}

int SetWinDoorPanel(void* inst, unsigned long id, void* value) {
    // The drill depth applies in the drill mode "user" only.
    if (id == e_WinDoorCtlDrillDepth && !WinDoorDrillUser(inst)) return VH_XPSET_IGNORED;
    return c_windoor_form.Set(inst, id, value);
}
