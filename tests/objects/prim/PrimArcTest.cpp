// The arc-section builder of the legacy primitive: pies and bands, flat or solid, as polygons
// with UVs and as NURBS surfaces.

#include "PrimCheck.h"

#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/_PrimObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

double const c_pi = std::numbers::pi;

// The section outline of the polygon form, from the formula: inner stations out, outer back
// (band) or the centre (pie).
std::vector<Vec3<double>> ArcOutline(double r, double a, double c, int s) {
    int const n = s * static_cast<int>(std::ceil(std::fabs(a) / (c_pi / 2)));
    std::vector<Vec3<double>> f;
    for (int j = 0; j <= n; ++j)
        f.emplace_back(r * std::cos(a / n * j), r * std::sin(a / n * j), 0);
    if (c == 0) {
        f.emplace_back(0, 0, 0);
        return f;
    }
    for (int j = n; j >= 0; --j)
        f.emplace_back((r + c) * std::cos(a / n * j), (r + c) * std::sin(a / n * j), 0);
    return f;
}

TEST(PrimArc, SolidSectionsFaceOutWithExactVolumeAndArea) {
    struct Case {
        double r, a, c, d;
        int s;
    };
    Case const cases[] = {{1, c_pi / 2, 0.5, 1, 1},  {1, -c_pi / 2, 0.5, 1, 1},
                          {1, c_pi / 2, 0.5, -1, 1}, {1, -c_pi / 2, 0.5, -1, 2},
                          {2, 3.5, 0, 0.5, 3},       {2, -3.5, 0, -0.5, 3},
                          {1, 1, 0, 2, 1},           {3, 6.0, 0.25, 1, 4},
                          {1.5, 2, -0.5, 1, 2}};
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        uv.Active = 1;
        o.AllocArcSection(e_PolysTypePolygons, c.r, c.a, c.c, c.d, c.s, 7, nullptr, uv);
        EXPECT_FALSE(o.flat);
        double const r = c.c < 0 ? c.r + c.c : c.r;
        auto const outline = ArcOutline(r, c.a, std::fabs(c.c), c.s);
        double const section = SolidCheck::VectorArea(outline).Length();
        double perimeter = 0;
        for (size_t k = 0; k < outline.size(); ++k)
            perimeter += outline[k].Dist(outline[(k + 1) % outline.size()]);
        double const h = std::fabs(c.d);
        SolidCheck chk(o.m_polys);
        EXPECT_TRUE(chk.IsClosedOriented()) << c.a << " " << c.c << " " << c.d;
        EXPECT_NEAR(chk.SignedVolume(), section * h, 1e-9 * (1 + section * h))
            << c.a << " " << c.c << " " << c.d;
        EXPECT_NEAR(PrimArea(chk), 2 * section + perimeter * h, 1e-9 * (1 + perimeter));
        int const n = c.s * static_cast<int>(std::ceil(std::fabs(c.a) / (c_pi / 2)));
        bool const band = c.c != 0;
        EXPECT_EQ(o.m_polys.m_pols.Length(), band ? 2 * n + 4 : n + 4);
        EXPECT_EQ(o.m_polys.m_pnts.Length(), band ? 4 * (n + 1) : 2 * (n + 1) + 2);
        Vec2<double> t;
        for (int i = 0; i < o.m_polys.m_pols.Length(); ++i) {
            EXPECT_EQ(o.m_polys.m_pols[i]->m_sketchColor, 7);
            for (int k = 0; k < o.m_polys.m_pols[i]->m_polPnt.Length(); ++k)
                EXPECT_TRUE(PrimUV(o.m_polys, 0, i, k, t)) << i << " " << k;
        }
        EXPECT_EQ(uv.StretchMode, 2);
    }
}

TEST(PrimArc, AQuarterTurnRoundedPastItKeepsItsPieces) {
    // The sweep of a quarter arc drawn through the tool comes out an ulp off either way.
    for (double const a : {std::nextafter(c_pi / 2, 4.0), std::nextafter(c_pi / 2, 0.0),
                           -std::nextafter(c_pi, 4.0)}) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        o.AllocArcSection(e_PolysTypePolygons, 1, a, 0, 1, 2, -1, nullptr, uv);
        int const quarters = std::fabs(a) < 2 ? 1 : 2;
        // A solid pie of n pieces: n sides, two caps, two ends.
        EXPECT_EQ(o.m_polys.m_pols.Length(), 2 * quarters + 4) << a;
    }
}

// A sweep wound past what the polygon form counts (an angle of a thousand million radians, or
// one that is no number) builds nothing, without counting its pieces in an int; a sweep of
// sixteen turns at the most sides is still built.
TEST(PrimArc, ASweepOfMorePiecesThanTheFormCountsBuildsNothing) {
    struct Case {
        double a;
        int sides;
        bool built;
    } const cases[] = {
        {1e9, 4, false},
        {-1e9, 1, false},
        {std::nan(""), 4, false},
        {32 * c_pi, 1024, true},
        {32 * c_pi + 1e-3, 1024, false},
        {4 * c_pi, 2, true},
    };
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        o.AllocArcSection(e_PolysTypePolygons, 1, c.a, 0, 1, c.sides, -1, nullptr, uv);
        EXPECT_EQ(o.m_polys.m_pols.Length() > 0, c.built) << c.a << " " << c.sides;
    }
}

TEST(PrimArc, WorkedBandAndPie) {
    struct Case {
        double c;
        std::vector<std::vector<int>> faces;
        std::vector<int> codes;
    };
    Case const cases[] = {
        {0.5,
         {{0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}, {0, 1, 3, 2}, {5, 4, 6, 7}},
         {1, 1, 8, 8, 16, 32}},
        {0, {{2, 0, 4}, {3, 5, 1}, {2, 4, 5, 3}, {0, 2, 3, 1}, {0, 1, 5, 4}}, {1, 1, 8, 16, 32}},
    };
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        uv.StretchMode = 5;
        o.AllocArcSection(e_PolysTypePolygons, 1, c_pi / 2, c.c, 1, 1, -1, nullptr, uv);
        EXPECT_EQ(uv.StretchMode, 5) << "no map, mode untouched";
        EXPECT_EQ(o.m_polys.m_maps.Length(), 0);
        ASSERT_EQ(o.m_polys.m_pols.Length(), static_cast<int>(c.faces.size()));
        for (size_t i = 0; i < c.faces.size(); ++i) {
            Pol const* p = o.m_polys.m_pols[static_cast<int>(i)];
            ASSERT_EQ(p->m_polPnt.Length(), static_cast<int>(c.faces[i].size()));
            for (size_t k = 0; k < c.faces[i].size(); ++k)
                EXPECT_EQ(p->m_polPnt[static_cast<int>(k)], c.faces[i][k]) << i;
            EXPECT_EQ(p->m_extraI, c.codes[i]);
        }
    }
}

// Any width other than exactly 0 makes a band, however thin.
TEST(PrimArc, ThinBandIsABand) {
    MemElements mem;
    _PrimObj o(mem);
    st_UV_OPTIONS uv;
    o.AllocArcSection(e_PolysTypePolygons, 1, c_pi / 2, 1e-12, 1, 1, -1, nullptr, uv);
    EXPECT_EQ(o.m_polys.m_pols.Length(), 6);
    EXPECT_EQ(o.m_polys.m_pnts.Length(), 8);
    EXPECT_NEAR(SolidCheck(o.m_polys).SignedVolume(), 0, 1e-9);
}

// Flat sections: one face, +Z, flat flag set; a pie's flat face maps x / r, y / r.
TEST(PrimArc, FlatSections) {
    for (double c : {0.0, 0.5})
        for (double a : {2.0, -2.0}) {
            MemElements mem;
            _PrimObj o(mem);
            st_UV_OPTIONS uv;
            uv.Active = 1;
            o.AllocArcSection(e_PolysTypePolygons, 2, a, c, 5e-6, 2, -1, nullptr, uv);
            EXPECT_TRUE(o.flat);
            ASSERT_EQ(o.m_polys.m_pols.Length(), 1);
            SolidCheck chk(o.m_polys);
            Vec3<double> const n = SolidCheck::VectorArea(chk.faces[0]);
            EXPECT_GT(n.z, 0) << c << " " << a;
            EXPECT_NEAR(n.Length(), SolidCheck::VectorArea(ArcOutline(2, a, c, 2)).Length(), 1e-9);
            if (c != 0) continue;
            Vec2<double> t;
            ASSERT_TRUE(PrimUVAt(o.m_polys, 0, 1, t)) << "the arc start";
            EXPECT_NEAR(t.x, 1, 1e-12);
            EXPECT_NEAR(t.y, 0, 1e-12);
            ASSERT_TRUE(PrimUVAt(o.m_polys, 0, 0, t)) << "the centre";
            EXPECT_NEAR(t.x, 0, 1e-12);
            EXPECT_NEAR(t.y, 0, 1e-12);
        }
    // Refusals leave everything alone, the flag included.
    for (auto [r, a] : {std::pair{5e-6, 1.0}, std::pair{-1.0, 1.0}, std::pair{1.0, 5e-6}}) {
        MemElements mem;
        _PrimObj o(mem);
        o.flat = false;
        st_UV_OPTIONS uv;
        o.AllocArcSection(e_PolysTypePolygons, r, a, 0, 0, 1, -1, nullptr, uv);
        EXPECT_FALSE(o.flat);
        EXPECT_EQ(o.m_polys.m_pnts.Length(), 0);
    }
}

// The NURBS form: a flat section keeps its outline curves and faces +Z; a solid one is closed.
TEST(PrimArc, NurbsSections) {
    struct Case {
        double c, d;
    };
    for (Case const& c : {Case{0, 0}, Case{0.5, 0}, Case{0, 1}, Case{0.5, -1}, Case{1e-12, 1}}) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        o.AllocArcSection(e_PolysTypeNurbs, 1, 2, c.c, c.d, 1, 3, nullptr, uv);
        ASSERT_GT(o.m_polys.m_surfs.Length(), 0) << c.c << " " << c.d;
        EXPECT_GT(o.m_curs.CurCount(), 0) << "the outline stays";
        if (c.d == 0) {
            EXPECT_TRUE(o.flat);
            EXPECT_EQ(o.m_polys.m_surfs.Length(), 1);
            Vec3<double> nrm;
            EXPECT_TRUE(o.m_polys.m_surfs[0]->CalcNorm(nrm));
            EXPECT_GT(nrm.z, 0.99);
        } else {
            EXPECT_TRUE(PrimSurfEdgesClosed(o.m_polys)) << c.c << " " << c.d;
        }
        for (int s = 0; s < o.m_polys.m_surfs.Length(); ++s)
            EXPECT_EQ(o.m_polys.m_surfs[s]->sketchColor, 3);
    }
}

} // namespace
