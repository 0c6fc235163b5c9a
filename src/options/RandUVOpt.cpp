/*
 * Stores the four random ranges of the random UV tool as floating-point tags set up from one
 * table. Each row starts at 0.0, so a new or reset set has zero ranges for position, rotation and
 * scale.
 */
#include "options/RandUVOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_randUVOptTags[] = {
    {"PosU", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"PosV", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"Rotate", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"Scale", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_randUVOptTable{c_randUVOptTags, RandUVOpt::c_tagCount};
static_assert(sizeof(c_randUVOptTags) / sizeof(c_randUVOptTags[0]) == RandUVOpt::c_tagCount);

} // namespace

// The class-qualified call names this class's version outright, as virtual dispatch does not reach
// a derived class during construction.
RandUVOpt::RandUVOpt() {
    RandUVOpt::AllocTags();
}

RandUVOpt::~RandUVOpt() = default;

OptTagTable const& RandUVOpt::Table() {
    return c_randUVOptTable;
}

void RandUVOpt::AllocTags() {
    OptSetAllocTags(*this, c_randUVOptTable);
}

void RandUVOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_randUVOptTable);
}

// Returns the position in the table, so "Rotate" gives 2, equal to e_Rotate.
int RandUVOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_randUVOptTable, name);
}

void RandUVOpt::PosUDefault() {
    OptSetTagDefault(*this, c_randUVOptTable, e_PosU);
}
void RandUVOpt::PosVDefault() {
    OptSetTagDefault(*this, c_randUVOptTable, e_PosV);
}
void RandUVOpt::RotateDefault() {
    OptSetTagDefault(*this, c_randUVOptTable, e_Rotate);
}
void RandUVOpt::ScaleDefault() {
    OptSetTagDefault(*this, c_randUVOptTable, e_Scale);
}
