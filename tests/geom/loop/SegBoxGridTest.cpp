// The box grid and the hashed cells over boxes each finite but spread wider than a number
// spans (an offset of a window outline by a frame near the largest double): both are built in
// bounded time and answer as testing every box, pair and point by hand does.

#include "geom/loop/SegBoxGrid.h"

#include <gtest/gtest.h>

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
