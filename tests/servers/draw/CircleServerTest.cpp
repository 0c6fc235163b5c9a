// The circle tool server driven end to end through the stand-in host: circles dragged in the
// top and the perspective view, written as one closed curve around their centre, rebuilt on
// every step, accepted (also with the alternate button), cancelled and drawn again; circles by
// diameter and through three points and ellipses; the automatic curve boolean with selected
// curves and polygons; and its panel values.

#include "ServerHostKit.h"

#include "objects/prim/PrimOpt.h"
#include "options/CircObjOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "options/SnapOpt.h"
#include "servers/draw/CircleServer.h"
#include "servers/draw/CylinderServer.h"

#include <algorithm>
#include <numbers>

namespace {

std::string CircDrag(char const* view, SrvVec const& from, SrvVec const& to) {
    return "drag " + std::string(view) + " " + SrvAt(from) + " to " + SrvAt(to) + " steps 4\n";
}

std::string CircClick(char const* view, SrvVec const& p) {
    return "click " + std::string(view) + " " + SrvAt(p) + "\n";
}

int CircOpt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : -1;
}

// Stores the construction mode and the boolean mode before the tool is activated (the
// activation reads the options files).
void CircOptions(int mode, int boolMode = 0) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Circ, CircObjOpt::e_Mode))) *v = mode;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean))) *v = boolMode;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// Checks that the curve is closed, lies on the ground plane and is the ellipse about the centre
// with semi-axes a along the first axis and b along the second (both in the ground plane).
void ExpectEllipse(SrvCurve const& c, SrvVec const& centre, SrvVec const& axisA, double a,
                   double b) {
    EXPECT_TRUE(c.closed);
    ASSERT_FALSE(c.samples.empty());
    EXPECT_LT(SrvDist(c.start, c.end), 1e-9);
    SrvVec const axisB{-axisA[2], 0, axisA[0]};
    double maxA = 0, maxB = 0;
    for (SrvVec const& p : c.samples) {
        EXPECT_NEAR(p[1], centre[1], 1e-9);
        double const u = (p[0] - centre[0]) * axisA[0] + (p[2] - centre[2]) * axisA[2];
        double const v = (p[0] - centre[0]) * axisB[0] + (p[2] - centre[2]) * axisB[2];
        EXPECT_NEAR(u * u / (a * a) + v * v / (b * b), 1.0, 1e-9);
        maxA = std::max(maxA, std::fabs(u));
        maxB = std::max(maxB, std::fabs(v));
    }
    EXPECT_NEAR(maxA, a, 1e-3);
    EXPECT_NEAR(maxB, b, 1e-3);
    // The sampled outline encloses the ellipse's area (less what its chords cut off).
    EXPECT_NEAR(std::fabs(SrvGroundArea(c.samples)), std::numbers::pi * a * b,
                2e-3 * std::numbers::pi * a * b);
}

// The circle dragged in most tests: centre (0, 0, 1), radius 1 along X, on the ground plane.
SrvVec const c_circ_centre{0, 0, 1};
SrvVec const c_circ_rim{1, 0, 1};
SrvVec const c_circ_x{1, 0, 0};

double CircTotalLength(std::vector<SrvCurve> const& curves) {
    double l = 0;
    for (SrvCurve const& k : curves) l += k.length;
    return l;
}

} // namespace

TEST(CircleServer, ACircleDraggedInEachViewIsOneClosedCurveAroundItsCentre) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        CircOptions(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CircleTool\n" + c_srv_calibrate +
                          CircDrag(v.name, c_circ_centre, c_circ_rim) + "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        ExpectEllipse(curves[0], c_circ_centre, c_circ_x, 1.0, 1.0);
        EXPECT_NEAR(curves[0].length, 2 * std::numbers::pi, 1e-2);
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(CircleServer, RebuildsReplaceTheCircleAndCancelAcceptAndASecondEditWork) {
    ServerHost h;
    CircOptions(0);
    ASSERT_TRUE(
        h.Run("new\nlayers 1\nactivate CircleTool\n" + CircDrag("top", c_circ_centre, c_circ_rim)));
    // Every step of the drag rebuilt the one circle.
    ASSERT_EQ(h.Curves().size(), 1u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Curves().empty());
    EXPECT_TRUE(h.Points().empty());
    ASSERT_TRUE(h.Run(CircDrag("top", c_circ_centre, c_circ_rim) + "accept\n" +
                      CircDrag("perspective", {-3, 0, -2}, {-3, 0, -1.5}) + "accept\n"));
    std::vector<SrvCurve> curves = h.Curves();
    ASSERT_EQ(curves.size(), 2u);
    std::sort(curves.begin(), curves.end(),
              [](SrvCurve const& a, SrvCurve const& b) { return a.length < b.length; });
    ExpectEllipse(curves[0], {-3, 0, -2}, {0, 0, 1}, 0.5, 0.5);
    ExpectEllipse(curves[1], c_circ_centre, c_circ_x, 1.0, 1.0);
}

TEST(CircleServer, TheAlternateButtonKeepsTheCircleAndGoesOnInANewEdit) {
    ServerHost h;
    CircOptions(0);
    ASSERT_TRUE(
        h.Run("new\nlayers 1\nactivate CircleTool\n" + CircDrag("top", c_circ_centre, c_circ_rim)));
    // The press with the alternate button keeps the circle built so far; the tool goes on, and
    // the next build writes into a new edit.
    ASSERT_TRUE(h.Run("click top " + SrvAt({2, 0, 1}) + " alternate\n"));
    EXPECT_EQ(h.Curves().size(), 2u);
    ASSERT_TRUE(h.Run("cancel\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    ExpectEllipse(curves[0], c_circ_centre, c_circ_x, 1.0, 1.0);
}

TEST(CircleServer, TheLayerIsReadAgainOnlyWhenItChanged) {
    ServerHost h;
    CircOptions(0);
    ASSERT_TRUE(
        h.Run("new\nlayers 1\nactivate CircleTool\n" + CircDrag("top", c_circ_centre, c_circ_rim)));
    // With a circle in the layer the models are read once, by the build the host makes after
    // the accept, and then not again while nothing changes.
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 2u); // primary and snap model
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(CircDrag("top", {3, 0, 3}, {3.5, 0, 3})));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 5u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_EQ(h.Curves().size(), 2u);
}

TEST(CircleServer, DiameterThreePointsAndEllipseModes) {
    {
        SCOPED_TRACE("diameter");
        ServerHost h;
        CircOptions(CircTool::e_ModeDiam);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CircleTool\n" +
                          CircDrag("top", {-1, 0, 0}, {1, 0, 0}) + "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        ExpectEllipse(curves[0], {0, 0, 0}, c_circ_x, 1.0, 1.0);
    }
    {
        SCOPED_TRACE("three points");
        ServerHost h;
        CircOptions(CircTool::e_Mode3Pnt);
        // Three points of the circle of radius 2 about (1, 0, 1).
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CircleTool\n" + CircClick("top", {3, 0, 1}) +
                          CircClick("top", {1, 0, 3}) + CircClick("top", {-1, 0, 1}) + "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        ExpectEllipse(curves[0], {1, 0, 1}, c_circ_x, 2.0, 2.0);
    }
    {
        SCOPED_TRACE("elliptic");
        ServerHost h;
        CircOptions(CircTool::e_ModeElps);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CircleTool\n" +
                          CircDrag("top", c_circ_centre, {2, 0, 1}) + "set \"Radius B\" 0.5\n" +
                          "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        // The second radius lies across the first in the ground plane.
        ExpectEllipse(curves[0], c_circ_centre, c_circ_x, 2.0, 0.5);
    }
    {
        SCOPED_TRACE("elliptic with a second radius of 0: refused, the ellipse stays");
        ServerHost h;
        CircOptions(CircTool::e_ModeElps);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CircleTool\n" +
                          CircDrag("top", c_circ_centre, {2, 0, 1}) + "set \"Radius B\" 0.5\n"));
        ASSERT_EQ(h.Curves().size(), 1u);
        ASSERT_TRUE(h.Run("set \"Radius B\" 0\naccept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        ExpectEllipse(curves[0], c_circ_centre, c_circ_x, 2.0, 0.5);
        ASSERT_EQ(h.host.Reports().size(), 1u);
        EXPECT_NE(h.host.Reports()[0].find("Radius B must be more than 0: 0 is not taken"),
                  std::string::npos);
    }
}

TEST(CircleServer, AddOrSubtractACircleWithASelectedSquare) {
    // The selected square spans 0 to 2; the circle of radius 0.5 about (2, 0, 1) crosses its
    // right side. Either way the pieces that remain are the square less the side's middle and
    // the half circle, outside the square for add and inside it for subtract.
    double const perimeter = 8.0 - 1.0 + std::numbers::pi * 0.5;
    struct Case {
        int mode;
        bool outside;
    } const cases[] = {{1, true}, {2, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        ServerHost h;
        CircOptions(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate CircleTool\nset \"Boolean Mode\" " + std::to_string(c.mode) +
                          "\n" + CircDrag("top", {2, 0, 1}, {2.5, 0, 1})));
        // The selection holds curves: the boolean stays with curves in the chosen mode.
        EXPECT_EQ(CircOpt(Opt::e_Prim, PrimOpt::e_CurPolBoolean), 0);
        EXPECT_EQ(CircOpt(Opt::e_Prim, PrimOpt::e_CurBoolean), c.mode);
        ASSERT_TRUE(h.Run("accept\n"));
        std::vector<SrvCurve> const curves = h.Curves(64);
        ASSERT_FALSE(curves.empty());
        EXPECT_NEAR(CircTotalLength(curves), perimeter, 2e-3);
        double maxX = 0;
        for (SrvCurve const& k : curves)
            for (SrvVec const& p : k.samples) maxX = std::max(maxX, p[0]);
        EXPECT_NEAR(maxX, c.outside ? 2.5 : 2.0, 1e-6);
    }
}

TEST(CircleServer, WithPolygonsSelectedACircleSlicesThemWithoutLosingArea) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    h.SelectAll();
    if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_SnapData, SnapOpt::e_Mode))) *m = 0;
    CircOptions(0, 1);
    ASSERT_TRUE(h.Run("activate CircleTool\n" + CircDrag("top", {1, 0, 1}, {1.5, 0, 1})));
    EXPECT_EQ(CircOpt(Opt::e_Prim, PrimOpt::e_CurPolBoolean), 1);
    ASSERT_TRUE(h.Run("accept\n"));
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 2u);
    std::sort(faces.begin(), faces.end(), [](SrvPolygon const& a, SrvPolygon const& b) {
        return std::fabs(SrvGroundArea(a.corners)) < std::fabs(SrvGroundArea(b.corners));
    });
    // The disk cut out of the square is the circle frozen into a polygon whose corners lie on
    // it; the square with the hole keeps the rest: together the square.
    SrvPolygon const& disk = faces[0];
    ASSERT_GE(disk.corners.size(), 8u);
    for (SrvVec const& p : disk.corners) EXPECT_NEAR(SrvDist(p, {1, 0, 1}), 0.5, 1e-9);
    // Inscribed in the circle, it covers all but a few hundredths of it.
    double const diskArea = std::fabs(SrvGroundArea(disk.corners));
    EXPECT_LT(diskArea, std::numbers::pi * 0.25);
    EXPECT_GT(diskArea, std::numbers::pi * 0.25 * 0.95);
    EXPECT_NEAR(std::fabs(SrvGroundArea(disk.corners)) + std::fabs(SrvGroundArea(faces[1].corners)),
                4.0, 1e-9);
}

TEST(CircleServer, PanelValuesAreBroughtIntoTheirRanges) {
    ServerHost h;
    CircOptions(0);
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_Circle(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    // Before a click there is no centre and no radius to show.
    EXPECT_EQ(GetCircle(inst, e_CircleCtlCenter), nullptr);
    EXPECT_EQ(GetCircle(inst, e_CircleCtlRadiusA), nullptr);
    EXPECT_EQ(GetCircle(inst, e_CircleCtlRadiusB), nullptr);
    // Curves are not turned into polygons: no freeze error.
    EXPECT_EQ(GetCircle(inst, e_CtlFreezeErr), nullptr);
    struct Case {
        int value;
        int want;
    } const modes[] = {{5, 1}, {-1, 3}, {-6, 2}, {3, 3}, {0, 0}};
    for (Case const& c : modes) {
        SCOPED_TRACE(c.value);
        int v = c.value;
        EXPECT_EQ(SetCircle(inst, e_CircleCtlBaseMode, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetCircle(inst, e_CircleCtlBaseMode), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetCircle(inst, e_CircleCtlBaseMode)), c.want);
        EXPECT_EQ(CircOpt(Opt::e_Circ, CircObjOpt::e_Mode), c.want);
        EXPECT_EQ(r.test(inst), VH_TEST_REBUILD);
    }
    // A control the panel does not have changes nothing.
    auto* d = static_cast<st_CircleData*>(inst);
    d->codes.Set(0, 0);
    int one = 1;
    EXPECT_EQ(SetCircle(inst, 0x8099, &one), VH_XPSET_IGNORED);
    EXPECT_EQ(GetCircle(inst, 0x8099), nullptr);
    EXPECT_EQ(d->codes.test, 0);
    r.callbacks->done(inst);
}

TEST(CircleServer, RadiiAndCentreTypedIntoThePanelShapeTheCircle) {
    ServerHost h;
    CircOptions(CircTool::e_ModeElps);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CircleTool\n" +
                      CircDrag("top", c_circ_centre, c_circ_rim) + "set \"Radius A\" 1.5\n" +
                      "set \"Radius B\" -2\nset \"Radius B\" 1\nset \"Center\" 0.5 1 0\n"));
    // A radius is a length: the negative one is stored as 0, and the typed 1 then holds.
    std::vector<SrvCurve> curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    ExpectEllipse(curves[0], {0.5, 0, 1}, c_circ_x, 1.5, 1.0);
    ASSERT_TRUE(h.Run("set \"Base Mode\" 0\naccept\n"));
    curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    ExpectEllipse(curves[0], {0.5, 0, 1}, c_circ_x, 1.5, 1.5);
}

TEST(CircleServer, TheDimensionSwitchIsTheCylinderToolsToo) {
    ServerHost h;
    st_HostEditTool circle{}, cylinder{};
    ASSERT_EQ(Activate_w_Circle(VH_TOOL_VERSION, nullptr, &circle, nullptr), VH_ACTIVATE_OK);
    for (int v : {0, 1, 0}) {
        SCOPED_TRACE(v);
        int value = v;
        EXPECT_EQ(SetCircle(circle.instance, e_CircleCtlShowDim, &value), VH_XPSET_REFRESH);
        ASSERT_EQ(Activate_w_CylinderTool(VH_TOOL_VERSION, nullptr, &cylinder, nullptr),
                  VH_ACTIVATE_OK);
        int const* shown = static_cast<int*>(GetCylinder(cylinder.instance, e_CylCtlShowDim));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(*shown, v);
        cylinder.callbacks->done(cylinder.instance);
    }
    circle.callbacks->done(circle.instance);
}

TEST(CircleServer, OutsideTheEllipseTheSecondRadiusTakesNoPart) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        ServerHost h;
        CircOptions(mode);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CircleTool\n" +
                          CircDrag("top", {-1, 0, 1}, c_circ_rim)));
        // A second radius typed in any other mode changes nothing; the first sizes the circle.
        ASSERT_TRUE(h.Run("set \"Radius B\" 0.25\nset \"Radius A\" 0.75\naccept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_NEAR(std::fabs(SrvGroundArea(curves[0].samples)), std::numbers::pi * 0.5625,
                    2e-3 * std::numbers::pi);
    }
}
