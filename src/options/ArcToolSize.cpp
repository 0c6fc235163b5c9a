/*
 * Holds the constant tag table of the arc size set and hands it to the shared OptSet helpers for
 * creation, reset and name lookup. Each single reset picks its row by enumerator, so table order
 * and e_Tag order must agree.
 */
#include "options/ArcToolSize.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_arcToolSizeTags[] = {
    {"Radius", OptTagKind::Dist, 0.0, 0.0, nullptr, 0, 0},
    {"Angle", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"Spiral", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"RadiusEnd", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_arcToolSizeTable{c_arcToolSizeTags, ArcToolSize::c_tagCount};
static_assert(sizeof(c_arcToolSizeTags) / sizeof(c_arcToolSizeTags[0]) == ArcToolSize::c_tagCount);

} // namespace

ArcToolSize::ArcToolSize() {
    // During construction the call can reach only this class's version, never a subclass override;
    // the qualified name makes that plain.
    ArcToolSize::AllocTags();
}

ArcToolSize::~ArcToolSize() = default;

OptTagTable const& ArcToolSize::Table() {
    return c_arcToolSizeTable;
}

void ArcToolSize::AllocTags() {
    OptSetAllocTags(*this, c_arcToolSizeTable);
}

void ArcToolSize::DefaultTags() {
    OptSetDefaultTags(*this, c_arcToolSizeTable);
}

int ArcToolSize::FindTagName(char const* name) {
    return OptSetFindTagName(c_arcToolSizeTable, name);
}

void ArcToolSize::RadiusDefault() {
    OptSetTagDefault(*this, c_arcToolSizeTable, e_Radius);
}
void ArcToolSize::AngleDefault() {
    OptSetTagDefault(*this, c_arcToolSizeTable, e_Angle);
}
void ArcToolSize::SpiralDefault() {
    OptSetTagDefault(*this, c_arcToolSizeTable, e_Spiral);
}
// RadiusEnd is a Dbl row while Radius is a Dist row, because it holds a fraction and not a length.
void ArcToolSize::RadiusEndDefault() {
    OptSetTagDefault(*this, c_arcToolSizeTable, e_RadiusEnd);
}
