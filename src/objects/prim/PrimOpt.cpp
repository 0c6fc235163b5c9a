// The option sets of the primitive objects and tools.

#include "objects/prim/PrimOpt.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

template <class C>
Cell* PrimOptMake() {
    return new C();
}

// Row i becomes tag i of the set, since these sets allocate from position 0. The e_ constants that
// IntOf and DblOf receive must therefore keep the order of the rows.
PrimOptTag const c_boxOptTags[] = {{"Mode", PrimOptMake<ec_TRectMode>, 1},
                                   {"OrientHV", PrimOptMake<ec_HV>, 0},
                                   {"Prim", PrimOptMake<ec_BoxPrim>, 0},
                                   {"ShowDim", PrimOptMake<IntCell>, 0}};
PrimOptTag const c_cylOptTags[] = {{"Mode", PrimOptMake<ec_TCirMode>, 0},
                                   {"Prim", PrimOptMake<ec_CylPrim>, 0},
                                   {"Sides", PrimOptMake<IntCell>, 4},
                                   {"Offset", PrimOptMake<DistCell>, 0.1},
                                   {"ShowDim", PrimOptMake<IntCell>, 0}};
PrimOptTag const c_sphOptTags[] = {{"Mode", PrimOptMake<ec_TCirMode>, 0},
                                   {"Sides", PrimOptMake<IntCell>, 4},
                                   {"ShowRad", PrimOptMake<IntCell>, 0}};
// The fourth value, true, is set only on this "Mode" row and makes PrimTagsAlloc call
// SetOptFlagRecur on the new tag.
PrimOptTag const c_arcsecOptTags[] = {
    {"Mode", PrimOptMake<ec_TArcMode>, 2, true}, {"Sides", PrimOptMake<IntCell>, 4},
    {"Invert", PrimOptMake<IntCell>, 0},         {"InvRad", PrimOptMake<DistCell>, 1.0},
    {"ShowDim", PrimOptMake<IntCell>, 0},        {"ShowAng", PrimOptMake<IntCell>, 0}};
PrimOptTag const c_pipeOptTags[] = {
    {"Mode", PrimOptMake<ec_PipePrim>, 0},       {"RailDiv", PrimOptMake<IntCell>, 4},
    {"ShapeType", PrimOptMake<ec_PipeShape>, 0}, {"Sides", PrimOptMake<IntCell>, 4},
    {"Width", PrimOptMake<DistCell>, 0.1},       {"OfsMode", PrimOptMake<ec_PipeOffset>, 0},
    {"Offset", PrimOptMake<DblCell>, 0.5},       {"ShowId", PrimOptMake<IntCell>, 0},
    {"ShowDist", PrimOptMake<IntCell>, 0},       {"ShowAng", PrimOptMake<IntCell>, 0},
    {"ShowWght", PrimOptMake<IntCell>, 0},       {"ShowRad", PrimOptMake<IntCell>, 0}};

// The double cell of a value, or null for another kind.
DblCell* PrimOptDbl(Cell* c) {
    // The key test accepts DblCell and classes whose key inherits from it, which is what makes the
    // static_cast below valid.
    if (c == nullptr || !Cell::IsSKeyInherited(c->CellSKey(), DblCell::c_skey)) return nullptr;
    return static_cast<DblCell*>(c);
}

} // namespace

// Keeps only the pointer, so the table must outlive the set; the tables above are static. Tags are
// not made here but in the derived constructors.
PrimOptSet::PrimOptSet(PrimOptTag const* tags, int count) : m_table(tags), m_count(count) {}

void PrimTagsAlloc(HCell& set, int first, PrimOptTag const* tags, int count) {
    // Starts at the first row that has no tag yet, so a repeated call adds nothing. With first = 3
    // and 5 tags present, it resumes at row 2.
    for (int i = set.TagCount() - first; i < count; ++i) {
        // The start is negative when the set holds fewer than first tags; such an index must not
        // reach the table.
        if (i < 0) continue;
        Tag& tag = set.AddTag(tags[i].name, tags[i].make());
        if (tags[i].opt) tag.SetOptFlagRecur();
        // Each kind of cell takes the default in its own way: an int cell gets the value cut to a
        // whole number, a double cell gets it unchanged. A cell that is neither, such as a tool,
        // keeps what its constructor set.
        if (int* v = tag.IntM()) *v = static_cast<int>(tags[i].def);
        if (DblCell* d = PrimOptDbl(tag.GetM())) d->ValM() = tags[i].def;
    }
}

void PrimTagsDefault(HCell& set, int first, PrimOptTag const* tags, int count) {
    // Bounded by the tags that exist as well as by the table, so a partly allocated set can be
    // reset. A full box object has 7 tags: min(7 - 3, 4) - 1 starts at row 3 and runs down to 0.
    for (int i = std::min(set.TagCount() - first, count) - 1; i >= 0; --i) {
        BTag& tag = set.TagM(first + i);
        Cell* c = tag.GetM();
        // A cell with tags of its own resets itself, and the table's number is ignored for it.
        if (HCell* h = dynamic_cast<HCell*>(c)) {
            h->DefaultTags();
            continue;
        }
        if (int* v = tag.IntDirt()) {
            *v = static_cast<int>(tags[i].def);
            continue;
        }
        if (DblCell* d = PrimOptDbl(tag.GetDirt())) d->ValM() = tags[i].def;
    }
}

void PrimOptSet::AllocTags() {
    PrimTagsAlloc(*this, 0, m_table, m_count);
}

void PrimOptSet::DefaultTags() {
    PrimTagsDefault(*this, 0, m_table, m_count);
}

int PrimOptSet::IntOf(int i) const {
    return i >= 0 && i < TagCount() ? TagC(i).Int() : 0;
}

// Gives 0 for a bad index, an empty tag or a cell that is not a double, so an int option must be
// read with IntOf.
double PrimOptSet::DblOf(int i) const {
    if (i < 0 || i >= TagCount()) return 0;
    Cell const* c = TagC(i).Get();
    if (c == nullptr || !Cell::IsSKeyInherited(c->CellSKey(), DblCell::c_skey)) return 0;
    return static_cast<DblCell const*>(c)->Val();
}

// Returns -1 for a null or unknown name. An option set has no base lookup to fall back on, unlike
// the objects' own FindTagName.
int PrimOptSet::FindIn(PrimOptTag const* tags, int count, char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(tags[i].name, name) == 0) return i;
    return -1;
}

// clang-format off
#define PRIM_OPT_BODY(Class, table)                                                               \
    Class::Class() : PrimOptSet(table, static_cast<int>(std::size(table))) {                      \
        PrimOptSet::AllocTags();                                                                  \
    }                                                                                             \
    int Class::FindTagName(char const* name) {                                                    \
        return FindIn(table, static_cast<int>(std::size(table)), name);                           \
    }
// clang-format on

PRIM_OPT_BODY(BoxObjOpt, c_boxOptTags)
PRIM_OPT_BODY(CylObjOpt, c_cylOptTags)
PRIM_OPT_BODY(SphObjOpt, c_sphOptTags)
PRIM_OPT_BODY(ArcsecObjOpt, c_arcsecOptTags)
PRIM_OPT_BODY(PipeObjOpt, c_pipeOptTags)

void RegisterPrimCells() {
    // Covers the primitives' own choice cells and the five option sets. The tool mode cells that
    // the tables also create are not registered here.
    RegisterCellClass<ec_BoxPrim>();
    RegisterCellClass<ec_CylPrim>();
    RegisterCellClass<ec_PipeShape>();
    RegisterCellClass<ec_PipePrim>();
    RegisterCellClass<ec_PipeOffset>();
    RegisterCellClass<BoxObjOpt>();
    RegisterCellClass<CylObjOpt>();
    RegisterCellClass<SphObjOpt>();
    RegisterCellClass<ArcsecObjOpt>();
    RegisterCellClass<PipeObjOpt>();
}
