// The legacy cut list: cut records, adding with end snapping and merging, the list operations,
// the bubble narrowing steps and the intersection of curved segments range by range.

#include "CutSegLegRef.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace legref;

// Runs each check once with double and once with float, so values that rounding may disturb are
// compared with a tolerance. A cut enters a list as a record (AddFootCutThresh), as a parameter
// whose point is taken from the segment (AddCutThresh), or appended as it stands (AddCutRaw). The
// bubble tests call the steps by hand, one parameter range at a time: initialize, then divide,
// then sort or reduce. IntersectCurSeg covers whole segments and writes to both lists, tying the
// cuts of one meeting together with a shared Index token. Those tokens sit in a container held by
// the test, which has to live as long as the cuts' tokens are read.
template <class T>
class CutSegLegT : public ::testing::Test {};
using RealTypesLeg = ::testing::Types<double, float>;
TYPED_TEST_SUITE(CutSegLegT, RealTypesLeg);

// ---- The cut record --------------------------------------------------------------------------

TYPED_TEST(CutSegLegT, RecordCopyOwnsPositionAndSharesToken) {
    using T = TypeParam;
    Index token(-1);
    SegCutLeg<T> a(V<T>(1, 2, 3), T(0.25));
    EXPECT_EQ(a.dist, std::numeric_limits<T>::max());
    // A record that was never given a token has no block at all. That differs from a token whose
    // master has died, where the block remains and only the object is gone.
    EXPECT_EQ(a.index.Block(), nullptr);
    a.index = token;
    // Taken after a has received the token, so the count already includes a. The copy b then adds
    // exactly one, and the end of its scope must give that one back.
    int const before = token.m_sm.Block()->m_cnt;
    {
        SegCutLeg<T> b(a);
        ASSERT_NE(b.pos.m_obj, nullptr);
        EXPECT_NE(b.pos.m_obj, a.pos.m_obj); // its own copy
        EXPECT_EQ(*b.pos.m_obj, *a.pos.m_obj);
        EXPECT_EQ(b.t, a.t);
        EXPECT_TRUE(b.index == a.index);
        EXPECT_EQ(token.m_sm.Block()->m_cnt, before + 1);
        // Set with three arguments takes the distance, with two leaves it.
        b.Set(V<T>(4, 5, 6), T(0.5), T(2));
        EXPECT_EQ(*b.pos.m_obj, V<T>(4, 5, 6));
        EXPECT_EQ(b.dist, T(2));
        b.Set(V<T>(7, 8, 9), T(0.75));
        EXPECT_EQ(*b.pos.m_obj, V<T>(7, 8, 9));
        EXPECT_EQ(b.t, T(0.75));
        EXPECT_EQ(b.dist, T(2));
        EXPECT_EQ(*a.pos.m_obj, V<T>(1, 2, 3)); // the original is untouched
    }
    EXPECT_EQ(token.m_sm.Block()->m_cnt, before);
    // A record without a position has a null pos.m_obj, and copying it must carry the null over
    // instead of reading through it.
    SegCutLeg<T> empty;
    SegCutLeg<T> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.pos.m_obj, nullptr);
}

// ---- Adding cuts -----------------------------------------------------------------------------

TYPED_TEST(CutSegLegT, AddSnapsToStartAndEnd) {
    using T = TypeParam;
    LineSegment<T> line(V<T>(0, 0), V<T>(10, 0));
    CutSegLeg<T> list(line, nullptr, nullptr);
    T const d = T(0.01);
    Index token(-1);
    SegCutLeg<T> r(V<T>(0.005, -0.005, 0.005), T(0.3));
    r.index = token;
    // The position decides the snap, not the parameter: each coordinate is within 0.01 of (0, 0,
    // 0), so the cut is stored at the start although the record says t = 0.3. Parameter and
    // position are both replaced by the segment's own end values, hence the exact comparisons
    // below.
    EXPECT_EQ(list.AddFootCutThresh(r, d), 0);
    ASSERT_EQ(list.cuts.Length(), 1);
    EXPECT_EQ(list.cuts[0]->t, line.StartT());
    EXPECT_EQ(*list.cuts[0]->pos.m_obj, V<T>(0, 0));
    EXPECT_EQ(list.cuts[0]->index.Block(), nullptr); // the record's token is not taken
    EXPECT_EQ(list.cuts[0]->dist, std::numeric_limits<T>::max());
    // A second record at the start adds nothing.
    SegCutLeg<T> r2(V<T>(-0.009, 0, 0), T(0.1));
    // The return value is the index of the cut that stands for the record, so a record that adds
    // nothing still yields 0, the start cut already there.
    EXPECT_EQ(list.AddFootCutThresh(r2, d), 0);
    EXPECT_EQ(list.cuts.Length(), 1);

    // Within the threshold on x only is not within it per axis.
    SegCutLeg<T> off(V<T>(0.005, 0.02, 0), T(0.0005));
    // With y off by 0.02 the record neither snaps to the start nor merges with the cut there, and
    // its own t = 0.0005 places it just after t = 0, at index 1.
    EXPECT_EQ(list.AddFootCutThresh(off, d), 1);
    EXPECT_EQ(list.cuts.Length(), 2);

    SegCutLeg<T> mid(V<T>(5, 0), T(0.5));
    EXPECT_EQ(list.AddFootCutThresh(mid, d), 2);
    SegCutLeg<T> e(V<T>(9.995, 0.001, 0), T(0.9));
    EXPECT_EQ(list.AddFootCutThresh(e, d), 3);
    ASSERT_EQ(list.cuts.Length(), 4);
    EXPECT_EQ(list.cuts[3]->t, line.EndT());
    EXPECT_EQ(*list.cuts[3]->pos.m_obj, V<T>(10, 0));
    SegCutLeg<T> e2(V<T>(10.001, 0, 0), T(0.2));
    // By its parameter 0.2 this record would belong near the front. Its position is within 0.01 of
    // (10, 0), so it resolves to the end cut already at index 3.
    EXPECT_EQ(list.AddFootCutThresh(e2, d), 3);
    EXPECT_EQ(list.cuts.Length(), 4);
}

TYPED_TEST(CutSegLegT, AddMergesNearParametersOnly) {
    using T = TypeParam;
    LineSegment<T> line(V<T>(0, 0), V<T>(10, 0));
    struct Case {
        double dt;
        int count;
    };
    // Below 1e-4 merges, 1e-4 and more does not (the parameters are exact in both types).
    for (Case c : {Case{0.0, 1}, Case{0.00005, 1}, Case{0.0002, 2}, Case{0.01, 2}}) {
        CutSegLeg<T> list(line, nullptr, nullptr);
        SegCutLeg<T> a(V<T>(5, 0), T(0.5));
        // Both records have the same position, far from either end, so snapping plays no part and
        // the parameter difference alone decides. With dt = 0.00005 the second is absorbed; with
        // dt = 0.0002 it becomes a cut of its own.
        SegCutLeg<T> b(V<T>(5, 0), T(0.5 + c.dt));
        EXPECT_EQ(list.AddFootCutThresh(a, T(0.01)), 0);
        int const k = list.AddFootCutThresh(b, T(0.01));
        EXPECT_EQ(list.cuts.Length(), c.count) << c.dt;
        // When merged, b is represented by the existing cut at index 0; otherwise it follows at
        // index 1. Both cases equal count - 1.
        EXPECT_EQ(k, c.count - 1) << c.dt;
        EXPECT_EQ(list.cuts[0]->t, T(0.5)); // the existing cut is unchanged
    }
}

TYPED_TEST(CutSegLegT, AddKeepsParameterOrder) {
    using T = TypeParam;
    LineSegment<T> line(V<T>(0, 0), V<T>(10, 0));
    CutSegLeg<T> list(line, nullptr, nullptr);
    T const d = T(0.01);
    // Each returned index holds only at the moment of insertion. The parameters grow as 0.7, then
    // 0.2 0.7, then 0.2 0.5 0.7, then 0.2 0.5 0.7 0.9, which gives 0, 0, 1 and 3.
    EXPECT_EQ(list.AddFootCutThresh(SegCutLeg<T>(V<T>(7, 0), T(0.7)), d), 0);
    EXPECT_EQ(list.AddFootCutThresh(SegCutLeg<T>(V<T>(2, 0), T(0.2)), d), 0);
    EXPECT_EQ(list.AddFootCutThresh(SegCutLeg<T>(V<T>(5, 0), T(0.5)), d), 1);
    EXPECT_EQ(list.AddFootCutThresh(SegCutLeg<T>(V<T>(9, 0), T(0.9)), d), 3);
    // Equal parameter, position farther than the threshold: in front of the equal cut.
    EXPECT_EQ(list.AddFootCutThresh(SegCutLeg<T>(V<T>(5, 1), T(0.5)), d), 1);
    ASSERT_EQ(list.cuts.Length(), 5);
    EXPECT_EQ(*list.cuts[1]->pos.m_obj, V<T>(5, 1));
    EXPECT_EQ(*list.cuts[2]->pos.m_obj, V<T>(5, 0));
    // The order is not strict: two cuts may share a parameter when their positions are too far
    // apart to merge, as the pair at 0.5 does.
    for (int k = 1; k < list.cuts.Length(); ++k) EXPECT_LE(list.cuts[k - 1]->t, list.cuts[k]->t);
}

TYPED_TEST(CutSegLegT, AddCopiesShareTheToken) {
    using T = TypeParam;
    LineSegment<T> line(V<T>(0, 0), V<T>(10, 0));
    CutSegLeg<T> list(line, nullptr, nullptr);
    Index token(-1);
    SegCutLeg<T> r(V<T>(3, 0), T(0.3));
    r.index = token;
    // At (3, 0) the record is away from both ends, so it is copied along with its token. A snapped
    // record loses its token instead, so the two paths have to be tested separately.
    EXPECT_EQ(list.AddFootCutThresh(r, T(0.01)), 0);
    EXPECT_TRUE(list.cuts[0]->index == r.index);
    EXPECT_NE(list.cuts[0]->pos.m_obj, r.pos.m_obj);
    // Raw appends keep no order and share the token too.
    SegCutLeg<T> raw(V<T>(1, 0), T(0.1));
    raw.index = token;
    list.AddCutRaw(raw, 4);
    ASSERT_EQ(list.cuts.Length(), 2);
    EXPECT_EQ(list.cuts[1]->t, T(0.1));
    EXPECT_TRUE(list.cuts[1]->index == r.index);
    EXPECT_EQ(token.m_sm.Block()->m_cnt, 5); // master, r, raw and the two cuts
    // A record without a position is refused.
    SegCutLeg<T> none;
    // A parameter alone does not make a usable record. The refusal is reported as -1, which must
    // not be used as an index into cuts.
    none.t = T(0.4);
    EXPECT_EQ(list.AddFootCutThresh(none, T(0.01)), -1);
    EXPECT_EQ(list.cuts.Length(), 2);
}

TYPED_TEST(CutSegLegT, AddCutThreshUsesTheSegmentPoint) {
    using T = TypeParam;
    auto par = ParabolaUp<T>();
    CutSegLeg<T> list(*par, nullptr, nullptr);
    EXPECT_EQ(list.AddCutThresh(T(0.25), T(1e-3)), 0);
    ASSERT_EQ(list.cuts.Length(), 1);
    SegCutLeg<T> const& c = *list.cuts[0];
    EXPECT_EQ(c.t, T(0.25));
    // The parabola has x = 2t - 1, so t = 0.25 gives x = -0.5 and y = 0.25.
    EXPECT_NEAR(c.pos.m_obj->x, -0.5, 1e-6);
    EXPECT_NEAR(c.pos.m_obj->y, 0.25, 1e-6);
    EXPECT_EQ(c.index.Block(), nullptr);
    // Near the start it snaps to it.
    EXPECT_EQ(list.AddCutThresh(T(0.0001), T(1e-3)), 0);
    // At t = 0.0001 the point is about (-0.9998, 0.9996), within 1e-3 of (-1, 1) on each axis. The
    // snapped cut goes in front, which moves the cut at 0.25 to index 1.
    EXPECT_EQ(list.cuts[0]->t, T(0));
    EXPECT_EQ(list.cuts.Length(), 2);
}

// ---- List operations -------------------------------------------------------------------------

TYPED_TEST(CutSegLegT, RemoveNotSharedCuts) {
    using T = TypeParam;
    LineSegment<T> line(V<T>(0, 0), V<T>(10, 0));
    CutSegLeg<T> list(line, nullptr, nullptr);
    CutSegLeg<T> partner(line, nullptr, nullptr);
    Container<Index> tokens;
    Index* live = new Index(-1);
    Index* lonely = new Index(-1);
    // The raw pointers are handed over to the container, so the test does not delete them. The
    // container's Index objects are the masters, and each counts as one holder of its token.
    tokens.m_items = MoveItemToCont(tokens.m_items, tokens.m_count, tokens.m_capacity, live, 4);
    tokens.m_items = MoveItemToCont(tokens.m_items, tokens.m_count, tokens.m_capacity, lonely, 4);
    // Kept outside the container so that this master can be destroyed halfway through the test
    // while cuts still refer to its block.
    auto dying = std::make_unique<Index>(-1);

    // Raw appends avoid snapping and merging, so each call stores exactly one cut. The local
    // record is gone when the lambda returns, leaving only the master and the stored cuts in the
    // count.
    auto add = [](CutSegLeg<T>& l, double t, Index* tok) {
        SegCutLeg<T> r(V<T>(10 * t, 0), static_cast<T>(t));
        if (tok) r.index = *tok;
        l.AddCutRaw(r, 4);
    };
    add(list, 0.1, live);        // shared with the partner: count 3, stays
    add(list, 0.2, lonely);      // nobody else: count 2, goes
    add(list, 0.3, nullptr);     // no token, goes
    add(list, 0.4, dying.get()); // pair whose token dies: count 2, goes
    add(list, 0.5, dying.get()); // its partner
    add(list, 0.6, live);        // a third holder of the live token: stays
    add(partner, 0.1, live);
    // Must come after both cuts have taken the token. Their count drops from 3 to 2, so they still
    // share a block with each other, yet without the master that is not enough to keep them.
    dying.reset();

    list.RemoveNotSharedCuts();
    ASSERT_EQ(list.cuts.Length(), 2);
    EXPECT_EQ(list.cuts[0]->t, T(0.1));
    EXPECT_EQ(list.cuts[1]->t, T(0.6));
    // The live token still has four holders here: the master, two cuts left in the first list and
    // the one in partner. Cleaning the first list has therefore not cost the partner its cut.
    partner.RemoveNotSharedCuts();
    EXPECT_EQ(partner.cuts.Length(), 1);
}

TYPED_TEST(CutSegLegT, ReverseMirrorsParametersAndOrder) {
    using T = TypeParam;
    LineSegment<T> line(V<T>(0, 0), V<T>(10, 0));
    CutSegLeg<T> list(line, nullptr, nullptr);
    list.AddCutThresh(T(0.2), T(0.01));
    list.AddCutThresh(T(0.5), T(0.01));
    // Reversing the list does not stand in for reversing the segment, so both are called. A
    // parameter t becomes start + end - t: 0.2 and 0.5 turn into 0.8 and 0.5, and the order of the
    // cuts is swapped to keep them ascending.
    line.Reverse();
    list.Reverse();
    ASSERT_EQ(list.cuts.Length(), 2);
    EXPECT_NEAR(list.cuts[0]->t, 0.5, 1e-6);
    EXPECT_NEAR(list.cuts[1]->t, 0.8, 1e-6);
    // Positions travel with their cuts and still lie on the reversed segment at their t.
    for (int k = 0; k < 2; ++k) {
        Vec3<T> p;
        line.CalcPnt(p, list.cuts[k]->t);
        EXPECT_NEAR(p.Dist(*list.cuts[k]->pos.m_obj), 0.0, 1e-5);
    }
    ASSERT_EQ(list.isoRanges.Length(), 1);

    // A curved segment with a range of 2 to 4.
    auto seg = LegNurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {2, 2, 2, 4, 4, 4}, 2);
    CutSegLeg<T> cl(*seg, nullptr, nullptr);
    cl.AddCutThresh(T(2.5), T(1e-3));
    seg->Reverse();
    cl.Reverse();
    // Over the range 2 to 4 the mirror is 2 + 4 - 2.5 = 3.5. A plain 1 - t would pass the line
    // case above and fail here.
    EXPECT_NEAR(cl.cuts[0]->t, 3.5, 1e-5);
}

TYPED_TEST(CutSegLegT, CalcUk) {
    using T = TypeParam;
    LineSegment<T> line(V<T>(0, 0), V<T>(10, 0));
    CutSegLeg<T> list(line, nullptr, nullptr);
    DynamicArray<T> uk;
    // A leftover value shows that CalcUk empties the output first, even when there are no cuts to
    // write.
    uk.Add(T(7), 4);
    list.CalcUk(uk);
    EXPECT_EQ(uk.Length(), 0);
    list.AddCutThresh(T(0.6), T(0.01));
    // Appended raw so that the list is out of order. CalcUk has to return 0.6 before 0.1, which
    // shows that it copies in list order and does not sort.
    list.AddCutRaw(SegCutLeg<T>(V<T>(1, 0), T(0.1)), 4);
    list.CalcUk(uk);
    ASSERT_EQ(uk.Length(), 2);
    EXPECT_EQ(uk[0], T(0.6));
    EXPECT_EQ(uk[1], T(0.1));
}

// ---- Construction and bubbles ----------------------------------------------------------------

TYPED_TEST(CutSegLegT, AllocFollowsTheIsoRanges) {
    using T = TypeParam;
    auto par = ParabolaUp<T>();
    LineSegment<T> line(V<T>(0, 0), V<T>(10, 0));
    CutSegLeg<T> lineList(line, nullptr, nullptr);
    CutSegLeg<T> list(*par, &lineList, nullptr);
    // The neighbours are kept as plain pointers to the lists passed in, so a neighbour has to stay
    // alive for as long as it is used through prev or next.
    EXPECT_EQ(list.prev, &lineList);
    EXPECT_EQ(list.next, nullptr);
    DynamicArray<Range<T>> ranges;
    par->CalcIsoRangesT(ranges, false);
    // At least two ranges are required, or the ordering check inside the loop would never run.
    ASSERT_GE(ranges.Length(), 2);
    ASSERT_EQ(list.isoRanges.Length(), ranges.Length());
    ASSERT_EQ(list.bubbles.Length(), ranges.Length());
    ASSERT_EQ(list.minRadius.Length(), ranges.Length());
    for (int i = 0; i < ranges.Length(); ++i) {
        EXPECT_EQ(list.isoRanges[i], ranges[i]);
        EXPECT_EQ(list.bubbles[i]->Length(), 0);
        EXPECT_EQ(list.minRadius[i], std::numeric_limits<T>::max());
        if (i > 0) {
            EXPECT_LT(list.isoRanges[i - 1].min, list.isoRanges[i].min);
        }
    }
    EXPECT_EQ(list.isoRanges[0].min, par->StartT());
    EXPECT_EQ(list.isoRanges[ranges.Length() - 1].max, par->EndT());

    ASSERT_EQ(lineList.isoRanges.Length(), 1);
    EXPECT_EQ(lineList.isoRanges[0], Range<T>(T(0), T(1)));

    // The form with an axis rebuilds the segment's bubble for that axis.
    par->m_bubble.SetBox(par->m_box, e_PAxisPersp);
    // The segment's bubble was just set for the perspective axis, so finding e_PAxisPosZ
    // afterwards shows that this constructor changed it. Building such a list therefore modifies
    // the segment itself.
    CutSegLeg<T> viewList(*par, e_PAxisPosZ);
    EXPECT_EQ(par->m_bubble.axis, e_PAxisPosZ);
    BBubble<T> expect;
    expect.SetBox(par->m_box, e_PAxisPosZ);
    EXPECT_EQ(par->m_bubble.radius, expect.radius);
    EXPECT_EQ(viewList.prev, nullptr);
}

TYPED_TEST(CutSegLegT, InitializeDivideAndSortBubbles) {
    using T = TypeParam;
    auto par = ParabolaUp<T>();
    CutSegLeg<T> list(*par, nullptr, nullptr);
    e_PAxis const ax = e_PAxisPosZ;
    list.InitializeBubles(0, ax);
    Range<T> const r = list.isoRanges[0];
    // A reference to the list's own container, not a copy, so each later divide or sort shows up
    // through b.
    Container<T01Bubble<T>>& b = *list.bubbles[0];
    ASSERT_EQ(b.Length(), 1);
    EXPECT_EQ(b[0]->t0, r.min);
    EXPECT_EQ(b[0]->t1, r.max);
    Vec3<T> p0, p1;
    par->CalcPnt(p0, r.min);
    par->CalcPnt(p1, r.max);
    EXPECT_EQ(b[0]->P0, p0);
    EXPECT_EQ(b[0]->P1, p1);
    // Looking along z, the radius is half the chord's length in the xy plane.
    EXPECT_NEAR(b[0]->radius, 0.5 * std::hypot(p1.x - p0.x, p1.y - p0.y), 1e-5);
    EXPECT_EQ(list.minRadius[0], b[0]->radius);

    // Each pass halves every bubble, giving 1, 2, then 4. After the first pass the slots hold the
    // two halves; the second leaves quarters q0 and q2 in those slots and appends q1 and q3, so
    // the parameters are no longer ascending until the bubbles are sorted.
    list.DivideBubbles(0);
    list.DivideBubbles(0);
    ASSERT_EQ(b.Length(), 4);
    T const q = (r.max - r.min) / T(4);
    // Lower halves in the old slots, upper halves after them in the same order.
    T const expectT0[4] = {r.min, r.min + 2 * q, r.min + q, r.min + 3 * q};
    T smallest = std::numeric_limits<T>::max();
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(b[k]->t0, expectT0[k], 1e-6) << k;
        EXPECT_NEAR(b[k]->t1 - b[k]->t0, q, 1e-6) << k;
        Vec3<T> e0, e1;
        par->CalcPnt(e0, b[k]->t0);
        par->CalcPnt(e1, b[k]->t1);
        EXPECT_NEAR(e0.Dist(b[k]->P0), 0.0, 1e-6);
        EXPECT_NEAR(e1.Dist(b[k]->P1), 0.0, 1e-6);
        smallest = std::min(smallest, b[k]->radius);
    }
    EXPECT_EQ(list.minRadius[0], smallest);

    // Touching runs merge into one bubble over the whole range.
    list.SortBubbles(0, ax);
    ASSERT_EQ(b.Length(), 1);
    EXPECT_EQ(b[0]->t0, r.min);
    EXPECT_NEAR(b[0]->t1, r.max, 1e-6);
    EXPECT_NEAR(b[0]->P1.Dist(p1), 0.0, 1e-6);
    EXPECT_NEAR(b[0]->radius, 0.5 * std::hypot(p1.x - p0.x, p1.y - p0.y), 1e-5);
    // minRadius is never raised by sorting.
    EXPECT_EQ(list.minRadius[0], smallest);

    // Bubbles with a gap in parameter stay apart, in t0 order.
    list.InitializeBubles(1, ax);
    Container<T01Bubble<T>>& c = *list.bubbles[1];
    Range<T> const r1 = list.isoRanges[1];
    list.DivideBubbles(1);
    list.DivideBubbles(1);
    c.DeleteFast(2); // drop the second quarter: slots hold q0, q2, q1, q3 -> q0, q2, q3
    list.SortBubbles(1, ax);
    // q0 ends at a quarter of the range and q2 starts at the half, so they stay separate. q2 and
    // q3 touch and become one, leaving [0, 1/4] and [1/2, 1] of the range.
    ASSERT_EQ(c.Length(), 2);
    EXPECT_EQ(c[0]->t0, r1.min);
    EXPECT_NEAR(c[0]->t1, r1.min + (r1.max - r1.min) / 4, 1e-6);
    EXPECT_NEAR(c[1]->t0, r1.min + (r1.max - r1.min) / 2, 1e-6);
    EXPECT_NEAR(c[1]->t1, r1.max, 1e-6);
}

TYPED_TEST(CutSegLegT, ReduceBubblesDropsWhatMeetsNothing) {
    using T = TypeParam;
    auto par = ParabolaUp<T>();
    auto far = LegNurbs<T>({{20, 20, 0}, {21, 22, 0}, {22, 20, 0}}, {0, 0, 0, 1, 1, 1}, 2);
    for (e_PAxis ax : {e_PAxisPosZ, e_PAxisPersp}) {
        CutSegLeg<T> a(*par, nullptr, nullptr);
        CutSegLeg<T> b(*far, nullptr, nullptr);
        a.InitializeBubles(0, ax);
        b.InitializeBubles(0, ax);
        // One call narrows both sides: bubbles of b that meet nothing in a are removed as well, so
        // both containers end up empty.
        a.ReduceBubbles(b, 0, 0, ax);
        EXPECT_EQ(a.bubbles[0]->Length(), 0);
        EXPECT_EQ(b.bubbles[0]->Length(), 0);
    }
    // A small line near the vertex keeps only the halves near it.
    LineSegment<T> probe(V<T>(-0.02, 0.0), V<T>(0.02, 0.0));
    CutSegLeg<T> a(*par, nullptr, nullptr);
    CutSegLeg<T> p(probe, nullptr, nullptr);
    a.InitializeBubles(0, e_PAxisPosZ);
    p.InitializeBubles(0, e_PAxisPosZ);
    // Four passes turn one bubble into 16, which is the upper bound checked below.
    for (int k = 0; k < 4; ++k) a.DivideBubbles(0);
    a.ReduceBubbles(p, 0, 0, e_PAxisPosZ);
    ASSERT_GT(a.bubbles[0]->Length(), 0);
    EXPECT_LT(a.bubbles[0]->Length(), 16);
    // The probe's single bubble survives because at least one bubble of the parabola still meets
    // it.
    EXPECT_EQ(p.bubbles[0]->Length(), 1);
    for (int k = 0; k < a.bubbles[0]->Length(); ++k) {
        T01Bubble<T> const& bb = *(*a.bubbles[0])[k];
        EXPECT_GT(bb.t1, T(0.4)); // only the stretch near x = 0 (t = 0.5) is left
    }
}

// ---- Intersections of curved segments ------------------------------------------------------

TYPED_TEST(CutSegLegT, CurvedPairsShareOneTokenPerIntersection) {
    using T = TypeParam;
    T const tol = Tol<T>();
    for (e_PAxis ax : {e_PAxisPosZ, e_PAxisPersp}) {
        auto up = ParabolaUp<T>();
        auto down = ParabolaDown<T>();
        CutSegLeg<T> a(*up, nullptr, nullptr);
        CutSegLeg<T> b(*down, nullptr, nullptr);
        Container<Index> tokens;
        // The result counts meetings, not cuts: two meetings give two cuts in each list and two
        // tokens in the container.
        EXPECT_EQ(a.IntersectCurSeg(tokens, b, false, ax, tol), 2);
        ASSERT_EQ(a.cuts.Length(), 2);
        ASSERT_EQ(b.cuts.Length(), 2);
        ASSERT_EQ(tokens.Length(), 2);
        // y = x^2 meets y = 0.5 - x^2 at x = -0.5 and 0.5: t = 0.25 and 0.75 on both.
        double const xs[2] = {-0.5, 0.5};
        for (int k = 0; k < 2; ++k) {
            for (CutSegLeg<T> const* l : {&a, &b}) {
                SegCutLeg<T> const& c = *l->cuts[k];
                EXPECT_NEAR(c.t, (xs[k] + 1) / 2, 1e-3);
                EXPECT_NEAR(c.pos.m_obj->x, xs[k], 1e-3);
                EXPECT_NEAR(c.pos.m_obj->y, 0.25, 1e-3);
                ASSERT_NE(c.index.GetObj(), nullptr);
                EXPECT_EQ(c.index.GetObj()->m_val, -1);
                // SharersOf also counts the cut it is given, so 2 means the cut itself and exactly
                // one partner.
                EXPECT_EQ(SharersOf(c, {&a, &b}), 2);
            }
            EXPECT_TRUE(a.cuts[k]->index == b.cuts[k]->index);
        }
        EXPECT_FALSE(a.cuts[0]->index == a.cuts[1]->index);

        // Intersecting again finds the same cuts and makes no new tokens.
        EXPECT_EQ(a.IntersectCurSeg(tokens, b, false, ax, tol), 2);
        // The second run still returns 2 because it counts the meetings it finds, while the lists
        // and the token container must not grow.
        EXPECT_EQ(a.cuts.Length(), 2);
        EXPECT_EQ(b.cuts.Length(), 2);
        EXPECT_EQ(tokens.Length(), 2);
        EXPECT_TRUE(a.cuts[1]->index == b.cuts[1]->index);
    }
}

TYPED_TEST(CutSegLegT, CoincidentAndDistantSegmentsGiveNoCut) {
    using T = TypeParam;
    T const tol = Tol<T>();
    auto up = ParabolaUp<T>();
    auto same = ParabolaUp<T>();
    auto rev = ParabolaUp<T>();
    // The same shape run backwards, so equal points lie at t and 1 - t. Coincidence has to be
    // recognised without the parameters agreeing.
    rev->Reverse();
    auto far = LegNurbs<T>({{20, 20, 0}, {21, 22, 0}, {22, 20, 0}}, {0, 0, 0, 1, 1, 1}, 2);
    for (NurbsSegment<T>* other : {same.get(), rev.get(), far.get()}) {
        CutSegLeg<T> a(*up, nullptr, nullptr);
        CutSegLeg<T> b(*other, nullptr, nullptr);
        Container<Index> tokens;
        EXPECT_EQ(a.IntersectCurSeg(tokens, b, false, e_PAxisPosZ, tol), 0);
        EXPECT_EQ(a.cuts.Length(), 0);
        EXPECT_EQ(b.cuts.Length(), 0);
        // A result of zero must also leave no token behind in the container.
        EXPECT_EQ(tokens.Length(), 0);
    }
}

TYPED_TEST(CutSegLegT, JointOfOneCurveIsNoCut) {
    using T = TypeParam;
    T const tol = Tol<T>();
    // Two pieces of one curve chained through stored point 2, with a corner there (at a smooth
    // joint the two end bubbles only touch, which rounding may decide either way).
    auto s1 = LegNurbs<T>({{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}}, {0, 0, 0, 1, 1, 1}, 2, {0, 1, 2});
    // Its first control point carries stored index 2, as does the last one of s1.
    auto s2 = LegNurbs<T>({{1, 1, 0}, {3, 2, 0}, {4, 0, 0}}, {0, 0, 0, 1, 1, 1}, 2, {2, 3, 4});
    {
        CutSegLeg<T> a(*s1, nullptr, nullptr);
        CutSegLeg<T> b(*s2, &a, nullptr);
        Container<Index> tokens;
        // Only b is linked to its neighbour, through prev. The pair is tried from both sides,
        // since the joint must be recognised whichever list makes the call.
        EXPECT_EQ(a.IntersectCurSeg(tokens, b, true, e_PAxisPosZ, tol), 0);
        EXPECT_EQ(b.IntersectCurSeg(tokens, a, true, e_PAxisPosZ, tol), 0);
        EXPECT_EQ(a.cuts.Length() + b.cuts.Length(), 0);
    }
    {
        // Without the flag the joint is a meeting like any other, at the two ends.
        CutSegLeg<T> a(*s1, nullptr, nullptr);
        CutSegLeg<T> b(*s2, nullptr, nullptr);
        Container<Index> tokens;
        EXPECT_GE(a.IntersectCurSeg(tokens, b, false, e_PAxisPosZ, tol), 1);
        ASSERT_GE(a.cuts.Length(), 1);
        ASSERT_GE(b.cuts.Length(), 1);
        // The end parameters are compared exactly, because a meeting at an end is stored with the
        // segment's own end value. The joint is the last cut of a and the first of b.
        EXPECT_EQ(a.cuts[a.cuts.Length() - 1]->t, s1->EndT());
        EXPECT_EQ(b.cuts[0]->t, s2->StartT());
        EXPECT_TRUE(a.cuts[a.cuts.Length() - 1]->index == b.cuts[0]->index);
    }
}

TYPED_TEST(CutSegLegT, ClosedSegmentOfTheSameCurveGivesNothing) {
    using T = TypeParam;
    T const tol = Tol<T>();
    DynamicArray<Vec3<T>> ring;
    for (auto const& p : std::vector<P3>{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}})
        ring.Add(V<T>(p[0], p[1], p[2]), 4);
    NurbsSegment<T> closed(ring, nullptr, e_p2, true);
    ASSERT_TRUE(closed.m_closed);
    LineSegment<T> cross(V<T>(-3, 0.1), V<T>(3, 0.1));
    auto crossCurve = LegNurbs<T>({{-3, 0.1, 0}, {0, 0.1, 0}, {3, 0.1, 0}}, {0, 0, 0, 1, 1, 1}, 2);
    {
        CutSegLeg<T> a(closed, nullptr, nullptr);
        CutSegLeg<T> b(*crossCurve, nullptr, nullptr);
        Container<Index> tokens;
        // The line does cross the ring, as the same pair shows below with the flag off. With the
        // flag on, a closed segment yields nothing at all.
        EXPECT_EQ(a.IntersectCurSeg(tokens, b, true, e_PAxisPosZ, tol), 0);
        EXPECT_EQ(a.cuts.Length(), 0);
    }
    {
        CutSegLeg<T> a(closed, nullptr, nullptr);
        CutSegLeg<T> b(*crossCurve, nullptr, nullptr);
        Container<Index> tokens;
        EXPECT_EQ(a.IntersectCurSeg(tokens, b, false, e_PAxisPosZ, tol), 2);
        ASSERT_EQ(b.cuts.Length(), 2);
        for (int k = 0; k < 2; ++k) {
            Vec3<T> p;
            // The point is evaluated from the stored parameter instead of read from the cut, so
            // this checks that t itself lies on the line y = 0.1.
            closed.CalcPnt(p, a.cuts[k]->t);
            EXPECT_NEAR(p.y, 0.1, 1e-3);
        }
    }
}

TYPED_TEST(CutSegLegT, SelfIntersectionOfALoop) {
    using T = TypeParam;
    T const tol = Tol<T>();
    // A quadratic B-spline whose first and last spans cross near (0.143, 0.144).
    auto loop = LegNurbs<T>({{-3, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {0, -3, 0}},
                            {0, 0, 0, 1, 2, 3, 3, 3}, 2);
    CutSegLeg<T> a(*loop, nullptr, nullptr);
    Container<Index> tokens;
    // Without the same-curve flag a segment against itself is coincident.
    EXPECT_EQ(a.IntersectCurSeg(tokens, a, false, e_PAxisPosZ, tol), 0);
    // One crossing puts two cuts into the same list, one for each parameter at which the loop
    // passes the point, and both share the single token.
    EXPECT_EQ(a.IntersectCurSeg(tokens, a, true, e_PAxisPosZ, tol), 1);
    ASSERT_EQ(a.cuts.Length(), 2);
    ASSERT_EQ(tokens.Length(), 1);
    SegCutLeg<T> const& c0 = *a.cuts[0];
    SegCutLeg<T> const& c1 = *a.cuts[1];
    EXPECT_TRUE(c0.index == c1.index);
    EXPECT_EQ(c0.index.GetObj(), tokens[0]);
    // On the first span, t = 0.31 gives x = -3(0.4761) + 3(0.4278) + 3(0.0961) = 0.143 and y =
    // 1.5(0.0961) = 0.144. The last span reaches the same point at 3 - 0.31 = 2.69.
    EXPECT_NEAR(c0.t, 0.31, 0.01);
    EXPECT_NEAR(c1.t, 2.69, 0.01);
    // Both parameters give the same point, near the crossing found independently.
    Vec3<T> p0, p1;
    loop->CalcPnt(p0, c0.t);
    loop->CalcPnt(p1, c1.t);
    EXPECT_LT(p0.Dist(p1), 10 * tol);
    EXPECT_NEAR(p0.x, 0.1434, 2e-3);
    EXPECT_NEAR(p0.y, 0.1442, 2e-3);
}

TYPED_TEST(CutSegLegT, MeetingAtTheStartIsReportedAtStartT) {
    using T = TypeParam;
    T const tol = Tol<T>();
    auto up = ParabolaUp<T>();
    // Starts on the parabola at (0.5, 0.25) and leaves it upwards.
    auto branch = LegNurbs<T>({{0.5, 0.25, 0}, {0.6, 1, 0}, {0.7, 2, 0}}, {0, 0, 0, 1, 1, 1}, 2);
    CutSegLeg<T> a(*branch, nullptr, nullptr);
    CutSegLeg<T> b(*up, nullptr, nullptr);
    Container<Index> tokens;
    EXPECT_EQ(a.IntersectCurSeg(tokens, b, false, e_PAxisPosZ, tol), 1);
    ASSERT_EQ(a.cuts.Length(), 1);
    ASSERT_EQ(b.cuts.Length(), 1);
    // The branch begins on the parabola, so its cut takes StartT and the exact start point. The
    // parabola is met in its interior, so its parameter is only near (0.5 + 1) / 2 = 0.75.
    EXPECT_EQ(a.cuts[0]->t, branch->StartT());
    Vec3<T> s;
    branch->CalcPnt(s, branch->StartT());
    EXPECT_EQ(*a.cuts[0]->pos.m_obj, s);
    EXPECT_NEAR(b.cuts[0]->t, 0.75, 1e-3);
    EXPECT_TRUE(a.cuts[0]->index == b.cuts[0]->index);
}

TYPED_TEST(CutSegLegT, ASegmentWithoutRangesTakesNoPart) {
    using T = TypeParam;
    // A default segment yields no parameter ranges, so its list has no bubbles either. The
    // intersection must return 0 both when this list makes the call and when it is the partner.
    NurbsSegment<T> empty;
    auto up = ParabolaUp<T>();
    CutSegLeg<T> a(empty, nullptr, nullptr);
    CutSegLeg<T> b(*up, nullptr, nullptr);
    EXPECT_EQ(a.isoRanges.Length(), 0);
    EXPECT_EQ(a.bubbles.Length(), 0);
    Container<Index> tokens;
    EXPECT_EQ(a.IntersectCurSeg(tokens, b, false, e_PAxisPosZ, Tol<T>()), 0);
    EXPECT_EQ(b.IntersectCurSeg(tokens, a, false, e_PAxisPosZ, Tol<T>()), 0);
    // Range indexes outside the lists are refused.
    EXPECT_EQ(b.IntersectCurSegRange(tokens, b, false, 0, 7, e_PAxisPosZ, Tol<T>()), 0);
    b.InitializeBubles(-1, e_PAxisPosZ);
    b.DivideBubbles(9);
    b.SortBubbles(9, e_PAxisPosZ);
    // Range 0 must still be empty: a negative index or one past the end is ignored, not clamped to
    // a valid range.
    EXPECT_EQ(b.bubbles[0]->Length(), 0);
}
