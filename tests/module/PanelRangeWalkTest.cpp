// Every numeric control of every tool's panel typed at what a user can type at worst, through
// the stand-in host, on a small scene that fits the tool: each tool is activated on its scene,
// used as a user builds with it (its gesture), the value is typed into the live panel and the
// result accepted. First each tool must build on its scene with the values it starts with
// (change the object, unless what it makes lies elsewhere): else its values would be walked
// without ever being built by. For each value the walk checks what must hold whatever is typed:
//   - nothing crashes, hangs (WalkWatchdog) or trips a sanitizer, and the tool does not rebuild
//     without end;
//   - the panel shows a value within the frame's ranges, and a value cut to a range's top is
//     said once, by a warning naming the control;
//   - every point written is finite and within the result check's 1e100, and no dimension is
//     shown as infinite or not a number;
//   - no face of zero area is written unless the user was told something (a warning or an
//     error);
//   - a value its row refuses is told by an error naming the control and changes nothing the
//     tool had built; after a build refused (another error), the scene's input is there as it
//     was.
// The values: the ends of every range the frame gives (±1e308 and ±1e9, which a range must
// bring to its ends), 0 and -1; integers at INT_MAX and INT_MIN (both beyond every count's
// range), 0 and -1. A tool's scene is made anew for each value, in a host of the tool's own.

#include "ArchTestKit.h"
#include "LibShapeKit.h"
#include "NurbsPolHost.h"
#include "SimMeshText.h"
#include "WalkWatchdog.h"
#include "library/ParamPreset.h"
#include "module/ServerTable.h"
#include "objects/roof/ShingleParts.h"
#include "servers/WebCmds.h"
#include "tests/servers/draw/ServerHostKit.h"
#include "tests/servers/edit/LibInstTestKit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- The tools ---------------------------------------------------------------------------------

// What a tool meets, selected: nothing, a closed box, the box with only its top face selected
// (for the tools that work on part of a solid: a solid selected whole gives them nothing to
// pick), one face (FaceUv: with the UVs of its plane in the current map), an open curve, the
// open curve selected beside a line that is not (for the tools that make zones of the
// selection, which take none from a selection of everything), a closed curve. For the tools
// that need more: a bicubic surface bulging out of the ground (a polyline has nothing to refine
// or freeze), an upright wall to open (4 wide, 3 high, its front face on z = 0), a roof face
// turned up (4 along x rising 2 over 2), and one shape instance of the walk's library (a table
// standing on the ground).
enum class RangeScene {
    Empty,
    Box,
    BoxTop,
    Face,
    FaceUv,
    Curve,
    CurvePart,
    Loop,
    Patch,
    Wall,
    RoofFace,
    Instance
};

// What the user does after activating the tool, before typing: the steps of a script.
namespace range_gesture {
constexpr char const* c_drag = "drag top at -0.8 0 -0.6 to at 1.4 0 1.1 steps 4\n";
constexpr char const* c_chain = "click top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n";
constexpr char const* c_vector = "click top at 0 0 0\nclick top at 2 0 0\n";
// A vector rising off the ground, drawn in the front view: a path off the ground face's plane.
constexpr char const* c_rise = "click front at 0 0 0\nclick front at 0 1 0\n";
constexpr char const* c_arc = "drag top at 0 0 0 to at 2 0 0 steps 4\nclick top at 0 0 2\n";
constexpr char const* c_none = "";
constexpr char const* c_turn = "button \"Rotate 90\"\n";
constexpr char const* c_opening = "drag front at -0.5 1 0 to at 0.5 2.2 0 steps 4\n";
constexpr char const* c_pick = "click top at 0.3 0.5 0.2\n";
// A reference vector and a point twice as far along it.
constexpr char const* c_stretch = "click top at 0 0 0\nclick top at 1 0 0\nclick top at 2 0 0\n";
// A line across the face (RangeScene::Face) a tenth inside its edge at z = 1.
constexpr char const* c_near_edge = "click top at -2 0 0.9\nclick top at 2 0 0.9\n";
// The box's top face picked in the perspective view, its camera known after two presses.
constexpr char const* c_pick_top =
    "click perspective 20 20\nclick perspective 780 580\nkey escape\n"
    "click perspective at 0.1 1 0.2\n";
// A pick of the open curve's first segment given an offset, and of the middle of the box's
// vertical edge nearest the perspective view (whose camera the first two presses set) given a
// radius: a zone takes its value when it is there, so the value is typed after the pick.
constexpr char const* c_offset_segment = "click top at -1.6 0 0.2\nset \"Offset <shift>\" 0.25\n";
constexpr char const* c_round_edge = "click perspective 20 20\nclick perspective 780 580\n"
                                     "key escape\nclick perspective at 0.5 0.5 -0.5\n"
                                     "set \"Radius-Distance <shift>\" 0.1\n";
constexpr char const* c_view = "click perspective 20 20\nclick perspective 780 580\nkey escape\n"
                               "click perspective 400 300\n";
} // namespace range_gesture

struct RangeTool {
    char const* server; // as `activate` takes it
    RangeScene scene;
    char const* gesture;
    // The choices set before the gesture, so that the controls of a mode are shown and used,
    // and the name of that mode; empty for the tool's own start.
    char const* prelude = "";
    char const* mode = "";
    // Whether an error the tool gives is a refusal, after which its input must be as it was;
    // false for a tool whose error follows its edit (the cap-hole tool says "No more holes!"
    // once it has merged and capped the one there was).
    bool refuses = true;
    // Whether the tool places shapes of the library: it is given the walk's small one.
    bool library = false;
};

// The railing tools' parts on, and their sub-posts divided by a count.
constexpr char const* c_range_railing_parts =
    "set \"Sub-Rail\" 2\nset \"Posts\" 2\nset \"Sub-Posts\" 2\nset \"Filling\" 1\n";
constexpr char const* c_range_railing_relative = "set \"Sub-Posts\" 3\nset \"Divide\" 1\n";

// Each tool whose panel has a numeric control, on a scene it builds on and with the steps it
// builds by. The tools that add to the shape library are given one too, so that they start,
// but what they make is a file of the library, never the object: what they are typed must keep
// the scene.
constexpr RangeTool c_range_tools[] = {
    {"PointTool", RangeScene::Empty, range_gesture::c_chain},
    {"LineTool", RangeScene::Empty, range_gesture::c_chain},
    {"RectangleTool", RangeScene::Empty, range_gesture::c_drag},
    {"ArcTool", RangeScene::Empty, range_gesture::c_chain},
    {"CircleTool", RangeScene::Empty, range_gesture::c_drag},
    {"PolygonTool", RangeScene::Empty, range_gesture::c_chain},
    {"BoxTool", RangeScene::Empty, range_gesture::c_drag},
    {"ArcSectionTool", RangeScene::Empty, range_gesture::c_arc},
    {"CylinderTool", RangeScene::Empty, range_gesture::c_drag},
    {"SphereTool", RangeScene::Empty, range_gesture::c_drag},
    {"PipeTool", RangeScene::Empty, range_gesture::c_chain},
    {"RectangleUVTool", RangeScene::Box, range_gesture::c_drag},
    {"QuadUv", RangeScene::Box, range_gesture::c_drag},
    {"QuadUVTool", RangeScene::Box, range_gesture::c_view},
    {"WallTool", RangeScene::Empty, range_gesture::c_chain},
    {"FloorTool", RangeScene::Box, range_gesture::c_pick},
    {"WindowTool", RangeScene::Empty, range_gesture::c_drag},
    {"WinDoorTool", RangeScene::Wall, range_gesture::c_opening, "", "", true, true},
    {"ElementTool", RangeScene::Empty, range_gesture::c_pick, "", "", true, true},
    {"AutoRoof", RangeScene::Loop, range_gesture::c_pick},
    {"RoofLineTool", RangeScene::Empty, range_gesture::c_chain},
    {"RoofRectangleTool", RangeScene::Empty, range_gesture::c_drag},
    {"RoofCircleTool", RangeScene::Empty, range_gesture::c_drag},
    {"ExtendRoof", RangeScene::RoofFace, range_gesture::c_view},
    {"ShinglesTool", RangeScene::RoofFace, range_gesture::c_view, "", "", true, true},
    {"FenceTool", RangeScene::Empty, range_gesture::c_chain, "", "", true, true},
    {"Railing", RangeScene::Empty, range_gesture::c_chain},
    {"EdgToRailing", RangeScene::Curve, range_gesture::c_chain},
    {"LineStairTool", RangeScene::Empty, range_gesture::c_chain},
    {"RectangleStairTool", RangeScene::Empty, range_gesture::c_drag},
    {"SpiralStairTool", RangeScene::Empty, range_gesture::c_chain},
    {"ArcStairTool", RangeScene::Empty, range_gesture::c_arc},
    {"EdgToStair", RangeScene::Curve, range_gesture::c_chain},
    {"lib1d", RangeScene::Curve, range_gesture::c_none, "", "", true, true},
    {"lib2d", RangeScene::Loop, range_gesture::c_none, "", "", true, true},
    {"lib3d", RangeScene::Box, range_gesture::c_none, "", "", true, true},
    {"ArchLib", RangeScene::Box, range_gesture::c_none, "", "", true, true},
    {"InstManager", RangeScene::Instance, range_gesture::c_turn, "", "", true, true},
    {"MENU_VEMRO2023_Join", RangeScene::Curve, range_gesture::c_none},
    {"EdgeJoin", RangeScene::Curve, range_gesture::c_chain},
    {"MENU_VEMRO2023_Refine", RangeScene::Patch, range_gesture::c_none},
    {"Refine Edge", RangeScene::Curve, range_gesture::c_chain},
    {"MENU_VEMRO2023_Minimize", RangeScene::Curve, range_gesture::c_none},
    {"Minimize Edge", RangeScene::Curve, range_gesture::c_chain},
    {"Divide", RangeScene::Box, range_gesture::c_none},
    {"DivideEdge", RangeScene::Curve, range_gesture::c_chain},
    {"FreezeNurbs", RangeScene::Curve, range_gesture::c_none},
    {"Terrain Patch", RangeScene::Box, range_gesture::c_drag},
    {"Offset TR", RangeScene::Curve, range_gesture::c_offset_segment},
    {"Offset Edge TR", RangeScene::Box, range_gesture::c_arc},
    {"Round Corner TR", RangeScene::Curve, range_gesture::c_chain},
    {"Round Edge TR", RangeScene::Box, range_gesture::c_round_edge},
    {"Offset legacy", RangeScene::CurvePart, range_gesture::c_none,
     "set \"Offset <shift>\" 0.25\n"},
    {"Extrude", RangeScene::BoxTop, range_gesture::c_none, "set \"Offset\" 0.25\n"},
    {"RoundTool", RangeScene::BoxTop, range_gesture::c_none,
     "set \"Radius-Distance <shift>\" 0.2\n"},
    {"ProfileTool", RangeScene::CurvePart, range_gesture::c_none, "set \"Diameter <shift>\" 0.2\n",
     "", true, true},
    {"EngraverTool", RangeScene::BoxTop, range_gesture::c_none, "set \"Offset\" 0.2\n", "", true,
     true},
    {"ExtrudeTool", RangeScene::Face, range_gesture::c_rise},
    {"KnifeTool", RangeScene::Box, range_gesture::c_vector},
    {"CurDivide", RangeScene::Curve, range_gesture::c_none},
    {"JitterTool", RangeScene::Box, range_gesture::c_pick, "set \"Move Max\" 0.5 0.25 0.125\n"},
    {"UvRandom", RangeScene::FaceUv, range_gesture::c_none,
     "set \"Pos U\" 0.5\nset \"Pos V\" 0.25\n"},
    {"Road TR", RangeScene::Curve, range_gesture::c_chain},
    {"CrossWalk", RangeScene::Empty, range_gesture::c_chain},
    {"RoadLines", RangeScene::Loop, range_gesture::c_none},
    {"FurnitureTool", RangeScene::Empty, range_gesture::c_drag, "", "", true, true},
    // What it builds is the work plane, which the object does not hold.
    {"UCSface", RangeScene::Box, range_gesture::c_pick_top},
    {"LineMagnetTool", RangeScene::Face, range_gesture::c_near_edge, "set \"Threshold\" 0.2\n"},
    {"UCSMagnetTool", RangeScene::Box, range_gesture::c_drag},
    {"MoveTool", RangeScene::Box, range_gesture::c_vector},
    {"RotTool", RangeScene::Box, range_gesture::c_chain},
    {"ScaleTool", RangeScene::Box, range_gesture::c_stretch},
    {"VectorClone", RangeScene::Box, range_gesture::c_vector},
    {"RadialClone", RangeScene::Box, range_gesture::c_chain},
    {"ArrayClone", RangeScene::Box, range_gesture::c_pick,
     "set \"Offset X\" 2\nset \"Offset Y\" 2\n"},
    {"CloneToPoint", RangeScene::Box, range_gesture::c_vector, "set \"Source Viewport\" 1\n"},
    {"CloneToLine", RangeScene::Box, range_gesture::c_vector},
    {"CloneToArray", RangeScene::Box, range_gesture::c_pick, "set \"Source Viewport\" 1\n"},
    {"CloneToRadial", RangeScene::Box, range_gesture::c_chain},
    {"CloneToSurface", RangeScene::Face, range_gesture::c_drag},
    {"CursToSurfTool", RangeScene::Loop, range_gesture::c_none},
    {"FreezeNurbsTool", RangeScene::Patch, range_gesture::c_none},
    {"CurveConvert", RangeScene::Curve, range_gesture::c_none},
    {"CapHoleTool", RangeScene::Face, range_gesture::c_none, "", "", false},
    {"DistanceTool", RangeScene::Empty, range_gesture::c_vector},
    {"AngleTool", RangeScene::Empty, range_gesture::c_chain},
    // The modes whose controls the start hides.
    {"CylinderTool", RangeScene::Empty, range_gesture::c_drag, "set \"Base Mode\" 3\n", "Elliptic"},
    {"CylinderTool", RangeScene::Empty, range_gesture::c_drag, "set \"Primitive\" 2\n", "Tube"},
    {"SphereTool", RangeScene::Empty, range_gesture::c_drag, "set \"Base Mode\" 3\n", "Elliptic"},
    {"RoofCircleTool", RangeScene::Empty, range_gesture::c_drag, "set \"Base Mode\" 3\n",
     "Elliptic"},
    {"ArcTool", RangeScene::Empty, range_gesture::c_chain, "set \"Spiral\" 1\n", "Spiral"},
    {"PipeTool", RangeScene::Empty, range_gesture::c_chain, "set \"Rail Mode\" 1\n", "Curve"},
    {"PipeTool", RangeScene::Empty, range_gesture::c_chain,
     "set \"Rail Mode\" 2\nset \"Offset Mode\" 1\n", "RoundOffset"},
    {"WindowTool", RangeScene::Empty, range_gesture::c_drag,
     "set \"Outer Frame\" 1\nset \"Sill\" 1\nset \"Top\" 1\nset \"Drill Mode\" 2\n", "Parts"},
    {"Railing", RangeScene::Empty, range_gesture::c_chain, c_range_railing_parts, "Parts"},
    {"Railing", RangeScene::Empty, range_gesture::c_chain, c_range_railing_relative, "Relative"},
    {"EdgToRailing", RangeScene::Curve, range_gesture::c_chain, c_range_railing_parts, "Parts"},
    {"EdgToRailing", RangeScene::Curve, range_gesture::c_chain, c_range_railing_relative,
     "Relative"},
    {"KnifeTool", RangeScene::Box, range_gesture::c_vector, "set \"Side Blades\" 1\n", "Blades"},
    {"RoadLines", RangeScene::Loop, range_gesture::c_none, "set \"Mode\" 1\n", "Double"},
    {"CrossWalk", RangeScene::Empty, range_gesture::c_chain, "set \"Mode\" 3\n", "Dashed"},
    {"CrossWalk", RangeScene::Empty, range_gesture::c_chain, "set \"Mode\" 4\n", "Zebra"},
    {"CrossWalk", RangeScene::Empty, range_gesture::c_chain, "set \"Mode\" 5\n", "Ladder"},
};

// ---- The values ---------------------------------------------------------------------------------

// The widest end of any range the frame gives a number (a length's, a share's, a factor's); a
// count's ceiling is a million too.
constexpr double c_range_widest = 1e6;
// What the result check lets through.
constexpr double c_range_written = 1e100;

// In this order: a value typed stays for the next case's first build, so the largest come
// last and only one case builds twice at a range's top.
char const* const c_range_doubles[] = {"0", "-1", "-1e9", "-1e308", "1e9", "1e308"};
char const* const c_range_ints[] = {"0", "-1", "-2147483648", "2147483647"};

// The control classes a numeric value is typed into, and whether it holds three values.
bool RangeNumeric(std::string const& cls) {
    return cls == "integer" || cls == "distance" || cls == "angle" || cls == "float" ||
           cls == "percent" || cls == "distance3" || cls == "angle3";
}
bool RangeTriple(std::string const& cls) {
    return cls == "distance3" || cls == "angle3";
}

// ---- The walk -----------------------------------------------------------------------------------

bool RangeOpenPage(char const*) {
    return true; // no browser is started by a test
}

// A control as the panel lists it: the name a script gives it and its class.
struct RangeControl {
    std::string name;
    std::string cls;
};

// The numeric controls of the tool's panel, by the host's listing.
std::vector<RangeControl> RangeControls(ServerHost& h, std::string const& server) {
    std::ostringstream listing;
    if (!h.host.ListPanel(server, listing)) return {};
    std::vector<RangeControl> out;
    std::istringstream lines(listing.str());
    std::string line;
    std::getline(lines, line); // the server's line
    while (std::getline(lines, line)) {
        std::size_t const open = line.find('"');
        std::size_t const close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) continue;
        std::size_t const cls = line.find_first_not_of(' ', close + 1);
        std::size_t const end = line.find(' ', cls);
        RangeControl c{line.substr(open + 1, close - open - 1), line.substr(cls, end - cls)};
        if (RangeNumeric(c.cls)) out.push_back(c);
    }
    return out;
}

void RangeMake(ServerHost& h, RangeScene scene) {
    h.host.Run(SimReadScript("new\nlayers 1\n"));
    switch (scene) {
    case RangeScene::Empty:
        return;
    case RangeScene::Box:
        h.AddBox();
        break;
    case RangeScene::BoxTop:
        h.AddBox();
        h.Mesh().ForEachPolygon([&](SimPolygon& p) {
            bool top = p.object == h.Object();
            for (HostPointId id : p.points)
                top = top && h.Mesh().FindPoint(id)->info.position[1] == 1;
            h.Mesh().Select(p, top);
        });
        return;
    case RangeScene::Face:
        h.AddMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {{0, 3, 2, 1}});
        break;
    case RangeScene::FaceUv: {
        h.AddMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {{0, 3, 2, 1}});
        SimMesh& m = h.Mesh();
        SimVMap& uv = m.VMap(VH_VMAP_TXUV, "Base", 2);
        m.ForEachPoint([&](SimPoint const& p) {
            if (p.object == h.Object())
                uv.pointValues[m.Serial(p.info.id)] = {float(p.info.position[0]),
                                                       float(p.info.position[2])};
        });
        m.Current().currentUvMap = "Base";
        break;
    }
    case RangeScene::Curve:
        h.AddPolyLine({{-2, 0, 0}, {-1, 0, 0.5}, {0, 0, 0}, {1, 0, 0.5}, {2, 0, 0}});
        break;
    case RangeScene::CurvePart:
        h.AddPolyLine({{-2, 0, 0}, {-1, 0, 0.5}, {0, 0, 0}, {1, 0, 0.5}, {2, 0, 0}});
        h.SelectAll();
        h.AddPolyLine({{-2, 0, 3}, {2, 0, 3}});
        return;
    case RangeScene::Loop:
        h.AddPolyLine({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, true);
        break;
    case RangeScene::Patch:
        // Over x and z from -1.5 to 1.5, its four inner control points at height 1.
        NurbsPolAddGrid(h.Mesh(), h.Object(), NurbsPolBulge({-1.5, 0, -1.5}, 1));
        break;
    case RangeScene::Wall:
        ArchAddBox(h, {-2, 0, 0}, {2, 3, 0.3});
        break;
    case RangeScene::RoofFace:
        h.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {0, 2, 2}, {4, 2, 2}, {4, 0, 0}});
        break;
    case RangeScene::Instance: {
        LibInst table;
        table.file = "table.s3d";
        table.origin = {1, 0, 1};
        table.size = {2, 1, 1};
        LibInstWrite(h, {table});
        return;
    }
    }
    h.SelectAll();
}

// ---- The library --------------------------------------------------------------------------------

// A box shape of the real size dim (its polygons fill the unit cube).
S3dFixtureShape RangeShape(std::array<double, 3> dim) {
    S3dFixtureShape s = S3dFixtureCube();
    s.dim = dim;
    return s;
}

// A small library for the tools that place its shapes, made the preset path of each host (a
// host's home starts with none, and those tools then refuse): a frame for the openings, a post
// standing on its pivot, a shingle piece and the preset that lists it, a fence piece (two posts
// and a board, the board repeated along the path) and its column, a table, a square profile to
// sweep and a tent profile to engrave.
struct RangeLibrary {
    LibShapeRoot root;

    RangeLibrary() {
        S3dFixtureShape frame;
        S3dFixtureAddBox(frame, {0, 0, -1}, {1, 1, 0});
        frame.outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
        frame.dim = {1, 1, 0.1};
        frame.materials = {"Frame"};
        frame.polMats.assign(frame.polygons.size(), 0);
        root.lib.Write("ShapeLibWindow/F/frame.s3d", S3dFixtureText(frame));
        root.lib.Write("ShapeLibDoor/F/leaf.s3d", S3dFixtureText(frame));
        S3dFixtureShape post = RangeShape({0.5, 0.3, 2});
        post.pivots = {{0.5, 0.5, 0}};
        root.lib.Write("ShapeLibElement/F/post.s3d", S3dFixtureText(post));
        S3dFixtureShape piece = RangeShape({0.5, 0.6, 0.02});
        piece.subType = e_PartShingle;
        root.lib.Write("ShapeLibShingle/Clay/piece.s3d", S3dFixtureText(piece));
        std::filesystem::create_directories(root.lib.root / "ShingleRoof/Roofs");
        ShinglesPreset preset;
        preset.m_list.m_items =
            MoveItemToCont(preset.m_list.m_items, preset.m_list.m_count, preset.m_list.m_capacity,
                           new PFile("Clay", "piece.s3d", e_LibTypeShingle), 4);
        preset.SetListIndex(0);
        EXPECT_TRUE(preset.SaveFile((root.lib.root / "ShingleRoof/Roofs/roof.psr").c_str()));
        S3dFixtureShape fence;
        S3dFixtureAddBox(fence, {0, 0, -0.5}, {0.1, 1, 0.5});
        S3dFixtureAddBox(fence, {0.3, 0, -0.5}, {0.7, 1, 0.5});
        S3dFixtureAddBox(fence, {0.9, 0, -0.5}, {1, 1, 0.5});
        fence.dim = {2, 0.8, 0.1};
        fence.pattern = {0.25, 0.75};
        root.lib.Write("ShapeLibFence/F/fence.s3d", S3dFixtureText(fence));
        root.lib.Write("ShapeLibColumn/F/column.s3d", S3dFixtureText(RangeShape({0.2, 1.5, 0.3})));
        root.lib.Write("ShapeLibFurniture/F/table.s3d", S3dFixtureText(RangeShape({1, 1, 1})));
        root.Put("ShapeLib2D", "square.s2d", LibShape2D({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}));
        root.Put("ShapeLib1D", "tent.s1d", LibShape1D({{0, 0}, {0.5, 1}, {1, 0}}));
    }
};

// Gives the host's home the library when the tool draws from it.
void RangeHome(RangeLibrary const* library) {
    if (library != nullptr) library->root.Use();
}

// A polygon as the check compares it: its type and corners.
using RangeFace = std::pair<HostId, std::vector<SrvVec>>;

std::multiset<RangeFace> RangeFaces(ServerHost& h) {
    std::multiset<RangeFace> out;
    for (SrvPolygon const& p : h.Polygons()) out.insert({p.type, p.corners});
    return out;
}

// The area of a face's corner chain against the square of its perimeter: 0 for a face of no
// area; a sliver a million times longer than wide still has 1e-7.
double RangeFaceFullness(std::vector<SrvVec> const& c) {
    SrvVec const n = SrvNewell(c);
    double const area = std::hypot(n[0], n[1], n[2]) / 2;
    double perimeter = 0;
    for (std::size_t i = 0; i < c.size(); ++i) perimeter += SrvDist(c[i], c[(i + 1) % c.size()]);
    return perimeter > 0 ? area / (perimeter * perimeter) : 0.0;
}
// Below this a face has no area: what the rounding of a flat chain's Newell sum leaves.
constexpr double c_range_no_area = 1e-12;

// Whether the panel's value lies within the ranges: a number within the widest end, a vector
// of three within a length of the widest end in each (a tool may show a typed vector laid into
// its plane, its length kept).
bool RangeShownWithin(SimPanelValue const& v) {
    if (auto const* i = std::get_if<int>(&v)) return std::abs(double(*i)) <= c_range_widest;
    if (auto const* d = std::get_if<double>(&v)) return std::abs(*d) <= c_range_widest;
    if (auto const* t = std::get_if<std::array<double, 3>>(&v))
        return std::hypot((*t)[0], (*t)[1], (*t)[2]) <=
               std::sqrt(3.0) * c_range_widest * (1 + 1e-12);
    return true; // nothing shown (a hidden control)
}

// The controls that keep a count as typed: a seed picks a sequence and makes nothing larger;
// a count of copies is refused by its tool beyond a million copies in all, which it says.
bool RangeKeptAsTyped(std::string const& server, std::string const& control) {
    return control == "Seed" || control.rfind("Clone Count", 0) == 0 ||
           (server.rfind("CloneTo", 0) == 0 && control.rfind("Count", 0) == 0);
}

// The first number a panel shows; NaN for none.
double RangeShownNumber(SimPanelValue const& v) {
    if (auto const* i = std::get_if<int>(&v)) return double(*i);
    if (auto const* d = std::get_if<double>(&v)) return *d;
    if (auto const* t = std::get_if<std::array<double, 3>>(&v)) return (*t)[0];
    return std::numeric_limits<double>::quiet_NaN();
}

struct RangeCase {
    std::string server, mode, control, cls, value;
    std::string Tool() const { return server + (mode.empty() ? "" : " (" + mode + ")"); }
    std::string What() const { return Tool() + " \"" + control + "\" = " + value; }
};

// The tool activated on the scene made, then used as a user builds with it: its prelude and its
// gesture, step by step.
void RangeStart(ServerHost& h, RangeTool const& tool) {
    h.host.Run(SimReadScript("activate \"" + std::string(tool.server) + "\"\n"));
    std::istringstream steps(std::string(tool.prelude) + tool.gesture);
    for (std::string step; std::getline(steps, step);)
        if (!step.empty()) h.host.Run(SimReadScript(step));
}

// The tools whose result the object does not hold: the work plane, and the files the shape
// library stores the selection in.
constexpr std::string_view c_range_builds_elsewhere[] = {"UCSface", "lib1d", "lib2d", "lib3d",
                                                         "ArchLib"};

// Whether the tool, on its scene and after its steps, changes the object when accepted with the
// values it starts with: else its values are walked without ever being built by.
bool RangeBuilds(RangeTool const& tool, RangeLibrary const* library) {
    ServerHost h;
    h.host.Log().enabled = false;
    RangeHome(library);
    RangeMake(h, tool.scene);
    std::string const scene = SimDumpText(h.Mesh(), h.Object());
    RangeStart(h, tool);
    h.host.Run(SimReadScript("accept\n"));
    return SimDumpText(h.Mesh(), h.Object()) != scene;
}

// Runs one case and checks it; the failures are added to `failures`, one line each.
void RangeRun(ServerHost& h, RangeTool const& tool, RangeCase const& c,
              std::vector<std::string>& failures) {
    auto fail = [&](std::string const& what) { failures.push_back(c.What() + ": " + what); };
    RangeMake(h, tool.scene);
    std::multiset<RangeFace> const input = RangeFaces(h);
    std::size_t const from = h.host.Reports().size();
    RangeStart(h, tool);
    std::string typed = c.value;
    if (RangeTriple(c.cls)) typed += " " + c.value + " " + c.value;
    std::size_t const beforeSet = h.host.Reports().size();
    std::multiset<RangeFace> const beforeFaces = RangeFaces(h);
    bool const entered = h.host.Run(SimReadScript("set \"" + c.control + "\" " + typed + "\n"));
    // A value the panel did not take (a tool that does not start on its scene) tests nothing.
    if (!entered) fail("the value was not typed: " + h.host.Error());
    SimPanelValue const shown = h.host.ShownValue(c.control);
    std::size_t const afterSet = h.host.Reports().size();
    std::multiset<RangeFace> const afterFaces = RangeFaces(h);
    h.host.Run(SimReadScript("accept\n"));
    std::vector<std::string> const& reports = h.host.Reports();

    // The panel shows what was stored, within the ranges, and a value cut to its top is told.
    double const value = std::stod(c.value);
    bool const extreme = std::abs(value) > c_range_widest;
    if (extreme && !RangeShownWithin(shown) && !RangeKeptAsTyped(c.server, c.control))
        fail("the panel shows " + PanelValueText(shown) + ", beyond every range");
    // A value its row refuses is told as typed by an error that begins with the control's
    // label and its rule, and nothing is stored: it is not cut.
    // Messages name a control as a script sets it ("Size#2", "Offset <shift>").
    std::string const& label = c.control;
    std::string const& full = c.control;
    bool refusedTyped = false;
    for (std::size_t r = beforeSet; r < afterSet; ++r)
        refusedTyped = refusedTyped ||
                       reports[r].find(": error: " + full + " must ") != std::string::npos ||
                       reports[r].find(": error: \"" + full + "\" must ") != std::string::npos;
    // A value cut down to a top (not one a server's own rule kept from being taken at all).
    if (value > c_range_widest && RangeShownNumber(shown) < value && RangeShownWithin(shown) &&
        !refusedTyped) {
        int told = 0;
        for (std::size_t r = beforeSet; r < afterSet; ++r)
            if (reports[r].find("warning: Value out of range! / " + label + " takes at most") !=
                std::string::npos)
                ++told;
        if (told != 1)
            fail("the value was cut to " + PanelValueText(shown) + " and told " +
                 std::to_string(told) + " times");
    }
    bool told = false, refused = false;
    for (std::size_t r = from; r < reports.size(); ++r) {
        std::string const& t = reports[r];
        if (t.find("rebuild cap") != std::string::npos ||
            t.find("unknown test code") != std::string::npos)
            fail(t);
        if (t.find(": warning: ") != std::string::npos) told = true;
        if (t.find(": error: ") != std::string::npos) {
            told = true;
            refused = tool.refuses;
        }
        if (t.find(": dimension: ") != std::string::npos &&
            (t.find("inf") != std::string::npos || t.find("nan") != std::string::npos))
            fail("shows " + t);
    }
    // Every point written is finite and within the result check's bound.
    for (SrvVec const& p : h.Points())
        if (!std::all_of(p.begin(), p.end(), [](double x) {
                return std::isfinite(x) && std::abs(x) <= c_range_written;
            })) {
            fail("writes the point " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                 std::to_string(p[2]));
            break;
        }
    // No face of zero area without a word.
    if (!told)
        for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
            if (p.corners.size() >= 3 && RangeFaceFullness(p.corners) < c_range_no_area) {
                fail("writes a face of no area without a word");
                break;
            }
    // A value refused as typed builds nothing: what the tool had built from the gesture stays
    // as it was. After a refusal of a build, the input is there as it was.
    if (refused && refusedTyped) {
        if (afterFaces != beforeFaces) fail("refused as typed, and the tool's result changed");
    } else if (refused) {
        std::multiset<RangeFace> const now = RangeFaces(h);
        if (!std::includes(now.begin(), now.end(), input.begin(), input.end()))
            fail("refused, and the input is no longer as it was");
    }
}

class PanelRangeWalk : public ::testing::TestWithParam<RangeTool> {};

TEST_P(PanelRangeWalk, EveryNumericControlAtTheEndsOfWhatCanBeTyped) {
    RangeTool const& tool = GetParam();
    SetWebPageOpener(&RangeOpenPage);
    {
        // A minute of processor time for one case is far beyond what any needs; two minutes
        // without progress or a quarter of an hour of wall time end the walk.
        WalkWatchdog watchdog(std::chrono::seconds(60), std::chrono::seconds(120),
                              std::chrono::seconds(900));
        watchdog.Begin(std::string(tool.server) + "'s panel");
        std::unique_ptr<RangeLibrary const> const library(tool.library ? new RangeLibrary
                                                                       : nullptr);
        std::vector<RangeControl> controls;
        {
            ServerHost h;
            RangeHome(library.get());
            controls = RangeControls(h, tool.server);
        }
        EXPECT_FALSE(controls.empty()) << tool.server << " lists no numeric control";
        watchdog.Begin(std::string(tool.server) + " with the values it starts with");
        if (std::ranges::find(c_range_builds_elsewhere, tool.server) ==
            std::end(c_range_builds_elsewhere)) {
            EXPECT_TRUE(RangeBuilds(tool, library.get()))
                << tool.server << " " << tool.mode
                << " builds nothing on its scene with the values it starts with";
        }
        std::vector<std::string> failures;
        for (RangeControl const& control : controls) {
            // A host of its own for each control: what is typed persists in the options (a
            // hidden control's value too, which the panel cannot show to type back), and the
            // next control starts from the tool's values as they were.
            ServerHost h;
            // No record of every host call: the walk looks only at what the host reports.
            h.host.Log().enabled = false;
            RangeHome(library.get());
            bool const integer = control.cls == "integer";
            std::vector<char const*> const values =
                integer ? std::vector<char const*>(std::begin(c_range_ints), std::end(c_range_ints))
                        : std::vector<char const*>(std::begin(c_range_doubles),
                                                   std::end(c_range_doubles));
            for (char const* value : values) {
                RangeCase const c{tool.server, tool.mode, control.name, control.cls, value};
                watchdog.Begin(c.What());
                RangeRun(h, tool, c, failures);
            }
        }
        watchdog.Begin(std::string(tool.server) + "'s host's end");
        for (std::string const& f : failures) ADD_FAILURE() << f;
    }
    SetWebPageOpener(nullptr);
}

std::string RangeToolName(::testing::TestParamInfo<RangeTool> const& info) {
    std::string name = info.param.server;
    if (name.rfind("MENU_VEMRO2023_", 0) == 0) name.erase(0, 15);
    if (info.param.mode[0] != '\0') name += std::string("_") + info.param.mode;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, PanelRangeWalk, ::testing::ValuesIn(c_range_tools),
                         &RangeToolName);

// The table holds every tool of the server table whose panel has a numeric control, and only
// tools of the server table.
TEST(PanelRangeWalkTable, HoldsEveryToolWithANumericControl) {
    SetWebPageOpener(&RangeOpenPage);
    {
        std::set<std::string> listed;
        for (RangeTool const& t : c_range_tools) {
            std::string name = t.server;
            if (name.rfind("MENU_VEMRO2023_", 0) != 0) name = "MENU_VEMRO2023_" + name;
            bool const first = listed.insert(name).second;
            EXPECT_TRUE(first || t.mode[0] != '\0') << name << " is listed twice";
        }
        std::set<std::string> tools;
        for (int i = 0; ServerDesc[std::size_t(i)].serverClass != nullptr; ++i) {
            st_HostServer const& server = ServerDesc[std::size_t(i)];
            if (!c_server_specs[i].available || std::string(server.serverClass) != VH_CLASS_TOOL)
                continue;
            if (!tools.insert(server.name).second) continue;
            ServerHost h;
            h.host.Log().enabled = false;
            bool const numeric = !RangeControls(h, server.name).empty();
            EXPECT_EQ(listed.count(server.name) == 1, numeric)
                << server.name
                << (numeric ? " has a numeric control but is not walked"
                            : " is walked but has no numeric control");
        }
        for (std::string const& name : listed)
            EXPECT_EQ(tools.count(name), 1u) << name << " is no tool of the server table";
    }
    SetWebPageOpener(nullptr);
}

// The ranges rows name of their own, and the kinds' through a row of each way a value is
// served (stored, by code, common), as a user types them into the panel: the value stored and
// shown, and the warning that names the control and the end.
TEST(PanelRanges, TheRowsRangesHoldThroughTheirPanels) {
    struct Case {
        char const* server;
        char const* prelude;
        char const* control;
        char const* typed;
        double shown;
        char const* told; // "": no warning
    } const cases[] = {
        {"CylinderTool", "", "Sides per Seg", "5000", 1024,
         "Sides per Seg takes at most 1024: 1024 is set."},
        {"ArcSectionTool", "", "Sides per Seg", "5000", 1024,
         "Sides per Seg takes at most 1024: 1024 is set."},
        {"PipeTool", "set \"Shape Type\" 1\n", "Sides per Seg", "5000", 1024,
         "Sides per Seg takes at most 1024: 1024 is set."},
        {"SphereTool", "", "Sides per Seg", "500", 128,
         "Sides per Seg takes at most 128: 128 is set."},
        {"CurveConvert", "", "Segment Divisions", "100000", 512,
         "Segment Divisions takes at most 512: 512 is set."},
        {"MENU_VEMRO2023_Minimize", "", "Threshold", "1e9", 1e6,
         "Threshold takes at most 1000000 m: 1000000 m is set."},
        {"CapHoleTool", "", "Maximum Angle", "4", std::numbers::pi,
         "Maximum Angle takes at most 180 degrees: 180 degrees is set."},
        {"CapHoleTool", "", "Max non-planarity", "1", std::numbers::pi / 4,
         "Max non-planarity takes at most 45 degrees: 45 degrees is set."},
        {"CapHoleTool", "", "Cap time limit[s]", "-1", 0, ""},
        {"JitterTool", "", "Seed", "2147483647", 2147483647, ""},
        {"AutoRoof", "", "Max. Cycles", "2147483647", 1e6,
         "Max. Cycles takes at most 1000000: 1000000 is set."},
        {"BoxTool", "", "Width", "1e9", 1e6, "Width takes at most 1000000 m: 1000000 m is set."},
        {"JitterTool", "", "Move Max", "1e9 0 0", 1e6,
         "Move Max takes at most 1000000 m: 1000000 m is set."},
        {"CylinderTool", "set \"\" 1\n", "Depth", "-1e308", -1e6,
         "Depth takes at least -1000000 m: -1000000 m is set."},
        {"CursToSurfTool", "", "max freeze error", "1e9", 1e6,
         "max freeze error takes at most 1000000 m: 1000000 m is set."},
    };
    SetWebPageOpener(&RangeOpenPage);
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " \"" + c.control + "\" = " + c.typed);
        RangeTool const* tool = nullptr;
        for (RangeTool const& t : c_range_tools)
            if (std::string_view(t.server) == c.server && t.mode[0] == '\0') tool = &t;
        ASSERT_NE(tool, nullptr);
        ServerHost h;
        h.host.Log().enabled = false;
        RangeMake(h, tool->scene);
        ASSERT_TRUE(
            h.Run("activate \"" + std::string(c.server) + "\"\n" + c.prelude + tool->gesture));
        std::size_t const from = h.host.Reports().size();
        ASSERT_TRUE(h.Run("set \"" + std::string(c.control) + "\" " + c.typed + "\n"));
        EXPECT_NEAR(RangeShownNumber(h.host.ShownValue(c.control)), c.shown,
                    1e-9 * std::abs(c.shown));
        std::vector<std::string> warnings;
        for (std::size_t r = from; r < h.host.Reports().size(); ++r)
            if (h.host.Reports()[r].find(": warning: ") != std::string::npos)
                warnings.push_back(h.host.Reports()[r]);
        if (c.told[0] == '\0') {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        } else {
            EXPECT_EQ(warnings.size(), 1u);
            if (warnings.size() != 1) continue;
            EXPECT_NE(warnings[0].find(std::string("warning: Value out of range! / ") + c.told),
                      std::string::npos)
                << warnings[0];
        }
    }
    SetWebPageOpener(nullptr);
}

} // namespace
