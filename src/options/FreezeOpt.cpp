/*
 * Holds the freeze options in table-driven tags and adds three presets on top of them. The table
 * serves creation, resets and lookup, while a preset first reads "Mode" and then writes the one
 * tag that this mode uses. Changing the mode afterwards therefore does not carry the preset over
 * to the other tag.
 */
#include "options/FreezeOpt.h"

#include "cell/EnumICell.h"

#include <numbers>

namespace {

// clang-format off
OptTagDesc const c_freezeOptTags[] = {
    {"Mode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_FreezeMode>, ec_FreezeMode::c_skey, 0},
    {"Div", OptTagKind::Int, 8.0, 0.0, nullptr, 0, 0},
    {"Angle", OptTagKind::Dbl, 0.2617993877991494, 0.0, nullptr, 0, 0},
    {"Ratio", OptTagKind::Dbl, 0.5, 0.0, nullptr, 0, 0},
    {"ShowIso", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_freezeOptTable{c_freezeOptTags, FreezeOpt::c_tagCount};
static_assert(sizeof(c_freezeOptTags) / sizeof(c_freezeOptTags[0]) == FreezeOpt::c_tagCount);

} // namespace

FreezeOpt::FreezeOpt() {
    FreezeOpt::AllocTags();
}

FreezeOpt::~FreezeOpt() = default;

OptTagTable const& FreezeOpt::Table() {
    return c_freezeOptTable;
}

void FreezeOpt::AllocTags() {
    OptSetAllocTags(*this, c_freezeOptTable);
}

void FreezeOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_freezeOptTable);
}

int FreezeOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_freezeOptTable, name);
}

void FreezeOpt::ModeDefault() {
    OptSetTagDefault(*this, c_freezeOptTable, e_Mode);
}
void FreezeOpt::DivDefault() {
    OptSetTagDefault(*this, c_freezeOptTable, e_Div);
}
void FreezeOpt::AngleDefault() {
    OptSetTagDefault(*this, c_freezeOptTable, e_Angle);
}
void FreezeOpt::RatioDefault() {
    OptSetTagDefault(*this, c_freezeOptTable, e_Ratio);
}
void FreezeOpt::ShowIsoDefault() {
    OptSetTagDefault(*this, c_freezeOptTable, e_ShowIso);
}

namespace {

// The caller passes a value for both modes and one is dropped. The fallback 0 makes an unreadable
// "Mode" count as fixed divisions.
void FreezeOptPreset(FreezeOpt& opt, double angle, int div) {
    if (OptSetInt(opt, FreezeOpt::e_Mode, 0) != 0)
        OptSetSetDbl(opt, FreezeOpt::e_Angle, angle);
    else
        OptSetSetInt(opt, FreezeOpt::e_Div, div);
}

} // namespace

void FreezeOpt::SetLow() {
    FreezeOptPreset(*this, std::numbers::pi / 4.0, 4);
}

void FreezeOpt::SetMedium() {
    // Matches the table's initial values: pi / 12 is about 0.2618, the first "Angle", and 8 is the
    // first "Div".
    FreezeOptPreset(*this, std::numbers::pi / 12.0, 8);
}

void FreezeOpt::SetHigh() {
    FreezeOptPreset(*this, std::numbers::pi / 18.0, 16);
}
