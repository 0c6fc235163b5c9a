/*
 * Describes the spiral stair's panel as one constexpr row table, from which the host's
 * description, the reads and the stores are all served. Rows bound to a tool or option tag carry
 * their own storage, while the two without one go through the own-value functions. The panel
 * pointer is kept globally because both a store and a build may ask the host to redraw it.
 */
#include "servers/arch/SpiralStairServer.h"

#include "servers/arch/StairServerKit.h"

// The panel function table of the spiral stair's panel and the panel it made.
st_XPanelFuncs* xpanfSpiralStair = nullptr;
void* panelSpiralStair = nullptr;

namespace {

// clang-format off
constexpr auto c_spiral_stair_rows = ServerRowsOf(
    c_stair_swept_rows,
    RowAngle(e_SpiralStairCtlAngle, "Angle", AtTool(AngleTool::e_Angle)),
    RowLength(e_SpiralStairCtlOuter, "Outer Radius", AtTool(AngleTool::e_Radius)).Sized(),
    RowPercent(e_SpiralStairCtlInner, "Inner Radius", AtTool(AngleTool::e_Scale)).LessThan(1.0),
    RowChoice(e_SpiralStairCtl2D3D, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_SpiralStairCtlHeight, "Height", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).When(&StairShownHeight).Then(&StairDepthTaken<st_SpiralStairData>).EndsGroup(),
    RowFlag(e_SpiralStairCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Stairs, StairsOpt::e_SpiralShowDim)),
    RowFlag(e_SpiralStairCtlShowAng, "Show Angle", AtOptSet(Opt::e_Stairs, StairsOpt::e_SpiralShowAng)));
// clang-format on

void* SpiralStairGetOwn(st_SpiralStairData& /*d*/, unsigned long id) {
    // Answers only for the sides count and the railing preset; other ids give null.
    return StairGetOwn(c_spiral_stair_rows, id);
}

bool SpiralStairSetOwn(st_SpiralStairData& /*d*/, unsigned long id, void* value) {
    return StairSetOwn(c_spiral_stair_rows, id, value);
}

constexpr ServerForm<st_SpiralStairData> c_spiral_stair_form{
    c_spiral_stair_rows, &SpiralStairGetOwn, &SpiralStairSetOwn};

} // namespace

void* PanelSpiralStair(void* inst) {
    // Static, so the tables are built on the first call and outlive it.
    static ServerRowTables const tables(c_spiral_stair_rows, {});
    panelSpiralStair =
        ServerPanel(xpanfSpiralStair, tables.Desc(&GetSpiralStair, &SetSpiralStair, 0), inst);
    return panelSpiralStair;
}

void* GetSpiralStair(void* inst, unsigned long id) {
    return c_spiral_stair_form.Get(inst, id);
}

int SetSpiralStair(void* inst, unsigned long id, void* value) {
    // A null value is ignored before the form sees it, and the panel is redrawn only when the
    // form's Set returns VH_XPSET_REFRESH.
    return StairPanelSet(c_spiral_stair_form, inst, id, value, xpanfSpiralStair, panelSpiralStair);
}
