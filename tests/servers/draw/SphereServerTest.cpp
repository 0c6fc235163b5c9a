// The sphere tool server driven end to end through the stand-in host: circles dragged in the top
// and the perspective view built as spheres and ellipsoids, closed and of the volume of their
// polygon form; the automatic polygon boolean with a selected box; and its panel values.

#include "ServerHostKit.h"
#include "SolidCheck.h"

#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/draw/SphereServer.h"

#include <cmath>
#include <numbers>

namespace {

// Stores option values before the tool is activated (the activation reads the options files).
void SphSetOptions(int sides, int mode, int geometry, int boolMode) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_Sides))) *v = sides;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_Mode))) *v = mode;
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = geometry;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)))
        *v = boolMode;
    // The sphere's third semi-axis follows the tool's depth when it is not 0.
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

SrvVec const c_sph_centre{0, 0, 1};
SrvVec const c_sph_rim{1, 0, 1};

std::string SphDrag(std::string const& view, SrvVec const& from, SrvVec const& to) {
    return "drag " + view + " " + SrvAt(from) + " to " + SrvAt(to) + " steps 4\n";
}

} // namespace

TEST(SphereServer, ACircleDraggedInEachViewBecomesAClosedSphereAboutItsCentre) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        SphSetOptions(3, 0, 0, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate SphereTool\n" + c_srv_calibrate +
                          SphDrag(v.name, c_sph_centre, c_sph_rim) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(SrvClosed(faces));
        EXPECT_NEAR(SrvVolume(faces), LatLongSphereVolume(3, 1, 1, 1), 1e-9);
        // Every corner lies on the unit sphere about the dragged centre.
        for (SrvVec const& p : h.Points()) EXPECT_NEAR(SrvDist(p, c_sph_centre), 1.0, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(SphereServer, EllipsoidsRebuildsCancelAndNurbs) {
    {
        SCOPED_TRACE("ellipse with a second radius typed in");
        ServerHost h;
        SphSetOptions(2, 3, 0, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate SphereTool\n" +
                          SphDrag("top", c_sph_centre, c_sph_rim) + "set \"Radius B\" 0.5\n"));
        ASSERT_TRUE(h.Run("accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_TRUE(SrvClosed(faces));
        EXPECT_NEAR(SrvVolume(faces), LatLongSphereVolume(2, 1, 0.5, 0.5), 1e-9);
    }
    {
        SCOPED_TRACE("cancel and a second edit");
        ServerHost h;
        SphSetOptions(2, 0, 0, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate SphereTool\n" +
                          SphDrag("top", c_sph_centre, c_sph_rim) + "cancel\n"));
        EXPECT_TRUE(h.Polygons().empty());
        ASSERT_TRUE(h.Run(SphDrag("top", c_sph_centre, c_sph_rim) + "accept\n" +
                          SphDrag("top", {5, 0, 5}, {5.5, 0, 5}) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_TRUE(SrvClosed(faces));
        EXPECT_NEAR(SrvVolume(faces),
                    LatLongSphereVolume(2, 1, 1, 1) + LatLongSphereVolume(2, 0.5, 0.5, 0.5), 1e-9);
    }
    {
        SCOPED_TRACE("nurbs");
        ServerHost h;
        SphSetOptions(2, 0, 1, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate SphereTool\n" +
                          SphDrag("top", c_sph_centre, c_sph_rim) + "accept\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        EXPECT_FALSE(h.Polygons(VH_TYPE_WSUR).empty());
    }
}

TEST(SphereServer, SubtractingFromASelectedBoxLeavesTheDifference) {
    ServerHost h;
    SphSetOptions(2, 0, 0, 2);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A selected closed box x 0 .. 3, y -3 .. 3, z -3 .. 3 (volume 108), faces outwards; the
    // unit sphere about the origin takes its half on the x > 0 side away.
    double const x0 = 0, x1 = 3, y0 = -3, y1 = 3, z0 = -3, z1 = 3;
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
    ASSERT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), 108.0, 1e-12);
    ASSERT_TRUE(h.Run("activate SphereTool\n" + SphDrag("top", {0, 0, 0}, {0, 0, 1}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), 108.0 - LatLongSphereVolume(2, 1, 1, 1) / 2, 1e-6);
}

TEST(SphereServer, PanelValuesWrapAndShowWhereTheyApply) {
    ServerHost h;
    SphSetOptions(2, 0, 0, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate SphereTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_SphereTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {{e_SphCtlBaseMode, 5, 1},   {e_SphCtlBaseMode, -1, 3},
                       {e_SphCtlSides, 0, 1},      {e_SphCtlSides, 5, 5},
                       {e_CtlGeometryType, -1, 1}, {e_CtlGeometryType, 0, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetSphere(r.instance, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetSphere(r.instance, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetSphere(r.instance, c.id)), c.want);
        EXPECT_EQ(v, c.id == e_SphCtlSides ? c.want : c.value);
    }
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_Mode)), 3);
    // Unphased: no radii, no depth, no centre; "Reduce" is not a control of this panel.
    EXPECT_EQ(GetSphere(r.instance, e_SphCtlRadiusA), nullptr);
    EXPECT_EQ(GetSphere(r.instance, e_SphCtlRadiusB), nullptr);
    EXPECT_EQ(GetSphere(r.instance, e_SphCtlDepth), nullptr);
    EXPECT_EQ(GetSphere(r.instance, e_SphCtlCenter), nullptr);
    int one = 1;
    EXPECT_EQ(SetSphere(r.instance, e_CtlReduce, &one), VH_XPSET_IGNORED);
    EXPECT_EQ(SetSphere(r.instance, 0x8016, &one), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}
