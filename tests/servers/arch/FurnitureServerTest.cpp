// The furniture tool server driven end to end through the stand-in host: a library shape written
// into a temporary library folder, scaled into the box of a rectangle dragged in the top and the
// perspective view and the tool's depth, as polygons or as one shape instance; rectangles too
// thin, shapes that do not load and an empty library place nothing; rebuilds, cancel and a
// second edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "S3dFixture.h"

#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/arch/FurnitureServer.h"

namespace {

struct FurnitureLibrary {
    S3dFixtureLibrary lib{"furniture"};

    void Put(char const* file, std::string const& text) const {
        lib.Write(std::string("ShapeLibFurniture/F/") + file, text);
    }
    // The library as the options' preset path, drawn by corner, 0.8 deep.
    void Use(int instances = 0) const {
        GlobalOpt& g = g_opt.m_obj->Global();
        if (int* t = ServerTagInt(static_cast<Tag*>(&g.TagM(GlobalOpt::e_PresetPathType)))) *t = 1;
        g.SetPresetPath(lib.Root().c_str());
        options.m_obj->SetInt32(2040, instances);
        if (int* v = ServerTagInt(ServerOptTag(Opt::e_FurnitureMode))) *v = 1;
        if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = 1;
        if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = 0.8;
        ASSERT_TRUE(SaveOptions(options, g_opt));
    }
};

// A table: a top slab over four legs, in the unit box.
std::string FurnitureTable() {
    S3dFixtureShape s;
    S3dFixtureAddBox(s, {0, 0, 0.9}, {1, 1, 1});
    for (double x : {0.0, 0.9})
        for (double y : {0.0, 0.9}) S3dFixtureAddBox(s, {x, y, 0}, {x + 0.1, y + 0.1, 0.9});
    s.dim = {1, 1, 1};
    return S3dFixtureText(s);
}

std::string FurnitureDrag(char const* view, SrvVec const& a, SrvVec const& b) {
    return "drag " + std::string(view) + " " + SrvAt(a) + " to " + SrvAt(b) + " steps 4\n";
}

} // namespace

TEST(FurnitureServer, TheShapeIsScaledIntoTheDraggedBox) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        FurnitureLibrary lib;
        lib.Put("table.s3d", FurnitureTable());
        lib.Use();
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate FurnitureTool\n" + c_srv_calibrate +
                          FurnitureDrag(v.name, {-1, 0, 0.5}, {1, 0, 1.5}) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 30u);
        EXPECT_TRUE(ArchClosed(faces));
        // The table is 2 by 1 and 0.8 high: its top a tenth of the height, its legs a tenth of
        // each side.
        double const top = 2 * 1 * 0.08;
        double const legs = 4 * 0.2 * 0.1 * 0.72;
        // Negative in the host's left-handed frame, as the element's (see there).
        EXPECT_NEAR(ArchVolume(faces), -(top + legs), 1e-9);
        ArchBox const b = ArchBounds(h.Points());
        EXPECT_NEAR(b.lo[0], -1, 1e-9);
        EXPECT_NEAR(b.hi[0], 1, 1e-9);
        EXPECT_NEAR(b.lo[2], 0.5, 1e-9);
        EXPECT_NEAR(b.hi[2], 1.5, 1e-9);
        EXPECT_NEAR(b.lo[1], 0, 1e-9);
        EXPECT_NEAR(b.hi[1], 0.8, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(FurnitureServer, AsAShapeInstanceTheFurnitureIsOneInstancePolygon) {
    ServerHost h;
    FurnitureLibrary lib;
    lib.Put("table.s3d", FurnitureTable());
    lib.Use(1);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate FurnitureTool\n" +
                      FurnitureDrag("top", {-1, 0, 0.5}, {1, 0, 1.5}) + "accept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    EXPECT_EQ(h.Polygons(VH_TYPE_SHP3).size(), 1u);
}

TEST(FurnitureServer, ThinRectanglesBrokenShapesAndEmptyLibrariesPlaceNothing) {
    struct Case {
        char const* name;
        char const* file; // null: an empty library
        SrvVec to;
    } const cases[] = {{"no width", "table", {-1, 0, 1.5}},
                       {"no height", "table", {1, 0, 0.5}},
                       {"a shape that does not load", "broken", {1, 0, 1.5}},
                       {"an empty library", nullptr, {1, 0, 1.5}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        FurnitureLibrary lib;
        if (c.file != nullptr && std::string(c.file) == "table")
            lib.Put("table.s3d", FurnitureTable());
        if (c.file != nullptr && std::string(c.file) == "broken")
            lib.Put("broken.s3d", "shape library 3D version 4\n0\n0\n1 1 1\n");
        lib.Use();
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate FurnitureTool\n" +
                          FurnitureDrag("top", {-1, 0, 0.5}, c.to) + "accept\n"));
        EXPECT_TRUE(h.Polygons().empty());
        EXPECT_TRUE(h.Points().empty());
        // No message, and none repeated at every build.
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(FurnitureServer, RebuildsReplaceTheFurnitureAndCancelAndASecondEditWork) {
    ServerHost h;
    FurnitureLibrary lib;
    lib.Put("table.s3d", FurnitureTable());
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate FurnitureTool\n" +
                      FurnitureDrag("top", {-1, 0, 0.5}, {1, 0, 1.5})));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 30u);
    // A typed width rebuilds the one table.
    ASSERT_TRUE(h.Run("set \"Width\" 3\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 30u);
    ArchBox const wide = ArchBounds(h.Points());
    EXPECT_NEAR(wide.hi[0] - wide.lo[0], 3, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(FurnitureDrag("top", {-1, 0, 0.5}, {1, 0, 1.5}) + "accept\n" +
                      FurnitureDrag("top", {-3, 0, -2}, {-2, 0, 0}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_EQ(faces.size(), 60u);
    EXPECT_TRUE(ArchClosed(faces));
}

TEST(FurnitureServer, PanelValues) {
    ServerHost h;
    FurnitureLibrary lib;
    lib.Put("table.s3d", FurnitureTable());
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_FurnitureTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    // "Base Mode" wraps into its three modes: 4 is "Corner".
    struct Case {
        int value, want;
    } const modes[] = {{4, 1}, {-1, 2}, {0, 0}};
    for (Case const& c : modes) {
        int v = c.value;
        EXPECT_EQ(SetFurniture(inst, e_FurnCtlBaseMode, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(*static_cast<int*>(GetFurniture(inst, e_FurnCtlBaseMode)), c.want);
    }
    int on = 1;
    EXPECT_EQ(SetFurniture(inst, e_FurnCtlShowDim, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetFurniture(inst, e_FurnCtlShowDim)), 1);
    EXPECT_EQ(SetFurniture(inst, c_arch_ctl_instances, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(ArchShapeInstances(), 1);
    double w = 2.5;
    EXPECT_EQ(SetFurniture(inst, e_FurnCtlWidth, &w), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetFurniture(inst, e_FurnCtlWidth)), 2.5);
    // No rectangle yet: no centre.
    EXPECT_EQ(GetFurniture(inst, e_FurnCtlCenter), nullptr);
    EXPECT_EQ(SetFurniture(inst, 0x8099, &on), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

TEST(FurnitureServer, TheAlternateButtonKeepsTheFurnitureAndTheLayersAreReadOnlyWhenChanged) {
    ServerHost h;
    FurnitureLibrary lib;
    lib.Put("table.s3d", FurnitureTable());
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // Something in the layer: an empty model is read again at every build.
    h.AddPolygon(VH_TYPE_FACE, {{5, 0, 5}, {6, 0, 5}, {6, 0, 6}});
    ASSERT_TRUE(
        h.Run("activate FurnitureTool\n" + FurnitureDrag("top", {-1, 0, 0.5}, {1, 0, 1.5})));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("set \"Height\" 1.5\n"));
    EXPECT_FALSE(h.host.Log().Matching("tool.build").empty());
    EXPECT_TRUE(h.host.Log().Matching("pointScan").empty());
    // A press with the alternate button keeps the table; a cancel drops only the new edit.
    ASSERT_TRUE(h.Run("click top " + SrvAt({3, 0, 3}) + " alternate\n"));
    EXPECT_GE(h.Polygons(VH_TYPE_FACE).size(), 1 + 30u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1 + 30u);
}

// A second drag before the accept, away from the first table's handles, draws a second table;
// the first stays as it was built.
TEST(FurnitureServer, ASecondDragAwayFromTheHandlesDrawsASecondTableAndKeepsTheFirst) {
    ServerHost h;
    FurnitureLibrary lib;
    lib.Put("table.s3d", FurnitureTable());
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate FurnitureTool\n" +
                      FurnitureDrag("top", {-1, 0, 0.5}, {1, 0, 1.5})));
    std::vector<SrvPolygon> const first = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(first.size(), 30u);
    ASSERT_TRUE(h.Run(FurnitureDrag("top", {3, 0, -2.5}, {5, 0, -1.5}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 60u);
    std::vector<SrvPolygon> const one(faces.begin(), faces.begin() + 30);
    std::vector<SrvPolygon> const two(faces.begin() + 30, faces.end());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(one[i].corners, first[i].corners);
    EXPECT_TRUE(ArchClosed(two));
    EXPECT_NEAR(ArchVolume(two), ArchVolume(one), 1e-9);
    ArchBox const box = ArchBounds(two);
    EXPECT_NEAR(box.lo[0], 3, 1e-9);
    EXPECT_NEAR(box.hi[0], 5, 1e-9);
    EXPECT_NEAR(box.lo[2], -2.5, 1e-9);
    EXPECT_NEAR(box.hi[2], -1.5, 1e-9);
}
