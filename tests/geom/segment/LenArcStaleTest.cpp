// The arc-length cache never answers for a shape the segment no longer has: any edit that
// changes control points, weights or knots makes it count as empty until it is built again.

#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

template <class T>
class LenArcStaleT : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(LenArcStaleT, Reals);

template <class T>
NurbsSegment<T> QuarterCircle() {
    DynamicArray<Vec3<T>> pos;
    pos.Add(Vec3<T>(1, 0, 0), 3);
    pos.Add(Vec3<T>(1, 1, 0), 3);
    pos.Add(Vec3<T>(0, 1, 0), 3);
    DynamicArray<T> w;
    w.Add(T(1), 3);
    w.Add(T(std::sqrt(0.5)), 3);
    w.Add(T(1), 3);
    return NurbsSegment<T>(pos, &w, e_p2, false);
}

template <class T>
T LenArcStaleTol() {
    return sizeof(T) == 8 ? T(1e-10) : T(1e-5);
}

} // namespace

TYPED_TEST(LenArcStaleT, MovedControlPointsLeaveNoOldLength) {
    using T = TypeParam;
    NurbsSegment<T> seg = QuarterCircle<T>();
    T const quarter = T(std::acos(-1.0) / 2);
    EXPECT_NEAR(seg.AllocLength(LenArcStaleTol<T>()), quarter, sizeof(T) == 8 ? 1e-7 : 1e-4);
    ASSERT_TRUE(seg.IsLength());
    // Evaluating does not change the shape: the cache stays.
    Vec3<T> p;
    seg.CalcPnt(p, T(0.3));
    EXPECT_TRUE(seg.IsLength());

    // Doubling the circle in place, as any in-place edit would.
    for (int i = 0; i < seg.Count(); ++i) seg.m_cp[i].m_pw = seg.m_cp[i].m_pw * T(2);
    for (int i = 0; i < seg.Count(); ++i) seg.m_cp[i].m_pw.w /= T(2);
    EXPECT_FALSE(seg.IsLength());
    EXPECT_EQ(seg.CalcLength(), T(0));
    EXPECT_EQ(seg.CalcLength(T(0.5)), T(0));
    EXPECT_EQ(seg.CalcLengthT(T(1)), T(-1));

    EXPECT_NEAR(seg.AllocLength(LenArcStaleTol<T>()), 2 * quarter, sizeof(T) == 8 ? 1e-7 : 1e-4);
    EXPECT_TRUE(seg.IsLength());
}

TYPED_TEST(LenArcStaleT, WeightAndKnotEditsLeaveNoOldLength) {
    using T = TypeParam;
    NurbsSegment<T> seg = QuarterCircle<T>();
    seg.AllocLength(LenArcStaleTol<T>());
    seg.m_cp[1].m_pw = seg.m_cp[1].m_pw * T(1.5); // the weight alone changes
    EXPECT_FALSE(seg.IsLength());
    EXPECT_EQ(seg.CalcLength(), T(0));

    seg.AllocLength(LenArcStaleTol<T>());
    ASSERT_TRUE(seg.IsLength());
    seg.m_knot[3] = T(2); // stretches the parameter range
    seg.m_knot[4] = T(2);
    seg.m_knot[5] = T(2);
    EXPECT_FALSE(seg.IsLength());
}

TYPED_TEST(LenArcStaleT, BSplineMovesLeaveNoOldLength) {
    using T = TypeParam;
    DynamicArray<Vec3<T>> pos;
    for (int i = 0; i < 6; ++i) pos.Add(Vec3<T>(T(i), T(i % 2), T(0)), 6);
    BSplineSegment<T> seg(pos, e_p3, false);
    T const before = seg.AllocLength(LenArcStaleTol<T>());
    ASSERT_GT(before, T(0));
    seg.m_cp[2].m_cp.y += T(3);
    EXPECT_FALSE(seg.IsLength());
    EXPECT_EQ(seg.CalcLength(), T(0));
    T const after = seg.AllocLength(LenArcStaleTol<T>());
    EXPECT_GT(after, before);
    EXPECT_EQ(seg.CalcLength(), after);
}
