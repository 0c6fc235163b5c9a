// The cut records and the cut-list rules shared by every cut edge: snapping to the ends (and
// sharing the neighbour's end record), merging duplicates, insertion in parameter order; the
// plane cut of a straight edge; the two offset-cut operations of the record.

#include "geom/curve/CutEdg.h"
#include "geom/curve/LineCutEdg.h"
#include "geom/curve/SegCut.h"

#include "base/BRay.h"
#include "base/DynamicArray.h"
#include "base/ObjectArray.h"
#include "base/Sort.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/PRef.h"
#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using RealTypes = ::testing::Types<double, float>;

template <class T>
Vec3<T> CutEdgV(double x, double y, double z = 0) {
    return Vec3<T>(T(x), T(y), T(z));
}

// A straight cut edge from s to e over the parameters [t0, t1], with settable neighbours and
// closed flag: the cut-list rules need nothing else.
template <class T>
class TestEdg : public CutEdg<T> {
public:
    Vec3<T> s = CutEdgV<T>(0, 0);
    Vec3<T> e = CutEdgV<T>(1, 0);
    T t0 = T(0);
    T t1 = T(1);
    bool closed = false;
    TestEdg* prev = nullptr;
    TestEdg* next = nullptr;

    TestEdg() = default;
    TestEdg(Vec3<T> const& a, Vec3<T> const& b, T u0, T u1) : s(a), e(b), t0(u0), t1(u1) {}

    bool IsClosed() const override { return closed; }
    PRef<T> const* StartP() const override { return nullptr; }
    PRef<T> const* EndP() const override { return nullptr; }
    T StartT() const override { return t0; }
    T EndT() const override { return t1; }
    Vec3<T> StartPos() const override { return s; }
    Vec3<T> EndPos() const override { return e; }
    BBox<T> const* Box() const override { return nullptr; }
    CutEdg<T>* PrevMP() const override { return prev; }
    CutEdg<T>* NextMP() const override { return next; }

    // The cut at fraction f of the edge.
    SegCut<T, Vec3<T>> At(double f) const {
        SegCut<T, Vec3<T>> c;
        c.t = t0 + T(f) * (t1 - t0);
        c.pos = s + (e - s) * T(f);
        return c;
    }
};

template <class T>
std::vector<double> Params(CutEdg<T> const& e) {
    std::vector<double> out;
    for (int i = 0; i < e.cuts.Length(); ++i) out.push_back(double(e.cuts[i]->t));
    return out;
}

template <class T>
class CutEdgTest : public ::testing::Test {};
TYPED_TEST_SUITE(CutEdgTest, RealTypes);

} // namespace

// ---- The record --------------------------------------------------------------------------------

TYPED_TEST(CutEdgTest, NewRecordHasTheUnsetValues) {
    using T = TypeParam;
    SegCut<T, Vec3<T>> c;
    EXPECT_EQ(c.t, std::numeric_limits<T>::max());
    EXPECT_EQ(c.dist, std::numeric_limits<T>::max());
    EXPECT_EQ(c.side, -1);
    EXPECT_EQ(c.newPnt, -1);
    EXPECT_EQ(c.hits, 1);
    SegCut<T, Vec2<T>> c2;
    EXPECT_EQ(c2.t, std::numeric_limits<T>::max());
    EXPECT_EQ(c2.hits, 1);
}

// Records sort by t alone, as values and as pointers, for the network sizes and smoothsort.
TYPED_TEST(CutEdgTest, RecordsSortByParameter) {
    using T = TypeParam;
    for (int n : {2, 5, 15, 16, 33}) {
        SCOPED_TRACE(n);
        DynamicArray<SegCut<T, Vec2<T>>> vals;
        Container<SegCut<T, Vec3<T>>> ptrs;
        for (int k = 0; k < n; ++k) {
            int const key = (k * 7 + 3) % n;
            SegCut<T, Vec2<T>> v;
            v.t = T(key);
            v.pos = Vec2<T>(T(key), T(-key));
            v.newPnt = key;
            vals.Add(v, n);
            SegCut<T, Vec3<T>>& p = ptrs.AddEmptyM(n);
            p.t = T(key);
            p.pos = CutEdgV<T>(key, 0);
            p.newPnt = n - key; // another field that would give another order
        }
        SortArray(vals.m_buffer, 0, n - 1);
        SortCont(ptrs.m_items, 0, n - 1);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(vals[k].t, T(k));
            EXPECT_EQ(vals[k].newPnt, k);
            EXPECT_EQ(vals[k].pos.x, T(k));
            EXPECT_EQ(ptrs[k]->t, T(k));
            EXPECT_EQ(ptrs[k]->newPnt, n - k);
        }
    }
}

// ---- Duplicate check and insertion -----------------------------------------------------------

TYPED_TEST(CutEdgTest, CheckDuplicatedFindsMatchAndInsertionPlace) {
    using T = TypeParam;
    TestEdg<T> e(CutEdgV<T>(0, 0), CutEdgV<T>(10, 0), T(0), T(10));
    for (double f : {0.2, 0.5, 0.5, 0.8}) {
        auto c = e.At(f);
        e.cuts.AddEmptyM(4) = c;
    }
    int at = -7;
    // No match: the place after every smaller parameter, before equal ones.
    EXPECT_EQ(e.CheckDuplicated(at, CutEdgV<T>(3, 1), T(3), T(0.1)), -1);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(e.CheckDuplicated(at, CutEdgV<T>(5, 1), T(5), T(0.1)), -1);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(e.CheckDuplicated(at, CutEdgV<T>(9, 1), T(9), T(0.1)), -1);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(e.CheckDuplicated(at, CutEdgV<T>(-1, 1), T(-1), T(0.1)), -1);
    EXPECT_EQ(at, 0);
    // A match within thresh on every axis: the first such record.
    EXPECT_EQ(e.CheckDuplicated(at, CutEdgV<T>(5.05, 0.05), T(5), T(0.1)), 1);
    EXPECT_EQ(e.CheckDuplicated(at, CutEdgV<T>(8, 0.05), T(7), T(0.1)), 3);
    // Strictly below: a difference equal to thresh is no match.
    EXPECT_EQ(e.CheckDuplicated(at, CutEdgV<T>(8, 0.5), T(8), T(0.5)), -1);
    // No threshold, no match, even at the same position.
    EXPECT_EQ(e.CheckDuplicated(at, CutEdgV<T>(5, 0), T(5), T(0)), -1);
    EXPECT_EQ(e.CheckDuplicated(at, CutEdgV<T>(5, 0), T(5), T(-1)), -1);
}

TYPED_TEST(CutEdgTest, WithoutThresholdEveryCutIsInsertedInOrder) {
    using T = TypeParam;
    for (T thresh : {T(0), T(-1)}) {
        TestEdg<T> e;
        for (double f : {0.5, 0.0, 1.0, 0.25, 0.5}) e.AddFootCutThresh(e.At(f), thresh);
        EXPECT_EQ(Params(e), (std::vector<double>{0.0, 0.25, 0.5, 0.5, 1.0}));
        for (int i = 0; i < e.cuts.Length(); ++i) EXPECT_EQ(e.cuts[i]->hits, 1);
    }
}

TYPED_TEST(CutEdgTest, InnerDuplicateIsMergedAndCounted) {
    using T = TypeParam;
    TestEdg<T> e(CutEdgV<T>(0, 0), CutEdgV<T>(10, 0), T(0), T(10));
    auto first = e.At(0.4);
    first.newPnt = 3;
    first.dist = T(0.5);
    SegCut<T, Vec3<T>>* r1 = e.AddFootCutThresh(first, T(0.01));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->newPnt, 3); // a copy with all its fields
    EXPECT_EQ(r1->dist, T(0.5));
    auto again = e.At(0.4);
    again.pos.y += T(0.005);
    again.t += T(0.001);
    SegCut<T, Vec3<T>>* r2 = e.AddFootCutThresh(again, T(0.01));
    EXPECT_EQ(r2, r1);
    EXPECT_EQ(r1->hits, 2);
    EXPECT_EQ(e.cuts.Length(), 1);
    // Outside the threshold: a new record, in order.
    e.AddFootCutThresh(e.At(0.2), T(0.01));
    e.AddFootCutThresh(e.At(0.6), T(0.01));
    EXPECT_EQ(Params(e), (std::vector<double>{double(T(2)), double(T(4)), double(T(6))}));
}

// Cuts within thresh of an end snap to the exact end parameter and position; their other
// values are dropped, and the end record is reused.
TYPED_TEST(CutEdgTest, CutsNearEndsSnapToTheExactEnds) {
    using T = TypeParam;
    TestEdg<T> e(CutEdgV<T>(1, 2, 3), CutEdgV<T>(4, 6, 3), T(0.3), T(0.7));
    auto c = e.At(0.0);
    c.pos = c.pos + CutEdgV<T>(0.004, -0.004, 0.004);
    c.t = T(0.31);
    c.newPnt = 9;
    c.side = 1;
    SegCut<T, Vec3<T>>* rs = e.AddFootCutThresh(c, T(0.005));
    ASSERT_EQ(e.cuts.Length(), 1);
    EXPECT_EQ(rs->t, T(0.3));
    EXPECT_EQ(rs->pos, e.s);
    EXPECT_EQ(rs->newPnt, -1);
    EXPECT_EQ(rs->side, -1);
    EXPECT_EQ(rs->hits, 1);
    // Again at the start: the same record, unchanged count of hits.
    EXPECT_EQ(e.AddFootCutThresh(c, T(0.005)), rs);
    EXPECT_EQ(rs->hits, 1);
    // An inner cut, then the end: appended last with the exact end values.
    e.AddFootCutThresh(e.At(0.5), T(0.005));
    auto d = e.At(1.0);
    d.pos.x -= T(0.001);
    SegCut<T, Vec3<T>>* re = e.AddFootCutThresh(d, T(0.005));
    ASSERT_EQ(e.cuts.Length(), 3);
    EXPECT_EQ(e.cuts[2], re);
    EXPECT_EQ(re->t, T(0.7));
    EXPECT_EQ(re->pos, e.e);
    EXPECT_EQ(e.AddFootCutThresh(d, T(0.005)), re);
    // Far enough: an ordinary inner cut.
    auto f = e.At(0.0);
    f.pos.x += T(0.01);
    f.t = T(0.301);
    e.AddFootCutThresh(f, T(0.005));
    EXPECT_EQ(e.cuts.Length(), 4);
    EXPECT_EQ(e.cuts[1]->t, T(0.301));
}

// An inner record at the start parameter that is not the end record (t differs) does not stop
// a new start record from being made in front.
TYPED_TEST(CutEdgTest, StartRecordGoesFirst) {
    using T = TypeParam;
    TestEdg<T> e;
    e.AddFootCutThresh(e.At(0.3), T(0.01));
    e.AddFootCutThresh(e.At(0.0), T(0.01));
    EXPECT_EQ(Params(e), (std::vector<double>{0.0, double(T(0.3))}));
}

// A cut at the joint of two consecutive edges is held once, by the edge that received it first.
TYPED_TEST(CutEdgTest, JointCutIsSharedWithTheNeighbour) {
    using T = TypeParam;
    TestEdg<T> a(CutEdgV<T>(0, 0), CutEdgV<T>(1, 0), T(0), T(1));
    TestEdg<T> b(CutEdgV<T>(1, 0), CutEdgV<T>(1, 1), T(2), T(5));
    a.next = &b;
    b.prev = &a;
    SegCut<T, Vec3<T>>* ra = a.AddFootCutThresh(a.At(1.0), T(0.01));
    ra->newPnt = 4;
    // b's start: a's end record is handed back, nothing is added to b.
    SegCut<T, Vec3<T>>* rb = b.AddFootCutThresh(b.At(0.0), T(0.01));
    EXPECT_EQ(rb, ra);
    EXPECT_EQ(b.cuts.Length(), 0);
    EXPECT_EQ(a.cuts.Length(), 1);
    // The other way round: b's start record first, then a's end gets it.
    TestEdg<T> c(CutEdgV<T>(0, 0), CutEdgV<T>(1, 0), T(0), T(1));
    TestEdg<T> d(CutEdgV<T>(1, 0), CutEdgV<T>(1, 1), T(2), T(5));
    c.next = &d;
    d.prev = &c;
    SegCut<T, Vec3<T>>* rd = d.AddFootCutThresh(d.At(0.0), T(0.01));
    EXPECT_EQ(rd->t, T(2));
    EXPECT_EQ(c.AddFootCutThresh(c.At(1.0), T(0.01)), rd);
    EXPECT_EQ(c.cuts.Length(), 0);
    // A neighbour whose last record is not at its end does not count.
    TestEdg<T> f(CutEdgV<T>(0, 0), CutEdgV<T>(1, 0), T(0), T(1));
    TestEdg<T> g(CutEdgV<T>(1, 0), CutEdgV<T>(1, 1), T(0), T(1));
    g.prev = &f;
    f.AddFootCutThresh(f.At(0.5), T(0.01));
    SegCut<T, Vec3<T>>* rg = g.AddFootCutThresh(g.At(0.0), T(0.01));
    EXPECT_EQ(g.cuts.Length(), 1);
    EXPECT_EQ(rg, g.cuts[0]);
}

TYPED_TEST(CutEdgTest, ClosedEdgeNeverSnaps) {
    using T = TypeParam;
    TestEdg<T> e;
    e.closed = true;
    auto c = e.At(0.0);
    c.pos.x += T(0.001);
    c.t = T(0.001);
    e.AddFootCutThresh(c, T(0.01));
    ASSERT_EQ(e.cuts.Length(), 1);
    EXPECT_EQ(e.cuts[0]->t, T(0.001));
    EXPECT_EQ(e.cuts[0]->pos, c.pos);
    // Merging still applies.
    e.AddFootCutThresh(c, T(0.01));
    EXPECT_EQ(e.cuts.Length(), 1);
    EXPECT_EQ(e.cuts[0]->hits, 2);
}

// The base kind takes part in no intersection and no plane cut, and has no neighbours.
TYPED_TEST(CutEdgTest, BaseOperationsAreNeutral) {
    using T = TypeParam;
    TestEdg<T> a;
    LineCutEdg<T> l;
    NewPntCnt cnt;
    EXPECT_EQ(l.IntersectSeg(cnt, a, false, e_PAxisNone, T(1e-3)), 0);
    EXPECT_EQ(a.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(0.5, 0), CutEdgV<T>(1, 0)), T(0)), nullptr);
    EXPECT_EQ(l.PrevMP(), nullptr);
    EXPECT_EQ(l.NextMP(), nullptr);
    EXPECT_EQ(l.Box(), nullptr);
    EXPECT_FALSE(l.IsClosed());
    EXPECT_EQ(l.StartT(), T(0));
    EXPECT_EQ(l.EndT(), T(1));
    // Without control points the ends are the origin, and nothing is cut.
    EXPECT_EQ(l.StartPos(), CutEdgV<T>(0, 0));
    EXPECT_EQ(l.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(0.5, 0), CutEdgV<T>(1, 0)), T(0)), nullptr);
    EXPECT_EQ(cnt.m_next, 0);
}

// ---- Plane cut of a straight edge ------------------------------------------------------------

TYPED_TEST(CutEdgTest, LineEdgeCutByPlanes) {
    using T = TypeParam;
    PntPos<T> s;
    s.m_cp = CutEdgV<T>(0, 0, 0);
    PntPos<T> e;
    e.m_cp = CutEdgV<T>(4, 0, 0);
    LineCutEdg<T> l(&s, &e);
    NewPntCnt cnt(7);
    // The plane x = 1, its origin off the edge's line so that the ends lie far from its normal
    // line.
    BRay<T> const p1(CutEdgV<T>(1, 5, 0), CutEdgV<T>(2, 0, 0));
    SegCut<T, Vec3<T>>* c1 = l.CutWithPlane(cnt, p1, T(0.01));
    ASSERT_NE(c1, nullptr);
    EXPECT_NEAR(double(c1->t), 0.25, 1e-6);
    EXPECT_NEAR(double(c1->pos.x), 1.0, 1e-6);
    EXPECT_EQ(c1->newPnt, 7);
    EXPECT_EQ(cnt.m_next, 8);
    // A second plane cut ahead of it goes first.
    SegCut<T, Vec3<T>>* c0 =
        l.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(0.5, 5, 0), CutEdgV<T>(-1, 0, 0)), T(0.01));
    ASSERT_NE(c0, nullptr);
    EXPECT_EQ(l.cuts[0], c0);
    EXPECT_EQ(l.cuts[1], c1);
    EXPECT_EQ(c0->newPnt, 8);
    // The same plane again: a duplicate, no record, no index used.
    EXPECT_EQ(l.CutWithPlane(cnt, p1, T(0.01)), nullptr);
    EXPECT_EQ(l.cuts.Length(), 2);
    EXPECT_EQ(cnt.m_next, 9);
    // Through an end (f exactly 0 or 1), beyond the edge, or parallel to it: none.
    EXPECT_EQ(l.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(0, 5, 0), CutEdgV<T>(1, 0, 0)), T(0.01)),
              nullptr);
    EXPECT_EQ(l.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(4, 5, 0), CutEdgV<T>(1, 0, 0)), T(0.01)),
              nullptr);
    EXPECT_EQ(l.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(6, 5, 0), CutEdgV<T>(1, 0, 0)), T(0.01)),
              nullptr);
    EXPECT_EQ(l.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(2, 5, 0), CutEdgV<T>(0, 1, 0)), T(0.01)),
              nullptr);
    // An end within thresh of the plane (measured along the normal, whatever the normal's
    // length): none. The crossing would sit on that end.
    EXPECT_EQ(l.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(0.005, 5, 0), CutEdgV<T>(1, 0, 0)), T(0.01)),
              nullptr);
    EXPECT_EQ(l.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(3.995, -2, 1), CutEdgV<T>(-3, 0, 0)), T(0.01)),
              nullptr);
    EXPECT_EQ(l.cuts.Length(), 2);
    EXPECT_EQ(cnt.m_next, 9);
    // Ends on the plane's normal line but well off the plane: the edge crosses it and is cut.
    // The plane x = 3, its origin on the edge's line, a normal of length 2.
    SegCut<T, Vec3<T>>* c3 =
        l.CutWithPlane(cnt, BRay<T>(CutEdgV<T>(3, 0, 0), CutEdgV<T>(2, 0, 0)), T(0.01));
    ASSERT_NE(c3, nullptr);
    EXPECT_NEAR(double(c3->t), 0.75, 1e-6);
    EXPECT_NEAR(double(c3->pos.Dist(CutEdgV<T>(3, 0, 0))), 0.0, 1e-6);
    EXPECT_EQ(c3->newPnt, 9);
    EXPECT_EQ(l.cuts.Length(), 3);
    EXPECT_EQ(l.cuts[2], c3);
}

// A slanted edge and slanted planes: the cut lies on the plane and on the edge, for planes
// whose normal line passes through an end and for planes whose normal line misses both.
TYPED_TEST(CutEdgTest, LineEdgeCutLiesOnThePlaneAndTheEdge) {
    using T = TypeParam;
    PntPos<T> s;
    s.m_cp = CutEdgV<T>(1, 2, 3);
    PntPos<T> e;
    e.m_cp = CutEdgV<T>(5, -2, 7);
    Vec3<T> const S = s.m_cp;
    Vec3<T> const E = e.m_cp;
    struct Case {
        Vec3<T> origin;
        Vec3<T> normal;
    } const cases[] = {
        {S + CutEdgV<T>(1, 1, 1) * T(0.5), CutEdgV<T>(1, 1, 1)}, // normal line through the start
        {E - CutEdgV<T>(0, 0, 3), CutEdgV<T>(0, 0, 1)},          // normal line through the end
        {CutEdgV<T>(10, 10, 5), CutEdgV<T>(0.2, -0.1, 3)},       // normal line far from both
    };
    for (Case const& c : cases) {
        NewPntCnt cnt;
        LineCutEdg<T> l(&s, &e);
        SegCut<T, Vec3<T>>* r = l.CutWithPlane(cnt, BRay<T>(c.origin, c.normal), T(1e-3));
        ASSERT_NE(r, nullptr) << c.normal.x;
        Vec3<T> const n = c.normal.Unit();
        EXPECT_NEAR(double((r->pos - c.origin).Dot(n)), 0.0, 1e-4);      // on the plane
        EXPECT_NEAR(double(r->pos.Dist(S + (E - S) * r->t)), 0.0, 1e-4); // on the edge at t
        EXPECT_GT(r->t, T(0));
        EXPECT_LT(r->t, T(1));
    }
}

// ---- Offset cuts -----------------------------------------------------------------------------

TYPED_TEST(CutEdgTest, SortLimitOffsetCuts) {
    using T = TypeParam;
    using C = SegCut<T, Vec3<T>>;
    LineSegment<T> seg(CutEdgV<T>(0, 0), CutEdgV<T>(2, 0)); // length 2
    auto make = [](int side, double dist, int newPnt) {
        C c;
        c.side = side;
        c.dist = T(dist);
        c.newPnt = newPnt;
        c.t = T(0);
        c.pos = CutEdgV<T>(0, 0);
        c.hits = 5;
        return c;
    };
    {
        ObjectArray<C> cuts;
        for (int k = 0; k < 3; ++k) cuts.AddEmptyM(3) = make(0, 0.1, k);
        C::SortLimitOffsetCuts(cuts, seg, T(1e-6));
        EXPECT_EQ(cuts.Length(), 0);
    }
    {
        ObjectArray<C> cuts;
        cuts.AddEmptyM(2) = make(0, 0.5, 1);
        C::SortLimitOffsetCuts(cuts, seg, T(1e-6));
        EXPECT_EQ(cuts.Length(), 1);
    }
    {
        // (end side, start side) is swapped; apart, they stay.
        ObjectArray<C> cuts;
        cuts.AddEmptyM(2) = make(1, 0.5, 1);
        cuts.AddEmptyM(2) = make(0, 0.25, 2);
        C::SortLimitOffsetCuts(cuts, seg, T(1e-6));
        ASSERT_EQ(cuts.Length(), 2);
        EXPECT_EQ(cuts[0].side, 0);
        EXPECT_EQ(cuts[0].newPnt, 2);
        EXPECT_EQ(cuts[1].side, 1);
        EXPECT_EQ(cuts[1].dist, T(0.5));
    }
    {
        ObjectArray<C> cuts;
        cuts.AddEmptyM(2) = make(0, 0.5, 1);
        cuts.AddEmptyM(2) = make(0, 0.25, 2);
        C::SortLimitOffsetCuts(cuts, seg, T(1e-6));
        EXPECT_EQ(cuts.Length(), 0);
    }
    {
        // Overlapping: dist 3 and 1 on a length of 2 meet at arc length 1.5.
        ObjectArray<C> cuts;
        cuts.AddEmptyM(2) = make(0, 3, 6);
        cuts.AddEmptyM(2) = make(1, 1, 8);
        C::SortLimitOffsetCuts(cuts, seg, T(1e-6));
        ASSERT_EQ(cuts.Length(), 2);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(double(cuts[k].t), 0.75, 1e-6);
            EXPECT_NEAR(double(cuts[k].pos.x), 1.5, 1e-6);
            EXPECT_EQ(cuts[k].newPnt, 6);
            EXPECT_EQ(cuts[k].side, k);
            EXPECT_EQ(cuts[k].hits, 5);
        }
        EXPECT_NEAR(double(cuts[0].dist), 1.5, 1e-6);
        EXPECT_NEAR(double(cuts[1].dist), 0.5, 1e-6);
    }
}

TYPED_TEST(CutEdgTest, ResizeOffsetMovesToArcLength) {
    using T = TypeParam;
    LineSegment<T> seg(CutEdgV<T>(0, 0), CutEdgV<T>(0, 4)); // length 4
    SegCut<T, Vec3<T>> c;
    c.side = 0;
    c.newPnt = 2;
    EXPECT_TRUE(c.ResizeOffset(seg, T(1), -1));
    EXPECT_NEAR(double(c.t), 0.25, 1e-6);
    EXPECT_NEAR(double(c.pos.y), 1.0, 1e-6);
    EXPECT_EQ(c.dist, T(1));
    EXPECT_EQ(c.newPnt, 2);
    c.side = 1;
    EXPECT_TRUE(c.ResizeOffset(seg, T(1), 5));
    EXPECT_NEAR(double(c.t), 0.75, 1e-6);
    EXPECT_NEAR(double(c.pos.y), 3.0, 1e-6);
    EXPECT_EQ(c.newPnt, 5);
    // The 2-D form keeps x and y.
    SegCut<T, Vec2<T>> d;
    d.side = 0;
    EXPECT_TRUE(d.ResizeOffset(seg, T(2), -1));
    EXPECT_NEAR(double(d.pos.y), 2.0, 1e-6);
    EXPECT_NEAR(double(d.pos.x), 0.0, 1e-6);
}
