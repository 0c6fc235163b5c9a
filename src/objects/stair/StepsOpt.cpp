/*
 * Defines the tags of two option sets as constant tables, one row per tag, and passes them to
 * shared functions that allocate the tags, reset them and look them up by name. The accessors
 * reach a tag by its index, so the order of the rows is part of the contract with the e_
 * constants. On top of the stored values, StepsOpt answers questions that combine several options
 * or depend on the linked tool, such as whether landings or beams apply.
 */
#include "objects/stair/StepsOpt.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "mesh/polys/Elements.h"
#include "objbase/ObjCells.h"
#include "objects/railing/RailingOpt.h"
#include "tool/construct/CsTool.h"
#include "tool/construct/NetTool.h"

namespace {

constexpr OptTagKind c_stepInt = OptTagKind::Int;
constexpr OptTagKind c_stepDist = OptTagKind::Dist;
constexpr OptTagKind c_stepEnum = OptTagKind::Enum;
constexpr OptTagKind c_stepBool = OptTagKind::Bool;

// clang-format off
OptTagDesc const c_stepsTags[] = {
    {"CustMat", c_stepInt, 0, 0, nullptr, 0, 0},
    {"StairMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"Geometry", c_stepEnum, 0, 0, &CreateCellOf<ec_PolysType>, ec_PolysType::c_skey, 0},
    {"Reduce", c_stepInt, 0, 0, nullptr, 0, 0},
    {"SidesPerSeg", c_stepInt, 4, 0, nullptr, 0, 0},
    {"Type", c_stepEnum, 0, 0, &CreateCellOf<ec_StepsType>, ec_StepsType::c_skey, 0},
    {"Platf", c_stepEnum, 0, 0, &CreateCellOf<ec_StairPlatf>, ec_StairPlatf::c_skey, 0},
    {"StepDepth", c_stepDist, 0.3, 0, nullptr, 0, 0},
    {"StepOffset", c_stepDist, 0.0, 0, nullptr, 0, 0},
    {"StepHeight", c_stepDist, 0.15, 0, nullptr, 0, 0},
    {"Thickness", c_stepDist, 0.05, 0, nullptr, 0, 0},
    {"Rail", c_stepEnum, 0, 0, &CreateCellOf<ec_StairRail>, ec_StairRail::c_skey, 0},
    {"LeftRail", c_stepInt, 1, 0, nullptr, 0, 0},
    {"RightRail", c_stepInt, 1, 0, nullptr, 0, 0},
    {"RailPreset", OptTagKind::Nested, 0, 0, &CreateCellOf<PopupRailingObjOpt>, PopupRailingObjOpt::c_skey, 0},
    {"Beam", c_stepEnum, 0, 0, &CreateCellOf<ec_StairBeam>, ec_StairBeam::c_skey, 0},
    {"BeamCount", c_stepInt, 1, 0, nullptr, 0, 0},
    {"BeamOffset", c_stepDist, 0.0, 0, nullptr, 0, 0},
};

// "CustMat" and "StairMat" are rows 4 and 5 here but rows 0 and 1 in the steps table, so an index
// of one set must not be used on the other.
OptTagDesc const c_stairsTags[] = {
    {"Snap", c_stepInt, 0, 0, nullptr, 0, 0},
    {"OrientHV", c_stepEnum, 0, 0, &CreateCellOf<ec_HV>, ec_HV::c_skey, 0},
    {"HeightType", c_stepEnum, 1, 0, &CreateCellOf<ec_2D3D>, ec_2D3D::c_skey, 0},
    {"Height", c_stepDist, 0.0, 0, nullptr, 0, 0},
    {"CustMat", c_stepInt, 0, 0, nullptr, 0, 0},
    {"StairMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"RectMode", c_stepEnum, 1, 0, &CreateCellOf<ec_TRectMode>, ec_TRectMode::c_skey, 0},
    {"RectShowDim", c_stepInt, 0, 0, nullptr, 0, 0},
    {"ChainWidth", c_stepDist, 1.0, 0, nullptr, 0, 0},
    {"ChainSide", c_stepEnum, 0, 0, &CreateCellOf<ec_LRC>, ec_LRC::c_skey, 0},
    {"ChainShowDist", c_stepInt, 0, 0, nullptr, 0, 0},
    {"ChainShowAng", c_stepInt, 0, 0, nullptr, 0, 0},
    {"ChainShowId", c_stepInt, 0, 0, nullptr, 0, 0},
    {"SpiralShowDim", c_stepInt, 0, 0, nullptr, 0, 0},
    {"SpiralShowAng", c_stepInt, 0, 0, nullptr, 0, 0},
    {"ArcMode", c_stepEnum, 2, 0, &CreateCellOf<ec_TArcMode>, ec_TArcMode::c_skey, 0},
    {"ArcShowDim", c_stepInt, 0, 0, nullptr, 0, 0},
    {"ArcShowAng", c_stepInt, 0, 0, nullptr, 0, 0},
    {"AutoHeight", c_stepBool, 0, 0, nullptr, 0, 0},
    {"ShowHeight", c_stepBool, 1, 0, nullptr, 0, 0},
    {"ForceHeight", c_stepBool, 0, 0, nullptr, 0, 0},
};
// clang-format on

template <class Set, size_t N>
constexpr OptTagTable StairOptTable(OptTagDesc const (&tags)[N]) {
    // Adding or removing a row without changing c_tagCount stops the build. Two swapped rows still
    // compile, and each index would then reach the other's value.
    static_assert(N == Set::c_tagCount);
    return OptTagTable{tags, static_cast<int>(N)};
}

OptTagTable const c_stepsTable = StairOptTable<StepsOpt>(c_stepsTags);
OptTagTable const c_stairsTable = StairOptTable<StairsOpt>(c_stairsTags);

} // namespace

// ---- StepsOpt ----------------------------------------------------------------------------------

OptTagTable const& StepsOpt::Table() {
    return c_stepsTable;
}

StepsOpt::StepsOpt() {
    // The call is qualified because virtual dispatch in a constructor stops at this class anyway:
    // an override in a derived class does not run here.
    StepsOpt::AllocTags();
}

// The tool link is a weak reference: releasing it leaves the tool alone.
StepsOpt::~StepsOpt() = default;

void StepsOpt::AllocTags() {
    OptSetAllocTags(*this, c_stepsTable);
}

void StepsOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_stepsTable);
}

int StepsOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_stepsTable, name);
}

// Curve, surface and preset rails have an upper part. Every kind that IsRailLow accepts is
// accepted here too; the curve rail is the one that is high but not low.
bool StepsOpt::IsRailHigh() const {
    int const rail = Int(e_Rail);
    return rail == e_StairRailCurve || rail == e_StairRailSurface || rail == e_StairRailPreset;
}

bool StepsOpt::IsRailLow() const {
    int const rail = Int(e_Rail);
    return rail == e_StairRailSurface || rail == e_StairRailPreset;
}

// The beam choice counts only while the type is e_StepsSteps. With another type it stays stored
// but is ignored.
bool StepsOpt::IsBeam() const {
    return Int(e_Beam) != e_BeamNone && Int(e_Type) == e_StepsSteps;
}

// The key is compared exactly, so a class derived from NetTool does not count, unlike the
// inheritance test in IsCsTool. Rectangle, arc and spiral stairs link other tools and therefore
// get false whatever "Platf" holds, as do options with no tool linked.
bool StepsOpt::IsPlatform() const {
    Cell const* const tool = Tool();
    return tool != nullptr && tool->CellSKey() == NetTool::c_skey && Int(e_Platf) != e_PlatfNone;
}

bool StepsOpt::IsCsTool() const {
    Cell const* const tool = Tool();
    return tool != nullptr && tool->IsInherited(CsTool::c_skey);
}

// The cast is unchecked and a null link would be dereferenced, so call this only after IsCsTool
// has returned true.
CsTool& StepsOpt::ToolCastM() {
    return *static_cast<CsTool*>(Tool());
}

// Gives write access to the step height and marks the tag's links dirty first, because the caller
// changes the value directly afterwards. The links are dirtied even when the value turns out to be
// absent or not exactly a DistCell and null is returned; only a set with too few tags is left
// untouched.
DistCell* StepsOpt::StepHeightDirtSynap() {
    if (TagCount() <= e_StepHeight) return nullptr;
    BTag& tag = TagM(e_StepHeight);
    tag.LinksM().DirtyLinks();
    Cell* const value = tag.GetM();
    if (value == nullptr || value->CellSKey() != DistCell::c_skey) return nullptr;
    return static_cast<DistCell*>(value);
}

// Null when the tag is absent, empty or holds something not derived from RailingOpt, so callers
// must test the result.
HCell const* StepsOpt::RailPresetC() const {
    if (TagCount() <= e_RailPreset) return nullptr;
    Cell const* const value = TagC(e_RailPreset).Get();
    if (value == nullptr || !value->IsInherited(RailingOpt::c_skey)) return nullptr;
    return static_cast<HCell const*>(value);
}

HCell* StepsOpt::RailPresetM() {
    // Casting const away is allowed because this object is itself non-const here. Unlike
    // StepHeightDirtSynap, this marks no links dirty.
    return const_cast<HCell*>(RailPresetC());
}

// ---- StairsOpt ---------------------------------------------------------------------------------

StairsOpt::StairsOpt() {
    // As in StepsOpt, only the tags are allocated here; DefaultTags is a separate call.
    StairsOpt::AllocTags();
}

StairsOpt::~StairsOpt() = default;

void StairsOpt::AllocTags() {
    OptSetAllocTags(*this, c_stairsTable);
}

void StairsOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_stairsTable);
}

int StairsOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_stairsTable, name);
}

// Covers the four enum classes used by the steps table and the two sets themselves. Other classes
// that the rows create, such as ec_LRC or PopupRailingObjOpt, are not registered by this call.
void RegisterStairOptCells() {
    RegisterCellClass<ec_StepsType>();
    RegisterCellClass<ec_StairPlatf>();
    RegisterCellClass<ec_StairRail>();
    RegisterCellClass<ec_StairBeam>();
    RegisterCellClass<StepsOpt>();
    RegisterCellClass<StairsOpt>();
}
