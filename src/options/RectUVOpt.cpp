/*
 * Binds the rectangle UV option set to one static table, so that a tag's name, value class and
 * initial value are written in a single place. The constructor fills the set from that table, and
 * the resets and the name lookup hand the same table to the shared OptSet functions. A tag's
 * enumerator serves both as its index in the set and as its row in the table, so the two lists
 * have to stay in the same order.
 */
#include "options/RectUVOpt.h"

#include "cell/EnumICell.h"
#include "options/PopupUvSize.h"

namespace {

// clang-format off
OptTagDesc const c_rectUVOptTags[] = {
    {"_UvMode", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_UVRectMode>, ec_UVRectMode::c_skey, 0},
    {"DistPerc", OptTagKind::Dbl, 0.01, 0.0, nullptr, 0, 0},
    {"Angle", OptTagKind::Angle, 0.017453292519943295, 0.0, nullptr, 0, 0},
    {"Back", OptTagKind::Bool, 1.0, 0.0, nullptr, 0, 0},
    {"Align", OptTagKind::Bool, 0.0, 0.0, nullptr, 0, 0},
    {"Linked", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"Size", OptTagKind::Nested, 0.0, 0.0, &CreateCellOf<PopupUvSize>, PopupUvSize::c_skey, 0},
    {"RectMode", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_TRectMode>, ec_TRectMode::c_skey, c_optTagFlag},
    {"OrientHV", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_HV>, ec_HV::c_skey, c_optTagFlag},
    {"Fix", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagFlag},
    {"ShowDim", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_rectUVOptTable{c_rectUVOptTags, RectUVOpt::c_tagCount};
// Compares the counts only: two swapped rows would still compile, and e_Size (6) would then reset
// its tag from another tag's row.
static_assert(sizeof(c_rectUVOptTags) / sizeof(c_rectUVOptTags[0]) == RectUVOpt::c_tagCount);

} // namespace

RectUVOpt::RectUVOpt() {
    // The qualified name states what a constructor does anyway: an override in a derived class is
    // not reached from here.
    RectUVOpt::AllocTags();
}

RectUVOpt::~RectUVOpt() = default;

OptTagTable const& RectUVOpt::Table() {
    return c_rectUVOptTable;
}

void RectUVOpt::AllocTags() {
    OptSetAllocTags(*this, c_rectUVOptTable);
}

void RectUVOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_rectUVOptTable);
}

int RectUVOpt::FindTagName(char const* name) {
    // Needs no instance, because the names come from the static table and not from a set's tags.
    return OptSetFindTagName(c_rectUVOptTable, name);
}

void RectUVOpt::UvModeDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_UvMode);
}
void RectUVOpt::DistPercDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_DistPerc);
}
void RectUVOpt::AngleDefault() {
    // The row's initial value, 0.017453292519943295, equals pi/180, which is one degree in
    // radians.
    OptSetTagDefault(*this, c_rectUVOptTable, e_Angle);
}
void RectUVOpt::BackDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_Back);
}
void RectUVOpt::AlignDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_Align);
}
void RectUVOpt::LinkedDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_Linked);
}
void RectUVOpt::SizeDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_Size);
}
void RectUVOpt::RectModeDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_RectMode);
}
void RectUVOpt::OrientHVDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_OrientHV);
}
void RectUVOpt::FixDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_Fix);
}
void RectUVOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_rectUVOptTable, e_ShowDim);
}
