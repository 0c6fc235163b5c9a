// The tools that copy the selection by a count (Move and Rotate while cloning, Vector Clone,
// Radial Clone, Array Clone) driven through the stand-in host with counts within the million
// copies whose product with the selection's size is past the build budget (base/BuildBudget.h):
// 300 000 copies of the cube, curve and surface of the scene. Nothing is copied, the scene is
// left as it was, the user is told once naming the count controls, and a sound count typed next
// copies exactly.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include "base/BuildBudget.h"

namespace {

struct CbCase {
    char const* name;
    // Activates the tool, gives its gestures and asks for the copies past the budget.
    std::string refused;
    char const* told;
    // Lowers the count to a sound one and accepts.
    std::string sound;
    std::vector<XformMap> maps;
};

XformMap CbMoved(SrvVec const& v) {
    return [v](SrvVec const& p) { return SrvVec{p[0] + v[0], p[1] + v[1], p[2] + v[2]}; };
}

} // namespace

TEST(CopiesBudget, CopiesOfTheSelectionPastTheBudgetCopyNothingAndSaySoOnce) {
    SrvVec const c{4, 0, 4};
    std::string const cloned = "set \"Cloned <ShiftKey>\" 1\n";
    std::string const count = "The product of \"Clone Count\" and the size of the selection is too "
                              "large: the build would write more than " +
                              std::to_string(c_build_budget) + " points or faces";
    std::string const counts =
        "The product of \"Clone Count X\", \"Clone Count Y\", \"Clone Count Z\" "
        "and the size of the selection is too large";
    CbCase const cases[] = {
        {"move",
         "activate MoveTool\n" + ArchClicks("top", {{0, 0, 0}, {1, 0, 0}}) + cloned +
             "set \"Clone Count\" 300000\nset \"Offset\" 3 0 1.5\n",
         count.c_str(),
         "set \"Clone Count\" 1\naccept\n",
         {&XformIdentity, CbMoved({3, 0, 1.5})}},
        {"rotate",
         "activate RotTool\n" + XformArm("top", c) + cloned +
             "set \"Clone Count\" 300000\nset \"Angle\" \"90deg\"\n",
         count.c_str(),
         "set \"Clone Count\" 1\naccept\n",
         {&XformIdentity, XformTurn(c, XformDeg(90))}},
        {"vector clone",
         "activate VectorClone\n" + c_srv_calibrate + ArchClicks("top", {{0, 0, 0}, {2, 0, 0}}) +
             "set \"Clone Count\" 300000\nset \"Offset\" 2 0.5 -3\n",
         count.c_str(),
         "set \"Clone Count\" 1\naccept\n",
         {&XformIdentity, CbMoved({2, 0.5, -3})}},
        {"radial clone",
         "activate RadialClone\n" + XformArm("top", c) +
             "set \"Clone Count\" 300000\nset \"Angle\" \"90deg\"\n",
         count.c_str(),
         "set \"Clone Count\" 1\naccept\n",
         {&XformIdentity, XformTurn(c, XformDeg(90))}},
        {"array clone",
         "activate ArrayClone\n" + c_srv_calibrate + ArchClicks("top", {{0, 0, 0}}) +
             "set \"Offset X\" 5\nset \"Offset Y\" 5\nset \"Clone Count X\" 999\n"
             "set \"Clone Count Y\" 299\nset \"Clone Count Z\" 0\n",
         counts.c_str(),
         "set \"Clone Count X\" 1\nset \"Clone Count Y\" 0\naccept\n",
         {&XformIdentity, CbMoved({5, 0, 0})}},
    };
    for (CbCase const& k : cases) {
        SCOPED_TRACE(k.name);
        ServerHost h;
        XformSegFull(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run(k.refused));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        EXPECT_EQ(XformTold(h, k.told), 1);
        EXPECT_EQ(XformTold(h, c_xform_too_many), 0);
        ASSERT_TRUE(h.Run(k.sound));
        XformExpectScene(h, k.maps);
        EXPECT_EQ(XformTold(h, k.told), 1);
    }
}
