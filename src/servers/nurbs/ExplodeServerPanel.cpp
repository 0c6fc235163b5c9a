/*
 * Describes the explode panels as rows bound to the shared explode option set and routes the
 * host's reads and writes to them. The edge tool reuses the plain tool's rows after a select-all
 * row of its own. Each Panel call passes its tool's Get and Set functions along with the tables,
 * and these look the control up in the form built from the same rows.
 */
#include "servers/nurbs/ExplodeServer.h"

#include "options/ExplodeOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/NurbsServerKit.h"

namespace {

constexpr char const* const c_explode_to_names[] = {"Segments", "Curves", nullptr};
// "ExplCurTo" stores four rules; the panel names the two a user chooses.
constexpr int c_explode_to_stores = 4;

// "Explode to:" only matters for curves, so its row depends on the "Curves" switch. The option is
// read at each call, so the row follows the switch; a missing option set counts as off.
bool ExplodeShowsTo(void*) {
    ExplodeOpt const* o = NurbsServerOptSet<ExplodeOpt>(Opt::e_Explode);
    return o != nullptr && OptSetInt(*o, ExplodeOpt::e_ExplCur, 0) != 0;
}

constexpr ServerAt ExplodeAt(int tag) {
    return AtOptSet(Opt::e_Explode, tag);
}

// clang-format off
constexpr auto c_explode_rows = ServerRowsOf(
    RowFlag(e_ExplodeCtlCur, "Curves", ExplodeAt(ExplodeOpt::e_ExplCur)),
    RowChoice(e_ExplodeCtlCurTo, "Explode to:", ExplodeAt(ExplodeOpt::e_ExplCurTo))
        .Names(c_explode_to_names).Stores(c_explode_to_stores).When(&ExplodeShowsTo).EndsGroup(),
    RowFlag(e_ExplodeCtlSur, "Surfaces", ExplodeAt(ExplodeOpt::e_ExplSur)));
constexpr auto c_edge_explode_rows = ServerRowsOf(c_nurbs_row_select_all.Click(&EdgeExplodeSelectAllEditToolFnc), c_explode_rows);
// clang-format on

constexpr NurbsForm<ExplodeLwPlugin> c_explode_form{c_explode_rows};
constexpr NurbsForm<EdgeExplodeLwPlugin> c_edge_explode_form{c_edge_explode_rows};

} // namespace

void* ExplodeLwPlugin::Panel() {
    // Made at the first call and kept until the program ends, so later openings of the panel use
    // the same tables.
    static ServerRowTables const tables(c_explode_rows, {});
    return NurbsServerPanel(*this, tables, &GetExplode, &SetExplode);
}

void* EdgeExplodeLwPlugin::Panel() {
    static ServerRowTables const tables(c_edge_explode_rows, {});
    return NurbsServerPanel(*this, tables, &GetEdgeExplode, &SetEdgeExplode);
}

// The instance argument is ignored: the tool is a single global object, and the form works on
// that.
void* GetExplode(void*, unsigned long id) {
    return c_explode_form.Get(Explode_lw_plugin, id);
}
int SetExplode(void*, unsigned long id, void* value) {
    return c_explode_form.Set(Explode_lw_plugin, id, value);
}
void* GetEdgeExplode(void*, unsigned long id) {
    return c_edge_explode_form.Get(EdgeExplode_lw_plugin, id);
}
int SetEdgeExplode(void*, unsigned long id, void* value) {
    return c_edge_explode_form.Set(EdgeExplode_lw_plugin, id, value);
}
