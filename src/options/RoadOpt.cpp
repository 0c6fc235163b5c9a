/*
 * Holds the road tool's options as table-driven tags and adds access to the lane entries stored
 * under one of them. Import repairs the lane table after loading, so that indexing by sketch
 * colour finds an entry again. Reads go through a helper that picks one lane or none, while writes
 * go through another that marks the tag dirty and then visits one lane or all of them. Both
 * helpers reach the table through LanesM, which checks the tag count and the cell's class.
 */
#include "options/RoadOpt.h"

#include "cell/EnumICell.h"
#include "options/RoadLanesCell.h"

namespace {

// clang-format off
OptTagDesc const c_roadOptTags[] = {
    {"Axis", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"EditAllSketch", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"GeomType", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_RoadGeomType>, ec_RoadGeomType::c_skey, 0},
    {"LanesBool", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"SLanesBool", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"RoadLanes", OptTagKind::Other, 0.0, 0.0, &CreateCellOf<RoadLanesCell>, RoadLanesCell::c_skey, c_optTagKept},
    {"ShowZone", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowHnd", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"ShowDim", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_roadOptTable{c_roadOptTags, RoadOpt::c_tagCount};
// Only the number of rows is checked. The lane code relies on e_RoadLanes (5) being the row that
// creates a RoadLanesCell, so the order matters too.
static_assert(sizeof(c_roadOptTags) / sizeof(c_roadOptTags[0]) == RoadOpt::c_tagCount);

} // namespace

RoadOpt::RoadOpt() {
    RoadOpt::AllocTags();
}

RoadOpt::~RoadOpt() = default;

OptTagTable const& RoadOpt::Table() {
    return c_roadOptTable;
}

void RoadOpt::AllocTags() {
    OptSetAllocTags(*this, c_roadOptTable);
}

void RoadOpt::DefaultTags() {
    // The "RoadLanes" row carries c_optTagKept, which is how the lanes a user entered outlive a
    // reset of the whole set.
    OptSetDefaultTags(*this, c_roadOptTable);
}

int RoadOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_roadOptTable, name);
}

void RoadOpt::AxisDefault() {
    OptSetTagDefault(*this, c_roadOptTable, e_Axis);
}
void RoadOpt::EditAllSketchDefault() {
    OptSetTagDefault(*this, c_roadOptTable, e_EditAllSketch);
}
void RoadOpt::GeomTypeDefault() {
    OptSetTagDefault(*this, c_roadOptTable, e_GeomType);
}
void RoadOpt::LanesBoolDefault() {
    OptSetTagDefault(*this, c_roadOptTable, e_LanesBool);
}
void RoadOpt::SLanesBoolDefault() {
    OptSetTagDefault(*this, c_roadOptTable, e_SLanesBool);
}
void RoadOpt::RoadLanesDefault() {
    OptSetTagDefault(*this, c_roadOptTable, e_RoadLanes);
}
void RoadOpt::ShowZoneDefault() {
    OptSetTagDefault(*this, c_roadOptTable, e_ShowZone);
}
void RoadOpt::ShowHndDefault() {
    OptSetTagDefault(*this, c_roadOptTable, e_ShowHnd);
}
void RoadOpt::ShowDimDefault() {
    OptSetTagDefault(*this, c_roadOptTable, e_ShowDim);
}

bool RoadOpt::Import(MemBlockR& in, double version) {
    // The repair below runs whether or not this succeeds, and the result returned is still that of
    // the base import, so a caller learns of a damaged stream even though the lanes are usable.
    bool const ok = HCell::Import(in, version);
    if (RoadLanesCell* const lanes = LanesM()) {
        Container<RoadLane>& entries = lanes->ValM();
        // Holes are filled before the table is lengthened. With 10 entries and slot 4 empty, slot
        // 4 gets a new lane and the loop below then appends until there are 13. Entries past the
        // thirteenth are left alone.
        for (int i = 0; i < entries.Length() && i < RoadLanesCell::c_lane_count; ++i)
            if (entries[i] == nullptr) entries.Replace(new RoadLane(), i);
        while (entries.Length() < RoadLanesCell::c_lane_count)
            entries.AddEmpty(RoadLanesCell::c_lane_count);
    }
    return ok;
}

RoadLanesCell* RoadOpt::LanesM() {
    // A set can hold fewer tags than the enumeration names, so the index is tested before TagM is
    // called with it.
    if (TagCount() <= e_RoadLanes) return nullptr;
    Cell* const c = TagM(e_RoadLanes).GetM();
    // The tag may hold a cell of another class, so the key is compared before the cast.
    return c != nullptr && c->CellSKey() == RoadLanesCell::c_skey ? static_cast<RoadLanesCell*>(c)
                                                                  : nullptr;
}

RoadLanesCell const* RoadOpt::LanesC() const {
    if (TagCount() <= e_RoadLanes) return nullptr;
    Cell const* const c = TagC(e_RoadLanes).Get();
    return c != nullptr && c->CellSKey() == RoadLanesCell::c_skey
               ? static_cast<RoadLanesCell const*>(c)
               : nullptr;
}

namespace {

// The entry of the tool's sketch colour, or null: the colour may be "none" (13), and a stored
// table may hold fewer entries than there are colours.
RoadLane* RoadOptToolLane(RoadOpt& opt, RoadLaneEditor const& tool, int switchTag) {
    // The switch and the tool's own condition are tested first; either one being off hides the
    // lane even when its entry exists.
    if (OptSetInt(opt, switchTag, 0) == 0 || !tool.IsLaneEdit()) return nullptr;
    RoadLanesCell* const lanes = opt.LanesM();
    int const colour = tool.SketchColor();
    // With the usual 13 entries, colour 13 ("none") fails the length test and gives null, as does
    // any colour beyond a shorter table.
    if (lanes == nullptr || colour < 0 || colour >= lanes->ValM().Length()) return nullptr;
    return lanes->ValM()[colour];
}

// The entries a write goes to: the tool's colour alone with "EditAllSketch" 1, else all.
template <class F>
void RoadOptEachLane(RoadOpt& opt, RoadLaneEditor const& tool, F&& write) {
    // Neither the lane switches nor IsLaneEdit are asked here, so a write goes through even when
    // GetLaneMP would give null.
    RoadLanesCell* const lanes = opt.LanesM();
    if (lanes == nullptr) return;
    // The lanes are the set's value: the tag and the set are marked before the change.
    opt.TagM(RoadOpt::e_RoadLanes).GetDirt();
    Container<RoadLane>& entries = lanes->ValM();
    // Exactly 1 selects the single entry; 0 and every other value lead to the loop over all
    // entries.
    if (OptSetInt(opt, RoadOpt::e_EditAllSketch, 0) == 1) {
        int const colour = tool.SketchColor();
        if (colour >= 0 && colour < entries.Length() && entries[colour] != nullptr)
            write(*entries[colour]);
        // Returns even when the colour has no entry, so that an edit meant for one colour never
        // spreads to the others.
        return;
    }
    for (int i = 0; i < entries.Length(); ++i)
        if (entries[i] != nullptr) write(*entries[i]);
}

} // namespace

int* RoadOpt::GetLaneMP(RoadLaneEditor const& tool) {
    // The result points into the entry itself, so it is good only while that entry lives, and a
    // write through it skips the clamping in SetLane.
    RoadLane* const lane = RoadOptToolLane(*this, tool, e_LanesBool);
    return lane != nullptr ? &lane->m_count : nullptr;
}

double* RoadOpt::GetSLaneMP(RoadLaneEditor const& tool) {
    RoadLane* const lane = RoadOptToolLane(*this, tool, e_SLanesBool);
    return lane != nullptr ? &lane->m_side : nullptr;
}

void RoadOpt::SetLane(RoadLaneEditor const& tool, int count) {
    // A count of -3 is stored as 0, while 4 stays 4; there is no upper limit.
    int const value = count < 0 ? 0 : count;
    RoadOptEachLane(*this, tool, [value](RoadLane& lane) { lane.m_count = value; });
}

void RoadOpt::SetSLane(RoadLaneEditor const& tool, double width) {
    // A width that is not a number is no width: it is stored as 0 like a negative one.
    double const value = width > 0.0 ? width : 0.0;
    RoadOptEachLane(*this, tool, [value](RoadLane& lane) { lane.m_side = value; });
}
