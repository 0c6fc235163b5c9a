// The box grid and the hashed cells over boxes each finite but spread wider than a number
// spans (an offset of a window outline by a frame near the largest double): both are built in
// bounded time and answer as testing every box, pair and point by hand does.

#include "geom/loop/SegBoxGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

using GridBox = SegBoxGrid::Box;

constexpr double c_big = std::numeric_limits<double>::max();

bool GridBoxHolds(GridBox const& b, double pad, double x, double y) {
    return x >= b.x0 - pad && x <= b.x1 + pad && y >= b.y0 - pad && y <= b.y1 + pad;
}

struct GridCase {
    char const* name;
    std::vector<GridBox> boxes;
    std::vector<std::pair<double, double>> points; // looked up
};

std::vector<GridCase> GridCases() {
    return {
        {"both axes past a number's span",
         {{-c_big, -c_big, -c_big / 2, -c_big / 2},
          {c_big / 2, c_big / 2, c_big, c_big},
          {-1, -1, 1, 1},
          {0, 0, 2, 2},
          {-c_big, 0.5, c_big, 0.75}},
         {{0, 0}, {1.5, 1.5}, {-c_big, -c_big}, {c_big, c_big}, {0.6, 0.6}, {3, 3}}},
        {"one axis past it, the other a metre",
         {{-c_big, 0, -1e300, 1}, {1e300, 0, c_big, 1}, {-1, 0.25, 1, 0.5}, {0.5, 0.4, 2, 0.9}},
         {{0, 0.3}, {-c_big, 0.5}, {1.5e300, 0.5}, {0.75, 0.45}, {5, 5}}},
    };
}

TEST(SegBoxGrid, BoxesSpreadWiderThanANumberSpansAreFoundAsByHand) {
    for (GridCase const& c : GridCases()) {
        SCOPED_TRACE(c.name);
        double const pad = 1e-9;
        int const n = static_cast<int>(c.boxes.size());
        SegBoxGrid grid;
        grid.Build(c.boxes, pad);
        std::set<std::pair<int, int>> found, expected;
        grid.ForEachPair([&](int i, int j) { EXPECT_TRUE(found.insert({i, j}).second); });
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (SegBoxGrid::PaddedOverlap(c.boxes[i], c.boxes[j], pad)) expected.insert({i, j});
        EXPECT_EQ(found, expected);
        EXPECT_FALSE(expected.empty());

        SegBoxHash hash;
        hash.Build(c.boxes, pad);
        for (auto const& [x, y] : c.points) {
            std::vector<int> inGrid, inHash, byHand;
            grid.ForEachAt(x, y, [&](int i) { inGrid.push_back(i); });
            hash.ForEachAt(x, y, [&](int i) { inHash.push_back(i); });
            for (int i = 0; i < n; ++i)
                if (GridBoxHolds(c.boxes[i], pad, x, y)) byHand.push_back(i);
            std::set<int> const gridSet(inGrid.begin(), inGrid.end());
            EXPECT_EQ(gridSet, std::set<int>(byHand.begin(), byHand.end())) << x << " " << y;
            EXPECT_EQ(inHash, byHand) << x << " " << y;
        }
        // A query box over the whole extent meets every box.
        std::set<int> all;
        grid.ForEachIn({-c_big, -c_big, c_big, c_big}, [&](int i) { all.insert(i); });
        EXPECT_EQ(static_cast<int>(all.size()), n);
    }
}

} // namespace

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
