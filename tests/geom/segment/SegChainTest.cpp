// Chains of segments and their shared joint points: locking, tests, repair, point allocation,
// new-point numbering and export, over the line, B-spline and NURBS kinds.

#include "SegRef.h"
#include "base/Container.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

template <class T>
class SegChainT : public ::testing::Test {};
TYPED_TEST_SUITE(SegChainT, RealTypes);

namespace {

template <class T>
using SegChainChain = Container<BaseSegment<T>>;

template <class T>
Vec3<T> SegChainV(double x, double y, double z = 0) {
    return Vec3<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
}

// Appends a segment the chain then owns.
template <class T>
BaseSegment<T>* SegChainPush(SegChainChain<T>& c, BaseSegment<T>* s) {
    int const n = c.Length();
    c.ReAllocNull(n + 1);
    c.Replace(s, n);
    return s;
}

template <class T>
LineSegment<T>* Line(Vec3<T> const& a, Vec3<T> const& b, int ia = -1, int ib = -1) {
    return new LineSegment<T>(a, b, ia, ib, -1);
}

// An open NURBS segment through free points of the given weights (degree p, clamped uniform).
template <class T>
NurbsSegment<T>* SegChainNurbs(std::vector<std::array<double, 3>> const& p,
                               std::vector<double> const& w, int degree) {
    int const n = static_cast<int>(p.size());
    std::vector<double> k;
    for (int i = 0; i <= degree; ++i) k.push_back(0);
    for (int i = 1; i < n - degree; ++i) k.push_back(i);
    for (int i = 0; i <= degree; ++i) k.push_back(n - degree);
    return new NurbsSegment<T>(MakePw<T>(MakeHom(p, w)), MakeKnot<T>(k, degree), -1, e_SegIdTag);
}

// A closed (periodic) cubic B-spline through the free control points given.
template <class T>
BSplineSegment<T>* ClosedBSpline(std::vector<std::array<double, 3>> const& p) {
    DynamicArray<Vec3<T>> pts;
    for (auto const& q : p) pts.Add(SegChainV<T>(q[0], q[1], q[2]), 8);
    return new BSplineSegment<T>(pts, e_p3, true);
}

template <class T>
void SetRef(PRef<T>& r, int refresh, int pnt, Interval uv = Interval{-1, 0}) {
    r.m_refresh = refresh;
    r.m_pnt = pnt;
    r.m_uv = uv;
}

template <class T>
PRef<T> const& End(BaseSegment<T> const& s) {
    return s.PC(s.Count() - 1);
}

// The fields a joint shares: state, index, UV range.
template <class T>
void ExpectSameShaP(PRef<T> const& a, PRef<T> const& b) {
    EXPECT_EQ(a.m_refresh, b.m_refresh);
    EXPECT_EQ(a.m_pnt, b.m_pnt);
    EXPECT_EQ(a.m_uv, b.m_uv);
}

// Tolerances the chain tests use for "inside" and "outside" the connection tolerance.
template <class T>
T SmallGap() {
    return sizeof(T) < sizeof(double) ? T(1e-6) : T(1e-12);
}
template <class T>
T LargeGap() {
    return sizeof(T) < sizeof(double) ? T(1e-4) : T(1e-9);
}

// Three lines (0,0)-(1,0)-(1,1)-(0,0), detached.
template <class T>
void Triangle(SegChainChain<T>& c) {
    SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0)));
    SegChainPush<T>(c, Line(SegChainV<T>(1, 0), SegChainV<T>(1, 1)));
    SegChainPush<T>(c, Line(SegChainV<T>(1, 1), SegChainV<T>(0, 0)));
}

} // namespace

// ---- NewPntCnt
// ------------------------------------------------------------------------------------

TEST(NewPntCnt, HandsOutConsecutiveNumbers) {
    NewPntCnt a;
    EXPECT_EQ(a.Next(), 0);
    EXPECT_EQ(a.Next(), 1);
    EXPECT_EQ(a.m_next, 2);
    NewPntCnt b(10);
    EXPECT_EQ(b.Next(), 10);
    EXPECT_EQ(b.m_next, 11);
}

// ---- Lock(a, b)
// -----------------------------------------------------------------------------------

TYPED_TEST(SegChainT, LockPairTable) {
    using T = TypeParam;
    struct Case {
        int endPnt, endState, startPnt, startState;
        bool changed;
        bool startTakesEnd; // otherwise the end takes the start (when changed)
    };
    Case const cases[] = {
        {5, -1, -1, -1, true, true},  // end has a point: start takes it
        {-1, -1, 3, -1, true, false}, // end has none: end takes the start's
        {-1, -1, -1, -1, false, false},
        {4, 0, 4, -1, true, true},    // same index, different state: start takes end
        {4, -1, 4, -1, false, false}, // already joined
        {4, 2, 6, 2, true, true},     // different indexes: the earlier end wins
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.endPnt << "/" << c.endState << " " << c.startPnt << "/" << c.startState);
        std::unique_ptr<LineSegment<T>> a(Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0)));
        std::unique_ptr<LineSegment<T>> b(Line(SegChainV<T>(1.5, 0), SegChainV<T>(2, 0)));
        SetRef(a->PM(1), c.endState, c.endPnt, Interval{7, 2});
        SetRef(b->PM(0), c.startState, c.startPnt, Interval{3, 1});
        PntPos<T> const endBefore = a->m_b;
        PntPos<T> const startBefore = b->m_a;
        EXPECT_EQ(BaseSegment<T>::Lock(*a, *b), c.changed);
        if (!c.changed) {
            EXPECT_EQ(a->m_b.m_pnt, endBefore.m_pnt);
            EXPECT_EQ(b->m_a.m_pnt, startBefore.m_pnt);
            EXPECT_EQ(b->m_a.m_cp, startBefore.m_cp);
            EXPECT_EQ(a->m_b.m_cp, endBefore.m_cp);
            continue;
        }
        ExpectSameShaP<T>(a->m_b, b->m_a);
        EXPECT_EQ(a->m_b.m_cp, b->m_a.m_cp);
        PntPos<T> const& winner = c.startTakesEnd ? endBefore : startBefore;
        EXPECT_EQ(a->m_b.m_pnt, winner.m_pnt);
        EXPECT_EQ(a->m_b.m_refresh, winner.m_refresh);
        EXPECT_EQ(a->m_b.m_cp, winner.m_cp);
        EXPECT_TRUE(BaseSegment<T>::IsLock(*a, *b));
        // Locking again changes nothing.
        EXPECT_FALSE(BaseSegment<T>::Lock(*a, *b));
    }
}

TYPED_TEST(SegChainT, LockAcrossKindsCarriesWeightAndPosition) {
    using T = TypeParam;
    // A weighted NURBS end passes its Euclidean position to a line start.
    std::unique_ptr<NurbsSegment<T>> n(
        SegChainNurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 2, 4}, 2));
    std::unique_ptr<LineSegment<T>> l(Line(SegChainV<T>(5, 5), SegChainV<T>(6, 6)));
    SetRef(n->PM(2), -1, 9);
    EXPECT_TRUE(BaseSegment<T>::Lock(*n, *l));
    EXPECT_EQ(l->m_a.m_pnt, 9);
    EXPECT_NEAR(l->m_a.m_cp.x, 2, 1e-6);
    EXPECT_NEAR(l->m_a.m_cp.y, 0, 1e-6);
    // A line end passes its point to a weighted start: weight 1.
    std::unique_ptr<NurbsSegment<T>> m(
        SegChainNurbs<T>({{7, 0, 0}, {8, 1, 0}, {9, 0, 0}}, {3, 2, 1}, 2));
    SetRef(l->PM(1), -1, 3);
    EXPECT_TRUE(BaseSegment<T>::Lock(*l, *m));
    EXPECT_EQ(m->m_cp[0].m_pnt, l->m_b.m_pnt);
    EXPECT_EQ(m->Weight(0), T(1));
    EXPECT_EQ(m->m_cp[0].CalcCp(), l->m_b.m_cp);
}

TYPED_TEST(SegChainT, LockSelf) {
    using T = TypeParam;
    // A closed segment: the overlap points take the references of the points they wrap.
    std::unique_ptr<BSplineSegment<T>> c(
        ClosedBSpline<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}}));
    ASSERT_TRUE(c->m_closed);
    ASSERT_EQ(c->Degree(), 3);
    int const tp = c->TpCount();
    ASSERT_EQ(c->Count(), tp + 3);
    for (int j = 0; j < c->Count(); ++j) SetRef(c->PM(j), -1, 20 + j, Interval{j, 1});
    EXPECT_TRUE(BaseSegment<T>::Lock(*c, *c));
    for (int j = 0; j < 3; ++j) {
        ExpectSameShaP<T>(c->PC(tp + j), c->PC(j));
        EXPECT_EQ(c->PC(tp + j).CalcCp(), c->PC(j).CalcCp());
    }
    SegChainChain<T> one;
    SegChainPush<T>(one, c.release());
    EXPECT_TRUE(BaseSegment<T>::IsValidShaP(one, false));

    // An open segment joins its own end and start like two segments.
    std::unique_ptr<NurbsSegment<T>> o(
        SegChainNurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0.5, 0}}, {}, 2));
    EXPECT_FALSE(o->IsLocked());
    SetRef(o->PM(3), -1, 4);
    EXPECT_TRUE(BaseSegment<T>::Lock(*o, *o));
    EXPECT_EQ(o->m_cp[0].m_pnt, 4);
    EXPECT_TRUE(o->IsLocked());
    EXPECT_TRUE(BaseSegment<T>::IsLock(*o, *o));
}

// ---- Lock(cont, closed)
// ---------------------------------------------------------------------------

TYPED_TEST(SegChainT, LockChain) {
    using T = TypeParam;
    {
        SegChainChain<T> c;
        Triangle(c);
        EXPECT_EQ(BaseSegment<T>::Lock(c, true), 0); // nothing has a stored point
        EXPECT_FALSE(BaseSegment<T>::IsClosedLocked(c));
    }
    SegChainChain<T> c;
    SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0), 0, 1));
    SegChainPush<T>(c, Line(SegChainV<T>(1, 0), SegChainV<T>(1, 1), -1, 2));
    SegChainPush<T>(c, Line(SegChainV<T>(1.1, 1), SegChainV<T>(0, 0.1), 7, 3));
    EXPECT_FALSE(BaseSegment<T>::IsConnectedCpLeg(c, false));
    EXPECT_EQ(BaseSegment<T>::Lock(c, true), 3);
    // The closing joint went first: the start of the chain took the last end's point.
    EXPECT_EQ(c[0]->PC(0).m_pnt, 3);
    EXPECT_EQ(c[1]->PC(0).m_pnt, 1);
    EXPECT_EQ(c[2]->PC(0).m_pnt, 2);
    // Every joint now coincides exactly and is joined.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(End(*c[j]).CalcCp(), c[(j + 1) % 3]->PC(0).CalcCp());
    EXPECT_TRUE(BaseSegment<T>::IsClosedLocked(c));
    EXPECT_TRUE(BaseSegment<T>::IsConnectedCpLeg(c, false));
    EXPECT_TRUE(BaseSegment<T>::IsConnectedPntCpLeg(c, false));
    EXPECT_TRUE(BaseSegment<T>::IsValidShaP(c, true));
    EXPECT_EQ(BaseSegment<T>::Lock(c, true), 0);
    // Empty chains do nothing.
    SegChainChain<T> none;
    EXPECT_EQ(BaseSegment<T>::Lock(none, false), 0);
}

// ---- Tests
// ----------------------------------------------------------------------------------------

TYPED_TEST(SegChainT, IsLockWithTolerance) {
    using T = TypeParam;
    std::unique_ptr<LineSegment<T>> a(Line(SegChainV<T>(-1, 0), SegChainV<T>(0, 0)));
    std::unique_ptr<LineSegment<T>> b(Line(SegChainV<T>(0.0005, 0), SegChainV<T>(1, 0)));
    EXPECT_TRUE(BaseSegment<T>::IsLock(*a, *b, T(1e-3)));
    EXPECT_FALSE(BaseSegment<T>::IsLock(*a, *b, T(0.0005))); // strict
    // Each axis on its own.
    std::unique_ptr<LineSegment<T>> c(Line(SegChainV<T>(0, 0, 0.002), SegChainV<T>(1, 0)));
    EXPECT_FALSE(BaseSegment<T>::IsLock(*a, *c, T(1e-3)));
    // Joined references need the same index and the same state.
    EXPECT_FALSE(BaseSegment<T>::IsLock(*a, *b));
    SetRef(a->PM(1), 0, 5);
    SetRef(b->PM(0), 0, 5);
    EXPECT_TRUE(BaseSegment<T>::IsLock(*a, *b));
    SetRef(b->PM(0), -1, 5);
    EXPECT_FALSE(BaseSegment<T>::IsLock(*a, *b));
}

TYPED_TEST(SegChainT, IsClosedLocked) {
    using T = TypeParam;
    {
        SegChainChain<T> c;
        SegChainPush<T>(c, ClosedBSpline<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}));
        EXPECT_TRUE(BaseSegment<T>::IsClosedLocked(c));
        EXPECT_TRUE(BaseSegment<T>::IsClosedLocked(c, T(1e-6)));
    }
    {
        // One open segment whose ends are not joined, though they coincide.
        SegChainChain<T> c;
        BaseSegment<T>* s = SegChainPush<T>(
            c, SegChainNurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}}, {}, 2));
        EXPECT_FALSE(BaseSegment<T>::IsClosedLocked(c));
        EXPECT_TRUE(BaseSegment<T>::IsClosedLocked(c, T(1e-6)));
        SetRef(s->PM(0), -1, 2);
        SetRef(s->PM(3), -1, 2);
        EXPECT_TRUE(BaseSegment<T>::IsClosedLocked(c)); // IsLocked
    }
    {
        SegChainChain<T> c;
        SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0), 0, 1));
        SegChainPush<T>(c, Line(SegChainV<T>(1, 0), SegChainV<T>(0, 0), 1, 0));
        EXPECT_TRUE(BaseSegment<T>::IsClosedLocked(c));
        SetRef(c[0]->PM(0), 0, 0); // another state
        EXPECT_FALSE(BaseSegment<T>::IsClosedLocked(c));
        EXPECT_TRUE(BaseSegment<T>::IsClosedLocked(c, T(1e-6)));
        c[1]->PM(1).ChangeCp(SegChainV<T>(0, 0.01));
        EXPECT_FALSE(BaseSegment<T>::IsClosedLocked(c, T(1e-3)));
    }
}

TYPED_TEST(SegChainT, ConnectedTests) {
    using T = TypeParam;
    T const small = SmallGap<T>();
    T const large = LargeGap<T>();
    struct Case {
        T gap1, gapClose;
        bool joined;
        bool openCp, closedCp, openPnt, closedPnt;
    };
    Case const cases[] = {
        {T(0), T(0), true, true, true, true, true},
        {small, T(0), false, true, true, false, false},
        {large, T(0), true, false, false, false, false},
        {T(0), large, true, true, false, true, false},
        {T(0), T(0.5), false, true, false, false, false},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.gap1 << " " << k.gapClose << " " << k.joined);
        SegChainChain<T> c;
        SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0), 0, 1));
        SegChainPush<T>(
            c, Line(Vec3<T>(T(1) + k.gap1, T(0), T(0)), SegChainV<T>(1, 1), k.joined ? 1 : 8, 2));
        SegChainPush<T>(c, Line(SegChainV<T>(1, 1), Vec3<T>(k.gapClose, T(0), T(0)), 2, 0));
        EXPECT_EQ(BaseSegment<T>::IsConnectedCpLeg(c, true), k.openCp);
        EXPECT_EQ(BaseSegment<T>::IsConnectedCpLeg(c, false), k.closedCp);
        EXPECT_EQ(BaseSegment<T>::IsConnectedPntCpLeg(c, true), k.openPnt);
        EXPECT_EQ(BaseSegment<T>::IsConnectedPntCpLeg(c, false), k.closedPnt);
    }
    SegChainChain<T> none;
    EXPECT_TRUE(BaseSegment<T>::IsConnectedCpLeg(none, false));
    EXPECT_TRUE(BaseSegment<T>::IsConnectedPntCpLeg(none, false));
    EXPECT_TRUE(BaseSegment<T>::IsValidShaP(none, true));
    EXPECT_EQ(BaseSegment<T>::LoopCount(none, true), 0);
}

TYPED_TEST(SegChainT, IsValidShaP) {
    using T = TypeParam;
    SegChainChain<T> c;
    SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0), 0, 1));
    SegChainPush<T>(c, Line(SegChainV<T>(1, 0), SegChainV<T>(1, 1), 1, 2));
    SegChainPush<T>(c, Line(SegChainV<T>(1, 1), SegChainV<T>(0, 0), 2, 5));
    // The closing joint differs: valid only while it is not tested.
    EXPECT_TRUE(BaseSegment<T>::IsValidShaP(c, false));
    EXPECT_FALSE(BaseSegment<T>::IsValidShaP(c, true));
    SetRef(c[2]->PM(1), -1, 0);
    EXPECT_TRUE(BaseSegment<T>::IsValidShaP(c, true));
    // State and UV range count; positions do not.
    c[1]->PM(0).m_uv = Interval{4, 1};
    EXPECT_FALSE(BaseSegment<T>::IsValidShaP(c, false));
    c[0]->PM(1).m_uv = Interval{4, 1};
    c[0]->PM(1).ChangeCp(SegChainV<T>(3, 3));
    EXPECT_TRUE(BaseSegment<T>::IsValidShaP(c, false));
    c[0]->PM(1).m_refresh = 2;
    EXPECT_FALSE(BaseSegment<T>::IsValidShaP(c, false));

    // One closed segment: each point against its overlap point.
    SegChainChain<T> one;
    BaseSegment<T>* s =
        SegChainPush<T>(one, ClosedBSpline<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}));
    EXPECT_TRUE(BaseSegment<T>::IsValidShaP(one, false));
    s->PM(s->TpCount() + 2).m_pnt = 11;
    EXPECT_FALSE(BaseSegment<T>::IsValidShaP(one, false));
    // One open segment is always valid.
    SegChainChain<T> open;
    SegChainPush<T>(open, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0), 0, 1));
    EXPECT_TRUE(BaseSegment<T>::IsValidShaP(open, true));
}

TYPED_TEST(SegChainT, LoopCountSkipsEmptySlots) {
    using T = TypeParam;
    SegChainChain<T> c;
    SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0)));
    c.ReAllocNull(2); // an empty slot
    SegChainPush<T>(c, SegChainNurbs<T>({{1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}}, {}, 3));
    EXPECT_EQ(BaseSegment<T>::LoopCount(c, true), 1 + 4);
    EXPECT_EQ(BaseSegment<T>::LoopCount(c, false), 1 + 3);
    // A closed last segment counts its distinct points either way.
    SegChainChain<T> d;
    SegChainPush<T>(d, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0)));
    SegChainPush<T>(d, ClosedBSpline<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}}));
    EXPECT_EQ(BaseSegment<T>::LoopCount(d, true), 1 + 5);
    EXPECT_EQ(BaseSegment<T>::LoopCount(d, false), 1 + 5);
}

TYPED_TEST(SegChainT, FindChunk) {
    using T = TypeParam;
    SegChainChain<T> c;
    for (int j = 0; j < 6; ++j)
        SegChainPush<T>(c, Line(SegChainV<T>(j, 0), SegChainV<T>(j + 1, 0), j, j + 1));
    auto start = [&](int j) -> PRef<T> const& { return c[j]->PC(0); };
    auto end = [&](int j) -> PRef<T> const& { return End(*c[j]); };
    struct Case {
        Interval range;
        int s, e; // segments whose start / end are the references
        Interval want;
    };
    Case const cases[] = {
        {{2, 3}, 3, 4, {3, 2}},  {{2, 3}, 4, 3, {-1, 0}}, // end before start
        {{2, 3}, 2, 2, {2, 1}},  {{0, 6}, 0, 5, {0, 6}},
        {{2, 3}, 1, 4, {-1, 0}},                          // start outside the range
        {{2, 0}, 2, 2, {-1, 0}}, {{4, 5}, 4, 4, {-1, 0}}, // the range runs past the chain
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << k.range.start << "," << k.range.count << " " << k.s << "-" << k.e);
        EXPECT_EQ(BaseSegment<T>::FindChunk(c, k.range, start(k.s), end(k.e)), k.want);
    }
    // A reference of another state, or one without a stored point, matches nothing.
    PntPos<T> other;
    other.AllocCpPnt(SegChainV<T>(3, 0), 3);
    other.m_refresh = 0;
    EXPECT_EQ(BaseSegment<T>::FindChunk(c, Interval{0, 6}, other, end(4)), (Interval{-1, 0}));
    PntPos<T> free;
    free.AllocCp(SegChainV<T>(3, 0));
    EXPECT_EQ(BaseSegment<T>::FindChunk(c, Interval{0, 6}, free, end(4)), (Interval{-1, 0}));
    // An empty slot within the range ends the walk.
    c.Replace(nullptr, 5);
    EXPECT_EQ(BaseSegment<T>::FindChunk(c, Interval{2, 4}, start(3), end(4)), (Interval{-1, 0}));
    EXPECT_EQ(BaseSegment<T>::FindChunk(c, Interval{2, 3}, start(3), end(4)), (Interval{3, 2}));
}

// ---- Repair and refresh
// ---------------------------------------------------------------------------

TYPED_TEST(SegChainT, FixShaP) {
    using T = TypeParam;
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        SegChainChain<T> c;
        SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0), 0, 1));
        SegChainPush<T>(c, SegChainNurbs<T>({{1.1, 0, 0}, {2, 1, 0}, {1, 1, 0}}, {2, 1, 3}, 2));
        SegChainPush<T>(c, Line(SegChainV<T>(1, 1.2), SegChainV<T>(0, 0.3), 2, 3));
        SetRef(c[1]->PM(2), 0, 2, Interval{5, 1});
        c[0]->PM(1).m_uv = Interval{2, 1};
        BaseSegment<T>::FixShaP(c, closed);
        for (int j = 1; j < 3; ++j) {
            ExpectSameShaP<T>(c[j]->PC(0), End(*c[j - 1]));
            EXPECT_EQ(c[j]->PC(0).CalcCp(), End(*c[j - 1]).CalcCp());
        }
        EXPECT_EQ(c[1]->Weight(0), T(1)); // a whole copy of the line's end
        EXPECT_TRUE(BaseSegment<T>::IsValidShaP(c, closed));
        EXPECT_TRUE(BaseSegment<T>::IsConnectedCpLeg(c, !closed));
        if (closed) {
            EXPECT_EQ(c[0]->PC(0).m_pnt, 3);
            EXPECT_EQ(c[0]->PC(0).CalcCp(), SegChainV<T>(0, 0.3));
        } else {
            EXPECT_EQ(c[0]->PC(0).m_pnt, 0);
            EXPECT_EQ(c[0]->PC(0).CalcCp(), SegChainV<T>(0, 0));
        }
    }
    // One closed segment: the overlap points are repaired, degree 1 included.
    for (int degree : {1, 3}) {
        SCOPED_TRACE(degree);
        DynamicArray<Vec3<T>> pts;
        for (auto const& q : std::vector<std::array<double, 2>>{{0, 0}, {2, 0}, {2, 2}, {0, 2}})
            pts.Add(SegChainV<T>(q[0], q[1]), 4);
        SegChainChain<T> one;
        BaseSegment<T>* s =
            SegChainPush<T>(one, new NurbsSegment<T>(pts, nullptr, static_cast<e_p>(degree), true));
        ASSERT_TRUE(s->m_closed);
        ASSERT_EQ(s->Degree(), degree);
        int const tp = s->TpCount();
        for (int j = 0; j < degree; ++j) {
            SetRef(s->PM(tp + j), 2, 40 + j);
            s->PM(tp + j).ChangeCp(SegChainV<T>(9, 9));
        }
        EXPECT_FALSE(BaseSegment<T>::IsValidShaP(one, true));
        BaseSegment<T>::FixShaP(one, true);
        EXPECT_TRUE(BaseSegment<T>::IsValidShaP(one, true));
        for (int j = 0; j < degree; ++j) EXPECT_EQ(s->PC(tp + j).CalcCp(), s->PC(j).CalcCp());
    }
}

TYPED_TEST(SegChainT, RefreshNoPntCurSharesJoints) {
    using T = TypeParam;
    struct Case {
        bool closed;
        int points; // stored points created
    };
    for (Case const k : {Case{false, 4}, Case{true, 3}}) {
        SCOPED_TRACE(k.closed);
        Points<T> store;
        store.AddPoint(SegChainV<T>(-5, -5), 4); // an unrelated point before
        SegChainChain<T> c;
        Triangle(c);
        BaseSegment<T>::RefreshNoPntCur(store, c, k.closed);
        EXPECT_EQ(store.Length(), 1 + k.points);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 2; ++i) {
                PRef<T> const& r = c[j]->PC(i);
                ASSERT_GE(r.m_pnt, 1);
                ASSERT_LT(r.m_pnt, store.Length());
                EXPECT_EQ(store.m_pnts[r.m_pnt].m_pos, r.CalcCp());
            }
        }
        EXPECT_TRUE(BaseSegment<T>::IsConnectedPntCpLeg(c, true));
        EXPECT_EQ(BaseSegment<T>::IsClosedLocked(c), k.closed);
        EXPECT_TRUE(BaseSegment<T>::IsValidShaP(c, k.closed));
    }
    {
        // A joint whose earlier side has a point passes it on: no point is made for it.
        Points<T> store;
        int const p = store.AddPoint(SegChainV<T>(1, 0), 4);
        SegChainChain<T> c;
        SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0), -1, p));
        SegChainPush<T>(c, Line(SegChainV<T>(1, 0), SegChainV<T>(2, 0)));
        BaseSegment<T>::RefreshNoPntCur(store, c, false);
        EXPECT_EQ(store.Length(), 3);
        EXPECT_EQ(c[1]->PC(0).m_pnt, p);
    }
    {
        // One open segment closed by its owner: its start becomes its end's point.
        Points<T> store;
        SegChainChain<T> c;
        BaseSegment<T>* s = SegChainPush<T>(
            c, SegChainNurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}}, {}, 2));
        BaseSegment<T>::RefreshNoPntCur(store, c, true);
        EXPECT_TRUE(s->IsLocked());
        EXPECT_EQ(s->PC(0).m_pnt, s->PC(3).m_pnt);
        EXPECT_TRUE(BaseSegment<T>::IsClosedLocked(c));
    }
    {
        // One closed segment: its overlap points share the points they wrap.
        Points<T> store;
        SegChainChain<T> c;
        BaseSegment<T>* s =
            SegChainPush<T>(c, ClosedBSpline<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}));
        BaseSegment<T>::RefreshNoPntCur(store, c, true);
        EXPECT_EQ(store.Length(), 4);
        EXPECT_TRUE(BaseSegment<T>::IsValidShaP(c, true));
        EXPECT_EQ(s->PC(s->TpCount()).m_pnt, s->PC(0).m_pnt);
    }
}

TYPED_TEST(SegChainT, ChangeCpNewPntConnected) {
    using T = TypeParam;
    SegChainChain<T> c;
    SegChainPush<T>(c, Line(SegChainV<T>(-1, 0), SegChainV<T>(0, 0)));
    SegChainPush<T>(c, Line(SegChainV<T>(2, 0), SegChainV<T>(3, 0)));
    SegChainPush<T>(c, Line(SegChainV<T>(3, 1), SegChainV<T>(4, 0)));
    SegChainPush<T>(c, Line(SegChainV<T>(5, 0), SegChainV<T>(-1, 2)));
    // Joint 0-1: one new point (number 7) at two positions: moves.
    SetRef(c[0]->PM(1), 3, 7);
    SetRef(c[1]->PM(0), 3, 7);
    // Joint 1-2: new points of different numbers: stays.
    SetRef(c[1]->PM(1), 3, 8);
    SetRef(c[2]->PM(0), 3, 9);
    // Joint 2-3: one old point: stays.
    SetRef(c[2]->PM(1), 0, 4);
    SetRef(c[3]->PM(0), 0, 4);
    // The closing joint 3-0 is one new point too: it is handled though nothing says closed.
    SetRef(c[3]->PM(1), 3, 2);
    SetRef(c[0]->PM(0), 3, 2);
    BaseSegment<T>::ChangeCpNewPntConnected(c);
    EXPECT_EQ(End(*c[0]).CalcCp(), SegChainV<T>(1, 0));
    EXPECT_EQ(c[1]->PC(0).CalcCp(), SegChainV<T>(1, 0));
    EXPECT_EQ(End(*c[1]).CalcCp(), SegChainV<T>(3, 0));
    EXPECT_EQ(c[2]->PC(0).CalcCp(), SegChainV<T>(3, 1));
    EXPECT_EQ(End(*c[2]).CalcCp(), SegChainV<T>(4, 0));
    EXPECT_EQ(c[3]->PC(0).CalcCp(), SegChainV<T>(5, 0));
    EXPECT_EQ(End(*c[3]).CalcCp(), SegChainV<T>(-1, 1));
    EXPECT_EQ(c[0]->PC(0).CalcCp(), SegChainV<T>(-1, 1));
    // The states and numbers stay.
    EXPECT_EQ(c[0]->PC(1).m_refresh, 3);
    EXPECT_EQ(c[0]->PC(1).m_pnt, 7);
    EXPECT_FALSE(BaseSegment<T>::IsConnectedCpLeg(c, true)); // joint 1-2 is still apart
}

// ---- New points
// -----------------------------------------------------------------------------------

TYPED_TEST(SegChainT, AllocNewPntCur) {
    using T = TypeParam;
    {
        SegChainChain<T> c;
        SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0)));
        SegChainPush<T>(c, Line(SegChainV<T>(1, 0), SegChainV<T>(2, 0)));
        NewPntCnt cnt(0);
        BaseSegment<T>::AllocNewPntCur(cnt, c, false);
        EXPECT_EQ(cnt.m_next, 3);
        int const want[2][2] = {{0, 1}, {1, 2}};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(c[j]->PC(i).m_pnt, want[j][i]);
                EXPECT_EQ(c[j]->PC(i).m_refresh, 3);
            }
    }
    {
        SegChainChain<T> c;
        SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0)));
        SegChainPush<T>(c, Line(SegChainV<T>(1, 0), SegChainV<T>(0, 0)));
        NewPntCnt cnt(0);
        BaseSegment<T>::AllocNewPntCur(cnt, c, true);
        EXPECT_EQ(cnt.m_next, 2);
        EXPECT_EQ(c[0]->PC(0).m_pnt, 0);
        EXPECT_EQ(c[0]->PC(1).m_pnt, 1);
        EXPECT_EQ(c[1]->PC(0).m_pnt, 1);
        EXPECT_EQ(c[1]->PC(1).m_pnt, 0);
        EXPECT_TRUE(BaseSegment<T>::IsClosedLocked(c));
    }
    {
        // Points that have a stored point keep it; the counter starts where its owner says.
        SegChainChain<T> c;
        SegChainPush<T>(c, Line(SegChainV<T>(0, 0), SegChainV<T>(1, 0), 4, -1));
        SegChainPush<T>(c, SegChainNurbs<T>({{1, 0, 0}, {2, 1, 0}, {3, 0, 0}}, {1, 2, 1}, 2));
        SetRef(c[1]->PM(1), 0, 6);
        NewPntCnt cnt(10);
        BaseSegment<T>::AllocNewPntCur(cnt, c, false);
        EXPECT_EQ(c[0]->PC(0).m_pnt, 4);
        EXPECT_EQ(c[0]->PC(0).m_refresh, -1);
        EXPECT_EQ(c[0]->PC(1).m_pnt, 10);
        EXPECT_EQ(c[1]->PC(0).m_pnt, 10);
        EXPECT_EQ(c[1]->PC(1).m_pnt, 6);
        EXPECT_EQ(c[1]->PC(1).m_refresh, 0);
        EXPECT_EQ(c[1]->PC(2).m_pnt, 11);
        EXPECT_EQ(cnt.m_next, 12);
    }
    {
        // One closed segment: its distinct points are numbered, the overlap points follow.
        SegChainChain<T> c;
        BaseSegment<T>* s =
            SegChainPush<T>(c, ClosedBSpline<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}));
        s->PM(4).ChangeCp(SegChainV<T>(7, 7)); // an overlap position is not copied
        NewPntCnt cnt;
        BaseSegment<T>::AllocNewPntCur(cnt, c, true);
        EXPECT_EQ(cnt.m_next, 4);
        for (int j = 0; j < 4; ++j) EXPECT_EQ(s->PC(j).m_pnt, j);
        for (int j = 0; j < 3; ++j) ExpectSameShaP<T>(s->PC(4 + j), s->PC(j));
        EXPECT_EQ(s->PC(4).CalcCp(), SegChainV<T>(7, 7));
    }
    {
        // One open segment closed by its owner: the start takes the end's number.
        SegChainChain<T> c;
        BaseSegment<T>* s = SegChainPush<T>(
            c, SegChainNurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}}, {}, 2));
        NewPntCnt cnt;
        BaseSegment<T>::AllocNewPntCur(cnt, c, true);
        EXPECT_EQ(cnt.m_next, 4);
        EXPECT_EQ(s->PC(0).m_pnt, 3);
        EXPECT_TRUE(s->IsLocked());
    }
}

// ---- Export
// ---------------------------------------------------------------------------------------

TYPED_TEST(SegChainT, ExportChainCp) {
    using T = TypeParam;
    {
        SegChainChain<T> c;
        Triangle(c);
        VectorArray<Vec3<T>, T> closed;
        BaseSegment<T>::ExportChainCp(closed, c, true);
        ASSERT_EQ(closed.Length(), 3);
        EXPECT_EQ(closed[0], SegChainV<T>(0, 0));
        EXPECT_EQ(closed[1], SegChainV<T>(1, 0));
        EXPECT_EQ(closed[2], SegChainV<T>(1, 1));
        VectorArray<Vec3<T>, T> open;
        open.Add(SegChainV<T>(9, 9), 1); // appended after what is there
        BaseSegment<T>::ExportChainCp(open, c, false);
        ASSERT_EQ(open.Length(), 5);
        EXPECT_EQ(open[0], SegChainV<T>(9, 9));
        EXPECT_EQ(open[4], SegChainV<T>(0, 0));
    }
    {
        SegChainChain<T> c;
        SegChainPush<T>(c, ClosedBSpline<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}));
        for (bool closed : {true, false}) {
            VectorArray<Vec3<T>, T> out;
            BaseSegment<T>::ExportChainCp(out, c, closed);
            ASSERT_EQ(out.Length(), 5);
            EXPECT_EQ(out[4], out[0]);
            EXPECT_EQ(out[2], SegChainV<T>(2, 2));
        }
    }
    {
        // The member form answers where its points begin, and drops the end when asked.
        std::unique_ptr<NurbsSegment<T>> n(
            SegChainNurbs<T>({{0, 0, 0}, {1, 2, 0}, {3, 1, 0}}, {1, 4, 2}, 2));
        VectorArray<Vec3<T>, T> out;
        EXPECT_EQ(n->ExportChainCp(out, false), 0);
        EXPECT_EQ(n->ExportChainCp(out, true), 3);
        ASSERT_EQ(out.Length(), 5);
        EXPECT_NEAR(out[1].x, 1, 1e-6);
        EXPECT_NEAR(out[1].y, 2, 1e-6);
        EXPECT_NEAR(out[4].x, 1, 1e-6);
        std::unique_ptr<BSplineSegment<T>> b(ClosedBSpline<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
        EXPECT_EQ(b->ExportChainCp(out, true), 5);
        EXPECT_EQ(out.Length(), 8);
        EXPECT_EQ(out[7], SegChainV<T>(2, 2));
    }
}

TYPED_TEST(SegChainT, ExportIdAndPw) {
    using T = TypeParam;
    SegChainChain<T> c;
    Triangle(c);
    c[0]->m_id = 4;
    c[2]->m_id = 9;
    DynamicArray<int> ids;
    for (int k = 0; k < 5; ++k) ids.Add(100, 8);
    BaseSegment<T>::ExportId(ids, c);
    ASSERT_EQ(ids.Length(), 3);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], -1);
    EXPECT_EQ(ids[2], 9);

    std::unique_ptr<LineSegment<T>> l(Line(SegChainV<T>(1, 2, 3), SegChainV<T>(4, 5, 6), 7, 8));
    SetRef(l->PM(0), 0, 7, Interval{3, 2});
    ObjectArray<PntPw<T>> pw;
    l->ExportPw(pw);
    ASSERT_EQ(pw.Length(), 2);
    int const idx[2] = {7, 8};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pw[i].Weight(), T(1));
        EXPECT_EQ(pw[i].m_pnt, idx[i]);
        EXPECT_EQ(pw[i].m_refresh, -1);
        EXPECT_EQ(pw[i].m_uv, (Interval{-1, 0}));
        EXPECT_EQ(pw[i].CalcCp(), l->PC(i).CalcCp());
    }
    std::unique_ptr<NurbsSegment<T>> n(
        SegChainNurbs<T>({{0, 0, 0}, {1, 2, 0}, {3, 1, 0}}, {1, 4, 2}, 2));
    n->ExportPw(pw);
    ASSERT_EQ(pw.Length(), 3);
    EXPECT_EQ(pw[1].m_pw, n->m_cp[1].m_pw);
    EXPECT_EQ(pw[1].Weight(), T(4));
}
