// The UCS magnet tool server driven end to end through the stand-in host: while pressed, the
// points of the selected faces nearer to the work plane than the threshold are flattened onto
// it, in the top and the perspective view; dragging changes the threshold from its value at
// the press (never below 0); a press on a face with the automatic work plane first puts the
// plane on that face; its drawing and its panel.

#include "ServerHostKit.h"

#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimView.h"

#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "scene/Ucs.h"
#include "servers/draw/UcsMagnetServer.h"
#include "servers/draw/UcsServerKit.h"

#include <algorithm>

namespace {

// A selected face whose corners lie 0.4, 0.6, -0.3 and 0.5 above the ground plane.
std::vector<SrvVec> const c_um_face{{0, 0.4, 0}, {2, 0.6, 0}, {2, -0.3, 2}, {0, 0.5, 2}};

// The ground plane through the origin, fixed, and the threshold; saved for the activation.
void UmFixGround(double threshold) {
    UcsFocusPlaneSet(Ucs::GroundCSys());
    UcsModeSet(Ucs::e_ModeFix);
    ServerPrimLegSetDouble(c_off_ucs_magnet_dist, threshold);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

std::vector<double> UmHeights(ServerHost& h, std::size_t face = 0) {
    std::vector<double> out;
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    if (face < faces.size())
        for (SrvVec const& c : faces[face].corners) out.push_back(c[1]);
    return out;
}

void UmExpectHeights(ServerHost& h, std::vector<double> const& want, std::size_t face = 0) {
    std::vector<double> const y = UmHeights(h, face);
    ASSERT_EQ(y.size(), want.size());
    for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], want[i], 1e-9) << "corner " << i;
}

bool UmReported(ServerHost const& h, std::string const& what) {
    std::vector<std::string> const& r = h.host.Reports();
    return std::any_of(r.begin(), r.end(),
                       [&](std::string const& s) { return s.find(what) != std::string::npos; });
}

} // namespace

TEST(UcsMagnetServer, APressInEachViewFlattensThePointsNearTheWorkPlane) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        UmFixGround(0.5);
        h.AddPolygon(VH_TYPE_FACE, c_um_face);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate UCSMagnetTool\nclick " + std::string(v.name) + " 400 300\n"));
        // 0.4 and -0.3 onto the plane; 0.6 outside; 0.5 exactly at the threshold stays.
        UmExpectHeights(h, {0, 0.6, 0, 0.5});
        ASSERT_TRUE(h.Run("accept\n"));
        UmExpectHeights(h, {0, 0.6, 0, 0.5});
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 1u);
        for (std::size_t i = 0; i < c_um_face.size(); ++i) {
            EXPECT_EQ(faces[0].corners[i][0], c_um_face[i][0]);
            EXPECT_EQ(faces[0].corners[i][2], c_um_face[i][2]);
        }
        // The marks are the new places.
        ASSERT_EQ(ucsmagnet_movedPntPos.Length(), 2);
        EXPECT_EQ(ucsmagnet_movedPntPos[0].y, 0.0);
        EXPECT_EQ(ucsmagnet_movedPntPos[1].y, 0.0);
        // The fixed work plane did not follow the press.
        EXPECT_TRUE(CSys<double>::IsEqual(UcsFocusPlane()->m_cs, Ucs::GroundCSys()));
        EXPECT_FALSE(UmReported(h, "rebuild"));
    }
}

TEST(UcsMagnetServer, DraggingChangesTheThresholdFromItsValueAtThePress) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    UmFixGround(0.5);
    h.AddPolygon(VH_TYPE_FACE, c_um_face);
    h.SelectAll();
    double const pix = SimView(SimViewKind::Top, 800, 600).PixelSize();
    int const up = int(std::ceil(0.15 / pix)); // 0.5 + up pixels > 0.6
    ASSERT_TRUE(h.Run("activate UCSMagnetTool\n"));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("down top 400 300\nmove top 400 " + std::to_string(300 - up) + "\n"));
    // The layer read after the activation serves every build of the edit.
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 2u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    EXPECT_NEAR(ServerPrimLegDouble(c_off_ucs_magnet_dist), 0.5 + up * pix, 1e-9);
    UmExpectHeights(h, {0, 0, 0, 0});
    // Released, the mouse moves on: the threshold and the flattened points stay.
    ASSERT_TRUE(h.Run("up top 400 " + std::to_string(300 - up) + "\nmove top 400 500\n"));
    EXPECT_NEAR(ServerPrimLegDouble(c_off_ucs_magnet_dist), 0.5 + up * pix, 1e-9);
    UmExpectHeights(h, {0, 0, 0, 0});
    ASSERT_TRUE(h.Run("down top 400 300\n"));
    // Down past the press: the next build raises the threshold to 0 and moves nothing, the
    // build before undone.
    ASSERT_TRUE(h.Run("move top 400 " + std::to_string(300 + 5 * up) + "\nup top 400 300\n"));
    EXPECT_EQ(ServerPrimLegDouble(c_off_ucs_magnet_dist), 0.0);
    UmExpectHeights(h, {0.4, 0.6, -0.3, 0.5});
    // Cancel; a second edit with a typed threshold.
    ASSERT_TRUE(h.Run("cancel\nset Threshold 0.45\nclick top 400 300\naccept\n"));
    UmExpectHeights(h, {0, 0.6, 0, 0.5});
    LoadOptions(options, g_opt);
    EXPECT_EQ(ServerPrimLegDouble(c_off_ucs_magnet_dist), 0.45);
}

TEST(UcsMagnetServer, APressOnAFaceWithTheAutomaticPlanePutsThePlaneThere) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    UmFixGround(0.5);
    // A face in the plane y = 1 + z / 2 and one whose corners lie just off that plane.
    h.AddPolygon(VH_TYPE_FACE, {{-2, 0, -2}, {2, 0, -2}, {2, 2, 2}, {-2, 2, 2}});
    h.AddPolygon(VH_TYPE_FACE, {{5, 1.1, 0}, {7, 1.2, 0}, {7, 5, 4}});
    h.SelectAll();
    UcsModeSet(Ucs::e_ModeAuto);
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("activate UCSMagnetTool\n"
                      "click perspective 20 20\nclick perspective 780 580\nkey escape\n"
                      "click perspective at 0 1 0\naccept\n"));
    CSys<double> const& cs = UcsFocusPlane()->m_cs;
    // Origin at the face's first point, normal from its first corner.
    EXPECT_LT(SrvDist({cs.origin.x, cs.origin.y, cs.origin.z}, {-2, 0, -2}), 1e-12);
    Vec3<double> const n = cs.k.Unit();
    EXPECT_NEAR(std::fabs(n.Dot(Vec3<double>(0, 2, -1).Unit())), 1.0, 1e-12);
    // The face's own corners stay; the near corners of the other face are moved along the
    // normal onto the plane, the far one stays.
    UmExpectHeights(h, {0, 0, 2, 2}, 0);
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 2u);
    std::vector<SrvVec> const& c = faces[1].corners;
    ASSERT_EQ(c.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_NEAR(c[i][1] - 1 - c[i][2] / 2, 0.0, 1e-9);
        EXPECT_GT(c[i][2], 0.0); // along the normal, so not straight down
    }
    EXPECT_LT(SrvDist(c[2], {7, 5, 4}), 1e-12);
}

TEST(UcsMagnetServer, AFaceWithoutANormalOrAFixedPlaneKeepTheWorkPlane) {
    struct Case {
        char const* what;
        int mode;
        std::vector<SrvVec> face;
    } const cases[] = {
        // A rectangle in z = 0 whose first, second and last corners lie on its lower edge.
        {"first corner on one line",
         Ucs::e_ModeAuto,
         {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {-1, 2, 0}, {-1, 0, 0}}},
        {"fixed plane", Ucs::e_ModeFix, {{-2, 0, -2}, {2, 0, -2}, {2, 2, 2}, {-2, 2, 2}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        UmFixGround(0.1);
        h.AddPolygon(VH_TYPE_FACE, c.face);
        h.SelectAll();
        UcsModeSet(c.mode);
        ASSERT_TRUE(SaveOptions(options, g_opt));
        ASSERT_TRUE(h.Run("activate UCSMagnetTool\n"
                          "click perspective 20 20\nclick perspective 780 580\nkey escape\n"
                          "click perspective at 0 1 0\naccept\n"));
        EXPECT_TRUE(CSys<double>::IsEqual(UcsFocusPlane()->m_cs, Ucs::GroundCSys()));
        EXPECT_EQ(UcsModeGet(), c.mode);
    }
}

TEST(UcsMagnetServer, EventsReleaseThePressAndDrawingShowsThePlaneBand) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    UmFixGround(0.5);
    h.AddPolygon(VH_TYPE_FACE, c_um_face);
    h.SelectAll();
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_UCSMagnetTool(VH_TOOL_VERSION, &SimGlobals::Access, &r, nullptr),
              VH_ACTIVATE_OK);
    void* inst = r.instance;
    EXPECT_EQ(r.callbacks->count, nullptr);
    EXPECT_EQ(r.callbacks->handle, nullptr);
    EXPECT_EQ(r.callbacks->up, nullptr);
    EXPECT_EQ(r.callbacks->move, nullptr);
    EXPECT_EQ(r.callbacks->help(inst, nullptr), nullptr);
    SimView top(SimViewKind::Top, 800, 600);
    {
        SimEdit edit(h.Mesh());
        // Not pressed: the build moves nothing and still answers "nothing pending".
        r.build(inst, edit.Op());
        EXPECT_EQ(r.test(inst), VH_TEST_NONE);
        UmExpectHeights(h, {0.4, 0.6, -0.3, 0.5});
        r.callbacks->draw(inst, top.BeginDraw());
        EXPECT_TRUE(top.Drawing().Empty());
        st_LWToolEvent e = top.Event(400, 300, 0, 0);
        EXPECT_EQ(r.callbacks->down(inst, &e), 1);
        EXPECT_EQ(r.test(inst), VH_TEST_REBUILD);
        r.build(inst, edit.Op());
        EXPECT_EQ(r.test(inst), VH_TEST_NONE);
        edit.Commit();
    }
    UmExpectHeights(h, {0, 0.6, 0, 0.5});
    r.callbacks->draw(inst, top.BeginDraw());
    SimDrawing const& d = top.Drawing();
    // Four dashed lines 0.5 above and below the plane; a zero circle at each moved point.
    int above = 0, below = 0;
    for (SimDrawing::Polyline const& l : d.polylines) {
        ASSERT_EQ(l.points.size(), 2u);
        EXPECT_EQ(l.pen, 1);
        double const y = l.points[0][1];
        EXPECT_NEAR(l.points[1][1], y, 1e-6);
        (y > 0 ? above : below)++;
        EXPECT_NEAR(std::fabs(y), 0.5, 1e-6);
    }
    EXPECT_EQ(above, 2);
    EXPECT_EQ(below, 2);
    ASSERT_EQ(d.circles.size(), 2u);
    for (SimDrawing::Circle const& c : d.circles) {
        EXPECT_EQ(c.radius, 0.0);
        EXPECT_EQ(c.mode, c_ucsmagnet_mark_mode);
        EXPECT_NEAR(c.center[1], 0.0, 1e-6);
    }
    // An event code releases the press: the next builds move nothing.
    r.callbacks->event(inst, 3);
    r.callbacks->event(inst, VH_TOOL_DROP);
    EXPECT_EQ(r.test(inst), VH_TEST_REBUILD);
    r.callbacks->draw(inst, top.BeginDraw());
    EXPECT_TRUE(top.Drawing().Empty());
    {
        SimEdit edit(h.Mesh());
        st_LWToolEvent e = top.Event(400, 100, 0, 0);
        e.pixelDy = -200;
        EXPECT_EQ(r.callbacks->adjust(inst, &e, 0), 0); // a drag without a press changes nothing
        EXPECT_EQ(ServerPrimLegDouble(c_off_ucs_magnet_dist), 0.5);
        r.build(inst, edit.Op());
        EXPECT_EQ(r.test(inst), VH_TEST_NONE);
    }
    // An alternate press keeps the result and reads the layer as it is at the next build.
    {
        SimEdit edit(h.Mesh(), &h.host.Log());
        st_LWToolEvent e = top.Event(400, 300, VH_EVENT_ALT_BUTTON, 0);
        r.callbacks->down(inst, &e);
        EXPECT_EQ(r.test(inst), VH_TEST_KEEP_AND_NEW);
        h.host.Log().Clear();
        r.build(inst, edit.Op());
        EXPECT_GT(h.host.Log().Matching("pointScan").size(), 0u);
        edit.Commit();
    }
    UmExpectHeights(h, {0, 0.6, 0, 0.5});
    // The panel.
    double t = 0.7;
    EXPECT_EQ(SetUCSMagnet(inst, c_ucsmagnet_ctl_threshold, &t), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetUCSMagnet(inst, c_ucsmagnet_ctl_threshold)), 0.7);
    EXPECT_EQ(GetUCSMagnet(inst, 0x8001), nullptr);
    EXPECT_EQ(SetUCSMagnet(inst, 0x8001, &t), VH_XPSET_IGNORED);
    r.end(inst, 1);
    EXPECT_EQ(r.test(inst), VH_TEST_REBUILD);
    LoadOptions(options, g_opt);
    EXPECT_EQ(ServerPrimLegDouble(c_off_ucs_magnet_dist), 0.7);
    r.callbacks->done(inst);
}
