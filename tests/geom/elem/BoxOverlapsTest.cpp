// The candidate pairs of the merge and intersect operations: every pair of boxes overlapping
// within the tolerance, each once, later positions ascending, compared with a test of every
// pair on boxes of mixed sizes spread over a plane and through space, with long boxes, points,
// invalid boxes, coordinates too large for the grid and a negative tolerance.

#include "geom/elem/MergePnts.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<std::vector<int>> BoxOverlapsOracle(DynamicArray<BBox<double>> const& boxes,
                                                double tol) {
    std::vector<std::vector<int>> out(static_cast<size_t>(boxes.Length()));
    for (int a = 0; a < boxes.Length(); ++a)
        for (int b = a + 1; b < boxes.Length(); ++b)
            if (boxes[a].valid && boxes[b].valid && boxes[a].IsBoxOverlap(boxes[b], tol))
                out[static_cast<size_t>(a)].push_back(b);
    return out;
}

std::vector<std::vector<int>> BoxOverlapsFound(DynamicArray<BBox<double>> const& boxes,
                                               double tol) {
    DynamicArray<int> first;
    DynamicArray<int> later;
    CalcLaterBoxOverlaps(first, later, boxes, tol);
    EXPECT_EQ(first.Length(), boxes.Length() + 1);
    std::vector<std::vector<int>> out(static_cast<size_t>(boxes.Length()));
    for (int a = 0; a < boxes.Length(); ++a)
        for (int q = first[a]; q < first[a + 1]; ++q)
            out[static_cast<size_t>(a)].push_back(later[q]);
    return out;
}

BBox<double> BoxOverlapsBox(Vec3<double> const& lo, Vec3<double> const& size) {
    BBox<double> b;
    b.Set2Pnt(lo, lo + size);
    return b;
}

} // namespace

TEST(BoxOverlaps, EveryOverlappingPairOnceAsATestOfEveryPairFindsThem) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0, 20);
    std::uniform_real_distribution<double> len(0, 1);
    struct Case {
        char const* what;
        bool flat;
        double tol;
    } const cases[] = {{"over a plane", true, 1e-5},
                       {"through space", false, 1e-5},
                       {"wide tolerance", true, 0.5},
                       {"negative tolerance", false, -0.1}};
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        DynamicArray<BBox<double>> boxes;
        for (int i = 0; i < 600; ++i) {
            Vec3<double> lo(at(rng), at(rng), k.flat ? 0.0 : at(rng));
            Vec3<double> size(len(rng), len(rng), k.flat ? 0.0 : len(rng));
            if (i % 50 == 0) size.x = 15;           // long boxes
            if (i % 37 == 0) size = Vec3<double>(); // points
            boxes.Add(BoxOverlapsBox(lo, size), 64);
            if (i % 41 == 0) boxes[boxes.Length() - 1].valid = false;
        }
        // Points that coincide exactly, and a box beyond the grid's coordinates.
        boxes.Add(BoxOverlapsBox(Vec3<double>(3, 3, 0), Vec3<double>()), 64);
        boxes.Add(BoxOverlapsBox(Vec3<double>(3, 3, 0), Vec3<double>()), 64);
        boxes.Add(BoxOverlapsBox(Vec3<double>(-1e300, 0, 0), Vec3<double>(2e300, 1, 1)), 64);
        EXPECT_EQ(BoxOverlapsFound(boxes, k.tol), BoxOverlapsOracle(boxes, k.tol));
    }
}

TEST(BoxOverlaps, NoBoxesAndNoValidBoxesGiveNoPairs) {
    DynamicArray<BBox<double>> none;
    DynamicArray<int> first;
    DynamicArray<int> later;
    CalcLaterBoxOverlaps(first, later, none, 1e-5);
    ASSERT_EQ(first.Length(), 1);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(later.Length(), 0);
    DynamicArray<BBox<double>> invalid;
    invalid.Add(BBox<double>(), 2);
    invalid.Add(BBox<double>(), 2);
    EXPECT_EQ(BoxOverlapsFound(invalid, 1e-5), (std::vector<std::vector<int>>{{}, {}}));
}
