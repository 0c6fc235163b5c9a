// The edge-to-railing tool server driven end to end through the stand-in host: curve pieces and
// polygon edges picked in the top and the perspective view, of the foreground and of background
// layers, become the railing the railing builder lays along them; rebuilds replace it (the host's
// operation stays open for the next build), the alternate button changes nothing, cancel drops
// it, a second edit adds one more; the ground viewport is folded into the six views; and the
// panel shares the railing tool's options.

#include "ServerHostKit.h"

#include "ArchTestKit.h"

#include "cell/Tag.h"
#include "objects/railing/RailingOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/arch/EdgToRailingServer.h"
#include "servers/arch/RailingServer.h"
#include "sys/SysIO.h"

namespace {

void EdgRailOptions(int axis = 1) {
    auto set = [](int tag, int v) {
        if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_Railing, tag))) *p = v;
    };
    set(RailingOpt::e_RailProfile, 2);
    set(RailingOpt::e_Post, 2);
    set(RailingOpt::e_PostPlace, 0);
    if (int* p = ServerTagInt(ArchPortAxisTag())) *p = axis;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The curve the tests pick: 2 along x, then 1.5 along z, on the ground.
std::vector<SrvVec> const c_edg_chain{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1.5}};
// Clicks on the middle of each of its two pieces.
std::string EdgRailPicks(char const* view) {
    return ArchClicks(view, {{0, 0, 0}, {1, 0, 0.75}});
}

double EdgRailVolume(std::vector<SrvPolygon> polys) {
    for (SrvPolygon& p : polys)
        if (p.type == VH_TYPE_WSUR && p.corners.size() == 4) std::swap(p.corners[2], p.corners[3]);
    return std::fabs(ArchVolume(polys));
}

// Square rail 0.04 wide along the picked path prolonged by 0.1 at both ends, three posts.
double const c_edg_volume = 0.04 * 0.04 * (3.5 + 0.2) + 3 * 0.05 * 0.05 * 0.9;

} // namespace

TEST(EdgToRailingServer, PickedCurvePiecesInEachViewBecomeARailingAlongThem) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        EdgRailOptions();
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(c_edg_chain);
        std::size_t const before = h.Polygons().size();
        ASSERT_TRUE(
            h.Run("activate EdgToRailing\n" + c_srv_calibrate + EdgRailPicks(v.name) + "accept\n"));
        std::vector<SrvPolygon> const polys = h.Polygons();
        ASSERT_GT(polys.size(), before);
        EXPECT_NEAR(EdgRailVolume(polys), c_edg_volume, 1e-9);
        ArchBox const b = ArchBounds(h.Points());
        EXPECT_NEAR(b.lo[0], -1.1, 1e-9);
        EXPECT_NEAR(b.hi[2], 1.6, 1e-9);
        EXPECT_NEAR(b.hi[1], 0.92, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(EdgToRailingServer, EdgesOfBackgroundLayersArePickedWhateverTheSnapOptionsSay) {
    ServerHost h;
    EdgRailOptions();
    // Snapping to background layers off.
    options.m_obj->Snap().snap_bg = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 2\n"));
    // A quad face in layer 2 (made the background), its front edge along x at z = 0.
    std::vector<HostPointId> ids;
    for (SrvVec const& c : std::vector<SrvVec>{{-1, 0, 0}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 0}})
        ids.push_back(h.Mesh().NewPoint(h.Object(), 1, c.data()));
    h.Mesh().NewPolygon(h.Object(), 1, VH_TYPE_FACE, ids, "Default");
    ASSERT_TRUE(h.Run("layers 1 background 2\nactivate EdgToRailing\n" +
                      ArchClicks("top", {{0, 0, 0}}) + "accept\n"));
    // The railing along that edge: a rail 2 + 0.2 long and a post at each end.
    std::vector<SrvPolygon> rail;
    for (SrvPolygon const& p : h.Polygons())
        if (p.surface == "Rail") rail.push_back(p);
    ASSERT_FALSE(rail.empty());
    EXPECT_NEAR(EdgRailVolume(rail), 0.04 * 0.04 * 2.2 + 2 * 0.05 * 0.05 * 0.9, 1e-9);
    std::vector<SrvVec> pts;
    for (SrvPolygon const& p : rail) pts.insert(pts.end(), p.corners.begin(), p.corners.end());
    ArchBox const b = ArchBounds(pts);
    EXPECT_NEAR(b.lo[0], -1.1, 1e-9);
    EXPECT_NEAR(b.hi[0], 1.1, 1e-9);
    EXPECT_NEAR(b.lo[2], -0.025, 1e-9);
    EXPECT_NEAR(b.hi[2], 0.025, 1e-9);
}

TEST(EdgToRailingServer, RebuildsReplaceTheRailingInTheOpenEditAndCancelDropsIt) {
    ServerHost h;
    EdgRailOptions();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_edg_chain);
    // A second curve, 3 behind the first, for the second edit.
    std::vector<SrvVec> far = c_edg_chain;
    for (SrvVec& p : far) p[2] -= 3;
    h.AddPolyLine(far);
    std::size_t const curves = h.Polygons().size();
    ASSERT_TRUE(h.Run("activate EdgToRailing\n" + EdgRailPicks("top")));
    std::size_t const railing = h.Polygons().size() - curves;
    ASSERT_GT(railing, 0u);
    // Every build writes into the host's open edit and leaves it open: the builds after it
    // (panel changes) replace the railing instead of adding one each.
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("set \"High\" 1.2\nset \"High\" 1.0\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 2u);
    EXPECT_TRUE(h.host.Log().Matching("done").empty());
    EXPECT_EQ(h.Polygons().size(), curves + railing);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 1.02, 1e-9);
    // A press with the alternate button keeps the railing and starts a new edit over the same
    // picks; dragging it on changes nothing more. A cancel drops only the new edit.
    ASSERT_TRUE(
        h.Run("drag top " + SrvAt({-0.5, 0, 0}) + " to " + SrvAt({0.5, 0, 0}) + " alternate\n"));
    EXPECT_EQ(h.Polygons().size(), curves + 2 * railing);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(h.Polygons().size(), curves + railing);
    // A second edit along the other curve.
    ASSERT_TRUE(h.Run(ArchClicks("top", {{0, 0, -3}, {1, 0, -2.25}}) + "accept\n"));
    EXPECT_EQ(h.Polygons().size(), curves + 2 * railing);
    EXPECT_NEAR(ArchBounds(h.Points()).lo[2], -3.025, 1e-9);
}

TEST(EdgToRailingServer, TheGroundViewportIsFoldedIntoTheSixViews) {
    // 6 and 7 name no view: they are taken as the top view, the stored default.
    std::multiset<std::vector<std::array<long long, 3>>> top;
    for (int axis : {1, 6, 7, -7}) {
        SCOPED_TRACE(axis);
        ServerHost h;
        EdgRailOptions(axis);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(c_edg_chain);
        ASSERT_TRUE(h.Run("activate EdgToRailing\n" + EdgRailPicks("top") + "accept\n"));
        EXPECT_EQ(ArchGroundAxis(), 1);
        std::multiset<std::vector<std::array<long long, 3>>> got;
        for (SrvPolygon const& p : h.Polygons()) {
            std::vector<std::array<long long, 3>> c;
            for (SrvVec const& v : p.corners)
                c.push_back(
                    {std::llround(v[0] * 1e9), std::llround(v[1] * 1e9), std::llround(v[2] * 1e9)});
            got.insert(c);
        }
        if (axis == 1) top = got;
        EXPECT_EQ(got, top);
    }
}

TEST(EdgToRailingServer, PanelValuesAreTheRailingToolsOnes) {
    ServerHost h;
    EdgRailOptions();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_EdgToRailing(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    double high = 1.25;
    EXPECT_EQ(SetEdgToRailing(inst, e_RailCtlHigh, &high), VH_XPSET_REFRESH);
    // One option set: the railing tool reads what this panel stored.
    st_HostEditTool rr{};
    ASSERT_EQ(Activate_w_Railing(VH_TOOL_VERSION, nullptr, &rr, nullptr), VH_ACTIVATE_OK);
    ASSERT_NE(GetRailing(rr.instance, e_RailCtlHigh), nullptr);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRailing(rr.instance, e_RailCtlHigh)), 1.25);
    rr.callbacks->done(rr.instance);
    int count = 0;
    EXPECT_EQ(SetEdgToRailing(inst, e_RailCtlSubRailCount, &count), VH_XPSET_REFRESH);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(*static_cast<int*>(GetEdgToRailing(inst, e_RailCtlPreset)), -1);
    int v = 7;
    EXPECT_EQ(SetEdgToRailing(inst, e_CtlViewport, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetEdgToRailing(inst, e_CtlViewport)), 1);
    // The line-railing controls are not this panel's.
    int mode = 1;
    EXPECT_EQ(SetEdgToRailing(inst, e_RailCtlMode, &mode), VH_XPSET_IGNORED);
    EXPECT_EQ(GetEdgToRailing(inst, e_RailCtlShowDist), nullptr);
    r.callbacks->done(r.instance);
}

TEST(EdgToRailingServer, APresetSavedInTheRailingPanelIsChosenHereForTheOneRailingSet) {
    ServerHost h;
    EdgRailOptions();
    SysTempFolder presets;
    GlobalOpt& g = g_opt.m_obj->Global();
    if (int* t = ServerTagInt(static_cast<Tag*>(&g.TagM(GlobalOpt::e_PresetPathType)))) *t = 1;
    g.SetPresetPath(presets.Path().c_str());
    ASSERT_TRUE(SaveOptions(options, g_opt));
    // The railing panel saves its set as "tall" (the pop-up's first entry while there is no
    // preset is "<Save Preset>").
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\nset \"High\" 1.3\nmodal\n"
                      "set \"Enter Name\" \"tall\"\nend ok\nset \"Railing Preset\" 0\n"));
    ASSERT_TRUE(SysIO::IsFile((presets.Path() + "/Railing/tall.vemro").c_str()));
    double const* high = ServerTagDouble(ServerOptSetTag(Opt::e_Railing, RailingOpt::e_High));
    ASSERT_NE(high, nullptr);
    ASSERT_TRUE(h.Run("set \"High\" 0.5\n"));
    EXPECT_DOUBLE_EQ(*ServerTagDouble(ServerOptSetTag(Opt::e_Railing, RailingOpt::e_High)), 0.5);
    // Chosen in this panel, the preset is the railing tool's set again.
    ASSERT_TRUE(h.Run("activate EdgToRailing\nset \"Railing Preset\" 0\n"));
    EXPECT_DOUBLE_EQ(*ServerTagDouble(ServerOptSetTag(Opt::e_Railing, RailingOpt::e_High)), 1.3);
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_Railing(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRailing(r.instance, e_RailCtlHigh)), 1.3);
    r.callbacks->done(r.instance);
}

// A negative extension cropping the picked path to nothing is refused once, naming the
// control, and writes nothing; the picks are kept, so that a sane value builds along them.
TEST(EdgToRailingServer, AnExtensionShorteningTheRailToNothingIsRefusedAndKeepsThePicks) {
    ServerHost h;
    EdgRailOptions();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_edg_chain);
    std::size_t const before = h.Polygons(VH_TYPE_FACE).size();
    ASSERT_TRUE(h.Run("activate EdgToRailing\n" + EdgRailPicks("top")));
    ASSERT_GT(h.Polygons(VH_TYPE_FACE).size(), before);
    std::size_t const reported = h.host.Reports().size();
    ASSERT_TRUE(h.Run("set \"Extend#1\" -1e6\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), before);
    std::vector<std::string> const& r = h.host.Reports();
    ASSERT_EQ(r.size(), reported + 1);
    EXPECT_NE(r.back().find("The railing's \"Extend#1\" shortens its path to nothing"),
              std::string::npos)
        << r.back();
    ASSERT_TRUE(h.Run("set \"Extend#1\" 0.1\naccept\n"));
    EXPECT_NEAR(EdgRailVolume(h.Polygons()), c_edg_volume, 1e-9);
}
