/*
 * Ties the flat-patch tags to a constant table that supplies their names and initial values. The
 * constructor, the full reset, the single resets and the name lookup all pass this table on, so a
 * changed initial value in a row reaches new sets and resets alike.
 */
#include "options/FlatPatchOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_flatPatchOptTags[] = {
    {"Holes", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"Axis", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowIndex", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"RemCur", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_flatPatchOptTable{c_flatPatchOptTags, FlatPatchOpt::c_tagCount};
// A new option needs a row and an enumerator at the same position; this catches just a difference
// in number.
static_assert(sizeof(c_flatPatchOptTags) / sizeof(c_flatPatchOptTags[0]) ==
              FlatPatchOpt::c_tagCount);

} // namespace

FlatPatchOpt::FlatPatchOpt() {
    FlatPatchOpt::AllocTags();
}

FlatPatchOpt::~FlatPatchOpt() = default;

OptTagTable const& FlatPatchOpt::Table() {
    return c_flatPatchOptTable;
}

void FlatPatchOpt::AllocTags() {
    OptSetAllocTags(*this, c_flatPatchOptTable);
}

void FlatPatchOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_flatPatchOptTable);
}

int FlatPatchOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_flatPatchOptTable, name);
}

void FlatPatchOpt::HolesDefault() {
    OptSetTagDefault(*this, c_flatPatchOptTable, e_Holes);
}
// Goes back to 1, the index GroundAxis also falls back to when the stored value is outside 0 to 5.
void FlatPatchOpt::AxisDefault() {
    OptSetTagDefault(*this, c_flatPatchOptTable, e_Axis);
}
void FlatPatchOpt::ShowIndexDefault() {
    OptSetTagDefault(*this, c_flatPatchOptTable, e_ShowIndex);
}
void FlatPatchOpt::RemCurDefault() {
    OptSetTagDefault(*this, c_flatPatchOptTable, e_RemCur);
}
