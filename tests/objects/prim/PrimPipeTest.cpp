// The pipe builder of the legacy primitive: square and circular profiles swept along straight,
// curved and rounded rails, as polygons with UVs and as NURBS surfaces.

#include "PrimCheck.h"

#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimPipe.h"
#include "objects/prim/_PrimObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

VectorArray<Vec3<double>, double> PipePts(std::vector<Vec3<double>> const& p) {
    VectorArray<Vec3<double>, double> out;
    for (auto const& q : p) out.Add(q, 8);
    return out;
}

// The area of the regular 4s-gon inscribed in a circle of diameter size.
double PipeCircleArea(double size, int sides) {
    int const n = 4 * sides;
    return n / 2.0 * (size / 2) * (size / 2) * std::sin(2 * std::numbers::pi / n);
}

// Straight and polygonal rails: closed tubes of section area times centre-line length, caps
// on open rails facing along the rail ends.
TEST(PrimPipe, PolylineRailsMakeClosedTubes) {
    struct Case {
        int shape, sides;
        std::vector<Vec3<double>> pts;
        bool closed;
        double length; // of the centre line
        int pnts, pols;
    };
    Case const cases[] = {
        {0, 0, {{0, 0, 0}, {2, 0, 0}}, false, 2, 8, 6},
        {1, 4, {{0, 0, 0}, {2, 0, 0}}, false, 2, 32, 18},
        {0, 0, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true, 16, 16, 16},
        {1, 2, {{0, 0, 0}, {3, 0, 0}, {3, 2, 1}}, false, 3 + std::sqrt(5.0), 24, 18},
        {0, 0, {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 3, 2}}, false, 7, 16, 14},
    };
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        o.flat = true;
        st_UV_OPTIONS uv;
        uv.Active = 1;
        VectorArray<Vec3<double>, double> pts = PipePts(c.pts);
        DynamicArray<double> values;
        o.AllocPipe(e_PolysTypePolygons, c.shape, 0.2, c.sides, e_PipePrimLine, 1, pts, values,
                    Vec3<double>(0, 0, 1), c.closed, 2, nullptr, uv, 1e-6);
        EXPECT_FALSE(o.flat);
        EXPECT_EQ(o.m_polys.m_pnts.Length(), c.pnts) << c.shape << " " << c.pts.size();
        EXPECT_EQ(o.m_polys.m_pols.Length(), c.pols);
        double const section = c.shape == 0 ? 0.04 : PipeCircleArea(0.2, c.sides);
        SolidCheck chk(o.m_polys);
        EXPECT_TRUE(chk.IsClosedOriented()) << c.shape << " " << c.pts.size();
        EXPECT_NEAR(chk.SignedVolume(), section * c.length, 1e-9) << c.shape << " " << c.length;
        for (int i = 0; i < o.m_polys.m_pols.Length(); ++i) {
            Pol const* p = o.m_polys.m_pols[i];
            EXPECT_EQ(p->m_sketchColor, 2);
            bool const side =
                p->m_polPnt.Length() == 4 && !(c.shape == 0 && i >= c.pols - 2 && !c.closed);
            EXPECT_EQ(p->m_extraI, side && c.shape == 1 ? 8 : 1) << i;
            Vec2<double> t;
            for (int k = 0; k < p->m_polPnt.Length(); ++k)
                EXPECT_TRUE(PrimUV(o.m_polys, 0, i, k, t)) << i << " " << k;
        }
        EXPECT_EQ(uv.StretchMode, 2);
        if (!c.closed && c.pts.size() == 2) {
            int const n = o.m_polys.m_pols.Length();
            EXPECT_LT(SolidCheck::VectorArea(chk.faces[n - 2]).x, 0) << "start cap faces -X";
            EXPECT_GT(SolidCheck::VectorArea(chk.faces[n - 1]).x, 0) << "end cap faces +X";
        }
    }
}

// Curved and rounded rails are frozen into poly-lines, rail divisions pieces per span.
TEST(PrimPipe, CurvedAndRoundedRails) {
    VectorArray<Vec3<double>, double> pts = PipePts({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    DynamicArray<double> values;
    for (double v : {0.0, 0.5, 0.0}) values.Add(v, 3);
    double const pi = std::numbers::pi;
    for (int div : {1, 4, 9}) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        o.AllocPipe(e_PolysTypePolygons, e_PipeShapeSquare, 0.2, 0, e_PipePrimRound, div, pts,
                    values, Vec3<double>(0, 0, 1), false, -1, nullptr, uv, 1e-6);
        SolidCheck chk(o.m_polys);
        EXPECT_TRUE(chk.IsClosedOriented()) << div;
        // Between the centre line with the arc's chord and with the arc itself.
        double const lo = 3 + 0.5 * std::sqrt(2.0), hi = 3 + 0.5 * pi / 2;
        EXPECT_GT(chk.SignedVolume(), 0.04 * lo - 1e-9) << div;
        EXPECT_LT(chk.SignedVolume(), 0.04 * hi + 1e-9) << div;
        // The rounded corner keeps the rail at least 0.5 (1 - cos 45°) away from the sharp one.
        for (int i = 0; i < o.m_polys.m_pnts.Length(); ++i)
            EXPECT_GT(o.m_polys.m_pnts.m_pnts[i].m_pos.Dist(Vec3<double>(2, 0, 0)), 0.05);
    }
    // A curve rail becomes the same number of straight pieces in every span; a huge stored
    // division count is bounded.
    VectorArray<Vec3<double>, double> cp = PipePts({{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}});
    DynamicArray<double> w;
    for (int k = 0; k < 4; ++k) w.Add(1.0, 4);
    int spans = 0;
    for (int div : {4, 100000}) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        o.AllocPipe(e_PolysTypePolygons, e_PipeShapeSquare, 0.2, 0, e_PipePrimCurve, div, cp, w,
                    Vec3<double>(0, 0, 1), false, -1, nullptr, uv, 1e-6);
        int const rings = o.m_polys.m_pnts.Length() / 4;
        if (div == 4) {
            EXPECT_EQ((rings - 1) % 4, 0);
            spans = (rings - 1) / 4;
            EXPECT_GE(spans, 1);
        } else {
            EXPECT_EQ(rings, spans * c_primMaxRailDiv + 1) << "divisions bounded";
        }
        SolidCheck chk(o.m_polys);
        EXPECT_TRUE(chk.IsClosedOriented());
        EXPECT_GT(chk.SignedVolume(), 0.04 * 3);
    }
}

TEST(PrimPipe, RefusalsLeaveEverythingAlone) {
    VectorArray<Vec3<double>, double> one = PipePts({{0, 0, 0}});
    VectorArray<Vec3<double>, double> two = PipePts({{0, 0, 0}, {1, 0, 0}});
    DynamicArray<double> values;
    struct Case {
        int form, shape;
        double size;
        VectorArray<Vec3<double>, double>* pts;
        bool flat;
    };
    Case const cases[] = {{0, 0, 5e-6, &two, true},
                          {0, 0, 1, &one, true},
                          {5, 0, 1, &two, false},
                          {0, 7, 1, &two, false}};
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        o.AllocPipe(c.form, c.shape, c.size, 2, 0, 1, *c.pts, values, Vec3<double>(0, 0, 1), false,
                    3, nullptr, uv, 1e-6);
        EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
        EXPECT_EQ(o.m_polys.m_surfs.Length(), 0);
        EXPECT_EQ(o.flat, c.flat);
    }
}

// The NURBS form: profile segments lofted along the rail, capped on open rails, edge to edge.
TEST(PrimPipe, NurbsTubes) {
    struct Case {
        int shape, railMode;
        std::vector<Vec3<double>> pts;
        bool closed;
    };
    Case const cases[] = {{0, 0, {{0, 0, 0}, {2, 0, 0}}, false},
                          {1, 0, {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}}, false},
                          {0, 0, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true},
                          {1, 1, {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}}, false},
                          {0, 2, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false}};
    for (Case const& c : cases) {
        MemElements mem;
        _PrimObj o(mem);
        st_UV_OPTIONS uv;
        VectorArray<Vec3<double>, double> pts = PipePts(c.pts);
        DynamicArray<double> values;
        for (size_t k = 0; k < c.pts.size(); ++k) values.Add(c.railMode == 2 ? 0.5 : 1.0, 4);
        o.AllocPipe(e_PolysTypeNurbs, c.shape, 0.2, 2, c.railMode, 4, pts, values,
                    Vec3<double>(0, 0, 1), c.closed, 4, nullptr, uv, 1e-6);
        ASSERT_GT(o.m_polys.m_surfs.Length(), 0) << c.shape << " " << c.railMode;
        EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
        EXPECT_TRUE(PrimSurfEdgesClosed(o.m_polys)) << c.shape << " " << c.railMode;
        for (int s = 0; s < o.m_polys.m_surfs.Length(); ++s)
            EXPECT_EQ(o.m_polys.m_surfs[s]->sketchColor, 4);
    }
}

} // namespace
