// Quad cells chosen on polygons (CalcQPol) and on their neighbours (CalculateAdjacentQPol).

#include "IntArrayKit.h"
#include "base/CSys.h"
#include "base/Container2D.h"
#include "geom/elem/Points.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadPolygon.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using V3 = Vec3<double>;
using Cell = QuadPolygon<double>;

struct PolysQuadSet {
    MemElements elems;
    Polys s{elems};
    int Pt(V3 const& p) { return s.m_pnts.AddPoint(p, 16); }
    int Add(std::vector<V3> const& pts) {
        std::vector<int> idx;
        for (V3 const& p : pts) idx.push_back(Pt(p));
        return AddIdx(idx);
    }
    int AddIdx(std::vector<int> const& idx) {
        EXPECT_TRUE(s.AddPol(Arr(idx), 4));
        return s.m_pols.Length() - 1;
    }
    V3 const& P(int i) const { return s.m_pnts.m_pnts[i].m_pos; }
};

// The frame a tool hands in for a polygon facing up: origin (0, 0, 0), i along world x, k up.
// The mesh model's frames take j = i x k, so j runs along -y here; the cell's layout is checked
// in the frame's own coordinates.
CSys<double> TopFrame() {
    CSys<double> cs;
    cs.Alloc2PntIK(V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1));
    return cs;
}

// A point in the coordinates (along i, along j) of a frame.
std::pair<double, double> InFrame(CSys<double> const& cs, V3 const& p) {
    V3 const d = p - cs.origin;
    return {d.Dot(cs.i), d.Dot(cs.j)};
}

// The points of corner c of a cell.
int CornPnt(Cell const& c, int k) {
    return c.pntI[c.cornI[k]];
}

bool PolysQuadNear(V3 const& a, V3 const& b) {
    return std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12 &&
           std::fabs(a.z - b.z) < 1e-12;
}

TEST(PolysQuadCell, SquareBecomesItsOwnCellStartingAtTheBoxMinimum) {
    PolysQuadSet t;
    // The chain starts at (1, 1); the cell must start at the frame's box minimum whatever the
    // chain's start.
    int const p = t.Add({V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0), V3(1, 0, 0)});
    Cell c;
    CSys<double> cs = TopFrame();
    CSys<double> const given = cs;
    ASSERT_TRUE(t.s.CalcQPol(c, cs, p, 0, nullptr, nullptr));
    EXPECT_EQ(c.polI, p);
    EXPECT_TRUE(c.IsValid());
    EXPECT_EQ(c.pntI.Length(), 4);
    // In the given frame the corners run min-min, max-min, max-max, min-max.
    using XY = std::pair<double, double>;
    std::vector<XY> const want = {{0, -1}, {1, -1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        XY const got = InFrame(given, t.P(CornPnt(c, k)));
        EXPECT_NEAR(got.first, want[k].first, 1e-12) << k;
        EXPECT_NEAR(got.second, want[k].second, 1e-12) << k;
    }
    // pntI and polPntI are parallel.
    for (int k = 0; k < c.pntI.Length(); ++k)
        EXPECT_EQ(c.pntI[k], t.s.m_pols[p]->m_polPnt[c.polPntI[k]]);
    // The cell frame: origin at corner 0, i towards corner 1, k kept, j = i x k.
    EXPECT_TRUE(PolysQuadNear(cs.origin, t.P(CornPnt(c, 0))));
    EXPECT_TRUE(PolysQuadNear(cs.i, (t.P(CornPnt(c, 1)) - t.P(CornPnt(c, 0))).Unit()));
    EXPECT_TRUE(PolysQuadNear(cs.k, V3(0, 0, 1)));
    EXPECT_TRUE(PolysQuadNear(cs.j, cs.i.Cross(cs.k).Unit()));
    // Corner 3 lies along j from corner 0.
    XY const c3 = InFrame(cs, t.P(CornPnt(c, 3)));
    EXPECT_NEAR(c3.first, 0.0, 1e-12);
    EXPECT_NEAR(c3.second, 1.0, 1e-12);
}

TEST(PolysQuadCell, TriangleHasACollapsedSideOppositeItsShortestEdge) {
    PolysQuadSet t;
    // Edges: 0 -> 1 length 4, 1 -> 2 length sqrt(17), 2 -> 0 length 1 (the shortest).
    int const p = t.Add({V3(0, 0, 0), V3(4, 0, 0), V3(0, 1, 0)});
    Cell c;
    CSys<double> cs = TopFrame();
    ASSERT_TRUE(t.s.CalcQPol(c, cs, p, 0, nullptr, nullptr));
    int collapsed = -1;
    for (int s = 0; s < 4; ++s)
        if (c.cornI[s] == c.cornI[(s + 1) % 4]) collapsed = s;
    ASSERT_GE(collapsed, 0);
    // The side opposite the collapsed one is the shortest edge (0, 1) -> (0, 0).
    int const opp = (collapsed + 2) % 4;
    std::set<int> got = {CornPnt(c, opp), CornPnt(c, (opp + 1) % 4)};
    std::set<int> want;
    for (int k : {0, 2}) want.insert(t.s.m_pols[p]->m_polPnt[k]);
    EXPECT_EQ(got, want);
}

// A 4 x 2 rectangle whose long sides carry a slightly bulging middle point.
int Hexagon(PolysQuadSet& t) {
    return t.Add(
        {V3(0, 0, 0), V3(2, -0.1, 0), V3(4, 0, 0), V3(4, 2, 0), V3(2.5, 2.1, 0), V3(0, 2, 0)});
}

TEST(PolysQuadCell, HexagonCornersBySharpestAnglesAndByBox) {
    for (int mode : {0, 1}) {
        PolysQuadSet t;
        int const p = Hexagon(t);
        Cell c;
        CSys<double> cs = TopFrame();
        CSys<double> const given = cs;
        ASSERT_TRUE(t.s.CalcQPol(c, cs, p, mode, nullptr, nullptr)) << mode;
        std::set<std::pair<double, double>> corners;
        for (int k = 0; k < 4; ++k) corners.insert({t.P(CornPnt(c, k)).x, t.P(CornPnt(c, k)).y});
        EXPECT_EQ(corners, (std::set<std::pair<double, double>>{{0, 0}, {4, 0}, {4, 2}, {0, 2}}))
            << mode;
        // Corner 0 is the rectangle corner at the frame's box minimum, corner 1 the one along i.
        auto const c0 = InFrame(given, t.P(CornPnt(c, 0)));
        auto const c1 = InFrame(given, t.P(CornPnt(c, 1)));
        EXPECT_NEAR(c0.first, 0.0, 1e-12);
        EXPECT_NEAR(c0.second, -2.0, 1e-12);
        EXPECT_NEAR(c1.first, 4.0, 1e-12);
        EXPECT_NEAR(c1.second, -2.0, 1e-12);
        // Side 0 runs between them through the bulge; side 1 has no inner point.
        DynamicArray<int> side;
        c.CalcEdgPnts(side, 0, false);
        EXPECT_EQ(side.Length(), 3);
        side.Reset();
        c.CalcEdgPnts(side, 1, false);
        EXPECT_EQ(side.Length(), 2);
    }
}

TEST(PolysQuadCell, PairPointsAreCornersAndStartTheOppositeSide) {
    for (int mode : {0, 1}) {
        PolysQuadSet t;
        int const p = Hexagon(t);
        Pol const& pol = *t.s.m_pols[p];
        // The bulge at (2, -0.1) and the corner (4, 0): a pair whatever their angles.
        Vec2<int> const pair(pol.m_polPnt[1], pol.m_polPnt[2]);
        for (int side = 0; side < 4; ++side) {
            Cell c;
            CSys<double> cs = TopFrame();
            ASSERT_TRUE(t.s.CalcQPol(c, cs, p, mode, &pair, &side)) << mode << " " << side;
            int const at = (side + 2) % 4;
            std::set<int> got = {CornPnt(c, at), CornPnt(c, (at + 1) % 4)};
            EXPECT_EQ(got, (std::set<int>{pair.x, pair.y})) << mode << " " << side;
        }
    }
}

TEST(PolysQuadCell, FailuresAreResults) {
    PolysQuadSet t;
    int const p = t.Add({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    int const line = t.Add({V3(5, 0, 0), V3(6, 0, 0)});
    int const stray = t.Pt(V3(9, 9, 0));
    Cell c;
    CSys<double> cs = TopFrame();
    EXPECT_FALSE(t.s.CalcQPol(c, cs, line, 0, nullptr, nullptr));
    EXPECT_FALSE(t.s.CalcQPol(c, cs, -1, 0, nullptr, nullptr));
    EXPECT_FALSE(t.s.CalcQPol(c, cs, 99, 0, nullptr, nullptr));
    Vec2<int> const off(t.s.m_pols[p]->m_polPnt[0], stray);
    int const side = 0;
    EXPECT_FALSE(t.s.CalcQPol(c, cs, p, 0, &off, &side));
    EXPECT_EQ(c.polI, -1); // the cell is not touched on failure
}

// A 2 x 1 strip of unit squares: polygon 0 left, polygon 1 right.
struct Strip : PolysQuadSet {
    int a, b;
    Strip() {
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 2; ++i) Pt(V3(i, j, 0));
        a = AddIdx({0, 1, 4, 3});
        b = AddIdx({1, 2, 5, 4});
        s.m_polTopo.AllocPntPolI();
    }
};

TEST(PolysQuadCell, AdjacentCellAcrossASharedSide) {
    Strip t;
    Cell c;
    CSys<double> cs = TopFrame();
    ASSERT_TRUE(t.s.CalcQPol(c, cs, t.a, 0, nullptr, nullptr));
    // Side 1 of the left cell is the shared edge (1, 0) - (1, 1).
    EXPECT_EQ((std::set<int>{CornPnt(c, 1), CornPnt(c, 2)}), (std::set<int>{1, 4}));
    Container2D<Cell> taken;
    Cell n;
    ASSERT_TRUE(t.s.CalculateAdjacentQPol(n, c, taken, 1, 0));
    EXPECT_EQ(n.polI, t.b);
    // The shared side is side 3 of the neighbour, running against side 1 of the cell.
    EXPECT_EQ(CornPnt(n, 3), CornPnt(c, 2));
    EXPECT_EQ(CornPnt(n, 0), CornPnt(c, 1));
    // Nothing across the open sides.
    Cell none;
    EXPECT_FALSE(t.s.CalculateAdjacentQPol(none, c, taken, 0, 0));
    EXPECT_FALSE(t.s.CalculateAdjacentQPol(none, c, taken, 3, 0));
    EXPECT_FALSE(t.s.CalculateAdjacentQPol(none, c, taken, 7, 0));
}

TEST(PolysQuadCell, TakenNeighbourAndFinGiveNone) {
    Strip t;
    Cell c;
    CSys<double> cs = TopFrame();
    ASSERT_TRUE(t.s.CalcQPol(c, cs, t.a, 0, nullptr, nullptr));
    // A table that already holds the right square.
    Container2D<Cell> taken;
    taken.m_items = AllocNULLContainer2D<Cell>(taken.m_count_u, taken.m_count_v, 1, 2);
    taken.m_items[0][1] = new Cell();
    taken.m_items[0][1]->polI = t.b;
    Cell n;
    EXPECT_FALSE(t.s.CalculateAdjacentQPol(n, c, taken, 1, 0));

    // A fin: a third polygon on the shared edge.
    int const up = t.Pt(V3(1, 0, 1));
    int const up2 = t.Pt(V3(1, 1, 1));
    t.AddIdx({1, up, up2, 4});
    t.s.m_polTopo.Reset();
    t.s.m_polTopo.AllocPntPolI();
    Container2D<Cell> none;
    EXPECT_FALSE(t.s.CalculateAdjacentQPol(n, c, none, 1, 0));
}

} // namespace
