// The end-point connectivity of a curve network: free ends, joints, meetings of two curves,
// T-junctions and branch points, closed curves, the splitting of a curve into paths and the
// removal and re-adding of a curve.

#include "mesh/curs/CurTopo.h"

#include "mesh/curs/Curs.h"

#include "geom/knot/BKnot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V3 = Vec3<double>;
using Topo = CurTopo<Cur, BaseSegment<double>>;

DynamicArray<int> Ints(std::initializer_list<int> v) {
    DynamicArray<int> out;
    for (int i : v) out.Add(i, 8);
    return out;
}

// A curve of line segments over the listed pairs of stored points.
int Lines(Curs& set, std::initializer_list<std::pair<int, int>> segs) {
    int const c = set.AddEmptyCur(-1, -1, 4);
    for (auto const& s : segs)
        set.m_curs[c]->AddCurSeg(Ints({s.first, s.second}), nullptr, e_p(1), false, 4);
    return c;
}

std::vector<std::pair<int, int>> Paths(Topo& topo, int i, bool& split) {
    DynamicArray<Interval> out;
    split = topo.CalculatePaths(out, i);
    std::vector<std::pair<int, int>> v;
    for (int k = 0; k < out.Length(); ++k) v.emplace_back(out[k].start, out[k].count);
    return v;
}

// The network used by the tests below; point names in the comments.
struct Network {
    Curs set;
    Network() {
        // 0 A, 1 B, 2 C, 3 D, 4 E, 5 F, 6 G, 7 H, 8 P, 9 Q, 10 R, 11 unused, 12 X, 13 Y, 14 Z,
        // 15 W, 16 S (star centre), 17..19 star ends, 20..23 a broken chain.
        V3 const pos[] = {V3(0, 0, 0),  V3(1, 0, 0),   V3(2, 0, 0),   V3(3, 0, 0),   V3(2, 1, 0),
                          V3(5, 0, 0),  V3(6, 0, 0),   V3(6, 1, 0),   V3(8, 0, 0),   V3(9, 0, 0),
                          V3(9, 1, 0),  V3(7, 7, 7),   V3(0, 5, 0),   V3(1, 5, 0),   V3(0, 6, 0),
                          V3(4, 0, 0),  V3(10, 10, 0), V3(11, 10, 0), V3(10, 11, 0), V3(9, 9, 0),
                          V3(20, 0, 0), V3(21, 0, 0),  V3(22, 0, 0),  V3(23, 0, 0)};
        for (V3 const& p : pos) set.m_pnts.AddPoint(p, 32);
        Lines(set, {{0, 1}, {1, 2}, {2, 3}}); // 0: A-B-C-D
        Lines(set, {{2, 4}});                 // 1: T-junction at C
        Lines(set, {{3, 15}});                // 2: meets curve 0 at D
        // 3: one quadratic segment F-G-H-F closed on itself.
        int const c3 = set.AddEmptyCur(-1, -1, 4);
        set.m_curs[c3]->AddCurSeg(Ints({5, 6, 7, 5}), nullptr, e_p(2), false, 1);
        // 4: P -> Q straight, Q -> R -> P curved: two segments between the same two points.
        int const c4 = Lines(set, {{8, 9}});
        set.m_curs[c4]->AddCurSeg(Ints({9, 10, 8}), nullptr, e_p(2), false, 1);
        Lines(set, {{12, 13}, {13, 14}, {14, 12}}); // 5: closed triangle X-Y-Z
        Lines(set, {{16, 17}});                     // 6: star
        Lines(set, {{16, 18}});                     // 7: star
        Lines(set, {{19, 16}});                     // 8: star
        Lines(set, {{20, 21}, {22, 23}});           // 9: consecutive segments not joined
    }
};

} // namespace

TEST(CurTopo, PointKinds) {
    Network net;
    Topo topo(net.set.m_curs, net.set.m_pnts.Length());
    ASSERT_EQ(topo.m_ends.size(), 24u);
    ASSERT_EQ(topo.m_kinds.Length(), 24);
    struct Case {
        int pnt;
        e_PntCurTopo kind;
        int ends;
    } const cases[] = {
        {0, e_PntCurFree, 1},    // A: free end
        {1, e_PntCurJoint, 2},   // B: joint of two segments of one curve
        {2, e_PntCurBranch, 3},  // C: T-junction
        {3, e_PntCurTwoCur, 2},  // D: two curves meet
        {4, e_PntCurFree, 1},    // E
        {5, e_PntCurLoop, 2},    // F: a segment closed on itself
        {6, e_PntCurNone, 0},    // G: inner control point
        {7, e_PntCurNone, 0},    // H
        {8, e_PntCurLoop, 2},    // P: two segments between the same points
        {9, e_PntCurLoop, 2},    // Q
        {10, e_PntCurNone, 0},   // R
        {11, e_PntCurNone, 0},   // unused
        {12, e_PntCurJoint, 2},  // X: closing joint of the triangle
        {13, e_PntCurJoint, 2},  // Y
        {14, e_PntCurJoint, 2},  // Z
        {15, e_PntCurFree, 1},   // W
        {16, e_PntCurBranch, 3}, // three curves end here
        {17, e_PntCurFree, 1},
        {21, e_PntCurFree, 1}, // end of a segment whose successor starts elsewhere
        {22, e_PntCurFree, 1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(topo.m_kinds[c.pnt], c.kind) << "point " << c.pnt;
        EXPECT_EQ(topo.m_ends[c.pnt].Length(), c.ends) << "point " << c.pnt;
    }
    // The ends on C: curve 0 segment 1 last point, curve 0 segment 2 first, curve 1 first.
    DynamicArray<CSP> const& c = topo.m_ends[2];
    EXPECT_EQ(c[0].m_cur, 0);
    EXPECT_EQ(c[0].m_seg, 1);
    EXPECT_EQ(c[0].m_pnt, 1);
    EXPECT_EQ(c[1].m_cur, 0);
    EXPECT_EQ(c[1].m_seg, 2);
    EXPECT_EQ(c[1].m_pnt, 0);
    EXPECT_EQ(c[2].m_cur, 1);
    // The last control point of a quadratic is index 2.
    DynamicArray<CSP> const& f = topo.m_ends[5];
    EXPECT_EQ(f[1].m_pnt, 3);
}

TEST(CurTopo, OppositeSegmentPoint) {
    Network net;
    Topo topo(net.set.m_curs, net.set.m_pnts.Length());
    EXPECT_EQ(topo.CalculateOppositeSegPnt(CSP{0, 1, 0}), 2);
    EXPECT_EQ(topo.CalculateOppositeSegPnt(CSP{0, 1, 1}), 1);
    EXPECT_EQ(topo.CalculateOppositeSegPnt(CSP{4, 1, 0}), 8);
    EXPECT_EQ(topo.CalculateOppositeSegPnt(CSP{4, 1, 2}), 9);
    // Nothing named: -1.
    EXPECT_EQ(topo.CalculateOppositeSegPnt(CSP{40, 0, 0}), -1);
    EXPECT_EQ(topo.CalculateOppositeSegPnt(CSP{0, 3, 0}), -1);
}

TEST(CurTopo, Paths) {
    Network net;
    Topo topo(net.set.m_curs, net.set.m_pnts.Length());
    bool split = true;
    // A-B-C-D: the second joint is a branch point.
    EXPECT_EQ(Paths(topo, 0, split), (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}}));
    EXPECT_TRUE(split);
    // The triangle is one path.
    EXPECT_TRUE(Paths(topo, 5, split).empty());
    EXPECT_FALSE(split);
    // A one-segment curve is one path.
    EXPECT_TRUE(Paths(topo, 1, split).empty());
    EXPECT_FALSE(split);
    // Two segments over the same two points break at their loop joint.
    EXPECT_EQ(Paths(topo, 4, split), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(split);
    // Consecutive segments that do not share their joint.
    EXPECT_EQ(Paths(topo, 9, split), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(split);

    // Paths are appended after what the list holds.
    DynamicArray<Interval> out;
    out.Add(Interval{7, 7}, 1);
    EXPECT_TRUE(topo.CalculatePaths(out, 0));
    EXPECT_EQ(out.Length(), 3);
    EXPECT_EQ(out[0].start, 7);
}

TEST(CurTopo, RemoveAndAddCurve) {
    Network net;
    Topo topo(net.set.m_curs, net.set.m_pnts.Length());
    topo.RemoveCur(2, true);
    EXPECT_EQ(topo.m_kinds[3], e_PntCurFree);
    EXPECT_EQ(topo.m_kinds[15], e_PntCurNone);
    // The entries of other curves keep their curve indices.
    ASSERT_EQ(topo.m_ends[3].Length(), 1);
    EXPECT_EQ(topo.m_ends[3][0].m_cur, 0);

    // Removing the T branch without refresh leaves the kinds as they were.
    topo.RemoveCur(1, false);
    EXPECT_EQ(topo.m_ends[2].Length(), 2);
    EXPECT_EQ(topo.m_kinds[2], e_PntCurBranch);
    topo.RefreshPntFlag(2);
    EXPECT_EQ(topo.m_kinds[2], e_PntCurJoint);

    // Back again.
    topo.AddCur(2);
    topo.AddCur(1);
    topo.RefreshCurPntsFlag(2);
    topo.RefreshCurPntsFlag(1);
    EXPECT_EQ(topo.m_kinds[3], e_PntCurTwoCur);
    EXPECT_EQ(topo.m_kinds[2], e_PntCurBranch);
    EXPECT_EQ(topo.m_kinds[15], e_PntCurFree);

    // Removing a curve whose segments start and end on one point removes both entries.
    topo.RemoveCur(3, true);
    EXPECT_EQ(topo.m_ends[5].Length(), 0);
    EXPECT_EQ(topo.m_kinds[5], e_PntCurNone);
}

TEST(CurTopo, NullSlotsAndPointsBeyondTheCount) {
    Network net;
    // A join in progress leaves a null slot.
    Cur* const taken = net.set.m_curs[1];
    net.set.m_curs[1] = nullptr;
    {
        Topo topo(net.set.m_curs, net.set.m_pnts.Length());
        EXPECT_EQ(topo.m_kinds[2], e_PntCurJoint);
        EXPECT_EQ(topo.m_kinds[4], e_PntCurNone);
        DynamicArray<Interval> out;
        EXPECT_FALSE(topo.CalculatePaths(out, 1));
    }
    net.set.m_curs[1] = taken;
    // Points at or beyond the given count are not listed; nothing else breaks.
    Topo small(net.set.m_curs, 3);
    EXPECT_EQ(small.m_ends.size(), 3u);
    EXPECT_EQ(small.m_kinds[2], e_PntCurBranch);
    small.RefreshPntFlag(17);
    small.RemoveCur(2, true);
    small.AddCur(99);
    // Paths still see that C is a branch point.
    DynamicArray<Interval> out;
    EXPECT_TRUE(small.CalculatePaths(out, 0));
    // An empty set.
    Curs none;
    Topo empty(none.m_curs, 0);
    EXPECT_EQ(empty.m_ends.size(), 0u);
}
