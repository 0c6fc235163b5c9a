// The offset engine's store and loops: ring walks and counts, the two exports (curves and
// segment runs) and the drawing of the samples, on rings built record by record.

#include "OffsetLoopKit.h"

#include "RecordingViewport.h"

#include <memory>

template <class T>
class OffsetLoopTest : public ::testing::Test {};
TYPED_TEST_SUITE(OffsetLoopTest, OLoopRealTypes);

// ---- Walks and counts --------------------------------------------------------------------------

// Records linked by hand: first..last as a chain (closing it when asked).
template <class T>
int HandChain(OLoopData<T>& d, int n, bool closed) {
    d.ReserveMore(n, 0, 0);
    int first = -1;
    int last = -1;
    for (int k = 0; k < n; ++k) {
        int const r = OSeg<T>::AddRightFastEmpty(d.osegs, last);
        if (first == -1) first = r;
        last = r;
    }
    if (closed && n > 0) {
        d.osegs[last].nextOSeg = first;
        d.osegs[first].prevOSeg = last;
    }
    return first;
}

TYPED_TEST(OffsetLoopTest, RingWalksCountEveryRecordOnce) {
    using T = TypeParam;
    struct Case {
        int n;
        bool closed;
    };
    for (Case const c :
         {Case{0, false}, Case{1, false}, Case{1, true}, Case{4, false}, Case{4, true}}) {
        OLoopData<T> d;
        OffsetLoop<T> loop;
        loop.firstOSeg = HandChain(d, c.n, c.closed);
        loop.isClosed = c.closed;
        EXPECT_EQ(d.CountRing(loop.firstOSeg), c.n) << c.n << " " << c.closed;
        EXPECT_EQ(loop.CountOSeg(d.osegs), c.n);
        if (c.n == 1 && c.closed) {
            EXPECT_EQ(d.osegs[0].nextOSeg, 0);
            EXPECT_EQ(d.osegs[0].prevOSeg, 0);
        }
    }
}

TYPED_TEST(OffsetLoopTest, DamagedRingsEndTheWalk) {
    using T = TypeParam;
    OLoopData<T> d;
    int const first = HandChain(d, 3, false);
    // 0 -> 1 -> 2 -> 1: a cycle that never comes back to the first record.
    d.osegs[2].nextOSeg = 1;
    OffsetLoop<T> loop;
    loop.firstOSeg = first;
    EXPECT_EQ(loop.CountOSeg(d.osegs), 3);
    EXPECT_EQ(d.CountRing(first), 3);
    // Links and heads outside the array end the walk at once.
    d.osegs[1].nextOSeg = 77;
    EXPECT_EQ(loop.CountOSeg(d.osegs), 2);
    loop.firstOSeg = 5;
    EXPECT_EQ(loop.CountOSeg(d.osegs), 0);
    EXPECT_EQ(d.CountRing(-1), 0);
    EXPECT_EQ(loop.CalcFinalSegCount(d.osegs, true), 0);
}

TYPED_TEST(OffsetLoopTest, FinalSegCountTakesPiecesThenOffsetThenNothing) {
    using T = TypeParam;
    OLoopData<T> d;
    OffsetLoop<T> loop;
    loop.firstOSeg = HandChain(d, 4, false);
    d.osegs[0].trimIntr = Interval{3, 2}; // two trimmed pieces
    d.osegs[0].offsetSeg = 1;
    d.osegs[1].offsetSeg = 2;             // its offset alone
    d.osegs[2].trimIntr = Interval{5, 0}; // an empty piece run: falls back to nothing
    d.osegs[3].offsetSeg = 4;
    d.osegs[3].trimIntr = Interval{6, 1};
    EXPECT_EQ(loop.CalcFinalSegCount(d.osegs, false), 2 + 1 + 0 + 1);
    EXPECT_EQ(loop.CalcFinalSegCount(d.osegs, true), 4 + 2);
    loop.isClosed = true;
    EXPECT_EQ(loop.CalcFinalSegCount(d.osegs, true), 4);
}

TYPED_TEST(OffsetLoopTest, ReserveMoreMakesRoomWithoutChangingLength) {
    using T = TypeParam;
    OLoopData<T> d;
    d.ReserveMore(5, 10, 20);
    EXPECT_EQ(d.osegs.Length(), 0);
    EXPECT_GE(d.osegs.Capacity(), 5);
    EXPECT_GE(d.segs.Capacity(), 10);
    EXPECT_GE(d.isos.Capacity(), 20);
    HandChain(d, 5, false);
    d.ReserveMore(3, 0, 0);
    EXPECT_GE(d.osegs.Capacity(), 8);
    d.ReserveMore(-1, -1, -1); // nothing asked: nothing changes
    EXPECT_EQ(d.osegs.Length(), 5);
}

// ---- Segment runs ------------------------------------------------------------------------------

TYPED_TEST(OffsetLoopTest, LineOffsetExportsToWorldThroughTheLoopFrame) {
    using T = TypeParam;
    OLoopKit<T> kit;
    T const tol = OLoopTol<T>();
    for (CSys<T> const& cs : {OLoopKit<T>::World(), OLoopKit<T>::Turned()}) {
        OLoopData<T> d;
        OffsetLoop<T> loop;
        loop.loopCs = cs;
        // A world line along the frame's x axis, 1 above its XY plane.
        Vec3<T> const a = cs.origin + cs.k;
        Vec3<T> const b = a + cs.i * T(10);
        loop.firstOSeg = AddRecord(d, -1, kit.Line(a, b), T(2), cs);
        ASSERT_EQ(d.osegs[0].kind, e_OSegOffset);

        DynamicArray<IhSegIntr> runs;
        Container<BaseSegment<T>> out;
        EXPECT_EQ(loop.ExportSegOutFast(runs, out, d, 7), 1);
        ASSERT_EQ(runs.Length(), 1);
        EXPECT_EQ(runs[0].loop, 7);
        EXPECT_EQ(runs[0].intr, (Interval{0, 1}));
        ASSERT_EQ(out.Length(), 1);
        EXPECT_EQ(out[0]->m_id, 0); // the record's index
        // Left of the direction of travel in the frame's plane, back in world.
        ExpectNearV(SegStart(*out[0]), a + cs.j * T(2), tol);
        ExpectNearV(SegEnd(*out[0]), b + cs.j * T(2), tol);
        // The engine keeps its own segments.
        EXPECT_EQ(d.segs.Length(), 2);
    }
}

TYPED_TEST(OffsetLoopTest, SegRunsBreakWhereEndsShareNoStoredPoint) {
    using T = TypeParam;
    OLoopKit<T> kit;
    CSys<T> const cs = OLoopKit<T>::World();
    OLoopData<T> d;
    OffsetLoop<T> loop;
    loop.loopCs = cs;
    int const p0 = kit.Pnt(0, 0), p1 = kit.Pnt(10, 0), p2 = kit.Pnt(10, 10);
    loop.firstOSeg = AddRecord(d, -1, kit.Line(p0, p1), T(1), cs);
    int const r1 = AddRecord(d, loop.firstOSeg, kit.Line(p1, p2), T(1), cs);
    // The offsets are new free lines: no shared stored point, so two runs.
    DynamicArray<IhSegIntr> runs;
    Container<BaseSegment<T>> out;
    EXPECT_EQ(loop.ExportSegOutFast(runs, out, d, 0), 2);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(runs[1].intr, (Interval{1, 1}));
    EXPECT_EQ(out[1]->m_id, r1);
    ExpectNearV(SegStart(*out[0]), OLoopKit<T>::V(0, 1), OLoopTol<T>());
    ExpectNearV(SegStart(*out[1]), OLoopKit<T>::V(9, 0), OLoopTol<T>());
    ExpectNearV(SegEnd(*out[1]), OLoopKit<T>::V(9, 10), OLoopTol<T>());

    // Give the two offsets one stored point at their joint: they chain into one run.
    PntPos<T> shared;
    shared.AllocCpPnt(Vec3<T>(T(9), T(1), T(0)), 42);
    d.segs[d.osegs[0].offsetSeg]->ChangeP(1, shared);
    d.segs[d.osegs[r1].offsetSeg]->ChangeP(0, shared);
    DynamicArray<IhSegIntr> runs2;
    Container<BaseSegment<T>> out2;
    EXPECT_EQ(loop.ExportSegOutFast(runs2, out2, d, 3), 1);
    ASSERT_EQ(runs2.Length(), 1);
    EXPECT_EQ(runs2[0].intr, (Interval{0, 2}));
    // Both ends name one stored point but were cached apart by rounding: the chain takes the
    // earlier piece's position, so it joins exactly; the curve export does the same.
    PntPos<T> near = shared;
    near.ChangeCpRaw(Vec3<T>(T(9) + T(1e-5), T(1) - T(1e-5), T(0)));
    d.segs[d.osegs[r1].offsetSeg]->ChangeP(0, near);
    DynamicArray<IhSegIntr> runs3;
    Container<BaseSegment<T>> out3;
    EXPECT_EQ(loop.ExportSegOutFast(runs3, out3, d, 0), 1);
    ASSERT_EQ(out3.Length(), 2);
    EXPECT_EQ(out3[0]->PC(1).CalcCp(), out3[1]->PC(0).CalcCp());
    Container<Element<T>> curves;
    EXPECT_EQ(loop.ExportCursOut(kit.store, curves, d, false, true, 1), 1);
    auto const* cur = static_cast<NurbsCurve<T> const*>(curves[0]);
    ASSERT_EQ(cur->SegCount(), 2);
    EXPECT_EQ(cur->Seg()[0]->PC(1).CalcCp(), cur->Seg()[1]->PC(0).CalcCp());
    ExpectNearV(cur->Seg()[1]->PC(0).CalcCp(), Vec3<T>(T(9), T(1), T(0)), T(0));
    // The engine's own segments are left as they were.
    EXPECT_NE(d.segs[d.osegs[r1].offsetSeg]->PC(0).CalcCp().x, T(9));

    // Appending to a container that already holds segments: the run starts after them.
    EXPECT_EQ(loop.ExportSegOutFast(runs2, out2, d, 4), 1);
    EXPECT_EQ(runs2[1].intr, (Interval{2, 2}));
    EXPECT_EQ(runs2[1].loop, 4);
}

// ---- Curves ------------------------------------------------------------------------------------

TYPED_TEST(OffsetLoopTest, SkipBaseLeavesZeroDistanceRecordsOut) {
    using T = TypeParam;
    OLoopKit<T> kit;
    CSys<T> const cs = OLoopKit<T>::World();
    OLoopData<T> d;
    OffsetLoop<T> loop;
    loop.loopCs = cs;
    loop.firstOSeg =
        AddRecord(d, -1, kit.Line(OLoopKit<T>::V(0, 0), OLoopKit<T>::V(4, 0)), T(0), cs);
    OSeg<T> const& r = d.osegs[0];
    EXPECT_EQ(r.kind, e_OSegBase);
    EXPECT_EQ(r.offsetSeg, r.baseSeg);

    Container<Element<T>> out;
    EXPECT_EQ(loop.ExportCursOut(kit.store, out, d, false, true, 1), 0);
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(loop.ExportCursOut(kit.store, out, d, false, false, 1), 1);
    ASSERT_EQ(out.Length(), 1);
    auto const* cur = static_cast<NurbsCurve<T> const*>(out[0]);
    ASSERT_EQ(cur->SegCount(), 1);
    ExpectNearV(SegEnd(*cur->Seg()[0]), OLoopKit<T>::V(4, 0), OLoopTol<T>());
    // The curve's segment keeps the base's stored points.
    EXPECT_GE(cur->Seg()[0]->PC(0).m_pnt, 0);
}

TYPED_TEST(OffsetLoopTest, ConnectEndsAddsLinesFromTheBaseEnds) {
    using T = TypeParam;
    OLoopKit<T> kit;
    T const tol = OLoopTol<T>();
    CSys<T> const cs = OLoopKit<T>::World();
    OLoopData<T> d;
    OffsetLoop<T> loop;
    loop.loopCs = cs;
    int const p0 = kit.Pnt(0, 0), p1 = kit.Pnt(10, 0);
    loop.firstOSeg = AddRecord(d, -1, kit.Line(p0, p1), T(3), cs);

    Container<Element<T>> out;
    // Without end lines: one curve, the offset.
    EXPECT_EQ(loop.ExportCursOut(kit.store, out, d, false, true, 1), 1);
    // With them: the start line's end copies the offset's (free) start, so nothing shares a
    // stored point and each of the three pieces is a curve of its own, in walk order.
    Container<Element<T>> out2;
    EXPECT_EQ(loop.ExportCursOut(kit.store, out2, d, true, true, 1), 3);
    ASSERT_EQ(out2.Length(), 3);
    auto seg = [&](int k) -> BaseSegment<T> const& {
        return *static_cast<NurbsCurve<T> const*>(out2[k])->Seg()[0];
    };
    ExpectNearV(SegStart(seg(0)), OLoopKit<T>::V(0, 0), tol);
    ExpectNearV(SegEnd(seg(0)), OLoopKit<T>::V(0, 3), tol);
    EXPECT_EQ(seg(0).PC(0).m_pnt, p0);
    ExpectNearV(SegStart(seg(1)), OLoopKit<T>::V(0, 3), tol);
    ExpectNearV(SegStart(seg(2)), OLoopKit<T>::V(10, 0), tol);
    ExpectNearV(SegEnd(seg(2)), OLoopKit<T>::V(10, 3), tol);
    EXPECT_EQ(seg(2).PC(0).m_pnt, p1);

    // A closed loop gets no end lines (and its unclosed curves are dropped).
    loop.isClosed = true;
    d.osegs[0].nextOSeg = d.osegs[0].prevOSeg = 0;
    Container<Element<T>> out3;
    EXPECT_EQ(loop.ExportCursOut(kit.store, out3, d, true, true, 1), 0);
}

TYPED_TEST(OffsetLoopTest, ClosedLoopKeepsOnlyClosedCurves) {
    using T = TypeParam;
    OLoopKit<T> kit;
    CSys<T> const cs = OLoopKit<T>::World();
    // A square ring of four lines offset inward: without the joining step the offsets do not
    // share points, so no closed curve comes out.
    OLoopData<T> d;
    OffsetLoop<T> loop;
    loop.isClosed = true;
    int const q[4] = {kit.Pnt(0, 0), kit.Pnt(10, 0), kit.Pnt(10, 10), kit.Pnt(0, 10)};
    int last = -1;
    for (int k = 0; k < 4; ++k) {
        last = AddRecord(d, last, kit.Line(q[k], q[(k + 1) % 4]), T(1), cs);
        if (k == 0) loop.firstOSeg = last;
    }
    d.osegs[last].nextOSeg = loop.firstOSeg;
    d.osegs[loop.firstOSeg].prevOSeg = last;
    Container<Element<T>> out;
    EXPECT_EQ(loop.ExportCursOut(kit.store, out, d, false, true, 4), 0);
    EXPECT_EQ(out.Length(), 0);
    // Not silently: each of the four curves that could not close is counted.
    int unclosed = 0;
    EXPECT_EQ(loop.ExportCursOut(kit.store, out, d, false, true, 4, &unclosed), 0);
    EXPECT_EQ(unclosed, 4);
    // Open, the same pieces are four curves.
    loop.isClosed = false;
    EXPECT_EQ(loop.ExportCursOut(kit.store, out, d, false, true, 4), 4);
}

TYPED_TEST(OffsetLoopTest, SingleClosedSegmentGivesOneClosedCurveAtTheDistance) {
    using T = TypeParam;
    OLoopKit<T> kit;
    T const tol = std::is_same_v<T, float> ? T(1e-3) : T(1e-7);
    for (CSys<T> const& cs : {OLoopKit<T>::World(), OLoopKit<T>::Turned()}) {
        for (T const dist : {T(1), T(-1.5)}) {
            OLoopData<T> d;
            OffsetLoop<T> loop;
            loop.loopCs = cs;
            loop.isClosed = true;
            BaseSegment<T>* ring = kit.ClosedRing(8, 10.0, cs.origin);
            loop.firstOSeg = AddRecord(d, -1, ring, dist, cs);
            OSeg<T>& r = d.osegs[0];
            r.nextOSeg = r.prevOSeg = 0;
            ASSERT_EQ(r.kind, e_OSegOffset);
            ASSERT_EQ(r.isoIntr.count, 8);
            // At every sample the offset curve lies at the sample's distance along its normal.
            BaseSegment<T> const& off = *d.segs[r.offsetSeg];
            for (int j = 0; j < r.isoIntr.count; ++j) {
                OIso<T> const& s = d.isos[r.isoIntr.start + j];
                Vec3<T> p;
                off.CalcPnt(p, s.isoT);
                ExpectNearV(p, s.offsetRay.origin + s.offsetRay.direction * dist, tol);
            }

            Container<Element<T>> out;
            ASSERT_EQ(loop.ExportCursOut(kit.store, out, d, true, true, 1), 1);
            auto const* cur = static_cast<NurbsCurve<T> const*>(out[0]);
            EXPECT_TRUE(cur->m_closed);
            ASSERT_EQ(cur->SegCount(), 1);
            EXPECT_TRUE(cur->Seg()[0]->IsNormalizedKnot());
            // Back in world: the curve runs about the ring's centre, inside for a positive
            // distance (left of an anticlockwise ring), outside for a negative one. The cubic
            // ring over points at radius 10 itself runs between radius 9.0 and 9.5.
            for (int j = 0; j < 16; ++j) {
                Vec3<T> p;
                cur->Seg()[0]->CalcPnt(p, T(j) / T(16));
                T const rad = (p - cs.origin).Length();
                EXPECT_GT(rad, T(8.9) - dist);
                EXPECT_LT(rad, T(9.6) - dist);
                EXPECT_NEAR(p.z, cs.origin.z, tol);
            }
        }
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

TYPED_TEST(OffsetLoopTest, DrawIsoOffsetDrawsEverySampleOfOffsetRecords) {
    using T = TypeParam;
    OLoopKit<T> kit;
    T const tol = OLoopTol<T>();
    CSys<T> const cs = OLoopKit<T>::Turned();
    OLoops<T> eng;
    eng.offsetLoops.AddEmptyM(2).loopCs = cs;
    OLoopData<T>& d = eng.loopData;
    // Sources given in world: the frame's x axis from its origin, 4 long.
    int const r0 = AddRecord(d, -1, kit.Line(cs.origin, cs.origin + cs.i * T(4)), T(2), cs);
    eng.offsetLoops[0].firstOSeg = r0;
    // A record of distance 0 has its source as offset and draws too; one without an offset
    // would not (made here by clearing it).
    int const r1 =
        AddRecord(d, r0, kit.Line(cs.origin + cs.i * T(4), cs.origin + cs.i * T(6)), T(0), cs);
    int const r2 =
        AddRecord(d, r1, kit.Line(cs.origin + cs.i * T(6), cs.origin + cs.i * T(7)), T(1), cs);
    d.osegs[r2].offsetSeg = -1;

    RecordingViewport<T> vp;
    eng.DrawIsoOffset(vp, nullptr);
    auto lines = vp.CallsOf(RecordingViewport<T>::Line);
    auto pnts = vp.CallsOf(RecordingViewport<T>::Pnt);
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_EQ(pnts.size(), 4u);
    ExpectNearV(lines[0].a, cs.origin, tol);
    ExpectNearV(lines[0].b, cs.origin + cs.j * T(2), tol);
    ExpectNearV(lines[1].b, cs.origin + cs.i * T(4) + cs.j * T(2), tol);
    ExpectNearV(lines[2].a, lines[2].b, tol); // distance 0
    EXPECT_EQ(lines[0].col, static_cast<e_Col>(1));
    EXPECT_EQ(pnts[0].col, static_cast<e_Col>(2));
    EXPECT_EQ(pnts[0].size, static_cast<e_BrushSize>(2));
    ExpectNearV(pnts[1].a, lines[1].b, tol);

    // With an outer frame the loop frame is applied first, then the outer one.
    CSys<T> const outer(OLoopKit<T>::V(1, 0), OLoopKit<T>::V(0, 1), OLoopKit<T>::V(0, 0, 1),
                        OLoopKit<T>::V(100, 0, 0));
    RecordingViewport<T> vp2;
    eng.DrawIsoOffset(vp2, &outer);
    auto lines2 = vp2.CallsOf(RecordingViewport<T>::Line);
    ASSERT_EQ(lines2.size(), 4u);
    ExpectNearV(lines2[0].b, cs.origin + cs.j * T(2) + OLoopKit<T>::V(100, 0, 0), tol);

    // An engine without loops draws nothing.
    OLoops<T> empty;
    RecordingViewport<T> vp3;
    empty.DrawIsoOffset(vp3, nullptr);
    EXPECT_TRUE(vp3.m_calls.empty());
}
