// The sphere builder of the legacy primitive: latitude-longitude meshes with UVs and rational
// octant patches.

#include "PrimCheck.h"

#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/PrimSph.h"
#include "objects/prim/_PrimObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The polygon volume and area of the latitude-longitude mesh, recomputed from the formula
// points face by face (an independent oracle of the mesh the builder should make).
void PrimSphereOracle(double a, double b, double c, int s, double& vol, double& area) {
    double const pi = std::numbers::pi;
    auto P = [&](int j, int k) {
        double const lambda = j * 2 * pi / (4 * s);
        double const phi = k * pi / (2 * s) - pi / 2;
        if (k == 0) return Vec3<double>(0, 0, -c);
        if (k == 2 * s) return Vec3<double>(0, 0, c);
        return Vec3<double>(a * std::cos(phi) * std::cos(lambda),
                            b * std::cos(phi) * std::sin(lambda), c * std::sin(phi));
    };
    vol = area = 0;
    for (int j = 0; j < 4 * s; ++j)
        for (int k = 0; k < 2 * s; ++k) {
            std::vector<Vec3<double>> f = {P(j, k), P(j + 1, k), P(j + 1, k + 1), P(j, k + 1)};
            if (k == 0) f = {P(j, 0), P(j + 1, 1), P(j, 1)};
            if (k == 2 * s - 1) f = {P(j, k), P(j + 1, k), P(j, k + 1)};
            area += SolidCheck::VectorArea(f).Length();
            for (size_t m = 1; m + 1 < f.size(); ++m) vol += f[0].Dot(f[m].Cross(f[m + 1])) / 6;
        }
}

// Spheres and ellipsoids: closed, facing as the box, exact polygon volume and area, counts.
TEST(PrimSph, MeshesAreClosedWithExactVolumeAndArea) {
    struct Case {
        int mode;
        double radius, radiusY, zRadius;
        int sides;
        double a, b, c; // expected semi-axes
    };
    Case const cases[] = {
        {0, 1, 0, 0, 1, 1, 1, 1}, {0, 1, 0, 0, 2, 1, 1, 1},      {0, 1, 0, 2, 3, 1, 1, 2},
        {3, 1, 3, 0, 2, 1, 3, 3}, {3, 1, -3, 0.5, 4, 1, 3, 0.5}, {2, 2.5, 0, -1, 6, 2.5, 2.5, 1},
    };
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        o.flat = true;
        st_UV_OPTIONS uv;
        uv.Active = 1;
        double const radii[1] = {c.radiusY};
        o.AllocSphere(e_PolysTypePolygons, c.mode, c.radius, radii, c.zRadius, c.sides, 9, nullptr,
                      uv);
        EXPECT_FALSE(o.flat);
        int const s = c.sides;
        EXPECT_EQ(o.m_polys.m_pnts.Length(), 2 + 4 * s * (2 * s - 1));
        EXPECT_EQ(o.m_polys.m_pols.Length(), 8 * s * s);
        double vol = 0, area = 0;
        PrimSphereOracle(c.a, c.b, c.c, s, vol, area);
        SolidCheck chk(o.m_polys);
        EXPECT_TRUE(chk.IsClosedOriented()) << c.mode << " " << c.sides;
        EXPECT_NEAR(chk.SignedVolume(), -std::fabs(vol), 1e-9 * (1 + std::fabs(vol)));
        EXPECT_NEAR(PrimArea(chk), area, 1e-9 * (1 + area));
        BBox<double> box;
        o.m_polys.CalcBoxPrecise(box);
        EXPECT_NEAR(box.max.x, c.a, 1e-12);
        EXPECT_NEAR(box.max.z, c.c, 1e-12);
        EXPECT_NEAR(box.min.z, -c.c, 1e-12);
        int tris = 0;
        for (int i = 0; i < o.m_polys.m_pols.Length(); ++i) {
            EXPECT_EQ(o.m_polys.m_pols[i]->m_extraI, 1);
            EXPECT_EQ(o.m_polys.m_pols[i]->m_sketchColor, 9);
            tris += o.m_polys.m_pols[i]->m_polPnt.Length() == 3 ? 1 : 0;
        }
        EXPECT_EQ(tris, 8 * s) << "two rings of triangles at the poles";
        EXPECT_EQ(uv.StretchMode, 2);
        Vec2<double> t;
        for (int i = 0; i < o.m_polys.m_pols.Length(); ++i)
            for (int k = 0; k < o.m_polys.m_pols[i]->m_polPnt.Length(); ++k)
                EXPECT_TRUE(PrimUV(o.m_polys, 0, i, k, t));
    }
}

// Too small, no sides, a bad mode or an ellipse without radii build nothing; huge counts from
// stored options are bounded.
TEST(PrimSph, RefusalsAndBounds) {
    struct Case {
        int mode;
        double radius;
        int sides;
        bool radii;
        int pnts;
    };
    int const sMax = c_primMaxSphereSides;
    Case const cases[] = {
        {0, 5e-6, 2, true, 0}, {0, 1, 0, true, 0},
        {0, 1, -4, true, 0},   {4, 1, 2, true, 0},
        {3, 1, 2, false, 0},   {0, 1, 2147483647, true, 2 + 4 * sMax * (2 * sMax - 1)}};
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        double const radii[1] = {2};
        o.AllocSphere(e_PolysTypePolygons, c.mode, c.radius, c.radii ? radii : nullptr, 0, c.sides,
                      -1, nullptr, uv);
        EXPECT_EQ(o.m_polys.m_pnts.Length(), c.pnts) << c.mode << " " << c.sides;
    }
}

// The seam runs along meridian 0, in the XZ plane at positive X.
TEST(PrimSph, SeamOnMeridianZero) {
    MemElements mem;
    _PrimObj o(mem);
    st_UV_OPTIONS uv;
    uv.Active = 1;
    o.AllocSphere(e_PolysTypePolygons, 0, 1, nullptr, 0, 2, -1, nullptr, uv);
    Polys const& ps = o.m_polys;
    // Point 2 is meridian 0's first point below the equator, on +X; the first quad of meridian
    // 0 (polygon 1) has U 0 there, the last meridian's quad (row 4s - 1) U 1 there.
    ASSERT_NEAR(ps.m_pnts.m_pnts[2].m_pos.y, 0, 1e-12);
    ASSERT_GT(ps.m_pnts.m_pnts[2].m_pos.x, 0);
    Vec2<double> t;
    ASSERT_TRUE(PrimUVAt(ps, 1, 2, t));
    double const first = t.x;
    int const last = 7 * 4 + 1; // meridian 7, band 1
    ASSERT_TRUE(PrimUVAt(ps, last, 2, t));
    EXPECT_NEAR(first, 0, 1e-12);
    EXPECT_NEAR(t.x, 1, 1e-12);
}

// The NURBS form: 27 lattice points scaled to the semi-axes and 8 patches meeting edge to edge.
TEST(PrimSph, NurbsOctants) {
    MemElements mem;
    _PrimObj o(mem);
    st_UV_OPTIONS uv;
    double const radii[1] = {3};
    o.AllocSphere(e_PolysTypeNurbs, e_TCirElliptic, 2, radii, 4, 2, 5, nullptr, uv);
    Polys const& ps = o.m_polys;
    ASSERT_EQ(ps.m_pnts.Length(), 27);
    ASSERT_EQ(ps.m_surfs.Length(), 8);
    EXPECT_LT(ps.m_pnts.m_pnts[26].m_pos.Dist(Vec3<double>(2, 3, 4)), 1e-12);
    EXPECT_TRUE(PrimSurfEdgesClosed(ps));
    BBox<double> box;
    ps.CalcBox(box);
    EXPECT_NEAR(box.max.y, 3, 1e-9);
    EXPECT_NEAR(box.min.z, -4, 1e-9);
    EXPECT_EQ(ps.m_surfs[3]->sketchColor, 5);
}

} // namespace
