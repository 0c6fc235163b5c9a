/*
 * Describes the Round Corner panel in one row table and finds the storage behind each row. Display
 * flags lie directly in the "RoundCorn" option set, while mode, blend scale and limits lie in a
 * set nested inside it, which RoundCornOwnTag resolves. The radius or distance belongs to the
 * tool's zones and bypasses the options. Reads and writes enter through GetRoundCornTR and
 * SetRoundCornTR and always address the one global plugin.
 */
#include "servers/nurbs/RoundCornerServer.h"

#include "geom/offset/RoundOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/RCornOpt.h"
#include "options/RoundOptCell.h"

#include <limits>

namespace {

constexpr char const* const c_round_corn_mode_names[] = {"Fillet", "Chamfer", "Blend", nullptr};
constexpr char const* const c_round_corn_limit_names[] = {"Center", "Weighted", nullptr};

RCornOpt const* RoundCornOpt() {
    return NurbsServerOptSet<RCornOpt>(Opt::e_RoundCorn);
}
bool RoundCornShowsHnd(void*) {
    RCornOpt const* o = RoundCornOpt();
    return o != nullptr && OptSetInt(*o, RCornOpt::e_ShowHnd, 1) != 0;
}
bool RoundCornBlends(void*) {
    RCornOpt const* o = RoundCornOpt();
    // The mode lies in the nested cell, so a missing option set or a missing cell both count as
    // not blending.
    RoundOptCell const* r = o != nullptr ? o->RoundC() : nullptr;
    return r != nullptr && OptSetInt(*r, RoundOptCell::e_Mode, -1) == RoundOpt::c_mode_blend;
}

constexpr ServerAt RoundCornAt(int tag) {
    return AtOptSet(Opt::e_RoundCorn, tag);
}
// A tag of the nested "Round" set.
constexpr ServerAt RoundCornRoundAt(int tag) {
    // Marks the row as an own one, which is what RoundCornOwnTag checks before it searches the
    // nested set.
    return AtOwnTag(Opt::e_RoundCorn, tag);
}

// A new threshold lets the tool drop the zones no longer sharper than it at once, so that the
// build it asks for rounds only the picks the threshold keeps.
void RoundCornThreshTaken(void* inst) {
    // The cast is unchecked: inst has to be the plugin object itself. Without a tool there are no
    // zones to drop.
    if (auto* tool = static_cast<RoundCornTRLwPlugin*>(inst)->m_tool.m_obj) tool->Refresh();
}

// clang-format off
constexpr auto c_round_corn_rows = ServerRowsOf(
    c_nurbs_row_select_all.Click(&RoundCornTRSelectAllEditToolFnc),
    // Not below 0: a negative threshold would let smooth joints through as corners.
    RowAngle(e_RoundCornTRCtlAngle, "Angle Threshold").Clamp(0.0, std::numeric_limits<double>::infinity()).Then(&RoundCornThreshTaken).EndsGroup(),
    RowChoice(e_RoundCornTRCtlMode, "Mode", RoundCornRoundAt(RoundOptCell::e_Mode))
        .Names(c_round_corn_mode_names),
    RowPercent(e_RoundCornTRCtlBlend, "Blend Scale", RoundCornRoundAt(RoundOptCell::e_BlendScale))
        .When(&RoundCornBlends),
    RowLength(e_RoundCornTRCtlValue, "Radius-Distance <shift>").MoreThan(0.0),
    RowChoice(e_RoundCornTRCtlLimits, "Limits", RoundCornRoundAt(RoundOptCell::e_Limits))
        .Names(c_round_corn_limit_names).EndsGroup(),
    RowFlag(e_RoundCornTRCtlShowHnd, "Show Handles", RoundCornAt(RCornOpt::e_ShowHnd)),
    RowFlag(e_RoundCornTRCtlShowDim, "Show Dimension", RoundCornAt(RCornOpt::e_ShowDim))
        .When(&RoundCornShowsHnd));
// clang-format on

// The tag an own row stands for: the threshold, or a tag of the nested "Round" set.
BTag* RoundCornOwnTag(unsigned long id) {
    // Handled ahead of the lookup because the threshold row names no tag and its tag sits in the
    // outer set, not in the nested one.
    if (id == e_RoundCornTRCtlAngle)
        return ServerOptSetTag(Opt::e_RoundCorn, RCornOpt::e_AngleThresh);
    ServerRow const* r = ServerFindRow(c_round_corn_rows, id);
    // Turns away unknown controls and rows stored elsewhere, such as the display flags, whose tag
    // numbers would mean something else in the nested set.
    if (r == nullptr || r->at.where != ServerAt::Own || r->at.set != Opt::e_RoundCorn)
        return nullptr;
    return NurbsServerRoundTag(Opt::e_RoundCorn, RCornOpt::e_Round, r->at.tag);
}

void* RoundCornOwnGet(RoundCornTRLwPlugin& p, unsigned long id) {
    // The value comes from the plugin's zones, not from an option tag, so it must be answered
    // before the tag lookup.
    if (id == e_RoundCornTRCtlValue) return NurbsServerValueGet(p);
    return ServerRowValue(c_round_corn_rows, id, RoundCornOwnTag(id));
}

bool RoundCornOwnSet(RoundCornTRLwPlugin& p, unsigned long id, void* value) {
    ServerRow const* r = ServerFindRow(c_round_corn_rows, id);
    // Both ways of storing below dereference the row, so an unknown control is refused here first.
    if (r == nullptr) return false;
    if (id == e_RoundCornTRCtlValue) return NurbsServerValueSet(p, *r, value);
    return ServerRowStore(*r, RoundCornOwnTag(id), value);
}

// The two own functions travel with the rows, so the form can pass on what the table alone cannot
// reach.
constexpr NurbsForm<RoundCornTRLwPlugin> c_round_corn_form{c_round_corn_rows, &RoundCornOwnGet,
                                                           &RoundCornOwnSet};

} // namespace

void* RoundCornTRLwPlugin::Panel() {
    // Shared by every later call, as the rows are constant.
    static ServerRowTables const tables(c_round_corn_rows, {});
    return NurbsServerPanel(*this, tables, &GetRoundCornTR, &SetRoundCornTR);
}

void* GetRoundCornTR(void*, unsigned long id) {
    return c_round_corn_form.Get(RoundCornTR_lw_plugin, id);
}
int SetRoundCornTR(void*, unsigned long id, void* value) {
    return c_round_corn_form.Set(RoundCornTR_lw_plugin, id, value);
}
