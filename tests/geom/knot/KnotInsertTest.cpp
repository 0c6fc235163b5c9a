/*
 * Checks that inserting a knot into a curve or surface refines its control points without moving
 * the shape, and that the knots one vector lacks against another are collected into a list. Shape
 * is judged by a reference spline, which has to be built before the call because insertion changes
 * knots and points in place. Open and periodic cases take their parameters from InsertParams. The
 * surface routine is held to the curve routine line by line, and the last two tests cover the
 * merging and the appending form of the list.
 */
#include "geom/knot/KnotInsert.h"

#include "KnotCases.h"
#include "NurbsRef.h"

#include <gtest/gtest.h>

#include <limits>

template <class T>
class InsertT : public ::testing::Test {};
TYPED_TEST_SUITE(InsertT, RealTypes);

namespace {

// Knots to insert into a case: inside spans, on existing knots (raising multiplicity), near
// both ends of the range (within the first and last p spans of a periodic vector).
std::vector<LD> InsertParams(KnotCase const& c) {
    RefSpline s{c.U, c.p};
    LD const a = s.Start();
    LD const b = s.End();
    // The range end b is not listed: insertion there changes nothing, as
    // OutsideTheRangeChangesNothing shows, and the checks for one more knot would fail.
    std::vector<LD> t = {a, a + (b - a) * 0.01L, a + (b - a) * 0.37L, b - (b - a) * 0.02L};
    for (int i = c.p + 1; i < s.K() - 1 - c.p; ++i) t.push_back(c.U[i]);
    return t;
}

} // namespace

TYPED_TEST(InsertT, BezierSplitAtHalf) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    ObjectArray<PntPw<T>> cp;
    FillPw(cp, {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 0, 1}, {4, 0, 1, 1}});
    // At 0.5 in a span from 0 to 1, each new point is the midpoint of two old neighbours: (0, 0)
    // and (1, 2) give (0.5, 1). These values are exact in binary, so equality can be tested.
    InsertCurKnotFnc<T, PntPw<T>, Vec4<T>>(cp, k, false, T(0.5), 1);
    ExpectValues(k, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
    ASSERT_EQ(cp.m_length, 5);
    EXPECT_EQ(cp[1].m_pw, Vec4<T>(0.5, 1, 0, 1));
    EXPECT_EQ(cp[2].m_pw, Vec4<T>(2, 2, 0, 1));
    EXPECT_EQ(cp[3].m_pw, Vec4<T>(3.5, 1, 0.5, 1));
    // FillPw named the points 100 to 103. Untouched end points keep their names, the last one
    // moving to index 4, while recomputed points lose theirs, since they no longer match a stored
    // point.
    EXPECT_EQ(cp[0].m_pnt, 100);
    EXPECT_EQ(cp[4].m_pnt, 103);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(cp[i].m_pnt, -1);
        EXPECT_EQ(cp[i].m_refresh, -1);
        EXPECT_EQ(cp[i].m_uv, Interval{});
    }
}

// Every case, rational and plain points, open and periodic: the shape stays, the knot gains
// one multiplicity, periodic relations hold afterwards.
TYPED_TEST(InsertT, CurveShapeUnchanged) {
    using T = TypeParam;
    for (KnotCase const& c : KnotCases()) {
        for (LD t : InsertParams(c)) {
            SCOPED_TRACE(c.name + " at " + std::to_string(static_cast<double>(t)));
            BKnot<T> k = MakeKnot<T>(c.U, c.p);
            ObjectArray<PntPw<T>> cp;
            FillPw(cp, CasePoints(c, true));
            RefCurve const before = MakeCurve(k, cp);
            // Rounded to T first, so that an existing knot compares equal when its copies are
            // counted.
            T const u = static_cast<T>(t);
            int mult = 0;
            for (int i = 0; i < k.m_length; ++i) mult += k[i] == u ? 1 : 0;
            InsertCurKnotFnc<T, PntPw<T>, Vec4<T>>(cp, k, c.closed, u, 3);
            // A periodic vector grows by one as well, since its p outer knots at each end stay the
            // same in number and only take new values.
            ASSERT_EQ(k.m_length, static_cast<int>(c.U.size()) + 1);
            ASSERT_EQ(cp.m_length, CpCount(c) + 1);
            int mult2 = 0;
            for (int i = 0; i < k.m_length; ++i) mult2 += k[i] == u ? 1 : 0;
            EXPECT_EQ(mult2, mult + 1);
            ExpectAscending(k);
            EXPECT_LT(ShapeDistance(before, MakeCurve(k, cp)), Tol<T>());
            if (c.closed) ExpectPeriodic(k, ToHPnts(cp), Tol<T>());

            BKnot<T> k3 = MakeKnot<T>(c.U, c.p);
            DynamicArray<Vec3<T>> raw;
            for (HPnt const& h : CasePoints(c, false)) raw.Add(ToVec3<T>(h), 1);
            RefCurve const before3 = MakeCurve(k3, raw);
            InsertCurKnotFnc<T, Vec3<T>, Vec3<T>>(raw, k3, c.closed, u, 0);
            EXPECT_LT(ShapeDistance(before3, MakeCurve(k3, raw)), Tol<T>());
            // Knots do not depend on the points, so plain and homogeneous points must lead to the
            // same vector.
            EXPECT_TRUE(k3.IsEqualKnot(k));
        }
    }
}

// A knot of multiplicity p becomes a break (p + 1) and the curve is still unchanged; a knot
// given as an element of the vector itself survives the vector's growth.
TYPED_TEST(InsertT, MultiplicityBreakAndAliasedKnot) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 0.3, 0.3, 0.3, 0.8, 1, 1, 1, 1}, 3);
    ObjectArray<PntPw<T>> cp;
    FillPw(cp, TestPoints(8, true));
    RefCurve const before = MakeCurve(k, cp);
    k.ReAllocMem(k.m_length); // full: the insertion must reallocate
    InsertCurKnotFnc<T, PntPw<T>, Vec4<T>>(cp, k, false, k[5], 1);
    ExpectValues(k, {0, 0, 0, 0, 0.3, 0.3, 0.3, 0.3, 0.8, 1, 1, 1, 1});
    EXPECT_LT(ShapeDistance(before, MakeCurve(k, cp)), Tol<T>());
    // At a break the curve passes through a control point.
    auto const p = before.At(static_cast<T>(0.3));
    // The four copies of 0.3 are knots 4 to 7, so the piece that starts at knot 7 uses points 4 to
    // 7 and begins exactly at point 4.
    auto const q = Cart(ToHPnts(cp)[4]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<double>(p[i]), q[i], Tol<T>());
}

TYPED_TEST(InsertT, OutsideTheRangeChangesNothing) {
    using T = TypeParam;
    // The accepted range is half-open, from 0 up to but not including 1. NaN fails every ordered
    // comparison, so a test of the form u < start || u >= end would let it through.
    for (T u : {T(-0.1), T(1), T(1.5), std::numeric_limits<T>::quiet_NaN()}) {
        BKnot<T> k = MakeKnot<T>({0, 0, 0, 0.5, 1, 1, 1}, 2);
        BKnot<T> const k0(k);
        ObjectArray<PntPw<T>> cp;
        FillPw(cp, TestPoints(4, true));
        InsertCurKnotFnc<T, PntPw<T>, Vec4<T>>(cp, k, false, u, 1);
        EXPECT_TRUE(k.IsEqualKnot(k0));
        EXPECT_EQ(cp.m_length, 4);
        ObjectGrid<PntPw<T>> g;
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 4, 2);
        InsertSurKnotFnc<T, Vec4<T>, PntPw<T>, GP>(g, k, false, u, 1);
        EXPECT_EQ(g.m_count_u, 4);
        EXPECT_TRUE(k.IsEqualKnot(k0));
    }
}

// The surface insertion equals the curve insertion applied to every line, in both directions,
// also on a periodic direction.
TYPED_TEST(InsertT, SurfaceLinesMatchCurveInsertion) {
    using T = TypeParam;
    std::vector<KnotCase> const cases = KnotCases();
    // Picks by position in KnotCases: the clamped cubic with a double knot, the uniform periodic
    // cubic and the non-uniform periodic quadratic. Reordering that list silently changes what
    // runs here.
    for (int ci : {1, 9, 12}) {
        KnotCase const& c = cases[ci];
        int const n = CpCount(c);
        int const other = 3;
        for (LD t : InsertParams(c)) {
            SCOPED_TRACE(c.name + " at " + std::to_string(static_cast<double>(t)));
            T const u = static_cast<T>(t);
            std::vector<std::vector<HPnt>> lines;
            for (int l = 0; l < other; ++l) {
                std::vector<HPnt> P = CasePoints(c, true);
                // Adding l times the weight to homogeneous z lifts line l by l in space, so lines
                // differ and a mixed-up row or column shows.
                for (HPnt& h : P) h[2] += l * h[3];
                lines.push_back(P);
            }
            ObjectGrid<PntPw<T>> gu; // along U: line l is column l
            ObjectGrid<PntPw<T>> gv; // along V: line l is row l
            AllocObjGridFnc(gu.m_rows, gu.m_count_u, gu.m_count_v, gu.m_capacity_u, gu.m_capacity_v,
                            n, other);
            AllocObjGridFnc(gv.m_rows, gv.m_count_u, gv.m_count_v, gv.m_capacity_u, gv.m_capacity_v,
                            other, n);
            for (int l = 0; l < other; ++l)
                for (int i = 0; i < n; ++i) {
                    gu[i][l].m_pw = ToVec4<T>(lines[l][i]);
                    gv[l][i].m_pw = ToVec4<T>(lines[l][i]);
                }
            BKnot<T> ku = MakeKnot<T>(c.U, c.p);
            BKnot<T> kv = MakeKnot<T>(c.U, c.p);
            InsertSurKnotFnc<T, Vec4<T>, PntPw<T>, GP>(gu, ku, c.closed, u, 2);
            InsertSurKnotFnc<T, Vec4<T>, PntPw<T>, GPR>(gv, kv, c.closed, u, 2);
            ASSERT_EQ(gu.m_count_u, n + 1);
            ASSERT_EQ(gv.m_count_v, n + 1);
            for (int l = 0; l < other; ++l) {
                BKnot<T> kc = MakeKnot<T>(c.U, c.p);
                ObjectArray<PntPw<T>> cp;
                FillPw(cp, lines[l]);
                InsertCurKnotFnc<T, PntPw<T>, Vec4<T>>(cp, kc, c.closed, u, 1);
                EXPECT_TRUE(kc.IsEqualKnot(ku));
                EXPECT_TRUE(kc.IsEqualKnot(kv));
                for (int i = 0; i <= n; ++i) {
                    // Equality is exact, so a change to the arithmetic of one routine has to be
                    // matched in the other.
                    EXPECT_EQ(gu[i][l].m_pw, cp[i].m_pw);
                    EXPECT_EQ(gv[l][i].m_pw, cp[i].m_pw);
                }
            }
        }
    }
}

TYPED_TEST(InsertT, AddKnot) {
    using T = TypeParam;
    BKnot<T> a = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    BKnot<T> b = MakeKnot<T>({0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}, 3);
    KnotInsert<T> list;
    EXPECT_EQ(list.AddKnot(a, b), 2);
    ExpectValues(list, {0.5, 0.5});
    EXPECT_EQ(list.AddKnot(a, b), 0);
    EXPECT_EQ(list.AddKnot(a, a), 0); // no interior knot

    // Merging two sources: the list stays ascending and holds each knot once per need.
    BKnot<T> c = MakeKnot<T>({0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1}, 2);
    BKnot<T> base = MakeKnot<T>({0, 0, 0, 0.25, 1, 1, 1}, 2);
    KnotInsert<T> l2;
    EXPECT_EQ(l2.AddKnot(base, c), 2);
    ExpectValues(l2, {0.5, 0.75});
    BKnot<T> d = MakeKnot<T>({0, 0, 0, 0.1, 0.5, 0.5, 1, 1, 1}, 2);
    // The list has one 0.5 and d needs two, so one more is added along with 0.1.
    EXPECT_EQ(l2.AddKnot(base, d), 2);
    ExpectValues(l2, {0.1, 0.5, 0.5, 0.75});
    l2.m_drop_end = true;
    l2.Reset();
    EXPECT_EQ(l2.m_length, 0);
    EXPECT_FALSE(l2.m_drop_end);

    // NaN knots end the walk instead of hanging it.
    BKnot<T> n = b;
    n[4] = std::numeric_limits<T>::quiet_NaN();
    KnotInsert<T> l3;
    // The NaN replaced the first 0.5; the second, at index 5, is still found.
    EXPECT_EQ(l3.AddKnot(a, n), 1);
    ExpectValues(l3, {0.5});
    BKnot<T> an = a;
    an[4] = std::numeric_limits<T>::quiet_NaN();
    KnotInsert<T> l4;
    // The result is not checked here; that the call returns at all is the test.
    l4.AddKnot(an, b);
    KnotInsert<T> l5;
    l5.AddKnotLegacy(a, n);
    ExpectValues(l5, {0.5});
    KnotInsert<T> l6;
    l6.AddKnotLegacy(an, b);
}

TYPED_TEST(InsertT, AddKnotLegacy) {
    using T = TypeParam;
    BKnot<T> a = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    BKnot<T> b = MakeKnot<T>({0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}, 3);
    KnotInsert<T> list;
    list.Add(T(0.9), 1);
    EXPECT_EQ(list.AddKnotLegacy(a, b), 2);
    ExpectValues(list, {0.9, 0.5, 0.5}); // appended, not merged
    BKnot<T> c = MakeKnot<T>({0, 0, 0.3, 0.6, 1, 1}, 1);
    BKnot<T> e = MakeKnot<T>({0, 0, 0.3, 0.4, 0.6, 0.8, 1, 1}, 1);
    KnotInsert<T> l2;
    // 0.3 and 0.6 are in both vectors and are skipped, leaving 0.4 and 0.8.
    EXPECT_EQ(l2.AddKnotLegacy(c, e), 2);
    ExpectValues(l2, {0.4, 0.8});
}
