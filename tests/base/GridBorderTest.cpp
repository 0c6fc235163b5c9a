#include "base/GridBorder.h"
#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "geom/knot/PRef.h"

#include "ArrayTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Grids whose item (u, v) holds 10 u + v (the stored point index for references), so that
// every item read tells its position.
int Id(int u, int v) {
    return 10 * u + v;
}

void Fill(DynamicGrid<int>& g, int nU, int nV) {
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) g[u][v] = Id(u, v);
}

using Net = ObjectGrid<PntPos<double>>;

void Fill(Net& g, int nU, int nV) {
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) g[u][v].AllocCpPnt(Vec3<double>(u, v, 0), Id(u, v));
}

e_AcwEdg4 Acw(int e) {
    return static_cast<e_AcwEdg4>(e);
}
e_CwEdg4 Cw(int e) {
    return static_cast<e_CwEdg4>(e);
}
e_AcwCorn4 Corner(int c) {
    return static_cast<e_AcwCorn4>(c);
}

// A 4 x 3 grid: U = 4 rows, V = 3 items per row.
constexpr int kU = 4;
constexpr int kV = 3;

// Each side of the 4 x 3 grid walked in its direction.
std::vector<int> const kAcwSides[4] = {
    {0, 10, 20, 30}, // bottom, toward +u
    {30, 31, 32},    // right, toward +v
    {32, 22, 12, 2}, // top, toward -u
    {2, 1, 0},       // left, toward -v
};
std::vector<int> const kCwSides[4] = {
    {0, 1, 2},       // left, toward +v
    {2, 12, 22, 32}, // top, toward +u
    {32, 31, 30},    // right, toward -v
    {30, 20, 10, 0}, // bottom, toward -u
};
int const kCorners[4] = {0, 30, 32, 2};

// Most cases walk the 4 x 3 value grid g and the 4 x 3 net n, both filled as above.
class GridBorderTest : public ::testing::Test {
protected:
    GridBorderTest() {
        Fill(g, kU, kV);
        Fill(n, kU, kV);
    }

    DynamicGrid<int> g;
    Net n;
};

TEST_F(GridBorderTest, AnticlockwiseSidesRunFromCornerToCorner) {
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        std::vector<int> walked, walkedNet;
        for (int i = 0; i < static_cast<int>(kAcwSides[e].size()); ++i) {
            walked.push_back(*g.EdgUVPnt(Acw(e), i, 0));
            walkedNet.push_back(n.EdgUVPnt(Acw(e), i, 0)->m_pnt);
        }
        EXPECT_EQ(walked, kAcwSides[e]);
        EXPECT_EQ(walkedNet, kAcwSides[e]);
        EXPECT_EQ(walked.front(), kCorners[e]);
        EXPECT_EQ(walked.back(), kCorners[(e + 1) % 4]);

        DynamicArray<int> out;
        g.CalculateEdgPnt(out, Acw(e));
        EXPECT_EQ(Values(out), kAcwSides[e]);
    }
}

TEST_F(GridBorderTest, CornersAndSideStartsAgree) {
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(*g.AcwEdgStartPnt(Acw(c)), kCorners[c]);
        EXPECT_EQ(*g.EdgUVPnt(Acw(c), 0, 0), kCorners[c]);
        ASSERT_NE(n.Corn(Corner(c)), nullptr);
        EXPECT_EQ(n.Corn(Corner(c))->m_pnt, kCorners[c]);
        EXPECT_EQ(n.CornM(Corner(c)), n.Corn(Corner(c)));
        EXPECT_EQ(n.ExGridIndexed(Corner(c), 0, 0), n.Corn(Corner(c)));
    }
}

TEST_F(GridBorderTest, OneStepInward) {
    int const expected[4] = {Id(0, 1), Id(kU - 2, 0), Id(kU - 1, kV - 2), Id(1, kV - 1)};
    for (int e = 0; e < 4; ++e) EXPECT_EQ(*g.EdgUVPnt(Acw(e), 0, 1), expected[e]) << e;

    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(n.EdgUVPnt(Acw(e), 0, 1)->m_pnt, expected[e]) << e;
        EXPECT_EQ(n.EdgUVPntM(Acw(e), 0, 1), n.EdgUVPnt(Acw(e), 0, 1)) << e;
    }
    // The frame of corner 1: a along the right side, b inward.
    for (int a = 0; a < kV; ++a)
        for (int b = 0; b < kU; ++b)
            EXPECT_EQ(n.ExGridIndexed(Corner(1), a, b)->m_pnt, Id(kU - 1 - b, a));
}

TEST_F(GridBorderTest, ClockwiseSidesBothWays) {
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        int const length = static_cast<int>(kCwSides[e].size());
        std::vector<int> forward, reverse;
        for (int i = 0; i < length; ++i) {
            forward.push_back(n.CwEdgPntM(Cw(e), e_Fwd, i)->m_pnt);
            reverse.push_back(n.CwEdgPntM(Cw(e), e_Rev, i)->m_pnt);
            Vec2<int> const p = GridEdgCwPntI(n, Cw(e), i);
            EXPECT_EQ(Id(p.x, p.y), kCwSides[e][i]);
        }
        EXPECT_EQ(forward, kCwSides[e]);
        EXPECT_EQ(reverse, std::vector<int>(kCwSides[e].rbegin(), kCwSides[e].rend()));
        // Any non-zero direction is reverse.
        EXPECT_EQ(n.CwEdgPntM(Cw(e), static_cast<e_FwdRev>(7), 0)->m_pnt, reverse[0]);
    }
    EXPECT_EQ(n.CwEdgPntM(Cw(1), e_Fwd, 0)->m_pnt, Id(0, kV - 1));
    EXPECT_EQ(n.CwEdgPntM(Cw(1), e_Rev, 0)->m_pnt, Id(kU - 1, kV - 1));
    EXPECT_EQ(n.CwEdgPntM(Cw(0), e_Rev, 0)->m_pnt, Id(0, kV - 1));
}

TEST_F(GridBorderTest, ValuesOutsideTheNumbering) {
    for (int bad : {4, -1, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(n.Corn(Corner(bad)), nullptr);
        EXPECT_EQ(n.CornM(Corner(bad)), nullptr);
        EXPECT_EQ(*g.EdgUVPnt(Acw(bad), 2, 1), 0);
        EXPECT_EQ(*g.AcwEdgStartPnt(Acw(bad)), 0);
        EXPECT_EQ(n.EdgUVPnt(Acw(bad), 2, 1)->m_pnt, 0);
        EXPECT_EQ(n.ExGridIndexed(Corner(bad), 1, 1)->m_pnt, 0);
        Vec2<int> const p = GridEdgCwPntI(n, Cw(bad), 2); // walked as side 0
        EXPECT_EQ(p, Vec2<int>(0, 2));

        DynamicArray<int> out;
        out.Add(77, 1);
        g.CalculateEdgPnt(out, Acw(bad));
        ASSERT_EQ(out.Length(), 1);
        EXPECT_EQ(out[0], 77);
    }
    // Side 4 is even: its reverse counts over V, as side 0 does.
    EXPECT_EQ(n.CwEdgPntM(Cw(4), e_Rev, 0)->m_pnt, Id(0, kV - 1));
}

TEST_F(GridBorderTest, OneRowGrid) {
    DynamicGrid<int> row;
    Fill(row, 1, 3);
    DynamicArray<int> right, left;
    row.CalculateEdgPnt(right, e_AcwEdgRight);
    row.CalculateEdgPnt(left, e_AcwEdgLeft);
    EXPECT_EQ(Values(right), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Values(left), (std::vector<int>{2, 1, 0}));
}

// The net turned a quarter anticlockwise: item (a, b) moves to (V-1-b, a), so the turned
// net's corner (k+1) mod 4 holds the corner k of the original.
Net Turned(Net const& p) {
    Net q;
    Fill(q, p.m_count_v, p.m_count_u);
    for (int a = 0; a < p.m_count_u; ++a)
        for (int b = 0; b < p.m_count_v; ++b) q[p.m_count_v - 1 - b][a] = p[a][b];
    return q;
}

TEST_F(GridBorderTest, TurnedNetsCompareThroughTheCornerFrames) {
    Net const& p = n;
    Net q = p;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // q holds p turned so that q's corner k is p's corner 0.
        EXPECT_EQ(q.Corn(Corner(k))->m_pnt, p.Corn(e_AcwCornLowLeft)->m_pnt);
        for (int a = 0; a < kU; ++a)
            for (int b = 0; b < kV; ++b)
                EXPECT_TRUE(p[a][b].IsEqual(*q.ExGridIndexed(Corner(k), a, b)));
        q = Turned(q);
    }
}

} // namespace
