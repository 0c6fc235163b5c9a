// The offset-surface pipeline end to end on the flat faces of solids: the output surfaces
// close up (every output edge shared by two output faces, joined at common stored points)
// and the faces beside an offset edge are cut back by exactly the offset distance.

#include "OSurGridKit.h"
#include "PipelineKit.h"

#include <set>

namespace {

template <class T>
class PipelineTest : public ::testing::Test {};
TYPED_TEST_SUITE(PipelineTest, OffsetRealTypes);

template <class T>
T AreaTol() {
    return std::is_same_v<T, float> ? T(1e-3) : T(1e-8);
}

// The areas of the output faces made from one source element, outer loop minus holes.
template <class T>
std::multiset<long> Areas(Container<Element<T>> const& out, int elem) {
    std::multiset<long> a;
    for (int i = 0; i < out.Length(); ++i) {
        auto const* f = dynamic_cast<FlatSurface<T> const*>(out[i]);
        if (f == nullptr || f->m_elem_i != elem) continue;
        T s = LoopArea(*f->m_loops[0]);
        for (int l = 1; l < f->m_loops.Length(); ++l) s -= LoopArea(*f->m_loops[l]);
        a.insert(std::lround(s * 1000));
    }
    return a;
}

template <class T>
int FacesOf(Container<Element<T>> const& out, int elem) {
    int n = 0;
    for (int i = 0; i < out.Length(); ++i)
        if (out[i] != nullptr && out[i]->m_elem_i == elem) ++n;
    return n;
}

// Every joint of every output loop names one stored point on both of its sides, and any two
// output control points at one position name the same point (refresh state and index).
template <class T>
void ExpectWelded(Container<Element<T>> const& out) {
    std::map<PKey, std::pair<int, int>> at;
    for (int i = 0; i < out.Length(); ++i) {
        auto const* f = dynamic_cast<FlatSurface<T> const*>(out[i]);
        ASSERT_NE(f, nullptr);
        for (int l = 0; l < f->m_loops.Length(); ++l) {
            Container<BaseSegment<T>> const& ss = f->m_loops[l]->Seg();
            for (int s = 0; s < ss.Length(); ++s) {
                for (int k : {0, ss[s]->Count() - 1}) {
                    PRef<T> const& p = ss[s]->PC(k);
                    EXPECT_GE(p.m_pnt, 0);
                    Vec3<T> q;
                    ss[s]->CalcCp(q, k);
                    auto const key = KeyOf(q);
                    auto const val = std::make_pair(p.m_refresh, p.m_pnt);
                    auto const it = at.find(key);
                    if (it == at.end())
                        at[key] = val;
                    else
                        EXPECT_EQ(it->second, val);
                }
            }
        }
    }
}

// The positions of all output control points.
template <class T>
std::set<PKey> Positions(Container<Element<T>> const& out) {
    std::set<PKey> s;
    for (int i = 0; i < out.Length(); ++i) {
        auto const* f = dynamic_cast<FlatSurface<T> const*>(out[i]);
        if (f == nullptr) continue;
        for (int l = 0; l < f->m_loops.Length(); ++l) {
            Container<BaseSegment<T>> const& ss = f->m_loops[l]->Seg();
            for (int g = 0; g < ss.Length(); ++g)
                for (int k = 0; k < ss[g]->Count(); ++k) {
                    Vec3<T> q;
                    ss[g]->CalcCp(q, k);
                    s.insert(KeyOf(q));
                }
        }
    }
    return s;
}

template <class T>
PKey K(T x, T y, T z) {
    return KeyOf(Vec3<T>(x, y, z));
}

} // namespace

TYPED_TEST(PipelineTest, CubeOneEdgeCutsBothFacesBackByTheDistance) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    FlatRun<T> run;
    T const d = T(2);
    run.Run(kit.model, {EdgTopo{1, 0, 0}}, d); // top edge (0,0,10)-(10,0,10), shared with front
    OutEdges<T> const oe(run.out);
    EXPECT_TRUE(oe.allFlat);
    EXPECT_TRUE(oe.allClosed);
    EXPECT_TRUE(oe.IsClosedShell());
    ExpectWelded(run.out);
    // Top and front: the part beyond the offset line and the strip; the others one face.
    EXPECT_EQ(run.out.Length(), 8);
    EXPECT_EQ(FacesOf(run.out, 1), 2);
    EXPECT_EQ(FacesOf(run.out, 2), 2);
    for (int e : {0, 3, 4, 5}) EXPECT_EQ(FacesOf(run.out, e), 1);
    EXPECT_EQ(Areas(run.out, 1), (std::multiset<long>{20000, 80000}));
    EXPECT_EQ(Areas(run.out, 2), (std::multiset<long>{20000, 80000}));
    EXPECT_EQ(Areas(run.out, 0), (std::multiset<long>{100000}));
    // The cut points lie exactly d from the edge, on the neighbouring edges.
    std::set<PKey> const pos = Positions(run.out);
    for (PKey const& k : {K<T>(0, d, 10), K<T>(10, d, 10), K<T>(0, 0, 10 - d), K<T>(10, 0, 10 - d)})
        EXPECT_TRUE(pos.count(k) == 1);
    EXPECT_EQ(pos.size(), 12u);
    // The new points are numbered after the model's points and each is used once.
    EXPECT_EQ(run.cnt->m_next, 8 + 4);
}

TYPED_TEST(PipelineTest, CubeTopLoopGivesInnerFaceAndRing) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    FlatRun<T> run;
    T const d = T(1.5);
    run.Run(kit.model, {EdgTopo{1, 0, 0}, EdgTopo{1, 0, 1}, EdgTopo{1, 0, 2}, EdgTopo{1, 0, 3}}, d);
    OutEdges<T> const oe(run.out);
    EXPECT_TRUE(oe.IsClosedShell());
    ExpectWelded(run.out);
    // Top: the inner square and the ring around it (a face with the inner loop as a hole).
    EXPECT_EQ(FacesOf(run.out, 1), 2);
    EXPECT_EQ(Areas(run.out, 1), (std::multiset<long>{49000, 51000}));
    int rings = 0;
    for (int i = 0; i < run.out.Length(); ++i) {
        auto const* f = dynamic_cast<FlatSurface<T> const*>(run.out[i]);
        if (f != nullptr && f->m_elem_i == 1 && f->m_loops.Length() == 2) ++rings;
    }
    EXPECT_EQ(rings, 1);
    // Each side: its strip along the top and the rest.
    for (int e : {2, 3, 4, 5}) {
        EXPECT_EQ(FacesOf(run.out, e), 2);
        EXPECT_EQ(Areas(run.out, e), (std::multiset<long>{15000, 85000}));
    }
    EXPECT_EQ(FacesOf(run.out, 0), 1);
    // The cuts that the two sides at a vertical edge put on it became one point.
    std::set<PKey> const pos = Positions(run.out);
    for (PKey const& k :
         {K<T>(0, 0, 10 - d), K<T>(10, 0, 10 - d), K<T>(10, 10, 10 - d), K<T>(0, 10, 10 - d)})
        EXPECT_TRUE(pos.count(k) == 1);
    EXPECT_EQ(pos.size(), 8u + 4u + 4u);
}

TYPED_TEST(PipelineTest, LBlockTopLoopFollowsTheConcaveCorner) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.LBlock();
    FlatRun<T> run;
    T const d = T(2);
    std::vector<EdgTopo> sel;
    for (int k = 0; k < 6; ++k) sel.push_back(EdgTopo{1, 0, k});
    run.Run(kit.model, sel, d);
    OutEdges<T> const oe(run.out);
    EXPECT_TRUE(oe.allFlat);
    EXPECT_TRUE(oe.IsClosedShell());
    ExpectWelded(run.out);
    EXPECT_EQ(run.out.Length(), 2 + 12 + 1);
    // The L of area 300 offset inwards by 2 has area 16 x 6 + 6 x 10 = 156; the ring the rest.
    EXPECT_EQ(Areas(run.out, 1), (std::multiset<long>{144000, 156000}));
    // The concave corner of the inner L lies at (8, 8).
    std::set<PKey> const pos = Positions(run.out);
    EXPECT_TRUE(pos.count(K<T>(8, 8, 10)) == 1);
    EXPECT_TRUE(pos.count(K<T>(18, 2, 10)) == 1);
    // The side along the profile's long edge (20 long) keeps 20 x 8 and gives a strip 20 x 2.
    EXPECT_EQ(Areas(run.out, 2), (std::multiset<long>{40000, 160000}));
    // The sides at the concave corner (10 long each).
    EXPECT_EQ(Areas(run.out, 5), (std::multiset<long>{20000, 80000}));
    EXPECT_EQ(Areas(run.out, 4), (std::multiset<long>{20000, 80000}));
}

TYPED_TEST(PipelineTest, LBlockConcaveEdgeOnly) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.LBlock();
    FlatRun<T> run;
    T const d = T(3);
    // The top edge along profile edge 2: (20,10)-(10,10), the side face 4.
    run.Run(kit.model, {EdgTopo{1, 0, 2}}, d);
    OutEdges<T> const oe(run.out);
    EXPECT_TRUE(oe.IsClosedShell());
    ExpectWelded(run.out);
    EXPECT_EQ(FacesOf(run.out, 1), 2);
    EXPECT_EQ(FacesOf(run.out, 4), 2);
    EXPECT_EQ(Areas(run.out, 4), (std::multiset<long>{30000, 70000}));
    EXPECT_EQ(Areas(run.out, 1), (std::multiset<long>{30000, 270000}));
    std::set<PKey> const pos = Positions(run.out);
    EXPECT_TRUE(pos.count(K<T>(20, 7, 10)) == 1);
    EXPECT_TRUE(pos.count(K<T>(10, 7, 10)) == 1);
    EXPECT_TRUE(pos.count(K<T>(20, 10, 7)) == 1);
    EXPECT_TRUE(pos.count(K<T>(10, 10, 7)) == 1);
}

TYPED_TEST(PipelineTest, WithoutBaseEdgeSurfacesTheStripsStayOpen) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    FlatRun<T> run;
    T const d = T(2);
    run.Run(kit.model, {EdgTopo{1, 0, 0}}, d, false, e_OSegExtendMove);
    EXPECT_EQ(run.out.Length(), 6);
    OutEdges<T> const oe(run.out);
    EXPECT_FALSE(oe.IsClosedShell());
    ExpectWelded(run.out);
    // The open border is the strip's outline: the two offset lines and the four short pieces
    // of the side edges, each used once; the selected edge itself is gone.
    int once = 0;
    for (auto const& [k, n] : oe.count) {
        EXPECT_TRUE(n == 1 || n == 2);
        if (n == 1) ++once;
    }
    EXPECT_EQ(once, 6);
    EXPECT_EQ(Areas(run.out, 1), (std::multiset<long>{80000}));
    EXPECT_EQ(Areas(run.out, 2), (std::multiset<long>{80000}));
}

TYPED_TEST(PipelineTest, NoSelectedEdgeGivesNoOutput) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    FlatRun<T> run;
    run.Run(kit.model, {}, T(2));
    EXPECT_EQ(run.out.Length(), 0);
    EXPECT_EQ(run.edges.Length(), 0);
}

TYPED_TEST(PipelineTest, OutputFacesKeepTheSourceNormal) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    FlatRun<T> run;
    run.Run(kit.model, {EdgTopo{1, 0, 0}, EdgTopo{4, 0, 1}}, T(1));
    EXPECT_TRUE(OutEdges<T>(run.out).IsClosedShell());
    for (int i = 0; i < run.out.Length(); ++i) {
        auto const* f = dynamic_cast<Surface<T> const*>(run.out[i]);
        ASSERT_NE(f, nullptr);
        Vec3<T> n, m;
        ASSERT_TRUE(f->CalcSurfNorm(n));
        auto const* src = dynamic_cast<Surface<T> const*>(kit.model.m_elems[f->m_elem_i]);
        ASSERT_TRUE(src->CalcSurfNorm(m));
        EXPECT_GT(n.Dot(m), T(0.99));
        EXPECT_EQ(f->Orient().m_value, src->Orient().m_value);
    }
}

TYPED_TEST(PipelineTest, OpenPlateEdgeCutsBothQuads) {
    using T = TypeParam;
    // A flat unit quad joined along x = 1 to a second one, the edge offset by 0.25 into both.
    SolidKit<T> kit;
    QuadRow(kit, 3);
    FlatRun<T> run;
    run.Run(kit.model, {EdgTopo{0, 0, 1}}, T(0.25));
    EXPECT_EQ(FacesOf(run.out, 0), 2);
    EXPECT_EQ(FacesOf(run.out, 1), 2);
    EXPECT_EQ(FacesOf(run.out, 2), 1);
    EXPECT_EQ(Areas(run.out, 0), (std::multiset<long>{250, 750}));
    EXPECT_EQ(Areas(run.out, 1), (std::multiset<long>{250, 750}));
    ExpectWelded(run.out);
    // Open plate: its outline is used once, every inner edge twice.
    OutEdges<T> const oe(run.out);
    int once = 0;
    for (auto const& [k, n] : oe.count) {
        EXPECT_TRUE(n == 1 || n == 2);
        if (n == 1) ++once;
    }
    // Outline of the 3 x 1 plate: bottom and top split at 0.75, 1, 1.25, 2 and 3; two ends.
    EXPECT_EQ(once, 2 * 5 + 2);
}

TYPED_TEST(PipelineTest, EdgeBetweenFlatAndGridSurface) {
    using T = TypeParam;
    // flat 0 | grid 1 | flat 2 | flat 3: the edge between flat 0 and grid 1 is offset. The
    // flat side is cut back and rebuilt, the grid side is cut into two patches by the grid
    // record (the grid offset tests check those patches and their welding in detail), and the
    // faces beyond are copied whole.
    SolidKit<T> kit;
    MixedRow(kit, 4, {1});
    // A grid surface read from a model carries its iso-parameter lists; the kit's gets them
    // here (without them the grid record has no iso lines to cut and reports failure).
    for (int i = 0; i < kit.model.m_elems.Length(); ++i)
        if (auto* g = dynamic_cast<GridSurface<T>*>(kit.model.m_elems[i]))
            if (g->m_iso_u.Length() == 0) g->AllocIso(1);
    FlatRun<T> run;
    run.Run(kit.model, {EdgTopo{0, 0, 1}}, T(0.25));
    ASSERT_NE(run.srcs[1], nullptr);
    EXPECT_TRUE(run.srcs[1]->IsGridSur());
    EXPECT_EQ(FacesOf(run.out, 0), 2);
    EXPECT_EQ(Areas(run.out, 0), (std::multiset<long>{250, 750}));
    EXPECT_EQ(FacesOf(run.out, 1), 2);
    EXPECT_EQ(FacesOf(run.out, 2), 1);
    EXPECT_EQ(FacesOf(run.out, 3), 1);
}

TYPED_TEST(PipelineTest, OffsetOperationProtocolCutsOneSideOfAClosedLoop) {
    using T = TypeParam;
    // As the offset-edge operation drives it: loops in mode 1 over the selected edges, one
    // value run per branch (one value per distinct edge point), offsets with "Side" 0, then
    // the pipeline with joint mode 1 and base-edge surfaces. A closed loop is offset to one
    // side only: either the top face shrinks, or the four side faces are cut below it.
    SolidKit<T> kit;
    kit.Cube();
    T const d = T(1.5);
    Loops<T> loops(kit.model.m_elems);
    DynamicArray<EdgTopo> list;
    for (int k = 0; k < 4; ++k) list.Add(EdgTopo{1, 0, k}, 4);
    loops.AllocBranchBP(list);
    loops.AllocLoops(e_LoopsModeOpen);
    loops.AllocIh();
    ASSERT_GE(loops.loops.Length(), 1);
    DArIntrDAr<T> values;
    for (int b = 0; b < 4; ++b) values.AddIntr2Item(d, d, 4, 8);

    Container<SrcShaElem<T>> srcs;
    Container<ShaEdg<T>> edges;
    DynamicArray<int> surfIdx;
    KitOp<T> op;
    OSur<T>::CreateOSurFromLoops(srcs, edges, surfIdx, kit.model, loops);
    OEdge<T>::CreateOEdgFromLoops(op, edges, srcs, loops);
    OEdge<T>::AllocOffsetsSide(edges, loops, values, 0);
    GrpNewPntCnt cnt(kit.model.m_points.Length());
    Container<Element<T>> out;
    OSur<T>::CreateSurfOutFromOSurOEdg(cnt, kit.model.m_points, out, srcs, edges,
                                       e_OSegExtendMoveLSeg, true, true, FlatRun<T>::Tol());
    for (int i = 0; i < srcs.Length(); ++i)
        if (auto* r = dynamic_cast<OSur<T>*>(srcs[i])) r->AlignSurfOut(out);

    EXPECT_TRUE(OutEdges<T>(out).IsClosedShell());
    ExpectWelded(out);
    bool const topCut = FacesOf(out, 1) == 2;
    if (topCut) {
        EXPECT_EQ(Areas(out, 1), (std::multiset<long>{49000, 51000}));
        for (int e : {2, 3, 4, 5}) EXPECT_EQ(FacesOf(out, e), 1);
    } else {
        EXPECT_EQ(FacesOf(out, 1), 1);
        for (int e : {2, 3, 4, 5}) EXPECT_EQ(Areas(out, e), (std::multiset<long>{15000, 85000}));
    }
    EXPECT_EQ(FacesOf(out, 0), 1);
}

TEST(PipelineGrpNewPntCnt, MergeGroupsJoinsGroupsAndRejectsOtherIndexes) {
    GrpNewPntCnt cnt(10);
    EXPECT_EQ(cnt.Next(), 10);
    EXPECT_EQ(cnt.Next(), 11);
    EXPECT_EQ(cnt.Next(), 12);
    EXPECT_EQ(cnt.Next(), 13);
    for (int i = 10; i < 14; ++i) EXPECT_EQ(cnt.Group(i), -1);
    // Only new points handed out by this counter take part.
    EXPECT_FALSE(cnt.MergeGroups(9, 10));
    EXPECT_FALSE(cnt.MergeGroups(10, 14));
    EXPECT_FALSE(cnt.MergeGroups(-1, 11));
    EXPECT_EQ(cnt.Group(9), -1);
    EXPECT_EQ(cnt.Group(14), -1);
    // Two points without a group get a new common one.
    ASSERT_TRUE(cnt.MergeGroups(10, 11));
    int const g = cnt.Group(10);
    EXPECT_GE(g, 0);
    EXPECT_EQ(cnt.Group(11), g);
    // A point without a group takes the other's, from either side.
    ASSERT_TRUE(cnt.MergeGroups(12, 11));
    EXPECT_EQ(cnt.Group(12), g);
    // Two groups: b's whole group moves into a's.
    EXPECT_EQ(cnt.Next(), 14);
    EXPECT_EQ(cnt.Next(), 15);
    ASSERT_TRUE(cnt.MergeGroups(14, 15));
    int const h = cnt.Group(14);
    EXPECT_NE(h, g);
    ASSERT_TRUE(cnt.MergeGroups(14, 10));
    for (int i : {10, 11, 12, 14, 15}) EXPECT_EQ(cnt.Group(i), h);
    EXPECT_EQ(cnt.Group(13), -1);
    // Merging within one group changes nothing.
    ASSERT_TRUE(cnt.MergeGroups(11, 12));
    for (int i : {10, 11, 12, 14, 15}) EXPECT_EQ(cnt.Group(i), h);
}
