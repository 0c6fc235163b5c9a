// The joining phase of the offset engine on rings built by hand: each record is given a source
// and an offset segment directly, so that every joint rule (weld, connecting line, extension
// to the corner, crop at a tangent hit, crossing and trim) is checked on geometry whose answer
// is known in closed form.

#include "base/ContainerAlgo.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/loop/OLoops.h"
#include "geom/loop/OSegJoint.h"
#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

template <class T>
Vec3<T> OffsetLoopJointV(double x, double y, double z = 0) {
    return Vec3<T>(T(x), T(y), T(z));
}

template <class T>
T OffsetLoopJointTol() {
    return std::is_same_v<T, float> ? T(1e-4) : T(1e-9);
}

template <class T>
T Near() {
    return std::is_same_v<T, float> ? T(1e-4) : T(1e-9);
}

template <class T>
void OffsetLoopJointExpectAt(Vec3<T> const& p, double x, double y) {
    EXPECT_NEAR(double(p.x), x, double(Near<T>()) * 10);
    EXPECT_NEAR(double(p.y), y, double(Near<T>()) * 10);
}

// A store with records made by hand: every record gets its own source segment (so that
// different records have different roots) and the given offset segment.
template <class T>
struct OffsetLoopJointRing {
    OLoopData<T> data;
    OffsetLoop<T> loop;
    NewPntCnt cnt;
    int last = -1;

    int AddSeg(BaseSegment<T>* s) {
        data.segs.m_items =
            MoveItemToCont(data.segs.m_items, data.segs.m_count, data.segs.m_capacity, s, 8);
        return data.segs.Length() - 1;
    }
    // A record after the last one with offset line a-b; kind and side as given.
    int Add(Vec3<T> const& a, Vec3<T> const& b, int side, int kind = e_OSegOffset) {
        return AddOffset(new LineSegment<T>(a, b), side, kind);
    }
    int AddOffset(BaseSegment<T>* off, int side, int kind = e_OSegOffset) {
        int const r = OSeg<T>::AddRightFastEmpty(data.osegs, last);
        OSeg<T>& R = data.osegs[r];
        R.baseSeg =
            AddSeg(new LineSegment<T>(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(1, 0)));
        R.offsetSeg = off != nullptr ? AddSeg(off) : -1;
        R.kind = kind;
        R.offsetSide = side;
        if (last == -1) loop.firstOSeg = r;
        last = r;
        return r;
    }
    void Close() {
        data.osegs[last].nextOSeg = loop.firstOSeg;
        data.osegs[loop.firstOSeg].prevOSeg = last;
        loop.isClosed = true;
    }
    OSeg<T>& Rec(int i) { return data.osegs[i]; }
    BaseSegment<T>& Off(int i) { return *data.segs[data.osegs[i].offsetSeg]; }
    PRef<T> const& First(int i) { return Off(i).PC(0); }
    PRef<T> const& Last(int i) { return Off(i).PC(Off(i).Count() - 1); }
    // The records of the ring in order.
    std::vector<int> Walk() {
        std::vector<int> out;
        int cur = loop.firstOSeg;
        for (int s = 0; s < data.osegs.Length() && cur != -1; ++s) {
            out.push_back(cur);
            cur = data.osegs[cur].nextOSeg;
            if (cur == loop.firstOSeg) break;
        }
        return out;
    }
    void Join(int mode) { loop.ConnectOSeg(cnt, data, mode, OffsetLoopJointTol<T>()); }
    void IntersectTrim() {
        loop.IntersectOSeg(cnt, data, OffsetLoopJointTol<T>());
        loop.TrimOSeg(data);
    }
    BaseSegment<T>& Piece(int rec, int k) { return *data.segs[Rec(rec).trimIntr.start + k]; }
};

template <class T>
class OffsetJointTest : public ::testing::Test {};
using JointTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(OffsetJointTest, JointTypes);

// ---- Linking records -------------------------------------------------------------------------

TYPED_TEST(OffsetJointTest, InsertRightAndLeftLinkInPlace) {
    using T = TypeParam;
    ObjectArray<OSeg<T>> a;
    int const r0 = OSeg<T>::AddRightFastEmpty(a, -1);
    int const r1 = OSeg<T>::AddRightFastEmpty(a, r0);
    EXPECT_EQ(a[r0].ownIndex, r0);
    EXPECT_EQ(a[r0].nextOSeg, r1);
    EXPECT_EQ(a[r1].prevOSeg, r0);
    EXPECT_EQ(a[r1].nextOSeg, -1);
    // A record that already has a next is not relinked by AddRightFastEmpty.
    int const lone = OSeg<T>::AddRightFastEmpty(a, r0);
    EXPECT_EQ(a[r0].nextOSeg, r1);
    EXPECT_EQ(a[lone].prevOSeg, -1);

    int const mid = OSeg<T>::InsertRightFastEmpty(a, r0);
    EXPECT_EQ(a[r0].nextOSeg, mid);
    EXPECT_EQ(a[mid].prevOSeg, r0);
    EXPECT_EQ(a[mid].nextOSeg, r1);
    EXPECT_EQ(a[r1].prevOSeg, mid);

    int const front = OSeg<T>::InsertLeftFastEmpty(a, r0);
    EXPECT_EQ(a[front].nextOSeg, r0);
    EXPECT_EQ(a[r0].prevOSeg, front);
    EXPECT_EQ(a[front].prevOSeg, -1);

    int const before1 = OSeg<T>::InsertLeftFastEmpty(a, r1);
    EXPECT_EQ(a[mid].nextOSeg, before1);
    EXPECT_EQ(a[before1].prevOSeg, mid);
    EXPECT_EQ(a[before1].nextOSeg, r1);
    EXPECT_EQ(a[r1].prevOSeg, before1);

    // Out-of-range indices append unlinked records.
    for (int bad : {-1, 999}) {
        int const x = OSeg<T>::InsertRightFastEmpty(a, bad);
        int const y = OSeg<T>::InsertLeftFastEmpty(a, bad);
        EXPECT_EQ(a[x].prevOSeg, -1);
        EXPECT_EQ(a[x].nextOSeg, -1);
        EXPECT_EQ(a[y].prevOSeg, -1);
        EXPECT_EQ(a[y].nextOSeg, -1);
        EXPECT_EQ(a[y].ownIndex, y);
    }
}

TYPED_TEST(OffsetJointTest, InsertIntoRingOfOneAndReplace) {
    using T = TypeParam;
    ObjectArray<OSeg<T>> a;
    int const r = OSeg<T>::AddRightFastEmpty(a, -1);
    a[r].prevOSeg = a[r].nextOSeg = r;
    int const x = OSeg<T>::InsertRightFastEmpty(a, r);
    EXPECT_EQ(a[r].nextOSeg, x);
    EXPECT_EQ(a[x].nextOSeg, r);
    EXPECT_EQ(a[r].prevOSeg, x);
    EXPECT_EQ(a[x].prevOSeg, r);

    // A ring of one replaced: a new ring of one; the old record keeps its links.
    ObjectArray<OSeg<T>> b;
    int const s = OSeg<T>::AddRightFastEmpty(b, -1);
    b[s].prevOSeg = b[s].nextOSeg = s;
    int const t = ReplaceFastEmptyFnc(b, s);
    EXPECT_EQ(b[t].prevOSeg, t);
    EXPECT_EQ(b[t].nextOSeg, t);
    EXPECT_EQ(b[s].prevOSeg, s);
    EXPECT_EQ(b[s].nextOSeg, s);

    // In a chain the replacement takes the record's place.
    int const c0 = OSeg<T>::AddRightFastEmpty(b, -1);
    int const c1 = OSeg<T>::AddRightFastEmpty(b, c0);
    int const c2 = OSeg<T>::AddRightFastEmpty(b, c1);
    int const n1 = ReplaceFastEmptyFnc(b, c1);
    EXPECT_EQ(b[c0].nextOSeg, n1);
    EXPECT_EQ(b[n1].prevOSeg, c0);
    EXPECT_EQ(b[n1].nextOSeg, c2);
    EXPECT_EQ(b[c2].prevOSeg, n1);
    EXPECT_EQ(b[c1].prevOSeg, c0);
    EXPECT_EQ(b[c1].nextOSeg, c2);
    // The ends of a chain.
    int const n0 = ReplaceFastEmptyFnc(b, c0);
    EXPECT_EQ(b[n0].prevOSeg, -1);
    EXPECT_EQ(b[n0].nextOSeg, n1);
}

TYPED_TEST(OffsetJointTest, AppendsBeyondReservedRoomStayInBounds) {
    using T = TypeParam;
    ObjectArray<OSeg<T>> a;
    a.ReAllocMem(1);
    int prev = OSeg<T>::AddRightFastEmpty(a, -1);
    for (int k = 0; k < 100; ++k) prev = OSeg<T>::InsertRightFastEmpty(a, prev);
    EXPECT_EQ(a.Length(), 101);
    int cur = 0;
    int n = 1;
    while (a[cur].nextOSeg != -1 && n < 200) {
        cur = a[cur].nextOSeg;
        ++n;
    }
    EXPECT_EQ(n, 101);
}

// ---- Extending an end ------------------------------------------------------------------------

TYPED_TEST(OffsetJointTest, ExtendModesOnALine) {
    using T = TypeParam;
    for (int mode : {0, 1, 2}) {
        OffsetLoopJointRing<T> g;
        int const r = g.Add(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(4, 0), 1);
        PntPos<T> p;
        p.AllocCp(OffsetLoopJointV<T>(6, 0));
        p.m_pnt = 40;
        p.m_refresh = 3;
        g.Rec(r).ExtendToRight(g.cnt, g.data.osegs, g.data.segs, p, mode);
        PntPos<T> q;
        q.AllocCp(OffsetLoopJointV<T>(-2, 0));
        q.m_pnt = 41;
        q.m_refresh = 3;
        g.Rec(r).ExtendToLeft(g.cnt, g.data.osegs, g.data.segs, q, mode);
        if (mode == 0) {
            std::vector<int> const w = g.Walk();
            ASSERT_EQ(g.data.osegs.Length(), 3);
            int const right = g.Rec(r).nextOSeg;
            int const left = g.Rec(r).prevOSeg;
            ASSERT_GE(right, 0);
            ASSERT_GE(left, 0);
            EXPECT_EQ(g.Rec(right).kind, e_OSegExtRight);
            EXPECT_EQ(g.Rec(left).kind, e_OSegExtLeft);
            EXPECT_EQ(g.Rec(right).offsetSide, 1);
            EXPECT_EQ(g.Rec(right).baseSeg, g.Rec(r).baseSeg);
            OffsetLoopJointExpectAt(g.First(right).CalcCp(), 4, 0);
            OffsetLoopJointExpectAt(g.Last(right).CalcCp(), 6, 0);
            EXPECT_EQ(g.Last(right).m_pnt, 40);
            EXPECT_TRUE(g.Last(r).IsSamePnt(g.First(right)));
            OffsetLoopJointExpectAt(g.First(left).CalcCp(), -2, 0);
            EXPECT_EQ(g.First(left).m_pnt, 41);
            EXPECT_TRUE(g.Last(left).IsSamePnt(g.First(r)));
            // The source end is unchanged.
            OffsetLoopJointExpectAt(g.Last(r).CalcCp(), 4, 0);
            EXPECT_EQ(g.cnt.m_next, 2);
        } else {
            EXPECT_EQ(g.data.osegs.Length(), 1);
            OffsetLoopJointExpectAt(g.Last(r).CalcCp(), 6, 0);
            OffsetLoopJointExpectAt(g.First(r).CalcCp(), -2, 0);
            EXPECT_EQ(g.Last(r).m_pnt, 40);
            EXPECT_EQ(g.Last(r).m_refresh, 3);
            EXPECT_EQ(g.First(r).m_pnt, 41);
            EXPECT_TRUE(g.Off(r).m_box.valid);
            EXPECT_NEAR(double(g.Off(r).m_box.max.x), 6.0, 1e-6);
            EXPECT_NEAR(double(g.Off(r).m_box.min.x), -2.0, 1e-6);
        }
    }
}

TYPED_TEST(OffsetJointTest, ExtendModesOnACurve) {
    using T = TypeParam;
    for (int mode : {0, 1, 2}) {
        OffsetLoopJointRing<T> g;
        BaseSegment<T>* arc = BaseSegment<T>::CreateEmptySeg(e_SegBSpline);
        ASSERT_NE(arc, nullptr);
        arc->AllocArcBezier(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(5, 0),
                            OffsetLoopJointV<T>(5, 5));
        int const r = g.AddOffset(arc, 1);
        PntPos<T> p;
        p.AllocCp(OffsetLoopJointV<T>(5, 7));
        p.m_pnt = 9;
        p.m_refresh = 3;
        g.Rec(r).ExtendToRight(g.cnt, g.data.osegs, g.data.segs, p, mode);
        if (mode == 2) {
            EXPECT_EQ(g.data.osegs.Length(), 1);
            Vec3<T> e;
            g.Off(r).CalcPnt(e, g.Off(r).EndT());
            OffsetLoopJointExpectAt(e, 5, 7);
        } else {
            // Mode 1 moves only the end of a line: a curve gets an extension record.
            ASSERT_EQ(g.data.osegs.Length(), 2);
            int const x = g.Rec(r).nextOSeg;
            EXPECT_EQ(g.Rec(x).kind, e_OSegExtRight);
            EXPECT_TRUE(g.Off(x).IsLSEG());
            OffsetLoopJointExpectAt(g.First(x).CalcCp(), 5, 5);
            OffsetLoopJointExpectAt(g.Last(x).CalcCp(), 5, 7);
            EXPECT_TRUE(g.Last(r).IsSamePnt(g.First(x)));
        }
    }
}

TYPED_TEST(OffsetJointTest, ExtendWithoutOffsetChangesNothing) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const r = g.AddOffset(nullptr, 1);
    PntPos<T> p;
    p.AllocCp(OffsetLoopJointV<T>(1, 1));
    g.Rec(r).ExtendToRight(g.cnt, g.data.osegs, g.data.segs, p, 0);
    g.Rec(r).ExtendToLeft(g.cnt, g.data.osegs, g.data.segs, p, 2);
    EXPECT_EQ(g.data.osegs.Length(), 1);
    EXPECT_EQ(g.cnt.m_next, 0);
}

// ---- Joints ----------------------------------------------------------------------------------

// The outer corner of an L (0,0)-(10,0)-(10,10) offset to the right by 1: the tangents meet at
// (11,-1).
TYPED_TEST(OffsetJointTest, OuterCornerMovesLineEndsInModes1And2) {
    using T = TypeParam;
    for (int mode : {1, 2}) {
        OffsetLoopJointRing<T> g;
        int const a = g.Add(OffsetLoopJointV<T>(0, -1), OffsetLoopJointV<T>(10, -1), 0);
        int const b = g.Add(OffsetLoopJointV<T>(11, 0), OffsetLoopJointV<T>(11, 10), 0);
        g.Join(mode);
        EXPECT_EQ(g.data.osegs.Length(), 2);
        OffsetLoopJointExpectAt(g.Last(a).CalcCp(), 11, -1);
        OffsetLoopJointExpectAt(g.First(b).CalcCp(), 11, -1);
        EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(b)));
        EXPECT_EQ(g.Last(a).m_pnt, 0);
        EXPECT_EQ(g.Last(a).m_refresh, 3);
        EXPECT_EQ(g.cnt.m_next, 1);
        // Nothing crosses: one piece each, the same as the joined offsets.
        g.IntersectTrim();
        ASSERT_EQ(g.Rec(a).trimIntr.count, 1);
        ASSERT_EQ(g.Rec(b).trimIntr.count, 1);
        BaseSegment<T>& pa = g.Piece(a, 0);
        BaseSegment<T>& pb = g.Piece(b, 0);
        EXPECT_TRUE(pa.PC(1).IsSamePnt(pb.PC(0)));
        OffsetLoopJointExpectAt(pa.PC(1).CalcCp(), 11, -1);
        EXPECT_EQ(g.data.cutEdges.Length(), 2);
        EXPECT_EQ(g.data.cutEdges[0]->tag, 0);
    }
}

TYPED_TEST(OffsetJointTest, OuterCornerMode0AddsTwoExtensionRecords) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const a = g.Add(OffsetLoopJointV<T>(0, -1), OffsetLoopJointV<T>(10, -1), 0);
    int const b = g.Add(OffsetLoopJointV<T>(11, 0), OffsetLoopJointV<T>(11, 10), 0);
    g.Join(0);
    std::vector<int> const w = g.Walk();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0], a);
    EXPECT_EQ(w[3], b);
    EXPECT_EQ(g.Rec(w[1]).kind, e_OSegExtRight);
    EXPECT_EQ(g.Rec(w[2]).kind, e_OSegExtLeft);
    OffsetLoopJointExpectAt(g.First(w[1]).CalcCp(), 10, -1);
    OffsetLoopJointExpectAt(g.Last(w[1]).CalcCp(), 11, -1);
    OffsetLoopJointExpectAt(g.First(w[2]).CalcCp(), 11, -1);
    OffsetLoopJointExpectAt(g.Last(w[2]).CalcCp(), 11, 0);
    // The offsets keep their ends; every joint of the chain is one stored point.
    OffsetLoopJointExpectAt(g.Last(a).CalcCp(), 10, -1);
    OffsetLoopJointExpectAt(g.First(b).CalcCp(), 11, 0);
    for (size_t k = 0; k + 1 < w.size(); ++k)
        EXPECT_TRUE(g.Last(w[k]).IsSamePnt(g.First(w[k + 1]))) << k;
    EXPECT_EQ(g.Last(w[1]).m_pnt, 0); // the corner took the first index
    EXPECT_EQ(g.cnt.m_next, 3);
}

TYPED_TEST(OffsetJointTest, ARecordThatIsItsOwnSourceGetsAnExtensionRecord) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const a = g.Add(OffsetLoopJointV<T>(0, -1), OffsetLoopJointV<T>(10, -1), -1, e_OSegBase);
    int const b = g.Add(OffsetLoopJointV<T>(11, 0), OffsetLoopJointV<T>(11, 10), 0);
    g.Join(2);
    std::vector<int> const w = g.Walk();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(g.Rec(w[1]).kind, e_OSegExtRight);
    OffsetLoopJointExpectAt(g.Last(a).CalcCp(), 10, -1);
    OffsetLoopJointExpectAt(g.First(b).CalcCp(), 11, -1);
    EXPECT_TRUE(g.Last(w[1]).IsSamePnt(g.First(b)));
}

// The inner corner of the same L offset to the left by 1: the offsets cross at (9,1). The
// joint stays open; the crossing is found and both are trimmed back to it.
TYPED_TEST(OffsetJointTest, InnerCornerIsTrimmedAtTheCrossing) {
    using T = TypeParam;
    for (int mode : {0, 1, 2}) {
        OffsetLoopJointRing<T> g;
        int const a = g.Add(OffsetLoopJointV<T>(0, 1), OffsetLoopJointV<T>(10, 1), 1);
        int const b = g.Add(OffsetLoopJointV<T>(9, 0), OffsetLoopJointV<T>(9, 10), 1);
        g.Join(mode);
        EXPECT_EQ(g.data.osegs.Length(), 2);
        EXPECT_EQ(g.cnt.m_next, 0);
        g.IntersectTrim();
        EXPECT_EQ(g.cnt.m_next, 1);
        ASSERT_EQ(g.Rec(a).trimIntr.count, 1);
        ASSERT_EQ(g.Rec(b).trimIntr.count, 1);
        BaseSegment<T>& pa = g.Piece(a, 0);
        BaseSegment<T>& pb = g.Piece(b, 0);
        OffsetLoopJointExpectAt(pa.PC(0).CalcCp(), 0, 1);
        OffsetLoopJointExpectAt(pa.PC(1).CalcCp(), 9, 1);
        OffsetLoopJointExpectAt(pb.PC(0).CalcCp(), 9, 1);
        OffsetLoopJointExpectAt(pb.PC(1).CalcCp(), 9, 10);
        EXPECT_TRUE(pa.PC(1).IsSamePnt(pb.PC(0)));
        // The cut sides: A leaves the kept region at the crossing, B enters it.
        ASSERT_EQ(g.data.cutEdges[g.Rec(a).cutEdge]->cuts.Length(), 1);
        EXPECT_EQ(g.data.cutEdges[g.Rec(a).cutEdge]->cuts[0]->side, 1);
        EXPECT_EQ(g.data.cutEdges[g.Rec(b).cutEdge]->cuts[0]->side, 0);
    }
}

TYPED_TEST(OffsetJointTest, CollinearEndsApartAreWeldedAtTheirMidpoint) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const a = g.Add(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(5, 0), 1);
    int const b = g.Add(OffsetLoopJointV<T>(5.5, 0), OffsetLoopJointV<T>(10, 0), 1);
    g.Join(1);
    EXPECT_EQ(g.data.osegs.Length(), 2);
    OffsetLoopJointExpectAt(g.Last(a).CalcCp(), 5.25, 0);
    OffsetLoopJointExpectAt(g.First(b).CalcCp(), 5.25, 0);
    EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(b)));
    EXPECT_EQ(g.cnt.m_next, 1);
}

TYPED_TEST(OffsetJointTest, EndsWithinTolAreWeldedWhateverTheTangents) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    T const h = OffsetLoopJointTol<T>() / T(4);
    int const a = g.Add(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(5, 0), 1);
    int const b =
        g.AddOffset(new LineSegment<T>(Vec3<T>(T(5) + h, h, T(0)), OffsetLoopJointV<T>(5, 5)), 1);
    g.Join(1);
    EXPECT_EQ(g.data.osegs.Length(), 2);
    EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(b)));
    EXPECT_EQ(g.cnt.m_next, 1);
}

TYPED_TEST(OffsetJointTest, ParallelEndsWithASidewaysStepGetAConnectingLine) {
    using T = TypeParam;
    struct Case {
        int kindA, sideA, kindB, sideB, side;
    };
    for (Case const c : {Case{0, 1, 0, 1, 1}, Case{0, 1, 0, 0, -1}, Case{1, -1, 0, 1, -1}}) {
        OffsetLoopJointRing<T> g;
        int const a = g.Add(OffsetLoopJointV<T>(0, 1), OffsetLoopJointV<T>(5, 1), c.sideA, c.kindA);
        int const b =
            g.Add(OffsetLoopJointV<T>(5, 2), OffsetLoopJointV<T>(10, 2), c.sideB, c.kindB);
        g.Rec(a).parentOSeg = -1;
        g.Join(1);
        std::vector<int> const w = g.Walk();
        ASSERT_EQ(w.size(), 3u);
        int const x = w[1];
        EXPECT_EQ(g.Rec(x).kind, e_OSegConnect);
        EXPECT_EQ(g.Rec(x).offsetSide, c.side);
        int const from = c.kindA == 0 ? a : b;
        EXPECT_EQ(g.Rec(x).baseSeg, g.Rec(from).baseSeg);
        OffsetLoopJointExpectAt(g.First(x).CalcCp(), 5, 1);
        OffsetLoopJointExpectAt(g.Last(x).CalcCp(), 5, 2);
        EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(x)));
        EXPECT_TRUE(g.Last(x).IsSamePnt(g.First(b)));
        // The offsets themselves keep their positions.
        OffsetLoopJointExpectAt(g.Last(a).CalcCp(), 5, 1);
        OffsetLoopJointExpectAt(g.First(b).CalcCp(), 5, 2);
    }
}

TYPED_TEST(OffsetJointTest, OneSourceEdgePassedBothWaysIsJoinedAcrossItsEnd) {
    using T = TypeParam;
    for (bool sameId : {true, false}) {
        OffsetLoopJointRing<T> g;
        auto* fwd = new LineSegment<T>(OffsetLoopJointV<T>(0, 1), OffsetLoopJointV<T>(10, 1));
        auto* back = new LineSegment<T>(OffsetLoopJointV<T>(10, -1), OffsetLoopJointV<T>(0, -1));
        fwd->m_id = 7;
        back->m_id = sameId ? 7 : 8;
        int const a = g.AddOffset(fwd, 1);
        int const b = g.AddOffset(back, 1);
        g.Join(1);
        if (sameId) {
            std::vector<int> const w = g.Walk();
            ASSERT_EQ(w.size(), 3u);
            EXPECT_EQ(g.Rec(w[1]).kind, e_OSegConnect);
            OffsetLoopJointExpectAt(g.First(w[1]).CalcCp(), 10, 1);
            OffsetLoopJointExpectAt(g.Last(w[1]).CalcCp(), 10, -1);
            EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(w[1])));
            EXPECT_TRUE(g.Last(w[1]).IsSamePnt(g.First(b)));
        } else {
            // Opposite tangents and no shared id: the rays are parallel, the joint stays open.
            EXPECT_EQ(g.data.osegs.Length(), 2);
            EXPECT_EQ(g.cnt.m_next, 0);
        }
    }
}

TYPED_TEST(OffsetJointTest, PiecesOfOneSourceNeverGetAConnectingLine) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    // A root record outside the ring; both ring records were divided from it.
    int const root = OSeg<T>::AddRightFastEmpty(g.data.osegs, -1);
    g.Rec(root).baseSeg =
        g.AddSeg(new LineSegment<T>(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(10, 0)));
    int const a = g.Add(OffsetLoopJointV<T>(0, 1), OffsetLoopJointV<T>(5, 1), 1);
    int const b = g.Add(OffsetLoopJointV<T>(5, 2), OffsetLoopJointV<T>(10, 2), 1);
    g.Rec(a).parentOSeg = root;
    g.Rec(b).parentOSeg = root;
    g.Join(1);
    EXPECT_EQ(g.data.osegs.Length(), 3);
    EXPECT_EQ(g.cnt.m_next, 0);
    EXPECT_FALSE(g.Last(a).IsSamePnt(g.First(b)));
}

// A's end tangent hits B before any crossing of the two: B is cropped at the hit and A is
// brought to it.
TYPED_TEST(OffsetJointTest, EndTangentHitCropsTheNextOffset) {
    using T = TypeParam;
    for (int mode : {0, 1}) {
        OffsetLoopJointRing<T> g;
        int const a = g.Add(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(5, 0), 1);
        int const b = g.Add(OffsetLoopJointV<T>(6, -5), OffsetLoopJointV<T>(6, 5), 1);
        g.Join(mode);
        OffsetLoopJointExpectAt(g.First(b).CalcCp(), 6, 0);
        OffsetLoopJointExpectAt(g.Last(b).CalcCp(), 6, 5);
        EXPECT_EQ(g.First(b).m_pnt, 0);
        EXPECT_EQ(g.First(b).m_refresh, 3);
        std::vector<int> const w = g.Walk();
        if (mode == 1) {
            ASSERT_EQ(w.size(), 2u);
            OffsetLoopJointExpectAt(g.Last(a).CalcCp(), 6, 0);
            EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(b)));
        } else {
            ASSERT_EQ(w.size(), 3u);
            EXPECT_EQ(g.Rec(w[1]).kind, e_OSegExtRight);
            EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(w[1])));
            EXPECT_TRUE(g.Last(w[1]).IsSamePnt(g.First(b)));
        }
    }
}

// B's start tangent followed backwards hits A: A is cropped there and B brought back to it.
TYPED_TEST(OffsetJointTest, StartTangentHitCropsThePreviousOffset) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const a = g.Add(OffsetLoopJointV<T>(5, -5), OffsetLoopJointV<T>(5, 5), 1);
    int const b = g.Add(OffsetLoopJointV<T>(6, 0), OffsetLoopJointV<T>(10, 0), 1);
    g.Join(1);
    EXPECT_EQ(g.data.osegs.Length(), 2);
    OffsetLoopJointExpectAt(g.First(a).CalcCp(), 5, -5);
    OffsetLoopJointExpectAt(g.Last(a).CalcCp(), 5, 0);
    OffsetLoopJointExpectAt(g.First(b).CalcCp(), 5, 0);
    EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(b)));
}

// A ray hit that lies beyond a real crossing of the two segments is dropped. B is the arc of
// the circle about (6,-2) through (4,-1) and (8,-1): it crosses A's line at (5,0) and (7,0).
// A (to (6,0)) crosses B at (5,0), so A's tangent hit at (7,0) lies beyond that crossing and is
// dropped; B's start tangent followed backwards misses A. The joint stays open.
TYPED_TEST(OffsetJointTest, HitBeyondARealCrossingIsDropped) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const a = g.Add(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(6, 0), 1);
    BaseSegment<T>* arc = BaseSegment<T>::CreateEmptySeg(e_SegBSpline);
    ASSERT_NE(arc, nullptr);
    arc->AllocArcBezier(OffsetLoopJointV<T>(4, -1), OffsetLoopJointV<T>(6, 3),
                        OffsetLoopJointV<T>(8, -1));
    int const b = g.AddOffset(arc, 1);
    g.Join(1);
    EXPECT_EQ(g.data.osegs.Length(), 2);
    EXPECT_EQ(g.cnt.m_next, 0);
    OffsetLoopJointExpectAt(g.First(b).CalcCp(), 4, -1);
    OffsetLoopJointExpectAt(g.Last(a).CalcCp(), 6, 0);

    // Without the crossing (A shortened to end before the arc), the hit at (7,0) is kept:
    // the arc is cropped there and A extended to it.
    OffsetLoopJointRing<T> h;
    int const a2 = h.Add(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(4.5, 0), 1);
    BaseSegment<T>* arc2 = BaseSegment<T>::CreateEmptySeg(e_SegBSpline);
    arc2->AllocArcBezier(OffsetLoopJointV<T>(4, -1), OffsetLoopJointV<T>(6, 3),
                         OffsetLoopJointV<T>(8, -1));
    int const b2 = h.AddOffset(arc2, 1);
    h.Join(1);
    // The corner rule does not apply (the tangents meet at A's end, not ahead of it), so the
    // hits decide: the arc now starts where A's forward ray meets it, on A's line.
    Vec3<T> s;
    h.Off(b2).CalcPnt(s, h.Off(b2).StartT());
    EXPECT_NEAR(double(s.y), 0.0, 1e-3);
    EXPECT_TRUE(h.Last(a2).IsSamePnt(h.First(b2)));
}

// Both tangent rays hit: A is a U-turn (a cubic from (7,-3) back left and up to its end on
// y = 0, heading +x), B the line x = 6 upwards. A's forward ray hits B at (6,0); B's start ray
// followed backwards hits A near (6,-2.98). The hit nearer to its own ray's origin wins.
TYPED_TEST(OffsetJointTest, TheNearerOfTwoTangentHitsWins) {
    using T = TypeParam;
    auto uturn = [](double endX) {
        DynamicArray<Vec3<T>> pts;
        for (auto const& q : {OffsetLoopJointV<T>(7, -3), OffsetLoopJointV<T>(0, -3),
                              OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(endX, 0)})
            pts.Add(q, 4);
        BaseSegment<T>* s = BaseSegment<T>::CreateEmptySeg(e_SegBSpline);
        s->AllocP(4);
        for (int k = 0; k < 4; ++k) s->PM(k).AllocCp(pts[k]);
        s->AllocDefKnot(false);
        s->RefreshBox();
        return s;
    };
    {
        // A ends at (5.5,0): its hit on B lies 0.5 ahead, B's hit on A about 2.5 behind.
        OffsetLoopJointRing<T> g;
        int const a = g.AddOffset(uturn(5.5), 1);
        int const b = g.Add(OffsetLoopJointV<T>(6, -0.5), OffsetLoopJointV<T>(6, 3), 1);
        g.Join(1);
        OffsetLoopJointExpectAt(g.First(b).CalcCp(), 6, 0);
        std::vector<int> const w = g.Walk();
        ASSERT_EQ(w.size(), 3u);
        EXPECT_EQ(g.Rec(w[1]).kind, e_OSegExtRight);
        OffsetLoopJointExpectAt(g.Last(a).CalcCp(), 5.5, 0);
        EXPECT_TRUE(g.Last(w[1]).IsSamePnt(g.First(b)));
    }
    {
        // A ends at (3,0): its hit on B lies 3 ahead, B's hit on A about 1.48 behind.
        OffsetLoopJointRing<T> g;
        int const a = g.AddOffset(uturn(3), 1);
        int const b = g.Add(OffsetLoopJointV<T>(6, -1.5), OffsetLoopJointV<T>(6, 3), 1);
        g.Join(1);
        std::vector<int> const w = g.Walk();
        ASSERT_EQ(w.size(), 2u);
        Vec3<T> const end = g.Last(a).CalcCp();
        EXPECT_NEAR(double(end.x), 6.0, 1e-3);
        EXPECT_LT(double(end.y), -2.9);
        EXPECT_GT(double(end.y), -3.0);
        EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(b)));
        OffsetLoopJointExpectAt(g.First(b).CalcCp(), double(end.x), double(end.y));
        Vec3<T> e;
        g.Off(a).CalcPnt(e, g.Off(a).EndT());
        EXPECT_NEAR(double(e.x), 6.0, 1e-3);
    }
}

TYPED_TEST(OffsetJointTest, ARecordWithoutOffsetEndsTheWalk) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const a = g.Add(OffsetLoopJointV<T>(0, -1), OffsetLoopJointV<T>(10, -1), 0);
    int const b = g.Add(OffsetLoopJointV<T>(11, 0), OffsetLoopJointV<T>(11, 10), 0);
    int const c = g.AddOffset(nullptr, 0);
    int const d = g.Add(OffsetLoopJointV<T>(0, 20), OffsetLoopJointV<T>(0, 30), 0);
    int const e = g.Add(OffsetLoopJointV<T>(1, 31), OffsetLoopJointV<T>(10, 31), 0);
    g.Join(1);
    EXPECT_TRUE(g.Last(a).IsSamePnt(g.First(b)));
    // The joints after the record without offset stay open.
    EXPECT_FALSE(g.Last(d).IsSamePnt(g.First(e)));
    EXPECT_EQ(g.cnt.m_next, 1);
    (void)c;
    // Intersecting and trimming still treat every offset of the loop.
    g.IntersectTrim();
    EXPECT_EQ(g.data.cutEdges.Length(), 4);
    EXPECT_EQ(g.Rec(c).cutEdge, -1);
    EXPECT_EQ(g.Rec(e).trimIntr.count, 1);
}

// A square (0,0)-(10,10) anticlockwise offset outward (to the right) by 1 as a closed ring:
// every corner is extended, every joint is one stored point and the loop closes.
TYPED_TEST(OffsetJointTest, ClosedSquareOffsetOutwardCloses) {
    using T = TypeParam;
    for (int mode : {0, 1}) {
        OffsetLoopJointRing<T> g;
        g.Add(OffsetLoopJointV<T>(0, -1), OffsetLoopJointV<T>(10, -1), 0);
        g.Add(OffsetLoopJointV<T>(11, 0), OffsetLoopJointV<T>(11, 10), 0);
        g.Add(OffsetLoopJointV<T>(10, 11), OffsetLoopJointV<T>(0, 11), 0);
        g.Add(OffsetLoopJointV<T>(-1, 10), OffsetLoopJointV<T>(-1, 0), 0);
        g.Close();
        g.Join(mode);
        std::vector<int> const w = g.Walk();
        ASSERT_EQ(w.size(), mode == 0 ? 12u : 4u);
        for (size_t k = 0; k < w.size(); ++k)
            EXPECT_TRUE(g.Last(w[k]).IsSamePnt(g.First(w[(k + 1) % w.size()]))) << k;
        g.IntersectTrim();
        for (int r : w) EXPECT_EQ(g.Rec(r).trimIntr.count, 1);
        if (mode == 1) {
            OffsetLoopJointExpectAt(g.Last(w[0]).CalcCp(), 11, -1);
            OffsetLoopJointExpectAt(g.Last(w[1]).CalcCp(), 11, 11);
            OffsetLoopJointExpectAt(g.Last(w[2]).CalcCp(), -1, 11);
            OffsetLoopJointExpectAt(g.Last(w[3]).CalcCp(), -1, -1);
        }
    }
}

// A 10 x 2 rectangle offset inward by 1.5: the offsets of opposite sides pass each other and
// cross the neighbouring ones twice. The cut orientation keeps, per offset, the stretches that
// the loop's side marks; no piece chain closes, so the inverted loop falls away on export.
TYPED_TEST(OffsetJointTest, InwardPastTheWidthCrossesAndTrims) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const bottom = g.Add(OffsetLoopJointV<T>(0, 1.5), OffsetLoopJointV<T>(10, 1.5), 1);
    int const right = g.Add(OffsetLoopJointV<T>(8.5, 0), OffsetLoopJointV<T>(8.5, 2), 1);
    int const top = g.Add(OffsetLoopJointV<T>(10, 0.5), OffsetLoopJointV<T>(0, 0.5), 1);
    int const left = g.Add(OffsetLoopJointV<T>(1.5, 2), OffsetLoopJointV<T>(1.5, 0), 1);
    g.Close();
    g.Join(1);
    EXPECT_EQ(g.data.osegs.Length(), 4);
    g.IntersectTrim();
    EXPECT_EQ(g.cnt.m_next, 4);
    ASSERT_EQ(g.Rec(bottom).trimIntr.count, 1);
    OffsetLoopJointExpectAt(g.Piece(bottom, 0).PC(0).CalcCp(), 1.5, 1.5);
    OffsetLoopJointExpectAt(g.Piece(bottom, 0).PC(1).CalcCp(), 8.5, 1.5);
    ASSERT_EQ(g.Rec(top).trimIntr.count, 1);
    OffsetLoopJointExpectAt(g.Piece(top, 0).PC(0).CalcCp(), 8.5, 0.5);
    OffsetLoopJointExpectAt(g.Piece(top, 0).PC(1).CalcCp(), 1.5, 0.5);
    ASSERT_EQ(g.Rec(right).trimIntr.count, 2);
    OffsetLoopJointExpectAt(g.Piece(right, 0).PC(1).CalcCp(), 8.5, 0.5);
    OffsetLoopJointExpectAt(g.Piece(right, 1).PC(0).CalcCp(), 8.5, 1.5);
    ASSERT_EQ(g.Rec(left).trimIntr.count, 2);
    EXPECT_TRUE(g.Piece(bottom, 0).PC(1).IsSamePnt(g.Piece(right, 1).PC(0)));
    // The pieces do not chain back to the start: no closed loop remains.
    EXPECT_FALSE(g.Piece(right, 1).PC(1).IsSamePnt(g.Piece(top, 0).PC(0)));
}

TYPED_TEST(OffsetJointTest, ACrossingOnOneEdgeOnlyLeavesTheEdgeUntrimmed) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const a = g.Add(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(10, 0), 1);
    g.loop.IntersectOSeg(g.cnt, g.data, OffsetLoopJointTol<T>());
    // A cut whose side was never set: the trim refuses it.
    SegCut<T, Vec3<T>> cut;
    cut.t = T(0.5);
    cut.pos = OffsetLoopJointV<T>(5, 0);
    cut.newPnt = 3;
    g.data.cutEdges[g.Rec(a).cutEdge]->AddFootCutThresh(cut, T(0));
    g.loop.TrimOSeg(g.data);
    EXPECT_EQ(g.Rec(a).trimIntr.start, -1);
    EXPECT_EQ(g.Rec(a).trimIntr.count, 0);
}

// Damaged rings end: a ring whose links never come back to its first record, and a record
// whose indices point outside the arrays.
TYPED_TEST(OffsetJointTest, DamagedRingsEndCleanly) {
    using T = TypeParam;
    OffsetLoopJointRing<T> g;
    int const a = g.Add(OffsetLoopJointV<T>(0, -1), OffsetLoopJointV<T>(10, -1), 0);
    int const b = g.Add(OffsetLoopJointV<T>(11, 0), OffsetLoopJointV<T>(11, 10), 0);
    int const c = g.Add(OffsetLoopJointV<T>(10, 11), OffsetLoopJointV<T>(0, 11), 0);
    // c loops back to b, never to a.
    g.Rec(c).nextOSeg = b;
    g.Join(0);
    g.IntersectTrim();
    EXPECT_LT(g.data.osegs.Length(), 20);
    (void)a;

    OffsetLoopJointRing<T> h;
    int const x = h.Add(OffsetLoopJointV<T>(0, 0), OffsetLoopJointV<T>(1, 0), 1);
    h.Rec(x).nextOSeg = 1000;
    h.Rec(x).parentOSeg = -7;
    h.Join(1);
    h.IntersectTrim();
    Interval const d = h.loop.DivInvOSeg(h.data);
    EXPECT_EQ(d.count, 0);
    h.Rec(x).offsetSeg = 999;
    h.Rec(x).nextOSeg = x;
    h.Join(1);
    EXPECT_EQ(h.data.osegs.Length(), 1);
}

} // namespace
