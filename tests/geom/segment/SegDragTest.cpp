/*
 * Checks that dragging a point of a segment moves the right control points by the right amount.
 * The edge functions are tested first on bare end points, then DragFootPnt on two-point segments
 * and on curves, where it shifts control points so that the curve at parameter t reaches a target
 * and returns the indexes of those it chose. The curve tests mostly follow one path: build a
 * segment, copy its control points, drag, then compare the copy and the evaluated point with the
 * result. A drag changes the segment in place, so tests that need a fresh start build a new one.
 */
#include "base/StaticArray.h"
#include "geom/segment/BaseSegment.h"

#include "SegRef.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/DragEdg.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

template <class T>
class SegDragT : public ::testing::Test {};
TYPED_TEST_SUITE(SegDragT, RealTypes);

namespace {

template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;

// Builds a segment from knots u, degree p and control points; leaving out w gives an unweighted
// curve. The knot count has to be the point count plus p + 1, as in the clamped cubic below with 4
// + 3 + 1 = 8 knots.
template <class T>
SegPtr<T> MakeCurve(std::vector<double> const& u, int p,
                    std::vector<std::array<double, 3>> const& pts,
                    std::vector<double> const& w = {}) {
    return SegPtr<T>(CreateBNSegFnc(MakePw<T>(MakeHom(pts, w)), MakeKnot<T>(u, p), -1, e_SegIdTag));
}

template <class T>
Vec3<T> SegDragV3(double x, double y, double z) {
    return Vec3<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
}

template <class T>
Vec3<T> PntAt(BaseSegment<T> const& s, T t) {
    Vec3<T> p;
    s.CalcPnt(p, t);
    return p;
}

// Copies the control point positions out of the segment, so a list taken before a drag stays
// unchanged by it and can be compared afterwards.
template <class T>
std::vector<Vec3<T>> Cps(BaseSegment<T> const& s) {
    std::vector<Vec3<T>> v;
    for (int i = 0; i < s.Count(); ++i) {
        Vec3<T> p;
        s.CalcCp(p, i);
        v.push_back(p);
    }
    return v;
}

// Picks the tolerance for T: d for double, f for float, whose round-off is far larger.
template <class T>
T SegDragEps(double d, double f) {
    return static_cast<T>(std::is_same_v<T, double> ? d : f);
}

template <class T>
void ExpectClose(Vec3<T> const& a, Vec3<T> const& b, T tol, char const* what) {
    // The comparison is strict, so a result that is not a number fails as well: its length is
    // never below tol.
    EXPECT_LT((a - b).Length(), tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                     << ") against (" << b.x << ", " << b.y << ", " << b.z << ")";
}

template <class T>
SegPtr<T> ClampedCubic() {
    return MakeCurve<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3, {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
}

} // namespace

// ---- Straight edges
// ------------------------------------------------------------------------------

TYPED_TEST(SegDragT, EdgeDualDragMovesBothEndsInTheViewPlane) {
    using T = TypeParam;
    Vec3<T> a = SegDragV3<T>(0, 0, 0);
    Vec3<T> b = SegDragV3<T>(2, 0, 0);
    // The point at 0.25 is (0.5, 0, 0), so the drag is (0, 1, 3). Without its z part both ends
    // move by (0, 1, 0), and the edge keeps its length and direction.
    DragEdgDualPnt(a, b, T(0.25), SegDragV3<T>(0.5, 1, 3), e_PAxisPosZ);
    // The view along z: the z part of the drag is dropped.
    EXPECT_EQ(a, SegDragV3<T>(0, 1, 0));
    EXPECT_EQ(b, SegDragV3<T>(2, 1, 0));
    DragEdgDualPnt(a, b, T(0.5), SegDragV3<T>(1, 1, 3), e_PAxisNegY);
    EXPECT_EQ(a, SegDragV3<T>(0, 1, 3));
    EXPECT_EQ(b, SegDragV3<T>(2, 1, 3));
    // In the perspective view no part is dropped. At parameter 1 the dragged point is b = (2, 1,
    // 3), so both ends move by the full (3, 4, 2).
    DragEdgDualPnt(a, b, T(1), SegDragV3<T>(5, 5, 5), e_PAxisPersp);
    EXPECT_EQ(a, SegDragV3<T>(3, 5, 5));
    EXPECT_EQ(b, SegDragV3<T>(5, 5, 5));
}

TYPED_TEST(SegDragT, EdgeSingleDragTurnsAboutTheFarEnd) {
    using T = TypeParam;
    Vec3<T> a = SegDragV3<T>(0, 0, 0);
    Vec3<T> b = SegDragV3<T>(2, 0, 0);
    // A parameter above 0.5 moves b and returns 1. Only the direction to the target counts: b
    // stops at the old length 2 from a, not at (0, 5, 0).
    EXPECT_EQ(DragEdgSinglePnt(a, b, T(0.75), SegDragV3<T>(0, 5, 0), e_PAxisNone), 1);
    EXPECT_EQ(a, SegDragV3<T>(0, 0, 0));
    ExpectClose(b, SegDragV3<T>(0, 2, 0), SegDragEps<T>(1e-15, 1e-6), "b turned onto the y axis");
    // Exactly 0.5 turns a about b.
    EXPECT_EQ(DragEdgSinglePnt(a, b, T(0.5), SegDragV3<T>(0, 2, 4), e_PAxisNone), 0);
    ExpectClose(a, SegDragV3<T>(0, 2, 2), SegDragEps<T>(1e-15, 1e-6), "a turned up");
    EXPECT_EQ(b, SegDragV3<T>(0, 2, 0));
    // In the top view the edge keeps the z part of its old direction.
    Vec3<T> c = SegDragV3<T>(0, 0, 0);
    Vec3<T> d = SegDragV3<T>(3, 0, 4); // old unit direction (0.6, 0, 0.8)
    // The target's z of 100 is ignored. The new direction takes x and y from the target and z =
    // 0.8 from the old unit direction, and is then scaled back to the edge length 5.
    EXPECT_EQ(DragEdgSinglePnt(c, d, T(1), SegDragV3<T>(0, 7, 100), e_PAxisPosZ), 1);
    Vec3<T> const want = SegDragV3<T>(0, 7, 0.8).Unit() * T(5);
    ExpectClose(d, want, SegDragEps<T>(1e-14, 1e-5), "slope kept");
    // A target on the fixed end gives no direction: the moving end lands on the fixed end.
    Vec3<T> e = SegDragV3<T>(1, 1, 1);
    Vec3<T> f = SegDragV3<T>(2, 1, 1);
    // The zero direction must not be normalised into values that are not numbers, so the edge
    // collapses to one point instead of keeping its length 1.
    EXPECT_EQ(DragEdgSinglePnt(e, f, T(0.9), SegDragV3<T>(1, 1, 1), e_PAxisNone), 1);
    EXPECT_EQ(e, SegDragV3<T>(1, 1, 1));
    EXPECT_EQ(f, SegDragV3<T>(1, 1, 1));
}

TYPED_TEST(SegDragT, TwoPointSegmentDualDrag) {
    using T = TypeParam;
    LineSegment<T> s(SegDragV3<T>(0, 0, 0), SegDragV3<T>(2, 0, 0));
    // On a two-point segment the dual drag shifts both ends by (0, 1, 0) and names both, so the
    // point at 0.25 lands exactly on the target.
    StaticArray<int, 0, 2> const r =
        s.DragFootPnt(SegDragV3<T>(0.5, 1, 0), T(0.25), e_PAxisPosZ, true);
    ASSERT_EQ(r.Length(), 2);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(s.PC(0).CalcCp(), SegDragV3<T>(0, 1, 0));
    EXPECT_EQ(s.PC(1).CalcCp(), SegDragV3<T>(2, 1, 0));
    EXPECT_EQ(PntAt<T>(s, T(0.25)), SegDragV3<T>(0.5, 1, 0));
}

TYPED_TEST(SegDragT, TwoPointSegmentSingleDrag) {
    using T = TypeParam;
    LineSegment<T> s(SegDragV3<T>(0, 0, 0), SegDragV3<T>(2, 0, 0));
    // A single drag turns the end nearer to t about the other one and keeps the length 2. The
    // target gives only the direction, so point 0 ends near (0.336, 1.109, 0) and the point at
    // 0.25 need not reach the target.
    StaticArray<int, 0, 2> r = s.DragFootPnt(SegDragV3<T>(0.5, 1, 0), T(0.25), e_PAxisPosZ, false);
    ASSERT_EQ(r.Length(), 1);
    EXPECT_EQ(r[0], 0);
    Vec3<T> const a = s.PC(0).CalcCp();
    EXPECT_EQ(s.PC(1).CalcCp(), SegDragV3<T>(2, 0, 0));
    EXPECT_NEAR((a - SegDragV3<T>(2, 0, 0)).Length(), T(2), SegDragEps<T>(1e-14, 1e-6));
    // A lies on the way from B towards the target.
    Vec3<T> const want =
        SegDragV3<T>(2, 0, 0) + (SegDragV3<T>(0.5, 1, 0) - SegDragV3<T>(2, 0, 0)).Unit() * T(2);
    ExpectClose(a, want, SegDragEps<T>(1e-14, 1e-6), "a");
    r = s.DragFootPnt(SegDragV3<T>(4, 4, 0), T(0.75), e_PAxisPersp, false);
    ASSERT_EQ(r.Length(), 1);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(s.PC(0).CalcCp(), a);
}

TYPED_TEST(SegDragT, TwoPointCurveOverAnotherRangeFollowsItsOwnParameter) {
    using T = TypeParam;
    // A two-point segment on [0, 2]: t = 1 is its middle.
    for (double w1 : {1.0, 3.0}) {
        // (A NURBS segment keeps the weights that a B-spline segment would drop.)
        SegPtr<T> s(new NurbsSegment<T>(MakePw<T>(MakeHom({{0, 0, 0}, {4, 0, 0}}, {1, w1})),
                                        MakeKnot<T>({0, 0, 2, 2}, 1), -1, e_SegIdTag));
        ASSERT_EQ(s->Count(), 2);
        T const t = T(1);
        Vec3<T> const target = PntAt(*s, t) + SegDragV3<T>(0.5, -2, 1);
        StaticArray<int, 0, 2> const r = s->DragFootPnt(target, t, e_PAxisPersp, true);
        ASSERT_EQ(r.Length(), 2);
        ExpectClose(PntAt(*s, t), target, SegDragEps<T>(1e-13, 1e-5), "foot");
        // Turning about the far end: the middle picks the start to move.
        StaticArray<int, 0, 2> const q =
            s->DragFootPnt(SegDragV3<T>(9, 9, 9), t, e_PAxisPersp, false);
        ASSERT_EQ(q.Length(), 1);
        EXPECT_EQ(q[0], w1 == 1.0 ? 0 : 1) << w1; // the weighted middle lies past the halfway
    }
}

// ---- Curves
// --------------------------------------------------------------------------------------

TYPED_TEST(SegDragT, ClampedCubicAtItsMiddle) {
    using T = TypeParam;
    Vec3<T> const target = SegDragV3<T>(2, 3, -1);
    {
        SegPtr<T> s = ClampedCubic<T>();
        std::vector<Vec3<T>> const before = Cps(*s);
        // The basis values at 0.5 are 1/8, 3/8, 3/8 and 1/8, which puts the foot at (2, 1.5,
        // 0.375) and makes D = (0, 1.5, -1.375). Dividing by 3/8 moves point 2 by (0, 4, -3.667).
        // Unlike on a straight edge, the z view does not drop the z part of D here.
        Vec3<T> const D = target - PntAt(*s, T(0.5));
        StaticArray<int, 0, 2> const r = s->DragFootPnt(target, T(0.5), e_PAxisPosZ, false);
        // R1 = R2 = 3/8 there: the second of the two middle points moves, by D / R2.
        ASSERT_EQ(r.Length(), 1);
        EXPECT_EQ(r[0], 2);
        std::vector<Vec3<T>> const after = Cps(*s);
        ExpectClose(after[2], before[2] + D / T(0.375), SegDragEps<T>(1e-13, 1e-5), "point 2");
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]);
        EXPECT_EQ(after[3], before[3]);
        ExpectClose(PntAt(*s, T(0.5)), target, SegDragEps<T>(1e-13, 1e-5), "foot");
    }
    {
        SegPtr<T> s = ClampedCubic<T>();
        std::vector<Vec3<T>> const before = Cps(*s);
        // Two points share the drag: with equal shares each moves by D / (3/8 + 3/8) = (0, 2,
        // -1.833), half of what the single point needs.
        StaticArray<int, 0, 2> const r = s->DragFootPnt(target, T(0.5), e_PAxisPosZ, true);
        ASSERT_EQ(r.Length(), 2);
        EXPECT_EQ(r[0], 1);
        EXPECT_EQ(r[1], 2);
        std::vector<Vec3<T>> const after = Cps(*s);
        // Equal shares: c = 0.5 within the single span.
        ExpectClose(after[1] - before[1], after[2] - before[2], SegDragEps<T>(1e-13, 1e-5),
                    "shares");
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[3], before[3]);
        ExpectClose(PntAt(*s, T(0.5)), target, SegDragEps<T>(1e-13, 1e-5), "foot");
    }
}

TYPED_TEST(SegDragT, ChoiceOfPointsFollowsDegreeAndBasis) {
    using T = TypeParam;
    // A quadratic moves a single point even when asked for two.
    SegPtr<T> q =
        MakeCurve<T>({0, 0, 0, 1, 2, 2, 2}, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}});
    // At 0.4 the basis values of points 0 to 2 are 0.36, 0.56 and 0.08, so the middle one carries
    // the whole drag, divided by 0.56.
    StaticArray<int, 0, 2> r = q->DragFootPnt(SegDragV3<T>(1, 3, 0), T(0.4), e_PAxisPersp, true);
    ASSERT_EQ(r.Length(), 1);
    EXPECT_EQ(r[0], 1); // span 2, points 0 .. 2, the second of them
    ExpectClose(PntAt(*q, T(0.4)), SegDragV3<T>(1, 3, 0), SegDragEps<T>(1e-13, 1e-5),
                "quadratic foot");
    // A cubic near its start: R1 > R2, so point s - 3 + 1 moves.
    SegPtr<T> c = ClampedCubic<T>();
    // At 0.2 the two middle basis values are R1 = 0.384 and R2 = 0.096. Moving the point with the
    // larger one needs the smaller shift.
    r = c->DragFootPnt(SegDragV3<T>(0, 1, 0), T(0.2), e_PAxisPersp, false);
    ASSERT_EQ(r.Length(), 1);
    EXPECT_EQ(r[0], 1);
    ExpectClose(PntAt(*c, T(0.2)), SegDragV3<T>(0, 1, 0), SegDragEps<T>(1e-13, 1e-5), "cubic foot");
}

TYPED_TEST(SegDragT, FootReachesTheTargetOnEveryCase) {
    using T = TypeParam;
    for (CurveCase const& cc : CurveCases()) {
        for (double f : {0.13, 0.47, 0.81}) {
            for (bool dual : {false, true}) {
                // The drag changes the segment, so each combination of case, parameter and dual
                // flag starts from a new one.
                SegPtr<T> s(
                    CreateBNSegFnc(MakePw<T>(cc.Pw()), MakeKnot<T>(cc.u, cc.p), -1, e_SegIdTag));
                T const t = static_cast<T>(cc.Start() + (cc.End() - cc.Start()) * f);
                std::vector<Vec3<T>> const before = Cps(*s);
                // The offset has a part along the view axis x as well, and the foot must take it
                // in full.
                Vec3<T> const target = PntAt(*s, t) + SegDragV3<T>(0.3, -0.7, 0.45);
                StaticArray<int, 0, 2> const r = s->DragFootPnt(target, t, e_PAxisPosX, dual);
                ASSERT_GE(r.Length(), 1) << cc.name;
                // Two points move only when dual is asked for and the degree is at least 3; lower
                // degrees fall back to one.
                EXPECT_EQ(r.Length(), dual && cc.p >= 3 ? 2 : 1) << cc.name;
                ExpectClose(PntAt(*s, t), target, SegDragEps<T>(1e-12, 2e-5), cc.name);
                // Only the named points moved, each with its overlap copy on a closed segment.
                std::vector<Vec3<T>> const after = Cps(*s);
                // On a closed segment the control points from index n on repeat the first ones, so
                // indexes are compared modulo n. With n = 5, naming point 6 also allows point 1 to
                // move. Any other point must stay exactly as it was.
                int const n = s->TpCount();
                for (int i = 0; i < s->Count(); ++i) {
                    bool named = false;
                    for (int k = 0; k < r.Length(); ++k)
                        named = named || i == r[k] || (s->m_closed && i % n == r[k] % n);
                    if (!named) {
                        EXPECT_EQ(after[i], before[i]) << cc.name << " point " << i;
                    }
                }
                if (s->m_closed) {
                    // If the copies drifted from their originals, the curve would no longer close
                    // at the seam.
                    for (int j = 0; j < s->Count() - n; ++j)
                        ExpectClose(after[j + n], after[j], SegDragEps<T>(1e-14, 1e-6),
                                    "overlap copy");
                }
            }
        }
    }
}

TYPED_TEST(SegDragT, FootAlreadyAtTheTargetMovesNothing) {
    using T = TypeParam;
    SegPtr<T> s = ClampedCubic<T>();
    std::vector<Vec3<T>> const before = Cps(*s);
    for (bool dual : {false, true}) {
        // The target is the curve's own point at the same parameter, so the shift is zero. The
        // chosen points are still returned, which means a non-empty result does not prove that
        // anything moved.
        StaticArray<int, 0, 2> const r =
            s->DragFootPnt(PntAt(*s, T(0.3)), T(0.3), e_PAxisPersp, dual);
        EXPECT_EQ(r.Length(), dual ? 2 : 1);
        EXPECT_EQ(Cps(*s), before);
    }
}

TYPED_TEST(SegDragT, PointWithoutInfluenceIsNotMoved) {
    using T = TypeParam;
    // At the start of a clamped cubic only point 0 has influence: no middle point can carry the
    // foot, and nothing may be moved by an infinite amount.
    SegPtr<T> s = ClampedCubic<T>();
    std::vector<Vec3<T>> const before = Cps(*s);
    for (bool dual : {false, true}) {
        // At t = 0 the basis values are 1, 0, 0, 0, so the shift of a middle point would be
        // divided by zero. The empty result tells the caller that the drag was not carried out.
        StaticArray<int, 0, 2> const r =
            s->DragFootPnt(SegDragV3<T>(5, 5, 5), T(0), e_PAxisPersp, dual);
        EXPECT_EQ(r.Length(), 0);
        EXPECT_EQ(Cps(*s), before);
    }
    // A segment without a knot vector it can be evaluated with names nothing either.
    BSplineSegment<T> empty;
    EXPECT_EQ(empty.DragFootPnt(SegDragV3<T>(1, 1, 1), T(0.5), e_PAxisPersp, false).Length(), 0);
}

TYPED_TEST(SegDragT, DegreeZeroMovesThePointOfItsSpan) {
    using T = TypeParam;
    // At degree 0 each control point is the curve over its own knot span. The parameter 1.5 lies
    // in the span from 1 to 2, so point 1 has basis value 1 and moves straight onto the target.
    SegPtr<T> s = MakeCurve<T>({0, 1, 2, 3}, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    StaticArray<int, 0, 2> const r =
        s->DragFootPnt(SegDragV3<T>(1, 5, 0), T(1.5), e_PAxisPersp, false);
    ASSERT_EQ(r.Length(), 1);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(PntAt(*s, T(1.5)), SegDragV3<T>(1, 5, 0));
}

TYPED_TEST(SegDragT, WeightDragIsOnlyOfferedByTheNurbsKind) {
    using T = TypeParam;
    SegPtr<T> s = ClampedCubic<T>();
    ASSERT_TRUE(s->IsBSEG());
    std::vector<Vec3<T>> const before = Cps(*s);
    // The result -1 means that no weight was dragged. The B-spline's control points must then be
    // left exactly as they were, without falling back to a drag of the points.
    EXPECT_EQ(s->DragFootPntWght(SegDragV3<T>(3, 3, 3), T(0.5), e_PAxisPersp), -1);
    EXPECT_EQ(Cps(*s), before);
    LineSegment<T> line(SegDragV3<T>(0, 0, 0), SegDragV3<T>(1, 0, 0));
    EXPECT_EQ(line.DragFootPntWght(SegDragV3<T>(3, 3, 3), T(0.5), e_PAxisPersp), -1);
}
