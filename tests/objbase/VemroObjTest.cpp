// The generic mesh object: its mesh tags stream byte for byte as stored, reject damaged
// streams, carry the working geometry there and back, and skip records that name no point.

#include "CurveMemElements.h"

#include "base/MemBlock.h"
#include "cell/ContainerCells.h"
#include "mesh/polys/Pol.h"
#include "objbase/MeshCells.h"
#include "objbase/VemroObj.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The block is written and then read through a second accessor that starts at its beginning, so
// the result is exactly what Export stored. An empty block skips the raw read, since the data
// pointer of an empty vector may be null.
std::vector<unsigned char> VemroBytes(Cell const& c) {
    MemBlock block;
    MemBlockW w(block);
    EXPECT_TRUE(c.Export(w));
    std::vector<unsigned char> out(block.DataSize());
    MemBlockR r(block);
    if (!out.empty()) r.ReadNextRaw(out.data(), out.size());
    return out;
}

// Puts the given bytes into a fresh block and imports from there. The stream therefore ends
// exactly where the vector does, which the truncation test relies on. The result is the cell's own
// verdict and is not checked here, because some tests expect a failure.
bool VemroImport(Cell& c, std::vector<unsigned char> const& bytes) {
    MemBlock block;
    MemBlockW w(block);
    w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(block);
    return c.Import(r, 2023.0);
}

// Copies the four bytes instead of casting the pointer, since the offsets used below, such as 5
// and 9, are not aligned for an int. The caller must keep at + 4 within the vector.
int VemroInt(std::vector<unsigned char> const& b, std::size_t at) {
    int v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Pins the stored layout by size and offset, then imports the same bytes into a new cell and
// compares. A change that alters reader and writer alike would pass the round trip but fail on the
// offsets.
TEST(VemroCells, StreamFormsAreByteExact) {
    PolysCell empty;
    // A cell without records is just its 4-byte count.
    EXPECT_EQ(VemroBytes(empty).size(), 4u);

    PolysCell one;
    auto* tri = new PolygonRawData();
    for (int k : {0, 1, 2}) tri->m_pnts.Add(k, 3);
    tri->m_mat = 3;
    tri->m_extra = -1;
    // The array returned by the call has to be stored back into m_items, as the call may move the
    // items. The container takes over the record, which this test never deletes.
    one.m_cont.m_items =
        MoveItemToCont(one.m_cont.m_items, one.m_cont.m_count, one.m_cont.m_capacity, tri, 1);
    auto const b = VemroBytes(one);
    // 4 bytes of record count, one byte ahead of the record, then six ints: the point count at 5,
    // the points at 9, 13 and 17, the material at 21 and the extra value at 25, ending at 29.
    ASSERT_EQ(b.size(), 4u + 1u + 24u);
    EXPECT_EQ(VemroInt(b, 0), 1);
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(VemroInt(b, 5), 3);
    EXPECT_EQ(VemroInt(b, 9), 0);
    EXPECT_EQ(VemroInt(b, 17), 2);
    EXPECT_EQ(VemroInt(b, 21), 3);
    EXPECT_EQ(VemroInt(b, 25), -1);
    PolysCell back;
    ASSERT_TRUE(VemroImport(back, b));
    EXPECT_TRUE(back.IsEqual(one));

    UVMapsCell maps;
    auto* map = new UVMapRawData();
    map->m_name.SetString("a");
    map->m_values.Add(Vec2<double>(0.25, 0.5), 2);
    map->m_values.Add(Vec2<double>(1, 2), 2);
    auto* list = new DynamicArray<int>();
    list->Add(0, 2);
    list->Add(1, 2);
    // The inner list goes into the map before the map goes into the cell, so each level is
    // complete when it is handed over.
    map->m_pols.m_items =
        MoveItemToCont(map->m_pols.m_items, map->m_pols.m_count, map->m_pols.m_capacity, list, 1);
    maps.m_cont.m_items =
        MoveItemToCont(maps.m_cont.m_items, maps.m_cont.m_count, maps.m_cont.m_capacity, map, 1);
    auto const m = VemroBytes(maps);
    EXPECT_EQ(m.size(), 4u + 1u + 59u);
    UVMapsCell mapsBack;
    ASSERT_TRUE(VemroImport(mapsBack, m));
    EXPECT_TRUE(mapsBack.IsEqual(maps));
}

TEST(VemroCells, DamagedStreamsFailAndLeaveTheCell) {
    PolysCell one;
    auto* tri = new PolygonRawData();
    for (int k : {0, 1, 2}) tri->m_pnts.Add(k, 3);
    one.m_cont.m_items =
        MoveItemToCont(one.m_cont.m_items, one.m_cont.m_count, one.m_cont.m_capacity, tri, 1);
    // These 29 bytes are the valid stream that the cases below damage one at a time. The loop
    // starts at n = 0, the empty stream, and stops one byte short of the full length, which would
    // import.
    auto const good = VemroBytes(one);
    // Every truncation fails.
    for (std::size_t n = 0; n < good.size(); ++n) {
        PolysCell c;
        std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(VemroImport(c, cut)) << n;
        // A failed import must not leave a half-read record behind, even when the cut falls after
        // the record count was read.
        EXPECT_EQ(c.m_cont.Length(), 0);
    }
    // Huge and negative counts fail without allocating.
    for (int bad : {0x7fffffff, -1}) {
        std::vector<unsigned char> b = good;
        // Offset 5 is the point count inside the record. The second half of the loop also
        // overwrites the record count at offset 0, so both levels of counting meet the largest int
        // and a negative one.
        std::memcpy(b.data() + 5, &bad, 4);
        PolysCell c;
        EXPECT_FALSE(VemroImport(c, b));
        std::memcpy(b.data(), &bad, 4);
        EXPECT_FALSE(VemroImport(c, b));
    }
}

// A square and a triangle sharing an edge, one UV map.
void VemroScene(MemElements& mem) {
    // The square runs a, b, c, d and the triangle b, e, c, so the shared edge goes from b to c in
    // one and from c to b in the other, and both faces point the same way.
    int const a = mem.AddVertex({0, 0, 0});
    int const b = mem.AddVertex({1, 0, 0});
    int const c = mem.AddVertex({1, 1, 0});
    int const d = mem.AddVertex({0, 1, 0});
    int const e = mem.AddVertex({2, 0, 0});
    int const p = mem.AddPolygon(MemElements::e_Face, {a, b, c, d}, -1, -1);
    int const q = mem.AddPolygon(MemElements::e_Face, {b, e, c}, -1, -1);
    // The square takes its x and y as UV, the triangle x and a constant 0.5. At b this gives (1,
    // 0) and (1, 0.5), so the polygons disagree along the shared edge and a mix-up of their UV
    // lists shows.
    for (int v : {a, b, c, d}) mem.AddUv("uv", p, v, {mem.verts[v].pos[0], mem.verts[v].pos[1]});
    for (int v : {b, e, c}) mem.AddUv("uv", q, v, {mem.verts[v].pos[0], 0.5});
    // Load comes after all vertices, polygons and UVs have been added.
    mem.Load();
}

// Follows the mesh from the input into the working geometry, from there into the tags, and back
// into new working geometry.
TEST(VemroObjMesh, TagsCarryTheGeometryThereAndBack) {
    CurveMemElements mem;
    VemroScene(mem);
    VemroObj o(mem);
    ASSERT_EQ(o.TagCount(), 6);
    EXPECT_STREQ(o.ChoiceName(), "Vemro Object");
    o.Alloc(e_AllocPolys | e_AllocUV);
    ASSERT_EQ(o.m_polys.m_pols.Length(), 2);
    ASSERT_EQ(o.m_polys.m_maps.Length(), 1);
    o.RefreshTagsFromGeom();
    ASSERT_EQ(o.PolysC()->m_cont.Length(), 2);
    EXPECT_EQ(o.PointsC()->Val().Length(), o.m_polys.m_pnts.Length());
    o.DefaultTags();
    EXPECT_EQ(o.PolysC()->m_cont.Length(), 2) << "the mesh tags keep their contents";

    // The copy has to be taken before ResetGeom empties the working geometry. AllocGeom then has
    // the tags to build from, and the copy is what its result is measured against.
    Polys before(mem);
    before.Copy(o.m_polys, false);
    o.ResetGeom();
    o.AllocGeom();
    ASSERT_EQ(o.m_polys.m_pols.Length(), 2);
    for (int i = 0; i < 2; ++i) {
        Pol const& a = *before.m_pols[i];
        Pol const& b = *o.m_polys.m_pols[i];
        ASSERT_EQ(a.Length(), b.Length());
        // A polygon built from the tags has no element of the input behind it, so its element
        // index is -1.
        EXPECT_EQ(b.m_elemI, -1);
        // Corners are compared by position through each mesh's own point indices, so the test does
        // not depend on both meshes numbering their points alike.
        for (int k = 0; k < a.Length(); ++k)
            EXPECT_EQ(before.m_pnts.m_pnts[a.m_polPnt[k]].m_pos,
                      o.m_polys.m_pnts.m_pnts[b.m_polPnt[k]].m_pos);
    }
    ASSERT_EQ(o.m_polys.m_maps.Length(), 1);
    auto const& ma = *before.m_maps[0];
    auto const& mb = *o.m_polys.m_maps[0];
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(mb.UVPol(i), nullptr);
        ASSERT_EQ(ma.UVPol(i)->Length(), mb.UVPol(i)->Length());
        for (int k = 0; k < ma.UVPol(i)->Length(); ++k)
            EXPECT_EQ(ma.m_uv[(*ma.UVPol(i))[k]], mb.m_uv[(*mb.UVPol(i))[k]]);
    }
}

TEST(VemroObjMesh, RecordsNamingNoPointAreSkipped) {
    CurveMemElements mem;
    VemroScene(mem);
    VemroObj o(mem);
    o.Alloc(e_AllocPolys | e_AllocUV);
    o.RefreshTagsFromGeom();
    // The first record names a point beyond the points tag, the UV list of the second one
    // names a value beyond its map.
    PolysCell* pols = o.PolysDirtSynap();
    // The scene has five points, so index 99 names none and the whole square is dropped.
    pols->m_cont[0]->m_pnts[1] = 99;
    // List 1 belongs to the triangle, whose polygon record stays valid. The two faults thus show
    // different outcomes: a lost polygon, and a kept polygon without UVs.
    UVMapsCell* maps = o.UVMapsDirtSynap();
    (*maps->m_cont[0]->m_pols[1])[0] = 1000;
    o.ResetGeom();
    o.AllocGeom();
    ASSERT_EQ(o.m_polys.m_pols.Length(), 1);
    EXPECT_EQ(o.m_polys.m_pols[0]->Length(), 3);
    ASSERT_EQ(o.m_polys.m_maps.Length(), 1);
    // With the square gone the triangle moves from index 1 to 0, and its UV list must move with
    // it. The list still exists and holds -1 for each corner instead of the value 1000.
    DynamicArray<int> const* uv = o.m_polys.m_maps[0]->UVPol(0);
    ASSERT_NE(uv, nullptr);
    for (int k = 0; k < uv->Length(); ++k) EXPECT_EQ((*uv)[k], -1) << "the bad list is not taken";
}

TEST(VemroObjMesh, WriteMakesEveryPointNewAndRefreshRebuilds) {
    CurveMemElements mem;
    VemroScene(mem);
    VemroObj o(mem);
    o.Alloc(e_AllocPolys | e_AllocUV);
    o.RefreshTagsFromGeom();
    Wrap node;
    // Write has to run between BuildBegin, which names the receiving node, and BuildEnd.
    mem.BuildBegin(node);
    o.Write();
    mem.BuildEnd();
    for (int i = 0; i < o.m_polys.m_pnts.Length(); ++i) {
        EXPECT_EQ(o.m_polys.m_pnts.m_pnts[i].m_status, Pnt<double>::c_new);
        EXPECT_EQ(o.m_polys.m_pnts.m_pnts[i].m_tag, -1);
    }
    // A change of the tags rebuilds the geometry on refresh.
    o.Dirty();
    // Dirty followed by Refresh makes the object build its geometry again from the tags filled
    // above, so both polygons are there although the input no longer holds an element.
    o.Refresh();
    EXPECT_FALSE(o.IsDirty());
    EXPECT_EQ(o.m_polys.m_pols.Length(), 2);
    EXPECT_EQ(mem.ElemCount(), 0) << "the input is dropped";
    CSys<double> cs;
    // The call returns false yet still fills the frame, whose j axis is then world z.
    EXPECT_FALSE(o.CalcObjRCSys(cs));
    EXPECT_EQ(cs.j, Vec3<double>(0, 0, 1));
}

} // namespace
