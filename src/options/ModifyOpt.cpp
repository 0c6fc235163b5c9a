/*
 * Keeps the options of the drag, move, rotate, scale and mirror tools as rows of one constant
 * table, from which the tags are created, reset and found by name. Both whole-set operations and
 * the single resets go through shared helpers that take this table. A single reset passes its
 * enumerator as the row number, so a new option needs its row and its enumerator at the same
 * position.
 */
#include "options/ModifyOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_modifyOptTags[] = {
    {"DragMode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_SelMode>, ec_SelMode::c_skey, 0},
    {"DragRefine", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_DragRefine>, ec_DragRefine::c_skey, 0},
    {"DragCtrl", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_DragCtrl>, ec_DragCtrl::c_skey, 0},
    {"DragShowDim", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"MoveShowDist", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"RotShowAng", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ScaleType", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_ScaleType>, ec_ScaleType::c_skey, 0},
    {"ScaleShowRatio", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ScaleShowDist", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"MirrorClone", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_modifyOptTable{c_modifyOptTags, ModifyOpt::c_tagCount};
// Equal counts do not prove equal order. If the last two rows changed places, this would still
// compile, and e_MirrorClone would then select the row "ScaleShowDist".
static_assert(sizeof(c_modifyOptTags) / sizeof(c_modifyOptTags[0]) == ModifyOpt::c_tagCount);

} // namespace

// A new set has its tags as soon as it is constructed, so code that receives one from a factory
// has no separate allocation step to make.
ModifyOpt::ModifyOpt() {
    ModifyOpt::AllocTags();
}

ModifyOpt::~ModifyOpt() = default;

OptTagTable const& ModifyOpt::Table() {
    return c_modifyOptTable;
}

void ModifyOpt::AllocTags() {
    OptSetAllocTags(*this, c_modifyOptTable);
}

void ModifyOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_modifyOptTable);
}

int ModifyOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_modifyOptTable, name);
}

void ModifyOpt::DragModeDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_DragMode);
}
void ModifyOpt::DragRefineDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_DragRefine);
}
void ModifyOpt::DragCtrlDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_DragCtrl);
}
void ModifyOpt::DragShowDimDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_DragShowDim);
}
void ModifyOpt::MoveShowDistDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_MoveShowDist);
}
void ModifyOpt::RotShowAngDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_RotShowAng);
}
void ModifyOpt::ScaleTypeDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_ScaleType);
}
void ModifyOpt::ScaleShowRatioDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_ScaleShowRatio);
}
// e_ScaleShowDist is 8 and selects the row with the initial value 1, while its neighbour
// e_ScaleShowRatio is 7 and selects one with 0.
void ModifyOpt::ScaleShowDistDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_ScaleShowDist);
}
void ModifyOpt::MirrorCloneDefault() {
    OptSetTagDefault(*this, c_modifyOptTable, e_MirrorClone);
}
