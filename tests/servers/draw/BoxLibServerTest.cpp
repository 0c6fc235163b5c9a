// The box tool's library primitives driven end to end through the stand-in host: a 2D shape
// (an outline, an outline with a hole) filling the dragged rectangle and extruded by the depth
// into a closed solid, or left flat; a 3D shape stretched into the box; as polygons and as
// NURBS surfaces, in the top and the perspective view; rebuilds, cancel and a second edit; an
// empty library folder and a file that does not load writing nothing; and the library and size
// preset controls of the panel.

#include "LibShapeKit.h"
#include "SolidCheck.h"

#include "host/LwShapeLibrary.h"
#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/PrimOpt.h"
#include "servers/draw/BoxServer.h"
#include "servers/frame/LibServerKit.h"

namespace {

// Stores the box options before the tool is activated: corner mode, the boolean off.
void BoxLibOptions(int prim, int depthType, double depth, int geometry) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = depthType;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = depth;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Prim))) *v = prim;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Mode))) *v = 1;
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = geometry;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))) *v = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The rectangle of every test: corners (-1, 0, 0.5) and (1, 0, 1.5), 2 by 1 on the ground.
SrvVec const c_boxlib_from{-1, 0, 0.5};
SrvVec const c_boxlib_to{1, 0, 1.5};

std::string BoxLibDrag(char const* view) {
    return "drag " + std::string(view) + " " + SrvAt(c_boxlib_from) + " to " + SrvAt(c_boxlib_to) +
           " steps 4\n";
}

// The y range the built-in box of the same rectangle and depth takes: the library solids stand
// where it stands.
std::pair<double, double> BoxLibReferenceHeight(double depth) {
    ServerHost h;
    BoxLibOptions(0, 1, depth, 0);
    EXPECT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n" + BoxLibDrag("top") + "accept\n"));
    auto const b = SrvBounds(h.Points());
    return {b.first[1], b.second[1]};
}

// Checks a closed solid over the rectangle: outward faces of the volume, the rectangle's plan,
// the reference box's height.
void ExpectBoxLibSolid(ServerHost& h, double volume, std::pair<double, double> height) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), volume, 1e-9);
    auto const b = SrvBounds(h.Points());
    EXPECT_NEAR(b.first[0], -1, 1e-9);
    EXPECT_NEAR(b.second[0], 1, 1e-9);
    EXPECT_NEAR(b.first[2], 0.5, 1e-9);
    EXPECT_NEAR(b.second[2], 1.5, 1e-9);
    EXPECT_NEAR(b.first[1], height.first, 1e-9);
    EXPECT_NEAR(b.second[1], height.second, 1e-9);
}

} // namespace

TEST(BoxLibServer, A2DShapeFillsTheRectangleAndIsExtrudedByTheDepth) {
    auto const height = BoxLibReferenceHeight(0.5);
    struct Case {
        char const* name;
        std::string text;
        int faces;     // caps and walls
        double volume; // the shape's area in the unit square, times 2 by 1, times the depth
    } const cases[] = {
        {"triangle", LibShape2D({c_lib_triangle}), 2 + 3, 0.5 * 2 * 0.5},
        {"frame", LibShape2D(c_lib_frame), 2 + 8, 0.75 * 2 * 0.5},
    };
    for (Case const& c : cases)
        for (SrvView const& v : c_srv_views) {
            SCOPED_TRACE(std::string(c.name) + " " + v.name);
            ServerHost h;
            LibShapeRoot lib;
            lib.Put("ShapeLib2D", "a.s2d", c.text);
            lib.Use();
            BoxLibOptions(2, 1, 0.5, 0);
            ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n" + c_srv_calibrate +
                              BoxLibDrag(v.name) + "accept\n"));
            EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), std::size_t(c.faces));
            ExpectBoxLibSolid(h, c.volume, height);
            EXPECT_TRUE(h.host.Reports().empty());
        }
}

TEST(BoxLibServer, A2DShapeIn2DIsOneFlatFaceAndAsNurbsItsSurfaces) {
    {
        ServerHost h;
        LibShapeRoot lib;
        lib.Put("ShapeLib2D", "a.s2d", LibShape2D({c_lib_triangle}));
        lib.Use();
        BoxLibOptions(2, 0, 0.5, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n" + BoxLibDrag("top") + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_NEAR(std::fabs(SrvGroundArea(faces[0].corners)), 0.5 * 2, 1e-9);
        for (SrvVec const& p : faces[0].corners) EXPECT_NEAR(p[1], 0, 1e-9);
    }
    {
        ServerHost h;
        LibShapeRoot lib;
        lib.Put("ShapeLib2D", "a.s2d", LibShape2D({c_lib_triangle}));
        lib.Use();
        BoxLibOptions(2, 1, 0.5, 1);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n" + BoxLibDrag("top") + "accept\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        // Two caps and a wall on each of the three edges.
        EXPECT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 5u);
    }
}

TEST(BoxLibServer, A3DShapeIsStretchedIntoTheBox) {
    auto const height = BoxLibReferenceHeight(0.5);
    // The whole unit cube, and a block over the first half of its second axis (the rectangle's
    // height, z here): the volumes scale with the rectangle and the depth. The shape follows
    // the drag as the sizes' signs give it: dragged from the top left it stands upright, so
    // this drag up from the lower left turns its second axis downwards, from z 1.5.
    S3dFixtureShape half;
    S3dFixtureAddBox(half, {0, 0, 0}, {1, 0.5, 1});
    struct Case {
        char const* name;
        S3dFixtureShape shape;
        double volume;
        double zLow;
    } const cases[] = {{"cube", S3dFixtureCube(), 2 * 1 * 0.5, 0.5},
                       {"half", half, 2 * 0.5 * 0.5, 1.0}};
    for (Case const& c : cases)
        for (SrvView const& v : c_srv_views) {
            SCOPED_TRACE(std::string(c.name) + " " + v.name);
            ServerHost h;
            LibShapeRoot lib;
            lib.Put("ShapeLib3D", "a.s3d", S3dFixtureText(c.shape));
            lib.Use();
            BoxLibOptions(3, 1, 0.5, 0);
            ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n" + c_srv_calibrate +
                              BoxLibDrag(v.name) + "accept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_EQ(faces.size(), c.shape.polygons.size());
            EXPECT_TRUE(SrvClosed(faces));
            // The fixture's shapes face outwards in a right-handed frame: placed as the library
            // places every shape, they come out turned in the host's left-handed one.
            EXPECT_NEAR(SrvVolume(faces), -c.volume, 1e-9);
            auto const b = SrvBounds(h.Points());
            EXPECT_NEAR(b.first[0], -1, 1e-9);
            EXPECT_NEAR(b.second[0], 1, 1e-9);
            EXPECT_NEAR(b.first[2], c.zLow, 1e-9);
            EXPECT_NEAR(b.second[2], 1.5, 1e-9);
            EXPECT_NEAR(b.first[1], height.first, 1e-9);
            EXPECT_NEAR(b.second[1], height.second, 1e-9);
        }
}

TEST(BoxLibServer, RebuildsReplaceTheShapeAndCancelAndASecondEditWork) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Put("ShapeLib2D", "a.s2d", LibShape2D({c_lib_triangle}));
    lib.Use();
    BoxLibOptions(2, 1, 0.5, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\ndrag top " + SrvAt(c_boxlib_from) + " to " +
                      SrvAt(c_boxlib_to) + " steps 8\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 5u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(c_srv_calibrate + BoxLibDrag("perspective") + "accept\ndrag top " +
                      SrvAt({-3, 0, -2}) + " to " + SrvAt({-2, 0, -1}) + "\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 10u);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), 0.5 * 2 * 0.5 + 0.5 * 1 * 0.5, 1e-9);
}

TEST(BoxLibServer, AnEmptyFolderOrAFileThatDoesNotLoadWritesNothing) {
    for (int prim : {2, 3}) {
        SCOPED_TRACE(prim);
        {
            ServerHost h;
            LibShapeRoot lib;
            lib.Use();
            BoxLibOptions(prim, 1, 0.5, 0);
            ASSERT_TRUE(
                h.Run("new\nlayers 1\nactivate BoxTool\n" + BoxLibDrag("top") + "accept\n"));
            EXPECT_TRUE(h.Polygons().empty());
            EXPECT_TRUE(h.Points().empty());
        }
        {
            ServerHost h;
            LibShapeRoot lib;
            lib.Put(prim == 2 ? "ShapeLib2D" : "ShapeLib3D", prim == 2 ? "x.s2d" : "x.s3d",
                    "not a shape\n");
            lib.Use();
            BoxLibOptions(prim, 1, 0.5, 0);
            ASSERT_TRUE(
                h.Run("new\nlayers 1\nactivate BoxTool\n" + BoxLibDrag("top") + "accept\n"));
            EXPECT_TRUE(h.Polygons().empty());
        }
    }
}

TEST(BoxLibServer, PanelLibraryBlockChoosesTheShape) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Put("ShapeLib2D", "a.s2d", LibShape2D({c_lib_triangle}));
    lib.Put("ShapeLib2D", "b.s2d", LibShape2D(c_lib_frame));
    lib.Use();
    BoxLibOptions(0, 1, 0.5, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_BoxTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    // The freeze error shows only for a 2D shape; the size preset never shows a choice.
    EXPECT_EQ(GetBox(inst, e_CtlFreezeErr), nullptr);
    ASSERT_NE(GetBox(inst, e_CtlSizePreset), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetBox(inst, e_CtlSizePreset)), -1);
    int lib2d = 2;
    EXPECT_EQ(SetBox(inst, e_BoxCtlPrimitive, &lib2d), VH_XPSET_REFRESH);
    EXPECT_NE(GetBox(inst, e_CtlFreezeErr), nullptr);
    // The 2D library's folder and its two shapes.
    ASSERT_NE(GetBox(inst, c_server_lib_folder), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetBox(inst, c_server_lib_folder)), 0);
    int second = 1;
    EXPECT_EQ(SetBox(inst, c_server_lib_shape, &second), VH_XPSET_REFRESH);
    ASSERT_NE(GetBox(inst, c_server_lib_shape), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetBox(inst, c_server_lib_shape)), 1);
    // A shape index past the folder is not taken.
    int past = 5;
    EXPECT_EQ(SetBox(inst, c_server_lib_shape, &past), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetBox(inst, c_server_lib_shape)), 1);
    int zero = 0;
    EXPECT_EQ(SetBox(inst, c_server_lib_rows, &zero), VH_XPSET_REFRESH);
    ASSERT_NE(GetBox(inst, c_server_lib_rows), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetBox(inst, c_server_lib_rows)), 1);
    EXPECT_EQ(SetBox(inst, c_server_lib_thumbs, &zero), VH_XPSET_REFRESH);
    EXPECT_EQ(GetBox(inst, c_server_lib_thumbs), nullptr);
    // The other primitive's library: the 3D folder is empty.
    int lib3d = -1;
    EXPECT_EQ(SetBox(inst, e_BoxCtlPrimitive, &lib3d), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetBox(inst, e_BoxCtlPrimitive)), 3);
    EXPECT_EQ(GetBox(inst, e_CtlFreezeErr), nullptr);
    EXPECT_EQ(GetBox(inst, c_server_lib_rows), nullptr);
    r.callbacks->done(r.instance);

    // The shape chosen is the one the tool builds: the frame, with its hole.
    ASSERT_TRUE(h.Run("activate BoxTool\nset \"Primitive\" 2\nset \"Shape\" 1\n"));
    // The host's thumbnail and shape pop-ups list this tool's library.
    EXPECT_EQ(PopCnt_preset_F(nullptr), 2);
    ASSERT_NE(PopFnc_preset_F(nullptr, 1), nullptr);
    EXPECT_NE(std::string(PopFnc_preset_F(nullptr, 1)).find("b"), std::string::npos);
    ASSERT_TRUE(h.Run(BoxLibDrag("top") + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_EQ(faces.size(), 10u);
    EXPECT_NEAR(SrvVolume(faces), 0.75 * 2 * 0.5, 1e-9);
}

TEST(BoxLibServer, AShapesMaterialsReachTheHostSurfaces) {
    ServerHost h;
    LibShapeRoot lib;
    S3dFixtureShape cube = S3dFixtureCube();
    cube.materials = {"Oak"};
    cube.polMats.assign(cube.polygons.size(), 0);
    lib.Put("ShapeLib3D", "a.s3d", S3dFixtureText(cube));
    lib.Use();
    BoxLibOptions(3, 1, 0.5, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n" + BoxLibDrag("top") + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 6u);
    for (SrvPolygon const& f : faces) EXPECT_EQ(f.surface, "Oak");
}

TEST(BoxLibServer, ASizePresetChosenSetsTheBoxSides) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Use();
    BoxLibOptions(0, 1, 0.5, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate BoxTool\n" + BoxLibDrag("top")));
    EXPECT_EQ(boxsize_popupcount(nullptr), 2);
    EXPECT_EQ(boxsize_popupname(nullptr, 2), nullptr);
    // Save 3 by 2 as "Wide", go back to 1 by 1, choose the preset: a box 3 by 2 by 0.5.
    ASSERT_TRUE(h.Run("set \"Width\" 3\nset \"Height\" 2\nmodal\nset \"Enter Name\" \"Wide\"\n"
                      "end ok\nset \"Size Preset\" 0\n"));
    ASSERT_EQ(boxsize_popupcount(nullptr), 3);
    ASSERT_TRUE(h.Run("set \"Width\" 1\nset \"Height\" 1\nset \"Size Preset\" 0\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_NEAR(SrvVolume(faces), 3 * 2 * 0.5, 1e-9);
}
