/*
 * Describes the box tool's panel as a row table and serves its controls for the host. GetBox and
 * SetBox go through one form, whose own functions try the rectangle's controls, then the UV
 * record, then the library block. PanelBox must run before the size preset pop-up is used, because
 * it stores the tool's size cell in a file-wide link that the pop-up functions and the setter
 * read. It also binds the library pop-ups to the server's library.
 */
#include "servers/draw/BoxServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/_PrimObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/RectToolSize.h"
#include "servers/frame/LibServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/RectTool.h"

#include <algorithm>
#include <cmath>

// The panel function table of the box tool's panel, the panel, and the size cell whose presets
// the "Size Preset" pop-up lists.
st_XPanelFuncs* xpanfBox = nullptr;
void* panelBox = nullptr;
// One link serves the whole process: it follows the instance PanelBox was last given, and a call
// with a null instance leaves the former cell in place.
SSlave<Cell> box_sizeSL;

namespace {

// The order must follow e_BoxPrimBox to e_BoxPrimLib3D, since the build picks the primitive by
// that number; the null ends the list.
char const* const c_box_prim_names[] = {"Box", "Pyr", "LIB2D", "LIB3D", nullptr};

constexpr auto& BoxOf = ServerCalls<st_BoxData>::Data;
// The library shown is the one of the new primitive.
void BoxPrimTaken(void* inst) {
    // The choice is read back from the option, so the option must already hold the new primitive
    // when this runs.
    BoxOf(inst).lib->ChangeLibIndex_LOCK(ServerPrimOptInt(Opt::e_Box, BoxObjOpt::e_Prim), true);
}
// Only a 2D shape's curves are frozen into polygons.
bool BoxIsLib2D(void* /*inst*/) {
    return ServerPrimOptInt(Opt::e_Box, BoxObjOpt::e_Prim) == e_BoxPrimLib2D;
}
// The build makes the same test: with a depth of 2 kept in the tool but a depth type other than 1,
// the primitive is built flat with depth 0.
bool BoxIs3D(void* inst) {
    return BoxOf(inst).tool->DepthType() == 1;
}

// clang-format off
constexpr auto c_box_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    c_server_prim_row_bool,
    c_server_prim_row_reduce.EndsGroup(),
    RowChoice(e_BoxCtlPrimitive, "Primitive", AtOptSet(Opt::e_Box, BoxObjOpt::e_Prim)).Names(c_box_prim_names).Then(&BoxPrimTaken).Buttons(),
    c_server_prim_row_geometry,
    RowLength(e_CtlFreezeErr, "shape freeze error", AtCommon()).When(&BoxIsLib2D),
    c_server_lib_block_rows,
    RowChoice(e_BoxCtlBaseMode, "Base Mode").Names(c_server_rect_mode_names),
    RowPosition(e_BoxCtlCenter, "Center"),
    RowPop(e_CtlSizePreset, "Size Preset").Popup(&boxsize_popupcount, &boxsize_popupname).Fold(ServerFold::Entry),
    RowLength(e_BoxCtlWidth, "Width").Least(0).Sized(),
    RowLength(e_BoxCtlHeight, "Height").Least(0).Sized(),
    RowChoice(e_BoxCtl2D3D, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_BoxCtlDepth, "Depth", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).When(&BoxIs3D).EndsGroup(),
    c_server_uv_rows,
    RowFlag(e_BoxCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Box, BoxObjOpt::e_ShowDim)));
// clang-format on

constexpr ServerRectIds c_box_rect{e_BoxCtlBaseMode, e_BoxCtlCenter, e_BoxCtlWidth, e_BoxCtlHeight};

// The rectangle's controls, the UV record and the library block.
void* BoxGetOwn(st_BoxData& d, unsigned long id) {
    void* v = nullptr;
    // The rectangle reports through its return value whether the id is its own, so v may be null
    // and still be the answer. The UV record has no such flag: a null from it passes the id on to
    // the library.
    if (ServerRectGet(*d.tool, c_box_rect, id, v)) return v;
    if (void* uv = ServerPrimGetUV(id)) return uv;
    return ServerGetLib(d.lib, id);
}

bool BoxSetOwn(st_BoxData& d, unsigned long id, void* value) {
    // The first part that takes the id ends the chain, so a control reaches one setter at most.
    return ServerRectSet(*d.tool, box_sizeSL, c_box_rect, c_box_rows, id, value) ||
           ServerPrimSetUV(id, value) || ServerSetLib(d.lib, id, value);
}

constexpr ServerForm<st_BoxData> c_box_form{c_box_rows, &BoxGetOwn, &BoxSetOwn};

} // namespace

void* PanelBox(void* inst) {
    auto* d = static_cast<st_BoxData*>(inst);
    // Set before the panel is made, so that the presets listed belong to this tool.
    if (d != nullptr) box_sizeSL = d->tool->SizeM();
    static ServerRowTables const tables(c_box_rows, {});
    panelBox = ServerPanel(xpanfBox, tables.Desc(&GetBox, &SetBox, 0), inst);
    // The thumbnail and library pop-ups act on this server's library.
    LwLibPanelBind(xpanfBox, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panelBox;
}

int boxsize_popupcount(void* /*data*/) {
    // The host's data pointer is ignored. Count and names both read the presets of the same linked
    // cell, which keeps the indices of the two in step.
    return ServerPopupCount(ServerSizePresets(box_sizeSL));
}

char const* boxsize_popupname(void* /*data*/, int index) {
    return ServerPopupName(ServerSizePresets(box_sizeSL), index);
}

void* GetBox(void* inst, unsigned long id) {
    return c_box_form.Get(inst, id);
}

int SetBox(void* inst, unsigned long id, void* value) {
    return c_box_form.Set(inst, id, value);
}
