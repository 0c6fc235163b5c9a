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

// A square loop of side 4 on the ground, turned 30 degrees about (1, 2, 3) and moved, painted
// as a double line of a solid and a dashed line: every outline lies in the loop's plane (drawn
// as seen along the axis nearest its normal they left it), as many as on the ground.
TEST(GObjRoadLines, MarksLieInThePlaneOfATurnedLoop) {
    double const a = 30.0 * std::acos(-1.0) / 180.0, c = std::cos(a), s = std::sin(a);
    Vec3<double> const k = Vec3<double>(1, 2, 3) * (1.0 / std::sqrt(14.0));
    Vec3<double> const at(1e3, -20, 400);
    auto place = [&](Vec3<double> const& p, bool turned) {
        if (!turned) return p;
        return p * c + k.Cross(p) * s + k * (k.Dot(p) * (1 - c)) + at;
    };
    std::size_t written[2] = {0, 0};
    for (bool const turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "on the ground");
        CurveMemElements mem;
        GObj o{mem};
        Curs paths;
        VectorArray<Vec3<double>, double> p;
        for (Vec3<double> const& q : {Vec3<double>(-2, 0, -2), Vec3<double>(2, 0, -2),
                                      Vec3<double>(2, 0, 2), Vec3<double>(-2, 0, 2)})
            p.Add(place(q, turned), 4);
        paths.AddPolyLine(p, true, 3, 1);
        Wrap node;
        mem.BuildBegin(node);
        o.buildRoadLines(paths, 1, 0.01, 0.1, 0, 1, 0.1, 1.0, 1.0, 0.1, 0.2,
                         e_PAxis(paths.CheckAxis()), 1e-6);
        mem.BuildEnd();
        written[turned] = mem.writtenCurvePts.size();
        Vec3<double> const o0 = place(Vec3<double>(0, 0, 0), turned);
        Vec3<double> const n = place(Vec3<double>(0, 1, 0), turned) - o0;
        double off = 0;
        for (auto const& pts : mem.writtenCurvePts)
            for (Vec3<double> const& q : pts) off = std::max(off, std::fabs((q - o0).Dot(n)));
        EXPECT_LT(off, 1e-9);
    }
    // The solid line's two sides and the dashes from 1, 3, ..., 13 round the 16 long loop.
    EXPECT_EQ(written[0], 9u);
    EXPECT_EQ(written[1], written[0]);
}

} // namespace
