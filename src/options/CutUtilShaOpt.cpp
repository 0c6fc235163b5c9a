/*
 * Lists the shape cut's tags in a constant table and drives their creation, reset and name lookup
 * through the shared OptSet helpers. Rows are picked by enumerator, so the table must follow
 * e_Tag.
 */
#include "options/CutUtilShaOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_cutUtilShaOptTags[] = {
    {"CutMode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_CutMode>, ec_CutMode::c_skey, 0},
    {"SlcType", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_2D3D>, ec_2D3D::c_skey, 0},
    {"CurDiv", OptTagKind::Int, 4.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_cutUtilShaOptTable{c_cutUtilShaOptTags, CutUtilShaOpt::c_tagCount};
static_assert(sizeof(c_cutUtilShaOptTags) / sizeof(c_cutUtilShaOptTags[0]) ==
              CutUtilShaOpt::c_tagCount);

} // namespace

CutUtilShaOpt::CutUtilShaOpt() {
    CutUtilShaOpt::AllocTags();
}

CutUtilShaOpt::~CutUtilShaOpt() = default;

OptTagTable const& CutUtilShaOpt::Table() {
    return c_cutUtilShaOptTable;
}

void CutUtilShaOpt::AllocTags() {
    OptSetAllocTags(*this, c_cutUtilShaOptTable);
}

void CutUtilShaOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_cutUtilShaOptTable);
}

int CutUtilShaOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_cutUtilShaOptTable, name);
}

void CutUtilShaOpt::CutModeDefault() {
    OptSetTagDefault(*this, c_cutUtilShaOptTable, e_CutMode);
}
// SlcType shares the ec_2D3D class with the DepthType tag of ArcObjOpt but starts at 1 instead of
// 0, so the initial value belongs to the row and not to the enumeration.
void CutUtilShaOpt::SlcTypeDefault() {
    OptSetTagDefault(*this, c_cutUtilShaOptTable, e_SlcType);
}
// The division is a whole number that starts at 4; its row states no range.
void CutUtilShaOpt::CurDivDefault() {
    OptSetTagDefault(*this, c_cutUtilShaOptTable, e_CurDiv);
}
