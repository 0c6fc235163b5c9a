// Flat offset-surface records: the chunking of piece buffers, the iso lines across a round
// edge, and the rebuild of faces with holes.

#include "geom/offset/FOSur.h"

#include "PipelineKit.h"
#include "RecordingViewport.h"
#include "geom/segment/LineSegment.h"

namespace {

template <class T>
class FOSurTest : public ::testing::Test {};
TYPED_TEST_SUITE(FOSurTest, OffsetRealTypes);

// A buffer with a segment where the pattern has 1 and a null slot where it has 0.
template <class T>
void Fill(Container<BaseSegment<T>>& buf, std::vector<int> const& pattern) {
    buf.Reset();
    for (int p : pattern) {
        BaseSegment<T>* s =
            p != 0 ? new LineSegment<T>(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0)) : nullptr;
        buf.m_items = MoveItemToCont(buf.m_items, buf.m_count, buf.m_capacity, s, 4);
    }
}

} // namespace

TYPED_TEST(FOSurTest, ChunksOfConsecutiveSegmentsCountCyclically) {
    using T = TypeParam;
    struct Case {
        std::vector<int> pattern;
        std::vector<std::pair<int, int>> chunks;
    };
    std::vector<Case> const cases = {
        {{}, {}},
        {{1, 1, 1}, {{0, 3}}},
        {{0, 0}, {}},
        {{0, 1, 1}, {{1, 2}}},
        {{1, 1, 0}, {{0, 2}}},
        // The run after the last null wraps around to the front.
        {{1, 0, 1, 1, 0, 1}, {{2, 2}, {5, 2}}},
        {{0, 1, 0, 1}, {{1, 1}, {3, 1}}},
        {{1, 0, 0, 1}, {{3, 2}}},
    };
    Container<BaseSegment<T>> buf;
    DynamicArray<Interval> chunks;
    for (Case const& c : cases) {
        Fill(buf, c.pattern);
        chunks.Add(Interval{9, 9}, 1); // emptied on entry
        FOSur<T>::CalcChunksOfSegBuff(chunks, buf);
        ASSERT_EQ(chunks.Length(), static_cast<int>(c.chunks.size()));
        for (int k = 0; k < chunks.Length(); ++k) {
            EXPECT_EQ(chunks[k].start, c.chunks[k].first);
            EXPECT_EQ(chunks[k].count, c.chunks[k].second);
        }
    }
}

TYPED_TEST(FOSurTest, RoundEdgeIsoLinesLeftAndRightAreReversed) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    Container<ShaEdg<T>> edges;
    auto const& top = *dynamic_cast<Surface<T> const*>(kit.model.m_elems[1]);
    FOSur<T> const rec(top, edges);
    Vec3<T> n;
    ASSERT_TRUE(top.CalcSurfNorm(n));
    for (int flag : {0, 1}) {
        SurfEtp e;
        e.m_elem = 1;
        e.m_ih = 0;
        e.m_edg = 0; // (0,0,10) -> (10,0,10)
        e.m_orient = e_CwAcw(flag);
        Container<BaseSegment<T>> left, right;
        Interval const il = rec.CalcREdgIsoSegLeft(left, e, *top.EdgSeg(EdgTopo{1, 0, 0}));
        Interval const ir = rec.CalcREdgIsoSegRight(right, e, *top.EdgSeg(EdgTopo{1, 0, 0}));
        ASSERT_EQ(il.start, 0);
        ASSERT_EQ(il.count, 2); // two distinct points on a straight edge
        ASSERT_EQ(ir.count, 2);
        // The length is the diagonal of the face's box; the lines are perpendicular to the
        // edge, in the face's plane.
        T const L = std::sqrt(T(200));
        for (int i = 0; i < 2; ++i) {
            Vec3<T> a, b, c, d;
            left[i]->CalcCp(a, 0);
            left[i]->CalcCp(b, 1);
            right[i]->CalcCp(c, 0);
            right[i]->CalcCp(d, 1);
            EXPECT_EQ(KeyOf(a), KeyOf(d));
            EXPECT_EQ(KeyOf(b), KeyOf(c));
            EXPECT_NEAR((b - a).Length(), L, T(1e-3));
            EXPECT_NEAR((b - a).Dot(Vec3<T>(1, 0, 0)), T(0), T(1e-3));
            EXPECT_NEAR((b - a).Dot(n), T(0), T(1e-3));
            EXPECT_NEAR(a.y, T(0), T(1e-4));
            EXPECT_NEAR(a.z, T(10), T(1e-4));
        }
        // The point order follows the flag: the source's own order when they agree.
        Vec3<T> a0;
        left[0]->CalcCp(a0, 0);
        bool const same = top.Orient().m_value == flag;
        EXPECT_NEAR(a0.x, same ? T(0) : T(10), T(1e-4));
    }
}

TYPED_TEST(FOSurTest, FaceWithHoleKeepsItsHoleAndRing) {
    using T = TypeParam;
    // A plate in the XY plane: outer square 0..10 with a square hole 4..6, joined to a second
    // plate along x = 10 so that the selected edge is shared.
    SolidKit<T> kit;
    kit.AddPoints({{0, 0, 0},
                   {10, 0, 0},
                   {10, 10, 0},
                   {0, 10, 0},
                   {4, 4, 0},
                   {6, 4, 0},
                   {6, 6, 0},
                   {4, 6, 0},
                   {20, 0, 0},
                   {20, 10, 0}});
    kit.AddFace({0, 1, 2, 3});
    auto* f = dynamic_cast<FlatSurface<T>*>(kit.model.m_elems[0]);
    DynamicArray<int> hole;
    for (int i : {4, 7, 6, 5}) hole.Add(i, 4);
    f->AddLoop(new NurbsCurve<T>(kit.model.m_points, hole, true), 2);
    f->RefreshBox();
    kit.AddFace({1, 8, 9, 2});
    kit.Done();
    FlatRun<T> run;
    run.Run(kit.model, {EdgTopo{0, 0, 1}}, T(1)); // x = 10 edge of the plate with the hole
    // The plate: the part inside the offset (with the hole attached: exactly one outer
    // surface) and the strip; the neighbour likewise.
    int withHole = 0;
    int plate = 0;
    for (int i = 0; i < run.out.Length(); ++i) {
        auto const* g = dynamic_cast<FlatSurface<T> const*>(run.out[i]);
        ASSERT_NE(g, nullptr);
        if (g->m_elem_i != 0) continue;
        ++plate;
        if (g->m_loops.Length() == 2) {
            ++withHole;
            EXPECT_NEAR(LoopArea(*g->m_loops[0]) - LoopArea(*g->m_loops[1]), T(90 - 4), T(1e-3));
        }
    }
    EXPECT_EQ(plate, 2);
    EXPECT_EQ(withHole, 1);
    auto const* rec = dynamic_cast<FOSur<T> const*>(run.srcs[0]);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->OutIntrOuter.count, 1);
    EXPECT_EQ(rec->OutIntrHole.count, 1);
    EXPECT_EQ(rec->BaseOutElem.Length(), 1);
    ASSERT_EQ(rec->BaseEdgChunks.Length(), 8);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(rec->BaseEdgChunks[k].loop, k < 4 ? 0 : 1);
}

TYPED_TEST(FOSurTest, HoleLoopOffsetGivesRingAroundTheHole) {
    using T = TypeParam;
    // A plate with a square hole whose four hole edges are shared with the walls of a
    // pocket; offsetting them widens the hole by d in the plate.
    SolidKit<T> kit;
    kit.AddPoints({{0, 0, 0},
                   {10, 0, 0},
                   {10, 10, 0},
                   {0, 10, 0},
                   {4, 4, 0},
                   {6, 4, 0},
                   {6, 6, 0},
                   {4, 6, 0},
                   {4, 4, -2},
                   {6, 4, -2},
                   {6, 6, -2},
                   {4, 6, -2}});
    kit.AddFace({0, 1, 2, 3});
    auto* f = dynamic_cast<FlatSurface<T>*>(kit.model.m_elems[0]);
    DynamicArray<int> hole;
    for (int i : {4, 7, 6, 5}) hole.Add(i, 4);
    f->AddLoop(new NurbsCurve<T>(kit.model.m_points, hole, true), 2);
    f->RefreshBox();
    // Pocket walls, each running its top edge against the hole.
    kit.AddFace({4, 5, 9, 8});
    kit.AddFace({5, 6, 10, 9});
    kit.AddFace({6, 7, 11, 10});
    kit.AddFace({7, 4, 8, 11});
    kit.Done();
    FlatRun<T> run;
    T const d = T(0.5);
    run.Run(kit.model, {EdgTopo{0, 1, 0}, EdgTopo{0, 1, 1}, EdgTopo{0, 1, 2}, EdgTopo{0, 1, 3}}, d);
    auto const* rec = dynamic_cast<FOSur<T> const*>(run.srcs[0]);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->OutIntrOuter.count, 1);
    EXPECT_EQ(rec->OutIntrHole.count, 1);
    // The plate with the widened hole (area 100 - 9) and the ring around the hole (9 - 4).
    std::multiset<long> areas;
    for (int i = 0; i < run.out.Length(); ++i) {
        auto const* g = dynamic_cast<FlatSurface<T> const*>(run.out[i]);
        ASSERT_NE(g, nullptr);
        if (g->m_elem_i != 0) continue;
        T s = LoopArea(*g->m_loops[0]);
        for (int l = 1; l < g->m_loops.Length(); ++l) s -= LoopArea(*g->m_loops[l]);
        areas.insert(std::lround(s * 1000));
    }
    EXPECT_EQ(areas, (std::multiset<long>{5000, 91000}));
}

TYPED_TEST(FOSurTest, DrawShowsTheOffsetSamplesOfMovedEdges) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    FlatRun<T> run;
    T const d = T(2);
    run.Run(kit.model, {EdgTopo{1, 0, 0}}, d);
    // The top face: one line per sample of its moved edge, from the edge into the face by d
    // (unmoved edges draw their samples in place).
    RecordingViewport<T> vp;
    run.srcs[1]->Draw(vp, nullptr);
    int moved = 0;
    for (auto const& c : vp.m_calls) {
        if (c.kind != RecordingViewport<T>::Line) continue;
        T const len = (c.b - c.a).Length();
        if (len < T(1e-3)) continue;
        ++moved;
        EXPECT_NEAR(len, d, T(1e-3));
        EXPECT_NEAR(c.a.y, T(0), T(1e-3));
        EXPECT_NEAR(c.b.y, d, T(1e-3));
        EXPECT_NEAR(c.b.z, T(10), T(1e-3));
    }
    EXPECT_EQ(moved, 2);
    // The bottom face moved nothing.
    RecordingViewport<T> vb;
    run.srcs[0]->Draw(vb, nullptr);
    for (auto const& c : vb.m_calls) {
        if (c.kind == RecordingViewport<T>::Line) {
            EXPECT_LT((c.b - c.a).Length(), T(1e-3));
        }
    }
}

TYPED_TEST(FOSurTest, UnorientedSurfaceIsLeftOutOfTheRebuild) {
    using T = TypeParam;
    SolidKit<T> kit;
    QuadRow(kit, 3, -1); // quad 0 has no orientation
    FlatRun<T> run;
    run.Run(kit.model, {EdgTopo{1, 0, 1}}, T(0.25)); // between quads 1 and 2
    ASSERT_NE(run.srcs[0], nullptr);
    auto const* r0 = dynamic_cast<FOSur<T> const*>(run.srcs[0]);
    ASSERT_NE(r0, nullptr);
    // Its edges have records with segments (their later steps read them) but the surface
    // itself gets no offset loops and gives no output.
    EXPECT_EQ(r0->OffsetLoops.offsetLoops.Length(), 0);
    int of0 = 0;
    for (int i = 0; i < run.out.Length(); ++i)
        if (run.out[i]->m_elem_i == 0) ++of0;
    EXPECT_EQ(of0, 0);
    for (int j = 0; j < run.edges.Length(); ++j) {
        auto const* e = dynamic_cast<OEdge<T> const*>(run.edges[j]);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->EdgeSeg.m_obj, nullptr);
    }
    // The others are rebuilt: quads 1 and 2 cut back, each in two.
    int of1 = 0, of2 = 0;
    for (int i = 0; i < run.out.Length(); ++i) {
        of1 += run.out[i]->m_elem_i == 1 ? 1 : 0;
        of2 += run.out[i]->m_elem_i == 2 ? 1 : 0;
    }
    EXPECT_EQ(of1, 2);
    EXPECT_EQ(of2, 2);
}

TYPED_TEST(FOSurTest, EmptyRunChangesNothing) {
    using T = TypeParam;
    Container<SrcShaElem<T>> srcs;
    Container<ShaEdg<T>> edges;
    Container<Element<T>> out;
    Points<T> pts;
    GrpNewPntCnt cnt(0);
    OSur<T>::CreateSurfOutFromOSurOEdg(cnt, pts, out, srcs, edges, e_OSegExtendMoveLSeg, true, true,
                                       T(1e-5));
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(cnt.m_next, 0);
}
