// Loops of selected smart-mesh edges, their sides, and the offset parameters of their points.
#include "mesh/smesh/SMesh.h"

#include "../polys/NSurfKitLite.h"
#include "MemElements.h"
#include "base/ContainerAlgo.h"
#include "cell/EnumICell.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Polys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using V3 = Vec3<double>;

// A polygon set of flat faces given as loops of stored points, with its topology.
struct SMeshLoopsFaces {
    MemElements elems;
    Polys polys{elems};

    int Pnt(V3 p) { return polys.m_pnts.AddPoint(p, 64); }
    void Face(std::vector<int> const& loop) {
        DynamicArray<int> a;
        for (int i : loop) a.Add(i, 8);
        auto* f = new FSurf(polys.m_pnts);
        f->AllocPolygon(a);
        f->RefreshBoxRecur();
        Add(f);
    }
    void Add(Surf* s) {
        polys.m_surfs.m_items = MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                               polys.m_surfs.m_capacity, s, 16);
    }
    void Topo() {
        polys.m_surfTopo.AllocPntSurfI();
        polys.m_surfTopo.AllocEdges();
    }
};

// An n x n grid of unit quads: point (x, y) is y * (n + 1) + x, quad (x, y) is y * n + x with
// edges 0 bottom, 1 right, 2 top, 3 left.
struct SMeshLoopsGrid : SMeshLoopsFaces {
    int n;
    explicit SMeshLoopsGrid(int n_) : n(n_) {
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x) Pnt(V3(x, y, 0));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) Face({P(x, y), P(x + 1, y), P(x + 1, y + 1), P(x, y + 1)});
        Topo();
    }
    int P(int x, int y) const { return y * (n + 1) + x; }
    int Q(int x, int y) const { return y * n + x; }
};

struct SMeshLoopsMesh {
    SMesh mesh;
    Container<HndParam> params;
    DynamicArray<int> replaced;
    Container<DynamicArray<SPnt*>> loops;
    DynamicArray<e_InOut> inOut;

    SMeshLoopsMesh(Polys& polys, std::vector<ESurPick<double>> const& picks, double value) {
        mesh.polys = &polys;
        for (auto const& p : picks)
            params.m_items = MoveItemToCont(params.m_items, params.m_count, params.m_capacity,
                                            new HndParam(p.Clone(), value), 4);
        mesh.AllocFromEdges(replaced, params);
    }
    void Loops() { mesh.CalculateLoops(loops, inOut); }
    std::multiset<int> Flags() const {
        return std::multiset<int>(inOut.m_buffer, inOut.m_buffer + inOut.Length());
    }
};

ESurPick<double> Edge(int surf, int e) {
    return ESurPick<double>(surf, 0, e, -1, 0.5);
}

TEST(SMeshLoops, OneEdgeGivesTwoSingleLoops) {
    SMeshLoopsGrid g(2);
    SMeshLoopsMesh m(g.polys, {Edge(g.Q(0, 0), 1)}, 0.1);
    m.Loops();
    ASSERT_EQ(m.loops.Length(), 2);
    ASSERT_EQ(m.loops[0]->Length(), 1);
    ASSERT_EQ(m.loops[1]->Length(), 1);
    SEdg& e = *m.mesh.sedgs[0];
    EXPECT_EQ((*m.loops[0])[0], e.startPnt.GetObj());
    EXPECT_EQ((*m.loops[1])[0], e.endPnt.GetObj());
    EXPECT_EQ(m.inOut[0], e_InOutIn);
    EXPECT_EQ(m.inOut[1], e_InOutOut);
    // Both were traced as one loop, out and back, and split: both keep the traced number.
    EXPECT_EQ(e.startPnt.GetObj()->loopIndex.m_val, 0);
    EXPECT_EQ(e.endPnt.GetObj()->loopIndex.m_val, 0);
}

TEST(SMeshLoops, FaceOutlineGivesTwoClosedLoopsOnOppositeSides) {
    SMeshLoopsGrid g(3);
    int const c = g.Q(1, 1);
    SMeshLoopsMesh m(g.polys, {Edge(c, 0), Edge(c, 1), Edge(c, 2), Edge(c, 3)}, 0.1);
    m.Loops();
    ASSERT_EQ(m.loops.Length(), 2);
    for (int j = 0; j < 2; ++j) {
        DynamicArray<SPnt*> const& L = *m.loops[j];
        ASSERT_EQ(L.Length(), 4);
        // Consecutive points follow each other along the loop, and the loop closes.
        for (int k = 0; k < 4; ++k) {
            BaseSegment<double> const* a = L[k]->Seg();
            BaseSegment<double> const* b = L[(k + 1) % 4]->Seg();
            EXPECT_EQ(a->Pnt(a->Count() - 1), b->Pnt(0));
            EXPECT_EQ(L[k]->loopIndex.m_val, j);
        }
    }
    // One loop is the face's own corners, the other the neighbours' points.
    SPol const* own = (*m.loops[0])[0]->pol.GetObj();
    bool const firstIsOwn = own->surf == g.polys.m_surfs[c];
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ((*m.loops[firstIsOwn ? 0 : 1])[k]->pol.GetObj()->surf, g.polys.m_surfs[c]);
    // The face's own loop turns a full turn one way, the neighbours' loop the other way.
    EXPECT_EQ(m.inOut[firstIsOwn ? 0 : 1], e_InOutIn);
    EXPECT_EQ(m.inOut[firstIsOwn ? 1 : 0], e_InOutOut);
}

// A chain of selected edges between inner vertices is traced out along one side and back
// along the other, and split at its two dead ends.
TEST(SMeshLoops, OpenChainSplitsIntoItsTwoSides) {
    SMeshLoopsGrid g(4);
    // The line y = 1 from x = 1 to x = 3: bottoms of quads (1,1) and (2,1).
    SMeshLoopsMesh m(g.polys, {Edge(g.Q(1, 1), 0), Edge(g.Q(2, 1), 0)}, 0.1);
    m.Loops();
    ASSERT_EQ(m.loops.Length(), 2);
    EXPECT_EQ(m.loops[0]->Length(), 2);
    EXPECT_EQ(m.loops[1]->Length(), 2);
    EXPECT_EQ(m.Flags(), (std::multiset<int>{0, 1}));
    // Each side holds the two edges once, and the sides are the two polygons' rows.
    for (int j = 0; j < 2; ++j) {
        DynamicArray<SPnt*> const& L = *m.loops[j];
        EXPECT_NE(L[0]->edg.GetObj(), L[1]->edg.GetObj());
        EXPECT_EQ(L[0]->end, L[1]->end) << "one side runs along one direction";
    }
}

TEST(SMeshLoops, ChainFromTheBorderSplitsToo) {
    SMeshLoopsGrid g(3);
    // The line y = 1 from the border x = 0 to the inner vertex (2, 1).
    SMeshLoopsMesh m(g.polys, {Edge(g.Q(0, 1), 0), Edge(g.Q(1, 1), 0)}, 0.1);
    m.Loops();
    ASSERT_EQ(m.loops.Length(), 2);
    EXPECT_EQ(m.loops[0]->Length(), 2);
    EXPECT_EQ(m.loops[1]->Length(), 2);
    EXPECT_EQ(m.Flags(), (std::multiset<int>{0, 1}));
}

// Two faces meeting at a right angle along the edge x = 0, z = 0: the floor (normal +z) and
// the wall (normal +x).
struct Bent : SMeshLoopsFaces {
    Bent() {
        int const a = Pnt(V3(0, 0, 0));
        int const b = Pnt(V3(1, 0, 0));
        int const c = Pnt(V3(1, 1, 0));
        int const d = Pnt(V3(0, 1, 0));
        int const e = Pnt(V3(0, 1, 1));
        int const f = Pnt(V3(0, 0, 1));
        Face({a, b, c, d}); // its edge 3 runs d -> a
        Face({a, d, e, f}); // its edge 0 runs a -> d
        Topo();
    }
};

TEST(SMeshLoops, FlatFacesOffsetParameters) {
    double const R = 0.3;
    struct Case {
        int mode;
        double dist;
    } const cases[] = {{0, R}, {1, R / std::sqrt(2.0)}, {2, R}, {3, 0.0}};
    for (Case const& c : cases) {
        Bent b;
        SMeshLoopsMesh m(b.polys, {Edge(0, 3)}, R);
        SEdg& e = *m.mesh.sedgs[0];
        ec_RoundMode const mode(c.mode);
        e.InitializeOffsetParams(mode, 1e-9);
        for (SPnt* p : {e.startPnt.GetObj(), e.endPnt.GetObj()}) {
            ASSERT_NE(p, nullptr);
            ASSERT_NE(p->param.m_obj, nullptr) << c.mode;
            EXPECT_NEAR(p->param.m_obj->dist, c.dist, 1e-12) << c.mode;
            EXPECT_EQ(p->param.m_obj->side, e_CwAcw(1)) << "flat points are kind 1";
            EXPECT_EQ(p->param.m_obj->aux, 0.0);
        }
    }
    // Coplanar faces: chamfer and fillet reach nowhere, blend reaches R.
    SMeshLoopsGrid g(2);
    SMeshLoopsMesh m(g.polys, {Edge(g.Q(0, 0), 1)}, R);
    SEdg& e = *m.mesh.sedgs[0];
    ec_RoundMode const mode(1);
    e.InitializeOffsetParams(mode, 1e-9);
    EXPECT_EQ(e.startPnt.GetObj()->param.m_obj->dist, 0.0);
}

TEST(SMeshLoops, RoundValueBelowToleranceSetsNothing) {
    Bent b;
    SMeshLoopsMesh m(b.polys, {Edge(0, 3)}, 1e-4);
    SEdg& e = *m.mesh.sedgs[0];
    ec_RoundMode const mode(0);
    e.InitializeOffsetParams(mode, 1e-3);
    EXPECT_EQ(e.startPnt.GetObj()->param.m_obj, nullptr);
    EXPECT_EQ(e.endPnt.GetObj()->param.m_obj, nullptr);
    // The offset polygons then read the default.
    EXPECT_EQ(e.startPnt.GetObj()->GetParamDEFER().dist, 0.0);
}

// A NURBS patch (unit square over [0,1] x [0,1], bilinear) next to a flat face: the points of
// the patch measure their distance along the iso line across their edge, and the points of
// edges 1 and 2 count it back from the line's end.
TEST(SMeshLoops, NurbsPointParameters) {
    SMeshLoopsFaces s;
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 2; ++x) s.Pnt(V3(x, y, 0));
    s.Face({0, 1, 4, 3});
    s.Add(nsk::MakeNSurfRows(s.polys.m_pnts, {{1, 4}, {2, 5}}));
    s.Topo();
    // Pick the shared side (x = 1) as the flat face's right edge.
    SMeshLoopsMesh m(s.polys, {Edge(0, 1)}, 0.25);
    ASSERT_EQ(m.mesh.spols.Length(), 2);
    SPol const* np = nullptr;
    for (int k = 0; k < 2; ++k)
        if (m.mesh.spols[k]->surf->IsNSurf()) np = m.mesh.spols[k];
    ASSERT_NE(np, nullptr);
    ASSERT_EQ(np->pnts[0]->Length(), 4);
    for (int i = 0; i < 4; ++i) {
        SPnt& p = *(*np->pnts[0])[i];
        p.InitializeOffsetParam(0.25, nullptr, 1e-9);
        ASSERT_NE(p.param.m_obj, nullptr);
        EXPECT_EQ(p.param.m_obj->side, e_CwAcw(-1));
        EXPECT_NEAR(p.param.m_obj->aux, 0.25, 1e-9) << "edge " << i;
        double const t = 0.6;
        p.InitializeOffsetParam(0.1, &t, 0.0);
        EXPECT_EQ(p.param.m_obj->aux, 0.6);
        EXPECT_EQ(p.param.m_obj->dist, 0.1);
    }
    // Blend on the mixed pair: the flat side gets R, the NURBS side the blend parameter.
    SEdg& e = *m.mesh.sedgs[0];
    ec_RoundMode const mode(2);
    e.InitializeOffsetParams(mode, 1e-9);
    SPnt* flat = e.startPnt.GetObj()->pol.GetObj()->surf->IsFSurf() ? e.startPnt.GetObj()
                                                                    : e.endPnt.GetObj();
    SPnt* nurbs = flat == e.startPnt.GetObj() ? e.endPnt.GetObj() : e.startPnt.GetObj();
    ASSERT_NE(nurbs, nullptr);
    EXPECT_EQ(flat->param.m_obj->dist, 0.25);
    EXPECT_EQ(nurbs->param.m_obj->dist, 0.0);
    EXPECT_NEAR(nurbs->param.m_obj->aux, 0.25, 1e-9);
}

} // namespace
