/*
 * Builds the polygon tool's option set from one constant table. The constructor appends the tags,
 * and the resets and the name lookup read the same rows, so an initial value is written in one
 * place. Rows and e_Tag values must keep the same order, because the enum value is used as the row
 * index.
 */
#include "options/PolObjOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_polObjOptTags[] = {
    {"Join", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"Align", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowDist", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ShowAng", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ShowId", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_polObjOptTable{c_polObjOptTags, PolObjOpt::c_tagCount};
// The array takes its length from its rows, so a tag added to the enum or the table alone stops
// the build. Two swapped rows still pass.
static_assert(sizeof(c_polObjOptTags) / sizeof(c_polObjOptTags[0]) == PolObjOpt::c_tagCount);

} // namespace

PolObjOpt::PolObjOpt() {
    PolObjOpt::AllocTags();
}

PolObjOpt::~PolObjOpt() = default;

OptTagTable const& PolObjOpt::Table() {
    return c_polObjOptTable;
}

void PolObjOpt::AllocTags() {
    OptSetAllocTags(*this, c_polObjOptTable);
}

void PolObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_polObjOptTable);
}

int PolObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_polObjOptTable, name);
}

// Row 0 holds 1.0, so a reset restores 1 here, while the three Show tags go back to 0.
void PolObjOpt::JoinDefault() {
    OptSetTagDefault(*this, c_polObjOptTable, e_Join);
}
void PolObjOpt::AlignDefault() {
    OptSetTagDefault(*this, c_polObjOptTable, e_Align);
}
void PolObjOpt::ShowDistDefault() {
    OptSetTagDefault(*this, c_polObjOptTable, e_ShowDist);
}
void PolObjOpt::ShowAngDefault() {
    OptSetTagDefault(*this, c_polObjOptTable, e_ShowAng);
}
void PolObjOpt::ShowIdDefault() {
    OptSetTagDefault(*this, c_polObjOptTable, e_ShowId);
}
