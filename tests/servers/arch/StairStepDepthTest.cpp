// A step depth too fine for a stair, through the stand-in host: a depth finer than the build's
// tolerance builds none of the stair's steps. Every stair tool refuses such a build with one
// error that names "Step Depth (aprox)", quotes its value and says to make it larger, once an
// edit; the value refused as typed after it keeps that message coming, and a sound depth typed
// next builds the stair again.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"

#include <string>
#include <vector>

namespace {

struct StepDepthCase {
    char const* tool;
    bool curve;        // the scene holds the open curve the edge tool climbs from
    std::string steps; // activate and the gesture the tool builds by
};

constexpr char const* c_sdp_refusal = "error: Step Depth (aprox) 1e-05 m is finer than the "
                                      "build's tolerance";
constexpr char const* c_sdp_way = "Make \"Step Depth (aprox)\" larger.";

// How many reports from the first'th on are the refusal of the build, naming the control, its
// value and which way to change it.
int StepDepthTold(ServerHost& h, std::size_t from) {
    int n = 0;
    for (std::size_t i = from; i < h.host.Reports().size(); ++i) {
        std::string const& r = h.host.Reports()[i];
        n += r.find(c_sdp_refusal) != std::string::npos && r.find(c_sdp_way) != std::string::npos;
    }
    return n;
}

void StepDepthScene(ServerHost& h, StepDepthCase const& c) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    if (c.curve) {
        h.AddPolyLine({{-2, 0, 0}, {-1, 0, 0.5}, {0, 0, 0}, {1, 0, 0.5}, {2, 0, 0}});
        h.SelectAll();
    }
}

} // namespace

TEST(StairStepDepth, ADepthTooFineToBuildByIsRefusedNamingIt) {
    std::string const chain = "click top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n";
    StepDepthCase const cases[] = {
        {"LineStairTool", false, "activate LineStairTool\n" + chain},
        // The same far from the origin: the tolerance is the view's, not the place's.
        {"LineStairTool", false,
         "activate LineStairTool\nclick top at 500 0 -300\nclick top at 502 0 -300\n"
         "click top at 502 0 -298\n"},
        {"RectangleStairTool", false,
         "activate RectangleStairTool\ndrag top at -0.8 0 -0.6 to at 1.4 0 1.1 steps 4\n"},
        {"ArcStairTool", false,
         "activate ArcStairTool\ndrag top at 0 0 0 to at 2 0 0 steps 4\nclick top at 0 0 2\n"},
        {"SpiralStairTool", false, "activate SpiralStairTool\n" + chain},
        {"EdgToStair", true, "activate EdgToStair\n" + chain},
    };
    for (StepDepthCase const& c : cases) {
        SCOPED_TRACE(c.steps);
        ServerHost h;
        StepDepthScene(h, c);
        std::vector<SrvVec> const scene = h.Points();
        ASSERT_TRUE(h.Run(c.steps));
        ASSERT_NE(h.Points(), scene) << "builds with its own values";
        // The floor of the row is taken, yet builds no step: refused, the stair taken back.
        std::size_t from = h.host.Reports().size();
        ASSERT_TRUE(h.Run("set \"Step Depth (aprox)\" 1e-05\n"));
        EXPECT_EQ(StepDepthTold(h, from), 1);
        EXPECT_EQ(h.Points(), scene);
        h.host.Run(SimReadScript("accept\n"));
        EXPECT_EQ(h.Points(), scene);
        // The next edit builds by the depth kept: told again, once, and a value refused as
        // typed changes nothing of that.
        StepDepthScene(h, c);
        from = h.host.Reports().size();
        h.host.Run(SimReadScript(c.steps));
        ASSERT_TRUE(h.Run("set \"Step Depth (aprox)\" 1e-300\n"));
        EXPECT_EQ(StepDepthTold(h, from), 1);
        EXPECT_EQ(RefusedTold(h, from,
                              "Step Depth (aprox) must be at least 1e-05: 1e-300 is "
                              "not taken"),
                  1);
        EXPECT_EQ(h.Points(), scene);
        // A sound depth builds the stair again, its steps closed solids.
        ASSERT_TRUE(h.Run("set \"Step Depth (aprox)\" 0.25\naccept\n"));
        EXPECT_EQ(StepDepthTold(h, from), 1);
        EXPECT_NE(h.Points(), scene);
        EXPECT_FALSE(h.Polygons(VH_TYPE_FACE).empty());
        RefusedExpectSound(h);
    }
}
