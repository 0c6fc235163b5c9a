// The UCS face tool server driven end to end through the stand-in host: a click in the top and
// the perspective view puts the tool's frame on the work plane or the face under the cursor,
// accepting makes it the scene's fixed work plane (saved, so the next tool finds the mode);
// its help line, the snap panel redraw, its panel values and buttons.

#include "ServerHostKit.h"

#include "SimGlobals.h"

#include "servers/LwSnapPanel.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "scene/Ucs.h"
#include "servers/draw/UcsFaceServer.h"
#include "servers/draw/UcsServerKit.h"
#include "snap/SnapPanel.h"

#include <algorithm>
#include <numbers>

namespace {

// A face tilted about the X axis: the plane y = z + 1, normal (0, 1, -1) / sqrt 2.
void UfAddTiltedFace(ServerHost& h) {
    h.AddPolygon(VH_TYPE_FACE, {{-2, -1, -2}, {2, -1, -2}, {2, 3, 2}, {-2, 3, 2}});
}

double UfDist(Vec3<double> const& a, SrvVec const& b) {
    return SrvDist({a.x, a.y, a.z}, b);
}

// |cos| of the angle between a and b.
double UfParallel(Vec3<double> const& a, SrvVec const& b) {
    double const d = a.x * b[0] + a.y * b[1] + a.z * b[2];
    return std::fabs(d) / (a.Length() * std::hypot(b[0], b[1], b[2]));
}

int UfStoredMode() {
    LoadOptions(options, g_opt);
    return UcsModeGet();
}

struct UfTool {
    st_HostEditTool r{};
    st_UCSfaceData& D() { return *static_cast<st_UCSfaceData*>(r.instance); }
};

} // namespace

TEST(UcsFaceServer, AClickInEachViewBecomesTheFixedWorkPlaneWhenAccepted) {
    struct Case {
        SrvView view;
        SrvVec click;
        SrvVec origin; // of the work plane afterwards
        SrvVec normal;
    } const cases[] = {{c_srv_views[0], {1, 0, 2}, {1, 0, 2}, {0, 1, 0}},
                       {c_srv_views[1], {0, 1, 0}, {0, 1, 0}, {0, 1, -1}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        UfAddTiltedFace(h);
        std::size_t const points = h.Points().size();
        ASSERT_TRUE(h.Run("activate UCSoff\nactivate UCSface\n" + c_srv_calibrate + "click " +
                          c.view.name + " " + SrvAt(c.click) + "\n"));
        // A press switches the work plane to automatic until the tool ends.
        EXPECT_EQ(UcsModeGet(), Ucs::e_ModeAuto);
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(UcsModeGet(), Ucs::e_ModeFix);
        EXPECT_EQ(UfStoredMode(), Ucs::e_ModeFix);
        Ucs const* plane = UcsFocusPlane();
        ASSERT_NE(plane, nullptr);
        EXPECT_NE(plane->m_pAxis, Ucs::c_axisNone);
        EXPECT_LT(UfDist(plane->m_cs.origin, c.origin), 1e-6);
        EXPECT_NEAR(UfParallel(plane->m_cs.k, c.normal), 1.0, 1e-9);
        EXPECT_NEAR(plane->m_cs.i.Dot(plane->m_cs.k), 0.0, 1e-9);
        // The tool writes nothing.
        EXPECT_EQ(h.Points().size(), points);
        EXPECT_EQ(h.Polygons().size(), 1u);
        // The next tool works on the fixed plane: a box tool's activation finds the mode.
        ASSERT_TRUE(h.Run("activate BoxTool\n"));
        EXPECT_EQ(UcsModeGet(), Ucs::e_ModeFix);
    }
}

TEST(UcsFaceServer, ADraggedOriginAndASecondEditMoveThePlane) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate UCSface\nclick top at 1 0 2\n"
                      "drag top at 1 0 2 to at 3 0 -1 steps 4\n"));
    // The drag moves the origin handle; the rebuilds leave the mesh empty.
    EXPECT_TRUE(h.Points().empty());
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_LT(UfDist(UcsFocusPlane()->m_cs.origin, {3, 0, -1}), 1e-6);
    // A second edit in the same tool places the plane anew; cancelling also ends the edit.
    ASSERT_TRUE(h.Run("click top at -2 0 5\ncancel\n"));
    EXPECT_LT(UfDist(UcsFocusPlane()->m_cs.origin, {-2, 0, 5}), 1e-6);
    EXPECT_EQ(UcsModeGet(), Ucs::e_ModeFix);
}

TEST(UcsFaceServer, EndingBeforeAClickFixesTheGroundPlane) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate UCS3pnt\nactivate UCSface\n"));
    ASSERT_TRUE(h.Run("accept\n"));
    Ucs const* plane = UcsFocusPlane();
    EXPECT_TRUE(CSys<double>::IsEqual(plane->m_cs, Ucs::GroundCSys()));
    EXPECT_EQ(UcsModeGet(), Ucs::e_ModeFix);
}

TEST(UcsFaceServer, TheHelpLineTellsAnOffWorkPlaneUntilTheFirstPress) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate UCSoff\n"));
    UfTool t;
    ASSERT_EQ(Activate_w_UCSface(VH_TOOL_VERSION, &SimGlobals::Access, &t.r, nullptr),
              VH_ACTIVATE_OK);
    ASSERT_NE(t.r.callbacks, nullptr);
    EXPECT_STREQ(t.r.callbacks->help(t.r.instance, nullptr), "UCS disabled!");
    EXPECT_EQ(t.r.test(t.r.instance), VH_TEST_REBUILD);
    // The slots the tool leaves empty.
    EXPECT_EQ(t.r.callbacks->start, nullptr);
    EXPECT_EQ(t.r.callbacks->move, nullptr);
    EXPECT_EQ(t.r.callbacks->up, nullptr);
    st_LWToolEvent ev{};
    ev.flags = VH_EVENT_ALT_BUTTON;
    EXPECT_EQ(t.r.callbacks->down(t.r.instance, &ev), 1);
    EXPECT_EQ(t.r.test(t.r.instance), VH_TEST_KEEP_AND_NEW);
    EXPECT_EQ(t.r.callbacks->help(t.r.instance, nullptr), nullptr);
    EXPECT_EQ(UcsModeGet(), Ucs::e_ModeAuto);
    // Event codes 0 to 2 reset the tool; others change nothing.
    t.D().codes.test = 0;
    t.r.callbacks->event(t.r.instance, 3);
    EXPECT_EQ(t.r.test(t.r.instance), 0);
    t.r.callbacks->event(t.r.instance, VH_TOOL_RESET);
    EXPECT_EQ(t.r.test(t.r.instance), VH_TEST_REBUILD);
    EXPECT_FALSE(t.D().tool->IsPhased());
    t.r.callbacks->done(t.r.instance);
    st_HostEditTool untouched{};
    EXPECT_EQ(Activate_w_UCSface(5, nullptr, &untouched, nullptr), VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(untouched.instance, nullptr);
}

TEST(UcsFaceServer, EndingRedrawsAnOpenSnapPanelWithTheFixedMode) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate SNAP\nactivate UCSface\nclick top at 1 0 1\n"));
    ASSERT_TRUE(h.Run("accept\n"));
    SnapPanel const* panel = SnapPanelModel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(panel->Value(e_SnapCtlUcsMode), Ucs::e_ModeFix);
}

TEST(UcsFaceServer, PanelOriginAngleAndButtons) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate UCSface\n"));
    UfTool t;
    ASSERT_EQ(Activate_w_UCSface(VH_TOOL_VERSION, &SimGlobals::Access, &t.r, nullptr),
              VH_ACTIVATE_OK);
    void* inst = t.r.instance;
    // Before any click: the buttons do nothing, the origin shown is the work plane's.
    XPanelId panel = static_cast<XPanelId>(PanelUCSface(inst));
    ASSERT_NE(panel, nullptr);
    CSys<double> const before = UcsFocusPlane()->m_cs;
    BtnUCSOriginFunc(panel, e_UcsFaceCtlSetOrigin);
    BtnUCSRotateFunc(panel, e_UcsFaceCtlRotate);
    EXPECT_TRUE(CSys<double>::IsEqual(UcsFocusPlane()->m_cs, before));
    double const* shown = static_cast<double const*>(GetUCSface(inst, e_UcsFaceCtlOrigin));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown[0], before.origin.x);
    EXPECT_EQ(GetUCSface(inst, e_UcsFaceCtlSetOrigin), nullptr);
    EXPECT_EQ(GetUCSface(inst, 0x8010), nullptr);
    int one = 1;
    EXPECT_EQ(SetUCSface(inst, 0x8010, &one), VH_XPSET_IGNORED);
    EXPECT_EQ(SetUCSface(inst, e_UcsFaceCtlRotate, &one), VH_XPSET_IGNORED);
    // The angle is a saved legacy setting.
    double const quarter = std::numbers::pi / 2;
    double angle = quarter;
    EXPECT_EQ(SetUCSface(inst, e_UcsFaceCtlAngle, &angle), VH_XPSET_REFRESH);
    EXPECT_EQ(t.r.test(inst), VH_TEST_REBUILD);
    EXPECT_EQ(*static_cast<double*>(GetUCSface(inst, e_UcsFaceCtlAngle)), quarter);
    LoadOptions(options, g_opt);
    EXPECT_EQ(ServerPrimLegDouble(c_off_ucs_rot_angle), quarter);

    // Clicked in the top view at (1, 0, 2): the origin shown is the tool frame's.
    ASSERT_TRUE(h.Run("accept\n"));
    t.r.callbacks->done(inst);
    ASSERT_TRUE(h.Run("click top at 1 0 2\n"));
    ASSERT_TRUE(h.Run("set \"Origin Position\" 4 0 -3\n"));
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_LT(UfDist(UcsFocusPlane()->m_cs.origin, {4, 0, -3}), 1e-6);

    // "Set Origin" moves the frame to the world origin, and the work plane takes the moved one.
    ASSERT_TRUE(h.Run("click top at 1 0 2\nbutton \"Set Origin\"\n"));
    EXPECT_LT(UfDist(UcsFocusPlane()->m_cs.origin, {0, 0, 0}), 1e-9);
    // "Rotate" turns the tool's work plane by the angle and hands it to the scene.
    Vec3<double> const i0 = UcsFocusPlane()->m_cs.i;
    ASSERT_TRUE(h.Run("button \"Rotate\"\n"));
    Vec3<double> const i1 = UcsFocusPlane()->m_cs.i;
    EXPECT_NEAR(i0.Dot(i1), 0.0, 1e-9);
    EXPECT_NEAR(i1.Length(), 1.0, 1e-9);
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_LT(UfDist(UcsFocusPlane()->m_cs.origin, {0, 0, 0}), 1e-6);
    EXPECT_NEAR(UcsFocusPlane()->m_cs.i.Dot(i1), 1.0, 1e-9);
}
