/*
 * Holds a width, a height and a direction factor for each, and turns the size into a preset name.
 * The tags come from one table, which the popup forms inherit through the base constructor. X and
 * Y read the stored tags, and PopupIniName prints what they return.
 */
#include "options/RectToolSize.h"

#include "cell/EnumICell.h"
#include "options/OptDistFormat.h"

namespace {

// clang-format off
OptTagDesc const c_rectToolSizeTags[] = {
    {"X", OptTagKind::Dist, 1.0, 0.0, nullptr, 0, 0},
    {"Y", OptTagKind::Dist, 1.0, 0.0, nullptr, 0, 0},
    {"SignX", OptTagKind::Dbl, 1.0, 0.0, nullptr, 0, 0},
    {"SignY", OptTagKind::Dbl, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_rectToolSizeTable{c_rectToolSizeTags, RectToolSize::c_tagCount};
static_assert(sizeof(c_rectToolSizeTags) / sizeof(c_rectToolSizeTags[0]) ==
              RectToolSize::c_tagCount);

} // namespace

// Runs before a popup form builds its preset manager, so the tags exist when the manager receives
// the set.
RectToolSize::RectToolSize() {
    RectToolSize::AllocTags();
}

RectToolSize::~RectToolSize() = default;

OptTagTable const& RectToolSize::Table() {
    return c_rectToolSizeTable;
}

void RectToolSize::AllocTags() {
    OptSetAllocTags(*this, c_rectToolSizeTable);
}

void RectToolSize::DefaultTags() {
    OptSetDefaultTags(*this, c_rectToolSizeTable);
}

int RectToolSize::FindTagName(char const* name) {
    return OptSetFindTagName(c_rectToolSizeTable, name);
}

void RectToolSize::XDefault() {
    OptSetTagDefault(*this, c_rectToolSizeTable, e_X);
}
void RectToolSize::YDefault() {
    OptSetTagDefault(*this, c_rectToolSizeTable, e_Y);
}
void RectToolSize::SignXDefault() {
    OptSetTagDefault(*this, c_rectToolSizeTable, e_SignX);
}
void RectToolSize::SignYDefault() {
    OptSetTagDefault(*this, c_rectToolSizeTable, e_SignY);
}

// Gives the width without its direction: X of 3 with SignX of -1 still returns 3.
double RectToolSize::X() const {
    return OptSetDbl(*this, e_X, 1.0);
}

double RectToolSize::Y() const {
    return OptSetDbl(*this, e_Y, 1.0);
}

// Text already in name is kept. The direction factors are left out, so sizes that differ only in
// sign get the same name.
bool RectToolSize::PopupIniName(DynamicString<char>& name) const {
    OptPrintGlobalDist(name, X());
    name.AddString(" x ");
    OptPrintGlobalDist(name, Y());
    return true;
}
