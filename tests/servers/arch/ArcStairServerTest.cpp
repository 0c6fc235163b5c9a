// The arc stair tool server driven end to end through the stand-in host: arcs drawn in the top
// and the perspective view built as closed fans of steps between the arc and its centre, of the
// volume and height their steps give, either way round; sweeps at the ends of their range (a
// full turn or more refused as it is typed, a sweep of next to nothing told), NURBS or frozen
// faces, the layer read only when it changed, rebuilds, cancel and a second
// edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"
#include "SimMeshText.h"
#include "StairTestKit.h"
#include "servers/arch/ArcStairServer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void ArcStairOptions(StairSettings const& s) {
    StairSetInt(StairStairsTag(StairsOpt::e_ArcMode), ArcTool::e_ModeAngle);
    StairOptions(s);
}

// An arc about the origin of radius 3 from +x to end.
std::string ArcStairDraw(char const* view, SrvVec const& end) {
    return "drag " + std::string(view) + " " + SrvAt({0, 0, 0}) + " to " + SrvAt({3, 0, 0}) +
           " steps 4\ndrag " + std::string(view) + " " + SrvAt({3, 0, 0}) + " to " + SrvAt(end) +
           " steps 4\n";
}

std::string ArcStairRun(char const* view, SrvVec const& end) {
    return "new\nlayers 1\nactivate ArcStairTool\n" +
           (std::string(view) == "perspective" ? c_srv_calibrate : std::string()) +
           ArcStairDraw(view, end);
}

// Box steps walked from the arc in to its centre over the sweep a: n concentric bands of
// radius r, band k (from 1) r / n deep and k h high.
double ArcStairVolume(double r, double a, int n, double h) {
    double v = 0;
    for (int k = 1; k <= n; ++k) {
        double const outer = r - r * (k - 1) / n, inner = r - r * k / n;
        v += a / 2 * (outer * outer - inner * inner) * k * h;
    }
    return v;
}

} // namespace

TEST(ArcStairServer, AnArcDrawnInEachViewIsAClosedFanOfSteps) {
    for (SrvView const& v : c_srv_views)
        for (double endZ : {3.0, -3.0}) {
            SCOPED_TRACE(std::string(v.name) + " " + std::to_string(endZ));
            ServerHost h;
            StairSettings s;
            s.sides = 32;
            ArcStairOptions(s);
            ASSERT_TRUE(h.Run(ArcStairRun(v.name, {0, 0, endZ}) + "accept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(faces.empty());
            EXPECT_TRUE(ArchClosed(faces));
            std::vector<SrvVec> const pts = h.Points();
            EXPECT_TRUE(StairPointsShared(pts));
            EXPECT_TRUE(StairOnSteps(pts, 0.0, 0.15));
            ArchBox const b = ArchBounds(pts);
            int const n = int(std::lround(b.hi[1] / 0.15));
            EXPECT_GT(n, 3);
            EXPECT_NEAR(StairOptDbl(StairStairsTag(StairsOpt::e_Height)), n * 0.15, 1e-9);
            // The frozen arc lies within the true one: a little less than the fan's volume.
            double const want = ArcStairVolume(3, std::numbers::pi / 2, n, 0.15);
            // The arc is a cubic close to the circle.
            EXPECT_NEAR(ArchVolume(faces), want, want * 3e-3);
            EXPECT_NEAR(b.lo[0], 0, 1e-9);
            EXPECT_NEAR(b.hi[0], 3, 1e-6);
            EXPECT_NEAR(endZ > 0 ? b.hi[2] : -b.lo[2], 3, 1e-6);
            EXPECT_NEAR(endZ > 0 ? b.lo[2] : b.hi[2], 0, 1e-9);
            EXPECT_TRUE(h.host.Reports().empty());
        }
}

TEST(ArcStairServer, SweepsNearAFullTurnAndTheGeometryType) {
    ServerHost h;
    StairSettings s;
    s.rail = e_StairRailSurface;
    ArcStairOptions(s);
    ASSERT_TRUE(h.Run(ArcStairRun("top", {0, 0, 3})));
    // Frozen: the rails' surfaces are polygons too.
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    std::size_t const frozen = h.Polygons(VH_TYPE_FACE).size();
    ASSERT_TRUE(h.Run("set \"Geometry Type\" 1\n"));
    EXPECT_FALSE(h.Polygons(VH_TYPE_WSUR).empty());
    EXPECT_LT(h.Polygons(VH_TYPE_FACE).size(), frozen);
    ASSERT_TRUE(h.Run("set \"Geometry Type\" 0\nset \"Railing\" 0\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    // Within 0.001 of a full turn there is no stair: the sweep is refused as it is typed,
    // naming the bound, and the stair stays; a little further off there is one.
    std::string const kept = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run("set \"Angle\" 6.2826853\n"));
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("Angle must be more than -359.943 degrees and less than "
                                       "359.943 degrees"),
              std::string::npos)
        << h.host.Reports()[0];
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), kept);
    ASSERT_TRUE(h.Run("set \"Angle\" 6.2811853\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_NEAR(b.lo[0], -3, 1e-2);
    EXPECT_NEAR(b.lo[2], -3, 1e-2);
    EXPECT_NEAR(b.hi[2], 3, 1e-2);
    // A sweep of no more than 0.001 builds nothing either, and says so once.
    ASSERT_TRUE(h.Run("set \"Angle\" 0.0005\nset \"Angle\" -0.0002\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_EQ(h.host.Reports().size(), 2u);
    EXPECT_NE(h.host.Reports()[1].find("error: An arc stair sweeps more than 0.001"),
              std::string::npos)
        << h.host.Reports()[1];
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(ArcStairServer, AFullTurnOrMoreIsRefusedAsItIsTypedAndTheArcKept) {
    // A full turn or two is the spiral stair's: the arc stair has no start and end edge for it.
    // The quarter turn drawn stays; a sweep just short of a full turn typed next builds.
    for (char const* turn : {"360deg", "720deg", "-360deg"}) {
        SCOPED_TRACE(turn);
        ServerHost h;
        ArcStairOptions(StairSettings{});
        ASSERT_TRUE(h.Run(ArcStairRun("top", {0, 0, 3})));
        std::string const quarter = SimDumpText(h.Mesh(), h.Object());
        ASSERT_FALSE(h.Polygons(VH_TYPE_FACE).empty());
        ASSERT_TRUE(h.Run(std::string("set \"Angle\" \"") + turn + "\"\n"));
        ASSERT_EQ(h.host.Reports().size(), 1u);
        EXPECT_NE(h.host.Reports()[0].find("error: Angle must be more than -359.943 degrees and "
                                           "less than 359.943 degrees"),
                  std::string::npos)
            << h.host.Reports()[0];
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), quarter);
        ASSERT_TRUE(h.Run("set \"Angle\" \"359deg\"\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_GT(ArchVolume(faces), 0);
        ArchBox const b = ArchBounds(faces);
        EXPECT_NEAR(b.lo[0], -3, 1e-2);
        EXPECT_NEAR(b.lo[2], -3, 1e-2);
        EXPECT_NEAR(b.hi[2], 3, 1e-2);
        EXPECT_EQ(h.host.Reports().size(), 1u);
    }
}

// With "Geometry Type" NURBS the risers, which stand on cylinders about the arc's centre, are
// NURBS surfaces on those cylinders, for every kind of step and either way round: the riser of
// step i (from 0) at the radius 3 (1 - i / n) from its tread down to the tread before (the plane
// under the first), facing out of the fan; separate treads have a front and a back their
// thickness high, the back facing in. A typed sweep of more than a half turn makes the arc a
// curve of several spans. Every other face stays as the polygon build makes it, and "polygons"
// brings the faces back.
TEST(ArcStairServer, NurbsKeepsTheCurvedRisersAsSurfaces) {
    struct Case {
        int type;
        double endZ;
        char const* typed;
    } const cases[] = {{e_StepsBox, 3.0, ""},
                       {e_StepsBox, -3.0, ""},
                       {e_StepsSlab, 3.0, ""},
                       {e_StepsSlab, -3.0, ""},
                       {e_StepsSteps, 3.0, ""},
                       {e_StepsSteps, -3.0, ""},
                       {e_StepsBox, 3.0, "set \"Angle\" 4\n"}};
    for (Case const& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " " + std::to_string(k.endZ) + " " + k.typed);
        ServerHost h;
        StairSettings s;
        s.type = k.type;
        ArcStairOptions(s);
        ASSERT_TRUE(h.Run(ArcStairRun("top", {0, 0, k.endZ}) + k.typed));
        std::vector<SrvPolygon> const polygons = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(polygons.empty());
        EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
        int const n = int(std::lround(ArchBounds(polygons).hi[1] / s.stepHeight));
        ASSERT_GT(n, 3);
        ASSERT_TRUE(h.Run("set \"Geometry Type\" 1\n"));
        std::vector<StairCylinder> const walls = StairExpectCurvedWallSurfaces(h, polygons, 6e-3);
        bool const treads = k.type == e_StepsSteps;
        ASSERT_EQ(walls.size(), std::size_t(treads ? 2 * n - 1 : n));
        for (StairCylinder const& c : walls) {
            // Step i's front (the riser) and, on separate treads, step i - 1's back.
            int const i = n - int(std::lround(c.r * n / 3.0)) + (c.facing < 0 ? -1 : 0);
            SCOPED_TRACE(std::to_string(i) + " " + std::to_string(c.facing));
            ASSERT_GE(i, 0);
            ASSERT_LT(i, n);
            double const top = (i + 1) * s.stepHeight;
            EXPECT_NEAR(c.r, 3.0 * (n - i - (c.facing < 0 ? 1 : 0)) / n, 1e-2);
            EXPECT_NEAR(c.hi, top, 1e-9);
            EXPECT_NEAR(c.lo, top - (treads ? s.thickness : s.stepHeight), 1e-9);
            EXPECT_TRUE(c.facing > 0 || treads);
        }
        ASSERT_TRUE(h.Run("set \"Geometry Type\" 0\naccept\n"));
        EXPECT_TRUE(StairSameFaces(h.Polygons(VH_TYPE_FACE), polygons));
        EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    }
}

// "Sides per Seg" is the count the curved sides are sampled with, whatever the steps' own count:
// more samples, more points, and a frozen fan closer to the true one.
TEST(ArcStairServer, SidesPerSegSamplesTheCurvedSides) {
    ServerHost h;
    StairSettings s;
    s.sides = 2;
    s.stepSides = 4;
    ArcStairOptions(s);
    ASSERT_TRUE(h.Run(ArcStairRun("top", {0, 0, 3})));
    auto measure = [&h](std::size_t& points, double& error) {
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        std::vector<SrvVec> const pts = h.Points();
        points = pts.size();
        int const n = int(std::lround(ArchBounds(pts).hi[1] / 0.15));
        double const want = ArcStairVolume(3, std::numbers::pi / 2, n, 0.15);
        error = std::fabs(ArchVolume(faces) - want) / want;
    };
    std::size_t coarse = 0, fine = 0;
    double coarseError = 0, fineError = 0;
    measure(coarse, coarseError);
    ASSERT_TRUE(h.Run("set \"Sides per Seg\" 16\n"));
    measure(fine, fineError);
    EXPECT_GT(fine, coarse);
    EXPECT_LT(fineError, coarseError);
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(ArcStairServer, RebuildsCancelTheLayerReadAndASecondEdit) {
    ServerHost h;
    ArcStairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{5, 0, 5}, {6, 0, 5}, {6, 0, 6}}, {{0, 1, 2}});
    ASSERT_TRUE(h.Run("activate ArcStairTool\n" + ArcStairDraw("top", {0, 0, 3})));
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
    ASSERT_TRUE(h.Run("set \"Show Angle\" 1\n"));
    EXPECT_EQ(StairReads(h), 0u);
    EXPECT_NEAR(ArchVolume(stairs()), one, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(stairs().empty());
    ASSERT_TRUE(h.Run(ArcStairDraw("top", {0, 0, 3}) + "accept\n"));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(ArcStairDraw("top", {0, 0, -3}) + "accept\n"));
    EXPECT_GT(StairReads(h), 0u);
    std::vector<SrvPolygon> const faces = stairs();
    EXPECT_NEAR(ArchVolume(faces), 2 * one, 1e-9);
    // The two stairs lie on either side of the x axis.
    std::vector<SrvVec> corners;
    for (SrvPolygon const& f : faces)
        corners.insert(corners.end(), f.corners.begin(), f.corners.end());
    ArchBox const b = ArchBounds(corners);
    EXPECT_NEAR(b.lo[2], -3, 1e-6);
    EXPECT_NEAR(b.hi[2], 3, 1e-6);
}

TEST(ArcStairServer, PanelValues) {
    ServerHost h;
    ArcStairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcStairTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_ArcStairTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct IntCase {
        unsigned long id;
        int value, want;
    } const ints[] = {
        {e_CtlGeometryType, -1, 1}, {e_CtlGeometryType, 2, 0},    {e_CtlSidesPerSeg, 1000, 512},
        {e_CtlSidesPerSeg, 1, 2},   {e_CtlSidesPerSeg, 0, 2},     {e_CtlSidesPerSeg, 16, 16},
        {e_ArcStairCtlMode, 1, 1},  {e_ArcStairCtlMode, -1, 2},   {e_ArcStairCtl2D3D, 2, 0},
        {e_ArcStairCtl2D3D, 1, 1},  {e_ArcStairCtlShowDim, 1, 1}, {e_ArcStairCtlShowAng, 0, 0},
        {e_CtlSketchColor, -1, 12}};
    for (IntCase const& c : ints) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetArcStair(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetArcStair(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetArcStair(inst, c.id)), c.want);
    }
    // "Sides per Seg" shows for polygons only.
    int nurbs = 1;
    SetArcStair(inst, e_CtlGeometryType, &nurbs);
    EXPECT_EQ(GetArcStair(inst, e_CtlSidesPerSeg), nullptr);
    double radius = 2.5, angle = -1.0;
    EXPECT_EQ(SetArcStair(inst, e_ArcStairCtlRadius, &radius), VH_XPSET_REFRESH);
    EXPECT_EQ(SetArcStair(inst, e_ArcStairCtlAngle, &angle), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetArcStair(inst, e_ArcStairCtlRadius)), 2.5);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetArcStair(inst, e_ArcStairCtlAngle)), -1.0);
    // No platforms under the arc; ids of other panels take nothing.
    EXPECT_EQ(SetArcStair(inst, e_StairCtlPlatf, &nurbs), VH_XPSET_IGNORED);
    EXPECT_EQ(SetArcStair(inst, 0x8401, &nurbs), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

// A step height typed negative turns the arc stair down under the work plane on its next build,
// and a build over the same values leaves it there.
TEST(ArcStairServer, AFallingStepHeightTurnsTheStairDownUnderThePlane) {
    ServerHost h;
    ArcStairOptions({});
    ASSERT_TRUE(h.Run(ArcStairRun("top", {0, 0, 3})));
    StairExpectTurnedDown(h);
}

// The options and the panel show the height of the arc stair just built, on the build that made
// it.
TEST(ArcStairServer, EachBuildShowsItsHeightAtOnce) {
    ServerHost h;
    ArcStairOptions({});
    ASSERT_TRUE(h.Run(ArcStairRun("top", {0, 0, 3})));
    StairExpectEachBuildShown(h);
}

// Separate treads reaching "Step Depth Offset" over the next end at the arc's centre, however far
// they would reach: past it the two sides of the fan cross, and a tread reaching over would fold.
// Each tread is a closed solid of the thickness over its band from its front in to the offset
// past its back, cut at the centre; no face has a crossing outline or no area.
TEST(ArcStairServer, TreadsReachingOverTheNextEndAtTheCentre) {
    for (double offset : {0.1, 1.0, 3.0, 6.0})
        for (double endZ : {3.0, -3.0}) {
            SCOPED_TRACE(std::to_string(offset) + " " + std::to_string(endZ));
            ServerHost h;
            StairSettings s;
            s.type = e_StepsSteps;
            s.sides = 32;
            s.stepOffset = offset;
            ArcStairOptions(s);
            ASSERT_TRUE(h.Run(ArcStairRun("top", {0, 0, endZ}) + "accept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(faces.empty());
            EXPECT_TRUE(ArchClosed(faces));
            for (SrvPolygon const& f : faces) {
                EXPECT_FALSE(StairFaceCrosses(f));
                EXPECT_FALSE(RefusedFaceFlat(f));
            }
            ArchBox const b = ArchBounds(faces);
            int const n = int(std::lround(b.hi[1] / s.stepHeight));
            ASSERT_GT(n, 3);
            double want = 0;
            for (int k = 1; k <= n; ++k) {
                double const outer = 3.0 * (n - k + 1) / n;
                double const inner = std::max(0.0, 3.0 * (n - k) / n - offset);
                want += std::numbers::pi / 4 * (outer * outer - inner * inner) * s.thickness;
            }
            EXPECT_NEAR(ArchVolume(faces), want, want * 3e-3);
            // Nothing reaches past the centre into the quarter beside the fan.
            EXPECT_NEAR(b.lo[0], 0, 1e-9);
            EXPECT_NEAR(endZ > 0 ? b.lo[2] : -b.hi[2], 0, 1e-9);
            EXPECT_TRUE(h.host.Reports().empty());
        }
}
