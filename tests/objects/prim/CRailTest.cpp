// Rail frames along poly-lines and the sweep of profiles along them.

#include "PrimCheck.h"

#include "base/VectorArray.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "objects/prim/CRail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

Cur const& RailOf(Curs& curs, std::vector<Vec3<double>> const& pts, bool closed) {
    VectorArray<Vec3<double>, double> p;
    for (auto const& q : pts) p.Add(q, 8);
    int const c = curs.AddPolyLine(p, closed, -1, 1);
    return *curs.m_curs[c];
}

bool RailNear(Vec3<double> const& a, Vec3<double> const& b, double tol = 1e-9) {
    return a.Dist(b) < tol;
}

VectorArray<Vec2<double>, double> RailSquare(bool clockwise) {
    VectorArray<Vec2<double>, double> sq;
    std::vector<Vec2<double>> p = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (clockwise) p = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (auto const& q : p) sq.Add(q, 4);
    return sq;
}

// Frames are right-handed and orthonormal wherever they have axes.
void RailExpectFrames(CRail const& r) {
    for (int p = 0; p < r.frames.Length(); ++p) {
        CSys<double> const& f = r.frames[p];
        EXPECT_NEAR(f.i.Length(), 1, 1e-9) << p;
        EXPECT_NEAR(f.j.Length(), 1, 1e-9) << p;
        EXPECT_NEAR(f.i.Dot(f.j), 0, 1e-9) << p;
        EXPECT_TRUE(RailNear(f.i.Cross(f.j), f.k.Unit())) << p;
    }
}

TEST(CRail, StraightRailFrames) {
    Curs curs;
    CRail r;
    r.AllocCoordSys(RailOf(curs, {{0, 0, 0}, {2, 0, 0}}, false), e_PAxisPosY, false);
    ASSERT_EQ(r.frames.Length(), 2);
    EXPECT_EQ(r.closed, 0);
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(RailNear(r.frames[p].k, {1, 0, 0}));
        EXPECT_TRUE(RailNear(r.frames[p].i, {0, 0, -1}));
        EXPECT_TRUE(RailNear(r.frames[p].j, {0, 1, 0}));
        EXPECT_TRUE(RailNear(r.mitres[p], {0, 0, 0}));
    }
    EXPECT_TRUE(RailNear(r.frames[1].origin, {2, 0, 0}));
}

// The corner: k halfway, the mitre towards the inside of the turn of length sqrt 2, and the
// swept square keeps its width through the corner: a closed body of the exact volume.
TEST(CRail, CornerMitreKeepsTheWidth) {
    for (bool clockwise : {false, true}) {
        Curs curs;
        CRail r;
        r.AllocCoordSys(RailOf(curs, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false), e_PAxisPosZ, false);
        ASSERT_EQ(r.frames.Length(), 3);
        double const s = std::sqrt(0.5);
        EXPECT_TRUE(RailNear(r.frames[1].k, {s, s, 0}));
        EXPECT_TRUE(RailNear(r.mitres[1], Vec3<double>(-s, s, 0) * std::sqrt(2.0)));
        RailExpectFrames(r);
        r.SetDimAll(Vec2<double>(0.2, 0.2));
        MemElements mem;
        Polys ps(mem);
        DynamicGrid<int> grid;
        DynamicArray<PlanarUVCS<double>> capFrames;
        r.ExtrudeShapePnts(ps, grid, capFrames, RailSquare(clockwise), true, {0.5, 0.5}, true,
                           false);
        EXPECT_EQ(grid.CountU(), 3);
        EXPECT_EQ(grid.CountV(), 5);
        EXPECT_EQ(ps.m_pols.Length(), 2 * 4 + 2);
        SolidCheck chk(ps);
        EXPECT_TRUE(chk.IsClosedOriented());
        // Two square prisms of section 0.04 meeting in a mitre: 0.04 x centre-line length 2.
        EXPECT_NEAR(chk.SignedVolume(), 0.04 * 2, 1e-9) << "faces point away from the rail";
        // Every corner ring point lies 0.1 from both legs' axes.
        for (int k = 0; k < 4; ++k) {
            Vec3<double> const p = ps.m_pnts.m_pnts[grid[1][k]].m_pos;
            EXPECT_NEAR(std::fabs(p.y), 0.1, 1e-9);
            EXPECT_NEAR(std::fabs(p.x - 1), 0.1, 1e-9);
        }
        ASSERT_EQ(capFrames.Length(), 2);
        EXPECT_GE(capFrames[0].m_polI, 0);
    }
}

TEST(CRail, ClosedRailHasNoCaps) {
    Curs curs;
    CRail r;
    r.AllocCoordSys(RailOf(curs, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true), e_PAxisPosY,
                    false);
    EXPECT_EQ(r.closed, 1);
    ASSERT_EQ(r.frames.Length(), 4);
    RailExpectFrames(r);
    r.SetDimAll(Vec2<double>(1, 1));
    MemElements mem;
    Polys ps(mem);
    DynamicGrid<int> grid;
    DynamicArray<PlanarUVCS<double>> capFrames;
    r.ExtrudeShapePnts(ps, grid, capFrames, RailSquare(false), true, {0.5, 0.5}, true, true);
    ASSERT_EQ(grid.CountU(), 5);
    for (int k = 0; k < grid.CountV(); ++k) EXPECT_EQ(grid[4][k], grid[0][k]);
    EXPECT_EQ(ps.m_pnts.Length(), 16);
    EXPECT_EQ(ps.m_pols.Length(), 16);
    EXPECT_EQ(capFrames.Length(), 0);
    for (int i = 0; i < ps.m_pols.Length(); ++i) EXPECT_EQ(ps.m_pols[i]->m_extraI, 8);
    SolidCheck chk(ps);
    EXPECT_TRUE(chk.IsClosedOriented());
    // A square ring: outer 5 square minus inner 3 square, 1 high.
    EXPECT_NEAR(chk.SignedVolume(), 5 * 5 - 3 * 3, 1e-9);
}

// The planar flag flattens the tangents: a climbing rail keeps every profile upright.
TEST(CRail, PlanarFramesStayUpright) {
    Curs curs;
    CRail r;
    r.AllocCoordSys(RailOf(curs, {{0, 0, 0}, {2, 1, 0}, {4, 3, 1}, {4, 6, 2}}, false), e_PAxisPosY,
                    true);
    ASSERT_EQ(r.frames.Length(), 4);
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(RailNear(r.frames[p].j, {0, 1, 0})) << p;
        EXPECT_NEAR(r.frames[p].k.y, 0, 1e-9) << p;
    }
    RailExpectFrames(r);
}

// Non-planar frames along a twisting rail do not flip between neighbours.
TEST(CRail, FramesAreCarriedWithoutFlips) {
    Curs curs;
    CRail r;
    r.AllocCoordSys(
        RailOf(curs, {{0, 0, 0}, {3, 0, 0}, {3, 3, 1}, {0, 3, 2}, {0, 0, 3}, {2, -1, 5}}, false),
        e_PAxisPosZ, false);
    RailExpectFrames(r);
    for (int p = 0; p + 1 < r.frames.Length(); ++p)
        EXPECT_LT(r.frames[p].i.Angle(r.frames[p + 1].i), std::numbers::pi / 2) << p;
}

// Handles at both ends: sizes and angles run linearly by point index.
TEST(CRail, SizesFromHandles) {
    Curs curs;
    CRail r;
    r.AllocCoordSys(RailOf(curs, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, false),
                    e_PAxisPosY, false);
    VectorArray<Vec3<double>, double> pos;
    pos.Add(Vec3<double>(0, 0, 0), 2);
    pos.Add(Vec3<double>(4, 0, 0), 2);
    VectorArray<Vec2<double>, double> sizes;
    sizes.Add(Vec2<double>(1, 2), 2);
    sizes.Add(Vec2<double>(3, 6), 2);
    DynamicArray<double> angles;
    angles.Add(0, 2);
    angles.Add(1, 2);
    int const idx[2] = {0, 1};
    r.SetDimAngleFromHnd(1, pos, sizes, angles, idx, 2);
    ASSERT_EQ(r.dims.Length(), 5);
    for (int p = 0; p < 5; ++p) {
        EXPECT_NEAR(r.dims[p].x, 1 + 0.5 * p, 1e-12);
        EXPECT_NEAR(r.dims[p].y, 2 + p, 1e-12);
        EXPECT_NEAR(r.angles[p], 0.25 * p, 1e-12);
    }
    // One handle: everything takes its values; none: nothing changes.
    r.SetDimAngleFromHnd(0, pos, sizes, angles, idx + 1, 1);
    for (int p = 0; p < 5; ++p) EXPECT_NEAR(r.dims[p].y, 6, 1e-12);
    r.SetDimAngleFromHnd(0, pos, sizes, angles, idx, 0);
    EXPECT_NEAR(r.dims[0].y, 6, 1e-12);
}

// Caps face along the rail ends; their frames put the unit profile square at UV 0 to 1.
TEST(CRail, CapFramesSpanTheProfile) {
    Curs curs;
    CRail r;
    r.AllocCoordSys(RailOf(curs, {{0, 0, 0}, {2, 0, 0}}, false), e_PAxisPosY, false);
    r.SetDimAll(Vec2<double>(0.2, 0.2));
    MemElements mem;
    Polys ps(mem);
    DynamicGrid<int> grid;
    DynamicArray<PlanarUVCS<double>> capFrames;
    r.ExtrudeShapePnts(ps, grid, capFrames, RailSquare(false), true, {0.5, 0.5}, true, false);
    ASSERT_EQ(capFrames.Length(), 2);
    CSys<double> const& f = r.frames[0];
    EXPECT_TRUE(RailNear(capFrames[0].m_origin, f.origin - f.i * 0.1 - f.j * 0.1));
    EXPECT_TRUE(RailNear(capFrames[0].m_u - capFrames[0].m_origin, f.i * 0.2));
    SolidCheck chk(ps);
    EXPECT_TRUE(chk.IsClosedOriented());
    EXPECT_NEAR(chk.SignedVolume(), 0.08, 1e-12);
    // The start cap faces -X, the end cap +X.
    Vec3<double> const n0 = SolidCheck::VectorArea(chk.faces[4]);
    Vec3<double> const n1 = SolidCheck::VectorArea(chk.faces[5]);
    EXPECT_LT(n0.x, 0);
    EXPECT_GT(n1.x, 0);
    // No sizes: nothing.
    CRail bare;
    bare.AllocCoordSys(RailOf(curs, {{0, 0, 0}, {2, 0, 0}}, false), e_PAxisPosY, false);
    Polys none(mem);
    bare.ExtrudeShapePnts(none, grid, capFrames, RailSquare(false), true, {0.5, 0.5}, true, false);
    EXPECT_EQ(none.m_pols.Length(), 0);
}

} // namespace
