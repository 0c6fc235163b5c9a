// The loop finder in plane mode over curve networks: closed curves, lenses, squares with
// diagonals, dangling pieces, T-junctions and crossings that do not connect, nested islands,
// shared and degenerate edges, edge lists, coordinate systems, and random grid networks
// checked against Euler's formula and the areas of the regions.

#include "LoopsTestNet.h"

#include "base/CSys.h"

#include <algorithm>
#include <memory>
#include <numbers>
#include <numeric>
#include <random>

namespace {

template <class T>
class LoopsTest : public ::testing::Test {};
TYPED_TEST_SUITE(LoopsTest, LoopRealTypes);

template <class T>
std::unique_ptr<Loops<T>> Find(LoopsTestNet<T>& n, e_LoopsMode mode, CSys<T> const* cs = nullptr,
                               DynamicArray<EdgTopo> const* edges = nullptr) {
    n.Topo();
    return std::make_unique<Loops<T>>(n.E(), edges, mode, cs);
}

template <class T>
std::vector<double> Areas(Loops<T> const& f, DynamicArray<int> const& list) {
    std::vector<double> out;
    for (int k = 0; k < list.Length(); ++k) out.push_back(LoopArea(f, list[k]));
    std::sort(out.begin(), out.end());
    return out;
}

// Every loop is chained, every list entry names a loop of the right kind, and every loop is in
// exactly one list.
template <class T>
void ExpectConsistent(Loops<T> const& f) {
    std::vector<int> inList(f.loops.Length(), 0);
    for (int k = 0; k < f.openLoops.Length(); ++k) {
        EXPECT_TRUE(f.loops[f.openLoops[k]].open);
        EXPECT_EQ(f.loops[f.openLoops[k]].orient.m_value, -1);
        ++inList[f.openLoops[k]];
    }
    for (int k = 0; k < f.acwLoops.Length(); ++k) {
        EXPECT_EQ(f.loops[f.acwLoops[k]].orient.m_value, 1);
        ++inList[f.acwLoops[k]];
    }
    for (int k = 0; k < f.cwLoops.Length(); ++k) {
        EXPECT_FALSE(f.loops[f.cwLoops[k]].open);
        EXPECT_EQ(f.loops[f.cwLoops[k]].orient.m_value, 0);
        ++inList[f.cwLoops[k]];
    }
    for (int i = 0; i < f.loops.Length(); ++i) {
        EXPECT_EQ(inList[i], 1) << i;
        Loop<T> const& l = f.loops[i];
        EXPECT_GT(l.branchIntr.count, 0);
        if (!l.open) {
            EXPECT_TRUE(IsLoopChained(f, i)) << i;
        }
        // The lists are in loop order.
        double sum = 0;
        for (int k = 0; k < l.branchIntr.count; ++k)
            sum += double(f.loopBranches[l.branchIntr.start + k].length);
        EXPECT_NEAR(double(l.length), sum, 1e-4 * (1 + sum));
    }
    for (auto const* list : {&f.openLoops, &f.acwLoops, &f.cwLoops})
        for (int k = 1; k < list->Length(); ++k) EXPECT_LT((*list)[k - 1], (*list)[k]);
}

// The square (0,0)-(s,s) as four one-segment curves over points a, b, c, d (anticlockwise).
template <class T>
std::vector<int> Square(LoopsTestNet<T>& n, double x0, double y0, double s) {
    int const a = n.P(x0, y0);
    int const b = n.P(x0 + s, y0);
    int const c = n.P(x0 + s, y0 + s);
    int const d = n.P(x0, y0 + s);
    n.Poly({a, b});
    n.Poly({b, c});
    n.Poly({c, d});
    n.Poly({d, a});
    return {a, b, c, d};
}

} // namespace

TYPED_TEST(LoopsTest, EmptyOrDegenerateNetworksGiveNothing) {
    using T = TypeParam;
    for (int variant = 0; variant < 3; ++variant) {
        LoopsTestNet<T> n;
        if (variant >= 1) {
            int const a = n.P(1, 1);
            n.Poly({a, a}); // one segment from a point to itself
        }
        if (variant == 2) {
            int const b = n.P(2, 2);
            n.Curve({{b, b}, {b, b, b, b}});
        }
        for (e_LoopsMode mode : {e_LoopsModeKeep, e_LoopsModeRegion, e_LoopsModeOpen}) {
            auto f = Find(n, mode);
            EXPECT_EQ(f->branches.Length(), 0);
            EXPECT_EQ(f->branchEnds.Length(), 0);
            EXPECT_EQ(f->loops.Length(), 0);
            EXPECT_EQ(f->openLoops.Length() + f->acwLoops.Length() + f->cwLoops.Length(), 0);
        }
    }
    // A finder whose stages run on an empty container, and stages called without a graph.
    Container<Element<T>> none;
    Loops<T> f(none);
    f.template AllocBranchBPFlat<EdgTopo>(nullptr, nullptr);
    f.AllocLoops(e_LoopsModeRegion);
    f.AllocIhFlat(nullptr);
    f.AllocIh();
    EXPECT_EQ(f.loops.Length(), 0);
    EXPECT_EQ(f.cwLoops.Length(), 0);
    EXPECT_EQ(f.elements, &none);
}

TYPED_TEST(LoopsTest, ClosedCurveGivesOneLoopEachWay) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    std::vector<int> pts;
    for (int k = 0; k < 8; ++k) {
        double const a = k * std::numbers::pi / 4;
        pts.push_back(n.P(3 + 2 * std::cos(a), 1 + 2 * std::sin(a), 4));
    }
    n.ClosedCurve(pts);
    for (e_LoopsMode mode : {e_LoopsModeKeep, e_LoopsModeRegion, e_LoopsModeOpen}) {
        auto f = Find(n, mode);
        ASSERT_EQ(f->branches.Length(), 1);
        EXPECT_TRUE(f->branches[0].closed);
        EXPECT_EQ(f->branchEnds.Length(), 0);
        ASSERT_EQ(f->loops.Length(), 2);
        ASSERT_EQ(f->acwLoops.Length(), 1);
        ASSERT_EQ(f->cwLoops.Length(), 1);
        ExpectConsistent(*f);
        Loop<T> const& a = f->loops[f->acwLoops[0]];
        Loop<T> const& c = f->loops[f->cwLoops[0]];
        EXPECT_EQ(a.box.min, c.box.min);
        EXPECT_EQ(a.box.max, c.box.max);
        EXPECT_GT(LoopArea(*f, f->acwLoops[0]), 5.0);
        EXPECT_NEAR(LoopArea(*f, f->acwLoops[0]), -LoopArea(*f, f->cwLoops[0]), 1e-3);
        EXPECT_NEAR(double(a.zRange.min), 4.0, 1e-5);
        EXPECT_NEAR(double(a.zRange.max), 4.0, 1e-5);
        EXPECT_NEAR(double(f->zRange.min), 4.0, 1e-5);
        EXPECT_TRUE(f->box.valid);
        EXPECT_NEAR(double(f->box.min.x), double(a.box.min.x), 1e-6);
        EXPECT_GT(double(a.box.max.x - a.box.min.x), 2.0);
    }
}

TYPED_TEST(LoopsTest, LensOfTwoCurves) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const a = n.P(0, 0);
    int const b = n.P(4, 0);
    int const u1 = n.P(1, 2);
    int const u2 = n.P(3, 2);
    int const d1 = n.P(1, -2);
    int const d2 = n.P(3, -2);
    n.Curve({{a, u1, u2, b}});
    n.Curve({{b, d2, d1, a}});
    for (e_LoopsMode mode : {e_LoopsModeKeep, e_LoopsModeRegion, e_LoopsModeOpen}) {
        auto f = Find(n, mode);
        EXPECT_EQ(f->branchEnds.Length(), 4);
        EXPECT_EQ(Loops<T>::PntBpIntrBuffM()[a].count, 2);
        EXPECT_EQ(Loops<T>::PntBpIntrBuffM()[b].count, 2);
        ASSERT_EQ(f->acwLoops.Length(), 1);
        ASSERT_EQ(f->cwLoops.Length(), 1);
        EXPECT_EQ(f->openLoops.Length(), 0);
        ExpectConsistent(*f);
        double const in = LoopArea(*f, f->acwLoops[0]);
        // Each cubic half bulges 1.5 away from the chord of length 4: the lens holds 2 * 4 * 1.5
        // * 3/5 (the area under a symmetric cubic Bezier arch is 3/5 of its box here).
        EXPECT_GT(in, 4.0);
        EXPECT_NEAR(in, -LoopArea(*f, f->cwLoops[0]), 1e-3);
    }
}

TYPED_TEST(LoopsTest, SquareWithDiagonal) {
    using T = TypeParam;
    for (int curveForm = 0; curveForm < 2; ++curveForm) {
        LoopsTestNet<T> n;
        int const a = n.P(0, 0);
        int const b = n.P(2, 0);
        int const c = n.P(2, 2);
        int const d = n.P(0, 2);
        if (curveForm == 0) {
            n.Poly({a, b, c, d}, true);
        } else {
            n.Poly({a, b, c});
            n.Poly({c, d, a});
        }
        n.Poly({a, c});
        for (e_LoopsMode mode : {e_LoopsModeKeep, e_LoopsModeRegion, e_LoopsModeOpen}) {
            auto f = Find(n, mode);
            ASSERT_EQ(f->loops.Length(), 3);
            ExpectConsistent(*f);
            std::vector<double> const acw = Areas(*f, f->acwLoops);
            std::vector<double> const cw = Areas(*f, f->cwLoops);
            ASSERT_EQ(acw.size(), 2u);
            ASSERT_EQ(cw.size(), 1u);
            EXPECT_NEAR(acw[0], 2.0, 1e-5);
            EXPECT_NEAR(acw[1], 2.0, 1e-5);
            EXPECT_NEAR(cw[0], -4.0, 1e-5);
        }
    }
}

TYPED_TEST(LoopsTest, SingleOpenCurveInEachMode) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const a = n.P(0, 0);
    int const b = n.P(1, 1);
    int const c = n.P(2, 0);
    int const d = n.P(3, 1);
    n.Poly({a, b, c, d});
    {
        auto f = Find(n, e_LoopsModeRegion);
        EXPECT_EQ(f->branches.Length(), 3);
        EXPECT_EQ(f->loops.Length(), 0);
        EXPECT_EQ(f->loopBranches.Length(), 0);
    }
    {
        auto f = Find(n, e_LoopsModeOpen);
        ASSERT_EQ(f->loops.Length(), 1);
        ASSERT_EQ(f->openLoops.Length(), 1);
        ExpectConsistent(*f);
        std::vector<int> const sig = LoopSig(*f, 0);
        ASSERT_EQ(sig.size(), 6u);
        // The first half is the curve from one end to the other, the second half back.
        bool const fwd = sig[0] == 1;
        std::vector<int> const expect =
            fwd ? std::vector<int>{1, 2, 3, -3, -2, -1} : std::vector<int>{-3, -2, -1, 1, 2, 3};
        EXPECT_EQ(sig, expect);
    }
    {
        auto f = Find(n, e_LoopsModeKeep);
        ASSERT_EQ(f->loops.Length(), 1);
        EXPECT_FALSE(f->loops[0].open);
        ASSERT_EQ(f->cwLoops.Length(), 1);
        ExpectConsistent(*f);
        std::vector<int> sig = LoopSig(*f, 0);
        ASSERT_EQ(sig.size(), 6u);
        // Out and back: each branch once each way.
        std::vector<int> s2 = sig;
        for (int& v : s2) v = std::abs(v);
        std::sort(s2.begin(), s2.end());
        EXPECT_EQ(s2, (std::vector<int>{1, 1, 2, 2, 3, 3}));
        EXPECT_EQ(std::accumulate(sig.begin(), sig.end(), 0), 0);
    }
}

TYPED_TEST(LoopsTest, SquareWithDanglingSegment) {
    using T = TypeParam;
    for (int inward = 0; inward < 2; ++inward) {
        LoopsTestNet<T> n;
        std::vector<int> const sq = Square(n, 0, 0, 2);
        int const tip = inward ? n.P(1, 0.5) : n.P(3, -1);
        n.Poly({sq[1], tip});
        for (e_LoopsMode mode : {e_LoopsModeKeep, e_LoopsModeRegion, e_LoopsModeOpen}) {
            auto f = Find(n, mode);
            ASSERT_EQ(f->loops.Length(), 2) << mode;
            ASSERT_EQ(f->acwLoops.Length(), 1);
            ASSERT_EQ(f->cwLoops.Length(), 1);
            EXPECT_EQ(f->openLoops.Length(), 0);
            ExpectConsistent(*f);
            Loop<T> const& in = f->loops[f->acwLoops[0]];
            Loop<T> const& out = f->loops[f->cwLoops[0]];
            int const withTail = mode == e_LoopsModeRegion ? 4 : 6;
            EXPECT_EQ(in.branchIntr.count, inward ? withTail : 4);
            EXPECT_EQ(out.branchIntr.count, inward ? 4 : withTail);
            EXPECT_NEAR(LoopArea(*f, f->acwLoops[0]), 4.0, 1e-5);
            EXPECT_NEAR(LoopArea(*f, f->cwLoops[0]), -4.0, 1e-5);
        }
    }
}

// An end lying on the inside of another edge, and two edges crossing, are not connected.
TYPED_TEST(LoopsTest, TJunctionsAndCrossingsDoNotConnect) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    Square(n, 0, 0, 2);
    int const onEdge = n.P(2, 1); // the middle of the right edge, a point of its own
    int const outside = n.P(4, 1);
    n.Poly({onEdge, outside});
    int const c1 = n.P(-1, -1);
    int const c2 = n.P(1, 1);
    n.Poly({c1, c2}); // crosses the bottom-left corner region of the square
    {
        auto f = Find(n, e_LoopsModeRegion);
        EXPECT_EQ(f->loops.Length(), 2);
        EXPECT_EQ(f->acwLoops.Length(), 1);
        EXPECT_EQ(f->cwLoops.Length(), 1);
        ExpectConsistent(*f);
        for (int p : {onEdge, outside, c1, c2}) EXPECT_EQ(Loops<T>::PntBpIntrBuffM()[p].count, 1);
    }
    {
        auto f = Find(n, e_LoopsModeOpen);
        EXPECT_EQ(f->openLoops.Length(), 2);
        EXPECT_EQ(f->acwLoops.Length(), 1);
        EXPECT_EQ(f->cwLoops.Length(), 1);
        ExpectConsistent(*f);
    }
}

// Two crossing curves without a shared stored point: no point holds two ends.
TYPED_TEST(LoopsTest, CrossingCurvesHaveNoBranchPoint) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const a = n.P(0, 0);
    int const b = n.P(2, 2);
    int const c = n.P(0, 2);
    int const d = n.P(2, 0);
    n.Poly({a, b});
    n.Poly({c, d});
    auto f = Find(n, e_LoopsModeKeep);
    EXPECT_EQ(f->branchEnds.Length(), 4);
    for (int p : {a, b, c, d}) EXPECT_EQ(Loops<T>::PntBpIntrBuffM()[p].count, 1);
    EXPECT_EQ(f->loops.Length(), 2); // each segment out and back
    EXPECT_EQ(f->acwLoops.Length(), 0);
}

// Regions sharing an edge: a domino of two squares, and a doubled edge.
TYPED_TEST(LoopsTest, SharedEdges) {
    using T = TypeParam;
    {
        LoopsTestNet<T> n;
        int const a = n.P(0, 0);
        int const b = n.P(1, 0);
        int const c = n.P(2, 0);
        int const d = n.P(2, 1);
        int const e = n.P(1, 1);
        int const g = n.P(0, 1);
        n.Poly({a, b, e, g}, true);
        n.Poly({b, c, d, e}); // shares b-e with the first square, runs the other way
        auto f = Find(n, e_LoopsModeRegion);
        ExpectConsistent(*f);
        std::vector<double> const acw = Areas(*f, f->acwLoops);
        std::vector<double> const cw = Areas(*f, f->cwLoops);
        ASSERT_EQ(acw.size(), 2u);
        ASSERT_EQ(cw.size(), 1u);
        EXPECT_NEAR(acw[0], 1.0, 1e-5);
        EXPECT_NEAR(acw[1], 1.0, 1e-5);
        EXPECT_NEAR(cw[0], -2.0, 1e-5);
    }
    {
        // Two curves along the same two stored points: a region of no area, taken as clockwise.
        LoopsTestNet<T> n;
        int const a = n.P(0, 0);
        int const b = n.P(1, 0);
        n.Poly({a, b});
        n.Poly({b, a});
        auto f = Find(n, e_LoopsModeRegion);
        ExpectConsistent(*f);
        EXPECT_EQ(f->loops.Length(), 2);
        EXPECT_EQ(f->cwLoops.Length(), 2);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(f->loops[i].branchIntr.count, 2);
    }
}

// Nested islands: each connected piece gives one clockwise outline; each region one
// anticlockwise loop; the holes are found inside the regions around them.
TYPED_TEST(LoopsTest, NestedIslandsAndHoleQueries) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    Square(n, 0, 0, 10);
    Square(n, 3, 3, 4);
    int const t0 = n.P(4, 4);
    int const t1 = n.P(6, 4);
    int const t2 = n.P(5, 6);
    n.Poly({t0, t1, t2}, true);
    auto f = Find(n, e_LoopsModeRegion);
    ExpectConsistent(*f);
    ASSERT_EQ(f->acwLoops.Length(), 3);
    ASSERT_EQ(f->cwLoops.Length(), 3);
    std::vector<double> const acw = Areas(*f, f->acwLoops);
    std::vector<double> const cw = Areas(*f, f->cwLoops);
    EXPECT_NEAR(acw[0], 2.0, 1e-5);
    EXPECT_NEAR(acw[1], 16.0, 1e-5);
    EXPECT_NEAR(acw[2], 100.0, 1e-4);
    EXPECT_NEAR(cw[0], -100.0, 1e-4);
    EXPECT_NEAR(cw[1], -16.0, 1e-5);
    EXPECT_NEAR(cw[2], -2.0, 1e-5);
    // Each outline lies inside the regions around it (on the boundary not counted).
    auto loopOfArea = [&](double area) {
        for (int i = 0; i < f->loops.Length(); ++i)
            if (std::abs(LoopArea(*f, i) - area) < 1e-3) return i;
        return -1;
    };
    int const big = loopOfArea(100);
    int const mid = loopOfArea(16);
    int const midOut = loopOfArea(-16);
    int const triOut = loopOfArea(-2);
    ASSERT_GE(big, 0);
    ASSERT_GE(mid, 0);
    IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> const midRun{f->pos2d, f->loops[midOut].posIntr};
    IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> const triRun{f->pos2d, f->loops[triOut].posIntr};
    T const tol = T(1e-4);
    EXPECT_TRUE(f->loops[big].IsChainInside(f->pos2d, midRun, false, tol));
    EXPECT_TRUE(f->loops[big].IsChainInside(f->pos2d, triRun, false, tol));
    EXPECT_TRUE(f->loops[mid].IsChainInside(f->pos2d, triRun, false, tol));
    EXPECT_FALSE(f->loops[mid].IsChainInside(f->pos2d, midRun, false, tol));
    EXPECT_TRUE(f->loops[mid].IsChainInside(f->pos2d, midRun, true, tol));
    EXPECT_TRUE(f->loops[big].IsLoopBoxOverlap(f->loops[mid], tol));
    EXPECT_NEAR(double(f->box.max.x), 10.0, 1e-6);

    // Elements asked against the clockwise outlines.
    CSys<T> const world(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 1), Vec3<T>(0, 0, 0));
    LoopsTestNet<T> q;
    std::vector<std::vector<std::pair<double, double>>> const shapes = {
        {{4.5, 4.6}, {5.5, 4.6}, {5, 5.2}}, // inside the triangle: in all three outlines
        {{1, 1}, {2, 1}, {2, 2}},           // between the outer square and the island
        {{20, 20}, {21, 20}, {21, 21}},     // outside everything
        {{3, 3}, {7, 3}, {7, 7}, {3, 7}},   // along the island's outline
        {{3, 7}, {7, 7}, {7, 3}, {3, 3}},   // the same the other way
    };
    int const expectResult[] = {0, 0, 1, 2, 2};
    int const expectInside[] = {3, 1, 0, 1, 1};
    for (size_t s = 0; s < shapes.size(); ++s) {
        std::vector<int> ids;
        for (auto const& p : shapes[s]) ids.push_back(q.P(p.first, p.second));
        int const e = q.Poly(ids, true);
        int inside = 0;
        int const r = f->IsCurInsideHoles(inside, *q.E()[e], world, tol);
        EXPECT_EQ(r, expectResult[s]) << s;
        EXPECT_EQ(inside, expectInside[s]) << s;
    }
}

// Zero-length edges: a segment from a point to itself is skipped; a segment between two
// stored points at one position is a branch of no length that changes nothing.
TYPED_TEST(LoopsTest, DegenerateEdgesInsideLoops) {
    using T = TypeParam;
    for (int variant = 0; variant < 2; ++variant) {
        LoopsTestNet<T> n;
        int const a = n.P(0, 0);
        int const b = n.P(3, 0);
        int const b2 = variant == 0 ? b : n.P(3, 0);
        int const c = n.P(3, 3);
        int const d = n.P(0, 3);
        n.Poly({a, b, b2, c, d}, true);
        n.Poly({a, c});
        auto f = Find(n, e_LoopsModeRegion);
        ExpectConsistent(*f);
        EXPECT_EQ(f->branches.Length(), variant == 0 ? 5 : 6);
        std::vector<double> const acw = Areas(*f, f->acwLoops);
        std::vector<double> const cw = Areas(*f, f->cwLoops);
        ASSERT_EQ(acw.size(), 2u);
        ASSERT_EQ(cw.size(), 1u);
        EXPECT_NEAR(acw[0], 4.5, 1e-5);
        EXPECT_NEAR(acw[1], 4.5, 1e-5);
        EXPECT_NEAR(cw[0], -9.0, 1e-5);
    }
}

// With an edge list, a branch's index is the edge's place in the list, also when an earlier
// listed edge is degenerate and skipped.
TYPED_TEST(LoopsTest, EdgeListIndexesSurviveSkippedEdges) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const deg = n.P(9, 9);
    n.Poly({deg, deg});
    std::vector<int> const sq = Square(n, 0, 0, 1);
    int const far = n.P(5, 5);
    n.Poly({sq[2], far}); // not listed
    DynamicArray<EdgTopo> edges;
    edges.Add(EdgTopo{0, 0, 0}, 8);  // degenerate
    edges.Add(EdgTopo{4, 0, 0}, 8);  // d-a
    edges.Add(EdgTopo{1, 0, 0}, 8);  // a-b
    edges.Add(EdgTopo{77, 0, 0}, 8); // names no element
    edges.Add(EdgTopo{2, 0, 5}, 8);  // names no edge
    edges.Add(EdgTopo{2, 0, 0}, 8);  // b-c
    edges.Add(EdgTopo{3, 0, 0}, 8);  // c-d
    auto f = Find<T>(n, e_LoopsModeOpen, nullptr, &edges);
    ASSERT_EQ(f->branches.Length(), 4);
    int const expect[] = {1, 2, 5, 6};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f->branches[k].index, expect[k]);
        EXPECT_EQ(f->FindBranch(expect[k]), &f->branches[k]);
        EXPECT_TRUE(f->branches[k].edge.IsEqualEdg(edges[expect[k]]));
    }
    EXPECT_EQ(f->FindBranch(0), nullptr);
    EXPECT_EQ(f->FindBranch(3), nullptr);
    ExpectConsistent(*f);
    ASSERT_EQ(f->acwLoops.Length(), 1);
    ASSERT_EQ(f->cwLoops.Length(), 1);
    EXPECT_EQ(f->openLoops.Length(), 0);
    EXPECT_NEAR(LoopArea(*f, f->acwLoops[0]), 1.0, 1e-6);
    for (int k = 0; k < f->loopBranches.Length(); ++k) {
        Branch<T> const& c = f->loopBranches[k];
        EXPECT_TRUE(c.edge.IsEqualEdg(edges[c.index]));
    }

    // The same list as SurfEtp records (orientation not read).
    DynamicArray<SurfEtp> sedges;
    for (int k = 0; k < edges.Length(); ++k) {
        SurfEtp s;
        static_cast<EdgTopo&>(s) = edges[k];
        s.m_orient = e_CwAcw(k % 2);
        sedges.Add(s, 8);
    }
    Loops<T> g(n.E());
    g.template AllocBranchBPFlat<SurfEtp>(nullptr, &sedges);
    g.AllocLoops(e_LoopsModeOpen);
    g.AllocIhFlat(nullptr);
    EXPECT_EQ(g.branches.Length(), 4);
    EXPECT_EQ(g.acwLoops.Length(), 1);
    EXPECT_EQ(g.cwLoops.Length(), 1);
}

// Loops measured in a coordinate system: a network drawn in the world XZ plane.
TYPED_TEST(LoopsTest, CoordinateSystemPlane) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const a = n.P(0, 7, 0);
    int const b = n.P(2, 7, 0);
    int const c = n.P(2, 7, 2);
    int const d = n.P(0, 7, 2);
    n.Poly({a, b, c, d}, true);
    n.Poly({a, c});
    CSys<T> const cs(Vec3<T>(1, 0, 0), Vec3<T>(0, 0, 1), Vec3<T>(0, -1, 0), Vec3<T>(0, 1, 0));
    auto f = Find(n, e_LoopsModeRegion, &cs);
    ExpectConsistent(*f);
    std::vector<double> const acw = Areas(*f, f->acwLoops);
    std::vector<double> const cw = Areas(*f, f->cwLoops);
    ASSERT_EQ(acw.size(), 2u);
    ASSERT_EQ(cw.size(), 1u);
    EXPECT_NEAR(acw[0], 2.0, 1e-5);
    EXPECT_NEAR(cw[0], -4.0, 1e-5);
    // Local z = k . (p - origin) = -(7 - 1).
    EXPECT_NEAR(double(f->zRange.min), -6.0, 1e-5);
    EXPECT_NEAR(double(f->zRange.max), -6.0, 1e-5);
    // Seen from the other side (a mirrored plane) the diagonal still splits one region into
    // two, each traced anticlockwise in that plane.
    CSys<T> const mirror(Vec3<T>(-1, 0, 0), Vec3<T>(0, 0, 1), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 0));
    auto g = Find(n, e_LoopsModeRegion, &mirror);
    ExpectConsistent(*g);
    EXPECT_EQ(g->acwLoops.Length(), 2);
    EXPECT_EQ(g->cwLoops.Length(), 1);
    for (int k = 0; k < g->acwLoops.Length(); ++k) EXPECT_GT(LoopArea(*g, g->acwLoops[k]), 1.9);
}

// The per-thread tables serve one finder after the other: a second network of another size
// between two runs of the first changes nothing.
TYPED_TEST(LoopsTest, FindersOneAfterAnother) {
    using T = TypeParam;
    LoopsTestNet<T> small;
    Square(small, 0, 0, 1);
    LoopsTestNet<T> big;
    for (int k = 0; k < 5; ++k) Square(big, 3 * k, 0, 2);
    auto f1 = Find(small, e_LoopsModeKeep);
    auto f2 = Find(big, e_LoopsModeKeep);
    auto f3 = Find(small, e_LoopsModeKeep);
    EXPECT_EQ(f2->acwLoops.Length(), 5);
    EXPECT_EQ(f2->cwLoops.Length(), 5);
    ASSERT_EQ(f1->loops.Length(), f3->loops.Length());
    for (int i = 0; i < f1->loops.Length(); ++i) EXPECT_EQ(LoopSig(*f1, i), LoopSig(*f3, i));
}

// Random networks on a grid: edges between neighbouring grid points, some joined into
// polylines. Checked against Euler's formula per connected piece, the areas, and the rule
// that every branch is walked once each way.
TYPED_TEST(LoopsTest, RandomGridNetworks) {
    using T = TypeParam;
    int const N = 6;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        LoopsTestNet<T> n;
        int g[N][N];
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) g[y][x] = n.P(x, y);
        std::vector<std::pair<int, int>> edges;
        std::bernoulli_distribution keep(seed % 3 == 0 ? 0.35 : 0.6);
        std::bernoulli_distribution join(0.5);
        // Horizontal runs become polylines of several segments where chosen.
        for (int y = 0; y < N; ++y) {
            std::vector<int> run;
            for (int x = 0; x + 1 < N; ++x) {
                if (!keep(rng)) {
                    if (run.size() >= 2) n.Poly(run);
                    run.clear();
                    continue;
                }
                edges.push_back({g[y][x], g[y][x + 1]});
                if (run.empty()) run.push_back(g[y][x]);
                run.push_back(g[y][x + 1]);
                if (!join(rng)) {
                    n.Poly(run);
                    run.clear();
                }
            }
            if (run.size() >= 2) n.Poly(run);
        }
        for (int x = 0; x < N; ++x)
            for (int y = 0; y + 1 < N; ++y) {
                if (!keep(rng)) continue;
                edges.push_back({g[y][x], g[y + 1][x]});
                if (join(rng))
                    n.Poly({g[y][x], g[y + 1][x]});
                else
                    n.Poly({g[y + 1][x], g[y][x]});
            }
        // Connected pieces by union-find.
        std::vector<int> parent(N * N);
        std::iota(parent.begin(), parent.end(), 0);
        auto root = [&](int v) {
            while (parent[v] != v) v = parent[v] = parent[parent[v]];
            return v;
        };
        std::vector<int> degree(N * N, 0);
        for (auto const& e : edges) {
            ++degree[e.first];
            ++degree[e.second];
            parent[root(e.first)] = root(e.second);
        }
        std::vector<int> pieceV(N * N, 0), pieceE(N * N, 0), pieceMaxDeg(N * N, 0);
        for (int v = 0; v < N * N; ++v) {
            if (degree[v] == 0) continue;
            ++pieceV[root(v)];
            pieceMaxDeg[root(v)] = std::max(pieceMaxDeg[root(v)], degree[v]);
        }
        for (auto const& e : edges) ++pieceE[root(e.first)];
        int faces = 0, pieces = 0, cyclic = 0, paths = 0;
        for (int r = 0; r < N * N; ++r) {
            if (pieceV[r] == 0) continue;
            ++pieces;
            faces += pieceE[r] - pieceV[r] + 1;
            if (pieceE[r] >= pieceV[r]) ++cyclic;
            if (pieceE[r] < pieceV[r] && pieceMaxDeg[r] <= 2) ++paths;
        }
        int const ne = static_cast<int>(edges.size());

        {
            auto f = Find(n, e_LoopsModeRegion);
            SCOPED_TRACE(seed);
            ASSERT_EQ(f->branches.Length(), ne);
            ExpectConsistent(*f);
            EXPECT_EQ(f->acwLoops.Length(), faces);
            EXPECT_EQ(f->cwLoops.Length(), cyclic);
            double sum = 0;
            for (int i = 0; i < f->loops.Length(); ++i) {
                double const a = LoopArea(*f, i);
                sum += a;
                if (f->loops[i].orient == 1) {
                    EXPECT_GT(a, 0.5);
                } else {
                    EXPECT_LT(a, -0.5);
                }
                // No out-and-back piece is left.
                std::vector<int> const sig = LoopSig(*f, i);
                for (size_t k = 0; k < sig.size() && sig.size() > 1; ++k)
                    EXPECT_NE(std::abs(sig[k]), std::abs(sig[(k + 1) % sig.size()]));
            }
            EXPECT_NEAR(sum, 0.0, 1e-6);
        }
        for (e_LoopsMode mode : {e_LoopsModeKeep, e_LoopsModeOpen}) {
            auto f = Find(n, mode);
            SCOPED_TRACE(seed * 10 + (mode == e_LoopsModeOpen));
            ExpectConsistent(*f);
            EXPECT_EQ(f->acwLoops.Length(), faces);
            int const open = mode == e_LoopsModeOpen ? paths : 0;
            EXPECT_EQ(f->openLoops.Length(), open);
            EXPECT_EQ(f->cwLoops.Length(), pieces - open);
            // Every branch once forward and once backward over all loops.
            std::vector<int> fwd(ne, 0), rev(ne, 0);
            for (int k = 0; k < f->loopBranches.Length(); ++k) {
                Branch<T> const& c = f->loopBranches[k];
                ASSERT_GE(c.index, 0);
                ASSERT_LT(c.index, ne);
                ++(c.reversed ? rev : fwd)[c.index];
            }
            for (int b = 0; b < ne; ++b) {
                EXPECT_EQ(fwd[b], 1) << b;
                EXPECT_EQ(rev[b], 1) << b;
            }
            for (int k = 0; k < f->branchEnds.Length(); ++k) EXPECT_TRUE(f->branchEnds[k].used);
        }
    }
}

// Damaged input: a model without point topology, elements on another store, stages run out of
// order. Nothing is connected that the data does not connect, and nothing crashes.
TYPED_TEST(LoopsTest, BadInputFailsCleanly) {
    using T = TypeParam;
    {
        // No topology: no point holds a branch end; only closed curves give loops.
        LoopsTestNet<T> n;
        Square(n, 0, 0, 1);
        int const a = n.P(5, 5);
        int const b = n.P(6, 5);
        int const c = n.P(6, 6);
        int const d = n.P(5, 6);
        n.ClosedCurve({a, b, c, d});
        Loops<T> f(n.E(), nullptr, e_LoopsModeRegion, nullptr);
        EXPECT_EQ(f.branches.Length(), 5);
        EXPECT_EQ(f.branchEnds.Length(), 0);
        EXPECT_EQ(f.loops.Length(), 2);
        EXPECT_EQ(f.acwLoops.Length(), 1);
        EXPECT_EQ(f.cwLoops.Length(), 1);
    }
    {
        // An element on another store is left out.
        LoopsTestNet<T> n;
        Square(n, 0, 0, 1);
        LoopsTestNet<T> other;
        for (int k = 0; k < 4; ++k) other.P(k, 0);
        n.Add(
            new NurbsCurve<T>(other.m.m_points, new LineSegment<T>(other.m.m_points, 0, 3), false));
        auto f = Find(n, e_LoopsModeKeep);
        EXPECT_EQ(f->branches.Length(), 4);
        EXPECT_EQ(f->acwLoops.Length(), 1);
        EXPECT_EQ(f->cwLoops.Length(), 1);
        ExpectConsistent(*f);
    }
    {
        // Stages out of order or repeated on an empty finder.
        LoopsTestNet<T> n;
        Square(n, 0, 0, 1);
        n.Topo();
        Loops<T> f(n.E());
        f.AllocIhFlat(nullptr);
        f.AllocLoops(e_LoopsModeRegion);
        EXPECT_EQ(f.loops.Length(), 0);
        int inside = 0;
        CSys<T> const world(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 1), Vec3<T>(0, 0, 0));
        EXPECT_EQ(f.IsCurInsideHoles(inside, *n.E()[0], world, T(1e-4)), 1);
        EXPECT_EQ(inside, 0);
        // A tracer started from an end that does not exist holds nothing.
        Loop<T> l;
        EXPECT_FALSE(l.AllocFromOpenBranches(f.loopBranches, f.branches, Loops<T>::PntBpIntrBuffM(),
                                             f.branchEnds, 5));
        EXPECT_EQ(f.loopBranches.Length(), 0);
    }
}

// Two curves leave a point in the same direction, with a third branch there: only the second
// leg tells the fan order, and with it the trace separates the lens from the outline.
TYPED_TEST(LoopsTest, TangentCurvesAtABranchPoint) {
    using T = TypeParam;
    for (int order = 0; order < 2; ++order) {
        LoopsTestNet<T> n;
        int const a = n.P(0, 0);
        int const b = n.P(4, 0);
        int const u1 = n.P(1, 0);
        int const u2 = n.P(3, 2);
        int const d1 = n.P(2, 0);
        int const d2 = n.P(3, -2);
        int const tail = n.P(-2, 0.5);
        if (order == 0) {
            n.Curve({{a, u1, u2, b}});
            n.Curve({{a, d1, d2, b}});
        } else {
            n.Curve({{b, d2, d1, a}});
            n.Curve({{b, u2, u1, a}});
        }
        n.Poly({tail, a});
        for (e_LoopsMode mode : {e_LoopsModeKeep, e_LoopsModeRegion}) {
            auto f = Find(n, mode);
            SCOPED_TRACE(order * 10 + mode);
            EXPECT_EQ(Loops<T>::PntBpIntrBuffM()[a].count, 3);
            ExpectConsistent(*f);
            ASSERT_EQ(f->acwLoops.Length(), 1);
            ASSERT_EQ(f->cwLoops.Length(), 1);
            double const in = LoopArea(*f, f->acwLoops[0]);
            EXPECT_GT(in, 2.0);
            EXPECT_NEAR(in, -LoopArea(*f, f->cwLoops[0]), 1e-3);
            // The lens loop holds the two curves only; the tail belongs to the outline.
            EXPECT_EQ(f->loops[f->acwLoops[0]].branchIntr.count, 2);
            EXPECT_EQ(f->loops[f->cwLoops[0]].branchIntr.count, mode == e_LoopsModeKeep ? 4 : 2);
        }
    }
}
