/*
 * Holds the offset-curve options as one constant table and answers, from the stored values,
 * whether to connect open ends and whether to remove the base curves. Creation, resets and name
 * lookup hand the table to shared helpers. Connecting and deleting are each stored twice, once per
 * side mode, so switching "Side" brings back the choice made for that mode.
 */
#include "options/OCurOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_oCurOptTags[] = {
    {"Axis", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"Side", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_OSide>, ec_OSide::c_skey, 0},
    {"OffsetVal", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"ConnectSingle", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ConnectDouble", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"DeleteSingle", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"DeleteDouble", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"FixTan", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowHnd", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowDim", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowIso", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_oCurOptTable{c_oCurOptTags, OCurOpt::c_tagCount};
// The enumerators index the rows, so the two counts have to match; the order is not checked here.
static_assert(sizeof(c_oCurOptTags) / sizeof(c_oCurOptTags[0]) == OCurOpt::c_tagCount);

} // namespace

OCurOpt::OCurOpt() {
    OCurOpt::AllocTags();
}

OCurOpt::~OCurOpt() = default;

OptTagTable const& OCurOpt::Table() {
    return c_oCurOptTable;
}

void OCurOpt::AllocTags() {
    OptSetAllocTags(*this, c_oCurOptTable);
}

void OCurOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_oCurOptTable);
}

int OCurOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_oCurOptTable, name);
}

// The initial value 1 is "Top", the same viewport that GroundAxis falls back to for a value out of
// range.
void OCurOpt::AxisDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_Axis);
}
void OCurOpt::SideDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_Side);
}
void OCurOpt::OffsetValDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_OffsetVal);
}
void OCurOpt::ConnectSingleDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_ConnectSingle);
}
void OCurOpt::ConnectDoubleDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_ConnectDouble);
}
void OCurOpt::DeleteSingleDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_DeleteSingle);
}
void OCurOpt::DeleteDoubleDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_DeleteDouble);
}
void OCurOpt::FixTanDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_FixTan);
}
void OCurOpt::ShowHndDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_ShowHnd);
}
void OCurOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_ShowDim);
}
void OCurOpt::ShowIsoDefault() {
    OptSetTagDefault(*this, c_oCurOptTable, e_ShowIso);
}

// The side mode is read first because it decides which tag counts. With the initial values "Side"
// is 0, so "ConnectSingle" is read and gives false; with "Side" at 1 "ConnectDouble" is read,
// holds 1 and gives true.
bool OCurOpt::IsConnect() const {
    int const tag = OptSetInt(*this, e_Side, 0) != 0 ? e_ConnectDouble : e_ConnectSingle;
    return OptSetInt(*this, tag, 0) != 0;
}

// Follows the same selection as IsConnect but on its own pair of tags, so the two answers can
// differ within one side mode.
bool OCurOpt::IsDelete() const {
    int const tag = OptSetInt(*this, e_Side, 0) != 0 ? e_DeleteDouble : e_DeleteSingle;
    return OptSetInt(*this, tag, 0) != 0;
}
