// The arc tool server driven end to end through the stand-in host: arcs clicked through three
// points and by centre and angle in the top and the perspective view, written as one open curve
// on their circle, rebuilt on every step, accepted (also with the alternate button), cancelled
// and drawn again; spirals and helices; arcs too small to build; the sector the automatic curve
// boolean closes; and its panel values.

#include "ServerHostKit.h"
#include "SimMeshText.h"

#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "options/SnapOpt.h"
#include "servers/draw/ArcServer.h"

#include <algorithm>
#include <numbers>

namespace {

std::string ArcClicks(char const* view, std::vector<SrvVec> const& pts) {
    std::string s;
    for (SrvVec const& p : pts) s += "click " + std::string(view) + " " + SrvAt(p) + "\n";
    return s;
}

int ArcOpt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : -1;
}

struct ArcOptions {
    int mode = 0;      // 0 three points, 1 tangent, 2 angle
    int depthType = 0; // 0 2D, 1 3D
    double depth = 0;
    int spiral = 0;
    double radiusEnd = 1.0;
    int boolMode = 0;
};

// Stores the options before the tool is activated (the activation reads the options files).
void ArcSetOptions(ArcOptions const& o) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Arc, ArcObjOpt::e_Mode))) *v = o.mode;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Arc, ArcObjOpt::e_DepthType)))
        *v = o.depthType;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Arc, ArcObjOpt::e_Depth))) *v = o.depth;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_ArcSize, ArcToolSize::e_Spiral)))
        *v = o.spiral;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_ArcSize, ArcToolSize::e_RadiusEnd)))
        *v = o.radiusEnd;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean))) *v = o.boolMode;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The distance of p from the axis through c along the ground plane's normal (Y).
double ArcRadial(SrvVec const& p, SrvVec const& c) {
    return std::hypot(p[0] - c[0], p[2] - c[2]);
}

// Checks that the curve is an open arc of radius r about c on the ground plane, from start to
// end, of the given sweep (its length r times the sweep).
void ExpectArc(SrvCurve const& k, SrvVec const& c, double r, SrvVec const& start, SrvVec const& end,
               double sweep) {
    EXPECT_FALSE(k.closed);
    ASSERT_FALSE(k.samples.empty());
    for (SrvVec const& p : k.samples) {
        EXPECT_NEAR(SrvDist(p, c), r, 1e-9);
        EXPECT_NEAR(p[1], c[1], 1e-9);
    }
    EXPECT_LT(SrvDist(k.start, start), 1e-9);
    EXPECT_LT(SrvDist(k.end, end), 1e-9);
    EXPECT_NEAR(k.length, r * sweep, 2e-3 * r * sweep);
}

// The half circle of radius 1 about the origin from (1, 0, 0) through (0, 0, 1) to (-1, 0, 0),
// clicked start, end, middle.
SrvVec const c_arc_start{1, 0, 0};
SrvVec const c_arc_end{-1, 0, 0};
SrvVec const c_arc_mid{0, 0, 1};
std::vector<SrvVec> const c_arc_clicks{c_arc_start, c_arc_end, c_arc_mid};

} // namespace

TEST(ArcServer, AnArcThroughThreePointsInEachViewIsOneOpenCurveOnItsCircle) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        ArcSetOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\n" + c_srv_calibrate +
                          ArcClicks(v.name, c_arc_clicks) + "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        ExpectArc(curves[0], {0, 0, 0}, 1.0, c_arc_start, c_arc_end, std::numbers::pi);
        // It runs through the middle point, not round the other side.
        double maxZ = -1e9;
        for (SrvVec const& p : curves[0].samples) maxZ = std::max(maxZ, p[2]);
        EXPECT_NEAR(maxZ, 1.0, 1e-6);
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(ArcServer, AnArcByCentreAndAngleEndsOnTheDirectionClicked) {
    ServerHost h;
    ArcSetOptions({2});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\n" +
                      ArcClicks("top", {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}) + "accept\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    SrvCurve const& k = curves[0];
    // Radius from the centre to the start; the end on the ray towards the third click.
    ExpectArc(k, {0, 0, 0}, 2.0, {2, 0, 0}, {0, 0, 2}, k.length / 2.0);
    EXPECT_TRUE(std::fabs(k.length - std::numbers::pi) < 5e-3 ||
                std::fabs(k.length - 3 * std::numbers::pi) < 5e-3)
        << k.length;
}

TEST(ArcServer, RebuildsReplaceTheArcAndCancelAcceptAndASecondEditWork) {
    ServerHost h;
    ArcSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\n" + ArcClicks("top", c_arc_clicks)));
    // The clicks rebuilt the one arc; dragging the middle point rebuilds it again.
    ASSERT_EQ(h.Curves().size(), 1u);
    ASSERT_TRUE(h.Run("drag top " + SrvAt(c_arc_mid) + " to " + SrvAt({0, 0, -1}) + " steps 4\n"));
    std::vector<SrvCurve> curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    ExpectArc(curves[0], {0, 0, 0}, 1.0, c_arc_start, c_arc_end, std::numbers::pi);
    double minZ = 1e9;
    for (SrvVec const& p : curves[0].samples) minZ = std::min(minZ, p[2]);
    EXPECT_NEAR(minZ, -1.0, 1e-6);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Curves().empty());
    EXPECT_TRUE(h.Points().empty());
    ASSERT_TRUE(h.Run(ArcClicks("top", c_arc_clicks) + "accept\n" +
                      ArcClicks("perspective", {{3, 0, 0}, {5, 0, 0}, {4, 0, 1}}) + "accept\n"));
    curves = h.Curves();
    ASSERT_EQ(curves.size(), 2u);
    std::sort(curves.begin(), curves.end(),
              [](SrvCurve const& a, SrvCurve const& b) { return a.start[0] < b.start[0]; });
    ExpectArc(curves[0], {0, 0, 0}, 1.0, c_arc_start, c_arc_end, std::numbers::pi);
    ExpectArc(curves[1], {4, 0, 0}, 1.0, {3, 0, 0}, {5, 0, 0}, std::numbers::pi);
}

TEST(ArcServer, TheAlternateButtonKeepsTheArcAndTheLayerIsReadOnlyWhenItChanged) {
    ServerHost h;
    ArcSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\n" + ArcClicks("top", c_arc_clicks)));
    h.host.Log().Clear();
    // The press with the alternate button keeps the arc built so far; the next build writes into
    // a new edit, which cancelling drops.
    ASSERT_TRUE(h.Run("click top " + SrvAt({0, 0, 2}) + " alternate\n"));
    EXPECT_EQ(h.Curves().size(), 2u);
    // The kept arc is in the layer now: the models were read once for the new edit.
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 2u);
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("drag top " + SrvAt({0, 0, 2}) + " to " + SrvAt({0, 0, 1.5}) + " steps 4\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 5u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    ASSERT_TRUE(h.Run("cancel\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    ExpectArc(curves[0], {0, 0, 0}, 1.0, c_arc_start, c_arc_end, std::numbers::pi);
}

TEST(ArcServer, SpiralsHelicesAndPlainArcsByDepthAndSpiral) {
    struct Case {
        char const* name;
        ArcOptions opt;
        double endRadius; // of the curve's end from the centre, across the plane's normal
        double height;    // of the end above the plane
    } const cases[] = {
        {"spiral to half the radius, flat in 2D", {0, 0, 0.7, 1, 0.5}, 0.5, 0.0},
        {"spiral rising in 3D", {0, 1, 0.7, 1, 0.5}, 0.5, 0.7},
        {"3D without depth is a plain arc", {0, 1, 0.0, 0, 1.0}, 1.0, 0.0},
        {"helix", {0, 1, 0.7, 0, 1.0}, 1.0, 0.7},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ArcSetOptions(c.opt);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\n" + ArcClicks("top", c_arc_clicks) +
                          "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves(64);
        ASSERT_EQ(curves.size(), 1u);
        SrvCurve const& k = curves[0];
        EXPECT_FALSE(k.closed);
        SrvVec const o{0, 0, 0};
        EXPECT_LT(SrvDist(k.start, c_arc_start), 1e-6);
        EXPECT_NEAR(ArcRadial(k.end, o), c.endRadius, 1e-6);
        EXPECT_NEAR(std::fabs(k.end[1]), c.height, 1e-6);
        // The end lies on the direction of the arc's own end; a plain arc stays flat.
        EXPECT_NEAR(k.end[2], 0.0, 1e-6);
        EXPECT_LT(k.end[0], 0.0);
        double maxY = 0;
        for (SrvVec const& p : k.samples) maxY = std::max(maxY, std::fabs(p[1]));
        EXPECT_NEAR(maxY, c.height, 1e-6);
        if (c.endRadius == 1.0) {
            for (SrvVec const& p : k.samples) EXPECT_NEAR(ArcRadial(p, o), 1.0, 1e-3);
        }
    }
}

TEST(ArcServer, ArcsOfRadiusOrAngleAtOrBelowTheToolsThresholdBuildNothing) {
    // The tool takes a radius and a sweep above its single-precision 1e-5 as an arc. A radius
    // below it is refused as it is typed, naming the control, and the arc drawn stays; a sweep
    // below it builds nothing, and says why once, by a warning naming the controls.
    struct Case {
        char const* control;
        char const* value;
        bool builds;
        bool refused = false;
    } const cases[] = {
        {"Radius", "1e-06", false, true}, {"Radius", "9.99e-06", false, true},
        {"Radius", "2e-5", true},         {"Angle", "1e-6", false},
        {"Angle", "-9.99e-6", false},     {"Angle", "-2e-5", true},
        {"Radius", "0", false, true},     {"Radius", "-0.5", false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.value);
        ServerHost h;
        ArcSetOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\n" + ArcClicks("top", c_arc_clicks)));
        ASSERT_EQ(h.Curves().size(), 1u);
        std::string const drawn = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run("set \"" + std::string(c.control) + "\" " + c.value + "\n"));
        if (c.refused) {
            ASSERT_EQ(h.host.Reports().size(), 1u);
            EXPECT_NE(h.host.Reports()[0].find(
                          std::string("error: Radius must be at least 1e-05: ") + c.value),
                      std::string::npos)
                << h.host.Reports()[0];
            EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), drawn);
            continue;
        }
        ASSERT_TRUE(h.Run("accept\n"));
        // What the build before had written is undone either way.
        EXPECT_EQ(h.Curves().size(), c.builds ? 1u : 0u);
        if (!c.builds) {
            EXPECT_TRUE(h.Points().empty());
            ASSERT_EQ(h.host.Reports().size(), 1u);
            EXPECT_NE(h.host.Reports()[0].find("warning: Nothing to do / The arc has no length: "
                                               "its \"Radius\" or its \"Angle\" is 0"),
                      std::string::npos)
                << h.host.Reports()[0];
            continue;
        }
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(ArcServer, SubtractClosesTheArcIntoASectorThroughItsCentre) {
    // The half circle of radius 0.5 about (1, 0, 1) inside the selected square 0 to 2: closed
    // through the centre into a half disk, it is a hole in the square.
    ServerHost h;
    ArcSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate ArcTool\nset \"Boolean Mode\" 2\n" +
                      ArcClicks("top", {{1.5, 0, 1}, {0.5, 0, 1}, {1, 0, 1.5}})));
    EXPECT_EQ(ArcOpt(Opt::e_Prim, PrimOpt::e_CurPolBoolean), 0);
    EXPECT_EQ(ArcOpt(Opt::e_Prim, PrimOpt::e_CurBoolean), 2);
    ASSERT_TRUE(h.Run("accept\n"));
    std::vector<SrvCurve> curves = h.Curves(64);
    ASSERT_EQ(curves.size(), 2u);
    std::sort(curves.begin(), curves.end(),
              [](SrvCurve const& a, SrvCurve const& b) { return a.length < b.length; });
    SrvCurve const& sector = curves[0];
    EXPECT_TRUE(sector.closed);
    // The arc's pieces, the line to the centre and the line back.
    EXPECT_GE(sector.segments, 3);
    EXPECT_NEAR(sector.length, std::numbers::pi * 0.5 + 1.0, 2e-3);
    EXPECT_NEAR(std::fabs(SrvGroundArea(sector.samples)), std::numbers::pi * 0.125, 2e-3);
    EXPECT_LT(SrvDist(sector.start, sector.end), 1e-9);
    bool throughCentre = false;
    for (SrvVec const& p : sector.samples) throughCentre |= SrvDist(p, {1, 0, 1}) < 1e-9;
    EXPECT_TRUE(throughCentre);
    EXPECT_TRUE(curves[1].closed);
    EXPECT_NEAR(curves[1].length, 8.0, 1e-9);
}

TEST(ArcServer, WithoutABooleanThatNeedsAnOutlineTheArcStaysOpen) {
    // Off and intersect write the open arc beside the square it does not cross; cut drops the
    // new curve, having nothing to cut.
    struct Case {
        int mode;
        std::size_t curves;
    } const cases[] = {{0, 2u}, {3, 2u}, {4, 1u}};
    for (Case const& c : cases) {
        int const mode = c.mode;
        SCOPED_TRACE(mode);
        ServerHost h;
        ArcSetOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate ArcTool\nset \"Boolean Mode\" " + std::to_string(mode) + "\n" +
                          ArcClicks("top", {{1.5, 0, 1}, {0.5, 0, 1}, {1, 0, 1.5}}) + "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves(64);
        ASSERT_EQ(curves.size(), c.curves);
        int open = 0;
        for (SrvCurve const& k : curves) {
            if (k.closed) {
                EXPECT_NEAR(k.length, 8.0, 1e-9);
            } else {
                ++open;
                ExpectArc(k, {1, 0, 1}, 0.5, {1.5, 0, 1}, {0.5, 0, 1}, std::numbers::pi);
            }
        }
        EXPECT_EQ(open, int(c.curves) - 1);
    }
}

TEST(ArcServer, PanelValuesAreBroughtIntoTheirRangesAndApplyOnlyWhereTheyMeanSomething) {
    ServerHost h;
    ArcSetOptions({});
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_Arc(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    // "Radius End" only for spirals, "Depth" only in 3D; no centre before a click; curves that
    // are not turned into polygons have no freeze error.
    EXPECT_EQ(GetArc(inst, e_ArcCtlRadiusEnd), nullptr);
    EXPECT_EQ(GetArc(inst, e_ArcCtlDepth), nullptr);
    EXPECT_EQ(GetArc(inst, e_ArcCtlCenter), nullptr);
    EXPECT_EQ(GetArc(inst, e_CtlFreezeErr), nullptr);
    int on = 1;
    EXPECT_EQ(SetArc(inst, e_ArcCtlSpiral, &on), VH_XPSET_REFRESH);
    EXPECT_NE(GetArc(inst, e_ArcCtlRadiusEnd), nullptr);
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {{e_ArcCtlMode, 4, 1},       {e_ArcCtlMode, -1, 2},
                       {e_ArcCtlMode, -5, 1},      {e_ArcCtlDepthType, 3, 1},
                       {e_ArcCtlDepthType, -4, 0}, {e_ArcCtlDepthType, -1, 1},
                       {e_ArcCtlShowDim, 5, 1},    {e_ArcCtlShowAng, 0, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.value));
        int v = c.value;
        EXPECT_EQ(SetArc(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetArc(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetArc(inst, c.id)), c.want);
        EXPECT_EQ(r.test(inst), VH_TEST_REBUILD);
    }
    // The choices reach the persistent options.
    EXPECT_EQ(ArcOpt(Opt::e_Arc, ArcObjOpt::e_Mode), 1);
    EXPECT_EQ(ArcOpt(Opt::e_Arc, ArcObjOpt::e_DepthType), 1);
    ASSERT_NE(GetArc(inst, e_ArcCtlDepth), nullptr);
    double depth = -0.25;
    EXPECT_EQ(SetArc(inst, e_ArcCtlDepth, &depth), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetArc(inst, e_ArcCtlDepth)), -0.25);
    // A radius is a length and the end radius a share of it: a non-finite entry is refused, a
    // negative one stored as 0.
    double radius = 2.5, bad = std::nan("");
    EXPECT_EQ(SetArc(inst, e_ArcCtlRadius, &radius), VH_XPSET_REFRESH);
    EXPECT_EQ(SetArc(inst, e_ArcCtlRadius, &bad), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetArc(inst, e_ArcCtlRadius)), 2.5);
    double share = 0.5;
    EXPECT_EQ(SetArc(inst, e_ArcCtlRadiusEnd, &share), VH_XPSET_REFRESH);
    EXPECT_EQ(SetArc(inst, e_ArcCtlRadiusEnd, &bad), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetArc(inst, e_ArcCtlRadiusEnd)), 0.5);
    double negative = -1.0;
    EXPECT_EQ(SetArc(inst, e_ArcCtlRadiusEnd, &negative), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetArc(inst, e_ArcCtlRadiusEnd)), 0.0);
    double nan = std::nan("");
    EXPECT_EQ(SetArc(inst, e_ArcCtlAngle, &nan), VH_XPSET_REFRESH);
    EXPECT_TRUE(std::isfinite(*static_cast<double*>(GetArc(inst, e_ArcCtlAngle))));
    // A control the panel does not have changes nothing.
    auto* d = static_cast<st_ArcData*>(inst);
    d->codes.Set(0, 0);
    EXPECT_EQ(SetArc(inst, 0x8099, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(GetArc(inst, 0x8099), nullptr);
    EXPECT_EQ(d->codes.test, 0);
    r.callbacks->done(inst);
}

TEST(ArcServer, DepthAndEndRadiusTypedIntoThePanelShapeTheCurve) {
    ServerHost h;
    ArcSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\n" + ArcClicks("top", c_arc_clicks)));
    // 3D with a depth, then a spiral to half the radius: the curve follows each entry.
    ASSERT_TRUE(h.Run("set \"\" 1\nset \"Depth\" 0.5\nset \"Spiral\" 1\n"
                      "set \"Radius End\" 0.5\naccept\n"));
    std::vector<SrvCurve> const curves = h.Curves(64);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_NEAR(ArcRadial(curves[0].end, {0, 0, 0}), 0.5, 1e-6);
    EXPECT_NEAR(std::fabs(curves[0].end[1]), 0.5, 1e-6);
    EXPECT_EQ(ArcOpt(Opt::e_Arc, ArcObjOpt::e_DepthType), 1);
}

TEST(ArcServer, WithPolygonsSelectedAnArcSlicesThemWithoutLosingArea) {
    // The arc through (1, 0, -1), (1.8, 0, 1) and (1, 0, 3), of radius 2.9 about (-1.1, 0, 1),
    // crosses the selected square 0 to 2 from side to side. Off the square's plane (no work
    // plane picked on it) the open arc slices as the region it bounds with its chord, x = 1:
    // the square falls into the part left of the chord, the circular segment and the rest.
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    h.SelectAll();
    if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_SnapData, SnapOpt::e_Mode))) *m = 0;
    ArcSetOptions({0, 0, 0, 0, 1.0, 1});
    ASSERT_TRUE(
        h.Run("activate ArcTool\n" + ArcClicks("top", {{1, 0, -1}, {1, 0, 3}, {1.8, 0, 1}})));
    EXPECT_EQ(ArcOpt(Opt::e_Prim, PrimOpt::e_CurPolBoolean), 1);
    EXPECT_EQ(ArcOpt(Opt::e_Prim, PrimOpt::e_CurBoolean), 1);
    ASSERT_TRUE(h.Run("accept\n"));
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 3u);
    std::sort(faces.begin(), faces.end(), [](SrvPolygon const& a, SrvPolygon const& b) {
        return std::fabs(SrvGroundArea(a.corners)) < std::fabs(SrvGroundArea(b.corners));
    });
    double area = 0;
    for (SrvPolygon const& f : faces) area += std::fabs(SrvGroundArea(f.corners));
    EXPECT_NEAR(area, 4.0, 1e-6);
    // Left of the chord: exactly half the square.
    EXPECT_NEAR(std::fabs(SrvGroundArea(faces[2].corners)), 2.0, 1e-9);
    // The segment inside the square: the arc frozen into corners on the circle, a little less
    // than the true segment (1.48296).
    SrvPolygon const& segment = faces[1];
    double const segArea = std::fabs(SrvGroundArea(segment.corners));
    EXPECT_LT(segArea, 1.48296);
    EXPECT_GT(segArea, 1.48296 * 0.98);
    // Its corners off the chord lie on the circle, or (where the frozen arc meets the square's
    // sides) just inside it.
    for (SrvVec const& p : segment.corners)
        if (p[0] > 1 + 1e-9) {
            double const d = SrvDist(p, {-1.1, 0, 1});
            EXPECT_LT(d, 2.9 + 1e-6);
            EXPECT_GT(d, 2.89);
        }
    // The arc itself became polygon edges, not a curve.
    EXPECT_TRUE(h.Curves().empty());
}

TEST(ArcServer, TheCentreTypedIntoThePanelMovesTheArc) {
    ServerHost h;
    ArcSetOptions({});
    // Work-plane coordinates of the ground plane: (x, z, y).
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\n" + ArcClicks("top", c_arc_clicks) +
                      "set \"Center\" 3 2 0\naccept\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    ExpectArc(curves[0], {3, 0, 2}, 1.0, {4, 0, 2}, {2, 0, 2}, std::numbers::pi);
}

// A press constrained along a line in the perspective view, where the view ray runs nearly along
// it, moves the arc's point to where the two nearly meet: its three points then lie almost on
// one line, and the circle through them reaches some 1e16 m away. Nothing beyond 1e6 m is kept:
// the build says why, once, and writes nothing.
TEST(ArcServer, AConstrainedPressGivingACircleOutOfRangeKeepsNothingAndSaysWhy) {
    struct Press {
        int x, y;
    };
    for (Press const p : {Press{250, 60}, Press{790, 280}, Press{0, 20}}) {
        SCOPED_TRACE(std::to_string(p.x) + " " + std::to_string(p.y));
        ServerHost h;
        ArcSetOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\n" + c_srv_calibrate +
                          ArcClicks("perspective", c_arc_clicks)));
        std::size_t const reported = h.host.Reports().size();
        ASSERT_TRUE(h.Run("click perspective " + std::to_string(p.x) + " " + std::to_string(p.y) +
                          " constrain\naccept\n"));
        for (SrvVec const& q : h.Points())
            for (double c : q) EXPECT_LE(std::fabs(c), 1e6);
        int told = 0;
        std::vector<std::string> const& r = h.host.Reports();
        for (std::size_t i = reported; i < r.size(); ++i)
            told += r[i].find("The arc would reach beyond 1e+06 m") != std::string::npos;
        EXPECT_EQ(told, h.Points().empty() ? 1 : 0);
    }
}
