// Inserting picked edge points into the polygons and surface polygons of a set.

#include "IntArrayKit.h"
#include "base/ContainerAlgo.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"

#include "../../support/MemElements.h"
#include "NSurfKitLite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using Map = UVMap<Polys, Pol, double>;
using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Picks = Container<GeomPick<double>>;

constexpr double c_polysPickTol = 1e-6;
constexpr double c_big = std::numeric_limits<double>::max();

void Add(Picks& c, GeomPick<double>* p) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, p, 4);
}

PolPick<double>* PolEdg(int pol, int edg, double t) {
    return new PolPick<double>(pol, 0, edg, -1, t, V3(c_big, c_big, c_big));
}

// The index of the stored point at p (within 1e-9 on every axis); -1 when none.
int PntAt(Points<double> const& s, V3 const& p) {
    return s.FindPntPos(p, 1e-9);
}

struct PolysPickSet {
    MemElements elems;
    Polys polys{elems};
    MemElements outElems;
    Polys out{outElems};
    DynamicArray<int> polIdx;
    DynamicArray<int> surfIdx;

    int Pnt(double x, double y, double z) { return polys.m_pnts.AddPoint(V3(x, y, z), 16); }
    void Pol(std::vector<int> const& idx) { ASSERT_TRUE(polys.AddPol(Arr(idx), 8)); }
    void Topo() {
        polys.m_polTopo.AllocPntPolI();
        polys.m_surfTopo.AllocPntSurfI();
        polys.m_surfTopo.AllocEdges();
    }
    void AddSurf(Surf* s) {
        polys.m_surfs.m_items = MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                               polys.m_surfs.m_capacity, s, 4);
    }
    void Include(Picks const& picks) {
        polys.IncludePicks(out, polIdx, surfIdx, picks, c_polysPickTol);
    }
};

// Two unit quads side by side sharing the edge (1,0)-(1,1): points 0..5.
void TwoQuads(PolysPickSet& s) {
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) s.Pnt(x, y, 0);
    s.Pol({0, 1, 4, 3}); // edge 1 runs 1 -> 4
    s.Pol({1, 2, 5, 4}); // edge 3 runs 4 -> 1
    s.Topo();
}

// ---- Incident picks
// -------------------------------------------------------------------------------

TEST(PolysPickIncid, PolygonEdgeSharedByTwoQuadsGivesBothWithReversedParameter) {
    PolysPickSet s;
    TwoQuads(s);
    std::unique_ptr<PolPick<double>> pick(PolEdg(0, 1, 0.25));
    Picks out;
    s.polys.CalculateEdgIncidPicks(out, *pick, false);
    ASSERT_EQ(out.Length(), 2);
    std::set<std::vector<double>> got;
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(out[k]->IsPolPick());
        EXPECT_EQ(out[k]->EdgPntI(), 0);
        EXPECT_EQ(static_cast<PolPick<double> const*>(out[k])->m_edgPnt, -1);
        got.insert({double(out[k]->ItemI()), double(out[k]->EdgI()), out[k]->EdgT()});
    }
    EXPECT_EQ(got, (std::set<std::vector<double>>{{0, 1, 0.25}, {1, 3, 0.75}}));
    // Surfaces only: a polygon pick gives nothing.
    Picks none;
    s.polys.CalculateEdgIncidPicks(none, *pick, true);
    EXPECT_EQ(none.Length(), 0);
}

TEST(PolysPickIncid, BadPicksGiveNothing) {
    PolysPickSet s;
    TwoQuads(s);
    std::vector<GeomPick<double>*> bad = {
        PolEdg(7, 1, 0.5),                                   // no such polygon
        PolEdg(0, 9, 0.5),                                   // no such edge
        PolEdg(-1, 1, 0.5),                                  // no polygon
        new PolPick<double>(0, -1, 1, -1, 0.5, V3(0, 0, 0)), // no loop
        new ESurPick<double>(0, 0, 0, -1, 0.5),              // the set has no surface
        new ESurPick<double>(-3, 0, 0, -1, 0.5),
    };
    for (GeomPick<double>* p : bad) {
        Picks out;
        s.polys.CalculateEdgIncidPicks(out, *p, false);
        EXPECT_EQ(out.Length(), 0);
        delete p;
    }
}

// Two grids sharing the side x = 1, the second running it the other way.
TEST(PolysPickIncid, SurfaceEdgeSharedByTwoGridsRunningOppositeWays) {
    PolysPickSet s;
    std::vector<std::vector<int>> g(3);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) g[x].push_back(s.Pnt(x, y, 0));
    s.AddSurf(nsk::MakeNSurfRows(s.polys.m_pnts, {g[0], g[1]}));
    s.AddSurf(nsk::MakeNSurfRows(s.polys.m_pnts, {g[1], g[2]}));
    s.Topo();
    // Edge 1 of grid 0 runs (1,0) -> (1,1); edge 3 of grid 1 runs (1,1) -> (1,0).
    BaseSegment<double> const& e1 = *(*s.polys.m_surfs[0])[0][1];
    double const t = e1.StartT() + 0.3 * (e1.EndT() - e1.StartT());
    ESurPick<double> pick(0, 0, 1, -1, t);
    Picks out;
    s.polys.CalculateEdgIncidPicks(out, pick, true);
    ASSERT_EQ(out.Length(), 2);
    V3 p0;
    ASSERT_TRUE(s.polys.CalculatePickPos(p0, pick));
    EXPECT_NEAR(p0.y, 0.3, 1e-9);
    bool seen[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(out[k]->IsESurfPick());
        int const surf = out[k]->ItemI();
        ASSERT_TRUE(surf == 0 || surf == 1);
        seen[surf] = true;
        EXPECT_EQ(out[k]->EdgI(), surf == 0 ? 1 : 3);
        BaseSegment<double> const& e = *(*s.polys.m_surfs[surf])[0][out[k]->EdgI()];
        double const u = (out[k]->EdgT() - e.StartT()) / (e.EndT() - e.StartT());
        EXPECT_NEAR(u, surf == 0 ? 0.3 : 0.7, 1e-12);
        // Both name the same position.
        V3 p;
        ASSERT_TRUE(s.polys.CalculatePickPos(p, *out[k]));
        EXPECT_NEAR(p.x, p0.x, 1e-9);
        EXPECT_NEAR(p.y, p0.y, 1e-9);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    // Without a parameter the incident picks have none either.
    ESurPick<double> bare(0, 0, 1, -1, c_big);
    Picks out2;
    s.polys.CalculateEdgIncidPicks(out2, bare, false);
    ASSERT_EQ(out2.Length(), 2);
    for (int k = 0; k < 2; ++k) EXPECT_FALSE(out2[k]->IsEdgT());
}

// ---- Polygons ---------------------------------------------------------------------------------

TEST(PolysPickInclude, PickOnSharedEdgeGoesIntoBothQuadsWithUvs) {
    PolysPickSet s;
    TwoQuads(s);
    // Map "uv": corner k of polygon i gets (10 i + k, the corner's y).
    int const m = s.polys.m_maps.AddEmptyMap("uv", s.polys.m_pols.Length());
    Map* map = s.polys.m_maps[m];
    for (int i = 0; i < 2; ++i) {
        DynamicArray<int>& u = *map->m_uvPol[i];
        for (int k = 0; k < 4; ++k) {
            double const y = s.polys.m_pnts.m_pnts[s.polys.m_pols[i]->m_polPnt[k]].m_pos.y;
            u.Add(map->m_uv.Add(V2(10 * i + k, y), 8), 8);
        }
    }
    std::unique_ptr<PolPick<double>> pick(PolEdg(0, 1, 0.25));
    Picks picks;
    s.polys.CalculateEdgIncidPicks(picks, *pick, false);
    s.Include(picks);

    EXPECT_EQ(std::set<int>(s.polIdx.m_buffer, s.polIdx.m_buffer + s.polIdx.Length()),
              (std::set<int>{0, 1}));
    EXPECT_EQ(s.polIdx.Length(), 2);
    EXPECT_EQ(s.surfIdx.Length(), 0);
    ASSERT_EQ(s.out.m_pols.Length(), 2);
    int const p = PntAt(s.out.m_pnts, V3(1, 0.25, 0));
    ASSERT_GE(p, 0);
    EXPECT_EQ(s.out.m_pnts.Length(), 7); // 6 copied points and the new one
    ASSERT_EQ(s.out.m_maps.Length(), 1);
    Map const* om = s.out.m_maps[0];
    ASSERT_EQ(om->m_uvPol.Length(), 2); // the UV polygons grow with the polygons
    for (int j = 0; j < 2; ++j) {
        Pol const& pol = *s.out.m_pols[j];
        int const src = s.polIdx[j];
        ASSERT_EQ(pol.Length(), 5);
        // Same points as the source in the same order, the new one after the shared edge's
        // first point.
        std::vector<V3> want;
        for (int k = 0; k < 4; ++k) {
            want.push_back(s.polys.m_pnts.m_pnts[s.polys.m_pols[src]->m_polPnt[k]].m_pos);
            if (k == (src == 0 ? 1 : 3)) want.push_back(V3(1, 0.25, 0));
        }
        for (int k = 0; k < 5; ++k) {
            V3 const& q = s.out.m_pnts.m_pnts[pol.m_polPnt[k]].m_pos;
            EXPECT_NEAR(q.x, want[k].x, 1e-12) << j << " " << k;
            EXPECT_NEAR(q.y, want[k].y, 1e-12) << j << " " << k;
        }
        EXPECT_EQ(pol.m_polPnt[src == 0 ? 2 : 4], p);
        // UVs: the corners keep theirs, the new corner takes the value along its edge.
        DynamicArray<int> const* uv = om->m_uvPol[j];
        ASSERT_NE(uv, nullptr);
        ASSERT_EQ(uv->Length(), 5);
        for (int k = 0; k < 5; ++k) {
            V2 const& v = om->m_uv[(*uv)[k]];
            EXPECT_NEAR(v.y, want[k].y, 1e-12) << j << " " << k;
        }
        int const at = src == 0 ? 2 : 4;
        // Polygon 0: corners 1 (u 1) to 2 (u 2) at 0.25; polygon 1: corners 3 (u 13) to 0
        // (u 10) at 0.75.
        EXPECT_NEAR(om->m_uv[(*uv)[at]].x, src == 0 ? 1.25 : 10.75, 1e-12);
    }
    // The source set is not changed.
    EXPECT_EQ(s.polys.m_pols[0]->Length(), 4);
    EXPECT_EQ(s.polys.m_pnts.Length(), 6);
}

TEST(PolysPickInclude, SeveralPicksOnOneEdgeInOrderAndCloseOnesBecomeOne) {
    PolysPickSet s;
    TwoQuads(s);
    Picks picks;
    Add(picks, PolEdg(0, 0, 0.7));
    Add(picks, PolEdg(0, 0, 0.3));
    Add(picks, PolEdg(0, 0, 0.3 + 1e-8)); // within tol of the previous one
    s.Include(picks);
    ASSERT_EQ(s.polIdx.Length(), 1);
    EXPECT_EQ(s.polIdx[0], 0);
    ASSERT_EQ(s.out.m_pols.Length(), 1);
    Pol const& pol = *s.out.m_pols[0];
    // Two new points only: the close pick reuses the point at 0.3.
    EXPECT_EQ(s.out.m_pnts.Length(), 4 + 2);
    int const a = PntAt(s.out.m_pnts, V3(0.3, 0, 0));
    int const b = PntAt(s.out.m_pnts, V3(0.7, 0, 0));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(pol.Length(), 6);
    EXPECT_EQ(pol.m_polPnt[1], a);
    // Both picks at 0.3 name point a; the chain holds 0.3 before 0.7.
    std::vector<int> chain = Vec(pol.m_polPnt);
    int ia = -1;
    int ib = -1;
    for (int k = 0; k < int(chain.size()); ++k) {
        if (chain[k] == a && ia < 0) ia = k;
        if (chain[k] == b) ib = k;
    }
    EXPECT_LT(ia, ib);
    EXPECT_EQ(s.out.m_pnts.m_pnts[chain.back()].m_pos.y, 1.0);
}

TEST(PolysPickInclude, BadPicksAreIgnored) {
    PolysPickSet s;
    TwoQuads(s);
    Picks picks;
    Add(picks, PolEdg(5, 0, 0.5));                                   // no such polygon
    Add(picks, PolEdg(0, 4, 0.5));                                   // no such edge
    Add(picks, PolEdg(0, 0, c_big));                                 // no parameter
    Add(picks, PolEdg(0, 0, std::nan("")));                          // not a number
    Add(picks, new PolPick<double>(0, -1, 0, -1, 0.5, V3(0, 0, 0))); // no loop
    Add(picks, new ESurPick<double>(0, 0, 0, -1, 0.5));              // no surfaces at all
    Add(picks, new ESurPick<double>(2, 7, 1, -1, 0.5));
    Add(picks, nullptr);
    s.Include(picks);
    EXPECT_EQ(s.polIdx.Length(), 0);
    EXPECT_EQ(s.surfIdx.Length(), 0);
    EXPECT_EQ(s.out.m_pols.Length(), 0);
    EXPECT_EQ(s.out.m_surfs.Length(), 0);
    EXPECT_EQ(s.out.m_pnts.Length(), 0);

    // Among bad ones a good pick still goes in.
    PolysPickSet t;
    TwoQuads(t);
    Picks mixed;
    Add(mixed, PolEdg(9, 0, 0.5));
    Add(mixed, PolEdg(1, 0, 0.5));
    Add(mixed, new ESurPick<double>(0, 0, 0, -1, 0.5));
    t.Include(mixed);
    ASSERT_EQ(t.polIdx.Length(), 1);
    EXPECT_EQ(t.polIdx[0], 1);
    ASSERT_EQ(t.out.m_pols.Length(), 1);
    EXPECT_EQ(t.out.m_pols[0]->Length(), 5);
}

// ---- Surfaces ---------------------------------------------------------------------------------

TEST(PolysPickInclude, PickOnFlatFaceEdge) {
    PolysPickSet s;
    std::vector<int> sq = {s.Pnt(0, 0, 0), s.Pnt(4, 0, 0), s.Pnt(4, 4, 0), s.Pnt(0, 4, 0)};
    auto* f = new FSurf(s.polys.m_pnts);
    DynamicArray<int> a = Arr(sq);
    f->AllocPolygon(a);
    f->RefreshBoxRecur();
    f->matI = 3;
    s.AddSurf(f);
    s.Topo();
    BaseSegment<double> const& e = *(*f)[0][1]; // (4,0) -> (4,4)
    double const t = e.StartT() + 0.25 * (e.EndT() - e.StartT());
    Picks picks;
    Add(picks, new ESurPick<double>(0, 0, 1, -1, t));
    s.Include(picks);
    ASSERT_EQ(s.surfIdx.Length(), 1);
    EXPECT_EQ(s.surfIdx[0], 0);
    EXPECT_EQ(s.polIdx.Length(), 0);
    ASSERT_EQ(s.out.m_surfs.Length(), 1);
    Surf const& o = *s.out.m_surfs[0];
    EXPECT_TRUE(o.IsFSurf());
    EXPECT_EQ(o.matI, 3);
    ASSERT_EQ(o.EdgCount(0), 5);
    int const p = PntAt(s.out.m_pnts, V3(4, 1, 0));
    ASSERT_GE(p, 0);
    EXPECT_EQ(o[0][1]->Pnt(o[0][1]->Count() - 1), p);
    EXPECT_EQ(o[0][2]->Pnt(0), p);
    // Every point of the copy lives in out's store; the source keeps its four edges.
    for (int k = 0; k < o.EdgCount(0); ++k) {
        EXPECT_GE(o[0][k]->Pnt(0), 0);
        EXPECT_LT(o[0][k]->Pnt(0), s.out.m_pnts.Length());
    }
    EXPECT_EQ(f->EdgCount(0), 4);
    EXPECT_EQ(s.out.m_pnts.Length(), 5);
}

TEST(PolysPickInclude, PickOnGridEdgeSplitsTheGridAcross) {
    PolysPickSet s;
    s.AddSurf(nsk::MakeNSurfRows(s.polys.m_pnts, nsk::AddRows(s.polys.m_pnts, 2, 2, 0, 0, 0)));
    s.polys.m_surfs[0]->sketchColor = 5;
    s.Topo();
    BaseSegment<double> const& e = *(*s.polys.m_surfs[0])[0][0]; // (0,0) -> (1,0)
    double const t = e.StartT() + 0.4 * (e.EndT() - e.StartT());
    Picks picks;
    s.polys.CalculateEdgIncidPicks(picks, ESurPick<double>(0, 0, 0, -1, t), true);
    ASSERT_EQ(picks.Length(), 1);
    s.Include(picks);
    ASSERT_EQ(s.surfIdx.Length(), 1);
    ASSERT_EQ(s.out.m_surfs.Length(), 2);
    // The split runs to the opposite edge: both points exist once.
    int const a = PntAt(s.out.m_pnts, V3(0.4, 0, 0));
    int const b = PntAt(s.out.m_pnts, V3(0.4, 1, 0));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(s.out.m_pnts.Length(), 6);
    for (int k = 0; k < 2; ++k) {
        Surf const& piece = *s.out.m_surfs[k];
        EXPECT_TRUE(piece.IsNSurf());
        EXPECT_EQ(piece.sketchColor, 5);
        // Each piece has the cut side a-b (either direction) as one of its edges.
        bool hasCut = false;
        for (int j = 0; j < piece.EdgCount(0); ++j) {
            BaseSegment<double> const& g = *piece[0][j];
            int const p = g.Pnt(0);
            int const q = g.Pnt(g.Count() - 1);
            hasCut = hasCut || (p == a && q == b) || (p == b && q == a);
        }
        EXPECT_TRUE(hasCut) << k;
    }
}

// Three grids in a row joined at their sides x = 1 and x = 2: a pick on the side x = 1 runs
// through all three; each becomes two pieces, the neighbours sharing the cut points.
TEST(PolysPickInclude, SplitRunsAcrossARowOfThreeGrids) {
    PolysPickSet s;
    std::vector<std::vector<int>> g(4);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) g[x].push_back(s.Pnt(x, y, 0));
    for (int k = 0; k < 3; ++k) s.AddSurf(nsk::MakeNSurfRows(s.polys.m_pnts, {g[k], g[k + 1]}));
    s.Topo();
    BaseSegment<double> const& e = *(*s.polys.m_surfs[0])[0][1]; // (1,0) -> (1,1)
    double const t = e.StartT() + 0.5 * (e.EndT() - e.StartT());
    Picks picks;
    s.polys.CalculateEdgIncidPicks(picks, ESurPick<double>(0, 0, 1, -1, t), false);
    ASSERT_EQ(picks.Length(), 2);
    s.Include(picks);
    EXPECT_EQ(std::set<int>(s.surfIdx.m_buffer, s.surfIdx.m_buffer + s.surfIdx.Length()),
              (std::set<int>{0, 1, 2}));
    EXPECT_EQ(s.surfIdx.Length(), 3);
    ASSERT_EQ(s.out.m_surfs.Length(), 6);
    std::vector<int> cut;
    for (int x = 0; x < 4; ++x) {
        cut.push_back(PntAt(s.out.m_pnts, V3(x, 0.5, 0)));
        EXPECT_GE(cut.back(), 0) << x;
    }
    // 8 copied corners and the 4 cut points, each once.
    EXPECT_EQ(s.out.m_pnts.Length(), 12);
    // Every cut point is used by the pieces on both sides of it (two on a border side, four
    // inside).
    for (int x = 0; x < 4; ++x) {
        int uses = 0;
        for (int k = 0; k < s.out.m_surfs.Length(); ++k) {
            Surf const& piece = *s.out.m_surfs[k];
            bool uses_k = false;
            for (int j = 0; j < piece.EdgCount(0); ++j) {
                BaseSegment<double> const& sg = *piece[0][j];
                for (int c = 0; c < sg.Count(); ++c) uses_k = uses_k || sg.Pnt(c) == cut[x];
            }
            uses += uses_k ? 1 : 0;
        }
        EXPECT_EQ(uses, (x == 0 || x == 3) ? 2 : 4) << x;
    }
}

// Four grids closed into a square tube: the split runs once around and ends where it started.
TEST(PolysPickInclude, SplitAroundAClosedRingOfGridsEnds) {
    PolysPickSet s;
    double const xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<std::vector<int>> g(4);
    for (int k = 0; k < 4; ++k)
        for (int z = 0; z < 2; ++z) g[k].push_back(s.Pnt(xy[k][0], xy[k][1], z));
    for (int k = 0; k < 4; ++k)
        s.AddSurf(nsk::MakeNSurfRows(s.polys.m_pnts, {g[k], g[(k + 1) % 4]}));
    s.Topo();
    BaseSegment<double> const& e = *(*s.polys.m_surfs[0])[0][1]; // the side at (1, 0)
    double const t = e.StartT() + 0.25 * (e.EndT() - e.StartT());
    Picks picks;
    s.polys.CalculateEdgIncidPicks(picks, ESurPick<double>(0, 0, 1, -1, t), false);
    ASSERT_EQ(picks.Length(), 2);
    s.Include(picks);
    EXPECT_EQ(s.surfIdx.Length(), 4);
    EXPECT_EQ(s.out.m_surfs.Length(), 8);
    EXPECT_EQ(s.out.m_pnts.Length(), 8 + 4);
    for (int k = 0; k < 4; ++k) EXPECT_GE(PntAt(s.out.m_pnts, V3(xy[k][0], xy[k][1], 0.25)), 0);
}

// Polygons and surfaces picked together each go their own way.
TEST(PolysPickInclude, PolygonAndSurfacePicksTogether) {
    PolysPickSet s;
    TwoQuads(s);
    std::vector<int> sq = {s.Pnt(5, 0, 0), s.Pnt(6, 0, 0), s.Pnt(6, 1, 0), s.Pnt(5, 1, 0)};
    auto* f = new FSurf(s.polys.m_pnts);
    DynamicArray<int> a = Arr(sq);
    f->AllocPolygon(a);
    f->RefreshBoxRecur();
    s.AddSurf(f);
    s.Topo();
    BaseSegment<double> const& e = *(*f)[0][0];
    Picks picks;
    Add(picks, new ESurPick<double>(0, 0, 0, -1, e.StartT() + 0.5 * (e.EndT() - e.StartT())));
    Add(picks, PolEdg(1, 1, 0.5));
    s.Include(picks);
    ASSERT_EQ(s.polIdx.Length(), 1);
    EXPECT_EQ(s.polIdx[0], 1);
    ASSERT_EQ(s.surfIdx.Length(), 1);
    EXPECT_EQ(s.out.m_pols.Length(), 1);
    EXPECT_EQ(s.out.m_pols[0]->Length(), 5);
    ASSERT_EQ(s.out.m_surfs.Length(), 1);
    EXPECT_EQ(s.out.m_surfs[0]->EdgCount(0), 5);
    EXPECT_GE(PntAt(s.out.m_pnts, V3(5.5, 0, 0)), 0);
    EXPECT_GE(PntAt(s.out.m_pnts, V3(2, 0.5, 0)), 0);
}

} // namespace
