/*
 * Describes the set by one static table of four integer rows and hands that table to the shared
 * OptSet functions for creation, reset and name lookup. The first three rows start at 1 and
 * "ShowWght" at 0.
 */
#include "options/SoftOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_softOptTags[] = {
    {"ResetWght", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowNorm", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowTan", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowWght", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_softOptTable{c_softOptTags, SoftOpt::c_tagCount};
// The e_Tag values serve as row indices, so a tag added on one side only stops the build; matching
// order is not checked.
static_assert(sizeof(c_softOptTags) / sizeof(c_softOptTags[0]) == SoftOpt::c_tagCount);

} // namespace

SoftOpt::SoftOpt() {
    SoftOpt::AllocTags();
}

SoftOpt::~SoftOpt() = default;

OptTagTable const& SoftOpt::Table() {
    return c_softOptTable;
}

void SoftOpt::AllocTags() {
    OptSetAllocTags(*this, c_softOptTable);
}

void SoftOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_softOptTable);
}

int SoftOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_softOptTable, name);
}

void SoftOpt::ResetWghtDefault() {
    OptSetTagDefault(*this, c_softOptTable, e_ResetWght);
}
void SoftOpt::ShowNormDefault() {
    OptSetTagDefault(*this, c_softOptTable, e_ShowNorm);
}
void SoftOpt::ShowTanDefault() {
    OptSetTagDefault(*this, c_softOptTable, e_ShowTan);
}
void SoftOpt::ShowWghtDefault() {
    OptSetTagDefault(*this, c_softOptTable, e_ShowWght);
}
