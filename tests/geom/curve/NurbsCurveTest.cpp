// The curve element itself: construction, the segment container, closed and locked states,
// box and bubble refresh, validity, equality, type codes and the curve record, alone and
// inside a model record.

#include "NurbsCurveKit.h"
#include "geom/elem/Nurbs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

template <class T>
class NurbsCurveT : public ::testing::Test {};
TYPED_TEST_SUITE(NurbsCurveT, CurveRealTypes);

namespace {

template <class T>
void ExpectBoxEq(BBox<T> const& a, BBox<T> const& b) {
    EXPECT_EQ(a.valid, b.valid);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.min[k], b.min[k]);
        EXPECT_EQ(a.max[k], b.max[k]);
    }
}

constexpr double c_ver = 2020.0;

} // namespace

// ---- Construction and the empty curve ----------------------------------------------------------

TYPED_TEST(NurbsCurveT, EmptyCurveStateAndRecord) {
    using T = TypeParam;
    CurveKit<T> kit;
    NurbsCurve<T> c(kit.store);
    EXPECT_EQ(c.SegCount(), 0);
    EXPECT_FALSE(c.m_closed);
    EXPECT_EQ(c.m_points, &kit.store);
    EXPECT_EQ(c.m_host_pol, nullptr);
    EXPECT_EQ(c.m_mat, -1);
    EXPECT_EQ(c.m_sketch_col, -1);
    EXPECT_EQ(c.m_elem_i, -1);
    EXPECT_FALSE(c.m_box.valid);
    EXPECT_EQ(static_cast<int>(c.m_bubble.axis), -1);
    EXPECT_FALSE(c.CalcClosedLocked());
    EXPECT_FALSE(c.IsValid());
    EXPECT_FALSE(c.IsClosed());

    // Box and bubble stay as they were without segments.
    c.m_box.Set2Pnt(Vec3<T>(T(1), T(2), T(3)), Vec3<T>(T(4), T(5), T(6)));
    BBox<T> const before = c.m_box;
    c.RefreshBox();
    ExpectBoxEq(c.m_box, before);
    c.RefreshBoxRecur();
    ExpectBoxEq(c.m_box, before);
    c.RefreshBubble(e_PAxisPosZ);
    EXPECT_EQ(static_cast<int>(c.m_bubble.axis), -1);
    // The fitted box of no segment is the empty extent marked valid.
    c.RefreshBoxFit();
    EXPECT_TRUE(c.m_box.valid);
    EXPECT_EQ(c.m_box.min.x, std::numeric_limits<T>::max());
    EXPECT_EQ(c.m_box.max.x, -std::numeric_limits<T>::max());

    // Header (material, sketch colour) and a count of 0.
    CurveBytes const b = CurveExportBytes(c);
    ASSERT_EQ(b.size(), 12u);
    int v[3];
    std::memcpy(v, b.data(), 12);
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[1], -1);
    EXPECT_EQ(v[2], 0);
    NurbsCurve<T> back(kit.store);
    back.m_closed = true;
    ASSERT_TRUE(CurveImportBytes(back, b, c_ver));
    EXPECT_EQ(back.SegCount(), 0);
    EXPECT_FALSE(back.m_closed);
}

TYPED_TEST(NurbsCurveT, ConstructorsTakeOverSegments) {
    using T = TypeParam;
    CurveKit<T> kit;
    // One segment: the box is the segment's, the flag as given.
    BaseSegment<T>* s = kit.BSpline({0, 1, 2, 3}, 3);
    BBox<T> const sbox = s->m_box;
    NurbsCurve<T> one(kit.store, s, true);
    ASSERT_EQ(one.SegCount(), 1);
    EXPECT_EQ(one.Seg()[0], s);
    EXPECT_TRUE(one.m_closed);
    ExpectBoxEq(one.m_box, sbox);

    // A container: moved in order, the source keeps its count with null slots, box refreshed.
    Container<BaseSegment<T>> src;
    BaseSegment<T>* a = kit.Line(3, 4);
    BaseSegment<T>* b = kit.Nurbs({4, 5, 6}, 2, false);
    src.m_items = MoveItemToCont(src.m_items, src.m_count, src.m_capacity, a, 2);
    src.m_items = MoveItemToCont(src.m_items, src.m_count, src.m_capacity, b, 2);
    NurbsCurve<T> two(kit.store, src, false);
    EXPECT_EQ(src.Length(), 2);
    EXPECT_EQ(src[0], nullptr);
    EXPECT_EQ(src[1], nullptr);
    ASSERT_EQ(two.SegCount(), 2);
    EXPECT_EQ(two.Seg()[0], a);
    EXPECT_EQ(two.Seg()[1], b);
    EXPECT_FALSE(two.m_closed);
    BBox<T> u = a->m_box;
    u.AddBox(b->m_box);
    ExpectBoxEq(two.m_box, u);

    // A polyline over stored points: lines share their joints; closed goes back to the start.
    DynamicArray<int> idx;
    for (int i : {2, 5, 7}) idx.Add(i, 3);
    NurbsCurve<T> open(kit.store, idx, false);
    ASSERT_EQ(open.SegCount(), 2);
    EXPECT_FALSE(open.m_closed);
    EXPECT_TRUE(open.Seg()[0]->IsLSEG());
    EXPECT_EQ(open.Seg()[0]->Pnt(0), 2);
    EXPECT_EQ(open.Seg()[1]->Pnt(1), 7);
    EXPECT_TRUE(open.IsValidShaP());
    EXPECT_FALSE(open.CalcClosedLocked());
    EXPECT_TRUE(open.m_box.valid);
    EXPECT_EQ(open.m_box.max.x, T(7));
    NurbsCurve<T> closed(kit.store, idx, true);
    ASSERT_EQ(closed.SegCount(), 3);
    EXPECT_TRUE(closed.m_closed);
    EXPECT_EQ(closed.Seg()[2]->Pnt(1), 2);
    EXPECT_TRUE(closed.CalcClosedLocked());
    EXPECT_TRUE(closed.IsValidShaP());
    // Fewer than two indexes make no line.
    DynamicArray<int> single;
    single.Add(4, 1);
    NurbsCurve<T> none(kit.store, single, true);
    EXPECT_EQ(none.SegCount(), 0);
}

// ---- Closed and locked states ------------------------------------------------------------------

TYPED_TEST(NurbsCurveT, ClosedStateFromSegments) {
    using T = TypeParam;
    CurveKit<T> kit;
    // A single line whose two ends are one stored point: a line is never locked.
    {
        auto c = kit.Curve({kit.Line(3, 3)}, false);
        EXPECT_FALSE(c->CalcClosedLocked());
    }
    // A single B-spline with more than two points, first and last on one stored point: closed
    // (locked) while the segment is not periodic.
    {
        auto c = kit.Curve({kit.BSpline({1, 2, 3, 4, 1}, 3)}, false);
        EXPECT_FALSE(c->Seg()[0]->m_closed);
        EXPECT_TRUE(c->CalcClosedLocked());
        c->RefreshClosed();
        EXPECT_TRUE(c->IsIhClosedLocked());
        EXPECT_FALSE(c->IsClosed());
        EXPECT_FALSE(c->IsClosedRaw());
    }
    // A single periodic NURBS segment.
    {
        auto c = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, true)}, false);
        ASSERT_TRUE(c->Seg()[0]->m_closed);
        EXPECT_TRUE(c->CalcClosedLocked());
        EXPECT_FALSE(c->IsClosed()); // the flag is not set yet
        c->RefreshClosed();
        EXPECT_TRUE(c->IsClosed());
        EXPECT_TRUE(c->IsClosedRaw());
    }
    // Two segments joined end to start, and the same with another refresh state at the end.
    {
        auto c = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.BSpline({3, 4, 5, 6, 0}, 3)}, false);
        EXPECT_TRUE(c->CalcClosedLocked());
        c->LastPM().m_refresh = 3;
        EXPECT_FALSE(c->CalcClosedLocked());
        c->LastPM().m_refresh = c->Seg()[0]->PC(0).m_refresh;
        // A first reference without a stored point never closes.
        c->SegM()[0]->PM(0).m_pnt = -1;
        c->LastPM().m_pnt = -1;
        EXPECT_FALSE(c->CalcClosedLocked());
    }
    // Open chain.
    {
        auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, true);
        EXPECT_FALSE(c->CalcClosedLocked());
        c->RefreshClosed();
        EXPECT_FALSE(c->m_closed);
        EXPECT_FALSE(c->IsIhClosedLocked());
    }
}

TYPED_TEST(NurbsCurveT, RefreshOverlapOnlyForClosedSingleSegment) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, true)}, false);
    BaseSegment<T>& s = *c->SegM()[0];
    int const tp = s.TpCount();
    ASSERT_EQ(tp, 4);
    s.PM(tp).m_pnt = 9; // spoil an overlap point
    c->RefreshOverlapP();
    EXPECT_EQ(s.PC(tp).m_pnt, 9); // not closed: nothing
    c->m_closed = true;
    c->RefreshOverlapP();
    EXPECT_EQ(s.PC(tp).m_pnt, s.PC(0).m_pnt);
}

// ---- Container, box and bubble -----------------------------------------------------------------

TYPED_TEST(NurbsCurveT, MoveSegResetAndBoxes) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 5)}, false);
    c->m_mat = 4;
    c->RefreshBubble(e_PAxisPosZ);
    c->Reset();
    EXPECT_EQ(c->SegCount(), 0);
    EXPECT_FALSE(c->m_box.valid);
    EXPECT_EQ(static_cast<int>(c->m_bubble.axis), -1);
    EXPECT_EQ(c->m_mat, 4);
    // After Reset the box is copied from the first segment taken over, not grown.
    BaseSegment<T>* s = kit.Line(6, 8);
    EXPECT_EQ(c->MoveSegBB(s, 4), 0);
    ExpectBoxEq(c->m_box, s->m_box);
    EXPECT_EQ(c->MoveSegBB(kit.Line(8, 2), 4), 1);
    EXPECT_EQ(c->m_box.min.x, T(2));
    EXPECT_EQ(c->m_box.max.x, T(8));
    // Reset kept the array (2 slots); a full array grows by the given step.
    EXPECT_EQ(c->Seg().Capacity(), 2);
    EXPECT_EQ(c->MoveSegBB(kit.Line(2, 3), 4), 2);
    EXPECT_EQ(c->Seg().Capacity(), 6);
    delete c->SegM()[2];
    c->SegM()[2] = nullptr;
    c->SegM().m_count = 2;

    // RefreshBox: the first segment's validity wins.
    c->SegM()[0]->m_box.valid = false;
    c->RefreshBox();
    EXPECT_FALSE(c->m_box.valid);
    // RefreshBoxRecur recomputes every segment box first.
    c->SegM()[1]->m_box.Set2Pnt(Vec3<T>(T(-50), T(-50), T(-50)), Vec3<T>(T(50), T(50), T(50)));
    c->RefreshBoxRecur();
    EXPECT_TRUE(c->m_box.valid);
    EXPECT_EQ(c->m_box.min.x, T(2));
    EXPECT_EQ(c->m_box.max.x, T(8));
    EXPECT_EQ(c->m_box.max.y, CurveKit<T>::Pos(8).y);

    // Fitted box of a curved segment lies within the control-point box.
    auto f = kit.Curve({kit.BSpline({0, 4, 8}, 2)}, false);
    BBox<T> const cp = f->m_box;
    f->RefreshBoxFit();
    EXPECT_TRUE(f->m_box.valid);
    EXPECT_LE(f->m_box.max.y, cp.max.y);
    EXPECT_GE(f->m_box.min.y, cp.min.y);
    EXPECT_EQ(f->m_box.max.x, T(8));

    // Bubble: the element's and every segment's, for the axis.
    c->RefreshBubble(e_PAxisPosX);
    EXPECT_EQ(c->m_bubble.axis, e_PAxisPosX);
    EXPECT_EQ(c->Seg()[0]->m_bubble.axis, e_PAxisPosX);
    EXPECT_EQ(c->Seg()[1]->m_bubble.axis, e_PAxisPosX);
}

TYPED_TEST(NurbsCurveT, SegmentLookups) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.BSpline({1, 2, 3}, 2), kit.Line(3, 7)}, false);
    c->SegM()[1]->m_id = 42;
    c->SegM()[2]->m_id = 42;
    EXPECT_EQ(c->FindSegI(42), 1);
    EXPECT_EQ(c->FindSegI(7), -1);
    EXPECT_EQ(c->LastP().m_pnt, 7);
    EXPECT_EQ(&c->LastPM(), &c->SegM()[2]->PM(1));
    PntTopo t;
    t.m_edg = 2;
    t.m_pt = 1;
    EXPECT_TRUE(c->IsLastPnt(t));
    t.m_pt = 0;
    EXPECT_FALSE(c->IsLastPnt(t));
    t.m_edg = 1;
    t.m_pt = 2;
    EXPECT_FALSE(c->IsLastPnt(t));
}

// ---- Validity, joints, equality, type codes
// ------------------------------------------------------

TYPED_TEST(NurbsCurveT, ValidityAndJoints) {
    using T = TypeParam;
    CurveKit<T> kit(10);
    auto c = kit.Curve({kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3)}, false);
    EXPECT_TRUE(c->IsValid());
    EXPECT_TRUE(c->IsValidShaP());
    // A joint that no longer shares its stored point, then repaired.
    c->SegM()[1]->PM(0).m_pnt = 5;
    EXPECT_FALSE(c->IsValidShaP());
    c->FixShaP();
    EXPECT_TRUE(c->IsValidShaP());
    EXPECT_EQ(c->Seg()[1]->Pnt(0), 1);
    // The closing joint counts only when closed.
    c->m_closed = true;
    EXPECT_FALSE(c->IsValidShaP());
    c->FixShaP();
    EXPECT_TRUE(c->IsValidShaP());
    EXPECT_EQ(c->Seg()[0]->Pnt(0), 4);

    // A reference beyond the store is not valid.
    auto bad = kit.Curve({kit.Line(0, 1)}, false);
    bad->SegM()[0]->PM(1).m_pnt = 10;
    EXPECT_FALSE(bad->IsValid());
    // A degenerate segment (all points on one stored point) is not valid.
    auto deg = kit.Curve({kit.Line(0, 1), kit.BSpline({1, 1, 1}, 2)}, false);
    EXPECT_FALSE(deg->IsValid());
    auto lineDeg = kit.Curve({kit.Line(2, 2)}, false);
    EXPECT_FALSE(lineDeg->IsValid());
}

TYPED_TEST(NurbsCurveT, EqualityAndTypeCodes) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto make = [&kit] {
        return kit.Curve(
            {kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3), kit.Nurbs({4, 5, 6}, 2, false)}, false);
    };
    auto a = make();
    auto b = make();
    EXPECT_TRUE(a->IsEqual(*b));
    b->m_sketch_col = 5;
    b->m_elem_i = 9;
    b->m_box.valid = false;
    EXPECT_TRUE(a->IsEqual(*b));
    b->m_closed = true;
    EXPECT_FALSE(a->IsEqual(*b));
    b->m_closed = false;
    b->m_mat = 2;
    EXPECT_FALSE(a->IsEqual(*b));
    b->m_mat = -1;
    b->SegM()[1]->PM(2).m_pnt = 8;
    EXPECT_FALSE(a->IsEqual(*b));
    auto shorter = kit.Curve({kit.Line(0, 1)}, false);
    EXPECT_FALSE(a->IsEqual(*shorter));
    EXPECT_FALSE(shorter->IsEqual(*a));

    EXPECT_EQ(a->Type(), e_ElemCurve);
    EXPECT_EQ(static_cast<int>(a->Type()), 1);
    EXPECT_EQ(static_cast<unsigned>(a->Flag()), 2u);
    EXPECT_EQ(static_cast<unsigned>(a->ElemSNapMask()), 0x1000u);
    EXPECT_EQ(a->Orient(), e_CwAcw::c_undecided);
    EXPECT_FALSE(a->IsOrient());
    a->Log("curve", 3); // forwards to the segments; writes nothing of its own
}

TYPED_TEST(NurbsCurveT, CopyAndClone) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto src = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.BSpline({3, 4, 5, 0}, 2)}, true);
    src->m_mat = 3;
    src->m_sketch_col = 6;
    src->m_elem_i = 11;
    src->m_box.Set2Pnt(Vec3<T>(T(-1), T(-1), T(-1)), Vec3<T>(T(1), T(1), T(1)));

    // Segments already in the curve stay in front.
    auto dst = kit.Curve({kit.Line(7, 8)}, false);
    dst->Copy(*src);
    ASSERT_EQ(dst->SegCount(), 3);
    EXPECT_TRUE(dst->Seg()[0]->IsLSEG());
    EXPECT_NE(dst->Seg()[1], src->Seg()[0]);
    EXPECT_TRUE(dst->Seg()[1]->IsEqual(*src->Seg()[0]));
    EXPECT_TRUE(dst->Seg()[2]->IsEqual(*src->Seg()[1]));
    EXPECT_TRUE(dst->m_closed);
    EXPECT_EQ(dst->m_mat, 3);
    EXPECT_EQ(dst->m_sketch_col, 6);
    EXPECT_EQ(dst->m_elem_i, 11);
    ExpectBoxEq(dst->m_box, src->m_box);

    // The clone onto another store: same curve, own segments, the other store.
    CurveKit<T> other;
    std::unique_ptr<Element<T>> cl(src->Clone(other.store));
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->m_points, &other.store);
    EXPECT_TRUE(cl->IsEqual(*src));
    EXPECT_TRUE(src->IsEqual(*cl));
    std::unique_ptr<Element<T>> same(src->Clone());
    EXPECT_EQ(same->m_points, &kit.store);
}

// ---- The curve record --------------------------------------------------------------------------

TYPED_TEST(NurbsCurveT, RecordRoundTrip) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve(
        {kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3), kit.Nurbs({4, 5, 6, 0}, 2, false)}, false);
    c->m_mat = 7;
    c->m_sketch_col = 2;
    bool ok = false;
    CurveBytes const b = CurveExportBytes(*c, &ok);
    ASSERT_TRUE(ok);
    // Header, count 3, then the first segment's type code.
    int head[4];
    std::memcpy(head, b.data(), sizeof(head));
    EXPECT_EQ(head[0], 7);
    EXPECT_EQ(head[1], 2);
    EXPECT_EQ(head[2], 3);
    EXPECT_EQ(head[3], 0);

    NurbsCurve<T> back(kit.store);
    unsigned long long used = 0;
    ASSERT_TRUE(CurveImportBytes(back, b, c_ver, &used));
    EXPECT_EQ(used, b.size());
    // The reader reloads every position from the store and recomputes the segment boxes; the
    // source does the same so that the two compare exactly (weighted positions round).
    for (int k = 0; k < c->SegCount(); ++k) {
        c->SegM()[k]->RefreshP(kit.store);
        c->SegM()[k]->RefreshBox();
    }
    EXPECT_FALSE(back.IsEqual(*c)); // the reader found the end joined to the start
    c->RefreshClosed();
    EXPECT_TRUE(c->m_closed);
    for (int k = 0; k < c->SegCount(); ++k) EXPECT_TRUE(back.Seg()[k]->IsEqual(*c->Seg()[k])) << k;
    EXPECT_TRUE(back.IsEqual(*c));
    EXPECT_EQ(back.m_sketch_col, 2);
    // The reader derives closed (the end is joined to the start) and the box.
    EXPECT_TRUE(back.m_closed);
    c->RefreshBox();
    ExpectBoxEq(back.m_box, c->m_box);
    EXPECT_EQ(back.Seg()[1]->SegType(), e_SegBSpline);
    EXPECT_EQ(back.Seg()[2]->SegType(), e_SegNurbs);
    // The data version goes to the header: before 2018.494 there is no sketch colour.
    NurbsCurve<T> old(kit.store);
    CurveBytes oldRec;
    int const mat = 5;
    int const zero = 0;
    oldRec.resize(8);
    std::memcpy(oldRec.data(), &mat, 4);
    std::memcpy(oldRec.data() + 4, &zero, 4);
    ASSERT_TRUE(CurveImportBytes(old, oldRec, 2018.0));
    EXPECT_EQ(old.m_mat, 5);
    EXPECT_EQ(old.m_sketch_col, -1);
    EXPECT_EQ(old.SegCount(), 0);
}

TYPED_TEST(NurbsCurveT, RecordDerivesClosedAndReloadsPositions) {
    using T = TypeParam;
    CurveKit<T> kit;
    // Built closed, but the end does not share the start's stored point: read back open.
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, true);
    CurveBytes const b = CurveExportBytes(*c);
    // The store moves a point meanwhile: the reader reloads positions from the store.
    kit.store.m_pnts[1].m_pos = Vec3<T>(T(0), T(9), T(0));
    NurbsCurve<T> back(kit.store);
    ASSERT_TRUE(CurveImportBytes(back, b, c_ver));
    EXPECT_FALSE(back.m_closed);
    EXPECT_EQ(back.Seg()[0]->PC(1).CalcCp().y, T(9));
    EXPECT_EQ(back.m_box.max.y, T(9));
    // A periodic segment is read back periodic, and the curve closed.
    auto p = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, true)}, false);
    NurbsCurve<T> pb(kit.store);
    ASSERT_TRUE(CurveImportBytes(pb, CurveExportBytes(*p), c_ver));
    EXPECT_TRUE(pb.Seg()[0]->m_closed);
    EXPECT_TRUE(pb.m_closed);
    EXPECT_TRUE(pb.IsClosed());
}

TYPED_TEST(NurbsCurveT, DamagedRecordsFailCleanly) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve(
        {kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3), kit.Nurbs({4, 5, 6}, 2, false)}, false);
    CurveBytes const b = CurveExportBytes(*c);
    // Every truncation fails (never reads past the data: the sanitizer watches).
    for (size_t n = 0; n < b.size(); ++n) {
        NurbsCurve<T> back(kit.store);
        CurveBytes const cut(b.begin(), b.begin() + static_cast<long>(n));
        EXPECT_FALSE(CurveImportBytes(back, cut, c_ver)) << "length " << n;
    }
    // An unknown segment type fails; the segments before it have been read.
    {
        CurveBytes bad = b;
        // The third type code follows the first two entries.
        CurveBytes const twoSegs =
            CurveExportBytes(*kit.Curve({kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3)}, false));
        size_t const third = twoSegs.size();
        int const three = 3;
        std::memcpy(bad.data() + third, &three, 4);
        NurbsCurve<T> back(kit.store);
        EXPECT_FALSE(CurveImportBytes(back, bad, c_ver));
        EXPECT_EQ(back.SegCount(), 2);
        // A negative type at the first entry (after header and count).
        int const minus = -1;
        std::memcpy(bad.data() + 12, &minus, 4);
        NurbsCurve<T> back2(kit.store);
        EXPECT_FALSE(CurveImportBytes(back2, bad, c_ver));
        EXPECT_EQ(back2.SegCount(), 0);
    }
    // Counts: zero or less reads no entry; a huge count with little data fails without
    // reserving for it.
    for (int count : {0, -5, 1 << 30, std::numeric_limits<int>::max()}) {
        CurveBytes rec(12);
        int const h[3] = {-1, -1, count};
        std::memcpy(rec.data(), h, 12);
        NurbsCurve<T> back(kit.store);
        bool const ok = CurveImportBytes(back, rec, c_ver);
        EXPECT_EQ(ok, count <= 0) << count;
        EXPECT_EQ(back.SegCount(), 0);
        EXPECT_LT(back.Seg().Capacity(), 16);
    }
}

// A B-spline or NURBS segment record may hold no control points and no knots; a curve cannot
// hold such a segment, wherever it stands among the others, since its ends are looked up.
TYPED_TEST(NurbsCurveT, EmptySegmentsMakeTheCurveRecordFail) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto raw = [](int v) {
        CurveBytes b(4);
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    auto cat = [](std::initializer_list<CurveBytes> parts) {
        CurveBytes all;
        for (CurveBytes const& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // No references, then a knot record of degree 1 with no values.
    CurveBytes const emptySeg = cat({raw(0), raw(1), raw(0)});
    CurveBytes const line = CurveExportBytes(*kit.Curve({kit.Line(0, 1)}, false));
    CurveBytes const lineSeg(line.begin() + 16, line.end()); // past header, count and type
    struct Case {
        char const* what;
        int kind;
        bool first;
        int count;
    } const cases[] = {
        {"lone B-spline", e_SegBSpline, true, 1},
        {"lone NURBS", e_SegNurbs, true, 1},
        {"B-spline after a line", e_SegBSpline, false, 2},
        {"NURBS after a line", e_SegNurbs, false, 2},
        {"B-spline before a line", e_SegBSpline, true, 2},
    };
    for (Case const& c : cases) {
        CurveBytes rec = cat({raw(-1), raw(-1), raw(c.count)});
        if (!c.first) rec = cat({rec, raw(e_SegLine), lineSeg});
        rec = cat({rec, raw(c.kind), emptySeg});
        if (c.first && c.count == 2) rec = cat({rec, raw(e_SegLine), lineSeg});
        NurbsCurve<T> back(kit.store);
        EXPECT_FALSE(CurveImportBytes(back, rec, c_ver)) << c.what;
        // Only the line read before the empty segment stays.
        EXPECT_EQ(back.SegCount(), c.first ? 0 : 1) << c.what;
    }
    // The same segment inside a model record, as the fuzzer found it: no points, no UV
    // entries, one curve element with one empty B-spline segment.
    CurveBytes const model = cat({raw(0), raw(0), raw(1), raw(e_ElemCurve), raw(0), raw(0), raw(1),
                                  raw(e_SegBSpline), emptySeg, raw(0), raw(0)});
    Nurbs<T> m;
    MemBlock stream(64);
    MemBlockW w(stream);
    w.WriteNextRaw(model.data(), model.size());
    MemBlockR r(stream);
    EXPECT_FALSE(m.Import(r, Nurbs<T>::c_data_ver));
    EXPECT_EQ(m.m_elems.Length(), 0);
}

// ---- The curve inside a model record ------------------------------------------------------------

TYPED_TEST(NurbsCurveT, ModelRecordHoldsCurves) {
    using T = TypeParam;
    ASSERT_TRUE(RegisterNurbsCurveElem());
    ASSERT_TRUE(RegisterNurbsCurveElem()); // again: the slot holds this factory already

    Nurbs<T> model;
    for (int i = 0; i < 8; ++i) model.m_points.AddPoint(CurveKit<T>::Pos(i), 8);
    CurveKit<T> kit(0);
    auto addCurve = [&model](NurbsCurve<T>* c) {
        model.m_elems.m_items =
            MoveItemToCont(model.m_elems.m_items, model.m_elems.m_count, model.m_elems.m_capacity,
                           static_cast<Element<T>*>(c), 4);
    };
    // An open curve of three kinds, a closed polyline and a periodic curve.
    auto* open = new NurbsCurve<T>(model.m_points);
    open->MoveSegBB(new LineSegment<T>(model.m_points, 0, 1), 3);
    {
        DynamicArray<int> idx;
        for (int i : {1, 2, 3}) idx.Add(i, 3);
        open->MoveSegBB(new NurbsSegment<T>(model.m_points, idx, nullptr, e_p2, false), 3);
    }
    open->m_mat = -1;
    addCurve(open);
    DynamicArray<int> tri;
    for (int i : {4, 5, 6}) tri.Add(i, 3);
    addCurve(new NurbsCurve<T>(model.m_points, tri, true));
    {
        DynamicArray<int> idx;
        for (int i : {0, 2, 4, 6}) idx.Add(i, 4);
        addCurve(new NurbsCurve<T>(
            model.m_points, new NurbsSegment<T>(model.m_points, idx, nullptr, e_p3, true), true));
    }

    MemBlock stream(16);
    MemBlockW w(stream);
    ASSERT_TRUE(model.Export(w));
    CurveBytes bytes(stream.DataSize());
    {
        MemBlockR r(stream);
        r.ReadNextRaw(bytes.data(), bytes.size());
    }
    Nurbs<T> back;
    {
        MemBlockR r(stream);
        ASSERT_TRUE(back.Import(r, Nurbs<T>::c_data_ver));
    }
    ASSERT_EQ(back.m_elems.Length(), 3);
    for (int k = 0; k < 3; ++k) {
        Element<T> const* e = back.m_elems[k];
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Type(), e_ElemCurve);
        EXPECT_EQ(e->m_elem_i, k);
        EXPECT_EQ(e->m_points, &back.m_points);
        EXPECT_TRUE(e->IsEqual(*model.m_elems[k])) << k;
    }
    auto const* c1 = dynamic_cast<NurbsCurve<T> const*>(back.m_elems[1]);
    ASSERT_NE(c1, nullptr);
    EXPECT_TRUE(c1->m_closed);
    auto const* c2 = dynamic_cast<NurbsCurve<T> const*>(back.m_elems[2]);
    ASSERT_NE(c2, nullptr);
    EXPECT_TRUE(c2->IsClosed());

    // A curve without segments is no valid curve: a model holding one is refused.
    {
        addCurve(new NurbsCurve<T>(model.m_points));
        MemBlock s2(16);
        MemBlockW w2(s2);
        ASSERT_TRUE(model.Export(w2));
        MemBlockR r2(s2);
        Nurbs<T> m;
        EXPECT_FALSE(m.Import(r2, Nurbs<T>::c_data_ver));
    }

    // Damaged model records fail cleanly at every length.
    for (size_t n = 0; n < bytes.size(); n += 3) {
        MemBlock cut(16);
        MemBlockW cw(cut);
        cw.WriteNextRaw(bytes.data(), n);
        MemBlockR r(cut);
        Nurbs<T> m;
        EXPECT_FALSE(m.Import(r, Nurbs<T>::c_data_ver)) << n;
    }
    // A curve naming a stored point the model does not hold is refused by the model reader.
    {
        Nurbs<T> small;
        small.m_points.AddPoint(CurveKit<T>::Pos(0), 2);
        small.m_points.AddPoint(CurveKit<T>::Pos(1), 2);
        auto* c = new NurbsCurve<T>(small.m_points);
        c->MoveSegBB(new LineSegment<T>(small.m_points, 0, 1), 1);
        c->SegM()[0]->PM(1).m_pnt = 5;
        small.m_elems.m_items =
            MoveItemToCont(small.m_elems.m_items, small.m_elems.m_count, small.m_elems.m_capacity,
                           static_cast<Element<T>*>(c), 1);
        MemBlock s2(16);
        MemBlockW w2(s2);
        ASSERT_TRUE(small.Export(w2));
        MemBlockR r2(s2);
        Nurbs<T> m;
        EXPECT_FALSE(m.Import(r2, Nurbs<T>::c_data_ver));
    }
    // Where two segments meet, both references must name one stored point: the point walks and
    // the operations take one of them for both. A curve whose second segment starts at another
    // point than the first ends is refused; references of one point with UV entries of their
    // own still read.
    struct Joint {
        char const* what;
        bool apart;
        bool ownUv;
        bool reads;
    } const joints[] = {
        {"segments that meet", false, false, true},
        {"segments that meet, each with its own UV entry", false, true, true},
        {"a second segment starting at another point", true, false, false},
    };
    for (Joint const& j : joints) {
        SCOPED_TRACE(j.what);
        Nurbs<T> two;
        for (int i = 0; i < 3; ++i) two.m_points.AddPoint(CurveKit<T>::Pos(i), 4);
        auto* c = new NurbsCurve<T>(two.m_points);
        c->MoveSegBB(new LineSegment<T>(two.m_points, 0, 1), 2);
        c->MoveSegBB(new LineSegment<T>(two.m_points, j.apart ? 0 : 1, 2), 2);
        if (j.ownUv) {
            two.m_uv_names.AddEmptyM(1).SetString("UV");
            for (int side = 0; side < 2; ++side) {
                PRef<T>& r = side == 0 ? c->SegM()[0]->PM(1) : c->SegM()[1]->PM(0);
                two.m_points.AddOrChange_PntUv(r.m_uv, Vec2<T>(T(side), T(0)), 0, 2);
            }
        }
        two.m_elems.m_items =
            MoveItemToCont(two.m_elems.m_items, two.m_elems.m_count, two.m_elems.m_capacity,
                           static_cast<Element<T>*>(c), 1);
        MemBlock s2(16);
        MemBlockW w2(s2);
        ASSERT_TRUE(two.Export(w2));
        MemBlockR r2(s2);
        Nurbs<T> m;
        EXPECT_EQ(m.Import(r2, Nurbs<T>::c_data_ver), j.reads);
    }
}

TYPED_TEST(NurbsCurveT, BubbleFollowsTheElementBox) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 3), kit.BSpline({3, 4, 5}, 2)}, false);
    // The element box is taken as it is, without a refresh.
    c->m_box.Set2Pnt(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(2), T(0), T(0)));
    for (e_PAxis axis : {e_PAxisPosZ, e_PAxisPosX, e_PAxisPersp}) {
        c->RefreshBubble(axis);
        BBubble<T> ref;
        ref.SetBox(c->m_box, axis);
        EXPECT_EQ(c->m_bubble.axis, ref.axis);
        EXPECT_EQ(c->m_bubble.radius, ref.radius);
        EXPECT_EQ(c->m_bubble.centre.x, ref.centre.x);
        for (int k = 0; k < 2; ++k) {
            BBubble<T> sref;
            sref.SetBox(c->Seg()[k]->m_box, axis);
            EXPECT_EQ(c->Seg()[k]->m_bubble.radius, sref.radius) << k;
            EXPECT_EQ(c->Seg()[k]->m_bubble.centre.y, sref.centre.y) << k;
        }
    }
    // A perspective bubble is a sphere around the box, an axis bubble a circle in the view.
    c->RefreshBubble(e_PAxisPersp);
    EXPECT_EQ(c->m_bubble.centre.x, T(1));
    EXPECT_GE(c->m_bubble.radius, T(1));
}

TYPED_TEST(NurbsCurveT, ValidityChecksUvRanges) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    ASSERT_TRUE(c->IsValid());
    // A UV range beyond the store's (empty) UV list.
    c->SegM()[1]->PM(1).m_uv = Interval{3, 1};
    EXPECT_FALSE(c->IsValid());
    c->SegM()[1]->PM(1).m_uv = Interval{-1, 0};
    EXPECT_TRUE(c->IsValid());
    // A broken joint is still valid as an element (the joints are IsValidShaP's question).
    c->SegM()[1]->PM(0).m_pnt = 7;
    EXPECT_TRUE(c->IsValid());
    EXPECT_FALSE(c->IsValidShaP());
}

TYPED_TEST(NurbsCurveT, CorruptedBytesNeverReadOutOfBounds) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve(
        {kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3), kit.Nurbs({4, 5, 6}, 2, false)}, false);
    CurveBytes const b = CurveExportBytes(*c);
    // Each byte in turn set to a large and to a negative-making value: the read either fails
    // or gives a curve that the model's checks can walk (the sanitizer watches every access).
    for (size_t n = 0; n < b.size(); ++n) {
        for (unsigned char v :
             {static_cast<unsigned char>(0x7f), static_cast<unsigned char>(0xff)}) {
            CurveBytes bad = b;
            bad[n] = v;
            NurbsCurve<T> back(kit.store);
            if (!CurveImportBytes(back, bad, c_ver)) continue;
            PntTopo t;
            int visited = 0;
            do {
                (void)back.ShaPC(t);
                ++visited;
            } while (back.IterElemShaP(t) && visited < 100000);
            (void)back.Element<T>::IsValid();
        }
    }
}
