// The offset-surface records of a run: which surfaces get a record (the surfaces along the
// selected edges and one ring of their neighbours), the record factory, and the edge
// records (one per edge of every record surface, registered on both sides).

#include "geom/offset/OSur.h"

#include "OSurKit.h"
#include "geom/loop/Loops.h"
#include "geom/offset/FOSur.h"
#include "geom/offset/OEdge.h"

#include <set>

namespace {

template <class T>
class OSurTest : public ::testing::Test {};
TYPED_TEST_SUITE(OSurTest, OffsetRealTypes);

template <class T>
struct Run {
    Container<SrcShaElem<T>> srcs;
    Container<ShaEdg<T>> edges;
    DynamicArray<int> surfIdx;
    std::unique_ptr<Loops<T>> loops;

    void Select(Nurbs<T> const& model, std::vector<EdgTopo> const& sel) {
        loops = std::make_unique<Loops<T>>(model.m_elems);
        DynamicArray<EdgTopo> list;
        for (EdgTopo const& e : sel) list.Add(e, 4);
        loops->AllocBranchBP(list);
        OSur<T>::CreateOSurFromLoops(srcs, edges, surfIdx, model, *loops);
    }
    std::vector<int> Listed() const {
        std::vector<int> v;
        for (int i = 0; i < surfIdx.Length(); ++i) v.push_back(surfIdx[i]);
        return v;
    }
    int RecordCount() const {
        int n = 0;
        for (int i = 0; i < srcs.Length(); ++i) n += srcs[i] != nullptr ? 1 : 0;
        return n;
    }
};

} // namespace

TYPED_TEST(OSurTest, FactoryMakesFlatRecordsForFlatSurfacesOnly) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    Container<ShaEdg<T>> edges;
    EXPECT_EQ(OSur<T>::CreateOSur(nullptr, edges), nullptr);
    auto const* s = dynamic_cast<Surface<T> const*>(kit.model.m_elems[1]);
    ASSERT_NE(s, nullptr);
    std::unique_ptr<OSur<T>> r(OSur<T>::CreateOSur(s, edges));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsFlatSur());
    EXPECT_FALSE(r->IsGridSur());
    EXPECT_NE(dynamic_cast<FOSur<T>*>(r.get()), nullptr);
    EXPECT_EQ(r->m_src, s);
    EXPECT_EQ(r->m_sha_edgs, &edges);
    ASSERT_EQ(r->m_edgs.Length(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(r->m_edgs[k].IsSha());
    EXPECT_EQ(&r->Src(), s);
}

TYPED_TEST(OSurTest, SelectedEdgeAndOneRingOfNeighbours) {
    using T = TypeParam;
    SolidKit<T> kit;
    QuadRow(kit, 5);
    // The edge between quads 1 and 2 (quad 1's edge 1 runs x = 2 from y 0 to y 1).
    Run<T> run;
    run.Select(kit.model, {EdgTopo{1, 0, 1}});
    ASSERT_EQ(run.srcs.Length(), 5);
    std::vector<int> const listed = run.Listed();
    // Both sides first (in the order the model reports them), then their neighbours 0 and 3;
    // quad 4, a neighbour's neighbour, gets nothing.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(std::set<int>(listed.begin(), listed.begin() + 2), (std::set<int>{1, 2}));
    EXPECT_EQ(std::set<int>(listed.begin() + 2, listed.end()), (std::set<int>{0, 3}));
    EXPECT_EQ(run.RecordCount(), 4);
    EXPECT_EQ(run.srcs[4], nullptr);
    for (int i : listed) {
        ASSERT_NE(run.srcs[i], nullptr);
        EXPECT_EQ(run.srcs[i]->m_src, kit.model.m_elems[i]);
    }
}

TYPED_TEST(OSurTest, CubeEdgeReachesEveryFace) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    Run<T> run;
    run.Select(kit.model, {EdgTopo{1, 0, 0}});
    std::vector<int> const listed = run.Listed();
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()), (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(run.RecordCount(), 6);
}

TYPED_TEST(OSurTest, NoSelectedEdgeGivesNoRecords) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    Run<T> run;
    run.surfIdx.Add(7, 1); // emptied on entry
    run.Select(kit.model, {});
    EXPECT_EQ(run.surfIdx.Length(), 0);
    EXPECT_EQ(run.srcs.Length(), 6);
    EXPECT_EQ(run.RecordCount(), 0);
}

TYPED_TEST(OSurTest, EdgeOfThreeFacesUsesTheFirstTwo) {
    using T = TypeParam;
    // Three quads hanging from the edge (0,0,0)-(1,0,0): in -y, in +y and up in +z.
    SolidKit<T> kit;
    kit.AddPoints(
        {{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {0, -1, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {0, 0, 1}});
    kit.AddFace({1, 0, 3, 2});
    kit.AddFace({0, 1, 4, 5});
    kit.AddFace({0, 1, 6, 7});
    kit.Done();
    Run<T> run;
    run.Select(kit.model, {EdgTopo{1, 0, 0}});
    Vec2<EdgTopo> sha;
    ASSERT_EQ(kit.model.CalcEdgShaEtpsMax2(sha, EdgTopo{1, 0, 0}), 3);
    std::vector<int> const listed = run.Listed();
    // Only the two reported first; none of the three has an edge with exactly one other
    // element, so the ring adds nothing.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], sha.x.m_elem);
    EXPECT_EQ(listed[1], sha.y.m_elem);
}

TYPED_TEST(OSurTest, EdgeRecordsCoverEveryEdgeOnce) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    Run<T> run;
    run.Select(kit.model, {EdgTopo{1, 0, 0}, EdgTopo{1, 0, 1}});
    KitOp<T> op;
    OEdge<T>::CreateOEdgFromLoops(op, run.edges, run.srcs, *run.loops);
    // Twelve edges of the cube, each made once; the selected ones first, in branch order.
    ASSERT_EQ(run.edges.Length(), 12);
    EXPECT_EQ(op.made, 12);
    EXPECT_GE(run.edges.Capacity(), 24);
    std::vector<int> uses(12, 0);
    for (int i = 0; i < 6; ++i) {
        SrcShaElem<T> const& s = *run.srcs[i];
        for (int k = 0; k < s.m_edgs.Length(); ++k) {
            ASSERT_TRUE(s.m_edgs[k].IsSha()) << "face " << i << " edge " << k;
            ++uses[s.m_edgs[k].m_sha];
        }
    }
    for (int j = 0; j < 12; ++j) {
        EXPECT_EQ(uses[j], 2) << "edge " << j;
        auto const* e = dynamic_cast<OEdge<T> const*>(run.edges[j]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_i, j);
        ASSERT_NE(e->EdgeSeg.m_obj, nullptr);
        EXPECT_EQ(e->EdgeSeg.m_obj->Count(), 2);
        EXPECT_NE(e->m_left_src, nullptr);
        EXPECT_NE(e->m_right_src, nullptr);
        EXPECT_NE(e->m_left.m_elem, e->m_right.m_elem);
    }
    // Branch b is edge record b.
    for (int b = 0; b < 2; ++b) {
        auto const* e = dynamic_cast<OEdge<T> const*>(run.edges[b]);
        EdgTopo const want{1, 0, b};
        bool const onSide = e->m_left.IsEqualEdg(want) || e->m_right.IsEqualEdg(want);
        EXPECT_TRUE(onSide) << "branch " << b;
    }
}

TYPED_TEST(OSurTest, EdgeToASurfaceWithoutRecordIsOneSided) {
    using T = TypeParam;
    SolidKit<T> kit;
    QuadRow(kit, 5);
    Run<T> run;
    run.Select(kit.model, {EdgTopo{1, 0, 1}});
    KitOp<T> op;
    OEdge<T>::CreateOEdgFromLoops(op, run.edges, run.srcs, *run.loops);
    // Quads 0..3 have records: 16 element edges, 3 shared between them.
    ASSERT_EQ(run.edges.Length(), 13);
    int oneSided = 0;
    for (int j = 0; j < run.edges.Length(); ++j) {
        auto const* e = dynamic_cast<OEdge<T> const*>(run.edges[j]);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->EdgeSeg.m_obj, nullptr);
        bool const l = e->m_left_src != nullptr;
        bool const r = e->m_right_src != nullptr;
        EXPECT_TRUE(l || r);
        if (l != r) ++oneSided;
    }
    // 10 open border edges plus the edge between quads 3 and 4 (quad 4 has no record).
    EXPECT_EQ(oneSided, 10);
}

TYPED_TEST(OSurTest, EdgesOfAnUnorientedSurfaceGetTheirSegment) {
    using T = TypeParam;
    SolidKit<T> kit;
    QuadRow(kit, 2, -1); // quad 0 has no orientation
    ASSERT_FALSE(kit.model.m_elems[0]->IsOrient());
    Run<T> run;
    run.Select(kit.model, {EdgTopo{1, 0, 3}});
    ASSERT_NE(run.srcs[0], nullptr);
    ASSERT_NE(run.srcs[1], nullptr);
    KitOp<T> op;
    OEdge<T>::CreateOEdgFromLoops(op, run.edges, run.srcs, *run.loops);
    // Quad 1's four edges (the shared one set up from quad 1, which also registers it in
    // quad 0's table), then quad 0's three others: each of those has its segment but no
    // sides, and quad 0's table does not claim them.
    ASSERT_EQ(run.edges.Length(), 7);
    std::vector<int> bareEdges;
    for (int j = 0; j < run.edges.Length(); ++j) {
        auto const* e = dynamic_cast<OEdge<T> const*>(run.edges[j]);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->EdgeSeg.m_obj, nullptr) << "edge " << j;
        EXPECT_EQ(e->m_i, j);
        if (e->m_left_src == nullptr && e->m_right_src == nullptr) bareEdges.push_back(j);
    }
    ASSERT_EQ(bareEdges.size(), 3u);
    std::vector<int> unclaimed;
    for (int k = 0; k < 4; ++k)
        if (!run.srcs[0]->m_edgs[k].IsSha()) unclaimed.push_back(k);
    ASSERT_EQ(unclaimed, (std::vector<int>{0, 2, 3}));
    for (int b = 0; b < 3; ++b) {
        // The segment is the element's own edge, point for point.
        auto const* e = dynamic_cast<OEdge<T> const*>(run.edges[bareEdges[b]]);
        BaseSegment<T> const* own = kit.model.m_elems[0]->EdgSeg(EdgTopo{0, 0, unclaimed[b]});
        ASSERT_NE(own, nullptr);
        for (int p = 0; p < 2; ++p) EXPECT_EQ(e->EdgeSeg.m_obj->Pnt(p), own->Pnt(p));
    }
}

// ---- Grid surfaces ----------------------------------------------------------------------------

#include "OSurGridKit.h"

TYPED_TEST(OSurTest, GridRowJoinsWholeAndEndsAtFlatSurfaces) {
    using T = TypeParam;
    SolidKit<T> kit;
    // flat 0 | grid 1 | grid 2 | flat 3 | flat 4 | flat 5
    MixedRow(kit, 6, {1, 2});
    ASSERT_EQ(kit.model.m_elems[1]->Type(), e_ElemNurbsSurface);
    Run<T> run;
    run.Select(kit.model, {EdgTopo{0, 0, 1}}); // between flat 0 and grid 1
    std::vector<int> const listed = run.Listed();
    // Both sides; the grid row through grid 1 (grid 2 and flat 3, which ends it); then the
    // ring: flat 4 next to flat 3. Flat 5 is a neighbour's neighbour.
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(std::set<int>(listed.begin(), listed.begin() + 2), (std::set<int>{0, 1}));
    EXPECT_EQ(std::set<int>(listed.begin() + 2, listed.begin() + 4), (std::set<int>{2, 3}));
    EXPECT_EQ(listed[4], 4);
    EXPECT_EQ(run.srcs[5], nullptr);
    for (int i : {1, 2}) {
        ASSERT_NE(run.srcs[i], nullptr);
        EXPECT_TRUE(run.srcs[i]->IsGridSur());
        EXPECT_FALSE(run.srcs[i]->IsFlatSur());
    }
    for (int i : {0, 3, 4}) {
        ASSERT_NE(run.srcs[i], nullptr);
        EXPECT_TRUE(run.srcs[i]->IsFlatSur());
    }

    // Edge records: 5 surfaces of 4 edges, 4 shared between them.
    KitOp<T> op;
    OEdge<T>::CreateOEdgFromLoops(op, run.edges, run.srcs, *run.loops);
    EXPECT_EQ(run.edges.Length(), 16);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(run.srcs[i]->m_edgs[k].IsSha());
}

TYPED_TEST(OSurTest, ClosedGridSurfaceSeamGetsNoEdgeRecord) {
    using T = TypeParam;
    // A square tube as one bilinear NURBS surface closed in U (its first row of points
    // repeated): edges 0 and 2 are the bottom and top rings, edges 1 and 3 the seam.
    SolidKit<T> kit;
    kit.AddPoints(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 5,
                 2);
    for (int r = 0; r < 5; ++r) {
        ids.m_rows[r][0] = r % 4;
        ids.m_rows[r][1] = 4 + r % 4;
    }
    auto* s = new KitNurbs<T>(kit.model.m_points);
    s->AllocGrid(ids, nullptr);
    s->m_elem_i = 0;
    kit.model.m_elems.m_items =
        MoveItemToCont(kit.model.m_elems.m_items, kit.model.m_elems.m_count,
                       kit.model.m_elems.m_capacity, static_cast<Element<T>*>(s), 1);
    kit.Done();
    ASSERT_TRUE(s->IsEdgInner(EdgTopo{0, 0, 1}));
    ASSERT_FALSE(s->IsEdgInner(EdgTopo{0, 0, 0}));

    Run<T> run;
    run.Select(kit.model, {EdgTopo{0, 0, 0}});
    // The row across the seam comes back to the tube and stops there.
    ASSERT_EQ(run.Listed(), (std::vector<int>{0}));
    ASSERT_NE(run.srcs[0], nullptr);
    EXPECT_TRUE(run.srcs[0]->IsGridSur());
    KitOp<T> op;
    OEdge<T>::CreateOEdgFromLoops(op, run.edges, run.srcs, *run.loops);
    EXPECT_EQ(run.edges.Length(), 2);
    SrcShaElem<T> const& t = *run.srcs[0];
    ASSERT_EQ(t.m_edgs.Length(), 4);
    EXPECT_TRUE(t.m_edgs[0].IsSha());
    EXPECT_TRUE(t.m_edgs[2].IsSha());
    EXPECT_FALSE(t.m_edgs[1].IsSha());
    EXPECT_FALSE(t.m_edgs[3].IsSha());
}
