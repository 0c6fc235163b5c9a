// The cylinder tool server driven end to end through the stand-in host: circles dragged in the
// top and the perspective view built as cylinders, cones and tubes, as polygons and as NURBS
// surfaces, closed and of the volume of their polygon form; the automatic polygon boolean with a
// selected box; and its panel values.

#include "ServerHostKit.h"
#include "SolidCheck.h"

#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/draw/CylinderServer.h"
#include "tool/construct/CircTool.h"

#include <cmath>
#include <numbers>

namespace {

struct CylOptions {
    int depthType = 1;
    double depth = 0.5;
    int prim = 0;
    int geometry = 0;
    int boolMode = 0;
    int sides = 4;
    double offset = 0.0;
    int mode = 0;
};

// Stores option values before the tool is activated (the activation reads the options files).
void CylSetOptions(CylOptions const& o) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = o.depthType;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = o.depth;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Prim))) *v = o.prim;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Mode))) *v = o.mode;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Sides))) *v = o.sides;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Offset)))
        *v = o.offset;
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = o.geometry;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)))
        *v = o.boolMode;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The area of the regular n-gon inscribed in the circle of radius r.
double CylNgonArea(int n, double r) {
    return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n);
}

// The circle dragged in most tests: centre (0, 0, 1), radius 1 along X, on the ground plane.
SrvVec const c_cyl_centre{0, 0, 1};
SrvVec const c_cyl_rim{1, 0, 1};

std::string CylDrag(std::string const& view, SrvVec const& from, SrvVec const& to) {
    return "drag " + view + " " + SrvAt(from) + " to " + SrvAt(to) + " steps 4\n";
}

// The bounds of the host mesh's points: low corner, high corner.
std::pair<SrvVec, SrvVec> CylBounds(std::vector<SrvVec> const& pts) {
    SrvVec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (SrvVec const& p : pts)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    return {lo, hi};
}

} // namespace

TEST(CylinderServer, ACircleDraggedInEachViewBecomesAClosedCylinderOfItsVolume) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        CylSetOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CylinderTool\n" + c_srv_calibrate +
                          CylDrag(v.name, c_cyl_centre, c_cyl_rim) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(SrvClosed(faces));
        // Faces turned outwards: a positive volume, that of the 16-sided prism.
        EXPECT_NEAR(SrvVolume(faces), CylNgonArea(16, 1.0) * 0.5, 1e-9);
        // The base is the dragged circle on the ground plane; the cylinder stands on it.
        auto const [lo, hi] = CylBounds(h.Points());
        EXPECT_NEAR(lo[0], -1, 1e-9);
        EXPECT_NEAR(hi[0], 1, 1e-9);
        EXPECT_NEAR(lo[2], 0, 1e-9);
        EXPECT_NEAR(hi[2], 2, 1e-9);
        EXPECT_NEAR(hi[1] - lo[1], 0.5, 1e-9);
        EXPECT_TRUE(lo[1] == 0 || hi[1] == 0);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(CylinderServer, ConesTubesFlatDisksAndNurbsHaveTheirPolygonForms) {
    struct Case {
        char const* name;
        CylOptions opt;
        double volume; // of the polygon form, 0 for a flat disk
        double area;   // of a flat disk
    } const cases[] = {
        {"cone", {1, 0.6, 1, 0, 0, 4, 0.0, 0}, CylNgonArea(16, 1.0) * 0.6 / 3, 0},
        {"tube inside",
         {1, 0.5, 2, 0, 0, 4, -0.5, 0},
         (CylNgonArea(16, 1.0) - CylNgonArea(16, 0.5)) * 0.5,
         0},
        {"tube outside",
         {1, 0.5, 2, 0, 0, 2, 0.5, 0},
         (CylNgonArea(8, 1.5) - CylNgonArea(8, 1.0)) * 0.5,
         0},
        {"2D disk", {0, 0.5, 0, 0, 0, 4, 0.0, 0}, 0, CylNgonArea(16, 1.0)},
        {"3D of depth 0 is flat", {1, 0.0, 0, 0, 0, 4, 0.0, 0}, 0, CylNgonArea(16, 1.0)},
        {"diameter mode", {1, 0.5, 0, 0, 0, 4, 0.0, 1}, CylNgonArea(16, 0.5) * 0.5, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        CylSetOptions(c.opt);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CylinderTool\n" +
                          CylDrag("top", c_cyl_centre, c_cyl_rim) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        if (c.volume > 0) {
            EXPECT_TRUE(SrvClosed(faces));
            EXPECT_NEAR(SrvVolume(faces), c.volume, 1e-9);
        } else {
            ASSERT_EQ(faces.size(), 1u);
            EXPECT_NEAR(std::fabs(SrvGroundArea(faces[0].corners)), c.area, 1e-9);
            for (SrvVec const& p : h.Points()) EXPECT_NEAR(p[1], 0.0, 1e-12);
        }
    }
    {
        SCOPED_TRACE("nurbs");
        ServerHost h;
        CylSetOptions({1, 0.5, 0, 1, 0, 4, 0.0, 0});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CylinderTool\n" +
                          CylDrag("top", c_cyl_centre, c_cyl_rim) + "accept\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        EXPECT_FALSE(h.Polygons(VH_TYPE_WSUR).empty());
    }
}

TEST(CylinderServer, RebuildsReplaceTheCylinderAndCancelAndASecondEditWork) {
    ServerHost h;
    CylSetOptions({});
    ASSERT_TRUE(
        h.Run("new\nlayers 1\nactivate CylinderTool\n" + CylDrag("top", c_cyl_centre, c_cyl_rim)));
    // Only the last of the rebuilds stays.
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), CylNgonArea(16, 1.0) * 0.5, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(c_srv_calibrate + CylDrag("perspective", c_cyl_centre, c_cyl_rim) +
                      "accept\n" + CylDrag("top", {-4, 0, -3}, {-3.5, 0, -3}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), (CylNgonArea(16, 1.0) + CylNgonArea(16, 0.5)) * 0.5, 1e-9);
}

TEST(CylinderServer, SubtractingFromASelectedBoxLeavesTheDifference) {
    ServerHost h;
    CylSetOptions({1, 1.0, 0, 0, 2, 4, 0.0, 0});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A selected closed box x -2 .. 2, y -0.25 .. 0.25, z -2 .. 2 (volume 8), faces outwards.
    double const x0 = -2, x1 = 2, y0 = -0.25, y1 = 0.25, z0 = -2, z1 = 2;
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
    ASSERT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), 8.0, 1e-12);
    // The cylinder of radius 1 about the Y axis, one unit deep from the ground plane, takes its
    // 16-gon prism out of the half of the box on its side: 0.25 deep.
    ASSERT_TRUE(
        h.Run("activate CylinderTool\n" + CylDrag("top", {0, 0, 0}, {1, 0, 0}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), 8.0 - CylNgonArea(16, 1.0) * 0.25, 1e-6);
}

TEST(CylinderServer, PanelValuesWrapShowWhereTheyApplyAndRadiiRebuild) {
    ServerHost h;
    CylSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CylinderTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_CylinderTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    auto const geti = [&](unsigned long id) {
        int const* v = static_cast<int*>(GetCylinder(r.instance, id));
        return v != nullptr ? *v : -100;
    };
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {{e_CylCtlPrimitive, 4, 1}, {e_CylCtlPrimitive, -1, 2},
                       {e_CylCtlBaseMode, 5, 1},  {e_CylCtlBaseMode, -1, 3},
                       {e_CylCtlBaseMode, 0, 0},  {e_CylCtl2D3D, 3, 1},
                       {e_CylCtlSides, 0, 1},     {e_CylCtlSides, -7, 1},
                       {e_CylCtlSides, 6, 6},     {e_CtlGeometryType, 2, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetCylinder(r.instance, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(geti(c.id), c.want);
        // The value passed in is written back where it was raised.
        if (c.id == e_CylCtlSides) {
            EXPECT_EQ(v, c.want);
        }
    }
    int base = 5;
    ASSERT_EQ(SetCylinder(r.instance, e_CylCtlBaseMode, &base), VH_XPSET_REFRESH);
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Mode)), 1);
    EXPECT_EQ(static_cast<st_CylinderData*>(r.instance)->tool->Mode(), 1);
    // "Offset" only for the tube; the radii and the depth only once the tool is phased.
    int prim = 0;
    SetCylinder(r.instance, e_CylCtlPrimitive, &prim);
    EXPECT_EQ(GetCylinder(r.instance, e_CylCtlOffset), nullptr);
    prim = 2;
    SetCylinder(r.instance, e_CylCtlPrimitive, &prim);
    EXPECT_NE(GetCylinder(r.instance, e_CylCtlOffset), nullptr);
    EXPECT_EQ(GetCylinder(r.instance, e_CylCtlRadiusA), nullptr);
    EXPECT_EQ(GetCylinder(r.instance, e_CylCtlRadiusB), nullptr);
    EXPECT_EQ(GetCylinder(r.instance, e_CylCtlDepth), nullptr);
    EXPECT_EQ(GetCylinder(r.instance, e_CylCtlCenter), nullptr);
    EXPECT_EQ(GetCylinder(r.instance, e_CtlReduce), nullptr);
    EXPECT_EQ(SetCylinder(r.instance, 0x8003, &prim), VH_XPSET_IGNORED);
    EXPECT_EQ(SetCylinder(r.instance, 0x800F, &prim), VH_XPSET_IGNORED);
    // NURBS output: no boolean, no sides.
    int nurbs = 1;
    SetCylinder(r.instance, e_CtlGeometryType, &nurbs);
    EXPECT_EQ(GetCylinder(r.instance, e_CtlBoolMode), nullptr);
    EXPECT_EQ(GetCylinder(r.instance, e_CylCtlSides), nullptr);
    r.callbacks->done(r.instance);
}

TEST(CylinderServer, TheRadiusTypedIntoThePanelRebuildsAndAnEllipseHasBothRadii) {
    ServerHost h;
    CylSetOptions({1, 0.5, 0, 0, 0, 4, 0.0, 3});
    ASSERT_TRUE(
        h.Run("new\nlayers 1\nactivate CylinderTool\n" + CylDrag("top", c_cyl_centre, c_cyl_rim)));
    // The panel shows the first radius the drag set and takes the second one typed in.
    ASSERT_TRUE(h.Run("set \"Radius B\" 0.5\n"));
    ASSERT_TRUE(h.Run("accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    // The 16-gon squeezed to half its width along the second axis.
    EXPECT_NEAR(SrvVolume(faces), CylNgonArea(16, 1.0) * 0.5 * 0.5, 1e-9);
    auto const [lo, hi] = CylBounds(h.Points());
    EXPECT_NEAR(hi[0] - lo[0], 2.0, 1e-9);
    EXPECT_NEAR(hi[2] - lo[2], 1.0, 1e-9);
}

// The solid tools given the same positive depth all put it on one side of the work plane: on
// the ground plane in both views, the solid stands on the plane and rises along +Y.
TEST(CylinderServer, TheDepthRisesOnTheSameSideAsTheBoxPyramidAndArcSection) {
    struct Case {
        char const* name;
        std::string activate; // option steps and the activation
        std::string draw;     // in the view named %
    } const cases[] = {
        {"box", "set \"Primitive\" 0\n", "drag % " + SrvAt({-1, 0, 0}) + " to " + SrvAt({1, 0, 1})},
        {"pyramid", "set \"Primitive\" 1\n",
         "drag % " + SrvAt({-1, 0, 0}) + " to " + SrvAt({1, 0, 1})},
        {"cylinder", "", "drag % " + SrvAt({0, 0, 0}) + " to " + SrvAt({1, 0, 0})},
        {"arc section", "",
         "drag % " + SrvAt({0, 0, 0}) + " to " + SrvAt({1, 0, 0}) + " steps 4\nclick % " +
             SrvAt({0, 0, 1})},
    };
    char const* const tools[] = {"BoxTool", "BoxTool", "CylinderTool", "ArcSectionTool"};
    for (SrvView const& v : c_srv_views)
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            Case const& c = cases[i];
            SCOPED_TRACE(std::string(v.name) + " " + c.name);
            ServerHost h;
            CylSetOptions({1, 0.5, 0, 0, 0, 4, 0.0, 0});
            if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Mode))) *m = 1;
            if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Mode))) *m = 2;
            ASSERT_TRUE(SaveOptions(options, g_opt));
            std::string draw = c.draw;
            for (std::size_t at = draw.find('%'); at != std::string::npos; at = draw.find('%'))
                draw.replace(at, 1, v.name);
            ASSERT_TRUE(h.Run("new\nlayers 1\nactivate " + std::string(tools[i]) + "\n" +
                              c_srv_calibrate + c.activate + draw + "\naccept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(faces.empty());
            EXPECT_TRUE(SrvClosed(faces));
            EXPECT_GT(SrvVolume(faces), 0.0);
            auto const [lo, hi] = SrvBounds(h.Points());
            EXPECT_NEAR(lo[1], 0.0, 1e-9);
            EXPECT_NEAR(hi[1], 0.5, 1e-9);
        }
}

// A box drawn with the box tool, then a cylinder inside its base set to subtract with the
// box's own depth: the cylinder's prism comes out of the whole depth of the box (in the top
// view: a press in the perspective view over the box lands on its top face).
TEST(CylinderServer, ACylinderWithTheBoxsDepthSubtractedCutsTheBox) {
    ServerHost h;
    CylSetOptions({1, 1.0, 0, 0, 0, 4, 0.0, 0});
    if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Mode))) *m = 1;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\ndrag top " + SrvAt({-2, 0, -2}) + " to " +
                      SrvAt({2, 0, 2}) + "\naccept\n"));
    ASSERT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), 16.0, 1e-9);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate CylinderTool\nset \"Polygon Boolean\" 2\n" +
                      CylDrag("top", {0, 0, 0}, {1, 0, 0}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), 16.0 - CylNgonArea(16, 1.0), 1e-6);
    auto const [lo, hi] = SrvBounds(h.Points());
    EXPECT_NEAR(lo[1], 0.0, 1e-9);
    EXPECT_NEAR(hi[1], 1.0, 1e-9);
}
