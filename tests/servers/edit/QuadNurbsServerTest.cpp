// The quad-to-NURBS tool server driven end to end through the stand-in host: a 3 by 2 patch of
// connected quads over a curved height field becomes one surface whose control net is the
// patch's points, or which passes through them; a separate quad becomes a second surface and a
// triangle stays as it was; the surfaces take over the quads' own points (nothing doubled, no
// point left over), keep their grids' sketch colours and face as their quads did; a ring of
// quads closed round a cylinder becomes one surface closed in that direction; a click converts
// again to the same result; the panel's choice wraps.

#include "ServerHostKit.h"

#include "ConvertTestKit.h"

#include "base/BRay.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwPol.h"
#include "mesh/polys/NSurf.h"
#include "servers/edit/QuadNurbsServer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace {

// The patch's points: 4 by 3 over a curved height field.
SrvVec QnPoint(int i, int j) {
    return {double(i), 0.25 * i * j - 0.1 * i * i, double(j)};
}

std::vector<SrvVec> QnPatchPoints() {
    std::vector<SrvVec> p;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) p.push_back(QnPoint(i, j));
    return p;
}

// The patch's quads, facing up; then a separate quad and a triangle on points of their own.
void QnScene(ServerHost& h) {
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            faces.push_back({i * 3 + j, i * 3 + j + 1, (i + 1) * 3 + j + 1, (i + 1) * 3 + j});
    h.AddMesh(QnPatchPoints(), faces);
    h.AddMesh({{10, 0, 0}, {10, 0, 1}, {11, 0, 1}, {11, 0, 0}}, {{0, 1, 2, 3}});
    h.AddMesh({{20, 0, 0}, {20, 0, 1}, {21, 0, 0}}, {{0, 1, 2}});
    // The patch in sketch colour 5, the separate quad in 7.
    h.Mesh().ForEachPolygon([&](SimPolygon& p) {
        if (p.object != h.Object() || p.points.size() != 4) return;
        SimPoint const* s = h.Mesh().FindPoint(p.points[0]);
        p.tags.push_back({VH_TAG_COLR, SketchColorName(s->info.position[0] < 5 ? 5 : 7)});
    });
    h.SelectAll();
    // An unselected neighbour sharing the patch's last edge: the surface must keep sharing
    // those points with it.
    SimMesh& m = h.Mesh();
    std::vector<HostPointId> edge;
    for (int j : {0, 1}) {
        SrvVec const want = QnPoint(3, j);
        m.ForEachPoint([&](SimPoint const& p) {
            if (p.object == h.Object() &&
                SrvDist({p.info.position[0], p.info.position[1], p.info.position[2]}, want) < 1e-12)
                edge.push_back(p.info.id);
        });
    }
    ASSERT_EQ(edge.size(), 2u);
    SrvVec const far0{4, 0, 0}, far1{4, 0, 1};
    HostPointId const a = m.NewPoint(h.Object(), 0, far0.data());
    HostPointId const b = m.NewPoint(h.Object(), 0, far1.data());
    m.NewPolygon(h.Object(), 0, VH_TYPE_FACE, {edge[0], edge[1], b, a}, "Default");
}

// The surfaces of the layer as the module reads them back.
struct QnSurfaces {
    ServerHost& h;
    SimEdit edit{h.Mesh()};
    LwElements r;
    Polys ps{r};

    explicit QnSurfaces(ServerHost& host) : h(host) {
        r.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        ps.AddFromElem(false, false, true, false, false);
    }
    std::vector<NSurf*> All() {
        std::vector<NSurf*> out;
        for (int s = 0; s < ps.m_surfs.Length(); ++s)
            if (auto* n = dynamic_cast<NSurf*>(ps.m_surfs[s])) out.push_back(n);
        return out;
    }
    std::vector<SrvVec> ControlPoints(NSurf const& s) {
        std::vector<SrvVec> out;
        NurbsSurface<double> const& n = s.Nurbs();
        for (int u = 0; u < n.CountU(); ++u)
            for (int v = 0; v < n.CountV(); ++v) {
                Vec3<double> const p = n.GridPC(u, v).CalcCp();
                out.push_back({p.x, p.y, p.z});
            }
        return out;
    }
    // How far from p the surface lies straight above or below it (the scene is a height
    // field over the ground plane); far when the vertical through p misses the surface.
    double Distance(NSurf const& s, SrvVec const& p) {
        SurFoot<double, Vec3<double>> foot;
        BRay<double> const down(Vec3<double>(p[0], 100.0, p[2]), Vec3<double>(0, -1, 0));
        if (!s.Nurbs().IterateRay(foot, down, 1e-12)) return 1e9;
        return SrvDist({foot.m_pnt.x, foot.m_pnt.y, foot.m_pnt.z}, p);
    }
};

bool QnSameSet(std::vector<SrvVec> a, std::vector<SrvVec> b) {
    if (a.size() != b.size()) return false;
    for (SrvVec const& p : a) {
        auto it = std::find_if(b.begin(), b.end(),
                               [&](SrvVec const& q) { return SrvDist(p, q) < 1e-12; });
        if (it == b.end()) return false;
        b.erase(it);
    }
    return true;
}

// No two live points of the object at one place, and none left without a polygon.
void QnExpectNothingDoubled(ServerHost& h) {
    std::vector<SrvVec> const pts = h.Points();
    for (std::size_t a = 0; a < pts.size(); ++a)
        for (std::size_t b = a + 1; b < pts.size(); ++b)
            EXPECT_GT(SrvDist(pts[a], pts[b]), 1e-9)
                << pts[a][0] << " " << pts[a][1] << " " << pts[a][2];
    EXPECT_TRUE(h.FreePoints().empty());
}

std::string QnColour(SrvPolygon const& p) {
    for (auto const& t : p.tags)
        if (t.first == VH_TAG_COLR) return t.second;
    return "";
}

} // namespace

TEST(QuadNurbsServer, ControlPointsMakeTheQuadsPointsTheSurfacesControlNetInEachView) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ConvLegInt(c_quad_nurbs_leg_mode, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        QnScene(h);
        // A click converts again: the same result, not doubled.
        ASSERT_TRUE(h.Run("activate QuadNurbsTool\n" + c_srv_calibrate + "click " + view.name +
                          " " + SrvAt({5, 0, 5}) + "\naccept\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 2u);
        EXPECT_EQ(faces[0].corners, (std::vector<SrvVec>{{20, 0, 0}, {20, 0, 1}, {21, 0, 0}}));
        EXPECT_EQ(faces[1].corners,
                  (std::vector<SrvVec>{QnPoint(3, 0), QnPoint(3, 1), {4, 0, 1}, {4, 0, 0}}));
        std::vector<SrvPolygon> const wsur = h.Polygons(VH_TYPE_WSUR);
        ASSERT_EQ(wsur.size(), 2u);
        QnExpectNothingDoubled(h);
        QnSurfaces s(h);
        std::vector<NSurf*> surfs = s.All();
        ASSERT_EQ(surfs.size(), 2u);
        if (surfs[0]->Nurbs().CountU() * surfs[0]->Nurbs().CountV() == 4)
            std::swap(surfs[0], surfs[1]);
        NSurf const& patch = *surfs[0];
        EXPECT_EQ(patch.Nurbs().CountU() * patch.Nurbs().CountV(), 12);
        EXPECT_TRUE(QnSameSet(s.ControlPoints(patch), QnPatchPoints()));
        EXPECT_TRUE(QnSameSet(s.ControlPoints(*surfs[1]),
                              {{10, 0, 0}, {10, 0, 1}, {11, 0, 1}, {11, 0, 0}}));
        // The grid's corners lie on the surface; its inner points, a control net, do not.
        for (int i : {0, 3})
            for (int j : {0, 2}) EXPECT_LT(s.Distance(patch, QnPoint(i, j)), 1e-9);
        EXPECT_GT(s.Distance(patch, QnPoint(1, 1)), 1e-3);
        // Facing up as the quads did, in the colours of their grids.
        for (NSurf const* n : surfs) {
            Vec3<double> normal;
            ASSERT_TRUE(n->CalcNorm(normal));
            EXPECT_GT(normal.y, 0.0);
        }
        std::map<std::string, int> colours;
        for (SrvPolygon const& p : wsur) ++colours[QnColour(p)];
        EXPECT_EQ(colours[SketchColorName(5)], 1);
        EXPECT_EQ(colours[SketchColorName(7)], 1);
    }
}

TEST(QuadNurbsServer, InterpolatedSurfacesPassThroughTheGridPoints) {
    ServerHost h;
    ConvLegInt(c_quad_nurbs_leg_mode, 1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    QnScene(h);
    ASSERT_TRUE(h.Run("activate QuadNurbsTool\naccept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 2u);
    EXPECT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 2u);
    QnExpectNothingDoubled(h);
    QnSurfaces s(h);
    std::vector<NSurf*> const surfs = s.All();
    ASSERT_EQ(surfs.size(), 2u);
    NSurf const* patch = nullptr;
    for (NSurf const* n : surfs)
        if (s.Distance(*n, QnPoint(1, 1)) < 1.0) patch = n;
    ASSERT_NE(patch, nullptr);
    for (SrvVec const& p : QnPatchPoints()) EXPECT_LT(s.Distance(*patch, p), 1e-7);
    // Its control net is not the grid: the inner control points moved off the points.
    EXPECT_FALSE(QnSameSet(s.ControlPoints(*patch), QnPatchPoints()));
}

TEST(QuadNurbsServer, ARingOfQuadsBecomesOneSurfaceClosedRoundIt) {
    ServerHost h;
    ConvLegInt(c_quad_nurbs_leg_mode, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    int const n = 8;
    std::vector<SrvVec> pts;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n;
        pts.push_back({std::cos(a), 0, std::sin(a)});
        pts.push_back({std::cos(a), 2, std::sin(a)});
    }
    std::vector<std::vector<int>> faces;
    for (int k = 0; k < n; ++k) {
        int const a = 2 * k, b = 2 * ((k + 1) % n);
        faces.push_back({a, a + 1, b + 1, b});
    }
    h.AddMesh(pts, faces);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate QuadNurbsTool\naccept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    ASSERT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 1u);
    QnExpectNothingDoubled(h);
    EXPECT_EQ(h.Points().size(), std::size_t(2 * n));
    QnSurfaces s(h);
    ASSERT_EQ(s.All().size(), 1u);
    NurbsSurface<double> const& ring = s.All()[0]->Nurbs();
    EXPECT_TRUE(ring.m_closed_u || ring.m_closed_v);
}

TEST(QuadNurbsServer, ASelectionWithoutQuadsWritesAndRemovesNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, {{0, 1, 2}, {1, 3, 2}});
    h.AddMesh({{5, 0, 0}, {5, 0, 1}, {6, 0, 1}, {6, 0, 0}}, {{0, 1, 2, 3}}); // not selected
    int k = 0;
    h.Mesh().ForEachPolygon([&](SimPolygon& p) {
        if (p.object == h.Object() && k++ < 2) h.Mesh().Select(p, true);
    });
    ASSERT_TRUE(h.Run("activate QuadNurbsTool\naccept\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 3u);
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(QuadNurbsServer, TheModeWrapsIntoItsChoicesAndAPanelChangeConvertsAgain) {
    ServerHost h;
    ConvLegInt(c_quad_nurbs_leg_mode, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    QnScene(h);
    ASSERT_TRUE(h.Run("activate QuadNurbsTool\n"));
    void* inst = h.host.Tool().Record().instance;
    struct Case {
        int value, want;
    } const cases[] = {{3, 1}, {-1, 1}, {2, 0}, {1, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        int v = c.value;
        EXPECT_EQ(SetQuadNurbs(inst, e_QuadNurbsCtlMode, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetQuadNurbs(inst, e_QuadNurbsCtlMode), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetQuadNurbs(inst, e_QuadNurbsCtlMode)), c.want);
        EXPECT_EQ(TestQuadNurbs(inst), VH_TEST_REBUILD);
    }
    int v = 0;
    EXPECT_EQ(SetQuadNurbs(inst, 0x8001, &v), VH_XPSET_IGNORED);
    EXPECT_EQ(GetQuadNurbs(inst, 0x8001), nullptr);
    // Set from the panel, "Interpolated" rebuilds the surface through the points.
    ASSERT_TRUE(h.Run("set \"Conversion Mode\" 1\naccept\n"));
    QnSurfaces s(h);
    int through = 0;
    for (NSurf const* n : s.All())
        if (s.Distance(*n, QnPoint(1, 1)) < 1e-7) ++through;
    EXPECT_EQ(through, 1);
}
