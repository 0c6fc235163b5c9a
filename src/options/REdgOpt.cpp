/*
 * Builds the round-edge option set from a table and gives typed access to its nested rounding
 * settings. Construction, resets and lookup share the table, with e_Tag values as row numbers.
 * RoundM and RoundC depend on that order too, since they find the nested cell by its index and not
 * by name.
 */
#include "options/REdgOpt.h"

#include "cell/EnumICell.h"
#include "options/RoundOptCell.h"

namespace {

// clang-format off
OptTagDesc const c_rEdgOptTags[] = {
    {"AngleThresh", OptTagKind::Dbl, 0.017453292519943295, 0.0, nullptr, 0, 0},
    {"Round", OptTagKind::Nested, 0.0, 0.0, &CreateCellOf<RoundOptCell>, RoundOptCell::c_skey, 0},
    {"NurbTopo", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowHnd", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowDim", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowIso", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_rEdgOptTable{c_rEdgOptTags, REdgOpt::c_tagCount};
static_assert(sizeof(c_rEdgOptTags) / sizeof(c_rEdgOptTags[0]) == REdgOpt::c_tagCount);

} // namespace

REdgOpt::REdgOpt() {
    REdgOpt::AllocTags();
}

REdgOpt::~REdgOpt() = default;

OptTagTable const& REdgOpt::Table() {
    return c_rEdgOptTable;
}

void REdgOpt::AllocTags() {
    OptSetAllocTags(*this, c_rEdgOptTable);
}

void REdgOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_rEdgOptTable);
}

int REdgOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_rEdgOptTable, name);
}

// Puts back pi/180, one degree in radians, the same starting threshold as in the round-corner set.
void REdgOpt::AngleThreshDefault() {
    OptSetTagDefault(*this, c_rEdgOptTable, e_AngleThresh);
}
void REdgOpt::RoundDefault() {
    OptSetTagDefault(*this, c_rEdgOptTable, e_Round);
}
// NURBS topology starts at 1, as do the three display switches, so a full reset turns them on.
void REdgOpt::NurbTopoDefault() {
    OptSetTagDefault(*this, c_rEdgOptTable, e_NurbTopo);
}
void REdgOpt::ShowHndDefault() {
    OptSetTagDefault(*this, c_rEdgOptTable, e_ShowHnd);
}
void REdgOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_rEdgOptTable, e_ShowDim);
}
void REdgOpt::ShowIsoDefault() {
    OptSetTagDefault(*this, c_rEdgOptTable, e_ShowIso);
}

RoundOptCell* REdgOpt::RoundM() {
    // Guards the index: with no tags or just the angle threshold, the count is 0 or 1 and the
    // result is null.
    if (TagCount() <= e_Round) return nullptr;
    Cell* const c = TagM(e_Round).GetM();
    // The tag hands out a plain Cell, so the class key has to match before the downcast.
    return c != nullptr && c->CellSKey() == RoundOptCell::c_skey ? static_cast<RoundOptCell*>(c)
                                                                 : nullptr;
}

// The const path reads through TagC and Get where RoundM uses TagM and GetM; the null cases are
// the same.
RoundOptCell const* REdgOpt::RoundC() const {
    if (TagCount() <= e_Round) return nullptr;
    Cell const* const c = TagC(e_Round).Get();
    return c != nullptr && c->CellSKey() == RoundOptCell::c_skey
               ? static_cast<RoundOptCell const*>(c)
               : nullptr;
}
