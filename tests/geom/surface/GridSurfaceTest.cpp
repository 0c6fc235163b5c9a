// Grid surface model: default knots and closed flags from index grids, overlap rows, edge
// segments, new stored points, collapsed edges, validity, equality and copying.
#include <gtest/gtest.h>

#include "GridSurfaceDouble.h"
#include "geom/elem/ElemRemapUv.h"
#include "geom/elem/GeomPick.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace {

template <class T>
class GridSurfaceTest : public ::testing::Test {
protected:
    Points<T> m_store;

    void SetUp() override {
        for (int k = 0; k < 64; ++k) m_store.AddPoint(Vec3<T>(T(k), T(2 * k % 11), T(k % 5)), 64);
    }

    static T Tol() { return std::is_same_v<T, float> ? T(1e-5) : T(1e-12); }

    // Index grid helpers.
    static DynamicGrid<int> Ids(int nU, int nV, int (*f)(int, int)) {
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     nU, nV);
        for (int u = 0; u < nU; ++u)
            for (int v = 0; v < nV; ++v) ids.m_rows[u][v] = f(u, v);
        return ids;
    }
};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GridSurfaceTest, Reals);

TYPED_TEST(GridSurfaceTest, NewSurfaceHasTheDefaults) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    EXPECT_FALSE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    EXPECT_EQ(s.m_knot_u.Count(), 0);
    EXPECT_EQ(s.m_knot_u.m_p, -1);
    EXPECT_EQ(s.m_knot_v.m_p, -1);
    EXPECT_EQ(s.m_iso_u.Length(), 0);
    EXPECT_EQ(s.m_edge_segs.Length(), 0);
    EXPECT_EQ(s.m_host_pol, nullptr);
    EXPECT_EQ(s.m_points, &this->m_store);
    auto* host = reinterpret_cast<st_GCorePolygon*>(0x1234);
    GridSurfaceDouble<T> h(this->m_store, host);
    EXPECT_EQ(h.m_host_pol, host);
    EXPECT_TRUE(s.IsOrient());
    EXPECT_EQ(s.Orient(), e_CwAcw(1));
    // An empty grid has no edge segments.
    s.AllocEdg();
    EXPECT_EQ(s.m_edge_segs.Length(), 0);
}

TYPED_TEST(GridSurfaceTest, DefaultKnotsFromIndexGrids) {
    using T = TypeParam;
    struct Case {
        int cU, cV;
        bool repeatRow, repeatCol;
        bool wantCU, wantCV;
        int degU, degV, nU, nV;
    };
    // Degree from the index count: 2 -> 1, 3 -> 2, otherwise 3. A closed direction counts the
    // repeated row once and adds the degree.
    Case const cases[] = {
        {2, 5, false, false, false, false, 1, 3, 2, 5},
        {5, 4, true, false, true, false, 3, 3, 7, 4},
        {4, 6, false, true, false, true, 3, 3, 4, 8},
        {3, 3, false, false, false, false, 2, 2, 3, 3},
        {6, 2, false, false, false, false, 3, 1, 6, 2},
    };
    for (Case const& c : cases) {
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     c.cU, c.cV);
        int const dU = c.repeatRow ? c.cU - 1 : c.cU;
        int const dV = c.repeatCol ? c.cV - 1 : c.cV;
        for (int u = 0; u < c.cU; ++u)
            for (int v = 0; v < c.cV; ++v) ids.m_rows[u][v] = (u % dU) * 8 + (v % dV);
        GridSurfaceDouble<T> s(this->m_store);
        s.BuildIds(ids);
        EXPECT_EQ(s.m_closed_u, c.wantCU) << c.cU << "x" << c.cV;
        EXPECT_EQ(s.m_closed_v, c.wantCV) << c.cU << "x" << c.cV;
        EXPECT_EQ(s.DegU(), c.degU);
        EXPECT_EQ(s.DegV(), c.degV);
        EXPECT_EQ(s.m_knot_u.CpCount(), c.nU);
        EXPECT_EQ(s.m_knot_v.CpCount(), c.nV);
        EXPECT_EQ(s.CountU(), c.nU);
        // Valid range [0, 1]; a closed vector is periodic (knot[0] != knot[p]).
        EXPECT_NEAR(s.m_knot_u.StartT(), T(0), this->Tol());
        EXPECT_NEAR(s.m_knot_u.EndT(), T(1), this->Tol());
        EXPECT_EQ(s.m_knot_u[0] != s.m_knot_u[s.DegU()], c.wantCU);
        EXPECT_EQ(s.m_knot_v[0] != s.m_knot_v[s.DegV()], c.wantCV);
        // RefreshClosed gives back the same flags from the knots.
        s.m_closed_u = !s.m_closed_u;
        s.m_closed_v = !s.m_closed_v;
        s.RefreshClosed();
        EXPECT_EQ(s.m_closed_u, c.wantCU);
        EXPECT_EQ(s.m_closed_v, c.wantCV);
        EXPECT_TRUE(s.IsValidShaP());
    }
}

TYPED_TEST(GridSurfaceTest, ClosedBothWaysIsInvalid) {
    using T = TypeParam;
    // Rows start and end with the same index, and the first row equals the last.
    DynamicGrid<int> ids = this->Ids(5, 5, [](int u, int v) { return (u % 4) * 8 + (v % 4); });
    GridSurfaceDouble<T> s(this->m_store);
    s.BuildIds(ids);
    EXPECT_TRUE(s.m_closed_u);
    EXPECT_TRUE(s.m_closed_v);
    EXPECT_FALSE(s.IsValid());
    // Closed in V only is valid.
    DynamicGrid<int> idv = this->Ids(4, 5, [](int u, int v) { return u * 8 + (v % 4); });
    GridSurfaceDouble<T> w(this->m_store);
    w.BuildIds(idv);
    EXPECT_FALSE(w.m_closed_u);
    EXPECT_TRUE(w.m_closed_v);
    EXPECT_TRUE(w.IsValid());
}

TYPED_TEST(GridSurfaceTest, ValidityNeedsOneLoopOfFourEdges) {
    using T = TypeParam;
    // A grid kind that reports other loop shapes.
    struct Shape : GridSurfaceDouble<T> {
        int m_ih = 1;
        int m_edges = 4;
        explicit Shape(Points<T> const& store) : GridSurfaceDouble<T>(store) {}
        int IhCount() const override { return m_ih; }
        int EdgCount(int) const override { return m_edges; }
    };
    Shape s(this->m_store);
    s.Build({{0, 1}, {2, 3}});
    EXPECT_TRUE(s.IsValid());
    s.m_ih = 2;
    EXPECT_FALSE(s.IsValid());
    s.m_ih = 1;
    s.m_edges = 3;
    EXPECT_FALSE(s.IsValid());
    s.m_edges = 4;
    s.m_grid[1][0].m_pnt = 9999; // beyond the store
    EXPECT_FALSE(s.IsValid());
}

TYPED_TEST(GridSurfaceTest, CollapsedEdgesAndValidity) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    // Edge 2 (v = last) collapsed onto point 30.
    s.Build({{0, 1, 30}, {2, 3, 30}, {4, 5, 30}, {6, 7, 30}});
    EXPECT_TRUE(IsPGridEdgSingularFnc(s, e_AcwEdgTop));
    EXPECT_FALSE(IsPGridEdgSingularFnc(s, e_AcwEdgBottom));
    EXPECT_FALSE(IsPGridEdgSingularFnc(s, e_AcwEdgRight));
    EXPECT_FALSE(IsPGridEdgSingularFnc(s, e_AcwEdgLeft));
    EXPECT_TRUE(IsPGridEdgSingularFnc(s, static_cast<e_AcwEdg4>(4)));
    EXPECT_TRUE(IsPGridEdgSingularFnc(s, static_cast<e_AcwEdg4>(-1)));
    EXPECT_TRUE(IsGridEdgSingularFnc(s.m_grid, e_AcwEdgTop));
    EXPECT_FALSE(IsGridEdgSingularFnc(s.m_grid, e_AcwEdgLeft));
    EXPECT_TRUE(s.IsValid());
    EXPECT_TRUE(s.IsEdgNone(EdgTopo{0, 0, 2}));

    // Three collapsed edges (0, 1 and 3 onto point 9): invalid; all four: invalid.
    // (An index grid whose first and last rows are equal would be closed in U, so the rows
    // are set after the build.)
    GridSurfaceDouble<T> t(this->m_store);
    t.Build({{9, 1, 2}, {9, 3, 5}, {9, 4, 6}});
    for (int v = 0; v < 3; ++v) {
        t.SetRef(t.m_grid[0][v], 9);
        t.SetRef(t.m_grid[2][v], 9);
    }
    ASSERT_FALSE(t.m_closed_u);
    int collapsed = 0;
    for (int e = 0; e < 4; ++e) collapsed += IsPGridEdgSingularFnc(t, static_cast<e_AcwEdg4>(e));
    EXPECT_EQ(collapsed, 3);
    EXPECT_FALSE(t.IsValid());
    GridSurfaceDouble<T> all(this->m_store);
    all.Build({{9, 1, 2}, {9, 3, 5}, {9, 4, 6}});
    for (int k = 0; k < 3; ++k) {
        all.SetRef(all.m_grid[0][k], 9);
        all.SetRef(all.m_grid[2][k], 9);
        all.SetRef(all.m_grid[k][2], 9);
    }
    ASSERT_FALSE(all.m_closed_u);
    ASSERT_FALSE(all.m_closed_v);
    EXPECT_FALSE(all.IsValid());
    // Two collapsed edges (0 onto 9, 2 onto 8): valid.
    GridSurfaceDouble<T> two(this->m_store);
    two.Build({{9, 1, 8}, {9, 3, 8}, {9, 5, 8}});
    EXPECT_TRUE(IsPGridEdgSingularFnc(two, e_AcwEdgBottom));
    EXPECT_TRUE(IsPGridEdgSingularFnc(two, e_AcwEdgTop));
    EXPECT_FALSE(IsPGridEdgSingularFnc(two, e_AcwEdgLeft));
    EXPECT_TRUE(two.IsValid());

    // References without stored points: not collapsed for the surface test, collapsed for the
    // bare-grid test; a different refresh state breaks a collapse.
    GridSurfaceDouble<T> f(this->m_store);
    f.Build({{-1, 1}, {-1, 3}, {-1, 5}});
    EXPECT_FALSE(IsPGridEdgSingularFnc(f, e_AcwEdgBottom));
    EXPECT_TRUE(IsGridEdgSingularFnc(f.m_grid, e_AcwEdgBottom));
    s.m_grid[2][2].m_refresh = 3;
    EXPECT_FALSE(IsPGridEdgSingularFnc(s, e_AcwEdgTop));
    EXPECT_TRUE(IsGridEdgSingularFnc(s.m_grid, e_AcwEdgTop));
    // A grid with a single row: its even edges have one point and count as collapsed.
    GridSurfaceDouble<T> row(this->m_store);
    row.Build({{1, 2, 3}});
    EXPECT_TRUE(IsPGridEdgSingularFnc(row, e_AcwEdgBottom));
    EXPECT_FALSE(IsPGridEdgSingularFnc(row, e_AcwEdgRight));
}

TYPED_TEST(GridSurfaceTest, OverlapRowsAndTheirPartners) {
    using T = TypeParam;
    int const nV = 3;
    DynamicGrid<int> ids = this->Ids(5, nV, [](int u, int v) { return (u % 4) * 3 + v; });
    GridSurfaceDouble<T> s(this->m_store);
    s.BuildIds(ids);
    ASSERT_TRUE(s.m_closed_u);
    ASSERT_EQ(s.CountU(), 7);
    ASSERT_EQ(s.DegU(), 3);
    EXPECT_TRUE(s.IsValidShaP());
    for (int v = 0; v < nV; ++v) {
        PntTopo p;
        p.m_u = 1;
        p.m_v = v;
        auto pair = s.ShaPC(p);
        EXPECT_EQ(pair.m_p, &s.m_grid[1][v]);
        EXPECT_EQ(pair.m_twin, &s.m_grid[5][v]);
        p.m_u = 5;
        pair = s.ShaPC(p);
        EXPECT_EQ(pair.m_p, &s.m_grid[1][v]);
        EXPECT_EQ(pair.m_twin, &s.m_grid[5][v]);
        p.m_u = 3; // distinct, no partner
        pair = s.ShaPC(p);
        EXPECT_EQ(pair.m_p, &s.m_grid[3][v]);
        EXPECT_EQ(pair.m_twin, nullptr);
        p.m_u = 6;
        auto m = s.ShaPM(p);
        EXPECT_EQ(m.m_p, &s.m_grid[2][v]);
        EXPECT_EQ(m.m_twin, &s.m_grid[6][v]);
    }
    // Overlap refresh copies the distinct rows; a changed overlap breaks IsValidShaP.
    s.m_grid[1][2].AllocCpPnt(Vec3<T>(T(1), T(2), T(3)), 40);
    EXPECT_FALSE(s.IsValidShaP());
    s.RefreshOverlapP();
    EXPECT_TRUE(s.IsValidShaP());
    EXPECT_EQ(s.m_grid[5][2].m_pnt, 40);
    EXPECT_EQ(s.m_grid[5][2].CalcCp(), Vec3<T>(T(1), T(2), T(3)));
    s.m_grid[6][0].m_uv = Interval{3, 1};
    EXPECT_FALSE(s.IsValidShaP());

    // Closed in V: partners across columns.
    DynamicGrid<int> idv = this->Ids(3, 5, [](int u, int v) { return u * 4 + (v % 4); });
    GridSurfaceDouble<T> c(this->m_store);
    c.BuildIds(idv);
    ASSERT_TRUE(c.m_closed_v);
    PntTopo p;
    p.m_u = 2;
    p.m_v = 0;
    auto pair = c.ShaPC(p);
    EXPECT_EQ(pair.m_p, &c.m_grid[2][0]);
    EXPECT_EQ(pair.m_twin, &c.m_grid[2][4]);
    c.m_grid[0][1].m_pnt = 41;
    c.RefreshOverlapP();
    EXPECT_EQ(c.m_grid[0][5].m_pnt, 41);

    // Open: never a partner.
    GridSurfaceDouble<T> o(this->m_store);
    o.Build({{1, 2}, {3, 4}});
    p.m_u = 0;
    p.m_v = 0;
    EXPECT_EQ(o.ShaPC(p).m_twin, nullptr);
}

TYPED_TEST(GridSurfaceTest, EdgeSegmentsFollowTheEdgeTable) {
    using T = TypeParam;
    int const nU = 5;
    int const nV = 3;
    DynamicGrid<int> ids = this->Ids(nU, nV, [](int u, int v) { return u * 3 + v; });
    GridSurfaceDouble<T> s(this->m_store);
    s.BuildIds(ids);
    // A non-uniform inner knot in U to see the reversal: 0 0 0 0 0.3 1 1 1 1.
    ASSERT_EQ(s.m_knot_u.Count(), 9);
    s.m_knot_u[4] = T(0.3);
    s.AllocEdg();
    ASSERT_EQ(s.m_edge_segs.Length(), 4);
    for (int e = 0; e < 4; ++e) {
        BaseSegment<T> const* seg = s.m_edge_segs[e];
        ASSERT_NE(seg, nullptr);
        int const n = e % 2 == 0 ? nU : nV;
        ASSERT_EQ(seg->Count(), n);
        EXPECT_EQ(seg->m_id, e);
        EXPECT_EQ(seg->SegType(), e_SegBSpline);
        for (int i = 0; i < n; ++i) {
            int u = 0;
            int v = 0;
            switch (e) {
            case 0:
                u = i;
                break;
            case 1:
                u = nU - 1;
                v = i;
                break;
            case 2:
                u = nU - 1 - i;
                v = nV - 1;
                break;
            default:
                v = nV - 1 - i;
            }
            EXPECT_EQ(seg->Pnt(i), u * 3 + v) << e << " " << i;
        }
        // Knots: the direction's vector, reversed for edges 2 and 3:
        // K'[j] = K[p] + K[m - p] - K[m - j].
        BKnot<T> const& src = e % 2 == 0 ? s.m_knot_u : s.m_knot_v;
        BKnot<T> const* kn = seg->Knot();
        ASSERT_NE(kn, nullptr);
        ASSERT_EQ(kn->Count(), src.Count());
        EXPECT_EQ(kn->Degree(), src.Degree());
        int const m = src.Count() - 1;
        int const p = src.Degree();
        for (int j = 0; j <= m; ++j) {
            T const want = e < 2 ? src[j] : src[p] + src[m - p] - src[m - j];
            EXPECT_NEAR((*kn)[j], want, this->Tol()) << e << " " << j;
        }
        // The element views of the same segment.
        EXPECT_EQ(s.EdgSeg(EdgTopo{0, 0, e}), seg);
        // The parameter of an edge's iso point is the segment's.
        PntTopo pt;
        s.CalcPT(pt, 0, 0, e, 1);
        EXPECT_EQ(s.CalcEdgIsoT(pt), seg->Calc5IsoT(1));
    }
    // Invalid edge numbers give no segment.
    EXPECT_EQ(s.CalcGridEdg(static_cast<e_AcwEdg4>(4)), nullptr);
    EXPECT_EQ(s.CalcGridEdg(static_cast<e_AcwEdg4>(-1)), nullptr);
    // CalcEtpSeg takes the edge modulo 4; CalcSEtpSeg reverses unless the direction is 1.
    std::unique_ptr<BaseSegment<T>> six(s.CalcEtpSeg(EdgTopo{0, 0, 6}));
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(six->Pnt(0), s.m_edge_segs[2]->Pnt(0));
    SurfEtp se;
    se.m_elem = 0;
    se.m_edg = 2;
    se.m_orient = e_CwAcw(0);
    std::unique_ptr<BaseSegment<T>> rev(s.CalcSEtpSeg(se));
    ASSERT_NE(rev, nullptr);
    // Runs from corner 3 (0, nV - 1) to corner 2 (nU - 1, nV - 1).
    EXPECT_EQ(rev->Pnt(0), 0 * 3 + nV - 1);
    EXPECT_EQ(rev->Pnt(rev->Count() - 1), (nU - 1) * 3 + nV - 1);
    se.m_orient = e_CwAcw(1);
    std::unique_ptr<BaseSegment<T>> fwd(s.CalcSEtpSeg(se));
    EXPECT_EQ(fwd->Pnt(0), (nU - 1) * 3 + nV - 1);
    // A pick names an edge segment to clone; no edge, no segment.
    CurPick<T> pick(0, 1, -1, T(0));
    std::unique_ptr<BaseSegment<T>> picked(s.CalcEtpSeg(pick));
    ASSERT_NE(picked, nullptr);
    EXPECT_NE(picked.get(), s.m_edge_segs[1]);
    EXPECT_EQ(picked->Pnt(0), s.m_edge_segs[1]->Pnt(0));
    CurPick<T> none(0, -1, -1, T(0));
    EXPECT_EQ(s.CalcEtpSeg(none), nullptr);
    CurPick<T> beyond(0, 9, -1, T(0));
    EXPECT_EQ(s.CalcEtpSeg(beyond), nullptr);
}

TYPED_TEST(GridSurfaceTest, WeightsMakeNurbsEdgeSegments) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    s.Build({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    s.m_grid[1][0].ChangeWeight(T(2));
    s.AllocEdg();
    EXPECT_EQ(s.m_edge_segs[0]->SegType(), e_SegNurbs);
    EXPECT_EQ(s.m_edge_segs[1]->SegType(), e_SegBSpline);
    EXPECT_NEAR(s.m_edge_segs[0]->Weight(1), T(2), this->Tol());
    // Building again replaces the segments: edge e stays in slot e.
    s.m_grid[1][0].ChangeWeight(T(1));
    s.AllocEdg();
    ASSERT_EQ(s.m_edge_segs.Length(), 4);
    EXPECT_EQ(s.m_edge_segs[0]->SegType(), e_SegBSpline);
    EXPECT_EQ(s.m_edge_segs[3]->m_id, 3);
    // A grid of a single row: no segment for the edges along V... the even edges have one point.
    GridSurfaceDouble<T> row(this->m_store);
    row.Build({{1, 2, 3}});
    row.AllocEdg();
    ASSERT_EQ(row.m_edge_segs.Length(), 4);
    EXPECT_EQ(row.m_edge_segs[0], nullptr);
    EXPECT_NE(row.m_edge_segs[1], nullptr);
    EXPECT_EQ(row.m_edge_segs[2], nullptr);
    EXPECT_FALSE(row.IsEdgOuterNotSing(0));
}

TYPED_TEST(GridSurfaceTest, NewStoredPointsInGridOrder) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    s.Build({{0, 1}, {2, 3}, {4, -1}});
    s.m_grid[0][0].AllocCpPnt(Vec3<T>(T(0), T(0), T(0)), -1);
    NewPntCnt cnt(10);
    s.RefreshNoPnt(cnt);
    EXPECT_EQ(s.m_grid[0][0].m_pnt, 10);
    EXPECT_EQ(s.m_grid[0][0].m_refresh, 3);
    EXPECT_EQ(s.m_grid[2][1].m_pnt, 11);
    EXPECT_EQ(s.m_grid[2][1].m_refresh, 3);
    EXPECT_EQ(s.m_grid[1][1].m_pnt, 3);
    EXPECT_EQ(s.m_grid[1][1].m_refresh, -1);
    EXPECT_EQ(cnt.m_next, 12);

    // Closed in U: the overlap partner takes the same number; every distinct point once.
    DynamicGrid<int> ids = this->Ids(5, 2, [](int u, int v) { return (u % 4) * 2 + v; });
    GridSurfaceDouble<T> c(this->m_store);
    c.BuildIds(ids);
    ASSERT_TRUE(c.m_closed_u);
    for (int v = 0; v < 2; ++v) {
        c.m_grid[1][v].AllocCpPnt(Vec3<T>(T(1), T(1), T(1)), -1);
        c.m_grid[5][v].AllocCpPnt(Vec3<T>(T(1), T(1), T(1)), -1);
    }
    NewPntCnt c2(0);
    c.RefreshNoPnt(c2);
    EXPECT_EQ(c2.m_next, 2);
    EXPECT_EQ(c.m_grid[1][0].m_pnt, 0);
    EXPECT_EQ(c.m_grid[5][0].m_pnt, 0);
    EXPECT_EQ(c.m_grid[5][0].m_refresh, 3);
    EXPECT_EQ(c.m_grid[1][1].m_pnt, 1);
    EXPECT_EQ(c.m_grid[5][1].m_pnt, 1);
    EXPECT_TRUE(c.IsValidShaP());

    // A counter handing out negative numbers: the partner takes the index, no refresh state.
    for (int v = 0; v < 2; ++v) {
        c.m_grid[2][v].AllocCpPnt(Vec3<T>(T(1), T(1), T(1)), -1);
        c.m_grid[6][v].AllocCpPnt(Vec3<T>(T(1), T(1), T(1)), -1);
    }
    NewPntCnt neg(-5);
    c.RefreshNoPnt(neg);
    EXPECT_EQ(c.m_grid[2][0].m_pnt, -5);
    EXPECT_EQ(c.m_grid[6][0].m_pnt, -5);
    EXPECT_EQ(c.m_grid[6][0].m_refresh, -1);
    EXPECT_EQ(c.m_grid[2][1].m_pnt, -4);
}

TYPED_TEST(GridSurfaceTest, MergeEdgeOntoOnePoint) {
    using T = TypeParam;
    DynamicGrid<int> ids = this->Ids(3, 5, [](int u, int v) { return u * 4 + (v % 4); });
    GridSurfaceDouble<T> s(this->m_store);
    s.BuildIds(ids);
    ASSERT_TRUE(s.m_closed_v);
    int const nV = s.CountV();
    PntPw<T> ref;
    ref.AllocCpPnt(Vec3<T>(T(5), T(6), T(7)), 50);
    s.MergeEdgP(e_AcwEdgRight, ref);
    for (int v = 0; v < nV; ++v) {
        EXPECT_EQ(s.m_grid[2][v].m_pnt, 50);
        EXPECT_EQ(s.m_grid[2][v].CalcCp(), Vec3<T>(T(5), T(6), T(7)));
    }
    EXPECT_NE(s.m_grid[1][0].m_pnt, 50);
    EXPECT_TRUE(IsPGridEdgSingularFnc(s, e_AcwEdgRight));
    // An invalid edge number changes nothing.
    s.MergeEdgP(static_cast<e_AcwEdg4>(7), PntPw<T>());
    EXPECT_EQ(s.m_grid[0][0].m_pnt, 0);
}

TYPED_TEST(GridSurfaceTest, EqualityAndCopy) {
    using T = TypeParam;
    GridSurfaceDouble<T> a(this->m_store);
    a.Build({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}});
    GridSurfaceDouble<T> b(this->m_store);
    b.Build({{20, 21, 22}, {23, 24, 25}, {26, 27, 28}, {29, 30, 31}});
    // Equal knots and flags, different control points: equal at this level.
    EXPECT_TRUE(a.IsEqual(b));
    b.m_mat = 3;
    EXPECT_FALSE(a.IsEqual(b));
    b.m_mat = a.m_mat;
    b.m_knot_u[4] = T(0.5);
    EXPECT_FALSE(a.IsEqual(b));
    GridSurfaceDouble<T> c(this->m_store);
    c.Build({{0, 1, 2}, {3, 4, 5}});
    EXPECT_FALSE(a.IsEqual(c));

    // Copy: header, box, flags and knots; no iso lists or edge segments.
    DynamicGrid<int> ids = this->Ids(5, 3, [](int u, int v) { return (u % 4) * 3 + v; });
    GridSurfaceDouble<T> src(this->m_store);
    src.BuildIds(ids);
    src.m_mat = 7;
    src.m_elem_i = 12;
    src.m_sketch_col = 4;
    src.AllocEdg();
    GridSurfaceDouble<T> dst(this->m_store);
    dst.Build({{1, 2}, {3, 4}});
    dst.Copy(src);
    EXPECT_EQ(dst.m_mat, 7);
    EXPECT_EQ(dst.m_elem_i, 12);
    EXPECT_EQ(dst.m_sketch_col, 4);
    EXPECT_TRUE(dst.m_closed_u);
    EXPECT_TRUE(dst.m_knot_u.IsEqualKnot(src.m_knot_u));
    EXPECT_TRUE(dst.m_knot_v.IsEqualKnot(src.m_knot_v));
    EXPECT_EQ(dst.m_edge_segs.Length(), 0);
    EXPECT_EQ(dst.m_box.min, src.m_box.min);
    EXPECT_EQ(dst.m_box.max, src.m_box.max);
    // Copying from an element that is no grid surface changes only the header.
    GridSurfaceDouble<T> self(this->m_store);
    self.Build({{1, 2}, {3, 4}});
    self.Copy(self);
    EXPECT_EQ(self.DegU(), 1);
}

TYPED_TEST(GridSurfaceTest, RangesMiddleAndNormalisation) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    s.Build({{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}});
    s.m_knot_u.ScaleParamRange(T(2), T(4), false);
    s.m_knot_v.ScaleParamRange(T(-1), T(3), false);
    Range<T> r = s.CalcEdgRangeT(EdgTopo{0, 0, 2});
    EXPECT_NEAR(r.min, T(2), this->Tol());
    EXPECT_NEAR(r.max, T(4), this->Tol());
    r = s.CalcEdgRangeT(EdgTopo{0, 0, 3});
    EXPECT_NEAR(r.min, T(-1), this->Tol());
    EXPECT_NEAR(r.max, T(3), this->Tol());
    Vec3<T> mid;
    s.CalcMid(mid);
    EXPECT_NEAR(s.m_last_u, T(3), this->Tol());
    EXPECT_NEAR(s.m_last_v, T(1), this->Tol());
    EXPECT_NEAR(mid.x, T(3), this->Tol());
    // Normalising one direction leaves the other.
    s.NormalizeKnot(EdgTopo{0, 0, 1});
    EXPECT_NEAR(s.m_knot_v.StartT(), T(0), this->Tol());
    EXPECT_NEAR(s.m_knot_v.EndT(), T(1), this->Tol());
    EXPECT_NEAR(s.m_knot_u.StartT(), T(2), this->Tol());
    s.NormalizeKnot();
    EXPECT_NEAR(s.m_knot_u.StartT(), T(0), this->Tol());
    EXPECT_NEAR(s.m_knot_u.EndT(), T(1), this->Tol());
    EXPECT_EQ(s.CalcPRefCount(), 12);
    // A surface without knots has no middle: out stays.
    GridSurfaceDouble<T> e(this->m_store);
    Vec3<T> keep(T(7), T(8), T(9));
    e.CalcMid(keep);
    EXPECT_EQ(keep, Vec3<T>(T(7), T(8), T(9)));
    EXPECT_EQ(e.m_pnt_calls, 0);
}

TYPED_TEST(GridSurfaceTest, LinearityAndRayAnswers) {
    using T = TypeParam;
    GridSurfaceDouble<T> lin(this->m_store);
    lin.Build({{0, 1}, {2, 3}});
    EXPECT_TRUE(lin.IsLinear());
    GridSurfaceDouble<T> cur(this->m_store);
    cur.Build({{0, 1, 2}, {3, 4, 5}});
    EXPECT_FALSE(cur.IsLinear());
    // No ray at an edge parameter, and nothing written.
    cur.m_has_norm = true;
    cur.m_norm = Vec3<T>(T(0), T(0), T(1));
    BRay<T> ray;
    ray.origin = Vec3<T>(T(1), T(2), T(3));
    SurfEtp se;
    se.m_elem = 0;
    EXPECT_FALSE(cur.CalcSEtpTNorm(ray, se, T(0.5)));
    EXPECT_EQ(ray.origin, Vec3<T>(T(1), T(2), T(3)));
    // Flip and shift do nothing to a grid surface.
    int const before = cur.m_grid[0][0].m_pnt;
    cur.FlipNorm();
    cur.ShiftEdg(0);
    EXPECT_EQ(cur.m_grid[0][0].m_pnt, before);
    std::unique_ptr<ElemRemapUv<T>> remap(cur.CalcElemRemapUv(1));
    EXPECT_NE(remap, nullptr);
}

TYPED_TEST(GridSurfaceTest, CropGrids) {
    using T = TypeParam;
    GridSurfaceDouble<T> s(this->m_store);
    s.Build({{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}});
    s.m_grid[2][1].ChangeWeight(T(3));
    ObjectGrid<PntPw<T>> g = s.m_grid;
    GridCropU(g, 1, 2);
    ASSERT_EQ(g.m_count_u, 2);
    ASSERT_EQ(g.m_count_v, 4);
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 4; ++v) EXPECT_EQ(g[u][v].m_pnt, (u + 1) * 4 + v);
    EXPECT_NEAR(g[1][1].Weight(), T(3), this->Tol());
    GridCropV(g, 1, 3);
    ASSERT_EQ(g.m_count_v, 3);
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 3; ++v) EXPECT_EQ(g[u][v].m_pnt, (u + 1) * 4 + v + 1);
    EXPECT_NEAR(g[1][0].Weight(), T(3), this->Tol());
    // Ranges beyond the grid change nothing.
    GridCropU(g, 1, 5);
    GridCropV(g, -1, 2);
    EXPECT_EQ(g.m_count_u, 2);
    EXPECT_EQ(g.m_count_v, 3);
}

} // namespace
