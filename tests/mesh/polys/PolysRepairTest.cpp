#include "IntArrayKit.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolCrack.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Map = UVMap<Polys, Pol, double>;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double c_polysRepairTol = 1.5873015873015873e-6;

struct PolysRepairSet {
    MemElements elems;
    Polys polys{elems};

    int Pnt(double x, double y, double z) { return polys.m_pnts.AddPoint(V3(x, y, z), 16); }
    // A polygon taken as given (no collapsing of repeated entries).
    int Pol(std::vector<int> const& idx) {
        ::Pol& p = polys.m_pols.AddEmptyM(8);
        p.m_points = &polys.m_pnts;
        for (int x : idx) p.m_polPnt.Add(x, 8);
        return polys.m_pols.Length() - 1;
    }
    // One map "uv"; corner k of polygon i gets the value (i, k).
    void AddUvs() {
        int const m = polys.m_maps.AddEmptyMap("uv", polys.m_pols.Length());
        Map* map = polys.m_maps[m];
        for (int i = 0; i < polys.m_pols.Length(); ++i) {
            DynamicArray<int>& u = *map->m_uvPol[i];
            for (int k = 0; k < polys.m_pols[i]->Length(); ++k)
                u.Add(map->m_uv.Add(V2(i, k), 8), 8);
        }
    }
    std::vector<int> Chain(int i) const { return Vec(polys.m_pols[i]->m_polPnt); }
    // The second coordinates of the UV values of polygon i: the original corner numbers.
    std::vector<int> UvCorners(int i) const {
        std::vector<int> out;
        Map const* map = polys.m_maps[0];
        DynamicArray<int> const* u = map->UVPol(i);
        if (u == nullptr) return {-99};
        for (int k = 0; k < u->Length(); ++k) out.push_back(int(map->m_uv[(*u)[k]].y));
        return out;
    }
    // A square over 4 new points of side 1 at x0.
    int Square(double x0) {
        return Pol({Pnt(x0, 0, 0), Pnt(x0 + 1, 0, 0), Pnt(x0 + 1, 1, 0), Pnt(x0, 1, 0)});
    }
};

} // namespace

TEST(PolysRepair, FixPolygonCrackCases) {
    // A=0 B=1 C=2 D=3 X=7 Y=8
    struct Case {
        std::vector<int> in;
        int repairs;
        std::vector<int> out;
    };
    Case const cases[] = {
        {{0, 1, 1, 2}, 1, {0, 1, 2}},
        {{0, 1, 2, 3, 2}, 1, {0, 1, 2}},
        {{7, 2, 0, 1, 0, 2, 8}, 1, {7, 2, 8}},
        {{0, 1, 0}, 0, {}},
        {{0, 1, 2, 1}, 2, {}},
        {{0, 1, 0, 8}, 2, {}},
        {{0, 1}, 0, {0, 1}},
        {{0, 1, 2, 3}, 0, {0, 1, 2, 3}},
    };
    for (Case const& c : cases) {
        DynamicArray<int> a = Arr(c.in), removed;
        int const r = FixPolygonCrack<int>(&removed, a);
        EXPECT_EQ(Vec(a), c.out) << ::testing::PrintToString(c.in);
        if (c.in.size() >= 3 && c.in != std::vector<int>{0, 1, 0}) {
            EXPECT_EQ(r, c.repairs) << ::testing::PrintToString(c.in);
        }
        EXPECT_EQ(removed.Length() + int(c.out.size()), int(c.in.size()));
    }
}

TEST(PolysRepair, FixPolygonCracksUVKeepsUVsInStep) {
    PolysRepairSet s;
    int a = s.Pnt(0, 0, 0), b = s.Pnt(1, 0, 0), c = s.Pnt(1, 1, 0), d = s.Pnt(2, 2, 0);
    s.Pol({a, b, b, c});
    s.Pol({a, b, c, d, c});
    s.Pol({a, b, a});
    s.AddUvs();
    s.polys.m_polTopo.AllocPntPolI();
    EXPECT_EQ(s.polys.FixPolygonCracksUV(0), 1);
    EXPECT_EQ(s.Chain(0), (std::vector<int>{a, b, c}));
    EXPECT_EQ(s.UvCorners(0), (std::vector<int>{0, 2, 3}));
    EXPECT_FALSE(s.polys.IsPolTopoBuilt()); // the edit left the topology stale
    EXPECT_EQ(s.polys.FixPolygonCracksUV(1), 1);
    EXPECT_EQ(s.Chain(1), (std::vector<int>{a, b, c}));
    EXPECT_EQ(s.UvCorners(1), (std::vector<int>{0, 1, 4})); // the C after the spike stays
    s.polys.FixPolygonCracksUV(2);
    EXPECT_EQ(s.Chain(2), (std::vector<int>{}));
    EXPECT_EQ(s.UvCorners(2), (std::vector<int>{}));
    s.polys.m_pols.SetNull(Arr({2}));
    EXPECT_EQ(s.polys.FixPolygonCracksUV(2), 0); // empty slot
}

TEST(PolysRepair, MergePolyPointsUVWeldsInsideOnePolygon) {
    PolysRepairSet s;
    double const in = 0.5 * c_polysRepairTol, out = 1.5 * c_polysRepairTol;
    int a = s.Pnt(0, 0, 0), a2 = s.Pnt(in, 0, 0), b = s.Pnt(1, 0, 0), c = s.Pnt(1, 1, 0);
    int c2 = s.Pnt(1, 1 + out, 0), d = s.Pnt(0, 1, 0), a3 = s.Pnt(0, 0, in);
    s.Pol({a, a2, b, c, c2, d, a3});
    s.AddUvs();
    // a2 goes (adjacent), c2 stays (outside the tolerance), the closing a3 goes.
    EXPECT_EQ(s.polys.MergePolyPointsUV(0, c_polysRepairTol), 2);
    EXPECT_EQ(s.Chain(0), (std::vector<int>{a, b, c, c2, d}));
    EXPECT_EQ(s.UvCorners(0), (std::vector<int>{0, 2, 3, 4, 5}));
    // A polygon touching itself is re-pointed, not shortened.
    int e = s.Pnt(3, 0, 0), f = s.Pnt(4, 0, 0), g = s.Pnt(4, 1, 0), e2 = s.Pnt(3, 0, in),
        h = s.Pnt(3, 1, 0);
    int const p = s.Pol({e, f, g, e2, h});
    EXPECT_EQ(s.polys.MergePolyPointsUV(p, c_polysRepairTol), 0);
    EXPECT_EQ(s.Chain(p), (std::vector<int>{e, f, g, e, h}));
}

TEST(PolysRepair, FixDegeneratePolyUV) {
    PolysRepairSet s;
    // A square whose first corner is a doubled point.
    int a = s.Pnt(0, 0, 0), b = s.Pnt(1, 0, 0), c = s.Pnt(1, 1, 0), d = s.Pnt(0, 1, 0),
        a2 = s.Pnt(0, 0, 0);
    s.Pol({a, b, c, d, a2});
    s.Pol({s.Pnt(0, 0, 0), s.Pnt(1, 0, 0), s.Pnt(2, 0, 0), s.Pnt(3, 0, 0)}); // collinear
    s.Square(5);
    s.AddUvs();
    bool unfixable = true;
    EXPECT_TRUE(s.polys.FixDegeneratePolyUV(0, unfixable));
    EXPECT_FALSE(unfixable);
    // Two rotations: after one the doubled point is still the first corner's neighbour.
    EXPECT_EQ(s.Chain(0), (std::vector<int>{d, a2, a, b, c}));
    EXPECT_EQ(s.UvCorners(0), (std::vector<int>{3, 4, 0, 1, 2}));
    std::vector<int> const before = s.Chain(1);
    EXPECT_FALSE(s.polys.FixDegeneratePolyUV(1, unfixable));
    EXPECT_TRUE(unfixable);
    EXPECT_EQ(s.Chain(1), before);
    EXPECT_EQ(s.UvCorners(1), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(s.polys.FixDegeneratePolyUV(2, unfixable));
    EXPECT_FALSE(unfixable);
    EXPECT_FALSE(s.polys.FixDegeneratePolyUV(7, unfixable));
}

TEST(PolysRepair, FixPolygonCrackAngleRemovesGeometricSpikes) {
    PolysRepairSet s;
    // A square with a thin spike out of its bottom edge at x = 0.5 (distinct stored points).
    int a = s.Pnt(0, 0, 0), m = s.Pnt(0.5, 0, 0), t = s.Pnt(0.5, -1, 0), m2 = s.Pnt(0.5, 0, 0);
    int b = s.Pnt(1, 0, 0), c = s.Pnt(1, 1, 0), d = s.Pnt(0, 1, 0);
    s.Pol({a, m, t, m2, b, c, d});
    s.AddUvs();
    int const removed = s.polys.FixPolygonCracksUV_angle(0, 1e-6);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(s.Chain(0).size(), 5u);
    EXPECT_EQ(s.UvCorners(0).size(), 5u);
    // A corner with a doubled neighbour is no spike: nothing is removed.
    PolysRepairSet s2;
    int p0 = s2.Pnt(0, 0, 0), p1 = s2.Pnt(1, 0, 0), p1b = s2.Pnt(1, 0, 0), p2 = s2.Pnt(1, 1, 0),
        p3 = s2.Pnt(0, 1, 0);
    DynamicArray<int> chain = Arr({p0, p1, p1b, p2, p3}), rem;
    Polys::FixPolygonCrack_angle(rem, s2.polys.m_pnts, chain, 1e-6);
    EXPECT_EQ(Vec(chain), (std::vector<int>{p0, p1, p1b, p2, p3}));
    // Plain square: no spike.
    chain = Arr({p0, p1, p2, p3});
    Polys::FixPolygonCrack_angle(rem, s2.polys.m_pnts, chain, 1e-6);
    EXPECT_EQ(chain.Length(), 4);
    EXPECT_EQ(rem.Length(), 0);
}

TEST(PolysRepair, FixPolysUVClassifies) {
    PolysRepairSet s;
    s.Square(0);                                                             // 0 fine
    s.Pol({s.Pnt(3, 0, 0), s.Pnt(4, 0, 0), s.Pnt(4, 0, 0), s.Pnt(4, 1, 0)}); // 1 welded
    s.Pol({s.Pnt(6, 0, 0), s.Pnt(7, 0, 0), s.Pnt(8, 0, 0)});                 // 2 collinear
    int a = s.Pnt(10, 0, 0), b = s.Pnt(11, 0, 0);
    s.Pol({a, b, a}); // 3 crack
    int x = s.Pnt(0, 5, 0), y = s.Pnt(1, 5, 0), z = s.Pnt(1, 6, 0);
    s.Pol({x, y, z, s.Pnt(1, 6, 0), s.Pnt(1, 6, 0)}); // 4 three coincident at the end
    s.AddUvs();
    DynamicArray<int> bad = Arr({42}), fixed = Arr({42});
    Polys::st_FIXPOLYS counts;
    counts.nPnt0 = 9;
    EXPECT_EQ(s.polys.FixPolysUV(bad, fixed, counts, c_polysRepairTol), 0);
    EXPECT_EQ(Vec(bad), (std::vector<int>{2, 3}));
    EXPECT_EQ(Vec(fixed), (std::vector<int>{1, 4}));
    EXPECT_EQ(counts.nRedundantPnt, 3); // polygon 3 loses its closing entry here
    EXPECT_EQ(counts.nScratch, 0);
    EXPECT_EQ(counts.nDegenerateDeleted, 1);
    EXPECT_EQ(counts.nDegenerateFixed, 0);
    EXPECT_EQ(counts.nPnt0, 0);
    EXPECT_EQ(counts.nPnt1, 0);
    EXPECT_EQ(counts.nPnt2, 1);
    EXPECT_EQ(s.polys.m_pols.Length(), 5); // nothing is deleted here
    EXPECT_EQ(s.Chain(4), (std::vector<int>{x, y, z}));
    EXPECT_EQ(s.UvCorners(4), (std::vector<int>{0, 1, 2}));
}

TEST(PolysRepair, SetPolNullAndShrinkPolNull) {
    PolysRepairSet s;
    for (int i = 0; i < 4; ++i) s.Square(2 * i);
    s.AddUvs();
    EXPECT_FALSE(s.polys.ShrinkPolNull());
    s.polys.SetPolNull(Arr({1, 3, 17, -1}));
    EXPECT_EQ(s.polys.m_pols.Length(), 4);
    EXPECT_EQ(s.polys.m_pols[1], nullptr);
    EXPECT_EQ(s.polys.m_maps[0]->m_uvPol[1], nullptr);
    EXPECT_TRUE(s.polys.ShrinkPolNull());
    ASSERT_EQ(s.polys.m_pols.Length(), 2);
    EXPECT_EQ(s.polys.m_maps[0]->m_uvPol.Length(), 2);
    EXPECT_EQ(s.Chain(1), (std::vector<int>{8, 9, 10, 11}));
    Map const* map = s.polys.m_maps[0];
    EXPECT_EQ(map->m_uv[(*map->m_uvPol[1])[0]].x, 2.0);
}

TEST(PolysRepair, FixPOlygonsDeletesShortPolygons) {
    PolysRepairSet s;
    s.Square(0);
    s.Pol({s.Pnt(5, 0, 0), s.Pnt(6, 0, 0)});
    s.Square(8);
    s.AddUvs();
    EXPECT_EQ(s.polys.FixPOlygons(), 1);
    ASSERT_EQ(s.polys.m_pols.Length(), 2);
    EXPECT_EQ(s.polys.m_maps[0]->m_uvPol.Length(), 2);
    EXPECT_EQ(s.Chain(1), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(s.polys.FixPOlygons(), 0);
}

TEST(PolysRepair, CalculateRedundantPol) {
    PolysRepairSet s;
    int a = s.Pnt(0, 0, 0), b = s.Pnt(1, 0, 0), c = s.Pnt(1, 1, 0), d = s.Pnt(0, 1, 0);
    s.Pol({a, b, c, d});
    s.Pol({c, d, a, b}); // same cycle, other start
    s.Pol({a, d, c, b}); // reversed: faces the other way
    s.Pol({a, b, c});    // shares points, not equal
    s.polys.m_polTopo.AllocPntPolI();
    DynamicArray<int> out;
    s.polys.CalculateRedundantPol(out, 0);
    ASSERT_GT(out.Length(), 0);
    for (int k = 0; k < out.Length(); ++k) EXPECT_EQ(out[k], 1);
    out.Reset();
    s.polys.CalculateRedundantPol(out, 3);
    EXPECT_EQ(out.Length(), 0);
    // Without a built topology nothing is listed.
    s.polys.InvalidatePolTopo();
    s.polys.CalculateRedundantPol(out, 0);
    EXPECT_EQ(out.Length(), 0);
}

namespace {

// Two coplanar unit quads sharing the edge x = 1, in an in-memory set with UVs.
void PolysRepairTwoQuads(PolysRepairSet& s) {
    int a = s.Pnt(0, 0, 0), b = s.Pnt(1, 0, 0), c = s.Pnt(1, 1, 0), d = s.Pnt(0, 1, 0);
    int e = s.Pnt(2, 0, 0), f = s.Pnt(2, 1, 0);
    s.Pol({a, b, c, d});
    s.Pol({b, e, f, c});
    s.polys.m_pols[0]->SetElemSketchMat(-1, 3, 4, 5);
    s.polys.m_pols[1]->SetElemSketchMat(-1, 7, 8, 9);
    s.AddUvs();
}

// The polygon's positions as a set of (x, y) pairs.
std::set<std::pair<double, double>> Corners(Polys const& p, int i) {
    std::set<std::pair<double, double>> out;
    for (int k = 0; k < p.m_pols[i]->Length(); ++k)
        out.insert({p.m_pols[i]->Pos(k).x, p.m_pols[i]->Pos(k).y});
    return out;
}

} // namespace

TEST(PolysRepair, UnifyPolysTwoQuadsGiveOneHexagon) {
    PolysRepairSet s;
    PolysRepairTwoQuads(s);
    s.polys.m_polTopo.AllocPntPolI();
    MemElements e2;
    Polys out(e2);
    out.m_pnts.Copy(s.polys.m_pnts);
    out.m_maps.Unify(s.polys.m_maps, 0);
    Container<VectorArray<Vec2<double>, double>> scratch;
    scratch.AddEmptyM(1).ReAlloc(s.polys.m_pnts.Length());
    VectorArray<Vec3<double>, double> normals(2);
    normals[0] = normals[1] = V3(0, 0, 1);
    DynamicArray<int> group = Arr({0, 1});
    ASSERT_TRUE(s.polys.UnifyPolys(out, group, nullptr, &scratch, normals));
    ASSERT_EQ(out.m_pols.Length(), 1);
    Pol const& p = *out.m_pols[0];
    EXPECT_EQ(p.Length(), 6);
    EXPECT_EQ(p.m_sketchColor, 3);
    EXPECT_EQ(p.m_matI, 4);
    EXPECT_EQ(p.m_extraI, 5);
    // Each corner's UV is that of the first quad using its point: quad 0 for a, b, c, d.
    Map const* map = out.m_maps[0];
    ASSERT_EQ(map->m_uvPol.Length(), 1);
    DynamicArray<int> const& u = *map->m_uvPol[0];
    ASSERT_EQ(u.Length(), 6);
    for (int k = 0; k < 6; ++k) {
        int const pt = p.m_polPnt[k];
        V2 const uv = map->m_uv[u[k]];
        if (pt <= 3)
            EXPECT_EQ(uv, V2(0, pt)) << k;
        else
            EXPECT_EQ(uv.x, 1.0) << k;
    }
    // An empty group adds nothing.
    DynamicArray<int> none;
    EXPECT_FALSE(s.polys.UnifyPolys(out, none, nullptr, &scratch, normals));
    EXPECT_EQ(out.m_pols.Length(), 1);
}

TEST(PolysRepair, ReducePolysUVInMemoryMergesAndDropsStraightPoints) {
    PolysRepairSet s;
    PolysRepairTwoQuads(s);
    s.polys.ReducePolysUV(true, true, 0.001);
    ASSERT_EQ(s.polys.m_pols.Length(), 1);
    EXPECT_EQ(s.polys.m_pols[0]->Length(), 4);
    EXPECT_EQ(Corners(s.polys, 0),
              (std::set<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
    EXPECT_EQ(s.polys.m_pols[0]->m_sketchColor, 3);
    EXPECT_EQ(s.polys.m_maps[0]->m_uvPol.Length(), 1);
    EXPECT_EQ(s.polys.m_maps[0]->m_uvPol[0]->Length(), 4);
}

TEST(PolysRepair, ReducePolysUVKeepsDegenerateStartAndDropsCollinearOnly) {
    PolysRepairSet s;
    // A square whose first corner lies on its bottom edge: a normal exists at other corners.
    s.Pol({s.Pnt(1, 0, 0), s.Pnt(2, 0, 0), s.Pnt(2, 2, 0), s.Pnt(0, 2, 0), s.Pnt(0, 0, 0)});
    s.Pol({s.Pnt(5, 0, 0), s.Pnt(6, 0, 0), s.Pnt(7, 0, 0)}); // collinear only
    s.Square(10);
    s.AddUvs();
    MemElements e2;
    Polys out(e2);
    DynamicArray<int> consumed;
    s.polys.ReducePolysUV(out, consumed, false, true, 0.001);
    EXPECT_NE(s.polys.m_pols[0], nullptr);
    EXPECT_EQ(s.polys.m_pols[1], nullptr);
    EXPECT_NE(s.polys.m_pols[2], nullptr);
    EXPECT_EQ(consumed.Length(), 0);
    EXPECT_EQ(out.m_pols.Length(), 0);
    // With point reduction the straight-on start corner goes, the polygon stays a square.
    s.polys.ShrinkPolNull();
    s.polys.ReducePolysUV(true, true, 0.001);
    ASSERT_EQ(s.polys.m_pols.Length(), 2);
    EXPECT_EQ(s.Chain(0), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_EQ(Corners(s.polys, 1),
              (std::set<std::pair<double, double>>{{2, 0}, {2, 2}, {0, 2}, {0, 0}}));
    EXPECT_EQ(s.polys.m_maps[0]->m_uvPol[1]->Length(), 4);
}

namespace {

// A host mesh of two coplanar quads sharing the edge x = 1 and, when asked, a triangle below
// that uses the shared edge's lower end point; read into a set of the quads.
struct HostQuads {
    MemElements elems;
    std::unique_ptr<Polys> polys;
    HostQuads(bool selFirst, bool selSecond, bool triangle) {
        int a = elems.AddVertex(V3(0, 0, 0)), b = elems.AddVertex(V3(1, 0, 0)),
            c = elems.AddVertex(V3(1, 1, 0)), d = elems.AddVertex(V3(0, 1, 0)),
            e = elems.AddVertex(V3(2, 0, 0)), f = elems.AddVertex(V3(2, 1, 0));
        elems.AddPolygon(MemElements::e_Face, {a, b, c, d}, 2);
        elems.AddPolygon(MemElements::e_Face, {b, e, f, c}, 6);
        elems.pols[0].selected = selFirst;
        elems.pols[1].selected = selSecond;
        if (triangle) {
            int g = elems.AddVertex(V3(1, -1, 0));
            elems.AddPolygon(MemElements::e_Face, {b, a, g});
        }
        elems.Load();
        polys = std::make_unique<Polys>(elems);
        polys->AddFromElem(false, true, false, false, false);
        if (triangle) {
            // The set holds the quads only: the triangle stays in the host.
            DynamicArray<int> tri;
            tri.Add(2, 1);
            polys->SetPolNull(tri);
            polys->ShrinkPolNull();
            polys->ResetTopo();
        }
    }
};

} // namespace

TEST(PolysRepair, ReducePolysUVHostQuads) {
    {
        HostQuads h(false, false, false);
        ASSERT_EQ(h.polys->m_pols.Length(), 2);
        h.polys->ReducePolysUV(true, true, 0.001);
        ASSERT_EQ(h.polys->m_pols.Length(), 1);
        EXPECT_EQ(h.polys->m_pols[0]->Length(), 4);
        EXPECT_EQ(h.polys->m_pols[0]->m_elemI, 0);
        EXPECT_EQ(h.polys->m_pols[0]->m_sketchColor, 2);
    }
    {
        HostQuads h(true, false, false); // one selected, one not: nothing merges
        h.polys->ReducePolysUV(true, true, 0.001);
        ASSERT_EQ(h.polys->m_pols.Length(), 2);
        EXPECT_EQ(h.polys->m_pols[0]->Length(), 4);
        EXPECT_EQ(h.polys->m_pols[1]->Length(), 4);
    }
    {
        HostQuads h(true, true, true); // the shared lower point is used outside the set
        ASSERT_EQ(h.polys->m_pols.Length(), 2);
        h.polys->ReducePolysUV(true, true, 0.001);
        ASSERT_EQ(h.polys->m_pols.Length(), 1);
        EXPECT_EQ(h.polys->m_pols[0]->Length(), 5);
        EXPECT_EQ(Corners(*h.polys, 0),
                  (std::set<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}));
    }
}

// ---- Cracks against the pass-by-pass sweep -------------------------------------------------

namespace {

// The crack repair as first written: the repeats dropped one by one from the back, then
// passes over the whole list, each marking its spikes and closing the list up entry by entry,
// until a pass finds none.
int CrackSweep(std::vector<int>* removed, std::vector<int>& p) {
    auto drop = [&](int i) {
        p.erase(p.begin() + i);
        if (removed != nullptr) removed->push_back(i);
    };
    if (p.size() < 3) return 0;
    int repairs = 0;
    for (int i = int(p.size()) - 1; i >= 0 && p.size() > 1; --i) {
        if (i >= int(p.size())) continue;
        int const next = i + 1 < int(p.size()) ? i + 1 : 0;
        if (p[i] == p[next]) {
            drop(i);
            ++repairs;
        }
    }
    for (bool found = true; found;) {
        found = false;
        int const m = int(p.size());
        if (m < 4) break;
        std::vector<char> keep(std::size_t(m), 1);
        int c = 0;
        while (c < m) {
            int const l = (c + m - 1) % m;
            int const r = (c + 1) % m;
            if (p[l] != p[r]) {
                ++c;
                continue;
            }
            found = true;
            ++repairs;
            int left = l, right = r, width = 3;
            bool differs = false;
            while (width + 2 <= m) {
                int const nl = (left + m - 1) % m;
                int const nr = (right + 1) % m;
                if (p[nl] != p[nr]) {
                    differs = true;
                    break;
                }
                left = nl;
                right = nr;
                width += 2;
            }
            for (int k = differs ? left : (left + 1) % m; k != right; k = (k + 1) % m)
                keep[std::size_t(k)] = 0;
            c += (width - 1) / 2 + 1;
        }
        for (int k = m - 1; k >= 0; --k)
            if (keep[std::size_t(k)] == 0) drop(k);
    }
    if (p.size() <= 2)
        while (!p.empty()) drop(0);
    return repairs;
}

// The Euler tour of a full binary tree of the given depth (each node's point visited on the
// way down and after each child): spikes inside spikes, a pass per level.
void TreeTour(std::vector<int>& out, int depth, int& next) {
    int const me = next++;
    out.push_back(me);
    if (depth == 0) return;
    for (int child = 0; child < 2; ++child) {
        TreeTour(out, depth - 1, next);
        out.push_back(me);
    }
}

void ExpectCrackAsSweep(std::vector<int> const& in) {
    std::vector<int> want = in;
    std::vector<int> wantRemoved;
    int const wantRepairs = CrackSweep(&wantRemoved, want);
    DynamicArray<int> got = Arr(in), removed;
    int const repairs = FixPolygonCrack<int>(&removed, got);
    ASSERT_EQ(Vec(got), want) << ::testing::PrintToString(in);
    ASSERT_EQ(repairs, wantRepairs) << ::testing::PrintToString(in);
    ASSERT_EQ(Vec(removed), wantRemoved) << ::testing::PrintToString(in);
    // Without a list of positions, the same chain.
    DynamicArray<int> bare = Arr(in);
    FixPolygonCrack<int>(nullptr, bare);
    ASSERT_EQ(Vec(bare), want);
    // The positions replayed on the input, each at the moment of its removal, give the result:
    // what the UV maps follow.
    std::vector<int> replay = in;
    for (int k = 0; k < removed.Length(); ++k) {
        ASSERT_GE(removed[k], 0);
        ASSERT_LT(removed[k], int(replay.size()));
        replay.erase(replay.begin() + removed[k]);
    }
    ASSERT_EQ(replay, want);
}

} // namespace

TEST(PolysRepair, FixPolygonCrackMatchesThePassByPassSweep) {
    // Every list of up to 8 entries over 4 points.
    for (int len = 0; len <= 8; ++len) {
        int total = 1;
        for (int k = 0; k < len; ++k) total *= 4;
        for (int code = 0; code < total; ++code) {
            std::vector<int> in(static_cast<std::size_t>(len));
            for (int k = 0, c = code; k < len; ++k, c /= 4) in[std::size_t(k)] = c % 4;
            ExpectCrackAsSweep(in);
            if (HasFailure()) return;
        }
    }
    // Longer random lists over few points.
    std::mt19937 rng(20261229);
    for (int rep = 0; rep < 3000; ++rep) {
        std::vector<int> in(static_cast<std::size_t>(rng() % 80));
        int const points = 1 + int(rng() % 6);
        for (int& v : in) v = int(rng() % unsigned(points));
        ExpectCrackAsSweep(in);
        if (HasFailure()) return;
    }
    // A chain winding round three points with one step out of phase: the defect moves on by a
    // few entries each pass until the chain is gone.
    for (int n : {30, 301, 3000}) {
        std::vector<int> in;
        for (int k = 0; k < n; ++k) in.push_back(k % 3);
        in.push_back(0);
        in.push_back(1);
        ExpectCrackAsSweep(in);
    }
    // Nested spikes.
    for (int depth : {1, 4, 9}) {
        std::vector<int> in;
        int next = 0;
        TreeTour(in, depth, next);
        in.pop_back();      // the closing visit of the root is the first entry again
        in.push_back(next); // the rest of the outline
        in.push_back(next + 1);
        ExpectCrackAsSweep(in);
    }
    // A ring with a spike at every corner and repeated corners.
    std::vector<int> ring;
    for (int k = 0; k < 500; ++k) {
        ring.push_back(2 * k);
        ring.push_back(2 * k + 1);
        ring.push_back(2 * k);
        if (k % 7 == 0) ring.push_back(2 * k);
    }
    ExpectCrackAsSweep(ring);
}
