/*
 * Describes the furniture panel as one table of rows and answers the host's get and set calls
 * through a form over that table. An id is offered first to the rectangle tool, then compared with
 * the dimension switch, and what is left goes to the library block. PanelFurniture fills the
 * function table and panel handle that SetFurniture later needs for its refresh.
 */
#include "servers/arch/FurnitureServer.h"

#include "servers/arch/ArchServerKit.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"

// The furniture panel, whose view is refreshed after every value it takes.
XPanelId panelFurniture = nullptr;

namespace {

// clang-format off
constexpr auto c_furniture_rows = ServerRowsOf(
    c_server_lib_block_rows,
    c_arch_row_instances.EndsGroup(),
    RowChoice(e_FurnCtlBaseMode, "Base Mode").Names(c_server_rect_mode_names),
    RowPosition(e_FurnCtlCenter, "Center"),
    RowLength(e_FurnCtlWidth, "Width").Least(0).Sized(),
    RowLength(e_FurnCtlHeight, "Height").Least(0).Sized().EndsGroup(),
    RowFlag(e_FurnCtlShowDim, "Show Dimension"));
// clang-format on

st_XPanelFuncs* s_furniture_funcs = nullptr;
// A get hands out an address, so the legacy block's value is copied here; the copy is refilled at
// each get and is not the stored setting.
int s_furniture_show_dim = 0;

// The rectangle's mode, centre and sides (by the lengths' rule), through the tool.
constexpr ServerRectIds c_furniture_rect{e_FurnCtlBaseMode, e_FurnCtlCenter, e_FurnCtlWidth,
                                         e_FurnCtlHeight};

// The rectangle, the legacy block's switches and the library block.
void* FurnitureGetOwn(st_FurnitureData& d, unsigned long id) {
    // The rectangle helper reports by its result whether the id was its own, and v carries the
    // address to return.
    void* v = nullptr;
    if (ServerRectGet(*d.tool, c_furniture_rect, id, v)) return v;
    switch (id) {
    case e_FurnCtlShowDim:
        s_furniture_show_dim = FurnitureShowDim();
        return &s_furniture_show_dim;
    default:
        return ServerGetLib(d.lib, id);
    }
}

bool FurnitureSetOwn(st_FurnitureData& d, unsigned long id, void* value) {
    // The row table goes along so that the sides obey their row rules, such as the lower limit of
    // 0 on width and height.
    if (ServerRectSet(*d.tool, SSlave<Cell>(), c_furniture_rect, c_furniture_rows, id, value))
        return true;
    switch (id) {
    case e_FurnCtlShowDim:
        // Any non-zero input is stored as 1, so a value of 5 reads back as 1.
        FurnitureSetShowDim(ArchValueInt(value) != 0 ? 1 : 0);
        return true;
    default:
        return ServerSetLib(d.lib, id, value);
    }
}

constexpr ServerForm<st_FurnitureData> c_furniture_form{c_furniture_rows, &FurnitureGetOwn,
                                                        &FurnitureSetOwn};

} // namespace

void* PanelFurniture(void* inst) {
    auto* d = static_cast<st_FurnitureData*>(inst);
    // Built on the first call and kept until the program ends, so later panels share the same
    // tables.
    static ServerRowTables const tables(c_furniture_rows, {});
    panelFurniture = static_cast<XPanelId>(
        ServerPanel(s_furniture_funcs, tables.Desc(&GetFurniture, &SetFurniture, 0), inst));
    // The thumbnail callbacks act on this server's library.
    LwLibPanelBind(s_furniture_funcs, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panelFurniture;
}

void* GetFurniture(void* inst, unsigned long id) {
    return c_furniture_form.Get(inst, id);
}

int SetFurniture(void* inst, unsigned long id, void* value) {
    // The value is stored before the refresh, so the redrawn panel reads the new state. A set made
    // before the panel exists is still taken, only without a refresh, and the host gets the form's
    // result unchanged.
    int const taken = c_furniture_form.Set(inst, id, value);
    if (taken == VH_XPSET_REFRESH && s_furniture_funcs != nullptr &&
        s_furniture_funcs->refresh != nullptr && panelFurniture != nullptr)
        s_furniture_funcs->refresh(panelFurniture);
    return taken;
}
