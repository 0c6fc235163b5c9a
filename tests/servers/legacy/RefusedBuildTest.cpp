// Builds that cannot be kept, driven end to end through the stand-in host with tools of every
// group: a typed value whose result is refused (a road wider than its path's bend allows, an
// edit that would leave nothing in place of what it replaces) leaves the user's input as it was,
// after the refusal and after an accept, with its volume or its length; the refusal names the
// control typed, simhost's run fails on it unless the script expects it, and each refused edit
// is told once: again in a second activation, not again for each click of the same edit. A size
// typed far beyond its range (which once gave points beyond 1e100) is brought to the range's
// end and told by a warning naming the control: extrusions, offsets, railings and the distance
// dimension are written finite from it; a position beyond the bound is refused when typed, and
// the next tool works on.

#include "LegacyTestKit.h"

#include "LibShapeKit.h"
#include "SimMeshText.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

namespace {

// What a case starts from, and how its input is measured.
enum class RbScene {
    BoxTop,     // the unit box with its top face selected: six faces, volume 1
    Polyline,   // a selected open polyline 15.5 long
    OffsetPair, // a selected polyline 7 long beside an unselected one 2 long
    RoadPath,   // a polyline 10 long, picked by a click at its middle
    RoadArc     // a half circle of radius 4 on the ground, picked whole by the road tool
};

struct RbCase {
    char const* tool;    // as activated
    char const* before;  // script lines before the typed value
    char const* control; // the control typed
    double value;
    RbScene scene;
    char const* told; // what the refusal says besides the control
};

char const* const c_rb_far = "lies beyond 1e100: nothing is written";
char const* const c_rb_empty = "would be empty";
// What every refused build says: a road far too wide is refused by the road's own judgement
// before the write check sees its points.
char const* const c_rb_refused = "nothing is written";
// A value its row refuses when typed: told naming the control, and no build follows.
char const* const c_rb_row = "must be more than 0";
// A value beyond its row's range: brought to the range's end and told by a warning naming the
// control; the edit is built from the end, finite, and kept.
char const* const c_rb_end = "takes at";
// A face of a solid pushed in beyond the solid's far side, even once brought to the range's
// end: refused by the extrusion's own judgement, naming the control.
char const* const c_rb_through = "reaches the far side of the solid";

std::string RbNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::vector<SrvVec> const c_rb_line{{0, 0, 0}, {10.5, 0, 0}, {10.5, 0, 5}};
std::vector<SrvVec> const c_rb_off_line{{0, 0, 0}, {4, 0, 0}, {4, 0, 3}};
std::vector<SrvVec> const c_rb_off_other{{10, 0, 5}, {12, 0, 5}};
// The path a road is laid along, picked at its middle.
std::vector<SrvVec> const c_rb_path{{0, 0, 0}, {10, 0, 0}};

// A tent profile for the engraver, in the 1D library.
std::string RbTent() {
    LibPolyline const tent{{0, 0}, {0.5, 1}, {1, 0}};
    return "shape library 1D version 2\n0\n1 1 0\n-1\n" + LibSegments(tent, false);
}

// A half circle of radius 4 about the origin on the ground, drawn with the arc tool: a road
// wider than 8 has no inner edge round it.
void RbArc(ServerHost& h) {
    ASSERT_TRUE(h.Run("activate ArcTool\nset \"Boolean Mode\" 0\nset \"Polygon\" 0\n"
                      "set \"Mode\" 0\nset \"\" 0\nclick top at -4 0 0\nclick top at 4 0 0\n"
                      "click top at 0 0 4\naccept\n"));
}
char const* const c_rb_road_arc = "set \"Ground Viewport\" 1\nset \"Road Geometry\" 1\n"
                                  "button \"Select All <ctrl-LMB>\"\n";

void RbMake(ServerHost& h, RbScene scene) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    switch (scene) {
    case RbScene::BoxTop:
        h.AddBox();
        LegSelect(h, [](std::vector<SrvVec> const& c) {
            return std::all_of(c.begin(), c.end(), [](SrvVec const& p) { return p[1] == 1; });
        });
        break;
    case RbScene::Polyline:
        h.AddPolyLine(c_rb_line);
        h.SelectAll();
        break;
    case RbScene::OffsetPair:
        h.AddPolyLine(c_rb_off_line);
        h.AddPolyLine(c_rb_off_other);
        LegSelect(h, [](std::vector<SrvVec> const& c) { return c.front()[0] < 5; });
        break;
    case RbScene::RoadPath:
        h.AddPolyLine(c_rb_path);
        break;
    case RbScene::RoadArc:
        RbArc(h);
        break;
    }
}

// Every point of the object finite and within the bound a result may reach.
bool RbBounded(ServerHost& h) {
    for (SrvVec const& p : h.Points())
        for (double c : p)
            if (!(std::fabs(c) <= 1e100)) return false;
    return true;
}

double RbLength(std::vector<SrvCurve> const& curves) {
    double l = 0;
    for (SrvCurve const& c : curves) l += c.length;
    return l;
}

// The input of the scene, as it was made.
void RbExpectInput(ServerHost& h, RbScene scene) {
    EXPECT_TRUE(RbBounded(h));
    switch (scene) {
    case RbScene::BoxTop: {
        std::vector<SrvPolygon> const faces = LegFaces(h);
        EXPECT_EQ(faces.size(), 6u);
        EXPECT_TRUE(LegClosed(faces));
        EXPECT_NEAR(LegVolume(faces), 1, 1e-12);
        break;
    }
    case RbScene::Polyline: {
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_NEAR(curves[0].length, 15.5, 1e-9);
        EXPECT_TRUE(h.FreePoints().empty());
        break;
    }
    case RbScene::RoadArc: {
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        // Its samples on the circle, their polyline as long as the half circle to the sampling.
        EXPECT_NEAR(curves[0].length, 4 * std::numbers::pi, 1e-2);
        for (SrvVec const& p : curves[0].samples) EXPECT_NEAR(std::hypot(p[0], p[2]), 4, 1e-9);
        EXPECT_TRUE(h.FreePoints().empty());
        break;
    }
    case RbScene::OffsetPair:
    case RbScene::RoadPath: {
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), scene == RbScene::RoadPath ? 1u : 2u);
        EXPECT_NEAR(RbLength(curves), scene == RbScene::RoadPath ? 10 : 7 + 2, 1e-9);
        EXPECT_TRUE(h.FreePoints().empty());
        break;
    }
    }
}

// Whether some report holds every one of the texts.
bool RbTold(ServerHost& h, std::vector<std::string> const& texts) {
    for (std::string const& r : h.host.Reports()) {
        bool all = true;
        for (std::string const& t : texts) all = all && r.find(t) != std::string::npos;
        if (all) return true;
    }
    return false;
}

} // namespace

TEST(RefusedBuild, ATypedValueWhoseResultIsRefusedLeavesTheInputAsItWas) {
    RbCase const cases[] = {
        {"Extrude", "set Thickness 2\n", "Offset", 1e308, RbScene::BoxTop, c_rb_end},
        {"Extrude", "set Thickness 2\n", "Offset", -1e308, RbScene::BoxTop, c_rb_through},
        {"EngraverTool", "set \"base polygons\" 1\n", "Offset", 1e308, RbScene::BoxTop, c_rb_end},
        {"EngraverTool", "set \"base polygons\" 1\n", "Offset", -1e308, RbScene::BoxTop, c_rb_end},
        {"RoadLines", "set Mode 1\n", "Width", 1e308, RbScene::Polyline, c_rb_end},
        {"RoadLines", "set Mode 1\n", "Lines Space", 1e308, RbScene::Polyline, c_rb_end},
        {"\"Offset legacy\"", "set Mode 0\n", "Offset <shift>", 1e308, RbScene::OffsetPair,
         c_rb_end},
        {"\"Offset legacy\"", "set Mode 0\n", "Offset <shift>", -1e308, RbScene::OffsetPair,
         c_rb_end},
        {"\"Offset legacy\"", "set Mode 1\n", "Offset <shift>", -1e308, RbScene::OffsetPair,
         c_rb_end},
        // A road of no width would take its path and leave nothing: its row refuses the value.
        {"\"Road TR\"", "click top at 5 0 0\n", "Width <shift>", 0, RbScene::RoadPath, c_rb_row},
        {"\"Road TR\"", "click top at 5 0 0\n", "Width <shift>", -1, RbScene::RoadPath, c_rb_row},
        {"\"Road TR\"", "click top at 5 0 0\n", "Width <shift>", -1e308, RbScene::RoadPath,
         c_rb_row},
        // A road wider than a bend of its path allows is refused as it is built: 1e308 is
        // brought to the range's end, still far too wide round the arc.
        {"\"Road TR\"", c_rb_road_arc, "Width <shift>", 1e308, RbScene::RoadArc, c_rb_refused},
        {"\"Road TR\"", c_rb_road_arc, "Width <shift>", 9, RbScene::RoadArc, c_rb_refused},
    };
    for (RbCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " " << c.control << " " << c.value);
        // The value stored is named: a length typed below 0 is stored as 0, one beyond the
        // range as its end.
        bool const folded = c.scene == RbScene::RoadPath && c.value < 0 && c.told != c_rb_row;
        std::string const named = "\"" + std::string(c.control) + "\" at " +
                                  RbNumber(folded ? 0.0 : std::clamp(c.value, -1e6, 1e6));
        std::string const typed =
            "set \"" + std::string(c.control) + "\" " + RbNumber(c.value) + "\n";
        for (bool expect : {false, true}) {
            SCOPED_TRACE(expect ? "expected" : "not expected");
            ServerHost h(&_mod_descrip, true);
            LibShapeRoot lib;
            lib.Put("ShapeLib1D", "tent.s1d", RbTent());
            lib.Use();
            RbMake(h, c.scene);
            std::string const script =
                "activate " + std::string(c.tool) + "\n" + c.before +
                (expect ? "expect error \"" + std::string(c.told) + "\"\n" : "") + typed;
            if (c.told == c_rb_end) {
                if (expect) continue;
                std::string const input = SimDumpText(h.Mesh(), h.Object());
                ASSERT_TRUE(h.host.Run(SimReadScript(script))) << h.host.Error();
                // The warning names the control without its key hint.
                std::string const control = c.control;
                std::string const shown = control.substr(0, control.find(" <"));
                EXPECT_TRUE(RbTold(h, {"Value out of range!", shown, c.told, "is set."}));
                EXPECT_FALSE(RbTold(h, {"Build Error!"}));
                ASSERT_TRUE(h.Run("accept\n"));
                EXPECT_TRUE(RbBounded(h));
                EXPECT_NE(SimDumpText(h.Mesh(), h.Object()), input);
                if (c.scene == RbScene::BoxTop) {
                    EXPECT_TRUE(LegClosed(LegFaces(h)));
                }
                continue;
            }
            bool const ran = h.host.Run(SimReadScript(script));
            bool const atRow = c.told == c_rb_row;
            if (atRow) {
                EXPECT_TRUE(RbTold(h, {c.control, c.told}));
                EXPECT_FALSE(RbTold(h, {"Build Error!"}));
            } else {
                EXPECT_TRUE(RbTold(h, {"Build Error!", named, c.told}));
            }
            if (!expect) {
                // Unexpected, the refusal ends simhost's run as failed, saying why.
                EXPECT_FALSE(ran);
                EXPECT_NE(h.host.Error().find(atRow ? c.control : named), std::string::npos)
                    << h.host.Error();
                continue;
            }
            ASSERT_TRUE(ran) << h.host.Error();
            ASSERT_TRUE(h.Run("accept\n"));
            RbExpectInput(h, c.scene);
        }
    }
}

// A road just picked has no width yet: nothing is built and nothing said, and the path stays.
TEST(RefusedBuild, AnEditThatIsEmptyBeforeAnyValueIsTypedSaysNothingAndKeepsItsInput) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_rb_path);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\nclick top at 5 0 0\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NEAR(curves[0].length, 10, 1e-9);
}

// The railings, the older offset's second mode and the distance dimension write nothing that is
// not finite or lies beyond the bound: a size typed far beyond its range is brought to the
// range's end, told once in an edit, however many clicks rebuild it. A railing that the end of
// the range carries beyond the module's range is refused, naming the control, and nothing of it
// is written; the curve it was to follow stays.
TEST(RefusedBuild, RailingsAndDimensionsAreWrittenFiniteOrNotAtAll) {
    struct Case {
        char const* tool;
        char const* control;
        double value;
        bool edge; // the edge-to-railing tool over a drawn curve
    } const cases[] = {
        {"Railing", "High", 1e308, false},       {"Railing", "High", -1e308, false},
        {"Railing", "Offset", 1e308, false},     {"Railing", "Offset", -1e308, false},
        {"Railing", "Extend#1", 1e308, false},   {"EdgToRailing", "High", 1e308, true},
        {"EdgToRailing", "Offset", 1e308, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " " << c.control << " " << c.value);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        std::size_t const before = c.edge ? 1u : 0u;
        if (c.edge) h.AddPolyLine({{-1, 0, 0}, {1, 0, 0}, {1, 0, 1.5}});
        std::string const set =
            "set \"" + std::string(c.control) + "\" " + RbNumber(c.value) + "\n";
        std::string const clicks = c.edge ? "click top at 0 0 0\nclick top at 1 0 0.75\n"
                                          : "click top at 0 0 0\nclick top at 2 0 0\n"
                                            "click top at 2 0 2\n";
        ASSERT_TRUE(h.Run("activate " + std::string(c.tool) + "\n" + set + clicks + "accept\n"));
        // The warning names the control as its panel shows it and a script sets it ("Extend#1"
        // for the first of the panel's two "Extend").
        std::string const shown = c.control;
        int told = 0;
        for (std::string const& r : h.host.Reports())
            told += r.find("Value out of range!") != std::string::npos &&
                    r.find(shown + " takes at") != std::string::npos;
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(RbTold(h, {"Build Error!", "beyond 1e+06 m", "\"" + shown + "\""}));
        EXPECT_TRUE(RbBounded(h));
        EXPECT_EQ(h.Polygons().size(), before);
    }
    {
        SCOPED_TRACE("distance");
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate DistanceTool\nclick top at 1 0 1\n"
                          "click top at 2 0 1\n"));
        ASSERT_EQ(h.Polygons(VH_TYPE_WDIM).size(), 1u);
        ASSERT_TRUE(h.Run("set Distance 7e307\naccept\n"));
        EXPECT_TRUE(RbBounded(h));
        EXPECT_TRUE(RbTold(h, {"Value out of range!", "Distance takes at most", "is set."}));
        EXPECT_FALSE(RbTold(h, {"Build Error!"}));
        std::vector<SrvPolygon> const dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), 1u);
        // Drawn at the distance taken, far from the points clicked.
        double far = 0;
        for (SrvVec const& p : dims[0].corners) far = std::max(far, SrvDist(p, {1, 0, 1}));
        EXPECT_GT(far, 1e5);
    }
}

// Each refused edit is told: a road too wide for its bend in two activations of the NURBS tool,
// and each value brought to its range's end, as a box too deep is in one activation and again
// in the next.
TEST(RefusedBuild, ASecondRefusedEditInASecondActivationIsToldAgain) {
    {
        ServerHost h;
        std::string const box = "activate BoxTool\nset \"Geometry Type\" 0\nset Primitive 0\n"
                                "set \"Base Mode\" 1\nset \"\" 1\nset Depth 1e300\n"
                                "drag top at 0 0 0 to at 2 0 1 steps 4\naccept\n";
        ASSERT_TRUE(h.Run("new\nlayers 1\n" + box + box));
        EXPECT_TRUE(RbBounded(h));
        EXPECT_FALSE(h.Points().empty());
        int told = 0;
        for (std::string const& r : h.host.Reports())
            told += r.find("Value out of range!") != std::string::npos &&
                    r.find("Depth takes at most") != std::string::npos;
        EXPECT_EQ(told, 2);
        EXPECT_FALSE(RbTold(h, {"Build Error!"}));
    }
    {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        RbArc(h);
        std::string const road = "activate \"Road TR\"\n" + std::string(c_rb_road_arc) +
                                 "expect error \"" + std::string(c_rb_refused) +
                                 "\"\nset \"Width <shift>\" 1e308\naccept\n";
        ASSERT_TRUE(h.Run(road + road));
        int told = 0;
        for (std::string const& r : h.host.Reports())
            told += r.find("Build Error!") != std::string::npos &&
                    r.find(c_rb_refused) != std::string::npos;
        EXPECT_EQ(told, 2);
        RbExpectInput(h, RbScene::RoadArc);
    }
}

// A work plane origin typed beyond the range is brought to the range's end, told by a warning
// naming the control; a line drawn next is kept as drawn, finite.
TEST(RefusedBuild, APositionBeyondTheRangeIsBroughtToItsEndAndTheNextToolWorks) {
    for (double v : {1e308, -1e308}) {
        SCOPED_TRACE(v);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate UCSface\nclick top at 1 0 2\n"
                          "set \"Origin Position\" " +
                          RbNumber(v) + " 0 0\naccept\n"));
        EXPECT_TRUE(RbTold(h, {"Value out of range!", "Origin Position takes at",
                               v > 0 ? "at most" : "at least", "is set."}));
        ASSERT_TRUE(h.Run("activate LineTool\nclick top at 0 0 0\nclick top at 2 0 0\naccept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_NEAR(curves[0].length, 2, 1e-9);
        EXPECT_TRUE(RbBounded(h));
        for (std::string const& r : h.host.Reports())
            EXPECT_EQ(r.find("accept kept no change"), std::string::npos) << r;
    }
}
