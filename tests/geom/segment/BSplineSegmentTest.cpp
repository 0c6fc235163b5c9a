/*
 * Tests the non-rational spline segment, each test running once per scalar type. Evaluation is
 * compared with a reference curve; construction, interpolation, knot editing, cloning and point
 * binding are checked by counts and by sampling. A segment pairs an array of references (cached
 * position, stored index or -1, refresh state, UV range) with a knot vector. With n distinct
 * points and degree p, an ordinary open segment has n references and n + p + 1 knots; a closed one
 * has n + p references, the last p repeating the first p, and n + 2p + 1 knots. Clone calls return
 * new segments, which the tests hold in unique_ptr.
 */
#include "geom/segment/BSplineSegment.h"

#include "SegRef.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/elem/Points.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The fixture holds no state, so the tests build their own segments and can run in any order. A
// test reaches its scalar type through TypeParam, which the bodies alias to T.
template <class T>
class BSplineSegT : public ::testing::Test {};
TYPED_TEST_SUITE(BSplineSegT, RealTypes);

namespace {

template <class T>
DynamicArray<Vec3<T>> Positions(std::vector<std::array<double, 3>> const& p) {
    DynamicArray<Vec3<T>> a;
    for (auto const& q : p) a.Add(Vec3<T>(T(q[0]), T(q[1]), T(q[2])), 4);
    return a;
}

// Passes homogeneous points and knots but no closed flag, so the segment has to work out for
// itself whether it is closed. The id 5 is arbitrary; the evaluation test reads it back to see
// that the constructor stored it.
template <class T>
std::unique_ptr<BSplineSegment<T>> MakeSeg(CurveCase const& c) {
    return std::make_unique<BSplineSegment<T>>(MakePw<T>(c.Pw()), MakeKnot<T>(c.u, c.p), 5,
                                               e_SegIdTag);
}

template <class T>
CurveCase const& CaseNamed(char const* name) {
    for (CurveCase const& c : CurveCases())
        if (std::string(c.name) == name) return c;
    // ADD_FAILURE does not stop the test, so a mistyped name fails it and the first case is
    // returned just to give the caller a valid reference to go on with.
    ADD_FAILURE() << "no case " << name;
    return CurveCases()[0];
}

// Looser than the evaluation tolerance: for comparisons of two computed curves.
template <class T>
T ShapeTol() {
    return std::is_same_v<T, double> ? T(1e-9) : T(2e-3);
}

// The two segments trace the same points at n + 1 even parameters of a's range.
template <class T>
void BSplineSegmentExpectSameShape(BaseSegment<T> const& a, BaseSegment<T> const& b, int n = 16) {
    // Both curves are evaluated at the same t, taken from a's range. A curve with the same
    // geometry but another parametrisation therefore fails, which is why edits that move the range
    // are compared by hand in their own tests.
    T const t0 = a.StartT();
    T const t1 = a.EndT();
    for (int k = 0; k <= n; ++k) {
        // With the default n of 16 the loop visits 17 parameters, both ends included, since k = 0
        // gives t0 and k = n gives t1.
        T const t = t0 + (t1 - t0) * T(k) / T(n);
        Vec3<T> P;
        Vec3<T> Q;
        a.CalcPnt(P, t);
        b.CalcPnt(Q, t);
        // The 1 + length factor makes the bound absolute near the origin and relative far from it:
        // for double, a point at distance 9 may differ by 10 * 1e-9 = 1e-8.
        EXPECT_LT((P - Q).Length(), ShapeTol<T>() * (T(1) + P.Length())) << "t = " << t;
    }
}

// The tolerance is absolute and applies to each coordinate. A tolerance of 0 asks for exact
// equality after the expected doubles are converted to T, and is used where values are merely
// copied.
template <class T>
void ExpectVec(Vec3<T> const& got, double x, double y, double z, T tol) {
    EXPECT_NEAR(got.x, T(x), tol);
    EXPECT_NEAR(got.y, T(y), tol);
    EXPECT_NEAR(got.z, T(z), tol);
}

// A stored-point reference at p.
template <class T>
PntPos<T> Ref(double x, double y, double z, int index) {
    // An index of 0 or more names a point in a store; -1 makes a free reference that has just its
    // own position.
    PntPos<T> r;
    r.AllocCpPnt(Vec3<T>(T(x), T(y), T(z)), index);
    return r;
}

} // namespace

// ---- Evaluation against the reference ----------------------------------------------------------

// Drawing and sampling walk a segment in order; a remembered span must not change a point.
TYPED_TEST(BSplineSegT, PointsDoNotDependOnTheOrderOfEvaluation) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        SCOPED_TRACE(c.name);
        auto seg = MakeSeg<T>(c);
        ExpectPointsIndependentOfOrder<T>(*seg, c.Params());
    }
}

TYPED_TEST(BSplineSegT, EvaluationAgreesWithReferenceOnEveryNonRationalCase) {
    using T = TypeParam;
    // Counts the cases that get past the filter below, so that the final check fails if the shared
    // list ever leaves too few non-rational curves for the loop to mean anything.
    int tested = 0;
    for (CurveCase const& c : CurveCases()) {
        // A rational case cannot be compared here: the segment drops the weights, while the
        // reference built from the same homogeneous points would keep them.
        if (c.Rational()) continue;
        ++tested;
        SCOPED_TRACE(c.name);
        auto seg = MakeSeg<T>(c);
        // The flag was not passed in, so this checks the constructor's own decision from the
        // points and the knots.
        EXPECT_EQ(seg->m_closed, c.closed);
        EXPECT_EQ(seg->m_id, 5);
        EXPECT_EQ(seg->SegType(), e_SegBSpline);
        EXPECT_EQ(seg->StartT(), T(c.Start()));
        EXPECT_EQ(seg->EndT(), T(c.End()));
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        for (double td : c.Params()) {
            // The parameter is rounded to T once and both curves use the rounded value. Otherwise,
            // in single precision, the shift in t would show up as an evaluation error.
            T const t = static_cast<T>(td);
            auto const want = ref.Derivs(t, 3);
            Vec3<T> P;
            seg->CalcPnt(P, t);
            ExpectNear3(P, want[0], "CalcPnt", t);
            // One ray is reused for all ray results: the origin carries the curve point and the
            // direction carries the derivative asked for, the first from CalcVel, the second from
            // CalcAcc, the unit tangent from CalcTan.
            BRay<T> r;
            seg->CalcVel(r, t);
            ExpectNear3(r.origin, want[0], "CalcVel origin", t);
            ExpectNear3(r.direction, want[1], "CalcVel", t);
            seg->CalcAcc(r, t);
            ExpectNear3(r.origin, want[0], "CalcAcc origin", t);
            ExpectNear3(r.direction, want[2], "CalcAcc", t);
            // The number in the name counts the entries, position included: CalcDer3 gives the
            // point and two derivatives, CalcDer4 goes on to the third. That is why the reference
            // is asked for derivatives up to 3.
            StaticArray<Vec3<T>, 3, 3> D3;
            seg->CalcDer3(D3, t);
            for (int k = 0; k < 3; ++k) ExpectNear3(D3[k], want[k], "CalcDer3", t);
            StaticArray<Vec3<T>, 4, 4> D4;
            seg->CalcDer4(D4, t);
            for (int k = 0; k < 4; ++k) ExpectNear3(D4[k], want[k], "CalcDer4", t);
            // The expected unit tangent is the first derivative divided by its length, so the
            // shared cases need a non-zero velocity at each sampled parameter. A vanishing
            // derivative has its own test below.
            LD const len = std::sqrt(want[1][0] * want[1][0] + want[1][1] * want[1][1] +
                                     want[1][2] * want[1][2]);
            std::array<LD, 3> const unit = {want[1][0] / len, want[1][1] / len, want[1][2] / len};
            Vec3<T> tan;
            seg->CalcTan(tan, t);
            ExpectNear3(tan, unit, "CalcTan", t);
            seg->CalcTan(r, t);
            ExpectNear3(r.origin, want[0], "CalcTan ray origin", t);
            ExpectNear3(r.direction, unit, "CalcTan ray", t);
        }
    }
    EXPECT_GE(tested, 2);
}

TYPED_TEST(BSplineSegT, WeightedReferencesLoseTheirWeights) {
    using T = TypeParam;
    // The rational case's Euclidean control points, read as a non-rational curve.
    CurveCase const& c = CaseNamed<T>("rational cubic clamped, uneven spans");
    auto seg = MakeSeg<T>(c);
    ASSERT_EQ(seg->Count(), static_cast<int>(c.pts.size()));
    for (int i = 0; i < seg->Count(); ++i) {
        // The positions passed through homogeneous form and back, so they are compared within a
        // tolerance, while the weights read below are exactly 1.
        ExpectVec(seg->m_cp[i].m_cp, c.pts[i][0], c.pts[i][1], c.pts[i][2], Tol<T>(10));
        EXPECT_EQ(seg->Weight(i), T(1));
        Vec4<T> pw;
        seg->CalcPw4(pw, i);
        EXPECT_EQ(pw.w, T(1));
        // With a weight of 1 the homogeneous x is the plain x, so the two must match to the last
        // bit.
        EXPECT_EQ(pw.x, seg->m_cp[i].m_cp.x);
    }
    // Unit weights turn the reference into the polynomial curve over the same control points and
    // knots. Comparing with the case's own rational curve would be wrong, because the segment no
    // longer describes it.
    std::vector<double> ones(c.pts.size(), 1.0);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, MakeHom(c.pts, ones));
    for (double td : c.Params()) {
        Vec3<T> P;
        seg->CalcPnt(P, T(td));
        ExpectNear3(P, ref.Pnt(T(td)), "CalcPnt", T(td));
    }
}

TYPED_TEST(BSplineSegT, ZeroDerivativeGivesZeroTangent) {
    using T = TypeParam;
    BSplineSegment<T> seg(Positions<T>({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), e_p2, false);
    // Prefilled with 5s so that a CalcTan that returned early without writing its output would be
    // caught. Three coincident points have a zero derivative everywhere, and normalising that
    // would divide by zero.
    Vec3<T> tan(T(5), T(5), T(5));
    seg.CalcTan(tan, T(0.5));
    ExpectVec(tan, 0, 0, 0, T(0));
}

// ---- Construction from points ------------------------------------------------------------------

TYPED_TEST(BSplineSegT, PointsConstructorLowersDegreeAndBuildsDefaultKnots) {
    using T = TypeParam;
    // One row holds the requested points, degree and closing, then the results. The degree cannot
    // exceed n - 1, so 3 points asked for a cubic give a quadratic, and 2 points asked for a
    // closed cubic give an open line.
    struct Case {
        int n;
        e_p p;
        bool closedAsked;
        bool closed;
        int degree;
        int count;
        std::vector<double> knots;
    };
    std::vector<Case> const cases = {
        {3, e_p3, false, false, 2, 3, {0, 0, 0, 1, 1, 1}},
        {2, e_p3, true, false, 1, 2, {0, 0, 1, 1}},
        {4, e_p3, false, false, 3, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
        {5, e_p2, false, false, 2, 5, {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}},
        {4, e_p3, true, true, 3, 7, {}},
        {5, e_p2, true, true, 2, 7, {}},
    };
    std::vector<std::array<double, 3>> const all = {
        {0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, -1, 0}, {2, -2, 2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.n << " points, degree " << c.p << ", closed " << c.closedAsked);
        std::vector<std::array<double, 3>> pts(all.begin(), all.begin() + c.n);
        BSplineSegment<T> seg(Positions<T>(pts), c.p, c.closedAsked);
        EXPECT_EQ(seg.m_closed, c.closed);
        EXPECT_EQ(seg.Degree(), c.degree);
        ASSERT_EQ(seg.Count(), c.count);
        EXPECT_EQ(seg.TpCount(), c.n);
        // For 4 points and degree 3 this is 4 + 6 + 1 = 11 knots when closed and 4 + 3 + 1 = 8
        // when open.
        EXPECT_EQ(seg.m_knot.Count(), c.closed ? c.n + 2 * c.degree + 1 : c.n + c.degree + 1);
        // Rows with an empty knot list, the closed ones, skip this comparison; their knots are
        // checked through the count, the range and the closing of the curve.
        for (size_t k = 0; k < c.knots.size(); ++k)
            EXPECT_NEAR(seg.m_knot[static_cast<int>(k)], T(c.knots[k]), T(1e-6)) << k;
        for (int j = 0; j < seg.Count(); ++j) {
            EXPECT_EQ(seg.Pnt(j), -1);
            // Maps overlap references back to the points they repeat: with 4 points, references 4,
            // 5 and 6 are copies of 0, 1 and 2. Open segments have no reference past n - 1, so the
            // remainder changes nothing there.
            int const src = j % c.n;
            ExpectVec(seg.m_cp[j].m_cp, pts[src][0], pts[src][1], pts[src][2], T(0));
        }
        EXPECT_EQ(seg.StartT(), T(0));
        EXPECT_EQ(seg.EndT(), T(1));
        EXPECT_TRUE(seg.m_box.valid);
        if (c.closed) {
            Vec3<T> a;
            Vec3<T> b;
            seg.CalcPnt(a, T(0));
            seg.CalcPnt(b, T(1));
            EXPECT_LT((a - b).Length(), ShapeTol<T>());
            EXPECT_EQ(seg.IsoSpanCount(), c.n);
            EXPECT_EQ(seg.LoopCount(true), c.n);
        } else {
            // The iso spans follow the control points, not the knot spans: the open quadratic over
            // 5 points has 3 knot intervals but 4 iso spans. LoopCount takes one more when its
            // argument is true on an open segment; on a closed one true gives just n.
            EXPECT_EQ(seg.IsoSpanCount(), c.n - 1);
            EXPECT_EQ(seg.LoopCount(true), c.n);
            EXPECT_EQ(seg.LoopCount(false), c.n - 1);
        }
    }
}

TYPED_TEST(BSplineSegT, ClosedPointsConstructorOverTwoPointsStaysConsistent) {
    using T = TypeParam;
    // The default periodic vector of so few points takes a lower degree than asked; the
    // overlap points must follow it so that the array and the knots describe one curve.
    for (e_p p : {e_p1, e_p2}) {
        BSplineSegment<T> seg(Positions<T>({{0, 0, 0}, {2, 0, 0}}), p, true);
        EXPECT_TRUE(seg.m_closed);
        // The degree is read back instead of being assumed equal to p, since the constructor may
        // lower it. The counts below then have to agree with that degree: for q = 1, 3 references
        // and 5 knots.
        int const q = seg.Degree();
        EXPECT_EQ(seg.Count(), 2 + q);
        EXPECT_EQ(seg.m_knot.Count(), 2 + 2 * q + 1);
        EXPECT_EQ(seg.TpCount(), 2);
        for (int k = 0; k <= 8; ++k) {
            Vec3<T> P;
            seg.CalcPnt(P, T(k) / T(8));
            // If the reference array were shorter than the knots call for, evaluation could read
            // past its end; a finite result along the whole range is the visible sign that the two
            // fit.
            EXPECT_TRUE(std::isfinite(P.x));
        }
    }
}

TYPED_TEST(BSplineSegT, LineAndBezierBuilders) {
    using T = TypeParam;
    BSplineSegment<T> seg;
    PntPos<T> a = Ref<T>(1, 2, 3, 7);
    // Values unlike the defaults, so that the checks below can tell whether AllocLine copies the
    // whole reference or just its position and index.
    a.m_uv = Interval{4, 2};
    a.m_refresh = 2;
    PntPos<T> b = Ref<T>(5, 2, 3, 9);
    seg.AllocLine(a, b);
    ASSERT_EQ(seg.Count(), 2);
    EXPECT_EQ(seg.Degree(), 1);
    EXPECT_EQ(seg.m_cp[0].m_pnt, 7);
    EXPECT_EQ(seg.m_cp[0].m_refresh, 2);
    EXPECT_EQ(seg.m_cp[0].m_uv, (Interval{4, 2}));
    EXPECT_EQ(seg.m_cp[1].m_pnt, 9);
    Vec3<T> P;
    // A quarter of the way from x = 1 to x = 5 is 1 + 0.25 * 4 = 2; y and z are equal at both
    // ends.
    seg.CalcPnt(P, T(0.25));
    ExpectVec(P, 2, 2, 3, T(1e-6));
    EXPECT_EQ(seg.m_box.min.x, T(1));
    EXPECT_EQ(seg.m_box.max.x, T(5));

    // The line between its own control points, reversed.
    seg.AllocLine(seg.PC(1), seg.PC(0));
    // The arguments came from the segment being rebuilt. If slot 0 were overwritten before the old
    // first reference had been read, both ends would show 9, so AllocLine has to secure both
    // values first.
    EXPECT_EQ(seg.m_cp[0].m_pnt, 9);
    EXPECT_EQ(seg.m_cp[1].m_pnt, 7);

    // The same line over the range 2 to 6. The parameter 3 is again a quarter of the way, (3 - 2)
    // / (6 - 2), and so gives the same point as 0.25 did before.
    seg.AllocLine(a, b, T(2), T(6));
    EXPECT_EQ(seg.StartT(), T(2));
    EXPECT_EQ(seg.EndT(), T(6));
    seg.CalcPnt(P, T(3));
    ExpectVec(P, 2, 2, 3, T(1e-6));

    seg.AllocLine(Vec3<T>(0, 0, 0), Vec3<T>(0, 4, 0));
    EXPECT_EQ(seg.Pnt(0), -1);
    EXPECT_EQ(seg.Pnt(1), -1);
    EXPECT_EQ(seg.m_knot.Count(), 4);

    BSplineSegment<T> two(a, b);
    EXPECT_EQ(two.Count(), 2);
    EXPECT_EQ(two.Pnt(0), 7);

    // Bezier pieces keep the stored indexes but not the states or UV ranges.
    PntPos<T> c = Ref<T>(9, 0, 0, 11);
    PntPos<T> d = Ref<T>(9, 9, 0, -1);
    seg.AllocBezier(a, b, c);
    EXPECT_EQ(seg.Degree(), 2);
    ASSERT_EQ(seg.Count(), 3);
    EXPECT_EQ(seg.m_cp[0].m_pnt, 7);
    // The reference a had a refresh state of 2; here it is back to the default -1, unlike after
    // AllocLine.
    EXPECT_EQ(seg.m_cp[0].m_refresh, -1);
    EXPECT_EQ(seg.m_cp[0].m_uv, Interval{});
    EXPECT_EQ(seg.m_cp[2].m_pnt, 11);
    std::vector<double> const k2 = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(seg.m_knot[i], T(k2[i]));
    seg.CalcPnt(P, T(0.5)); // (a + 2b + c) / 4
    ExpectVec(P, (1 + 10 + 9) / 4.0, (2 + 4 + 0) / 4.0, (3 + 6 + 0) / 4.0, T(1e-5));

    seg.AllocBezier(a, b, c, d);
    EXPECT_EQ(seg.Degree(), 3);
    ASSERT_EQ(seg.Count(), 4);
    EXPECT_EQ(seg.m_knot.Count(), 8);
    EXPECT_EQ(seg.Pnt(3), -1);
    // At t = 1 the clamped knots make the curve end exactly on its last control point, here d.
    seg.CalcPnt(P, T(1));
    ExpectVec(P, 9, 9, 0, T(1e-5));
}

TYPED_TEST(BSplineSegT, SingularSegmentsStayInsideTheirArray) {
    using T = TypeParam;
    Vec3<T> const P(T(1), T(2), T(3));
    // Nine knots of degree 3 call for 9 - 3 - 1 = 5 references, and the singular constructor fills
    // them all with the same position and index.
    BKnot<T> open = MakeKnot<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3);
    BSplineSegment<T> a(P, 4, open, 8);
    EXPECT_EQ(a.Count(), 5);
    EXPECT_EQ(a.m_id, 8);
    EXPECT_FALSE(a.m_closed);
    EXPECT_TRUE(a.m_box.valid);
    EXPECT_EQ(a.m_box.min.x, T(1));
    EXPECT_EQ(a.m_box.max.z, T(3));
    EXPECT_TRUE(a.IsSingularP(T(0)));
    for (int i = 0; i < a.Count(); ++i) EXPECT_EQ(a.Pnt(i), 4);

    // A periodic vector: K - 2p - 1 references, fewer than the vector's spans read.
    BKnot<T> periodic =
        MakeKnot<T>({-0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75}, 3);
    // Here 11 - 6 - 1 = 4 references are made, although ordinary evaluation over 11 cubic knots
    // would use 7. Evaluating a singular segment must therefore not index the array by knot span.
    BSplineSegment<T> b(P, -1, periodic, -1);
    EXPECT_EQ(b.Count(), 4);
    EXPECT_EQ(b.m_id, -1);
    // The parameters include -1 and 2, outside the range 0 to 1. The point must be exact and the
    // third derivative exactly zero at each of them, with no rounding from basis functions.
    for (T t : {T(-1), T(0), T(0.3), T(1), T(2)}) {
        Vec3<T> Q;
        b.CalcPnt(Q, t);
        ExpectVec(Q, 1, 2, 3, T(0));
        StaticArray<Vec3<T>, 4, 4> D;
        b.CalcDer4(D, t);
        ExpectVec(D[0], 1, 2, 3, T(0));
        ExpectVec(D[3], 0, 0, 0, T(0));
    }
    // The clone takes over the reference count and the id of a, but the position and index given
    // here.
    std::unique_ptr<BaseSegment<T>> c(a.CloneSingular(Vec3<T>(T(0), T(0), T(0)), 3));
    EXPECT_EQ(c->Count(), 5);
    EXPECT_EQ(c->m_id, 8);
    EXPECT_EQ(c->Pnt(4), 3);
}

// ---- Interpolation -----------------------------------------------------------------------------

TYPED_TEST(BSplineSegT, InterpolationPassesThroughItsPoints) {
    using T = TypeParam;
    struct Case {
        char const* name;
        std::vector<std::array<double, 3>> pts;
        bool closed;
        int degree;
        int expectDegree;
    };
    std::vector<Case> const cases = {
        {"open cubic",
         {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {5, 1, 0}, {6, -1, 2}, {8, 0, 0}},
         false,
         3,
         3},
        {"open quadratic", {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 2, 0}}, false, 2, 2},
        {"three points, cubic asked", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, false, 3, 2},
        {"closed cubic", {{0, 0, 0}, {2, 0, 0}, {3, 2, 1}, {1, 3, 0}, {-1, 1, 0}}, true, 3, 3},
        {"closed quadratic", {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 3, 1}, {-1, 1, 0}}, true, 2, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicArray<Vec3<T>> const Q = Positions<T>(c.pts);
        BSplineSegment<T> seg(Q, c.closed, c.degree);
        int const n = Q.Length();
        EXPECT_EQ(seg.m_closed, c.closed);
        EXPECT_EQ(seg.Degree(), c.expectDegree);
        // A closed curve stores its first p control points again at the end: 5 points with degree
        // 3 give 8 references.
        EXPECT_EQ(seg.Count(), c.closed ? n + c.expectDegree : n);
        EXPECT_TRUE(seg.m_box.valid);
        ASSERT_NE(seg.m_attach.m_obj, nullptr);
        // The attached list holds the parameter at which the curve meets each input point. A
        // closed curve has one more entry, for the return to the first point at t = 1, so 5 points
        // give 6 parameters.
        DynamicArray<T> const& u = *seg.m_attach.m_obj;
        ASSERT_EQ(u.Length(), c.closed ? n + 1 : n);
        EXPECT_EQ(u[0], T(0));
        EXPECT_EQ(u[u.Length() - 1], T(1));
        for (int k = 0; k < n; ++k) {
            Vec3<T> P;
            seg.CalcPnt(P, u[k]);
            // Interpolation promises that the curve meets the points at the attached parameters.
            // The control points themselves generally lie elsewhere, so they are not compared with
            // Q.
            EXPECT_LT((P - Q[k]).Length(), ShapeTol<T>()) << "point " << k;
        }
        if (c.closed) {
            Vec3<T> P;
            seg.CalcPnt(P, T(1));
            EXPECT_LT((P - Q[0]).Length(), ShapeTol<T>());
            // The overlap must be an exact copy, not a separately solved value, or the two ends of
            // the closed curve would drift apart by rounding.
            for (int j = 0; j < seg.Degree(); ++j)
                EXPECT_EQ(seg.m_cp[n + j].m_cp, seg.m_cp[j].m_cp);
        }
        for (int j = 0; j < seg.Count(); ++j) EXPECT_EQ(seg.Pnt(j), -1);
    }
}

TYPED_TEST(BSplineSegT, InterpolationAtGivenParameters) {
    using T = TypeParam;
    DynamicArray<Vec3<T>> const Q = Positions<T>({{0, 0, 0}, {1, 3, 0}, {4, 3, 0}, {5, 0, 0}});
    DynamicArray<T> u;
    for (double v : {0.0, 0.1, 0.5, 1.0}) u.Add(T(v), 4);
    // The caller keeps ownership of u; the segment attaches its own list, so u may go out of scope
    // while the segment lives on.
    BSplineSegment<T> seg(Q, false, 3, &u);
    ASSERT_NE(seg.m_attach.m_obj, nullptr);
    EXPECT_NE(seg.m_attach.m_obj, &u); // a copy
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ((*seg.m_attach.m_obj)[k], u[k]);
        Vec3<T> P;
        seg.CalcPnt(P, u[k]);
        EXPECT_LT((P - Q[k]).Length(), ShapeTol<T>()) << k;
    }
}

TYPED_TEST(BSplineSegT, InterpolationDegenerateInputs) {
    using T = TypeParam;
    // Collinear points: the straight line from the first to the last.
    BSplineSegment<T> line(Positions<T>({{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}), false, 3);
    // The collinear case drops the middle point and gives a degree 1 segment. No parameters are
    // attached, so code that reads m_attach.m_obj after an interpolation has to check it for null
    // first.
    EXPECT_EQ(line.Count(), 2);
    EXPECT_EQ(line.Degree(), 1);
    ExpectVec(line.m_cp[1].m_cp, 3, 3, 0, T(0));
    EXPECT_EQ(line.m_attach.m_obj, nullptr);
    // Two points.
    BSplineSegment<T> two(Positions<T>({{0, 0, 0}, {0, 0, 5}}), true, 3);
    // Closing is asked for but not possible with two points, so the result is an open line, as
    // with the points constructor.
    EXPECT_EQ(two.Count(), 2);
    EXPECT_FALSE(two.m_closed);

    // One point, or points that cannot be parametrised or solved: nothing changes.
    BSplineSegment<T> seg(Positions<T>({{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 4, 0}}), e_p3, false);
    // Copies taken before the failing calls. A rejected AllocInterp must leave knots, references
    // and attachment as they were, which means no member may be changed until the solution is
    // known to exist.
    BKnot<T> const knot = seg.m_knot;
    ObjectArray<PntPos<T>> const cp = seg.m_cp;
    // ASSERT_EQ returns from this lambda alone, not from the test. It protects the loop from
    // indexing past a changed array, and the later inputs are still tried.
    auto unchanged = [&](char const* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(seg.m_knot.IsEqualKnot(knot));
        ASSERT_EQ(seg.Count(), cp.Length());
        for (int j = 0; j < cp.Length(); ++j) EXPECT_EQ(seg.m_cp[j].m_cp, cp[j].m_cp);
        EXPECT_EQ(seg.m_attach.m_obj, nullptr);
    };
    EXPECT_FALSE(seg.AllocInterp(Positions<T>({{1, 1, 1}}), false, 3, nullptr));
    unchanged("one point");
    EXPECT_FALSE(seg.AllocInterp(DynamicArray<Vec3<T>>(), false, 3, nullptr));
    unchanged("no point");
    // Repeated points give repeated parameters: no solution.
    EXPECT_FALSE(seg.AllocInterp(Positions<T>({{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}}), false,
                                 3, nullptr));
    unchanged("repeated point");
    // Coincident points cannot be parametrised (and are not treated as a line).
    DynamicArray<T> bad;
    // The points are distinct this time; the list is at fault, since 0.5 appears twice and the
    // parameters must rise strictly.
    for (double v : {0.0, 0.5, 0.5, 1.0}) bad.Add(T(v), 4);
    EXPECT_FALSE(seg.AllocInterp(Positions<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}), false,
                                 3, &bad));
    unchanged("parameters not ascending");
    DynamicArray<T> shortList;
    shortList.Add(T(0), 2);
    shortList.Add(T(1), 2);
    // An open interpolation of 3 points needs 3 parameters, and the list has 2. The length has to
    // be tested before the entries are read.
    EXPECT_FALSE(
        seg.AllocInterp(Positions<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), false, 3, &shortList));
    unchanged("parameter list too short");
}

TYPED_TEST(BSplineSegT, InterpolationIntoTheRationalKind) {
    using T = TypeParam;
    DynamicArray<Vec3<T>> const Q = Positions<T>({{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {5, 1, 0}});
    NurbsSegment<T> seg;
    // The same call works on the rational segment, which ends up with all weights equal to 1 and
    // so with a polynomial curve through the points.
    ASSERT_TRUE(seg.AllocInterp(Q, false, 3, nullptr));
    EXPECT_EQ(seg.Degree(), 3);
    ASSERT_NE(seg.m_attach.m_obj, nullptr);
    for (int k = 0; k < Q.Length(); ++k) {
        EXPECT_EQ(seg.Weight(k), T(1));
        Vec3<T> P;
        seg.CalcPnt(P, (*seg.m_attach.m_obj)[k]);
        EXPECT_LT((P - Q[k]).Length(), ShapeTol<T>());
    }
}

// ---- Knot access -------------------------------------------------------------------------------

TYPED_TEST(BSplineSegT, SetKnotKeepsTheDistinctPointCount) {
    using T = TypeParam;
    BSplineSegment<T> seg(Positions<T>({{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 4, 0}}), e_p2, false);
    // Four points, quadratic: 7 knots.
    ASSERT_EQ(seg.m_knot.Count(), 7);
    // The degree may change as long as the number of points fits: 8 knots of degree 3 give 8 - 3 -
    // 1 = 4, the count this segment has.
    EXPECT_TRUE(seg.SetKnot(MakeKnot<T>({0, 0, 0, 0, 2, 2, 2, 2}, 3)));
    EXPECT_EQ(seg.Degree(), 3);
    EXPECT_EQ(seg.EndT(), T(2));
    BKnot<T> const keep = seg.m_knot;
    // This vector and the two after it each call for 5 points: 9 - 3 - 1, 8 - 2 - 1 and 10 - 4 -
    // 1. All are refused and the earlier knots stay in place.
    EXPECT_FALSE(seg.SetKnot(MakeKnot<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3)));
    EXPECT_FALSE(seg.SetKnot(MakeKnot<T>({0, 0, 0, 0.5, 1, 1, 1, 1}, 2)));
    EXPECT_FALSE(seg.SetKnot(MakeKnot<T>({0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 4)));
    EXPECT_TRUE(seg.m_knot.IsEqualKnot(keep));
    BKnot<T> out;
    seg.CalcKnot(out);
    EXPECT_TRUE(out.IsEqualKnot(keep));

    // A closed segment counts the overlap points: a periodic cubic of 4 distinct points has
    // 11 knots, a periodic quadratic of 4 has 9.
    BSplineSegment<T> closed(Positions<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), e_p3,
                             true);
    ASSERT_EQ(closed.m_knot.Count(), 11);
    // Nine knots of degree 2 describe 9 - 4 - 1 = 4 distinct points when closed, so the change
    // from cubic is accepted; ten knots would describe 5.
    EXPECT_TRUE(closed.SetKnot(MakeKnot<T>({-2, -1, 0, 1, 2, 3, 4, 5, 6}, 2)));
    EXPECT_FALSE(closed.SetKnot(MakeKnot<T>({-2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 2)));
}

TYPED_TEST(BSplineSegT, NormalizeKnot) {
    using T = TypeParam;
    auto seg = MakeSeg<T>(CaseNamed<T>("cubic clamped, double interior knot"));
    // Written straight into the member to get a range of 2 to 4 without passing through SetKnot.
    seg->m_knot = MakeKnot<T>({2, 2, 2, 2, 2.6, 3, 3, 4, 4, 4, 4}, 3);
    EXPECT_FALSE(seg->IsNormalizedKnot());
    seg->NormalizeKnot();
    EXPECT_TRUE(seg->IsNormalizedKnot());
    // Knot 4 was 2.6 on the range 2 to 4, and (2.6 - 2) / (4 - 2) = 0.3.
    EXPECT_NEAR(seg->m_knot[4], T(0.3), T(1e-6));
    BSplineSegment<T> empty;
    EXPECT_FALSE(empty.IsNormalizedKnot());
    empty.NormalizeKnot(); // nothing to scale
    EXPECT_EQ(empty.m_knot.Count(), 0);
}

TYPED_TEST(BSplineSegT, ReverseTwiceRestoresAndReversedTracesBackwards) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        if (c.Rational()) continue;
        SCOPED_TRACE(c.name);
        auto seg = MakeSeg<T>(c);
        // Overlap copies get the index of the point they repeat. Indexes are needed at all because
        // IsEqual, used further down, is false for free references.
        for (int i = 0; i < seg->Count(); ++i) seg->m_cp[i].m_pnt = i % seg->TpCount();
        std::unique_ptr<BaseSegment<T>> orig(seg->Clone());
        seg->Reverse();
        T const a = seg->StartT();
        T const b = seg->EndT();
        for (int k = 0; k <= 8; ++k) {
            T const t = a + (b - a) * T(k) / T(8);
            Vec3<T> P;
            Vec3<T> Q;
            seg->CalcPnt(P, t);
            // Reversal keeps the range and runs through it the other way: on 0 to 1, the reversed
            // curve at 0.25 is the original at 0.75.
            orig->CalcPnt(Q, a + b - t);
            EXPECT_LT((P - Q).Length(), ShapeTol<T>() * T(10));
        }
        if (c.closed) {
            // After the reversal the references at the end must still repeat the first ones.
            // Simply turning the whole array round would not ensure this together with matching
            // knots.
            for (int j = 0; j < seg->Degree(); ++j)
                EXPECT_EQ(seg->Pnt(seg->TpCount() + j), seg->Pnt(j));
        }
        seg->Reverse();
        auto const& o = static_cast<BSplineSegment<T> const&>(*orig);
        // References are just moved about, so two reversals restore them exactly. The knots are
        // mirrored by arithmetic and may come back with a rounding difference, hence the tolerance
        // for them.
        for (int i = 0; i < seg->Count(); ++i) EXPECT_TRUE(seg->m_cp[i].IsEqual(o.m_cp[i]));
        for (int i = 0; i < seg->m_knot.Count(); ++i)
            EXPECT_NEAR(seg->m_knot[i], o.m_knot[i], ShapeTol<T>());
    }
}

TYPED_TEST(BSplineSegT, ShiftClosedRotatesTheDistinctPoints) {
    using T = TypeParam;
    BSplineSegment<T> seg(Positions<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}}), e_p3, true);
    ASSERT_TRUE(seg.m_closed);
    // Distinct indexes make the rotation visible, and RefreshOverlapP then carries them into
    // references 4 to 6 so that the comparison with the clone can succeed.
    for (int i = 0; i < 4; ++i) seg.m_cp[i].m_pnt = 10 + i;
    seg.RefreshOverlapP();
    std::unique_ptr<BaseSegment<T>> orig(seg.Clone());
    seg.ShiftClosed(0);
    seg.ShiftClosed(-1);
    EXPECT_TRUE(seg.IsEqual(*orig));
    seg.ShiftClosed(1);
    ASSERT_EQ(seg.Count(), 7);
    // Shifting by one makes point 11 the first. The four distinct references are rotated to 11,
    // 12, 13, 10 and the overlap is rebuilt from the new first three.
    int const want[7] = {11, 12, 13, 10, 11, 12, 13};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(seg.Pnt(i), want[i]) << i;
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(seg.m_cp[4 + j].IsEqual(seg.m_cp[j]));
    // The same closed curve over a range one knot spacing later: the point at t is the
    // original's at t taken back into [0, 1].
    EXPECT_NEAR(seg.StartT(), T(0.25), T(1e-6));
    // Four distinct points on a range of length 1 give a knot spacing of 0.25, so the range moves
    // from 0..1 to 0.25..1.25.
    EXPECT_NEAR(seg.EndT(), T(1.25), T(1e-6));
    for (int k = 0; k <= 8; ++k) {
        T const t = seg.StartT() + T(k) / T(8);
        Vec3<T> P;
        seg.CalcPnt(P, t);
        Vec3<T> Q;
        // Parameters beyond 1 are brought back by one period: 1.125 is looked up at 0.125.
        orig->CalcPnt(Q, t > T(1) ? t - T(1) : t);
        EXPECT_LT((P - Q).Length(), ShapeTol<T>() * T(10)) << k;
    }
    // An open segment is left alone.
    BSplineSegment<T> open(Positions<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}}), e_p3, false);
    std::unique_ptr<BaseSegment<T>> o2(open.Clone());
    open.ShiftClosed(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(open.m_cp[i].m_cp, o2->PC(i).CalcCp());
}

// ---- Knot editing ------------------------------------------------------------------------------

TYPED_TEST(BSplineSegT, InsertKnotsKeepsTheShape) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        if (c.Rational()) continue;
        SCOPED_TRACE(c.name);
        auto seg = MakeSeg<T>(c);
        for (int i = 0; i < seg->Count(); ++i) seg->m_cp[i].m_pnt = i;
        T const a = seg->StartT();
        T const b = seg->EndT();
        DynamicArray<T> ks;
        // The knots are placed as fractions of the range, so the test also suits cases that do not
        // run from 0 to 1. The fraction 0.55 appears twice to cover a double insertion.
        for (double f : {0.2, 0.55, 0.55, 0.9}) ks.Add(a + (b - a) * T(f), 4);
        std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(ks));
        ASSERT_NE(ins, nullptr);
        EXPECT_EQ(ins->Knot()->Count(), seg->m_knot.Count() + 4);
        // Inserting a knot adds exactly one control point at the same degree, for closed curves
        // too, so both counts grow by 4.
        EXPECT_EQ(ins->Count(), seg->Count() + 4);
        EXPECT_EQ(ins->m_closed, seg->m_closed);
        EXPECT_EQ(ins->m_id, seg->m_id);
        BSplineSegmentExpectSameShape(*seg, *ins);
        // Blended points are free; the first keeps its stored point on a clamped curve.
        int freeCount = 0;
        // A blended control point is a mix of old ones and matches no stored point. Had it kept an
        // index, a later refresh from the store would overwrite its position and bend the curve.
        for (int i = 0; i < ins->Count(); ++i) freeCount += ins->Pnt(i) < 0 ? 1 : 0;
        EXPECT_GT(freeCount, 0);
        if (!c.closed) {
            EXPECT_EQ(ins->Pnt(0), 0);
        }
        // This segment is not touched.
        EXPECT_EQ(seg->Count(), static_cast<int>(c.pts.size()));
    }
}

TYPED_TEST(BSplineSegT, RemoveKnotRun) {
    using T = TypeParam;
    auto seg = MakeSeg<T>(CaseNamed<T>("cubic clamped, double interior knot"));
    // Knots 5 and 6 are the double knot 0.5; knot 4 (0.3) differs from them.
    ObjectArray<PntPos<T>> const before = seg->m_cp;
    // The interval is a first knot and a count. The run must lie inside the 11 knots and hold
    // equal values: 4 and 5 are 0.3 and 0.5, -1 lies before the start, and 10 with a count of 3
    // runs past the end. Each refusal is a null result.
    EXPECT_EQ(seg->CloneRemoveKnot(Interval{4, 2}, nullptr), nullptr);
    EXPECT_EQ(seg->CloneRemoveKnot(Interval{-1, 1}, nullptr), nullptr);
    EXPECT_EQ(seg->CloneRemoveKnot(Interval{10, 3}, nullptr), nullptr);
    EXPECT_EQ(seg->Count(), before.Length());
    EXPECT_EQ(seg->m_knot.Count(), 11);

    // A knot inserted twice comes out again without any deviation.
    DynamicArray<T> ks;
    ks.Add(T(0.7), 2);
    ks.Add(T(0.7), 2);
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(ks));
    auto const& bi = static_cast<BSplineSegment<T> const&>(*ins);
    // With 0.7 inserted twice the vector reads 0 four times, 0.3, 0.5, 0.5, 0.7, 0.7, then 1 four
    // times, which puts the new knots at 7 and 8. The index for the removal below depends on this.
    ASSERT_EQ(bi.m_knot[7], T(0.7));
    ASSERT_EQ(bi.m_knot[8], T(0.7));
    T err = T(0);
    std::unique_ptr<BaseSegment<T>> rem(ins->CloneRemoveKnot(Interval{7, 2}, &err));
    ASSERT_NE(rem, nullptr);
    EXPECT_EQ(rem->Knot()->Count(), 11);
    EXPECT_LT(err, ShapeTol<T>());
    BSplineSegmentExpectSameShape(*seg, *rem);

    // The real double knot goes too, whatever the deviation, and reports it.
    err = T(0);
    std::unique_ptr<BaseSegment<T>> rem2(seg->CloneRemoveKnot(Interval{5, 2}, &err));
    ASSERT_NE(rem2, nullptr);
    // Two knots fewer leave 9, and 9 - 3 - 1 = 5 references. Unlike CloneReduceKnot, this call
    // applies no limit; the caller has to judge the reported deviation.
    EXPECT_EQ(rem2->Knot()->Count(), 9);
    EXPECT_EQ(rem2->Count(), 5);
    EXPECT_GT(err, T(0.01));
    // A count of 0 is a plain clone.
    std::unique_ptr<BaseSegment<T>> same(seg->CloneRemoveKnot(Interval{5, 0}, nullptr));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->Knot()->Count(), 11);
}

TYPED_TEST(BSplineSegT, RemoveListedKnotsAndThreshold) {
    using T = TypeParam;
    auto seg = MakeSeg<T>(CaseNamed<T>("cubic clamped, double interior knot"));
    DynamicArray<T> ks;
    ks.Add(T(0.15), 2);
    ks.Add(T(0.8), 2);
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(ks));
    auto const& bi = static_cast<BSplineSegment<T> const&>(*ins);
    // The vector is now 0 four times, 0.15, 0.3, 0.5, 0.5, 0.8, then 1 four times. Knots 4 and 8
    // are the inserted ones and knot 5 is the original 0.3.
    ASSERT_EQ(bi.m_knot[4], T(0.15));
    ASSERT_EQ(bi.m_knot[8], T(0.8));
    // Inserted knots cost nothing to remove; an original knot does.
    EXPECT_LT(bi.CalcRemoveKnotThresh(4), ShapeTol<T>());
    EXPECT_LT(bi.CalcRemoveKnotThresh(8), ShapeTol<T>());
    EXPECT_GT(bi.CalcRemoveKnotThresh(5), T(0.01));
    // Both entries are indexes into the vector as it stands before the call. Removing knot 4 first
    // would move 0.8 from 8 to 7, so the removal has to allow for that shift.
    DynamicArray<int> list;
    list.Add(4, 2);
    list.Add(8, 2);
    std::unique_ptr<BaseSegment<T>> rem(ins->CloneRemoveKnots(list));
    EXPECT_EQ(rem->Knot()->Count(), 11);
    BSplineSegmentExpectSameShape(*seg, *rem);
    EXPECT_EQ(ins->Knot()->Count(), 13);
}

TYPED_TEST(BSplineSegT, ReduceKnotRemovesOnlyWhatTheToleranceAllows) {
    using T = TypeParam;
    auto seg = MakeSeg<T>(CaseNamed<T>("cubic clamped, double interior knot"));
    DynamicArray<T> ks;
    ks.Add(T(0.15), 2);
    ks.Add(T(0.8), 2);
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(ks));
    ins->m_id = 3;
    EdgTopo edge;
    edge.m_elem = 4;
    edge.m_ih = 1;
    edge.m_edg = 2;
    DynamicArray<KnotTopo<T>> recs;
    // The edge is not used to find the segment; it is copied into each record so that a removal
    // can later be traced to its owner. One record is added per removed knot.
    std::unique_ptr<BaseSegment<T>> red(ins->CloneReduceKnot(recs, edge, ShapeTol<T>()));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Knot()->Count(), 11);
    BSplineSegmentExpectSameShape(*seg, *red);
    ASSERT_EQ(recs.Length(), 2);
    // Tried from the back: knot 8 (0.8) first, then knot 4 (0.15).
    EXPECT_EQ(recs[0].m_knot, 8);
    // Working from the back keeps lower indexes valid: taking out knot 8 does not move knot 4, so
    // both records hold the index from the vector of 13 knots.
    EXPECT_EQ(recs[1].m_knot, 4);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(recs[k].IsEqualEdg(edge));
        EXPECT_EQ(recs[k].m_aux, -1);
    }
    EXPECT_EQ(recs[0].m_t, T(0.8));

    // With a large tolerance everything interior goes (a single cubic span remains).
    recs.Reset();
    std::unique_ptr<BaseSegment<T>> all(ins->CloneReduceKnot(recs, edge, T(1e6)));
    // Just the 4 + 4 end knots of the cubic are left. The 13 - 8 = 5 interior knots each leave a
    // record, the double 0.5 leaving two.
    EXPECT_EQ(all->Knot()->Count(), 8);
    EXPECT_EQ(recs.Length(), 5);

    // No interior knot: the clone comes back unchanged and nothing is recorded.
    BSplineSegment<T> bez(Positions<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}), e_p3, false);
    recs.Reset();
    std::unique_ptr<BaseSegment<T>> b2(bez.CloneReduceKnot(recs, edge, T(1)));
    EXPECT_EQ(b2->Knot()->Count(), 8);
    EXPECT_EQ(recs.Length(), 0);
}

TYPED_TEST(BSplineSegT, ReduceKnotOnAClosedSegmentRecordsOnlyRemovals) {
    using T = TypeParam;
    auto seg = MakeSeg<T>(CaseNamed<T>("closed quadratic"));
    EdgTopo edge;
    DynamicArray<KnotTopo<T>> recs;
    // A tolerance of 0 accepts exact removals at most. Knots that are tried and put back must
    // leave neither a record nor a change in the curve.
    std::unique_ptr<BaseSegment<T>> red(seg->CloneReduceKnot(recs, edge, T(0)));
    // Nothing of this curve can be removed exactly: no record, the same curve.
    EXPECT_EQ(recs.Length(), 0);
    BSplineSegmentExpectSameShape(*seg, *red);
    EXPECT_TRUE(red->m_closed);
}

TYPED_TEST(BSplineSegT, DegreeElevationKeepsShapeAndEndPoints) {
    using T = TypeParam;
    BSplineSegment<T> seg(Positions<T>({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 3, 0}}), e_p2, false);
    for (int i = 0; i < 4; ++i) seg.m_cp[i].m_pnt = 20 + i;
    seg.m_id = 6;
    seg.RefreshBox();
    // The argument is the degree to reach, not the number of steps: 3 raises this quadratic by
    // one, and 2 further down changes nothing.
    std::unique_ptr<BaseSegment<T>> up(seg.CloneDegElevate(3));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->Degree(), 3);
    EXPECT_EQ(up->m_id, 6);
    EXPECT_FALSE(up->m_closed);
    EXPECT_EQ(up->Pnt(0), 20);
    EXPECT_EQ(up->Pnt(up->Count() - 1), 23);
    // The clamped ends stay on the same points and keep their indexes; the control points between
    // them are newly computed and must be free.
    for (int i = 1; i + 1 < up->Count(); ++i) EXPECT_EQ(up->Pnt(i), -1);
    // Both limits lie on end points, x = 0 on the first and y = 3 on the last. Elevation does not
    // move these, so an exact comparison is fair.
    EXPECT_EQ(up->m_box.min.x, seg.m_box.min.x);
    EXPECT_EQ(up->m_box.max.y, seg.m_box.max.y);
    BSplineSegmentExpectSameShape(seg, *up);
    // A target at or below the degree: the same segment.
    std::unique_ptr<BaseSegment<T>> same(seg.CloneDegElevate(2));
    EXPECT_EQ(same->Count(), 4);
    BSplineSegmentExpectSameShape(seg, *same);
}

// ---- Copying and cloning -----------------------------------------------------------------------

TYPED_TEST(BSplineSegT, CopyFromEachKind) {
    using T = TypeParam;
    PntPos<T> a = Ref<T>(0, 0, 0, 3);
    PntPos<T> b = Ref<T>(2, 1, 0, 4);
    LineSegment<T> line(a, b);
    line.m_id = 9;
    BSplineSegment<T> seg;
    seg.Copy(line, false);
    EXPECT_EQ(seg.m_id, 9);
    ASSERT_EQ(seg.Count(), 2);
    EXPECT_EQ(seg.Pnt(0), 3);
    EXPECT_EQ(seg.Pnt(1), 4);
    EXPECT_EQ(seg.Degree(), 1);
    EXPECT_EQ(seg.m_knot.Count(), 4);
    BSplineSegmentExpectSameShape<T>(line, seg);

    // Detaching drops the stored indexes and keeps the positions, so the copy no longer follows
    // the point store.
    seg.Copy(line, true);
    EXPECT_EQ(seg.Pnt(0), -1);
    EXPECT_EQ(seg.m_cp[1].m_cp, b.m_cp);

    // From a NURBS segment: only the base fields; detach does not apply.
    seg.Copy(line, false);
    CurveCase const& c = CaseNamed<T>("quarter circle");
    NurbsSegment<T> nurbs(MakePw<T>(c.Pw()), MakeKnot<T>(c.u, c.p), 12, e_SegIdTag);
    // The id changes to 12 while the references and degree from the earlier line copy stay. After
    // copying from another kind, the base fields and the geometry may thus come from different
    // segments.
    seg.Copy(nurbs, true);
    EXPECT_EQ(seg.m_id, 12);
    ASSERT_EQ(seg.Count(), 2);
    EXPECT_EQ(seg.Pnt(0), 3);
    EXPECT_EQ(seg.Degree(), 1);

    // Clones.
    auto src = MakeSeg<T>(CaseNamed<T>("closed quadratic"));
    // This case has 5 distinct points and 2 overlap references, so references 5 and 6 get the
    // indexes 0 and 1.
    for (int i = 0; i < src->Count(); ++i) src->m_cp[i].m_pnt = i % 5;
    std::unique_ptr<BaseSegment<T>> cl(src->Clone());
    EXPECT_TRUE(cl->IsEqual(*src));
    EXPECT_TRUE(cl->IsBSEG());
    std::unique_ptr<BaseSegment<T>> np(src->CloneNoPnt());
    EXPECT_FALSE(np->IsEqual(*src)); // free references are never equal
    for (int i = 0; i < np->Count(); ++i) {
        EXPECT_EQ(np->Pnt(i), -1);
        EXPECT_EQ(np->PC(i).CalcCp(), src->PC(i).CalcCp());
    }
    BSplineSegmentExpectSameShape(*src, *np);
    std::unique_ptr<BaseSegment<T>> em(src->CloneEmpty());
    EXPECT_EQ(em->Count(), 0);
    EXPECT_TRUE(em->IsBSEG());
    // This kind offers neither of these two clones and answers with null, so code working through
    // BaseSegment must test the result before using it.
    EXPECT_EQ(src->CloneMove(Vec3<T>(1, 0, 0), T(1)), nullptr);
    EXPECT_EQ(src->CloneProjectNoPnt(CSys<T>()), nullptr);
}

TYPED_TEST(BSplineSegT, WorldAndLocalClones) {
    using T = TypeParam;
    auto seg = MakeSeg<T>(CaseNamed<T>("cubic clamped, double interior knot"));
    for (int i = 0; i < seg->Count(); ++i) {
        seg->m_cp[i].m_pnt = i;
        seg->m_cp[i].m_refresh = 2;
    }
    // A quarter turn about z with an offset origin. The axes are orthonormal, so going to local
    // coordinates and back changes the curve by rounding alone.
    CSys<T> cs;
    cs.origin = Vec3<T>(T(1), T(2), T(3));
    cs.i = Vec3<T>(T(0), T(1), T(0));
    cs.j = Vec3<T>(T(-1), T(0), T(0));
    cs.k = Vec3<T>(T(0), T(0), T(1));
    std::unique_ptr<BaseSegment<T>> loc(seg->CloneWorldToCs(cs, e_ClonePKeep));
    ASSERT_NE(loc, nullptr);
    // The source has the id 5; the clone starts without one, unlike Clone, which keeps it.
    EXPECT_EQ(loc->m_id, -1);
    EXPECT_TRUE(loc->m_box.valid);
    EXPECT_EQ(loc->Pnt(2), 2);
    EXPECT_EQ(loc->PC(2).m_refresh, 2);
    std::unique_ptr<BaseSegment<T>> back(loc->CloneCsToWorld(cs, e_ClonePFree));
    // e_ClonePFree gives references without an index, while e_ClonePKeep above kept both the index
    // and the refresh state.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Pnt(2), -1);
    BSplineSegmentExpectSameShape(*seg, *back);
    Vec3<T> P;
    Vec3<T> Q;
    seg->CalcPnt(Q, T(0.4));
    loc->CalcPnt(P, T(0.4));
    Vec3<T> W;
    // An affine change of coordinates can be applied to the control points or to the curve point
    // with the same result, so the local point taken back to world must meet the original at the
    // same t.
    cs.CalcPntCsToWorld(W, P);
    EXPECT_LT((W - Q).Length(), ShapeTol<T>() * T(10));
    // Values outside the two known modes are refused with null instead of being treated as one of
    // them.
    EXPECT_EQ(seg->CloneWorldToCs(cs, static_cast<e_CloneP>(2)), nullptr);
    EXPECT_EQ(seg->CloneCsToWorld(cs, static_cast<e_CloneP>(-1)), nullptr);
}

// ---- References and the point store ------------------------------------------------------------

TYPED_TEST(BSplineSegT, StoreRefreshAndNewPoints) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(0, 0, 0), 4);
    store.AddPoint(Vec3<T>(1, 2, 3), 4);
    BSplineSegment<T> seg(Positions<T>({{5, 5, 5}, {6, 6, 6}, {7, 7, 7}, {8, 8, 8}}), e_p2, true);
    ASSERT_EQ(seg.Count(), 6);
    // Reference 4 repeats reference 0 in this closed quadratic of 4 points, so both are bound to
    // stored point 1. References 1, 2, 3 and 5 stay unbound.
    seg.m_cp[0].m_pnt = 1;
    seg.m_cp[4].m_pnt = 1;
    seg.RefreshNoPnt(store);
    // Three new stored points for the unbound distinct references; the overlap copies take the
    // indexes of the points they repeat.
    EXPECT_EQ(store.Length(), 5);
    // The store held 2 points, so the first new one gets index 2. Reference 5 repeats reference 1
    // and shares its index; a stored point of its own would let the curve open when one of them
    // moved.
    EXPECT_EQ(seg.Pnt(1), 2);
    EXPECT_EQ(seg.Pnt(5), seg.Pnt(1));
    store.m_pnts[1].m_pos = Vec3<T>(T(9), T(9), T(9));
    store.m_pnts[3].m_pos = Vec3<T>(T(-1), T(0), T(0));
    // Positions flow from the store to the references here: stored point 1 feeds references 0 and
    // 4, and stored point 3 feeds reference 2.
    seg.RefreshP(store);
    ExpectVec(seg.m_cp[0].m_cp, 9, 9, 9, T(0));
    ExpectVec(seg.m_cp[4].m_cp, 9, 9, 9, T(0));
    ExpectVec(seg.m_cp[2].m_cp, -1, 0, 0, T(0));
    // An index outside the store leaves the cached position alone.
    seg.m_cp[3].m_pnt = 99;
    // A position that no stored point has, so any write to this reference by the three refresh
    // calls would show.
    seg.m_cp[3].m_cp = Vec3<T>(T(4), T(4), T(4));
    seg.RefreshP(store);
    seg.RefreshP(store, -1);
    seg.RefreshP(store, 100);
    ExpectVec(seg.m_cp[3].m_cp, 4, 4, 4, T(0));
    // Both the index and the UV range are cleared on every reference, overlap ones included.
    seg.ClearPnt();
    for (int i = 0; i < seg.Count(); ++i) {
        EXPECT_EQ(seg.Pnt(i), -1);
        EXPECT_EQ(seg.DUvC(i), Interval{});
    }
}

TYPED_TEST(BSplineSegT, AllocPAndAllocPIntr) {
    using T = TypeParam;
    auto src = MakeSeg<T>(CaseNamed<T>("cubic clamped, double interior knot"));
    for (int i = 0; i < src->Count(); ++i) src->m_cp[i].m_pnt = 30 + i;
    BSplineSegment<T> seg;
    seg.AllocP(3);
    EXPECT_EQ(seg.Count(), 3);
    EXPECT_EQ(seg.Pnt(2), -1);
    // Appends instead of replacing: source references 2, 3 and 4 land in slots 3, 4 and 5 behind
    // the three existing ones.
    seg.AllocPIntr(*src, Interval{2, 3});
    ASSERT_EQ(seg.Count(), 6);
    EXPECT_EQ(seg.Pnt(3), 32);
    EXPECT_EQ(seg.Pnt(5), 34);
    EXPECT_EQ(seg.m_cp[5].m_cp, src->m_cp[4].m_cp);
    // Ranges reaching outside the source are clamped; an empty one adds nothing.
    seg.AllocPIntr(*src, Interval{5, 10});
    // The source has 7 references, so a range of 10 starting at 5 yields just references 5 and 6,
    // and 6 + 2 = 8.
    EXPECT_EQ(seg.Count(), 8);
    seg.AllocPIntr(*src, Interval{-1, 0});
    EXPECT_EQ(seg.Count(), 8);
    // From itself.
    seg.AllocPIntr(seg, Interval{0, 8});
    // Appending to itself makes the array grow while it is also being read, so the source must
    // stay valid if the storage moves. Slot 11 is the copy of slot 3, which held 32.
    EXPECT_EQ(seg.Count(), 16);
    EXPECT_EQ(seg.Pnt(11), 32);
    seg.AllocP(0);
    EXPECT_EQ(seg.Count(), 0);
    seg.AllocP(4);
    // Builds knots for references that already exist, so AllocP has to come first. The argument
    // also sets the closed flag.
    seg.AllocDefKnot(true);
    EXPECT_TRUE(seg.m_closed);
    EXPECT_GT(seg.m_knot.Count(), 0);
}

// ---- Tests and hashing -------------------------------------------------------------------------

TYPED_TEST(BSplineSegT, SingularLockedNaNAndEquality) {
    using T = TypeParam;
    BSplineSegment<T> seg(Positions<T>({{0, 0, 0}, {0.0005, 0, 0}, {0, 0.0009, 0}}), e_p2, false);
    // The second and third points lie 0.0005 and 0.0009 from the first, both under 0.001. They are
    // about 0.00103 from each other and the segment still counts as singular, so the test is not
    // on the distance of every pair.
    EXPECT_TRUE(seg.IsSingularP(T(0.001)));
    seg.m_cp[2].m_cp = Vec3<T>(T(0), T(0.0011), T(0));
    EXPECT_FALSE(seg.IsSingularP(T(0.001)));
    BSplineSegment<T> one;
    EXPECT_TRUE(one.IsSingularP(T(0)));

    EXPECT_FALSE(seg.IsLocked());
    // A segment is locked when its two ends refer to the same stored point in the same refresh
    // state. The middle reference stays free and does not matter, and two free ends, as just
    // checked, do not count as equal.
    seg.m_cp[0].m_pnt = 4;
    seg.m_cp[2].m_pnt = 4;
    EXPECT_TRUE(seg.IsLocked());
    seg.m_cp[2].m_refresh = 3;
    EXPECT_FALSE(seg.IsLocked());

    EXPECT_FALSE(seg.IsNaN());
    seg.m_cp[1].m_cp.z = std::numeric_limits<T>::quiet_NaN();
    EXPECT_TRUE(seg.IsNaN());

    auto a = MakeSeg<T>(CaseNamed<T>("closed quadratic"));
    // Free references never compare equal, so indexes are needed for the clone to match at first
    // and for each later mismatch to have a single cause.
    for (int i = 0; i < a->Count(); ++i) a->m_cp[i].m_pnt = i;
    std::unique_ptr<BaseSegment<T>> b(a->Clone());
    EXPECT_TRUE(a->IsEqual(*b));
    // The cast is valid because cloning a B-spline segment gives the same kind. It opens the knots
    // and references to direct changes.
    auto& bb = static_cast<BSplineSegment<T>&>(*b);
    bb.m_knot[3] = bb.m_knot[3] + T(0.01);
    EXPECT_FALSE(a->IsEqual(*b));
    // Each change is undone before the next one, so knots, UV range and closed flag are each shown
    // to matter by themselves.
    bb.m_knot = a->m_knot;
    bb.m_cp[2].m_uv = Interval{1, 1};
    EXPECT_FALSE(a->IsEqual(*b));
    bb.m_cp[2].m_uv = a->m_cp[2].m_uv;
    b->m_closed = false;
    EXPECT_FALSE(a->IsEqual(*b));
    // Built from the same points and knots, yet unequal: the kind of segment is part of the
    // comparison.
    NurbsSegment<T> n(MakePw<T>(CaseNamed<T>("closed quadratic").Pw()), a->m_knot, -1, e_SegIdTag);
    EXPECT_FALSE(a->IsEqual(n));
    EXPECT_FALSE(a->IsArc(T(1)));
    EXPECT_FALSE(a->IsLSEG());
    EXPECT_FALSE(a->IsNSEG());
}

TYPED_TEST(BSplineSegT, HashFoldsPositionsInOrder) {
    using T = TypeParam;
    auto seg = MakeSeg<T>(CaseNamed<T>("cubic clamped, double interior knot"));
    // The running value is passed by reference and each position is folded into it, so the result
    // of one step seeds the next. Both sums must start from the same seed, here 17.
    unsigned want = 17;
    for (int i = 0; i < seg->Count(); ++i) seg->m_cp[i].m_cp.WangSumF32(want);
    unsigned got = 17;
    seg->WangSumF32_Pw(got);
    EXPECT_EQ(got, want);
    // Reversal keeps the same set of positions, so a different sum shows that the order counts.
    seg->Reverse();
    unsigned rev = 17;
    seg->WangSumF32_Pw(rev);
    EXPECT_NE(rev, want);
}

TYPED_TEST(BSplineSegT, FlattenAndResetAndTwoDimensionalNoOps) {
    using T = TypeParam;
    auto seg = MakeSeg<T>(CaseNamed<T>("cubic clamped, double interior knot"));
    std::unique_ptr<BaseSegment<T>> orig(seg->Clone());
    // These operations and ChangeWeight leave this kind as it is, without reporting anything, so
    // code calling them through the base must not expect an effect.
    seg->Move2D(Vec2<T>(T(1), T(1)));
    seg->Scale2D(Vec2<T>(T(2), T(2)));
    seg->RotateAcw2D(T(1));
    seg->ChangeWeight(0, T(5));
    for (int i = 0; i < seg->Count(); ++i) EXPECT_EQ(seg->m_cp[i].m_cp, orig->PC(i).CalcCp());
    // Unlike the calls before it, this one does change the segment: z becomes 0 in every
    // reference, and the box is brought up to date with it.
    seg->Flatten2D();
    for (int i = 0; i < seg->Count(); ++i) EXPECT_EQ(seg->m_cp[i].m_cp.z, T(0));
    EXPECT_EQ(seg->m_box.min.z, T(0));
    EXPECT_EQ(seg->m_box.max.z, T(0));
    seg->Reset();
    EXPECT_EQ(seg->Count(), 0);
    EXPECT_EQ(seg->m_id, -1);
    EXPECT_FALSE(seg->m_box.valid);
    EXPECT_EQ(seg->m_knot.Count(), 11); // the knot vector stays
}

TYPED_TEST(BSplineSegT, LengthsOfAStraightCubic) {
    using T = TypeParam;
    // Evenly spaced control points give x(t) = 3t, so the speed is 3 throughout and length and
    // parameter are proportional. This makes the expected values exact: 1.5 at t = 0.5, and 0.5
    // back from length 1.5.
    BSplineSegment<T> seg(Positions<T>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), e_p3, false);
    EXPECT_FALSE(seg.IsLength());
    // The length data does not exist after construction; this call creates it with the given
    // tolerance and returns the total. IsLength tells whether that has happened.
    T const len = seg.AllocLength(T(1e-4));
    EXPECT_TRUE(seg.IsLength());
    EXPECT_NEAR(len, T(3), T(1e-3));
    EXPECT_NEAR(seg.CalcLength(), T(3), T(1e-3));
    EXPECT_NEAR(seg.CalcLength(T(0.5)), T(1.5), T(1e-3));
    EXPECT_NEAR(seg.CalcLengthT(T(1.5)), T(0.5), T(1e-3));
    EXPECT_NEAR(seg.CalcLengthRaw(), T(3), T(1e-3));
    EXPECT_EQ(seg.MidT(), T(0.5));
}

TYPED_TEST(BSplineSegT, KnotErrorWrapsOnClosedSegments) {
    using T = TypeParam;
    auto seg = MakeSeg<T>(CaseNamed<T>("closed quadratic"));
    std::unique_ptr<BaseSegment<T>> moved(seg->Clone());
    // Moving one distinct point (and its overlap copy) changes the curve near it only.
    moved->PM(0).ChangeCp(Vec3<T>(T(0), T(-1), T(0)));
    // Reference 5 is the overlap copy of reference 0. Moving just one of them would break the
    // closed curve, and the error measured would then come from the gap.
    moved->PM(5).ChangeCp(Vec3<T>(T(0), T(-1), T(0)));
    T const e0 = seg->CalcKnotErr(*moved, 2);
    EXPECT_GT(e0, T(0.1));
    // Index 0 of a closed vector maps into the valid range: no read outside the knots.
    T const w = seg->CalcKnotErr(*moved, 0);
    EXPECT_TRUE(std::isfinite(w));
    T const far = seg->CalcKnotErr(*moved, 1000);
    EXPECT_TRUE(std::isfinite(far));
    // Open segments clamp the indexes.
    auto open = MakeSeg<T>(CaseNamed<T>("cubic clamped, double interior knot"));
    // A segment compared with itself has no error, so this checks simply that indexes at or beyond
    // the ends are accepted and give a clean 0.
    EXPECT_EQ(open->CalcKnotErr(*open, 0), T(0));
    EXPECT_EQ(open->CalcKnotErr(*open, 1000), T(0));
    // Two control points or fewer: 0.
    BSplineSegment<T> line(Positions<T>({{0, 0, 0}, {1, 0, 0}}), e_p1, false);
    // The other segment has 7 references against 2 here; the early result of 0 means the two are
    // never matched point by point.
    EXPECT_EQ(line.CalcKnotErr(*open, 1), T(0));
}
