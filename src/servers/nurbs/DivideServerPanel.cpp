/*
 * Builds the option panels of the two divide tools and answers the reads and writes of their
 * controls. Both panels come from one table of rows bound to the shared divide option set, so a
 * value changed in one tool is the value the other reads; the edge tool's table puts a select-all
 * row in front. Panel hands over the row tables with a Get and Set pair, and that pair works
 * through the form made from the same rows.
 */
#include "servers/nurbs/DivideServer.h"

#include "options/DivEdgOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/NurbsServerKit.h"

namespace {

// The order must agree with the mode numbers tested below: position 0, "Count", goes with
// DivideByCount and position 1, "Distance", with DivideByDistance. The null ends the list.
constexpr char const* const c_divide_mode_names[] = {"Count", "Distance", nullptr};

// Without an option set neither mode matches, so the Count and the Distance row both fail their
// condition.
bool DivideModeIs(int mode) {
    DivEdgOpt const* o = NurbsServerOptSet<DivEdgOpt>(Opt::e_DivEdg);
    return o != nullptr && OptSetInt(*o, DivEdgOpt::e_Mode, 0) == mode;
}
bool DivideByCount(void*) {
    return DivideModeIs(0);
}
bool DivideByDistance(void*) {
    return DivideModeIs(1);
}

constexpr ServerAt DivideAt(int tag) {
    return AtOptSet(Opt::e_DivEdg, tag);
}

// clang-format off
constexpr auto c_divide_rows = ServerRowsOf(
    RowChoice(e_DivideCtlMode, "Mode", DivideAt(DivEdgOpt::e_Mode)).Names(c_divide_mode_names),
    // Fewer than two pieces divides nothing: the least count is 2.
    RowCount(e_DivideCtlCount, "Count", DivideAt(DivEdgOpt::e_Count)).Range(2)
        .When(&DivideByCount),
    RowLength(e_DivideCtlDistance, "Distance (aprox)", DivideAt(DivEdgOpt::e_Distance))
        .When(&DivideByDistance).EndsGroup(),
    RowFlag(e_DivideCtlShowCount, "Show Count", DivideAt(DivEdgOpt::e_ShowCount)),
    RowFlag(e_DivideCtlShowDist, "Show Distance", DivideAt(DivEdgOpt::e_ShowDist)));
// The select-all row stays out of the shared table because its click handler belongs to the edge
// tool's object.
constexpr auto c_divide_edge_rows = ServerRowsOf(c_nurbs_row_select_all.Click(&DivideEdgeSelectAllEditToolFnc), c_divide_rows);
// clang-format on

constexpr NurbsForm<DivideLwPlugin> c_divide_form{c_divide_rows};
constexpr NurbsForm<DivideEdgeLwPlugin> c_divide_edge_form{c_divide_edge_rows};

} // namespace

void* DivideLwPlugin::Panel() {
    static ServerRowTables const tables(c_divide_rows, {});
    return NurbsServerPanel(*this, tables, &GetDivide, &SetDivide);
}

void* DivideEdgeLwPlugin::Panel() {
    static ServerRowTables const tables(c_divide_edge_rows, {});
    return NurbsServerPanel(*this, tables, &GetDivideEdge, &SetDivideEdge);
}

void* GetDivide(void*, unsigned long id) {
    return c_divide_form.Get(Divide_lw_plugin, id);
}
int SetDivide(void*, unsigned long id, void* value) {
    return c_divide_form.Set(Divide_lw_plugin, id, value);
}
void* GetDivideEdge(void*, unsigned long id) {
    return c_divide_edge_form.Get(DivideEdge_lw_plugin, id);
}
int SetDivideEdge(void*, unsigned long id, void* value) {
    return c_divide_edge_form.Set(DivideEdge_lw_plugin, id, value);
}
