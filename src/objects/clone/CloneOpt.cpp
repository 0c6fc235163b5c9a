/*
 * Drives allocation, defaults and name lookup of the four shared clone option sets from static
 * tables, so that most methods are thin calls into the OptSet helpers with the set's own table. A
 * row's position is the tag's index and has to match the set's e_Tag. Vector tags do not fit the
 * tables' numeric defaults: factories make their cells, and CloneOptVec3 reads them with a
 * fallback. Range limits are not in the tables either; CloneClampOpts applies them to dirty tags
 * of the source and jitter sets.
 */
#include "objects/clone/CloneOpt.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "objects/clone/ArrayClone.h"

#include <limits>
#include <numbers>

namespace {

// The table has no room for a vector default, so this factory sets the starting pivot. The same
// (0.5, 0.5, 0.0) stands in PivotDefault and in Pivot's fallback; change all three together, or a
// new, a reset and a missing tag would give different pivots.
Cell* MakeClonePivot() {
    return new Vec3DCell(Vec3<double>(0.5, 0.5, 0.0));
}

Cell* MakeClonePos() {
    return new Vec3DCell(Vec3<double>(0.0, 0.0, 0.0));
}

constexpr OptTagKind c_cloneInt = OptTagKind::Int;
constexpr OptTagKind c_cloneDbl = OptTagKind::Dbl;
constexpr OptTagKind c_cloneEnum = OptTagKind::Enum;

// clang-format off
OptTagDesc const c_cloneSrcTags[] = {
    {"Type", c_cloneEnum, 0, 0, &CreateCellOf<ec_SceneLib>, ec_SceneLib::c_skey, 0},
    {"Axis", c_cloneInt, 0, 0, nullptr, 0, 0},
    {"Pivot", OptTagKind::Other, 0, 0, &MakeClonePivot, Vec3DCell::c_skey, 0},
    {"Scale", c_cloneDbl, 1.0, 0, nullptr, 0, 0},
    {"Instance", c_cloneInt, 0, 0, nullptr, 0, c_optTagKept},
    {"NurbsDiv", c_cloneInt, 16, 0, nullptr, 0, 0},
};

// Rows follow CloneRailOpt::e_Tag, because tags are reached by enumerator: e_Count is 3, so
// "Count" has to be the fourth row. The third column is the numeric default, which the getters in
// the header repeat as their fallback (3 for Count, 1 for Align); change both together.
OptTagDesc const c_cloneRailTags[] = {
    {"Spacing", c_cloneEnum, 0, 0, &CreateCellOf<ec_CloneSpacing>, ec_CloneSpacing::c_skey, 0},
    {"Priority", c_cloneEnum, 0, 0, &CreateCellOf<ec_ClonePriority>, ec_ClonePriority::c_skey, 0},
    {"Scaling", c_cloneInt, 1, 0, nullptr, 0, 0},
    {"Count", c_cloneInt, 3, 0, nullptr, 0, 0},
    {"Gap", OptTagKind::Dist, 0.0, 0, nullptr, 0, 0},
    {"Align", c_cloneEnum, 1, 0, &CreateCellOf<ec_CloneAlign>, ec_CloneAlign::c_skey, 0},
};

OptTagDesc const c_cloneRandTags[] = {
    {"Enabled", c_cloneInt, 0, 0, nullptr, 0, 0},
    {"Pos", OptTagKind::Other, 0, 0, &MakeClonePos, Vec3DCell::c_skey, c_optTagKept},
    {"Rot", c_cloneDbl, 0.0, 0, nullptr, 0, 0},
    {"Scale", c_cloneDbl, 0.0, 0, nullptr, 0, 0},
};

OptTagDesc const c_cloneCollTags[] = {
    {"Type", c_cloneEnum, 0, 0, &CreateCellOf<ec_CollType>, ec_CollType::c_skey, 0},
    {"Ratio", c_cloneDbl, 1.0, 0, nullptr, 0, 0},
    {"Self", c_cloneEnum, 0, 0, &CreateCellOf<ec_CloneColl>, ec_CloneColl::c_skey, 0},
    {"Scene", c_cloneEnum, 0, 0, &CreateCellOf<ec_CloneColl>, ec_CloneColl::c_skey, 0},
    {"Boolean", c_cloneInt, 1, 0, nullptr, 0, 0},
};
// clang-format on

static_assert(sizeof(c_cloneSrcTags) / sizeof(c_cloneSrcTags[0]) == CloneSrcOpt::c_tagCount);
// The asserts compare row counts only: a row added without its enumerator stops the build, but two
// swapped rows still compile and would exchange the names and defaults of their tags.
static_assert(sizeof(c_cloneRailTags) / sizeof(c_cloneRailTags[0]) == CloneRailOpt::c_tagCount);
static_assert(sizeof(c_cloneRandTags) / sizeof(c_cloneRandTags[0]) == CloneRandOpt::c_tagCount);
static_assert(sizeof(c_cloneCollTags) / sizeof(c_cloneCollTags[0]) == CloneCollOpt::c_tagCount);

OptTagTable const c_cloneSrcTable{c_cloneSrcTags, CloneSrcOpt::c_tagCount};
OptTagTable const c_cloneRailTable{c_cloneRailTags, CloneRailOpt::c_tagCount};
OptTagTable const c_cloneRandTable{c_cloneRandTags, CloneRandOpt::c_tagCount};
OptTagTable const c_cloneCollTable{c_cloneCollTags, CloneCollOpt::c_tagCount};

} // namespace

Vec3<double> CloneOptVec3(HCell const& set, int index, Vec3<double> const& fallback) {
    if (index < 0 || index >= set.TagCount()) return fallback;
    Cell const* v = set.TagC(index).Get();
    // The static cast below relies on this exact match of the class key; an empty tag or a cell of
    // another class yields the fallback.
    if (v == nullptr || v->CellSKey() != Vec3DCell::c_skey) return fallback;
    return static_cast<Vec3DCell const*>(v)->Val();
}

// ---- CloneSrcOpt ---------------------------------------------------------------------------

CloneSrcOpt::CloneSrcOpt() {
    // The qualified name binds the call to this class's AllocTags, which is also what a virtual
    // call would reach while this constructor runs.
    CloneSrcOpt::AllocTags();
}

CloneSrcOpt::~CloneSrcOpt() = default;

void CloneSrcOpt::AllocTags() {
    OptSetAllocTags(*this, c_cloneSrcTable);
}

void CloneSrcOpt::DefaultTags() {
    // The table resets every row last first; the pivot is a vector the table only marks, so
    // its value is written here, in its turn.
    NurbsDivDefault();
    InstanceDefault();
    ScaleDefault();
    PivotDefault();
    AxisDefault();
    TypeDefault();
}

void CloneSrcOpt::TypeDefault() {
    OptSetTagDefault(*this, c_cloneSrcTable, e_Type);
}
void CloneSrcOpt::AxisDefault() {
    OptSetTagDefault(*this, c_cloneSrcTable, e_Axis);
}
void CloneSrcOpt::PivotDefault() {
    if (e_Pivot >= TagCount()) return;
    Cell* v = TagM(e_Pivot).GetM();
    if (v == nullptr || v->CellSKey() != Vec3DCell::c_skey) return;
    // The value is written first, so that the tag already holds the default when the table call
    // marks it.
    static_cast<Vec3DCell*>(v)->ValM() = Vec3<double>(0.5, 0.5, 0.0);
    OptSetTagDefault(*this, c_cloneSrcTable, e_Pivot);
}
void CloneSrcOpt::ScaleDefault() {
    OptSetTagDefault(*this, c_cloneSrcTable, e_Scale);
}
void CloneSrcOpt::InstanceDefault() {
    OptSetTagDefault(*this, c_cloneSrcTable, e_Instance);
}
void CloneSrcOpt::NurbsDivDefault() {
    OptSetTagDefault(*this, c_cloneSrcTable, e_NurbsDiv);
}

Vec3<double> CloneSrcOpt::Pivot() const {
    return CloneOptVec3(*this, e_Pivot, Vec3<double>(0.5, 0.5, 0.0));
}

void CloneSrcOpt::CalcSrcCSys(CSys<double>& frame) const {
    // Wrapping lets any stored integer select a case: 9 gives 1 and -1 gives 7. Since 7 leaves the
    // axes alone, the caller has to pass a frame whose axes are already set.
    frame.AllocRCSysInLeft(CloneWrapIndex(Axis(), 8));
}

int CloneSrcOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_cloneSrcTable, name);
}

// ---- CloneRailOpt --------------------------------------------------------------------------

CloneRailOpt::CloneRailOpt() {
    CloneRailOpt::AllocTags();
}

CloneRailOpt::~CloneRailOpt() = default;

void CloneRailOpt::AllocTags() {
    OptSetAllocTags(*this, c_cloneRailTable);
}
void CloneRailOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_cloneRailTable);
}
void CloneRailOpt::SpacingDefault() {
    OptSetTagDefault(*this, c_cloneRailTable, e_Spacing);
}
void CloneRailOpt::PriorityDefault() {
    OptSetTagDefault(*this, c_cloneRailTable, e_Priority);
}
void CloneRailOpt::ScalingDefault() {
    OptSetTagDefault(*this, c_cloneRailTable, e_Scaling);
}
void CloneRailOpt::CountDefault() {
    OptSetTagDefault(*this, c_cloneRailTable, e_Count);
}
void CloneRailOpt::GapDefault() {
    OptSetTagDefault(*this, c_cloneRailTable, e_Gap);
}
void CloneRailOpt::AlignDefault() {
    OptSetTagDefault(*this, c_cloneRailTable, e_Align);
}
int CloneRailOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_cloneRailTable, name);
}

// ---- CloneRandOpt --------------------------------------------------------------------------

CloneRandOpt::CloneRandOpt() {
    CloneRandOpt::AllocTags();
}

CloneRandOpt::~CloneRandOpt() = default;

void CloneRandOpt::AllocTags() {
    OptSetAllocTags(*this, c_cloneRandTable);
}
void CloneRandOpt::DefaultTags() {
    // One table call is enough although Pos is a vector: its row carries c_optTagKept, so
    // resetting the set leaves it alone and no vector has to be written here.
    OptSetDefaultTags(*this, c_cloneRandTable);
}
void CloneRandOpt::EnabledDefault() {
    OptSetTagDefault(*this, c_cloneRandTable, e_Enabled);
}
void CloneRandOpt::PosDefault() {
    OptSetTagDefault(*this, c_cloneRandTable, e_Pos);
}
void CloneRandOpt::RotDefault() {
    OptSetTagDefault(*this, c_cloneRandTable, e_Rot);
}
void CloneRandOpt::ScaleDefault() {
    OptSetTagDefault(*this, c_cloneRandTable, e_Scale);
}
Vec3<double> CloneRandOpt::Pos() const {
    return CloneOptVec3(*this, e_Pos, Vec3<double>(0.0, 0.0, 0.0));
}
int CloneRandOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_cloneRandTable, name);
}

// ---- CloneCollOpt --------------------------------------------------------------------------

CloneCollOpt::CloneCollOpt() {
    CloneCollOpt::AllocTags();
}

CloneCollOpt::~CloneCollOpt() = default;

void CloneCollOpt::AllocTags() {
    OptSetAllocTags(*this, c_cloneCollTable);
}
void CloneCollOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_cloneCollTable);
}
void CloneCollOpt::TypeDefault() {
    OptSetTagDefault(*this, c_cloneCollTable, e_Type);
}
void CloneCollOpt::RatioDefault() {
    OptSetTagDefault(*this, c_cloneCollTable, e_Ratio);
}
void CloneCollOpt::SelfDefault() {
    OptSetTagDefault(*this, c_cloneCollTable, e_Self);
}
void CloneCollOpt::SceneDefault() {
    OptSetTagDefault(*this, c_cloneCollTable, e_Scene);
}
void CloneCollOpt::BooleanDefault() {
    OptSetTagDefault(*this, c_cloneCollTable, e_Boolean);
}
int CloneCollOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_cloneCollTable, name);
}

namespace {

// v brought into lo .. hi; not a number gives lo.
double CloneClampValue(double v, double lo, double hi) {
    // The comparison is negated for the sake of NaN, for which v >= lo is false: it ends up here,
    // while a plain v < lo would let it through. With lo 0, -0.25 gives 0; positive infinity
    // passes and is cut to hi below.
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// Refreshes the dirty DblCell tag index of set and clamps its value.
void CloneClampDblTag(HCell& set, int index, double lo, double hi) {
    if (index >= set.TagCount() || !set.TagC(index).IsDirty()) return;
    // The refresh comes before the clamp, so that the limit applies to the value the tag holds
    // afterwards; in the other order a refresh could put an out-of-range value back.
    set.TagM(index).Refresh();
    Cell* v = set.TagM(index).GetM();
    // Classes derived from DblCell are accepted too, unlike the exact key test used for vector
    // cells.
    if (v == nullptr || !v->IsInherited(DblCell::c_skey)) return;
    double& d = static_cast<DblCell*>(v)->ValM();
    d = CloneClampValue(d, lo, hi);
}

} // namespace

void CloneClampOpts(CloneSrcOpt& src, CloneRandOpt& rand) {
    // The largest finite double stands for no upper limit, yet still turns infinity into a finite
    // number.
    double const huge = std::numeric_limits<double>::max();
    CloneClampDblTag(src, CloneSrcOpt::e_Scale, 0.0, huge);
    // Pos is a vector, which CloneClampDblTag does not handle, so its steps are repeated here:
    // test for dirty, refresh, check the cell's class, clamp.
    if (CloneRandOpt::e_Pos < rand.TagCount() && rand.TagC(CloneRandOpt::e_Pos).IsDirty()) {
        rand.TagM(CloneRandOpt::e_Pos).Refresh();
        Cell* v = rand.TagM(CloneRandOpt::e_Pos).GetM();
        if (v != nullptr && v->CellSKey() == Vec3DCell::c_skey) {
            Vec3<double>& p = static_cast<Vec3DCell*>(v)->ValM();
            // Each component is limited by itself: (-1, 2, NaN) becomes (0, 2, 0).
            for (int a = 0; a < 3; ++a) p[a] = CloneClampValue(p[a], 0.0, huge);
        }
    }
    CloneClampDblTag(rand, CloneRandOpt::e_Rot, 0.0, std::numbers::pi);
    CloneClampDblTag(rand, CloneRandOpt::e_Scale, 0.0, huge);
}

// A new cell class for clone options needs its own line here; naming it in a tag table does not
// register it.
void RegisterCloneOptCells() {
    RegisterCellClass<ec_SceneLib>();
    RegisterCellClass<ec_CloneSpacing>();
    RegisterCellClass<ec_ClonePriority>();
    RegisterCellClass<ec_CloneAlign>();
    RegisterCellClass<ec_CloneColl>();
    RegisterCellClass<ec_CloneLibType>();
    RegisterCellClass<CloneSrcOpt>();
    RegisterCellClass<CloneRailOpt>();
    RegisterCellClass<CloneRandOpt>();
    RegisterCellClass<CloneCollOpt>();
    RegisterCellClass<ArrayCloneOpt>();
    RegisterCloneObjKinds();
}
