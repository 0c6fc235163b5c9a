// Rounded corners over real roundings: the rounding stages run by hand over a cube and a square
// pyramid (offset parameters, flat offset polygons, cuts, chunks, division, RoundEdg), then the
// corners at the ends of the rounded edges. What comes out is checked as geometry: the corner
// pieces sit on the end points of the roundings' boundaries and share their stored points.

#include "RoundCornKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace rcornkit;

constexpr double c_R = 0.2;
constexpr double c_roundCornDriveTol = 1e-7;

// The picks of the edges from the cube's origin to X (0), Y (1) and Z (2) named in which.
std::vector<ESurPick<double>> CornerPicks(RCornCube const& c, std::vector<int> const& which) {
    int const O = RCornCube::P(0, 0, 0);
    ESurPick<double> const all[3] = {PickEdge(c.polys, RCornCube::Front, O, RCornCube::P(1, 0, 0)),
                                     PickEdge(c.polys, RCornCube::Bottom, O, RCornCube::P(0, 1, 0)),
                                     PickEdge(c.polys, RCornCube::Left, O, RCornCube::P(0, 0, 1))};
    std::vector<ESurPick<double>> v;
    for (int k : which) v.push_back(all[k]);
    return v;
}

// Every edge of the cube, each picked once.
std::vector<ESurPick<double>> AllCubePicks(RCornCube const& c) {
    std::vector<ESurPick<double>> v;
    std::set<std::pair<int, int>> seen;
    for (int s = 0; s < c.polys.m_surfs.Length(); ++s) {
        Surf const& f = *c.polys.m_surfs[s];
        for (int e = 0; e < f.EdgCount(0); ++e) {
            BaseSegment<double> const* g = f[0][e];
            int a = g->Pnt(0);
            int b = g->Pnt(g->Count() - 1);
            if (a > b) std::swap(a, b);
            if (seen.insert({a, b}).second) v.push_back(opolkit::Edge(s, e));
        }
    }
    return v;
}

// The boundaries at p of the rounded edges around p's vertex, in ring order.
std::vector<BaseSegment<double> const*> RingSegs(SPnt& p) {
    DynamicArray<SEdg*> ring;
    p.ExportInnerEdgsAcw(ring);
    std::vector<BaseSegment<double> const*> v;
    for (int k = 0; k < ring.Length(); ++k)
        v.push_back(ring[k]->roundEdg.m_obj != nullptr ? ring[k]->roundEdg.m_obj->Seg(p) : nullptr);
    return v;
}

bool Has(std::vector<int> const& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// The three points a cube corner's pieces meet at: the rail ends at distance d from the
// corner's edges, in the corner's three faces.
std::vector<V3> CornerPnts(V3 const& o, V3 const& ax, V3 const& ay, V3 const& az, double d) {
    return {o + (ax + ay) * d, o + (ax + az) * d, o + (ay + az) * d};
}

void ExpectOnePointAt(Points<double> const& store, std::vector<int> const& idx, V3 const& p) {
    int hits = 0;
    for (int i : idx)
        if (i >= 0 && i < store.Length() && Pos(store, i).Dist(p) < c_roundCornDriveTol) ++hits;
    EXPECT_EQ(hits, 1) << p.x << " " << p.y << " " << p.z;
}

// ---- Three rounded edges at a cube corner ------------------------------------------------

void CubeCornerCurved(int mode);

TEST(RoundCornDrive, CubeCornerChamferedThreeWaysClosesWithOneTriangle) {
    RCornCube cube;
    Pipe pipe(cube, CornerPicks(cube, {0, 1, 2}), c_R, 1);
    pipe.Run();
    int const O = RCornCube::P(0, 0, 0);
    RoundCorn* c = pipe.CornerAt(O);
    ASSERT_NE(c, nullptr);
    SPnt& p = *c->point.GetObj();
    std::vector<BaseSegment<double> const*> segs = RingSegs(p);
    ASSERT_EQ(segs.size(), 3u);
    for (auto const* s : segs) {
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->Count(), 2);
    }
    EXPECT_EQ(c->patches.Length(), 0);
    ASSERT_EQ(c->faces.Length(), 1);
    NurbsCurve<double> const& f = *c->faces[0];
    std::vector<int> const tri = LoopPnts(f);
    ASSERT_EQ(tri.size(), 3u);
    // The triangle's corners are the chamfers' end points, shared.
    for (auto const* s : segs) {
        EXPECT_TRUE(Has(tri, FirstPnt(*s)));
        EXPECT_TRUE(Has(tri, LastPnt(*s)));
    }
    // Chamfer setback on a right angle: R / sqrt 2 from each edge.
    double const d = c_R / std::sqrt(2.0);
    for (V3 const& q : CornerPnts(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), d))
        ExpectOnePointAt(pipe.out.m_pnts, tri, q);
    // Its plane cuts the corner off: normal along (1, 1, 1) either way.
    Vec3<double> n;
    ASSERT_TRUE(f.CalcSurfNorm(n));
    EXPECT_NEAR(std::abs(n.Dot(V3(1, 1, 1).Unit())), 1.0, 1e-9);
}

TEST(RoundCornDrive, CubeCornerFilletedThreeWaysClosesWithOnePatchOnTheRailEnds) {
    // Fillet and blend: both end in curved boundaries at the rail ends, R from the edges.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CubeCornerCurved(mode);
    }
}

// The corner at stored point O as one patch (no flat face) over a ring of three rounding
// boundaries; fails the test otherwise.
void OneCornerPatch(Pipe& pipe, int O, std::vector<BaseSegment<double> const*>& segs,
                    NurbsSurface<double> const*& patch) {
    patch = nullptr;
    RoundCorn* c = pipe.CornerAt(O);
    ASSERT_NE(c, nullptr);
    segs = RingSegs(*c->point.GetObj());
    ASSERT_EQ(segs.size(), 3u);
    for (auto const* s : segs) ASSERT_NE(s, nullptr);
    EXPECT_EQ(c->faces.Length(), 0);
    ASSERT_EQ(c->patches.Length(), 1);
    patch = c->patches[0];
}

void CubeCornerCurved(int mode) {
    RCornCube cube;
    Pipe pipe(cube, CornerPicks(cube, {0, 1, 2}), c_R, mode);
    pipe.Run();
    int const O = RCornCube::P(0, 0, 0);
    std::vector<BaseSegment<double> const*> segs;
    NurbsSurface<double> const* patch = nullptr;
    ASSERT_NO_FATAL_FAILURE(OneCornerPatch(pipe, O, segs, patch));
    NurbsSurface<double> const& s = *patch;
    int const lu = s.CountU() - 1;
    int const lv = s.CountV() - 1;
    ASSERT_GE(lu, 1);
    ASSERT_GE(lv, 1);
    // Equal radii: the first boundary of the ring leads (row v = 0 reversed), the far row sits
    // on one point, the start of the second boundary.
    EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, LastPnt(*segs[0]));
    EXPECT_EQ(s.m_cp_grid[lu][0].m_pnt, FirstPnt(*segs[0]));
    for (int u = 0; u <= lu; ++u)
        EXPECT_LT(s.m_cp_grid[u][lv].CalcCp().Dist(Pos(pipe.out.m_pnts, FirstPnt(*segs[1]))),
                  c_roundCornDriveTol);
    std::vector<int> const corners{s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[lu][0].m_pnt,
                                   s.m_cp_grid[lu][lv].m_pnt};
    for (V3 const& q : CornerPnts(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), c_R))
        ExpectOnePointAt(pipe.out.m_pnts, corners, q);
    // The boundaries chain around the hole: each ends where the one before it starts.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(LastPnt(*segs[(k + 1) % 3]), FirstPnt(*segs[k]));
    // Every control point lies in the corner's box, and the patch's middle lies near the
    // sphere the three fillets meet on.
    for (int u = 0; u <= lu; ++u)
        for (int j = 0; j <= lv; ++j) {
            V3 const q = s.m_cp_grid[u][j].CalcCp();
            EXPECT_GE(std::min({q.x, q.y, q.z}), -c_roundCornDriveTol);
            EXPECT_LE(std::max({q.x, q.y, q.z}), c_R + c_roundCornDriveTol);
        }
    V3 mid;
    s.CalcPnt(mid, (s.m_knot_u[0] + s.m_knot_u[s.m_knot_u.Length() - 1]) / 2,
              (s.m_knot_v[0] + s.m_knot_v[s.m_knot_v.Length() - 1]) / 2);
    EXPECT_NEAR(mid.Dist(V3(c_R, c_R, c_R)), c_R, 0.25 * c_R);
}

TEST(RoundCornDrive, SmallestRadiusLeadsAtARealCorner) {
    RCornCube cube;
    Pipe pipe(cube, CornerPicks(cube, {0, 1, 2}), c_R, 0);
    // Radii by ring order around the origin: the second edge gets the smallest.
    SPnt* p0 = pipe.PntAt(RCornCube::P(0, 0, 0));
    ASSERT_NE(p0, nullptr);
    DynamicArray<SEdg*> ring;
    p0->ExportInnerEdgsAcw(ring);
    ASSERT_EQ(ring.Length(), 3);
    double const radii[3] = {0.25, 0.15, 0.2};
    for (int k = 0; k < 3; ++k) ring[k]->hnd.m_obj->value = radii[k];
    pipe.Run();
    RoundCorn* c = pipe.CornerAt(RCornCube::P(0, 0, 0));
    ASSERT_NE(c, nullptr);
    SPnt& p = *c->point.GetObj();
    DynamicArray<SEdg*> ring2;
    p.ExportInnerEdgsAcw(ring2);
    int lead = -1;
    for (int k = 0; k < 3; ++k)
        if (ring2[k]->hnd.m_obj->value == 0.15) lead = k;
    ASSERT_GE(lead, 0);
    std::vector<BaseSegment<double> const*> segs = RingSegs(p);
    for (auto const* s : segs) ASSERT_NE(s, nullptr);
    ASSERT_EQ(c->patches.Length(), 1);
    NurbsSurface<double> const& s = *c->patches[0];
    EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, LastPnt(*segs[lead]));
    EXPECT_EQ(s.m_cp_grid[s.CountU() - 1][0].m_pnt, FirstPnt(*segs[lead]));
    EXPECT_EQ(s.m_cp_grid[s.CountU() - 1][s.CountV() - 1].m_pnt, FirstPnt(*segs[(lead + 1) % 3]));
}

TEST(RoundCornDrive, EveryCubeEdgeFilletedGivesEightCornerPatches) {
    RCornCube cube;
    Pipe pipe(cube, AllCubePicks(cube), c_R, 0);
    pipe.Run();
    ASSERT_EQ(pipe.corners.size(), 8u);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) {
                SCOPED_TRACE(RCornCube::P(x, y, z));
                RoundCorn* c = pipe.CornerAt(RCornCube::P(x, y, z));
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->faces.Length(), 0);
                ASSERT_EQ(c->patches.Length(), 1);
                NurbsSurface<double> const& s = *c->patches[0];
                int const lu = s.CountU() - 1;
                int const lv = s.CountV() - 1;
                std::vector<int> const corners{s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[lu][0].m_pnt,
                                               s.m_cp_grid[lu][lv].m_pnt};
                // The rail ends at distance R from the three edges, towards the cube.
                V3 const o(x, y, z);
                V3 const ax(x == 0 ? 1 : -1, 0, 0), ay(0, y == 0 ? 1 : -1, 0),
                    az(0, 0, z == 0 ? 1 : -1);
                for (V3 const& q : CornerPnts(o, ax, ay, az, c_R))
                    ExpectOnePointAt(pipe.out.m_pnts, corners, q);
                // Shared with the roundings' boundaries.
                std::vector<BaseSegment<double> const*> segs = RingSegs(*c->point.GetObj());
                ASSERT_EQ(segs.size(), 3u);
                for (auto const* g : segs) {
                    ASSERT_NE(g, nullptr);
                    EXPECT_TRUE(Has(corners, FirstPnt(*g)));
                    EXPECT_TRUE(Has(corners, LastPnt(*g)));
                }
            }
}

// ---- Fewer rounded edges at a cube corner ------------------------------------------------

TEST(RoundCornDrive, TwoChamferedEdgesOfACubeCornerMeetOnTheirOwnBoundaries) {
    RCornCube cube;
    Pipe pipe(cube, CornerPicks(cube, {0, 1}), c_R, 1);
    pipe.Run();
    SEdg* ex = pipe.Edge(RCornCube::P(0, 0, 0), RCornCube::P(1, 0, 0));
    SEdg* ey = pipe.Edge(RCornCube::P(0, 0, 0), RCornCube::P(0, 1, 0));
    RoundCorn* c = pipe.CornerAt(RCornCube::P(0, 0, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->faces.Length(), 0);
    EXPECT_EQ(c->patches.Length(), 0);
    SPnt& p = *c->point.GetObj();
    BaseSegment<double> const* sx = ex->roundEdg.m_obj->Seg(p);
    BaseSegment<double> const* sy = ey->roundEdg.m_obj->Seg(p);
    ASSERT_NE(sx, nullptr);
    ASSERT_NE(sy, nullptr);
    // Both chamfers end on the same two points: the bottom face's rail corner and the point
    // on the edge to Z.
    std::vector<int> const ends{FirstPnt(*sx), LastPnt(*sx)};
    EXPECT_TRUE(Has(ends, FirstPnt(*sy)));
    EXPECT_TRUE(Has(ends, LastPnt(*sy)));
    double const d = c_R / std::sqrt(2.0);
    ExpectOnePointAt(pipe.out.m_pnts, ends, V3(d, d, 0));
    ExpectOnePointAt(pipe.out.m_pnts, ends, V3(0, 0, d));
}

TEST(RoundCornDrive, TwoRoundedEdgesOfACubeCornerAreWelded) {
    RCornCube cube;
    Pipe pipe(cube, CornerPicks(cube, {0, 1}), c_R, 0);
    pipe.Prepare();
    SEdg* ex = pipe.Edge(RCornCube::P(0, 0, 0), RCornCube::P(1, 0, 0));
    SEdg* ey = pipe.Edge(RCornCube::P(0, 0, 0), RCornCube::P(0, 1, 0));
    ASSERT_NE(ex->roundEdg.m_obj, nullptr);
    ASSERT_NE(ey->roundEdg.m_obj, nullptr);
    RoundEdg& rx = *ex->roundEdg.m_obj;
    RoundEdg& ry = *ey->roundEdg.m_obj;
    ASSERT_GE(rx.patches.Length(), 1);
    ASSERT_GE(ry.patches.Length(), 1);
    SPnt& p = *pipe.PntAt(RCornCube::P(0, 0, 0));
    NurbsSurface<double>& px =
        *(rx.IsAtStart(p) ? rx.patches[0] : rx.patches[rx.patches.Length() - 1]);
    NurbsSurface<double>& py =
        *(ry.IsAtStart(p) ? ry.patches[0] : ry.patches[ry.patches.Length() - 1]);
    pipe.Corners();
    RoundCorn* c = pipe.CornerAt(RCornCube::P(0, 0, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->faces.Length(), 0);
    EXPECT_EQ(c->patches.Length(), 0);
    // The two end boundaries at the corner name the same stored points, in opposite order,
    // and lie where both roundings end: from the bottom face's rail corner to the edge to Z.
    std::vector<int> a = EndRow(rx, px, p);
    std::vector<int> const b = EndRow(ry, py, p);
    std::reverse(a.begin(), a.end());
    EXPECT_EQ(a, b);
    ASSERT_GE(a.size(), 2u);
    std::vector<int> const ends{a.front(), a.back()};
    ExpectOnePointAt(pipe.out.m_pnts, ends, V3(c_R, c_R, 0));
    ExpectOnePointAt(pipe.out.m_pnts, ends, V3(0, 0, c_R));
}

TEST(RoundCornDrive, OneRoundedEdgeIsClosedAgainstTheFaceAcrossOrByATriangle) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        RCornCube cube;
        Pipe pipe(cube, CornerPicks(cube, {0}), c_R, mode);
        pipe.Run();
        SEdg* ex = pipe.Edge(RCornCube::P(0, 0, 0), RCornCube::P(1, 0, 0));
        RoundEdg const& r = *ex->roundEdg.m_obj;
        ASSERT_EQ(pipe.corners.size(), 2u);
        // At both ends: the face across the corner from the rounded edge (x = 0 at the origin,
        // x = 1 at the other end) now runs along the rounding's end boundary, or the corner
        // holds the triangle against the corner point.
        for (int x = 0; x < 2; ++x) {
            SCOPED_TRACE(x);
            int const v = RCornCube::P(x, 0, 0);
            RoundCorn* c = pipe.CornerAt(v);
            ASSERT_NE(c, nullptr);
            SPnt& p = *c->point.GetObj();
            ASSERT_TRUE(r.IsNSeg(p));
            BaseSegment<double> const& s = *r.Seg(p);
            int const a = FirstPnt(s);
            int const b = LastPnt(s);
            EXPECT_EQ(c->patches.Length(), 0);
            bool byFace = false;
            SMesh& m = pipe.mesh.mesh;
            Surf const* across = cube.polys.m_surfs[x == 0 ? RCornCube::Left : RCornCube::Right];
            for (int k = 0; k < m.spols.Length(); ++k) {
                if (m.spols[k]->surf != across) continue;
                auto const* of = dynamic_cast<OFlat const*>(m.spols[k]->opol.m_obj);
                ASSERT_NE(of, nullptr);
                for (int f = 0; f < of->faceCurs.Length(); ++f) {
                    NurbsCurve<double> const& cur = *of->faceCurs[f];
                    for (int j = 0; j < cur.SegCount(); ++j) {
                        BaseSegment<double> const& g = *cur.Seg()[j];
                        int const ga = FirstPnt(g);
                        int const gb = LastPnt(g);
                        if ((ga == a && gb == b) || (ga == b && gb == a)) byFace = true;
                    }
                    // The corner point itself is cut off that face.
                    if (byFace) {
                        EXPECT_FALSE(Has(LoopPnts(cur), pipe.remap.m_map[v]));
                    }
                }
            }
            if (byFace) {
                EXPECT_EQ(c->faces.Length(), 0);
                continue;
            }
            ASSERT_EQ(c->faces.Length(), 1);
            std::vector<int> const tri = LoopPnts(*c->faces[0]);
            EXPECT_TRUE(SameCycle(tri, {a, b, pipe.remap.m_map[v]}) ||
                        SameCycle(tri, {b, a, pipe.remap.m_map[v]}));
            ExpectPos(pipe.out.m_pnts, pipe.remap.m_map[v], V3(x, 0, 0));
        }
    }
}

// ---- NURBS faces -------------------------------------------------------------------------

// The unit cube of six bilinear grid patches, normals (Sv x Su) outward; point numbering as
// RCornCube.
struct NurbsCube : Faces {
    NurbsCube() {
        for (int z = 0; z < 2; ++z)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x) Pnt(V3(x, y, z));
        auto P = RCornCube::P;
        Patch({{P(0, 0, 0), P(0, 1, 0)}, {P(1, 0, 0), P(1, 1, 0)}}); // bottom: u x, v y
        Patch({{P(0, 0, 1), P(1, 0, 1)}, {P(0, 1, 1), P(1, 1, 1)}}); // top: u y, v x
        Patch({{P(0, 0, 0), P(1, 0, 0)}, {P(0, 0, 1), P(1, 0, 1)}}); // front: u z, v x
        Patch({{P(0, 1, 0), P(0, 1, 1)}, {P(1, 1, 0), P(1, 1, 1)}}); // back: u x, v z
        Patch({{P(0, 0, 0), P(0, 0, 1)}, {P(0, 1, 0), P(0, 1, 1)}}); // left: u y, v z
        Patch({{P(1, 0, 0), P(1, 1, 0)}, {P(1, 0, 1), P(1, 1, 1)}}); // right: u z, v y
        Topo();
    }
};

TEST(RoundCornDrive, NurbsCubeCornerFilletedThreeWaysClosesWithOnePatch) {
    NurbsCube cube;
    int const O = RCornCube::P(0, 0, 0);
    std::vector<ESurPick<double>> const picks{
        PickEdge(cube.polys, RCornCube::Front, O, RCornCube::P(1, 0, 0)),
        PickEdge(cube.polys, RCornCube::Bottom, O, RCornCube::P(0, 1, 0)),
        PickEdge(cube.polys, RCornCube::Left, O, RCornCube::P(0, 0, 1))};
    Pipe pipe(cube, picks, c_R, 0);
    pipe.Run();
    std::vector<BaseSegment<double> const*> segs;
    NurbsSurface<double> const* patch = nullptr;
    ASSERT_NO_FATAL_FAILURE(OneCornerPatch(pipe, O, segs, patch));
    NurbsSurface<double> const& s = *patch;
    int const lu = s.CountU() - 1;
    int const lv = s.CountV() - 1;
    EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, LastPnt(*segs[0]));
    EXPECT_EQ(s.m_cp_grid[lu][0].m_pnt, FirstPnt(*segs[0]));
    EXPECT_EQ(s.m_cp_grid[lu][lv].m_pnt, FirstPnt(*segs[1]));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(LastPnt(*segs[(k + 1) % 3]), FirstPnt(*segs[k]));
    // The NURBS setbacks are solved to a tolerance.
    std::vector<int> const corners{s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[lu][0].m_pnt,
                                   s.m_cp_grid[lu][lv].m_pnt};
    for (V3 const& q : CornerPnts(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), c_R)) {
        int hits = 0;
        for (int i : corners)
            if (Pos(pipe.out.m_pnts, i).Dist(q) < 1e-4) ++hits;
        EXPECT_EQ(hits, 1) << q.x << " " << q.y << " " << q.z;
    }
}

TEST(RoundCornDrive, NurbsCubeEdgeRoundedAloneIsClosedAtBothEnds) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        NurbsCube cube;
        int const O = RCornCube::P(0, 0, 0);
        int const X = RCornCube::P(1, 0, 0);
        Pipe pipe(cube, {PickEdge(cube.polys, RCornCube::Front, O, X)}, c_R, mode);
        pipe.Run();
        RoundEdg const& r = *pipe.Edge(O, X)->roundEdg.m_obj;
        ASSERT_EQ(pipe.corners.size(), 2u);
        for (int v : {O, X}) {
            SCOPED_TRACE(v);
            RoundCorn* c = pipe.CornerAt(v);
            ASSERT_NE(c, nullptr);
            SPnt& p = *c->point.GetObj();
            ASSERT_TRUE(r.IsNSeg(p));
            BaseSegment<double> const& s = *r.Seg(p);
            // The face across the corner closes it with a flat piece along the rounding's end
            // boundary (or the corner closes it with a triangle): a face of the corner runs
            // through both end points of the boundary.
            bool found = false;
            for (int k = 0; k < c->faces.Length(); ++k) {
                std::vector<int> const f = LoopPnts(*c->faces[k]);
                if (Has(f, FirstPnt(s)) && Has(f, LastPnt(s))) found = true;
            }
            EXPECT_TRUE(found);
        }
    }
}

// ---- Four edges: the apex of a square pyramid --------------------------------------------

// A square pyramid: base corners 0..3 at (+-1, +-1, 0) anticlockwise from (-1, -1), apex 4 at
// (0, 0, 1); the four sides and the base, anticlockwise seen from outside.
struct Pyramid : Faces {
    Pyramid() {
        Pnt(V3(-1, -1, 0));
        Pnt(V3(1, -1, 0));
        Pnt(V3(1, 1, 0));
        Pnt(V3(-1, 1, 0));
        Pnt(V3(0, 0, 1));
        Face({0, 1, 4});
        Face({1, 2, 4});
        Face({2, 3, 4});
        Face({3, 0, 4});
        Face({0, 3, 2, 1});
        Topo();
    }
};

// The picks of the apex edges to the base corners named.
std::vector<ESurPick<double>> ApexPicks(Pyramid const& py, std::vector<int> const& corners) {
    std::vector<ESurPick<double>> v;
    for (int k : corners) v.push_back(PickEdge(py.polys, k, k, 4));
    return v;
}

TEST(RoundCornDrive, PyramidApexWithFourRoundedEdgesGetsOneQuadOrPatch) {
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        Pyramid py;
        Pipe pipe(py, ApexPicks(py, {0, 1, 2, 3}), c_R, mode);
        pipe.Run();
        RoundCorn* c = pipe.CornerAt(4);
        ASSERT_NE(c, nullptr);
        SPnt& p = *c->point.GetObj();
        std::vector<BaseSegment<double> const*> segs = RingSegs(p);
        ASSERT_EQ(segs.size(), 4u);
        for (auto const* s : segs) ASSERT_NE(s, nullptr);
        std::vector<int> ends;
        for (auto const* s : segs) {
            ends.push_back(FirstPnt(*s));
            ends.push_back(LastPnt(*s));
        }
        if (mode == 1) {
            EXPECT_EQ(c->patches.Length(), 0);
            ASSERT_EQ(c->faces.Length(), 1);
            std::vector<int> const q = LoopPnts(*c->faces[0]);
            ASSERT_EQ(q.size(), 4u);
            EXPECT_EQ(q, (std::vector<int>{LastPnt(*segs[0]), FirstPnt(*segs[0]), LastPnt(*segs[2]),
                                           FirstPnt(*segs[2])}));
            for (int i : q) EXPECT_TRUE(Has(ends, i));
            // A horizontal square below the apex.
            double const z = Pos(pipe.out.m_pnts, q[0]).z;
            EXPECT_LT(z, 1.0);
            for (int i : q) EXPECT_NEAR(Pos(pipe.out.m_pnts, i).z, z, 1e-9);
        } else {
            EXPECT_EQ(c->faces.Length(), 0);
            ASSERT_EQ(c->patches.Length(), 1);
            NurbsSurface<double> const& s = *c->patches[0];
            int const lu = s.CountU() - 1;
            int const lv = s.CountV() - 1;
            EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, LastPnt(*segs[0]));
            EXPECT_EQ(s.m_cp_grid[lu][0].m_pnt, FirstPnt(*segs[0]));
            EXPECT_EQ(s.m_cp_grid[0][lv].m_pnt, FirstPnt(*segs[2]));
            EXPECT_EQ(s.m_cp_grid[lu][lv].m_pnt, LastPnt(*segs[2]));
            std::vector<int> const cs{s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[lu][0].m_pnt,
                                      s.m_cp_grid[0][lv].m_pnt, s.m_cp_grid[lu][lv].m_pnt};
            std::set<int> const distinct(cs.begin(), cs.end());
            EXPECT_EQ(distinct.size(), 4u);
            for (int i : cs) EXPECT_TRUE(Has(ends, i));
        }
    }
}

TEST(RoundCornDrive, PyramidApexWithTwoOppositeRoundedEdgesWeldsThem) {
    Pyramid py;
    Pipe pipe(py, ApexPicks(py, {0, 2}), c_R, 0);
    pipe.Prepare();
    SEdg* e0 = pipe.Edge(0, 4);
    SEdg* e2 = pipe.Edge(2, 4);
    ASSERT_NE(e0->roundEdg.m_obj, nullptr);
    ASSERT_NE(e2->roundEdg.m_obj, nullptr);
    RoundEdg& r0 = *e0->roundEdg.m_obj;
    RoundEdg& r2 = *e2->roundEdg.m_obj;
    ASSERT_GE(r0.patches.Length(), 1);
    ASSERT_GE(r2.patches.Length(), 1);
    SPnt& p = *pipe.PntAt(4);
    NurbsSurface<double>& p0 =
        *(r0.IsAtStart(p) ? r0.patches[0] : r0.patches[r0.patches.Length() - 1]);
    NurbsSurface<double>& p2 =
        *(r2.IsAtStart(p) ? r2.patches[0] : r2.patches[r2.patches.Length() - 1]);
    pipe.Corners();
    RoundCorn* c = pipe.CornerAt(4);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->faces.Length(), 0);
    EXPECT_EQ(c->patches.Length(), 0);
    std::vector<int> a = EndRow(r0, p0, p);
    std::reverse(a.begin(), a.end());
    EXPECT_EQ(a, EndRow(r2, p2, p));
}

} // namespace
