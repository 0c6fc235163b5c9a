// The legacy freeze-NURBS tool server driven end to end through the stand-in host: a selected
// single-span cubic NURBS curve becomes a polyline of "Nurbs Divisions" pieces per iso interval,
// on the curve, in its colour; a selected polyline stays; two NURBS surfaces sharing an edge become
// polygons sharing the points along it, measuring the surfaces' area; a flat trimmed disc
// becomes polygons on its circle; unselected geometry is not touched; converting again on a
// click and not after End; the divisions kept within 1 .. 512.

#include "ServerHostKit.h"

#include "ConvertTestKit.h"

#include "base/DynamicGrid.h"
#include "geom/curve/SegCut.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwPol.h"
#include "mesh/polys/NSurf.h"
#include "servers/edit/CursToSurfServer.h"
#include "servers/edit/FreezeNurbsServer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

VectorArray<Vec3<double>, double> FnCubic(double z) {
    VectorArray<Vec3<double>, double> p;
    for (Vec3<double> const& v : {Vec3<double>(0, 0, z), Vec3<double>(1, 2, z),
                                  Vec3<double>(3, -1, z), Vec3<double>(4, 0, z)})
        p.Add(v, 4);
    return p;
}

// The bicubic-free patch: a 3 by 3 control grid over x in [x0, x0 + 2], z in [0, 2], heights
// bulging in the middle row; the column at x0 + 2 is shared by the next patch.
void FnPatches(Polys& ps) {
    int ids[5][3];
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            ids[i][j] =
                ps.m_pnts.AddPoint(Vec3<double>(i, (i % 2) * 0.5 + (j == 1 ? 0.25 : 0), j), 16);
    for (int first : {0, 2}) {
        DynamicGrid<int> g;
        AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 3, 3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) g.m_rows[i][j] = ids[first + i][j];
        auto* ns = new NSurf(ps.m_pnts);
        ns->Nurbs().AllocGrid(g, nullptr);
        ns->ReAllocEdgSeg();
        ns->RefreshBoxRecur();
        ps.m_surfs.m_items = MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count,
                                            ps.m_surfs.m_capacity, static_cast<Surf*>(ns), 2);
    }
}

void FnDivisions(int d) {
    ConvLegInt(c_freeze_nurbs_leg_divisions, d);
}

// Marks the polygons of the current object selected that the test picks.
template <class F>
void FnSelect(ServerHost& h, F&& pick) {
    h.Mesh().ForEachPolygon([&](SimPolygon& p) {
        if (p.object == h.Object() && pick(p)) h.Mesh().Select(p, true);
    });
}

SrvVec FnFirst(ServerHost& h, SimPolygon const& p) {
    SimPoint const* s = h.Mesh().FindPoint(p.points[0]);
    return {s->info.position[0], s->info.position[1], s->info.position[2]};
}

} // namespace

TEST(FreezeNurbsServer, ASingleSpanCurveBecomesAPolylineOfTheDivisionsOnTheCurve) {
    for (int d : {8, 3}) {
        SCOPED_TRACE(d);
        ServerHost h;
        FnDivisions(d);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ConvWriteCurs(h, [](Curs& s) {
            s.AddNCur2(FnCubic(0), nullptr, e_p3, false, 7, 1);
            s.AddNCur2(FnCubic(5), nullptr, e_p3, false, -1, 1); // stays unselected
            ConvPolyLine(s, {{0, 0, 9}, {1, 0, 9}, {1, 0, 10}}, false);
        });
        std::vector<SrvPolygon> const before = h.Polygons(VH_TYPE_CUR2);
        ASSERT_EQ(before.size(), 3u);
        FnSelect(h, [&](SimPolygon const& p) { return FnFirst(h, p)[2] != 5; });
        ASSERT_TRUE(h.Run("activate FreezeNurbsTool\naccept\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const after = h.Polygons(VH_TYPE_CUR2);
        ASSERT_EQ(after.size(), 3u);
        // The unselected curve and the polyline are the polygons they were.
        for (std::size_t k : {1u, 2u})
            EXPECT_EQ(std::count_if(after.begin(), after.end(),
                                    [&](SrvPolygon const& p) {
                                        return p.corners == before[k].corners &&
                                               p.tags == before[k].tags;
                                    }),
                      1);
        Curs original;
        original.AddNCur2(FnCubic(0), nullptr, e_p3, false, -1, 1);
        BaseSegment<double> const& cubic = *original.m_curs[0]->Seg()[0];
        std::vector<SrvCurve> const curves = h.Curves();
        SrvCurve const* frozen = nullptr;
        for (SrvCurve const& c : curves)
            if (c.start[2] == 0 && c.segments != 4) frozen = &c;
        ASSERT_NE(frozen, nullptr);
        // The divisions cut every iso interval of the segment (one a control leg: three for
        // the cubic's four control points), as every freeze of the kernel does.
        int const pieces = 3 * d;
        EXPECT_EQ(frozen->segments, pieces);
        EXPECT_FALSE(frozen->closed);
        // Its corners lie on the cubic, from one end to the other.
        SrvPolygon const* poly = nullptr;
        for (SrvPolygon const& p : after)
            // The curve polygon lists both control points of every line.
            if (p.corners.front()[2] == 0 && p.corners.size() == std::size_t(2 * pieces)) poly = &p;
        ASSERT_NE(poly, nullptr);
        for (SrvVec const& v : poly->corners) {
            SegCut<double, Vec3<double>> cut;
            ASSERT_TRUE(cubic.IteratePnt(cut, Vec3<double>(v[0], v[1], v[2]), 1e9, 1e-12));
            EXPECT_LT(cut.dist, 1e-9);
        }
        EXPECT_LT(SrvDist(poly->corners.front(), {0, 0, 0}), 1e-12);
        EXPECT_LT(SrvDist(poly->corners.back(), {4, 0, 0}), 1e-12);
        auto const colour = std::find_if(poly->tags.begin(), poly->tags.end(),
                                         [](auto const& t) { return t.first == VH_TAG_COLR; });
        ASSERT_NE(colour, poly->tags.end());
        EXPECT_EQ(colour->second, SketchColorName(7));
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

TEST(FreezeNurbsServer, SurfacesSharingAnEdgeBecomePolygonsSharingItsPoints) {
    ServerHost h;
    FnDivisions(4);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ConvWritePolys(h, FnPatches);
    std::vector<ConvSurface> const surfaces = ConvReadSurfaces(h, 64);
    ASSERT_EQ(surfaces.size(), 2u);
    double const area = surfaces[0].area + surfaces[1].area;
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate FreezeNurbsTool\n" + c_srv_calibrate + "click top " +
                      SrvAt({9, 0, 9}) + "\naccept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    // Two spans a direction (three control points, degree 2), four pieces a span.
    EXPECT_EQ(faces.size(), 2u * 8u * 8u);
    // One point a place: the shared edge's points are used by both sides.
    std::vector<SrvVec> const pts = h.Points();
    for (std::size_t a = 0; a < pts.size(); ++a)
        for (std::size_t b = a + 1; b < pts.size(); ++b) EXPECT_GT(SrvDist(pts[a], pts[b]), 1e-9);
    EXPECT_EQ(pts.size(), std::size_t(17 * 9));
    EXPECT_TRUE(h.FreePoints().empty());
    // The polygons measure the surfaces within their chords' error.
    EXPECT_NEAR(ConvAreaSum(faces), area, 2e-2 * area);
    EXPECT_LT(ConvAreaSum(faces), area);
}

// At 512 divisions the two patches of two spans each way would freeze into 2 x 1025 x 1025
// points, more than one build writes: nothing is frozen or removed, the user is told once naming
// the control, and 4 divisions then freeze both patches.
TEST(FreezeNurbsServer, AFreezePastTheBuildBudgetKeepsTheSurfaces) {
    ServerHost h;
    FnDivisions(512);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ConvWritePolys(h, FnPatches);
    std::vector<SrvPolygon> const patches = h.Polygons(VH_TYPE_WSUR);
    ASSERT_EQ(patches.size(), 2u);
    std::vector<SrvVec> const points = h.Points();
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate FreezeNurbsTool\naccept\n"));
    int told = 0;
    for (std::string const& r : h.host.Reports())
        told += r.find("error:") != std::string::npos &&
                r.find("The product of \"Nurbs Divisions\" and the spans of the surfaces is too "
                       "large") != std::string::npos;
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    ASSERT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 2u);
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_EQ(h.Polygons(VH_TYPE_WSUR)[k].corners, patches[k].corners);
    EXPECT_EQ(h.Points(), points);
    FnDivisions(4);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate FreezeNurbsTool\naccept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 2u * 8u * 8u);
    EXPECT_EQ(h.Points().size(), std::size_t(17 * 9));
}

TEST(FreezeNurbsServer, AFlatTrimmedDiscBecomesPolygonsOnItsCircle) {
    ServerHost h;
    FnDivisions(6);
    ConvOptInt(Opt::e_PolygonsNurbs, 1);
    ConvLegInt(CursToSurfLeg::c_remove, 1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ConvWriteCurs(h, [](Curs& s) { ConvCircle(s, 0, 0, 2); });
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate CursToSurfTool\naccept\n"));
    ASSERT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 1u);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate FreezeNurbsTool\naccept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    int onCircle = 0;
    for (SrvPolygon const& f : faces)
        for (SrvVec const& p : f.corners) {
            EXPECT_LE(std::hypot(p[0], p[2]), 2.0 + 1e-9);
            if (std::fabs(std::hypot(p[0], p[2]) - 2.0) < 1e-9) ++onCircle;
        }
    EXPECT_GE(onCircle, 4 * 6);
    double const disc = std::numbers::pi * 4;
    EXPECT_LT(ConvAreaSum(faces), disc);
    EXPECT_GT(ConvAreaSum(faces), 0.97 * disc);
    for (SrvPolygon const& f : faces) EXPECT_LT(ConvAreaVector(f.corners)[1], 0.0);
}

TEST(FreezeNurbsServer, AfterEndOnlyAClickConvertsAgain) {
    ServerHost h;
    FnDivisions(8);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ASSERT_TRUE(h.Run("activate FreezeNurbsTool\n"));
    void* inst = h.host.Tool().Record().instance;
    EndFreezeNurbsLeg(inst, 0);
    ConvWriteCurs(h, [](Curs& s) { s.AddNCur2(FnCubic(0), nullptr, e_p3, false, -1, 1); });
    h.SelectAll();
    {
        SimEdit edit(h.Mesh());
        EXPECT_EQ(BuildFreezeNurbsLeg(inst, edit.Op()), nullptr);
        edit.Commit();
    }
    ASSERT_EQ(h.Curves().size(), 1u);
    EXPECT_EQ(h.Curves()[0].segments, 1);
    EXPECT_EQ(DownFreezeNurbsLeg(inst, nullptr), 1);
    {
        SimEdit edit(h.Mesh());
        EXPECT_EQ(BuildFreezeNurbsLeg(inst, edit.Op()), nullptr);
        edit.Commit();
    }
    ASSERT_EQ(h.Curves().size(), 1u);
    EXPECT_EQ(h.Curves()[0].segments, 3 * 8);
}

TEST(FreezeNurbsServer, TheDivisionsAreKeptWithinOneTo512) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate FreezeNurbsTool\n"));
    void* inst = h.host.Tool().Record().instance;
    struct Case {
        int value, want;
    } const cases[] = {{0, 1}, {1000, 512}, {-4, 1}, {512, 512}, {8, 8}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        int v = c.value;
        EXPECT_EQ(SetFreezeNurbsLeg(inst, e_CtlSidesPerSeg, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetFreezeNurbsLeg(inst, e_CtlSidesPerSeg), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetFreezeNurbsLeg(inst, e_CtlSidesPerSeg)), c.want);
        EXPECT_EQ(TestFreezeNurbsLeg(inst), VH_TEST_REBUILD);
    }
    int v = 1;
    EXPECT_EQ(SetFreezeNurbsLeg(inst, 0x8000, &v), VH_XPSET_IGNORED);
    EXPECT_EQ(GetFreezeNurbsLeg(inst, 0x8000), nullptr);
    ASSERT_TRUE(h.Run("accept\n"));
}
