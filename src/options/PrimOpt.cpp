/*
 * Supplies the boolean and depth settings with tags, initial values and resets, driven by one
 * table. Construction fills the set in row order, and later calls address a tag by its e_Tag
 * value, which is also its row. The depth type is the row with a creator function and a class key,
 * since its value is an enum cell of its own class.
 */
#include "options/PrimOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_primOptTags[] = {
    {"CurPolBoolean", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"CurBoolean", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"CurUcsPol", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"DepthType", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_2D3D>, ec_2D3D::c_skey, 0},
    {"Depth", OptTagKind::Dist, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_primOptTable{c_primOptTags, PrimOpt::c_tagCount};
static_assert(sizeof(c_primOptTags) / sizeof(c_primOptTags[0]) == PrimOpt::c_tagCount);

} // namespace

PrimOpt::PrimOpt() {
    PrimOpt::AllocTags();
}

PrimOpt::~PrimOpt() = default;

OptTagTable const& PrimOpt::Table() {
    return c_primOptTable;
}

void PrimOpt::AllocTags() {
    OptSetAllocTags(*this, c_primOptTable);
}

void PrimOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_primOptTable);
}

// Needs no instance, and the result can be used as an e_Tag value: "DepthType" gives 3.
int PrimOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_primOptTable, name);
}

void PrimOpt::CurPolBooleanDefault() {
    OptSetTagDefault(*this, c_primOptTable, e_CurPolBoolean);
}
// Sets the mode back to 0, off; the geometry choice in CurPolBoolean has its own reset.
void PrimOpt::CurBooleanDefault() {
    OptSetTagDefault(*this, c_primOptTable, e_CurBoolean);
}
void PrimOpt::CurUcsPolDefault() {
    OptSetTagDefault(*this, c_primOptTable, e_CurUcsPol);
}
void PrimOpt::DepthTypeDefault() {
    OptSetTagDefault(*this, c_primOptTable, e_DepthType);
}
void PrimOpt::DepthDefault() {
    OptSetTagDefault(*this, c_primOptTable, e_Depth);
}
