// Typed values the older tools refuse, through the stand-in host: a cross walk's bar, width,
// side line width or length of 0 or less (marks of no area, or nothing painted), and a round of
// the legacy round tool that is not above 0 or does not fit on the faces beside its edges (they
// would be left no width, or the round is not made at all). Each is told, naming the control;
// what was built and the solid stay, and a sound value typed next builds marks of
// their area or the rounded solid of its volume.

#include "LegacyTestKit.h"

#include "RefusalKit.h"
#include "SolidCheck.h"

#include <cmath>
#include <numbers>

namespace {

std::string RfsCrossWalk(int mode) {
    return "activate CrossWalk\nset \"Geometry Type\" 1\nset \"Mode\" " + std::to_string(mode) +
           "\nset \"Fit to Length\" 1\nset \"Width\" 4\nset \"Cross Line Width\" 0.5\n"
           "set \"Cross Line Space\" 0.5\nset \"Side Line Width\" 0.13\n"
           "click top at 0 0 0\nclick top at 10 0 0\n";
}

void RfsArea(ServerHost& h, double area) {
    EXPECT_NEAR(RefusedFacesArea(h), area, 1e-9);
}

// The box 2 by 0.6 high by 1 on the ground, unselected: the round takes the edges it is clicked
// on (a selection would give it every edge of the selected faces as well).
void RfsBox(ServerHost& h) {
    double const x = 2, y = 0.6, z = 1;
    h.AddMesh(
        {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}},
        {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
}

// Its four upright edges (two behind each other in the front view) filleted at r, each round
// a polygon of at least `div` spans on the quarter circle: the box less four corners of the
// square r by r less the round's section, which lies between the fan of `div` equal spans
// and the quarter disc.
void RfsRoundedBox(ServerHost& h, double r, int div) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(SrvClosed(faces));
    double const fan = div * 0.5 * r * r * std::sin(std::numbers::pi / 2 / div);
    double const disc = std::numbers::pi * r * r / 4;
    double const v = SrvVolume(faces);
    EXPECT_GT(v, 0.6 * (2 * 1 - 4 * (r * r - fan)));
    EXPECT_LT(v, 0.6 * (2 * 1 - 4 * (r * r - disc)));
}

std::string const c_rfs_round = "activate RoundTool\nset \"Geometry Type\" 0\n"
                                "set \"Nurbs Divisions\" 8\nset \"Mode\" 0\n"
                                "click front at 0 0.3 0\nclick front at 2 0.3 0\n"
                                "set \"Radius-Distance <shift>\" 0.2\n";

} // namespace

TEST(RefusedValuesLegacy, AMarkOrRoundThatBuildsNoSoundResultIsRefused) {
    using namespace std::placeholders;
    std::string const continental = RfsCrossWalk(2);
    RefusedCase const cases[] = {
        // Bars fitted to the length of 10: 13 periods of bar 0.25 and space 0.5, a third each.
        {"cross walk", nullptr, continental, "Cross Line Width", "0",
         "Cross Line Width must be more than 0", false, "0.25",
         std::bind(&RfsArea, _1, 10.0 / 3 * 4)},
        {"cross walk", nullptr, continental, "Cross Line Width", "-1",
         "Cross Line Width must be more than 0: -1 is not taken", false, "0.25",
         std::bind(&RfsArea, _1, 10.0 / 3 * 4)},
        {"cross walk", nullptr, continental, "Width", "0", "Width must be more than 0", false, "2",
         std::bind(&RfsArea, _1, 5.0 * 2)},
        {"cross walk", nullptr, continental, "Length", "0", "Length must be more than 0", false,
         "5", std::bind(&RfsArea, _1, 2.5 * 4)},
        // The standard crossing: its two side strips along the length.
        {"cross walk", nullptr, RfsCrossWalk(1), "Side Line Width", "0",
         "Side Line Width must be more than 0", false, "0.2",
         std::bind(&RfsArea, _1, 2 * 10 * 0.2)},
        {"round", &RfsBox, c_rfs_round, "Radius-Distance <shift>", "-0.2",
         "Radius-Distance <shift> must be at least 1e-05: -0.2 is not taken", false, "0.1",
         std::bind(&RfsRoundedBox, _1, 0.1, 8)},
        {"round", &RfsBox, c_rfs_round, "Radius-Distance <shift>", "0.5",
         "\"Radius-Distance <shift>\" is as large as the faces", true, "0.3",
         std::bind(&RfsRoundedBox, _1, 0.3, 8)},
        {"round", &RfsBox, c_rfs_round, "Radius-Distance <shift>", "5",
         "\"Radius-Distance <shift>\" is as large as the faces", true, "0.3",
         std::bind(&RfsRoundedBox, _1, 0.3, 8)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

namespace {

void RfsSelectedBox(ServerHost& h) {
    h.AddBox();
    h.SelectAll();
}

} // namespace

// A dash of no length, a jitter's largest scale and a round's radius more than 0 but below the
// builders' least size are refused; the marks drawn and the selected box stay.
TEST(RefusedValuesLegacy, ASizeJustAboveZeroIsRefused) {
    using namespace std::placeholders;
    RefusedCase const cases[] = {
        {"cross walk", nullptr, RfsCrossWalk(3), "Side Line Length", "0",
         "Side Line Length must be at least 1e-05: 0 is not taken", false, "0.5", nullptr},
        {"jitter", &RfsSelectedBox,
         "activate JitterTool\nset \"Geometry Mode\" 1\nset \"Move Max\" 0.5 0.25 0.125\n"
         "click top at 0.3 0.5 0.2\n",
         "Scale Max", "1e-10", "Scale Max must be at least 0.001%: 1e-08% is not taken", false,
         "\"50%\"", nullptr},
        {"round", &RfsBox, c_rfs_round, "Radius-Distance <shift>", "1e-300",
         "Radius-Distance <shift> must be at least 1e-05: 1e-300 is not taken", false, "0.1",
         std::bind(&RfsRoundedBox, _1, 0.1, 8)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// A threshold above the angle of every selected edge leaves nothing to round: that is told once,
// naming the control, and nothing is written; one below the edges' right angles rounds them.
TEST(RefusedValuesLegacy, AnAngleThresholdAboveEveryEdgeIsTold) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RfsBox(h);
    std::string const scene = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(
        h.Run("activate RoundTool\nset \"Angle Threshold\" \"100deg\"\nset \"Geometry Type\" 0\n"
              "set \"Nurbs Divisions\" 8\nset \"Mode\" 0\n"
              "click front at 0 0.3 0\nclick front at 2 0.3 0\n"));
    EXPECT_EQ(RefusedTold(h, 0,
                          "\"Angle Threshold\" at 100 degrees is above the angle of every "
                          "selected edge and corner: nothing is rounded"),
              1);
    EXPECT_EQ(h.host.Reports().size(), 1u);
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), scene);
    ASSERT_TRUE(h.Run("cancel\nactivate RoundTool\nset \"Angle Threshold\" \"1deg\"\n"
                      "click front at 0 0.3 0\nclick front at 2 0.3 0\n"
                      "set \"Radius-Distance <shift>\" 0.2\n"));
    EXPECT_EQ(h.host.Reports().size(), 1u);
    RfsRoundedBox(h, 0.2, 8);
}
