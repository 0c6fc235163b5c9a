// Every server of the patch group walked through the stand-in host on three scenes (empty, a
// selected box of quads, curves and a patch): activated, clicked, dragged, accepted, activated
// again, clicked and cancelled, and activated once more. No run may crash, trip a sanitizer or
// keep the host building; the commands run on each scene too.

#include "NurbsServerTestKit.h"

#include <gtest/gtest.h>

namespace {

bool WalkHostReported(ServerHost const& h, std::string const& what) {
    for (std::string const& s : h.host.Reports())
        if (s.find(what) != std::string::npos) return true;
    return false;
}

void WalkBox(ServerHost& h) {
    h.AddMesh(
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
        {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}});
    h.SelectAll();
}

void WalkCurves(ServerHost& h) {
    h.AddPolyLine({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}});
    h.AddPolyLine({{0, 0, 3}, {2, 0, 3}});
    h.AddPolyLine({{3, 0, 0}, {4, 0, 0}, {4, 0, 1}, {3, 0, 1}}, true);
    NurbsAddPatch(h, {5, 0, 0}, {6, 0, 0}, {5, 0, 1}, {6, 0, 1});
}

} // namespace

TEST(PatchServersWalk, EveryServerSurvivesTheWalkOnEveryScene) {
    char const* const tools[] = {"Patch",           "\"Flat Patch\"", "\"Terrain Patch\"",
                                 "\"Quads Patch\"", "QuadUv",         "\"Edge Tangents\""};
    char const* const commands[] = {"\"Quad To Patch\"", "\"Patch To Quad\""};
    for (int scene = 0; scene < 3; ++scene)
        for (char const* tool : tools) {
            SCOPED_TRACE(std::string(tool) + " on scene " + std::to_string(scene));
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            if (scene == 1) WalkBox(h);
            if (scene == 2) WalkCurves(h);
            std::string const a = std::string("activate ") + tool + "\n";
            ASSERT_TRUE(h.Run(a + NurbsClick("top", {1, 0, 0}) + NurbsClick("top", {0.5, 0, 0.5}) +
                              NurbsClick("top", {2, 0, 1}) + NurbsClick("top", {1, 0, 3}) +
                              "drag top at 0.2 0 0.2 to at 1.8 0 1.8\n" + "accept\n"));
            ASSERT_TRUE(h.Run(a + NurbsClick("top", {1, 0, 0}) + NurbsClick("top", {1, 0, 0}) +
                              "cancel\n" + a + NurbsClick("top", {5.5, 0, 0.5}) + "accept\n"));
            EXPECT_FALSE(WalkHostReported(h, "rebuild cap"))
                << "the host kept being asked to build";
            EXPECT_TRUE(h.FreePoints().size() <= h.Points().size());
        }
    for (int scene = 0; scene < 3; ++scene)
        for (char const* cmd : commands) {
            SCOPED_TRACE(std::string(cmd) + " on scene " + std::to_string(scene));
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            if (scene == 1) WalkBox(h);
            if (scene == 2) WalkCurves(h);
            ASSERT_TRUE(h.Run(std::string("activate ") + cmd + "\nactivate " + cmd + "\n"));
            EXPECT_FALSE(WalkHostReported(h, "rebuild cap"));
        }
}

// The smart offset, round and topology servers take the same walk, with a drag across a picked
// edge and, where the panel has it, a select-all.
TEST(SmartServersWalk, EveryServerSurvivesTheWalkOnEveryScene) {
    struct Tool {
        char const* name;
        bool selectAll; // the panel has the select-all button
    } const tools[] = {{"\"Offset TR\"", true},     {"\"Offset Edge TR\"", false},
                       {"\"Round Edge TR\"", true}, {"\"Round Corner TR\"", true},
                       {"\"Road TR\"", true},       {"\"Topology TR\"", false}};
    for (int scene = 0; scene < 3; ++scene)
        for (auto const& [tool, selectAll] : tools) {
            SCOPED_TRACE(std::string(tool) + " on scene " + std::to_string(scene));
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            if (scene == 1) WalkBox(h);
            if (scene == 2) WalkCurves(h);
            std::string const a = std::string("activate ") + tool + "\n";
            ASSERT_TRUE(h.Run(a + NurbsClick("top", {1, 0, 0}) + NurbsClick("top", {0.5, 0, 1}) +
                              NurbsClick("top", {2, 0, 1}) + "drag top at 1 0 0 to at 1 0 0.3\n" +
                              (selectAll ? "button \"Select All <ctrl-LMB>\"\n" : "") +
                              "accept\n"));
            ASSERT_TRUE(h.Run(a + NurbsClick("top", {1, 0, 0}) + NurbsClick("top", {1, 0, 0}) +
                              "cancel\n" + a + NurbsClick("top", {3.5, 0, 1}) + "accept\n"));
            EXPECT_FALSE(WalkHostReported(h, "rebuild cap"))
                << "the host kept being asked to build";
            EXPECT_TRUE(h.FreePoints().size() <= h.Points().size());
        }
}
