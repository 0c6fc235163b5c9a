/*
 * Drives a set of mixed value classes from one static table, using the shared OptSet functions for
 * creation, reset and lookup. Text, integer and boolean rows need no creator, while the two
 * material rows and the nested "UvSize" row each supply one together with the class key of the
 * cell it makes. "Apply", "Only" and "UvSize" are the rows without c_optTagKept.
 */
#include "options/UVUtilOpt.h"

#include "cell/EnumICell.h"
#include "options/OptMaterialCell.h"
#include "options/PopupUvSize.h"

namespace {

// clang-format off
OptTagDesc const c_uVUtilOptTags[] = {
    {"UvMapPointer", OptTagKind::Str, 0.0, 0.0, nullptr, 0, c_optTagKept | c_optTagFlag},
    {"Apply", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagFlag},
    {"Only", OptTagKind::Int, 0.0, 0.0, nullptr, 0, c_optTagFlag},
    {"ApplyMat", OptTagKind::Other, 0.0, 0.0, &CreateCellOf<OptMaterialCell>, OptMaterialCell::c_skey, c_optTagKept | c_optTagFlag},
    {"OnlyMat", OptTagKind::Other, 0.0, 0.0, &CreateCellOf<OptMaterialCell>, OptMaterialCell::c_skey, c_optTagKept | c_optTagFlag},
    {"UvSize", OptTagKind::Nested, 0.0, 0.0, &CreateCellOf<PopupUvSize>, PopupUvSize::c_skey, c_optTagFlag},
    {"ShowDim", OptTagKind::Bool, 0.0, 0.0, nullptr, 0, c_optTagKept},
};
// clang-format on

OptTagTable const c_uVUtilOptTable{c_uVUtilOptTags, UVUtilOpt::c_tagCount};
// Guards the row count against e_Tag, whose values index the table; a row inserted in the middle
// needs its enumerator at the same place.
static_assert(sizeof(c_uVUtilOptTags) / sizeof(c_uVUtilOptTags[0]) == UVUtilOpt::c_tagCount);

} // namespace

UVUtilOpt::UVUtilOpt() {
    UVUtilOpt::AllocTags();
}

UVUtilOpt::~UVUtilOpt() = default;

OptTagTable const& UVUtilOpt::Table() {
    return c_uVUtilOptTable;
}

void UVUtilOpt::AllocTags() {
    OptSetAllocTags(*this, c_uVUtilOptTable);
}

void UVUtilOpt::DefaultTags() {
    // A whole-set reset keeps the chosen map, both materials and the dimension switch, because
    // their rows carry c_optTagKept.
    OptSetDefaultTags(*this, c_uVUtilOptTable);
}

int UVUtilOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_uVUtilOptTable, name);
}

void UVUtilOpt::UvMapPointerDefault() {
    OptSetTagDefault(*this, c_uVUtilOptTable, e_UvMapPointer);
}
void UVUtilOpt::ApplyDefault() {
    OptSetTagDefault(*this, c_uVUtilOptTable, e_Apply);
}
void UVUtilOpt::OnlyDefault() {
    OptSetTagDefault(*this, c_uVUtilOptTable, e_Only);
}
void UVUtilOpt::ApplyMatDefault() {
    OptSetTagDefault(*this, c_uVUtilOptTable, e_ApplyMat);
}
void UVUtilOpt::OnlyMatDefault() {
    OptSetTagDefault(*this, c_uVUtilOptTable, e_OnlyMat);
}
void UVUtilOpt::UvSizeDefault() {
    OptSetTagDefault(*this, c_uVUtilOptTable, e_UvSize);
}
void UVUtilOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_uVUtilOptTable, e_ShowDim);
}
