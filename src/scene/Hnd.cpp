/*
 * Finds, moves, draws and labels the handles by which a user edits a tool. CalcSnapHnd picks one
 * for an event: first a handle whose grip lies under the cursor, otherwise the nearest one, with
 * priority settling the choice. DownHnd then records position and number at the press, and MoveHnd
 * carries the handle to the snapped point. CsHnd keeps its handles on the work plane of their
 * owner, and its pivot takes the owner's other handles and the origin along.
 */
#include "scene/Hnd.h"

#include "base/DynamicString.h"
#include "base/WrapIndex.h"
#include "cell/Tag.h"
#include "mesh/polys/BEvent.h"
#include "options/OptDistFormat.h"
#include "scene/Viewport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// How close to the view axis (top) or to a right angle with it (side) a plane normal must lie.
constexpr double c_hnd_align_tol = 0.001;

// Labels are written with "%.*f": more decimals than a double holds say nothing, and a
// precision read from the options could otherwise ask for hundreds of characters.
constexpr int c_hnd_max_label_prec = 17;

int HndLabelPrec(int prec) {
    return std::clamp(prec, 0, c_hnd_max_label_prec);
}

// A text px pixels above p: the viewport's own form when it has one.
void HndTextUp(BaseViewport<double>& vp, Vec3<double> const& p, int px, char const* text, e_Col c) {
    // Without a Viewport the pixels are turned into a world offset along the view frame's j axis:
    // 10 pixels at a pixel size of 0.02 lift the text by 0.2.
    if (Viewport* const v = dynamic_cast<Viewport*>(&vp)) {
        v->DRAW_TEXT_UP(p, px, text, c);
        return;
    }
    vp.DRAW_TEXT(p + vp.RCSysC().j.Unit() * (double(px) * vp.PixSize()), text, c);
}

// The highest priority among the candidates, the earliest on equal priority.
Hnd* HndBestPriority(DynamicArray<Hnd*> const& cands) {
    Hnd* best = nullptr;
    for (int i = 0; i < cands.Length(); ++i)
        if (best == nullptr || cands[i]->m_priority > best->m_priority) best = cands[i];
    return best;
}

SSlave<Hnd> HndRef(Hnd* h) {
    // Passing null yields an empty reference, which is how both searches report that nothing was
    // found.
    return h != nullptr ? SSlave<Hnd>(*h) : SSlave<Hnd>();
}

// The work plane of a coordinate-system handle, for the event's candidate filter in perspective.
CSys<double> const* HndCsPlane(Hnd const& hnd, bool& isCs) {
    // Set before the plane is looked up, so the caller can tell a coordinate-system handle without
    // a plane from an ordinary handle, although both return null.
    isCs = hnd.IsCsHnd();
    if (!isCs) return nullptr;
    Ucs const* ucs = hnd.WorkUcs();
    return ucs != nullptr ? &ucs->m_cs : nullptr;
}

// Installed with the handles: the event asks about a handle only while one exists, and the
// handles' class lives in this file.
[[maybe_unused]] bool const g_hnd_cs_plane_installed = (BEvent::s_csHndPlane = &HndCsPlane, true);

} // namespace

// Classifies the plane by the angle between its normal and the view axis. With view axis 2, a
// normal of (0,0,-1) gives pi and reads as top, while (1,0,0) gives pi/2 and reads as side. Axes 6
// and 7 have no fixed coordinate axis to compare with here and read as other.
e_Alignment CalcHndAlignment(BaseViewport<double> const* vp, CSys<double> const& cs) {
    if (vp == nullptr) return e_AlignOther;
    int const axis = vp->PAxis();
    if (axis == 6 || axis == 7) return e_AlignOther;
    // A view axis not yet set (-1) reads as Z, like any value taken modulo 3.
    int const w = WrapIndex(axis, 3);
    Vec3<double> k = cs.k;
    if (!k.Normalize()) return e_AlignOther;
    // Rounding can leave a unit component slightly beyond 1, for which acos would return NaN; the
    // clamp prevents that.
    double const angle = std::acos(std::clamp(k[w], -1.0, 1.0));
    double const pi = std::numbers::pi;
    if (angle < c_hnd_align_tol || angle > pi - c_hnd_align_tol) return e_AlignTop;
    if (angle > pi / 2.0 - c_hnd_align_tol && angle < pi / 2.0 + c_hnd_align_tol)
        return e_AlignSide;
    return e_AlignOther;
}

// ---- Hnd ---------------------------------------------------------------------------------------

Hnd::Hnd(Vec3<double> const& pos) : m_pos(pos), m_down(pos) {}
Hnd::Hnd(Vec3<double> const& pos, int priority) : m_priority(priority), m_pos(pos), m_down(pos) {}
Hnd::Hnd(Tag& val, Tag& type) : m_val(val, type) {}
Hnd::Hnd(Vec3<double> const& pos, Tag& val, Tag& type)
    : m_pos(pos), m_down(pos), m_val(val, type) {}
Hnd::Hnd(Vec3<double> const& pos, int priority, Tag& val)
    : m_priority(priority), m_pos(pos), m_down(pos), m_val(val) {}

Hnd::~Hnd() {
    // The master is cleared before m_constr and m_pick are released, so keep this order.
    m_master.ClearObj();
    m_constr.reset();
    m_pick.reset();
}

// Position, press position, priority and the bound value are left as they are.
void Hnd::Reset() {
    Enable();
    SetInvisible(false);
    m_pick.reset();
    m_constr.reset();
}

Vec3<double> Hnd::CalcNorm() const {
    if (IsCsHnd()) {
        Ucs const* const ucs = WorkUcs();
        // A zero vector stands for "no normal", here and below, so test for it before normalizing.
        return ucs != nullptr ? ucs->m_cs.k : Vec3<double>(0.0, 0.0, 0.0);
    }
    if (m_pick) return m_pick->m_norm;
    return Vec3<double>(0.0, 0.0, 0.0);
}

bool Hnd::IsDisabledVpt(e_Alignment /*al*/) const {
    // m_invisible is not consulted, so a handle that is hidden but enabled can still be picked by
    // the searches below.
    return !m_enabled;
}

void Hnd::Draw(BaseViewport<double>& vp) {
    if (!m_enabled || m_invisible) return;
    vp.DRAW_PNT(m_pos, e_BrushMedium, e_ColTool);
}

void Hnd::DownHnd() {
    // Both press values are taken together; HVal::AdjustValue measures its drag from the number
    // stored here.
    m_down = m_pos;
    m_val.MouseDown();
}

void Hnd::MoveHnd(BEvent const& ev) {
    Enable();
    Vec3<double> const s = ev.CalcSnapOut();
    int const axis = ev.PAxis();
    // Along-axis views say nothing about depth, so the coordinate on the view axis is kept. With
    // axis 5, w is 2: a handle at (1,2,7) snapped to (4,5,0) ends at (4,5,7).
    if (axis >= 0 && axis <= 5) {
        int const w = axis % 3;
        for (int c = 0; c < 3; ++c)
            if (c != w) m_pos[c] = s[c];
        return;
    }
    m_pos = s;
}

void Hnd::CopyPos(Hnd const& other) {
    if (&other == this) return;
    m_pos = other.m_pos;
    m_down = other.m_down;
    // The pick is cloned, so each handle owns its own. The value binding is not copied.
    m_pick.reset(other.m_pick ? other.m_pick->Clone() : nullptr);
}

void Hnd::DrawValue(BaseViewport<double>& vp) const {
    if (!m_enabled || m_invisible || !m_val.IsVal()) return;
    double const v = m_val.Val();
    DynamicString<char> text;
    text.SetString("");
    switch (m_val.Kind()) {
    // An untyped value is labelled as a distance, matching how AdjustValue treats it.
    case HVal::c_no_type:
    case ValType::e_KindDist:
        OptPrintGlobalDist(text, v);
        HndTextUp(vp, m_pos, c_label_up_pix, text.Str(), e_ColTool);
        break;
    case ValType::e_KindAngle:
        // The value is held in radians and shown in degrees: pi/2 at precision 1 reads "90.0 deg".
        // A failed Printf leaves an empty label.
        if (text.Printf(64, "%.*f deg", HndLabelPrec(HVal::OptAnglePrec()),
                        v * 180.0 / std::numbers::pi) < 0)
            text.SetString("");
        HndTextUp(vp, m_pos, c_label_up_pix, text.Str(), e_ColTool);
        break;
    case ValType::e_KindWeight:
        // The sign is dropped from the label: -2.5 at precision 2 reads "2.50".
        if (text.Printf(64, "%.*f", HndLabelPrec(HVal::OptWeightPrec()), std::fabs(v)) < 0)
            text.SetString("");
        vp.DRAW_TEXT_RIGHT(m_pos, c_label_right_pix, text.Str(), e_ColTool);
        break;
    default:
        break;
    }
}

// ---- Finding handles ---------------------------------------------------------------------------

Vec3<double> Hnd::ProjectRayToUcs(Ucs const& ucs, BRay<double> const& ray, e_PAxis axis) {
    Vec3<double> out = ray.origin;
    ucs.ProjectEventToCSys(out, ray, axis);
    return out;
}

SSlave<Hnd> Hnd::CalcSnapToHnd(Container<SSlave<Hnd>> const& hnds, BEvent const& ev,
                               e_Alignment al) {
    // The grip reach is fixed in pixels and converted to world units, so it looks the same at any
    // zoom.
    double const g = c_grip_pix * ev.PixSize();
    BRay<double> const& ray = ev.EventRay();
    int const axis = ev.PAxis();
    BaseViewport<double> const* const vp = ev.VptC();
    // The plane of a grip faces the viewer: the view frame's axis, or the ray's direction.
    Vec3<double> const n = vp != nullptr ? vp->RCSysC().k : ray.direction;

    DynamicArray<Hnd*> cands;
    for (int i = 0; i < hnds.Length(); ++i) {
        // A slot may be null, or its reference may outlive the handle; both are skipped.
        Hnd* const h = hnds[i] != nullptr ? hnds[i]->GetObj() : nullptr;
        if (h == nullptr || h->IsDisabledVpt(al)) continue;
        bool hit = false;
        // In axis views the grip is a square around the ray origin, tested on the two visible
        // coordinates. With g 0.5 and an origin at x 10, handles from 9.5 to 10.5 pass in x, ends
        // included.
        if (axis >= 0 && axis <= 5) {
            int const w = axis % 3;
            hit = true;
            for (int c = 0; c < 3; ++c)
                if (c != w &&
                    !(ray.origin[c] - g <= h->m_pos[c] && h->m_pos[c] <= ray.origin[c] + g))
                    hit = false;
        } else {
            Vec3<double> x;
            // In other views the grip is a disc: the ray is met with the viewer-facing plane
            // through the handle and must pass closer than g.
            hit = ray.IntersectRayPlane(x, h->m_pos, n) && x.Dist(h->m_pos) < g;
        }
        if (hit) cands.Add(h, 8);
    }
    // Among grips that overlap, priority decides; distance to the cursor is not compared.
    return HndRef(HndBestPriority(cands));
}

SSlave<Hnd> Hnd::CalcSnapToNearest(Container<SSlave<Hnd>> const& hnds, BEvent const& ev,
                                   e_Alignment al, Ucs const& ucs) {
    BRay<double> const& ray = ev.EventRay();
    DynamicArray<Hnd*> hs;
    DynamicArray<double> ds;
    for (int i = 0; i < hnds.Length(); ++i) {
        Hnd* const h = hnds[i] != nullptr ? hnds[i]->GetObj() : nullptr;
        // Grip-only handles are left out because this search has no reach limit and would
        // otherwise select them from far away.
        if (h == nullptr || h->IsDisabledVpt(al) || h->IsGripONLY(al)) continue;
        double d = 0.0;
        if (al != e_AlignSide && h->IsCsHnd()) {
            // The distance is taken from where the ray lands on the work plane, not from the ray
            // itself.
            d = ProjectRayToUcs(ucs, ray, ev.PAxis()).Dist(h->m_pos);
        } else if (al != e_AlignSide) {
            d = ray.Dist(h->m_pos);
        } else {
            Vec3<double> const& n = ucs.m_cs.k;
            double const nn = n.Dot(n);
            // Seen edge-on, handles are compared by their offset along the normal. Dividing by n.n
            // scales every distance by the same factor when n is not a unit vector, so the order
            // holds. A zero normal makes all distances 0 and leaves the choice to priority.
            d = nn == 0.0 ? 0.0 : std::fabs((ray.origin - h->m_pos).Dot(n)) / nn;
        }
        hs.Add(h, 8);
        ds.Add(d, 8);
    }
    if (hs.Length() == 0) return SSlave<Hnd>();
    double best = ds[0];
    for (int i = 1; i < ds.Length(); ++i)
        if (ds[i] < best) best = ds[i];
    DynamicArray<Hnd*> ties;
    // Exact comparison works because best was copied from this same array.
    for (int i = 0; i < hs.Length(); ++i)
        if (ds[i] == best) ties.Add(hs[i], 8);
    return HndRef(HndBestPriority(ties));
}

SSlave<Hnd> Hnd::CalcSnapHnd(Container<SSlave<Hnd>> const& hnds, BEvent const& ev, Ucs const& ucs) {
    e_Alignment const al = CalcHndAlignment(ev.VptC(), ucs.m_cs);
    SSlave<Hnd> hit = CalcSnapToHnd(hnds, ev, al);
    // A grip hit wins outright, even over a nearer handle of higher priority that the grip test
    // passed over.
    if (hit.GetObj() != nullptr) return hit;
    return CalcSnapToNearest(hnds, ev, al, ucs);
}

// ---- CsHnd -------------------------------------------------------------------------------------

namespace {

// Below this distance the cursor ray already meets the work plane at the snapped point.
constexpr double c_cshnd_on_plane = 1e-10;

} // namespace

void CsHnd::Draw(BaseViewport<double>& vp) {
    CSys<double> frame;
    if (m_owner == nullptr || !m_owner->IsToolCSysObj() || !m_owner->CalcToolRCSys(frame)) return;
    // A work plane seen edge-on would collapse the marks, so nothing is drawn.
    if (!m_enabled || CalcHndAlignment(&vp, frame) == e_AlignSide) return;
    // Scaling the unit axes by the pixel size makes the factors below pixel counts: bars reach 8
    // pixels each way, and double bars lie 1.5 pixels off centre.
    double const s = vp.PixSize();
    Vec3<double> const i = frame.i.Unit() * s;
    Vec3<double> const j = frame.j.Unit() * s;
    Vec3<double> const& p = m_pos;
    // The first flag that matches wins, so f_Cross hides the bar flags when several are set.
    if ((m_flags & f_Cross) != 0) {
        vp.DRAW_LINE(p - i * 8.0, p + i * 8.0, e_ColTool);
        vp.DRAW_LINE(p - j * 8.0, p + j * 8.0, e_ColTool);
    } else if ((m_flags & f_DoubleBarI) != 0) {
        vp.DRAW_LINE(p - i * 8.0 + j * 1.5, p + i * 8.0 + j * 1.5, e_ColTool);
        vp.DRAW_LINE(p - i * 8.0 - j * 1.5, p + i * 8.0 - j * 1.5, e_ColTool);
    } else if ((m_flags & f_DoubleBarJ) != 0) {
        vp.DRAW_LINE(p - j * 8.0 + i * 1.5, p + j * 8.0 + i * 1.5, e_ColTool);
        vp.DRAW_LINE(p - j * 8.0 - i * 1.5, p + j * 8.0 - i * 1.5, e_ColTool);
    } else if ((m_flags & f_BarJ) != 0) {
        vp.DRAW_LINE(p - j * 6.0, p + j * 6.0, e_ColTool);
    } else {
        vp.DRAW_PNT(p, e_BrushMedium, e_ColTool);
    }
}

void CsHnd::MoveHnd(BEvent const& ev) {
    Vec3<double> const s = ev.CalcSnapOut();
    // Must be taken before Hnd::MoveHnd overwrites m_pos. Moving from (1,0,0) to a snap at (4,0,0)
    // gives (3,0,0), the shift the other handles receive.
    Vec3<double> const d = s - m_pos;
    Hnd::MoveHnd(ev);
    if (Ucs const* const ucs = WorkUcs()) {
        // The snapped point may lie off the work plane, so it is carried along the event ray onto
        // the plane. Within the tolerance the position set by Hnd::MoveHnd stands.
        Vec3<double> const on =
            ProjectRayToUcs(*ucs, BRay<double>(s, ev.EventRay().direction), ev.PAxis());
        if (on.Dist(s) > c_cshnd_on_plane) m_pos = on;
    }
    if (!IsPivot() || m_owner == nullptr) return;
    Container<SSlave<Hnd>> const& hnds = m_owner->OwnerHnds();
    for (int k = 0; k < hnds.Length(); ++k) {
        Hnd* const h = hnds[k] != nullptr ? hnds[k]->GetObj() : nullptr;
        // The dragged handle is excluded, since it has already been moved.
        if (h != nullptr && h != this) h->m_pos = h->m_pos + d;
    }
    // A separate pass, so the owner's origin is changed after the handles have been shifted.
    for (int k = 0; k < hnds.Length(); ++k) {
        Hnd* const h = hnds[k] != nullptr ? hnds[k]->GetObj() : nullptr;
        if (h != nullptr && h->IsCsHnd() && h->IsPivot()) m_owner->ToolCSysOriginModif(h->m_pos);
    }
}

Ucs* CsHnd::WorkUcs() const {
    // With an owner its answer is final, even when null; m_ucs serves handles without one.
    if (m_owner != nullptr) return m_owner->WorkUcsM();
    Cell* const c = m_ucs.GetObj();
    return c != nullptr && c->CellSKey() == Ucs::c_skey ? static_cast<Ucs*>(c) : nullptr;
}
