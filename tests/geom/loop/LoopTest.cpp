// The loop record of the loop finder on hand-made data: orientation of a flat loop, the mode
// operations on traced branch lists, one-branch loops, surface-mode grouping and orientation,
// and the loop-level tests (chain on the boundary, chain inside, box overlap).

#include "LoopsTestNet.h"

#include <vector>

namespace {

template <class T>
class LoopTest : public ::testing::Test {};
TYPED_TEST_SUITE(LoopTest, LoopRealTypes);

template <class T>
Loop<T> LoopOver(DynamicArray<Vec2<T>>& pos2d, std::vector<std::pair<double, double>> const& pts) {
    Loop<T> l;
    l.posIntr = Interval{pos2d.Length(), static_cast<int>(pts.size())};
    l.box = BBox2D<T>();
    l.box.valid = true;
    for (auto const& p : pts) {
        Vec2<T> const v(T(p.first), T(p.second));
        pos2d.Add(v, 16);
        l.box.AddPnt(v);
    }
    return l;
}

// A branch copy list given as signed numbers: k > 0 forward copy of branch k - 1, k < 0 the
// same reversed.
template <class T>
Loop<T> LoopOfCopies(DynamicArray<Branch<T>>& lb, std::vector<int> const& sig) {
    Loop<T> l;
    l.branchIntr = Interval{lb.Length(), static_cast<int>(sig.size())};
    for (int s : sig) {
        Branch<T> b;
        b.index = (s > 0 ? s : -s) - 1;
        b.reversed = s > 0 ? 0 : 1;
        b.length = T(1);
        lb.Add(b, 16);
    }
    return l;
}

template <class T>
std::vector<int> Sig(DynamicArray<Branch<T>> const& lb, Loop<T> const& l) {
    std::vector<int> out;
    for (int k = 0; k < l.branchIntr.count; ++k) {
        Branch<T> const& b = lb[l.branchIntr.start + k];
        out.push_back(b.reversed ? -(b.index + 1) : b.index + 1);
    }
    return out;
}

} // namespace

TYPED_TEST(LoopTest, FlatOrientationOfSquaresSpikesAndDegenerates) {
    using T = TypeParam;
    struct Case {
        std::vector<std::pair<double, double>> pts;
        bool open;
        int expect;
    };
    std::vector<Case> const cases = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, 1},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, false, 0},
        // A back-and-forth spike A, B, A at a corner changes nothing.
        {{{0, 0}, {1, 0}, {3, -2}, {1, 0}, {1, 1}, {0, 1}}, false, 1},
        {{{0, 0}, {0, 1}, {-2, 3}, {0, 1}, {1, 1}, {1, 0}}, false, 0},
        // Repeated points, the first one also at the end.
        {{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}, false, 1},
        // Two distinct points only, one point, none: undecided, taken as clockwise.
        {{{0, 0}, {1, 0}}, false, 0},
        {{{0, 0}, {1, 0}, {0, 0}, {1, 0}}, false, 0},
        {{{2, 2}}, false, 0},
        {{}, false, 0},
        // Open loops are -1 whatever their points.
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, -1},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true, -1},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        DynamicArray<Vec2<T>> pos2d;
        // Points of another loop before this one: only the loop's own run is read.
        LoopOver<T>(pos2d, {{5, 5}, {6, 5}, {6, 7}});
        Loop<T> l = LoopOver<T>(pos2d, cases[c].pts);
        l.open = cases[c].open;
        l.AllocOrientFlat(pos2d);
        EXPECT_EQ(l.orient.m_value, cases[c].expect) << c;
        // The scratch array only grows.
        EXPECT_GE(Loop<T>::Pos2dBuffM().Capacity(), static_cast<int>(cases[c].pts.size()));
    }
}

TYPED_TEST(LoopTest, RemScratchesPrunesOutAndBackPieces) {
    using T = TypeParam;
    struct Case {
        std::vector<int> in;
        std::vector<int> out;
    };
    std::vector<Case> const cases = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}},                // a ring stays
        {{1, -1}, {}},                               // a single segment out and back
        {{1, 2, -2, -1}, {}},                        // a chain out and back
        {{1, 2, 5, -5, 3, 4}, {1, 2, 3, 4}},         // a ring with a tail
        {{5, -5, 1, 2, 3}, {1, 2, 3}},               // tail at the start
        {{-5, 1, 2, 3, 5}, {1, 2, 3}},               // tail across the wrap
        {{-6, -5, 1, 2, 3, 5, 6}, {1, 2, 3}},        // a longer tail across the wrap
        {{-7, 1, 2, 3, 5, 6, -6, -5, 7}, {1, 2, 3}}, // a tail ending at the wrap
        {{1, 5, 6, -6, 7, -7, -5, 2, 3}, {1, 2, 3}}, // a dangling tree
        {{1, 2, -2, 3, -3, -1}, {}},                 // a tree alone
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        DynamicArray<Branch<T>> lb;
        LoopOfCopies<T>(lb, {9, 8}); // an earlier loop stays untouched
        Loop<T> l = LoopOfCopies<T>(lb, cases[c].in);
        l.RemScratches(lb);
        EXPECT_EQ(Sig(lb, l), cases[c].out) << c;
        EXPECT_EQ(l.branchIntr.start, 2);
        EXPECT_EQ(lb.Length(), 2 + l.branchIntr.count) << c;
        EXPECT_EQ(lb[0].index, 8);
        EXPECT_EQ(lb[1].index, 7);
        EXPECT_EQ(double(l.length), double(cases[c].out.size())) << c;
    }
}

TYPED_TEST(LoopTest, ConvertToOpenLoopOnlyForOneSimpleChain) {
    using T = TypeParam;
    struct Case {
        std::vector<int> in;
        std::vector<int> out;
        bool open;
    };
    std::vector<Case> const cases = {
        {{1, -1}, {1, -1}, true},
        {{1, 2, -2, -1}, {1, 2, -2, -1}, true},
        {{2, -2, -1, 1}, {-2, -1, 1, 2}, true}, // rotated to start at a dead end
        {{-2, -1, 1, 2}, {-2, -1, 1, 2}, true},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, false},                   // a ring
        {{1, 2, 5, -5, 3, 4}, {1, 2, 5, -5, 3, 4}, false},     // a ring with a tail
        {{1, 2, -2, 3, -3, -1}, {1, 2, -2, 3, -3, -1}, false}, // a chain with a side branch
        {{1, 2, -2}, {1, 2, -2}, false},                       // odd count
        {{1}, {1}, false},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        DynamicArray<Branch<T>> lb;
        Loop<T> l = LoopOfCopies<T>(lb, cases[c].in);
        l.ConvertToOpenLoop(lb);
        EXPECT_EQ(l.open, cases[c].open) << c;
        EXPECT_EQ(Sig(lb, l), cases[c].out) << c;
    }
}

TYPED_TEST(LoopTest, ClosedBranchLoopsRunBothWays) {
    using T = TypeParam;
    Branch<T> b;
    b.index = 4;
    b.closed = true;
    b.length = T(7.5);
    DynamicArray<Branch<T>> lb;
    Loop<T> f;
    f.AllocFromClosedBranch(lb, b, e_Fwd);
    Loop<T> r;
    r.AllocFromClosedBranch(lb, b, e_Rev);
    EXPECT_EQ(f.branchIntr, (Interval{0, 1}));
    EXPECT_EQ(r.branchIntr, (Interval{1, 1}));
    EXPECT_EQ(lb[0].reversed, 0);
    EXPECT_EQ(lb[1].reversed, 1);
    EXPECT_EQ(lb[1].startPnt, -1);
    EXPECT_EQ(double(f.length), 7.5);
    EXPECT_EQ(double(r.length), 7.5);
    EXPECT_FALSE(f.open);
}

// Loops sharing branches, directly or through others, form one group; groups count up from 0
// in chain order; per group the longest closed loop is clockwise, the others anticlockwise.
TYPED_TEST(LoopTest, SurfaceGroupsAndOrientation) {
    using T = TypeParam;
    DynamicArray<Branch<T>> branches;
    for (int k = 0; k < 9; ++k) {
        Branch<T> b;
        b.index = k;
        branches.Add(b, 16);
    }
    DynamicArray<Branch<T>> lb;
    DynamicArray<Loop<T>> loops;
    // Loop 0 {0,1}, loop 1 {5,6}, loop 2 {1,2}, loop 3 {7}, loop 4 {2,3,4} , loop 5 {6,8}.
    std::vector<std::vector<int>> const sets = {{1, 2}, {6, 7}, {2, 3}, {8}, {3, 4, 5}, {7, 9}};
    double const lens[] = {2, 3, 4, 1, 6, 1};
    for (size_t i = 0; i < sets.size(); ++i) {
        Loop<T> l = LoopOfCopies<T>(lb, sets[i]);
        l.length = T(lens[i]);
        loops.Add(l, 8);
    }
    Loop<T>::AllocGroups(loops, branches, lb);
    // Groups: {0, 2, 4} -> 0, then the last of the rest opens group 1: {5, 1}, then {3}.
    EXPECT_EQ(loops[0].group, 0);
    EXPECT_EQ(loops[2].group, 0);
    EXPECT_EQ(loops[4].group, 0);
    EXPECT_EQ(loops[5].group, 1);
    EXPECT_EQ(loops[1].group, 1);
    EXPECT_EQ(loops[3].group, 2);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(branches[k].group, 0) << k;
    EXPECT_EQ(branches[5].group, 1);
    EXPECT_EQ(branches[6].group, 1);
    EXPECT_EQ(branches[8].group, 1);
    EXPECT_EQ(branches[7].group, 2);
    // The chain: 0, 2, 4, 5, 1, 3.
    std::vector<int> chain;
    int li = 0;
    EXPECT_EQ(loops[0].prev, -1);
    for (int s = 0; s < 10 && li >= 0; ++s) {
        chain.push_back(li);
        int const nx = loops[li].next;
        if (nx >= 0) {
            EXPECT_EQ(loops[nx].prev, li);
        }
        li = nx;
    }
    EXPECT_EQ(chain, (std::vector<int>{0, 2, 4, 5, 1, 3}));
    for (int i = 0; i < loops.Length(); ++i) EXPECT_EQ(loops[i].id, i);

    Loop<T>::AllocOrient(loops);
    // Group 0: loop 4 longest; group 1: loop 1; group 2: the single loop 3.
    int const expect[] = {1, 0, 1, 0, 0, 1};
    for (int i = 0; i < loops.Length(); ++i) EXPECT_EQ(loops[i].orient.m_value, expect[i]) << i;
}

TYPED_TEST(LoopTest, SurfaceOrientationSkipsOpenAndEmptyLoops) {
    using T = TypeParam;
    DynamicArray<Loop<T>> loops;
    // One group of four in chain order: closed 2, open 9, closed 2 (tie: first wins), and a
    // zero-length closed loop ending the group.
    double const lens[] = {2, 9, 2, 0};
    bool const open[] = {false, true, false, false};
    for (int i = 0; i < 4; ++i) {
        Loop<T> l;
        l.length = T(lens[i]);
        l.open = open[i];
        l.group = 0;
        loops.Add(l, 4);
    }
    Loop<T>::AllocArrayOpen(loops);
    Loop<T>::AllocOrient(loops);
    EXPECT_EQ(loops[0].orient.m_value, 0);
    EXPECT_EQ(loops[1].orient.m_value, -1);
    EXPECT_EQ(loops[2].orient.m_value, 1);
    EXPECT_EQ(loops[3].orient.m_value, 1);

    // A single loop is clockwise; no loops, nothing.
    DynamicArray<Loop<T>> one;
    Loop<T> l;
    l.length = T(1);
    one.Add(l, 1);
    DynamicArray<Branch<T>> none;
    Loop<T>::AllocGroups(one, none, none);
    Loop<T>::AllocOrient(one);
    EXPECT_EQ(one[0].group, 0);
    EXPECT_EQ(one[0].orient.m_value, 0);
    DynamicArray<Loop<T>> empty;
    Loop<T>::AllocGroups(empty, none, none);
    Loop<T>::AllocOrient(empty);
    Loop<T>::AllocArrayOpen(empty);
    EXPECT_EQ(empty.Length(), 0);
}

TYPED_TEST(LoopTest, ChainBoundaryForwardBackwardAndMisses) {
    using T = TypeParam;
    DynamicArray<Vec2<T>> pos2d;
    Loop<T> l = LoopOver<T>(pos2d, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    T const tol = T(1e-3);
    struct Case {
        std::vector<std::pair<double, double>> chain;
        bool expect;
    };
    std::vector<Case> const cases = {
        {{{2, 0}, {2, 2}, {0, 2}}, true},         // forward
        {{{0, 2}, {0, 0}, {2, 0}, {2, 2}}, true}, // forward across the wrap
        {{{2, 2}, {2, 0}, {0, 0}}, true},         // backward
        {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true}, // backward whole
        {{{2.0005, 0}, {2, 2.0005}}, true},       // within tol
        {{{2, 0}, {0, 2}}, false},                // skips a point
        {{{1, 1}}, false},                        // no matching start
        {{{2.01, 0}, {2, 2}}, false},
        {{}, false},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        DynamicArray<Vec2<T>> chain;
        for (auto const& p : cases[c].chain) chain.Add(Vec2<T>(T(p.first), T(p.second)), 8);
        EXPECT_EQ(l.IsChainBoundary(pos2d, chain, tol), cases[c].expect) << c;
    }
    Loop<T> empty;
    DynamicArray<Vec2<T>> chain;
    chain.Add(Vec2<T>(0, 0), 1);
    EXPECT_FALSE(empty.IsChainBoundary(pos2d, chain, tol));
}

TYPED_TEST(LoopTest, ChainInsideWithEdgeRule) {
    using T = TypeParam;
    DynamicArray<Vec2<T>> pos2d;
    LoopOver<T>(pos2d, {{10, 10}, {11, 10}, {11, 11}}); // another loop first
    Loop<T> l = LoopOver<T>(pos2d, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    T const tol = T(1e-4);
    struct Case {
        std::vector<std::pair<double, double>> chain;
        bool onEdgeIn;
        bool expect;
    };
    std::vector<Case> const cases = {
        {{{1, 1}, {3, 2}}, false, true},
        {{{1, 1}, {5, 2}}, true, false}, // one outside the box
        {{{2, 0}}, true, true},          // on the boundary
        {{{2, 0}}, false, false},
        {{{1, 1}, {4, 2}}, false, false},
        {{}, false, true},             // an empty chain
        {{{10.5, 10.2}}, true, false}, // inside the other loop only
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        DynamicArray<Vec2<T>> chain;
        for (auto const& p : cases[c].chain) chain.Add(Vec2<T>(T(p.first), T(p.second)), 8);
        EXPECT_EQ(l.IsChainInside(pos2d, chain, cases[c].onEdgeIn, tol), cases[c].expect) << c;
    }
    // A run of the shared array as the chain: the first loop's points are not inside.
    Interval const first{0, 3};
    IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const> const run{pos2d, first};
    EXPECT_FALSE(l.IsChainInside(pos2d, run, true, tol));
    Loop<T> inner = LoopOver<T>(pos2d, {{1, 1}, {2, 1}, {2, 2}});
    IntrArr<Vec2<T>, DynamicArray<Vec2<T>>> const innerRun{pos2d, inner.posIntr};
    EXPECT_TRUE(l.IsChainInside(pos2d, innerRun, false, tol));
    EXPECT_FALSE(inner.IsChainInside(pos2d, innerRun, false, tol)); // its own boundary
    EXPECT_TRUE(inner.IsChainInside(pos2d, innerRun, true, tol));
}

TYPED_TEST(LoopTest, BoxOverlapNeedsBoxesAndZRanges) {
    using T = TypeParam;
    DynamicArray<Vec2<T>> pos2d;
    Loop<T> a = LoopOver<T>(pos2d, {{0, 0}, {2, 0}, {2, 2}});
    Loop<T> b = LoopOver<T>(pos2d, {{2.5, 0}, {4, 0}, {4, 2}});
    a.zRange = Range<T>(T(0), T(1));
    b.zRange = Range<T>(T(0.5), T(3));
    EXPECT_FALSE(a.IsLoopBoxOverlap(b, T(0.1)));
    EXPECT_TRUE(a.IsLoopBoxOverlap(b, T(0.6)));
    EXPECT_TRUE(b.IsLoopBoxOverlap(a, T(0.6)));
    b.zRange = Range<T>(T(1.7), T(3));
    EXPECT_FALSE(a.IsLoopBoxOverlap(b, T(0.6)));
    EXPECT_FALSE(b.IsLoopBoxOverlap(a, T(0.6)));
    EXPECT_TRUE(a.IsLoopBoxOverlap(b, T(0.8)));
    b.zRange = Range<T>(T(1.4), T(3));
    EXPECT_TRUE(a.IsLoopBoxOverlap(b, T(0.6)));
    EXPECT_TRUE(b.IsLoopBoxOverlap(a, T(0.6)));
}
