/*
 * Runs a press, move, release cycle that drags picked geometry by one temporary handle. On a
 * press, a ray goes by reference through the curve, polygon and surface pickers in turn; each
 * usable pick overwrites its origin and perhaps its direction, so the last one decides. The final
 * ray places the handle and, if it has a direction, constrains it. A picked NURBS weight travels
 * beside the ray in the value tags, whose kind MouseMove reads to choose between adjusting the
 * value and moving. The release clears the handle and the pick lists.
 */
#include "tool/DragTool.h"

#include "base/WrapIndex.h"
#include "cell/ValueCells.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "scene/HVal.h"
#include "scene/Scene.h"
#include "snap/CSnap.h"
#include "tool/ConstrKinds.h"
#include "tool/PointTool.h"

#include <cmath>

namespace {

// Appends a new empty pick list and gives it.
Container<GeomPick<double>>& DragNewList(Container<Container<GeomPick<double>>>& lists) {
    return lists.AddEmptyM(4);
}

// The unit direction of v, or false (out untouched) for a zero or non-finite v.
bool DragUnit(Vec3<double>& out, Vec3<double> const& v) {
    Vec3<double> u = v;
    // One sum tests all three components: an infinity or NaN in any of them leaves the sum
    // non-finite, even when opposite infinities meet.
    if (!u.Normalize() || !std::isfinite(u.x + u.y + u.z)) return false;
    out = u;
    return true;
}

// The segment s of curve c of the engine's curves; null when either index is out of range.
BaseSegment<double> const* DragCurSeg(Snap const& snap, int c, int s) {
    Container<Cur> const& curs = snap.m_curs.m_curs;
    // The curve slot itself may be null, so it is tested after the range and before its segments
    // are read.
    if (c < 0 || c >= curs.Length() || curs[c] == nullptr) return nullptr;
    Container<BaseSegment<double>> const& segs = curs[c]->Seg();
    if (s < 0 || s >= segs.Length()) return nullptr;
    return segs[s];
}

// The k axis of the event viewport's frame; false without a viewport.
bool DragViewK(Vec3<double>& out, BEvent const& event) {
    BaseViewport<double> const* vp = event.VptC();
    if (vp == nullptr) return false;
    out = vp->RCSysC().k;
    return true;
}

// The tangent ray of a segment at t: origin the point there, unit tangent direction.
bool DragSegTan(BRay<double>& out, BaseSegment<double> const& seg, double t) {
    BRay<double> r;
    // The work is done in a local ray and out is written only on success. The pickers ignore the
    // result and rely on this: a degenerate tangent leaves the earlier drag ray as it was.
    seg.CalcTan(r, t);
    Vec3<double> d;
    if (!DragUnit(d, r.direction)) return false;
    out = BRay<double>(r.origin, d);
    return true;
}

// The perpendicular ray at t: the point there, unit (k x tangent) with k the view's axis.
bool DragSegPerp(BRay<double>& out, BaseSegment<double> const& seg, double t, BEvent const& event) {
    Vec3<double> k;
    BRay<double> tan;
    if (!DragViewK(k, event) || !DragSegTan(tan, seg, t)) return false;
    Vec3<double> d;
    // A tangent along the view axis gives a zero cross product and so no perpendicular. With k
    // (0,0,1) and tangent (1,0,0) the result is (0,1,0).
    if (!DragUnit(d, k.Cross(tan.direction))) return false;
    out = BRay<double>(tan.origin, d);
    return true;
}

// The point of a constraint line closest to the event ray (what the snapping engine takes when
// there is one); false for a line without direction.
bool DragRayFoot(Vec3<double>& out, BRay<double> const& line, BRay<double> const& eventRay) {
    Vec3<double> const& d = line.direction;
    Vec3<double> const& e = eventRay.direction;
    Vec3<double> const w = line.origin - eventRay.origin;
    double const a = d.Dot(d), b = d.Dot(e), c = e.Dot(e);
    double const den = a * c - b * b;
    if (!(a > 0.0)) return false;
    // A cursor ray along the line keeps the nearest point to its origin.
    double const t = den > 1e-12 * a * c ? (b * e.Dot(w) - c * d.Dot(w)) / den : -d.Dot(w) / a;
    if (!std::isfinite(t)) return false;
    out = line.origin + d * t;
    return true;
}

} // namespace

// The engine is held as a plain Cell link, so each use casts it back to Snap and tests for null
// first.
DragTool::DragTool(Snap& snap) : m_snap(static_cast<Cell&>(snap)) {
    DragTool::AllocTags();
}

DragTool::~DragTool() = default;

void DragTool::AllocTags() {
    // Only the missing tags are made, so that a part-filled tool gets no doubles.
    if (TagCount() == 0) BTool::AllocTags();
    // A tag's index is its position, so each one is added only when the count equals its enum
    // value. Adding them in another order would put the wrong cell behind e_DragVal and
    // e_DragValType.
    if (TagCount() == e_DragVal) AddTag("DragVal", new DblCell(0.0));
    if (TagCount() == e_DragValType) AddTag("DragValType", new ValType());
}

void DragTool::DefaultTags() {
    if (TagCount() > e_DragValType)
        if (Cell* v = TagM(e_DragValType).GetM(); v != nullptr && v->IsInherited(ValType::c_skey))
            static_cast<ValType*>(v)->DefaultTags();
    FixDefault();
}

int DragTool::DragCtrl() {
    Opt const* opt = g_opt.m_obj;
    ModifyOpt const* m = opt != nullptr ? opt->TagAs<ModifyOpt>(Opt::e_Modify) : nullptr;
    // The tag count is tested before the tag is read, so an options cell with fewer tags falls
    // back to perpendicular.
    if (m == nullptr || m->TagCount() <= ModifyOpt::e_DragCtrl) return e_DragPerp;
    int const v = m->TagC(ModifyOpt::e_DragCtrl).Int();
    // A value read from a damaged options file is no direction.
    return v >= e_DragPerp && v <= e_DragZ ? v : e_DragPerp;
}

void DragTool::SetValType(int type, int adjust, int range) {
    if (TagCount() <= e_DragValType) return;
    Cell* v = TagM(e_DragValType).GetDirt();
    if (v != nullptr && v->IsInherited(ValType::c_skey))
        static_cast<ValType*>(v)->Set(type, adjust, range);
}

void DragTool::SetDragVal(double w) {
    if (TagCount() <= e_DragVal) return;
    Cell* v = TagM(e_DragVal).GetDirt();
    if (v != nullptr && v->IsInherited(DblCell::c_skey)) static_cast<DblCell*>(v)->Ini(w);
}

void DragTool::SetWeight(double w) {
    // The weight kind set here is what MouseMove looks for before it lets Shift adjust the value.
    // Calling SetDragVal alone would leave the drag a plain move.
    SetValType(ValType::e_KindWeight, ValType::e_AdjShift, ValType::e_RngPositive);
    SetDragVal(w);
}

void DragTool::Reset() {
    // m_shiftDown is left as it is: the next press sets it, and MouseMove does not read it without
    // a handle.
    m_curPicks.Reset();
    m_polPicks.Reset();
    m_nurbPicks.Reset();
    m_own.ResetObj();
    BTool::Reset();
}

bool DragTool::CalcToolRCSys(CSys<double>& out) {
    // The frame is filled in although the result is false, so a caller that tests the result
    // treats the tool as having no frame.
    out = ToolTopCSys();
    return false;
}

int DragTool::MouseDown(BEvent& event, Scene& scene) {
    if (int const r = BTool::MouseDown(event, scene); r != MouseNone) return r;
    // A zero direction stands for free motion. Starting from the snapped point gives the handle a
    // place even when no pick overwrites the origin.
    BRay<double> ray(event.CalcSnapOut(), Vec3<double>(0, 0, 0));
    int const ctrl = DragCtrl();
    // The enum runs in step with the vector's components: e_DragY is 3, so component 1 is set and
    // the direction is (0,1,0).
    if (ctrl >= e_DragX) ray.direction[ctrl - e_DragX] = 1.0;
    // Clears the kind left by an earlier press before picking. Otherwise an old weight would still
    // turn a Shift drag of ordinary geometry into a value change.
    SetValType(-1, -1, -1);
    if (Snap* s = static_cast<Snap*>(m_snap.GetObj())) {
        // The order matters, because all three write to the same ray and value tags: a surface
        // pick overrides a polygon pick, which overrides a curve pick.
        AllocCurPicks(*s, ray, event);
        AllocPolPicks(*s, ray, event);
        AllocNurbPicks(*s, ray, event);
    }
    // A press without a release in between starts afresh.
    m_own.ResetObj();
    // Comes after the old handle is deleted and before the new one is added, so that the handle
    // list does not keep an entry for the old one.
    ResetEmptyHnds();
    Tag* val = TagCount() > e_DragVal && TagM(e_DragVal).IsTag()
                   ? &static_cast<Tag&>(TagM(e_DragVal))
                   : nullptr;
    Tag* type = TagCount() > e_DragValType && TagM(e_DragValType).IsTag()
                    ? &static_cast<Tag&>(TagM(e_DragValType))
                    : nullptr;
    // The handle is bound to the value tags only when both exist; with one missing it is a plain
    // position handle. m_own owns it, while m_hnd is just a link to it.
    m_own.m_obj =
        val != nullptr && type != nullptr ? new Hnd(ray.origin, *val, *type) : new Hnd(ray.origin);
    Hnd& h = *m_own.m_obj;
    AddHnd(h);
    m_hnd = SSlave<Hnd>(h);
    if (ray.direction.LengthSq() > 0.0) {
        auto* c = new RayConstr();
        c->m_ray = ray;
        h.SetConstr(c);
    }
    h.DownHnd();
    // Shift is sampled once, at the press, so pressing or letting go of the key in mid-drag does
    // not switch between weight and position.
    m_shiftDown = event.IsShift();
    return MouseFirstClick;
}

int DragTool::MouseMove(BEvent& event, Scene& scene) {
    if (int const r = BTool::MouseMove(event, scene); r != MouseNone) return r;
    Hnd* h = m_hnd.GetObj();
    if (h == nullptr) return MouseNone;
    // The scene's engine comes first; the one given at construction steps in only when the scene
    // has none.
    Snap* engine = scene.m_snap.GetObj();
    if (engine == nullptr) engine = static_cast<Snap*>(m_snap.GetObj());
    if (engine != nullptr) {
        engine->SnapPoint(event, m_hnd, nullptr);
    } else if (Constr const* c = h->ConstrC()) {
        // Without an engine the constraint is applied here, as the engine would.
        BRay<double> line;
        Vec3<double> p;
        // CalcRay has to run first, since it fills the line that DragRayFoot reads. If either
        // fails, the event keeps the point it had.
        if (c->CalcRay(line, event.EventRay(), event.IsCtrl(), nullptr) &&
            DragRayFoot(p, line, event.EventRay()))
            event.SetEventPnt(p);
    }
    ValType const* vt = nullptr;
    if (TagCount() > e_DragValType)
        if (Cell const* v = TagC(e_DragValType).Get();
            v != nullptr && v->IsInherited(ValType::c_skey))
            vt = static_cast<ValType const*>(v);
    // Both conditions are needed: Shift on a pick without a weight still moves the handle.
    if (m_shiftDown && vt != nullptr && vt->Type() == ValType::e_KindWeight)
        h->AdjustValue(event);
    else
        h->MoveHnd(event);
    return MouseNone;
}

int DragTool::MouseUp(BEvent& event, Scene& scene) {
    // The base sees the release while the handle and picks still exist; its result is kept, as the
    // reset follows whatever it was.
    int const r = BTool::MouseUp(event, scene);
    Reset();
    return r;
}

void DragTool::DrawHelpers(BaseViewport<double>& vp, bool shift, int /*selMode*/) {
    Hnd const* h = m_hnd.GetObj();
    if (h != nullptr && h->m_val.IsValAdjust(shift)) h->DrawValue(vp);
}

// ---- Picks -------------------------------------------------------------------------------------

void DragTool::AllocCurPicks(Snap& snap, BRay<double>& ray, BEvent& event) {
    // A list is appended even when nothing is hit, so the three containers gain one entry each per
    // press.
    Container<GeomPick<double>>& picks = DragNewList(m_curPicks);
    snap.PickGeom(picks, f_SnapMask(c_mask_cur), event);
    int const ctrl = DragCtrl();
    for (int k = 0; k < picks.Length(); ++k) {
        GeomPick<double> const* p = picks[k];
        if (p == nullptr || !p->IsCurPick()) continue;
        BaseSegment<double> const* seg = DragCurSeg(snap, p->ItemI(), p->EdgI());
        if (seg == nullptr) continue;
        bool const open = !seg->m_closed;
        if (p->IsCurSegPntI()) {
            int const i = p->EdgPntI();
            int const n = seg->Count();
            if (i < 0 || i >= n) continue;
            ray.origin = seg->PC(i).CalcCp();
            bool const end = i == 0 || i == n - 1;
            // The parameter has a meaning only at the two ends, and the end flag below keeps it
            // from being used elsewhere. With 4 points, index 0 takes the start, index 3 the end,
            // and 1 and 2 get no direction from the curve.
            double const t = i == 0 ? seg->StartT() : seg->EndT();
            if (open && end && ctrl == e_DragTan) DragSegTan(ray, *seg, t);
            if (open && end && ctrl == e_DragPerp) DragSegPerp(ray, *seg, t, event);
            if (seg->SegType() == e_SegNurbs) SetWeight(seg->Weight(i));
        } else if (p->IsCurSegT()) {
            double const t = p->EdgT();
            seg->CalcPnt(ray.origin, t);
            if (ctrl == e_DragTan) DragSegTan(ray, *seg, t);
            // On a point along the segment the perpendicular is taken only for axis numbers 0 to
            // 5. For other views the ray keeps its earlier direction, which means free motion if
            // none was set.
            int const axis = event.PAxis();
            if (ctrl == e_DragPerp && axis >= 0 && axis <= 5) DragSegPerp(ray, *seg, t, event);
        }
    }
}

void DragTool::AllocPolPicks(Snap& snap, BRay<double>& ray, BEvent& event) {
    Container<GeomPick<double>>& picks = DragNewList(m_polPicks);
    snap.PickGeom(picks, f_SnapMask(c_mask_pol), event);
    int const ctrl = DragCtrl();
    Container<Pol> const& pols = snap.m_polys.m_pols;
    for (int k = 0; k < picks.Length(); ++k) {
        GeomPick<double> const* gp = picks[k];
        if (gp == nullptr || !gp->IsPolPick()) continue;
        auto const& p = static_cast<PolPick<double> const&>(*gp);
        if (p.m_item < 0 || p.m_item >= pols.Length() || pols[p.m_item] == nullptr) continue;
        Pol const& pol = *pols[p.m_item];
        int const n = pol.Length();
        if (n < 1) continue;
        if (p.IsPolEdgT()) {
            int const e = p.m_edg % n;
            Vec3<double> const& a = pol.Pos(e);
            // The last edge closes the polygon: with 4 points, edge 3 runs from point 3 back to
            // point 0.
            Vec3<double> const& b = pol.Pos((e + 1) % n);
            ray.origin = a + (b - a) * p.m_edgT;
            if (ctrl == e_DragTan) {
                Vec3<double> d;
                if (pol.CalcEdgTan(d, e)) ray.direction = d;
            } else if (ctrl == e_DragPerp) {
                // Only the direction of this ray is used; the origin stays the point interpolated
                // above.
                BRay<double> perp;
                pol.CalcEdgPerpOut(perp, e, p.m_edgT);
                DragUnit(ray.direction, perp.direction);
            }
        } else if (p.IsPolEdgPntI()) {
            ray.origin = pol.Pos(WrapIndex(p.m_edg, n));
        } else if (p.m_facePnt.x != c_pick_unset<double>) {
            ray.origin = p.m_facePnt;
            if (ctrl == e_DragPerp && n >= 3) {
                // The normal of the first, second and last points; a sliver gives none.
                Vec3<double> const u = pol.Pos(1) - pol.Pos(0), v = pol.Pos(n - 1) - pol.Pos(0);
                Vec3<double> const nrm = u.Cross(v);
                // The cross product's length is both lengths times the sine, so 0.001 asks for a
                // corner of about 0.06 degrees or more, whatever the polygon's size. Coinciding
                // points give 0 > 0, which fails too.
                if (nrm.Length() > 0.001 * u.Length() * v.Length()) DragUnit(ray.direction, nrm);
            }
        }
    }
}

void DragTool::AllocNurbPicks(Snap& snap, BRay<double>& ray, BEvent& event) {
    Container<GeomPick<double>>& picks = DragNewList(m_nurbPicks);
    snap.PickGeom(picks, f_SnapMask(c_mask_nurb), event);
    int const ctrl = DragCtrl();
    Container<Surf> const& surfs = snap.m_polys.m_surfs;
    for (int k = 0; k < picks.Length(); ++k) {
        GeomPick<double> const* p = picks[k];
        if (p == nullptr) continue;
        int const si = p->ItemI();
        if (si < 0 || si >= surfs.Length() || surfs[si] == nullptr) continue;
        Surf const& s = *surfs[si];
        if (p->IsSurfCP()) {
            // The pick is translated to an index into the surface's points, and the range test
            // drops a pick that no longer fits.
            int const pi = s.PickPnt(*p);
            if (pi < 0 || pi >= s.Points().Length()) continue;
            ray.origin = s.Points().m_pnts[pi].m_pos;
            SetWeight(s.PickPntWght(*p));
        } else if (p->IsSurfEdgT()) {
            IhEdgT<double> const at{p->Ih(), p->EdgI(), p->EdgT()};
            // Without a point on the edge the pick is skipped, so no direction is taken from it
            // either.
            if (!s.CalcEdgPnt(ray.origin, at)) continue;
            BRay<double> r;
            if (ctrl == e_DragTan && s.CalcEdgTan(r, at)) DragUnit(ray.direction, r.direction);
            if (ctrl == e_DragPerp && s.CalcEdgPerpOut(r, e_CwAcw(e_CwAcw::c_cw), at))
                DragUnit(ray.direction, r.direction);
        } else if (p->IsSurfEdgPntI()) {
            int const ih = p->Ih(), e = p->EdgI(), i = p->EdgPntI();
            // Loop and edge are both checked before s[ih][e] is formed, and the segment pointer
            // after it.
            if (ih < 0 || ih >= s.IhCount() || e < 0 || e >= s[ih].Length()) continue;
            BaseSegment<double> const* seg = s[ih][e];
            if (seg == nullptr || i < 0 || i >= seg->Count()) continue;
            ray.origin = seg->PC(i).CalcCp();
            if (seg->SegType() == e_SegNurbs) SetWeight(seg->Weight(i));
        } else if (p->IsSurfFoot()) {
            if (ctrl == e_DragPerp) {
                BRay<double> r;
                // Origin and direction are taken together from the normal ray; if there is no
                // normal, both keep their earlier values.
                if (s.CalcPntNorm(r, *p)) {
                    ray.origin = r.origin;
                    DragUnit(ray.direction, r.direction);
                }
            } else {
                s.CalcPnt(ray.origin, *p);
            }
        }
    }
}
