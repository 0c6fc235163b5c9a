/*
 * Runs a NURBS segment through evaluation, construction, shape queries, knot changes, cloning and
 * editing, once for each type in RealTypes. Curves come either from the shared table CurveCases(),
 * whose entries several tests pick by index and so depend on its order, or from short point lists
 * built by the helpers here. Evaluated values are compared with a separate reference curve; most
 * other expectations are worked out by hand. Much of the checking concerns state that has to stay
 * consistent: control points are held multiplied by their weight, closed curves repeat their first
 * points at the end, and the box and length cache must follow or be dropped when the shape
 * changes.
 */
#include "geom/segment/NurbsSegment.h"

#include "SegRef.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The fixture is empty; it exists so that the suite can be instantiated per scalar type. Literals
// in the tests are therefore converted with T(...), and tolerances come from Tol<T>.
template <class T>
class NurbsSegT : public ::testing::Test {};
TYPED_TEST_SUITE(NurbsSegT, RealTypes);

namespace {

// Turns a table case into a segment. The points are passed in homogeneous form together with the
// complete knot vector, so the degree is taken as given and the end overlap of a closed case must
// already be in the data.
template <class T>
std::unique_ptr<NurbsSegment<T>> NurbsSegmentMakeSeg(CurveCase const& c) {
    return std::make_unique<NurbsSegment<T>>(MakePw<T>(c.Pw()), MakeKnot<T>(c.u, c.p), 5,
                                             e_SegIdTag);
}

template <class T>
DynamicArray<Vec3<T>> NurbsSegmentPositions(std::vector<std::array<double, 3>> const& p) {
    DynamicArray<Vec3<T>> a;
    for (auto const& q : p) a.Add(Vec3<T>(T(q[0]), T(q[1]), T(q[2])), 4);
    return a;
}

// Builds one quadratic span from (1, 0) to (0, 1) with weights 1, w1, 1. With w1 = sqrt(0.5), the
// cosine of 45 degrees, it is an exact circular arc; with w1 = 1 it is a parabola whose middle is
// (0.75, 0.75), about 1.06 from the origin.
template <class T>
std::unique_ptr<NurbsSegment<T>> NurbsSegmentQuarterCircle(T w1) {
    DynamicArray<T> w;
    w.Add(T(1), 3);
    w.Add(w1, 3);
    w.Add(T(1), 3);
    return std::make_unique<NurbsSegment<T>>(
        NurbsSegmentPositions<T>({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), &w, e_p2, false);
}

} // namespace

// ---- Evaluation against the reference ----------------------------------------------------------

// Drawing and sampling walk a segment in order; a remembered span must not change a point.
TYPED_TEST(NurbsSegT, PointsDoNotDependOnTheOrderOfEvaluation) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        SCOPED_TRACE(c.name);
        auto seg = NurbsSegmentMakeSeg<T>(c);
        ExpectPointsIndependentOfOrder<T>(*seg, c.Params());
    }
}

TYPED_TEST(NurbsSegT, EvaluationAgreesWithReferenceOnEveryCase) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        SCOPED_TRACE(c.name);
        auto seg = NurbsSegmentMakeSeg<T>(c);
        EXPECT_EQ(seg->m_closed, c.closed);
        // Compared exactly, because the ends of the range are expected to be the case's own values
        // converted to T, with no arithmetic in between.
        EXPECT_EQ(seg->StartT(), T(c.Start()));
        EXPECT_EQ(seg->EndT(), T(c.End()));
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        for (double td : c.Params()) {
            // Narrowing comes first so that segment and reference see the same parameter. With
            // float, handing td itself to the reference would compare points at two slightly
            // different places.
            T const t = static_cast<T>(td);
            // Entry k is the derivative of order k, entry 0 being the point itself; CalcDer3 and
            // CalcDer4 use the same layout below.
            auto const want = ref.Derivs(t, 3);
            Vec3<T> P;
            seg->CalcPnt(P, t);
            ExpectNear3(P, want[0], "CalcPnt", t);
            BRay<T> r;
            seg->CalcVel(r, t);
            ExpectNear3(r.origin, want[0], "CalcVel origin", t);
            ExpectNear3(r.direction, want[1], "CalcVel", t);
            seg->CalcAcc(r, t);
            ExpectNear3(r.direction, want[2], "CalcAcc", t);
            StaticArray<Vec3<T>, 3, 3> D3;
            seg->CalcDer3(D3, t);
            for (int k = 0; k < 3; ++k) ExpectNear3(D3[k], want[k], "CalcDer3", t);
            StaticArray<Vec3<T>, 4, 4> D4;
            seg->CalcDer4(D4, t);
            for (int k = 0; k < 4; ++k) ExpectNear3(D4[k], want[k], "CalcDer4", t);
            // The unit tangent, both forms.
            LD const len = std::sqrt(want[1][0] * want[1][0] + want[1][1] * want[1][1] +
                                     want[1][2] * want[1][2]);
            // The division needs a nonzero velocity at the sampled parameters. A table case with a
            // cusp at one of them would produce NaN here.
            std::array<LD, 3> const unit = {want[1][0] / len, want[1][1] / len, want[1][2] / len};
            Vec3<T> tan;
            seg->CalcTan(tan, t);
            ExpectNear3(tan, unit, "CalcTan", t);
            seg->CalcTan(r, t);
            ExpectNear3(r.direction, unit, "CalcTan ray", t);
            ExpectNear3(r.origin, want[0], "CalcTan ray origin", t);
        }
    }
}

TYPED_TEST(NurbsSegT, ClampedEndsAreTheEndControlPoints) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        // Closed cases are skipped because their knots are not clamped, so the curve does not
        // start or end at a control point. On a clamped knot vector one basis function is 1 at
        // each end and the rest are 0.
        if (c.closed) continue;
        auto seg = NurbsSegmentMakeSeg<T>(c);
        Vec3<T> P;
        seg->CalcPnt(P, seg->StartT());
        Vec3<T> const first = seg->m_cp[0].CalcCp();
        // The tolerance grows with the point's distance from the origin, as rounding error does.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(P[i], first[i], Tol<T>(first.Length())) << c.name;
        seg->CalcPnt(P, seg->EndT());
        Vec3<T> const last = seg->m_cp[seg->Count() - 1].CalcCp();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(P[i], last[i], Tol<T>(last.Length())) << c.name;
    }
}

TYPED_TEST(NurbsSegT, QuarterCircleLiesOnTheCircle) {
    using T = TypeParam;
    // The arc is centred on the origin, so the length of a point is its radius. Seventeen samples,
    // both ends included, would show a wrong middle weight: a weight of 1 gives 1.06 at k = 8.
    auto seg = NurbsSegmentQuarterCircle<T>(static_cast<T>(std::sqrt(0.5)));
    for (int k = 0; k <= 16; ++k) {
        Vec3<T> P;
        seg->CalcPnt(P, T(k) / T(16));
        EXPECT_NEAR(P.Length(), T(1), Tol<T>(1));
    }
}

// ---- Construction ------------------------------------------------------------------------------

TYPED_TEST(NurbsSegT, PointListConstructionLowersTheDegreeAndCloses) {
    using T = TypeParam;
    // A cubic needs four control points. With three the requested degree drops to 2, and the knots
    // become 3 + 2 + 1 = 6 values without an interior knot.
    NurbsSegment<T> three(NurbsSegmentPositions<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), nullptr,
                          e_p3, false);
    EXPECT_EQ(three.Degree(), 2);
    EXPECT_TRUE(three.m_knot.IsEqualKnot(MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2)));
    EXPECT_FALSE(three.m_closed);
    EXPECT_TRUE(three.m_box.valid);

    NurbsSegment<T> four(NurbsSegmentPositions<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                         nullptr, e_p3, true);
    EXPECT_TRUE(four.m_closed);
    // Closing a cubic appends copies of the first three points: 4 + 3 = 7 control points, and 7 +
    // 3 + 1 = 11 knots. TpCount() still reports the 4 distinct ones.
    ASSERT_EQ(four.Count(), 7);
    EXPECT_EQ(four.m_knot.Count(), 11);
    EXPECT_EQ(four.TpCount(), 4);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(four.m_cp[4 + j].m_pw, four.m_cp[j].m_pw);
    // Closed curves evaluate across their seam.
    Vec3<T> a;
    Vec3<T> b;
    four.CalcPnt(a, four.StartT());
    four.CalcPnt(b, four.EndT());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], Tol<T>(1));
    // Working out the flag again on a curve that was just closed must not open it.
    four.RefreshClosed();
    EXPECT_TRUE(four.m_closed);

    // Two points cannot enclose anything, so the request to close is dropped along with the
    // degree: the result is an open line.
    NurbsSegment<T> two(NurbsSegmentPositions<T>({{0, 0, 0}, {1, 0, 0}}), nullptr, e_p3, true);
    EXPECT_FALSE(two.m_closed);
    EXPECT_EQ(two.Degree(), 1);
    EXPECT_EQ(two.Count(), 2);
}

TYPED_TEST(NurbsSegT, WeightListEntriesThatAreNotPositiveCountAsOne) {
    using T = TypeParam;
    DynamicArray<T> w;
    // NaN belongs in the list because it fails every ordered comparison; a test written as w <= 0
    // would let it through.
    for (T x : {T(0), T(-2), std::numeric_limits<T>::quiet_NaN(), T(2.5)}) w.Add(x, 4);
    NurbsSegment<T> s(NurbsSegmentPositions<T>({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 2, 1}}), &w,
                      e_p3, false);
    EXPECT_EQ(s.Weight(0), T(1));
    EXPECT_EQ(s.Weight(1), T(1));
    EXPECT_EQ(s.Weight(2), T(1));
    EXPECT_EQ(s.Weight(3), T(2.5));
    // Stored coordinates are multiplied by the weight: (4, 2, 1) at weight 2.5 becomes (10, 5,
    // 2.5, 2.5). These values are exact in binary, so plain equality works for both real types.
    EXPECT_EQ(s.m_cp[3].m_pw, Vec4<T>(T(10), T(5), T(2.5), T(2.5)));
}

TYPED_TEST(NurbsSegT, StoreConstructorsLinkTheStoredPoints) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(0, 0, 0), 4);
    store.AddPoint(Vec3<T>(1, 2, 3), 4);
    store.AddPoint(Vec3<T>(4, 0, 1), 4);
    NurbsSegment<T> line(store, 1, 2);
    EXPECT_EQ(line.Pnt(0), 1);
    EXPECT_EQ(line.Pnt(1), 2);
    EXPECT_TRUE(line.m_knot.IsEqualKnot(MakeKnot<T>({0, 0, 1, 1}, 1)));
    // The corners mix the two points (1, 2, 3) and (4, 0, 1) axis by axis, so neither corner is a
    // control point.
    EXPECT_EQ(line.m_box.min, Vec3<T>(1, 0, 1));
    EXPECT_EQ(line.m_box.max, Vec3<T>(4, 2, 3));

    DynamicArray<int> idx;
    for (int i : {0, 1, 2}) idx.Add(i, 3);
    DynamicArray<T> w;
    for (T x : {T(1), T(2), T(1)}) w.Add(x, 3);
    NurbsSegment<T> q(store, idx, &w, e_p2, false);
    EXPECT_EQ(q.Pnt(1), 1);
    EXPECT_EQ(q.m_cp[1].m_pw, Vec4<T>(2, 4, 6, 2));
    EXPECT_EQ(q.m_cp[1].m_refresh, -1);
    // The box is measured on positions with the weight divided out. Taken from the stored values
    // of point 1, (2, 4, 6, 2), its maximum would wrongly reach 4 in y and 6 in z.
    EXPECT_EQ(q.m_box.max, Vec3<T>(4, 2, 3));

    // Reloading positions keeps the weights; references without a stored point keep theirs.
    store.m_pnts[1].m_pos = Vec3<T>(1, 1, 1);
    // An index of -1 means there is no stored point. RefreshP then has nothing to load from and
    // must leave this entry alone, while point 1 takes (1, 1, 1) at its old weight of 2.
    q.m_cp[2].m_pnt = -1;
    q.m_cp[2].m_pw = Vec4<T>(7, 7, 7, 1);
    q.RefreshP(store);
    EXPECT_EQ(q.m_cp[1].m_pw, Vec4<T>(2, 2, 2, 2));
    EXPECT_EQ(q.m_cp[2].m_pw, Vec4<T>(7, 7, 7, 1));

    // Detached points get stored points at their positions.
    int const before = store.Length();
    q.RefreshNoPnt(store);
    // The new stored point is appended, so its index equals the length the store had before the
    // call.
    EXPECT_EQ(q.Pnt(2), before);
    EXPECT_EQ(store.m_pnts[before].m_pos, Vec3<T>(7, 7, 7));
}

TYPED_TEST(NurbsSegT, SingularSegmentHasOnePosition) {
    using T = TypeParam;
    // Eight knots at degree 3 call for 8 - 3 - 1 = 4 control points, all of which refer to stored
    // point 7 below.
    BKnot<T> const k = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    NurbsSegment<T> s(Vec3<T>(1, 2, 3), 7, k, 4);
    EXPECT_EQ(s.Count(), 4);
    EXPECT_FALSE(s.m_closed);
    EXPECT_EQ(s.m_id, 4);
    EXPECT_TRUE(s.m_box.valid);
    EXPECT_EQ(s.m_box.min, s.m_box.max);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.Pnt(i), 7);
        EXPECT_EQ(s.Weight(i), T(1));
    }
    EXPECT_TRUE(s.IsSingularP(T(0)));
    // On a periodic vector it holds only the distinct points, and still evaluates in bounds.
    NurbsSegment<T> p(Vec3<T>(1, 2, 3), -1,
                      MakeKnot<T>({-0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75}, 3),
                      -1);
    // Eleven knots at degree 3 would normally go with 7 control points, 3 of them overlap copies.
    // This constructor keeps just the 4 distinct ones.
    EXPECT_EQ(p.Count(), 4);
    EXPECT_EQ(p.m_id, -1);
    Vec3<T> P;
    // The parameter 0.9 lies in the last span, [0.75, 1], which would use points 3 to 6. Only
    // indices 0 to 3 exist, so evaluation has to cope without reading past the array.
    p.CalcPnt(P, T(0.9));
    EXPECT_EQ(P, Vec3<T>(1, 2, 3));
    BRay<T> r;
    p.CalcVel(r, T(0.9));
    EXPECT_EQ(r.direction, Vec3<T>(0, 0, 0));
}

// ---- Tests of shape ----------------------------------------------------------------------------

TYPED_TEST(NurbsSegT, ArcTest) {
    using T = TypeParam;
    T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-6);
    EXPECT_TRUE(NurbsSegmentQuarterCircle<T>(static_cast<T>(0.7071067811865476))->IsArc(tol));
    EXPECT_FALSE(NurbsSegmentQuarterCircle<T>(T(1))->IsArc(tol));
    NurbsSegment<T> four(NurbsSegmentPositions<T>({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}),
                         nullptr, e_p3, false);
    // A tolerance of 10 is far larger than the whole figure, so the cubic must be refused for its
    // form and not for its distance from a circle.
    EXPECT_FALSE(four.IsArc(T(10)));
}

TYPED_TEST(NurbsSegT, FittedBoxFollowsTheCurve) {
    using T = TypeParam;
    NurbsSegment<T> s(NurbsSegmentPositions<T>({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}), nullptr, e_p2,
                      false);
    s.RefreshBox();
    // RefreshBox encloses the control points, so y reaches 2. The fitted box follows the curve,
    // whose peak at t = 0.5 is 0.5 * 2 = 1.
    EXPECT_EQ(s.m_box.max, Vec3<T>(2, 2, 0));
    s.RefreshBoxFit();
    EXPECT_TRUE(s.m_box.valid);
    EXPECT_EQ(s.m_box.min, Vec3<T>(0, 0, 0));
    EXPECT_NEAR(s.m_box.max.x, T(2), Tol<T>(2));
    EXPECT_NEAR(s.m_box.max.y, T(1), Tol<T>(1));
    EXPECT_EQ(s.m_box.max.z, T(0));
}

TYPED_TEST(NurbsSegT, SingularTestComparesEachAxis) {
    using T = TypeParam;
    // The ends are about 1.13 apart, more than the tolerance of 1, yet each axis differs by just
    // 0.8. A test of the distance would answer false here.
    NurbsSegment<T> a(Vec3<T>(0, 0, 0), Vec3<T>(0.8, 0.8, 0));
    EXPECT_TRUE(a.IsSingularP(T(1)));
    NurbsSegment<T> b(Vec3<T>(0, 0, 0), Vec3<T>(1.5, 0, 0));
    EXPECT_FALSE(b.IsSingularP(T(1)));
}

TYPED_TEST(NurbsSegT, LockedNaNAndEquality) {
    using T = TypeParam;
    auto s = NurbsSegmentMakeSeg<T>(CurveCases()[0]);
    EXPECT_FALSE(s->IsLocked());
    // Case 0 has seven points, so 0 and 6 are its ends. They count as locked when they refer to
    // the same stored point with the same m_refresh value; changing either one breaks the lock.
    s->m_cp[0].m_pnt = 3;
    s->m_cp[6].m_pnt = 3;
    EXPECT_TRUE(s->IsLocked());
    s->m_cp[6].m_refresh = 0;
    EXPECT_FALSE(s->IsLocked());
    s->m_cp[6].m_refresh = -1;

    std::unique_ptr<BaseSegment<T>> c(s->Clone());
    EXPECT_FALSE(s->IsEqual(*c)); // free references are never equal
    // Gives matching points of both segments the same index, and different points different ones,
    // since equality is decided on stored references and not on positions alone.
    for (int i = 0; i < s->Count(); ++i) s->m_cp[i].m_pnt = c->PM(i).m_pnt = i;
    EXPECT_TRUE(s->IsEqual(*c));
    // Changes one knot of the clone. This also shows that the clone owns its knot vector: if it
    // were shared, both sides would change and still be equal.
    c->KnotM()->m_buffer[4] = T(0.31);
    EXPECT_FALSE(s->IsEqual(*c));

    EXPECT_FALSE(s->IsNaN());
    // The NaN is put in the weight alone, so a scan of just x, y and z would miss it.
    s->m_cp[2].m_pw.w = std::numeric_limits<T>::quiet_NaN();
    EXPECT_TRUE(s->IsNaN());
}

TYPED_TEST(NurbsSegT, CheckSumFollowsEveryValue) {
    using T = TypeParam;
    auto s = NurbsSegmentMakeSeg<T>(CurveCases()[1]);
    unsigned a = 0;
    s->WangSumF32_Pw(a);
    unsigned b = 0;
    // The running value is passed from point to point, so the segment's sum must take the points
    // in the same order, weights included.
    for (int i = 0; i < s->Count(); ++i) s->m_cp[i].m_pw.WangSumF32(b);
    EXPECT_EQ(a, b);
    s->m_cp[5].m_pw.w = T(4);
    unsigned c = 0;
    s->WangSumF32_Pw(c);
    EXPECT_NE(a, c);
}

// ---- Knot vector -------------------------------------------------------------------------------

TYPED_TEST(NurbsSegT, SetKnotNeedsTheSamePointCount) {
    using T = TypeParam;
    NurbsSegment<T> s(NurbsSegmentPositions<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), nullptr, e_p1,
                      false);
    ASSERT_EQ(s.Degree(), 1);
    // Six knots at degree 1 describe 6 - 1 - 1 = 4 points, but the segment has 3. The call must
    // refuse and leave the degree as it was.
    EXPECT_FALSE(s.SetKnot(MakeKnot<T>({0, 0, 0.5, 0.7, 1, 1}, 1)));
    EXPECT_EQ(s.Degree(), 1);
    // The same number of knots at degree 2 describes 3 points, so the change is accepted and the
    // degree rises without the points being touched.
    EXPECT_TRUE(s.SetKnot(MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2)));
    EXPECT_EQ(s.Degree(), 2);
}

TYPED_TEST(NurbsSegT, NormalizeAndReverse) {
    using T = TypeParam;
    auto s = NurbsSegmentMakeSeg<T>(CurveCases()[3]); // range [2, 5]
    EXPECT_FALSE(s->IsNormalizedKnot());
    Vec3<T> before;
    // The middle of [2, 5] is 3.5, which maps to 0.5 once the range is scaled to [0, 1].
    // Normalising may rename parameters but not move points.
    s->CalcPnt(before, T(3.5));
    s->NormalizeKnot();
    EXPECT_TRUE(s->IsNormalizedKnot());
    Vec3<T> after;
    s->CalcPnt(after, T(0.5));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i], before[i], Tol<T>(4));

    std::unique_ptr<BaseSegment<T>> r(s->Clone());
    r->Reverse();
    for (T t : {T(0), T(0.2), T(0.5), T(0.9), T(1)}) {
        Vec3<T> a;
        Vec3<T> b;
        s->CalcPnt(a, t);
        // Reversal keeps the range [0, 1], so parameter t on the original corresponds to 1 - t on
        // the reversed clone.
        r->CalcPnt(b, T(1) - t);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], Tol<T>(4)) << t;
    }
}

TYPED_TEST(NurbsSegT, ShiftClosedMovesTheStartOnly) {
    using T = TypeParam;
    auto s = NurbsSegmentMakeSeg<T>(CurveCases()[4]); // rational closed cubic, 4 distinct points
    ASSERT_TRUE(s->m_closed);
    std::unique_ptr<BaseSegment<T>> o(s->Clone());
    // Zero and negative shifts must leave the control points exactly as they were.
    s->ShiftClosed(0);
    s->ShiftClosed(-1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s->m_cp[i].m_pw, o->PC(i).CalcPw4());
    s->ShiftClosed(1);
    EXPECT_EQ(s->m_cp[0].m_pw, o->PC(1).CalcPw4());
    // After a shift the overlap has to be rebuilt from the new first points, or the curve would no
    // longer close.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(s->m_cp[4 + j].m_pw, s->m_cp[j].m_pw);
    // The same closed curve: every point of the shifted one lies on the old one at a parameter
    // one span further on (wrapped).
    T const span = T(0.25);
    for (T t : {T(0), T(0.1), T(0.5), T(0.8)}) {
        Vec3<T> a;
        Vec3<T> b;
        s->CalcPnt(a, s->StartT() + t);
        T u = o->StartT() + t + span;
        // Wraps a parameter that ran past the end back into the range. With a range of length 1, t
        // = 0.8 plus the span gives 1.05, which becomes 0.05.
        if (u > o->EndT()) u -= o->EndT() - o->StartT();
        o->CalcPnt(b, u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], Tol<T>(4)) << t;
    }
}

// ---- Clones and edits --------------------------------------------------------------------------

TYPED_TEST(NurbsSegT, CloneMoveDetachesAndMoves) {
    using T = TypeParam;
    DynamicArray<T> w;
    for (T x : {T(2), T(1), T(1)}) w.Add(x, 3);
    NurbsSegment<T> s(NurbsSegmentPositions<T>({{1, 0, 0}, {2, 1, 0}, {3, 0, 0}}), &w, e_p2, false);
    s.m_cp[0].m_pnt = 4;
    // Moves by the direction times the distance, so (1, 0, 0) goes to (1, 3, 0). Point 0 has
    // weight 2, so its stored y must grow by 6 and not by 3.
    std::unique_ptr<BaseSegment<T>> m(s.CloneMove(Vec3<T>(0, 1, 0), T(3)));
    ASSERT_NE(m, nullptr);
    Vec3<T> p;
    m->CalcCp(p, 0);
    EXPECT_EQ(p, Vec3<T>(1, 3, 0));
    EXPECT_EQ(m->Weight(0), T(2));
    // The moved point no longer matches stored point 4, so the reference is dropped. Box and
    // length cache are likewise not carried over to the clone.
    EXPECT_EQ(m->Pnt(0), -1);
    EXPECT_FALSE(m->m_box.valid);
    EXPECT_EQ(m->m_id, -1);
    EXPECT_FALSE(m->IsLength());
}

TYPED_TEST(NurbsSegT, CoordinateSystemClones) {
    using T = TypeParam;
    auto s = NurbsSegmentMakeSeg<T>(CurveCases()[1]);
    s->m_cp[0].m_pnt = 2;
    CSys<T> cs;
    cs.i = Vec3<T>(0, 1, 0);
    cs.j = Vec3<T>(-1, 0, 0);
    cs.k = Vec3<T>(0, 0, 1);
    cs.origin = Vec3<T>(1, 2, 3);
    // The value 2 is neither of the two clone modes used below; such a mode yields a null pointer
    // and no segment.
    EXPECT_EQ(s->CloneWorldToCs(cs, static_cast<e_CloneP>(2)), nullptr);
    EXPECT_EQ(s->CloneCsToWorld(cs, static_cast<e_CloneP>(2)), nullptr);
    // Keep carries the stored index 2 into the clone, whereas Free, used on the way back, resets
    // it to -1.
    std::unique_ptr<BaseSegment<T>> local(s->CloneWorldToCs(cs, e_ClonePKeep));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Pnt(0), 2);
    EXPECT_TRUE(local->m_box.valid);
    std::unique_ptr<BaseSegment<T>> back(local->CloneCsToWorld(cs, e_ClonePFree));
    EXPECT_EQ(back->Pnt(0), -1);
    for (T t : {T(0), T(1.5), T(3)}) {
        Vec3<T> a;
        Vec3<T> b;
        Vec3<T> l;
        s->CalcPnt(a, t);
        back->CalcPnt(b, t);
        local->CalcPnt(l, t);
        Vec3<T> w;
        // Checks the local clone by itself: evaluating in local coordinates and then mapping to
        // world must give the original point. A round trip alone would not notice two matching
        // errors.
        cs.CalcPntCsToWorld(w, l);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a[i], b[i], Tol<T>(10));
            EXPECT_NEAR(a[i], w[i], Tol<T>(10));
        }
    }
}

TYPED_TEST(NurbsSegT, ProjectionClonesLieInThePlane) {
    using T = TypeParam;
    auto s = NurbsSegmentMakeSeg<T>(CurveCases()[1]);
    CSys<T> cs;
    cs.i = Vec3<T>(1, 0, 0);
    cs.j = Vec3<T>(0, 1, 0);
    cs.k = Vec3<T>(0, 0, 2); // not unit: the projection divides by k·k
    cs.origin = Vec3<T>(0, 0, 5);
    std::unique_ptr<BaseSegment<T>> a(s->CloneProjectNoPnt(cs));
    // The explicit direction is parallel to the plane's normal, so both projections must agree: x
    // and y stay as they are and z becomes 5, the height of the plane's origin.
    std::unique_ptr<BaseSegment<T>> b(s->CloneProjectNoPnt(Vec3<T>(0, 0, 1), cs));
    for (int i = 0; i < s->Count(); ++i) {
        Vec3<T> p;
        a->CalcCp(p, i);
        Vec3<T> const q = s->m_cp[i].CalcCp();
        EXPECT_NEAR(p.z, T(5), Tol<T>(5));
        EXPECT_NEAR(p.x, q.x, Tol<T>(10));
        EXPECT_EQ(a->Weight(i), s->Weight(i));
        b->CalcCp(p, i);
        EXPECT_NEAR(p.z, T(5), Tol<T>(5));
        EXPECT_NEAR(p.y, q.y, Tol<T>(10));
    }
    EXPECT_FALSE(a->m_box.valid);
}

TYPED_TEST(NurbsSegT, PlanarEditsKeepTheBoxInStep) {
    using T = TypeParam;
    NurbsSegment<T> s(NurbsSegmentPositions<T>({{1, 0, 5}, {2, 1, 0}, {3, -1, 1}}), nullptr, e_p2,
                      false);
    // The weight is set before the edits so that they act on a point whose stored coordinates
    // differ from its position.
    s.ChangeWeight(0, T(2));
    s.RotateAcw2D(T(3.14159265358979323846 / 2));
    Vec3<T> p;
    s.CalcCp(p, 0);
    EXPECT_NEAR(p.x, T(0), Tol<T>(1));
    EXPECT_NEAR(p.y, T(1), Tol<T>(1));
    EXPECT_NEAR(p.z, T(5), Tol<T>(5));
    EXPECT_EQ(s.Weight(0), T(2));

    s.RefreshBox();
    s.Move2D(Vec2<T>(1, 2));
    // Copies the box as the edit left it. RefreshBox then recomputes it from the points, which
    // gives the value to compare with.
    BBox<T> moved = s.m_box;
    s.RefreshBox();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(moved.min[i], s.m_box.min[i], Tol<T>(5));
        EXPECT_NEAR(moved.max[i], s.m_box.max[i], Tol<T>(5));
    }
    // The negative x factor swaps the sides of the box: a range [a, b] becomes [-2b, -2a]. Scaling
    // min and max without exchanging them would leave the box inverted.
    s.Scale2D(Vec2<T>(-2, 3));
    BBox<T> scaled = s.m_box;
    s.RefreshBox();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(scaled.min[i], s.m_box.min[i], Tol<T>(20));
        EXPECT_NEAR(scaled.max[i], s.m_box.max[i], Tol<T>(20));
    }
    s.Flatten2D();
    EXPECT_EQ(s.m_box.max.z, T(0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.m_cp[i].m_pw.z, T(0));
}

TYPED_TEST(NurbsSegT, WeightDragPullsTheCurve) {
    using T = TypeParam;
    NurbsSegment<T> two(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    // A segment of two points offers no weight to drag, which is reported as -1.
    EXPECT_EQ(two.DragFootPntWght(Vec3<T>(0, 1, 0), T(0.5), e_PAxisPersp), -1);

    auto s = NurbsSegmentQuarterCircle<T>(T(1));
    Vec3<T> before;
    s->CalcPnt(before, T(0.5));
    // Pull the middle of the curve towards the middle control point (1, 1).
    Vec3<T> const target = before + (Vec3<T>(1, 1, 0) - before) * T(0.5);
    // Changing one weight moves a curve point along the line towards that control point, so a
    // target on this line can be reached. From (0.75, 0.75) the target is (0.875, 0.875), where
    // (0.25 + 0.5w) / (0.5 + 0.5w) = 0.875 gives w = 3.
    int const k = s->DragFootPntWght(target, T(0.5), e_PAxisPersp);
    EXPECT_EQ(k, 1);
    EXPECT_GT(s->Weight(1), T(1));
    Vec3<T> after;
    s->CalcPnt(after, T(0.5));
    EXPECT_NEAR(after.x, target.x, Tol<T>(1) * T(100));
    EXPECT_NEAR(after.y, target.y, Tol<T>(1) * T(100));
    // Free points other than the dragged one keep their weights.
    EXPECT_EQ(s->Weight(0), T(1));
    EXPECT_EQ(s->Weight(2), T(1));
    // Pushing far away keeps the weight positive.
    s->DragFootPntWght(Vec3<T>(-100, -100, 0), T(0.5), e_PAxisPersp);
    // The limit matters because the denominator at t = 0.5 is 0.5 + 0.5w: a weight of -1 would
    // make it zero and the point infinite.
    EXPECT_GT(s->Weight(1), T(0));
    s->CalcPnt(after, T(0.5));
    EXPECT_TRUE(std::isfinite(after.x));
}

TYPED_TEST(NurbsSegT, WeightDragMovesJoinedAndOverlapPointsTogether) {
    using T = TypeParam;
    auto s = NurbsSegmentMakeSeg<T>(CurveCases()[5]); // closed quadratic, 5 distinct points, free
    ASSERT_TRUE(s->m_closed);
    Vec3<T> S;
    T const t = T(0.05); // in the span whose middle point is point 1 (overlap point 6)
    s->CalcPnt(S, t);
    Vec3<T> const P1 = s->m_cp[1].CalcCp();
    int const k = s->DragFootPntWght(S + (P1 - S) * T(0.3), t, e_PAxisPersp);
    ASSERT_EQ(k, 1);
    EXPECT_NE(s->Weight(1), T(1));
    // Point 6 is the overlap copy of point 1, as the five distinct points are followed by copies
    // of points 0 and 1. If their weights differed, the curve would break open at the seam.
    EXPECT_EQ(s->Weight(6), s->Weight(1));
    for (int i : {0, 2, 3, 4, 5}) EXPECT_EQ(s->Weight(i), T(1)) << i;

    auto o = NurbsSegmentMakeSeg<T>(CurveCases()[0]); // open cubic
    for (int i = 0; i < o->Count(); ++i) o->m_cp[i].m_pnt = i;
    // Points 2 and 5 now share a stored point, so dragging either must change both weights. The
    // test leaves open which point is picked and works out the expected set from j.
    o->m_cp[5].m_pnt = 2; // a second reference to the stored point of point 2
    Vec3<T> P;
    o->CalcPnt(P, T(0.4));
    int const j = o->DragFootPntWght(P + Vec3<T>(1, 1, 1), T(0.4), e_PAxisPersp);
    ASSERT_GE(j, 0);
    for (int i = 0; i < o->Count(); ++i) {
        bool const joined = o->m_cp[i].m_pnt == o->m_cp[j].m_pnt;
        EXPECT_EQ(o->Weight(i) != T(1), joined) << i;
    }
}

TYPED_TEST(NurbsSegT, ResetKeepsTheClosedFlag) {
    using T = TypeParam;
    auto s = NurbsSegmentMakeSeg<T>(CurveCases()[4]);
    s->AllocLength(T(1e-3));
    // Set by hand so that finding the flag cleared afterwards shows that Reset did it.
    s->m_box.valid = true;
    s->Reset();
    EXPECT_TRUE(s->m_closed);
    EXPECT_EQ(s->Count(), 0);
    EXPECT_EQ(s->Degree(), 0);
    EXPECT_EQ(s->m_id, -1);
    EXPECT_FALSE(s->m_box.valid);
    EXPECT_FALSE(s->IsLength());
    Vec3<T> P;
    // Evaluating an empty segment must give the origin and not read from arrays that hold nothing.
    s->CalcPnt(P, T(0.5));
    EXPECT_EQ(P, Vec3<T>(0, 0, 0));
}

TYPED_TEST(NurbsSegT, LengthCacheNeverOutlivesAnEdit) {
    using T = TypeParam;
    auto s = NurbsSegmentMakeSeg<T>(CurveCases()[1]);
    EXPECT_FALSE(s->IsLength());
    T const built = s->AllocLength(T(1e-3));
    EXPECT_TRUE(s->IsLength());
    // The cache was built for the old position: after the move it counts as none until it is
    // built again.
    s->Move2D(Vec2<T>(1, 1));
    EXPECT_FALSE(s->IsLength());
    // A length cache that no longer fits the points is reported as length 0, so callers have to
    // run AllocLength again after an edit.
    EXPECT_EQ(s->CalcLength(), T(0));
    // A translation keeps the length, so the rebuilt value must match the first one within a
    // relative 1e-4.
    EXPECT_NEAR(s->AllocLength(T(1e-3)), built, T(1e-4) * built);
    EXPECT_TRUE(s->IsLength());
    NurbsSegment<T> two(Vec3<T>(0, 0, 0), Vec3<T>(3, 4, 0));
    two.AllocLength(T(1e-3));
    // A line needs no cache: IsLength() stays false even after AllocLength, yet CalcLength gives
    // the exact 5 of the 3-4-5 triangle.
    EXPECT_FALSE(two.IsLength());
    EXPECT_EQ(two.CalcLength(), T(5));
}

TYPED_TEST(NurbsSegT, CountsOfOpenAndClosedSegments) {
    using T = TypeParam;
    auto open = NurbsSegmentMakeSeg<T>(CurveCases()[0]);
    EXPECT_EQ(open->TpCount(), 7);
    // This is the point count less one, not the number of knot spans; a cubic with 7 points has at
    // most 4 of those. A closed curve also counts the step back to its first point, which gives 4
    // for 4 points.
    EXPECT_EQ(open->IsoSpanCount(), 6);
    EXPECT_EQ(open->LoopCount(true), 7);
    EXPECT_EQ(open->LoopCount(false), 6);
    auto closed = NurbsSegmentMakeSeg<T>(CurveCases()[4]);
    EXPECT_EQ(closed->TpCount(), 4);
    EXPECT_EQ(closed->IsoSpanCount(), 4);
    EXPECT_EQ(closed->LoopCount(false), 4);
    DynamicArray<T> iso;
    open->CalcNewtonIsoDivT(iso, 2, false);
    // Six spans with two divisions each give 6 * 2 + 1 = 13 values, both ends included.
    EXPECT_EQ(iso.Length(), 13);
    EXPECT_EQ(iso[0], T(0));
    EXPECT_EQ(iso[12], T(1));
    open->CalcNewtonIsoDivT(iso, 1, true);
    // With the flag set there is one value fewer than 6 * 1 + 1 = 7. The length also shows that
    // the 13 earlier values were replaced and not added to.
    EXPECT_EQ(iso.Length(), 6);
}

TYPED_TEST(NurbsSegT, LegacyRemapCopiesEachSourcePointOnce) {
    using T = TypeParam;
    Points<T> source;
    source.AddPoint(Vec3<T>(0, 0, 0), 4);
    source.AddPoint(Vec3<T>(1, 0, 0), 4);
    source.AddPoint(Vec3<T>(2, 1, 0), 4);
    Points<T> target;
    target.AddPoint(Vec3<T>(9, 9, 9), 4);
    DynamicArray<int> idx;
    // Source point 2 is referenced twice and point 1 not at all, so two points are copied and the
    // target grows from 1 to 3.
    for (int i : {2, 0, 2}) idx.Add(i, 3);
    NurbsSegment<T> s(source, idx, nullptr, e_p2, false);
    s.m_cp[1].m_refresh = 0;
    Remap<T> remap(target, source, e_RemapCopyAll);
    s.RemapPLegacy(remap);
    EXPECT_EQ(target.Length(), 3);
    // Copies are appended in the order in which the references meet them: source 2 lands at index
    // 1, source 0 at index 2, and the last reference reuses index 1.
    EXPECT_EQ(s.Pnt(0), 1);
    EXPECT_EQ(s.Pnt(1), 2);
    EXPECT_EQ(s.Pnt(2), 1);
    // Remapping also puts the state that was set to 0 above back to -1.
    EXPECT_EQ(s.PC(1).m_refresh, -1);
    EXPECT_EQ(target.m_pnts[1].m_pos, Vec3<T>(2, 1, 0));
    EXPECT_EQ(target.m_pnts[2].m_pos, Vec3<T>(0, 0, 0));
}
