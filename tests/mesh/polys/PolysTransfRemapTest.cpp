// Orientation, drawing and renumbering of the whole polygon set: Align, Draw, RemapPnt and
// RemapMat.

#include "../../support/MemElements.h"
#include "../../support/RecordingViewport.h"
#include "FSurfKit.h"

#include "base/CSys.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V3 = Vec3<double>;
using Map = UVMap<Polys, Pol, double>;

std::vector<int> PolysTransfRemapChain(Pol const& p) {
    return std::vector<int>(p.m_polPnt.m_buffer, p.m_polPnt.m_buffer + p.m_polPnt.Length());
}

template <class T>
void PolysTransfRemapPut(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 4);
}

// Twice the signed area in XY of the loop through the starts of a curve's segments.
double LoopArea2(NurbsCurve<double> const& c) {
    std::vector<V3> p;
    for (int k = 0; k < c.SegCount(); ++k) {
        V3 q;
        c.Seg()[k]->CalcCp(q, 0);
        p.push_back(q);
    }
    double a = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        V3 const& u = p[k];
        V3 const& v = p[(k + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

// Twice the signed area in XY of a polygon.
double PolArea2(Polys const& s, Pol const& pol) {
    double a = 0;
    int const n = pol.Length();
    for (int k = 0; k < n; ++k) {
        V3 const& u = s.m_pnts.m_pnts[pol.m_polPnt[k]].m_pos;
        V3 const& v = s.m_pnts.m_pnts[pol.m_polPnt[(k + 1) % n]].m_pos;
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

CSys<double> TurnedFrame() {
    CSys<double> cs;
    cs.i = V3(0, 1, 0);
    cs.j = V3(-1, 0, 0);
    cs.k = V3(0, 0, 1);
    cs.origin = V3(1, 2, 3);
    return cs;
}

} // namespace

// ---- Align ------------------------------------------------------------------------------------

// Every polygon and every flat face turns to face dir: one square faces +z, one -z, a face
// -z; the UV entry of the turned square follows it; those already facing dir are untouched.
TEST(PolysTransfAlign, PolygonsAndFacesTurnToTheDirection) {
    MemElements e;
    Polys p(e);
    for (V3 const& q : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(3, 0, 0),
                        V3(4, 0, 0), V3(4, 1, 0), V3(3, 1, 0)})
        p.m_pnts.AddPoint(q, 16);
    int const up[] = {0, 1, 2, 3};
    int const down[] = {4, 7, 6, 5};
    ASSERT_TRUE(p.AddPol(up, 4, 4));
    ASSERT_TRUE(p.AddPol(down, 4, 4));
    int const m = p.m_maps.AddEmptyMap("uv", 0);
    Map& map = *p.m_maps[m];
    for (int i = 0; i < 2; ++i) {
        DynamicArray<int>& uv = map.m_uvPol.AddEmptyM(4);
        for (int k = 0; k < 4; ++k) uv.Add(map.m_uv.Add(Vec2<double>(i, k), 4), 4);
    }
    auto* face = new FSurf(p.m_pnts);
    DynamicArray<int> loop = fsurf_test::Arr({0, 3, 2, 1}); // clockwise: facing -z
    face->AllocPolygon(loop);
    face->RefreshBoxRecur();
    PolysTransfRemapPut<Surf>(p.m_surfs, face);
    ASSERT_LT(LoopArea2(*face->loops[0]), 0);

    p.Align(V3(0, 0, 1));
    EXPECT_EQ(PolysTransfRemapChain(*p.m_pols[0]), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_GT(PolArea2(p, *p.m_pols[1]), 0);
    EXPECT_EQ(p.m_pols[1]->m_polPnt[0], 4); // the first corner stays first
    DynamicArray<int> const* uv = map.UVPol(1);
    ASSERT_NE(uv, nullptr);
    std::vector<int> got;
    for (int k = 0; k < uv->Length(); ++k) got.push_back(int(map.m_uv[(*uv)[k]].y));
    EXPECT_EQ(got, (std::vector<int>{0, 3, 2, 1}));
    EXPECT_GT(LoopArea2(*static_cast<FSurf*>(p.m_surfs[0])->loops[0]), 0);

    // And back: everything faces -z.
    p.Align(V3(0, 0, -1));
    EXPECT_LT(PolArea2(p, *p.m_pols[0]), 0);
    EXPECT_LT(PolArea2(p, *p.m_pols[1]), 0);
    EXPECT_LT(LoopArea2(*static_cast<FSurf*>(p.m_surfs[0])->loops[0]), 0);
}

// ---- Draw -------------------------------------------------------------------------------------

// Every stored point's index is written at the point (in world through the frame when one is
// given) in the colour asked; the polygons themselves draw nothing.
TEST(PolysTransfDraw, PointIndexesAtThePoints) {
    MemElements e;
    Polys p(e);
    std::vector<V3> const pos = {V3(0, 0, 0), V3(2, 0, 1), V3(2, 3, 0), V3(-1, 5, 2)};
    for (V3 const& q : pos) p.m_pnts.AddPoint(q, 16);
    int const tri[] = {0, 1, 2};
    ASSERT_TRUE(p.AddPol(tri, 3, 4));
    CSys<double> const cs = TurnedFrame();
    for (bool withCs : {false, true}) {
        RecordingViewport<double> vp;
        p.Draw(vp, static_cast<e_Col>(2), withCs ? &cs : nullptr);
        ASSERT_EQ(vp.m_calls.size(), pos.size());
        for (size_t j = 0; j < pos.size(); ++j) {
            auto const& c = vp.m_calls[j];
            EXPECT_EQ(c.kind, RecordingViewport<double>::Text);
            EXPECT_EQ(c.text, std::to_string(j));
            EXPECT_EQ(int(c.col), 2);
            V3 want = pos[j];
            if (withCs) want = cs.origin + cs.i * pos[j].x + cs.j * pos[j].y + cs.k * pos[j].z;
            EXPECT_NEAR(c.a.x, want.x, 1e-12);
            EXPECT_NEAR(c.a.y, want.y, 1e-12);
            EXPECT_NEAR(c.a.z, want.z, 1e-12);
        }
    }
    Polys empty(e);
    RecordingViewport<double> vp;
    empty.Draw(vp, static_cast<e_Col>(1), nullptr);
    EXPECT_TRUE(vp.m_calls.empty());
}

// ---- RemapPnt ---------------------------------------------------------------------------------

// Polygons and a flat face that refer to another store: each used point is copied once, on
// first use, after the points the set holds already; shared points stay shared; the other
// store is not changed; an index outside it becomes -1.
TEST(PolysTransfRemap, PointsComeOverOnFirstUseAndStayShared) {
    MemElements e;
    Polys p(e);
    for (int j = 0; j < 3; ++j) p.m_pnts.AddPoint(V3(100 + j, 100, 100 * j), 16); // held already
    Points<double> from;
    for (int j = 0; j < 8; ++j) from.AddPoint(V3(j, j * j, -j), 16);
    // The polygons are built over the set's own points (the builder reads positions), then
    // given the other store's numbers.
    int const own[] = {0, 1, 2};
    ASSERT_TRUE(p.AddPol(own, 3, 4));
    ASSERT_TRUE(p.AddPol(own, 3, 4));
    p.m_pols[0]->Alloc2d(); // a projection to be dropped: it indexes the old numbers
    ASSERT_NE(p.m_pols[0]->m_pol2d.m_obj, nullptr);
    auto setChain = [](Pol& pol, std::vector<int> const& idx) {
        pol.m_polPnt.Reset();
        for (int k : idx) pol.m_polPnt.Add(k, 4);
    };
    setChain(*p.m_pols[0], {5, 2, 6});
    setChain(*p.m_pols[1], {2, 6, 3, 99});
    // A face over the other store, cloned onto the set's store with the other's numbers.
    FSurf src(from);
    DynamicArray<int> loop = fsurf_test::Arr({6, 7, 1});
    src.AllocPolygon(loop);
    src.RefreshBoxRecur();
    Surf* face = src.Clone(p.m_pnts);
    ASSERT_NE(face, nullptr);
    PolysTransfRemapPut(p.m_surfs, face);

    std::vector<V3> before;
    for (int j = 0; j < from.Length(); ++j) before.push_back(from.m_pnts[j].m_pos);

    p.RemapPnt(from);

    // 5, 2, 6 from the first polygon, then 3 from the second, then 7 and 1 from the face.
    EXPECT_EQ(p.m_pnts.Length(), 3 + 6);
    EXPECT_EQ(PolysTransfRemapChain(*p.m_pols[0]), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(PolysTransfRemapChain(*p.m_pols[1]), (std::vector<int>{4, 5, 6, -1}));
    EXPECT_EQ(p.m_pols[0]->m_pol2d.m_obj, nullptr);
    std::vector<int> const fromIdx = {5, 2, 6, 3, 7, 1};
    for (int k = 0; k < 6; ++k) {
        V3 const& q = p.m_pnts.m_pnts[3 + k].m_pos;
        V3 const& w = from.m_pnts[fromIdx[k]].m_pos;
        EXPECT_EQ(q.x, w.x) << k;
        EXPECT_EQ(q.y, w.y) << k;
        EXPECT_EQ(q.z, w.z) << k;
    }
    FSurf const& f = *static_cast<FSurf*>(p.m_surfs[0]);
    ASSERT_EQ(f.loops[0]->SegCount(), 3);
    std::vector<int> facePts;
    for (int k = 0; k < 3; ++k) facePts.push_back(f.loops[0]->Seg()[k]->Pnt(0));
    EXPECT_EQ(facePts, (std::vector<int>{5, 7, 8})); // 5 is shared with the polygons
    for (int k = 0; k < 3; ++k) {
        BaseSegment<double> const& s = *f.loops[0]->Seg()[k];
        for (int c = 0; c < s.Count(); ++c) {
            int const i = s.Pnt(c);
            EXPECT_GE(i, 3);
            EXPECT_LT(i, p.m_pnts.Length());
        }
    }
    for (int j = 0; j < 3; ++j) EXPECT_EQ(p.m_pnts.m_pnts[j].m_pos.x, 100 + j);
    ASSERT_EQ(from.Length(), 8);
    for (int j = 0; j < from.Length(); ++j) EXPECT_EQ(from.m_pnts[j].m_pos.y, before[j].y);
}

// A set without polygons or surfaces takes nothing over.
TEST(PolysTransfRemap, NothingToRemap) {
    MemElements e;
    Polys p(e);
    Points<double> from;
    from.AddPoint(V3(1, 2, 3), 4);
    p.RemapPnt(from);
    EXPECT_EQ(p.m_pnts.Length(), 0);
}

// ---- RemapMat ---------------------------------------------------------------------------------

// The materials are registered by name (an existing name keeps its index and colour) and the
// polygons of the range are renumbered; -1, numbers outside the list and polygons outside the
// range stay.
TEST(PolysTransfRemap, MaterialsRegisteredAndRangeRenumbered) {
    MemElements e;
    Polys p(e);
    PolysTransfRemapPut(e.m_materials, new CMaterial("wood", V3(0.5, 0.3, 0.1)));
    for (int j = 0; j < 3; ++j) p.m_pnts.AddPoint(V3(j, j % 2, 0), 8);
    int const tri[] = {0, 1, 2};
    std::vector<int> const mat = {0, 1, -1, 0, 7, 1};
    for (size_t i = 0; i < mat.size(); ++i) {
        ASSERT_TRUE(p.AddPol(tri, 3, 8));
        p.m_pols[int(i)]->m_matI = mat[i];
    }
    Container<CMaterial> mats;
    PolysTransfRemapPut(mats, new CMaterial("steel", V3(1, 0, 0)));
    PolysTransfRemapPut(mats, new CMaterial("wood", V3(0, 1, 0)));

    // An empty list changes nothing.
    Container<CMaterial> none;
    p.RemapMat(Interval{0, 6}, none);
    for (size_t i = 0; i < mat.size(); ++i) EXPECT_EQ(p.m_pols[int(i)]->m_matI, mat[i]);
    EXPECT_EQ(e.m_materials.Length(), 1);

    p.RemapMat(Interval{1, 10}, mats); // runs past the end: clipped
    ASSERT_EQ(e.m_materials.Length(), 2);
    EXPECT_EQ(std::string(e.m_materials[1]->Name().Str()), "steel");
    EXPECT_EQ(e.m_materials[0]->m_color.x, 0.5); // an existing name keeps its colour
    // steel -> 1, wood -> 0.
    std::vector<int> const want = {0, 0, -1, 1, 7, 0};
    for (size_t i = 0; i < mat.size(); ++i) EXPECT_EQ(p.m_pols[int(i)]->m_matI, want[i]) << i;

    // A range that starts before the list.
    p.m_pols[0]->m_matI = 0;
    p.RemapMat(Interval{-3, 4}, mats);
    EXPECT_EQ(p.m_pols[0]->m_matI, 1);
}
