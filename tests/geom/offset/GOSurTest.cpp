// Grid offset records: iso lines and cuts, cut curves, the patch grid and its welds, and the
// services along the grid edges, on flat NURBS grids whose geometry is known exactly.

#include "../surface/NurbsSurfaceKit.h"
#include "OSurKit.h"
#include "geom/elem/ShaEdg.h"
#include "geom/knot/BKnot.h"
#include "geom/offset/EdgRail.h"
#include "geom/offset/GOSur.h"
#include "geom/offset/OEdge.h"
#include "geom/segment/GrpNewPntCnt.h"

#include <cmath>
#include <memory>
#include <set>

namespace {

// Empty fixture whose only task is to carry the scalar type, so that each test below is
// instantiated once for every type in OffsetRealTypes. Nothing is shared between tests: each
// builds its own surface, record, counter and output list.
template <class T>
class GOSurTest : public ::testing::Test {};
TYPED_TEST_SUITE(GOSurTest, OffsetRealTypes);

template <class T>
T Tl() {
    // Single precision gets a much looser bound (2e-3 against 1e-7), since evaluating and
    // splitting NURBS curves gathers more rounding error there. The widths and heights used below
    // are at most 3, so one absolute tolerance fits them all.
    return std::is_same_v<T, float> ? T(2e-3) : T(1e-7);
}

// A flat n x n control net over [0, w] x [0, h] in the XY plane (equally spaced, so that the
// surface point at (u, v) of the normalised domain is (u w, v h)).
template <class T>
struct Flat {
    // Declared before the surface, which is built on this store: members are destroyed in reverse
    // order, so the surface goes first and the points outlive it.
    Points<T> store;
    std::unique_ptr<KitNurbs<T>> surf;
    // Starts empty. Tests that need offset edges append them here before they build the record.
    Container<ShaEdg<T>> edges;

    // Needs n of at least 2, because the spacing divides by n - 1. Points are stored column by
    // column, so the id of (i, j) is i * n + j: with n 4, w 3 and h 2, the pair (1, 2) gets id 6
    // at (1, 4/3, 0).
    Flat(int n, T w, T h) {
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                ids.m_rows[i][j] = store.m_pnts.Length();
                store.AddPoint(Vec3<T>(w * T(i) / T(n - 1), h * T(j) / T(n - 1), T(0)), 32);
            }
        surf = std::make_unique<KitNurbs<T>>(store);
        surf->AllocGrid(ids, nullptr);
        // The tests give cuts as fractions of the width or height, for example 0.5 for the middle,
        // which holds only when the knots span 0 to 1.
        surf->NormalizeKnot();
        // The record takes its U and V lines from the surface's iso-parameter lists; with empty
        // lists it has no lines and no cut can be made.
        if (surf->m_iso_u.Length() == 0) surf->AllocIso(1);
        surf->AllocEdg();
        surf->m_elem_i = 0;
    }
};

// The element must be a grid surface, because the cast result is used without a test. Corners run
// anticlockwise from the origin: on a patch over [0, w] x [0, h], 0 is (0, 0), 1 is (w, 0), 2 is
// (w, h) and 3 is (0, h).
template <class T>
Vec3<T> CornerPos(Element<T> const& e, int c) {
    auto const* g = dynamic_cast<GridSurface<T> const*>(&e);
    PRef<T> const* r = g->CornPC(static_cast<e_AcwCorn4>(c));
    return r->CalcCp();
}

template <class T>
void ExpectNear(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Runs the division steps of a record with the given division counts.
template <class T>
void Divide(GOSur<T>& g, NewPntCnt& cnt, std::vector<unsigned> const& d, Container<Element<T>>& out,
            Points<T> const& store) {
    DynamicArray<unsigned> divs;
    // One count per grid edge, in edge order 0 to 3. Edges 0 and 2 divide the U lines, edges 1 and
    // 3 the V lines, and a count of n stands for n pieces, hence n - 1 cuts.
    for (unsigned x : d) divs.Add(x, 4);
    EXPECT_TRUE(g.AllocISoCutsFromDivEdg(cnt, divs));
    // The iso lines can be split only once their cut lists are filled, so both calls must follow
    // the step above.
    BaseSegment<T>::DivideGSurIsoCuts(g.DivIsoSegU, g.IsoSegU, g.IsoCutsU);
    BaseSegment<T>::DivideGSurIsoCuts(g.DivIsoSegV, g.IsoSegV, g.IsoCutsV);
    // The cuts change direction here: cuts on the U lines are joined across the surface into
    // curves in CutSegV, while their parameter ranges go to CutSpanU.
    g.AllocCutSeg();
    EXPECT_TRUE(g.AllocDivCutSeg(cnt, GOSur<T>::Tol()));
    g.AllocSurOut(cnt, store, out, 16);
    // Welding works on patches already in the output, finding them through the grid of indices
    // filled by the step before, so it has to come last.
    EXPECT_TRUE(g.WeldSurOutInnerEdg(cnt, out));
}

// The stored points along side e of a patch, in the side's running order.
template <class T>
std::vector<std::pair<int, int>> SidePnts(Element<T> const& e, int side) {
    // Both the refresh mark and the point number are kept, so two sides compare equal only if they
    // agree in both.
    std::vector<std::pair<int, int>> v;
    int const m = e.EdgPntCount(EdgTopo{0, 0, side});
    for (int k = 0; k < m; ++k) {
        PntTopo t;
        e.CalcPT(t, -1, 0, side, k);
        PRef<T> const& r = e.PC(t);
        v.emplace_back(r.m_refresh, r.m_pnt);
    }
    return v;
}

} // namespace

TYPED_TEST(GOSurTest, IsoLinesFollowTheSurface) {
    using T = TypeParam;
    Flat<T> f(4, T(3), T(2));
    GOSur<T> g(*f.surf, f.edges);
    EXPECT_TRUE(g.IsGridSur());
    EXPECT_FALSE(g.IsFlatSur());
    // The lists are crosswise on purpose: a line running in U lies at a constant V, so there is
    // one U line for each V iso parameter, and the reverse.
    ASSERT_EQ(g.IsoSegU.Length(), f.surf->m_iso_v.Length());
    ASSERT_EQ(g.IsoSegV.Length(), f.surf->m_iso_u.Length());
    ASSERT_GE(g.IsoSegU.Length(), 2);
    // First U line on edge 0 (y 0), last on edge 2 (y 2); V lines from x 0 to x 3.
    Vec3<T> p;
    g.IsoSegU[0]->CalcPnt(p, g.IsoSegU[0]->StartT());
    ExpectNear(p, Vec3<T>(0, 0, 0), Tl<T>());
    BaseSegment<T> const& top = *g.IsoSegU[g.IsoSegU.Length() - 1];
    top.CalcPnt(p, top.EndT());
    ExpectNear(p, Vec3<T>(3, 2, 0), Tl<T>());
    BaseSegment<T> const& right = *g.IsoSegV[g.IsoSegV.Length() - 1];
    right.CalcPnt(p, right.StartT());
    ExpectNear(p, Vec3<T>(3, 0, 0), Tl<T>());
    EXPECT_NEAR(right.CalcLength(), T(2), Tl<T>());
}

// Cuts are known only on the first and last U line, at t 0.2 and 0.8. With four lines the step is
// (0.8 - 0.2) / 3 = 0.2, which gives 0.2, 0.4, 0.6 and 0.8.
TYPED_TEST(GOSurTest, SpreadCutsInterpolatesInnerLines) {
    using T = TypeParam;
    Flat<T> f(4, T(1), T(1));
    GOSur<T> g(*f.surf, f.edges);
    ASSERT_EQ(g.IsoSegU.Length(), 4);
    NewPntCnt cnt(100);
    DynamicArray<unsigned> none;
    // The call is made for its side effect: even when it returns false it sizes one empty cut list
    // per U line, and the static function below fills those lists.
    EXPECT_FALSE(g.AllocISoCutsFromDivEdg(cnt, none)); // fewer than four counts: lists only
    ASSERT_EQ(g.IsoCutsU.Length(), 4);
    typename GOSur<T>::CutList A, B;
    auto& a = A.AddEmptyM(2);
    a.t = T(0.2);
    a.pos = Vec3<T>(T(0.2), 0, 0);
    a.newPnt = 7;
    auto& b = B.AddEmptyM(2);
    b.t = T(0.8);
    b.pos = Vec3<T>(T(0.8), 1, 0);
    b.newPnt = 8;
    GOSur<T>::CalcIsoSegUCuts(cnt, g.IsoCutsU, g.IsoSegU, A, B, e_Fwd, e_Fwd);
    std::vector<T> const want = {T(0.2), T(0.4), T(0.6), T(0.8)};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(g.IsoCutsU[i]->Length(), 1);
        EXPECT_NEAR((*g.IsoCutsU[i])[0].t, want[i], Tl<T>());
        EXPECT_EQ((*g.IsoCutsU[i])[0].side, -1);
    }
    EXPECT_EQ((*g.IsoCutsU[0])[0].newPnt, 7);
    EXPECT_EQ((*g.IsoCutsU[3])[0].newPnt, 8);
    // The two boundary cuts keep the point numbers they came with, 7 and 8. Only the two inner
    // lines draw new ones, so the counter moves from 100 to 102.
    EXPECT_EQ(cnt.m_next, 102);
    // The same boundary cut again is skipped together with its partner.
    GOSur<T>::CalcIsoSegUCuts(cnt, g.IsoCutsU, g.IsoSegU, A, B, e_Fwd, e_Fwd);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.IsoCutsU[i]->Length(), 1);
    // A mirrored reading of the last edge, and unequal counts add nothing.
    GOSur<T>::CalcIsoSegUCuts(cnt, g.IsoCutsU, g.IsoSegU, B, A, e_Fwd, e_Rev);
    EXPECT_NEAR((*g.IsoCutsU[3])[1].t, T(0.8), Tl<T>());
    typename GOSur<T>::CutList empty;
    GOSur<T>::CalcIsoSegUCuts(cnt, g.IsoCutsU, g.IsoSegU, A, empty, e_Fwd, e_Fwd);
    // Still the two cuts from the calls above: one cut against none cannot be paired, so the whole
    // call is dropped.
    EXPECT_EQ(g.IsoCutsU[0]->Length(), 2);
}

// A count of 1 on every edge means no cuts, yet the surface must still reach the output, as a
// single patch.
TYPED_TEST(GOSurTest, NoDivisionGivesOneDirtyCopy) {
    using T = TypeParam;
    Flat<T> f(4, T(2), T(2));
    GOSur<T> g(*f.surf, f.edges);
    NewPntCnt cnt(16);
    Container<Element<T>> out;
    Divide(g, cnt, {1, 1, 1, 1}, out, f.store);
    EXPECT_EQ(g.CutSegU.Length() + g.CutSegV.Length(), 0);
    ASSERT_EQ(out.Length(), 1);
    // The packed grid stays empty when nothing was divided, so code that looks up patches through
    // it must handle this case apart.
    EXPECT_EQ(g.SurOutGridPacked.CountU(), 0);
    EXPECT_NE(dynamic_cast<GridSurface<T>*>(out[0]), nullptr);
}

// Edge 0 asks for two pieces and edge 2 for one. The larger count holds for both, so one cut at t
// 0.5 runs across the whole surface, at x 1 on a width of 2.
TYPED_TEST(GOSurTest, OneCutGivesTwoWeldedPatches) {
    using T = TypeParam;
    Flat<T> f(4, T(2), T(1));
    GOSur<T> g(*f.surf, f.edges);
    NewPntCnt cnt(16);
    Container<Element<T>> out;
    Divide(g, cnt, {2, 1, 1, 1}, out, f.store);
    ASSERT_EQ(g.CutSegV.Length(), 1);
    ASSERT_EQ(g.CutSpanU.Length(), 1);
    EXPECT_NEAR(g.CutSpanU[0].min, T(0.5), Tl<T>());
    ASSERT_EQ(out.Length(), 2);
    ASSERT_EQ(g.SurOutGrid.CountU(), 2);
    ASSERT_EQ(g.SurOutGrid.CountV(), 1);
    Element<T> const& a = *out[g.SurOutGrid[0][0]];
    Element<T> const& b = *out[g.SurOutGrid[1][0]];
    ExpectNear(CornerPos(a, 0), Vec3<T>(0, 0, 0), Tl<T>());
    ExpectNear(CornerPos(a, 2), Vec3<T>(1, 1, 0), Tl<T>());
    ExpectNear(CornerPos(b, 1), Vec3<T>(2, 0, 0), Tl<T>());
    ExpectNear(CornerPos(b, 3), Vec3<T>(1, 1, 0), Tl<T>());
    // The common side: a's side 1 forwards meets b's side 3 backwards, point for point.
    auto sa = SidePnts(a, 1);
    auto sb = SidePnts(b, 3);
    ASSERT_EQ(sa.size(), sb.size());
    // Both sides run anticlockwise round their own patch, so the shared line is walked upwards by
    // one and downwards by the other. With four points, index 0 of one side meets index 3 of the
    // other.
    for (size_t k = 0; k < sa.size(); ++k) {
        EXPECT_GE(sa[k].second, 0);
        EXPECT_EQ(sa[k], sb[sb.size() - 1 - k]);
    }
    // Every source point of the outer boundary is kept where no cut replaces it.
    EXPECT_EQ(dynamic_cast<GridSurface<T> const&>(a).CornPC(static_cast<e_AcwCorn4>(0))->m_pnt,
              f.surf->CornPC(static_cast<e_AcwCorn4>(0))->m_pnt);
}

TYPED_TEST(GOSurTest, CrossingCutsGiveFourPatchesSharingTheCrossing) {
    using T = TypeParam;
    Flat<T> f(4, T(2), T(2));
    GOSur<T> g(*f.surf, f.edges);
    NewPntCnt cnt(16);
    Container<Element<T>> out;
    Divide(g, cnt, {2, 2, 2, 2}, out, f.store);
    ASSERT_EQ(out.Length(), 4);
    ASSERT_EQ(g.SurOutGridPacked.CountU(), 2);
    ASSERT_EQ(g.SurOutGridPacked.CountV(), 2);
    auto corner = [&](int x, int y, int c) {
        // Grid entries are indices into the output list, not patches, so a lookup needs both the
        // grid and the list it was filled for.
        auto const* s = dynamic_cast<GridSurface<T> const*>(out[g.SurOutGridPacked[x][y]]);
        return s->CornPC(static_cast<e_AcwCorn4>(c));
    };
    PRef<T> const* c00 = corner(0, 0, 2);
    ASSERT_GE(c00->m_pnt, 0);
    // The crossing at (1, 1) is a different corner of each patch round it: corner 2 of the lower
    // left, 3 of the lower right, 1 of the upper left and 0 of the upper right. All four must name
    // one stored point, not just lie at one position.
    for (auto [x, y, c] : {std::tuple{1, 0, 3}, std::tuple{0, 1, 1}, std::tuple{1, 1, 0}}) {
        EXPECT_EQ(corner(x, y, c)->m_pnt, c00->m_pnt);
        EXPECT_EQ(corner(x, y, c)->m_refresh, c00->m_refresh);
        ExpectNear(corner(x, y, c)->CalcCp(), Vec3<T>(1, 1, 0), Tl<T>());
    }
}

// Edges 0 and 2 ask for 3 and 2 pieces; the larger gives two cuts on every U line. Edges 1 and 3
// ask for 1 each, so the V lines stay uncut and three patches of width 1 result.
TYPED_TEST(GOSurTest, LargerDivisionCountOfTwoEdgesWins) {
    using T = TypeParam;
    Flat<T> f(4, T(3), T(1));
    GOSur<T> g(*f.surf, f.edges);
    NewPntCnt cnt(16);
    Container<Element<T>> out;
    Divide(g, cnt, {3, 1, 2, 1}, out, f.store);
    ASSERT_EQ(g.IsoCutsU.Length(), g.IsoSegU.Length());
    for (int i = 0; i < g.IsoCutsU.Length(); ++i) EXPECT_EQ(g.IsoCutsU[i]->Length(), 2);
    for (int i = 0; i < g.IsoCutsV.Length(); ++i) EXPECT_EQ(g.IsoCutsV[i]->Length(), 0);
    ASSERT_EQ(out.Length(), 3);
    std::set<long> xs;
    // Rounding to hundredths makes values that differ only by floating-point noise fall together
    // in the set.
    for (int i = 0; i < 3; ++i) xs.insert(std::lround(CornerPos(*out[i], 0).x * 100));
    EXPECT_EQ(xs, (std::set<long>{0, 100, 200}));
}

TYPED_TEST(GOSurTest, MismatchedSpansLeaveTheOutputUntouched) {
    using T = TypeParam;
    Flat<T> f(3, T(1), T(1));
    GOSur<T> g(*f.surf, f.edges);
    NewPntCnt cnt(16);
    Container<Element<T>> out;
    g.CutSpanU.Add(Range<T>(T(0.5), T(0.5)), 1); // one span, no divided curve
    g.AllocSurOut(cnt, f.store, out, 16);
    // The span count is checked against the divided curves before anything is produced: no patch
    // is added, no grid is sized and no point number is used up.
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(g.SurOutGrid.CountU(), 0);
    EXPECT_EQ(cnt.m_next, 16);
}

TYPED_TEST(GOSurTest, OffsetCutsAndRunChecks) {
    using T = TypeParam;
    Flat<T> f(4, T(2), T(1));
    KitOp<T> op;
    f.edges.m_items = MoveItemToCont(f.edges.m_items, f.edges.m_count, f.edges.m_capacity,
                                     static_cast<ShaEdg<T>*>(op.CreateEdg()), 4);
    auto* oe = dynamic_cast<OEdge<T>*>(f.edges[0]);
    GOSur<T> g(*f.surf, f.edges);
    // The first number picks the shared edge in the edge list, the second the direction in which
    // the surface uses it. Direction 0 reads the run in OffsetIntrPos; direction 1, used in a
    // later test, reads OffsetIntrNeg.
    g.m_edgs[3] = FwdEdgI{0, 0}; // edge 3 (x 0) is offset by 0.5 into the surface
    int const n = g.IsoSegU.Length();
    // One offset value per U line. A run is a start and a count into this array.
    for (int k = 0; k < n; ++k) op.values.Add(T(0.5), 8);
    oe->OffsetIntrPos = Interval{0, n};
    struct Case {
        Interval run;
        int cuts;
    };
    // A run is accepted only if it has exactly one value per U line and lies inside the array. The
    // others fail in turn: one value too few, one past the end, a negative start, and no values at
    // all.
    for (Case c : {Case{{0, n}, 1}, Case{{0, n - 1}, 0}, Case{{1, n}, 0}, Case{{-1, n}, 0},
                   Case{{0, 0}, 0}}) {
        oe->OffsetIntrPos = c.run;
        GrpNewPntCnt cnt(50);
        g.AllocIsoCutsFromOffset(cnt, f.edges, GOSur<T>::Tol());
        ASSERT_EQ(g.IsoCutsU.Length(), n);
        for (int i = 0; i < n; ++i) {
            // The lists are rebuilt by each call, not added to: the rejected runs leave zero cuts
            // even though the first case had left one on every line.
            ASSERT_EQ(g.IsoCutsU[i]->Length(), c.cuts);
            if (c.cuts == 0) continue;
            auto const& cut = (*g.IsoCutsU[i])[0];
            // Side 0 marks a cut measured from the start of the U line, which is where edge 3
            // lies; cuts from edge 1, at the line's end, carry side 1.
            EXPECT_EQ(cut.side, 0);
            EXPECT_NEAR(cut.dist, T(0.5), Tl<T>());
            EXPECT_NEAR(cut.pos.x, T(0.5), Tl<T>());
            EXPECT_EQ(cnt.Group(cut.newPnt), 0);
        }
        // Edge 3 is crossed by the U lines only, and no other grid edge is linked to an offset
        // edge, so the V lines get nothing.
        for (int i = 0; i < g.IsoCutsV.Length(); ++i) EXPECT_EQ(g.IsoCutsV[i]->Length(), 0);
    }
}

TYPED_TEST(GOSurTest, EdgeServicesOnTwoByTwoPatches) {
    using T = TypeParam;
    Flat<T> f(4, T(2), T(2));
    GOSur<T> g(*f.surf, f.edges);
    NewPntCnt cnt(16);
    Container<Element<T>> out;
    Divide(g, cnt, {2, 2, 2, 2}, out, f.store);
    ASSERT_EQ(out.Length(), 4);
    for (int e = 0; e < 4; ++e) EXPECT_EQ(g.CalcSurfOut_EdgSegCount(e), 2);
    // An edge number outside 0 to 3 gives a count of zero.
    EXPECT_EQ(g.CalcSurfOut_EdgSegCount(4), 0);
    // The boundary of edge 2 in its own direction: from (2, 2) to (0, 2) in two pieces.
    SurfEtp a;
    a.m_elem = 0;
    a.m_edg = 2;
    a.m_orient = 1;
    Container<BaseSegment<T>> segs;
    g.ExportSurfOutOuterEdg(segs, out, a);
    ASSERT_EQ(segs.Length(), 2);
    Vec3<T> p;
    segs[0]->CalcPnt(p, segs[0]->StartT());
    ExpectNear(p, Vec3<T>(2, 2, 0), Tl<T>());
    segs[1]->CalcPnt(p, segs[1]->EndT());
    ExpectNear(p, Vec3<T>(0, 2, 0), Tl<T>());
    // Orientation 0 reads the same edge backwards: the pieces come in reverse order and each runs
    // the other way, so the first now starts at (0, 2). The list still holds two pieces, so the
    // export replaces its contents.
    a.m_orient = 0;
    g.ExportSurfOutOuterEdg(segs, out, a);
    ASSERT_EQ(segs.Length(), 2);
    segs[0]->CalcPnt(p, segs[0]->StartT());
    ExpectNear(p, Vec3<T>(0, 2, 0), Tl<T>());
    // Points without a stored point along edge 2 get new ones.
    int const before = cnt.m_next;
    g.RefreshNoPntSurOutOuterEdg(cnt, out, a);
    for (int j = 0; j < 2; ++j) {
        int const m = g.CalcSurfOut_EdgSegPntCount(out, 2, j, 2, e_CwAcw(1));
        ASSERT_GT(m, 1);
        for (int k = 0; k < m; ++k)
            EXPECT_GE(g.CalcSurfOut_EdgSegPM(out, 2, j, 2, k, e_CwAcw(1))->m_pnt, 0);
    }
    // Not a strict increase: if welding has already given every point along the edge a number,
    // none is left to allocate.
    EXPECT_GE(cnt.m_next, before);
    // Row knots: the patches of one row across edge 1 export one knot vector each.
    Container<BKnot<T>> knots;
    g.ExportRowSurfOutKnots(knots, out, FwdEdgI{1, 0}, 0);
    EXPECT_EQ(knots.Length(), 2);
    // Iso lines across edge 0: as many as V lines, starting on the edge in increasing U.
    BaseSegment<T>* e0 = f.surf->CalcGridEdg(static_cast<e_AcwEdg4>(0));
    ASSERT_NE(e0, nullptr);
    Container<BaseSegment<T>> iso;
    a.m_edg = 0;
    Interval const l = g.CalcREdgIsoSegLeft(iso, a, *e0);
    EXPECT_EQ(l.start, 0);
    EXPECT_EQ(l.count, g.IsoSegV.Length());
    iso[0]->CalcPnt(p, iso[0]->StartT());
    ExpectNear(p, Vec3<T>(0, 0, 0), Tl<T>());
    // Unlike the boundary export, this appends: the right-hand lines follow the left-hand ones in
    // the same list, and the returned interval tells where they begin.
    Interval const r = g.CalcREdgIsoSegRight(iso, a, *e0);
    EXPECT_EQ(r.start, l.count);
    BaseSegment<T> const& r0 = *iso[r.start];
    // Seen from the right, everything is mirrored: the lines end on the edge instead of starting
    // there, and they come in decreasing U, so the first one meets the edge at x 2.
    r0.CalcPnt(p, r0.EndT());
    ExpectNear(p, Vec3<T>(2, 0, 0), Tl<T>());
    a.m_edg = 5;
    // A start of -1 reports an invalid edge number.
    EXPECT_EQ(g.CalcREdgIsoSegLeft(iso, a, *e0).start, -1);
    delete e0;
}

TYPED_TEST(GOSurTest, SideFlagsAndRemoval) {
    using T = TypeParam;
    Flat<T> f(4, T(2), T(2));
    KitOp<T> op;
    for (int k = 0; k < 2; ++k)
        f.edges.m_items = MoveItemToCont(f.edges.m_items, f.edges.m_count, f.edges.m_capacity,
                                         static_cast<ShaEdg<T>*>(op.CreateEdg()), 4);
    GOSur<T> g(*f.surf, f.edges);
    g.m_edgs[0] = FwdEdgI{0, 0};
    g.m_edgs[1] = FwdEdgI{1, 1};
    for (int k = 0; k < 4; ++k) op.values.Add(T(0), 8);
    // The array now holds four zeros at 0 to 3 for the first edge, then 0 and 0.3 at 4 and 5 for
    // the second.
    op.values.Add(T(0), 8);
    op.values.Add(T(0.3), 8);
    auto* e0 = dynamic_cast<OEdge<T>*>(f.edges[0]);
    auto* e1 = dynamic_cast<OEdge<T>*>(f.edges[1]);
    e0->OffsetIntrPos = Interval{0, 4};
    e1->OffsetIntrNeg = Interval{4, 2};
    // Each grid edge has its own bit. The run of edge 0 is all zero and sets nothing; the run of
    // edge 1 has one value that is not zero, which is enough to set bit 1, value 2.
    EXPECT_EQ(g.CalcSideSurfFlag(f.edges), 2);
    e1->OffsetIntrNeg = Interval{4, 9}; // past the values: not read
    EXPECT_EQ(g.CalcSideSurfFlag(f.edges), 0);
    e1->OffsetIntrNeg = Interval{4, 2};
    NewPntCnt cnt(16);
    Container<Element<T>> out;
    Divide(g, cnt, {2, 2, 2, 2}, out, f.store);
    ASSERT_EQ(out.Length(), 4);
    g.RemoveSideSurf(out, f.edges);
    EXPECT_EQ(g.SideFlags, 2);
    // Edge 1 is the side x 2, so the right-hand column goes. Its slots are set to null rather than
    // taken out of the list, which keeps the indices in the grid valid for the remaining patches.
    EXPECT_EQ(out[g.SurOutGrid[1][0]], nullptr);
    EXPECT_EQ(out[g.SurOutGrid[1][1]], nullptr);
    EXPECT_NE(out[g.SurOutGrid[0][0]], nullptr);
    EXPECT_NE(out[g.SurOutGrid[0][1]], nullptr);
}

TYPED_TEST(GOSurTest, CutStepsReportFailure) {
    using T = TypeParam;
    // A surface without iso lists has no iso lines: nothing can be cut.
    Points<T> store;
    store.AddPoint(Vec3<T>(0, 0, 0), 4);
    store.AddPoint(Vec3<T>(1, 0, 0), 4);
    store.AddPoint(Vec3<T>(0, 1, 0), 4);
    store.AddPoint(Vec3<T>(1, 1, 0), 4);
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 2,
                 2);
    ids.m_rows[0][0] = 0;
    ids.m_rows[1][0] = 1;
    ids.m_rows[0][1] = 2;
    ids.m_rows[1][1] = 3;
    KitNurbs<T> bare(store);
    bare.AllocGrid(ids, nullptr);
    // Clearing both lists makes sure that no iso parameters remain, whatever the grid allocation
    // set up.
    bare.m_iso_u.Reset();
    bare.m_iso_v.Reset();
    Container<ShaEdg<T>> edges;
    GOSur<T> g(bare, edges);
    NewPntCnt cnt(4);
    EXPECT_EQ(g.IsoSegU.Length(), 0);
    EXPECT_FALSE(g.AllocISoCutsFromOEdg(cnt, edges));
    DynamicArray<unsigned> divs;
    for (unsigned d : {2u, 2u, 2u, 2u}) divs.Add(d, 4);
    // Four full counts are given, so the refusal comes from the lack of lines and not from the
    // counts.
    EXPECT_FALSE(g.AllocISoCutsFromDivEdg(cnt, divs));
    // A span whose cut curve could not be built: the division reports failure.
    Flat<T> f(3, T(1), T(1));
    GOSur<T> h(*f.surf, f.edges);
    h.CutSpanV.Add(Range<T>(T(0.5), T(0.5)), 1);
    EXPECT_FALSE(h.AllocDivCutSeg(cnt, GOSur<T>::Tol()));
    // Neither failing step may use up a point number.
    EXPECT_EQ(cnt.m_next, 4);
}

TYPED_TEST(GOSurTest, LostColumnIsPackedAway) {
    using T = TypeParam;
    Flat<T> f(4, T(3), T(1));
    GOSur<T> g(*f.surf, f.edges);
    NewPntCnt cnt(16);
    DynamicArray<unsigned> divs;
    for (unsigned d : {3u, 1u, 3u, 1u}) divs.Add(d, 4);
    ASSERT_TRUE(g.AllocISoCutsFromDivEdg(cnt, divs));
    BaseSegment<T>::DivideGSurIsoCuts(g.DivIsoSegU, g.IsoSegU, g.IsoCutsU);
    BaseSegment<T>::DivideGSurIsoCuts(g.DivIsoSegV, g.IsoSegV, g.IsoCutsV);
    g.AllocCutSeg();
    ASSERT_TRUE(g.AllocDivCutSeg(cnt, GOSur<T>::Tol()));
    ASSERT_EQ(g.CutSpanU.Length(), 2);
    // The middle column's crop range made empty: its patch is lost, the column packed away.
    g.CutSpanU[1] = g.CutSpanU[0];
    Container<Element<T>> out;
    g.AllocSurOut(cnt, f.store, out, 16);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(g.SurOutGrid.CountU(), 3);
    // The full grid keeps its three columns and marks the gap with -1, so every user of it must
    // test an entry before indexing the output. The packed grid closes the gap.
    EXPECT_EQ(g.SurOutGrid[1][0], -1);
    EXPECT_EQ(g.SurOutGridPacked.CountU(), 2);
    EXPECT_EQ(g.SurOutGridPacked.CountV(), 1);
    // A lost column leaves edge 0 without a patch at one position: no count along it.
    EXPECT_EQ(g.CalcSurfOut_EdgSegCount(0), 0);
    // Edge 1 touches only the last column, which still has its patch, so the gap does not affect
    // it.
    EXPECT_EQ(g.CalcSurfOut_EdgSegCount(1), 1);
}

TYPED_TEST(GOSurTest, RowKnotsRefineEveryPatchOfTheRow) {
    using T = TypeParam;
    Flat<T> f(4, T(2), T(2));
    GOSur<T> g(*f.surf, f.edges);
    NewPntCnt cnt(16);
    Container<Element<T>> out;
    Divide(g, cnt, {2, 2, 2, 2}, out, f.store);
    ASSERT_EQ(out.Length(), 4);
    // Row 0 across edge 1: the patches of the lower row; their V knots get 0.3 inserted.
    Container<BKnot<T>> knots;
    g.ExportRowSurfOutKnots(knots, out, FwdEdgI{1, 0}, 0);
    ASSERT_EQ(knots.Length(), 2);
    BKnot<T> k(*knots[0]);
    DynamicArray<T> vals;
    for (int i = 0; i < k.Length(); ++i) vals.Add(k[i], 8);
    // Stops at the first knot not below 0.3, so that inserting there keeps the vector in ascending
    // order.
    int at = 0;
    while (at < vals.Length() && vals[at] < T(0.3)) ++at;
    BKnot<T> target;
    // The degree must match the source knots, since it decides how many control points belong to a
    // knot vector of a given length.
    target.m_p = k.m_p;
    for (int i = 0; i < vals.Length(); ++i) {
        if (i == at) target.Add(T(0.3), 8);
        target.Add(vals[i], 8);
    }
    int const before0 = dynamic_cast<GridSurface<T>*>(out[g.SurOutGrid[0][0]])->CountV();
    int const beforeTop = dynamic_cast<GridSurface<T>*>(out[g.SurOutGrid[0][1]])->CountV();
    g.ImportRowSurfOutKnotRefine(out, target, FwdEdgI{1, 0}, 0);
    // One more knot at the same degree means one more control point in V. Both patches of the row
    // must gain it, or the points on their common side would no longer pair up; the other row
    // stays as it was.
    EXPECT_EQ(dynamic_cast<GridSurface<T>*>(out[g.SurOutGrid[0][0]])->CountV(), before0 + 1);
    EXPECT_EQ(dynamic_cast<GridSurface<T>*>(out[g.SurOutGrid[1][0]])->CountV(), before0 + 1);
    EXPECT_EQ(dynamic_cast<GridSurface<T>*>(out[g.SurOutGrid[0][1]])->CountV(), beforeTop);
    // Reversed reading (flag 1) takes the other row.
    knots.Reset();
    g.ExportRowSurfOutKnots(knots, out, FwdEdgI{1, 1}, 0);
    ASSERT_EQ(knots.Length(), 2);
    EXPECT_EQ(knots[0]->Length(),
              dynamic_cast<GridSurface<T>*>(out[g.SurOutGrid[0][1]])->m_knot_v.Length());
}

TYPED_TEST(GOSurTest, RailsAreTheInnerSidesAlongAnEdge) {
    using T = TypeParam;
    // One row of three patches.
    Flat<T> f(4, T(3), T(1));
    GOSur<T> g(*f.surf, f.edges);
    NewPntCnt cnt(16);
    Container<Element<T>> out;
    Divide(g, cnt, {3, 1, 3, 1}, out, f.store);
    ASSERT_EQ(out.Length(), 3);
    Container<BaseSegment<T>> segs;
    DynamicArray<EdgRail<T>> rails;
    SurfEtp a;
    a.m_elem = 0;
    a.m_edg = 0;
    a.m_orient = 1;
    // With a single row, the side facing edge 0 from within is the outer edge 2, not a side shared
    // by two patches. There is no rail, and both lists stay empty.
    EXPECT_FALSE(g.CalcRailSeg(segs, rails, out, a));
    EXPECT_EQ(segs.Length(), 0);
    EXPECT_EQ(rails.Length(), 0);
    a.m_edg = 1;
    EXPECT_TRUE(g.CalcRailSeg(segs, rails, out, a));
    ASSERT_EQ(segs.Length(), 1);
    ASSERT_EQ(rails.Length(), 1);
    EXPECT_EQ(rails[0].SegI, 0);
    // Edge 1 borders the last column, whose inner side is side 3 of its patch, at x 2. SegI links
    // the rail to its curve in the segment list.
    EXPECT_EQ(rails[0].Etp.m_elem, g.SurOutGrid[2][0]);
    EXPECT_EQ(rails[0].Etp.m_edg, 3);
    EXPECT_FALSE(rails[0].IsFlat);
    EXPECT_EQ(rails[0].CornMode[1], -1);
    Vec3<T> p;
    segs[0]->CalcPnt(p, segs[0]->StartT());
    ExpectNear(p, Vec3<T>(2, 0, 0), Tl<T>()); // side 3 against the edge's direction: upwards
    // Two rows: one rail per column along edge 0, each the top side of the row-0 patch.
    Flat<T> h(4, T(3), T(2));
    GOSur<T> k(*h.surf, h.edges);
    Container<Element<T>> out2;
    Divide(k, cnt, {3, 2, 3, 2}, out2, h.store);
    ASSERT_EQ(out2.Length(), 6);
    Container<BaseSegment<T>> segs2;
    DynamicArray<EdgRail<T>> rails2;
    a.m_edg = 0;
    EXPECT_TRUE(k.CalcRailSeg(segs2, rails2, out2, a));
    ASSERT_EQ(rails2.Length(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(rails2[c].Etp.m_elem, k.SurOutGrid[c][0]);
        EXPECT_EQ(rails2[c].Etp.m_edg, 2);
        segs2[c]->CalcPnt(p, segs2[c]->StartT());
        EXPECT_NEAR(p.y, T(1), Tl<T>());
        // Rails follow the direction of the edge, not that of the patch side: side 2 runs towards
        // smaller x, yet the curve of column c starts at its left end, x = c.
        EXPECT_NEAR(p.x, T(c), Tl<T>());
    }
}

TYPED_TEST(GOSurTest, OverlappingAndZeroOffsetCuts) {
    using T = TypeParam;
    Flat<T> f(3, T(1), T(1));
    KitOp<T> op;
    for (int k = 0; k < 2; ++k)
        f.edges.m_items = MoveItemToCont(f.edges.m_items, f.edges.m_count, f.edges.m_capacity,
                                         static_cast<ShaEdg<T>*>(op.CreateEdg()), 4);
    GOSur<T> g(*f.surf, f.edges);
    int const n = g.IsoSegU.Length();
    g.m_edgs[3] = FwdEdgI{0, 0};
    g.m_edgs[1] = FwdEdgI{1, 0};
    auto* e3 = dynamic_cast<OEdge<T>*>(f.edges[0]);
    auto* e1 = dynamic_cast<OEdge<T>*>(f.edges[1]);
    // Edges 3 and 1 offset by 0.6 each into a surface 1 wide: the cuts meet at x 0.5.
    for (int k = 0; k < n; ++k) op.values.Add(T(0.6), 8);
    for (int k = 0; k < n; ++k) op.values.Add(T(0), 8);
    e3->OffsetIntrPos = Interval{0, n};
    e1->OffsetIntrPos = Interval{0, n};
    GrpNewPntCnt cnt(10);
    g.AllocIsoCutsFromOffset(cnt, f.edges, GOSur<T>::Tol());
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(g.IsoCutsU[i]->Length(), 2);
        auto const& a = (*g.IsoCutsU[i])[0];
        auto const& b = (*g.IsoCutsU[i])[1];
        EXPECT_EQ(a.side, 0);
        EXPECT_EQ(b.side, 1);
        // Offsets of 0.6 from both ends would put the cuts at x 0.6 and 0.4, past each other. They
        // are brought together halfway instead and share one new point, so no strip of negative
        // width arises between them.
        EXPECT_NEAR(a.pos.x, T(0.5), Tl<T>());
        EXPECT_NEAR(b.pos.x, T(0.5), Tl<T>());
        EXPECT_EQ(a.newPnt, b.newPnt);
    }
    // Edge 1 alone with a zero run: cuts of kind 1 at the line ends, offset 0.
    e3->OffsetIntrPos = Interval{-1, 0};
    e1->OffsetIntrPos = Interval{n, n};
    GrpNewPntCnt cnt2(10);
    g.AllocIsoCutsFromOffset(cnt2, f.edges, GOSur<T>::Tol());
    for (int i = 0; i < n; ++i) {
        // An offset of zero is not the same as no offset: it still gives a cut, lying exactly on
        // the boundary at the end of the line.
        ASSERT_EQ(g.IsoCutsU[i]->Length(), 1);
        auto const& c = (*g.IsoCutsU[i])[0];
        EXPECT_EQ(c.side, 1);
        EXPECT_EQ(c.dist, T(0));
        EXPECT_NEAR(c.t, g.IsoSegU[i]->EndT(), Tl<T>());
    }
}
