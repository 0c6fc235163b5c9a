/*
 * Describes the knife and cut options in one constant table, from which the shared OptSet helpers
 * create, reset and look up the tags. Mode rows also name the enumeration cell class to create,
 * while the other rows leave the creator null and rely on their kind. The enumerators index the
 * rows, so the two orders must match.
 */
#include "options/CutUtilOpt.h"

#include "cell/EnumICell.h"

namespace {

// clang-format off
OptTagDesc const c_cutUtilOptTags[] = {
    {"KnifeBlades", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"KnifeBladeCount", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"KnifeBladeDist", OptTagKind::Dist, 0.1, 0.0, nullptr, 0, 0},
    {"LineMode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_LineType>, ec_LineType::c_skey, 0},
    {"RectMode", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_TRectMode>, ec_TRectMode::c_skey, 0},
    {"CircMode", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_TCirMode>, ec_TCirMode::c_skey, 0},
    {"ArcMode", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_TArcMode>, ec_TArcMode::c_skey, c_optTagOwnReset, 0.0},
    {"RectShowDim", OptTagKind::Bool, 0.0, 0.0, nullptr, 0, 0},
    {"LineShowDist", OptTagKind::Bool, 0.0, 0.0, nullptr, 0, 0},
    {"LineShowAng", OptTagKind::Bool, 0.0, 0.0, nullptr, 0, 0},
    {"LineShowWght", OptTagKind::Bool, 0.0, 0.0, nullptr, 0, 0},
    {"CircShowDim", OptTagKind::Bool, 0.0, 0.0, nullptr, 0, 0},
    {"ArcShowDim", OptTagKind::Bool, 0.0, 0.0, nullptr, 0, 0},
    {"ArcShowAng", OptTagKind::Bool, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_cutUtilOptTable{c_cutUtilOptTags, CutUtilOpt::c_tagCount};
static_assert(sizeof(c_cutUtilOptTags) / sizeof(c_cutUtilOptTags[0]) == CutUtilOpt::c_tagCount);

} // namespace

CutUtilOpt::CutUtilOpt() {
    CutUtilOpt::AllocTags();
}

CutUtilOpt::~CutUtilOpt() = default;

OptTagTable const& CutUtilOpt::Table() {
    return c_cutUtilOptTable;
}

// A set that already holds the first 12 tags gains only ArcShowDim and ArcShowAng, at 12 and 13. A
// new tag therefore belongs at the end of both the enum and the table; put in the middle, it would
// shift the index of every later one.
void CutUtilOpt::AllocTags() {
    OptSetAllocTags(*this, c_cutUtilOptTable);
}

void CutUtilOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_cutUtilOptTable);
}

int CutUtilOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_cutUtilOptTable, name);
}

void CutUtilOpt::KnifeBladesDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_KnifeBlades);
}
// The count row starts at 1.0 and the distance row at 0.1, unlike the zero of the blade switch
// before them.
void CutUtilOpt::KnifeBladeCountDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_KnifeBladeCount);
}
void CutUtilOpt::KnifeBladeDistDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_KnifeBladeDist);
}
void CutUtilOpt::LineModeDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_LineMode);
}
void CutUtilOpt::RectModeDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_RectMode);
}
void CutUtilOpt::CircModeDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_CircMode);
}
// ArcMode is the one row flagged c_optTagOwnReset: it carries 1.0 as its initial value and a
// separate 0.0 behind the flag, so do not assume that a reset restores the initial mode.
void CutUtilOpt::ArcModeDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_ArcMode);
}
// The display switches from here on are Bool rows, whereas ArcObjOpt keeps its ShowDim and ShowAng
// as Int.
void CutUtilOpt::RectShowDimDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_RectShowDim);
}
void CutUtilOpt::LineShowDistDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_LineShowDist);
}
void CutUtilOpt::LineShowAngDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_LineShowAng);
}
void CutUtilOpt::LineShowWghtDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_LineShowWght);
}
void CutUtilOpt::CircShowDimDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_CircShowDim);
}
void CutUtilOpt::ArcShowDimDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_ArcShowDim);
}
void CutUtilOpt::ArcShowAngDefault() {
    OptSetTagDefault(*this, c_cutUtilOptTable, e_ArcShowAng);
}
