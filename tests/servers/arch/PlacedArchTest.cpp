// The architecture tools on a scene placed far from the origin, turned off every axis and
// scaled, through the stand-in host: the work plane and the views placed with the scene, the
// clicks made at the placed points. Each result, moved back, is the result at the origin.

#include "PlacedSceneKit.h"

#include "ArchTestKit.h"

#include "cell/Tag.h"
#include "objects/arch/WallObj.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/arch/WallServer.h"
#include "tool/construct/NetTool.h"

#include <gtest/gtest.h>

namespace {

// The wall's width and height stored before the tool is activated (it reads the options).
void PlacedWallOptions(double width, int depthType, double height) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Side)))
        *v = NetTool::e_SideCentre;
    HCell* cell = ServerWallWidthCell();
    ASSERT_NE(cell, nullptr);
    if (double* v = ServerTagDouble(static_cast<Tag*>(&cell->TagM(0)))) *v = width;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Height)))
        *v = height;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = depthType;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

} // namespace

// An L chain 2 + 2 long built as a wall 0.2 wide, flat and 2.5 high: on a work plane turned off
// every axis the faces were offset as seen along the nearest axis, off the plane and narrower.
TEST(PlacedArch, AWallIsTheSameWhereverItsWorkPlaneLiesAndWhateverItsSize) {
    std::vector<SrvVec> const chain{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}};
    for (int depthType : {0, 1})
        for (PlacedAt const& p : c_placed_ways) {
            SCOPED_TRACE(std::string(p.name) + (depthType == 1 ? ", solid" : ", flat"));
            Placer const at(p);
            ServerHost h;
            h.host.Run(SimReadScript("new\nlayers 1\n"));
            PlacedViews(h, at, false);
            PlacedWorkPlane(at, false);
            PlacedWallOptions(0.2 * at.Scale(), depthType, 2.5 * at.Scale());
            ASSERT_TRUE(h.Run("activate WallTool\n" + PlacedClicks(at, chain) + "accept\n"));
            std::vector<SrvPolygon> const faces = PlacedBack(h.Polygons(VH_TYPE_FACE), at);
            ASSERT_FALSE(faces.empty());
            if (depthType == 1) {
                EXPECT_NEAR(ArchVolume(faces), 0.2 * 4 * 2.5, 1e-6 * 2);
                EXPECT_NEAR(PlacedArea(faces), 2 * 0.8 + 2 * 4 * 2.5 + 2 * 0.2 * 2.5, 1e-6 * 20);
            } else {
                EXPECT_NEAR(PlacedArea(faces), 0.8, 1e-6 * 0.8);
            }
            // Every corner on the ground (or 2.5 above it) and within the wall's outline.
            for (SrvPolygon const& f : faces)
                for (SrvVec const& c : f.corners) {
                    double const y = depthType == 1 && c[1] > 1 ? 2.5 : 0;
                    EXPECT_NEAR(c[1], y, 1e-9 * 4);
                    EXPECT_GE(c[0], -1e-9 * 4);
                    EXPECT_LE(c[0], 2.1 + 1e-9 * 4);
                    EXPECT_GE(c[2], -0.1 - 1e-9 * 4);
                    EXPECT_LE(c[2], 2 + 1e-9 * 4);
                }
        }
}
