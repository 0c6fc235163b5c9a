// Extrusion of the working object's polygons and surfaces: closed, correctly oriented prisms
// of the right volume, walls only on open edges, extend mode, the minimum length and the wall
// UVs.

#include "CurveMemElements.h"
#include "SolidCheck.h"

#include "mesh/polys/Surf.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Adds a polygon over new points at the given positions.
void GObjExtrudeAddPol(Polys& ps, std::vector<Vec3<double>> const& pts) {
    DynamicArray<int> idx;
    for (auto const& p : pts) idx.Add(ps.m_pnts.AddPoint(p, 8), 8);
    ps.AddPol(idx, 8);
}

// Adds a polygon over the existing points of the store that lie at the given positions,
// adding those that are missing.
void GObjExtrudeAddPolShared(Polys& ps, std::vector<Vec3<double>> const& pts) {
    DynamicArray<int> idx;
    for (auto const& p : pts) {
        int found = -1;
        for (int k = 0; k < ps.m_pnts.Length() && found < 0; ++k)
            if ((ps.m_pnts.m_pnts[k].m_pos - p).Length() < 1e-12) found = k;
        idx.Add(found >= 0 ? found : ps.m_pnts.AddPoint(p, 8), 8);
    }
    ps.AddPol(idx, 8);
}

int GObjExtrudeCount(Polys const& ps) {
    int n = 0;
    for (int i = 0; i < ps.m_pols.Length(); ++i) n += ps.m_pols[i] != nullptr ? 1 : 0;
    return n;
}

std::vector<Vec3<double>> const c_unitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(GObjExtrudeUV, UnitSquareGivesAClosedPrism) {
    // Both windings of the source give the same solid.
    for (bool reversed : {false, true}) {
        CurveMemElements mem;
        GObj o(mem);
        std::vector<Vec3<double>> sq = c_unitSquare;
        if (reversed) std::swap(sq[1], sq[3]);
        GObjExtrudeAddPol(o.m_polys, sq);
        o.ExtrudeUV(nullptr, Vec3<double>(0, 0, 1), 0, 1e-10, nullptr);
        ASSERT_EQ(GObjExtrudeCount(o.m_polys), 6);
        SolidCheck check(o.m_polys);
        EXPECT_TRUE(check.IsClosedOriented());
        double const vol = check.SignedVolume();
        EXPECT_NEAR(std::fabs(vol), 1.0, 1e-12);
        // The bottom cap faces away from the sweep, the top cap along it, and the solid's
        // volume sign agrees with that convention.
        Vec3<double> const bottom = SolidCheck::VectorArea(check.faces[0]);
        Vec3<double> const top = SolidCheck::VectorArea(check.faces[1]);
        EXPECT_NEAR(std::fabs(bottom[2]), 1.0, 1e-12);
        EXPECT_LT(bottom[2] * top[2], 0.0) << "caps face opposite ways";
        double const outward = bottom[2] < 0 ? 1.0 : -1.0;
        EXPECT_GT(vol * outward, 0.0) << "walls and caps all face the same side";
        // The new points are new.
        for (int k = 4; k < o.m_polys.m_pnts.Length(); ++k) {
            EXPECT_EQ(o.m_polys.m_pnts.m_pnts[k].m_status, Pnt<double>::c_new);
            EXPECT_EQ(o.m_polys.m_pnts.m_pnts[k].m_tag, -1);
        }
        EXPECT_EQ(o.m_polys.m_polTopo.m_pntPolI.Length(), 0) << "incidence cleared at the end";
    }
}

TEST(GObjExtrudeUV, ExtendModeDropsTheBottom) {
    CurveMemElements mem;
    GObj o(mem);
    GObjExtrudeAddPol(o.m_polys, c_unitSquare);
    o.ExtrudeUV(nullptr, Vec3<double>(0, 0, 1), 1, 1e-10, nullptr);
    EXPECT_EQ(GObjExtrudeCount(o.m_polys), 5);
    EXPECT_EQ(o.m_polys.m_pols[0], nullptr);
    SolidCheck check(o.m_polys);
    EXPECT_FALSE(check.IsClosedOriented()) << "open at the bottom";
}

TEST(GObjExtrudeUV, TwoSquaresSharingAnEdgeGetSixWalls) {
    CurveMemElements mem;
    GObj o(mem);
    GObjExtrudeAddPolShared(o.m_polys, c_unitSquare);
    GObjExtrudeAddPolShared(o.m_polys, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    ASSERT_EQ(o.m_polys.m_pnts.Length(), 6);
    o.ExtrudeUV(nullptr, Vec3<double>(0, 0, 2), 0, 1e-10, nullptr);
    EXPECT_EQ(GObjExtrudeCount(o.m_polys), 10) << "2 bottoms, 2 tops, 6 walls";
    SolidCheck check(o.m_polys);
    EXPECT_TRUE(check.IsClosedOriented());
    EXPECT_NEAR(std::fabs(check.SignedVolume()), 4.0, 1e-12);
}

TEST(GObjExtrudeUV, ConcavePolygonAlongASlantedVector) {
    CurveMemElements mem;
    GObj o(mem);
    // An L shape listed from its reflex corner, area 3.
    GObjExtrudeAddPol(o.m_polys,
                      {{1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    o.ExtrudeUV(nullptr, Vec3<double>(0.5, 0, 2), 0, 1e-10, nullptr);
    EXPECT_EQ(GObjExtrudeCount(o.m_polys), 8);
    SolidCheck check(o.m_polys);
    EXPECT_TRUE(check.IsClosedOriented());
    EXPECT_NEAR(std::fabs(check.SignedVolume()), 3.0 * 2.0, 1e-12);
}

TEST(GObjExtrudeUV, MinimumLength) {
    struct Case {
        double len;
        double minLen;
        int polygons;
    };
    Case const cases[] = {{1.0, 1.0, 6}, {1.0, 1.0 + 1e-9, 1}, {0.0, 1e-10, 1}, {1e-3, 0.0, 6}};
    for (Case const& c : cases) {
        CurveMemElements mem;
        GObj o(mem);
        GObjExtrudeAddPol(o.m_polys, c_unitSquare);
        o.ExtrudeUV(nullptr, Vec3<double>(0, 0, c.len), 0, c.minLen, nullptr);
        EXPECT_EQ(GObjExtrudeCount(o.m_polys), c.polygons) << c.len << " vs " << c.minLen;
    }
    CurveMemElements mem;
    GObj o(mem);
    GObjExtrudeAddPol(o.m_polys, c_unitSquare);
    o.ExtrudeUV(nullptr, Vec3<double>(0, 0, std::nan("")), 0, 0.0, nullptr);
    EXPECT_EQ(GObjExtrudeCount(o.m_polys), 1) << "a NaN vector extrudes nothing";
}

TEST(GObjExtrudeUV, ExtraPolygonsAreAppendedAndExtruded) {
    CurveMemElements mem;
    GObj o(mem);
    Polys extra(mem);
    GObjExtrudeAddPol(extra, c_unitSquare);
    o.ExtrudeUV(&extra, Vec3<double>(0, 0, 3), 0, 1e-10, nullptr);
    EXPECT_EQ(GObjExtrudeCount(o.m_polys), 6);
    EXPECT_EQ(extra.m_pols.Length(), 1) << "the extra set is not changed";
    SolidCheck check(o.m_polys);
    EXPECT_TRUE(check.IsClosedOriented());
    EXPECT_NEAR(std::fabs(check.SignedVolume()), 3.0, 1e-12);
}

TEST(GObjExtrudeUV, WallUVsFollowPerimeterAndHeight) {
    for (int extend : {0, 1}) {
        CurveMemElements mem;
        GObj o(mem);
        // A 2 by 1 rectangle: perimeter 6.
        GObjExtrudeAddPol(o.m_polys, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
        o.m_polys.m_maps.AddEmptyMap("Texture", 1);
        st_UV_OPTIONS uv;
        uv.Active = 1;
        uv.StretchMode = 3;
        o.ExtrudeUV(nullptr, Vec3<double>(0, 0, 3), extend, 1e-10, &uv);
        EXPECT_EQ(uv.StretchMode, 1) << "the caller's record takes stretch mode 1";
        auto const& map = *o.m_polys.m_maps[0];
        int walls = 0;
        int mapped = 0;
        for (int i = 2; i < o.m_polys.m_pols.Length(); ++i) {
            Pol const* p = o.m_polys.m_pols[i];
            if (p == nullptr) continue;
            ++walls;
            DynamicArray<int> const* uvPol = map.UVPol(i);
            ASSERT_NE(uvPol, nullptr);
            ASSERT_EQ(uvPol->Length(), 4);
            bool any = false;
            for (int k = 0; k < 4; ++k) any = any || (*uvPol)[k] >= 0;
            if (!any) continue;
            ++mapped;
            // Without real-world sizes each wall takes one step of the grid: one corner step
            // along the perimeter and the whole height.
            double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
            for (int k = 0; k < 4; ++k) {
                ASSERT_GE((*uvPol)[k], 0);
                Vec2<double> const t = map.m_uv[(*uvPol)[k]];
                umin = std::fmin(umin, t.x);
                umax = std::fmax(umax, t.x);
                vmin = std::fmin(vmin, t.y);
                vmax = std::fmax(vmax, t.y);
            }
            EXPECT_NEAR(umax - umin, 1.0, 1e-12);
            EXPECT_NEAR(vmax - vmin, 1.0, 1e-12);
        }
        EXPECT_EQ(walls, 4);
        EXPECT_EQ(mapped, extend != 0 ? 0 : 4) << "extend mode leaves the walls unmapped";
    }
}

} // namespace
