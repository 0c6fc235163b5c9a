// The surface evaluators against an independent evaluation (whole-vector basis recursion in
// long double), on clamped and periodic directions, plain and rational grids; the two
// repositioning moves; and the evaluators' answers to knots and grids they cannot use.

#include "SurfNRef.h"
#include "geom/surface/SurfN.h"

#include <gtest/gtest.h>

using namespace sref;

namespace {

// One row fixes a test surface: SurfNMakeRef turns it into a reference surface, and the tests
// convert that reference to knots and grids of type T and compare the two evaluations. A closed
// direction needs more stored rows than its degree, since the knot and grid builders take indices
// modulo nu - p. A clamped direction needs at least p + 1 rows, which the bilinear case just meets
// with 2 rows of degree 1.
struct SurfNCase {
    char const* name;
    int nu, p;
    bool closedU;
    int nv, q;
    bool closedV;
    bool rational;
};

// nu, nv count the stored rows and columns (a closed direction's p overlap rows included).
SurfNCase const c_surfNCases[] = {
    {"bicubic_clamped", 6, 3, false, 5, 2, false, true},
    {"cubic_closedU", 9, 3, true, 5, 2, false, true},
    {"quad_closedV", 4, 1, false, 7, 2, true, true},
    {"bilinear", 2, 1, false, 2, 1, false, false},
    {"cubic_plain", 5, 3, false, 6, 3, false, false},
    {"closedU_deg2_linearV", 7, 2, true, 3, 1, false, true},
};

// Builds knots and control grid from the same counts, so that each direction keeps knot count =
// stored points + degree + 1. The long double result is the single source for both the reference
// values and the T-typed inputs of the evaluators.
Surf SurfNMakeRef(SurfNCase const& c) {
    Surf s;
    s.p = c.p;
    s.q = c.q;
    // Periodic takes the distinct count and adds the overlap itself, hence the subtraction. With
    // nu = 9 and p = 3 it gets S = 6 and returns 6 + 2 * 3 + 1 = 13 knots, which is 9 + 3 + 1;
    // passing 9 would give 16 knots for 9 rows.
    s.U = c.closedU ? Periodic(c.nu - c.p, c.p) : Clamped(c.nu, c.p);
    s.V = c.closedV ? Periodic(c.nv - c.q, c.q) : Clamped(c.nv, c.q);
    s.P = Grid(c.nu, c.nv, c.closedU, c.p, c.closedV, c.q, c.rational);
    return s;
}

template <class T>
class SurfNTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(SurfNTyped, Reals);

// Evaluates each case over the full product of its u and v samples, once on the homogeneous grid
// and once on the plain one. The samples include the range ends and every knot between them, where
// choosing the wrong interval would show.
TYPED_TEST(SurfNTyped, PointsMatchIndependentEvaluation) {
    using T = TypeParam;
    for (SurfNCase const& c : c_surfNCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = SurfNMakeRef(c);
        // The knots go through the same cast to T as the parameters below, so a sample taken from
        // a knot still equals that knot after rounding to float.
        BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
        BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
        ObjectGrid<PntPw<T>> gw;
        ToPwGrid(gw, ref.P);
        // Dropping the weights gives a different surface from the rational one, not another form
        // of it. The plain grid therefore needs its own reference, with the same Cartesian
        // positions and all weights 1.
        Surf plainRef = ref;
        plainRef.P = Unweighted(ref.P);
        ObjectGrid<PntPos<T>> gp;
        ToPosGrid(gp, ref.P);
        for (LD u : Params(ref.U, c.p))
            for (LD v : Params(ref.V, c.q)) {
                SurfN<T> e;
                e.Alloc(ku, static_cast<T>(u), c.closedU, kv, static_cast<T>(v), c.closedV);
                // The counts are the stored ones, overlap rows included. A support that does not
                // fit makes CalcPnt give a zero point, so this stops the test before such a zero
                // is reported as a wrong value.
                ASSERT_TRUE(e.IsSupportIn(c.nu, c.nv));
                Vec3<T> S;
                e.CalcPnt(S, gw);
                // The reference is taken at the unrounded long double parameter, while the
                // evaluator saw it rounded to T. The tolerance has to cover that shift as well as
                // the evaluator's own rounding.
                EXPECT_LT(RelErr(S, ref.Pnt(u, v)), Tol<T>()) << u << " " << v;
                e.CalcPnt(S, gp);
                EXPECT_LT(RelErr(S, plainRef.Pnt(u, v)), Tol<T>()) << u << " " << v;
            }
    }
}

// Checks tables in which entry [k][l] is the derivative of order k in u and l in v. The rational
// entries are compared with the quotient rule of the reference, the plain ones with the same
// formulas at unit weights, where the weight terms vanish up to rounding.
TYPED_TEST(SurfNTyped, DerivativesMatchIndependentEvaluation) {
    using T = TypeParam;
    for (SurfNCase const& c : c_surfNCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = SurfNMakeRef(c);
        Surf plainRef = ref;
        plainRef.P = Unweighted(ref.P);
        BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
        BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
        ObjectGrid<PntPw<T>> gw;
        ToPwGrid(gw, ref.P);
        ObjectGrid<PntPos<T>> gp;
        ToPosGrid(gp, ref.P);
        // Derivatives divide by knot differences and lose digits, so the limit is wider than for
        // points: 1e-11 for double and 1e-2 for float.
        LD const tol = Tol<T>() * (sizeof(T) == 8 ? 10 : 50);
        for (LD u : Params(ref.U, c.p))
            for (LD v : Params(ref.V, c.q)) {
                T const tu = static_cast<T>(u);
                T const tv = static_cast<T>(v);
                // The second template argument is the number of orders per direction, not the
                // highest order: 2 gives values and first derivatives, 3 adds the second ones. No
                // closed flags are passed; the stored overlap rows let a support near the seam be
                // read as consecutive rows.
                SurfDerN<T, 2> d2(ku, kv, tu, tv);
                StaticGrid<Vec3<T>, 2, 2> D2;
                d2.CalcDerivPw(D2, gw);
                EXPECT_LT(RelErr(D2[0][0], ref.Pnt(u, v)), tol);
                EXPECT_LT(RelErr(D2[1][0], ref.D1(0, u, v)), tol) << u << " " << v;
                EXPECT_LT(RelErr(D2[0][1], ref.D1(1, u, v)), tol) << u << " " << v;
                // No mixed entry in the rational first-order table.
                EXPECT_EQ(D2[1][1].x, T(0));

                SurfDerN<T, 3> d3(ku, kv, tu, tv);
                StaticGrid<Vec3<T>, 3, 3> D3;
                d3.CalcDerivPw(D3, gw);
                EXPECT_LT(RelErr(D3[1][0], ref.D1(0, u, v)), tol);
                EXPECT_LT(RelErr(D3[2][0], ref.D2(0, u, v)), tol) << u << " " << v;
                EXPECT_LT(RelErr(D3[0][2], ref.D2(1, u, v)), tol) << u << " " << v;
                // The mixed rational derivative is expected from the three-order table, although
                // the two-order table above leaves that same entry at zero.
                EXPECT_LT(RelErr(D3[1][1], ref.Duv(u, v)), tol) << u << " " << v;

                // Plain grids: every entry with k <= p and l <= q, the mixed ones included.
                d3.CalcDerivP(D3, gp);
                EXPECT_LT(RelErr(D3[0][0], plainRef.Pnt(u, v)), tol);
                EXPECT_LT(RelErr(D3[1][0], plainRef.D1(0, u, v)), tol);
                EXPECT_LT(RelErr(D3[0][1], plainRef.D1(1, u, v)), tol);
                // In a direction of degree 1 the reference recursion reaches degree 0 with an
                // order still left and returns 0. RelErr divides by max(1, |b|), so the comparison
                // there becomes an absolute one against zero.
                EXPECT_LT(RelErr(D3[2][0], plainRef.D2(0, u, v)), tol);
                EXPECT_LT(RelErr(D3[0][2], plainRef.D2(1, u, v)), tol);
                EXPECT_LT(RelErr(D3[1][1], plainRef.Duv(u, v)), tol);
                // The prepared basis depends on the knots and parameters alone, so d2 serves the
                // plain grid after the homogeneous one. Unlike CalcDerivPw, the plain form fills
                // [1][1] even with two orders.
                d2.CalcDerivP(D2, gp);
                EXPECT_LT(RelErr(D2[1][1], plainRef.Duv(u, v)), tol);
            }
    }
}

// Compares the two code paths with each other rather than with the reference. With all weights 1
// the homogeneous and the plain grid describe the same surface, so any difference beyond rounding
// comes from the weight handling.
TYPED_TEST(SurfNTyped, UnitWeightsGiveThePlainResults) {
    using T = TypeParam;
    SurfNCase const c = c_surfNCases[0];
    Surf ref = SurfNMakeRef(c);
    ref.P = Unweighted(ref.P);
    BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
    BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
    ObjectGrid<PntPw<T>> gw;
    ToPwGrid(gw, ref.P);
    ObjectGrid<PntPos<T>> gp;
    ToPosGrid(gp, ref.P);
    for (T u : {T(0), T(0.3), T(0.77), T(1)})
        for (T v : {T(0), T(0.45), T(1)}) {
            SurfN<T> e;
            e.Alloc(ku, u, false, kv, v, false);
            Vec3<T> a, b;
            e.CalcPnt(a, gw);
            e.CalcPnt(b, gp);
            // The bound is absolute, 80 epsilon: about 1.8e-14 for double and 9.5e-6 for float.
            EXPECT_NEAR(a.x, b.x, 10 * std::numeric_limits<T>::epsilon() * 8);
            EXPECT_NEAR(a.z, b.z, 10 * std::numeric_limits<T>::epsilon() * 8);
            SurfDerN<T, 3> d(ku, kv, u, v);
            StaticGrid<Vec3<T>, 3, 3> A, B;
            d.CalcDerivPw(A, gw);
            d.CalcDerivP(B, gp);
            // These are the pure derivatives; the mixed one is left to the comparison with the
            // reference. Their bound is far wider than that for points because the second
            // derivatives divide by knot differences twice.
            for (auto kl : {std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 0}, std::pair{0, 2}}) {
                Vec3<T> const x = A[kl.first][kl.second] - B[kl.first][kl.second];
                EXPECT_LT(x.Length(), sizeof(T) == 8 ? 1e-10 : 1e-2);
            }
        }
}

// Exact comparison is possible here because the basis values are 0, 0.5 or 1 and all products and
// sums are representable in both types. At the midpoint each corner counts 0.25, so z = (1 + 2 + 3
// + 6) / 4 = 3, and likewise x = 2 and y = 1.
TYPED_TEST(SurfNTyped, BilinearCornersAndMidpoint) {
    using T = TypeParam;
    BKnot<T> const k = ToKnot<T>({0, 0, 1, 1}, 1);
    ObjectGrid<PntPos<T>> g;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2, 2);
    g[0][0].m_cp = Vec3<T>(0, 0, 1);
    g[1][0].m_cp = Vec3<T>(4, 0, 2);
    g[0][1].m_cp = Vec3<T>(0, 2, 3);
    g[1][1].m_cp = Vec3<T>(4, 2, 6);
    struct {
        T u, v;
        Vec3<T> want;
    } const rows[] = {{0, 0, g[0][0].m_cp},
                      {1, 0, g[1][0].m_cp},
                      {0, 1, g[0][1].m_cp},
                      {1, 1, g[1][1].m_cp},
                      {0.5, 0.5, Vec3<T>(2, 1, 3)}};
    for (auto const& r : rows) {
        SurfN<T> e;
        e.Alloc(k, r.u, false, k, r.v, false);
        Vec3<T> S;
        e.CalcPnt(S, g);
        EXPECT_EQ(S.x, r.want.x);
        EXPECT_EQ(S.y, r.want.y);
        EXPECT_EQ(S.z, r.want.z);
    }
}

// Rational first derivatives against central differences of the rational point, and their
// invariance under a translation of the grid.
TYPED_TEST(SurfNTyped, RationalDerivativesDifferenceQuotientAndTranslation) {
    using T = double; // the difference quotient needs the double width
    (void)sizeof(TypeParam);
    // The u range of this closed cubic case runs from 0 to 1.65 with knots at 0.2, 0.55, 0.85, 1.1
    // and 1.3. The u values below stay at least 0.03 from a knot, so both difference samples lie
    // in one polynomial piece.
    SurfNCase const c = c_surfNCases[1];
    Surf const ref = SurfNMakeRef(c);
    BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
    BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
    ObjectGrid<PntPw<T>> g;
    ToPwGrid(g, ref.P);
    ObjectGrid<PntPw<T>> moved;
    ToPwGrid(moved, ref.P);
    // Every stored row is shifted, the overlap copies included; otherwise the surface would tear
    // at the seam. A shift by d adds w' d to the homogeneous derivative and d to the point, and
    // these cancel in (A' - w' S) / w. A derivative without the weight term would change by w' d /
    // w.
    for (int i = 0; i < moved.CountU(); ++i)
        for (int j = 0; j < moved.CountV(); ++j)
            moved[i][j].ChangeCp(moved[i][j].CalcCp() + Vec3<T>(3, -2, 7));
    // With h = 1e-6 the truncation error of the central difference is of order 1e-12 and the
    // rounding error of order 1e-10, both far below the relative limit of 1e-5.
    T const h = 1e-6;
    for (T u : {0.31, 0.52, 0.9})
        for (T v : {0.2, 0.61}) {
            SurfDerN<T, 2> d(ku, kv, u, v);
            StaticGrid<Vec3<T>, 2, 2> D, M;
            d.CalcDerivPw(D, g);
            d.CalcDerivPw(M, moved);
            SurfN<T> a, b;
            a.Alloc(ku, u + h, true, kv, v, false);
            b.Alloc(ku, u - h, true, kv, v, false);
            Vec3<T> pa, pb;
            a.CalcPnt(pa, g);
            b.CalcPnt(pb, g);
            Vec3<T> const fd = (pa - pb) / (2 * h);
            EXPECT_LT((fd - D[1][0]).Length(), 1e-5 * (1 + D[1][0].Length()));
            EXPECT_LT((M[1][0] - D[1][0]).Length(), 1e-9 * (1 + D[1][0].Length()));
            EXPECT_LT((M[0][1] - D[0][1]).Length(), 1e-9 * (1 + D[0][1].Length()));
        }
}

// Degree 1 in u: the plain second derivative along u is 0; the rational one is
// -2 w(1,0) S(1,0) / w(0,0).
TYPED_TEST(SurfNTyped, SecondDerivativeAboveTheDegree) {
    using T = TypeParam;
    // The clamped u knots are 0, 0.243, 0.667 and 1, so the u values 0.2, 0.5 and 0.8 each fall
    // inside a different span. On an inner knot the first derivative of a degree 1 direction may
    // jump, and the result would depend on the side chosen.
    SurfNCase const c = c_surfNCases[2]; // degree 1 in U, rational
    Surf const ref = SurfNMakeRef(c);
    BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
    BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
    ObjectGrid<PntPw<T>> gw;
    ToPwGrid(gw, ref.P);
    ObjectGrid<PntPos<T>> gp;
    ToPosGrid(gp, ref.P);
    for (LD u : {0.2L, 0.5L, 0.8L})
        for (LD v : {0.1L, 0.4L}) {
            SurfDerN<T, 3> d(ku, kv, static_cast<T>(u), static_cast<T>(v));
            StaticGrid<Vec3<T>, 3, 3> D;
            d.CalcDerivP(D, gp);
            // Exact zeros are required: an order above the degree has to be zero itself, not a
            // small remainder of a computation.
            EXPECT_EQ(D[2][0].x, T(0));
            EXPECT_EQ(D[2][0].y, T(0));
            EXPECT_EQ(D[2][0].z, T(0));
            d.CalcDerivPw(D, gw);
            H const a = ref.A(0, 0, u, v);
            H const au = ref.A(1, 0, u, v);
            P3 const S1 = ref.D1(0, u, v);
            // This is the second-derivative quotient rule with A'' = 0 and w'' = 0. The surface
            // still bends along u, because the linear weight divides a linear numerator.
            P3 const want{-2 * au.w * S1.x / a.w, -2 * au.w * S1.y / a.w, -2 * au.w * S1.z / a.w};
            EXPECT_LT(RelErr(D[2][0], want), Tol<T>() * 50);
        }
}

// ---- Repositioning -------------------------------------------------------------------------

TYPED_TEST(SurfNTyped, FootPointMoveOnPlainGridIsExact) {
    using T = TypeParam;
    // A point of a plain grid is linear in the control points, so a single move can reach the
    // target. The loop covers closed directions too, where the support may hold overlap rows.
    for (SurfNCase const& c : c_surfNCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = SurfNMakeRef(c);
        BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
        BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
        ObjectGrid<PntPos<T>> g;
        ToPosGrid(g, ref.P);
        T const u = static_cast<T>(ref.StartU() + (ref.EndU() - ref.StartU()) * 0.37L);
        T const v = static_cast<T>(ref.StartV() + (ref.EndV() - ref.StartV()) * 0.61L);
        SurfN<T> e;
        e.Alloc(ku, u, c.closedU, kv, v, c.closedV);
        Vec3<T> S;
        e.CalcPnt(S, g);
        Vec3<T> const target = S + Vec3<T>(T(0.3), T(-0.2), T(0.5));
        // The returned distance is the one before the move, here the length of (0.3, -0.2, 0.5),
        // about 0.616. The evaluator keeps its prepared basis, so the next CalcPnt reads the
        // changed grid at the same parameters.
        T const dist = e.CalcReposFP(g, target);
        EXPECT_NEAR(dist, (target - S).Length(), sizeof(T) == 8 ? 1e-14 : 1e-6);
        e.CalcPnt(S, g);
        EXPECT_LT((S - target).Length(), sizeof(T) == 8 ? 1e-12 : 1e-5);
    }
}

// On a rational grid one move need not land on the target, so the test repeats it and watches the
// remaining distance.
TYPED_TEST(SurfNTyped, FootPointMoveOnRationalGridConverges) {
    using T = TypeParam;
    SurfNCase const c = c_surfNCases[0];
    Surf const ref = SurfNMakeRef(c);
    BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
    BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
    ObjectGrid<PntPw<T>> g;
    ToPwGrid(g, ref.P);
    SurfN<T> e;
    e.Alloc(ku, T(0.44), false, kv, T(0.3), false);
    Vec3<T> S;
    e.CalcPnt(S, g);
    Vec3<T> const target = S + Vec3<T>(T(0.1), T(0.2), T(-0.3));
    T last = e.CalcReposFP(g, target);
    // The first call reports the starting distance, the length of (0.1, 0.2, -0.3), about 0.374.
    EXPECT_GT(last, T(0.3));
    for (int k = 0; k < 40; ++k) {
        T const d = e.CalcReposFP(g, target);
        // Each call returns the distance left by the call before it, so d must not exceed the
        // previous value; the factor 1.0001 leaves room for rounding. After the loop, last is the
        // distance that remains after 40 moves.
        EXPECT_LE(d, last * T(1.0001));
        last = d;
    }
    EXPECT_LT(last, sizeof(T) == 8 ? 1e-9 : 1e-4);
}

TYPED_TEST(SurfNTyped, FootPointMoveBelowToleranceChangesNothing) {
    using T = TypeParam;
    SurfNCase const c = c_surfNCases[0];
    Surf const ref = SurfNMakeRef(c);
    BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
    BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
    ObjectGrid<PntPw<T>> g;
    ToPwGrid(g, ref.P);
    ObjectGrid<PntPw<T>> const before(g);
    SurfN<T> e;
    e.Alloc(ku, T(0.5), false, kv, T(0.5), false);
    Vec3<T> S;
    e.CalcPnt(S, g);
    // S comes from the same evaluator and grid, so the distance is exactly zero. The homogeneous
    // points must then stay equal component by component, not merely close.
    EXPECT_EQ(e.CalcReposFP(g, S), T(0));
    for (int i = 0; i < g.CountU(); ++i)
        for (int j = 0; j < g.CountV(); ++j) EXPECT_TRUE(g[i][j].m_pw == before[i][j].m_pw);
}

TYPED_TEST(SurfNTyped, IsoPointMoveOfAClampedCorner) {
    using T = TypeParam;
    SurfNCase const c = c_surfNCases[0];
    Surf const ref = SurfNMakeRef(c);
    BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
    BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
    ObjectGrid<PntPos<T>> g;
    ToPosGrid(g, ref.P);
    ObjectGrid<PntPos<T>> const before(g);
    SurfN<T> e;
    // At the start of both clamped ranges the first basis function is 1 and the others are 0, so
    // the surface point is the corner control point itself. It must move by the full offset (1, 2,
    // 2), whose length is 3, while the other points keep their values.
    e.Alloc(ku, T(0), false, kv, T(0), false); // the iso point of (0, 0) is the corner
    Vec3<T> const target = g[0][0].m_cp + Vec3<T>(1, 2, 2);
    T const dist = e.CalcReposIsoPnt(g, target, GP{0, 0});
    EXPECT_NEAR(dist, T(3), 1e-5);
    EXPECT_LT((g[0][0].m_cp - target).Length(), sizeof(T) == 8 ? 1e-14 : 1e-5);
    for (int i = 0; i < g.CountU(); ++i)
        for (int j = 0; j < g.CountV(); ++j)
            if (i != 0 || j != 0) {
                EXPECT_TRUE(g[i][j].m_cp == before[i][j].m_cp);
            }
}

// On a closed U, a grid point whose support lies across the seam finds its basis value
// through the wrap: moving it alone by dist / f brings the surface point onto the target.
TYPED_TEST(SurfNTyped, IsoPointMoveThroughTheClosedWrap) {
    using T = TypeParam;
    // The u knots end at 1.3 and 1.65, so the parameter chosen below, 1.65 - 0.033 = 1.617, lies
    // in the last span, number 8. The support then starts at row 8 - 3 = 5, which the assertion on
    // m_span confirms.
    SurfNCase const c = c_surfNCases[1]; // closed U, 6 distinct rows + 3 overlap
    Surf const ref = SurfNMakeRef(c);
    BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
    BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
    ObjectGrid<PntPos<T>> g;
    ToPosGrid(g, ref.P);
    // A parameter in the last span: its support holds rows 5 .. 8, rows 6 .. 8 the overlap
    // copies of rows 0 .. 2. Row 0 is found at place 1 of the support.
    T const u = static_cast<T>(ref.EndU() - (ref.EndU() - ref.StartU()) * 0.02L);
    SurfN<T> e;
    e.Alloc(ku, u, true, kv, T(0.5), false);
    ASSERT_EQ(e.m_u.m_span - e.m_u.m_p, 5);
    Vec3<T> S;
    e.CalcPnt(S, g);
    ObjectGrid<PntPos<T>> const before(g);
    Vec3<T> const target = S + Vec3<T>(0, 0, T(0.01));
    T const dist = e.CalcReposIsoPnt(g, target, GP{0, 2});
    EXPECT_NEAR(dist, T(0.01), 1e-6);
    // Row 0 moved by dist / f along +z, f = N_u[1] N_v[k_v].
    int const kv2 = 2 - (e.m_v.m_span - e.m_v.m_p);
    // For v = 0.5 the v knots 0.243 and 0.667 bound span 3, so with degree 2 the support starts at
    // column 1 and column 2 is at place 1. The factor f is less than 1, so the control point has
    // to travel further than the surface point.
    T const f = e.m_u.m_n[1] * e.m_v.m_n[kv2];
    EXPECT_NEAR(g[0][2].m_cp.z - before[0][2].m_cp.z, dist / f, sizeof(T) == 8 ? 1e-12 : 1e-3);
    EXPECT_TRUE(g[6][2].m_cp == before[6][2].m_cp); // its overlap copy is not touched here
}

TYPED_TEST(SurfNTyped, IsoPointMoveWithZeroDistanceWritesBackUnchanged) {
    using T = TypeParam;
    SurfNCase const c = c_surfNCases[0];
    Surf const ref = SurfNMakeRef(c);
    BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
    BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
    ObjectGrid<PntPw<T>> g;
    ToPwGrid(g, ref.P);
    SurfN<T> e;
    e.Alloc(ku, T(0.4), false, kv, T(0.4), false);
    Vec3<T> S;
    e.CalcPnt(S, g);
    // With u = 0.4 in span 4 and v = 0.4 in span 3 this picks point (3, 2), which lies in the
    // support of rows 1 to 4 and columns 1 to 3. A point outside the support would also stay put,
    // but would not exercise the write-back.
    int const i = e.m_u.m_span - 1;
    int const j = e.m_v.m_span - 1;
    Vec3<T> const before = g[i][j].CalcCp();
    EXPECT_EQ(e.CalcReposIsoPnt(g, S, GP{i, j}), T(0));
    EXPECT_LT((g[i][j].CalcCp() - before).Length(), sizeof(T) == 8 ? 1e-15 : 1e-6);
}

// ---- What the evaluators cannot use ----------------------------------------------------------

TYPED_TEST(SurfNTyped, UnusableKnotsOrGridsGiveZerosAndMoveNothing) {
    using T = TypeParam;
    SurfNCase const c = c_surfNCases[0];
    Surf const ref = SurfNMakeRef(c);
    BKnot<T> const ku = ToKnot<T>(ref.U, c.p);
    BKnot<T> const kv = ToKnot<T>(ref.V, c.q);
    BKnot<T> const empty;
    // Three knots cannot carry degree 3: a clamped vector of that degree has at least 2 * (3 + 1)
    // = 8.
    BKnot<T> const tooShort = ToKnot<T>({0, 0, 1}, 3);
    ObjectGrid<PntPw<T>> g;
    ToPwGrid(g, ref.P);
    ObjectGrid<PntPw<T>> small;
    ToPwGrid(small, std::vector<std::vector<H>>(2, std::vector<H>(2, H{1, 1, 1, 1})));
    ObjectGrid<PntPw<T>> none;

    // Each row damages one input and keeps the others usable: empty u knots, v knots too short, a
    // grid smaller than the support, and a grid with no points.
    struct Row {
        BKnot<T> const* u;
        BKnot<T> const* v;
        ObjectGrid<PntPw<T>>* grid;
    } rows[] = {{&empty, &kv, &g}, {&ku, &tooShort, &g}, {&ku, &kv, &small}, {&ku, &kv, &none}};
    for (Row const& r : rows) {
        SurfN<T> e;
        e.Alloc(*r.u, T(0.5), false, *r.v, T(0.5), false);
        EXPECT_FALSE(e.IsSupportIn(r.grid->CountU(), r.grid->CountV()));
        // Starting from nines shows that CalcPnt writes the zero itself instead of leaving its
        // output as it was.
        Vec3<T> S(9, 9, 9);
        e.CalcPnt(S, *r.grid);
        EXPECT_EQ(S.x, T(0));
        ObjectGrid<PntPw<T>> const before(*r.grid);
        EXPECT_EQ(e.CalcReposFP(*r.grid, Vec3<T>(5, 5, 5)), T(0));
        EXPECT_EQ(e.CalcReposIsoPnt(*r.grid, Vec3<T>(5, 5, 5), GP{0, 0}), T(0));
        for (int i = 0; i < r.grid->CountU(); ++i)
            for (int j = 0; j < r.grid->CountV(); ++j)
                EXPECT_TRUE((*r.grid)[i][j].m_pw == before[i][j].m_pw);
        SurfDerN<T, 3> d(*r.u, *r.v, T(0.5), T(0.5));
        StaticGrid<Vec3<T>, 3, 3> D;
        d.CalcDerivPw(D, *r.grid);
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) EXPECT_EQ(D[k][l].Length(), T(0));
    }
    // A grid position outside the grid moves nothing.
    SurfN<T> e;
    // At 0.5 the support covers rows 1 to 4 and columns 1 to 3. Position (0, 0) is thus a real
    // grid point without a basis value here, and the move by dist / f has no f to divide by.
    e.Alloc(ku, T(0.5), false, kv, T(0.5), false);
    ObjectGrid<PntPw<T>> const before(g);
    e.CalcReposIsoPnt(g, Vec3<T>(5, 5, 5), GP{-1, 0});
    e.CalcReposIsoPnt(g, Vec3<T>(5, 5, 5), GP{0, 99});
    // And one that is not in the support of the prepared parameters.
    e.CalcReposIsoPnt(g, Vec3<T>(5, 5, 5), GP{0, 0});
    // One comparison after the three calls covers them all: index below zero, column past the last
    // one, and a point outside the support.
    for (int i = 0; i < g.CountU(); ++i)
        for (int j = 0; j < g.CountV(); ++j) EXPECT_TRUE(g[i][j].m_pw == before[i][j].m_pw);
}

} // namespace
