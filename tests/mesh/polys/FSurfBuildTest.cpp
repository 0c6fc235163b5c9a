// The flat face's builders and topology work: orientation, equality, polygon to face, mapped
// patch loops, extruded regions, picked edge points, extrusion of a selection and freezing.

#include "FSurfKit.h"

#include "base/BRay.h"
#include "base/HashContainer.h"
#include "base/ItemObj.h"
#include "base/VectorArray.h"
#include "geom/elem/Remap.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>

using namespace fsurf_test;

namespace {

using PickItem = ItemObj<int, ItemObj<int, ESurPick<double>>>;
using PickLists = Container<Container<PickItem>>;

void AddPick(Container<PickItem>& list, int seg, int pnt, double t) {
    auto* inner = new ItemObj<int, ESurPick<double>>(pnt, new ESurPick<double>(0, 0, seg, -1, t));
    auto* item = new PickItem(seg, inner);
    list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity, item, 4);
}

V3 Pos(Points<double> const& pts, int i) {
    return pts.m_pnts[i].m_pos;
}

// One ray per stored point, from the point along +z. The rays hold a virtual table, so they
// are constructed in place rather than copied into raw slots.
void UpRays(DynamicArray<BRay<double>>& rays, Points<double> const& pts) {
    rays.ReAlloc(pts.Length());
    for (int k = 0; k < pts.Length(); ++k)
        ::new (static_cast<void*>(rays.m_buffer + k)) BRay<double>(Pos(pts, k), V3(0, 0, 1));
}

} // namespace

// ---- Turning sum and loop orientation
// ------------------------------------------------------------

TEST(FSurfOrient, TurningSum) {
    struct Case {
        std::vector<Vec2<double>> p;
        double sum;
    } const cases[] = {
        {{}, 0.0},
        {{{0, 0}, {1, 0}}, 0.0},
        {{{0, 0}, {1, 0}, {1, 1}}, std::numbers::pi / 2},
        {{{0, 0}, {1, 0}, {1, -1}}, -std::numbers::pi / 2},
        {{{0, 0}, {1, 0}, {2, 0}}, 0.0},
        // The square closed back to its start: three left turns, no wrap-around.
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 3 * std::numbers::pi / 2},
    };
    for (auto const& c : cases) {
        VectorArray<Vec2<double>, double> a;
        for (auto const& v : c.p) a.Add(v, 8);
        EXPECT_NEAR(CalculateArrayACWvalue(a), c.sum, 1e-12) << c.p.size();
    }
    VectorArray<Vec2<float>, float> f;
    f.Add(Vec2<float>(0, 0), 4);
    f.Add(Vec2<float>(1, 0), 4);
    f.Add(Vec2<float>(1, 1), 4);
    EXPECT_NEAR(CalculateArrayACWvalue(f), float(std::numbers::pi / 2), 1e-6f);
}

TEST(FSurfOrient, OutlineAndHole) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}, {4, 7, 6, 5}});
    EXPECT_EQ(f.CalcOrient(0), 1);
    EXPECT_EQ(f.CalcOrient(1), 0);
    EXPECT_EQ(f.CalcOrient(2), 1);
    EXPECT_EQ(f.CalcOrient(3), -1);
    // The frame is loop 0's own: reversing the whole face keeps the answers.
    f.FlipSurf();
    EXPECT_EQ(f.CalcOrient(0), 1);
    EXPECT_EQ(f.CalcOrient(1), 0);
    // No frame for a collinear outline.
    Points<double> pts;
    AddPts(pts, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    FSurf g(pts);
    DynamicArray<int> a = Arr({0, 1, 2});
    g.AllocPolygon(a);
    EXPECT_EQ(g.CalcOrient(0), -1);
}

// ---- Equality
// ------------------------------------------------------------------------------------

TEST(FSurfEqual, OuterLoopOnly) {
    SquareSet set;
    int const extra = AddPts(set.pts, {{2, 2, 0}});
    FSurf& a = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
    struct Case {
        std::vector<std::vector<int>> loops;
        bool equal;
    } const cases[] = {
        {{{0, 1, 2, 3}}, true},                // holes are not compared
        {{{2, 3, 0, 1}, {4, 5, extra}}, true}, // another start
        {{{3, 2, 1, 0}}, true},                // backwards
        {{{1, 0, 3, 2}}, true},                // backwards from another start
        {{{0, 1, 2, extra}}, false},           // another point
        {{{0, 1, 2}}, false},                  // another count
        {{{0, 2, 1, 3}}, false},               // same points, other edges
    };
    for (auto const& c : cases) {
        FSurf& b = set.Face(c.loops);
        EXPECT_EQ(a.IsEqual(b), c.equal) << c.loops[0][0] << c.loops[0][1];
        EXPECT_EQ(b.IsEqual(a), c.equal);
    }
    FSurf empty(set.pts);
    EXPECT_FALSE(a.IsEqual(empty));
    EXPECT_FALSE(empty.IsEqual(a));
}

// ---- Polygon to face
// -------------------------------------------------------------------------------

TEST(FSurfAllocPolygon, TriangleOfNewLines) {
    SquareSet set;
    Pol tri(set.pts, Arr({0, 1, 2}));
    auto topo = MakeTopo(set.surfs, set.pts);
    FSurf f(set.pts);
    f.AllocPolygon(tri, *topo);
    ASSERT_EQ(f.IhCount(), 1);
    ASSERT_EQ(f.EdgCount(0), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f[0][k]->Count(), 2);
    DynamicArray<int> idx;
    f.ExportPnt(idx, 0);
    EXPECT_EQ(Vec(idx), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(f.loops[0]->IsIhClosedLocked());
}

TEST(FSurfAllocPolygon, ReusesACurvedNeighbourEdgeAndHoles) {
    SquareSet set;
    // A neighbour face whose edge from 1 to 2 bulges out: 1 -> m -> 2 (quadratic).
    int const m = AddPts(set.pts, {{5, 2, 0}, {6, 0, 0}});
    FSurf* nb = new FSurf(set.pts);
    NurbsCurve<double>* l = nb->AddEmptyCurM(1);
    DynamicArray<Vec3<double>> cp;
    cp.Add(V3(4, 0, 0), 3);
    cp.Add(V3(5, 2, 0), 3);
    cp.Add(V3(4, 4, 0), 3);
    auto* bulge = new BSplineSegment<double>(cp, e_p2, false);
    bulge->PM(0).ChangeCpPnt(V3(4, 0, 0), 1);
    bulge->PM(1).ChangeCpPnt(V3(5, 2, 0), m);
    bulge->PM(2).ChangeCpPnt(V3(4, 4, 0), 2);
    l->SegM().m_items = MoveItemToCont(l->SegM().m_items, l->SegM().m_count, l->SegM().m_capacity,
                                       static_cast<Seg*>(bulge), 2);
    for (auto* s :
         {new LineSegment<double>(set.pts, 2, m + 1), new LineSegment<double>(set.pts, m + 1, 1)})
        l->SegM().m_items = MoveItemToCont(l->SegM().m_items, l->SegM().m_count,
                                           l->SegM().m_capacity, static_cast<Seg*>(s), 3);
    l->m_closed = true;
    set.surfs.m_items = MoveItemToCont(set.surfs.m_items, set.surfs.m_count, set.surfs.m_capacity,
                                       static_cast<Surf*>(nb), 4);
    auto topo = MakeTopo(set.surfs, set.pts);

    Container<DynamicArray<int>> loops;
    loops.AllocNew(2);
    *loops[0] = Arr({0, 1, 2, 3});
    *loops[1] = Arr({4, 5, 6, 7});
    Pol pol(set.pts, loops, 1e-10);
    FSurf f(set.pts);
    f.AllocPolygon(pol, *topo);
    ASSERT_EQ(f.IhCount(), 2);
    ASSERT_EQ(f.EdgCount(0), 4);
    // The polygon edge 1 -> 2 took the neighbour's curved edge 1 -> m -> 2.
    int curved = -1;
    for (int k = 0; k < 4; ++k)
        if (f[0][k]->Count() == 3) curved = k;
    ASSERT_GE(curved, 0);
    EXPECT_EQ(f[0][curved]->Pnt(1), m);
    for (int ih = 0; ih < 2; ++ih) {
        int const n = f.EdgCount(ih);
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(f[ih][k]->Pnt(f[ih][k]->Count() - 1), f[ih][(k + 1) % n]->Pnt(0));
    }
    EXPECT_EQ(f.EdgCount(1), 4);
}

// ---- Mapped patch loops -------------------------------------------------------------------------

TEST(FSurfPatch, RejectsAndCloses) {
    SquareSet set;
    Points<double> target;
    FSurf f(target);
    Remap<double> map(target, set.pts, e_RemapCopyAll);
    Container<Seg> none;
    EXPECT_FALSE(f.AllocPatchRemap(map, none));
    Container<Seg> one;
    one.m_items = MoveItemToCont(one.m_items, one.m_count, one.m_capacity,
                                 static_cast<Seg*>(new LineSegment<double>(set.pts, 0, 1)), 1);
    EXPECT_FALSE(f.AllocPatchRemap(map, one));
    EXPECT_EQ(f.IhCount(), 0);

    // An open chain 0 -> 1 -> 2 is closed by a line back to its start.
    Container<Seg> open;
    open.m_items = MoveItemToCont(open.m_items, open.m_count, open.m_capacity,
                                  static_cast<Seg*>(new LineSegment<double>(set.pts, 0, 1)), 2);
    open.m_items = MoveItemToCont(open.m_items, open.m_count, open.m_capacity,
                                  static_cast<Seg*>(new LineSegment<double>(set.pts, 1, 2)), 2);
    ASSERT_TRUE(f.AllocPatchRemap(map, open));
    ASSERT_EQ(f.IhCount(), 1);
    EXPECT_EQ(f.EdgCount(0), 3);
    EXPECT_EQ(target.Length(), 3);
    EXPECT_EQ(f[0][2]->Pnt(1), f[0][0]->Pnt(0));
    EXPECT_EQ(Pos(target, f[0][1]->Pnt(1)).y, 4.0);

    // A closed chain stays as it is.
    Container<Seg> closed;
    LineLoop(closed, set.pts, {4, 5, 6, 7});
    ASSERT_TRUE(f.AllocPatchRemap(map, closed));
    EXPECT_EQ(f.EdgCount(1), 4);
    EXPECT_EQ(target.Length(), 7);
}

// ---- Extruded planar regions --------------------------------------------------------------------

TEST(FSurfExtrudeRegion, ZeroLengthGivesTheMovedBaseOnly) {
    SquareSet set;
    Container<Container<Seg>> loops;
    loops.AllocNew(1);
    LineLoop(*loops[0], set.pts, {0, 1, 2, 3});
    Container<Surf> out;
    FSurf::Extrude(out, set.pts, loops, V3(0, 0, 1), 0.0, 2.0, 7);
    ASSERT_EQ(out.Length(), 1);
    FSurf& base = static_cast<FSurf&>(*out[0]);
    EXPECT_EQ(base.matI, 7);
    V3 p;
    base[0][0]->CalcCp(p, 0);
    EXPECT_EQ(p.z, 2.0);
    V3 n;
    ASSERT_TRUE(base.CalcNorm(n));
    EXPECT_NEAR(n.z, 1.0, 1e-12); // not aligned
    Container<Container<Seg>> empty;
    FSurf::Extrude(out, set.pts, empty, V3(0, 0, 1), 1.0, 0.0, 7);
    EXPECT_EQ(out.Length(), 1);
}

TEST(FSurfExtrudeRegion, CapsFaceAwayFromTheSolid) {
    struct Case {
        double length;
        double baseNz;
        double topZ;
    } const cases[] = {{3.0, -1.0, 3.0}, {-3.0, 1.0, -3.0}};
    for (auto const& c : cases) {
        SquareSet set;
        Container<Container<Seg>> loops;
        loops.AllocNew(2);
        LineLoop(*loops[0], set.pts, {0, 1, 2, 3});
        LineLoop(*loops[1], set.pts, {4, 5, 6, 7});
        int const before = set.pts.Length();
        Container<Surf> out;
        FSurf::Extrude(out, set.pts, loops, V3(0, 0, 1), c.length, 0.0, 2);
        // Eight walls (four along the outline, four along the hole), then the top cap and the
        // base cap.
        ASSERT_EQ(out.Length(), 10);
        FSurf& top = static_cast<FSurf&>(*out[8]);
        FSurf& base = static_cast<FSurf&>(*out[9]);
        EXPECT_EQ(top.IhCount(), 2);
        EXPECT_EQ(base.IhCount(), 2);
        EXPECT_EQ(top.matI, 2);
        // The top cap has its own 8 new points at the far level; the base keeps the set's.
        EXPECT_EQ(set.pts.Length(), before + 8);
        DynamicArray<int> t0;
        top.ExportPnt(t0, 0);
        for (int k = 0; k < t0.Length(); ++k) {
            EXPECT_GE(t0[k], before);
            EXPECT_EQ(Pos(set.pts, t0[k]).z, c.topZ);
        }
        DynamicArray<int> b1;
        base.ExportPnt(b1, 1);
        for (int k = 0; k < b1.Length(); ++k) EXPECT_LT(b1[k], before);
        V3 nb;
        V3 nt;
        ASSERT_TRUE(base.CalcNorm(nb));
        ASSERT_TRUE(top.CalcNorm(nt));
        EXPECT_NEAR(nb.z, c.baseNz, 1e-12) << c.length;
        EXPECT_NEAR(nt.z, -c.baseNz, 1e-12) << c.length;
    }
}

// ---- Picked edge points -------------------------------------------------------------------------

TEST(FSurfIncludePicks, ThreePicksOnOneLine) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
    int const q = AddPts(set.pts, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    PickLists picks;
    picks.AllocNew(2); // the hole's list stays empty
    // Out of order on purpose: the parameters decide.
    AddPick(*picks[0], 0, q + 2, 0.75);
    AddPick(*picks[0], 0, q, 0.25);
    AddPick(*picks[0], 0, q + 1, 0.5);
    AddPick(*picks[0], 0, q, 0.5); // a second pick at 0.5: the first one there wins
    AddPick(*picks[0], 1, q, 0.0); // at the start of segment 1: nothing
    AddPick(*picks[0], 2, q, 1.0); // at the end of segment 2: nothing
    NurbsCurve<double> const* hole = f.loops[1];
    f.IncludePicks(set.pts, picks);
    EXPECT_EQ(f.loops[1], hole); // moved over unchanged
    ASSERT_EQ(f.EdgCount(0), 7);
    std::vector<int> const ends[] = {{0, q}, {q, q + 1}, {q + 1, q + 2}, {q + 2, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f[0][k]->Pnt(0), ends[k][0]) << k;
        EXPECT_EQ(f[0][k]->Pnt(f[0][k]->Count() - 1), ends[k][1]) << k;
    }
    EXPECT_EQ(f[0][4]->Pnt(0), 1);
    f.RefreshNoPnt(set.pts);
    f.RefreshBoxRecur();
    EXPECT_NEAR(LoopArea(f, 0), 16.0, 1e-12);
}

TEST(FSurfIncludePicks, TwoPicksOnAFullCircle) {
    Points<double> pts;
    DynamicArray<Vec3<double>> ring;
    for (int k = 0; k < 8; ++k) {
        double const a = 2.0 * std::numbers::pi * k / 8.0;
        ring.Add(V3(std::cos(a), std::sin(a), 0.0), 8);
    }
    Container<Seg> segs;
    segs.m_items =
        MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity,
                       static_cast<Seg*>(new BSplineSegment<double>(ring, e_p3, true)), 1);
    ASSERT_TRUE(segs[0]->m_closed);
    FSurf f(pts, segs);
    f.RefreshNoPnt(pts);
    Seg const& circle = *f[0][0];
    std::unique_ptr<Seg> keep(circle.Clone());
    Seg const& curve = *keep;
    V3 pa;
    V3 pb;
    double const ta = circle.StartT() + 0.3 * (circle.EndT() - circle.StartT());
    double const tb = circle.StartT() + 0.7 * (circle.EndT() - circle.StartT());
    circle.CalcPnt(pa, ta);
    circle.CalcPnt(pb, tb);
    int const a = pts.AddPoint(pa, 2);
    int const b = pts.AddPoint(pb, 2);
    PickLists picks;
    picks.AllocNew(1);
    AddPick(*picks[0], 0, b, tb);
    AddPick(*picks[0], 0, a, ta);
    f.IncludePicks(pts, picks);
    ASSERT_EQ(f.EdgCount(0), 2);
    // Each piece starts at one inserted point and ends at the other.
    EXPECT_EQ(f[0][0]->Pnt(0), a);
    EXPECT_EQ(f[0][0]->Pnt(f[0][0]->Count() - 1), b);
    EXPECT_EQ(f[0][1]->Pnt(0), b);
    EXPECT_EQ(f[0][1]->Pnt(f[0][1]->Count() - 1), a);
    // The pieces still follow the closed curve: their middles lie on it, one on each side.
    for (int k = 0; k < 2; ++k) {
        V3 mid;
        f[0][k]->CalcPnt(mid, f[0][k]->MidT());
        double best = 1e300;
        for (int s = 0; s <= 2000; ++s) {
            V3 q;
            curve.CalcPnt(q, curve.StartT() + (curve.EndT() - curve.StartT()) * s / 2000.0);
            best = std::min(best, (q - mid).Length());
        }
        EXPECT_LT(best, 2e-3) << k;
    }
}

TEST(FSurfIncludePicks, BadPicksInsertNothing) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    PickLists picks;
    picks.AllocNew(3);               // more lists than loops
    AddPick(*picks[0], 0, 999, 0.5); // no such stored point
    AddPick(*picks[0], 1, 4, 1.5);   // off the segment
    AddPick(*picks[0], 9, 4, 0.5);   // no such segment
    f.IncludePicks(set.pts, picks);
    EXPECT_EQ(f.EdgCount(0), 4);
    f.RefreshNoPnt(set.pts); // the rebuilt loop is closed again by the owner's refresh
    DynamicArray<int> idx;
    f.ExportPnt(idx, 0);
    EXPECT_EQ(Vec(idx), (std::vector<int>{0, 1, 2, 3}));
}

// ---- Freezing ---------------------------------------------------------------------------------

TEST(FSurfFreeze, CoversTheFaceWithItsHole) {
    for (int div : {1, 2, 5}) {
        SquareSet set;
        FSurf& f = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
        f.SetElemSketchMat(8, 9, 10);
        auto topo = MakeTopo(set.surfs, set.pts);
        Container<Pol> out;
        Container<DynamicArray<int>> edgPnts;
        f.Freeze(out, set.pts, edgPnts, *topo, div);
        ASSERT_EQ(out.Length(), 1);
        Pol& pol = *out[0];
        EXPECT_EQ(pol.m_elemI, 8);
        EXPECT_EQ(pol.m_sketchColor, 9);
        EXPECT_EQ(pol.m_matI, 10);
        EXPECT_EQ(pol.m_extraI, 0);
        EXPECT_EQ(edgPnts.Length(), 8);
        EXPECT_EQ(set.pts.Length(), 8); // straight edges add no point
        EXPECT_NEAR(TriArea(pol, set.pts), 12.0, 1e-9) << div;
    }
}

TEST(FSurfFreeze, NeighboursShareTheirEdgePoints) {
    SquareSet set;
    int const b = AddPts(set.pts, {{8, 0, 0}, {8, 4, 0}, {6, 2, 0}});
    FSurf& left = set.Face({{0, 1, 2, 3}});
    // The right face's edge 2 -> 1 is a curve bulging into the right face: 2 -> c -> 1.
    FSurf* right = new FSurf(set.pts);
    NurbsCurve<double>* l = right->AddEmptyCurM(1);
    auto add = [&](Seg* s) {
        l->SegM().m_items =
            MoveItemToCont(l->SegM().m_items, l->SegM().m_count, l->SegM().m_capacity, s, 4);
    };
    add(new LineSegment<double>(set.pts, 1, b));
    add(new LineSegment<double>(set.pts, b, b + 1));
    add(new LineSegment<double>(set.pts, b + 1, 2));
    DynamicArray<Vec3<double>> cp;
    cp.Add(V3(4, 4, 0), 3);
    cp.Add(V3(6, 2, 0), 3);
    cp.Add(V3(4, 0, 0), 3);
    auto* bulge = new BSplineSegment<double>(cp, e_p2, false);
    bulge->PM(0).ChangeCpPnt(V3(4, 4, 0), 2);
    bulge->PM(1).ChangeCpPnt(V3(6, 2, 0), b + 2);
    bulge->PM(2).ChangeCpPnt(V3(4, 0, 0), 1);
    add(bulge);
    l->m_closed = true;
    right->RefreshBoxRecur();
    set.surfs.m_items = MoveItemToCont(set.surfs.m_items, set.surfs.m_count, set.surfs.m_capacity,
                                       static_cast<Surf*>(right), 4);
    // The left face's edge 1 -> 2 is the same curve (reversed).
    left.RefineEdge(set.pts, *bulge, IhPntI{0, 1});
    ASSERT_EQ(left[0][1]->Count(), 3);
    auto topo = MakeTopo(set.surfs, set.pts);
    Container<Pol> out;
    Container<DynamicArray<int>> edgPnts;
    int const before = set.pts.Length();
    left.Freeze(out, set.pts, edgPnts, *topo, 4);
    int const afterLeft = set.pts.Length();
    EXPECT_GT(afterLeft, before);
    right->Freeze(out, set.pts, edgPnts, *topo, 4);
    EXPECT_EQ(set.pts.Length(), afterLeft); // the shared curve's points are reused
    ASSERT_EQ(out.Length(), 2);
    // Independent areas: the bulge (a parabola arc with chord 4 and control height 2) adds
    // 2/3 * 4 * (2/2) to the left square and takes it from the right one.
    double const lens = 2.0 / 3.0 * 4.0 * 1.0;
    double const a0 = TriArea(*out[0], set.pts);
    double const a1 = TriArea(*out[1], set.pts);
    EXPECT_NEAR(a0 + a1, 32.0, 1e-9);
    EXPECT_NEAR(a0, 16.0 + lens, 0.15);
    EXPECT_GT(a0, 16.0);
    // Every frozen point of the shared curve appears in both polygons.
    for (int p = before; p < afterLeft; ++p) {
        int uses = 0;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < out[k]->m_polPnt.Length(); ++j)
                if (out[k]->m_polPnt[j] == p) ++uses;
        EXPECT_EQ(uses, 2) << p;
    }
}

TEST(FSurfFreeze, UnknownSegmentsAddNothing) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    Container<Surf> none;
    auto topo = MakeTopo(none, set.pts); // a topology that knows no edge
    Container<Pol> out;
    Container<DynamicArray<int>> edgPnts;
    f.Freeze(out, set.pts, edgPnts, *topo, 2);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_EQ(out[0]->m_polPnt.Length(), 0);
    FSurf empty(set.pts);
    empty.Freeze(out, set.pts, edgPnts, *topo, 2);
    EXPECT_EQ(out.Length(), 1);
}

// ---- Extruding a selection ----------------------------------------------------------------------

TEST(FSurfExtrude, OffsetFaceSharesEdgesWithItsNeighbour) {
    SquareSet set;
    int const b = AddPts(set.pts, {{8, 0, 0}, {8, 4, 0}});
    FSurf& left = set.Face({{0, 1, 2, 3}});
    FSurf& right = set.Face({{1, b, b + 1, 2}});
    left.matI = 4;
    auto topo = MakeTopo(set.surfs, set.pts);
    DynamicArray<BRay<double>> rays;
    UpRays(rays, set.pts);
    DynamicArray<bool> sel;
    sel.Add(true, 2);
    sel.Add(true, 2);
    Points<double> target;
    target.Copy(set.pts);
    Remap<double> map(target, set.pts, e_RemapCopyAll);
    Container<Surf> out;
    Container<Seg> farEdg;
    EXPECT_TRUE(left.Extrude(out, map, farEdg, *topo, sel, rays, 2.0, 2));
    int const rightAt = out.Length();
    EXPECT_TRUE(right.Extrude(out, map, farEdg, *topo, sel, rays, 2.0, 2));
    // Each face gives its far face, then a wall on each of its three edges that bound the
    // selection (the shared edge gets none).
    ASSERT_EQ(rightAt, 4);
    ASSERT_EQ(out.Length(), 8);
    FSurf& l2 = static_cast<FSurf&>(*out[0]);
    FSurf& r2 = static_cast<FSurf&>(*out[rightAt]);
    EXPECT_EQ(l2.matI, 4);
    EXPECT_EQ(&l2.Points(), &target);
    ASSERT_EQ(l2.EdgCount(0), 4);
    ASSERT_EQ(r2.EdgCount(0), 4);
    // All far points lie at z = 2; the shared edge 1-2 uses the same new points in both.
    DynamicArray<int> li;
    DynamicArray<int> ri;
    l2.ExportPnt(li, 0);
    r2.ExportPnt(ri, 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Pos(target, li[k]).z, 2.0);
        EXPECT_EQ(Pos(target, ri[k]).z, 2.0);
    }
    EXPECT_EQ(ri[0], li[1]);
    EXPECT_EQ(ri[3], li[2]);
    // Six far points in all: the two of the shared edge are made once.
    std::set<int> far(li.m_buffer, li.m_buffer + li.Length());
    far.insert(ri.m_buffer, ri.m_buffer + ri.Length());
    EXPECT_EQ(far.size(), 6u);
    for (int p : far) EXPECT_GE(p, set.pts.Length());
    EXPECT_NE(farEdg.Length(), 0);
}

TEST(FSurfExtrude, AWallOnASharedEdgeMakesTheResultFalse) {
    SquareSet set;
    int const b = AddPts(set.pts, {{8, 0, 0}, {8, 4, 0}});
    FSurf& left = set.Face({{0, 1, 2, 3}});
    set.Face({{1, b, b + 1, 2}});
    auto topo = MakeTopo(set.surfs, set.pts);
    DynamicArray<BRay<double>> rays;
    UpRays(rays, set.pts);
    DynamicArray<bool> sel;
    sel.Add(true, 2);
    sel.Add(false, 2); // only the left face: its edge 1-2 bounds the selection
    Points<double> target;
    target.Copy(set.pts);
    Remap<double> map(target, set.pts, e_RemapCopyAll);
    Container<Surf> out;
    Container<Seg> farEdg;
    EXPECT_FALSE(left.Extrude(out, map, farEdg, *topo, sel, rays, 1.0, 1));
    // The far face and a wall on each of the four edges that bound the selection.
    EXPECT_EQ(out.Length(), 5);
}

// ---- Iso points and normals
// ------------------------------------------------------------------------

TEST(FSurfIso, OneEntryPerControlPoint) {
    SquareSet set;
    // Segment k starts at point (k + 1) mod 4, so edge and point numbers differ.
    FSurf& f = set.Face({{1, 2, 3, 0}});
    Container<Container<Pair<SIEP, BRay<double>>>> out;
    out.ReAllocNull(set.pts.Length());
    f.CalcIsoPntNorm(out, 5);
    for (int p = 0; p < 4; ++p) {
        ASSERT_NE(out[p], nullptr) << p;
        ASSERT_EQ(out[p]->Length(), 1) << p;
        Pair<SIEP, BRay<double>> const& e = *(*out[p])[0];
        EXPECT_EQ(e.key.m_elem, 5);
        EXPECT_EQ(e.key.m_zero, 0);
        EXPECT_EQ(e.key.m_border, (p + 3) % 4);
        EXPECT_EQ(e.key.m_pos, p);
        EXPECT_EQ(e.value.origin.x, Pos(set.pts, p).x);
        EXPECT_EQ(e.value.origin.y, Pos(set.pts, p).y);
        EXPECT_NEAR(e.value.direction.z, 1.0, 1e-12);
    }
    EXPECT_EQ(out[4], nullptr);
    // A point list shorter than the store: the points it has no slot for are left out.
    Container<Container<Pair<SIEP, BRay<double>>>> few;
    few.ReAllocNull(2);
    f.CalcIsoPntNorm(few, 0);
    EXPECT_EQ(few.Length(), 2);
}
