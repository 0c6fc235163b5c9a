#include "servers/arch/WallServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objbase/BoolObj.h"
#include "objbase/PopupDistSize1D.h"
#include "objects/arch/WallObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <cmath>

// The panel function table of the wall tool's panel, and the preset manager of the "Width" cell
// that the preset pop-up lists.
st_XPanelFuncs* xpanfWall = nullptr;
PresetPopupCellManager* wall_sizeSL = nullptr;

namespace {

char const* const c_wall_side_names[] = {"left", "right", "center", nullptr};

// The preset pop-up shows no entry as chosen.
int s_wall_no_preset = -1;

NetTool& WallTool(void* inst) {
    return *static_cast<st_WallPanData*>(inst)->tool;
}
// The width handle follows the side the wall grows to.
void WallSideTaken(void* inst) {
    WallTool(inst).RefreshWidthHnd();
}
bool WallIs3D(void* inst) {
    return WallTool(inst).DepthType() == 1;
}

// The boolean mode has five values (4 taken like subtract and intersect); a user picks the
// first four, as with the primitive tools.
// clang-format off
constexpr auto c_wall_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface,
    RowFlag(e_WallCtlSideSurf, "Side Surfaces", AtOptSet(Opt::e_Wall, WallObjOpt::e_CustSurf)),
    c_server_row_bool_mode.EndsGroup(),
    RowChoice(e_WallCtlSide, "Side", AtTool(NetTool::e_Side)).Names(c_wall_side_names).Then(&WallSideTaken),
    RowPop(e_WallCtlWidthPreset, "Width preset").Popup(&wallsize_popupcount, &wallsize_popupname).Fold(ServerFold::Entry),
    RowLength(e_WallCtlWidth, "Width", AtTool(NetTool::e_Width)).Fold(ServerFold::Abs),
    RowChoice(e_WallCtl2D3D, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_WallCtlHeight, "Height", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).When(&WallIs3D).EndsGroup(),
    c_server_chain_head_rows,
    OnRow(e_CtlChainClose).Click(&BtnWallCloseClickFunc),
    OnRow(e_CtlChainDelete).Click(&BtnWallUndoClickFunc),
    OnRow(e_CtlChainPos).EndsGroup(),
    c_server_chain_tail_rows,
    c_server_uv_rows,
    RowFlag(e_WallCtlShowId, "Show Point Index", AtOptSet(Opt::e_Wall, WallObjOpt::e_ShowId)),
    RowFlag(e_WallCtlShowDist, "Show Distance", AtOptSet(Opt::e_Wall, WallObjOpt::e_ShowDist)),
    RowFlag(e_WallCtlShowAng, "Show Angle", AtOptSet(Opt::e_Wall, WallObjOpt::e_ShowAng)));
// clang-format on

// The preset manager of the options' "Width" cell; null before start-up.
PresetPopupCellManager* WallWidthPresets() {
    HCell* cell = ServerWallWidthCell();
    if (cell == nullptr || !cell->IsInherited(PopupDistSize1D::c_skey)) return nullptr;
    return &static_cast<PopupDistSize1D*>(cell)->m_preset;
}

// The controls the rows do not store: the preset pop-up, the chain, the UV record.
void* WallGetOwn(st_WallPanData& d, unsigned long id) {
    switch (id) {
    case e_WallCtlWidthPreset:
        s_wall_no_preset = -1;
        return &s_wall_no_preset;
    default:
        if (ArchIsUVCtl(id)) return ArchGetUV(c_arch_uv_wall, id);
        return ServerGetChain(*d.tool, id);
    }
}

bool WallSetOwn(st_WallPanData& d, unsigned long id, void* value) {
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_WallCtlWidthPreset:
        if (PresetPopupCellManager* m = WallWidthPresets()) {
            m->ChangePopupI(in);
            d.tool->TagM(NetTool::e_Width).GetDirt();
        }
        return true;
    default:
        if (ArchIsUVCtl(id)) return ArchSetUV(c_arch_uv_wall, id, value);
        return ServerSetChainJudged(*d.tool, c_wall_rows, id, value, &ServerChainFolded);
    }
}

constexpr ServerForm<st_WallPanData> c_wall_form{c_wall_rows, &WallGetOwn, &WallSetOwn};

using WallButtons = ServerChainButtons<st_WallPanData, &xpanfWall>;

} // namespace

void* PanelWall(void* inst) {
    wall_sizeSL = WallWidthPresets();
    static ServerRowTables const tables(c_wall_rows, {});
    return ServerPanel(xpanfWall, tables.Desc(&GetWall, &SetWall, e_CtlChainDelete), inst);
}

int wallsize_popupcount(void* /*data*/) {
    return ArchPopupCount(wall_sizeSL);
}

char const* wallsize_popupname(void* /*data*/, int index) {
    return ArchPopupName(wall_sizeSL, index);
}

void BtnWallCloseClickFunc(XPanelId panel, int controlId) {
    WallButtons::Close(panel, controlId);
}

void BtnWallUndoClickFunc(XPanelId panel, int controlId) {
    WallButtons::Delete(panel, controlId);
}

void* GetWall(void* inst, unsigned long id) {
    return c_wall_form.Get(inst, id);
}

int SetWall(void* inst, unsigned long id, void* value) {
    return c_wall_form.Set(inst, id, value);
}
