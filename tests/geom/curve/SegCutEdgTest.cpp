// The segment cut edge: its cut-edge interface over a segment, the closed-form intersection of
// two straight segments, the welding of new point indexes over edge sets and the orientation
// of the cuts of an offset-ring crossing.

#include "geom/curve/SegCutEdg.h"
#include "geom/curve/LineCutEdg.h"

#include "base/BBox.h"
#include "base/Container.h"
#include "base/StaticArray.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/PRef.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using RealTypes = ::testing::Types<double, float>;

template <class T>
Vec3<T> SegCutEdgV(double x, double y, double z = 0) {
    return Vec3<T>(T(x), T(y), T(z));
}

template <class T>
T SegCutEdgTol() {
    return sizeof(T) == sizeof(double) ? T(1e-9) : T(1e-4);
}

template <class T>
class SegCutEdgTest : public ::testing::Test {};
TYPED_TEST_SUITE(SegCutEdgTest, RealTypes);

template <class T>
DynamicArray<Vec3<T>> SegCutEdgPts(std::initializer_list<Vec3<T>> l) {
    DynamicArray<Vec3<T>> a;
    for (auto const& p : l) a.Add(p, 4);
    return a;
}

template <class T>
void ExpectNearV(Vec3<T> const& a, Vec3<T> const& b, double tol) {
    EXPECT_NEAR(double(a.x), double(b.x), tol);
    EXPECT_NEAR(double(a.y), double(b.y), tol);
    EXPECT_NEAR(double(a.z), double(b.z), tol);
}

} // namespace

// ---- Cut edge interface ------------------------------------------------------------------------

TYPED_TEST(SegCutEdgTest, InterfaceAnswersFromTheSegment) {
    using T = TypeParam;
    LineSegment<T> line(SegCutEdgV<T>(1, 2, 3), SegCutEdgV<T>(4, 5, 6), 10, 11, 0);
    line.RefreshBox();
    SegCutEdg<T> prev;
    SegCutEdg<T> next;
    SegCutEdg<T> e(&line, &prev, &next);
    EXPECT_EQ(e.tag, -1);
    EXPECT_EQ(e.cuts.Length(), 0);
    EXPECT_FALSE(e.IsClosed());
    ASSERT_NE(e.StartP(), nullptr);
    EXPECT_EQ(e.StartP()->m_pnt, 10);
    EXPECT_EQ(e.EndP()->m_pnt, 11);
    EXPECT_EQ(e.StartT(), T(0));
    EXPECT_EQ(e.EndT(), T(1));
    EXPECT_EQ(e.StartPos(), SegCutEdgV<T>(1, 2, 3));
    EXPECT_EQ(e.EndPos(), SegCutEdgV<T>(4, 5, 6));
    EXPECT_EQ(e.Box(), &line.m_box);
    EXPECT_EQ(e.PrevMP(), &prev);
    EXPECT_EQ(e.NextMP(), &next);

    // A periodic segment is closed: no end snapping.
    NurbsSegment<T> closed(SegCutEdgPts<T>({SegCutEdgV<T>(0, 0), SegCutEdgV<T>(1, 0),
                                            SegCutEdgV<T>(1, 1), SegCutEdgV<T>(0, 1)}),
                           nullptr, e_p3, true);
    SegCutEdg<T> c(&closed);
    EXPECT_TRUE(c.IsClosed());

    // An edge without a segment answers neutral values and cuts nothing.
    SegCutEdg<T> none;
    NewPntCnt cnt;
    EXPECT_EQ(none.StartP(), nullptr);
    EXPECT_EQ(none.Box(), nullptr);
    EXPECT_FALSE(none.IsClosed());
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, none, e, false, e_PAxisNone, SegCutEdgTol<T>(),
                                         SegCutEdgTol<T>()),
              0);
    EXPECT_EQ(e.cuts.Length(), 0);
}

// ---- Straight case -----------------------------------------------------------------------------

TYPED_TEST(SegCutEdgTest, StraightCrossingRecordedOnBothEdges) {
    using T = TypeParam;
    T const tol = SegCutEdgTol<T>();
    LineSegment<T> la(SegCutEdgV<T>(0, 0), SegCutEdgV<T>(2, 2));
    LineSegment<T> lb(SegCutEdgV<T>(0, 2), SegCutEdgV<T>(4, -2));
    SegCutEdg<T> a(&la);
    SegCutEdg<T> b(&lb);
    NewPntCnt cnt(3);
    // Through the virtual, tol as both tolerance and threshold.
    CutEdg<T>& base = a;
    EXPECT_EQ(base.IntersectSeg(cnt, b, false, e_PAxisNone, tol), 1);
    ASSERT_EQ(a.cuts.Length(), 1);
    ASSERT_EQ(b.cuts.Length(), 1);
    EXPECT_NEAR(double(a.cuts[0]->t), 0.5, 1e-6);
    EXPECT_NEAR(double(b.cuts[0]->t), 0.25, 1e-6);
    ExpectNearV(a.cuts[0]->pos, SegCutEdgV<T>(1, 1), 1e-5);
    EXPECT_EQ(a.cuts[0]->pos, b.cuts[0]->pos);
    EXPECT_EQ(a.cuts[0]->newPnt, 3);
    EXPECT_EQ(b.cuts[0]->newPnt, 3);
    EXPECT_EQ(cnt.m_next, 4);
    // Again: the records merge, no new index.
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, a, b, false, e_PAxisNone, tol, tol), 1);
    EXPECT_EQ(a.cuts.Length(), 1);
    EXPECT_EQ(a.cuts[0]->hits, 2);
    EXPECT_EQ(cnt.m_next, 4);
    // Missing lines give nothing.
    LineSegment<T> lc(SegCutEdgV<T>(5, 5), SegCutEdgV<T>(6, 7));
    SegCutEdg<T> c(&lc);
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, a, c, false, e_PAxisNone, tol, tol), 0);
    // An edge against itself, or against an edge that is no segment edge: nothing.
    EXPECT_EQ(a.IntersectSeg(cnt, a, false, e_PAxisNone, tol), 0);
    PntPos<T> p0;
    p0.m_cp = SegCutEdgV<T>(0, 2);
    PntPos<T> p1;
    p1.m_cp = SegCutEdgV<T>(2, 0);
    LineCutEdg<T> lineEdg(&p0, &p1);
    EXPECT_EQ(a.IntersectSeg(cnt, lineEdg, false, e_PAxisNone, tol), 0);
    EXPECT_EQ(a.cuts.Length(), 1);
    EXPECT_EQ(lineEdg.cuts.Length(), 0);
}

// In a view plane the depth does not count; in space it does.
TYPED_TEST(SegCutEdgTest, StraightCrossingInViewPlaneAndInSpace) {
    using T = TypeParam;
    T const tol = SegCutEdgTol<T>();
    LineSegment<T> la(SegCutEdgV<T>(0, 0, 0), SegCutEdgV<T>(2, 0, 0));
    LineSegment<T> lb(SegCutEdgV<T>(1, -1, 5), SegCutEdgV<T>(1, 1, 5));
    {
        SegCutEdg<T> a(&la);
        SegCutEdg<T> b(&lb);
        NewPntCnt cnt;
        EXPECT_FALSE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b, false, e_PAxisNone, tol, tol));
        EXPECT_EQ(a.cuts.Length(), 0);
    }
    {
        SegCutEdg<T> a(&la);
        SegCutEdg<T> b(&lb);
        NewPntCnt cnt;
        EXPECT_TRUE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b, false, e_PAxisPosZ, tol, tol));
        ASSERT_EQ(a.cuts.Length(), 1);
        ASSERT_EQ(b.cuts.Length(), 1);
        // Each record lies on its own segment: the points are far apart in space.
        ExpectNearV(a.cuts[0]->pos, SegCutEdgV<T>(1, 0, 0), 1e-5);
        ExpectNearV(b.cuts[0]->pos, SegCutEdgV<T>(1, 0, 5), 1e-5);
        EXPECT_EQ(a.cuts[0]->newPnt, b.cuts[0]->newPnt);
    }
}

TYPED_TEST(SegCutEdgTest, StraightSameSegmentAndJoinedSegments) {
    using T = TypeParam;
    T const tol = SegCutEdgTol<T>();
    LineSegment<T> la(SegCutEdgV<T>(0, 0), SegCutEdgV<T>(1, 0), 0, 1, 0);
    LineSegment<T> lb(SegCutEdgV<T>(1, 0), SegCutEdgV<T>(1, 1), 1, 2, 0);
    NewPntCnt cnt;
    {
        SegCutEdg<T> a(&la);
        SegCutEdg<T> a2(&la);
        EXPECT_FALSE(SegCutEdg<T>::IntersectLineSeg(cnt, a, a2, false, e_PAxisNone, tol, tol));
    }
    {
        // Joined end to start on one curve: nothing.
        SegCutEdg<T> a(&la);
        SegCutEdg<T> b(&lb);
        EXPECT_FALSE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b, true, e_PAxisNone, tol, tol));
        EXPECT_FALSE(SegCutEdg<T>::IntersectLineSeg(cnt, b, a, true, e_PAxisNone, tol, tol));
        // Not the same curve, but they meet in a stored control point: nothing either.
        EXPECT_FALSE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b, false, e_PAxisNone, tol, tol));
        EXPECT_EQ(a.cuts.Length(), 0);
        EXPECT_EQ(b.cuts.Length(), 0);
    }
    {
        // Free control points at the common position: a crossing like any other.
        LineSegment<T> fa(SegCutEdgV<T>(0, 0), SegCutEdgV<T>(1, 0));
        LineSegment<T> fb(SegCutEdgV<T>(1, 0), SegCutEdgV<T>(1, 1));
        SegCutEdg<T> a(&fa);
        SegCutEdg<T> b(&fb);
        EXPECT_TRUE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b, false, e_PAxisNone, tol, tol));
        ASSERT_EQ(a.cuts.Length(), 1);
        ASSERT_EQ(b.cuts.Length(), 1);
        EXPECT_EQ(a.cuts[0]->t, T(1)); // snapped to the exact ends
        EXPECT_EQ(b.cuts[0]->t, T(0));
        EXPECT_EQ(a.cuts[0]->newPnt, b.cuts[0]->newPnt);
    }
    {
        // Stored, but at positions apart (within tol): recorded.
        LineSegment<T> sa(SegCutEdgV<T>(0, 0), SegCutEdgV<T>(1, 0), 0, 1, 0);
        LineSegment<T> sb(SegCutEdgV<T>(1, T(tol) / 4), SegCutEdgV<T>(1, 1), 7, 8, 0);
        SegCutEdg<T> a(&sa);
        SegCutEdg<T> b(&sb);
        EXPECT_TRUE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b, false, e_PAxisNone, tol, tol));
        EXPECT_EQ(a.cuts.Length(), 1);
        EXPECT_EQ(b.cuts.Length(), 1);
    }
}

// A crossing at the end of a two-point segment whose parameter range is not [0, 1] lies exactly
// at the segment's end parameter.
TYPED_TEST(SegCutEdgTest, StraightCrossingAtEndOfRescaledSegment) {
    using T = TypeParam;
    T const tol = SegCutEdgTol<T>();
    BKnot<T> k;
    for (double u : {0.2, 0.2, 0.9, 0.9}) k.Add(T(u), 4);
    k.m_p = e_p1;
    ObjectArray<PntPw<T>> pw;
    pw.ReAlloc(2);
    pw[0].m_pw = Vec4<T>(T(0), T(0), T(0), T(1));
    pw[1].m_pw = Vec4<T>(T(2), T(0), T(0), T(1));
    BSplineSegment<T> sa(pw, k, 0, e_SegIdTag);
    ASSERT_EQ(sa.Count(), 2);
    LineSegment<T> lb(SegCutEdgV<T>(2, -1), SegCutEdgV<T>(2, 1));
    SegCutEdg<T> a(&sa);
    SegCutEdg<T> b(&lb);
    NewPntCnt cnt;
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, a, b, false, e_PAxisNone, tol, T(0)), 1);
    ASSERT_EQ(a.cuts.Length(), 1);
    EXPECT_EQ(a.cuts[0]->t, sa.EndT());
    EXPECT_NEAR(double(b.cuts[0]->t), 0.5, 1e-6);
}

TYPED_TEST(SegCutEdgTest, StraightParallelOverlap) {
    using T = TypeParam;
    T const tol = SegCutEdgTol<T>();
    // a: 0..4, b: 1..6 on the x axis (b reversed): a's end 4 lies inside b, b's end 1 inside a.
    LineSegment<T> la(SegCutEdgV<T>(0, 0), SegCutEdgV<T>(4, 0));
    LineSegment<T> lb(SegCutEdgV<T>(6, 0), SegCutEdgV<T>(1, 0));
    SegCutEdg<T> a(&la);
    SegCutEdg<T> b(&lb);
    NewPntCnt cnt;
    EXPECT_TRUE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b, false, e_PAxisNone, tol, tol));
    ASSERT_EQ(a.cuts.Length(), 1);
    ASSERT_EQ(b.cuts.Length(), 1);
    EXPECT_NEAR(double(a.cuts[0]->t), 0.25, 1e-6);
    ExpectNearV(a.cuts[0]->pos, SegCutEdgV<T>(1, 0), 1e-5);
    EXPECT_NEAR(double(b.cuts[0]->t), 0.4, 1e-6);
    ExpectNearV(b.cuts[0]->pos, SegCutEdgV<T>(4, 0), 1e-5);
    // Each record names a new point of its own, so that its edge is divided there into two
    // joined pieces.
    EXPECT_GE(a.cuts[0]->newPnt, 0);
    EXPECT_GE(b.cuts[0]->newPnt, 0);
    EXPECT_NE(a.cuts[0]->newPnt, b.cuts[0]->newPnt);
    EXPECT_EQ(cnt.m_next, 2);

    // Parallel apart: nothing. Collinear and touching only at ends: nothing.
    LineSegment<T> lc(SegCutEdgV<T>(0, 1), SegCutEdgV<T>(4, 1));
    LineSegment<T> ld(SegCutEdgV<T>(4, 0), SegCutEdgV<T>(8, 0));
    SegCutEdg<T> c(&lc);
    SegCutEdg<T> d(&ld);
    SegCutEdg<T> a2(&la);
    EXPECT_FALSE(SegCutEdg<T>::IntersectLineSeg(cnt, a2, c, false, e_PAxisNone, tol, tol));
    EXPECT_FALSE(SegCutEdg<T>::IntersectLineSeg(cnt, a2, d, false, e_PAxisNone, tol, tol));
    EXPECT_EQ(a2.cuts.Length(), 0);
    // A chord of no length counts as parallel.
    LineSegment<T> le(SegCutEdgV<T>(2, 0), SegCutEdgV<T>(2, 0));
    SegCutEdg<T> e(&le);
    EXPECT_TRUE(SegCutEdg<T>::IntersectLineSeg(cnt, a2, e, false, e_PAxisNone, tol, tol));
    ASSERT_EQ(a2.cuts.Length(), 1);
    EXPECT_NEAR(double(a2.cuts[0]->t), 0.5, 1e-6);
    // Both of its ends fall on the one record, which keeps the one new point it got.
    EXPECT_EQ(a2.cuts[0]->hits, 2);
    EXPECT_EQ(a2.cuts[0]->newPnt, 2);
    EXPECT_EQ(cnt.m_next, 3);
}

// Both records already carry different indexes: false, both stay.
TYPED_TEST(SegCutEdgTest, StraightConflictingIndexes) {
    using T = TypeParam;
    T const tol = T(1e-3);
    LineSegment<T> la(SegCutEdgV<T>(0, 0), SegCutEdgV<T>(2, 0));
    LineSegment<T> lb(SegCutEdgV<T>(1, -1), SegCutEdgV<T>(1, 1));
    SegCutEdg<T> a(&la);
    SegCutEdg<T> b(&lb);
    SegCut<T, Vec3<T>> ca;
    ca.t = T(0.5);
    ca.pos = SegCutEdgV<T>(1, 0);
    ca.newPnt = 4;
    a.AddFootCutThresh(ca, tol);
    SegCut<T, Vec3<T>> cb = ca;
    cb.newPnt = 9;
    b.AddFootCutThresh(cb, tol);
    NewPntCnt cnt;
    EXPECT_FALSE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b, false, e_PAxisNone, tol, tol));
    EXPECT_EQ(a.cuts[0]->newPnt, 4);
    EXPECT_EQ(b.cuts[0]->newPnt, 9);
    EXPECT_EQ(a.cuts.Length(), 1);
    // One of them carries an index: the other takes it.
    SegCutEdg<T> b2(&lb);
    EXPECT_TRUE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b2, false, e_PAxisNone, tol, tol));
    EXPECT_EQ(b2.cuts[0]->newPnt, 4);
    EXPECT_EQ(cnt.m_next, 0);
}

// Two crossing points closer than tol are stored at one position (the first segment's point).
TYPED_TEST(SegCutEdgTest, StraightCloseRecordsShareThePosition) {
    using T = TypeParam;
    T const tol = T(1e-2);
    LineSegment<T> la(SegCutEdgV<T>(0, 0, 0), SegCutEdgV<T>(2, 0, 0));
    LineSegment<T> lb(SegCutEdgV<T>(1, -1, 0.004), SegCutEdgV<T>(1, 1, 0.004));
    SegCutEdg<T> a(&la);
    SegCutEdg<T> b(&lb);
    NewPntCnt cnt;
    EXPECT_TRUE(SegCutEdg<T>::IntersectLineSeg(cnt, a, b, false, e_PAxisNone, tol, T(0)));
    ASSERT_EQ(b.cuts.Length(), 1);
    EXPECT_EQ(a.cuts[0]->pos, b.cuts[0]->pos);
    EXPECT_EQ(a.cuts[0]->pos.z, T(0));
}

// ---- Welding new point indexes
// -------------------------------------------------------------------

TYPED_TEST(SegCutEdgTest, WeldCutsShaPnt) {
    using T = TypeParam;
    LineSegment<T> l1(SegCutEdgV<T>(0, 0), SegCutEdgV<T>(1, 0));
    LineSegment<T> l2(SegCutEdgV<T>(0, 1), SegCutEdgV<T>(1, 1));
    Container<SegCutEdg<T>> A;
    Container<SegCutEdg<T>> B;
    A.AddEmptyM(2).seg = &l1;
    B.AddEmptyM(2).seg = &l2;
    B.AddEmptyM(2).seg = &l2;
    auto add = [](SegCutEdg<T>& e, double t, Vec3<T> const& p, int idx) {
        SegCut<T, Vec3<T>> c;
        c.t = T(t);
        c.pos = p;
        c.newPnt = idx;
        e.cuts.AddEmptyM(4) = c;
    };
    // Edge A0: cuts at one exact position with 4 and 7, and one elsewhere with -1.
    add(*A[0], 0.5, SegCutEdgV<T>(0.5, 0), 4);
    add(*A[0], 0.5, SegCutEdgV<T>(0.5, 0), 7);
    add(*A[0], 0.7, SegCutEdgV<T>(0.7, 0), -1);
    // Elsewhere, 7 again (to be replaced), -1 (to stay), 2 (to stay).
    add(*B[0], 0.1, SegCutEdgV<T>(0.1, 1), 7);
    add(*B[0], 0.2, SegCutEdgV<T>(0.2, 1), -1);
    add(*B[1], 0.3, SegCutEdgV<T>(0.3, 1), 2);
    // On B1 two cuts at one position, one without an index: it takes the other's.
    add(*B[1], 0.4, SegCutEdgV<T>(0.4, 1), 2);
    add(*B[1], 0.4, SegCutEdgV<T>(0.4, 1), -1);
    SegCutEdg<T>::WeldCutsShaPnt(A, B);
    EXPECT_EQ(A[0]->cuts[0]->newPnt, 4);
    EXPECT_EQ(A[0]->cuts[1]->newPnt, 4);
    EXPECT_EQ(A[0]->cuts[2]->newPnt, -1);
    EXPECT_EQ(B[0]->cuts[0]->newPnt, 4);
    EXPECT_EQ(B[0]->cuts[1]->newPnt, -1);
    EXPECT_EQ(B[1]->cuts[0]->newPnt, 2);
    EXPECT_EQ(B[1]->cuts[1]->newPnt, 2);
    EXPECT_EQ(B[1]->cuts[2]->newPnt, 2);
    // Edges are only borrowed segments: the containers delete the edges, not the segments.
}

// ---- Orientation of offset-ring crossings ----------------------------------------------------

TYPED_TEST(SegCutEdgTest, SetCutsOrientLoopTable) {
    using T = TypeParam;
    LineSegment<T> l1(SegCutEdgV<T>(0, 0), SegCutEdgV<T>(2, 0));
    LineSegment<T> l2(SegCutEdgV<T>(1, -1), SegCutEdgV<T>(1, 1));
    Container<SegCutEdg<T>> edges;
    edges.AddEmptyM(2).seg = &l1;
    edges.AddEmptyM(2).seg = &l2;
    edges[0]->tag = 1;
    edges[1]->tag = -1; // takes the other's value
    auto setCut = [&](int e, double t) {
        edges[e]->cuts.Reset();
        SegCut<T, Vec3<T>>& c = edges[e]->cuts.AddEmptyM(1);
        c.t = T(t);
        c.pos = SegCutEdgV<T>(0, 0);
        c.side = 5;
    };
    StaticArray<Vec2<int>, 0, 2> pair;
    pair.m_count = 2;
    pair[0] = Vec2<int>(0, 0);
    pair[1] = Vec2<int>(1, 0);
    struct Row {
        double t1, t2;
        int s1, s2;
    };
    Row const rows[] = {
        {0, 0, 0, 0}, {0, 1, 0, 1},   {0, 0.5, 0, 1}, {1, 0, 1, 0},
        {1, 1, 1, 1}, {1, 0.5, 1, 0}, {0.5, 0, 1, 0}, {0.5, 1, 0, 1},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.t1 << " " << r.t2);
        setCut(0, r.t1);
        setCut(1, r.t2);
        SegCutEdg<T>::SetCutsOrientLoop(edges, pair, true);
        EXPECT_EQ(edges[0]->cuts[0]->side, r.s1);
        EXPECT_EQ(edges[1]->cuts[0]->side, r.s2);
    }
}

// Two inside cuts: the tangent rule. l1 runs along +x, l2 along +y; with ring side 1 (left
// perpendicular): N2 = (-1, 0), so U1 = (1, 0) is at pi from it (side 1); N1 = (0, 1) and
// U2 = (0, 1) agree (side 0). With side 0 both flip.
TYPED_TEST(SegCutEdgTest, SetCutsOrientLoopTangentRule) {
    using T = TypeParam;
    LineSegment<T> l1(SegCutEdgV<T>(0, 0), SegCutEdgV<T>(2, 0));
    LineSegment<T> l2(SegCutEdgV<T>(1, -1), SegCutEdgV<T>(1, 1));
    Container<SegCutEdg<T>> edges;
    edges.AddEmptyM(2).seg = &l1;
    edges.AddEmptyM(2).seg = &l2;
    for (int e = 0; e < 2; ++e) {
        SegCut<T, Vec3<T>>& c = edges[e]->cuts.AddEmptyM(1);
        c.t = T(0.5);
        c.pos = SegCutEdgV<T>(1, 0);
    }
    StaticArray<Vec2<int>, 0, 2> pair;
    pair.m_count = 2;
    pair[0] = Vec2<int>(0, 0);
    pair[1] = Vec2<int>(1, 0);
    edges[0]->tag = 1;
    edges[1]->tag = 1;
    SegCutEdg<T>::SetCutsOrientLoop(edges, pair, false);
    EXPECT_EQ(edges[0]->cuts[0]->side, 1);
    EXPECT_EQ(edges[1]->cuts[0]->side, 0);
    edges[0]->tag = 0;
    edges[1]->tag = 0;
    SegCutEdg<T>::SetCutsOrientLoop(edges, pair, false);
    EXPECT_EQ(edges[0]->cuts[0]->side, 0);
    EXPECT_EQ(edges[1]->cuts[0]->side, 1);
    // Both tags unset: nothing changes.
    edges[0]->tag = -1;
    edges[1]->tag = -1;
    edges[0]->cuts[0]->side = 7;
    SegCutEdg<T>::SetCutsOrientLoop(edges, pair, false);
    EXPECT_EQ(edges[0]->cuts[0]->side, 7);
    // A pair that does not hold two entries, or names no cut: nothing.
    edges[0]->tag = 1;
    pair.m_count = 1;
    SegCutEdg<T>::SetCutsOrientLoop(edges, pair, false);
    EXPECT_EQ(edges[0]->cuts[0]->side, 7);
    pair.m_count = 2;
    pair[1] = Vec2<int>(1, 3);
    SegCutEdg<T>::SetCutsOrientLoop(edges, pair, false);
    EXPECT_EQ(edges[0]->cuts[0]->side, 7);
    pair[1] = Vec2<int>(5, 0);
    SegCutEdg<T>::SetCutsOrientLoop(edges, pair, false);
    EXPECT_EQ(edges[0]->cuts[0]->side, 7);
    // A segment without direction (zero tangent): cosine -1, side 1.
    LineSegment<T> dot(SegCutEdgV<T>(1, 0), SegCutEdgV<T>(1, 0));
    edges[1]->seg = &dot;
    pair[1] = Vec2<int>(1, 0);
    edges[1]->tag = 1;
    SegCutEdg<T>::SetCutsOrientLoop(edges, pair, false);
    EXPECT_EQ(edges[0]->cuts[0]->side, 1);
    EXPECT_EQ(edges[1]->cuts[0]->side, 1);
}
