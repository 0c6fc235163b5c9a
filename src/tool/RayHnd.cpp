#include "tool/RayHnd.h"

#include "geom/elem/PolPick.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"

#include <cmath>
#include <limits>

namespace {

// The picked curve segment, or null when the pick names none.
BaseSegment<double> const* RayHndCurSeg(Curs const& curs, CurPick<double> const& pick) {
    Container<Cur> const& all = curs.m_curs;
    if (pick.m_item < 0 || pick.m_item >= all.Length() || all[pick.m_item] == nullptr)
        return nullptr;
    Cur const& cur = *all[pick.m_item];
    if (pick.m_edg < 0 || pick.m_edg >= cur.SegCount()) return nullptr;
    return cur.Seg()[pick.m_edg];
}

bool RayHndCurveRay(BRay<double>& out, CurPick<double> const& pick, Curs const& curs) {
    BaseSegment<double> const* const seg = RayHndCurSeg(curs, pick);
    if (seg == nullptr) return false;
    bool found = false;
    if (curs.IsOpenSegStartPick(pick)) {
        // The ray points away from the curve: backwards at its start.
        seg->CalcTan(out, seg->StartT());
        out.direction = out.direction * -1.0;
        found = true;
    }
    if (curs.IsOpenSegEndPick(pick)) {
        seg->CalcTan(out, seg->EndT());
        found = true;
    }
    return found;
}

bool RayHndSurfRay(BRay<double>& out, GeomPick<double> const& pick, Polys const& polys) {
    if (!pick.IsESurfPick()) return false;
    ESurPick<double> mid = static_cast<ESurPick<double> const&>(pick);
    Container<Surf> const& surfs = polys.m_surfs;
    if (mid.m_item < 0 || mid.m_item >= surfs.Length() || surfs[mid.m_item] == nullptr)
        return false;
    Surf const& surf = *surfs[mid.m_item];
    if (mid.m_ih < 0 || mid.m_ih >= surf.IhCount() || mid.m_edg < 0 ||
        mid.m_edg >= surf.EdgCount(mid.m_ih))
        return false;
    surf.SnapPickToCenter(mid);
    IhEdgT<double> at;
    at.ih = mid.m_ih;
    at.edge = mid.m_edg;
    at.t = mid.m_edgT;
    return surf.CalcEdgPerpOut(out, surf.CalcOrient(mid.m_ih), at);
}

bool RayHndPolRay(BRay<double>& out, GeomPick<double> const& pick, Polys const& polys) {
    if (!pick.IsPolPick()) return false;
    PolPick<double> const& pp = static_cast<PolPick<double> const&>(pick);
    Container<Pol> const& pols = polys.m_pols;
    if (pp.m_item < 0 || pp.m_item >= pols.Length() || pols[pp.m_item] == nullptr) return false;
    Pol const& pol = *pols[pp.m_item];
    if (pp.m_edg < 0 || pp.m_edg >= pol.m_polPnt.Length()) return false;
    // A zero direction marks a polygon that gave no ray.
    BRay<double> r(Vec3<double>(0.0, 0.0, 0.0), Vec3<double>(0.0, 0.0, 0.0));
    pol.CalcEdgPerpOut(r, pp.m_edg, 0.5);
    if (r.direction.LengthSq() == 0.0 && pol.m_points != nullptr) {
        // The polygon's plane projection was not built yet: a copy builds its own.
        Pol copy(*pol.m_points, pol);
        copy.Alloc2d();
        copy.CalcEdgPerpOut(r, pp.m_edg, 0.5);
    }
    if (r.direction.LengthSq() == 0.0) return false;
    out = r;
    return true;
}

} // namespace

bool RayHnd::CalcPickRay(BRay<double>& out, GeomPick<double> const& pick, GObj const& obj) {
    bool found = false;
    BRay<double> r = out;
    if (pick.IsCurSegT() && pick.IsCurPick())
        found = RayHndCurveRay(r, static_cast<CurPick<double> const&>(pick), obj.m_curs) || found;
    if (pick.IsSurfEdgI()) found = RayHndSurfRay(r, pick, obj.m_polys) || found;
    if (pick.IsPolEdgI()) found = RayHndPolRay(r, pick, obj.m_polys) || found;
    if (found) out = r;
    return found;
}

RayHnd::RayHnd(GeomPick<double> const& pick, GObj const& obj, Tag& val, Tag& type)
    : Hnd(val, type) {
    m_rayOk = CalcPickRay(m_ray, pick, obj);
    RefreshPosFromVal();
}

void RayHnd::RefreshPosFromVal() {
    m_pos = m_ray.origin + m_ray.direction * m_val.Val();
}

void RayHnd::MoveHnd(BEvent const& ev) {
    double const t = m_ray.ProjectRayToRay(ev.EventRay());
    // Parallel rays answer the largest finite double: no closest point, so the value stays.
    if (std::isfinite(t) && t != std::numeric_limits<double>::max()) m_val.SetValLimitDirt(t);
    RefreshPosFromVal();
}

bool RayHnd::AdjustValue(BEvent const& ev) {
    bool const changed = m_val.AdjustValue(ev);
    RefreshPosFromVal();
    m_down = m_pos;
    return changed;
}

void RayHnd::Draw(BaseViewport<double>& vp) {
    if (!m_enabled) return;
    vp.DRAW_LINE(m_pos, m_ray.origin, e_ColHelper);
    vp.DRAW_PNT(m_pos, e_BrushMedium, e_ColTool);
}
