// The divide tools driven end to end through the stand-in host on curves and surfaces read from
// the host mesh: every edge of the layer at activation, or only the picked edges in the top and
// the perspective view, cut into equal pieces by count or by length (the pieces' lengths equal
// to 1e-9 relative); a patch and its neighbour keep one set of points along their edge; what is
// not divided keeps its polygon and its points; two builds commit the same result and cancel
// leaves the mesh as it was; the panels and their stored values.

#include "NurbsServerTestKit.h"

#include "options/DivEdgOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/DivideServer.h"
#include "servers/nurbs/NurbsServerKit.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Curve A runs (0,0,0) (4,0,0) (4,0,2); curve C, apart, (0,0,5) (2,0,5).
std::vector<SrvVec> const c_div_a{{0, 0, 0}, {4, 0, 0}, {4, 0, 2}};
std::vector<SrvVec> const c_div_c{{0, 0, 5}, {2, 0, 5}};

void DivCurves(ServerHost& h) {
    h.AddPolyLine(c_div_a);
    h.AddPolyLine(c_div_c);
}

// Two bilinear patches side by side, joined along the edge x = 7: the two host points of that
// edge belong to both polygons.
void DivPatches(ServerHost& h) {
    SimMesh& m = h.Mesh();
    int const obj = h.Object();
    std::vector<SrvVec> const at{{6, 0, 0}, {7, 0, 0}, {8, 0, 0}, {6, 0, 1}, {7, 0, 1}, {8, 0, 1}};
    std::vector<HostPointId> ids;
    for (SrvVec const& p : at) ids.push_back(m.NewPoint(obj, 0, p.data()));
    for (int left : {0, 1}) {
        // Rows a-b and c-d of the grid.
        std::vector<int> const k{left, left + 1, left + 3, left + 4};
        std::vector<HostPointId> const verts{ids[k[0]], ids[k[1]], ids[k[2]], ids[k[3]]};
        HostPolygonId pol = m.NewPolygon(obj, 0, VH_TYPE_WSUR, verts, nullptr);
        NurbsPolGrid g;
        g.nu = g.nv = 2;
        g.degU = g.degV = 1;
        g.knotsU = g.knotsV = {0, 0, 1, 1};
        for (int i : k) g.pts.push_back(at[i]);
        NurbsPolWriteTexts(m, pol, NurbsPolGridTexts(g), 4);
    }
}

// The lengths of the segments of a curve read back (each segment's control polygon is its
// line: the scenes are polylines).
std::vector<double> DivPieces(NurbsCurveRead const& c) {
    std::vector<double> out;
    for (std::size_t k = 0; k + 1 < c.cps.size(); ++k)
        out.push_back(SrvDist(c.cps[k], c.cps[k + 1]));
    return out;
}

NurbsCurveRead const* DivFindCurve(std::vector<NurbsCurveRead> const& cs, SrvVec const& p) {
    for (NurbsCurveRead const& c : cs)
        for (SrvVec const& q : c.cps)
            if (SrvDist(p, q) < 1e-12) return &c;
    return nullptr;
}

// Host points on the line x = at of the y = 0 plane, by position, with how many points lie there.
std::map<double, int> DivPointsOnX(ServerHost& h, double at) {
    std::map<double, int> out;
    for (SrvVec const& p : h.Points())
        if (std::abs(p[0] - at) < 1e-9) ++out[p[2]];
    return out;
}

DivEdgOpt* DivOptions() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<DivEdgOpt>(Opt::e_DivEdg) : nullptr;
}

} // namespace

TEST(DivideServer, TheWholeLayerIsDividedAtActivation) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    DivCurves(h);
    DivPatches(h);
    ASSERT_TRUE(h.Run("activate Divide\nset \"Count\" 4\naccept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    std::vector<NurbsCurveRead> cs = NurbsCurves(*m);
    ASSERT_EQ(cs.size(), 2u);
    NurbsCurveRead const* a = DivFindCurve(cs, c_div_a[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->segments, 8);
    std::vector<double> const pa = DivPieces(*a);
    ASSERT_EQ(pa.size(), 8u);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(pa[k], k < 4 ? 1.0 : 0.5, 1e-9 * 4) << k;
    EXPECT_EQ(a->cps[4], c_div_a[1]) << "the corner stays where it was";
    NurbsCurveRead const* c = DivFindCurve(cs, c_div_c[0]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->segments, 4);
    // Each patch became a 4 x 4 grid of patches; along x = 7 both sides use one set of points.
    EXPECT_EQ(NurbsSurfaceCount(*m), 32);
    std::map<double, int> const edge = DivPointsOnX(h, 7.0);
    ASSERT_EQ(edge.size(), 5u);
    for (auto const& [z, n] : edge) EXPECT_EQ(n, 1) << "z " << z << ": a crack";
    EXPECT_EQ(h.Points().size(), 9u + 5 + 45);
    EXPECT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 32u);
    EXPECT_TRUE(h.FreePoints().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(DivideServer, ByDistanceEachEdgeTakesItsRoundedCount) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    DivCurves(h);
    // 4 / 1.5 + 0.5 rounds to 3 pieces, 2 / 1.5 + 0.5 to 1: that edge stays whole.
    ASSERT_TRUE(h.Run("activate Divide\nset \"Mode\" 1\nset \"Distance (aprox)\" 1.5\naccept\n"));
    std::vector<NurbsCurveRead> cs = NurbsCurves(h);
    NurbsCurveRead const* a = DivFindCurve(cs, c_div_a[0]);
    ASSERT_NE(a, nullptr);
    std::vector<double> const pa = DivPieces(*a);
    ASSERT_EQ(pa.size(), 4u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pa[k], 4.0 / 3.0, 1e-9 * 4);
    EXPECT_NEAR(pa[3], 2.0, 1e-12);
    NurbsCurveRead const* c = DivFindCurve(cs, c_div_c[0]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->segments, 1);
}

TEST(DivideServer, PickedEdgesAreDividedInEachViewAndTheRestKeepsItsPolygons) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        DivCurves(h);
        DivPatches(h);
        std::vector<SrvPolygon> const patches = h.Polygons(VH_TYPE_WSUR);
        std::vector<SrvPolygon> const curvesBefore = h.Polygons(VH_TYPE_CUR2);
        std::string const before = NurbsText(h);
        std::string const start = "activate DivideEdge\n" + NurbsViewStart(view.name);
        // Nothing picked: nothing divided.
        ASSERT_TRUE(h.Run(start + "set \"Count\" 5\n"));
        EXPECT_EQ(NurbsText(h), before);
        // A's second segment.
        ASSERT_TRUE(h.Run(NurbsClick(view.name, {4, 0, 1})));
        ASSERT_TRUE(h.Run("accept\n"));
        std::vector<NurbsCurveRead> cs = NurbsCurves(h);
        ASSERT_EQ(cs.size(), 2u);
        NurbsCurveRead const* a = DivFindCurve(cs, c_div_a[0]);
        ASSERT_NE(a, nullptr);
        std::vector<double> const pa = DivPieces(*a);
        ASSERT_EQ(pa.size(), 6u);
        EXPECT_NEAR(pa[0], 4.0, 1e-12) << "the first segment is not divided";
        for (int k = 1; k < 6; ++k) EXPECT_NEAR(pa[k], 0.4, 1e-9 * 2) << k;
        // C and the patches were not picked: their polygons stayed as they were.
        int kept = 0;
        for (SrvPolygon const& p : h.Polygons(VH_TYPE_CUR2))
            if (p.corners == curvesBefore[1].corners && p.tags == curvesBefore[1].tags) ++kept;
        EXPECT_EQ(kept, 1);
        std::vector<SrvPolygon> const patchesAfter = h.Polygons(VH_TYPE_WSUR);
        ASSERT_EQ(patchesAfter.size(), 2u);
        for (int k = 0; k < 2; ++k) EXPECT_EQ(patchesAfter[k].corners, patches[k].corners);
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

TEST(DivideServer, EdgesPickedOnCurvesApartAreDividedTogether) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    DivCurves(h);
    // A's second segment, then C, which lies apart from it: one zone takes both picks.
    ASSERT_TRUE(h.Run("activate DivideEdge\nset \"Count\" 2\n" + NurbsClick("top", {4, 0, 1}) +
                      NurbsClick("top", {1, 0, 5})));
    EdgTool const* tool = DivideEdge_lw_plugin.m_tool.m_obj;
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->ZonesC(0).Length(), 1);
    ASSERT_NE(tool->ZoneEdges(0), nullptr);
    EXPECT_EQ(tool->ZoneEdges(0)->Length(), 2);
    ASSERT_TRUE(h.Run("accept\n"));
    std::vector<NurbsCurveRead> cs = NurbsCurves(h);
    NurbsCurveRead const* a = DivFindCurve(cs, c_div_a[0]);
    NurbsCurveRead const* c = DivFindCurve(cs, c_div_c[0]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a->segments, 3);
    EXPECT_EQ(c->segments, 2);
    for (double piece : DivPieces(*c)) EXPECT_NEAR(piece, 1.0, 1e-12);
}

TEST(DivideServer, APickedSharedEdgeIsDividedOnBothPatches) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    DivPatches(h);
    // The shared edge, picked on the first patch.
    ASSERT_TRUE(h.Run("activate DivideEdge\nset \"Count\" 4\n" + NurbsClick("top", {6.98, 0, 0.5}) +
                      "accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    EXPECT_EQ(NurbsSurfaceCount(*m), 8);
    std::map<double, int> const edge = DivPointsOnX(h, 7.0);
    ASSERT_EQ(edge.size(), 5u);
    for (auto const& [z, n] : edge) EXPECT_EQ(n, 1) << "z " << z << ": a crack";
    EXPECT_EQ(h.Points().size(), 15u);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(DivideServer, TwoBuildsCommitTheSameAndCancelLeavesTheMeshAsItWas) {
    for (char const* tool : {"Divide", "DivideEdge"}) {
        SCOPED_TRACE(tool);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        DivCurves(h);
        DivPatches(h);
        std::string const before = NurbsText(h);
        std::string pick = std::string(tool) == "Divide" ? "" : NurbsClick("top", {2, 0, 0});
        ASSERT_TRUE(h.Run("activate " + std::string(tool) + "\n" + pick));
        std::string const first = NurbsText(h);
        EXPECT_NE(first, before);
        // A value set to what it is asks for a build without new input.
        ASSERT_TRUE(h.Run("set \"Show Count\" 1\n"));
        EXPECT_EQ(NurbsText(h), first);
        ASSERT_TRUE(h.Run("cancel\n"));
        EXPECT_EQ(NurbsText(h), before);
    }
    EXPECT_EQ(Divide_lw_plugin.m_result.m_obj, nullptr);
    EXPECT_EQ(DivideEdge_lw_plugin.m_result.m_obj, nullptr);
}

TEST(DivideServer, AnEmptyLayerWritesNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate Divide\n"));
    EXPECT_EQ(Divide_lw_plugin.m_result.m_obj, nullptr);
    EXPECT_EQ(NurbsText(h), before);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(DivideServer, PanelValuesFollowTheirRules) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ASSERT_TRUE(h.Run("activate Divide\n"));
    DivEdgOpt* o = DivOptions();
    ASSERT_NE(o, nullptr);
    auto setInt = [](unsigned long id, int v) { return SetDivide(nullptr, id, &v); };
    auto setDbl = [](unsigned long id, double v) { return SetDivide(nullptr, id, &v); };
    struct Case {
        int count;
        int stored;
    };
    for (Case const& c : {Case{1, 2}, Case{0, 2}, Case{-4, 2}, Case{2, 2}, Case{9, 9}}) {
        EXPECT_EQ(setInt(e_DivideCtlCount, c.count), VH_XPSET_REFRESH);
        EXPECT_EQ(OptSetInt(*o, DivEdgOpt::e_Count, 0), c.stored) << c.count;
    }
    for (Case const& c : {Case{-1, 1}, Case{2, 0}, Case{3, 1}, Case{-6, 0}}) {
        EXPECT_EQ(setInt(e_DivideCtlMode, c.count), VH_XPSET_REFRESH);
        EXPECT_EQ(OptSetInt(*o, DivEdgOpt::e_Mode, -9), c.stored) << c.count;
    }
    // In Mode 0 the count shows and the distance does not; in Mode 1 the other way round.
    EXPECT_EQ(setInt(e_DivideCtlMode, 0), VH_XPSET_REFRESH);
    EXPECT_NE(GetDivide(nullptr, e_DivideCtlCount), nullptr);
    EXPECT_EQ(GetDivide(nullptr, e_DivideCtlDistance), nullptr);
    EXPECT_EQ(setInt(e_DivideCtlMode, 1), VH_XPSET_REFRESH);
    EXPECT_EQ(GetDivide(nullptr, e_DivideCtlCount), nullptr);
    ASSERT_NE(GetDivide(nullptr, e_DivideCtlDistance), nullptr);
    EXPECT_EQ(setDbl(e_DivideCtlDistance, -3.0), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetDbl(*o, DivEdgOpt::e_Distance, 7.0), 0.0);
    EXPECT_EQ(setDbl(e_DivideCtlDistance, 0.25), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetDivide(nullptr, e_DivideCtlDistance)), 0.25);
    EXPECT_EQ(setInt(e_DivideCtlShowDist, 1), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, DivEdgOpt::e_ShowDist, 0), 1);
    EXPECT_EQ(*static_cast<int*>(GetDivide(nullptr, e_DivideCtlShowDist)), 1);
    EXPECT_EQ(GetDivide(nullptr, e_DivideCtlSelectAll), nullptr);
    EXPECT_EQ(SetDivide(nullptr, 0x8123, nullptr), VH_XPSET_IGNORED);
    // Divide Edge has the same controls and the select-all button.
    EXPECT_NE(GetDivideEdge(nullptr, e_DivideCtlMode), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
    // Mode back to count for the runs that follow in this process.
    OptSetSetInt(*o, DivEdgOpt::e_Mode, 0);
    OptSetSetInt(*o, DivEdgOpt::e_ShowDist, 0);
}

// "Count" is the pieces of each edge: a curve of two segments gives twice the count. An edge
// beyond 4096 pieces, or a division of more than a million pieces in all, divides nothing and
// says why once, however often it is built again.
TEST(DivideServer, TheCountIsPerEdgeAndHugeDivisionsAreRefusedWithAMessage) {
    auto errors = [](ServerHost const& h, char const* text) {
        int n = 0;
        for (std::string const& r : h.host.Reports())
            if (r.find("error: ") != std::string::npos && r.find(text) != std::string::npos) ++n;
        return n;
    };
    {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
        ASSERT_TRUE(h.Run("activate Divide\nset \"Count\" 5\naccept\n"));
        std::vector<NurbsCurveRead> const cs = NurbsCurves(h);
        ASSERT_EQ(cs.size(), 1u);
        EXPECT_EQ(cs[0].segments, 10);
    }
    struct Case {
        char const* name;
        int segments;
        int count;
        char const* told;
    } const cases[] = {
        {"an edge of ten million pieces", 1, 10000000, "more than 4096 pieces"},
        {"300 edges of 4000 pieces", 300, 4000, "more than a million pieces"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        std::vector<SrvVec> line;
        for (int k = 0; k <= c.segments; ++k) line.push_back({double(k), 0, 0});
        h.AddPolyLine(line);
        std::string const before = NurbsText(h);
        ASSERT_TRUE(h.Run("activate Divide\nset \"Count\" " + std::to_string(c.count) +
                          "\nset \"Show Count\" 1\naccept\n"));
        EXPECT_EQ(NurbsText(h), before);
        EXPECT_EQ(errors(h, c.told), 1);
    }
}
