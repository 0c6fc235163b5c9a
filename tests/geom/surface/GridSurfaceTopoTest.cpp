// Grid surface topology: counts, edge predicates, point records and the walks, checked against
// positions computed here from the edge table (edge 0 along v = 0 with u rising, 1 along
// u = nU - 1 with v rising, 2 along v = nV - 1 with u falling, 3 along u = 0 with v falling).
#include <gtest/gtest.h>

#include "GridSurfaceDouble.h"
#include "geom/segment/BaseSegment.h"

#include <utility>
#include <vector>

namespace {

// The grid position of point i of edge e, written out from the edge table.
std::pair<int, int> EdgePos(int nU, int nV, int e, int i) {
    switch (e) {
    case 0:
        return {i, 0};
    case 1:
        return {nU - 1, i};
    case 2:
        return {nU - 1 - i, nV - 1};
    default:
        return {0, nV - 1 - i};
    }
}

template <class T>
class GridSurfaceTopoTest : public ::testing::Test {
protected:
    Points<T> m_store;

    void SetUp() override {
        for (int k = 0; k < 64; ++k) m_store.AddPoint(Vec3<T>(T(k), T(k % 7), T(k % 3)), 64);
    }

    // An open nU x nV grid of distinct stored points (row-major ids from 0).
    void BuildOpen(GridSurfaceDouble<T>& s, int nU, int nV) {
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     nU, nV);
        for (int u = 0; u < nU; ++u)
            for (int v = 0; v < nV; ++v) ids.m_rows[u][v] = u * nV + v;
        s.BuildIds(ids);
    }

    // Closed in U: dU distinct rows, the first repeated at the end of the index grid.
    void BuildClosedU(GridSurfaceDouble<T>& s, int dU, int nV) {
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     dU + 1, nV);
        for (int u = 0; u <= dU; ++u)
            for (int v = 0; v < nV; ++v) ids.m_rows[u][v] = (u % dU) * nV + v;
        s.BuildIds(ids);
    }

    // Closed in V: dV distinct columns, the first repeated at the end of every row.
    void BuildClosedV(GridSurfaceDouble<T>& s, int nU, int dV) {
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     nU, dV + 1);
        for (int u = 0; u < nU; ++u)
            for (int v = 0; v <= dV; ++v) ids.m_rows[u][v] = u * dV + (v % dV);
        s.BuildIds(ids);
    }
};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GridSurfaceTopoTest, Reals);

TYPED_TEST(GridSurfaceTopoTest, CountsAndDegreesOfAnOpenGrid) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    this->BuildOpen(s, 4, 3);
    EXPECT_EQ(s.IhCount(), 1);
    EXPECT_EQ(s.EdgCount(0), 4);
    EXPECT_EQ(s.EdgCount(5), 4);
    EXPECT_EQ(s.DegU(), 3);
    EXPECT_EQ(s.DegV(), 2);
    int const along[4] = {4, 3, 4, 3};
    for (int e = 0; e < 4; ++e) {
        EdgTopo const et{0, 0, e};
        EXPECT_EQ(s.EdgPntCount(et), along[e]) << e;
        EXPECT_EQ(s.EdgPntTpCount(et), along[e]) << e;
        EXPECT_EQ(s.EdgPntTpCountU(static_cast<e_AcwEdg4>(e)), along[e]) << e;
        EXPECT_EQ(s.EdgPntTpCountV(static_cast<e_AcwEdg4>(e)), along[(e + 1) % 4]) << e;
        EXPECT_EQ(s.EdgDegree(et), e % 2 == 0 ? 3 : 2) << e;
        Vec2<int> const c = s.CalcGridCountUV(et);
        EXPECT_EQ(c.x, along[e]);
        EXPECT_EQ(c.y, along[(e + 1) % 4]);
        EXPECT_TRUE(s.IsEdgSeg(et));
        EXPECT_TRUE(s.IsEdgKnot(et));
        EXPECT_FALSE(s.IsEdgInner(et));
        EXPECT_FALSE(s.IsEdgClosed(et));
        EXPECT_FALSE(s.IsEdgNone(et));
        EXPECT_FALSE(s.IsEdgClosedLocked(et));
        EXPECT_TRUE(s.IsEdgOuter(e));
        // Edge numbers are taken modulo 4.
        EXPECT_EQ(s.EdgPntCount(EdgTopo{0, 0, e + 4}), along[e]);
    }
    EXPECT_FALSE(s.IsEdgOuter(-1));
    EXPECT_FALSE(s.IsEdgOuter(4));
    EXPECT_EQ(s.CalcPRefCount(), 12);
}

TYPED_TEST(GridSurfaceTopoTest, PointRecordsFollowTheEdgeTable) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    int const nU = 5;
    int const nV = 4;
    this->BuildOpen(s, nU, nV);
    for (int e = 0; e < 4; ++e) {
        int const n = e % 2 == 0 ? nU : nV;
        for (int i = 0; i < n; ++i) {
            PntTopo p;
            p.m_pnt = 17;
            s.CalcPT(p, 9, 0, e, i);
            auto const want = EdgePos(nU, nV, e, i);
            EXPECT_EQ(p.m_elem, 9);
            EXPECT_EQ(p.m_edg, e);
            EXPECT_EQ(p.m_pt, i);
            EXPECT_EQ(p.m_u, want.first) << e << " " << i;
            EXPECT_EQ(p.m_v, want.second) << e << " " << i;
            EXPECT_EQ(p.m_pnt, 17); // not touched
            // The same position through the free function and, with j = 0, the grid record.
            int u = -5;
            int v = -5;
            GridEdgPntToUV(u, v, s, static_cast<e_AcwEdg4>(e), i);
            EXPECT_EQ(u, want.first);
            EXPECT_EQ(v, want.second);
            PntTopo const g = s.CalcGridPT(EdgTopo{3, 0, e}, i, 0);
            EXPECT_EQ(g.m_elem, 3);
            EXPECT_EQ(g.m_edg, 0);
            EXPECT_EQ(g.m_pt, 0);
            EXPECT_EQ(g.m_pnt, -1);
            EXPECT_EQ(g.m_u, want.first);
            EXPECT_EQ(g.m_v, want.second);
            // Bare grid form.
            Vec2<int> const b = GridAcwEdgPntI(s.m_grid, static_cast<e_AcwEdg4>(e), i);
            EXPECT_EQ(b.x, want.first);
            EXPECT_EQ(b.y, want.second);
        }
    }
    // Inward steps: edge 0 (i, j); edge 1 (nU-1-j, i); edge 2 (nU-1-i, nV-1-j); edge 3 (j, nV-1-i).
    PntTopo g = s.CalcGridPT(EdgTopo{0, 0, 0}, 2, 1);
    EXPECT_EQ(g.m_u, 2);
    EXPECT_EQ(g.m_v, 1);
    g = s.CalcGridPT(EdgTopo{0, 0, 1}, 2, 1);
    EXPECT_EQ(g.m_u, nU - 2);
    EXPECT_EQ(g.m_v, 2);
    g = s.CalcGridPT(EdgTopo{0, 0, 2}, 2, 1);
    EXPECT_EQ(g.m_u, nU - 3);
    EXPECT_EQ(g.m_v, nV - 2);
    g = s.CalcGridPT(EdgTopo{0, 0, 3}, 0, 0);
    EXPECT_EQ(g.m_u, 0);
    EXPECT_EQ(g.m_v, nV - 1);
    g = s.CalcGridPT(EdgTopo{0, 0, 7}, 2, 1); // edge 7 is edge 3
    EXPECT_EQ(g.m_u, 1);
    EXPECT_EQ(g.m_v, nV - 3);
    // An edge number outside 0 to 3 leaves the free function's outputs alone; a bare grid
    // gives (i, 0) for it.
    int u = 42;
    int v = 43;
    GridEdgPntToUV(u, v, s, static_cast<e_AcwEdg4>(4), 1);
    EXPECT_EQ(u, 42);
    EXPECT_EQ(v, 43);
    Vec2<int> const b = GridAcwEdgPntI(s.m_grid, static_cast<e_AcwEdg4>(9), 2);
    EXPECT_EQ(b.x, 2);
    EXPECT_EQ(b.y, 0);
}

TYPED_TEST(GridSurfaceTopoTest, UvToEdgeAddress) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    int const nU = 5;
    int const nV = 4;
    this->BuildOpen(s, nU, nV);
    struct Case {
        int u, v, e, i;
    };
    Case const cases[] = {
        {0, 0, 0, 0},                // corner 0: start of edge 0
        {nU - 1, 0, 0, nU - 1},      // corner 1: end of edge 0
        {nU - 1, nV - 1, 1, nV - 1}, // corner 2: end of edge 1
        {0, nV - 1, 2, nU - 1},      // corner 3: end of edge 2
        {2, 0, 0, 2},
        {nU - 1, 2, 1, 2},
        {1, nV - 1, 2, nU - 2},
        {0, 1, 3, nV - 2},
    };
    for (Case const& c : cases) {
        int e = -7;
        int i = -7;
        GridUvToEdgPnt(e, i, s, c.u, c.v);
        EXPECT_EQ(e, c.e) << c.u << "," << c.v;
        EXPECT_EQ(i, c.i) << c.u << "," << c.v;
        // Round trip through the edge table.
        auto const back = EdgePos(nU, nV, e, i);
        EXPECT_EQ(back.first, c.u);
        EXPECT_EQ(back.second, c.v);
    }
    int e = -7;
    int i = -8;
    GridUvToEdgPnt(e, i, s, 2, 2); // inside
    EXPECT_EQ(e, -7);
    EXPECT_EQ(i, -8);

    // On a surface closed in U the positions at u = 0 lie on a seam: v = 0 still gives edge 0,
    // the side positions none.
    GridSurfaceDouble<T> c(this->m_store);
    this->BuildClosedU(c, 4, 3);
    e = -7;
    i = -8;
    GridUvToEdgPnt(e, i, c, 0, 1);
    EXPECT_EQ(e, -7);
    EXPECT_EQ(i, -8);
    GridUvToEdgPnt(e, i, c, c.CountU() - 1, 1);
    EXPECT_EQ(e, -7);
    GridUvToEdgPnt(e, i, c, 3, 0);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(i, 3);
}

TYPED_TEST(GridSurfaceTopoTest, WalkAroundAnOpenGrid) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    int const nU = 4;
    int const nV = 3;
    this->BuildOpen(s, nU, nV);
    // Expected: every point of every edge, corners twice.
    std::vector<std::pair<int, int>> want;
    for (int e = 0; e < 4; ++e)
        for (int i = 0; i < (e % 2 == 0 ? nU : nV); ++i) want.push_back(EdgePos(nU, nV, e, i));
    ASSERT_EQ(want.size(), 14u);
    PntTopo p;
    std::vector<std::pair<int, int>> got;
    got.push_back({p.m_u, p.m_v});
    int steps = 0;
    bool more = true;
    while (more && steps < 100) {
        more = s.IterElemEdgPnt(p);
        ++steps;
        if (more) {
            got.push_back({p.m_u, p.m_v});
            auto const exp = EdgePos(nU, nV, p.m_edg, p.m_pt);
            EXPECT_EQ(exp.first, p.m_u);
            EXPECT_EQ(exp.second, p.m_v);
        }
    }
    EXPECT_EQ(steps, 14);
    EXPECT_EQ(got, want);
    // The walk ends at its restart position.
    EXPECT_EQ(p.m_edg, 0);
    EXPECT_EQ(p.m_pt, 0);
    EXPECT_EQ(p.m_u, 0);
    EXPECT_EQ(p.m_v, 0);
    EXPECT_EQ(p.m_elem, -1);

    // The same with topological points (an open grid: the same counts).
    PntTopo q;
    int tp = 1;
    while (s.IterElemTpEdgPnt(q) && tp < 100) ++tp;
    EXPECT_EQ(tp, 14);

    // The loop walk visits each corner once: 3 + 2 + 3 + 2, with and without edge segments.
    for (int built = 0; built < 2; ++built) {
        if (built == 1) s.AllocEdg();
        PntTopo l;
        std::vector<std::pair<int, int>> loop;
        loop.push_back({l.m_u, l.m_v});
        int guard = 0;
        while (s.IterElemLpEdgPnt(l) && ++guard < 100) loop.push_back({l.m_u, l.m_v});
        ASSERT_EQ(loop.size(), 10u) << built;
        std::vector<std::pair<int, int>> wantLoop;
        for (int e = 0; e < 4; ++e)
            for (int i = 0; i < (e % 2 == 0 ? nU : nV) - 1; ++i)
                wantLoop.push_back(EdgePos(nU, nV, e, i));
        EXPECT_EQ(loop, wantLoop);
        EXPECT_EQ(l.m_edg, 0);
        EXPECT_EQ(l.m_pt, 0);
    }
}

TYPED_TEST(GridSurfaceTopoTest, ReverseWalkAroundAnOpenGrid) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    int const nU = 4;
    int const nV = 3;
    this->BuildOpen(s, nU, nV);
    // From the last point of edge 3 backwards: the forward order reversed.
    std::vector<std::pair<int, int>> fwd;
    for (int e = 0; e < 4; ++e)
        for (int i = 0; i < (e % 2 == 0 ? nU : nV); ++i) fwd.push_back(EdgePos(nU, nV, e, i));
    PntTopo p;
    s.CalcPT(p, -1, 0, 3, nV - 1);
    std::vector<std::pair<int, int>> got;
    got.push_back({p.m_u, p.m_v});
    int guard = 0;
    while (s.IterElemEdgPntRev(p) && ++guard < 100) got.push_back({p.m_u, p.m_v});
    std::vector<std::pair<int, int>> want(fwd.rbegin(), fwd.rend());
    EXPECT_EQ(got, want);
    // Wrapped: the last point of edge 3.
    EXPECT_EQ(p.m_edg, 3);
    EXPECT_EQ(p.m_pt, nV - 1);
    EXPECT_EQ(p.m_u, 0);
    EXPECT_EQ(p.m_v, 0);
}

TYPED_TEST(GridSurfaceTopoTest, AlongOneEdge) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    int const nU = 5;
    int const nV = 3;
    this->BuildOpen(s, nU, nV);
    for (int e = 0; e < 4; ++e) {
        int const n = e % 2 == 0 ? nU : nV;
        PntTopo p;
        s.CalcPT(p, 0, 0, e, 0);
        int visited = 1;
        while (s.IterEdgPnt(p) && visited < 100) {
            auto const w = EdgePos(nU, nV, e, p.m_pt);
            EXPECT_EQ(p.m_u, w.first);
            EXPECT_EQ(p.m_v, w.second);
            ++visited;
        }
        EXPECT_EQ(visited, n);
        EXPECT_EQ(p.m_pt, 0);
        EXPECT_EQ(p.m_edg, e);
        // Reverse from the last point.
        s.CalcPT(p, 0, 0, e, n - 1);
        visited = 1;
        while (s.IterEdgPntRev(p) && visited < 100) {
            auto const w = EdgePos(nU, nV, e, p.m_pt);
            EXPECT_EQ(p.m_u, w.first);
            EXPECT_EQ(p.m_v, w.second);
            ++visited;
        }
        EXPECT_EQ(visited, n);
        EXPECT_EQ(p.m_pt, n - 1);
        // Ordered walk: forward for 0, reverse for anything else.
        s.CalcPT(p, 0, 0, e, 0);
        EXPECT_TRUE(s.IterEdgPntOrder(p, e_Fwd));
        EXPECT_EQ(p.m_pt, 1);
        EXPECT_TRUE(s.IterEdgPntOrder(p, static_cast<e_FwdRev>(7)));
        EXPECT_EQ(p.m_pt, 0);
    }
}

TYPED_TEST(GridSurfaceTopoTest, GridWalks) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    int const nU = 4;
    int const nV = 3;
    this->BuildOpen(s, nU, nV);
    PntTopo p;
    int visited = 1;
    int lastU = 0;
    int lastV = 0;
    while (s.IterElemP(p) && visited < 100) {
        // v runs fastest.
        int const expU = visited / nV;
        int const expV = visited % nV;
        EXPECT_EQ(p.m_u, expU);
        EXPECT_EQ(p.m_v, expV);
        bool const boundary = p.m_u == 0 || p.m_v == 0 || p.m_u == nU - 1 || p.m_v == nV - 1;
        if (boundary) {
            auto const w = EdgePos(nU, nV, p.m_edg, p.m_pt);
            EXPECT_EQ(w.first, p.m_u);
            EXPECT_EQ(w.second, p.m_v);
        }
        lastU = p.m_u;
        lastV = p.m_v;
        ++visited;
    }
    EXPECT_EQ(visited, nU * nV);
    EXPECT_EQ(lastU, nU - 1);
    EXPECT_EQ(lastV, nV - 1);
    EXPECT_EQ(p.m_u, 0);
    EXPECT_EQ(p.m_v, 0);
    // An inner position keeps the edge fields of the position before it.
    PntTopo q;
    q.m_u = 1;
    q.m_v = 0;
    q.m_edg = 0;
    q.m_pt = 1;
    ASSERT_TRUE(s.IterElemUV(q)); // (1, 1) is inside
    EXPECT_EQ(q.m_u, 1);
    EXPECT_EQ(q.m_v, 1);
    EXPECT_EQ(q.m_edg, 0);
    EXPECT_EQ(q.m_pt, 1);
    // Open: the shared-point walk is the grid walk.
    PntTopo r;
    int shared = 1;
    while (s.IterElemShaP(r) && shared < 100) ++shared;
    EXPECT_EQ(shared, nU * nV);
}

TYPED_TEST(GridSurfaceTopoTest, ClosedInUSkipsItsSeams) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    int const nV = 3;
    this->BuildClosedU(s, 4, nV);
    ASSERT_TRUE(s.m_closed_u);
    ASSERT_FALSE(s.m_closed_v);
    ASSERT_EQ(s.DegU(), 3);
    int const nU = s.CountU();
    ASSERT_EQ(nU, 7);
    EXPECT_TRUE(s.IsEdgInner(EdgTopo{0, 0, 1}));
    EXPECT_TRUE(s.IsEdgInner(EdgTopo{0, 0, 3}));
    EXPECT_TRUE(s.IsEdgNone(EdgTopo{0, 0, 1}));
    EXPECT_TRUE(s.IsEdgNone(EdgTopo{0, 0, 3}));
    EXPECT_FALSE(s.IsEdgNone(EdgTopo{0, 0, 0}));
    EXPECT_TRUE(s.IsEdgClosed(EdgTopo{0, 0, 0}));
    EXPECT_TRUE(s.IsEdgClosed(EdgTopo{0, 0, 2}));
    EXPECT_TRUE(s.IsEdgClosedLocked(EdgTopo{0, 0, 0}));
    EXPECT_FALSE(s.IsEdgOuter(1));
    EXPECT_TRUE(s.IsEdgOuter(0));
    EXPECT_EQ(s.EdgPntCount(EdgTopo{0, 0, 0}), 7);
    EXPECT_EQ(s.EdgPntTpCount(EdgTopo{0, 0, 0}), 4);
    EXPECT_EQ(s.EdgPntTpCount(EdgTopo{0, 0, 1}), nV);
    EXPECT_EQ(s.EdgPntTpCountV(e_AcwEdgRight), 4);

    // Forward: only edges 0 and 2.
    PntTopo p;
    int visited = 1;
    while (s.IterElemEdgPnt(p) && visited < 100) {
        EXPECT_TRUE(p.m_edg == 0 || p.m_edg == 2) << p.m_edg;
        ++visited;
    }
    EXPECT_EQ(visited, 2 * nU);
    EXPECT_EQ(p.m_edg, 0);
    EXPECT_EQ(p.m_pt, 0);

    // Reverse from point 6 of edge 2: points 5 .. 0 of edge 2, then 6 .. 0 of edge 0, then the
    // end.
    s.CalcPT(p, 0, 0, 2, 6);
    std::vector<std::pair<int, int>> got;
    int guard = 0;
    while (s.IterElemEdgPntRev(p) && ++guard < 100) got.push_back({p.m_edg, p.m_pt});
    std::vector<std::pair<int, int>> want;
    for (int i = 5; i >= 0; --i) want.push_back({2, i});
    for (int i = 6; i >= 0; --i) want.push_back({0, i});
    EXPECT_EQ(got, want);
    EXPECT_EQ(p.m_edg, 3); // the last point of edge 3, a seam, after the end
    EXPECT_EQ(p.m_pt, nV - 1);

    // Distinct points: 4 x nV.
    PntTopo r;
    int shared = 1;
    while (s.IterElemShaP(r) && shared < 100) {
        EXPECT_LT(r.m_u, 4);
        ++shared;
    }
    EXPECT_EQ(shared, 4 * nV);

    // The loop walk after the edge segments exist: edges 0 and 2 as closed curves (4 each).
    s.AllocEdg();
    PntTopo l;
    int loop = 1;
    while (s.IterElemLpEdgPnt(l) && loop < 100) ++loop;
    EXPECT_EQ(loop, 8);
}

TYPED_TEST(GridSurfaceTopoTest, ClosedInVSeamsAreEdges0And2) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    this->BuildClosedV(s, 3, 5);
    ASSERT_TRUE(s.m_closed_v);
    ASSERT_FALSE(s.m_closed_u);
    int const nV = s.CountV();
    EXPECT_EQ(nV, 5 + 3);
    EXPECT_TRUE(s.IsEdgInner(EdgTopo{0, 0, 0}));
    EXPECT_TRUE(s.IsEdgInner(EdgTopo{0, 0, 2}));
    EXPECT_TRUE(s.IsEdgClosed(EdgTopo{0, 0, 1}));
    EXPECT_EQ(s.EdgPntTpCount(EdgTopo{0, 0, 1}), 5);
    // The forward walk starts on seam edge 0 and passes over it: edges 1 and 3 only.
    PntTopo p;
    int visited = 1;
    while (s.IterElemEdgPnt(p) && visited < 100) {
        EXPECT_TRUE(p.m_edg == 1 || p.m_edg == 3) << p.m_edg;
        ++visited;
    }
    EXPECT_EQ(visited, 1 + 2 * nV);
    PntTopo r;
    int shared = 1;
    while (s.IterElemShaP(r) && shared < 100) {
        EXPECT_LT(r.m_v, 5);
        ++shared;
    }
    EXPECT_EQ(shared, 3 * 5);
}

TYPED_TEST(GridSurfaceTopoTest, EveryWalkEnds) {
    using T = TypeParam;
    // Grids of every small shape, open and closed, and an empty one: each walk returns false
    // within a bound given by the grid size.
    for (int kind = 0; kind < 3; ++kind)
        for (int a = 1; a <= 5; ++a)
            for (int b = 1; b <= 5; ++b) {
                GridSurfaceDouble<T> s(this->m_store);
                if (kind == 0)
                    this->BuildOpen(s, a, b);
                else if (kind == 1 && a >= 2)
                    this->BuildClosedU(s, a, b);
                else if (kind == 2 && b >= 2)
                    this->BuildClosedV(s, a, b);
                else
                    continue;
                int const bound = 4 * (s.CountU() + 1) * (s.CountV() + 1) + 16;
                using Step = bool (GridSurfaceDouble<T>::*)(PntTopo&) const;
                Step const steps[] = {
                    &GridSurfaceDouble<T>::IterElemEdgPnt,
                    &GridSurfaceDouble<T>::IterElemTpEdgPnt,
                    &GridSurfaceDouble<T>::IterElemLpEdgPnt,
                    &GridSurfaceDouble<T>::IterElemEdgPntRev,
                    &GridSurfaceDouble<T>::IterElemP,
                    &GridSurfaceDouble<T>::IterElemShaP,
                    &GridSurfaceDouble<T>::IterEdgPnt,
                    &GridSurfaceDouble<T>::IterEdgPntRev,
                    &GridSurfaceDouble<T>::IterTpEdgPnt,
                };
                for (int built = 0; built < 2; ++built) {
                    if (built == 1) s.AllocEdg();
                    for (Step st : steps) {
                        PntTopo p;
                        int n = 0;
                        while ((s.*st)(p) && n < bound) ++n;
                        EXPECT_LT(n, bound) << kind << " " << a << "x" << b;
                    }
                }
            }
    GridSurfaceDouble<T> empty(this->m_store);
    PntTopo p;
    EXPECT_FALSE(empty.IterElemP(p));
    EXPECT_FALSE(empty.IterElemShaP(p));
}

TYPED_TEST(GridSurfaceTopoTest, EdgeSteppers) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    this->BuildOpen(s, 3, 3);
    EdgTopo e{0, 0, 0};
    std::vector<int> seen;
    int guard = 0;
    do {
        seen.push_back(e.m_edg);
    } while (s.IterElemEdgFwd(e) && ++guard < 10);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(e.m_edg, 0);
    e.m_edg = 3;
    seen.clear();
    guard = 0;
    do {
        seen.push_back(e.m_edg);
    } while (s.IterElemEdgRev(e) && ++guard < 10);
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(e.m_edg, 3);
    // The validity walk starts from edge -1.
    EdgTopo m{-1, 0, -1};
    EXPECT_TRUE(s.IterElemEdgFwd(m));
    EXPECT_EQ(m.m_edg, 0);
    for (int k = 0; k < 4; ++k) {
        EdgTopo a{0, 0, k};
        s.IterEdgAcw(a);
        EXPECT_EQ(a.m_edg, (k + 1) % 4);
    }
}

TYPED_TEST(GridSurfaceTopoTest, AlignToPreferredEdge) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    this->BuildOpen(s, 5, 4);
    struct Case {
        int e, i, pref, wantE, wantI;
    };
    Case const cases[] = {
        {1, 0, 0, 0, 4}, // corner 1 given as the start of edge 1 -> end of edge 0
        {1, 2, 0, 1, 2}, // not a corner
        {1, 3, 0, 2, 0}, // corner 2 given as the end of edge 1 -> start of edge 2
        {0, 0, 2, 0, 0}, // same parity: nothing changes
        {3, 0, 0, 2, 4}, // corner 3 -> end of edge 2 (the preferred edge's count less 1)
        {0, 4, 1, 1, 0}, // corner 1 given on edge 0 with an odd preferred edge
        {2, 0, 3, 1, 3}, // corner 2 as the start of edge 2 -> end of edge 1
    };
    for (Case const& c : cases) {
        int e = c.e;
        int i = c.i;
        AlignGridPntToPrefferedEdg(e, i, s, c.pref);
        EXPECT_EQ(e, c.wantE) << c.e << " " << c.i << " " << c.pref;
        EXPECT_EQ(i, c.wantI) << c.e << " " << c.i << " " << c.pref;
    }
}

TYPED_TEST(GridSurfaceTopoTest, EdgeValuesToSurfaceValues) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    this->BuildOpen(s, 4, 4);
    ASSERT_EQ(s.m_knot_u.StartT(), T(0));
    ASSERT_EQ(s.m_knot_u.EndT(), T(1));
    // Make the range [0.5, 2] to see the mirror a + b - t.
    s.m_knot_u.ScaleParamRange(T(0.5), T(2), false);
    T const tol = std::is_same_v<T, float> ? T(1e-5) : T(1e-12);
    DynamicArray<T> in;
    in.Add(T(1.7), 2);
    in.Add(T(0.7), 2);
    struct Case {
        int edg;
        int orient;
        bool mirrored;
    };
    Case const cases[] = {
        {2, 1, true}, {2, 0, false}, {0, 1, false}, {0, 0, true},
        {3, 1, true}, {1, 0, true},  {6, 1, true}, // edge 6 is edge 2
    };
    for (Case const& c : cases) {
        SurfEtp se;
        se.m_elem = 0;
        se.m_edg = c.edg;
        se.m_orient = e_CwAcw(c.orient);
        DynamicArray<T> out;
        e_UV const dir = s.ConvertEtpToSurT(out, se, in);
        EXPECT_EQ(dir, c.edg % 2 == 0 ? e_U : e_V);
        ASSERT_EQ(out.Length(), 2);
        T a = T(0.5);
        T b = T(2);
        if (dir == e_V) {
            a = s.m_knot_v.StartT();
            b = s.m_knot_v.EndT();
        }
        T x0 = c.mirrored ? a + b - T(1.7) : T(1.7);
        T x1 = c.mirrored ? a + b - T(0.7) : T(0.7);
        if (x1 < x0) std::swap(x0, x1);
        EXPECT_NEAR(out[0], x0, tol) << c.edg << " " << c.orient;
        EXPECT_NEAR(out[1], x1, tol) << c.edg << " " << c.orient;
    }
    // The example of [0, 1]: 0.2 and 0.7 along edge 2 in direction 1 give 0.3 and 0.8.
    s.m_knot_u.ScaleParamRange(T(0), T(1), false);
    DynamicArray<T> two;
    two.Add(T(0.2), 2);
    two.Add(T(0.7), 2);
    SurfEtp se;
    se.m_elem = 0;
    se.m_edg = 2;
    se.m_orient = e_CwAcw(1);
    DynamicArray<T> out;
    s.ConvertEtpToSurT(out, se, two);
    EXPECT_NEAR(out[0], T(0.3), tol);
    EXPECT_NEAR(out[1], T(0.8), tol);
    se.m_orient = e_CwAcw(0);
    s.ConvertEtpToSurT(out, se, two);
    EXPECT_NEAR(out[0], T(0.2), tol);
    EXPECT_NEAR(out[1], T(0.7), tol);
    // The interval form reads a run of an array.
    DynamicArray<T> longer;
    for (T t : {T(0.9), T(0.2), T(0.7), T(0.1)}) longer.Add(t, 4);
    Interval const run{1, 2};
    IntrArr<T, DynamicArray<T>> const view{longer, run};
    se.m_orient = e_CwAcw(1);
    s.ConvertEtpToSurT(out, se, view);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_NEAR(out[0], T(0.3), tol);
    EXPECT_NEAR(out[1], T(0.8), tol);
    // Empty input gives empty output.
    DynamicArray<T> none;
    s.ConvertEtpToSurT(out, se, none);
    EXPECT_EQ(out.Length(), 0);

    // Knot indices: m = 8 knots; mirrored m - 1 - i, then ascending.
    DynamicArray<int> idx;
    for (int k : {5, 1, 4, 6}) idx.Add(k, 4);
    Interval const irun{0, 3};
    IntrArr<int, DynamicArray<int>> const iview{idx, irun};
    DynamicArray<int> iout;
    ASSERT_EQ(s.m_knot_u.Count(), 8);
    se.m_orient = e_CwAcw(1);
    EXPECT_EQ(s.ConvertEtpToSurKnotI(iout, se, iview), e_U);
    ASSERT_EQ(iout.Length(), 3);
    EXPECT_EQ(iout[0], 2);
    EXPECT_EQ(iout[1], 3);
    EXPECT_EQ(iout[2], 6);
    se.m_orient = e_CwAcw(0);
    s.ConvertEtpToSurKnotI(iout, se, iview);
    EXPECT_EQ(iout[0], 1);
    EXPECT_EQ(iout[1], 4);
    EXPECT_EQ(iout[2], 5);
}

TYPED_TEST(GridSurfaceTopoTest, ClosedLockedAndOuterNotSingular) {
    using T = TypeParam;
    // Edge 0 starts and ends on stored point 7; edge 2 collapsed onto point 9.
    GridSurfaceDouble<T> s(this->m_store);
    s.Build({{7, 1, 9}, {2, 3, 9}, {7, 4, 9}});
    ASSERT_FALSE(s.m_closed_u);
    EXPECT_TRUE(s.IsEdgClosedLocked(EdgTopo{0, 0, 0}));
    EXPECT_FALSE(s.IsEdgClosedLocked(EdgTopo{0, 0, 1}));
    EXPECT_TRUE(s.IsEdgNone(EdgTopo{0, 0, 2}));
    EXPECT_FALSE(s.IsEdgNone(EdgTopo{0, 0, 0}));
    s.AllocEdg();
    EXPECT_TRUE(s.IsEdgOuterNotSing(0));
    EXPECT_FALSE(s.IsEdgOuterNotSing(2));
    EXPECT_FALSE(s.IsEdgOuterNotSing(5));
    ASSERT_EQ(s.m_edge_segs.Length(), 4);
    EXPECT_EQ(s.EdgSeg(EdgTopo{0, 0, 1}), s.m_edge_segs[1]);
    PntTopo p;
    s.CalcPT(p, 0, 0, 3, 1);
    EXPECT_EQ(s.EdgSeg(p), s.m_edge_segs[3]);
    EXPECT_EQ(s.EdgSegM(EdgTopo{0, 0, -1}), s.m_edge_segs[3]);
}

} // namespace
