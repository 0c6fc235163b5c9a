// Every numeric control of every tool's panel typed at what a user can type at worst, beside
// its floor and at a size large beside the scene, through the stand-in host, on a small scene
// that fits the tool: each tool is activated on its scene, used as a user builds with it (its
// gesture), the value is typed into the live panel and the result accepted. First each tool
// must build on its scene with the values it starts with (change the object, unless what it
// makes lies elsewhere): else its values would be walked without ever being built by. For each
// value the walk checks what must hold whatever is typed:
//   - nothing crashes, trips a sanitizer or runs past a case's limits (half a minute of
//     processor time; WalkInChildren walks the cases in children of the test's process, so a
//     case that does fails alone), and the tool does not rebuild without end;
//   - the panel shows a value within the frame's ranges, and a value cut to a range's top is
//     said once, by a warning naming the control;
//   - every point written is finite and within the result check's 1e100, every value written
//     into a map (UVs, weights) is finite, and no dimension is shown as infinite or not a
//     number;
//   - no face of zero area is written unless a message says the result has one (a range's word
//     that it cut a value says nothing of the kind); a magnet's threshold that pulls a face flat
//     is what the user asks for;
//   - no closed shell is written inside out, and a tool that builds with the values it starts
//     with builds after the value too, unless a message says why;
//   - a value its row refuses is told by an error naming the control and changes nothing the
//     tool had built; after a build refused (another error), the scene's input is there as it
//     was.
// The values: beside each row's floor (found by typing a value far below it: the floor the row
// names when it refuses, or the value it raises the typed one to), the floor itself, a value
// just under it and, when the floor itself is refused, just over it; 1e-300, the smallest size;
// for a length, twice and three times the scene's extent; the ends of every
// range the frame gives (±1e308 and ±1e9, which a range must bring to its ends), 0 and -1;
// integers at INT_MAX and INT_MIN (both beyond every count's range), 0 and -1. Then every count
// of a tool at its ceiling at once (a tool may refuse the product, saying so). A tool's scene is
// made anew for each value, in a host of the tool's own. A control hidden in an entry's mode is
// walked shown by another entry of its tool (PanelRangeWalkShown: every numeric control shows a
// value in one of its tool's entries, or is listed with why it shows in none). The faults known
// of tools are listed (c_range_known_faults) and still walked: a listed control that walks clean
// fails, so that the list holds no fault that is mended.
//
// Each tool is also run, with the values it starts with and its mode, on its scene placed far
// from the origin, turned and scaled (PanelRangePlaced): its scene, its library's shapes, its
// gestures and every length typed placed alike, the views and the work plane with them. Each
// result, moved back, must be the one at the origin: its polygons, points, area, closed shells
// and their volume, its open edges, no flipped edge or face of no area more, and a refusal
// alike.

#include "ArchTestKit.h"
#include "LibShapeKit.h"
#include "NurbsPolHost.h"
#include "SimMeshText.h"
#include "WalkWatchdog.h"
#include "base/Rand.h"
#include "library/ParamPreset.h"
#include "module/ServerTable.h"
#include "objects/roof/ShingleParts.h"
#include "scene/Ucs.h"
#include "servers/WebCmds.h"
#include "servers/draw/UcsServerKit.h"
#include "tests/servers/draw/ServerHostKit.h"
#include "tests/servers/draw/SolidCheck.h"
#include "tests/servers/edit/LibInstTestKit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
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
    OpenBox, // the box without its top: a hole to cap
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
// A drag within the box's bottom face: a curve drawn there slices it.
// Ends on a grid line: the host rounds a point midway between two lines towards either, by its
// sign, and the perspective view of a turned scene has no grid at all.
constexpr char const* c_drag_inside = "drag top at -0.3 0 -0.2 to at 0.3 0 0.3 steps 4\n";
constexpr char const* c_none = "";
constexpr char const* c_turn = "button \"Rotate 90\"\n";
constexpr char const* c_opening = "drag front at -0.5 1 0 to at 0.5 2.2 0 steps 4\n";
constexpr char const* c_pick = "click top at 0.3 0.5 0.2\n";
// A reference vector and a point twice as far along it.
constexpr char const* c_stretch = "click top at 0 0 0\nclick top at 1 0 0\nclick top at 2 0 0\n";
// A press just inside the edge at x = 1 of the face (RangeScene::Face): an orthographic view picks
// a face by its edges alone (within the snap's reach, a tenth), the perspective view that a turned
// scene is clicked in by its inside. A drag passing a point at the edge's reach exactly (as the
// grid puts one) is picked or not as the placed coordinates round.
constexpr char const* c_pick_edge = "click top at 0.96 0 0\n";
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
    // Whether the tool places shapes of the library: it is given the walk's small one.
    bool library = false;
    // The tests the walk of the entry is dealt into, control after control in turn, so that no
    // shard of the module's tests runs long (a railing's walk takes minutes).
    std::size_t parts = 1;
};

// The railing tools' parts on, and their sub-posts divided by a count.
#define RANGE_RAILING_PARTS                                                                        \
    "set \"Sub-Rail\" 2\nset \"Posts\" 2\nset \"Sub-Posts\" 2\nset \"Filling\" 1\n"
constexpr char const* c_range_railing_parts = RANGE_RAILING_PARTS;
constexpr char const* c_range_railing_relative = "set \"Sub-Posts\" 3\nset \"Divide\" 1\n";

// The choices of the modes that show the rest of the controls: a UV map of real-world size; a
// new curve sliced into the selected polygons (then frozen into polygons);
// the sub-posts laid out by a distance; a stair of steps with a railing and two beams; copies
// laid out by their bounds with a gap, moved at random; copies of the library's 3D shape placed
// as instances that collide.
#define RANGE_UV "set \"Make UV Map\" 1\nset \"Real-World Size\" 1\n"
#define RANGE_SLICE "set \"Boolean Mode\" 1\n"
#define RANGE_ABSOLUTE "set \"Divide\" 0\n"
#define RANGE_TREADS "set \"Type\" 2\nset \"Railing\" 2\nset \"Beams\" 2\nset \"Count\" 2\n"
#define RANGE_BOUND "set \"Spacing\" 1\nset \"Priority\" 1\nset \"Random\" 1\n"
#define RANGE_INSTANCES                                                                            \
    "set \"Source\" 1\nset \"Lib Type\" 2\nset \"Instances\" 1\nset \"Collision\" 1\n"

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
    {"WinDoorTool", RangeScene::Wall, range_gesture::c_opening, "", "", true},
    {"ElementTool", RangeScene::Empty, range_gesture::c_pick, "", "", true},
    {"AutoRoof", RangeScene::Loop, range_gesture::c_pick},
    {"RoofLineTool", RangeScene::Empty, range_gesture::c_chain},
    {"RoofRectangleTool", RangeScene::Empty, range_gesture::c_drag},
    {"RoofCircleTool", RangeScene::Empty, range_gesture::c_drag},
    {"ExtendRoof", RangeScene::RoofFace, range_gesture::c_view},
    {"ShinglesTool", RangeScene::RoofFace, range_gesture::c_view, "", "", true},
    {"FenceTool", RangeScene::Empty, range_gesture::c_chain, "", "", true},
    {"Railing", RangeScene::Empty, range_gesture::c_chain},
    {"EdgToRailing", RangeScene::Curve, range_gesture::c_chain},
    {"LineStairTool", RangeScene::Empty, range_gesture::c_chain},
    {"RectangleStairTool", RangeScene::Empty, range_gesture::c_drag},
    {"SpiralStairTool", RangeScene::Empty, range_gesture::c_chain},
    {"ArcStairTool", RangeScene::Empty, range_gesture::c_arc},
    {"EdgToStair", RangeScene::Curve, range_gesture::c_chain},
    {"lib1d", RangeScene::Curve, range_gesture::c_none, "", "", true},
    {"lib2d", RangeScene::Loop, range_gesture::c_none, "", "", true},
    {"lib3d", RangeScene::Box, range_gesture::c_none, "", "", true},
    {"ArchLib", RangeScene::Box, range_gesture::c_none, "", "", true},
    {"InstManager", RangeScene::Instance, range_gesture::c_turn, "", "", true},
    {"MENU_VEMRO2023_Join", RangeScene::Curve, range_gesture::c_none},
    {"EdgeJoin", RangeScene::Curve, range_gesture::c_chain},
    {"MENU_VEMRO2023_Refine", RangeScene::Patch, range_gesture::c_none},
    {"Refine Edge", RangeScene::Curve, range_gesture::c_chain},
    {"MENU_VEMRO2023_Minimize", RangeScene::Curve, range_gesture::c_none},
    {"Minimize Edge", RangeScene::Curve, range_gesture::c_chain},
    {"Divide", RangeScene::Box, range_gesture::c_none},
    {"DivideEdge", RangeScene::Curve, range_gesture::c_chain},
    {"FreezeNurbs", RangeScene::Curve, range_gesture::c_none},
    // On a patch too, whose spans its divisions multiply.
    {"FreezeNurbs", RangeScene::Patch, range_gesture::c_none, "", "Patch"},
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
     "", true},
    {"EngraverTool", RangeScene::BoxTop, range_gesture::c_none, "set \"Offset\" 0.2\n", "", true},
    {"ExtrudeTool", RangeScene::Face, range_gesture::c_rise},
    {"KnifeTool", RangeScene::Box, range_gesture::c_vector},
    {"CurDivide", RangeScene::Curve, range_gesture::c_none},
    {"JitterTool", RangeScene::Box, range_gesture::c_pick, "set \"Move Max\" 0.5 0.25 0.125\n"},
    {"UvRandom", RangeScene::FaceUv, range_gesture::c_none,
     "set \"Pos U\" 0.5\nset \"Pos V\" 0.25\n"},
    {"Road TR", RangeScene::Curve, range_gesture::c_chain},
    {"CrossWalk", RangeScene::Empty, range_gesture::c_chain},
    {"RoadLines", RangeScene::Loop, range_gesture::c_none},
    {"FurnitureTool", RangeScene::Empty, range_gesture::c_drag, "", "", true},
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
    {"CloneToSurface", RangeScene::Face, range_gesture::c_pick_edge},
    {"CursToSurfTool", RangeScene::Loop, range_gesture::c_none},
    {"FreezeNurbsTool", RangeScene::Patch, range_gesture::c_none},
    {"CurveConvert", RangeScene::Curve, range_gesture::c_none},
    {"CapHoleTool", RangeScene::OpenBox, range_gesture::c_none},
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
     "set \"Shape Type\" 1\nset \"Rail Mode\" 1\n", "RoundCurve"},
    {"PipeTool", RangeScene::Empty, range_gesture::c_chain,
     "set \"Rail Mode\" 2\nset \"Offset Mode\" 1\n", "RoundOffset"},
    {"WindowTool", RangeScene::Empty, range_gesture::c_drag,
     "set \"Outer Frame\" 1\nset \"Sill\" 1\nset \"Top\" 1\nset \"Drill Mode\" 2\n", "Parts"},
    {"Railing", RangeScene::Empty, range_gesture::c_chain, c_range_railing_parts, "Parts", false,
     2},
    {"Railing", RangeScene::Empty, range_gesture::c_chain, c_range_railing_relative, "Relative",
     false, 2},
    {"EdgToRailing", RangeScene::Curve, range_gesture::c_chain, c_range_railing_parts, "Parts",
     false, 3},
    {"EdgToRailing", RangeScene::Curve, range_gesture::c_chain, c_range_railing_relative,
     "Relative", false, 3},
    {"KnifeTool", RangeScene::Box, range_gesture::c_vector, "set \"Side Blades\" 1\n", "Blades"},
    {"RoadLines", RangeScene::Loop, range_gesture::c_none, "set \"Mode\" 1\n", "Double"},
    {"CrossWalk", RangeScene::Empty, range_gesture::c_chain, "set \"Mode\" 3\n", "Dashed"},
    {"CrossWalk", RangeScene::Empty, range_gesture::c_chain, "set \"Mode\" 4\n", "Zebra"},
    {"CrossWalk", RangeScene::Empty, range_gesture::c_chain, "set \"Mode\" 5\n", "Ladder"},
    // The modes that show the rest: a UV map of real-world size, drawn in 3D, from a shape of
    // the library, a curve sliced into the box (frozen into polygons), laid out by bounds,
    // copies of the library's shape placed as instances that collide, a stair of steps.
    {"ArcSectionTool", RangeScene::Empty, range_gesture::c_arc,
     "set \"Inverted Mode\" 1\nset \"\" 1\n" RANGE_UV, "InvertedUV3D"},
    {"ArcTool", RangeScene::Empty, range_gesture::c_chain, "set \"\" 1\n", "3D"},
    {"ArcTool", RangeScene::Box, range_gesture::c_chain, RANGE_SLICE, "Slice"},
    {"BoxTool", RangeScene::Empty, range_gesture::c_drag, "set \"\" 1\n" RANGE_UV, "UV3D"},
    {"BoxTool", RangeScene::Empty, range_gesture::c_drag, "set \"Primitive\" 2\n", "Lib2D", true},
    {"CircleTool", RangeScene::Empty, range_gesture::c_drag, "set \"Base Mode\" 3\n", "Elliptic"},
    {"CircleTool", RangeScene::Box, range_gesture::c_drag_inside, RANGE_SLICE, "Slice"},
    {"CylinderTool", RangeScene::Empty, range_gesture::c_drag,
     "set \"\" 1\nset \"Depth\" 1\n" RANGE_UV, "UV3D"},
    {"SphereTool", RangeScene::Empty, range_gesture::c_drag, RANGE_UV, "UV"},
    {"PipeTool", RangeScene::Empty, range_gesture::c_chain, RANGE_UV, "UV"},
    {"LineTool", RangeScene::Empty, range_gesture::c_chain, "set \"Mode\" 1\n", "Curve"},
    {"LineTool", RangeScene::Box, range_gesture::c_chain, "set \"Mode\" 1\n" RANGE_SLICE,
     "CurveSlice"},
    {"RectangleTool", RangeScene::Box, range_gesture::c_drag_inside,
     "set \"Primitive\" 2\n" RANGE_SLICE, "Lib2DSlice", true},

    {"RectangleUVTool", RangeScene::Box, range_gesture::c_drag, "set \"Mapping Mode\" 2\n", "Proj"},
    {"WallTool", RangeScene::Empty, range_gesture::c_chain, "set \"\" 1\n" RANGE_UV, "UV3D"},
    {"FloorTool", RangeScene::Box, range_gesture::c_pick, RANGE_UV, "UV"},
    {"WindowTool", RangeScene::Empty, range_gesture::c_drag,
     "set \"Geometry Type\" 1\nset \"Top\" 2\n", "ArchedPolygons"},
    {"WinDoorTool", RangeScene::Wall, range_gesture::c_opening,
     "set \"Drill Mode\" 2\nset \"Grid\" 2\n" RANGE_UV, "UserUV", true},
    {"ElementTool", RangeScene::Empty, range_gesture::c_vector, "set \"Shape\" 1\n", "TwoPivots",
     true},
    {"RoofLineTool", RangeScene::Empty, range_gesture::c_chain,
     "set \"Roof Type\" 1\nset \"Custom Front-Back\" 1\n" RANGE_UV, "HippedUV"},
    {"RoofRectangleTool", RangeScene::Empty, range_gesture::c_drag,
     "set \"Roof Type\" 1\nset \"Custom Front-Back\" 1\n" RANGE_UV, "HippedUV"},
    {"RoofCircleTool", RangeScene::Empty, range_gesture::c_drag, RANGE_UV, "UV"},
    {"Railing", RangeScene::Empty, range_gesture::c_chain, RANGE_RAILING_PARTS RANGE_ABSOLUTE,
     "Absolute", false, 3},
    {"EdgToRailing", RangeScene::Curve, range_gesture::c_chain, RANGE_RAILING_PARTS RANGE_ABSOLUTE,
     "Absolute", false, 4},
    {"LineStairTool", RangeScene::Empty, range_gesture::c_chain, RANGE_TREADS, "Treads"},
    {"RectangleStairTool", RangeScene::Empty, range_gesture::c_drag, RANGE_TREADS, "Treads"},
    {"SpiralStairTool", RangeScene::Empty, range_gesture::c_chain, RANGE_TREADS, "Treads"},
    {"ArcStairTool", RangeScene::Empty, range_gesture::c_arc, RANGE_TREADS, "Treads"},
    {"EdgToStair", RangeScene::Curve, range_gesture::c_chain, RANGE_TREADS, "Treads"},
    {"Divide", RangeScene::Box, range_gesture::c_none, "set \"Mode\" 1\n", "Distance"},
    {"DivideEdge", RangeScene::Curve, range_gesture::c_chain, "set \"Mode\" 1\n", "Distance"},
    {"FreezeNurbs", RangeScene::Patch, range_gesture::c_none, "set \"Freeze Mode\" 1\n",
     "Adaptive"},
    {"Offset legacy", RangeScene::CurvePart, range_gesture::c_none,
     "set \"Offset <shift>\" 0.25\nset \"Approximation\" 1\n", "Approximation"},
    {"ProfileTool", RangeScene::CurvePart, range_gesture::c_none,
     "set \"Diameter <shift>\" 0.2\n" RANGE_UV, "UV", true},
    {"ExtrudeTool", RangeScene::Face, range_gesture::c_rise, RANGE_UV, "UV"},
    {"Road TR", RangeScene::Curve, range_gesture::c_chain,
     "set \"Road Lanes\" 1\nset \"Road Side Lane\" 1\n", "Lanes"},
    {"RoadLines", RangeScene::Loop, range_gesture::c_none, "set \"Line 1\" 2\n", "Dot"},
    {"RoadLines", RangeScene::Loop, range_gesture::c_none, "set \"Line 1\" 3\n", "DashDot"},
    {"MoveTool", RangeScene::Box, range_gesture::c_vector, "set \"Cloned <ShiftKey>\" 1\n",
     "Cloned"},
    {"RotTool", RangeScene::Box, range_gesture::c_chain, "set \"Cloned <ShiftKey>\" 1\n", "Cloned"},
    {"RadialClone", RangeScene::Box, range_gesture::c_chain, "set \"\" 1\n", "3D"},
    {"CloneToArray", RangeScene::Box, range_gesture::c_pick,
     "set \"Source Viewport\" 1\n" RANGE_BOUND, "Bound"},
    {"CloneToLine", RangeScene::Box, range_gesture::c_vector, RANGE_BOUND, "Bound"},
    {"CloneToRadial", RangeScene::Box, range_gesture::c_chain, RANGE_BOUND "set \"Spiral\" 1\n",
     "BoundSpiral"},
    {"CloneToArray", RangeScene::Box, range_gesture::c_pick, RANGE_INSTANCES, "Instances", true},
    {"CloneToLine", RangeScene::Box, range_gesture::c_vector, RANGE_INSTANCES, "Instances", true},
    {"CloneToPoint", RangeScene::Box, range_gesture::c_vector, RANGE_INSTANCES, "Instances", true},
    {"CloneToRadial", RangeScene::Box, range_gesture::c_chain, RANGE_INSTANCES, "Instances", true},
    {"CloneToSurface", RangeScene::Face, range_gesture::c_pick_edge, RANGE_INSTANCES, "Instances",
     true},
};
// The preludes' parts serve the table alone (the folder's files are built as one).
#undef RANGE_RAILING_PARTS
#undef RANGE_UV
#undef RANGE_SLICE
#undef RANGE_ABSOLUTE
#undef RANGE_TREADS
#undef RANGE_BOUND
#undef RANGE_INSTANCES

// ---- The values ---------------------------------------------------------------------------------

// The widest end of any range the frame gives a number (a length's, a share's, a factor's); a
// count's ceiling is a million too.
constexpr double c_range_widest = 1e6;
// What the result check lets through.
constexpr double c_range_written = 1e100;

// The ends of what can be typed, in this order: a value typed stays for the next case's first
// build, so the largest come last and only one case builds twice at a range's top.
char const* const c_range_doubles[] = {"0", "-1", "-1e9", "-1e308", "1e9", "1e308"};
char const* const c_range_ints[] = {"0", "-1", "-2147483648", "2147483647"};
// What is typed to find a row's floor: far below any, which the row raises to its floor, cuts
// to its range's bottom or refuses, naming its least value.
constexpr char const* c_range_far_below = "-1e9";
constexpr char const* c_range_int_far_below = "-2147483648";
// The smallest size a user can type: just above a floor of 0, and below every other floor.
constexpr char const* c_range_tiny = "1e-300";
// How far "just under" and "just over" a floor lie from it, as a share of it; beside a floor of
// 0 they are -1e-300 and 1e-300.
constexpr double c_range_beside = 1e-9;
// The lengths in range that are large beside the scene, as multiples of the scene's extent: at
// twice its extent a width reaches from a bend of a chain back to its start, at three times it
// folds a wall or a pipe round the bend.
constexpr double c_range_large_times[] = {2, 3};
// What every count of a tool is typed at once: beyond every ceiling, so each is brought to its
// own (a count of copies, kept as typed, is refused by its tool beyond a million copies).
constexpr char const* c_range_ceiling = "2147483647";
// One case's limits, under the sanitizers: half a minute of processor time is far beyond what a
// sound build of any value needs, and a build refused for its size takes next to none; two
// minutes without progress or a quarter of an hour of wall time end a case as well.
constexpr WalkLimits c_range_limits{std::chrono::seconds(30), std::chrono::seconds(120),
                                    std::chrono::seconds(900)};

// The control classes a numeric value is typed into, and whether it holds three values.
bool RangeNumeric(std::string const& cls) {
    return cls == "integer" || cls == "distance" || cls == "angle" || cls == "float" ||
           cls == "percent" || cls == "distance3" || cls == "angle3";
}
bool RangeTriple(std::string const& cls) {
    return cls == "distance3" || cls == "angle3";
}
bool RangeLength(std::string const& cls) {
    return cls == "distance" || cls == "distance3";
}

// A number as it is typed, in full.
std::string RangeTyped(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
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
    case RangeScene::OpenBox: {
        std::vector<std::vector<int>> faces = c_srv_box_faces;
        faces.pop_back(); // the top, y = 1
        h.AddMesh(c_srv_box_points, faces);
        break;
    }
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

// A shape's text with its faces wound outwards as the library places them: the fixture's boxes
// face outwards in a right-handed frame, and a shape placed into the host's left-handed frame
// as it was made comes out turned inside out. The window-and-door tool's frames are placed as
// they were made (they face outwards as the fixture makes them).
std::string RangeShapeText(S3dFixtureShape s) {
    for (std::vector<int>& polygon : s.polygons) std::reverse(polygon.begin(), polygon.end());
    return S3dFixtureText(s);
}

// A small library for the tools that place its shapes, made the preset path of each host (a
// host's home starts with none, and those tools then refuse): a frame for the openings, a post
// standing on its pivot, a shingle piece and the preset that lists it, a fence piece (two posts
// and a board, the board repeated along the path) and its column, a table, a square profile to
// sweep and a tent profile to engrave.
// Its shapes' real sizes scaled by scale: a scene scaled whole, library included.
struct RangeLibrary {
    LibShapeRoot root;

    explicit RangeLibrary(double scale = 1) {
        auto sized = [scale](std::array<double, 3> d) {
            return std::array<double, 3>{d[0] * scale, d[1] * scale, d[2] * scale};
        };
        S3dFixtureShape frame;
        S3dFixtureAddBox(frame, {0, 0, -1}, {1, 1, 0});
        frame.outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
        frame.dim = sized({1, 1, 0.1});
        frame.materials = {"Frame"};
        frame.polMats.assign(frame.polygons.size(), 0);
        root.lib.Write("ShapeLibWindow/F/frame.s3d", S3dFixtureText(frame));
        root.lib.Write("ShapeLibDoor/F/leaf.s3d", S3dFixtureText(frame));
        S3dFixtureShape post = RangeShape(sized({0.5, 0.3, 2}));
        post.pivots = {{0.5, 0.5, 0}};
        root.lib.Write("ShapeLibElement/F/post.s3d", RangeShapeText(post));
        S3dFixtureShape rail = RangeShape(sized({1, 0.2, 0.2}));
        rail.pivots = {{0, 0.5, 0}, {1, 0.5, 0}};
        root.lib.Write("ShapeLibElement/F/rail.s3d", RangeShapeText(rail));
        S3dFixtureShape piece = RangeShape(sized({0.5, 0.6, 0.02}));
        piece.subType = e_PartShingle;
        root.lib.Write("ShapeLibShingle/Clay/piece.s3d", RangeShapeText(piece));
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
        fence.dim = sized({2, 0.8, 0.1});
        fence.pattern = {0.25, 0.75};
        root.lib.Write("ShapeLibFence/F/fence.s3d", RangeShapeText(fence));
        root.lib.Write("ShapeLibColumn/F/column.s3d",
                       RangeShapeText(RangeShape(sized({0.2, 1.5, 0.3}))));
        root.lib.Write("ShapeLib3D/F/block.s3d",
                       RangeShapeText(RangeShape(sized({0.5, 0.5, 0.5}))));
        root.lib.Write("ShapeLibFurniture/F/table.s3d",
                       RangeShapeText(RangeShape(sized({1, 1, 1}))));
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
    return false; // nothing shown: no value to judge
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

bool RangeBuildsElsewhere(std::string_view server) {
    return std::ranges::find(c_range_builds_elsewhere, server) !=
           std::end(c_range_builds_elsewhere);
}

// The largest side of the points' bounds; 0 for none.
double RangeExtent(std::vector<SrvVec> const& points) {
    if (points.empty()) return 0;
    auto const [lo, hi] = SrvBounds(points);
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

// The points a gesture's steps name in the world ("at X Y Z").
std::vector<SrvVec> RangeGesturePoints(std::string const& steps) {
    std::vector<SrvVec> out;
    for (std::size_t at = steps.find(" at "); at != std::string::npos;
         at = steps.find(" at ", at + 1)) {
        std::istringstream in(steps.substr(at + 4));
        SrvVec p{};
        if (in >> p[0] >> p[1] >> p[2]) out.push_back(p);
    }
    return out;
}

// What the tool does on its scene, after its steps, accepted with the values it starts with:
// whether it changes the object (else its values are walked without ever being built by); and
// the scene's extent as the user has it when typing, from the points of the scene and those the
// steps click or drag to.
struct RangeStartBuild {
    bool builds = false;
    double extent = 0;
    std::set<std::string> said; // what the host reported, without the script's line
};

// A report without the script's line it came at ("line 4: ").
std::string RangeReportText(std::string const& t) {
    std::size_t const at = t.rfind("line ", 0) == 0 ? t.find(": ") : std::string::npos;
    return at == std::string::npos ? t : t.substr(at + 2);
}

RangeStartBuild RangeBuildsAtStart(RangeTool const& tool, RangeLibrary const* library) {
    ServerHost h;
    h.host.Log().enabled = false;
    RangeHome(library);
    RangeMake(h, tool.scene);
    std::string const scene = SimDumpText(h.Mesh(), h.Object());
    std::vector<SrvVec> points = h.Points();
    for (SrvVec const& p : RangeGesturePoints(std::string(tool.prelude) + tool.gesture))
        points.push_back(p);
    std::size_t const from = h.host.Reports().size();
    RangeStart(h, tool);
    h.host.Run(SimReadScript("accept\n"));
    RangeStartBuild start{SimDumpText(h.Mesh(), h.Object()) != scene, RangeExtent(points), {}};
    for (std::size_t r = from; r < h.host.Reports().size(); ++r)
        start.said.insert(RangeReportText(h.host.Reports()[r]));
    return start;
}

// ---- The floors ---------------------------------------------------------------------------------

// How a row's floor was found, by a value far below it typed into the panel.
enum class RangeFloorFrom {
    Unknown, // the value was not taken (the control hidden while the tool works)
    Rule,    // the row refused it, naming its least value ("Width must be more than 0: ...")
    Raised,  // the row raised it to its floor without a word (a length to 0, a count to its least)
    Cut,     // the row cut it to its range's bottom and said so: the far value lands on the floor
};

struct RangeFloor {
    RangeFloorFrom from = RangeFloorFrom::Unknown;
    double value = 0;
    bool refused = false; // the floor itself is refused ("more than")
    std::string why;      // Unknown: what the host said of the value typed
    bool hidden = false;  // the panel shows no value for the control as the tool works
};

// The least value an error names for the control ("<label> must be more than 0.001: ...",
// "must be at least 10 degrees", "must lie between 1 % and ..."), in the units a script types;
// false when it names none.
bool RangeRuleFloor(std::string const& text, std::string const& label, RangeFloor& floor) {
    if (text.find(": error: ") == std::string::npos) return false;
    struct Rule {
        char const* words;
        bool refused;
    };
    for (Rule const rule : {Rule{" must be more than ", true}, Rule{" must be at least ", false},
                            Rule{" must lie between ", false}}) {
        std::size_t const at = text.find(rule.words);
        if (at == std::string::npos || text.rfind(label, at) == std::string::npos) continue;
        char const* const number = text.c_str() + at + std::strlen(rule.words);
        char* end = nullptr;
        double v = std::strtod(number, &end);
        if (end == number) continue;
        std::string_view unit(end);
        unit.remove_prefix(std::min(unit.find_first_not_of(' '), unit.size()));
        if (unit.starts_with("degrees")) v *= std::numbers::pi / 180;
        if (unit.starts_with("%")) v /= 100;
        floor = {RangeFloorFrom::Rule, v, rule.refused, {}};
        return true;
    }
    return false;
}

// The floor of every control of the tool, found on its scene after its steps (in one host,
// control after control): a value far below any typed, and what the row did with it.
std::vector<RangeFloor> RangeFloors(RangeTool const& tool,
                                    std::vector<RangeControl> const& controls,
                                    RangeLibrary const* library) {
    ServerHost h;
    h.host.Log().enabled = false;
    RangeHome(library);
    RangeMake(h, tool.scene);
    RangeStart(h, tool);
    std::vector<RangeFloor> out;
    for (RangeControl const& c : controls) {
        std::string typed = c.cls == "integer" ? c_range_int_far_below : c_range_far_below;
        if (RangeTriple(c.cls)) typed += " " + typed + " " + typed;
        std::size_t const from = h.host.Reports().size();
        bool const hidden = std::holds_alternative<std::monostate>(h.host.ShownValue(c.name));
        bool const entered = h.host.Run(SimReadScript("set \"" + c.name + "\" " + typed + "\n"));
        double const shown = RangeShownNumber(h.host.ShownValue(c.name));
        RangeFloor floor;
        bool ruled = false, cut = false;
        // Messages name a control as a script sets it ("Size#2", "Offset <shift>").
        std::string const& label = c.name;
        for (std::size_t r = from; r < h.host.Reports().size(); ++r) {
            std::string const& t = h.host.Reports()[r];
            ruled = ruled || RangeRuleFloor(t, label, floor);
            cut = cut ||
                  t.find("Value out of range! / " + label + " takes at least") != std::string::npos;
        }
        if (!ruled && entered && std::isfinite(shown))
            floor = {cut || shown <= -c_range_widest ? RangeFloorFrom::Cut : RangeFloorFrom::Raised,
                     shown,
                     false,
                     {}};
        if (floor.from == RangeFloorFrom::Unknown)
            floor.why = !entered ? "the panel did not take it: " + h.host.Error()
                                 : "the panel shows " + PanelValueText(h.host.ShownValue(c.name)) +
                                       " after it, and no rule names a least value";
        floor.hidden = hidden;
        out.push_back(floor);
    }
    return out;
}

// The values typed into a control, in order: beside its floor (the floor, just under it and,
// for a floor the row refuses, just over it; 0, -1e-300 and 1e-300 beside a floor of 0), the
// smallest size, lengths large beside the scene, then the ends of what can be typed. A floor
// the far value is cut to is typed by that value already.
std::vector<std::string> RangeValues(RangeControl const& c, RangeFloor const& floor,
                                     double extent) {
    std::vector<std::string> out;
    auto add = [&out](std::string const& v) {
        if (std::ranges::find(out, v) == out.end()) out.push_back(v);
    };
    bool const near = floor.from == RangeFloorFrom::Rule || floor.from == RangeFloorFrom::Raised;
    if (c.cls == "integer") {
        if (near && std::abs(floor.value) < c_range_widest) {
            long long const f = std::llround(floor.value);
            add(std::to_string(f));
            add(std::to_string(f - 1));
            if (floor.refused) add(std::to_string(f + 1));
        }
        for (char const* v : c_range_ints) add(v);
        return out;
    }
    if (near && floor.value == 0) {
        add("0");
        add("-1e-300");
    } else if (near) {
        double const f = floor.value, beside = std::abs(f) * c_range_beside;
        add(RangeTyped(f));
        add(RangeTyped(f - beside));
        if (floor.refused) add(RangeTyped(f + beside));
    }
    add(c_range_tiny);
    if (RangeLength(c.cls))
        for (double const times : c_range_large_times) {
            char text[32];
            std::snprintf(text, sizeof text, "%.3g", times * extent);
            add(text);
        }
    for (char const* v : c_range_doubles) add(v);
    return out;
}

// ---- The cases ----------------------------------------------------------------------------------

// One case: a value typed into one control, or every count of the tool at its ceiling at once.
constexpr char const* c_range_every_ceiling = "every count at its ceiling at once";
struct RangeCase {
    std::string server, mode;
    std::vector<RangeControl> typed; // the controls the value is typed into, in turn
    std::string value;
    // The control whose host the case runs in (its index; the counts together have their own).
    std::size_t host = 0;
    bool ceilings = false;

    std::string Tool() const { return server + (mode.empty() ? "" : " (" + mode + ")"); }
    std::string What() const {
        if (ceilings) return Tool() + ": " + c_range_every_ceiling;
        return Tool() + " \"" + typed.front().name + "\" = " + value;
    }
};

// What the walk knows of a tool before it walks it: its numeric controls, their floors, what it
// builds with the values it starts with, and the cases.
struct RangePlan {
    std::unique_ptr<RangeLibrary const> library;
    std::vector<RangeControl> controls;
    std::vector<RangeFloor> floors;
    RangeStartBuild start;
    std::vector<RangeCase> cases;
};

// The cases of a tool: each control's values (in a host of the control's own, since what is
// typed persists in the options, a hidden control's value too, and the next control starts
// from the tool's values as they were), then, for a tool of two counts or more, every count at
// its ceiling at once.
std::vector<RangeCase> RangeCases(RangeTool const& tool, RangePlan const& plan) {
    std::vector<RangeCase> out;
    double const extent = plan.start.extent > 0 ? plan.start.extent : 2.0;
    std::vector<RangeControl> counts;
    for (std::size_t i = 0; i < plan.controls.size(); ++i) {
        RangeControl const& c = plan.controls[i];
        if (c.cls == "integer") counts.push_back(c);
        for (std::string const& v : RangeValues(c, plan.floors[i], extent))
            out.push_back({tool.server, tool.mode, {c}, v, i});
    }
    if (counts.size() >= 2)
        out.push_back(
            {tool.server, tool.mode, counts, c_range_ceiling, plan.controls.size(), true});
    return out;
}

RangePlan RangePlanOf(RangeTool const& tool, WalkWatchdog& watchdog) {
    RangePlan plan;
    if (tool.library) plan.library = std::make_unique<RangeLibrary const>();
    watchdog.Begin(std::string(tool.server) + "'s panel");
    {
        ServerHost h;
        RangeHome(plan.library.get());
        plan.controls = RangeControls(h, tool.server);
    }
    watchdog.Begin(std::string(tool.server) + " with the values it starts with");
    plan.start = RangeBuildsAtStart(tool, plan.library.get());
    watchdog.Begin(std::string(tool.server) + "'s floors");
    plan.floors = RangeFloors(tool, plan.controls, plan.library.get());
    plan.cases = RangeCases(tool, plan);
    return plan;
}

// ---- One case -----------------------------------------------------------------------------------

// What a case left for the checks: the scene before the tool, what the tool had built before
// and after the value was typed, the result accepted, and what the host reported.
struct RangeOutcome {
    std::string scene, result; // the object's text form before the tool and once accepted
    std::multiset<RangeFace> input, beforeSet, afterSet;
    std::vector<std::string> reports;  // from the tool's activation on
    std::size_t set = 0, setEnd = 0;   // the reports of the typed values: [set, setEnd)
    std::vector<std::string> notTyped; // a value the panel did not take, with the host's error
    SimPanelValue shown;               // the last typed control's value shown after the typing
};

RangeOutcome RangeTry(ServerHost& h, RangeTool const& tool, RangeCase const& c) {
    RangeOutcome o;
    RangeMake(h, tool.scene);
    o.scene = SimDumpText(h.Mesh(), h.Object());
    o.input = RangeFaces(h);
    std::size_t const from = h.host.Reports().size();
    RangeStart(h, tool);
    o.beforeSet = RangeFaces(h);
    std::size_t const set = h.host.Reports().size();
    for (RangeControl const& control : c.typed) {
        std::string typed = c.value;
        if (RangeTriple(control.cls)) typed += " " + c.value + " " + c.value;
        // A value the panel did not take (a tool that does not start on its scene) tests
        // nothing.
        if (!h.host.Run(SimReadScript("set \"" + control.name + "\" " + typed + "\n")))
            o.notTyped.push_back(control.name + ": " + h.host.Error());
        o.shown = h.host.ShownValue(control.name);
    }
    std::size_t const setEnd = h.host.Reports().size();
    o.afterSet = RangeFaces(h);
    h.host.Run(SimReadScript("accept\n"));
    o.result = SimDumpText(h.Mesh(), h.Object());
    o.reports.assign(h.host.Reports().begin() + std::ptrdiff_t(from), h.host.Reports().end());
    o.set = set - from;
    o.setEnd = setEnd - from;
    return o;
}

// ---- What is said -------------------------------------------------------------------------------

// Whether a report is a message of the module's (an information, a warning or an error), not a
// note of the host's (a dimension kept, a command's line).
bool RangeMessage(std::string const& t) {
    return t.find(": info: ") != std::string::npos || t.find(": warning: ") != std::string::npos ||
           t.find(": error: ") != std::string::npos;
}
// The word of a range that cut a value to its end: it says nothing of what is built.
bool RangeCutWord(std::string const& t) {
    return t.find("Value out of range!") != std::string::npos;
}
// A row's refusal of a typed value ("<control> must be ...: <value> is not taken."): nothing
// was stored, and the tool builds with the value it had.
bool RangeRefusesATypedValue(std::string const& t) {
    return t.find(": error: ") != std::string::npos && t.find(" must ") != std::string::npos &&
           t.find(" is not taken") != std::string::npos;
}
// Whether a message of the edit says something of what the tool built or did not build: a
// refusal or a warning of the build. Not an information (a hint, a note of what was built), not
// a range's word that it cut a value, and not a refusal of a value as typed (the row kept the
// value before it, with which the tool builds). From the tool's start: a tool says why once an
// edit, and the value the case before left in the options may have made it say so at the first
// build, before the value is typed. A message the tool gives with the values it starts with too
// says nothing of the value.
bool RangeSaysWhy(RangeOutcome const& o, RangeStartBuild const& start) {
    return std::any_of(o.reports.begin(), o.reports.end(), [&start](std::string const& t) {
        bool const build =
            t.find(": error: ") != std::string::npos || t.find(": warning: ") != std::string::npos;
        return build && !RangeCutWord(t) && !RangeRefusesATypedValue(t) &&
               start.said.count(RangeReportText(t)) == 0;
    });
}
// Whether a message of the edit holds the words (that the result has faces of no area, that it
// folds).
bool RangeSays(RangeOutcome const& o, std::string_view words) {
    return std::any_of(o.reports.begin(), o.reports.end(), [words](std::string const& t) {
        return RangeMessage(t) && t.find(words) != std::string::npos;
    });
}
// Whether the typed value was refused as typed: an error that begins with the control's label
// and its rule.
bool RangeRefusedAsTyped(RangeCase const& c, RangeOutcome const& o) {
    std::string const& full = c.typed.front().name;
    for (std::size_t r = o.set; r < o.setEnd; ++r)
        if (o.reports[r].find(": error: " + full + " must ") != std::string::npos ||
            o.reports[r].find(": error: \"" + full + "\" must ") != std::string::npos)
            return true;
    return false;
}
// Whether the typed value was refused as the panel took it, by the frame's words for it ("X" at
// the value "cannot be used"), the tool putting back what it had (a chain its points).
bool RangeRefusedAtThePanel(RangeCase const& c, RangeOutcome const& o) {
    std::string const said = ": error: \"" + c.typed.front().name + "\" at ";
    for (std::size_t r = o.set; r < o.setEnd; ++r)
        if (o.reports[r].find(said) != std::string::npos &&
            o.reports[r].find(" cannot be used. ") != std::string::npos)
            return true;
    return false;
}
// Whether the tool refused to build: an error (every error of a tool is a refusal, after which
// its input is as it was).
bool RangeRefused(RangeOutcome const& o) {
    return std::any_of(o.reports.begin(), o.reports.end(), [](std::string const& t) {
        return t.find(": error: ") != std::string::npos;
    });
}

// ---- Closed shells ------------------------------------------------------------------------------

using RangeEdge = std::pair<SrvVec, SrvVec>;

// The edge between two corners, either way round.
RangeEdge RangeUndirected(SrvVec const& a, SrvVec const& b) {
    return a < b ? RangeEdge{a, b} : RangeEdge{b, a};
}

// The faces' shells: the faces joined through the edges they share (corners at one place).
std::vector<std::vector<SrvPolygon>> RangeShells(std::vector<SrvPolygon> const& faces) {
    std::vector<std::size_t> root(faces.size());
    for (std::size_t i = 0; i < root.size(); ++i) root[i] = i;
    auto find = [&root](std::size_t i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    std::map<RangeEdge, std::size_t> first;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        std::vector<SrvVec> const& c = faces[i].corners;
        for (std::size_t k = 0; k < c.size(); ++k) {
            auto const [at, added] = first.emplace(RangeUndirected(c[k], c[(k + 1) % c.size()]), i);
            if (!added) root[find(i)] = find(at->second);
        }
    }
    std::map<std::size_t, std::vector<SrvPolygon>> shells;
    for (std::size_t i = 0; i < faces.size(); ++i) shells[find(i)].push_back(faces[i]);
    std::vector<std::vector<SrvPolygon>> out;
    for (auto& [r, shell] : shells) out.push_back(std::move(shell));
    return out;
}

// Whether the shell closes a volume, whichever way its faces turn: every edge is used by two of
// its faces, and none has a corner twice in a row.
bool RangeShellClosed(std::vector<SrvPolygon> const& shell) {
    std::map<RangeEdge, int> uses;
    for (SrvPolygon const& f : shell)
        for (std::size_t k = 0; k < f.corners.size(); ++k) {
            SrvVec const& a = f.corners[k];
            SrvVec const& b = f.corners[(k + 1) % f.corners.size()];
            if (a == b) return false;
            ++uses[RangeUndirected(a, b)];
        }
    return std::all_of(uses.begin(), uses.end(), [](auto const& u) { return u.second == 2; });
}

// Whether the shell's corners all lie in the plane of its largest face: a sheet, whose faces
// enclose nothing (a face and its back, or a wall drawn out and back along one line).
bool RangeShellFlat(std::vector<SrvPolygon> const& shell, double size) {
    SrvVec normal{}, at{};
    double largest = 0;
    for (SrvPolygon const& f : shell) {
        SrvVec const n = SrvNewell(f.corners);
        double const area = std::hypot(n[0], n[1], n[2]);
        if (area > largest) {
            largest = area;
            normal = {n[0] / area, n[1] / area, n[2] / area};
            at = f.corners.front();
        }
    }
    if (largest == 0) return true;
    for (SrvPolygon const& f : shell)
        for (SrvVec const& p : f.corners)
            if (std::abs((p[0] - at[0]) * normal[0] + (p[1] - at[1]) * normal[1] +
                         (p[2] - at[2]) * normal[2]) > 1e-9 * size)
                return false;
    return true;
}

// How a closed shell that encloses a volume is turned inside out: wholly (the volume is
// negative) or in part (some of its faces turn against their neighbours); empty when it is
// turned outwards.
std::string RangeInsideOut(std::vector<SrvPolygon> const& shell) {
    std::vector<SrvVec> corners;
    for (SrvPolygon const& f : shell)
        corners.insert(corners.end(), f.corners.begin(), f.corners.end());
    double const size = RangeExtent(corners);
    if (RangeShellFlat(shell, size)) return {};
    // Measured from the shell's own corner: far from the origin the terms of the sum would
    // cancel below what the doubles hold.
    auto const [lo, hi] = SrvBounds(corners);
    std::vector<SrvPolygon> moved = shell;
    for (SrvPolygon& f : moved)
        for (SrvVec& p : f.corners) p = {p[0] - lo[0], p[1] - lo[1], p[2] - lo[2]};
    double const volume = SrvVolume(moved);
    bool const against = !SrvClosed(shell);
    if (!against && volume >= -1e-9 * size * size * size) return {};
    std::ostringstream out;
    out << "a closed shell of " << shell.size() << " faces from " << lo[0] << " " << lo[1] << " "
        << lo[2] << " to " << hi[0] << " " << hi[1] << " " << hi[2] << " turned inside out ("
        << (against ? "faces turned against their neighbours, " : "") << "volume " << volume << ")";
    return out.str();
}

// ---- The checks ---------------------------------------------------------------------------------

// Each check adds what fails to the case's failures, one line each.
using RangeFail = std::function<void(std::string const&)>;

// The value was typed: else the case tests nothing.
void RangeCheckTyped(RangeOutcome const& o, RangeFail const& fail) {
    for (std::string const& why : o.notTyped) fail("the value was not typed into " + why);
}

// The panel shows what was stored, within the ranges, and a value cut to its top is said once,
// by a warning naming the control and the end. A value refused as typed is not cut.
void RangeCheckShown(RangeCase const& c, RangeOutcome const& o, bool hidden,
                     RangeFail const& fail) {
    double const value = std::stod(c.value);
    std::string const& control = c.typed.front().name;
    if (std::holds_alternative<std::monostate>(o.shown)) {
        // A control hidden as the tool works is told once, with the tool's plan.
        if (!hidden) fail("the panel shows nothing for the value typed");
        return;
    }
    if (std::abs(value) > c_range_widest && !RangeShownWithin(o.shown) &&
        !RangeKeptAsTyped(c.server, control))
        fail("the panel shows " + PanelValueText(o.shown) + ", beyond every range");
    if (value > c_range_widest && RangeShownNumber(o.shown) < value && RangeShownWithin(o.shown) &&
        !RangeRefusedAsTyped(c, o)) {
        std::string const& label = control;
        int told = 0;
        for (std::size_t r = o.set; r < o.setEnd; ++r)
            if (o.reports[r].find("warning: Value out of range! / " + label + " takes at most") !=
                std::string::npos)
                ++told;
        if (told != 1)
            fail("the value was cut to " + PanelValueText(o.shown) + " and told " +
                 std::to_string(told) + " times");
    }
}

// The tool does not rebuild without end, no test code is unknown, and no dimension shows an
// infinite value or not a number.
void RangeCheckReports(RangeOutcome const& o, RangeFail const& fail) {
    for (std::string const& t : o.reports) {
        if (t.find("rebuild cap") != std::string::npos ||
            t.find("unknown test code") != std::string::npos)
            fail(t);
        if (t.find(": dimension: ") != std::string::npos &&
            (t.find("inf") != std::string::npos || t.find("nan") != std::string::npos))
            fail("shows " + t);
    }
}

// Every point written is finite and within the result check's bound.
void RangeCheckPoints(ServerHost& h, RangeFail const& fail) {
    for (SrvVec const& p : h.Points())
        if (!std::all_of(p.begin(), p.end(), [](double x) {
                return std::isfinite(x) && std::abs(x) <= c_range_written;
            })) {
            fail("writes the point " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                 std::to_string(p[2]));
            return;
        }
}

// Every value a map (a UV map, a weight map) holds for a live point or polygon corner of the
// object is finite.
void RangeCheckMaps(ServerHost& h, RangeFail const& fail) {
    SimMesh& m = h.Mesh();
    int const object = h.Object();
    auto finite = [](std::vector<float> const& v) {
        return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
    };
    for (std::unique_ptr<SimVMap> const& map : m.VMaps()) {
        bool bad = false;
        m.ForEachPoint([&](SimPoint const& p) {
            if (p.object != object) return;
            auto const v = map->pointValues.find(m.Serial(p.info.id));
            bad = bad || (v != map->pointValues.end() && !finite(v->second));
        });
        m.ForEachPolygon([&](SimPolygon const& p) {
            if (p.object != object) return;
            std::uint32_t const polygon = m.Serial(p.info.id);
            for (HostPointId id : p.points) {
                auto const v = map->polyValues.find({polygon, m.Serial(id)});
                bad = bad || (v != map->polyValues.end() && !finite(v->second));
            }
        });
        if (bad) {
            fail("writes a value that is not finite into the map \"" + map->name + "\"");
            return;
        }
    }
}

// The controls that do what the user asks where the checks would see a fault. A magnet's
// threshold pulls every point it spans onto the magnet's line or plane: a threshold that spans
// a face pulls it flat, one that spans no point pulls nothing (the magnets' threshold is left as
// it was made). The jitter moves each point by a random amount within its moves: moves larger
// than the object fold it.
bool RangeMagnetThreshold(RangeCase const& c) {
    return (c.server == "LineMagnetTool" || c.server == "UCSMagnetTool") && !c.ceilings &&
           c.typed.front().name == "Threshold";
}
bool RangeJitterMove(RangeCase const& c) {
    return c.server == "JitterTool" && !c.ceilings && c.typed.front().name.rfind("Move ", 0) == 0;
}

// Whether a face's outline crosses itself (a bow-tie), seen along its facing: two of its edges
// that do not meet at a corner cross. An outline of more corners than a wall's or a stair's
// side has is not looked at (the pairs of its edges grow with the square).
bool RangeFaceCrosses(std::vector<SrvVec> const& c) {
    std::size_t const k = c.size();
    SrvVec const n = SrvNewell(c);
    if (k < 4 || k > 256 || (n[0] == 0 && n[1] == 0 && n[2] == 0)) return false;
    int const drop = std::abs(n[0]) >= std::abs(n[1]) && std::abs(n[0]) >= std::abs(n[2]) ? 0
                     : std::abs(n[1]) >= std::abs(n[2])                                   ? 1
                                                                                          : 2;
    int const u = (drop + 1) % 3, v = (drop + 2) % 3;
    double const size = RangeExtent(c);
    double const tol = 1e-9 * size * size;
    auto side = [&](SrvVec const& a, SrvVec const& b, SrvVec const& p) {
        double const d = (b[u] - a[u]) * (p[v] - a[v]) - (b[v] - a[v]) * (p[u] - a[u]);
        return d > tol ? 1 : d < -tol ? -1 : 0;
    };
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = i + 2; j < k; ++j) {
            if (i == 0 && j == k - 1) continue;
            SrvVec const &a = c[i], &b = c[i + 1], &p = c[j], &q = c[(j + 1) % k];
            if (side(a, b, p) * side(a, b, q) < 0 && side(p, q, a) * side(p, q, b) < 0) return true;
        }
    return false;
}

// No face of no area is written unless a message says the result has one, and no face whose
// outline crosses itself unless a message says the result folds.
void RangeCheckFaces(ServerHost& h, RangeCase const& c, RangeOutcome const& o,
                     RangeFail const& fail) {
    if (RangeMagnetThreshold(c)) return;
    bool const noArea = RangeSays(o, "no area"), folds = RangeSays(o, "fold");
    bool toldNoArea = false, toldCrosses = false;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE)) {
        if (p.corners.size() < 3) continue;
        if (RangeFaceFullness(p.corners) < c_range_no_area) {
            if (!noArea && !toldNoArea) fail("writes a face of no area without a word");
            toldNoArea = true;
        } else if (!folds && !toldCrosses && RangeFaceCrosses(p.corners)) {
            // The face's first corners, to find it by.
            std::ostringstream corners;
            for (std::size_t i = 0; i < p.corners.size() && i < 8; ++i)
                corners << " (" << p.corners[i][0] << " " << p.corners[i][1] << " "
                        << p.corners[i][2] << ")";
            if (p.corners.size() > 8) corners << " ...";
            fail("writes a face whose outline crosses itself, without a word:" + corners.str());
            toldCrosses = true;
        }
    }
}

// No closed shell of the object is turned inside out, unless a message says why.
void RangeCheckOutward(ServerHost& h, RangePlan const& plan, RangeCase const& c,
                       RangeOutcome const& o, RangeFail const& fail) {
    if (RangeJitterMove(c) || RangeSaysWhy(o, plan.start)) return;
    for (std::vector<SrvPolygon> const& shell : RangeShells(h.Polygons(VH_TYPE_FACE)))
        if (RangeShellClosed(shell))
            if (std::string const how = RangeInsideOut(shell); !how.empty()) {
                fail("writes " + how + ", without a word");
                return;
            }
}

// A tool that builds on its scene with the values it starts with builds after the value too,
// unless a message says why not.
void RangeCheckBuilds(RangeTool const& tool, RangePlan const& plan, RangeCase const& c,
                      RangeOutcome const& o, RangeFail const& fail) {
    if (plan.start.builds && !RangeBuildsElsewhere(tool.server) && !RangeMagnetThreshold(c) &&
        o.result == o.scene && !RangeSaysWhy(o, plan.start))
        fail("builds nothing, and nothing says why");
}

// A value refused as typed builds nothing: what the tool had built from the gesture stays as
// it was. After a refusal of a build, the input is there as it was.
void RangeCheckRefusal(ServerHost& h, RangeCase const& c, RangeOutcome const& o,
                       RangeFail const& fail) {
    if (!RangeRefused(o)) return;
    if (!c.ceilings && RangeRefusedAsTyped(c, o)) {
        if (o.afterSet != o.beforeSet) fail("refused as typed, and the tool's result changed");
        return;
    }
    // Refused at the panel with the tool's result as it was: a chain slicing its box, put back,
    // slices it as before.
    if (!c.ceilings && RangeRefusedAtThePanel(c, o) && o.afterSet == o.beforeSet) return;
    std::multiset<RangeFace> const now = RangeFaces(h);
    if (!std::includes(now.begin(), now.end(), o.input.begin(), o.input.end()))
        fail("refused, and the input is no longer as it was");
}

// Runs one case and checks it; the failures are added to `failures`, one line each.
void RangeRun(ServerHost& h, RangeTool const& tool, RangePlan const& plan, RangeCase const& c,
              std::vector<std::string>& failures) {
    RangeFail const fail = [&](std::string const& what) {
        failures.push_back(c.What() + ": " + what);
    };
    RangeOutcome const o = RangeTry(h, tool, c);
    RangeCheckTyped(o, fail);
    if (!c.ceilings) RangeCheckShown(c, o, plan.floors[c.host].hidden, fail);
    RangeCheckReports(o, fail);
    RangeCheckPoints(h, fail);
    RangeCheckMaps(h, fail);
    RangeCheckFaces(h, c, o, fail);
    RangeCheckOutward(h, plan, c, o, fail);
    RangeCheckBuilds(tool, plan, c, o, fail);
    RangeCheckRefusal(h, c, o, fail);
}

// Walks the tool's cases from the first given on, in this process (a child of the walk's); a
// check of the walk itself that fails while it does (a host that does not start) fails it too.
// A part of the entry's walk: the controls whose index it deals to the part (the counts at
// their ceilings together count as the control after the last).
struct RangeWalkPart {
    RangeTool const* tool;
    std::size_t part, parts;
    bool Holds(std::size_t control) const { return control % parts == part; }
};

void RangeWalkFrom(RangeWalkPart const& walk, RangePlan const& plan, std::size_t first,
                   WalkSink& sink) {
    RangeTool const& tool = *walk.tool;
    bool const failed = ::testing::Test::HasFailure();
    std::unique_ptr<ServerHost> h;
    std::size_t host = 0;
    for (std::size_t k = first; k < plan.cases.size(); ++k) {
        RangeCase const& c = plan.cases[k];
        if (!walk.Holds(c.host)) continue;
        sink.Begin(k, c.What());
        if (h == nullptr || host != c.host) {
            h.reset();
            h = std::make_unique<ServerHost>();
            // No record of every host call: the walk looks only at what the host reports.
            h->host.Log().enabled = false;
            RangeHome(plan.library.get());
            host = c.host;
        }
        std::vector<std::string> failures;
        RangeRun(*h, tool, plan, c, failures);
        for (std::string const& f : failures) sink.Fail(f);
    }
    sink.Begin(plan.cases.size(), std::string(tool.server) + "'s host's end");
    h.reset();
    if (!failed && ::testing::Test::HasFailure())
        sink.Fail(std::string(tool.server) + ": a check of the walk itself failed (see above)");
}

class PanelRangeWalk : public ::testing::TestWithParam<RangeWalkPart> {};

// Every entry's walk, in its parts.
std::vector<RangeWalkPart> RangeWalkParts() {
    std::vector<RangeWalkPart> out;
    for (RangeTool const& tool : c_range_tools)
        for (std::size_t part = 0; part < tool.parts; ++part)
            out.push_back({&tool, part, tool.parts});
    return out;
}

// The tool as a failure names it: its server and its mode.
std::string RangeToolText(RangeTool const& tool) {
    return std::string(tool.server) + (tool.mode[0] != '\0' ? " (" : "") + tool.mode +
           (tool.mode[0] != '\0' ? ")" : "");
}

// The faults of tools the walk finds and that are known, each with what fails, until their
// tools are mended: an entry's failures of a listed control are not told, and a listed control
// that walks clean fails, so that the list holds no fault that is mended.
struct RangeKnownFault {
    char const* tool;    // as RangeToolText names it
    char const* control; // as a script sets it, or c_range_every_ceiling
    char const* what;
};
constexpr RangeKnownFault c_range_known_faults[] = {
    // Extrude's panel shows nothing for its offset after any value typed, and its floor is not
    // found.
    {"Extrude", "Offset", "shows nothing after a value"},
    // The cylinder's depth shows empty while it is 0, as the tool means it (a depth of 0 draws
    // it flat): shown as it starts, the walk does not know it hidden.
    {"CylinderTool (UV3D)", "Depth", "shows empty while 0, as meant"},
};

// How a failure of the fault begins: the entry, then the control typed into, or the case of
// every count at its ceiling.
std::string RangeKnownFaultPrefix(RangeKnownFault const& k) {
    std::string const control = k.control;
    return std::string(k.tool) +
           (control == c_range_every_ceiling ? ": " + control : " \"" + control + "\"");
}
TEST_P(PanelRangeWalk, EveryNumericControlAtTheEndsOfWhatCanBeTyped) {
    RangeWalkPart const& walk = GetParam();
    RangeTool const& tool = *walk.tool;
    SetWebPageOpener(&RangeOpenPage);
    RangePlan plan;
    {
        // A minute of processor time for one step is far beyond what any needs; two minutes
        // without progress or a quarter of an hour of wall time end the walk. The plan is made
        // again by each child that walks the cases, the same.
        WalkWatchdog watchdog(std::chrono::seconds(60), std::chrono::seconds(120),
                              std::chrono::seconds(900));
        plan = RangePlanOf(tool, watchdog);
        watchdog.Begin(std::string(tool.server) + "'s plan's end");
    }
    EXPECT_FALSE(plan.controls.empty()) << tool.server << " lists no numeric control";
    std::string const name = RangeToolText(tool);
    // The faults known of the entry: each is still walked and must still fail as it does.
    std::set<std::string> faulted;
    auto known = [&](std::string const& failure) {
        for (RangeKnownFault const& k : c_range_known_faults)
            if (name == k.tool && failure.rfind(RangeKnownFaultPrefix(k), 0) == 0) {
                faulted.insert(k.control);
                return true;
            }
        return false;
    };
    // A floor the walk cannot find, beside which it cannot walk, is told. A control the panel
    // shows no value for as the tool works (hidden in this mode) is walked by another entry of
    // the server that shows it (PanelRangeWalkShown).
    for (std::size_t i = 0; i < plan.controls.size(); ++i) {
        if (!walk.Holds(i) || plan.floors[i].hidden ||
            plan.floors[i].from != RangeFloorFrom::Unknown)
            continue;
        std::string const failure = name + " \"" + plan.controls[i].name +
                                    "\": its floor is not found: " + c_range_far_below +
                                    " typed, " + plan.floors[i].why;
        if (!known(failure)) ADD_FAILURE() << failure;
    }
    if (walk.part == 0 && !RangeBuildsElsewhere(tool.server)) {
        EXPECT_TRUE(plan.start.builds) << tool.server << " " << tool.mode
                                       << " builds nothing on its scene with the values it "
                                          "starts with";
    }
    std::vector<std::string> const failures =
        WalkInChildren(c_range_limits, [&](std::size_t first, WalkSink& sink) {
            RangeWalkFrom(walk, plan, first, sink);
        });
    for (std::string const& f : failures)
        if (!known(f)) ADD_FAILURE() << f;
    // A known fault is looked for in the part that walks its control.
    auto walked = [&](std::string_view control) {
        std::size_t i = 0;
        while (i < plan.controls.size() && plan.controls[i].name != control) ++i;
        return walk.Holds(control == c_range_every_ceiling ? plan.controls.size()
                          : i < plan.controls.size()       ? i
                                                           : 0);
    };
    for (RangeKnownFault const& k : c_range_known_faults)
        if (name == k.tool && walked(k.control) && faulted.count(k.control) == 0)
            ADD_FAILURE() << RangeKnownFaultPrefix(k)
                          << ": walks clean, but is listed as a known fault (" << k.what
                          << "): take it off the list";
    SetWebPageOpener(nullptr);
}

// A case of a walk that loops or crashes fails alone: the walk goes on from the next case in a
// new child, and says which case ended its child and why.
TEST(PanelRangeWalkChildren, ACaseThatLoopsOrCrashesFailsAlone) {
    using std::chrono::seconds;
    std::vector<std::string> const failures = WalkInChildren(
        {seconds(2), seconds(60), seconds(60)}, [](std::size_t first, WalkSink& sink) {
            for (std::size_t k = first; k < 4; ++k) {
                sink.Begin(k, "case " + std::to_string(k));
                if (k == 1) {
                    // Ends after half a minute: a watchdog that does not fire fails the test.
                    auto const end = std::chrono::steady_clock::now() + seconds(30);
                    volatile unsigned long spin = 0;
                    while (std::chrono::steady_clock::now() < end) spin = spin + 1;
                }
                if (k == 2) std::abort();
                if (k == 3) sink.Fail("case 3 fails");
            }
        });
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].rfind("case 1: the case ended by signal 6", 0), 0u) << failures[0];
    EXPECT_NE(failures[0].find("hang: case 1 used more than 2 s of processor time"),
              std::string::npos)
        << failures[0];
    EXPECT_EQ(failures[1].rfind("case 2: the case ended by signal 6", 0), 0u) << failures[1];
    EXPECT_EQ(failures[2], "case 3 fails");
}

std::string RangeToolName(::testing::TestParamInfo<RangeTool> const& info) {
    std::string name = info.param.server;
    if (name.rfind("MENU_VEMRO2023_", 0) == 0) name.erase(0, 15);
    if (info.param.mode[0] != '\0') name += std::string("_") + info.param.mode;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

std::string RangeWalkPartName(::testing::TestParamInfo<RangeWalkPart> const& info) {
    RangeWalkPart const& walk = info.param;
    std::string name = RangeToolName({*walk.tool, info.index});
    if (walk.parts > 1)
        name += "_" + std::to_string(walk.part + 1) + "of" + std::to_string(walk.parts);
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, PanelRangeWalk, ::testing::ValuesIn(RangeWalkParts()),
                         &RangeWalkPartName);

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

// The numeric controls a panel shows in no mode of its tool as it works, and why: the walk
// types into them as into any (what is typed is kept in the options), but cannot judge what
// the panel makes of it.
struct RangeNeverShown {
    char const* server;
    char const* control;
    char const* why;
};
constexpr RangeNeverShown c_range_never_shown[] = {
    // The sphere's circle tool shows its depth only while it draws in 3D, and nothing makes it
    // do so: the sphere's panel has no 2D/3D choice and its depth type is linked to no option.
    {"SphereTool", "Depth", "its tool never draws in 3D"},
};

// Every numeric control of every walked server shows a value as the tool works in at least one
// of the server's entries (its prelude and gesture): the walk judges what is typed into a
// control only where the panel shows it. Each entry is activated on its scene and used, and
// what its panel shows read, nothing typed.
TEST(PanelRangeWalkShown, EveryNumericControlShowsAValueInOneOfItsServersEntries) {
    SetWebPageOpener(&RangeOpenPage);
    std::map<std::string, std::vector<RangeControl>> controls;
    std::map<std::string, std::set<std::string>> shown;
    for (RangeTool const& tool : c_range_tools) {
        std::unique_ptr<RangeLibrary const> library;
        if (tool.library) library = std::make_unique<RangeLibrary const>();
        ServerHost h;
        h.host.Log().enabled = false;
        RangeHome(library.get());
        std::vector<RangeControl> const listed = RangeControls(h, tool.server);
        controls.emplace(tool.server, listed);
        RangeMake(h, tool.scene);
        RangeStart(h, tool);
        for (RangeControl const& c : listed)
            if (!std::holds_alternative<std::monostate>(h.host.ShownValue(c.name)))
                shown[tool.server].insert(c.name);
    }
    for (auto const& [server, listed] : controls) {
        std::string none;
        for (RangeControl const& c : listed) {
            bool const never = std::ranges::any_of(c_range_never_shown, [&](auto const& n) {
                return server == n.server && c.name == n.control;
            });
            bool const seen = shown[server].count(c.name) == 1;
            EXPECT_FALSE(never && seen) << server << " \"" << c.name
                                        << "\" is shown, but is listed as shown in no mode: take "
                                           "it off the list";
            if (!never && !seen) none += (none.empty() ? "\"" : ", \"") + c.name + "\"";
        }
        EXPECT_TRUE(none.empty()) << server << ": no entry of the walk shows a value for " << none
                                  << " as the tool works: walk them in a mode that shows them";
    }
    for (RangeNeverShown const& n : c_range_never_shown)
        EXPECT_EQ(controls.count(n.server), 1u) << n.server << " is not walked";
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
        // The range's own warnings: a tool may also say why the value leaves it nothing to do
        // (a seed typed while the jitter moves nothing).
        std::vector<std::string> warnings;
        for (std::size_t r = from; r < h.host.Reports().size(); ++r)
            if (h.host.Reports()[r].find(": warning: Value out of range!") != std::string::npos)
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

// ---- The same result wherever the scene lies and whatever its size ----------------------------

// A placement of a tool's scene and gestures: scaled about the origin, turned about an axis
// through it, then moved (p -> offset + turn(scale p)).
struct RangePlacement {
    char const* name;
    double scale;
    SrvVec axis;
    double degrees;
    SrvVec offset;
};

// Far from the origin (where the doubles hold a length to about 1e-11 m), turned about an axis
// that none of the views looks along, and a part 5 mm wide and one 500 m wide.
constexpr RangePlacement c_range_placements[] = {
    {"moved by (1e4, 0, 1e4)", 1, {0, 1, 0}, 0, {1e4, 0, 1e4}},
    {"moved by (1e5, 0, -1e5)", 1, {0, 1, 0}, 0, {1e5, 0, -1e5}},
    {"rotated 30 degrees about (1, 2, 3)", 1, {1, 2, 3}, 30, {0, 0, 0}},
    {"scaled by 0.005", 0.005, {0, 1, 0}, 0, {0, 0, 0}},
    {"scaled by 500", 500, {0, 1, 0}, 0, {0, 0, 0}},
};

// A placement as a rotation matrix, a scale and an offset, with its way back.
class RangePlacer {
public:
    explicit RangePlacer(RangePlacement const& p) : m_scale(p.scale), m_offset(p.offset) {
        double const n = std::hypot(p.axis[0], p.axis[1], p.axis[2]);
        double const x = p.axis[0] / n, y = p.axis[1] / n, z = p.axis[2] / n;
        double const a = p.degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a),
                     t = 1 - c;
        m_turn = {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                   {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                   {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
        m_turned = p.degrees != 0;
    }
    double Scale() const { return m_scale; }
    bool Turned() const { return m_turned; }
    // A direction turned (not scaled, not moved).
    SrvVec Turn(SrvVec const& d) const {
        SrvVec out{};
        for (int r = 0; r < 3; ++r)
            out[r] = m_turn[r][0] * d[0] + m_turn[r][1] * d[1] + m_turn[r][2] * d[2];
        return out;
    }
    SrvVec Place(SrvVec const& p) const {
        SrvVec const q = Turn({p[0] * m_scale, p[1] * m_scale, p[2] * m_scale});
        return {q[0] + m_offset[0], q[1] + m_offset[1], q[2] + m_offset[2]};
    }
    // The point moved back: the offset taken off, turned back, scaled back.
    SrvVec Back(SrvVec const& q) const {
        SrvVec const d{q[0] - m_offset[0], q[1] - m_offset[1], q[2] - m_offset[2]};
        SrvVec out{};
        for (int r = 0; r < 3; ++r)
            out[r] = (m_turn[0][r] * d[0] + m_turn[1][r] * d[1] + m_turn[2][r] * d[2]) / m_scale;
        return out;
    }

private:
    double m_scale;
    SrvVec m_offset;
    std::array<std::array<double, 3>, 3> m_turn{};
    bool m_turned = false;
};

// The scene of the tool made and placed: every point of the object moved to its place (the
// points of a NURBS surface are its control points); the instance is written where its placed
// frame puts it, its size scaled.
void RangeMakePlaced(ServerHost& h, RangeScene scene, RangePlacer const& at) {
    if (scene == RangeScene::Instance) {
        h.host.Run(SimReadScript("new\nlayers 1\n"));
        LibInst table;
        table.file = "table.s3d";
        table.origin = at.Place({1, 0, 1});
        table.i = at.Turn({1, 0, 0});
        table.j = at.Turn({0, 0, 1});
        table.k = at.Turn({0, 1, 0});
        table.size = {2 * at.Scale(), at.Scale(), at.Scale()};
        LibInstWrite(h, {table});
        return;
    }
    RangeMake(h, scene);
    int const object = h.Object();
    h.Mesh().ForEachPoint([&](SimPoint& p) {
        if (p.object != object) return;
        SrvVec const q = at.Place({p.info.position[0], p.info.position[1], p.info.position[2]});
        std::copy(q.begin(), q.end(), p.info.position);
    });
}

// The views placed with the scene: the orthographic views centred on the placed origin, their
// pixels and grid scaled (no grid for a turned scene: its points lie on no grid of the world),
// the camera's eye and target placed. A click at a placed world point is then the click the
// user makes on the placed scene.
// Where the clicks of an orthographic view are made in the perspective view (a turned scene),
// the camera looks at the placed origin along the placed axis of that view, from as far as
// makes its pixel at the origin the orthographic view's: a pick finds what the orthographic
// view's would, and a snap reaches as far.
void RangePlaceViews(ServerHost& h, RangePlacer const& at, int ortho) {
    for (SimView& v : h.host.Views().All()) {
        if (v.IsPerspective()) {
            SimVec3 eye = v.Eye(), target = v.Target();
            if (ortho >= 0) {
                SimView const& o =
                    h.host.Views().Get(ortho == 1 ? SimViewKind::Top : SimViewKind::Front);
                double const far = o.PixelSize() * v.Height() /
                                   (2 * std::tan(v.FieldOfView() * std::numbers::pi / 360));
                SimVec3 const back = o.ViewVector();
                target = {0, 0, 0};
                eye = {back[0] * far, back[1] * far, back[2] * far};
            }
            EXPECT_TRUE(v.SetCamera(at.Place(eye), at.Place(target), v.FieldOfView()));
            continue;
        }
        v.SetCenter(at.Place(v.Center()));
        v.SetPixelSize(v.PixelSize() * at.Scale());
        v.SetGridStep(at.Turned() ? 0.0 : v.GridStep() * at.Scale());
    }
}

// The work plane fixed at the placed plane of the view the gesture works in (the ground, or
// for a gesture in the front view the plane z = 0, as the module frames them), so that a click
// lands on the placed plane and a tool that builds on the work plane builds on the placed one.
void RangePlaceWorkPlane(RangePlacer const& at, bool front) {
    SrvVec const o = at.Place({0, 0, 0});
    SrvVec const i = at.Turn({1, 0, 0});
    SrvVec const j = at.Turn(front ? SrvVec{0, 1, 0} : SrvVec{0, 0, 1});
    SrvVec const k = at.Turn(front ? SrvVec{0, 0, -1} : SrvVec{0, 1, 0});
    auto v = [](SrvVec const& a) { return Vec3<double>(a[0], a[1], a[2]); };
    UcsFocusPlaneSet(CSys<double>(v(i), v(j), v(k), v(o)));
    UcsModeSet(Ucs::e_ModeFix);
    ServerSaveOptions();
}

// A number as typed, scaled.
std::string RangeScaledWord(std::string const& word, double scale) {
    char* end = nullptr;
    double const v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') return word;
    return RangeTyped(v * scale);
}

// A step of a prelude or a gesture placed: each world position ("at X Y Z") placed, and each
// length typed ("set" of a control the panel lists as a length) scaled.
std::string RangePlacedStep(std::string const& step, RangePlacer const& at,
                            std::vector<RangeControl> const& controls) {
    std::istringstream in(step);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (!words.empty() && words[0] == "set") {
        std::size_t const open = step.find('"');
        std::size_t const close = step.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos) return step;
        std::string const name = step.substr(open + 1, close - open - 1);
        auto const c =
            std::ranges::find_if(controls, [&](RangeControl const& k) { return k.name == name; });
        if (c == controls.end() || !RangeLength(c->cls)) return step;
        std::istringstream values(step.substr(close + 1));
        std::string out = step.substr(0, close + 1);
        for (std::string w; values >> w;) out += " " + RangeScaledWord(w, at.Scale());
        return out;
    }
    // A turned scene's points lie on no plane an orthographic view clicks on: the click is made
    // in the perspective view, onto the placed work plane or the model under the cursor, at the
    // point the orthographic view's click lands on (the coordinate along its axis lost).
    int lost = -1;
    if (at.Turned() && words.size() >= 3 && words[2] == "at" &&
        (words[1] == "top" || words[1] == "front")) {
        lost = words[1] == "top" ? 1 : 2;
        words[1] = "perspective";
    }
    std::string out;
    for (std::size_t n = 0; n < words.size(); ++n) {
        if (!out.empty()) out += ' ';
        char* end = nullptr;
        if (words[n] == "at" && n + 3 < words.size()) {
            SrvVec p{};
            bool ok = true;
            for (int k = 0; k < 3 && ok; ++k) {
                p[std::size_t(k)] = std::strtod(words[n + 1 + std::size_t(k)].c_str(), &end);
                ok = end != words[n + 1 + std::size_t(k)].c_str() && *end == '\0';
            }
            if (ok) {
                if (lost >= 0) p[std::size_t(lost)] = 0;
                SrvVec const q = at.Place(p);
                out += "at " + RangeTyped(q[0]) + " " + RangeTyped(q[1]) + " " + RangeTyped(q[2]);
                n += 3;
                continue;
            }
        }
        out += words[n];
    }
    return out;
}

// What a result is, moved back to the origin and to its size there: its polygons by type, the
// area of its faces, the volume of its closed shells, its open and flipped edges and faces of
// no area (edges by the corners moved back), the bounds of its points, and the errors said.
struct RangeShapeOf {
    std::map<HostId, int> polygons;
    double area = 0, volume = 0;
    int closed = 0, open = 0, flipped = 0, noArea = 0;
    SrvVec lo{}, hi{};
    std::vector<SrvVec> points; // moved back, in order
    double extent = 0;
    double size = 0; // the extent, or for a result of no extent its distance from the origin
    std::vector<std::string> errors;
    // Said from the last step that sets the tool up on: of a scaled scene, only those are
    // compared.
    std::vector<std::string> sizedErrors;
    bool scaled = false;
};

RangeShapeOf RangeMeasure(ServerHost& h, RangePlacer const& at,
                          std::vector<std::string> const& reports) {
    RangeShapeOf out;
    std::vector<SrvVec> points;
    for (SrvVec const& p : h.Points()) points.push_back(at.Back(p));
    std::tie(out.lo, out.hi) = SrvBounds(points);
    out.points = points;
    std::ranges::sort(out.points);
    out.extent = RangeExtent(points);
    out.size = std::max({out.extent, std::hypot(out.lo[0], out.lo[1], out.lo[2]),
                         std::hypot(out.hi[0], out.hi[1], out.hi[2])});
    // The faces' corners moved back and put on a grid of a billionth of the size: corners that
    // meet at the origin meet when placed too, where the doubles round the two a little apart.
    double const step = std::max(out.size, 1e-300) * 1e-9;
    std::vector<SrvPolygon> faces;
    for (SrvPolygon p : h.Polygons()) {
        ++out.polygons[p.type];
        if (p.type != VH_TYPE_FACE || p.corners.size() < 3) continue;
        for (SrvVec& c : p.corners) {
            c = at.Back(c);
            for (double& x : c) x = std::round(x / step) * step;
        }
        faces.push_back(std::move(p));
    }
    std::map<std::pair<SrvVec, SrvVec>, int> directed;
    for (SrvPolygon const& f : faces) {
        SrvVec const n = SrvNewell(f.corners);
        out.area += std::hypot(n[0], n[1], n[2]) / 2;
        if (RangeFaceFullness(f.corners) < c_range_no_area) ++out.noArea;
        for (std::size_t k = 0; k < f.corners.size(); ++k)
            ++directed[{f.corners[k], f.corners[(k + 1) % f.corners.size()]}];
    }
    std::map<RangeEdge, int> uses;
    for (auto const& [e, n] : directed) {
        uses[RangeUndirected(e.first, e.second)] += n;
        if (n > 1) ++out.flipped;
    }
    for (auto const& [e, n] : uses)
        if (n == 1) ++out.open;
    for (std::vector<SrvPolygon> shell : RangeShells(faces)) {
        if (!RangeShellClosed(shell)) continue;
        ++out.closed;
        // Measured from the shell's own corner, as the walk's check of a shell's facing.
        std::vector<SrvVec> corners;
        for (SrvPolygon const& f : shell)
            corners.insert(corners.end(), f.corners.begin(), f.corners.end());
        SrvVec const lo = SrvBounds(corners).first;
        for (SrvPolygon& f : shell)
            for (SrvVec& c : f.corners) c = {c[0] - lo[0], c[1] - lo[1], c[2] - lo[2]};
        out.volume += SrvVolume(shell);
    }
    for (std::string const& t : reports)
        if (t.find(": error: ") != std::string::npos) out.errors.push_back(RangeReportText(t));
    return out;
}

// The tool run on its scene placed, with the values it starts with and its mode, every length
// of its panel scaled as the scene is: its prelude, then its lengths, then its gesture, each
// step placed, and the result accepted. Null: at the origin, as the walk runs it.
RangeShapeOf RangeRunPlaced(RangeTool const& tool, std::vector<RangeControl> const& controls,
                            RangePlacement const* placement) {
    RangePlacer const at(placement != nullptr ? *placement
                                              : RangePlacement{"", 1, {0, 1, 0}, 0, {0, 0, 0}});
    std::unique_ptr<RangeLibrary const> library;
    if (tool.library) library = std::make_unique<RangeLibrary const>(at.Scale());
    ServerHost h;
    h.host.Log().enabled = false;
    RangeHome(library.get());
    RangeMakePlaced(h, tool.scene, at);
    // The copies of Clone To Surface lie where the module's generator puts them, which goes on
    // from one run to the next: each run starts it where the module starts it when it loads.
    if (std::string_view(tool.server) == "CloneToSurface") Rand::m_lcr_value = 0;
    std::string const steps = std::string(tool.prelude) + tool.gesture;
    bool const front = steps.find(" front ") != std::string::npos;
    bool const ortho = steps.find(" top at ") != std::string::npos ||
                       steps.find(" front at ") != std::string::npos;
    if (placement != nullptr) {
        RangePlaceViews(h, at, at.Turned() && ortho ? (front ? 2 : 1) : -1);
        RangePlaceWorkPlane(at, front);
    }
    std::size_t const from = h.host.Reports().size();
    // Where the last step that sets the tool up (the activation, its prelude, a length typed)
    // begins: what its build says is said of the result, where what the builds before it said
    // may not be (a scene of 4 cm refuses the starting dashes of 1 m before they are typed).
    std::size_t sized = from;
    auto run = [&](std::string const& text, bool setsUp) {
        std::istringstream lines(text);
        for (std::string step; std::getline(lines, step);)
            if (!step.empty()) {
                if (setsUp) sized = h.host.Reports().size();
                h.host.Run(SimReadScript(placement != nullptr ? RangePlacedStep(step, at, controls)
                                                              : step));
            }
    };
    h.host.Run(SimReadScript("activate \"" + std::string(tool.server) + "\"\n"));
    // The perspective view's camera, known to the module after two presses far apart, where
    // the clicks of an orthographic view are made there.
    if (at.Turned() && ortho) h.host.Run(SimReadScript(c_srv_calibrate));
    run(tool.prelude, true);
    // The lengths the tool starts with scaled, but for those the prelude types (scaled).
    if (placement != nullptr && at.Scale() != 1)
        for (RangeControl const& c : controls) {
            if (!RangeLength(c.cls) ||
                std::string(tool.prelude).find("set \"" + c.name + "\"") != std::string::npos)
                continue;
            SimPanelValue const v = h.host.ShownValue(c.name);
            std::string typed;
            if (auto const* d = std::get_if<double>(&v); d != nullptr && *d != 0)
                typed = RangeTyped(*d * at.Scale());
            if (auto const* t = std::get_if<std::array<double, 3>>(&v);
                t != nullptr && (*t != std::array<double, 3>{}))
                typed = RangeTyped((*t)[0] * at.Scale()) + " " + RangeTyped((*t)[1] * at.Scale()) +
                        " " + RangeTyped((*t)[2] * at.Scale());
            if (typed.empty()) continue;
            sized = h.host.Reports().size();
            h.host.Run(SimReadScript("set \"" + c.name + "\" " + typed + "\n"));
        }
    run(tool.gesture, false);
    h.host.Run(SimReadScript("accept\n"));
    std::vector<std::string> const reports(h.host.Reports().begin() + std::ptrdiff_t(from),
                                           h.host.Reports().end());
    RangeShapeOf out = RangeMeasure(h, at, reports);
    out.scaled = at.Scale() != 1;
    for (std::size_t k = sized; k < h.host.Reports().size(); ++k)
        if (h.host.Reports()[k].find(": error: ") != std::string::npos)
            out.sizedErrors.push_back(RangeReportText(h.host.Reports()[k]));
    return out;
}

std::string RangeTypeName(HostId t) {
    std::string out;
    for (int s = 24; s >= 0; s -= 8) out += char((t >> s) & 0xff);
    return out;
}

std::string RangeVecText(SrvVec const& v) {
    std::ostringstream out;
    out << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
    return out.str();
}

// What differs between the result placed, moved back, and the result at the origin: the
// polygons of each type, the area and the volume within 1e-6 of what they are at the origin
// (against the extent, for one that is nearly 0), the bounds within 1e-6 of the extent, the
// open edges, no more flipped edges or faces of no area, and a refusal alike.
// The most points whose every one is matched with one of the placed result's.
constexpr std::size_t c_range_matched_points = 4000;

std::vector<std::string> RangeDiffer(RangeShapeOf const& origin, RangeShapeOf const& placed) {
    std::vector<std::string> out;
    constexpr double rel = 1e-6;
    double const size = std::max(origin.size, 1e-300);
    std::ostringstream line;
    line.precision(12);
    std::set<HostId> types;
    for (auto const& [t, n] : origin.polygons) types.insert(t);
    for (auto const& [t, n] : placed.polygons) types.insert(t);
    for (HostId t : types) {
        auto count = [t](RangeShapeOf const& s) {
            auto const f = s.polygons.find(t);
            return f == s.polygons.end() ? 0 : f->second;
        };
        if (count(placed) != count(origin))
            out.push_back(std::to_string(count(placed)) + " polygons of type " + RangeTypeName(t) +
                          " against " + std::to_string(count(origin)));
    }
    if (std::abs(placed.area - origin.area) > rel * origin.area + 1e-12 * size * size) {
        line.str("");
        line << "the faces' area " << placed.area << " against " << origin.area;
        out.push_back(line.str());
    }
    if (placed.closed != origin.closed)
        out.push_back(std::to_string(placed.closed) + " closed shells against " +
                      std::to_string(origin.closed));
    else if (origin.closed > 0 && std::abs(placed.volume - origin.volume) >
                                      rel * std::abs(origin.volume) + 1e-12 * size * size * size) {
        line.str("");
        line << "the closed shells' volume " << placed.volume << " against " << origin.volume;
        out.push_back(line.str());
    }
    if (placed.open != origin.open)
        out.push_back(std::to_string(placed.open) + " open edges against " +
                      std::to_string(origin.open));
    if (placed.flipped > origin.flipped)
        out.push_back(std::to_string(placed.flipped) + " flipped edges against " +
                      std::to_string(origin.flipped));
    if (placed.noArea > origin.noArea)
        out.push_back(std::to_string(placed.noArea) + " faces of no area against " +
                      std::to_string(origin.noArea));
    bool const counts = out.empty();
    if (counts && placed.points.size() != origin.points.size())
        out.push_back(std::to_string(placed.points.size()) + " points against " +
                      std::to_string(origin.points.size()));
    // Every point of the origin's result has one of the placed result's beside it (the points
    // of a NURBS surface are its control points, as the module writes them): the pairs grow
    // with the square, so a result of many points is judged by its bounds alone.
    if (counts && placed.points.size() == origin.points.size() &&
        origin.points.size() <= c_range_matched_points) {
        std::vector<bool> taken(placed.points.size(), false);
        for (SrvVec const& p : origin.points) {
            std::size_t best = placed.points.size();
            double nearest = rel * size;
            for (std::size_t q = 0; q < placed.points.size(); ++q)
                if (!taken[q])
                    if (double const d = SrvDist(p, placed.points[q]); d <= nearest) {
                        nearest = d;
                        best = q;
                    }
            if (best == placed.points.size()) {
                out.push_back("no point lies at " + RangeVecText(p) +
                              ", where the origin's result has one");
                break;
            }
            taken[best] = true;
        }
    }
    for (int k = 0; k < 3 && counts; ++k)
        if (std::abs(placed.lo[std::size_t(k)] - origin.lo[std::size_t(k)]) > rel * size ||
            std::abs(placed.hi[std::size_t(k)] - origin.hi[std::size_t(k)]) > rel * size) {
            out.push_back("its points lie from " + RangeVecText(placed.lo) + " to " +
                          RangeVecText(placed.hi) + " against " + RangeVecText(origin.lo) + " to " +
                          RangeVecText(origin.hi));
            break;
        }
    auto errors = [&](RangeShapeOf const& s) -> std::vector<std::string> const& {
        return placed.scaled ? s.sizedErrors : s.errors;
    };
    if (errors(placed).empty() != errors(origin).empty()) {
        auto said = [&](RangeShapeOf const& s) {
            return errors(s).empty() ? std::string("no error") : "\"" + errors(s).front() + "\"";
        };
        out.push_back("says " + said(placed) + " where the origin says " + said(origin));
    }
    return out;
}

// The entries known to give another result where their scene is placed, each with what differs,
// until their tools are mended: a listed entry is still run and measured, and one that gives
// the origin's result fails, so that the list holds no entry that no longer differs.
struct RangeKnownToDiffer {
    char const* tool;      // as RangeToolText names it
    char const* placement; // as c_range_placements names it
    char const* what;
};
constexpr char const* c_range_turned = "rotated 30 degrees about (1, 2, 3)";
constexpr RangeKnownToDiffer c_range_known_to_differ[] = {
    {"AutoRoof", c_range_turned, "builds no roof over the turned loop, and says why"},
    {"CloneToArray", c_range_turned, "the copies lie elsewhere"},
    {"CloneToLine", c_range_turned, "the copies do not touch as at the origin"},
    {"CloneToPoint", c_range_turned, "the copies lie elsewhere"},
    {"CloneToRadial", c_range_turned, "the copies lie elsewhere"},
    // A selection cloned is measured in the fixed frame of the view that "Source Viewport" names:
    // turned, its box, and so each copy standing on the face, is another. A library shape is
    // placed by its own size and is the same.
    {"CloneToSurface", c_range_turned, "the copies lie elsewhere"},
    {"EdgToRailing", c_range_turned, "the posts stand along the world's up"},
    {"EdgToRailing (Parts)", c_range_turned, "area and volume"},
    {"EdgToRailing (Relative)", c_range_turned, "the posts stand along the world's up"},
    {"EdgToStair", c_range_turned, "area and volume"},
    {"FloorTool", c_range_turned, "builds no floor, and says why"},
    {"Offset TR", c_range_turned, "the offset leaves the curve's plane"},
    {"ShinglesTool", c_range_turned, "more faces and flipped edges"},
    {"Terrain Patch", c_range_turned, "the patch lies elsewhere"},
    // The modes that show the rest of the controls.
    {"CloneToArray (Bound)", c_range_turned, "10 closed shells against 1"},
    {"CloneToArray (Instances)", c_range_turned, "the copies lie elsewhere"},
    {"CloneToLine (Bound)", c_range_turned, "12 faces against 18"},
    {"CloneToRadial (BoundSpiral)", c_range_turned, "area and volume"},
    {"EdgToRailing (Absolute)", c_range_turned, "area and volume"},
    {"EdgToStair (Treads)", c_range_turned, "area and volume"},
    {"FloorTool (UV)", c_range_turned, "builds no floor, and says why"},
};

RangeKnownToDiffer const* RangeKnownDiffer(std::string const& tool, std::string_view placement) {
    for (RangeKnownToDiffer const& k : c_range_known_to_differ)
        if (tool == k.tool && placement == k.placement) return &k;
    return nullptr;
}

class PanelRangePlaced : public ::testing::TestWithParam<RangeTool> {};

// Each tool of the walk, with the values it starts with and its mode, on its scene and gestures
// moved far from the origin, turned and scaled: each result, moved back, is the result at the
// origin. Each placement in turn, in a child of the test's process (a crash or a hang fails that
// placement alone).
TEST_P(PanelRangePlaced, TheSameResultWhereverTheSceneLiesAndWhateverItsSize) {
    RangeTool const& tool = GetParam();
    SetWebPageOpener(&RangeOpenPage);
    std::vector<RangeControl> controls;
    {
        std::unique_ptr<RangeLibrary const> library;
        if (tool.library) library = std::make_unique<RangeLibrary const>();
        ServerHost h;
        RangeHome(library.get());
        controls = RangeControls(h, tool.server);
    }
    std::string const name = RangeToolText(tool);
    std::vector<std::string> const failures =
        WalkInChildren(c_range_limits, [&](std::size_t first, WalkSink& sink) {
            sink.Begin(first, name + " at the origin");
            RangeShapeOf const origin = RangeRunPlaced(tool, controls, nullptr);
            for (std::size_t k = first; k < std::size(c_range_placements); ++k) {
                RangePlacement const& p = c_range_placements[k];
                sink.Begin(k, name + " " + p.name);
                std::vector<std::string> const differs =
                    RangeDiffer(origin, RangeRunPlaced(tool, controls, &p));
                RangeKnownToDiffer const* known = RangeKnownDiffer(name, p.name);
                if (known != nullptr && differs.empty())
                    sink.Fail(name + ", " + p.name +
                              ": gives the origin's result, but is listed "
                              "as known to differ (" +
                              known->what + "): take it off the list");
                if (known != nullptr) continue;
                for (std::string const& d : differs) sink.Fail(name + ", " + p.name + ": " + d);
            }
            sink.Begin(std::size(c_range_placements), name + "'s end");
        });
    for (std::string const& f : failures) ADD_FAILURE() << f;
    SetWebPageOpener(nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, PanelRangePlaced, ::testing::ValuesIn(c_range_tools),
                         &RangeToolName);

// The placing itself changes nothing: a tool run through it, placed nowhere (the views, the work
// plane and the steps placed as the placements place them), gives the origin's result; and a
// result that differs is told, by what differs.
TEST(PanelRangePlacedKit, APlacementOfNothingGivesTheOriginsResultAndADifferenceIsTold) {
    SetWebPageOpener(&RangeOpenPage);
    RangePlacement const nowhere{"placed nowhere", 1, {0, 1, 0}, 0, {0, 0, 0}};
    for (RangeTool const& tool : c_range_tools) {
        std::string_view const server = tool.server;
        if (server != "BoxTool" && server != "WallTool" && server != "EdgToRailing" &&
            server != "KnifeTool")
            continue;
        SCOPED_TRACE(RangeToolText(tool));
        std::vector<RangeControl> controls;
        {
            ServerHost h;
            controls = RangeControls(h, tool.server);
        }
        RangeShapeOf const origin = RangeRunPlaced(tool, controls, nullptr);
        EXPECT_GT(origin.polygons.size(), 0u);
        std::vector<std::string> const same =
            RangeDiffer(origin, RangeRunPlaced(tool, controls, &nowhere));
        EXPECT_TRUE(same.empty()) << same.front();
        // A face fewer, a point a millionth of the size and more away, an error on one side.
        RangeShapeOf fewer = origin;
        --fewer.polygons.begin()->second;
        EXPECT_FALSE(RangeDiffer(origin, fewer).empty());
        RangeShapeOf moved = origin;
        ASSERT_FALSE(moved.points.empty());
        moved.points.front()[0] += 2e-6 * origin.size;
        std::vector<std::string> const away = RangeDiffer(origin, moved);
        ASSERT_EQ(away.size(), 1u);
        EXPECT_EQ(away[0].rfind("no point lies at", 0), 0u) << away[0];
        RangeShapeOf refused = origin;
        refused.errors.push_back("error: refused");
        std::vector<std::string> const said = RangeDiffer(origin, refused);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("where the origin says no error"), std::string::npos) << said[0];
    }
    SetWebPageOpener(nullptr);
}

} // namespace
