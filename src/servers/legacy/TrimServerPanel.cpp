/*
 * Describes the trim and extend panels as constant rows that tie each checkbox to a flag in the
 * legacy options, from which both the panel and its get and set functions are made.
 */
#include "servers/legacy/TrimServer.h"

#include "servers/legacy/LegacyLeg.h"

// The panel function tables of the trim and extend panels.
st_XPanelFuncs* xpanfTrim = nullptr;
st_XPanelFuncs* xpanfExtend = nullptr;

namespace {

// clang-format off
constexpr auto c_trim_rows = ServerRowsOf(
    RowFlag(e_TrimCtlCurves, "trim curves", AtLeg(LegacyLeg::c_trim_curves)),
    RowFlag(e_TrimCtlPolygons, "trim polygons", AtLeg(LegacyLeg::c_trim_polygons)));
// The Reduce control has the same number as "trim curves"; each form searches its own rows, so the
// two do not meet.
constexpr auto c_extend_rows = ServerRowsOf(
    RowFlag(e_ExtendCtlReduce, "Reduce", AtLeg(LegacyLeg::c_extend_reduce)));
// clang-format on

constexpr ServerForm<st_TrimData> c_trim_form{c_trim_rows};
constexpr ServerForm<st_ExtendData> c_extend_form{c_extend_rows};

} // namespace

void* PanelTrim(void* inst) {
    // Built on the first call and reused by later ones.
    static ServerRowTables const tables(c_trim_rows, {});
    return ServerPanel(xpanfTrim, tables.Desc(&GetTrim, &SetTrim, 0), inst);
}

void* PanelExtend(void* inst) {
    static ServerRowTables const tables(c_extend_rows, {});
    return ServerPanel(xpanfExtend, tables.Desc(&GetExtend, &SetExtend, 0), inst);
}

SERVER_FORM_GET_SET(GetTrim, SetTrim, c_trim_form);
SERVER_FORM_GET_SET(GetExtend, SetExtend, c_extend_form);
