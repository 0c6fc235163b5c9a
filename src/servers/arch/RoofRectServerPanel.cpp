/*
 * Describes the rectangle roof's panel as a table of rows and moves values between those rows and
 * the tool, the shared roof options and the UV record. Host calls enter through GetRoofRectangle
 * and SetRoofRectangle, pass through c_roof_rect_form, and reach the two functions that offer an
 * id to the rectangle, the roof block and the UV block in that order. Opening the panel on an
 * instance also selects the size cell that the preset pop-up and the size setter share.
 */
#include "servers/arch/RoofRectServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/RectToolSize.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/frame/LibServerKit.h"
#include "sys/PopupCellManager.h"
#include "tool/construct/RectTool.h"

#include <algorithm>
#include <cmath>

// The panel function table of the rectangle roof's panel, the panel, and the size cell whose
// presets the "Size Preset" pop-up lists.
st_XPanelFuncs* xpanfRoofRectangle = nullptr;
void* panelRoofRectangle = nullptr;
// The pop-up callbacks ignore their data argument, so this cell is how they find the presets of
// the tool last shown.
SSlave<Cell> rectangle_sizeSL;

namespace {

// clang-format off
constexpr auto c_roof_rect_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    c_arch_roof_rows,
    RowChoice(e_RoofRectCtlBaseMode, "Base Mode").Names(c_server_rect_mode_names),
    RowPop(e_CtlSizePreset, "Size Preset").Popup(&rectroofsize_popupcount, &rectroofsize_popupname).Fold(ServerFold::Entry),
    // The roof's sides are stored as typed (a negative one mirrors the rectangle).
    RowLength(e_RoofRectCtlWidth, "Width").Fold(ServerFold::Signed).Least(0).SizedEitherWay(),
    RowLength(e_RoofRectCtlHeight, "Height").Fold(ServerFold::Signed).Least(0).SizedEitherWay().EndsGroup(),
    c_server_uv_rows,
    RowFlag(e_RoofRectCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Roof, RoofOpt::e_RectShowDim)));
// clang-format on

PopupCellManager* RoofRectPresets() {
    return ServerSizePresets(rectangle_sizeSL);
}

// The 0 fills a slot for which this panel has no control.
constexpr ServerRectIds c_roof_rect_rect{e_RoofRectCtlBaseMode, 0, e_RoofRectCtlWidth,
                                         e_RoofRectCtlHeight};

// The rectangle's controls, the roof block and the UV record.
void* RoofRectGetOwn(st_RoofRectangleData& d, unsigned long id) {
    void* v = nullptr;
    // A true result ends the search even when v is still null, so an id claimed by the rectangle
    // does not fall through to the roof or UV blocks.
    if (ServerRectGet(*d.tool, c_roof_rect_rect, id, v)) return v;
    if (ArchIsRoofCtl(id)) return ArchGetRoof(id);
    return ArchGetUV(c_arch_uv_roof, id);
}

bool RoofRectSetOwn(st_RoofRectangleData& d, unsigned long id, void* value) {
    if (value == nullptr) return false;
    if (ServerRectSet(*d.tool, rectangle_sizeSL, c_roof_rect_rect, c_roof_rect_rows, id, value))
        return true;
    if (ArchSetRoof(id, value)) return true;
    // Unlike the getter, the setter tests the id first; an id that no block claims gives false.
    return ArchIsUVCtl(id) && ArchSetUV(c_arch_uv_roof, id, value);
}

constexpr ServerForm<st_RoofRectangleData> c_roof_rect_form{c_roof_rect_rows, &RoofRectGetOwn,
                                                            &RoofRectSetOwn};

} // namespace

void* PanelRoofRectangle(void* inst) {
    if (inst != nullptr) {
        RectToolSize* size = static_cast<st_RoofRectangleData*>(inst)->tool->SizeM();
        // With a null instance this is skipped, and the cell stays on the size it followed before.
        rectangle_sizeSL = size;
    }
    // Built on the first call and kept for the life of the process. The tables can serve all
    // instances because the get and set functions receive inst with each call.
    static ServerRowTables const tables(c_roof_rect_rows, {});
    panelRoofRectangle =
        ServerPanel(xpanfRoofRectangle, tables.Desc(&GetRoofRectangle, &SetRoofRectangle, 0), inst);
    return panelRoofRectangle;
}

int rectroofsize_popupcount(void* /*data*/) {
    return ArchPopupCount(RoofRectPresets());
}

char const* rectroofsize_popupname(void* /*data*/, int index) {
    // Uses the same preset manager as the count, so an index below that count refers to the same
    // list.
    return ArchPopupName(RoofRectPresets(), index);
}

void* GetRoofRectangle(void* inst, unsigned long id) {
    return c_roof_rect_form.Get(inst, id);
}

int SetRoofRectangle(void* inst, unsigned long id, void* value) {
    return c_roof_rect_form.Set(inst, id, value);
}
