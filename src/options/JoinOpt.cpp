/*
 * Holds the join options in table-driven tags and turns two of them into the merge threshold that
 * is used. The table feeds creation, resets and name lookup by position. CalcThresh reads
 * "ThreshType" first and looks at "ThreshVal" just when the type is not 0, so an edited value has
 * no effect in type 0.
 */
#include "options/JoinOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_joinOptTags[] = {
    {"MergePnt", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ThreshType", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_MergeThresh>, ec_MergeThresh::c_skey, 0},
    {"ThreshVal", OptTagKind::Dbl, 9.999999747378752e-06, 0.0, nullptr, 0, 0},
    {"JoinCur", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"MergeCurSeg", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"IntCur", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"JoinSur", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"MergeSur", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_joinOptTable{c_joinOptTags, JoinOpt::c_tagCount};
// Rows and e_Tag entries must be added in pairs and at the same place; a wrong order passes this
// test.
static_assert(sizeof(c_joinOptTags) / sizeof(c_joinOptTags[0]) == JoinOpt::c_tagCount);

} // namespace

JoinOpt::JoinOpt() {
    JoinOpt::AllocTags();
}

JoinOpt::~JoinOpt() = default;

OptTagTable const& JoinOpt::Table() {
    return c_joinOptTable;
}

void JoinOpt::AllocTags() {
    OptSetAllocTags(*this, c_joinOptTable);
}

void JoinOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_joinOptTable);
}

int JoinOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_joinOptTable, name);
}

void JoinOpt::MergePntDefault() {
    OptSetTagDefault(*this, c_joinOptTable, e_MergePnt);
}
void JoinOpt::ThreshTypeDefault() {
    OptSetTagDefault(*this, c_joinOptTable, e_ThreshType);
}
// Leaves "ThreshType" as it is, so CalcThresh may still ignore the value.
void JoinOpt::ThreshValDefault() {
    OptSetTagDefault(*this, c_joinOptTable, e_ThreshVal);
}
void JoinOpt::JoinCurDefault() {
    OptSetTagDefault(*this, c_joinOptTable, e_JoinCur);
}
void JoinOpt::MergeCurSegDefault() {
    OptSetTagDefault(*this, c_joinOptTable, e_MergeCurSeg);
}
void JoinOpt::IntCurDefault() {
    OptSetTagDefault(*this, c_joinOptTable, e_IntCur);
}
void JoinOpt::JoinSurDefault() {
    OptSetTagDefault(*this, c_joinOptTable, e_JoinSur);
}
void JoinOpt::MergeSurDefault() {
    OptSetTagDefault(*this, c_joinOptTable, e_MergeSur);
}

// The result falls back to c_thresh_default for type 0 and for an unreadable type. With another
// type, the initial 9.999999747378752e-06 is returned as it stands.
double JoinOpt::CalcThresh() const {
    if (OptSetInt(*this, e_ThreshType, 0) == 0) return c_thresh_default;
    double const value = OptSetDbl(*this, e_ThreshVal, 0.0);
    // Zero, negative values and NaN all fail the comparison and give the default.
    return value > 0.0 ? value : c_thresh_default;
}
