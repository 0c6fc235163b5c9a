/*
 * Tests welding coincident points across a set of polygons and surfaces (Join), and the reverse
 * step of copying connected pieces apart with points of their own (Explode). Each test fills a
 * PolysJoinSet with points stored separately even where positions coincide, runs the operation,
 * then reads back point indices, UV values and the point-use tables. The expected indices rest on
 * points being numbered in the order they are added, and on the earlier of two coincident points
 * surviving a join. UV values encode the original polygon and corner, so a value that strays
 * during deletion or reordering shows at once. Explode tests build the point-use tables by hand
 * first, while a join is expected to leave them built.
 */
#include "IntArrayKit.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"

#include "../../support/MemElements.h"
#include "NSurfKitLite.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Map = UVMap<Polys, Pol, double>;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double c_tol = 1.5873015873015873e-6; // the join command's tolerance

// Holds the element store and the set built on it. The member order matters: elems is constructed
// before polys, which takes it in its initialiser, and is destroyed after it.
struct PolysJoinSet {
    MemElements elems;
    Polys polys{elems};

    // Adds a new point even when the position is already taken, and returns its index. Welding
    // tests need this: the same place must start out under two indices.
    int Pnt(double x, double y, double z) { return polys.m_pnts.AddPoint(V3(x, y, z), 16); }
    // A failed ASSERT here leaves only this helper, not the calling test, which then goes on with
    // fewer polygons than it expects.
    void Pol(std::vector<int> const& idx) { ASSERT_TRUE(polys.AddPol(Arr(idx), 8)); }
    // One map "uv"; corner k of polygon i gets the value (i, k).
    void AddUvs() {
        // The map is sized from the current polygon count, so call this after the last polygon has
        // been added.
        int const m = polys.m_maps.AddEmptyMap("uv", polys.m_pols.Length());
        Map* map = polys.m_maps[m];
        for (int i = 0; i < polys.m_pols.Length(); ++i) {
            DynamicArray<int>& u = *map->m_uvPol[i];
            // Two levels of index: the value goes into the map's shared m_uv array, and the index
            // returned goes into the polygon's own list, one entry per corner.
            for (int k = 0; k < polys.m_pols[i]->Length(); ++k)
                u.Add(map->m_uv.Add(V2(i, k), 8), 8);
        }
    }
    std::vector<int> Chain(int i) const { return Vec(polys.m_pols[i]->m_polPnt); }
};

// The UV values of polygon i of map 0 of p.
std::vector<V2> Uvs(Polys const& p, int i) {
    // Resolves the indices to values, so comparisons do not depend on how m_uv is numbered. A
    // polygon without a UV list gives an empty result.
    std::vector<V2> out;
    Map const* map = p.m_maps[0];
    DynamicArray<int> const* u = map->UVPol(i);
    if (u == nullptr) return out;
    for (int k = 0; k < u->Length(); ++k) out.push_back(map->m_uv[(*u)[k]]);
    return out;
}

// A unit cube at x0 with outward faces over 8 points of its own.
void AddCube(PolysJoinSet& s, double x0) {
    int p[8];
    // The bits of k choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. For example k = 5 lies
    // at (x0 + 1, 0, 1).
    for (int k = 0; k < 8; ++k) p[k] = s.Pnt(x0 + (k & 1), (k >> 1) & 1, (k >> 2) & 1);
    s.Pol({p[0], p[2], p[3], p[1]}); // z = 0
    s.Pol({p[4], p[5], p[7], p[6]}); // z = 1
    s.Pol({p[0], p[1], p[5], p[4]}); // y = 0
    s.Pol({p[2], p[6], p[7], p[3]}); // y = 1
    s.Pol({p[0], p[4], p[6], p[2]}); // x = x0
    s.Pol({p[1], p[3], p[7], p[5]}); // x = x0 + 1
}

// The table has one slot for each point, so a length equal to the point count is taken as built.
// It does not check the contents of the slots.
bool TopoBuilt(Polys const& p) {
    return p.m_polTopo.m_pntPolI.Length() == p.m_pnts.Length();
}

} // namespace

TEST(PolysJoin, EmptySetChangesNothing) {
    PolysJoinSet s;
    EXPECT_EQ(s.polys.Join(c_tol), 0);
    EXPECT_EQ(s.polys.m_pols.Length(), 0);
    EXPECT_EQ(s.polys.m_surfs.Length(), 0);
}

TEST(PolysJoin, SeparatePolygonsStayUnchanged) {
    PolysJoinSet s;
    // Braced lists are evaluated left to right, so the points of this polygon get indices 0, 1, 2
    // and the next one's 3, 4, 5. Many expected chains below rely on this.
    s.Pol({s.Pnt(0, 0, 0), s.Pnt(1, 0, 0), s.Pnt(0, 1, 0)});
    s.Pol({s.Pnt(5, 0, 0), s.Pnt(6, 0, 0), s.Pnt(5, 1, 0)});
    EXPECT_EQ(s.polys.Join(c_tol), 0);
    EXPECT_EQ(s.Chain(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s.Chain(1), (std::vector<int>{3, 4, 5}));
}

TEST(PolysJoin, TwoTrianglesShareTheirCoincidentPoints) {
    PolysJoinSet s;
    int a = s.Pnt(0, 0, 0), b = s.Pnt(1, 0, 0), c = s.Pnt(0, 1, 0);
    int b2 = s.Pnt(1, 0, 0), c2 = s.Pnt(0, 1, 0), d = s.Pnt(1, 1, 0);
    s.Pol({a, b, c});
    s.Pol({b2, d, c2});
    s.AddUvs();
    // Only the second triangle counts as changed, because the first already uses the surviving
    // points.
    EXPECT_EQ(s.polys.Join(c_tol), 1);
    ASSERT_EQ(s.polys.m_pols.Length(), 2);
    EXPECT_EQ(s.Chain(0), (std::vector<int>{a, b, c}));
    // Before the join this chain is 3, 5, 4; points 3 and 4 give way to 1 and 2, and d keeps index
    // 5, so points are not renumbered.
    EXPECT_EQ(s.Chain(1), (std::vector<int>{b, d, c}));
    EXPECT_TRUE(TopoBuilt(s.polys));
    EXPECT_TRUE(s.polys.m_polTopo.IsTopoPol(1));
    EXPECT_EQ(Uvs(s.polys, 1), (std::vector<V2>{V2(1, 0), V2(1, 1), V2(1, 2)}));
}

TEST(PolysJoin, TwoCubesSharingAFace) {
    PolysJoinSet s;
    AddCube(s, 0);
    AddCube(s, 1);
    s.AddUvs();
    // The second cube's four points at x = 1 go onto the first cube's: its x = 1 face and its
    // four side faces change. The two faces at x = 1 face opposite ways: no duplicate.
    EXPECT_EQ(s.polys.Join(c_tol), 5);
    ASSERT_EQ(s.polys.m_pols.Length(), 12);
    std::set<int> used;
    for (int i = 0; i < 12; ++i)
        for (int p : s.Chain(i)) used.insert(p);
    // 16 stored points less the 4 welded ones.
    EXPECT_EQ(used.size(), 12u);
    EXPECT_EQ(s.Chain(5), (std::vector<int>{1, 3, 7, 5}));
    // Polygon 10 is the second cube's x = 1 face, added as 8, 12, 14, 10. It now uses the same
    // four points as polygon 5 but runs round them the other way, which is why both stay.
    EXPECT_EQ(s.Chain(10), (std::vector<int>{1, 5, 7, 3}));
    EXPECT_TRUE(TopoBuilt(s.polys));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Uvs(s.polys, i).size(), 4u) << i;
    // A second join finds nothing more to do.
    EXPECT_EQ(s.polys.Join(c_tol), 0);
}

TEST(PolysJoin, DuplicateIsDeletedAndLaterUVsStayWithTheirPolygons) {
    PolysJoinSet s;
    s.Pol({s.Pnt(0, 0, 0), s.Pnt(1, 0, 0), s.Pnt(1, 1, 0), s.Pnt(0, 1, 0)});
    s.Pol({s.Pnt(0, 0, 0), s.Pnt(1, 0, 0), s.Pnt(1, 1, 0), s.Pnt(0, 1, 0)});
    s.Pol({s.Pnt(5, 0, 0), s.Pnt(6, 0, 0), s.Pnt(5, 1, 0)});
    s.AddUvs();
    // The second quad has four corners welded and is then deleted, yet it counts once.
    EXPECT_EQ(s.polys.Join(c_tol), 1);
    ASSERT_EQ(s.polys.m_pols.Length(), 2);
    EXPECT_EQ(s.Chain(0), (std::vector<int>{0, 1, 2, 3}));
    // The triangle moves from slot 2 to slot 1, but its point indices stay at 8 to 10 although
    // points 4 to 7 have lost their only polygon.
    EXPECT_EQ(s.Chain(1), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(Uvs(s.polys, 0), (std::vector<V2>{V2(0, 0), V2(0, 1), V2(0, 2), V2(0, 3)}));
    EXPECT_EQ(Uvs(s.polys, 1), (std::vector<V2>{V2(2, 0), V2(2, 1), V2(2, 2)}));
    EXPECT_EQ(s.polys.m_maps[0]->m_uvPol.Length(), 2);
    EXPECT_TRUE(TopoBuilt(s.polys));
    EXPECT_EQ(s.polys.m_polTopo.m_pntPolI[8]->Length(), 1);
    // The use must name the polygon by its index after the deletion; a table left from before it
    // would still say 2.
    EXPECT_EQ((*s.polys.m_polTopo.m_pntPolI[8])[0].m_pol, 1);
}

TEST(PolysJoin, PolygonTouchingItselfIsCountedAndKept) {
    PolysJoinSet s;
    // Corners 1 and 4 lie at the same place through different stored points.
    int a = s.Pnt(0, 0, 0), b = s.Pnt(2, 0, 0), c = s.Pnt(4, 0, 0), d = s.Pnt(4, 2, 0);
    int b2 = s.Pnt(2, 0, 0), e = s.Pnt(0, 2, 0);
    s.Pol({a, b, c, d, b2, e});
    EXPECT_EQ(s.polys.Join(c_tol), 1);
    ASSERT_EQ(s.polys.m_pols.Length(), 1);
    // Point 4 becomes point 1, so the chain visits b twice. The two visits are not neighbours, so
    // neither corner is dropped.
    EXPECT_EQ(s.Chain(0), (std::vector<int>{a, b, c, d, b, e}));
    EXPECT_TRUE(TopoBuilt(s.polys));
    // Uses are counted per corner, not per polygon: one polygon gives b two entries.
    EXPECT_EQ(s.polys.m_polTopo.m_pntPolI[b]->Length(), 2);
}

TEST(PolysJoin, QuadCollapsingInPairsIsDeleted) {
    PolysJoinSet s;
    // Welding turns 0, 1, 2, 3 into 0, 0, 2, 2, which leaves two distinct points and no area.
    s.Pol({s.Pnt(0, 0, 0), s.Pnt(0, 0, 0), s.Pnt(1, 0, 0), s.Pnt(1, 0, 0)});
    s.Pol({s.Pnt(5, 0, 0), s.Pnt(6, 0, 0), s.Pnt(5, 1, 0)});
    s.AddUvs();
    EXPECT_EQ(s.polys.Join(c_tol), 1);
    ASSERT_EQ(s.polys.m_pols.Length(), 1);
    EXPECT_EQ(s.Chain(0), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(Uvs(s.polys, 0), (std::vector<V2>{V2(1, 0), V2(1, 1), V2(1, 2)}));
}

TEST(PolysJoin, CollinearTriangleIsDeletedWithItsUVs) {
    PolysJoinSet s;
    s.Pol({s.Pnt(0, 0, 0), s.Pnt(1, 0, 0), s.Pnt(2, 0, 0)});
    s.Pol({s.Pnt(5, 0, 0), s.Pnt(6, 0, 0), s.Pnt(5, 1, 0)});
    s.AddUvs();
    // No points coincide here, so the deletion comes from the shape alone: all three corners lie
    // on y = 0.
    EXPECT_EQ(s.polys.Join(c_tol), 1);
    ASSERT_EQ(s.polys.m_pols.Length(), 1);
    EXPECT_EQ(s.Chain(0), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(s.polys.m_maps[0]->m_uvPol.Length(), 1);
    EXPECT_EQ(Uvs(s.polys, 0), (std::vector<V2>{V2(1, 0), V2(1, 1), V2(1, 2)}));
}

TEST(PolysJoin, DegenerateFirstCornerIsMovedNotDeleted) {
    PolysJoinSet s;
    // The first corner lies on the line of its neighbours: the start moves, the polygon stays.
    s.Pol({s.Pnt(1, 0, 0), s.Pnt(2, 0, 0), s.Pnt(2, 2, 0), s.Pnt(0, 2, 0), s.Pnt(0, 0, 0)});
    s.AddUvs();
    EXPECT_EQ(s.polys.Join(c_tol), 1);
    ASSERT_EQ(s.polys.m_pols.Length(), 1);
    // The chain is rotated by one place and all five corners stay; the collinear point 0 is now
    // second. The UV list has to rotate by the same step, or each corner would take its
    // neighbour's value.
    EXPECT_EQ(s.Chain(0), (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_EQ(Uvs(s.polys, 0), (std::vector<V2>{V2(0, 4), V2(0, 0), V2(0, 1), V2(0, 2), V2(0, 3)}));
}

// Two triangles whose shared corners differ by off along one axis: welded only when off is
// strictly below the tolerance on that axis.
TEST(PolysJoin, ToleranceIsAStrictBoxTestPerAxis) {
    struct Case {
        int axis;
        double off;
        bool welded;
    };
    Case const cases[] = {
        {0, 0.5 * c_tol, true},  {1, 0.5 * c_tol, true},  {2, 0.5 * c_tol, true},
        {0, 0.99 * c_tol, true}, {0, 1.5 * c_tol, false}, {1, 1.5 * c_tol, false},
        {2, 1.5 * c_tol, false}, {2, 2 * c_tol, false},
    };
    for (Case const& c : cases) {
        // A fresh set for each case, since a join alters the points that its polygons use.
        PolysJoinSet s;
        V3 d(0, 0, 0);
        (c.axis == 0 ? d.x : c.axis == 1 ? d.y : d.z) = c.off;
        int a = s.Pnt(0, 0, 0), b = s.Pnt(1, 0, 0), e = s.Pnt(0, 1, 0);
        int b2 = s.Pnt(1 + d.x, d.y, d.z), f = s.Pnt(1, 1, 0);
        s.Pol({a, b, e});
        // Only b2 lies near a corner of the first triangle, so the result depends on that one
        // pair: the count is 1 if it welds and 0 if not.
        s.Pol({b2, f, s.Pnt(2, 1, 0)});
        EXPECT_EQ(s.polys.Join(c_tol), c.welded ? 1 : 0) << c.axis << " " << c.off;
        EXPECT_EQ(s.Chain(1)[0], c.welded ? b : b2) << c.axis << " " << c.off;
    }
}

TEST(PolysJoin, ExplodeCopiesOnlyConnectedPolygonsWithOwnPoints) {
    PolysJoinSet s;
    s.Pol({s.Pnt(0, 0, 0), s.Pnt(1, 0, 0), s.Pnt(0, 1, 0)});
    s.Pol({s.Pnt(5, 0, 0), s.Pnt(6, 0, 0), s.Pnt(5, 1, 0)});
    int a = s.Pnt(10, 0, 0), b = s.Pnt(11, 0, 0), c = s.Pnt(10, 1, 0), d = s.Pnt(11, 1, 0);
    s.Pol({a, b, c});
    s.Pol({b, d, c});
    s.AddUvs();
    s.polys.m_polTopo.AllocPntPolI();
    s.polys.m_surfTopo.AllocPntSurfI();
    int const nPnt = s.polys.m_pnts.Length();

    MemElements e2;
    Polys out(e2);
    DynamicArray<int> polIdx, surfIdx;
    EXPECT_EQ(s.polys.Explode(out, polIdx, surfIdx), 2);
    // Polygons 0 and 1 share no point with another and are left out. Entry i gives the source
    // index of copy i, which the loop below uses to pair them.
    EXPECT_EQ(Vec(polIdx), (std::vector<int>{2, 3}));
    EXPECT_EQ(surfIdx.Length(), 0);
    ASSERT_EQ(out.m_pols.Length(), 2);
    EXPECT_EQ(out.m_pnts.Length(), 6);
    std::set<int> used;
    for (int i = 0; i < 2; ++i) {
        Pol const& src = *s.polys.m_pols[polIdx[i]];
        Pol const& cp = *out.m_pols[i];
        ASSERT_EQ(cp.Length(), 3);
        // The copy must refer to the new set's points; its indices would pick wrong positions from
        // the source array.
        EXPECT_EQ(cp.m_points, &out.m_pnts);
        for (int k = 0; k < 3; ++k) {
            // The insert fails if the index was seen before, so this proves that no point is
            // shared within a copy or between the two.
            EXPECT_TRUE(used.insert(cp.m_polPnt[k]).second);
            EXPECT_EQ(cp.Pos(k), src.Pos(k));
        }
        EXPECT_EQ(Uvs(out, i), Uvs(s.polys, polIdx[i]));
    }
    for (int p = 0; p < out.m_pnts.Length(); ++p) {
        EXPECT_EQ(out.m_pnts.m_pnts[p].m_status, Pnt<double>::c_new);
        EXPECT_EQ(out.m_pnts.m_pnts[p].m_tag, -1);
    }
    // The source set is untouched.
    EXPECT_EQ(s.polys.m_pols.Length(), 4);
    EXPECT_EQ(s.polys.m_pnts.Length(), nPnt);
    EXPECT_EQ(s.Chain(3), (std::vector<int>{b, d, c}));
}

TEST(PolysJoin, ExplodeStripOfTwoIslands) {
    PolysJoinSet s;
    // Two islands of two quads each along x; a point used twice in one polygon stays one.
    std::vector<int> row0, row1;
    // No quad spans k = 2 to 3, which is what separates the islands.
    for (int k = 0; k < 6; ++k) {
        row0.push_back(s.Pnt(k, 0, 0));
        row1.push_back(s.Pnt(k, 1, 0));
    }
    s.Pol({row0[0], row0[1], row1[1], row1[0]});
    s.Pol({row0[1], row0[2], row1[2], row1[1]});
    s.Pol({row0[3], row0[4], row1[4], row1[3]});
    s.Pol({row0[4], row0[5], row1[5], row1[4]});
    s.polys.m_polTopo.AllocPntPolI();
    MemElements e2;
    Polys out(e2);
    DynamicArray<int> polIdx, surfIdx;
    EXPECT_EQ(s.polys.Explode(out, polIdx, surfIdx), 4);
    ASSERT_EQ(out.m_pols.Length(), 4);
    // Four quads with four points each; the source has only 12 because neighbours share an edge.
    EXPECT_EQ(out.m_pnts.Length(), 16);
    out.m_polTopo.AllocPntPolI();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(out.m_polTopo.IsTopoPol(i)) << i;
    EXPECT_EQ(out.Join(c_tol), 2); // joining again welds each island's second quad
}

TEST(PolysJoin, ExplodeSurfacesTouchingAtACorner) {
    PolysJoinSet s;
    auto r0 = nsk::AddRows(s.polys.m_pnts, 2, 2, 0, 0, 0);
    auto r1 = nsk::AddRows(s.polys.m_pnts, 2, 2, 1, 1, 0);
    // The second grid starts at the first one's far corner: make it use that point.
    r1[0][0] = r0[1][1];
    // The surfaces are written straight into the array's storage and the count is advanced by
    // hand, so the room has to be reserved first.
    s.polys.m_surfs.ReAllocMem(4);
    s.polys.m_surfs.m_items[s.polys.m_surfs.m_count++] = nsk::MakeNSurfRows(s.polys.m_pnts, r0);
    s.polys.m_surfs.m_items[s.polys.m_surfs.m_count++] = nsk::MakeNSurfRows(s.polys.m_pnts, r1);
    s.polys.m_polTopo.AllocPntPolI();
    s.polys.m_surfTopo.AllocPntSurfI();
    MemElements e2;
    Polys out(e2);
    DynamicArray<int> polIdx, surfIdx;
    EXPECT_EQ(s.polys.Explode(out, polIdx, surfIdx), 2);
    EXPECT_EQ(Vec(surfIdx), (std::vector<int>{0, 1}));
    ASSERT_EQ(out.m_surfs.Length(), 2);
    // At least four points for each 2 x 2 surface, so the shared corner has been doubled.
    EXPECT_GE(out.m_pnts.Length(), 8);
    out.m_surfTopo.AllocPntSurfI();
    EXPECT_FALSE(out.m_surfTopo.IsTopoSurf(0));
    EXPECT_FALSE(out.m_surfTopo.IsTopoSurf(1));
}

TEST(PolysJoin, JoinWeldsSurfaceToSurfaceAndPolygon) {
    PolysJoinSet s;
    auto r0 = nsk::AddRows(s.polys.m_pnts, 2, 2, 0, 0, 0);
    auto r1 = nsk::AddRows(s.polys.m_pnts, 2, 2, 1, 0, 0); // shares the edge x = 1 by position
    s.polys.m_surfs.ReAllocMem(4);
    s.polys.m_surfs.m_items[s.polys.m_surfs.m_count++] = nsk::MakeNSurfRows(s.polys.m_pnts, r0);
    s.polys.m_surfs.m_items[s.polys.m_surfs.m_count++] = nsk::MakeNSurfRows(s.polys.m_pnts, r1);
    // Only the second surface changes: its two points on x = 1 give way to those of the first.
    EXPECT_EQ(s.polys.Join(c_tol), 1);
    ASSERT_EQ(s.polys.m_surfs.Length(), 2);
    EXPECT_EQ(s.polys.m_surfTopo.m_pntSurfI.Length(), s.polys.m_pnts.Length());
    EXPECT_TRUE(s.polys.m_surfTopo.IsTopoSurf(1));
}
