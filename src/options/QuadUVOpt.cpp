/*
 * Describes the quad UV tool's settings as seven table rows and runs allocation, resets and name
 * lookup from them. The two enum rows, Mode and OrientHV, name the cell class to create and its
 * key; the other rows are plain integers. All initial values are 0, so a full reset leaves flips
 * and stretches off.
 */
#include "options/QuadUVOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_quadUVOptTags[] = {
    {"Mode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_TQuadMode>, ec_TQuadMode::c_skey, 0},
    {"QuadTri", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"OrientHV", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_HV>, ec_HV::c_skey, 0},
    {"FlipU", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"FlipV", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"StretchU", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"StretchV", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_quadUVOptTable{c_quadUVOptTags, QuadUVOpt::c_tagCount};
// Compares row count with enum count only. A new tag has to go to the same position in both lists,
// or the resets after it would use the wrong row.
static_assert(sizeof(c_quadUVOptTags) / sizeof(c_quadUVOptTags[0]) == QuadUVOpt::c_tagCount);

} // namespace

QuadUVOpt::QuadUVOpt() {
    QuadUVOpt::AllocTags();
}

QuadUVOpt::~QuadUVOpt() = default;

OptTagTable const& QuadUVOpt::Table() {
    return c_quadUVOptTable;
}

// Calling this again on a full set adds nothing, as tags already held are skipped.
void QuadUVOpt::AllocTags() {
    OptSetAllocTags(*this, c_quadUVOptTable);
}

void QuadUVOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_quadUVOptTable);
}

// The result follows the row order: "Mode" gives 0 and "StretchV" gives 6.
int QuadUVOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_quadUVOptTable, name);
}

void QuadUVOpt::ModeDefault() {
    OptSetTagDefault(*this, c_quadUVOptTable, e_Mode);
}
void QuadUVOpt::QuadTriDefault() {
    OptSetTagDefault(*this, c_quadUVOptTable, e_QuadTri);
}
void QuadUVOpt::OrientHVDefault() {
    OptSetTagDefault(*this, c_quadUVOptTable, e_OrientHV);
}
void QuadUVOpt::FlipUDefault() {
    OptSetTagDefault(*this, c_quadUVOptTable, e_FlipU);
}
void QuadUVOpt::FlipVDefault() {
    OptSetTagDefault(*this, c_quadUVOptTable, e_FlipV);
}
void QuadUVOpt::StretchUDefault() {
    OptSetTagDefault(*this, c_quadUVOptTable, e_StretchU);
}
void QuadUVOpt::StretchVDefault() {
    OptSetTagDefault(*this, c_quadUVOptTable, e_StretchV);
}
