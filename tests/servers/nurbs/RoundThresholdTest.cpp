// An angle threshold that takes every pick of the round tools, through the stand-in host: the
// corners of a curve clicked for Round Corner TR, and a box's edge picked for Round Edge TR, then
// "Angle Threshold" typed above the angle of each. Nothing is rounded: that is told once, as a
// warning naming "Angle Threshold" at the value it holds, what is left unrounded and which way
// to change it (not the hint that nothing was picked), the input is kept, and a threshold typed
// before the picks, below their angle, rounds them.

#include "NurbsServerTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RtCase {
    char const* tool;
    bool curve;        // the polyline of the walk's scene (else the box), scaled and moved
    std::string picks; // the gesture, before the threshold
    char const* kept;  // what the warning says is left unrounded
    char const* value; // the threshold the warning quotes, as it holds it
};

// The zigzag polyline (its corners turn by 53.13 degrees) scaled by s and moved by m.
std::vector<SrvVec> RtZigzag(double s, SrvVec m) {
    std::vector<SrvVec> out;
    for (SrvVec p :
         std::vector<SrvVec>{{-2, 0, 0}, {-1, 0, 0.5}, {0, 0, 0}, {1, 0, 0.5}, {2, 0, 0}})
        out.push_back({p[0] * s + m[0], p[1] * s + m[1], p[2] * s + m[2]});
    return out;
}

int RtTold(ServerHost& h, std::size_t from, std::string const& text) {
    int n = 0;
    for (std::size_t i = from; i < h.host.Reports().size(); ++i)
        n += h.host.Reports()[i].find(text) != std::string::npos;
    return n;
}

} // namespace

TEST(RoundThreshold, AThresholdAboveEveryPickIsToldAsAWarningNamingIt) {
    std::string const perspective = "click perspective 20 20\nclick perspective 780 580\n"
                                    "key escape\nclick perspective at 0.5 0.5 -0.5\n";
    RtCase const cases[] = {
        {"Round Corner TR", true,
         "click top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n"
         "set \"Radius-Distance <shift>\" 0.1\n",
         "corner", "3600 degrees"},
        {"Round Edge TR", false, perspective + "set \"Radius-Distance <shift>\" 0.1\n", "edge",
         "180 degrees"},
    };
    for (RtCase const& c : cases) {
        SCOPED_TRACE(c.tool);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        if (c.curve)
            h.AddPolyLine(RtZigzag(1, {0, 0, 0}));
        else
            h.AddBox();
        h.SelectAll();
        std::vector<SrvVec> const input = h.Points();
        ASSERT_TRUE(h.Run(std::string("activate \"") + c.tool + "\"\n" + c.picks));
        ASSERT_NE(h.Points(), input) << "rounds with its own threshold";
        std::string const told = std::string("warning: \"Angle Threshold\" at ") + c.value +
                                 " is above the angle of every picked " + c.kept + ": no " +
                                 c.kept +
                                 " is rounded and nothing is built. Lower \"Angle "
                                 "Threshold\" below the " +
                                 c.kept + "s' angles";
        // Typed after the picks: they are dropped, the rounds taken back, said once however
        // often it builds.
        std::size_t from = h.host.Reports().size();
        h.host.Run(SimReadScript("set \"Angle Threshold\" 1e308\n"));
        EXPECT_EQ(h.Points(), input);
        h.host.Run(SimReadScript("set \"Radius-Distance <shift>\" 0.2\naccept\n"));
        EXPECT_EQ(RtTold(h, from, told), 1);
        EXPECT_EQ(RtTold(h, from, "Nothing picked"), 0);
        EXPECT_EQ(h.Points(), input);
        // Kept for the next edit: its picks are refused as they are made, and that is told (the
        // presses that place the perspective camera pick nothing, and say so).
        from = h.host.Reports().size();
        h.host.Run(
            SimReadScript(std::string("activate \"") + c.tool + "\"\n" + c.picks + "accept\n"));
        EXPECT_EQ(RtTold(h, from, told), 1);
        EXPECT_EQ(h.Points(), input);
    }
}

// Far from the origin and ten times larger, the corners' threshold is told alike; one typed
// below the corners' angle before the clicks rounds them.
TEST(RoundThreshold, TheCornersThresholdIsToldAlikeFarAwayAndScaled) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SrvVec const m{500, 0, -300};
    h.AddPolyLine(RtZigzag(10, m));
    h.SelectAll();
    std::vector<SrvVec> const input = h.Points();
    auto at = [&](double x, double z) {
        return "click top at " + std::to_string(x * 10 + m[0]) + " 0 " +
               std::to_string(z * 10 + m[2]) + "\n";
    };
    ASSERT_TRUE(h.Run("activate \"Round Corner TR\"\nset \"Angle Threshold\" \"50deg\"\n" +
                      at(0, 0) + at(-1, 0.5) + "set \"Radius-Distance <shift>\" 1\n"));
    ASSERT_NE(h.Points(), input) << "a corner of 53.13 degrees is sharper than 50";
    std::size_t const from = h.host.Reports().size();
    h.host.Run(SimReadScript("set \"Angle Threshold\" \"60deg\"\naccept\n"));
    EXPECT_EQ(RtTold(h, from,
                     "warning: \"Angle Threshold\" at 60 degrees is above the angle of every "
                     "picked corner"),
              1);
    EXPECT_EQ(h.Points(), input);
}
