// Every stair tool driven through the stand-in host with a step height that gives no sound stair
// (none at all, or one whose areas and volumes no number holds): nothing is written, the user is
// told why once an edit, and a sound step height typed afterwards builds the stair again. So is a
// step height that would lift the stair beyond the module's range.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"
#include "SimMeshText.h"
#include "StairTestKit.h"

#include "tool/construct/ArcTool.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

struct StairHeightCase {
    char const* name;
    std::function<void(ServerHost&)> scene; // what the tool picks from, before activation
    std::string run;                        // activation and clicks
};

std::vector<StairHeightCase> StairHeightCases() {
    auto none = [](ServerHost&) {};
    return {
        {"rectangle", none,
         "activate RectangleStairTool\ndrag top " + SrvAt({-1, 0, 0.5}) + " to " +
             SrvAt({1, 0, 1.5}) + " steps 4\n"},
        {"line", none, "activate LineStairTool\n" + ArchClicks("top", {{0, 0, 0}, {3, 0, 0}})},
        {"arc", none,
         "activate ArcStairTool\ndrag top " + SrvAt({0, 0, 0}) + " to " + SrvAt({3, 0, 0}) +
             " steps 4\ndrag top " + SrvAt({3, 0, 0}) + " to " + SrvAt({0, 0, 3}) + " steps 4\n"},
        {"spiral", none,
         "activate SpiralStairTool\n" + ArchClicks("top", {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}})},
        {"edge",
         [](ServerHost& h) {
             h.AddPolyLine({{0, 0, 0}, {2, 0, 0}});
             h.AddPolyLine({{0, 1.5, 3}, {2, 1.5, 3}});
         },
         "activate EdgToStair\n" + ArchClicks("top", {{1, 0, 0}, {1, 1.5, 3}})},
    };
}

int StairHeightTold(ServerHost& h) {
    int told = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find("error: A stair of step height 0") != std::string::npos) ++told;
    return told;
}

} // namespace

TEST(StairServers, AStepHeightWithoutASoundShapeBuildsNothingAndSaysWhyOnce) {
    for (StairHeightCase const& c : StairHeightCases())
        for (double step : {0.0, 1e300, std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(step));
            ServerHost h;
            StairSettings s;
            s.stepHeight = step;
            StairSetInt(StairStairsTag(StairsOpt::e_ArcMode), ArcTool::e_ModeAngle);
            StairSetInt(StairStairsTag(StairsOpt::e_RectMode), 1);
            StairOptions(s);
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            c.scene(h);
            std::string const before = SimDumpText(h.Mesh(), h.Object());
            // A second build of the same edit tells nothing more.
            ASSERT_TRUE(h.Run(c.run + "set \"Reduce\" 0\n"));
            EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
            EXPECT_EQ(StairHeightTold(h), 1);
            ASSERT_TRUE(h.Run("set \"Step Height\" 0.15\naccept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(faces.empty());
            EXPECT_TRUE(ArchClosed(faces));
            EXPECT_GT(ArchVolume(faces), 0);
            EXPECT_EQ(StairHeightTold(h), 1);
        }
}

// A step height that lifts the stair beyond the module's range (1e6 m from the origin), box
// steps or separate treads with their railing and beams: nothing is written, one error names
// "Step Height", quotes it and says to make it smaller (nearer 0, falling), once an edit; a step
// height beyond the row's range is cut to its end first, and refused the same. A sound step height
// typed next builds the stair again, closed (the treads' railing and beams aside).
TEST(StairServers, AStepHeightThatLiftsTheStairBeyondTheRangeIsRefusedNamingIt) {
    for (StairHeightCase const& c : StairHeightCases())
        for (int type : {e_StepsBox, e_StepsSteps})
            for (char const* typed : {"5e5", "1e9", "-5e5", "-1e9"}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(type) + " " + typed);
                ServerHost h;
                StairSettings s;
                s.type = type;
                if (type == e_StepsSteps) {
                    s.rail = e_StairRailSurface;
                    s.beam = e_BeamSurface;
                    s.beamCount = 2;
                }
                StairSetInt(StairStairsTag(StairsOpt::e_ArcMode), ArcTool::e_ModeAngle);
                StairSetInt(StairStairsTag(StairsOpt::e_RectMode), 1);
                StairOptions(s);
                ASSERT_TRUE(h.Run("new\nlayers 1\n"));
                c.scene(h);
                // The scene's points and polygons (the materials a build registers are names,
                // not geometry).
                std::vector<SrvVec> const points = h.Points();
                std::size_t const polygons = h.Polygons().size();
                ASSERT_TRUE(h.Run(c.run));
                ASSERT_NE(h.Points(), points) << "builds with its values";
                std::size_t const from = h.host.Reports().size();
                ASSERT_TRUE(
                    h.Run(std::string("set \"Step Height\" ") + typed + "\nset \"Reduce\" 0\n"));
                EXPECT_EQ(h.Points(), points);
                EXPECT_EQ(h.Polygons().size(), polygons);
                // Beyond the row's range the value is cut to its end, then refused.
                std::string const t = typed;
                bool const down = t[0] == '-';
                std::string const quoted =
                    std::string(down ? "-" : "") +
                    (t.find("5e5") != std::string::npos ? "500000" : "1e+06");
                auto told = [&] {
                    int n = 0;
                    for (std::size_t i = from; i < h.host.Reports().size(); ++i) {
                        std::string const& r = h.host.Reports()[i];
                        n += r.find("error: \"Step Height\" at " + quoted + " m gives a stair ") !=
                                 std::string::npos &&
                             r.find(std::string("beyond 1e+06 m: nothing is built. Make "
                                                "\"Step Height\" ") +
                                    (down ? "nearer 0." : "smaller.")) != std::string::npos;
                    }
                    return n;
                };
                EXPECT_EQ(told(), 1);
                ASSERT_TRUE(h.Run("set \"Step Height\" 0.15\naccept\n"));
                EXPECT_EQ(told(), 1);
                std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
                ASSERT_FALSE(faces.empty());
                if (type == e_StepsBox) {
                    EXPECT_TRUE(ArchClosed(faces));
                    EXPECT_GT(ArchVolume(faces), 0);
                }
                for (SrvPolygon const& f : faces) EXPECT_FALSE(RefusedFaceFlat(f));
                EXPECT_LT(ArchBounds(faces).hi[1], 5.0);
            }
}
