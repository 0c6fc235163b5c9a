/*
 * Six rows define the tags of OptimizeOpt, and its methods pass that table to the OptSet routines
 * to create, reset and look them up. The enum values serve as row and tag indexes alike, so rows
 * and enum must be changed together.
 */
#include "options/OptimizeOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_optimizeOptTags[] = {
    {"Corn", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"CornAngle", OptTagKind::Dbl, 0.017453292519943295, 0.0, nullptr, 0, 0},
    {"Knot", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"KnotThresh", OptTagKind::Dbl, 9.999999747378752e-06, 0.0, nullptr, 0, 0},
    {"ShowRedCorn", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowRedKnot", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_optimizeOptTable{c_optimizeOptTags, OptimizeOpt::c_tagCount};
// The table's count comes from the enum rather than from the array, so a missing row would send
// the routines past the array's end. The order of the rows is not checked.
static_assert(sizeof(c_optimizeOptTags) / sizeof(c_optimizeOptTags[0]) == OptimizeOpt::c_tagCount);

} // namespace

OptimizeOpt::OptimizeOpt() {
    OptimizeOpt::AllocTags();
}

OptimizeOpt::~OptimizeOpt() = default;

OptTagTable const& OptimizeOpt::Table() {
    return c_optimizeOptTable;
}

void OptimizeOpt::AllocTags() {
    OptSetAllocTags(*this, c_optimizeOptTable);
}

void OptimizeOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_optimizeOptTable);
}

int OptimizeOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_optimizeOptTable, name);
}

void OptimizeOpt::CornDefault() {
    OptSetTagDefault(*this, c_optimizeOptTable, e_Corn);
}
// The row has no own-reset flag, so the initial value comes back: 0.01745..., which is pi / 180.
void OptimizeOpt::CornAngleDefault() {
    OptSetTagDefault(*this, c_optimizeOptTable, e_CornAngle);
}
void OptimizeOpt::KnotDefault() {
    OptSetTagDefault(*this, c_optimizeOptTable, e_Knot);
}
void OptimizeOpt::KnotThreshDefault() {
    OptSetTagDefault(*this, c_optimizeOptTable, e_KnotThresh);
}
void OptimizeOpt::ShowRedCornDefault() {
    OptSetTagDefault(*this, c_optimizeOptTable, e_ShowRedCorn);
}
void OptimizeOpt::ShowRedKnotDefault() {
    OptSetTagDefault(*this, c_optimizeOptTable, e_ShowRedKnot);
}
