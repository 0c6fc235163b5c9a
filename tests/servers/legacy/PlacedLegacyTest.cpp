// The legacy offset on curves placed far from the origin, turned off every axis and scaled,
// through the stand-in host: with no view to give its plane the offset is made in the curves'
// own plane, so each result, moved back, is the result at the origin.

#include "PlacedSceneKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The zigzag selected beside a line that is not, offset by 0.25 (scaled) with no press: on a
// plane turned off every axis the offset was made as seen along the axis its box is thinnest
// along, and left the plane.
TEST(PlacedLegacy, AnOffsetWithoutAViewStaysInTheCurvesOwnPlane) {
    std::vector<SrvPolygon> origin;
    for (PlacedAt const& p : c_placed_ways) {
        SCOPED_TRACE(p.name);
        Placer const at(p);
        ServerHost h;
        h.host.Run(SimReadScript("new\nlayers 1\n"));
        h.AddPolyLine({{-2, 0, 0}, {-1, 0, 0.5}, {0, 0, 0}, {1, 0, 0.5}, {2, 0, 0}});
        h.SelectAll();
        h.AddPolyLine({{-2, 0, 3}, {2, 0, 3}});
        PlacedMoveScene(h, at);
        PlacedViews(h, at, false);
        PlacedWorkPlane(at, false);
        char typed[64];
        std::snprintf(typed, sizeof typed, "%.17g", 0.25 * at.Scale());
        ASSERT_TRUE(h.Run("activate \"Offset legacy\"\nset \"Offset <shift>\" " +
                          std::string(typed) + "\naccept\n"));
        std::vector<SrvPolygon> const curves = PlacedBack(h.Polygons(), at);
        ASSERT_EQ(curves.size(), 3u);
        if (origin.empty()) {
            origin = curves;
            continue;
        }
        for (std::size_t c = 0; c < curves.size(); ++c) {
            ASSERT_EQ(curves[c].corners.size(), origin[c].corners.size());
            for (std::size_t k = 0; k < curves[c].corners.size(); ++k)
                EXPECT_LT(SrvDist(curves[c].corners[k], origin[c].corners[k]), 1e-9 * 5)
                    << "curve " << c << ", point " << k;
        }
    }
}
