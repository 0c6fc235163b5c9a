// The legacy line intersection of the cut lists: the dispatcher, two-point segments as chords
// (crossing, parallel, overlapping, sharing a joint) and the ray against a segment.

#include "CutSegLegRef.h"

#include "base/BRay.h"
#include "base/CwAcw.h"

#include <cmath>
#include <limits>

using namespace legref;

template <class T>
class LegacyLineIntT : public ::testing::Test {};
using RealTypesLine = ::testing::Types<double, float>;
TYPED_TEST_SUITE(LegacyLineIntT, RealTypesLine);

namespace {

template <class T>
std::unique_ptr<NurbsSegment<T>> Line2(P3 a, P3 b, double t0 = 0, double t1 = 1,
                                       std::vector<int> const& idx = {}) {
    return LegNurbs<T>({a, b}, {t0, t0, t1, t1}, 1, idx);
}

} // namespace

TYPED_TEST(LegacyLineIntT, CrossingLinesShareOneNewToken) {
    using T = TypeParam;
    T const tol = Tol<T>();
    LineSegment<T> a(V<T>(0, 0), V<T>(4, 4));
    LineSegment<T> b(V<T>(0, 4), V<T>(4, 0));
    for (e_PAxis ax : {e_PAxisPosZ, e_PAxisPersp}) {
        CutSegLeg<T> la(a, nullptr, nullptr);
        CutSegLeg<T> lb(b, nullptr, nullptr);
        Container<Index> tokens;
        EXPECT_TRUE(la.IntersectLineSeg(tokens, lb, false, ax, tol));
        ASSERT_EQ(la.cuts.Length(), 1);
        ASSERT_EQ(lb.cuts.Length(), 1);
        ASSERT_EQ(tokens.Length(), 1);
        EXPECT_EQ(tokens[0]->m_val, -1);
        EXPECT_EQ(la.cuts[0]->index.GetObj(), tokens[0]);
        EXPECT_EQ(lb.cuts[0]->index.GetObj(), tokens[0]);
        EXPECT_NEAR(la.cuts[0]->t, 0.5, 1e-6);
        EXPECT_NEAR(lb.cuts[0]->t, 0.5, 1e-6);
        EXPECT_NEAR(la.cuts[0]->pos.m_obj->Dist(V<T>(2, 2)), 0.0, 1e-5);
        // Positions within the tolerance of each other are made one.
        EXPECT_EQ(*la.cuts[0]->pos.m_obj, *lb.cuts[0]->pos.m_obj);
        // The same pair again adds nothing.
        EXPECT_TRUE(la.IntersectLineSeg(tokens, lb, false, ax, tol));
        EXPECT_EQ(la.cuts.Length(), 1);
        EXPECT_EQ(tokens.Length(), 1);
    }
    // Lines that do not reach each other, and a list against itself.
    LineSegment<T> c(V<T>(10, 0), V<T>(11, 5));
    CutSegLeg<T> la(a, nullptr, nullptr);
    CutSegLeg<T> lc(c, nullptr, nullptr);
    Container<Index> tokens;
    EXPECT_FALSE(la.IntersectLineSeg(tokens, lc, false, e_PAxisPosZ, tol));
    EXPECT_FALSE(la.IntersectLineSeg(tokens, la, false, e_PAxisPosZ, tol));
    EXPECT_EQ(la.cuts.Length() + lc.cuts.Length(), 0);
    EXPECT_EQ(tokens.Length(), 0);
}

TYPED_TEST(LegacyLineIntT, CollinearOverlapCutsEachEndOnTheOtherChord) {
    using T = TypeParam;
    T const tol = Tol<T>();
    LineSegment<T> a(V<T>(0, 0), V<T>(10, 0));
    LineSegment<T> b(V<T>(4, 0), V<T>(14, 0));
    CutSegLeg<T> la(a, nullptr, nullptr);
    CutSegLeg<T> lb(b, nullptr, nullptr);
    Container<Index> tokens;
    EXPECT_TRUE(la.IntersectLineSeg(tokens, lb, false, e_PAxisPosZ, tol));
    // A1 = (10, 0) lies on b at 0.6; B0 = (4, 0) lies on a at 0.4.
    ASSERT_EQ(la.cuts.Length(), 1);
    ASSERT_EQ(lb.cuts.Length(), 1);
    EXPECT_NEAR(la.cuts[0]->t, 0.4, 1e-6);
    EXPECT_NEAR(lb.cuts[0]->t, 0.6, 1e-6);
    EXPECT_EQ(tokens.Length(), 2);
    // Each with a token of its own that no cut of the partner shares.
    EXPECT_NE(la.cuts[0]->index.GetObj(), nullptr);
    EXPECT_NE(lb.cuts[0]->index.GetObj(), nullptr);
    EXPECT_FALSE(la.cuts[0]->index == lb.cuts[0]->index);
    EXPECT_EQ(la.cuts[0]->index.Block()->m_cnt, 2);

    // Containment: both ends of the short line cut the long one.
    LineSegment<T> s(V<T>(2, 0), V<T>(3, 0));
    CutSegLeg<T> la2(a, nullptr, nullptr);
    CutSegLeg<T> ls(s, nullptr, nullptr);
    EXPECT_TRUE(la2.IntersectLineSeg(tokens, ls, false, e_PAxisPosZ, tol));
    ASSERT_EQ(la2.cuts.Length(), 2);
    EXPECT_NEAR(la2.cuts[0]->t, 0.2, 1e-6);
    EXPECT_NEAR(la2.cuts[1]->t, 0.3, 1e-6);
    EXPECT_EQ(ls.cuts.Length(), 0);

    // Touching end to end: nothing.
    LineSegment<T> e(V<T>(10, 0), V<T>(20, 0));
    CutSegLeg<T> la3(a, nullptr, nullptr);
    CutSegLeg<T> le(e, nullptr, nullptr);
    int const before = tokens.Length();
    EXPECT_FALSE(la3.IntersectLineSeg(tokens, le, false, e_PAxisPosZ, tol));
    EXPECT_EQ(la3.cuts.Length() + le.cuts.Length(), 0);
    EXPECT_EQ(tokens.Length(), before);
}

TYPED_TEST(LegacyLineIntT, NearlyParallelCountsAsParallel) {
    using T = TypeParam;
    T const tol = T(1e-3);
    // At 5e-5 rad, crossing in the middle of both: only ends on the other chord would count.
    LineSegment<T> a(V<T>(-10, 0), V<T>(10, 0));
    LineSegment<T> b(V<T>(-10, -0.0005), V<T>(10, 0.0005));
    CutSegLeg<T> la(a, nullptr, nullptr);
    CutSegLeg<T> lb(b, nullptr, nullptr);
    Container<Index> tokens;
    EXPECT_FALSE(la.IntersectLineSeg(tokens, lb, false, e_PAxisPosZ, tol));
    EXPECT_EQ(la.cuts.Length() + lb.cuts.Length(), 0);
    // The same seen from the reversed direction (angle near pi).
    LineSegment<T> br(V<T>(10, 0.0005), V<T>(-10, -0.0005));
    CutSegLeg<T> lbr(br, nullptr, nullptr);
    EXPECT_FALSE(la.IntersectLineSeg(tokens, lbr, false, e_PAxisPosZ, tol));
    EXPECT_EQ(la.cuts.Length() + lbr.cuts.Length(), 0);
    // A zero-length chord is parallel to everything: its point on the chord cuts it.
    LineSegment<T> z(V<T>(3, 0), V<T>(3, 0));
    CutSegLeg<T> lz(z, nullptr, nullptr);
    EXPECT_TRUE(la.IntersectLineSeg(tokens, lz, false, e_PAxisPosZ, tol));
    ASSERT_EQ(la.cuts.Length(), 1);
    EXPECT_NEAR(la.cuts[0]->t, 0.65, 1e-6);
}

TYPED_TEST(LegacyLineIntT, SharedJointIsNoCut) {
    using T = TypeParam;
    T const tol = Tol<T>();
    // Joined through stored point 1.
    LineSegment<T> a(V<T>(0, 0), V<T>(2, 2), 0, 1, -1);
    LineSegment<T> b(V<T>(2, 2), V<T>(4, 0), 1, 2, -1);
    for (bool same : {false, true}) {
        CutSegLeg<T> la(a, nullptr, nullptr);
        CutSegLeg<T> lb(b, nullptr, nullptr);
        Container<Index> tokens;
        EXPECT_FALSE(la.IntersectLineSeg(tokens, lb, same, e_PAxisPosZ, tol)) << same;
        EXPECT_EQ(la.cuts.Length() + lb.cuts.Length(), 0);
    }
    // Without a shared stored point the ends that meet are a cut pair at the two ends.
    LineSegment<T> fa(V<T>(0, 0), V<T>(2, 2));
    LineSegment<T> fb(V<T>(2, 2), V<T>(4, 0));
    CutSegLeg<T> la(fa, nullptr, nullptr);
    CutSegLeg<T> lb(fb, nullptr, nullptr);
    Container<Index> tokens;
    EXPECT_TRUE(la.IntersectLineSeg(tokens, lb, false, e_PAxisPosZ, tol));
    ASSERT_EQ(la.cuts.Length(), 1);
    ASSERT_EQ(lb.cuts.Length(), 1);
    EXPECT_EQ(la.cuts[0]->t, T(1));
    EXPECT_EQ(lb.cuts[0]->t, T(0));
    EXPECT_TRUE(la.cuts[0]->index == lb.cuts[0]->index);
}

TYPED_TEST(LegacyLineIntT, SameCurveJointPositionsGiveNothing) {
    using T = TypeParam;
    T const tol = Tol<T>();
    // Collinear and overlapping, this one's start on the other's end (and the reverse).
    LineSegment<T> a(V<T>(0, 0), V<T>(10, 0));
    LineSegment<T> b(V<T>(5, 0), V<T>(0, 0));
    LineSegment<T> c(V<T>(10, 0), V<T>(3, 0));
    for (LineSegment<T>* o : {&b, &c}) {
        CutSegLeg<T> la(a, nullptr, nullptr);
        CutSegLeg<T> lo(*o, nullptr, nullptr);
        Container<Index> tokens;
        EXPECT_FALSE(la.IntersectLineSeg(tokens, lo, true, e_PAxisPosZ, tol));
        EXPECT_EQ(la.cuts.Length() + lo.cuts.Length(), 0);
        // Without the flag the overlap is cut.
        EXPECT_TRUE(la.IntersectLineSeg(tokens, lo, false, e_PAxisPosZ, tol));
        EXPECT_GT(la.cuts.Length() + lo.cuts.Length(), 0);
    }
}

TYPED_TEST(LegacyLineIntT, ParametersMapOntoTheSegmentRange) {
    using T = TypeParam;
    T const tol = Tol<T>();
    // Two-point NURBS segments over 2 .. 4.
    auto a = Line2<T>({0, 0, 0}, {10, 0, 0}, 2, 4);
    auto b = Line2<T>({2, 0, 0}, {20, 0, 0}, 2, 4);
    CutSegLeg<T> la(*a, nullptr, nullptr);
    CutSegLeg<T> lb(*b, nullptr, nullptr);
    Container<Index> tokens;
    EXPECT_TRUE(la.IntersectLineSeg(tokens, lb, false, e_PAxisPosZ, tol));
    ASSERT_EQ(la.cuts.Length(), 1);
    ASSERT_EQ(lb.cuts.Length(), 1);
    EXPECT_NEAR(la.cuts[0]->t, 2.4, 1e-5); // B0 at 0.2 of a
    EXPECT_NEAR(lb.cuts[0]->t, 2 + 2 * (8.0 / 18.0), 1e-5);
    for (CutSegLeg<T>* l : {&la, &lb}) {
        EXPECT_GT(l->cuts[0]->t, T(2));
        EXPECT_LT(l->cuts[0]->t, T(4));
        Vec3<T> p;
        l->seg->CalcPnt(p, l->cuts[0]->t);
        EXPECT_NEAR(p.Dist(*l->cuts[0]->pos.m_obj), 0.0, 1e-4);
    }
    // A crossing too.
    auto c = Line2<T>({5, -5, 0}, {5, 5, 0}, 2, 4);
    CutSegLeg<T> la2(*a, nullptr, nullptr);
    CutSegLeg<T> lc(*c, nullptr, nullptr);
    EXPECT_TRUE(la2.IntersectLineSeg(tokens, lc, false, e_PAxisPosZ, tol));
    EXPECT_NEAR(la2.cuts[0]->t, 3.0, 1e-5);
    EXPECT_NEAR(lc.cuts[0]->t, 3.0, 1e-5);
}

TYPED_TEST(LegacyLineIntT, DispatcherChoosesChordsOrBubbles) {
    using T = TypeParam;
    T const tol = Tol<T>();
    // Two-point segments joined through a stored point: the chords know the joint and give no
    // cut, while the bubble method (used on them directly) finds the meeting of the ends.
    auto a = Line2<T>({0, 0, 0}, {2, 2, 0}, 0, 1, {0, 1});
    auto b = Line2<T>({2, 2, 0}, {4, 0, 0}, 0, 1, {1, 2});
    {
        CutSegLeg<T> la(*a, nullptr, nullptr);
        CutSegLeg<T> lb(*b, nullptr, nullptr);
        Container<Index> tokens;
        EXPECT_EQ(la.IntersectSeg(tokens, lb, false, e_PAxisPosZ, tol), 0);
        EXPECT_EQ(la.cuts.Length() + lb.cuts.Length(), 0);
        EXPECT_EQ(la.IntersectCurSeg(tokens, lb, false, e_PAxisPosZ, tol), 1);
        EXPECT_EQ(la.cuts.Length(), 1);
    }
    // Curved segments: the parabola's chord is parallel to the line y = 0.25, so the chord
    // method finds nothing; the dispatcher takes the bubbles and finds both crossings.
    auto up = ParabolaUp<T>();
    auto flat = LegNurbs<T>({{-2, 0.25, 0}, {0, 0.25, 0}, {2, 0.25, 0}}, {0, 0, 0, 1, 1, 1}, 2);
    {
        CutSegLeg<T> lu(*up, nullptr, nullptr);
        CutSegLeg<T> lf(*flat, nullptr, nullptr);
        Container<Index> tokens;
        EXPECT_FALSE(lu.IntersectLineSeg(tokens, lf, false, e_PAxisPosZ, tol));
        EXPECT_EQ(lu.cuts.Length(), 0);
        EXPECT_EQ(lu.IntersectSeg(tokens, lf, false, e_PAxisPosZ, tol), 2);
        ASSERT_EQ(lu.cuts.Length(), 2);
        EXPECT_NEAR(lu.cuts[0]->t, 0.25, 1e-3);
        EXPECT_NEAR(lu.cuts[1]->t, 0.75, 1e-3);
        EXPECT_NEAR(lf.cuts[0]->t, 0.375, 1e-3);
        EXPECT_NEAR(lf.cuts[1]->t, 0.625, 1e-3);
    }
    // A line against a curve goes to the bubbles too.
    LineSegment<T> cross(V<T>(-2, 0.25), V<T>(2, 0.25));
    CutSegLeg<T> lu(*up, nullptr, nullptr);
    CutSegLeg<T> lx(cross, nullptr, nullptr);
    Container<Index> tokens;
    EXPECT_EQ(lx.IntersectSeg(tokens, lu, false, e_PAxisPosZ, tol), 2);
    EXPECT_EQ(tokens.Length(), 2);
}

TYPED_TEST(LegacyLineIntT, RaySidesOnACurve) {
    using T = TypeParam;
    T const tol = Tol<T>();
    auto up = ParabolaUp<T>();
    BRay<T> ray;
    ray.origin = V<T>(-2, 0.25);
    ray.direction = V<T>(1, 0);
    struct Case {
        int side;
        bool expect;
    };
    // At (-0.5, 0.25) the parabola runs down and to the right: its tangent turns clockwise from
    // the direction back to the ray's origin.
    for (Case c : {Case{-1, true}, Case{0, true}, Case{1, false}, Case{5, false}}) {
        CutSegLeg<T> list(*up, e_PAxisPosZ);
        Vec3<T> hit = V<T>(99, 99);
        EXPECT_EQ(list.IntersectRay2D(hit, ray, e_CwAcw(c.side), e_PAxisPosZ, tol), c.expect)
            << c.side;
        EXPECT_NEAR(hit.x, -0.5, 1e-3) << c.side; // the crossing nearest the origin
        EXPECT_NEAR(hit.y, 0.25, 1e-3);
        // The crossings stay in the list, their tokens gone with the temporary container.
        ASSERT_EQ(list.cuts.Length(), 2);
        EXPECT_EQ(list.cuts[0]->index.GetObj(), nullptr);
        EXPECT_NE(list.cuts[0]->index.Block(), nullptr);
    }
    // From the other side the first crossing is at (0.5, 0.25), crossed the other way round.
    BRay<T> back;
    back.origin = V<T>(2, 0.25);
    back.direction = V<T>(-1, 0);
    {
        CutSegLeg<T> list(*up, e_PAxisPosZ);
        Vec3<T> hit;
        EXPECT_TRUE(list.IntersectRay2D(hit, back, e_CwAcw(0), e_PAxisPosZ, tol));
        EXPECT_NEAR(hit.x, 0.5, 1e-3);
    }
    {
        CutSegLeg<T> list(*up, e_PAxisPosZ);
        Vec3<T> hit;
        EXPECT_FALSE(list.IntersectRay2D(hit, back, e_CwAcw(1), e_PAxisPosZ, tol));
    }
}

TYPED_TEST(LegacyLineIntT, RayOnALineMissesAndOppositeSides) {
    using T = TypeParam;
    T const tol = Tol<T>();
    LineSegment<T> seg(V<T>(0, -1), V<T>(0, 1));
    BRay<T> ray;
    ray.origin = V<T>(-3, 0);
    ray.direction = V<T>(1, 0);
    bool answers[2];
    for (int side = 0; side < 2; ++side) {
        CutSegLeg<T> list(seg, e_PAxisPosZ);
        Vec3<T> hit;
        answers[side] = list.IntersectRay2D(hit, ray, e_CwAcw(side), e_PAxisPosZ, tol);
        EXPECT_NEAR(hit.Dist(V<T>(0, 0)), 0.0, 1e-5);
    }
    EXPECT_NE(answers[0], answers[1]);
    // The segment runs up (+y), the way back to the origin is -x: anticlockwise.
    EXPECT_TRUE(answers[1]);

    // A ray that passes the bubble by more than the tolerance leaves the hit point alone.
    BRay<T> miss;
    miss.origin = V<T>(-3, 5);
    miss.direction = V<T>(1, 0);
    CutSegLeg<T> list(seg, e_PAxisPosZ);
    Vec3<T> hit = V<T>(7, 7);
    EXPECT_FALSE(list.IntersectRay2D(hit, miss, e_CwAcw(-1), e_PAxisPosZ, tol));
    EXPECT_EQ(hit, V<T>(7, 7));
    EXPECT_EQ(list.cuts.Length(), 0);
    // Pointing away: the line of the ray reaches the bubble but the ray does not meet it.
    BRay<T> away;
    away.origin = V<T>(-3, 0);
    away.direction = V<T>(-1, 0);
    EXPECT_FALSE(list.IntersectRay2D(hit, away, e_CwAcw(-1), e_PAxisPosZ, tol));
    EXPECT_EQ(hit, V<T>(7, 7));
    // Perspective axes are refused.
    EXPECT_FALSE(list.IntersectRay2D(hit, ray, e_CwAcw(-1), e_PAxisPersp, tol));
}
