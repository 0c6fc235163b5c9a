// The box builder of the legacy primitive: boxes, pyramids and flat rectangles, as polygons
// with UVs and as NURBS surfaces.

#include "PrimCheck.h"

#include "library/BShapeLibrary.h"
#include "library/Shape3D.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimBox.h"
#include "objects/prim/_PrimObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Boxes and pyramids of every sign are closed solids of the exact volume and area, facing
// out by the host's rule (clockwise seen from outside: a negative volume by the right-hand
// rule).
TEST(PrimBox, SolidsAreClosedWithExactVolumeAndArea) {
    struct Case {
        int prim;
        double x, y, z;
    };
    Case const cases[] = {{0, 2, 4, 3},    {0, 2, 4, -3}, {0, -2, 4, 3}, {0, 2, -4, -3},
                          {0, 1e-3, 5, 7}, {1, 2, 4, 3},  {1, 2, 4, -3}, {1, -3, -1, 0.5}};
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        uv.Active = 1;
        o.AllocBox(e_PolysTypePolygons, c.prim, c.x, c.y, c.z, 5, nullptr, uv);
        EXPECT_FALSE(o.flat);
        SolidCheck s(o.m_polys);
        double const w = std::fabs(c.x), h = std::fabs(c.y), d = std::fabs(c.z);
        EXPECT_TRUE(s.IsClosedOriented()) << c.prim << " " << c.x << " " << c.y << " " << c.z;
        double const vol = c.prim == 0 ? w * h * d : w * h * d / 3;
        EXPECT_NEAR(s.SignedVolume(), -vol, 1e-9 * (1 + vol));
        double area = 0;
        if (c.prim == 0)
            area = 2 * (w * h + w * d + h * d);
        else
            area = w * h + w * std::hypot(h / 2, d) + h * std::hypot(w / 2, d);
        EXPECT_NEAR(PrimArea(s), area, 1e-9 * (1 + area));
        for (int i = 0; i < o.m_polys.m_pols.Length(); ++i) {
            EXPECT_EQ(o.m_polys.m_pols[i]->m_sketchColor, 5);
            EXPECT_EQ(o.m_polys.m_pols[i]->m_extraI, -1);
        }
        // The base lies in Z = 0 and the top or apex at the signed height.
        BBox<double> box;
        o.m_polys.CalcBoxPrecise(box);
        EXPECT_NEAR(box.min.z, std::fmin(0.0, c.z), 1e-12);
        EXPECT_NEAR(box.max.z, std::fmax(0.0, c.z), 1e-12);
    }
}

TEST(PrimBox, PointsAndFacesOfTheBoxTable) {
    MemElements mem;
    _PrimObj o(mem);
    st_UV_OPTIONS uv;
    o.AllocBox(e_PolysTypePolygons, e_BoxPrimBox, 2, 4, 3, -1, nullptr, uv);
    Polys const& ps = o.m_polys;
    ASSERT_EQ(ps.m_pnts.Length(), 8);
    ASSERT_EQ(ps.m_pols.Length(), 6);
    int const base[4] = {0, 1, 3, 2};
    Vec3<double> const want[4] = {{-1, -2, 0}, {1, -2, 0}, {1, 2, 0}, {-1, 2, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ps.m_pols[0]->m_polPnt[k], base[k]);
        EXPECT_LT(ps.m_pnts.m_pnts[base[k]].m_pos.Dist(want[k]), 1e-12);
    }
    EXPECT_EQ(ps.m_maps.Length(), 0) << "no UV map without Active";

    MemElements mem2;
    _PrimObj neg(mem2);
    neg.AllocBox(e_PolysTypePolygons, e_BoxPrimBox, 2, 4, -3, -1, nullptr, uv);
    int const base2[4] = {0, 2, 3, 1};
    int const top2[4] = {4, 5, 7, 6};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(neg.m_polys.m_pols[0]->m_polPnt[k], base2[k]);
        EXPECT_EQ(neg.m_polys.m_pols[1]->m_polPnt[k], top2[k]);
    }
    EXPECT_DOUBLE_EQ(neg.m_polys.m_pnts.m_pnts[4].m_pos.z, -3);
}

// Zero base sizes build nothing; a height below the threshold builds the flat rectangle.
TEST(PrimBox, FlatAndEmptyCases) {
    struct Case {
        int form;
        int prim;
        double x, y, z;
        int pnts, pols, surfs;
        bool flat;
    };
    Case const cases[] = {
        {0, 0, 0, 4, 3, 0, 0, 0, true},     {0, 0, 2, 0, 3, 0, 0, 0, true},
        {0, 0, 2, 4, 5e-6, 4, 1, 0, true},  {0, 1, 2, 4, 0, 4, 1, 0, true},
        {0, 1, 2, 4, -5e-6, 4, 1, 0, true}, {1, 0, 2, 4, 0, 4, 0, 1, true},
        {1, 0, 2, 4, 3, 8, 0, 6, false},    {1, 1, 2, 4, 3, 5, 0, 5, false},
        {7, 0, 2, 4, 3, 0, 0, 0, false},
    };
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        o.flat = !c.flat || c.x == 0 || c.y == 0; // the zero-size cases leave it alone
        bool const before = o.flat;
        st_UV_OPTIONS uv;
        uv.Active = 1;
        o.AllocBox(c.form, c.prim, c.x, c.y, c.z, 2, nullptr, uv);
        EXPECT_EQ(o.m_polys.m_pnts.Length(), c.pnts) << c.form << c.prim << c.z;
        EXPECT_EQ(o.m_polys.m_pols.Length(), c.pols);
        EXPECT_EQ(o.m_polys.m_surfs.Length(), c.surfs);
        if (c.x == 0 || c.y == 0)
            EXPECT_EQ(o.flat, before);
        else
            EXPECT_EQ(o.flat, c.flat);
    }
    // The flat rectangle: (0, 2, 3, 1), with the height's sign not mattering.
    MemElements mem;
    _PrimObj o(mem);
    st_UV_OPTIONS uv;
    o.AllocBox(e_PolysTypePolygons, e_BoxPrimBox, 2, 4, 5e-6, -1, nullptr, uv);
    int const want[4] = {0, 2, 3, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(o.m_polys.m_pols[0]->m_polPnt[k], want[k]);
    EXPECT_NEAR(std::fabs(SolidCheck(o.m_polys).SignedVolume()), 0, 1e-12);
    EXPECT_NEAR(PrimArea(SolidCheck(o.m_polys)), 8, 1e-12);
}

// Base and top grids follow the signs of the sizes; the band around the sides never turns.
TEST(PrimBox, UVGridsFollowTheSizeSigns) {
    struct Case {
        double x, y;
        double u0, v0; // UV of point 0 in the base polygon
    };
    Case const cases[] = {{2, 4, 0, 0}, {-2, 4, 1, 0}, {2, -4, 0, 1}, {-2, -4, 1, 1}};
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        uv.Active = 1;
        uv.StretchMode = -1;
        o.AllocBox(e_PolysTypePolygons, e_BoxPrimBox, c.x, c.y, 3, -1, "Map", uv);
        EXPECT_EQ(uv.StretchMode, 1);
        ASSERT_EQ(o.m_polys.m_maps.Length(), 1);
        EXPECT_STREQ(o.m_polys.m_maps[0]->m_name.Str(), "Map");
        Vec2<double> t;
        ASSERT_TRUE(PrimUVAt(o.m_polys, 0, 0, t));
        EXPECT_DOUBLE_EQ(t.x, c.u0) << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(t.y, c.v0);
        // Every corner of every face is mapped.
        for (int i = 0; i < o.m_polys.m_pols.Length(); ++i)
            for (int k = 0; k < 4; ++k) EXPECT_TRUE(PrimUV(o.m_polys, 0, i, k, t)) << i << k;
        // The side band: point 0 at the bottom of row 0 in the side Y = -h/2.
        ASSERT_TRUE(PrimUVAt(o.m_polys, 2, 0, t));
        EXPECT_DOUBLE_EQ(t.x, 0);
        EXPECT_DOUBLE_EQ(t.y, 0);
        ASSERT_TRUE(PrimUVAt(o.m_polys, 2, 5, t));
        EXPECT_DOUBLE_EQ(t.x, 1);
        EXPECT_DOUBLE_EQ(t.y, 1);
    }
    MemElements mem;
    _PrimObj o(mem);
    st_UV_OPTIONS uv;
    uv.Active = 0;
    uv.StretchMode = 4;
    o.AllocBox(e_PolysTypePolygons, e_BoxPrimBox, 2, 4, 3, -1, nullptr, uv);
    EXPECT_EQ(o.m_polys.m_maps.Length(), 0);
    EXPECT_EQ(uv.StretchMode, 4) << "left alone without a map";
}

// The pyramid: base by grid, each side projected onto the vertical plane of its base edge, in
// real-world units; a height below the threshold is the flat rectangle and maps no sides.
TEST(PrimBox, PyramidSidesMapInTheirVerticalPlanes) {
    for (double d : {3.0, -2.0, 5e-6}) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        uv.Active = 1;
        uv.RealWorld = 1;
        o.AllocBox(e_PolysTypePolygons, e_BoxPrimPyr, 2, 4, d, -1, nullptr, uv);
        Polys const& ps = o.m_polys;
        if (std::fabs(d) < 1e-5) {
            ASSERT_EQ(ps.m_pols.Length(), 1);
            Vec2<double> t;
            for (int k = 0; k < 4; ++k) EXPECT_TRUE(PrimUV(ps, 0, 0, k, t));
            continue;
        }
        ASSERT_EQ(ps.m_pnts.Length(), 9);
        ASSERT_EQ(ps.m_pols.Length(), 5);
        // Side Y = -h/2 (polygon 1): origin point 0, U towards point 1 (along X), V up.
        Vec2<double> t;
        ASSERT_TRUE(PrimUVAt(ps, 1, 8, t));
        EXPECT_NEAR(t.x, 1.0, 1e-9) << "the apex lies over the middle of the 2 m edge";
        EXPECT_NEAR(std::fabs(t.y), std::fabs(d), 1e-9);
        ASSERT_TRUE(PrimUVAt(ps, 1, 1, t));
        EXPECT_NEAR(t.x, 2.0, 1e-9);
        EXPECT_NEAR(t.y, 0.0, 1e-9);
        // Side X = w/2 (polygon 2): along Y, 4 m long.
        ASSERT_TRUE(PrimUVAt(ps, 2, 3, t));
        EXPECT_NEAR(t.x, 4.0, 1e-9);
    }
}

// The NURBS form: one bilinear surface per face over shared corners, flipped for a negative
// height; frozen into polygons it is a closed solid.
TEST(PrimBox, NurbsFacesShareTheirCorners) {
    struct Case {
        int prim;
        double z;
        int pnts, surfs;
        double volume;
    };
    Case const cases[] = {{0, 3, 8, 6, 24}, {0, -2, 8, 6, 16}, {1, 3, 5, 5, 8}, {1, -3, 5, 5, 8}};
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        o.AllocBox(e_PolysTypeNurbs, c.prim, 2, 4, c.z, 3, nullptr, uv);
        ASSERT_EQ(o.m_polys.m_pnts.Length(), c.pnts);
        ASSERT_EQ(o.m_polys.m_surfs.Length(), c.surfs);
        for (int s = 0; s < c.surfs; ++s) EXPECT_EQ(o.m_polys.m_surfs[s]->sketchColor, 3);
        o.m_polys.SurfToPolys(1);
        SolidCheck s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented()) << c.prim << " " << c.z;
        EXPECT_NEAR(std::fabs(s.SignedVolume()), c.volume, 1e-9);
    }
}

} // namespace

// The shape library's built-in boxes come from this builder: the box and the pyramid fill the
// unit cube from the origin as closed solids facing out.
TEST(PrimBox, TheLibrarysBuiltInBoxesAreTheBuildersUnitSolids) {
    SetLibBoxPrimBuilder(&PrimLibBox);
    struct Case {
        int primitive;
        int faces;
        double volume;
    };
    for (Case const c : {Case{2, 6, 1.0}, Case{3, 5, 1.0 / 3.0}}) {
        SCOPED_TRACE(c.primitive);
        MemElements mem;
        st_LIB_OPTIONS d{};
        d.libType = -1;
        d.primitive = c.primitive;
        BShapeLibrary store;
        store.IniElemRootPathNotify(&mem, "", SSlave<Cell>());
        store.libraries.Add(&d, 1);
        store.ChangeLibIndex_LOCK(0, true);
        ASSERT_EQ(store.presets.Length(), 1);
        auto* shape = static_cast<Shape3D*>(store.presets[0]);
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->IsPresetValid());
        EXPECT_EQ(shape->m_id.type, e_LibType(2));
        SolidCheck s(shape->polys);
        EXPECT_EQ(int(s.faces.size()), c.faces);
        EXPECT_TRUE(s.IsClosedOriented());
        EXPECT_NEAR(s.SignedVolume(), -c.volume, 1e-12);
        Vec3<double> lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9), top(0, 0, -1);
        for (auto const& f : s.faces)
            for (auto const& p : f) {
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], p[a]);
                    hi[a] = std::max(hi[a], p[a]);
                }
                if (p[2] > top[2]) top = p;
            }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], 0.0, 1e-12);
            EXPECT_NEAR(hi[a], 1.0, 1e-12);
        }
        if (c.primitive == 3) {
            EXPECT_NEAR(top[0], 0.5, 1e-12) << "the apex stands over the base's centre";
            EXPECT_NEAR(top[1], 0.5, 1e-12);
        }
    }
    // Without a builder such a descriptor holds nothing.
    SetLibBoxPrimBuilder(nullptr);
    MemElements mem;
    st_LIB_OPTIONS d{};
    d.libType = -1;
    d.primitive = 2;
    BShapeLibrary store;
    store.IniElemRootPathNotify(&mem, "", SSlave<Cell>());
    store.libraries.Add(&d, 1);
    store.ChangeLibIndex_LOCK(0, true);
    EXPECT_EQ(store.presets.Length(), 0);
    SetLibBoxPrimBuilder(&PrimLibBox);
}
