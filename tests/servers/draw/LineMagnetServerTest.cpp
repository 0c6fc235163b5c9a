// The line magnet tool server driven end to end through the stand-in host: a line drawn in the
// top and the perspective view pulls the points of the selected faces that lie within the
// threshold of its vertical plane onto that plane, in place; rebuilds undo the build before,
// cancel leaves the layer as it was, other polygons and unselected faces keep their points; its
// capture band and the marks of the moved points; its panel.

#include "ServerHostKit.h"

#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimView.h"

#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/draw/LineMagnetServer.h"
#include "servers/draw/UcsServerKit.h"

#include <algorithm>

namespace {

// The line along Z through x = 0 on the ground: its vertical plane is x = 0.
SrvVec const c_lm_from{0, 0, -5}, c_lm_to{0, 0, 5};

std::string LmLine(char const* view) {
    return std::string("click ") + view + " " + SrvAt(c_lm_from) + "\nclick " + view + " " +
           SrvAt(c_lm_to) + "\n";
}

// A selected face whose corners lie 0.3, 0.6, 0.5 and -0.4 from the plane x = 0.
std::vector<SrvVec> const c_lm_face{{0.3, 0, -1}, {0.6, 0, 1}, {0.5, 1, 1}, {-0.4, 1, -1}};

void LmSetThreshold(double t) {
    ServerPrimLegSetDouble(c_off_line_magnet_dist, t);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The x of each corner of the first face, in corner order.
std::vector<double> LmFaceX(ServerHost& h) {
    std::vector<double> out;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE)) {
        for (SrvVec const& c : p.corners) out.push_back(c[0]);
        break;
    }
    return out;
}

void LmExpectX(ServerHost& h, std::vector<double> const& want, double tol = 1e-9) {
    std::vector<double> const x = LmFaceX(h);
    ASSERT_EQ(x.size(), want.size());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], want[i], tol) << "corner " << i;
}

void LmAddSelectedFace(ServerHost& h, std::vector<SrvVec> const& corners) {
    h.AddPolygon(VH_TYPE_FACE, corners);
    h.SelectAll();
}

} // namespace

TEST(LineMagnetServer, ALineInEachViewPullsTheNearPointsOntoItsPlane) {
    // The top view places the line exactly; in perspective its ends come from the clicked pixels
    // (a thousandth off at most), so the point on the band's edge is left to the top view.
    struct Case {
        SrvView view;
        std::vector<SrvVec> face;
        std::vector<double> x; // of the corners afterwards
        double tol;
    } const cases[] = {{c_srv_views[0], c_lm_face, {0, 0.6, 0.5, 0}, 1e-9},
                       {c_srv_views[1],
                        {{0.3, 0, -1}, {0.6, 0, 1}, {0.7, 1, 1}, {-0.4, 1, -1}},
                        {0, 0.6, 0.7, 0},
                        1e-3}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        LmSetThreshold(0.5);
        LmAddSelectedFace(h, c.face);
        ASSERT_TRUE(h.Run("activate LineMagnetTool\n" + c_srv_calibrate + LmLine(c.view.name)));
        // 0.3 and -0.4 are pulled onto x = 0; 0.6 and 0.7 are outside, and 0.5, exactly at the
        // threshold, stays.
        LmExpectX(h, c.x, c.tol);
        ASSERT_TRUE(h.Run("accept\n"));
        LmExpectX(h, c.x, c.tol);
        // Only x changed: each point moved along the plane's normal.
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 1u);
        for (std::size_t i = 0; i < c.face.size(); ++i) {
            EXPECT_NEAR(faces[0].corners[i][1], c.face[i][1], 1e-9);
            EXPECT_NEAR(faces[0].corners[i][2], c.face[i][2], c.tol);
        }
        EXPECT_EQ(h.Points().size(), 4u);
        // The marks are where the moved points were.
        ASSERT_EQ(magnet_movedPntPos.Length(), 2);
        EXPECT_NEAR(magnet_movedPntPos[0].x, 0.3, 1e-9);
        EXPECT_NEAR(magnet_movedPntPos[1].x, -0.4, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(LineMagnetServer, ThresholdRebuildsCancelAndASecondEdit) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LmSetThreshold(0.5);
    LmAddSelectedFace(h, c_lm_face);
    ASSERT_TRUE(h.Run("activate LineMagnetTool\n" + LmLine("top")));
    LmExpectX(h, {0, 0.6, 0.5, 0});
    // Each rebuild starts from the layer as it was: a wider band takes 0.5 too, a narrower one
    // gives -0.4 back.
    ASSERT_TRUE(h.Run("set Threshold 0.55\n"));
    LmExpectX(h, {0, 0.6, 0, 0});
    ASSERT_TRUE(h.Run("set Threshold 0.35\n"));
    LmExpectX(h, {0, 0.6, 0.5, -0.4});
    ASSERT_TRUE(h.Run("cancel\n"));
    LmExpectX(h, {0.3, 0.6, 0.5, -0.4});
    LoadOptions(options, g_opt);
    EXPECT_EQ(ServerPrimLegDouble(c_off_line_magnet_dist), 0.35);
    // A second edit with a line through x = 0.6: the band 0.35 wide takes 0.3 and 0.5 there.
    ASSERT_TRUE(h.Run("click top at 0.6 0 -5\nclick top at 0.6 0 5\naccept\n"));
    LmExpectX(h, {0.6, 0.6, 0.6, -0.4});
    // Zero length or a threshold of 0 moves nothing.
    ASSERT_TRUE(h.Run("set Threshold 0\nclick top at -3 0 -5\nclick top at -3 0 5\naccept\n"));
    LmExpectX(h, {0.6, 0.6, 0.6, -0.4});
}

TEST(LineMagnetServer, OnlyTheSelectedFacesAreMovedAndTheLayerIsReadOncePerEdit) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LmSetThreshold(0.5);
    LmAddSelectedFace(h, c_lm_face);
    // An unselected face and a selected curve, both within the band.
    h.AddPolygon(VH_TYPE_FACE, {{0.2, 2, -1}, {0.2, 2, 1}, {0.2, 3, 1}});
    h.AddPolygon(VH_TYPE_CURV, {{-0.1, 4, -1}, {0.1, 4, 1}});
    h.Mesh().ForEachPolygon([&](SimPolygon& p) {
        if (p.info.typeId == VH_TYPE_CURV) h.Mesh().Select(p, true);
    });
    ASSERT_TRUE(h.Run("activate LineMagnetTool\n"));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(LmLine("top") + "drag top at 0 0 5 to at 0 0 6 steps 4\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 6u);
    // The models were read after the activation; no build of this edit reads them again.
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    ASSERT_TRUE(h.Run("accept\n"));
    LmExpectX(h, {0, 0.6, 0.5, 0});
    int moved = 0, kept = 0;
    for (SrvPolygon const& p : h.Polygons()) {
        if (p.corners.size() == 4) continue;
        for (SrvVec const& c : p.corners) (std::fabs(c[0]) < 1e-12 ? moved : kept)++;
    }
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(kept, 5);
}

TEST(LineMagnetServer, DrawShowsTheBandAndTheMovedPointsAndThePanelHoldsTheThreshold) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LmSetThreshold(0.5);
    LmAddSelectedFace(h, c_lm_face);
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_LineMagnetTool(VH_TOOL_VERSION, &SimGlobals::Access, &r, nullptr),
              VH_ACTIVATE_OK);
    EXPECT_EQ(r.callbacks->help(r.instance, nullptr), nullptr);
    EXPECT_EQ(r.callbacks->move, nullptr);
    EXPECT_EQ(r.callbacks->up, nullptr);
    SimView top(SimViewKind::Top, 800, 600);
    auto press = [&](SrvVec const& p) {
        double px = 0, py = 0;
        ASSERT_TRUE(top.WorldToPixel({p[0], p[1], p[2]}, px, py));
        st_LWToolEvent e = top.Event(px, py, 0, 0);
        EXPECT_EQ(r.callbacks->down(r.instance, &e), 1);
    };
    {
        SimEdit edit(h.Mesh());
        r.build(r.instance, edit.Op());
        press(c_lm_from);
        press(c_lm_to);
        EXPECT_EQ(r.test(r.instance), VH_TEST_REBUILD);
        r.build(r.instance, edit.Op());
        EXPECT_EQ(r.test(r.instance), VH_TEST_NONE);
        edit.Commit();
    }
    LmExpectX(h, {0, 0.6, 0.5, 0});
    r.callbacks->draw(r.instance, top.BeginDraw());
    SimDrawing const& d = top.Drawing();
    // Two dashed lines at x = +-0.5 along the line, running on past its ends.
    int band = 0;
    for (SimDrawing::Polyline const& l : d.polylines) {
        if (l.points.size() != 2 || l.pen != 1) continue;
        SimVec3 const& a = l.points[0];
        SimVec3 const& b = l.points[1];
        if (std::fabs(std::fabs(a[0]) - 0.5) > 1e-5 || std::fabs(a[0] - b[0]) > 1e-5) continue;
        EXPECT_GT(std::fabs(a[2] - b[2]), 10.0);
        ++band;
    }
    EXPECT_EQ(band, 2);
    // A mark at each moved point's place before the move.
    for (SrvVec const& m : {SrvVec{0.3, 0, -1}, SrvVec{-0.4, 1, -1}}) {
        bool const found = std::any_of(d.circles.begin(), d.circles.end(), [&](auto const& c) {
            return SrvDist({c.center[0], c.center[1], c.center[2]}, m) < 1e-5;
        });
        EXPECT_TRUE(found) << m[0];
    }
    // The panel: the threshold, saved; other ids answer nothing.
    double t = 0.25;
    EXPECT_EQ(SetLineMagnet(r.instance, c_linemagnet_ctl_threshold, &t), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetLineMagnet(r.instance, c_linemagnet_ctl_threshold)), 0.25);
    LoadOptions(options, g_opt);
    EXPECT_EQ(ServerPrimLegDouble(c_off_line_magnet_dist), 0.25);
    EXPECT_EQ(GetLineMagnet(r.instance, 0x8001), nullptr);
    EXPECT_EQ(SetLineMagnet(r.instance, 0x8001, &t), VH_XPSET_IGNORED);
    EXPECT_EQ(SetLineMagnet(r.instance, c_linemagnet_ctl_threshold, nullptr), VH_XPSET_IGNORED);
    r.end(r.instance, 1);
    EXPECT_EQ(r.test(r.instance), VH_TEST_REBUILD);
    r.callbacks->done(r.instance);
}
