/*
 * Binds the panel's controls to the stored road line options through one table of rows, from which
 * both the panel description and the Get and Set calls work. The small predicates are the rows'
 * conditions: they read the current mode and line kinds, so a length is offered only while a used
 * line needs it. The options are shared by all instances; what a change touches in the instance
 * itself is its idle flag, which BuildRoadLines tests before painting.
 */
#include "servers/legacy/RoadLinesServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "options/OptLeg.h"

// The panel function table of the road lines panel.
st_XPanelFuncs* xpanfRoadLines = nullptr;

namespace {

constexpr char const* const c_road_mode_names[] = {"single", "double", nullptr};
// The order must match e_RoadLine, as the stored choice is the index; RoadLinesMarkControls relies
// on the same numbers.
constexpr char const* const c_road_line_names[] = {"solid", "dash", "dot", "dash-dot", nullptr};

enum e_RoadLine : int { e_RoadSolid = 0, e_RoadDash, e_RoadDot, e_RoadDashDot };

bool RoadDouble(void*) {
    return options.m_obj != nullptr && options.m_obj->Int32(LegacyLeg::c_road_mode) != 0;
}
// Whether a used line (Line 1, or Line 2 in double mode) is of the kind.
bool RoadUses(int kind) {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return false;
    return leg->Int32(LegacyLeg::c_road_line1) == kind ||
           (RoadDouble(nullptr) && leg->Int32(LegacyLeg::c_road_line2) == kind);
}
bool RoadDashes(void*) {
    return RoadUses(e_RoadDash) || RoadUses(e_RoadDashDot);
}
bool RoadDash(void*) {
    return RoadUses(e_RoadDash);
}
bool RoadDot(void*) {
    return RoadUses(e_RoadDot);
}
bool RoadDashDot(void*) {
    return RoadUses(e_RoadDashDot);
}
void RoadOffsetErrTaken(void*) {
    LegacyLegAtLeastTenthPixel(LegacyLeg::c_offset_tol);
}

// clang-format off
constexpr auto c_road_rows = ServerRowsOf(
    c_server_row_sketch.EndsGroup(),
    RowChoice(e_RoadCtlMode, "Mode", AtLeg(LegacyLeg::c_road_mode)).Names(c_road_mode_names),
    RowLength(e_RoadCtlSpace, "Lines Space", AtLeg(LegacyLeg::c_road_space)).When(&RoadDouble),
    RowLength(e_RoadCtlOffsetErr, "max offset error", AtLeg(LegacyLeg::c_offset_tol))
        .Then(&RoadOffsetErrTaken).EndsGroup(),
    RowChoice(e_RoadCtlLine1, "Line 1", AtLeg(LegacyLeg::c_road_line1)).Names(c_road_line_names),
    RowChoice(e_RoadCtlLine2, "Line 2", AtLeg(LegacyLeg::c_road_line2)).Names(c_road_line_names)
        .When(&RoadDouble).EndsGroup(),
    RowLength(e_RoadCtlWidth, "Width", AtLeg(LegacyLeg::c_road_width)).Sized(),
    RowLength(e_RoadCtlLength, "Length", AtLeg(LegacyLeg::c_road_length)).Sized().When(&RoadDashes),
    RowLength(e_RoadCtlDash, "Dash Space", AtLeg(LegacyLeg::c_road_dash)).When(&RoadDash),
    RowLength(e_RoadCtlDot, "DotSpace", AtLeg(LegacyLeg::c_road_dot)).When(&RoadDot),
    RowLength(e_RoadCtlDashDot, "Dash-Dot Space", AtLeg(LegacyLeg::c_road_dash_dot))
        .When(&RoadDashDot));
// clang-format on

constexpr ServerForm<st_RoadLinesData> c_road_form{c_road_rows};

} // namespace

void* PanelRoadLines(void* inst) {
    // Built on the first call and then reused by every instance.
    static ServerRowTables const tables(c_road_rows, {});
    return ServerPanel(xpanfRoadLines, tables.Desc(&GetRoadLines, &SetRoadLines, 0), inst);
}

void* GetRoadLines(void* inst, unsigned long id) {
    return c_road_form.Get(inst, id);
}

// A change paints again, after the end as well.
int SetRoadLines(void* inst, unsigned long id, void* value) {
    int const r = c_road_form.Set(inst, id, value);
    // Any other result leaves idle as it was, so after the end the kept lines are not painted
    // over.
    if (r == VH_XPSET_REFRESH) static_cast<st_RoadLinesData*>(inst)->idle = 0;
    return r;
}
