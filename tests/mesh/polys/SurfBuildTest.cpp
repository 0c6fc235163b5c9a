// The surface builders: walls between two segments and side walls bridging two surfaces.

#include "NSurfKitLite.h"
#include "SurfBuildKit.h"
#include "base/BRay.h"
#include "base/Container.h"
#include "geom/elem/Points.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace surfbuild_test;

namespace {

using V3 = Vec3<double>;

// Builds walls with Surf::CreateExtrude2Seg and Surf::CreateBridge2Surf and checks the surfaces
// that land in a Container<Surf>. Each test first puts positions into its own Points store;
// segments and surfaces then name those points by index, so sharing can be tested by comparing
// ints. CreateExtrude2Seg reports the new wall's place in the container, or -1 when the segments
// do not fit. The bridge tests read the container alone, where wall w belongs to edge w of the
// first loop of both surfaces.
int SurfBuildAdd(Points<double>& s, V3 const& p) {
    return s.AddPoint(p, 16);
}

DynamicArray<int> Idx(std::vector<int> const& v) {
    DynamicArray<int> a;
    for (int x : v) a.Add(x, 8);
    return a;
}

// A NURBS segment through stored points of the given positions, degree 2.
NurbsSegment<double> SurfBuildCurve(Points<double>& s, std::vector<V3> const& pos) {
    // Indices are gathered in the order of the positions, so pos[k] becomes control point k.
    std::vector<int> ids;
    for (V3 const& p : pos) ids.push_back(SurfBuildAdd(s, p));
    return NurbsSegment<double>(s, Idx(ids), nullptr, e_p2, false);
}

TEST(SurfBuildExtrude2Seg, TwoStraightSegmentsGiveAQuadInLoopOrder) {
    Points<double> s;
    int const a0 = SurfBuildAdd(s, {0, 0, 0});
    int const a1 = SurfBuildAdd(s, {2, 0, 0});
    int const b0 = SurfBuildAdd(s, {0, 1, 1});
    int const b1 = SurfBuildAdd(s, {2, 1, 1});
    LineSegment<double> a(s, a0, a1);
    LineSegment<double> b(s, b0, b1);
    Container<Surf> out;
    EXPECT_EQ(Surf::CreateExtrude2Seg(out, s, a, b), 0);
    ASSERT_EQ(out.Length(), 1);
    ASSERT_TRUE(out[0]->IsFSurf());
    DynamicArray<int> loop;
    out[0]->ExportPnt(loop, 0);
    ASSERT_EQ(loop.Length(), 4);
    // The loop goes from the start of a across to b, along b, and back at the end of a: a0, b0,
    // b1, a1. Both segments run towards +x, so the quad does not cross itself.
    EXPECT_EQ(loop[0], a0);
    EXPECT_EQ(loop[1], b0);
    EXPECT_EQ(loop[2], b1);
    EXPECT_EQ(loop[3], a1);
    // A wall made from bare segments keeps -1 here, unlike a bridge wall, which takes its
    // attributes from the first surface.
    EXPECT_EQ(out[0]->matI, -1);
    EXPECT_EQ(out[0]->elemI, -1);
    // A second wall comes after the first.
    EXPECT_EQ(Surf::CreateExtrude2Seg(out, s, b, a), 1);
}

TEST(SurfBuildExtrude2Seg, CurvedSegmentsGiveARuledSurfaceThroughBoth) {
    Points<double> s;
    // Both curves have four points at degree 2, hence equal counts and knots, which the builder
    // needs to pair them.
    NurbsSegment<double> a = SurfBuildCurve(s, {{0, 0, 0}, {1, 0, 2}, {2, 0, 0}, {3, 0, 1}});
    NurbsSegment<double> b = SurfBuildCurve(s, {{0, 3, 1}, {1, 4, 0}, {2, 3, 3}, {3, 5, 1}});
    Container<Surf> out;
    int const i = Surf::CreateExtrude2Seg(out, s, a, b);
    ASSERT_EQ(i, 0);
    ASSERT_TRUE(out[0]->IsNSurf());
    NurbsSurface<double> const& f = static_cast<NSurf const&>(*out[0]).Nurbs();
    // U follows the segments, one row per control point; V goes across, with column 0 on a and
    // column 1 on b.
    ASSERT_EQ(f.CountU(), 4);
    ASSERT_EQ(f.CountV(), 2);
    // The wall uses the segments' own stored points.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f.m_cp_grid[k][0].m_pnt, a.Pnt(k));
        EXPECT_EQ(f.m_cp_grid[k][1].m_pnt, b.Pnt(k));
    }
    // Sampled: v at its ends runs exactly along A and B.
    double const v0 = f.m_knot_v.StartT();
    double const v1 = f.m_knot_v.EndT();
    for (int k = 0; k <= 20; ++k) {
        // One t serves a, b and the surface's u because all three share a parameter range. The 21
        // samples include both ends, and k = 10 gives the middle.
        double const t = a.StartT() + (a.EndT() - a.StartT()) * k / 20.0;
        V3 pa, pb, sa, sb;
        a.CalcPnt(pa, t);
        b.CalcPnt(pb, t);
        f.CalcPnt(sa, t, v0);
        f.CalcPnt(sb, t, v1);
        EXPECT_NEAR((pa - sa).Length(), 0.0, 1e-12) << t;
        EXPECT_NEAR((pb - sb).Length(), 0.0, 1e-12) << t;
    }
}

TEST(SurfBuildExtrude2Seg, SegmentsThatDoNotFitBuildNothing) {
    Points<double> s;
    NurbsSegment<double> curved = SurfBuildCurve(s, {{0, 0, 0}, {1, 0, 2}, {2, 0, 0}});
    NurbsSegment<double> more = SurfBuildCurve(s, {{0, 1, 0}, {1, 1, 2}, {2, 1, 0}, {3, 1, 0}});
    int const l0 = SurfBuildAdd(s, {0, 2, 0});
    int const l1 = SurfBuildAdd(s, {2, 2, 0});
    LineSegment<double> line(s, l0, l1);
    // The same count with other knots: a cubic of four points against the quadratic one.
    std::vector<int> ids;
    for (V3 const& p : std::vector<V3>{{0, 3, 0}, {1, 3, 1}, {2, 3, 1}, {3, 3, 0}})
        ids.push_back(SurfBuildAdd(s, p));
    NurbsSegment<double> cubic(s, Idx(ids), nullptr, e_p3, false);
    // With unequal counts the last pair could be refused for its count alone, and the knots would
    // go untested.
    ASSERT_EQ(cubic.Count(), more.Count());
    // The pairs differ in kind (tried in both orders), in point count (3 against 4), and in degree
    // at equal count.
    struct Case {
        BaseSegment<double> const* a;
        BaseSegment<double> const* b;
    } const cases[] = {{&line, &curved}, {&curved, &line}, {&curved, &more}, {&more, &cubic}};
    for (auto const& c : cases) {
        // A fresh container per pair ties the length check to that pair alone.
        Container<Surf> out;
        EXPECT_EQ(Surf::CreateExtrude2Seg(out, s, *c.a, *c.b), -1);
        EXPECT_EQ(out.Length(), 0);
    }
}

// A curved 3 x 3 patch and its copy lifted by 2 over new stored points.
struct Pair2 {
    // Declared first so that it is destroyed last, after the two surfaces built over it.
    Points<double> s;
    std::unique_ptr<NSurf> a;
    std::unique_ptr<NSurf> b;
    Pair2() {
        std::vector<std::vector<int>> ra(3), rb(3);
        for (int u = 0; u < 3; ++u)
            for (int v = 0; v < 3; ++v) {
                // Bends the patch both ways: z is -0.2 along u = 0, 0.3 at u = v = 1 and 1.0 at u
                // = v = 2.
                double const z = 0.3 * u * v - 0.2 * (u - 1) * (u - 1);
                ra[u].push_back(SurfBuildAdd(s, {double(u), double(v), z}));
            }
        // The sum is a temporary, so the position handed over does not refer into the store while
        // a point is being added.
        for (int u = 0; u < 3; ++u)
            for (int v = 0; v < 3; ++v)
                rb[u].push_back(SurfBuildAdd(s, s.m_pnts[ra[u][v]].m_pos + V3(0, 0, 2)));
        a.reset(nsk::MakeNSurfRows(s, ra));
        b.reset(nsk::MakeNSurfRows(s, rb));
        // Only a gets attributes; b keeps its defaults, so the values found on the walls must come
        // from the first surface.
        a->matI = 5;
        a->elemI = 3;
        a->sketchColor = 9;
    }
};

TEST(SurfBuildBridge, NurbsPatchAndItsLiftedCopyMakeAClosedSolid) {
    Pair2 p;
    Container<Surf> out;
    Surf::CreateBridge2Surf(out, p.s, *p.a, *p.b);
    ASSERT_EQ(out.Length(), 4);
    int const pointsBefore = p.s.Length();
    for (int w = 0; w < 4; ++w) {
        Surf const& wall = *out[w];
        EXPECT_TRUE(wall.IsNSurf());
        EXPECT_EQ(wall.matI, 5);
        EXPECT_EQ(wall.elemI, 3);
        EXPECT_EQ(wall.sketchColor, 9);
        // The wall's grid holds exactly the stored points of edge w of both surfaces (its
        // alignment may have flipped the grid).
        NurbsSurface<double> const& f = static_cast<NSurf const&>(wall).Nurbs();
        BaseSegment<double> const& ea = *(*p.a)[0][w];
        BaseSegment<double> const& eb = *(*p.b)[0][w];
        // Multisets ignore order but count repeats, so a flipped grid still matches while a
        // doubled or lost point does not. Three points per edge give six entries.
        std::multiset<int> want, got;
        for (int k = 0; k < ea.Count(); ++k) want.insert(ea.Pnt(k));
        for (int k = 0; k < eb.Count(); ++k) want.insert(eb.Pnt(k));
        for (int u = 0; u < f.m_cp_grid.CountU(); ++u)
            for (int v = 0; v < f.m_cp_grid.CountV(); ++v) got.insert(f.m_cp_grid[u][v].m_pnt);
        EXPECT_EQ(got, want) << "wall " << w;
    }
    EXPECT_EQ(p.s.Length(), pointsBefore); // no new point: everything shared
    std::vector<Surf const*> all = All(out);
    all.push_back(p.a.get());
    all.push_back(p.b.get());
    // Six four-sided faces have 24 edge sides; joined in pairs they make 12 edges.
    EXPECT_EQ(ExpectClosed(all), 12);
}

TEST(SurfBuildBridge, WallsFaceOutOfTheFirstSurface) {
    Pair2 p;
    Container<Surf> out;
    Surf::CreateBridge2Surf(out, p.s, *p.a, *p.b);
    ASSERT_EQ(out.Length(), 4);
    V3 centre;
    ASSERT_TRUE(p.a->_CalcCenter(centre));
    for (int w = 0; w < 4; ++w) {
        V3 n;
        V3 c;
        ASSERT_TRUE(out[w]->CalcNorm(n));
        ASSERT_TRUE(out[w]->_CalcCenter(c));
        V3 d = c - centre;
        // Walls reach up towards the lifted copy, so their centres sit higher than that of the
        // first surface. Dropping z leaves the sideways direction: for the wall over u = 0, d
        // points to -x, and so must the normal, roughly.
        d.z = 0.0;
        EXPECT_GT(n.Dot(d), 0.0) << "wall " << w;
    }
}

TEST(SurfBuildBridge, MismatchedSurfacesBuildNothing) {
    Points<double> s;
    std::vector<int> sq;
    // The first four points are the outline, counter-clockwise seen from +z; the last four are the
    // hole, clockwise.
    for (V3 const& q : std::vector<V3>{{0, 0, 0},
                                       {4, 0, 0},
                                       {4, 4, 0},
                                       {0, 4, 0},
                                       {1, 1, 0},
                                       {1, 3, 0},
                                       {3, 3, 0},
                                       {3, 1, 0}})
        sq.push_back(SurfBuildAdd(s, q));
    FSurf plain(s);
    DynamicArray<int> outline = Idx({sq[0], sq[1], sq[2], sq[3]});
    plain.AllocPolygon(outline);
    plain.RefreshBoxRecur();
    FSurf holed(s);
    DynamicArray<int> o2 = Idx({sq[0], sq[1], sq[2], sq[3]});
    DynamicArray<int> hole = Idx({sq[4], sq[5], sq[6], sq[7]});
    // Two polygons make two loops, against the single loop of plain, though both share the same
    // outline points.
    holed.AllocPolygon(o2);
    holed.AllocPolygon(hole);
    holed.RefreshBoxRecur();
    // Has zero loops, so passing it twice gives equal loop counts and tests the empty case
    // separately from the mismatch.
    FSurf empty(s);
    Container<Surf> out;
    Surf::CreateBridge2Surf(out, s, plain, holed); // loop counts differ
    Surf::CreateBridge2Surf(out, s, empty, empty); // no loop
    EXPECT_EQ(out.Length(), 0);
}

} // namespace
