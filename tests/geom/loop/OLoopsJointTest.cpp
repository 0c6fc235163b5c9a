// The whole joining pipeline of the offset engine from real segments: the engine built from a
// pair of joined segments (build, division, joining, intersection, trim), the division of a
// source whose offset inverts over a stretch, and the end of the division when a record cannot
// be divided.

#include "base/ContainerAlgo.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/loop/OLoops.h"
#include "geom/loop/OSegJoint.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

template <class T>
Vec3<T> OLoopsJointV(double x, double y, double z = 0) {
    return Vec3<T>(T(x), T(y), T(z));
}

template <class T>
T OLoopsJointTol() {
    return std::is_same_v<T, float> ? T(1e-4) : T(1e-9);
}

template <class T>
CSys<T> OLoopsJointWorld() {
    return CSys<T>(OLoopsJointV<T>(1, 0), OLoopsJointV<T>(0, 1), OLoopsJointV<T>(0, 0, 1),
                   OLoopsJointV<T>(0, 0));
}

// Local x along world y, local y along world -x, origin away from the world origin.
template <class T>
CSys<T> Turned() {
    return CSys<T>(OLoopsJointV<T>(0, 1), OLoopsJointV<T>(-1, 0), OLoopsJointV<T>(0, 0, 1),
                   OLoopsJointV<T>(5, 1, 2));
}

template <class T>
void ExpectAt(Vec3<T> const& p, double x, double y, double tol) {
    EXPECT_NEAR(double(p.x), x, tol);
    EXPECT_NEAR(double(p.y), y, tol);
}

template <class T>
Vec3<T> ToWorld(CSys<T> const& cs, Vec3<T> const& p) {
    Vec3<T> w;
    cs.CalcPntCsToWorld(w, p);
    return w;
}

template <class T>
std::vector<int> Walk(OLoops<T> const& e, int loop) {
    std::vector<int> out;
    ObjectArray<OSeg<T>> const& o = e.loopData.osegs;
    int const first = e.offsetLoops[loop].firstOSeg;
    int cur = first;
    for (int s = 0; s < o.Length() && cur != -1; ++s) {
        out.push_back(cur);
        cur = o[cur].nextOSeg;
        if (cur == first) break;
    }
    return out;
}

// The pieces of a loop in ring order: trimmed pieces when a record has them, else its offset.
template <class T>
std::vector<BaseSegment<T> const*> Pieces(OLoops<T> const& e, int loop) {
    std::vector<BaseSegment<T> const*> out;
    for (int r : Walk(e, loop)) {
        OSeg<T> const& R = e.loopData.osegs[r];
        if (R.trimIntr.count > 0) {
            for (int k = 0; k < R.trimIntr.count; ++k)
                out.push_back(e.loopData.segs[R.trimIntr.start + k]);
        } else if (R.offsetSeg >= 0) {
            out.push_back(e.loopData.segs[R.offsetSeg]);
        }
    }
    return out;
}

template <class T>
void ExpectChained(std::vector<BaseSegment<T> const*> const& p) {
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        PRef<T> const& end = p[k]->PC(p[k]->Count() - 1);
        PRef<T> const& start = p[k + 1]->PC(0);
        EXPECT_TRUE(end.IsSamePnt(start)) << "joint " << k;
        Vec3<T> const d = end.CalcCp() - start.CalcCp();
        EXPECT_LT(double(d.Length()), 1e-3) << "joint " << k;
    }
}

template <class T>
class OLoopsJointTest : public ::testing::Test {};
using JointTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(OLoopsJointTest, JointTypes);

// The L polyline (0,0)-(10,0)-(10,10) offset by one on each side through the pair engine.
TYPED_TEST(OLoopsJointTest, PairEngineOffsetsAnLOnBothSides) {
    using T = TypeParam;
    for (CSys<T> const& cs : {OLoopsJointWorld<T>(), Turned<T>()}) {
        LineSegment<T> const a(OLoopsJointV<T>(0, 0), OLoopsJointV<T>(10, 0));
        LineSegment<T> const b(OLoopsJointV<T>(10, 0), OLoopsJointV<T>(10, 10));
        // Local images of the world L, so that the offsets are those of the L in the frame.
        Vec3<T> la, lb, lc;
        cs.CalcPntWorldToCs(la, OLoopsJointV<T>(0, 0));
        cs.CalcPntWorldToCs(lb, OLoopsJointV<T>(10, 0));
        cs.CalcPntWorldToCs(lc, OLoopsJointV<T>(10, 10));
        {
            // Right side (outer corner): the end points move to the meeting point (11,-1).
            NewPntCnt cnt;
            OLoops<T> e(cnt, a, b, T(-1), T(-1), OLoopsJointTol<T>(), cs);
            ASSERT_EQ(e.offsetLoops.Length(), 1);
            std::vector<int> const w = Walk(e, 0);
            ASSERT_EQ(w.size(), 2u);
            std::vector<BaseSegment<T> const*> const p = Pieces(e, 0);
            ASSERT_EQ(p.size(), 2u);
            ExpectChained(p);
            Vec3<T> const corner = ToWorld(cs, p[0]->PC(1).CalcCp());
            ExpectAt(corner, 11, -1, 1e-3);
            ExpectAt(ToWorld(cs, p[0]->PC(0).CalcCp()), 0, -1, 1e-3);
            ExpectAt(ToWorld(cs, p[1]->PC(1).CalcCp()), 11, 10, 1e-3);
            EXPECT_EQ(e.loopData.cutEdges.Length(), 2);
            EXPECT_EQ(e.loopData.cutEdges[0]->cuts.Length(), 0);
            EXPECT_EQ(e.loopData.osegs[w[0]].offsetSide, 0);
        }
        {
            // Left side (inner corner): the offsets cross at (9,1) and are trimmed to it.
            NewPntCnt cnt;
            OLoops<T> e(cnt, a, b, T(1), T(1), OLoopsJointTol<T>(), cs);
            std::vector<BaseSegment<T> const*> const p = Pieces(e, 0);
            ASSERT_EQ(p.size(), 2u);
            ExpectChained(p);
            ExpectAt(ToWorld(cs, p[0]->PC(0).CalcCp()), 0, 1, 1e-3);
            ExpectAt(ToWorld(cs, p[0]->PC(1).CalcCp()), 9, 1, 1e-3);
            ExpectAt(ToWorld(cs, p[1]->PC(1).CalcCp()), 9, 10, 1e-3);
            // The crossing stays readable on the cut edges (the fillet centre of a radius-1
            // round of this corner).
            ASSERT_EQ(e.loopData.cutEdges.Length(), 2);
            ASSERT_EQ(e.loopData.cutEdges[0]->cuts.Length(), 1);
            ExpectAt(ToWorld(cs, e.loopData.cutEdges[0]->cuts[0]->pos), 9, 1, 1e-3);
            EXPECT_EQ(e.loopData.cutEdges[0]->cuts[0]->newPnt,
                      e.loopData.cutEdges[1]->cuts[0]->newPnt);
        }
    }
}

// A line followed by a quarter arc turning right: offset to the right, the corner before the
// arc is an outer one; the line's end moves to the corner (mode 1) and the arc's offset gets an
// extension record in front of it.
TYPED_TEST(OLoopsJointTest, PairEngineExtendsACurveWithALine) {
    using T = TypeParam;
    LineSegment<T> const a(OLoopsJointV<T>(0, 0), OLoopsJointV<T>(10, 0));
    BaseSegment<T>* arc = BaseSegment<T>::CreateEmptySeg(e_SegBSpline);
    ASSERT_NE(arc, nullptr);
    arc->AllocArcBezier(OLoopsJointV<T>(10, 0), OLoopsJointV<T>(10, 5), OLoopsJointV<T>(15, 5));
    NewPntCnt cnt;
    OLoops<T> e(cnt, a, *arc, T(-1), T(-1), OLoopsJointTol<T>(), OLoopsJointWorld<T>());
    delete arc;
    std::vector<int> const w = Walk(e, 0);
    ASSERT_EQ(w.size(), 3u);
    ObjectArray<OSeg<T>> const& o = e.loopData.osegs;
    EXPECT_EQ(o[w[0]].kind, e_OSegOffset);
    EXPECT_EQ(o[w[1]].kind, e_OSegExtLeft);
    EXPECT_EQ(o[w[2]].kind, e_OSegOffset);
    std::vector<BaseSegment<T> const*> const p = Pieces(e, 0);
    ASSERT_EQ(p.size(), 3u);
    ExpectChained(p);
    ExpectAt(p[0]->PC(1).CalcCp(), 11, -1, 1e-2);
    EXPECT_TRUE(p[1]->IsLSEG());
    ExpectAt(p[1]->PC(1).CalcCp(), 11, 0, 1e-2);
}

// A source whose offset turns back over its middle: a bump whose top has a radius of
// curvature well below the distance, offset to its inner (right) side. The division replaces
// its record by the two valid pieces, each offset; the stretch between them has no record.
TYPED_TEST(OLoopsJointTest, InvertedMiddleStretchIsCutOut) {
    using T = TypeParam;
    DynamicArray<Vec3<T>> pts;
    for (auto const& q : {OLoopsJointV<T>(0, 0), OLoopsJointV<T>(3, 0), OLoopsJointV<T>(5, 0),
                          OLoopsJointV<T>(6, 3), OLoopsJointV<T>(7, 0), OLoopsJointV<T>(9, 0),
                          OLoopsJointV<T>(12, 0)})
        pts.Add(q, 8);
    BSplineSegment<T> const bump(pts, static_cast<e_p>(3), false);
    LineSegment<T> const tail(OLoopsJointV<T>(12, 0), OLoopsJointV<T>(16, 0));
    NewPntCnt cnt;
    OLoops<T> e(cnt, bump, tail, T(-2), T(-2), OLoopsJointTol<T>(), OLoopsJointWorld<T>());
    ObjectArray<OSeg<T>> const& o = e.loopData.osegs;
    std::vector<int> const w = Walk(e, 0);
    // Record 0 (the bump) left the ring; two pieces divided from it took its place. (A piece
    // whose end sample still reads invalid, as rounding may leave it in float, is divided
    // once more: its root is still record 0.)
    auto root = [&o](int r) {
        for (int s = 0; s < o.Length() && o[r].parentOSeg != -1; ++s) r = o[r].parentOSeg;
        return r;
    };
    int pieces = 0;
    for (int r : w) {
        EXPECT_NE(r, 0);
        if (root(r) == 0 && r != 0) {
            ++pieces;
            EXPECT_GE(o[r].offsetSeg, 0) << r;
        }
        EXPECT_NE(o[r].kind, e_OSegToDivide) << r;
    }
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(e.CalcInvOSegDivCnt(), 0);
    EXPECT_EQ(e.offsetLoops[0].firstOSeg, w[0]);
    EXPECT_EQ(root(w[0]), 0);
    EXPECT_EQ(o[w[0]].kind, e_OSegOffset);
    // Joined and trimmed: the pieces of the ring chain from the first to the tail.
    ExpectChained(Pieces(e, 0));
    // The pieces of the source keep its order: the first one starts at the source's start.
    BaseSegment<T> const* first = e.loopData.segs[o[w[0]].baseSeg];
    Vec3<T> s;
    first->CalcPnt(s, first->StartT());
    ExpectAt(s, 0, 0, 1e-3);
    // The base pieces leave out a stretch around the top.
    BaseSegment<T> const* firstEnd = first;
    Vec3<T> fe;
    firstEnd->CalcPnt(fe, firstEnd->EndT());
    EXPECT_LT(double(fe.x), 6.0);
}

// A record that reports trim parts but whose samples give no cut cannot be divided: the
// division ends instead of repeating for ever.
TYPED_TEST(OLoopsJointTest, DivisionEndsWhenNothingCanBeDivided) {
    using T = TypeParam;
    OLoops<T> e;
    LineSegment<T> const a(OLoopsJointV<T>(0, 0), OLoopsJointV<T>(10, 0));
    LineSegment<T> const b(OLoopsJointV<T>(10, 0), OLoopsJointV<T>(10, 10));
    e.AllocFrom2Seg(a, b, T(1), T(1), OLoopsJointTol<T>(), OLoopsJointWorld<T>());
    ObjectArray<OSeg<T>>& o = e.loopData.osegs;
    ASSERT_EQ(o.Length(), 2);
    o[0].trimParts = 3;
    EXPECT_EQ(e.CalcInvOSegDivCnt(), 3);
    e.DivideInvOSeg(false, OLoopsJointTol<T>());
    EXPECT_EQ(o.Length(), 2);
    EXPECT_EQ(e.CalcInvOSegDivCnt(), 3);
}

// The two-segment build: one open loop, record 0 first, record 1 after it, each with its
// source in the frame, samples of its distance and an offset.
TYPED_TEST(OLoopsJointTest, AllocFrom2SegBuildsTwoLinkedRecords) {
    using T = TypeParam;
    OLoops<T> e;
    LineSegment<T> const a(OLoopsJointV<T>(0, 0), OLoopsJointV<T>(10, 0));
    LineSegment<T> const b(OLoopsJointV<T>(10, 0), OLoopsJointV<T>(10, 10));
    e.AllocFrom2Seg(a, b, T(2), T(-3), OLoopsJointTol<T>(), Turned<T>());
    ASSERT_EQ(e.offsetLoops.Length(), 1);
    OffsetLoop<T> const& l = e.offsetLoops[0];
    EXPECT_FALSE(l.isClosed);
    ObjectArray<OSeg<T>> const& o = e.loopData.osegs;
    ASSERT_EQ(o.Length(), 2);
    EXPECT_EQ(l.firstOSeg, 0);
    EXPECT_EQ(o[0].nextOSeg, 1);
    EXPECT_EQ(o[1].prevOSeg, 0);
    EXPECT_EQ(o[0].prevOSeg, -1);
    EXPECT_EQ(o[1].nextOSeg, -1);
    EXPECT_EQ(o[0].offsetSide, 1);
    EXPECT_EQ(o[1].offsetSide, 0);
    ASSERT_GE(o[0].offsetSeg, 0);
    ASSERT_GE(o[1].offsetSeg, 0);
    // The source copy lies in the frame: its start is the frame image of (0,0).
    Vec3<T> la;
    Turned<T>().CalcPntWorldToCs(la, OLoopsJointV<T>(0, 0));
    Vec3<T> const s = e.loopData.segs[o[0].baseSeg]->PC(0).CalcCp();
    ExpectAt(s, double(la.x), double(la.y), 1e-4);
    EXPECT_EQ(e.loopData.isos.Length(), 4);
}

} // namespace

namespace {

// A closed source whose offset inverts over two stretches, alone in a ring of one: its record
// is replaced by a ring of its valid pieces, the loop's first record moves to the first piece,
// and the division of that loop stops after the one record.
TYPED_TEST(OLoopsJointTest, RingOfOneClosedSourceIsDividedIntoARing) {
    using T = TypeParam;
    // A closed cubic B-spline around the origin with two inward notches. Offset to the left
    // by 1 it inverts over two stretches (around the parameters 0 and 0.5), so the samples
    // change their flag four times around the ring.
    DynamicArray<Vec3<T>> pts;
    for (auto const& q : {OLoopsJointV<T>(6, 0), OLoopsJointV<T>(6, 4), OLoopsJointV<T>(0.5, 0.6),
                          OLoopsJointV<T>(-6, 4), OLoopsJointV<T>(-6, 0), OLoopsJointV<T>(-6, -4),
                          OLoopsJointV<T>(-0.5, -0.6), OLoopsJointV<T>(6, -4)})
        pts.Add(q, 8);
    BSplineSegment<T> closed(pts, static_cast<e_p>(3), true);
    ASSERT_TRUE(closed.m_closed);
    OLoops<T> e;
    e.offsetLoops.AddEmptyM(1);
    OLoopData<T>& d = e.loopData;
    d.osegs.ReAllocMem(1);
    int const r = OSeg<T>::AddRightFastEmpty(d.osegs, -1);
    d.osegs[r].prevOSeg = d.osegs[r].nextOSeg = r;
    OffsetLoop<T>& loop = e.offsetLoops[0];
    loop.loopCs = OLoopsJointWorld<T>();
    loop.isClosed = true;
    loop.firstOSeg = r;
    ASSERT_TRUE(d.osegs[r].AllocBaseSeg(d.segs, closed.Clone(), static_cast<e_FwdRev>(0),
                                        OLoopsJointWorld<T>()));
    d.osegs[r].AllocOIsoVal(d.isos, d.segs, T(1));
    d.osegs[r].AllocOffset(d.segs, d.isos, false, OLoopsJointTol<T>());
    ASSERT_EQ(d.osegs[r].trimParts, 4);
    ASSERT_EQ(d.osegs[r].kind, e_OSegToDivide);
    e.DivideInvOSeg(false, OLoopsJointTol<T>());
    std::vector<int> const w = Walk(e, 0);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NE(loop.firstOSeg, r);
    // (In float a piece may be divided once more, as in the open case: its root is r.)
    auto root = [&d](int k) {
        for (int s = 0; s < d.osegs.Length() && d.osegs[k].parentOSeg != -1; ++s)
            k = d.osegs[k].parentOSeg;
        return k;
    };
    EXPECT_EQ(root(w[0]), r);
    EXPECT_EQ(root(w[1]), r);
    EXPECT_GE(d.osegs[w[0]].offsetSeg, 0);
    EXPECT_GE(d.osegs[w[1]].offsetSeg, 0);
    for (int k : w) {
        EXPECT_NE(k, r);
        EXPECT_NE(d.osegs[k].kind, e_OSegToDivide);
    }
    // The pieces close into a ring.
    EXPECT_EQ(d.osegs[w.back()].nextOSeg, w.front());
    EXPECT_EQ(d.osegs[w.front()].prevOSeg, w.back());
    EXPECT_EQ(e.CalcInvOSegDivCnt(), 0);
}

} // namespace
