/*
 * Lays the boolean panel out as one table of rows, from which the displayed form and the get and
 * set calls both work, so that a control's id, label and stored option are tied together in one
 * place.
 */
#include "servers/legacy/BoolServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "options/OptLeg.h"

// The panel function table of the boolean panel.
st_XPanelFuncs* xpanfBool = nullptr;

namespace {

constexpr char const* const c_bool_mode_names[] = {"add", "sub", "int", nullptr};

// Goes through BoolModeOf as the build does, so the row shows exactly when a click would subtract:
// choice 1 gives (1 + 6) mod 5 = 2, and a damaged 6 gives 2 as well.
bool BoolSubtracts(void*) {
    return options.m_obj != nullptr &&
           BoolModeOf(options.m_obj->Int32(LegacyLeg::c_bool_mode)) == e_RTBoolSub;
}

// clang-format off
constexpr auto c_bool_rows = ServerRowsOf(
    RowChoice(e_BoolCtlMode, "boolean", AtLeg(LegacyLeg::c_bool_mode)).Names(c_bool_mode_names),
    RowFlag(e_BoolCtlKeep, "keep cut object", AtLeg(LegacyLeg::c_bool_keep)).When(&BoolSubtracts),
    RowFlag(e_BoolCtlCurves, "bool_tool curves", AtLeg(LegacyLeg::c_bool_curves)),
    RowFlag(e_BoolCtlPolygons, "bool_tool polygons", AtLeg(LegacyLeg::c_bool_polygons)));
// clang-format on

constexpr ServerForm<st_BoolData> c_bool_form{c_bool_rows};

} // namespace

void* PanelBool(void* inst) {
    // Static, like the tables built from it once, and ended by a null.
    static void* const hints[] = {ServerHintWord(VH_XPHINT_GROUP_END),
                                  ServerHintWord(e_BoolCtlKeep), nullptr};
    static ServerRowTables const tables(c_bool_rows, hints);
    return ServerPanel(xpanfBool, tables.Desc(&GetBool, &SetBool, 0), inst);
}

SERVER_FORM_GET_SET(GetBool, SetBool, c_bool_form);
