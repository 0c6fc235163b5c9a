// Whole-curve edits and queries: every edit is checked against a direct computation on the
// control points taken before the edit; stored-point links, boxes, closed flags and the chain
// joints are checked after it.

#include "NurbsCurveKit.h"

#include "base/CSys.h"
#include "cell/PntTopo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The fixture holds no state: each test builds its own store and curves, so an edit in one test
// can't leak into another. Every TYPED_TEST below is instantiated once per type in CurveRealTypes,
// which is why numeric literals are written through T(...).
template <class T>
class CurveEdit : public ::testing::Test {};
TYPED_TEST_SUITE(CurveEdit, CurveRealTypes);

// One control point's state: Cartesian position, weight, stored index, refresh state.
template <class T>
struct CpSnap {
    // Cartesian, so it compares directly with points such as (3, 5, 0) whatever the weight; the
    // homogeneous form is position times weight.
    Vec3<T> p;
    T w;
    // Index into the point store, or -1 for a free control point that has no stored point.
    int pnt;
    int refresh;
};

// Flattens the curve into one list, segment by segment and control point by control point. A joint
// appears twice, once for each segment that meets there, so the Mixed curve gives 2 + 5 + 4 = 11
// entries. Entry i before an edit matches entry i after it only if the edit keeps segment order
// and counts. The values are copies, so a later edit can't alter an earlier snapshot.
template <class T>
std::vector<CpSnap<T>> Snap(NurbsCurve<T> const& c) {
    std::vector<CpSnap<T>> out;
    for (int k = 0; k < c.SegCount(); ++k) {
        BaseSegment<T> const& s = *c.Seg()[k];
        for (int j = 0; j < s.Count(); ++j) {
            Vec3<T> p;
            s.CalcCp(p, j);
            out.push_back({p, s.Weight(j), s.Pnt(j), s.PC(j).m_refresh});
        }
    }
    return out;
}

// Base tolerance for one simple operation. Tests scale it by 8, 16 or 64 where weights, round
// trips or frame products add rounding, so changing it here shifts every one of those limits.
template <class T>
T CurveEditTol() {
    return std::is_same_v<T, float> ? T(2e-5) : T(1e-12);
}

// Compares per axis, not by distance. A tolerance of T(0) demands equal coordinates, which the
// tests use to show that something was left untouched; a NaN coordinate fails at any tolerance.
template <class T>
void ExpectNear(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The box of the control points computed directly.
template <class T>
void ExpectBoxOfCps(NurbsCurve<T> const& c, T tol) {
    auto const s = Snap(c);
    // Guards s[0] below. A fatal assertion in a helper returns from the helper only, so the
    // calling test carries on after the failure.
    ASSERT_FALSE(s.empty());
    // Both corners start at a real control point instead of at zero, otherwise a curve lying
    // wholly away from the origin would get a box stretched to include it.
    Vec3<T> lo = s[0].p;
    Vec3<T> hi = s[0].p;
    for (auto const& q : s)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], q.p[a]);
            hi[a] = std::max(hi[a], q.p[a]);
        }
    EXPECT_TRUE(c.m_box.valid);
    ExpectNear(c.m_box.min, lo, tol);
    ExpectNear(c.m_box.max, hi, tol);
}

// The curve box is the union of its segments' boxes (what RefreshBox gives).
template <class T>
void ExpectBoxOfSegs(NurbsCurve<T> const& c) {
    // Seg()[0] is read next, so an empty curve has to stop here.
    ASSERT_GT(c.SegCount(), 0);
    BBox<T> u = c.Seg()[0]->m_box;
    for (int k = 1; k < c.SegCount(); ++k) u.AddBox(c.Seg()[k]->m_box);
    EXPECT_TRUE(c.m_box.valid);
    // Tolerance zero is possible because the union only selects among coordinates the segment
    // boxes already hold; no arithmetic rounds them.
    ExpectNear(c.m_box.min, u.min, T(0));
    ExpectNear(c.m_box.max, u.max, T(0));
}

// Consecutive segments (and the closing joint when closed) share their joint stored point.
template <class T>
bool IsJoinedChain(NurbsCurve<T> const& c, bool closed) {
    // With zero or one segment the loop doesn't run and the answer is true. A single closed
    // segment also passes, since the closing joint is tested only for n > 1.
    int const n = c.SegCount();
    for (int k = 0; k + 1 < n; ++k)
        if (!BaseSegment<T>::IsLock(*c.Seg()[k], *c.Seg()[k + 1])) return false;
    if (closed && n > 1 && !BaseSegment<T>::IsLock(*c.Seg()[n - 1], *c.Seg()[0])) return false;
    return true;
}

// A mixed open chain over the kit's points: line 0-1, cubic B-spline 1..5, NURBS 5..8.
template <class T>
std::unique_ptr<NurbsCurve<T>> Mixed(CurveKit<T>& kit) {
    // In Snap order, entries 0-1 are the line, 2-6 the B-spline and 7-10 the NURBS. Points 1 and 5
    // are the shared joints, so 11 control points refer to 9 stored points.
    auto c = kit.Curve(
        {kit.Line(0, 1), kit.BSpline({1, 2, 3, 4, 5}, 3), kit.Nurbs({5, 6, 7, 8}, 2, false)},
        false);
    // Gives the curve and its segments valid boxes to start from. Tests of the invalid case then
    // clear only the curve's own flag.
    c->RefreshBoxRecur();
    return c;
}

// Thomas Wang's 32-bit hash of each word, folded by rotate-left and add (reference form).
uint32_t RefWang(uint32_t sum, float v) {
    uint32_t k;
    // Copies the bit pattern of the float; a cast to uint32_t would convert the value instead, and
    // reading through a cast pointer would break the aliasing rules.
    std::memcpy(&k, &v, 4);
    // All arithmetic is on uint32_t, so overflow wraps modulo 2^32 as the hash needs. A signed
    // type would make the same steps undefined or shift in sign bits.
    k += ~(k << 15);
    k ^= (k >> 10);
    k += (k << 3);
    k ^= (k >> 6);
    k += ~(k << 11);
    k ^= (k >> 16);
    // The rotation makes the result depend on word order: a sum of 0x80000001 becomes 0x00000003
    // before k is added. Starting from 0, the first word contributes just its own hash.
    return ((sum << 1) | (sum >> 31)) + k;
}

} // namespace

// ---- Moves, mirrors, flattening, transforms
// ------------------------------------------------------

TYPED_TEST(CurveEdit, MoveCpMovesEveryControlPointAndTheBox) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = Mixed(kit);
    auto const before = Snap(*c);
    // Three different components with mixed signs, so swapped axes or a lost sign would show up.
    Vec3<T> const v(T(1.5), T(-2), T(0.25));
    c->MoveCp(v);
    auto const after = Snap(*c);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // The expected point is computed from the snapshot taken before the move. Weight, stored
        // index and refresh state must come through exactly, as a translation concerns the
        // position alone.
        ExpectNear(after[i].p, before[i].p + v, T(8) * CurveEditTol<T>());
        EXPECT_EQ(after[i].w, before[i].w);
        EXPECT_EQ(after[i].pnt, before[i].pnt);
        EXPECT_EQ(after[i].refresh, before[i].refresh);
    }
    ExpectBoxOfCps(*c, T(8) * CurveEditTol<T>());
    // The store is not touched.
    for (int i = 0; i < kit.store.Length(); ++i)
        ExpectNear(kit.store.m_pnts[i].m_pos, kit.Pos(i), T(0));
    // Joints are identified by stored point, and moving the cached copies leaves those links in
    // place. The cached positions and the store now differ by v.
    EXPECT_TRUE(IsJoinedChain(*c, false));
}

// The points must move even though the box is invalid, and the move must not mark the box valid
// again, because its old extents were never trustworthy to begin with.
TYPED_TEST(CurveEdit, MoveCpWithInvalidBoxKeepsItInvalid) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = Mixed(kit);
    c->m_box.valid = false;
    auto const before = Snap(*c);
    c->MoveCp(Vec3<T>(T(0), T(0), T(3)));
    EXPECT_FALSE(c->m_box.valid);
    auto const after = Snap(*c);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i].p.z, before[i].p.z + T(3), CurveEditTol<T>());
}

TYPED_TEST(CurveEdit, MirrorXAndMirrorY) {
    using T = TypeParam;
    CurveKit<T> kit;
    // Set before the curve is built, so that the control points are loaded from the changed
    // position.
    kit.store.m_pnts[3].m_pos = Vec3<T>(T(3), T(5), T(0));
    // A weighted segment whose first point is (3, 5, 0) with weight 1.
    auto c = kit.Curve({kit.Nurbs({3, 4, 5}, 2, false), kit.Line(5, 6)}, false);
    c->RefreshBoxRecur();
    auto const before = Snap(*c);
    c->MirrorX(T(1));
    auto const mx = Snap(*c);
    // Mirroring about x = 1 maps x to 2 * 1 - x, so 3 becomes -1 while y and z stay.
    ExpectNear(mx[0].p, Vec3<T>(T(-1), T(5), T(0)), CurveEditTol<T>());
    for (size_t i = 0; i < before.size(); ++i) {
        // The general form of the same rule, T(2) being twice the mirror position. The weights
        // must not change sign or size, which matters for an implementation that works on
        // homogeneous coordinates.
        ExpectNear(mx[i].p, Vec3<T>(T(2) - before[i].p.x, before[i].p.y, before[i].p.z),
                   T(8) * CurveEditTol<T>());
        EXPECT_NEAR(mx[i].w, before[i].w, CurveEditTol<T>());
        EXPECT_EQ(mx[i].pnt, before[i].pnt);
    }
    ExpectBoxOfCps(*c, T(8) * CurveEditTol<T>());
    // Here y becomes 2 * (-0.5) - y = -1 - y. The expectation starts from mx, not from the
    // original snapshot, since the two mirrors accumulate.
    c->MirrorY(T(-0.5));
    auto const my = Snap(*c);
    for (size_t i = 0; i < before.size(); ++i)
        ExpectNear(my[i].p, Vec3<T>(mx[i].p.x, T(-1) - mx[i].p.y, mx[i].p.z),
                   T(8) * CurveEditTol<T>());
    ExpectBoxOfCps(*c, T(8) * CurveEditTol<T>());
    // Mirroring twice about the same line gives the curve back.
    c->MirrorY(T(-0.5));
    // The mirrors act on different axes, so undoing them in either order restores the curve. Four
    // mirrors have been applied by now, hence the wider tolerance.
    c->MirrorX(T(1));
    auto const back = Snap(*c);
    for (size_t i = 0; i < before.size(); ++i)
        ExpectNear(back[i].p, before[i].p, T(16) * CurveEditTol<T>());
}

TYPED_TEST(CurveEdit, MirrorWithInvalidBoxTouchesNoBox) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = Mixed(kit);
    // A copy, not a reference; otherwise the comparison after the mirror would compare the box
    // with itself.
    BBox<T> const segBox = c->Seg()[0]->m_box;
    c->m_box.valid = false;
    // A mirror line far from the points sends x to 200 - x, so a box that had been refreshed would
    // clearly differ from the saved one.
    c->MirrorX(T(100));
    EXPECT_FALSE(c->m_box.valid);
    // The segment's own box was not refreshed either.
    ExpectNear(c->Seg()[0]->m_box.min, segBox.min, T(0));
    ExpectNear(c->Seg()[0]->m_box.max, segBox.max, T(0));
}

TYPED_TEST(CurveEdit, Flatten2DZeroesEveryZ) {
    using T = TypeParam;
    CurveKit<T> kit;
    // Every stored point gets a nonzero z (1, 2, 3, ...) before the curve loads it, so no control
    // point can pass the test by having been flat already.
    for (int i = 0; i < kit.store.Length(); ++i) kit.store.m_pnts[i].m_pos.z = T(i) + T(1);
    auto c = Mixed(kit);
    auto const before = Snap(*c);
    c->Flatten2D();
    auto const after = Snap(*c);
    for (size_t i = 0; i < before.size(); ++i) {
        ExpectNear(after[i].p, Vec3<T>(before[i].p.x, before[i].p.y, T(0)),
                   T(8) * CurveEditTol<T>());
        EXPECT_EQ(after[i].pnt, before[i].pnt);
        EXPECT_NEAR(after[i].w, before[i].w, CurveEditTol<T>());
    }
    // Compared exactly: the flattened z has to be zero itself, not merely small. The segment boxes
    // are checked too, as the curve box alone wouldn't show that they were refreshed.
    EXPECT_EQ(c->m_box.min.z, T(0));
    EXPECT_EQ(c->m_box.max.z, T(0));
    for (int k = 0; k < c->SegCount(); ++k) EXPECT_EQ(c->Seg()[k]->m_box.max.z, T(0));
}

TYPED_TEST(CurveEdit, TransformsFollowTheFrameAndRoundTrip) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = Mixed(kit);
    // The first three vectors are perpendicular unit vectors that swap x and y with one sign
    // change, and the last has three different components. A transposed rotation or a dropped
    // offset therefore gives visibly different points.
    CSys<T> cs(Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(-1), T(0), T(0)), Vec3<T>(T(0), T(0), T(1)),
               Vec3<T>(T(10), T(-3), T(2)));
    auto const before = Snap(*c);
    c->TransfCsToWorld(cs);
    auto const world = Snap(*c);
    for (size_t i = 0; i < before.size(); ++i) {
        Vec3<T> W;
        // The frame's own point transform serves as the reference, so this test checks that the
        // curve applies it to each control point and handles weights properly, not that the
        // frame's arithmetic is right.
        cs.CalcPntCsToWorld(W, before[i].p);
        ExpectNear(world[i].p, W, T(64) * CurveEditTol<T>());
        EXPECT_NEAR(world[i].w, before[i].w, CurveEditTol<T>());
        EXPECT_EQ(world[i].pnt, before[i].pnt);
    }
    ExpectBoxOfCps(*c, T(64) * CurveEditTol<T>());
    // The inverse direction with the same frame must return the original points, and the box must
    // follow both times.
    c->TransfWorldToCs(cs);
    auto const back = Snap(*c);
    for (size_t i = 0; i < before.size(); ++i)
        ExpectNear(back[i].p, before[i].p, T(64) * CurveEditTol<T>());
    ExpectBoxOfCps(*c, T(64) * CurveEditTol<T>());
}

// ---- Drag
// ----------------------------------------------------------------------------------------

TYPED_TEST(CurveEdit, DragCPMovesHostPointOnceAndNewPointFreely) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Nurbs({1, 2, 3}, 2, false)}, false);
    c->RefreshBoxRecur();
    // Saved by value to show later that a drag leaves the box as it was, although the point has
    // moved to (20, 30), so a caller who needs a current box has to refresh it.
    BBox<T> const box = c->m_box;
    // The two draggable states behave differently: a c_elem point turns into c_moved and is then
    // locked against further drags, while a c_new point keeps its status.
    kit.store.m_pnts[2].m_status = ::Pnt<T>::c_elem;
    // The store's z is changed after the curve was built, so the cached control point still holds
    // the old one. Finding 7 in the cached copy after the drag proves it was reloaded from the
    // store rather than patched in x and y.
    kit.store.m_pnts[2].m_pos.z = T(7);
    Vec3<T> const target(T(20), T(30), T(40));
    // Axis 2 (Z view): x and y change, z stays, the host point becomes moved.
    EXPECT_TRUE(c->DragCP(kit.store, 1, 1, target, e_PAxisPosZ));
    ExpectNear(kit.store.m_pnts[2].m_pos, Vec3<T>(T(20), T(30), T(7)), T(0));
    EXPECT_EQ(kit.store.m_pnts[2].m_status, ::Pnt<T>::c_moved);
    // The cached copy is reloaded, weight kept (homogeneous position = stored times weight).
    BaseSegment<T> const& s = *c->Seg()[1];
    ExpectNear(s.PC(1).CalcCp(), Vec3<T>(T(20), T(30), T(7)), T(8) * CurveEditTol<T>());
    EXPECT_NEAR(s.Weight(1), T(1.25), CurveEditTol<T>());
    Vec4<T> pw;
    s.CalcPw4(pw, 1);
    // Homogeneous x is 20 * 1.25 = 25. A reload that stored the plain position without multiplying
    // by the weight would give 20 here.
    EXPECT_NEAR(pw.x, T(25), T(8) * CurveEditTol<T>());
    // Boxes are not refreshed.
    ExpectNear(c->m_box.max, box.max, T(0));
    // A second drag of the now moved point changes nothing.
    EXPECT_FALSE(c->DragCP(kit.store, 1, 1, Vec3<T>(T(0), T(0), T(0)), e_PAxisPersp));
    // The refused drag must leave the store alone as well as return false; its target was the
    // origin, so any write would be visible.
    ExpectNear(kit.store.m_pnts[2].m_pos, Vec3<T>(T(20), T(30), T(7)), T(0));
    // A new point with a free view: all three coordinates, status stays 2.
    EXPECT_TRUE(c->DragCP(kit.store, 0, 0, target, e_PAxisNone));
    ExpectNear(kit.store.m_pnts[0].m_pos, target, T(0));
    EXPECT_EQ(kit.store.m_pnts[0].m_status, ::Pnt<T>::c_new);
    ExpectNear(c->Seg()[0]->PC(0).CalcCp(), target, T(0));
    // The joint's other reference keeps its cached copy until refreshed (only k reloads).
    EXPECT_TRUE(c->DragCP(kit.store, 0, 1, target, e_PAxisPosX));
    // With the view along x, the point keeps its own x and takes y = 30 and z = 40 from the
    // target.
    ExpectNear(kit.store.m_pnts[1].m_pos, Vec3<T>(kit.Pos(1).x, T(30), T(40)), T(0));
}

TYPED_TEST(CurveEdit, DragCPRefusesOtherStatusesAndBadIndexes) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1)}, false);
    Vec3<T> const p(T(9), T(9), T(9));
    // Together with c_elem and c_new in the previous test, this fixes which statuses may be
    // dragged. A refusal changes neither position nor status.
    for (int status :
         {::Pnt<T>::c_host, ::Pnt<T>::c_moved, ::Pnt<T>::c_written, ::Pnt<T>::c_free_copy}) {
        kit.store.m_pnts[0].m_status = status;
        EXPECT_FALSE(c->DragCP(kit.store, 0, 0, p, e_PAxisNone)) << status;
        ExpectNear(kit.store.m_pnts[0].m_pos, kit.Pos(0), T(0));
        EXPECT_EQ(kit.store.m_pnts[0].m_status, status);
    }
    // Out-of-range requests return false instead of reading past the arrays: segment 1 of a
    // one-segment curve, segment -1, and control point 2 of a line that has only 0 and 1.
    EXPECT_FALSE(c->DragCP(kit.store, 1, 0, p, e_PAxisNone));
    EXPECT_FALSE(c->DragCP(kit.store, -1, 0, p, e_PAxisNone));
    EXPECT_FALSE(c->DragCP(kit.store, 0, 2, p, e_PAxisNone));
    // Here the curve indexes are good but the stored index isn't: first one past the end of the
    // store, then -1 for a free control point that has nothing in the store to drag.
    c->SegM()[0]->PM(1).m_pnt = kit.store.Length();
    EXPECT_FALSE(c->DragCP(kit.store, 0, 1, p, e_PAxisNone));
    c->SegM()[0]->PM(1).m_pnt = -1;
    EXPECT_FALSE(c->DragCP(kit.store, 0, 1, p, e_PAxisNone));
}

// ---- Indexes, ids, knots
// ---------------------------------------------------------------------------

TYPED_TEST(CurveEdit, PntAddLegacyShiftsEveryIndex) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = Mixed(kit);
    // A free point is included on purpose. The shift has no special case for -1, which becomes 4
    // and so looks like a real link until the opposite shift brings it back.
    c->SegM()[0]->PM(0).m_pnt = -1;
    auto const before = Snap(*c);
    c->PntAddLegacy(5);
    auto const after = Snap(*c);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].pnt, before[i].pnt + 5);
        ExpectNear(after[i].p, before[i].p, T(0));
    }
    c->PntAddLegacy(-5);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Snap(*c)[i].pnt, before[i].pnt);
}

TYPED_TEST(CurveEdit, SetSegId123NumbersFromFirst) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3), kit.Line(3, 4)}, false);
    for (int k = 0; k < 4; ++k) c->SegM()[k]->m_id = 100 + k;
    // Numbering gives segment k the id first + k, but only where that isn't negative. From -2 the
    // candidates are -2, -1, 0, 1, so segments 0 and 1 keep 100 and 101.
    c->SetSegId123(-2);
    EXPECT_EQ(c->Seg()[0]->m_id, 100);
    EXPECT_EQ(c->Seg()[1]->m_id, 101);
    EXPECT_EQ(c->Seg()[2]->m_id, 0);
    EXPECT_EQ(c->Seg()[3]->m_id, 1);
    c->SetSegId123(7);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c->Seg()[k]->m_id, 7 + k);
    // The smallest int plus 0 to 3 is still negative, so nothing is renumbered and the ids 7 to 10
    // remain.
    c->SetSegId123(std::numeric_limits<int>::min());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c->Seg()[k]->m_id, 7 + k);
}

TYPED_TEST(CurveEdit, NormalizeKnotRescalesCurvedSegments) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve(
        {kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3), kit.Nurbs({4, 5, 6, 7}, 2, false)}, false);
    for (int k = 1; k < 3; ++k) {
        BKnot<T>& kn = *c->SegM()[k]->KnotM();
        // Stretches the knots from [0, 1] to [2, 5], which changes the parameter range but not the
        // shape of the curve.
        for (int j = 0; j < kn.Count(); ++j) kn[j] = T(2) + T(3) * kn[j];
    }
    Vec3<T> mid;
    // Parameter 3.5 is the middle of [2, 5], since 2 + 3 * 0.5 = 3.5. After normalizing, the same
    // point has to appear at 0.5.
    c->Seg()[1]->CalcPnt(mid, T(3.5));
    c->NormalizeKnot(EdgTopo{0, 0, 1});
    EXPECT_EQ(c->Seg()[1]->StartT(), T(0));
    EXPECT_EQ(c->Seg()[1]->EndT(), T(1));
    // The call with an edge selects segment 1 only; segment 2 still starts at 2 until the call
    // without arguments handles the whole curve.
    EXPECT_EQ(c->Seg()[2]->StartT(), T(2));
    Vec3<T> m2;
    c->Seg()[1]->CalcPnt(m2, T(0.5));
    ExpectNear(m2, mid, T(16) * CurveEditTol<T>());
    c->NormalizeKnot();
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(c->Seg()[k]->IsNormalizedKnot()) << k;
}

// ---- Merging
// ---------------------------------------------------------------------------------------

TYPED_TEST(CurveEdit, MergeCurPntsJoinsNearJointsOnly) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 8);             // 0
    store.AddPoint(Vec3<T>(T(1), T(0), T(0)), 8);             // 1
    // The offset is 0.005 on each axis, below the tolerance of 0.01, so this point merges with
    // point 1.
    store.AddPoint(Vec3<T>(T(1.005), T(0.005), T(0.005)), 8); // 2: near 1 on every axis
    store.AddPoint(Vec3<T>(T(2), T(1), T(0)), 8);             // 3
    store.AddPoint(Vec3<T>(T(2), T(1.01), T(0)), 8);          // 4: exactly... see below
    auto c = std::make_unique<NurbsCurve<T>>(store);
    c->MoveSegBB(new LineSegment<T>(store, 0, 1), 2);
    c->MoveSegBB(new LineSegment<T>(store, 2, 3), 2);
    c->m_closed = true; // to see it recomputed
    EXPECT_TRUE(c->MergeCurPnts(T(0.01)));
    // The later control point takes over the index of the earlier one, and its cached position is
    // reloaded to match, here to exactly (1, 0, 0).
    EXPECT_EQ(c->Seg()[1]->Pnt(0), 1);
    ExpectNear(c->Seg()[1]->PC(0).CalcCp(), Vec3<T>(T(1), T(0), T(0)), T(0));
    EXPECT_TRUE(IsJoinedChain(*c, false));
    EXPECT_FALSE(c->m_closed);
    ExpectBoxOfSegs(*c);
    // Nothing left to merge.
    EXPECT_FALSE(c->MergeCurPnts(T(0.01)));
}

TYPED_TEST(CurveEdit, MergeCurPntsDifferenceEqualToToleranceStays) {
    using T = TypeParam;
    Points<T> store;
    // Differences that are exactly representable: 0.25 with tolerance 0.25.
    store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 8);
    // 4 and 0.25 are exact in binary, so the y difference equals the tolerance without rounding,
    // and the test really hits the boundary. The comparison is strict: equal stays separate.
    store.AddPoint(Vec3<T>(T(4), T(0), T(0)), 8);
    store.AddPoint(Vec3<T>(T(4), T(0.25), T(0)), 8);
    store.AddPoint(Vec3<T>(T(8), T(0), T(0)), 8);
    auto c = std::make_unique<NurbsCurve<T>>(store);
    c->MoveSegBB(new LineSegment<T>(store, 0, 1), 2);
    c->MoveSegBB(new LineSegment<T>(store, 2, 3), 2);
    EXPECT_FALSE(c->MergeCurPnts(T(0.25)));
    EXPECT_EQ(c->Seg()[1]->Pnt(0), 2);
    // Just above 0.25, and still distinguishable from it in float.
    EXPECT_TRUE(c->MergeCurPnts(T(0.2500001)));
    EXPECT_EQ(c->Seg()[1]->Pnt(0), 1);
}

TYPED_TEST(CurveEdit, MergeCurPntsClosesATriangleAndMergesWithinSegment) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 8);        // 0
    store.AddPoint(Vec3<T>(T(1), T(0), T(0)), 8);        // 1
    store.AddPoint(Vec3<T>(T(0), T(1), T(0)), 8);        // 2
    store.AddPoint(Vec3<T>(T(0.001), T(0), T(0)), 8);    // 3: the open end, near 0
    store.AddPoint(Vec3<T>(T(0.5), T(0.5), T(0)), 8);    // 4
    store.AddPoint(Vec3<T>(T(0.5), T(0.5001), T(0)), 8); // 5: near 4 inside one segment
    auto c = std::make_unique<NurbsCurve<T>>(store);
    c->MoveSegBB(new LineSegment<T>(store, 0, 1), 3);
    DynamicArray<int> idx;
    // Points 4 and 5 are neighbours inside one segment, 0.0001 apart in y, so this covers merging
    // within a segment as well as at a joint.
    for (int i : {1, 4, 5, 2}) idx.Add(i, 4);
    c->MoveSegBB(new NurbsSegment<T>(store, idx, nullptr, static_cast<e_p>(2), false), 3);
    c->MoveSegBB(new LineSegment<T>(store, 2, 3), 3);
    EXPECT_FALSE(c->m_closed);
    EXPECT_TRUE(c->MergeCurPnts(T(0.01)));
    EXPECT_EQ(c->Seg()[1]->Pnt(2), 4);
    // Point 3 lies 0.001 from point 0, so the end of the last segment is relinked to the start of
    // the first. That shared index is what turns the open chain into a closed one and sets the
    // flag.
    EXPECT_EQ(c->LastP().m_pnt, 0);
    EXPECT_TRUE(c->m_closed);
    EXPECT_TRUE(IsJoinedChain(*c, true));
}

TYPED_TEST(CurveEdit, MergeCurPntsWithOtherCurve) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 8);     // 0
    store.AddPoint(Vec3<T>(T(1), T(0), T(0)), 8);     // 1
    store.AddPoint(Vec3<T>(T(1.001), T(0), T(0)), 8); // 2
    store.AddPoint(Vec3<T>(T(2), T(0), T(0)), 8);     // 3
    store.AddPoint(Vec3<T>(T(50), T(50), T(0)), 8);   // 4
    store.AddPoint(Vec3<T>(T(60), T(50), T(0)), 8);   // 5
    NurbsCurve<T> a(store);
    a.MoveSegBB(new LineSegment<T>(store, 0, 1), 1);
    NurbsCurve<T> b(store);
    b.MoveSegBB(new LineSegment<T>(store, 2, 3), 1);
    b.m_closed = true; // not recomputed by the two-curve form
    NurbsCurve<T> far(store);
    far.MoveSegBB(new LineSegment<T>(store, 4, 5), 1);
    // The nearest points of the two curves are tens of units apart, so nothing merges and b stays
    // as it was for the next call.
    EXPECT_FALSE(b.MergeCurPnts(far, T(0.01)));
    // The direction matters: b is the curve being edited and a supplies the points. b's point 2 at
    // x = 1.001 is relinked to a's point 1 at x = 1.
    EXPECT_TRUE(b.MergeCurPnts(a, T(0.01)));
    EXPECT_EQ(b.Seg()[0]->Pnt(0), 1);
    EXPECT_TRUE(b.m_closed);
    EXPECT_TRUE(BaseSegment<T>::IsLock(*a.Seg()[0], *b.Seg()[0]));
    EXPECT_EQ(a.Seg()[0]->Pnt(1), 1); // the source is not changed
    ExpectBoxOfSegs(b);
}

// ---- Degenerate segments -----------------------------------------------------------------------

TYPED_TEST(CurveEdit, DelSingularSegLegKeepsTheChainJoined) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve(
        {kit.Line(0, 1), kit.Line(1, 1), kit.BSpline({1, 2, 3, 4}, 3), kit.Line(4, 4)}, false);
    // Distinct ids tell afterwards which segments survived, as their positions in the chain shift
    // when others are removed.
    for (int k = 0; k < 4; ++k) c->SegM()[k]->m_id = k;
    BBox<T> const box = c->m_box;
    // Segments 1 and 3 have both ends on one stored point, so they go. Their neighbours already
    // meet at that same point, and so the chain stays joined without relinking.
    EXPECT_TRUE(c->DelSingularSegLeg());
    ASSERT_EQ(c->SegCount(), 2);
    EXPECT_EQ(c->Seg()[0]->m_id, 0);
    EXPECT_EQ(c->Seg()[1]->m_id, 2);
    EXPECT_TRUE(IsJoinedChain(*c, false));
    ExpectNear(c->m_box.max, box.max, T(0));
    EXPECT_FALSE(c->DelSingularSegLeg());
    NurbsCurve<T> empty(kit.store);
    EXPECT_FALSE(empty.DelSingularSegLeg());
    // Free control points at one position are not collapsed onto one stored point.
    NurbsCurve<T> free(kit.store);
    free.MoveSegBB(new LineSegment<T>(kit.Pos(1), kit.Pos(1)), 1);
    EXPECT_FALSE(free.DelSingularSegLeg());
    // Every segment degenerate: nothing remains.
    auto all = kit.Curve({kit.Line(2, 2), kit.Line(3, 3)}, false);
    // Unlike the other cases this leaves a curve with no segments, so callers can't assume that a
    // first segment exists after a true result.
    EXPECT_TRUE(all->DelSingularSegLeg());
    EXPECT_EQ(all->SegCount(), 0);
}

// ---- Repetition along the chord
// --------------------------------------------------------------------

TYPED_TEST(CurveEdit, MultiplyLegLaysCompressedCopiesAlongTheChord) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 4);
    store.AddPoint(Vec3<T>(T(2), T(0), T(0)), 4);
    NurbsCurve<T> line(store);
    line.MoveSegBB(new LineSegment<T>(store, 0, 1), 1);
    // The chord runs from (0, 0, 0) to (2, 0, 0). Each of the two copies is compressed to half its
    // length along the chord, and copy 1 starts at x = 1, so together they span the original
    // chord.
    EXPECT_TRUE(line.MultiplyLeg(2));
    ASSERT_EQ(line.SegCount(), 2);
    ExpectNear(line.Seg()[0]->PC(0).CalcCp(), Vec3<T>(T(0), T(0), T(0)), CurveEditTol<T>());
    ExpectNear(line.Seg()[0]->PC(1).CalcCp(), Vec3<T>(T(1), T(0), T(0)), CurveEditTol<T>());
    ExpectNear(line.Seg()[1]->PC(0).CalcCp(), Vec3<T>(T(1), T(0), T(0)), CurveEditTol<T>());
    ExpectNear(line.Seg()[1]->PC(1).CalcCp(), Vec3<T>(T(2), T(0), T(0)), CurveEditTol<T>());
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j) {
            // The copies are free control points. Linking them to the store would be wrong, as no
            // stored points exist at the new positions.
            EXPECT_EQ(line.Seg()[k]->Pnt(j), -1);
            EXPECT_EQ(line.Seg()[k]->PC(j).m_refresh, -1);
        }

    // A bump: (0,0,0) -> (1,1,0) -> (2,0,0) as a quadratic NURBS with weights.
    DynamicArray<Vec3<T>> pos;
    pos.Add(Vec3<T>(T(0), T(0), T(0)), 3);
    pos.Add(Vec3<T>(T(1), T(1), T(0)), 3);
    pos.Add(Vec3<T>(T(2), T(0), T(0)), 3);
    DynamicArray<T> w;
    for (T x : {T(1), T(2), T(1)}) w.Add(x, 3);
    NurbsCurve<T> bump(store);
    bump.MoveSegBB(new NurbsSegment<T>(pos, &w, static_cast<e_p>(2), false), 1);
    EXPECT_TRUE(bump.MultiplyLeg(2));
    ASSERT_EQ(bump.SegCount(), 2);
    // Only the part along the chord is compressed: the top at (1, 1, 0) goes to x = 0.5 in the
    // first copy and 1.5 in the second, while its height of 1 stays. The weight of 2 is kept as
    // well.
    ExpectNear(bump.Seg()[0]->PC(1).CalcCp(), Vec3<T>(T(0.5), T(1), T(0)),
               T(8) * CurveEditTol<T>());
    ExpectNear(bump.Seg()[1]->PC(1).CalcCp(), Vec3<T>(T(1.5), T(1), T(0)),
               T(8) * CurveEditTol<T>());
    EXPECT_NEAR(bump.Seg()[1]->Weight(1), T(2), CurveEditTol<T>());
    // The copies meet: end of one at the start of the next.
    Vec3<T> e0;
    Vec3<T> s1;
    bump.CalcPnt(e0, 0, bump.Seg()[0]->EndT());
    bump.CalcPnt(s1, 1, bump.Seg()[1]->StartT());
    ExpectNear(e0, s1, T(8) * CurveEditTol<T>());
}

TYPED_TEST(CurveEdit, MultiplyLegRefusalsAndZeroChord) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = Mixed(kit);
    auto const before = Snap(*c);
    // One copy or fewer is refused, as is a closed or empty curve. A refusal must leave the
    // segments and their stored links untouched, because success would have turned the links into
    // -1.
    EXPECT_FALSE(c->MultiplyLeg(1));
    EXPECT_FALSE(c->MultiplyLeg(0));
    EXPECT_FALSE(c->MultiplyLeg(-3));
    c->m_closed = true;
    EXPECT_FALSE(c->MultiplyLeg(3));
    EXPECT_EQ(c->SegCount(), 3);
    EXPECT_EQ(Snap(*c)[0].pnt, before[0].pnt);
    NurbsCurve<T> empty(kit.store);
    EXPECT_FALSE(empty.MultiplyLeg(2));

    // An open curve ending where it starts: n copies lying on the curve itself.
    auto loop = kit.Curve({kit.Line(0, 3), kit.Line(3, 6), kit.Line(6, 0)}, false);
    auto const lb = Snap(*loop);
    EXPECT_TRUE(loop->MultiplyLeg(3));
    ASSERT_EQ(loop->SegCount(), 9);
    auto const la = Snap(*loop);
    for (size_t i = 0; i < la.size(); ++i) {
        // The loop has 6 control points and the result 18, so the modulo maps each copy back to
        // the same original point.
        ExpectNear(la[i].p, lb[i % lb.size()].p, T(0));
        EXPECT_EQ(la[i].pnt, -1);
    }
}

// ---- Arc-length tables
// ----------------------------------------------------------------------------

TYPED_TEST(CurveEdit, ReAllocLengthBuildsOnlyMissingTables) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = Mixed(kit);
    EXPECT_FALSE(c->Seg()[1]->IsLength());
    EXPECT_FALSE(c->Seg()[2]->IsLength());
    // A table built with a coarse tolerance beforehand makes a rebuild detectable: if the call
    // replaced it, the length would normally change from the saved value.
    c->SegM()[2]->AllocLength(T(0.1));
    T const coarse = c->Seg()[2]->CalcLength();
    c->ReAllocLength();
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(c->Seg()[k]->IsLength()) << k;
    EXPECT_EQ(c->Seg()[2]->CalcLength(), coarse);
    // The table built is the one of tolerance 1e-10.
    std::unique_ptr<BaseSegment<T>> ref(kit.BSpline({1, 2, 3, 4, 5}, 3));
    ref->AllocLength(T(1e-10));
    // Exact equality is reasonable because both tables come from the same control points with the
    // same tolerance.
    EXPECT_EQ(c->Seg()[1]->CalcLength(), ref->CalcLength());
}

// ---- Queries
// ---------------------------------------------------------------------------------------

TYPED_TEST(CurveEdit, IsCurveEqualForwardBackwardAndCounts) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto a = Mixed(kit);
    auto b = Mixed(kit);
    EXPECT_TRUE(a->IsCurveEqual(*b, CurveEditTol<T>()));
    // Equality ignores direction, so a reversed copy has to match, and the answer must be the same
    // whichever curve is asked.
    b->Reverse();
    EXPECT_TRUE(a->IsCurveEqual(*b, CurveEditTol<T>()));
    EXPECT_TRUE(b->IsCurveEqual(*a, CurveEditTol<T>()));
    // Stored indexes are not compared.
    b->PntAddLegacy(100);
    EXPECT_TRUE(a->IsCurveEqual(*b, CurveEditTol<T>()));
    // One more segment on either side.
    b->MoveSegBB(kit.Line(8, 9), 1);
    EXPECT_FALSE(a->IsCurveEqual(*b, CurveEditTol<T>()));
    EXPECT_FALSE(b->IsCurveEqual(*a, CurveEditTol<T>()));
    NurbsCurve<T> e1(kit.store);
    NurbsCurve<T> e2(kit.store);
    // Two curves without segments are equal, but an empty one doesn't equal a filled one.
    EXPECT_TRUE(e1.IsCurveEqual(e2, CurveEditTol<T>()));
    EXPECT_FALSE(e1.IsCurveEqual(*a, CurveEditTol<T>()));
    // A moved control point beyond the tolerance breaks equality; within it, it does not.
    auto c = Mixed(kit);
    // The shift of 0.01 in y lies between the two tolerances used next, 0.001 and 0.02, so only
    // the tolerance decides the result.
    c->SegM()[1]->PM(2).MoveCp(Vec3<T>(T(0), T(0.01), T(0)));
    EXPECT_FALSE(a->IsCurveEqual(*c, T(0.001)));
    EXPECT_TRUE(a->IsCurveEqual(*c, T(0.02)));
}

TYPED_TEST(CurveEdit, IsNaNFindsANaNAnywhere) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = Mixed(kit);
    EXPECT_FALSE(c->IsNaN());
    for (int k = 0; k < 3; ++k) {
        // A new curve for each k, so the NaN sits in exactly one segment. That covers the line,
        // the B-spline and the NURBS separately, and a search that stopped at the first segment
        // would fail.
        auto d = Mixed(kit);
        Vec3<T> p = d->Seg()[k]->PC(1).CalcCp();
        p.y = std::numeric_limits<T>::quiet_NaN();
        d->SegM()[k]->PM(1).ChangeCp(p);
        EXPECT_TRUE(d->IsNaN()) << k;
    }
    NurbsCurve<T> empty(kit.store);
    EXPECT_FALSE(empty.IsNaN());
}

TYPED_TEST(CurveEdit, CountsAndPolylineTest) {
    using T = TypeParam;
    CurveKit<T> kit;
    NurbsCurve<T> empty(kit.store);
    EXPECT_FALSE(empty.IsValidCount());
    // An empty curve counts as a polyline because no segment contradicts it, yet its count isn't
    // valid. Code that needs segments has to test the count as well.
    EXPECT_TRUE(empty.IsPolyLine());
    EXPECT_EQ(empty.CalculateMaxPntCount(), 0);
    auto c = Mixed(kit);
    EXPECT_TRUE(c->IsValidCount());
    EXPECT_FALSE(c->IsPolyLine());
    // Joints are counted once per segment, so this is an upper bound: 11 here, against the 9
    // stored points that ExportPnt lists.
    EXPECT_EQ(c->CalculateMaxPntCount(), 2 + 5 + 4);
    // A B-spline of degree 1 on two points is straight, so the polyline test can't go by segment
    // type alone.
    auto poly = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.BSpline({2, 3}, 1)}, false);
    EXPECT_TRUE(poly->IsPolyLine());
    EXPECT_EQ(poly->CalculateMaxPntCount(), 6);
    BaseCurve<T> const& base = *poly;
    EXPECT_TRUE(base.IsPolyLine());
    // A segment with fewer than two control points makes the count invalid.
    auto bad = kit.Curve({kit.Line(0, 1), new BSplineSegment<T>()}, false);
    EXPECT_FALSE(bad->IsValidCount());
    EXPECT_FALSE(bad->IsPolyLine());
}

TYPED_TEST(CurveEdit, ExportPntListsEveryStoredPointOnce) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto open = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    DynamicArray<int> out;
    open->ExportPnt(out);
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 2);
    // Room for the upper bound is reserved even though the shared joint makes the list shorter: 4
    // control points, 3 entries.
    EXPECT_GE(out.Capacity(), open->CalculateMaxPntCount());

    auto tri = kit.Curve({kit.Line(3, 4), kit.Line(4, 5), kit.Line(5, 3)}, true);
    DynamicArray<int> t;
    tri->ExportPnt(t);
    // The last line ends on point 3, where the first began. In a closed curve that repeated index
    // is left out.
    ASSERT_EQ(t.Length(), 3);
    EXPECT_EQ(t[0], 3);
    EXPECT_EQ(t[1], 4);
    EXPECT_EQ(t[2], 5);

    // Appended behind what the array holds.
    DynamicArray<int> pre;
    pre.Add(42, 1);
    auto mixed = Mixed(kit);
    mixed->ExportPnt(pre);
    // The existing 42 stays in front, followed by points 0 to 8, with joints 1 and 5 listed once
    // each.
    ASSERT_EQ(pre.Length(), 1 + 9);
    EXPECT_EQ(pre[0], 42);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(pre[1 + i], i);

    // Free points give -1 as they are; a curve without segments adds nothing.
    DynamicArray<int> f;
    NurbsCurve<T> free(kit.store);
    free.MoveSegBB(new LineSegment<T>(kit.Pos(0), kit.Pos(1)), 1);
    free.ExportPnt(f);
    ASSERT_EQ(f.Length(), 2);
    EXPECT_EQ(f[0], -1);
    EXPECT_EQ(f[1], -1);
    NurbsCurve<T> empty(kit.store);
    empty.ExportPnt(f);
    EXPECT_EQ(f.Length(), 2);
}

TYPED_TEST(CurveEdit, WangSumKnownValues) {
    using T = TypeParam;
    Points<T> store;
    NurbsCurve<T> empty(store);
    // A nonzero start value shows that an empty curve leaves the sum as it is, rather than
    // resetting it.
    unsigned sum = 0x12345678u;
    empty.WangSumF32_Pw(sum);
    EXPECT_EQ(sum, 0x12345678u);

    NurbsCurve<T> zero(store);
    // Two control points at the origin, each contributing three zero words. Zero words still
    // change the sum, so the number of points counts even when all coordinates are zero.
    zero.MoveSegBB(new LineSegment<T>(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0))), 1);
    sum = 0;
    zero.WangSumF32_Pw(sum);
    EXPECT_EQ(sum, 0x4777B884u);

    // The single points of the description, folded word by word by the reference form.
    uint32_t r = 0;
    for (float v : {0.f, 0.f, 0.f}) r = RefWang(r, v);
    // These two constants check RefWang itself, which the next test relies on as its reference.
    EXPECT_EQ(r, 0xEB7F1480u);
    r = 0;
    for (float v : {1.f, 2.f, 3.f}) r = RefWang(r, v);
    EXPECT_EQ(r, 0x2130368Du);
}

TYPED_TEST(CurveEdit, WangSumFollowsGeometryOnly) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto a = Mixed(kit);
    auto b = Mixed(kit);
    unsigned ha = 0;
    unsigned hb = 0;
    a->WangSumF32_Pw(ha);
    b->WangSumF32_Pw(hb);
    EXPECT_EQ(ha, hb);
    // The reference form over the same words: line (x, y, z) per point, B-spline the same,
    // NURBS (xw, yw, zw, w).
    uint32_t r = 0;
    for (int k = 0; k < a->SegCount(); ++k) {
        BaseSegment<T> const& s = *a->Seg()[k];
        for (int j = 0; j < s.Count(); ++j) {
            // Only NURBS segments contribute the weight, and they do so with homogeneous
            // coordinates. The word order here has to match the curve's exactly, since the fold
            // depends on order.
            if (s.IsNSEG()) {
                Vec4<T> pw;
                s.CalcPw4(pw, j);
                // Each coordinate is narrowed to float first, so for double, differences too small
                // for float don't affect the sum.
                for (T v : {pw.x, pw.y, pw.z, pw.w}) r = RefWang(r, float(v));
            } else {
                Vec3<T> p = s.PC(j).CalcCp();
                for (T v : {p.x, p.y, p.z}) r = RefWang(r, float(v));
            }
        }
    }
    EXPECT_EQ(ha, r);
    // Stored indexes, ids, knots' scale and boxes do not count.
    b->PntAddLegacy(3);
    b->SetSegId123(10);
    b->m_box.valid = false;
    hb = 0;
    b->WangSumF32_Pw(hb);
    EXPECT_EQ(ha, hb);
    // Geometry changes do.
    unsigned const h0 = ha;
    a->MoveCp(Vec3<T>(T(0), T(0), T(0.5)));
    ha = 0;
    a->WangSumF32_Pw(ha);
    EXPECT_NE(ha, h0);
    auto c = Mixed(kit);
    // A change of weight with the positions kept must still alter the sum.
    c->SegM()[2]->ChangeWeight(1, T(3));
    unsigned hc = 0;
    c->WangSumF32_Pw(hc);
    EXPECT_NE(hc, h0);
    // Order of segments matters.
    auto d = Mixed(kit);
    // The reversed curve equals the original for IsCurveEqual but not for the sum, so unequal sums
    // don't prove that two curves differ in shape.
    d->Reverse();
    unsigned hd = 0;
    d->WangSumF32_Pw(hd);
    EXPECT_NE(hd, h0);
}
