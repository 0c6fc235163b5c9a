// Builds whose controls each lie within their ranges but whose product with the scene is more
// than one build writes (base/BuildBudget.h), through the stand-in host: a spiral stair with its
// railing frozen at "Sides per Seg" 512. Each is refused before anything is allocated with one
// error naming the control, the scene is left as it was, and a sound value typed next builds.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"
#include "StairTestKit.h"

#include <cmath>

namespace {

std::string const c_bba_spiral = "activate SpiralStairTool\nset \"Railing\" 3\n" +
                                 ArchClicks("top", {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}}) +
                                 "set \"Inner Radius\" 0.5\n";

} // namespace

TEST(BuildBudgetArch, ASpiralStairsRailingFrozenPastTheBudgetIsRefused) {
    auto options = [](ServerHost&) {
        StairSettings s;
        s.rail = e_StairRailPreset;
        StairOptions(s);
    };
    RefusedExpectUnbuilt(
        {"spiral stair", options, c_bba_spiral, "Sides per Seg", "512",
         "\"Sides per Seg\" and the spans of the stair's and railing's surfaces is too "
         "large",
         true, "8", [](ServerHost& h) {
             // The quarter turn of steps between the radii 1.5 and 3, and its railing
             // standing above the top step.
             std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
             ASSERT_FALSE(faces.empty());
             std::vector<SrvVec> const pts = h.Points();
             double const top = StairOptDbl(StairStairsTag(StairsOpt::e_Height));
             EXPECT_GT(top, 5 * 0.15);
             EXPECT_GT(ArchBounds(pts).hi[1], top + 0.5);
             for (SrvVec const& p : pts) {
                 double const r = std::hypot(p[0], p[2]);
                 EXPECT_GT(r, 1.3);
                 EXPECT_LT(r, 3.2);
             }
         }});
}
