// The curve's topology: walks over points and segments, the shared joint points and the
// previous shared position, and the edge questions.

#include "NurbsCurveKit.h"
#include "geom/elem/Nurbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

template <class T>
class CurveTopoT : public ::testing::Test {};
TYPED_TEST_SUITE(CurveTopoT, CurveRealTypes);

namespace {

using Pos = std::pair<int, int>; // (segment, point)

// Visits the record, then steps while the step answers true; the positions visited and the
// record where the walk left it.
template <class Step>
std::vector<Pos> Walk(Step step, PntTopo& t) {
    std::vector<Pos> out;
    for (int guard = 0; guard < 1000; ++guard) {
        out.emplace_back(t.m_edg, t.m_pt);
        if (!step(t)) break;
    }
    return out;
}

PntTopo CurveTopoAt(int edg, int pt) {
    PntTopo t;
    t.m_edg = edg;
    t.m_pt = pt;
    return t;
}

// The positions of a pair's two references within the curve, (-1, -1) for none.
template <class T, class R>
std::pair<Pos, Pos> Locate(NurbsCurve<T> const& c, ShaPRef<T, R> const& sha) {
    auto find = [&c](R* r) {
        if (r == nullptr) return Pos(-1, -1);
        for (int e = 0; e < c.SegCount(); ++e)
            for (int k = 0; k < c.Seg()[e]->Count(); ++k)
                if (&c.Seg()[e]->PC(k) == r) return Pos(e, k);
        return Pos(-2, -2);
    };
    return {find(sha.m_p), find(sha.m_twin)};
}

} // namespace

TYPED_TEST(CurveTopoT, OpenAndClosedChainWalks) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.BSpline({3, 4, 5, 6, 7}, 3)}, false);
    auto walkP = [&c](PntTopo& t) { return c->IterElemP(t); };
    auto walkLp = [&c](PntTopo& t) { return c->IterElemLpEdgPnt(t); };
    auto walkSha = [&c](PntTopo& t) { return c->IterElemShaP(t); };
    auto walkEdgPnt = [&c](PntTopo& t) { return c->IterElemEdgPnt(t); };

    PntTopo t;
    std::vector<Pos> const all = Walk(walkP, t);
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[3], Pos(0, 3));
    EXPECT_EQ(all[4], Pos(1, 0));
    EXPECT_EQ(all[8], Pos(1, 4));
    EXPECT_EQ(Pos(t.m_edg, t.m_pt), Pos(0, 0)); // back at the start
    EXPECT_EQ(Walk(walkEdgPnt, t), all);
    EXPECT_EQ(c->CalcPRefCount(), 9);

    // Each stored point once: the joint (0, 3) is left out, the open end kept.
    std::vector<Pos> const lp = Walk(walkLp, t);
    ASSERT_EQ(lp.size(), 8u);
    EXPECT_EQ(lp[3], Pos(1, 0));
    EXPECT_EQ(lp.back(), Pos(1, 4));
    EXPECT_EQ(Walk(walkSha, t), lp);
    std::vector<int> pnts;
    for (Pos p : lp) pnts.push_back(c->Pnt(CurveTopoAt(p.first, p.second)));
    EXPECT_EQ(pnts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // Open ends have no partner; the joint pairs its two references.
    EXPECT_EQ(Locate(*c, c->ShaPC(CurveTopoAt(0, 0))), std::make_pair(Pos(0, 0), Pos(-1, -1)));
    EXPECT_EQ(Locate(*c, c->ShaPC(CurveTopoAt(1, 4))), std::make_pair(Pos(1, 4), Pos(-1, -1)));
    EXPECT_EQ(Locate(*c, c->ShaPC(CurveTopoAt(0, 3))), std::make_pair(Pos(0, 3), Pos(1, 0)));
    EXPECT_EQ(Locate(*c, c->ShaPC(CurveTopoAt(1, 0))), std::make_pair(Pos(1, 0), Pos(0, 3)));
    EXPECT_EQ(Locate(*c, c->ShaPC(CurveTopoAt(1, 2))), std::make_pair(Pos(1, 2), Pos(-1, -1)));

    // Closed: the closing joint is visited once and paired across the ends.
    auto d = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.BSpline({3, 4, 5, 6, 0}, 3)}, true);
    auto walkLpD = [&d](PntTopo& t) { return d->IterElemLpEdgPnt(t); };
    std::vector<Pos> const lpd = Walk(walkLpD, t);
    ASSERT_EQ(lpd.size(), 7u);
    EXPECT_EQ(lpd.back(), Pos(1, 3));
    EXPECT_EQ(Locate(*d, d->ShaPC(CurveTopoAt(0, 0))), std::make_pair(Pos(0, 0), Pos(1, 4)));
    EXPECT_EQ(Locate(*d, d->ShaPC(CurveTopoAt(1, 4))), std::make_pair(Pos(1, 4), Pos(0, 0)));

    // The mutable pair names the same references and writes through them.
    ShaPRef<T> m = d->ShaPM(CurveTopoAt(1, 4));
    ASSERT_NE(m.m_twin, nullptr);
    EXPECT_EQ(m.m_p, &d->PM(CurveTopoAt(1, 4)));
    EXPECT_EQ(m.m_twin, &d->PM(CurveTopoAt(0, 0)));
    m.m_twin->m_refresh = 3;
    EXPECT_EQ(d->PC(CurveTopoAt(0, 0)).m_refresh, 3);
}

TYPED_TEST(CurveTopoT, PeriodicSingleSegment) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, true)}, true);
    BaseSegment<T> const& s = *c->Seg()[0];
    ASSERT_EQ(s.Count(), 7);
    ASSERT_EQ(s.TpCount(), 4);
    EdgTopo e;
    EXPECT_EQ(c->EdgPntCount(e), 7);
    EXPECT_EQ(c->EdgPntTpCount(e), 4);
    EXPECT_EQ(c->EdgDegree(e), 3);
    EXPECT_TRUE(c->IsEdgClosed(e));
    EXPECT_TRUE(c->IsEdgClosedLocked(e));
    EXPECT_TRUE(c->IsEdgKnot(e));

    PntTopo t;
    auto tp = [&c](PntTopo& r) { return c->IterElemTpEdgPnt(r); };
    auto lp = [&c](PntTopo& r) { return c->IterElemLpEdgPnt(r); };
    EXPECT_EQ(Walk(tp, t).size(), 4u);
    EXPECT_EQ(Walk(lp, t).size(), 4u);
    auto edgTp = [&c](PntTopo& r) { return c->IterTpEdgPnt(r); };
    EXPECT_EQ(Walk(edgTp, t).size(), 4u);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(c->IsPtOverlap(CurveTopoAt(0, k)), k >= 4) << k;

    EXPECT_EQ(Locate(*c, c->ShaPC(CurveTopoAt(0, 1))), std::make_pair(Pos(0, 1), Pos(0, 5)));
    EXPECT_EQ(Locate(*c, c->ShaPC(CurveTopoAt(0, 5))), std::make_pair(Pos(0, 1), Pos(0, 5)));
    EXPECT_EQ(Locate(*c, c->ShaPC(CurveTopoAt(0, 3))), std::make_pair(Pos(0, 3), Pos(-1, -1)));

    PntEdgI out;
    ASSERT_TRUE(c->CalcPrevShaPnt(out, 0, 6, true));
    EXPECT_EQ(out.m_edg, 0);
    EXPECT_EQ(out.m_pnt, 2);
    out.m_edg = out.m_pnt = 77;
    EXPECT_FALSE(c->CalcPrevShaPnt(out, 0, 2, true));
    EXPECT_EQ(out.m_edg, 77); // untouched
    EXPECT_EQ(out.m_pnt, 77);
}

TYPED_TEST(CurveTopoT, PreviousSharedPosition) {
    using T = TypeParam;
    CurveKit<T> kit;
    struct Case {
        int edg, pnt;
        bool wrap;
        bool found;
        Pos expect;
    };
    // Two segments of 4 and 3 points.
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.BSpline({3, 4, 0}, 2)}, false);
    Case const cases[] = {
        {1, 0, false, true, {0, 3}},  // joint: the previous segment's end
        {1, 0, true, true, {0, 3}},   // the wrap flag does not change an inner joint
        {1, 2, true, true, {0, 0}},   // the last point with wrap: the first point
        {1, 2, false, false, {0, 0}}, // without wrap: no earlier position
        {0, 0, true, false, {0, 0}},  // the first point has none
        {0, 2, true, false, {0, 0}},  // an inner point has none
        {1, 1, true, false, {0, 0}},
    };
    for (Case const& k : cases) {
        PntEdgI out;
        EXPECT_EQ(c->CalcPrevShaPnt(out, k.edg, k.pnt, k.wrap), k.found) << k.edg << "," << k.pnt;
        if (k.found) {
            EXPECT_EQ(Pos(out.m_edg, out.m_pnt), k.expect) << k.edg << "," << k.pnt;
        }
    }
    // A single locked (not periodic) segment with wrap: its last point goes to (0, 0).
    auto locked = kit.Curve({kit.BSpline({0, 1, 2, 0}, 3)}, false);
    PntEdgI out;
    ASSERT_TRUE(locked->CalcPrevShaPnt(out, 0, 3, true));
    EXPECT_EQ(Pos(out.m_edg, out.m_pnt), Pos(0, 0));
    EXPECT_FALSE(locked->CalcPrevShaPnt(out, 0, 2, true));
    // A single open segment never has one.
    auto open = kit.Curve({kit.BSpline({0, 1, 2, 5}, 3)}, false);
    EXPECT_FALSE(open->CalcPrevShaPnt(out, 0, 3, true));
    // The closed single locked segment pairs its first point with its own last one.
    locked->m_closed = true;
    EXPECT_EQ(Locate(*locked, locked->ShaPC(CurveTopoAt(0, 0))),
              std::make_pair(Pos(0, 0), Pos(0, 3)));
    EXPECT_EQ(Locate(*locked, locked->ShaPC(CurveTopoAt(0, 3))),
              std::make_pair(Pos(0, 3), Pos(0, 0)));
}

TYPED_TEST(CurveTopoT, ReverseAndEdgeWalks) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.BSpline({3, 4, 5, 6, 7}, 3)}, false);
    // Backward from (0, 0): wraps to the last point of the last segment at once.
    PntTopo t;
    EXPECT_FALSE(c->IterElemEdgPntRev(t));
    EXPECT_EQ(Pos(t.m_edg, t.m_pt), Pos(1, 4));
    // A whole backward walk from there is the forward walk reversed.
    auto rev = [&c](PntTopo& r) { return c->IterElemEdgPntRev(r); };
    std::vector<Pos> back = Walk(rev, t);
    auto fwd = [&c](PntTopo& r) { return c->IterElemP(r); };
    PntTopo f;
    std::vector<Pos> const forward = Walk(fwd, f);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, forward);
    EXPECT_EQ(Pos(t.m_edg, t.m_pt), Pos(1, 4));

    // Within one segment.
    PntTopo s = CurveTopoAt(1, 0);
    auto edgF = [&c](PntTopo& r) { return c->IterEdgPnt(r); };
    EXPECT_EQ(Walk(edgF, s).size(), 5u);
    EXPECT_EQ(Pos(s.m_edg, s.m_pt), Pos(1, 0));
    s = CurveTopoAt(1, 4);
    auto edgR = [&c](PntTopo& r) { return c->IterEdgPntRev(r); };
    EXPECT_EQ(Walk(edgR, s).size(), 5u);
    EXPECT_EQ(Pos(s.m_edg, s.m_pt), Pos(1, 4));
    s = CurveTopoAt(1, 0);
    EXPECT_FALSE(c->IterEdgPntRev(s));
    EXPECT_EQ(s.m_pt, 4);
    EXPECT_FALSE(c->IterEdgPntOrder(s, e_Fwd)); // inherited: 4 + 1 wraps
    EXPECT_EQ(s.m_pt, 0);

    // Edges forward and backward.
    EdgTopo e;
    EXPECT_TRUE(c->IterElemEdgFwd(e));
    EXPECT_EQ(e.m_edg, 1);
    EXPECT_FALSE(c->IterElemEdgFwd(e));
    EXPECT_EQ(e.m_edg, 0);
    EXPECT_FALSE(c->IterElemEdgRev(e));
    EXPECT_EQ(e.m_edg, 1);
    EXPECT_TRUE(c->IterElemEdgRev(e));
    EXPECT_EQ(e.m_edg, 0);
    // The loop walks and the orientation-driven walks of the element root: a curve has no
    // orientation, so they run backward whatever the sense.
    e.m_edg = 0;
    EXPECT_FALSE(c->IterIhEdgRev(e));
    EXPECT_EQ(e.m_edg, 1);
    e.m_edg = 0;
    EXPECT_FALSE(c->IterElemEdgAcw(e));
    EXPECT_EQ(e.m_edg, 1);
    for (e_CwAcw sense : {e_CwAcw::c_acw, e_CwAcw::c_cw, e_CwAcw::c_undecided}) {
        PntTopo r;
        EXPECT_FALSE(c->IterElemEdgPnt(r, sense));
        EXPECT_EQ(Pos(r.m_edg, r.m_pt), Pos(1, 4));
    }

    // IterElemP over 4 + 2 points: 6 positions, false after the last, back at (0, 0).
    auto d = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.Line(3, 4)}, false);
    PntTopo p;
    auto dp = [&d](PntTopo& r) { return d->IterElemP(r); };
    EXPECT_EQ(Walk(dp, p).size(), 6u);
    EXPECT_EQ(Pos(p.m_edg, p.m_pt), Pos(0, 0));
}

TYPED_TEST(CurveTopoT, EdgeQueriesAndAccess) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve(
        {kit.Line(0, 1), kit.BSpline({1, 2, 3, 1}, 3), kit.Nurbs({1, 4, 5}, 2, false)}, false);
    EXPECT_EQ(c->IhCount(), 1);
    EXPECT_EQ(c->EdgCount(0), 3);
    EXPECT_EQ(c->EdgCount(5), 3);
    EdgTopo e;
    e.m_edg = 0;
    EXPECT_EQ(c->EdgPntCount(e), 2);
    EXPECT_EQ(c->EdgPntTpCount(e), 2);
    EXPECT_EQ(c->EdgDegree(e), 1);
    EXPECT_FALSE(c->IsEdgKnot(e));
    EXPECT_FALSE(c->IsEdgClosed(e));
    EXPECT_FALSE(c->IsEdgClosedLocked(e));
    EXPECT_TRUE(c->IsEdgSeg(e));
    EXPECT_EQ(c->EdgSeg(e), c->Seg()[0]);
    e.m_edg = 1;
    EXPECT_TRUE(c->IsEdgKnot(e));
    EXPECT_FALSE(c->IsEdgClosed(e));
    EXPECT_TRUE(c->IsEdgClosedLocked(e)); // locked: first and last on stored point 1
    EXPECT_EQ(c->EdgSegM(e), c->SegM()[1]);
    EXPECT_EQ(c->EdgSeg(CurveTopoAt(2, 1)), c->Seg()[2]);
    EXPECT_EQ(c->EdgDegree(EdgTopo{-1, 0, 2}), 2);

    EXPECT_EQ(c->Pnt(CurveTopoAt(2, 1)), 4);
    EXPECT_EQ(&c->PC(CurveTopoAt(1, 2)), &c->Seg()[1]->PC(2));
    c->PM(CurveTopoAt(2, 2)).m_refresh = 2;
    EXPECT_EQ(c->Seg()[2]->PC(2).m_refresh, 2);
    EXPECT_FALSE(c->IsPtOverlap(CurveTopoAt(1, 3)));

    // No UV points: false and the record unchanged.
    PntTopo uv = CurveTopoAt(1, 2);
    EXPECT_FALSE(c->IterElemUV(uv));
    EXPECT_EQ(Pos(uv.m_edg, uv.m_pt), Pos(1, 2));

    // CalcPT of the root fills element, loop, edge and point and leaves the rest.
    PntTopo r;
    r.m_pnt = 33;
    c->CalcPT(r, 4, 0, 2, 1);
    EXPECT_EQ(r.m_elem, 4);
    EXPECT_EQ(r.m_edg, 2);
    EXPECT_EQ(r.m_pt, 1);
    EXPECT_EQ(r.m_pnt, 33);
    EXPECT_EQ(c->Pnt(r), 4);
}

TYPED_TEST(CurveTopoT, EmptyCurveAnswersSafely) {
    using T = TypeParam;
    CurveKit<T> kit;
    NurbsCurve<T> c(kit.store);
    PntTopo t;
    ShaPRef<T, PRef<T> const> const sha = c.ShaPC(t);
    EXPECT_EQ(sha.m_p, nullptr);
    EXPECT_EQ(sha.m_twin, nullptr);
    EXPECT_FALSE(c.IterElemShaP(t));
    EXPECT_FALSE(c.IterElemP(t));
    EXPECT_FALSE(c.IterElemEdgPntRev(t));
    EXPECT_EQ(c.CalcPRefCount(), 0);
    // The root's reference test walks the curve without touching a segment.
    EXPECT_TRUE(c.Element<T>::IsValid());
    EXPECT_FALSE(c.IsValid());
    // A record naming no control point answers none.
    auto one = kit.Curve({kit.Line(0, 1)}, false);
    EXPECT_EQ(one->ShaPC(CurveTopoAt(0, 5)).m_p, nullptr);
    EXPECT_EQ(one->ShaPC(CurveTopoAt(3, 0)).m_p, nullptr);
}

TYPED_TEST(CurveTopoT, ModelPointTopologyCountsJointsTwice) {
    using T = TypeParam;
    Nurbs<T> model;
    for (int i = 0; i < 8; ++i) model.m_points.AddPoint(CurveKit<T>::Pos(i), 8);
    auto add = [&model](Element<T>* e) {
        model.m_elems.m_items = MoveItemToCont(model.m_elems.m_items, model.m_elems.m_count,
                                               model.m_elems.m_capacity, e, 4);
    };
    // A closed polyline 0-1-2, an empty curve, and an open line 2-5.
    DynamicArray<int> tri;
    for (int i : {0, 1, 2}) tri.Add(i, 3);
    add(new NurbsCurve<T>(model.m_points, tri, true));
    add(new NurbsCurve<T>(model.m_points));
    add(new NurbsCurve<T>(model.m_points, new LineSegment<T>(model.m_points, 2, 5), false));
    model.AllocPntTopo();
    // Every position of the full walk has its own record: a joint has two.
    EXPECT_EQ(model.m_points.m_pnts[0].m_topo.count, 2);
    EXPECT_EQ(model.m_points.m_pnts[1].m_topo.count, 2);
    EXPECT_EQ(model.m_points.m_pnts[2].m_topo.count, 3);
    EXPECT_EQ(model.m_points.m_pnts[5].m_topo.count, 1);
    EXPECT_EQ(model.m_points.m_pnts[3].m_topo.count, 0);
    EXPECT_TRUE(model.m_points.IsPntElemIncid(2, 2));
    EXPECT_FALSE(model.m_points.IsPntElemIncid(2, 1));
    PntTopo const& r = model.m_points.FindPntElemPt(5, 2);
    EXPECT_EQ(r.m_edg, 0);
    EXPECT_EQ(r.m_pt, 1);
    // The empty curve answers no stored point and a detached reference.
    PntTopo t;
    EXPECT_EQ(model.m_elems[1]->Pnt(t), -1);
    EXPECT_EQ(model.m_elems[1]->PC(t).m_pnt, -1);
    model.m_elems[1]->PM(t).m_pnt = 4;
    EXPECT_EQ(model.m_elems[1]->PM(t).m_pnt, -1);
}
