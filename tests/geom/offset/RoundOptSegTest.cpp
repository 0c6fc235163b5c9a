// The rounding segment between two rays: it runs from one ray's origin to the other's, shaped
// by the rounding set's mode, for double and float alike.

#include "geom/offset/RoundOpt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

template <class T>
class RoundOptSegTest : public ::testing::Test {};
using RoundOptSegTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(RoundOptSegTest, RoundOptSegTypes);

template <class T>
Vec3<T> RoundSegV(double x, double y) {
    return Vec3<T>(T(x), T(y), T(0));
}

template <class T>
double RoundSegDist(Vec3<T> const& a, Vec3<T> const& b) {
    return double((a - b).Length());
}

template <class T>
double RoundSegEps() {
    return sizeof(T) == sizeof(double) ? 1e-9 : 1e-4;
}

// Two rays that meet at the origin at a right angle, their origins one unit away: one on -x
// pointing along +x, one on +y pointing along -y.
template <class T>
void RoundSegCorner(BRay<T>& a, BRay<T>& b) {
    a = BRay<T>(RoundSegV<T>(-1, 0), RoundSegV<T>(1, 0));
    b = BRay<T>(RoundSegV<T>(0, 1), RoundSegV<T>(0, -1));
}

} // namespace

TYPED_TEST(RoundOptSegTest, ChamferJoinsTheTwoRayOrigins) {
    using T = TypeParam;
    BRay<T> a;
    BRay<T> b;
    RoundSegCorner(a, b);
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_chamfer;
    std::unique_ptr<BaseSegment<T>> seg(opt.CalcRoundSeg(a, b, e_SegLine));
    ASSERT_NE(seg, nullptr);
    EXPECT_TRUE(seg->IsLSEG());
    Vec3<T> s;
    Vec3<T> e;
    seg->CalcPnt(s, seg->StartT());
    seg->CalcPnt(e, seg->EndT());
    EXPECT_NEAR(RoundSegDist(s, a.origin), 0.0, RoundSegEps<T>());
    EXPECT_NEAR(RoundSegDist(e, b.origin), 0.0, RoundSegEps<T>());
    EXPECT_NEAR(double(seg->CalcLength()), std::sqrt(2.0), RoundSegEps<T>() * 10);
}

TYPED_TEST(RoundOptSegTest, BlendReachesSeventyPercentTowardsTheCorner) {
    using T = TypeParam;
    BRay<T> a;
    BRay<T> b;
    RoundSegCorner(a, b);
    RoundOpt opt; // blend, scale 0.7
    std::unique_ptr<BaseSegment<T>> seg(opt.CalcRoundSeg(a, b, e_SegBSpline));
    ASSERT_NE(seg, nullptr);
    ASSERT_EQ(seg->Count(), 4);
    Vec3<T> p[4];
    for (int k = 0; k < 4; ++k) seg->CalcCp(p[k], k);
    EXPECT_NEAR(RoundSegDist(p[0], a.origin), 0.0, RoundSegEps<T>());
    EXPECT_NEAR(RoundSegDist(p[1], RoundSegV<T>(-0.3, 0)), 0.0, RoundSegEps<T>());
    EXPECT_NEAR(RoundSegDist(p[2], RoundSegV<T>(0, 0.3)), 0.0, RoundSegEps<T>());
    EXPECT_NEAR(RoundSegDist(p[3], b.origin), 0.0, RoundSegEps<T>());
}

TYPED_TEST(RoundOptSegTest, FilletIsAQuarterCircleTangentToBothRays) {
    using T = TypeParam;
    BRay<T> a;
    BRay<T> b;
    RoundSegCorner(a, b);
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_fillet;
    std::unique_ptr<BaseSegment<T>> seg(opt.CalcRoundSeg(a, b, e_SegNurbs));
    ASSERT_NE(seg, nullptr);
    // Centre (-1, 1), radius 1: every point of the arc lies on that circle.
    for (int k = 0; k <= 8; ++k) {
        T const t = seg->StartT() + (seg->EndT() - seg->StartT()) * T(k) / T(8);
        Vec3<T> q;
        seg->CalcPnt(q, t);
        EXPECT_NEAR(RoundSegDist(q, RoundSegV<T>(-1, 1)), 1.0, RoundSegEps<T>() * 50) << k;
    }
}

TYPED_TEST(RoundOptSegTest, ParallelRaysStayFiniteAndAnUnknownModeGivesNothing) {
    using T = TypeParam;
    BRay<T> a(RoundSegV<T>(0, 0), RoundSegV<T>(1, 0));
    BRay<T> b(RoundSegV<T>(0, 1), RoundSegV<T>(1, 0));
    RoundOpt opt;
    // Rays that never meet make no corner to speak of; whatever comes back is finite.
    std::unique_ptr<BaseSegment<T>> par(opt.CalcRoundSeg(a, b, e_SegBSpline));
    if (par != nullptr) {
        for (int k = 0; k < par->Count(); ++k) {
            Vec3<T> p;
            par->CalcCp(p, k);
            EXPECT_TRUE(std::isfinite(double(p.x)) && std::isfinite(double(p.y))) << k;
        }
    }
    RoundSegCorner(a, b);
    opt.m_mode = 7;
    std::unique_ptr<BaseSegment<T>> none(opt.CalcRoundSeg(a, b, e_SegBSpline));
    EXPECT_EQ(none, nullptr);
}
