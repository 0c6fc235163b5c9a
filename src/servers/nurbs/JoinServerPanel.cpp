/*
 * Describes the join panels as rows over the shared join option set and answers their controls.
 * Most rows read and write their option directly, but the threshold value is handled by a pair of
 * own functions, since the number shown is computed while the number typed is stored. Both tools
 * use the same rows and the same pair; the edge tool adds a select-all row in front.
 */
#include "servers/nurbs/JoinServer.h"

#include "options/JoinOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/NurbsServerKit.h"

namespace {

constexpr char const* const c_join_thresh_names[] = {"Default", "Custom", nullptr};

JoinOpt const* JoinPanelOpt() {
    return NurbsServerOptSet<JoinOpt>(Opt::e_Join);
}
// Reads the option at each call, so rows follow a switch as soon as it changes. A missing option
// set counts as off.
bool JoinPanelFlag(int tag) {
    JoinOpt const* o = JoinPanelOpt();
    return o != nullptr && OptSetInt(*o, tag, 0) != 0;
}
bool JoinShowsCur(void*) {
    return JoinPanelFlag(JoinOpt::e_JoinCur);
}
bool JoinShowsSur(void*) {
    return JoinPanelFlag(JoinOpt::e_JoinSur);
}
// Merging points and its threshold serve curves and surfaces alike, so these rows need just one of
// the two switches. With "Curves" off and "Surfaces" on they still show; with both off they do
// not.
bool JoinShowsAny(void* p) {
    return JoinShowsCur(p) || JoinShowsSur(p);
}

constexpr ServerAt JoinAt(int tag) {
    return AtOptSet(Opt::e_Join, tag);
}

// clang-format off
constexpr auto c_join_rows = ServerRowsOf(
    RowFlag(e_JoinCtlMergePnt, "Merge Points", JoinAt(JoinOpt::e_MergePnt)).When(&JoinShowsAny),
    RowPop(e_JoinCtlThreshType, "Threshold", JoinAt(JoinOpt::e_ThreshType))
        .Names(c_join_thresh_names).When(&JoinShowsAny),
    // Shows the threshold in effect; a typed value is stored as "ThreshVal".
    RowLength(e_JoinCtlThreshVal, "Value").EndsGroup(),
    RowFlag(e_JoinCtlJoinCur, "Curves", JoinAt(JoinOpt::e_JoinCur)),
    RowFlag(e_JoinCtlMergeCurSeg, "Merge Segments", JoinAt(JoinOpt::e_MergeCurSeg))
        .When(&JoinShowsCur),
    RowFlag(e_JoinCtlIntCur, "Intersect Curves ", JoinAt(JoinOpt::e_IntCur)).When(&JoinShowsCur).EndsGroup(),
    RowFlag(e_JoinCtlJoinSur, "Surfaces", JoinAt(JoinOpt::e_JoinSur)),
    RowFlag(e_JoinCtlMergeSur, "Merge Surfaces", JoinAt(JoinOpt::e_MergeSur)).When(&JoinShowsSur).EndsGroup());
constexpr auto c_edge_join_rows = ServerRowsOf(c_nurbs_row_select_all.Click(&EdgeJoinSelectAllEditToolFnc), c_join_rows);
// clang-format on

// The threshold the panel shows: the one in effect, not the stored value.
double g_join_thresh_shown = JoinOpt::c_thresh_default;

// Answers the threshold value alone, whose row is bound to no option; null for other ids leaves
// them to the form. The result is the address of a variable shared by both tools and rewritten at
// each read, so it must be used before the next one.
template <class P>
void* JoinOwnGet(P&, unsigned long id) {
    if (id != e_JoinCtlThreshVal) return nullptr;
    JoinOpt const* o = JoinPanelOpt();
    // Computed anew each time, so a change of the threshold type or value shows at the next read.
    // Without options the default is shown.
    g_join_thresh_shown = o != nullptr ? o->CalcThresh() : JoinOpt::c_thresh_default;
    return &g_join_thresh_shown;
}

// False means that the id is not handled here. The tool argument goes unused because the value
// lives in the option set, not in the tool.
template <class P>
bool JoinOwnSet(P&, unsigned long id, void* value) {
    if (id != e_JoinCtlThreshVal) return false;
    // The plain tool's rows serve for the edge tool too, as its table contains the same value row.
    // The shown number is not touched: the next read computes it from the options.
    return ServerRowStore(c_join_rows, id, ServerOptSetTag(Opt::e_Join, JoinOpt::e_ThreshVal),
                          value);
}

constexpr NurbsForm<JoinLwPlugin> c_join_form{c_join_rows, &JoinOwnGet<JoinLwPlugin>,
                                              &JoinOwnSet<JoinLwPlugin>};
// The tool type only fits the two functions to the form's signature; both forms share one
// behaviour.
constexpr NurbsForm<EdgeJoinLwPlugin> c_edge_join_form{
    c_edge_join_rows, &JoinOwnGet<EdgeJoinLwPlugin>, &JoinOwnSet<EdgeJoinLwPlugin>};

} // namespace

void* JoinLwPlugin::Panel() {
    static ServerRowTables const tables(c_join_rows, {});
    return NurbsServerPanel(*this, tables, &GetJoin, &SetJoin);
}

void* EdgeJoinLwPlugin::Panel() {
    static ServerRowTables const tables(c_edge_join_rows, {});
    return NurbsServerPanel(*this, tables, &GetEdgeJoin, &SetEdgeJoin);
}

// The instance is ignored here and in the functions below, which work on the one global object of
// their tool.
void* GetJoin(void*, unsigned long id) {
    return c_join_form.Get(Join_lw_plugin, id);
}
int SetJoin(void*, unsigned long id, void* value) {
    return c_join_form.Set(Join_lw_plugin, id, value);
}
void* GetEdgeJoin(void*, unsigned long id) {
    return c_edge_join_form.Get(EdgeJoin_lw_plugin, id);
}
int SetEdgeJoin(void*, unsigned long id, void* value) {
    return c_edge_join_form.Set(EdgeJoin_lw_plugin, id, value);
}
