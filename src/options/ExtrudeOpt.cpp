/*
 * Builds and resets the extrude options from a constant table in which all five rows are integers
 * starting at 1. The constructor creates the tags, and a single reset picks its row by the e_Tag
 * value. Readers such as ThicknessChoice use the same values as tag positions.
 */
#include "options/ExtrudeOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_extrudeOptTags[] = {
    {"Grouping", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"Thickness", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"AutoSurf", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowHnd", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowDim", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_extrudeOptTable{c_extrudeOptTags, ExtrudeOpt::c_tagCount};
// The table takes its length from c_tagCount, not from the array, so a missing row would let the
// shared functions read past the end.
static_assert(sizeof(c_extrudeOptTags) / sizeof(c_extrudeOptTags[0]) == ExtrudeOpt::c_tagCount);

} // namespace

ExtrudeOpt::ExtrudeOpt() {
    ExtrudeOpt::AllocTags();
}

ExtrudeOpt::~ExtrudeOpt() = default;

OptTagTable const& ExtrudeOpt::Table() {
    return c_extrudeOptTable;
}

void ExtrudeOpt::AllocTags() {
    OptSetAllocTags(*this, c_extrudeOptTable);
}

void ExtrudeOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_extrudeOptTable);
}

int ExtrudeOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_extrudeOptTable, name);
}

void ExtrudeOpt::GroupingDefault() {
    OptSetTagDefault(*this, c_extrudeOptTable, e_Grouping);
}
// Goes back to 1, which is also what ThicknessChoice gives for a stored value outside 0 to 2.
void ExtrudeOpt::ThicknessDefault() {
    OptSetTagDefault(*this, c_extrudeOptTable, e_Thickness);
}
void ExtrudeOpt::AutoSurfDefault() {
    OptSetTagDefault(*this, c_extrudeOptTable, e_AutoSurf);
}
void ExtrudeOpt::ShowHndDefault() {
    OptSetTagDefault(*this, c_extrudeOptTable, e_ShowHnd);
}
void ExtrudeOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_extrudeOptTable, e_ShowDim);
}
