/*
 * Sets up the rectangle tool's mode, orientation, primitive and dimension switch from one table
 * that allocation, resets and lookup share. Mode and OrientHV are created as enum cells through
 * the functions in their rows, while the other two are integers.
 */
#include "options/RectObjOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_rectObjOptTags[] = {
    {"Mode", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_TRectMode>, ec_TRectMode::c_skey, 0},
    {"OrientHV", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_HV>, ec_HV::c_skey, 0},
    {"Prim", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ShowDim", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_rectObjOptTable{c_rectObjOptTags, RectObjOpt::c_tagCount};
// Catches a tag that is missing from the enum or the table, but not a difference in order.
static_assert(sizeof(c_rectObjOptTags) / sizeof(c_rectObjOptTags[0]) == RectObjOpt::c_tagCount);

} // namespace

RectObjOpt::RectObjOpt() {
    RectObjOpt::AllocTags();
}

RectObjOpt::~RectObjOpt() = default;

OptTagTable const& RectObjOpt::Table() {
    return c_rectObjOptTable;
}

void RectObjOpt::AllocTags() {
    OptSetAllocTags(*this, c_rectObjOptTable);
}

void RectObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_rectObjOptTable);
}

int RectObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_rectObjOptTable, name);
}

// The row starts at 1.0, so a reset picks corner construction, not centre, which is 0.
void RectObjOpt::ModeDefault() {
    OptSetTagDefault(*this, c_rectObjOptTable, e_Mode);
}
void RectObjOpt::OrientHVDefault() {
    OptSetTagDefault(*this, c_rectObjOptTable, e_OrientHV);
}
// Goes back to 0, the plain rectangle.
void RectObjOpt::PrimDefault() {
    OptSetTagDefault(*this, c_rectObjOptTable, e_Prim);
}
void RectObjOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_rectObjOptTable, e_ShowDim);
}
