/*
 * Eight rows define the tags of PatchOpt: seven integers and one enumeration. Construction, resets
 * and name lookup all hand this one table to the OptSet routines, with the enum values as indexes,
 * so a new tag needs both a row and an enum entry at the same position.
 */
#include "options/PatchOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_patchOptTags[] = {
    {"Closed", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"Mode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_UvMode>, ec_UvMode::c_skey, 0},
    {"CurSeg", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"SurfEdg", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"OpenEdg", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"RemCur", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ShowIndex", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowOrient", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_patchOptTable{c_patchOptTags, PatchOpt::c_tagCount};
// Catches a row or enum entry added alone, but not two rows in the wrong order.
static_assert(sizeof(c_patchOptTags) / sizeof(c_patchOptTags[0]) == PatchOpt::c_tagCount);

} // namespace

PatchOpt::PatchOpt() {
    PatchOpt::AllocTags();
}

PatchOpt::~PatchOpt() = default;

OptTagTable const& PatchOpt::Table() {
    return c_patchOptTable;
}

void PatchOpt::AllocTags() {
    OptSetAllocTags(*this, c_patchOptTable);
}

void PatchOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_patchOptTable);
}

// Case counts: "CurSeg" gives 2, while "curseg" gives -1.
int PatchOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_patchOptTable, name);
}

void PatchOpt::ClosedDefault() {
    OptSetTagDefault(*this, c_patchOptTable, e_Closed);
}
// The row's number is 0 and it has no own-reset flag, so the mode returns to 0.
void PatchOpt::ModeDefault() {
    OptSetTagDefault(*this, c_patchOptTable, e_Mode);
}
void PatchOpt::CurSegDefault() {
    OptSetTagDefault(*this, c_patchOptTable, e_CurSeg);
}
void PatchOpt::SurfEdgDefault() {
    OptSetTagDefault(*this, c_patchOptTable, e_SurfEdg);
}
void PatchOpt::OpenEdgDefault() {
    OptSetTagDefault(*this, c_patchOptTable, e_OpenEdg);
}
void PatchOpt::RemCurDefault() {
    OptSetTagDefault(*this, c_patchOptTable, e_RemCur);
}
// Resets to 1, not 0, as the row starts switched on.
void PatchOpt::ShowIndexDefault() {
    OptSetTagDefault(*this, c_patchOptTable, e_ShowIndex);
}
void PatchOpt::ShowOrientDefault() {
    OptSetTagDefault(*this, c_patchOptTable, e_ShowOrient);
}
