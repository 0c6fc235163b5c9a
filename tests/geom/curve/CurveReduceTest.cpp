/*
 * Checks the two operations that build a smaller NURBS curve from an existing one: CloneDelPnt,
 * driven by one delete flag per stored point, and CloneReduceDirtyPnt, driven by tolerances and
 * keep flags. Each test builds a chain, calls the operation, takes ownership of the returned
 * element through CurveReduceAsCurve, and then inspects segments by stored point index. The flag
 * arrays are indexed by stored point, not by position in a segment, so one flag at a joint affects
 * both neighbouring segments. For the reduction they also carry results back, and removed knots
 * are appended to a separate list.
 */
#include "NurbsCurveKit.h"
#include "cell/PntTopo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The fixture holds no state; it only lets each test run once for each type in CurveRealTypes.
template <class T>
class CurveReduceT : public ::testing::Test {};
TYPED_TEST_SUITE(CurveReduceT, CurveRealTypes);

namespace {

// Every index in `on` must be below n, since the flags are written by index after exactly n
// entries have been added.
DynamicArray<bool> DelFlags(int n, std::vector<int> const& on) {
    DynamicArray<bool> f;
    for (int i = 0; i < n; ++i) f.Add(false, n);
    for (int i : on) f[i] = true;
    return f;
}

// These start with no mark, so any value found after a reduction was either set by the test or
// written by the call.
DynamicArray<f_RemPnt> RemFlags(int n) {
    DynamicArray<f_RemPnt> f;
    for (int i = 0; i < n; ++i) f.Add(f_RemPntNone, n);
    return f;
}

// Takes ownership of the raw clone. Null passes through, so the caller must assert on the result
// before using it. The type check is non-fatal and the cast is static, so a wrong element type is
// reported but still cast.
template <class T>
std::unique_ptr<NurbsCurve<T>> CurveReduceAsCurve(Element<T>* e) {
    if (e != nullptr) {
        EXPECT_EQ(e->Type(), e_ElemCurve);
    }
    return std::unique_ptr<NurbsCurve<T>>(static_cast<NurbsCurve<T>*>(e));
}

// The slot must hold a segment: the pointer is dereferenced without a check.
template <class T>
BaseSegment<T> const& CurveReduceSegAt(NurbsCurve<T> const& c, int i) {
    return *c.Seg()[i];
}

template <class T>
int CurveReduceFirstPnt(NurbsCurve<T> const& c, int i) {
    return CurveReduceSegAt(c, i).Pnt(0);
}

// Returns the stored index, not a position, so two ends with equal coordinates but different
// stored points still compare as different.
template <class T>
int CurveReduceLastPnt(NurbsCurve<T> const& c, int i) {
    BaseSegment<T> const& s = CurveReduceSegAt(c, i);
    return s.Pnt(s.Count() - 1);
}

// Every joint of the curve joins the same stored point.
template <class T>
void CurveReduceExpectConnected(NurbsCurve<T> const& c) {
    // Compares neighbours only, so a closed curve's joint from last to first segment is not
    // covered, and a curve with fewer than two segments passes without any comparison.
    for (int i = 0; i + 1 < c.SegCount(); ++i)
        EXPECT_TRUE(CurveReduceSegAt(c, i)
                        .PC(CurveReduceSegAt(c, i).Count() - 1)
                        .IsSamePnt(CurveReduceSegAt(c, i + 1).PC(0)))
            << "joint " << i;
}

} // namespace

// ---- CloneDelPnt ---------------------------------------------------------------------------

TYPED_TEST(CurveReduceT, DeletingAnInteriorPointKeepsTheSegmentsJoined) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, false), kit.Nurbs({3, 4, 5, 6}, 3, false),
                            kit.Nurbs({6, 7, 8, 9}, 3, false)},
                           false);
    // Values other than -1 are set here so that the -1 checks on the clone show that they were not
    // copied.
    curve->m_elem_i = 4;
    curve->m_mat = 2;
    auto out = CurveReduceAsCurve<T>(curve->CloneDelPnt(kit.store, DelFlags(12, {4})));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 3);
    EXPECT_FALSE(out->m_closed);
    // Points 3, 4, 5, 6 less 4 leave three. A cubic needs at least four control points, so the
    // degree falls to 2.
    EXPECT_EQ(CurveReduceSegAt(*out, 1).Count(), 3);
    EXPECT_EQ(CurveReduceSegAt(*out, 1).Degree(), 2);
    EXPECT_EQ(CurveReduceSegAt(*out, 1).Pnt(1), 5);
    CurveReduceExpectConnected(*out);
    // A new curve: no header of the source.
    EXPECT_EQ(out->m_elem_i, -1);
    EXPECT_EQ(out->m_mat, -1);
    EXPECT_EQ(out->m_points, &kit.store);
    EXPECT_TRUE(out->m_box.valid);
    // The source keeps its points.
    EXPECT_EQ(CurveReduceSegAt(*curve, 1).Count(), 4);
}

TYPED_TEST(CurveReduceT, ASegmentDeletedDownToItsEndIsBridged) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, false), kit.Nurbs({3, 4, 5, 6}, 3, false),
                            kit.Nurbs({6, 7, 8, 9}, 3, false)},
                           false);
    // The middle segment keeps only its last point 6; the first one loses its end 3.
    auto out = CurveReduceAsCurve<T>(curve->CloneDelPnt(kit.store, DelFlags(12, {3, 4, 5})));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 3);
    EXPECT_EQ(CurveReduceLastPnt(*out, 0), 2);
    // The bridge from the previous end to the surviving point.
    EXPECT_TRUE(CurveReduceSegAt(*out, 1).IsLSEG());
    EXPECT_EQ(CurveReduceFirstPnt(*out, 1), 2);
    EXPECT_EQ(CurveReduceLastPnt(*out, 1), 6);
    Vec3<T> p;
    CurveReduceSegAt(*out, 1).CalcCp(p, 1);
    EXPECT_EQ(p.x, CurveKit<T>::Pos(6).x);
    // The next segment starts at that point: no second bridge.
    EXPECT_EQ(CurveReduceFirstPnt(*out, 2), 6);
    CurveReduceExpectConnected(*out);

    // When the next segment starts elsewhere, the point is bridged to it as well.
    auto gap = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, false), kit.Nurbs({3, 4, 5, 6}, 3, false),
                          kit.Nurbs({7, 8, 9, 10}, 3, false)},
                         false);
    auto out2 = CurveReduceAsCurve<T>(gap->CloneDelPnt(kit.store, DelFlags(12, {3, 4, 5})));
    ASSERT_NE(out2, nullptr);
    ASSERT_EQ(out2->SegCount(), 4);
    EXPECT_EQ(CurveReduceFirstPnt(*out2, 1), 2);
    EXPECT_EQ(CurveReduceLastPnt(*out2, 1), 6);
    EXPECT_TRUE(CurveReduceSegAt(*out2, 2).IsLSEG());
    EXPECT_EQ(CurveReduceFirstPnt(*out2, 2), 6);
    EXPECT_EQ(CurveReduceLastPnt(*out2, 2), 7);
    CurveReduceExpectConnected(*out2);
}

TYPED_TEST(CurveReduceT, DeletingPointsOfAPolyline) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3)}, false);
    auto out = CurveReduceAsCurve<T>(curve->CloneDelPnt(kit.store, DelFlags(12, {1})));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 2);
    EXPECT_EQ(CurveReduceFirstPnt(*out, 0), 0);
    EXPECT_EQ(CurveReduceLastPnt(*out, 0), 2);
    EXPECT_EQ(CurveReduceFirstPnt(*out, 1), 2);
    EXPECT_EQ(CurveReduceLastPnt(*out, 1), 3);
    // A closed polyline stays closed: its last line returns to the first point.
    auto ring = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3), kit.Line(3, 0)}, true);
    auto out2 = CurveReduceAsCurve<T>(ring->CloneDelPnt(kit.store, DelFlags(12, {2})));
    ASSERT_NE(out2, nullptr);
    // Without point 2 the ring runs 0-1, 1-3, 3-0.
    EXPECT_EQ(out2->SegCount(), 3);
    EXPECT_TRUE(out2->m_closed);
    CurveReduceExpectConnected(*out2);
    // Nothing deleted: the same chain.
    auto same = CurveReduceAsCurve<T>(curve->CloneDelPnt(kit.store, DynamicArray<bool>()));
    // An empty flag array is accepted and means that no point is deleted, so it need not be sized
    // to the store.
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->SegCount(), 3);
}

TYPED_TEST(CurveReduceT, DeletingEverythingGivesNone) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, false), kit.Line(3, 4)}, false);
    EXPECT_EQ(curve->CloneDelPnt(kit.store, DelFlags(12, {0, 1, 2, 3, 4})), nullptr);
    auto empty = std::make_unique<NurbsCurve<T>>(kit.store);
    EXPECT_EQ(empty->CloneDelPnt(kit.store, DelFlags(12, {})), nullptr);
    // One surviving point makes no segment either.
    EXPECT_EQ(curve->CloneDelPnt(kit.store, DelFlags(12, {0, 1, 2, 3})), nullptr);
}

TYPED_TEST(CurveReduceT, AClosedSegmentStaysClosedWithoutABridge) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Nurbs({0, 1, 2, 3, 4}, 3, true)}, true);
    ASSERT_TRUE(CurveReduceSegAt(*curve, 0).m_closed);
    auto out = CurveReduceAsCurve<T>(curve->CloneDelPnt(kit.store, DelFlags(12, {2})));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 1);
    EXPECT_TRUE(CurveReduceSegAt(*out, 0).m_closed);
    // Five listed points less one.
    EXPECT_EQ(CurveReduceSegAt(*out, 0).TpCount(), 4);
    EXPECT_TRUE(out->m_closed);
    // Too few points left for a closed segment: none.
    EXPECT_EQ(curve->CloneDelPnt(kit.store, DelFlags(12, {0, 1, 2})), nullptr);
    // A closed segment followed by a line: the line is not bridged from the closed end.
    auto mixed = kit.Curve({kit.Nurbs({0, 1, 2, 3, 4}, 3, true), kit.Line(5, 6)}, false);
    auto out2 = CurveReduceAsCurve<T>(mixed->CloneDelPnt(kit.store, DelFlags(12, {2})));
    ASSERT_NE(out2, nullptr);
    // A bridge from the closed segment to point 5 would have made this three.
    EXPECT_EQ(out2->SegCount(), 2);
    EXPECT_FALSE(out2->m_closed);
}

// ---- CloneReduceDirtyPnt -------------------------------------------------------------------

TYPED_TEST(CurveReduceT, NoToleranceGivesThePlainDirtyClone) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Nurbs({2, 3, 4}, 2, false)}, false);
    DynamicArray<f_RemPnt> rem = RemFlags(12);
    DynamicArray<KnotTopo<T>> knots;
    // The last two arguments are the corner tolerance and the knot tolerance. Zero switches the
    // matching stage off, so here neither runs.
    auto out = CurveReduceAsCurve<T>(curve->CloneReduceDirtyPnt(kit.store, rem, knots, T(0), T(0)));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CurveReduceSegAt(*out, i).SegType(), CurveReduceSegAt(*curve, i).SegType());
        for (int k = 0; k < CurveReduceSegAt(*out, i).Count(); ++k)
            EXPECT_EQ(CurveReduceSegAt(*out, i).PC(k).m_refresh, 0);
    }
    EXPECT_EQ(knots.Length(), 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(static_cast<unsigned>(rem[i]), 0u);
    // A curve without segments gives its dirty clone too.
    NurbsCurve<T> empty(kit.store);
    // Even with both tolerances set, an empty curve yields an empty clone, whereas CloneDelPnt
    // returns null for one.
    auto out2 = CurveReduceAsCurve<T>(empty.CloneReduceDirtyPnt(kit.store, rem, knots, T(1), T(1)));
    ASSERT_NE(out2, nullptr);
    EXPECT_EQ(out2->SegCount(), 0);
}

TYPED_TEST(CurveReduceT, KnotStageReducesOnlySegmentsWithoutKeptPoints) {
    using T = TypeParam;
    CurveKit<T> kit;
    // Two cubic Beziers, each with a knot inserted that changes nothing.
    DynamicArray<T> half;
    // A cubic Bezier has knots 0,0,0,0,1,1,1,1; adding 0.5 gives nine, with the new one at index
    // 4.
    half.Add(T(0.5), 1);
    std::unique_ptr<BaseSegment<T>> a(kit.Nurbs({0, 1, 2, 3}, 3, false));
    std::unique_ptr<BaseSegment<T>> b(kit.Nurbs({3, 4, 5, 6}, 3, false));
    auto curve = kit.Curve({a->CloneInsertKnot(half), b->CloneInsertKnot(half)}, false);
    // The removed-knot record must carry this number in m_elem, which tells the caller which curve
    // the knot came from.
    curve->m_elem_i = 9;
    ASSERT_EQ(CurveReduceSegAt(*curve, 0).Knot()->Count(), 9);
    // The insertion detached the middle points; stored point 6 (an end) does not stop
    // the reduction. Give the second segment an interior point that must stay.
    curve->SegM()[1]->PM(2).m_pnt = 11;
    DynamicArray<f_RemPnt> rem = RemFlags(12);
    rem[6] = f_RemPntKeep;
    rem[11] = f_RemPntKeep;
    DynamicArray<KnotTopo<T>> knots;
    // The double tolerance lies below float rounding, so float needs a much wider one for the knot
    // to count as removable.
    T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-3);
    auto out = CurveReduceAsCurve<T>(curve->CloneReduceDirtyPnt(kit.store, rem, knots, T(0), tol));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 2);
    // The first segment returns to its eight Bezier knots. The second keeps nine because its
    // interior point 11 is flagged to stay.
    EXPECT_EQ(CurveReduceSegAt(*out, 0).Knot()->Count(), 8);
    EXPECT_EQ(CurveReduceSegAt(*out, 1).Knot()->Count(), 9);
    ASSERT_EQ(knots.Length(), 1);
    EXPECT_EQ(knots[0].m_elem, 9);
    EXPECT_EQ(knots[0].m_ih, 0);
    EXPECT_EQ(knots[0].m_edg, 0);
    EXPECT_EQ(knots[0].m_knot, 4);
    // The shape stays.
    for (int k = 0; k <= 8; ++k) {
        // Steps of 1/8 include both ends and, at k = 4, the removed knot 0.5 itself. The reference
        // is `a`, the curve from before the insertion.
        T const t = T(k) / T(8);
        Vec3<T> p;
        Vec3<T> q;
        CurveReduceSegAt(*out, 0).CalcPnt(p, t);
        a->CalcPnt(q, t);
        EXPECT_LT((p - q).Length(), tol * T(10)) << t;
    }
    // Stored references are marked for reloading; the ends keep their stored points.
    EXPECT_EQ(CurveReduceFirstPnt(*out, 0), 0);
    EXPECT_EQ(CurveReduceSegAt(*out, 0).PC(0).m_refresh, 0);
    EXPECT_EQ(CurveReduceLastPnt(*out, 1), 6);
    EXPECT_FALSE(out->m_closed);
}

TYPED_TEST(CurveReduceT, CornerStageMergesStraightRuns) {
    using T = TypeParam;
    // A store with collinear points 0..3 along X and a bend after them.
    Points<T> store;
    for (int i = 0; i < 4; ++i) store.AddPoint(Vec3<T>(T(i), T(0), T(0)), 8);
    store.AddPoint(Vec3<T>(T(3), T(2), T(0)), 8);
    store.AddPoint(Vec3<T>(T(0), T(2), T(0)), 8);
    auto curve = std::make_unique<NurbsCurve<T>>(store);
    // Six lines around a rectangle: the bottom side is split at 1 and 2, and the corners are 0, 3,
    // 4 and 5.
    int const path[] = {0, 1, 2, 3, 4, 5, 0};
    for (int i = 0; i + 1 < 7; ++i)
        curve->MoveSegBB(new LineSegment<T>(store, path[i], path[i + 1]), 1);
    curve->m_closed = true;
    DynamicArray<f_RemPnt> rem = RemFlags(6);
    DynamicArray<KnotTopo<T>> knots;
    auto out = CurveReduceAsCurve<T>(curve->CloneReduceDirtyPnt(store, rem, knots, T(0.01), T(0)));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 4);
    EXPECT_TRUE(out->m_closed);
    EXPECT_EQ(CurveReduceFirstPnt(*out, 0), 0);
    EXPECT_EQ(CurveReduceLastPnt(*out, 0), 3);
    EXPECT_EQ(CurveReduceSegAt(*out, 0).PC(0).m_refresh, 0);
    // The call writes 1 for each stored point whose joint it removed; corners 0 and 3 stay
    // unmarked.
    EXPECT_EQ(static_cast<unsigned>(rem[1]), 1u);
    EXPECT_EQ(static_cast<unsigned>(rem[2]), 1u);
    EXPECT_EQ(static_cast<unsigned>(rem[0]), 0u);
    EXPECT_EQ(static_cast<unsigned>(rem[3]), 0u);
    EXPECT_EQ(knots.Length(), 0);
    // The source is unchanged.
    EXPECT_EQ(curve->SegCount(), 6);

    // A point that must stay keeps its joint.
    DynamicArray<f_RemPnt> rem2 = RemFlags(6);
    rem2[2] = f_RemPntKeep;
    auto out2 =
        CurveReduceAsCurve<T>(curve->CloneReduceDirtyPnt(store, rem2, knots, T(0.01), T(1e-6)));
    ASSERT_NE(out2, nullptr);
    // Point 2 splits the bottom side into 0-2 and 2-3, and the other three sides remain. The knot
    // tolerance is on here too and changes nothing in this count.
    EXPECT_EQ(out2->SegCount(), 5);
    EXPECT_EQ(static_cast<unsigned>(rem2[1]), 1u);
    // The keep mark comes back as it was, without the removal mark 1 added.
    EXPECT_EQ(static_cast<unsigned>(rem2[2]), 2u);
}
