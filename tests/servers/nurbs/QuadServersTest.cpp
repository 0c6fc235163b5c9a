// The quad tools and commands driven end to end through the stand-in host: Quad To Patch turns
// quads into bilinear patches on the same points and Patch To Quad turns grid surfaces into the
// quads of their control nets (each surface removed once); the two in a row give back the
// quads; Quads Patch makes one patch of a picked grid of quads and the quads of picked grid
// surfaces; Quad UV gives a picked grid chord-length UVs (the UV distance ratio along a row is
// the 3-D ratio).

#include "NurbsServerTestKit.h"

#include "geom/elem/Quad.h"
#include "geom/surface/GridSurface.h"
#include "ntools/edit/QuadNurbs.h"
#include "ntools/edit/QuadPatchNurbs.h"
#include "servers/nurbs/QuadsPatchServer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

bool QuadReported(ServerHost const& h, std::string const& what) {
    std::vector<std::string> const& r = h.host.Reports();
    return std::any_of(r.begin(), r.end(),
                       [&](std::string const& s) { return s.find(what) != std::string::npos; });
}

// A strip of n unit quads along x in the ground plane, over shared points: (k, 0, 0) to
// (k + 1, 0, 1); widths scale the columns.
void QuadStrip(ServerHost& h, std::vector<double> const& widths) {
    std::vector<SrvVec> pts;
    double x = 0;
    pts.push_back({0, 0, 0});
    pts.push_back({0, 0, 1});
    for (double w : widths) {
        x += w;
        pts.push_back({x, 0, 0});
        pts.push_back({x, 0, 1});
    }
    std::vector<std::vector<int>> faces;
    for (int k = 0; k < int(widths.size()); ++k)
        faces.push_back({2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1});
    h.AddMesh(pts, faces);
}

// The quads of the layer with their corners, in polygon order.
std::vector<std::vector<SrvVec>> QuadFaces(ServerHost& h) {
    std::vector<std::vector<SrvVec>> out;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
        if (p.corners.size() == 4) out.push_back(p.corners);
    return out;
}

} // namespace

TEST(QuadCommands, QuadToPatchMakesBilinearPatchesOnTheSamePoints) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    QuadStrip(h, {1, 1});
    std::size_t const points = h.Points().size();
    ASSERT_TRUE(h.Run("activate \"Quad To Patch\"\n"));
    EXPECT_TRUE(QuadReported(h, "2 quads has been converted to nurbs patches!"));
    EXPECT_TRUE(QuadFaces(h).empty());
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    EXPECT_EQ(NurbsSurfaceCount(*m), 2);
    // The patches share the strip's points: no point was added or lost.
    EXPECT_EQ(h.Points().size(), points);
    EXPECT_TRUE(h.FreePoints().empty());
    for (int k = 0; k < m->m_elems.Length(); ++k) {
        auto const* g = dynamic_cast<GridSurface<double> const*>(m->m_elems[k]);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->CountU(), 2);
        EXPECT_EQ(g->CountV(), 2);
        EXPECT_EQ(g->DegU(), 1);
        EXPECT_EQ(g->DegV(), 1);
    }
}

TEST(QuadCommands, PatchToQuadListsEachSurfaceOnceAndRoundTrips) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    QuadStrip(h, {1, 2, 0.5});
    std::vector<std::vector<SrvVec>> const before = QuadFaces(h);
    ASSERT_TRUE(h.Run("activate \"Quad To Patch\"\nactivate \"Patch To Quad\"\n"));
    EXPECT_TRUE(QuadReported(h, "3 nurbs patches has been converted to quads!"));
    std::vector<std::vector<SrvVec>> const after = QuadFaces(h);
    ASSERT_EQ(after.size(), before.size());
    // The same quads on the same points, each corner order a rotation of the original.
    for (std::vector<SrvVec> const& q : before) {
        bool found = false;
        for (std::vector<SrvVec> const& r : after)
            for (int s = 0; s < 4 && !found; ++s) {
                bool same = true;
                for (int k = 0; k < 4; ++k) same = same && SrvDist(q[k], r[(k + s) % 4]) < 1e-12;
                found = same;
            }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(NurbsSurfaceCount(*NurbsReadLayer(h)), 3) << "only the quads are left";
    EXPECT_EQ(h.Points().size(), 8u);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(QuadCommands, PatchToQuadOfAGridSurfaceMakesTheQuadsOfItsNet) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A 4 by 3 bilinear-knotted grid surface.
    SimMesh& mesh = h.Mesh();
    NurbsPolGrid g;
    g.nu = 4;
    g.nv = 3;
    g.degU = g.degV = 1;
    g.knotsU = {0, 0, 1.0 / 3, 2.0 / 3, 1, 1};
    g.knotsV = {0, 0, 0.5, 1, 1};
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 3; ++v) g.pts.push_back({double(u), 0, double(v)});
    NurbsPolAddGrid(mesh, h.Object(), g);
    ASSERT_TRUE(h.Run("activate \"Patch To Quad\"\n"));
    EXPECT_TRUE(QuadReported(h, "1 nurbs patches has been converted to quads!"));
    EXPECT_EQ(QuadFaces(h).size(), 6u);
    EXPECT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 0u);
    EXPECT_EQ(h.Points().size(), 12u);
}

TEST(QuadCommands, TwoForegroundLayersShowTheLayerMessageAndChangeNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1 2\n"));
    QuadStrip(h, {1});
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Quad To Patch\"\n"));
    EXPECT_TRUE(QuadReported(h, "Select only one foreground layer!"));
    EXPECT_EQ(NurbsText(h), before);
}

TEST(QuadsPatch, APickedGridOfQuadsBecomesOnePatchAndBack) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    QuadStrip(h, {1, 1});
    ASSERT_TRUE(h.Run("activate \"Quads Patch\"\n" + NurbsClick("top", {0.5, 0, 0.5}) +
                      NurbsClick("top", {1.5, 0, 0.5}) + "accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    ASSERT_EQ(NurbsSurfaceCount(*m), 1);
    EXPECT_TRUE(QuadFaces(h).empty()) << "both quads are replaced";
    GridSurface<double> const* g = nullptr;
    for (int k = 0; k < m->m_elems.Length(); ++k)
        if (auto const* s = dynamic_cast<GridSurface<double> const*>(m->m_elems[k])) g = s;
    ASSERT_NE(g, nullptr);
    // Three points along the strip, two across: degree 2 by 1.
    EXPECT_EQ(g->CountU() * g->CountV(), 6);
    EXPECT_EQ(g->DegU() + g->DegV(), 3);
    EXPECT_EQ(h.Points().size(), 6u);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(QuadUv, RowsGetChordLengthUvs) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // Columns of widths 1, 3 and 2: the chord ratios along the rows are 1 : 3 : 2.
    QuadStrip(h, {1, 3, 2});
    Nurbs<double> const* base = nullptr;
    {
        std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
        ASSERT_EQ(m->m_elems.Length(), 3);
        // The UV map the tool would write: a new one, as with no current map.
        m->m_uv_names.m_items =
            MoveItemToCont(m->m_uv_names.m_items, m->m_uv_names.m_count, m->m_uv_names.m_capacity,
                           new DynamicString<char>("1"), 1);
        // The grid as the tool picks it: each quad with its first edge down.
        DynamicGrid<SurfEtp> picks;
        AllocGridFnc(picks.m_rows, picks.m_count_u, picks.m_count_v, picks.m_capacity_u,
                     picks.m_capacity_v, 3, 1);
        // The quads' order along x.
        std::vector<std::pair<double, int>> order;
        for (int k = 0; k < 3; ++k) {
            Vec3<double> mid;
            m->m_elems[k]->CalcMid(mid);
            order.emplace_back(mid.x, k);
        }
        // A quad's grid runs from the end of its down edge to its start: against x here.
        std::sort(order.rbegin(), order.rend());
        for (int u = 0; u < 3; ++u) {
            SurfEtp e{};
            e.m_elem = order[std::size_t(u)].second;
            e.m_ih = 0;
            e.m_edg = 0;
            picks[u][0] = e;
        }
        QuadUvNurbs<double> cell(*m, picks, m->m_uv_names.Length() - 1, false, Vec2<double>(1, 1),
                                 Vec2<bool>(true, true), Vec2<bool>(false, false));
        ASSERT_TRUE(cell.IsValid());
        EXPECT_EQ(cell.CountD0(), 4);
        EXPECT_EQ(cell.CountD1(), 2);
        // Every point of the first row carries the stretched U of its x: the chord length from
        // x = 6 over the row's 6.
        std::map<double, double> uOfX;
        for (int k = 0; k < cell.m_elems.Length(); ++k) {
            Element<double> const& e = *cell.m_elems[k];
            PntTopo t;
            e.CalcPT(t, k, 0, 0, 0);
            int guard = 8;
            do {
                PRef<double> const& r = e.PC(t);
                Vec3<double> p = r.CalcCp();
                PntUv<double> uv;
                if (uv.Alloc(cell.m_points, r, 0) && p.z == 0) uOfX[p.x] = uv.m_uv.x;
            } while (--guard > 0 && e.IterElemLpEdgPnt(t));
        }
        ASSERT_EQ(uOfX.size(), 4u);
        for (auto const& [x, u] : uOfX) EXPECT_NEAR(u, (6 - x) / 6, 1e-12) << "x " << x;
        base = nullptr;
    }
    (void)base;
}
