// The window-and-door tool server driven end to end through the stand-in host: library window
// and door shapes fitted into an opening drawn on a selected wall in the front and the
// perspective view, the opening drilled through the wall at the rectangle's size while the wall
// stays closed; layers, rotation, drill modes, shape instances, folders without shapes,
// rebuilds that read the layer once, cancel and a second edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"
#include "S3dFixture.h"
#include "SimGlobals.h"

#include "cell/Tag.h"
#include "library/CShapeLibrary.h"
#include "objects/arch/WinDoorObj.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/WinDoorServer.h"

#include <map>

namespace {

constexpr double c_wd_depth = 0.3;
constexpr double c_wd_shape_depth = 0.1;

// A frame shape: a box over the unit opening, one unit deep behind it, on its own surface.
S3dFixtureShape WinDoorFixtureShape(char const* surface) {
    S3dFixtureShape s;
    S3dFixtureAddBox(s, {0, 0, -1}, {1, 1, 0});
    s.outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    s.dim = {1, 1, c_wd_shape_depth};
    s.materials = {surface};
    s.polMats.assign(s.polygons.size(), 0);
    return s;
}

// The library: one window frame and one door leaf, each alone in its folder.
struct WinDoorLib {
    S3dFixtureLibrary lib{"windoor_server"};
    WinDoorLib() {
        lib.Write("ShapeLibWindow/Frames/w.s3d", S3dFixtureText(WinDoorFixtureShape("wframe")));
        lib.Write("ShapeLibDoor/Leaves/d.s3d", S3dFixtureText(WinDoorFixtureShape("dleaf")));
    }
    std::string const& Root() const { return lib.Root(); }
};

void WinDoorOptions(std::string const& root, int drill = 1) {
    GlobalOpt& g = g_opt.m_obj->Global();
    *ServerTagInt(ServerOptSetTag(Opt::e_Global, GlobalOpt::e_PresetPathType)) = 1;
    g.SetPresetPath(root.c_str());
    OptLeg& leg = *options.m_obj;
    leg.SetInt32(WinDoorLeg::c_drillMode, drill);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

std::map<std::string, std::vector<SrvPolygon>> WinDoorBySurface(ServerHost& h) {
    std::map<std::string, std::vector<SrvPolygon>> out;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) out[f.surface].push_back(f);
    return out;
}

SrvVec const c_wd_wall_lo{-2, 0, 0};
SrvVec const c_wd_wall_hi{2, 3, c_wd_depth};
SrvVec const c_wd_from{-0.5, 1, 0};
SrvVec const c_wd_to{0.5, 2.2, 0};

std::string WinDoorDrag(char const* view) {
    return "drag " + std::string(view) + " " + SrvAt(c_wd_from) + " to " + SrvAt(c_wd_to) +
           " steps 4\n";
}

void WinDoorStart(ServerHost& h, SrvVec const& lo = c_wd_wall_lo, SrvVec const& hi = c_wd_wall_hi) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ArchAddBox(h, lo, hi);
    h.SelectAll();
}

double WinDoorWallVolume() {
    return 4 * 3 * c_wd_depth;
}

ArchBox WinDoorBounds(std::vector<SrvPolygon> const& faces) {
    std::vector<SrvVec> pts;
    for (SrvPolygon const& f : faces) pts.insert(pts.end(), f.corners.begin(), f.corners.end());
    return ArchBounds(pts);
}

// The wall with the opening of the rectangle drilled through: closed, of the wall's volume
// less the opening's, and no wall point inside the rectangle.
void WinDoorCheckDrilled(std::vector<SrvPolygon> const& wall, int through, SrvVec const& from,
                         SrvVec const& to, double volume) {
    ASSERT_FALSE(wall.empty());
    EXPECT_TRUE(ArchClosed(wall));
    double area = 1;
    for (int k = 0; k < 3; ++k)
        if (k != through) area *= std::fabs(to[k] - from[k]);
    EXPECT_NEAR(ArchVolume(wall), volume - area * c_wd_depth, 1e-6);
    for (SrvPolygon const& f : wall)
        for (SrvVec const& q : f.corners) {
            bool inside = true;
            for (int k = 0; k < 3; ++k)
                if (k != through)
                    inside = inside && q[k] > std::min(from[k], to[k]) + 1e-9 &&
                             q[k] < std::max(from[k], to[k]) - 1e-9;
            EXPECT_FALSE(inside);
        }
}

// A placed shape: closed, filling the rectangle, as deep as the shape into the wall from the
// face the rectangle lies on.
void WinDoorCheckShape(std::vector<SrvPolygon> const& shape, int through, SrvVec const& from,
                       SrvVec const& to, double into) {
    ASSERT_FALSE(shape.empty());
    EXPECT_TRUE(ArchClosed(shape));
    ArchBox const b = WinDoorBounds(shape);
    double area = 1;
    for (int k = 0; k < 3; ++k) {
        if (k == through) {
            EXPECT_NEAR(b.lo[k], std::min(from[k], from[k] + into), 1e-9);
            EXPECT_NEAR(b.hi[k], std::max(from[k], from[k] + into), 1e-9);
            continue;
        }
        area *= std::fabs(to[k] - from[k]);
        EXPECT_NEAR(b.lo[k], std::min(from[k], to[k]), 1e-9) << k;
        EXPECT_NEAR(b.hi[k], std::max(from[k], to[k]), 1e-9) << k;
    }
    EXPECT_NEAR(ArchVolume(shape), area * c_wd_shape_depth, 1e-9);
}

std::string WinDoorRun(ServerHost& h, WinDoorLib const& lib, std::string const& steps,
                       int drill = 1) {
    WinDoorOptions(lib.Root(), drill);
    WinDoorStart(h);
    EXPECT_TRUE(h.Run("activate WinDoorTool\n" + steps));
    return {};
}

} // namespace

TEST(WinDoorServer, AShapeIsFittedIntoTheOpeningDrawnInEachViewAndTheWallIsDrilled) {
    WinDoorLib lib;
    {
        // A wall facing the front view, its front face z = 0.
        ServerHost h;
        WinDoorRun(h, lib, WinDoorDrag("front") + "accept\n");
        auto const parts = WinDoorBySurface(h);
        ASSERT_EQ(parts.size(), 2u);
        WinDoorCheckDrilled(parts.at("Default"), 2, c_wd_from, c_wd_to, WinDoorWallVolume());
        WinDoorCheckShape(parts.at("wframe"), 2, c_wd_from, c_wd_to, c_wd_shape_depth);
        EXPECT_TRUE(h.host.Reports().empty());
    }
    for (char const* view : {"top", "perspective"}) {
        // A slab under the top and the perspective view, its top face y = 0.
        SCOPED_TRACE(view);
        ServerHost h;
        WinDoorOptions(lib.Root());
        WinDoorStart(h, {-2, -c_wd_depth, -1.5}, {2, 0, 1.5});
        SrvVec const from{-0.5, 0, -0.6}, to{0.5, 0, 0.6};
        ASSERT_TRUE(h.Run("activate WinDoorTool\n" + c_srv_calibrate + "drag " + view + " " +
                          SrvAt(from) + " to " + SrvAt(to) + " steps 4\naccept\n"));
        auto const parts = WinDoorBySurface(h);
        ASSERT_EQ(parts.size(), 2u);
        WinDoorCheckDrilled(parts.at("Default"), 1, from, to, 4 * 3 * c_wd_depth);
        WinDoorCheckShape(parts.at("wframe"), 1, from, to, -c_wd_shape_depth);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(WinDoorServer, LayersPlaceWindowAndDoorShapesAndOnlyLayerOneWhileLayersAreOff) {
    WinDoorLib lib;
    // Layer 2 a door, layer 3 a window again (the layers as the panel names them).
    std::string const layers =
        "set \"Enable Layers\" 1\n"
        "set \"Layers\" \"2\"\nset \"Active Layer\" 1\nset \"Library Type\" \"door\"\n"
        "set \"Layers\" \"3\"\nset \"Active Layer\" 1\n";
    {
        ServerHost h;
        WinDoorRun(h, lib, layers + WinDoorDrag("front") + "accept\n");
        auto const parts = WinDoorBySurface(h);
        ASSERT_EQ(parts.size(), 3u);
        WinDoorCheckShape(parts.at("dleaf"), 2, c_wd_from, c_wd_to, c_wd_shape_depth);
        // Layers 0 and 2 both hold the window frame: two frames in the same place.
        EXPECT_EQ(parts.at("wframe").size(), 12u);
        EXPECT_NEAR(ArchVolume(parts.at("wframe")), 2 * c_wd_shape_depth * 1.2, 1e-9);
        WinDoorCheckDrilled(parts.at("Default"), 2, c_wd_from, c_wd_to, WinDoorWallVolume());
    }
    {
        // Turning the layers off goes back to layer 1 alone: no other layer is built.
        ServerHost h;
        WinDoorRun(h, lib,
                   layers + "set \"Enable Layers\" 0\n" + WinDoorDrag("front") + "accept\n");
        auto const parts = WinDoorBySurface(h);
        ASSERT_EQ(parts.size(), 2u);
        WinDoorCheckShape(parts.at("wframe"), 2, c_wd_from, c_wd_to, c_wd_shape_depth);
        EXPECT_EQ(options.m_obj->Int32(WinDoorLeg::c_layer), 0);
        EXPECT_EQ(options.m_obj->Int32(WinDoorLeg::c_active + 4), 0);
        EXPECT_EQ(options.m_obj->Int32(WinDoorLeg::c_active + 8), 0);
    }
    {
        // Flags left on in the options count only while the layers are enabled.
        ServerHost h;
        WinDoorOptions(lib.Root());
        OptLeg& leg = *options.m_obj;
        leg.SetInt32(WinDoorLeg::c_enableLayers, 0);
        leg.SetInt32(WinDoorLeg::c_active + 8, 1);
        leg.SetInt32(WinDoorLeg::c_libType + 8, 1);
        ASSERT_TRUE(SaveOptions(options, g_opt));
        WinDoorStart(h);
        ASSERT_TRUE(h.Run("activate WinDoorTool\n" + WinDoorDrag("front") + "accept\n"));
        auto const parts = WinDoorBySurface(h);
        EXPECT_EQ(parts.count("dleaf"), 0u);
        EXPECT_EQ(parts.count("wframe"), 1u);
    }
}

TEST(WinDoorServer, DrillModesInstancesAndRotation) {
    WinDoorLib lib;
    {
        // Drill mode "off": the shape is placed, no wall polygon changes.
        ServerHost h;
        WinDoorRun(h, lib, WinDoorDrag("front") + "accept\n", 0);
        auto const parts = WinDoorBySurface(h);
        EXPECT_EQ(parts.at("Default").size(), 6u);
        EXPECT_NEAR(ArchVolume(parts.at("Default")), WinDoorWallVolume(), 1e-12);
        WinDoorCheckShape(parts.at("wframe"), 2, c_wd_from, c_wd_to, c_wd_shape_depth);
    }
    {
        // Shape instances: one instance polygon instead of the shape's faces.
        ServerHost h;
        WinDoorRun(h, lib, "set \"Shape Instances\" 1\n" + WinDoorDrag("front") + "accept\n");
        auto const parts = WinDoorBySurface(h);
        EXPECT_EQ(parts.count("wframe"), 0u);
        std::size_t instances = 0;
        for (SrvPolygon const& p : h.Polygons())
            if (p.type != VH_TYPE_FACE) ++instances;
        EXPECT_EQ(instances, 1u);
        WinDoorCheckDrilled(parts.at("Default"), 2, c_wd_from, c_wd_to, WinDoorWallVolume());
    }
    {
        // Four quarter turns bring the layer back; each turn is built.
        ServerHost h;
        WinDoorRun(h, lib, "button \"Rotate Shape 90\"\n" + WinDoorDrag("front"));
        EXPECT_EQ(options.m_obj->Int32(WinDoorLeg::c_turns), 1);
        WinDoorCheckShape(WinDoorBySurface(h).at("wframe"), 2, c_wd_from, c_wd_to,
                          c_wd_shape_depth);
        ASSERT_TRUE(h.Run("button \"Rotate Shape 90\"\nbutton \"Rotate Shape 90\"\n"
                          "button \"Rotate Shape 90\"\naccept\n"));
        EXPECT_EQ(options.m_obj->Int32(WinDoorLeg::c_turns), 0);
        WinDoorCheckShape(WinDoorBySurface(h).at("wframe"), 2, c_wd_from, c_wd_to,
                          c_wd_shape_depth);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(WinDoorServer, FoldersWithoutShapesAndShapeIndexesBeyondTheFolder) {
    {
        // An empty folder, or a file that does not load: nothing placed, nothing drilled.
        S3dFixtureLibrary bad{"windoor_bad"};
        bad.Write("ShapeLibWindow/Broken/w.s3d", "not a shape\n");
        ServerHost h;
        WinDoorOptions(bad.Root());
        WinDoorStart(h);
        ASSERT_TRUE(h.Run("activate WinDoorTool\n" + WinDoorDrag("front") + "accept\n"));
        auto const parts = WinDoorBySurface(h);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts.at("Default").size(), 6u);
        EXPECT_TRUE(h.host.Reports().empty());
    }
    {
        // Two frames: the current index 3 is wrapped to 1 and kept.
        WinDoorLib lib;
        lib.lib.Write("ShapeLibWindow/Frames/w2.s3d",
                      S3dFixtureText(WinDoorFixtureShape("wframe2")));
        ServerHost h;
        WinDoorOptions(lib.Root());
        options.m_obj->LibOptions(WinDoorLeg::c_window)->fileIndex = 3;
        ASSERT_TRUE(SaveOptions(options, g_opt));
        WinDoorStart(h);
        ASSERT_TRUE(h.Run("activate WinDoorTool\n" + WinDoorDrag("front") + "accept\n"));
        EXPECT_EQ(options.m_obj->LibOptions(WinDoorLeg::c_window)->fileIndex, 1);
        auto const parts = WinDoorBySurface(h);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts.count("Default"), 1u);
    }
}

TEST(WinDoorServer, RebuildsReadTheLayerOnceAndCancelAndASecondEditWork) {
    WinDoorLib lib;
    ServerHost h;
    WinDoorRun(h, lib, "");
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(WinDoorDrag("front")));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 5u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    // One shape and one opening: every build undid the one before.
    auto parts = WinDoorBySurface(h);
    WinDoorCheckShape(parts.at("wframe"), 2, c_wd_from, c_wd_to, c_wd_shape_depth);
    WinDoorCheckDrilled(parts.at("Default"), 2, c_wd_from, c_wd_to, WinDoorWallVolume());
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(h.Polygons().size(), 6u);
    ASSERT_TRUE(h.Run(c_srv_calibrate + WinDoorDrag("front") + "accept\n"));
    parts = WinDoorBySurface(h);
    WinDoorCheckShape(parts.at("wframe"), 2, c_wd_from, c_wd_to, c_wd_shape_depth);
    WinDoorCheckDrilled(parts.at("Default"), 2, c_wd_from, c_wd_to, WinDoorWallVolume());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(WinDoorServer, PanelValues) {
    WinDoorLib lib;
    ServerHost h;
    WinDoorRun(h, lib, "");
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_WinDoorTool(VH_TOOL_VERSION, &SimGlobals::Access, &r, nullptr),
              VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {{e_WinDoorCtlDrillMode, -1, 2}, {e_WinDoorCtlDrillMode, 4, 1},
                       {e_WinDoorCtlGrid, -1, 2},      {e_WinDoorCtlInstances, 3, 1},
                       {e_WinDoorCtlInstances, 0, 0},  {e_WinDoorCtlEnableLayers, 1, 1},
                       {e_WinDoorCtlLayer, -1, 2},     {e_WinDoorCtlLayerActive, 1, 1},
                       {e_WinDoorCtlLibType, 3, 1},    {e_WinDoorCtlShowDim, 1, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetWinDoorPanel(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetWinDoorPanel(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetWinDoorPanel(inst, c.id)), c.want);
    }
    // The drill depth and the grid value apply in their modes "user" and "UCS" only.
    double depth = 0.2;
    EXPECT_EQ(GetWinDoorPanel(inst, e_WinDoorCtlDrillDepth), nullptr);
    EXPECT_EQ(SetWinDoorPanel(inst, e_WinDoorCtlDrillDepth, &depth), VH_XPSET_IGNORED);
    int user = 2;
    SetWinDoorPanel(inst, e_WinDoorCtlDrillMode, &user);
    EXPECT_EQ(SetWinDoorPanel(inst, e_WinDoorCtlDrillDepth, &depth), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetWinDoorPanel(inst, e_WinDoorCtlDrillDepth)), 0.2);
    EXPECT_NE(GetWinDoorPanel(inst, e_WinDoorCtlGridValue), nullptr); // grid mode 2 above
    // With the layers off the layer controls show nothing and layer 1 is current.
    int off = 0;
    EXPECT_EQ(SetWinDoorPanel(inst, e_WinDoorCtlEnableLayers, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetWinDoorPanel(inst, e_WinDoorCtlLayer), nullptr);
    EXPECT_EQ(GetWinDoorPanel(inst, e_WinDoorCtlLayerActive), nullptr);
    EXPECT_EQ(WinDoorLayer(), 0);
    // Layer 1's library: one frame; a "Shape" beyond it is kept in the tag but not made current.
    ASSERT_NE(GetWinDoorPanel(inst, e_WinDoorCtlShape), nullptr);
    int window = 0;
    SetWinDoorPanel(inst, e_WinDoorCtlLibType, &window);
    int shape = 4;
    EXPECT_EQ(SetWinDoorPanel(inst, e_WinDoorCtlShape, &shape), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetWinDoorPanel(inst, e_WinDoorCtlShape)), 0);
    auto* d = static_cast<st_WinDoorData*>(inst);
    EXPECT_EQ(d->libs[0]->TagC(BShapeLibrary::e_FileIndex).Int(), 4);
    // The frame is a single closed volume: its offset shows.
    ASSERT_NE(GetWinDoorPanel(inst, e_WinDoorCtlOffset), nullptr);
    double offset = 0.05;
    EXPECT_EQ(SetWinDoorPanel(inst, e_WinDoorCtlOffset, &offset), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(options.m_obj->Double(WinDoorLeg::c_offset), 0.05);
    // The UV controls on the wall's record; a negative size is 0.
    int on = 1;
    SetWinDoorPanel(inst, e_CtlMakeUV, &on);
    SetWinDoorPanel(inst, e_CtlRealWorld, &on);
    double u = -1;
    EXPECT_EQ(SetWinDoorPanel(inst, e_CtlUSize, &u), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetWinDoorPanel(inst, e_CtlUSize)), 0.0);
    // No centre without a rectangle.
    EXPECT_EQ(GetWinDoorPanel(inst, e_WinDoorCtlCenter), nullptr);
    EXPECT_EQ(SetWinDoorPanel(inst, 0x80ff, &on), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

TEST(WinDoorServer, AQuarterTurnOrTheCrossOrientationTurnsTheShapeInTheOpening) {
    // A shape filling the lower half of its opening: upright it covers the rectangle's lower
    // half; turned a quarter, its right half.
    S3dFixtureLibrary half{"windoor_half"};
    S3dFixtureShape s = WinDoorFixtureShape("wframe");
    s.points.clear();
    s.polygons.clear();
    S3dFixtureAddBox(s, {0, 0, -1}, {1, 0.5, 0});
    s.polMats.assign(s.polygons.size(), 0);
    half.Write("ShapeLibWindow/Half/h.s3d", S3dFixtureText(s));
    struct Case {
        char const* name;
        std::string steps;
        int orient;
        double xLo, yHi;
    } const cases[] = {{"upright", "", 0, -0.5, 1.6},
                       {"turned", "button \"Rotate Shape 90\"\n", 0, 0.0, 2.2},
                       {"cross", "", 1, 0.0, 2.2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        WinDoorOptions(half.Root());
        *ServerTagInt(ServerOptSetTag(Opt::e_WinDoor, WinDoorObjOpt::e_OrientHV)) = c.orient;
        options.m_obj->SetInt32(WinDoorLeg::c_turns, 0);
        ASSERT_TRUE(SaveOptions(options, g_opt));
        WinDoorStart(h);
        ASSERT_TRUE(h.Run("activate WinDoorTool\n" + c.steps + WinDoorDrag("front") + "accept\n"));
        auto const parts = WinDoorBySurface(h);
        ASSERT_EQ(parts.count("wframe"), 1u);
        ArchBox const b = WinDoorBounds(parts.at("wframe"));
        EXPECT_NEAR(b.lo[0], c.xLo, 1e-9);
        EXPECT_NEAR(b.hi[0], 0.5, 1e-9);
        EXPECT_NEAR(b.lo[1], 1.0, 1e-9);
        EXPECT_NEAR(b.hi[1], c.yHi, 1e-9);
        EXPECT_TRUE(ArchClosed(parts.at("wframe")));
        EXPECT_NEAR(ArchVolume(parts.at("wframe")), 0.5 * 1.2 * c_wd_shape_depth, 1e-9);
    }
}

TEST(WinDoorServer, ALayerWhoseFolderIsEmptyAddsNothingAndTheOtherLayersAreBuilt) {
    WinDoorLib lib;
    std::filesystem::create_directories(lib.lib.root / "ShapeLibWindow" / "Empty");
    ServerHost h;
    WinDoorOptions(lib.Root());
    WinDoorStart(h);
    ASSERT_TRUE(h.Run("activate WinDoorTool\nset \"Library\" \"Empty\"\n"
                      "set \"Enable Layers\" 1\nset \"Layers\" \"2\"\nset \"Active Layer\" 1\n"
                      "set \"Library Type\" \"door\"\n" +
                      WinDoorDrag("front") + "accept\n"));
    auto const parts = WinDoorBySurface(h);
    EXPECT_EQ(parts.count("wframe"), 0u);
    ASSERT_EQ(parts.count("dleaf"), 1u);
    WinDoorCheckShape(parts.at("dleaf"), 2, c_wd_from, c_wd_to, c_wd_shape_depth);
    WinDoorCheckDrilled(parts.at("Default"), 2, c_wd_from, c_wd_to, WinDoorWallVolume());
    EXPECT_TRUE(h.host.Reports().empty());
}

// A drag on a grid of the work plane whose step is larger than the opening (typed, or brought to
// its range's end) puts both corners on one node of it: the opening has no size and
// nothing is built. The next build after a value typed tells it once, by a warning naming the
// grid's "Value", and the wall is kept whole; a width and a height typed next build the shape of
// that size.
TEST(WinDoorServer, AGridStepThatLeavesTheOpeningNoSizeIsToldOnce) {
    WinDoorLib lib;
    for (char const* step : {"5", "12", "1e308"}) {
        SCOPED_TRACE(step);
        ServerHost h;
        std::string const value = "set \"Value\" " + std::string(step) + "\n";
        WinDoorRun(h, lib, "set \"Grid\" 2\n" + value + WinDoorDrag("front"));
        std::size_t const reported = h.host.Reports().size();
        auto told = [&] {
            return RefusedWarned(
                h, reported,
                {"The opening has no width or height", "a grid whose \"Value\" is below"});
        };
        for (int again = 0; again < 2; ++again) {
            ASSERT_TRUE(h.Run(value));
            EXPECT_EQ(told(), 1);
            std::vector<SrvPolygon> const wall = h.Polygons(VH_TYPE_FACE);
            EXPECT_EQ(wall.size(), 6u);
            EXPECT_TRUE(ArchClosed(wall));
            EXPECT_NEAR(ArchVolume(wall), WinDoorWallVolume(), 1e-9);
        }
        ASSERT_TRUE(h.Run("set \"Width\" 1\nset \"Height\" 1.2\naccept\n"));
        EXPECT_EQ(told(), 1);
        auto const parts = WinDoorBySurface(h);
        ASSERT_EQ(parts.size(), 2u);
        ArchBox const b = WinDoorBounds(parts.at("wframe"));
        EXPECT_NEAR(b.hi[0] - b.lo[0], 1, 1e-9);
        EXPECT_NEAR(b.hi[1] - b.lo[1], 1.2, 1e-9);
        SrvVec const from{b.lo[0], b.lo[1], 0}, to{b.hi[0], b.hi[1], 0};
        WinDoorCheckShape(parts.at("wframe"), 2, from, to, c_wd_shape_depth);
        EXPECT_TRUE(ArchClosed(parts.at("Default")));
    }
}
