#include "servers/arch/EdgToStairServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/arch/StairServerKit.h"

#include "base/Container.h"
#include "cell/Tag.h"
#include "tool/SegTool.h"
#include "tool/Zone.h"

// The panel function table of the edge-to-stair panel and the panel it made.
st_XPanelFuncs* xpanfEdgToStair = nullptr;
void* panelEdgToStair = nullptr;

namespace {

// clang-format off
constexpr auto c_edg_stair_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface,
    c_arch_row_viewport.EndsGroup(),
    c_stair_row_geometry,
    c_stair_row_reduce,
    c_stair_row_sides.EndsGroup(),
    c_stair_row_type,
    c_stair_row_step_depth,
    c_stair_block_rows,
    RowLength(e_EdgToStairCtlHeight, "Total Height"),
    RowFlag(e_EdgToStairCtlAuto, "Auto Edge Height").EndsGroup(),
    RowFlag(e_EdgToStairCtlShowDim, "Show Dimension"));
// clang-format on

// The shown copy of the two switches (the options hold them as booleans, not integers).
int s_edg_stair_flag = 0;

// The last pick's value tag: the stair's total height; null before a pick.
Tag* EdgStairHeightTag(st_EdgToStairData& d) {
    Container<Zone>* zones = EdgToStairZones(d);
    if (zones == nullptr || zones->Length() == 0) return nullptr;
    Zone* last = (*zones)[zones->Length() - 1];
    if (last == nullptr || last->TagCount() == 0 || !last->TagM(0).IsTag()) return nullptr;
    return static_cast<Tag*>(&last->TagM(0));
}

int EdgStairFlagTag(unsigned long id) {
    return id == e_EdgToStairCtlAuto ? StairsOpt::e_AutoHeight : StairsOpt::e_ShowHeight;
}

// The ground axis, the total height of the last pick and the two boolean switches.
void* EdgStairGetOwn(st_EdgToStairData& d, unsigned long id) {
    switch (id) {
    case e_CtlViewport:
        return ArchGetGround(id);
    case e_EdgToStairCtlHeight:
        return ServerRowValue(c_edg_stair_rows, id, EdgStairHeightTag(d));
    case e_EdgToStairCtlAuto:
    case e_EdgToStairCtlShowDim:
        s_edg_stair_flag = StairStairsInt(EdgStairFlagTag(id));
        return &s_edg_stair_flag;
    default:
        return StairGetOwn(c_edg_stair_rows, id);
    }
}

bool EdgStairSetOwn(st_EdgToStairData& d, unsigned long id, void* value) {
    switch (id) {
    case e_CtlViewport:
        return ArchSetGround(id, value);
    case e_EdgToStairCtlHeight:
        // Before the first pick there is no height to take.
        ServerRowStore(c_edg_stair_rows, id, EdgStairHeightTag(d), value);
        return true;
    case e_EdgToStairCtlAuto:
    case e_EdgToStairCtlShowDim:
        StairStoreFlagTag(StairStairsTag(EdgStairFlagTag(id)),
                          *static_cast<int const*>(value) != 0);
        return true;
    default:
        return StairSetOwn(c_edg_stair_rows, id, value);
    }
}

constexpr ServerForm<st_EdgToStairData> c_edg_stair_form{c_edg_stair_rows, &EdgStairGetOwn,
                                                         &EdgStairSetOwn};

} // namespace

void* PanelEdgToStair(void* inst) {
    static ServerRowTables const tables(c_edg_stair_rows, {});
    panelEdgToStair =
        ServerPanel(xpanfEdgToStair, tables.Desc(&GetEdgToStair, &SetEdgToStair, 0), inst);
    return panelEdgToStair;
}

void* GetEdgToStair(void* inst, unsigned long id) {
    return c_edg_stair_form.Get(inst, id);
}

int SetEdgToStair(void* inst, unsigned long id, void* value) {
    return StairPanelSet(c_edg_stair_form, inst, id, value, xpanfEdgToStair, panelEdgToStair);
}
