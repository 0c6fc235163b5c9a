#include "host/LwViewport.h"

#include "host/LwScene.h"
#include "mesh/polys/BEvent.h"
#include "objbase/GObj.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptDistFormat.h"
#include "options/OptLeg.h"
#include "options/SnapOpt.h"
#include "snap/CSnap.h"
#include "snap/SnapRes.h"

#include <cmath>

namespace {

Vec3<double> LwVptVec(double const v[3]) {
    return Vec3<double>(v[0], v[1], v[2]);
}

// The unit vector of v; the zero vector for a vector without length.
Vec3<double> LwVptUnit(Vec3<double> v) {
    v.Normalize();
    return v;
}

// The projection axis of a host axis index: -1 (perspective) becomes 6.
e_PAxis LwVptAxis(int hostAxis) {
    return static_cast<e_PAxis>(hostAxis == -1 ? BEvent::c_axis_persp : hostAxis);
}

bool LwVptIsPersp(int axis) {
    return axis == BEvent::c_axis_persp || axis == BEvent::c_axis_iso;
}

// Screen up and right of an orthographic draw access, by its axis index: the world components.
constexpr int c_lwvpt_up_comp[6] = {1, 2, 1, 1, 2, 1};
constexpr int c_lwvpt_right_comp[6] = {2, 0, 0, 2, 0, 0};

Vec3<double> LwVptAxisVec(int comp) {
    Vec3<double> v(0, 0, 0);
    v[comp] = 1.0;
    return v;
}

// The text point of a corner annotation: 20 pixels from b away from the corner's bisector.
Vec3<double> LwVptCornerTextPnt(st_LWWireDrawAccess const& access, Vec3<double> const& a,
                                Vec3<double> const& b, Vec3<double> const& c) {
    constexpr double c_offset_pix = 20.0;
    Vec3<double> const u = LwVptUnit((c - b) + (a - b));
    return b + u * (-c_offset_pix * access.pixelScale);
}

void LwVptPlaceText(st_LWWireDrawAccess const& access, Vec3<double> const& p, char const* text) {
    if (access.movePen == nullptr || access.drawText == nullptr || text == nullptr) return;
    float const f[3] = {float(p.x), float(p.y), float(p.z)};
    access.movePen(access.hostData, f, 0);
    access.drawText(access.hostData, text, LwViewport::c_text_mode);
}

} // namespace

LwViewport::LwViewport() {
    m_pixSize = c_default_pix_size;
    m_frame.AllocRCSysInLeft(1);
}

LwViewport::~LwViewport() = default;

// ---- Loading
// -------------------------------------------------------------------------------------

void LwViewport::RefreshDown(st_LWToolEvent const& ev) {
    m_axis = LwVptAxis(ev.axisIndex);
    Vec3<double> const sx = LwVptVec(ev.screenX);
    Vec3<double> const sy = LwVptVec(ev.screenY);
    m_pixSize = sx.Length();
    double const h = Thresh();
    m_frame.origin = Vec3<double>(0, 0, 0);
    m_frame.i = LwVptUnit(sx);
    m_frame.j = LwVptUnit(-sy);
    m_frame.k = LwVptUnit(m_frame.j.Cross(m_frame.i));
    if (!LwVptIsPersp(m_axis)) return;

    PressSample& s = m_samples[m_nextSample];
    s.pos = LwVptVec(ev.rawPosition);
    s.screenX = sx;
    s.screenY = sy;
    s.view = LwVptVec(ev.viewVector);
    s.dir = LwVptVec(ev.direction);
    m_nextSample = (m_nextSample + 1) % 2;
    Calibrate(h);

    // The camera stands behind the cursor along its ray, at the calibrated distance from the
    // view plane.
    Vec3<double> const back = -s.dir;
    double cosA = 1.0;
    double const a = back.Angle(s.view);
    if (a >= 0.0 && std::cos(a) > 1e-10) cosA = std::cos(a);
    m_camRay.direction = back;
    m_camRay.origin = s.pos + back * (PerspCamDist() * m_pixSize / cosA);
    m_camRay.ProjPntToRayNorm(m_frame.origin, s.pos);
}

void LwViewport::Calibrate(double h) {
    PressSample const& s0 = m_samples[0];
    PressSample const& s1 = m_samples[1];
    auto const same = [h](Vec3<double> const& a, Vec3<double> const& b) {
        return std::fabs(a.x - b.x) < h && std::fabs(a.y - b.y) < h && std::fabs(a.z - b.z) < h;
    };
    if (!same(s0.screenX, s1.screenX) || !same(s0.screenY, s1.screenY) || !same(s0.view, s1.view))
        return;
    if (!(s0.dir.Angle(s1.dir) > c_calib_min_angle)) return;
    double d = 0.0;
    if (!CalcPerspCamDist(d, s0, s1, m_pixSize)) return;
    if (OptLeg* leg = options.m_obj) leg->SetDouble(c_off_persp_cam_dist, d);
}

bool LwViewport::CalcPerspCamDist(double& out, PressSample const& s0, PressSample const& s1,
                                  double pixSize) {
    // Both cursor rays lie in the plane through the two press points that holds the first ray;
    // in that plane's coordinates (u along P0 - P1, r across) they cross at the camera.
    Vec3<double> const U = LwVptUnit(s0.pos - s1.pos);
    Vec3<double> const W = LwVptUnit(s0.pos + s0.dir - s1.pos);
    Vec3<double> const N = LwVptUnit(W.Cross(U));
    Vec3<double> const R = LwVptUnit(U.Cross(N));
    double const u0 = U.Dot(s0.pos), r0 = R.Dot(s0.pos);
    double const u1 = U.Dot(s1.pos), r1 = R.Dot(s1.pos);
    double const du0 = U.Dot(s0.dir), dr0 = R.Dot(s0.dir);
    double const du1 = U.Dot(s1.dir), dr1 = R.Dot(s1.dir);
    double const den = du0 * dr1 - dr0 * du1;
    // Coincident presses leave U zero and parallel rays a zero determinant: no crossing.
    constexpr double c_min_den = 1e-12;
    double const viewLen = s0.view.Length();
    if (!(std::fabs(den) > c_min_den) || !(viewLen > 0.0) || !(pixSize > 0.0)) return false;
    double const t = ((r0 - r1) * du1 - (u0 - u1) * dr1) / den;
    Vec3<double> const cam = s0.pos + s0.dir * t;
    double const d = std::fabs(s0.view.Dot(cam - s0.pos)) / viewLen / pixSize;
    if (!std::isfinite(d) || !(d > 0.0)) return false;
    out = d;
    return true;
}

double LwViewport::PerspCamDist() {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return c_persp_cam_dist_default;
    double const d = leg->Double(c_off_persp_cam_dist);
    return std::isfinite(d) && d > 0.0 ? d : c_persp_cam_dist_default;
}

void LwViewport::RefreshDraw(st_LWWireDrawAccess* access, CSnap const* snap) {
    m_access = access;
    if (access == nullptr) return;
    m_axis = LwVptAxis(access->viewAxis);
    m_pixSize = access->pixelScale != 0.0 ? access->pixelScale : c_default_pix_size;
    if (m_axis >= 0 && m_axis <= 2) m_frame.AllocRCSysInLeft(m_axis);
    if (snap == nullptr) return;
    if (m_axis == BEvent::c_axis_persp) {
        if (LwScene const* scene = lw_scene.m_obj) {
            BEvent const* ev = scene->FocusC().EventC();
            if (ev != nullptr)
                if (BaseViewport<double> const* press = ev->VptC()) m_frame = press->RCSysC();
        }
    }
    snap->SnapResult().Draw(*this, *snap);
}

// ---- Primitives
// ----------------------------------------------------------------------------------

Vec2<double> LwViewport::CalcPntWorldToPix(Vec3<double> const& /*p*/) const {
    // The host gives no pixel mapping.
    return Vec2<double>(0.0, 0.0);
}

void LwViewport::MoveTo(Vec3<double> const& p, int pen) const {
    if (m_access == nullptr || m_access->movePen == nullptr) return;
    float const f[3] = {float(p.x), float(p.y), float(p.z)};
    m_access->movePen(m_access->hostData, f, pen);
}

void LwViewport::LineTo(Vec3<double> const& p) const {
    if (m_access == nullptr || m_access->drawLine == nullptr) return;
    float const f[3] = {float(p.x), float(p.y), float(p.z)};
    m_access->drawLine(m_access->hostData, f, 0);
}

void LwViewport::Text(Vec3<double> const& p, char const* text, e_Col c) const {
    if (m_access == nullptr || m_access->drawText == nullptr || text == nullptr) return;
    MoveTo(p, PenType(c));
    m_access->drawText(m_access->hostData, text, c_text_mode);
}

void LwViewport::DRAW_LINE(Vec3<double> const& a, Vec3<double> const& b, e_Col c) {
    MoveTo(a, PenType(c));
    LineTo(b);
}

void LwViewport::DRAW_LINE_BOLD(Vec3<double> const& a, Vec3<double> const& b, e_Col c) {
    DRAW_LINE(a, b, c);
}

void LwViewport::DRAW_LINE_PIX(Vec2<double> const&, Vec2<double> const&, e_Col) {}

void LwViewport::DRAW_PNT(Vec3<double> const& p, e_BrushSize s, e_Col c) {
    if (s < e_BrushDot || s > e_BrushLarge || s == e_BrushNone) return;
    if (m_access == nullptr || m_access->drawCircle == nullptr) return;
    MoveTo(p, PenType(c));
    m_access->drawCircle(m_access->hostData, c_pnt_radius[s], c_circle_mode);
}

void LwViewport::DRAW_PNT_PIX(Vec2<double> const&, e_BrushSize, e_Col) {}

void LwViewport::DRAW_TEXT(Vec3<double> const& p, char const* text, e_Col c) {
    Text(p, text, c);
}

void LwViewport::DRAW_TEXT_PIX(Vec2<double> const&, char const*, e_Col, e_Cage9) {}

void LwViewport::DRAW_BITMAP_PIX(Corn4<Vec2<double>> const&, e_BitmapId) {}

void LwViewport::TextOffset(Vec3<double> const& p, int px, Vec3<double> const& perspDir,
                            int const (&axisComp)[6], char const* text, e_Col c) const {
    if (m_access == nullptr) return;
    int const a = m_access->viewAxis;
    Vec3<double> const dir = (a >= 0 && a < 6) ? LwVptAxisVec(axisComp[a]) : perspDir;
    Text(p + dir * (double(px) * m_access->pixelScale), text, c);
}

void LwViewport::DRAW_TEXT_UP(Vec3<double> const& p, int px, char const* text, e_Col c) {
    TextOffset(p, px, m_frame.j, c_lwvpt_up_comp, text, c);
}

void LwViewport::DRAW_TEXT_RIGHT(Vec3<double> const& p, int px, char const* text, e_Col c) {
    TextOffset(p, px, m_frame.i, c_lwvpt_right_comp, text, c);
}

int LwViewport::NurbsDiv() const {
    OptLeg const* leg = options.m_obj;
    return leg != nullptr ? leg->NurbsDiv() : OptLeg::c_nurbs_div_default;
}

int LwViewport::WghtDigits() const {
    Opt const* opt = g_opt.m_obj;
    SnapOpt const* so = opt != nullptr ? opt->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
    return so != nullptr ? so->IntAt(SnapOpt::e_DeltaWeightPrec) : 2;
}

int LwViewport::KnotDigits() const {
    Opt const* opt = g_opt.m_obj;
    return opt != nullptr ? opt->Global().KnotDigits() : 2;
}

bool LwViewport::CalcObjPixScale(double& /*out*/, Vec3<double> const& /*p*/) const {
    return true;
}

// ---- Host helpers
// --------------------------------------------------------------------------------

int LwViewport::viewportSnapHandle(Vec3<double> const* positions, int count,
                                   BEvent const& event) const {
    if (positions == nullptr || count <= 0) return -1;
    double const grip = GripSize();
    int const axis = event.PAxis();
    BRay<double> const& ray = event.EventRay();
    for (int n = 0; n < count; ++n) {
        Vec3<double> const& p = positions[n];
        if (axis >= 0 && axis <= 5) {
            int const w = axis % 3;
            int const a = w == 0 ? 1 : 0;
            int const b = w == 2 ? 1 : 2;
            if (std::fabs(p[a] - ray.origin[a]) <= grip && std::fabs(p[b] - ray.origin[b]) <= grip)
                return n;
            continue;
        }
        Vec3<double> const normal = LwVptUnit(m_frame.i.Cross(m_frame.j));
        Vec3<double> hit;
        if (ray.IntersectRayPlane(hit, p, normal) && hit.Dist(p) <= grip) return n;
    }
    return -1;
}

void LwViewport::drawDistanceToCorner(st_LWWireDrawAccess const& access, Vec3<double> const& a,
                                      Vec3<double> const& b, Vec3<double> const& c, double d) {
    if (d == 0.0) return;
    DynamicString<char> text;
    OptPrintGlobalDist(text, d);
    LwVptPlaceText(access, LwVptCornerTextPnt(access, a, b, c), text.Str());
}

void LwViewport::drawTextToCorner(st_LWWireDrawAccess const& access, Vec3<double> const& a,
                                  Vec3<double> const& b, Vec3<double> const& c, char const* text) {
    LwVptPlaceText(access, LwVptCornerTextPnt(access, a, b, c), text);
}
