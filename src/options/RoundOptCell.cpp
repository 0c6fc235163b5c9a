/*
 * Stores the rounding settings as tags created and reset from one static table, and offers typed
 * readers over them. Each reader names its tag by enumerator and passes along a default that
 * repeats the table's initial value.
 */
#include "options/RoundOptCell.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_roundOptCellTags[] = {
    {"Mode", OptTagKind::Enum, 2.0, 0.0, &CreateCellOf<ec_RoundMode>, ec_RoundMode::c_skey, 0},
    {"Val", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"BlendScale", OptTagKind::Dbl, 0.7, 0.0, nullptr, 0, 0},
    {"Limits", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_RoundLimit>, ec_RoundLimit::c_skey, 0},
};
// clang-format on

OptTagTable const c_roundOptCellTable{c_roundOptCellTags, RoundOptCell::c_tagCount};
// Guards the count alone; the readers below also depend on each row standing at its enumerator's
// position.
static_assert(sizeof(c_roundOptCellTags) / sizeof(c_roundOptCellTags[0]) ==
              RoundOptCell::c_tagCount);

} // namespace

RoundOptCell::RoundOptCell() {
    // The readers address tags by index, so a new cell gets its full list at once.
    RoundOptCell::AllocTags();
}

RoundOptCell::~RoundOptCell() = default;

OptTagTable const& RoundOptCell::Table() {
    return c_roundOptCellTable;
}

void RoundOptCell::AllocTags() {
    OptSetAllocTags(*this, c_roundOptCellTable);
}

void RoundOptCell::DefaultTags() {
    OptSetDefaultTags(*this, c_roundOptCellTable);
}

int RoundOptCell::FindTagName(char const* name) {
    return OptSetFindTagName(c_roundOptCellTable, name);
}

void RoundOptCell::ModeDefault() {
    OptSetTagDefault(*this, c_roundOptCellTable, e_Mode);
}
void RoundOptCell::ValDefault() {
    OptSetTagDefault(*this, c_roundOptCellTable, e_Val);
}
void RoundOptCell::BlendScaleDefault() {
    OptSetTagDefault(*this, c_roundOptCellTable, e_BlendScale);
}
void RoundOptCell::LimitsDefault() {
    OptSetTagDefault(*this, c_roundOptCellTable, e_Limits);
}

int RoundOptCell::Mode() const {
    // The 2 repeats the initial value in the "Mode" row; change both together, as with 0.0, 0.7
    // and 1 in the readers below.
    return OptSetInt(*this, e_Mode, 2);
}

double RoundOptCell::Val() const {
    return OptSetDbl(*this, e_Val, 0.0);
}

double RoundOptCell::BlendScale() const {
    return OptSetDbl(*this, e_BlendScale, 0.7);
}

int RoundOptCell::Limits() const {
    return OptSetInt(*this, e_Limits, 1);
}
