/*
 * Keeps the single switch of the quads-to-patch tool in the same table form as the larger option
 * sets, so allocation, reset and lookup go through the shared functions.
 */
#include "options/QuadsPatchOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_quadsPatchOptTags[] = {
    {"ShowQuadGSur", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_quadsPatchOptTable{c_quadsPatchOptTags, QuadsPatchOpt::c_tagCount};
static_assert(sizeof(c_quadsPatchOptTags) / sizeof(c_quadsPatchOptTags[0]) ==
              QuadsPatchOpt::c_tagCount);

} // namespace

QuadsPatchOpt::QuadsPatchOpt() {
    QuadsPatchOpt::AllocTags();
}

QuadsPatchOpt::~QuadsPatchOpt() = default;

OptTagTable const& QuadsPatchOpt::Table() {
    return c_quadsPatchOptTable;
}

void QuadsPatchOpt::AllocTags() {
    OptSetAllocTags(*this, c_quadsPatchOptTable);
}

// With one row, this and ShowQuadGSurDefault reset the same tag.
void QuadsPatchOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_quadsPatchOptTable);
}

int QuadsPatchOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_quadsPatchOptTable, name);
}

// The row holds 1.0, so the patch is shown again after a reset.
void QuadsPatchOpt::ShowQuadGSurDefault() {
    OptSetTagDefault(*this, c_quadsPatchOptTable, e_ShowQuadGSur);
}
