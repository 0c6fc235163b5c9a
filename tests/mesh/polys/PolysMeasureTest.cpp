#include "IntArrayKit.h"
#include "geom/elem/PolPick.h"
#include "mesh/polys/PNTEDGPARAMPARAM.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

using V3 = Vec3<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kPolysMeasureUnset = std::numeric_limits<double>::max();

void PolysMeasureExpectV(V3 const& a, V3 const& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct PolysMeasureSet {
    MemElements elems;
    Polys s{elems};
    void Pts(std::vector<V3> const& p) {
        for (V3 const& q : p) s.m_pnts.AddPoint(q, 16);
    }
    int Add(std::vector<int> const& idx) {
        EXPECT_TRUE(s.AddPol(Arr(idx), 4));
        return s.m_pols.Length() - 1;
    }
    void Topo() {
        s.ResetTopo();
        s.m_polTopo.AllocPntPolI();
    }
};

// Unit cube, outward faces. Point i = x + 2y + 4z.
enum { kPolysMeasureBottom, kPolysMeasureTop, kFront, kBack, kLeft, kRight };
void MakeCube(PolysMeasureSet& t) {
    for (int i = 0; i < 8; ++i) t.Pts({V3(i & 1, (i >> 1) & 1, (i >> 2) & 1)});
    t.Add({0, 2, 3, 1}); // -z
    t.Add({4, 5, 7, 6}); // +z
    t.Add({0, 1, 5, 4}); // -y
    t.Add({2, 6, 7, 3}); // +y
    t.Add({0, 4, 6, 2}); // -x
    t.Add({1, 3, 7, 5}); // +x
    t.Topo();
}

// An L-shaped prism: profile (0,0) (2,0) (2,1) (1,1) (1,2) (0,2) anticlockwise, points 0..5 at
// z = 0 and 6..11 at z = 1; faces top, bottom, then side k over profile edge k -> k+1.
enum {
    kLTop,
    kLBottom,
    kPolysMeasureS0,
    kPolysMeasureS1,
    kPolysMeasureS2,
    kPolysMeasureS3,
    kPolysMeasureS4,
    kPolysMeasureS5
};
void MakeL(PolysMeasureSet& t) {
    std::vector<std::pair<double, double>> const prof = {{0, 0}, {2, 0}, {2, 1},
                                                         {1, 1}, {1, 2}, {0, 2}};
    for (int z = 0; z < 2; ++z)
        for (auto const& p : prof) t.Pts({V3(p.first, p.second, z)});
    t.Add({6, 7, 8, 9, 10, 11});
    t.Add({0, 5, 4, 3, 2, 1});
    for (int k = 0; k < 6; ++k) t.Add({k, (k + 1) % 6, (k + 1) % 6 + 6, k + 6});
    t.Topo();
}

PolPick<double> FacePick(int pol) {
    return PolPick<double>(pol, -1, -1, -1, kPolysMeasureUnset, V3(0.5, 0.5, 0.5));
}
PolPick<double> EdgePick(int pol, int edg, double t) {
    return PolPick<double>(pol, 0, edg, -1, t,
                           V3(kPolysMeasureUnset, kPolysMeasureUnset, kPolysMeasureUnset));
}
PolPick<double> VertexPick(int pol, int edg, int edgPnt) {
    return PolPick<double>(pol, 0, edg, edgPnt, kPolysMeasureUnset,
                           V3(kPolysMeasureUnset, kPolysMeasureUnset, kPolysMeasureUnset));
}

} // namespace

// ---- Offset normals ----------------------------------------------------------------------------

TEST(PolysMeasure, EdgeNormalRules) {
    V3 n;
    Polys::EdgeNormal(n, V3(0, 0, 1), V3(0, -1, 0), nullptr);
    PolysMeasureExpectV(n, V3(0, -1, 1)); // each plane moves by 1
    Polys::EdgeNormal(n, V3(0, 0, 1), V3(0, 0, 1), nullptr);
    PolysMeasureExpectV(n, V3(0, 0, 1));
    Polys::EdgeNormal(n, V3(0, 0, 2), V3(0, 0, 0), nullptr); // zero vector: a
    PolysMeasureExpectV(n, V3(0, 0, 2));
    V3 const limit(1, 0, 0);
    Polys::EdgeNormal(n, V3(0, 0, 1), V3(0, -1, 0), &limit);
    PolysMeasureExpectV(n, V3(0, -1, 1));
    // A limit that is not perpendicular to the mitre: n solves all three equations.
    V3 const tilted(1, 1, 0);
    Polys::EdgeNormal(n, V3(0, 0, 1), V3(1, 0, 0), &tilted);
    EXPECT_NEAR(n.z, 1, 1e-12);
    EXPECT_NEAR(n.x, 1, 1e-12);
    EXPECT_NEAR(n.x + n.y, 0, 1e-12);
    // 60 degrees apart: n·a = n·b = 1.
    V3 const a(0, 0, 1), b(0, std::sin(kPi / 3), std::cos(kPi / 3));
    Polys::EdgeNormal(n, a, b, nullptr);
    EXPECT_NEAR(n.Dot(a), 1, 1e-12);
    EXPECT_NEAR(n.Dot(b), 1, 1e-12);
}

TEST(PolysMeasure, CubeFaceEdgeAndCornerNormals) {
    PolysMeasureSet t;
    MakeCube(t);
    V3 n;
    ASSERT_TRUE(t.s.objectNormal(n, FacePick(kPolysMeasureTop)));
    PolysMeasureExpectV(n, V3(0, 0, 1));
    // Edge 4-5 in the middle: top and front, length sqrt 2.
    ASSERT_TRUE(t.s.objectNormal(n, EdgePick(kPolysMeasureTop, 0, 0.5)));
    PolysMeasureExpectV(n, V3(0, -1, 1));
    EXPECT_NEAR(n.Length(), std::sqrt(2.0), 1e-12);
    // Vertex 7 (1, 1, 1) as the start of top's edge 2, and as the end of right's edge 2
    // (7 -> 5 is edge 2 of {1, 3, 7, 5}; its end is 5, so use edge 1: 3 -> 7).
    ASSERT_TRUE(t.s.objectNormal(n, VertexPick(kPolysMeasureTop, 2, 0)));
    PolysMeasureExpectV(n, V3(1, 1, 1));
    ASSERT_TRUE(t.s.objectNormal(n, VertexPick(kRight, 1, 1)));
    PolysMeasureExpectV(n, V3(1, 1, 1));
    // An exact parameter of 0 or 1 also names a vertex: edge 0 of bottom runs 0 -> 2.
    ASSERT_TRUE(t.s.objectNormal(n, EdgePick(kPolysMeasureBottom, 0, 1.0)));
    PolysMeasureExpectV(n, V3(-1, 1, -1));
    ASSERT_TRUE(t.s.objectNormal(n, EdgePick(kPolysMeasureBottom, 0, 0.0)));
    PolysMeasureExpectV(n, V3(-1, -1, -1));
    // Through the general pick interface.
    PolPick<double> const front = FacePick(kFront);
    ASSERT_TRUE(t.s.objectNormal(n, static_cast<GeomPick<double> const&>(front)));
    PolysMeasureExpectV(n, V3(0, -1, 0));
}

TEST(PolysMeasure, ObjectNormalReportsFalseWhenNothingWritten) {
    PolysMeasureSet t;
    MakeCube(t);
    // A fin on edge 4-5 makes it non-manifold.
    t.Pts({V3(0.5, -1, 2)});
    t.Add({4, 5, 8});
    t.Topo();
    V3 n(7, 8, 9);
    EXPECT_FALSE(t.s.objectNormal(n, EdgePick(kPolysMeasureTop, 0, 0.5)));
    PolysMeasureExpectV(n, V3(7, 8, 9));
    // A bad polygon, a bad edge, a vertex pick naming no end.
    EXPECT_FALSE(t.s.objectNormal(n, FacePick(42)));
    EXPECT_FALSE(t.s.objectNormal(n, VertexPick(kPolysMeasureTop, 9, 0)));
    PolPick<double> const odd(kPolysMeasureTop, 0, 1, 5, kPolysMeasureUnset, V3(0, 0, 0));
    EXPECT_FALSE(t.s.objectNormal(n, odd));
    PolysMeasureExpectV(n, V3(7, 8, 9));
    // Without topology an edge pick finds no polygon.
    t.s.ResetTopo();
    EXPECT_FALSE(t.s.objectNormal(n, EdgePick(kPolysMeasureTop, 1, 0.5)));
    PolysMeasureExpectV(n, V3(7, 8, 9));
}

TEST(PolysMeasure, CoplanarVertexAndOpenEdgeKeepFaceNormal) {
    PolysMeasureSet t;
    t.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0)});
    t.Add({0, 1, 4, 3});
    t.Add({1, 2, 5, 4});
    t.Topo();
    V3 n;
    ASSERT_TRUE(t.s.objectNormal(n, VertexPick(0, 1, 0))); // point 1, both squares
    PolysMeasureExpectV(n, V3(0, 0, 1));
    ASSERT_TRUE(t.s.objectNormal(n, EdgePick(0, 0, 0.5))); // open edge: one polygon
    PolysMeasureExpectV(n, V3(0, 0, 1));
    ASSERT_TRUE(t.s.objectNormal(n, EdgePick(0, 1, 0.5))); // shared coplanar edge
    PolysMeasureExpectV(n, V3(0, 0, 1));
}

TEST(PolysMeasure, PointNormalsOfCubeCornersAndUnusedPoint) {
    PolysMeasureSet t;
    MakeCube(t);
    t.s.m_pnts.AddPoint(V3(5, 5, 5), 1);
    t.Topo();
    VectorArray<V3, double> ns;
    t.s.CalculatePointsNormals(ns);
    ASSERT_EQ(ns.Length(), 9);
    for (int i = 0; i < 8; ++i) {
        V3 const p = t.s.m_pnts.m_pnts[i].m_pos;
        PolysMeasureExpectV(ns[i], V3(2 * p.x - 1, 2 * p.y - 1, 2 * p.z - 1));
    }
    PolysMeasureExpectV(ns[8], V3(0, 0, 0));
    V3 n(1, 1, 1);
    t.s.pointNormal(n, 8);
    PolysMeasureExpectV(n, V3(0, 0, 0));
    t.s.pointNormal(n, 3);
    PolysMeasureExpectV(n, V3(1, 1, -1));
}

TEST(PolysMeasure, LBlockConcaveEdgeAndCorners) {
    PolysMeasureSet t;
    MakeL(t);
    V3 n;
    ASSERT_TRUE(t.s.objectNormal(n, FacePick(kPolysMeasureS2)));
    PolysMeasureExpectV(n, V3(0, 1, 0));
    ASSERT_TRUE(t.s.objectNormal(n, FacePick(kPolysMeasureS3)));
    PolysMeasureExpectV(n, V3(1, 0, 0));
    // The concave vertical edge 3-9: S2 edge 1.
    ASSERT_TRUE(t.s.objectNormal(n, EdgePick(kPolysMeasureS2, 1, 0.5)));
    PolysMeasureExpectV(n, V3(1, 1, 0));
    // Its ends: top corner (1, 1, 1) and bottom corner (1, 1, -1).
    ASSERT_TRUE(t.s.objectNormal(n, VertexPick(kPolysMeasureS2, 1, 1)));
    PolysMeasureExpectV(n, V3(1, 1, 1));
    ASSERT_TRUE(t.s.objectNormal(n, VertexPick(kPolysMeasureS2, 1, 0)));
    PolysMeasureExpectV(n, V3(1, 1, -1));
    // A convex corner: (0, 0, 0).
    ASSERT_TRUE(t.s.objectNormal(n, VertexPick(kPolysMeasureS0, 0, 0)));
    PolysMeasureExpectV(n, V3(-1, -1, -1));
    EXPECT_TRUE(t.s.IsPolVolumeObj());
}

TEST(PolysMeasure, PolysNormalsAndEdgeScaleNormal) {
    PolysMeasureSet t;
    MakeCube(t);
    VectorArray<V3, double> ns;
    ns.Add(V3(9, 9, 9), 1);
    DynamicArray<int> list = Arr({kPolysMeasureTop, kLeft, kBack});
    EXPECT_EQ(t.s.CalculatePolysNormals(ns, list), 3);
    PolysMeasureExpectV(ns[0], V3(0, 0, 1));
    PolysMeasureExpectV(ns[1], V3(-1, 0, 0));
    PolysMeasureExpectV(ns[2], V3(0, 1, 0));
    V3 n;
    EXPECT_TRUE(t.s.CalcEdgeScaleNormal(n, kPolysMeasureTop, 0, -1)); // top/front mitre
    PolysMeasureExpectV(n, V3(0, -1, 1));
    EXPECT_TRUE(
        t.s.CalcEdgeScaleNormal(n, kPolysMeasureTop, 0, kFront)); // in front's plane, toward +z
    PolysMeasureExpectV(n, V3(0, 0, 1));
    EXPECT_TRUE(
        t.s.CalcEdgeScaleNormal(n, kFront, 2, kPolysMeasureTop)); // in top's plane, toward -y
    PolysMeasureExpectV(n, V3(0, -1, 0));
    PolysMeasureSet open;
    open.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    open.Add({0, 1, 2});
    open.Topo();
    EXPECT_TRUE(open.s.CalcEdgeScaleNormal(n, 0, 0, -1));
    PolysMeasureExpectV(n, V3(0, 0, 1));
}

// ---- Angles and areas ---------------------------------------------------------------------------

TEST(PolysMeasure, TwoPolygonsAngle) {
    PolysMeasureSet flat;
    flat.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0)});
    flat.Add({0, 1, 2});
    flat.Add({1, 3, 2});
    flat.Topo();
    EXPECT_NEAR(flat.s.CalculateTwoPolygonsAngle(0, 1, 1, 2), kPi, 1e-12);

    PolysMeasureSet cube;
    MakeCube(cube);
    double const convex = cube.s.CalculateTwoPolygonsAngle(kPolysMeasureTop, kFront, 0, 2);
    EXPECT_TRUE(std::fabs(convex - kPi / 2) < 1e-12 || std::fabs(convex - 3 * kPi / 2) < 1e-12)
        << convex;
    PolysMeasureSet l;
    MakeL(l);
    // A convex edge of the L (2-8, S1 edge 1 / S2 edge 3) measures as the cube's; the
    // concave edge (3-9, S2 edge 1 / S3 edge 3) as its complement.
    EXPECT_NEAR(l.s.CalculateTwoPolygonsAngle(kPolysMeasureS1, kPolysMeasureS2, 1, 3), convex,
                1e-12);
    EXPECT_NEAR(l.s.CalculateTwoPolygonsAngle(kPolysMeasureS2, kPolysMeasureS3, 1, 3),
                2 * kPi - convex, 1e-12);
}

TEST(PolysMeasure, PolygonAreas) {
    PolysMeasureSet t;
    t.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    t.Add({0, 1, 2, 3});
    EXPECT_NEAR(t.s.CalculatePolygonArea(0), 1.0, 1e-12);
    EXPECT_EQ(t.s.m_pols.Length(), 1); // the set is not changed
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(t.s.m_pnts.Length(), 4);
    PolysMeasureSet l;
    MakeL(l);
    EXPECT_NEAR(l.s.CalculatePolygonArea(kLTop), 3.0, 1e-12);
    EXPECT_NEAR(l.s.CalculatePolygonArea(kLBottom), 3.0, 1e-12);
    EXPECT_NEAR(l.s.CalculatePolygonArea(kPolysMeasureS0), 2.0, 1e-12);
    // Tilted: a square of side 2 in the plane x + z = 0 has area 4.
    PolysMeasureSet tilt;
    double const h = std::sqrt(2.0);
    tilt.Pts({V3(0, 0, 0), V3(h, 0, -h), V3(h, 2, -h), V3(0, 2, 0)});
    tilt.Add({0, 1, 2, 3});
    EXPECT_NEAR(tilt.s.CalculatePolygonArea(0), 4.0, 1e-12);
    EXPECT_EQ(t.s.CalculatePolygonArea(5), 0.0);
}

TEST(PolysMeasure, AreaOfPolygonWithHoles) {
    // A 10 x 10 square given holes: the polygon becomes one bridged chain in which the bridge
    // ends stand twice; the area is the square's less the holes'.
    struct HoleCase {
        char const* name;
        std::vector<std::vector<V3>> holes;
        double area;
    };
    auto square = [](double x0, double y0, double side) {
        // Clockwise, against the outline.
        return std::vector<V3>{V3(x0, y0, 0), V3(x0, y0 + side, 0), V3(x0 + side, y0 + side, 0),
                               V3(x0 + side, y0, 0)};
    };
    HoleCase const cases[] = {
        {"one 2 x 2 hole", {square(4, 4, 2)}, 96.0},
        {"one 4 x 4 hole", {square(3, 3, 4)}, 84.0},
        {"two holes", {square(1, 1, 2), square(6, 5, 3)}, 87.0},
    };
    for (HoleCase const& c : cases) {
        SCOPED_TRACE(c.name);
        PolysMeasureSet t;
        t.Pts({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0)});
        Container<DynamicArray<int>> loops;
        loops.ReAllocNull(int(c.holes.size()) + 1);
        loops[0] = new DynamicArray<int>(Arr({0, 1, 2, 3}));
        for (size_t h = 0; h < c.holes.size(); ++h) {
            std::vector<int> idx;
            for (V3 const& p : c.holes[h]) {
                idx.push_back(t.s.m_pnts.Length());
                t.Pts({p});
            }
            loops[int(h) + 1] = new DynamicArray<int>(Arr(idx));
        }
        t.Add({0, 1, 2, 3});
        Pol* pol = t.s.m_pols[0];
        pol->AllocPol(loops, 1e-10);
        int const points = t.s.m_pnts.Length();
        ASSERT_EQ(pol->Length(), points + 2 * int(c.holes.size()));
        EXPECT_NEAR(t.s.CalculatePolygonArea(0), c.area, 1e-9);
        EXPECT_EQ(t.s.m_pols.Length(), 1); // the set is not changed
        EXPECT_EQ(t.s.m_pnts.Length(), points);
    }
}

// ---- Connectivity and tests
// ----------------------------------------------------------------------

TEST(PolysMeasure, ConnectivityOfCubePlusLooseTriangle) {
    PolysMeasureSet t;
    MakeCube(t);
    t.Pts({V3(5, 5, 5), V3(6, 5, 5), V3(5, 6, 5)});
    int const loose = t.Add({8, 9, 10});
    t.Topo();
    DynamicArray<PPI> near;
    EXPECT_EQ(t.s.CalculateConnectedPol(near, kPolysMeasureTop), 4);
    std::vector<int> got;
    for (int k = 0; k < near.Length(); ++k) got.push_back(near[k].m_pol);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{kFront, kBack, kLeft, kRight}));

    DynamicArray<int> out, rest;
    t.s.CalculateConnected_slow(out, &rest, kPolysMeasureBottom);
    EXPECT_EQ(out.Length(), 6);
    EXPECT_EQ(out[0], kPolysMeasureBottom);
    EXPECT_EQ(Vec(rest), (std::vector<int>{loose}));
    DynamicArray<int> none;
    t.s.CalculateConnected_slow(none, nullptr, t.s.m_pols.Length());
    EXPECT_EQ(none.Length(), 0);

    Container<DynamicArray<int>> groups;
    t.s.CalculateConnectedGroups(groups, Arr({loose, kPolysMeasureTop, kPolysMeasureBottom}));
    // Polygons outside the list count as visited: top and bottom share no point.
    ASSERT_EQ(groups.Length(), 3);
    EXPECT_EQ(Vec(*groups[0]), (std::vector<int>{loose}));
    Container<DynamicArray<int>> whole;
    t.s.CalculateConnectedGroups(whole, Arr({0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(whole.Length(), 2);
    EXPECT_EQ(whole[0]->Length(), 6);
    DynamicArray<bool> iso;
    t.s.CalculateGroupsOpenLoops(iso, whole);
    ASSERT_EQ(iso.Length(), 2);
    EXPECT_TRUE(iso[0]);
    EXPECT_TRUE(iso[1]);
    Container<DynamicArray<int>> half;
    DynamicArray<int>& h = half.AddEmptyM(1);
    h.Add(kPolysMeasureTop, 2);
    h.Add(kFront, 2);
    t.s.CalculateGroupsOpenLoops(iso, half);
    ASSERT_EQ(iso.Length(), 1);
    EXPECT_FALSE(iso[0]); // top shares edges with back, left, right
}

// The walk over shared points as it is defined: from each polygon of the list in turn, each
// corner's uses in their order, a polygon not reached before appended at its first.
std::vector<int> PolysMeasureWalkDefinition(Polys const& s, int start, std::vector<bool>& seen) {
    std::vector<int> out{start};
    seen[std::size_t(start)] = true;
    for (std::size_t q = 0; q < out.size(); ++q) {
        Pol const* p = s.m_pols[out[q]];
        if (p == nullptr) continue;
        for (int k = 0; k < p->Length(); ++k) {
            DynamicArray<PPI> const* uses = s.m_polTopo.m_pntPolI[p->m_polPnt[k]];
            for (int u = 0; uses != nullptr && u < uses->Length(); ++u) {
                int const o = (*uses)[u].m_pol;
                if (seen[std::size_t(o)]) continue;
                seen[std::size_t(o)] = true;
                out.push_back(o);
            }
        }
    }
    return out;
}

// Small and large sets (over a large one the walk reads flat copies of the corners and the
// uses once it has gone far enough): two grids of quads and some loose triangles, made in
// random order, with empty slots left by deleted polygons; the walk from several starts and
// the groups of a shuffled list with polygons left out keep the order of the definition.
TEST(PolysMeasure, TheWalkOverSharedPointsKeepsItsOrderOnLargeSets) {
    std::mt19937 gen(4455);
    for (int side : {20, 90}) {
        SCOPED_TRACE("side " + std::to_string(side));
        PolysMeasureSet t;
        std::vector<std::vector<int>> faces;
        for (int grid = 0; grid < 2; ++grid) {
            int const n = grid == 0 ? side : side / 3;
            int const base = t.s.m_pnts.Length();
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) t.Pts({V3(i, j, 10.0 * grid)});
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    int const a = base + i * (n + 1) + j;
                    faces.push_back({a, a + n + 1, a + n + 2, a + 1});
                }
        }
        for (int k = 0; k < 5; ++k) {
            int const base = t.s.m_pnts.Length();
            t.Pts({V3(50 + k, 50, 50), V3(51 + k, 50, 50), V3(50 + k, 51, 50)});
            faces.push_back({base, base + 1, base + 2});
        }
        std::shuffle(faces.begin(), faces.end(), gen);
        for (std::vector<int> const& f : faces) t.Add(f);
        t.Topo();
        int const np = t.s.m_pols.Length();
        std::vector<int> gone;
        for (int i = 3; i < np; i += 17) gone.push_back(i);
        t.s.SetPolNull(Arr(gone));
        for (int start : {0, 1, np / 2, np - 1}) {
            if (t.s.m_pols[start] == nullptr) continue;
            std::vector<bool> seen(std::size_t(np), false);
            std::vector<int> const want = PolysMeasureWalkDefinition(t.s, start, seen);
            DynamicArray<int> got, rest;
            t.s.CalculateConnected_slow(got, &rest, start);
            EXPECT_EQ(Vec(got), want);
            std::vector<int> left;
            for (int i = 0; i < np; ++i)
                if (!seen[std::size_t(i)]) left.push_back(i);
            EXPECT_EQ(Vec(rest), left);
        }
        // The groups of a list: the polygons outside it count as reached already.
        std::vector<int> list;
        for (int i = 0; i < np; ++i)
            if (t.s.m_pols[i] != nullptr && i % 5 != 0) list.push_back(i);
        std::shuffle(list.begin(), list.end(), gen);
        std::vector<bool> seen(std::size_t(np), true);
        for (int i : list) seen[std::size_t(i)] = false;
        std::vector<std::vector<int>> want;
        for (int i : list)
            if (!seen[std::size_t(i)]) want.push_back(PolysMeasureWalkDefinition(t.s, i, seen));
        Container<DynamicArray<int>> groups;
        t.s.CalculateConnectedGroups(groups, Arr(list));
        ASSERT_EQ(groups.Length(), int(want.size()));
        for (int g = 0; g < groups.Length(); ++g) EXPECT_EQ(Vec(*groups[g]), want[std::size_t(g)]);
        EXPECT_GT(want.size(), 2u);
    }
}

// Points that thousands of polygons use (a fan's middle, a cone's apex, each joined to a grid):
// the walk over a large set, which lists such a point in place of its polygons, keeps the order
// of the definition from every kind of start.
TEST(PolysMeasure, TheWalkKeepsItsOrderAroundPointsOfManyPolygons) {
    PolysMeasureSet t;
    auto fan = [&](int n, double z) {
        int const middle = t.s.m_pnts.Length();
        t.Pts({V3(0, 0, z + 1)});
        for (int k = 0; k < n; ++k) {
            double const a = 6.283185307179586 * k / n;
            t.Pts({V3(std::cos(a), std::sin(a), z)});
        }
        for (int k = 0; k < n; ++k) t.Add({middle, middle + 1 + k, middle + 1 + (k + 1) % n});
        return middle;
    };
    int const a = fan(3000, 0);
    int const grid = t.s.m_pnts.Length();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t.Pts({V3(i, j, 5)});
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int const q = grid + 4 * i + j;
            t.Add({q, q + 4, q + 5, q + 1});
        }
    int const b = fan(1500, 9);
    t.Add({a, grid, a + 7});
    t.Add({b + 3, grid + 15, a});
    fan(200, 20); // apart
    t.Topo();
    int const np = t.s.m_pols.Length();
    for (int start : {0, 3005, np - 1}) { // in a fan, in the grid, in the fan apart
        SCOPED_TRACE(start);
        std::vector<bool> seen(std::size_t(np), false);
        std::vector<int> const want = PolysMeasureWalkDefinition(t.s, start, seen);
        DynamicArray<int> got, rest;
        t.s.CalculateConnected_slow(got, &rest, start);
        EXPECT_EQ(Vec(got), want);
        EXPECT_EQ(rest.Length(), np - int(want.size()));
    }
}

TEST(PolysMeasure, VolumeOverlapOrientationAndOpenEdges) {
    PolysMeasureSet t;
    MakeCube(t);
    EXPECT_TRUE(t.s.IsPolVolumeObj());
    VectorArray<V3, double> st, en;
    EXPECT_EQ(t.s.ExportOpenEdges(st, en), 6);
    EXPECT_EQ(st.Length(), 0);
    t.s.m_pols.Delete(Arr({kPolysMeasureTop}));
    t.Topo();
    EXPECT_FALSE(t.s.IsPolVolumeObj());
    EXPECT_EQ(t.s.ExportOpenEdges(st, en), 5);
    EXPECT_EQ(st.Length(), 4);
    for (int k = 0; k < st.Length(); ++k) {
        EXPECT_EQ(st[k].z, 1.0);
        EXPECT_EQ(en[k].z, 1.0);
    }
    PolysMeasureSet empty;
    EXPECT_TRUE(empty.s.IsPolVolumeObj());

    PolysMeasureSet c;
    MakeCube(c);
    BBox<double> box;
    box.min = V3(0.2, 0.2, 1.05);
    box.max = V3(0.8, 0.8, 2);
    DynamicArray<int> hits;
    c.s.CalculateOverlapPolI(hits, box, 0.01);
    EXPECT_EQ(hits.Length(), 0);
    c.s.CalculateOverlapPolI(hits, box, 0.1);
    EXPECT_EQ(Vec(hits), (std::vector<int>{kPolysMeasureTop}));

    // Orientation: a face tilted 45 degrees toward +z is taken, the top (angle 0) and the
    // sides (exactly perpendicular) are not.
    c.Pts({V3(3, 0, 0), V3(4, 0, 1), V3(4, 1, 1), V3(3, 1, 0)});
    int const tilted = c.Add({8, 9, 10, 11});
    DynamicArray<int> up;
    EXPECT_EQ(c.s.ExportOrientedPoly(up, V3(0, 0, 1), kPi / 2, 0.0), 7);
    EXPECT_EQ(Vec(up), (std::vector<int>{tilted}));
}

// The closed-volume rule edge by edge: no polygon edge is open by IsPolEdgOpen, which pairs
// every use of one end with every use of the other.
bool ClosedEdgeByEdge(Polys const& s) {
    for (int i = 0; i < s.m_pols.Length(); ++i)
        if (s.m_pols[i] != nullptr)
            for (int k = 0; k < s.m_pols[i]->Length(); ++k)
                if (s.IsPolEdgOpen(i, k, false)) return false;
    return true;
}

// A bipyramid of n sides: ring points 0 .. n-1, apexes n (top) and n + 1 (bottom); polygon
// 2i is the upper triangle over ring edge i, 2i + 1 the lower one.
void MakeBipyramid(PolysMeasureSet& t, int n) {
    for (int i = 0; i < n; ++i)
        t.Pts({V3(std::cos(2 * kPi * i / n), std::sin(2 * kPi * i / n), 0)});
    t.Pts({V3(0, 0, 1), V3(0, 0, -1)});
    for (int i = 0; i < n; ++i) {
        t.Add({i, (i + 1) % n, n});
        t.Add({(i + 1) % n, i, n + 1});
    }
    t.Topo();
}

TEST(PolysMeasure, VolumeTestOfFansAndOddUses) {
    int const n = 300;
    struct Case {
        char const* what;
        std::function<void(PolysMeasureSet&)> change;
        bool closed;
    } const cases[] = {
        {"closed", [](PolysMeasureSet&) {}, true},
        {"one triangle gone",
         [](PolysMeasureSet& t) {
             t.s.m_pols.Delete(Arr({7}));
             t.Topo();
         },
         false},
        {"one triangle doubled: three polygons on its edges",
         [](PolysMeasureSet& t) {
             t.Add({5, 6, n});
             t.Topo();
         },
         true},
        {"one triangle turned over",
         [](PolysMeasureSet& t) {
             t.s.m_pols.Delete(Arr({10}));
             t.Add({6, 5, n});
             t.Topo();
         },
         true},
        {"a corner repeated: the edge from the point to itself",
         [](PolysMeasureSet& t) {
             t.s.m_pols.Delete(Arr({20}));
             t.Add({10, 10, 11, n});
             t.Topo();
         },
         true},
        {"a two-point polygon along a ring edge",
         [](PolysMeasureSet& t) {
             t.Add({0, 1});
             t.Topo();
         },
         true},
        {"a loose triangle",
         [](PolysMeasureSet& t) {
             t.Add({0, n / 2, n});
             t.Topo();
         },
         false},
    };
    for (Case const& c : cases) {
        PolysMeasureSet t;
        MakeBipyramid(t, n);
        c.change(t);
        EXPECT_EQ(t.s.IsPolVolumeObj(), c.closed) << c.what;
        EXPECT_EQ(t.s.IsPolVolumeObj(), ClosedEdgeByEdge(t.s)) << c.what;
    }

    // Uses left behind by an edit name corners that the polygon no longer has.
    for (bool closeIt : {false, true}) {
        PolysMeasureSet t;
        MakeBipyramid(t, n);
        t.s.m_pols[0]->m_polPnt.Reset();
        for (int v : closeIt ? std::vector<int>{0, 1, n} : std::vector<int>{0, 1})
            t.s.m_pols[0]->m_polPnt.Add(v, 4);
        EXPECT_EQ(t.s.IsPolVolumeObj(), ClosedEdgeByEdge(t.s)) << closeIt;
    }
}

// Whether a set is closed does not depend on whether its caller built the topology first: a
// set never built, or grown after the build, gets the answer of the same set built afresh.
TEST(PolysMeasure, VolumeTestWithoutBuiltTopology) {
    struct Case {
        char const* what;
        std::function<void(PolysMeasureSet&)> make;
        bool closed;
    } const cases[] = {
        {"closed cube, never built",
         [](PolysMeasureSet& t) {
             MakeCube(t);
             t.s.ResetTopo();
         },
         true},
        {"cube without its top, never built",
         [](PolysMeasureSet& t) {
             MakeCube(t);
             t.s.m_pols.Delete(Arr({kPolysMeasureTop}));
             t.s.ResetTopo();
         },
         false},
        {"closed cube, then a loose square on new points",
         [](PolysMeasureSet& t) {
             MakeCube(t);
             t.Pts({V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(3, 1, 0)});
             t.Add({8, 9, 10, 11});
         },
         false},
        {"closed cube, then a second closed cube on new points",
         [](PolysMeasureSet& t) {
             MakeCube(t);
             for (int i = 0; i < 8; ++i) t.Pts({V3(3 + (i & 1), (i >> 1) & 1, (i >> 2) & 1)});
             for (std::vector<int> f : {std::vector<int>{0, 2, 3, 1},
                                        {4, 5, 7, 6},
                                        {0, 1, 5, 4},
                                        {2, 6, 7, 3},
                                        {0, 4, 6, 2},
                                        {1, 3, 7, 5}}) {
                 for (int& v : f) v += 8;
                 t.Add(f);
             }
         },
         true},
        {"closed L prism, never built",
         [](PolysMeasureSet& t) {
             MakeL(t);
             t.s.ResetTopo();
         },
         true},
        {"L prism without one side, never built",
         [](PolysMeasureSet& t) {
             MakeL(t);
             t.s.m_pols.Delete(Arr({kPolysMeasureS3}));
             t.s.ResetTopo();
         },
         false},
    };
    for (Case const& c : cases) {
        PolysMeasureSet t;
        c.make(t);
        ASSERT_FALSE(t.s.IsPolTopoBuilt()) << c.what;
        EXPECT_EQ(t.s.IsPolVolumeObj(), c.closed) << c.what;
        // The answer is read from the polygons; the set's own cache is left as it was.
        EXPECT_FALSE(t.s.IsPolTopoBuilt()) << c.what;
        t.Topo();
        EXPECT_EQ(t.s.IsPolVolumeObj(), c.closed) << c.what;
        EXPECT_EQ(ClosedEdgeByEdge(t.s), c.closed) << c.what;
    }
}

TEST(PolysMeasure, CutChordAtBridgeVertexTriesEveryPosition) {
    // A square with a vertex cut at corner 0 and one inside the opposite edge: the chord
    // runs across the interior.
    PolysMeasureSet t;
    t.Pts({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
    t.Add({0, 1, 2, 3});
    t.Topo();
    PNTEDGPARAMPARAM a, b, out;
    a.pnt = 0;
    a.polPos = 0;
    a.pos = V3(0, 0, 0);
    a.edg = 0;
    b.pos = V3(2, 1, 0);
    b.edg = 1;
    b.edgT = 0.5;
    EXPECT_TRUE(t.s.IsCutEdgInsidePolygon(0, a, b, 1e-9));
    // A point that the polygon does not use.
    out = a;
    out.pnt = 3000;
    EXPECT_FALSE(t.s.IsCutEdgInsidePolygon(0, out, b, 1e-9));
}
