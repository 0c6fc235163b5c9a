/*
 * Keeps its tags in one static table that creation, reset and lookup share through the OptSet
 * functions. "Mode" is an enumeration cell, so its row also names a creator and a class key; the
 * four integer rows need neither. Both counts start at 3 and both display switches at 0.
 */
#include "options/TerPatchOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_terPatchOptTags[] = {
    {"Mode", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_TerProjMode>, ec_TerProjMode::c_skey, 0},
    {"CountU", OptTagKind::Int, 3.0, 0.0, nullptr, 0, 0},
    {"CountV", OptTagKind::Int, 3.0, 0.0, nullptr, 0, 0},
    {"ShowPnt", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ShowIso", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_terPatchOptTable{c_terPatchOptTags, TerPatchOpt::c_tagCount};
// Only the number of rows is compared here. Swapping two rows without swapping their e_Tag values
// would still compile and make CountUDefault, for example, address the wrong tag.
static_assert(sizeof(c_terPatchOptTags) / sizeof(c_terPatchOptTags[0]) == TerPatchOpt::c_tagCount);

} // namespace

TerPatchOpt::TerPatchOpt() {
    TerPatchOpt::AllocTags();
}

TerPatchOpt::~TerPatchOpt() = default;

OptTagTable const& TerPatchOpt::Table() {
    return c_terPatchOptTable;
}

void TerPatchOpt::AllocTags() {
    OptSetAllocTags(*this, c_terPatchOptTable);
}

void TerPatchOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_terPatchOptTable);
}

int TerPatchOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_terPatchOptTable, name);
}

void TerPatchOpt::ModeDefault() {
    OptSetTagDefault(*this, c_terPatchOptTable, e_Mode);
}
void TerPatchOpt::CountUDefault() {
    OptSetTagDefault(*this, c_terPatchOptTable, e_CountU);
}
void TerPatchOpt::CountVDefault() {
    OptSetTagDefault(*this, c_terPatchOptTable, e_CountV);
}
void TerPatchOpt::ShowPntDefault() {
    OptSetTagDefault(*this, c_terPatchOptTable, e_ShowPnt);
}
void TerPatchOpt::ShowIsoDefault() {
    OptSetTagDefault(*this, c_terPatchOptTable, e_ShowIso);
}
