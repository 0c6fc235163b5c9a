/*
 * Keeps the offset-edge options in one constant table that serves creation, resets and lookup by
 * name through the shared helpers. The row number of an option equals its enumerator, which is how
 * a single reset finds its initial value.
 */
#include "options/OEdgOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_oEdgOptTags[] = {
    {"Side", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_OSide>, ec_OSide::c_skey, 0},
    {"NurbTopo", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowHnd", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowDim", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowIso", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_oEdgOptTable{c_oEdgOptTags, OEdgOpt::c_tagCount};
// Guards the number of rows against the enumerators, not their order, which has to be kept by
// hand.
static_assert(sizeof(c_oEdgOptTags) / sizeof(c_oEdgOptTags[0]) == OEdgOpt::c_tagCount);

} // namespace

OEdgOpt::OEdgOpt() {
    OEdgOpt::AllocTags();
}

OEdgOpt::~OEdgOpt() = default;

OptTagTable const& OEdgOpt::Table() {
    return c_oEdgOptTable;
}

void OEdgOpt::AllocTags() {
    OptSetAllocTags(*this, c_oEdgOptTable);
}

void OEdgOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_oEdgOptTable);
}

int OEdgOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_oEdgOptTable, name);
}

// Only this row is an enumeration with a factory for its cell; the other four are plain integers
// that start at 1.
void OEdgOpt::SideDefault() {
    OptSetTagDefault(*this, c_oEdgOptTable, e_Side);
}
void OEdgOpt::NurbTopoDefault() {
    OptSetTagDefault(*this, c_oEdgOptTable, e_NurbTopo);
}
void OEdgOpt::ShowHndDefault() {
    OptSetTagDefault(*this, c_oEdgOptTable, e_ShowHnd);
}
void OEdgOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_oEdgOptTable, e_ShowDim);
}
void OEdgOpt::ShowIsoDefault() {
    OptSetTagDefault(*this, c_oEdgOptTable, e_ShowIso);
}
