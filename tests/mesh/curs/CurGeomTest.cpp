// Curve geometry operations of Cur: extending, joining and excluding, offsetting, dividing,
// cropping, freezing, orientation, plane membership, inside-loop and end-touching tests. Results
// are checked against independent geometry (distances, lengths, points on circles).

#include "CurGeomKit.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/elem/Remap.h"
#include "mesh/curs/CurTopo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace curgeom_test;

namespace {

constexpr double kPi = 3.141592653589793;

// The identity frame: x and y span the working plane and the normal is +z. Left and right of
// travel in the offset tests, and the anticlockwise sense in the orientation tests, are meant as
// seen in this frame, so changing an axis here would swap the expected sides.
CSys<double> World() {
    return CSys<double>(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
}

} // namespace

// ---- Extending ---------------------------------------------------------------------------------

TEST(CurGeomExtend, RepointsBothEndsAndBoxOnlyGrows) {
    Kit k;
    auto c = k.Poly({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0)}, false);
    int const a = k.P(V3(-5, 0, 0));
    int const b = k.P(V3(10, 20, 3));
    // The two flags select the start and the end of the curve, in that order. The chosen end is
    // repointed to the stored index, which is why the next check compares indices as well as
    // positions: a segment holding only a copied position would pass the second check but not the
    // first.
    c->ExtendCurve(a, true, false);
    EXPECT_EQ(c->Seg()[0]->Pnt(0), a);
    EXPECT_NEAR(Dist(CurStart(*c), V3(-5, 0, 0)), 0, 1e-12);
    c->ExtendCurve(b, false, true);
    EXPECT_EQ(c->Seg()[1]->Pnt(1), b);
    EXPECT_NEAR(Dist(CurEnd(*c), V3(10, 20, 3)), 0, 1e-12);
    // Each limit comes from one of the two new ends: x = -5 from a, y = 20 and z = 3 from b. The
    // original curve reached only 0, 10 and 0 there.
    EXPECT_DOUBLE_EQ(c->m_box.min.x, -5);
    EXPECT_DOUBLE_EQ(c->m_box.max.y, 20);
    EXPECT_DOUBLE_EQ(c->m_box.max.z, 3);

    // Both ends inwards at once: the box keeps its extent.
    int const i0 = k.P(V3(2, 0, 0));
    int const i1 = k.P(V3(10, 5, 0));
    c->ExtendCurve(i0, false, false); // no flag: nothing moves
    EXPECT_EQ(c->Seg()[0]->Pnt(0), a);
    c->ExtendCurve(i0, true, false);
    c->ExtendCurve(i1, false, true);
    EXPECT_EQ(c->Seg()[0]->Pnt(0), i0);
    EXPECT_EQ(c->Seg()[1]->Pnt(1), i1);
    // The curve now begins at x = 2 and ends at y = 5, yet the box still reports -5 and 20. The
    // box may therefore be larger than the curve after an extension, and code that reads it may
    // use it only as an outer bound.
    EXPECT_DOUBLE_EQ(c->m_box.min.x, -5);
    EXPECT_DOUBLE_EQ(c->m_box.max.y, 20);

    // A stored index outside the store changes nothing.
    c->ExtendCurve(k.store.Length() + 5, true, true);
    // The index lies beyond the last stored point, so following it would read outside the store.
    // It is refused even though both flags are set, and the start keeps the point it had.
    EXPECT_EQ(c->Seg()[0]->Pnt(0), i0);
}

TEST(CurGeomExtend, ByDistanceAlongEndTangents) {
    Kit k;
    auto line = k.Poly({V3(0, 0, 0), V3(3, 4, 0)}, false);
    int const before = k.store.Length();
    line->ExtendCurve(k.store, 2.0, true, true);
    // Extending by a distance makes one new stored point for each end moved, so the count rises by
    // exactly two. The overload above that takes an index adds none, because its caller has stored
    // the point already.
    EXPECT_EQ(k.store.Length(), before + 2);
    // The line is 5 long with unit direction (0.6, 0.8), so a distance of 2 is a step of (1.2,
    // 1.6). The start goes back by it to (-1.2, -1.6) and the end goes forward to (3 + 1.2, 4 +
    // 1.6) = (4.2, 5.6).
    EXPECT_NEAR(Dist(CurStart(*line), V3(-1.2, -1.6, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(CurEnd(*line), V3(4.2, 5.6, 0)), 0, 1e-12);

    // A quarter arc of radius 5 about the origin: the end moves along the tangent at the end,
    // at the given distance, so that it stays on the tangent line.
    auto arc = k.Arc(V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0));
    // Taken before the call, since the extension changes the arc in place and the old end could
    // not be read from it afterwards.
    V3 const oldEnd = CurEnd(*arc);
    arc->ExtendCurve(k.store, 1.5, false, true);
    // An arc has three control points: start, corner and end. Index 2 is therefore the end, and
    // its position is read from the store rather than evaluated on the curve, which shows that the
    // segment refers to the newly stored point.
    V3 const newEnd = k.Pos(arc->Seg()[0]->Pnt(2));
    EXPECT_NEAR(Dist(newEnd, oldEnd), 1.5, 1e-9);
    EXPECT_NEAR(newEnd.y, 5.0, 1e-9); // the tangent at (0, 5) runs along -x
    EXPECT_LT(newEnd.x, 0.0);
}

TEST(CurGeomExtend, ToRayInViewPlaneKeepsThirdCoordinateOfLine) {
    Kit k;
    auto line = k.Poly({V3(0, 0, 0), V3(10, 0, 5)}, false);
    BRay<double> target;
    // Seen along z, only x and y of the ray count, so the target is the line x = 20 and its height
    // of 100 must have no effect. The curve rises 5 over 10 in x, which gives z = 20 * 5 / 10 = 10
    // at the crossing.
    target.origin = V3(20, -5, 100);
    target.direction = V3(0, 1, 0);
    line->ExtendCurve(k.store, target, false, true, e_PAxisPosZ);
    V3 const e = CurEnd(*line);
    EXPECT_NEAR(e.x, 20, 1e-9);
    EXPECT_NEAR(e.y, 0, 1e-9);
    EXPECT_NEAR(e.z, 10, 1e-9); // follows the line, not the ray

    // The start moved to the ray x = -4 in the XZ view (axis 1: x then z).
    BRay<double> r2;
    r2.origin = V3(-4, 7, 0);
    r2.direction = V3(0, 0, 1);
    line->ExtendCurve(k.store, r2, true, false, e_PAxisPosY);
    // The line has kept its slope of 0.5 in z per unit of x, so at x = -4 it passes z = -2. The
    // ray's own y of 7 is the depth in this view and is ignored, leaving y = 0.
    EXPECT_NEAR(Dist(CurStart(*line), V3(-4, 0, -2)), 0, 1e-9);

    // Parallel in the view plane: that end stays and no point is added.
    int const before = k.store.Length();
    // Seen along z the line runs along x, the same direction as the next ray, so there is no
    // crossing to move to. The count and the end position are both recorded to show that nothing
    // was stored or moved.
    V3 const end0 = CurEnd(*line);
    BRay<double> par;
    par.origin = V3(0, 3, 0);
    par.direction = V3(1, 0, 0);
    line->ExtendCurve(k.store, par, false, true, e_PAxisPosZ);
    EXPECT_EQ(k.store.Length(), before);
    EXPECT_NEAR(Dist(CurEnd(*line), end0), 0, 1e-12);
}

// ---- Joining and excluding -------------------------------------------------------------------

namespace {

// Two open polylines sharing stored point p; a = first curve's chain, b = other's.
struct JoinCase {
    char const* name;
    bool thisStartsAtP; // this curve's start is the joint (it must be reversed)
    bool otherEndsAtP;  // the other curve's end is the joint (it must be reversed)
};

} // namespace

// Whichever way the two sources are stored, the result must run a0, a1, p, b0, b1: this curve
// first, then the other. The four cases differ only in which source is written backwards, so one
// set of expectations serves them all.
TEST(CurGeomJoin, ReversesOnlyWhatMustRunThroughJoint) {
    JoinCase const cases[] = {
        {"this end, other start", false, false},
        {"this start, other start", true, false},
        {"this end, other end", false, true},
        {"this start, other end", true, true},
    };
    for (JoinCase const& jc : cases) {
        SCOPED_TRACE(jc.name);
        Kit k;
        int const p = k.P(V3(5, 0, 0));
        int const a0 = k.P(V3(0, 0, 0));
        int const a1 = k.P(V3(2, 1, 0));
        int const b0 = k.P(V3(7, 1, 0));
        int const b1 = k.P(V3(9, 0, 0));
        // this: a0 -> a1 -> p (or reversed)
        std::vector<int> mine = {a0, a1, p};
        if (jc.thisStartsAtP) mine = {p, a1, a0};
        std::vector<int> theirs = {p, b0, b1};
        if (jc.otherEndsAtP) theirs = {b1, b0, p};
        // Built from stored indices, not from positions as Kit::Poly does, so that both chains
        // hold the very same index p. The middle index is used by both lines of a chain, which
        // makes its inner joint shared as well.
        auto make = [&](std::vector<int> const& ids, int sketch) {
            auto c = std::make_unique<Cur>(
                k.store, new LineSegment<double>(k.store, ids[0], ids[1]), sketch);
            c->AddLineSeg(ids[1], ids[2], 4);
            c->RefreshBoxRecur();
            return c;
        };
        auto self = make(mine, 3);
        // The two sources carry different sketch numbers, 3 and 5, and only this one has a source
        // element set. The result can then be seen to take both values from the curve the method
        // is called on.
        self->m_srcElem = 17;
        auto other = make(theirs, 5);
        CSP joint;
        // The joint names a place on this curve: the first point of segment 0 or the second point
        // of segment 1, both of which are p. The same value is passed for both joint arguments,
        // although in the first case it would name b1 if read on the other curve.
        joint.m_cur = 0;
        joint.m_seg = jc.thisStartsAtP ? 0 : 1;
        joint.m_pnt = jc.thisStartsAtP ? 0 : 1;
        Container<Cur> out;
        // The return value is the position of the joined curve in the output container, so 0 is a
        // success here. Failure is -1, and a caller must not test the result as a boolean.
        int const idx = self->JoinCurveExclude(k.store, out, *other, joint, joint, 2);
        ASSERT_EQ(idx, 0);
        ASSERT_EQ(out.Length(), 1);
        Cur const& n = *out[0];
        // Two segments come from each source, so p falls between segments 1 and 2. The index
        // checks at p, a0 and b1 fix the order of the whole chain, and JointsShared covers the
        // joints between them.
        ASSERT_EQ(n.SegCount(), 4);
        EXPECT_TRUE(JointsShared(n));
        EXPECT_EQ(n.Seg()[1]->Pnt(1), p);
        EXPECT_EQ(n.Seg()[0]->Pnt(0), a0);
        EXPECT_EQ(n.Seg()[3]->Pnt(1), b1);
        EXPECT_FALSE(n.m_closed);
        EXPECT_EQ(n.m_sketch, 3);
        EXPECT_EQ(n.m_srcElem, 17);
        // The sources keep their counts with empty slots.
        ASSERT_EQ(self->SegCount(), 2);
        ASSERT_EQ(other->SegCount(), 2);
        // The join empties both sources without shortening them. A caller that goes on using them
        // must expect null slots: CurLength or CurStart from the kit would dereference null on
        // either curve now.
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(self->Seg()[j], nullptr);
            EXPECT_EQ(other->Seg()[j], nullptr);
        }
    }
}

TEST(CurGeomJoin, ClosingJoinAndBadJoint) {
    Kit k;
    int const p = k.P(V3(0, 0, 0));
    int const q = k.P(V3(4, 0, 0));
    int const r = k.P(V3(2, 3, 0));
    auto self = std::make_unique<Cur>(k.store, new LineSegment<double>(k.store, p, q), -1);
    self->AddLineSeg(q, r, 2);
    auto other = std::make_unique<Cur>(k.store, new LineSegment<double>(k.store, r, p), -1);
    // The default joint is moved to the second point of segment 1, which is r, the point where the
    // other curve starts. Joining there gives p, q, r, p, a triangle that returns to its own first
    // index.
    CSP joint;
    joint.m_seg = 1;
    joint.m_pnt = 1;
    Container<Cur> out;
    // A joint that names no segment makes nothing.
    CSP bad;
    // This curve has segments 0 and 1 only, so 7 names nothing. The joint has to be checked before
    // any segment is moved, because the same two curves are joined successfully straight
    // afterwards and must still be whole.
    bad.m_seg = 7;
    bad.m_pnt = 0;
    EXPECT_EQ(self->JoinCurveExclude(k.store, out, *other, bad, bad, 1), -1);
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(self->JoinCurveExclude(k.store, out, *other, joint, joint, 1), 0);
    ASSERT_EQ(out[0]->SegCount(), 3);
    EXPECT_TRUE(out[0]->m_closed); // the chain ends on its first stored point
}

TEST(CurGeomJoin, WithItselfTakesEverySegmentOnce) {
    Kit k;
    auto c = k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, false);
    CSP joint;
    joint.m_seg = 1;
    joint.m_pnt = 1;
    Container<Cur> out;
    // The same object is passed as both curves. Taking the segments of each in turn would count
    // them twice or read slots already emptied, so the result must have the 2 original segments,
    // not 4.
    ASSERT_EQ(c->JoinCurveExclude(k.store, out, *c, joint, joint, 1), 0);
    EXPECT_EQ(out[0]->SegCount(), 2);
    EXPECT_TRUE(JointsShared(*out[0]));
    EXPECT_EQ(c->Seg()[0], nullptr);
    EXPECT_EQ(c->Seg()[1], nullptr);
}

TEST(CurGeomExclude, RunsMoveIntoNewCurves) {
    Kit k;
    auto c = k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(4, 0, 0)}, false, 6);
    c->m_srcElem = 9;
    // The addresses are kept so that the test can tell a move from a copy: the new curves must
    // hold these same segment objects, and the slots they came from must then be null so that no
    // segment has two owners.
    BaseSegment<double> const* s0 = c->Seg()[0];
    BaseSegment<double> const* s3 = c->Seg()[3];
    Container<Cur> out;
    // The container takes over the released curve. Having one entry beforehand makes the reported
    // indices 1 and 2 instead of 0 and 1, which shows that they are positions in the container and
    // not run numbers.
    Append(out, k.Poly({V3(0, 5, 0), V3(1, 5, 0)}, false).release()); // already there
    DynamicArray<int> indices;
    DynamicArray<Interval> runs;
    // An interval is a first segment and a count, not a first and a last. {0, 2} takes segments 0
    // and 1, and {3, 1} takes segment 3 alone, so segment 2 belongs to no run and stays in its
    // slot.
    runs.Add(Interval{0, 2}, 2);
    runs.Add(Interval{3, 1}, 2);
    c->ExcludeSegments(k.store, out, indices, runs);
    ASSERT_EQ(indices.Length(), 2);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 2);
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(out[1]->SegCount(), 2);
    EXPECT_EQ(out[1]->Seg()[0], s0);
    EXPECT_EQ(out[2]->SegCount(), 1);
    EXPECT_EQ(out[2]->Seg()[0], s3);
    EXPECT_FALSE(out[1]->m_closed);
    EXPECT_EQ(out[1]->m_sketch, 6);
    EXPECT_EQ(out[1]->m_srcElem, 9);
    EXPECT_EQ(c->SegCount(), 4);
    EXPECT_EQ(c->Seg()[0], nullptr);
    EXPECT_NE(c->Seg()[2], nullptr); // not in a run
    EXPECT_EQ(c->Seg()[3], nullptr);
}

// ---- Offsetting ------------------------------------------------------------------------------

TEST(CurGeomOffset, LineOffsetLiesAtDistance) {
    // The loop number is cast to the side: 0 is right of travel and 1 is left. For a line along +x
    // the offset is expected at y = -2.5 for 0 and y = +2.5 for 1, so the distance check uses the
    // absolute value and the sign is checked separately.
    for (int side = 0; side <= 1; ++side) {
        SCOPED_TRACE(side);
        Kit k;
        auto line = k.Poly({V3(0, 0, 0), V3(10, 0, 0)}, false, 4);
        Container<Cur> out;
        int const n =
            line->OffsetCurve(out, k.store, 2.5, nullptr, e_CwAcw(side), World(), 0.01, 1e-6);
        ASSERT_EQ(n, 1);
        ASSERT_EQ(out.Length(), 1);
        Cur const& o = *out[0];
        ASSERT_GE(o.SegCount(), 1);
        EXPECT_EQ(o.m_sketch, 4);
        EXPECT_EQ(o.m_srcElem, -1);
        EXPECT_FALSE(o.m_closed);
        EXPECT_TRUE(JointsShared(o));
        for (int j = 0; j <= 10; ++j) {
            // Eleven evenly spaced samples cover the whole parameter range, ends included. Reading
            // the range from the segment avoids assuming that the offset line still runs from 0 to
            // 1.
            V3 p;
            o.CalcPnt(p, 0,
                      o.Seg()[0]->StartT() +
                          (o.Seg()[0]->EndT() - o.Seg()[0]->StartT()) * j / 10.0);
            EXPECT_NEAR(std::abs(p.y), 2.5, 1e-9);
            EXPECT_NEAR(p.z, 0, 1e-12);
        }
        // Anticlockwise (left of the direction of travel) is +y.
        V3 p;
        o.CalcPnt(p, 0, o.Seg()[0]->MidT());
        EXPECT_EQ(p.y > 0, side == 1);
        // The offset control points are stored points of the store.
        for (int c = 0; c < o.Seg()[0]->Count(); ++c) EXPECT_GE(o.Seg()[0]->Pnt(c), 0);
    }
}

TEST(CurGeomOffset, PerSegmentDistancesOffsetOnlyTheMiddle) {
    Kit k;
    auto c = k.Poly({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(20, 10, 0)}, false);
    // Numbers the segments 0, 1, 2. These ids are what index the distance table, so without this
    // step the table entries would not be tied to the segments in order.
    c->SetSegId123(0);
    DynamicArray<double> dist;
    dist.Add(0.0, 3);
    dist.Add(5.0, 3);
    dist.Add(0.0, 3);
    Container<Cur> out;
    // The single distance of 99 is there to be ignored. Once a table is given, it alone decides
    // the distance for each segment, and any use of 99 would put points far from the three lines
    // accepted below.
    int const n = c->OffsetCurve(out, k.store, 99.0, &dist, e_CwAcw(1), World(), 0.01, 1e-6);
    ASSERT_GE(n, 1);
    ASSERT_GE(out.Length(), 1);
    // The middle segment x = 10 moves to x = 5 (left of travel upwards); the first and last
    // segments stay on their lines y = 0 and y = 10 (joined to the moved one along them).
    bool sawMiddle = false;
    for (int cc = 0; cc < out.Length(); ++cc) {
        Cur const& o = *out[cc];
        for (int s = 0; s < o.SegCount(); ++s) {
            BaseSegment<double> const& seg = *o.Seg()[s];
            bool allOnMiddle = true;
            for (int q = 0; q <= 4; ++q) {
                V3 p;
                seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * q / 4.0);
                // The allowed stretch of y = 0 reaches to x = 10, although the moved segment meets
                // it at x = 5. The first segment may thus be trimmed or kept whole, and the test
                // accepts either.
                bool const onFirst = std::abs(p.y) < 1e-9 && p.x > -1e-9 && p.x < 10 + 1e-9;
                bool const onLast = std::abs(p.y - 10) < 1e-9 && p.x > 5 - 1e-9 && p.x < 20 + 1e-9;
                // A sample at (5, 0) or (5, 10) is on the moved line and on a neighbouring one as
                // well, so a single hit proves little. Only a segment with all five samples at x =
                // 5 counts as the moved middle one.
                bool const onMiddle = std::abs(p.x - 5) < 1e-9;
                EXPECT_TRUE(onFirst || onLast || onMiddle) << p.x << " " << p.y;
                allOnMiddle = allOnMiddle && onMiddle;
            }
            if (allOnMiddle) sawMiddle = true;
        }
    }
    EXPECT_TRUE(sawMiddle);
}

TEST(CurGeomOffset, DistancesBelowToleranceCountAsZero) {
    Kit k;
    auto c = k.Poly({V3(0, 0, 0), V3(10, 0, 0)}, false);
    Container<Cur> out;
    // The last argument is the limit for a zero distance: 1e-12 is below 1e-10 and counts as
    // nothing to do. The next call has both at 0, so the comparison has to include equality, as 0
    // < 0 would let a zero distance through.
    EXPECT_EQ(c->OffsetCurve(out, k.store, 1e-12, nullptr, e_CwAcw(1), World(), 0.01, 1e-10), 0);
    EXPECT_EQ(c->OffsetCurve(out, k.store, 0.0, nullptr, e_CwAcw(1), World(), 0.01, 0.0), 0);
    EXPECT_EQ(out.Length(), 0);
    // Per-segment table too short for the ids: nothing to offset.
    c->SetSegId123(4);
    // The only segment has id 4 while the table has one entry, at index 0. The id is out of range
    // and must be treated as distance zero, not read past the table. The plain distance of 1.0 is
    // no fallback, since the result is still 0.
    DynamicArray<double> shortTable;
    shortTable.Add(3.0, 1);
    EXPECT_EQ(c->OffsetCurve(out, k.store, 1.0, &shortTable, e_CwAcw(1), World(), 0.01, 1e-10), 0);
    // No segments.
    Cur empty(k.store, -1, -1);
    EXPECT_EQ(empty.OffsetCurve(out, k.store, 1.0, nullptr, e_CwAcw(1), World(), 0.01, 1e-10), 0);
    EXPECT_EQ(out.Length(), 0);
}

TEST(CurGeomOffset, ClosedSquareGivesClosedCurveAtDistance) {
    Kit k;
    auto sq = k.Poly({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0)}, true);
    ASSERT_TRUE(sq->m_closed);
    Container<Cur> out;
    // The square runs anticlockwise, so side 1 is inwards and the sides move to x and y of 1 and
    // 9. The offset must again be a closed chain sharing its closing point.
    int const n = sq->OffsetCurve(out, k.store, 1.0, nullptr, e_CwAcw(1), World(), 0.01, 1e-6);
    ASSERT_GE(n, 1);
    ASSERT_EQ(out.Length(), n);
    Cur const& o = *out[0];
    EXPECT_TRUE(o.m_closed);
    EXPECT_TRUE(JointsShared(o));
    // Every point of the offset lies 1 away from the square's boundary (the square runs
    // anticlockwise, so its left side is inside).
    V3 const c[4] = {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0)};
    for (int s = 0; s < o.SegCount(); ++s) {
        BaseSegment<double> const& seg = *o.Seg()[s];
        for (int j = 0; j <= 4; ++j) {
            V3 p;
            seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * j / 4.0);
            double d = 1e300;
            for (int e = 0; e < 4; ++e) d = std::min(d, DistToSeg(p, c[e], c[(e + 1) % 4]));
            // The distance alone cannot tell the inner offset from an outer one, as both are 1
            // away from the boundary. The limits on x settle it: an outer offset would reach x =
            // -1 and x = 11.
            EXPECT_NEAR(d, 1.0, 1e-9);
            EXPECT_GT(p.x, 0.5);
            EXPECT_LT(p.x, 9.5);
        }
    }
}

TEST(CurGeomOffset, ArcOffsetStaysConcentric) {
    Kit k;
    auto arc = k.Arc(V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0));
    Container<Cur> out;
    // Right of travel (anticlockwise arc): outwards.
    int const n = arc->OffsetCurve(out, k.store, 2.0, nullptr, e_CwAcw(0), World(), 1e-6, 1e-6);
    ASSERT_EQ(n, 1);
    Cur const& o = *out[0];
    for (int s = 0; s < o.SegCount(); ++s) {
        BaseSegment<double> const& seg = *o.Seg()[s];
        for (int j = 0; j <= 8; ++j) {
            V3 p;
            seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * j / 8.0);
            // The arc has radius 5 about the origin and is offset outwards by 2, so all samples
            // must be 7 from the same centre. An offset that merely shifted the arc would miss
            // this radius at most samples.
            EXPECT_NEAR(Dist(p, V3(0, 0, 0)), 7.0, 1e-6);
        }
    }
}

TEST(CurGeomOffset, ClosedCircleGivesClosedConcentricCircle) {
    for (int side = 0; side <= 1; ++side) {
        SCOPED_TRACE(side);
        Kit k;
        auto circle = k.Circle(3.0, V3(1, 2, 0));
        Container<Cur> out;
        int const n =
            circle->OffsetCurve(out, k.store, 1.0, nullptr, e_CwAcw(side), World(), 1e-6, 1e-6);
        ASSERT_EQ(n, 1);
        ASSERT_EQ(out.Length(), 1);
        Cur const& o = *out[0];
        EXPECT_TRUE(o.m_closed);
        EXPECT_TRUE(JointsShared(o));
        // The circle runs anticlockwise: its left (side 1) is inside.
        double const r = side == 1 ? 2.0 : 4.0;
        for (int s = 0; s < o.SegCount(); ++s) {
            BaseSegment<double> const& seg = *o.Seg()[s];
            for (int j = 0; j <= 6; ++j) {
                V3 p;
                seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * j / 6.0);
                EXPECT_NEAR(Dist(p, V3(1, 2, 0)), r, 1e-6);
            }
        }
        // The radius samples would not notice a missing or doubled arc, but the length does. A
        // radius error of 1e-6 alone changes the circumference by about 6.3e-6, which is why the
        // limit here is 1e-5 and not 1e-6.
        EXPECT_NEAR(CurLength(o), 2 * kPi * r, 1e-5);
    }
}

TEST(CurGeomOffset, ExplodeRunsOfNonZeroDistance) {
    Kit k;
    auto sq = k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true, 2);
    sq->m_srcElem = 8;
    sq->SetSegId123(0);
    DynamicArray<double> dist;
    // Segments 0 and 1 form one run, the zero at 2 breaks it, and 3 forms another. Segments 3 and
    // 0 meet at the closing joint of the square, yet the runs are not merged across it, so two
    // curves are expected.
    for (double d : {1.0, 1.0, 0.0, 1.0}) dist.Add(d, 4);
    Container<Cur> out;
    DynamicArray<int> unused;
    sq->OffsetCurExplode(k.store, out, dist, unused);
    ASSERT_EQ(out.Length(), 2);
    ASSERT_EQ(out[0]->SegCount(), 2);
    ASSERT_EQ(out[1]->SegCount(), 1);
    // The copies refer to the same stored points as the source but are separate segment objects.
    // The pointer comparison further down confirms this, in contrast to ExcludeSegments, which
    // moves the segments out.
    EXPECT_EQ(out[0]->Seg()[0]->Pnt(0), sq->Seg()[0]->Pnt(0));
    EXPECT_EQ(out[0]->Seg()[1]->Pnt(1), sq->Seg()[1]->Pnt(1));
    EXPECT_EQ(out[1]->Seg()[0]->Pnt(0), sq->Seg()[3]->Pnt(0));
    EXPECT_FALSE(out[0]->m_closed);
    EXPECT_EQ(out[0]->m_sketch, 2);
    EXPECT_EQ(out[0]->m_srcElem, 8);
    // The source is unchanged.
    EXPECT_EQ(sq->SegCount(), 4);
    EXPECT_NE(sq->Seg()[0], out[0]->Seg()[0]);

    // All zero: nothing.
    DynamicArray<double> zero;
    for (int j = 0; j < 4; ++j) zero.Add(0.0, 4);
    Container<Cur> none;
    sq->OffsetCurExplode(k.store, none, zero, unused);
    EXPECT_EQ(none.Length(), 0);
}

// ---- Dividing ----------------------------------------------------------------------------------

TEST(CurGeomDivide, NoCutsGivesOneCopyClosedStaysClosed) {
    Kit k;
    auto circle = k.Circle(3.0);
    ASSERT_TRUE(circle->m_closed);
    circle->m_sketch = 7;
    circle->m_srcElem = 4;
    Points<double> target;
    // The remap copies points from the kit's store to the target on first use and gives the same
    // new index for later uses. Pieces therefore belong to the target store, and their indices
    // have no meaning in the source store.
    Remap<double> remap(target, k.store, e_RemapCopyAll);
    Container<Cur> out;
    // False means that no cut was found, not that the call failed: one whole copy is still
    // delivered. The copy keeps the sketch number but gets -1 as its source element.
    EXPECT_FALSE(circle->DivideFromCuts(remap, out, f_CutCurSplit, 1e-10));
    ASSERT_EQ(out.Length(), 1);
    Cur const& c = *out[0];
    EXPECT_TRUE(c.m_closed);
    EXPECT_EQ(c.SegCount(), 4);
    EXPECT_EQ(c.m_sketch, 7);
    EXPECT_EQ(c.m_srcElem, -1);
    EXPECT_EQ(c.m_points, &target);
    // Joints can be shared in the copy only if each source index is mapped once. Copying three
    // points for each of the four arcs would give 12 points and leave the circle open.
    EXPECT_TRUE(JointsShared(c));
    // The points used were copied once: 4 on the circle and 4 corners.
    EXPECT_EQ(target.Length(), 8);
    EXPECT_NEAR(CurLength(c), 2 * kPi * 3.0, 1e-6);
}

TEST(CurGeomDivide, CutsSplitKeepingShapeAndLength) {
    Kit k;
    auto poly = k.Poly({V3(0, 0, 0), V3(6, 0, 0), V3(6, 4, 0)}, false);
    // The cut state has to exist before the cuts are added, because the lines below go straight
    // through its pointer. CountCuts shows that a curve without cuts may hold null there.
    poly->IniCutCur();
    SegCutLeg<double> const c1(V3(2, 0, 0), 2.0 / 6.0);
    SegCutLeg<double> const c2(V3(6, 3, 0), 0.75);
    poly->m_cut.m_obj->AddFootCutThresh(c1, 0, 1e-10);
    poly->m_cut.m_obj->AddFootCutThresh(c2, 1, 1e-10);
    Points<double> target;
    Remap<double> remap(target, k.store, e_RemapCopyAll);
    Container<Cur> out;
    EXPECT_TRUE(poly->DivideFromCuts(remap, out, f_CutCurSplit, 1e-10));
    // Two cuts on an open curve make three pieces, of lengths 2, 4 + 3 = 7 and 1. The middle one
    // runs round the corner and so has two segments. Their sum must be the full 10.
    ASSERT_EQ(out.Length(), 3);
    double sum = 0;
    for (int j = 0; j < 3; ++j) {
        sum += CurLength(*out[j]);
        EXPECT_FALSE(out[j]->m_closed);
        // Every piece lies on the source polyline.
        for (int s = 0; s < out[j]->SegCount(); ++s) {
            BaseSegment<double> const& seg = *out[j]->Seg()[s];
            for (int q = 0; q <= 4; ++q) {
                V3 p;
                seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * q / 4.0);
                double const d = std::min(DistToSeg(p, V3(0, 0, 0), V3(6, 0, 0)),
                                          DistToSeg(p, V3(6, 0, 0), V3(6, 4, 0)));
                EXPECT_NEAR(d, 0, 1e-12);
            }
        }
    }
    EXPECT_NEAR(sum, 10.0, 1e-12);
    EXPECT_NEAR(Dist(CurEnd(*out[0]), V3(2, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(CurStart(*out[2]), V3(6, 3, 0)), 0, 1e-12);
    // Each piece gets its own stored point at a cut (both at the cut's position); the source
    // points used are copied once: 3 of them, plus two per cut.
    int const endI = out[0]->Seg()[out[0]->SegCount() - 1]->Pnt(1);
    int const startI = out[1]->Seg()[0]->Pnt(0);
    ASSERT_GE(endI, 0);
    ASSERT_GE(startI, 0);
    EXPECT_EQ(target.m_pnts[endI].m_pos, target.m_pnts[startI].m_pos);
    EXPECT_EQ(target.Length(), 7);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(out[j]->m_points, &target);
        EXPECT_TRUE(JointsShared(*out[j]));
    }
    // Cuts stay until cleared.
    EXPECT_EQ(CountCuts(*poly), 2);
}

TEST(CurGeomDivide, SubDivideLineIntoEqualLengths) {
    Kit k;
    auto line = k.Poly({V3(0, 0, 0), V3(8, 0, 0)}, false);
    Points<double> target;
    Remap<double> remap(target, k.store, e_RemapCopyAll);
    Container<Cur> out;
    line->SubDivide(remap, out, 4);
    ASSERT_EQ(out.Length(), 1);
    // SubDivide returns one curve with four segments, not four curves as a division with the split
    // flag would. Each segment is 8 / 4 = 2 long, and the starts lie at x = 0, 2, 4 and 6.
    ASSERT_EQ(out[0]->SegCount(), 4);
    for (int s = 0; s < 4; ++s) {
        EXPECT_NEAR(SegLength(*out[0]->Seg()[s]), 2.0, 1e-12);
        V3 a;
        out[0]->Seg()[s]->CalcPnt(a, out[0]->Seg()[s]->StartT());
        EXPECT_NEAR(a.x, 2.0 * s, 1e-12);
    }
    EXPECT_TRUE(JointsShared(*out[0]));
    EXPECT_EQ(CountCuts(*line), 0);
    // The temporary cuts are removed and their slots set to null, but the cut state object stays
    // on the source curve. A non-null pointer therefore does not mean that there are any cuts.
    ASSERT_NE(line->m_cut.m_obj, nullptr);
    for (int j = 0; j < line->m_cut.m_obj->slots.Length(); ++j)
        EXPECT_EQ(line->m_cut.m_obj->slots[j], nullptr);
}

TEST(CurGeomDivide, SubDivideArcIntoEqualLengths) {
    Kit k;
    auto arc = k.Arc(V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0));
    // A quarter of the circumference for radius 4, about 6.283, so each third is about 2.094. A
    // rational arc is not traversed at constant speed, so equal parameter steps would not give
    // these equal lengths; the division points have to be found by length.
    double const quarter = 2 * kPi * 4 / 4;
    Points<double> target;
    Remap<double> remap(target, k.store, e_RemapCopyAll);
    Container<Cur> out;
    arc->SubDivide(remap, out, 3);
    ASSERT_EQ(out.Length(), 1);
    ASSERT_EQ(out[0]->SegCount(), 3);
    for (int s = 0; s < 3; ++s) {
        BaseSegment<double> const& seg = *out[0]->Seg()[s];
        EXPECT_NEAR(SegLength(seg), quarter / 3, 1e-6);
        for (int q = 0; q <= 4; ++q) {
            V3 p;
            seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * q / 4.0);
            EXPECT_NEAR(Dist(p, V3(0, 0, 0)), 4.0, 1e-9);
        }
    }
}

TEST(CurGeomDivide, SubDivideNonPositiveCountCopiesOnly) {
    // Zero, a negative count and 1 all leave nothing to divide. The result is still one copy with
    // the two original segments, of length 8 + 2, so a caller can rely on getting a curve.
    for (int n : {0, -1, 1}) {
        SCOPED_TRACE(n);
        Kit k;
        auto line = k.Poly({V3(0, 0, 0), V3(8, 0, 0), V3(8, 2, 0)}, false);
        Points<double> target;
        Remap<double> remap(target, k.store, e_RemapCopyAll);
        Container<Cur> out;
        line->SubDivide(remap, out, n);
        ASSERT_EQ(out.Length(), 1);
        EXPECT_EQ(out[0]->SegCount(), 2);
        EXPECT_NEAR(CurLength(*out[0]), 10.0, 1e-12);
    }
}

// ---- Cropping and freezing -------------------------------------------------------------------

TEST(CurGeomCrop, PartOfSegmentOnNewPoints) {
    Kit k;
    auto c = k.Poly({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0)}, false, 1);
    c->m_srcElem = 3;
    Container<Cur> out;
    c->CropSegment(out, k.store, 0, 0.2, 0.5);
    ASSERT_EQ(out.Length(), 1);
    Cur const& p = *out[0];
    ASSERT_EQ(p.SegCount(), 1);
    EXPECT_NEAR(Dist(CurStart(p), V3(2, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(CurEnd(p), V3(5, 0, 0)), 0, 1e-12);
    EXPECT_GE(p.Seg()[0]->Pnt(0), 0);
    EXPECT_GE(p.Seg()[0]->Pnt(1), 0);
    EXPECT_NEAR(Dist(k.Pos(p.Seg()[0]->Pnt(0)), V3(2, 0, 0)), 0, 1e-12);
    EXPECT_FALSE(p.m_closed);
    EXPECT_EQ(p.m_sketch, 1);
    EXPECT_EQ(p.m_srcElem, 3);

    // Clamped to the segment's range.
    c->CropSegment(out, k.store, 1, -3.0, 0.5);
    ASSERT_EQ(out.Length(), 2);
    // The lower limit of -3 is raised to 0, so the piece starts at the corner (10, 0) and ends
    // halfway up the second segment at y = 5.
    EXPECT_NEAR(Dist(CurStart(*out[1]), V3(10, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(CurEnd(*out[1]), V3(10, 5, 0)), 0, 1e-12);

    // Empty ranges and bad indices give nothing.
    c->CropSegment(out, k.store, 0, 0.6, 0.4);
    // This range and the next lie wholly outside the segment. Clamping turns them into 0 to 0 and
    // 1 to 1, so the check for an empty range must come after the clamping, or a piece of no
    // length would be made.
    c->CropSegment(out, k.store, 0, -2.0, -1.0);
    c->CropSegment(out, k.store, 0, 1.5, 3.0);
    // Every ordered comparison with NaN is false, so a check that rejects only when the end is not
    // above the start would let it through. The range has to be accepted by a test that NaN fails.
    c->CropSegment(out, k.store, 0, std::numeric_limits<double>::quiet_NaN(), 0.5);
    // The curve has segments 0 and 1, so 2 is one past the last and -1 is before the first.
    // Neither may reach the segment array.
    c->CropSegment(out, k.store, 2, 0.0, 1.0);
    c->CropSegment(out, k.store, -1, 0.0, 1.0);
    EXPECT_EQ(out.Length(), 2);
}

TEST(CurGeomCrop, ArcPieceStaysOnArc) {
    Kit k;
    auto arc = k.Arc(V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0));
    BaseSegment<double> const& s = *arc->Seg()[0];
    // The limits are taken as fractions of the arc's own range, so the test does not depend on
    // where that range begins or ends.
    double const a = s.StartT() + 0.25 * (s.EndT() - s.StartT());
    double const b = s.StartT() + 0.75 * (s.EndT() - s.StartT());
    Container<Cur> out;
    arc->CropSegment(out, k.store, 0, a, b);
    ASSERT_EQ(out.Length(), 1);
    BaseSegment<double> const& p = *out[0]->Seg()[0];
    V3 pa;
    V3 sa;
    // The piece may have a different parameter range from the source, so its start is compared by
    // position with the source point at a, not by parameter.
    p.CalcPnt(pa, p.StartT());
    s.CalcPnt(sa, a);
    EXPECT_NEAR(Dist(pa, sa), 0, 1e-9);
    for (int q = 0; q <= 6; ++q) {
        V3 x;
        p.CalcPnt(x, p.StartT() + (p.EndT() - p.StartT()) * q / 6.0);
        EXPECT_NEAR(Dist(x, V3(0, 0, 0)), 5.0, 1e-9);
    }
    for (int c = 0; c < p.Count(); ++c) EXPECT_GE(p.Pnt(c), 0);
}

TEST(CurGeomFreeze, ArcPolylinePointsLieOnArc) {
    Kit k;
    auto arc = k.Arc(V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0));
    arc->m_sketch = 2;
    arc->m_srcElem = 6;
    Container<Cur> out;
    ASSERT_TRUE(arc->Freeze(out, k.store, 4, 1));
    ASSERT_EQ(out.Length(), 1);
    Cur const& f = *out[0];
    EXPECT_TRUE(f.IsPolyLine());
    // Only a lower bound is checked, so the number of lines may be raised without breaking the
    // test.
    EXPECT_GE(f.SegCount(), 4);
    EXPECT_FALSE(f.m_closed);
    EXPECT_EQ(f.m_sketch, 2);
    EXPECT_EQ(f.m_srcElem, 6);
    EXPECT_TRUE(JointsShared(f));
    // Only the stored vertices are checked against the radius. The lines between them are chords
    // and run inside the arc: with four equal chords their middles would be 5 * cos(11.25
    // degrees), about 4.90, from the centre.
    for (int s = 0; s < f.SegCount(); ++s)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(Dist(k.Pos(f.Seg()[s]->Pnt(c)), V3(0, 0, 0)), 5.0, 1e-9);
    EXPECT_NEAR(Dist(CurStart(f), V3(5, 0, 0)), 0, 1e-9);
    EXPECT_NEAR(Dist(CurEnd(f), V3(0, 5, 0)), 0, 1e-9);
    // The source is unchanged.
    EXPECT_EQ(arc->SegCount(), 1);
    EXPECT_FALSE(arc->IsPolyLine());
}

TEST(CurGeomFreeze, ClosedCircleStaysClosed) {
    Kit k;
    auto circle = k.Circle(2.0, V3(1, 1, 0));
    Container<Cur> out;
    ASSERT_TRUE(circle->Freeze(out, k.store, 2, 4));
    Cur const& f = *out[0];
    EXPECT_TRUE(f.m_closed);
    EXPECT_TRUE(JointsShared(f));
    EXPECT_TRUE(f.IsPolyLine());
    // Checking the first point of each line is enough here. The chain is closed with shared
    // joints, so the last point of each line is the first point of the next.
    for (int s = 0; s < f.SegCount(); ++s)
        EXPECT_NEAR(Dist(k.Pos(f.Seg()[s]->Pnt(0)), V3(1, 1, 0)), 2.0, 1e-9);
}

TEST(CurGeomFreeze, PolylineAndEmptyGiveNothing) {
    Kit k;
    auto poly = k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, false);
    Container<Cur> out;
    // A curve made of lines only is already in its frozen form. False then means that nothing was
    // made, and a caller that needs a curve has to go on using the source.
    EXPECT_FALSE(poly->Freeze(out, k.store, 4, 1));
    Cur empty(k.store, -1, -1);
    EXPECT_FALSE(empty.Freeze(out, k.store, 4, 1));
    EXPECT_EQ(out.Length(), 0);
}

// ---- Orientation and plane ---------------------------------------------------------------------

TEST(CurGeomOrient, SquaresInEachPrincipalPlane) {
    // Frames whose XY plane is a principal plane: (i, j, k).
    struct Plane {
        V3 i, j, k;
    };
    // Each frame is right-handed, i x j = k. This matters because the sense of rotation depends on
    // the side from which the plane is seen, and a left-handed entry would turn the expected
    // results round.
    Plane const planes[] = {
        {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)}, // XY
        {V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 0)}, // YZ
        {V3(0, 0, 1), V3(1, 0, 0), V3(0, 1, 0)}, // ZX
    };
    for (Plane const& pl : planes) {
        CSys<double> const cs(pl.i, pl.j, pl.k, V3(0, 0, 0));
        // Corners anticlockwise in the frame's (x, y).
        double const xy[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
        // The corners are lifted by 2 along the frame's normal. The result must come from x and y
        // in the frame alone, so the height must not change it.
        std::vector<V3> acw;
        for (auto const& q : xy) acw.push_back(pl.i * q[0] + pl.j * q[1] + pl.k * 2.0);
        std::vector<V3> cw(acw.rbegin(), acw.rend());
        // The sense must be the same whether or not the last side is present. An open outline is
        // judged as if it were closed by a line from its last point to its first.
        for (bool closed : {true, false}) {
            Kit k;
            EXPECT_EQ(k.Poly(acw, closed)->CalculateCurveACWOrient(cs), 1);
            EXPECT_EQ(k.Poly(cw, closed)->CalculateCurveACWOrient(cs), 0);
        }
    }
    // Circles: control polygons of arcs.
    Kit k;
    EXPECT_EQ(k.Circle(2.0)->CalculateCurveACWOrient(World()), 1);
    EXPECT_EQ(k.Circle(2.0, V3(5, 5, 0), true)->CalculateCurveACWOrient(World()), 0);
    // Seen from below (k = -z) the sense turns.
    CSys<double> const below(V3(0, 1, 0), V3(1, 0, 0), V3(0, 0, -1), V3(0, 0, 0));
    // This frame swaps x and y and looks along the opposite normal, so the same anticlockwise
    // circle appears clockwise. The answer belongs to the curve and frame together, not to the
    // curve alone.
    EXPECT_EQ(k.Circle(2.0)->CalculateCurveACWOrient(below), 0);
}

TEST(CurGeomOrient, UndecidedCases) {
    Kit k;
    Cur empty(k.store, -1, -1);
    // The answer has three values: 1 for anticlockwise, 0 for clockwise and -1 when there is no
    // sense to report. As -1 is true in a condition, callers must compare with 1. Collinear points
    // and a single line enclose no area and end up here too.
    EXPECT_EQ(empty.CalculateCurveACWOrient(World()), -1);
    auto straight = k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}, false);
    EXPECT_EQ(straight->CalculateCurveACWOrient(World()), -1);
    auto line = k.Poly({V3(0, 0, 0), V3(1, 1, 0)}, false);
    EXPECT_EQ(line->CalculateCurveACWOrient(World()), -1);
}

TEST(CurGeomPlane, ControlPointsWithinTolerance) {
    Kit k;
    CSys<double> const cs(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 2));
    auto atTol = k.Poly({V3(0, 0, 2), V3(3, 0, 2.5), V3(3, 3, 1.5)}, false);
    // The plane is z = 2, so the heights above it are 0, 0.5 and -0.5. The limit is inclusive and
    // applies on both sides. These values are exact in binary, which makes the comparison at
    // exactly 0.5 dependable.
    EXPECT_TRUE(atTol->IsCurveOnCS(cs, 0.5));
    EXPECT_FALSE(atTol->IsCurveOnCS(cs, 0.4999));
    auto off = k.Poly({V3(0, 0, 2), V3(3, 0, 2.6)}, false);
    EXPECT_FALSE(off->IsCurveOnCS(cs, 0.5));
    // The arc's corner control point counts too.
    auto arc = k.Arc(V3(5, 0, 2), V3(5, 5, 2.2), V3(0, 5, 2));
    EXPECT_FALSE(arc->IsCurveOnCS(cs, 0.1));
    // The corner is at a height of 2.2 - 2, which in doubles comes out slightly above 0.2. The
    // added 1e-12 absorbs this rounding; with a plain 0.2 the check would fail.
    EXPECT_TRUE(arc->IsCurveOnCS(cs, 0.2 + 1e-12));
    Cur empty(k.store, -1, -1);
    // With no control points there is nothing that could be off the plane, so the answer is true
    // even at tolerance zero. Callers that need a real curve have to check for segments
    // themselves.
    EXPECT_TRUE(empty.IsCurveOnCS(cs, 0.0));
    // A tilted frame: the plane x + z = 0 through the origin (k not normalised).
    CSys<double> const tilt(V3(1, 0, -1), V3(0, 1, 0), V3(1, 0, 1), V3(0, 0, 0));
    auto onTilt = k.Poly({V3(1, 0, -1), V3(-2, 5, 2)}, false);
    EXPECT_TRUE(onTilt->IsCurveOnCS(tilt, 1e-12));
}

// ---- Inside a loop -----------------------------------------------------------------------------

TEST(CurGeomInside, ConcaveLoopInEachPlane) {
    // A U-shaped loop: the notch between x = 2 and x = 4 above y = 2 is outside.
    double const u[8][2] = {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}};
    struct Probe {
        double x, y;
        bool inside;
    };
    // The loop's box is 0 to 6 in both directions. The probes at (3, 4) and (3, 2.5) are inside
    // that box but in the notch, so only the outline itself can reject them. The one at (3, 1)
    // lies in the bridge below the notch.
    Probe const probes[] = {{1, 1, true},  {5, 5, true},   {3, 1, true},
                            {1, 5, true},  {3, 4, false},  {3, 7, false},
                            {7, 3, false}, {-1, 3, false}, {3, 2.5, false}};
    // Axis and how (a, b) in the view plane map to world coordinates.
    for (int axis = 0; axis < 6; ++axis) {
        SCOPED_TRACE(axis);
        // Maps view coordinates to world ones for the current axis. All three components start as
        // the depth h and two are overwritten, so the one left over is the depth without having to
        // work out which it is.
        auto world = [&](double a, double b, double h) {
            V3 p(h, h, h);
            p[s_xpaxis[axis]] = a;
            p[s_ypaxis[axis]] = b;
            return p;
        };
        Kit k;
        std::vector<V3> loopPts;
        for (auto const& q : u) loopPts.push_back(world(q[0], q[1], 0.0));
        auto loop = k.Poly(loopPts, true);
        ASSERT_TRUE(loop->m_closed);
        for (Probe const& pr : probes) {
            SCOPED_TRACE(testing::Message() << pr.x << ", " << pr.y);
            auto c = k.Poly({world(pr.x - 0.1, pr.y, 5.0), world(pr.x + 0.1, pr.y, 5.0)}, false);
            EXPECT_EQ(c->IsCurveInsideLoop(*loop, 1e-9, static_cast<e_PAxis>(axis)), pr.inside);
            EXPECT_EQ(CountCuts(*loop), 0);
        }
    }
}

TEST(CurGeomInside, NestedCirclesAndSampleOnLongestSegment) {
    Kit k;
    auto outer = k.Circle(10.0);
    auto inner = k.Circle(5.0);
    // A curve whose first segment is a tiny stub outside the inner circle and whose long
    // second segment lies inside it: the sample comes from the segment with the larger bubble.
    auto c = k.Poly({V3(6, 0.5, 0), V3(6, 0.6, 0), V3(1, 0.6, 0)}, false);
    // The stub is about 6.02 from the centre, outside radius 5, while the middle of the long
    // segment, (3.5, 0.6), is about 3.55 from it. The long segment also starts outside, so true
    // means that the sample is inside, not that the whole curve is.
    EXPECT_TRUE(c->IsCurveInsideLoop(*inner, 1e-9, e_PAxisPosZ));
    EXPECT_TRUE(c->IsCurveInsideLoop(*outer, 1e-9, e_PAxisPosZ));
    auto pointLike = k.Poly({V3(0.5, 0.5, 0), V3(0.5 + 1e-6, 0.5, 0)}, false);
    EXPECT_TRUE(pointLike->IsCurveInsideLoop(*outer, 1e-9, e_PAxisPosZ));
    EXPECT_TRUE(pointLike->IsCurveInsideLoop(*inner, 1e-9, e_PAxisPosZ));
    // Despite its name this is a short line, between 7 and 7.5 from the centre. It lies between
    // the two circles and so must be inside the outer one and outside the inner one.
    auto ring = k.Poly({V3(7, 0, 0), V3(7.5, 0, 0)}, false);
    EXPECT_TRUE(ring->IsCurveInsideLoop(*outer, 1e-9, e_PAxisPosZ));
    EXPECT_FALSE(ring->IsCurveInsideLoop(*inner, 1e-9, e_PAxisPosZ));
}

TEST(CurGeomInside, OutsideBoxKeepsLoopCutsAndBadInput) {
    Kit k;
    auto loop = k.Poly({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}, true);
    auto crossing = k.Poly({V3(-1, 2, 0), V3(5, 2, 0)}, false);
    Container<Index> tokens;
    // Puts cut records on the loop, so that the checks below can show when the inside test leaves
    // them alone and when it removes them.
    loop->CutCurveBB(tokens, *crossing, e_PAxisPosZ, 1e-9);
    int const cuts = CountCuts(*loop);
    ASSERT_GT(cuts, 0);
    auto far = k.Poly({V3(10, 10, 0), V3(11, 10, 0)}, false);
    EXPECT_FALSE(far->IsCurveInsideLoop(*loop, 1e-9, e_PAxisPosZ));
    // The far curve lies outside the loop's box, so the answer is given before the loop's cut
    // state is touched and the earlier records survive.
    EXPECT_EQ(CountCuts(*loop), cuts);
    auto in = k.Poly({V3(1, 1, 0), V3(2, 1, 0)}, false);
    EXPECT_TRUE(in->IsCurveInsideLoop(*loop, 1e-9, e_PAxisPosZ));
    // Once the box does not decide, the test clears the loop's cut records, including those made
    // earlier by another operation. Any cuts still needed must be used before this call.
    EXPECT_EQ(CountCuts(*loop), 0);
    // Perspective axes and empty curves answer false.
    EXPECT_FALSE(in->IsCurveInsideLoop(*loop, 1e-9, e_PAxisNone));
    EXPECT_FALSE(in->IsCurveInsideLoop(*loop, 1e-9, e_PAxisPersp));
    Cur empty(k.store, -1, -1);
    EXPECT_FALSE(empty.IsCurveInsideLoop(*loop, 1e-9, e_PAxisPosZ));
    // A zero tolerance still works.
    EXPECT_TRUE(in->IsCurveInsideLoop(*loop, 0.0, e_PAxisPosZ));
}

// ---- Ends touching ----------------------------------------------------------------------------

TEST(CurGeomEnds, ConnectionCodes) {
    Kit k;
    // This curve offers three places to touch: its start, the inner joint at (4, 0, 0) and its
    // end. The cases below use all of them.
    auto other = k.Poly({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0)}, false);
    struct Case {
        V3 s, e;
        // The code is a sum: 1 when the start touches, 2 when the end does. Both together give 3,
        // and 0 means that neither touches.
        int code;
    };
    Case const cases[] = {
        {V3(4, 0, 0), V3(8, -3, 0), 1},    // start on the inner joint
        {V3(9, 9, 0), V3(4, 4, 0), 2},     // end on the other's end
        {V3(0, 0, 0), V3(4, 4, 0), 3},     // both
        {V3(2, 0, 0), V3(6, 6, 0), 0},     // start on a segment, not an end
        {V3(4, 0, 1e-7), V3(8, 8, 0), 1},  // within tolerance
        {V3(4, 0, 2e-6), V3(8, 8, 0), 0},  // beyond it
        {V3(50, 50, 0), V3(51, 50, 0), 0}, // boxes apart
    };
    for (Case const& c : cases) {
        auto cur = k.Poly({c.s, c.e}, false);
        EXPECT_EQ(cur->IsCurEndsConnectBB(*other, 1e-6), c.code) << c.s.x << " " << c.s.y;
    }
    // Tolerance 0: strict comparison finds nothing.
    auto exact = k.Poly({V3(4, 0, 0), V3(8, -3, 0)}, false);
    // The start coincides exactly with the joint, but a distance of 0 is not less than 0. Callers
    // have to pass a positive tolerance even for points that are exactly equal.
    EXPECT_EQ(exact->IsCurEndsConnectBB(*other, 0.0), 0);
}

TEST(CurGeomEnds, SegmentEndsTouchOnlyForOpenCurves) {
    Kit k;
    auto a = k.Poly({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0)}, false);
    auto b = k.Poly({V3(9, 9, 0), V3(4, 0, 0)}, false);
    EXPECT_TRUE(b->IsCurSegEndsConnectBB(*a, 1e-9));
    EXPECT_TRUE(a->IsCurSegEndsConnectBB(*b, 1e-9));
    auto far = k.Poly({V3(9, 9, 0), V3(10, 9, 0)}, false);
    EXPECT_FALSE(far->IsCurSegEndsConnectBB(*a, 1e-9));
    auto crossing = k.Poly({V3(2, -1, 0), V3(2, 1, 0)}, false); // crosses, no shared end
    EXPECT_FALSE(crossing->IsCurSegEndsConnectBB(*a, 1e-9));
    // This triangle has a corner on the inner joint of a, so an open curve in its place would
    // touch. Only its being closed makes the answer false, and the result is the same whichever of
    // the two curves asks.
    auto closed = k.Poly({V3(4, 0, 0), V3(6, 0, 0), V3(6, 2, 0)}, true);
    ASSERT_TRUE(closed->m_closed);
    EXPECT_FALSE(closed->IsCurSegEndsConnectBB(*a, 1e-9));
    EXPECT_FALSE(a->IsCurSegEndsConnectBB(*closed, 1e-9));
    // Coincident curves touch.
    auto same = k.Poly({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0)}, false);
    EXPECT_TRUE(same->IsCurSegEndsConnectBB(*a, 1e-9));
}

// ---- Degenerate input ------------------------------------------------------------------------

TEST(CurGeomDegenerate, ZeroLengthCurveFailsCleanly) {
    Kit k;
    int const p = k.P(V3(1, 1, 0));
    // Both ends of the line are the same stored point, so its length is exactly zero and it has no
    // direction from which a tangent or an offset side could be taken.
    auto dot = std::make_unique<Cur>(k.store, new LineSegment<double>(k.store, p, p), -1);
    dot->RefreshBoxRecur();
    Container<Cur> out;
    // Offsetting a segment of no length ends (whatever it yields) and keeps the store sound.
    int const n = dot->OffsetCurve(out, k.store, 1.0, nullptr, e_CwAcw(1), World(), 0.01, 1e-10);
    // The number of curves is deliberately left open. The test asks only that the call returns a
    // count that is not negative and that the container holds no more curves than were reported.
    EXPECT_GE(n, 0);
    EXPECT_EQ(out.Length() <= n, true);
    // The container is used again for the next operation, so it has to be emptied for the
    // following count to start from zero.
    out.Reset();
    // Subdividing: the copy over the target, of no length.
    Points<double> target;
    Remap<double> remap(target, k.store, e_RemapCopyAll);
    dot->SubDivide(remap, out, 3);
    ASSERT_EQ(out.Length(), 1);
    // A curve of no length cannot be divided into equal lengths, yet a count of 3 must still
    // deliver one curve. Dividing by the total length without a check would bring in NaN, which
    // would fail this comparison.
    EXPECT_NEAR(CurLength(*out[0]), 0.0, 1e-15);
    out.Reset();
    // Crop of a zero range is nothing; a polyline does not freeze.
    dot->CropSegment(out, k.store, 0, 0.5, 0.5);
    EXPECT_FALSE(dot->Freeze(out, k.store, 3, 1));
    EXPECT_EQ(out.Length(), 0);
    // Inside a square: true; coincident with its corner: the count decides, without a hang.
    auto loop = k.Poly({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}, true);
    // The dot sits at (1, 1) within the square from 0 to 4, so it is inside even though its single
    // segment has no extent.
    EXPECT_TRUE(dot->IsCurveInsideLoop(*loop, 1e-9, e_PAxisPosZ));
    // Two coincident curves: every end touches.
    auto a = k.Poly({V3(0, 0, 0), V3(2, 0, 0)}, false);
    auto b = k.Poly({V3(0, 0, 0), V3(2, 0, 0)}, false);
    EXPECT_EQ(a->IsCurEndsConnectBB(*b, 1e-9), 3);
    EXPECT_TRUE(a->IsCurSegEndsConnectBB(*b, 1e-9));
    // Two identical lines enclose nothing, so they must not both report being inside the other. A
    // single true answer is tolerated, because the sample lies exactly on the line it is tested
    // against.
    EXPECT_FALSE(a->IsCurveInsideLoop(*b, 1e-9, e_PAxisPosZ) &&
                 b->IsCurveInsideLoop(*a, 1e-9, e_PAxisPosZ));
}
