// Merge hole: fusing close hole points, sticking points into edges, rebuilding the neighbours.

#include "LegacyFixture.h"

#include "mesh/legacy/HoleLoops.h"
#include "mesh/legacy/MergeHole.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One merge-hole run as the cap-hole build makes it: snapshot, loop, merge.
struct MergeRun {
    SimCallLog log;
    LegacyEdit e;
    st_MH mh{};
    explicit MergeRun(SimMesh& m, double absDist, int mergeOn = 1) : e(m, &log) {
        resetMH(&mh);
        allocElements(0, 0, 0, 1, 0);
        mh.hole = findHole(mh.holeCount);
        mh.absDist = absDist;
        if (mh.hole) mergehole(&mh, mergeOn);
    }
    ~MergeRun() {
        freeMH(&mh);
        std::free(mh.hole);
        freeEdges();
    }
    // Area vector of a loop from its new point positions.
    Vec3<double> LoopAreaVector(int L) const {
        Vec3<double> a{0, 0, 0};
        int const n = mh.loopPntCount[L];
        for (int i = 0; i < n; ++i)
            a += mh.newPos[mh.loopPnt[L][i]].Cross(mh.newPos[mh.loopPnt[L][(i + 1) % n]]);
        return a * 0.5;
    }
};

TEST(MergeHole, WithoutMergingKeepsEveryNeighbourAndItsPoints) {
    SimMesh m;
    MeshBuilder b(m);
    Plate(b, 1, 1);
    HostPolygonId const quad = b.pols[0];
    MergeRun r(m, 0.0, 0);
    ASSERT_EQ(r.mh.loopCount, 1);
    EXPECT_EQ(r.mh.loopPntCount[0], 4);
    EXPECT_EQ(r.mh.pointsRemoved, 0);
    // The loop runs against the quad, so a cap written in its order faces the other way.
    EXPECT_NEAR(r.LoopAreaVector(0).z, -1.0, 1e-12);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r.mh.loopNormal[0][k], (Vec3<double>{0, 0, 1})) << k;
    // The quad was rewritten over its own points; no point was removed from the host.
    EXPECT_EQ(m.LivePolygon(quad), nullptr);
    EXPECT_EQ(LiveCount(m), 1);
    EXPECT_TRUE(r.log.Matching("removePoint").empty());
    for (HostPointId p : b.pts) EXPECT_NE(m.LivePoint(p), nullptr);
    EXPECT_STREQ(r.mh.neighbourSurface, "Default");
}

TEST(MergeHole, InnerHoleRunsAgainstItsNeighbours) {
    SimMesh m;
    MeshBuilder b(m);
    Box(b, {3, 3, 1}, {1}); // open top
    MergeRun r(m, 0.0);
    ASSERT_EQ(r.mh.loopCount, 1);
    ASSERT_EQ(r.mh.loopPntCount[0], 4);
    // The walls face outwards; a cap over the open top must face up (+z).
    EXPECT_NEAR(r.LoopAreaVector(0).z, 9.0, 1e-12);
    EXPECT_EQ(LiveCount(m), 5);
    EXPECT_NEAR(r.mh.longestEdge, 3.0, 1e-12);
}

TEST(MergeHole, ClosePointsFuseIntoTheFirstOnesPosition) {
    // A fan of 6 triangles around a hexagonal hole whose points 0, 1, 2 lie within 0.15 of point
    // 0 and whose point 3 lies within 0.15 of point 2 but not of point 0.
    SimMesh m;
    MeshBuilder b(m);
    std::vector<P3> const ring = {{0, 0, 0},     {0.1, 0, 0}, {0.1, 0.1, 0},
                                  {0.2, 0.2, 0}, {-1, 3, 0},  {-2, 1, 0}};
    for (auto const& p : ring) b.Point(p);
    int const c = b.Point({-0.5, 1, 1});
    for (int i = 0; i < 6; ++i) b.Face({i, (i + 1) % 6, c}); // a tent over the ring
    // The open ring is the border; close distance only merges the first three.
    MergeRun r(m, 0.15);
    ASSERT_EQ(r.mh.holeCount, 6);
    EXPECT_EQ(r.mh.newCount, 4); // merged point, point 3, point 4, point 5
    HostPointId merged = nullptr;
    for (int i = 0; i < r.mh.newCount; ++i)
        if (r.mh.newPos[i] == (Vec3<double>{0, 0, 0})) merged = r.mh.newID[i];
    ASSERT_NE(merged, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NE(merged, b.pts[std::size_t(i)]);
    // Exactly the two fused points and the one they fused into went; the others are in use.
    EXPECT_EQ(r.log.Matching("removePoint").size(), 3u);
    r.e.Commit();
    for (int i = 3; i < 7; ++i) EXPECT_NE(m.LivePoint(b.pts[std::size_t(i)]), nullptr) << i;
    EXPECT_NE(m.LivePoint(merged), nullptr);
    // Two tent triangles collapsed to edges and are gone; four remain.
    EXPECT_EQ(LiveCount(m), 4);
}

// Merging all points of a triangle's own outline into one would weld the triangle away, the
// only face there is: the merge is refused and changes nothing.
TEST(MergeHole, AllPointsOfATriangleHoleMergeIntoNoneIsRefused) {
    SimMesh m;
    MeshBuilder b(m);
    b.Point({0, 0, 0});
    b.Point({0.1, 0, 0});
    b.Point({0, 0.1, 0});
    HostPolygonId const tri = b.Face({0, 1, 2});
    SimCallLog log;
    LegacyEdit e(m, &log);
    st_MH mh{};
    resetMH(&mh);
    allocElements(0, 0, 0, 1, 0);
    mh.hole = findHole(mh.holeCount);
    ASSERT_NE(mh.hole, nullptr);
    mh.absDist = 1.0;
    EXPECT_EQ(mergehole(&mh, 1), -1);
    EXPECT_EQ(mh.loopCount, 0);
    EXPECT_EQ(mh.pointsRemoved, 0);
    EXPECT_TRUE(log.Matching("removePolygon").empty());
    EXPECT_TRUE(log.Matching("removePoint").empty());
    e.Commit();
    EXPECT_NE(m.LivePolygon(tri), nullptr);
    EXPECT_EQ(LiveCount(m), 1);
    freeMH(&mh);
    std::free(mh.hole);
    freeEdges();
}

TEST(MergeHole, PointOnTheOppositeEdgeSplitsTheHole) {
    // A U-shaped hole: the border point p at (1, 0.05) lies 0.05 from the border edge (0,0)-(2,0)
    // of the bottom; with d = 0.2 it is stuck into that edge and the hole becomes two loops.
    SimMesh m;
    MeshBuilder b(m);
    // Border of the hole, anticlockwise: 0 (0,0), 1 (2,0), 2 (2,2), 3 (1,0.05)... built as a fan.
    std::vector<P3> const ring = {{0, 0, 0},    {2, 0, 0},   {2, 2, 0}, {1.5, 2, 0},
                                  {1, 0.05, 0}, {0.5, 2, 0}, {0, 2, 0}};
    for (auto const& p : ring) b.Point(p);
    int const top = b.Point({1, 1, 2});
    for (int i = 0; i < 7; ++i) b.Face({i, (i + 1) % 7, top});
    MergeRun r(m, 0.2);
    EXPECT_EQ(r.mh.loopCount, 2);
    int total = 0;
    for (int L = 0; L < r.mh.loopCount; ++L) {
        total += r.mh.loopPntCount[L];
        EXPECT_GE(r.mh.loopPntCount[L], 3);
    }
    EXPECT_EQ(total, 8); // the stuck point is in both loops
    // The bottom triangle took the point into its edge: it has 4 points now.
    bool found = false;
    m.ForEachPolygon([&](SimPolygon const& p) { found |= p.points.size() == 4; });
    EXPECT_TRUE(found);
}

TEST(MergeHole, NeighbourSurfaceIsTheMostFrequent) {
    SimMesh m;
    MeshBuilder b(m);
    Plate(b, 3, 1);
    m.SetSurface(*m.LivePolygon(b.pols[0]), m.SurfaceIndex(0, "Stone", true));
    m.SetSurface(*m.LivePolygon(b.pols[1]), m.SurfaceIndex(0, "Wood", true));
    m.SetSurface(*m.LivePolygon(b.pols[2]), m.SurfaceIndex(0, "Wood", true));
    MergeRun r(m, 0.0);
    EXPECT_STREQ(r.mh.neighbourSurface, "Wood");
}

TEST(MergeHole, HostNamesAreBoundedToTheirFields) {
    st_MH mh{};
    std::string const longName(1000, 'x');
    copyMHName(mh.capSurface, longName.c_str());
    EXPECT_EQ(std::strlen(mh.capSurface), std::size_t(c_mhNameSize - 1));
    copyMHName(mh.capSurface, nullptr);
    EXPECT_STREQ(mh.capSurface, "");
    // A neighbour surface name longer than the field is cut, not copied past it.
    SimMesh m;
    MeshBuilder b(m);
    Plate(b, 1, 1);
    m.SetSurface(*m.LivePolygon(b.pols[0]), m.SurfaceIndex(0, longName.c_str(), true));
    MergeRun r(m, 0.0);
    EXPECT_EQ(std::string(r.mh.neighbourSurface), longName.substr(0, c_mhNameSize - 1));
}

} // namespace
