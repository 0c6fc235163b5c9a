/*
 * Describes the tags of the five roof option sets as tables and gives each set the members that
 * work on its table. A row holds a tag's name, kind and default and, for a tag that is a cell, the
 * function that creates it. Construction, reset and name lookup pass the same table to the shared
 * OptSet functions, so they agree on names and order. A row's position is its tag number, so rows
 * and the e_Tag enumerations must change together. Registration makes the sets and their two
 * enumerations known as cell classes.
 */
#include "objects/roof/RoofOpt.h"

#include "mesh/polys/Elements.h"
#include "objbase/ObjCells.h"
#include "options/PopupRectToolSize.h"

#include <numbers>

namespace {

// Slopes are stored in radians; at this default the roof rises 1 unit for each unit it runs
// inwards.
constexpr double kRoofSlope = std::numbers::pi / 4.0; // 45 degrees
constexpr OptTagKind c_roofInt = OptTagKind::Int;
constexpr OptTagKind c_roofDbl = OptTagKind::Dbl;
constexpr OptTagKind c_roofDist = OptTagKind::Dist;
constexpr OptTagKind c_roofEnum = OptTagKind::Enum;

// clang-format off
OptTagDesc const c_roofTags[] = {
    {"CustMat", c_roofInt, 0, 0, nullptr, 0, 0},
    {"RoofMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"Type", c_roofEnum, 0, 0, &CreateCellOf<ec_RoofType>, ec_RoofType::c_skey, 0},
    {"SideSlope", c_roofDbl, kRoofSlope, 0, nullptr, 0, 0},
    {"CustFrontBack", c_roofInt, 0, 0, nullptr, 0, 0},
    {"FrontSlope", c_roofDbl, kRoofSlope, 0, nullptr, 0, 0},
    {"BackSlope", c_roofDbl, kRoofSlope, 0, nullptr, 0, 0},
    {"RectShowDim", c_roofInt, 0, 0, nullptr, 0, 0},
    {"NGonShowDim", c_roofInt, 0, 0, nullptr, 0, 0},
    {"LineShowId", c_roofInt, 0, 0, nullptr, 0, 0},
    {"LineShowDist", c_roofInt, 0, 0, nullptr, 0, 0},
    {"LineShowAng", c_roofInt, 0, 0, nullptr, 0, 0},
    {"Unify", c_roofInt, 0, 0, nullptr, 0, 0},
};

// LineRoofObj binds both of these tags to its chain tool, so a new line roof starts with side 2
// and a width of 1 model unit.
OptTagDesc const c_lineRoofTags[] = {
    {"Side", c_roofEnum, 2, 0, &CreateCellOf<ec_LRC>, ec_LRC::c_skey, 0},
    {"Width", c_roofDist, 1.0, 0, nullptr, 0, 0},
};

OptTagDesc const c_rectRoofTags[] = {
    {"Mode", c_roofEnum, 1, 0, &CreateCellOf<ec_TRectMode>, ec_TRectMode::c_skey, c_optTagFlag},
    {"Size", OptTagKind::Nested, 0, 0, &CreateCellOf<PopupRectToolSize>, PopupRectToolSize::c_skey, 0},
    {"OrientHV", c_roofEnum, 0, 0, &CreateCellOf<ec_HV>, ec_HV::c_skey, c_optTagFlag},
};

// AllocNGonRoof reads TipEdge and Sides from this set at each build: by default 8 sides with their
// corners on the circle or ellipse.
OptTagDesc const c_ngonRoofTags[] = {
    {"Mode", c_roofEnum, 0, 0, &CreateCellOf<ec_TCirMode>, ec_TCirMode::c_skey, c_optTagFlag},
    {"TipEdge", c_roofEnum, 0, 0, &CreateCellOf<ec_RoofTipEdge>, ec_RoofTipEdge::c_skey, 0},
    {"Sides", c_roofInt, 8, 0, nullptr, 0, 0},
};

// The extend roof has its own CustMat and RoofMat rows and so does not depend on a RoofOpt. A
// reset puts CustMat back to 0, while RoofMat, marked as kept, holds on to its material.
OptTagDesc const c_extendRoofTags[] = {
    {"CustMat", c_roofInt, 0, 0, nullptr, 0, 0},
    {"RoofMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"ObjPortAxis", OptTagKind::Nested, 0, 0, &CreateCellOf<PortAxisOpt>, PortAxisOpt::c_skey, 0},
    {"Extend", c_roofDist, 0.5, 0, nullptr, 0, 0},
    {"Thickness", c_roofDist, 0.1, 0, nullptr, 0, 0},
    {"Reduce", c_roofInt, 1, 0, nullptr, 0, 0},
};
// clang-format on

template <class Set, size_t N>
constexpr OptTagTable RoofTable(OptTagDesc const (&tags)[N]) {
    // Catches a row added without its enumerator, or the reverse: RoofOpt has 13 of each. It
    // cannot catch two swapped rows, which would compile and give each tag the other's name and
    // default.
    static_assert(N == Set::c_tagCount);
    return OptTagTable{tags, static_cast<int>(N)};
}

OptTagTable const c_roofTable = RoofTable<RoofOpt>(c_roofTags);
OptTagTable const c_lineRoofTable = RoofTable<LineRoofObjOpt>(c_lineRoofTags);
OptTagTable const c_rectRoofTable = RoofTable<RectRoofObjOpt>(c_rectRoofTags);
OptTagTable const c_ngonRoofTable = RoofTable<NGonRoofObjOpt>(c_ngonRoofTags);
OptTagTable const c_extendRoofTable = RoofTable<ExtendRoofObjOpt>(c_extendRoofTags);

} // namespace

// Each set builds, resets and looks up its tags through its own table.
#define VEMRO_ROOF_OPT_SET(Class, table)                                                           \
    Class::Class() {                                                                               \
        Class::AllocTags();                                                                        \
    }                                                                                              \
    Class::~Class() = default;                                                                     \
    void Class::AllocTags() {                                                                      \
        OptSetAllocTags(*this, table);                                                             \
    }                                                                                              \
    void Class::DefaultTags() {                                                                    \
        OptSetDefaultTags(*this, table);                                                           \
    }                                                                                              \
    int Class::FindTagName(char const* name) {                                                     \
        return OptSetFindTagName(table, name);                                                     \
    }

// Each constructor creates its tags at once through a class-qualified AllocTags, so an override in
// a derived class is not run from here.
VEMRO_ROOF_OPT_SET(RoofOpt, c_roofTable)
VEMRO_ROOF_OPT_SET(LineRoofObjOpt, c_lineRoofTable)
VEMRO_ROOF_OPT_SET(RectRoofObjOpt, c_rectRoofTable)
VEMRO_ROOF_OPT_SET(NGonRoofObjOpt, c_ngonRoofTable)
VEMRO_ROOF_OPT_SET(ExtendRoofObjOpt, c_extendRoofTable)

#undef VEMRO_ROOF_OPT_SET

void RegisterRoofOptCells() {
    RegisterCellClass<ec_RoofType>();
    RegisterCellClass<ec_RoofTipEdge>();
    // RegisterRoofObjCells calls this function before it registers the roof objects, whose Data
    // and Roof tags hold these sets.
    RegisterCellClass<RoofOpt>();
    RegisterCellClass<LineRoofObjOpt>();
    RegisterCellClass<RectRoofObjOpt>();
    RegisterCellClass<NGonRoofObjOpt>();
    RegisterCellClass<ExtendRoofObjOpt>();
}
