// The cylinder builder of the legacy primitive: cylinders, cones and tubes over circles and
// ellipses, as polygons with UVs and as NURBS surfaces.

#include "PrimCheck.h"

#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/_PrimObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The ring of n points on the ellipse a, b, as the builder should place them.
std::vector<Vec3<double>> PrimCylRingOracle(double a, double b, int n, double z) {
    std::vector<Vec3<double>> r;
    for (int j = 0; j < n; ++j) {
        double const t = 2 * std::numbers::pi * j / n;
        r.emplace_back(a * std::cos(t), b * std::sin(t), z);
    }
    return r;
}

double PrimRingArea(std::vector<Vec3<double>> const& r) {
    return SolidCheck::VectorArea(r).Length();
}

double PrimRingPerimeter(std::vector<Vec3<double>> const& r) {
    double p = 0;
    for (size_t j = 0; j < r.size(); ++j) p += r[j].Dist(r[(j + 1) % r.size()]);
    return p;
}

// Cylinders, cones and tubes of both height signs, circular and elliptic: closed, facing out
// of the solid by the right-hand rule, with the volume and area of their polygon form.
TEST(PrimCyl, SolidsAreClosedWithExactVolumeAndArea) {
    struct Case {
        int prim, mode;
        double radius, radiusY, length, offset;
        int sides;
    };
    Case const cases[] = {
        {0, 0, 1, 1, 2, 0, 1},    {0, 0, 1, 1, -2, 0, 3},    {0, 3, 1, 3, 1.5, 0, 2},
        {1, 0, 1, 1, 3, 0, 2},    {1, 0, 2, 2, -1, 0, 4},    {1, 3, 2, 0.5, 1, 0, 3},
        {2, 0, 1, 1, 2, -0.2, 2}, {2, 0, 1, 1, -2, -0.2, 2}, {2, 0, 1, 1, 2, 0.3, 3},
        {2, 0, 1, 1, -2, 0.3, 1}, {2, 3, 2, 1, 1, -0.5, 2},  {2, 0, 1, 1, 2, -1.2, 2},
        {2, 0, 1, 1, 2, 5e-6, 2},
    };
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        uv.Active = 1;
        double const radii[1] = {c.radiusY};
        o.AllocCylinder(e_PolysTypePolygons, c.prim, c.mode, c.radius, radii, c.length, c.offset,
                        c.sides, 4, nullptr, uv);
        EXPECT_FALSE(o.flat);
        int const n = 4 * c.sides;
        double const h = std::fabs(c.length);
        auto const outer = PrimCylRingOracle(c.radius, c.radiusY, n, 0);
        double vol = PrimRingArea(outer) * h;
        double area = 2 * PrimRingArea(outer) + PrimRingPerimeter(outer) * h;
        bool const ring2 = c.prim == 2 && std::fabs(c.offset) > 1e-5 &&
                           std::fmin(c.radius, c.radiusY) + c.offset > 1e-5;
        if (c.prim == 1) {
            vol /= 3;
            area = PrimRingArea(outer);
            for (int j = 0; j < n; ++j)
                area += SolidCheck::VectorArea({outer[j], outer[(j + 1) % n], {0, 0, h}}).Length();
        }
        if (ring2) {
            auto const second = PrimCylRingOracle(c.radius + c.offset, c.radiusY + c.offset, n, 0);
            double const ringArea = std::fabs(PrimRingArea(outer) - PrimRingArea(second));
            vol = ringArea * h;
            area = 2 * ringArea + (PrimRingPerimeter(outer) + PrimRingPerimeter(second)) * h;
        }
        SolidCheck s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented())
            << c.prim << " len " << c.length << " off " << c.offset << " sides " << c.sides;
        EXPECT_NEAR(s.SignedVolume(), std::fabs(vol), 1e-9 * (1 + std::fabs(vol)))
            << c.prim << " len " << c.length << " off " << c.offset;
        EXPECT_NEAR(PrimArea(s), area, 1e-9 * (1 + area));
        int const pnts = c.prim == 1 ? n + 1 : ring2 ? 4 * n : 2 * n;
        int const pols = c.prim == 1 ? n + 1 : ring2 ? 2 * n + 2 : n + 2;
        EXPECT_EQ(o.m_polys.m_pnts.Length(), pnts);
        EXPECT_EQ(o.m_polys.m_pols.Length(), pols);
        for (int i = 0; i < o.m_polys.m_pols.Length(); ++i) {
            Pol const* p = o.m_polys.m_pols[i];
            EXPECT_EQ(p->m_sketchColor, 4);
            int const len = p->m_polPnt.Length();
            bool cap = true;
            for (int k = 1; k < len; ++k)
                cap = cap && o.m_polys.m_pnts.m_pnts[p->m_polPnt[k]].m_pos.z ==
                                 o.m_polys.m_pnts.m_pnts[p->m_polPnt[0]].m_pos.z;
            EXPECT_EQ(p->m_extraI, cap ? 1 : 8) << "sides 8, caps 1";
            if (ring2 && cap) {
                EXPECT_EQ(len, 2 * n + 2) << "the bridged cap";
            }
        }
        // Every corner is mapped.
        Vec2<double> t;
        for (int i = 0; i < o.m_polys.m_pols.Length(); ++i)
            for (int k = 0; k < o.m_polys.m_pols[i]->m_polPnt.Length(); ++k)
                EXPECT_TRUE(PrimUV(o.m_polys, 0, i, k, t)) << i << " " << k;
        EXPECT_EQ(uv.StretchMode, 2);
        BBox<double> box;
        o.m_polys.CalcBoxPrecise(box);
        EXPECT_NEAR(box.min.z, std::fmin(0.0, c.length), 1e-12);
        EXPECT_NEAR(box.max.z, std::fmax(0.0, c.length), 1e-12);
    }
}

TEST(PrimCyl, FlatShapesAndRefusals) {
    struct Case {
        int prim, mode;
        double radius, length, offset;
        int sides;
        bool radii;
        int pnts, pols;
    };
    Case const cases[] = {
        {1, 0, 1, 0, 0, 2, true, 8, 1},     // a flat cone: one polygon, no apex
        {0, 0, 1, 5e-6, 0, 1, true, 4, 1},  // below the threshold
        {2, 0, 1, 0, -0.2, 2, true, 16, 1}, // a flat ring
        {0, 0, 5e-6, 2, 0, 2, true, 0, 0},  // radius too small
        {0, 0, 1, 2, 0, 0, true, 0, 0},     // no sides
        {0, 0, 1, 2, 0, -3, true, 0, 0},    //
        {0, 4, 1, 2, 0, 2, true, 0, 0},     // unknown mode
        {0, 3, 1, 2, 0, 2, false, 0, 0},    // ellipse without radii
    };
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        double const radii[1] = {1};
        o.AllocCylinder(e_PolysTypePolygons, c.prim, c.mode, c.radius, c.radii ? radii : nullptr,
                        c.length, c.offset, c.sides, -1, nullptr, uv);
        EXPECT_EQ(o.m_polys.m_pnts.Length(), c.pnts) << c.prim << " " << c.length;
        EXPECT_EQ(o.m_polys.m_pols.Length(), c.pols);
        if (c.pols == 1) {
            EXPECT_TRUE(o.flat);
            SolidCheck s(o.m_polys);
            double const inner = c.offset < 0 ? (1 + c.offset) * (1 + c.offset) : 0;
            double const want = PrimRingArea(PrimCylRingOracle(1, 1, 4 * c.sides, 0)) * (1 - inner);
            EXPECT_NEAR(PrimArea(s), want, 1e-9);
        }
    }
}

// A huge count from stored options is bounded instead of overflowing 4 x sides.
TEST(PrimCyl, SidesAreBounded) {
    MemElements mem;
    _PrimObj o(mem);
    st_UV_OPTIONS uv;
    o.AllocCylinder(e_PolysTypePolygons, e_CylPrimCylinder, 0, 1, nullptr, 1, 0, 2147483647, -1,
                    nullptr, uv);
    EXPECT_EQ(o.m_polys.m_pnts.Length(), 2 * 4 * c_primMaxSides);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());
}

// The UV grid of the side starts and ends at ring point 1.
TEST(PrimCyl, SideSeamRunsThroughPointOne) {
    MemElements mem;
    _PrimObj o(mem);
    st_UV_OPTIONS uv;
    uv.Active = 1;
    o.AllocCylinder(e_PolysTypePolygons, e_CylPrimCylinder, 0, 1, nullptr, 2, 0, 1, -1, "Tex", uv);
    Polys const& ps = o.m_polys;
    ASSERT_EQ(ps.m_pnts.Length(), 8);
    // Side 1 joins ring points 1 and 2: point 1 starts the grid (U 0), point 2 is the next row.
    Vec2<double> t;
    ASSERT_TRUE(PrimUVAt(ps, 1, 1, t));
    double const u1 = t.x;
    ASSERT_TRUE(PrimUVAt(ps, 1, 2, t));
    EXPECT_GT(t.x, u1);
    EXPECT_NEAR(u1, 0, 1e-12);
    // Side 0 joins points 0 and 1: point 1 ends the grid there (U 1).
    ASSERT_TRUE(PrimUVAt(ps, 0, 1, t));
    EXPECT_NEAR(t.x, 1, 1e-12);
}

// The NURBS form: flat trimmed faces and rational walls whose edges meet edge to edge, each run
// once each way, filling the shape's box.
TEST(PrimCyl, NurbsFormsAreClosed) {
    struct Case {
        int prim;
        double length, offset;
        int surfs; // -1: not counted
    };
    Case const cases[] = {{0, 2, 0, 6},  {0, -2, 0, 6},    {1, 3, 0, 5},
                          {1, -3, 0, 5}, {2, 2, -0.2, 10}, {2, -2, 0.5, -1}};
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        o.AllocCylinder(e_PolysTypeNurbs, c.prim, 0, 1, nullptr, c.length, c.offset, 2, 6, nullptr,
                        uv);
        // The offset ring of a tube is made of as many arcs as the offset needs.
        if (c.surfs > 0) {
            ASSERT_EQ(o.m_polys.m_surfs.Length(), c.surfs) << c.prim << " " << c.length;
        }
        for (int s = 0; s < o.m_polys.m_surfs.Length(); ++s)
            EXPECT_EQ(o.m_polys.m_surfs[s]->sketchColor, 6);
        EXPECT_TRUE(PrimSurfEdgesClosed(o.m_polys)) << c.prim << " " << c.length;
        BBox<double> box;
        o.m_polys.CalcBox(box);
        double const r = 1 + std::fmax(0.0, c.offset);
        EXPECT_NEAR(box.min.x, -r, 1e-9);
        EXPECT_NEAR(box.max.y, r, 1e-9);
        EXPECT_NEAR(box.min.z, std::fmin(0.0, c.length), 1e-9);
        EXPECT_NEAR(box.max.z, std::fmax(0.0, c.length), 1e-9);
    }
}

} // namespace
