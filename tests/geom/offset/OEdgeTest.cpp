// Offset-edge records: set-up from an element edge, offset values, cuts from flat and grid offset
// surfaces, the unification of cuts along an edge and along a row, the division into output
// segments, the per-side output copies and the row pass.

#include "geom/offset/OEdge.h"

#include "base/DArIntrDAr.h"
#include "cell/EnumICell.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/SrcShaElem.h"
#include "geom/elem/Triangle.h"
#include "geom/loop/Loops.h"
#include "geom/segment/GrpNewPntCnt.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

template <class T>
Vec3<T> V(double x, double y, double z = 0) {
    return Vec3<T>(T(x), T(y), T(z));
}

template <class T>
double Dist(Vec3<T> const& a, Vec3<T> const& b) {
    double const dx = double(a.x) - double(b.x);
    double const dy = double(a.y) - double(b.y);
    double const dz = double(a.z) - double(b.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

template <class T>
double OEdgeEps() {
    return std::is_same_v<T, float> ? 1e-4 : 1e-9;
}

template <class X>
void Push(Container<X>& c, X* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 4);
}

// An edge record over the shared value array whose edge segment is given directly.
template <class T>
OEdge<T>* EdgeOver(DynamicArray<T>& values, BaseSegment<T>* seg) {
    auto* e = new OEdge<T>(values);
    seg->AllocLength(OEdge<T>::Tol());
    e->EdgeSeg.m_obj = seg;
    return e;
}

template <class T>
class OEdgeTest : public ::testing::Test {};
using RealTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(OEdgeTest, RealTypes);

TYPED_TEST(OEdgeTest, NewRecordHoldsNothing) {
    using T = TypeParam;
    DynamicArray<T> values;
    OEdge<T> const e(values);
    EXPECT_EQ(e.OffsetVal, &values);
    EXPECT_EQ(e.EdgeSeg.m_obj, nullptr);
    EXPECT_EQ(e.OffsetIntrPos.start, -1);
    EXPECT_EQ(e.OffsetIntrPos.count, 0);
    EXPECT_EQ(e.OffsetIntrNeg.start, -1);
    EXPECT_FALSE(e.RowUnified);
    EXPECT_FALSE(e.RowRefined);
    EXPECT_EQ(e.Cuts.Length(), 0);
    EXPECT_EQ(e.CutRefStart.Length(), 0);
    EXPECT_EQ(e.CutRefEnd.Length(), 0);
    EXPECT_EQ(e.SegOut.Length(), 0);
    EXPECT_EQ(e.LeftOSur(), nullptr);
    EXPECT_EQ(e.RightOSur(), nullptr);
}

// One run of values per case, for an edge of two distinct points.
TYPED_TEST(OEdgeTest, OffsetRunsBySideOrientationAndDirection) {
    using T = TypeParam;
    struct Case {
        int side;
        int orient;
        int dir;
        std::vector<double> run;
        std::vector<double> appended; // empty: nothing appended
        int which;                    // 1 positive run, -1 negative run, 0 none
    };
    std::vector<Case> const cases = {
        {0, 0, 0, {1, -2}, {1, 0}, 1},      // clockwise: negatives dropped
        {0, 0, 0, {-1, 2}, {0, 2}, 0},      // clockwise, first becomes 0: no run
        {0, 1, 0, {1, 2}, {-0.0, -0.0}, 0}, // anticlockwise, all positive: all (negative) zero
        {0, 1, 0, {-1, -2}, {1, 2}, 1},     // anticlockwise: negatives negated
        {0, 1, 1, {-1, -3}, {-3, -1}, -1},  // and backwards: reversed and negated
        {1, 1, 0, {1, 2}, {1, 2}, 1},       // side 1 keeps the values
        {1, 0, 1, {1, 2}, {-2, -1}, -1},    // side 1 backwards
        {0, -1, 0, {-1, 2}, {-1, 2}, -1},   // open chain: the values stay
        {0, 0, 0, {0, 5}, {}, 0},           // first value 0: the edge is not offset
        {0, 0, 0, {1, 2, 3}, {}, 0},        // run length differs from the edge
    };
    for (Case const& k : cases) {
        DynamicArray<T> values;
        std::unique_ptr<OEdge<T>> e(EdgeOver(values, new LineSegment<T>(V<T>(0, 0), V<T>(4, 0))));
        DynamicArray<T> src;
        src.Add(T(99), 4); // the run need not start at 0
        for (double v : k.run) src.Add(T(v), 4);
        Interval const iv{1, static_cast<int>(k.run.size())};
        IntrArr<T, DynamicArray<T>> const run{src, iv};
        e->AllocOEdgOffsetsFast(run, static_cast<e_FwdRev>(k.dir), e_CwAcw(k.orient),
                                ec_OSide(k.side), 16);
        // The shared array is reserved once a run of the edge's length arrives.
        if (k.run.size() == 2) {
            EXPECT_GE(values.Capacity(), 16);
        } else {
            EXPECT_EQ(values.Capacity(), 0);
        }
        ASSERT_EQ(values.Length(), static_cast<int>(k.appended.size())) << k.side << k.orient;
        for (int m = 0; m < values.Length(); ++m) {
            EXPECT_EQ(double(values[m]), k.appended[m]);
            EXPECT_EQ(std::signbit(double(values[m])), std::signbit(k.appended[m]));
        }
        Interval const& pos = e->OffsetIntrPos;
        Interval const& neg = e->OffsetIntrNeg;
        EXPECT_EQ(pos.count > 0, k.which == 1);
        EXPECT_EQ(neg.count > 0, k.which == -1);
        if (k.which == 1) {
            EXPECT_EQ(pos.start, 0);
            EXPECT_EQ(pos.count, 2);
        }
    }
}

// The operation's pass over the loops: an open chain of one edge walked there and back.
TYPED_TEST(OEdgeTest, OpenChainIsOffsetOnItsFirstPassWithSideZero) {
    using T = TypeParam;
    for (int side : {0, 1}) {
        DynamicArray<T> values;
        Container<ShaEdg<T>> edges;
        Push<ShaEdg<T>>(edges, EdgeOver(values, new LineSegment<T>(V<T>(0, 0), V<T>(4, 0))));
        DArIntrDAr<T> dists;
        dists.AddIntr2Item(T(2), T(3), 4, 4);
        Container<Element<T>> noElems;
        Loops<T> loops(noElems);
        Branch<T> fwd;
        fwd.index = 0;
        fwd.reversed = 0;
        fwd.pntCount = 2;
        Branch<T> back = fwd;
        back.reversed = 1;
        loops.loopBranches.Add(fwd, 4);
        loops.loopBranches.Add(back, 4);
        Loop<T> L;
        L.branchIntr = Interval{0, 2};
        L.orient = e_CwAcw(-1);
        loops.loops.Add(L, 4);
        OEdge<T>::AllocOffsets(edges, loops, dists, ec_OSide(side));
        auto const* e = static_cast<OEdge<T> const*>(edges[0]);
        EXPECT_GE(values.Capacity(), 4);
        if (side == 0) {
            ASSERT_EQ(values.Length(), 2);
            EXPECT_EQ(e->OffsetIntrPos.start, 0);
            EXPECT_EQ(e->OffsetIntrNeg.count, 0);
        } else {
            ASSERT_EQ(values.Length(), 4);
            EXPECT_EQ(e->OffsetIntrPos.start, 0);
            EXPECT_EQ(e->OffsetIntrNeg.start, 2);
            EXPECT_EQ(values[2], T(-3));
            EXPECT_EQ(values[3], T(-2));
        }
    }
    // A damaged value run (beyond the values) or a record naming no edge gives nothing.
    DynamicArray<T> values;
    Container<ShaEdg<T>> edges;
    Push<ShaEdg<T>>(edges, EdgeOver(values, new LineSegment<T>(V<T>(0, 0), V<T>(4, 0))));
    DArIntrDAr<T> dists;
    dists.AddIntr2Item(T(2), T(3), 4, 4);
    dists.m_intervals[0] = Interval{1, 5};
    Container<Element<T>> noElems;
    Loops<T> loops(noElems);
    Branch<T> b;
    b.index = 0;
    b.pntCount = 2;
    loops.loopBranches.Add(b, 4);
    b.index = 7;
    loops.loopBranches.Add(b, 4);
    Loop<T> L;
    L.branchIntr = Interval{0, 9};
    L.orient = e_CwAcw(0);
    loops.loops.Add(L, 4);
    OEdge<T>::AllocOffsets(edges, loops, dists, ec_OSide(1));
    EXPECT_EQ(values.Length(), 0);
}

TYPED_TEST(OEdgeTest, FlatSurfaceCutsAreProjectedMergedAndSorted) {
    using T = TypeParam;
    DynamicArray<T> values;
    std::unique_ptr<OEdge<T>> e(EdgeOver(values, new LineSegment<T>(V<T>(0, 0), V<T>(10, 0))));
    GrpNewPntCnt cnt(100);
    T const tol = T(1e-3);

    PntPos<T> p1;
    p1.AllocCpPnt(V<T>(8, 0), cnt.Next());
    EXPECT_TRUE(e->AddCuts_FOSUR(cnt, p1, tol));
    PntPos<T> p2;
    p2.AllocCpPnt(V<T>(3, 0.0001), cnt.Next());
    EXPECT_TRUE(e->AddCuts_FOSUR(cnt, p2, tol));
    ASSERT_EQ(e->Cuts.Length(), 2);
    // Sorted by parameter, each with its point.
    EXPECT_NEAR(double(e->Cuts[0].t), 0.3, OEdgeEps<T>() * 10);
    EXPECT_EQ(e->Cuts[0].newPnt, 101);
    EXPECT_NEAR(double(e->Cuts[1].t), 0.8, OEdgeEps<T>() * 10);
    EXPECT_EQ(e->Cuts[1].newPnt, 100);

    // Within the tolerance of a cut: p takes the cut's point and the groups merge.
    PntPos<T> p3;
    p3.AllocCpPnt(V<T>(3.0005, 0.0002), cnt.Next());
    EXPECT_TRUE(e->AddCuts_FOSUR(cnt, p3, tol));
    EXPECT_EQ(e->Cuts.Length(), 2);
    EXPECT_EQ(p3.m_pnt, 101);
    EXPECT_EQ(p3.m_refresh, 3);
    EXPECT_GE(cnt.Group(101), 0);
    EXPECT_EQ(cnt.Group(101), cnt.Group(102));

    // The same stored point again: already there.
    PntPos<T> p4;
    p4.AllocCpPnt(V<T>(5, 0), 100);
    EXPECT_FALSE(e->AddCuts_FOSUR(cnt, p4, tol));
    // Off the edge: the projection fails and nothing is added.
    PntPos<T> p5;
    p5.AllocCpPnt(V<T>(5, 2), cnt.Next());
    EXPECT_FALSE(e->AddCuts_FOSUR(cnt, p5, tol));
    EXPECT_EQ(e->Cuts.Length(), 2);
    // A point without a stored index is not "the same point" as a cut without one.
    PntPos<T> p6;
    p6.AllocCp(V<T>(6, 0));
    EXPECT_TRUE(e->AddCuts_FOSUR(cnt, p6, tol));
    PntPos<T> p7;
    p7.AllocCp(V<T>(6, 0));
    EXPECT_TRUE(e->AddCuts_FOSUR(cnt, p7, tol));
    EXPECT_EQ(e->Cuts.Length(), 3);
    EXPECT_EQ(p7.m_pnt, -1);
    EXPECT_EQ(p7.m_refresh, -1);
}

// Grid cuts measured from the edge's start and end: shared by the tests below.
template <class T>
struct GridEnds {
    DynamicArray<T> values;
    std::unique_ptr<OEdge<T>> e;
    LineSegment<T> iso{V<T>(0, 0), V<T>(10, 0)}; // the grid surface's boundary iso line
    std::vector<std::unique_ptr<SegCut<T, Vec3<T>>>> cuts;
    NewPntCnt cnt{0};

    explicit GridEnds(double len = 10) {
        iso.AllocLine(V<T>(0, 0), V<T>(len, 0));
        iso.AllocLength(OEdge<T>::Tol());
        e.reset(EdgeOver(values, new LineSegment<T>(V<T>(0, 0), V<T>(len, 0))));
    }
    // A grid cut at distance d from the start (side 0) or from the end (side 1), point idx.
    SegCut<T, Vec3<T>>& Add(int side, double d, int idx) {
        auto c = std::make_unique<SegCut<T, Vec3<T>>>();
        c->side = side;
        c->newPnt = idx;
        c->ResizeOffset(iso, T(d), idx);
        e->AddCuts_GOSUR(cnt, *c, iso, e_Fwd, T(1e-5));
        cuts.push_back(std::move(c));
        return *cuts.back();
    }
};

TYPED_TEST(OEdgeTest, GridCutsGoToTheEndTheirFlagNames) {
    using T = TypeParam;
    GridEnds<T> g;
    g.Add(0, 2, 1);
    g.Add(1, 3, 2);
    g.Add(0, 1, 3);
    ASSERT_EQ(g.e->CutRefStart.Length(), 2);
    ASSERT_EQ(g.e->CutRefEnd.Length(), 1);
    EXPECT_EQ(g.e->CutRefStart[0]->cut, g.cuts[0].get());
    EXPECT_EQ(g.e->CutRefStart[1]->cut, g.cuts[2].get());
    EXPECT_EQ(g.e->CutRefEnd[0]->cut, g.cuts[1].get());
    EXPECT_EQ(g.e->CutRefEnd[0]->seg, &g.iso);
    // Seen from an edge that runs against the iso line, the flags swap ends.
    SegCut<T, Vec3<T>> c;
    c.side = 1;
    g.e->AddCuts_GOSUR(g.cnt, c, g.iso, e_Rev, T(1e-5));
    EXPECT_EQ(g.e->CutRefStart.Length(), 3);
}

// Two grid cuts at each end whose distances overlap collapse into one point at the
// proportional split; below the length each end takes its larger distance and one index.
TYPED_TEST(OEdgeTest, GridCutsAtBothEndsCollapseOrAlign) {
    using T = TypeParam;
    {
        GridEnds<T> g;
        g.Add(0, 6, 1);
        g.Add(0, 4, 2);
        g.Add(1, 6, 3);
        g.Add(1, 5, 4);
        g.e->UnifyGSurCuts(T(1e-5));
        // e = 6 / (6 + 6) * 10 = 5: every cut at x = 5 with the first start cut's point.
        for (auto const& c : g.cuts) {
            EXPECT_NEAR(Dist(c->pos, V<T>(5, 0)), 0.0, OEdgeEps<T>() * 10);
            EXPECT_EQ(c->newPnt, 1);
            EXPECT_NEAR(double(c->dist), 5.0, OEdgeEps<T>() * 10);
        }
        // No own cuts were there: one is added for each end, at the same point and parameter.
        ASSERT_EQ(g.e->Cuts.Length(), 2);
        EXPECT_EQ(g.e->Cuts[0].t, g.e->Cuts[1].t);
        EXPECT_EQ(g.e->Cuts[0].newPnt, 1);
        EXPECT_EQ(g.e->Cuts[1].newPnt, 1);
    }
    {
        GridEnds<T> g;
        g.Add(0, 2, 1);
        g.Add(0, 3, 2);
        g.Add(1, 1, 3);
        g.Add(1, 2, 4);
        g.e->UnifyGSurCuts(T(1e-5));
        EXPECT_NEAR(Dist(g.cuts[0]->pos, V<T>(3, 0)), 0.0, OEdgeEps<T>() * 10);
        EXPECT_NEAR(Dist(g.cuts[1]->pos, V<T>(3, 0)), 0.0, OEdgeEps<T>() * 10);
        EXPECT_EQ(g.cuts[0]->newPnt, 1);
        EXPECT_EQ(g.cuts[1]->newPnt, 1);
        EXPECT_NEAR(Dist(g.cuts[2]->pos, V<T>(8, 0)), 0.0, OEdgeEps<T>() * 10);
        EXPECT_NEAR(Dist(g.cuts[3]->pos, V<T>(8, 0)), 0.0, OEdgeEps<T>() * 10);
        EXPECT_EQ(g.cuts[2]->newPnt, 3);
        EXPECT_EQ(g.cuts[3]->newPnt, 3);
        ASSERT_EQ(g.e->Cuts.Length(), 2);
        EXPECT_NEAR(Dist(g.e->Cuts[0].pos, V<T>(3, 0)), 0.0, OEdgeEps<T>() * 10);
        EXPECT_EQ(g.e->Cuts[0].side, 0);
        EXPECT_NEAR(Dist(g.e->Cuts[1].pos, V<T>(8, 0)), 0.0, OEdgeEps<T>() * 10);
        EXPECT_EQ(g.e->Cuts[1].side, 1);
        EXPECT_EQ(g.e->Cuts[1].newPnt, 3);
    }
}

// The split of overlapping ends divides by the sum of the two distances; when both are 0 (an
// edge shorter than the tolerance) the ends meet in the middle instead of at no number.
TYPED_TEST(OEdgeTest, OverlapWithBothDistancesZeroSplitsInTheMiddle) {
    using T = TypeParam;
    GridEnds<T> g(2e-6);
    g.Add(0, 0, 1);
    g.Add(0, 0, 2);
    g.Add(1, 0, 3);
    g.Add(1, 0, 4);
    g.e->UnifyGSurCuts(T(1e-5));
    for (auto const& c : g.cuts) {
        EXPECT_TRUE(std::isfinite(double(c->t)));
        EXPECT_TRUE(std::isfinite(double(c->pos.x)));
        EXPECT_NEAR(double(c->pos.x), 1e-6, 1e-7);
        EXPECT_NEAR(double(c->dist), 1e-6, 1e-7);
        EXPECT_EQ(c->newPnt, 1);
    }
    for (int k = 0; k < g.e->Cuts.Length(); ++k) EXPECT_TRUE(std::isfinite(double(g.e->Cuts[k].t)));
}

TYPED_TEST(OEdgeTest, GridCutsTakeTheOwnCuts) {
    using T = TypeParam;
    {
        // Two own cuts in descending parameter order: the start cut still takes the smaller.
        GridEnds<T> g;
        auto& a = g.e->Cuts.AddEmptyM(4);
        a.t = T(0.7);
        a.pos = V<T>(7, 0);
        a.newPnt = 17;
        auto& b = g.e->Cuts.AddEmptyM(4);
        b.t = T(0.2);
        b.pos = V<T>(2, 0);
        b.newPnt = 12;
        g.Add(0, 1, 1);
        g.Add(1, 1, 2);
        g.e->UnifyGSurCuts(T(1e-5));
        EXPECT_NEAR(double(g.cuts[0]->dist), 2.0, OEdgeEps<T>() * 10);
        EXPECT_EQ(g.cuts[0]->newPnt, 12);
        EXPECT_NEAR(Dist(g.cuts[0]->pos, V<T>(2, 0)), 0.0, OEdgeEps<T>() * 10);
        EXPECT_NEAR(double(g.cuts[1]->dist), 3.0, OEdgeEps<T>() * 10);
        EXPECT_EQ(g.cuts[1]->newPnt, 17);
        EXPECT_NEAR(Dist(g.cuts[1]->pos, V<T>(7, 0)), 0.0, OEdgeEps<T>() * 10);
    }
    {
        // One own cut and one end cut: the end cut moves onto it.
        GridEnds<T> g;
        auto& a = g.e->Cuts.AddEmptyM(4);
        a.t = T(0.6);
        a.pos = V<T>(6, 0);
        a.newPnt = 9;
        g.Add(1, 1, 2);
        g.e->UnifyGSurCuts(T(1e-5));
        EXPECT_NEAR(double(g.cuts[0]->dist), 4.0, OEdgeEps<T>() * 10);
        EXPECT_EQ(g.cuts[0]->newPnt, 9);
        EXPECT_NEAR(Dist(g.cuts[0]->pos, V<T>(6, 0)), 0.0, OEdgeEps<T>() * 10);
        EXPECT_EQ(g.e->Cuts.Length(), 1);
    }
    {
        // More than two grid cuts at one end: nothing happens.
        GridEnds<T> g;
        g.Add(0, 1, 1);
        g.Add(0, 2, 2);
        g.Add(0, 3, 3);
        g.e->UnifyGSurCuts(T(1e-5));
        EXPECT_NEAR(double(g.cuts[0]->dist), 1.0, OEdgeEps<T>());
        EXPECT_EQ(g.e->Cuts.Length(), 0);
    }
}

// A row of three edges with 0, 2 and 1 own cuts; the middle edge runs against the row.
TYPED_TEST(OEdgeTest, RowUnificationGivesEveryEdgeTheSameCuts) {
    using T = TypeParam;
    DynamicArray<T> values;
    Container<ShaEdg<T>> edges;
    for (int k = 0; k < 3; ++k)
        Push<ShaEdg<T>>(edges, EdgeOver(values, new LineSegment<T>(V<T>(0, k), V<T>(10, k))));
    auto edge = [&](int k) { return static_cast<OEdge<T>*>(edges[k]); };
    auto addCut = [&](int k, double t, int idx) {
        auto& c = edge(k)->Cuts.AddEmptyM(4);
        c.t = T(t);
        edge(k)->EdgeSeg.m_obj->CalcPnt(c.pos, c.t);
        c.newPnt = idx;
    };
    addCut(1, 0.25, 1); // row parameter 0.75 (reversed)
    addCut(1, 0.6, 2);  // row parameter 0.4
    addCut(2, 0.35, 3);
    DynamicArray<FwdEdgI> row;
    row.Add(FwdEdgI{0, 0}, 4);
    row.Add(FwdEdgI{1, 1}, 4);
    row.Add(FwdEdgI{2, 0}, 4);
    NewPntCnt cnt(50);
    DynamicArray<T> acc;
    for (int k = 0; k < 3; ++k) OEdge<T>::UnifyCutsFnc(cnt, acc, edges, row, k);
    acc.ReAlloc(0);
    for (int k = 2; k >= 0; --k) OEdge<T>::UnifyCutsFnc(cnt, acc, edges, row, k);

    for (int k = 0; k < 3; ++k) ASSERT_EQ(edge(k)->Cuts.Length(), 2) << k;
    // Edge 0 takes the middle edge's row parameters 0.4 and 0.75 with new points.
    EXPECT_NEAR(double(edge(0)->Cuts[0].t), 0.4, OEdgeEps<T>());
    EXPECT_NEAR(double(edge(0)->Cuts[1].t), 0.75, OEdgeEps<T>());
    EXPECT_EQ(edge(0)->Cuts[0].newPnt, 51);
    EXPECT_EQ(edge(0)->Cuts[1].newPnt, 52);
    EXPECT_EQ(edge(0)->Cuts[0].side, -1);
    EXPECT_EQ(edge(0)->Cuts[0].dist, std::numeric_limits<T>::max());
    EXPECT_NEAR(Dist(edge(0)->Cuts[0].pos, V<T>(4, 0)), 0.0, OEdgeEps<T>() * 10);
    // Edge 2 keeps its 0.35 (nearest to 0.4) and gets 0.75.
    EXPECT_NEAR(double(edge(2)->Cuts[0].t), 0.35, OEdgeEps<T>());
    EXPECT_EQ(edge(2)->Cuts[0].newPnt, 3);
    EXPECT_NEAR(double(edge(2)->Cuts[1].t), 0.75, OEdgeEps<T>());
    EXPECT_EQ(edge(2)->Cuts[1].newPnt, 50);
    // The middle edge is unchanged, its cuts still sorted by its own parameter.
    EXPECT_NEAR(double(edge(1)->Cuts[0].t), 0.25, OEdgeEps<T>());
    EXPECT_EQ(edge(1)->Cuts[0].newPnt, 1);
    EXPECT_EQ(cnt.m_next, 53);
    // The accumulator ends with the first edge's row parameters.
    ASSERT_EQ(acc.Length(), 2);
    EXPECT_NEAR(double(acc[0]), 0.4, OEdgeEps<T>());
    // A row position naming no edge leaves the accumulator alone.
    row.Add(FwdEdgI{9, 0}, 4);
    OEdge<T>::UnifyCutsFnc(cnt, acc, edges, row, 3);
    OEdge<T>::UnifyCutsFnc(cnt, acc, edges, row, 8);
    EXPECT_EQ(acc.Length(), 2);
}

// Without grid surfaces every edge is a row of its own: unifying changes no cut, marks the
// edges, and unifying again changes nothing.
TYPED_TEST(OEdgeTest, UnifyCutsOnEdgesWithoutRows) {
    using T = TypeParam;
    DynamicArray<T> values;
    Container<ShaEdg<T>> edges;
    for (int k = 0; k < 2; ++k)
        Push<ShaEdg<T>>(edges, EdgeOver(values, new LineSegment<T>(V<T>(0, k), V<T>(10, k))));
    Push<ShaEdg<T>>(edges, new ShaEdg<T>()); // a record of another kind is skipped
    auto* e0 = static_cast<OEdge<T>*>(edges[0]);
    auto& c = e0->Cuts.AddEmptyM(4);
    c.t = T(0.5);
    c.pos = V<T>(5, 0);
    for (int k = 0; k < 2; ++k) static_cast<OEdge<T>*>(edges[k])->m_i = k;
    NewPntCnt cnt(0);
    for (int pass = 0; pass < 2; ++pass) {
        OEdge<T>::UnifyCuts(cnt, edges, true, T(1e-5));
        EXPECT_EQ(e0->Cuts.Length(), 1);
        EXPECT_EQ(static_cast<OEdge<T>*>(edges[1])->Cuts.Length(), 0);
        EXPECT_TRUE(e0->RowUnified);
        EXPECT_TRUE(static_cast<OEdge<T>*>(edges[1])->RowUnified);
        EXPECT_EQ(cnt.m_next, 0);
    }
}

TYPED_TEST(OEdgeTest, DivisionAndOutputCopies) {
    using T = TypeParam;
    DynamicArray<T> values;
    std::unique_ptr<OEdge<T>> e(EdgeOver(values, new LineSegment<T>(V<T>(0, 0), V<T>(10, 0))));
    Points<T> store;
    Triangle<T> tri(store, nullptr, Vec3<int>(0, 1, 2));
    // No cuts: no output segments; the copies are of the edge segment itself.
    EXPECT_EQ(e->DivideSegOut().count, 0);
    EXPECT_EQ(e->SegOut.Length(), 0);
    Container<BaseSegment<T>> out;
    Interval iv = e->CalcSegOut(out, tri, e_Rev);
    EXPECT_EQ(iv.start, 0);
    EXPECT_EQ(iv.count, 1);
    Vec3<T> p;
    out[0]->CalcPnt(p, out[0]->StartT());
    EXPECT_NEAR(Dist(p, V<T>(10, 0)), 0.0, OEdgeEps<T>());

    for (double t : {0.3, 0.6}) {
        auto& c = e->Cuts.AddEmptyM(4);
        c.t = T(t);
        c.pos = V<T>(10 * t, 0);
        c.newPnt = t < 0.5 ? 7 : 8;
    }
    Interval const d = e->DivideSegOut();
    EXPECT_EQ(d.count, 3);
    ASSERT_EQ(e->SegOut.Length(), 3);
    EXPECT_EQ(e->SegOut[0]->Pnt(1), 7);
    EXPECT_EQ(e->SegOut[1]->Pnt(0), 7);
    EXPECT_EQ(e->SegOut[1]->Pnt(1), 8);

    iv = e->CalcSegOut(out, tri, e_Fwd);
    EXPECT_EQ(iv.start, 1);
    EXPECT_EQ(iv.count, 3);
    out[1]->CalcPnt(p, out[1]->EndT());
    EXPECT_NEAR(Dist(p, V<T>(3, 0)), 0.0, OEdgeEps<T>() * 10);
    iv = e->CalcSegOut(out, tri, e_Rev);
    EXPECT_EQ(iv.start, 4);
    EXPECT_EQ(iv.count, 3);
    // Reversed: the last piece first, running backwards from the edge's end.
    out[4]->CalcPnt(p, out[4]->StartT());
    EXPECT_NEAR(Dist(p, V<T>(10, 0)), 0.0, OEdgeEps<T>() * 10);
    out[4]->CalcPnt(p, out[4]->EndT());
    EXPECT_NEAR(Dist(p, V<T>(6, 0)), 0.0, OEdgeEps<T>() * 10);
}

// Output copies take the side element's texture ranges for unchanged source points.
TYPED_TEST(OEdgeTest, OutputCopiesTakeTheSideElementsUvRanges) {
    using T = TypeParam;
    Nurbs<T> m;
    for (auto const& q : {V<T>(0, 0), V<T>(10, 0), V<T>(5, 5), V<T>(5, -5)})
        m.m_points.AddPoint(q, 8);
    auto* tri = new Triangle<T>(m.m_points, nullptr, Vec3<int>(0, 1, 2));
    tri->m_elem_i = 0;
    Push<Element<T>>(m.m_elems, tri);
    m.AllocPntTopo();
    PntTopo const& t0 = m.m_points.FindPntElemPt(0, 0);
    ASSERT_EQ(t0.m_elem, 0);
    tri->PM(t0).m_uv = Interval{7, 1};

    DynamicArray<T> values;
    auto* seg = new LineSegment<T>(m.m_points, 0, 3);
    std::unique_ptr<OEdge<T>> e(EdgeOver(values, seg));
    seg->DirtyPnt();
    seg->PM(0).m_uv = Interval{2, 1}; // a stored point of the triangle: replaced
    seg->PM(1).m_uv = Interval{3, 1}; // a stored point the triangle does not hold: cleared
    Container<BaseSegment<T>> out;
    e->CalcSegOut(out, *tri, e_Fwd);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_EQ(out[0]->PC(0).m_uv.start, 7);
    EXPECT_EQ(out[0]->PC(0).m_uv.count, 1);
    EXPECT_EQ(out[0]->PC(1).m_uv.start, -1);
    EXPECT_EQ(out[0]->PC(1).m_uv.count, 0);
    // References that are not unchanged source points keep their ranges.
    seg->PM(0).m_refresh = 3;
    e->CalcSegOut(out, *tri, e_Fwd);
    EXPECT_EQ(out[1]->PC(0).m_uv.start, 2);
}

// Set-up from an element edge between two triangles.
TYPED_TEST(OEdgeTest, SetUpFromAnElementEdge) {
    using T = TypeParam;
    Nurbs<T> m;
    for (auto const& q : {V<T>(0, 0), V<T>(10, 0), V<T>(5, 5), V<T>(5, -5)})
        m.m_points.AddPoint(q, 8);
    auto* a = new Triangle<T>(m.m_points, nullptr, Vec3<int>(0, 1, 2));
    auto* b = new Triangle<T>(m.m_points, nullptr, Vec3<int>(1, 0, 3));
    a->m_elem_i = 0;
    b->m_elem_i = 1;
    Push<Element<T>>(m.m_elems, a);
    Push<Element<T>>(m.m_elems, b);
    m.AllocPntTopo();
    DynamicArray<T> values;
    Container<ShaEdg<T>> edges;
    Container<SrcShaElem<T>> srcs;
    for (int k = 0; k < 2; ++k)
        Push(srcs, new SrcShaElem<T>(edges, m.m_elems[k], m.m_elems[k]->CalcElemEdgCount()));
    auto* e = new OEdge<T>(values);
    Push<ShaEdg<T>>(edges, e);
    e->AllocOSur(srcs, m.m_elems, EdgTopo{0, 0, 0}, 0);
    EXPECT_EQ(e->m_i, 0);
    ASSERT_NE(e->EdgeSeg.m_obj, nullptr);
    EXPECT_TRUE(e->EdgeSeg.m_obj->IsLength());
    EXPECT_EQ(e->EdgeSeg.m_obj->TpCount(), 2);
    EXPECT_EQ(e->EdgeSeg.m_obj->PC(0).m_refresh, 0);
    EXPECT_NEAR(double(e->EdgeSeg.m_obj->CalcLength()), 10.0, OEdgeEps<T>() * 10);
    EXPECT_NE(e->m_left_src, nullptr);
    EXPECT_NE(e->m_right_src, nullptr);
    EXPECT_EQ(srcs[0]->m_edgs[0].m_sha, 0);
    EXPECT_EQ(srcs[1]->m_edgs[0].m_sha, 0);
    // The sides are plain tables here, no offset-surface records.
    EXPECT_EQ(e->LeftOSur(), nullptr);
    // An element that does not exist: nothing.
    auto* f = new OEdge<T>(values);
    Push<ShaEdg<T>>(edges, f);
    f->AllocOSur(srcs, m.m_elems, EdgTopo{5, 0, 0}, 1);
    EXPECT_EQ(f->EdgeSeg.m_obj, nullptr);
    EXPECT_EQ(f->m_i, -1);
}

// The row pass without grid records: every row is marked, and the output segments get new
// points where they have none.
TYPED_TEST(OEdgeTest, RowPassMarksRowsAndNumbersNewPoints) {
    using T = TypeParam;
    DynamicArray<T> values;
    Container<ShaEdg<T>> edges;
    Push<ShaEdg<T>>(edges, EdgeOver(values, new LineSegment<T>(V<T>(0, 0), V<T>(10, 0))));
    auto* e = static_cast<OEdge<T>*>(edges[0]);
    e->m_i = 0;
    auto& c = e->Cuts.AddEmptyM(4);
    c.t = T(0.5);
    c.pos = V<T>(5, 0);
    e->DivideSegOut();
    ASSERT_EQ(e->SegOut.Length(), 2);
    EXPECT_EQ(e->SegOut[0]->Pnt(1), -1);
    NewPntCnt cnt(10);
    Container<Element<T>> outElems;
    Container<SrcShaElem<T>> srcs;
    OEdge<T>::RefineSurfOutRows(cnt, outElems, edges, srcs, T(1e-5));
    EXPECT_TRUE(e->RowRefined);
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 2; ++i) EXPECT_GE(e->SegOut[s]->Pnt(i), 10) << s << i;
    EXPECT_GT(cnt.m_next, 10);
}

} // namespace
