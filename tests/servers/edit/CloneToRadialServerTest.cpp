// The clone-to-radial tool server driven end to end through the stand-in host: an arc drawn with
// the angle tool in the top and the perspective view gets copies of the selected box, NURBS curve
// and NURBS surface at even angles along it, turned with it, with surfaces, tags and vertex-map
// values; rising along the work plane's normal in 3D, shrinking towards the end as a spiral;
// rebuilds, cancel and a second edit; and the panel.

#include "ServerHostKit.h"

#include "CloneToTestKit.h"

#include "objects/clone/RadialClone.h"
#include "servers/edit/CloneToRadialServer.h"
#include "tool/construct/AngleTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

std::string RadActivate(char const* view) {
    return CloneToStart("CloneToRadial", view);
}

// The arc about c of radius r from the x axis a quarter turn towards z.
std::string RadArc(char const* view, SrvVec const& c, double r) {
    return ArchClicks(view, {c, {c[0] + r, c[1], c[2]}, {c[0], c[1], c[2] + r}});
}

// The copy whose pivot (CloneToScenePivot) stands at angle a (from x towards z) on the circle of
// radius r about c, raised by h, turned with the arc: its x axis along the arc's tangent.
XformMap RadAt(SrvVec const& c, double r, double a, double h = 0) {
    SrvVec const pivot = CloneToScenePivot();
    SrvVec const p{c[0] + r * std::cos(a), c[1] + h, c[2] + r * std::sin(a)};
    double const t = a + std::numbers::pi / 2;
    return [=](SrvVec const& q) {
        double const x = q[0] - pivot[0], z = q[2] - pivot[2];
        return SrvVec{p[0] + x * std::cos(t) - z * std::sin(t), q[1] + p[1] - pivot[1],
                      p[2] + x * std::sin(t) + z * std::cos(t)};
    };
}

constexpr double c_rad_quarter = std::numbers::pi / 2;

} // namespace

TEST(CloneToRadialServer, AnArcDrawnInEachViewGetsCopiesAtEvenAngles) {
    SrvVec const c{10, 0, 10};
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        ASSERT_TRUE(h.Run(RadActivate(view.name) + "set \"Count\" 3\n" + RadArc(view.name, c, 5) +
                          "accept\n"));
        XformExpectScene(h, {&XformIdentity, RadAt(c, 5, 0), RadAt(c, 5, c_rad_quarter / 2),
                             RadAt(c, 5, c_rad_quarter)});
        EXPECT_EQ(XformTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

// A count within the million copies whose copies of the scene's selection are past the build
// budget: nothing is copied, the user is told once naming "Count", and 3 then copies.
TEST(CloneToRadialServer, CopiesPastTheBuildBudgetCopyNothingAndSaySoOnce) {
    SrvVec const c{10, 0, 10};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    char const* told = "The product of \"Count\" and the size of the source is too large";
    ASSERT_TRUE(h.Run(RadActivate("top") + "set \"Count\" 300000\n" + RadArc("top", c, 5)));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, told), 1);
    EXPECT_EQ(XformTold(h, c_xform_too_many), 0);
    ASSERT_TRUE(h.Run("set \"Count\" 3\naccept\n"));
    XformExpectScene(h, {&XformIdentity, RadAt(c, 5, 0), RadAt(c, 5, c_rad_quarter / 2),
                         RadAt(c, 5, c_rad_quarter)});
    EXPECT_EQ(XformTold(h, told), 1);
}

TEST(CloneToRadialServer, InThreeDimensionsTheCopiesRiseAndASpiralDrawsThemIn) {
    SrvVec const c{10, 0, 10};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    ASSERT_TRUE(h.Run(RadActivate("top") + "set \"Count\" 3\nset \"\" 1\nset \"Depth\" 4\n" +
                      RadArc("top", c, 5)));
    // The rising rail is a curve through the helix: its copies stand on it to its accuracy,
    // upright (aligned to the work plane), a third of the depth higher each.
    std::vector<SrvPolygon> const curves = h.Polygons(VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 4u);
    for (XformMap const& f :
         {RadAt(c, 5, 0, 0), RadAt(c, 5, c_rad_quarter / 2, 2), RadAt(c, 5, c_rad_quarter, 4)}) {
        std::vector<SrvVec> const want = XformApply(f, c_xform_curve);
        bool found = false;
        for (SrvPolygon const& k : curves)
            found = found || (XformNear(k.corners.front(), want.front(), 1e-3) &&
                              XformNear(k.corners.back(), want.back(), 1e-3));
        EXPECT_TRUE(found) << want.front()[0] << " " << want.front()[1] << " " << want.front()[2];
    }
    std::vector<SrvPolygon> risen;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.surface == "Brick") risen.push_back(f);
    EXPECT_NEAR(std::fabs(ArchVolume(risen)), 4, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    // A spiral in the plane, its radius down to half at the end: the copies' pivots draw in.
    ASSERT_TRUE(h.Run(RadActivate("top") +
                      "set \"\" 0\nset \"Count\" 3\nset \"Spiral\" 1\n"
                      "set \"Radius End\" 0.5\n" +
                      RadArc("top", c, 4) + "accept\n"));
    std::vector<SrvPolygon> bricks;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.surface == "Brick") bricks.push_back(f);
    ASSERT_EQ(bricks.size(), 6u * 4);
    std::vector<double> radii;
    for (std::size_t k = 6; k < bricks.size(); k += 6) {
        std::vector<SrvVec> pts;
        for (std::size_t f = k; f < k + 6; ++f)
            pts.insert(pts.end(), bricks[f].corners.begin(), bricks[f].corners.end());
        ArchBox const b = ArchBounds(pts);
        radii.push_back(std::hypot((b.lo[0] + b.hi[0]) / 2 - c[0], (b.lo[2] + b.hi[2]) / 2 - c[2]));
    }
    // Drawn in by the spiral: three radii, the largest at the start (the radius drawn), more than
    // one unit beyond the smallest.
    std::sort(radii.begin(), radii.end());
    EXPECT_GT(radii[2] - radii[0], 1);
    EXPECT_GT(radii[1], radii[0] + 1e-6);
    EXPECT_LT(radii[1], radii[2] - 1e-6);
}

TEST(CloneToRadialServer, RebuildsCancelAndASecondEdit) {
    SrvVec const c{10, 0, 10};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(RadActivate("top") + "set \"Count\" 3\n" + RadArc("top", c, 5) +
                      "set \"Count\" 5\nset \"Count\" 2\n"));
    XformExpectScene(h, {&XformIdentity, RadAt(c, 5, 0), RadAt(c, 5, c_rad_quarter)});
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // A typed radius and angle move the copies: a half turn of radius 3.
    ASSERT_TRUE(h.Run(RadActivate("top") + "set \"Count\" 2\n" + RadArc("top", c, 5) +
                      "set \"Radius\" 3\nset \"Angle\" \"180deg\"\naccept\n"));
    XformExpectScene(h, {&XformIdentity, RadAt(c, 3, 0), RadAt(c, 3, 2 * c_rad_quarter)});
}

TEST(CloneToRadialServer, ThePanelsBlocksAndItsOwnControls) {
    CloneToPanelHost p("CloneToRadial");
    void* inst = p.inst;
    ASSERT_NE(inst, nullptr);
    CloneToExpectSharedBlocks(inst, &GetRadial, &SetRadial, true, true);
    // The spiral's ends only while it is on.
    EXPECT_EQ(GetRadial(inst, e_CloneRadCtlRadiusEnd), nullptr);
    EXPECT_EQ(GetRadial(inst, e_CloneRadCtlScaleEnd), nullptr);
    XformExpectInts(inst, &GetRadial, &SetRadial,
                    {{e_CloneRadCtlSpiral, 1, 1},
                     {e_CloneRadCtlDepthType, 3, 1},
                     {e_CloneRadCtlSpacing, 0, 0},
                     {e_CloneRadCtlCount, 0, 1},
                     {e_CloneRadCtlCount, 4, 4}});
    EXPECT_NE(GetRadial(inst, e_CloneRadCtlRadiusEnd), nullptr);
    // "Pivot" with 4 copies: the segment angle is the tool's; "Bound": none.
    ASSERT_NE(GetRadial(inst, e_CloneRadCtlAngleSeg), nullptr);
    XformExpectInts(inst, &GetRadial, &SetRadial, {{e_CloneRadCtlSpacing, 1, 1}});
    EXPECT_EQ(GetRadial(inst, e_CloneRadCtlAngleSeg), nullptr);
    EXPECT_EQ(GetRadial(inst, e_CloneToCtlPivotX), nullptr);
    // A negative depth is kept: its sign picks the side.
    double v = -2;
    SetRadial(inst, e_CloneRadCtlDepth, &v);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRadial(inst, e_CloneRadCtlDepth)), -2);
    EXPECT_EQ(CloneToInt(&GetRadial, inst, e_CloneRadCtlDepthType), 1);
}

// The depth type and depth are one value with the radial clone tool's, both ways, from one
// activation to the next; the count here is the rail's and leaves the radial clone's alone.
TEST(CloneToRadialServer, TheDepthIsTheRadialClonesAndTheCountIsNot) {
    SrvVec const c{4, 0, 4};
    auto const radialOpt = [](int tag) { return ServerOptSetTag(Opt::e_RadialClone, tag); };
    ServerHost h;
    XformSegFull(0);
    *ServerTagInt(radialOpt(RadialCloneOpt::e_Count)) = 2;
    *ServerTagInt(radialOpt(RadialCloneOpt::e_DepthType)) = 0;
    *ServerTagDouble(radialOpt(RadialCloneOpt::e_Depth)) = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const radialClone = "activate RadialClone\n" + XformArm("top", c) +
                                    ArchClicks("top", {{c[0], c[1], c[2] + 1}}) + "accept\n";
    // Set here in 3D with a depth of 4 and three copies on the rail, then given up.
    ASSERT_TRUE(h.Run(RadActivate("top") + "set \"Count\" 3\nset \"\" 1\nset \"Depth\" 4\n" +
                      RadArc("top", c, 5) + "cancel\n"));
    // The radial clone turns its own two copies a quarter further each, rising by 4 each.
    ASSERT_TRUE(h.Run(radialClone));
    XformExpectScene(
        h, {&XformIdentity, XformTurn(c, XformDeg(90), 4), XformTurn(c, XformDeg(180), 8)});
    // The reverse: a depth of 2 typed in the radial clone is the depth here at the next
    // activation, still 3D, with the rail's own count of 3.
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    ASSERT_TRUE(h.Run("activate RadialClone\nset \"Depth\" 2\ncancel\n"));
    ASSERT_TRUE(h.Run(RadActivate("top")));
    void* inst = h.host.Tool().Record().instance;
    EXPECT_EQ(CloneToInt(&GetRadial, inst, e_CloneRadCtlDepthType), 1);
    ASSERT_NE(GetRadial(inst, e_CloneRadCtlDepth), nullptr);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRadial(inst, e_CloneRadCtlDepth)), 2);
    EXPECT_EQ(CloneToInt(&GetRadial, inst, e_CloneRadCtlCount), 3);
    // Its copies rise by a half of it each along the rail (on the helix's curve to its
    // accuracy): the bricks' boxes a unit apart upwards.
    ASSERT_TRUE(h.Run(RadArc("top", c, 5) + "accept\n"));
    std::vector<SrvPolygon> bricks;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.surface == "Brick") bricks.push_back(f);
    ASSERT_EQ(bricks.size(), 6u * 4);
    std::vector<double> lows; // of the copies, past the source's six faces
    for (std::size_t k = 6; k < bricks.size(); k += 6) {
        std::vector<SrvVec> pts;
        for (std::size_t f = k; f < k + 6; ++f)
            pts.insert(pts.end(), bricks[f].corners.begin(), bricks[f].corners.end());
        lows.push_back(ArchBounds(pts).lo[1]);
    }
    std::sort(lows.begin(), lows.end());
    for (std::size_t k = 1; k < lows.size(); ++k) EXPECT_NEAR(lows[k], lows[0] + k, 1e-3);
    // Flat again here: the radial clone's copies lie flat at its next activation.
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    ASSERT_TRUE(h.Run(RadActivate("top") + "set \"\" 0\ncancel\n" + radialClone));
    XformExpectScene(h, {&XformIdentity, XformTurn(c, XformDeg(90)), XformTurn(c, XformDeg(180))});
}

// A radius typed that leaves the arc too short for one copy laid out by the gap: nothing is
// copied, the scene stays as it was, and the user is told once, naming the radius and the gap
// with their values and which way to change them; a radius that fits copies again.
TEST(CloneToRadialServer, AnArcTooShortForACopyByTheGapCopiesNothingAndSaysWhyOnce) {
    SrvVec const c{10, 0, 10};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_xform_cube, c_xform_cube_faces);
    h.SelectAll();
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(RadActivate("top") +
                      "set \"\" 0\nset \"Spiral\" 0\nset \"Random\" 0\nset \"Spacing\" 1\n"
                      "set \"Priority\" 1\nset \"Clone Scaling\" 1\nset \"Gap\" 0\n" +
                      RadArc("top", c, 5) + "set \"Radius\" 0.1\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_TRUE(h.Run("set \"Align\" 0\n"));
    EXPECT_EQ(XformTold(h, "Nothing is copied: a copy 1 long does not fit on the arc, "), 1)
        << ::testing::PrintToString(h.host.Reports());
    EXPECT_EQ(XformTold(h, " long at a \"Radius\" of 0.1, with a \"Gap\" of 0. Make \"Radius\" "
                           "larger, or \"Gap\" or \"Scale#1\" smaller."),
              1);
    EXPECT_EQ(XformTold(h, "Nothing is copied"), 1);
    // A quarter turn of radius 5 holds seven unit copies end to end, closed, of their volume.
    ASSERT_TRUE(h.Run("set \"Radius\" 5\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 6u * 9);
    EXPECT_TRUE(ArchClosed(faces));
}
