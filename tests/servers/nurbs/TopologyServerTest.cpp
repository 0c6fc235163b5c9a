// The Topology server driven through the stand-in host: the open edges of an open box (the
// four round its missing lid) and none of a closed one, the shared edges, the ends of open
// curves (a closed curve has none; an end on another element counts as connected), the labels
// drawn whatever the mode, and that no build writes to the mesh; the panel's stored values.

#include "NurbsServerTestKit.h"

#include "ntools/edit/TopologyNurbs.h"
#include "options/Opt.h"
#include "options/TopologyOpt.h"
#include "servers/nurbs/TopologyServer.h"

#include "RecordingViewport.h"

#include <gtest/gtest.h>

namespace {

std::vector<SrvVec> const c_topo_box{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// The lid (the last face) is left out of an open box.
std::vector<std::vector<int>> const c_topo_faces{{0, 3, 2, 1}, {0, 1, 5, 4}, {1, 2, 6, 5},
                                                 {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};

std::vector<std::vector<int>> TopoFaces(bool closed) {
    std::vector<std::vector<int>> f = c_topo_faces;
    if (!closed) f.pop_back();
    return f;
}

TopologyNurbs<double> const* TopoResult() {
    return dynamic_cast<TopologyNurbs<double> const*>(TopologyTR_lw_plugin.m_result.m_obj);
}

int TopoMarks() {
    TopologyNurbs<double> const* r = TopoResult();
    return r != nullptr ? r->m_sel.Val().Length() : -1;
}

} // namespace

TEST(TopologyServer, OpenEdgesOfAnOpenBoxAndNoneOfAClosedOne) {
    for (bool closed : {false, true}) {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_topo_box, TopoFaces(closed));
        std::string const before = NurbsText(h);
        ASSERT_TRUE(h.Run("activate \"Topology TR\"\nset \"Show\" 1\n"));
        EXPECT_EQ(TopoMarks(), closed ? 0 : 4) << closed;
        if (!closed) {
            // Exactly the edges round the missing lid: both ends at height 1.
            std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
            for (int k = 0; k < 4; ++k) {
                PntTopo const& r = TopoResult()->m_sel.Val()[k];
                BaseSegment<double>* s = m->m_elems[r.m_elem]->CalcEtpSeg(r);
                ASSERT_NE(s, nullptr);
                Vec3<double> a, b;
                s->CalcPnt(a, s->StartT());
                s->CalcPnt(b, s->EndT());
                EXPECT_NEAR(a.z, 1.0, 1e-12);
                EXPECT_NEAR(b.z, 1.0, 1e-12);
                delete s;
            }
        }
        ASSERT_TRUE(h.Run("set \"Show\" 2\n"));
        // Every shared edge is listed from both of its faces.
        EXPECT_EQ(TopoMarks(), closed ? 24 : 16) << closed;
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(NurbsText(h), before) << "the analysis writes nothing";
    }
}

TEST(TopologyServer, CurveEndsConnectedAndDisconnected) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A curve whose end lies on a face corner, a free one, and a closed one.
    h.AddMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 2, 3}});
    h.AddPolyLine({{3, 0, 0}, {4, 0, 0}});
    h.AddPolyLine({{5, 0, 0}, {6, 0, 0}, {6, 0, 1}}, true);
    ASSERT_TRUE(h.Run("activate \"Topology TR\"\nset \"Show\" 3\n"));
    EXPECT_EQ(TopoMarks(), 2) << "the open curve's two ends; the closed curve has none";
    ASSERT_TRUE(h.Run("set \"Show\" 4\n"));
    EXPECT_EQ(TopoMarks(), 2);
    ASSERT_TRUE(h.Run("set \"Show\" 5\n"));
    EXPECT_EQ(TopoMarks(), 0);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(TopologyServer, LabelsAreDrawnInModeNone) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_topo_box, TopoFaces(false));
    ASSERT_TRUE(h.Run("activate \"Topology TR\"\nset \"Show\" 0\nset \"Show Points\t\" 1\n"
                      "set \"Show Elements \" 1\n"));
    EXPECT_EQ(TopoMarks(), 0);
    TopologyNurbs<double> const* r = TopoResult();
    ASSERT_NE(r, nullptr);
    RecordingViewport<double, BaseViewport<double>> vp;
    r->Draw(vp, nullptr);
    // One label per stored point and per element, counted from 0.
    std::vector<std::string> const texts = vp.Texts();
    ASSERT_EQ(texts.size(), 8u + 5u);
    EXPECT_EQ(texts.front(), "0");
    EXPECT_EQ(texts.back(), "7");
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(TopologyServer, PanelStoresByItsRules) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ASSERT_TRUE(h.Run("activate \"Topology TR\"\n"));
    TopologyOpt* o = g_opt.m_obj->TagAs<TopologyOpt>(Opt::e_Topology);
    ASSERT_NE(o, nullptr);
    int v = -1;
    EXPECT_EQ(SetTopologyTR(nullptr, e_TopologyTRCtlMode, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, TopologyOpt::e_Mode, -9), 5);
    v = 6;
    SetTopologyTR(nullptr, e_TopologyTRCtlMode, &v);
    EXPECT_EQ(*static_cast<int*>(GetTopologyTR(nullptr, e_TopologyTRCtlMode)), 0);
    v = 1;
    EXPECT_EQ(SetTopologyTR(nullptr, e_TopologyTRCtlShowDuv, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, TopologyOpt::e_ShowDuv, -9), 1);
    EXPECT_EQ(SetTopologyTR(nullptr, 0x8001, &v), VH_XPSET_IGNORED);
    EXPECT_EQ(GetTopologyTR(nullptr, 0x8001), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
}
