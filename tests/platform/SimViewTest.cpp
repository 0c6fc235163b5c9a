// The stand-in host's viewports: the view geometry a module reads from events and draw calls,
// checked against the module's own view frames, and the recording of a tool's drawing.

#include "SimView.h"

#include "base/CSys.h"
#include "base/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using V3d = Vec3<double>;

V3d ToV3(SimVec3 const& a) {
    return {a[0], a[1], a[2]};
}
V3d ToV3(double const a[3]) {
    return {a[0], a[1], a[2]};
}
double Len(V3d const& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
// There is no zero check, so a zero vector gives NaN components. EXPECT_NEAR fails on NaN, so a
// missing direction makes a test fail and cannot slip through.
V3d Unit(V3d const& a) {
    double const n = Len(a);
    return {a.x / n, a.y / n, a.z / n};
}
V3d Cross(V3d const& a, V3d const& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(V3d const& a, V3d const& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3d Sub(V3d const& a, V3d const& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3d Mul(V3d const& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}

// The tolerance is absolute and applies to each component, so a tolerance of 0 demands equal
// values. The checks are non-fatal, so all three components are reported before the test goes on.
void ExpectNear(V3d const& a, V3d const& b, double tol, char const* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The frame a module derives from a press: i = screen x, j = -screen y, k = j x i.
CSys<double> PressFrame(st_LWToolEvent const& e) {
    // Unit strips the pixel size that screenX and screenY carry as their length, and the factor -1
    // turns the downward screen y into an upward j. In the front view i = (1, 0, 0) and j = (0, 1,
    // 0), so j x i gives k = (0, 0, -1), the NegZ projection expected below; i x j would point the
    // other way.
    CSys<double> f;
    f.i = Unit(ToV3(e.screenX));
    f.j = Unit(Mul(ToV3(e.screenY), -1));
    f.k = Unit(Cross(f.j, f.i));
    return f;
}

TEST(SimView, OrthographicFramesAreTheModuleViewFrames) {
    SimViews views;
    struct Case {
        SimViewKind kind;
        int axisIndex;
        e_PAxis projection; // the principal axis of the view vector
    };
    Case const cases[] = {{SimViewKind::Right, 0, e_PAxisPosX},
                          {SimViewKind::Top, 1, e_PAxisPosY},
                          {SimViewKind::Front, 2, e_PAxisNegZ}};
    for (Case const& c : cases) {
        SimView& v = views.Get(c.kind);
        st_LWToolEvent const e = v.Event(123, 456, 0, 0);
        EXPECT_EQ(e.axisIndex, c.axisIndex) << v.Name();
        EXPECT_EQ(ToV3(e.viewVector).CalcPAxis(1e-10), c.projection) << v.Name();
        // The remainder by 3 drops the sign of the principal axis, so PosX, PosY and NegZ must
        // give 0, 1 and 2, the axis index of the same event.
        EXPECT_EQ(int(c.projection) % 3, e.axisIndex);
        CSys<double> frame;
        frame.AllocRCSysInLeft(c.projection);
        CSys<double> const press = PressFrame(e);
        ExpectNear(press.i, frame.i, 1e-12, v.Name());
        ExpectNear(press.j, frame.j, 1e-12, v.Name());
        ExpectNear(press.k, frame.k, 1e-12, v.Name());
        // The draw call's frame (by axis index) lies in the same plane.
        CSys<double> drawn;
        drawn.AllocRCSysInLeft(e.axisIndex);
        // The absolute value accepts either direction: axis index 2 names Z but not its sign,
        // while the front view looks along NegZ. A product of 1 or -1 between unit vectors means
        // they are parallel.
        EXPECT_NEAR(std::abs(Dot(drawn.k, press.k)), 1, 1e-12);
        EXPECT_NEAR(std::abs(Dot(drawn.i, press.i)), 1, 1e-12);
        // Orthographic rays run against the view vector; the pixel size is the vector length.
        ExpectNear(ToV3(e.direction), Mul(ToV3(e.viewVector), -1), 0, v.Name());
        EXPECT_DOUBLE_EQ(Len(ToV3(e.screenX)), v.PixelSize());
        EXPECT_DOUBLE_EQ(Len(ToV3(e.screenY)), v.PixelSize());
    }
}

TEST(SimView, PixelsMapToTheViewPlane) {
    SimViews views;
    SimView& top = views.Get(SimViewKind::Top);
    top.SetCenter({1, 5, 2});
    top.SetPixelSize(0.02);
    // The centre pixel is the centre; 100 pixels right is +X, 50 pixels up is +Z (seen from +Y).
    ExpectNear(ToV3(top.PixelToWorld(400, 300)), {1, 5, 2}, 1e-12, "centre");
    // At 0.02 per pixel, 100 pixels right add 2 to x = 1, and 50 pixels up (300 - 250, as pixel y
    // grows downwards) add 1 to z = 2. The depth y = 5 comes from the centre unchanged.
    ExpectNear(ToV3(top.PixelToWorld(500, 250)), {3, 5, 3}, 1e-12, "right and up");
    SimView& front = views.Get(SimViewKind::Front);
    // This view is still centred on the origin at 0.01 per pixel, so 100 pixels give 1 unit. The
    // centre and pixel size set on the top view must not carry over to the others.
    ExpectNear(ToV3(front.PixelToWorld(500, 200)), {1, 1, 0}, 1e-12, "front: +X right, +Y up");
    SimView& right = views.Get(SimViewKind::Right);
    ExpectNear(ToV3(right.PixelToWorld(500, 200)), {0, 1, 1}, 1e-12, "right: +Z right, +Y up");
    for (SimView& v : views.All()) {
        // Fractional pixels show that neither direction of the mapping rounds to whole pixels.
        double const px = 217.25, py = 391.5;
        double qx = 0, qy = 0;
        ASSERT_TRUE(v.WorldToPixel(v.PixelToWorld(px, py), qx, qy)) << v.Name();
        EXPECT_NEAR(qx, px, 1e-9) << v.Name();
        EXPECT_NEAR(qy, py, 1e-9) << v.Name();
    }
}

TEST(SimView, GridSnapsTheInPlaneCoordinatesOnly) {
    SimView top(SimViewKind::Top);
    // The depth 0.37 is deliberately off the 0.1 grid: if Snap rounded all three coordinates it
    // would become 0.4.
    top.SetCenter({0, 0.37, 0});
    SimVec3 const s = top.Snap({0.123, 0.37, -0.456});
    EXPECT_NEAR(s[0], 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(s[1], 0.37) << "depth kept";
    EXPECT_NEAR(s[2], -0.5, 1e-12);
    // 12.3 pixels right of the centre at 0.01 per pixel is 0.123. The event must carry both this
    // raw value and the snapped 0.1, since a module may read either.
    st_LWToolEvent const e = top.Event(412.3, 300, 0, 0);
    EXPECT_NEAR(e.rawPosition[0], 0.123, 1e-12);
    EXPECT_NEAR(e.snappedPosition[0], 0.1, 1e-12);
    // A step of 0 switches the grid off, so the point comes back exactly as given. The perspective
    // view below does the same without any setting.
    top.SetGridStep(0);
    EXPECT_EQ(top.Snap({0.123, 0.37, -0.456}), (SimVec3{0.123, 0.37, -0.456}));
    SimView persp(SimViewKind::Perspective);
    EXPECT_EQ(persp.Snap({0.123, 0.37, -0.456}), (SimVec3{0.123, 0.37, -0.456}));
}

TEST(SimView, EventCarriesFlagsAndKeysWithZeroDeltas) {
    SimView front(SimViewKind::Front);
    int const flags = VH_EVENT_CONSTRAIN | VH_EVENT_CONSTRAIN_Y | VH_EVENT_ALT_BUTTON;
    st_LWToolEvent const e = front.Event(10, 20, flags, VH_KEY_SHIFT | VH_KEY_ALT);
    EXPECT_EQ(e.flags, flags);
    EXPECT_EQ(e.modifiers, VH_KEY_SHIFT | VH_KEY_ALT);
    EXPECT_EQ(e.pixelDx, 0);
    EXPECT_EQ(e.pixelDy, 0);
    EXPECT_EQ(Len(ToV3(e.rawDelta)), 0);
}

// The camera distance and camera point as the module calibrates them from two presses.
struct Calibration {
    V3d camera;
    double distancePixels;
};
// The two rays meet at the camera, so the method intersects them in the plane they share. Both
// presses must differ in position and direction: equal points make Unit divide by zero, and
// parallel rays make the denominator of t zero.
Calibration Calibrate(st_LWToolEvent const& e0, st_LWToolEvent const& e1) {
    V3d const p0 = ToV3(e0.rawPosition), p1 = ToV3(e1.rawPosition);
    V3d const a0 = ToV3(e0.direction), a1 = ToV3(e1.direction);
    // u runs between the two presses, n is normal to the plane of both rays, and r completes the
    // basis inside that plane. The 3D intersection thus becomes a 2D one in the coordinates u and
    // r.
    V3d const u = Unit(Sub(p0, p1));
    V3d const w = Unit(Sub({p0.x + a0.x, p0.y + a0.y, p0.z + a0.z}, p1));
    V3d const n = Unit(Cross(w, u));
    V3d const r = Unit(Cross(u, n));
    double const u0 = Dot(u, p0), r0 = Dot(r, p0), u1 = Dot(u, p1), r1 = Dot(r, p1);
    double const du0 = Dot(u, a0), dr0 = Dot(r, a0), du1 = Dot(u, a1), dr1 = Dot(r, a1);
    // This solves p0 + t * a0 = p1 + s * a1 in u and r with s eliminated. The directions point
    // away from the camera, so t comes out negative and c lies behind p0.
    double const t = ((r0 - r1) * du1 - (u0 - u1) * dr1) / (du0 * dr1 - dr0 * du1);
    V3d const c = {p0.x + t * a0.x, p0.y + t * a0.y, p0.z + t * a0.z};
    V3d const v0 = ToV3(e0.viewVector);
    double const pix = Len(ToV3(e0.screenX));
    // The offset is projected on the view vector, so this is the distance perpendicular to the
    // view plane and not the length of the ray. Dividing by the length of screenX turns it into
    // pixels.
    return {c, std::abs(Dot(v0, Sub(c, p0))) / Len(v0) / pix};
}

TEST(SimView, PerspectiveEventsLetTheModuleFindTheCamera) {
    SimView v(SimViewKind::Perspective);
    ASSERT_TRUE(v.SetCamera({3, 2, -7}, {0.5, 0.25, 1}, 40));
    V3d const eye = {3, 2, -7};
    double const distance = Len(Sub({0.5, 0.25, 1}, eye));
    // The view angle of 40 degrees spans the full height, so half of it, 20 degrees, gives half
    // the height of the target plane. The distance is about 8.56, which makes that plane about
    // 6.23 units high, shared out over Height() pixels.
    EXPECT_NEAR(v.PixelSize(), 2 * distance * std::tan(20 * M_PI / 180) / v.Height(), 1e-15);
    for (auto const& px : {std::pair{400.0, 300.0}, {0.0, 0.0}, {799.0, 17.5}}) {
        st_LWToolEvent const e = v.Event(px.first, px.second, 0, 0);
        EXPECT_EQ(e.axisIndex, -1);
        EXPECT_EQ(ToV3(e.viewVector).CalcPAxis(1e-10), e_PAxisNone);
        V3d const p = ToV3(e.rawPosition), a = ToV3(e.direction), view = ToV3(e.viewVector);
        // The raw position lies on the target plane, on the ray from the eye.
        EXPECT_NEAR(Dot(view, Sub(eye, p)) - Dot(view, Sub(eye, {0.5, 0.25, 1})), 0, 1e-9);
        ExpectNear(Unit(Sub(p, eye)), a, 1e-12, "direction from the eye through the cursor");
        EXPECT_NEAR(Dot(ToV3(e.screenX), view), 0, 1e-15);
        EXPECT_NEAR(Dot(ToV3(e.screenY), view), 0, 1e-15);
        EXPECT_NEAR(Len(ToV3(e.screenX)), v.PixelSize(), 1e-15);
        // The module's frame from the press has the view vector as its k axis.
        ExpectNear(PressFrame(e).k, view, 1e-12, "k");
    }
    // Two presses far enough apart: the module's calibration recovers the eye, and the camera
    // ray it then places ends at the eye for any later press.
    st_LWToolEvent const e0 = v.Event(100, 80, 0, 0), e1 = v.Event(700, 520, 0, 0);
    double const cosAngle = Dot(Unit(ToV3(e0.direction)), Unit(ToV3(e1.direction)));
    // This is fatal because the calibration below means nothing for nearly parallel rays, where a
    // small error in the directions moves their intersection a long way.
    ASSERT_GT(std::acos(cosAngle), 0.1) << "the module calibrates only above 0.1 radian";
    Calibration const cal = Calibrate(e0, e1);
    ExpectNear(cal.camera, eye, 1e-9, "camera");
    EXPECT_NEAR(cal.distancePixels * v.PixelSize(), distance, 1e-9);
    st_LWToolEvent const e2 = v.Event(333, 444, 0, 0);
    // The calibrated distance is perpendicular to the view plane, but the step back to the eye
    // follows the ray, which is longer by 1 / cosVA. A ray 60 degrees off the view axis would need
    // twice the distance. The direction is negated because it runs against the view vector.
    V3d const minusA = Mul(ToV3(e2.direction), -1);
    double const cosVA = Dot(Unit(minusA), Unit(ToV3(e2.viewVector)));
    V3d const origin = Sub(ToV3(e2.rawPosition),
                           Mul(ToV3(e2.direction), cal.distancePixels * v.PixelSize() / cosVA));
    ExpectNear(origin, eye, 1e-9, "camera ray origin");
    // Moving the target turns the camera: the centre pixel lies on the new line of sight.
    v.SetCenter({0, 0, 0});
    ExpectNear(ToV3(v.PixelToWorld(400, 300)), {0, 0, 0}, 1e-12, "new target");
    ExpectNear(ToV3(v.ViewVector()), Unit(eye), 1e-12, "view vector towards the eye");
    // This target shares x = 3 and z = -7 with the eye, so the line of sight would be vertical.
    // The previous target must survive the refused call.
    v.SetCenter({3, -4, -7});
    ExpectNear(ToV3(v.Target()), {0, 0, 0}, 0, "a target straight below is refused");
    // Behind the camera there is no pixel.
    double qx = 0, qy = 0;
    // The camera looks from z = -7 towards the origin, so a point at z = -9 is behind it. Callers
    // must test the result before they use qx and qy.
    EXPECT_FALSE(v.WorldToPixel({3, 2, -9}, qx, qy));
}

TEST(SimView, CameraRefusesWhatHasNoScreen) {
    SimView v(SimViewKind::Perspective);
    // The eye is kept to show that none of the refused calls below changes the camera in part.
    SimVec3 const eye = v.Eye();
    EXPECT_FALSE(v.SetCamera({0, 5, 0}, {0, 0, 0}, 50)) << "looking straight down Y";
    EXPECT_FALSE(v.SetCamera({1, 1, 1}, {1, 1, 1}, 50));
    // A view angle of 0 gives a screen of no height, and at 180 the tangent of the half angle has
    // no finite value, so both ends of the range are excluded.
    EXPECT_FALSE(v.SetCamera({0, 0, -5}, {0, 0, 0}, 0));
    EXPECT_FALSE(v.SetCamera({0, 0, -5}, {0, 0, 0}, 180));
    EXPECT_EQ(v.Eye(), eye);
    SimView top(SimViewKind::Top);
    EXPECT_FALSE(top.SetCamera({0, 0, -5}, {0, 0, 0}, 50));
    top.SetPixelSize(-1);
    EXPECT_EQ(top.PixelSize(), SimView::c_defaultPixelSize);
}

TEST(SimView, RecordsPolylinesCirclesAndTexts) {
    SimViews views;
    SimView* top = views.Find("Top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(views.Find("Bottom"), nullptr);
    st_LWWireDrawAccess* a = top->BeginDraw();
    EXPECT_EQ(a->viewAxis, 1);
    EXPECT_DOUBLE_EQ(a->pixelScale, top->PixelSize());
    EXPECT_EQ(views.Find("Perspective")->BeginDraw()->viewAxis, -1);
    float const p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {5, 0, 5}};
    // Moving the pen records nothing by itself; a polyline appears with the first line drawn from
    // there. The two lines that follow extend the same polyline, so it holds three points.
    a->movePen(a->hostData, p[0], 0);
    a->drawLine(a->hostData, p[1], 0);
    a->drawLine(a->hostData, p[2], 0);
    a->movePen(a->hostData, p[3], 1);
    // The circle and the text take their place from the pen, here (5, 0, 5), and leave it where it
    // is. The last drawLine therefore still starts at (5, 0, 5).
    a->drawCircle(a->hostData, 0.4, 101);
    a->drawText(a->hostData, "12.5 m", 1);
    a->drawLine(a->hostData, p[0], 0);
    SimDrawing const& d = top->Drawing();
    ASSERT_EQ(d.polylines.size(), 2u);
    EXPECT_EQ(d.polylines[0].points, (std::vector<SimVec3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}));
    EXPECT_EQ(d.polylines[0].pen, 0);
    EXPECT_EQ(d.polylines[1].points, (std::vector<SimVec3>{{5, 0, 5}, {0, 0, 0}}));
    EXPECT_EQ(d.polylines[1].pen, 1) << "dashed after a move with pen type 1";
    ASSERT_EQ(d.circles.size(), 1u);
    EXPECT_EQ(d.circles[0].center, (SimVec3{5, 0, 5}));
    EXPECT_EQ(d.circles[0].radius, 0.4);
    EXPECT_EQ(d.circles[0].mode, 101);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].text, "12.5 m");
    EXPECT_EQ(d.texts[0].position, (SimVec3{5, 0, 5}));
    a->drawText(a->hostData, nullptr, 1);
    EXPECT_EQ(d.texts.back().text, "");
    top->BeginDraw();
    EXPECT_TRUE(top->Drawing().Empty()) << "each draw call starts afresh";
}

} // namespace
