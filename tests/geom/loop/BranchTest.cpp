// The branch records of the loop finder: building a branch from an element edge, recording it
// in the point-reference table, the fans of branch ends at a point (plane mode by angle,
// surface mode by corner order) and the corner order itself.

#include "LoopsTestNet.h"

#include "base/CSys.h"
#include "base/ObjectArray.h"
#include "geom/elem/SurfPntTopo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

template <class T>
class BranchTest : public ::testing::Test {};
TYPED_TEST_SUITE(BranchTest, LoopRealTypes);

// Tables filled with markers, so that what a call writes shows.
template <class T>
void FillTables(LoopsTestNet<T> const& n, DynamicArray<int>& ptBranch,
                DynamicArray<Interval>& pntEnds) {
    ptBranch.ReAlloc(n.m.m_points.m_topo.Length());
    for (int k = 0; k < ptBranch.Length(); ++k) ptBranch[k] = 99;
    pntEnds.ReAlloc(n.m.m_points.Length());
    for (int k = 0; k < pntEnds.Length(); ++k) pntEnds[k] = Interval{5, 5};
}

double Acw(double x, double y) {
    double a = std::atan2(y, x);
    if (a < 0) a += 2 * std::numbers::pi;
    return a;
}

} // namespace

TYPED_TEST(BranchTest, ClosedSegmentHasNoEndsAndLeavesTablesAlone) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    std::vector<int> pts;
    for (int k = 0; k < 6; ++k) {
        double const a = k * std::numbers::pi / 3;
        pts.push_back(n.P(std::cos(a), std::sin(a)));
    }
    int const c = n.ClosedCurve(pts);
    n.Topo();
    DynamicArray<int> ptBranch;
    DynamicArray<Interval> pntEnds;
    FillTables(n, ptBranch, pntEnds);
    Branch<T> b;
    EdgTopo const e{c, 0, 0};
    b.AllocBranch(ptBranch, pntEnds, *n.E()[c], e, 3);
    EXPECT_EQ(b.index, 3);
    EXPECT_TRUE(b.edge.IsEqualEdg(e));
    EXPECT_TRUE(b.closed);
    EXPECT_EQ(b.startPnt, -1);
    EXPECT_EQ(b.endPnt, -1);
    EXPECT_EQ(b.reversed, 0);
    EXPECT_EQ(b.group, -1);
    EXPECT_EQ(b.pntCount, n.E()[c]->EdgPntCount(e));
    EXPECT_GT(b.length, T(0));
    for (int k = 0; k < ptBranch.Length(); ++k) EXPECT_EQ(ptBranch[k], 99);
    for (int k = 0; k < pntEnds.Length(); ++k) EXPECT_EQ(pntEnds[k], (Interval{5, 5}));
    b.CalcPtBranchI(ptBranch, n.E());
    for (int k = 0; k < ptBranch.Length(); ++k) EXPECT_EQ(ptBranch[k], 99);
}

TYPED_TEST(BranchTest, OpenSegmentClearsEveryUseOfItsEndPoints) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const a = n.P(0, 0);
    int const b = n.P(4, 0);
    int const c = n.P(0, 3);
    int const d = n.P(-2, -2);
    int const e = n.P(4, 3);
    int const f = n.P(6, -1);
    int const g = n.P(9, 9); // used by nobody at the branch's ends
    int const ab = n.Poly({a, b});
    n.Poly({c, a});
    n.Poly({a, d});
    n.Poly({b, e});
    n.Poly({f, b, g});
    n.Topo();
    Points<T> const& s = n.m.m_points;
    ASSERT_EQ(s.m_pnts[a].m_topo.count, 3);
    ASSERT_EQ(s.m_pnts[b].m_topo.count, 4); // the polyline f-b-g uses b twice
    DynamicArray<int> ptBranch;
    DynamicArray<Interval> pntEnds;
    FillTables(n, ptBranch, pntEnds);
    Branch<T> br;
    br.AllocBranch(ptBranch, pntEnds, *n.E()[ab], EdgTopo{ab, 0, 0}, 0);
    EXPECT_FALSE(br.closed);
    EXPECT_EQ(br.startPnt, a);
    EXPECT_EQ(br.endPnt, b);
    EXPECT_EQ(br.pntCount, 2);
    for (int p = 0; p < s.Length(); ++p) {
        Interval const r = s.m_pnts[p].m_topo;
        for (int k = r.start; k < r.start + r.count; ++k)
            EXPECT_EQ(ptBranch[k], (p == a || p == b) ? -1 : 99) << p;
        Interval const expect = (p == a || p == b) ? Interval{} : Interval{5, 5};
        EXPECT_EQ(pntEnds[p], expect) << p;
    }
    // Recording writes the index at the branch's own two references only.
    br.CalcPtBranchI(ptBranch, n.E());
    int own = 0;
    for (int k = 0; k < ptBranch.Length(); ++k) {
        if (ptBranch[k] != 0) continue;
        ++own;
        PntTopo const& t = s.m_topo[k];
        EXPECT_EQ(t.m_elem, ab);
        EXPECT_TRUE(t.m_pnt == a || t.m_pnt == b);
    }
    EXPECT_EQ(own, 2);
}

TYPED_TEST(BranchTest, FindPosFollowsIndexesThatSkipPositions) {
    using T = TypeParam;
    DynamicArray<Branch<T>> bs;
    for (int i : {0, 2, 3, 7, 8}) {
        Branch<T> b;
        b.index = i;
        bs.Add(b, 8);
    }
    int const expect[10] = {0, -1, 1, 2, -1, -1, -1, 3, 4, -1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Branch<T>::FindPos(bs, i), expect[i]) << i;
    EXPECT_EQ(Branch<T>::FindPos(bs, -1), -1);
    DynamicArray<Branch<T>> none;
    EXPECT_EQ(Branch<T>::FindPos(none, 0), -1);
}

TYPED_TEST(BranchTest, ReverseSwapsEndsAndFlipsFlag) {
    using T = TypeParam;
    Branch<T> b;
    b.startPnt = 4;
    b.endPnt = 9;
    b.Reverse();
    EXPECT_EQ(b.startPnt, 9);
    EXPECT_EQ(b.endPnt, 4);
    EXPECT_EQ(b.reversed, 1);
    b.Reverse();
    EXPECT_EQ(b.reversed, 0);
    b.reversed = 5; // any other value counts as reversed
    b.Reverse();
    EXPECT_EQ(b.reversed, 0);
}

TYPED_TEST(BranchTest, FanOrderUsesToleranceThenSecondAngle) {
    using T = TypeParam;
    struct Case {
        double a1, a2, b1, b2;
        bool less;
    };
    Case const cases[] = {
        {1.0, 5.0, 2.0, 0.0, true},          // angle decides
        {2.0, 0.0, 1.0, 5.0, false},         //
        {1.0, 0.5, 1.0 + 5e-11, 0.2, false}, // within 1e-10: the second leg decides
        {1.0 + 5e-11, 0.2, 1.0, 0.5, true},  //
        {1.0, 0.3, 1.0, 0.3, false},         // equal in both
        {0.0, 3.0, 3e-10, 1.0, true},        // beyond the tolerance
        // Along +x, one bending up and one bending down: the one bending down (angle2 just
        // under 2 pi) comes first.
        {0.0, 0.5, 0.0, 5.9, false},
        {0.0, 5.9, 0.0, 0.5, true},
        {0.0, 6.2, 0.0, 5.9, false},
    };
    for (Case const& c : cases) {
        BranchP<T> a;
        a.angle = T(c.a1);
        a.angle2 = T(c.a2);
        BranchP<T> b;
        b.angle = T(c.b1);
        b.angle2 = T(c.b2);
        // In float the first four widen to equal or 1-ulp apart angles; only check what the
        // double-precision comparison of the stored values implies.
        double const d = double(a.angle) - double(b.angle);
        auto turn = [](double a1, double a2) {
            double t = a2 - a1;
            if (t > std::numbers::pi) t -= 2 * std::numbers::pi;
            if (t <= -std::numbers::pi) t += 2 * std::numbers::pi;
            return t;
        };
        bool const expect =
            d < -1e-10 || (d <= 1e-10 && turn(a.angle, a.angle2) < turn(b.angle, b.angle2));
        EXPECT_EQ(BranchP<T>::IsLess(a, b), expect) << c.a1 << " " << c.b1;
        if (std::is_same_v<T, double>) {
            EXPECT_EQ(BranchP<T>::IsLess(a, b), c.less) << c.a1;
        }
        EXPECT_EQ(SortOrder<BranchP<T>>::Less(a, b), expect);
        EXPECT_EQ(SortOrder<BranchP<T>>::LessEq(a, b), !BranchP<T>::IsLess(b, a));
    }
}

// Three segments leave a point at 0, 90 and 180 degrees (stored in every order): the run is
// ordered by angle; with a coordinate system the angles are measured in its axes.
TYPED_TEST(BranchTest, FlatFanIsSortedByLeavingAngle) {
    using T = TypeParam;
    int const orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    double const dirs[3][2] = {{1, 0}, {0, 1}, {-1, 0}};
    for (auto const& ord : orders) {
        LoopsTestNet<T> n;
        int const o = n.P(0, 0);
        int far[3];
        for (int k = 0; k < 3; ++k) far[k] = n.P(2 * dirs[k][0], 2 * dirs[k][1]);
        // Alternate the stored direction so that both end codes occur.
        for (int k : ord) {
            if (k == 1)
                n.Poly({far[k], o});
            else
                n.Poly({o, far[k]});
        }
        n.Topo();
        Loops<T> f(n.E());
        f.template AllocBranchBPFlat<EdgTopo>(nullptr, nullptr);
        ASSERT_EQ(f.branches.Length(), 3);
        Interval const r = Loops<T>::PntBpIntrBuffM()[o];
        ASSERT_EQ(r.count, 3);
        double prev = -1;
        for (int m = 0; m < 3; ++m) {
            BranchP<T> const& bp = f.branchEnds[r.start + m];
            Branch<T> const& br = f.branches[bp.branch];
            EXPECT_FALSE(bp.used);
            EXPECT_EQ(bp.end, br.startPnt == o ? 0 : 1);
            int const other = bp.end == 0 ? br.endPnt : br.startPnt;
            Vec3<T> const d = n.Pos(other) - n.Pos(o);
            double const expect = Acw(d.x, d.y);
            EXPECT_NEAR(double(bp.angle), expect, 1e-6);
            EXPECT_NEAR(double(bp.angle2), expect, 1e-6); // two-point edges
            EXPECT_GT(double(bp.angle), prev);
            prev = double(bp.angle);
        }
        // The far points each have a run of one end.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Loops<T>::PntBpIntrBuffM()[far[k]].count, 1);

        // In a system turned by 90 degrees (i = world y, j = -world x) a world direction
        // (x, y) reads (y, -x).
        CSys<T> cs(Vec3<T>(0, 1, 0), Vec3<T>(-1, 0, 0), Vec3<T>(0, 0, 1), Vec3<T>(5, 5, 5));
        Loops<T> g(n.E());
        g.template AllocBranchBPFlat<EdgTopo>(&cs, nullptr);
        Interval const rc = Loops<T>::PntBpIntrBuffM()[o];
        ASSERT_EQ(rc.count, 3);
        prev = -1;
        for (int m = 0; m < 3; ++m) {
            BranchP<T> const& bp = g.branchEnds[rc.start + m];
            Branch<T> const& br = g.branches[bp.branch];
            int const other = bp.end == 0 ? br.endPnt : br.startPnt;
            Vec3<T> const d = n.Pos(other) - n.Pos(o);
            EXPECT_NEAR(double(bp.angle), Acw(d.y, -d.x), 1e-6);
            EXPECT_GT(double(bp.angle), prev);
            prev = double(bp.angle);
        }
    }
}

// Two curves leave a point in the same direction: the direction one control point further
// on orders them, whichever is stored first.
TYPED_TEST(BranchTest, FlatFanTieBrokenBySecondLeg) {
    using T = TypeParam;
    for (int swap = 0; swap < 2; ++swap) {
        LoopsTestNet<T> n;
        int const o = n.P(0, 0);
        int const a1 = n.P(1, 0);
        int const a2 = n.P(2, 1);
        int const a3 = n.P(3, 3);
        int const b1 = n.P(2, 0);
        int const b2 = n.P(3, -1);
        int const b3 = n.P(4, -3);
        int up = -1;
        int down = -1;
        if (swap == 0) {
            up = n.Curve({{o, a1, a2, a3}});
            down = n.Curve({{o, b1, b2, b3}});
        } else {
            down = n.Curve({{o, b1, b2, b3}});
            up = n.Curve({{o, a1, a2, a3}});
        }
        n.Topo();
        Loops<T> f(n.E());
        f.template AllocBranchBPFlat<EdgTopo>(nullptr, nullptr);
        Interval const r = Loops<T>::PntBpIntrBuffM()[o];
        ASSERT_EQ(r.count, 2);
        BranchP<T> const& first = f.branchEnds[r.start];
        BranchP<T> const& second = f.branchEnds[r.start + 1];
        EXPECT_NEAR(double(first.angle), 0.0, 1e-6);
        EXPECT_NEAR(double(second.angle), 0.0, 1e-6);
        // Anticlockwise around the point the curve bending below +x comes before the one
        // bending above it, although its second angle (just under 2 pi) is the larger.
        EXPECT_EQ(f.branches[first.branch].edge.m_elem, down);
        EXPECT_EQ(f.branches[second.branch].edge.m_elem, up);
        EXPECT_NEAR(double(first.angle2), Acw(3, -1), 1e-5);
        EXPECT_NEAR(double(second.angle2), Acw(2, 1), 1e-5);
    }
}

// The same tie away from the wrap: two curves leave upwards, one bending left, one right.
TYPED_TEST(BranchTest, FlatFanTieAwayFromWrap) {
    using T = TypeParam;
    for (int swap = 0; swap < 2; ++swap) {
        LoopsTestNet<T> n;
        int const o = n.P(0, 0);
        int const l1 = n.P(0, 1);
        int const l2 = n.P(-1, 2);
        int const r1 = n.P(0, 2);
        int const r2 = n.P(1, 3);
        int left = -1;
        int right = -1;
        if (swap == 0) {
            left = n.Curve({{o, l1, l2}});
            right = n.Curve({{o, r1, r2}});
        } else {
            right = n.Curve({{o, r1, r2}});
            left = n.Curve({{o, l1, l2}});
        }
        n.Topo();
        Loops<T> f(n.E());
        f.template AllocBranchBPFlat<EdgTopo>(nullptr, nullptr);
        Interval const r = Loops<T>::PntBpIntrBuffM()[o];
        ASSERT_EQ(r.count, 2);
        BranchP<T> const& first = f.branchEnds[r.start];
        BranchP<T> const& second = f.branchEnds[r.start + 1];
        EXPECT_NEAR(double(first.angle), std::numbers::pi / 2, 1e-6);
        EXPECT_EQ(f.branches[first.branch].edge.m_elem, right);
        EXPECT_EQ(f.branches[second.branch].edge.m_elem, left);
        EXPECT_LT(first.angle2, second.angle2);
    }
}

// A leg a hair below +x ties with +x (it does not sort to the far end of the run), and its
// second leg orders it.
TYPED_TEST(BranchTest, FlatFanLegJustBelowXTies) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const o = n.P(0, 0);
    int const a1 = n.P(1, -1e-12);
    int const a2 = n.P(2, 1);
    int const b1 = n.P(2, 0);
    int const b2 = n.P(4, 0.5);
    int const t = n.P(-1, -0.3);
    int const a = n.Curve({{o, a1, a2}});
    int const b = n.Curve({{o, b1, b2}});
    int const tail = n.Poly({o, t});
    n.Topo();
    Loops<T> f(n.E());
    f.template AllocBranchBPFlat<EdgTopo>(nullptr, nullptr);
    Interval const r = Loops<T>::PntBpIntrBuffM()[o];
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(f.branches[f.branchEnds[r.start].branch].edge.m_elem, b);
    EXPECT_EQ(f.branches[f.branchEnds[r.start + 1].branch].edge.m_elem, a);
    EXPECT_EQ(f.branches[f.branchEnds[r.start + 2].branch].edge.m_elem, tail);
    EXPECT_EQ(double(f.branchEnds[r.start + 1].angle), 0.0);
}

// At the end of an edge both directions point from the point into the edge.
TYPED_TEST(BranchTest, FlatEndsAtEdgeEndPointIntoTheEdge) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const p0 = n.P(0, 0);
    int const p1 = n.P(1, 1);
    int const p2 = n.P(2, 1);
    int const p3 = n.P(3, 0);
    n.Curve({{p0, p1, p2, p3}});
    n.Topo();
    Loops<T> f(n.E());
    f.template AllocBranchBPFlat<EdgTopo>(nullptr, nullptr);
    Interval const r = Loops<T>::PntBpIntrBuffM()[p3];
    ASSERT_EQ(r.count, 1);
    BranchP<T> const& e = f.branchEnds[r.start];
    EXPECT_EQ(e.end, 1);
    EXPECT_NEAR(double(e.angle), Acw(-1, 1), 1e-5);  // towards p2
    EXPECT_NEAR(double(e.angle2), Acw(-2, 1), 1e-5); // towards p1
}

// Corner order at a point of a 2 x 2 quad patch: a closed ring at the inner point, one open
// chain at a boundary point and at a corner of the patch.
TYPED_TEST(BranchTest, CornerOrderRingsAndFans) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int g[3][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) g[y][x] = n.P(x, y);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) n.AddQuad(g[y][x], g[y][x + 1], g[y + 1][x + 1], g[y + 1][x]);
    n.Topo();
    Points<T> const& s = n.m.m_points;
    struct Case {
        int point;
        bool ring;
        int elems;
    };
    Case const cases[] = {{g[1][1], true, 4},
                          {g[0][1], false, 2},
                          {g[1][0], false, 2},
                          {g[0][0], false, 1},
                          {g[2][2], false, 1}};
    for (Case const& c : cases) {
        ObjectArray<SurfPntTopo> out;
        SurfPntTopo::CalcPntPtConnectedAcw(out, s, n.E(), c.point);
        int const cnt = out.Length();
        ASSERT_EQ(cnt, s.m_pnts[c.point].m_topo.count);
        ASSERT_EQ(cnt, 2 * c.elems);
        int starts = 0;
        int first = 0;
        for (int j = 0; j < cnt; ++j) {
            EXPECT_EQ(out[j].m_self, j);
            EXPECT_EQ(out[j].m_ref_i, s.m_pnts[c.point].m_topo.start + j);
            EXPECT_TRUE(out[j].m_pt.IsEqualPt(s.m_topo[out[j].m_ref_i]));
            // Links agree in both directions.
            if (out[j].m_acw >= 0) {
                EXPECT_EQ(out[out[j].m_acw].m_cw, j);
            }
            if (out[j].m_cw >= 0) {
                EXPECT_EQ(out[out[j].m_cw].m_acw, j);
            }
            if (out[j].m_cw < 0) {
                ++starts;
                first = j;
            }
        }
        EXPECT_EQ(starts, c.ring ? 0 : 1) << c.point;
        // One walk reaches every reference; the two references of an element are neighbours.
        std::vector<int> seen(cnt, 0);
        int j = first;
        int steps = 0;
        std::vector<int> elems;
        while (j >= 0 && steps <= cnt && !seen[j]) {
            seen[j] = 1;
            elems.push_back(out[j].m_pt.m_elem);
            j = out[j].m_acw;
            ++steps;
        }
        EXPECT_EQ(steps, cnt) << c.point;
        EXPECT_EQ(j, c.ring ? first : -1);
        // Around the point the elements come in pairs.
        int const off = (elems.size() > 1 && elems[0] != elems[1]) ? 1 : 0;
        for (size_t k = 0; k + 1 < elems.size(); k += 2)
            EXPECT_EQ(elems[(k + off) % cnt], elems[(k + off + 1) % cnt]) << c.point;
        std::sort(elems.begin(), elems.end());
        EXPECT_EQ(std::unique(elems.begin(), elems.end()) - elems.begin(), c.elems);
    }
    // Points outside the store give nothing.
    ObjectArray<SurfPntTopo> out;
    SurfPntTopo::CalcPntPtConnectedAcw(out, s, n.E(), -1);
    SurfPntTopo::CalcPntPtConnectedAcw(out, s, n.E(), s.Length());
    EXPECT_EQ(out.Length(), 0);
}

// Surface-mode fans follow the corner chain and hold the ends of the listed edges only.
TYPED_TEST(BranchTest, SurfaceFanHoldsListedEdgeEndsInChainOrder) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int g[3][3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) g[y][x] = n.P(x, y);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) n.AddQuad(g[y][x], g[y][x + 1], g[y + 1][x + 1], g[y + 1][x]);
    n.Topo();
    // Every edge of every quad that touches the inner point.
    DynamicArray<SurfEtp> edges;
    int const inner = g[1][1];
    for (int el = 0; el < 4; ++el) {
        for (int e = 0; e < 4; ++e) {
            SurfEtp s;
            s.m_elem = el;
            s.m_ih = 0;
            s.m_edg = e;
            if (n.E()[el]->EdgEndPnt(s) == inner) edges.Add(s, 8);
            PntTopo t;
            n.E()[el]->CalcPT(t, el, 0, e, 0);
            if (n.E()[el]->Pnt(t) == inner) edges.Add(s, 8);
        }
    }
    ASSERT_EQ(edges.Length(), 8);
    Loops<T> f(n.E());
    f.template AllocBranchBP<SurfEtp>(edges);
    ASSERT_EQ(f.branches.Length(), 8);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(f.branches[j].index, j);
    Interval const r = Loops<T>::PntBpIntrBuffM()[inner];
    ASSERT_EQ(r.count, 8);
    // The run follows the ring: consecutive ends alternate between "the same element" and
    // "the same stored line" (two element edges along one grid line share the far point).
    std::vector<int> seen(8, 0);
    for (int m = 0; m < 8; ++m) {
        BranchP<T> const& bp = f.branchEnds[r.start + m];
        ASSERT_GE(bp.branch, 0);
        ASSERT_LT(bp.branch, 8);
        ++seen[bp.branch];
        Branch<T> const& br = f.branches[bp.branch];
        EXPECT_EQ(bp.end, br.startPnt == inner ? 0 : 1);
    }
    for (int k = 0; k < 8; ++k) EXPECT_EQ(seen[k], 1);
    int sameElem = 0;
    int sameFar = 0;
    for (int m = 0; m < 8; ++m) {
        BranchP<T> const& a = f.branchEnds[r.start + m];
        BranchP<T> const& b = f.branchEnds[r.start + (m + 1) % 8];
        Branch<T> const& ba = f.branches[a.branch];
        Branch<T> const& bb = f.branches[b.branch];
        int const fa = a.end == 0 ? ba.endPnt : ba.startPnt;
        int const fb = b.end == 0 ? bb.endPnt : bb.startPnt;
        if (ba.edge.m_elem == bb.edge.m_elem) ++sameElem;
        if (fa == fb) ++sameFar;
    }
    EXPECT_EQ(sameElem, 4);
    EXPECT_EQ(sameFar, 4);
}

TYPED_TEST(BranchTest, DegenerateAndForeignInputsMakeNoEnds) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const a = n.P(0, 0);
    int const b = n.P(1, 0);
    n.Poly({a, b});
    n.Topo();
    DynamicArray<BranchP<T>> ends;
    DynamicArray<int> ptBranch;
    DynamicArray<Branch<T>> branches;
    // Empty tables, a point outside the store and a point with no branch give empty runs.
    Interval r = BranchP<T>::AllocFlat(ends, ptBranch, branches, n.E(), n.m.m_points, nullptr, a);
    EXPECT_EQ(r, (Interval{0, 0}));
    r = BranchP<T>::AllocFlat(ends, ptBranch, branches, n.E(), n.m.m_points, nullptr, 77);
    EXPECT_EQ(r.count, 0);
    r = BranchP<T>::AllocSurf(ends, ptBranch, branches, n.E(), n.m.m_points, -3);
    EXPECT_EQ(r.count, 0);
    ptBranch.ReAlloc(n.m.m_points.m_topo.Length());
    for (int k = 0; k < ptBranch.Length(); ++k) ptBranch[k] = 12; // names no branch
    r = BranchP<T>::AllocFlat(ends, ptBranch, branches, n.E(), n.m.m_points, nullptr, a);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(ends.Length(), 0);
}
