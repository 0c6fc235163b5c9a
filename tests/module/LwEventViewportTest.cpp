// The host event and viewport loaded from the stand-in host's views: frames, rays, viewport
// positions and projection axes in the orthographic and perspective views, the perspective
// camera calibration, the length rounding, and what the drawing primitives hand the host.

#include "ModuleHostKit.h"

#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/SnapOpt.h"

#include "SimView.h"

#include <cmath>

namespace {

constexpr double c_eps = 1e-9;

Vec3<double> EvVec(SimVec3 const& v) {
    return Vec3<double>(v[0], v[1], v[2]);
}

void ExpectNear3(Vec3<double> const& a, Vec3<double> const& b, double tol = c_eps) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectFrame(CSys<double> const& cs, Vec3<double> const& i, Vec3<double> const& j,
                 Vec3<double> const& k) {
    ExpectNear3(cs.i, i);
    ExpectNear3(cs.j, j);
    ExpectNear3(cs.k, k);
}

// The module started, its scene's event and a press viewport of the test's own.
struct EventHost : ModuleHost {
    SimViews views;
    LwViewport vpt;
    LwEvent& event() { return *lw_scene.m_obj->EventM(); }
    SnapOpt& snap() { return *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    void Press(SimViewKind kind, double px, double py, int modifiers = 0) {
        st_LWToolEvent const ev = views.Get(kind).Event(px, py, 0, modifiers);
        event().Down(ev, vpt);
    }
    void Drag(SimViewKind kind, double px, double py) {
        st_LWToolEvent const ev = views.Get(kind).Event(px, py, 0, 0);
        event().Adjust(ev);
    }
};

} // namespace

TEST(LwEventOrtho, TopViewGivesItsFrameAxisRayAndPlanePosition) {
    EventHost h;
    SimView& top = h.views.Get(SimViewKind::Top);
    h.Press(SimViewKind::Top, 130, 70);
    // Screen right +X, up +Z, looking along Y: the frame of the +Y view axis.
    ExpectFrame(h.vpt.RCSysC(), Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1),
                Vec3<double>(0, 1, 0));
    EXPECT_EQ(int(h.vpt.PAxis()), 1);
    EXPECT_NEAR(h.vpt.PixSize(), top.PixelSize(), c_eps);
    EXPECT_EQ(int(h.event().PAxis()), 1);
    EXPECT_EQ(h.event().Phase(), int(BEvent::e_PhaseDown));
    Vec3<double> const w = EvVec(top.PixelToWorld(130, 70));
    ExpectNear3(h.event().EventRay().origin, w);
    ExpectNear3(h.event().EventRay().direction, Vec3<double>(0, 1, 0));
    EXPECT_NEAR(h.event().EventVpt().x, w.x, c_eps);
    EXPECT_NEAR(h.event().EventVpt().y, w.z, c_eps);
    // The press data follow the event.
    EXPECT_NEAR(h.event().DownVpt().x, w.x, c_eps);

    // A drag moves the position within the same frame.
    h.Drag(SimViewKind::Top, 170, 40);
    Vec3<double> const d = EvVec(top.PixelToWorld(170, 40));
    EXPECT_EQ(h.event().Phase(), int(BEvent::e_PhaseDrag));
    EXPECT_NEAR(h.event().EventVpt().x, d.x, c_eps);
    EXPECT_NEAR(h.event().EventVpt().y, d.z, c_eps);
    EXPECT_NEAR(h.event().DownVpt().x, w.x, c_eps);
    EXPECT_EQ(int(h.event().PAxis()), 1);
}

TEST(LwEventOrtho, FrontViewLooksAlongMinusZ) {
    EventHost h;
    SimView& front = h.views.Get(SimViewKind::Front);
    h.Press(SimViewKind::Front, 90, 110);
    ExpectFrame(h.vpt.RCSysC(), Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                Vec3<double>(0, 0, -1));
    EXPECT_EQ(int(h.event().PAxis()), 5);
    // The host's axis index 2 gives the ray along +Z, whatever the camera.
    ExpectNear3(h.event().EventRay().direction, Vec3<double>(0, 0, 1));
    h.Drag(SimViewKind::Front, 20, 30);
    Vec3<double> const d = EvVec(front.PixelToWorld(20, 30));
    EXPECT_NEAR(h.event().EventVpt().x, d.x, c_eps);
    EXPECT_NEAR(h.event().EventVpt().y, d.y, c_eps);
}

TEST(LwEventOrtho, SnappedPositionStandsForTheCursorOnlyInHostGridMode) {
    EventHost h;
    SimView& top = h.views.Get(SimViewKind::Top);
    top.SetGridStep(1.0);
    Vec3<double> const raw = EvVec(top.PixelToWorld(133, 71));
    Vec3<double> const snapped = EvVec(top.Snap(top.PixelToWorld(133, 71)));
    ASSERT_GT(raw.Dist(snapped), 1e-6);
    for (int mode : {0, 1, 2}) {
        options.m_obj->Snap().snap_grid_mode = mode;
        h.Press(SimViewKind::Top, 133, 71);
        ExpectNear3(h.event().EventPnt(), mode == 1 ? snapped : raw);
        ExpectNear3(h.event().EventRay().origin, raw);
    }
}

TEST(LwEventOrtho, ShiftAndConstrainAreThoseOfThePress) {
    EventHost h;
    st_LWToolEvent ev =
        h.views.Get(SimViewKind::Top).Event(100, 100, VH_EVENT_CONSTRAIN, VH_KEY_SHIFT);
    h.event().Down(ev, h.vpt);
    EXPECT_TRUE(h.event().IsShift());
    EXPECT_TRUE((h.event().m_flags & LwEvent::c_flag_constrain) != 0);
    h.Drag(SimViewKind::Top, 120, 100); // no modifiers in the drag
    EXPECT_TRUE(h.event().IsShift());
    h.Press(SimViewKind::Top, 100, 100);
    EXPECT_FALSE(h.event().IsShift());
    EXPECT_FALSE((h.event().m_flags & LwEvent::c_flag_constrain) != 0);
}

TEST(LwEventAxis, ViewVectorGivesThePrincipalAxis) {
    EventHost h;
    struct Case {
        Vec3<double> view;
        int axis;
    };
    Case const cases[] = {
        {{1, 0, 0}, 0},  {{0, 1, 0}, 1},          {{0, 0, 1}, 2},
        {{-1, 0, 0}, 3}, {{0, -1 + 1e-11, 0}, 4}, {{0, 0, -1}, 5},
        {{0, 0, 0}, 6},  {{0.6, 0.8, 0}, 6},      {{0, 0, 3}, 2}, // normalised first
    };
    for (Case const& c : cases) {
        st_LWToolEvent ev = h.views.Get(SimViewKind::Top).Event(100, 100, 0, 0);
        ev.viewVector[0] = c.view.x;
        ev.viewVector[1] = c.view.y;
        ev.viewVector[2] = c.view.z;
        h.event().Down(ev, h.vpt);
        EXPECT_EQ(int(h.event().PAxis()), c.axis) << c.view.x << " " << c.view.y << " " << c.view.z;
    }
}

TEST(LwEventPersp, TwoPressesFindTheCameraAndTheRayRunsFromIt) {
    EventHost h;
    SimView& persp = h.views.Get(SimViewKind::Perspective);
    double const pix = persp.PixelSize();
    double const eyeDist = EvVec(persp.Eye()).Dist(EvVec(persp.Target()));
    double const before = LwViewport::PerspCamDist();

    // The first press never calibrates: the other sample is still empty.
    h.Press(SimViewKind::Perspective, 40, 50);
    EXPECT_EQ(int(h.vpt.PAxis()), 6);
    EXPECT_EQ(LwViewport::PerspCamDist(), before);

    // A second press far enough across the view gives the camera.
    h.Press(SimViewKind::Perspective, 600, 400);
    EXPECT_NEAR(LwViewport::PerspCamDist(), eyeDist / pix, 1e-6 * eyeDist / pix);
    // The next press's camera ray starts at the eye, and the event ray runs from there through
    // the cursor, as the host's own ray does.
    h.Press(SimViewKind::Perspective, 300, 220);
    ExpectNear3(h.vpt.CamRay().origin, EvVec(persp.Eye()), 1e-6 * eyeDist);
    ExpectNear3(h.event().EventRay().direction, EvVec(persp.RayDirection(300, 220)), 1e-9);
    EXPECT_EQ(int(h.event().PAxis()), 6);
    // The view frame's origin is the cursor's foot on the camera ray: the cursor itself.
    ExpectNear3(h.vpt.RCSysC().origin, EvVec(persp.PixelToWorld(300, 220)), 1e-6 * eyeDist);
    // The viewport position of a press on the view's plane is (0, 0) in that frame.
    EXPECT_NEAR(h.event().EventVpt().x, 0.0, 1e-6);
    EXPECT_NEAR(h.event().EventVpt().y, 0.0, 1e-6);
    // A drag lands in the press frame at the pixel offsets.
    h.Drag(SimViewKind::Perspective, 310, 220);
    EXPECT_NEAR(h.event().EventVpt().x, 10 * pix, 1e-3 * pix);
    EXPECT_NEAR(h.event().EventVpt().y, 0.0, 1e-3 * pix);
}

TEST(LwEventPersp, NearbyPressesLeaveTheCameraDistance) {
    EventHost h;
    double const before = LwViewport::PerspCamDist();
    h.Press(SimViewKind::Perspective, 300, 200);
    h.Press(SimViewKind::Perspective, 302, 201); // rays less than 0.1 radian apart
    EXPECT_EQ(LwViewport::PerspCamDist(), before);
}

TEST(LwEventPersp, DegenerateCalibrationKeepsThePreviousDistance) {
    LwViewport::PressSample a, b;
    a.pos = Vec3<double>(1, 2, 3);
    a.dir = Vec3<double>(0, 0, -1);
    a.view = Vec3<double>(0, 0, 1);
    b = a;
    double d = 42.0;
    // The same press twice, and two parallel rays: no crossing, no value.
    EXPECT_FALSE(LwViewport::CalcPerspCamDist(d, a, b, 0.01));
    b.pos = Vec3<double>(2, 2, 3);
    EXPECT_FALSE(LwViewport::CalcPerspCamDist(d, a, b, 0.01));
    EXPECT_EQ(d, 42.0);
    // Rays that cross 10 units behind the plane: 1000 pixels of 0.01.
    b.dir = Vec3<double>(0.1, 0, -1);
    b.dir.Normalize();
    EXPECT_TRUE(LwViewport::CalcPerspCamDist(d, a, b, 0.01));
    EXPECT_NEAR(d, 1000.0, 1e-9);
    // No pixel size: nothing.
    EXPECT_FALSE(LwViewport::CalcPerspCamDist(d, a, b, 0.0));

    // A stored distance that is not a number is not used.
    ModuleHost host;
    options.m_obj->SetDouble(LwViewport::c_off_persp_cam_dist, std::nan(""));
    EXPECT_EQ(LwViewport::PerspCamDist(), LwViewport::c_persp_cam_dist_default);
}

TEST(LwEventLength, GridRoundsToTheNearestStepHalvesAwayFromZero) {
    EventHost h;
    double len = 0.31;
    EXPECT_FALSE(h.event().SnapPlatfLenght(len)); // "Grid" 0: untouched
    EXPECT_EQ(len, 0.31);
    *h.snap().TagM(SnapOpt::e_Grid).IntM() = 1;
    ASSERT_NEAR(h.snap().DblAt(SnapOpt::e_GridUnit), 0.2, 1e-15);
    struct Case {
        double in, out;
    };
    Case const cases[] = {{0.31, 0.4}, {-0.25, -0.2}, {0.1, 0.2}, {-0.1, -0.2}, {0.0, 0.0}};
    for (Case const& c : cases) {
        double v = c.in;
        EXPECT_TRUE(h.event().SnapPlatfLenght(v));
        EXPECT_NEAR(v, c.out, 1e-12) << c.in;
    }
}

TEST(LwEventLength, StepsThatCannotRoundLeaveTheLength) {
    struct Case {
        double len, step, out;
        bool rounded;
    };
    Case const cases[] = {
        {0.31, 0.0, 0.31, false}, // a step of 0 means no rounding
        {0.31, -1.0, 0.31, false},
        {0.31, std::nan(""), 0.31, false},
        // Far past the range of an int the quotient still rounds exactly.
        {5e12 + 0.4, 1.0, 5e12, true},
        {-5e12 - 0.6, 1.0, -5e12 - 1.0, true},
        {1e300, 1e-300, 1e300, false},
    };
    for (Case const& c : cases) {
        double v = c.len;
        EXPECT_EQ(LwEvent::RoundLengthToStep(v, c.step), c.rounded) << c.len << " " << c.step;
        EXPECT_EQ(v, c.out) << c.len << " " << c.step;
    }
}

TEST(LwViewportDraw, AxisViewFrameAndPixelScale) {
    EventHost h;
    SimView& top = h.views.Get(SimViewKind::Top);
    LwViewport vp;
    // Constructed: the +Y view frame and 1/6300.
    EXPECT_EQ(vp.PixSize(), 1.0 / 6300.0);
    st_LWWireDrawAccess* access = top.BeginDraw();
    vp.RefreshDraw(access, nullptr);
    EXPECT_EQ(int(vp.PAxis()), 1);
    ExpectFrame(vp.RCSysC(), Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0));
    EXPECT_EQ(vp.PixSize(), access->pixelScale);
    st_LWWireDrawAccess noScale = *access;
    noScale.pixelScale = 0.0;
    vp.RefreshDraw(&noScale, nullptr);
    EXPECT_EQ(vp.PixSize(), 1.0 / 6300.0);
}

TEST(LwViewportDraw, PrimitivesReachTheHostWithTheirPensAndSizes) {
    EventHost h;
    SimView& top = h.views.Get(SimViewKind::Top);
    LwViewport vp;
    vp.RefreshDraw(top.BeginDraw(), nullptr);
    vp.DRAW_LINE(Vec3<double>(0, 0, 0), Vec3<double>(1, 2, 3), e_ColTool);
    vp.DRAW_LINE_BOLD(Vec3<double>(0, 0, 0), Vec3<double>(-1, 0, 0), e_ColHelper);
    for (int s = 0; s <= 5; ++s) vp.DRAW_PNT(Vec3<double>(s, 0, 0), e_BrushSize(s), e_ColGuide);
    vp.DRAW_TEXT(Vec3<double>(5, 5, 5), "five", e_ColTool);
    vp.DRAW_LINE_PIX(Vec2<double>(0, 0), Vec2<double>(9, 9), e_ColTool); // nothing
    SimDrawing const& d = top.Drawing();
    ASSERT_EQ(d.polylines.size(), 2u); // the moves of points and texts draw no line
    EXPECT_EQ(d.polylines[0].pen, 0);
    ASSERT_EQ(d.polylines[0].points.size(), 2u);
    EXPECT_EQ(d.polylines[0].points[1], (SimVec3{1, 2, 3}));
    EXPECT_EQ(d.polylines[1].pen, 1);
    // Brush sizes 0, 2, 3 and 4 draw circles; 1 and 5 nothing.
    ASSERT_EQ(d.circles.size(), 4u);
    double const radii[] = {0.05, 0.1, 0.2, 0.4};
    double const at[] = {0, 2, 3, 4};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(d.circles[std::size_t(k)].radius, radii[k], 1e-12);
        EXPECT_EQ(d.circles[std::size_t(k)].center[0], at[k]);
        EXPECT_EQ(d.circles[std::size_t(k)].mode, 101);
        EXPECT_EQ(d.circles[std::size_t(k)].pen, 1);
    }
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].text, "five");
    EXPECT_EQ(d.texts[0].mode, 1);
    EXPECT_EQ(d.texts[0].position, (SimVec3{5, 5, 5}));
}

TEST(LwViewportDraw, TextsAboveAndRightFollowTheScreen) {
    EventHost h;
    struct Case {
        SimViewKind view;
        Vec3<double> up, right;
    };
    Case const cases[] = {
        {SimViewKind::Top, {0, 0, 1}, {1, 0, 0}},
        {SimViewKind::Right, {0, 1, 0}, {0, 0, 1}},
        {SimViewKind::Front, {0, 1, 0}, {1, 0, 0}},
    };
    for (Case const& c : cases) {
        SimView& view = h.views.Get(c.view);
        LwViewport vp;
        st_LWWireDrawAccess* access = view.BeginDraw();
        vp.RefreshDraw(access, nullptr);
        double const step = 10 * access->pixelScale;
        Vec3<double> const p(1, 2, 3);
        vp.DRAW_TEXT_UP(p, 10, "up", e_ColTool);
        vp.DRAW_TEXT_RIGHT(p, 10, "right", e_ColTool);
        SimDrawing const& d = view.Drawing();
        ASSERT_EQ(d.texts.size(), 2u);
        Vec3<double> const up = p + c.up * step;
        Vec3<double> const right = p + c.right * step;
        ExpectNear3(EvVec(d.texts[0].position), up, 1e-5);
        ExpectNear3(EvVec(d.texts[1].position), right, 1e-5);
    }
}

TEST(LwViewportDraw, SnapHandleFindsTheFirstPositionWithinTheGrip) {
    EventHost h;
    SimView& top = h.views.Get(SimViewKind::Top);
    h.Press(SimViewKind::Top, 100, 100);
    Vec3<double> const at = EvVec(top.PixelToWorld(100, 100));
    double const grip = h.vpt.GripSize();
    // Depth along the view (y) does not count in an axis view.
    Vec3<double> const pts[] = {at + Vec3<double>(3 * grip, 0, 0), at + Vec3<double>(0, 50, grip),
                                at};
    EXPECT_EQ(h.vpt.viewportSnapHandle(pts, 3, h.event()), 1);
    EXPECT_EQ(h.vpt.viewportSnapHandle(pts, 1, h.event()), -1);
    EXPECT_EQ(h.vpt.viewportSnapHandle(nullptr, 0, h.event()), -1);
}
