// The transform and clone tools driven end to end through the stand-in host with a value typed
// that gives them nothing to do (an offset or an angle of 0, or one too small to tell apart from
// none): the selection stays where it is, the user is told once why, naming the control, by a
// warning the script goes on after (not an error), and a sound value typed next builds again.
// The gesture before the value, which passes through the same state, says nothing.

#include "ServerHostKit.h"

#include "CloneToTestKit.h"
#include "XformTestKit.h"

#include <string>
#include <vector>

namespace {

struct NothingCase {
    char const* name;
    std::string start;             // the activation and the gesture
    std::vector<std::string> idle; // values that give nothing to do, typed one after another
    std::string sound;             // a value that builds again
    char const* told;              // what the user is told, once
};

std::vector<NothingCase> NothingCases() {
    std::string const vector = "click top at 0 0 0\nclick top at 2 0 0\n";
    std::string const chain = "click top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n";
    return {
        {"MoveTool Offset",
         "activate MoveTool\n" + vector,
         {"set \"Offset\" 0 0 0\n", "set \"Offset\" 1e-300 0 0\n"},
         "set \"Offset\" 1 0 0\n",
         "Nothing is moved: the \"Offset\" is 0."},
        {"MoveTool End Point",
         "activate MoveTool\n" + vector,
         {"set \"End Point\" 0 0 0\n"},
         "set \"End Point\" 1 0 0\n",
         "Nothing is moved: the \"Offset\" is 0."},
        {"VectorClone Offset",
         "activate VectorClone\n" + vector,
         {"set \"Offset\" 0 0 0\n", "set \"Offset\" 0 1e-300 0\n"},
         "set \"Offset\" 1 0 0\n",
         "Nothing is copied: the \"Offset\" is 0."},
        {"RotTool Angle",
         "activate RotTool\n" + chain,
         {"set \"Angle\" 0\n", "set \"Angle\" 1e-300\n"},
         "set \"Angle\" \"45deg\"\n",
         "Nothing is turned: the \"Angle\" is 0."},
        {"RadialClone Angle",
         "activate RadialClone\n" + chain,
         {"set \"Angle\" 0\n", "set \"Angle\" 1e-300\n"},
         "set \"Angle\" \"45deg\"\n",
         "Nothing is copied: the \"Angle\" is 0."},
        // The count binds the arc's segments: the angle is theirs times their count.
        {"CloneToRadial Angle",
         CloneToStart("CloneToRadial", "top") + chain,
         {"set \"Angle\" 0\n", "set \"Angle\" 1e-300\n"},
         "set \"Angle\" \"45deg\"\n",
         "Nothing is copied: the \"Angle\" and the \"Angle Segment\" are 0."},
        {"CloneToRadial Angle Segment",
         CloneToStart("CloneToRadial", "top") + chain,
         {"set \"Angle Segment\" 0\n", "set \"Angle Segment\" 1e-300\n"},
         "set \"Angle Segment\" \"10deg\"\n",
         "Nothing is copied: the \"Angle\" and the \"Angle Segment\" are 0."},
    };
}

// How many warnings of the host's reports hold text.
int NothingWarned(ServerHost& h, char const* text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find(": warning: ") != std::string::npos && r.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace

TEST(NothingToDoEdit, AValueThatMovesNothingKeepsTheSelectionAndSaysWhyOnce) {
    for (NothingCase const& c : NothingCases()) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        XformSegFull(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        std::string const scene = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run(c.start));
        // The gesture built something, and said nothing on its way.
        EXPECT_NE(SimDumpText(h.Mesh(), h.Object()), scene);
        EXPECT_TRUE(h.host.Reports().empty());
        for (std::string const& v : c.idle) {
            SCOPED_TRACE(v);
            // A warning: the script goes on.
            ASSERT_TRUE(h.Run(v));
            EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), scene);
        }
        EXPECT_EQ(XformTold(h, c.told), 1);
        EXPECT_EQ(NothingWarned(h, c.told), 1);
        EXPECT_EQ(XformTold(h, ": error: "), 0);
        ASSERT_TRUE(h.Run(c.sound));
        EXPECT_NE(SimDumpText(h.Mesh(), h.Object()), scene);
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(XformTold(h, c.told), 1);
    }
}
