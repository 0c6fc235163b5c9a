// The plain-polygon topology: point incidence, polygons on an edge, neighbourhood queries,
// the unification of edge-connected polygons and the index crack repair it relies on.

#include "mesh/polys/Pol.h"
#include "mesh/polys/PolCrack.h"
#include "mesh/polys/PolTopo.h"

#include "PolTestKit.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

using pol_test::Arr;
using pol_test::SameCycle;
using pol_test::Vec;

namespace {

// A polygon set over n points laid out on a grid of the given width (positions do not matter
// to the topology, but keep the polygons plausible).
struct PolTopoSet {
    Points<double> pnts;
    Container<Pol> pols;
    PolTopo<double, Pol> topo{&pols, &pnts};

    explicit PolTopoSet(int n, int width = 16) {
        for (int i = 0; i < n; ++i) pnts.AddPoint(Vec3<double>(i % width, i / width, 0), n);
    }
    int Add(std::vector<int> const& idx) {
        pols.m_items = MoveItemToCont(pols.m_items, pols.m_count, pols.m_capacity,
                                      new Pol(pnts, idx.data(), static_cast<int>(idx.size())), 4);
        return pols.Length() - 1;
    }
    int AddNull() {
        pols.m_items = MoveItemToCont<Pol>(pols.m_items, pols.m_count, pols.m_capacity, nullptr, 4);
        return pols.Length() - 1;
    }
};

// An nx x ny grid of quads over (nx + 1) x (ny + 1) points, all anticlockwise.
void AddGrid(PolTopoSet& s, int nx, int ny) {
    int const w = nx + 1;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            s.Add({j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
}

int UseCount(PolTopo<double, Pol> const& t, int p) {
    return t.m_pntPolI[p] != nullptr ? t.m_pntPolI[p]->Length() : 0;
}

} // namespace

TEST(PolTopo, GridIncidenceAgreesWithEuler) {
    int const n = 10; // 1e2 quads
    PolTopoSet s((n + 1) * (n + 1), n + 1);
    AddGrid(s, n, n);
    s.topo.AllocPntPolI();
    ASSERT_EQ(s.topo.m_pntPolI.Length(), (n + 1) * (n + 1));
    int total = 0;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            bool const bi = i == 0 || i == n;
            bool const bj = j == 0 || j == n;
            int const want = bi && bj ? 1 : (bi || bj ? 2 : 4);
            int const p = j * (n + 1) + i;
            EXPECT_EQ(UseCount(s.topo, p), want) << p;
            total += UseCount(s.topo, p);
        }
    EXPECT_EQ(total, 4 * n * n);

    // Edges from the point neighbourhoods, open edges from the polygons on each edge.
    int degreeSum = 0;
    DynamicArray<int> nb;
    for (int p = 0; p < s.pnts.Length(); ++p) {
        s.topo.PntIncidPnts(p, nb);
        degreeSum += nb.Length();
    }
    ASSERT_EQ(degreeSum % 2, 0);
    int const edges = degreeSum / 2;
    int const vertices = s.pnts.Length();
    int const faces = s.pols.Length();
    EXPECT_EQ(vertices - edges + faces, 1); // a disc
    int open = 0;
    int inner = 0;
    for (int f = 0; f < faces; ++f)
        for (int e = 0; e < 4; ++e) {
            DynamicArray<int> on;
            s.topo.PolEdgIncidPolys(PE{f, e}, on);
            ASSERT_GE(on.Length(), 1);
            if (on.Length() == 1) {
                ++open;
                EXPECT_EQ(s.topo.PolEdgIncidPol(PE{f, e}), -1);
            } else {
                ++inner;
                int const other = s.topo.PolEdgIncidPol(PE{f, e});
                EXPECT_NE(other, f);
                EXPECT_TRUE(other == on[0] || other == on[1]);
                EXPECT_EQ(s.topo.PolEdgIncidPol(PE{other, (e + 2) % 4}), f);
            }
        }
    EXPECT_EQ(open, 4 * n);
    EXPECT_EQ(open + inner / 2, edges);
    // Every quad touches its 8 (or fewer at the border) neighbours through points.
    DynamicArray<int> around;
    s.topo.PolIncidPolys(n + 1, around); // an inner quad
    EXPECT_EQ(Vec(around), (std::vector<int>{0, 1, 2, 10, 12, 20, 21, 22}));
    EXPECT_TRUE(s.topo.IsTopoPol(0));
}

TEST(PolTopo, TwoQuadsOnAnEdge) {
    PolTopoSet s(6);
    int const a = s.Add({0, 1, 4, 3});
    int const b = s.Add({1, 2, 5, 4});
    s.topo.AllocPntPolI();
    DynamicArray<SIEP> out;
    s.topo.TwoPntIncidPolys(1, 4, out, true);
    ASSERT_EQ(out.Length(), 2);
    std::map<int, std::pair<int, int>> byPol;
    for (int k = 0; k < out.Length(); ++k) byPol[out[k].m_elem] = {out[k].m_border, out[k].m_pos};
    EXPECT_EQ(byPol[a], std::make_pair(1, 0)); // a runs 1 -> 4 from its corner 1
    EXPECT_EQ(byPol[b], std::make_pair(3, 1)); // b runs 4 -> 1 from its corner 3
    EXPECT_EQ(s.topo.PolEdgIncidPol(PE{a, 1}), b);
    EXPECT_EQ(s.topo.PolEdgIncidPol(PE{b, 3}), a);
    EXPECT_EQ(s.topo.PolEdgIncidPol(PE{a, 0}), -1);
    // Bad addresses find nothing and leave the output alone.
    DynamicArray<int> on = Arr({7});
    s.topo.PolEdgIncidPolys(PE{a, 9}, on);
    s.topo.PolEdgIncidPolys(PE{5, 0}, on);
    s.topo.PolEdgIncidPolys(PE{-1, 0}, on);
    EXPECT_EQ(Vec(on), (std::vector<int>{7}));
    EXPECT_EQ(s.topo.PolEdgIncidPol(PE{-3, -3}), -1);
    EXPECT_TRUE(s.topo.IsPolConnectedPol(a, b));
    EXPECT_FALSE(s.topo.IsPolConnectedPol(a, 7));
}

TEST(PolTopo, BridgeEdgeIsNotListedWhenUnique) {
    PolTopoSet s(8);
    int const p = s.Add({0, 1, 2, 3, 0, 4, 5, 6, 7, 4}); // outline 0..3, hole 4..7, bridge 0-4
    s.topo.AllocPntPolI();
    DynamicArray<SIEP> out;
    s.topo.TwoPntIncidPolys(0, 4, out, true);
    EXPECT_EQ(out.Length(), 0);
    s.topo.TwoPntIncidPolys(0, 4, out, false);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0].m_elem, p);
    EXPECT_EQ(out[1].m_elem, p);
    EXPECT_NE(out[0].m_pos, out[1].m_pos);
    // The polygon is alone on its bridge: no neighbour.
    EXPECT_EQ(s.topo.PolEdgIncidPol(PE{p, 4}), -1);
    EXPECT_FALSE(s.topo.IsTopoPol(p));
}

TEST(PolTopo, NonManifoldEdgeOfThreeFaces) {
    PolTopoSet s(8);
    s.Add({0, 1, 2, 3});
    s.Add({1, 0, 4, 5});
    s.Add({0, 1, 6, 7}); // runs 0 -> 1 as the first does
    s.topo.AllocPntPolI();
    DynamicArray<int> on;
    s.topo.PolEdgIncidPolys(PE{0, 0}, on);
    EXPECT_EQ(std::set<int>(on.m_buffer, on.m_buffer + on.Length()), (std::set<int>{0, 1, 2}));
    for (int f = 0; f < 3; ++f) EXPECT_EQ(s.topo.PolEdgIncidPol(PE{f, 0}), -1) << f;
    DynamicArray<int> shared = Arr({0, 1});
    int const found = s.topo.FindNPntSharedPol(shared);
    EXPECT_TRUE(found >= 0 && found <= 2);
    shared = Arr({0, 1, 6});
    EXPECT_EQ(s.topo.FindNPntSharedPol(shared), 2);
    shared = Arr({2, 4});
    EXPECT_EQ(s.topo.FindNPntSharedPol(shared), -1);
    shared.Reset();
    EXPECT_EQ(s.topo.FindNPntSharedPol(shared), -1);
    shared = Arr({99, 0});
    EXPECT_EQ(s.topo.FindNPntSharedPol(shared), -1);
}

TEST(PolTopo, FanNeighboursAndPointUses) {
    PolTopoSet s(5);
    // Centre 4, rim 0..3; the triangles are added in an order unlike the rim's.
    s.Add({4, 2, 3});
    s.Add({4, 0, 1});
    s.Add({4, 3, 0});
    s.Add({4, 1, 2});
    s.topo.AllocPntPolI();
    DynamicArray<int> nb = Arr({42});
    s.topo.PntIncidPnts(4, nb);
    EXPECT_EQ(Vec(nb), (std::vector<int>{0, 1, 2, 3}));
    s.topo.PntIncidPnts(0, nb);
    EXPECT_EQ(Vec(nb), (std::vector<int>{1, 3, 4}));
    s.topo.PntIncidPnts(77, nb);
    EXPECT_EQ(nb.Length(), 0);

    DynamicArray<int> polys = Arr({2});
    s.topo.PntIncidPolys(0, polys);
    EXPECT_EQ(Vec(polys), (std::vector<int>{2, 1}));
    DynamicArray<PPI> uses;
    s.topo.PntIncidPolys(3, uses);
    ASSERT_EQ(uses.Length(), 2);
    EXPECT_EQ(uses[0], (PPI{0, 2}));
    EXPECT_EQ(uses[1], (PPI{2, 1}));
    s.topo.PntIncidPolys(3, uses); // nothing new
    EXPECT_EQ(uses.Length(), 2);

    DynamicArray<int> corners = Arr({9});
    EXPECT_EQ(s.topo.PntInPolIncid(corners, 3, 2), 2);
    EXPECT_EQ(Vec(corners), (std::vector<int>{9, 1}));
    EXPECT_EQ(s.topo.PntInPolIncid(corners, 3, 1), 2);
    EXPECT_EQ(s.topo.PntInPolIncid(corners, -5, 1), 2);

    DynamicArray<int> around = Arr({3, 3});
    s.topo.PolIncidPolys(0, around);
    EXPECT_EQ(Vec(around), (std::vector<int>{1, 2, 3}));
}

TEST(PolTopo, RemoveAndPartialBuild) {
    PolTopoSet s(6);
    s.Add({0, 1, 4, 3});
    s.AddNull();
    s.Add({1, 2, 5, 4});
    s.topo.AllocPntPolI();
    EXPECT_EQ(UseCount(s.topo, 1), 2);
    s.topo.RemovePol(0);
    for (int p : {0, 3}) EXPECT_EQ(UseCount(s.topo, p), 0);
    for (int p : {1, 4}) {
        ASSERT_EQ(UseCount(s.topo, p), 1);
        EXPECT_EQ((*s.topo.m_pntPolI[p])[0].m_pol, 2);
    }
    EXPECT_FALSE(s.topo.IsTopoPol(2));
    s.topo.RemovePol(1);  // an empty slot
    s.topo.RemovePol(17); // unknown
    s.topo.AddPolPntPolI(0);
    EXPECT_TRUE(s.topo.IsTopoPol(2));

    // Building from a list adds only the listed polygons; unknown entries are skipped.
    PolTopoSet t(6);
    t.Add({0, 1, 4, 3});
    t.AddNull();
    t.Add({1, 2, 5, 4});
    DynamicArray<int> only = Arr({2, 1, 9, -1});
    t.topo.AllocPntPolI(only);
    ASSERT_EQ(t.topo.m_pntPolI.Length(), 6);
    EXPECT_EQ(UseCount(t.topo, 0), 0);
    EXPECT_EQ(UseCount(t.topo, 1), 1);
    EXPECT_EQ(UseCount(t.topo, 5), 1);
    // A second build keeps the existing lists (the owner resets before rebuilding).
    t.topo.AllocPntPolI(only);
    EXPECT_EQ(UseCount(t.topo, 5), 2);
    // The store grew: missing lists are added; a polygon on an index beyond them is skipped.
    t.pnts.AddPoint(Vec3<double>(9, 9, 0), 4);
    t.topo.Reset();
    t.topo.AllocPntPolI();
    EXPECT_EQ(t.topo.m_pntPolI.Length(), 7);
}

TEST(PolCrack, RepeatsAndSpikes) {
    struct Case {
        std::vector<int> in;
        std::vector<int> out;
        int repairs;
        std::vector<int> removed;
    };
    int const X = 10, C = 11, A = 12, B = 13, Y = 14;
    std::vector<Case> const cases = {
        {{X, C, A, B, A, C, Y}, {X, C, Y}, 1, {4, 3, 2, 1}},
        {{A, B, A, Y}, {}, 2, {3, 1, 0, 0}},
        {{1, 2, 2, 3, 1}, {1, 2, 3}, 2, {4, 1}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, 0, {}},
        {{1, 1}, {1, 1}, 0, {}},
        {{5, 5, 5}, {}, 2, {2, 1, 0}},
        // A path run there and back has a spike tip at each end.
        {{1, 2, 3, 4, 3, 2}, {}, 2, {5, 4, 3, 2, 1, 0}},
    };
    for (Case const& c : cases) {
        DynamicArray<int> pnts = Arr(c.in);
        DynamicArray<int> removed;
        EXPECT_EQ(FixPolygonCrack(&removed, pnts), c.repairs);
        EXPECT_EQ(Vec(pnts), c.out);
        EXPECT_EQ(Vec(removed), c.removed);
        DynamicArray<int> again = Arr(c.in);
        FixPolygonCrack<int>(nullptr, again);
        EXPECT_EQ(Vec(again), c.out);
    }
}

TEST(PolTopo, UnifyTwoTriangles) {
    PolTopoSet s(4);
    s.Add({0, 1, 2});
    s.Add({0, 2, 3});
    s.topo.AllocPntPolI();
    DynamicArray<int> out = Arr({9, 9});
    DynamicArray<int> const both = Arr({0, 1});
    s.topo.UnifyPolys(out, both, nullptr);
    EXPECT_TRUE(SameCycle(Vec(out), {0, 1, 2, 3})) << testing::PrintToString(Vec(out));
    // The second triangle run the other way round still joins in the first one's orientation.
    PolTopoSet r(4);
    r.Add({0, 1, 2});
    r.Add({0, 3, 2});
    r.topo.AllocPntPolI();
    r.topo.UnifyPolys(out, both, nullptr);
    EXPECT_TRUE(SameCycle(Vec(out), {0, 1, 2, 3})) << testing::PrintToString(Vec(out));
    // Starting from the reversed one gives its orientation.
    DynamicArray<int> const rev = Arr({1, 0});
    r.topo.UnifyPolys(out, rev, nullptr);
    EXPECT_TRUE(SameCycle(Vec(out), {0, 3, 2, 1})) << testing::PrintToString(Vec(out));
}

TEST(PolTopo, UnifyLOfThreeQuadsGivesEightPoints) {
    // 6 7 8      The L: quads (0 1 4 3), (1 2 5 4), (3 4 7 6); the corner 8 is not used.
    // 3 4 5
    // 0 1 2
    PolTopoSet s(9, 3);
    s.Add({0, 1, 4, 3});
    s.Add({1, 2, 5, 4});
    s.Add({3, 4, 7, 6});
    s.topo.AllocPntPolI();
    DynamicArray<int> out;
    s.topo.UnifyPolys(out, Arr({0, 1, 2}), nullptr);
    // The outline of an L of three unit squares has eight corners.
    EXPECT_EQ(out.Length(), 8);
    EXPECT_TRUE(SameCycle(Vec(out), {0, 1, 2, 5, 4, 7, 6, 3})) << testing::PrintToString(Vec(out));
    // Only listed polygons are absorbed.
    s.topo.UnifyPolys(out, Arr({0, 2}), nullptr);
    EXPECT_TRUE(SameCycle(Vec(out), {0, 1, 4, 7, 6, 3})) << testing::PrintToString(Vec(out));
    // With groups, the first polygon's group decides (the list holds only the seed).
    DynamicArray<int> const groups = Arr({5, 5, 6});
    s.topo.UnifyPolys(out, Arr({0}), &groups);
    EXPECT_TRUE(SameCycle(Vec(out), {0, 1, 2, 5, 4, 3})) << testing::PrintToString(Vec(out));
    // Nothing to unify.
    s.topo.UnifyPolys(out, Arr({}), nullptr);
    EXPECT_EQ(out.Length(), 0);
    s.topo.UnifyPolys(out, Arr({12}), nullptr);
    EXPECT_EQ(out.Length(), 0);
}

TEST(PolTopo, UnifyRingAroundAHole) {
    // A 3 x 3 grid of quads without its centre: a strip closed around a square hole.
    PolTopoSet s(16, 4);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1)
                s.Add({j * 4 + i, j * 4 + i + 1, (j + 1) * 4 + i + 1, (j + 1) * 4 + i});
    s.topo.AllocPntPolI();
    DynamicArray<int> out;
    s.topo.UnifyPolys(out, Arr({0, 1, 2, 3, 4, 5, 6, 7}), nullptr);
    // Outer outline (12 points) and hole (4 points) joined by a bridge run both ways.
    std::vector<int> const v = Vec(out);
    std::map<int, int> seen;
    for (int p : v) ++seen[p];
    EXPECT_EQ(seen.size(), 16u) << testing::PrintToString(v);
    EXPECT_EQ(v.size(), 18u) << testing::PrintToString(v);
    // No point follows itself and no spike is left.
    for (size_t k = 0; k < v.size(); ++k) {
        EXPECT_NE(v[k], v[(k + 1) % v.size()]);
        EXPECT_NE(v[k], v[(k + 2) % v.size()]);
    }
}

TEST(PolTopo, DamagedPolygonsFailCleanly) {
    PolTopoSet s(4);
    s.Add({0, 1, 2, 3});
    int const bad = s.Add({0, 1, 2, 3});
    // Indexes outside the store, as a damaged record may leave them.
    s.pols[bad]->m_polPnt[2] = 70;
    s.pols[bad]->m_polPnt[3] = -4;
    s.topo.AllocPntPolI();
    EXPECT_EQ(UseCount(s.topo, 0), 2);
    DynamicArray<int> nb;
    s.topo.PntIncidPnts(0, nb);
    EXPECT_EQ(Vec(nb), (std::vector<int>{-4, 1, 3}));
    DynamicArray<int> out;
    s.topo.UnifyPolys(out, Arr({0, 1}), nullptr);
    EXPECT_GE(out.Length(), 3);
    s.topo.RemovePol(1);
    EXPECT_EQ(UseCount(s.topo, 0), 1);
    // A topology without polygons or store answers nothing.
    PolTopo<double, Pol> none;
    none.AllocPntPolI();
    EXPECT_EQ(none.PolCount(), 0);
    EXPECT_EQ(none.FindNPntSharedPol(Arr({0})), -1);
    EXPECT_FALSE(none.IsTopoPol(0));
    none.UnifyPolys(out, Arr({0}), nullptr);
    EXPECT_EQ(out.Length(), 0);
}
