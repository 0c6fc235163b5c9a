/*
 * Keeps the circle tool's two tags in a constant table and lets the shared OptSet helpers build,
 * reset and find them from it. The enumerators index the rows, so both lists change together.
 */
#include "options/CircObjOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_circObjOptTags[] = {
    {"Mode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_TCirMode>, ec_TCirMode::c_skey, 0},
    {"ShowRad", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_circObjOptTable{c_circObjOptTags, CircObjOpt::c_tagCount};
static_assert(sizeof(c_circObjOptTags) / sizeof(c_circObjOptTags[0]) == CircObjOpt::c_tagCount);

} // namespace

CircObjOpt::CircObjOpt() {
    CircObjOpt::AllocTags();
}

CircObjOpt::~CircObjOpt() = default;

OptTagTable const& CircObjOpt::Table() {
    return c_circObjOptTable;
}

void CircObjOpt::AllocTags() {
    OptSetAllocTags(*this, c_circObjOptTable);
}

void CircObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_circObjOptTable);
}

// The result doubles as an e_Tag value: "ShowRad" gives 1, while "showrad" gives -1, which must be
// ruled out before indexing the table.
int CircObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_circObjOptTable, name);
}

void CircObjOpt::ModeDefault() {
    OptSetTagDefault(*this, c_circObjOptTable, e_Mode);
}
void CircObjOpt::ShowRadDefault() {
    OptSetTagDefault(*this, c_circObjOptTable, e_ShowRad);
}
