// Rounded corners over hand-made roundings: which case a vertex falls into (two, three or four
// edges, how many rounded), what the corner adds (flat faces, patches, welds), where the new
// pieces sit (on the roundings' end points, sharing their stored points), the corner point's
// copy into the output, the corner links and Draw.

#include "RoundCornKit.h"

#include "mesh/polys/FSurf.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace rcornkit;

constexpr double c_roundCornTol = 1e-9;
constexpr double c_r = 0.2;

// RCornCube corner at the origin with its three edges.
struct CubeCorner {
    RCornCube cube;
    int O = RCornCube::P(0, 0, 0);
    int X = RCornCube::P(1, 0, 0);
    int Y = RCornCube::P(0, 1, 0);
    int Z = RCornCube::P(0, 0, 1);
    std::unique_ptr<World> w;

    // Picks the edges to X (0), Y (1) and Z (2) named in picked.
    explicit CubeCorner(std::vector<int> const& picked = {0, 1, 2}) {
        ESurPick<double> const all[3] = {PickEdge(cube.polys, RCornCube::Front, O, X),
                                         PickEdge(cube.polys, RCornCube::Bottom, O, Y),
                                         PickEdge(cube.polys, RCornCube::Left, O, Z)};
        std::vector<ESurPick<double>> picks;
        for (int k : picked) picks.push_back(all[k]);
        w = std::make_unique<World>(cube, picks, c_r);
    }
    SEdg* EX() { return w->Edge(O, X); }
    SEdg* EY() { return w->Edge(O, Y); }
    SEdg* EZ() { return w->Edge(O, Z); }
    // The corner's point: the front face's point at the origin.
    SPnt* Pnt() { return w->mesh.PntOf(O, X); }
    // The edges around the origin in the order the corner sees them.
    std::vector<SEdg*> Ring() {
        DynamicArray<SEdg*> e;
        Pnt()->ExportInnerEdgsAcw(e);
        std::vector<SEdg*> v;
        for (int k = 0; k < e.Length(); ++k) v.push_back(e[k]);
        return v;
    }
    int Out(V3 const& p) { return OutPnt(w->out.m_pnts, p); }
};

// An offset polygon that records the corner requests it gets.
class RecOPol : public opolkit::TestOPol {
public:
    bool answer = false;
    int calls = 0;
    int pointIndex = -2;
    BaseSegment<double> const* rail = nullptr;
    Container<NurbsCurve<double>>* curves = nullptr;
    using TestOPol::TestOPol;
    bool RoundCorner(Remap<double>&, Container<NurbsCurve<double>>& c, int p,
                     BaseSegment<double> const& r) override {
        ++calls;
        curves = &c;
        pointIndex = p;
        rail = &r;
        return answer;
    }
};

// ---- Three edges -------------------------------------------------------------------------

TEST(RoundCorn, CubeCornerThreeChamfersGiveOneFlatTriangle) {
    CubeCorner c;
    std::vector<SEdg*> const all{c.EX(), c.EY(), c.EZ()};
    ASSERT_EQ(c.Ring().size(), 3u);
    c.w->Start(all);
    for (SEdg* e : all) c.w->Chamfer(*e, all);
    int const before = c.w->out.m_pnts.Length();

    RoundCorn corner(c.w->remap, *c.Pnt(), 1e-6, 8);
    EXPECT_EQ(corner.patches.Length(), 0);
    ASSERT_EQ(corner.faces.Length(), 1);
    NurbsCurve<double> const& f = *corner.faces[0];
    EXPECT_EQ(f.SegCount(), 3);
    EXPECT_TRUE(f.CalcClosedLocked());
    // The triangle runs through the chamfers' corner points, the very stored points.
    int const a = c.Out(V3(c_r, c_r, 0));
    int const b = c.Out(V3(c_r, 0, c_r));
    int const d = c.Out(V3(0, c_r, c_r));
    EXPECT_EQ(c.w->out.m_pnts.Length(), before); // nothing new: the corners existed
    EXPECT_TRUE(SameCycle(LoopPnts(f), {a, b, d}));
    // Every side of the triangle joins the ends of one chamfer's boundary at the corner.
    for (SEdg* e : all) {
        BaseSegment<double> const* s = e->roundEdg.m_obj->Seg(*c.Pnt());
        ASSERT_NE(s, nullptr);
        std::vector<int> const t = LoopPnts(f);
        EXPECT_NE(std::find(t.begin(), t.end(), FirstPnt(*s)), t.end());
        EXPECT_NE(std::find(t.begin(), t.end(), LastPnt(*s)), t.end());
    }
}

TEST(RoundCorn, CubeCornerThreeFilletsGiveOneThreeSidedPatch) {
    CubeCorner c;
    std::vector<SEdg*> const all{c.EX(), c.EY(), c.EZ()};
    c.w->Start(all);
    for (SEdg* e : all) c.w->Fillet(*e, all);
    SPnt& p = *c.Pnt();
    std::vector<SEdg*> const ring = c.Ring();
    ASSERT_EQ(ring.size(), 3u);

    RoundCorn corner(c.w->remap, p, 1e-6, 8);
    EXPECT_EQ(corner.faces.Length(), 0);
    ASSERT_EQ(corner.patches.Length(), 1);
    NurbsSurface<double> const& s = *corner.patches[0];
    ASSERT_GE(s.CountU(), 2);
    ASSERT_GE(s.CountV(), 2);
    int const lu = s.CountU() - 1;
    int const lv = s.CountV() - 1;
    // Equal radii: the first edge of the ring leads. Row v = 0 is its boundary reversed, the
    // far row collapses onto the first point of the second rounding's boundary.
    BaseSegment<double> const& sb = *ring[0]->roundEdg.m_obj->Seg(p);
    BaseSegment<double> const& sc = *ring[1]->roundEdg.m_obj->Seg(p);
    BaseSegment<double> const& sd = *ring[2]->roundEdg.m_obj->Seg(p);
    EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, LastPnt(sb));
    EXPECT_EQ(s.m_cp_grid[lu][0].m_pnt, FirstPnt(sb));
    EXPECT_EQ(s.m_cp_grid[0][lv].m_pnt, FirstPnt(sc));
    EXPECT_EQ(s.m_cp_grid[lu][lv].m_pnt, FirstPnt(sc));
    Points<double> const& out = c.w->out.m_pnts;
    for (int u = 0; u <= lu; ++u)
        EXPECT_LT(s.m_cp_grid[u][lv].CalcCp().Dist(Pos(out, FirstPnt(sc))), c_roundCornTol);
    // The other two sides are the other two boundaries: their end points are the patch's.
    EXPECT_EQ(FirstPnt(sd), LastPnt(sb));
    EXPECT_EQ(LastPnt(sd), FirstPnt(sc));
    EXPECT_EQ(LastPnt(sc), FirstPnt(sb));
    // Geometry: the patch's corners are the three rail corners of the cube corner.
    std::vector<int> corners{s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[lu][0].m_pnt,
                             s.m_cp_grid[lu][lv].m_pnt};
    EXPECT_TRUE(SameCycle(
        corners, {c.Out(V3(c_r, c_r, 0)), c.Out(V3(c_r, 0, c_r)), c.Out(V3(0, c_r, c_r))}));
    // The surface passes through its corners and along the lead boundary.
    V3 q;
    s.CalcPnt(q, s.m_knot_u[0], s.m_knot_v[0]);
    EXPECT_LT(q.Dist(Pos(out, LastPnt(sb))), 1e-7);
}

TEST(RoundCorn, ThreeStraightPatchEndsGiveOneProperTriangle) {
    // Ruled strips (a chamfer along curved rails) end in straight two-point boundaries that
    // run the way patch boundaries do: each starts where the one after it in the ring ends.
    // The triangle still takes three distinct corners.
    CubeCorner c;
    std::vector<SEdg*> const all{c.EX(), c.EY(), c.EZ()};
    c.w->Start(all);
    for (SEdg* e : all) c.w->Fillet(*e, all, true);
    SPnt& p = *c.Pnt();
    std::vector<SEdg*> const ring = c.Ring();
    for (int k = 0; k < 3; ++k) {
        BaseSegment<double> const& s = *ring[k]->roundEdg.m_obj->Seg(p);
        ASSERT_EQ(s.Count(), 2);
        EXPECT_EQ(LastPnt(*ring[(k + 1) % 3]->roundEdg.m_obj->Seg(p)), FirstPnt(s));
    }
    RoundCorn corner(c.w->remap, p, 1e-6, 8);
    EXPECT_EQ(corner.patches.Length(), 0);
    ASSERT_EQ(corner.faces.Length(), 1);
    EXPECT_EQ(corner.faces[0]->SegCount(), 3);
    EXPECT_TRUE(
        SameCycle(LoopPnts(*corner.faces[0]),
                  {c.Out(V3(c_r, c_r, 0)), c.Out(V3(c_r, 0, c_r)), c.Out(V3(0, c_r, c_r))}));
}

TEST(RoundCorn, SmallestRadiusLeadsTheThreeSidedPatch) {
    struct Case {
        double r[3];
        int lead;
    };
    Case const cases[] = {
        {{0.2, 0.2, 0.2}, 0}, {{0.3, 0.2, 0.25}, 1},  {{0.3, 0.25, 0.2}, 2},  {{0.2, 0.3, 0.2}, 0},
        {{0.3, 0.2, 0.2}, 1}, {{0.25, 0.3, 0.15}, 2}, {{0.15, 0.3, 0.25}, 0},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.lead);
        CubeCorner c;
        std::vector<SEdg*> const ring = c.Ring();
        ASSERT_EQ(ring.size(), 3u);
        for (int i = 0; i < 3; ++i) ring[i]->hnd.m_obj->value = k.r[i];
        c.w->Start(ring);
        for (SEdg* e : ring) c.w->Fillet(*e, ring);
        SPnt& p = *c.Pnt();
        RoundCorn corner(c.w->remap, p, 1e-6, 8);
        ASSERT_EQ(corner.patches.Length(), 1);
        NurbsSurface<double> const& s = *corner.patches[0];
        int const lu = s.CountU() - 1;
        int const lv = s.CountV() - 1;
        BaseSegment<double> const& sb = *ring[k.lead]->roundEdg.m_obj->Seg(p);
        BaseSegment<double> const& sc = *ring[(k.lead + 1) % 3]->roundEdg.m_obj->Seg(p);
        EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, LastPnt(sb));
        EXPECT_EQ(s.m_cp_grid[lu][0].m_pnt, FirstPnt(sb));
        EXPECT_EQ(s.m_cp_grid[lu][lv].m_pnt, FirstPnt(sc));
    }
}

TEST(RoundCorn, ThreeEdgesWithAnEmptyRoundingAddNothing) {
    CubeCorner c;
    std::vector<SEdg*> const all{c.EX(), c.EY(), c.EZ()};
    c.w->Start(all);
    c.w->Fillet(*c.EX(), all);
    c.w->Fillet(*c.EY(), all); // EZ's rounding stays without boundary
    RoundCorn corner(c.w->remap, *c.Pnt(), 1e-6, 8);
    EXPECT_EQ(corner.patches.Length(), 0);
    EXPECT_EQ(corner.faces.Length(), 0);
}

TEST(RoundCorn, TwoRoundedOfThreeAreWelded) {
    CubeCorner c({0, 2});
    std::vector<SEdg*> const two{c.EX(), c.EZ()};
    c.w->Start(two);
    NurbsSurface<double>* px = c.w->Fillet(*c.EX(), two);
    NurbsSurface<double>* pz = c.w->Fillet(*c.EZ(), two);
    SPnt& p = *c.Pnt();
    // The end boundary at the corner in its own direction: edge 3 (row u = 0, v falling) at
    // the edge's start, edge 1 (the last row, v rising) at its end.
    auto row = [&](SEdg* e, NurbsSurface<double>* s) { return EndRow(*e->roundEdg.m_obj, *s, p); };
    std::vector<int> const bx = row(c.EX(), px);
    std::vector<int> const bz = row(c.EZ(), pz);
    ASSERT_NE(bx, bz);
    int const before = c.w->out.m_pnts.Length();

    RoundCorn corner(c.w->remap, p, 1e-6, 8);
    EXPECT_EQ(corner.patches.Length(), 0);
    EXPECT_EQ(corner.faces.Length(), 0);
    EXPECT_EQ(c.w->out.m_pnts.Length(), before); // no corner point was needed
    // The two end boundaries now name the same stored points, in opposite order.
    std::vector<int> ax = row(c.EX(), px);
    std::vector<int> const az = row(c.EZ(), pz);
    std::reverse(ax.begin(), ax.end());
    EXPECT_EQ(ax, az);
}

TEST(RoundCorn, OneRoundedOfThreeAsksTheFaceAcrossThenClosesWithATriangle) {
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        CubeCorner c({0});
        std::vector<SEdg*> const one{c.EX()};
        c.w->Rounding(*c.EX());
        // Every polygon records the requests it gets.
        for (int k = 0; k < c.w->mesh.mesh.spols.Length(); ++k) {
            SPol& pol = *c.w->mesh.mesh.spols[k];
            auto* rec = new RecOPol(pol);
            rec->answer = answer;
            pol.opol.m_obj = rec;
        }
        c.w->Start(one);
        c.w->Chamfer(*c.EX(), one);
        SPnt& p = *c.Pnt();
        int const before = c.w->out.m_pnts.Length();
        RoundCorn corner(c.w->remap, p, 1e-6, 8);
        // Only the face across the corner from the rounded edge (x = 0) was asked.
        for (int k = 0; k < c.w->mesh.mesh.spols.Length(); ++k) {
            SPol& pol = *c.w->mesh.mesh.spols[k];
            auto* rec = static_cast<RecOPol*>(pol.opol.m_obj);
            bool const left = pol.surf == c.cube.polys.m_surfs[RCornCube::Left];
            EXPECT_EQ(rec->calls, left ? 1 : 0);
            if (!left) continue;
            EXPECT_EQ(rec->pointIndex, c.O);
            EXPECT_EQ(rec->rail, c.EX()->roundEdg.m_obj->Seg(p));
            EXPECT_EQ(rec->curves, &corner.faces);
        }
        EXPECT_EQ(corner.patches.Length(), 0);
        if (answer) {
            EXPECT_EQ(corner.faces.Length(), 0);
            EXPECT_EQ(c.w->out.m_pnts.Length(), before);
            continue;
        }
        // Refused: the triangle against the corner point, copied into the output.
        ASSERT_EQ(corner.faces.Length(), 1);
        EXPECT_EQ(c.w->out.m_pnts.Length(), before + 1);
        int const o = c.w->remap.m_map[c.O];
        ExpectPos(c.w->out.m_pnts, o, V3(0, 0, 0));
        BaseSegment<double> const& s = *c.EX()->roundEdg.m_obj->Seg(p);
        EXPECT_TRUE(SameCycle(LoopPnts(*corner.faces[0]), {FirstPnt(s), LastPnt(s), o}));
    }
}

// ---- Two edges ---------------------------------------------------------------------------

struct LensCorner {
    Lens lens;
    std::unique_ptr<World> w;
    explicit LensCorner(std::vector<ESurPick<double>> const& picks) {
        w = std::make_unique<World>(lens, picks, c_r);
    }
};

TEST(RoundCorn, TwoEdgeCornerWithOneRoundedClosesWithATriangleFacingAlongTheEdge) {
    // The chamfer's boundary at the corner either way round: the triangle is turned so that
    // its normal never points back against the edge's tangent away from the corner.
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        LensCorner c({PickEdge(Lens().polys, 0, 0, 1)});
        SEdg* e = c.w->Edge(0, 1);
        ASSERT_NE(e, nullptr);
        SPnt* p = c.w->mesh.PntOf(0, 1);
        ASSERT_NE(p, nullptr);
        DynamicArray<SEdg*> ring;
        p->ExportInnerEdgsAcw(ring);
        ASSERT_EQ(ring.Length(), 2);
        c.w->Start({e});
        bool const atStart = e->seg.m_obj->Pnt(0) == 0;
        V3 const a0(0.2, 0.3, 0.0), b0(0.2, 0.0, 0.3), a1(1.0, 0.3, 0.0), b1(1.0, 0.0, 0.3);
        V3 ra = flip ? b0 : a0, fa = flip ? a0 : b0, rb = flip ? b1 : a1, fb = flip ? a1 : b1;
        if (atStart)
            c.w->ChamferAt(*e, ra, fa, fb, rb);
        else
            c.w->ChamferAt(*e, rb, fb, fa, ra);

        RoundCorn corner(c.w->remap, *p, 1e-6, 4);
        ASSERT_EQ(corner.faces.Length(), 1);
        EXPECT_EQ(corner.patches.Length(), 0);
        NurbsCurve<double> const& f = *corner.faces[0];
        EXPECT_EQ(f.SegCount(), 3);
        EXPECT_TRUE(f.CalcClosedLocked());
        int const o = c.w->remap.m_map[0];
        ExpectPos(c.w->out.m_pnts, o, V3(0, 0, 0));
        EXPECT_TRUE(SameCycle(LoopPnts(f), {c.w->remap.m_map[0], OutPnt(c.w->out.m_pnts, a0),
                                            OutPnt(c.w->out.m_pnts, b0)}));
        // The first segment is the rounding's boundary (or its reverse), then two lines.
        Vec3<double> n;
        ASSERT_TRUE(f.CalcSurfNorm(n));
        BRay<double> tan;
        ASSERT_TRUE(e->roundEdg.m_obj->CalcAlignTan(tan, *p));
        EXPECT_GT(tan.direction.x, 0.0); // away from the corner, along +x
        EXPECT_GE(n.Dot(tan.direction), 0.0);
        EXPECT_GT(std::abs(n.Dot(tan.direction.Unit())), 0.5);
    }
}

TEST(RoundCorn, TwoEdgeCornerWithBothRoundedAddsNothing) {
    LensCorner c({PickEdge(Lens().polys, 0, 0, 1), PickEdge(Lens().polys, 0, 3, 0)});
    SEdg* e1 = c.w->Edge(0, 1);
    SEdg* e2 = c.w->Edge(0, 3);
    ASSERT_NE(e1, nullptr);
    ASSERT_NE(e2, nullptr);
    c.w->Start({e1, e2});
    c.w->ChamferAt(*e1, V3(0.2, 0.3, 0), V3(0.2, 0, 0.3), V3(1, 0, 0.3), V3(1, 0.3, 0));
    c.w->ChamferAt(*e2, V3(0.3, 0.2, 0), V3(0, 0.2, 0.3), V3(0, 1, 0.3), V3(0.3, 1, 0));
    int const before = c.w->out.m_pnts.Length();
    RoundCorn corner(c.w->remap, *c.w->mesh.PntOf(0, 1), 1e-6, 4);
    EXPECT_EQ(corner.faces.Length(), 0);
    EXPECT_EQ(corner.patches.Length(), 0);
    EXPECT_EQ(c.w->out.m_pnts.Length(), before);
}

// ---- Four edges --------------------------------------------------------------------------

// The middle vertex of a flat 2 x 2 grid: four edges.
struct GridCorner {
    opolkit::Grid grid{2, 2};
    int C = grid.P(1, 1);
    std::unique_ptr<World> w;
    explicit GridCorner(std::vector<int> const& rounded) {
        // Edges of the middle vertex: to (1, 0), (2, 1), (1, 2), (0, 1); picked through the
        // quad below or left of them.
        int const far[4] = {grid.P(1, 0), grid.P(2, 1), grid.P(1, 2), grid.P(0, 1)};
        int const surf[4] = {0, 1, 2, 0};
        std::vector<ESurPick<double>> picks;
        for (int k : rounded) picks.push_back(PickEdge(grid.polys, surf[k], C, far[k]));
        w = std::make_unique<World>(grid, picks, c_r);
        w->lift = V3(0, 0, c_r);
    }
    SPnt* Pnt() { return w->mesh.PntOf(C, grid.P(2, 1)); }
    std::vector<SEdg*> Ring() {
        DynamicArray<SEdg*> e;
        Pnt()->ExportInnerEdgsAcw(e);
        std::vector<SEdg*> v;
        for (int k = 0; k < e.Length(); ++k) v.push_back(e[k]);
        return v;
    }
};

TEST(RoundCorn, FourRoundedChamfersGiveOneFlatQuad) {
    GridCorner g({0, 1, 2, 3});
    std::vector<SEdg*> const ring = g.Ring();
    ASSERT_EQ(ring.size(), 4u);
    for (SEdg* e : ring) ASSERT_TRUE(e->selected);
    g.w->Start(ring);
    for (SEdg* e : ring) g.w->Chamfer(*e, ring);
    SPnt& p = *g.Pnt();
    RoundCorn corner(g.w->remap, p, 1e-6, 9);
    EXPECT_EQ(corner.patches.Length(), 0);
    ASSERT_EQ(corner.faces.Length(), 1);
    NurbsCurve<double> const& f = *corner.faces[0];
    EXPECT_EQ(f.SegCount(), 4);
    BaseSegment<double> const& s0 = *ring[0]->roundEdg.m_obj->Seg(p);
    BaseSegment<double> const& s2 = *ring[2]->roundEdg.m_obj->Seg(p);
    // A = boundary 0 reversed, B = boundary 2: A.first, A.last, B.last, B.first.
    EXPECT_EQ(LoopPnts(f),
              (std::vector<int>{LastPnt(s0), FirstPnt(s0), LastPnt(s2), FirstPnt(s2)}));
    // Geometrically the four pulled-back corners around the middle vertex.
    std::vector<int> sq;
    for (V3 d : {V3(1, 1, 0), V3(-1, 1, 0), V3(-1, -1, 0), V3(1, -1, 0)})
        sq.push_back(OutPnt(g.w->out.m_pnts, V3(1, 1, 0) + d * c_r));
    EXPECT_TRUE(SameCycle(LoopPnts(f), sq));
}

TEST(RoundCorn, FourRoundedFilletsGiveOneFourSidedPatch) {
    GridCorner g({0, 1, 2, 3});
    std::vector<SEdg*> const ring = g.Ring();
    ASSERT_EQ(ring.size(), 4u);
    g.w->Start(ring);
    for (SEdg* e : ring) g.w->Fillet(*e, ring);
    SPnt& p = *g.Pnt();
    RoundCorn corner(g.w->remap, p, 1e-6, 9);
    EXPECT_EQ(corner.faces.Length(), 0);
    ASSERT_EQ(corner.patches.Length(), 1);
    NurbsSurface<double> const& s = *corner.patches[0];
    int const lu = s.CountU() - 1;
    int const lv = s.CountV() - 1;
    BaseSegment<double> const& s0 = *ring[0]->roundEdg.m_obj->Seg(p);
    BaseSegment<double> const& s2 = *ring[2]->roundEdg.m_obj->Seg(p);
    // Row v = 0 is boundary 0 reversed, row v = 1 boundary 2; all four corners are shared.
    EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, LastPnt(s0));
    EXPECT_EQ(s.m_cp_grid[lu][0].m_pnt, FirstPnt(s0));
    EXPECT_EQ(s.m_cp_grid[0][lv].m_pnt, FirstPnt(s2));
    EXPECT_EQ(s.m_cp_grid[lu][lv].m_pnt, LastPnt(s2));
    std::vector<int> corners{s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[lu][0].m_pnt,
                             s.m_cp_grid[lu][lv].m_pnt, s.m_cp_grid[0][lv].m_pnt};
    std::vector<int> sq;
    for (V3 d : {V3(1, 1, 0), V3(-1, 1, 0), V3(-1, -1, 0), V3(1, -1, 0)})
        sq.push_back(OutPnt(g.w->out.m_pnts, V3(1, 1, 0) + d * c_r));
    EXPECT_TRUE(SameCycle(corners, sq));
    // The rows along the sides lie on the boundaries: the middle of row v = 0 is the middle
    // control point of boundary 0.
    if (s.CountU() == s0.Count()) {
        EXPECT_EQ(s.m_cp_grid[1][0].m_pnt, s0.Pnt(1));
    }
}

TEST(RoundCorn, TwoRoundedOfFourAreWeldedOppositeOrNeighbouring) {
    struct Case {
        std::vector<int> rounded;
    };
    for (Case const& k : {Case{{0, 2}}, Case{{1, 3}}, Case{{0, 1}}, Case{{3, 0}}}) {
        SCOPED_TRACE(k.rounded[0] * 10 + k.rounded[1]);
        GridCorner g(k.rounded);
        std::vector<SEdg*> sel;
        for (SEdg* e : g.Ring())
            if (e->selected) sel.push_back(e);
        ASSERT_EQ(sel.size(), 2u);
        g.w->Start(sel);
        NurbsSurface<double>* pa = g.w->Fillet(*sel[0], sel);
        NurbsSurface<double>* pb = g.w->Fillet(*sel[1], sel);
        SPnt& p = *g.Pnt();
        auto row = [&](SEdg* e, NurbsSurface<double>* s) {
            return EndRow(*e->roundEdg.m_obj, *s, p);
        };
        RoundCorn corner(g.w->remap, p, 1e-6, 9);
        EXPECT_EQ(corner.faces.Length(), 0);
        EXPECT_EQ(corner.patches.Length(), 0);
        std::vector<int> a = row(sel[0], pa);
        std::reverse(a.begin(), a.end());
        EXPECT_EQ(a, row(sel[1], pb));
    }
}

TEST(RoundCorn, ThreeRoundedOfFourAddNothing) {
    GridCorner g({0, 1, 2});
    std::vector<SEdg*> sel;
    for (SEdg* e : g.Ring())
        if (e->selected) sel.push_back(e);
    ASSERT_EQ(sel.size(), 3u);
    g.w->Start(sel);
    std::vector<std::vector<int>> before;
    for (SEdg* e : sel) {
        NurbsSurface<double>* s = g.w->Fillet(*e, sel);
        std::vector<int> v;
        for (int u = 0; u < s->CountU(); ++u)
            for (int j = 0; j < s->CountV(); ++j) v.push_back(s->m_cp_grid[u][j].m_pnt);
        before.push_back(v);
    }
    RoundCorn corner(g.w->remap, *g.Pnt(), 1e-6, 9);
    EXPECT_EQ(corner.faces.Length(), 0);
    EXPECT_EQ(corner.patches.Length(), 0);
    for (size_t k = 0; k < sel.size(); ++k) {
        NurbsSurface<double> const& s = *sel[k]->roundEdg.m_obj->patches[0];
        std::vector<int> v;
        for (int u = 0; u < s.CountU(); ++u)
            for (int j = 0; j < s.CountV(); ++j) v.push_back(s.m_cp_grid[u][j].m_pnt);
        EXPECT_EQ(v, before[k]); // nothing welded
    }
}

TEST(RoundCorn, BorderVertexAddsNothingButLinksItsPoint) {
    GridCorner g({0});
    g.w->Start({g.w->Edge(g.C, g.grid.P(1, 0))});
    // The grid's corner vertex (0, 0) lies on the border: no ring, nothing to close.
    SPnt* p = g.w->mesh.PntOf(g.grid.P(0, 0), g.grid.P(1, 0));
    ASSERT_NE(p, nullptr);
    RoundCorn corner(g.w->remap, *p, 1e-6, 9);
    EXPECT_EQ(p->corner.GetObj(), &corner);
    EXPECT_EQ(corner.point.GetObj(), p);
    EXPECT_EQ(corner.faces.Length(), 0);
    EXPECT_EQ(corner.patches.Length(), 0);
}

// ---- Closing a rounding's end ------------------------------------------------------------

TEST(RoundCorn, PatchEdgEndCopiesTheCornerPointOnceThroughTheRemap) {
    CubeCorner c({0, 1, 2});
    std::vector<SEdg*> const one{c.EX()};
    c.w->Start(one);
    c.w->Chamfer(*c.EX(), one);
    SPnt& p = *c.Pnt();
    // The corner's source point has no copy in the output yet.
    ASSERT_EQ(c.w->remap.m_map[c.O], -1);
    // The other two edges are rounded but have no rounding: the corner itself adds nothing.
    RoundCorn corner(c.w->remap, p, 1e-6, 8);
    int const first = corner.faces.Length();
    int const n0 = c.w->out.m_pnts.Length();
    RoundEdg const& r = *c.EX()->roundEdg.m_obj;
    int const i = corner.PatchEdgEnd(c.w->remap, r, p);
    ASSERT_EQ(i, first);
    int const o = c.w->remap.m_map[c.O];
    ASSERT_GE(o, 0);
    ExpectPos(c.w->out.m_pnts, o, V3(0, 0, 0));
    std::vector<int> const t = LoopPnts(*corner.faces[i]);
    EXPECT_NE(std::find(t.begin(), t.end(), o), t.end());
    for (int k : t) EXPECT_GE(k, 0);
    // A second triangle reuses the copy.
    int const n1 = c.w->out.m_pnts.Length();
    EXPECT_EQ(n1, n0 + 1);
    int const j = corner.PatchEdgEnd(c.w->remap, r, p);
    ASSERT_EQ(j, i + 1);
    EXPECT_EQ(c.w->out.m_pnts.Length(), n1);
    EXPECT_EQ(c.w->remap.m_map[c.O], o);
    EXPECT_TRUE(SameCycle(LoopPnts(*corner.faces[j]), t));
}

TEST(RoundCorn, PatchEdgEndUsesACopyMadeBefore) {
    CubeCorner c({0});
    std::vector<SEdg*> const one{c.EX()};
    c.w->Start(one);
    c.w->Chamfer(*c.EX(), one);
    // Some earlier piece copied the corner point already.
    DynamicArray<int> idx;
    idx.Add(c.O, 1);
    c.w->remap.RemapPntLegacy(idx);
    int const o = idx[0];
    ASSERT_GE(o, 0);
    int const n0 = c.w->out.m_pnts.Length();
    RoundCorn corner(c.w->remap, *c.Pnt(), 1e-6, 8);
    ASSERT_EQ(corner.faces.Length(), 1);
    EXPECT_EQ(c.w->out.m_pnts.Length(), n0);
    std::vector<int> const t = LoopPnts(*corner.faces[0]);
    EXPECT_NE(std::find(t.begin(), t.end(), o), t.end());
}

TEST(RoundCorn, PatchEdgEndWithoutBoundaryAddsNothing) {
    CubeCorner c({0});
    std::vector<SEdg*> const one{c.EX()};
    c.w->Start(one); // the rounding has neither patches nor faces
    ASSERT_EQ(c.EX()->roundEdg.m_obj->patches.Length(), 0);
    ASSERT_EQ(c.EX()->roundEdg.m_obj->chamFaces.Length(), 0);
    SPnt& p = *c.Pnt();
    RoundCorn corner(c.w->remap, p, 1e-6, 8);
    EXPECT_EQ(corner.faces.Length(), 0);
    int const n0 = c.w->out.m_pnts.Length();
    EXPECT_EQ(corner.PatchEdgEnd(c.w->remap, *c.EX()->roundEdg.m_obj, p), -1);
    EXPECT_EQ(corner.faces.Length(), 0);
    EXPECT_EQ(c.w->out.m_pnts.Length(), n0);
}

// ---- Links, lifetime, drawing ------------------------------------------------------------

TEST(RoundCorn, LinksThePointsOfItsVertexAndLetsGoWhenDestroyed) {
    CubeCorner c;
    c.w->Start({});
    SPnt& p = *c.Pnt();
    std::vector<SPnt*> pts;
    for (SEdg* e : c.Ring()) pts.push_back(e->SPntM(c.O));
    ASSERT_EQ(pts.size(), 3u);
    // One point other than p already has a live corner of its own: it keeps it.
    int const kept = pts[0] != &p ? 0 : 1;
    auto keep = std::make_unique<RoundCorn>(c.w->remap, *pts[kept], 1e-6, 8);
    for (SPnt* q : pts) q->corner = static_cast<RoundCorn const*>(nullptr);
    p.corner = static_cast<RoundCorn const*>(nullptr);
    pts[kept]->corner = *keep;
    {
        RoundCorn corner(c.w->remap, p, 1e-6, 8);
        EXPECT_EQ(p.corner.GetObj(), &corner);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(pts[k]->corner.GetObj(), k == kept ? keep.get() : &corner);
    }
    // The corner is gone: its links read empty; the other corner is untouched.
    EXPECT_EQ(p.corner.GetObj(), nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(pts[k]->corner.GetObj(), k == kept ? keep.get() : nullptr);
    // Dead links are taken over by the next corner; the live one stays.
    int const other = kept == 0 ? 1 : 0;
    RoundCorn again(c.w->remap, *pts[other], 1e-6, 8);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pts[k]->corner.GetObj(), k == kept ? keep.get() : &again);
    EXPECT_EQ(p.corner.GetObj(), &again);
}

TEST(RoundCorn, DrawMovesPatchesAndCopiesFacesWithTheFaceAttributes) {
    CubeCorner c;
    std::vector<SEdg*> const all{c.EX(), c.EY(), c.EZ()};
    c.w->Start(all);
    for (SEdg* e : all) c.w->Fillet(*e, all);
    SPnt& p = *c.Pnt();
    Surf& face = *p.pol.GetObj()->surf;
    face.SetElemSketchMat(7, 3, 5);
    RoundCorn corner(c.w->remap, p, 1e-6, 8);
    ASSERT_EQ(corner.patches.Length(), 1);
    // One flat face besides: the closing triangle of the lead rounding.
    ASSERT_GE(corner.PatchEdgEnd(c.w->remap, *all[0]->roundEdg.m_obj, p), 0);
    NurbsSurface<double>* patch = corner.patches[0];
    std::vector<int> const loop = LoopPnts(*corner.faces[0]);
    Polys& out = c.w->out;
    int const n0 = out.m_surfs.Length();

    corner.Draw(out);
    ASSERT_EQ(out.m_surfs.Length(), n0 + 2);
    EXPECT_EQ(corner.patches[0], nullptr);
    ASSERT_EQ(corner.faces.Length(), 1); // faces stay with the corner
    Surf* ns = out.m_surfs[n0];
    ASSERT_TRUE(ns->IsNSurf());
    EXPECT_EQ(&static_cast<NSurf*>(ns)->Nurbs(), patch);
    Surf* fs = out.m_surfs[n0 + 1];
    ASSERT_TRUE(fs->IsFSurf());
    auto* f = static_cast<FSurf*>(fs);
    ASSERT_EQ(f->loops.Length(), 1);
    EXPECT_EQ(LoopPnts(*f->loops[0]), loop);
    for (Surf* s : {ns, fs}) {
        EXPECT_EQ(s->elemI, 7);
        EXPECT_EQ(s->sketchColor, 3);
        EXPECT_EQ(s->matI, -1);
        EXPECT_EQ(&s->Points(), &out.m_pnts);
    }
    // Drawing again adds the faces once more but no patch.
    corner.Draw(out);
    EXPECT_EQ(out.m_surfs.Length(), n0 + 3);
}

} // namespace
