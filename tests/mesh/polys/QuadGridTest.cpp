// Quad cells and the gathering of four-point polygons into grids.

#include "IntArrayKit.h"
#include "base/CSys.h"
#include "base/Container2D.h"
#include "base/DynamicGrid.h"
#include "geom/elem/Points.h"
#include "mesh/polys/DistPolyLine.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadPolygon.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using V3 = Vec3<double>;
using QuadGridGrids = Container<DynamicGrid<int>>;

// Holds one polygon set and the backing elements it is built on. elems stands before s because
// members are initialised in declaration order and s takes elems in its initialiser. A test fills
// the set through Pt, Add or Patch, runs CalculateQuadGrids on s and then reads the grids back as
// polygon and point numbers.
struct QuadGridSet {
    MemElements elems;
    Polys s{elems};
    // The tests write polygons with literal point numbers, so they rely on points being numbered
    // from 0 in the order of these calls.
    int Pt(V3 const& p) { return s.m_pnts.AddPoint(p, 16); }
    // The new polygon is the last one, so its index is the length less one. The expectation does
    // not stop the test: after a refused polygon the returned index would name the one added
    // before it.
    int Add(std::vector<int> const& idx) {
        EXPECT_TRUE(s.AddPol(Arr(idx), 4));
        return s.m_pols.Length() - 1;
    }
    // An nx x ny patch of anticlockwise quads over (nx + 1) x (ny + 1) points at integer
    // positions; skip lists cells (i, j) left out; returns the first point index.
    int Patch(int nx, int ny, std::set<std::pair<int, int>> const& skip = {}) {
        // Taken before any point is added, so that a patch can follow points already in the store.
        int const first = s.m_pnts.Length();
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) Pt(V3(i, j, 0));
        // Points per row, one more than cells per row. With nx = 4 and first = 0, w is 5 and cell
        // (1, 1) gets the points 6, 7, 12, 11.
        int const w = nx + 1;
        // A skipped cell loses only its polygon. Its points are still in the store, so the index
        // formula holds for the cells around it.
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                if (skip.count({i, j}) == 0)
                    Add({first + j * w + i, first + j * w + i + 1, first + (j + 1) * w + i + 1,
                         first + (j + 1) * w + i});
        return first;
    }
};

// Every cell of a polygon grid must be a polygon over exactly the four points the point grid
// puts at its corners, and no polygon may appear twice in all the grids together.
void ExpectConsistent(Polys const& s, QuadGridGrids const& pg, QuadGridGrids const& ng,
                      std::set<int>& seen) {
    // A failed ASSERT returns from this helper only and the calling test runs on. That is why
    // callers also check the size of seen afterwards.
    ASSERT_EQ(pg.Length(), ng.Length());
    for (int g = 0; g < pg.Length(); ++g) {
        DynamicGrid<int> const& p = *pg[g];
        DynamicGrid<int> const& n = *ng[g];
        // A grid without cells is a failure in itself; the loops below would pass over it in
        // silence.
        ASSERT_GT(p.CountU(), 0);
        ASSERT_GT(p.CountV(), 0);
        // Cells lie between lines of points, so 4 x 3 cells need 5 x 4 points. This holds for a
        // closed ring too, where one line of points is stored twice.
        ASSERT_EQ(n.CountU(), p.CountU() + 1);
        ASSERT_EQ(n.CountV(), p.CountV() + 1);
        for (int m = 0; m < p.CountU(); ++m)
            for (int l = 0; l < p.CountV(); ++l) {
                int const pol = p[m][l];
                // Both bounds are fatal because pol is used as an index a few lines down.
                ASSERT_GE(pol, 0);
                ASSERT_LT(pol, s.m_pols.Length());
                // seen comes from the caller and spans all grids, so a polygon shared by two grids
                // is caught as well as one repeated within a grid.
                EXPECT_TRUE(seen.insert(pol).second) << "polygon " << pol << " twice";
                // Both lists are sorted before the comparison, so neither the polygon's first
                // corner nor its direction matters here, only which four points it has.
                std::vector<int> have = Vec(s.m_pols[pol]->m_polPnt);
                std::vector<int> want = {n[m][l], n[m + 1][l], n[m][l + 1], n[m + 1][l + 1]};
                std::sort(have.begin(), have.end());
                std::sort(want.begin(), want.end());
                EXPECT_EQ(have, want) << "cell " << m << "," << l;
            }
    }
}

// Looks up the position behind a point number, as stored in the cells of a point grid.
V3 P(Polys const& s, int i) {
    return s.m_pnts.m_pnts[i].m_pos;
}

} // namespace

// A full rectangle of quads has to come out as a single grid that covers all 12 cells, with its
// points in lattice order.
TEST(QuadGrid, PatchOfFourByThreeIsOneGrid) {
    QuadGridSet t;
    t.Patch(4, 3);
    DynamicArray<int> quads;
    QuadGridGrids pg, ng;
    t.s.CalculateQuadGrids(quads, pg, ng);
    EXPECT_EQ(quads.Length(), 12);
    ASSERT_EQ(pg.Length(), 1);
    std::set<int> seen;
    ExpectConsistent(t.s, pg, ng, seen);
    EXPECT_EQ(seen.size(), 12u);
    DynamicGrid<int> const& p = *pg[0];
    DynamicGrid<int> const& n = *ng[0];
    // Which grid index runs along the long side of the patch is left open, so both layouts pass.
    EXPECT_TRUE((p.CountU() == 4 && p.CountV() == 3) || (p.CountU() == 3 && p.CountV() == 4));
    // The point grid runs evenly: neighbours along either index are one unit apart, and both
    // directions are straight lines of the patch (rows and columns).
    for (int m = 0; m < n.CountU(); ++m)
        for (int l = 0; l < n.CountV(); ++l) {
            // The last line has no next neighbour, hence the bound check before n[m + 1] is read.
            if (m + 1 < n.CountU()) {
                EXPECT_NEAR(P(t.s, n[m][l]).Dist(P(t.s, n[m + 1][l])), 1.0, 1e-12);
            }
            if (l + 1 < n.CountV()) {
                EXPECT_NEAR(P(t.s, n[m][l]).Dist(P(t.s, n[m][l + 1])), 1.0, 1e-12);
            }
        }
    // One step along each index from the same corner. A zero dot product shows that one index
    // follows the rows and the other the columns; z is left out because the patch lies in the
    // plane z = 0.
    V3 const du = P(t.s, n[1][0]) - P(t.s, n[0][0]);
    V3 const dv = P(t.s, n[0][1]) - P(t.s, n[0][0]);
    EXPECT_NEAR(du.x * dv.x + du.y * dv.y, 0.0, 1e-12);
    // The point diagonally opposite n[0][0]. The patch is 4 wide and 3 high, and absolute values
    // are compared because the grid may start at any corner of it.
    V3 const far = P(t.s, n[n.CountU() - 1][n.CountV() - 1]);
    V3 const o = P(t.s, n[0][0]);
    EXPECT_NEAR(std::fabs(far.x - o.x), 4.0, 1e-12);
    EXPECT_NEAR(std::fabs(far.y - o.y), 3.0, 1e-12);
}

// 3 x 2 cells go with 4 x 3 points. The point counts are checked inside ExpectConsistent, so only
// the cell counts are compared here.
TEST(QuadGrid, ThreeByTwoGivesGridAndLargerPointGrid) {
    QuadGridSet t;
    t.Patch(3, 2);
    DynamicArray<int> quads;
    QuadGridGrids pg, ng;
    t.s.CalculateQuadGrids(quads, pg, ng);
    ASSERT_EQ(pg.Length(), 1);
    int const u = pg[0]->CountU();
    int const v = pg[0]->CountV();
    EXPECT_TRUE((u == 3 && v == 2) || (u == 2 && v == 3));
    std::set<int> seen;
    ExpectConsistent(t.s, pg, ng, seen);
}

TEST(QuadGrid, TriangleBreaksTheGrid) {
    QuadGridSet t;
    // Cell (1, 1) is left out, which leaves 12 - 1 = 11 quads around a hole.
    int const f = t.Patch(4, 3, {{1, 1}});
    int const w = 5;
    // The hole at cell (1, 1) is filled by a triangle over three of its corners.
    int const tri = t.Add({f + 1 * w + 1, f + 1 * w + 2, f + 2 * w + 2});
    DynamicArray<int> quads;
    QuadGridGrids pg, ng;
    t.s.CalculateQuadGrids(quads, pg, ng);
    EXPECT_EQ(quads.Length(), 11);
    // The buffer is searched as a plain pointer range, up to the used length.
    EXPECT_EQ(std::count(quads.m_buffer, quads.m_buffer + quads.Length(), tri), 0);
    std::set<int> seen;
    ExpectConsistent(t.s, pg, ng, seen);
    EXPECT_EQ(seen.size(), 11u); // every quad ends in some grid
    EXPECT_EQ(seen.count(tri), 0u);
    // Eleven quads around a hole do not form one full rectangle, so at least two grids are needed.
    // How the patch is cut up is left open.
    EXPECT_GT(pg.Length(), 1);
}

TEST(QuadGrid, LOfThreeQuads) {
    QuadGridSet t;
    // Leaves the cells (0, 0), (1, 0) and (0, 1).
    t.Patch(2, 2, {{1, 1}});
    DynamicArray<int> quads;
    QuadGridGrids pg, ng;
    t.s.CalculateQuadGrids(quads, pg, ng);
    EXPECT_EQ(quads.Length(), 3);
    std::set<int> seen;
    ExpectConsistent(t.s, pg, ng, seen);
    EXPECT_EQ(seen.size(), 3u);
    // An L is no rectangle: a grid of two cells and one of a single cell.
    ASSERT_EQ(pg.Length(), 2);
    // Cells per grid, sorted because the order in which the two grids are delivered is not part of
    // the expectation.
    std::vector<int> sizes = {pg[0]->CountU() * pg[0]->CountV(), pg[1]->CountU() * pg[1]->CountV()};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{1, 2}));
}

TEST(QuadGrid, CylinderBandClosedInOneDirection) {
    QuadGridSet t;
    // Points 0..7 form the ring at z = 0 and points 8..15 the ring at z = 1.
    int const n = 8;
    for (int z = 0; z <= 1; ++z)
        for (int i = 0; i < n; ++i) {
            double const a = 2.0 * M_PI * i / n;
            t.Pt(V3(std::cos(a), std::sin(a), z));
        }
    // The remainder closes the band: for i = 7 the quad is 7, 0, 8, 15 and shares the edge 0-8
    // with the first quad.
    for (int i = 0; i < n; ++i) t.Add({i, (i + 1) % n, n + (i + 1) % n, n + i});
    DynamicArray<int> quads;
    QuadGridGrids pg, ng;
    t.s.CalculateQuadGrids(quads, pg, ng);
    EXPECT_EQ(quads.Length(), n);
    ASSERT_EQ(pg.Length(), 1);
    std::set<int> seen;
    ExpectConsistent(t.s, pg, ng, seen);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(n));
    DynamicGrid<int> const& p = *pg[0];
    DynamicGrid<int> const& g = *ng[0];
    // The ring is cut open once: along the closed direction the point grid's last line repeats
    // its first.
    int const len = std::max(p.CountU(), p.CountV());
    // All eight quads lie in one row, so the grid is 8 x 1 or 1 x 8.
    EXPECT_EQ(len, n);
    EXPECT_EQ(std::min(p.CountU(), p.CountV()), 1);
    if (p.CountU() == n) {
        for (int l = 0; l < g.CountV(); ++l) EXPECT_EQ(g[0][l], g[n][l]);
    } else {
        for (int m = 0; m < g.CountU(); ++m) EXPECT_EQ(g[m][0], g[m][n]);
    }
}

// Neighbours in a patch run their shared edge in opposite directions. Here both quads run it from
// 1 to 4, so they must not be joined, although together they cover a 2 x 1 rectangle.
TEST(QuadGrid, OppositeOrdersEndInSeparateGrids) {
    QuadGridSet t;
    // Points 0..2 lie on y = 0 and points 3..5 on y = 1.
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 2; ++i) t.Pt(V3(i, j, 0));
    t.Add({0, 1, 4, 3});
    t.Add({1, 4, 5, 2}); // clockwise: runs the shared edge 1-4 the same way
    DynamicArray<int> quads;
    QuadGridGrids pg, ng;
    t.s.CalculateQuadGrids(quads, pg, ng);
    EXPECT_EQ(quads.Length(), 2);
    ASSERT_EQ(pg.Length(), 2);
    std::set<int> seen;
    ExpectConsistent(t.s, pg, ng, seen);
}

// Broken topology and bad point numbers must neither hang nor crash the search. What is checked
// afterwards is deliberately loose: the number of quads found, an upper limit on the cells and at
// least one grid.
TEST(QuadGrid, DamagedInputEnds) {
    struct Case {
        char const* name;
        std::vector<std::vector<int>> pols;
        // The expected count equals the number of polygons in each case: a polygon with four
        // entries counts as a quad even if its entries repeat or name no point.
        int quads;
    };
    // Points 0..8 on a 3 x 3 lattice, 9..10 extra.
    std::vector<Case> const cases = {
        {"fin: three quads on one edge", {{0, 1, 4, 3}, {1, 4, 10, 9}, {1, 2, 5, 4}}, 3},
        {"repeated corner", {{0, 1, 1, 3}, {1, 2, 5, 4}}, 2},
        {"all corners one point", {{4, 4, 4, 4}, {0, 1, 4, 3}}, 2},
        {"same quad twice", {{0, 1, 4, 3}, {0, 1, 4, 3}, {1, 2, 5, 4}}, 3},
        {"twisted neighbour", {{0, 1, 4, 3}, {1, 3, 4, 2}}, 2},
        {"point outside the store", {{0, 1, 4, 3}, {1, 2, 999, 4}}, 2},
        {"negative point", {{0, 1, 4, 3}, {1, -2, 5, 4}}, 2},
    };
    // Each case starts from a fresh set, so damage from one case does not reach the next.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        QuadGridSet t;
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) t.Pt(V3(i, j, 0));
        // Points 9 and 10 lie one unit above points 1 and 4, so the quad 1, 4, 10, 9 stands
        // upright on the edge 1-4 as a fin.
        t.Pt(V3(1, 0, 1));
        t.Pt(V3(1, 1, 1));
        // Written straight into the polygons: adding would weld the repeated corners away.
        for (auto const& p : c.pols) {
            // A sound quad serves as the container; overwriting its entries keeps the length at
            // four.
            int const i = t.Add({0, 1, 4, 3});
            for (int k = 0; k < 4; ++k) t.s.m_pols[i]->m_polPnt[k] = p[k];
        }
        DynamicArray<int> quads;
        QuadGridGrids pg, ng;
        t.s.CalculateQuadGrids(quads, pg, ng);
        EXPECT_EQ(quads.Length(), c.quads);
        ASSERT_EQ(pg.Length(), ng.Length());
        int cells = 0;
        for (int g = 0; g < pg.Length(); ++g) cells += pg[g]->CountU() * pg[g]->CountV();
        // Not an equality, since a damaged quad may be left out of the grids. No cell may be
        // counted beyond the quads there are.
        EXPECT_LE(cells, c.quads);
        EXPECT_GE(pg.Length(), 1);
    }
}

TEST(QuadGrid, EmptySetAndNonQuads) {
    QuadGridSet t;
    DynamicArray<int> quads;
    // A leftover entry that has to be gone after the call, even though the set holds no polygon.
    quads.Add(7, 4); // replaced, not appended to
    QuadGridGrids pg, ng;
    t.s.CalculateQuadGrids(quads, pg, ng);
    EXPECT_EQ(quads.Length(), 0);
    EXPECT_EQ(pg.Length(), 0);
    // Enough points for a triangle and a pentagon, one with fewer and one with more than four
    // corners.
    for (int i = 0; i < 5; ++i) t.Pt(V3(i, i * i, 0));
    t.Add({0, 1, 2});
    t.Add({0, 1, 2, 3, 4});
    t.s.CalculateQuadGrids(quads, pg, ng);
    EXPECT_EQ(quads.Length(), 0);
    EXPECT_EQ(pg.Length(), 0);
    EXPECT_EQ(ng.Length(), 0);
}

// The two kinds of output behave differently: the quad list is written anew by each call and stays
// at 4, while the grids add up to 2. A caller who wants only the new grids has to pass empty
// containers.
TEST(QuadGrid, GridsAreAppended) {
    QuadGridSet t;
    t.Patch(2, 2);
    DynamicArray<int> quads;
    QuadGridGrids pg, ng;
    t.s.CalculateQuadGrids(quads, pg, ng);
    t.s.CalculateQuadGrids(quads, pg, ng);
    EXPECT_EQ(quads.Length(), 4);
    EXPECT_EQ(pg.Length(), 2);
    EXPECT_EQ(ng.Length(), 2);
}

// ---- cells ----

namespace {

// A cell over a hexagon outline 10..15 (positions 0..5) with corners at 0, 2, 3, 5.
QuadPolygon<double> Hex() {
    QuadPolygon<double> q;
    q.polI = 3;
    for (int r = 0; r < 6; ++r) {
        q.pntI.Add(10 + r, 8);
        q.polPntI.Add(r, 8);
    }
    // Corners are positions in the outline, not point numbers. Side s runs from corner s to the
    // next one: side 0 covers positions 0, 1, 2, and side 3 goes from position 5 round the end
    // back to 0.
    q.cornI[0] = 0;
    q.cornI[1] = 2;
    q.cornI[2] = 3;
    q.cornI[3] = 5;
    return q;
}

} // namespace

TEST(QuadCell, SidesRunAlongTheOutline) {
    QuadPolygon<double> const q = Hex();
    struct Case {
        int s;
        bool rev;
        std::vector<int> pnts;
    };
    // rev turns only sides 2 and 3 round, so that opposite sides can be read in the same
    // direction; side 0 gives 10, 11, 12 either way. Side numbers outside 0..3 give nothing.
    std::vector<Case> const cases = {
        {0, false, {10, 11, 12}}, {1, false, {12, 13}},    {2, false, {13, 14, 15}},
        {3, false, {15, 10}},     {2, true, {15, 14, 13}}, {3, true, {10, 15}},
        {0, true, {10, 11, 12}},  {4, false, {}},          {-1, true, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.s);
        DynamicArray<int> a;
        q.CalcEdgPnts(a, c.s, c.rev);
        EXPECT_EQ(Vec(a), c.pnts);
        DynamicArray<int> b;
        b.Add(99, 4); // appended after what is there
        q.CalcEdgPolPntI(b, c.s, c.rev);
        // One more than the side's points, because the 99 put in beforehand has to stay in front.
        ASSERT_EQ(b.Length(), static_cast<int>(c.pnts.size()) + 1);
        // In Hex a point number is its polygon position plus 10, so both lists can be checked
        // against one expected row.
        for (int r = 0; r < static_cast<int>(c.pnts.size()); ++r)
            EXPECT_EQ(b[r + 1], c.pnts[r] - 10);
    }
}

TEST(QuadCell, CollapsedSideAndDamagedCell) {
    QuadPolygon<double> q;
    for (int r = 0; r < 3; ++r) {
        q.pntI.Add(r, 4);
        q.polPntI.Add(r, 4);
    }
    // Corners 2 and 3 share position 2. Side 2 shrinks to that one point, and side 3 runs from it
    // round the end to position 0.
    int const c[4] = {0, 1, 2, 2};
    for (int k = 0; k < 4; ++k) q.cornI[k] = c[k];
    DynamicArray<int> a;
    q.CalcEdgPnts(a, 2, false);
    EXPECT_EQ(Vec(a), std::vector<int>{2});
    // The points are appended, so the array has to be emptied between calls.
    a.Reset();
    q.CalcEdgPnts(a, 3, false);
    EXPECT_EQ(Vec(a), (std::vector<int>{2, 0}));
    // Corners outside the outline, or lists out of step: nothing.
    q.cornI[1] = 7;
    a.Reset();
    q.CalcEdgPnts(a, 0, false);
    EXPECT_EQ(a.Length(), 0);
    // The corner is made valid again, so that the unequal lengths of the two lists, 3 against 4,
    // are the only reason left for an empty result.
    q.cornI[1] = 1;
    q.polPntI.Add(5, 4);
    q.CalcEdgPnts(a, 0, false);
    EXPECT_EQ(a.Length(), 0);
    QuadPolygon<double> empty;
    empty.CalcEdgPnts(a, 0, false);
    EXPECT_EQ(a.Length(), 0);
}

TEST(QuadCell, CopyAndCloneAreDeep) {
    QuadPolygon<double> const q = Hex();
    QuadPolygon<double>* c = q.Clone();
    // Both an array entry and a corner are changed in the clone; neither change may show in q.
    c->pntI[0] = -5;
    c->cornI[0] = 1;
    EXPECT_EQ(q.pntI[0], 10);
    EXPECT_EQ(q.cornI[0], 0);
    EXPECT_EQ(c->polI, 3);
    EXPECT_EQ(c->cornCnt, 4);
    EXPECT_EQ(Vec(c->polPntI), Vec(q.polPntI));
    // The clone is a separate heap object that the caller has to delete.
    delete c;
    Container2D<QuadPolygon<double>> table;
    table.m_items =
        AllocNULLContainer2D<QuadPolygon<double>>(table.m_count_u, table.m_count_v, 1, 2);
    // Only slot (0, 1) is filled, so the copy meets both a null entry and a real one.
    table.m_items[0][1] = q.Clone();
    Container2D<QuadPolygon<double>> copy(table);
    ASSERT_NE(copy.m_items[0][1], nullptr);
    EXPECT_EQ(copy.m_items[0][0], nullptr);
    EXPECT_EQ(Vec(copy.m_items[0][1]->pntI), Vec(q.pntI));
}

TEST(QuadCell, SideDistancesAndButtonFrame) {
    Points<double> pts;
    // A cell over the outline (0,0) (1,0) (3,0) (3,2) (0,2): side 0 is 3 long in two pieces.
    std::vector<V3> const pos = {V3(0, 0, 0), V3(1, 0, 0), V3(3, 0, 0), V3(3, 2, 0), V3(0, 2, 0)};
    for (V3 const& p : pos) pts.AddPoint(p, 8);
    QuadPolygon<double> q;
    for (int r = 0; r < 5; ++r) {
        q.pntI.Add(r, 8);
        q.polPntI.Add(r, 8);
    }
    // Position 1 is no corner, so side 0 passes through it and has two pieces, of length 1 and 2.
    int const c[4] = {0, 2, 3, 4};
    for (int k = 0; k < 4; ++k) q.cornI[k] = c[k];
    // Gives one running length per point of the side, starting at 0. The array belongs to the
    // caller, hence the deletes.
    DynamicArray<double>* d = q.CalcEdgDist(pts, 0, false);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Length(), 3);
    EXPECT_DOUBLE_EQ((*d)[0], 0.0);
    EXPECT_DOUBLE_EQ((*d)[1], 1.0);
    EXPECT_DOUBLE_EQ((*d)[2], 3.0);
    delete d;
    d = q.CalcEdgDist(pts, 2, true); // (0,2) -> (3,2)
    ASSERT_EQ(d->Length(), 2);
    EXPECT_DOUBLE_EQ((*d)[1], 3.0);
    delete d;

    V3 const n(0, 0, 1);
    struct Case {
        int s;
        V3 origin;
        V3 axis; // i for sides 0 and 2, j for 1 and 3
    };
    std::vector<Case> const cases = {
        {0, V3(1.5, 0, 0), V3(1, 0, 0)},
        {1, V3(3, 1, 0), V3(0, 1, 0)},
        {2, V3(1.5, 2, 0), V3(1, 0, 0)}, // side runs -x; reversed direction
        {3, V3(0, 1, 0), V3(0, 1, 0)},   // side runs (0,2)->(0,0); reversed: +y
    };
    // The origin is the middle of the side by length: side 0 is 3 long, so it lies at x = 1.5 and
    // not at the outline point x = 1.
    for (Case const& cs : cases) {
        SCOPED_TRACE(cs.s);
        CSys<double> f;
        q.CalculateEdgButtonCSYS(f, pts, n, cs.s);
        EXPECT_NEAR(f.origin.Dist(cs.origin), 0.0, 1e-12);
        // The side's direction goes into i for even sides and into j for odd ones.
        V3 const ax = (cs.s % 2 == 0) ? f.i : f.j;
        EXPECT_NEAR(ax.Dist(cs.axis), 0.0, 1e-12);
    }
    // A collapsed side cannot be measured: the frame stays as it was.
    q.cornI[1] = 0;
    // Starts from values that are easy to recognise, so that any write to the frame would show.
    CSys<double> f(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(7, 7, 7));
    q.CalculateEdgButtonCSYS(f, pts, n, 0);
    EXPECT_EQ(f.origin.x, 7.0);
    EXPECT_EQ(f.i.x, 1.0);
}

TEST(DistPolyLine, AppendsTheRunningLengthsOfEachList) {
    Points<double> pts;
    // The steps are 5 (a 3-4-5 triangle) and 12 long, and the straight way from point 0 to point 2
    // is 13, so all expected lengths are whole numbers.
    pts.AddPoint(V3(0, 0, 0), 4);
    pts.AddPoint(V3(3, 4, 0), 4);
    pts.AddPoint(V3(3, 4, 12), 4);
    // Lengths add up even when the list turns back: 0, 1, 2, 1 gives 5 + 12 + 12 = 29.
    struct Case {
        std::vector<int> idx;
        std::vector<double> appended;
    } const cases[] = {
        {{0, 1, 2}, {0, 5, 17}},
        {{0, 1, 2, 1}, {0, 5, 17, 29}},
        {{2, 0}, {0, 13}},
        {{}, {0}},    // no index: one 0
        {{1}, {0}},   // one index: one 0
        {{0, 3}, {}}, // an index outside the store: nothing
        {{-1}, {}},
    };
    for (Case const& c : cases) {
        DynamicArray<int> idx;
        for (int i : c.idx) idx.Add(i, 4);
        // Whatever the array held stays in front of what is appended.
        DynamicArray<double> out;
        out.Add(42.0, 4);
        out.Add(-1.0, 4);
        DistPolyLine(out, pts, idx);
        // Fatal, because the loop below reads that many entries. The 2 stands for the entries put
        // in beforehand.
        ASSERT_EQ(out.Length(), 2 + int(c.appended.size())) << c.idx.size();
        EXPECT_EQ(out[0], 42.0);
        EXPECT_EQ(out[1], -1.0);
        for (std::size_t k = 0; k < c.appended.size(); ++k)
            EXPECT_DOUBLE_EQ(out[2 + int(k)], c.appended[k]) << k;
    }
    // Two lists gathered in one array, one after the other.
    DynamicArray<double> both;
    DistPolyLine(both, pts, Arr({0, 1}));
    DistPolyLine(both, pts, Arr({1, 2}));
    // The second list starts again at 0 instead of going on from 5, so the array reads 0, 5, 0,
    // 12.
    ASSERT_EQ(both.Length(), 4);
    EXPECT_DOUBLE_EQ(both[1], 5.0);
    EXPECT_DOUBLE_EQ(both[2], 0.0);
    EXPECT_DOUBLE_EQ(both[3], 12.0);
}
