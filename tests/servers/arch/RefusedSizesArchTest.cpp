// Sizes typed below what their builders build, through the stand-in host: a negative side,
// which a length's rule would bring to 0, a side of 0 or of 1e-300 (more than 0, yet a face of
// no area), and a spiral stair whose inner radius reaches the outer one. Each is refused as it
// is typed with its rule's message naming the control; what the tool had drawn stays, and a
// sound value typed next builds with no face of no area. The warnings that bring a value to the
// end of its range name the control as its panel shows it and a script sets it.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"

#include <cmath>
#include <string>

namespace {

constexpr char const* c_rsz_drag = "drag top at -0.8 0 -0.6 to at 1.4 0 1.1 steps 4\n";
constexpr char const* c_rsz_chain = "click top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n";

std::string RszStart(char const* server, char const* steps, char const* prelude = "") {
    return std::string("activate ") + server + "\n" + prelude + steps;
}

// Faces of the area, within a millionth.
void RszArea(ServerHost& h, double area) {
    EXPECT_NEAR(RefusedFacesArea(h), area, 1e-6 * area);
}

// Something of faces is built, each of some area (RefusedExpect checks that).
void RszFaces(ServerHost& h) {
    EXPECT_FALSE(h.Polygons(VH_TYPE_FACE).empty());
}

// One curve is drawn.
void RszCurve(ServerHost& h) {
    EXPECT_EQ(h.Curves().size(), 1u);
}

void RszBox(ServerHost& h) {
    RszArea(h, 1.0 * 1.7);
}

} // namespace

// A size its builder builds nothing of at 0 refuses a negative value, 0 and a size too small to
// build, naming the control; a side whose sign picks a side keeps its sign.
TEST(RefusedSizesArch, ASizeBelowWhatItsBuilderBuildsIsRefused) {
    RefusedCase const cases[] = {
        // The panel's least entry of 0 raises a negative side to 0 before the tool sees it.
        {"box", nullptr, RszStart("BoxTool", c_rsz_drag), "Width", "-0.5",
         "Width must be at least 1e-05: -0.5 is not taken", false, "1", &RszBox},
        {"box", nullptr, RszStart("BoxTool", c_rsz_drag), "Width", "1e-300",
         "Width must be at least 1e-05: 1e-300 is not taken", false, "1", &RszBox},
        {"rectangle", nullptr, RszStart("RectangleTool", c_rsz_drag), "Height", "-0.02",
         "Height must be at least 1e-05: -0.02 is not taken", false, "1", &RszCurve},
        {"window", nullptr, RszStart("WindowTool", c_rsz_drag), "Width", "-20",
         "Width must be at least 1e-05: -20 is not taken", false, "1.5", nullptr},
        {"rectangle stair", nullptr, RszStart("RectangleStairTool", c_rsz_drag), "Length", "-1",
         "Length must be at least 1e-05: -1 is not taken", false, "2", &RszFaces},
        {"line stair", nullptr, RszStart("LineStairTool", c_rsz_chain), "Step Depth (aprox)",
         "-0.2", "Step Depth (aprox) must be at least 1e-05: -0.2 is not taken", false, "0.25",
         &RszFaces},
        {"spiral stair", nullptr, RszStart("SpiralStairTool", c_rsz_chain), "Inner Radius",
         "\"100%\"", "Inner Radius must be less than 100%: 100% is not taken", false, "\"50%\"",
         &RszFaces},
        {"spiral stair", nullptr, RszStart("SpiralStairTool", c_rsz_chain), "Inner Radius",
         "\"150%\"", "Inner Radius must be less than 100%: 150% is not taken", false, "\"50%\"",
         &RszFaces},
        {"spiral stair", nullptr, RszStart("SpiralStairTool", c_rsz_chain), "Outer Radius", "-0.5",
         "Outer Radius must be at least 1e-05: -0.5 is not taken", false, "1.5", &RszFaces},
        {"line roof", nullptr, RszStart("RoofLineTool", c_rsz_chain), "Width", "1e-300",
         "Width must be at least 1e-05: 1e-300 is not taken", false, "1", &RszFaces},
        {"railing", nullptr, RszStart("Railing", c_rsz_chain), "High", "1e-300",
         "High must be at least 1e-05 or at most -1e-05: 1e-300 is not taken", false, "1", nullptr},
        {"pipe", nullptr, RszStart("PipeTool", c_rsz_chain), "Distance", "-0.5",
         "Distance must be at least 1e-05: -0.5 is not taken", false, "1", &RszFaces},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// Sizes more than 0 but below what the builders build: a railing's part, a roof's width or
// slope, a circular roof's radius, a window's glass in polygons.
TEST(RefusedSizesArch, ASizeJustAboveZeroIsRefused) {
    std::string const parts =
        "set \"Sub-Rail\" 2\nset \"Posts\" 2\nset \"Sub-Posts\" 2\nset \"Filling\" 1\n";
    RefusedCase const cases[] = {
        {"railing", nullptr, RszStart("Railing", c_rsz_chain, parts.c_str()), "Size#2", "1e-300",
         "Size#2 must be at least 1e-05: 1e-300 is not taken", false, "0.03", &RszFaces},
        {"railing", nullptr, RszStart("Railing", c_rsz_chain, parts.c_str()), "Thickness", "1e-300",
         "Thickness must be at least 1e-05: 1e-300 is not taken", false, "0.01", &RszFaces},
        {"railing", nullptr, RszStart("Railing", c_rsz_chain, parts.c_str()), "Size#4", "1e-10",
         "Size#4 must be at least 1e-05: 1e-10 is not taken", false, "0.03", &RszFaces},
        {"line roof", nullptr, RszStart("RoofLineTool", c_rsz_chain), "Side Slope", "1e-300",
         "Side Slope must be at least 0.000572958 degrees: 5.72958e-299 degrees is not taken",
         false, "\"30deg\"", &RszFaces},
        {"circular roof", nullptr, RszStart("RoofCircleTool", c_rsz_drag), "Radius A", "1e-10",
         "Radius A must be at least 1e-05: 1e-10 is not taken", false, "1", &RszFaces},
        {"window", nullptr, RszStart("WindowTool", c_rsz_drag, "set \"Geometry Type\" 1\n"),
         "Thickness", "1e-300", "Thickness must be at least 1e-05: 1e-300 is not taken", false,
         "0.01", &RszFaces},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// The warning of a value brought to its range's end names the control as a script sets it:
// the second of two "Count" rows as "Count#2".
TEST(RefusedSizesArch, ARangesWarningNamesTheControlAsAScriptSetsIt) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n" +
                      RszStart("Railing", c_rsz_chain,
                               "set \"Sub-Rail\" 2\nset \"Sub-Posts\" 2\nset \"Divide\" 1\n")));
    std::size_t const from = h.host.Reports().size();
    ASSERT_TRUE(h.Run("set \"Count#2\" 2000000000\n"));
    ASSERT_EQ(h.host.Reports().size(), from + 1);
    std::string const& told = h.host.Reports()[from];
    EXPECT_NE(told.find("warning: Value out of range! / Count#2 takes at most"), std::string::npos)
        << told;
}
