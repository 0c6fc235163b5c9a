/*
 * Keeps the division options as a row of tags described by one constant table of names, value
 * kinds and initial values. The constructor fills the set from that table, and the resets and the
 * name lookup go back to the same rows. An e_Tag value is both a row number in the table and a tag
 * position in the set, so the three must keep one order.
 */
#include "options/DivEdgOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_divEdgOptTags[] = {
    {"Mode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_DivEdgMode>, ec_DivEdgMode::c_skey, 0},
    {"Count", OptTagKind::Int, 4.0, 0.0, nullptr, 0, 0},
    {"Distance", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"ShowCount", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowDist", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_divEdgOptTable{c_divEdgOptTags, DivEdgOpt::c_tagCount};
// This checks the number of rows, not their order: two swapped rows still compile, and each reset
// would then use the other's row.
static_assert(sizeof(c_divEdgOptTags) / sizeof(c_divEdgOptTags[0]) == DivEdgOpt::c_tagCount);

} // namespace

DivEdgOpt::DivEdgOpt() {
    DivEdgOpt::AllocTags();
}

DivEdgOpt::~DivEdgOpt() = default;

OptTagTable const& DivEdgOpt::Table() {
    return c_divEdgOptTable;
}

void DivEdgOpt::AllocTags() {
    OptSetAllocTags(*this, c_divEdgOptTable);
}

void DivEdgOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_divEdgOptTable);
}

int DivEdgOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_divEdgOptTable, name);
}

void DivEdgOpt::ModeDefault() {
    OptSetTagDefault(*this, c_divEdgOptTable, e_Mode);
}
void DivEdgOpt::CountDefault() {
    OptSetTagDefault(*this, c_divEdgOptTable, e_Count);
}
void DivEdgOpt::DistanceDefault() {
    OptSetTagDefault(*this, c_divEdgOptTable, e_Distance);
}
void DivEdgOpt::ShowCountDefault() {
    OptSetTagDefault(*this, c_divEdgOptTable, e_ShowCount);
}
void DivEdgOpt::ShowDistDefault() {
    OptSetTagDefault(*this, c_divEdgOptTable, e_ShowDist);
}
