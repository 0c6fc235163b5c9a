/*
 * Defines the two radius tags as rows of a constant table that the shared OptSet helpers use to
 * create, reset and look them up. Both rows are distances with the same starting value, 0.0.
 */
#include "options/CircToolSize.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_circToolSizeTags[] = {
    {"RadiusA", OptTagKind::Dist, 0.0, 0.0, nullptr, 0, 0},
    {"RadiusB", OptTagKind::Dist, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_circToolSizeTable{c_circToolSizeTags, CircToolSize::c_tagCount};
// Compares only the number of rows with the enum; exchanging the two radius rows would compile and
// make each enumerator address the other radius.
static_assert(sizeof(c_circToolSizeTags) / sizeof(c_circToolSizeTags[0]) ==
              CircToolSize::c_tagCount);

} // namespace

CircToolSize::CircToolSize() {
    CircToolSize::AllocTags();
}

CircToolSize::~CircToolSize() = default;

OptTagTable const& CircToolSize::Table() {
    return c_circToolSizeTable;
}

void CircToolSize::AllocTags() {
    OptSetAllocTags(*this, c_circToolSizeTable);
}

void CircToolSize::DefaultTags() {
    OptSetDefaultTags(*this, c_circToolSizeTable);
}

int CircToolSize::FindTagName(char const* name) {
    return OptSetFindTagName(c_circToolSizeTable, name);
}

void CircToolSize::RadiusADefault() {
    OptSetTagDefault(*this, c_circToolSizeTable, e_RadiusA);
}
void CircToolSize::RadiusBDefault() {
    OptSetTagDefault(*this, c_circToolSizeTable, e_RadiusB);
}
