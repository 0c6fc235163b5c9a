/*
 * Four small option sets are built here, each from one constant row table and thin methods that
 * hand that table to the shared routines of OptTagTable. A constructor appends the tags in row
 * order, the resets put the rows' initial values back, and name lookup searches the table without
 * needing a set. The readers find their tag by position, so the row order must agree with the
 * enums in the header. They check the tag count first, because a set may hold fewer tags than its
 * table has rows.
 */
#include "options/OptStatSets.h"

#include "options/OptTagTable.h"

#include <iterator>

namespace {

// The rows give no number, so each switch starts at the 0.0 that s_OptTagDef supplies. Counting
// from 0, "DrawSnapBuff" is row 7 and "DrawDownBuff" row 8, as the enum says.
constexpr s_OptTagDef c_stat_tags[] = {
    {"FocusChoice", e_OptKind::Int},    {"FocusPan", e_OptKind::Int},
    {"FocusMaterials", e_OptKind::Int}, {"StatSceneWraps", e_OptKind::Int},
    {"BestSnap", e_OptKind::Int},       {"AllSnaps", e_OptKind::Int},
    {"MouseRay", e_OptKind::Int},       {"DrawSnapBuff", e_OptKind::Int},
    {"DrawDownBuff", e_OptKind::Int},   {"LogSaveOptions", e_OptKind::Int},
    {"LogSceneUndo", e_OptKind::Int},   {"LogScene", e_OptKind::Int},
    {"LogWrap", e_OptKind::Int},
};
// This checks the number of rows, not their order: two swapped rows still compile, and the readers
// would then take the wrong switch.
static_assert(std::size(c_stat_tags) == StatOpt::e_TagCount);

constexpr s_OptTagDef c_autoparent_tags[] = {{"Link", e_OptKind::Bool, 0.0}};

constexpr s_OptTagDef c_nurbsdebug_tags[] = {
    {"Show", e_OptKind::Int, 0.0},
    {"Type", e_OptKind::Int, 0.0},
    {"Axis", e_OptKind::Int, 0.0},
    {"SampleCnt", e_OptKind::Int, 64.0},
    {"CosDer", e_OptKind::Int, 0.0},
    {"Numerical", e_OptKind::Int, 0.0},
    {"Mag0", e_OptKind::Dbl, 500.0},
    {"Mag1", e_OptKind::Dbl, 100.0},
    {"Mag2", e_OptKind::Dbl, 100.0},
    {"Mag3", e_OptKind::Dbl, 100.0},
    {"Mag4", e_OptKind::Dbl, 100.0},
    {"Mag5", e_OptKind::Dbl, 100.0},
    {"Mag6", e_OptKind::Dbl, 100.0},
    {"ShowKnotRem", e_OptKind::Int, 0.0},
    {"KnotRemMag", e_OptKind::Dbl, 100.0},
    {"ShowAdapt", e_OptKind::Int, 0.0},
    {"AdaptAngle", e_OptKind::Dbl, 0.08726646259971647},
};
static_assert(std::size(c_nurbsdebug_tags) == NurbsDataDebugOpt::e_TagCount);

// The row needs a function returning Cell*, and a pointer to NurbsDataDebugOpt::Create, which
// returns the derived type, does not convert to that.
Cell* NurbsDataMakeDebug() {
    return new NurbsDataDebugOpt();
}

// The last two values of "New" are opt (false) and noReset (true). The 0.0 of "Stat" is not used,
// since a Set row takes its contents from its factory.
constexpr s_OptTagDef c_nurbsdata_tags[] = {
    {"New", e_OptKind::Bool, 0.0, nullptr, nullptr, false, true},
    {"NurbsDiv", e_OptKind::Int, 8.0},
    {"AutoAxis", e_OptKind::Int, 1.0},
    {"Axis", e_OptKind::Int, 1.0},
    {"AutoFlatten", e_OptKind::Int, 1.0},
    {"NGon", e_OptKind::Int, 1.0},
    {"NGonHoles", e_OptKind::Int, 1.0},
    {"Stat", e_OptKind::Set, 0.0, &NurbsDataMakeDebug},
};
static_assert(std::size(c_nurbsdata_tags) == NurbsDataOpt::e_TagCount);

} // namespace

StatOpt::StatOpt() {
    AllocTags();
}
StatOpt::~StatOpt() = default;
void StatOpt::AllocTags() {
    OptAllocTags(*this, c_stat_tags, e_TagCount);
}
void StatOpt::DefaultTags() {
    OptDefaultTags(*this, c_stat_tags, e_TagCount);
}
// With only 7 tags, 7 > 7 fails and the answer is false without touching the missing tag.
bool StatOpt::DrawSnapBuff() const {
    return TagCount() > e_DrawSnapBuff && TagC(e_DrawSnapBuff).Int() != 0;
}
bool StatOpt::DrawDownBuff() const {
    return TagCount() > e_DrawDownBuff && TagC(e_DrawDownBuff).Int() != 0;
}

AutoParentOpt::AutoParentOpt() {
    AllocTags();
}
AutoParentOpt::~AutoParentOpt() = default;
void AutoParentOpt::AllocTags() {
    OptAllocTags(*this, c_autoparent_tags, e_TagCount);
}
void AutoParentOpt::DefaultTags() {
    OptDefaultTags(*this, c_autoparent_tags, e_TagCount);
}
// The value is a BoolCell, so it is read through OptTagNumber, which gives 1 for true and 0 for
// false.
bool AutoParentOpt::Link() const {
    return TagCount() > e_Link && OptTagNumber(TagC(e_Link)) != 0.0;
}
void AutoParentOpt::SetLink(bool on) {
    if (TagCount() > e_Link) OptSetTagNumber(TagM(e_Link), on ? 1.0 : 0.0);
}

NurbsDataDebugOpt::NurbsDataDebugOpt() {
    AllocTags();
}
NurbsDataDebugOpt::~NurbsDataDebugOpt() = default;
void NurbsDataDebugOpt::AllocTags() {
    OptAllocTags(*this, c_nurbsdebug_tags, e_TagCount);
}
void NurbsDataDebugOpt::DefaultTags() {
    OptDefaultTags(*this, c_nurbsdebug_tags, e_TagCount);
}

NurbsDataOpt::NurbsDataOpt() {
    AllocTags();
}
NurbsDataOpt::~NurbsDataOpt() = default;
void NurbsDataOpt::AllocTags() {
    OptAllocTags(*this, c_nurbsdata_tags, e_TagCount);
}
void NurbsDataOpt::DefaultTags() {
    OptDefaultTags(*this, c_nurbsdata_tags, e_TagCount);
}
bool NurbsDataOpt::New() const {
    return TagCount() > e_New && OptTagNumber(TagC(e_New)) != 0.0;
}
// The fallback 8 repeats the initial value in the "NurbsDiv" row; change both together.
int NurbsDataOpt::NurbsDiv() const {
    return TagCount() > e_NurbsDiv ? TagC(e_NurbsDiv).Int() : 8;
}

// The range test must come before c_stat_tags[i] is formed; OptDefaultTag checks the index only
// against the set's own tag count.
void StatOpt::TagDefault(int i) {
    if (i >= 0 && i < e_TagCount) OptDefaultTag(*this, c_stat_tags[i], i);
}

int StatOpt::StatTagFind(char const* name) {
    return OptFindTagName(c_stat_tags, e_TagCount, name);
}

void AutoParentOpt::TagDefault(int i) {
    if (i >= 0 && i < e_TagCount) OptDefaultTag(*this, c_autoparent_tags[i], i);
}

int AutoParentOpt::StatTagFind(char const* name) {
    return OptFindTagName(c_autoparent_tags, e_TagCount, name);
}

void NurbsDataDebugOpt::TagDefault(int i) {
    if (i >= 0 && i < e_TagCount) OptDefaultTag(*this, c_nurbsdebug_tags[i], i);
}

int NurbsDataDebugOpt::StatTagFind(char const* name) {
    return OptFindTagName(c_nurbsdebug_tags, e_TagCount, name);
}

// For e_New this changes nothing, as its row is kept; for e_Stat it runs the nested set's
// DefaultTags.
void NurbsDataOpt::TagDefault(int i) {
    if (i >= 0 && i < e_TagCount) OptDefaultTag(*this, c_nurbsdata_tags[i], i);
}

int NurbsDataOpt::StatTagFind(char const* name) {
    return OptFindTagName(c_nurbsdata_tags, e_TagCount, name);
}
