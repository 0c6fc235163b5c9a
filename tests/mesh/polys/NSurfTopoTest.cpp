// The grid surface polygon's operations that take the polygon set's surface topology:
// freezing and extruding in one pass over the set, and merging an edge by its record.

#include "NSurfKitLite.h"
#include "base/BRay.h"
#include "base/Container.h"
#include "geom/elem/Remap.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/SurfTopo.h"

#include <gtest/gtest.h>

namespace {

struct NSurfTopoSet {
    Points<double> store;
    Container<Surf> surfs;
    std::vector<std::vector<int>> g;

    // Two unit squares side by side, sharing the edge at x = 1.
    NSurfTopoSet() {
        g = nsk::AddRows(store, 3, 2, 0.0, 0.0, 0.0);
        Add({g[0], g[1]});
        Add({g[1], g[2]});
    }
    void Add(std::vector<std::vector<int>> const& rows) {
        Surf* s = nsk::MakeNSurfRows(store, rows);
        surfs.m_items = MoveItemToCont(surfs.m_items, surfs.m_count, surfs.m_capacity, s, 4);
    }
};

TEST(NSurfTopo, FreezeInOnePassSharesTheCommonEdge) {
    NSurfTopoSet set;
    SurfTopo<double, Surf, BaseSegment<double>> topo(&set.surfs, &set.store);
    topo.AllocEdges();
    ASSERT_EQ(topo.m_edges.Length(), 7);
    Points<double> target;
    Container<Pol> out;
    Container<DynamicArray<int>> edgPnts;
    for (int s = 0; s < set.surfs.Length(); ++s)
        set.surfs[s]->Freeze(out, target, edgPnts, topo, 1);
    EXPECT_EQ(edgPnts.Length(), 7);
    EXPECT_EQ(target.Length(), 6);
    ASSERT_EQ(out.Length(), 2);
    int shared = 0;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j) shared += out[0]->m_polPnt[k] == out[1]->m_polPnt[j];
    EXPECT_EQ(shared, 2);
}

TEST(NSurfTopo, ExtrudeSharesFarEdgesThroughTheTopology) {
    NSurfTopoSet set;
    SurfTopo<double, Surf, BaseSegment<double>> topo(&set.surfs, &set.store);
    topo.AllocPntSurfI();
    topo.AllocEdges();
    DynamicArray<BRay<double>> rays;
    nsk::SetRays(rays, set.store, Vec3<double>(0, 0, 1));
    DynamicArray<bool> extruded;
    extruded.Add(true, 2);
    extruded.Add(true, 2);
    Points<double> target;
    Remap<double> map(target, set.store, e_RemapCopyAll);
    Container<Surf> out;
    Container<BaseSegment<double>> farEdg;
    int at[2] = {-1, -1};
    for (int s = 0; s < 2; ++s) {
        at[s] = out.Length();
        EXPECT_TRUE(set.surfs[s]->Extrude(out, map, farEdg, topo, extruded, rays, 1.5, 4));
    }
    // Each surface gives its far face, then a wall on each of its three open edges.
    ASSERT_EQ(at[1], 4);
    ASSERT_EQ(out.Length(), 8);
    // The two far faces share the stored points of their common edge.
    DynamicArray<int> a;
    DynamicArray<int> b;
    out[at[0]]->ExportPnt(a, 0);
    out[at[1]]->ExportPnt(b, 0);
    int shared = 0;
    for (int i = 0; i < a.Length(); ++i)
        for (int j = 0; j < b.Length(); ++j) shared += a[i] == b[j];
    EXPECT_EQ(shared, 2);
    // 6 far points, and the near copies of the wall edges: the 6 points of the outline.
    EXPECT_EQ(target.Length(), 12);
}

// Without the per-point incidence the topology knows no surface at an edge: no walls are
// counted, and the far faces still share their common edge.
TEST(NSurfTopo, ExtrudeWithoutIncidenceSharesFarEdgesOnly) {
    NSurfTopoSet set;
    SurfTopo<double, Surf, BaseSegment<double>> topo(&set.surfs, &set.store);
    topo.AllocEdges();
    DynamicArray<BRay<double>> rays;
    nsk::SetRays(rays, set.store, Vec3<double>(0, 0, 1));
    DynamicArray<bool> extruded;
    extruded.Add(true, 2);
    extruded.Add(true, 2);
    Points<double> target;
    Remap<double> map(target, set.store, e_RemapCopyAll);
    Container<Surf> out;
    Container<BaseSegment<double>> farEdg;
    for (int s = 0; s < 2; ++s)
        EXPECT_TRUE(set.surfs[s]->Extrude(out, map, farEdg, topo, extruded, rays, 1.5, 4));
    EXPECT_EQ(target.Length(), 6);
}

TEST(NSurfTopo, MergeEdgByRecord) {
    NSurfTopoSet set;
    int const p = set.store.AddPoint(Vec3<double>(0, 0, 0), 1);
    int const q = set.store.AddPoint(Vec3<double>(1, 0, 0), 1);
    NurbsSegment<double> seg(set.store, p, q);
    set.surfs[0]->MergeEdg(seg, SIEO{0, 0, 0, 0});
    set.surfs[0]->ReAllocEdgSeg();
    EXPECT_EQ((*set.surfs[0])[0][0]->Pnt(0), p);
    EXPECT_EQ((*set.surfs[0])[0][0]->Pnt(1), q);
    // A record of another loop or edge changes nothing.
    set.surfs[1]->MergeEdg(seg, SIEO{1, 1, 0, 0});
    set.surfs[1]->MergeEdg(seg, SIEO{1, 0, 5, 0});
    set.surfs[1]->ReAllocEdgSeg();
    EXPECT_EQ((*set.surfs[1])[0][0]->Pnt(0), set.g[1][0]);
}

} // namespace
