/*
 * Describes the arc tool's options as rows of one constant table and passes that table to the
 * shared OptSet helpers, which create, reset and look up the tags. A new set fills itself in its
 * constructor. The enumerators of e_Tag serve as row numbers, so the rows and the enum must keep
 * the same order.
 */
#include "options/ArcObjOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_arcObjOptTags[] = {
    {"Mode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_TArcMode>, ec_TArcMode::c_skey, 0},
    {"DepthType", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_2D3D>, ec_2D3D::c_skey, 0},
    {"Depth", OptTagKind::Dist, 0.0, 0.0, nullptr, 0, 0},
    {"ShowDim", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ShowAng", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_arcObjOptTable{c_arcObjOptTags, ArcObjOpt::c_tagCount};
// Stops the build when a row is added without its enumerator, or the reverse; two swapped rows
// still pass.
static_assert(sizeof(c_arcObjOptTags) / sizeof(c_arcObjOptTags[0]) == ArcObjOpt::c_tagCount);

} // namespace

ArcObjOpt::ArcObjOpt() {
    ArcObjOpt::AllocTags();
}

ArcObjOpt::~ArcObjOpt() = default;

OptTagTable const& ArcObjOpt::Table() {
    return c_arcObjOptTable;
}

void ArcObjOpt::AllocTags() {
    OptSetAllocTags(*this, c_arcObjOptTable);
}

void ArcObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_arcObjOptTable);
}

int ArcObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_arcObjOptTable, name);
}

void ArcObjOpt::ModeDefault() {
    OptSetTagDefault(*this, c_arcObjOptTable, e_Mode);
}
void ArcObjOpt::DepthTypeDefault() {
    OptSetTagDefault(*this, c_arcObjOptTable, e_DepthType);
}
void ArcObjOpt::DepthDefault() {
    OptSetTagDefault(*this, c_arcObjOptTable, e_Depth);
}
void ArcObjOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_arcObjOptTable, e_ShowDim);
}
void ArcObjOpt::ShowAngDefault() {
    OptSetTagDefault(*this, c_arcObjOptTable, e_ShowAng);
}
