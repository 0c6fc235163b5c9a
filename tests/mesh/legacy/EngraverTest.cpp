// Engraver plates: grouping quads into plates, sweeping a profile across them.

#include "MemElements.h"

#include "mesh/legacy/Engraver.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Quads {
    MemElements elems;
    Polys polys{elems};
    int Point(double x, double y, double z) { return polys.m_pnts.AddPoint({x, y, z}, 64); }
    // Point order bottom-right, bottom-left, top-left, top-right.
    void Quad(int br, int bl, int tl, int tr) {
        int const q[4] = {br, bl, tl, tr};
        polys.AddPol(q, 4, 64);
    }
    // nx by ny unit quads in z = 0; point (i, j) is j * (nx + 1) + i.
    void Grid(int nx, int ny) {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) Point(i, j, 0);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                int const a = j * (nx + 1) + i;
                Quad(a + 1, a, a + nx + 1, a + nx + 2);
            }
    }
    // A tube of n quads around the z axis, one quad high: closed across.
    void Band(int n) {
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < n; ++i) {
                double const t = 2 * std::numbers::pi * i / n;
                Point(std::cos(t), std::sin(t), j);
            }
        for (int i = 0; i < n; ++i) {
            int const k = (i + 1) % n;
            Quad(k, i, n + i, n + k);
        }
    }
};

struct PlateSet {
    st_PLATE* plates = nullptr;
    int count = 0;
    explicit PlateSet(Polys const& p) { plates = allocPLATES(count, p); }
    ~PlateSet() { freePLATES(plates, count); }
};

double QuadArea(Polys const& p, int i) {
    Pol const* pol = p.m_pols[i];
    Vec3<double> n{0, 0, 0};
    int const m = pol->m_polPnt.Length();
    for (int k = 0; k < m; ++k)
        n += p.m_pnts.m_pnts[pol->m_polPnt[k]].m_pos.Cross(
            p.m_pnts.m_pnts[pol->m_polPnt[(k + 1) % m]].m_pos);
    return 0.5 * n.Length();
}

TEST(Engraver, PlatesOfGrids) {
    struct Case {
        char const* name;
        int nx, ny;
        int plates, cols, rows;
    };
    std::vector<Case> const cases = {
        {"single quad", 1, 1, 1, 1, 1}, {"3 by 2", 3, 2, 1, 3, 2}, {"10 by 7", 10, 7, 1, 10, 7}};
    for (auto const& c : cases) {
        Quads q;
        q.Grid(c.nx, c.ny);
        EXPECT_EQ(isFourPointPolygonONLY(q.polys), 1);
        PlateSet s(q.polys);
        ASSERT_EQ(s.count, c.plates) << c.name;
        st_PLATE const& p = s.plates[0];
        EXPECT_EQ(p.polCols, c.cols) << c.name;
        EXPECT_EQ(p.polRows, c.rows) << c.name;
        EXPECT_EQ(p.pntCols, c.cols + 1);
        EXPECT_EQ(p.pntRows, c.rows + 1);
        EXPECT_EQ(p.closed, 0);
        // Columns run from each quad's point 1 to its point 0 (+x), rows up (+y).
        for (int i = 0; i < p.pntCols; ++i)
            for (int j = 0; j < p.pntRows; ++j) {
                EXPECT_EQ(p.pos[i][j], (Vec3<double>{double(i), double(j), 0})) << c.name;
                EXPECT_NEAR(std::fabs(p.normals[i][j].z), 1.0, 1e-12);
            }
    }
}

TEST(Engraver, LargePlateIsOrientedWithoutDeepRecursion) {
    Quads q;
    q.Grid(250, 250); // 62 500 quads: one stack frame per quad would overflow the stack
    PlateSet s(q.polys);
    ASSERT_EQ(s.count, 1);
    EXPECT_EQ(s.plates[0].polCols, 250);
    EXPECT_EQ(s.plates[0].polRows, 250);
}

TEST(Engraver, LShapeGivesSeveralPlates) {
    Quads q;
    q.Grid(3, 1);
    // One quad on top of the left end of the row: an L.
    int const tl = q.Point(0, 2, 0), tr = q.Point(1, 2, 0);
    q.Quad(5, 4, tl, tr);
    PlateSet s(q.polys);
    EXPECT_GT(s.count, 1);
    EXPECT_EQ(s.plates[0].polCols, 3); // the bottom row's width limits the first plate
    EXPECT_EQ(s.plates[0].polRows, 1);
    int quads = 0;
    for (int k = 0; k < s.count; ++k) quads += s.plates[k].polCols * s.plates[k].polRows;
    EXPECT_EQ(quads, 4);
}

TEST(Engraver, ClosedBand) {
    Quads q;
    q.Band(8);
    PlateSet s(q.polys);
    ASSERT_EQ(s.count, 1);
    st_PLATE const& p = s.plates[0];
    EXPECT_EQ(p.closedAcross, 1);
    EXPECT_EQ(p.pntCols, 8);
    EXPECT_EQ(p.pntRows, 2);
    Vec3<double> const profile[3] = {{0, 0, 0}, {0.5, 1, 0}, {1, 0, 0}};
    for (int along : {1, 0}) {
        MemElements e;
        Polys out(e);
        extrudePat1DwithPLATE(out, q.polys, p, profile, 3, 0.1, along, 1);
        // Along columns: 8 slices stitched all round, 2 quads each, no end polygons. Along rows:
        // 2 slices (rows), each path around the tube, 2 quads, and the two open ends closed.
        EXPECT_EQ(out.m_pols.Length(), along ? 16 : 4) << along;
        for (int i = 0; i < out.m_pols.Length(); ++i) EXPECT_GT(QuadArea(out, i), 0) << along;
    }
}

TEST(Engraver, SweepRaisesTheProfileAlongTheNormal) {
    Quads q;
    q.Grid(1, 1);
    PlateSet s(q.polys);
    // A tent profile whose ends lie off the plate: the ends still stay on the plate surface.
    Vec3<double> const profile[3] = {{0, 0.7, 0}, {0.5, 1, 0}, {1, 0.7, 0}};
    MemElements e;
    Polys out(e);
    extrudePat1DwithPLATE(out, q.polys, s.plates[0], profile, 3, 0.2, 0, 1);
    // Rows are the slices: 2 slices of 3 profile points give 2 quads, and 2 end triangles.
    ASSERT_EQ(out.m_pols.Length(), 4);
    double strips = 0;
    for (int i = 0; i < 2; ++i) strips += QuadArea(out, i);
    EXPECT_NEAR(strips, 2 * std::sqrt(0.25 + 0.04), 1e-12); // two slopes of rise 0.2 over 0.5
    for (int i = 2; i < 4; ++i) EXPECT_NEAR(QuadArea(out, i), 0.5 * 1.0 * 0.2, 1e-12);
    // The two new points sit 0.2 off the plate, over the middle of each row.
    int raised = 0;
    for (int v = 4; v < out.m_pnts.Length(); ++v) {
        Vec3<double> const& p = out.m_pnts.m_pnts[v].m_pos;
        EXPECT_NEAR(std::fabs(p.z), 0.2, 1e-12);
        EXPECT_NEAR(p.x, 0.5, 1e-12);
        ++raised;
    }
    EXPECT_EQ(raised, 2);
    EXPECT_NEAR(countFixedShapeHeightOnPlate(s.plates[0], 0, 0.5, 2), 0.25, 1e-12);
}

TEST(Engraver, EndPolygonsFaceOutOfARaisedProfileAndIntoASunkOne) {
    Quads q;
    q.Grid(1, 1);
    PlateSet s(q.polys);
    Vec3<double> const profile[3] = {{0, 0, 0}, {0.5, 1, 0}, {1, 0, 0}};
    for (double depth : {0.2, -0.2}) {
        MemElements e;
        Polys out(e);
        extrudePat1DwithPLATE(out, q.polys, s.plates[0], profile, 3, depth, 0, 1);
        ASSERT_EQ(out.m_pols.Length(), 4) << depth;
        // The end polygons lie in the plate's two end planes; each faces away from the plate's
        // middle when raised, towards it when sunk.
        for (int i = 2; i < 4; ++i) {
            Pol const* pol = out.m_pols[i];
            Vec3<double> n{0, 0, 0}, mid{0, 0, 0};
            int const m = pol->m_polPnt.Length();
            for (int k = 0; k < m; ++k) {
                Vec3<double> const& a = out.m_pnts.m_pnts[pol->m_polPnt[k]].m_pos;
                n += a.Cross(out.m_pnts.m_pnts[pol->m_polPnt[(k + 1) % m]].m_pos);
                mid += a * (1.0 / m);
            }
            Vec3<double> const away = mid - Vec3<double>(0.5, 0.5, mid.z);
            EXPECT_GT(n.Dot(away) * depth, 0) << depth << " end " << i;
        }
    }
}

TEST(Engraver, PathOfNoLengthGivesFinitePoints) {
    // A quad collapsed along its rows (two pairs of distinct points at one place): every row
    // path has length 0.
    Quads q;
    int const a = q.Point(0, 0, 0), a2 = q.Point(0, 0, 0), b = q.Point(0, 1, 0),
              b2 = q.Point(0, 1, 0);
    q.Quad(a, a2, b2, b);
    PlateSet s(q.polys);
    ASSERT_EQ(s.count, 1);
    Vec3<double> const profile[3] = {{0, 0, 0}, {0.5, 1, 0}, {1, 0, 0}};
    MemElements e;
    Polys out(e);
    extrudePat1DwithPLATE(out, q.polys, s.plates[0], profile, 3, 0.2, 0, 0);
    for (int v = 0; v < out.m_pnts.Length(); ++v) {
        Vec3<double> const& p = out.m_pnts.m_pnts[v].m_pos;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << v;
    }
}

TEST(Engraver, OnlyQuads) {
    Quads q;
    q.Grid(1, 1);
    int const t[3] = {0, 1, 2};
    q.polys.AddPol(t, 3, 4);
    EXPECT_EQ(isFourPointPolygonONLY(q.polys), 0);
    Quads none;
    EXPECT_EQ(isFourPointPolygonONLY(none.polys), 1);
}

} // namespace
