// A NURBS edit tool whose build has nothing to do says why once, through the host's
// information line, and asks for no further build: not again on the builds and redraws of the
// same state, and not at all once the user's input gives it something to compute.

#include "NurbsServerTestKit.h"

#include <gtest/gtest.h>

namespace {

// How many information lines of the run hold the text.
int IdleInfos(ServerHost const& h, std::string const& text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find("info: ") != std::string::npos && r.find(text) != std::string::npos) ++n;
    return n;
}

// Whether some information line tells that a build had nothing to do.
bool IdleToldAny(ServerHost const& h) {
    return IdleInfos(h, "Nothing ") > 0 || IdleInfos(h, "No patch") > 0;
}

bool IdleCapped(ServerHost const& h) {
    for (std::string const& r : h.host.Reports())
        if (r.find("rebuild cap") != std::string::npos) return true;
    return false;
}

std::string IdleActivate(char const* tool) {
    return std::string("activate ") + tool + "\n";
}

} // namespace

TEST(IdleServers, OnAnEmptyLayerEveryToolSaysWhyOnceAndStopsBuilding) {
    // A tool over the whole layer tells at once; a tool that waits for picks (or, the terrain,
    // for the user's engagement) tells at the first press that leaves it with nothing.
    std::string const press = NurbsClick("top", {1, 0, 0});
    struct Case {
        char const* tool;
        char const* why;
        std::string engage;
    } const cases[] = {
        {"Join", "Nothing to join: the layer holds no curves or surfaces", ""},
        {"EdgeJoin", "Nothing picked: pick the curve or surface edges to join", press},
        {"Explode", "Nothing to explode: the layer holds no curves or surfaces", ""},
        {"EdgeExplode", "Nothing picked: pick the curve or surface edges to explode", press},
        {"Divide", "Nothing to divide: the layer holds no curves or surfaces", ""},
        {"DivideEdge", "Nothing picked: pick the curve or surface edges to divide", press},
        {"Patch", "Nothing picked: pick the boundary curves or edges to patch", press},
        {"\"Flat Patch\"", "Nothing picked: pick the closed boundary of the flat patch", press},
        {"\"Terrain Patch\"", "Nothing to fit: draw or select the points, curves or surfaces",
         "key enter\n"},
        {"\"Quads Patch\"", "Nothing picked: pick the quads or surfaces to patch", press},
        {"QuadUv", "Nothing picked: pick the quads or surfaces to map", press},
        {"\"Edge Tangents\"", "Nothing picked: pick the edges two surfaces share to make tangent",
         press},
        {"\"Topology TR\"", "Nothing to show: the layer holds no curves or surfaces", ""},
        {"\"Offset TR\"", "Nothing picked: pick the curves or edges to offset", press},
        {"\"Offset Edge TR\"", "Nothing picked: pick the edges to offset", press},
        {"\"Round Edge TR\"", "Nothing picked: pick the edges to round", press},
        {"\"Round Corner TR\"", "Nothing picked: click next to the corners to round", press},
        {"\"Road TR\"", "Nothing picked: pick the curves or edges of the road's path", press},
        {"Refine", "Nothing to refine: the layer holds no curves or surfaces", ""},
        {"\"Refine Edge\"", "Nothing picked: pick the curve segments or surface edges to refine",
         press},
        {"FreezeNurbs", "Nothing to freeze: the layer holds no curves or surfaces", ""},
        {"Minimize", "Nothing to minimize: the layer holds no curves or surfaces", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.tool);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ASSERT_TRUE(h.Run(IdleActivate(c.tool)));
        EXPECT_EQ(IdleInfos(h, c.why), c.engage.empty() ? 1 : 0);
        h.host.Log().Clear();
        ASSERT_TRUE(h.Run(c.engage));
        EXPECT_EQ(IdleInfos(h, c.why), 1);
        // The build that told asked for no other: the host's last test answered 0.
        std::vector<std::string> const tests = h.host.Log().Matching("tool.test");
        if (!c.engage.empty()) {
            ASSERT_FALSE(tests.empty());
            EXPECT_EQ(tests.back(), "tool.test 0");
        }
        // More presses on nothing, another engagement and their redraws leave the state as it
        // was: the reason is not told again.
        ASSERT_TRUE(h.Run(press + NurbsClick("top", {2, 0, 2}) + "key enter\n" + press));
        EXPECT_EQ(IdleInfos(h, c.why), 1);
        EXPECT_FALSE(IdleCapped(h)) << "the host kept being asked to build";
        // A new start is a new state: told once more.
        ASSERT_TRUE(h.Run("cancel\n" + IdleActivate(c.tool) + c.engage));
        EXPECT_EQ(IdleInfos(h, c.why), 2);
        EXPECT_FALSE(IdleCapped(h));
    }
}

TEST(IdleServers, WithSomethingToComputeNoToolSaysItHasNothingToDo) {
    struct Case {
        char const* tool;
        std::string input;
    } const cases[] = {
        {"Join", ""},
        {"Explode", ""},
        {"Divide", ""},
        {"\"Topology TR\"", ""},
        {"\"Terrain Patch\"", "key enter\n"},
        {"EdgeJoin", NurbsClick("top", {1, 0, 0})},
        {"EdgeExplode", NurbsClick("top", {1, 0, 0})},
        {"DivideEdge", NurbsClick("top", {1, 0, 0})},
        {"\"Offset TR\"", NurbsClick("top", {1, 0, 0})},
        {"\"Road TR\"", NurbsClick("top", {1, 0, 0})},
        {"Patch", NurbsClick("top", {1, 0, 0}) + NurbsClick("top", {1, 0, 2})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.tool);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {2, 0, 0}});
        h.AddPolyLine({{0, 0, 2}, {2, 0, 2}});
        ASSERT_TRUE(h.Run(IdleActivate(c.tool) + c.input + "accept\n"));
        // (Patch tells, between its first pick and its second, that one curve makes no patch.)
        if (std::string(c.tool) == "Patch")
            EXPECT_EQ(IdleInfos(h, "Nothing "), 0);
        else
            EXPECT_FALSE(IdleToldAny(h));
        EXPECT_FALSE(IdleCapped(h));
    }
}

TEST(IdleServers, TheConversionCommandsSayWhatToSelectWhenNothingConverts) {
    struct Case {
        char const* command;
        char const* why;
    } const cases[] = {
        {"\"Quad To Patch\"",
         "Nothing converted: select the quads or four-sided flat surfaces to turn into patches"},
        {"\"Patch To Quad\"", "Nothing converted: select the patches to turn into quads"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.command);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ASSERT_TRUE(h.Run(IdleActivate(c.command)));
        EXPECT_EQ(IdleInfos(h, c.why), 1);
        EXPECT_EQ(IdleInfos(h, "has been converted"), 0);
    }
}
