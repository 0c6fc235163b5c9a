// Typed values the roof and wall tools refuse, through the stand-in host: a wall's chain point
// or angle typed so that its last segment folds back onto the one before it; an n-gon roof's radius
// below what builds anything, a side slope of 0 or less (a roof lying flat on its eaves: faces of
// no height, ends of no area), a line roof of no width or a chain point typed onto its neighbour or
// back along the segment before it (an outline of no area) or so near the corner before it that the
// bend takes the segment's whole length from the inner eave (the slopes fold), and an extended
// roof's overhang pulled in (its edge strips folded back over the slab) or beyond any roof (its
// corners no longer finite at 1e308) or a slab of no thickness. Each is told, naming the control;
// what was built stays, the chain's points too, and a sound value typed next builds the roof of its
// size, the wall of its footprint.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"

#include <cmath>
#include <numbers>

namespace {

// A closed solid of the volume.
void RfaSolid(ServerHost& h, double volume) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(std::fabs(ArchVolume(faces)), volume, 1e-9);
}

// The n-gon roof of 8 edges, a corner on the first axis, over an ellipse of radii a (along x)
// and b, rising at the slope to tan(slope) * a over the centre: a pyramid.
void RfaNgonRoof(ServerHost& h, double a, double b, double slope) {
    RfaSolid(h, RefusedNgonArea(8, a, b) * std::tan(slope) * a / 3);
}

std::string const c_rfa_ngon = "activate RoofCircleTool\nset \"Mode\" 0\nset \"Edge Count\" 8\n"
                               "set \"Slope\" \"45deg\"\nset \"Base Mode\" 3\n"
                               "drag top at 0 0 0 to at 2 0 0 steps 4\nset \"Radius B\" 1\n";

// A gabled line roof 4 long of the width centred on its line: a prism whose section is the
// triangle of that base rising at the slope to its middle.
void RfaLineRoof(ServerHost& h, double width, double slope) {
    RfaSolid(h, 0.5 * width * (width / 2 * std::tan(slope)) * 4);
}

std::string const c_rfa_line =
    "activate RoofLineTool\nset \"Roof Type\" 0\nset \"Side\" 2\nset \"Width\" 1\n"
    "set \"Side Slope\" \"45deg\"\nclick top at 0 0 0\nclick top at 4 0 0\n";

// A line roof of width 1 along a chain of three points, its last point typed.
std::string const c_rfa_chain =
    "activate RoofLineTool\nset \"Roof Type\" 0\nset \"Side\" 2\nset \"Width\" 1\n"
    "set \"Side Slope\" \"45deg\"\nclick top at 0 0 0\nclick top at 4 0 0\nclick top at 4 0 2\n";

// A triangle far from the roof, there before it (the scene a refused roof leaves as it was).
void RfaFarTriangle(ServerHost& h) {
    h.AddPolygon(VH_TYPE_FACE, {{100, 0, 100}, {101, 0, 100}, {100, 0, 101}});
}

// The roof over an L of two legs, width 1: a closed solid turned outwards, every face of some
// area, the far triangle still there.
void RfaChainRoof(ServerHost& h) {
    std::vector<SrvPolygon> roof;
    int far = 0;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.corners[0][0] >= 50)
            ++far;
        else
            roof.push_back(f);
    EXPECT_EQ(far, 1);
    ASSERT_FALSE(roof.empty());
    EXPECT_TRUE(ArchClosed(roof));
    EXPECT_GT(ArchVolume(roof), 0.5);
}

// A wall (0.2 wide, drawn 2D: its footprint) along a chain of three points, its last point typed.
std::string const c_rfa_wall =
    "activate WallTool\nclick top at 0 0 0\nclick top at 4 0 0\nclick top at 4 0 2\n";

// The footprint of the wall along a chain of the length, centred on it: of the width by the
// length, every face on the ground.
void RfaWall(ServerHost& h, double length) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    double area = 0;
    for (SrvPolygon const& f : faces) {
        SrvVec const n = SrvNewell(f.corners);
        area += std::hypot(n[0], n[1], n[2]) / 2;
        for (SrvVec const& p : f.corners) EXPECT_NEAR(p[1], 0.0, 1e-12);
    }
    EXPECT_NEAR(area, 0.2 * length, 1e-9);
}

// A roof face 4 along x rising 2 over 2 (45 degrees, 2 sqrt 2 up the slope), turned up.
void RfaRoofFace(ServerHost& h) {
    h.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {0, 2, 2}, {4, 2, 2}, {4, 0, 0}});
    h.SelectAll();
}

std::string const c_rfa_extend =
    "activate ExtendRoof\nclick top 300 300\nset \"Thickness\" 0.1\nset \"Extend\" 0.5\n";

// The plate over the face: pushed out by the overhang all round, of the thickness.
void RfaPlate(ServerHost& h, double extend, double thick) {
    RfaSolid(h, (4 + 2 * extend) * (2 * std::numbers::sqrt2 + 2 * extend) * thick);
}

} // namespace

TEST(RefusedValuesArch, ARoofValueThatBuildsNoSoundRoofIsRefused) {
    using namespace std::placeholders;
    double const deg45 = std::numbers::pi / 4, deg30 = std::numbers::pi / 6;
    RefusedCase const cases[] = {
        {"n-gon roof", nullptr, c_rfa_ngon, "Radius B", "0", "Radius B must be at least 1e-05",
         false, "0.5", std::bind(&RfaNgonRoof, _1, 2.0, 0.5, deg45)},
        {"n-gon roof", nullptr, c_rfa_ngon, "Radius B", "-1", "Radius B must be at least 1e-05",
         false, "0.5", std::bind(&RfaNgonRoof, _1, 2.0, 0.5, deg45)},
        {"n-gon roof", nullptr, c_rfa_ngon, "Radius A", "0", "Radius A must be at least 1e-05",
         false, "1.5", std::bind(&RfaNgonRoof, _1, 1.5, 1.0, deg45)},
        {"n-gon roof", nullptr, c_rfa_ngon, "Slope", "0",
         "Slope must be at least 0.000572958 degrees", false, "\"30deg\"",
         std::bind(&RfaNgonRoof, _1, 2.0, 1.0, deg30)},
        {"n-gon roof", nullptr, c_rfa_ngon, "Slope", "-1",
         "Slope must be at least 0.000572958 degrees: -57.2958 degrees is not taken", false,
         "\"30deg\"", std::bind(&RfaNgonRoof, _1, 2.0, 1.0, deg30)},
        {"line roof", nullptr, c_rfa_line, "Width", "0",
         "Width must be at least 1e-05: 0 is not taken", false, "2",
         std::bind(&RfaLineRoof, _1, 2.0, deg45)},
        {"line roof", nullptr, c_rfa_line, "Side Slope", "0",
         "Side Slope must be at least 0.000572958 degrees", false, "\"30deg\"",
         std::bind(&RfaLineRoof, _1, 1.0, deg30)},
        {"line roof", nullptr, c_rfa_line, "Side Slope", "-1",
         "Side Slope must be at least 0.000572958 degrees", false, "\"30deg\"",
         std::bind(&RfaLineRoof, _1, 1.0, deg30)},
        {"line roof", &RfaFarTriangle, c_rfa_chain, "Position", "2 0 0",
         "\"Position\" at 2 0 0 cannot be used. The roof's outline turns straight back", false,
         "4 3 0", &RfaChainRoof},
        {"line roof", &RfaFarTriangle, c_rfa_chain, "Position", "4 0 0",
         "\"Position\" at 4 0 0 cannot be used. Two points of the roof's outline are one", false,
         "4 3 0", &RfaChainRoof},
        // Raised off the work plane, the point's segment climbs and the roof folds through
        // itself: once built turned inside out.
        {"line roof", &RfaFarTriangle, c_rfa_chain, "Position", "2 2 4",
         "\"Position\" at 2 2 4 cannot be used. A point of the roof's outline stands off its "
         "work plane",
         false, "4 3 0", &RfaChainRoof},
        {"line roof", &RfaFarTriangle, c_rfa_chain, "Distance", "0",
         "Distance must be at least 1e-05: 0 is not taken", false, "3", &RfaChainRoof},
        // A last segment shorter than the half width the bend takes from the inner eave.
        {"line roof", &RfaFarTriangle, c_rfa_chain, "Distance", "1e-5",
         "\"Distance\" at 1e-05 cannot be used. A segment of the roof's outline would be shorter "
         "than what the roof's width takes from it at its bends",
         false, "3", &RfaChainRoof},
        {"line roof", &RfaFarTriangle, c_rfa_chain, "Distance", "0.4",
         "\"Distance\" at 0.4 cannot be used. A segment of the roof's outline would be shorter",
         false, "0.6", &RfaChainRoof},
        {"line roof", &RfaFarTriangle, c_rfa_chain, "Angle", "0",
         "\"Angle\" at 0 degrees cannot be used. The roof's outline turns straight back", false,
         "\"90deg\"", &RfaChainRoof},
        {"extend roof", &RfaRoofFace, c_rfa_extend, "Extend", "1e308",
         "Extend must be at least 0 and at most 1e+06: 1e+308 is not taken", false, "0.25",
         std::bind(&RfaPlate, _1, 0.25, 0.1)},
        {"extend roof", &RfaRoofFace, c_rfa_extend, "Extend", "-1e308",
         "Extend must be at least 0 and at most 1e+06", false, "0.25",
         std::bind(&RfaPlate, _1, 0.25, 0.1)},
        // Pulled in, the edge strips would fold back over the slab.
        {"extend roof", &RfaRoofFace, c_rfa_extend, "Extend", "-1",
         "Extend must be at least 0 and at most 1e+06: -1 is not taken", false, "0",
         std::bind(&RfaPlate, _1, 0.0, 0.1)},
        {"extend roof", &RfaRoofFace, c_rfa_extend, "Extend", "-0.25",
         "Extend must be at least 0 and at most 1e+06: -0.25 is not taken", false, "0.25",
         std::bind(&RfaPlate, _1, 0.25, 0.1)},
        {"extend roof", &RfaRoofFace, c_rfa_extend, "Thickness", "0",
         "Thickness must not be 0: 0 is not taken", false, "0.2",
         std::bind(&RfaPlate, _1, 0.5, 0.2)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// A wall's last segment laid back onto the one before it by a typed angle (a negative one acts
// as 0) or point: refused, the chain kept, and a sound value builds along it.
TEST(RefusedValuesArch, AWallValueThatFoldsItsChainBackIsRefused) {
    using namespace std::placeholders;
    RefusedCase const cases[] = {
        {"wall", nullptr, c_rfa_wall, "Angle", "0",
         "\"Angle\" at 0 degrees cannot be used. A segment of the chain would fold back onto the "
         "one "
         "before it",
         false, "\"90deg\"", std::bind(&RfaWall, _1, 6.0)},
        {"wall", nullptr, c_rfa_wall, "Angle", "-1",
         "\"Angle\" at -57.2958 degrees cannot be used. A segment of the chain would fold back",
         false, "\"90deg\"", std::bind(&RfaWall, _1, 6.0)},
        {"wall", nullptr, c_rfa_wall, "Position", "2 0 0",
         "\"Position\" at 2 0 0 cannot be used. A segment of the chain would fold back", false,
         "4 3 0", std::bind(&RfaWall, _1, 7.0)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// A chain drawn folded by its clicks builds no roof, and says so once without blaming a
// control; typing is how the user mends it, so a value that leaves it folded is still taken, and
// one that unfolds it builds the roof.
TEST(RefusedValuesArch, AChainDrawnFoldedIsToldAndMendedByTypedValues) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RfaFarTriangle(h);
    std::size_t const reported = h.host.Reports().size();
    ASSERT_TRUE(h.Run("activate RoofLineTool\nset \"Roof Type\" 0\nset \"Side\" 2\n"
                      "set \"Width\" 1\nset \"Side Slope\" \"45deg\"\nclick top at 0 0 0\n"
                      "click top at 4 0 0\nclick top at 2 0 0\n"
                      "set \"Point Index\" 0\nset \"Position\" \"-1 0 0\"\n"));
    ASSERT_EQ(h.host.Reports().size(), reported + 1);
    EXPECT_EQ(h.host.Reports().back(),
              "line 8: error: Build Error! / The roof's outline turns straight back onto itself: "
              "a face of no area. Nothing is built.");
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1u);
    ASSERT_TRUE(h.Run("set \"Point Index\" 2\nset \"Position\" \"4 3 0\"\naccept\n"));
    EXPECT_EQ(h.host.Reports().size(), reported + 1);
    RfaChainRoof(h);
}
