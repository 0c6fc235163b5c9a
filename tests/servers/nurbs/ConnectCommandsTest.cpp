// The Join Cmd and Explode Cmd commands run through the stand-in host on the layer's selection:
// touching curves joined and coincident surface corners welded, curves of several segments and
// surfaces sharing points split, each with its two-line count report; with two foreground
// layers only the message, and nothing changed.

#include "NurbsServerTestKit.h"

#include <gtest/gtest.h>

namespace {

// Looks for the text anywhere inside each report so far, so a caller that leaves out the number
// accepts any count.
bool ConnectReported(ServerHost const& h, std::string const& what) {
    std::vector<std::string> const& r = h.host.Reports();
    return std::any_of(r.begin(), r.end(),
                       [&](std::string const& s) { return s.find(what) != std::string::npos; });
}

} // namespace

TEST(ConnectCommands, JoinCmdJoinsTouchingCurvesAndWeldsSurfaceCorners) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    h.AddPolyLine({{2, 0, 0}, {2, 0, 1}});
    // The two patches meet along x = 1, where the corners at z = 2 and z = 3 coincide.
    NurbsAddPatch(h, {0, 0, 2}, {1, 0, 2}, {0, 0, 3}, {1, 0, 3});
    NurbsAddPatch(h, {1, 0, 2}, {2, 0, 2}, {1, 0, 3}, {2, 0, 3});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate \"Join Cmd\"\n"));
    std::vector<NurbsCurveRead> cs = NurbsCurves(h);
    ASSERT_EQ(cs.size(), 1u);
    // Two segments of the first polyline plus one of the second, joined at (2, 0, 0).
    EXPECT_EQ(cs[0].segments, 3);
    // Welding makes the patches share corner points but does not merge them into one surface.
    EXPECT_EQ(NurbsSurfaceCount(*NurbsReadLayer(h)), 2);
    // The joined curve keeps 4 distinct points; the patches' 8 corners lose one from each of the 2
    // coincident pairs, leaving 6.
    EXPECT_EQ(h.Points().size(), 4u + 6);
    EXPECT_TRUE(h.FreePoints().empty());
    EXPECT_TRUE(ConnectReported(h, "curve(s) modified"));
    EXPECT_TRUE(ConnectReported(h, "surface(s) modified"));
}

TEST(ConnectCommands, JoinCmdReportsAlsoWhenNothingJoins) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate \"Join Cmd\"\n"));
    // A lone curve has nothing to join, yet both lines must still appear, with zero counts.
    EXPECT_TRUE(ConnectReported(h, "0 curve(s) modified"));
    EXPECT_TRUE(ConnectReported(h, "0 surface(s) modified"));
    EXPECT_EQ(NurbsCurves(h).size(), 1u);
}

TEST(ConnectCommands, ExplodeCmdSplitsCurvesAndSurfacesThatSharePoints) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // Already a single segment, so it has nothing to split and must stay out of the exploded
    // count.
    h.AddPolyLine({{0, 0, 5}, {1, 0, 5}});
    h.AddMesh({{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {0, 0, 3}, {1, 0, 3}, {2, 0, 3}},
              {{0, 3, 4, 1}, {1, 4, 5, 2}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate \"Explode Cmd\"\n"));
    std::vector<NurbsCurveRead> cs = NurbsCurves(h);
    // Three pieces from the first polyline plus the untouched second one.
    EXPECT_EQ(cs.size(), 4u);
    for (NurbsCurveRead const& c : cs) EXPECT_EQ(c.segments, 1);
    // The two faces no longer share their edge.
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 2u);
    // Three pieces with 2 points each, the untouched curve's 2, and 4 corners for each of the two
    // separated faces.
    EXPECT_EQ(h.Points().size(), 6u + 2 + 8);
    EXPECT_TRUE(h.FreePoints().empty());
    // Counts the curves that were split, not the pieces they gave.
    EXPECT_TRUE(ConnectReported(h, "1 curves exploded"));
    EXPECT_TRUE(ConnectReported(h, "2 surfaces exploded"));
}

TEST(ConnectCommands, TwoForegroundLayersGiveTheMessageAndChangeNothing) {
    for (char const* cmd : {"Join Cmd", "Explode Cmd"}) {
        SCOPED_TRACE(cmd);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        // Touches the first polyline, which itself has two segments, so with one foreground layer
        // either command would find work here.
        h.AddPolyLine({{2, 0, 0}, {2, 0, 1}});
        h.SelectAll();
        ASSERT_TRUE(h.Run("layers 1 2\n"));
        // Taken after the layer change, so the comparison covers the command alone.
        std::string const before = NurbsText(h);
        ASSERT_TRUE(h.Run("activate \"" + std::string(cmd) + "\"\n"));
        EXPECT_TRUE(ConnectReported(h, "Select only one foreground layer!"));
        EXPECT_EQ(NurbsText(h), before);
    }
}
