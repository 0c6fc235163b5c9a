// Element copy references: appending copies, taking them to world and writing them through the
// mesh exchange interface.

#include "../../support/MemElements.h"

#include "base/CSys.h"
#include "mesh/polys/Refs.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

namespace {

// A unit square in the plane z = 0, used both as input and as the expected value. Each call builds
// a new array, so changes to a reference set do not reach it.
VectorArray<Vec3<double>, double> RefsSquare() {
    VectorArray<Vec3<double>, double> p;
    p.Add(Vec3<double>(0, 0, 0), 4);
    p.Add(Vec3<double>(1, 0, 0), 4);
    p.Add(Vec3<double>(1, 1, 0), 4);
    p.Add(Vec3<double>(0, 1, 0), 4);
    return p;
}

// Turns nested braces into index lists, one per element. Their order matters: the tests expect
// list k to refer to element k.
Container<DynamicArray<int>> Lists(std::initializer_list<std::initializer_list<int>> lists) {
    Container<DynamicArray<int>> c;
    for (auto const& l : lists) {
        DynamicArray<int>& a = c.AddEmptyM(4);
        for (int v : l) a.Add(v, 4);
    }
    return c;
}

} // namespace

TEST(Refs, AddRefsTwiceShiftsTheSecondCopy) {
    MemElements e;
    VectorArray<Vec3<double>, double> const pos = RefsSquare();
    Container<DynamicArray<int>> const lists = Lists({{0, 1, 2, 3}});
    // The constructor already adds the first copy, so the AddRefs call below makes the second one.
    Refs refs(e, pos, lists);
    Interval const second = refs.AddRefs(pos, lists);
    // The returned interval covers the references added by this call: where they start in m_refs
    // and how many there are.
    EXPECT_EQ(second.start, 1);
    EXPECT_EQ(second.count, 1);
    ASSERT_EQ(refs.m_refPnts.Length(), 8);
    ASSERT_EQ(refs.m_refs.Length(), 2);
    for (int r = 0; r < 2; ++r) {
        Ref const& ref = *refs.m_refs[r];
        // Each reference points at the position array inside refs itself, so it depends on that
        // object staying in place.
        EXPECT_EQ(ref.m_owner, &refs.m_refPnts);
        EXPECT_EQ(ref.m_elem, 0);
        ASSERT_EQ(ref.m_pnts.Length(), 4);
        // The indices are shifted by the positions already held: the second copy of 0, 1, 2, 3
        // becomes 4, 5, 6, 7.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(ref.m_pnts[k], 4 * r + k);
    }
    EXPECT_EQ(refs.m_elems, &e);
    // Each list names its own element; an empty list set adds positions only.
    Interval const more = refs.AddRefs(pos, Lists({{1, 2}, {3, 0}}));
    EXPECT_EQ(more.start, 2);
    EXPECT_EQ(more.count, 2);
    EXPECT_EQ(refs.m_refs[3]->m_elem, 1);
    // Eight positions were there before this call, so the entry 3 of the second list becomes 8 + 3
    // = 11.
    EXPECT_EQ(refs.m_refs[3]->m_pnts[0], 11);
    Interval const none = refs.AddRefs(pos, Container<DynamicArray<int>>());
    // 1 + 1 + 2 references exist by now, so an empty addition reports start 4 and count 0.
    EXPECT_EQ(none.start, 4);
    EXPECT_EQ(none.count, 0);
    // The constructor and three AddRefs calls bring four positions each.
    EXPECT_EQ(refs.m_refPnts.Length(), 16);
}

TEST(Refs, TransfCStoWORLD) {
    MemElements e;
    Refs refs(e, RefsSquare(), Lists({{0, 1, 2, 3}}));
    // With the unit axes and the origin left at its default, the points have to come back
    // unchanged. The second transform below relies on that, since it works on the same points.
    CSys<double> id;
    id.i = {1, 0, 0};
    id.j = {0, 1, 0};
    id.k = {0, 0, 1};
    refs.TransfCStoWORLD(id);
    VectorArray<Vec3<double>, double> const sq = RefsSquare();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(refs.m_refPnts[i], sq[i]);
    CSys<double> cs;
    cs.i = {0, 1, 0};
    cs.j = {0, 0, 1};
    cs.k = {1, 0, 0};
    cs.origin = {5, 0, 0};
    refs.TransfCStoWORLD(cs);
    // The local point (1, 1, 0) becomes origin + i + j = (5, 0, 0) + (0, 1, 0) + (0, 0, 1).
    EXPECT_EQ(refs.m_refPnts[2], Vec3<double>(5, 1, 1));
    EXPECT_EQ(refs.m_refPnts[1], Vec3<double>(5, 1, 0));
}

TEST(Refs, WriteMakesVerticesElementsAndCopiesMaps) {
    MemElements e;
    for (int i = 0; i < 4; ++i) e.AddVertex(RefsSquare()[i]);
    e.AddPolygon(MemElements::e_Face, {0, 1, 2, 3}, 5, -1, "Roof");
    // Only vertex 2 of element 0 gets a map value, so the test can follow that one value into each
    // copy.
    e.AddUv("uv", 0, 2, {0.5, 0.5});
    e.Load();
    Wrap wrap;
    e.BuildBegin(wrap);
    Refs refs(e, e.m_inPnts, e.m_elemPnts);
    // The copies are raised by 1 so that they can be told apart from the source vertices.
    for (int i = 0; i < refs.m_refPnts.Length(); ++i) refs.m_refPnts[i] += Vec3<double>(0, 0, 1);
    refs.Write();
    refs.Write(); // the set stays: a second write writes the copies again
    e.BuildEnd();
    // 4 source vertices and 2 x 4 copied ones; likewise 1 source polygon and 2 copies.
    ASSERT_EQ(e.verts.size(), 12u);
    ASSERT_EQ(e.pols.size(), 3u);
    for (int c = 0; c < 2; ++c) {
        MemElements::Polygon const& p = e.pols[1 + c];
        EXPECT_EQ(p.surface, "Roof");
        EXPECT_EQ(p.sketchColor, 5);
        // Vertices of copy c start at 4 + 4c, so the second copy uses 8..11.
        EXPECT_EQ(p.verts, (std::vector<int>{4 + 4 * c, 5 + 4 * c, 6 + 4 * c, 7 + 4 * c}));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(e.verts[4 + 4 * c + k].pos, RefsSquare()[k] + Vec3<double>(0, 0, 1));
        Vec2<double> uv;
        // Source vertex 2 is the third point of the polygon, which is vertex 6 in the first copy
        // and 10 in the second.
        ASSERT_TRUE(e.FindUv(uv, "uv", 1 + c, 6 + 4 * c));
        EXPECT_EQ(uv, Vec2<double>(0.5, 0.5));
    }
    // One map call per Write, not one per element or vertex.
    EXPECT_EQ(e.oldPntMapCalls, 2);
}

TEST(Refs, WriteWithoutReferencesCopiesNoMapsAndShortReferencesWriteNothing) {
    MemElements e;
    e.AddVertex({0, 0, 0});
    e.AddVertex({1, 0, 0});
    e.AddPolygon(MemElements::e_Face, {0, 1});
    e.Load();
    Wrap wrap;
    e.BuildBegin(wrap);
    Refs vertsOnly(e, RefsSquare(), Container<DynamicArray<int>>());
    vertsOnly.Write();
    // The positions are written even though no reference uses them: 2 + 4 vertices.
    EXPECT_EQ(e.verts.size(), 6u);
    EXPECT_EQ(e.oldPntMapCalls, 0);
    // A one-point reference and one that names positions the set does not hold: no element.
    Refs shortRefs(e, RefsSquare(), Lists({{0}, {7, 9}}));
    shortRefs.Write();
    // Neither reference keeps the two points an element needs, so only the source polygon remains.
    // The map call is still made, because the set does hold references.
    EXPECT_EQ(e.pols.size(), 1u);
    EXPECT_EQ(e.oldPntMapCalls, 1);
}

TEST(Refs, OneFlatLayoutServesEveryCopyOfTheSet) {
    MemElements e;
    for (int i = 0; i < 4; ++i) e.AddVertex(RefsSquare()[i]);
    e.AddPolygon(MemElements::e_Face, {0, 1, 2, 3}, -1, -1, "Roof");
    e.AddPolygon(MemElements::e_Face, {0, 1, 2}, -1, -1, "Wall");
    e.Load();
    Wrap wrap;
    e.BuildBegin(wrap);
    // Element 0 whole; element 1 over a position the set does not hold (left out); an empty
    // entry, which writes no element.
    Refs refs(e, RefsSquare(), Lists({{0, 1, 2, 3}, {2, 3, 9}}));
    // Puts a null entry behind the two real references.
    refs.m_refs.m_items = MoveItemToCont<Ref>(refs.m_refs.m_items, refs.m_refs.m_count,
                                              refs.m_refs.m_capacity, nullptr, 1);
    FlatRefs const flat(refs);
    ASSERT_EQ(flat.m_elems.Length(), 3);
    EXPECT_TRUE(flat.m_null[2]);
    // 4 + 3 entries come before the third reference; the bad index 9 still takes its place in the
    // layout. The null entry adds none, so the next start is 7 as well.
    EXPECT_EQ(flat.m_starts[2], 7);
    EXPECT_EQ(flat.m_starts[3], 7);
    // Two copies through the one layout, the second moved up by 2.
    refs.Write(flat);
    for (int i = 0; i < refs.m_refPnts.Length(); ++i) refs.m_refPnts[i] += Vec3<double>(0, 0, 2);
    // The same layout is used after the points have moved, so it must not depend on their
    // positions.
    refs.Write(flat);
    e.BuildEnd();
    ASSERT_EQ(e.verts.size(), 12u);
    ASSERT_EQ(e.pols.size(), 6u);
    for (int c = 0; c < 2; ++c) {
        int const v = 4 + 4 * c;
        // Each copy writes two polygons after the two source ones: 2 and 3 for the first copy, 4
        // and 5 for the second.
        MemElements::Polygon const& whole = e.pols[std::size_t(2 + 2 * c)];
        EXPECT_EQ(whole.surface, "Roof");
        EXPECT_EQ(whole.verts, (std::vector<int>{v, v + 1, v + 2, v + 3}));
        MemElements::Polygon const& cut = e.pols[std::size_t(3 + 2 * c)];
        EXPECT_EQ(cut.surface, "Wall");
        // Index 9 is dropped and the two valid points remain, which is still enough for an
        // element.
        EXPECT_EQ(cut.verts, (std::vector<int>{v + 2, v + 3}));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(e.verts[std::size_t(v + k)].pos,
                      RefsSquare()[k] + Vec3<double>(0, 0, 2.0 * c));
    }
    EXPECT_EQ(e.oldPntMapCalls, 2);
}
