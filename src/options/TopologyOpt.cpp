/*
 * Runs the set from one static table through the shared OptSet functions. All six rows start at 0,
 * but only "Mode" lacks c_optTagKept, which separates it from the display switches when the whole
 * set is reset.
 */
#include "options/TopologyOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_topologyOptTags[] = {
    {"Mode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_TopoSelMode>, ec_TopoSelMode::c_skey, 0},
    {"ShowElemI", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagKept},
    {"ShowEdgI", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagKept},
    {"ShowPntI", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagKept},
    {"ShowDuv", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagKept},
    {"ShowCuv", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagKept},
};
// clang-format on

OptTagTable const c_topologyOptTable{c_topologyOptTags, TopologyOpt::c_tagCount};
// Catches a row or an e_Tag value added without its counterpart; the order of the two lists must
// be kept equal by hand.
static_assert(sizeof(c_topologyOptTags) / sizeof(c_topologyOptTags[0]) == TopologyOpt::c_tagCount);

} // namespace

TopologyOpt::TopologyOpt() {
    TopologyOpt::AllocTags();
}

TopologyOpt::~TopologyOpt() = default;

OptTagTable const& TopologyOpt::Table() {
    return c_topologyOptTable;
}

void TopologyOpt::AllocTags() {
    OptSetAllocTags(*this, c_topologyOptTable);
}

void TopologyOpt::DefaultTags() {
    // The table goes in whole, and the kept flag in each row decides what survives, so a new
    // switch that should outlive a reset needs that flag in its row.
    OptSetDefaultTags(*this, c_topologyOptTable);
}

int TopologyOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_topologyOptTable, name);
}

void TopologyOpt::ModeDefault() {
    OptSetTagDefault(*this, c_topologyOptTable, e_Mode);
}
void TopologyOpt::ShowElemIDefault() {
    OptSetTagDefault(*this, c_topologyOptTable, e_ShowElemI);
}
void TopologyOpt::ShowEdgIDefault() {
    OptSetTagDefault(*this, c_topologyOptTable, e_ShowEdgI);
}
void TopologyOpt::ShowPntIDefault() {
    OptSetTagDefault(*this, c_topologyOptTable, e_ShowPntI);
}
void TopologyOpt::ShowDuvDefault() {
    OptSetTagDefault(*this, c_topologyOptTable, e_ShowDuv);
}
void TopologyOpt::ShowCuvDefault() {
    OptSetTagDefault(*this, c_topologyOptTable, e_ShowCuv);
}
