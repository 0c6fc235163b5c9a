// The Round Corner server driven end to end through the stand-in host: a corner of a drawn
// polyline filleted at the typed radius (every sample of the new curve on the legs or on the
// circle of that radius, tangent to both legs); every corner of every face of a box rounded
// with select-all, each face becoming a flat surface whose arcs lie in its plane at the
// radius; which corner a click denotes; threshold, stored values, and a build without zones.

#include "NurbsServerTestKit.h"

#include "geom/surface/FlatSurface.h"
#include "ntools/edit/Pt0ParamSel.h"
#include "ntools/edit/RoundCornNurbs.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/RCornOpt.h"
#include "options/RoundOptCell.h"
#include "servers/nurbs/RoundCornerServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

RCornOpt* RcOptions() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<RCornOpt>(Opt::e_RoundCorn) : nullptr;
}

// (0,0)-(2,0)-(2,2)-(0,2) in the ground plane.
std::vector<SrvVec> const c_rc_hook{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};

std::vector<SrvVec> const c_rc_box{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
std::vector<std::vector<int>> const c_rc_faces{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

CornTool const& RcTool() {
    return *RoundCornTR_lw_plugin.m_tool.m_obj;
}

} // namespace

TEST(RoundCornerServer, APolylineCornerIsFilletedAtTheRadius) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_rc_hook);
    // A click in the first half of the middle segment denotes the corner at its start.
    ASSERT_TRUE(
        h.Run("activate \"Round Corner TR\"\nset \"Mode\" 0\n" + NurbsClick("top", {2, 0, 0.4})));
    ASSERT_NE(RoundCornTR_lw_plugin.m_tool.m_obj, nullptr);
    ASSERT_EQ(RcTool().ZonesC(0).Length(), 1);
    auto const& z = static_cast<CornZone const&>(*RcTool().ZonesC(0)[0]);
    EXPECT_EQ(z.m_in.m_edg, 0);
    EXPECT_EQ(z.m_out.m_edg, 1);
    ASSERT_TRUE(h.Run("set \"Radius-Distance <shift>\" 0.5\naccept\n"));
    std::vector<SrvCurve> const cs = h.Curves(64);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0].segments, 4);
    int onArc = 0;
    for (SrvVec const& p : cs[0].samples) {
        bool const leg =
            std::abs(p[2]) < 1e-12 || std::abs(p[0] - 2) < 1e-12 || std::abs(p[2] - 2) < 1e-12;
        if (leg) continue;
        ++onArc;
        EXPECT_NEAR(SrvDist(p, {1.5, 0, 0.5}), 0.5, 1e-9);
    }
    EXPECT_GT(onArc, 32);
    EXPECT_NEAR(cs[0].length, 6 - (2 - M_PI / 2) * 0.5, 1e-3);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(RoundCornerServer, EveryCornerOfABoxRoundedGivesRoundedFlatFaces) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_rc_box, c_rc_faces);
    double const r = 0.2;
    ASSERT_TRUE(h.Run("activate \"Round Corner TR\"\nset \"Mode\" 0\n"
                      "button \"Select All <ctrl-LMB>\"\n"
                      "set \"Radius-Distance <shift>\" 0.2\n"));
    ASSERT_NE(RoundCornTR_lw_plugin.m_tool.m_obj, nullptr);
    EXPECT_EQ(RcTool().ZonesC(0).Length(), 24) << "four corners on each of six faces";
    ASSERT_TRUE(h.Run("accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    int faces = 0;
    for (int k = 0; k < m->m_elems.Length(); ++k) {
        auto const* f = dynamic_cast<FlatSurface<double> const*>(m->m_elems[k]);
        if (f == nullptr) continue;
        ++faces;
        ASSERT_EQ(f->m_loops.Length(), 1);
        BaseCurve<double> const& loop = *f->m_loops[0];
        EXPECT_EQ(loop.SegCount(), 8) << "four sides and four arcs";
        for (int s = 0; s < loop.SegCount(); ++s) {
            BaseSegment<double> const& seg = *loop.Seg()[s];
            for (int j = 0; j <= 32; ++j) {
                Vec3<double> p;
                seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * j / 32.0);
                double const c[3] = {p.x, p.y, p.z};
                // In the face's plane: one coordinate is 0 or 1 throughout.
                int plane = 0, inside = 0;
                double d2 = 0;
                for (double v : c) {
                    if (std::abs(v) < 1e-12 || std::abs(v - 1) < 1e-12) {
                        ++plane;
                        continue;
                    }
                    // The arc's centre lies r inside both sides of its corner.
                    double const a = v < 0.5 ? r : 1 - r;
                    bool const cornerZone = v < r - 1e-12 || v > 1 - r + 1e-12;
                    inside += cornerZone ? 1 : 0;
                    d2 += (v - a) * (v - a);
                }
                ASSERT_GE(plane, 1) << p.x << " " << p.y << " " << p.z;
                if (plane == 1 && inside == 2) {
                    EXPECT_NEAR(std::sqrt(d2), r, 1e-9);
                }
            }
        }
    }
    EXPECT_EQ(faces, 6);
}

TEST(RoundCornerServer, ClicksDenoteTheNearestCornerAlongTheEdge) {
    // An open curve of three segments: a click on the first segment denotes the corner at its
    // end, on the last the one at its start; in the middle segment the half decides.
    struct Case {
        SrvVec at;
        int in, out;
    };
    std::vector<Case> const cases{{{0.5, 0, 0}, 0, 1}, {{2, 0, 0.3}, 0, 1}, {{2, 0, 1.0}, 0, 1},
                                  {{2, 0, 1.7}, 1, 2}, {{1.9, 0, 2}, 1, 2}, {{0.1, 0, 2}, 1, 2}};
    for (Case const& k : cases) {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(c_rc_hook);
        ASSERT_TRUE(h.Run("activate \"Round Corner TR\"\n" + NurbsClick("top", k.at)));
        ASSERT_NE(RoundCornTR_lw_plugin.m_tool.m_obj, nullptr);
        ASSERT_EQ(RcTool().ZonesC(0).Length(), 1) << k.at[0] << " " << k.at[2];
        auto const& z = static_cast<CornZone const&>(*RcTool().ZonesC(0)[0]);
        EXPECT_EQ(z.m_in.m_edg, k.in) << k.at[0] << " " << k.at[2];
        EXPECT_EQ(z.m_out.m_edg, k.out) << k.at[0] << " " << k.at[2];
        ASSERT_TRUE(h.Run("cancel\n"));
    }
}

TEST(RoundCornerServer, SelectAllOnAnOpenCurveTakesItsInnerCornersOnce) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_rc_hook);
    h.AddPolyLine({{5, 0, 0}, {7, 0, 0}, {7, 0, 2}, {5, 0, 2}}, true);
    ASSERT_TRUE(h.Run("activate \"Round Corner TR\"\nbutton \"Select All <ctrl-LMB>\"\n"));
    ASSERT_NE(RoundCornTR_lw_plugin.m_tool.m_obj, nullptr);
    EXPECT_EQ(RcTool().ZonesC(0).Length(), 2 + 4);
    // The zones become a selection in element, loop and edge order.
    Pt0ParamSel<double> sel;
    ASSERT_TRUE(RoundCornZones(RcTool(), sel));
    for (int i = 1; i < sel.m_recs.Length(); ++i) {
        PntTopo const& a = sel.m_recs[i - 1].m_pt;
        PntTopo const& b = sel.m_recs[i].m_pt;
        EXPECT_TRUE(a.m_elem < b.m_elem || (a.m_elem == b.m_elem && a.m_edg < b.m_edg));
    }
    EXPECT_EQ(sel.CalcElemIhCnt(), 2);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(RoundCornerServer, RaisingTheThresholdDropsFlatterCorners) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A right angle, then a turn of about 11 degrees.
    h.AddPolyLine({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {2.4, 0, 4}});
    ASSERT_TRUE(h.Run("activate \"Round Corner TR\"\nbutton \"Select All <ctrl-LMB>\"\n"));
    ASSERT_NE(RoundCornTR_lw_plugin.m_tool.m_obj, nullptr);
    EXPECT_EQ(RcTool().ZonesC(0).Length(), 2);
    double a = 0.5; // about 29 degrees
    EXPECT_EQ(SetRoundCornTR(nullptr, e_RoundCornTRCtlAngle, &a), VH_XPSET_REFRESH);
    RoundCornTR_lw_plugin.m_tool.m_obj->Refresh();
    EXPECT_EQ(RcTool().ZonesC(0).Length(), 1);
    a = 0.0;
    SetRoundCornTR(nullptr, e_RoundCornTRCtlAngle, &a);
    RoundCornTR_lw_plugin.m_tool.m_obj->Refresh();
    EXPECT_EQ(RcTool().ZonesC(0).Length(), 1) << "a dropped zone does not come back";
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(RoundCornerServer, PanelStoresByItsRules) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_rc_hook);
    ASSERT_TRUE(h.Run("activate \"Round Corner TR\"\n" + NurbsClick("top", {2, 0, 0.4})));
    RCornOpt* o = RcOptions();
    ASSERT_NE(o, nullptr);
    RoundOptCell const* round = o->RoundC();
    ASSERT_NE(round, nullptr);
    auto setInt = [](unsigned long id, int v) { return SetRoundCornTR(nullptr, id, &v); };
    auto setDbl = [](unsigned long id, double v) { return SetRoundCornTR(nullptr, id, &v); };
    // "Mode" and "Limits" wrap into their ranges.
    EXPECT_EQ(setInt(e_RoundCornTRCtlMode, 4), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*round, RoundOptCell::e_Mode, -9), 1);
    setInt(e_RoundCornTRCtlMode, -1);
    EXPECT_EQ(OptSetInt(*round, RoundOptCell::e_Mode, -9), 2);
    EXPECT_NE(GetRoundCornTR(nullptr, e_RoundCornTRCtlBlend), nullptr) << "blend shows its scale";
    setInt(e_RoundCornTRCtlMode, 0);
    EXPECT_EQ(GetRoundCornTR(nullptr, e_RoundCornTRCtlBlend), nullptr);
    setInt(e_RoundCornTRCtlLimits, 3);
    EXPECT_EQ(OptSetInt(*round, RoundOptCell::e_Limits, -9), 1);
    setInt(e_RoundCornTRCtlLimits, -2);
    EXPECT_EQ(OptSetInt(*round, RoundOptCell::e_Limits, -9), 0);
    // A size of 0 or less rounds nothing: refused, the zones keep theirs. The threshold never
    // goes below 0.
    EXPECT_EQ(setDbl(e_RoundCornTRCtlValue, 0.25), VH_XPSET_REFRESH);
    EXPECT_EQ(setDbl(e_RoundCornTRCtlValue, -3), VH_XPSET_REFRESH);
    auto const& zones = RcTool().ZonesC(0);
    ASSERT_EQ(zones.Length(), 1);
    ASSERT_NE(GetRoundCornTR(nullptr, e_RoundCornTRCtlValue), nullptr);
    EXPECT_EQ(*static_cast<double*>(GetRoundCornTR(nullptr, e_RoundCornTRCtlValue)), 0.25);
    setDbl(e_RoundCornTRCtlAngle, -0.1);
    EXPECT_EQ(OptSetDbl(*o, RCornOpt::e_AngleThresh, -9), 0.0);
    // "Show Dimension" has no value while the handles are hidden; 0x8008 is nobody's.
    setInt(e_RoundCornTRCtlShowHnd, 0);
    EXPECT_EQ(GetRoundCornTR(nullptr, e_RoundCornTRCtlShowDim), nullptr);
    setInt(e_RoundCornTRCtlShowHnd, 1);
    EXPECT_NE(GetRoundCornTR(nullptr, e_RoundCornTRCtlShowDim), nullptr);
    EXPECT_EQ(setInt(0x8008, 1), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(RoundCornerServer, WithoutZonesNothingIsWritten) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_rc_hook);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Round Corner TR\"\naccept\n"));
    EXPECT_EQ(NurbsText(h), before);
    EXPECT_EQ(RoundCornTR_lw_plugin.m_result.m_obj, nullptr);
}
