/*
 * Serves the rectangle tool's panel. A row table describes the controls, and the form sends what
 * the table cannot settle alone to RectangleGetOwn and RectangleSetOwn, which divide the ids
 * between the curve boolean, the rectangle tool and the shape library. The "Size Preset" pop-up
 * works beside this path: its functions read a size cell shared by the whole module, which
 * PanelRectangle sets for the instance whose panel is being made.
 */
#include "servers/draw/RectangleServer.h"

#include "cell/Tag.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "options/Opt.h"
#include "options/RectObjOpt.h"
#include "options/RectToolSize.h"
#include "servers/frame/LibServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/RectTool.h"

#include <cmath>

// The panel function table of the rectangle tool's panel, the last panel made, and the size
// cell whose presets the "Size Preset" pop-up lists.
st_XPanelFuncs* xpanfRectangle = nullptr;
void* panelRectangle = nullptr;
// Belongs to the last instance that asked for a panel, not to each instance.
SSlave<Cell> rect_sizeSL;

namespace {

// The position is the stored "Prim" value and must keep the order of the library records in
// RectangleServer.cpp: "LIB2D" is 2 and so selects the third record, 620.
char const* const c_rectangle_prim_names[] = {"RECT", "LIB1D", "LIB2D", nullptr};

constexpr auto& RectangleOf = ServerCalls<st_RectangleData>::Data;
// The library shown is the one of the new primitive.
void RectanglePrimTaken(void* inst) {
    // The index is read back from the option, so this may run only after the new choice has been
    // stored there.
    RectangleOf(inst).lib->ChangeLibIndex_LOCK(ServerPrimOptInt(Opt::e_Rect, RectObjOpt::e_Prim),
                                               true);
}

// clang-format off
constexpr auto c_rectangle_rows = ServerRowsOf(
    c_server_row_sketch,
    c_autobool_rows,
    RowChoice(e_RectangleCtlPrimitive, "Primitive", AtOptSet(Opt::e_Rect, RectObjOpt::e_Prim)).Names(c_rectangle_prim_names).Then(&RectanglePrimTaken),
    RowLength(e_CtlFreezeErr, "max freeze error"),
    c_server_lib_block_rows,
    RowChoice(e_RectangleCtlBaseMode, "Base Mode").Names(c_server_rect_mode_names),
    RowPosition(e_RectangleCtlCenter, "Center"),
    RowPop(e_CtlSizePreset, "Size Preset").Popup(&rectsize_popupcount, &rectsize_popupname).Fold(ServerFold::Entry),
    RowLength(e_RectangleCtlWidth, "Width").Least(0).Sized(),
    RowLength(e_RectangleCtlHeight, "Height").Least(0).Sized().EndsGroup(),
    RowFlag(e_RectangleCtlShowDim, "Show Dimension", AtOptSet(Opt::e_Rect, RectObjOpt::e_ShowDim)));
// clang-format on

constexpr ServerRectIds c_rectangle_rect{e_RectangleCtlBaseMode, e_RectangleCtlCenter,
                                         e_RectangleCtlWidth, e_RectangleCtlHeight};

// The automatic boolean's controls (the freeze error only for a library shape, which has curves
// to freeze), the rectangle's controls and the library block.
void* RectangleGetOwn(st_RectangleData& d, unsigned long id) {
    switch (id) {
    case e_CtlFreezeErr: {
        if (ServerLibShape(d.lib) == nullptr) return nullptr;
        // Required by the call but not looked at, because this case already knows the id.
        bool served = false;
        return d.autobool.PanelGetShared(*d.work, id, served);
    }
    case e_CtlBoolGeometry:
    case e_CtlBoolMode:
    case e_RectangleCtlPolygon:
        return d.autobool.PanelGet(*d.work, id);
    default: {
        void* v = nullptr;
        // A true result settles the matter even when v is null; the library is asked only about
        // ids that the rectangle does not know.
        if (ServerRectGet(*d.tool, c_rectangle_rect, id, v)) return v;
        return ServerGetLib(d.lib, id);
    }
    }
}

bool RectangleSetOwn(st_RectangleData& d, unsigned long id, void* value) {
    switch (id) {
    case e_CtlFreezeErr:
        // Stored straight in the common options, and accepted even while no library shape is
        // current and the getter shows no value.
        ServerSetCommon(id, value);
        return true;
    case e_CtlBoolGeometry:
    case e_CtlBoolMode:
    case e_RectangleCtlPolygon:
        d.autobool.PanelSet(id, value);
        return true;
    default:
        // The library is tried only when the rectangle declines the id, so an id known to both
        // would go to the rectangle. False from both marks the id as unknown.
        return ServerRectSet(*d.tool, rect_sizeSL, c_rectangle_rect, c_rectangle_rows, id, value) ||
               ServerSetLib(d.lib, id, value);
    }
}

constexpr ServerForm<st_RectangleData> c_rectangle_form{c_rectangle_rows, &RectangleGetOwn,
                                                        &RectangleSetOwn};

} // namespace

void* PanelRectangle(void* inst) {
    auto* d = static_cast<st_RectangleData*>(inst);
    // Set before the panel is made, so that the pop-up functions find the right cell from the
    // start. Without an instance the former cell stays.
    if (d != nullptr) rect_sizeSL = d->tool->SizeM();
    // Made once and reused by later panels; the instance is passed separately to ServerPanel.
    static ServerRowTables const tables(c_rectangle_rows, {});
    panelRectangle =
        ServerPanel(xpanfRectangle, tables.Desc(&GetRectangle, &SetRectangle, 0), inst);
    // The thumbnail and library pop-ups act on this server's library.
    LwLibPanelBind(xpanfRectangle, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panelRectangle;
}

// The data pointer is not used: the presets come from rect_sizeSL. Count and names must read the
// same cell, or an index would not fit its name.
int rectsize_popupcount(void* /*data*/) {
    return ServerPopupCount(ServerSizePresets(rect_sizeSL));
}

char const* rectsize_popupname(void* /*data*/, int index) {
    return ServerPopupName(ServerSizePresets(rect_sizeSL), index);
}

void* GetRectangle(void* inst, unsigned long id) {
    return c_rectangle_form.Get(inst, id);
}

int SetRectangle(void* inst, unsigned long id, void* value) {
    return c_rectangle_form.Set(inst, id, value);
}
