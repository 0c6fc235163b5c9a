// The work-plane commands run once each through the stand-in host: "UCS off" and "UCS auto" set
// and save the work-plane mode and redraw an open snap panel; "UCS 3pnt" fixes the work plane
// on the first three selected points of the primary layer, or says why it cannot.

#include "ServerHostKit.h"

#include "servers/LwSnapPanel.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "scene/Ucs.h"
#include "servers/draw/UcsCommands.h"
#include "servers/draw/UcsServerKit.h"
#include "snap/SnapPanel.h"

#include <algorithm>

namespace {

bool UcsCmdReported(ServerHost const& h, std::string const& what) {
    std::vector<std::string> const& r = h.host.Reports();
    return std::any_of(r.begin(), r.end(),
                       [&](std::string const& s) { return s.find(what) != std::string::npos; });
}

// The mode as the next activation finds it: the options files read again.
int UcsCmdStoredMode() {
    LoadOptions(options, g_opt);
    return UcsModeGet();
}

// Adds points to the current object's first layer, selected or not, in scan order.
void UcsCmdAddPoints(ServerHost& h, std::vector<SrvVec> const& pts, bool selected) {
    for (SrvVec const& p : pts) {
        HostPointId const id = h.Mesh().NewPoint(h.Object(), 0, p.data());
        if (selected) h.Mesh().Select(*h.Mesh().FindPoint(id), true);
    }
}

void UcsCmdExpectVec(Vec3<double> const& v, SrvVec const& want) {
    EXPECT_NEAR(v.x, want[0], 1e-12);
    EXPECT_NEAR(v.y, want[1], 1e-12);
    EXPECT_NEAR(v.z, want[2], 1e-12);
}

} // namespace

TEST(UcsCommands, OffAndAutoSetSaveAndShowTheModeInAnOpenSnapPanel) {
    ServerHost h;
    struct Case {
        char const* server;
        int mode;
        char const* message;
    } const cases[] = {{"UCSoff", Ucs::e_ModeOff, "info: UCS off"},
                       {"UCSauto", Ucs::e_ModeAuto, "info: UCS auto"},
                       {"UCSoff", Ucs::e_ModeOff, "info: UCS off"}};
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    for (bool panelOpen : {false, true}) {
        SCOPED_TRACE(panelOpen ? "snap panel open" : "snap panel closed");
        if (panelOpen) {
            ASSERT_TRUE(h.Run("activate SNAP\n"));
        }
        for (Case const& c : cases) {
            SCOPED_TRACE(c.server);
            ASSERT_TRUE(h.Run(std::string("activate ") + c.server + "\n"));
            EXPECT_TRUE(UcsCmdReported(h, c.message));
            EXPECT_EQ(UcsModeGet(), c.mode);
            // A closed panel stays closed (the model may not have been made at all).
            SnapPanel const* panel = SnapPanelModel();
            EXPECT_EQ(panel != nullptr && panel->IsOpen(), panelOpen);
            if (panelOpen && panel != nullptr) {
                EXPECT_EQ(panel->Value(e_SnapCtlUcsMode), c.mode);
            }
            EXPECT_EQ(UcsCmdStoredMode(), c.mode);
        }
    }
    // A version other than 3 is refused and changes nothing.
    EXPECT_EQ(Activate_w_UCSauto(VH_TOOL_VERSION, nullptr, nullptr, nullptr),
              VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(Activate_w_UCS3pnt(2, nullptr, nullptr, nullptr), VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(UcsModeGet(), Ucs::e_ModeOff);
}

TEST(UcsCommands, ThreePointsFixTheWorkPlaneOrSayWhyNot) {
    SrvVec const a{1, 2, 3}, b{3, 2, 3}, c{1, 2, 5}, far{9, 9, 9};
    struct Case {
        char const* what;
        std::vector<SrvVec> selected;
        std::vector<SrvVec> unselected; // added before the selected ones
        bool fixed;
        char const* message;
    } const cases[] = {
        {"three points", {a, b, c}, {}, true, "info: UCS fixed created from 3 points!"},
        {"the first three of four", {a, b, c, far}, {}, true, "UCS fixed created from 3 points!"},
        {"unselected points are not read", {a, b, c}, {far, far}, true, "UCS fixed created"},
        {"an immediate repeat is skipped", {a, a, b, c}, {}, true, "UCS fixed created"},
        {"two points", {a, b}, {c}, false, "error: 3 points must be selected!"},
        {"a repeat leaves two", {a, b, b}, {}, false, "error: 3 points must be selected!"},
        {"none", {}, {a, b, c}, false, "error: 3 points must be selected!"},
        {"on one line", {a, b, {5, 2, 3}}, {}, false, "error: 3 points must not lie on one line!"},
        {"the first again", {a, b, a, c}, {}, false, "3 points must not lie on one line!"},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate UCSauto\n"));
        Ucs* plane = UcsFocusPlane();
        ASSERT_NE(plane, nullptr);
        CSys<double> const before = plane->m_cs;
        int const axisBefore = plane->m_pAxis;
        UcsCmdAddPoints(h, k.unselected, false);
        UcsCmdAddPoints(h, k.selected, true);
        std::size_t const points = h.Points().size();
        ASSERT_TRUE(h.Run("activate UCS3pnt\n"));
        EXPECT_TRUE(UcsCmdReported(h, k.message));
        EXPECT_EQ(h.Points().size(), points);
        if (k.fixed) {
            EXPECT_EQ(UcsModeGet(), Ucs::e_ModeFix);
            EXPECT_EQ(UcsCmdStoredMode(), Ucs::e_ModeFix);
            CSys<double> const& cs = plane->m_cs;
            EXPECT_NE(plane->m_pAxis, Ucs::c_axisNone);
            // Origin at the first point, X towards the second, the normal of the three.
            UcsCmdExpectVec(cs.origin, a);
            UcsCmdExpectVec(cs.i, {1, 0, 0});
            EXPECT_NEAR(std::fabs(cs.k.y), 1.0, 1e-12);
            EXPECT_NEAR(cs.i.Dot(cs.j), 0.0, 1e-12);
            EXPECT_NEAR(cs.j.Dot(cs.k), 0.0, 1e-12);
        } else {
            EXPECT_EQ(UcsModeGet(), Ucs::e_ModeAuto);
            EXPECT_EQ(UcsCmdStoredMode(), Ucs::e_ModeAuto);
            EXPECT_TRUE(CSys<double>::IsEqual(plane->m_cs, before));
            EXPECT_EQ(plane->m_pAxis, axisBefore);
            EXPECT_FALSE(UcsCmdReported(h, "UCS fixed created"));
        }
    }
}

TEST(UcsCommands, ThreePointsReadThePrimaryLayerWhateverTheForegroundLayers) {
    // The command writes nothing, so it does not ask for a single foreground layer: with two
    // foreground layers it reads the selected points of the first.
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1 2\n"));
    for (SrvVec const& p : {SrvVec{0, 0, 0}, SrvVec{0, 4, 0}, SrvVec{0, 0, 4}}) {
        HostPointId const id = h.Mesh().NewPoint(h.Object(), 0, p.data());
        h.Mesh().Select(*h.Mesh().FindPoint(id), true);
    }
    for (SrvVec const& p : {SrvVec{7, 7, 7}, SrvVec{8, 8, 8}, SrvVec{9, 7, 7}}) {
        HostPointId const id = h.Mesh().NewPoint(h.Object(), 1, p.data());
        h.Mesh().Select(*h.Mesh().FindPoint(id), true);
    }
    ASSERT_TRUE(h.Run("activate UCS3pnt\n"));
    EXPECT_FALSE(UcsCmdReported(h, "Select only one foreground layer!"));
    EXPECT_TRUE(UcsCmdReported(h, "UCS fixed created from 3 points!"));
    CSys<double> const& cs = UcsFocusPlane()->m_cs;
    UcsCmdExpectVec(cs.origin, {0, 0, 0});
    UcsCmdExpectVec(cs.i, {0, 1, 0});
    EXPECT_NEAR(std::fabs(cs.k.x), 1.0, 1e-12);
}

TEST(UcsCommands, TheScanKeepsTheFirstThreeSkippingImmediateRepeats) {
    VectorArray<Vec3<double>, double> pts;
    auto scan = [&](SrvVec const& p, bool selected) {
        st_EDPointInfo info{};
        info.flags = selected ? VH_FLAG_SELECTED : 0;
        info.position[0] = p[0];
        info.position[1] = p[1];
        info.position[2] = p[2];
        EXPECT_EQ(readPoints_UCS3pnt(&pts, &info), 0);
    };
    scan({1, 0, 0}, true);
    scan({1, 0, 0}, true);  // repeats the last: skipped
    scan({2, 0, 0}, false); // not selected
    scan({2, 0, 0}, true);
    scan({1, 0, 0}, true); // equal to the first, not to the last: taken
    scan({3, 0, 0}, true); // the list is full
    ASSERT_EQ(pts.Length(), 3);
    EXPECT_EQ(pts[0], Vec3<double>(1, 0, 0));
    EXPECT_EQ(pts[1], Vec3<double>(2, 0, 0));
    EXPECT_EQ(pts[2], Vec3<double>(1, 0, 0));
    EXPECT_EQ(readPoints_UCS3pnt(&pts, nullptr), 0);
    EXPECT_EQ(readPoints_UCS3pnt(nullptr, nullptr), 0);
}

TEST(UcsCommands, ALineDrawnAfterThreePointsLiesOnTheFixedPlane) {
    // The fixed plane y = 2 holds the line clicked in the top view.
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    UcsCmdAddPoints(h, {{0, 2, 0}, {1, 2, 0}, {0, 2, 1}}, true);
    ASSERT_TRUE(h.Run("activate UCS3pnt\nactivate LineTool\nclick top at 1 0 1\n"
                      "click top at 3 0 -2\naccept\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_LT(SrvDist(curves[0].start, {1, 2, 1}), 1e-9);
    EXPECT_LT(SrvDist(curves[0].end, {3, 2, -2}), 1e-9);
}
