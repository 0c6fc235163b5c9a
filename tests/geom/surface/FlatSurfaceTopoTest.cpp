// The topological view of a flat surface: the numbering of loops, edges and points, the
// iterators across loops (their order and their end), edge access and queries, tangents under
// either orientation, the normal and reference ray, linearity, quads, degenerate loops and
// the 2-D points of one loop.

#include "FlatSurfaceKit.h"

#include "base/CSys.h"
#include "geom/elem/GeomPick.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

template <class T>
class FlatTopoT : public ::testing::Test {};
TYPED_TEST_SUITE(FlatTopoT, FlatRealTypes);

namespace {

template <class T>
T FlatSurfaceTopoTol() {
    return std::is_same_v<T, float> ? T(1e-4) : T(1e-9);
}

template <class T>
void ExpectNear(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

using Pos = std::vector<int>; // loop, edge, point

template <class Step>
std::vector<Pos> WalkPnts(PntTopo start, Step step, bool* endedAtStart = nullptr) {
    std::vector<Pos> out;
    PntTopo t = start;
    // Bounded: a walk that does not end is a failure, not a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        out.push_back({t.m_ih, t.m_edg, t.m_pt});
        if (!step(t)) break;
    }
    if (endedAtStart != nullptr) *endedAtStart = t.m_ih == 0 && t.m_edg == 0 && t.m_pt == 0;
    return out;
}

// The outer loop of three lines, the hole of a line and an arc (loops of 3 and 2 edges).
template <class T>
std::unique_ptr<FlatSurface<T>> ThreeTwo(FlatKit<T>& kit) {
    auto s = std::make_unique<FlatSurface<T>>(kit.store, nullptr, kit.Poly({0, 1, 2}), e_CwAcw(1));
    auto* hole = new NurbsCurve<T>(kit.store);
    hole->MoveSegBB(new LineSegment<T>(kit.store, 8, 9), 2);
    hole->MoveSegBB(kit.Arc(9, 10, 8), 2);
    hole->RefreshClosed();
    s->AddLoop(hole, 1);
    s->RefreshBox();
    return s;
}

} // namespace

// ---- Numbering and access
// ------------------------------------------------------------------------

TYPED_TEST(FlatTopoT, CountsAndAccessGoThroughTheLoopCurves) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    ASSERT_EQ(s->IhCount(), 2);
    EXPECT_EQ(s->EdgCount(0), 4);
    EXPECT_EQ(s->EdgCount(1), 1);
    EXPECT_EQ(s->EdgCount(2), 0); // no such loop
    EXPECT_EQ(s->EdgCount(-1), 0);

    EdgTopo line{-1, 0, 2};
    EdgTopo round{-1, 1, 0};
    EXPECT_EQ(s->EdgSeg(line), s->m_loops[0]->Seg()[2]);
    EXPECT_EQ(s->EdgSegM(round), s->m_loops[1]->Seg()[0]);
    EXPECT_EQ(s->EdgDegree(line), 1);
    EXPECT_EQ(s->EdgDegree(round), 3);
    EXPECT_EQ(s->EdgPntCount(line), 2);
    EXPECT_EQ(s->EdgPntTpCount(line), 2);
    EXPECT_EQ(s->EdgPntCount(round), 7);
    EXPECT_EQ(s->EdgPntTpCount(round), 4);
    EXPECT_FALSE(s->IsEdgClosed(line));
    EXPECT_TRUE(s->IsEdgClosed(round));
    EXPECT_FALSE(s->IsEdgClosedLocked(line));
    EXPECT_TRUE(s->IsEdgClosedLocked(round));
    EXPECT_FALSE(s->IsEdgKnot(line));
    EXPECT_TRUE(s->IsEdgKnot(round));
    EXPECT_TRUE(s->IsEdgSeg(line));
    EXPECT_EQ(s->CalcPRefCount(), 8 + 7);

    // Points: the stored index and the reference of the segment.
    PntTopo t;
    t.m_ih = 0;
    t.m_edg = 2;
    t.m_pt = 1;
    EXPECT_EQ(s->Pnt(t), 3);
    EXPECT_EQ(&s->PC(t), &s->m_loops[0]->Seg()[2]->PC(1));
    EXPECT_EQ(&s->PM(t), &s->m_loops[0]->SegM()[2]->PM(1));
    EXPECT_EQ(s->EdgSeg(t), s->m_loops[0]->Seg()[2]);
    EXPECT_FALSE(s->IsPtOverlap(t));
    // The hole's trailing control points repeat its leading ones.
    PntTopo h;
    h.m_ih = 1;
    for (int k = 0; k < 7; ++k) {
        h.m_pt = k;
        EXPECT_EQ(s->IsPtOverlap(h), k >= 4) << k;
        if (k >= 4) {
            PntTopo lead = h;
            lead.m_pt = k - 4;
            EXPECT_EQ(s->Pnt(h), s->Pnt(lead));
        }
    }
    // The shared-point pair of a joint: the end of edge 0 and the start of edge 1.
    t.m_edg = 0;
    t.m_pt = 1;
    auto const sha = s->ShaPC(t);
    EXPECT_EQ(sha.m_p, &s->m_loops[0]->Seg()[0]->PC(1));
    EXPECT_EQ(sha.m_twin, &s->m_loops[0]->Seg()[1]->PC(0));
    EXPECT_EQ(s->ShaPM(t).m_twin, &s->m_loops[0]->SegM()[1]->PM(0));

    // A record naming no loop answers "no stored point".
    PntTopo none;
    none.m_ih = 5;
    EXPECT_EQ(s->Pnt(none), -1);
    EXPECT_EQ(s->PC(none).m_pnt, -1);
    EXPECT_EQ(s->PM(none).m_pnt, -1);
    EXPECT_EQ(s->ShaPC(none).m_p, nullptr);
    FlatSurface<T> empty(kit.store);
    EXPECT_EQ(empty.Pnt(PntTopo{}), -1);
    EXPECT_EQ(empty.CalcPRefCount(), 0);
}

TYPED_TEST(FlatTopoT, FlatEdgeIndexNumbersTheOuterLoopFirst) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = ThreeTwo(kit);
    s->m_elem_i = 4;
    EXPECT_EQ(s->CalcElemEdgCount(), 5);
    std::vector<std::pair<int, int>> const want = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
    for (int n = 0; n < 5; ++n) {
        EdgTopo const e = s->CalcElemEdgEtp(n);
        EXPECT_EQ(e.m_elem, 4);
        EXPECT_EQ(e.m_ih, want[n].first) << n;
        EXPECT_EQ(e.m_edg, want[n].second) << n;
    }
    EXPECT_EQ(s->CalcElemEdgEtp(5).m_elem, -1);
    // The same order as the forward edge walk.
    EdgTopo e{4, 0, 0};
    int n = 0;
    do {
        EdgTopo const f = s->CalcElemEdgEtp(n++);
        EXPECT_EQ(f.m_ih, e.m_ih);
        EXPECT_EQ(f.m_edg, e.m_edg);
    } while (s->IterElemEdgFwd(e) && n < 10);
    EXPECT_EQ(n, 5);
}

// ---- Iterators
// -----------------------------------------------------------------------------------

TYPED_TEST(FlatTopoT, PointWalksOverLinesAndAPeriodicHole) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    auto count = [](std::vector<Pos> const& w, int ih) {
        int c = 0;
        for (Pos const& p : w) c += p[0] == ih ? 1 : 0;
        return c;
    };
    auto lp = [&s](PntTopo& t) { return s->IterElemLpEdgPnt(t); };
    auto all = [&s](PntTopo& t) { return s->IterElemP(t); };
    auto tp = [&s](PntTopo& t) { return s->IterElemTpEdgPnt(t); };
    bool back = false;

    std::vector<Pos> const loopPts = WalkPnts(PntTopo{}, lp, &back);
    EXPECT_TRUE(back);
    EXPECT_EQ(count(loopPts, 0), 4); // one per open edge: its start
    EXPECT_EQ(count(loopPts, 1), 4); // the closed segment's distinct points
    std::vector<Pos> const wantLp = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0},
                                     {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}};
    EXPECT_EQ(loopPts, wantLp);
    // The shared-point and UV walks are the loop walk.
    EXPECT_EQ(WalkPnts(PntTopo{}, [&s](PntTopo& t) { return s->IterElemShaP(t); }), wantLp);
    EXPECT_EQ(WalkPnts(PntTopo{}, [&s](PntTopo& t) { return s->IterElemUV(t); }), wantLp);
    // Each loop point is a different stored point.
    std::vector<int> ids;
    for (Pos const& p : loopPts) {
        PntTopo t;
        t.m_ih = p[0];
        t.m_edg = p[1];
        t.m_pt = p[2];
        ids.push_back(s->Pnt(t));
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 12, 15, 14, 13}));

    std::vector<Pos> const every = WalkPnts(PntTopo{}, all, &back);
    EXPECT_TRUE(back);
    EXPECT_EQ(count(every, 0), 8);
    EXPECT_EQ(count(every, 1), 7);
    EXPECT_EQ(every.front(), (Pos{0, 0, 0}));
    EXPECT_EQ(every[1], (Pos{0, 0, 1}));
    EXPECT_EQ(every[2], (Pos{0, 1, 0}));
    EXPECT_EQ(every.back(), (Pos{1, 0, 6}));
    EXPECT_EQ(WalkPnts(PntTopo{}, [&s](PntTopo& t) { return s->IterElemEdgPnt(t); }), every);

    std::vector<Pos> const tps = WalkPnts(PntTopo{}, tp, &back);
    EXPECT_TRUE(back);
    EXPECT_EQ(count(tps, 0), 8);
    EXPECT_EQ(count(tps, 1), 4);
}

TYPED_TEST(FlatTopoT, ReversePointWalkWrapsFromTheFirstPoint) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    PntTopo t;
    EXPECT_FALSE(s->IterElemEdgPntRev(t));
    EXPECT_EQ(t.m_ih, 1);
    EXPECT_EQ(t.m_edg, 0);
    EXPECT_EQ(t.m_pt, 6);
    // From the last point back to the first: the forward walk reversed, then false.
    std::vector<Pos> rev;
    PntTopo r = t;
    for (int guard = 0; guard < 100; ++guard) {
        rev.push_back({r.m_ih, r.m_edg, r.m_pt});
        if (!s->IterElemEdgPntRev(r)) break;
    }
    std::vector<Pos> fwd = WalkPnts(PntTopo{}, [&s](PntTopo& q) { return s->IterElemP(q); });
    std::reverse(fwd.begin(), fwd.end());
    EXPECT_EQ(rev, fwd);
    EXPECT_EQ(r.m_ih, 1); // wrapped again to the very last point
    EXPECT_EQ(r.m_pt, 6);
}

TYPED_TEST(FlatTopoT, EdgeWalksAcrossLoops) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = ThreeTwo(kit);
    EdgTopo e{-1, 0, 0};
    std::vector<std::pair<int, int>> seen;
    while (s->IterElemEdgFwd(e)) seen.push_back({e.m_ih, e.m_edg});
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 0}, {1, 1}}));
    EXPECT_EQ(e.m_ih, 0);
    EXPECT_EQ(e.m_edg, 0);

    EdgTopo r{-1, 0, 0};
    EXPECT_FALSE(s->IterElemEdgRev(r));
    EXPECT_EQ(r.m_ih, 1);
    EXPECT_EQ(r.m_edg, 1);
    seen.clear();
    while (s->IterElemEdgRev(r)) seen.push_back({r.m_ih, r.m_edg});
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {0, 2}, {0, 1}, {0, 0}}));
    EXPECT_EQ(r.m_ih, 1);
    EXPECT_EQ(r.m_edg, 1);

    // Within one loop.
    EdgTopo i{-1, 1, 0};
    EXPECT_TRUE(s->IterIhEdgFwd(i));
    EXPECT_EQ(i.m_edg, 1);
    EXPECT_FALSE(s->IterIhEdgFwd(i));
    EXPECT_EQ(i.m_edg, 0);
    EXPECT_EQ(i.m_ih, 1);
    EXPECT_FALSE(s->IterIhEdgRev(i));
    EXPECT_EQ(i.m_edg, 1);
    EXPECT_TRUE(s->IterIhEdgRev(i));
    EXPECT_EQ(i.m_edg, 0);
    i.m_ih = 0;
    i.m_edg = 0;
    EXPECT_FALSE(s->IterIhEdgRev(i));
    EXPECT_EQ(i.m_edg, 2);
}

TYPED_TEST(FlatTopoT, PointWalksWithinOneEdge) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    PntTopo t;
    t.m_ih = 1;
    int n = 1;
    while (s->IterEdgPnt(t)) ++n;
    EXPECT_EQ(n, 7);
    EXPECT_EQ(t.m_pt, 0);
    EXPECT_EQ(t.m_ih, 1);
    n = 1;
    while (s->IterTpEdgPnt(t)) ++n;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(t.m_pt, 0);
    EXPECT_FALSE(s->IterEdgPntRev(t));
    EXPECT_EQ(t.m_pt, 6);
    n = 1;
    while (s->IterEdgPntRev(t)) ++n;
    EXPECT_EQ(n, 7);
    EXPECT_EQ(t.m_pt, 6);
    // The element's ordered walk: forward for a direction of 0, backward otherwise.
    t.m_pt = 3;
    EXPECT_TRUE(s->IterEdgPntOrder(t, e_Fwd));
    EXPECT_EQ(t.m_pt, 4);
}

TYPED_TEST(FlatTopoT, WalksEndOnEmptySurfacesAndSkipEmptyLoops) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatSurface<T> empty(kit.store);
    PntTopo t;
    EXPECT_FALSE(empty.IterElemP(t));
    EXPECT_FALSE(empty.IterElemLpEdgPnt(t));
    EXPECT_FALSE(empty.IterElemTpEdgPnt(t));
    EXPECT_FALSE(empty.IterElemEdgPntRev(t));
    EXPECT_EQ(t.m_ih, 0);
    EXPECT_EQ(t.m_pt, 0);
    EdgTopo e;
    EXPECT_FALSE(empty.IterElemEdgFwd(e));
    EXPECT_FALSE(empty.IterElemEdgRev(e));
    EXPECT_EQ(e.m_ih, 0);
    EXPECT_EQ(e.m_edg, 0);

    // An outer square, an empty loop (as a damaged record may give), then a hole square.
    auto s = kit.Square();
    s->AddLoop(new NurbsCurve<T>(kit.store), 2);
    s->AddLoop(kit.Poly({4, 7, 6, 5}), 2);
    bool back = false;
    std::vector<Pos> const w = WalkPnts(
        PntTopo{}, [&s](PntTopo& q) { return s->IterElemP(q); }, &back);
    EXPECT_TRUE(back);
    ASSERT_EQ(w.size(), 16u);
    EXPECT_EQ(w[8], (Pos{2, 0, 0}));
    EdgTopo f{-1, 0, 3};
    ASSERT_TRUE(s->IterElemEdgFwd(f));
    EXPECT_EQ(f.m_ih, 2);
    EXPECT_EQ(f.m_edg, 0);
    ASSERT_TRUE(s->IterElemEdgRev(f));
    EXPECT_EQ(f.m_ih, 0);
    EXPECT_EQ(f.m_edg, 3);
    PntTopo p;
    p.m_ih = 2;
    ASSERT_TRUE(s->IterElemEdgPntRev(p));
    EXPECT_EQ(p.m_ih, 0);
    EXPECT_EQ(p.m_edg, 3);
    EXPECT_EQ(p.m_pt, 1);
    // The element's validity test sees the empty loop.
    EXPECT_FALSE(s->IsValid());
}

// ---- Edge parameters and tangents
// ----------------------------------------------------------------

TYPED_TEST(FlatTopoT, TangentsUnderEitherOrientation) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = ThreeTwo(kit);
    SurfEtp arc;
    arc.m_elem = -1;
    arc.m_ih = 1;
    arc.m_edg = 1;
    BaseSegment<T> const* seg = s->EdgSeg(arc);
    T const t0 = seg->StartT();
    T const t1 = seg->EndT();
    Range<T> const range = s->CalcEdgRangeT(arc);
    EXPECT_EQ(range.min, t0);
    EXPECT_EQ(range.max, t1);

    BRay<T> atEnd;
    seg->CalcTan(atEnd, t1);
    BRay<T> atStart;
    seg->CalcTan(atStart, t0);

    // Taken under the surface's orientation (or none): the segment's own tangent.
    for (int o : {1, -1}) {
        arc.m_orient = e_CwAcw(o);
        BRay<T> r;
        s->CalcEdgTan(r, arc, t0);
        ExpectNear(r.origin, atStart.origin, FlatSurfaceTopoTol<T>());
        ExpectNear(r.direction, atStart.direction, FlatSurfaceTopoTol<T>());
    }
    // Taken under the other orientation: read reversed.
    arc.m_orient = e_CwAcw(0);
    BRay<T> r;
    s->CalcEdgTan(r, arc, t0);
    ExpectNear(r.origin, atEnd.origin, FlatSurfaceTopoTol<T>());
    ExpectNear(r.direction, atEnd.direction * T(-1), FlatSurfaceTopoTol<T>());

    // The e_TanPos form is the segment's.
    BRay<T> mid;
    s->CalcEdgTan(mid, static_cast<EdgTopo const&>(arc), e_TanMid);
    BRay<T> segMid;
    seg->CalcTan(segMid, e_TanMid);
    ExpectNear(mid.origin, segMid.origin, FlatSurfaceTopoTol<T>());

    // Iso tangent and iso point follow the loop curve's iso parameter.
    PntTopo iso;
    iso.m_ih = 1;
    iso.m_edg = 1;
    iso.m_pt = 1;
    T const it = s->CalcEdgIsoT(iso);
    EXPECT_EQ(it, s->m_loops[1]->CalcEdgIsoT(iso));
    BRay<T> isoTan;
    EXPECT_TRUE(s->CalcEdgIsoTan(isoTan, iso));
    BRay<T> want;
    seg->CalcTan(want, it);
    ExpectNear(isoTan.origin, want.origin, FlatSurfaceTopoTol<T>());
    ExpectNear(isoTan.direction, want.direction, FlatSurfaceTopoTol<T>());
    Vec3<T> ip;
    s->CalcIsoPnt(ip, iso);
    Vec3<T> wantP;
    s->m_loops[1]->CalcIsoPnt(wantP, iso);
    ExpectNear(ip, wantP, FlatSurfaceTopoTol<T>());
}

TYPED_TEST(FlatTopoT, EdgeSegmentClones) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = ThreeTwo(kit);
    SurfEtp arc;
    arc.m_ih = 1;
    arc.m_edg = 1;
    BaseSegment<T> const* seg = s->EdgSeg(arc);
    std::unique_ptr<BaseSegment<T>> same(s->CalcEtpSeg(static_cast<EdgTopo const&>(arc)));
    ASSERT_NE(same, nullptr);
    EXPECT_NE(same.get(), seg);
    EXPECT_TRUE(same->IsEqual(*seg));

    arc.m_orient = e_CwAcw(1);
    std::unique_ptr<BaseSegment<T>> fwd(s->CalcSEtpSeg(arc));
    EXPECT_TRUE(fwd->IsEqual(*seg));
    arc.m_orient = e_CwAcw(0);
    std::unique_ptr<BaseSegment<T>> rev(s->CalcSEtpSeg(arc));
    ASSERT_EQ(rev->Count(), seg->Count());
    for (int k = 0; k < seg->Count(); ++k) EXPECT_EQ(rev->Pnt(k), seg->Pnt(seg->Count() - 1 - k));

    // By pick: loop and edge of the pick; a pick naming no edge gives none.
    CurPick<T> pick(0, 1, -1, c_pick_unset<T>); // a curve pick names loop 0
    std::unique_ptr<BaseSegment<T>> byPick(s->CalcEtpSeg(pick));
    ASSERT_NE(byPick, nullptr);
    EXPECT_TRUE(byPick->IsEqual(*s->m_loops[0]->Seg()[1]));
    CurPick<T> far(0, 7, -1, c_pick_unset<T>);
    EXPECT_EQ(s->CalcEtpSeg(far), nullptr);
}

// ---- Surface geometry
// ----------------------------------------------------------------------------

TYPED_TEST(FlatTopoT, NormalRayAndFlipping) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatSurface<T> empty(kit.store);
    Vec3<T> n;
    EXPECT_FALSE(empty.CalcSurfNorm(n));
    BRay<T> ray;
    EXPECT_FALSE(empty.CalcSurfRayI(ray));

    auto s = kit.SquareWithRoundHole();
    ASSERT_TRUE(s->CalcSurfNorm(n));
    Vec3<T> want;
    ASSERT_TRUE(s->m_loops[0]->CalcSurfNorm(want));
    ExpectNear(n, want, FlatSurfaceTopoTol<T>());
    EXPECT_NEAR(std::abs(n.z), T(1), FlatSurfaceTopoTol<T>());
    ASSERT_TRUE(s->CalcSurfRayI(ray));
    ExpectNear(ray.origin, Vec3<T>(0, 0, 0), FlatSurfaceTopoTol<T>());
    ExpectNear(ray.direction, Vec3<T>(1, 0, 0), FlatSurfaceTopoTol<T>());

    // Flipping reverses every loop and keeps the orientation; twice restores the loops.
    auto orig = kit.SquareWithRoundHole();
    s->FlipNorm();
    EXPECT_EQ(s->Orient().m_value, 1);
    Vec3<T> flipped;
    ASSERT_TRUE(s->CalcSurfNorm(flipped));
    ExpectNear(flipped, n * T(-1), FlatSurfaceTopoTol<T>());
    EXPECT_FALSE(s->IsEqual(*orig));
    PntTopo first;
    EXPECT_EQ(s->Pnt(first), 0); // the reversed square starts on its old end point
    first.m_pt = 1;
    EXPECT_EQ(s->Pnt(first), 3);
    s->FlipNorm();
    EXPECT_EQ(s->Orient().m_value, 1);
    EXPECT_TRUE(s->IsEqual(*orig));

    // A first segment without length gives no ray.
    FlatSurface<T> flat(kit.store, nullptr, kit.Poly({0, 0, 1, 2}), e_CwAcw(1));
    EXPECT_FALSE(flat.CalcSurfRayI(ray));
}

TYPED_TEST(FlatTopoT, LinearAndQuadTests) {
    using T = TypeParam;
    FlatKit<T> kit;
    EXPECT_TRUE(FlatSurface<T>(kit.store).IsLinear());
    EXPECT_TRUE(kit.Square()->IsQuad());
    EXPECT_TRUE(kit.Square()->IsLinear());
    EXPECT_TRUE(kit.SquareWithHole()->IsLinear());
    EXPECT_FALSE(kit.SquareWithHole()->IsQuad());
    EXPECT_FALSE(kit.SquareWithRoundHole()->IsLinear());
    EXPECT_FALSE(FlatSurface<T>(kit.store).IsQuad());
    FlatSurface<T> tri(kit.store, nullptr, kit.Poly({0, 1, 2}), e_CwAcw(1));
    EXPECT_FALSE(tri.IsQuad());
    EXPECT_TRUE(tri.IsLinear());
    FlatSurface<T> five(kit.store, nullptr, kit.Poly({0, 1, 16, 2, 3}), e_CwAcw(1));
    EXPECT_FALSE(five.IsQuad());
    // A hole with one three-point segment makes the surface curved.
    auto s = kit.SquareWithHole();
    auto* hole = new NurbsCurve<T>(kit.store);
    hole->MoveSegBB(new LineSegment<T>(kit.store, 8, 9), 2);
    hole->MoveSegBB(kit.Arc(9, 10, 8), 2);
    s->AddLoop(hole, 1);
    EXPECT_FALSE(s->IsLinear());
    // Four edges, one of them an arc: not a quad.
    auto* c = new NurbsCurve<T>(kit.store);
    c->MoveSegBB(new LineSegment<T>(kit.store, 0, 1), 4);
    c->MoveSegBB(new LineSegment<T>(kit.store, 1, 2), 4);
    c->MoveSegBB(kit.Arc(2, 16, 3), 4);
    c->MoveSegBB(new LineSegment<T>(kit.store, 3, 0), 4);
    FlatSurface<T> bulge(kit.store, nullptr, c, e_CwAcw(1));
    EXPECT_FALSE(bulge.IsQuad());
    EXPECT_FALSE(bulge.IsLinear());
}

TYPED_TEST(FlatTopoT, DegenerateLoopsAreFlaggedByFlatEdgeIndex) {
    using T = TypeParam;
    FlatKit<T> kit;
    // Sound: the square with a hole of a line and an arc.
    {
        auto s = ThreeTwo(kit);
        DynamicArray<bool> flags;
        EXPECT_FALSE(s->CalcElemEdgErr(flags));
        EXPECT_EQ(flags.Length(), 0);
    }
    // A hole of two straight segments between the same two points: both its edges.
    {
        auto s = kit.Square();
        auto* two = new NurbsCurve<T>(kit.store);
        two->MoveSegBB(new LineSegment<T>(kit.store, 4, 5), 2);
        two->MoveSegBB(new LineSegment<T>(kit.store, 5, 4), 2);
        s->AddLoop(two, 1);
        DynamicArray<bool> flags;
        EXPECT_TRUE(s->CalcElemEdgErr(flags));
        ASSERT_EQ(flags.Length(), 6);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(flags[k], k >= 4) << k;
    }
    // A collapsed edge alone is flagged; a loop left with three or more edges is sound.
    {
        auto s = std::make_unique<FlatSurface<T>>(kit.store, nullptr, kit.Poly({0, 1, 1, 2, 3}),
                                                  e_CwAcw(1));
        DynamicArray<bool> flags;
        EXPECT_TRUE(s->CalcElemEdgErr(flags));
        ASSERT_EQ(flags.Length(), 5);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(flags[k], k == 1) << k;
    }
    // A triangle hole with a collapsed edge keeps two straight edges: the whole hole.
    {
        auto s = kit.Square();
        s->AddLoop(kit.Poly({4, 5, 5}), 1);
        DynamicArray<bool> flags;
        EXPECT_TRUE(s->CalcElemEdgErr(flags));
        ASSERT_EQ(flags.Length(), 7);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(flags[k], k >= 4) << k;
    }
    // One edge: an open one is degenerate, a closed one sound.
    {
        auto s = kit.Square();
        s->AddLoop(new NurbsCurve<T>(kit.store, kit.Arc(4, 5, 6), false), 1);
        s->AddLoop(kit.PeriodicLoop({12, 15, 14, 13}), 1);
        DynamicArray<bool> flags;
        EXPECT_TRUE(s->CalcElemEdgErr(flags));
        ASSERT_EQ(flags.Length(), 6);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(flags[k], k == 4) << k;
    }
    // A loop of a straight segment and an arc is sound.
    {
        FlatSurface<T> s(kit.store);
        auto* c = new NurbsCurve<T>(kit.store);
        c->MoveSegBB(new LineSegment<T>(kit.store, 0, 1), 2);
        c->MoveSegBB(kit.Arc(1, 16, 0), 2);
        s.AddLoop(c, 1);
        DynamicArray<bool> flags;
        EXPECT_FALSE(s.CalcElemEdgErr(flags));
    }
}

TYPED_TEST(FlatTopoT, LoopPointsIn2D) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    s->AddLoop(kit.Poly({4, 7, 6, 5}), 1);

    s->AllocIhLoopCp2dBuff(nullptr, 0);
    {
        DynamicArray<Vec2<T>> const& b = Surface<T>::Pnt2dBuffM();
        ASSERT_EQ(b.Length(), 4);
        std::vector<std::pair<T, T>> const want = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(b[k].x, want[k].first);
            EXPECT_EQ(b[k].y, want[k].second);
        }
    }
    // The periodic hole: its distinct control points.
    s->AllocIhLoopCp2dBuff(nullptr, 1);
    EXPECT_EQ(Surface<T>::Pnt2dBuffM().Length(), 4);

    // In a frame: turned a quarter anticlockwise about (1, 1).
    CSys<T> cs(Vec3<T>(0, 1, 0), Vec3<T>(-1, 0, 0), Vec3<T>(0, 0, 1), Vec3<T>(1, 1, 0));
    s->AllocIhLoopCp2dBuff(&cs, 2);
    {
        DynamicArray<Vec2<T>> const& b = Surface<T>::Pnt2dBuffM();
        ASSERT_EQ(b.Length(), 4);
        std::vector<int> const ids = {4, 7, 6, 5};
        for (int k = 0; k < 4; ++k) {
            Vec3<T> const p = kit.store.m_pnts[ids[k]].m_pos;
            EXPECT_NEAR(b[k].x, p.y - 1, FlatSurfaceTopoTol<T>());
            EXPECT_NEAR(b[k].y, -(p.x - 1), FlatSurfaceTopoTol<T>());
        }
    }
    // A loop the surface does not have leaves the buffer empty.
    s->AllocIhLoopCp2dBuff(nullptr, 7);
    EXPECT_EQ(Surface<T>::Pnt2dBuffM().Length(), 0);
}

// ---- Joints, validity and alignment
// --------------------------------------------------------------

TYPED_TEST(FlatTopoT, JointsValidityAndAlignment) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    EXPECT_TRUE(s->IsValidShaP());
    EXPECT_TRUE(s->IsValid());
    // A joint whose two references name different stored points is broken; FixShaP mends it.
    PntTopo end;
    end.m_edg = 1;
    end.m_pt = 1;
    s->PM(end).m_pnt = 9;
    EXPECT_FALSE(s->IsValidShaP());
    s->FixShaP();
    EXPECT_TRUE(s->IsValidShaP());
    PntTopo next;
    next.m_edg = 2;
    EXPECT_EQ(s->Pnt(end), s->Pnt(next));

    // Turned towards the other side: the loops are reversed, the orientation kept.
    auto a = kit.SquareWithHole();
    Vec3<T> n;
    ASSERT_TRUE(a->CalcSurfNorm(n));
    ASSERT_TRUE(a->AlignNorm(n * T(-1)));
    Vec3<T> m;
    ASSERT_TRUE(a->CalcSurfNorm(m));
    EXPECT_LT(m.Dot(n), T(0));
    EXPECT_EQ(a->Orient().m_value, 1);
    EXPECT_EQ(a->IhCount(), 2);
    PntTopo first;
    first.m_pt = 1;
    EXPECT_EQ(a->Pnt(first), 3);

    // A flag array handed in too short is extended to one entry per edge.
    FlatSurface<T> d(kit.store, nullptr, kit.Poly({0, 1, 2, 3}), e_CwAcw(1));
    auto* two = new NurbsCurve<T>(kit.store);
    two->MoveSegBB(new LineSegment<T>(kit.store, 4, 5), 2);
    two->MoveSegBB(new LineSegment<T>(kit.store, 5, 4), 2);
    d.AddLoop(two, 1);
    DynamicArray<bool> flags;
    flags.Add(false, 1);
    EXPECT_TRUE(d.CalcElemEdgErr(flags));
    ASSERT_EQ(flags.Length(), 6);
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[5]);
}
