// The wall tool server driven end to end through the stand-in host: chains clicked in the top and
// the perspective view built as closed walls of the width, height and volume the chain asks for,
// on every side; locked chains, flat walls, named side surfaces, the polygon boolean with a
// selected box and with nothing selected, rebuilds, cancel and a second edit; and its panel
// values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"

#include "SimMeshText.h"

#include "cell/Tag.h"
#include "objbase/BoolObj.h"
#include "objects/arch/WallObj.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/arch/WallServer.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

struct WallSettings {
    int side = NetTool::e_SideCentre;
    double width = 0.2;
    int depthType = 1;
    double height = 2.5;
    int boolMode = 0;
    int custSurf = 0;
};

// Stores option values before the tool is activated (the activation reads the options files).
void WallOptions(WallSettings const& s) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Side))) *v = s.side;
    HCell* cell = ServerWallWidthCell();
    ASSERT_NE(cell, nullptr);
    if (double* v = ServerTagDouble(static_cast<Tag*>(&cell->TagM(0)))) *v = s.width;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Height)))
        *v = s.height;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = s.depthType;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)))
        *v = s.boolMode;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_CustSurf)))
        *v = s.custSurf;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

double WallPathLength(std::vector<SrvVec> const& pts, bool closed) {
    double l = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) l += SrvDist(pts[i - 1], pts[i]);
    if (closed) l += SrvDist(pts.back(), pts.front());
    return l;
}

// A chain on the ground plane with a right-angled turn: 2 along x, then 1.5 along z.
std::vector<SrvVec> const c_chain{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1.5}};

} // namespace

TEST(WallServer, AChainClickedInEachViewBecomesAClosedWallOfItsVolume) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        WallOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WallTool\n" + c_srv_calibrate +
                          ArchClicks(v.name, c_chain) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        // A centred mitred wall covers the width times the length of its path; faces turned
        // outwards give a positive volume.
        EXPECT_NEAR(ArchVolume(faces), 0.2 * WallPathLength(c_chain, false) * 2.5, 1e-9);
        ArchBox const b = ArchBounds(h.Points());
        EXPECT_NEAR(b.lo[1], 0, 1e-9);
        EXPECT_NEAR(b.hi[1], 2.5, 1e-9);
        EXPECT_NEAR(b.lo[0], -1, 1e-9);
        EXPECT_NEAR(b.hi[0], 1.1, 1e-9);
        EXPECT_NEAR(b.lo[2], -0.1, 1e-9);
        EXPECT_NEAR(b.hi[2], 1.5, 1e-9);
        EXPECT_TRUE(h.FreePoints().empty());
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(WallServer, EachSideOffsetsThePathByTheWidth) {
    // The host's frame is left-handed (x right, y up, z away from the viewer of the front view):
    // seen from above, the chain heading +x and then +z turns left, and the left of its first
    // leg is +z. A one-sided wall loses (inside) or gains (outside) a square of the width at the
    // right-angled corner; a centred one neither.
    struct Case {
        int side;
        double area; // of the wall's ground outline
        double zLo;  // the lowest z: the first leg's offset
        double xHi;  // the highest x: the second leg's offset
    } const cases[] = {{NetTool::e_SideLeft, 0.2 * 3.5 - 0.04, 0.0, 1.0},
                       {NetTool::e_SideRight, 0.2 * 3.5 + 0.04, -0.2, 1.2},
                       {NetTool::e_SideCentre, 0.2 * 3.5, -0.1, 1.1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.side);
        ServerHost h;
        WallSettings s;
        s.side = c.side;
        WallOptions(s);
        ASSERT_TRUE(
            h.Run("new\nlayers 1\nactivate WallTool\n" + ArchClicks("top", c_chain) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(ArchVolume(faces), c.area * 2.5, 1e-9);
        ArchBox const b = ArchBounds(h.Points());
        EXPECT_NEAR(b.lo[1], 0, 1e-9);
        EXPECT_NEAR(b.hi[1], 2.5, 1e-9);
        EXPECT_NEAR(b.lo[2], c.zLo, 1e-9);
        EXPECT_NEAR(b.hi[0], c.xHi, 1e-9);
    }
}

TEST(WallServer, ALockedChainIsARingAndA2DWallIsItsOutline) {
    std::vector<SrvVec> const square{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    {
        ServerHost h;
        WallOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WallTool\n" + ArchClicks("top", square) +
                          "button \"Close\"\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(ArchVolume(faces), 0.2 * 8 * 2.5, 1e-9);
        ArchBox const b = ArchBounds(h.Points());
        EXPECT_NEAR(b.lo[0], -0.1, 1e-9);
        EXPECT_NEAR(b.hi[0], 2.1, 1e-9);
    }
    {
        ServerHost h;
        WallSettings s;
        s.depthType = 0;
        WallOptions(s);
        ASSERT_TRUE(
            h.Run("new\nlayers 1\nactivate WallTool\n" + ArchClicks("top", c_chain) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_NEAR(std::fabs(SrvGroundArea(faces[0].corners)), 0.2 * 3.5, 1e-9);
        for (SrvVec const& p : faces[0].corners) EXPECT_NEAR(p[1], 0, 1e-12);
    }
}

TEST(WallServer, SideSurfacesNameTheLongFaces) {
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        ServerHost h;
        WallSettings s;
        s.custSurf = on;
        WallOptions(s);
        ASSERT_TRUE(
            h.Run("new\nlayers 1\nactivate WallTool\n" + ArchClicks("top", c_chain) + "accept\n"));
        std::set<std::string> names;
        for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) names.insert(f.surface);
        EXPECT_EQ(names.count("Left Wall"), std::size_t(on));
        EXPECT_EQ(names.count("Right Wall"), std::size_t(on));
    }
}

TEST(WallServer, RebuildsReplaceTheWallAndCancelAndASecondEditWork) {
    ServerHost h;
    WallOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WallTool\n" + ArchClicks("top", c_chain)));
    // Each click rebuilt the edit: one wall, of the whole chain.
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), 0.2 * 3.5 * 2.5, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(c_srv_calibrate + ArchClicks("perspective", c_chain) + "accept\n" +
                      ArchClicks("top", {{-3, 0, -2}, {-3, 0, -1}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), 0.2 * 3.5 * 2.5 + 0.2 * 1 * 2.5, 1e-9);
}

TEST(WallServer, SubtractingFromASelectedBoxLeavesTheDifference) {
    ServerHost h;
    WallSettings s;
    s.boolMode = 2;
    s.height = 1.0;
    WallOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A selected closed box x -1 .. 1, y 0.5 .. 1.5, z -0.5 .. 0.5 (volume 2), faces outwards.
    double const x0 = -1, x1 = 1, y0 = 0.5, y1 = 1.5, z0 = -0.5, z1 = 0.5;
    h.AddMesh({{x0, y0, z0},
               {x1, y0, z0},
               {x1, y1, z0},
               {x0, y1, z0},
               {x0, y0, z1},
               {x1, y0, z1},
               {x1, y1, z1},
               {x0, y1, z1}},
              {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
    h.SelectAll();
    ASSERT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), 2.0, 1e-12);
    // A centred wall 0.2 wide and 1 high across the box at x = 0 takes 0.2 * 1 * 0.5 away.
    ASSERT_TRUE(
        h.Run("activate WallTool\n" + ArchClicks("top", {{0, 0, -1}, {0, 0, 1}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), 2.0 - 0.2 * 1 * 0.5, 1e-6);
}

TEST(WallServer, WithNothingSelectedEveryBooleanModeKeepsTheWall) {
    // Nothing to add to, take from or cut: a flat wall or a solid one, it is written as it is.
    for (int depthType : {0, 1})
        for (int mode : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(depthType) + " " + std::to_string(mode));
            ServerHost h;
            WallSettings s;
            s.depthType = depthType;
            s.boolMode = mode;
            WallOptions(s);
            ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WallTool\n" + ArchClicks("top", c_chain) +
                              "accept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(faces.empty());
            if (depthType == 0) {
                ASSERT_EQ(faces.size(), 1u);
                EXPECT_NEAR(std::fabs(SrvGroundArea(faces[0].corners)), 0.2 * 3.5, 1e-9);
            } else {
                EXPECT_TRUE(ArchClosed(faces));
                EXPECT_NEAR(ArchVolume(faces), 0.2 * 3.5 * 2.5, 1e-9);
            }
            EXPECT_TRUE(h.host.Reports().empty());
        }
}

TEST(WallServer, PanelValues) {
    ServerHost h;
    WallOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WallTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_WallTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {{e_CtlBoolMode, -1, 4}, {e_CtlBoolMode, 6, 1}, {e_WallCtlSide, -1, 2},
                       {e_WallCtlSide, 4, 1},  {e_WallCtl2D3D, 3, 1}, {e_WallCtlSideSurf, 5, 1}};
    for (Case const& c : cases) {
        int v = c.value;
        EXPECT_EQ(SetWall(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetWall(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetWall(inst, c.id)), c.want);
    }
    // The preset pop-up always reads back -1.
    EXPECT_EQ(*static_cast<int*>(GetWall(inst, e_WallCtlWidthPreset)), -1);
    // A negative width is stored as its length.
    double w = -0.3;
    EXPECT_EQ(SetWall(inst, e_WallCtlWidth, &w), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetWall(inst, e_WallCtlWidth)), 0.3);
    // In 2D the height shows nothing.
    double height = 3.0;
    EXPECT_EQ(SetWall(inst, e_WallCtlHeight, &height), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetWall(inst, e_WallCtlHeight)), 3.0);
    int flat = 0;
    SetWall(inst, e_WallCtl2D3D, &flat);
    EXPECT_EQ(GetWall(inst, e_WallCtlHeight), nullptr);
    // The UV sizes show and take nothing while "Make UV Map" is off; a negative size is 0.
    int off = 0, on = 1;
    SetWall(inst, e_CtlMakeUV, &off);
    double u = -2.0;
    EXPECT_EQ(GetWall(inst, e_CtlRealWorld), nullptr);
    EXPECT_EQ(GetWall(inst, e_CtlUSize), nullptr);
    EXPECT_EQ(SetWall(inst, e_CtlUSize, &u), VH_XPSET_IGNORED);
    SetWall(inst, e_CtlMakeUV, &on);
    SetWall(inst, e_CtlRealWorld, &on);
    EXPECT_EQ(SetWall(inst, e_CtlUSize, &u), VH_XPSET_REFRESH);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(*static_cast<double*>(GetWall(inst, e_CtlUSize)), 0.0);
    EXPECT_EQ(SetWall(inst, 0x8099, &on), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

TEST(WallServer, AChainThatDoesNotTurnLiesOnItsSideLikeOneThatDoes) {
    // Straight, along a collinear run and turning as much each way: none has an orientation,
    // and each must still lie on the left of its travel (+z, heading +x) for "left", as the
    // turning chain of the test above does.
    struct Case {
        char const* name;
        std::vector<SrvVec> pts;
        double zLeft[2], zRight[2]; // the z range for "left" and for "right"
    } const cases[] = {
        {"straight", {{-1, 0, 0}, {1, 0, 0}}, {0, 0.2}, {-0.2, 0}},
        {"collinear run", {{-1, 0, 0}, {0.2, 0, 0}, {1, 0, 0}}, {0, 0.2}, {-0.2, 0}},
        {"balanced turns", {{-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 1.2}, {-0.2, 1}}};
    for (Case const& c : cases)
        for (SrvView const& v : c_srv_views)
            for (int side : {NetTool::e_SideLeft, NetTool::e_SideRight}) {
                SCOPED_TRACE(std::string(c.name) + " " + v.name + " side " + std::to_string(side));
                ServerHost h;
                WallSettings s;
                s.side = side;
                WallOptions(s);
                ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WallTool\n" + c_srv_calibrate +
                                  ArchClicks(v.name, c.pts) + "accept\n"));
                std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
                EXPECT_TRUE(ArchClosed(faces));
                // At the balanced chain's two right-angled corners the wall loses a square of
                // the width inside one and gains it outside the other.
                EXPECT_NEAR(ArchVolume(faces), 0.2 * WallPathLength(c.pts, false) * 2.5, 1e-9);
                ArchBox const b = ArchBounds(h.Points());
                double const* z = side == NetTool::e_SideLeft ? c.zLeft : c.zRight;
                EXPECT_NEAR(b.lo[2], z[0], 1e-9);
                EXPECT_NEAR(b.hi[2], z[1], 1e-9);
                EXPECT_NEAR(b.lo[0], -1, 1e-9);
                EXPECT_NEAR(b.hi[0], 1, 1e-9);
            }
}

// A solid wall of height 0 has no extent, one of 1e300 areas no number holds: nothing is
// written and the user is told why once, however often the chain is rebuilt.
TEST(WallServer, AHeightWithoutASoundShapeBuildsNothingAndSaysWhyOnce) {
    for (double height : {0.0, 1e300}) {
        SCOPED_TRACE(height);
        ServerHost h;
        WallSettings s;
        s.height = height;
        WallOptions(s);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run("activate WallTool\n" + ArchClicks("top", c_chain) + "accept\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        int told = 0;
        for (std::string const& r : h.host.Reports())
            if (r.find("error: A wall of height 0") != std::string::npos) ++told;
        EXPECT_EQ(told, 1);
    }
}
