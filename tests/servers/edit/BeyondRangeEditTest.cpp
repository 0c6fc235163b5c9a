// The transform and clone tools driven through the stand-in host to results that would reach
// beyond the module's range (1e6 m from the origin): a move or a scale accepted once within it
// and typed again past it, a turn about a far centre, copies carried out by their count. The
// result is refused before anything is written, the scene stays as the sound step left it, and
// the user is told once what would reach how far, the control typed, for copies the count that
// carries them there, and what to lower.

#include "ServerHostKit.h"

#include "CloneToTestKit.h"
#include "XformTestKit.h"

namespace {

struct BrCase {
    char const* name;
    std::string sound;   // a transform within the range, accepted
    std::string refused; // then one past it
    std::vector<char const*> told;
};

std::string BrScale(SrvVec const& pivot, char const* percent) {
    return "activate ScaleTool\n" + c_srv_calibrate +
           ArchClicks("top", {pivot, {pivot[0] + 1, pivot[1], pivot[2]}}) + "set \"Factor\" \"" +
           percent + "\"\n";
}

std::string BrMove(char const* offset) {
    return "activate MoveTool\n" + c_srv_calibrate + ArchClicks("top", {{0, 0, 0}, {1, 0, 0}}) +
           "set \"Offset\" " + offset + "\n";
}

} // namespace

TEST(BeyondRangeEdit, AResultBeyondTheRangeIsRefusedAndTheSceneKept) {
    // A turn half round about the far centre takes the cube past 1e6, about the near one not.
    SrvVec const far{5e5 + 1, 0, 0};
    SrvVec const near{5e5 - 2, 0, 0};
    char const* const beyond = "from the origin, beyond 1e+06 m";
    BrCase const cases[] = {
        {"move, twice",
         BrMove("6e5 0 0") + "accept\n",
         BrMove("6e5 0 0"),
         {"\"Offset\" at 600000 0 0 cannot be used. The selection would reach 1.2e+06 m", beyond,
          "nothing is moved. Lower \"Offset\"."}},
        {"vector clone",
         "activate VectorClone\n" + c_srv_calibrate + ArchClicks("top", {{0, 0, 0}, {2, 0, 0}}) +
             "set \"Clone Count\" 100\nset \"Offset\" 9e3 0 0\naccept\n",
         "activate VectorClone\n" + c_srv_calibrate + ArchClicks("top", {{0, 0, 0}, {2, 0, 0}}) +
             "set \"Clone Count\" 100\nset \"Offset\" 1e6 0 0\n",
         {"The copies would reach 1e+08 m", beyond, "\"Clone Count\" at 100 carries them there",
          "nothing is copied. Lower \"Clone Count\" or \"Offset\"."}},
        {"array clone",
         "activate ArrayClone\n" + c_srv_calibrate + ArchClicks("top", {{0, 0, 0}}) +
             "set \"Offset X\" 9e3\nset \"Clone Count X\" 100\nset \"Clone Count Y\" 0\n"
             "set \"Clone Count Z\" 0\naccept\n",
         "activate ArrayClone\n" + c_srv_calibrate + ArchClicks("top", {{0, 0, 0}}) +
             "set \"Offset X\" 1e6\nset \"Clone Count X\" 100\nset \"Clone Count Y\" 0\n"
             "set \"Clone Count Z\" 0\n",
         {"The copies would reach 1e+08 m", beyond, "\"Clone Count X\" at 100 carries them there",
          "Lower \"Clone Count X\" or \"Offset X\"."}},
        {"scale, twice",
         BrScale({0, 0, 0}, "1e7%") + "accept\n",
         BrScale({0, 0, 0}, "1e7%"),
         {"\"Factor\" at 1e+07% cannot be used. The selection would reach 1e+10 m", beyond,
          "nothing is scaled. Lower \"Factor\" or \"Distance\"."}},
        {"rotate about a far centre",
         "activate RotTool\n" + XformArm("top", near) + "set \"Angle\" \"180deg\"\naccept\n",
         "activate RotTool\n" + XformArm("top", {-3e5, 0, 0}) + "set \"Angle\" \"180deg\"\n",
         {"The selection would reach 1.6e+06 m", beyond,
          "nothing is turned. Lower the distance from the centre."}},
        {"radial clone about a far centre",
         "activate RadialClone\n" + XformArm("top", near) +
             "set \"Clone Count\" 2\nset \"Angle\" \"90deg\"\naccept\n",
         "activate RadialClone\n" + XformArm("top", far) +
             "set \"Clone Count\" 2\nset \"Angle\" \"90deg\"\n",
         {"The copies would reach 1e+06 m", beyond, "\"Clone Count\" at 2 carries them there",
          "nothing is copied."}},
        {"mirror through a far plane",
         "",
         "activate MirrorTool\n" + c_srv_calibrate + ArchClicks("top", {far, {far[0], 0, 1}}),
         {"The selection would reach 1e+06 m", beyond,
          "nothing is mirrored. Lower the distance of the mirror plane."}},
        {"drag",
         "activate Drag\n" + c_srv_calibrate + "drag top " + SrvAt({1, 0, 1}) + " to " +
             SrvAt({1, 0, 1.5}) + " steps 4\n",
         "drag top " + SrvAt({1, 0, 1.5}) + " to " + SrvAt({1.2e6, 0, 1.5}) + " steps 4\n",
         {"The selection would reach 1.2e+06 m", beyond,
          "nothing is dragged. Lower how far the handle goes."}},
        {"clone to point",
         CloneToStart("CloneToPoint", "top") + ArchClicks("top", {{4, 0, 6}}) + "accept\n",
         CloneToStart("CloneToPoint", "top") + ArchClicks("top", {{999999.8, 0, 6}}),
         {"The copies would reach 1e+06 m", beyond,
          "nothing is copied. Lower where the copies go."}},
        {"clone to line",
         CloneToStart("CloneToLine", "top") + "set \"Count\" 3\n" +
             ArchClicks("top", {{0, 0, 8}, {12, 0, 8}}) + "accept\n",
         CloneToStart("CloneToLine", "top") + "set \"Count\" 3\n" +
             ArchClicks("top", {{0, 0, 8}, {999999.8, 0, 8}}),
         {"The copies would reach 1e+06 m", beyond,
          "nothing is copied. Lower \"Count\" or where the copies go."}},
    };
    for (BrCase const& k : cases) {
        SCOPED_TRACE(k.name);
        ServerHost h;
        XformSegFull(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        std::string const start = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run(k.sound));
        std::string const kept = SimDumpText(h.Mesh(), h.Object());
        if (!k.sound.empty()) {
            EXPECT_NE(kept, start);
        }
        EXPECT_EQ(XformTold(h, beyond), 0);
        ASSERT_TRUE(h.Run(k.refused + "accept\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), kept);
        for (char const* text : k.told) EXPECT_EQ(XformTold(h, text), 1) << text;
    }
}
