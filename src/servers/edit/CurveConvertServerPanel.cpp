/*
 * The panel offers two settings, the conversion mode and the division count, both kept in the
 * legacy option block rather than in the tool's record. The same rows build the panel and answer
 * its get and set calls.
 */
#include "servers/edit/CurveConvertServer.h"

#include "options/OptLeg.h"

// The panel function table of the curve convert tool's panel.
st_XPanelFuncs* xpanfCurveToLWCurve = nullptr;

namespace {

// The order must match the cases of the switch in BuildCurveToLWCurve: "Host Curve" at position 1
// is case 1 there. The null ends the list.
char const* const c_curve_convert_mode_names[] = {"NURBS Curve", "Host Curve", "Polygon Line",
                                                  nullptr};

// clang-format off
constexpr auto c_curve_convert_rows = ServerRowsOf(
    RowChoice(e_CurveConvertCtlMode, "Conversion Mode", AtLeg(CurveConvertLeg::c_mode))
        .Names(c_curve_convert_mode_names).Buttons(),
    RowCount(e_CurveConvertCtlDivisions, "Segment Divisions", AtLeg(CurveConvertLeg::c_divisions))
        .Range(1, OptLeg::c_nurbs_div_max));
// clang-format on

constexpr ServerForm<st_CurveConvert> c_curve_convert_form{c_curve_convert_rows};

} // namespace

void* PanelCurveToLWCurve(void* inst) {
    // Built once, on the first call, and kept for later panels.
    static ServerRowTables const tables(c_curve_convert_rows, {});
    return ServerPanel(xpanfCurveToLWCurve, tables.Desc(&GetCurveToLWCurve, &SetCurveToLWCurve, 0),
                       inst);
}

void* GetCurveToLWCurve(void* inst, unsigned long id) {
    return c_curve_convert_form.Get(inst, id);
}

int SetCurveToLWCurve(void* inst, unsigned long id, void* value) {
    return c_curve_convert_form.Set(inst, id, value);
}
