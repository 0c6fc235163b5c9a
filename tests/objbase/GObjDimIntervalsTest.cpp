// Placing a shape with fixed zones: the interval map axis by axis, the gap factor that makes up
// the target length, the offset when nothing stretches, and the placing frame.

#include "CurveMemElements.h"

#include "base/CSys.h"
#include "base/Range.h"
#include "objbase/GObj.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One point at x on the X axis (and 0 elsewhere); the shape's box on X is [0, 10].
struct GObjDimScene {
    CurveMemElements mem;
    GObj o{mem};
    BBox<double> box;
    GObjDimScene(std::vector<double> const& xs) {
        for (double x : xs) o.m_polys.m_pnts.AddPoint(Vec3<double>(x, 0, 0), 4);
        box.Set2Pnt({0, 0, 0}, {10, 0, 0});
    }
    double X(int i) const { return o.m_polys.m_pnts.m_pnts[i].m_pos[0]; }
};

CSys<double> GObjDimFrame(double gx) {
    return CSys<double>(Vec3<double>(gx, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(0, 0, 0));
}

TEST(GObjDimIntervals, FixedZoneKeepsItsScaleGapsStretch) {
    GObjDimScene sc({0, 2, 6, 10});
    DynamicArray<Range<double>> zones[3];
    zones[0].Add(Range<double>(0, 2), 1);
    CSys<double> frame = GObjDimFrame(2.0);
    Vec3<double> fixedScale(1, 1, 1);
    sc.o.TransfShape3D_DimIntervals(frame, fixedScale, zones, sc.box);
    EXPECT_NEAR(sc.X(0), 0.0, 1e-12);
    EXPECT_NEAR(sc.X(1), 2.0, 1e-12) << "the zone keeps scale 1";
    EXPECT_NEAR(sc.X(2), 11.0, 1e-12) << "2 + 4 x 2.25";
    EXPECT_NEAR(sc.X(3), 20.0, 1e-12) << "the whole extent doubles";
}

TEST(GObjDimIntervals, NoZonesScaleByTheAxisLength) {
    GObjDimScene sc({0, 3, 10});
    DynamicArray<Range<double>> zones[3];
    CSys<double> frame = GObjDimFrame(3.0);
    Vec3<double> fixedScale(1, 1, 1);
    sc.o.TransfShape3D_DimIntervals(frame, fixedScale, zones, sc.box);
    EXPECT_NEAR(sc.X(1), 9.0, 1e-12);
    EXPECT_NEAR(sc.X(2), 30.0, 1e-12);
}

TEST(GObjDimIntervals, WholeZoneScalesByTheFixedFactorAndKeepsTheOrigin) {
    GObjDimScene sc({2, 4, 10});
    sc.box.Set2Pnt({2, 0, 0}, {10, 0, 0});
    DynamicArray<Range<double>> zones[3];
    zones[0].Add(Range<double>(2, 10), 1);
    CSys<double> frame = GObjDimFrame(5.0);
    Vec3<double> fixedScale(3, 1, 1);
    sc.o.TransfShape3D_DimIntervals(frame, fixedScale, zones, sc.box);
    // Mapped: x -> 10 + (x - 2) * 3; the local origin (outside every segment) maps to 0.
    EXPECT_NEAR(sc.X(0), 10.0, 1e-12);
    EXPECT_NEAR(sc.X(1), 16.0, 1e-12);
    EXPECT_NEAR(sc.X(2), 34.0, 1e-12);
}

TEST(GObjDimIntervals, FlatAxisCollapsesToZero) {
    GObjDimScene sc({0});
    sc.o.m_polys.m_pnts.m_pnts[0].m_pos = Vec3<double>(1, 0, 5);
    sc.box.Set2Pnt({0, 0, 5}, {10, 0, 5});
    DynamicArray<Range<double>> zones[3];
    CSys<double> frame = GObjDimFrame(1.0);
    Vec3<double> fixedScale(1, 1, 1);
    sc.o.TransfShape3D_DimIntervals(frame, fixedScale, zones, sc.box);
    EXPECT_EQ(sc.o.m_polys.m_pnts.m_pnts[0].m_pos[2], 0.0);
    EXPECT_NEAR(sc.X(0), 1.0, 1e-12);
}

TEST(GObjDimIntervals, OversizedZonesShrinkInsteadOfFolding) {
    GObjDimScene sc({0, 2, 6, 10});
    DynamicArray<Range<double>> zones[3];
    zones[0].Add(Range<double>(0, 2), 1);
    // Fixed zone 2 x 10 = 20 against a target of 10 x 0.5 = 5.
    CSys<double> frame = GObjDimFrame(0.5);
    Vec3<double> fixedScale(10, 1, 1);
    sc.o.TransfShape3D_DimIntervals(frame, fixedScale, zones, sc.box);
    for (int i = 1; i < 4; ++i) EXPECT_GE(sc.X(i), sc.X(i - 1)) << "order kept";
    EXPECT_NEAR(sc.X(3), 5.0, 1e-12) << "the target length";
}

TEST(GObjDimIntervals, EvaluateOutsideEverySegmentIsZero) {
    DynamicArray<Range<double>> src;
    DynamicArray<Range<double>> dst;
    src.Add(Range<double>(0, 0), 2);
    dst.Add(Range<double>(5, 5), 2);
    src.Add(Range<double>(0, 4), 2);
    dst.Add(Range<double>(1, 9), 2);
    EXPECT_NEAR(GObj::TransfShape3D_DimIntervals_Evaluate(src, dst, 0.0), 1.0, 1e-12)
        << "the zero-length segment is passed over";
    EXPECT_NEAR(GObj::TransfShape3D_DimIntervals_Evaluate(src, dst, 2.0), 5.0, 1e-12);
    EXPECT_EQ(GObj::TransfShape3D_DimIntervals_Evaluate(src, dst, 7.0), 0.0);
}

} // namespace
