// The NURBS edit tools on a scene placed far from the origin and scaled, through the stand-in
// host: each result, moved back, is the result at the origin.

#include "PlacedSceneKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The terrain patch fitted over the unit box: its fit stopped at a distance of 1e-5 m, so over a
// box 5 mm wide it stopped while still far off (about 6e-3 of the size higher) and over one
// 500 m wide ran on (3e-5 of the size lower).
TEST(PlacedNurbs, ATerrainPatchIsTheSameWhereverItsSceneLiesAndWhateverItsSize) {
    std::vector<SrvVec> origin;
    for (PlacedAt const& p : c_placed_ways) {
        if (p.degrees != 0) continue; // the patch is fitted along the axis of a view
        SCOPED_TRACE(p.name);
        Placer const at(p);
        ServerHost h;
        h.host.Run(SimReadScript("new\nlayers 1\n"));
        h.AddBox();
        h.SelectAll();
        PlacedMoveScene(h, at);
        PlacedViews(h, at, false);
        PlacedWorkPlane(at, false);
        std::size_t const before = h.Points().size();
        ASSERT_TRUE(h.Run("activate \"Terrain Patch\"\ndrag top " +
                          PlacedAtText(at.Place({-0.8, 0, -0.6})) + " to " +
                          PlacedAtText(at.Place({1.4, 0, 1.1})) + " steps 4\naccept\n"));
        std::vector<SrvVec> points;
        for (SrvVec const& q : h.Points()) points.push_back(at.Back(q));
        ASSERT_GT(points.size(), before);
        std::sort(points.begin(), points.end());
        if (origin.empty()) {
            origin = points;
            continue;
        }
        ASSERT_EQ(points.size(), origin.size());
        for (std::size_t k = 0; k < points.size(); ++k)
            EXPECT_LT(SrvDist(points[k], origin[k]), 1e-6 * 1.8)
                << "point " << k << " at " << points[k][0] << " " << points[k][1] << " "
                << points[k][2];
    }
}
