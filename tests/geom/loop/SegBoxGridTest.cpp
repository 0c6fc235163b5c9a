#include <gtest/gtest.h>

#include "geom/loop/SegBoxGrid.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

// A 10 by 10 block of unit boxes over [0, 10] x [0, 10].
std::vector<SegBoxGrid::Box> UnitBoxes() {
    std::vector<SegBoxGrid::Box> boxes;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) boxes.push_back({double(i), double(j), i + 1.0, j + 1.0});
    return boxes;
}

// The items whose boxes overlap q, found by walking every box.
std::set<int> Overlapping(std::vector<SegBoxGrid::Box> const& boxes, SegBoxGrid::Box const& q) {
    std::set<int> out;
    for (int i = 0; i < int(boxes.size()); ++i)
        if (SegBoxGrid::PaddedOverlap(boxes[std::size_t(i)], q, 0)) out.insert(i);
    return out;
}

} // namespace

// A query box reaching far past the grid, or to an infinite coordinate (the box of an
// overflowed offset), finds the boxes it overlaps: its far ends name the end cells, not a cell
// from an out-of-range conversion to an integer.
TEST(SegBoxGrid, AQueryReachingFarPastTheGridFindsTheBoxesItOverlaps) {
    double const inf = std::numeric_limits<double>::infinity();
    std::vector<SegBoxGrid::Box> const boxes = UnitBoxes();
    SegBoxGrid grid;
    grid.Build(boxes, 0);
    struct Case {
        char const* what;
        SegBoxGrid::Box q;
    } const cases[] = {
        {"inside", {2.5, 2.5, 4.5, 3.5}},
        {"up to 1e12", {5.5, 5.5, 1e12, 1e12}},
        {"from -1e12", {-1e12, -1e12, 1.5, 2.5}},
        {"up to 1e300", {8.5, 0.5, 1e300, 1e300}},
        {"infinite on both sides", {-inf, 4.5, inf, 5.5}},
        {"everything", {-inf, -inf, inf, inf}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<int> found;
        grid.ForEachIn(c.q, [&found](int i) { found.insert(i); });
        std::set<int> const expected = Overlapping(boxes, c.q);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(found, expected);
    }
}
