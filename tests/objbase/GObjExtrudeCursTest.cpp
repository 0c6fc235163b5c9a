// Sweeps of curves: polygon walls and capped prisms, NURBS wall strips sharing their joints,
// the fit across the volumes of another object, and the Extrude operation through the sink.

#include "CurveMemElements.h"
#include "SolidCheck.h"

#include "base/CSys.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GObjExtrudeCurs, OpenPolylineGivesWallsClosedGivesPrism) {
    for (bool closed : {false, true}) {
        CurveMemElements mem;
        mem.AddCurve({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}, closed);
        mem.Load();
        GObj o(mem);
        o.Alloc(e_AllocCurs);
        GObj out(mem);
        out.extrudeCurs_Polys(o.m_curs, 0.01, Vec3<double>(0, 0, 3));
        SolidCheck check(out.m_polys);
        if (!closed) {
            EXPECT_EQ(out.m_polys.m_pols.Length(), 2);
            EXPECT_FALSE(check.IsClosedOriented());
            continue;
        }
        EXPECT_EQ(out.m_polys.m_pols.Length(), 5) << "3 walls and 2 caps";
        EXPECT_TRUE(check.IsClosedOriented());
        EXPECT_NEAR(std::fabs(check.SignedVolume()), 1.0 * 3.0, 1e-12);
        for (int k = 0; k < out.m_polys.m_pnts.Length(); ++k)
            EXPECT_EQ(out.m_polys.m_pnts.m_pnts[k].m_status, Pnt<double>::c_new);
    }
}

TEST(GObjExtrudeCurs, NurbsWallsShareTheJointColumn) {
    CurveMemElements mem;
    mem.AddCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs);
    ASSERT_EQ(o.m_curs.m_curs[0]->SegCount(), 2);
    GObj out(mem);
    out.ExtrudeOpenCurs_Nurbs(o.m_curs, Vec3<double>(0, 0, 2));
    ASSERT_EQ(out.m_polys.m_surfs.Length(), 2);
    auto const& a = static_cast<NSurf const*>(out.m_polys.m_surfs[0])->Nurbs();
    auto const& b = static_cast<NSurf const*>(out.m_polys.m_surfs[1])->Nurbs();
    ASSERT_EQ(a.m_cp_grid.CountU(), 2);
    ASSERT_EQ(a.m_cp_grid.CountV(), 2);
    ASSERT_EQ(b.m_cp_grid.CountU(), 2);
    EXPECT_EQ(a.m_cp_grid[1][0].m_pnt, b.m_cp_grid[0][0].m_pnt);
    EXPECT_EQ(a.m_cp_grid[1][1].m_pnt, b.m_cp_grid[0][1].m_pnt);
    Vec3<double> const bottom = out.m_polys.m_pnts.m_pnts[a.m_cp_grid[1][0].m_pnt].m_pos;
    Vec3<double> const top = out.m_polys.m_pnts.m_pnts[a.m_cp_grid[1][1].m_pnt].m_pos;
    EXPECT_EQ(bottom, Vec3<double>(1, 0, 0));
    EXPECT_EQ(top, Vec3<double>(1, 0, 2));
}

// A closed unit cube's six faces over new points, from min to min + 1.
void GObjExtrudeCursCube(Polys& ps, Vec3<double> const& min) {
    int const base = ps.m_pnts.Length();
    for (int c = 0; c < 8; ++c)
        ps.m_pnts.AddPoint(min + Vec3<double>(c & 1, (c >> 1) & 1, (c >> 2) & 1), 8);
    int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto const& f : faces) {
        int const idx[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
        ps.AddPol(idx, 4, 8);
    }
}

TEST(GObjExtrudeCurs, FitsAcrossVolumesOnBothSidesOfThePlane) {
    CurveMemElements mem;
    GObj target(mem);
    Polys cubes(mem);
    GObjExtrudeCursCube(cubes, Vec3<double>(0, 0, 1));
    target.m_volumes.AddObject(cubes, true, 4, nullptr);
    Polys low(mem);
    GObjExtrudeCursCube(low, Vec3<double>(0, 0, -3));
    target.m_volumes.AddObject(low, true, 4, nullptr);
    ASSERT_EQ(target.m_volumes.objects.Length(), 2);

    GObj o(mem);
    Polys flat(mem);
    DynamicArray<int> idx;
    for (auto const& p : std::vector<Vec3<double>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
        idx.Add(flat.m_pnts.AddPoint(p, 4), 4);
    flat.AddPol(idx, 4);
    CSys<double> ucs(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                     Vec3<double>(0, 0, 0));
    o.extrudeCursPolysOnUCStoFitVolumes(&flat, nullptr, 0.01, ucs, target, 1e-10, nullptr);
    BBox<double> box;
    o.m_polys.CalcBoxPrecise(box);
    double const r = std::sqrt(0.75);
    EXPECT_NEAR(box.min[2], -2.5 - r, 1e-12);
    EXPECT_NEAR(box.max[2], 1.5 + r, 1e-12);
    SolidCheck check(o.m_polys);
    EXPECT_TRUE(check.IsClosedOriented());
    EXPECT_NEAR(std::fabs(check.SignedVolume()), 4.0 + 2.0 * r, 1e-9);

    // Without volumes nothing happens.
    GObj none(mem);
    GObj empty(mem);
    empty.extrudeCursPolysOnUCStoFitVolumes(&flat, nullptr, 0.01, ucs, none, 1e-10, nullptr);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(GObjExtrudeCurs, ExtrudeWritesABoxAndAWall) {
    CurveMemElements mem;
    int const rect = mem.AddCurve({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, true);
    int const line = mem.AddCurve({{5, 0, 0}, {6, 0, 0}}, false);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs | e_AllocGroups | e_AllocPolys);
    ASSERT_EQ(o.m_groups.groups.Length(), 2);
    Wrap node;
    st_UV_OPTIONS uv;
    int const before = static_cast<int>(mem.pols.size());
    mem.BuildBegin(node);
    o.Extrude(0, Vec3<double>(0, 0, 1), 0.01, 8, 1e-10, 0, "", uv);
    mem.BuildEnd();
    EXPECT_FALSE(mem.pols[rect].alive) << "the source curves are replaced";
    EXPECT_FALSE(mem.pols[line].alive);
    EXPECT_TRUE(mem.IsConsistent());
    std::vector<int> written;
    for (int i = before; i < static_cast<int>(mem.pols.size()); ++i)
        if (mem.pols[i].written && mem.pols[i].alive) written.push_back(i);
    ASSERT_EQ(written.size(), 7u) << "a capped box of 6 and one wall";
    // The box, read back from the sink, is closed and holds 2 x 1 x 1.
    Polys box(mem);
    for (int i : written) {
        bool far = false;
        for (int v : mem.pols[i].verts) far = far || mem.verts[v].pos[0] > 4.0;
        if (far) continue;
        DynamicArray<int> idx;
        for (int v : mem.pols[i].verts) idx.Add(box.m_pnts.AddPoint(mem.verts[v].pos, 8), 8);
        box.AddPol(idx, 8);
    }
    ASSERT_EQ(box.m_pols.Length(), 6);
    SolidCheck check(box);
    EXPECT_TRUE(check.IsClosedOriented());
    EXPECT_NEAR(std::fabs(check.SignedVolume()), 2.0, 1e-12);
}

TEST(GObjExtrudeCurs, ExtrudeShorterThanTheMinimumChangesNothing) {
    CurveMemElements mem;
    mem.AddCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    mem.Load();
    GObj o(mem);
    o.Alloc(e_AllocCurs | e_AllocGroups);
    Wrap node;
    st_UV_OPTIONS uv;
    std::size_t const before = mem.pols.size();
    mem.BuildBegin(node);
    o.Extrude(0, Vec3<double>(0, 0, 0.5), 0.01, 8, 1.0, 0, "", uv);
    mem.BuildEnd();
    EXPECT_EQ(mem.pols.size(), before);
    EXPECT_TRUE(mem.pols[0].alive);
}

} // namespace
