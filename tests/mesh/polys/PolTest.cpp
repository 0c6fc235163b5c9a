#include "mesh/polys/Pol.h"

#include "PolTestKit.h"
#include "base/Container.h"
#include "base/ItemObj.h"
#include "geom/elem/Points.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/BTopo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <vector>

using namespace pol_test;

namespace {

// A unit-free square outline 0..10 in XY (anticlockwise seen from +Z) at indexes 0..3 and a
// square hole 3..7 at 4..7 (also anticlockwise: building turns it).
struct SquareWithHole {
    Points<double> store;
    SquareWithHole() {
        AddPts(store, {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0), V3(3, 3, 0),
                       V3(7, 3, 0), V3(7, 7, 0), V3(3, 7, 0)});
    }
    Container<DynamicArray<int>> Loops() {
        Container<DynamicArray<int>> c;
        c.AddEmptyM(2) = Arr({0, 1, 2, 3});
        c.AddEmptyM(2) = Arr({4, 5, 6, 7});
        return c;
    }
};

// The projections of the holes of loops (1 and up) in the frame of pol's projection, turned
// to run against the outline, as building a polygon from loops makes them.
Container<Pol::Pol2D> HolesOf(Pol const& pol, Container<DynamicArray<int>>& loops) {
    Container<Pol::Pol2D> holes;
    Pol::Pol2D const& o = *pol.m_pol2d.m_obj;
    for (int l = 1; l < loops.Length(); ++l) {
        auto* h = new Pol::Pol2D(*pol.m_points, *loops[l], false, true, false, &o.frame, o.acw);
        holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity, h, 4);
    }
    return holes;
}

} // namespace

// ---- Building ---------------------------------------------------------------------------------

TEST(PolBuild, ConsecutiveDuplicatesCollapse) {
    Points<double> s;
    AddPts(s, std::vector<V3>(12, V3(0, 0, 0)));
    for (int k = 0; k < 12; ++k) s.m_pnts[k].m_pos = V3(k, k * k, 0);
    struct Case {
        std::vector<int> in;
        std::vector<int> out; // empty: refused
    } const cases[] = {
        {{5, 5, 7, 7, 9}, {5, 7, 9}},
        {{5, 7, 5}, {5, 7, 5}}, // a last entry equal to the first stays
        {{5, 7}, {5, 7}},       // two entries are a polygon
        {{5}, {}},              // fewer than 2
        {{5, 5, 5}, {}},        // collapses to one point
        {{5, 7, 12}, {}},       // 12 is not in the store
        {{5, -1, 7}, {}},       // -1 names no point
        {{1, 2, 2, 3, 3, 3, 1}, {1, 2, 3, 1}},
    };
    for (auto const& c : cases) {
        Pol p(s, Arr(c.in));
        EXPECT_EQ(Vec(p.m_polPnt), c.out);
        EXPECT_EQ(p.m_box.valid, !c.out.empty());
    }
}

TEST(PolBuild, RefusedBuildLeavesPolygonAlone) {
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    Pol p(s, Arr({0, 1, 2}));
    p.SetElemSketchMat(4, 5, 6, 7);
    int const one = 1;
    EXPECT_FALSE(p.AllocPol(&one, 1));
    EXPECT_FALSE(p.AllocPol(nullptr, 3));
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(p.m_elemI, 4);
    EXPECT_EQ(p.m_extraI, 7);
    // A polygon over no store refuses everything.
    Pol none;
    int const idx[] = {0, 1, 2};
    EXPECT_FALSE(none.AllocPol(idx, 3));
    EXPECT_EQ(none.Length(), 0);
}

TEST(PolBuild, BoxAndBubble) {
    Points<double> s;
    AddPts(s, {V3(1, 2, 3), V3(5, 2, 3), V3(5, 6, 9), V3(-1, 0, 3)});
    Pol p(s, Arr({0, 1, 2, 3}));
    EXPECT_TRUE(p.m_box.valid);
    EXPECT_EQ(p.m_box.min, V3(-1, 0, 3));
    EXPECT_EQ(p.m_box.max, V3(5, 6, 9));
    EXPECT_EQ(int(p.m_bubble.axis), 6);
    EXPECT_EQ(p.m_bubble.centre, V3(2, 3, 6));
    double const r = 0.5 * std::sqrt(36.0 + 36.0 + 36.0);
    EXPECT_NEAR(p.m_bubble.radius, r, 1e-12);
    EXPECT_NEAR(p.m_bubble.radiusSq, r * r, 1e-12);
}

TEST(PolBuild, RebuildResetsAttributesAndProjection) {
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    Pol p(s, Arr({0, 1, 2}));
    p.SetElemSketchMat(1, 2, 3, 4);
    p.Alloc2d();
    ASSERT_NE(p.m_pol2d.m_obj, nullptr);
    EXPECT_TRUE(p.AllocPol(Arr({0, 1, 2, 3})));
    EXPECT_EQ(p.m_elemI, -1);
    EXPECT_EQ(p.m_sketchColor, -1);
    EXPECT_EQ(p.m_matI, -1);
    EXPECT_EQ(p.m_extraI, -1);
    EXPECT_EQ(p.m_pol2d.m_obj, nullptr);
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 1, 2, 3}));
}

TEST(PolBuild, FromPositionsAddsPointsAlways) {
    Points<double> s;
    AddPts(s, {V3(9, 9, 9)});
    VectorArray<Vec3<double>, double> pos;
    pos.Add(V3(0, 0, 0), 4);
    pos.Add(V3(1, 0, 0), 4);
    pos.Add(V3(1, 1, 0), 4);
    Pol p(s, pos);
    EXPECT_EQ(s.Length(), 4);
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.m_pnts[3].m_pos, V3(1, 1, 0));
    EXPECT_EQ(s.m_pnts[3].m_status, Pnt<double>::c_new);
    // One position: the point is added, the polygon is not built.
    VectorArray<Vec3<double>, double> one;
    one.Add(V3(5, 5, 5), 1);
    Pol q(s, one);
    EXPECT_EQ(s.Length(), 5);
    EXPECT_EQ(q.Length(), 0);
}

TEST(PolBuild, CopyOntoStore) {
    SquareWithHole sq;
    Pol src(sq.store, Arr({0, 1, 2, 3}));
    src.SetElemSketchMat(3, 4, 5, 6);
    src.Alloc2d();
    Points<double> other;
    other.Copy(sq.store);
    Pol copy(other, src);
    EXPECT_EQ(copy.m_points, &other);
    EXPECT_EQ(Vec(copy.m_polPnt), Vec(src.m_polPnt));
    EXPECT_EQ(copy.m_elemI, 3);
    EXPECT_EQ(copy.m_sketchColor, 4);
    EXPECT_EQ(copy.m_matI, 5);
    EXPECT_EQ(copy.m_extraI, 6);
    ASSERT_NE(copy.m_pol2d.m_obj, nullptr);
    EXPECT_NE(copy.m_pol2d.m_obj, src.m_pol2d.m_obj);
    EXPECT_EQ(copy.m_pol2d.m_obj->indexes, &copy.m_polPnt);
    EXPECT_EQ(copy.m_pol2d.m_obj->acw, src.m_pol2d.m_obj->acw);
    EXPECT_EQ(copy.m_box.min, src.m_box.min);
    EXPECT_EQ(copy.m_box.max, src.m_box.max);
    EXPECT_TRUE(copy.m_box.valid);
    EXPECT_EQ(copy.m_bubble.radius, src.m_bubble.radius);

    Pol empty;
    empty.SetElemSketchMat(1, 1, 1, 1);
    Pol e2(other, empty);
    EXPECT_EQ(e2.Length(), 0);
    EXPECT_EQ(e2.m_elemI, -1);
    EXPECT_EQ(e2.m_extraI, -1);
}

// ---- Projection ------------------------------------------------------------------------------

TEST(PolProjection, OwnPlaneAndGivenFrame) {
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    Pol two(s, Arr({0, 1}));
    two.Alloc2d();
    ASSERT_NE(two.m_pol2d.m_obj, nullptr);
    EXPECT_EQ(two.m_pol2d.m_obj->points.Length(), 0); // two points: no plane

    Pol p(s, Arr({0, 1, 2, 3}));
    p.Alloc2d();
    ASSERT_NE(p.m_pol2d.m_obj, nullptr);
    EXPECT_TRUE(p.m_pol2d.m_obj->orientRecorded);
    EXPECT_EQ(p.m_pol2d.m_obj->points.Length(), 4);
    for (int k = 0; k < 4; ++k) {
        Vec2<double> const q = p.m_pol2d.m_obj->points[k];
        V3 back;
        p.m_pol2d.m_obj->frame.CalcPntCsToWorld(back, V3(q.x, q.y, 0));
        EXPECT_NEAR(back.Dist(s.m_pnts[p.m_polPnt[k]].m_pos), 0, 1e-12);
    }

    // A frame looking from below: the polygon (normal +Z) is reversed keeping its first point.
    CSys<double> const down(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, -1), V3(0, 0, 0));
    p.Alloc2d(down);
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 3, 2, 1}));
    CSys<double> const up(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
    p.Alloc2d(up);
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(p.m_pol2d.m_obj->points[2], Vec2<double>(1, 1));
}

// ---- Holes -----------------------------------------------------------------------------------

TEST(PolHoles, SquareWithOneHole) {
    SquareWithHole sq;
    auto loops = sq.Loops();
    Pol p(sq.store, loops, 1e-10);
    // The hole ran like the outline: it was turned.
    EXPECT_TRUE(SameCycle(Vec(*loops[1]), {4, 7, 6, 5}) || SameCycle(Vec(*loops[1]), {7, 6, 5, 4}));
    ASSERT_EQ(p.Length(), 10);
    EXPECT_EQ(p.m_pol2d.m_obj, nullptr);
    ExpectBridgedChain(Vec(p.m_polPnt), {0, 1, 2, 3}, {{4, 5, 6, 7}});
    // The hole runs opposite to the outline in the chain.
    std::vector<int> const c = Vec(p.m_polPnt);
    int const n = int(c.size());
    int forward = 0;
    for (int k = 0; k < n; ++k)
        for (int h = 0; h < 4; ++h)
            if (c[k] == 4 + h && c[(k + 1) % n] == 4 + (h + 1) % 4) ++forward;
    EXPECT_EQ(forward, 0);

    // Bridge edges are the jumper edges, and only they.
    int jumpers = 0;
    for (int k = 0; k < n; ++k) {
        bool const loopEdge = [&] {
            int const a = c[k], b = c[(k + 1) % n];
            if (a < 4 && b < 4) return true;
            if (a >= 4 && b >= 4) return true;
            return false;
        }();
        EXPECT_EQ(p.IsJumperEdg(k), !loopEdge) << k;
        jumpers += p.IsJumperEdg(k) ? 1 : 0;
    }
    EXPECT_EQ(jumpers, 2);
    EXPECT_FALSE(p.IsJumperEdg(-1));
    EXPECT_FALSE(p.IsJumperEdg(n));
    EXPECT_FALSE(p.IsJumperEdg(0, -1));
    EXPECT_FALSE(p.IsJumperEdg(-1, 0));
}

// The jumper edges of a whole chain at once are those the one-edge query names, for chains with
// bridges, with an edge run twice the same way, with a repeated point, and without any.
TEST(PolHoles, JumperEdgesOfTheWholeChainMatchTheOneEdgeQuery) {
    SquareWithHole sq;
    auto loops = sq.Loops();
    Pol const bridged(sq.store, loops, 1e-10);
    struct Case {
        std::vector<int> chain;
        int jumpers;
    } const cases[] = {{Vec(bridged.m_polPnt), 2},
                       {{0, 1, 2, 3}, 0},
                       {{0, 1, 0, 1}, 4},
                       {{0, 1, 1, 2}, 0},
                       {{0, 1, 2, 1}, 4},
                       {{0, 1}, 2},
                       {{}, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.chain));
        Pol const p(sq.store, Arr(c.chain));
        DynamicArray<bool> all;
        p.CalcJumperEdgs(all);
        ASSERT_EQ(all.Length(), p.Length());
        int jumpers = 0;
        for (int k = 0; k < p.Length(); ++k) {
            EXPECT_EQ(all[k], p.IsJumperEdg(k)) << k;
            jumpers += all[k] ? 1 : 0;
        }
        EXPECT_EQ(jumpers, c.jumpers);
    }
}

TEST(PolHoles, SeparateIhGivesOutlineThenHole) {
    SquareWithHole sq;
    auto loops = sq.Loops();
    Pol p(sq.store, loops, 1e-10);
    p.Alloc2d();
    Container<DynamicArray<int>> out;
    p.SeparateIh(out, false, false);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_TRUE(SameCycle(Vec(*out[0]), {0, 1, 2, 3}));
    EXPECT_TRUE(SameCycle(Vec(*out[1]), Reversed({4, 5, 6, 7})));

    // Closed loops repeat their first entry.
    Container<DynamicArray<int>> closed;
    p.SeparateIh(closed, true, false);
    ASSERT_EQ(closed.Length(), 2);
    for (int l = 0; l < 2; ++l) {
        ASSERT_EQ(closed[l]->Length(), out[l]->Length() + 1);
        EXPECT_EQ((*closed[l])[0], (*closed[l])[closed[l]->Length() - 1]);
        EXPECT_EQ(std::vector<int>(closed[l]->m_buffer, closed[l]->m_buffer + out[l]->Length()),
                  Vec(*out[l]));
    }

    // Positions name entries of the chain with the same points.
    Container<DynamicArray<int>> pos;
    p.SeparateIh(pos, false, true);
    ASSERT_EQ(pos.Length(), 2);
    for (int l = 0; l < 2; ++l) {
        ASSERT_EQ(pos[l]->Length(), out[l]->Length());
        for (int k = 0; k < pos[l]->Length(); ++k)
            EXPECT_EQ(p.m_polPnt[(*pos[l])[k]], (*out[l])[k]);
    }

    // Without its projection the polygon projects itself for the split.
    Pol q(sq.store, p.m_polPnt);
    Container<DynamicArray<int>> out2;
    q.SeparateIh(out2, false, false);
    EXPECT_EQ(Loops(out2), Loops(out));
}

TEST(PolHoles, SeparateIhAppendsAndHandlesSimpleChains) {
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    Pol p(s, Arr({0, 1, 2}));
    Container<DynamicArray<int>> out;
    out.AddEmptyM(1) = Arr({42});
    p.SeparateIh(out, true, false);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(Vec(*out[0]), (std::vector<int>{42}));
    EXPECT_EQ(Vec(*out[1]), (std::vector<int>{0, 1, 2, 0}));
    Pol empty;
    empty.SeparateIh(out, true, false);
    EXPECT_EQ(out.Length(), 2);
}

TEST(PolHoles, SeparateIhMergesDuplicatesAndSpikes) {
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(2, 2, 0)});
    // A spike 2, 4, 2 into the square and a last entry equal to the first.
    Pol p(s, Arr({0, 1, 2, 4, 2, 3, 0}));
    p.Alloc2d();
    Container<DynamicArray<int>> out;
    p.SeparateIh(out, false, false);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_TRUE(SameCycle(Vec(*out[0]), {0, 1, 2, 3}));
}

TEST(PolHoles, ThreeHolesChainSplitsBack) {
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(30, 0, 0), V3(30, 10, 0), V3(0, 10, 0)});
    Container<DynamicArray<int>> loops;
    loops.AddEmptyM(4) = Arr({0, 1, 2, 3});
    std::vector<std::vector<int>> holes;
    for (int h = 0; h < 3; ++h) {
        double const x = 2 + 10 * h;
        int const f = AddPts(
            s, {V3(x, 2, 0), V3(x, 8, 0), V3(x + 6, 8, 0), V3(x + 6, 2, 0), V3(x + 3, 1.5, 0)});
        // Clockwise already, with a fifth, collinear-ish point below.
        loops.AddEmptyM(4) = Arr({f, f + 1, f + 2, f + 3, f + 4});
        holes.push_back({f, f + 1, f + 2, f + 3, f + 4});
    }
    Pol p(s, loops, 1e-10);
    ExpectBridgedChain(Vec(p.m_polPnt), {0, 1, 2, 3}, holes);
    p.Alloc2d();
    Container<DynamicArray<int>> out;
    p.SeparateIh(out, false, false);
    ASSERT_EQ(out.Length(), 4);
    EXPECT_TRUE(SameCycle(Vec(*out[0]), {0, 1, 2, 3}));
    std::set<std::vector<int>> found, expected;
    for (int l = 1; l < 4; ++l) {
        std::vector<int> v = Vec(*out[l]);
        std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
        found.insert(v);
    }
    for (auto h : holes) {
        // The holes keep their clockwise order against the anticlockwise outline.
        std::rotate(h.begin(), std::min_element(h.begin(), h.end()), h.end());
        expected.insert(h);
    }
    EXPECT_EQ(found, expected);

    // The edges exported are those of the outline and the holes: no bridge.
    Container<BaseSegment<double>> segs;
    p.ExportEdges(segs, true);
    EXPECT_EQ(segs.Length(), 4 + 15);
}

TEST(PolHoles, UnbridgeableBridgingFallsBackToOwnSearch) {
    // With a touching distance larger than the polygon the hole bridging of the element
    // library gives up on the second hole; the own search still bridges both.
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(100, 0, 0), V3(100, 100, 0), V3(0, 100, 0), V3(50, 50, 0),
               V3(50, 52, 0), V3(52, 52, 0), V3(52, 50, 0), V3(53, 50, 0), V3(53, 52, 0),
               V3(55, 52, 0), V3(55, 50, 0)});
    Container<DynamicArray<int>> loops;
    loops.AddEmptyM(4) = Arr({0, 1, 2, 3});
    loops.AddEmptyM(4) = Arr({4, 5, 6, 7});
    loops.AddEmptyM(4) = Arr({8, 9, 10, 11});
    Pol p(s, loops, 1000);
    ExpectBridgedChain(Vec(p.m_polPnt), {0, 1, 2, 3}, {{4, 5, 6, 7}, {8, 9, 10, 11}});
}

TEST(PolHoles, LegacyBridgeFromNearestOutlineVertex) {
    // The hole sits near corner 2 (10, 10): that corner is nearest to the hole's centre, and
    // the hole vertex nearest to it is (8, 8).
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0), V3(6, 6, 0), V3(8, 6, 0),
               V3(8, 8, 0), V3(6, 8, 0)});
    Pol p(s, Arr({0, 1, 2, 3}));
    p.Alloc2d();
    Container<DynamicArray<int>> loops;
    loops.AddEmptyM(2) = Arr({0, 1, 2, 3});
    loops.AddEmptyM(2) = Arr({4, 5, 6, 7});
    auto holes = HolesOf(p, loops);
    DynamicArray<int> chain;
    EXPECT_EQ(Pol::AddPolHolesTemplate(chain, *p.m_pol2d.m_obj, holes, 1e-10), 1);
    // Outline 0, 1, 2, over to 6, the hole backwards, back to 2, then 3.
    EXPECT_EQ(Vec(chain), (std::vector<int>{0, 1, 2, 6, 5, 4, 7, 6, 2, 3}));

    p.AddPolHolesLegacy(holes, 1e-10);
    EXPECT_EQ(Vec(p.m_polPnt), Vec(chain));
    EXPECT_EQ(p.m_pol2d.m_obj, nullptr);
}

TEST(PolHoles, LegacyHiddenHoleBridgedToOtherHole) {
    // Hole A is a C opening to the right; hole B sits in its pocket, hidden from every outline
    // corner by A: the second pass bridges B to A.
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(100, 0, 0), V3(100, 100, 0), V3(0, 100, 0)});
    int const a = AddPts(s, {V3(10, 10, 0), V3(90, 10, 0), V3(90, 40, 0), V3(30, 40, 0),
                             V3(30, 60, 0), V3(90, 60, 0), V3(90, 90, 0), V3(10, 90, 0)});
    int const b = AddPts(s, {V3(60, 45, 0), V3(70, 45, 0), V3(70, 55, 0), V3(60, 55, 0)});
    Pol p(s, Arr({0, 1, 2, 3}));
    p.Alloc2d();
    Container<DynamicArray<int>> loops;
    loops.AddEmptyM(3) = Arr({0, 1, 2, 3});
    loops.AddEmptyM(3) = Arr({a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7});
    loops.AddEmptyM(3) = Arr({b, b + 1, b + 2, b + 3});
    auto holes = HolesOf(p, loops);

    DynamicArray<int> outMarks(4);
    for (int k = 0; k < 4; ++k) outMarks[k] = -1;
    DynamicArray<int> ma(8), mb(4);
    for (int k = 0; k < 8; ++k) ma[k] = -1;
    for (int k = 0; k < 4; ++k) mb[k] = -1;
    DynamicArray<DynamicArray<int>*> holeMarks;
    holeMarks.Add(&ma, 2);
    holeMarks.Add(&mb, 2);
    DynamicArray<Vec2<int>> records;
    ASSERT_EQ(Pol::CreateJumpers(*p.m_pol2d.m_obj, holes, outMarks, holeMarks, records, 1e-10), 2);
    EXPECT_EQ(records[0], Vec2<int>(-1, 0));
    EXPECT_EQ(records[1], Vec2<int>(1, 0)); // B (hole 1) to A (hole 0)
    int marked = 0;
    for (int k = 0; k < 4; ++k) marked += outMarks[k] == 0 ? 1 : 0;
    EXPECT_EQ(marked, 1);

    DynamicArray<int> chain;
    EXPECT_EQ(Pol::AddPolHolesTemplate(chain, *p.m_pol2d.m_obj, holes, 1e-10), 2);
    ExpectBridgedChain(Vec(chain), {0, 1, 2, 3}, {Vec(*loops[1]), Vec(*loops[2])});

    // Split back: outline, then both holes.
    Pol q(s, chain);
    Container<DynamicArray<int>> out;
    q.SeparateIh(out, false, false);
    ASSERT_EQ(out.Length(), 3);
    EXPECT_TRUE(SameCycle(Vec(*out[0]), {0, 1, 2, 3}));
}

TEST(PolHoles, UnbridgedHoleIsLeftOutOfTheChain) {
    // A triangle with one small hole at each corner takes a bridge at every corner; a fourth
    // hole lies outside the outline: no corner is left for it and every way to another hole
    // crosses the outline. It must not enter the chain, nor take room in it.
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(100, 0, 0), V3(50, 100, 0)});
    Container<DynamicArray<int>> loops;
    loops.AddEmptyM(5) = Arr({0, 1, 2});
    std::vector<std::vector<V3>> const holePts = {
        {V3(10, 3, 0), V3(16, 3, 0), V3(16, 6, 0), V3(10, 6, 0)},
        {V3(84, 3, 0), V3(90, 3, 0), V3(90, 6, 0), V3(84, 6, 0)},
        {V3(48, 85, 0), V3(52, 85, 0), V3(52, 90, 0), V3(48, 90, 0)},
        {V3(200, 200, 0), V3(210, 200, 0), V3(210, 210, 0), V3(200, 210, 0)},
    };
    for (auto const& h : holePts) {
        int const f = AddPts(s, h);
        loops.AddEmptyM(5) = Arr({f, f + 1, f + 2, f + 3});
    }
    Pol p(s, Arr({0, 1, 2}));
    p.Alloc2d();
    auto holes = HolesOf(p, loops);
    DynamicArray<int> chain;
    EXPECT_EQ(Pol::AddPolHolesTemplate(chain, *p.m_pol2d.m_obj, holes, 1e-10), 3);
    ExpectBridgedChain(Vec(chain), {0, 1, 2}, {Vec(*loops[1]), Vec(*loops[2]), Vec(*loops[3])});
    for (int k = 0; k < chain.Length(); ++k) EXPECT_LT(chain[k], 15) << "point of the lost hole";
    // Every outline vertex occurs twice (each is a bridge end), nothing more.
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(std::count(chain.m_buffer, chain.m_buffer + chain.Length(), v), 2);

    // An outline whose every vertex is a bridge end already (each point twice) offers no
    // vertex, and without a connected hole the second pass has nothing to reach: no hole is
    // bridged and the chain is the outline alone, walked once.
    Pol twice(s, Arr({0, 1, 2, 0, 1, 2}));
    twice.Alloc2d();
    ASSERT_NE(twice.m_pol2d.m_obj, nullptr);
    DynamicArray<int> alone;
    EXPECT_EQ(Pol::AddPolHolesTemplate(alone, *twice.m_pol2d.m_obj, holes, 1e-10), 0);
    EXPECT_EQ(Vec(alone), (std::vector<int>{0, 1, 2, 0, 1, 2}));

    p.AddPolHolesLegacy(holes, 1e-10);
    EXPECT_EQ(Vec(p.m_polPnt), Vec(chain));
}

TEST(PolHoles, LegacyWithoutHolesOrIndexes) {
    SquareWithHole sq;
    Pol p(sq.store, Arr({0, 1, 2, 3}));
    p.Alloc2d();
    Container<Pol::Pol2D> none;
    DynamicArray<int> chain;
    EXPECT_EQ(Pol::AddPolHolesTemplate(chain, *p.m_pol2d.m_obj, none, 1e-10), 0);
    EXPECT_EQ(Vec(chain), (std::vector<int>{0, 1, 2, 3}));
    // A projection without its index list (a copy) yields nothing.
    Pol::Pol2D detached(*p.m_pol2d.m_obj);
    EXPECT_EQ(Pol::AddPolHolesTemplate(chain, detached, none, 1e-10), 0);
    EXPECT_EQ(chain.Length(), 0);
    // Holes without projection leave the polygon as it is.
    Pol q(sq.store, Arr({0, 1, 2, 3}));
    q.AddPolHoles(none, 1e-10);
    q.AddPolHolesLegacy(none, 1e-10);
    EXPECT_EQ(Vec(q.m_polPnt), (std::vector<int>{0, 1, 2, 3}));
}

TEST(PolHoles, IntersectOpenEdges) {
    using P2 = Vec2<double>;
    struct Case {
        P2 a, b, c, d;
        bool hit;
    } const cases[] = {
        {P2(0, 0), P2(2, 2), P2(0, 2), P2(2, 0), true},             // proper crossing
        {P2(0, 0), P2(2, 0), P2(0, 1), P2(2, 1), false},            // parallel
        {P2(0, 0), P2(2, 0), P2(1, 0), P2(3, 0), false},            // collinear overlap
        {P2(0, 0), P2(2, 0), P2(2, 0), P2(2, 2), false},            // touching at an end
        {P2(0, 0), P2(2, 0), P2(1, 0), P2(1, 2), false},            // T: c on a-b
        {P2(0, 0), P2(2, 0), P2(1, 0.5), P2(1, 2), false},          // short of it
        {P2(0, 0), P2(2, 0), P2(1.9999, -1), P2(1.9999, 1), false}, // within 1e-4 of b
        {P2(0, 0), P2(2, 0), P2(1.99, -1), P2(1.99, 1), true},
        {P2(0, 0), P2(2, 0), P2(1, -0.05), P2(1.1, 0.05), true}, // at a shallow angle
    };
    // The same at every size from the least length the module takes and far from the origin:
    // the cross product of two edges 1e-5 m long is itself below 1e-10 m^2.
    for (double const size : {1.0, 1e-5, 500.0})
        for (P2 const shift : {P2(0, 0), P2(1e5, -1e5)})
            for (auto const& c : cases) {
                SCOPED_TRACE(::testing::Message() << size << " at " << shift.x);
                auto at = [&](P2 const& p) {
                    return P2(shift.x + p.x * size, shift.y + p.y * size);
                };
                P2 const a = at(c.a), b = at(c.b), q = at(c.c), r = at(c.d);
                EXPECT_EQ(Pol::IntersectOpenEdges(a, b, q, r), c.hit);
                EXPECT_EQ(Pol::IntersectOpenEdges(q, r, a, b), c.hit);
            }
}

// ---- Edges and directions
// ------------------------------------------------------------------------

TEST(PolEdges, CheckEdgeDirection) {
    Points<double> s;
    AddPts(s, std::vector<V3>(10, V3(0, 0, 0)));
    Pol p(s, Arr({4, 7, 9}));
    EXPECT_TRUE(p.checkEdgeDirection(4, 7, 0));
    EXPECT_FALSE(p.checkEdgeDirection(7, 4, 0));
    EXPECT_TRUE(p.checkEdgeDirection(9, 4, 2)); // wraps
    EXPECT_FALSE(p.checkEdgeDirection(9, 4, 3));
    EXPECT_FALSE(p.checkEdgeDirection(4, 7, -1));
    EXPECT_TRUE(p.checkEdgeDirection(0, 1));
    EXPECT_TRUE(p.checkEdgeDirection(2, 0));
    EXPECT_FALSE(p.checkEdgeDirection(0, 2));
    EXPECT_FALSE(p.checkEdgeDirection(5, 0));
}

TEST(PolEdges, ExportEdgesReferOrCopy) {
    SquareWithHole sq;
    Pol p(sq.store, Arr({0, 1, 2, 3}));
    Container<BaseSegment<double>> ref, cp;
    p.ExportEdges(ref, false);
    p.ExportEdges(cp, true);
    ASSERT_EQ(ref.Length(), 4);
    ASSERT_EQ(cp.Length(), 4);
    auto const start = [](BaseSegment<double> const* g) {
        V3 q;
        g->CalcPnt(q, g->StartT());
        return q;
    };
    auto const end = [](BaseSegment<double> const* g) {
        V3 q;
        g->CalcPnt(q, g->EndT());
        return q;
    };
    for (int k = 0; k < 4; ++k) {
        V3 const a = sq.store.m_pnts[k].m_pos, b = sq.store.m_pnts[(k + 1) % 4].m_pos;
        EXPECT_NEAR(start(cp[k]).Dist(a), 0, 1e-12);
        EXPECT_NEAR(end(cp[k]).Dist(b), 0, 1e-12);
        EXPECT_NEAR(start(ref[k]).Dist(a), 0, 1e-12);
        EXPECT_NEAR(end(ref[k]).Dist(b), 0, 1e-12);
    }
    // Referring segments name the stored points; copies name none.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ref[k]->PC(0).m_pnt, k);
        EXPECT_EQ(ref[k]->PC(1).m_pnt, (k + 1) % 4);
        EXPECT_EQ(cp[k]->PC(0).m_pnt, -1);
        EXPECT_EQ(cp[k]->PC(1).m_pnt, -1);
    }
    Pol empty;
    empty.ExportEdges(ref, false);
    EXPECT_EQ(ref.Length(), 4);
}

TEST(PolEdges, ExportPolPntChain) {
    SquareWithHole sq;
    Pol two(sq.store, Arr({0, 1}));
    VectorArray<Vec3<double>, double> out;
    EXPECT_FALSE(two.ExportPolPntChain(out));
    EXPECT_EQ(out.Length(), 0);
    Pol p(sq.store, Arr({2, 0, 1}));
    EXPECT_TRUE(p.ExportPolPntChain(out));
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(out[0], V3(10, 10, 0));
    EXPECT_EQ(out[1], V3(0, 0, 0));
    EXPECT_EQ(out[2], V3(10, 0, 0));
}

// ---- Orientation
// ----------------------------------------------------------------------------------

TEST(PolOrient, AlignPolFlipsTriangleKeepingFirst) {
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
    Pol p(s, Arr({0, 1, 2})); // normal +Z
    p.Alloc2d();
    EXPECT_TRUE(p.AlignPol(V3(0, 0, -1)));
    EXPECT_EQ(p.m_pol2d.m_obj, nullptr);
    ASSERT_EQ(p.Length(), 3);
    // Every corner of a triangle gives the same normal: no rotation, then the flip.
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(p.AlignPol(V3(0, 0, -1)));
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(p.AlignPol(V3(0, 0, 1)));
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 1, 2}));
    Pol two(s, Arr({0, 1}));
    EXPECT_FALSE(two.AlignPol(V3(0, 0, 1)));
}

TEST(PolOrient, AlignPolRotatesToBestCorner) {
    // A quad that is not planar: the corner normals differ; the one nearest the direction's
    // line wins.
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0.8), V3(0, 1, 0)});
    DynamicArray<int> const start = Arr({0, 1, 2, 3});
    V3 const dir(0, 0, 1);
    // Independent search over the rotations.
    int bestR = -1;
    double bestA = 1e300;
    for (int r = 0; r < 4; ++r) {
        std::vector<int> rot(4);
        for (int j = 0; j < 4; ++j) rot[(j + r) % 4] = start[j];
        V3 const a = s.m_pnts[rot[0]].m_pos, b = s.m_pnts[rot[1]].m_pos, z = s.m_pnts[rot[3]].m_pos;
        V3 const nrm = (b - a).Cross(z - a).Unit();
        double ang = std::acos(std::clamp(nrm.Dot(dir), -1.0, 1.0));
        if (ang > std::numbers::pi / 2) ang = std::numbers::pi - ang;
        if (ang < bestA - 1e-15) {
            bestA = ang;
            bestR = r;
        }
    }
    std::vector<int> expect(4);
    for (int j = 0; j < 4; ++j) expect[(j + bestR) % 4] = start[j];
    Pol p(s, start);
    ASSERT_TRUE(p.AlignPol(dir));
    V3 const a = s.m_pnts[expect[0]].m_pos, b = s.m_pnts[expect[1]].m_pos,
             z = s.m_pnts[expect[3]].m_pos;
    if ((b - a).Cross(z - a).Dot(dir) < 0) std::reverse(expect.begin() + 1, expect.end());
    EXPECT_EQ(Vec(p.m_polPnt), expect);
}

TEST(PolOrient, AlignPolToPol) {
    // Two squares sharing the edge 1-2.
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)});
    Pol a(s, Arr({0, 1, 2, 3}));
    Pol good(s, Arr({1, 4, 5, 2}));            // runs 2 -> 1: agrees with a
    Pol bad(s, Arr({1, 2, 5, 4}));             // runs 1 -> 2: disagrees
    EXPECT_FALSE(good.AlignPolToPol(a, 3, 1)); // no projections
    a.Alloc2d();
    good.Alloc2d();
    bad.Alloc2d();
    EXPECT_FALSE(good.AlignPolToPol(a, 3, 1));
    EXPECT_EQ(Vec(good.m_polPnt), (std::vector<int>{1, 4, 5, 2}));
    EXPECT_NE(good.m_pol2d.m_obj, nullptr);
    EXPECT_TRUE(bad.AlignPolToPol(a, 0, 1));
    EXPECT_EQ(Vec(bad.m_polPnt), (std::vector<int>{1, 4, 5, 2}));
    EXPECT_EQ(bad.m_pol2d.m_obj, nullptr);
    EXPECT_FALSE(good.AlignPolToPol(a, 7, 1));
}

TEST(PolOrient, FlattenPolygon) {
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 1), V3(0, 4, 0)});
    s.m_pnts[3].m_status = Pnt<double>::c_elem;
    Pol p(s, Arr({0, 1, 2, 3}));
    p.FlattenPolygon(); // no projection: nothing
    EXPECT_EQ(s.m_pnts[2].m_pos, V3(4, 4, 1));
    p.Alloc2d(); // plane of points 0, 1 and 3: z = 0
    p.FlattenPolygon();
    EXPECT_EQ(p.m_pol2d.m_obj, nullptr);
    EXPECT_NEAR(s.m_pnts[2].m_pos.Dist(V3(4, 4, 0)), 0, 1e-12);
    EXPECT_EQ(s.m_pnts[2].m_status, Pnt<double>::c_new);
    EXPECT_EQ(s.m_pnts[3].m_status, Pnt<double>::c_moved);
}

// ---- Welding and picks
// ---------------------------------------------------------------------------

TEST(PolEdit, MergePolPointsBB) {
    Points<double> s;
    AddPts(s,
           {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(5, 5, 5), V3(1.0000001, 0, 0), V3(0, 0, 0)});
    Pol p(s, Arr({0, 1, 2}));
    BBox<double> far;
    far.Set2Pnt(V3(100, 100, 100), V3(101, 101, 101));
    BBox<double> near;
    near.Set2Pnt(V3(0, 0, 0), V3(2, 2, 0));
    DynamicArray<int> const cand = Arr({4, 3, 5});
    EXPECT_FALSE(p.MergePolPointsBB(far, cand, 1e-3));
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 1, 2}));
    p.Alloc2d();
    EXPECT_TRUE(p.MergePolPointsBB(near, cand, 1e-3));
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{5, 4, 2}));
    EXPECT_EQ(p.m_pol2d.m_obj, nullptr);
    EXPECT_FALSE(p.MergePolPointsBB(near, cand, 1e-3)); // nothing left to change
    EXPECT_FALSE(p.MergePolPointsBB(near, cand, 1e-9)); // too far apart
}

namespace {

using PolPickItem = ItemObj<int, ItemObj<int, PolPick<double>>>;

void PolAddPick(Pol::PickList& picks, int edge, int pnt, double t) {
    auto* pick = new PolPick<double>(0, 0, edge, -1, t, V3(0, 0, 0));
    auto* item = new PolPickItem(edge, new ItemObj<int, PolPick<double>>(pnt, pick));
    picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity, item, 4);
}

} // namespace

TEST(PolEdit, IncludePicks) {
    Points<double> s;
    AddPts(s, std::vector<V3>(12, V3(0, 0, 0)));
    Pol p(s, Arr({0, 1, 2, 3}));
    p.Alloc2d();
    BBox<double> const box = p.m_box;
    Pol::PickList picks;
    PolAddPick(picks, 0, 9, 0.5);
    PolAddPick(picks, 2, 10, 0.7);
    PolAddPick(picks, 2, 11, 0.3);
    PolAddPick(picks, 2, 8, 1.0);                                // at the end: ignored
    PolAddPick(picks, 3, 7, 0.0);                                // at the start: ignored
    PolAddPick(picks, 3, 6, -1.0);                               // unset: ignored
    PolAddPick(picks, 3, 5, std::numeric_limits<double>::max()); // unset: ignored
    PolAddPick(picks, 3, 99, 0.5);                               // no such point: ignored
    p.IncludePicks(picks);
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 9, 1, 2, 11, 10, 3}));
    EXPECT_EQ(p.m_pol2d.m_obj, nullptr);
    EXPECT_EQ(p.m_box.min, box.min);
    EXPECT_EQ(p.m_box.max, box.max);
}

// ---- Equality, triangles and runs ---------------------------------------------------------------

TEST(PolMisc, IsEqual) {
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(1, 1, 0.1)});
    Pol a(s, Arr({0, 1, 2, 3}));
    Pol rot(s, Arr({2, 3, 0, 1}));
    Pol rev(s, Arr({3, 2, 1, 0}));
    Pol other(s, Arr({0, 1, 4, 3}));
    // Point 1: corner 1 of a, corner 3 of rot, corner 2 of rev.
    EXPECT_TRUE(a.IsEqual(rot, PPI{1, 3}, PPI{0, 1}));
    EXPECT_TRUE(rot.IsEqual(a, PPI{0, 1}, PPI{1, 3}));
    // rev runs the other way: equal as a cycle read backwards, but its normal is opposite.
    EXPECT_FALSE(a.IsEqual(rev, PPI{2, 2}, PPI{0, 1}));
    EXPECT_FALSE(a.IsEqual(other, PPI{3, 1}, PPI{0, 1}));
    EXPECT_FALSE(a.IsEqual(rot, PPI{1, 0}, PPI{0, 1})); // not the same point
    EXPECT_FALSE(a.IsEqual(rot, PPI{1, 9}, PPI{0, 1}));
    // An L shape, and the same read backwards from its reflex corner 3: the reflex corner's
    // normal turns with it, so the normals agree and the backward cycle matches.
    Points<double> l;
    AddPts(l, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)});
    Pol lf(l, Arr({0, 1, 2, 3, 4, 5}));
    Pol lb(l, Arr({3, 2, 1, 0, 5, 4}));
    EXPECT_TRUE(lf.IsEqual(lb, PPI{1, 0}, PPI{0, 3}));
    EXPECT_TRUE(lb.IsEqual(lf, PPI{0, 3}, PPI{1, 0}));
    EXPECT_FALSE(lf.IsEqual(lb, PPI{1, 1}, PPI{0, 3})); // not the shared point
    Pol shorter(l, Arr({0, 1, 2, 3, 4}));
    EXPECT_FALSE(lf.IsEqual(shorter, PPI{1, 0}, PPI{0, 0}));
}

TEST(PolMisc, CalcTriple) {
    SquareWithHole sq;
    auto loops = sq.Loops();
    Pol p(sq.store, loops, 1e-10);
    DynamicArray<Vec3<int>> tri, pos;
    p.CalcTriple(tri, &pos);
    ASSERT_NE(p.m_pol2d.m_obj, nullptr);
    // A square with a square hole: 8 triangles of total area 100 - 16.
    ASSERT_EQ(tri.Length(), 8);
    ASSERT_EQ(pos.Length(), 8);
    double area = 0;
    for (int t = 0; t < tri.Length(); ++t) {
        V3 const a = sq.store.m_pnts[tri[t].x].m_pos, b = sq.store.m_pnts[tri[t].y].m_pos,
                 c = sq.store.m_pnts[tri[t].z].m_pos;
        area += 0.5 * std::abs((b - a).Cross(c - a).z);
        EXPECT_EQ(p.m_polPnt[pos[t].x], tri[t].x);
        EXPECT_EQ(p.m_polPnt[pos[t].y], tri[t].y);
        EXPECT_EQ(p.m_polPnt[pos[t].z], tri[t].z);
    }
    EXPECT_NEAR(area, 84, 1e-9);
    Pol two(sq.store, Arr({0, 1}));
    DynamicArray<Vec3<int>> none;
    two.CalcTriple(none, nullptr);
    EXPECT_EQ(none.Length(), 0);
}

TEST(PolMisc, GetEdgPntNextPrevious) {
    Points<double> s;
    AddPts(s, std::vector<V3>(20, V3(0, 0, 0)));
    Pol p(s, Arr({10, 11, 12, 13, 14, 15}));
    int next = -1, prev = -1;
    DynamicArray<int> pos = Arr({0, 3});
    // Run 0..2 (points 10, 11, 12): second 11, last 12.
    EXPECT_TRUE(p.GetEdgPnt0_PolPnt_next_previous(pos, 0, 12, next, prev));
    EXPECT_EQ(next, 11);
    EXPECT_EQ(prev, 12);
    // Run 3..5 wrapping to 0 (points 13, 14, 15): second 14, last 15.
    EXPECT_TRUE(p.GetEdgPnt0_PolPnt_next_previous(pos, 0, 15, next, prev));
    EXPECT_EQ(next, 14);
    EXPECT_EQ(prev, 15);
    EXPECT_FALSE(p.GetEdgPnt0_PolPnt_next_previous(pos, 0, 10, next, prev));
    DynamicArray<int> one = Arr({2});
    EXPECT_FALSE(p.GetEdgPnt0_PolPnt_next_previous(one, 0, 12, next, prev));
    DynamicArray<int> single = Arr({2, 3}); // run of one point, and the long way back
    EXPECT_TRUE(p.GetEdgPnt0_PolPnt_next_previous(single, 0, 11, next, prev));
    EXPECT_EQ(next, 14);
    EXPECT_EQ(prev, 11);
    DynamicArray<int> bad = Arr({2, 40});
    EXPECT_FALSE(p.GetEdgPnt0_PolPnt_next_previous(bad, 0, 13, next, prev));
}

TEST(PolHoles, CollinearRunsAndStraightFirstCorner) {
    // The outline has a vertex in the middle of every side and starts on one, so its first
    // corner gives no plane; two holes have collinear vertices too.
    Points<double> s;
    AddPts(s, {V3(5, 0, 0), V3(10, 0, 0), V3(10, 5, 0), V3(10, 10, 0), V3(5, 10, 0), V3(0, 10, 0),
               V3(0, 5, 0), V3(0, 0, 0)});
    int const h0 = AddPts(s, {V3(2, 2, 0), V3(3, 2, 0), V3(4, 2, 0), V3(4, 4, 0), V3(2, 4, 0)});
    int const h1 = AddPts(s, {V3(6, 6, 0), V3(8, 6, 0), V3(8, 7, 0), V3(8, 8, 0), V3(6, 8, 0)});
    Pol outline(s, Arr({0, 1, 2, 3, 4, 5, 6, 7}));
    outline.Alloc2d();
    ASSERT_NE(outline.m_pol2d.m_obj, nullptr);
    // A real plane: the projected square keeps its size.
    BBox2D<double> const& b = outline.m_pol2d.m_obj->box;
    EXPECT_NEAR(b.max.x - b.min.x, 10, 1e-12);
    EXPECT_NEAR(b.max.y - b.min.y, 10, 1e-12);

    Container<DynamicArray<int>> loops;
    loops.AddEmptyM(3) = Arr({0, 1, 2, 3, 4, 5, 6, 7});
    loops.AddEmptyM(3) = Arr({h0, h0 + 1, h0 + 2, h0 + 3, h0 + 4});
    loops.AddEmptyM(3) = Arr({h1, h1 + 1, h1 + 2, h1 + 3, h1 + 4});
    for (int legacy = 0; legacy < 2; ++legacy) {
        Pol p(s, Arr({0, 1, 2, 3, 4, 5, 6, 7}));
        p.Alloc2d();
        auto holes = HolesOf(p, loops);
        if (legacy != 0)
            p.AddPolHolesLegacy(holes, 1e-10);
        else
            p.AddPolHoles(holes, 1e-10);
        ExpectBridgedChain(Vec(p.m_polPnt), Vec(*loops[0]), {Vec(*loops[1]), Vec(*loops[2])});
        Container<DynamicArray<int>> out;
        p.SeparateIh(out, false, false);
        ASSERT_EQ(out.Length(), 3) << legacy;
        EXPECT_TRUE(SameCycle(Vec(*out[0]), Vec(*loops[0])) ||
                    SameCycle(Reversed(Vec(*out[0])), Vec(*loops[0])));
        DynamicArray<Vec3<int>> tri;
        p.CalcTriple(tri, nullptr);
        double area = 0;
        for (int t = 0; t < tri.Length(); ++t) {
            V3 const a = s.m_pnts[tri[t].x].m_pos, c1 = s.m_pnts[tri[t].y].m_pos,
                     c2 = s.m_pnts[tri[t].z].m_pos;
            area += 0.5 * std::abs((c1 - a).Cross(c2 - a).z);
        }
        EXPECT_NEAR(area, 100 - 4 - 4, 1e-9) << legacy;
    }
}

TEST(PolBuild, CoincidentPointsStayDistinctUntilWelded) {
    // Two stored points at the same place are two corners until they are welded.
    Points<double> s;
    AddPts(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    Pol p(s, Arr({0, 1, 2, 3}));
    EXPECT_EQ(p.Length(), 4);
    BBox<double> region;
    region.Set2Pnt(V3(0, 0, 0), V3(1, 1, 0));
    EXPECT_TRUE(p.MergePolPointsBB(region, Arr({2}), 1e-9));
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 2, 2, 3}));
    // Rebuilding collapses the repeated corner.
    EXPECT_TRUE(p.AllocPol(DynamicArray<int>(p.m_polPnt)));
    EXPECT_EQ(Vec(p.m_polPnt), (std::vector<int>{0, 2, 3}));
}

namespace {

// An outline of nx by ny cells of 10 (three vertices along each cell side, anticlockwise) and
// one random convex hole per cell; every other hole is given anticlockwise too, so that
// building has to turn it.
struct RandomHoles {
    Points<double> store;
    Container<DynamicArray<int>> loops;
    std::vector<std::vector<int>> holes; // as given
    double holeArea = 0;

    RandomHoles(unsigned seed, int nx, int ny) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        double const W = nx * 10.0, H = ny * 10.0;
        std::vector<int> outline;
        auto const side = [&](V3 a, V3 b, int m) {
            for (int k = 0; k < m; ++k) {
                double const t = double(k) / m;
                outline.push_back(AddPts(store, {a + (b - a) * t}));
            }
        };
        side(V3(0, 0, 0), V3(W, 0, 0), 3 * nx);
        side(V3(W, 0, 0), V3(W, H, 0), 3 * ny);
        side(V3(W, H, 0), V3(0, H, 0), 3 * nx);
        side(V3(0, H, 0), V3(0, 0, 0), 3 * ny);
        loops.AddEmptyM(8) = Arr(outline);
        int count = 0;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                int const n = 3 + int(u(rng) * 5);
                double const r = 2 + 2 * u(rng);
                double const cx = 10 * i + 5 + (u(rng) - 0.5), cy = 10 * j + 5 + (u(rng) - 0.5);
                double const a0 = u(rng) * 2 * std::numbers::pi;
                bool const acw = (count++ % 2) == 0;
                std::vector<int> h;
                for (int k = 0; k < n; ++k) {
                    double const a = a0 + (acw ? 1 : -1) * 2 * std::numbers::pi * k / n;
                    h.push_back(AddPts(store, {V3(cx + r * std::cos(a), cy + r * std::sin(a), 0)}));
                }
                holeArea += 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n);
                holes.push_back(h);
                loops.AddEmptyM(8) = Arr(h);
            }
    }
};

// The loop rotated to start at its smallest entry.
std::vector<int> Canon(std::vector<int> v) {
    std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
    return v;
}

} // namespace

TEST(PolHoles, RandomHolesBridgeAndSplitBack) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        int const nx = 1 + int(seed % 3), ny = 1 + int((seed / 3) % 3);
        for (int legacy = 0; legacy < 2; ++legacy) {
            RandomHoles r(seed, nx, ny);
            Pol p(r.store, Arr(Vec(*r.loops[0])));
            p.Alloc2d();
            auto holes = HolesOf(p, r.loops);
            if (legacy != 0)
                p.AddPolHolesLegacy(holes, 1e-10);
            else
                p.AddPolHoles(holes, 1e-10);
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " legacy " << legacy);
            ExpectBridgedChain(Vec(p.m_polPnt), Vec(*r.loops[0]), r.holes);

            Container<DynamicArray<int>> out;
            p.SeparateIh(out, false, false);
            ASSERT_EQ(out.Length(), 1 + int(r.holes.size()));
            // The island runs like the outline (the chain may have been turned as a whole).
            std::vector<int> const island = Vec(*out[0]);
            bool const sameWay = SameCycle(island, Vec(*r.loops[0]));
            EXPECT_TRUE(sameWay || SameCycle(Reversed(island), Vec(*r.loops[0])));
            std::set<std::vector<int>> found, expected;
            for (int l = 1; l < out.Length(); ++l) found.insert(Canon(Vec(*out[l])));
            // Holes against the island: each as the building turned it, read the chain's way.
            for (int l = 1; l < r.loops.Length(); ++l) {
                std::vector<int> const h = Vec(*r.loops[l]);
                expected.insert(Canon(sameWay ? h : Reversed(h)));
            }
            EXPECT_EQ(found, expected);

            DynamicArray<Vec3<int>> tri;
            p.CalcTriple(tri, nullptr);
            double area = 0;
            for (int t = 0; t < tri.Length(); ++t) {
                V3 const a = r.store.m_pnts[tri[t].x].m_pos, b = r.store.m_pnts[tri[t].y].m_pos,
                         c = r.store.m_pnts[tri[t].z].m_pos;
                area += 0.5 * std::abs((b - a).Cross(c - a).z);
            }
            EXPECT_NEAR(area, nx * ny * 100.0 - r.holeArea, 1e-6);
        }
    }
}

TEST(PolHoles, BadHoleLoopsAreDropped) {
    SquareWithHole sq;
    Container<DynamicArray<int>> loops;
    loops.AddEmptyM(4) = Arr({0, 1, 2, 3});
    loops.AddEmptyM(4) = Arr({4, 5, 99});   // names no point
    loops.AddEmptyM(4) = Arr({4});          // one point
    loops.AddEmptyM(4) = Arr({4, 5, 6, 7}); // a good one
    Pol p(sq.store, loops, 1e-10);
    ExpectBridgedChain(Vec(p.m_polPnt), {0, 1, 2, 3}, {{4, 5, 6, 7}});
    // Only bad holes: the outline alone.
    Container<DynamicArray<int>> bad;
    bad.AddEmptyM(4) = Arr({0, 1, 2, 3});
    bad.AddEmptyM(4) = Arr({-3, 5, 6});
    Pol q(sq.store, bad, 1e-10);
    EXPECT_EQ(Vec(q.m_polPnt), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NE(q.m_pol2d.m_obj, nullptr); // the outline's projection stays
    // No loops, or a bad outline: nothing.
    Container<DynamicArray<int>> none;
    Pol r(sq.store, none, 1e-10);
    EXPECT_EQ(r.Length(), 0);
    none.AddEmptyM(1) = Arr({0});
    Pol t(sq.store, none, 1e-10);
    EXPECT_EQ(t.Length(), 0);
}
