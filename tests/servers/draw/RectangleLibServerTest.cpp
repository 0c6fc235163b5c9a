// The rectangle tool's library primitives driven end to end through the stand-in host: a 1D and
// a 2D shape scaled into the dragged rectangle in the top and the perspective view; rebuilds,
// cancel and a second edit; an empty library folder and a file that does not load writing
// nothing; a shape cut into selected polygons; the library controls of the panel; and a size
// preset saved and chosen again, which sets the rectangle's sides.

#include "LibShapeKit.h"

#include "host/LwShapeLibrary.h"
#include "options/PrimOpt.h"
#include "options/RectObjOpt.h"
#include "servers/frame/LibServerKit.h"
#include "servers/draw/RectangleServer.h"

#include <algorithm>
#include <array>

namespace {

// Corner mode, the primitive, the boolean off; stored before the tool is activated.
void RectLibOptions(int prim) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Mode))) *v = 1;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Prim))) *v = prim;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean))) *v = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

std::string RectLibDrag(char const* view, SrvVec const& from, SrvVec const& to) {
    return "drag " + std::string(view) + " at " + std::to_string(from[0]) + " " +
           std::to_string(from[1]) + " " + std::to_string(from[2]) + " to at " +
           std::to_string(to[0]) + " " + std::to_string(to[1]) + " " + std::to_string(to[2]) +
           " steps 4\n";
}

// The rectangle of most tests: 2 by 1 on the ground, corners (-1, 0, 0.5) and (1, 0, 1.5).
SrvVec const c_rectlib_from{-1, 0, 0.5};
SrvVec const c_rectlib_to{1, 0, 1.5};

// Where the shape's unit square lands in that rectangle: (u, v) to (-1 + 2u, 0, 1.5 - v). The
// shape follows the drag as the box tool's shapes do: dragged from the top left it stands
// upright, so this drag up from the lower left runs its second axis down from the top edge.
SrvVec RectLibAt(double u, double v) {
    return {-1 + 2 * u, 0, 1.5 - v};
}

double RectLibNearest(SrvCurve const& c, SrvVec const& p) {
    double best = 1e300;
    for (SrvVec const& s : c.samples) best = std::min(best, SrvDist(s, p));
    return best;
}

} // namespace

TEST(RectangleLibServer, A2DShapeIsScaledIntoTheRectangle) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        LibShapeRoot lib;
        lib.Put("ShapeLib2D", "a.s2d", LibShape2D(c_lib_frame));
        lib.Use();
        RectLibOptions(2);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" + c_srv_calibrate +
                          RectLibDrag(v.name, c_rectlib_from, c_rectlib_to) + "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 2u);
        // The outline on the rectangle's border, the hole its middle half.
        struct Loop {
            std::vector<std::array<double, 2>> corners;
            double area;
        } const loops[] = {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2.0},
                           {{{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}}, 0.5}};
        for (std::size_t k = 0; k < 2; ++k) {
            SrvCurve const& c = curves[k];
            EXPECT_TRUE(c.closed);
            EXPECT_EQ(c.segments, 4);
            for (auto const& uv : loops[k].corners)
                EXPECT_LT(RectLibNearest(c, RectLibAt(uv[0], uv[1])), 1e-9);
            EXPECT_NEAR(std::fabs(SrvGroundArea(c.samples)), loops[k].area, 1e-9);
            for (SrvVec const& s : c.samples) EXPECT_NEAR(s[1], 0, 1e-9);
        }
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(RectangleLibServer, A1DShapeRunsAlongTheRectangle) {
    ServerHost h;
    LibShapeRoot lib;
    // A roof line: up to the middle of the top, down to the far end.
    lib.Put("ShapeLib1D", "a.s1d", LibShape1D({{0, 0}, {0.5, 1}, {1, 0}}));
    lib.Use();
    RectLibOptions(1);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" +
                      RectLibDrag("top", c_rectlib_from, c_rectlib_to) + "accept\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    SrvCurve const& c = curves[0];
    EXPECT_FALSE(c.closed);
    EXPECT_EQ(c.segments, 2);
    EXPECT_LT(SrvDist(c.start, RectLibAt(0, 0)), 1e-9);
    EXPECT_LT(SrvDist(c.end, RectLibAt(1, 0)), 1e-9);
    EXPECT_LT(RectLibNearest(c, RectLibAt(0.5, 1)), 1e-9);
    EXPECT_NEAR(c.length, 2 * std::hypot(1.0, 1.0), 1e-9);
}

TEST(RectangleLibServer, OrientHVTurnsTheShapeOntoTheOtherSide) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Put("ShapeLib1D", "a.s1d", LibShape1D({{0, 0}, {0.5, 1}, {1, 0}}));
    lib.Use();
    RectLibOptions(1);
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_OrientHV))) *v = 1;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" +
                      RectLibDrag("top", c_rectlib_from, c_rectlib_to) + "accept\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    // Turned by a right angle: along the 1 long side, its height across the 2 wide one.
    SrvCurve const& c = curves[0];
    EXPECT_LT(SrvDist(c.start, {1, 0, 1.5}), 1e-9);
    EXPECT_LT(SrvDist(c.end, {1, 0, 0.5}), 1e-9);
    EXPECT_LT(RectLibNearest(c, {-1, 0, 1}), 1e-9);
    EXPECT_NEAR(c.length, 2 * std::hypot(0.5, 2.0), 1e-9);
    // Back to the default for the tests that follow in this process.
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_OrientHV))) *v = 0;
}

TEST(RectangleLibServer, RebuildsReplaceTheShapeAndCancelAndASecondEditWork) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Put("ShapeLib2D", "a.s2d", LibShape2D({c_lib_triangle}));
    lib.Use();
    RectLibOptions(2);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" +
                      RectLibDrag("top", c_rectlib_from, c_rectlib_to)));
    EXPECT_EQ(h.Curves().size(), 1u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Curves().empty());
    ASSERT_TRUE(h.Run(c_srv_calibrate + RectLibDrag("perspective", c_rectlib_from, c_rectlib_to) +
                      "accept\n" + RectLibDrag("top", {-3, 0, -2}, {-2, 0, -1}) + "accept\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 2u);
    double area = 0;
    for (SrvCurve const& c : curves) {
        EXPECT_TRUE(c.closed);
        EXPECT_EQ(c.segments, 3);
        area += std::fabs(SrvGroundArea(c.samples));
    }
    // Half of each rectangle: 2 by 1, then 1 by 1.
    EXPECT_NEAR(area, 1.0 + 0.5, 1e-9);
}

TEST(RectangleLibServer, AnEmptyFolderOrAFileThatDoesNotLoadWritesNothing) {
    for (int prim : {1, 2}) {
        SCOPED_TRACE(prim);
        for (bool broken : {false, true}) {
            ServerHost h;
            LibShapeRoot lib;
            if (broken)
                lib.Put(prim == 1 ? "ShapeLib1D" : "ShapeLib2D", prim == 1 ? "x.s1d" : "x.s2d",
                        "not a shape\n");
            lib.Use();
            RectLibOptions(prim);
            ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" +
                              RectLibDrag("top", c_rectlib_from, c_rectlib_to) + "accept\n"));
            EXPECT_TRUE(h.Curves().empty());
            EXPECT_TRUE(h.Points().empty());
        }
    }
}

TEST(RectangleLibServer, PanelLibraryBlockChoosesTheShape) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Put("ShapeLib2D", "a.s2d", LibShape2D({c_lib_triangle}));
    lib.Put("ShapeLib2D", "b.s2d", LibShape2D(c_lib_frame));
    lib.Use();
    RectLibOptions(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_Rectangle(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    // The rectangle page has no shapes: nothing to show in the block.
    EXPECT_EQ(GetRectangle(inst, c_server_lib_rows), nullptr);
    ASSERT_NE(GetRectangle(inst, e_CtlSizePreset), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetRectangle(inst, e_CtlSizePreset)), -1);
    int lib2d = 2;
    EXPECT_EQ(SetRectangle(inst, e_RectangleCtlPrimitive, &lib2d), VH_XPSET_REFRESH);
    int second = 1;
    EXPECT_EQ(SetRectangle(inst, c_server_lib_shape, &second), VH_XPSET_REFRESH);
    ASSERT_NE(GetRectangle(inst, c_server_lib_shape), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetRectangle(inst, c_server_lib_shape)), 1);
    int zero = 0;
    EXPECT_EQ(SetRectangle(inst, c_server_lib_rows, &zero), VH_XPSET_REFRESH);
    ASSERT_NE(GetRectangle(inst, c_server_lib_rows), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetRectangle(inst, c_server_lib_rows)), 1);
    // The freeze error applies to a shape cut into polygons only.
    EXPECT_EQ(GetRectangle(inst, e_CtlFreezeErr), nullptr);
    // The 1D library is empty.
    int lib1d = -2;
    EXPECT_EQ(SetRectangle(inst, e_RectangleCtlPrimitive, &lib1d), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetRectangle(inst, e_RectangleCtlPrimitive)), 1);
    EXPECT_EQ(GetRectangle(inst, c_server_lib_rows), nullptr);
    r.callbacks->done(r.instance);

    // The shape chosen is the one the tool writes: the frame, two loops.
    ASSERT_TRUE(h.Run("activate RectangleTool\nset \"Primitive\" 2\nset \"Shape\" 1\n"));
    // The host's thumbnail and shape pop-ups list this tool's library.
    EXPECT_EQ(PopCnt_preset_F(nullptr), 2);
    ASSERT_NE(PopFnc_preset_F(nullptr, 1), nullptr);
    EXPECT_NE(std::string(PopFnc_preset_F(nullptr, 1)).find("b"), std::string::npos);
    ASSERT_TRUE(h.Run(RectLibDrag("top", c_rectlib_from, c_rectlib_to) + "accept\n"));
    EXPECT_EQ(h.Curves().size(), 2u);
}

TEST(RectangleLibServer, AShapeCutsSelectedPolygonsWithoutLosingArea) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Put("ShapeLib2D", "a.s2d", LibShape2D({c_lib_triangle}));
    lib.Use();
    RectLibOptions(2);
    // A selected square face 4 by 4 under the rectangle; the boolean cuts into polygons.
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean))) *v = 1;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurPolBoolean))) *v = 1;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{-2, 0, -1}, {2, 0, -1}, {2, 0, 3}, {-2, 0, 3}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate RectangleTool\n" +
                      RectLibDrag("top", c_rectlib_from, c_rectlib_to) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_GE(faces.size(), 2u);
    double area = 0;
    bool triangle = false;
    for (SrvPolygon const& f : faces) {
        area += std::fabs(SrvGroundArea(f.corners));
        if (std::fabs(std::fabs(SrvGroundArea(f.corners)) - 1.0) < 1e-9) triangle = true;
    }
    EXPECT_NEAR(area, 16, 1e-9);
    EXPECT_TRUE(triangle);
}

TEST(RectangleLibServer, ASizePresetChosenSetsTheRectanglesSides) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Use();
    RectLibOptions(0);
    // No presets yet: the pop-up holds the save and open entries; saving 3 by 2 as "Big".
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" +
                      RectLibDrag("top", c_rectlib_from, c_rectlib_to)));
    EXPECT_EQ(rectsize_popupcount(nullptr), 2);
    EXPECT_EQ(rectsize_popupname(nullptr, 2), nullptr);
    EXPECT_EQ(rectsize_popupname(nullptr, -1), nullptr);
    ASSERT_TRUE(h.Run("set \"Width\" 3\nset \"Height\" 2\nmodal\nset \"Enter Name\" \"Big\"\n"
                      "end ok\nset \"Size Preset\" 0\n"));
    ASSERT_EQ(rectsize_popupcount(nullptr), 3);
    ASSERT_NE(rectsize_popupname(nullptr, 0), nullptr);
    EXPECT_NE(std::string(rectsize_popupname(nullptr, 0)).find("Big"), std::string::npos);
    // Back to 1 by 1, then the preset: the rectangle takes 3 by 2 from its corner.
    ASSERT_TRUE(h.Run("set \"Width\" 1\nset \"Height\" 1\nset \"Size Preset\" 0\naccept\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NEAR(std::fabs(SrvGroundArea(curves[0].samples)), 6, 1e-9);
    EXPECT_LT(RectLibNearest(curves[0], {-1, 0, 0.5}), 1e-9);
    EXPECT_LT(RectLibNearest(curves[0], {2, 0, 2.5}), 1e-9);
}

// A corner dragged with the constraint runs along the diagonal of the library shape's own size
// (2 by 1 here) from the opposite corner, not along a square's: while the rectangle is drawn,
// and when its corner handle is dragged again.
TEST(RectangleLibServer, AConstrainedCornerDragKeepsTheShapesProportions) {
    ServerHost h;
    LibShapeRoot lib;
    // The unit square outline of a shape captured 2 wide and 1 high.
    std::string shape = LibShape2D({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    shape.replace(shape.find("\n1 1 0\n"), 7, "\n2 1 0\n");
    lib.Put("ShapeLib2D", "wide.s2d", shape);
    lib.Use();
    RectLibOptions(2);
    // The outline's extent on the ground: x from, x to, z from, z to.
    auto extent = [&h] {
        std::array<double, 4> e{1e300, -1e300, 1e300, -1e300};
        std::vector<SrvCurve> const curves = h.Curves();
        EXPECT_EQ(curves.size(), 1u);
        for (SrvCurve const& c : curves)
            for (SrvVec const& p : c.samples) {
                e[0] = std::min(e[0], p[0]);
                e[1] = std::max(e[1], p[0]);
                e[2] = std::min(e[2], p[2]);
                e[3] = std::max(e[3], p[2]);
            }
        return e;
    };
    auto expectExtent = [&](std::array<double, 4> const& want) {
        std::array<double, 4> const e = extent();
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(e[k], want[k], 1e-9) << k;
        EXPECT_NEAR((e[1] - e[0]) / (e[3] - e[2]), 2.0, 1e-9);
    };
    // From (-1, 0.5) towards (3, 1.6): the cursor, (4, 1.1) from the first corner, is taken to
    // the diagonal (2, 1), which it meets 9.1 / 5 along.
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n"
                      "drag top at -1 0 0.5 to at 3 0 1.6 steps 4 constrain\n"));
    expectExtent({-1, 2.64, 0.5, 2.32});
    // The corner handle dragged towards (0, 4): (1, 3.5) from the opposite corner, 5.5 / 5 along
    // the same diagonal.
    ASSERT_TRUE(h.Run("drag top at 2.64 0 2.32 to at 0 0 4 steps 4 constrain\naccept\n"));
    expectExtent({-1, 1.2, 0.5, 1.6});
}
