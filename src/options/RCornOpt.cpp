/*
 * Builds the round-corner option set from a table and gives typed access to the rounding settings
 * nested in it. The constructor appends the tags; RoundM and RoundC then fetch the cell in the
 * Round tag and check its class before they cast it.
 */
#include "options/RCornOpt.h"

#include "cell/EnumICell.h"
#include "options/RoundOptCell.h"

namespace {

// clang-format off
OptTagDesc const c_rCornOptTags[] = {
    {"AngleThresh", OptTagKind::Dbl, 0.017453292519943295, 0.0, nullptr, 0, 0},
    {"Round", OptTagKind::Nested, 0.0, 0.0, &CreateCellOf<RoundOptCell>, RoundOptCell::c_skey, 0},
    {"ShowHnd", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowDim", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_rCornOptTable{c_rCornOptTags, RCornOpt::c_tagCount};
static_assert(sizeof(c_rCornOptTags) / sizeof(c_rCornOptTags[0]) == RCornOpt::c_tagCount);

} // namespace

RCornOpt::RCornOpt() {
    RCornOpt::AllocTags();
}

RCornOpt::~RCornOpt() = default;

OptTagTable const& RCornOpt::Table() {
    return c_rCornOptTable;
}

void RCornOpt::AllocTags() {
    OptSetAllocTags(*this, c_rCornOptTable);
}

void RCornOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_rCornOptTable);
}

int RCornOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_rCornOptTable, name);
}

// Restores 0.017453292519943295, which is pi/180, or one degree in radians.
void RCornOpt::AngleThreshDefault() {
    OptSetTagDefault(*this, c_rCornOptTable, e_AngleThresh);
}
void RCornOpt::RoundDefault() {
    OptSetTagDefault(*this, c_rCornOptTable, e_Round);
}
void RCornOpt::ShowHndDefault() {
    OptSetTagDefault(*this, c_rCornOptTable, e_ShowHnd);
}
void RCornOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_rCornOptTable, e_ShowDim);
}

RoundOptCell* RCornOpt::RoundM() {
    // e_Round is 1, so the set must hold at least two tags before that index may be read.
    if (TagCount() <= e_Round) return nullptr;
    Cell* const c = TagM(e_Round).GetM();
    // The key comparison makes the static_cast valid; a cell with another key gives null, so
    // callers must test the result.
    return c != nullptr && c->CellSKey() == RoundOptCell::c_skey ? static_cast<RoundOptCell*>(c)
                                                                 : nullptr;
}

// Read-only twin of RoundM with the same checks; a change to one belongs in the other.
RoundOptCell const* RCornOpt::RoundC() const {
    if (TagCount() <= e_Round) return nullptr;
    Cell const* const c = TagC(e_Round).Get();
    return c != nullptr && c->CellSKey() == RoundOptCell::c_skey
               ? static_cast<RoundOptCell const*>(c)
               : nullptr;
}
