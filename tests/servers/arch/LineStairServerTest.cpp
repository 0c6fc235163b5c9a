// The line stair tool server driven end to end through the stand-in host: chains clicked in the
// top and the perspective view built as closed box stairs of the volume, height and place their
// steps give, on each side of the chain; closed chains, typed heights and step heights, the 2D
// outlines, landings, the layer read only when it changed, rebuilds, cancel, a kept result and
// a second edit; and the panel's values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"
#include "StairTestKit.h"
#include "servers/arch/LineStairServer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A straight chain 3 long along x: ten steps of 0.3.
std::vector<SrvVec> const c_line_stair_chain{{0, 0, 0}, {3, 0, 0}};

// The volume of a straight box stair of n steps: each step a block of its tread and height.
double LineStairBoxVolume(int n, double width, double depth, double h) {
    return width * depth * h * n * (n + 1) / 2.0;
}

// The heights of the horizontal faces whose plan is dx along x by dz along z.
std::vector<double> LineStairFlatFaces(std::vector<SrvPolygon> const& faces, double dx, double dz) {
    std::vector<double> out;
    for (SrvPolygon const& f : faces) {
        ArchBox const b = ArchBounds(f.corners);
        if (std::fabs(b.hi[1] - b.lo[1]) < 1e-9 && std::fabs(b.hi[0] - b.lo[0] - dx) < 1e-9 &&
            std::fabs(b.hi[2] - b.lo[2] - dz) < 1e-9)
            out.push_back(b.hi[1]);
    }
    return out;
}

std::string LineStairRun(char const* view, std::vector<SrvVec> const& chain) {
    return "new\nlayers 1\nactivate LineStairTool\n" +
           (std::string(view) == "perspective" ? c_srv_calibrate : std::string()) +
           ArchClicks(view, chain);
}

// A chain of two flights 3 long with a quarter turn at (3, 0, 0), built with the settings and
// kept: its faces, which are one closed solid.
void LineStairTurning(ServerHost& h, StairSettings const& s, std::vector<SrvPolygon>& faces) {
    StairOptions(s);
    ASSERT_TRUE(h.Run(LineStairRun("top", {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}}) + "accept\n"));
    faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_GT(ArchVolume(faces), 0);
}

} // namespace

TEST(LineStairServer, AChainClickedInEachViewIsAClosedBoxStair) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        StairOptions({});
        ASSERT_TRUE(h.Run(LineStairRun(v.name, c_line_stair_chain) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(ArchVolume(faces), LineStairBoxVolume(10, 1.0, 0.3, 0.15), 1e-9);
        std::vector<SrvVec> const pts = h.Points();
        EXPECT_TRUE(StairPointsShared(pts));
        EXPECT_TRUE(StairOnSteps(pts, 0.0, 0.15));
        // The stair lies left of its walking line, which heads +x: towards +z.
        ArchBox const b = ArchBounds(pts);
        EXPECT_NEAR(b.lo[0], 0, 1e-9);
        EXPECT_NEAR(b.hi[0], 3, 1e-9);
        EXPECT_NEAR(b.lo[1], 0, 1e-9);
        EXPECT_NEAR(b.hi[1], 1.5, 1e-9);
        EXPECT_NEAR(b.lo[2], 0, 1e-9);
        EXPECT_NEAR(b.hi[2], 1, 1e-9);
        // The height follows the step height and is written back.
        EXPECT_NEAR(StairOptDbl(StairStairsTag(StairsOpt::e_Height)), 1.5, 1e-12);
        EXPECT_TRUE(h.FreePoints().empty());
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(LineStairServer, EachSidePlacesTheStairAgainstTheChain) {
    struct Case {
        char const* how; // the panel's "Side"
        double zLo, zHi;
    } const cases[] = {
        {"set \"Side\" 0\n", 0, 1}, {"set \"Side\" 1\n", -1, 0}, {"set \"Side\" 2\n", -0.5, 0.5}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.how);
        ServerHost h;
        StairOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineStairTool\n" + std::string(c.how) +
                          ArchClicks("top", c_line_stair_chain) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(ArchVolume(faces), LineStairBoxVolume(10, 1.0, 0.3, 0.15), 1e-9);
        ArchBox const b = ArchBounds(h.Points());
        EXPECT_NEAR(b.lo[2], c.zLo, 1e-9);
        EXPECT_NEAR(b.hi[2], c.zHi, 1e-9);
    }
}

TEST(LineStairServer, OnePointBuildsNothingAndAClosedChainRunsBackToItsStart) {
    {
        ServerHost h;
        StairOptions({});
        ASSERT_TRUE(h.Run(LineStairRun("top", {{0, 0, 0}}) + "accept\n"));
        EXPECT_TRUE(h.Polygons().empty());
        EXPECT_TRUE(h.Points().empty());
    }
    {
        // A 3 by 3 square, closed: four flights, the last one back at the first point.
        ServerHost h;
        StairSettings s;
        s.side = 2;
        StairOptions(s);
        ASSERT_TRUE(h.Run(LineStairRun("top", {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}, {0, 0, 3}}) +
                          "button \"Close\"\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        // The last flight ends where the first one begins, a full turn lower: the ring is no
        // closed solid there, but every step is.
        EXPECT_GT(ArchVolume(faces), 0);
        std::vector<SrvVec> const pts = h.Points();
        EXPECT_TRUE(StairPointsShared(pts));
        EXPECT_TRUE(StairOnSteps(pts, 0.0, 0.15));
        // The walking line's four sides all carry steps: the stair covers the ring around it.
        ArchBox const b = ArchBounds(pts);
        EXPECT_NEAR(b.lo[0], -0.5, 1e-9);
        EXPECT_NEAR(b.hi[0], 3.5, 1e-9);
        EXPECT_NEAR(b.lo[2], -0.5, 1e-9);
        EXPECT_NEAR(b.hi[2], 3.5, 1e-9);
        double const height = StairOptDbl(StairStairsTag(StairsOpt::e_Height));
        EXPECT_NEAR(b.hi[1], height, 1e-9);
        EXPECT_GT(height, 3 * 10 * 0.15);
    }
}

TEST(LineStairServer, ATypedHeightIsKeptAndATypedStepHeightDrivesTheHeight) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run(LineStairRun("top", c_line_stair_chain)));
    // The height typed: the depth handle becomes active, the ten steps share the height.
    ASSERT_TRUE(h.Run("set \"Height\" 3\n"));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 3.0, 1e-9);
    EXPECT_NEAR(StairOptDbl(StairStepsTag(StepsOpt::e_StepHeight)), 0.3, 1e-12);
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), LineStairBoxVolume(10, 1, 0.3, 0.3), 1e-9);
    // The step height typed: no handle stays active, the height follows from the steps.
    ASSERT_TRUE(h.Run("set \"Step Height\" 0.2\n"));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 2.0, 1e-9);
    EXPECT_FALSE(StairStairsInt(StairsOpt::e_AutoHeight));
    ASSERT_TRUE(h.Run("accept\n"));
    // The height the build wrote back reaches the options.
    EXPECT_NEAR(StairOptDbl(StairStairsTag(StairsOpt::e_Height)), 2.0, 1e-12);
    EXPECT_TRUE(ArchClosed(h.Polygons(VH_TYPE_FACE)));
}

TEST(LineStairServer, In2DTheStepOutlinesAreCurvesOnly) {
    ServerHost h;
    StairSettings s;
    s.heightType = 0;
    StairOptions(s);
    ASSERT_TRUE(h.Run(LineStairRun("top", c_line_stair_chain) + "accept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_FALSE(curves.empty());
    // On the ground, within the stair's plan; the outlines' total length covers the two sides,
    // the eleven cross lines of one width each and nothing more.
    double length = 0;
    for (SrvCurve const& c : curves) {
        length += c.length;
        for (SrvVec const& p : c.samples) {
            EXPECT_NEAR(p[1], 0, 1e-9);
            EXPECT_GE(p[0], -1e-9);
            EXPECT_LE(p[0], 3 + 1e-9);
            EXPECT_GE(p[2], -1e-9);
            EXPECT_LE(p[2], 1 + 1e-9);
        }
    }
    EXPECT_NEAR(length, 2 * 3 + 11 * 1.0, 1e-6);
}

TEST(LineStairServer, CornerLandingsAreFlatAndTheStairStaysClosed) {
    ServerHost h;
    StairSettings s;
    s.platf = e_PlatfCorner;
    std::vector<SrvPolygon> faces;
    ASSERT_NO_FATAL_FAILURE(LineStairTurning(h, s, faces));
    EXPECT_TRUE(StairPointsShared(h.Points()));
    // The corner square (x 3 .. 4... on the left of a left turn: inside) is one landing: a
    // horizontal face covering the corner's width by width square.
    std::vector<double> const landings = LineStairFlatFaces(faces, 1.0, 1.0);
    EXPECT_TRUE(std::any_of(landings.begin(), landings.end(), [](double y) { return y > 0; }));
}

TEST(LineStairServer, TheLayerIsReadOnlyWhenItChanged) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{5, 0, 5}, {6, 0, 5}, {6, 0, 6}}, {{0, 1, 2}});
    ASSERT_TRUE(h.Run("activate LineStairTool\n" + ArchClicks("top", c_line_stair_chain)));
    h.host.Log().Clear();
    // Each step rebuilds: the last build's stair is undone first, so the layer is as read.
    ASSERT_TRUE(h.Run("set \"Step Height\" 0.2\n"));
    EXPECT_EQ(StairReads(h), 0u);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 2.0, 1e-9);
    // A kept stair is new geometry in the layer: the next edit reads the layer again.
    ASSERT_TRUE(h.Run("accept\n" + ArchClicks("top", {{0, 0, -3}, {3, 0, -3}})));
    EXPECT_GT(StairReads(h), 0u);
}

TEST(LineStairServer, RebuildsCancelAKeptResultAndASecondEdit) {
    ServerHost h;
    StairOptions({});
    double const one = LineStairBoxVolume(10, 1, 0.3, 0.15);
    ASSERT_TRUE(h.Run(LineStairRun("top", c_line_stair_chain)));
    // Each click rebuilt the edit: one stair.
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), one, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    // A press with the alternate button keeps the stair built so far and goes on with the
    // chain in a new edit: the kept stair and the three-point one, twenty steps long.
    ASSERT_TRUE(h.Run(ArchClicks("top", c_line_stair_chain) + "click top " + SrvAt({6, 0, 0}) +
                      " alternate\n"));
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), one + LineStairBoxVolume(20, 1, 0.3, 0.15),
                1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), one, 1e-9);
    ASSERT_TRUE(h.Run(ArchClicks("top", {{0, 0, -3}, {0, 0, -6}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_NEAR(ArchVolume(faces), 2 * one, 1e-9);
    EXPECT_TRUE(ArchClosed(faces));
}

TEST(LineStairServer, PanelValues) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineStairTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_LineStairTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct IntCase {
        unsigned long id;
        int value, want;
    } const ints[] = {{e_StairCtlType, -1, 2},    {e_StairCtlType, 4, 1},
                      {e_StairCtlPlatf, -1, 3},   {e_StairCtlRail, -1, 4},
                      {e_StairCtlRail, 7, 2},     {e_StairCtlBeam, 2, 2},
                      {e_StairCtlBeam, 3, 0},     {e_LineStairCtlSide, -1, 2},
                      {e_LineStairCtlSide, 4, 1}, {e_LineStairCtl2D3D, 3, 1}};
    for (IntCase const& c : ints) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        int type = e_StepsSteps;
        SetLineStair(inst, e_StairCtlType, &type);
        EXPECT_EQ(SetLineStair(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetLineStair(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetLineStair(inst, c.id)), c.want);
    }
    struct DblCase {
        unsigned long id;
        double value, want;
    } const dbls[] = {// A step of no depth builds no stair: refused, the depth kept.
                      {e_StairCtlStepDepth, -0.2, 0.3},
                      {e_StairCtlThickness, -0.2, 0},
                      {e_StairCtlStepOffset, -0.2, -0.2},
                      {e_LineStairCtlWidth, -1.2, 1.2},
                      {e_StairCtlStepDepth, 0.25, 0.25}};
    for (DblCase const& c : dbls) {
        SCOPED_TRACE(c.id);
        double v = c.value;
        EXPECT_EQ(SetLineStair(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetLineStair(inst, c.id), nullptr);
        EXPECT_DOUBLE_EQ(*static_cast<double*>(GetLineStair(inst, c.id)), c.want);
    }
    // What shows depends on the step kind, the railing and the beams.
    int boxes = e_StepsBox, treads = e_StepsSteps, none = 0, curve = 1, surface = 2, preset = 3;
    int two = 2, one = 1;
    SetLineStair(inst, e_StairCtlType, &boxes);
    for (unsigned long id : {e_StairCtlThickness, e_StairCtlStepOffset, e_StairCtlBeam,
                             e_StairCtlBeamCount, e_StairCtlBeamOffset})
        EXPECT_EQ(GetLineStair(inst, id), nullptr) << id;
    SetLineStair(inst, e_StairCtlType, &treads);
    SetLineStair(inst, e_StairCtlBeam, &none);
    EXPECT_NE(GetLineStair(inst, e_StairCtlBeam), nullptr);
    EXPECT_EQ(GetLineStair(inst, e_StairCtlBeamCount), nullptr);
    SetLineStair(inst, e_StairCtlBeam, &surface);
    SetLineStair(inst, e_StairCtlBeamCount, &one);
    EXPECT_NE(GetLineStair(inst, e_StairCtlBeamCount), nullptr);
    EXPECT_EQ(GetLineStair(inst, e_StairCtlBeamOffset), nullptr);
    SetLineStair(inst, e_StairCtlBeamCount, &two);
    EXPECT_NE(GetLineStair(inst, e_StairCtlBeamOffset), nullptr);
    struct RailCase {
        int rail;
        bool preset, high, low, offset;
    } const rails[] = {{0, false, false, false, false},
                       {1, false, true, false, true},
                       {2, false, true, true, true},
                       {3, true, true, true, true}};
    for (RailCase const& c : rails) {
        int v = c.rail;
        SetLineStair(inst, e_StairCtlRail, &v);
        EXPECT_EQ(GetLineStair(inst, e_StairCtlRailPreset) != nullptr, c.preset) << c.rail;
        EXPECT_EQ(GetLineStair(inst, e_StairCtlRailHigh) != nullptr, c.high) << c.rail;
        EXPECT_EQ(GetLineStair(inst, e_StairCtlRailLow) != nullptr, c.low) << c.rail;
        EXPECT_EQ(GetLineStair(inst, e_StairCtlRailOffset) != nullptr, c.offset) << c.rail;
    }
    SetLineStair(inst, e_StairCtlRail, &preset);
    EXPECT_EQ(*static_cast<int*>(GetLineStair(inst, e_StairCtlRailPreset)), -1);
    SetLineStair(inst, e_StairCtlRail, &curve);
    // In 2D only the step depth, the step snap and the platforms show.
    int flat = 0;
    SetLineStair(inst, e_LineStairCtl2D3D, &flat);
    for (unsigned long id : std::initializer_list<unsigned long>{
             e_StairCtlType, e_StairCtlReduce, e_StairCtlStepHeight, e_StairCtlThickness,
             e_StairCtlStepOffset, e_StairCtlRail, e_StairCtlRailPreset, e_StairCtlRailHigh,
             e_StairCtlRailLow, e_StairCtlRailOffset, e_StairCtlBeam, e_StairCtlBeamCount,
             e_StairCtlBeamOffset, e_CtlGeometryType, e_CtlSidesPerSeg, e_LineStairCtlHeight})
        EXPECT_EQ(GetLineStair(inst, id), nullptr) << id;
    for (unsigned long id : {e_StairCtlStepDepth, e_StairCtlStepSnap, e_StairCtlPlatf})
        EXPECT_NE(GetLineStair(inst, id), nullptr) << id;
    // Ids outside the table take nothing.
    EXPECT_EQ(SetLineStair(inst, 0x8401, &one), VH_XPSET_IGNORED);
    EXPECT_EQ(SetLineStair(inst, 0x8099, &one), VH_XPSET_IGNORED);
    EXPECT_EQ(GetLineStair(inst, 0x8401), nullptr);
    // No chain yet: no point, distance or angle.
    EXPECT_EQ(GetLineStair(inst, e_CtlChainIndex), nullptr);
    EXPECT_EQ(GetLineStair(inst, e_CtlChainDist), nullptr);
    EXPECT_EQ(GetLineStair(inst, e_CtlChainAngle), nullptr);
    r.callbacks->done(r.instance);
}

TEST(LineStairServer, RailsFollowTheStepsAndBeamsRunUnderTheTreads) {
    {
        // Curve rails on both sides, 0.9 above the nosings: from the first step's height to one
        // step above the top.
        ServerHost h;
        StairSettings s;
        s.rail = e_StairRailCurve;
        StairOptions(s);
        StairSetDbl(ServerOptSetTag(Opt::e_Railing, RailingOpt::e_High), 0.9);
        StairSetDbl(ServerOptSetTag(Opt::e_Railing, RailingOpt::e_Offset), 0.0);
        ASSERT_TRUE(SaveOptions(options, g_opt));
        ASSERT_TRUE(h.Run(LineStairRun("top", c_line_stair_chain) + "accept\n"));
        EXPECT_TRUE(ArchClosed(h.Polygons(VH_TYPE_FACE)));
        std::vector<SrvCurve> const rails = h.Curves();
        ASSERT_EQ(rails.size(), 2u);
        std::set<long long> sides;
        for (SrvCurve const& c : rails) {
            ArchBox const b = ArchBounds(c.samples);
            EXPECT_NEAR(b.lo[1], 0.15 + 0.9, 1e-9);
            EXPECT_NEAR(b.hi[1], 11 * 0.15 + 0.9, 1e-9);
            EXPECT_NEAR(b.lo[0], 0, 1e-9);
            EXPECT_NEAR(b.hi[0], 3, 1e-9);
            EXPECT_NEAR(b.lo[2], b.hi[2], 1e-9);
            sides.insert(std::llround(b.lo[2]));
        }
        EXPECT_EQ(sides, (std::set<long long>{0, 1}));
    }
    {
        // Separate treads with one beam under their middle, as faces down to the ground.
        ServerHost h;
        StairSettings s;
        s.type = e_StepsSteps;
        s.beam = e_BeamSurface;
        StairOptions(s);
        ASSERT_TRUE(h.Run(LineStairRun("top", c_line_stair_chain) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        // Ten treads of eight points each; the beam's faces stand in the middle plane z = 0.5.
        int beam = 0;
        for (SrvPolygon const& f : faces) {
            ArchBox const b = ArchBounds(f.corners);
            if (std::fabs(b.lo[2] - 0.5) < 1e-9 && std::fabs(b.hi[2] - 0.5) < 1e-9) {
                ++beam;
                EXPECT_NEAR(b.lo[1], 0, 1e-9);
            }
        }
        EXPECT_GT(beam, 0);
        // The treads themselves: each a closed box of the tread by the thickness.
        std::vector<SrvPolygon> treads;
        for (SrvPolygon const& f : faces)
            if (ArchBounds(f.corners).lo[2] < 0.5 - 1e-9 ||
                ArchBounds(f.corners).hi[2] > 0.5 + 1e-9)
                treads.push_back(f);
        EXPECT_TRUE(ArchClosed(treads));
        EXPECT_NEAR(ArchVolume(treads), 10 * 1.0 * 0.3 * 0.05, 1e-9);
    }
}

TEST(LineStairServer, AnotherVersionIsRefused) {
    st_HostEditTool r{};
    EXPECT_EQ(Activate_w_LineStairTool(5, nullptr, &r, nullptr), VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(r.instance, nullptr);
    EXPECT_EQ(r.callbacks, nullptr);
}

// A step height typed negative turns the chain stair down under the work plane on its next
// build, ten steps of 0.15 along the chain, and a build over the same values leaves it there.
TEST(LineStairServer, AFallingStepHeightTurnsTheStairDownUnderThePlane) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run(LineStairRun("top", c_line_stair_chain)));
    StairExpectTurnedDown(h);
    EXPECT_NEAR(ArchBounds(h.Points()).lo[1], -1.5, 1e-9);
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), LineStairBoxVolume(10, 1.0, 0.3, 0.15), 1e-9);
}

// The options and the panel show the height of the chain stair just built, on the build that
// made it.
TEST(LineStairServer, EachBuildShowsItsHeightAtOnce) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run(LineStairRun("top", c_line_stair_chain)));
    StairExpectEachBuildShown(h);
}

// A slab stair whose first flight is a landing stands on the work plane: nothing of it lies
// under y = 0, the landing being the first tread one rise up.
TEST(LineStairServer, ASlabStandingOnALandingStaysAboveThePlane) {
    ServerHost h;
    StairSettings s;
    s.type = e_StepsSlab;
    s.platf = e_PlatfOdd;
    std::vector<SrvPolygon> faces;
    ASSERT_NO_FATAL_FAILURE(LineStairTurning(h, s, faces));
    std::vector<SrvVec> const pts = h.Points();
    EXPECT_TRUE(StairOnSteps(pts, 0.0, 0.15));
    EXPECT_NEAR(ArchBounds(pts).lo[1], 0.0, 1e-9);
    // The landing: a flat face one rise up over the first flight, 3 by 1.
    std::vector<double> const landings = LineStairFlatFaces(faces, 3.0, 1.0);
    EXPECT_TRUE(std::any_of(landings.begin(), landings.end(),
                            [](double y) { return std::fabs(y - 0.15) < 1e-9; }));
}

namespace {

// The railing options as a railing tool left them with "Extend#1" -1e6, a build it refused: the
// rail's path is cropped away at both ends.
void LineStairRailCroppedAway(ServerHost&) {
    if (double* e = ServerTagDouble(ServerOptSetTag(Opt::e_Railing, RailingOpt::e_RailExtend)))
        *e = -1e6;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The stair built without a railing: faces only, from the ground up to its height.
void LineStairNoRailing(ServerHost& h) {
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_NEAR(b.lo[1], 0, 1e-9);
    EXPECT_GT(b.hi[1], 0.5);
}

} // namespace

// The stairs' preset railing is the railing tool's: with a negative "Extend#1" that leaves its
// rail no path, the stair would stand with a railing of posts and no rail. Nothing is written,
// the user is told once naming the control, as the railing tool tells it; the stair without a
// railing is built next.
TEST(LineStairServer, APresetRailingWhoseRailIsCroppedAwayIsRefusedNamingIt) {
    std::string const told = "The railing's \"Extend#1\" shortens its path to nothing";
    RefusedCase const cases[] = {
        {"line stair", &LineStairRailCroppedAway,
         "activate LineStairTool\nset \"Railing\" 0\n" + ArchClicks("top", c_line_stair_chain),
         "Railing", "3", told, true, "0", &LineStairNoRailing},
        {"spiral stair", &LineStairRailCroppedAway,
         "activate SpiralStairTool\nset \"Railing\" 0\n" +
             ArchClicks("top", {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}}),
         "Railing", "3", told, true, "0", &LineStairNoRailing},
    };
    for (RefusedCase const& c : cases) RefusedExpectUnbuilt(c);
}
