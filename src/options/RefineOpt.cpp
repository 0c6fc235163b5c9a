/*
 * Keeps the refine options as a tagged set driven by one static table, which supplies the tags at
 * construction, the values for the resets and the names for the lookup. A second constructor
 * starts from the same full set and then overwrites three values.
 */
#include "options/RefineOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_refineOptTags[] = {
    {"Mode", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_RefMode>, ec_RefMode::c_skey, 0},
    {"Angle", OptTagKind::Dbl, 0.2617993877991494, 0.0, nullptr, 0, 0},
    {"Ratio", OptTagKind::Dbl, 0.5, 0.0, nullptr, 0, 0},
    {"ShowKnots", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowKnotsVal", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_refineOptTable{c_refineOptTags, RefineOpt::c_tagCount};
// Row order is not covered by this check, so a new tag needs its enumerator and its row at the
// same position.
static_assert(sizeof(c_refineOptTags) / sizeof(c_refineOptTags[0]) == RefineOpt::c_tagCount);

} // namespace

RefineOpt::RefineOpt() {
    RefineOpt::AllocTags();
}

RefineOpt::RefineOpt(ec_RefMode const& mode, double angle, double ratio) {
    // The tags have to exist first, since the three writes below address them by index.
    // "ShowKnots" and "ShowKnotsVal" keep their initial 1.
    RefineOpt::AllocTags();
    // The mode is passed on as its integer, not as the caller's enumeration cell.
    OptSetSetInt(*this, e_Mode, mode.Int());
    OptSetSetDbl(*this, e_Angle, angle);
    OptSetSetDbl(*this, e_Ratio, ratio);
}

RefineOpt::~RefineOpt() = default;

OptTagTable const& RefineOpt::Table() {
    return c_refineOptTable;
}

void RefineOpt::AllocTags() {
    OptSetAllocTags(*this, c_refineOptTable);
}

void RefineOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_refineOptTable);
}

int RefineOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_refineOptTable, name);
}

void RefineOpt::ModeDefault() {
    OptSetTagDefault(*this, c_refineOptTable, e_Mode);
}
void RefineOpt::AngleDefault() {
    // The initial angle 0.2617993877991494 is pi/12, or 15 degrees.
    OptSetTagDefault(*this, c_refineOptTable, e_Angle);
}
void RefineOpt::RatioDefault() {
    OptSetTagDefault(*this, c_refineOptTable, e_Ratio);
}
void RefineOpt::ShowKnotsDefault() {
    OptSetTagDefault(*this, c_refineOptTable, e_ShowKnots);
}
void RefineOpt::ShowKnotsValDefault() {
    OptSetTagDefault(*this, c_refineOptTable, e_ShowKnotsVal);
}
