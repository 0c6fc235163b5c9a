/*
 * Shows a tool's work plane as a line in side views and lifts it when dragged. A drag turns the
 * snapped point into one height along the plane normal, then applies that height to the tool's
 * handles, the plane's frame and the ray frame, so they stay consistent.
 */
#include "tool/OriginHnd.h"

#include "mesh/polys/BEvent.h"

void OriginHnd::Draw(BaseViewport<double>& vp) {
    if (!m_enabled) return;
    Ucs const* const ucs = m_owner->WorkUcsM();
    if (ucs == nullptr || CalcHndAlignment(&vp, ucs->m_cs) != e_AlignSide) return;
    BBox2D<double> const box = m_owner->ToolBox2D();
    Vec3<double> a;
    Vec3<double> b;
    ucs->m_cs.CalcPntCsToWorld(a, Vec3<double>(box.min.x, box.min.y, 0.0));
    ucs->m_cs.CalcPntCsToWorld(b, Vec3<double>(box.max.x, box.max.y, 0.0));
    vp.DRAW_LINE(a, b, e_ColTool);
}

void OriginHnd::MoveHnd(BEvent const& ev) {
    Ucs* const ucs = m_owner->WorkUcsM();
    if (ucs == nullptr) return;
    BaseViewport<double> const* const vp = ev.VptC();
    if (vp != nullptr && CalcHndAlignment(vp, ucs->m_cs) == e_AlignTop) return;
    Vec3<double> const& n = ucs->m_cs.k;
    double const nn = n.Dot(n);
    // The height counts in lengths of the normal: with n = (0,0,2) and a snap 6 above the origin,
    // h = 12 / 4 = 3 and v = (0,0,6).
    double h = nn == 0.0 ? 0.0 : (ev.CalcSnapOut() - ucs->m_cs.origin).Dot(n) / nn;
    h = HVal::RoundToStep(h, HVal::LegacyGridStep());
    if (h == 0.0 || !std::isfinite(h)) return;
    Vec3<double> const v = n * h;
    Container<SSlave<Hnd>> const& hnds = m_owner->OwnerHnds();
    for (int i = 0; i < hnds.Length(); ++i) {
        Hnd* const o = hnds[i] != nullptr ? hnds[i]->GetObj() : nullptr;
        if (o == nullptr) continue;
        if (o->IsDepthHnd()) {
            // Depth 10 lifted by 3 becomes 7.
            o->m_val.SetValLimitDirt(o->m_val.Val() - h);
        } else {
            o->m_pos = o->m_pos + v;
            o->m_down = o->m_down + v;
        }
    }
    CSys<double> cs = ucs->m_cs;
    cs.origin = cs.origin + v;
    ucs->Set(ucs->m_pAxis, cs);
    m_owner->DirtyToolRayCs();
}
