/*
 * Tests the straight line segment in space, nearly everything once with double and once with
 * float: building, evaluation, links to stored points, clones, 2-D edits, nearest-point searches
 * and the polyline and rectangle builders. Link gives the two ends of a line different values, and
 * many later tests expect exactly those numbers. Most searches into a SegCut start from a marked
 * record, so a failed call that writes to it shows up. Ray searches are also compared with a slow
 * reference that samples the segment. The tests share no objects; clones come back as raw
 * pointers, which the tests own through unique_ptr.
 */
#include "geom/segment/LineSegment.h"

#include "SegSearchRef.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/Range.h"
#include "base/StaticArray.h"
#include "base/VectorArray.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using LineTypes = ::testing::Types<double, float>;

// Serves as the unlimited distance in the searches, and the pair Range(Big, -Big) as the unlimited
// ray range: with it even feet behind the ray's origin are accepted. It is also the distance in a
// record that has none.
template <class T>
constexpr T Big = std::numeric_limits<T>::max();

template <class T>
constexpr bool IsD = std::is_same_v<T, double>;

// An absolute tolerance for results that pass through a root, a division or an angle. It suits the
// small coordinates used here, about 1 to 10; larger coordinates would need a larger value, above
// all in float. Results that are exact in binary are compared with EXPECT_EQ instead.
template <class T>
T Eps() {
    return IsD<T> ? T(1e-12) : T(1e-5);
}

// Compares axis by axis, so the straight distance may exceed tol by up to a factor of the root of
// 3. The checks do not stop the test, so one failure reports all the axes that are off.
template <class T>
void ExpectVecNear(Vec3<T> const& a, Vec3<T> const& b, T tol, std::string const& what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Checks the link fields only, not the position: a detached end still has valid coordinates, and
// callers test m_cp separately where it matters.
template <class T>
void ExpectDetached(PntPos<T> const& r) {
    EXPECT_EQ(r.m_refresh, -1);
    EXPECT_EQ(r.m_pnt, -1);
    EXPECT_EQ(r.m_uv.start, -1);
    EXPECT_EQ(r.m_uv.count, 0);
}

// The line l becomes one whose ends name stored points 3 and 8 and carry UV ranges and states;
// id 11.
template <class T>
void Link(LineSegment<T>& l, Vec3<T> const& a, Vec3<T> const& b) {
    l.AllocLine(a, b);
    // No value is shared between the two ends, so a swapped end or a dropped field changes a
    // result. CropCases, CoordinateSystemClones and the access checks expect these very numbers
    // (points 3 and 8, states 0 and 2, UV starts 4 and 9), so they must change together.
    l.m_id = 11;
    l.m_a.m_pnt = 3;
    l.m_a.m_refresh = 0;
    l.m_a.m_uv = Interval{4, 2};
    l.m_b.m_pnt = 8;
    l.m_b.m_refresh = 2;
    l.m_b.m_uv = Interval{9, 1};
}

// Empty on purpose of sharing nothing: the fixture only carries the type parameter, and each test
// builds its own lines.
template <class T>
class LineSegT : public ::testing::Test {};
TYPED_TEST_SUITE(LineSegT, LineTypes);

// ---- Construction ------------------------------------------------------------------------------

TYPED_TEST(LineSegT, Constructors) {
    using T = TypeParam;
    // Neither end is the smaller one on all axes, so the box has to mix them: x and z of its
    // minimum come from b, y from a, giving (-4, 2, 0).
    Vec3<T> const a(1, 2, 3);
    Vec3<T> const b(-4, 5, 0);

    LineSegment<T> const free(a, b);
    EXPECT_EQ(free.m_id, -1);
    EXPECT_EQ(free.m_a.m_cp, a);
    EXPECT_EQ(free.m_b.m_cp, b);
    ExpectDetached(free.m_a);
    ExpectDetached(free.m_b);
    EXPECT_TRUE(free.m_box.valid);
    EXPECT_EQ(free.m_box.min, Vec3<T>(-4, 2, 0));
    EXPECT_EQ(free.m_box.max, Vec3<T>(1, 5, 3));

    EXPECT_EQ(LineSegment<T>(a, b, 5).m_id, 5);
    EXPECT_EQ(LineSegment<T>(a, b, 0).m_id, 0);
    // Negative ids are not stored as given: -3 becomes -1, the value of a line without an id,
    // while 0 is a real id and is kept.
    EXPECT_EQ(LineSegment<T>(a, b, -3).m_id, -1);

    LineSegment<T> const idx(a, b, 6, 9, 2);
    EXPECT_EQ(idx.m_id, 2);
    EXPECT_EQ(idx.Pnt(0), 6);
    EXPECT_EQ(idx.Pnt(1), 9);
    EXPECT_EQ(idx.m_a.m_refresh, -1);
    EXPECT_EQ(idx.m_b.m_uv.start, -1);
    EXPECT_EQ(idx.m_box.max, Vec3<T>(1, 5, 3));
    EXPECT_EQ(LineSegment<T>(a, b, 6, 9, -2).m_id, -1);

    // From references: copied whole.
    LineSegment<T> src;
    // The source has to be linked, because IsEqual is false for free references even when their
    // positions agree; with a plain line the checks below would fail.
    Link(src, a, b);
    LineSegment<T> const fromRefs(src.m_a, src.m_b);
    EXPECT_TRUE(fromRefs.m_a.IsEqual(src.m_a));
    EXPECT_TRUE(fromRefs.m_b.IsEqual(src.m_b));
    EXPECT_EQ(fromRefs.m_flags, f_SegNone);
    LineSegment<T> const flagged(src.m_a, src.m_b, f_SegTanExt);
    EXPECT_EQ(flagged.m_flags, f_SegTanExt);
    EXPECT_TRUE(flagged.m_b.IsEqual(src.m_b));
    EXPECT_TRUE(flagged.m_box.valid);
    // A weighted reference gives its Euclidean position.
    PntPw<T> w;
    w.AllocCpPnt(Vec3<T>(2, 4, 6), 1);
    // The weight must not reach the line's coordinates: the expected end is still (2, 4, 6),
    // neither doubled nor halved by the weight 2.
    w.ChangeWeight(T(2));
    LineSegment<T> const fromPw(w, src.m_b);
    EXPECT_EQ(fromPw.m_a.m_cp, Vec3<T>(2, 4, 6));
    EXPECT_EQ(fromPw.Pnt(0), 1);

    // From stored points.
    Points<T> store;
    store.AddPoint(Vec3<T>(0, 0, 1), 4);
    store.AddPoint(Vec3<T>(7, 0, 1), 4);
    // The indices run against the storage order, so the test fails if the ends are taken in the
    // order of the store and not by index.
    LineSegment<T> const stored(store, 1, 0);
    EXPECT_EQ(stored.m_a.m_cp, Vec3<T>(7, 0, 1));
    EXPECT_EQ(stored.m_b.m_cp, Vec3<T>(0, 0, 1));
    EXPECT_EQ(stored.Pnt(0), 1);
    EXPECT_EQ(stored.Pnt(1), 0);
    EXPECT_EQ(stored.m_a.m_refresh, -1);
    EXPECT_TRUE(stored.m_box.valid);
    // An index the store does not hold reads no point.
    LineSegment<T> const bad(store, 5, -1);
    EXPECT_EQ(bad.m_a.m_cp, Vec3<T>(0, 0, 0));
    // The index stays in the reference although no point was read. A link number on a line is
    // therefore no proof that the store holds such a point.
    EXPECT_EQ(bad.Pnt(0), 5);

    // The two reals of AllocLine are ignored.
    LineSegment<T> r;
    r.AllocLine(src.m_a, src.m_b, T(3), T(9));
    EXPECT_EQ(r.StartT(), T(0));
    EXPECT_EQ(r.EndT(), T(1));
    EXPECT_TRUE(r.m_a.IsEqual(src.m_a));
    // AllocLine from this line's own references.
    r.AllocLine(r.m_b, r.m_a);
    // Both arguments alias the fields being written. Storing the first one before reading the
    // second would leave b at both ends; the expected result is a true swap.
    EXPECT_EQ(r.m_a.m_cp, b);
    EXPECT_EQ(r.m_b.m_cp, a);
}

TYPED_TEST(LineSegT, QueriesAndNeutralAnswers) {
    using T = TypeParam;
    LineSegment<T> l(Vec3<T>(0, 0, 0), Vec3<T>(1, 1, 1));
    EXPECT_EQ(l.SegType(), e_SegLine);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.m_n, 2);
    EXPECT_EQ(l.TpCount(), 2);
    EXPECT_EQ(l.IsoSpanCount(), 1);
    EXPECT_EQ(l.LoopCount(false), 1);
    EXPECT_EQ(l.LoopCount(true), 2);
    EXPECT_EQ(l.Degree(), 1);
    EXPECT_EQ(l.StartT(), T(0));
    EXPECT_EQ(l.MidT(), T(0.5));
    EXPECT_EQ(l.EndT(), T(1));
    EXPECT_EQ(l.Knot(), nullptr);
    EXPECT_EQ(l.KnotM(), nullptr);
    EXPECT_TRUE(l.IsLSEG());
    EXPECT_FALSE(l.IsBSEG());
    EXPECT_FALSE(l.IsNSEG());
    EXPECT_FALSE(l.IsLocked());
    EXPECT_FALSE(l.IsArc(T(1)));
    EXPECT_TRUE(l.IsNormalizedKnot());
    EXPECT_TRUE(l.IsLength());
    EXPECT_FALSE(l.m_closed);
    EXPECT_EQ(l.Weight(0), T(1));
    EXPECT_EQ(l.Weight(1), T(1));
    // The largest value stands for a knot that no finite threshold reaches, which fits the null
    // results of the two knot-removing clones below.
    EXPECT_EQ(l.CalcRemoveKnotThresh(0), Big<T>);
    EXPECT_EQ(l.AllocLength(T(0.25)), T(0.25));
    EXPECT_EQ(l.DragFootPntWght(Vec3<T>(0, 0, 0), T(0.5), e_PAxisPosZ), -1);
    BKnot<T> k;
    EXPECT_FALSE(l.SetKnot(k));
    DynamicArray<SegCut<T, Vec3<T>>> list;
    EXPECT_FALSE(l.IterateTan(list, Vec3<T>(5, 0, 0), e_PAxisPosZ));
    EXPECT_EQ(list.Length(), 0);
    EXPECT_EQ(l.CloneRemoveKnot(Interval{0, 1}, nullptr), nullptr);
    EXPECT_EQ(l.CloneRemoveKnots(DynamicArray<int>()), nullptr);
    // Neutral edits change nothing.
    l.AllocP(5);
    // A line has no weights to store: the request for 3 is dropped without an error and Weight
    // keeps answering 1.
    l.ChangeWeight(0, T(3));
    l.NormalizeKnot();
    l.ShiftClosed(1);
    l.RefreshClosed();
    EXPECT_EQ(l.m_a.m_cp, Vec3<T>(0, 0, 0));
    EXPECT_EQ(l.m_b.m_cp, Vec3<T>(1, 1, 1));
    EXPECT_EQ(l.Weight(0), T(1));
    EXPECT_FALSE(l.m_closed);
    // Access by index.
    LineSegment<T> li;
    Link(li, Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    // The addresses are compared, not the values: PC hands out the line's own reference, so a
    // change made through it changes the line.
    EXPECT_EQ(&li.PC(0), &li.m_a);
    EXPECT_EQ(&li.PC(1), &li.m_b);
    EXPECT_EQ(li.DUvC(0).start, 4);
    EXPECT_EQ(li.DUvC(1).start, 9);
    Vec3<T> cp;
    li.CalcCp(cp, 1);
    EXPECT_EQ(cp, Vec3<T>(1, 0, 0));
    Vec4<T> pw;
    li.CalcPw4(pw, 1);
    EXPECT_EQ(pw, Vec4<T>(1, 0, 0, 1));
}

// ---- Evaluation --------------------------------------------------------------------------------

TYPED_TEST(LineSegT, EvaluationAndLengths) {
    using T = TypeParam;
    // The length is a power of two, so the fractions and lengths used here are exact in float as
    // well, and exact comparison is justified.
    LineSegment<T> const l(Vec3<T>(0, 0, 0), Vec3<T>(0, 8, 0));
    Vec3<T> p;
    l.CalcPnt(p, T(1.5));
    EXPECT_EQ(p, Vec3<T>(0, 12, 0));
    l.CalcPnt(p, T(-0.25));
    EXPECT_EQ(p, Vec3<T>(0, -2, 0));
    EXPECT_EQ(l.CalcLength(), T(8));
    EXPECT_EQ(l.CalcLengthRaw(), T(8));
    EXPECT_EQ(l.CalcLength(T(0.25)), T(2));
    // The inverse of CalcLength(t): length 2 on a line of length 8 gives 2 / 8 = 0.25, the
    // parameter that gave length 2 on the line above.
    EXPECT_EQ(l.CalcLengthT(T(2)), T(0.25));
    // Not clamped either way.
    EXPECT_EQ(l.CalcLengthT(T(-2)), T(-0.25));
    EXPECT_EQ(l.CalcLengthT(T(12)), T(1.5));
    // A line of no length maps every length to its start.
    LineSegment<T> const z(Vec3<T>(1, 1, 1), Vec3<T>(1, 1, 1));
    EXPECT_EQ(z.CalcLength(), T(0));
    // Dividing by the length would give infinity for 2 and NaN for 0 here; both must come out as
    // 0.
    EXPECT_EQ(z.CalcLengthT(T(2)), T(0));
    EXPECT_EQ(z.CalcLengthT(T(0)), T(0));
}

// The direction is normalised, so it is not the derivative with respect to t. On this line of
// length 4 a parameter step of 0.5 moves the point by 2, so code that steps along t has to
// multiply the direction by the length itself.
TYPED_TEST(LineSegT, DerivativesAreUnitDirection) {
    using T = TypeParam;
    LineSegment<T> const l(Vec3<T>(0, 0, 0), Vec3<T>(4, 0, 0));
    BRay<T> r;
    l.CalcVel(r, T(0.5));
    EXPECT_EQ(r.origin, Vec3<T>(2, 0, 0));
    EXPECT_EQ(r.direction, Vec3<T>(1, 0, 0)); // the unit direction, not (4, 0, 0)
    l.CalcAcc(r, T(0.25));
    EXPECT_EQ(r.origin, Vec3<T>(1, 0, 0));
    EXPECT_EQ(r.direction, Vec3<T>(0, 0, 0));
    l.CalcTan(r, T(2));
    EXPECT_EQ(r.origin, Vec3<T>(8, 0, 0));
    EXPECT_EQ(r.direction, Vec3<T>(1, 0, 0));

    // The ends differ by (3, 4, 0), length 5, hence the direction (0.6, 0.8, 0). It is compared
    // with a tolerance because 0.6 and 0.8 have no exact binary form; the midpoint (2.5, 3, 1)
    // does.
    LineSegment<T> const o(Vec3<T>(1, 1, 1), Vec3<T>(4, 5, 1));
    Vec3<T> tan;
    o.CalcTan(tan, T(-3));
    ExpectVecNear(tan, Vec3<T>(T(0.6), T(0.8), T(0)), Eps<T>());
    StaticArray<Vec3<T>, 3, 3> d3;
    // Slot 0 takes the position, slot 1 the unit direction and the higher slots zero. The same
    // layout holds for CalcDer4, which has one more zero.
    o.CalcDer3(d3, T(0.5));
    EXPECT_EQ(d3[0], Vec3<T>(T(2.5), T(3), T(1)));
    ExpectVecNear(d3[1], Vec3<T>(T(0.6), T(0.8), T(0)), Eps<T>());
    EXPECT_EQ(d3[2], Vec3<T>(0, 0, 0));
    StaticArray<Vec3<T>, 4, 4> d4;
    o.CalcDer4(d4, T(1));
    EXPECT_EQ(d4[0], Vec3<T>(4, 5, 1));
    ExpectVecNear(d4[1], Vec3<T>(T(0.6), T(0.8), T(0)), Eps<T>());
    EXPECT_EQ(d4[2], Vec3<T>(0, 0, 0));
    EXPECT_EQ(d4[3], Vec3<T>(0, 0, 0));

    // No length: no direction.
    LineSegment<T> const z(Vec3<T>(2, 2, 2), Vec3<T>(2, 2, 2));
    z.CalcTan(tan, T(0.5));
    // The zero vector, not NaN from 0 / 0. Callers that need a direction have to test for it.
    EXPECT_EQ(tan, Vec3<T>(0, 0, 0));
}

TYPED_TEST(LineSegT, KnotVectorAndIsoParameters) {
    using T = TypeParam;
    LineSegment<T> const l(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    BKnot<T> k;
    l.CalcKnot(k);
    // Two control points of degree 1 need 2 + 1 + 1 = 4 knots. Each end is doubled, so the curve
    // starts and ends in its control points.
    ASSERT_EQ(k.Count(), 4);
    EXPECT_EQ(k.Degree(), 1);
    EXPECT_EQ(k[0], T(0));
    EXPECT_EQ(k[1], T(0));
    EXPECT_EQ(k[2], T(1));
    EXPECT_EQ(k[3], T(1));
    DynamicArray<T> iso;
    // The 5 asked for has no influence on a straight line. The second call below also shows that
    // the list is replaced, not extended: its length goes from 2 to 1.
    l.CalcNewtonIsoDivT(iso, 5, false);
    ASSERT_EQ(iso.Length(), 2);
    EXPECT_EQ(iso[1], T(1));
    l.CalcNewtonIsoDivT(iso, 5, true);
    EXPECT_EQ(iso.Length(), 1);
}

TYPED_TEST(LineSegT, TestsOnPoints) {
    using T = TypeParam;
    // The extents are about 0.05, 0 and 0.05. The thresholds keep a margin on either side because
    // 1.05 - 1 is not exact, least of all in float.
    LineSegment<T> l(Vec3<T>(1, 2, 3), Vec3<T>(T(1.05), T(2), T(2.95)));
    EXPECT_TRUE(l.IsSingularP(T(0.06)));
    EXPECT_FALSE(l.IsSingularP(T(0.04)));
    // Strictly below on every axis.
    LineSegment<T> const e(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    // The largest extent is exactly 1, so a threshold of 1 must fail; equality does not count as
    // singular.
    EXPECT_FALSE(e.IsSingularP(T(1)));
    EXPECT_TRUE(e.IsSingularP(T(1.5)));

    EXPECT_FALSE(l.IsNaN());
    for (int c = 0; c < 6; ++c) {
        LineSegment<T> n(l.m_a.m_cp, l.m_b.m_cp);
        // Walks through all six coordinates: c / 3 picks the end and c % 3 the axis, so c = 4 puts
        // the NaN into y of the end point. A test that skips one coordinate fails with its number.
        Vec3<T>& p = c < 3 ? n.m_a.m_cp : n.m_b.m_cp;
        p[c % 3] = std::numeric_limits<T>::quiet_NaN();
        EXPECT_TRUE(n.IsNaN()) << c;
    }

    // The check sum folds A, then B.
    unsigned got = 17;
    l.WangSumF32_Pw(got);
    unsigned want = 17;
    l.m_a.m_cp.WangSumF32(want);
    l.m_b.m_cp.WangSumF32(want);
    EXPECT_EQ(got, want);
    // Folding the ends the other way round must give another sum, so a line and its reverse are
    // told apart here.
    unsigned swapped = 17;
    l.m_b.m_cp.WangSumF32(swapped);
    l.m_a.m_cp.WangSumF32(swapped);
    EXPECT_NE(got, swapped);
}

TYPED_TEST(LineSegT, EqualityNeedsLinkedEqualReferences) {
    using T = TypeParam;
    LineSegment<T> a;
    Link(a, Vec3<T>(0, 0, 0), Vec3<T>(1, 2, 3));
    LineSegment<T> b;
    Link(b, Vec3<T>(0, 0, 0), Vec3<T>(1, 2, 3));
    EXPECT_TRUE(a.IsEqual(b));
    // Only the UV range differs now, with position, point index and state still equal; that alone
    // must break the equality.
    b.m_b.m_uv = Interval{1, 1};
    EXPECT_FALSE(a.IsEqual(b));
    Link(b, Vec3<T>(0, 0, 0), Vec3<T>(1, 2, T(3.5)));
    EXPECT_FALSE(a.IsEqual(b));
    // Free references are never equal.
    LineSegment<T> const f(Vec3<T>(0, 0, 0), Vec3<T>(1, 2, 3));
    // IsEqual is not reflexive: a free line is unequal even to itself. It cannot be used to find
    // out whether two variables are the same line.
    EXPECT_FALSE(f.IsEqual(f));
    // Another kind is not equal.
    std::unique_ptr<BaseSegment<T>> const n(BaseSegment<T>::Clone(a, e_SegNurbs, e_Fwd));
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(a.IsEqual(*n));
}

// ---- References --------------------------------------------------------------------------------

TYPED_TEST(LineSegT, ReferencesAndStore) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(1, 0, 0), 4);
    store.AddPoint(Vec3<T>(2, 0, 0), 4);
    LineSegment<T> l(Vec3<T>(9, 9, 9), Vec3<T>(8, 8, 8), 1, 0, -1);
    // The 1 counts the line's control points, not stored points: it selects the end, whose own
    // link names stored point 0 at (1, 0, 0). The start keeps its deliberately wrong (9, 9, 9)
    // until the full refresh.
    l.RefreshP(store, 1);
    EXPECT_EQ(l.m_a.m_cp, Vec3<T>(9, 9, 9));
    EXPECT_EQ(l.m_b.m_cp, Vec3<T>(1, 0, 0));
    l.RefreshP(store);
    EXPECT_EQ(l.m_a.m_cp, Vec3<T>(2, 0, 0));
    // Indices outside the store, or outside the line, change nothing.
    l.RefreshP(store, 2);
    // The store holds two points, so index 7 is out of range. The end must keep the position set
    // next, not be zeroed or read past the array.
    l.m_b.m_pnt = 7;
    l.m_b.m_cp = Vec3<T>(5, 5, 5);
    l.RefreshP(store);
    EXPECT_EQ(l.m_b.m_cp, Vec3<T>(5, 5, 5));

    // New stored points for free references only, start first.
    LineSegment<T> f(Vec3<T>(3, 0, 0), Vec3<T>(4, 0, 0), -1, 0, -1);
    // Only the start is free. It becomes point 2, the next free index of the store, while the end
    // stays on point 0 even though its position (4, 0, 0) is not that of point 0.
    f.RefreshNoPnt(store);
    EXPECT_EQ(store.Length(), 3);
    EXPECT_EQ(f.Pnt(0), 2);
    EXPECT_EQ(f.Pnt(1), 0);
    EXPECT_EQ(store.m_pnts[2].m_pos, Vec3<T>(3, 0, 0));
    LineSegment<T> g(Vec3<T>(5, 0, 0), Vec3<T>(6, 0, 0));
    g.RefreshNoPnt(store);
    EXPECT_EQ(g.Pnt(0), 3);
    EXPECT_EQ(g.Pnt(1), 4);
    EXPECT_EQ(store.m_pnts[4].m_pos, Vec3<T>(6, 0, 0));

    LineSegment<T> c;
    Link(c, Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    // ClearPnt cuts the links but leaves the positions, whereas Reset, tried below, also clears
    // the position, the id and the box.
    c.ClearPnt();
    ExpectDetached(c.m_a);
    ExpectDetached(c.m_b);
    EXPECT_EQ(c.m_b.m_cp, Vec3<T>(1, 0, 0));
    LineSegment<T> r;
    Link(r, Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    r.Reset();
    EXPECT_EQ(r.m_id, -1);
    EXPECT_FALSE(r.m_box.valid);
    ExpectDetached(r.m_a);
    EXPECT_EQ(r.m_a.m_cp, Vec3<T>(0, 0, 0));
}

TYPED_TEST(LineSegT, LegacyRemap) {
    using T = TypeParam;
    Points<T> source;
    for (int i = 0; i < 4; ++i) source.AddPoint(Vec3<T>(T(i), 0, 0), 4);
    Points<T> target;
    target.AddPoint(Vec3<T>(9, 9, 9), 4);
    // The target already holds one point, so copied points start at index 1. That makes new
    // indices differ from a count that starts at zero.
    Remap<T> remap(target, source, e_RemapCopyAll);
    LineSegment<T> l(Vec3<T>(3, 0, 0), Vec3<T>(1, 0, 0), 3, 1, -1);
    // A state set beforehand shows that remapping drops it: the end changes its point, and
    // m_refresh must go back to -1.
    l.m_a.m_refresh = 0;
    l.RemapPLegacy(remap);
    EXPECT_EQ(l.Pnt(0), 1);
    EXPECT_EQ(l.Pnt(1), 2);
    EXPECT_EQ(l.m_a.m_refresh, -1);
    ASSERT_EQ(target.Length(), 3);
    EXPECT_EQ(target.m_pnts[1].m_pos, Vec3<T>(3, 0, 0));
    EXPECT_EQ(target.m_pnts[2].m_pos, Vec3<T>(1, 0, 0));
    // A second line on the same source point reuses the copy.
    LineSegment<T> m(Vec3<T>(1, 0, 0), Vec3<T>(5, 5, 5), 1, -1, -1);
    // The remap object remembers what it copied: source point 1 already went to target index 2, so
    // no point is added. Both lines must go through the same Remap for this sharing to work. The
    // free end stays free.
    m.RemapPLegacy(remap);
    EXPECT_EQ(m.Pnt(0), 2);
    EXPECT_EQ(m.Pnt(1), -1);
    EXPECT_EQ(target.Length(), 3);
}

TYPED_TEST(LineSegT, CopyCloneReverse) {
    using T = TypeParam;
    LineSegment<T> src;
    Link(src, Vec3<T>(1, 0, 0), Vec3<T>(2, 0, 0));
    src.m_flags = f_SegTanExt;
    LineSegment<T> dst;
    dst.Copy(src, false);
    EXPECT_EQ(dst.m_id, 11);
    EXPECT_TRUE(dst.m_a.IsEqual(src.m_a));
    EXPECT_TRUE(dst.m_b.IsEqual(src.m_b));
    EXPECT_EQ(dst.m_flags, f_SegNone); // flags are not copied
    // The target still has the links of the first copy, so this also shows that a copy without
    // links clears old ones and does not merely skip them.
    dst.Copy(src, true);
    ExpectDetached(dst.m_a);
    EXPECT_EQ(dst.m_b.m_cp, Vec3<T>(2, 0, 0));

    // Clones are allocated for the caller, who has to delete them; the unique_ptr does it through
    // the base class.
    std::unique_ptr<BaseSegment<T>> const c(src.Clone());
    ASSERT_TRUE(c->IsLSEG());
    EXPECT_TRUE(c->IsEqual(src));
    std::unique_ptr<BaseSegment<T>> const cn(src.CloneNoPnt());
    EXPECT_EQ(cn->Pnt(0), -1);
    EXPECT_EQ(cn->PC(1).CalcCp(), Vec3<T>(2, 0, 0));
    std::unique_ptr<BaseSegment<T>> const ce(src.CloneEmpty());
    EXPECT_TRUE(ce->IsLSEG());
    EXPECT_EQ(ce->m_id, -1);
    DynamicArray<KnotTopo<T>> removed;
    // A line has no inner knot to take out, so the answer is an equal line and not null.
    std::unique_ptr<BaseSegment<T>> const cr(src.CloneReduceKnot(removed, EdgTopo{}, T(1)));
    ASSERT_NE(cr, nullptr);
    EXPECT_TRUE(cr->IsEqual(src));

    LineSegment<T> rev;
    rev.Copy(src, false);
    rev.Reverse();
    // The whole references change places, so point index, state and UV range travel with their
    // position. Swapping positions alone would attach the links to the wrong ends.
    EXPECT_TRUE(rev.m_a.IsEqual(src.m_b));
    EXPECT_TRUE(rev.m_b.IsEqual(src.m_a));
}

// ---- Clones ------------------------------------------------------------------------------------

TYPED_TEST(LineSegT, SimpleClones) {
    using T = TypeParam;
    LineSegment<T> l;
    Link(l, Vec3<T>(1, 2, 3), Vec3<T>(4, 6, 3));
    // Both ends collapse onto one position and one stored point, and the id is kept. CloneMove
    // below is the opposite: its result has neither id nor links, since the moved ends no longer
    // lie on the stored points.
    std::unique_ptr<BaseSegment<T>> const s(l.CloneSingular(Vec3<T>(7, 7, 7), 4));
    EXPECT_EQ(s->m_id, 11);
    EXPECT_EQ(s->PC(0).CalcCp(), Vec3<T>(7, 7, 7));
    EXPECT_EQ(s->PC(1).CalcCp(), Vec3<T>(7, 7, 7));
    EXPECT_EQ(s->Pnt(0), 4);
    EXPECT_EQ(s->Pnt(1), 4);

    std::unique_ptr<BaseSegment<T>> const m(l.CloneMove(Vec3<T>(0, 0, 1), T(2)));
    EXPECT_EQ(m->PC(0).CalcCp(), Vec3<T>(1, 2, 5));
    EXPECT_EQ(m->PC(1).CalcCp(), Vec3<T>(4, 6, 5));
    EXPECT_EQ(m->m_id, -1);
    EXPECT_EQ(m->Pnt(0), -1);
    EXPECT_TRUE(m->m_box.valid);
}

TYPED_TEST(LineSegT, ProjectionClones) {
    using T = TypeParam;
    LineSegment<T> l;
    Link(l, Vec3<T>(1, 2, 3), Vec3<T>(4, -6, 5));
    // The plane z = 1, k of length 2.
    CSys<T> const cs(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 2), Vec3<T>(5, 5, 1));
    // The normal is not of unit length, so the projection has to divide by k·k. For (1, 2, 3) the
    // offset along k is (2·2) / 4 = 1, and subtracting 1·k gives z = 1; without the division z
    // would be 3 - 4·2 = -5.
    std::unique_ptr<BaseSegment<T>> const p(l.CloneProjectNoPnt(cs));
    EXPECT_EQ(p->PC(0).CalcCp(), Vec3<T>(1, 2, 1));
    EXPECT_EQ(p->PC(1).CalcCp(), Vec3<T>(4, -6, 1));
    EXPECT_EQ(p->Pnt(0), -1);
    EXPECT_EQ(p->m_id, -1);
    // Along a slanted direction: P + s·dir with z = 1.
    Vec3<T> const dir(1, 0, -1);
    // For the start s = 2, so (1 + 2, 2, 3 - 2) = (3, 2, 1); for the end s = 4, so (4 + 4, -6, 5 -
    // 4) = (8, -6, 1).
    std::unique_ptr<BaseSegment<T>> const q(l.CloneProjectNoPnt(dir, cs));
    ExpectVecNear(q->PC(0).CalcCp(), Vec3<T>(3, 2, 1), Eps<T>());
    ExpectVecNear(q->PC(1).CalcCp(), Vec3<T>(8, -6, 1), Eps<T>());
    // A direction within the plane falls back to the perpendicular foot.
    std::unique_ptr<BaseSegment<T>> const r(l.CloneProjectNoPnt(Vec3<T>(1, 0, 0), cs));
    ExpectVecNear(r->PC(0).CalcCp(), Vec3<T>(1, 2, 1), Eps<T>());
}

TYPED_TEST(LineSegT, CoordinateSystemClones) {
    using T = TypeParam;
    LineSegment<T> l;
    Link(l, Vec3<T>(1, 2, 3), Vec3<T>(4, -6, 5));
    // A frame turned a quarter about z and moved.
    CSys<T> const cs(Vec3<T>(0, 1, 0), Vec3<T>(-1, 0, 0), Vec3<T>(0, 0, 1), Vec3<T>(10, 0, 0));
    std::unique_ptr<BaseSegment<T>> const w0(l.CloneWorldToCs(cs, e_ClonePFree));
    ASSERT_NE(w0, nullptr);
    // d = (1 - 10, 2, 3) = (-9, 2, 3): (i·d, j·d, k·d) = (2, 9, 3).
    EXPECT_EQ(w0->PC(0).CalcCp(), Vec3<T>(2, 9, 3));
    EXPECT_EQ(w0->Pnt(0), -1);
    EXPECT_TRUE(w0->m_box.valid);
    std::unique_ptr<BaseSegment<T>> const w1(l.CloneWorldToCs(cs, e_ClonePKeep));
    EXPECT_EQ(w1->Pnt(0), 3);
    EXPECT_EQ(w1->Pnt(1), 8);
    EXPECT_EQ(w1->PC(0).m_refresh, 0);
    EXPECT_EQ(w1->DUvC(1).start, 9);
    // The second end by the same rule: d = (4 - 10, -6, 5) = (-6, -6, 5), and with j = (-1, 0, 0)
    // this gives (-6, 6, 5).
    EXPECT_EQ(w1->PC(1).CalcCp(), Vec3<T>(-6, 6, 5));
    // And back.
    std::unique_ptr<BaseSegment<T>> const back(w1->CloneCsToWorld(cs, e_ClonePKeep));
    // The way back is the origin plus 2·i + 9·j + 3·k = (10 - 9, 2, 3). The axes hold only 0 and
    // ±1, so the round trip is exact in both types.
    EXPECT_EQ(back->PC(0).CalcCp(), Vec3<T>(1, 2, 3));
    EXPECT_EQ(back->PC(1).CalcCp(), Vec3<T>(4, -6, 5));
    EXPECT_EQ(back->Pnt(1), 8);
    std::unique_ptr<BaseSegment<T>> const back0(w1->CloneCsToWorld(cs, e_ClonePFree));
    EXPECT_EQ(back0->Pnt(1), -1);
    // Any caller that passes the mode on from elsewhere has to expect null: these two values are
    // neither of the modes tested above, and no line is made for them.
    EXPECT_EQ(l.CloneWorldToCs(cs, static_cast<e_CloneP>(2)), nullptr);
    EXPECT_EQ(l.CloneCsToWorld(cs, static_cast<e_CloneP>(-1)), nullptr);
}

TYPED_TEST(LineSegT, CropCases) {
    using T = TypeParam;
    LineSegment<T> l;
    Link(l, Vec3<T>(0, 0, 0), Vec3<T>(8, 0, 0));
    struct Case {
        T t0, t1;
        // si and ei name the stored point for a newly cut end, or -1 for none. An index wins over
        // the old link: the end then gets state 3 and this point, even when the cut lies exactly
        // on the segment's own end, as in the last case.
        int si, ei;
        bool made;
        T x0, x1;
        int startState, startPnt, endState, endPnt;
    };
    std::vector<Case> const cases = {
        // Below the start: raised to 0, keeps the start's link; the end a new point 7.
        {T(-0.5), T(0.5), -1, 7, true, 0, 4, 0, 3, 3, 7},
        {T(0.6), T(0.4), -1, -1, false, 0, 0, 0, 0, 0, 0},
        // Exactly at the end: keeps the end's link, the start detached.
        {T(0.25), T(1), -1, -1, true, 2, 8, -1, -1, 2, 8},
        {T(0.25), T(1.5), 2, -1, true, 2, 8, 3, 2, 2, 8},
        {T(0.25), T(0.75), -1, -1, true, 2, 6, -1, -1, -1, -1},
        // A point piece.
        {T(0.5), T(0.5), 1, 1, true, 4, 4, 3, 1, 3, 1},
        // Both ends new although cut at the segment's ends.
        {T(0), T(1), 5, 6, true, 0, 8, 3, 5, 3, 6},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        Case const& c = cases[k];
        std::unique_ptr<BaseSegment<T>> const s(l.CloneCrop(c.t0, c.t1, c.si, c.ei));
        // A fatal check, because the lines below dereference the clone; when none is expected, the
        // loop goes on with the next case.
        ASSERT_EQ(s != nullptr, c.made) << k;
        if (!c.made) continue;
        ASSERT_TRUE(s->IsLSEG());
        EXPECT_EQ(s->m_id, 11) << k;
        EXPECT_EQ(s->PC(0).CalcCp(), Vec3<T>(c.x0, 0, 0)) << k;
        EXPECT_EQ(s->PC(1).CalcCp(), Vec3<T>(c.x1, 0, 0)) << k;
        EXPECT_EQ(s->PC(0).m_refresh, c.startState) << k;
        EXPECT_EQ(s->Pnt(0), c.startPnt) << k;
        EXPECT_EQ(s->PC(1).m_refresh, c.endState) << k;
        EXPECT_EQ(s->Pnt(1), c.endPnt) << k;
        // A kept link keeps its UV range too; a new point has none.
        int const startUv = c.startState == 0 ? 4 : -1;
        // The state tells where the link came from: Link gave 0 to the start and 2 to the end,
        // while a new point has 3 and a detached end -1. Only the first two bring a UV range
        // along.
        int const endUv = c.endState == 2 ? 9 : -1;
        EXPECT_EQ(s->DUvC(0).start, startUv) << k;
        EXPECT_EQ(s->DUvC(1).start, endUv) << k;
    }
    T const nan = std::numeric_limits<T>::quiet_NaN();
    // Comparisons with NaN are false, so a plain test for t0 > t1 would not catch it. The crop has
    // to refuse such a parameter and not make a line with NaN coordinates.
    EXPECT_EQ(l.CloneCrop(nan, T(1), -1, -1), nullptr);
}

TYPED_TEST(LineSegT, KnotOperationsGoThroughBSpline) {
    using T = TypeParam;
    LineSegment<T> const l(Vec3<T>(0, 0, 0), Vec3<T>(3, 6, 9));
    std::unique_ptr<BaseSegment<T>> const e(l.CloneDegElevate(3));
    DynamicArray<T> knots;
    knots.Add(T(0.3), 1);
    std::unique_ptr<BaseSegment<T>> const i(l.CloneInsertKnot(knots));
    // The same operation on a B-spline copy of the line: the line answers what it answers.
    std::unique_ptr<BaseSegment<T>> const b(BaseSegment<T>::Clone(l, e_SegBSpline, e_Fwd));
    ASSERT_NE(b, nullptr);
    std::unique_ptr<BaseSegment<T>> const be(b->CloneDegElevate(3));
    std::unique_ptr<BaseSegment<T>> const bi(b->CloneInsertKnot(knots));
    // Only the agreement is demanded: where the B-spline refuses an operation, the line has to
    // refuse it too, and the loop below skips a null result.
    EXPECT_EQ(e == nullptr, be == nullptr);
    EXPECT_EQ(i == nullptr, bi == nullptr);
    for (BaseSegment<T> const* r : {e.get(), i.get()}) {
        if (r == nullptr) continue;
        EXPECT_TRUE(r->IsBSEG());
        // Raising the degree or adding a knot must change neither the shape nor the parameter. The
        // samples cover both ends, the new knot at 0.3 and a point behind it; the tolerance is
        // wider because these operations add rounding steps.
        for (T t : {T(0), T(0.3), T(0.8), T(1)}) {
            Vec3<T> got;
            Vec3<T> want;
            r->CalcPnt(got, t);
            l.CalcPnt(want, t);
            ExpectVecNear(got, want, Eps<T>() * 100);
        }
    }
}

// ---- 2-D operations ----------------------------------------------------------------------------

TYPED_TEST(LineSegT, TwoDimensionalEdits) {
    using T = TypeParam;
    LineSegment<T> l(Vec3<T>(1, 2, 3), Vec3<T>(3, 5, -1));
    l.Move2D(Vec2<T>(1, -1));
    EXPECT_EQ(l.m_a.m_cp, Vec3<T>(2, 1, 3));
    EXPECT_EQ(l.m_b.m_cp, Vec3<T>(4, 4, -1));
    EXPECT_EQ(l.m_box.min, Vec3<T>(2, 1, -1));
    EXPECT_EQ(l.m_box.max, Vec3<T>(4, 4, 3));
    // The factor -2 turns the x range around: the old maximum 4 becomes the new minimum -8 and the
    // old minimum 2 the new maximum -4. Scaling both corners without sorting them again would
    // leave min above max.
    l.Scale2D(Vec2<T>(-2, 3));
    EXPECT_EQ(l.m_a.m_cp, Vec3<T>(-4, 3, 3));
    EXPECT_EQ(l.m_b.m_cp, Vec3<T>(-8, 12, -1));
    // The box stays a proper box under a negative factor.
    EXPECT_EQ(l.m_box.min, Vec3<T>(-8, 3, -1));
    EXPECT_EQ(l.m_box.max, Vec3<T>(-4, 12, 3));
    l.Flatten2D();
    EXPECT_EQ(l.m_a.m_cp.z, T(0));
    EXPECT_EQ(l.m_b.m_cp.z, T(0));
    EXPECT_EQ(l.m_box.min.z, T(0));
    EXPECT_EQ(l.m_box.max.z, T(0));

    LineSegment<T> r(Vec3<T>(1, 0, 7), Vec3<T>(0, 2, -7));
    // A quarter turn anticlockwise takes (x, y) to (-y, x), so (1, 0) goes to (0, 1) and (0, 2) to
    // (-2, 0), with z left alone. The angle is a rounded pi / 2, hence the tolerance.
    r.RotateAcw2D(T(std::acos(-1.0) / 2));
    ExpectVecNear(r.m_a.m_cp, Vec3<T>(0, 1, 7), Eps<T>());
    ExpectVecNear(r.m_b.m_cp, Vec3<T>(-2, 0, -7), Eps<T>());
    ExpectVecNear(r.m_box.min, Vec3<T>(-2, 0, -7), Eps<T>());
    ExpectVecNear(r.m_box.max, Vec3<T>(0, 1, 7), Eps<T>());

    // An invalid box stays as it was.
    LineSegment<T> n(Vec3<T>(1, 0, 0), Vec3<T>(2, 0, 0));
    n.m_box.valid = false;
    // A recognisable corner in the invalid box: if an edit rebuilt or transformed the box in spite
    // of the flag, this value would change.
    n.m_box.min = Vec3<T>(5, 5, 5);
    n.Move2D(Vec2<T>(1, 1));
    n.Scale2D(Vec2<T>(2, 2));
    n.RotateAcw2D(T(1));
    n.Flatten2D();
    EXPECT_FALSE(n.m_box.valid);
    EXPECT_EQ(n.m_box.min, Vec3<T>(5, 5, 5));
}

// ---- Projections -------------------------------------------------------------------------------

TYPED_TEST(LineSegT, PointProjection) {
    using T = TypeParam;
    LineSegment<T> const l(Vec3<T>(0, 0, 0), Vec3<T>(4, 0, 0));
    auto cut = MarkedCut<T>();
    // The foot is taken on the unbounded line: t = 6 / 4 = 1.5 lies past the end, and the distance
    // is 1. Measured to the end point (4, 0, 0) it would be about 2.24, and the limit 2 would
    // reject it.
    ASSERT_TRUE(l.IteratePnt(cut, Vec3<T>(6, 1, 0), T(2), T(0)));
    EXPECT_EQ(cut.t, T(1.5));
    EXPECT_EQ(cut.pos, Vec3<T>(6, 0, 0));
    EXPECT_EQ(cut.dist, T(1));
    EXPECT_EQ(cut.side, 1);
    cut = MarkedCut<T>();
    EXPECT_FALSE(l.IteratePnt(cut, Vec3<T>(6, 3, 0), T(2), T(0)));
    ExpectUntouched(cut);

    SegCutLeg<T> leg;
    ASSERT_TRUE(l.IteratePnt(leg, Vec3<T>(-1, 0, 2), T(5), T(0)));
    EXPECT_EQ(leg.t, T(-0.25));
    EXPECT_EQ(*leg.pos.m_obj, Vec3<T>(-1, 0, 0));
    EXPECT_EQ(leg.dist, T(2));

    // The window form measures on the line through P(t0) and P(t1) and maps back.
    SegCutLeg<T> w;
    // The window runs from (2, 0, 0) to (4, 0, 0), so x = 3 is at h = 0.5 and t = 0.5 + 0.5·0.5 =
    // 0.75.
    ASSERT_TRUE(l.IteratePnt(w, Vec3<T>(3, 1, 0), T(0.5), T(1), T(5)));
    EXPECT_EQ(w.t, T(0.75));
    EXPECT_EQ(*w.pos.m_obj, Vec3<T>(3, 0, 0));
    EXPECT_EQ(w.dist, T(1));
    // With the window reversed it runs from x = 4 to x = 2. The point x = 1 is at h = 3 / 2 = 1.5,
    // so t = 1 - 1.5·0.5 = 0.25, outside the window and still accepted: the window sets the scale
    // but does not limit the foot.
    ASSERT_TRUE(l.IteratePnt(w, Vec3<T>(1, 1, 0), T(1), T(0.5), T(5)));
    EXPECT_EQ(w.t, T(0.25));
    EXPECT_FALSE(l.IteratePnt(w, Vec3<T>(1, 9, 0), T(1), T(0.5), T(5)));
    EXPECT_EQ(w.t, T(0.25));

    // No length: the start, h = 0.
    LineSegment<T> const z(Vec3<T>(1, 1, 1), Vec3<T>(1, 1, 1));
    // The offset (0, 3, 4) has length 5, exactly the limit, so a distance equal to maxDist is
    // still accepted.
    ASSERT_TRUE(z.IteratePnt(cut, Vec3<T>(1, 4, 5), T(5), T(0)));
    EXPECT_EQ(cut.t, T(0));
    EXPECT_EQ(cut.pos, Vec3<T>(1, 1, 1));
    EXPECT_EQ(cut.dist, T(5));
}

TYPED_TEST(LineSegT, PlaneProjection) {
    using T = TypeParam;
    LineSegment<T> const l(Vec3<T>(0, 0, -1), Vec3<T>(0, 0, 3));
    auto cut = MarkedCut<T>();
    ASSERT_TRUE(l.IteratePlane(cut, BRay<T>(Vec3<T>(2, 2, 0), Vec3<T>(0, 0, 1)), T(0), T(0)));
    // The plane z = 0 is met after 1 of the 4 units from z = -1 to z = 3. The hit is exact, so it
    // passes with a limit of 0.
    EXPECT_EQ(cut.t, T(0.25));
    EXPECT_EQ(cut.pos, Vec3<T>(0, 0, 0));
    EXPECT_EQ(cut.dist, T(0));
    // Beyond the end and out of reach: the record is reset.
    cut = MarkedCut<T>();
    EXPECT_FALSE(l.IteratePlane(cut, BRay<T>(Vec3<T>(0, 0, 5), Vec3<T>(0, 0, 1)), T(1), T(0)));
    // Unlike IteratePnt, a failed plane search overwrites the record: parameter, side, distance
    // and new point are reset, while pos and hits keep their marks. An earlier hit has to be saved
    // before the same record is used again.
    EXPECT_EQ(cut.t, Big<T>);
    EXPECT_EQ(cut.side, -1);
    EXPECT_EQ(cut.dist, Big<T>);
    EXPECT_EQ(cut.newPnt, -1);
    EXPECT_EQ(cut.pos, Vec3<T>(1, 2, 3));
    EXPECT_EQ(cut.hits, 5);
}

// The distance between a ray's line and a segment, and the segment parameter of the nearest
// point, by dense sampling along the segment (in long double).
struct RayFootRef {
    long double t;
    long double d;
};

// Slow but independent of the closed form under test. Each sample is a point of the segment,
// measured to its foot on the ray's whole line, so feet behind the origin count too. The direction
// must not be zero, because its squared length divides.
template <class T>
RayFootRef BruteRaySeg(Vec3<T> const& A, Vec3<T> const& B, BRay<T> const& r) {
    using LD = long double;
    auto dist = [&](LD t) {
        LD p[3];
        LD o[3] = {r.origin.x, r.origin.y, r.origin.z};
        LD v[3] = {r.direction.x, r.direction.y, r.direction.z};
        LD a[3] = {A.x, A.y, A.z};
        LD b[3] = {B.x, B.y, B.z};
        for (int c = 0; c < 3; ++c) p[c] = a[c] + t * (b[c] - a[c]);
        LD vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        LD u = ((p[0] - o[0]) * v[0] + (p[1] - o[1]) * v[1] + (p[2] - o[2]) * v[2]) / vv;
        LD s = 0;
        for (int c = 0; c < 3; ++c) s += (o[c] + u * v[c] - p[c]) * (o[c] + u * v[c] - p[c]);
        return std::sqrt(s);
    };
    int const n = 4000;
    int best = 0;
    for (int i = 1; i <= n; ++i)
        if (dist(LD(i) / n) < dist(LD(best) / n)) best = i;
    // The distance from a moving point of the segment to a line is convex in t, so the minimum
    // lies between the neighbours of the best sample. Clamping to 0 and n keeps the search on the
    // segment.
    LD lo = LD(std::max(0, best - 1)) / n;
    LD hi = LD(std::min(n, best + 1)) / n;
    // The golden ratio, about 0.618: each step keeps this share of the interval. After 150 steps
    // the bracket is narrower than long double can resolve, so the step count needs no test for
    // convergence.
    LD const g = (std::sqrt(5.0L) - 1) / 2;
    for (int k = 0; k < 150; ++k) {
        LD const a = hi - g * (hi - lo);
        LD const b = lo + g * (hi - lo);
        if (dist(a) < dist(b))
            hi = b;
        else
            lo = a;
    }
    LD const t = (lo + hi) / 2;
    return {t, dist(t)};
}

TYPED_TEST(LineSegT, RayProjectionAgainstSampling) {
    using T = TypeParam;
    // The fixed seed makes a failure repeatable on one platform; the drawn numbers may differ
    // between standard libraries, so a failing k is not the same case everywhere.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-5, 5);
    auto rv = [&] { return Vec3<T>(T(u(rng)), T(u(rng)), T(u(rng))); };
    for (int k = 0; k < 200; ++k) {
        LineSegment<T> const l(rv(), rv());
        BRay<T> const ray(rv(), rv());
        RayFootRef const ref = BruteRaySeg(l.m_a.m_cp, l.m_b.m_cp, ray);
        auto cut = MarkedCut<T>();
        ASSERT_TRUE(l.IterateRay(cut, ray, Range<T>(Big<T>, -Big<T>), Big<T>, T(0))) << k;
        T const tol = IsD<T> ? T(1e-6) : T(2e-3);
        EXPECT_NEAR(cut.dist, T(ref.d), tol) << k;
        // The parameter is unique unless the lines are nearly parallel.
        Vec3<T> const w = l.m_b.m_cp - l.m_a.m_cp;
        // The sine of the angle between segment and ray, from the length of the cross product.
        // Near zero many points are almost equally close and t is poorly determined, while the
        // distance is still sharp and is checked in all cases.
        T const sinA = w.Cross(ray.direction).Length() / (w.Length() * ray.direction.Length());
        if (sinA > T(0.05)) {
            // An error across the lines grows in t roughly with 1 / sin, which is 20 at the limit
            // 0.05.
            EXPECT_NEAR(cut.t, T(ref.t), tol * 20) << k;
        }
        Vec3<T> at;
        l.CalcPnt(at, cut.t);
        // Exact equality: the reported position must be what CalcPnt gives for the reported
        // parameter, not a point worked out separately.
        EXPECT_EQ(cut.pos, at);
        EXPECT_EQ(cut.side, 1);
        EXPECT_EQ(cut.newPnt, 42);
        // Within maxDist only.
        auto cut2 = MarkedCut<T>();
        // A limit below the true distance. For a very small distance it turns negative, which must
        // be refused as well.
        EXPECT_FALSE(
            l.IterateRay(cut2, ray, Range<T>(Big<T>, -Big<T>), T(ref.d) * T(0.9) - tol, T(0)));
        ExpectUntouched(cut2);
        // The legacy form: the same answer.
        SegCutLeg<T> leg;
        ASSERT_TRUE(l.IterateRayLeg(leg, ray, Big<T>, T(0)));
        EXPECT_EQ(leg.t, cut.t);
        EXPECT_EQ(leg.dist, cut.dist);
        EXPECT_EQ(*leg.pos.m_obj, cut.pos);
    }
}

TYPED_TEST(LineSegT, RayRangesAndParallelRays) {
    using T = TypeParam;
    LineSegment<T> const l(Vec3<T>(-5, 1, -1), Vec3<T>(-5, 1, 1));
    // The ray looks along +x from the origin: the line lies wholly behind it.
    BRay<T> const ray(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    auto cut = MarkedCut<T>();
    EXPECT_FALSE(l.IterateRay(cut, ray, Range<T>(T(0), Big<T>), T(2), T(0)));
    ExpectUntouched(cut);
    ASSERT_TRUE(l.IterateRay(cut, ray, Range<T>(Big<T>, -Big<T>), T(2), T(0)));
    // The foot on the ray lies at -5 along its direction, so only the unlimited range lets it
    // through; the range from 0 above rejects the very same point.
    EXPECT_EQ(cut.t, T(0.5));
    EXPECT_EQ(cut.pos, Vec3<T>(-5, 1, 0));
    EXPECT_EQ(cut.dist, T(1));
    // Turned round, it is in front.
    BRay<T> const back(Vec3<T>(0, 0, 0), Vec3<T>(-1, 0, 0));
    EXPECT_TRUE(l.IterateRay(cut, back, Range<T>(T(0), Big<T>), T(2), T(0)));
    // A range that holds the foot exactly at its bound.
    EXPECT_TRUE(l.IterateRay(cut, ray, Range<T>(T(-5), T(-5)), T(2), T(0)));
    // Beyond the end: the parameter is clamped, the distance from the end.
    LineSegment<T> const s(Vec3<T>(2, 1, 3), Vec3<T>(2, 1, 5));
    ASSERT_TRUE(s.IterateRay(cut, ray, Range<T>(Big<T>, -Big<T>), T(9), T(0)));
    EXPECT_EQ(cut.t, T(0));
    EXPECT_EQ(cut.pos, Vec3<T>(2, 1, 3));
    // The nearest end (2, 1, 3) is 1 away in y and 3 in z from the ray's line, hence the root of
    // 10.
    EXPECT_NEAR(cut.dist, std::sqrt(T(10)), Eps<T>());
    // Parallel: the segment's own parameter is none, clamped to 1.
    LineSegment<T> const par(Vec3<T>(0, 2, 0), Vec3<T>(3, 2, 0));
    ASSERT_TRUE(par.IterateRay(cut, ray, Range<T>(Big<T>, -Big<T>), T(3), T(0)));
    EXPECT_EQ(cut.t, T(1));
    EXPECT_EQ(cut.pos, Vec3<T>(3, 2, 0));
    // The distance is 2 all along the segment, so the choice of t = 1 is only a fixed answer for a
    // tie. Callers should not take it for a unique foot.
    EXPECT_EQ(cut.dist, T(2));
    SegCutLeg<T> leg;
    ASSERT_TRUE(par.IterateRayLeg(leg, ray, T(3), T(0)));
    EXPECT_EQ(leg.t, T(1));
}

TYPED_TEST(LineSegT, RayInTheXYPlane) {
    using T = TypeParam;
    // The segment rises in z; the ray crosses it from above at x = 1.
    LineSegment<T> const l(Vec3<T>(0, 0, 0), Vec3<T>(4, 0, 8));
    BRay<T> const ray(Vec3<T>(1, 3, 10), Vec3<T>(0, -1, -2));
    auto cut = MarkedCut<T>();
    ASSERT_TRUE(l.IterateRay2d(cut, ray, Range<T>(T(0), Big<T>), T(0.5), T(0)));
    EXPECT_EQ(cut.t, T(0.25));
    EXPECT_EQ(cut.pos, Vec3<T>(1, 0, 2));
    // Height does not count: at the crossing the ray is at z = 10 - 2·3 = 4 and the segment at z =
    // 2, yet the distance is 0. The reported position takes its z from the segment.
    EXPECT_EQ(cut.dist, T(0));
    EXPECT_EQ(cut.side, 1);
    // The crossing lies behind an origin moved past it.
    BRay<T> const past(Vec3<T>(1, -3, 10), Vec3<T>(0, -1, -2));
    cut = MarkedCut<T>();
    EXPECT_FALSE(l.IterateRay2d(cut, past, Range<T>(T(0), Big<T>), T(0.5), T(0)));
    ExpectUntouched(cut);
    EXPECT_TRUE(l.IterateRay2d(cut, past, Range<T>(Big<T>, -Big<T>), T(0.5), T(0)));
    // Beyond the end: clamped to B, the x-y distance from the ray's point.
    BRay<T> const beyond(Vec3<T>(5, 3, 0), Vec3<T>(0, -1, 0));
    cut = MarkedCut<T>();
    // The crossing would be at t = 5 / 4, which is clamped to 1. That leaves 1 unit in x to the
    // ray, more than 0.5 but within the limit 1 used next.
    EXPECT_FALSE(l.IterateRay2d(cut, beyond, Range<T>(Big<T>, -Big<T>), T(0.5), T(0)));
    ExpectUntouched(cut);
    ASSERT_TRUE(l.IterateRay2d(cut, beyond, Range<T>(Big<T>, -Big<T>), T(1), T(0)));
    EXPECT_EQ(cut.t, T(1));
    EXPECT_EQ(cut.pos, Vec3<T>(4, 0, 8));
    EXPECT_EQ(cut.dist, T(1));
    // Parallel in x-y: false even where they overlap.
    BRay<T> const along(Vec3<T>(-1, 0, 5), Vec3<T>(2, 0, 1));
    cut = MarkedCut<T>();
    EXPECT_FALSE(l.IterateRay2d(cut, along, Range<T>(Big<T>, -Big<T>), Big<T>, T(0)));
    ExpectUntouched(cut);
}

TYPED_TEST(LineSegT, PointInViewPlane) {
    using T = TypeParam;
    LineSegment<T> const l(Vec3<T>(0, 0, 0), Vec3<T>(4, 4, 4));
    SegCutLeg<T> leg;
    // +Z view (x, y): the foot of (3, 1) on the diagonal is at h = 0.5.
    ASSERT_TRUE(l.IteratePntAxis(leg, Vec3<T>(3, 1, -50), e_PAxisPosZ, T(2), T(0)));
    // h = (3·4 + 1·4) / 32 = 0.5. The depth -50 is ignored in this view, and the distance is that
    // from (3, 1) to (2, 2).
    EXPECT_EQ(leg.t, T(0.5));
    EXPECT_EQ(*leg.pos.m_obj, Vec3<T>(2, 2, 2));
    EXPECT_NEAR(leg.dist, std::sqrt(T(2)), Eps<T>());
    // +X view (z, y), clamped at the end.
    ASSERT_TRUE(l.IteratePntAxis(leg, Vec3<T>(99, 6, 6), e_PAxisPosX, T(3), T(0)));
    // In (z, y) the point is (6, 6), so h = 48 / 32 = 1.5 is clamped to 1 and the distance to (4,
    // 4) is the root of 8, about 2.83: inside the limit 3, outside the 2 tried next.
    EXPECT_EQ(leg.t, T(1));
    EXPECT_NEAR(leg.dist, std::sqrt(T(8)), Eps<T>());
    EXPECT_FALSE(l.IteratePntAxis(leg, Vec3<T>(99, 6, 6), e_PAxisNegX, T(2), T(0)));
    EXPECT_EQ(leg.t, T(1));
    // Perspective axes have no view plane.
    EXPECT_FALSE(l.IteratePntAxis(leg, Vec3<T>(2, 2, 2), e_PAxisNone, Big<T>, T(0)));
    EXPECT_FALSE(l.IteratePntAxis(leg, Vec3<T>(2, 2, 2), e_PAxisPersp, Big<T>, T(0)));
    // A line seen end-on has no extent in the view.
    LineSegment<T> const v(Vec3<T>(1, 1, 0), Vec3<T>(1, 1, 5));
    EXPECT_FALSE(v.IteratePntAxis(leg, Vec3<T>(1, 1, 1), e_PAxisPosZ, Big<T>, T(0)));
    EXPECT_EQ(leg.t, T(1));
    // The window form accepts feet inside [t0, t1] only, record untouched otherwise.
    SegCutLeg<T> w;
    ASSERT_TRUE(l.IteratePntAxis(w, Vec3<T>(3, 1, 0), e_PAxisPosZ, T(0.5), T(0.6), T(2)));
    EXPECT_EQ(w.t, T(0.5));
    // The point lies on the line, but its foot h = 0.25 is outside [0.5, 0.6], so even distance 0
    // is refused. The window of IteratePnt behaves differently and accepts feet outside it.
    EXPECT_FALSE(l.IteratePntAxis(w, Vec3<T>(1, 1, 0), e_PAxisPosZ, T(0.5), T(0.6), T(2)));
    EXPECT_EQ(w.t, T(0.5));
    EXPECT_EQ(*w.pos.m_obj, Vec3<T>(2, 2, 2));
}

TYPED_TEST(LineSegT, Perpendiculars) {
    using T = TypeParam;
    LineSegment<T> const l(Vec3<T>(0, 0, 0), Vec3<T>(4, 0, 4));
    DynamicArray<SegCut<T, Vec3<T>>> list;
    // Beyond B: nothing.
    EXPECT_FALSE(l.IteratePerp(list, Vec3<T>(9, 0, 0), e_PAxisPersp));
    EXPECT_EQ(list.Length(), 0);
    // In space.
    ASSERT_TRUE(l.IteratePerp(list, Vec3<T>(4, 3, 0), e_PAxisNone));
    ASSERT_EQ(list.Length(), 1);
    // h = 4·4 / 32 = 0.5, measured in space. Here e_PAxisNone is a valid choice, although
    // IteratePntAxis refuses it.
    EXPECT_EQ(list[0].t, T(0.5));
    EXPECT_EQ(list[0].pos, Vec3<T>(2, 0, 2));
    EXPECT_EQ(list[0].side, -1);
    // The distance is not filled in, so a caller that wants to sort the feet by distance has to
    // work it out from pos.
    EXPECT_EQ(list[0].dist, Big<T>);
    EXPECT_EQ(list[0].newPnt, -1);
    EXPECT_EQ(list[0].hits, 1);
    // In the +Z view (x, y): only x counts along the line; the foot is in space.
    ASSERT_TRUE(l.IteratePerp(list, Vec3<T>(1, 5, -9), e_PAxisPosZ));
    ASSERT_EQ(list.Length(), 2);
    // Seen along z the segment is (0, 0) to (4, 0), so h = 1·4 / 16 = 0.25. In space the same
    // point would give a negative h and no foot. The entry is appended behind the earlier one.
    EXPECT_EQ(list[1].t, T(0.25));
    EXPECT_EQ(list[1].pos, Vec3<T>(1, 0, 1));
    // Both ends are on the segment.
    EXPECT_TRUE(l.IteratePerp(list, Vec3<T>(0, 5, 0), e_PAxisPosZ));
    EXPECT_EQ(list[2].t, T(0));
    EXPECT_FALSE(l.IteratePerp(list, Vec3<T>(-1, 5, 0), e_PAxisPosZ));
    // A line seen end-on, or an axis that is no view, gives nothing.
    LineSegment<T> const v(Vec3<T>(1, 1, 0), Vec3<T>(1, 1, 5));
    EXPECT_FALSE(v.IteratePerp(list, Vec3<T>(1, 1, 1), e_PAxisPosZ));
    EXPECT_FALSE(l.IteratePerp(list, Vec3<T>(1, 1, 1), static_cast<e_PAxis>(-1)));
    // Three successful calls, three entries: a failed call adds nothing and does not clear the
    // list.
    EXPECT_EQ(list.Length(), 3);
}

// ---- Builders ----------------------------------------------------------------------------------

TYPED_TEST(LineSegT, PolyLineAndRectangle) {
    using T = TypeParam;
    VectorArray<Vec3<T>, T> pts;
    pts.Add(Vec3<T>(0, 0, 0), 3);
    pts.Add(Vec3<T>(1, 0, 0), 3);
    pts.Add(Vec3<T>(1, 1, 0), 3);
    Container<BaseSegment<T>> out;
    LineSegment<T>::PolyLine(out, pts, true);
    ASSERT_EQ(out.Length(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(out[i]->IsLSEG());
        EXPECT_EQ(out[i]->m_id, i);
        EXPECT_EQ(out[i]->PC(0).CalcCp(), pts[i]);
        // The closing line runs from the last point back to the first, which is what the modulo
        // expresses for i = 2.
        EXPECT_EQ(out[i]->PC(1).CalcCp(), pts[(i + 1) % 3]);
        EXPECT_EQ(out[i]->Pnt(0), -1);
    }
    // Room for exactly the lines added: the builder is expected to reserve the count once and not
    // to grow step by step.
    EXPECT_EQ(out.Capacity(), 3);
    // Open, appended after what is there: ids continue.
    LineSegment<T>::PolyLine(out, pts, false);
    // Three points left open give two lines, so 3 + 2 = 5. The ids follow the position in the
    // container and not the position in the point list.
    ASSERT_EQ(out.Length(), 5);
    EXPECT_EQ(out[3]->m_id, 3);
    EXPECT_EQ(out[4]->m_id, 4);
    EXPECT_EQ(out[4]->PC(1).CalcCp(), pts[2]);
    // One point adds nothing.
    VectorArray<Vec3<T>, T> one;
    one.Add(Vec3<T>(0, 0, 0), 1);
    LineSegment<T>::PolyLine(out, one, true);
    EXPECT_EQ(out.Length(), 5);

    Container<BaseSegment<T>> rect;
    LineSegment<T>::RectCS(rect, T(2));
    ASSERT_EQ(rect.Length(), 4);
    Vec3<T> const c[4] = {Vec3<T>(-1, -1, 0), Vec3<T>(1, -1, 0), Vec3<T>(1, 1, 0),
                          Vec3<T>(-1, 1, 0)};
    for (int i = 0; i < 4; ++i) {
        // The rectangle's lines carry no ids, unlike those of PolyLine. Size 2 is the full side,
        // so the corners lie at ±1, running anticlockwise from (-1, -1).
        EXPECT_EQ(rect[i]->m_id, -1);
        EXPECT_EQ(rect[i]->PC(0).CalcCp(), c[i]);
        EXPECT_EQ(rect[i]->PC(1).CalcCp(), c[(i + 1) % 4]);
    }
    EXPECT_EQ(rect.Capacity(), 4);
}

// Lines come from a pool of blocks of their size: made and dropped by the thousand, in any
// order, each keeps its own points.
TEST(LineSegmentPool, LinesMadeAndDroppedInBulkKeepTheirPoints) {
    // Held through the base class, so each line is also destroyed and its block given back through
    // a base pointer.
    std::vector<std::unique_ptr<BaseSegment<double>>> lines;
    auto line = [](int k) {
        // x = k marks each line with its own number. If one block were handed out twice, the later
        // line would overwrite the earlier one and the check would find the wrong x.
        return std::make_unique<LineSegment<double>>(Vec3<double>(k, 0, 0), Vec3<double>(k, 1, 0));
    };
    for (int k = 0; k < 4000; ++k) lines.push_back(line(k));
    // Every other one dropped, then as many made again into the gaps.
    for (int k = 0; k < 4000; k += 2) lines[k].reset();
    // Remade with the same k, so the final loop can check old and new lines by one rule.
    for (int k = 0; k < 4000; k += 2) lines[k] = line(k);
    for (int k = 0; k < 4000; ++k) {
        Vec3<double> a, b;
        lines[k]->CalcPnt(a, lines[k]->StartT());
        lines[k]->CalcPnt(b, lines[k]->EndT());
        EXPECT_EQ(a, Vec3<double>(k, 0, 0));
        EXPECT_EQ(b, Vec3<double>(k, 1, 0));
        // One more line is taken and given back in each pass while all 4000 are alive, so the copy
        // must not land on a block still in use.
        std::unique_ptr<BaseSegment<double>> copy(lines[k]->Clone());
        Vec3<double> c;
        copy->CalcPnt(c, copy->EndT());
        EXPECT_EQ(c, b);
    }
}

} // namespace
