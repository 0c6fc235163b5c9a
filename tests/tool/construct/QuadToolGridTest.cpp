// The quad-grid growth and the quad-grid helpers on meshes of unit squares: single rows and
// runs across each side up to the border, a ring that stops before repeating a polygon, trial
// growths that leave the grid as it was, and the point grid, edge lengths, UV distances and
// polygon list that the quad UV servers read.

#include "QuadGridKit.h"

#include "tool/construct/QuadTool.h"
#include "tool/construct/QuadUVUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using QGrid = Container2D<QuadPolygon<double>>;

int QCorner(QuadPolygon<double> const& c, int k) {
    return c.pntI[c.cornI[k]];
}

// Every cell shares its corners with its neighbours as a grid must, and no polygon repeats.
void QuadExpectGrid(QGrid const& g) {
    std::set<int> pols;
    for (int u = 0; u < g.m_count_u; ++u)
        for (int v = 0; v < g.m_count_v; ++v) {
            QuadPolygon<double> const& c = *g.m_items[u][v];
            EXPECT_TRUE(pols.insert(c.polI).second) << "polygon " << c.polI << " twice";
            if (u + 1 < g.m_count_u) {
                EXPECT_EQ(QCorner(c, 1), QCorner(*g.m_items[u + 1][v], 0));
                EXPECT_EQ(QCorner(c, 2), QCorner(*g.m_items[u + 1][v], 3));
            }
            if (v + 1 < g.m_count_v) {
                EXPECT_EQ(QCorner(c, 3), QCorner(*g.m_items[u][v + 1], 0));
                EXPECT_EQ(QCorner(c, 2), QCorner(*g.m_items[u][v + 1], 1));
            }
        }
}

} // namespace

TEST(QuadGridExpand, RowsGrowAcrossEachSideUpToThePatchBorder) {
    QuadPatch patch(3, 5);
    QGrid g;
    ASSERT_TRUE(patch.StartGrid(g, patch.Pol(1, 2)));
    // One row across each side: 3 x 3 around the middle square.
    for (int side = 0; side < 4; ++side) EXPECT_EQ(QuadGridExpand(g, patch.s, side, 0, true, 0), 1);
    EXPECT_EQ(g.m_count_u * g.m_count_v, 9);
    QuadExpectGrid(g);
    // The 3-square direction is full now: nothing more across its sides; the trial says so and
    // changes nothing.
    int fullSides = 0;
    for (int side = 0; side < 4; ++side) {
        int const u = g.m_count_u, v = g.m_count_v;
        int const trial = QuadGridExpand(g, patch.s, side, 0, false, 0);
        EXPECT_EQ(g.m_count_u, u);
        EXPECT_EQ(g.m_count_v, v);
        if (trial == 0) ++fullSides;
        // A run adds what the trial promised, and then more until the border.
        int const added = QuadGridExpand(g, patch.s, side, 1, true, 0);
        EXPECT_EQ(added > 0, trial == 1);
        EXPECT_EQ(QuadGridExpand(g, patch.s, side, 0, false, 0), 0);
    }
    EXPECT_EQ(fullSides, 2);
    // The whole patch, each square once.
    EXPECT_EQ(g.m_count_u * g.m_count_v, 15);
    QuadExpectGrid(g);
    FreeContainer2D(g.m_items, g.m_count_u, g.m_count_v);
}

TEST(QuadGridExpand, ARingStopsBeforeRepeatingAPolygon) {
    QuadPatch ring(6, 1, true);
    QGrid g;
    ASSERT_TRUE(ring.StartGrid(g, ring.Pol(2, 0)));
    int added = 0;
    for (int side = 0; side < 4; ++side) added += QuadGridExpand(g, ring.s, side, 1, true, 0);
    // Around the ring: the other five squares, never the first one again.
    EXPECT_EQ(added, 5);
    EXPECT_EQ(g.m_count_u * g.m_count_v, 6);
    QuadExpectGrid(g);
    for (int side = 0; side < 4; ++side) EXPECT_EQ(QuadGridExpand(g, ring.s, side, 0, false, 0), 0);
    FreeContainer2D(g.m_items, g.m_count_u, g.m_count_v);
}

TEST(QuadGridExpand, EmptyGridsBadSidesAndTrialRunsEndAtOnce) {
    QuadPatch patch(2, 2);
    QGrid g;
    EXPECT_EQ(QuadGridExpand(g, patch.s, 1, 1, true, 0), 0);
    ASSERT_TRUE(patch.StartGrid(g, patch.Pol(0, 0)));
    EXPECT_EQ(QuadGridExpand(g, patch.s, 7, 0, true, 0), 0);
    EXPECT_EQ(QuadGridExpand(g, patch.s, -1, 0, true, 0), 0);
    // A run without apply is a single trial (it could never end otherwise).
    int open = 0;
    for (int side = 0; side < 4; ++side) open += QuadGridExpand(g, patch.s, side, 1, false, 0);
    EXPECT_EQ(open, 2);
    EXPECT_EQ(g.m_count_u * g.m_count_v, 1);
    // A stale point incidence is rebuilt before the search.
    patch.s.m_polTopo.Reset();
    EXPECT_EQ(
        QuadGridExpand(g, patch.s, 0, 1, true, 0) + QuadGridExpand(g, patch.s, 1, 1, true, 0) +
            QuadGridExpand(g, patch.s, 2, 1, true, 0) + QuadGridExpand(g, patch.s, 3, 1, true, 0),
        2);
    EXPECT_EQ(g.m_count_u * g.m_count_v, 4);
    FreeContainer2D(g.m_items, g.m_count_u, g.m_count_v);
}

TEST(QuadUVUtil, OneCellGivesItsCornersSidesAndLengths) {
    // A 3 x 2 rectangle as one cell.
    MemElements elems;
    Polys s{elems};
    int const idx[4] = {
        s.m_pnts.AddPoint(Vec3<double>(0, 0, 0), 4), s.m_pnts.AddPoint(Vec3<double>(3, 0, 0), 4),
        s.m_pnts.AddPoint(Vec3<double>(3, 2, 0), 4), s.m_pnts.AddPoint(Vec3<double>(0, 2, 0), 4)};
    s.AddPol(idx, 4, 1);
    QGrid g;
    g.m_items = AllocContainer2D<QuadPolygon<double>>(g.m_count_u, g.m_count_v, 1, 1);
    CSys<double> cs;
    cs.Alloc2PntIK(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1));
    ASSERT_TRUE(s.CalcQPol(*g.m_items[0][0], cs, 0, 0, nullptr, nullptr));
    QuadPolygon<double> const& c = *g.m_items[0][0];

    DynamicGrid<int> pnts;
    CalculatePntGridFromQuadGrid(pnts, g);
    ASSERT_EQ(pnts.CountU(), 2);
    ASSERT_EQ(pnts.CountV(), 2);
    EXPECT_EQ(pnts[0][0], QCorner(c, 0));
    EXPECT_EQ(pnts[1][0], QCorner(c, 1));
    EXPECT_EQ(pnts[1][1], QCorner(c, 2));
    EXPECT_EQ(pnts[0][1], QCorner(c, 3));

    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        DynamicGrid<Vec2<double>> uv;
        Container<DynamicArray<double>> edg;
        DynamicGrid<Vec4<int>> refs;
        CalculateDistancesFromQuadGrid(uv, edg, refs, s.m_pnts, g, mode, 0, 0);
        ASSERT_EQ(edg.Length(), 4); // sides 0, 2, 3, 1
        EXPECT_EQ(refs[0][0].x, 0);
        EXPECT_EQ(refs[0][0].z, 1);
        EXPECT_EQ(refs[0][0].w, 2);
        EXPECT_EQ(refs[0][0].y, 3);
        double const s0 =
            s.m_pnts.m_pnts[QCorner(c, 0)].m_pos.Dist(s.m_pnts.m_pnts[QCorner(c, 1)].m_pos);
        double const s1 =
            s.m_pnts.m_pnts[QCorner(c, 1)].m_pos.Dist(s.m_pnts.m_pnts[QCorner(c, 2)].m_pos);
        EXPECT_NEAR(s0 * s1, 6.0, 1e-12);
        EXPECT_EQ(uv[0][0].x, 0.0);
        EXPECT_EQ(uv[0][0].y, 0.0);
        EXPECT_NEAR(uv[1][0].x, s0, 1e-12);
        EXPECT_NEAR(uv[0][1].y, s1, 1e-12);
        EXPECT_NEAR(uv[1][1].x, s0, 1e-12);
        EXPECT_NEAR(uv[1][1].y, s1, 1e-12);
        // Each side array runs from 0 to the side's length.
        EXPECT_EQ((*edg[0])[0], 0.0);
        EXPECT_NEAR((*edg[0])[edg[0]->Length() - 1], s0, 1e-12);
    }
    FreeContainer2D(g.m_items, g.m_count_u, g.m_count_v);
}

TEST(QuadUVUtil, AGrownPatchMapsToItsOwnCoordinates) {
    QuadPatch patch(3, 4);
    QGrid g;
    ASSERT_TRUE(patch.StartGrid(g, patch.Pol(0, 0)));
    for (int side = 0; side < 4; ++side) QuadGridExpand(g, patch.s, side, 1, true, 0);
    ASSERT_EQ(g.m_count_u * g.m_count_v, 12);
    DynamicGrid<int> pnts;
    CalculatePntGridFromQuadGrid(pnts, g);
    ASSERT_EQ(pnts.CountU(), g.m_count_u + 1);
    ASSERT_EQ(pnts.CountV(), g.m_count_v + 1);
    for (int mode : {0, 1}) {
        DynamicGrid<Vec2<double>> uv;
        Container<DynamicArray<double>> edg;
        DynamicGrid<Vec4<int>> refs;
        CalculateDistancesFromQuadGrid(uv, edg, refs, patch.s.m_pnts, g, mode, 0, 0);
        // Shared sides are stored once: U V cells have U (V + 1) + V (U + 1) sides.
        int const U = g.m_count_u, V = g.m_count_v;
        EXPECT_EQ(edg.Length(), U * (V + 1) + V * (U + 1));
        // On unit squares the distances are the distances from grid point (0, 0) along the
        // grid's two directions.
        Vec3<double> const o = patch.P(pnts[0][0]);
        Vec3<double> const du = patch.P(pnts[1][0]) - o;
        Vec3<double> const dv = patch.P(pnts[0][1]) - o;
        for (int u = 0; u <= U; ++u)
            for (int v = 0; v <= V; ++v) {
                Vec3<double> const d = patch.P(pnts[u][v]) - o;
                EXPECT_NEAR(uv[u][v].x, d.Dot(du), 1e-12);
                EXPECT_NEAR(uv[u][v].y, d.Dot(dv), 1e-12);
            }
    }
    DynamicArray<int> pols;
    pols.Add(-7, 1);
    ExportPolIfromQuadGrid(pols, g);
    ASSERT_EQ(pols.Length(), 13);
    EXPECT_EQ(pols[0], -7); // appended, not cleared
    EXPECT_EQ(pols[1], g.m_items[0][0]->polI);
    EXPECT_EQ(pols[2], g.m_items[0][1]->polI);
    std::set<int> distinct(pols.m_buffer + 1, pols.m_buffer + 13);
    EXPECT_EQ(distinct.size(), 12u);
    FreeContainer2D(g.m_items, g.m_count_u, g.m_count_v);
}

TEST(QuadUVUtil, AnEmptyGridLeavesTheOutputs) {
    QGrid g;
    DynamicGrid<int> pnts;
    CalculatePntGridFromQuadGrid(pnts, g);
    EXPECT_EQ(pnts.CountU(), 0);
    DynamicGrid<Vec2<double>> uv;
    Container<DynamicArray<double>> edg;
    DynamicGrid<Vec4<int>> refs;
    Points<double> pts;
    CalculateDistancesFromQuadGrid(uv, edg, refs, pts, g, 1, 0, 0);
    EXPECT_EQ(uv.CountU(), 0);
    EXPECT_EQ(edg.Length(), 0);
    DynamicArray<int> pols;
    ExportPolIfromQuadGrid(pols, g);
    EXPECT_EQ(pols.Length(), 0);
}
