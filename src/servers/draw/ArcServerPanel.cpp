/*
 * Describes the arc tool's panel as a constexpr row table and answers the host's reads and writes
 * of its controls. PanelArc hands the host GetArc and SetArc, which pass each call to one form
 * built from the rows and two functions of this tool. Those two functions ask the automatic
 * boolean first, then serve the mode and the centre, for which the rows name no storage. State
 * lives in the tool, the boolean and the options, so the panel keeps no copy.
 */
#include "servers/draw/ArcServer.h"

#include "cell/Tag.h"
#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "tool/construct/ArcTool.h"

#include <cmath>

// The panel function table of the arc tool's panel.
st_XPanelFuncs* xpanfArc = nullptr;

namespace {

ArcTool& ArcToolOf(void* inst) {
    return *static_cast<st_ArcData*>(inst)->tool;
}
bool ArcIs3D(void* inst) {
    return ArcToolOf(inst).DepthType() == 1;
}
// Gates the "Radius End" row. The flag is read from the tool's size cell; a missing cell or a tag
// without an integer counts as spiral off.
bool ArcSpiralOn(void* inst) {
    ArcTool& t = ArcToolOf(inst);
    int const* v = t.SizeM() != nullptr ? ServerTagInt(&t.SizeTag(ArcToolSize::e_Spiral)) : nullptr;
    return v != nullptr && *v != 0;
}

// clang-format off
constexpr auto c_arc_rows = ServerRowsOf(
    c_server_row_sketch,
    c_autobool_rows,
    RowChoice(e_ArcCtlMode, "Mode").Names(c_server_arc_mode_names),
    RowLength(e_CtlFreezeErr, "max freeze error").EndsGroup(),
    RowPosition(e_ArcCtlCenter, "Center"),
    RowLength(e_ArcCtlRadius, "Radius", AtToolSize(ArcToolSize::e_Radius)).Sized(),
    RowAngle(e_ArcCtlAngle, "Angle", AtToolSize(ArcToolSize::e_Angle)),
    RowChoice(e_ArcCtlDepthType, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_ArcCtlDepth, "Depth", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).When(&ArcIs3D),
    RowFlag(e_ArcCtlSpiral, "Spiral", AtToolSize(ArcToolSize::e_Spiral)),
    RowPercent(e_ArcCtlRadiusEnd, "Radius End", AtToolSize(ArcToolSize::e_RadiusEnd)).When(&ArcSpiralOn).EndsGroup(),
    RowFlag(e_ArcCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Arc, ArcObjOpt::e_ShowDim)),
    RowFlag(e_ArcCtlShowAng, "Show Angle", AtOptSet(Opt::e_Arc, ArcObjOpt::e_ShowAng)));
// clang-format on

// The automatic boolean's controls, the mode (changed through the tool) and the centre.
void* ArcGetOwn(st_ArcData& d, unsigned long id) {
    bool served = false;
    // The answer comes with a separate flag, so a null pointer from the boolean still counts as
    // served and does not fall through to the ids below.
    void* shared = d.autobool.PanelGetShared(*d.work, id, served);
    if (served) return shared;
    if (id == e_ArcCtlMode) return d.tool->TagM(ArcTool::e_TagMode).IntM();
    if (id == e_ArcCtlCenter) return ServerGetToolCentre(*d.tool);
    return nullptr;
}

bool ArcSetOwn(st_ArcData& d, unsigned long id, void* value) {
    if (d.autobool.PanelSetShared(id, value)) return true;
    if (id == e_ArcCtlMode) {
        // Wrapped into the tool's modes by the row.
        if (value != nullptr) d.tool->ChangeMode(*static_cast<int*>(value));
        // The id is claimed even for a null value, which leaves the mode as it was.
        return true;
    }
    if (id == e_ArcCtlCenter) {
        ServerSetToolCentre(*d.tool, value);
        return true;
    }
    return false;
}

constexpr ServerForm<st_ArcData> c_arc_form{c_arc_rows, &ArcGetOwn, &ArcSetOwn};

} // namespace

// The tables are built on the first call and shared by all later ones, so nothing that differs
// between instances may go into them; the instance is passed separately.
void* PanelArc(void* inst) {
    static ServerRowTables const tables(c_arc_rows, {});
    return ServerPanel(xpanfArc, tables.Desc(&GetArc, &SetArc, 0), inst);
}

void* GetArc(void* inst, unsigned long id) {
    return c_arc_form.Get(inst, id);
}

int SetArc(void* inst, unsigned long id, void* value) {
    return c_arc_form.Set(inst, id, value);
}
