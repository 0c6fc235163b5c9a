/*
 * Holds the profile tool's placement, end choice and pivot as three table rows and passes that
 * table to the shared option-set functions. The constructor allocates the tags, after which the
 * resets can address them by e_Tag value.
 */
#include "options/ProfileObjOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_profileObjOptTags[] = {
    {"Placement", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_ProfHndPlace>, ec_ProfHndPlace::c_skey, 0},
    {"EndMode", OptTagKind::Enum, 2.0, 0.0, &CreateCellOf<ec_ProfEndMode>, ec_ProfEndMode::c_skey, 0},
    {"Pivot", OptTagKind::Vec2D, 0.5, 0.5, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_profileObjOptTable{c_profileObjOptTags, ProfileObjOpt::c_tagCount};
static_assert(sizeof(c_profileObjOptTags) / sizeof(c_profileObjOptTags[0]) ==
              ProfileObjOpt::c_tagCount);

} // namespace

ProfileObjOpt::ProfileObjOpt() {
    ProfileObjOpt::AllocTags();
}

ProfileObjOpt::~ProfileObjOpt() = default;

OptTagTable const& ProfileObjOpt::Table() {
    return c_profileObjOptTable;
}

void ProfileObjOpt::AllocTags() {
    OptSetAllocTags(*this, c_profileObjOptTable);
}

void ProfileObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_profileObjOptTable);
}

int ProfileObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_profileObjOptTable, name);
}

void ProfileObjOpt::PlacementDefault() {
    OptSetTagDefault(*this, c_profileObjOptTable, e_Placement);
}
// The row starts at 2.0, so a reset selects both ends and not the enum's value 0.
void ProfileObjOpt::EndModeDefault() {
    OptSetTagDefault(*this, c_profileObjOptTable, e_EndMode);
}
// One tag carries both fractions, so width and height are reset together: 0.5 and 0.5 put the
// pivot in the middle of the profile.
void ProfileObjOpt::PivotDefault() {
    OptSetTagDefault(*this, c_profileObjOptTable, e_Pivot);
}
