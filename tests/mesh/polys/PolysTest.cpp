// The polygon set: construction, reading from an element source, copying, adding, the
// conversions it owns, resets, and the read -> edit -> write round trip through the in-memory
// element source.

#include "../../support/MemElements.h"
#include "NSurfKitLite.h"

#include "base/CSys.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

using Map = UVMap<Polys, Pol, double>;

// Copies the corner list into a vector, so that a whole chain is compared, order and repeats
// included, and printed when it differs.
std::vector<int> PolysChain(Pol const& p) {
    std::vector<int> out;
    for (int k = 0; k < p.m_polPnt.Length(); ++k) out.push_back(p.m_polPnt[k]);
    return out;
}

// Three results must be told apart: {-99} means the map has no UV polygon at i, an empty vector
// means a UV polygon without corners, and an entry of -1 means a corner without a value.
std::vector<int> UvChain(Map const& m, int i) {
    std::vector<int> out;
    DynamicArray<int> const* uv = m.UVPol(i);
    if (uv == nullptr) return {-99};
    for (int k = 0; k < uv->Length(); ++k) out.push_back((*uv)[k]);
    return out;
}

// A map named name with one UV polygon per polygon of the set; polygon i's corner k gets the
// value (i, k).
void AddNumberedMap(Polys& p, char const* name) {
    int const m = p.m_maps.AddEmptyMap(name, 0);
    Map& map = *p.m_maps[m];
    for (int i = 0; i < p.m_pols.Length(); ++i) {
        // Added before the null check, so a null polygon gets an empty UV polygon too and index i
        // keeps meaning the same polygon in m_pols and m_uvPol.
        DynamicArray<int>& uv = map.m_uvPol.AddEmptyM(4);
        if (p.m_pols[i] == nullptr) continue;
        // Each corner gets a value of its own, so the value tells where a UV polygon came from
        // even after it has moved: (2, 1) is corner 1 of what was polygon 2.
        for (int k = 0; k < p.m_pols[i]->m_polPnt.Length(); ++k)
            uv.Add(map.m_uv.Add(Vec2<double>(i, k), 4), 4);
    }
}

// The source: a quad (0..3) and a triangle (1, 4, 2) sharing the edge 1-2, a 2 x 2 NURBS grid
// over the points 1, 4, 2, 5 (sharing points with both faces), a legacy curve over 0, 3, and a
// shape instance over four points of its own.
void BuildSource(MemElements& e) {
    // Vertices and elements are numbered in the order they are added, and the tests rely on it:
    // vertices 0 to 5 here, then element 0 the quad, 1 the triangle, 2 the grid, 3 the curve and 4
    // the shape instance.
    e.AddVertex({0, 0, 0});
    e.AddVertex({1, 0, 0});
    e.AddVertex({1, 1, 0});
    e.AddVertex({0, 1, 0});
    e.AddVertex({2, 0, 0});
    e.AddVertex({2, 1, 0});
    // The 2 and the 1 come back as the polygon's m_sketchColor and m_matI.
    e.AddPolygon(MemElements::e_Face, {0, 1, 2, 3}, 2, 1, "Wood");
    e.AddPolygon(MemElements::e_Face, {1, 4, 2}, -1, -1, "Stone");
    // In this order the hook below makes the rows (1, 2) at x = 1 and (4, 5) at x = 2, so the
    // first row is the side shared with the triangle.
    e.AddPolygon(MemElements::e_NurbsSurf, {1, 2, 4, 5});
    e.AddPolygon(MemElements::e_LwCurve, {0, 3});
    // The other three points lie 1, 2 and 3 away from this one along x, y and z, which is the size
    // (1, 2, 3) expected of the instance.
    int const o = e.AddVertex({5, 5, 0});
    e.AddVertex({6, 5, 0});
    e.AddVertex({5, 7, 0});
    e.AddVertex({5, 5, 3});
    int const inst = e.AddPolygon(MemElements::e_ShpInst, {o, o + 1, o + 2, o + 3});
    e.pols[inst].libType = e_LibType3D;
    e.pols[inst].folder = "Chairs";
    e.pols[inst].part = "Stool";
    // A grid element is read as a 2 x 2 NURBS grid: rows (p0, p1) and (p2, p3).
    e.surfHook = [](MemElements& me, Points<double>& pnts, int elem,
                    DynamicArray<int>& remap) -> Surf* {
        DynamicArray<int> const& list = *me.m_elemPnts[elem];
        if (list.Length() != 4) return nullptr;
        std::vector<std::vector<int>> rows(2);
        for (int k = 0; k < 4; ++k) {
            int const a = list[k];
            // The remap table holds the set's index for a source point, or -1 while it has not
            // been copied. Looking there first is what lets the grid reuse points the faces have
            // already brought in; without it points 1, 2 and 4 would be doubled.
            if (remap[a] == -1) remap[a] = pnts.AddElemPoint(me.m_inPnts[a], a, me.InPntCount());
            // Integer division sorts the corners into rows: k = 0 and 1 go to row 0, k = 2 and 3
            // to row 1.
            rows[k / 2].push_back(remap[a]);
        }
        Surf* s = nsk::MakeNSurfRows(pnts, rows);
        s->elemI = elem;
        return s;
    };
    // Needed before a set can read the source. The round trip test adds another face later and
    // therefore loads a second time.
    e.Load();
}

// Walks the segments of loop 0, the outer border. Neighbouring segments may repeat a common end
// point, so callers collect the result in a set. For a 2 x 2 grid the border holds all control
// points.
std::vector<int> GridPnts(Surf const& s) {
    std::vector<int> out;
    for (int e = 0; e < s.EdgCount(0); ++e) {
        BaseSegment<double> const* seg = s[0][e];
        for (int k = 0; k < seg->Count(); ++k) out.push_back(seg->Pnt(k));
    }
    return out;
}

} // namespace

// ---- Construction and reading -----------------------------------------------------------------

TEST(PolysRead, EmptySetOverASource) {
    MemElements e;
    BuildSource(e);
    // Without read flags the constructor only remembers the source.
    Polys p(e);
    EXPECT_EQ(p.m_elems, &e);
    EXPECT_EQ(p.m_pols.Length(), 0);
    EXPECT_EQ(p.m_surfs.Length(), 0);
    EXPECT_EQ(p.m_shpInsts.Length(), 0);
    EXPECT_EQ(p.m_pnts.Length(), 0);
    // The topologies work on the set's own arrays through pointers. They must point into this very
    // object, or they would describe another set's polygons.
    EXPECT_EQ(p.m_polTopo.m_pols, &p.m_pols);
    EXPECT_EQ(p.m_polTopo.m_pnts, &p.m_pnts);
    EXPECT_EQ(p.m_surfTopo.m_surfs, &p.m_surfs);
    Polys none(e, false, false, false);
    EXPECT_EQ(none.m_pnts.Length(), 0);
}

TEST(PolysRead, OneReadSharesPointsBetweenFacesAndSurfaces) {
    MemElements e;
    BuildSource(e);
    Polys p(e, true, true, true);
    ASSERT_EQ(p.m_pols.Length(), 2);
    ASSERT_EQ(p.m_surfs.Length(), 1);
    ASSERT_EQ(p.m_shpInsts.Length(), 1);
    // Six distinct host points are used by the faces and the grid; the curve is not read.
    EXPECT_EQ(p.m_pnts.Length(), 6);
    // The set's indexes equal the source's here because of the reading order: the quad brings in 0
    // to 3, the triangle adds 4 and the grid adds 5.
    EXPECT_EQ(PolysChain(*p.m_pols[0]), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(PolysChain(*p.m_pols[1]), (std::vector<int>{1, 4, 2}));
    std::set<int> grid;
    for (int i : GridPnts(*p.m_surfs[0])) grid.insert(i);
    EXPECT_EQ(grid, (std::set<int>{1, 2, 4, 5}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.m_pnts.m_pnts[i].m_status, Pnt<double>::c_elem);
        // The tag is the index of the source vertex, which links a read point to the place it came
        // from.
        EXPECT_EQ(e.m_inPnts[p.m_pnts.m_pnts[i].m_tag], p.m_pnts.m_pnts[i].m_pos);
    }
    EXPECT_EQ(p.m_pols[0]->m_elemI, 0);
    EXPECT_EQ(p.m_pols[0]->m_sketchColor, 2);
    EXPECT_EQ(p.m_pols[0]->m_matI, 1);
    EXPECT_EQ(p.m_surfs[0]->elemI, 2);
    ShpInst const& inst = *p.m_shpInsts[0];
    // Element 3, the curve, is passed over, but elemI still counts it.
    EXPECT_EQ(inst.elemI, 4);
    EXPECT_STREQ(inst.part.Str(), "Stool");
    EXPECT_EQ(inst.size, Vec3<double>(1, 2, 3));
}

TEST(PolysRead, KindsAreReadOnlyWhenAsked) {
    MemElements e;
    BuildSource(e);
    Polys insts(e);
    // Judging by the results in these tests, the flags stand for UV maps, polygons, surfaces,
    // shape instances and selected elements only.
    insts.AddFromElem(false, false, false, true, false);
    EXPECT_EQ(insts.m_pols.Length(), 0);
    EXPECT_EQ(insts.m_shpInsts.Length(), 1);
    // The four points of an instance go into its placement and size, not into the shared point
    // store.
    EXPECT_EQ(insts.m_pnts.Length(), 0);
    Polys surfs(e, false, true, false);
    EXPECT_EQ(surfs.m_pols.Length(), 0);
    EXPECT_EQ(surfs.m_surfs.Length(), 1);
    EXPECT_EQ(surfs.m_pnts.Length(), 4);
    // A second read appends with a fresh remap: its points are copied again.
    surfs.AddFromElem(false, true, false, false, false);
    EXPECT_EQ(surfs.m_pols.Length(), 2);
    // The grid brought 4 points. The two faces use 5 distinct ones, 0 to 4, and do not share the
    // grid's earlier copies.
    EXPECT_EQ(surfs.m_pnts.Length(), 4 + 5);
}

TEST(PolysRead, SelectedOnly) {
    MemElements e;
    BuildSource(e);
    e.onlySelected = true;
    Polys p(e);
    // The set has no polygons yet, so this map is empty; it is there to show that a read with UV
    // removes it.
    AddNumberedMap(p, "old");
    p.AddFromElem(true, true, false, false, true);
    // Nothing selected: nothing added, and ReadUv left no maps for a set without polygons.
    EXPECT_EQ(p.m_pols.Length(), 0);
    EXPECT_EQ(p.m_maps.Length(), 0);
    // Element 1 is the triangle, so three points come in and the quad's own corners 0 and 3 are
    // not copied.
    e.SetElemSelection(1, 1);
    p.AddFromElem(false, true, false, false, e.IsElemSel());
    ASSERT_EQ(p.m_pols.Length(), 1);
    EXPECT_EQ(p.m_pols[0]->m_elemI, 1);
    EXPECT_EQ(p.m_pnts.Length(), 3);
}

TEST(PolysRead, ReadUvGivesOneUvPolygonPerPolygon) {
    MemElements e;
    BuildSource(e);
    // The arguments after the name are the polygon, the vertex and the value. Corners 1 and 3 of
    // the quad get none on purpose.
    e.AddUv("uv", 0, 0, {0, 0});
    e.AddUv("uv", 0, 2, {1, 1});
    e.AddUv("uv", -1, 4, {2, 0}); // the vertex's own value
    e.AddUv("uv2", 5, 1, {9, 9}); // the grid only: the map yields no value for the faces
    Polys p(e);
    p.AddFromElem(true, true, true, false, false);
    // No corner of either face has a value in the second map, so only the first one is created.
    ASSERT_EQ(p.m_maps.Length(), 1);
    Map const& m = *p.m_maps[0];
    EXPECT_STREQ(m.m_name.Str(), "uv");
    ASSERT_EQ(m.m_uvPol.Length(), 2);
    std::vector<int> const q = UvChain(m, 0);
    ASSERT_EQ(q.size(), 4u);
    // A corner without a value still takes its place in the UV polygon, as -1, so corner k of the
    // UV polygon matches corner k of the polygon.
    EXPECT_EQ(q[1], -1);
    EXPECT_EQ(q[3], -1);
    EXPECT_EQ(m.m_uv[q[0]], Vec2<double>(0, 0));
    EXPECT_EQ(m.m_uv[q[2]], Vec2<double>(1, 1));
    std::vector<int> const t = UvChain(m, 1);
    ASSERT_EQ(t.size(), 3u);
    // Corner 1 of the triangle is vertex 4. It has no value for this polygon, so the one given for
    // the vertex alone is used.
    EXPECT_EQ(m.m_uv[t[1]], Vec2<double>(2, 0));
}

TEST(PolysRead, ReadingWithoutUvKeepsTheMapsInStep) {
    MemElements e;
    BuildSource(e);
    Polys p(e);
    int const idx[] = {0, 1};
    p.m_pnts.AddPoint(Vec3<double>(0, 0, 0), 2);
    p.m_pnts.AddPoint(Vec3<double>(1, 0, 0), 2);
    // This polygon and its map exist before the read, so the two faces land at indexes 1 and 2.
    ASSERT_TRUE(p.AddPol(idx, 2, 1));
    AddNumberedMap(p, "A");
    p.AddFromElem(false, true, false, false, false);
    ASSERT_EQ(p.m_pols.Length(), 3);
    // The map has to grow by two although no UV was read: its length must equal the polygon count,
    // or later polygons would pick up the wrong UV polygon.
    ASSERT_EQ(p.m_maps[0]->m_uvPol.Length(), 3);
    EXPECT_EQ(UvChain(*p.m_maps[0], 0).size(), 2u);
    EXPECT_EQ(UvChain(*p.m_maps[0], 2).size(), 0u);
}

// ---- Copying
// --------------------------------------------------------------------------------------

TEST(PolysCopy, AsNewMakesEveryPointNewAndUnties) {
    MemElements e;
    BuildSource(e);
    Polys src(e, true, false, false);
    Polys copy(e);
    copy.Copy(src, true);
    ASSERT_EQ(copy.m_pnts.Length(), src.m_pnts.Length());
    for (int i = 0; i < copy.m_pnts.Length(); ++i) {
        EXPECT_EQ(copy.m_pnts.m_pnts[i].m_status, Pnt<double>::c_new);
        // A tag of -1 means no source vertex, in agreement with the status c_new.
        EXPECT_EQ(copy.m_pnts.m_pnts[i].m_tag, -1);
        EXPECT_EQ(copy.m_pnts.m_pnts[i].m_pos, src.m_pnts.m_pnts[i].m_pos);
    }
    ASSERT_EQ(copy.m_pols.Length(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy.m_pols[i]->m_elemI, -1);
        // The copied polygons must refer to the copy's points. Left on the source's store, they
        // would follow its edits and dangle once it is gone.
        EXPECT_EQ(copy.m_pols[i]->m_points, &copy.m_pnts);
        EXPECT_EQ(PolysChain(*copy.m_pols[i]), PolysChain(*src.m_pols[i]));
    }
    EXPECT_EQ(copy.m_pols[0]->m_matI, 1);
    // Without asNew the point records and elemI stay.
    Polys same(src, false, nullptr);
    EXPECT_EQ(same.m_pnts.m_pnts[3].m_status, Pnt<double>::c_elem);
    EXPECT_EQ(same.m_pnts.m_pnts[3].m_tag, 3);
    EXPECT_EQ(same.m_pols[1]->m_elemI, 1);
    EXPECT_EQ(same.m_elems, &e);
}

TEST(PolysCopy, NullPolygonsAreDroppedWithTheirUvPolygons) {
    MemElements e;
    BuildSource(e);
    Polys src(e, true, false, false);
    int const idx[] = {0, 2, 3};
    ASSERT_TRUE(src.AddPol(idx, 3, 4));
    AddNumberedMap(src, "A");
    AddNumberedMap(src, "B");
    // Only the polygon slot is cleared; both maps still hold a UV polygon at index 1. The copy has
    // to skip that index in the polygons and in each map alike, so that 0 and 2 become 0 and 1.
    src.m_pols.Replace(nullptr, 1);
    Polys copy(e);
    AddNumberedMap(copy, "old"); // replaced
    copy.Copy(src, false);
    ASSERT_EQ(copy.m_pols.Length(), 2);
    EXPECT_EQ(PolysChain(*copy.m_pols[1]), (std::vector<int>{0, 2, 3}));
    ASSERT_EQ(copy.m_maps.Length(), 2);
    for (int m = 0; m < 2; ++m) {
        Map const& map = *copy.m_maps[m];
        ASSERT_EQ(map.m_uvPol.Length(), 2) << m;
        // Polygon 1 of the copy was polygon 2 of src: its UV polygon came along with it.
        std::vector<int> const uv = UvChain(map, 1);
        ASSERT_EQ(uv.size(), 3u);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(map.m_uv[uv[k]], Vec2<double>(2, k));
    }
    EXPECT_STREQ(copy.m_maps[1]->m_name.Str(), "B");
}

TEST(PolysCopy, CopyToWorld) {
    MemElements e;
    BuildSource(e);
    Polys src(e, true, false, false);
    // Gives the polygons a projection first, so that the check below shows it being dropped: it
    // was made from the positions before the move.
    src.AllocMissing2D();
    CSys<double> cs;
    // A quarter turn about z and a lift by 10: x goes to y and y to -x. Point 2, (1, 1, 0),
    // becomes (0, 1, 0) + (-1, 0, 0) + (0, 0, 10) = (-1, 1, 10).
    cs.i = {0, 1, 0};
    cs.j = {-1, 0, 0};
    cs.k = {0, 0, 1};
    cs.origin = {0, 0, 10};
    Polys w(src, true, &cs);
    EXPECT_EQ(w.m_pnts.m_pnts[1].m_pos, Vec3<double>(0, 1, 10));
    EXPECT_EQ(w.m_pnts.m_pnts[2].m_pos, Vec3<double>(-1, 1, 10));
    EXPECT_EQ(w.m_pols[0]->m_pol2d.m_obj, nullptr);
    // The box belongs to the moved quad, whose corners run from -1 to 0 in x and from 0 to 1 in y.
    // A box copied from the source would still say 0 to 1 in x.
    EXPECT_EQ(w.m_pols[0]->m_box.min, Vec3<double>(-1, 0, 10));
    EXPECT_EQ(w.m_pols[0]->m_box.max, Vec3<double>(0, 1, 10));
    EXPECT_EQ(w.m_pnts.m_pnts[1].m_status, Pnt<double>::c_new);
}

// ---- Adding
// ---------------------------------------------------------------------------------------

TEST(PolysAdd, AddPolRefusesShortAndDamagedPolygons) {
    MemElements e;
    Polys p(e);
    for (int i = 0; i < 4; ++i) p.m_pnts.AddPoint(Vec3<double>(i, i % 2, 0), 4);
    int const one[] = {2};
    EXPECT_FALSE(p.AddPol(one, 1, 4));
    // A null index list is refused even though the count claims three corners.
    EXPECT_FALSE(p.AddPol(nullptr, 3, 4));
    // Index 9 is beyond the four points of the store.
    int const outside[] = {0, 9, 2};
    EXPECT_FALSE(p.AddPol(outside, 3, 4));
    // Two corners on one point have no extent, so the count of two is not enough by itself.
    int const same[] = {1, 1};
    EXPECT_FALSE(p.AddPol(same, 2, 4));
    EXPECT_EQ(p.m_pols.Length(), 0);
    // Two different points do make a polygon; such lines are accepted here and left out later by
    // the conversion to faces.
    int const two[] = {0, 3};
    EXPECT_TRUE(p.AddPol(two, 2, 4));
    DynamicArray<int> tri;
    for (int i : {0, 1, 2}) tri.Add(i, 3);
    EXPECT_TRUE(p.AddPol(tri, 4));
    ASSERT_EQ(p.m_pols.Length(), 2);
    EXPECT_EQ(PolysChain(*p.m_pols[0]), (std::vector<int>{0, 3}));
    // Adding computes the box at once, without a separate RefreshBB.
    EXPECT_TRUE(p.m_pols[1]->m_box.valid);
    EXPECT_EQ(p.m_pnts.Length(), 4);
}

TEST(PolysAdd, AddPolCopiesAPolygonOrItsPoints) {
    MemElements e;
    BuildSource(e);
    Polys src(e, true, false, false);
    src.AllocMissing2D();
    Polys p(e);
    // Over the same numbering: same indexes, attributes and projection.
    for (int i = 0; i < src.m_pnts.Length(); ++i) p.m_pnts.AddPoint(src.m_pnts.m_pnts[i].m_pos, 8);
    ASSERT_TRUE(p.AddPol(*src.m_pols[0], 4));
    EXPECT_EQ(PolysChain(*p.m_pols[0]), PolysChain(*src.m_pols[0]));
    EXPECT_EQ(p.m_pols[0]->m_matI, 1);
    EXPECT_EQ(p.m_pols[0]->m_elemI, 0);
    // The projection is there because the source polygon had one when it was copied.
    EXPECT_NE(p.m_pols[0]->m_pol2d.m_obj, nullptr);
    EXPECT_EQ(p.m_pols[0]->m_points, &p.m_pnts);
    Pol empty;
    EXPECT_FALSE(p.AddPol(empty, 4));
    // From another store: new points in list order (duplicates give duplicates).
    DynamicArray<int> list;
    // Point 1 is listed twice and is copied twice. The store holds 5 points before the call, so
    // the new polygon runs over 5, 6, 7 and 8.
    for (int i : {4, 1, 1, 2}) list.Add(i, 4);
    int const before = p.m_pnts.Length();
    ASSERT_TRUE(p.AddPol(src.m_pnts, list, 4));
    EXPECT_EQ(p.m_pnts.Length(), before + 4);
    EXPECT_EQ(PolysChain(*p.m_pols[1]),
              (std::vector<int>{before, before + 1, before + 2, before + 3}));
    for (int k = 0; k < 4; ++k) {
        Pnt<double> const& rec = p.m_pnts.m_pnts[before + k];
        EXPECT_EQ(rec.m_status, Pnt<double>::c_new);
        EXPECT_EQ(rec.m_tag, -1);
        EXPECT_EQ(rec.m_pos, src.m_pnts.m_pnts[list[k]].m_pos);
    }
    // From its own store, and refusals.
    DynamicArray<int> own;
    own.Add(0, 2);
    own.Add(1, 2);
    // The points are appended to the very store they are read from, which may have to grow
    // meanwhile. The last new point must still equal point 1.
    EXPECT_TRUE(p.AddPol(p.m_pnts, own, 4));
    EXPECT_EQ(p.m_pnts.m_pnts[p.m_pnts.Length() - 1].m_pos, p.m_pnts.m_pnts[1].m_pos);
    DynamicArray<int> bad;
    // A list with a single point is too short.
    bad.Add(0, 2);
    EXPECT_FALSE(p.AddPol(src.m_pnts, bad, 4));
    bad.Add(99, 2);
    int const count = p.m_pnts.Length();
    // The valid first entry must not leave a point behind: the whole list is checked before
    // anything is added, so the count stays the same.
    EXPECT_FALSE(p.AddPol(src.m_pnts, bad, 4));
    EXPECT_EQ(p.m_pnts.Length(), count);
}

TEST(PolysAdd, AddPolysNurbsUVShiftsAndUnifiesTheMaps) {
    MemElements e;
    BuildSource(e);
    Polys src(e, true, true, true);
    AddNumberedMap(src, "B");
    AddNumberedMap(src, "C");
    Polys dst(e);
    // Ten points in front give an easy shift: index i of the source becomes 10 + i.
    for (int i = 0; i < 10; ++i) dst.m_pnts.AddPoint(Vec3<double>(i, 0, 5), 10);
    int const idx[] = {0, 1, 2};
    ASSERT_TRUE(dst.AddPol(idx, 3, 4));
    AddNumberedMap(dst, "A");
    AddNumberedMap(dst, "B");

    dst.AddPolysNurbsUV(src, true, true, true);
    ASSERT_EQ(dst.m_pnts.Length(), 16);
    EXPECT_EQ(dst.m_pnts.m_pnts[12].m_status, Pnt<double>::c_elem);
    // Record 12 is the source's point 2, copied whole with its status and tag.
    EXPECT_EQ(dst.m_pnts.m_pnts[12].m_tag, 2);
    ASSERT_EQ(dst.m_pols.Length(), 3);
    EXPECT_EQ(PolysChain(*dst.m_pols[1]), (std::vector<int>{10, 11, 12, 13}));
    // The triangle (1, 4, 2) shifted by 10. Polygon 0 is the target's own and keeps its indexes.
    EXPECT_EQ(PolysChain(*dst.m_pols[2]), (std::vector<int>{11, 14, 12}));
    ASSERT_EQ(dst.m_surfs.Length(), 1);
    std::set<int> grid;
    for (int i : GridPnts(*dst.m_surfs[0])) grid.insert(i);
    EXPECT_EQ(grid, (std::set<int>{11, 12, 14, 15}));
    // The copied surface must read its points from the target, since its indexes are now shifted
    // to fit that store.
    EXPECT_EQ(&dst.m_surfs[0]->Points(), &dst.m_pnts);
    ASSERT_EQ(dst.m_shpInsts.Length(), 1);
    EXPECT_STREQ(dst.m_shpInsts[0]->dir.Str(), "Chairs");

    // Maps: src's first, in its order, then dst's remaining one; all three in step.
    ASSERT_EQ(dst.m_maps.Length(), 3);
    EXPECT_STREQ(dst.m_maps[0]->m_name.Str(), "B");
    EXPECT_STREQ(dst.m_maps[1]->m_name.Str(), "C");
    EXPECT_STREQ(dst.m_maps[2]->m_name.Str(), "A");
    // All maps must end with one UV polygon per polygon, 1 + 2 = 3, whichever side a map came
    // from.
    for (int m = 0; m < 3; ++m) ASSERT_EQ(dst.m_maps[m]->m_uvPol.Length(), 3) << m;
    Map const& b = *dst.m_maps[0];
    // Both sets have a map B, so they are merged by name: index 0 holds the target's values and
    // the source's follow from index 1.
    EXPECT_EQ(b.m_uv[UvChain(b, 0)[2]], Vec2<double>(0, 2)); // dst's own polygon 0
    EXPECT_EQ(b.m_uv[UvChain(b, 2)[1]], Vec2<double>(1, 1)); // src's polygon 1
    EXPECT_EQ(UvChain(*dst.m_maps[1], 0).size(), 0u);        // C is new to dst's polygon
    std::vector<int> const a2 = UvChain(*dst.m_maps[2], 2);  // A is unknown to src
    // The two kinds of gap differ: an older polygon gets an empty UV polygon in a map that is new
    // to it, while an appended polygon gets one entry of -1 per corner in a map its source did not
    // have.
    EXPECT_EQ(a2, (std::vector<int>{-1, -1, -1}));

    // An empty source adds nothing.
    Polys none(e);
    dst.AddPolysNurbsUV(none, true, true, true);
    EXPECT_EQ(dst.m_pnts.Length(), 16);
    EXPECT_EQ(dst.m_maps[0]->m_uvPol.Length(), 3);
}

TEST(PolysAdd, AddPolysNurbsUVOntoAnEmptySetAndOntoItself) {
    MemElements e;
    BuildSource(e);
    Polys src(e, true, true, false);
    Polys dst(e);
    dst.AddPolysNurbsUV(src, false, true, false);
    // All 6 points come along although only the surface was asked for. The target was empty, so
    // the shift is 0 and the grid keeps its indexes.
    EXPECT_EQ(dst.m_pnts.Length(), 6);
    EXPECT_EQ(dst.m_pols.Length(), 0);
    ASSERT_EQ(dst.m_surfs.Length(), 1);
    std::set<int> grid;
    for (int i : GridPnts(*dst.m_surfs[0])) grid.insert(i);
    EXPECT_EQ(grid, (std::set<int>{1, 2, 4, 5}));

    AddNumberedMap(src, "A");
    // Source and target are the same object, so the counts have to be fixed before appending;
    // reading them again while the arrays grow would copy the new items too. The shift is 6, and
    // (1, 4, 2) becomes (7, 10, 8).
    src.AddPolysNurbsUV(src, true, true, false);
    EXPECT_EQ(src.m_pnts.Length(), 12);
    ASSERT_EQ(src.m_pols.Length(), 4);
    EXPECT_EQ(PolysChain(*src.m_pols[3]), (std::vector<int>{7, 10, 8}));
    EXPECT_EQ(src.m_surfs.Length(), 2);
    ASSERT_EQ(src.m_maps[0]->m_uvPol.Length(), 4);
    Map const& a = *src.m_maps[0];
    // Polygon 3 is the copy of polygon 1, so its corner 2 carries the value (1, 2).
    EXPECT_EQ(a.m_uv[UvChain(a, 3)[2]], Vec2<double>(1, 2));
}

TEST(PolysAdd, AddPolysEqualPntsUV) {
    MemElements e;
    BuildSource(e);
    Polys src(e, true, false, false);
    AddNumberedMap(src, "A");
    // The call below takes over corner indexes without a shift and adds no points, so both sets
    // must number their points alike. A plain copy guarantees that.
    Polys dst(src, false, nullptr);
    dst.AddPolysEqualPntsUV(src);
    ASSERT_EQ(dst.m_pols.Length(), 4);
    EXPECT_EQ(PolysChain(*dst.m_pols[3]), PolysChain(*src.m_pols[1]));
    ASSERT_EQ(dst.m_maps[0]->m_uvPol.Length(), 4);
    // The reference is used again after the next call, which must therefore extend this map and
    // not replace it.
    Map const& a = *dst.m_maps[0];
    EXPECT_EQ(a.m_uv[UvChain(a, 3)[1]], Vec2<double>(1, 1));

    DynamicArray<int> list;
    // The order of the list decides the order of adding: polygon 1 goes to index 4 and polygon 0
    // to index 5. The skipped 7 leaves no gap.
    list.Add(1, 3);
    list.Add(7, 3); // not a polygon of src: skipped
    list.Add(0, 3);
    dst.AddPolysEqualPntsUV(src, list);
    ASSERT_EQ(dst.m_pols.Length(), 6);
    EXPECT_EQ(PolysChain(*dst.m_pols[4]), PolysChain(*src.m_pols[1]));
    EXPECT_EQ(PolysChain(*dst.m_pols[5]), PolysChain(*src.m_pols[0]));
    ASSERT_EQ(a.m_uvPol.Length(), 6);
    EXPECT_EQ(a.m_uv[UvChain(a, 5)[3]], Vec2<double>(0, 3));
}

// ---- Conversions and compaction
// -------------------------------------------------------------------

TEST(PolysConvert, ShrinkNullKeepsOrderAndMaps) {
    MemElements e;
    BuildSource(e);
    Polys p(e, true, true, false);
    int const idx[] = {0, 2, 3};
    ASSERT_TRUE(p.AddPol(idx, 3, 4));
    AddNumberedMap(p, "A");
    // Appends a null surface. The array may move when it grows, so the returned pointer has to be
    // stored back.
    p.m_surfs.m_items = MoveItemToCont<Surf>(p.m_surfs.m_items, p.m_surfs.m_count,
                                             p.m_surfs.m_capacity, nullptr, 4);
    p.m_pols.Replace(nullptr, 0);
    // The result matches the number of surface slots before the call, 2 here and 1 at the second
    // call; it is not the number of polygons left.
    EXPECT_EQ(p.ShrinkNull(), 2);
    ASSERT_EQ(p.m_pols.Length(), 2);
    EXPECT_EQ(PolysChain(*p.m_pols[0]), (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(p.m_surfs.Length(), 1);
    ASSERT_EQ(p.m_maps[0]->m_uvPol.Length(), 2);
    Map const& a = *p.m_maps[0];
    // The triangle was polygon 1 and is now polygon 0, and its UV polygon moved with it; the added
    // polygon went from 2 to 1 in the same way.
    EXPECT_EQ(a.m_uv[UvChain(a, 0)[0]], Vec2<double>(1, 0));
    EXPECT_EQ(a.m_uv[UvChain(a, 1)[0]], Vec2<double>(2, 0));
    EXPECT_EQ(p.ShrinkNull(), 1);
    EXPECT_EQ(p.m_pols.Length(), 2);
}

TEST(PolysConvert, AllocMissing2DAndReset2D) {
    MemElements e;
    BuildSource(e);
    Polys p(e, true, false, false);
    EXPECT_EQ(p.m_pols[0]->m_pol2d.m_obj, nullptr);
    p.AllocMissing2D();
    // The address is kept to show that the second call neither frees nor rebuilds an existing
    // projection.
    Pol::Pol2D const* first = p.m_pols[0]->m_pol2d.m_obj;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(p.m_pols[1]->m_pol2d.m_obj, nullptr);
    p.AllocMissing2D(); // an existing projection stays
    EXPECT_EQ(p.m_pols[0]->m_pol2d.m_obj, first);
    EXPECT_EQ(p.Reset2D(), 2);
    EXPECT_EQ(p.m_pols[0]->m_pol2d.m_obj, nullptr);
    EXPECT_EQ(p.m_pols[1]->m_pol2d.m_obj, nullptr);
}

TEST(PolysConvert, SurfToPolysSharesTheFrozenEdgeAndKeepsMapsInStep) {
    MemElements e;
    Polys p(e);
    // Two 4 x 4 grids sharing the side x = 3; frozen at density 2 their shared side gets
    // points between the control points, which both must use.
    std::vector<std::vector<int>> const a = nsk::AddRows(p.m_pnts, 4, 4, 0, 0, 0);
    std::vector<std::vector<int>> b = nsk::AddRows(p.m_pnts, 4, 4, 3, 0, 0);
    // The second grid's first row got points of its own at x = 3. Using the first grid's last row
    // instead makes both grids refer to the same four points; the replaced ones stay in the store
    // unused.
    b[0] = a[3];
    p.m_surfs.m_items =
        MoveItemToCont<Surf>(p.m_surfs.m_items, p.m_surfs.m_count, p.m_surfs.m_capacity,
                             nsk::MakeNSurfRows(p.m_pnts, a), 2);
    p.m_surfs.m_items =
        MoveItemToCont<Surf>(p.m_surfs.m_items, p.m_surfs.m_count, p.m_surfs.m_capacity,
                             nsk::MakeNSurfRows(p.m_pnts, b), 2);
    int const line[] = {0, 1};
    ASSERT_TRUE(p.AddPol(line, 2, 4));
    AddNumberedMap(p, "A");
    // The edges are built before the conversion, so the two grids are known to share a side: 4 + 4
    // - 1 = 7. That one shared edge is what gives both sides the same frozen points.
    p.m_surfTopo.AllocPntSurfI();
    p.m_surfTopo.AllocEdges();
    EXPECT_EQ(p.m_surfTopo.m_edges.Length(), 7);
    p.SurfToPolys(2);
    EXPECT_EQ(p.m_surfs.Length(), 2);
    ASSERT_GT(p.m_pols.Length(), 3);
    // The new polygons have no UVs, yet each needs an empty UV polygon for the map to stay in
    // step.
    ASSERT_EQ(p.m_maps[0]->m_uvPol.Length(), p.m_pols.Length());
    EXPECT_EQ(UvChain(*p.m_maps[0], 0).size(), 2u);
    EXPECT_EQ(UvChain(*p.m_maps[0], 1).size(), 0u);
    // Along the shared side no position is held by two different points of the polygons.
    std::map<double, std::set<int>> onSide;
    // Starts at 1 because polygon 0 is the line added above, not a result of the conversion.
    for (int i = 1; i < p.m_pols.Length(); ++i)
        for (int k = 0; k < p.m_pols[i]->m_polPnt.Length(); ++k) {
            int const q = p.m_pols[i]->m_polPnt[k];
            Vec3<double> const& pos = p.m_pnts.m_pnts[q].m_pos;
            if (std::fabs(pos.x - 3.0) < 1e-9) onSide[pos.y].insert(q);
        }
    // The control points alone give four positions, so more than four proves that the check also
    // covers points created by the freezing.
    EXPECT_GT(onSide.size(), 4u);
    for (auto const& kv : onSide) EXPECT_EQ(kv.second.size(), 1u) << kv.first;
}

// ---- Resets and attributes
// ------------------------------------------------------------------------

TEST(PolysReset, AttributesAndResets) {
    MemElements e;
    BuildSource(e);
    Polys p(e, true, true, true);
    AddNumberedMap(p, "A");
    p.SetMaterial(4);
    p.SetSketchColor(9);
    EXPECT_EQ(p.m_pols[1]->m_matI, 4);
    EXPECT_EQ(p.m_pols[0]->m_sketchColor, 9);
    EXPECT_EQ(p.m_surfs[0]->matI, 4);
    EXPECT_EQ(p.m_surfs[0]->sketchColor, 9);
    // Unties polygons and surfaces from their elements but leaves the points alone; ClearElem
    // below is what resets the points.
    p.ClearElemPol();
    EXPECT_EQ(p.m_pols[0]->m_elemI, -1);
    EXPECT_EQ(p.m_surfs[0]->elemI, -1);
    EXPECT_EQ(p.m_pnts.m_pnts[0].m_status, Pnt<double>::c_elem);
    p.ClearElem();
    for (int i = 0; i < p.m_pnts.Length(); ++i) {
        EXPECT_EQ(p.m_pnts.m_pnts[i].m_status, Pnt<double>::c_new);
        EXPECT_EQ(p.m_pnts.m_pnts[i].m_tag, -1);
    }
    // Boxes follow moved points.
    p.m_pnts.m_pnts[0].m_pos = Vec3<double>(-3, 0, 0);
    p.RefreshBB();
    EXPECT_EQ(p.m_pols[0]->m_box.min.x, -3);
    EXPECT_EQ(p.m_pols[1]->m_box.min.x, 1);

    p.m_polTopo.AllocPntPolI();
    p.m_surfTopo.AllocPntSurfI();
    p.m_surfTopo.AllocEdges();
    // One entry per point of the set, whether or not a polygon uses it: point 5 belongs to the
    // grid only.
    EXPECT_EQ(p.m_polTopo.m_pntPolI.Length(), 6);
    p.ResetTopo();
    EXPECT_EQ(p.m_polTopo.m_pntPolI.Length(), 0);
    EXPECT_EQ(p.m_surfTopo.m_edges.Length(), 0);
    // Built again so that ResetNurbs has something to clear: edges must not outlive the surfaces
    // they were taken from.
    p.m_surfTopo.AllocEdges();
    p.ResetNurbs();
    EXPECT_EQ(p.m_surfs.Length(), 0);
    EXPECT_EQ(p.m_surfTopo.m_edges.Length(), 0);
    EXPECT_EQ(p.m_pols.Length(), 2);
    p.Reset();
    EXPECT_EQ(p.m_pols.Length(), 0);
    EXPECT_EQ(p.m_shpInsts.Length(), 0);
    EXPECT_EQ(p.m_maps.Length(), 0);
    EXPECT_EQ(p.m_pnts.Length(), 0);
    // The source stays attached, so the emptied set could read again.
    EXPECT_EQ(p.m_elems, &e);
}

// ---- Round trip
// -----------------------------------------------------------------------------------

TEST(PolysRoundTrip, UntouchedGeometryIsKeptAndStatusesDriveTheWrite) {
    MemElements e;
    BuildSource(e);
    // Element 5. Among the faces it is the only one using vertex 5, which matters for the statuses
    // checked at the end.
    e.AddPolygon(MemElements::e_Face, {3, 2, 5}, -1, -1, "Glass");
    e.AddUv("uv", 0, 0, {0.5, 0.5});
    e.Load();
    std::vector<Vec3<double>> const before = [&] {
        std::vector<Vec3<double>> v;
        for (auto const& x : e.verts) v.push_back(x.pos);
        return v;
    }();
    // Six elements exist before the write, so a polygon written anew gets an index of 6 or more.
    int const hostPols = static_cast<int>(e.pols.size());

    Polys p(e);
    p.AddFromElem(true, true, false, false, false);
    ASSERT_EQ(p.m_pols.Length(), 3);
    // Edit: move point 4 (the triangle's apex), delete the last face, add a face over a read
    // point and a new point.
    p.m_pnts.m_pnts[4].m_pos = Vec3<double>(2, 0, 1);
    // A new position is not enough: the status tells the write that this vertex has to be moved in
    // the source.
    p.m_pnts.m_pnts[4].m_status = Pnt<double>::c_moved;
    // Taken before the slot is cleared, because the element must still be named for removal.
    int const gone = p.m_pols[2]->m_elemI;
    p.m_pols.Replace(nullptr, 2);
    // The map slot is cleared together with the polygon slot, so that ShrinkNull finds the two in
    // agreement.
    p.m_maps.SetPolNull(2);
    int const fresh = p.m_pnts.AddPoint(Vec3<double>(0, 2, 0), 4);
    // Closes the gap first, so the face added next takes index 2.
    p.ShrinkNull();
    int const idx[] = {3, 2, fresh};
    ASSERT_TRUE(p.AddPol(idx, 3, 4));
    // The new face needs an entry in the map as well: three polygons, three UV polygons.
    p.m_maps[0]->AddEmptyUVPol(0, 4);

    Wrap wrap;
    e.BuildBegin(wrap);
    DynamicArray<int> replaced;
    // The kept faces are written as new polygons, so their old elements 0 and 1 have to go along
    // with the deleted one; otherwise they would be there twice.
    for (int i = 0; i < 2; ++i) replaced.Add(p.m_pols[i]->m_elemI, 4);
    replaced.Add(gone, 4);
    e.Remove(replaced);
    e.WritePolys(p.m_pols, p.m_maps, nullptr);
    e.BuildEnd();

    EXPECT_TRUE(e.IsConsistent());
    // Three faces live: the two kept ones rewritten over the same host vertices, the new one.
    EXPECT_EQ(e.LivePolygonCount(), 3 + 3); // plus the untouched grid, curve and instance
    // After the write m_elemI leads through outPol to the polygon in the source. This also works
    // for the added face, which was not read from an element.
    int const q = e.outPol[p.m_pols[0]->m_elemI];
    int const t = e.outPol[p.m_pols[1]->m_elemI];
    int const n = e.outPol[p.m_pols[2]->m_elemI];
    EXPECT_GE(q, hostPols);
    EXPECT_EQ(e.pols[q].verts, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(e.pols[q].surface, "Wood");
    EXPECT_EQ(e.pols[t].verts, (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(e.pols[n].verts[0], 3);
    EXPECT_EQ(e.pols[n].verts[1], 2);
    EXPECT_EQ(e.pols[n].surface, "Default");
    int const nv = e.pols[n].verts[2];
    EXPECT_EQ(e.verts[nv].pos, Vec3<double>(0, 2, 0));
    EXPECT_TRUE(e.verts[nv].written);
    // Untouched points keep their place; the moved one moved; no source point was duplicated.
    for (int v = 0; v < static_cast<int>(before.size()); ++v) {
        if (v != 4) {
            EXPECT_EQ(e.verts[v].pos, before[v]) << v;
        }
    }
    EXPECT_EQ(e.verts[4].pos, Vec3<double>(2, 0, 1));
    EXPECT_EQ(e.movedPnts, 1);
    // Only the new point adds a vertex. None dies either: vertex 5 loses its face but is still
    // used by the grid.
    EXPECT_EQ(e.verts.size(), before.size() + 1);
    EXPECT_EQ(e.LiveVertexCount(), static_cast<int>(before.size()) + 1);
    // Point 5 was used only by the deleted face, so no written polygon reached it and it keeps its
    // read status.
    for (int i = 0; i < p.m_pnts.Length(); ++i)
        EXPECT_EQ(p.m_pnts.m_pnts[i].m_status,
                  i == 5 ? Pnt<double>::c_elem : Pnt<double>::c_written)
            << i;
    // The UV of the kept quad went out with it.
    Vec2<double> uv;
    // The rewritten quad has a new index, so its value is looked up under q and not under its old
    // element.
    ASSERT_TRUE(e.FindUv(uv, "uv", q, 0));
    EXPECT_EQ(uv, Vec2<double>(0.5, 0.5));

    // Reading the result again gives the edited set.
    e.Load();
    Polys again(e, true, false, false);
    EXPECT_EQ(again.m_pols.Length(), 3);
    // The faces now use vertices 0 to 4 and the new one, six in all. Vertex 5 belongs to the grid,
    // which is not read here.
    EXPECT_EQ(again.m_pnts.Length(), 6);
}

// ---- Conversions between polygons, flat faces and grids
// -------------------------------------------

namespace {

// Appends a surface. The array pointer is assigned back because growing may move the array.
void AddSurf(Polys& p, Surf* s) {
    p.m_surfs.m_items =
        MoveItemToCont<Surf>(p.m_surfs.m_items, p.m_surfs.m_count, p.m_surfs.m_capacity, s, 4);
}

} // namespace

TEST(PolysFaces, PolysToFSurfMakesOneFacePerPolygonOfThreeOrMorePoints) {
    MemElements e;
    Polys p(e);
    for (Vec3<double> const& v : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0),
                                  Vec3<double>(0, 1, 0), Vec3<double>(5, 5, 5)})
        p.m_pnts.AddPoint(v, 4);
    int const tri[] = {0, 1, 2};
    int const line[] = {2, 3};
    ASSERT_TRUE(p.AddPol(tri, 3, 4));
    ASSERT_TRUE(p.AddPol(line, 2, 4));
    p.m_pols[0]->SetElemSketchMat(6, 2, 1, 0);
    DynamicArray<int> out;
    out.Add(-7, 1); // entries are appended
    // The line has only two corners and yields no face, so one surface and one new entry are
    // expected.
    p.PolysToFSurf(&out);
    ASSERT_EQ(p.m_surfs.Length(), 1);
    ASSERT_EQ(out.Length(), 2);
    // The entry is the index of the new surface in m_surfs.
    EXPECT_EQ(out[1], 0);
    Surf const& f = *p.m_surfs[0];
    EXPECT_TRUE(f.IsFSurf());
    EXPECT_EQ(f.elemI, 6);
    EXPECT_EQ(f.sketchColor, 2);
    EXPECT_EQ(f.matI, 1);
    EXPECT_TRUE(f.IsLinear());
    Vec3<double> n;
    ASSERT_TRUE(f.CalcNorm(n));
    EXPECT_GT(n.z, 0.99);
    // The face's box is its triangle's.
    EXPECT_DOUBLE_EQ(f.Box().min.x, 0.0);
    EXPECT_DOUBLE_EQ(f.Box().max.x, 1.0);
    EXPECT_DOUBLE_EQ(f.Box().max.y, 1.0);
    EXPECT_DOUBLE_EQ(f.Box().max.z, 0.0);
    EXPECT_EQ(p.m_pols.Length(), 2);
    // The conversion needs the projection of the polygon and leaves it in place.
    EXPECT_NE(p.m_pols[0]->m_pol2d.m_obj, nullptr);
    // The face is in the surface topology: its three edges.
    EXPECT_EQ(p.m_surfTopo.m_edges.Length(), 3);
    // A second face over a triangle sharing an edge reuses that edge.
    int const next[] = {1, 3, 2};
    ASSERT_TRUE(p.AddPol(next, 3, 4));
    // Removes the line and then the first triangle, so that only the new polygon remains;
    // otherwise the first triangle would be converted a second time.
    p.m_pols.Replace(nullptr, 1);
    p.ShrinkNull();
    p.m_pols.DeleteFast(0);
    p.PolysToFSurf(nullptr);
    ASSERT_EQ(p.m_surfs.Length(), 2);
    // The new triangle brings three edges and shares the one between points 1 and 2: 3 + 3 - 1 =
    // 5.
    EXPECT_EQ(p.m_surfTopo.m_edges.Length(), 5);
}

TEST(PolysFaces, NSurfToFSurfMovesConvertedGridsToTheEnd) {
    MemElements e;
    Polys p(e);
    std::vector<std::vector<int>> const a = nsk::AddRows(p.m_pnts, 2, 2, 0, 0, 0);
    AddSurf(p, nsk::MakeNSurfRows(p.m_pnts, a));
    p.m_surfs[0]->SetElemSketchMat(3, 4, 5);
    // Face B: a triangle on the grid's side x = 1.
    int const c = p.m_pnts.AddPoint(Vec3<double>(2, 0.5, 0), 4);
    int const tri[] = {a[1][0], c, a[1][1]};
    ASSERT_TRUE(p.AddPol(tri, 3, 4));
    p.PolysToFSurf(nullptr);
    // The face stands on its own now, so its polygon can go.
    p.m_pols.Reset();
    ASSERT_EQ(p.m_surfs.Length(), 2);
    // Surfaces keep their address but may change their index in the conversion, so the face is
    // recognised by its pointer.
    Surf const* faceB = p.m_surfs[1];

    p.NSurfToFSurf(1e-10);
    ASSERT_EQ(p.m_surfs.Length(), 2);
    // The grid was at index 0 and is now a face at index 1. An index held across this call may
    // mean another surface afterwards.
    EXPECT_EQ(p.m_surfs[0], faceB);
    Surf const& conv = *p.m_surfs[1];
    EXPECT_TRUE(conv.IsFSurf());
    EXPECT_TRUE(conv.IsLinear());
    EXPECT_EQ(conv.elemI, 3);
    EXPECT_EQ(conv.sketchColor, 4);
    EXPECT_EQ(conv.matI, 5);
    EXPECT_EQ(conv.CalcEdgCount(), 4);
    // The rebuilt topology: 4 + 3 edges, one of them shared.
    EXPECT_EQ(p.m_surfTopo.m_edges.Length(), 6);
    EXPECT_EQ(p.m_surfTopo.m_pntSurfI.Length(), p.m_pnts.Length());
}

TEST(PolysFaces, NSurfToFSurfLeavesCurvedGridsAlone) {
    MemElements e;
    Polys p(e);
    p.NSurfToFSurf(1e-10); // no surfaces: nothing
    std::vector<std::vector<int>> const a = nsk::AddRows(p.m_pnts, 3, 3, 0, 0, 0);
    // Lifts the middle point 0.5 out of the plane, far beyond the tolerance of 1e-10. The border
    // remains flat, so only a check of the inner points can refuse the grid.
    p.m_pnts.m_pnts[a[1][1]].m_pos.z = 0.5;
    AddSurf(p, nsk::MakeNSurfRows(p.m_pnts, a));
    p.m_surfTopo.AllocPntSurfI();
    p.m_surfTopo.AllocEdges();
    Surf const* grid = p.m_surfs[0];
    int const edges = p.m_surfTopo.m_edges.Length();
    // The same first edge object afterwards shows that the topology was left alone and not rebuilt
    // with an equal count.
    BaseSegment<double> const* first = p.m_surfTopo.m_edges[0];
    p.NSurfToFSurf(1e-10);
    ASSERT_EQ(p.m_surfs.Length(), 1);
    EXPECT_EQ(p.m_surfs[0], grid);
    EXPECT_EQ(p.m_surfTopo.m_edges.Length(), edges);
    EXPECT_EQ(p.m_surfTopo.m_edges[0], first);
}

TEST(PolysFaces, FSurfToPolysConvertsStraightFacesAndKeepsMapsInStep) {
    MemElements e;
    Polys p(e);
    // A flat 3 x 3 grid with a bent border (curved edges once it is a face), a straight grid
    // made a face, and a grid that stays a grid.
    std::vector<std::vector<int>> const bent = nsk::AddRows(p.m_pnts, 3, 3, 0, 0, 0);
    // The middle of the side y = 0 moves within the plane z = 0. The grid is still flat and
    // becomes a face, but that side is no longer straight, so the face cannot become a polygon.
    p.m_pnts.m_pnts[bent[1][0]].m_pos.y = -0.5;
    AddSurf(p, nsk::MakeNSurfRows(p.m_pnts, bent));
    std::vector<std::vector<int>> const flat = nsk::AddRows(p.m_pnts, 2, 2, 10, 0, 0);
    AddSurf(p, nsk::MakeNSurfRows(p.m_pnts, flat));
    p.m_surfs[1]->SetElemSketchMat(8, 1, 2);
    p.NSurfToFSurf(1e-10);
    ASSERT_EQ(p.m_surfs.Length(), 2);
    ASSERT_TRUE(p.m_surfs[0]->IsFSurf());
    ASSERT_TRUE(p.m_surfs[1]->IsFSurf());
    // Added after the conversion, so this one is still a grid when the faces are turned into
    // polygons.
    std::vector<std::vector<int>> const grid = nsk::AddRows(p.m_pnts, 2, 2, 20, 0, 1);
    AddSurf(p, nsk::MakeNSurfRows(p.m_pnts, grid));
    // One plain polygon with UVs before.
    int const line[] = {0, 1};
    ASSERT_TRUE(p.AddPol(line, 2, 4));
    AddNumberedMap(p, "A");

    // The result is the number of surfaces before the call, 3, although only one of them is
    // converted.
    EXPECT_EQ(p.FSurfToPolys(), 3);
    ASSERT_EQ(p.m_pols.Length(), 2);
    ASSERT_EQ(p.m_surfs.Length(), 2);
    EXPECT_TRUE(p.m_surfs[0]->IsFSurf()); // the bent face stays
    EXPECT_TRUE(p.m_surfs[1]->IsNSurf());
    Pol const& q = *p.m_pols[1];
    EXPECT_EQ(q.m_polPnt.Length(), 4);
    // Compared as a set, since the corner the polygon starts at and its direction are not fixed
    // here.
    std::set<int> corners(q.m_polPnt.m_buffer, q.m_polPnt.m_buffer + q.m_polPnt.Length());
    EXPECT_EQ(corners, (std::set<int>{flat[0][0], flat[0][1], flat[1][0], flat[1][1]}));
    EXPECT_EQ(q.m_elemI, 8);
    EXPECT_EQ(q.m_sketchColor, 1);
    EXPECT_EQ(q.m_matI, 2);
    EXPECT_EQ(q.m_extraI, -1);
    ASSERT_EQ(p.m_maps[0]->m_uvPol.Length(), 2);
    EXPECT_EQ(UvChain(*p.m_maps[0], 0).size(), 2u);
    // The converted face has no UVs, so its slot in the map is empty but present.
    EXPECT_EQ(UvChain(*p.m_maps[0], 1).size(), 0u);
    // Nothing left to convert: the count is returned, nothing changes.
    EXPECT_EQ(p.FSurfToPolys(), 2);
    EXPECT_EQ(p.m_pols.Length(), 2);
}
