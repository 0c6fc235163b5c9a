// The join tools driven end to end through the stand-in host on curves and surfaces read from
// the host mesh: curves whose ends touch become one curve keeping every control point, with the
// joint exactly at the shared end; surfaces along a shared edge come to share its points; the
// whole layer at activation, or only the picked edges in the top and the perspective view;
// what is not joined keeps its polygon and its points; two builds commit the same result and
// cancel leaves the mesh as it was; the panels and their shown values.

#include "NurbsServerTestKit.h"

#include "options/JoinOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/JoinServer.h"
#include "servers/nurbs/NurbsServerKit.h"

#include <gtest/gtest.h>

namespace {

// Curve A runs (0,0,0) (1,0,0) (2,0,0), curve B from A's end (2,0,0) on to (2,0,1) (3,0,1);
// curve C lies apart. Each over host points of its own.
std::vector<SrvVec> const c_join_a{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
std::vector<SrvVec> const c_join_b{{2, 0, 0}, {2, 0, 1}, {3, 0, 1}};
std::vector<SrvVec> const c_join_c{{0, 0, 5}, {1, 0, 5}};

void JoinCurves(ServerHost& h) {
    h.AddPolyLine(c_join_a);
    h.AddPolyLine(c_join_b);
    h.AddPolyLine(c_join_c);
}

// Two patches side by side sharing the edge x = 1 (each over its own points).
void JoinPatches(ServerHost& h) {
    NurbsAddPatch(h, {0, 0, 2}, {1, 0, 2}, {0, 0, 3}, {1, 0, 3});
    NurbsAddPatch(h, {1, 0, 2}, {2, 0, 2}, {1, 0, 3}, {2, 0, 3});
}

// A and B joined: one curve of four segments over A's points then B's after the joint.
void JoinExpectAB(NurbsCurveRead const& c) {
    EXPECT_EQ(c.segments, 4);
    std::vector<SrvVec> want{c_join_a[0], c_join_a[1], c_join_a[2], c_join_b[1], c_join_b[2]};
    std::vector<SrvVec> got = c.cps;
    if (!got.empty() && SrvDist(got.front(), want.front()) > 1e-12)
        std::reverse(got.begin(), got.end());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << k;
}

NurbsCurveRead const* JoinFindCurve(std::vector<NurbsCurveRead> const& cs, SrvVec const& p) {
    for (NurbsCurveRead const& c : cs)
        for (SrvVec const& q : c.cps)
            if (SrvDist(p, q) < 1e-12) return &c;
    return nullptr;
}

JoinOpt* JoinOptions() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<JoinOpt>(Opt::e_Join) : nullptr;
}

} // namespace

TEST(JoinServer, TheWholeLayerJoinsAtActivation) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    JoinCurves(h);
    JoinPatches(h);
    EXPECT_EQ(h.Points().size(), 3u + 3 + 2 + 8);
    ASSERT_TRUE(h.Run("activate Join\naccept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    std::vector<NurbsCurveRead> cs = NurbsCurves(*m);
    ASSERT_EQ(cs.size(), 2u);
    NurbsCurveRead const* ab = JoinFindCurve(cs, c_join_a[0]);
    ASSERT_NE(ab, nullptr);
    JoinExpectAB(*ab);
    NurbsCurveRead const* c = JoinFindCurve(cs, c_join_c[0]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->segments, 1);
    EXPECT_TRUE(NurbsSamePoints(c->cps, c_join_c));
    // The patches share their edge: two of their eight points went; the joint took one.
    EXPECT_EQ(NurbsSurfaceCount(*m), 2);
    EXPECT_EQ(h.Points().size(), 5u + 2 + 6);
    EXPECT_TRUE(h.FreePoints().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(JoinServer, TwoBuildsCommitTheSameAndCancelLeavesTheMeshAsItWas) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    JoinCurves(h);
    JoinPatches(h);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate Join\n"));
    std::string const first = NurbsText(h);
    EXPECT_NE(first, before);
    // A value set to what it is asks for a build without new input.
    ASSERT_TRUE(h.Run("set \"Merge Points\" 1\n"));
    EXPECT_EQ(NurbsText(h), first);
    ASSERT_NE(Join_lw_plugin.m_result.m_obj, nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(NurbsText(h), before);
    EXPECT_EQ(Join_lw_plugin.m_result.m_obj, nullptr);
}

TEST(JoinServer, CurvesOffJoinsOnlySurfacesAndSurfacesOffOnlyCurves) {
    for (int curves : {0, 1}) {
        SCOPED_TRACE(curves);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        JoinCurves(h);
        JoinPatches(h);
        ASSERT_TRUE(h.Run("activate Join\nset \"Curves\" " + std::to_string(curves) +
                          "\nset \"Surfaces\" " + std::to_string(1 - curves) + "\naccept\n"));
        std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
        EXPECT_EQ(NurbsCurves(*m).size(), curves != 0 ? 2u : 3u);
        // Joined surfaces share two points; unjoined ones keep all eight.
        EXPECT_EQ(h.Points().size(), (curves != 0 ? 5u + 2 : 3u + 3 + 2) + (curves != 0 ? 8 : 6));
    }
}

TEST(JoinServer, PickedEdgesJoinInEachViewAndTheRestKeepsItsPolygons) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        JoinCurves(h);
        JoinPatches(h);
        std::vector<SrvPolygon> const patches = h.Polygons(VH_TYPE_WSUR);
        std::vector<SrvPolygon> const curvesBefore = h.Polygons(VH_TYPE_CUR2);
        std::string const start = "activate EdgeJoin\n" + NurbsViewStart(view.name);
        // Nothing picked: nothing joined.
        ASSERT_TRUE(h.Run(start));
        EXPECT_EQ(h.Polygons(VH_TYPE_CUR2).size(), 3u);
        // A's last segment and B's first.
        ASSERT_TRUE(h.Run(NurbsClick(view.name, {1.5, 0, 0}) + NurbsClick(view.name, {2, 0, 0.5})));
        ASSERT_NE(EdgeJoin_lw_plugin.m_tool.m_obj, nullptr);
        EXPECT_TRUE(EdgeJoin_lw_plugin.m_tool.m_obj->IsEdgZoneCnt(0));
        ASSERT_TRUE(h.Run("accept\n"));
        std::vector<NurbsCurveRead> cs = NurbsCurves(h);
        ASSERT_EQ(cs.size(), 2u);
        NurbsCurveRead const* ab = JoinFindCurve(cs, c_join_a[0]);
        ASSERT_NE(ab, nullptr);
        JoinExpectAB(*ab);
        // C and the patches were not picked: their polygons stayed as they were.
        std::vector<SrvPolygon> after = h.Polygons(VH_TYPE_CUR2);
        int kept = 0;
        for (SrvPolygon const& p : after)
            if (p.corners == curvesBefore[2].corners && p.tags == curvesBefore[2].tags) ++kept;
        EXPECT_EQ(kept, 1);
        std::vector<SrvPolygon> const patchesAfter = h.Polygons(VH_TYPE_WSUR);
        ASSERT_EQ(patchesAfter.size(), 2u);
        for (int k = 0; k < 2; ++k) EXPECT_EQ(patchesAfter[k].corners, patches[k].corners);
        EXPECT_EQ(h.Points().size(), 5u + 2 + 8);
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

TEST(JoinServer, PickedSurfaceEdgesJoinTheSurfacesAlongThem) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    JoinCurves(h);
    JoinPatches(h);
    // The shared edge, picked on the first patch.
    ASSERT_TRUE(h.Run("activate EdgeJoin\n" + NurbsClick("top", {0.98, 0, 2.5}) + "accept\n"));
    EXPECT_EQ(NurbsSurfaceCount(*NurbsReadLayer(h)), 2);
    EXPECT_EQ(NurbsCurves(h).size(), 3u);
    EXPECT_EQ(h.Points().size(), 3u + 3 + 2 + 6);
}

TEST(JoinServer, SwitchingCurvesOffDropsThePickedCurveEdges) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    JoinCurves(h);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate EdgeJoin\n" + NurbsClick("top", {1.5, 0, 0}) +
                      NurbsClick("top", {2, 0, 0.5})));
    ASSERT_TRUE(h.Run("set \"Curves\" 0\n"));
    EdgTool const* tool = EdgeJoin_lw_plugin.m_tool.m_obj;
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->ZonesC(0).Length(), 1);
    ASSERT_NE(tool->ZoneEdges(0), nullptr);
    EXPECT_EQ(tool->ZoneEdges(0)->Length(), 0);
    EXPECT_EQ(NurbsCurves(h).size(), 3u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(NurbsText(h), before);
}

TEST(JoinServer, PanelValuesHideAndShowWithTheirSwitches) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ASSERT_TRUE(h.Run("activate Join\n"));
    JoinOpt* o = JoinOptions();
    ASSERT_NE(o, nullptr);
    auto setInt = [](unsigned long id, int v) { return SetJoin(nullptr, id, &v); };
    EXPECT_EQ(setInt(e_JoinCtlJoinCur, 0), VH_XPSET_REFRESH);
    EXPECT_EQ(GetJoin(nullptr, e_JoinCtlMergeCurSeg), nullptr);
    EXPECT_EQ(GetJoin(nullptr, e_JoinCtlIntCur), nullptr);
    EXPECT_NE(GetJoin(nullptr, e_JoinCtlMergePnt), nullptr);
    EXPECT_EQ(setInt(e_JoinCtlJoinSur, 0), VH_XPSET_REFRESH);
    EXPECT_EQ(GetJoin(nullptr, e_JoinCtlMergePnt), nullptr);
    EXPECT_EQ(GetJoin(nullptr, e_JoinCtlThreshType), nullptr);
    EXPECT_EQ(GetJoin(nullptr, e_JoinCtlMergeSur), nullptr);
    EXPECT_NE(GetJoin(nullptr, e_JoinCtlJoinCur), nullptr);
    // The hidden values keep what they hold.
    EXPECT_EQ(OptSetInt(*o, JoinOpt::e_MergeCurSeg, -1), 1);
    setInt(e_JoinCtlJoinCur, 1);
    setInt(e_JoinCtlJoinSur, 1);
    // The threshold shown is the one in effect.
    double v = 0.25;
    EXPECT_EQ(SetJoin(nullptr, e_JoinCtlThreshVal, &v), VH_XPSET_REFRESH);
    auto shown = [] { return *static_cast<double*>(GetJoin(nullptr, e_JoinCtlThreshVal)); };
    EXPECT_EQ(shown(), JoinOpt::c_thresh_default);
    EXPECT_EQ(setInt(e_JoinCtlThreshType, -1), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetJoin(nullptr, e_JoinCtlThreshType)), 1);
    EXPECT_EQ(shown(), 0.25);
    v = 0;
    SetJoin(nullptr, e_JoinCtlThreshVal, &v);
    EXPECT_EQ(shown(), 9.999999747378752e-6);
    // The select-all button is Join Edge's only; an unknown id changes nothing.
    EXPECT_EQ(setInt(e_JoinCtlSelectAll, 1), VH_XPSET_IGNORED);
    EXPECT_EQ(GetJoin(nullptr, 0x8fff), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(JoinServer, ThresholdDecidesWhichEndsJoin) {
    struct Case {
        double gap;
        double thresh; // 0: the default
        std::size_t curves;
    } const cases[] = {{0, 0, 2}, {1e-3, 0, 3}, {1e-3, 2e-3, 2}, {1e-3, 5e-4, 3}};
    for (Case const& k : cases) {
        SCOPED_TRACE(k.gap * 1e4 + k.thresh * 1e7);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(c_join_a);
        h.AddPolyLine({{2 + k.gap, 0, 0}, {2, 0, 1}, {3, 0, 1}});
        h.AddPolyLine(c_join_c);
        std::string set;
        if (k.thresh > 0)
            set = "set \"Threshold\" 1\nset \"Value\" " + std::to_string(k.thresh) + "\n";
        ASSERT_TRUE(h.Run("activate Join\n" + set + "accept\n"));
        EXPECT_EQ(NurbsCurves(h).size(), k.curves);
    }
}

TEST(JoinServer, SelectAllPicksEveryEdgeAndJoinsThemAll) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    JoinCurves(h);
    JoinPatches(h);
    ASSERT_TRUE(h.Run("activate EdgeJoin\nbutton \"Select All <ctrl-LMB>\"\naccept\n"));
    EXPECT_EQ(NurbsCurves(h).size(), 2u);
    EXPECT_EQ(h.Points().size(), 5u + 2 + 6);
    // The vault button asks for a case name and saves nothing.
    EdgeJoinSaveToValutFnc(nullptr, 0);
    EXPECT_EQ(h.Points().size(), 5u + 2 + 6);
}

// A press with the alternate button keeps the edit and starts a new one: the kept result is
// written once, and the new edit starts from what the host now holds, so that the layer ends
// as one plain edit leaves it.
TEST(NurbsServerKit, AKeptEditIsWrittenOnceAndTheNextStartsFromTheHost) {
    struct Case {
        char const* tool;
        char const* settings;
        std::vector<std::vector<SrvVec>> curves;
    } const cases[] = {
        {"Join", "", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {2, 0, 1}}}},
        {"Explode", "set \"Explode to:\" 0\n", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}},
        {"Divide", "set \"Count\" 4\n", {{{0, 0, 0}, {4, 0, 0}}, {{0, 0, 3}, {1, 0, 3}}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.tool);
        std::vector<std::pair<int, std::vector<SrvVec>>> results[2];
        std::size_t points[2] = {0, 0};
        for (int kept = 0; kept < 2; ++kept) {
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            for (std::vector<SrvVec> const& curve : c.curves) h.AddPolyLine(curve);
            std::string const alternate =
                kept == 1 ? "click top " + SrvAt({9, 0, 9}) + " alternate\n" : "";
            ASSERT_TRUE(h.Run("activate " + std::string(c.tool) + "\n" + c.settings + alternate +
                              "accept\n"));
            for (NurbsCurveRead const& r : NurbsCurves(h))
                results[kept].push_back({r.segments, r.cps});
            std::sort(results[kept].begin(), results[kept].end());
            points[kept] = h.Points().size();
            EXPECT_TRUE(h.FreePoints().empty());
        }
        EXPECT_FALSE(results[0].empty());
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(points[1], points[0]);
    }
}
