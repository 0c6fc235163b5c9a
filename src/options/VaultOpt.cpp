/*
 * Backs the set with one static table, a text row followed by four integer rows starting at 0,
 * which the shared OptSet functions use for creation, reset and lookup. Each row carries
 * c_optTagKept.
 */
#include "options/VaultOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_vaultOptTags[] = {
    {"Path", OptTagKind::Str, 0.0, 0.0, nullptr, 0, c_optTagKept},
    {"SceneIn", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagKept},
    {"SceneOut", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagKept},
    {"WriteTestObj", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagKept},
    {"DrawTestObj", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagKept},
};
// clang-format on

OptTagTable const c_vaultOptTable{c_vaultOptTags, VaultOpt::c_tagCount};
// A row without an enumerator, or the reverse, stops the build here, since the enumerators are
// used as row numbers.
static_assert(sizeof(c_vaultOptTags) / sizeof(c_vaultOptTags[0]) == VaultOpt::c_tagCount);

} // namespace

VaultOpt::VaultOpt() {
    VaultOpt::AllocTags();
}

VaultOpt::~VaultOpt() = default;

OptTagTable const& VaultOpt::Table() {
    return c_vaultOptTable;
}

void VaultOpt::AllocTags() {
    OptSetAllocTags(*this, c_vaultOptTable);
}

void VaultOpt::DefaultTags() {
    // With the present flags this leaves all five values as they are; a row added without
    // c_optTagKept would be the first one it resets.
    OptSetDefaultTags(*this, c_vaultOptTable);
}

int VaultOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_vaultOptTable, name);
}

void VaultOpt::PathDefault() {
    OptSetTagDefault(*this, c_vaultOptTable, e_Path);
}
void VaultOpt::SceneInDefault() {
    OptSetTagDefault(*this, c_vaultOptTable, e_SceneIn);
}
void VaultOpt::SceneOutDefault() {
    OptSetTagDefault(*this, c_vaultOptTable, e_SceneOut);
}
void VaultOpt::WriteTestObjDefault() {
    OptSetTagDefault(*this, c_vaultOptTable, e_WriteTestObj);
}
void VaultOpt::DrawTestObjDefault() {
    OptSetTagDefault(*this, c_vaultOptTable, e_DrawTestObj);
}
