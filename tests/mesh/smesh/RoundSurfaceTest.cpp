// Fillet and chamfer cross-sections between a NURBS face and a flat face or another NURBS face,
// checked on planar patches whose answers follow from elementary geometry.
#include "mesh/smesh/RoundSurface.h"

#include "../polys/NSurfKitLite.h"
#include "base/BRay.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using V3 = Vec3<double>;
using RS = RoundSurface<double>;
double const c_sqrt2 = std::sqrt(2.0);

// A planar patch whose U rows run from a to a + du (three rows, so U is quadratic with two
// Greville intervals) and whose V columns run from a to a + dv (linear). Its grid is flipped
// in V when the normal comes out against want, so that every patch faces out of the block.
struct RoundSurfacePatch {
    Points<double> store;
    std::unique_ptr<NSurf> surf;

    RoundSurfacePatch(V3 a, V3 du, V3 dv, V3 want) { Build(a, du, dv, want, false); }

    void Build(V3 a, V3 du, V3 dv, V3 want, bool flip) {
        store = Points<double>();
        std::vector<std::vector<int>> rows(3);
        for (int u = 0; u < 3; ++u)
            for (int v = 0; v < 2; ++v) {
                int const vv = flip ? 1 - v : v;
                rows[u].push_back(store.AddPoint(a + du * (0.5 * u) + dv * double(vv), 8));
            }
        surf.reset(nsk::MakeNSurfRows(store, rows));
        BRay<double> r;
        S().CalcRayNorm(r, 0.5, 0.5);
        if (!flip && r.direction.Dot(want) < 0.0) Build(a, du, dv, want, true);
    }
    NurbsSurface<double> const& S() const { return surf->Nurbs(); }
    BaseSegment<double> const& Edge(int e) const { return *S().m_edge_segs[e]; }
};

// The block x in [0, 2], z in [-2, 0]: its top face as a NURBS patch (U along +x from x = 0,
// normal +z), so that edge 3 lies at x = 0 and edge 1 at x = 2.
RoundSurfacePatch Top() {
    return RoundSurfacePatch(V3(0, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(0, 0, 1));
}

TEST(RoundSurface, FlatAgainstFlat) {
    double const r = 0.3;
    EXPECT_NEAR(RS::CalculateFilletFlat(V3(0, 0, 1), V3(-1, 0, 0), r), r, 1e-12);
    EXPECT_EQ(RS::CalculateFilletFlat(V3(0, 0, 1), V3(0, 0, 1), r), 0.0);
    EXPECT_EQ(RS::CalculateFilletFlat(V3(0, 0, 1), V3(0, std::sin(5e-4), std::cos(5e-4)), r), 0.0);
    EXPECT_EQ(RS::CalculateFilletFlat(V3(0, 0, 0), V3(0, 0, 1), r), 0.0);
    // Faces folded onto each other: no finite setback exists, so none is given.
    EXPECT_EQ(RS::CalculateFilletFlat(V3(0, 0, 1), V3(0, 0, -1), r), 0.0);
    EXPECT_EQ(RS::CalculateFilletFlat(V3(0, 0, 1), V3(0, std::sin(5e-4), -std::cos(5e-4)), r), 0.0);
    // Normals 60 degrees apart (a 120 degree wedge): r / tan(60 degrees).
    double const a = std::numbers::pi / 3;
    EXPECT_NEAR(RS::CalculateFilletFlat(V3(0, 0, 1), V3(std::sin(a), 0, std::cos(a)), r),
                r / std::sqrt(3.0), 1e-12);
}

// Chamfer and fillet of the top patch against the side planes x = 0 (edge 3, searched from
// the start of U) and x = 2 (edge 1, searched from the end).
TEST(RoundSurface, NurbsAgainstFlat) {
    RoundSurfacePatch top = Top();
    struct Case {
        int edge;
        BRay<double> plane;
        double x0; // the side's x
    } const cases[] = {{3, BRay<double>(V3(0, 0, 0), V3(-1, 0, 0)), 0.0},
                       {1, BRay<double>(V3(2, 0, 0), V3(1, 0, 0)), 2.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.edge);
        // Chamfer: the chord runs at 45 degrees, so it starts d / sqrt 2 from the edge on
        // both faces.
        double const d = 0.4;
        Vec2<double> uv(-1, -1);
        double setback = -1;
        ASSERT_TRUE(RS::CalculateChamferIsoFlat(uv, setback, top.S(), c.edge, c.plane,
                                                top.Edge(c.edge), d, 1e-9));
        V3 p;
        top.S().CalcPnt(p, uv.x, uv.y);
        EXPECT_NEAR(std::abs(p.x - c.x0), d / c_sqrt2, 1e-8);
        EXPECT_NEAR(setback, d / c_sqrt2, 1e-8);
        // Fillet: the ball touches both faces r from the edge.
        double const r = 0.25;
        V3 centre;
        ASSERT_TRUE(RS::CalculateFilletIsoFlat(centre, uv, setback, top.S(), c.edge, c.plane,
                                               top.Edge(c.edge), r, 1e-9));
        top.S().CalcPnt(p, uv.x, uv.y);
        EXPECT_NEAR(std::abs(p.x - c.x0), r, 1e-8);
        EXPECT_NEAR(setback, r, 1e-8);
        EXPECT_NEAR(centre.z, -r, 1e-8) << "the centre lies inside the block";
        EXPECT_NEAR(std::abs(centre.x - c.x0), r, 1e-8);
    }
}

TEST(RoundSurface, ToleranceAboveTheValueFailsAtOnce) {
    RoundSurfacePatch top = Top();
    RoundSurfacePatch side(V3(0, 0, -2), V3(0, 0, 2), V3(0, 1, 0), V3(-1, 0, 0));
    BRay<double> const plane(V3(0, 0, 0), V3(-1, 0, 0));
    Vec2<double> uv(7, 7);
    Vec2<double> uv2(7, 7);
    V3 c(7, 7, 7);
    double sb = 7;
    EXPECT_FALSE(RS::CalculateChamferIsoFlat(uv, sb, top.S(), 3, plane, top.Edge(3), 0.1, 0.2));
    EXPECT_FALSE(RS::CalculateFilletIsoFlat(c, uv, sb, top.S(), 3, plane, top.Edge(3), 0.1, 0.2));
    EXPECT_FALSE(RS::CalculateFilletIsoNurbs(c, uv, top.S(), 3, side.S(), 0.1, 0.2));
    EXPECT_FALSE(RS::CalculateChamferIsoNurbs(uv, uv2, top.S(), side.S(), 3, 0, 0.1, 0.2));
    EXPECT_EQ(uv.x, 7.0);
    EXPECT_EQ(sb, 7.0);
    // An edge index outside 0 to 3.
    EXPECT_FALSE(RS::CalculateFilletIsoFlat(c, uv, sb, top.S(), 4, plane, top.Edge(3), 0.3, 1e-9));
    EXPECT_EQ(RS::CalculateBlend(top.S(), 5, 0.3), 0.0);
}

TEST(RoundSurface, NurbsAgainstNurbs) {
    RoundSurfacePatch top = Top();
    // The side x = 0 of the block, facing -x; it meets the top along its edge at z = 0.
    RoundSurfacePatch side(V3(0, 0, -2), V3(0, 0, 2), V3(0, 1, 0), V3(-1, 0, 0));
    double const r = 0.25;
    V3 unused(9, 9, 9);
    Vec2<double> uv;
    ASSERT_TRUE(RS::CalculateFilletIsoNurbs(unused, uv, top.S(), 3, side.S(), r, 1e-7));
    V3 p;
    top.S().CalcPnt(p, uv.x, uv.y);
    EXPECT_NEAR(p.x, r, 1e-6);
    EXPECT_EQ(unused.x, 9.0);
    // The side's edge at z = 0 is its edge 1 (the end of its U rows). A chamfer chord of
    // length d at 45 degrees starts d / sqrt 2 from the edge on both patches.
    double const d = 0.4;
    Vec2<double> uvO;
    ASSERT_TRUE(RS::CalculateChamferIsoNurbs(uv, uvO, top.S(), side.S(), 3, 1, d, 1e-7));
    top.S().CalcPnt(p, uv.x, uv.y);
    EXPECT_NEAR(p.x, d / c_sqrt2, 1e-6);
    V3 q;
    side.S().CalcPnt(q, uvO.x, uvO.y);
    EXPECT_NEAR(q.z, -d / c_sqrt2, 1e-6);
    EXPECT_NEAR(p.Dist(q), d, 1e-6);
}

// A cross-section that has no solution must not be reported as one: the side patch stands far
// from the top, so no ball of the radius touches both.
TEST(RoundSurface, NurbsWithoutSolutionFails) {
    RoundSurfacePatch top = Top();
    RoundSurfacePatch far(V3(10, 0, -2), V3(0, 0, 2), V3(0, 1, 0), V3(1, 0, 0));
    V3 unused;
    Vec2<double> uv;
    Vec2<double> uv2;
    EXPECT_FALSE(RS::CalculateFilletIsoNurbs(unused, uv, top.S(), 3, far.S(), 0.25, 1e-7));
    EXPECT_FALSE(RS::CalculateChamferIsoNurbs(uv, uv2, top.S(), far.S(), 3, 0, 0.25, 1e-7));
}

// Two patches on a fold that is concave for their normals: a wall rises from the top's edge 3
// (x = 0) at angle a inside the fold and faces into it, as the top does. The ball behind the
// top's normal lies outside the fold; it stays the radius away from the wall only at the
// shared edge itself, where its nearest wall point is the wall's border and it does not touch
// the wall. That is no cross-section and must not be reported as one (it gave a setback of
// about the square root of radius times tolerance). The cross-section is the ball inside the
// fold, in front of both normals: r / tan(a / 2) from the edge on both patches, from either
// side.
TEST(RoundSurface, NurbsFilletOnAConcaveFoldTakesTheBallInsideTheFold) {
    RoundSurfacePatch top = Top();
    double const r = 0.2;
    for (double const deg : {90.0, 60.0, 120.0}) {
        double const a = deg * std::numbers::pi / 180.0;
        V3 const w(std::cos(a), 0, std::sin(a));
        V3 const in(std::sin(a), 0, -std::cos(a)); // the wall's normal, into the fold
        RoundSurfacePatch wall(V3(0, 0, 0), w * 2.0, V3(0, 1, 0), in);
        BRay<double> n;
        wall.S().CalcRayNorm(n, 0.5, 0.5);
        ASSERT_GT(n.direction.Dot(in), 0.99) << "the wall faces into the fold";
        double const sb = r / std::tan(a / 2);
        V3 unused;
        for (double const tol : {1e-6, 1e-7, 1e-9}) {
            SCOPED_TRACE(std::to_string(deg) + " degrees, tolerance " + std::to_string(tol));
            Vec2<double> uv(-1, -1);
            ASSERT_TRUE(RS::CalculateFilletIsoNurbs(unused, uv, top.S(), 3, wall.S(), r, tol));
            V3 p;
            top.S().CalcPnt(p, uv.x, uv.y);
            EXPECT_NEAR(p.x, sb, 1e-5);
            EXPECT_NEAR(p.z, 0.0, 1e-12);
            ASSERT_TRUE(RS::CalculateFilletIsoNurbs(unused, uv, wall.S(), 3, top.S(), r, tol));
            wall.S().CalcPnt(p, uv.x, uv.y);
            EXPECT_NEAR(std::hypot(p.x, p.z), sb, 1e-5); // the iso line runs at y = 0.5
        }
        // The chamfer's chord runs along the frames' across axes, which do not depend on the
        // normals: it is found on the concave fold as on the convex one.
        Vec2<double> uv;
        Vec2<double> uvO;
        double const d = 0.4;
        double const cs = d / 2 / std::sin(a / 2);
        ASSERT_TRUE(RS::CalculateChamferIsoNurbs(uv, uvO, top.S(), wall.S(), 3, 3, d, 1e-7));
        V3 p;
        V3 q;
        top.S().CalcPnt(p, uv.x, uv.y);
        wall.S().CalcPnt(q, uvO.x, uvO.y);
        EXPECT_NEAR(p.x, cs, 1e-6);
        EXPECT_NEAR(std::hypot(q.x, q.z), cs, 1e-6);
        EXPECT_NEAR(p.Dist(q), d, 1e-6);
    }
}

// A wall too low for the ball: it rises 0.05 from the top's edge 3 into a concave fold, and a
// ball of radius 0.2 inside the fold would touch it 0.2 up. Neither ball touches it: the one
// behind the top meets the wall's lower border, the one in front its upper border, each at
// the radius without touching. No fillet.
TEST(RoundSurface, NurbsFilletWithoutRoomFails) {
    RoundSurfacePatch top = Top();
    RoundSurfacePatch wall(V3(0, 0, 0), V3(0, 0, 0.05), V3(0, 1, 0), V3(1, 0, 0));
    V3 unused;
    Vec2<double> uv;
    for (double const tol : {1e-6, 1e-9}) {
        EXPECT_FALSE(RS::CalculateFilletIsoNurbs(unused, uv, top.S(), 3, wall.S(), 0.2, tol));
        EXPECT_FALSE(RS::CalculateFilletIsoNurbs(unused, uv, wall.S(), 3, top.S(), 0.2, tol));
    }
}

// Folds at other angles than a right one: the ball of radius r that touches both faces sets
// back r / tan(a / 2) from the edge on each, a the angle inside the fold, and its centre lies
// r from both; a chord of length d sets back (d / 2) / sin(a / 2). Checked on the top patch
// against a tilted side patch and against its plane, on folds convex for the normals (the
// side below the top, both facing out of the fold; the ball behind the top) and concave (the
// side above, both facing into the fold; the ball in front of the top). The plane's normal
// is given on the same side as the patches' normals.
TEST(RoundSurface, FilletAndChamferOnSlantedFolds) {
    RoundSurfacePatch top = Top();
    for (double const sigma : {-1.0, 1.0})
        for (double const deg : {60.0, 120.0, 150.0}) {
            SCOPED_TRACE(std::to_string(deg) + (sigma < 0 ? " convex" : " concave"));
            double const a = deg * std::numbers::pi / 180.0;
            // The side leaves the top's edge 3 (x = 0) at angle a to the top's +x.
            V3 const w(std::cos(a), 0, sigma * std::sin(a));
            V3 const nrm(sigma * std::sin(a), 0, -std::cos(a)); // its normal
            RoundSurfacePatch side(V3(0, 0, 0), w * 2.0, V3(0, 1, 0), nrm);
            BRay<double> const plane(V3(0, 0, 0), nrm);
            double const r = 0.2;
            double const sb = r / std::tan(a / 2);
            // Against the NURBS side.
            V3 unused;
            Vec2<double> uv;
            ASSERT_TRUE(RS::CalculateFilletIsoNurbs(unused, uv, top.S(), 3, side.S(), r, 1e-7));
            V3 p;
            top.S().CalcPnt(p, uv.x, uv.y);
            EXPECT_NEAR(p.x, sb, 1e-5);
            ASSERT_TRUE(RS::CalculateFilletIsoNurbs(unused, uv, side.S(), 3, top.S(), r, 1e-7));
            side.S().CalcPnt(p, uv.x, uv.y);
            EXPECT_NEAR(std::hypot(p.x, p.z), sb, 1e-5); // the iso line runs at y = 0.5
            // Against the plane: the centre r from both, inside the fold; the setbacks alike.
            V3 centre;
            double setback = -1;
            ASSERT_TRUE(RS::CalculateFilletIsoFlat(centre, uv, setback, top.S(), 3, plane,
                                                   top.Edge(3), r, 1e-9));
            top.S().CalcPnt(p, uv.x, uv.y);
            EXPECT_NEAR(p.x, sb, 1e-7);
            EXPECT_NEAR(setback, sb, 1e-7);
            EXPECT_NEAR(centre.z, sigma * r, 1e-7);
            EXPECT_NEAR(centre.Dot(nrm), sigma * r, 1e-7) << "inside the fold";
            // Chamfer of chord d: the same setback on both faces.
            double const d = 0.3;
            double const cs = d / 2 / std::sin(a / 2);
            ASSERT_TRUE(
                RS::CalculateChamferIsoFlat(uv, setback, top.S(), 3, plane, top.Edge(3), d, 1e-9));
            top.S().CalcPnt(p, uv.x, uv.y);
            EXPECT_NEAR(p.x, cs, 1e-7);
            EXPECT_NEAR(setback, cs, 1e-7);
            EXPECT_NEAR(p.Dist(w * setback + V3(0, p.y, 0)), d, 1e-7) << "the chord";
        }
}

// A curved side: it leaves the top's edge 3 straight down and bends into the block (a
// parabola x = (z / 2)^2 / 2 in its cross-section), facing out of it. The fillet from either
// patch is the same ball: its centre lies r below the top, r from the side (checked against
// dense samples of the side's cross-section), and the two solutions agree.
TEST(RoundSurface, FilletAgainstACurvedSide) {
    RoundSurfacePatch top = Top();
    Points<double> store;
    std::vector<std::vector<int>> rows(3);
    V3 const ctl[3] = {V3(0, 0, 0), V3(0, 0, -1), V3(0.5, 0, -2)};
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 2; ++v) rows[u].push_back(store.AddPoint(ctl[u] + V3(0, v, 0), 8));
    std::unique_ptr<NSurf> side(nsk::MakeNSurfRows(store, rows));
    BRay<double> n;
    side->Nurbs().CalcRayNorm(n, 0.0, 0.5);
    if (n.direction.x > 0) { // face out of the block: build it with V the other way
        for (auto& row : rows) std::swap(row[0], row[1]);
        side.reset(nsk::MakeNSurfRows(store, rows));
        side->Nurbs().CalcRayNorm(n, 0.0, 0.5);
    }
    ASSERT_LT(n.direction.x, -0.99);
    NurbsSurface<double> const& S = side->Nurbs();
    double const r = 0.25;
    V3 unused;
    Vec2<double> uv;
    ASSERT_TRUE(RS::CalculateFilletIsoNurbs(unused, uv, top.S(), 3, S, r, 1e-8));
    V3 p;
    top.S().CalcPnt(p, uv.x, uv.y);
    V3 const c = p - V3(0, 0, r);
    double nearest = 1e300;
    for (int k = 0; k <= 20000; ++k) {
        V3 q;
        S.CalcPnt(q, k / 20000.0, 0.5);
        nearest = std::min(nearest, q.Dist(V3(c.x, q.y, c.z)));
    }
    EXPECT_NEAR(nearest, r, 1e-6) << "the ball touches the side";
    EXPECT_GT(p.x, r) << "the side bends into the block";
    // From the side (its edge 3 lies on the top's): the same ball, r below the top.
    Vec2<double> uvS;
    ASSERT_TRUE(RS::CalculateFilletIsoNurbs(unused, uvS, S, 3, top.S(), r, 1e-8));
    BRay<double> pn;
    S.CalcRayNorm(pn, uvS.x, uvS.y);
    V3 const cS = pn.origin - pn.direction * r;
    EXPECT_NEAR(cS.z, -r, 1e-6);
    EXPECT_NEAR(cS.x, c.x, 1e-5);
}

TEST(RoundSurface, BlendMeasuresArcLengthFromTheEdge) {
    RoundSurfacePatch top = Top();
    // The iso line across edge 3 runs along x over u in [0, 1], x = 2u.
    double const t3 = RS::CalculateBlend(top.S(), 3, 0.5);
    V3 p;
    Vec2<double> const uv3 = Vec2<double>(t3, 0.5);
    top.S().CalcPnt(p, uv3.x, uv3.y);
    EXPECT_NEAR(p.x, 0.5, 1e-6);
    // From edge 1 (x = 2) the parameter comes back mirrored within the range: the same 0.25.
    EXPECT_NEAR(RS::CalculateBlend(top.S(), 1, 0.5), t3, 1e-6);
}

} // namespace
