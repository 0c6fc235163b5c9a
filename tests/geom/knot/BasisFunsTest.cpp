/*
 * Compares the B-spline basis routines, and the curve and surface derivative routines that build
 * on them, with a reference evaluated in the wider type LD. A knot case becomes a BKnot<T>, the
 * reference is built from that same object, and parameters and control points are rounded to T
 * before either side uses them, so a difference comes from the arithmetic and not from the input.
 * The curve and surface tests take two steps in a fixed order: first the homogeneous derivatives
 * and weights, then the quotient rule that turns them into derivatives of the projected shape.
 * Small cases with results known in closed form complement the sweeps. All tests run once for each
 * type in RealTypes.
 */
#include "geom/knot/BasisFuns.h"

#include "KnotCases.h"
#include "NurbsRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

template <class T>
class BasisT : public ::testing::Test {};
TYPED_TEST_SUITE(BasisT, RealTypes);

namespace {

// Relative to the size of the expected value: derivatives on short spans grow large.
void ExpectClose(LD got, LD want, double tol, char const* what, LD u, int j) {
    // The tolerance is absolute up to a magnitude of 1 and relative above it. With tol = 1e-6, an
    // expected 0.2 may be off by 1e-6 and an expected 250 by 2.5e-4.
    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(want),
                tol * std::max<double>(1.0, std::fabs(static_cast<double>(want))))
        << what << " at u = " << static_cast<double>(u) << ", index " << j;
}

// R is the number of rows, so the highest order asked for is R - 1. Rows have room for 4 columns,
// which limits the cases to degree 3.
template <class T, int R>
void CheckStaticTable(BKnot<T> const& k, RefSpline const& ref, int span, T u) {
    StaticArray<StaticArray<T, 4, 4>, R, R> ders;
    int const n = R - 1;
    DersBasisFuns(span, u, n, k, ders);
    // Column j holds the function with index span - p + j, because p + 1 functions are nonzero on
    // a span: for span 5 and p = 3 the columns are functions 2 to 5. The reported index packs
    // order and column, so 21 means second derivative, column 1.
    for (int d = 0; d <= n; ++d)
        for (int j = 0; j <= k.m_p; ++j)
            ExpectClose(ders[d][j], ref.D(span, span - k.m_p + j, k.m_p, d, u), Tol<T>(),
                        "DersBasisFuns", u, d * 10 + j);
}

} // namespace

TYPED_TEST(BasisT, EveryRoutineAgreesWithCoxDeBoor) {
    using T = TypeParam;
    for (KnotCase const& c : KnotCases()) {
        SCOPED_TRACE(c.name);
        BKnot<T> const k = MakeKnot<T>(c.U, c.p);
        // The reference is made from k and not from c.U, so it sees the knots after their
        // conversion to T.
        RefSpline const ref = MakeRef(k);
        int const p = c.p;
        for (LD t0 : TestParams(ref)) {
            T const u = static_cast<T>(t0);
            // The parameter is widened back from u instead of reusing t0. Otherwise the rounding
            // of t0 to T would show up as an error, magnified by steep derivatives.
            LD const t = u;
            int const span = k.FindSpan(u);
            T N[4];
            BasisFuns(N, span, u, k);
            for (int j = 0; j <= p; ++j)
                ExpectClose(N[j], ref.N(span, span - p + j, p, t), Tol<T>(), "BasisFuns", t, j);

            CheckStaticTable<T, 2>(k, ref, span, u);
            CheckStaticTable<T, 3>(k, ref, span, u);
            CheckStaticTable<T, 4>(k, ref, span, u);
            // The same routine, now writing to a grid sized at run time. This loop starts at n =
            // 0, values alone, which the static tables above do not cover. For cases of degree
            // below 3 it also asks for orders above the degree.
            for (int n = 0; n <= 3; ++n) {
                DynamicGrid<T> g;
                AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v,
                             n + 1, 4);
                DersBasisFuns(span, u, n, k, g);
                for (int d = 0; d <= n; ++d)
                    for (int j = 0; j <= p; ++j)
                        ExpectClose(g[d][j], ref.D(span, span - p + j, p, d, t), Tol<T>(),
                                    "DersBasisFuns grid", t, d * 10 + j);
            }

            // The single-function forms use the half-open convention everywhere.
            for (int i = 0; i < CpCount(c); ++i) {
                // Basis functions are never negative, so a routine that returned without writing v
                // would leave -1 and fail the comparison.
                T v = T(-1);
                BasisFun(i, u, k, v);
                ExpectClose(v, ref.N(-1, i, p, t), Tol<T>(), "BasisFun", t, i);
                // No order is passed to DersBasisFun; the length of the list carries it. L = 3
                // asks for the value and the first two derivatives.
                for (int L = 1; L <= 4; ++L) {
                    DynamicArray<T> ders(L);
                    DersBasisFun(i, u, k, ders);
                    for (int d = 0; d < L; ++d)
                        ExpectClose(ders[d], ref.D(-1, i, p, d, t), Tol<T>(), "DersBasisFun", t,
                                    i * 10 + d);
                }
            }
        }
    }
}

TYPED_TEST(BasisT, BezierValues) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    T N[4];
    // With these knots the basis is the cubic Bernstein basis: at 0.5 the first value is 0.5^3 =
    // 0.125 and the second 3 * 0.5^3 = 0.375.
    BasisFuns(N, 3, T(0.5), k);
    EXPECT_NEAR(N[0], 0.125, Tol<T>());
    EXPECT_NEAR(N[1], 0.375, Tol<T>());
    EXPECT_NEAR(N[2], 0.375, Tol<T>());
    EXPECT_NEAR(N[3], 0.125, Tol<T>());
    T v = T(-1);
    BasisFun(3, T(1), k, v);
    EXPECT_EQ(v, T(0)); // no special case at the end of the vector
    // Just inside the end the last function is u^3, about 0.997, while at u = 1 it is 0. Callers
    // that need the end point must therefore go through the span-based BasisFuns.
    BasisFun(3, T(0.999), k, v);
    EXPECT_NEAR(v, 0.999 * 0.999 * 0.999, 1e-6);
    // Degree 0 writes only N[0].
    BKnot<T> z = MakeKnot<T>({0, 1}, 0);
    N[1] = T(7);
    BasisFuns(N, 0, T(0.3), z);
    EXPECT_EQ(N[0], T(1));
    EXPECT_EQ(N[1], T(7));
}

TYPED_TEST(BasisT, OrdersAboveTheDegreeAreZero) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0.5, 1, 1, 1}, 2);
    StaticArray<StaticArray<T, 4, 4>, 4, 4> ders;
    // The filler 9 separates entries that were written as zero from entries that were not touched.
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) ders[r][j] = T(9);
    // Span 2 is [0, 0.5), which holds 0.3. Order 3 exceeds the degree 2, so its row has to be
    // filled with zeros and not skipped.
    DersBasisFuns(2, T(0.3), 3, k, ders);
    for (int j = 0; j <= 2; ++j) EXPECT_EQ(ders[3][j], T(0));
    EXPECT_EQ(ders[0][3], T(9)); // only p + 1 columns are written

    BKnot<T> lin = MakeKnot<T>({0, 0, 0.5, 1, 1}, 1);
    DynamicArray<T> d(3);
    // Function 1 rises from 0 at u = 0 to 1 at u = 0.5. At 0.25 its value is 0.25 / 0.5 = 0.5 and
    // its slope 1 / 0.5 = 2; order 2 is above the degree.
    DersBasisFun(1, T(0.25), lin, d);
    EXPECT_NEAR(d[0], 0.5, Tol<T>());
    EXPECT_NEAR(d[1], 2, Tol<T>());
    EXPECT_EQ(d[2], T(0));
}

// Rational and non-rational curves of every case, points and derivatives 0 .. 2.
TYPED_TEST(BasisT, CurveDerivativesAgreeWithDeBoorAndTheQuotientRule) {
    using T = TypeParam;
    for (KnotCase const& c : KnotCases()) {
        for (bool rational : {false, true}) {
            SCOPED_TRACE(c.name + (rational ? " rational" : ""));
            BKnot<T> const k = MakeKnot<T>(c.U, c.p);
            RefSpline const ref = MakeRef(k);
            std::vector<HPnt> const P = CasePoints(c, rational);
            ObjectArray<PntPw<T>> cp;
            cp.ReAlloc(static_cast<int>(P.size()));
            // The same control points as bare Vec4 values. They exercise the other container type
            // accepted by CurveDerivsAlg1, and the results are later required to be identical, not
            // just close.
            DynamicArray<Vec4<T>> raw;
            for (std::size_t i = 0; i < P.size(); ++i) {
                cp[static_cast<int>(i)].m_pw = ToVec4<T>(P[i]);
                raw.Add(ToVec4<T>(P[i]), 16);
            }
            std::vector<HPnt> Pt(P.size()); // the points as the library sees them
            for (std::size_t i = 0; i < P.size(); ++i)
                for (int q = 0; q < 4; ++q) Pt[i][q] = static_cast<T>(P[i][q]);
            for (LD t0 : TestParams(ref)) {
                T const u = static_cast<T>(t0);
                LD const t = u;
                int const d = 2;
                Vec3<T> A[3];
                T w[3];
                // A receives the xyz part and w the weight part of the homogeneous derivatives.
                // RatCurveDerivs needs both, for all orders up to d, before it can apply the
                // quotient rule.
                CurveDerivsAlg1(k, cp, u, d, A, w);
                Vec3<T> C[3];
                RatCurveDerivs(A, w, d, C);
                Vec3<T> A2[3];
                T w2[3];
                CurveDerivsAlg1(k, raw, u, d, A2, w2);
                auto const want = ref.RatDerivs(Pt, t);
                // De Boor's algorithm gives the point without using basis functions, so order 0 is
                // checked by a second route. Its result is homogeneous and has to be divided by
                // its weight.
                HPnt const deboor = ref.Point(Pt, t);
                for (int q = 0; q < 3; ++q)
                    ExpectClose(C[0][q], deboor[q] / deboor[3], Tol<T>(), "de Boor", t, q);
                for (int o = 0; o <= d; ++o) {
                    HPnt const h = ref.Deriv(Pt, t, o);
                    ExpectClose(w[o], h[3], Tol<T>(), "weight", t, o);
                    EXPECT_EQ(w2[o], w[o]);
                    for (int q = 0; q < 3; ++q) {
                        ExpectClose(A[o][q], h[q], Tol<T>(), "homogeneous", t, o * 10 + q);
                        ExpectClose(C[o][q], want[o][q], Tol<T>(), "rational", t, o * 10 + q);
                        EXPECT_EQ(A2[o][q], A[o][q]);
                    }
                }
            }
        }
    }
}

TYPED_TEST(BasisT, QuarterCircle) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    T const h = std::sqrt(T(2)) / 2;
    ObjectArray<PntPw<T>> cp;
    cp.ReAlloc(3);
    cp[0].m_pw = Vec4<T>(1, 0, 0, 1);
    // The coordinates are premultiplied by the weight: (h, h, 0, h) stands for the point (1, 1, 0)
    // with weight h = cos 45°, which makes the quadratic an exact arc.
    cp[1].m_pw = Vec4<T>(h, h, 0, h);
    cp[2].m_pw = Vec4<T>(0, 1, 0, 1);
    for (int i = 0; i <= 20; ++i) {
        T const u = T(i) / T(20);
        Vec3<T> A[2];
        T w[2];
        Vec3<T> C[2];
        CurveDerivsAlg1(k, cp, u, 1, A, w);
        RatCurveDerivs(A, w, 1, C);
        EXPECT_NEAR(C[0].Length(), 1, Tol<T>());
        // On a circle about the origin the tangent is perpendicular to the position. Dividing by
        // the tangent's length removes the uneven speed of the parametrisation from the tolerance.
        EXPECT_NEAR(C[0].Dot(C[1]) / C[1].Length(), 0, Tol<T>());
        EXPECT_GT(C[1].Length(), T(0));
    }
}

// Rational surfaces over pairs of cases: mixed derivatives up to order 2 against the
// tensor-product reference and the quotient rule.
TYPED_TEST(BasisT, SurfaceDerivativesAgreeWithTheReference) {
    using T = TypeParam;
    std::vector<KnotCase> const cases = KnotCases();
    // These are positions in the list from KnotCases(), so reordering that list changes which
    // pairs are tested, and it needs at least 12 entries.
    std::vector<std::pair<int, int>> const pairs = {{1, 4}, {0, 0}, {6, 9}, {11, 5}, {8, 2}};
    for (auto [a, b] : pairs) {
        KnotCase const& cu = cases[a];
        KnotCase const& cv = cases[b];
        SCOPED_TRACE(cu.name + " x " + cv.name);
        BKnot<T> const ku = MakeKnot<T>(cu.U, cu.p);
        BKnot<T> const kv = MakeKnot<T>(cv.U, cv.p);
        RefSpline const ru = MakeRef(ku);
        RefSpline const rv = MakeRef(kv);
        int const nu = CpCount(cu);
        int const nv = CpCount(cv);
        ObjectGrid<PntPw<T>> grid;
        AllocObjGridFnc(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                        grid.m_capacity_v, nu, nv);
        std::vector<std::vector<HPnt>> P(nu, std::vector<HPnt>(nv));
        for (int i = 0; i < nu; ++i) {
            // Each row takes the last nv of nv + i points, so rows differ: for nv = 4 and i = 2 it
            // uses entries 2 to 5.
            std::vector<HPnt> const row = TestPoints(nv + i, true);
            for (int j = 0; j < nv; ++j) {
                HPnt h = row[(j + i) % (nv + i)];
                // The shift is scaled by the weight because h is homogeneous; after division the
                // point has moved by 0.1 * i in z.
                h[2] += static_cast<T>(0.1 * i * h[3]);
                for (int q = 0; q < 4; ++q) h[q] = static_cast<T>(h[q]);
                P[i][j] = h;
                grid[i][j].m_pw = ToVec4<T>(h);
            }
        }
        std::vector<LD> const us = TestParams(ru, 5);
        std::vector<LD> const vs = TestParams(rv, 5);
        for (std::size_t iu = 0; iu < us.size(); iu += 3) {
            for (std::size_t iv = 0; iv < vs.size(); iv += 2) {
                T const u = static_cast<T>(us[iu]);
                T const v = static_cast<T>(vs[iv]);
                int const d = 2;
                Vec3<T> Abuf[3][3];
                T wbuf[3][3];
                Vec3<T> Sbuf[3][3];
                // The surface routines take a table of row pointers, so each 3 x 3 buffer needs
                // one. The buffers own the storage and must outlive both calls.
                Vec3<T>* A[3] = {Abuf[0], Abuf[1], Abuf[2]};
                T* w[3] = {wbuf[0], wbuf[1], wbuf[2]};
                Vec3<T>* S[3] = {Sbuf[0], Sbuf[1], Sbuf[2]};
                SurfaceDerivsAlg1(ku, kv, grid, u, v, d, A, w);
                RatSurfaceDerivs(A, w, d, S);
                // Reference homogeneous derivatives.
                HPnt H[3][3] = {};
                int const su = ru.Span(u);
                int const sv = rv.Span(v);
                // Just the orders with k + l <= d are formed and compared, six entries for d = 2.
                // The remaining entries of the buffers are not read.
                for (int k = 0; k <= d; ++k)
                    for (int l = 0; l <= d - k; ++l)
                        for (int i = su - cu.p; i <= su; ++i)
                            for (int j = sv - cv.p; j <= sv; ++j) {
                                LD const f = ru.D(su, i, cu.p, k, u) * rv.D(sv, j, cv.p, l, v);
                                for (int q = 0; q < 4; ++q) H[k][l][q] += f * P[i][j][q];
                            }
                for (int k = 0; k <= d; ++k)
                    for (int l = 0; l <= d - k; ++l) {
                        ExpectClose(w[k][l], H[k][l][3], Tol<T>(), "surface weight", u, k * 10 + l);
                        for (int q = 0; q < 3; ++q)
                            ExpectClose(A[k][l][q], H[k][l][q], Tol<T>(), "surface", u, k * 10 + l);
                    }
                for (int q = 0; q < 3; ++q) {
                    // Each line solves the product rule for A = W * S for its highest derivative.
                    // For the mixed one, A11 = W11 * S + W10 * S01 + W01 * S10 + W * S11, so s00,
                    // s10 and s01 must be known first.
                    LD const W = H[0][0][3];
                    LD const s00 = H[0][0][q] / W;
                    LD const s10 = (H[1][0][q] - H[1][0][3] * s00) / W;
                    LD const s01 = (H[0][1][q] - H[0][1][3] * s00) / W;
                    LD const s11 =
                        (H[1][1][q] - H[1][0][3] * s01 - H[0][1][3] * s10 - H[1][1][3] * s00) / W;
                    LD const s20 = (H[2][0][q] - 2 * H[1][0][3] * s10 - H[2][0][3] * s00) / W;
                    LD const s02 = (H[0][2][q] - 2 * H[0][1][3] * s01 - H[0][2][3] * s00) / W;
                    double const tol = Tol<T>();
                    ExpectClose(S[0][0][q], s00, tol, "S00", u, q);
                    ExpectClose(S[1][0][q], s10, tol, "S10", u, q);
                    ExpectClose(S[0][1][q], s01, tol, "S01", u, q);
                    ExpectClose(S[1][1][q], s11, tol, "S11", u, q);
                    ExpectClose(S[2][0][q], s20, tol, "S20", u, q);
                    ExpectClose(S[0][2][q], s02, tol, "S02", u, q);
                }
            }
        }
    }
}

TYPED_TEST(BasisT, BilinearPatch) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 1, 1}, 1);
    DynamicGrid<Vec4<T>> g;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2, 2);
    g[0][0] = Vec4<T>(0, 0, 0, 1);
    g[1][0] = Vec4<T>(2, 0, 0, 1);
    g[0][1] = Vec4<T>(0, 3, 0, 1);
    // Raising this corner twists the patch but does not affect the first derivatives at (0, 0),
    // which depend on the three other corners: (2, 0, 0) along u and (0, 3, 0) along v.
    g[1][1] = Vec4<T>(2, 3, 1, 1);
    Vec3<T> Abuf[2][2];
    T wbuf[2][2];
    Vec3<T> Sbuf[2][2];
    Vec3<T>* A[2] = {Abuf[0], Abuf[1]};
    T* w[2] = {wbuf[0], wbuf[1]};
    Vec3<T>* S[2] = {Sbuf[0], Sbuf[1]};
    SurfaceDerivsAlg1(k, k, g, T(0), T(0), 1, A, w);
    RatSurfaceDerivs(A, w, 1, S);
    EXPECT_NEAR(S[0][0].Length(), 0, Tol<T>());
    EXPECT_NEAR((S[1][0] - Vec3<T>(2, 0, 0)).Length(), 0, Tol<T>());
    EXPECT_NEAR((S[0][1] - Vec3<T>(0, 3, 0)).Length(), 0, Tol<T>());
}
