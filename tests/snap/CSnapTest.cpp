// The engine over small scenes with known answers: the pre-selection near the cursor, and the
// near tests of curves (control points and nearest points), polygons (vertices, edges, faces)
// and closed volumes, in axis and perspective views.

#include "SnapCoreKit.h"

#include "snap/CSnap.h"
#include "snap/PolObjPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Each test builds an engine over a small scene, places the cursor through the event, runs the
// pre-selection and then asks the exact near tests for candidates. AllocBH fills the near lists;
// IsCurveNear and IsPolNear take a position in those lists, so AllocBH must run again after the
// cursor moves. Candidates collect in the engine's one result object, which is reset between the
// steps of a test that count them. PickObject, for closed volumes, is called without a
// pre-selection. The expected numbers follow from a reach of 0.1 in axis views, and from one that
// grows with depth in perspective.
constexpr double c_csnap_test_unset = std::numeric_limits<double>::max();

// A unit square face in z = 0, an L-shaped polyline (0,3)-(2,3)-(2,5) in z = 0 and a second
// square face from (5,0) to (6,1) in z = 2.
void SnapTestScene(CurveMemElements& mem) {
    // The order of insertion fixes the numbers used below: this square is polygon 0 and the later
    // one polygon 1. Edge k starts at vertex k, so edge 0 is y = 0, edge 1 is x = 1, edge 2 is y =
    // 1 and edge 3 runs down x = 0.
    int const a = mem.AddVertex({0, 0, 0});
    int const b = mem.AddVertex({1, 0, 0});
    int const c = mem.AddVertex({1, 1, 0});
    int const d = mem.AddVertex({0, 1, 0});
    mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
    mem.AddCurve({{0, 3, 0}, {2, 3, 0}, {2, 5, 0}}, false);
    int const e = mem.AddVertex({5, 0, 2});
    int const f = mem.AddVertex({6, 0, 2});
    int const g = mem.AddVertex({6, 1, 2});
    int const h = mem.AddVertex({5, 1, 2});
    mem.AddPolygon(MemElements::e_Face, {e, f, g, h});
    mem.Load();
}

// A closed unit cube from (0,0,0) to (1,1,1) made of six faces facing out.
void SnapTestCube(CurveMemElements& mem) {
    int v[8];
    // The bits of k are the coordinates: bit 0 is x, bit 1 is y and bit 2 is z, so v[5] is
    // (1,0,1). The faces share these eight vertices, which is what lets them close into one
    // volume.
    for (int k = 0; k < 8; ++k)
        v[k] = mem.AddVertex({double(k & 1), double((k >> 1) & 1), double((k >> 2) & 1)});
    // The order of the vertices gives the outward side. Here (0,1,0) followed by (1,0,0) turns to
    // a normal of -z, away from the cube.
    mem.AddPolygon(MemElements::e_Face, {v[0], v[2], v[3], v[1]}); // bottom
    mem.AddPolygon(MemElements::e_Face, {v[4], v[5], v[7], v[6]}); // top
    mem.AddPolygon(MemElements::e_Face, {v[0], v[1], v[5], v[4]}); // y = 0
    mem.AddPolygon(MemElements::e_Face, {v[2], v[6], v[7], v[3]}); // y = 1
    mem.AddPolygon(MemElements::e_Face, {v[0], v[4], v[6], v[2]}); // x = 0
    mem.AddPolygon(MemElements::e_Face, {v[1], v[3], v[7], v[5]}); // x = 1
    mem.Load();
}

// Owns a scene together with the engine built on it. The order of the members matters: snap is
// declared after mem and opts and is therefore destroyed before them. Tests change opts after
// construction and expect the next call to follow the change.
struct CSnapEngine {
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;
    SnapCoreEvent ev;

    explicit CSnapEngine(void (*scene)(CurveMemElements&)) {
        scene(mem);
        // The scene has to be filled and loaded before the engine is made from it and Alloc takes
        // in its curves, polygons and volumes.
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys | e_AllocVolumes);
    }
    // Gives a reference, so a test can take it once and still see the results of later calls.
    SnapRes& Res() { return snap->m_res; }
};

// Copies the list into a vector so that one comparison checks length, content and order, and a
// failure prints both sides.
std::vector<int> SnapTestList(DynamicArray<int> const& a) {
    std::vector<int> out;
    for (int k = 0; k < a.Length(); ++k) out.push_back(a[k]);
    return out;
}

TEST(CSnapAllocBH, OrthographicBoxesNearTheCursor) {
    CSnapEngine t(SnapTestScene);
    ASSERT_EQ(t.snap->m_polys.m_pols.Length(), 2);
    ASSERT_EQ(t.snap->m_curs.CurCount(), 1);
    // Beside the first square's right edge: the square only.
    t.ev.SetOrtho(2, SCV3(1.15, 0.5, 0));
    // The square's box ends at 1 + 0.1 = 1.1 and the cursor's box starts at 1.15 - 0.1 = 1.05, so
    // they overlap. With the cursor at 1.21 the second box starts at 1.11 and they part.
    t.snap->AllocBH(t.ev, true, true, true);
    EXPECT_EQ(SnapTestList(t.snap->m_nearPols), std::vector<int>({0}));
    EXPECT_EQ(t.snap->m_nearCurs.Length(), 0);
    EXPECT_EQ(t.snap->m_nearSegs.size(), 0u);
    // Far right of it: boxes widened by the reach on both sides (0.2) no longer meet.
    t.ev.SetOrtho(2, SCV3(1.21, 0.5, 0));
    t.snap->AllocBH(t.ev, true, true, true);
    EXPECT_EQ(t.snap->m_nearPols.Length(), 0);

    // On the curve's second leg: the curve with its second segment only.
    t.ev.SetOrtho(2, SCV3(2.05, 4, 0));
    t.snap->AllocBH(t.ev, true, true, true);
    EXPECT_EQ(SnapTestList(t.snap->m_nearCurs), std::vector<int>({0}));
    // m_nearSegs runs parallel to m_nearCurs, with one list of segment numbers for each near
    // curve. Segment 0 lies at y = 3 and reaches only 3.1, while the cursor's box starts at y =
    // 3.9.
    ASSERT_EQ(t.snap->m_nearSegs.size(), 1u);
    EXPECT_EQ(SnapTestList(t.snap->m_nearSegs[0]), std::vector<int>({1}));

    // Flags off: the lists are emptied whatever they held.
    t.snap->AllocBH(t.ev, false, false, false);
    EXPECT_EQ(t.snap->m_nearCurs.Length(), 0);
    EXPECT_EQ(t.snap->m_nearSegs.size(), 0u);

    // In a side view (axis 0: z and y) the second square lies at z = 2.
    t.ev.SetOrtho(0, SCV3(9, 0.5, 2.1));
    // The cursor's x of 9 is the depth here and plays no part, although the square spans only x =
    // 5 to 6. In z its box reaches 2.1 and the cursor's box starts at 2.0.
    t.snap->AllocBH(t.ev, true, true, true);
    EXPECT_EQ(SnapTestList(t.snap->m_nearPols), std::vector<int>({1}))
        << "the first square's box is flat at z = 0: 2.1 - 0.2 > 0";
}

TEST(CSnapAllocBH, LargePolygonSetsArePreselectedInOrderByAllThreads) {
    CSnapEngine t(SnapTestScene);
    Polys& ps = t.snap->m_polys;
    // A 150 x 150 grid of unit quads in z = 5 beside the scene: 22502 polygons in all.
    int const n = 150;
    // Grid points are numbered column by column, so point (x, y) is at x * 151 + y. Neighbouring
    // quads share their points through this table.
    std::vector<int> ids((n + 1) * (n + 1));
    for (int x = 0; x <= n; ++x)
        for (int y = 0; y <= n; ++y)
            ids[size_t(x * (n + 1) + y)] =
                ps.m_pnts.AddPoint(SCV3(10 + x, y, 5), (n + 1) * (n + 1));
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            int const q[4] = {ids[size_t(x * (n + 1) + y)], ids[size_t((x + 1) * (n + 1) + y)],
                              ids[size_t((x + 1) * (n + 1) + y + 1)],
                              ids[size_t(x * (n + 1) + y + 1)]};
            // The polygons are appended straight to the engine's own set, after Alloc. The call
            // returns the array to use from then on, so it is assigned back each time.
            ps.m_pols.m_items =
                MoveItemToCont(ps.m_pols.m_items, ps.m_pols.m_count, ps.m_pols.m_capacity,
                               new Pol(ps.m_pnts, q, 4), n * n);
        }
    ASSERT_EQ(ps.m_pols.Length(), n * n + 2);
    // On the grid point (10 + 70, 40): the four quads around it.
    t.ev.SetOrtho(2, SCV3(80, 40, 0));
    t.snap->AllocBH(t.ev, false, true, false);
    // The scene's two squares come first, so the quad of cell (x, y) has the number 2 + x * 150 +
    // y. Cell (69, 39) is 2 + 10350 + 39 = 10391. The comparison with want also demands ascending
    // order.
    int const base = 2;
    std::vector<int> const want = {base + 69 * n + 39, base + 69 * n + 40, base + 70 * n + 39,
                                   base + 70 * n + 40};
    EXPECT_EQ(SnapTestList(t.snap->m_nearPols), want);
    // In perspective from above the same four (the reach there is 0.5 at depth 5 from 10).
    t.opts.snap_pixels = 2;
    t.ev.SetPersp(SCV3(80.5, 40.5, 10), SCV3(0, 0, -1), SCV3(80.5, 40.5, 5));
    t.snap->AllocBH(t.ev, false, true, false);
    // The cursor is over the middle of cell (70, 40). Bubbles are coarser than boxes and may let
    // neighbours through, so the exact list is left open: it must be sorted, hold that cell and
    // contain no quad centred 2 or more away.
    std::vector<int> const got = SnapTestList(t.snap->m_nearPols);
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_NE(std::find(got.begin(), got.end(), base + 70 * n + 40), got.end());
    for (int p : got) {
        double const cx = ps.m_pols[p]->m_bubble.centre.x;
        double const cy = ps.m_pols[p]->m_bubble.centre.y;
        EXPECT_LT(std::hypot(cx - 80.5, cy - 40.5), 2.0) << p;
    }
}

TEST(CSnapAllocBH, ZeroPixelsKeepOnlyBoxesHoldingTheCursor) {
    CSnapEngine t(SnapTestScene);
    // Without a reach nothing is widened: a cursor 1e-7 outside the square misses it, while one
    // exactly on its border at x = 1 still counts as inside.
    t.opts.snap_pixels = 0;
    t.ev.SetOrtho(2, SCV3(1.0000001, 0.5, 0));
    t.snap->AllocBH(t.ev, true, true, true);
    EXPECT_EQ(t.snap->m_nearPols.Length(), 0);
    t.ev.SetOrtho(2, SCV3(1.0, 0.5, 0));
    t.snap->AllocBH(t.ev, true, true, true);
    EXPECT_EQ(SnapTestList(t.snap->m_nearPols), std::vector<int>({0}));
}

TEST(CSnapAllocBH, PerspectiveBubblesAndPlanarForms) {
    CSnapEngine t(SnapTestScene);
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.5, 0.5, 0));
    t.snap->AllocBH(t.ev, true, true, true);
    EXPECT_EQ(SnapTestList(t.snap->m_nearPols), std::vector<int>({0}));
    // The flat form of a polygon is made by the pre-selection, so it exists by the time the near
    // tests run.
    EXPECT_NE(t.snap->m_polys.m_pols[0]->m_pol2d.m_obj, nullptr) << "a near polygon is projected";
    EXPECT_EQ(t.snap->m_nearCurs.Length(), 0);
    // Looking at the curve's corner from above.
    t.ev.SetPersp(SCV3(2, 3, 10), SCV3(0, 0, -1), SCV3(2, 3, 0));
    t.snap->AllocBH(t.ev, true, true, true);
    EXPECT_EQ(SnapTestList(t.snap->m_nearCurs), std::vector<int>({0}));
    ASSERT_EQ(t.snap->m_nearSegs.size(), 1u);
    EXPECT_EQ(SnapTestList(t.snap->m_nearSegs[0]), std::vector<int>({0, 1}));
    // The curve's bubble carries axis 6, the value SetPersp gives to the view.
    EXPECT_EQ(t.snap->m_curs.m_curs[0]->m_bubble.axis, 6);
}

TEST(CSnapCurve, EndControlPointWinsOverTheCurvePoint) {
    CSnapEngine t(SnapTestScene);
    // Near the corner (2,3): both segments offer their shared end; no curve point is stored.
    t.ev.SetOrtho(2, SCV3(2.03, 3.02, 0));
    t.snap->AllocBH(t.ev, true, false, false);
    ASSERT_EQ(t.snap->m_nearCurs.Length(), 1);
    // The second leg passes at (2, 3.02), only 0.03 from the cursor, while the corner is about
    // 0.036 away. The corner is still what gets stored, since control points take precedence over
    // nearer points on the curve.
    EXPECT_TRUE(t.snap->IsCurveNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt));
    SnapRes& r = t.Res();
    ASSERT_EQ(r.cands.size(), 2u);
    for (auto const& c : r.cands) {
        EXPECT_EQ(c->pos.x, 2.0);
        EXPECT_EQ(c->pos.y, 3.0);
        ASSERT_TRUE(c->pick && c->pick->IsCurPick());
        EXPECT_NE(c->pick->EdgPntI(), -1) << "a control point";
    }
    // The casts rely on the IsCurPick assertion in the loop above, which ends the test if a pick
    // is of another kind. The shared corner is point 1, the end, of segment 0 and point 0, the
    // start, of segment 1.
    auto const& p0 = static_cast<CurPick<double> const&>(*r.cands[0]->pick);
    auto const& p1 = static_cast<CurPick<double> const&>(*r.cands[1]->pick);
    EXPECT_EQ(p0.m_edg, 0);
    EXPECT_EQ(p0.m_edgPnt, 1);
    EXPECT_EQ(p0.m_edgT, t.snap->m_curs.m_curs[0]->Seg()[0]->EndT());
    EXPECT_EQ(p1.m_edg, 1);
    EXPECT_EQ(p1.m_edgPnt, 0);
    EXPECT_EQ(p1.m_edgT, t.snap->m_curs.m_curs[0]->Seg()[1]->StartT());
    EXPECT_EQ(r.best, 1) << "equal distances: the later one";
}

TEST(CSnapCurve, NearestPointInTheViewPlane) {
    CSnapEngine t(SnapTestScene);
    t.ev.SetOrtho(2, SCV3(1.0, 3.05, 7));
    t.snap->AllocBH(t.ev, true, false, false);
    ASSERT_EQ(t.snap->m_nearCurs.Length(), 1);
    // The cursor is 0.05 from the first leg and its height of 7 is ignored. The stored point lies
    // on the curve at z = 0, halfway along the leg of length 2, hence the parameter 0.5.
    EXPECT_TRUE(t.snap->IsCurveNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt));
    SnapRes& r = t.Res();
    ASSERT_EQ(r.cands.size(), 1u);
    EXPECT_NEAR(r.cands[0]->pos.x, 1.0, 1e-12);
    EXPECT_NEAR(r.cands[0]->pos.y, 3.0, 1e-12);
    EXPECT_NEAR(r.cands[0]->pos.z, 0.0, 1e-12);
    EXPECT_TRUE(r.IsCurSegSnap());
    EXPECT_EQ(r.Best()->pick->EdgPntI(), -1);
    EXPECT_NEAR(r.Best()->pick->EdgT(), 0.5, 1e-12);
    EXPECT_EQ(r.Best()->pick->EdgI(), 0);

    // Control points skipped, curve points only tested: a hit, nothing stored.
    r.Reset();
    // With e_SnapTest the return value alone reports the hit, so a caller can ask without changing
    // the result.
    EXPECT_TRUE(t.snap->IsCurveNear(t.ev, 0, e_SnapSkip, e_SnapTest));
    EXPECT_TRUE(r.cands.empty());
    // Out of reach.
    t.ev.SetOrtho(2, SCV3(1.0, 3.11, 7));
    t.snap->AllocBH(t.ev, true, false, false);
    // The pre-selection is the coarser test: it accepts gaps up to 0.2, the exact test only up to
    // 0.1. At a distance of 0.11 the curve is listed and then refused.
    ASSERT_EQ(t.snap->m_nearCurs.Length(), 1) << "the box, widened twice, still meets";
    EXPECT_FALSE(t.snap->IsCurveNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt));
}

TEST(CSnapCurve, PerspectiveCurvePointUnderTheRay) {
    CSnapEngine t(SnapTestScene);
    t.ev.SetPersp(SCV3(1.5, 1, 10), SCV3(0, 0, -1), SCV3(1.5, 3, 0));
    t.snap->AllocBH(t.ev, true, false, false);
    ASSERT_EQ(t.snap->m_nearCurs.Length(), 1);
    // Control points are skipped because the reach grows to about 1 at a depth of 10, and the
    // corner (2,3), half a unit away, would otherwise take over. The ray meets the leg at x = 1.5,
    // which is 1.5 / 2 = 0.75 of its length.
    EXPECT_TRUE(t.snap->IsCurveNear(t.ev, 0, e_SnapSkip, e_SnapStoreIt));
    SnapRes& r = t.Res();
    ASSERT_NE(r.Best(), nullptr);
    EXPECT_NEAR(r.Best()->pos.x, 1.5, 1e-9);
    EXPECT_NEAR(r.Best()->pos.y, 3.0, 1e-9);
    EXPECT_NEAR(r.Best()->pick->EdgT(), 0.75, 1e-9);
}

TEST(CSnapPolygon, VerticesThenEdgesInAnAxisView) {
    CSnapEngine t(SnapTestScene);
    SnapRes& r = t.Res();
    t.ev.SetOrtho(2, SCV3(1.02, 0.97, 0));
    t.snap->AllocBH(t.ev, false, true, false);
    ASSERT_EQ(t.snap->m_nearPols.Length(), 1);
    EXPECT_TRUE(t.snap->IsPolNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt));
    ASSERT_EQ(r.cands.size(), 1u) << "the vertex stage ends the test";
    EXPECT_EQ(r.Best()->pos.x, 1.0);
    EXPECT_EQ(r.Best()->pos.y, 1.0);
    auto const& v = static_cast<PolPick<double> const&>(*r.Best()->pick);
    // A vertex is named as the start of the edge with the same number, so vertex 2 is point 0 of
    // edge 2. It has no parameter along that edge, and the largest double stands for unset.
    EXPECT_EQ(v.m_edg, 2);
    EXPECT_EQ(v.m_edgPnt, 0);
    EXPECT_EQ(v.m_edgT, c_csnap_test_unset);

    r.Reset();
    t.ev.SetOrtho(2, SCV3(0.4, -0.05, 3));
    t.snap->AllocBH(t.ev, false, true, false);
    ASSERT_EQ(t.snap->m_nearPols.Length(), 1);
    // The vertices are at least 0.4 away, so the test passes on to the edges. Edge 0 runs from
    // (0,0) to (1,0), which makes the parameter equal to x.
    EXPECT_TRUE(t.snap->IsPolNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt));
    ASSERT_EQ(r.cands.size(), 1u);
    EXPECT_NEAR(r.Best()->pos.x, 0.4, 1e-12);
    EXPECT_EQ(r.Best()->pos.y, 0.0);
    EXPECT_TRUE(r.IsPolEdgSnap());
    EXPECT_EQ(r.Best()->pick->EdgI(), 0);
    EXPECT_NEAR(r.Best()->pick->EdgT(), 0.4, 1e-12);

    // In an axis view a face is never found.
    r.Reset();
    t.ev.SetOrtho(2, SCV3(0.5, 0.5, 3));
    t.snap->AllocBH(t.ev, false, true, false);
    EXPECT_FALSE(t.snap->IsPolNear(t.ev, 0, e_SnapSkip, e_SnapSkip, e_SnapStoreIt));
    EXPECT_TRUE(r.cands.empty());
}

TEST(CSnapPolygon, TheLastEdgeRunsBackToTheFirstVertex) {
    CSnapEngine t(SnapTestScene);
    SnapRes& r = t.Res();
    t.ev.SetOrtho(2, SCV3(-0.03, 0.25, 0));
    t.snap->AllocBH(t.ev, false, true, false);
    ASSERT_EQ(t.snap->m_nearPols.Length(), 1);
    EXPECT_TRUE(t.snap->IsPolNear(t.ev, 0, e_SnapSkip, e_SnapStoreIt, e_SnapSkip));
    ASSERT_EQ(r.cands.size(), 1u);
    EXPECT_EQ(r.Best()->pick->EdgI(), 3);
    EXPECT_NEAR(r.Best()->pick->EdgT(), 0.75, 1e-12) << "from (0,1) down to (0,0)";
    Vec3<double> dir(0, 0, 0);
    // The direction is that of the snapped edge, but its sign does not follow the edge's own run
    // from (0,1) to (0,0).
    ASSERT_TRUE(t.snap->GetGeomSnapNorm(dir));
    EXPECT_NEAR(dir.y, 1.0, 1e-12) << "from vertex 0 towards vertex 3";
    EXPECT_NEAR(dir.x, 0.0, 1e-12);
}

TEST(CSnapPolygon, PolygonsOfFewerThanTwoVerticesAreNeverNear) {
    CSnapEngine t(SnapTestScene);
    Polys& ps = t.snap->m_polys;
    int const p = ps.m_pnts.AddPoint(SCV3(3, 3, 0), 4);
    int const q = ps.m_pnts.AddPoint(SCV3(4, 3, 0), 4);
    int const one[1] = {p};
    ps.m_pols.m_items = MoveItemToCont(ps.m_pols.m_items, ps.m_pols.m_count, ps.m_pols.m_capacity,
                                       new Pol(ps.m_pnts, one, 1), 1);
    int const two[2] = {p, q};
    ps.m_pols.m_items = MoveItemToCont(ps.m_pols.m_items, ps.m_pols.m_count, ps.m_pols.m_capacity,
                                       new Pol(ps.m_pnts, two, 2), 1);
    ASSERT_EQ(ps.m_pols.Length(), 4);
    t.ev.SetOrtho(2, SCV3(3.0, 3.0, 0));
    t.snap->AllocBH(t.ev, false, true, false);
    SnapRes& r = t.Res();
    bool anyOne = false;
    // The index i is a position in the near list, which is also what IsPolNear expects. The
    // polygon's own number is m_nearPols[i], and here 2 is the polygon of one vertex.
    for (int i = 0; i < t.snap->m_nearPols.Length(); ++i) {
        bool const hit = t.snap->IsPolNear(t.ev, i, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt);
        if (t.snap->m_nearPols[i] == 2) anyOne = anyOne || hit;
    }
    EXPECT_FALSE(anyOne);
    // The two-vertex polygon's second edge runs back from (4,3) to (3,3).
    r.Reset();
    t.ev.SetOrtho(2, SCV3(3.5, 3.02, 0));
    t.snap->AllocBH(t.ev, false, true, false);
    for (int i = 0; i < t.snap->m_nearPols.Length(); ++i) {
        if (t.snap->m_nearPols[i] == 3) {
            EXPECT_TRUE(t.snap->IsPolNear(t.ev, i, e_SnapSkip, e_SnapStoreIt, e_SnapSkip));
        }
    }
    // Both edges of the two-vertex polygon cover the same line in opposite directions, so one
    // cursor gives two candidates. This count also catches the case where polygon 3 was not
    // pre-selected and the loop checked nothing.
    ASSERT_EQ(r.cands.size(), 2u);
    EXPECT_EQ(r.cands[0]->pick->EdgI(), 0);
    EXPECT_EQ(r.cands[1]->pick->EdgI(), 1);
    EXPECT_NEAR(r.cands[1]->pick->EdgT(), 0.5, 1e-12);
}

TEST(CSnapPolygon, PerspectiveFaceAndEdgeUnderTheRay) {
    CSnapEngine t(SnapTestScene);
    SnapRes& r = t.Res();
    // 2 pixels of 0.01 on the view plane one unit in front of the camera: 0.2 on the ground.
    t.opts.snap_pixels = 2;
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.3, 0.6, 0));
    t.snap->AllocBH(t.ev, false, true, false);
    ASSERT_EQ(SnapTestList(t.snap->m_nearPols), std::vector<int>({0}));
    // The nearest edge, x = 0, is 0.3 away and so beyond the reach of 0.2, which leaves the face
    // as the only hit. At the default 10 pixels the reach would be about 1 and a vertex would be
    // found first.
    EXPECT_TRUE(t.snap->IsPolNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt));
    ASSERT_EQ(r.cands.size(), 1u);
    EXPECT_NEAR(r.Best()->pos.x, 0.3, 1e-9);
    EXPECT_NEAR(r.Best()->pos.y, 0.6, 1e-9);
    EXPECT_NEAR(r.Best()->pos.z, 0.0, 1e-9);
    EXPECT_TRUE(r.IsPolSnap());
    EXPECT_FALSE(r.IsPolEdgSnap()) << "a face pick";

    // Beside the edge x = 1, seen from above.
    r.Reset();
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(1.1, 0.25, 0));
    t.snap->AllocBH(t.ev, false, true, false);
    ASSERT_EQ(SnapTestList(t.snap->m_nearPols), std::vector<int>({0}));
    // The ray passes 0.1 outside the square and misses the face, but edge 1 is within 0.2. That
    // edge runs from (1,0) to (1,1), so y = 0.25 is also its parameter.
    EXPECT_TRUE(t.snap->IsPolNear(t.ev, 0, e_SnapSkip, e_SnapStoreIt, e_SnapStoreIt));
    ASSERT_FALSE(r.cands.empty());
    EXPECT_TRUE(r.IsPolEdgSnap());
    EXPECT_EQ(r.Best()->pick->EdgI(), 1);
    EXPECT_NEAR(r.Best()->pick->EdgT(), 0.25, 1e-9);
    EXPECT_NEAR(r.Best()->pos.x, 1.0, 1e-9);
}

TEST(CSnapVolume, PerspectiveHitsTheNearestFaceOfTheObject) {
    CSnapEngine t(SnapTestCube);
    ASSERT_EQ(t.snap->m_volumes.objects.Length(), 1);
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.25, 0.5, 1));
    // The ray enters the top at x = 0.25 and, still drifting outwards, leaves through the bottom
    // at about x = 0.22. Both faces give candidates, and the one nearer the camera must be the
    // best.
    EXPECT_TRUE(t.snap->PickObject(t.ev));
    SnapRes& r = t.Res();
    ASSERT_NE(r.Best(), nullptr);
    EXPECT_NEAR(r.Best()->pos.z, 1.0, 1e-9) << "the top face is nearer the camera";
    EXPECT_NEAR(r.Best()->pos.x, 0.25, 1e-9);
    ASSERT_TRUE(r.Best()->pick->IsPolObjPick());
    EXPECT_EQ(static_cast<PolObjPick<double> const&>(*r.Best()->pick).m_obj, 0);
    EXPECT_GE(r.cands.size(), 2u) << "the bottom face is hit too";

    // Beside the cube nothing is hit.
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(3, 3, 1));
    // There is no Reset before this call: PickObject itself has to drop the candidates of the
    // previous pick.
    EXPECT_FALSE(t.snap->PickObject(t.ev));
    EXPECT_TRUE(r.cands.empty());
}

TEST(CSnapVolume, OrthographicFindsTheEdgesNearTheCursor) {
    CSnapEngine t(SnapTestCube);
    t.ev.SetOrtho(2, SCV3(1.05, 0.5, 5));
    EXPECT_TRUE(t.snap->PickObject(t.ev));
    SnapRes& r = t.Res();
    ASSERT_NE(r.Best(), nullptr);
    EXPECT_NEAR(r.Best()->pos.x, 1.0, 1e-12);
    EXPECT_NEAR(r.Best()->pos.y, 0.5, 1e-12);
    EXPECT_TRUE(r.IsPolEdgSnap());
    EXPECT_TRUE(r.Best()->pick->IsPolObjPick());
    Vec3<double> dir;
    EXPECT_TRUE(t.snap->GetGeomSnapNorm(dir));
    // Together with dir.x = 0, a unit direction gives a sum of 1 only when it runs along y or
    // along z. The check accepts either of them, with either sign.
    EXPECT_NEAR(std::fabs(dir.y) + std::fabs(dir.z), 1.0, 1e-12);
    EXPECT_NEAR(dir.x, 0.0, 1e-12);
    // An object that is not closed is no volume.
    CSnapEngine open(SnapTestScene);
    open.ev.SetOrtho(2, SCV3(1.05, 0.5, 5));
    EXPECT_FALSE(open.snap->PickObject(open.ev));
}

} // namespace
