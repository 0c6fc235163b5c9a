// Editing and conversion of flat surfaces: clones without edges, with divided edges (shared
// edges divided once), with reduced points and out of a frame; conversion into triangles,
// quads and polygon islands; edge replacement, edits and shifts; point numbering; freezing the
// loops into one point list.

#include "FlatSurfaceKit.h"

#include "base/CSys.h"
#include "base/ObjectArray.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/elem/Remap.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/knot/NewPntCnt.h"

#include <vector>

template <class T>
class FlatEditT : public ::testing::Test {};
TYPED_TEST_SUITE(FlatEditT, FlatRealTypes);

namespace {

// The stored points of a loop's segment starts, in order.
template <class T>
std::vector<int> LoopStarts(FlatSurface<T> const& s, int ih) {
    std::vector<int> out;
    for (int e = 0; e < s.EdgCount(ih); ++e) out.push_back(s.m_loops[ih]->Seg()[e]->Pnt(0));
    return out;
}

template <class T>
DynamicArray<bool> Flags(int n, std::vector<int> const& set) {
    DynamicArray<bool> out;
    for (int k = 0; k < n; ++k) out.Add(false, n);
    for (int k : set) out[k] = true;
    return out;
}

} // namespace

// ---- Deleting edges
// ------------------------------------------------------------------------------

TYPED_TEST(FlatEditT, CloneDelEdgWithoutFlagsIsAPlainClone) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    s->m_mat = 2;
    DynamicArray<bool> const noFlags;
    DynamicArray<bool> const allClear = Flags<T>(8, {});
    for (DynamicArray<bool> const* flags : {&noFlags, &allClear}) {
        std::unique_ptr<Element<T>> c(s->CloneDelEdg(kit.store, *flags, nullptr));
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsEqual(*s));
        EXPECT_EQ(c->Orient().m_value, 1);
        EXPECT_EQ(c->m_mat, 2);
    }
}

TYPED_TEST(FlatEditT, CloneDelEdgKeepsOrDropsLoops) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    s->AddLoop(kit.Poly({8, 11, 10, 9}), 1);
    // An outer edge between two different stored points: the outer loop breaks, no surface.
    {
        std::unique_ptr<Element<T>> c(s->CloneDelEdg(kit.store, Flags<T>(12, {1}), nullptr));
        EXPECT_EQ(c, nullptr);
    }
    // Every edge of the first hole: the surface without it.
    {
        std::unique_ptr<Element<T>> c(
            s->CloneDelEdg(kit.store, Flags<T>(12, {4, 5, 6, 7}), nullptr));
        auto* f = dynamic_cast<FlatSurface<T>*>(c.get());
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->IhCount(), 2);
        EXPECT_EQ(f->Orient().m_value, 1);
        EXPECT_TRUE(f->m_loops[0]->IsEqual(*s->m_loops[0]));
        EXPECT_EQ(LoopStarts(*f, 1), (std::vector<int>{8, 11, 10, 9}));
    }
    // One edge of a hole: the hole breaks open and is dropped.
    {
        std::unique_ptr<Element<T>> c(s->CloneDelEdg(kit.store, Flags<T>(12, {9}), nullptr));
        auto* f = dynamic_cast<FlatSurface<T>*>(c.get());
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->IhCount(), 2);
        EXPECT_EQ(LoopStarts(*f, 1), (std::vector<int>{4, 7, 6, 5}));
    }
    // A surface without orientation gives clones without one.
    s->m_orientation = e_CwAcw(-1);
    std::unique_ptr<Element<T>> c(s->CloneDelEdg(kit.store, Flags<T>(12, {9}), nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsOrient());
}

TYPED_TEST(FlatEditT, CloneDelEdgOfACollapsedEdgeKeepsTheLoop) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatSurface<T> s(kit.store, nullptr, kit.Poly({0, 1, 1, 2, 3}), e_CwAcw(1));
    Vec3<T> n0;
    ASSERT_TRUE(s.CalcSurfNorm(n0));
    std::unique_ptr<Element<T>> c(s.CloneDelEdg(kit.store, Flags<T>(5, {1}), nullptr));
    auto* f = dynamic_cast<FlatSurface<T>*>(c.get());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->IhCount(), 1);
    ASSERT_EQ(f->EdgCount(0), 4);
    EXPECT_TRUE(f->m_loops[0]->m_closed);
    // The same four corners in the same turn, starting after the deleted edge.
    EXPECT_EQ(LoopStarts(*f, 0), (std::vector<int>{1, 2, 3, 0}));
    // Turned like the source.
    Vec3<T> n1;
    ASSERT_TRUE(f->CalcSurfNorm(n1));
    EXPECT_GT(n0.Dot(n1), T(0));
    // Flags shorter than the edge list keep the edges past their end.
    std::unique_ptr<Element<T>> d(s.CloneDelEdg(kit.store, Flags<T>(2, {1}), nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->EdgCount(0), 4);
}

// A round hole of one periodic segment survives any deletion that leaves its own edge alone.
TYPED_TEST(FlatEditT, CloneDelEdgKeepsAPeriodicHole) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatSurface<T> s(kit.store, nullptr, kit.Poly({0, 1, 1, 2, 3}), e_CwAcw(1));
    s.AddLoop(kit.PeriodicLoop({12, 15, 14, 13}), 2);
    s.RefreshBox();
    ASSERT_EQ(s.EdgCount(1), 1);
    // The collapsed outer edge goes; the hole stays, closed and unchanged.
    std::unique_ptr<Element<T>> c(s.CloneDelEdg(kit.store, Flags<T>(6, {1}), nullptr));
    auto* f = dynamic_cast<FlatSurface<T>*>(c.get());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->IhCount(), 2);
    EXPECT_EQ(f->EdgCount(0), 4);
    EXPECT_TRUE(f->m_loops[1]->m_closed);
    EXPECT_TRUE(f->m_loops[1]->IsEqual(*s.m_loops[1]));
    // Its own edge flagged: the hole goes.
    std::unique_ptr<Element<T>> d(s.CloneDelEdg(kit.store, Flags<T>(6, {1, 5}), nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->IhCount(), 1);
}

// ---- Dividing edges
// ------------------------------------------------------------------------------

TYPED_TEST(FlatEditT, CloneDivDirtyPntWithoutDivisionsClonesDirty) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    s->m_mat = 5;
    s->m_sketch_col = 4;
    s->m_elem_i = 8;
    NewPntCnt cnt(50);
    Container<Container<BaseSegment<T>>> groups;
    DynamicArray<ShaEtpI> sha;
    DynamicArray<unsigned int> divs;
    for (unsigned d : {0u, 1u, 0u, 1u, 1u}) divs.Add(d, 5);
    std::unique_ptr<Container<Element<T>>> out(
        s->CloneDivDirtyPnt(kit.store, cnt, groups, sha, divs));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->Length(), 1);
    auto* f = dynamic_cast<FlatSurface<T>*>((*out)[0]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(cnt.m_next, 50);
    EXPECT_EQ(f->m_elem_i, 8);
    EXPECT_EQ(f->m_mat, -1); // not carried over
    EXPECT_EQ(f->m_sketch_col, -1);
    EXPECT_EQ(f->Orient().m_value, 1);
    ASSERT_EQ(f->IhCount(), 2);
    EXPECT_EQ(f->EdgCount(0), 4);
    EXPECT_EQ(f->EdgCount(1), 1);
    // The same control points, every one marked as an unchanged source point.
    PntTopo t;
    int n = 0;
    do {
        EXPECT_EQ(f->Pnt(t), s->Pnt(t));
        EXPECT_EQ(f->PC(t).CalcCp(), s->PC(t).CalcCp());
        EXPECT_EQ(f->PC(t).m_refresh, 0);
        ++n;
    } while (f->IterElemP(t));
    EXPECT_EQ(n, 15);
}

TYPED_TEST(FlatEditT, CloneDivDirtyPntSharesTheDivisionOfASharedEdge) {
    using T = TypeParam;
    FlatKit<T> kit;
    // A: the square; its edge 0 runs 0 -> 1. B: a triangle whose edge 0 runs 1 -> 0.
    auto a = kit.Square();
    FlatSurface<T> b(kit.store, nullptr, kit.Poly({1, 0, 11}), e_CwAcw(1));
    Container<Container<BaseSegment<T>>> groups;
    groups.ReAllocNull(1);
    NewPntCnt cnt(100);

    // A divides first, running against the group: the group gets the reversed pieces.
    DynamicArray<ShaEtpI> shaA;
    for (int k = 0; k < 4; ++k) shaA.Add(ShaEtpI{}, 4);
    shaA[0].m_sha = 0;
    shaA[0].m_rev = 1;
    DynamicArray<unsigned int> divA;
    for (unsigned d : {3u, 0u, 0u, 0u}) divA.Add(d, 4);
    std::unique_ptr<Container<Element<T>>> outA(
        a->CloneDivDirtyPnt(kit.store, cnt, groups, shaA, divA));
    ASSERT_NE(outA, nullptr);
    auto* fa = dynamic_cast<FlatSurface<T>*>((*outA)[0]);
    ASSERT_NE(fa, nullptr);
    ASSERT_EQ(fa->EdgCount(0), 6);
    EXPECT_EQ(cnt.m_next, 102); // two new joints
    EXPECT_EQ(LoopStarts(*fa, 0), (std::vector<int>{0, 100, 101, 1, 2, 3}));
    ASSERT_NE(groups[0], nullptr);
    Container<BaseSegment<T>> const& g = *groups[0];
    ASSERT_EQ(g.Length(), 3);
    // From A's edge end to its start.
    EXPECT_EQ(g[0]->Pnt(0), 1);
    EXPECT_EQ(g[0]->Pnt(1), 101);
    EXPECT_EQ(g[1]->Pnt(0), 101);
    EXPECT_EQ(g[2]->Pnt(0), 100);
    EXPECT_EQ(g[2]->Pnt(1), 0);

    // B runs the group's way: it takes the pieces in order, with A's new points.
    DynamicArray<ShaEtpI> shaB;
    for (int k = 0; k < 3; ++k) shaB.Add(ShaEtpI{}, 3);
    shaB[0].m_sha = 0;
    shaB[0].m_rev = 0;
    DynamicArray<unsigned int> divB;
    for (unsigned d : {3u, 0u, 0u}) divB.Add(d, 3);
    std::unique_ptr<Container<Element<T>>> outB(
        b.CloneDivDirtyPnt(kit.store, cnt, groups, shaB, divB));
    auto* fb = dynamic_cast<FlatSurface<T>*>((*outB)[0]);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(cnt.m_next, 102); // nothing new
    EXPECT_EQ(LoopStarts(*fb, 0), (std::vector<int>{1, 101, 100, 0, 11}));
    EXPECT_EQ(g.Length(), 3);

    // A neighbour running against the group reads the pieces backwards.
    FlatSurface<T> c(kit.store, nullptr, kit.Poly({0, 1, 9}), e_CwAcw(1));
    std::unique_ptr<Container<Element<T>>> outC(
        c.CloneDivDirtyPnt(kit.store, cnt, groups, shaA, divB));
    auto* fc = dynamic_cast<FlatSurface<T>*>((*outC)[0]);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(LoopStarts(*fc, 0), (std::vector<int>{0, 100, 101, 1, 9}));

    // An unshared edge divided into 3 pieces takes new points of its own.
    DynamicArray<ShaEtpI> none;
    std::unique_ptr<Container<Element<T>>> outD(
        c.CloneDivDirtyPnt(kit.store, cnt, groups, none, divB));
    auto* fd = dynamic_cast<FlatSurface<T>*>((*outD)[0]);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(LoopStarts(*fd, 0), (std::vector<int>{0, 102, 103, 1, 9}));
    EXPECT_EQ(cnt.m_next, 104);
}

// ---- Reducing, carrying, converting
// --------------------------------------------------------------

TYPED_TEST(FlatEditT, CloneReduceDirtyPntReducesEachLoopAndTagsKnotsWithTheirLoop) {
    using T = TypeParam;
    FlatKit<T> kit;
    int const mid = kit.store.AddPoint(Vec3<T>(5, 0, 0), 1); // on the outer square's edge 0
    auto s = std::make_unique<FlatSurface<T>>(kit.store, nullptr, kit.Poly({0, mid, 1, 2, 3}),
                                              e_CwAcw(0));
    s->m_mat = 6;
    // A hole whose arc carries a removable knot.
    auto* hole = new NurbsCurve<T>(kit.store);
    hole->MoveSegBB(new LineSegment<T>(kit.store, 12, 13), 2);
    std::unique_ptr<BaseSegment<T>> arc(kit.Arc(13, 14, 12));
    DynamicArray<T> ins;
    ins.Add(T(0.5), 1);
    BaseSegment<T>* const refined = arc->CloneInsertKnot(ins);
    ASSERT_NE(refined, nullptr);
    ASSERT_EQ(refined->Count(), 4);
    hole->MoveSegBB(refined, 2);
    hole->RefreshClosed();
    s->AddLoop(hole, 1);
    s->RefreshBox();

    DynamicArray<f_RemPnt> rem;
    for (int k = 0; k < kit.store.Length(); ++k) rem.Add(f_RemPntNone, kit.store.Length());
    DynamicArray<KnotTopo<T>> knots;
    std::unique_ptr<Element<T>> c(s->CloneReduceDirtyPnt(kit.store, rem, knots, T(0.01), T(1e-3)));
    auto* f = dynamic_cast<FlatSurface<T>*>(c.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Orient().m_value, 0);
    EXPECT_EQ(f->m_mat, 6);
    ASSERT_EQ(f->IhCount(), 2);
    // The straight-through joint of the outer loop is gone.
    EXPECT_EQ(f->EdgCount(0), 4);
    EXPECT_EQ(rem[mid], f_RemPntRemoved);
    // The hole's arc is back to three control points, and its removed knot is tagged loop 1.
    ASSERT_EQ(f->EdgCount(1), 2);
    EXPECT_EQ(f->m_loops[1]->Seg()[1]->Count(), 3);
    ASSERT_GE(knots.Length(), 1);
    for (int k = 0; k < knots.Length(); ++k) EXPECT_EQ(knots[k].m_ih, 1);
}

TYPED_TEST(FlatEditT, CloneCsToWorldCarriesEveryLoop) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatKit<T> other;
    auto s = kit.SquareWithRoundHole();
    s->m_mat = 3;
    CSys<T> cs(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 1), Vec3<T>(0, 0, 5));
    std::unique_ptr<Element<T>> c(s->CloneCsToWorld(other.store, cs, e_ClonePFree));
    auto* f = dynamic_cast<FlatSurface<T>*>(c.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_points, &kit.store); // over the source's store
    EXPECT_EQ(f->Orient().m_value, 1);
    EXPECT_EQ(f->m_mat, 3);
    ASSERT_EQ(f->IhCount(), 2);
    PntTopo t;
    int n = 0;
    do {
        Vec3<T> const a = s->PC(t).CalcCp();
        Vec3<T> const b = f->PC(t).CalcCp();
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.z, a.z + T(5));
        ++n;
    } while (f->IterElemP(t));
    EXPECT_EQ(n, 15);
    EXPECT_EQ(f->m_box.min.z, T(5));
    EXPECT_EQ(f->m_box.max.z, T(5));
}

TYPED_TEST(FlatEditT, CloneToLSurMakesTrianglesQuadsAndIslands) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto sq = kit.Square();
    sq->m_mat = 2;
    sq->m_sketch_col = 9;
    sq->m_elem_i = 4;
    sq->m_host_pol = reinterpret_cast<st_GCorePolygon*>(0x40);
    {
        std::unique_ptr<Element<T>> q(sq->CloneToLSur());
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->Type(), e_ElemQuad);
        EXPECT_EQ(q->m_mat, 2);
        EXPECT_EQ(q->m_sketch_col, 9);
        EXPECT_EQ(q->m_elem_i, 4);
        EXPECT_EQ(q->m_host_pol, sq->m_host_pol);
        PntTopo t;
        for (int e = 0; e < 4; ++e) {
            t.m_edg = e;
            EXPECT_EQ(q->Pnt(t), e);
        }
    }
    {
        FlatSurface<T> tri(kit.store, nullptr, kit.Poly({4, 5, 6}), e_CwAcw(1));
        std::unique_ptr<Element<T>> t3(tri.CloneToLSur());
        ASSERT_NE(t3, nullptr);
        EXPECT_EQ(t3->Type(), e_ElemTriangle);
        PntTopo t;
        t.m_edg = 2;
        EXPECT_EQ(t3->Pnt(t), 6);
    }
    {
        auto holed = kit.SquareWithHole();
        holed->m_mat = 7;
        std::unique_ptr<Element<T>> isl(holed->CloneToLSur());
        ASSERT_NE(isl, nullptr);
        EXPECT_EQ(isl->Type(), e_ElemPolIsland);
        EXPECT_EQ(isl->IhCount(), 2);
        EXPECT_EQ(isl->Orient().m_value, 1);
        EXPECT_EQ(isl->m_mat, 7);
        PntTopo t;
        t.m_ih = 1;
        t.m_edg = 1;
        EXPECT_EQ(isl->Pnt(t), 7);
    }
    {
        auto c = new NurbsCurve<T>(kit.store);
        c->MoveSegBB(new LineSegment<T>(kit.store, 0, 1), 4);
        c->MoveSegBB(new LineSegment<T>(kit.store, 1, 2), 4);
        c->MoveSegBB(kit.Arc(2, 16, 3), 4);
        c->MoveSegBB(new LineSegment<T>(kit.store, 3, 0), 4);
        FlatSurface<T> bulge(kit.store, nullptr, c, e_CwAcw(1));
        EXPECT_EQ(bulge.CloneToLSur(), nullptr);
    }
}

TYPED_TEST(FlatEditT, CloneReplaceToLSurReplacesOnlyLinearFlatSurfaces) {
    using T = TypeParam;
    FlatKit<T> kit;
    Container<Element<T>> elems;
    auto add = [&elems](Element<T>* e) {
        elems.m_items = MoveItemToCont(elems.m_items, elems.m_count, elems.m_capacity, e, 4);
    };
    add(kit.Square().release());
    add(kit.SquareWithRoundHole().release());
    add(kit.Poly({0, 1, 2}));
    add(kit.SquareWithHole().release());
    FlatSurface<T>::CloneReplaceToLSur(elems);
    ASSERT_EQ(elems.Length(), 4);
    EXPECT_EQ(elems[0]->Type(), e_ElemQuad);
    EXPECT_EQ(elems[1]->Type(), e_ElemFlatSurface);
    EXPECT_EQ(elems[2]->Type(), e_ElemCurve);
    EXPECT_EQ(elems[3]->Type(), e_ElemPolIsland);
}

// ---- Edits in place
// ------------------------------------------------------------------------------

TYPED_TEST(FlatEditT, ReplaceEdgHonoursTheReferenceOrientation) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    SurfEtp e;
    e.m_ih = 1;
    e.m_edg = 2;
    e.m_orient = e_CwAcw(1);
    EXPECT_FALSE(s->ReplaceEdg(nullptr, e));
    EXPECT_EQ(s->EdgCount(1), 4);

    // Same orientation: stored as given. The hole's edge 2 runs 6 -> 5.
    BaseSegment<T>* arc = kit.Arc(6, 14, 5);
    ASSERT_TRUE(s->ReplaceEdg(arc, e));
    EXPECT_EQ(s->m_loops[1]->Seg()[2], arc);
    EXPECT_EQ(arc->Pnt(0), 6);
    // Opposite orientation: the segment is reversed first.
    BaseSegment<T>* back = kit.Arc(5, 13, 6);
    e.m_orient = e_CwAcw(0);
    ASSERT_TRUE(s->ReplaceEdg(back, e));
    EXPECT_EQ(s->m_loops[1]->Seg()[2], back);
    EXPECT_EQ(back->Pnt(0), 6);
    EXPECT_EQ(back->Pnt(2), 5);
    EXPECT_EQ(s->EdgCount(1), 4);
}

TYPED_TEST(FlatEditT, ShiftEdgRotatesTheOuterLoop) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatSurface<T> s(kit.store, nullptr, kit.Poly({0, 1, 2}), e_CwAcw(1));
    s.AddLoop(kit.Poly({4, 7, 6, 5}), 1);
    BaseSegment<T>* a = s.m_loops[0]->SegM()[0];
    BaseSegment<T>* b = s.m_loops[0]->SegM()[1];
    BaseSegment<T>* c = s.m_loops[0]->SegM()[2];
    s.ShiftEdg(1); // the argument does not choose the loop
    EXPECT_EQ(s.m_loops[0]->SegM()[0], c);
    EXPECT_EQ(s.m_loops[0]->SegM()[1], a);
    EXPECT_EQ(s.m_loops[0]->SegM()[2], b);
    EXPECT_EQ(LoopStarts(s, 1), (std::vector<int>{4, 7, 6, 5}));
    // One edge: nothing happens; no loops: nothing happens.
    FlatSurface<T> one(kit.store, nullptr, kit.PeriodicLoop({12, 15, 14, 13}), e_CwAcw(1));
    BaseSegment<T>* only = one.m_loops[0]->SegM()[0];
    one.ShiftEdg(0);
    EXPECT_EQ(one.m_loops[0]->SegM()[0], only);
    FlatSurface<T> empty(kit.store);
    empty.ShiftEdg(0);
    EXPECT_EQ(empty.IhCount(), 0);
}

TYPED_TEST(FlatEditT, EditEdgGoesToTheNamedLoop) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    RemEdgTopo bad;
    bad.m_ih = 4;
    EXPECT_FALSE(s->EditEdg(bad));
    RemEdgTopo edit;
    edit.m_ih = 1;
    edit.m_edg = 1;
    edit.m_mode = 1; // remove, the next edge's start pulled over
    ASSERT_TRUE(s->EditEdg(edit));
    s->ShrinkEdg();
    EXPECT_EQ(s->EdgCount(0), 4);
    ASSERT_EQ(s->EdgCount(1), 3);
    // The loop stays closed: the next edge now starts where the removed one started.
    EXPECT_EQ(LoopStarts(*s, 1), (std::vector<int>{4, 7, 5}));
}

TYPED_TEST(FlatEditT, AllocNewPntNumbersDetachedJointsOnce) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    s->ClearPnt();
    NewPntCnt cnt(10);
    s->AllocNewPnt(cnt);
    EXPECT_EQ(cnt.m_next, 18);
    PntTopo end;
    end.m_ih = 1;
    end.m_edg = 3;
    end.m_pt = 1;
    PntTopo first;
    first.m_ih = 1;
    EXPECT_EQ(s->Pnt(end), s->Pnt(first)); // the closing joint
}

// ---- Freezing
// ------------------------------------------------------------------------------------

TYPED_TEST(FlatEditT, CalcFreezeLoopGivesLoopAndEdgeIntervals) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto* c = new NurbsCurve<T>(kit.store);
    c->MoveSegBB(new LineSegment<T>(kit.store, 0, 1), 2);
    c->MoveSegBB(kit.Arc(1, 16, 0), 2);
    c->RefreshClosed();
    FlatSurface<T> s(kit.store, nullptr, c, e_CwAcw(1));
    s.AddLoop(new NurbsCurve<T>(kit.store), 2); // an empty loop gives no loop interval
    s.AddLoop(kit.Poly({4, 7, 6, 5}), 2);

    DynamicArray<Interval> loops;
    DynamicArray<Interval> edges;
    ObjectArray<PntPos<T>> pnts;
    s.CalcFreezeLoop(loops, edges, pnts, 4);
    ASSERT_EQ(loops.Length(), 2);
    ASSERT_EQ(edges.Length(), 6);
    // The line: its start alone, its interval covering the next edge's first point.
    EXPECT_EQ(edges[0].start, 0);
    EXPECT_EQ(edges[0].count, 2);
    EXPECT_EQ(pnts[0].m_pnt, 0);
    // The arc: sampled, without its end point.
    EXPECT_EQ(edges[1].start, 1);
    int const arcPts = edges[1].count - 1;
    EXPECT_GT(arcPts, 1);
    Vec3<T> const arcStart = pnts[1].CalcCp();
    EXPECT_EQ(arcStart, kit.store.m_pnts[1].m_pos);
    EXPECT_EQ(loops[0].start, 0);
    EXPECT_EQ(loops[0].count, 1 + arcPts);
    // The square hole: one point per edge.
    EXPECT_EQ(loops[1].start, 1 + arcPts);
    EXPECT_EQ(loops[1].count, 4);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(edges[2 + e].start, 1 + arcPts + e);
        EXPECT_EQ(edges[2 + e].count, 2);
    }
    EXPECT_EQ(pnts.Length(), 1 + arcPts + 4);
    EXPECT_EQ(pnts[loops[1].start + 1].m_pnt, 7);
}

// ---- Point bookkeeping
// ---------------------------------------------------------------------------

TYPED_TEST(FlatEditT, RemapPntLegacyMovesEveryLoopIntoTheTarget) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    Points<T> target;
    Remap<T> remap(target, kit.store, e_RemapCopyAll);
    s->RemapPntLegacy(remap);
    // Each used stored point copied once: four corners and four hole points.
    EXPECT_EQ(target.Length(), 8);
    PntTopo t;
    do {
        int const p = s->Pnt(t);
        ASSERT_GE(p, 0);
        ASSERT_LT(p, target.Length());
        EXPECT_EQ(target.m_pnts[p].m_pos, s->PC(t).CalcCp());
    } while (s->IterElemP(t));
    // Joints stay shared.
    PntTopo end;
    end.m_edg = 0;
    end.m_pt = 1;
    PntTopo next;
    next.m_edg = 1;
    EXPECT_EQ(s->Pnt(end), s->Pnt(next));
}
