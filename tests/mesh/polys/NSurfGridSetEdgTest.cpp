// Writing values along one side of a grid.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "geom/knot/PRef.h"
#include "mesh/polys/GridSetEdg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each cell starts at -1, a value no test here writes, so a later scan can tell written cells from
// untouched ones.
DynamicGrid<int> Grid(int nU, int nV) {
    DynamicGrid<int> g;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    g.Set(-1);
    return g;
}

// Holds base, base + 1 and so on: Values(3, 10) is 10, 11, 12, so a wrong value also shows which
// index it came from.
DynamicArray<int> Values(int n, int base) {
    DynamicArray<int> a;
    for (int k = 0; k < n; ++k) a.Add(base + k, n);
    return a;
}

// Every side of a 4 x 3 grid, forward and reverse, against the walk of the side.
TEST(GridSetEdg, WritesEachSideInItsOwnTraversal) {
    int const nU = 4;
    int const nV = 3;
    struct Cell {
        int u;
        int v;
    };
    // The cells of each side in walking order.
    std::vector<std::vector<Cell>> const walk = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
        {{3, 0}, {3, 1}, {3, 2}},
        {{3, 2}, {2, 2}, {1, 2}, {0, 2}},
        {{0, 2}, {0, 1}, {0, 0}},
    };
    for (int e = 0; e < 4; ++e)
        for (int dir = 0; dir < 2; ++dir) {
            // A fresh grid for each case, as cells left over from the previous side would spoil
            // the count below.
            DynamicGrid<int> g = Grid(nU, nV);
            int const n = static_cast<int>(walk[e].size());
            DynamicArray<int> const a = Values(n, 10);
            EXPECT_EQ((GridSetEdg<DynamicGrid<int>, DynamicArray<int>>(
                          g, a, static_cast<e_AcwEdg4>(e), static_cast<e_FwdRev>(dir))),
                      n);
            // Counting over the whole grid catches stray writes outside the side, which the check
            // along the walk cannot see.
            int written = 0;
            for (int u = 0; u < nU; ++u)
                for (int v = 0; v < nV; ++v) written += g[u][v] != -1;
            EXPECT_EQ(written, n) << "side " << e;
            for (int k = 0; k < n; ++k) {
                Cell const c = walk[e][k];
                // Reversed, the walk reads the array from its end: with n = 4, k = 0 expects 13
                // and k = 3 expects 10.
                int const want = dir == 0 ? 10 + k : 10 + n - 1 - k;
                EXPECT_EQ(g[c.u][c.v], want) << "side " << e << " dir " << dir << " k " << k;
            }
        }
}

TEST(GridSetEdg, BadDirectionSideOrShortArrayWritesNothing) {
    DynamicGrid<int> g = Grid(4, 3);
    DynamicArray<int> const a = Values(4, 1);
    EXPECT_EQ(GridSetEdg(g, a, e_AcwEdgBottom, static_cast<e_FwdRev>(2)), 0);
    // Sides run from 0 to 3, so 4 and -1 sit just outside the range at both ends.
    EXPECT_EQ(GridSetEdg(g, a, static_cast<e_AcwEdg4>(4), e_Fwd), 0);
    EXPECT_EQ(GridSetEdg(g, a, static_cast<e_AcwEdg4>(-1), e_Fwd), 0);
    DynamicArray<int> const shortA = Values(3, 1);
    EXPECT_EQ(GridSetEdg(g, shortA, e_AcwEdgTop, e_Fwd), 0);   // side 2 has 4 cells
    EXPECT_EQ(GridSetEdg(g, shortA, e_AcwEdgRight, e_Fwd), 3); // side 1 has 3
    // Stops before u = 3, because the accepted call on side 1 filled that row. The rest must still
    // be -1, including the part of side 2 that the short array could have covered.
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) EXPECT_EQ(g[u][v], -1);
    // A longer array is fine: only the side's cells are written.
    EXPECT_EQ(GridSetEdg(g, Values(9, 50), e_AcwEdgLeft, e_Rev), 3);
    // Side 3 walks [0][2], [0][1], [0][0]; reversed, its first cell takes a[2].
    EXPECT_EQ(g[0][2], 52);
    EXPECT_EQ(g[0][0], 50);
}

TEST(GridSetEdg, CollapsesASideToOneValue) {
    for (int e = 0; e < 4; ++e) {
        DynamicGrid<int> g = Grid(4, 3);
        // Even sides run along U and have 4 cells, odd sides run along V and have 3.
        int const n = (e % 2 == 0) ? 4 : 3;
        EXPECT_EQ((GridSetEdg<int, DynamicGrid<int>>(g, 7, static_cast<e_AcwEdg4>(e))), n);
        int count = 0;
        for (int u = 0; u < 4; ++u)
            for (int v = 0; v < 3; ++v) count += g[u][v] == 7;
        EXPECT_EQ(count, n);
    }
    DynamicGrid<int> g = Grid(2, 2);
    EXPECT_EQ(GridSetEdg(g, 7, static_cast<e_AcwEdg4>(9)), 0);
}

TEST(GridSetEdg, CopiesEveryFieldOfAWeightedControlPoint) {
    ObjectGrid<PntPw<double>> g;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 3, 2);
    ObjectArray<PntPw<double>> a;
    a.ReAlloc(2);
    // The two items differ in point, interval start and weight, so a swapped or partial copy
    // shows: item 1 has 21, 1 and 1.5.
    for (int k = 0; k < 2; ++k) {
        a[k].m_pnt = 20 + k;
        a[k].m_refresh = 3;
        a[k].m_uv = Interval{k, 1};
        a[k].m_pw = Vec4<double>(k, 2.0 * k, 3.0, 0.5 + k);
    }
    EXPECT_EQ((GridSetEdg<ObjectGrid<PntPw<double>>, ObjectArray<PntPw<double>>>(
                  g, a, e_AcwEdgRight, e_Rev)),
              2);
    // Side 1 walks [2][0], [2][1]; reversed, a[1] lands on [2][0].
    EXPECT_EQ(g[2][0].m_pnt, 21);
    EXPECT_EQ(g[2][0].m_refresh, 3);
    EXPECT_EQ(g[2][0].m_uv.start, 1);
    EXPECT_DOUBLE_EQ(g[2][0].m_pw.w, 1.5);
    EXPECT_EQ(g[2][1].m_pnt, 20);
    // A cell off the side still has the point index -1 it was allocated with.
    EXPECT_EQ(g[0][0].m_pnt, -1);

    PntPw<double> one;
    one.m_pnt = 9;
    one.m_pw = Vec4<double>(1, 1, 1, 1);
    // The bottom side has one cell per U row, here 3. It includes [2][0], so the 21 written there
    // above is replaced by 9.
    EXPECT_EQ((GridSetEdg<PntPw<double>, ObjectGrid<PntPw<double>>>(g, one, e_AcwEdgBottom)), 3);
    for (int u = 0; u < 3; ++u) EXPECT_EQ(g[u][0].m_pnt, 9);
    EXPECT_EQ(g[0][1].m_pnt, -1);
}

} // namespace
