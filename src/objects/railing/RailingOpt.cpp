/*
 * Describes the tags of the railing and line railing option sets in two constant tables and
 * implements the set classes on top of them. Each constructor passes its table to the shared
 * OptSet helpers to create the tags, and the same table later serves resets and name lookups, so
 * one row decides a tag's name, kind and default everywhere. Code that reads by e_Tag uses the
 * enum value as a row position, so rows and enumerators must stay in the same order.
 * RegisterRailingOptCells makes the classes known to the cell system.
 */
#include "objects/railing/RailingOpt.h"

#include "mesh/polys/Elements.h"

namespace {

constexpr OptTagKind c_int = OptTagKind::Int;
constexpr OptTagKind c_dist = OptTagKind::Dist;
// Rows of this kind also name the function that creates their enumeration cell and that class's
// key; the Int and Dist rows leave both empty. The default is the item's index: 3 for
// "RailProfile" selects "Circ", and 1 for "SubPostDivide" selects "Relative", which makes
// "SubPostCount" (3) apply rather than "SubPostDistance".
constexpr OptTagKind c_enum = OptTagKind::Enum;

// clang-format off
OptTagDesc const c_railingTags[] = {
    {"CustMat", c_int, 0, 0, nullptr, 0, 0},
    {"RailMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"FillMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"SidesPerSeg", c_int, 2, 0, nullptr, 0, 0},
    {"High", c_dist, 0.9, 0, nullptr, 0, 0},
    {"Low", c_dist, 0.0, 0, nullptr, 0, 0},
    {"Offset", c_dist, 0.0, 0, nullptr, 0, 0},
    {"RailProfile", c_enum, 3, 0, &CreateCellOf<ec_RailProfile>, ec_RailProfile::c_skey, 0},
    {"RailSize", c_dist, 0.04, 0, nullptr, 0, 0},
    {"RailExtend", c_dist, 0.1, 0, nullptr, 0, 0},
    {"SubRailProfile", c_enum, 0, 0, &CreateCellOf<ec_RailProfile>, ec_RailProfile::c_skey, 0},
    {"SubRailSize", c_dist, 0.03, 0, nullptr, 0, 0},
    {"SubRailExtend", c_dist, 0.0, 0, nullptr, 0, 0},
    {"SubRailHighDrift", c_dist, 0.0, 0, nullptr, 0, 0},
    {"SubRailLowDrift", c_dist, 0.3, 0, nullptr, 0, 0},
    {"SubRailCount", c_int, 1, 0, nullptr, 0, 0},
    {"Post", c_enum, 0, 0, &CreateCellOf<ec_RailProfile>, ec_RailProfile::c_skey, 0},
    {"PostLShape", c_int, 0, 0, nullptr, 0, 0},
    {"PostStep", c_int, 0, 0, nullptr, 0, 0},
    {"PostSize", c_dist, 0.05, 0, nullptr, 0, 0},
    {"PostPlace", c_enum, 0, 0, &CreateCellOf<ec_RailPostPlace>, ec_RailPostPlace::c_skey, 0},
    {"SubPost", c_enum, 0, 0, &CreateCellOf<ec_RailProfile>, ec_RailProfile::c_skey, 0},
    {"SubPostLShape", c_int, 0, 0, nullptr, 0, 0},
    {"SubPostStep", c_int, 0, 0, nullptr, 0, 0},
    {"SubPostSize", c_dist, 0.03, 0, nullptr, 0, 0},
    {"SubPostPlace", c_enum, 0, 0, &CreateCellOf<ec_RailSubPostPlace>, ec_RailSubPostPlace::c_skey, 0},
    {"SubPostHighDrift", c_dist, 0.0, 0, nullptr, 0, 0},
    {"SubPostLowDrift", c_dist, 0.0, 0, nullptr, 0, 0},
    {"SubPostStartEndDrift", c_dist, 0.0, 0, nullptr, 0, 0},
    {"SubPostDivide", c_enum, 1, 0, &CreateCellOf<ec_RailSubPostDiv>, ec_RailSubPostDiv::c_skey, 0},
    {"SubPostDistance", c_dist, 0.1, 0, nullptr, 0, 0},
    {"SubPostCount", c_int, 3, 0, nullptr, 0, 0},
    {"Fill", c_int, 0, 0, nullptr, 0, 0},
    {"FillThickness", c_dist, 0.01, 0, nullptr, 0, 0},
    {"FillH", c_enum, 2, 0, &CreateCellOf<ec_RailFillingH>, ec_RailFillingH::c_skey, 0},
    {"FillV", c_enum, 0, 0, &CreateCellOf<ec_RailFillingV>, ec_RailFillingV::c_skey, 0},
    {"FillHighDrift", c_dist, -0.02, 0, nullptr, 0, 0},
    {"FillLowDrift", c_dist, 0.02, 0, nullptr, 0, 0},
    {"FillStartEndDrift", c_dist, 0.02, 0, nullptr, 0, 0},
};

OptTagDesc const c_lineRailingTags[] = {
    {"Mode", c_enum, 0, 0, &CreateCellOf<ec_LineType>, ec_LineType::c_skey, 0},
    {"ShowDist", c_int, 0, 0, nullptr, 0, 0},
    {"ShowAng", c_int, 0, 0, nullptr, 0, 0},
    {"ShowWght", c_int, 0, 0, nullptr, 0, 0},
};
// clang-format on

static_assert(sizeof(c_railingTags) / sizeof(c_railingTags[0]) == RailingOpt::c_tagCount);
// Like the check above, this compares only the number of rows. Two swapped rows still compile, yet
// e_Tag reads would then reach the wrong tag. A new tag needs its row and its enumerator at the
// same position.
static_assert(sizeof(c_lineRailingTags) / sizeof(c_lineRailingTags[0]) ==
              LineRailingOpt::c_tagCount);

OptTagTable const c_railingTable{c_railingTags, RailingOpt::c_tagCount};
OptTagTable const c_lineRailingTable{c_lineRailingTags, LineRailingOpt::c_tagCount};

} // namespace

RailingOpt::RailingOpt() {
    // Also runs for PopupRailingObjOpt, whose defaulted constructor builds this base first. The
    // qualified name fixes the call to this class's version.
    RailingOpt::AllocTags();
}

RailingOpt::~RailingOpt() = default;
// The preset manager was given *this, and as a member it is destroyed before the RailingOpt base.
PopupRailingObjOpt::~PopupRailingObjOpt() = default;

OptTagTable const& RailingOpt::Table() {
    return c_railingTable;
}

void RailingOpt::AllocTags() {
    OptSetAllocTags(*this, c_railingTable);
}

void RailingOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_railingTable);
}

bool RailingOpt::PopupIniName(DynamicString<char>& name) const {
    name.AddString("Railing");
    return true;
}

int RailingOpt::StatTagFind723(char const* name, int& number) {
    int const index = OptSetFindTagName(c_railingTable, name);
    // An unknown name gets the same number as "CustMat", 685, so only the returned -1 tells them
    // apart. "High" returns 4 and sets number to 689.
    number = c_firstTagNumber + (index < 0 ? 0 : index);
    return index;
}

LineRailingOpt::LineRailingOpt() {
    LineRailingOpt::AllocTags();
}

LineRailingOpt::~LineRailingOpt() = default;

void LineRailingOpt::AllocTags() {
    OptSetAllocTags(*this, c_lineRailingTable);
}

void LineRailingOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_lineRailingTable);
}

int LineRailingOpt::FindTagName(char const* name) {
    // Gives just the position, with no serial number: "ShowAng" yields 2.
    return OptSetFindTagName(c_lineRailingTable, name);
}

StairRailingOpt::~StairRailingOpt() = default;

void RegisterRailingOptCells() {
    RegisterCellClass<ec_RailProfile>();
    RegisterCellClass<ec_RailPostPlace>();
    RegisterCellClass<ec_RailSubPostPlace>();
    RegisterCellClass<ec_RailSubPostDiv>();
    RegisterCellClass<ec_RailFillingH>();
    RegisterCellClass<ec_RailFillingV>();
    // The base set is registered ahead of the popup form derived from it.
    RegisterCellClass<RailingOpt>();
    RegisterCellClass<PopupRailingObjOpt>();
    RegisterCellClass<LineRailingOpt>();
    RegisterCellClass<StairRailingOpt>();
}
