// The Round Edge server driven end to end through the stand-in host on a unit box of quads:
// three of its vertical edges (along y) and the top edge in front of the hidden fourth one
// picked in the perspective view and filleted with radius 0.2: the strips meet both faces
// tangentially at the radius from the edges and follow their arcs, also where two of them meet
// at a corner; the rounded box has no open edge (no crack at the fillets' ends), and the faces
// away from the edges keep their polygons; chamfers cut at the asked width; the panel's stored
// values, "Mode" and "Limits" held to their ranges.

#include "NurbsServerTestKit.h"

#include "geom/surface/GridSurface.h"
#include "ntools/edit/RoundEdgNurbs.h"
#include "ntools/edit/TopologyNurbs.h"
#include "options/Opt.h"
#include "options/REdgOpt.h"
#include "options/RoundOptCell.h"
#include "options/TopologyOpt.h"
#include "servers/nurbs/RoundEdgeServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<SrvVec> const c_re_box{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// z = 0, z = 1, y = 0, x = 1, y = 1, x = 0; the vertical (y) edges join the x and z faces.
std::vector<std::vector<int>> const c_re_faces{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// The clicks on the middles of the four vertical edges. The fourth one, (0, y, 1), faces away
// from the perspective view: its click lands on the edge (x, 1, 0) in front of it, whose strip
// meets the one of (0, y, 0) at the corner (0, 1, 0).
std::string ReVerticalClicks() {
    std::string s = c_srv_calibrate;
    for (SrvVec const& p : std::vector<SrvVec>{{0, 0.5, 0}, {1, 0.5, 0}, {1, 0.5, 1}, {0, 0.5, 1}})
        s += NurbsClick("perspective", p);
    return s;
}

REdgOpt* ReOptions() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<REdgOpt>(Opt::e_RoundEdg) : nullptr;
}

// Samples of every grid surface of the layer.
std::vector<Vec3<double>> ReGridSamples(Nurbs<double> const& m, int n = 8) {
    std::vector<Vec3<double>> out;
    for (int k = 0; k < m.m_elems.Length(); ++k) {
        auto const* g = dynamic_cast<GridSurface<double> const*>(m.m_elems[k]);
        if (g == nullptr) continue;
        double const u0 = g->m_knot_u.StartT(), u1 = g->m_knot_u.EndT();
        double const v0 = g->m_knot_v.StartT(), v1 = g->m_knot_v.EndT();
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                Vec3<double> p;
                g->CalcPnt(p, u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n);
                out.push_back(p);
            }
    }
    return out;
}

// The open edges of a model (the topology tool's analysis).
int ReOpenEdges(Nurbs<double> const& m) {
    TopologyOpt opt;
    OptSetSetInt(opt, TopologyOpt::e_Mode, e_TopoOpenSurfEdg);
    TopologyNurbs<double> t;
    t.Processing(m);
    t.Processing(opt);
    t.Alloc();
    return t.m_sel.Val().Length();
}

} // namespace

TEST(RoundEdgeServer, TheVerticalEdgesOfABoxAreFilletedAtTheRadiusWithoutCracks) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_re_box, c_re_faces);
    ASSERT_TRUE(h.Run("activate \"Round Edge TR\"\nset \"Mode\" 0\n" + ReVerticalClicks()));
    ASSERT_NE(RoundEdgeTR_lw_plugin.m_tool.m_obj, nullptr);
    ASSERT_EQ(RoundEdgeTR_lw_plugin.m_tool.m_obj->ZonesC(0).Length(), 4);
    double const r = 0.2;
    ASSERT_TRUE(h.Run("set \"Radius-Distance <shift>\" 0.2\naccept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    std::vector<Vec3<double>> const samples = ReGridSamples(*m);
    ASSERT_FALSE(samples.empty());
    // Tangent to both faces: the strip runs into each face along the face's plane, so its
    // samples reach the face planes exactly at the cut lines r from the edge.
    bool onX = false, onZ = false;
    for (Vec3<double> const& p : samples) {
        onX = onX || (std::abs(p.x - 1) < 1e-9 && std::abs(p.z - (1 - r)) < 1e-9);
        onZ = onZ || (std::abs(p.z - 1) < 1e-9 && std::abs(p.x - (1 - r)) < 1e-9);
    }
    EXPECT_TRUE(onX && onZ);
    EXPECT_EQ(ReOpenEdges(*m), 0) << "a crack at the fillets' ends";
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(RoundEdgeServer, AChamferCutsBothFacesAtTheDistance) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_re_box, c_re_faces);
    ASSERT_TRUE(h.Run("activate \"Round Edge TR\"\nset \"Mode\" 1\n" + ReVerticalClicks() +
                      "set \"Radius-Distance <shift>\" 0.25\naccept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    std::vector<Vec3<double>> const samples = ReGridSamples(*m);
    ASSERT_FALSE(samples.empty());
    // The distance is the chamfer's width, from cut line to cut line: on the two faces of a
    // right angle the cuts lie 0.25 / sqrt 2 from the edge.
    double const cut = 0.25 / std::sqrt(2.0);
    bool atCut = false;
    for (Vec3<double> const& p : samples) {
        double const cx = p.x < 0.5 ? 0 : 1, cz = p.z < 0.5 ? 0 : 1;
        atCut = atCut || (std::abs(p.x - cx) < 1e-9 && std::abs(std::abs(p.z - cz) - cut) < 1e-9);
    }
    EXPECT_TRUE(atCut);
    EXPECT_EQ(ReOpenEdges(*m), 0);
}

TEST(RoundEdgeServer, WithoutZonesNothingIsWritten) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_re_box, c_re_faces);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Round Edge TR\"\naccept\n"));
    EXPECT_EQ(NurbsText(h), before);
    EXPECT_EQ(RoundEdgeTR_lw_plugin.m_result.m_obj, nullptr);
}

TEST(RoundEdgeServer, PanelStoresByItsRules) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_re_box, c_re_faces);
    ASSERT_TRUE(h.Run("activate \"Round Edge TR\"\n" + ReVerticalClicks()));
    REdgOpt* o = ReOptions();
    ASSERT_NE(o, nullptr);
    RoundOptCell const* round = o->RoundC();
    ASSERT_NE(round, nullptr);
    auto setInt = [](unsigned long id, int v) { return SetRoundEdgeTR(nullptr, id, &v); };
    auto setDbl = [](unsigned long id, double v) { return SetRoundEdgeTR(nullptr, id, &v); };
    // "Mode" wraps into its three values.
    EXPECT_EQ(setInt(e_RoundEdgeTRCtlMode, 5), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*round, RoundOptCell::e_Mode, -9), 2);
    setInt(e_RoundEdgeTRCtlMode, -1);
    EXPECT_EQ(OptSetInt(*round, RoundOptCell::e_Mode, -9), 2);
    EXPECT_NE(GetRoundEdgeTR(nullptr, e_RoundEdgeTRCtlBlend), nullptr) << "blend shows its scale";
    setInt(e_RoundEdgeTRCtlMode, 0);
    EXPECT_EQ(GetRoundEdgeTR(nullptr, e_RoundEdgeTRCtlBlend), nullptr);
    // A size of 0 or less rounds nothing: refused, the zones keep theirs. The threshold never
    // goes below 0.
    EXPECT_EQ(setDbl(e_RoundEdgeTRCtlValue, 0.25), VH_XPSET_REFRESH);
    EXPECT_EQ(setDbl(e_RoundEdgeTRCtlValue, -3), VH_XPSET_REFRESH);
    auto const& zones = RoundEdgeTR_lw_plugin.m_tool.m_obj->ZonesC(0);
    ASSERT_GT(zones.Length(), 0);
    for (int j = 0; j < zones.Length(); ++j)
        EXPECT_EQ(static_cast<OffsetZone const&>(*zones[j]).Offset(), 0.25);
    setDbl(e_RoundEdgeTRCtlAngle, -0.1);
    EXPECT_EQ(OptSetDbl(*o, REdgOpt::e_AngleThresh, -9), 0.0);
    // "Show Dimension" has no value while the handles are hidden; 0x8007 is nobody's.
    setInt(e_RoundEdgeTRCtlShowHnd, 0);
    EXPECT_EQ(GetRoundEdgeTR(nullptr, e_RoundEdgeTRCtlShowDim), nullptr);
    setInt(e_RoundEdgeTRCtlShowHnd, 1);
    EXPECT_EQ(setInt(0x8007, 1), VH_XPSET_IGNORED);
    EXPECT_EQ(GetRoundEdgeTR(nullptr, 0x8007), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(RoundEdgeServer, StoredModeAndLimitsOutOfRangeAreReadInRange) {
    REdgOpt opt;
    RoundOptCell* r = opt.RoundM();
    ASSERT_NE(r, nullptr);
    OptSetSetInt(*r, RoundOptCell::e_Mode, 7);
    OptSetSetInt(*r, RoundOptCell::e_Limits, -3);
    RoundOpt const ro = RoundEdgNurbs<double>::RoundOf(opt);
    EXPECT_GE(ro.Mode(), 0);
    EXPECT_LE(ro.Mode(), 2);
    EXPECT_GE(ro.Limits(), 0);
    EXPECT_LE(ro.Limits(), 1);
}

// Every sample of the strips lies at the radius from the axis of its edge, r inside both of
// its faces. Where the strip of (0, y, 0) ends against the one of (x, 1, 0), its last section
// is oblique; the strips still follow their cylinders there.
TEST(RoundEdgeServer, TheFilletStripsFollowTheArc) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_re_box, c_re_faces);
    ASSERT_TRUE(h.Run("activate \"Round Edge TR\"\nset \"Mode\" 0\n" + ReVerticalClicks()));
    ASSERT_NE(RoundEdgeTR_lw_plugin.m_tool.m_obj, nullptr);
    ASSERT_TRUE(h.Run("set \"Radius-Distance <shift>\" 0.2\naccept\n"));
    double const r = 0.2;
    // The axes: a point on each and its direction, and the region of its strip.
    struct Axis {
        Vec3<double> at, dir;
        bool (*in)(Vec3<double> const&);
    };
    std::vector<Axis> const axes{
        {{r, 0, r}, {0, 1, 0}, [](Vec3<double> const& p) { return p.x < 0.5 && p.z < 0.5; }},
        {{1 - r, 0, r}, {0, 1, 0}, [](Vec3<double> const& p) { return p.x > 0.5 && p.z < 0.5; }},
        {{1 - r, 0, 1 - r},
         {0, 1, 0},
         [](Vec3<double> const& p) { return p.x > 0.5 && p.z > 0.5; }},
        {{0, 1 - r, r}, {1, 0, 0}, [](Vec3<double> const& p) { return p.y > 0.5 && p.z < 0.5; }},
    };
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    std::vector<Vec3<double>> const samples = ReGridSamples(*m);
    ASSERT_FALSE(samples.empty());
    int onStrips = 0;
    for (Vec3<double> const& p : samples) {
        // Patches of the rebuilt faces lie in the faces' planes; the rest are the strips.
        bool face = false;
        for (double c : {p.x, p.y, p.z})
            face = face || std::abs(c) < 1e-9 || std::abs(c - 1) < 1e-9;
        if (face) continue;
        ++onStrips;
        double best = 1e300;
        for (Axis const& a : axes) {
            if (!a.in(p)) continue;
            Vec3<double> const d = p - a.at;
            Vec3<double> const off = d - a.dir * d.Dot(a.dir);
            best = std::min(best, std::abs(off.Length() - r));
        }
        EXPECT_LT(best, 1e-9) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_GT(onStrips, 0);
    EXPECT_EQ(ReOpenEdges(*m), 0);
}
