// The box tool server driven end to end through the stand-in host: rectangles dragged in the
// top and the perspective view built as boxes, pyramids and flat rectangles, as polygons and as
// NURBS surfaces, closed and of the right volume; the automatic polygon boolean with a selected
// box; and its panel values.

#include "ServerHostKit.h"
#include "SolidCheck.h"

#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/draw/BoxServer.h"

namespace {

// Stores option values before the tool is activated (the activation reads the options files).
void BoxOptions(int depthType, double depth, int prim, int geometry, int boolMode) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = depthType;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = depth;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Prim))) *v = prim;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Mode))) *v = 1; // corner
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = geometry;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)))
        *v = boolMode;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The rectangle dragged in every test: corners (-1, 0, 0.5) and (1, 0, 1.5), 2 by 1.
SrvVec const c_from{-1, 0, 0.5};
SrvVec const c_to{1, 0, 1.5};

} // namespace

TEST(BoxServer, ARectangleDraggedInEachViewBecomesAClosedBoxOfItsVolume) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        BoxOptions(1, 0.5, 0, 0, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n" + c_srv_calibrate + "drag " +
                          std::string(v.name) + " " + SrvAt(c_from) + " to " + SrvAt(c_to) +
                          " steps 4\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 6u);
        EXPECT_TRUE(SrvClosed(faces));
        // Faces turned outwards: a positive volume.
        EXPECT_NEAR(SrvVolume(faces), 2 * 1 * 0.5, 1e-9);
        // The base is the dragged rectangle; the box stands on it by the depth.
        double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
        for (SrvVec const& p : h.Points())
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        EXPECT_NEAR(lo[0], -1, 1e-9);
        EXPECT_NEAR(hi[0], 1, 1e-9);
        EXPECT_NEAR(lo[2], 0.5, 1e-9);
        EXPECT_NEAR(hi[2], 1.5, 1e-9);
        EXPECT_NEAR(hi[1] - lo[1], 0.5, 1e-9);
        EXPECT_TRUE(lo[1] == 0 || hi[1] == 0);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

// A depth whose areas and volumes would overflow builds nothing; the user is told why once,
// however often the drag rebuilds, and a sound depth afterwards builds again.
TEST(BoxServer, ADepthBeyondAnyModelWritesNothingAndSaysWhyOnce) {
    ServerHost h;
    BoxOptions(1, 1e300, 0, 0, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\nexpect error \"nothing is written\"\n"
                      "drag top " +
                      SrvAt(c_from) + " to " + SrvAt(c_to) + " steps 4\n"));
    EXPECT_TRUE(h.Polygons().empty());
    EXPECT_TRUE(h.Points().empty());
    int told = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find("lies beyond 1e100") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);
}

TEST(BoxServer, PyramidFlatRectangleAndNurbs) {
    {
        ServerHost h;
        BoxOptions(1, 0.6, 1, 0, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\ndrag top " + SrvAt(c_from) + " to " +
                          SrvAt(c_to) + "\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 5u);
        EXPECT_TRUE(SrvClosed(faces));
        EXPECT_NEAR(std::fabs(SrvVolume(faces)), 2 * 1 * 0.6 / 3, 1e-9);
    }
    {
        ServerHost h;
        BoxOptions(0, 0.6, 0, 0, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\ndrag top " + SrvAt(c_from) + " to " +
                          SrvAt(c_to) + "\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_NEAR(std::fabs(SrvGroundArea(faces[0].corners)), 2.0, 1e-9);
    }
    {
        ServerHost h;
        BoxOptions(1, 0.5, 0, 1, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\ndrag top " + SrvAt(c_from) + " to " +
                          SrvAt(c_to) + "\naccept\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        EXPECT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 6u);
    }
}

TEST(BoxServer, RebuildsReplaceTheBoxAndCancelAndASecondEditWork) {
    ServerHost h;
    BoxOptions(1, 0.5, 0, 0, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\ndrag top " + SrvAt(c_from) + " to " +
                      SrvAt(c_to) + " steps 8\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 6u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(c_srv_calibrate + "drag perspective " + SrvAt(c_from) + " to " + SrvAt(c_to) +
                      "\naccept\ndrag top " + SrvAt({-3, 0, -2}) + " to " + SrvAt({-2, 0, -1}) +
                      "\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 12u);
    EXPECT_NEAR(std::fabs(SrvVolume(faces)), 1.0 + 0.5, 1e-9);
}

TEST(BoxServer, SubtractingFromASelectedBoxLeavesTheDifference) {
    ServerHost h;
    BoxOptions(1, 1.0, 0, 0, 2);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A selected closed box x -1 .. 1, y -0.25 .. 0.25, z 0.5 .. 1.5 (volume 1), its faces
    // turned outwards.
    double const x0 = -1, x1 = 1, y0 = -0.25, y1 = 0.25, z0 = 0.5, z1 = 1.5;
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
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_TRUE(SrvClosed(faces));
    ASSERT_NEAR(SrvVolume(faces), 1.0, 1e-12);
    // The new box, x 0 .. 2, z 0 .. 2, one unit deep from the ground plane, takes the part
    // x 0 .. 1 on its side of the ground plane away: 0.25.
    ASSERT_TRUE(h.Run("activate BoxTool\ndrag top " + SrvAt({0, 0, 0}) + " to " + SrvAt({2, 0, 2}) +
                      "\naccept\n"));
    faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), 0.75, 1e-6);
}

TEST(BoxServer, AnEmptyLayerTurnsTheBooleanOffAndPanelValuesWrap) {
    ServerHost h;
    BoxOptions(1, 0.5, 0, 0, 2);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n"));
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)), 0);
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_BoxTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {{e_BoxCtlPrimitive, 5, 1}, {e_BoxCtlPrimitive, -1, 3}};
    for (Case const& c : cases) {
        int v = c.value;
        EXPECT_EQ(SetBox(r.instance, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(*static_cast<int*>(GetBox(r.instance, c.id)), c.want);
    }
    // "Reduce" answers nothing while the boolean is off.
    EXPECT_EQ(GetBox(r.instance, e_CtlReduce), nullptr);
    // A negative U size is stored as 0, once the flags that show it are on.
    int on = 1;
    EXPECT_EQ(SetBox(r.instance, e_CtlMakeUV, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(SetBox(r.instance, e_CtlRealWorld, &on), VH_XPSET_REFRESH);
    double u = -2.0;
    EXPECT_EQ(SetBox(r.instance, e_CtlUSize, &u), VH_XPSET_REFRESH);
    ASSERT_NE(GetBox(r.instance, e_CtlUSize), nullptr);
    EXPECT_EQ(*static_cast<double*>(GetBox(r.instance, e_CtlUSize)), 0.0);
    // NURBS output: "Polygon Boolean" and the UV controls answer nothing.
    int nurbs = 1;
    EXPECT_EQ(SetBox(r.instance, e_CtlGeometryType, &nurbs), VH_XPSET_REFRESH);
    EXPECT_EQ(GetBox(r.instance, e_CtlBoolMode), nullptr);
    EXPECT_EQ(GetBox(r.instance, e_CtlMakeUV), nullptr);
    EXPECT_EQ(SetBox(r.instance, 0x8099, &nurbs), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

TEST(BoxServer, TheCentreTypedIntoThePanelMovesTheBox) {
    ServerHost h;
    BoxOptions(1, 0.5, 0, 0, 0);
    // Centre mode: the press is the centre; work-plane coordinates of the ground plane are
    // (x, z, y).
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\nset \"Base Mode\" 0\ndrag top " +
                      SrvAt({0, 0, 0}) + " to " + SrvAt({1, 0, 0.5}) +
                      "\nset \"Center\" 3 2 0\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), 2 * 1 * 0.5, 1e-9);
    auto const [lo, hi] = SrvBounds(h.Points());
    EXPECT_NEAR(lo[0], 2, 1e-9);
    EXPECT_NEAR(hi[0], 4, 1e-9);
    EXPECT_NEAR(lo[2], 1.5, 1e-9);
    EXPECT_NEAR(hi[2], 2.5, 1e-9);
}

TEST(BoxServer, TheSurfaceChosenInAPrimitivePanelGoesOnItsFaces) {
    struct Case {
        char const* tool;
        std::string before; // panel values the tool needs for a solid
        SrvVec from, to;
    } const cases[] = {{"BoxTool", "set \"\" 1\n", {0, 0, 0}, {1, 0, 1}},
                       {"CylinderTool", "set \"\" 1\n", {0, 0, 0}, {1, 0, 0}},
                       {"SphereTool", "", {0, 0, 0}, {1, 0, 0}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.tool);
        ServerHost h;
        BoxOptions(1, 0.5, 0, 0, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.Mesh().SurfaceIndex(h.Object(), "Default", true);
        h.Mesh().SurfaceIndex(h.Object(), "Brick", true);
        ASSERT_TRUE(h.Run("activate " + std::string(c.tool) + "\n" + c.before +
                          "set \"Surface\" 1\ndrag top " + SrvAt(c.from) + " to " + SrvAt(c.to) +
                          "\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(SrvClosed(faces));
        for (SrvPolygon const& f : faces) EXPECT_EQ(f.surface, "Brick");
    }
}

// A second drag before the accept, away from the first box's handles, draws a second box: the
// first stays as it was built, in every base mode and view. (The rotated mode takes the height
// from a press after the base's drag.)
TEST(BoxServer, ASecondDragAwayFromTheHandlesDrawsASecondBoxAndKeepsTheFirst) {
    struct Mode {
        int mode;
        std::string first, second; // the steps after the view name was put in for %
        double v1, v2;
    } const modes[] = {
        {0, "drag % " + SrvAt({0, 0, 1}) + " to " + SrvAt({1, 0, 1.5}) + "\n",
         "drag % " + SrvAt({3, 0, -1.5}) + " to " + SrvAt({3.5, 0, -1}) + "\n", 2 * 1 * 0.5,
         1 * 1 * 0.5},
        {1, "drag % " + SrvAt(c_from) + " to " + SrvAt(c_to) + "\n",
         "drag % " + SrvAt({2.5, 0, -2}) + " to " + SrvAt({3.5, 0, -1}) + "\n", 2 * 1 * 0.5,
         1 * 1 * 0.5},
        {2,
         "drag % " + SrvAt(c_from) + " to " + SrvAt({1, 0, 0.5}) + "\nclick % " + SrvAt(c_to) +
             "\n",
         "drag % " + SrvAt({2.5, 0, -2}) + " to " + SrvAt({3.5, 0, -2}) + "\nclick % " +
             SrvAt({3.5, 0, -1}) + "\n",
         2 * 1 * 0.5, 1 * 1 * 0.5},
    };
    auto in = [](std::string text, std::string const& view) {
        for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%'))
            text.replace(at, 1, view);
        return text;
    };
    for (SrvView const& v : c_srv_views)
        for (Mode const& m : modes) {
            SCOPED_TRACE(std::string(v.name) + " mode " + std::to_string(m.mode));
            ServerHost h;
            BoxOptions(1, 0.5, 0, 0, 0);
            if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Mode))) *p = m.mode;
            ASSERT_TRUE(SaveOptions(options, g_opt));
            ASSERT_TRUE(
                h.Run("new\nlayers 1\nactivate BoxTool\n" + c_srv_calibrate + in(m.first, v.name)));
            std::vector<SrvPolygon> const first = h.Polygons(VH_TYPE_FACE);
            ASSERT_EQ(first.size(), 6u);
            ASSERT_NEAR(SrvVolume(first), m.v1, 1e-9);
            auto const [lo1, hi1] = SrvBounds(h.Points());
            ASSERT_TRUE(h.Run(in(m.second, v.name) + "accept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_EQ(faces.size(), 12u);
            std::vector<SrvPolygon> const a(faces.begin(), faces.begin() + 6);
            std::vector<SrvPolygon> const b(faces.begin() + 6, faces.end());
            EXPECT_TRUE(SrvClosed(a));
            EXPECT_TRUE(SrvClosed(b));
            EXPECT_NEAR(SrvVolume(a), m.v1, 1e-9);
            EXPECT_NEAR(SrvVolume(b), m.v2, 1e-9);
            // The first box where it was built.
            std::vector<SrvVec> pa;
            for (SrvPolygon const& f : a) pa.insert(pa.end(), f.corners.begin(), f.corners.end());
            auto const [lo, hi] = SrvBounds(pa);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(lo[k], lo1[k], 1e-9);
                EXPECT_NEAR(hi[k], hi1[k], 1e-9);
            }
        }
}
