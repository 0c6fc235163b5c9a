/*
 * Places, drags and draws a handle whose distance from the owner's pivot, along the tool frame's k
 * axis, is a depth value. The value leads and the position follows: MoveHnd turns the event into a
 * parameter on the line through the pivot and stores it, then RefreshPos works out the position
 * from the stored value. Frame, pivot and box are asked from the owner at each call, so nothing of
 * them is cached here.
 */
#include "tool/DepthHnd.h"

#include "base/Line.h"
#include "cell/Tag.h"
#include "mesh/polys/BEvent.h"
#include "scene/Viewport.h"
#include "snap/CSnap.h"
#include "snap/SnapRes.h"

#include <cmath>

namespace {

// Two directions whose cross product is this small against their lengths count as parallel:
// below about 1e-9 rad the closest points run off beyond any model size.
constexpr double c_depth_parallel_rel = 1e-18;

// The event was snapped onto geometry: its engine's best candidate lies on a picked element.
bool DepthHndSnappedOnGeometry(BEvent const& ev) {
    Snap const* const snap = ev.m_snap;
    if (snap == nullptr) return false;
    SnapRes const& res = snap->SnapResult();
    // A negative best is ruled out before the cast to size_t, which would turn -1 into a huge
    // index.
    if (res.best < 0 || size_t(res.best) >= res.cands.size()) return false;
    SnapPnt const* const best = res.cands[size_t(res.best)].get();
    return best != nullptr && best->pick != nullptr;
}

} // namespace

DepthHnd::DepthHnd(Vec3<double> const& pos, CsHndOwner& tool) : Hnd(pos, 1), m_owner(&tool) {
    if (Tag* const depth = tool.DepthTag()) m_val.SetValSL(SSlave<Tag>(*depth));
}

bool DepthHnd::ClosestLineLine(double& s, double& t, Vec3<double> const& p, Vec3<double> const& d,
                               Vec3<double> const& q, Vec3<double> const& e) {
    // Nearly parallel lines have no closest pair worth dragging to.
    double const a = d.Dot(d);
    double const b = d.Dot(e);
    double const c = e.Dot(e);
    // The left side is the squared lengths times the squared sine of the angle, so scaling a
    // direction does not change the verdict. The negated comparisons also turn NaN away.
    if (!(a > 0.0) || !(c > 0.0) || !(a * c - b * b > c_depth_parallel_rel * a * c)) return false;
    return MinDistLineLine(s, t, p, d, q, e);
}

void DepthHnd::RefreshPos() {
    CSys<double> frame;
    Hnd const* const pivot = m_owner->PivotHnd();
    if (pivot == nullptr || !m_owner->CalcToolRCSys(frame)) return;
    m_pos = pivot->m_pos + frame.k * m_val.Val();
    m_down = m_pos;
}

void DepthHnd::MoveHnd(BEvent const& ev) {
    CSys<double> frame;
    Hnd const* const pivot = m_owner->PivotHnd();
    if (pivot == nullptr || !m_owner->CalcToolRCSys(frame)) return;
    Vec3<double> const p = pivot->m_pos;
    Vec3<double> const& k = frame.k;
    Vec3<double> const snapped = ev.CalcSnapOut();

    double t = 0.0;
    int const axis = ev.PAxis();
    if (axis == 6 || axis == 7) {
        BRay<double> const& ray = ev.EventRay();
        double s = 0.0;
        if (!ClosestLineLine(s, t, ray.origin, ray.direction, p, k)) {
            // A cursor ray along the normal line tells no depth: the depth stays.
            RefreshPos();
            return;
        }
        // The gap is a world distance, so it is divided by the pixel size: a gap of 10 at 0.1 per
        // pixel is 100 pixels, past the limit of 80.
        double const gap = (ray.origin + ray.direction * s).Dist(p + k * t);
        double const pix = ev.PixSize();
        if (pix > 0.0 && gap / pix > c_far_pix) t = ProjPntToLineNorm(snapped, p, k);
    } else {
        double const kk = k.Dot(k);
        // Dividing by k's squared length gives a parameter in units of k: k (0,0,2) and an offset
        // (5,1,6) give 12 / 4 = 3, a height of 6.
        t = kk == 0.0 ? 0.0 : (snapped - p).Dot(k) / kk;
    }
    if (!DepthHndSnappedOnGeometry(ev)) t = HVal::RoundToStep(t, HVal::LegacyGridStep());
    m_val.SetValLimitDirt(t);
    // The position is rebuilt from the stored value and not from t, so it agrees with whatever the
    // value cell accepted.
    RefreshPos();
}

void DepthHnd::Draw(BaseViewport<double>& vp) {
    CSys<double> frame;
    if (!m_owner->CalcToolRCSys(frame)) return;
    e_Alignment const al = CalcHndAlignment(&vp, frame);
    if (IsDisabledVpt(al)) return;
    if (al == e_AlignOther) {
        double const s = vp.PixSize();
        Vec3<double> const i = frame.i.Unit() * (8.0 * s);
        Vec3<double> const j = frame.j.Unit() * (8.0 * s);
        vp.DRAW_LINE(m_pos + i, m_pos + j, e_ColTool);
        vp.DRAW_LINE(m_pos - i, m_pos + j, e_ColTool);
        vp.DRAW_LINE(m_pos + i, m_pos - j, e_ColTool);
        vp.DRAW_LINE(m_pos - i, m_pos - j, e_ColTool);
        Vec3<double> foot;
        Vec3<double> const kn = frame.k.Unit();
        // Taking away the normal component drops the handle onto the plane through the frame's
        // origin.
        foot = m_pos - kn * (m_pos - frame.origin).Dot(kn);
        vp.DRAW_LINE(m_pos, foot, e_ColHelper);
        return;
    }
    // Side view: the tool's box on the work plane, raised to the depth.
    Ucs const* const ucs = m_owner->WorkUcsM();
    if (ucs == nullptr) return;
    BBox2D<double> const box = m_owner->ToolBox2D();
    Vec3<double> a;
    Vec3<double> b;
    ucs->m_cs.CalcPntCsToWorld(a, Vec3<double>(box.min.x, box.min.y, 0.0));
    ucs->m_cs.CalcPntCsToWorld(b, Vec3<double>(box.max.x, box.max.y, 0.0));
    Vec3<double> const up = ucs->m_cs.k.Unit() * m_val.Val();
    vp.DRAW_LINE(a + up, b + up, e_ColTool);
}

void DepthHnd::DrawDim(BaseViewport<double>& vp) const {
    Hnd const* const pivot = m_owner->PivotHnd();
    if (pivot == nullptr) return;
    // Dist has no sign, so a negative depth is labelled with its size alone. Other viewport
    // classes get no dimension.
    if (Viewport* const v = dynamic_cast<Viewport*>(&vp))
        v->DRAW_DISTANCE((pivot->m_pos + m_pos) * 0.5, pivot->m_pos.Dist(m_pos));
}
