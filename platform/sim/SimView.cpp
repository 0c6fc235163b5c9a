/*
 * Converts between the pixels of a viewport and world points, rays and tool events, and records
 * what a tool draws there. A change of camera, centre or pixel size ends in Update(), which
 * rebuilds the direction and per-pixel vectors that the conversions read. BeginDraw() hands out a
 * table of static callbacks with the view itself as host data; they share one pen and append to
 * the drawing until the next BeginDraw() clears it.
 */
#include "SimView.h"

#include <cmath>
#include <numbers>

namespace {

// The camera a fresh perspective view gets: in front of the origin, left of it and above.
constexpr SimVec3 c_defaultEye = {6.0, 4.5, -8.0};
constexpr double c_defaultFov = 50.0;

SimVec3 Add(SimVec3 const& a, SimVec3 const& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
SimVec3 Sub(SimVec3 const& a, SimVec3 const& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
SimVec3 Scale(SimVec3 const& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
double Dot(SimVec3 const& a, SimVec3 const& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
SimVec3 Cross(SimVec3 const& a, SimVec3 const& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Length(SimVec3 const& a) {
    return std::sqrt(Dot(a, a));
}
// A zero vector comes back as zero instead of being divided by its length; SetCamera() recognises
// an eye equal to the target by that.
SimVec3 Unit(SimVec3 const& a) {
    double const n = Length(a);
    return n > 0 ? Scale(a, 1 / n) : SimVec3{};
}
SimVec3 ToVec(float const p[3]) {
    return {double(p[0]), double(p[1]), double(p[2])};
}
void Put(double out[3], SimVec3 const& v) {
    for (int k = 0; k < 3; ++k) out[k] = v[std::size_t(k)];
}

// Screen right and up of the orthographic views, by kind (Right, Top, Front).
constexpr SimVec3 c_orthoRight[3] = {{0, 0, 1}, {1, 0, 0}, {1, 0, 0}};
// Update() indexes both tables by the kind, so their order must follow SimViewKind. Up x right
// gives the view vector: for Front, (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
constexpr SimVec3 c_orthoUp[3] = {{0, 1, 0}, {0, 0, 1}, {0, 1, 0}};

} // namespace

// Sizes below 1 become 1, which keeps the division by the height in PixelSize() defined.
SimView::SimView(SimViewKind kind, int width, int height)
    : m_kind(kind), m_width(width > 0 ? width : 1), m_height(height > 0 ? height : 1) {
    if (IsPerspective()) {
        m_eye = c_defaultEye;
        m_fov = c_defaultFov;
        m_grid = 0;
    }
    Update();
}

char const* SimView::Name() const {
    switch (m_kind) {
    case SimViewKind::Right:
        return "Right";
    case SimViewKind::Top:
        return "Top";
    case SimViewKind::Front:
        return "Front";
    case SimViewKind::Perspective:
        break;
    }
    return "Perspective";
}

int SimView::AxisIndex() const {
    return IsPerspective() ? -1 : int(m_kind);
}

void SimView::SetCenter(SimVec3 const& center) {
    SimVec3 const keep = m_center;
    m_center = center;
    // The eye stays where it is. With the default eye (6, 4.5, -8), the centre (6, 0, -8) gives
    // the offset (0, -4.5, 0), whose cross product with Y is zero: there would be no screen right,
    // so the old centre stays.
    if (IsPerspective() && Length(Cross({0, 1, 0}, Sub(m_center, m_eye))) < 1e-9)
        m_center = keep; // the camera would look along Y or sit on its target
    Update();
}

void SimView::SetPixelSize(double size) {
    if (IsPerspective() || !(size > 0) || !std::isfinite(size)) return;
    m_pixel = size;
    Update();
}

// The perspective size is the height of the target plane in view divided by the pixel rows. The
// default camera is about 10.97 from the origin, so 2 * 10.97 * tan(25 degrees) / 600 is about
// 0.017.
double SimView::PixelSize() const {
    if (!IsPerspective()) return m_pixel;
    double const half = m_fov * std::numbers::pi / 360.0;
    return 2.0 * Length(Sub(m_center, m_eye)) * std::tan(half) / double(m_height);
}

bool SimView::SetCamera(SimVec3 const& eye, SimVec3 const& target, double fov) {
    // Written as a negated range so that NaN is refused too. The checks all come before the first
    // assignment, so a refusal changes nothing.
    if (!IsPerspective() || !(fov > 0 && fov < 180)) return false;
    SimVec3 const forward = Unit(Sub(target, eye));
    if (Length(forward) == 0) return false;
    // The screen's right is world up crossed with the line of sight; along Y there is none.
    if (Length(Cross({0, 1, 0}, forward)) < 1e-9) return false;
    m_eye = eye;
    m_center = target;
    m_fov = fov;
    Update();
    return true;
}

void SimView::Update() {
    if (IsPerspective()) {
        SimVec3 const forward = Unit(Sub(m_center, m_eye));
        // Left-handed, Y up: right = up x forward, and up again = forward x right.
        m_right = Unit(Cross({0, 1, 0}, forward));
        // Forward and right are perpendicular unit vectors, so up needs no Unit(). The default
        // camera has right = (0.8, 0, 0.6).
        m_up = Cross(forward, m_right);
        m_view = Scale(forward, -1);
    } else {
        std::size_t const k = std::size_t(m_kind);
        m_right = c_orthoRight[k];
        m_up = c_orthoUp[k];
        m_view = Cross(m_up, m_right); // the module's k = j x i
    }
    double const pix = PixelSize();
    m_screenX = Scale(m_right, pix);
    // Negative because pixel rows count downwards while m_up points up.
    m_screenY = Scale(m_up, -pix);
}

SimVec3 SimView::PixelToWorld(double px, double py) const {
    return Add(m_center,
               Add(Scale(m_screenX, px - 0.5 * m_width), Scale(m_screenY, py - 0.5 * m_height)));
}

// Inverse of PixelToWorld(). A perspective point is first moved along its ray from the eye onto
// the target plane: at twice the target's depth its offset from the eye is halved. On false, px
// and py are left untouched.
bool SimView::WorldToPixel(SimVec3 const& p, double& px, double& py) const {
    SimVec3 onPlane = p;
    if (IsPerspective()) {
        SimVec3 const q = Sub(p, m_eye);
        SimVec3 const forward = Scale(m_view, -1);
        double const depth = Dot(q, forward);
        if (!(depth > 0)) return false;
        double const distance = Dot(Sub(m_center, m_eye), forward);
        onPlane = Add(m_eye, Scale(q, distance / depth));
    }
    SimVec3 const d = Sub(onPlane, m_center);
    double const pix = PixelSize();
    px = 0.5 * m_width + Dot(d, m_right) / pix;
    py = 0.5 * m_height - Dot(d, m_up) / pix;
    return true;
}

SimVec3 SimView::RayDirection(double px, double py) const {
    if (!IsPerspective()) return Scale(m_view, -1);
    return Unit(Sub(PixelToWorld(px, py), m_eye));
}

// An orthographic view vector has exact zeros on its two in-plane axes, so the test for 0 picks
// those and leaves the depth coordinate alone. With a grid of 0.1, 0.27 becomes 0.3.
SimVec3 SimView::Snap(SimVec3 const& raw) const {
    if (IsPerspective() || m_grid <= 0) return raw;
    SimVec3 out = raw;
    for (std::size_t k = 0; k < 3; ++k)
        if (m_view[k] == 0) out[k] = std::round(raw[k] / m_grid) * m_grid;
    return out;
}

st_LWToolEvent SimView::Event(double px, double py, int flags, int modifiers) const {
    st_LWToolEvent e{};
    SimVec3 const raw = PixelToWorld(px, py);
    Put(e.rawPosition, raw);
    Put(e.snappedPosition, Snap(raw));
    Put(e.screenX, m_screenX);
    Put(e.screenY, m_screenY);
    Put(e.viewVector, m_view);
    Put(e.direction, RayDirection(px, py));
    e.axisIndex = AxisIndex();
    e.flags = flags;
    e.modifiers = modifiers;
    return e;
}

// The access points into this view, so the view must stay in place while a tool draws. The pen
// starts at the origin, and a line without a move before it begins there.
st_LWWireDrawAccess* SimView::BeginDraw() {
    m_drawing.Clear();
    m_pen = {};
    m_penType = 0;
    m_lineOpen = false;
    m_access.hostData = this;
    m_access.movePen = MovePen;
    m_access.drawLine = DrawLine;
    m_access.drawCircle = DrawCircle;
    m_access.viewAxis = AxisIndex();
    m_access.drawText = DrawText;
    m_access.pixelScale = PixelSize();
    return &m_access;
}

void SimView::MovePen(void* data, float const position[3], int penType) {
    SimView* v = Self(data);
    if (!position) return;
    v->m_pen = ToVec(position);
    v->m_penType = penType;
    v->m_lineOpen = false;
}

void SimView::DrawLine(void* data, float const position[3], int) {
    SimView* v = Self(data);
    if (!position) return;
    auto& lines = v->m_drawing.polylines;
    // A polyline is created by the first line after a move, so a move alone records nothing. A
    // move to A and lines to B and C give one polyline A, B, C.
    if (!v->m_lineOpen) {
        lines.push_back({{v->m_pen}, v->m_penType});
        v->m_lineOpen = true;
    }
    v->m_pen = ToVec(position);
    lines.back().points.push_back(v->m_pen);
}

void SimView::DrawCircle(void* data, double radius, int mode) {
    SimView* v = Self(data);
    v->m_drawing.circles.push_back({v->m_pen, radius, mode, v->m_penType});
    // The pen stays put, so a line after the circle starts a new polyline at its centre.
    v->m_lineOpen = false;
}

void SimView::DrawText(void* data, char const* text, int mode) {
    SimView* v = Self(data);
    v->m_drawing.texts.push_back({v->m_pen, text ? text : "", mode, v->m_penType});
    v->m_lineOpen = false;
}

// Get() indexes by kind, so the views must stand in the order of SimViewKind.
SimViews::SimViews(int width, int height)
    : m_views{SimView(SimViewKind::Right, width, height), SimView(SimViewKind::Top, width, height),
              SimView(SimViewKind::Front, width, height),
              SimView(SimViewKind::Perspective, width, height)} {}

SimView* SimViews::Find(std::string_view name) {
    for (SimView& v : m_views)
        if (name == v.Name()) return &v;
    return nullptr;
}
