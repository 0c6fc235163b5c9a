// Freezing grid surface polygons into plain polygons, and extruding them, against a small
// topology double.

#include "NSurfKitLite.h"
#include "NSurfKit.h"
#include "base/BRay.h"
#include "geom/elem/Remap.h"
#include "mesh/polys/Pol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using nsk::AddGridPoints;
using nsk::Ids;
using nsk::ListTopo;
using nsk::MakeNSurf;
using Up = std::unique_ptr<NSurf>;

std::vector<int> PolPnts(Pol const& p) {
    std::vector<int> out;
    for (int k = 0; k < p.m_polPnt.Length(); ++k) out.push_back(p.m_polPnt[k]);
    return out;
}

// Two bilinear squares sharing the edge of points {2, 3}: A = [[0,1],[2,3]], B = [[2,3],[4,5]].
struct TwoSquares {
    Points<double> store;
    std::vector<std::vector<int>> a;
    std::vector<std::vector<int>> b;
    Up sa;
    Up sb;
    ListTopo topo;

    TwoSquares() {
        DynamicGrid<int> g = AddGridPoints(store, 3, 2); // rows u = 0, 1, 2 at x = u
        a = {{g[0][0], g[0][1]}, {g[1][0], g[1][1]}};
        b = {{g[1][0], g[1][1]}, {g[2][0], g[2][1]}};
        sa.reset(MakeNSurf(store, Ids(a)));
        sb.reset(MakeNSurf(store, Ids(b)));
        // Topology edges: the shared one first, then the six boundary edges of the pair.
        topo.edges = {{g[1][0], g[1][1]}, {g[0][0], g[1][0]}, {g[1][0], g[2][0]},
                      {g[2][0], g[2][1]}, {g[2][1], g[1][1]}, {g[1][1], g[0][1]},
                      {g[0][1], g[0][0]}};
        topo.users = {{0, 1}, {0}, {1}, {1}, {1}, {0}, {0}};
    }
};

TEST(NSurfFreeze, NeighboursShareTheEdgePointsOfAnEarlierSurface) {
    TwoSquares t;
    Points<double> target; // another store: every point of the polygons is new
    Container<Pol> out;
    Container<DynamicArray<int>> edgPnts;
    t.sa->FreezeQ(out, target, edgPnts, &t.topo, 1);
    EXPECT_EQ(edgPnts.Length(), 7);
    EXPECT_EQ(target.Length(), 4);
    ASSERT_EQ(out.Length(), 1);
    // The shared edge's list now holds A's frozen points along it, in the edge's direction.
    ASSERT_EQ(edgPnts[0]->Length(), 2);
    int const s0 = (*edgPnts[0])[0];
    int const s1 = (*edgPnts[0])[1];
    EXPECT_NEAR(target.m_pnts[s0].m_pos.x, 1.0, 1e-12);
    EXPECT_NEAR(target.m_pnts[s0].m_pos.y, 0.0, 1e-12);
    EXPECT_NEAR(target.m_pnts[s1].m_pos.y, 1.0, 1e-12);

    t.sb->FreezeQ(out, target, edgPnts, &t.topo, 1);
    EXPECT_EQ(target.Length(), 6); // not 8: the shared edge's points were reused
    ASSERT_EQ(out.Length(), 2);
    std::vector<int> const q = PolPnts(*out[1]);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(std::set<int>(q.begin(), q.end()).count(s0), 1u);
    EXPECT_EQ(std::set<int>(q.begin(), q.end()).count(s1), 1u);
    // Each quad runs its grid cell: [0][0], [0][1], [1][1], [1][0].
    std::vector<int> const first = PolPnts(*out[0]);
    EXPECT_NEAR(target.m_pnts[first[0]].m_pos.x, 0.0, 1e-12);
    EXPECT_NEAR(target.m_pnts[first[1]].m_pos.y, 1.0, 1e-12);
    EXPECT_NEAR(target.m_pnts[first[2]].m_pos.x, 1.0, 1e-12);
}

TEST(NSurfFreeze, OnItsOwnStoreTheCornersAreTheControlPoints) {
    TwoSquares t;
    Container<Pol> out;
    Container<DynamicArray<int>> edgPnts;
    int const before = t.store.Length();
    t.sa->FreezeQ(out, t.store, edgPnts, &t.topo, 1);
    t.sb->FreezeQ(out, t.store, edgPnts, &t.topo, 1);
    EXPECT_EQ(t.store.Length(), before);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(PolPnts(*out[0]), (std::vector<int>{t.a[0][0], t.a[0][1], t.a[1][1], t.a[1][0]}));
    EXPECT_EQ(PolPnts(*out[1]), (std::vector<int>{t.b[0][0], t.b[0][1], t.b[1][1], t.b[1][0]}));
}

// A curved 4 x 4 grid at density 2: a regular net of quads whose points lie on the surface.
TEST(NSurfFreeze, DensityGivesANetOfQuadsOnTheSurface) {
    Points<double> store;
    DynamicGrid<int> ids = AddGridPoints(store, 4, 4, 0.0, 0.0, 1.0, 1.0,
                                         [](int u, int v) { return 0.2 * u * u - 0.1 * u * v; });
    Up s(MakeNSurf(store, ids));
    s->SetElemSketchMat(7, 4, 2);
    Points<double> target;
    Container<Pol> out;
    Container<DynamicArray<int>> edgPnts;
    s->FreezeQ(out, target, edgPnts, nullptr, 2);
    VectorArray<Vec3<double>, double> pos;
    Vec2<int> const n = s->Nurbs().EvalIsoPntsNorms(pos, nullptr, 2, e_IsoRangeAll);
    ASSERT_GE(n.x, 3);
    EXPECT_EQ(target.Length(), n.x * n.y);
    ASSERT_EQ(out.Length(), (n.x - 1) * (n.y - 1));
    for (int k = 0; k < out.Length(); ++k) {
        EXPECT_EQ(out[k]->m_polPnt.Length(), 4);
        EXPECT_EQ(out[k]->m_elemI, 7);
        EXPECT_EQ(out[k]->m_sketchColor, 4);
        EXPECT_EQ(out[k]->m_matI, 2);
        EXPECT_EQ(out[k]->m_extraI, 0);
    }
    // The frozen corners of the surface are its control corners' positions.
    Vec3<double> const& c = target.m_pnts[out[0]->m_polPnt[0]].m_pos;
    EXPECT_NEAR(c.x, 0.0, 1e-12);
    EXPECT_NEAR(c.z, 0.0, 1e-12);
    for (int k = 0; k < pos.Length(); ++k) {
        Vec3<double> const& p = target.m_pnts[k].m_pos;
        EXPECT_NEAR(p.x, pos[k].x, 1e-12);
        EXPECT_NEAR(p.z, pos[k].z, 1e-12);
    }
}

TEST(NSurfFreeze, APoleGivesTrianglesOnThePolePoint) {
    Points<double> store;
    DynamicGrid<int> ids =
        AddGridPoints(store, 3, 3, 0.0, 0.0, 1.0, 1.0, [](int u, int v) { return 0.1 * u * v; });
    int const pole = store.AddPoint(Vec3<double>(0, 1, 0), 1);
    for (int v = 0; v < 3; ++v) ids[0][v] = pole; // edge 3 (u = 0) collapsed
    Up s(MakeNSurf(store, ids));
    ASSERT_TRUE(s->IsEdgSingular(0, 3));
    Container<Pol> out;
    Container<DynamicArray<int>> edgPnts;
    s->FreezeQ(out, store, edgPnts, nullptr, 1);
    ASSERT_GT(out.Length(), 0);
    int triangles = 0;
    for (int k = 0; k < out.Length(); ++k) {
        std::vector<int> const p = PolPnts(*out[k]);
        bool const hasPole = std::set<int>(p.begin(), p.end()).count(pole) == 1;
        if (p.size() == 3) {
            ++triangles;
            EXPECT_TRUE(hasPole);
        } else {
            EXPECT_EQ(p.size(), 4u);
            EXPECT_FALSE(hasPole);
        }
    }
    EXPECT_GE(triangles, 2);
}

// Closed in U: the quads wrap around the seam, and no frozen point repeats another.
TEST(NSurfFreeze, AClosedSurfaceWrapsWithoutDuplicatePoints) {
    Points<double> store;
    std::vector<std::vector<int>> rows;
    for (int u = 0; u < 5; ++u) {
        double const a = 2.0 * 3.141592653589793 * u / 5.0;
        rows.push_back({store.AddPoint(Vec3<double>(std::cos(a), std::sin(a), 0), 8),
                        store.AddPoint(Vec3<double>(std::cos(a), std::sin(a), 1), 8)});
    }
    rows.push_back(rows[0]);
    Up s(MakeNSurf(store, Ids(rows)));
    ASSERT_TRUE(s->Nurbs().m_closed_u);
    Points<double> target;
    Container<Pol> out;
    Container<DynamicArray<int>> edgPnts;
    s->FreezeQ(out, target, edgPnts, nullptr, 2);
    VectorArray<Vec3<double>, double> pos;
    Vec2<int> const n = s->Nurbs().EvalIsoPntsNorms(pos, nullptr, 2, e_IsoRangeAll);
    // The samples end on the seam; that repeated row is left out.
    EXPECT_NEAR((pos[0] - pos[n.x - 1]).Length(), 0.0, 1e-9);
    EXPECT_EQ(target.Length(), (n.x - 1) * n.y);
    EXPECT_EQ(out.Length(), (n.x - 1) * (n.y - 1));
    for (int i = 0; i < target.Length(); ++i)
        for (int j = i + 1; j < target.Length(); ++j)
            EXPECT_GT((target.m_pnts[i].m_pos - target.m_pnts[j].m_pos).Length(), 1e-6)
                << i << " " << j;
    // Every frozen point is used by exactly two quads (a band closed around, open at both rims).
    std::vector<int> uses(static_cast<size_t>(target.Length()), 0);
    for (int k = 0; k < out.Length(); ++k)
        for (int p : PolPnts(*out[k])) ++uses[static_cast<size_t>(p)];
    for (int u : uses) EXPECT_EQ(u, 2);
}

TEST(NSurfFreeze, ASingleRowGivesNothing) {
    Points<double> store;
    Up s(MakeNSurf(store, AddGridPoints(store, 1, 3)));
    Container<Pol> out;
    Container<DynamicArray<int>> edgPnts;
    ListTopo topo;
    topo.edges = {{0, 1}};
    s->FreezeQ(out, store, edgPnts, &topo, 1);
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(edgPnts.Length(), 0);
    EXPECT_EQ(store.Length(), 3);
}

// Extruding the two squares by 2 along +z, both in one run.
TEST(NSurfExtrude, FarEdgesAreSharedAndWallsBoundTheRegion) {
    TwoSquares t;
    DynamicArray<BRay<double>> rays;
    nsk::SetRays(rays, t.store, Vec3<double>(0, 0, 1));
    DynamicArray<bool> extruded;
    extruded.Add(true, 2);
    extruded.Add(true, 2);
    Points<double> target;
    Remap<double> map(target, t.store, e_RemapCopyAll);
    Container<Surf> out;
    Container<BaseSegment<double>> farEdg;
    Container<BaseSegment<double>> wallsA;
    Container<BaseSegment<double>> wallsB;
    EXPECT_TRUE(t.sa->ExtrudeQ(out, map, farEdg, &t.topo, extruded, rays, 2.0, 4, &wallsA));
    int const afterA = target.Length();
    EXPECT_TRUE(t.sb->ExtrudeQ(out, map, farEdg, &t.topo, extruded, rays, 2.0, 4, &wallsB));
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(farEdg.Length(), 7);
    auto const* fa = static_cast<NSurf const*>(out[0]);
    auto const* fb = static_cast<NSurf const*>(out[1]);
    EXPECT_EQ(fa->elemI, t.sa->elemI);
    // The far faces lie at z = 2.
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) {
            int const p = fb->Nurbs().m_cp_grid[u][v].m_pnt;
            ASSERT_GE(p, 0);
            EXPECT_NEAR(target.m_pnts[p].m_pos.z, 2.0, 1e-9);
        }
    // B's far edge 3 took A's far edge 1 points: no new points along it.
    EXPECT_EQ(fb->Nurbs().m_cp_grid[0][0].m_pnt, fa->Nurbs().m_cp_grid[1][0].m_pnt);
    EXPECT_EQ(fb->Nurbs().m_cp_grid[0][1].m_pnt, fa->Nurbs().m_cp_grid[1][1].m_pnt);
    EXPECT_EQ(target.Length() - afterA, 2 + 2); // B's two far points and its two near copies
    // Walls on the three boundary edges of each square (pairs near, far), none on the shared one.
    EXPECT_EQ(wallsA.Length(), 6);
    EXPECT_EQ(wallsB.Length(), 6);
    for (int k = 0; k < wallsA.Length(); k += 2) {
        Vec3<double> nearP;
        Vec3<double> farP;
        wallsA[k]->CalcCp(nearP, 0);
        wallsA[k + 1]->CalcCp(farP, 0);
        EXPECT_NEAR(nearP.z, 0.0, 1e-9);
        EXPECT_NEAR(farP.z, 2.0, 1e-9);
        // The near copy names points of the target store.
        ASSERT_GE(wallsA[k]->Pnt(0), 0);
        EXPECT_NEAR(target.m_pnts[wallsA[k]->Pnt(0)].m_pos.z, 0.0, 1e-9);
    }
}

TEST(NSurfExtrude, OnlyOneSurfaceExtrudedMakesAWallOnTheSharedEdge) {
    TwoSquares t;
    DynamicArray<BRay<double>> rays;
    nsk::SetRays(rays, t.store, Vec3<double>(0, 0, 1));
    DynamicArray<bool> extruded;
    extruded.Add(true, 2);
    extruded.Add(false, 2);
    Points<double> target;
    Remap<double> map(target, t.store, e_RemapCopyAll);
    Container<Surf> out;
    Container<BaseSegment<double>> farEdg;
    Container<BaseSegment<double>> walls;
    // The wall on the shared edge stands on an edge that is not open: the result is false.
    EXPECT_FALSE(t.sa->ExtrudeQ(out, map, farEdg, &t.topo, extruded, rays, 1.0, 4, &walls));
    EXPECT_EQ(walls.Length(), 8);
    // Without a topology: the far face only, true.
    Container<Surf> out2;
    Container<BaseSegment<double>> far2;
    EXPECT_TRUE(t.sa->ExtrudeQ(out2, map, far2, nullptr, extruded, rays, 1.0, 4, nullptr));
    EXPECT_EQ(out2.Length(), 1);
}

} // namespace
