// The rectangle stair tool server driven end to end through the stand-in host: rectangles
// dragged in the top and the perspective view built as one closed flight filling the rectangle,
// of the volume and height its steps give; a rectangle without width, typed sizes, the 2D
// outlines, the layer read only when it changed, rebuilds, cancel and a second edit; and its
// panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "StairTestKit.h"
#include "options/RectObjOpt.h"
#include "options/RectToolSize.h"
#include "servers/arch/RectStairServer.h"

namespace {

// Corner to corner: 2 along x by 1 along z.
SrvVec const c_rect_stair_from{-1, 0, 0.5};
SrvVec const c_rect_stair_to{1, 0, 1.5};

std::string RectStairDrag(char const* view, SrvVec const& a, SrvVec const& b) {
    return "drag " + std::string(view) + " " + SrvAt(a) + " to " + SrvAt(b) + " steps 4\n";
}

void RectStairOptions(StairSettings const& s) {
    StairSetInt(StairStairsTag(StairsOpt::e_RectMode), 1); // by corners
    StairSetInt(StairStairsTag(StairsOpt::e_OrientHV), 0);
    StairOptions(s);
}

// A straight box stair over a plan of area a, n steps of height h, volume a h (n + 1) / 2:
// the mean of its step blocks' heights over the whole plan.
void RectStairCheck(ServerHost& h, double area, double lo0, double hi0, double lo2, double hi2) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    std::vector<SrvVec> const pts = h.Points();
    EXPECT_TRUE(StairPointsShared(pts));
    EXPECT_TRUE(StairOnSteps(pts, 0.0, 0.15));
    ArchBox const b = ArchBounds(pts);
    double const height = b.hi[1];
    EXPECT_GT(height, 0.15 * 2);
    EXPECT_NEAR(ArchVolume(faces), area * (height + 0.15) / 2, 1e-9);
    EXPECT_NEAR(b.lo[0], lo0, 1e-9);
    EXPECT_NEAR(b.hi[0], hi0, 1e-9);
    EXPECT_NEAR(b.lo[1], 0, 1e-9);
    EXPECT_NEAR(b.lo[2], lo2, 1e-9);
    EXPECT_NEAR(b.hi[2], hi2, 1e-9);
}

} // namespace

TEST(RectStairServer, ARectangleDraggedInEachViewIsOneClosedFlight) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        RectStairOptions({});
        std::string const pre = std::string(v.name) == "perspective" ? c_srv_calibrate : "";
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleStairTool\n" + pre +
                          RectStairDrag(v.name, c_rect_stair_from, c_rect_stair_to) + "accept\n"));
        RectStairCheck(h, 2.0, -1, 1, 0.5, 1.5);
        EXPECT_TRUE(h.FreePoints().empty());
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(RectStairServer, ARectangleWithoutWidthBuildsNothing) {
    ServerHost h;
    RectStairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleStairTool\n" +
                      RectStairDrag("top", {-1, 0, 1}, {1, 0, 1}) + "accept\n"));
    EXPECT_TRUE(h.Polygons().empty());
    EXPECT_TRUE(h.Points().empty());
}

TEST(RectStairServer, TypedSizesAndHeightsRebuildTheStair) {
    ServerHost h;
    RectStairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleStairTool\n" +
                      RectStairDrag("top", c_rect_stair_from, c_rect_stair_to)));
    // The width and the length go into the rectangle's size.
    ASSERT_TRUE(h.Run("set \"Width\" 3\nset \"Length\" 2\n"));
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_NEAR(b.hi[0] - b.lo[0], 3, 1e-9);
    EXPECT_NEAR(b.hi[2] - b.lo[2], 2, 1e-9);
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), 6 * (b.hi[1] + 0.15) / 2, 1e-9);
    // A typed height is kept: the steps share it.
    ASSERT_TRUE(h.Run("set \"Height\" 2.4\n"));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 2.4, 1e-9);
    double const step = StairOptDbl(StairStepsTag(StepsOpt::e_StepHeight));
    double const n = 2.4 / step;
    EXPECT_NEAR(n, std::round(n), 1e-9);
    EXPECT_TRUE(StairOnSteps(h.Points(), 0.0, step));
    // A typed step height gives the height back to the steps.
    ASSERT_TRUE(h.Run("set \"Step Height\" 0.1\naccept\n"));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], std::round(n) * 0.1, 1e-9);
    EXPECT_TRUE(ArchClosed(h.Polygons(VH_TYPE_FACE)));
}

TEST(RectStairServer, In2DTheOutlinesAreCurvesOnTheGround) {
    ServerHost h;
    StairSettings s;
    s.heightType = 0;
    RectStairOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleStairTool\n" +
                      RectStairDrag("top", c_rect_stair_from, c_rect_stair_to) + "accept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_FALSE(curves.empty());
    for (SrvCurve const& c : curves)
        for (SrvVec const& p : c.samples) {
            EXPECT_NEAR(p[1], 0, 1e-9);
            EXPECT_GE(p[0], -1 - 1e-9);
            EXPECT_LE(p[0], 1 + 1e-9);
            EXPECT_GE(p[2], 0.5 - 1e-9);
            EXPECT_LE(p[2], 1.5 + 1e-9);
        }
}

TEST(RectStairServer, RebuildsCancelTheLayerReadAndASecondEdit) {
    ServerHost h;
    RectStairOptions({});
    // An empty layer is read again on every build; one that holds something only when it
    // changed.
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{5, 0, 5}, {6, 0, 5}, {6, 0, 6}}, {{0, 1, 2}});
    ASSERT_TRUE(h.Run("activate RectangleStairTool\n" +
                      RectStairDrag("top", c_rect_stair_from, c_rect_stair_to)));
    double const one = ArchVolume(h.Polygons(VH_TYPE_FACE));
    EXPECT_GT(one, 0);
    h.host.Log().Clear();
    // A rebuild undoes the last one first: the layer is as read, and it is not read again.
    ASSERT_TRUE(h.Run("set \"Show Dimension\" 1\n"));
    EXPECT_EQ(StairReads(h), 0u);
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), one, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(h.Polygons().size(), 1u);
    ASSERT_TRUE(h.Run(RectStairDrag("top", c_rect_stair_from, c_rect_stair_to) + "accept\n"));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(RectStairDrag("top", {-3, 0, -2}, {-1, 0, -1}) + "accept\n"));
    EXPECT_GT(StairReads(h), 0u);
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    // The triangle is no part of the stairs.
    faces.erase(std::remove_if(faces.begin(), faces.end(),
                               [](SrvPolygon const& f) { return f.corners.size() == 3; }),
                faces.end());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), 2 * one, 1e-9);
}

TEST(RectStairServer, PanelValues) {
    ServerHost h;
    RectStairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleStairTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_RectangleStairTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct IntCase {
        unsigned long id;
        int value, want;
    } const ints[] = {{e_RectStairCtlMode, -1, 2},
                      {e_RectStairCtlMode, 4, 1},
                      {e_RectStairCtl2D3D, -1, 1},
                      {e_StairCtlType, 5, 2},
                      {e_RectStairCtlShowDim, 3, 1}};
    for (IntCase const& c : ints) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetRectangleStair(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetRectangleStair(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetRectangleStair(inst, c.id)), c.want);
    }
    // The widths go into the options' rectangle size.
    double w = 2.5;
    EXPECT_EQ(SetRectangleStair(inst, e_RectStairCtlWidth, &w), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRectangleStair(inst, e_RectStairCtlWidth)), 2.5);
    Tag* size = ServerOptTag(Opt::e_RectSize);
    ASSERT_NE(size, nullptr);
    auto* cell = static_cast<RectToolSize*>(size->GetM());
    EXPECT_DOUBLE_EQ(static_cast<DblCell const*>(cell->TagC(RectToolSize::e_X).Get())->Val(), 2.5);
    // The preset pop-up shows no entry chosen, also after a choice; its names are listed.
    int zero = 0;
    EXPECT_EQ(*static_cast<int*>(GetRectangleStair(inst, e_CtlSizePreset)), -1);
    int const count = rectstarsize_popupcount(nullptr);
    EXPECT_GE(count, 0);
    EXPECT_EQ(rectstarsize_popupname(nullptr, -1), nullptr);
    EXPECT_EQ(rectstarsize_popupname(nullptr, count), nullptr);
    EXPECT_EQ(SetRectangleStair(inst, e_CtlSizePreset, &zero), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetRectangleStair(inst, e_CtlSizePreset)), -1);
    // No "Platforms" here; in 2D the height and the solid's controls show nothing.
    EXPECT_EQ(SetRectangleStair(inst, e_StairCtlPlatf, &zero), VH_XPSET_IGNORED);
    EXPECT_EQ(GetRectangleStair(inst, e_StairCtlPlatf), nullptr);
    SetRectangleStair(inst, e_RectStairCtl2D3D, &zero);
    EXPECT_EQ(GetRectangleStair(inst, e_RectStairCtlHeight), nullptr);
    EXPECT_EQ(GetRectangleStair(inst, e_StairCtlStepHeight), nullptr);
    EXPECT_EQ(GetRectangleStair(inst, e_StairCtlRail), nullptr);
    EXPECT_NE(GetRectangleStair(inst, e_StairCtlStepDepth), nullptr);
    r.callbacks->done(r.instance);
}

// A second drag before the accept, away from the first flight's handles, draws a second flight;
// the first stays as it was built.
TEST(RectStairServer, ASecondDragAwayFromTheHandlesDrawsASecondFlightAndKeepsTheFirst) {
    ServerHost h;
    RectStairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleStairTool\n" +
                      RectStairDrag("top", c_rect_stair_from, c_rect_stair_to)));
    std::vector<SrvPolygon> const first = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(first.empty());
    double const v1 = ArchVolume(first);
    // The same plan moved by (4, 0, -3).
    SrvVec const a{c_rect_stair_from[0] + 4, 0, c_rect_stair_from[2] - 3};
    SrvVec const b{c_rect_stair_to[0] + 4, 0, c_rect_stair_to[2] - 3};
    ASSERT_TRUE(h.Run(RectStairDrag("top", a, b) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 2 * first.size());
    std::vector<SrvPolygon> const one(faces.begin(), faces.begin() + long(first.size()));
    std::vector<SrvPolygon> const two(faces.begin() + long(first.size()), faces.end());
    EXPECT_TRUE(ArchClosed(one));
    EXPECT_TRUE(ArchClosed(two));
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(one[i].corners, first[i].corners);
    EXPECT_NEAR(ArchVolume(two), v1, 1e-9);
    ArchBox const box = ArchBounds(two);
    EXPECT_NEAR(box.lo[0], 3, 1e-9);
    EXPECT_NEAR(box.hi[0], 5, 1e-9);
    EXPECT_NEAR(box.lo[2], -2.5, 1e-9);
    EXPECT_NEAR(box.hi[2], -1.5, 1e-9);
}

// A height typed before the drag is the height of the flight: the steps share it. A step height
// typed afterwards gives the height back to the steps.
TEST(RectStairServer, AHeightTypedBeforeTheDragIsTheFlightsHeight) {
    ServerHost h;
    RectStairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleStairTool\nset \"Height\" 2\n" +
                      RectStairDrag("top", c_rect_stair_from, c_rect_stair_to)));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 2.0, 1e-9);
    double const step = StairOptDbl(StairStepsTag(StepsOpt::e_StepHeight));
    EXPECT_TRUE(StairOnSteps(h.Points(), 0.0, step));
    EXPECT_GT(step, 0.15);
    ASSERT_TRUE(h.Run("accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 2.0, 1e-9);
    ASSERT_TRUE(
        h.Run("cancel\nnew\nlayers 1\nactivate RectangleStairTool\nset \"Step Height\" 0.2\n" +
              RectStairDrag("top", c_rect_stair_from, c_rect_stair_to)));
    EXPECT_TRUE(StairOnSteps(h.Points(), 0.0, 0.2));
}

// A step height typed negative turns the drawn flight down under the work plane on its next
// build, and a build over the same values leaves it there.
TEST(RectStairServer, AFallingStepHeightTurnsTheFlightDownUnderThePlane) {
    ServerHost h;
    RectStairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleStairTool\n" +
                      RectStairDrag("top", c_rect_stair_from, c_rect_stair_to)));
    StairExpectTurnedDown(h);
    // Still the rectangle's plan.
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_NEAR(b.lo[0], -1, 1e-9);
    EXPECT_NEAR(b.hi[0], 1, 1e-9);
    EXPECT_NEAR(b.lo[2], 0.5, 1e-9);
    EXPECT_NEAR(b.hi[2], 1.5, 1e-9);
}

// The options and the panel show the height of the flight just built, on the build that made it.
TEST(RectStairServer, EachBuildShowsItsHeightAtOnce) {
    ServerHost h;
    RectStairOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleStairTool\n" +
                      RectStairDrag("top", c_rect_stair_from, c_rect_stair_to)));
    StairExpectEachBuildShown(h);
}
