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

// The roof rises over the closed outlines lying flat across the axis of the view it is started
// in: moved or scaled, the square loop gets the origin's roof; turned off that plane it lies flat
// in no view, and the tool says so once, building nothing and keeping the loop, where it said
// nothing.
TEST(PlacedArch, AnAutoRoofOverALoopLyingFlatNowhereSaysWhy) {
    double origin = 0;
    for (PlacedAt const& p : c_placed_ways) {
        SCOPED_TRACE(p.name);
        Placer const at(p);
        ServerHost h;
        h.host.Run(SimReadScript("new\nlayers 1\n"));
        h.AddPolyLine({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, true);
        h.SelectAll();
        PlacedMoveScene(h, at);
        PlacedViews(h, at, false);
        PlacedWorkPlane(at, false);
        std::size_t const lines = h.Polygons(VH_TYPE_CURV).size();
        std::size_t const from = h.host.Reports().size();
        ASSERT_TRUE(
            h.Run("activate AutoRoof\n" + PlacedClicks(at, {{0.3, 0.5, 0.2}}) + "accept\n"));
        std::vector<std::string> errors;
        for (std::size_t r = from; r < h.host.Reports().size(); ++r)
            if (h.host.Reports()[r].find(": error: ") != std::string::npos)
                errors.push_back(h.host.Reports()[r]);
        std::vector<SrvPolygon> const faces = PlacedBack(h.Polygons(VH_TYPE_FACE), at);
        EXPECT_EQ(h.Polygons(VH_TYPE_CURV).size(), lines);
        if (!at.Turned()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            ASSERT_EQ(faces.size(), 5u);
            if (origin == 0) origin = PlacedArea(faces);
            EXPECT_NEAR(PlacedArea(faces), origin, 1e-6 * origin);
            continue;
        }
        EXPECT_TRUE(faces.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("No closed outline of the selection lies flat across the axis of "
                                 "the Top view"),
                  std::string::npos)
            << errors[0];
    }
}

// The floor lies under the faces lying flat across the axis of the view it is started in: moved,
// the unit box gets the origin's floor; turned off every axis none of its faces lies
// flat in a view, and the tool says so once, building nothing and keeping the box, where it said
// nothing.
TEST(PlacedArch, AFloorUnderABoxLyingFlatNowhereSaysWhy) {
    double origin = 0;
    for (PlacedAt const& p : c_placed_ways) {
        // Its slab's thickness is a length of its own: the placements that keep the size.
        if (p.scale != 1) continue;
        SCOPED_TRACE(p.name);
        Placer const at(p);
        ServerHost h;
        h.host.Run(SimReadScript("new\nlayers 1\n"));
        h.AddBox();
        h.SelectAll();
        PlacedMoveScene(h, at);
        PlacedViews(h, at, false);
        PlacedWorkPlane(at, false);
        std::size_t const boxFaces = h.Polygons(VH_TYPE_FACE).size();
        std::size_t const from = h.host.Reports().size();
        ASSERT_TRUE(
            h.Run("activate FloorTool\n" + PlacedClicks(at, {{0.3, 0.5, 0.2}}) + "accept\n"));
        std::vector<std::string> errors;
        for (std::size_t r = from; r < h.host.Reports().size(); ++r)
            if (h.host.Reports()[r].find(": error: ") != std::string::npos)
                errors.push_back(h.host.Reports()[r]);
        std::vector<SrvPolygon> const faces = PlacedBack(h.Polygons(VH_TYPE_FACE), at);
        if (!at.Turned()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            ASSERT_GT(faces.size(), boxFaces);
            if (origin == 0) origin = PlacedArea(faces);
            EXPECT_NEAR(PlacedArea(faces), origin, 1e-6 * origin);
            continue;
        }
        EXPECT_EQ(faces.size(), boxFaces);
        // Once an edit: the presses that make the perspective camera known are an edit of
        // their own, dropped before the click.
        ASSERT_EQ(errors.size(), 2u);
        for (std::string const& e : errors)
            EXPECT_NE(e.find("No polygon or closed curve of the selection lies flat across the "
                             "axis of the Top view"),
                      std::string::npos)
                << e;
    }
}
