// Terrain Patch and Soft Edge driven end to end through the stand-in host: a terrain fitted
// through a grid of points sampled from a known height field stays on it, and two builds commit
// the same surface (Objects mode too); soft edges make two patches meet tangentially along
// their picked edge (the normals on both sides agree within 1e-6 rad at many points).

#include "NurbsServerTestKit.h"

#include "geom/surface/GridSurface.h"
#include "ntools/edit/TerrainPatchNurbs.h"
#include "options/Opt.h"
#include "options/TerPatchOpt.h"
#include "servers/nurbs/SoftEdgeServer.h"
#include "servers/nurbs/TerrainPatchServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A height field over the ground plane: a biquadratic (so that a 3 by 3 Bezier holds it).
double TerrainHeight(double x, double z) {
    return 1 + 0.2 * x + 0.1 * z + 0.05 * x * z - 0.03 * x * x;
}

// An n by n grid of free points of the height field over [0, 4] x [0, 4].
void TerrainPoints(ServerHost& h, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double const x = 4.0 * i / (n - 1), z = 4.0 * j / (n - 1);
            SrvVec const p{x, TerrainHeight(x, z), z};
            h.Mesh().NewPoint(h.Object(), 0, p.data());
        }
}

GridSurface<double> const* TerrainSurface(Nurbs<double> const& m) {
    for (int k = 0; k < m.m_elems.Length(); ++k)
        if (auto const* g = dynamic_cast<GridSurface<double> const*>(m.m_elems[k])) return g;
    return nullptr;
}

// The normal of a grid surface at (u, v), by differences of second order (one-sided at the
// borders).
Vec3<double> GridNormal(GridSurface<double> const& s, double u, double v) {
    double const h = 1e-4;
    auto at = [&](double a, double b) {
        Vec3<double> p;
        s.CalcPnt(p, a, b);
        return p;
    };
    auto d = [&](bool alongU) {
        double const x = alongU ? u : v;
        auto f = [&](double t) { return alongU ? at(t, v) : at(u, t); };
        if (x - h < 0) return (f(x) * -3.0 + f(x + h) * 4.0 - f(x + 2 * h)) * (1.0 / (2 * h));
        if (x + h > 1) return (f(x) * 3.0 - f(x - h) * 4.0 + f(x - 2 * h)) * (1.0 / (2 * h));
        return (f(x + h) - f(x - h)) * (1.0 / (2 * h));
    };
    return d(true).Cross(d(false)).Unit();
}

} // namespace

TEST(TerrainPatch, APointCloudOfAHeightFieldIsFittedAndTwoBuildsAgree) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    TerrainPoints(h, 21);
    // Nothing before the first press.
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Terrain Patch\"\nset \"Ground Viewport\" 1\n"
                      "set \"Fitting To\" 0\n"));
    EXPECT_TRUE(NurbsText(h) == before);
    ASSERT_TRUE(h.Run(NurbsClick("top", {2, 0, 2})));
    std::string const first = NurbsText(h);
    EXPECT_FALSE(first == before) << "the press builds the terrain";
    ASSERT_TRUE(h.Run("set \"Show Points\" 0\n"));
    EXPECT_TRUE(NurbsText(h) == first) << "a build without new input commits the same surface";
    auto const* cell =
        dynamic_cast<TerrainPatchNurbs<double> const*>(TerrainPatch_lw_plugin.m_result.m_obj);
    ASSERT_NE(cell, nullptr);
    EXPECT_LT(cell->m_mean, 1e-5) << "the fit reached its tolerance";
    EXPECT_LE(cell->m_passes, TerrainPatchNurbs<double>::c_max_passes);
    ASSERT_TRUE(h.Run("accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    GridSurface<double> const* s = TerrainSurface(*m);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CountU() * s->CountV(), 9);
    // At the points, where the view rays met the flat start surface, the surface reaches the
    // height field: the fit's mean move fell below its tolerance (1e-5).
    double worst = 0, sum = 0;
    int n = 0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            Vec3<double> p;
            s->CalcPnt(p, i / 20.0, j / 20.0);
            double const d = std::abs(p.y - TerrainHeight(p.x, p.z));
            worst = std::max(worst, d);
            sum += d;
            ++n;
        }
    EXPECT_LT(sum / n, 1e-4);
    EXPECT_LT(worst, 1e-3);
}

TEST(TerrainPatch, ObjectsModeDrapesOverSurfacesTheSameOnEveryBuild) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A tilted plane to drape over.
    NurbsAddPatch(h, {0, 0, 0}, {4, 1, 0}, {0, 0, 4}, {4, 1, 4});
    ASSERT_TRUE(h.Run("activate \"Terrain Patch\"\nset \"Ground Viewport\" 1\n"
                      "set \"Fitting To\" 1\nset \"Count X\" 4\n" +
                      NurbsClick("top", {2, 0, 2})));
    std::string const first = NurbsText(h);
    ASSERT_TRUE(h.Run("set \"Show Iso Curves\" 0\n"));
    EXPECT_TRUE(NurbsText(h) == first);
    auto const* cell =
        dynamic_cast<TerrainPatchNurbs<double> const*>(TerrainPatch_lw_plugin.m_result.m_obj);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->m_elems.Length(), 1);
    auto const* s = dynamic_cast<GridSurface<double> const*>(cell->m_elems[0]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CountU(), 4);
    for (int i = 0; i <= 10; ++i) {
        Vec3<double> p;
        s->CalcPnt(p, i / 10.0, 0.5);
        EXPECT_NEAR(p.y, p.x / 4, 1e-4) << i;
    }
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(TerrainPatch, CountsBelowTwoBecomeTwo) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ASSERT_TRUE(h.Run("activate \"Terrain Patch\"\n"));
    TerPatchOpt* o = g_opt.m_obj->TagAs<TerPatchOpt>(Opt::e_TerPatch);
    ASSERT_NE(o, nullptr);
    for (int v : {0, 1, -5}) {
        int value = v;
        EXPECT_EQ(SetTerrainPatch(nullptr, e_TerrainPatchCtlCountU, &value), VH_XPSET_REFRESH);
        EXPECT_EQ(value, 2);
        EXPECT_EQ(OptSetInt(*o, TerPatchOpt::e_CountU, 0), 2);
    }
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(TerrainPatch, TheFitIsTheSameOnAnyNumberOfWorkers) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    TerrainPoints(h, 15);
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    TerPatchOpt opt;
    ASSERT_GT(opt.TagCount(), TerPatchOpt::e_Mode);
    int* mode = opt.TagM(TerPatchOpt::e_Mode).IntDirt();
    ASSERT_NE(mode, nullptr);
    *mode = 0;
    TerrainPatchNurbs<double> one(*m, 1, opt, 1e-5, 1);
    TerrainPatchNurbs<double> many(*m, 1, opt, 1e-5, 4);
    ASSERT_EQ(one.m_points.m_pnts.Length(), many.m_points.m_pnts.Length());
    for (int k = 0; k < one.m_points.m_pnts.Length(); ++k)
        EXPECT_EQ(one.m_points.m_pnts[k].m_pos, many.m_points.m_pnts[k].m_pos);
}

TEST(SoftEdge, TwoPatchesMeetTangentiallyAlongThePickedEdge) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A flat patch in the ground plane for x in [0, 2], and one rising at 45 degrees from its
    // edge x = 2: a crease along the shared edge. Both patches are built with u along x and v
    // along z, so that their normals agree in sense.
    SimMesh& mesh = h.Mesh();
    std::vector<HostPointId> ids;
    std::vector<SrvVec> all;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) {
            double const x = i <= 2 ? double(i) : 2.0 + (i - 2);
            double const y = i <= 2 ? 0.0 : double(i - 2);
            all.push_back({x, y, double(j)});
            ids.push_back(mesh.NewPoint(h.Object(), 0, all.back().data()));
        }
    for (int side = 0; side < 2; ++side) {
        std::vector<HostPointId> verts;
        NurbsPolGrid g;
        g.nu = g.nv = 3;
        g.degU = g.degV = 2;
        g.knotsU = g.knotsV = {0, 0, 0, 1, 1, 1};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                int const k = (2 * side + i) * 3 + j;
                verts.push_back(ids[std::size_t(k)]);
                g.pts.push_back(all[std::size_t(k)]);
            }
        HostPolygonId pol = mesh.NewPolygon(h.Object(), 0, VH_TYPE_WSUR, verts, nullptr);
        NurbsPolWriteTexts(mesh, pol, NurbsPolGridTexts(g), 9);
    }
    ASSERT_TRUE(h.Run("activate \"Edge Tangents\"\n" + NurbsClick("top", {1.98, 0, 1})));
    SoftTool const* tool = EdgeSoftHard_lw_plugin.m_tool.m_obj;
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->ZonesC(0).Length(), 1);
    ASSERT_TRUE(h.Run("accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    std::vector<GridSurface<double> const*> grids;
    for (int k = 0; k < m->m_elems.Length(); ++k)
        if (auto const* g = dynamic_cast<GridSurface<double> const*>(m->m_elems[k]))
            grids.push_back(g);
    ASSERT_EQ(grids.size(), 2u);
    // Which one lies on the x < 2 side.
    Vec3<double> c0;
    grids[0]->CalcPnt(c0, 0.5, 0.5);
    GridSurface<double> const* a = c0.x < 2 ? grids[0] : grids[1];
    GridSurface<double> const* b = c0.x < 2 ? grids[1] : grids[0];
    for (int i = 0; i <= 20; ++i) {
        double const v = i / 20.0;
        Vec3<double> const na = GridNormal(*a, 1.0, v), nb = GridNormal(*b, 0.0, v);
        Vec3<double> pa, pb;
        a->CalcPnt(pa, 1.0, v);
        b->CalcPnt(pb, 0.0, v);
        EXPECT_LT(SrvDist(NurbsVec(pa), NurbsVec(pb)), 1e-12) << "the edge stays shared";
        double const angle = std::atan2(na.Cross(nb).Length(), na.Dot(nb));
        EXPECT_LT(angle, 1e-6) << "v " << v;
    }
    EXPECT_TRUE(h.FreePoints().empty());
}
