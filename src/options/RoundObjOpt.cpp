/*
 * Supplies the older round tool's options from one static table: construction, resets and name
 * lookup all pass it to the shared OptSet functions, with the enumerator as the row number.
 */
#include "options/RoundObjOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_roundObjOptTags[] = {
    {"Mode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_RoundMode>, ec_RoundMode::c_skey, 0},
    {"AngleThresh", OptTagKind::Dbl, 0.0349, 0.0, nullptr, 0, 0},
    {"ShowHnd", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowRadius", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_roundObjOptTable{c_roundObjOptTags, RoundObjOpt::c_tagCount};
// Catches a row or an enumerator added without its partner, but not a pair of rows in the wrong
// order.
static_assert(sizeof(c_roundObjOptTags) / sizeof(c_roundObjOptTags[0]) == RoundObjOpt::c_tagCount);

} // namespace

RoundObjOpt::RoundObjOpt() {
    // Makes a new set complete before anyone indexes it by enumerator.
    RoundObjOpt::AllocTags();
}

RoundObjOpt::~RoundObjOpt() = default;

OptTagTable const& RoundObjOpt::Table() {
    return c_roundObjOptTable;
}

void RoundObjOpt::AllocTags() {
    OptSetAllocTags(*this, c_roundObjOptTable);
}

void RoundObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_roundObjOptTable);
}

int RoundObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_roundObjOptTable, name);
}

void RoundObjOpt::ModeDefault() {
    // The initial shape is 0 here, whereas RoundOptCell starts the same enumeration class at 2, so
    // the two sets' defaults are not interchangeable.
    OptSetTagDefault(*this, c_roundObjOptTable, e_Mode);
}
void RoundObjOpt::AngleThreshDefault() {
    OptSetTagDefault(*this, c_roundObjOptTable, e_AngleThresh);
}
void RoundObjOpt::ShowHndDefault() {
    OptSetTagDefault(*this, c_roundObjOptTable, e_ShowHnd);
}
void RoundObjOpt::ShowRadiusDefault() {
    OptSetTagDefault(*this, c_roundObjOptTable, e_ShowRadius);
}
