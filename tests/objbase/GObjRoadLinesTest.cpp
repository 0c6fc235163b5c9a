// Road paint along a straight path: where the dashes fall, dots as squares, the two lines of a
// double line, and patterns whose period would paint without end.

#include "CurveMemElements.h"

#include "objbase/GObj.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct RoadRun {
    CurveMemElements mem;
    GObj o{mem};
    Curs paths;
    RoadRun() {
        VectorArray<Vec3<double>, double> p;
        p.Add(Vec3<double>(0, 0, 0), 2);
        p.Add(Vec3<double>(10, 0, 0), 2);
        paths.AddPolyLine(p, false, 3, 1);
    }
    void Run(int mode, double space, int l1, int l2, double width, double length, double dash,
             double dot, double tol = 1e-6) {
        Wrap node;
        mem.BuildBegin(node);
        o.buildRoadLines(paths, mode, 0.01, space, l1, l2, width, length, dash, dot, 0.5,
                         static_cast<e_PAxis>(2), tol);
        mem.BuildEnd();
    }
    // The extents of written outline i.
    BBox<double> Box(std::size_t i) const {
        BBox<double> b;
        b.SetEmpty();
        for (auto const& p : mem.writtenCurvePts[i]) b.AddPnt(p);
        return b;
    }
    std::vector<BBox<double>> Boxes() const {
        std::vector<BBox<double>> out;
        for (std::size_t i = 0; i < mem.writtenCurvePts.size(); ++i) out.push_back(Box(i));
        std::sort(out.begin(), out.end(),
                  [](BBox<double> const& a, BBox<double> const& b) { return a.min[0] < b.min[0]; });
        return out;
    }
};

TEST(GObjRoadLines, DashesFallWhereTheyShould) {
    RoadRun r;
    r.Run(0, 0.0, 1, 0, 0.2, 1.0, 1.0, 1.0);
    auto const boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(boxes[k].min[0], 1.0 + 2 * k, 1e-6);
        EXPECT_NEAR(boxes[k].max[0], 2.0 + 2 * k, 1e-6);
        EXPECT_NEAR(boxes[k].max[1] - boxes[k].min[1], 0.2, 1e-6) << "the paint width";
    }
}

TEST(GObjRoadLines, DotsAreSquares) {
    RoadRun r;
    r.Run(0, 0.0, 2, 0, 0.2, 1.0, 1.0, 1.0);
    auto const boxes = r.Boxes();
    ASSERT_FALSE(boxes.empty());
    for (auto const& pts : r.mem.writtenCurvePts)
        EXPECT_EQ(pts.size(), 4u) << "one closed outline of four corners per dot";
    for (auto const& b : boxes) {
        EXPECT_NEAR(b.max[0] - b.min[0], 0.2, 1e-6);
        EXPECT_NEAR(b.max[1] - b.min[1], 0.2, 1e-6);
    }
}

TEST(GObjRoadLines, DoubleLineLiesOnBothSides) {
    RoadRun r;
    r.Run(1, 0.1, 0, 0, 0.1, 1.0, 1.0, 1.0);
    auto boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    std::sort(boxes.begin(), boxes.end(),
              [](BBox<double> const& a, BBox<double> const& b) { return a.min[1] < b.min[1]; });
    EXPECT_NEAR(boxes[0].min[1], -0.15, 1e-6);
    EXPECT_NEAR(boxes[0].max[1], -0.05, 1e-6);
    EXPECT_NEAR(boxes[1].min[1], 0.05, 1e-6);
    EXPECT_NEAR(boxes[1].max[1], 0.15, 1e-6);
    // A tolerance not below the half spacing writes nothing.
    RoadRun wide;
    wide.Run(1, 0.1, 0, 0, 0.1, 1.0, 1.0, 1.0, 0.2);
    EXPECT_EQ(wide.mem.writtenCurs, 0);
}

TEST(GObjRoadLines, RunawayPeriodsPaintNothing) {
    RoadRun r;
    // Dash period 2e-12 along a path of 10 would make 5e12 dashes.
    r.Run(0, 0.0, 1, 0, 0.2, 1e-12, 1e-12, 1.0);
    EXPECT_EQ(r.mem.writtenCurs, 0);
    RoadRun zero;
    zero.Run(0, 0.0, 2, 0, 0.0, 1.0, 1.0, 0.0);
    EXPECT_EQ(zero.mem.writtenCurs, 0) << "a period of 0 paints nothing";
}

} // namespace
