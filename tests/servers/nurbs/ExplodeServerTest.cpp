// The explode tools driven end to end through the stand-in host on curves and surfaces read from
// the host mesh: a curve of n segments explodes into n curves whose ends are pairs of points at
// the joints, and joins back to the same points; picked segments explode into segments or into
// curves at the picked runs' joints, in the top and the perspective view; surfaces that share an
// edge come apart, the whole layer or along the picked edge; what is not exploded keeps its
// polygon; two builds commit the same result and cancel leaves the mesh as it was; the panels.

#include "NurbsServerTestKit.h"

#include "options/ExplodeOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/ExplodeServer.h"
#include "servers/nurbs/NurbsServerKit.h"

#include <gtest/gtest.h>

namespace {

// An open polyline of four segments along x, and a curve apart.
std::vector<SrvVec> const c_expl_line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
std::vector<SrvVec> const c_expl_apart{{0, 0, 5}, {1, 0, 5}};

// The midpoint of segment s of the polyline.
SrvVec ExplMid(int s) {
    return {s + 0.5, 0, 0};
}

// The pieces' segment counts, ordered by their first point's x.
std::vector<int> ExplPieces(std::vector<NurbsCurveRead> cs) {
    std::sort(cs.begin(), cs.end(), [](NurbsCurveRead const& a, NurbsCurveRead const& b) {
        return std::min(a.cps.front()[0], a.cps.back()[0]) <
               std::min(b.cps.front()[0], b.cps.back()[0]);
    });
    std::vector<int> out;
    for (NurbsCurveRead const& c : cs)
        if (c.cps.front()[2] == 0) out.push_back(c.segments);
    return out;
}

// Two patches sharing the edge x = 1 over shared host points.
void ExplSharedPatches(ServerHost& h) {
    std::vector<SrvVec> const pts{{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {0, 0, 3}, {1, 0, 3}, {2, 0, 3}};
    std::vector<HostPointId> ids;
    for (SrvVec const& p : pts) ids.push_back(h.Mesh().NewPoint(h.Object(), 0, p.data()));
    for (int k = 0; k < 2; ++k) {
        std::vector<HostPointId> v{ids[std::size_t(k)], ids[std::size_t(k + 1)],
                                   ids[std::size_t(k + 3)], ids[std::size_t(k + 4)]};
        HostPolygonId pol = h.Mesh().NewPolygon(h.Object(), 0, VH_TYPE_WSUR, v, nullptr);
        NurbsPolGrid g;
        g.nu = g.nv = 2;
        g.knotsU = g.knotsV = {0, 0, 1, 1};
        for (int i : {k, k + 1, k + 3, k + 4}) g.pts.push_back(pts[std::size_t(i)]);
        NurbsPolWriteTexts(h.Mesh(), pol, NurbsPolGridTexts(g), 4);
    }
}

} // namespace

TEST(ExplodeServer, ACurveOfNSegmentsBecomesNCurvesAndJoinsBackToTheSamePoints) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_expl_line);
    ASSERT_TRUE(h.Run("activate Explode\nset \"Explode to:\" 0\naccept\n"));
    std::vector<NurbsCurveRead> cs = NurbsCurves(h);
    ASSERT_EQ(cs.size(), 4u);
    EXPECT_EQ(ExplPieces(cs), (std::vector<int>{1, 1, 1, 1}));
    // Each inner joint became a pair of points: 4 pieces of two points each.
    EXPECT_EQ(h.Points().size(), 8u);
    std::vector<SrvVec> ends;
    for (NurbsCurveRead const& c : cs) ends.insert(ends.end(), c.cps.begin(), c.cps.end());
    EXPECT_TRUE(
        NurbsSamePoints(ends, {c_expl_line[0], c_expl_line[1], c_expl_line[1], c_expl_line[2],
                               c_expl_line[2], c_expl_line[3], c_expl_line[3], c_expl_line[4]}));
    ASSERT_TRUE(h.Run("activate Join\naccept\n"));
    cs = NurbsCurves(h);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0].segments, 4);
    std::vector<SrvVec> got = cs[0].cps;
    if (got.front()[0] > got.back()[0]) std::reverse(got.begin(), got.end());
    EXPECT_EQ(got, c_expl_line);
    EXPECT_EQ(h.Points().size(), 5u);
}

TEST(ExplodeServer, PickedSegmentsExplodeBySegmentsOrByCurvesInEachView) {
    struct Case {
        int to;
        std::vector<int> pieces;
    } const cases[] = {{0, {1, 1, 1, 1}}, {1, {1, 2, 1}}};
    for (SrvView const& view : c_srv_views)
        for (Case const& k : cases) {
            SCOPED_TRACE(std::string(view.name) + " " + std::to_string(k.to));
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            h.AddPolyLine(c_expl_line);
            h.AddPolyLine(c_expl_apart);
            std::vector<SrvPolygon> const before = h.Polygons(VH_TYPE_CUR2);
            ASSERT_TRUE(h.Run("activate EdgeExplode\nset \"Explode to:\" " + std::to_string(k.to) +
                              "\n" + NurbsViewStart(view.name) + NurbsClick(view.name, ExplMid(1)) +
                              NurbsClick(view.name, ExplMid(2)) + "accept\n"));
            std::vector<NurbsCurveRead> cs = NurbsCurves(h);
            EXPECT_EQ(ExplPieces(cs), k.pieces);
            EXPECT_EQ(cs.size(), k.pieces.size() + 1);
            // The curve apart keeps its polygon.
            int kept = 0;
            for (SrvPolygon const& p : h.Polygons(VH_TYPE_CUR2))
                if (p.corners == before[1].corners && p.tags == before[1].tags) ++kept;
            EXPECT_EQ(kept, 1);
            EXPECT_TRUE(h.FreePoints().empty());
        }
}

TEST(ExplodeServer, SurfacesComeApartWholeOrAlongThePickedEdge) {
    for (bool picked : {false, true}) {
        SCOPED_TRACE(picked);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ExplSharedPatches(h);
        h.AddPolyLine(c_expl_apart);
        ASSERT_EQ(h.Points().size(), 6u + 2);
        std::string const steps = picked ? "activate EdgeExplode\n" + NurbsClick("top", {1, 0, 2.5})
                                         : std::string("activate Explode\n");
        ASSERT_TRUE(h.Run(steps + "accept\n"));
        std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
        EXPECT_EQ(NurbsSurfaceCount(*m), 2);
        EXPECT_EQ(h.Points().size(), 8u + 2);
        std::vector<SrvPolygon> const patches = h.Polygons(VH_TYPE_WSUR);
        ASSERT_EQ(patches.size(), 2u);
        EXPECT_TRUE(
            NurbsSamePoints(patches[0].corners, {{0, 0, 2}, {1, 0, 2}, {0, 0, 3}, {1, 0, 3}}) ||
            NurbsSamePoints(patches[1].corners, {{0, 0, 2}, {1, 0, 2}, {0, 0, 3}, {1, 0, 3}}));
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

TEST(ExplodeServer, TwoBuildsCommitTheSameAndCancelLeavesTheMeshAsItWas) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_expl_line);
    ExplSharedPatches(h);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate Explode\n"));
    std::string const first = NurbsText(h);
    EXPECT_NE(first, before);
    ASSERT_TRUE(h.Run("set \"Surfaces\" 1\n"));
    EXPECT_EQ(NurbsText(h), first);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(NurbsText(h), before);
    // Explode Edge without picks writes nothing either.
    ASSERT_TRUE(h.Run("activate EdgeExplode\n"));
    EXPECT_EQ(NurbsText(h), before);
    EXPECT_EQ(EdgeExplode_lw_plugin.m_result.m_obj, nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(ExplodeServer, PanelShowsTheRuleOnlyWithCurvesAndWrapsIt) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Explode\n"));
    ExplodeOpt const* o = NurbsServerOptSet<ExplodeOpt>(Opt::e_Explode);
    ASSERT_NE(o, nullptr);
    auto setInt = [](unsigned long id, int v) { return SetExplode(nullptr, id, &v); };
    EXPECT_EQ(setInt(e_ExplodeCtlCurTo, 5), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, ExplodeOpt::e_ExplCurTo, -1), 1);
    EXPECT_EQ(setInt(e_ExplodeCtlCurTo, -1), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, ExplodeOpt::e_ExplCurTo, -1), 3);
    EXPECT_EQ(setInt(e_ExplodeCtlCur, 0), VH_XPSET_REFRESH);
    EXPECT_EQ(GetExplode(nullptr, e_ExplodeCtlCurTo), nullptr);
    EXPECT_NE(GetExplode(nullptr, e_ExplodeCtlSur), nullptr);
    EXPECT_EQ(setInt(e_ExplodeCtlSelectAll, 1), VH_XPSET_IGNORED);
    EXPECT_EQ(SetEdgeExplode(nullptr, e_ExplodeCtlSelectAll, nullptr), VH_XPSET_IGNORED);
    EXPECT_EQ(GetExplode(nullptr, 0x8010), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
}

// The pieces Explode Edge writes in place of a selected curve stay selected, so that the next
// edit of the selection takes them along; the curve apart, not selected, stays so.
TEST(ExplodeServer, ThePiecesOfASelectedCurveStaySelected) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_expl_line);
    h.SelectAll();
    h.AddPolyLine(c_expl_apart);
    ASSERT_TRUE(h.Run("activate EdgeExplode\nset \"Explode to:\" 0\n" + NurbsViewStart("top") +
                      NurbsClick("top", ExplMid(1)) + "accept\n"));
    std::size_t curves = 0, selected = 0;
    h.Mesh().ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object() || p.info.typeId != VH_TYPE_CUR2) return;
        ++curves;
        selected += h.Mesh().IsLivePolygonSelected(p.info.id) ? 1 : 0;
    });
    // The line cut at both ends of the picked segment, and the curve apart.
    EXPECT_EQ(ExplPieces(NurbsCurves(h)), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(curves, 4u);
    EXPECT_EQ(selected, 3u);
}
