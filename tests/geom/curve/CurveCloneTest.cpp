#include "NurbsCurveKit.h"
#include "base/CSys.h"
#include "geom/elem/MergePnts.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/knot/NewPntCnt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

template <class T>
class CurveCloneT : public ::testing::Test {};
TYPED_TEST_SUITE(CurveCloneT, CurveRealTypes);

namespace {

DynamicArray<bool> Flags(int n, std::vector<int> const& on) {
    DynamicArray<bool> f;
    for (int i = 0; i < n; ++i) f.Add(false, n);
    for (int i : on) f[i] = true;
    return f;
}

template <class T>
std::unique_ptr<NurbsCurve<T>> AsCurve(Element<T>* e) {
    if (e != nullptr) {
        EXPECT_EQ(e->Type(), e_ElemCurve);
    }
    return std::unique_ptr<NurbsCurve<T>>(static_cast<NurbsCurve<T>*>(e));
}

template <class T>
BaseSegment<T> const& SegAt(NurbsCurve<T> const& c, int i) {
    return *c.Seg()[i];
}

template <class T>
int FirstPnt(NurbsCurve<T> const& c, int i) {
    return SegAt(c, i).Pnt(0);
}

template <class T>
int LastPnt(NurbsCurve<T> const& c, int i) {
    BaseSegment<T> const& s = SegAt(c, i);
    return s.Pnt(s.Count() - 1);
}

template <class T>
Vec3<T> Cp(BaseSegment<T> const& s, int i) {
    Vec3<T> p;
    s.CalcCp(p, i);
    return p;
}

template <class T>
T Dist(Vec3<T> const& a, Vec3<T> const& b) {
    T const dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

template <class T>
T CurveCloneTol() {
    return sizeof(T) == sizeof(float) ? T(2e-4) : T(1e-9);
}

// Every joint of the curve joins the same stored point.
template <class T>
void ExpectConnected(NurbsCurve<T> const& c) {
    for (int i = 0; i + 1 < c.SegCount(); ++i)
        EXPECT_TRUE(SegAt(c, i).PC(SegAt(c, i).Count() - 1).IsSamePnt(SegAt(c, i + 1).PC(0)))
            << "joint " << i;
}

// The curve's whole record: a clone must leave it as it was.
template <class T>
CurveBytes Snapshot(NurbsCurve<T> const& c) {
    return CurveExportBytes(c);
}

template <class T>
NurbsCurve<T>& PieceOf(Container<Element<T>> const& pieces, int i) {
    return static_cast<NurbsCurve<T>&>(*pieces[i]);
}

template <class T>
NurbsCurve<T>& PieceOf(Container<BaseCurve<T>> const& pieces, int i) {
    return static_cast<NurbsCurve<T>&>(*pieces[i]);
}

} // namespace

// ---- Plain clone and transform -------------------------------------------------------------

TYPED_TEST(CurveCloneT, PlainCloneCopiesHeaderClosedFlagBoxAndSegments) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve =
        kit.Curve({kit.Line(0, 1), kit.Nurbs({1, 2, 3, 4}, 3, false), kit.Line(4, 0)}, true);
    curve->m_elem_i = 7;
    curve->m_mat = 3;
    Points<T> other;
    auto out = AsCurve<T>(curve->Clone(other));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_points, &other);
    EXPECT_EQ(out->m_elem_i, 7);
    EXPECT_EQ(out->m_mat, 3);
    EXPECT_TRUE(out->m_closed);
    EXPECT_EQ(out->m_box.valid, curve->m_box.valid);
    EXPECT_EQ(out->m_box.min.x, curve->m_box.min.x);
    EXPECT_EQ(out->m_box.max.y, curve->m_box.max.y);
    ASSERT_EQ(out->SegCount(), 3);
    EXPECT_TRUE(out->IsEqual(*curve));
    // New segments, not shared ones.
    for (int k = 0; k < 3; ++k) EXPECT_NE(out->Seg()[k], curve->Seg()[k]);
}

TYPED_TEST(CurveCloneT, CsToWorldTransformsPointsAndKeepsOrDropsStoredPoints) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    curve->m_elem_i = 5;
    CSys<T> cs(Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(-1), T(0), T(0)), Vec3<T>(T(0), T(0), T(1)),
               Vec3<T>(T(10), T(20), T(30)));
    CurveBytes const before = Snapshot(*curve);
    for (int mode = 0; mode <= 1; ++mode) {
        auto out = AsCurve<T>(curve->CloneCsToWorld(kit.store, cs, static_cast<e_CloneP>(mode)));
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->SegCount(), 2);
        EXPECT_EQ(out->m_elem_i, 5);
        EXPECT_FALSE(out->m_closed);
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 2; ++i) {
                Vec3<T> const p = CurveKit<T>::Pos(s + i);
                // origin + x i + y j + z k
                Vec3<T> const want(T(10) - p.y, T(20) + p.x, T(30) + p.z);
                EXPECT_LT(Dist(Cp(SegAt(*out, s), i), want), CurveCloneTol<T>());
                EXPECT_EQ(SegAt(*out, s).Pnt(i), mode == 1 ? s + i : -1);
            }
        // The box is the union of the transformed segments.
        EXPECT_TRUE(out->m_box.valid);
        EXPECT_NEAR(out->m_box.min.y, T(20), CurveCloneTol<T>());
        EXPECT_NEAR(out->m_box.max.y, T(22), CurveCloneTol<T>());
    }
    EXPECT_EQ(Snapshot(*curve), before);
}

// ---- Explode at points ---------------------------------------------------------------------

TYPED_TEST(CurveCloneT, ExplodeOpenChainAtAFlaggedJoint) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3), kit.Line(3, 4)}, false);
    CurveBytes const before = Snapshot(*curve);
    DynamicArray<int> pairs;
    pairs.Add(99, 4); // appended to, never cleared
    std::unique_ptr<Container<Element<T>>> out(
        curve->CloneExplPnt(kit.store, pairs, Flags(12, {2})));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Length(), 2);
    NurbsCurve<T>& a = PieceOf(*out, 0);
    NurbsCurve<T>& b = PieceOf(*out, 1);
    ASSERT_EQ(a.SegCount(), 2);
    ASSERT_EQ(b.SegCount(), 2);
    EXPECT_EQ(FirstPnt(a, 0), 0);
    EXPECT_EQ(FirstPnt(a, 1), 1);
    EXPECT_EQ(FirstPnt(b, 1), 3);
    EXPECT_EQ(LastPnt(b, 1), 4);
    EXPECT_FALSE(a.m_closed);
    EXPECT_FALSE(b.m_closed);
    ASSERT_EQ(pairs.Length(), 3);
    EXPECT_EQ(pairs[0], 99);
    EXPECT_EQ(pairs[1], 2);
    EXPECT_EQ(pairs[2], 2);
    // Both references at the joint are detached but keep their positions.
    EXPECT_EQ(LastPnt(a, 1), -1);
    EXPECT_EQ(SegAt(a, 1).PC(1).m_refresh, -1);
    EXPECT_EQ(FirstPnt(b, 0), -1);
    EXPECT_EQ(SegAt(b, 0).PC(0).m_refresh, -1);
    EXPECT_LT(Dist(Cp(SegAt(b, 0), 0), CurveKit<T>::Pos(2)), CurveCloneTol<T>());
    EXPECT_EQ(Snapshot(*curve), before);
}

TYPED_TEST(CurveCloneT, ExplodeClosedChainStartsAtTheLastFlaggedJoint) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto ring = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3), kit.Line(3, 0)}, true);
    DynamicArray<int> pairs;
    std::unique_ptr<Container<Element<T>>> out(
        ring->CloneExplPnt(kit.store, pairs, Flags(12, {2})));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Length(), 1);
    NurbsCurve<T>& p = PieceOf(*out, 0);
    ASSERT_EQ(p.SegCount(), 4);
    EXPECT_FALSE(p.m_closed);
    // Starts and ends at the flagged joint, both ends detached.
    EXPECT_EQ(FirstPnt(p, 0), -1);
    EXPECT_EQ(LastPnt(p, 0), 3);
    EXPECT_EQ(FirstPnt(p, 2), 0);
    EXPECT_EQ(LastPnt(p, 3), -1);
    EXPECT_LT(Dist(Cp(SegAt(p, 0), 0), CurveKit<T>::Pos(2)), CurveCloneTol<T>());
    ASSERT_EQ(pairs.Length(), 2);
    EXPECT_EQ(pairs[0], 2);
    EXPECT_EQ(pairs[1], 2);

    // Two flagged joints: two pieces and two pairs, the second one over the seam.
    DynamicArray<int> pairs2;
    std::unique_ptr<Container<Element<T>>> two(
        ring->CloneExplPnt(kit.store, pairs2, Flags(12, {1, 3})));
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->Length(), 2);
    NurbsCurve<T>& a = PieceOf(*two, 0);
    NurbsCurve<T>& b = PieceOf(*two, 1);
    ASSERT_EQ(a.SegCount(), 2);
    ASSERT_EQ(b.SegCount(), 2);
    EXPECT_EQ(LastPnt(a, 0), 0); // segments 3 and 0: over the seam, joint 0 kept
    EXPECT_EQ(FirstPnt(a, 1), 0);
    EXPECT_EQ(LastPnt(b, 0), 2);
    ASSERT_EQ(pairs2.Length(), 4);
    EXPECT_EQ(pairs2[0], 1);
    EXPECT_EQ(pairs2[1], 1);
    EXPECT_EQ(pairs2[2], 3);
    EXPECT_EQ(pairs2[3], 3);
}

TYPED_TEST(CurveCloneT, ExplodeWithoutFlaggedJoint) {
    using T = TypeParam;
    CurveKit<T> kit;
    // A closed chain becomes one open piece with its seam detached and reported.
    auto ring = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 0)}, true);
    DynamicArray<int> pairs;
    std::unique_ptr<Container<Element<T>>> out(ring->CloneExplPnt(kit.store, pairs, Flags(12, {})));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Length(), 1);
    NurbsCurve<T>& p = PieceOf(*out, 0);
    ASSERT_EQ(p.SegCount(), 3);
    EXPECT_EQ(FirstPnt(p, 0), -1);
    EXPECT_EQ(LastPnt(p, 2), -1);
    EXPECT_EQ(LastPnt(p, 0), 1);
    ASSERT_EQ(pairs.Length(), 2);
    EXPECT_EQ(pairs[0], 0);
    EXPECT_EQ(pairs[1], 0);

    // A point inside a segment does not split; an open chain without flags stays whole.
    auto open = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, false), kit.Line(3, 4)}, false);
    DynamicArray<int> none;
    std::unique_ptr<Container<Element<T>>> one(
        open->CloneExplPnt(kit.store, none, Flags(12, {1, 2})));
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->Length(), 1);
    EXPECT_EQ(PieceOf(*one, 0).SegCount(), 2);
    EXPECT_EQ(none.Length(), 0);
    ExpectConnected(PieceOf(*one, 0));

    // Nothing to explode.
    NurbsCurve<T> empty(kit.store);
    EXPECT_EQ(empty.CloneExplPnt(kit.store, none, Flags(12, {})), nullptr);
}

TYPED_TEST(CurveCloneT, ExplodeDirtyWrapperMarksEveryPiece) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3)}, false);
    DynamicArray<int> pairs;
    std::unique_ptr<Container<Element<T>>> out(
        curve->CloneExplPntDirty(kit.store, pairs, Flags(12, {1})));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Length(), 2);
    EXPECT_EQ(SegAt(PieceOf(*out, 0), 0).PC(0).m_refresh, 0);
    EXPECT_EQ(SegAt(PieceOf(*out, 1), 1).PC(1).m_refresh, 0);
    EXPECT_EQ(SegAt(*curve, 0).PC(0).m_refresh, -1);
}

// ---- Delete segments -----------------------------------------------------------------------

TYPED_TEST(CurveCloneT, DeleteSegmentsOfAClosedChain) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto ring = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3), kit.Line(3, 0)}, true);
    CurveBytes const before = Snapshot(*ring);

    std::unique_ptr<Container<BaseCurve<T>>> out(
        ring->CloneDelEdgCur(kit.store, Flags(4, {1}), nullptr));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Length(), 1);
    NurbsCurve<T>& c = PieceOf(*out, 0);
    ASSERT_EQ(c.SegCount(), 3);
    EXPECT_EQ(FirstPnt(c, 0), 2);
    EXPECT_EQ(FirstPnt(c, 1), 3);
    EXPECT_EQ(FirstPnt(c, 2), 0);
    EXPECT_EQ(LastPnt(c, 2), 1);
    EXPECT_FALSE(c.m_closed);
    ExpectConnected(c);
    EXPECT_TRUE(c.m_box.valid);

    // Nothing removed: one closed curve; everything removed: none.
    std::unique_ptr<Container<BaseCurve<T>>> all(
        ring->CloneDelEdgCur(kit.store, Flags(4, {}), nullptr));
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->Length(), 1);
    EXPECT_EQ(PieceOf(*all, 0).SegCount(), 4);
    EXPECT_TRUE(PieceOf(*all, 0).m_closed);
    EXPECT_EQ(FirstPnt(PieceOf(*all, 0), 0), 0);
    EXPECT_EQ(ring->CloneDelEdgCur(kit.store, Flags(4, {0, 1, 2, 3}), nullptr), nullptr);

    // Two removed apart: two pieces, walked from after the last removed one.
    std::unique_ptr<Container<BaseCurve<T>>> two(
        ring->CloneDelEdgCur(kit.store, Flags(4, {0, 2}), nullptr));
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->Length(), 2);
    EXPECT_EQ(FirstPnt(PieceOf(*two, 0), 0), 3);
    EXPECT_EQ(FirstPnt(PieceOf(*two, 1), 0), 1);
    EXPECT_EQ(Snapshot(*ring), before);
}

// A closed curve of one periodic segment closes through the segment itself: its last control
// point is an overlap copy, not the first point, so nothing else could close it.
TYPED_TEST(CurveCloneT, DeleteNothingOfAPeriodicRingKeepsItClosed) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto ring = kit.Curve({kit.Nurbs({0, 1, 2, 3, 4}, 3, true)}, true);
    ASSERT_TRUE(ring->CalcClosedLocked());
    CurveBytes const before = Snapshot(*ring);

    std::unique_ptr<Container<BaseCurve<T>>> out(
        ring->CloneDelEdgCur(kit.store, Flags(1, {}), nullptr));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Length(), 1);
    NurbsCurve<T>& c = PieceOf(*out, 0);
    ASSERT_EQ(c.SegCount(), 1);
    EXPECT_TRUE(c.m_closed);
    EXPECT_EQ(c.m_closed, c.CalcClosedLocked());
    // The same ring: every control point in place, the overlap copies untouched.
    BaseSegment<T> const& src = SegAt(*ring, 0);
    BaseSegment<T> const& got = SegAt(c, 0);
    ASSERT_EQ(got.Count(), src.Count());
    for (int i = 0; i < src.Count(); ++i) {
        EXPECT_EQ(got.Pnt(i), src.Pnt(i)) << i;
        EXPECT_LT(Dist(Cp(got, i), Cp(src, i)), CurveCloneTol<T>()) << i;
    }
    // The element form gives the same closed ring, and the source stays as it was.
    auto one = AsCurve<T>(ring->CloneDelEdg(kit.store, Flags(1, {}), nullptr));
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->m_closed);
    EXPECT_EQ(ring->CloneDelEdgCur(kit.store, Flags(1, {0}), nullptr), nullptr);
    EXPECT_EQ(Snapshot(*ring), before);
}

TYPED_TEST(CurveCloneT, DeleteSegmentsOfAnOpenChainAndTheElementResult) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3)}, false);
    std::unique_ptr<Container<BaseCurve<T>>> out(
        curve->CloneDelEdgCur(kit.store, Flags(3, {1}), nullptr));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Length(), 2);
    EXPECT_EQ(PieceOf(*out, 0).SegCount(), 1);
    EXPECT_EQ(FirstPnt(PieceOf(*out, 1), 0), 2);
    // The single-element form answers only a single piece.
    EXPECT_EQ(curve->CloneDelEdg(kit.store, Flags(3, {1}), nullptr), nullptr);
    auto end = AsCurve<T>(curve->CloneDelEdg(kit.store, Flags(3, {2}), nullptr));
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->SegCount(), 2);
    EXPECT_EQ(LastPnt(*end, 1), 2);
    EXPECT_FALSE(end->m_closed);
    // Flags that do not cover every segment, and an empty curve: none.
    EXPECT_EQ(curve->CloneDelEdgCur(kit.store, Flags(2, {}), nullptr), nullptr);
    NurbsCurve<T> empty(kit.store);
    EXPECT_EQ(empty.CloneDelEdgCur(kit.store, Flags(0, {}), nullptr), nullptr);
}

TYPED_TEST(CurveCloneT, DeleteSegmentsJoinsThroughAMergeGroup) {
    using T = TypeParam;
    CurveKit<T> kit;
    // Lines 0-1 and 2-3: different joint points, which the map merges.
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(2, 3), kit.Line(3, 4)}, false);
    MergePnts<T> merge;
    merge.Alloc(12);
    DynamicArray<int> grp;
    grp.Add(1, 2);
    grp.Add(2, 2);
    merge.AddGrp(grp);
    std::unique_ptr<Container<BaseCurve<T>>> without(
        curve->CloneDelEdgCur(kit.store, Flags(3, {}), nullptr));
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->Length(), 2);
    std::unique_ptr<Container<BaseCurve<T>>> with(
        curve->CloneDelEdgCur(kit.store, Flags(3, {}), &merge));
    ASSERT_NE(with, nullptr);
    ASSERT_EQ(with->Length(), 1);
    EXPECT_EQ(PieceOf(*with, 0).SegCount(), 3);

    // A closed source whose seam points are merged closes over its seam: the last reference
    // becomes the first one's stored point.
    auto ring = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 5)}, true);
    MergePnts<T> seam;
    seam.Alloc(12);
    DynamicArray<int> g2;
    g2.Add(0, 2);
    g2.Add(5, 2);
    seam.AddGrp(g2);
    std::unique_ptr<Container<BaseCurve<T>>> closed(
        ring->CloneDelEdgCur(kit.store, Flags(3, {}), &seam));
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(closed->Length(), 1);
    NurbsCurve<T>& c = PieceOf(*closed, 0);
    EXPECT_EQ(LastPnt(c, 2), 0);
    EXPECT_TRUE(c.m_closed);
    EXPECT_EQ(LastPnt(*ring, 2), 5);
}

// ---- Divide into equal parts ---------------------------------------------------------------

TYPED_TEST(CurveCloneT, DivideIntoEqualParts) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    CurveBytes const before = Snapshot(*curve);
    NewPntCnt cnt(100);
    DynamicArray<unsigned int> divs;
    divs.Add(2, 2);
    divs.Add(3, 2);
    auto out = AsCurve<T>(curve->CloneDivDirtyPnt(kit.store, cnt, divs));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 5);
    EXPECT_EQ(cnt.m_next, 103);
    EXPECT_FALSE(out->m_closed);
    ExpectConnected(*out);
    EXPECT_EQ(FirstPnt(*out, 0), 0);
    EXPECT_EQ(LastPnt(*out, 0), 100);
    EXPECT_EQ(SegAt(*out, 0).PC(1).m_refresh, 3);
    EXPECT_EQ(LastPnt(*out, 1), 1);
    EXPECT_EQ(SegAt(*out, 1).PC(1).m_refresh, 0); // stored point marked dirty
    EXPECT_EQ(LastPnt(*out, 4), 2);
    // Equal parts of each segment.
    Vec3<T> const p0 = CurveKit<T>::Pos(0), p1 = CurveKit<T>::Pos(1), p2 = CurveKit<T>::Pos(2);
    T const l0 = Dist(p0, p1), l1 = Dist(p1, p2);
    for (int k = 0; k < 5; ++k) {
        T const want = k < 2 ? l0 / T(2) : l1 / T(3);
        EXPECT_NEAR(Dist(Cp(SegAt(*out, k), 0), Cp(SegAt(*out, k), 1)), want, CurveCloneTol<T>())
            << k;
    }
    EXPECT_EQ(Snapshot(*curve), before);
}

TYPED_TEST(CurveCloneT, DivideByOneCopiesAndRejectsMismatchedCounts) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto ring =
        kit.Curve({kit.Line(0, 1), kit.Nurbs({1, 2, 3, 4}, 2, false), kit.Line(4, 0)}, true);
    NewPntCnt cnt;
    DynamicArray<unsigned int> ones;
    for (int k = 0; k < 3; ++k) ones.Add(1, 3);
    auto out = AsCurve<T>(ring->CloneDivDirtyPnt(kit.store, cnt, ones));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 3);
    EXPECT_EQ(cnt.m_next, 0);
    EXPECT_TRUE(out->m_closed);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(SegAt(*out, k).Count(), SegAt(*ring, k).Count());
        for (int i = 0; i < SegAt(*out, k).Count(); ++i) {
            EXPECT_EQ(SegAt(*out, k).Pnt(i), SegAt(*ring, k).Pnt(i));
            EXPECT_EQ(SegAt(*out, k).PC(i).m_refresh, 0);
        }
    }
    // A closed polyline divided stays closed over shared points.
    DynamicArray<unsigned int> twos;
    for (int k = 0; k < 3; ++k) twos.Add(2, 3);
    auto poly = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 0)}, true);
    auto div = AsCurve<T>(poly->CloneDivDirtyPnt(kit.store, cnt, twos));
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(div->SegCount(), 6);
    EXPECT_TRUE(div->m_closed);
    ExpectConnected(*div);

    DynamicArray<unsigned int> shortList;
    shortList.Add(1, 2);
    shortList.Add(1, 2);
    EXPECT_EQ(ring->CloneDivDirtyPnt(kit.store, cnt, shortList), nullptr);
    NurbsCurve<T> empty(kit.store);
    DynamicArray<unsigned int> none;
    EXPECT_EQ(empty.CloneDivDirtyPnt(kit.store, cnt, none), nullptr);
}

// ---- Offset from marked points -------------------------------------------------------------

namespace {

// One mark entry per topological control point of each segment; the listed stored points
// are marked wherever they appear.
template <class T>
DynamicArray<int> Marks(NurbsCurve<T> const& c, std::vector<int> const& on) {
    DynamicArray<int> m;
    for (int s = 0; s < c.SegCount(); ++s)
        for (int i = 0; i < SegAt(c, s).TpCount(); ++i) {
            int v = -1;
            for (int p : on)
                if (SegAt(c, s).Pnt(i) == p) v = p;
            m.Add(v, 8);
        }
    return m;
}

} // namespace

TYPED_TEST(CurveCloneT, OffsetDividesAtTheDistanceFromMarkedPoints) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3)}, false);
    CurveBytes const before = Snapshot(*curve);
    T const d = T(0.25);
    NewPntCnt cnt(50);
    auto both = static_cast<e_FwdRev>(3);
    auto out = AsCurve<T>(
        curve->CloneOffsetDirtyPnt(kit.store, cnt, Marks(*curve, {1}), d, both, false, T(0)));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 5);
    EXPECT_FALSE(out->m_closed);
    ExpectConnected(*out);
    EXPECT_EQ(cnt.m_next, 52);
    // Segment 0 is cut d before point 1, segment 1 d after it; segment 2 is copied.
    EXPECT_EQ(LastPnt(*out, 0), 50);
    EXPECT_EQ(SegAt(*out, 0).PC(1).m_refresh, 3);
    EXPECT_NEAR(Dist(Cp(SegAt(*out, 1), 0), CurveKit<T>::Pos(1)), d, CurveCloneTol<T>());
    EXPECT_EQ(LastPnt(*out, 1), 1);
    EXPECT_EQ(LastPnt(*out, 2), 51);
    EXPECT_NEAR(Dist(Cp(SegAt(*out, 2), 1), CurveKit<T>::Pos(1)), d, CurveCloneTol<T>());
    EXPECT_EQ(FirstPnt(*out, 4), 2);
    EXPECT_EQ(SegAt(*out, 4).PC(0).m_refresh, 0);

    // Forward only: just the side after the point.
    NewPntCnt c2;
    auto fwd = AsCurve<T>(curve->CloneOffsetDirtyPnt(kit.store, c2, Marks(*curve, {1}), d,
                                                     static_cast<e_FwdRev>(1), false, T(0)));
    ASSERT_NE(fwd, nullptr);
    EXPECT_EQ(fwd->SegCount(), 4);
    EXPECT_EQ(LastPnt(*fwd, 0), 1);
    EXPECT_EQ(c2.m_next, 1);
    EXPECT_EQ(Snapshot(*curve), before);
}

TYPED_TEST(CurveCloneT, OffsetCopiesShortSegmentsAndMarksBothEndsOfOneSegment) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 4)}, false);
    NewPntCnt cnt;
    auto both = static_cast<e_FwdRev>(3);
    // Segment 0 (length about 1) is no longer than the distance: copied whole, points dirty.
    auto out = AsCurve<T>(
        curve->CloneOffsetDirtyPnt(kit.store, cnt, Marks(*curve, {0}), T(2), both, false, T(0)));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->SegCount(), 2);
    EXPECT_EQ(SegAt(*out, 0).PC(0).m_refresh, 0);
    EXPECT_EQ(cnt.m_next, 0);
    // Both ends of segment 1 marked: three pieces.
    auto three = AsCurve<T>(curve->CloneOffsetDirtyPnt(kit.store, cnt, Marks(*curve, {1, 4}),
                                                       T(0.5), both, false, T(0)));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->SegCount(), 2 + 3); // segment 0 is also cut d before point 1
    ExpectConnected(*three);
    // Distance 0, a negative one, too few marks, an empty curve: none.
    EXPECT_EQ(
        curve->CloneOffsetDirtyPnt(kit.store, cnt, Marks(*curve, {1}), T(0), both, false, T(0)),
        nullptr);
    EXPECT_EQ(
        curve->CloneOffsetDirtyPnt(kit.store, cnt, Marks(*curve, {1}), T(-1), both, false, T(0)),
        nullptr);
    DynamicArray<int> few;
    few.Add(0, 2);
    EXPECT_EQ(curve->CloneOffsetDirtyPnt(kit.store, cnt, few, T(0.5), both, false, T(0)), nullptr);
    NurbsCurve<T> empty(kit.store);
    EXPECT_EQ(empty.CloneOffsetDirtyPnt(kit.store, cnt, few, T(0.5), both, false, T(0)), nullptr);
}

TYPED_TEST(CurveCloneT, OffsetExtendsAtMarkedEnds) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto ring = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 0)}, true);
    auto open = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    NewPntCnt cnt(10);
    T const d = T(0.5);
    // Reverse only at the start: a line of length d before point 0, then the start cut is not
    // asked for (forward bit clear) so segment 0 is copied.
    auto rev = AsCurve<T>(open->CloneOffsetDirtyPnt(kit.store, cnt, Marks(*open, {0, 2}), d,
                                                    static_cast<e_FwdRev>(2), true, T(0)));
    ASSERT_NE(rev, nullptr);
    ASSERT_EQ(rev->SegCount(), 4); // extension, segment 0, segment 1 cut d before point 2
    EXPECT_TRUE(SegAt(*rev, 0).IsLSEG());
    EXPECT_EQ(FirstPnt(*rev, 0), 10);
    EXPECT_EQ(SegAt(*rev, 0).PC(0).m_refresh, 3);
    EXPECT_EQ(LastPnt(*rev, 0), 0);
    EXPECT_NEAR(Dist(Cp(SegAt(*rev, 0), 0), CurveKit<T>::Pos(0)), d, CurveCloneTol<T>());
    // Along the start tangent, backwards: x below 0.
    EXPECT_LT(Cp(SegAt(*rev, 0), 0).x, T(0));
    ExpectConnected(*rev);

    // Forward at the end of a closed chain: the result stays open.
    NewPntCnt c2(20);
    auto fwd = AsCurve<T>(ring->CloneOffsetDirtyPnt(kit.store, c2, Marks(*ring, {0}), d,
                                                    static_cast<e_FwdRev>(1), true, T(0)));
    ASSERT_NE(fwd, nullptr);
    EXPECT_FALSE(fwd->m_closed);
    // Segment 0 cut d after point 0, segments 1 and 2 copied, then the extension at the end.
    ASSERT_EQ(fwd->SegCount(), 5);
    BaseSegment<T> const& ext = SegAt(*fwd, 4);
    EXPECT_TRUE(ext.IsLSEG());
    EXPECT_EQ(ext.Pnt(0), 0);
    EXPECT_EQ(ext.Pnt(1), 21);
    EXPECT_EQ(ext.PC(1).m_refresh, 3);
    EXPECT_NEAR(Dist(Cp(ext, 0), Cp(ext, 1)), d, CurveCloneTol<T>());
    EXPECT_EQ(c2.m_next, 22);
    ExpectConnected(*fwd);
    // Without the extend flag there is no extension.
    auto noExt = AsCurve<T>(ring->CloneOffsetDirtyPnt(kit.store, c2, Marks(*ring, {0}), d,
                                                      static_cast<e_FwdRev>(1), false, T(0)));
    ASSERT_NE(noExt, nullptr);
    EXPECT_EQ(noExt->SegCount(), 4);
}

// ---- Chain edits ---------------------------------------------------------------------------

TYPED_TEST(CurveCloneT, EditEdgRemovesAndPullsNeighboursOver) {
    using T = TypeParam;
    CurveKit<T> kit;
    struct Case {
        bool closed;
        int edg, mode;
        bool ok;
        int neighbour;    // segment whose end changed (-1 none)
        int neighbourPnt; // its changed end's stored point
    };
    Case const cases[] = {
        {false, 3, 1, true, -1, -1}, // last of an open chain: nothing to pull
        {false, 0, 2, true, -1, -1}, // first of an open chain
        {false, 1, 1, true, 2, 1},   // the next one starts where 1 started
        {false, 2, 2, true, 1, 3},   // the previous one ends where 2 ended
        {true, 3, 1, true, 0, 3},    // wraps on a closed chain
        {true, 0, 2, true, 3, 1},     {false, 1, 0, true, -1, -1},
        {false, 1, 3, false, -1, -1}, // unknown mode
        {false, 4, 0, false, -1, -1}, // no such segment
    };
    for (Case const& c : cases) {
        auto curve = kit.Curve(
            {kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3), kit.Line(3, c.closed ? 0 : 4)},
            c.closed);
        RemEdgTopo e;
        e.m_elem = 0;
        e.m_edg = c.edg;
        e.m_mode = c.mode;
        EXPECT_EQ(curve->EditEdg(e), c.ok) << c.edg << " " << c.mode;
        if (!c.ok) {
            EXPECT_EQ(curve->SegCount(), 4);
            for (int k = 0; k < 4; ++k) EXPECT_NE(curve->Seg()[k], nullptr);
            continue;
        }
        EXPECT_EQ(curve->Seg()[c.edg], nullptr);
        if (c.neighbour >= 0) {
            BaseSegment<T> const& s = *curve->Seg()[c.neighbour];
            int const end = c.mode == 1 ? 0 : s.Count() - 1;
            EXPECT_EQ(s.Pnt(end), c.neighbourPnt);
            EXPECT_LT(Dist(Cp(s, end), CurveKit<T>::Pos(c.neighbourPnt)), CurveCloneTol<T>());
        }
        curve->ShrinkEdg();
        EXPECT_EQ(curve->SegCount(), 3);
        for (int k = 0; k < 3; ++k) EXPECT_NE(curve->Seg()[k], nullptr);
    }

    // Two edits of one list use the indexes from before the compaction.
    auto curve = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3), kit.Line(3, 4)}, false);
    RemEdgTopo a{0, 0, 0, 0}, b{0, 0, 2, 0};
    EXPECT_TRUE(curve->EditEdg(a));
    EXPECT_TRUE(curve->EditEdg(b));
    EXPECT_FALSE(curve->EditEdg(a)); // already gone
    curve->ShrinkEdg();
    ASSERT_EQ(curve->SegCount(), 2);
    EXPECT_EQ(FirstPnt(*curve, 0), 1);
    EXPECT_EQ(FirstPnt(*curve, 1), 3);
}

TYPED_TEST(CurveCloneT, ReverseTwiceRestoresAndFlipNormReverses) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto curve =
        kit.Curve({kit.Line(0, 1), kit.Nurbs({1, 2, 3, 4}, 3, false), kit.Line(4, 5)}, false);
    curve->m_elem_i = 2;
    CurveBytes const before = Snapshot(*curve);
    curve->Reverse();
    ASSERT_EQ(curve->SegCount(), 3);
    EXPECT_EQ(FirstPnt(*curve, 0), 5);
    EXPECT_EQ(LastPnt(*curve, 0), 4);
    EXPECT_EQ(FirstPnt(*curve, 1), 4);
    EXPECT_EQ(SegAt(*curve, 1).Pnt(1), 3);
    EXPECT_EQ(LastPnt(*curve, 2), 0);
    EXPECT_FALSE(curve->m_closed);
    EXPECT_EQ(curve->m_elem_i, 2);
    ExpectConnected(*curve);
    curve->Reverse();
    EXPECT_EQ(Snapshot(*curve), before);
    curve->FlipNorm();
    EXPECT_EQ(FirstPnt(*curve, 0), 5);
    curve->FlipNorm();
    EXPECT_EQ(Snapshot(*curve), before);
    // Even number of segments and an empty curve.
    auto even = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    even->Reverse();
    EXPECT_EQ(FirstPnt(*even, 0), 2);
    EXPECT_EQ(FirstPnt(*even, 1), 1);
    NurbsCurve<T> empty(kit.store);
    empty.Reverse();
    EXPECT_EQ(empty.SegCount(), 0);
}
