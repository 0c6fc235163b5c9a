/*
 * Gives a single road lane its copy, comparison and 12-byte stored form, and gives the lane table
 * its initial entries.
 */
#include "options/RoadLanesCell.h"

#include "base/MemBlock.h"

RoadLane::~RoadLane() = default;

void RoadLane::Copy(Cell const& other) {
    // A cell of another class leaves this lane as it was; the key test is what makes the cast
    // below valid.
    if (other.CellSKey() != c_skey) return;
    RoadLane const& lane = static_cast<RoadLane const&>(other);
    m_count = lane.m_count;
    m_side = lane.m_side;
}

bool RoadLane::IsEqual(Cell const& other) const {
    if (other.CellSKey() != c_skey) return false;
    RoadLane const& lane = static_cast<RoadLane const&>(other);
    return m_count == lane.m_count && m_side == lane.m_side;
}

bool RoadLane::Import(MemBlockR& in, double /*version*/) {
    int count = 0;
    double side = 0.0;
    // Both values go through locals, so a stream that ends after the count changes neither member.
    if (!in.ReadNext(count) || !in.ReadNext(side)) return false;
    m_count = count;
    m_side = side;
    return true;
}

bool RoadLane::Export(MemBlockW& out) const {
    // The count has to precede the width, because Import reads them in that order.
    return out.WriteNextRaw(&m_count, sizeof(m_count)) && out.WriteNextRaw(&m_side, sizeof(m_side));
}

RoadLanesCell::RoadLanesCell() {
    m_cont.AllocNew(c_lane_count);
}

RoadLanesCell::~RoadLanesCell() = default;

void RegisterRoadLaneCells() {
    RegisterCellClass<RoadLane>();
    RegisterCellClass<RoadLanesCell>();
}
