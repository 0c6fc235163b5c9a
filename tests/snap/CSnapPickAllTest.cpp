// The extended selection: curve segments and ends under the cursor or of every curve, whole
// curves, surface edge chains and strips of four-sided surfaces.

#include "SnapCoreKit.h"

#include "../mesh/polys/NSurfKit.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/NSurf.h"
#include "snap/CSnap.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Two polylines: (0,0)-(1,0)-(1,1) and (5,0)-(6,0).
void PickAllCurves(CurveMemElements& mem) {
    mem.AddCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
    mem.AddCurve({{5, 0, 0}, {6, 0, 0}}, false);
    mem.Load();
}

void PickAllNothing(CurveMemElements& mem) {
    mem.Load();
}

struct AllEngine {
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;
    SnapCoreEvent ev;

    explicit AllEngine(void (*scene)(CurveMemElements&)) {
        scene(mem);
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
    }
    // Bilinear four-sided surfaces over a grid of (nx + 1) x (ny + 1) points in z = 0, one
    // per unit cell, surface index x * ny + y; with topology.
    void Grid(int nx, int ny) {
        Polys& ps = snap->m_polys;
        DynamicGrid<int> const pts = nsk::AddGridPoints(ps.m_pnts, nx + 1, ny + 1);
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y) {
                DynamicGrid<int> const ids =
                    nsk::Ids({{pts[x][y], pts[x][y + 1]}, {pts[x + 1][y], pts[x + 1][y + 1]}});
                Surf* s = nsk::MakeNSurf(ps.m_pnts, ids);
                ps.m_surfs.m_items = MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count,
                                                    ps.m_surfs.m_capacity, s, 4);
            }
        Topo();
    }
    void Topo() {
        snap->m_polys.m_surfTopo.Reset();
        snap->m_polys.m_surfTopo.AllocPntSurfI();
        snap->m_polys.m_surfTopo.AllocEdges();
    }
};

// The surface edges of the picks as point pairs (lowest stored point first), in order.
std::vector<std::pair<SCV3, SCV3>> PickAllEdges(CSnap const& snap,
                                                Container<GeomPick<double>> const& out) {
    std::vector<std::pair<SCV3, SCV3>> v;
    for (int k = 0; k < out.Length(); ++k) {
        GeomPick<double> const& p = *out[k];
        Surf const* s = snap.m_polys.m_surfs[p.ItemI()];
        BaseSegment<double> const* seg = (*s)[p.Ih()][p.EdgI()];
        SCV3 a = seg->PC(0).CalcCp();
        SCV3 b = seg->PC(seg->Count() - 1).CalcCp();
        if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
        v.emplace_back(a, b);
    }
    return v;
}

TEST(CSnapPickAll, SegmentsOfTheCurveUnderTheCursorOrOfAll) {
    AllEngine t(PickAllCurves);
    Container<GeomPick<double>> out;
    t.ev.SetOrtho(2, SCV3(1.01, 0.5, 0));
    EXPECT_TRUE(t.snap->PickGeomAll(out, f_SnapMask(f_SnapPickCurSeg), t.ev));
    ASSERT_EQ(out.Length(), 2) << "both segments of the first curve, none of the second";
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(out[k]->ItemI(), 0);
        EXPECT_EQ(out[k]->EdgI(), k);
        EXPECT_EQ(out[k]->EdgPntI(), -1);
    }
    Container<GeomPick<double>> ends;
    EXPECT_TRUE(t.snap->PickGeomAll(ends, f_SnapMask(f_SnapPickSegEnds), t.ev));
    ASSERT_EQ(ends.Length(), 4);
    EXPECT_EQ(ends[0]->EdgPntI(), 0);
    EXPECT_EQ(ends[1]->EdgPntI(), 1);

    // Nothing under the cursor: every segment of every curve.
    Container<GeomPick<double>> all;
    t.ev.SetOrtho(2, SCV3(3, 3, 0));
    EXPECT_TRUE(t.snap->PickGeomAll(all, f_SnapMask(f_SnapPickCurSeg), t.ev));
    ASSERT_EQ(all.Length(), 3);
    EXPECT_EQ(all[2]->ItemI(), 1);

    Container<GeomPick<double>> whole;
    EXPECT_TRUE(t.snap->PickGeomAll(whole, f_SnapMask(f_SnapPickCur), t.ev));
    ASSERT_EQ(whole.Length(), 2);
    EXPECT_EQ(whole[1]->ItemI(), 1);
    EXPECT_EQ(whole[1]->EdgI(), -1);
}

TEST(CSnapPickAll, EveryEdgeOnceAndEverySurfaceWithNothingUnderTheCursor) {
    AllEngine t(PickAllNothing);
    t.Grid(2, 1);
    Container<GeomPick<double>> out;
    t.ev.SetOrtho(2, SCV3(9, 9, 0));
    EXPECT_TRUE(t.snap->PickGeomAll(out, f_SnapMask(f_SnapPickSurfEdg), t.ev));
    EXPECT_EQ(out.Length(), 7) << "the shared edge once";
    Container<GeomPick<double>> surfs;
    EXPECT_TRUE(t.snap->PickGeomAll(surfs, f_SnapMask(f_SnapPickSurf), t.ev));
    ASSERT_EQ(surfs.Length(), 2);
    EXPECT_FALSE(surfs[0]->IsSurfEdgI());
}

TEST(CSnapPickAll, InteriorEdgeChainGoesStraightAndStopsAtTheBoundary) {
    AllEngine t(PickAllNothing);
    t.Grid(2, 2);
    Container<GeomPick<double>> out;
    // On the inner edge x = 1, y 0 to 1.
    t.ev.SetOrtho(2, SCV3(1.005, 0.5, 0));
    EXPECT_TRUE(t.snap->PickGeomAll(out, f_SnapMask(f_SnapPickSurfEdg), t.ev));
    auto const e = PickAllEdges(*t.snap, out);
    ASSERT_EQ(e.size(), 2u);
    for (auto const& ab : e) {
        EXPECT_EQ(ab.first.x, 1.0);
        EXPECT_EQ(ab.second.x, 1.0);
    }
    EXPECT_EQ(e[0].first.y, 0.0);
    EXPECT_EQ(e[1].first.y, 1.0);
    EXPECT_EQ(e[1].second.y, 2.0);
}

TEST(CSnapPickAll, BoundaryEdgeChainFollowsTheBoundaryAroundCorners) {
    AllEngine t(PickAllNothing);
    t.Grid(2, 2);
    Container<GeomPick<double>> out;
    t.ev.SetOrtho(2, SCV3(0.5, -0.005, 0));
    EXPECT_TRUE(t.snap->PickGeomAll(out, f_SnapMask(f_SnapPickSurfEdg), t.ev));
    auto const e = PickAllEdges(*t.snap, out);
    ASSERT_EQ(e.size(), 8u);
    std::set<std::pair<std::pair<double, double>, std::pair<double, double>>> distinct;
    for (auto const& ab : e) {
        bool const onBoundary = ab.first.x == ab.second.x
                                    ? (ab.first.x == 0.0 || ab.first.x == 2.0)
                                    : (ab.first.y == 0.0 || ab.first.y == 2.0);
        EXPECT_TRUE(onBoundary);
        distinct.insert({{ab.first.x, ab.first.y}, {ab.second.x, ab.second.y}});
    }
    EXPECT_EQ(distinct.size(), 8u);
}

TEST(CSnapPickAll, StripAcrossFourSidedSurfacesAndConnectedSurfaces) {
    AllEngine t(PickAllNothing);
    t.Grid(3, 1);
    Container<GeomPick<double>> out;
    // On the left edge of the first surface: the strip runs across all three.
    t.ev.SetOrtho(2, SCV3(-0.005, 0.5, 0));
    EXPECT_TRUE(t.snap->PickGeomAll(out, f_SnapMask(f_SnapPickSurf), t.ev));
    std::vector<int> items;
    for (int k = 0; k < out.Length(); ++k) items.push_back(out[k]->ItemI());
    EXPECT_EQ(items, std::vector<int>({0, 1, 2}));

    // Inside the middle surface (perspective), away from its edges: every connected surface.
    t.opts.snap_pixels = 2;
    Container<GeomPick<double>> conn;
    t.ev.SetPersp(SCV3(1.5, 0.5, 10), SCV3(0, 0, -1), SCV3(1.5, 0.5, 0));
    EXPECT_TRUE(t.snap->PickGeomAll(conn, f_SnapMask(f_SnapPickSurf), t.ev));
    std::set<int> got;
    for (int k = 0; k < conn.Length(); ++k) got.insert(conn[k]->ItemI());
    EXPECT_EQ(got, std::set<int>({0, 1, 2}));
    ASSERT_GT(conn.Length(), 0);
    EXPECT_EQ(conn[0]->ItemI(), 1) << "the seed first";
}

TEST(CSnapPickAll, StripOverARingStopsAtTheFirstSurface) {
    AllEngine t(PickAllNothing);
    Polys& ps = t.snap->m_polys;
    // Four walls of a unit tube around the z axis, z 0 to 1.
    SCV3 const corner[4] = {SCV3(0, 0, 0), SCV3(1, 0, 0), SCV3(1, 1, 0), SCV3(0, 1, 0)};
    int bot[4];
    int top[4];
    for (int k = 0; k < 4; ++k) {
        bot[k] = ps.m_pnts.AddPoint(corner[k], 8);
        top[k] = ps.m_pnts.AddPoint(corner[k] + SCV3(0, 0, 1), 8);
    }
    for (int k = 0; k < 4; ++k) {
        int const n = (k + 1) % 4;
        Surf* s = nsk::MakeNSurf(ps.m_pnts, nsk::Ids({{bot[k], top[k]}, {bot[n], top[n]}}));
        ps.m_surfs.m_items =
            MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count, ps.m_surfs.m_capacity, s, 4);
    }
    t.Topo();
    // Seen from the front (along +y), on the middle of wall 0's bottom edge: its strip goes
    // up across the top edge, which no other wall shares.
    Container<GeomPick<double>> bottom;
    t.ev.SetOrtho(1, SCV3(0.5, -5, -0.005));
    EXPECT_TRUE(t.snap->PickGeomAll(bottom, f_SnapMask(f_SnapPickSurf), t.ev));
    ASSERT_GE(bottom.Length(), 1);
    EXPECT_EQ(bottom[0]->ItemI(), 0);
    // From the front, beside wall 0's vertical edge shared with wall 1: the walk goes round
    // the ring and stops when it comes back.
    Container<GeomPick<double>> ring;
    t.ev.SetOrtho(1, SCV3(1.003, -5, 0.5));
    EXPECT_TRUE(t.snap->PickGeomAll(ring, f_SnapMask(f_SnapPickSurf), t.ev));
    ASSERT_GE(ring.Length(), 4);
    EXPECT_EQ(ring[0]->ItemI(), 0);
    std::set<int> first4;
    for (int k = 0; k < 4; ++k) first4.insert(ring[k]->ItemI());
    EXPECT_EQ(first4, std::set<int>({0, 1, 2, 3})) << "each wall once in one walk";
}

} // namespace
