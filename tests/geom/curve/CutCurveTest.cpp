#include "geom/curve/CutCurve.h"

#include "base/BBox.h"
#include "cell/Index.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/elem/Points.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/PRef.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// ---- The two cutters, seen through one interface ------------------------------------------

template <class T>
struct SegKind {
    using Real = T;
    using Cut = CutCurveSeg<T>;
    using List = SegCutEdg<T>;
    using Rec = SegCut<T, Vec3<T>>;
    using Holder = NewPntCnt;
    static constexpr bool legacy = false;

    static Rec MakeRec(Vec3<T> const& p, T t) {
        Rec r;
        r.t = t;
        r.pos = p;
        return r;
    }
    static Vec3<T> Pos(Rec const& r) { return r.pos; }
    // The two cuts of one crossing are tied together.
    static bool Shared(Rec const& a, Rec const& b) { return a.newPnt >= 0 && a.newPnt == b.newPnt; }
    // How many crossings the holder has numbered.
    static int Numbered(Holder const& h) { return h.m_next; }
};

template <class T>
struct LegKind {
    using Real = T;
    using Cut = CutCurveLeg<T>;
    using List = CutSegLeg<T>;
    using Rec = SegCutLeg<T>;
    using Holder = Container<Index>;
    static constexpr bool legacy = true;

    static Rec MakeRec(Vec3<T> const& p, T t) { return Rec(p, t); }
    static Vec3<T> Pos(Rec const& r) { return r.pos.m_obj != nullptr ? *r.pos.m_obj : Vec3<T>(); }
    static bool Shared(Rec const& a, Rec const& b) {
        return a.index.GetObj() != nullptr && a.index.GetObj() == b.index.GetObj();
    }
    static int Numbered(Holder const& h) { return h.Length(); }
};

template <class T>
T CutCurveTol() {
    return std::is_same_v<T, double> ? T(1e-6) : T(1e-4);
}

// Positions of the cutters' results: exact crossings carry rounding of the iterative
// refinement.
template <class T>
T PosTol() {
    return std::is_same_v<T, double> ? T(1e-5) : T(2e-3);
}

// A point store with the curves built over it.
template <class T>
struct Net {
    Points<T> store;

    int P(double x, double y, double z = 0) {
        return store.AddPoint(Vec3<T>(T(x), T(y), T(z)), 32);
    }

    // A polyline through new stored points (consecutive segments share their joint point; a
    // closed one ends on its first point).
    std::unique_ptr<NurbsCurve<T>> Poly(std::vector<std::array<double, 2>> const& pts, bool closed,
                                        double z = 0) {
        DynamicArray<int> idx;
        for (auto const& p : pts) idx.Add(P(p[0], p[1], z), 8);
        auto c = std::make_unique<NurbsCurve<T>>(store, idx, closed);
        c->m_closed = closed;
        c->RefreshBox();
        return c;
    }

    // A polyline through given 3-D points.
    std::unique_ptr<NurbsCurve<T>> Poly3(std::vector<std::array<double, 3>> const& pts,
                                         bool closed) {
        DynamicArray<int> idx;
        for (auto const& p : pts) idx.Add(P(p[0], p[1], p[2]), 8);
        auto c = std::make_unique<NurbsCurve<T>>(store, idx, closed);
        c->m_closed = closed;
        c->RefreshBox();
        return c;
    }

    // One curve of one segment (taken over).
    std::unique_ptr<NurbsCurve<T>> One(BaseSegment<T>* seg, bool closed) {
        seg->RefreshBox();
        auto c = std::make_unique<NurbsCurve<T>>(store, seg, closed);
        c->m_closed = closed;
        c->RefreshBox();
        return c;
    }

    // A quadratic Bezier over three new stored points.
    std::unique_ptr<NurbsCurve<T>> Bezier(std::array<double, 2> a, std::array<double, 2> b,
                                          std::array<double, 2> c) {
        auto* s = new BSplineSegment<T>();
        s->AllocBezier(Ref(a), Ref(b), Ref(c));
        return One(s, false);
    }

    PntPos<T> Ref(std::array<double, 2> p) {
        PntPos<T> r;
        int const i = P(p[0], p[1]);
        r.AllocCpPnt(Vec3<T>(T(p[0]), T(p[1]), T(0)), i);
        return r;
    }
};

template <class T>
DynamicArray<Vec3<T>> Positions(std::vector<std::array<double, 2>> const& p) {
    DynamicArray<Vec3<T>> a;
    for (auto const& q : p) a.Add(Vec3<T>(T(q[0]), T(q[1]), T(0)), 8);
    return a;
}

template <class T>
Vec3<T> CutCurveV(double x, double y, double z = 0) {
    return Vec3<T>(T(x), T(y), T(z));
}

template <class K>
int CutsIn(typename K::Cut& cc, int i) {
    if (i < 0 || i >= cc.SlotCount() || cc.slots[i] == nullptr) return 0;
    return cc.slots[i]->cuts.Length();
}

template <class K>
typename K::Rec const& CutAt(typename K::Cut& cc, int i, int k) {
    return *cc.slots[i]->cuts[k];
}

template <class T>
void CutCurveExpectNear(Vec3<T> const& got, Vec3<T> const& want, T tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// The point of segment s at t.
template <class T>
Vec3<T> CutCurveAt(BaseSegment<T> const& s, T t) {
    Vec3<T> p;
    s.CalcPnt(p, t);
    return p;
}

// The first and last control point of a curve.
template <class T>
PRef<T> const& FirstP(BaseCurve<T> const& c) {
    return c.Seg()[0]->PC(0);
}
template <class T>
PRef<T> const& LastP(BaseCurve<T> const& c) {
    BaseSegment<T> const& s = *c.Seg()[c.SegCount() - 1];
    return s.PC(s.Count() - 1);
}

} // namespace

template <class K>
class CutCurveT : public ::testing::Test {};
using CutCurveKinds =
    ::testing::Types<SegKind<double>, SegKind<float>, LegKind<double>, LegKind<float>>;
TYPED_TEST_SUITE(CutCurveT, CutCurveKinds);

template <class T>
class CutCurveLegT : public ::testing::Test {};
using CutCurveReals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(CutCurveLegT, CutCurveReals);

template <class T>
class CutCurveSegT : public ::testing::Test {};
TYPED_TEST_SUITE(CutCurveSegT, CutCurveReals);

// ---- Construction and the deferred cut lists ---------------------------------------------------

TYPED_TEST(CutCurveT, MakesOneEmptySlotPerSegment) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto c = net.Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false);
    typename TypeParam::Cut cc(*c);
    EXPECT_EQ(cc.curve, c.get());
    ASSERT_EQ(cc.SlotCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cc.slots[i], nullptr);

    NurbsCurve<T> empty(net.store);
    typename TypeParam::Cut ce(empty);
    EXPECT_EQ(ce.SlotCount(), 0);
    EXPECT_EQ(ce.CutSegDefer(0), nullptr);
    EXPECT_FALSE(ce.ReduceDupliciteStartEndCuts(0));
}

TYPED_TEST(CutCurveT, DeferredListsLinkToTheirNeighboursOnAnOpenCurve) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto c = net.Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false);
    typename TypeParam::Cut cc(*c);

    auto* l2 = cc.CutSegDefer(2);
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->seg, c->Seg()[2]);
    EXPECT_EQ(l2->prev, nullptr); // neighbours not made yet
    EXPECT_EQ(l2->next, nullptr);
    EXPECT_EQ(l2->cuts.Length(), 0);
    EXPECT_EQ(cc.CutSegDefer(2), l2); // made once

    auto* l1 = cc.CutSegDefer(1);
    EXPECT_EQ(l1->prev, nullptr);
    EXPECT_EQ(l1->next, l2);
    EXPECT_EQ(l2->prev, l1); // the later one links itself both ways

    auto* l0 = cc.CutSegDefer(0);
    auto* l3 = cc.CutSegDefer(3);
    EXPECT_EQ(l0->prev, nullptr); // open: no wrap
    EXPECT_EQ(l0->next, l1);
    EXPECT_EQ(l1->prev, l0);
    EXPECT_EQ(l3->prev, l2);
    EXPECT_EQ(l3->next, nullptr);
    EXPECT_EQ(l2->next, l3);

    EXPECT_EQ(cc.CutSegDefer(-1), nullptr);
    EXPECT_EQ(cc.CutSegDefer(4), nullptr);
    EXPECT_FALSE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, 0), T(0)), 4, T(0)));
}

TYPED_TEST(CutCurveT, DeferredListsWrapOnAClosedCurve) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto c = net.Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    ASSERT_EQ(c->SegCount(), 4);
    typename TypeParam::Cut cc(*c);
    auto* l3 = cc.CutSegDefer(3);
    auto* l0 = cc.CutSegDefer(0);
    EXPECT_EQ(l0->prev, l3);
    EXPECT_EQ(l3->next, l0);
    EXPECT_EQ(l0->next, nullptr);
    auto* l1 = cc.CutSegDefer(1);
    EXPECT_EQ(l0->next, l1);
    EXPECT_EQ(l1->prev, l0);
    EXPECT_EQ(l1->next, nullptr);
    if constexpr (!TypeParam::legacy) {
        EXPECT_EQ(l1->tag, -1);
    }
}

// ---- Cutting two curves ------------------------------------------------------------------------

TYPED_TEST(CutCurveT, TwoCrossingLinesGetOneSharedCutEach) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto a = net.Poly({{0, 0}, {2, 0}}, false);
    auto b = net.Poly({{1, -1}, {1, 1}}, false);
    typename TypeParam::Cut ca(*a);
    typename TypeParam::Cut cb(*b);
    typename TypeParam::Holder h;
    ca.CutCurveBB(h, cb, e_PAxisPosZ, CutCurveTol<T>());
    ASSERT_EQ(CutsIn<TypeParam>(ca, 0), 1);
    ASSERT_EQ(CutsIn<TypeParam>(cb, 0), 1);
    auto const& ra = CutAt<TypeParam>(ca, 0, 0);
    auto const& rb = CutAt<TypeParam>(cb, 0, 0);
    EXPECT_NEAR(ra.t, T(0.5), PosTol<T>());
    EXPECT_NEAR(rb.t, T(0.5), PosTol<T>());
    CutCurveExpectNear(TypeParam::Pos(ra), CutCurveV<T>(1, 0), PosTol<T>());
    CutCurveExpectNear(TypeParam::Pos(rb), CutCurveV<T>(1, 0), PosTol<T>());
    EXPECT_TRUE(TypeParam::Shared(ra, rb));
    EXPECT_EQ(TypeParam::Numbered(h), 1);
}

// Boxes apart by exactly tol in a plane coordinate are still intersected; a little more and no
// cut list is made at all.
TYPED_TEST(CutCurveT, BoxesApartByExactlyTolStillMeet) {
    using T = typename TypeParam::Real;
    T const tol = T(0.25);
    struct Case {
        double gap;
        bool met;
    };
    for (Case const cs : {Case{0.25, true}, Case{0.25 + 1.0 / 64, false}}) {
        Net<T> net;
        auto a = net.Poly({{0, 0}, {1, 0}}, false);
        auto b = net.Poly({{1 + cs.gap, -1}, {2, 1}}, false);
        typename TypeParam::Cut ca(*a);
        typename TypeParam::Cut cb(*b);
        typename TypeParam::Holder h;
        ca.CutCurveBB(h, cb, e_PAxisPosZ, tol);
        EXPECT_EQ(ca.slots[0] != nullptr, cs.met) << cs.gap;
        EXPECT_EQ(cb.slots[0] != nullptr, cs.met) << cs.gap;
        EXPECT_EQ(CutsIn<TypeParam>(ca, 0), 0);
        EXPECT_EQ(CutsIn<TypeParam>(cb, 0), 0);
    }
}

// The depth coordinate of the view is never tested; a view whose plane holds that coordinate,
// or the perspective view, keeps the curves apart.
TYPED_TEST(CutCurveT, OnlyTheViewPlaneCoordinatesAreTested) {
    using T = typename TypeParam::Real;
    struct Case {
        e_PAxis axis;
        int cuts;
        bool met;
    };
    for (Case const cs : {Case{e_PAxisPosZ, 1, true}, Case{static_cast<e_PAxis>(5), 1, true},
                          Case{e_PAxisPosY, 0, false}, Case{static_cast<e_PAxis>(6), 0, false},
                          Case{static_cast<e_PAxis>(8), 0, false}}) {
        Net<T> net;
        auto a = net.Poly3({{0, 0, 0}, {2, 0, 0}}, false);
        auto b = net.Poly3({{1, -1, 100}, {1, 1, 100}}, false);
        typename TypeParam::Cut ca(*a);
        typename TypeParam::Cut cb(*b);
        typename TypeParam::Holder h;
        ca.CutCurveBB(h, cb, cs.axis, CutCurveTol<T>());
        EXPECT_EQ(ca.slots[0] != nullptr, cs.met) << cs.axis;
        EXPECT_EQ(CutsIn<TypeParam>(ca, 0), cs.cuts) << cs.axis;
        EXPECT_EQ(CutsIn<TypeParam>(cb, 0), cs.cuts) << cs.axis;
        if (cs.cuts == 1) {
            EXPECT_NEAR(CutAt<TypeParam>(ca, 0, 0).t, T(0.5), PosTol<T>());
        }
    }
}

// A crossing exactly at a joint of two segments is held once, by the earlier segment that
// received it first; the crossing curve holds it once too.
TYPED_TEST(CutCurveT, CrossingAtAJointLeavesOneCut) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto a = net.Poly({{0, -1}, {0, 0}, {0, 1}}, false);
    auto b = net.Poly({{-1, 0}, {1, 0}}, false);
    typename TypeParam::Cut ca(*a);
    typename TypeParam::Cut cb(*b);
    typename TypeParam::Holder h;
    ca.CutCurveBB(h, cb, e_PAxisPosZ, CutCurveTol<T>());
    ASSERT_EQ(CutsIn<TypeParam>(ca, 0), 1);
    EXPECT_EQ(CutsIn<TypeParam>(ca, 1), 0);
    EXPECT_EQ(CutAt<TypeParam>(ca, 0, 0).t, a->Seg()[0]->EndT()); // snapped exactly
    CutCurveExpectNear(TypeParam::Pos(CutAt<TypeParam>(ca, 0, 0)), CutCurveV<T>(0, 0), T(0));
    ASSERT_EQ(CutsIn<TypeParam>(cb, 0), 1);
    EXPECT_NEAR(CutAt<TypeParam>(cb, 0, 0).t, T(0.5), PosTol<T>());
    EXPECT_TRUE(TypeParam::Shared(CutAt<TypeParam>(ca, 0, 0), CutAt<TypeParam>(cb, 0, 0)));

    // The same from the other curve's side: the joint still holds one cut.
    typename TypeParam::Cut ca2(*a);
    typename TypeParam::Cut cb2(*b);
    typename TypeParam::Holder h2;
    cb2.CutCurveBB(h2, ca2, e_PAxisPosZ, CutCurveTol<T>());
    EXPECT_EQ(CutsIn<TypeParam>(ca2, 0) + CutsIn<TypeParam>(ca2, 1), 1);
    EXPECT_EQ(CutsIn<TypeParam>(cb2, 0), 1);
}

// The reduction keeps the copy that arrived first at a joint and drops cuts exactly at an open
// curve's ends; a closed curve keeps its start cut unless the last segment holds its end.
TYPED_TEST(CutCurveT, DuplicateEndCutsAreReduced) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto a = net.Poly({{0, -1}, {0, 0}, {0, 1}}, false);
    {
        typename TypeParam::Cut cc(*a);
        // The later segment's start first: it stays, the earlier segment's end copy goes.
        EXPECT_FALSE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, 0), T(0)), 1, T(0)));
        EXPECT_TRUE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, 0), T(1)), 0, T(0)));
        EXPECT_EQ(CutsIn<TypeParam>(cc, 0), 0);
        ASSERT_EQ(CutsIn<TypeParam>(cc, 1), 1);
        EXPECT_EQ(CutAt<TypeParam>(cc, 1, 0).t, T(0));
        // Nothing left to reduce.
        EXPECT_FALSE(cc.ReduceDupliciteStartEndCuts(0));
        EXPECT_FALSE(cc.ReduceDupliciteStartEndCuts(1));
        EXPECT_FALSE(cc.ReduceDupliciteStartEndCuts(7));
    }
    {
        typename TypeParam::Cut cc(*a);
        // The earlier segment's end first: the later segment's start copy goes.
        EXPECT_FALSE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, 0), T(1)), 0, T(0)));
        EXPECT_TRUE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, 0), T(0)), 1, T(0)));
        EXPECT_EQ(CutsIn<TypeParam>(cc, 0), 1);
        EXPECT_EQ(CutsIn<TypeParam>(cc, 1), 0);
    }
    {
        typename TypeParam::Cut cc(*a);
        // CutCurveAt the open curve's start and end: dropped; inner cuts stay.
        EXPECT_TRUE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, -1), T(0)), 0, T(0)));
        EXPECT_TRUE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, 1), T(1)), 1, T(0)));
        EXPECT_FALSE(
            cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, 0.5), T(0.5)), 1, T(0)));
        EXPECT_EQ(CutsIn<TypeParam>(cc, 0), 0);
        EXPECT_EQ(CutsIn<TypeParam>(cc, 1), 1);
    }
    {
        auto sq = net.Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
        typename TypeParam::Cut cc(*sq);
        // Closed: the start cut of segment 0 stays while the last segment holds nothing ...
        EXPECT_FALSE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, 0), T(0)), 0, T(0)));
        EXPECT_EQ(CutsIn<TypeParam>(cc, 0), 1);
        // ... and the last segment's copy at its end is the one dropped.
        EXPECT_TRUE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveV<T>(0, 0), T(1)), 3, T(0)));
        EXPECT_EQ(CutsIn<TypeParam>(cc, 0), 1);
        EXPECT_EQ(CutsIn<TypeParam>(cc, 3), 0);
    }
}

// A segment closed on itself keeps cuts at its start and end parameters.
TYPED_TEST(CutCurveT, APeriodicSegmentKeepsItsEndCuts) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto* s = new BSplineSegment<T>(Positions<T>({{2, 0}, {0, 2}, {-2, 0}, {0, -2}, {1.5, -1.5}}),
                                    e_p3, true);
    ASSERT_TRUE(s->m_closed);
    auto c = net.One(s, true);
    typename TypeParam::Cut cc(*c);
    T const t0 = s->StartT();
    T const t1 = s->EndT();
    EXPECT_FALSE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveAt(*s, t0), t0), 0, T(0)));
    EXPECT_FALSE(cc.AddFootCutThresh(TypeParam::MakeRec(CutCurveAt(*s, t1), t1), 0, T(0)));
    EXPECT_EQ(CutsIn<TypeParam>(cc, 0), 2);
    EXPECT_FALSE(cc.ReduceDupliciteStartEndCuts(0));
}

// Crossings at the open ends of curves: a curve starting on another one's middle is cut only
// there; curves meeting end to end are not cut.
TYPED_TEST(CutCurveT, CrossingsAtOpenEndsAreDropped) {
    using T = typename TypeParam::Real;
    {
        Net<T> net;
        auto a = net.Poly({{0, 0}, {2, 0}}, false);
        auto b = net.Poly({{1, 0}, {1, 1}}, false);
        typename TypeParam::Cut ca(*a);
        typename TypeParam::Cut cb(*b);
        typename TypeParam::Holder h;
        ca.CutCurveBB(h, cb, e_PAxisPosZ, CutCurveTol<T>());
        ASSERT_EQ(CutsIn<TypeParam>(ca, 0), 1);
        EXPECT_NEAR(CutAt<TypeParam>(ca, 0, 0).t, T(0.5), PosTol<T>());
        EXPECT_EQ(CutsIn<TypeParam>(cb, 0), 0);
    }
    {
        Net<T> net;
        auto a = net.Poly({{0, 0}, {1, 0}}, false);
        auto b = net.Poly({{1, 0}, {1, 1}}, false);
        typename TypeParam::Cut ca(*a);
        typename TypeParam::Cut cb(*b);
        typename TypeParam::Holder h;
        ca.CutCurveBB(h, cb, e_PAxisPosZ, CutCurveTol<T>());
        EXPECT_EQ(CutsIn<TypeParam>(ca, 0), 0);
        EXPECT_EQ(CutsIn<TypeParam>(cb, 0), 0);
    }
    {
        // The crossing at the open start of a curve of two segments and the same at its end.
        Net<T> net;
        auto a = net.Poly({{0, 0}, {1, 0}, {2, 0}}, false);
        auto b = net.Poly({{0, -1}, {0, 1}}, false);
        auto d = net.Poly({{2, -1}, {2, 1}}, false);
        typename TypeParam::Cut ca(*a);
        typename TypeParam::Cut cb(*b);
        typename TypeParam::Cut cd(*d);
        typename TypeParam::Holder h;
        ca.CutCurveBB(h, cb, e_PAxisPosZ, CutCurveTol<T>());
        ca.CutCurveBB(h, cd, e_PAxisPosZ, CutCurveTol<T>());
        EXPECT_EQ(CutsIn<TypeParam>(ca, 0), 0);
        EXPECT_EQ(CutsIn<TypeParam>(ca, 1), 0);
        EXPECT_EQ(CutsIn<TypeParam>(cb, 0), 1);
        EXPECT_EQ(CutsIn<TypeParam>(cd, 0), 1);
    }
}

// A curve cut with itself visits every ordered segment pair, each segment with itself
// included: its joints give no cut, its self-crossing one shared pair.
TYPED_TEST(CutCurveT, ACurveCutWithItselfFindsItsSelfCrossing) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto c = net.Poly({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false);
    typename TypeParam::Cut cc(*c);
    typename TypeParam::Holder h;
    cc.CutCurveBB(h, cc, e_PAxisPosZ, CutCurveTol<T>());
    ASSERT_EQ(CutsIn<TypeParam>(cc, 0), 1);
    EXPECT_EQ(CutsIn<TypeParam>(cc, 1), 0);
    ASSERT_EQ(CutsIn<TypeParam>(cc, 2), 1);
    EXPECT_NEAR(CutAt<TypeParam>(cc, 0, 0).t, T(0.5), PosTol<T>());
    EXPECT_NEAR(CutAt<TypeParam>(cc, 2, 0).t, T(0.5), PosTol<T>());
    CutCurveExpectNear(TypeParam::Pos(CutAt<TypeParam>(cc, 0, 0)), CutCurveV<T>(1, 1), PosTol<T>());
    EXPECT_TRUE(TypeParam::Shared(CutAt<TypeParam>(cc, 0, 0), CutAt<TypeParam>(cc, 2, 0)));
    EXPECT_EQ(TypeParam::Numbered(h), 1);

    // Two cut states of one curve: the same cuts in both.
    typename TypeParam::Cut c1(*c);
    typename TypeParam::Cut c2(*c);
    typename TypeParam::Holder h2;
    c1.CutCurveBB(h2, c2, e_PAxisPosZ, CutCurveTol<T>());
    for (auto* s : {&c1, &c2}) {
        EXPECT_EQ(CutsIn<TypeParam>(*s, 0), 1);
        EXPECT_EQ(CutsIn<TypeParam>(*s, 1), 0);
        EXPECT_EQ(CutsIn<TypeParam>(*s, 2), 1);
    }

    // A single segment against itself is visited too (its list is made) and yields nothing.
    auto one = net.Poly({{5, 5}, {6, 6}}, false);
    typename TypeParam::Cut co(*one);
    co.CutCurveBB(h, co, e_PAxisPosZ, CutCurveTol<T>());
    ASSERT_NE(co.slots[0], nullptr);
    EXPECT_EQ(CutsIn<TypeParam>(co, 0), 0);
}

// A closed polyline cut with itself: its closing joint is no crossing.
TYPED_TEST(CutCurveT, AClosedCurveCutWithItselfHasNoJointCuts) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto sq = net.Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    typename TypeParam::Cut cc(*sq);
    typename TypeParam::Holder h;
    cc.CutCurveBB(h, cc, e_PAxisPosZ, CutCurveTol<T>());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CutsIn<TypeParam>(cc, i), 0) << i;
    EXPECT_EQ(TypeParam::Numbered(h), 0);
}

// A curved segment against a line: both crossings, positions on both curves.
TYPED_TEST(CutCurveT, ACurveCrossingALineTwice) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto p = net.Bezier({-1, 0.5}, {0, -1.5}, {1, 0.5}); // y = x^2 - 0.5
    auto l = net.Poly({{-2, 0}, {2, 0}}, false);
    typename TypeParam::Cut cp(*p);
    typename TypeParam::Cut cl(*l);
    typename TypeParam::Holder h;
    cp.CutCurveBB(h, cl, e_PAxisPosZ, CutCurveTol<T>());
    ASSERT_EQ(CutsIn<TypeParam>(cp, 0), 2);
    ASSERT_EQ(CutsIn<TypeParam>(cl, 0), 2);
    T const r = std::sqrt(T(0.5));
    for (int k = 0; k < 2; ++k) {
        auto const& rp = CutAt<TypeParam>(cp, 0, k);
        auto const& rl = CutAt<TypeParam>(cl, 0, k);
        T const x = k == 0 ? -r : r;
        CutCurveExpectNear(CutCurveAt(*p->Seg()[0], rp.t), CutCurveV<T>(x, 0), PosTol<T>());
        CutCurveExpectNear(CutCurveAt(*l->Seg()[0], rl.t), CutCurveV<T>(x, 0), PosTol<T>());
        CutCurveExpectNear(TypeParam::Pos(rp), CutCurveV<T>(x, 0), PosTol<T>());
        EXPECT_TRUE(TypeParam::Shared(rp, rl));
    }
    EXPECT_LT(CutAt<TypeParam>(cp, 0, 0).t, CutAt<TypeParam>(cp, 0, 1).t);
    EXPECT_EQ(TypeParam::Numbered(h), 2);
}

// A crossing exactly at an inner knot of a cubic lies at the end of one span and the start of
// the next: it is recorded once.
TYPED_TEST(CutCurveT, ACrossingAtAKnotIsRecordedOnce) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto* s = new BSplineSegment<T>(Positions<T>({{-2, 0}, {-1, 2}, {0, -1}, {1, 2}, {2, 0}}), e_p3,
                                    false);
    ASSERT_GE(s->IsoSpanCount(), 2);
    auto c = net.One(s, false);
    Vec3<T> mid = CutCurveAt(*s, T(0.5));
    ASSERT_NEAR(mid.x, T(0), T(1e-6));
    auto l = net.Poly({{0, -3}, {0, 3}}, false);
    typename TypeParam::Cut cc(*c);
    typename TypeParam::Cut cl(*l);
    typename TypeParam::Holder h;
    cc.CutCurveBB(h, cl, e_PAxisPosZ, CutCurveTol<T>());
    ASSERT_EQ(CutsIn<TypeParam>(cc, 0), 1);
    ASSERT_EQ(CutsIn<TypeParam>(cl, 0), 1);
    EXPECT_NEAR(CutAt<TypeParam>(cc, 0, 0).t, T(0.5), PosTol<T>());
    CutCurveExpectNear(TypeParam::Pos(CutAt<TypeParam>(cc, 0, 0)), mid, PosTol<T>());
}

// A line touching a curve without crossing it, where the touch lies at an iso parameter of the
// curve (here the middle of a parabola, y = x^2), and a line touching a curve at its end. The
// bubble intersections find a meeting only where two bubble chords cross; a touch elsewhere
// inside a span leaves the merged chord on one side of the line and is not found.
TYPED_TEST(CutCurveT, TangentTouchesAtIsoParametersAreFound) {
    using T = typename TypeParam::Real;
    {
        Net<T> net;
        auto p = net.Bezier({-1, 1}, {0, -1}, {1, 1});
        auto l = net.Poly({{-2, 0}, {3, 0}}, false);
        typename TypeParam::Cut cp(*p);
        typename TypeParam::Cut cl(*l);
        typename TypeParam::Holder h;
        cp.CutCurveBB(h, cl, e_PAxisPosZ, CutCurveTol<T>());
        int const n = CutsIn<TypeParam>(cp, 0);
        if constexpr (TypeParam::legacy) {
            // The legacy refinement accepts a meeting within 10 tol of the line; along a
            // tangent that reaches a little way off the touch, so that the touch may be
            // recorded more than once, always near the touch.
            ASSERT_GE(n, 1);
        } else {
            ASSERT_EQ(n, 1);
        }
        ASSERT_EQ(CutsIn<TypeParam>(cl, 0), n);
        T const loose = T(10) * std::sqrt(CutCurveTol<T>());
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(CutAt<TypeParam>(cp, 0, k).t, T(0.5), loose);
            CutCurveExpectNear(TypeParam::Pos(CutAt<TypeParam>(cp, 0, k)), CutCurveV<T>(0, 0),
                               loose);
            EXPECT_TRUE(TypeParam::Shared(CutAt<TypeParam>(cp, 0, k), CutAt<TypeParam>(cl, 0, k)));
        }
    }
    {
        // The line y = 2x - 1 touches the parabola at its end (1, 1): the line is cut there, the
        // curve's copy at its open end is dropped.
        Net<T> net;
        auto p = net.Bezier({-1, 1}, {0, -1}, {1, 1});
        auto l = net.Poly({{0, -1}, {2, 3}}, false);
        typename TypeParam::Cut cp(*p);
        typename TypeParam::Cut cl(*l);
        typename TypeParam::Holder h;
        cp.CutCurveBB(h, cl, e_PAxisPosZ, CutCurveTol<T>());
        EXPECT_EQ(CutsIn<TypeParam>(cp, 0), 0);
        ASSERT_EQ(CutsIn<TypeParam>(cl, 0), 1);
        CutCurveExpectNear(TypeParam::Pos(CutAt<TypeParam>(cl, 0, 0)), CutCurveV<T>(1, 1),
                           PosTol<T>());
    }
}

// A network of a closed square and two lines: every crossing found, pieces meet exactly.
TYPED_TEST(CutCurveT, ANetworkOfCurvesIsCutEverywhere) {
    using T = typename TypeParam::Real;
    Net<T> net;
    auto sq = net.Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    auto h1 = net.Poly({{-1, 1}, {5, 1}}, false);
    auto v1 = net.Poly({{3, -1}, {3, 5}}, false);
    typename TypeParam::Cut cs(*sq);
    typename TypeParam::Cut ch(*h1);
    typename TypeParam::Cut cv(*v1);
    typename TypeParam::Holder h;
    std::vector<typename TypeParam::Cut*> all{&cs, &ch, &cv};
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            all[i]->CutCurveBB(h, *all[j], e_PAxisPosZ, CutCurveTol<T>());
    // The square: the horizontal line crosses the left and right sides, the vertical line
    // the bottom and top.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CutsIn<TypeParam>(cs, i), 1) << i;
    EXPECT_EQ(CutsIn<TypeParam>(ch, 0), 3);
    EXPECT_EQ(CutsIn<TypeParam>(cv, 0), 3);
    EXPECT_EQ(TypeParam::Numbered(h), 5);
}

// ---- Dividing at the cuts ----------------------------------------------------------------------

namespace {

// Open polyline (0,0)-(1,0)-(2,0)-(3,0) with a crossing at x = 1.5.
template <class K>
struct OpenCase {
    using T = typename K::Real;
    Net<T> net;
    std::unique_ptr<NurbsCurve<T>> c;
    std::unique_ptr<NurbsCurve<T>> l;
    typename K::Holder h;
    std::unique_ptr<typename K::Cut> cc;
    std::unique_ptr<typename K::Cut> cl;

    OpenCase() {
        c = net.Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
        l = net.Poly({{1.5, -1}, {1.5, 1}}, false);
        cc = std::make_unique<typename K::Cut>(*c);
        cl = std::make_unique<typename K::Cut>(*l);
        cc->CutCurveBB(h, *cl, e_PAxisPosZ, CutCurveTol<T>());
    }
};

// Closed square (0,0)-(4,0)-(4,4)-(0,4), crossed by vertical lines at the given x (from below
// to the given top).
template <class K>
struct SquareCase {
    using T = typename K::Real;
    Net<T> net;
    std::unique_ptr<NurbsCurve<T>> c;
    std::vector<std::unique_ptr<NurbsCurve<T>>> lines;
    typename K::Holder h;
    std::unique_ptr<typename K::Cut> cc;

    explicit SquareCase(std::vector<std::array<double, 2>> const& xs) {
        c = net.Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
        cc = std::make_unique<typename K::Cut>(*c);
        for (auto const& x : xs) {
            lines.push_back(net.Poly({{x[0], -1}, {x[0], x[1]}}, false));
            typename K::Cut cl(*lines.back());
            cc->CutCurveBB(h, cl, e_PAxisPosZ, CutCurveTol<T>());
        }
    }
};

// The piece segments of a curve, each as (start, end) positions.
template <class T>
void ExpectChain(BaseCurve<T> const& c, std::vector<std::array<double, 4>> const& want) {
    ASSERT_EQ(c.SegCount(), static_cast<int>(want.size()));
    for (int k = 0; k < c.SegCount(); ++k) {
        BaseSegment<T> const& s = *c.Seg()[k];
        CutCurveExpectNear(s.PC(0).CalcCp(), CutCurveV<T>(want[k][0], want[k][1]), PosTol<T>());
        CutCurveExpectNear(s.PC(s.Count() - 1).CalcCp(), CutCurveV<T>(want[k][2], want[k][3]),
                           PosTol<T>());
    }
}

// Consecutive segments of a curve meet in one stored point (or, for detached ends, at one
// position).
template <class T>
void ExpectJoined(BaseCurve<T> const& c, T tol = T(0)) {
    for (int k = 0; k + 1 < c.SegCount(); ++k) {
        BaseSegment<T> const& a = *c.Seg()[k];
        BaseSegment<T> const& b = *c.Seg()[k + 1];
        PRef<T> const& e = a.PC(a.Count() - 1);
        PRef<T> const& s = b.PC(0);
        EXPECT_EQ(e.m_pnt, s.m_pnt) << k;
        EXPECT_EQ(e.m_refresh, s.m_refresh) << k;
        CutCurveExpectNear(e.CalcCp(), s.CalcCp(), tol);
    }
}

} // namespace

TYPED_TEST(CutCurveT, DivideAnOpenCurveIntoOneCurve) {
    using T = typename TypeParam::Real;
    OpenCase<TypeParam> oc;
    ASSERT_EQ(CutsIn<TypeParam>(*oc.cc, 1), 1);
    Container<BaseCurve<T>> out;
    oc.cc->DivideNew(oc.net.store, out, f_CutCurJoin, CutCurveTol<T>());
    ASSERT_EQ(out.Length(), 1);
    BaseCurve<T> const& r = *out[0];
    EXPECT_FALSE(r.m_closed);
    EXPECT_EQ(r.m_points, &oc.net.store);
    ExpectChain(r, {{0, 0, 1, 0}, {1, 0, 1.5, 0}, {1.5, 0, 2, 0}, {2, 0, 3, 0}});
    ExpectJoined(r);
    for (int k = 0; k < r.SegCount(); ++k) EXPECT_EQ(r.Seg()[k]->m_id, -1);
    // The original stored points are to be reloaded (state 0); the cut is the pieces' shared
    // point (a new point for the segment cutter).
    EXPECT_EQ(FirstP(r).m_refresh, 0);
    EXPECT_EQ(FirstP(r).m_pnt, oc.c->Seg()[0]->PC(0).m_pnt);
    EXPECT_EQ(LastP(r).m_pnt, oc.c->Seg()[2]->PC(1).m_pnt);
    if constexpr (!TypeParam::legacy) {
        EXPECT_EQ(r.Seg()[1]->PC(1).m_refresh, 3);
        EXPECT_EQ(r.Seg()[1]->PC(1).m_pnt, CutAt<TypeParam>(*oc.cc, 1, 0).newPnt);
    }
    // The cuts stay; the curve is unchanged.
    EXPECT_EQ(CutsIn<TypeParam>(*oc.cc, 1), 1);
    EXPECT_EQ(oc.c->SegCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NE(oc.cc->slots[i], nullptr); // made by the division
}

TYPED_TEST(CutCurveT, DivideAnOpenCurveWithTheSplitAndTagBits) {
    using T = typename TypeParam::Real;
    for (int flags : {1, 3}) {
        OpenCase<TypeParam> oc;
        Container<BaseCurve<T>> out;
        oc.cc->DivideNew(oc.net.store, out, static_cast<f_CutCurFlag>(flags), CutCurveTol<T>());
        ASSERT_EQ(out.Length(), 2);
        ExpectChain(*out[0], {{0, 0, 1, 0}, {1, 0, 1.5, 0}});
        ExpectChain(*out[1], {{1.5, 0, 2, 0}, {2, 0, 3, 0}});
        ExpectJoined(*out[0]);
        ExpectJoined(*out[1]);
        EXPECT_EQ(LastP(*out[0]).m_pnt, FirstP(*out[1]).m_pnt);
        EXPECT_EQ(LastP(*out[0]).m_refresh, FirstP(*out[1]).m_refresh);
        std::vector<int> const ids0 =
            flags == 3 ? std::vector<int>{0, 1} : std::vector<int>{-1, -1};
        std::vector<int> const ids1 =
            flags == 3 ? std::vector<int>{1, 2} : std::vector<int>{-1, -1};
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(out[0]->Seg()[k]->m_id, ids0[k]) << flags;
            EXPECT_EQ(out[1]->Seg()[k]->m_id, ids1[k]) << flags;
        }
    }
}

// A closed curve with one cut in the middle of a segment and the split bit: one curve from the
// cut round to the cut, closed again.
TYPED_TEST(CutCurveT, DivideAClosedCurveAtOneCut) {
    using T = typename TypeParam::Real;
    SquareCase<TypeParam> sc({{1, 2}});
    ASSERT_EQ(CutsIn<TypeParam>(*sc.cc, 0), 1);
    Container<BaseCurve<T>> out;
    sc.cc->DivideNew(sc.net.store, out, f_CutCurSplit, CutCurveTol<T>());
    ASSERT_EQ(out.Length(), 1);
    ExpectChain(*out[0], {{1, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}, {0, 0, 1, 0}});
    ExpectJoined(*out[0]);
    if constexpr (!TypeParam::legacy) {
        // The curve closes on the cut's new point.
        EXPECT_TRUE(out[0]->m_closed);
        EXPECT_EQ(FirstP(*out[0]).m_refresh, 3);
        EXPECT_EQ(LastP(*out[0]).m_pnt, FirstP(*out[0]).m_pnt);
    } else {
        // The legacy pieces meet at a detached point: re-derived, the curve is open.
        EXPECT_EQ(out[0]->m_closed, out[0]->CalcClosedLocked());
        CutCurveExpectNear(LastP(*out[0]).CalcCp(), FirstP(*out[0]).CalcCp(), T(0));
    }

    // Without the split bit: one curve through the original start, closed.
    Container<BaseCurve<T>> one;
    sc.cc->DivideNew(sc.net.store, one, f_CutCurJoin, CutCurveTol<T>());
    ASSERT_EQ(one.Length(), 1);
    ExpectChain(*one[0], {{0, 0, 1, 0}, {1, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}});
    EXPECT_TRUE(one[0]->m_closed);
}

// Two cuts and the split bit: two curves, the one through the closing joint first.
TYPED_TEST(CutCurveT, DivideAClosedCurveAtTwoCuts) {
    using T = typename TypeParam::Real;
    SquareCase<TypeParam> sc({{1, 5}});
    ASSERT_EQ(CutsIn<TypeParam>(*sc.cc, 0), 1);
    ASSERT_EQ(CutsIn<TypeParam>(*sc.cc, 2), 1);
    Container<BaseCurve<T>> out;
    sc.cc->DivideNew(sc.net.store, out, static_cast<f_CutCurFlag>(3), CutCurveTol<T>());
    ASSERT_EQ(out.Length(), 2);
    ExpectChain(*out[0], {{1, 4, 0, 4}, {0, 4, 0, 0}, {0, 0, 1, 0}});
    ExpectChain(*out[1], {{1, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 1, 4}});
    std::vector<int> const ids0{2, 3, 0};
    std::vector<int> const ids1{0, 1, 2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out[0]->Seg()[k]->m_id, ids0[k]);
        EXPECT_EQ(out[1]->Seg()[k]->m_id, ids1[k]);
    }
    for (int k = 0; k < 2; ++k) {
        ExpectJoined(*out[k]);
        EXPECT_FALSE(out[k]->m_closed);
    }
    // The two curves meet at both cuts.
    EXPECT_EQ(LastP(*out[0]).m_pnt, FirstP(*out[1]).m_pnt);
    EXPECT_EQ(LastP(*out[1]).m_pnt, FirstP(*out[0]).m_pnt);
    CutCurveExpectNear(LastP(*out[0]).CalcCp(), FirstP(*out[1]).CalcCp(), T(0));
    CutCurveExpectNear(LastP(*out[1]).CalcCp(), FirstP(*out[0]).CalcCp(), T(0));
}

// A closed curve without cuts: one curve holding all segments, closed.
TYPED_TEST(CutCurveT, DivideAClosedCurveWithoutCuts) {
    using T = typename TypeParam::Real;
    for (int flags : {0, 1, 3}) {
        SquareCase<TypeParam> sc({});
        Container<BaseCurve<T>> out;
        sc.cc->DivideNew(sc.net.store, out, static_cast<f_CutCurFlag>(flags), CutCurveTol<T>());
        ASSERT_EQ(out.Length(), 1);
        ExpectChain(*out[0], {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}});
        ExpectJoined(*out[0]);
        EXPECT_TRUE(out[0]->m_closed) << flags;
        // Each piece is a copy: the source segments stay with their curve.
        for (int k = 0; k < 4; ++k) EXPECT_NE(out[0]->Seg()[k], sc.c->Seg()[k]);
    }
}

// A cut exactly at the closing joint: no closing merge, and the pieces round the joint share
// the cut's point.
TYPED_TEST(CutCurveSegT, DivideAClosedCurveCutAtItsStartJoint) {
    using T = TypeParam;
    using K = SegKind<T>;
    Net<T> net;
    auto sq = net.Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    {
        CutCurveSeg<T> cc(*sq);
        auto rec = K::MakeRec(CutCurveV<T>(0, 0), T(0));
        rec.newPnt = 7;
        EXPECT_FALSE(cc.AddFootCutThresh(rec, 0, T(0)));
        Container<BaseCurve<T>> out;
        cc.DivideNew(net.store, out, f_CutCurSplit, CutCurveTol<T>());
        ASSERT_EQ(out.Length(), 1);
        ExpectChain(*out[0], {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}});
        EXPECT_EQ(FirstP(*out[0]).m_pnt, 7);
        EXPECT_EQ(FirstP(*out[0]).m_refresh, 3);
        EXPECT_EQ(LastP(*out[0]).m_pnt, 7); // took the cut's point in the joint pass
        EXPECT_EQ(LastP(*out[0]).m_refresh, 3);
        EXPECT_TRUE(out[0]->m_closed);
    }
    {
        CutCurveSeg<T> cc(*sq);
        auto r0 = K::MakeRec(CutCurveV<T>(0, 0), T(0));
        r0.newPnt = 7;
        auto r2 = K::MakeRec(CutCurveV<T>(2, 4), T(0.5));
        r2.newPnt = 8;
        cc.AddFootCutThresh(r0, 0, T(0));
        cc.AddFootCutThresh(r2, 2, T(0));
        Container<BaseCurve<T>> out;
        cc.DivideNew(net.store, out, f_CutCurSplit, CutCurveTol<T>());
        ASSERT_EQ(out.Length(), 2); // no merge
        ExpectChain(*out[0], {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 2, 4}});
        ExpectChain(*out[1], {{2, 4, 0, 4}, {0, 4, 0, 0}});
        EXPECT_EQ(FirstP(*out[0]).m_pnt, 7);
        EXPECT_EQ(LastP(*out[0]).m_pnt, 8);
        EXPECT_EQ(FirstP(*out[1]).m_pnt, 8);
        EXPECT_EQ(LastP(*out[1]).m_pnt, 7);
        EXPECT_EQ(LastP(*out[1]).m_refresh, 3);
    }
    {
        // The same joint cut held by the last segment's end.
        CutCurveSeg<T> cc(*sq);
        auto r3 = K::MakeRec(CutCurveV<T>(0, 0), T(1));
        r3.newPnt = 9;
        auto r1 = K::MakeRec(CutCurveV<T>(4, 2), T(0.5));
        r1.newPnt = 10;
        cc.AddFootCutThresh(r3, 3, T(0));
        cc.AddFootCutThresh(r1, 1, T(0));
        Container<BaseCurve<T>> out;
        cc.DivideNew(net.store, out, f_CutCurSplit, CutCurveTol<T>());
        ASSERT_EQ(out.Length(), 2);
        ExpectChain(*out[0], {{0, 0, 4, 0}, {4, 0, 4, 2}});
        ExpectChain(*out[1], {{4, 2, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}});
        EXPECT_EQ(FirstP(*out[0]).m_pnt, 9); // took the cut's point in the joint pass
        EXPECT_EQ(FirstP(*out[0]).m_refresh, 3);
        EXPECT_EQ(LastP(*out[1]).m_pnt, 9);
    }
}

// Two collinear lines that overlap: each is divided where the other's end lies inside it, and
// the pieces on both sides of that cut meet in one new numbered point.
TYPED_TEST(CutCurveSegT, OverlappingLinesAreDividedAtEachOthersEnds) {
    using T = TypeParam;
    Net<T> net;
    auto a = net.Poly({{0, 0}, {4, 0}}, false);
    auto b = net.Poly({{6, 0}, {1, 0}}, false);
    CutCurveSeg<T> ca(*a);
    CutCurveSeg<T> cb(*b);
    NewPntCnt cnt;
    ca.CutCurveBB(cnt, cb, e_PAxisPosZ, CutCurveTol<T>());
    struct Case {
        CutCurveSeg<T>* cc;
        std::vector<std::array<double, 4>> pieces;
    } const cases[] = {
        {&ca, {{0, 0, 1, 0}, {1, 0, 4, 0}}},
        {&cb, {{6, 0, 4, 0}, {4, 0, 1, 0}}},
    };
    std::vector<int> joints;
    for (Case const& c : cases) {
        Container<BaseCurve<T>> out;
        c.cc->DivideNew(net.store, out, f_CutCurSplit, CutCurveTol<T>());
        ASSERT_EQ(out.Length(), 2);
        ExpectChain(*out[0], {c.pieces[0]});
        ExpectChain(*out[1], {c.pieces[1]});
        // The pieces add up to the whole line.
        double const whole =
            (c.cc->curve->Seg()[0]->PC(1).CalcCp() - c.cc->curve->Seg()[0]->PC(0).CalcCp())
                .Length();
        double const sum = (LastP(*out[0]).CalcCp() - FirstP(*out[0]).CalcCp()).Length() +
                           (LastP(*out[1]).CalcCp() - FirstP(*out[1]).CalcCp()).Length();
        EXPECT_NEAR(sum, whole, PosTol<T>());
        // Both sides of the cut name one new point.
        EXPECT_EQ(LastP(*out[0]).m_refresh, 3);
        EXPECT_EQ(FirstP(*out[1]).m_refresh, 3);
        EXPECT_GE(LastP(*out[0]).m_pnt, 0);
        EXPECT_EQ(LastP(*out[0]).m_pnt, FirstP(*out[1]).m_pnt);
        joints.push_back(LastP(*out[0]).m_pnt);
    }
    // Two different places, two different points.
    EXPECT_NE(joints[0], joints[1]);
    EXPECT_EQ(cnt.m_next, 2);
}

// The legacy division at a joint cut: no merge either.
TYPED_TEST(CutCurveLegT, DivideAClosedCurveCutAtItsStartJoint) {
    using T = TypeParam;
    using K = LegKind<T>;
    Net<T> net;
    auto sq = net.Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    CutCurveLeg<T> cc(*sq);
    cc.AddFootCutThresh(K::MakeRec(CutCurveV<T>(0, 0), T(0)), 0, T(0));
    cc.AddFootCutThresh(K::MakeRec(CutCurveV<T>(2, 4), T(0.5)), 2, T(0));
    Container<BaseCurve<T>> out;
    cc.DivideNew(net.store, out, f_CutCurSplit, CutCurveTol<T>());
    ASSERT_EQ(out.Length(), 2);
    ExpectChain(*out[0], {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 2, 4}});
    ExpectChain(*out[1], {{2, 4, 0, 4}, {0, 4, 0, 0}});
}

// A segment whose cut list is out of order gives no pieces and adds nothing, also when it is
// the first segment.
TYPED_TEST(CutCurveSegT, ASegmentThatCannotBeDividedAddsNothing) {
    using T = TypeParam;
    using K = SegKind<T>;
    for (int bad : {0, 1}) {
        Net<T> net;
        auto c = net.Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
        CutCurveSeg<T> cc(*c);
        SegCutEdg<T>* e = cc.CutSegDefer(bad);
        for (double t : {0.7, 0.3}) {
            auto* r = new SegCut<T, Vec3<T>>(K::MakeRec(CutCurveAt(*c->Seg()[bad], T(t)), T(t)));
            e->cuts.m_items =
                MoveItemToCont(e->cuts.m_items, e->cuts.m_count, e->cuts.m_capacity, r, 2);
        }
        for (int flags : {0, 1}) {
            Container<BaseCurve<T>> out;
            cc.DivideNew(net.store, out, static_cast<f_CutCurFlag>(flags), CutCurveTol<T>());
            ASSERT_EQ(out.Length(), 1) << bad << flags;
            if (bad == 0)
                ExpectChain(*out[0], {{1, 0, 2, 0}, {2, 0, 3, 0}});
            else
                ExpectChain(*out[0], {{0, 0, 1, 0}, {2, 0, 3, 0}});
        }
    }
}

// Curves already in the output container are left alone.
TYPED_TEST(CutCurveT, DivideLeavesEarlierOutputAlone) {
    using T = typename TypeParam::Real;
    SquareCase<TypeParam> sc({{1, 5}});
    Container<BaseCurve<T>> out;
    auto other = sc.net.Poly({{10, 10}, {11, 10}}, false);
    BaseCurve<T>* const first = other.release();
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, first, 4);
    sc.cc->DivideNew(sc.net.store, out, f_CutCurSplit, CutCurveTol<T>());
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(out[0], first);
    ExpectChain(*out[0], {{10, 10, 11, 10}});
    ExpectChain(*out[1], {{1, 4, 0, 4}, {0, 4, 0, 0}, {0, 0, 1, 0}});
    ExpectChain(*out[2], {{1, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 1, 4}});
}

TYPED_TEST(CutCurveT, DivideAnEmptyCurveGivesNothing) {
    using T = typename TypeParam::Real;
    Net<T> net;
    NurbsCurve<T> empty(net.store);
    typename TypeParam::Cut cc(empty);
    Container<BaseCurve<T>> out;
    cc.DivideNew(net.store, out, static_cast<f_CutCurFlag>(3), CutCurveTol<T>());
    EXPECT_EQ(out.Length(), 0);
}

// A closed curve of two cubic arcs (joined at shared stored points) cut twice on its lower
// arc: two curves meeting exactly at the cuts, the one through the closing joint first.
TYPED_TEST(CutCurveT, DivideACurvedClosedCurve) {
    using T = typename TypeParam::Real;
    Net<T> net;
    PntPos<T> const e0 = net.Ref({2, 0});
    PntPos<T> const e1 = net.Ref({-2, 0});
    auto* up = new BSplineSegment<T>();
    up->AllocBezier(e0, net.Ref({2, 2.6}), net.Ref({-2, 2.6}), e1);
    auto* lo = new BSplineSegment<T>();
    lo->AllocBezier(e1, net.Ref({-2, -2.6}), net.Ref({2, -2.6}), e0);
    Container<BaseSegment<T>> segs;
    for (BaseSegment<T>* x : {static_cast<BaseSegment<T>*>(up), static_cast<BaseSegment<T>*>(lo)})
        segs.m_items = MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity, x, 2);
    auto c = std::make_unique<NurbsCurve<T>>(net.store, segs, true);
    c->RefreshClosed();
    ASSERT_TRUE(c->m_closed);
    auto l = net.Poly({{-3, -0.25}, {3, -0.25}}, false);
    typename TypeParam::Cut cc(*c);
    typename TypeParam::Cut cl(*l);
    typename TypeParam::Holder h;
    cc.CutCurveBB(h, cl, e_PAxisPosZ, CutCurveTol<T>());
    EXPECT_EQ(CutsIn<TypeParam>(cc, 0), 0);
    ASSERT_EQ(CutsIn<TypeParam>(cc, 1), 2);
    Container<BaseCurve<T>> out;
    cc.DivideNew(net.store, out, static_cast<f_CutCurFlag>(3), CutCurveTol<T>());
    ASSERT_EQ(out.Length(), 2);
    ASSERT_EQ(out[0]->SegCount(), 3); // after the last cut, the upper arc, before the first cut
    ASSERT_EQ(out[1]->SegCount(), 1); // between the cuts
    EXPECT_EQ(out[0]->Seg()[0]->m_id, 1);
    EXPECT_EQ(out[0]->Seg()[1]->m_id, 0);
    EXPECT_EQ(out[0]->Seg()[2]->m_id, 1);
    CutCurveExpectNear(FirstP(*out[1]).CalcCp().x < 0 ? FirstP(*out[1]).CalcCp()
                                                      : LastP(*out[1]).CalcCp(),
                       CutCurveAt(*lo, CutAt<TypeParam>(cc, 1, 0).t), PosTol<T>());
    for (int k = 0; k < 2; ++k) {
        BaseCurve<T> const& r = *out[k];
        ExpectJoined(r, PosTol<T>());
        EXPECT_NEAR(FirstP(r).CalcCp().y, T(-0.25), PosTol<T>());
        EXPECT_NEAR(LastP(r).CalcCp().y, T(-0.25), PosTol<T>());
        CutCurveExpectNear(LastP(r).CalcCp(), FirstP(*out[1 - k]).CalcCp(), PosTol<T>());
        EXPECT_EQ(LastP(r).m_pnt, FirstP(*out[1 - k]).m_pnt);
        // The pieces follow the original arcs.
        for (int j = 0; j < r.SegCount(); ++j) {
            BaseSegment<T> const& s = *r.Seg()[j];
            BaseSegment<T> const& src = s.m_id == 0 ? static_cast<BaseSegment<T> const&>(*up)
                                                    : static_cast<BaseSegment<T> const&>(*lo);
            Vec3<T> const mid = CutCurveAt(s, (s.StartT() + s.EndT()) / T(2));
            Vec3<T> const foot = CutCurveAt(src, (s.StartT() + s.EndT()) / T(2));
            CutCurveExpectNear(mid, foot, T(100) * PosTol<T>());
        }
    }
}

// The legacy division cuts a periodic segment at its cuts only, its pieces running through
// the segment's start: two cuts give two curves.
TYPED_TEST(CutCurveLegT, DivideAPeriodicCurveAtTwoCuts) {
    using T = TypeParam;
    Net<T> net;
    auto* s = new BSplineSegment<T>(
        Positions<T>(
            {{2, 0}, {1.4, 1.4}, {0, 2}, {-1.4, 1.4}, {-2, 0}, {-1.4, -1.4}, {0, -2}, {1.4, -1.4}}),
        e_p3, true);
    auto c = net.One(s, true);
    auto l = net.Poly({{-3, 0.25}, {3, 0.25}}, false);
    CutCurveLeg<T> cc(*c);
    CutCurveLeg<T> cl(*l);
    Container<Index> h;
    cc.CutCurveBB(h, cl, e_PAxisPosZ, CutCurveTol<T>());
    ASSERT_EQ(CutsIn<LegKind<T>>(cc, 0), 2);
    Container<BaseCurve<T>> out;
    cc.DivideNew(net.store, out, f_CutCurSplit, CutCurveTol<T>());
    ASSERT_EQ(out.Length(), 2);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(out[k]->SegCount(), 1);
        EXPECT_NEAR(FirstP(*out[k]).CalcCp().y, T(0.25), PosTol<T>());
        EXPECT_NEAR(LastP(*out[k]).CalcCp().y, T(0.25), PosTol<T>());
        CutCurveExpectNear(LastP(*out[k]).CalcCp(), FirstP(*out[1 - k]).CalcCp(), PosTol<T>());
    }
}

// ---- Point and curve inside tests (legacy cutter) -----------------------------------------------

namespace {

template <class T>
struct InsideCase {
    double x, y;
    bool inside;
    char const* what;
};

} // namespace

TYPED_TEST(CutCurveLegT, PointsInsideAndOutsideASquare) {
    using T = TypeParam;
    Net<T> net;
    auto sq = net.Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    CutCurveLeg<T> cc(*sq);
    T const tol = CutCurveTol<T>();
    std::vector<InsideCase<T>> const cases{
        {1, 3, true, "inside"},
        {3, 1, true, "inside, probe through the top edge"},
        {2, 2, true, "probe through the far corner"},
        {0.5, 0.5, true, "probe through the far corner, near a vertex"},
        {5, 2, false, "outside the box"},
        {-1, -1, false, "outside the box, below"},
        {2, 0, false, "on the bottom edge"},
        {0, 2, false, "on the left edge"},
        {2, 4, false, "on the top edge"},
        {4, 2, false, "on the right edge"},
        {0, 0, false, "on the start vertex"},
        {4, 4, false, "on the far corner"},
        {4, 0, false, "on a vertex"},
        {2, double(tol) * 0.5, false, "within tol of the bottom edge"},
    };
    for (auto const& cs : cases)
        EXPECT_EQ(cc.IsPntInsideBB(CutCurveV<T>(cs.x, cs.y), e_PAxisPosZ, tol), cs.inside)
            << cs.what;
    // No probe cut stays behind: no list was made.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cc.slots[i], nullptr) << i;
}

// An L-shaped region: the probe from a point in the notch meets nothing; from the inner leg it
// leaves through the reflex corner.
TYPED_TEST(CutCurveLegT, PointsInsideAndOutsideAnLShape) {
    using T = TypeParam;
    Net<T> net;
    auto L = net.Poly({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, true);
    CutCurveLeg<T> cc(*L);
    T const tol = CutCurveTol<T>();
    std::vector<InsideCase<T>> const cases{
        {3, 3, false, "in the notch"},         {1, 1, true, "probe through the reflex corner"},
        {3, 1, true, "in the right leg"},      {1, 3, true, "in the upper leg"},
        {3, 2, false, "on the notch edge"},    {2, 3, false, "on the other notch edge"},
        {2, 2, false, "on the reflex corner"},
    };
    for (auto const& cs : cases)
        EXPECT_EQ(cc.IsPntInsideBB(CutCurveV<T>(cs.x, cs.y), e_PAxisPosZ, tol), cs.inside)
            << cs.what;
}

// Probes that touch the curve at a vertex without crossing it: a diamond seen from a point
// outside whose probe grazes its right vertex, and a region with a notch whose bottom vertex
// the probe from an inside point grazes before it leaves through the far corner.
TYPED_TEST(CutCurveLegT, ProbesGrazingAVertexDoNotCount) {
    using T = TypeParam;
    Net<T> net;
    auto diamond = net.Poly({{2, 0}, {4, 2}, {2, 4}, {0, 2}}, true);
    CutCurveLeg<T> cd(*diamond);
    EXPECT_FALSE(cd.IsPntInsideBB(CutCurveV<T>(3.8, 0.8), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_TRUE(cd.IsPntInsideBB(CutCurveV<T>(2, 2), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_TRUE(cd.IsPntInsideBB(CutCurveV<T>(3.5, 2), e_PAxisPosZ, CutCurveTol<T>()));

    auto notch = net.Poly({{0, 0}, {6, 0}, {6, 6}, {4, 6}, {3, 3}, {2, 6}, {0, 6}}, true);
    CutCurveLeg<T> cn(*notch);
    EXPECT_TRUE(cn.IsPntInsideBB(CutCurveV<T>(2, 2), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_TRUE(cn.IsPntInsideBB(CutCurveV<T>(1, 1), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_FALSE(
        cn.IsPntInsideBB(CutCurveV<T>(3, 5), e_PAxisPosZ, CutCurveTol<T>())); // in the notch
    EXPECT_TRUE(cn.IsPntInsideBB(CutCurveV<T>(5, 5), e_PAxisPosZ, CutCurveTol<T>()));
    // The closing joint of the chain is a vertex like the others.
    auto closing = net.Poly({{4, 2}, {2, 4}, {0, 2}, {2, 0}}, true);
    CutCurveLeg<T> cc(*closing);
    EXPECT_FALSE(cc.IsPntInsideBB(CutCurveV<T>(3.8, 0.8), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_TRUE(cc.IsPntInsideBB(CutCurveV<T>(2, 2), e_PAxisPosZ, CutCurveTol<T>()));
}

// The inside test leaves this cut state as it was: earlier cuts stay, no new ones appear.
TYPED_TEST(CutCurveLegT, TheInsideTestLeavesTheCutStateAlone) {
    using T = TypeParam;
    Net<T> net;
    auto sq = net.Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    auto l = net.Poly({{1, -1}, {1, 5}}, false);
    CutCurveLeg<T> cc(*sq);
    CutCurveLeg<T> cl(*l);
    Container<Index> h;
    cc.CutCurveBB(h, cl, e_PAxisPosZ, CutCurveTol<T>());
    std::vector<int> before;
    std::vector<CutSegLeg<T>*> lists;
    for (int i = 0; i < 4; ++i) {
        before.push_back(CutsIn<LegKind<T>>(cc, i));
        lists.push_back(cc.slots[i]);
    }
    EXPECT_TRUE(cc.IsPntInsideBB(CutCurveV<T>(3, 1), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_FALSE(cc.IsPntInsideBB(CutCurveV<T>(3, 0), e_PAxisPosZ, CutCurveTol<T>()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cc.slots[i], lists[i]) << i;
        EXPECT_EQ(CutsIn<LegKind<T>>(cc, i), before[i]) << i;
    }
    // The division still sees only the real cuts.
    Container<BaseCurve<T>> out;
    cc.DivideNew(net.store, out, f_CutCurSplit, CutCurveTol<T>());
    EXPECT_EQ(out.Length(), 2);
}

TYPED_TEST(CutCurveLegT, OpenCurvesPerspectiveAxesAndBadPointsAreNeverInside) {
    using T = TypeParam;
    Net<T> net;
    auto open = net.Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, false);
    CutCurveLeg<T> co(*open);
    EXPECT_FALSE(co.IsPntInsideBB(CutCurveV<T>(1, 1), e_PAxisPosZ, CutCurveTol<T>()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(co.slots[i], nullptr);

    auto sq = net.Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    CutCurveLeg<T> cc(*sq);
    EXPECT_TRUE(cc.IsPntInsideBB(CutCurveV<T>(1, 1.5), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_FALSE(cc.IsPntInsideBB(CutCurveV<T>(1, 1.5), static_cast<e_PAxis>(6), CutCurveTol<T>()));
    EXPECT_FALSE(cc.IsPntInsideBB(CutCurveV<T>(1, 1.5), static_cast<e_PAxis>(7), CutCurveTol<T>()));
    EXPECT_FALSE(
        cc.IsPntInsideBB(CutCurveV<T>(1, 1.5), static_cast<e_PAxis>(-1), CutCurveTol<T>()));
    T const nan = std::numeric_limits<T>::quiet_NaN();
    EXPECT_FALSE(cc.IsPntInsideBB(Vec3<T>(nan, T(1), T(0)), e_PAxisPosZ, CutCurveTol<T>()));
    // The depth of the point does not matter, nor its side of the view.
    EXPECT_TRUE(cc.IsPntInsideBB(CutCurveV<T>(1, 1.5, 50), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_TRUE(
        cc.IsPntInsideBB(CutCurveV<T>(1, 1.5, -50), static_cast<e_PAxis>(5), CutCurveTol<T>()));
    EXPECT_FALSE(cc.IsPntInsideBB(CutCurveV<T>(2, 0, 50), e_PAxisPosZ, CutCurveTol<T>()));
}

// A region in the XZ plane seen along Y.
TYPED_TEST(CutCurveLegT, InsideInAnotherViewPlane) {
    using T = TypeParam;
    Net<T> net;
    auto sq = net.Poly3({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
    CutCurveLeg<T> cc(*sq);
    EXPECT_TRUE(cc.IsPntInsideBB(CutCurveV<T>(1, 7, 3), e_PAxisPosY, CutCurveTol<T>()));
    EXPECT_FALSE(cc.IsPntInsideBB(CutCurveV<T>(5, 0, 3), e_PAxisPosY, CutCurveTol<T>()));
    EXPECT_FALSE(
        cc.IsPntInsideBB(CutCurveV<T>(1, 0, 3), static_cast<e_PAxis>(0), CutCurveTol<T>()));
}

// A curved closed curve: its box is the box of its control points, wider than the curve.
TYPED_TEST(CutCurveLegT, PointsInsideACurvedClosedCurve) {
    using T = TypeParam;
    Net<T> net;
    auto* s = new BSplineSegment<T>(
        Positions<T>(
            {{2, 0}, {1.4, 1.4}, {0, 2}, {-1.4, 1.4}, {-2, 0}, {-1.4, -1.4}, {0, -2}, {1.4, -1.4}}),
        e_p3, true);
    auto c = net.One(s, true);
    CutCurveLeg<T> cc(*c);
    EXPECT_TRUE(cc.IsPntInsideBB(CutCurveV<T>(0, 0), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_TRUE(cc.IsPntInsideBB(CutCurveV<T>(-0.5, 0.7), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_FALSE(cc.IsPntInsideBB(CutCurveV<T>(1.9, 1.9), e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_FALSE(cc.IsPntInsideBB(CutCurveV<T>(-1.9, -1.9), e_PAxisPosZ, CutCurveTol<T>()));
    // A point of the curve itself.
    Vec3<T> on = CutCurveAt(*s, T(0.3) * (s->StartT() + s->EndT()));
    EXPECT_FALSE(cc.IsPntInsideBB(on, e_PAxisPosZ, CutCurveTol<T>()));
}

TYPED_TEST(CutCurveLegT, CurvesInsideACurve) {
    using T = TypeParam;
    Net<T> net;
    auto sq = net.Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    auto in = net.Poly({{1, 1}, {2, 1}, {2, 2}}, true);
    auto out = net.Poly({{5, 1}, {6, 1}, {6, 2}}, true);
    auto crossing = net.Poly({{3, 3}, {5, 3}}, false);
    auto onEdge = net.Poly({{2, 0}, {2, -1}}, false);
    NurbsCurve<T> empty(net.store);
    CutCurveLeg<T> cc(*sq);
    EXPECT_TRUE(cc.IsCurveInsideBB(*in, e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_FALSE(cc.IsCurveInsideBB(*out, e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_TRUE(
        cc.IsCurveInsideBB(*crossing, e_PAxisPosZ, CutCurveTol<T>())); // only its start counts
    EXPECT_FALSE(cc.IsCurveInsideBB(*onEdge, e_PAxisPosZ, CutCurveTol<T>()));
    EXPECT_FALSE(cc.IsCurveInsideBB(empty, e_PAxisPosZ, CutCurveTol<T>()));
}

// ---- Long curves ----------------------------------------------------------------------------

namespace {

// The segment box test of the cutter: apart by more than tol in a view-plane coordinate (in
// any coordinate for the perspective axes).
template <class T>
bool LongCutApart(BBox<T> const& a, BBox<T> const& b, e_PAxis axis, T tol) {
    auto apart = [&](int c) { return b.min[c] - tol > a.max[c] || a.min[c] - tol > b.max[c]; };
    if (IsOrthoPAxis(axis)) return apart(s_xpaxis[axis]) || apart(s_ypaxis[axis]);
    return apart(0) || apart(1) || apart(2);
}

// Every pair of segments, j then k ascending, as a cut of two short curves goes.
template <class K>
void LongCutEveryPair(typename K::Holder& h, typename K::Cut& a, typename K::Cut& b, e_PAxis axis,
                      typename K::Real tol) {
    bool const same = a.curve == b.curve;
    for (int j = 0; j < a.curve->SegCount(); ++j)
        for (int k = 0; k < b.curve->SegCount(); ++k) {
            auto const* sa = a.curve->Seg()[j];
            auto const* sb = b.curve->Seg()[k];
            if (LongCutApart(sa->m_box, sb->m_box, axis, tol)) continue;
            auto* e = a.CutSegDefer(j);
            auto* f = b.CutSegDefer(k);
            e->IntersectSeg(h, *f, same, axis, tol);
            a.ReduceDupliciteStartEndCuts(j);
            b.ReduceDupliciteStartEndCuts(k);
        }
}

// Per slot: whether its list was made, and per cut its parameter and the number of the
// crossing it belongs to, crossings numbered in the order first met over the given states.
template <class K>
std::vector<std::vector<double>> LongCutDump(std::vector<typename K::Cut*> const& states) {
    std::vector<typename K::Rec const*> firsts;
    std::vector<std::vector<double>> out;
    for (auto* s : states)
        for (int i = 0; i < s->SlotCount(); ++i) {
            std::vector<double> row;
            row.push_back(s->slots[i] == nullptr ? -1.0 : double(CutsIn<K>(*s, i)));
            for (int k = 0; k < CutsIn<K>(*s, i); ++k) {
                auto const& r = CutAt<K>(*s, i, k);
                int id = -1;
                for (std::size_t f = 0; f < firsts.size() && id < 0; ++f)
                    if (K::Shared(*firsts[f], r)) id = int(f);
                if (id < 0) {
                    id = int(firsts.size());
                    firsts.push_back(&r);
                }
                row.push_back(double(r.t));
                row.push_back(id);
            }
            out.push_back(row);
        }
    return out;
}

// A closed random walk of n corners that crosses itself often, with straight runs along
// earlier edges, corners repeated in place, corners placed on earlier edges or half of near
// from them (whose boxes touch only within the tolerance near). It runs in
// the view plane of axis, a little off it in depth; in the perspective views in the plane
// z = 0, where the segments meet in space.
std::vector<std::array<double, 3>> LongCutWalk(unsigned seed, int n, e_PAxis axis, double near) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<std::array<double, 3>> p; // in-plane x, in-plane y, depth
    for (int k = 0; k < n; ++k) {
        int const c = k < 2 ? 9 : kind(rng);
        // Mostly short steps, now and then a long jump across.
        double const reach = c == 9 ? 1.0 : 0.2;
        std::array<double, 3> q{reach * u(rng), reach * u(rng), 0.01 * u(rng)};
        if (k > 0 && c != 9) q = {p.back()[0] + q[0], p.back()[1] + q[1], q[2]};
        if (c == 0) q = p.back(); // a zero-length edge
        if (c == 1) {             // on through the last edge's line
            auto const &a = p[p.size() - 2], &b = p.back();
            q = {2 * b[0] - a[0], 2 * b[1] - a[1], b[2]};
        }
        if (c == 2) { // onto the middle of an earlier edge
            std::size_t const e = std::size_t(k - 1) / 2;
            q = {(p[e][0] + p[e + 1][0]) / 2, (p[e][1] + p[e + 1][1]) / 2, p[e][2]};
        }
        if (c == 3) { // just off an earlier corner, squarely apart
            std::size_t const e = std::size_t(k - 1) / 2;
            q = {p[e][0] + 0.5 * near, p[e][1] + 0.5 * near, p[e][2]};
        }
        p.push_back(q);
    }
    for (auto& q : p) {
        if (!IsOrthoPAxis(axis)) {
            q[2] = 0.0;
            continue;
        }
        std::array<double, 3> w{};
        w[std::size_t(s_xpaxis[axis])] = q[0];
        w[std::size_t(s_ypaxis[axis])] = q[1];
        w[std::size_t(3 - s_xpaxis[axis] - s_ypaxis[axis])] = q[2];
        q = w;
    }
    return p;
}

} // namespace

// A long curve's segments meet only where their boxes do: the cuts, the crossings they share
// and the holder's count are those of trying every pair, on random self-crossing walks cut
// with themselves and with each other, in a plan view and along the perspective axis.
TYPED_TEST(CutCurveT, LongCurvesAreCutAsByEveryPair) {
    using K = TypeParam;
    using T = typename K::Real;
    for (int n : {9, 40, 200})
        for (unsigned seed : {1u, 2u, 3u})
            for (e_PAxis axis : {e_PAxisPosZ, e_PAxisPosY, e_PAxis(6)}) {
                SCOPED_TRACE(std::to_string(n) + " corners, seed " + std::to_string(seed) +
                             ", axis " + std::to_string(int(axis)));
                Net<T> net;
                T const tol = CutCurveTol<T>();
                auto a = net.Poly3(LongCutWalk(seed, n, axis, double(tol)), true);
                auto b = net.Poly3(LongCutWalk(seed + 10, n / 2 + 9, axis, double(tol)), false);

                typename K::Cut self(*a);
                typename K::Holder h;
                self.CutCurveBB(h, self, axis, tol);
                typename K::Cut selfRef(*a);
                typename K::Holder hRef;
                LongCutEveryPair<K>(hRef, selfRef, selfRef, axis, tol);
                EXPECT_EQ(LongCutDump<K>({&self}), LongCutDump<K>({&selfRef}));
                EXPECT_EQ(K::Numbered(h), K::Numbered(hRef));
                if (n >= 40) {
                    EXPECT_GT(K::Numbered(h), n / 8); // the long walks cross often
                }

                typename K::Cut ca(*a), cb(*b), caRef(*a), cbRef(*b);
                typename K::Holder h2, h2Ref;
                ca.CutCurveBB(h2, cb, axis, tol);
                LongCutEveryPair<K>(h2Ref, caRef, cbRef, axis, tol);
                EXPECT_EQ(LongCutDump<K>({&ca, &cb}), LongCutDump<K>({&caRef, &cbRef}));
                EXPECT_EQ(K::Numbered(h2), K::Numbered(h2Ref));
            }
}
