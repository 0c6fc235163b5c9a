// Builds that cannot be kept, driven end to end through the stand-in host with tools of every
// group: a typed value whose result is refused (a point not finite or beyond 1e100, or an edit
// that would leave nothing in place of what it replaces) leaves the user's input as it was, after
// the refusal and after an accept, with its volume or its length; the refusal names the control
// typed, simhost's run fails on it unless the script expects it, and each refused edit is told
// once: again in a second activation, not again for each click of the same edit. Railings, the
// older offset and the distance dimension are written finite or not at all; a position beyond the
// bound is refused when typed, and the next tool works on.

#include "LegacyTestKit.h"

#include "LibShapeKit.h"

#include <cstdio>

namespace {

// What a case starts from, and how its input is measured.
enum class RbScene {
    BoxTop,     // the unit box with its top face selected: six faces, volume 1
    Polyline,   // a selected open polyline 15.5 long
    OffsetPair, // a selected polyline 7 long beside an unselected one 2 long
    RoadPath    // a polyline 10 long, picked by a click at its middle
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

void RbMake(ServerHost& h, RbScene scene) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    switch (scene) {
    case RbScene::BoxTop:
        h.AddMesh(c_leg_box_points, c_leg_box_faces);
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
        {"Extrude", "set Thickness 2\n", "Offset", 1e308, RbScene::BoxTop, c_rb_far},
        {"Extrude", "set Thickness 2\n", "Offset", -1e308, RbScene::BoxTop, c_rb_far},
        {"EngraverTool", "set \"base polygons\" 1\n", "Offset", 1e308, RbScene::BoxTop, c_rb_far},
        {"EngraverTool", "set \"base polygons\" 1\n", "Offset", -1e308, RbScene::BoxTop, c_rb_far},
        {"RoadLines", "set Mode 1\n", "Width", 1e308, RbScene::Polyline, c_rb_far},
        {"RoadLines", "set Mode 1\n", "Lines Space", 1e308, RbScene::Polyline, c_rb_far},
        {"\"Offset legacy\"", "set Mode 0\n", "Offset <shift>", 1e308, RbScene::OffsetPair,
         c_rb_far},
        {"\"Offset legacy\"", "set Mode 0\n", "Offset <shift>", -1e308, RbScene::OffsetPair,
         c_rb_far},
        {"\"Offset legacy\"", "set Mode 1\n", "Offset <shift>", -1e308, RbScene::OffsetPair,
         c_rb_far},
        // A road of no width would take its path and leave nothing: its row refuses the value.
        {"\"Road TR\"", "click top at 5 0 0\n", "Width <shift>", 0, RbScene::RoadPath, c_rb_row},
        {"\"Road TR\"", "click top at 5 0 0\n", "Width <shift>", -1, RbScene::RoadPath, c_rb_row},
        {"\"Road TR\"", "click top at 5 0 0\n", "Width <shift>", -1e308, RbScene::RoadPath,
         c_rb_row},
        {"\"Road TR\"", "click top at 5 0 0\n", "Width <shift>", 1e308, RbScene::RoadPath,
         c_rb_refused},
    };
    for (RbCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " " << c.control << " " << c.value);
        // The value stored is named: a length typed below 0 is stored as 0.
        bool const folded = c.scene == RbScene::RoadPath && c.value < 0 && c.told != c_rb_row;
        std::string const named =
            "\"" + std::string(c.control) + "\" at " + RbNumber(folded ? 0.0 : c.value);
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
// not finite or lies beyond the bound; the refusal is told once in an edit, however many clicks
// rebuild it.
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
        // The first build that has a path to lay the railing along is refused; the clicks after
        // it rebuild the same edit and say nothing more.
        std::string const clicks = c.edge ? "expect error \"" + std::string(c_rb_far) +
                                                "\"\nclick top at 0 0 0\nclick top at 1 0 0.75\n"
                                          : "click top at 0 0 0\nexpect error \"" +
                                                std::string(c_rb_far) +
                                                "\"\nclick top at 2 0 0\nclick top at 2 0 2\n";
        ASSERT_TRUE(h.Run("activate " + std::string(c.tool) + "\n" + set + clicks + "accept\n"));
        EXPECT_TRUE(RbBounded(h));
        EXPECT_EQ(h.Polygons().size(), before);
    }
    {
        SCOPED_TRACE("distance");
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate DistanceTool\nclick top at 1 0 1\n"
                          "click top at 2 0 1\n"));
        ASSERT_EQ(h.Polygons(VH_TYPE_WDIM).size(), 1u);
        ASSERT_TRUE(
            h.Run("expect error \"" + std::string(c_rb_far) + "\"\nset Distance 7e307\naccept\n"));
        EXPECT_TRUE(RbBounded(h));
        EXPECT_TRUE(h.Polygons(VH_TYPE_WDIM).empty());
        EXPECT_TRUE(RbTold(h, {"Build Error!", "\"Distance\" at 7e+307", c_rb_far}));
    }
}

// Each refused edit is told: a box too deep in one activation and again in the next, and a road
// too wide in two activations of the NURBS tool.
TEST(RefusedBuild, ASecondRefusedEditInASecondActivationIsToldAgain) {
    {
        ServerHost h;
        std::string const box = "activate BoxTool\nset \"Geometry Type\" 0\nset Primitive 0\n"
                                "set \"Base Mode\" 1\nset \"\" 1\nset Depth 1e300\n"
                                "expect error \"" +
                                std::string(c_rb_far) +
                                "\"\ndrag top at 0 0 0 to at 2 0 1 steps 4\naccept\n";
        ASSERT_TRUE(h.Run("new\nlayers 1\n" + box + box));
        EXPECT_TRUE(h.Points().empty());
        int told = 0;
        for (std::string const& r : h.host.Reports()) told += r.find(c_rb_far) != std::string::npos;
        EXPECT_EQ(told, 2);
    }
    {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(c_rb_path);
        std::string const road = "activate \"Road TR\"\nclick top at 5 0 0\nexpect error \"" +
                                 std::string(c_rb_refused) + "\"\nset \"Width <shift>\" 1e308\n" +
                                 "accept\n";
        ASSERT_TRUE(h.Run(road + road));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_NEAR(curves[0].length, 10, 1e-9);
    }
}

// A work plane origin beyond the bound is refused when typed, naming the control; the plane
// stays, and a line drawn next is kept on it.
TEST(RefusedBuild, APositionBeyondTheBoundIsRefusedAndTheNextToolWorks) {
    for (double v : {1e308, -1e308}) {
        SCOPED_TRACE(v);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate UCSface\nclick top at 1 0 2\n"
                          "expect error \"Origin Position\"\nset \"Origin Position\" " +
                          RbNumber(v) + " 0 0\naccept\n"));
        ASSERT_TRUE(h.Run("activate LineTool\nclick top at 0 0 0\nclick top at 2 0 0\naccept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_NEAR(curves[0].length, 2, 1e-9);
        EXPECT_TRUE(RbBounded(h));
        for (std::string const& r : h.host.Reports())
            EXPECT_EQ(r.find("accept kept no change"), std::string::npos) << r;
    }
}
