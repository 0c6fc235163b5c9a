// The smart mesh built around picked edges of flat quad meshes: which surfaces become
// polygons, how edges link polygons and points, the vertex rings and the corner angles.
#include "mesh/smesh/SMesh.h"

#include "MemElements.h"
#include "base/ContainerAlgo.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Polys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using V3 = Vec3<double>;
double const c_pi = std::numbers::pi;

// An n x m grid of unit quads in the XY plane as flat faces (anticlockwise seen from +z):
// point (x, y) is y * (n + 1) + x, quad (x, y) is surface y * n + x, and each quad's loop
// runs (x,y) (x+1,y) (x+1,y+1) (x,y+1), so its edge 1 is the right side, edge 3 the left.
struct SMeshGrid {
    MemElements elems;
    Polys polys{elems};
    int n;
    int m;

    SMeshGrid(int nx, int ny, std::vector<int> const& reversed = {}) : n(nx), m(ny) {
        for (int y = 0; y <= m; ++y)
            for (int x = 0; x <= n; ++x) polys.m_pnts.AddPoint(V3(x, y, 0), 64);
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < n; ++x) {
                std::vector<int> l = {P(x, y), P(x + 1, y), P(x + 1, y + 1), P(x, y + 1)};
                bool rev = false;
                for (int r : reversed) rev = rev || r == y * n + x;
                if (rev) l = {l[0], l[3], l[2], l[1]};
                DynamicArray<int> a;
                for (int i : l) a.Add(i, 4);
                auto* f = new FSurf(polys.m_pnts);
                f->AllocPolygon(a);
                f->RefreshBoxRecur();
                polys.m_surfs.m_items =
                    MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                   polys.m_surfs.m_capacity, static_cast<Surf*>(f), 16);
            }
        polys.m_surfTopo.AllocPntSurfI();
        polys.m_surfTopo.AllocEdges();
    }
    int P(int x, int y) const { return y * (n + 1) + x; }
};

struct Built {
    SMesh mesh;
    Container<HndParam> params;
    DynamicArray<int> replaced;

    SMeshGrid* grid;

    Built(SMeshGrid& g, std::vector<ESurPick<double>> const& picks, double value = 0.25)
        : grid(&g) {
        mesh.polys = &g.polys;
        for (auto const& p : picks)
            params.m_items = MoveItemToCont(params.m_items, params.m_count, params.m_capacity,
                                            new HndParam(p.Clone(), value), 4);
        mesh.AllocFromEdges(replaced, params);
    }
    std::vector<int> Replaced() const {
        return std::vector<int>(replaced.m_buffer, replaced.m_buffer + replaced.Length());
    }
    // The edge whose segment runs between stored points a and b, in either direction.
    SEdg* Edge(int a, int b) {
        for (int e = 0; e < mesh.sedgs.Length(); ++e) {
            BaseSegment<double> const* s = mesh.sedgs[e]->seg.m_obj;
            int const p = s->Pnt(0);
            int const q = s->Pnt(s->Count() - 1);
            if ((p == a && q == b) || (p == b && q == a)) return mesh.sedgs[e];
        }
        return nullptr;
    }
    // The polygon made from surface surf (polygons are numbered in creation order).
    SPol* PolOf(int surf) {
        for (int k = 0; k < mesh.spols.Length(); ++k)
            if (mesh.spols[k]->surf == grid->polys.m_surfs[surf]) return mesh.spols[k];
        return nullptr;
    }
    // The point of the polygon of surface surf at stored point p.
    SPnt* PntAt(int surf, int p) {
        SPol* pol = PolOf(surf);
        if (pol == nullptr) return nullptr;
        SPol& sp = *pol;
        for (int k = 0; k < sp.pnts.Length(); ++k)
            for (int i = 0; i < sp.pnts[k]->Length(); ++i)
                if ((*sp.pnts[k])[i]->StoredPnt() == p) return (*sp.pnts[k])[i];
        return nullptr;
    }
};

// The right edge of quad 0 (between quads 0 and 1).
ESurPick<double> RightOf(int surf) {
    return ESurPick<double>(surf, 0, 1, -1, 0.5);
}

TEST(SMesh, PickedInnerEdgeGathersTheNeighbourhood) {
    SMeshGrid g(3, 3);
    Built b(g, {RightOf(0)});
    // Quads 0 and 1 along the edge, and every quad sharing an edge with either.
    EXPECT_EQ(b.Replaced(), (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(b.mesh.spols.Length(), 5);
    ASSERT_GE(b.mesh.sedgs.Length(), 1);
    SEdg const& e = *b.mesh.sedgs[0];
    EXPECT_TRUE(e.selected);
    ASSERT_NE(e.fwdPol.GetObj(), nullptr);
    ASSERT_NE(e.revPol.GetObj(), nullptr);
    EXPECT_NE(e.fwdPol.GetObj(), e.revPol.GetObj());
    ASSERT_NE(e.startPnt.GetObj(), nullptr);
    ASSERT_NE(e.endPnt.GetObj(), nullptr);
    EXPECT_EQ(e.startPnt.GetObj()->edg.GetObj(), &e);
    EXPECT_EQ(e.startPnt.GetObj()->end, 0);
    EXPECT_EQ(e.endPnt.GetObj()->end, 1);
    // The start point lies at the segment's start, the end point at its end.
    EXPECT_EQ(e.startPnt.GetObj()->StoredPnt(), e.seg.m_obj->Pnt(0));
    EXPECT_EQ(e.endPnt.GetObj()->StoredPnt(), e.seg.m_obj->Pnt(e.seg.m_obj->Count() - 1));
    EXPECT_EQ(b.params[0], nullptr) << "the handle parameter was taken over";
    ASSERT_NE(e.hnd.m_obj, nullptr);
    EXPECT_DOUBLE_EQ(e.hnd.m_obj->value, 0.25);
    // Five quads in an L of 2 + 3 cells: every quad edge has one edge, the others unselected.
    // Unique edges of quads 0..4 (row 0 whole: 10; row 1 quads 3 and 4 add 5): 15.
    EXPECT_EQ(b.mesh.sedgs.Length(), 15);
    for (int k = 1; k < b.mesh.sedgs.Length(); ++k) EXPECT_FALSE(b.mesh.sedgs[k]->selected);
    // Every point of every polygon has its edge.
    for (int p = 0; p < b.mesh.spols.Length(); ++p)
        for (int i = 0; i < b.mesh.spols[p]->pnts[0]->Length(); ++i)
            EXPECT_NE((*b.mesh.spols[p]->pnts[0])[i]->edg.GetObj(), nullptr);
}

TEST(SMesh, RepeatedPickOfOneEdgeKeepsTheFirst) {
    SMeshGrid g(3, 3);
    // The same edge as the left edge of quad 1, run the other way.
    Built b(g, {RightOf(0), ESurPick<double>(1, 0, 3, -1, 0.5)});
    int selected = 0;
    for (int k = 0; k < b.mesh.sedgs.Length(); ++k) selected += b.mesh.sedgs[k]->selected;
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(b.params[0], nullptr);
    EXPECT_NE(b.params[1], nullptr) << "the repeated pick stays with the caller";
}

TEST(SMesh, UnusablePicksAreSkipped) {
    SMeshGrid g(2, 1);
    Built b(g, {ESurPick<double>(0, 0, -1, -1, 0.5), ESurPick<double>(7, 0, 1, -1, 0.5)});
    EXPECT_EQ(b.mesh.sedgs.Length(), 0);
    EXPECT_EQ(b.mesh.spols.Length(), 0);
    EXPECT_EQ(b.replaced.Length(), 0);
    EXPECT_NE(b.params[0], nullptr);
    EXPECT_NE(b.params[1], nullptr);
}

TEST(SMesh, BorderEdgeHasOnePolygonAndAnOpenRing) {
    SMeshGrid g(2, 1);
    // The bottom edge of quad 0: (0,0) -> (1,0).
    Built b(g, {ESurPick<double>(0, 0, 0, -1, 0.5)});
    ASSERT_GE(b.mesh.sedgs.Length(), 1);
    SEdg& e = *b.mesh.sedgs[0];
    EXPECT_NE(e.fwdPol.GetObj(), nullptr);
    EXPECT_EQ(e.revPol.GetObj(), nullptr);
    EXPECT_EQ(e.endPnt.GetObj(), nullptr);
    SPnt* s = e.startPnt.GetObj();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nextAcw.GetObj(), nullptr) << "nothing lies across the incoming border edge";
    EXPECT_FALSE(s->IsSPntInner());
    DynamicArray<SEdg*> inner;
    s->ExportInnerEdgsAcw(inner);
    EXPECT_EQ(inner.Length(), 0);
    // The point at (1,0) of quad 0 is linked across the shared edge to quad 1's point.
    SPnt* q = b.PntAt(0, g.P(1, 0));
    SPnt* r = b.PntAt(1, g.P(1, 0));
    ASSERT_NE(q, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(q->prevAcw.GetObj() == r || q->nextAcw.GetObj() == r);
}

TEST(SMesh, InnerVertexRing) {
    SMeshGrid g(2, 2);
    // The edge (1,0) -> (1,1) between quads 0 and 1 pulls in all four quads.
    Built b(g, {RightOf(0)});
    ASSERT_EQ(b.mesh.spols.Length(), 4);
    int const v = g.P(1, 1);
    SPnt* start = b.PntAt(0, v);
    ASSERT_NE(start, nullptr);
    SPnt* p = start;
    std::vector<SPnt*> ring;
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->StoredPnt(), v);
        ring.push_back(p);
        p = p->nextAcw.GetObj();
    }
    EXPECT_EQ(p, start) << "four steps around the vertex come back";
    // Anticlockwise about +z: quad 0 (lower left), 1 (lower right), 3 (upper right), 2.
    // Quad 0's point at the vertex leaves it towards (0,1); the next spoke is (1,0).
    EXPECT_EQ(ring[1]->pol.GetObj(), b.PolOf(1));
    EXPECT_EQ(ring[2]->pol.GetObj(), b.PolOf(3));
    EXPECT_EQ(ring[3]->pol.GetObj(), b.PolOf(2));
    for (SPnt* r : ring) {
        EXPECT_TRUE(r->IsSPntInner());
        EXPECT_EQ(r->nextAcw.GetObj()->prevAcw.GetObj(), r);
    }
    DynamicArray<SEdg*> edges;
    start->ExportInnerEdgsAcw(edges);
    ASSERT_EQ(edges.Length(), 4);
    // Each point's segment leaves the vertex; the edges are the four spokes, anticlockwise.
    std::vector<int> far;
    for (int k = 0; k < 4; ++k) {
        BaseSegment<double> const* s = edges[k]->seg.m_obj;
        far.push_back(s->Pnt(0) == v ? s->Pnt(s->Count() - 1) : s->Pnt(0));
    }
    EXPECT_EQ(far, (std::vector<int>{g.P(0, 1), g.P(1, 0), g.P(2, 1), g.P(1, 2)}));
    // An edge that the ring never meets: a full turn.
    SPnt* elsewhere = b.PntAt(0, g.P(0, 0));
    EXPECT_DOUBLE_EQ(start->AngleAcwLoop(elsewhere), 0.0);
}

TEST(SMesh, CornerAnglesAndLoopNavigation) {
    SMeshGrid g(2, 1);
    Built b(g, {RightOf(0)});
    ASSERT_EQ(b.mesh.spols.Length(), 2);
    ASSERT_NE(b.PolOf(0), nullptr);
    SPol& pol = *b.PolOf(0);
    ASSERT_EQ(pol.pnts.Length(), 1);
    Container<SPnt>& ring = *pol.pnts[0];
    ASSERT_EQ(ring.Length(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ring[i]->angle, 0.5 * c_pi, 1e-12) << i;
    EXPECT_EQ(pol.NextSPnt(ring[3]->index, false), ring[0]);
    EXPECT_EQ(pol.PrevSPnt(ring[0]->index, true), ring[3]);
    EXPECT_EQ(pol.NextSPnt(IhPntI{5, 0}, true), nullptr);
    BRay<double> plane;
    ASSERT_TRUE(pol.CalculatePlane(plane));
    EXPECT_NEAR(std::abs(plane.direction.z), 1.0, 1e-12);
    EXPECT_NEAR(plane.origin.z, 0.0, 1e-12);
    // End queries of the picked edge.
    SEdg& e = *b.mesh.sedgs[0];
    EXPECT_EQ(e.SPntP(e_StartEnd(2)), nullptr);
    EXPECT_EQ(e.SPntP(e_StartEnd(0)), e.startPnt.GetObj());
    int const a = e.seg.m_obj->Pnt(0);
    int const z = e.seg.m_obj->Pnt(e.seg.m_obj->Count() - 1);
    EXPECT_TRUE(e.IsStartSPnt(a));
    EXPECT_TRUE(e.IsEndSPnt(z));
    EXPECT_EQ(e.SPntC(z), e.endPnt.GetObj());
    EXPECT_EQ(e.SPntC(a), e.startPnt.GetObj());
    EXPECT_EQ(e.SPntC(-5), e.startPnt.GetObj());
    EXPECT_EQ(e.SPntP(e.endPnt.GetObj()), e.endPnt.GetObj());
    // A straight-through point of a five-corner loop gets pi.
    NOffsetParam<double>& prm = ring[0]->GetParamDEFER();
    EXPECT_EQ(prm.dist, 0.0);
    EXPECT_EQ(&ring[0]->GetParamDEFER(), &prm);
}

TEST(SMesh, FlippedNeighbourIsNotLinked) {
    // Quad 1 faces -z: its loop runs the shared edge the same way as quad 0's, so the edge
    // has a forward polygon only.
    SMeshGrid g(2, 1, {1});
    Built b(g, {RightOf(0)});
    ASSERT_EQ(b.mesh.spols.Length(), 2);
    SEdg& e = *b.mesh.sedgs[0];
    EXPECT_NE(e.fwdPol.GetObj(), nullptr);
    EXPECT_EQ(e.revPol.GetObj(), nullptr);
    EXPECT_EQ(e.endPnt.GetObj(), nullptr);
}

TEST(SMesh, HoleRunningLikeItsOutlineIsStoredReversed) {
    // The square (0,0)-(4,4) with the hole (1,1)-(3,3) given anticlockwise too.
    MemElements elems;
    Polys polys{elems};
    for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(1, 1, 0), V3(3, 1, 0),
                 V3(3, 3, 0), V3(1, 3, 0)})
        polys.m_pnts.AddPoint(p, 8);
    auto* f = new FSurf(polys.m_pnts);
    for (std::vector<int> const& l : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{4, 5, 6, 7}}) {
        DynamicArray<int> a;
        for (int i : l) a.Add(i, 4);
        f->AllocPolygon(a);
    }
    f->RefreshBoxRecur();
    polys.m_surfs.m_items = MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                           polys.m_surfs.m_capacity, static_cast<Surf*>(f), 4);
    polys.m_surfTopo.AllocPntSurfI();
    polys.m_surfTopo.AllocEdges();
    ASSERT_EQ(f->IhCount(), 2);
    ASSERT_EQ(f->CalcOrient(1), e_CwAcw(1));
    SMesh mesh;
    mesh.polys = &polys;
    Container<HndParam> params;
    params.m_items = MoveItemToCont(params.m_items, params.m_count, params.m_capacity,
                                    new HndParam(new ESurPick<double>(0, 1, 0, -1, 0.5), 0.1), 1);
    DynamicArray<int> replaced;
    mesh.AllocFromEdges(replaced, params);
    ASSERT_EQ(mesh.spols.Length(), 1);
    SPol& pol = *mesh.spols[0];
    ASSERT_EQ(pol.segMap.Length(), 2);
    DynamicArray<int> const& outer = *pol.segMap[0];
    DynamicArray<int> const& hole = *pol.segMap[1];
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(outer[i], i);
        EXPECT_EQ(hole[i], 3 - i);
        // The clone at position 3 - i is hole segment i reversed, numbered by its position.
        BaseSegment<double> const* c = (*pol.segs[1])[3 - i];
        BaseSegment<double> const* src = (*f)[1][i];
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Pnt(0), src->Pnt(src->Count() - 1));
        EXPECT_EQ(c->Pnt(c->Count() - 1), src->Pnt(0));
        EXPECT_EQ(c->m_id, 3 - i);
    }
    // The hole now runs clockwise about +z: the face wraps around its corners, 3 pi / 2.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR((*pol.pnts[1])[i]->angle, 1.5 * c_pi, 1e-12) << i;
    // The picked hole edge runs against the reversed loop: the polygon is its reverse one.
    SEdg const& e = *mesh.sedgs[0];
    EXPECT_EQ(e.fwdPol.GetObj(), nullptr);
    EXPECT_EQ(e.revPol.GetObj(), &pol);
    ASSERT_NE(e.endPnt.GetObj(), nullptr);
    EXPECT_EQ(e.endPnt.GetObj()->index.loop, 1);
    EXPECT_EQ(e.endPnt.GetObj()->StoredPnt(), 5);
}

TEST(SMesh, StraightThroughPointGetsPi) {
    // One face whose bottom side has a middle point: (0,0) (1,0) (2,0) (2,1) (0,1).
    MemElements elems;
    Polys polys{elems};
    for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)})
        polys.m_pnts.AddPoint(p, 8);
    DynamicArray<int> a;
    for (int i : {0, 1, 2, 3, 4}) a.Add(i, 8);
    auto* f = new FSurf(polys.m_pnts);
    f->AllocPolygon(a);
    f->RefreshBoxRecur();
    polys.m_surfs.m_items = MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                           polys.m_surfs.m_capacity, static_cast<Surf*>(f), 4);
    polys.m_surfTopo.AllocPntSurfI();
    polys.m_surfTopo.AllocEdges();
    SMesh mesh;
    mesh.polys = &polys;
    Container<HndParam> params;
    params.m_items = MoveItemToCont(params.m_items, params.m_count, params.m_capacity,
                                    new HndParam(new ESurPick<double>(0, 0, 0, -1, 0.5), 0.1), 1);
    DynamicArray<int> replaced;
    mesh.AllocFromEdges(replaced, params);
    ASSERT_EQ(mesh.spols.Length(), 1);
    Container<SPnt>& ring = *mesh.spols[0]->pnts[0];
    ASSERT_EQ(ring.Length(), 5);
    EXPECT_NEAR(ring[1]->angle, c_pi, 1e-12);
    EXPECT_NEAR(ring[0]->angle, 0.5 * c_pi, 1e-12);
}

} // namespace

#include "../polys/NSurfKitLite.h"

namespace {

TEST(SMesh, NurbsPatchesPullInTheirNeighbours) {
    // A strip along x: flat F0 [0,1], NURBS N1 [1,2], NURBS N2 [2,3], flat F3 [3,4], flat F4
    // [4,5], all sharing their sides. Point (x, y) is y * 6 + x.
    MemElements elems;
    Polys polys{elems};
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 5; ++x) polys.m_pnts.AddPoint(V3(x, y, 0), 16);
    auto P = [](int x, int y) { return y * 6 + x; };
    auto add = [&polys](Surf* s) {
        polys.m_surfs.m_items = MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                               polys.m_surfs.m_capacity, s, 8);
    };
    auto flat = [&](int x) {
        DynamicArray<int> a;
        for (int i : {P(x, 0), P(x + 1, 0), P(x + 1, 1), P(x, 1)}) a.Add(i, 4);
        auto* f = new FSurf(polys.m_pnts);
        f->AllocPolygon(a);
        f->RefreshBoxRecur();
        add(f);
    };
    flat(0);
    add(nsk::MakeNSurfRows(polys.m_pnts, {{P(1, 0), P(1, 1)}, {P(2, 0), P(2, 1)}}));
    add(nsk::MakeNSurfRows(polys.m_pnts, {{P(2, 0), P(2, 1)}, {P(3, 0), P(3, 1)}}));
    flat(3);
    flat(4);
    polys.m_surfTopo.AllocPntSurfI();
    polys.m_surfTopo.AllocEdges();

    SMesh mesh;
    mesh.polys = &polys;
    Container<HndParam> params;
    // The left side of F0, on the border: (0,1) -> (0,0) is F0's edge 3.
    params.m_items = MoveItemToCont(params.m_items, params.m_count, params.m_capacity,
                                    new HndParam(new ESurPick<double>(0, 0, 3, -1, 0.5), 0.1), 1);
    DynamicArray<int> replaced;
    mesh.AllocFromEdges(replaced, params);
    std::vector<int> got(replaced.m_buffer, replaced.m_buffer + replaced.Length());
    // F0 brings N1; N1 is NURBS and brings N2, which brings F3; F3 is flat and stops there.
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3}));
    // The shared side of N1 and N2 has an edge with both polygons.
    int linked = 0;
    for (int e = 0; e < mesh.sedgs.Length(); ++e) {
        SEdg const& ed = *mesh.sedgs[e];
        BaseSegment<double> const* s = ed.seg.m_obj;
        std::vector<int> ends = {s->Pnt(0), s->Pnt(s->Count() - 1)};
        if ((ends == std::vector<int>{P(2, 0), P(2, 1)} ||
             ends == std::vector<int>{P(2, 1), P(2, 0)}) &&
            ed.fwdPol.GetObj() != nullptr && ed.revPol.GetObj() != nullptr)
            ++linked;
    }
    EXPECT_EQ(linked, 1);
}

TEST(SMesh, LoopStepsFollowSelectedEdges) {
    SMeshGrid g(2, 2);
    // The middle line y = 1 as the bottom edges of quads 2 and 3, both running +x.
    Built b(g, {ESurPick<double>(2, 0, 0, -1, 0.5), ESurPick<double>(3, 0, 0, -1, 0.5)});
    ASSERT_GE(b.mesh.sedgs.Length(), 2);
    SEdg& e1 = *b.mesh.sedgs[0];
    SEdg& e2 = *b.mesh.sedgs[1];
    ASSERT_TRUE(e1.selected && e2.selected);
    SPnt* s1 = e1.startPnt.GetObj();
    SPnt* s2 = e2.startPnt.GetObj();
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s1->NextLoopSPntMP(), s2);
    EXPECT_EQ(s2->PrevLoopSPntMP(), s1);
    // The line ends at the border: nothing selected follows.
    EXPECT_EQ(s2->NextLoopSPntMP(), nullptr);
    // At the middle vertex the turning value stops at the second edge's point.
    SPnt* mid = b.PntAt(2, g.P(1, 1));
    ASSERT_NE(mid, nullptr);
    double sum = 0.0;
    SPnt* p = mid;
    while (p->edg.GetObj() != &e2) {
        sum += p->angle;
        p = p->nextAcw.GetObj();
        ASSERT_NE(p, nullptr);
    }
    EXPECT_DOUBLE_EQ(mid->AngleAcwLoop(s2), c_pi - sum);
}

} // namespace
