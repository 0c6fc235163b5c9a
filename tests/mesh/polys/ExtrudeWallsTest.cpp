// Extrusions of flat faces and grid surfaces make their side walls: the result closes into a
// solid, every edge used by two faces.

#include "FSurfKit.h"
#include "NSurfKitLite.h"
#include "SurfBuildKit.h"
#include "base/BRay.h"
#include "geom/elem/Remap.h"

#include <gtest/gtest.h>

using namespace fsurf_test;
using namespace surfbuild_test;

namespace {

// Wall normals point away from the centre of the base (in the XY plane).
[[maybe_unused]] void ExpectWallsOutward(Container<Surf> const& out, std::vector<int> const& walls,
                                         V3 centre) {
    for (int w : walls) {
        V3 n;
        V3 c;
        ASSERT_TRUE(out[w]->CalcNorm(n));
        ASSERT_TRUE(out[w]->_CalcCenter(c));
        V3 d = c - centre;
        d.z = 0.0;
        EXPECT_GT(n.Dot(d), 0.0) << "wall " << w;
    }
}

// The face and edge counts follow from the loops. Four sides give 4 walls and 2 caps, with 4 base
// edges, 4 top edges and 4 uprights; the hole doubles the walls and each group of edges, for 10
// faces and 24 edges.
TEST(ExtrudeWalls, ExtrudedSquareRegionIsClosed) {
    struct Case {
        bool hole;
        double length;
        int surfs;
        int edges;
    } const cases[] = {{false, 3.0, 6, 12}, {false, -3.0, 6, 12}, {true, 2.0, 10, 24}};
    for (auto const& c : cases) {
        // Extrude adds the top cap's points to this store, so each case needs a fresh set for the
        // point count at the end to hold.
        SquareSet set;
        Container<Container<Seg>> loops;
        loops.AllocNew(c.hole ? 2 : 1);
        LineLoop(*loops[0], set.pts, {0, 1, 2, 3});
        if (c.hole) LineLoop(*loops[1], set.pts, {4, 5, 6, 7});
        Container<Surf> out;
        // The 0.0 leaves the base at its own level, and the 2 becomes the material index of the
        // faces made.
        FSurf::Extrude(out, set.pts, loops, V3(0, 0, 1), c.length, 0.0, 2);
        ASSERT_EQ(out.Length(), c.surfs);
        // Walls first, then the top cap and the base cap.
        std::vector<int> walls;
        for (int k = 0; k + 2 < out.Length(); ++k) {
            EXPECT_TRUE(out[k]->IsFSurf());
            EXPECT_EQ(out[k]->EdgCount(0), 4);
            walls.push_back(k);
        }
        EXPECT_EQ(ExpectClosed(All(out)), c.edges);
        // The walls share the caps' stored points: no point beyond the top cap's.
        int const expectPts = c.hole ? 16 : 12;
        // The set stores the hole's four points even when the hole is not used, so the count
        // starts at 8. The top cap adds 4 points without the hole and 8 with it.
        EXPECT_EQ(set.pts.Length(), expectPts);
    }
}

TEST(ExtrudeWalls, ExtrudedSquareFaceIsClosed) {
    SquareSet set;
    FSurf& face = set.Face({{0, 1, 2, 3}});
    face.matI = 6;
    auto topo = MakeTopo(set.surfs, set.pts);
    DynamicArray<BRay<double>> rays;
    nsk::SetRays(rays, set.pts, V3(0, 0, 1));
    DynamicArray<bool> sel;
    // The topology holds one face and it is selected, so all four of its edges bound the selection
    // and each gets a wall.
    sel.Add(true, 1);
    Points<double> target;
    // The target starts as a copy, so indexes 0 to 7 name the same corners in both stores although
    // the face and its walls refer to different ones.
    target.Copy(set.pts);
    Remap<double> map(target, set.pts, e_RemapCopyAll);
    Container<Surf> out;
    Container<Seg> farEdg;
    // The result is true because no other face uses the edges that get walls. A wall on an edge
    // shared with an unselected neighbour would make it false.
    EXPECT_TRUE(face.Extrude(out, map, farEdg, *topo, sel, rays, 2.0, 1));
    ASSERT_EQ(out.Length(), 5); // the far face, then four walls
    std::vector<int> walls;
    for (int k = 1; k < 5; ++k) {
        EXPECT_EQ(&out[k]->Points(), &target);
        EXPECT_EQ(out[k]->matI, 6);
        walls.push_back(k);
    }
    std::vector<Surf const*> all = All(out);
    // This form of Extrude puts no base into the output, so the source face itself has to close
    // the solid.
    all.push_back(&face);
    EXPECT_EQ(ExpectClosed(all), 12);
    // Each wall shares the far face's stored points.
    DynamicArray<int> far;
    out[0]->ExportPnt(far, 0);
    for (int w : walls) {
        DynamicArray<int> p;
        out[w]->ExportPnt(p, 0);
        // Indexes are compared, not positions. A wall has two corners on the far face and two on
        // the base, so 2 is expected; a wall with its own copies of the far corners would count 0.
        int shared = 0;
        for (int i = 0; i < p.Length(); ++i)
            for (int j = 0; j < far.Length(); ++j) shared += p[i] == far[j];
        EXPECT_EQ(shared, 2) << "wall " << w;
    }
}

TEST(ExtrudeWalls, ExtrudedNurbsPatchIsClosed) {
    Points<double> store;
    std::vector<std::vector<int>> rows(3);
    // The heights bend the patch and some of its borders: along u = 0 the control points lie at
    // -0.3, 0 and -0.3, so walls must also follow curved edges.
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v)
            rows[u].push_back(store.AddPoint(
                V3(double(u), double(v), 0.25 * u * v - 0.3 * (v - 1) * (v - 1)), 16));
    Container<Surf> surfs;
    NSurf* patch = nsk::MakeNSurfRows(store, rows);
    patch->matI = 8;
    // The container owns the patch from here on, and the plain pointer stays usable while surfs
    // lives. The topology below is built from surfs, so the patch must be in it first.
    surfs.m_items = MoveItemToCont(surfs.m_items, surfs.m_count, surfs.m_capacity,
                                   static_cast<Surf*>(patch), 1);
    auto topo = MakeTopo(surfs, store);
    DynamicArray<BRay<double>> rays;
    nsk::SetRays(rays, store, V3(0, 0, 1));
    DynamicArray<bool> sel;
    sel.Add(true, 1);
    Points<double> target;
    target.Copy(store);
    Remap<double> map(target, store, e_RemapCopyAll);
    Container<Surf> out;
    Container<Seg> farEdg;
    EXPECT_TRUE(patch->Extrude(out, map, farEdg, *topo, sel, rays, 1.5, 1));
    ASSERT_EQ(out.Length(), 5); // the far patch, then four walls
    std::vector<int> walls;
    for (int k = 1; k < 5; ++k) {
        EXPECT_TRUE(out[k]->IsNSurf());
        EXPECT_EQ(out[k]->matI, 8);
        walls.push_back(k);
    }
    std::vector<Surf const*> all = All(out);
    all.push_back(patch);
    EXPECT_EQ(ExpectClosed(all), 12);
}

} // namespace
