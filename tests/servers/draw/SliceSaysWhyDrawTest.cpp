// The curve tools' slice with polygons, through the stand-in host, when a value typed leaves
// nothing to slice: a curve moved off the selected box, one too small to be drawn, an arc of no
// angle, or an arc swept past a whole turn, which runs over itself and would fold the faces it
// cut and turn them inside out. Each is told once, by a warning for a build with nothing to do
// or by an error naming the control for the arc wound over itself; the box stays as it was, and
// a sound value typed next slices it into one closed shell, wound outwards, of the box's area
// and volume.

#include "ServerHostKit.h"

#include "SolidCheck.h"

#include "SimMeshText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The arc through the box's bottom (its centre at a corner of the drag, swept a quarter turn),
// the circle and the rectangle dragged inside it, each slicing the box.
std::string const c_ssw_arc = "activate ArcTool\nset \"Boolean Mode\" 1\n"
                              "click top at 0 0 0\nclick top at 0.3 0 0\nclick top at 0 0 0.3\n";
std::string const c_ssw_circle = "activate CircleTool\nset \"Boolean Mode\" 1\n"
                                 "drag top at -0.3 0 -0.2 to at 0.3 0 0.3 steps 4\n";
std::string const c_ssw_rectangle = "activate RectangleTool\nset \"Primitive\" 0\n"
                                    "set \"Boolean Mode\" 1\n"
                                    "drag top at -0.3 0 -0.2 to at 0.3 0 0.3 steps 4\n";

struct SswCase {
    char const* tool; // for the trace
    std::string const& start;
    std::string control;           // as a script names it
    std::string value;             // the value typed, twice
    char const* kind;              // "warning: " or "error: "
    std::vector<std::string> told; // what the message holds
    std::string sound;             // typed next, slices the box
};

// How many reports from the first'th on are of the kind and hold every word.
int SswTold(ServerHost& h, std::size_t first, SswCase const& c) {
    int n = 0;
    std::vector<std::string> const& r = h.host.Reports();
    for (std::size_t i = first; i < r.size(); ++i) {
        bool all = r[i].find(c.kind) != std::string::npos;
        for (std::string const& w : c.told) all = all && r[i].find(w) != std::string::npos;
        n += all;
    }
    return n;
}

// The box as the scene has it, or sliced: one closed shell wound outwards with the box's area
// and volume; sliced, in more faces than its six.
void SswExpectBox(ServerHost& h, bool sliced) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_EQ(h.Polygons().size(), faces.size());
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), 1.0, 1e-9);
    double area = 0;
    for (SrvPolygon const& f : faces) {
        SrvVec const n = SrvNewell(f.corners);
        area += std::hypot(n[0], n[1], n[2]) / 2;
    }
    EXPECT_NEAR(area, 6.0, 1e-9);
    if (sliced)
        EXPECT_GT(faces.size(), 6u);
    else
        EXPECT_EQ(faces.size(), 6u);
}

void SswExpect(SswCase const& c) {
    SCOPED_TRACE(std::string(c.tool) + ": \"" + c.control + "\" " + c.value);
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddBox();
    h.SelectAll();
    std::string const scene = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(c.start));
    // The gesture slices the box: the values it starts with have something to slice.
    SswExpectBox(h, true);
    std::size_t const reported = h.host.Reports().size();
    std::string const set = "set \"" + c.control + "\" " + c.value + "\n";
    ASSERT_TRUE(h.Run(set));
    EXPECT_EQ(SswTold(h, reported, c), 1);
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), scene);
    // Typed again, the same build is not told again.
    ASSERT_TRUE(h.Run(set));
    EXPECT_EQ(SswTold(h, reported, c), 1);
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), scene);
    // Nothing else is said but the range's word that it cut a value to its end.
    for (std::size_t i = reported; i < h.host.Reports().size(); ++i) {
        std::string const& r = h.host.Reports()[i];
        if (r.find("Value out of range!") == std::string::npos) {
            EXPECT_NE(r.find(c.kind), std::string::npos) << r;
        }
    }
    ASSERT_TRUE(h.Run("set \"" + c.control + "\" " + c.sound + "\naccept\n"));
    EXPECT_EQ(SswTold(h, reported, c), 1);
    SswExpectBox(h, true);
}

} // namespace

TEST(SliceSaysWhyDraw, ACurveThatLeavesNothingToSliceIsToldOnceAndTheBoxIsKept) {
    std::vector<std::string> const missed = {"slices none of the selected polygons",
                                             "nothing is sliced"};
    SswCase const cases[] = {
        {"arc", c_ssw_arc, "Center", "5 0 5", "warning: ", missed, "0 0 0"},
        {"arc",
         c_ssw_arc,
         "Angle",
         "0",
         "warning: ",
         {"The arc has no length", "\"Angle\""},
         "0.8"},
        {"arc", c_ssw_arc, "Angle", "1e-300", "warning: ", {"The arc has no length"}, "2"},
        {"circle", c_ssw_circle, "Center", "3 0 3", "warning: ", missed, "0.1 0 0.1"},
        {"circle",
         c_ssw_circle,
         "Radius A",
         "1e-300",
         "warning: ",
         {"too small", "\"Radius A\"", "raise it"},
         "0.2"},
        {"circle", c_ssw_circle, "Radius A", "2", "warning: ", missed, "0.45"},
        {"rectangle",
         c_ssw_rectangle,
         "Width",
         "0.00001",
         "warning: ",
         {"\"Width\" is 0 or too small", "Raise it"},
         "0.2"},
        {"rectangle",
         c_ssw_rectangle,
         "Height",
         "0.00001",
         "warning: ",
         {"\"Height\" is 0 or too small", "Raise it"},
         "0.7"},
        // Past a whole turn, either way (typed in radians; the row cuts what lies beyond ten
        // turns to them): refused, naming the control and the value and saying which way to
        // go.
        {"arc",
         c_ssw_arc,
         "Angle",
         "1e9",
         "error: ",
         {"\"Angle\" at 3600 degrees", "runs over itself", "Lower \"Angle\" to a whole turn"},
         "5"},
        {"arc",
         c_ssw_arc,
         "Angle",
         "-1e9",
         "error: ",
         {"\"Angle\" at -3600 degrees", "runs over itself", "raise a negative one to -360"},
         "-5"},
        {"arc",
         c_ssw_arc,
         "Angle",
         "6.3",
         "error: ",
         {"\"Angle\" at 360.963 degrees", "runs over itself"},
         "6.28"},
    };
    for (SswCase const& c : cases) SswExpect(c);
}
