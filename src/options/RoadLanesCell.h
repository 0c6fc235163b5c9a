#pragma once

// RoadLane and RoadLanesCell: the road tool's lane settings, one entry per sketch colour.
//
// A RoadLane holds a lane count (signed 32-bit, 1) and a side-lane width (a double, 0.2). Its
// stored form is the count and the width, little-endian (12 bytes), so that the lanes a user set
// survive the options files; two lanes are equal when both values are equal.
//
// RoadLanesCell holds a container of lanes; a new one holds 13 entries (one per sketch colour of
// the system), Reset leaves it empty. Stored form and failures: those of the container cells
// (a count, then per slot a presence byte and the lane); a damaged stream leaves it empty, so its
// readers check the entry count before they index it.

#include "cell/ContainerCells.h"

class RoadLane : public Cell {
    CELL_IDENTITY(Cell, "RoadLane")
    static RoadLane* Create() { return new RoadLane(); }

    static constexpr int c_count_default = 1;
    static constexpr double c_side_default = 0.2;

    int m_count = c_count_default;
    double m_side = c_side_default;

    RoadLane() = default;
    RoadLane(RoadLane const&) = default;
    RoadLane& operator=(RoadLane const&) = default;
    ~RoadLane() override;

    void Copy(Cell const& other) override;
    // The same class and the same count and width (compared exactly).
    bool IsEqual(Cell const& other) const override;
    // The count, then the width; a short stream fails with the lane unchanged.
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;
};

class RoadLanesCell : public ContCell<RoadLanesCell, RoadLane> {
    CELL_IDENTITY(Cell, "RoadLanesCell")

    // One entry per sketch colour.
    static constexpr int c_lane_count = 13;

    RoadLanesCell();
    RoadLanesCell(RoadLanesCell const& other) = default;
    ~RoadLanesCell() override;
};

// Registers RoadLane and RoadLanesCell.
void RegisterRoadLaneCells();
