// The edge-to-wall tool server, which no row of the server table names, driven end to end by
// its activation through the stand-in host's tool driver: a curve picked in the top and the
// perspective view, a box's edges picked as edges of flat faces, picks kept by the alternate
// button and dropped by a reset, the layers read once, the mesh left as it was by every build;
// and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "SimGlobals.h"
#include "SimHistory.h"
#include "SimTool.h"

#include "cell/Tag.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "servers/arch/EdgToWallServer.h"

#include <sstream>

namespace {

// The box x 0 .. 2, y -1 .. 0, z 0.5 .. 2.5, in front of the views' centres; the top edge of
// its front face is picked at its middle.
SrvVec const c_e2w_lo{0, -1, 0.5};
SrvVec const c_e2w_hi{2, 0, 2.5};
SimVec3 const c_e2w_edge{1, 0, 0.5};
// A line beside it, picked at its middle.
SrvVec const c_e2w_curve_a{-1, 0, 0.5};
SrvVec const c_e2w_curve_b{-1, 0, 2};
SimVec3 const c_e2w_curve{-1, 0, 1.25};

struct EdgToWallHost {
    ServerHost h;
    SimHistory history{h.Mesh(), &h.host.Log()};
    SimViews views;
    SimTool tool{history, views, &h.host.Log()};

    EdgToWallHost() {
        EXPECT_TRUE(h.Run("new\nlayers 1\n"));
        ArchAddBox(h, c_e2w_lo, c_e2w_hi);
        h.AddPolyLine({c_e2w_curve_a, c_e2w_curve_b});
        EXPECT_EQ(tool.Activate(&Activate_w_EdgToWall, &SimGlobals::Access), VH_ACTIVATE_OK);
    }
    st_EdgToWallData& Data() { return *static_cast<st_EdgToWallData*>(tool.Record().instance); }
    // The picked segments and edges.
    int Picks() {
        int n = 0;
        for (int i = 0; i < Data().tool->m_zones.Length(); ++i)
            if (auto const* l = Data().tool->m_zones[i]) n += l->Length();
        return n;
    }
    // A press and release on a world point of a view.
    void Click(SimViewKind k, SimVec3 const& p, int flags = 0) {
        SimView& v = views.Get(k);
        double px = 0, py = 0;
        ASSERT_TRUE(v.WorldToPixel(p, px, py));
        tool.Down(v, px, py, flags);
        tool.Up(px, py, flags);
    }
};

} // namespace

TEST(EdgToWallServer, NoRowOfTheServerTableNamesIt) {
    ServerHost h;
    std::ostringstream list;
    h.host.ListServers(list);
    EXPECT_EQ(list.str().find("EdgToWall"), std::string::npos);
    EXPECT_NE(list.str().find("MENU_VEMRO2023_WallTool"), std::string::npos);
}

TEST(EdgToWallServer, CurvesArePickedInEachViewAndTheMeshStaysAsItWas) {
    for (SimViewKind k : {SimViewKind::Top, SimViewKind::Perspective}) {
        SCOPED_TRACE(int(k));
        EdgToWallHost e;
        ASSERT_TRUE(e.tool.IsActive());
        std::size_t const points = e.h.Points().size();
        e.h.host.Log().Clear();
        e.Click(k, c_e2w_curve);
        EXPECT_EQ(e.Picks(), 1);
        // The build after the activation read the layers; the click's builds read nothing.
        EXPECT_GT(e.h.host.Log().Matching("tool.build").size(), 0u);
        EXPECT_EQ(e.h.host.Log().Matching("pointScan").size(), 0u);
        // The alternate button keeps the picks and picks nothing more.
        e.Click(k, c_e2w_curve, VH_EVENT_ALT_BUTTON);
        EXPECT_EQ(e.Picks(), 1);
        e.tool.Accept();
        EXPECT_EQ(e.h.Polygons(VH_TYPE_FACE).size(), 6u);
        EXPECT_EQ(e.h.Curves().size(), 1u);
        EXPECT_EQ(e.h.Points().size(), points);
        EXPECT_NEAR(ArchVolume(e.h.Polygons(VH_TYPE_FACE)), 4.0, 1e-9);
        EXPECT_TRUE(e.tool.reports.empty());
        // A reset drops the picks; a second edit picks again.
        e.Click(k, c_e2w_curve);
        EXPECT_EQ(e.Picks(), 1);
        e.tool.Event(VH_TOOL_RESET);
        EXPECT_EQ(e.Picks(), 0);
        e.tool.Cancel();
        EXPECT_EQ(e.h.Polygons(VH_TYPE_FACE).size(), 6u);
    }
}

TEST(EdgToWallServer, PolygonEdgesArePickedAsEdgesOfFlatFaces) {
    EdgToWallHost e;
    e.Click(SimViewKind::Perspective, c_e2w_edge);
    EXPECT_EQ(e.Picks(), 1);
    e.tool.Accept();
    EXPECT_EQ(e.h.Polygons(VH_TYPE_FACE).size(), 6u);
    EXPECT_TRUE(e.tool.reports.empty());
}

TEST(EdgToWallServer, AClickAwayFromEveryEdgePicksNothing) {
    EdgToWallHost e;
    e.Click(SimViewKind::Top, {1, 0, 1.5});
    EXPECT_EQ(e.Picks(), 0);
    e.Click(SimViewKind::Perspective, {1, -0.5, 0.5});
    EXPECT_EQ(e.Picks(), 0);
    e.tool.Accept();
    EXPECT_EQ(e.h.Polygons(VH_TYPE_FACE).size(), 6u);
}

TEST(EdgToWallServer, PanelValues) {
    EdgToWallHost e;
    void* inst = e.tool.Record().instance;
    int v = -1;
    EXPECT_EQ(SetEdgToWall(inst, e_CtlViewport, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetEdgToWall(inst, e_CtlViewport)), 5);
    v = 7;
    SetEdgToWall(inst, e_CtlViewport, &v);
    EXPECT_EQ(*static_cast<int*>(GetEdgToWall(inst, e_CtlViewport)), 1);
    v = 14;
    EXPECT_EQ(SetEdgToWall(inst, e_CtlSketchColor, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetEdgToWall(inst, e_CtlSketchColor)), 1);
    EXPECT_EQ(SetEdgToWall(inst, 0x8000, &v), VH_XPSET_IGNORED);
    EXPECT_EQ(GetEdgToWall(inst, 0x8000), nullptr);
    // A version other than 4 is refused.
    st_HostEditTool r{};
    EXPECT_EQ(Activate_w_EdgToWall(3, &SimGlobals::Access, &r, nullptr), VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(r.instance, nullptr);
}
