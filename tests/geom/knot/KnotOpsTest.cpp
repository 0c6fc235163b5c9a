// Knot refinement, degree elevation and knot removal.

#include "geom/knot/DegreeElevate.h"
#include "geom/knot/KnotInsert.h"
#include "geom/knot/KnotRefine.h"
#include "geom/knot/KnotRemove.h"

#include "KnotCases.h"
#include "NurbsRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

// Each test builds curves or grids from the shared knot cases, runs one knot operation on them and
// checks the result against a second route to the same answer. That second route is repeated
// insertion, elevation line by line, the points kept from before an insertion, hand-worked values,
// or the plain removal in BookRemove. Surface operations go through MakeGrid, which lays a case's
// points along U or V, and GridLine, which takes one line out again so that a curve operation can
// be compared with it. Besides shapes and knots, the tests follow m_pnt: end points keep their
// reference, while refinement and elevation set blended points to -1.
template <class T>
class KnotOpsT : public ::testing::Test {};
TYPED_TEST_SUITE(KnotOpsT, RealTypes);

namespace {

template <class G>
void KnotOpsAlloc(G& g, int nU, int nV) {
    knot_refine_detail::GridAlloc(g, nU, nV);
}

// A rational test grid: line l of n points (the case's points, lifted by l).
template <class T>
ObjectGrid<PntPw<T>> MakeGrid(KnotCase const& c, int other, bool alongU) {
    // The grid has n points along the chosen direction and `other` lines across it, so one case
    // can drive the U and the V form of an operation with the same numbers.
    int const n = CpCount(c);
    ObjectGrid<PntPw<T>> g;
    if (alongU)
        KnotOpsAlloc(g, n, other);
    else
        KnotOpsAlloc(g, other, n);
    for (int l = 0; l < other; ++l) {
        std::vector<HPnt> P = CasePoints(c, true);
        for (int i = 0; i < n; ++i) {
            HPnt h = P[i];
            // The points are homogeneous, so a lift by l must be scaled by the weight. With weight
            // 2 and stored z 2 (true z 1), l = 3 gives 2 + 3 * 2 = 8, and 8 / 2 = 4 is the true z
            // raised by 3.
            h[2] += l * h[3];
            PntPw<T>& q = alongU ? g[i][l] : g[l][i];
            q.m_pw = ToVec4<T>(h);
            q.m_pnt = 1000 + 10 * l + i;
        }
    }
    return g;
}

// Copies line l into an array of its own, since the curve operations work in place on an array.
// With alongU the index runs over the first grid subscript and l picks the second; otherwise the
// roles swap.
template <class T>
ObjectArray<PntPw<T>> GridLine(ObjectGrid<PntPw<T>> const& g, int l, bool alongU) {
    ObjectArray<PntPw<T>> a;
    int const n = alongU ? g.m_count_u : g.m_count_v;
    a.ReAlloc(n);
    for (int i = 0; i < n; ++i) a[i] = alongU ? g[i][l] : g[l][i];
    return a;
}

} // namespace

// ---- Refinement -------------------------------------------------------------------------------

// Refining with a list equals inserting its knots one by one, in both directions and on every
// case (periodic ones too away from the seam, where a single insertion also rebuilds the outer
// knots); the shape of every line stays.
TYPED_TEST(KnotOpsT, RefinementEqualsRepeatedInsertion) {
    using T = TypeParam;
    for (KnotCase const& c : KnotCases()) {
        // Cases flagged closed are left out, which matches the false passed as the closed argument
        // of the insertion further down.
        if (c.closed) continue;
        RefSpline const s{c.U, c.p};
        LD const a = s.Start();
        LD const b = s.End();
        // The first list is a single knot in the middle. The second holds both ends of the range
        // and a doubled knot: on the range 0 to 1 it is 0, 0.2, 0.2, 0.7, 1.
        std::vector<std::vector<LD>> lists = {
            {a + (b - a) * 0.5L},
            {a, a + (b - a) * 0.2L, a + (b - a) * 0.2L, a + (b - a) * 0.7L, b},
        };
        // Refining with the case's own interior knots raises the multiplicity of existing knots
        // instead of making new ones. A case without interior knots adds no such list, because an
        // empty list is a refusal and is tested separately.
        std::vector<LD> interior;
        for (int i = c.p + 1; i < s.K() - 1 - c.p; ++i) interior.push_back(c.U[i]);
        if (!interior.empty()) lists.push_back(interior);
        for (auto const& list : lists) {
            for (bool alongU : {true, false}) {
                SCOPED_TRACE(c.name + (alongU ? " U" : " V") + " list of " +
                             std::to_string(list.size()));
                DynamicArray<T> X;
                for (LD x : list) X.Add(static_cast<T>(x), 8);
                ObjectGrid<PntPw<T>> const P = MakeGrid<T>(c, 2, alongU);
                BKnot<T> const U = MakeKnot<T>(c.U, c.p);
                ObjectGrid<PntPw<T>> Q;
                BKnot<T> Ubar;
                bool const ok = alongU
                                    ? RefineSurKnotU_Legacy<T, Vec4<T>, PntPw<T>>(Q, Ubar, P, U, X)
                                    : RefineSurKnotV_Legacy<T, Vec4<T>, PntPw<T>>(Q, Ubar, P, U, X);
                EXPECT_TRUE(ok);
                // Refinement adds exactly as many knots as the list holds, the end of the range
                // included. A wrong length stops the test here, before the loops below index by
                // it.
                ASSERT_EQ(Ubar.m_length, U.m_length + X.m_length);
                ExpectAscending(Ubar);
                for (int l = 0; l < 2; ++l) {
                    // Insertion changes its points and knots in place, so each line starts from a
                    // fresh copy of both, and `before` is taken while the copy is still untouched.
                    ObjectArray<PntPw<T>> line = GridLine(P, l, alongU);
                    RefCurve const before = MakeCurve(U, line);
                    BKnot<T> k = U;
                    for (int x = 0; x < X.m_length; ++x) {
                        // The insertion refuses the end of the range; refinement takes it.
                        if (X[x] < k.EndT())
                            InsertCurKnotFnc<T, PntPw<T>, Vec4<T>>(line, k, false, X[x], 4);
                    }
                    ObjectArray<PntPw<T>> refined = GridLine(Q, l, alongU);
                    RefCurve const after = MakeCurve(Ubar, refined);
                    EXPECT_LT(ShapeDistance(before, after), Tol<T>());
                    // Beyond multiplicity p + 1 a point has no influence, and the two ways of
                    // inserting may place it differently.
                    int run = 1;
                    // The run counter stands at 1 for the knot at index p + 1 and grows while
                    // neighbours are equal, so `worst` becomes the longest run found between the
                    // outer p + 1 knots of either end.
                    int worst = 0;
                    for (int i = c.p + 2; i < Ubar.m_length - c.p - 1; ++i) {
                        run = Ubar[i] == Ubar[i - 1] ? run + 1 : 1;
                        worst = std::max(worst, run);
                    }
                    // The lengths differ when the list holds the end of the range, because the
                    // insertion loop skipped that knot: the five-knot list then leaves k one
                    // shorter than Ubar. Points cannot be paired by index in that case, and the
                    // shape comparison above is the check that remains.
                    if (k.m_length == Ubar.m_length && worst <= c.p + 1) {
                        EXPECT_TRUE(k.IsEqualKnot(Ubar));
                        for (int i = 0; i < line.m_length; ++i)
                            for (int q = 0; q < 4; ++q)
                                EXPECT_NEAR((&line[i].m_pw.x)[q], (&refined[i].m_pw.x)[q],
                                            Tol<T>());
                    }
                    // The end points keep their references, blended ones are free.
                    EXPECT_EQ(refined[0].m_pnt, line[0].m_pnt);
                }
            }
        }
    }
}

TYPED_TEST(KnotOpsT, RefinementOfABezierPatch) {
    using T = TypeParam;
    // This case is a single cubic segment: eight knots, four points and nothing between the ends,
    // as the expected vector below shows.
    KnotCase const c = KnotCases()[0];
    ObjectGrid<PntPw<T>> const P = MakeGrid<T>(c, 4, true);
    BKnot<T> const U = MakeKnot<T>(c.U, 3);
    DynamicArray<T> X;
    // Three copies of 0.5 bring the knot to multiplicity 3, the degree, which splits the cubic
    // into two segments meeting in point 3. Four points plus three knots make the seven points
    // expected along U.
    for (int i = 0; i < 3; ++i) X.Add(T(0.5), 3);
    ObjectGrid<PntPw<T>> Q;
    BKnot<T> Ubar;
    EXPECT_TRUE((RefineSurKnotU_Legacy<T, Vec4<T>, PntPw<T>>(Q, Ubar, P, U, X)));
    EXPECT_EQ(Q.m_count_u, 7);
    EXPECT_EQ(Q.m_count_v, 4);
    ExpectValues(Ubar, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1});
    // The old corner rows move from 0 and 3 to 0 and 6 with their references intact. The five rows
    // between them count as new points and must carry -1, even where a position might match an old
    // one.
    for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(Q[0][l].m_pnt, P[0][l].m_pnt);
        EXPECT_EQ(Q[6][l].m_pnt, P[3][l].m_pnt);
        for (int i = 1; i < 6; ++i) EXPECT_EQ(Q[i][l].m_pnt, -1) << i;
    }
    // An empty list, or one that is not an ascending list inside the range: copies, false.
    DynamicArray<T> none;
    // Q and Ubar still hold the refined result of the call above, so these checks also prove that
    // a refusal overwrites its outputs with the input rather than leaving old contents behind.
    EXPECT_FALSE((RefineSurKnotU_Legacy<T, Vec4<T>, PntPw<T>>(Q, Ubar, P, U, none)));
    EXPECT_TRUE(Ubar.IsEqualKnot(U));
    EXPECT_EQ(Q.m_count_u, 4);
    EXPECT_TRUE(IsEqualGrid(Q, P));
    // The first knot, 0.5, is valid and the second is not, so the whole list has to be judged
    // before any of it is used: the count stays 4 and does not become 5. NaN makes every ordered
    // comparison false, so a check that looks just for "too small" or "too large" would let it
    // through.
    for (double bad : {-0.5, 1.5, std::numeric_limits<double>::quiet_NaN()}) {
        DynamicArray<T> Xb;
        Xb.Add(T(0.5), 2);
        Xb.Add(static_cast<T>(bad), 2);
        EXPECT_FALSE((RefineSurKnotV_Legacy<T, Vec4<T>, PntPw<T>>(Q, Ubar, P, U, Xb)));
        EXPECT_EQ(Q.m_count_v, 4);
    }
    // A plain grid of points.
    DynamicGrid<Vec3<T>> G;
    KnotOpsAlloc(G, 4, 2);
    // The x values 0, 1, 2, 3 are evenly spaced, which makes x linear in the parameter. Since the
    // triple knot makes the curve pass through point 3, that point can be checked by hand.
    for (int i = 0; i < 4; ++i)
        for (int l = 0; l < 2; ++l) G[i][l] = Vec3<T>(T(i), T(l), T(i * i));
    DynamicGrid<Vec3<T>> H;
    EXPECT_TRUE((RefineSurKnotU_Legacy<T, Vec3<T>, Vec3<T>>(H, Ubar, G, U, X)));
    EXPECT_EQ(H.m_count_u, 7);
    EXPECT_NEAR(H[3][1].x, 1.5, Tol<T>()); // the curve point at 0.5: x = 3 * 0.5
}

// ---- Degree elevation -------------------------------------------------------------------------

TYPED_TEST(KnotOpsT, ElevationKeepsTheShape) {
    using T = TypeParam;
    for (KnotCase const& c : KnotCases()) {
        if (c.closed || c.U[0] != c.U[c.p]) continue; // clamped vectors
        // Targets stop at degree 3, so a linear case is raised to 2 and to 3, a quadratic one to
        // 3, and a cubic one does not enter the loop.
        for (int ph = c.p + 1; ph <= 3; ++ph) {
            for (bool rational : {false, true}) {
                SCOPED_TRACE(c.name + " to degree " + std::to_string(ph));
                BKnot<T> const U = MakeKnot<T>(c.U, c.p);
                ObjectArray<PntPw<T>> Pw;
                FillPw(Pw, CasePoints(c, rational));
                ObjectArray<PntPw<T>> Qw;
                BKnot<T> Uh;
                DegreeElevateSeg<T, PntPw<T>, Vec4<T>>(Qw, Uh, Pw, U, ph);
                EXPECT_EQ(Uh.m_p, ph);
                // Knot count equals point count plus degree plus 1. A result that breaks this
                // cannot be evaluated, whatever its values are.
                EXPECT_EQ(Uh.m_length, Qw.m_length + ph + 1);
                ExpectAscending(Uh);
                // Every knot value keeps its place, interior ones t more times.
                for (std::size_t i = 0; i < c.U.size(); ++i) {
                    // Multiplicities are counted after rounding to T, because Uh holds T values
                    // and a wider literal such as 0.35L need not equal its rounded form. From
                    // degree 2 to 3, a single interior knot must then occur twice and an end knot
                    // four times instead of three.
                    T const v = static_cast<T>(c.U[i]);
                    int a = 0;
                    int b = 0;
                    for (LD w : c.U) a += static_cast<T>(w) == v ? 1 : 0;
                    for (int j = 0; j < Uh.m_length; ++j) b += Uh[j] == v ? 1 : 0;
                    EXPECT_EQ(b, a + ph - c.p) << static_cast<double>(v);
                }
                EXPECT_LT(ShapeDistance(MakeCurve(U, Pw), MakeCurve(Uh, Qw)), Tol<T>());
                EXPECT_EQ(Qw[0].m_pnt, Pw[0].m_pnt);
                EXPECT_EQ(Qw[Qw.m_length - 1].m_pnt, Pw[Pw.m_length - 1].m_pnt);
                for (int i = 1; i + 1 < Qw.m_length; ++i) EXPECT_EQ(Qw[i].m_pnt, -1);
            }
        }
    }
}

TYPED_TEST(KnotOpsT, ElevationExamples) {
    using T = TypeParam;
    BKnot<T> U = MakeKnot<T>({0, 0, 1, 1}, 1);
    DynamicArray<Vec3<T>> P;
    P.Add(Vec3<T>(0, 0, 0), 2);
    P.Add(Vec3<T>(2, 4, 6), 2);
    DynamicArray<Vec3<T>> Q;
    BKnot<T> Uh;
    // A line raised to degree 2 gains the midpoint of its ends: half of (2, 4, 6) is (1, 2, 3).
    // These values are exact in floating point, hence the strict comparison.
    DegreeElevateSeg<T, Vec3<T>, Vec3<T>>(Q, Uh, P, U, 2);
    ExpectValues(Uh, {0, 0, 0, 1, 1, 1});
    ASSERT_EQ(Q.m_length, 3);
    EXPECT_EQ(Q[1], Vec3<T>(1, 2, 3));
    U = MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    DynamicArray<Vec3<T>> B;
    B.Add(Vec3<T>(0, 0, 0), 3);
    B.Add(Vec3<T>(3, 6, 0), 3);
    B.Add(Vec3<T>(6, 0, 3), 3);
    // From degree 2 to 3 the inner points are (P0 + 2 P1) / 3 and (2 P1 + P2) / 3. With P1 = (3,
    // 6, 0) and P2 = (6, 0, 3) that gives (2, 4, 0) and (4, 4, 1); dividing by 3 may round, so a
    // tolerance applies.
    DegreeElevateSeg<T, Vec3<T>, Vec3<T>>(Q, Uh, B, U, 3);
    ASSERT_EQ(Q.m_length, 4);
    EXPECT_NEAR((Q[1] - Vec3<T>(2, 4, 0)).Length(), 0, Tol<T>());
    EXPECT_NEAR((Q[2] - Vec3<T>(4, 4, 1)).Length(), 0, Tol<T>());
    U = MakeKnot<T>({0, 0, 0, 0.5, 1, 1, 1}, 2);
    // The added knot needs a fourth point: seven knots less degree 2 less 1. After elevation the
    // ten knots expected below leave 10 - 3 - 1 = 6 points.
    B.Add(Vec3<T>(7, 1, 1), 1);
    DegreeElevateSeg<T, Vec3<T>, Vec3<T>>(Q, Uh, B, U, 3);
    ExpectValues(Uh, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1});
    EXPECT_EQ(Q.m_length, 6);
    // Not higher than the current degree: a copy.
    DegreeElevateSeg<T, Vec3<T>, Vec3<T>>(Q, Uh, B, U, 2);
    EXPECT_TRUE(Uh.IsEqualKnot(U));
    EXPECT_EQ(Q.m_length, 4);
}

TYPED_TEST(KnotOpsT, SurfaceElevation) {
    using T = TypeParam;
    KnotCase const c = KnotCases()[4]; // clamped quadratic
    for (bool alongU : {true, false}) {
        ObjectGrid<PntPw<T>> const P = MakeGrid<T>(c, 3, alongU);
        BKnot<T> const U = MakeKnot<T>(c.U, c.p);
        ObjectGrid<PntPw<T>> Q;
        BKnot<T> Uh;
        if (alongU)
            DegreeElevateSurfaceU<T, Vec4<T>, PntPw<T>>(Q, Uh, P, U, 3);
        else
            DegreeElevateSurfaceV<T, Vec4<T>, PntPw<T>>(Q, Uh, P, U, 3);
        EXPECT_EQ(Uh.m_p, 3);
        for (int l = 0; l < 3; ++l) {
            ObjectArray<PntPw<T>> line = GridLine(P, l, alongU);
            ObjectArray<PntPw<T>> want;
            BKnot<T> wk;
            // The surface form must give the same bits as elevating each line as a curve, so the
            // coordinates are compared without a tolerance. A faster path that changes the order
            // of the arithmetic in one of the two would fail here.
            DegreeElevateSeg<T, PntPw<T>, Vec4<T>>(want, wk, line, U, 3);
            ObjectArray<PntPw<T>> got = GridLine(Q, l, alongU);
            ASSERT_EQ(got.m_length, want.m_length);
            for (int i = 0; i < got.m_length; ++i) EXPECT_EQ(got[i].m_pw, want[i].m_pw);
            EXPECT_EQ(got[0].m_pnt, line[0].m_pnt);
        }
    }
    // A bilinear grid raised to degree 3 in V.
    BKnot<T> const L = MakeKnot<T>({0, 0, 1, 1}, 1);
    DynamicGrid<Vec3<T>> G;
    KnotOpsAlloc(G, 2, 2);
    G[0][0] = Vec3<T>(0, 0, 0);
    G[0][1] = Vec3<T>(0, 3, 0);
    G[1][0] = Vec3<T>(1, 0, 0);
    G[1][1] = Vec3<T>(1, 3, 3);
    DynamicGrid<Vec3<T>> H;
    BKnot<T> Vh;
    // Raising a straight row from degree 1 to 3 puts the new points at its thirds. Row 1 runs from
    // (1, 0, 0) to (1, 3, 3), so they are (1, 1, 1) and (1, 2, 2). The U count stays 2 because
    // elevation acts along V alone.
    DegreeElevateSurfaceV<T, Vec3<T>, Vec3<T>>(H, Vh, G, L, 3);
    EXPECT_EQ(H.m_count_u, 2);
    EXPECT_EQ(H.m_count_v, 4);
    EXPECT_NEAR((H[1][1] - Vec3<T>(1, 1, 1)).Length(), 0, Tol<T>());
    EXPECT_NEAR((H[1][2] - Vec3<T>(1, 2, 2)).Length(), 0, Tol<T>());
}

// ---- Knot removal -----------------------------------------------------------------------------

// Insert, then remove: the points and knots come back and the deviation is zero, on every
// case (periodic ones included, near the seam too).
TYPED_TEST(KnotOpsT, RemovalUndoesInsertion) {
    using T = TypeParam;
    for (KnotCase const& c : KnotCases()) {
        // The removal reads a vector that is not clamped as periodic, as the system keeps it.
        if (c.p < 1 || (!c.closed && c.U[0] != c.U[c.p])) continue;
        RefSpline const s{c.U, c.p};
        LD const a = s.Start();
        LD const b = s.End();
        // One value lies close to the start, one inside and one close to the end; on the range 0
        // to 1 they are 0.013, 0.41 and 0.98. The removal below states multiplicity 1, so none of
        // them may coincide with a knot a case already has.
        for (LD t : {a + (b - a) * 0.013L, a + (b - a) * 0.41L, b - (b - a) * 0.02L}) {
            SCOPED_TRACE(c.name + " at " + std::to_string(static_cast<double>(t)));
            BKnot<T> k = MakeKnot<T>(c.U, c.p);
            ObjectArray<PntPw<T>> cp;
            FillPw(cp, CasePoints(c, true));
            // Both copies are taken before the insertion, as insertion and removal change k and cp
            // in place.
            BKnot<T> const k0(k);
            ObjectArray<PntPw<T>> const cp0(cp);
            T const u = static_cast<T>(t);
            InsertCurKnotFnc<T, PntPw<T>, Vec4<T>>(cp, k, c.closed, u, 1);
            // The removal wants the last index of the run. Exact comparison works because the
            // inserted knot is the very value u, already rounded to T.
            int r = 0;
            for (int i = 0; i < k.m_length; ++i)
                if (k[i] == u) r = i;
            T err = T(0);
            EXPECT_EQ((RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>, Vec4<T>>(cp, k, r, 1, 1,
                                                                            f_RemKnotAll, &err)),
                      1);
            EXPECT_LT(err, Tol<T>());
            ASSERT_EQ(k.m_length, k0.m_length);
            ASSERT_EQ(cp.m_length, cp0.m_length);
            for (int i = 0; i < k.m_length; ++i) EXPECT_NEAR(k[i], k0[i], Tol<T>()) << i;
            for (int i = 0; i < cp.m_length; ++i)
                for (int q = 0; q < 4; ++q)
                    EXPECT_NEAR((&cp[i].m_pw.x)[q], (&cp0[i].m_pw.x)[q], Tol<T>()) << i;
            if (c.closed) ExpectPeriodic(k, ToHPnts(cp), Tol<T>());
        }
    }
}

// Removing a run several times after inserting it several times, up to a full-multiplicity
// break (p + 1), which reaches the last working point.
TYPED_TEST(KnotOpsT, RemovalOfRuns) {
    using T = TypeParam;
    for (int times = 1; times <= 4; ++times) {
        SCOPED_TRACE(times);
        // Ten knots at degree 3 go with the six test points. The value 0.4 falls between index 4
        // (0.25) and index 5 (0.6), so its copies occupy indices 5 to 4 + times.
        BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 0.25, 0.6, 1, 1, 1, 1}, 3);
        ObjectArray<PntPw<T>> cp;
        FillPw(cp, TestPoints(6, true));
        BKnot<T> const k0(k);
        ObjectArray<PntPw<T>> const cp0(cp);
        for (int i = 0; i < times; ++i)
            InsertCurKnotFnc<T, PntPw<T>, Vec4<T>>(cp, k, false, T(0.4), 1);
        int const r = 4 + times; // the last index of the run of 0.4
        T err = T(0);
        EXPECT_EQ((RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>, Vec4<T>>(cp, k, r, times, times,
                                                                        f_RemKnotAll, &err)),
                  times);
        EXPECT_LT(err, Tol<T>());
        ASSERT_EQ(cp.m_length, cp0.m_length);
        // The surviving knots are moved but not recomputed, so they must match exactly, while the
        // points pass through blending and are judged by the shape.
        EXPECT_TRUE(k.IsEqualKnot(k0));
        EXPECT_LT(ShapeDistance(MakeCurve(k0, cp0), MakeCurve(k, cp)), Tol<T>());
    }
}

namespace {

// The book's removal written out plainly on copies: a run of multiplicity s at index r taken
// num times, the deviation of each pass measured, whether or not the curve stays.
template <class T>
void BookRemove(std::vector<Vec4<T>>& P, std::vector<T>& U, int p, int r, int s, int num, T& err) {
    int const n = static_cast<int>(P.size()) - 1;
    int const m = n + p + 1;
    T const u = U[r];
    // This is the middle of the affected points, where the points to drop are centred. For p = 3,
    // r = 6, s = 1 it is (12 - 1 - 3) / 2 = 4, midway between first = 3 and last = 5.
    int const fout = (2 * r - s - p) / 2;
    int first = r - p;
    int last = r - s;
    // The highest slot used is last + 1 - off, which in pass t is p - s + 2t + 2. In the final
    // pass of a full break, t = s - 1 with s = p + 1, that is 2p + 1, so 2p + 2 entries are just
    // enough.
    std::vector<Vec4<T>> temp(2 * p + 2);
    for (int t = 0; t < num; ++t) {
        int const off = first - 1;
        // The points just outside the affected range do not change and serve as the known start of
        // each side's recursion.
        temp[0] = P[off];
        temp[last + 1 - off] = P[last + 1];
        int i = first;
        int j = last;
        int ii = 1;
        int jj = last - off;
        while (j - i > t) {
            // The offset t stands in for the knots already taken in earlier passes, because U
            // itself is not shortened until the loop has ended. Shifting U inside the loop would
            // make these indices wrong.
            T const alfi = (u - U[i]) / (U[i + p + 1 + t] - U[i]);
            T const alfj = (u - U[j - t]) / (U[j + p + 1] - U[j - t]);
            temp[ii] = (P[i] - temp[ii - 1] * (T(1) - alfi)) / alfi;
            temp[jj] = (P[j] - temp[jj + 1] * alfj) / (T(1) - alfj);
            ++i, ++ii, --j, --jj;
        }
        T dist;
        // The sides have crossed and no middle point is left, so both have computed the same point
        // and the gap between the two results is the deviation. With p = 3, s = 2 and t = 0, i and
        // j start at 3 and 4 and end at 4 and 3.
        if (j - i < t) {
            dist = PntDist(temp[ii - 1], temp[jj + 1]);
        } else {
            // One middle point was not solved for. It is rebuilt from its two new neighbours as an
            // insertion would do it, and its distance from the existing point is the deviation.
            // With s = 1, r = 6 this is P[4], rebuilt from temp[1] and temp[3].
            T const alfi = (u - U[i]) / (U[i + p + 1 + t] - U[i]);
            dist = PntDist(P[i], temp[ii + t + 1] * alfi + temp[ii - 1] * (T(1) - alfi));
        }
        err = std::max(err, dist);
        // The new points are written back whatever the deviation, since later passes read them
        // from P.
        for (i = first, j = last; j - i > t; ++i, --j) {
            P[i] = temp[i - off];
            P[j] = temp[j - off];
        }
        // Each pass leaves one knot less in the run, so the next one reaches one point further on
        // either side.
        --first;
        ++last;
    }
    // Closing the gap drops the last num positions of the run. Its values are equal, so it makes
    // no difference which copies go.
    for (int k = r + 1; k <= m; ++k) U[k - num] = U[k];
    U.resize(U.size() - num);
    int j = fout;
    int i = j;
    // The points to drop spread out from fout by turns, first right and then left. With fout = 4
    // and num = 3, i becomes 5 and j becomes 3, so points 3 to 5 go and P[6] moves to P[3].
    for (int k = 1; k < num; ++k) (k % 2 == 1 ? ++i : --j);
    for (int k = i + 1; k <= n; ++k) P[j++] = P[k];
    P.resize(P.size() - num);
}

} // namespace

// Every removal, single or of a run, open or on a grid line, blends through one walk: what it
// gives must be the book's removal to the bit, deviation included.
TYPED_TEST(KnotOpsT, RemovalIsTheBooksToTheBit) {
    using T = TypeParam;
    // Here r is the last index of the run and s its multiplicity, from a single knot up to a full
    // break of p + 1 = 4. Odd and even runs take different branches when the deviation is
    // measured.
    struct Case {
        Knots U;
        int r, s;
    } const cases[] = {{{0, 0, 0, 0, 0.2, 0.45, 0.6, 0.8, 1, 1, 1, 1}, 6, 1},
                       {{0, 0, 0, 0, 0.2, 0.45, 0.45, 0.8, 1, 1, 1, 1}, 6, 2},
                       {{0, 0, 0, 0, 0.2, 0.45, 0.45, 0.45, 0.8, 1, 1, 1, 1}, 7, 3},
                       {{0, 0, 0, 0, 0.3, 0.3, 0.3, 0.3, 0.7, 1, 1, 1, 1}, 7, 4}};
    for (Case const& c : cases)
        for (int num = 1; num <= c.s; ++num) {
            SCOPED_TRACE(std::to_string(c.s) + " times " + std::to_string(num));
            BKnot<T> k = MakeKnot<T>(c.U, 3);
            ObjectArray<PntPw<T>> cp;
            // Four is degree 3 plus 1, so the number of points follows from the length of each
            // knot vector.
            FillPw(cp, TestPoints(k.m_length - 4, true));
            std::vector<Vec4<T>> P;
            for (int i = 0; i < cp.m_length; ++i) P.push_back(cp[i].m_pw);
            std::vector<T> U(k.m_buffer, k.m_buffer + k.m_length);
            T want = T(0);
            BookRemove(P, U, 3, c.r, c.s, num, want);
            T got = T(0);
            ASSERT_EQ((RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>, Vec4<T>>(cp, k, c.r, c.s, num,
                                                                            f_RemKnotAll, &got)),
                      num);
            // Equality to the bit holds while both sides do the same operations in the same order.
            // Rearranging a blend on either side, even into an algebraically equal form, can
            // change the last bit and fail this test.
            EXPECT_EQ(got, want);
            ASSERT_EQ(k.m_length, static_cast<int>(U.size()));
            for (int i = 0; i < k.m_length; ++i) EXPECT_EQ(k[i], U[i]) << i;
            ASSERT_EQ(cp.m_length, static_cast<int>(P.size()));
            for (int i = 0; i < cp.m_length; ++i) {
                EXPECT_EQ(cp[i].m_pw.x, P[i].x) << i;
                EXPECT_EQ(cp[i].m_pw.y, P[i].y) << i;
                EXPECT_EQ(cp[i].m_pw.z, P[i].z) << i;
                EXPECT_EQ(cp[i].m_pw.w, P[i].w) << i;
            }
        }
}

TYPED_TEST(KnotOpsT, RemovalReportsAndTheToleranceFormDecides) {
    using T = TypeParam;
    BKnot<T> const k0 = MakeKnot<T>({0, 0, 0, 0, 0.3, 0.5, 0.7, 1, 1, 1, 1}, 3);
    ObjectArray<PntPw<T>> cp0;
    FillPw(cp0, TestPoints(7, false));
    // A knot whose removal changes the curve: carried out, the deviation reported.
    BKnot<T> k(k0);
    ObjectArray<PntPw<T>> cp(cp0);
    // The value measured here for the knot 0.5 at index 5 is used again below as the threshold for
    // the tolerance form.
    T err = T(0);
    EXPECT_EQ(
        (RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>, Vec4<T>>(cp, k, 5, 1, 1, f_RemKnotAll, &err)),
        1);
    EXPECT_GT(err, T(0.01));
    EXPECT_EQ(cp.m_length, 6);
    ExpectValues(k, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1});
    // The reported deviation bounds the change of the curve.
    EXPECT_LE(ShapeDistance(MakeCurve(k0, cp0), MakeCurve(k, cp)), err * (1 + 1e-5));
    // The error is only raised, never lowered.
    T big = T(1e6);
    BKnot<T> k2(k0);
    ObjectArray<PntPw<T>> cp2(cp0);
    RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>, Vec4<T>>(cp2, k2, 5, 1, 1, f_RemKnotAll, &big);
    EXPECT_EQ(big, T(1e6));
    // The tolerance form: refused below the deviation (nothing changes), done above it.
    BKnot<T> k3(k0);
    ObjectArray<PntPw<T>> cp3(cp0);
    // A refused removal still reports the deviation it measured, so a caller can tell how far the
    // tolerance was missed. Points and knots are untouched, which lets the second call, with twice
    // the deviation allowed, reuse them.
    T got = T(0);
    EXPECT_EQ(
        (RemoveCurvKnotTol<T, ObjectArray<PntPw<T>>, Vec4<T>>(cp3, k3, 5, 1, 1, err / 2, &got)), 0);
    EXPECT_EQ(got, err);
    EXPECT_TRUE(k3.IsEqualKnot(k0));
    EXPECT_EQ(cp3.m_length, 7);
    EXPECT_EQ(
        (RemoveCurvKnotTol<T, ObjectArray<PntPw<T>>, Vec4<T>>(cp3, k3, 5, 1, 1, err * 2, nullptr)),
        1);
    EXPECT_EQ(cp3.m_length, 6);
    // Flags 1: the points change, the knots stay. No error pointer: nothing measured.
    BKnot<T> k4(k0);
    ObjectArray<PntPw<T>> cp4(cp0);
    // Afterwards there are still 11 knots but just 6 points, where degree 3 needs 10. The caller
    // has to drop the knot itself before the pair describes a curve again.
    EXPECT_EQ((RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>, Vec4<T>>(cp4, k4, 5, 1, 1, f_RemKnotCp,
                                                                    nullptr)),
              1);
    EXPECT_TRUE(k4.IsEqualKnot(k0));
    EXPECT_EQ(cp4.m_length, 6);
    // Requests that cannot be carried out change nothing.
    struct Bad {
        int r, s, num;
    };
    // In order: nothing to remove, more than the run holds, an empty run, a knot of the start run,
    // a knot of the end run, a multiplicity above p + 1 = 4, and an index before the array.
    for (Bad b : {Bad{5, 1, 0}, Bad{5, 1, 2}, Bad{5, 0, 0}, Bad{3, 1, 1}, Bad{7, 1, 1},
                  Bad{5, 5, 5}, Bad{-1, 1, 1}}) {
        BKnot<T> k5(k0);
        ObjectArray<PntPw<T>> cp5(cp0);
        EXPECT_EQ((RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>, Vec4<T>>(cp5, k5, b.r, b.s, b.num,
                                                                        f_RemKnotAll, nullptr)),
                  0);
        EXPECT_TRUE(k5.IsEqualKnot(k0));
        EXPECT_EQ(cp5.m_length, 7);
    }
}

TYPED_TEST(KnotOpsT, SurfaceRemoval) {
    using T = TypeParam;
    KnotCase const c = KnotCases()[1]; // clamped cubic with a double knot
    for (bool alongU : {true, false}) {
        ObjectGrid<PntPw<T>> G = MakeGrid<T>(c, 3, alongU);
        BKnot<T> k = MakeKnot<T>(c.U, c.p);
        ObjectGrid<PntPw<T>> const G0(G);
        BKnot<T> const k0(k);
        // Insert 0.6 into every line, then remove it again.
        if (alongU)
            InsertSurKnotFnc<T, Vec4<T>, PntPw<T>, GP>(G, k, false, T(0.6), 1);
        else
            InsertSurKnotFnc<T, Vec4<T>, PntPw<T>, GPR>(G, k, false, T(0.6), 1);
        // The third argument selects the direction, 0 for U and 1 for V, and 7 is the index of the
        // inserted 0.6. That index depends on the knots of the chosen case and has to follow if
        // the case changes.
        RemoveSurKnotFnc<T, Vec4<T>, PntPw<T>>(G, k, alongU ? 0 : 1, 7);
        EXPECT_TRUE(k.IsEqualKnot(k0));
        ASSERT_EQ(G.m_count_u, G0.m_count_u);
        ASSERT_EQ(G.m_count_v, G0.m_count_v);
        for (int i = 0; i < G.m_count_u; ++i)
            for (int j = 0; j < G.m_count_v; ++j)
                for (int q = 0; q < 4; ++q)
                    EXPECT_NEAR((&G[i][j].m_pw.x)[q], (&G0[i][j].m_pw.x)[q], Tol<T>());
    }
}
