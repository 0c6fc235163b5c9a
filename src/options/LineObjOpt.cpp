/*
 * Describes the options of the line tool in one constant table and builds, resets and looks up the
 * set's tags from it. The methods pass the table to shared helpers, together with the set or a
 * name, so the class carries no tag logic of its own. An enumerator of e_Tag is also the row
 * number here: e_Degree is 2, and row 2 is "Degree" with the initial value 3.
 */
#include "options/LineObjOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_lineObjOptTags[] = {
    {"LineType", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_LineType>, ec_LineType::c_skey, 0},
    {"SmoothEnds", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"Degree", OptTagKind::Int, 3.0, 0.0, nullptr, 0, 0},
    {"ShowDist", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ShowAng", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ShowWi", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"ShowId", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_lineObjOptTable{c_lineObjOptTags, LineObjOpt::c_tagCount};
// Stops the build when a row is added without its enumerator or the reverse. It compares counts
// only, so two swapped rows still pass.
static_assert(sizeof(c_lineObjOptTags) / sizeof(c_lineObjOptTags[0]) == LineObjOpt::c_tagCount);

} // namespace

// The qualified call states what holds anyway during construction: an override in a derived class
// is not reached from here.
LineObjOpt::LineObjOpt() {
    LineObjOpt::AllocTags();
}

LineObjOpt::~LineObjOpt() = default;

OptTagTable const& LineObjOpt::Table() {
    return c_lineObjOptTable;
}

void LineObjOpt::AllocTags() {
    OptSetAllocTags(*this, c_lineObjOptTable);
}

void LineObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_lineObjOptTable);
}

int LineObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_lineObjOptTable, name);
}

void LineObjOpt::LineTypeDefault() {
    OptSetTagDefault(*this, c_lineObjOptTable, e_LineType);
}
void LineObjOpt::SmoothEndsDefault() {
    OptSetTagDefault(*this, c_lineObjOptTable, e_SmoothEnds);
}
void LineObjOpt::DegreeDefault() {
    OptSetTagDefault(*this, c_lineObjOptTable, e_Degree);
}
void LineObjOpt::ShowDistDefault() {
    OptSetTagDefault(*this, c_lineObjOptTable, e_ShowDist);
}
void LineObjOpt::ShowAngDefault() {
    OptSetTagDefault(*this, c_lineObjOptTable, e_ShowAng);
}
void LineObjOpt::ShowWiDefault() {
    OptSetTagDefault(*this, c_lineObjOptTable, e_ShowWi);
}
void LineObjOpt::ShowIdDefault() {
    OptSetTagDefault(*this, c_lineObjOptTable, e_ShowId);
}
