// The loop finder in surface mode over the edges of quad and triangle patches: fans in corner
// order, loops around patch boundaries and through inner edges, grouping of connected loops
// and orientation by length.

#include "LoopsTestNet.h"

#include <algorithm>
#include <memory>

namespace {

template <class T>
class LoopsSurfaceTest : public ::testing::Test {};
TYPED_TEST_SUITE(LoopsSurfaceTest, LoopRealTypes);

SurfEtp Se(int elem, int edg) {
    SurfEtp s;
    s.m_elem = elem;
    s.m_ih = 0;
    s.m_edg = edg;
    s.m_orient = e_CwAcw(e_CwAcw::c_undecided);
    return s;
}

template <class T>
std::unique_ptr<Loops<T>> FindSurf(LoopsTestNet<T>& n, DynamicArray<SurfEtp> const& edges,
                                   e_LoopsMode mode) {
    n.Topo();
    auto f = std::make_unique<Loops<T>>(n.E());
    f->template AllocBranchBP<SurfEtp>(edges);
    f->AllocLoops(mode);
    f->AllocIh();
    return f;
}

// The open (boundary) edges of all elements.
template <class T>
DynamicArray<SurfEtp> BoundaryEdges(LoopsTestNet<T>& n) {
    n.Topo();
    DynamicArray<SurfEtp> out;
    for (int el = 0; el < n.E().Length(); ++el)
        for (int e = 0; e < n.E()[el]->EdgCount(0); ++e)
            if (n.m.IsOpenEdg(el, 0, e)) out.Add(Se(el, e), 8);
    return out;
}

// Every branch walked once forward and once backward over all loops.
template <class T>
void ExpectEachBranchTwice(Loops<T> const& f) {
    int const nb = f.branches.Length();
    std::vector<int> fwd(nb, 0), rev(nb, 0);
    for (int k = 0; k < f.loopBranches.Length(); ++k) {
        Branch<T> const& c = f.loopBranches[k];
        ASSERT_GE(c.index, 0);
        ASSERT_LT(c.index, nb);
        ++(c.reversed ? rev : fwd)[c.index];
    }
    for (int b = 0; b < nb; ++b) {
        EXPECT_EQ(fwd[b], 1) << b;
        EXPECT_EQ(rev[b], 1) << b;
    }
    for (int i = 0; i < f.loops.Length(); ++i) {
        if (!f.loops[i].open) {
            EXPECT_TRUE(IsLoopChained(f, i)) << i;
        }
    }
}

} // namespace

// The boundary of a 2 x 2 quad patch is walked once each way; the two loops form one group.
TYPED_TEST(LoopsSurfaceTest, PatchBoundaryLoops) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int g[3][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) g[y][x] = n.P(x, y);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) n.AddQuad(g[y][x], g[y][x + 1], g[y + 1][x + 1], g[y + 1][x]);
    DynamicArray<SurfEtp> const edges = BoundaryEdges(n);
    ASSERT_EQ(edges.Length(), 8);
    for (e_LoopsMode mode : {e_LoopsModeKeep, e_LoopsModeRegion, e_LoopsModeOpen}) {
        auto f = FindSurf(n, edges, mode);
        ASSERT_EQ(f->branches.Length(), 8);
        for (int j = 0; j < 8; ++j) EXPECT_EQ(f->branches[j].index, j);
        ASSERT_EQ(f->loops.Length(), 2);
        ExpectEachBranchTwice(*f);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(f->loops[i].branchIntr.count, 8);
            EXPECT_EQ(f->loops[i].group, 0);
            EXPECT_EQ(f->loops[i].id, i);
        }
        EXPECT_EQ(f->loops[0].next, 1);
        EXPECT_EQ(f->loops[1].prev, 0);
        for (int b = 0; b < 8; ++b) EXPECT_EQ(f->branches[b].group, 0);
        // Equal lengths: the first loop of the group is its outline.
        EXPECT_GT(double(f->loops[0].length), 0.0);
        EXPECT_EQ(double(f->loops[0].length), double(f->loops[1].length));
        EXPECT_EQ(f->loops[0].orient.m_value, 0);
        EXPECT_EQ(f->loops[1].orient.m_value, 1);
        EXPECT_EQ(f->acwLoops.Length(), 1);
        EXPECT_EQ(f->cwLoops.Length(), 1);
        // Plane-mode data stays unset.
        EXPECT_EQ(f->pos2d.Length(), 0);
        EXPECT_EQ(f->loops[0].posIntr.count, 0);
    }
}

// A fan of six triangles around a centre: spokes and rim give the six triangles and the
// outline, as Euler's formula says for a connected plane graph (faces = E - V + 2).
TYPED_TEST(LoopsSurfaceTest, TriangleFanFaces) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const c = n.P(0, 0);
    int rim[6];
    for (int k = 0; k < 6; ++k)
        rim[k] = n.P(std::cos(k * 1.0471975512), std::sin(k * 1.0471975512));
    for (int k = 0; k < 6; ++k) n.AddTri(c, rim[k], rim[(k + 1) % 6]);
    n.Topo();
    // Every spoke once (from the triangle that starts it) and every rim edge.
    DynamicArray<SurfEtp> edges;
    for (int el = 0; el < 6; ++el) {
        for (int e = 0; e < 3; ++e) {
            SurfEtp const s = Se(el, e);
            PntTopo t;
            n.E()[el]->CalcPT(t, el, 0, e, 0);
            int const a = n.E()[el]->Pnt(t);
            int const b = n.E()[el]->EdgEndPnt(s);
            bool const spoke = a == c || b == c;
            if (!spoke || a == c) edges.Add(s, 8);
        }
    }
    ASSERT_EQ(edges.Length(), 12);
    for (e_LoopsMode mode : {e_LoopsModeKeep, e_LoopsModeRegion, e_LoopsModeOpen}) {
        auto f = FindSurf(n, edges, mode);
        EXPECT_EQ(Loops<T>::PntBpIntrBuffM()[c].count, 6);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(Loops<T>::PntBpIntrBuffM()[rim[k]].count, 3);
        ASSERT_EQ(f->loops.Length(), 7);
        ExpectEachBranchTwice(*f);
        std::vector<int> sizes;
        for (int i = 0; i < 7; ++i) {
            sizes.push_back(f->loops[i].branchIntr.count);
            EXPECT_EQ(f->loops[i].group, 0);
        }
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, (std::vector<int>{3, 3, 3, 3, 3, 3, 6}));
    }
}

// The inner cross of a 2 x 2 patch: four arms from the centre ending at the boundary. Mode -1
// walks every arm out and back in one loop, mode 0 removes it, mode 1 keeps it (not one
// simple chain).
TYPED_TEST(LoopsSurfaceTest, InnerCrossOutAndBack) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int g[3][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) g[y][x] = n.P(x, y);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) n.AddQuad(g[y][x], g[y][x + 1], g[y + 1][x + 1], g[y + 1][x]);
    n.Topo();
    int const centre = g[1][1];
    DynamicArray<SurfEtp> edges;
    // Quad 0 (bottom left) holds the arms to the bottom middle and the left middle; quad 3
    // (top right) the arms to the right middle and the top middle.
    for (int el : {0, 3}) {
        for (int e = 0; e < 4; ++e) {
            SurfEtp const s = Se(el, e);
            PntTopo t;
            n.E()[el]->CalcPT(t, el, 0, e, 0);
            if (n.E()[el]->Pnt(t) == centre || n.E()[el]->EdgEndPnt(s) == centre) edges.Add(s, 8);
        }
    }
    ASSERT_EQ(edges.Length(), 4);
    {
        auto f = FindSurf(n, edges, e_LoopsModeKeep);
        EXPECT_EQ(Loops<T>::PntBpIntrBuffM()[centre].count, 4);
        ASSERT_EQ(f->loops.Length(), 1);
        EXPECT_EQ(f->loops[0].branchIntr.count, 8);
        ExpectEachBranchTwice(*f);
        // The arms come one after the other around the centre: out and back, then the next
        // (the trace may start half-way along an arm).
        std::vector<int> const sig = LoopSig(*f, 0);
        ASSERT_EQ(sig.size(), 8u);
        int const off = sig[0] == -sig[1] ? 0 : 1;
        for (size_t k = 0; k < 8; k += 2) EXPECT_EQ(sig[(k + off) % 8], -sig[(k + off + 1) % 8]);
        EXPECT_EQ(f->cwLoops.Length(), 1); // the only loop of its group
    }
    {
        auto f = FindSurf(n, edges, e_LoopsModeRegion);
        EXPECT_EQ(f->loops.Length(), 0);
    }
    {
        auto f = FindSurf(n, edges, e_LoopsModeOpen);
        ASSERT_EQ(f->loops.Length(), 1);
        EXPECT_FALSE(f->loops[0].open);
    }
    // One arm alone is a simple chain: an open loop in mode 1.
    DynamicArray<SurfEtp> one;
    one.Add(edges[0], 1);
    auto f = FindSurf(n, one, e_LoopsModeOpen);
    ASSERT_EQ(f->loops.Length(), 1);
    EXPECT_TRUE(f->loops[0].open);
    EXPECT_EQ(f->openLoops.Length(), 1);
    EXPECT_EQ(f->loops[0].orient.m_value, -1);
}

// Two patches apart: groups 0 and 1 in chain order from loop 0.
TYPED_TEST(LoopsSurfaceTest, SeparatePatchesFormGroups) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int a[4], b[4];
    for (int k = 0; k < 4; ++k) a[k] = n.P(k == 1 || k == 2 ? 1 : 0, k >= 2 ? 1 : 0);
    for (int k = 0; k < 4; ++k) b[k] = n.P(k == 1 || k == 2 ? 6 : 5, k >= 2 ? 1 : 0);
    n.AddQuad(a[0], a[1], a[2], a[3]);
    n.AddQuad(b[0], b[1], b[2], b[3]);
    n.AddTri(a[1], b[0], b[3]); // a triangle joining the two quads, not listed
    DynamicArray<SurfEtp> edges;
    for (int e = 0; e < 4; ++e) edges.Add(Se(0, e), 8);
    for (int e = 0; e < 4; ++e) edges.Add(Se(1, e), 8);
    auto f = FindSurf(n, edges, e_LoopsModeKeep);
    ASSERT_EQ(f->loops.Length(), 4);
    ExpectEachBranchTwice(*f);
    // Chain from loop 0 through the group of quad 0 first.
    std::vector<int> chain;
    for (int li = 0, s = 0; li >= 0 && s < 8; ++s) {
        chain.push_back(li);
        li = f->loops[li].next;
    }
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(f->loops[chain[0]].group, 0);
    EXPECT_EQ(f->loops[chain[1]].group, 0);
    EXPECT_EQ(f->loops[chain[2]].group, 1);
    EXPECT_EQ(f->loops[chain[3]].group, 1);
    for (int b2 = 0; b2 < 8; ++b2) EXPECT_EQ(f->branches[b2].group, b2 < 4 ? 0 : 1);
}
