#include "host/LwEvent.h"

#include "host/LwViewport.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/SnapOpt.h"
#include "sys/SysIO.h"

#include <cmath>

namespace {

Vec3<double> LwEvVec(double const v[3]) {
    return Vec3<double>(v[0], v[1], v[2]);
}

// The host's grid mode that lets the host's snapped position stand for the cursor.
constexpr int c_lwev_grid_mode_host = 1;

// The crossing of the ray with the plane through the frame's origin across k, in the frame's
// i and j; a ray along the plane gives its origin's projection instead.
Vec2<double> LwEvPlaneVpt(CSys<double> const& cs, BRay<double> const& ray) {
    Vec3<double> hit = ray.origin;
    if (!ray.IntersectRayPlane(hit, cs.origin, cs.k)) hit = ray.origin;
    Vec3<double> const d = hit - cs.origin;
    return Vec2<double>(cs.i.Dot(d), cs.j.Dot(d));
}

} // namespace

LwEvent::~LwEvent() = default;

void LwEvent::LoadRay(st_LWToolEvent const& ev) {
    Vec3<double> const raw = LwEvVec(ev.rawPosition);
    m_eventRay.origin = raw;
    if (ev.axisIndex == -1) {
        BaseViewport<double> const* vp = VptC();
        Vec3<double> const cam = vp != nullptr ? vp->CamRay().origin : raw;
        Vec3<double> dir = raw - cam;
        dir.Normalize();
        m_eventRay.direction = dir;
    } else {
        Vec3<double> dir(0, 0, 0);
        if (ev.axisIndex >= 0 && ev.axisIndex <= 2) dir[ev.axisIndex] = 1.0;
        m_eventRay.direction = dir;
    }
    OptLeg const* leg = options.m_obj;
    bool const hostGrid = leg != nullptr && leg->Snap().snap_grid_mode == c_lwev_grid_mode_host;
    m_eventPnt = hostGrid ? LwEvVec(ev.snappedPosition) : raw;
}

void LwEvent::Down(st_LWToolEvent const& ev, LwViewport& vpt) {
    m_phase = e_PhaseDown;
    SetVpt(&vpt);
    vpt.RefreshDown(ev);
    m_flags &= ~(f_Shift | c_flag_constrain);
    if ((ev.flags & VH_EVENT_CONSTRAIN) != 0) m_flags |= c_flag_constrain;
    SysIOAccess();
    // The host tells the modifier keys of the event; the keyboard state is asked as well, for a
    // host that leaves them out.
    if (SysIO::IsKeyPressed(e_Key_SHIFT) || (ev.modifiers & VH_KEY_SHIFT) != 0) m_flags |= f_Shift;
    LoadRay(ev);
    m_eventVpt = LwEvPlaneVpt(vpt.RCSysC(), m_eventRay);
    Vec3<double> view = LwEvVec(ev.viewVector);
    view.Normalize();
    m_pAxis = view.CalcPAxis(c_axis_tol);
    RefreshdSystem();
}

void LwEvent::Adjust(st_LWToolEvent const& ev) {
    m_phase = e_PhaseDrag;
    LoadRay(ev);
    BaseViewport<double> const* vp = VptC();
    if (vp != nullptr) {
        CSys<double> const& cs = vp->RCSysC();
        if (m_pAxis >= 0 && m_pAxis <= 5)
            cs.IntersectEventCSysCsFast(m_eventVpt, m_eventRay, m_pAxis);
        else
            m_eventVpt = LwEvPlaneVpt(cs, m_eventRay);
    }
    RefreshdSystem();
}

bool LwEvent::SnapPlatfLenght(double& len) const {
    Opt const* opt = g_opt.m_obj;
    SnapOpt const* so = opt != nullptr ? opt->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
    if (so == nullptr || so->IntAt(SnapOpt::e_Grid) <= 0) return false;
    return RoundLengthToStep(len, so->DblAt(SnapOpt::e_GridUnit));
}

bool LwEvent::RoundLengthToStep(double& len, double step) {
    // A step of 0 (or none at all) means no rounding; the quotient stays a double, so a length
    // far beyond the range of an int rounds as well as a small one.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(len)) return false;
    double const h = step / 2.0;
    double const q = len > 0.0 ? std::floor((len + h) / step) : std::ceil((len - h) / step);
    double const e = std::trunc(q) * step;
    if (!std::isfinite(e)) return false;
    double const r = len - e;
    double t = r > h ? e + step : e;
    if (r < -h) t -= step;
    if (!std::isfinite(t)) return false;
    len = t;
    return true;
}
