// The builders that fill any curved segment in place: the cubic Bezier stand-in of an arc
// (ArcBezier, AllocArcBezier) and the cubic whose end tangents follow two rays
// (AllocIsoBezier).

#include "base/BRay.h"
#include "base/DynamicArray.h"
#include "geom/segment/ArcBezier.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

template <class T>
Vec3<T> Bez(ArcBezier<T> const& b, T t) {
    T const s = T(1) - t;
    return b.m_p0 * (s * s * s) + b.m_p1 * (T(3) * s * s * t) + b.m_p2 * (T(3) * s * t * t) +
           b.m_p3 * (t * t * t);
}

template <class T>
void SegBuildExpectNear3(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

template <class T>
class SegBuildT : public ::testing::Test {};
using RealTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(SegBuildT, RealTypes);

} // namespace

// The arc of sweep s on a circle of radius r: S and E on the circle, C where the end tangents
// meet. The Bezier keeps its ends, leaves along the legs, and stays close to the circle (the
// classic handle length makes the midpoint exact and the radial error tiny).
TYPED_TEST(SegBuildT, ArcBezierFollowsTheCircle) {
    using T = TypeParam;
    using V = Vec3<T>;
    struct Case {
        double sweep, r;
        double maxErr; // relative radial error of the standard cubic approximation
    };
    std::vector<Case> const cases = {
        {std::numbers::pi / 2, 1.0, 2.8e-4},
        {std::numbers::pi / 3, 5.0, 3e-5},
        {0.2, 40.0, 1e-7},
        {2.5, 0.5, 5e-3},
    };
    T const eps = std::is_same_v<T, float> ? T(1e-5) : T(1e-12);
    for (Case const& c : cases) {
        T const r = T(c.r);
        V const centre(T(1), T(-2), T(3));
        V const s = centre + V(r, 0, 0);
        V const e = centre + V(r * T(std::cos(c.sweep)), r * T(std::sin(c.sweep)), 0);
        V const corner = centre + V(T(std::cos(c.sweep / 2)), T(std::sin(c.sweep / 2)), 0) *
                                      (r / T(std::cos(c.sweep / 2)));
        ArcBezier<T> const bz(s, corner, e);
        EXPECT_TRUE(bz.IsValid());
        SegBuildExpectNear3(bz.m_p0, s, T(0));
        SegBuildExpectNear3(bz.m_p3, e, T(0));
        // Handle length (4/3)·tan(sweep/4)·r along each leg.
        T const k = T(4.0 / 3.0 * std::tan(c.sweep / 4)) * r;
        SegBuildExpectNear3(bz.m_p1, s + (corner - s).Unit() * k, eps * r * 10);
        SegBuildExpectNear3(bz.m_p2, e + (corner - e).Unit() * k, eps * r * 10);
        SegBuildExpectNear3(Bez(bz, T(0.5)), centre + (corner - centre).Unit() * r, eps * r * 10);
        for (int j = 0; j <= 20; ++j) {
            T const d = Bez(bz, T(j) / 20).Dist(centre);
            EXPECT_NEAR(d, r, T(c.maxErr) * r + eps * r * 10) << c.sweep << " " << j;
        }
    }
}

TYPED_TEST(SegBuildT, ArcBezierDegenerateInput) {
    using T = TypeParam;
    using V = Vec3<T>;
    // Straight on: the cubic of the straight path, handles two thirds of the way to the corner.
    ArcBezier<T> const st(V(0, 0, 0), V(3, 0, 0), V(6, 0, 0));
    EXPECT_TRUE(st.IsValid());
    SegBuildExpectNear3(st.m_p1, V(2, 0, 0), T(1e-6));
    SegBuildExpectNear3(st.m_p2, V(4, 0, 0), T(1e-6));
    // Zero legs: finite, the handle on a zero leg stays at its end.
    ArcBezier<T> const z1(V(1, 1, 0), V(1, 1, 0), V(4, 1, 0));
    EXPECT_TRUE(z1.IsValid());
    SegBuildExpectNear3(z1.m_p1, V(1, 1, 0), T(0));
    ArcBezier<T> const z2(V(0, 0, 0), V(2, 0, 0), V(2, 0, 0));
    EXPECT_TRUE(z2.IsValid());
    SegBuildExpectNear3(z2.m_p2, V(2, 0, 0), T(0));
    // All three points the same.
    ArcBezier<T> const z3(V(1, 2, 3), V(1, 2, 3), V(1, 2, 3));
    EXPECT_TRUE(z3.IsValid());
    // Input that is no number is told apart.
    ArcBezier<T> const bad(V(std::numeric_limits<T>::quiet_NaN(), 0, 0), V(1, 1, 0), V(0, 1, 0));
    EXPECT_FALSE(bad.IsValid());
}

TYPED_TEST(SegBuildT, AllocArcBezierFillsBothCurvedKinds) {
    using T = TypeParam;
    using V = Vec3<T>;
    V const s(1, 0, 0), c(1, 1, 0), e(0, 1, 0);
    ArcBezier<T> const bz(s, c, e);
    BSplineSegment<T> b;
    NurbsSegment<T> n;
    n.m_id = 4;
    for (BaseSegment<T>* seg :
         {static_cast<BaseSegment<T>*>(&b), static_cast<BaseSegment<T>*>(&n)}) {
        seg->AllocArcBezier(s, c, e);
        ASSERT_EQ(seg->Count(), 4);
        ASSERT_EQ(seg->Degree(), 3);
        std::vector<T> const knots = {0, 0, 0, 0, 1, 1, 1, 1};
        ASSERT_EQ(seg->Knot()->Length(), 8);
        for (int i = 0; i < 8; ++i) EXPECT_EQ((*seg->Knot())[i], knots[i]);
        V const want[4] = {bz.m_p0, bz.m_p1, bz.m_p2, bz.m_p3};
        for (int i = 0; i < 4; ++i) {
            SegBuildExpectNear3(seg->PC(i).CalcCp(), want[i], T(0));
            EXPECT_EQ(seg->PC(i).m_refresh, -1);
            EXPECT_EQ(seg->PC(i).m_pnt, -1);
            EXPECT_EQ(seg->Weight(i), T(1));
        }
        EXPECT_FALSE(seg->m_closed);
        EXPECT_TRUE(seg->m_box.valid);
        SegBuildExpectNear3(seg->m_box.max, V(1, 1, 0), T(0));
        for (int j = 0; j <= 10; ++j) {
            V p;
            seg->CalcPnt(p, T(j) / 10);
            SegBuildExpectNear3(p, Bez(bz, T(j) / 10), T(std::is_same_v<T, float> ? 1e-6 : 1e-14));
        }
    }
    EXPECT_EQ(n.m_id, 4);
    // The line kind has no room for four control points and stays a line.
    LineSegment<T> l(V(0, 0, 0), V(1, 0, 0));
    l.AllocArcBezier(s, c, e);
    EXPECT_EQ(l.Count(), 2);
}

TEST(SegBuild, AllocIsoBezierFollowsTheRays) {
    using V = Vec3<double>;
    struct Case {
        BRay<double> a;
        V p1, p2;
        BRay<double> b;
    };
    std::vector<Case> const cases = {
        {BRay<double>(V(0, 0, 0), V(1, 0, 0)), V(1, 1, 0), V(3, 1, 0),
         BRay<double>(V(4, 0, 0), V(1, -1, 0))},
        {BRay<double>(V(0, 0, 0), V(0, 1, 0)), V(1, 2, 1), V(2, 2, 2),
         BRay<double>(V(3, 0, 3), V(1, 0, -1))},
    };
    for (Case const& c : cases) {
        for (bool nurbs : {false, true}) {
            BSplineSegment<double> b;
            NurbsSegment<double> n;
            BaseSegment<double>& seg =
                nurbs ? static_cast<BaseSegment<double>&>(n) : static_cast<BaseSegment<double>&>(b);
            ASSERT_TRUE(seg.AllocIsoBezier(c.a, c.p1, c.p2, c.b));
            ASSERT_EQ(seg.Count(), 4);
            EXPECT_EQ(seg.Degree(), 3);
            V p;
            seg.CalcPnt(p, seg.StartT());
            SegBuildExpectNear3(p, c.a.origin, 1e-12);
            seg.CalcPnt(p, seg.EndT());
            SegBuildExpectNear3(p, c.b.origin, 1e-12);
            // The second and the second-to-last control points lie on the lines of the rays, so
            // the end tangents are along the rays.
            V const q1 = seg.PC(1).CalcCp() - c.a.origin;
            V const q2 = seg.PC(2).CalcCp() - c.b.origin;
            EXPECT_NEAR(q1.Cross(c.a.direction).Length(), 0, 1e-12);
            EXPECT_NEAR(q2.Cross(c.b.direction).Length(), 0, 1e-12);
            V t0, t1;
            seg.CalcTan(t0, seg.StartT());
            seg.CalcTan(t1, seg.EndT());
            EXPECT_NEAR(t0.Cross(c.a.direction.Unit()).Length(), 0, 1e-12);
            EXPECT_NEAR(t1.Cross(c.b.direction.Unit()).Length(), 0, 1e-12);
        }
    }
    // Points in a line give the straight piece between the ray origins.
    BSplineSegment<double> l;
    ASSERT_TRUE(l.AllocIsoBezier(BRay<double>(V(0, 0, 0), V(0, 1, 0)), V(1, 0, 0), V(2, 0, 0),
                                 BRay<double>(V(3, 0, 0), V(0, 1, 0))));
    EXPECT_EQ(l.Count(), 2);
    // One point repeated: the degenerate straight piece at that point, nothing non-finite.
    NurbsSegment<double> u;
    ASSERT_TRUE(u.AllocIsoBezier(BRay<double>(V(1, 1, 1), V(1, 0, 0)), V(1, 1, 1), V(1, 1, 1),
                                 BRay<double>(V(1, 1, 1), V(1, 0, 0))));
    EXPECT_EQ(u.Count(), 2);
    SegBuildExpectNear3(u.PC(1).CalcCp(), V(1, 1, 1), 0.0);
}
