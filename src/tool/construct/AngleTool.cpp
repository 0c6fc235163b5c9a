/*
 * Clicks make handles in fixed slots, drags turn the active handle's position into real-valued
 * tags, and the refresh turns dirty tags back into handle positions. FirstMouseClick and
 * NextMouseClick step "Phase" from 1 to 3, and NextMouseClick ends in MouseMove, so a click and a
 * drag share the conversion in ChangeActiveHnd. Values written there go through the dirtying
 * access, which is what makes Refresh call the matching RefreshXxx method. The sweep and the
 * segment angle are derived from each other whenever a segment count of at least 2 is bound.
 */
#include "tool/construct/AngleTool.h"

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "mesh/polys/BEvent.h"
#include "scene/Viewport.h"
#include "tool/ConstrKinds.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// The unit vector of v, the zero vector for a zero v.
Vec3<double> AngleToolUnit(Vec3<double> const& v) {
    double const l = v.Length();
    return l > 0.0 ? v / l : Vec3<double>(0, 0, 0);
}

} // namespace

AngleTool::AngleTool() {
    AngleTool::AllocTags();
}

AngleTool::~AngleTool() {
    for (SObject<Hnd>& h : m_hnds5) h.ResetObj();
}

void AngleTool::AllocTags() {
    // The base's tags must exist first, because e_Mode starts at CsTool::e_TagCount and each test
    // below passes only when the tag count has reached that index.
    if (TagCount() < CsTool::e_TagCount) CsTool::AllocTags();
    // Only the tags that are missing, in index order: a second call adds nothing.
    if (TagCount() == e_Mode) AddTag("Mode", new ec_TAngleMode(0));
    if (TagCount() == e_Radius) AddTag("Radius", new DistCell(0.0));
    if (TagCount() == e_Angle) AddTag("Angle", new DblCell(0.0));
    if (TagCount() == e_AngleSeg) AddTag("AngleSeg", new DblCell(0.0));
    if (TagCount() == e_Scale) AddTag("Scale", new DblCell(0.0));
    if (TagCount() == e_SegCount) AddExTag("SegCount");
}

void AngleTool::DefaultTags() {
    for (int tag : {e_Scale, e_AngleSeg, e_Angle, e_Radius}) DblDirt(tag) = 0.0;
    if (int* m = TagM(e_Mode).IntDirt()) *m = 0;
    CsTool::DefaultTags();
}

double AngleTool::Dbl(int tag) const {
    return static_cast<DblCell const*>(TagC(tag).Get())->Val();
}

double& AngleTool::DblM(int tag) {
    return static_cast<DblCell*>(TagM(tag).GetM())->ValM();
}

double& AngleTool::DblDirt(int tag) {
    return static_cast<DblCell*>(TagM(tag).GetDirt())->ValM();
}

bool AngleTool::SegCount(int& n) const {
    Tag const* t = ExTagTarget(e_SegCount);
    // On false, n is left as the caller set it, so callers test the result before they use the
    // count.
    if (t == nullptr || t->Get() == nullptr) return false;
    n = t->Int();
    return true;
}

double AngleTool::MiddleRadius() const {
    // With "Radius" 4 and "Scale" 0.5 the inner radius is 2 and the result is (4 - 2) / 2 + 2 = 3.
    // With "Scale" 0 it is half the radius, not the radius itself.
    double const inner = Scale() * Radius();
    return (Radius() - inner) / 2.0 + inner;
}

void AngleTool::SetSegCount(Tag& tag) {
    BindExTag(e_SegCount, tag);
}

void AngleTool::ReleaseSegCount() {
    auto& ex = static_cast<ExTag&>(TagM(e_SegCount));
    if (ex.m_target.GetObj() != nullptr) ex.ReleaseTag();
}

// ---- Handles -----------------------------------------------------------------------------------

Hnd* AngleTool::MakeSlot(int slot, Vec3<double> const& p) {
    auto* h = new CsHnd(p, this, c_kinds[slot], c_ids[slot]);
    // Callers check that the slot is empty before they come here, because this assignment replaces
    // whatever handle it held.
    m_hnds5[slot].m_obj = h;
    AddHnd(*h);
    return h;
}

Vec3<double> AngleTool::TurnedRadiusPnt(double a) const {
    // The turn starts from the radius handle's present position, not from the "Radius" value, so
    // that handle has to be up to date first.
    Hnd const* r = m_hnds5[e_SlotRadius].m_obj;
    Vec3<double> p = r != nullptr ? r->m_pos : Vec3<double>(0, 0, 0);
    if (m_toolCSys.m_obj != nullptr) m_toolCSys.m_obj->RotatePntACW(p, a);
    return p;
}

void AngleTool::Reset() {
    for (SObject<Hnd>& h : m_hnds5) h.ResetObj();
    CsTool::Reset();
}

// ---- Refreshes ---------------------------------------------------------------------------------

void AngleTool::RefreshRadius() {
    Hnd* r = m_hnds5[e_SlotRadius].m_obj;
    if (r == nullptr) return;
    TagM(e_Radius).Refresh();
    CSys<double> cs;
    if (CalcToolRCSys(cs)) r->m_pos = cs.origin + cs.i * Radius();
}

void AngleTool::RefreshAngle() {
    CSys<double> cs;
    bool const frame = CalcToolRCSys(cs);
    // Without a tool frame the angle handle falls onto the radius handle, the position for a turn
    // of 0.
    if (Hnd* a = m_hnds5[e_SlotAngle].m_obj) a->m_pos = TurnedRadiusPnt(frame ? Angle() : 0.0);
    int n = 0;
    // n arms enclose n - 1 segments, so a count of 5 and a sweep of 2.0 give 0.5 per segment. A
    // count of 1 would divide by zero.
    if (SegCount(n) && n >= 2) {
        DblM(e_AngleSeg) = Angle() / double(n - 1);
        BTag& angle = TagM(e_Angle);
        // RefreshAngle and RefreshAngleSeg call each other. The dirty tests end that recursion,
        // which is why the tag is refreshed before the call and not after it.
        if (angle.IsDirty()) {
            angle.Refresh();
            RefreshAngleSeg();
        }
    }
}

void AngleTool::RefreshAngleSeg() {
    int n = 0;
    if (SegCount(n) && n >= 2) {
        // This is the reverse of the division in RefreshAngle: 5 arms at 0.3 give a sweep of 1.2.
        // The plain access writes the value without marking "Angle" dirty.
        DblM(e_Angle) = double(n - 1) * AngleSeg();
        BTag& seg = TagM(e_AngleSeg);
        if (seg.IsDirty()) {
            seg.Refresh();
            RefreshAngle();
        }
        Hnd const* a = m_hnds5[e_SlotAngle].m_obj;
        if (a == nullptr) return;
        Hnd* s = m_hnds5[e_SlotSeg].m_obj;
        if (s == nullptr) {
            s = MakeSlot(e_SlotSeg, a->m_pos);
            if (Hnd* c = m_hnds5[e_SlotCenter].m_obj) s->SetConstr(new PivConstr(SSlave<Hnd>(*c)));
        }
        // An earlier pass without a usable count may have disabled the handle, so it is enabled
        // again on each pass that has one.
        s->Enable();
        CSys<double> cs;
        s->m_pos = TurnedRadiusPnt(CalcToolRCSys(cs) ? AngleSeg() : 0.0);
        return;
    }
    // No usable count: the segment handle goes out of sight and keeps its place.
    if (Hnd* s = m_hnds5[e_SlotSeg].m_obj) s->Disable();
}

void AngleTool::RefreshScale() {
    Hnd* s = m_hnds5[e_SlotScale].m_obj;
    if (s == nullptr) return;
    TagM(e_Scale).Refresh();
    // A drag can store a factor outside 0 to 1, for example 1.3 when the handle is pulled beyond
    // the radius point. It becomes 1.0 here and the handle lands on the radius.
    double& v = DblM(e_Scale);
    if (v > 1.0) v = 1.0;
    if (v < 0.0) v = 0.0;
    CSys<double> cs;
    if (CalcToolRCSys(cs)) s->m_pos = cs.origin + cs.i * (v * Radius());
}

void AngleTool::Refresh() {
    if (IsDirty() && IsPhased()) {
        // The radius goes first because the angle and segment handles are placed by turning the
        // radius handle. "Angle" goes before "AngleSeg", so with a usable count and both dirty the
        // sweep decides the segment angle.
        if (TagC(e_Radius).IsDirty()) RefreshRadius();
        if (TagC(e_Angle).IsDirty()) RefreshAngle();
        if (TagC(e_AngleSeg).IsDirty()) RefreshAngleSeg();
        if (TagC(e_Scale).IsDirty()) RefreshScale();
    }
    CsTool::Refresh();
}

// ---- Dragging ----------------------------------------------------------------------------------

void AngleTool::SnapAngleToStep(CSys<double> const& cs) {
    if (StepOn() == 0) return;
    // The rounding is done on arc length. A sweep of 1.2 on a middle radius of 3 is an arc of 3.6;
    // if StepRound returns 3.5 for a step of 0.5, the sweep becomes 3.5 / 3, about 1.167.
    double const rm = MiddleRadius();
    double const step = StepDist();
    // A middle radius of 0 measures no arc, and a step of 0 (or below) means no rounding.
    if (!(std::fabs(rm) > c_zero_len) || !(step > 0.0) || !std::isfinite(step)) return;
    double const a = StepRound(Angle() * rm, step) / rm;
    DblDirt(e_Angle) = a;
    Hnd* ap = m_hnds5[e_SlotAngle].m_obj;
    Hnd const* c = m_hnds5[e_SlotCenter].m_obj;
    if (ap == nullptr || c == nullptr) return;
    // The handle is put on the middle radius, where the arc is measured. "Angle" is dirty now, so
    // a later RefreshAngle moves it out to the radius handle's distance.
    Vec3<double> v = cs.i;
    cs.RotateVectorACW(v, a);
    ap->m_pos = c->m_pos + AngleToolUnit(v) * rm;
}

void AngleTool::ChangeActiveHnd() {
    Hnd* h = m_hnd.GetObj();
    CSys<double> cs;
    if (h == nullptr || !CalcToolRCSys(cs)) return;
    Hnd* c = m_hnds5[e_SlotCenter].m_obj;
    Hnd* r = m_hnds5[e_SlotRadius].m_obj;
    // h is not null here, so an empty slot can't match in any of these comparisons.
    if (h == r && c != nullptr) {
        DblDirt(e_Radius) = c->m_pos.Dist(r->m_pos);
        TagM(e_Radius).Refresh();
        // A new radius moves the angle and inner-radius handles even though their values stay the
        // same, so both tags are marked for the next Refresh.
        TagM(e_Angle).Dirty();
        TagM(e_Scale).Dirty();
        ToolCSysOriginIPntModif(c->m_pos, r->m_pos);
    } else if (h == m_hnds5[e_SlotAngle].m_obj) {
        double const a = cs.AngleAcwPntWorld(h->m_pos, Angle());
        // On the centre the angle is undefined (answered as -1): the sweep stays.
        Vec3<double> const off = h->m_pos - cs.origin;
        // Only the offset within the tool plane counts: the part along the Z axis is removed
        // first, so a point straight above the centre is also treated as lying on it.
        if ((off - cs.k.Unit() * off.Dot(cs.k.Unit())).Length() > c_zero_len) DblDirt(e_Angle) = a;
        SnapAngleToStep(cs);
    } else if (h == m_hnds5[e_SlotSeg].m_obj) {
        Vec3<double> const off = h->m_pos - cs.origin;
        if ((off - cs.k.Unit() * off.Dot(cs.k.Unit())).Length() > c_zero_len)
            DblDirt(e_AngleSeg) = cs.AngleAcwPntWorld(h->m_pos, AngleSeg());
    } else if (h == m_hnds5[e_SlotScale].m_obj && c != nullptr && r != nullptr) {
        Vec3<double> const d = r->m_pos - c->m_pos;
        double const dd = d.Dot(d);
        // The point is projected onto the first arm. With the centre at the origin, the radius
        // point at (4, 0, 0) and the handle at (1, 2, 0), g is 4 / 16 = 0.25 and the handle moves
        // to (1, 0, 0). An arm of zero length gives 0.
        double const g = dd != 0.0 ? (h->m_pos - c->m_pos).Dot(d) / dd : 0.0;
        h->m_pos = c->m_pos + d * g;
        DblDirt(e_Scale) = g;
    }
}

int AngleTool::MouseMove(BEvent& event, Scene& scene) {
    if (CsTool::MouseMove(event, scene) == MouseNone) ChangeActiveHnd();
    return MouseDrag;
}

// ---- Clicks ------------------------------------------------------------------------------------

void AngleTool::FirstMouseClick(BEvent& event, Scene& scene) {
    // "Scale" is not cleared along with these two, because NextMouseClick keeps an inner radius
    // that was set beforehand.
    DblDirt(e_Radius) = 0.0;
    DblDirt(e_Angle) = 0.0;
    CsTool::FirstMouseClick(event, scene);
    Hnd* c = m_hnds5[e_SlotCenter].m_obj;
    if (c == nullptr) c = MakeSlot(e_SlotCenter, event.CalcSnapOut());
    c->m_pos = event.CalcSnapOut();
    *TagM(e_Phase).IntM() = 1;
    m_hnd = SSlave<Hnd>(*c);
}

void AngleTool::NextMouseClick(BEvent& event, Scene& scene) {
    CsTool::NextMouseClick(event, scene);
    Hnd const* active = m_hnd.GetObj();
    // When the active handle is not a CsHnd, the phase stays as it is and the click only runs the
    // move at the end.
    if (active == nullptr || active->IsCsHnd()) {
        Vec3<double> const p = event.CalcSnapOut();
        Hnd* c = m_hnds5[e_SlotCenter].m_obj;
        Hnd* r = m_hnds5[e_SlotRadius].m_obj;
        int const phase = Phase();
        if (phase == 1 && c != nullptr && r == nullptr) {
            r = MakeSlot(e_SlotRadius, p);
            // Each of the two handles gets the other as its pivot, so the constraint holds
            // whichever one is dragged.
            c->SetConstr(new PivConstr(SSlave<Hnd>(*r)));
            r->SetConstr(new PivConstr(SSlave<Hnd>(*c)));
            *TagM(e_Phase).IntM() = 2;
            m_hnd = SSlave<Hnd>(*r);
        } else if (phase == 2 && c != nullptr && r != nullptr) {
            double const t = event.ViewThresh();
            Vec3<double> const d = r->m_pos - c->m_pos;
            // The test is per axis: with a threshold of 0.1, an offset of (0.05, 0.2, 0) already
            // counts as a pulled radius.
            if (std::fabs(d.x) < t && std::fabs(d.y) < t && std::fabs(d.z) < t) {
                // The radius was never pulled off the centre: this click sets it.
                m_hnd = SSlave<Hnd>(*r);
            } else {
                Hnd* a = m_hnds5[e_SlotAngle].m_obj;
                if (a == nullptr) a = MakeSlot(e_SlotAngle, p);
                a->SetConstr(new PivConstr(SSlave<Hnd>(*c)));
                if (Mode() == c_mode_scale && m_hnds5[e_SlotScale].m_obj == nullptr) {
                    MakeSlot(e_SlotScale, p);
                    // An inner radius given before the clicks stays; else it starts halfway.
                    if (!(Scale() > 0.0 && Scale() <= 1.0)) DblDirt(e_Scale) = 0.5;
                    // The handle was made at the click point, so the tag is marked even when its
                    // value is kept; RefreshScale then puts the handle on the first arm.
                    TagM(e_Scale).Dirty();
                }
                *TagM(e_Phase).IntM() = 3;
                m_hnd = SSlave<Hnd>(*a);
            }
        }
    }
    // The handle made active above gets its values from this same click. In phase 3 no new handle
    // is made and this move is all that happens.
    MouseMove(event, scene);
}

// ---- Guides ------------------------------------------------------------------------------------

void AngleTool::DrawHelpers(BaseViewport<double>& vp, bool showDist, bool showAngle) {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    Hnd const* c = m_hnds5[e_SlotCenter].m_obj;
    Hnd const* r = m_hnds5[e_SlotRadius].m_obj;
    Hnd const* a = m_hnds5[e_SlotAngle].m_obj;
    // In a viewport of another type the cast gives null: the plain arm lines are still drawn, but
    // the label and the dimensions are left out.
    auto* v = dynamic_cast<Viewport*>(&vp);
    if (StepOn() != 0 && c != nullptr && a != nullptr && v != nullptr) {
        int const count = StepCount(MiddleRadius() * Angle(), StepDist());
        char text[32];
        std::snprintf(text, sizeof(text), "s %d", count);
        Vec3<double> n = a->m_pos - c->m_pos;
        // A quarter turn in the direction of the sweep places the label beyond the end of the arc,
        // clear of the swept area, for positive and negative sweeps alike.
        cs.RotateVectorACW(n, Angle() > 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0);
        v->DRAW_COMMENT_NORM(a->m_pos, AngleToolUnit(n), 1.0, c_label_pix, text, e_ColTool);
    }
    Ucs const* w = WorkUcsC();
    if (c != nullptr && (w == nullptr || !vp.IsUcsSide(w->m_cs))) {
        if (r != nullptr) vp.DRAW_LINE(c->m_pos, r->m_pos, e_ColTool);
        if (a != nullptr) vp.DRAW_LINE(c->m_pos, a->m_pos, e_ColHelper);
        if (v != nullptr && showDist && r != nullptr) v->DRAW_DISTANCE(c->m_pos, r->m_pos, nullptr);
        if (v != nullptr && showAngle && a != nullptr && r != nullptr)
            v->DRAW_ANGLE(r->m_pos, c->m_pos, a->m_pos, e_ColTool);
    }
    // This dimension stands outside the IsUcsSide test, so it is also drawn in views where the
    // arms are left out.
    if (v != nullptr && showDist && c != nullptr)
        if (Hnd const* d = m_depthHnd.m_obj) v->DRAW_DISTANCE(c->m_pos, d->m_pos, nullptr);
}

void RegisterAngleToolCells() {
    RegisterCellClass<AngleTool>();
}
