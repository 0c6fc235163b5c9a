/*
 * Checks curve evaluation in every type of RealTypes against an independent reference curve and
 * against cases with known answers. A test builds a knot vector and control points, calls Alloc to
 * find the span and basis values for one parameter, then calls a Calc method to combine them with
 * the control points. Alloc has to come first, since the Calc methods take no parameter value of
 * their own. Curves come from the shared CurveCases table, and some tests pick entries by index,
 * so they depend on its order.
 */
#include "geom/segment/SegN.h"

#include "SegRef.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

// Holds no state; it only carries the type parameter.
template <class T>
class SegNT : public ::testing::Test {};
TYPED_TEST_SUITE(SegNT, RealTypes);

// ---- Against the independent reference --------------------------------------------------------

TYPED_TEST(SegNT, PointsAgreeWithCoxDeBoorOnEveryCase) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        SCOPED_TRACE(c.name);
        BKnot<T> const knot = MakeKnot<T>(c.u, c.p);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        ObjectArray<PntPw<T>> const pw = MakePw<T>(c.Pw());
        ObjectArray<PntPos<T>> const pos = MakePos<T>(c.Pw());
        for (double td : c.Params()) {
            // Rounding to T happens before either side uses the parameter, so the comparison does
            // not pick up a parameter error in single precision.
            T const t = static_cast<T>(td);
            SegN<T> n;
            n.Alloc(knot, t, c.closed);
            // These two stop the test on failure because the sum below indexes m_n up to c.p.
            ASSERT_EQ(n.m_p, c.p);
            ASSERT_EQ(n.m_n.m_count, c.p + 1);
            EXPECT_EQ(n.m_span, ref.Span(t));
            Vec3<T> P;
            n.CalcPnt(P, pw);
            ExpectNear3(P, ref.Pnt(t), "weighted point", t);
            // The plain overload has no weights to apply, so it can match the reference only when
            // the curve is not rational.
            if (!c.Rational()) {
                n.CalcPnt(P, pos);
                ExpectNear3(P, ref.Pnt(t), "plain point", t);
            }
            // The basis values of a span sum to 1, wherever the piece is evaluated.
            T sum = T(0);
            for (int j = 0; j <= c.p; ++j) sum += n.m_n[j];
            EXPECT_NEAR(sum, T(1), Tol<T>(1));
        }
    }
}

TYPED_TEST(SegNT, DerivativesAgreeWithReferenceForEveryOrder) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        SCOPED_TRACE(c.name);
        BKnot<T> const knot = MakeKnot<T>(c.u, c.p);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        ObjectArray<PntPw<T>> const pw = MakePw<T>(c.Pw());
        ObjectArray<PntPos<T>> const pos = MakePos<T>(c.Pw());
        for (double td : c.Params()) {
            T const t = static_cast<T>(td);
            auto const want = ref.Derivs(t, 3);
            SegDerN<T, 4> d4;
            d4.Alloc(knot, t);
            // The first control point that acts on a span is the span index minus the degree: span
            // 3 of a cubic starts at point 0.
            EXPECT_EQ(d4.m_first, ref.Span(t) - c.p);
            StaticArray<Vec3<T>, 4, 4> D4;
            d4.CalcDerivPw(D4, pw);
            for (int k = 0; k < 4; ++k) ExpectNear3(D4[k], want[k], "order (n = 4)", t);
            // A smaller order count must give the same leading entries, so the same reference list
            // serves all three sizes.
            SegDerN<T, 3> d3;
            d3.Alloc(knot, t);
            StaticArray<Vec3<T>, 3, 3> D3;
            d3.CalcDerivPw(D3, pw);
            for (int k = 0; k < 3; ++k) ExpectNear3(D3[k], want[k], "order (n = 3)", t);
            SegDerN<T, 2> d2;
            d2.Alloc(knot, t);
            StaticArray<Vec3<T>, 2, 2> D2;
            d2.CalcDerivPw(D2, pw);
            for (int k = 0; k < 2; ++k) ExpectNear3(D2[k], want[k], "order (n = 2)", t);
            if (!c.Rational()) {
                d4.CalcDerivP(D4, pos);
                for (int k = 0; k < 4; ++k) ExpectNear3(D4[k], want[k], "plain order", t);
            }
        }
    }
}

// ---- The stated edge cases ---------------------------------------------------------------------

TYPED_TEST(SegNT, DegreeOneEndsGiveTheControlPoints) {
    using T = TypeParam;
    // The only span with length is index 1, from 0 to 1. The end parameter 1 must stay in it, with
    // basis values exactly 0 and 1.
    BKnot<T> const knot = MakeKnot<T>({0, 0, 1, 1}, 1);
    ObjectArray<PntPos<T>> const pos = MakePos<T>(MakeHom({{1, 2, 3}, {4, 5, 6}}, {}));
    SegN<T> n;
    n.Alloc(knot, T(1), false);
    EXPECT_EQ(n.m_span, 1);
    EXPECT_EQ(n.m_n[0], T(0));
    EXPECT_EQ(n.m_n[1], T(1));
    Vec3<T> P;
    n.CalcPnt(P, pos);
    EXPECT_EQ(P, Vec3<T>(4, 5, 6));
    // The same object is allocated again, so nothing from the previous parameter may remain.
    n.Alloc(knot, T(0), false);
    n.CalcPnt(P, pos);
    EXPECT_EQ(P, Vec3<T>(1, 2, 3));
}

TYPED_TEST(SegNT, BeyondTheEndTheLastPieceIsContinued) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[0];
    BKnot<T> const knot = MakeKnot<T>(c.u, c.p);
    ObjectArray<PntPos<T>> const pos = MakePos<T>(c.Pw());
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    SegN<T> n;
    n.Alloc(knot, T(1.1), false);
    Vec3<T> P;
    n.CalcPnt(P, pos);
    ExpectNear3(P, ref.Pnt(1.1L), "extrapolated", 1.1L);
    // Clamping to the end of the curve would return a control point instead of continuing the
    // polynomial.
    EXPECT_FALSE(P == pos[6].m_cp);
}

TYPED_TEST(SegNT, ClosedCubicMeetsItselfAtTheSeam) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[4];
    // Guards the table index: the seam comparison makes sense only for a closed curve.
    ASSERT_TRUE(c.closed);
    BKnot<T> const knot = MakeKnot<T>(c.u, c.p);
    ASSERT_EQ(knot.Count(), 11);
    ObjectArray<PntPw<T>> const pw = MakePw<T>(c.Pw());
    SegDerN<T, 4> a;
    SegDerN<T, 4> b;
    a.Alloc(knot, knot.StartT());
    b.Alloc(knot, knot.EndT());
    StaticArray<Vec3<T>, 4, 4> Da;
    StaticArray<Vec3<T>, 4, 4> Db;
    // Order 3 is computed too but not compared, since the third derivative of a cubic may jump at
    // a knot.
    a.CalcDerivPw(Da, pw);
    b.CalcDerivPw(Db, pw);
    // A periodic cubic is twice continuously differentiable across its seam.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(Da[k][i], Db[k][i], Tol<T>(Da[k].Length())) << k;
    SegN<T> s;
    s.Alloc(knot, knot.StartT(), true);
    EXPECT_EQ(s.m_cnt, 4);
}

TYPED_TEST(SegNT, OrdersAboveTheDegreeAreZero) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[3]; // quadratic
    BKnot<T> const knot = MakeKnot<T>(c.u, c.p);
    ObjectArray<PntPos<T>> const pos = MakePos<T>(c.Pw());
    SegDerN<T, 4> d;
    d.Alloc(knot, T(3.5));
    for (int j = 0; j <= 2; ++j) EXPECT_EQ(d.m_d[3][j], T(0));
    StaticArray<Vec3<T>, 4, 4> D;
    // The plain overload is needed here: dividing by varying weights can leave a nonzero third
    // derivative even for a quadratic.
    d.CalcDerivP(D, pos);
    EXPECT_EQ(D[3], Vec3<T>(0, 0, 0));
}

TYPED_TEST(SegNT, RationalBasisOfABSplineIsThePlainBasis) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[3];
    BKnot<T> const knot = MakeKnot<T>(c.u, c.p);
    BSplineSegment<T> seg(MakePw<T>(MakeHom(c.pts, {})), knot, 0, e_SegIdTag);
    SegN<T> n;
    n.Alloc(knot, T(2.5), false);
    // The result has four slots; a quadratic fills three and the last must be zero.
    Vec4<T> R;
    n.CalcRk(R, seg);
    EXPECT_EQ(R.x, n.m_n[0]);
    EXPECT_EQ(R.y, n.m_n[1]);
    EXPECT_EQ(R.z, n.m_n[2]);
    EXPECT_EQ(R.w, T(0));
}

TYPED_TEST(SegNT, RationalBasisFollowsTheWeights) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[3];
    BKnot<T> const knot = MakeKnot<T>(c.u, c.p);
    NurbsSegment<T> seg(MakePw<T>(c.Pw()), knot, 0, e_SegIdTag);
    SegN<T> n;
    n.Alloc(knot, T(3.5), false);
    Vec4<T> R;
    n.CalcRk(R, seg);
    T W = T(0);
    // Each basis value is scaled by the weight of its own control point, and W is their sum. With
    // span 4 the weights used are 2, 3 and 4.
    for (int j = 0; j <= 2; ++j) W += n.m_n[j] * seg.Weight(n.m_span - 2 + j);
    EXPECT_NEAR(R.x, n.m_n[0] * seg.Weight(n.m_span - 2) / W, Tol<T>(1));
    // Dividing by W makes the rational values sum to 1 whatever the weights are.
    EXPECT_NEAR(R.x + R.y + R.z, T(1), Tol<T>(1));
    EXPECT_EQ(R.w, T(0));
}

TYPED_TEST(SegNT, AllWeightsOneGivesThePlainDerivatives) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[0];
    BKnot<T> const knot = MakeKnot<T>(c.u, c.p);
    ObjectArray<PntPw<T>> const pw = MakePw<T>(c.Pw());
    ObjectArray<PntPos<T>> const pos = MakePos<T>(c.Pw());
    for (double td : c.Params()) {
        SegDerN<T, 4> d;
        d.Alloc(knot, static_cast<T>(td));
        StaticArray<Vec3<T>, 4, 4> A;
        StaticArray<Vec3<T>, 4, 4> B;
        // With constant weights the derivatives of the denominator vanish, so both paths agree up
        // to rounding.
        d.CalcDerivPw(A, pw);
        d.CalcDerivP(B, pos);
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(A[k][i], B[k][i], Tol<T>(B[k].Length()));
    }
}

TYPED_TEST(SegNT, AKnotVectorWithoutASpanReadsNoPoint) {
    using T = TypeParam;
    ObjectArray<PntPos<T>> const pos = MakePos<T>(MakeHom({{1, 1, 1}}, {}));
    ObjectArray<PntPw<T>> const pw = MakePw<T>(MakeHom({{1, 1, 1}}, {}));
    // An empty knot vector, one with three knots where degree 1 needs four, and one with a
    // negative degree.
    for (BKnot<T> const& knot : {BKnot<T>(), MakeKnot<T>({0, 0, 1}, 1), MakeKnot<T>({0, 1}, -1)}) {
        SegN<T> n;
        n.Alloc(knot, T(0.5), false);
        EXPECT_EQ(n.m_p, -1);
        // The nonzero start value shows that CalcPnt writes zero rather than leaving P untouched.
        Vec3<T> P(9, 9, 9);
        n.CalcPnt(P, pos);
        EXPECT_EQ(P, Vec3<T>(0, 0, 0));
        SegDerN<T, 3> d;
        d.Alloc(knot, T(0.5));
        StaticArray<Vec3<T>, 3, 3> D;
        d.CalcDerivPw(D, pw);
        EXPECT_EQ(D[0], Vec3<T>(0, 0, 0));
    }
    // A control array too short for the span is not read past its end.
    SegN<T> n;
    // Degree 2 needs three points and pos holds one. The basis at 0.5 is 0.25, 0.5, 0.25, so a
    // partial sum would give 0.25 in each coordinate; the expected result is zero instead.
    n.Alloc(MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2), T(0.5), false);
    Vec3<T> P;
    n.CalcPnt(P, pos);
    EXPECT_EQ(P, Vec3<T>(0, 0, 0));
}
