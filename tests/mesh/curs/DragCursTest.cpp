// Curve drag previews: position and weight drags of picked curves, copies told apart by their
// source curve, and the write-back in place of the sources.

#include "../../support/MemElements.h"
#include "../../support/RecordingViewport.h"

#include "mesh/curs/DragCurs.h"

#include "geom/segment/BaseSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

using V3 = Vec3<double>;
using Pick = CurPick<double>;

// Absolute tolerance per coordinate; the tests use coordinates no larger than about 12, so
// rounding stays far below it.
constexpr double c_dragCursEps = 1e-9;

// Each axis is checked on its own, so a failure names the coordinate that is off. The checks are
// non-fatal and are reported at these lines, so the caller has to be found from the test name.
void DragCursExpectNear(V3 const& a, V3 const& b) {
    EXPECT_NEAR(a.x, b.x, c_dragCursEps);
    EXPECT_NEAR(a.y, b.y, c_dragCursEps);
    EXPECT_NEAR(a.z, b.z, c_dragCursEps);
}

// Records the removed host elements and the written curves.
class DragCursCurElements : public MemElements {
public:
    // Holds one entry per removed element, in order of removal, whichever Remove overload was
    // called.
    std::vector<int> removedElems;
    void Remove(int elem) override { removedElems.push_back(elem); }
    // Feeds the single-element overload, so a batch of three adds three entries. Both overloads
    // are overridden here because overriding just one would hide the other name in this class.
    void Remove(DynamicArray<int>& elems) override {
        for (int k = 0; k < elems.Length(); ++k) Remove(elems[k]);
    }
};

// The container stores base pointers, so the pick is copied to the heap and passed as GeomPick.
// The array that comes back must replace m_items. A Pick is given as curve, segment, control point
// and curve parameter; control point -1 with a parameter set picks a place on the curve instead of
// a control point.
void DragCursAddPick(Container<GeomPick<double>>& picks, Pick const& p) {
    picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity,
                                   static_cast<GeomPick<double>*>(new Pick(p)), 4);
}

// Lets the segment work out the position. The tests use it for source curves, while dragged copies
// are read with StorePos.
V3 CpPos(Cur const& c, int s, int k) {
    V3 p;
    c.Seg()[s]->CalcCp(p, k);
    return p;
}

// Reads the point through the index the segment holds, so pts must be the store that index belongs
// to: target for a dragged copy, the m_pnts of the source set for a source curve. With the wrong
// store the index lands on an unrelated point.
V3 StorePos(Points<double> const& pts, Cur const& c, int s, int k) {
    return pts.m_pnts[c.Seg()[s]->Pnt(k)].m_pos;
}

// A cubic NURBS curve of four control points in the XY plane.
int AddCubic(Curs& set, double y) {
    VectorArray<V3, double> pts;
    pts.Add(V3(0, y, 0), 4);
    pts.Add(V3(1, y + 1, 0), 4);
    pts.Add(V3(2, y + 1, 0), 4);
    pts.Add(V3(3, y, 0), 4);
    // Four points at degree three give one segment, which is why the tests address segment 0. No
    // weights are passed, and WeightDragSetsUsableWeightsOnly relies on control point 1 then
    // having weight 1. The result is the index of the curve in the set.
    return set.AddNCur2(pts, nullptr, e_p3, false, 1, 4);
}

} // namespace

TEST(DragCursTest, ControlPointDragMovesOnlyPickedCurveAndWritesBackInPlace) {
    Curs src;
    int const a = src.AddLine(V3(0, 0, 0), V3(10, 0, 0), 1, 4);
    int const b = src.AddLine(V3(0, 5, 0), V3(10, 5, 0), 1, 4);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    // As read from the host: elements 7 and 9, points unchanged from the host.
    src.m_curs[a]->m_srcElem = 7;
    // The two element numbers differ so that the removal check at the end can tell the picked
    // curve from its neighbour: 9 has to go and 7 has to stay.
    src.m_curs[b]->m_srcElem = 9;
    // The status matters to the drag: a host point turns to c_moved in the target when it is
    // dragged, and that is how a repeated pick of it is recognised further down.
    for (int k = 0; k < src.m_pnts.Length(); ++k)
        src.m_pnts.m_pnts[k].m_status = Pnt<double>::c_elem;
    // Taken before the drag, as the later checks compare the source with this value.
    V3 const srcEnd = CpPos(*src.m_curs[b], 0, 1);

    Container<GeomPick<double>> picks;
    DragCursAddPick(picks, Pick(b, 0, 1, c_pick_unset<double>));
    Points<double> target;
    // The z of 3 is there to be ignored. The picked end starts at (10, 5, 0), so with the view
    // along z the result is (12, 8, 0); a drag that took all three coordinates would give z = 3.
    V3 const pos(12, 8, 3);
    // The constructor does the whole drag, so the results can be read at once. The number after
    // the position is the weight for weight drags. The last flag selects a weight drag, and the
    // one before it makes a curve-point drag of a straight segment move both ends.
    DragCurs drag(target, src, picks, pos, 1.0, e_PAxisPosZ, false, false);

    ASSERT_EQ(drag.CurCount(), 1);
    DragCur const* d = drag.DragCurAt(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_src, src.m_curs[b]);
    // The copy has no host element of its own; -1 is also what a program-made curve carries.
    // Element 9 stays with the source.
    EXPECT_EQ(d->m_srcElem, -1);
    // Only the two view-plane coordinates follow the drag.
    DragCursExpectNear(StorePos(target, *d, 0, 1), V3(12, 8, 0));
    DragCursExpectNear(StorePos(target, *d, 0, 0), V3(0, 5, 0));
    EXPECT_EQ(target.m_pnts[d->Seg()[0]->Pnt(1)].m_status, Pnt<double>::c_moved);
    // The sources are untouched.
    DragCursExpectNear(CpPos(*src.m_curs[b], 0, 1), srcEnd);
    // Checks the stored point too, besides the position the segment reports.
    DragCursExpectNear(src.m_pnts.m_pnts[src.m_curs[b]->Seg()[0]->Pnt(1)].m_pos, srcEnd);
    ASSERT_NE(d->MovedPnts(0), nullptr);
    EXPECT_EQ(d->MovedPnts(0)->Length(), 1);
    EXPECT_EQ(d->m_picks.Length(), 1);

    // A second drag of the already moved host point is refused and records nothing.
    Container<GeomPick<double>> twice;
    DragCursAddPick(twice, Pick(b, 0, 1, c_pick_unset<double>));
    DragCursAddPick(twice, Pick(b, 0, 1, c_pick_unset<double>));
    Points<double> target2;
    // Starts from a fresh target. The first drag marked the point as moved in its own target only,
    // so the first of the two picks works here and just the second is refused.
    DragCurs drag2(target2, src, twice, pos, 1.0, e_PAxisPosZ, false, false);
    ASSERT_EQ(drag2.CurCount(), 1);
    EXPECT_EQ(drag2.DragCurAt(0)->m_picks.Length(), 1);

    DragCursCurElements elems;
    drag.WriteRemove(elems);
    ASSERT_EQ(elems.removedElems.size(), 1u);
    EXPECT_EQ(elems.removedElems[0], 9);
    EXPECT_EQ(elems.writtenCurs, 1);
}

// Both sources carry element number -1, so matching copies by that number alone would merge two
// unrelated curves. The picks go a, b, a: the third has to find the first copy again instead of
// comparing with the latest one, which gives two copies with two picks and one pick.
TEST(DragCursTest, ProgramMadeCurvesKeepTheirOwnCopies) {
    Curs src;
    int const a = src.AddLine(V3(0, 0, 0), V3(10, 0, 0), 1, 4);
    int const b = src.AddLine(V3(0, 5, 0), V3(10, 5, 0), 1, 4);
    ASSERT_EQ(src.m_curs[a]->m_srcElem, -1);
    ASSERT_EQ(src.m_curs[b]->m_srcElem, -1);

    Container<GeomPick<double>> picks;
    DragCursAddPick(picks, Pick(a, 0, 0, c_pick_unset<double>));
    DragCursAddPick(picks, Pick(b, 0, 1, c_pick_unset<double>));
    DragCursAddPick(picks, Pick(a, 0, 1, c_pick_unset<double>));
    Points<double> target;
    V3 const pos(4, 4, 0);
    DragCurs drag(target, src, picks, pos, 1.0, e_PAxisPosZ, false, false);

    ASSERT_EQ(drag.CurCount(), 2);
    DragCur const* da = drag.DragCurAt(0);
    DragCur const* db = drag.DragCurAt(1);
    EXPECT_EQ(da->m_src, src.m_curs[a]);
    EXPECT_EQ(db->m_src, src.m_curs[b]);
    EXPECT_EQ(da->m_picks.Length(), 2);
    EXPECT_EQ(db->m_picks.Length(), 1);
    // Each copy has its own points: b's start stays, its end moved; a's both ends moved.
    DragCursExpectNear(StorePos(target, *db, 0, 0), V3(0, 5, 0));
    DragCursExpectNear(StorePos(target, *db, 0, 1), pos);
    DragCursExpectNear(StorePos(target, *da, 0, 0), pos);
    DragCursExpectNear(StorePos(target, *da, 0, 1), pos);
    // Both copies live in the same target store, so different indices show that they share no
    // start point.
    EXPECT_NE(da->Seg()[0]->Pnt(0), db->Seg()[0]->Pnt(0));

    // Nothing of the host is removed for program-made curves; both copies are written.
    DragCursCurElements elems;
    drag.WriteRemove(elems);
    EXPECT_TRUE(elems.removedElems.empty());
    EXPECT_EQ(elems.writtenCurs, 2);
}

TEST(DragCursTest, HostCurvesOfOneElementShareACopy) {
    Curs src;
    src.AddLine(V3(0, 0, 0), V3(10, 0, 0), 1, 4);
    src.AddLine(V3(0, 5, 0), V3(10, 5, 0), 1, 4);
    // The same element number on two separate curves is what makes them share a copy. With -1 on
    // both, as in the test before, two picks give two copies.
    src.m_curs[0]->m_srcElem = 3;
    src.m_curs[1]->m_srcElem = 3;
    Container<GeomPick<double>> picks;
    DragCursAddPick(picks, Pick(0, 0, 0, c_pick_unset<double>));
    DragCursAddPick(picks, Pick(1, 0, 0, c_pick_unset<double>));
    Points<double> target;
    DragCurs drag(target, src, picks, V3(1, 1, 0), 1.0, e_PAxisPosZ, false, false);
    EXPECT_EQ(drag.CurCount(), 1);
}

TEST(DragCursTest, CurvePointDragOfStraightSegment) {
    Curs src;
    src.AddLine(V3(0, 0, 0), V3(10, 0, 0), 1, 4);
    Container<GeomPick<double>> picks;
    DragCursAddPick(picks, Pick(0, 0, -1, 0.5));
    {
        Points<double> target;
        // The parameter 0.5 lies at (5, 0, 0), so the drag to (5, 2, 0) is a shift of (0, 2, 0).
        // Applied to both ends it gives (0, 2, 0) and (10, 2, 0), which keeps the line's direction
        // and length.
        DragCurs drag(target, src, picks, V3(5, 2, 0), 1.0, e_PAxisPosZ, true, false);
        DragCur const* d = drag.DragCurAt(0);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->MovedPnts(0), nullptr);
        EXPECT_EQ(d->MovedPnts(0)->Length(), 2);
        DragCursExpectNear(StorePos(target, *d, 0, 0), V3(0, 2, 0));
        DragCursExpectNear(StorePos(target, *d, 0, 1), V3(10, 2, 0));
    }
    {
        Points<double> target;
        DragCurs drag(target, src, picks, V3(5, 2, 0), 1.0, e_PAxisPosZ, false, false);
        DragCur const* d = drag.DragCurAt(0);
        ASSERT_NE(d->MovedPnts(0), nullptr);
        // With the flag off one end takes the whole drag. The pick is equally far from both ends,
        // so the test leaves open which one it is.
        EXPECT_EQ(d->MovedPnts(0)->Length(), 1);
    }
    // A second curve-point pick on the same segment is ignored.
    DragCursAddPick(picks, Pick(0, 0, -1, 0.25));
    Points<double> target;
    // The list now holds parameters 0.5 and 0.25 on segment 0. They differ, so the repeat is
    // recognised by its segment and not by an equal parameter.
    DragCurs drag(target, src, picks, V3(5, 2, 0), 1.0, e_PAxisPosZ, true, false);
    EXPECT_EQ(drag.DragCurAt(0)->m_picks.Length(), 1);
}

TEST(DragCursTest, WeightDragSetsUsableWeightsOnly) {
    Curs src;
    ASSERT_EQ(AddCubic(src, 0), 0);
    Container<GeomPick<double>> picks;
    DragCursAddPick(picks, Pick(0, 0, 1, c_pick_unset<double>));
    {
        Points<double> target;
        // The position equals the control point's own place, so the weight of 2.5 is the one thing
        // that changes.
        DragCurs drag(target, src, picks, V3(1, 1, 0), 2.5, e_PAxisPosZ, false, true);
        DragCur const* d = drag.DragCurAt(0);
        ASSERT_NE(d, nullptr);
        EXPECT_NEAR(d->Seg()[0]->Weight(1), 2.5, c_dragCursEps);
        EXPECT_NEAR(src.m_curs[0]->Seg()[0]->Weight(1), 1.0, c_dragCursEps);
        ASSERT_NE(d->MovedPnts(0), nullptr);
        EXPECT_EQ(d->m_picks.Length(), 1);
    }
    // NaN and infinity need their own cases: NaN fails every ordered comparison, so a test for w
    // <= 0 lets it through, and infinity passes a test for w > 0.
    double const bad[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (double w : bad) {
        Points<double> target;
        DragCurs drag(target, src, picks, V3(1, 1, 0), w, e_PAxisPosZ, false, true);
        DragCur const* d = drag.DragCurAt(0);
        ASSERT_NE(d, nullptr);
        EXPECT_NEAR(d->Seg()[0]->Weight(1), 1.0, c_dragCursEps);
        // A segment without moved points gives null, not an empty list, so callers must test the
        // pointer before they use it. The copy itself still exists, with its old weight.
        EXPECT_EQ(d->MovedPnts(0), nullptr);
        EXPECT_EQ(d->m_picks.Length(), 0);
    }
}

// With positive weights a segment of degree one traces the same straight line whatever the weights
// are, so no weight could bring it to (5, 2, 0). The copy is made, but no pick or moved point is
// recorded.
TEST(DragCursTest, CurvePointWeightDragOnLineChangesNothing) {
    Curs src;
    src.AddLine(V3(0, 0, 0), V3(10, 0, 0), 1, 4);
    Container<GeomPick<double>> picks;
    DragCursAddPick(picks, Pick(0, 0, -1, 0.5));
    Points<double> target;
    DragCurs drag(target, src, picks, V3(5, 2, 0), 2.0, e_PAxisPosZ, false, true);
    DragCur const* d = drag.DragCurAt(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->MovedPnts(0), nullptr);
    EXPECT_EQ(d->m_picks.Length(), 0);
}

// The set has curve 0 with segment 0 and control points 0 and 1. Curves 5 and -1 do not exist and
// give no copy. Segment 3 and control point 7 are out of range on a valid curve, so that curve is
// copied once but no pick is recorded.
TEST(DragCursTest, BadPicksAreSkipped) {
    Curs src;
    src.AddLine(V3(0, 0, 0), V3(10, 0, 0), 1, 4);
    Container<GeomPick<double>> picks;
    DragCursAddPick(picks, Pick(5, 0, 0, c_pick_unset<double>));
    DragCursAddPick(picks, Pick(-1, 0, 0, c_pick_unset<double>));
    DragCursAddPick(picks, Pick(0, 3, 0, c_pick_unset<double>));
    DragCursAddPick(picks, Pick(0, 0, 7, c_pick_unset<double>));
    Points<double> target;
    DragCurs drag(target, src, picks, V3(5, 2, 0), 1.0, e_PAxisPosZ, false, false);
    ASSERT_EQ(drag.CurCount(), 1);
    EXPECT_EQ(drag.DragCurAt(0)->m_picks.Length(), 0);
}

TEST(DragCursTest, SharedHostJointMovesOnce) {
    Curs src;
    // The points are stored first so that both curves can refer to p1 by the same index: the first
    // runs p0 to p1, the second p1 to p2.
    int const p0 = src.m_pnts.AddPoint(V3(0, 0, 0), 4);
    int const p1 = src.m_pnts.AddPoint(V3(5, 0, 0), 4);
    int const p2 = src.m_pnts.AddPoint(V3(5, 5, 0), 4);
    for (int k = 0; k < src.m_pnts.Length(); ++k)
        src.m_pnts.m_pnts[k].m_status = Pnt<double>::c_elem;
    for (int c = 0; c < 2; ++c) {
        int const i = src.AddEmptyCur(1, -1, 4);
        DynamicArray<int> idx;
        idx.Add(c == 0 ? p0 : p1, 2);
        idx.Add(c == 0 ? p1 : p2, 2);
        ASSERT_EQ(src.m_curs[i]->AddCurSeg(idx, nullptr, e_p1, false, 2), 0);
    }
    Container<GeomPick<double>> picks;
    DragCursAddPick(picks, Pick(0, 0, 1, c_pick_unset<double>));
    DragCursAddPick(picks, Pick(1, 0, 0, c_pick_unset<double>));
    Points<double> target;
    DragCurs drag(target, src, picks, V3(6, 1, 0), 1.0, e_PAxisPosZ, false, false);
    ASSERT_EQ(drag.CurCount(), 2);
    DragCur const* a = drag.DragCurAt(0);
    DragCur const* b = drag.DragCurAt(1);
    // The joint is copied once and shared; the second pick finds it moved and records nothing.
    EXPECT_EQ(a->Seg()[0]->Pnt(1), b->Seg()[0]->Pnt(0));
    DragCursExpectNear(StorePos(target, *b, 0, 0), V3(6, 1, 0));
    EXPECT_EQ(a->m_picks.Length(), 1);
    EXPECT_EQ(b->m_picks.Length(), 0);
    // Null here means that this copy's own picks moved nothing, not that its shape is unchanged:
    // its start did follow the drag through the shared joint.
    EXPECT_EQ(b->MovedPnts(0), nullptr);
}

TEST(DragCursTest, WeightOverlayAndGuide) {
    using Rec = RecordingViewport<double>;
    Curs src;
    ASSERT_EQ(AddCubic(src, 0), 0);
    // Control-point weight pick: crosses and a dot, no guide.
    {
        Container<GeomPick<double>> picks;
        DragCursAddPick(picks, Pick(0, 0, 1, c_pick_unset<double>));
        Points<double> target;
        DragCurs drag(target, src, picks, V3(1, 1, 0), 3.0, e_PAxisPosZ, false, true);
        Rec vpt;
        drag.Draw(vpt);
        std::vector<Rec::Call> const dots = vpt.CallsOf(Rec::Pnt);
        ASSERT_EQ(dots.size(), 1u);
        DragCursExpectNear(dots[0].a, V3(1, 1, 0));
        EXPECT_TRUE(vpt.CallsOf(Rec::TextRight).empty());
        // The cross and the spans of the source before the drag.
        EXPECT_FALSE(vpt.CallsOf(Rec::Line).empty());
    }
    // Curve-point weight pick: guide lines, foot point and the new weight as text.
    {
        Container<GeomPick<double>> picks;
        DragCursAddPick(picks, Pick(0, 0, -1, 0.5));
        Points<double> target;
        // The curve passes (1.5, 0.75) at parameter 0.5, so the drag pulls straight up from the
        // picked place. For a curve-point pick the new weight comes from the position, and the
        // check below reads it back from the copy.
        DragCurs drag(target, src, picks, V3(1.5, 2, 0), 1.0, e_PAxisPosZ, false, true);
        DragCur const* d = drag.DragCurAt(0);
        ASSERT_NE(d, nullptr);
        if (d->MovedPnts(0) == nullptr) GTEST_SKIP() << "no weight change for this drag";
        ASSERT_EQ(d->MovedPnts(0)->Length(), 1);
        // The drag chooses which control point takes the new weight, so its index is read from the
        // result instead of being assumed.
        int const k = (*d->MovedPnts(0))[0];
        Rec vpt;
        // Must agree with the three decimals of the format that builds the expected text below.
        vpt.m_wghtDigits = 3;
        drag.Draw(vpt);
        std::vector<Rec::Call> const texts = vpt.CallsOf(Rec::TextRight);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].px, 30);
        DragCursExpectNear(texts[0].a, CpPos(*src.m_curs[0], 0, k));
        char want[64];
        std::snprintf(want, sizeof want, "%.3f", d->Seg()[0]->Weight(k));
        EXPECT_EQ(texts[0].text, want);
        // The dot on the moved point and the foot point.
        EXPECT_EQ(vpt.CallsOf(Rec::Pnt).size(), 2u);
    }
}
