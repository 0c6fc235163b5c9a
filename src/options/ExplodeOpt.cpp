/*
 * Describes the explode options in one constant table and hands that table to the shared OptSet
 * functions, which create, reset and look up the tags. Construction fills the set at once, so a
 * new ExplodeOpt needs no further setup call. The set holds the values, while the table is
 * constant and shared by all ExplodeOpt objects.
 */
#include "options/ExplodeOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_explodeOptTags[] = {
    {"ExplFrom", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_ExplFrom>, ec_ExplFrom::c_skey, 0},
    {"ExplCur", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ExplCurTo", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_ExplCurTo>, ec_ExplCurTo::c_skey, 0},
    {"ExplSur", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_explodeOptTable{c_explodeOptTags, ExplodeOpt::c_tagCount};
// c_tagCount follows the last enumerator, so a row added without its e_Tag entry, or the reverse,
// stops the build here.
static_assert(sizeof(c_explodeOptTags) / sizeof(c_explodeOptTags[0]) == ExplodeOpt::c_tagCount);

} // namespace

ExplodeOpt::ExplodeOpt() {
    ExplodeOpt::AllocTags();
}

ExplodeOpt::~ExplodeOpt() = default;

OptTagTable const& ExplodeOpt::Table() {
    return c_explodeOptTable;
}

void ExplodeOpt::AllocTags() {
    OptSetAllocTags(*this, c_explodeOptTable);
}

void ExplodeOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_explodeOptTable);
}

int ExplodeOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_explodeOptTable, name);
}

void ExplodeOpt::ExplFromDefault() {
    OptSetTagDefault(*this, c_explodeOptTable, e_ExplFrom);
}
void ExplodeOpt::ExplCurDefault() {
    OptSetTagDefault(*this, c_explodeOptTable, e_ExplCur);
}
void ExplodeOpt::ExplCurToDefault() {
    OptSetTagDefault(*this, c_explodeOptTable, e_ExplCurTo);
}
void ExplodeOpt::ExplSurDefault() {
    OptSetTagDefault(*this, c_explodeOptTable, e_ExplSur);
}
