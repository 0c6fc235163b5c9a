// Rounded edges between NURBS faces: rails from the rows of sub-patches next to the edge, and
// the padding of the shorter rail chain where the faces are divided differently along it.

#include "tests/mesh/smesh/RoundEdgKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace redgkit;

constexpr double kR = 0.25;

// Bilinear patches around the corner (0,0,0) of the solid x, y, z > 0, normals outward:
//   bottom A (z = 0): u along +x (0..2), v along +y (0..1); edge 0 is the edge y = z = 0;
//   front  B (y = 0): u along -x (2..0), v along +z (0..1); its edge 0 is the same edge;
//   left   C (x = 0), only when asked: u along +y, v along +z; its edge 0 is A's edge 3, and
//          with closeCorner its edge 3 is B's last edge (the edge x = y = 0), else a border;
//   right  D (x = 2), only when asked: u along -y, v along +z; its edge 0 is A's edge 1 and its
//          edge 1 is B's edge 3 (the edge x = 2, y = 0).
// Each patch has n control rows along u (degree n - 1 at most 3) and two along v.
struct LPatches : Faces {
    int n;
    std::vector<int> edge; // the shared points of A and B along x, from x = 0
    std::vector<int> side; // A's points along y at x = 0, from y = 0
    int bUp = -1;          // B's point (0, 0, 1)
    int bUpEnd = -1;       // B's point (2, 0, 1)
    explicit LPatches(bool withLeft, int rows = 2, bool closeCorner = false, bool withRight = false)
        : n(rows) {
        for (int i = 0; i < n; ++i) edge.push_back(Pnt(X(i)));
        side.push_back(edge[0]);
        side.push_back(Pnt(V3(0, 1, 0)));
        // A: row i at x_i, columns y = 0, 1.
        std::vector<std::vector<int>> a(n);
        for (int i = 0; i < n; ++i) {
            a[i].push_back(edge[i]);
            a[i].push_back(i == 0 ? side[1] : Pnt(X(i) + V3(0, 1, 0)));
        }
        Patch(a);
        // B: row i at x = 2 - x_i, columns z = 0, 1.
        std::vector<std::vector<int>> b(n);
        for (int i = 0; i < n; ++i) {
            b[i].push_back(edge[n - 1 - i]);
            b[i].push_back(Pnt(X(n - 1 - i) + V3(0, 0, 1)));
        }
        bUp = b[n - 1][1];
        bUpEnd = b[0][1];
        Patch(b);
        if (withLeft) {
            // C: rows along y (0, 1), columns z = 0, 1; its own points on the z edges.
            std::vector<std::vector<int>> c(2);
            c[0] = {side[0], closeCorner ? bUp : Pnt(V3(0, 0, 1))};
            c[1] = {side[1], Pnt(V3(0, 1, 1))};
            Patch(c);
        }
        if (withRight) {
            std::vector<std::vector<int>> d(2);
            d[0] = {a[n - 1][1], Pnt(V3(2, 1, 1))};
            d[1] = {edge[n - 1], bUpEnd};
            Patch(d);
        }
        Topo();
    }
    V3 X(int i) const { return V3(2.0 * i / (n - 1), 0, 0); }
};

ESurPick<double> PickA0() {
    return opolkit::Edge(0, 0);
}

TEST(RoundEdgNurbsTest, FilletBetweenTwoPatchesTakesTheRowBeyondTheOffsetLine) {
    for (int rows : {2, 4}) {
        LPatches f(false, rows);
        RoundRun run(f, {PickA0()}, kR, 0);
        run.All();
        RoundEdg* r = run.Rounded(f.edge[0], f.edge[rows - 1]);
        ASSERT_NE(r, nullptr) << rows;
        ASSERT_EQ(r->fwdRails.Length(), 1) << rows;
        ASSERT_EQ(r->revRails.Length(), 1) << rows;
        BSeg const& fr = *r->fwdRails[0];
        BSeg const& rr = *r->revRails[0];
        EXPECT_EQ(fr.Count(), rows);
        EXPECT_EQ(rr.Count(), rows);
        // The forward face is A (picked): its rail lies at y = kR on the bottom; the reverse
        // rail at z = kR on the front, reversed to run along the edge too.
        EXPECT_NEAR(FirstPos(fr).x, 0.0, 1e-9);
        EXPECT_NEAR(LastPos(fr).x, 2.0, 1e-9);
        EXPECT_NEAR(FirstPos(rr).x, 0.0, 1e-9);
        EXPECT_NEAR(LastPos(rr).x, 2.0, 1e-9);
        for (int k = 0; k < rows; ++k) {
            V3 const p = fr.PC(k).CalcCp();
            V3 const q = rr.PC(k).CalcCp();
            EXPECT_NEAR(p.y, kR, 1e-6) << rows;
            EXPECT_NEAR(p.z, 0.0, 1e-9);
            EXPECT_NEAR(q.z, kR, 1e-6) << rows;
            EXPECT_NEAR(q.y, 0.0, 1e-9);
        }
        // The spots are the sub-patch's edge frames: one per control point.
        EXPECT_EQ(r->fwdSpots[0]->Length(), rows);
        EXPECT_EQ(r->revSpots[0]->Length(), rows);

        // The rows of sub-patches next to the edge are gone from both faces; the rails are the
        // boundaries of the remaining row and share their points.
        for (int s : {0, 1}) {
            auto* on = dynamic_cast<ONurb*>(run.OPolOf(s));
            ASSERT_NE(on, nullptr);
            int live = 0;
            for (int i = 0; i < on->divGrid.CountU(); ++i)
                for (int j = 0; j < on->divGrid.CountV(); ++j)
                    if (on->divGrid[i][j].m_obj != nullptr) {
                        ++live;
                        Patch const& p = *on->divGrid[i][j].m_obj;
                        std::vector<int> const e0 = EdgePnts(p, e_AcwEdgBottom);
                        std::vector<int> const rail = SegPnts(s == 0 ? fr : rr);
                        if (s == 0) {
                            EXPECT_EQ(e0, rail);
                        } else {
                            ASSERT_EQ(e0.size(), rail.size());
                            for (size_t k = 0; k < e0.size(); ++k)
                                EXPECT_EQ(e0[k], rail[rail.size() - 1 - k]);
                        }
                    }
            EXPECT_EQ(live, 1) << "face " << s;
        }

        // One arc patch between the rails.
        ASSERT_EQ(r->patches.Length(), 1);
        EXPECT_LT(CylinderDev(*r->patches[0], V3(0, kR, kR), V3(1, 0, 0), kR), 1e-3 * kR);
        EXPECT_EQ(EdgePnts(*r->patches[0], e_AcwEdgBottom), SegPnts(rr));
    }
}

TEST(RoundEdgNurbsTest, ChamferBetweenTwoPatches) {
    LPatches f(false, 2);
    RoundRun run(f, {PickA0()}, kR, 1);
    run.All();
    RoundEdg* r = run.Rounded(f.edge[0], f.edge[1]);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->fwdRails.Length(), 1);
    // Straight two-point rails: a closed four-point face.
    EXPECT_EQ(r->patches.Length(), 0);
    ASSERT_EQ(r->chamFaces.Length(), 1);
    EXPECT_EQ(r->chamFaces[0]->SegCount(), 4);
}

TEST(RoundEdgNurbsTest, ChamferOfCurvedRailsIsARuledPatch) {
    LPatches f(false, 3);
    RoundRun run(f, {PickA0()}, kR, 1);
    run.All();
    RoundEdg* r = run.Rounded(f.edge[0], f.edge[2]);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->revRails.Length(), 1);
    ASSERT_EQ(r->revRails[0]->Count(), 3);
    EXPECT_EQ(r->chamFaces.Length(), 0);
    ASSERT_EQ(r->patches.Length(), 1);
    Patch const& p = *r->patches[0];
    EXPECT_EQ(p.m_cp_grid.CountV(), 2);
    EXPECT_EQ(EdgePnts(p, e_AcwEdgBottom), SegPnts(*r->revRails[0]));
    // A plane strip: every point lies on the chamfer plane y + z = setback.
    double const d = FirstPos(*r->fwdRails[0]).y;
    EXPECT_GT(d, 0.0);
    for (int i = 0; i < p.m_cp_grid.CountU(); ++i)
        for (int j = 0; j < p.m_cp_grid.CountV(); ++j) {
            V3 const q = p.m_cp_grid[i][j].CalcCp();
            EXPECT_NEAR(q.y + q.z, d, 1e-6);
        }
}

TEST(RoundEdgNurbsTest, ShorterChainIsPaddedOnceAtTheFront) {
    // Rounding A's edge 3 too divides A and, across the edge, B at x = kR; on A the rounding of
    // the x edge starts beyond that line, on B it starts at the corner: A's chain gets one
    // collapsed rail in front.
    LPatches f(true, 2);
    ESurPick<double> const left = PickEdge(f.polys, 0, f.side[0], f.side[1]);
    RoundRun run(f, {PickA0(), left}, kR, 0);
    run.All();
    RoundEdg* r = run.Rounded(f.edge[0], f.edge[1]);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->revRails.Length(), 2);
    ASSERT_EQ(r->fwdRails.Length(), 2);
    ASSERT_EQ(r->fwdSpots.Length(), 2);
    ASSERT_EQ(r->revSpots.Length(), 2);
    BSeg const& pad = *r->fwdRails[0];
    BSeg const& real = *r->fwdRails[1];
    // The pad is the reverse chain's first rail collapsed onto the forward chain's first point.
    EXPECT_EQ(pad.Count(), r->revRails[0]->Count());
    for (int k = 0; k < pad.Count(); ++k) {
        EXPECT_EQ(pad.Pnt(k), real.Pnt(0));
        V3 const q = pad.PC(k).CalcCp();
        V3 const s = real.PC(0).CalcCp();
        EXPECT_NEAR((q - s).Length(), 0.0, 1e-12);
    }
    EXPECT_EQ(r->fwdSpots[0]->Length(), r->revSpots[0]->Length());
    EXPECT_NEAR(FirstPos(real).x, kR, 1e-6);
    EXPECT_NEAR(LastPos(*r->revRails[0]).x, kR, 1e-6);
    EXPECT_NEAR(FirstPos(*r->revRails[0]).x, 0.0, 1e-9);
    // Every pair makes a patch; the patches are welded end to end.
    ASSERT_EQ(r->patches.Length(), 2);
    std::vector<int> const a = EdgePnts(*r->patches[1], e_AcwEdgLeft);
    std::vector<int> const z = EdgePnts(*r->patches[0], e_AcwEdgRight);
    ASSERT_EQ(a.size(), z.size());
    for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], z[z.size() - 1 - k]);
    EXPECT_LT(CylinderDev(*r->patches[1], V3(0, kR, kR), V3(1, 0, 0), kR), 1e-3 * kR);
}

TEST(RoundEdgNurbsTest, FartherNeighbourOffsetClosesCornerSubPatchesAndPadsTheOtherChain) {
    // Three patches around the corner (0,0,0); the x edge (A / B) rounded with kR and the
    // vertical edge x = y = 0 (B / C) with a larger radius. On A the corner column between
    // A's own offset line (y = kR) and the line carried in from C (y = big) closes to the
    // point where the farther line meets A's edge 3; on B the rounding of the x edge starts
    // beyond the vertical edge's offset (x = big), so B's chain is padded in front.
    double const big = 0.5;
    LPatches f(true, 2, true);
    ESurPick<double> const zEdge = PickEdge(f.polys, 1, f.edge[0], f.bUp);
    RoundRun run(f, {PickA0(), zEdge}, kR, 0);
    SEdg* z = run.Edge(f.edge[0], f.bUp);
    ASSERT_NE(z, nullptr);
    z->hnd.m_obj->value = big;
    run.All();
    RoundEdg* r = run.Rounded(f.edge[0], f.edge[1]);
    ASSERT_NE(r, nullptr);

    ASSERT_EQ(r->fwdRails.Length(), 2);
    ASSERT_EQ(r->revRails.Length(), 2);
    BSeg const& f0 = *r->fwdRails[0];
    V3 const corner = FirstPos(f0);
    EXPECT_NEAR(corner.x, 0.0, 1e-9);
    EXPECT_NEAR(corner.y, big, 1e-3);
    EXPECT_NEAR(corner.z, 0.0, 1e-9);
    EXPECT_NEAR(LastPos(f0).y, kR, 1e-3);
    EXPECT_NEAR(LastPos(f0).x, FirstPos(*r->fwdRails[1]).x, 1e-9);

    // The closed column of A: its side on A's edge 3 is one stored point, the rail's first.
    auto* on = dynamic_cast<ONurb*>(run.OPolOf(0));
    ASSERT_NE(on, nullptr);
    ASSERT_GE(on->divGrid.CountV(), 3);
    Patch const* col = on->divGrid[0][1].m_obj;
    ASSERT_NE(col, nullptr);
    for (int p : EdgePnts(*col, e_AcwEdgLeft)) EXPECT_EQ(p, f0.Pnt(0));
    // The row next to the edge is gone.
    for (int i = 0; i < on->divGrid.CountU(); ++i) EXPECT_EQ(on->divGrid[i][0].m_obj, nullptr);

    // B's chain: a collapsed rail in front, on the first point of its real rail.
    BSeg const& pad = *r->revRails[0];
    BSeg const& real = *r->revRails[1];
    for (int k = 0; k < pad.Count(); ++k) EXPECT_EQ(pad.Pnt(k), real.Pnt(0));
    EXPECT_EQ(pad.Count(), f0.Count());
    EXPECT_NEAR(FirstPos(real).x, LastPos(f0).x, 1e-6);
    EXPECT_EQ(r->revSpots[0]->Length(), r->fwdSpots[0]->Length());
    ASSERT_EQ(r->patches.Length(), 2);
}

TEST(RoundEdgNurbsTest, FartherNeighbourAtTheEndClosesSubPatchesAndPadsTheBack) {
    // The mirror case at the edge's end: the vertical edge x = 2, y = 0 (B / D) rounded with
    // the larger radius. On A the last column between y = kR and y = big closes to the point
    // where the farther line meets A's edge 1; B's chain stops before x = 2 - big and gets a
    // collapsed rail appended.
    double const big = 0.5;
    LPatches f(false, 2, false, true);
    ESurPick<double> const zEdge = PickEdge(f.polys, 1, f.edge[1], f.bUpEnd);
    RoundRun run(f, {PickA0(), zEdge}, kR, 0);
    SEdg* z = run.Edge(f.edge[1], f.bUpEnd);
    ASSERT_NE(z, nullptr);
    z->hnd.m_obj->value = big;
    run.All();
    RoundEdg* r = run.Rounded(f.edge[0], f.edge[1]);
    ASSERT_NE(r, nullptr);

    ASSERT_EQ(r->fwdRails.Length(), 2);
    ASSERT_EQ(r->revRails.Length(), 2);
    BSeg const& f1 = *r->fwdRails[1];
    V3 const corner = LastPos(f1);
    EXPECT_NEAR(corner.x, 2.0, 1e-9);
    EXPECT_NEAR(corner.y, big, 1e-3);
    EXPECT_NEAR(FirstPos(f1).y, kR, 1e-3);

    auto* on = dynamic_cast<ONurb*>(run.OPolOf(0));
    ASSERT_NE(on, nullptr);
    int const last = on->divGrid.CountU() - 1;
    ASSERT_GE(on->divGrid.CountV(), 3);
    Patch const* col = on->divGrid[last][1].m_obj;
    ASSERT_NE(col, nullptr);
    for (int p : EdgePnts(*col, e_AcwEdgRight)) EXPECT_EQ(p, f1.Pnt(f1.Count() - 1));

    // B's chain: its real rail first, then the collapsed one on the real rail's last point.
    BSeg const& real = *r->revRails[0];
    BSeg const& pad = *r->revRails[1];
    for (int k = 0; k < pad.Count(); ++k) EXPECT_EQ(pad.Pnt(k), real.Pnt(real.Count() - 1));
    EXPECT_EQ(pad.Count(), f1.Count());
    EXPECT_NEAR(LastPos(real).x, 2.0 - big, 1e-3);
    EXPECT_NEAR(FirstPos(real).x, 0.0, 1e-9);
    EXPECT_EQ(r->revSpots[1]->Length(), r->fwdSpots[1]->Length());
    ASSERT_EQ(r->patches.Length(), 2);
}

} // namespace
