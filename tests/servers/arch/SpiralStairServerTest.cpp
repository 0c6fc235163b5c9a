// The spiral stair tool server driven end to end through the stand-in host: a centre, a radius
// and a turning angle clicked in the top and the perspective view built as a closed stair
// winding between the inner and the outer radius, of the volume and height its steps give,
// either way round; typed radii and heights, the layer read only when it changed, rebuilds,
// cancel and a second edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "StairTestKit.h"
#include "servers/arch/SpiralStairServer.h"

#include <numbers>

namespace {

std::string SpiralStairRun(char const* view, SrvVec const& end) {
    return "new\nlayers 1\nactivate SpiralStairTool\n" +
           (std::string(view) == "perspective" ? c_srv_calibrate : std::string()) +
           ArchClicks(view, {{0, 0, 0}, {3, 0, 0}, end}) + "set \"Inner Radius\" 0.5\n";
}

// The distances of the points from the y axis: the least and the largest.
std::pair<double, double> SpiralStairRadii(std::vector<SrvVec> const& pts) {
    double lo = 1e300, hi = 0;
    for (SrvVec const& p : pts) {
        double const r = std::hypot(p[0], p[2]);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    return {lo, hi};
}

} // namespace

TEST(SpiralStairServer, ATurnClickedInEachViewIsAClosedWindingStair) {
    for (SrvView const& v : c_srv_views)
        for (double endZ : {3.0, -3.0}) {
            SCOPED_TRACE(std::string(v.name) + " " + std::to_string(endZ));
            ServerHost h;
            StairSettings s;
            s.sides = 32;
            StairOptions(s);
            ASSERT_TRUE(h.Run(SpiralStairRun(v.name, {0, 0, endZ}) + "accept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(faces.empty());
            EXPECT_TRUE(ArchClosed(faces));
            std::vector<SrvVec> const pts = h.Points();
            EXPECT_TRUE(StairPointsShared(pts));
            EXPECT_TRUE(StairOnSteps(pts, 0.0, 0.15));
            ArchBox const b = ArchBounds(pts);
            double const height = b.hi[1];
            EXPECT_GT(height, 5 * 0.15);
            EXPECT_NEAR(StairOptDbl(StairStairsTag(StairsOpt::e_Height)), height, 1e-9);
            // Wedge-shaped box steps over a quarter ring between the radii 1.5 and 3.
            double const area = std::numbers::pi / 4 * (9 - 2.25);
            EXPECT_NEAR(ArchVolume(faces), area * (height + 0.15) / 2, area * height * 3e-3);
            auto const [inner, outer] = SpiralStairRadii(pts);
            EXPECT_NEAR(inner, 1.5, 1e-2);
            EXPECT_NEAR(outer, 3, 1e-2);
            EXPECT_NEAR(endZ > 0 ? b.hi[2] : -b.lo[2], 3, 1e-2);
            EXPECT_NEAR(endZ > 0 ? b.lo[2] : b.hi[2], 0, 1e-9);
            EXPECT_TRUE(h.host.Reports().empty());
        }
}

// With "Geometry Type" NURBS the side walls on the inner and the outer cylinder are NURBS
// surfaces on them, for every kind of step and either way round: from the plane the stair
// stands on (the first separate tread's underside) up to the top tread. Every other face stays as
// the polygon build makes it, and "polygons" brings the faces back.
TEST(SpiralStairServer, NurbsKeepsTheCurvedSideWallsAsSurfaces) {
    for (int type : {e_StepsBox, e_StepsSlab, e_StepsSteps})
        for (double endZ : {3.0, -3.0}) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(endZ));
            ServerHost h;
            StairSettings s;
            s.type = type;
            s.stepDepth = 0.6;
            StairOptions(s);
            ASSERT_TRUE(h.Run(SpiralStairRun("top", {0, 0, endZ})));
            std::vector<SrvPolygon> const polygons = h.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(polygons.empty());
            EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
            double const height = ArchBounds(polygons).hi[1];
            ASSERT_GT(height, 3 * s.stepHeight);
            ASSERT_TRUE(h.Run("set \"Geometry Type\" 1\n"));
            std::vector<StairCylinder> const sides =
                StairExpectCurvedWallSurfaces(h, polygons, 6e-3);
            ASSERT_EQ(sides.size(), 2u);
            for (std::size_t k = 0; k < 2; ++k) {
                SCOPED_TRACE(k);
                EXPECT_NEAR(sides[k].r, k == 0 ? 1.5 : 3.0, 1e-2);
                EXPECT_NEAR(sides[k].lo, type == e_StepsSteps ? s.stepHeight - s.thickness : 0.0,
                            1e-9);
                EXPECT_NEAR(sides[k].hi, height, 1e-9);
                // The inner wall faces the axis.
                EXPECT_EQ(sides[k].facing, k == 0 ? -1 : 1);
            }
            ASSERT_TRUE(h.Run("set \"Geometry Type\" 0\naccept\n"));
            EXPECT_TRUE(StairSameFaces(h.Polygons(VH_TYPE_FACE), polygons));
            EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
        }
}

TEST(SpiralStairServer, TypedRadiiAndHeights) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run(SpiralStairRun("top", {0, 0, 3}) + "set \"Outer Radius\" 2\n"));
    auto const [inner, outer] = SpiralStairRadii(h.Points());
    EXPECT_NEAR(inner, 1, 1e-2);
    EXPECT_NEAR(outer, 2, 1e-2);
    // A typed height is kept: the steps share it.
    ASSERT_TRUE(h.Run("set \"Height\" 2.5\n"));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 2.5, 1e-9);
    double const step = StairOptDbl(StairStepsTag(StepsOpt::e_StepHeight));
    EXPECT_TRUE(StairOnSteps(h.Points(), 0.0, step));
    // A typed step height gives the height back to the steps, and the tool takes it.
    ASSERT_TRUE(h.Run("set \"Step Height\" 0.1\n"));
    double const n = std::round(2.5 / step);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], n * 0.1, 1e-9);
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_NEAR(StairOptDbl(StairStairsTag(StairsOpt::e_Height)), n * 0.1, 1e-9);
    EXPECT_TRUE(ArchClosed(h.Polygons(VH_TYPE_FACE)));
}

TEST(SpiralStairServer, RebuildsCancelTheLayerReadAndASecondEdit) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{5, 0, 5}, {6, 0, 5}, {6, 0, 6}}, {{0, 1, 2}});
    ASSERT_TRUE(
        h.Run("activate SpiralStairTool\n" + ArchClicks("top", {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}})));
    auto stairs = [&h] {
        std::vector<SrvPolygon> f = h.Polygons(VH_TYPE_FACE);
        f.erase(std::remove_if(f.begin(), f.end(),
                               [](SrvPolygon const& p) { return p.corners.size() == 3; }),
                f.end());
        return f;
    };
    double const one = ArchVolume(stairs());
    EXPECT_GT(one, 0);
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("set \"Show Dimension\" 1\n"));
    EXPECT_EQ(StairReads(h), 0u);
    EXPECT_NEAR(ArchVolume(stairs()), one, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(stairs().empty());
    ASSERT_TRUE(h.Run(ArchClicks("top", {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}}) + "accept\n"));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(ArchClicks("top", {{0, 0, 0}, {3, 0, 0}, {0, 0, -3}}) + "accept\n"));
    EXPECT_GT(StairReads(h), 0u);
    EXPECT_NEAR(ArchVolume(stairs()), 2 * one, 1e-9);
}

TEST(SpiralStairServer, PanelValues) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate SpiralStairTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_SpiralStairTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct DblCase {
        unsigned long id;
        double value;
    } const dbls[] = {{e_SpiralStairCtlAngle, -1.5},
                      {e_SpiralStairCtlOuter, 2.0},
                      {e_SpiralStairCtlInner, 0.5},
                      {e_SpiralStairCtlHeight, 3.0}};
    for (DblCase const& c : dbls) {
        SCOPED_TRACE(c.id);
        double v = c.value;
        EXPECT_EQ(SetSpiralStair(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetSpiralStair(inst, c.id), nullptr);
        EXPECT_DOUBLE_EQ(*static_cast<double*>(GetSpiralStair(inst, c.id)), c.value);
    }
    int flat = 0, show = 1;
    EXPECT_EQ(SetSpiralStair(inst, e_SpiralStairCtlShowAng, &show), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetSpiralStair(inst, e_SpiralStairCtlShowAng)), 1);
    EXPECT_EQ(SetSpiralStair(inst, e_SpiralStairCtl2D3D, &flat), VH_XPSET_REFRESH);
    EXPECT_EQ(GetSpiralStair(inst, e_SpiralStairCtlHeight), nullptr);
    EXPECT_EQ(GetSpiralStair(inst, e_CtlGeometryType), nullptr);
    EXPECT_EQ(GetSpiralStair(inst, e_CtlSidesPerSeg), nullptr);
    EXPECT_NE(GetSpiralStair(inst, e_StairCtlStepSnap), nullptr);
    EXPECT_EQ(SetSpiralStair(inst, e_StairCtlPlatf, &flat), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

// An inner radius typed before the clicks is the one the stair winds about, not the half of
// the outer radius the third click would start from otherwise.
TEST(SpiralStairServer, AnInnerRadiusTypedBeforeTheClicksIsUsed) {
    ServerHost h;
    StairSettings s;
    s.sides = 32;
    StairOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate SpiralStairTool\nset \"Inner Radius\" 0.3\n" +
                      ArchClicks("top", {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    auto const [inner, outer] = SpiralStairRadii(h.Points());
    EXPECT_NEAR(inner, 0.9, 1e-2);
    EXPECT_NEAR(outer, 3, 1e-2);
}

// A step height typed negative turns the spiral stair down under the work plane on its next
// build, and a build over the same values leaves it there.
TEST(SpiralStairServer, AFallingStepHeightTurnsTheStairDownUnderThePlane) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run(SpiralStairRun("top", {0, 0, 3})));
    StairExpectTurnedDown(h);
}

// The options and the panel show the height of the spiral stair just built, on the build that
// made it.
TEST(SpiralStairServer, EachBuildShowsItsHeightAtOnce) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run(SpiralStairRun("top", {0, 0, 3})));
    StairExpectEachBuildShown(h);
}
