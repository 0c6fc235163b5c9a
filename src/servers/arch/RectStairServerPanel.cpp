/*
 * Feeds the rectangle stair's panel: one row table describes the controls, and the form built on
 * it sends each read or write to the rectangle helpers first and the stair helpers second.
 * PanelRectangleStair has to see an instance before the preset popup has anything to list, because
 * it points the shared size cell at that instance's tool. The popup callbacks get no instance and
 * work from that cell alone. The function table and panel pointer kept at file level are what the
 * setter passes on with each change.
 */
#include "servers/arch/RectStairServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/arch/StairServerKit.h"

#include "base/SMaster.h"
#include "options/RectToolSize.h"

// The panel function table of the rectangle stair's panel and the panel it made.
st_XPanelFuncs* xpanfRectangleStair = nullptr;
void* panelRectangleStair = nullptr;

namespace {

// The size cell whose presets "Size Preset" lists: the shown tool's; empty once that is gone.
SSlave<Cell> rectstair_sizeSL;

// clang-format off
constexpr auto c_rect_stair_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    c_stair_row_type,
    c_stair_row_reduce.EndsGroup(),
    c_stair_row_step_depth,
    c_stair_row_step_snap,
    c_stair_block_rows,
    RowChoice(e_RectStairCtlMode, "Rect Mode").Names(c_server_rect_mode_names),
    RowPop(e_CtlSizePreset, "Size Preset").Popup(&rectstarsize_popupcount, &rectstarsize_popupname).Fold(ServerFold::Entry),
    RowLength(e_RectStairCtlWidth, "Width").Sized(),
    RowLength(e_RectStairCtlLength, "Length").Sized(),
    RowChoice(e_RectStairCtl2D3D, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_RectStairCtlHeight, "Height", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).When(&StairShownHeight).Then(&StairDepthTaken<st_RectangleStairData>).EndsGroup(),
    RowFlag(e_RectStairCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Stairs, StairsOpt::e_RectShowDim)));
// clang-format on

// The rectangle's mode, sides and presets, through the tool (the sides follow the lengths'
// rule).
constexpr ServerRectIds c_rect_stair_rect{e_RectStairCtlMode, 0, e_RectStairCtlWidth,
                                          e_RectStairCtlLength};

// The rectangle is asked first, and v counts only when ServerRectGet returns true. Any other id
// falls through to the stair rows.
void* RectStairGetOwn(st_RectangleStairData& d, unsigned long id) {
    void* v = nullptr;
    if (ServerRectGet(*d.tool, c_rect_stair_rect, id, v)) return v;
    return StairGetOwn(c_rect_stair_rows, id);
}

bool RectStairSetOwn(st_RectangleStairData& d, unsigned long id, void* value) {
    // Same order as in RectStairGetOwn, so an id is read and written by the same helper. The size
    // cell goes along because this call also covers the preset control.
    if (ServerRectSet(*d.tool, rectstair_sizeSL, c_rect_stair_rect, c_rect_stair_rows, id, value))
        return true;
    return StairSetOwn(c_rect_stair_rows, id, value);
}

constexpr ServerForm<st_RectangleStairData> c_rect_stair_form{c_rect_stair_rows, &RectStairGetOwn,
                                                              &RectStairSetOwn};

} // namespace

void* PanelRectangleStair(void* inst) {
    // A call without an instance leaves the size cell as the last tool set it.
    if (inst != nullptr) {
        // A tool with no size cell empties the shared one, otherwise the popup would go on listing
        // the previous tool's presets.
        if (RectToolSize* size = static_cast<st_RectangleStairData*>(inst)->tool->SizeM())
            rectstair_sizeSL = SSlave<Cell>(*size);
        else
            rectstair_sizeSL = SSlave<Cell>();
    }
    // Built on the first call and kept, so the description handed out below refers to tables that
    // outlive this function.
    static ServerRowTables const tables(c_rect_stair_rows, {});
    panelRectangleStair = ServerPanel(xpanfRectangleStair,
                                      tables.Desc(&GetRectangleStair, &SetRectangleStair, 0), inst);
    return panelRectangleStair;
}

int rectstarsize_popupcount(void* /*data*/) {
    return ArchPopupCount(ServerSizePresets(rectstair_sizeSL));
}

// The index counts within the list that rectstarsize_popupcount measures. Both look the presets up
// afresh from the same cell, so they must keep using the same source to agree.
char const* rectstarsize_popupname(void* /*data*/, int index) {
    return ArchPopupName(ServerSizePresets(rectstair_sizeSL), index);
}

void* GetRectangleStair(void* inst, unsigned long id) {
    return c_rect_stair_form.Get(inst, id);
}

int SetRectangleStair(void* inst, unsigned long id, void* value) {
    return StairPanelSet(c_rect_stair_form, inst, id, value, xpanfRectangleStair,
                         panelRectangleStair);
}
