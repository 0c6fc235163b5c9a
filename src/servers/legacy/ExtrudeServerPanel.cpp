/*
 * Describes the extrude panel as one table of rows and answers the host's reads and writes of its
 * controls through it. Rows tied to the tool's tag or to the "Extrude" option set name their place
 * in the table; "Offset" names none, so the two functions given to the form beside the table serve
 * it from the live tool. The panel is handed the same get and set functions that this unit
 * exports, so both ways in use one form.
 */
#include "servers/legacy/ExtrudeServer.h"

#include "cell/Tag.h"
#include "options/ExtrudeOpt.h"
#include "options/Opt.h"

// The panel function table of the extrude panel and the panel it made.
st_XPanelFuncs* xpanfMassExtrude = nullptr;
void* panelExtrude = nullptr;

namespace {

// The position is the stored thickness: 0 auto, 1 yes, 2 no. The closing null ends the list.
constexpr char const* const c_extrude_thickness_names[] = {"auto", "yes", "no", nullptr};

constexpr ServerAt ExtrudeAt(int tag) {
    return AtOptSet(Opt::e_Extrude, tag);
}

bool ExtrudeShowsHandles(void*) {
    Tag* t = ServerOptSetTag(Opt::e_Extrude, ExtrudeOpt::e_ShowHnd);
    // A missing tag counts as shown; only a stored 0 takes the dimension row away.
    return t == nullptr || t->Int() != 0;
}

// The zones follow the new grouping at once.
void ExtrudeGroupingTaken(void* inst) {
    auto* d = static_cast<st_ExtrudeData*>(inst);
    if (d->tool != nullptr) d->tool->RefreshGrouping();
}

// clang-format off
constexpr auto c_extrude_rows = ServerRowsOf(
    RowFlag(e_ExtrudeCtlGrouping, "Grouping", AtTool(ExtrSurfTool::e_TagGrouping))
        .Then(&ExtrudeGroupingTaken),
    // The zones' distances: a negative one pushes inwards.
    RowLength(e_ExtrudeCtlValue, "Offset").Fold(ServerFold::Signed),
    RowChoice(e_ExtrudeCtlThickness, "Thickness", ExtrudeAt(ExtrudeOpt::e_Thickness))
        .Names(c_extrude_thickness_names).EndsGroup(),
    RowFlag(e_ExtrudeCtlShowHnd, "Show Handles", ExtrudeAt(ExtrudeOpt::e_ShowHnd)),
    RowFlag(e_ExtrudeCtlShowDim, "Show Dimension", ExtrudeAt(ExtrudeOpt::e_ShowDim))
        .When(&ExtrudeShowsHandles));
// clang-format on

void* ExtrudeOwnGet(st_ExtrudeData& d, unsigned long id) {
    return id == e_ExtrudeCtlValue ? LegacyToolValue(d.tool) : nullptr;
}

bool ExtrudeOwnSet(st_ExtrudeData& d, unsigned long id, void* value) {
    ServerRow const* r = ServerFindRow(c_extrude_rows, id);
    // LegacySetToolValue needs the row as well as the value, so the row is looked up first.
    // Another id gives false before the tool is touched.
    return id == e_ExtrudeCtlValue && r != nullptr && LegacySetToolValue(d.tool, *r, value);
}

constexpr ServerForm<st_ExtrudeData> c_extrude_form{c_extrude_rows, &ExtrudeOwnGet, &ExtrudeOwnSet};

} // namespace

void* PanelMassExtrude(void* inst) {
    // Built on the first call and kept for the life of the program, so the tables outlive the call
    // that makes the panel.
    static ServerRowTables const tables(c_extrude_rows, {});
    panelExtrude =
        ServerPanel(xpanfMassExtrude, tables.Desc(&GetMassExtrude, &SetMassExtrude, 0), inst);
    return panelExtrude;
}

void* GetMassExtrude(void* inst, unsigned long id) {
    return c_extrude_form.Get(inst, id);
}

int SetMassExtrude(void* inst, unsigned long id, void* value) {
    return c_extrude_form.Set(inst, id, value);
}
