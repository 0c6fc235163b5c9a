// The edge-to-stair tool server driven end to end through the stand-in host: edges of the layer
// picked in the top and the perspective view built as a closed flight between them, of the
// height measured or typed; the ground axis, one pick, rebuilds that replace the stair, a kept
// result, cancel and a second edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "NurbsPolHost.h"
#include "RefusalKit.h"
#include "SimMeshText.h"
#include "SimTool.h"
#include "StairTestKit.h"
#include "options/GlobalOpt.h"
#include "servers/arch/EdgToStairServer.h"
#include "tool/Zone.h"

#include <algorithm>
#include <cmath>

namespace {

// Two edges 2 long, 3 apart along z, the second 1.5 higher.
void EdgStairEdges(ServerHost& h) {
    h.AddPolyLine({{0, 0, 0}, {2, 0, 0}});
    h.AddPolyLine({{0, 1.5, 3}, {2, 1.5, 3}});
}

std::string EdgStairPicks(char const* view) {
    return ArchClicks(view, {{1, 0, 0}, {1, 1.5, 3}});
}

// The ground axis the options hold ("PortAxis").
void EdgStairAxis(int axis) {
    Tag* global = ServerOptTag(Opt::e_Global);
    auto* g = static_cast<HCell*>(global->GetM());
    auto* set = static_cast<HCell*>(g->TagM(GlobalOpt::e_PickPortAxis).GetM());
    StairSetInt(static_cast<Tag*>(&set->TagM(0)), axis);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The two edges picked in the top view, the height measured.
void EdgStairPicked(ServerHost& h) {
    StairSettings s;
    s.autoHeight = 1;
    StairOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    EdgStairEdges(h);
    ASSERT_TRUE(h.Run("activate EdgToStair\n" + EdgStairPicks("top")));
}

// Ten box steps 2 wide and 0.3 deep sharing a height of 1.5.
constexpr double c_edg_stair_volume = 2 * 0.3 * 0.15 * 55;

void EdgStairCheck(ServerHost& h, double volume) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), volume, 1e-9);
}

} // namespace

TEST(EdgToStairServer, TwoPickedEdgesGiveAClosedFlightOfTheMeasuredHeight) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        StairSettings s;
        s.autoHeight = 1;
        StairOptions(s);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        EdgStairEdges(h);
        std::string const pre = std::string(v.name) == "perspective" ? c_srv_calibrate : "";
        ASSERT_TRUE(h.Run("activate EdgToStair\n" + pre + EdgStairPicks(v.name) + "accept\n"));
        EdgStairCheck(h, c_edg_stair_volume);
        // The stair's own points, the edges' four left out (the stair's corners lie on them).
        std::vector<SrvVec> pts = h.Points();
        for (SrvVec const& e :
             {SrvVec{0, 0, 0}, SrvVec{2, 0, 0}, SrvVec{0, 1.5, 3}, SrvVec{2, 1.5, 3}})
            if (auto it = std::find(pts.begin(), pts.end(), e); it != pts.end()) pts.erase(it);
        EXPECT_TRUE(StairPointsShared(pts));
        EXPECT_TRUE(StairOnSteps(pts, 0.0, 0.15));
        // From the first edge up to the second: the height is kept, the steps share it.
        ArchBox const b = ArchBounds(pts);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.lo[k], 0, 1e-9) << k;
        EXPECT_NEAR(b.hi[0], 2, 1e-9);
        EXPECT_NEAR(b.hi[1], 1.5, 1e-9);
        EXPECT_NEAR(b.hi[2], 3, 1e-9);
        EXPECT_NEAR(StairOptDbl(StairStepsTag(StepsOpt::e_StepHeight)), 0.15, 1e-12);
        EXPECT_TRUE(StairStairsInt(StairsOpt::e_ForceHeight) != 0);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

// An edge that gives no outline on the ground (a NURBS pipe's edge) picked between two edges is
// left out: the stair runs from the first edge to the last, as if only those two were picked.
TEST(EdgToStairServer, APickWithoutAnOutlineBetweenTwoEdgesIsLeftOut) {
    ServerHost h;
    StairSettings s;
    s.autoHeight = 1;
    StairOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    EdgStairEdges(h);
    ASSERT_TRUE(h.Run("activate PipeTool\nset \"Geometry Type\" 1\n" +
                      ArchClicks("top", {{0, 0, 1.5}, {2, 0, 1.5}}) + "accept\n"));
    std::vector<SrvPolygon> const pipe = h.Polygons(VH_TYPE_FACE);
    ASSERT_TRUE(h.Run("activate EdgToStair\n" +
                      ArchClicks("top", {{1, 0, 0}, {1, 0, 1.55}, {1, 1.5, 3}}) + "accept\n"));
    // The stair's faces: those the pipe did not have.
    std::vector<SrvPolygon> stair;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) {
        bool const old = std::any_of(pipe.begin(), pipe.end(),
                                     [&](SrvPolygon const& p) { return p.corners == f.corners; });
        if (!old) stair.push_back(f);
    }
    ASSERT_FALSE(stair.empty());
    EXPECT_TRUE(ArchClosed(stair));
    EXPECT_NEAR(ArchVolume(stair), c_edg_stair_volume, 1e-9);
    std::vector<SrvVec> pts;
    for (SrvPolygon const& f : stair) pts.insert(pts.end(), f.corners.begin(), f.corners.end());
    ArchBox const b = ArchBounds(pts);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.lo[k], 0, 1e-9) << k;
    EXPECT_NEAR(b.hi[0], 2, 1e-9);
    EXPECT_NEAR(b.hi[1], 1.5, 1e-9);
    EXPECT_NEAR(b.hi[2], 3, 1e-9);
}

// A curve of the layer that joins two ends of the picked edges is the stair's side there, drawn
// either way round; the other side, joined by nothing, is straight.
TEST(EdgToStairServer, ACurveJoiningTheEdgesEndsIsTheSide) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        ServerHost h;
        StairSettings s;
        s.autoHeight = 1;
        StairOptions(s);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        EdgStairEdges(h);
        // An arc on the ground through (-1, 0, 1.5), from one start of the edges to the other as
        // the top view sees them.
        std::vector<SrvVec> arc = {{0, 0, 0}, {0, 0, 3}};
        if (reversed) std::reverse(arc.begin(), arc.end());
        arc.push_back({-1, 0, 1.5});
        ASSERT_TRUE(
            h.Run("activate ArcTool\nset \"Mode\" 0\n" + ArchClicks("top", arc) + "accept\n"));
        ASSERT_TRUE(h.Run("activate EdgToStair\n" + EdgStairPicks("top") + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        std::vector<SrvVec> pts;
        for (SrvPolygon const& f : faces) pts.insert(pts.end(), f.corners.begin(), f.corners.end());
        ArchBox const b = ArchBounds(pts);
        // The left side bows out to the curve's middle; the right one stays at x = 2.
        EXPECT_LT(b.lo[0], -0.2);
        EXPECT_GE(b.lo[0], -1 - 1e-9);
        EXPECT_NEAR(b.hi[0], 2, 1e-9);
        EXPECT_GT(ArchVolume(faces), c_edg_stair_volume);
    }
}

TEST(EdgToStairServer, OnePickBuildsNothing) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    EdgStairEdges(h);
    std::size_t const before = h.Points().size();
    ASSERT_TRUE(h.Run("activate EdgToStair\n" + ArchClicks("top", {{1, 0, 0}}) + "accept\n"));
    EXPECT_EQ(h.Points().size(), before);
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
}

TEST(EdgToStairServer, ATypedStepHeightTurnsTheMeasuredHeightOff) {
    ServerHost h;
    ASSERT_NO_FATAL_FAILURE(EdgStairPicked(h));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 1.5, 1e-9);
    // The steps' height gives the height now: ten steps of 0.2.
    ASSERT_TRUE(h.Run("set \"Step Height\" 0.2\n"));
    EXPECT_FALSE(StairStairsInt(StairsOpt::e_AutoHeight));
    EXPECT_FALSE(StairStairsInt(StairsOpt::e_ForceHeight));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 2.0, 1e-9);
    EdgStairCheck(h, 2 * 0.3 * 0.2 * 55);
    // Measuring again brings the height back to the edges'.
    ASSERT_TRUE(h.Run("set \"Auto Edge Height\" 1\n"));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 1.5, 1e-9);
    EdgStairCheck(h, c_edg_stair_volume);
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(EdgToStairServer, TheGroundAxisIsFoldedIntoTheSixViews) {
    // A stored axis of 7 names no view: it is taken as 7 mod 6 = 1, the top view.
    for (int axis : {1, 7}) {
        SCOPED_TRACE(axis);
        ServerHost h;
        StairSettings s;
        s.autoHeight = 1;
        StairOptions(s);
        EdgStairAxis(axis);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        EdgStairEdges(h);
        ASSERT_TRUE(h.Run("activate EdgToStair\n" + EdgStairPicks("top") + "accept\n"));
        EdgStairCheck(h, c_edg_stair_volume);
        EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 1.5, 1e-9);
    }
    // Another view: the height is measured along its axis, and "Geometry Type" stays.
    ServerHost h;
    StairSettings s;
    s.autoHeight = 1;
    s.polygonsNurbs = 1;
    StairOptions(s);
    EdgStairAxis(1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    EdgStairEdges(h);
    ASSERT_TRUE(
        h.Run("activate EdgToStair\n" + EdgStairPicks("top") + "set \"Ground Viewport\" 2\n"));
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs)), 1);
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_GT(b.hi[1] - b.lo[1], 0);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(EdgToStairServer, RebuildsReplaceTheStairAndAKeptResultCancelAndASecondEdit) {
    ServerHost h;
    StairSettings s;
    s.autoHeight = 1;
    StairOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    EdgStairEdges(h);
    h.AddPolyLine({{5, 0, 0}, {7, 0, 0}});
    h.AddPolyLine({{5, 1.5, 3}, {7, 1.5, 3}});
    ASSERT_TRUE(h.Run("activate EdgToStair\n" + EdgStairPicks("top")));
    h.host.Log().Clear();
    // Each rebuild undoes the last one, within one edit: one stair, the layer not read again.
    ASSERT_TRUE(h.Run("set \"Show Dimension\" 0\nset \"Reduce\" 0\n"));
    EXPECT_EQ(StairReads(h), 0u);
    EdgStairCheck(h, c_edg_stair_volume);
    // Dropping the edit leaves nothing.
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    // A press with the alternate button keeps the stair and builds it again into a new edit,
    // picking nothing.
    ASSERT_TRUE(h.Run(EdgStairPicks("top") + "click top " + SrvAt({1, 0, 1.5}) + " alternate\n"));
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), 2 * c_edg_stair_volume, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), c_edg_stair_volume, 1e-9);
    // A second edit, on the other two edges, through the operation of its own edit.
    ASSERT_TRUE(h.Run(ArchClicks("top", {{6, 0, 0}, {6, 1.5, 3}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_NEAR(ArchVolume(faces), 2 * c_edg_stair_volume, 1e-9);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[0], 7, 1e-9);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(EdgToStairServer, ADragWithTheAlternateButtonMovesNothing) {
    ServerHost h;
    ASSERT_NO_FATAL_FAILURE(EdgStairPicked(h));
    std::vector<SrvVec> const before = h.Points();
    // A press with the alternate button keeps the stair; its drag moves no pick or handle.
    ASSERT_TRUE(h.Run("drag top " + SrvAt({1, 1.5, 3}) + " to " + SrvAt({1, 1.5, 5}) +
                      " alternate\ncancel\n"));
    EXPECT_EQ(h.Points().size(), before.size());
    EdgStairCheck(h, c_edg_stair_volume);
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_NEAR(b.hi[2], 3, 1e-9);
    EXPECT_NEAR(b.hi[1], 1.5, 1e-9);
}

TEST(EdgToStairServer, PanelValues) {
    ServerHost h;
    StairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate EdgToStair\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_EdgToStairTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    // Before a pick there is no total height, and a typed one is not taken anywhere.
    double height = 2.0;
    EXPECT_EQ(GetEdgToStair(inst, e_EdgToStairCtlHeight), nullptr);
    EXPECT_EQ(SetEdgToStair(inst, e_EdgToStairCtlHeight, &height), VH_XPSET_REFRESH);
    EXPECT_EQ(GetEdgToStair(inst, e_EdgToStairCtlHeight), nullptr);
    struct IntCase {
        unsigned long id;
        int value, want;
    } const ints[] = {{e_CtlViewport, 2, 2},          {e_EdgToStairCtlAuto, 1, 1},
                      {e_EdgToStairCtlAuto, 0, 0},    {e_EdgToStairCtlShowDim, 0, 0},
                      {e_EdgToStairCtlShowDim, 5, 1}, {e_CtlGeometryType, 3, 1},
                      {e_StairCtlRail, -1, 4}};
    for (IntCase const& c : ints) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetEdgToStair(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetEdgToStair(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetEdgToStair(inst, c.id)), c.want);
    }
    // No step snap and no platforms on this panel.
    int one = 1;
    for (unsigned long id : {e_StairCtlStepSnap, e_StairCtlPlatf}) {
        EXPECT_EQ(SetEdgToStair(inst, id, &one), VH_XPSET_IGNORED) << id;
        EXPECT_EQ(GetEdgToStair(inst, id), nullptr) << id;
    }
    EXPECT_EQ(SetEdgToStair(inst, 0x8401, &one), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

// The height a build writes into the last pick shows in "Total Height" on the build that wrote
// it: the measured height, ten steps of a typed step height, and a falling step height's stair
// that goes down from the first edge.
TEST(EdgToStairServer, TheTotalHeightShowsTheStairJustBuilt) {
    ServerHost h;
    ASSERT_NO_FATAL_FAILURE(EdgStairPicked(h));
    StairExpectBuiltShown(h, "Total Height", false);
    EXPECT_NEAR(StairPanelShown("Total Height"), 1.5, 1e-9);
    ASSERT_TRUE(h.Run("set \"Step Height\" 0.2\n"));
    StairExpectBuiltShown(h, "Total Height", false);
    EXPECT_NEAR(StairPanelShown("Total Height"), 2.0, 1e-9);
    ASSERT_TRUE(h.Run("set \"Step Height\" -0.15\n"));
    StairExpectBuiltShown(h, "Total Height", false);
    EXPECT_NEAR(StairPanelShown("Total Height"), -1.5, 1e-9);
}

// Two edges meeting at a corner as the top view sees them (a V, the second 1.5 higher), the
// second drawn either way: its ends are paired with the first's by nearness, so that the flight
// fills the V's triangle (4 across, 1 deep) and every tread has area, not a bow-tie.
TEST(EdgToStairServer, EdgesMeetingAtACornerArePairedByNearnessDrawnEitherWay) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        ServerHost h;
        StairSettings s;
        s.autoHeight = 1;
        StairOptions(s);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{-2, 0, 1}, {0, 0, 0}});
        std::vector<SrvVec> second = {{0, 1.5, 0}, {2, 1.5, 1}};
        if (reversed) std::reverse(second.begin(), second.end());
        h.AddPolyLine(second);
        ASSERT_TRUE(h.Run("activate EdgToStair\n" +
                          ArchClicks("top", {{-1, 0, 0.5}, {1, 1.5, 0.5}}) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_GT(ArchVolume(faces), 0.1);
        // The treads, facing up, cover the triangle once: a bow-tie's signed area falls short.
        double treads = 0;
        for (SrvPolygon const& f : faces) {
            SrvVec const n = ArchNormal(f);
            if (n[1] > 1e-12 && std::hypot(n[0], n[2]) < 1e-9 * n[1])
                treads += std::fabs(SrvGroundArea(f.corners));
        }
        EXPECT_NEAR(treads, 2.0, 1e-9);
        ArchBox const b = ArchBounds(faces);
        EXPECT_NEAR(b.lo[0], -2, 1e-9);
        EXPECT_NEAR(b.hi[0], 2, 1e-9);
        EXPECT_NEAR(b.hi[1], 1.5, 1e-9);
    }
}

// A NURBS surface's edge picked first gives the stair no edge on the ground to start from:
// nothing is built, the tool says why once however often it builds again, and the picks are
// kept, so that the edit goes on from them.
TEST(EdgToStairServer, ASurfaceEdgePickedFirstBuildsNothingAndSaysWhyOnce) {
    ServerHost h;
    StairSettings s;
    s.autoHeight = 1;
    StairOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A flat patch whose edge lies where the first edge of the other tests lies.
    NurbsPolGrid g;
    g.nu = g.nv = 2;
    g.knotsU = g.knotsV = {0, 0, 1, 1};
    g.pts = {{0, 0, -1}, {2, 0, -1}, {0, 0, 0}, {2, 0, 0}};
    NurbsPolAddGrid(h.Mesh(), h.Object(), g);
    h.AddPolyLine({{0, 1.5, 3}, {2, 1.5, 3}});
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run("activate EdgToStair\n" + EdgStairPicks("top") + "set \"Total Height\" 2\n"));
    auto* d = static_cast<st_EdgToStairData*>(h.host.Tool().Record().instance);
    ASSERT_NE(d, nullptr);
    Container<Zone>* zones = EdgToStairZones(*d);
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(zones->Length(), 2) << "the picks are kept";
    int told = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find(c_edg_stair_no_first_edge) != std::string::npos) ++told;
    EXPECT_EQ(told, 1) << "said once, however often it built";
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
}

// Separate treads with beams under them, between two edges that meet at a corner (the flight
// narrows to a point on one side), either edge picked first: where the steps' backs end in that
// point the beam climbs straight up, and writes no wall there, as it has no area. The beams'
// walls stand on the ground under the treads' sides, each with area, and the treads are closed
// solids covering the flight's triangle once.
TEST(EdgToStairServer, BeamsUnderAFlightThatNarrowsToAPointWriteNoFaceOfNoArea) {
    for (bool firstLeft : {true, false})
        for (int count : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(firstLeft) + " " + std::to_string(count));
            ServerHost h;
            StairSettings s;
            s.autoHeight = 1;
            s.type = e_StepsSteps;
            s.beam = e_BeamSurface;
            s.beamCount = count;
            StairOptions(s);
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            h.AddPolyLine({{-2, 0, 1}, {0, 0, 0}});
            h.AddPolyLine({{0, 1.5, 0}, {2, 1.5, 1}});
            std::vector<SrvVec> picks = {{-1, 0, 0.5}, {1, 1.5, 0.5}};
            if (!firstLeft) std::reverse(picks.begin(), picks.end());
            ASSERT_TRUE(h.Run("activate EdgToStair\n" + ArchClicks("top", picks) + "accept\n"));
            std::vector<SrvPolygon> treads, beams;
            for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) {
                EXPECT_FALSE(RefusedFaceFlat(f)) << f.corners.size();
                SrvVec const n = ArchNormal(f);
                (std::fabs(n[1]) < 1e-9 * std::hypot(n[0], n[2]) && ArchHeights(f).first < 1e-9
                     ? beams
                     : treads)
                    .push_back(f);
            }
            ASSERT_FALSE(beams.empty());
            EXPECT_TRUE(ArchClosed(treads));
            double top = 0;
            for (SrvPolygon const& f : treads) {
                SrvVec const n = ArchNormal(f);
                if (n[1] > 1e-12 && std::hypot(n[0], n[2]) < 1e-9 * n[1])
                    top += std::fabs(SrvGroundArea(f.corners));
            }
            EXPECT_NEAR(top, 2.0, 1e-9);
        }
}
