// The surface polygon base: attributes, edge counts and export, snapping a pick to an edge's
// middle, and the choice of the surface best aligned with a direction.

#include "NSurfKitLite.h"
#include "base/Container.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/BTopo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Up = std::unique_ptr<NSurf>;

TEST(Surf, CopyAttributesAndSetElemSketchMat) {
    Points<double> store;
    NSurf a(store);
    NSurf b(store);
    a.SetElemSketchMat(3, 11, 5);
    EXPECT_EQ(a.elemI, 3);
    EXPECT_EQ(a.sketchColor, 11);
    EXPECT_EQ(a.matI, 5);
    b.SetElemSketchMat(1, 2, 3);
    b.CopyAttributes(a);
    EXPECT_EQ(b.elemI, 3);
    EXPECT_EQ(b.sketchColor, 11);
    EXPECT_EQ(b.matI, 5);
    // -1 is copied like any other value.
    NSurf none(store);
    b.CopyAttributes(none);
    EXPECT_EQ(b.elemI, -1);
    EXPECT_EQ(b.sketchColor, -1);
    EXPECT_EQ(b.matI, -1);
}

TEST(Surf, ExportEdgesSkipsACollapsedEdge) {
    Points<double> store;
    auto rows = nsk::AddRows(store, 3, 3, 0.0, 0.0, 0.0);
    Up full(nsk::MakeNSurfRows(store, rows));
    EXPECT_EQ(full->CalcEdgCount(), 4);
    Container<BaseSegment<double>> all;
    full->ExportEdges(all, false);
    ASSERT_EQ(all.Length(), 4);
    for (int e = 0; e < 4; ++e) {
        ASSERT_NE(all[e], nullptr);
        EXPECT_EQ(all[e]->Pnt(0), (*full)[0][e]->Pnt(0));
        EXPECT_NE(all[e], (*full)[0][e]); // copies, not the surface's own segments
    }

    // Edge 2 (v = V-1) collapsed into one point.
    for (int u = 0; u < 3; ++u) rows[u][2] = rows[0][2];
    Up pole(nsk::MakeNSurfRows(store, rows));
    Container<BaseSegment<double>> out;
    pole->ExportEdges(out, false);
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(out[0]->Pnt(0), rows[0][0]); // edge 0
    EXPECT_EQ(out[1]->Pnt(0), rows[2][0]); // edge 1
    EXPECT_EQ(out[2]->Pnt(0), rows[0][2]); // edge 3 starts at the pole
    EXPECT_EQ(out[2]->Pnt(2), rows[0][0]);

    Container<BaseSegment<double>> detached;
    pole->ExportEdges(detached, true);
    ASSERT_EQ(detached.Length(), 3);
    for (int k = 0; k < detached[0]->Count(); ++k) EXPECT_EQ(detached[0]->Pnt(k), -1);

    // Edges not allocated yet: nothing to export.
    NSurf empty(store);
    Container<BaseSegment<double>> none;
    empty.ExportEdges(none, false);
    EXPECT_EQ(none.Length(), 0);
}

TEST(Surf, SnapPickToCenterOfAStraightEdge) {
    Points<double> store;
    Up s(nsk::MakeNSurfRows(store, nsk::AddRows(store, 2, 2, 0.0, 0.0, 0.0)));
    for (int e = 0; e < 4; ++e) {
        ESurPick<double> pick(0, 0, e, -1, 0.1);
        s->SnapPickToCenter(pick);
        BaseSegment<double> const* seg = (*s)[0][e];
        EXPECT_DOUBLE_EQ(pick.m_edgT, 0.5 * (seg->StartT() + seg->EndT()));
    }
    // A pick of no edge stays as it is.
    ESurPick<double> bad(0, 0, 9, -1, 0.1);
    s->SnapPickToCenter(bad);
    EXPECT_DOUBLE_EQ(bad.m_edgT, 0.1);
    ESurPick<double> badIh(0, 2, 0, -1, 0.1);
    s->SnapPickToCenter(badIh);
    EXPECT_DOUBLE_EQ(badIh.m_edgT, 0.1);
}

// Surfaces z = const built on 2 x 2 grids have the normal -z; a grid with its rows swapped has +z.
TEST(Surf, FindMostAlignedSurfI) {
    Points<double> store;
    Container<Surf> surfs;
    auto add = [&](bool flipped) {
        auto rows = nsk::AddRows(store, 2, 2, 0.0, 0.0, 0.0);
        if (flipped) std::swap(rows[0], rows[1]);
        Surf* s = nsk::MakeNSurfRows(store, rows);
        surfs.m_items = MoveItemToCont(surfs.m_items, surfs.m_count, surfs.m_capacity, s, 4);
    };
    add(false); // 0: -z
    add(true);  // 1: +z
    add(false); // 2: -z
    DynamicArray<SIEO> cand;
    cand.Add(SIEO{0, 0, 1, 0}, 4);
    cand.Add(SIEO{1, 0, 2, 1}, 4);
    SIEO const up = Surf::FindMostAlignedSurfI(Vec3<double>(0, 0, 1), surfs, cand);
    EXPECT_EQ(up, (SIEO{1, 0, 2, 1}));
    SIEO const down = Surf::FindMostAlignedSurfI(Vec3<double>(0, 0, -1), surfs, cand);
    EXPECT_EQ(down, (SIEO{0, 0, 1, 0}));

    // Equal angles: the first candidate wins.
    DynamicArray<SIEO> tie;
    tie.Add(SIEO{2, 0, 3, 1}, 4);
    tie.Add(SIEO{0, 0, 0, 0}, 4);
    EXPECT_EQ(Surf::FindMostAlignedSurfI(Vec3<double>(0, 0, -1), surfs, tie), (SIEO{2, 0, 3, 1}));
    // Perpendicular direction: both make a right angle, the first wins.
    EXPECT_EQ(Surf::FindMostAlignedSurfI(Vec3<double>(1, 0, 0), surfs, tie), (SIEO{2, 0, 3, 1}));

    DynamicArray<SIEO> none;
    EXPECT_EQ(Surf::FindMostAlignedSurfI(Vec3<double>(0, 0, 1), surfs, none),
              (SIEO{-1, -1, -1, -1}));
    // A candidate naming no surface is passed over.
    DynamicArray<SIEO> stray;
    stray.Add(SIEO{9, 0, 0, 0}, 1);
    EXPECT_EQ(Surf::FindMostAlignedSurfI(Vec3<double>(0, 0, 1), surfs, stray),
              (SIEO{-1, -1, -1, -1}));
}

} // namespace
