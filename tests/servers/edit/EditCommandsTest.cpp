// The edit commands run once each through the stand-in host: "Flip" turns the selected faces
// and curves (twice gives them back), "Connect Curves" bridges free curve ends with straight
// curves and reports how many, and both refuse a second foreground layer.

#include "ServerHostKit.h"

#include "CmdTestKit.h"

#include "servers/edit/EditCommands.h"

#include <algorithm>

namespace {

// Selects by walking the mesh itself, with no filter on object or type, so a second command in a
// test does not depend on the selection the first one left.
void EditSelectAll(ServerHost& h) {
    h.Mesh().ForEachPolygon([&](SimPolygon& p) { h.Mesh().Select(p, true); });
}

} // namespace

TEST(EditCommands, FlipTurnsFacesAndCurvesAndTwiceGivesThemBack) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<SrvVec> const quad{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    h.AddPolygon(VH_TYPE_FACE, quad);
    h.AddPolyLine({{0, 1, 0}, {1, 1, 0}, {1, 1, 2}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate Flip\n"));
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 1u);
    std::vector<SrvVec> reversed(quad.rbegin(), quad.rend());
    // The same cycle the other way round.
    std::vector<SrvVec> got = faces[0].corners;
    // A face has no fixed first corner, so the result is rotated until it starts at reversed[0],
    // here (1, 0, 0), before comparing. Corners read as (0,0,0), (1,0,0), (1,0,1), (0,0,1) match
    // after one step; an unturned face would still differ, as its next corner would be (0,0,0).
    // This works because the four corners are distinct.
    auto const start = std::find(got.begin(), got.end(), reversed[0]);
    ASSERT_NE(start, got.end());
    std::rotate(got.begin(), start, got.end());
    EXPECT_EQ(got, reversed);
    std::vector<SrvCurve> curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    // An open curve does have a first end, so turning it shows as start and end swapped.
    EXPECT_LT(SrvDist(curves[0].start, {1, 1, 2}), 1e-12);
    EXPECT_LT(SrvDist(curves[0].end, {0, 1, 0}), 1e-12);
    EditSelectAll(h);
    ASSERT_TRUE(h.Run("activate Flip\n"));
    faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 1u);
    got = faces[0].corners;
    auto const again = std::find(got.begin(), got.end(), quad[0]);
    ASSERT_NE(again, got.end());
    std::rotate(got.begin(), again, got.end());
    EXPECT_EQ(got, quad);
    curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_LT(SrvDist(curves[0].start, {0, 1, 0}), 1e-12);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(EditCommands, ConnectCurvesBridgesTheFreeEnds) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}});
    h.AddPolyLine({{2, 0, 0}, {3, 0, 0}});
    h.SelectAll();
    // Comparing the whole list also requires that this is the only message.
    EXPECT_EQ(CmdInfos(h, "activate ConectCurve\n"), std::vector<std::string>{"2 connection(s)"});
    std::vector<SrvCurve> const curves = h.Curves();
    // The sum holds whether the result is read as separate lines or as one joined curve. Only open
    // curves contribute ends.
    double length = 0;
    std::vector<SrvVec> ends;
    for (SrvCurve const& c : curves) {
        length += c.length;
        if (!c.closed) {
            ends.push_back(c.start);
            ends.push_back(c.end);
        }
    }
    // The gap of 1 and the far ends (3) bridged: a closed loop of length 1 + 1 + 1 + 3.
    EXPECT_NEAR(length, 6, 1e-9);
    // The count includes the end itself, so 2 means exactly one other end meets it: four separate
    // lines give eight ends in four pairs. A single closed curve leaves the list empty, and then
    // the length alone decides.
    for (SrvVec const& e : ends)
        EXPECT_EQ(std::count_if(ends.begin(), ends.end(),
                                [&](SrvVec const& o) { return SrvDist(o, e) < 1e-12; }),
                  2);
}

TEST(EditCommands, ConnectCurvesOnAClosedCurveAddsNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, true);
    h.SelectAll();
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    EXPECT_EQ(CmdInfos(h, "activate ConectCurve\n"), std::vector<std::string>{"0 connection(s)"});
    ASSERT_EQ(h.Curves().size(), 1u);
    EXPECT_TRUE(h.Curves()[0].closed);
}

TEST(EditCommands, ASecondForegroundLayerChangesNothing) {
    for (char const* server : {"Flip", "ConectCurve"}) {
        SCOPED_TRACE(server);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
        // An open curve beside the face gives both commands something they could change, were it
        // not for the second layer.
        h.AddPolyLine({{0, 0, 0}, {1, 0, 0}});
        h.SelectAll();
        CmdExpectOneLayer(h, server);
    }
    // The null arguments rely on the version being rejected before any of them is read.
    EXPECT_EQ(Activate_w_Flip(4, nullptr, nullptr, nullptr), VH_ACTIVATE_WRONG_VERSION);
}
