// A railing along a path its rails cannot follow, through the stand-in host: after a UCS face
// click with the alternate button in the front view of an empty scene (the front plane becomes
// the work plane), a NURBS cylinder drawn on it stands on its side, and its patches turned into
// the quads of their control nets have edges running straight up and back. One Edge To Railing
// click in the top view picks the edges stacked under the cursor: a path that runs up and turns
// straight back on itself, whose sweep once wrote railings some 3e14 m away. Nothing beyond
// 1e6 m is written: the railing is refused once, saying why, and the quads stay as they were.

#include "ServerHostKit.h"

#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/frame/ToolServer.h"

#include <cmath>

TEST(RailingFar, ARailingAlongAPathThatTurnsStraightBackIsRefusedNotWrittenFarAway) {
    ServerHost h;
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = 1;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = 1;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = 0.5;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate UCSface\n" + c_srv_calibrate +
                      "click front 300 300 alternate\n"
                      "activate CylinderTool\ndrag front at 0 0 0 to at 1 0 0 steps 4\naccept\n"));
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate \"Patch To Quad\"\n"));
    std::vector<SrvPolygon> const quads = h.Polygons();
    ASSERT_EQ(quads.size(), 10u);
    std::size_t const reported = h.host.Reports().size();
    ASSERT_TRUE(h.Run("activate EdgToRailing\nclick top at 1 0 0\n"));
    for (SrvVec const& p : h.Points())
        for (double c : p) EXPECT_LE(std::fabs(c), 1e6);
    int told = 0;
    std::vector<std::string> const& r = h.host.Reports();
    for (std::size_t i = reported; i < r.size(); ++i)
        told += r[i].find("error: Build Error! / The railing's path runs straight up or turns "
                          "straight back on itself") != std::string::npos;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(h.host.Reports().size(), reported + 1);
    // Told once for the edit, however often it builds; the quads are as they were.
    ASSERT_TRUE(h.Run("move top at 1.01 0 0\naccept\n"));
    EXPECT_EQ(h.host.Reports().size(), reported + 1);
    std::vector<SrvPolygon> const after = h.Polygons();
    ASSERT_EQ(after.size(), quads.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].corners, quads[i].corners);
}
