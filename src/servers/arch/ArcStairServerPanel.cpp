/*
 * Serves the arc stair's panel from one constant table of rows, which names the controls and holds
 * the limits and bindings of their values. Gets and sets pass through c_arc_stair_form, whose two
 * own functions pick out the mode and leave the other ids to the rows. The function table and the
 * panel made last stay in two globals that the tool's build also uses.
 */
#include "servers/arch/ArcStairServer.h"

#include "servers/arch/StairServerKit.h"

#include "cell/Tag.h"
#include "options/ArcToolSize.h"

// The panel function table of the arc stair's panel and the panel it made.
st_XPanelFuncs* xpanfArcStair = nullptr;
void* panelArcStair = nullptr;

namespace {

// clang-format off
constexpr auto c_arc_stair_rows = ServerRowsOf(
    c_stair_swept_rows,
    RowChoice(e_ArcStairCtlMode, "Mode").Names(c_server_arc_mode_names),
    RowLength(e_ArcStairCtlRadius, "Radius", AtToolSize(ArcToolSize::e_Radius)).Sized(),
    RowAngle(e_ArcStairCtlAngle, "Angle", AtToolSize(ArcToolSize::e_Angle)).MoreThan(-c_arc_stair_max).LessThan(c_arc_stair_max).NotZero(),
    RowChoice(e_ArcStairCtl2D3D, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_ArcStairCtlHeight, "Height", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).When(&StairShownHeight).Then(&StairDepthTaken<st_ArcStairData>).EndsGroup(),
    RowFlag(e_ArcStairCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Stairs, StairsOpt::e_ArcShowDim)),
    RowFlag(e_ArcStairCtlShowAng, "Show Angle", AtOptSet(Opt::e_Stairs, StairsOpt::e_ArcShowAng)));
// clang-format on

// The mode is changed through the tool, which moves its handles for it.
void* ArcStairGetOwn(st_ArcStairData& /*d*/, unsigned long id) {
    // The mode's row is bound to no value, so the live one is fetched here from the stairs
    // options; null when the tag is absent.
    if (id != e_ArcStairCtlMode) return StairGetOwn(c_arc_stair_rows, id);
    Tag* mode = StairStairsTag(StairsOpt::e_ArcMode);
    return mode != nullptr ? mode->IntMP() : nullptr;
}

bool ArcStairSetOwn(st_ArcStairData& d, unsigned long id, void* value) {
    if (id != e_ArcStairCtlMode) return StairSetOwn(c_arc_stair_rows, id, value);
    // Wrapped into the tool's modes by the row.
    if (value != nullptr) d.tool->ChangeMode(*static_cast<int*>(value));
    // A null value changes nothing but is still answered with true.
    return true;
}

constexpr ServerForm<st_ArcStairData> c_arc_stair_form{c_arc_stair_rows, &ArcStairGetOwn,
                                                       &ArcStairSetOwn};

} // namespace

void* PanelArcStair(void* inst) {
    // Static, so the tables are built once, at the first panel, and outlast the call that hands
    // out their description.
    static ServerRowTables const tables(c_arc_stair_rows, {});
    panelArcStair = ServerPanel(xpanfArcStair, tables.Desc(&GetArcStair, &SetArcStair, 0), inst);
    return panelArcStair;
}

void* GetArcStair(void* inst, unsigned long id) {
    return c_arc_stair_form.Get(inst, id);
}

int SetArcStair(void* inst, unsigned long id, void* value) {
    return StairPanelSet(c_arc_stair_form, inst, id, value, xpanfArcStair, panelArcStair);
}
