#include "tool/construct/ArcTool.h"

#include "base/Line.h"
#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/BEvent.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "scene/Buttons.h"
#include "scene/HVal.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"
#include "tool/ConstrKinds.h"
#include "tool/construct/ArcCircTags.h"
#include "tool/construct/CircTool.h"

#include <cmath>
#include <cstdio>

namespace {

// Handle ids by mode (three-point, tangent, angle) and slot; -1: the mode does not use the slot.
constexpr int c_arctool_ids[ArcTool::c_modeCount][ArcTool::c_slotCount] = {
    {0, 3, 2, 1, -1, -1, -1, -1},
    {0, 7, 6, -1, 5, 4, 2, 3},
    {0, 4, 3, 2, -1, -1, -1, -1},
};

// Creation order of the slots by mode.
constexpr int c_arctool_order_3pnt[] = {ArcTool::e_SlotCentre, ArcTool::e_SlotStart,
                                        ArcTool::e_SlotEnd, ArcTool::e_SlotMiddle};
constexpr int c_arctool_order_tan[] = {ArcTool::e_SlotCentre,     ArcTool::e_SlotStart,
                                       ArcTool::e_SlotEnd,        ArcTool::e_SlotStartBehind,
                                       ArcTool::e_SlotStartAhead, ArcTool::e_SlotEndBehind,
                                       ArcTool::e_SlotEndAhead};

// Pixel spacing of the dotted preview and the outward push of the step label.
constexpr int c_arctool_label_pix = 14;

} // namespace

void RegisterArcCircToolCells() {
    RegisterCellClass<ArcTool>();
    RegisterCellClass<CircTool>();
}

// ---- Construction and tags ---------------------------------------------------------------------

ArcTool::ArcTool() {
    AllocTags();
    if (g_opt.m_obj != nullptr && Opt::e_ArcSize < g_opt.m_obj->TagCount()) {
        BTag& opt = g_opt.m_obj->TagM(Opt::e_ArcSize);
        if (opt.IsTag()) static_cast<Tag&>(TagM(e_TagSize)).ConnectOptRecur(static_cast<Tag&>(opt));
    }
}

ArcTool::~ArcTool() {
    ResetArcHnds();
}

void ArcTool::AllocTags() {
    if (TagCount() < CsTool::e_TagCount) CsTool::AllocTags();
    if (TagCount() == e_TagMode) AddTag("Mode", new ec_TArcMode(e_Mode3Pnt));
    if (TagCount() == e_TagSize) AddTag("Size", new ArcToolSize());
}

void ArcTool::DefaultTags() {
    if (ArcToolSize* s = SizeM()) s->DefaultTags();
    if (e_TagMode < TagCount())
        if (int* m = TagM(e_TagMode).IntDirt()) *m = e_Mode3Pnt;
    CsTool::DefaultTags();
}

int ArcTool::StatTagFind(char const* name) {
    if (ArcCircSameName(name, "Size")) return e_TagSize;
    if (ArcCircSameName(name, "Mode")) return e_TagMode;
    return CsTool::StatTagFind(name);
}

int ArcTool::Mode() const {
    return e_TagMode < TagCount() ? TagC(e_TagMode).Int() : -1;
}

ArcToolSize* ArcTool::SizeM() {
    return ArcCircTagValue<ArcToolSize>(*this, e_TagSize);
}

ArcToolSize const* ArcTool::SizeC() const {
    return ArcCircTagValue<ArcToolSize>(const_cast<ArcTool&>(*this), e_TagSize);
}

Tag& ArcTool::SizeTag(int sizeTag) {
    return static_cast<Tag&>(SizeM()->TagM(sizeTag));
}

double ArcTool::Radius() const {
    ArcToolSize const* s = SizeC();
    return s != nullptr ? ArcCircDbl(s->TagC(ArcToolSize::e_Radius)) : 0.0;
}

double ArcTool::Angle() const {
    ArcToolSize const* s = SizeC();
    return s != nullptr ? ArcCircDbl(s->TagC(ArcToolSize::e_Angle)) : 0.0;
}

bool ArcTool::IsValidArc() const {
    return Phase() > 0 && Radius() > c_min_size && std::fabs(Angle()) > c_min_size;
}

// ---- Set-up ------------------------------------------------------------------------------------

void ArcTool::IniMode(Tag& option, bool modeButtons, bool spiralButton) {
    static_cast<Tag&>(TagM(e_TagMode)).ConnectOptRecur(option);
    if (!modeButtons) return;
    ButGroup<double>* grp = m_scrButs.m_bottom.GetObj();
    if (grp == nullptr) return;
    BTag& mode = TagM(e_TagMode);
    grp->AddBut(new ChoiceBut<double>("3pnt", mode, e_Mode3Pnt, Vec2<int>(1, 1)));
    grp->AddBut(new ChoiceBut<double>("tan", mode, e_ModeTan, Vec2<int>(2, 1)));
    grp->AddBut(new ChoiceBut<double>("angle", mode, e_ModeAngle, Vec2<int>(3, 1)));
    if (spiralButton && SizeM() != nullptr)
        grp->AddBut(
            new BoolBut<double>("Spiral", SizeM()->TagM(ArcToolSize::e_Spiral), Vec2<int>(1, 0)));
}

void ArcTool::ChangeMode(int m) {
    if (Mode() != m) {
        if (int* v = TagM(e_TagMode).IntDirt()) *v = (m + c_modeCount) % c_modeCount;
        DirtyRecur();
    }
    Refresh();
}

// ---- Handles -----------------------------------------------------------------------------------

Vec3<double> ArcTool::SlotPos(int s) const {
    Hnd const* h = Slot(s);
    return h != nullptr ? h->m_pos : Vec3<double>(0.0, 0.0, 0.0);
}

void ArcTool::SetSlotPos(int s, Vec3<double> const& p) {
    if (Hnd* h = Slot(s)) h->m_pos = p;
}

void ArcTool::ResetArcHnds() {
    for (SObject<Hnd>& h : m_slot) h.ResetObj();
    ResetEmptyHnds();
}

void ArcTool::MakeHnd(int s, Vec3<double> const& p, int id, int flags) {
    auto* h = new CsHnd(p, this, flags, id);
    h->m_down = p;
    m_slot[s].ResetObj();
    m_slot[s].m_obj = h;
    AddHnd(*h);
}

int ArcTool::ActiveSlot() const {
    Hnd const* a = m_hnd.GetObj();
    if (a == nullptr) return -1;
    for (int s = 0; s < c_slotCount; ++s)
        if (Slot(s) == a) return s;
    return -1;
}

void ArcTool::SetActiveSlot(int s) {
    if (Hnd* h = Slot(s)) m_hnd = SSlave<Hnd>(h);
}

void ArcTool::Reset() {
    ResetArcHnds();
    CsTool::Reset();
}

// ---- Refresh -----------------------------------------------------------------------------------

void ArcTool::Refresh() {
    if (IsDirty() && IsPhased()) {
        RefreshMode();
        RefreshRadius();
        RefreshAngle();
    }
    CsTool::Refresh();
}

void ArcTool::RefreshMode() {
    BTag& mode = TagM(e_TagMode);
    if (!mode.IsDirty()) return;
    mode.Refresh();
    ResetArcHnds();
    if (Phase() < 1) *TagM(e_Phase).IntM() = 1;
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    int const m = Mode();
    if (m < 0 || m >= c_modeCount) return;

    int const* order = m == e_ModeTan ? c_arctool_order_tan : c_arctool_order_3pnt;
    int const count = m == e_ModeTan ? 7 : 4;
    for (int n = 0; n < count; ++n) {
        int const s = order[n];
        MakeHnd(s, cs.origin, c_arctool_ids[m][s],
                s == e_SlotCentre ? CsHnd::f_Pivot | CsHnd::f_Cross : 0);
    }
    auto pivotOn = [this](int s, int pivot) {
        Slot(s)->SetConstr(new PivConstr(SSlave<Hnd>(Slot(pivot))));
    };
    if (m == e_ModeAngle) {
        pivotOn(e_SlotStart, e_SlotCentre);
        pivotOn(e_SlotEnd, e_SlotCentre);
        pivotOn(e_SlotMiddle, e_SlotCentre);
        SetActiveSlot(e_SlotStart);
    } else {
        pivotOn(e_SlotStart, e_SlotEnd);
        pivotOn(e_SlotEnd, e_SlotStart);
        if (m == e_ModeTan) {
            pivotOn(e_SlotStartBehind, e_SlotStart);
            pivotOn(e_SlotStartAhead, e_SlotStart);
            pivotOn(e_SlotEndBehind, e_SlotEnd);
            pivotOn(e_SlotEndAhead, e_SlotEnd);
        }
        SetActiveSlot(e_SlotEnd);
    }
    SizeTag(ArcToolSize::e_Radius).Dirty();
    SizeTag(ArcToolSize::e_Angle).Dirty();
}

void ArcTool::RefreshRadius() {
    if (!IsPhased() || SizeM() == nullptr) return;
    Tag& radius = SizeTag(ArcToolSize::e_Radius);
    if (!radius.IsDirty()) return;
    radius.Refresh();
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    double const R = Radius();
    double const A = Angle();
    Vec3<double> const start = cs.origin + cs.i.Unit() * R;
    SetSlotPos(e_SlotStart, start);
    Vec3<double> const centre = Slot(e_SlotCentre) != nullptr ? SlotPos(e_SlotCentre) : cs.origin;
    auto onCircle = [&](int s, double a) {
        if (Slot(s) == nullptr) return;
        Vec3<double> p = start;
        cs.RotatePntACW(p, a);
        SetSlotPos(s, centre + (p - centre).Unit() * R);
    };
    onCircle(e_SlotMiddle, A / 2.0);
    onCircle(e_SlotEnd, A);
    if (Mode() == e_ModeTan) RefreshTangents();
}

void ArcTool::RefreshAngle() {
    if (!IsPhased() || SizeM() == nullptr) return;
    Tag& angle = SizeTag(ArcToolSize::e_Angle);
    if (!angle.IsDirty()) return;
    angle.Refresh();
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    double const A = Angle();
    Vec3<double> const start = SlotPos(e_SlotStart);
    auto turned = [&](int s, double a) {
        if (Slot(s) == nullptr) return;
        Vec3<double> p = start;
        cs.RotatePntACW(p, a);
        SetSlotPos(s, p);
    };
    switch (Mode()) {
    case e_ModeTan:
        turned(e_SlotEnd, A);
        RefreshTangents();
        break;
    case e_Mode3Pnt:
    case e_ModeAngle:
        turned(e_SlotMiddle, A / 2.0);
        turned(e_SlotEnd, A);
        break;
    default:
        break;
    }
}

// ---- Geometry over the handles -----------------------------------------------------------------

double ArcTool::AngleFrom3Pnt(Vec3<double> const& C, Vec3<double> const& A, Vec3<double> const& M,
                              Vec3<double> const& B) const {
    Ucs const* ucs = const_cast<ArcTool*>(this)->WorkUcsM();
    CSys<double> const plane = ucs != nullptr ? ucs->m_cs : Ucs::GroundCSys();
    return ArcSweepFrom3Pnt(plane, C, A, M, B);
}

void ArcTool::CenterFromHandles(Vec3<double> const& X) {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    Hnd* centre = Slot(e_SlotCentre);
    if (centre == nullptr) return;
    Vec3<double> c;
    bool found = false;
    if (Mode() == e_ModeTan) {
        Ucs const* ucs = WorkUcsM();
        CSys<double> const work = ucs != nullptr ? ucs->m_cs : cs;
        found = ArcCentreTangent(c, work, SlotPos(e_SlotStart), SlotPos(e_SlotEnd),
                                 SlotPos(e_SlotStartAhead), SlotPos(e_SlotEndBehind), X);
    } else {
        found =
            ArcCentre3Pnt(c, cs, SlotPos(e_SlotStart), SlotPos(e_SlotMiddle), SlotPos(e_SlotEnd));
    }
    if (!found) {
        centre->Disable();
        return;
    }
    centre->m_pos = c;
    centre->Enable();
}

void ArcTool::RefreshTangents() {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    s_ArcTangents t;
    ArcTangentsFromSweep(t, cs, SlotPos(e_SlotStart), SlotPos(e_SlotEnd), Angle());
    SetSlotPos(e_SlotStartBehind, t.startBehind);
    SetSlotPos(e_SlotStartAhead, t.startAhead);
    SetSlotPos(e_SlotEndAhead, t.endAhead);
    SetSlotPos(e_SlotEndBehind, t.endBehind);
}

void ArcTool::RefreshTangents(SObject<Hnd> const& dragged, Vec3<double> const& X,
                              Vec3<double>* middleOut) {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    s_ArcTangents t;
    t.startBehind = SlotPos(e_SlotStartBehind);
    t.startAhead = SlotPos(e_SlotStartAhead);
    t.endAhead = SlotPos(e_SlotEndAhead);
    t.endBehind = SlotPos(e_SlotEndBehind);
    int const slots[4] = {e_SlotStartBehind, e_SlotStartAhead, e_SlotEndAhead, e_SlotEndBehind};
    bool place[4];
    for (int n = 0; n < 4; ++n)
        place[n] = dragged.m_obj == nullptr || Slot(slots[n]) != dragged.m_obj;
    Vec3<double> const d =
        ArcTangentsFromCorner(t, place, SlotPos(e_SlotStart), SlotPos(e_SlotEnd), X);
    SetSlotPos(e_SlotStartBehind, t.startBehind);
    SetSlotPos(e_SlotStartAhead, t.startAhead);
    SetSlotPos(e_SlotEndAhead, t.endAhead);
    SetSlotPos(e_SlotEndBehind, t.endBehind);
    if (middleOut != nullptr) *middleOut = d;
}

// ---- Clicks and drags --------------------------------------------------------------------------

void ArcTool::FirstMouseClick(BEvent& event, Scene& scene) {
    if (IsFix() && Radius() < c_zero_len)
        if (int* fix = TagM(e_Fix).IntDirt()) *fix = 0;
    if (!IsFix() && SizeM() != nullptr) {
        ArcCircSetDirt(SizeTag(ArcToolSize::e_Radius), 0.0);
        ArcCircSetDirt(SizeTag(ArcToolSize::e_Angle), 0.0);
    }
    CsTool::FirstMouseClick(event, scene);
    TagM(e_TagMode).Dirty();
    RefreshMode();
    if (IsFix()) SetActiveSlot(e_SlotCentre);
}

void ArcTool::NextMouseClick(BEvent& event, Scene& scene) {
    CsTool::NextMouseClick(event, scene);
    Vec3<double> const P = event.CalcSnapOut();
    auto putActive = [&](int s) {
        if (Hnd* h = Slot(s)) {
            h->m_pos = P;
            h->m_down = P;
            SetActiveSlot(s);
        }
    };
    switch (Mode()) {
    case e_Mode3Pnt: {
        if (Slot(e_SlotStart) == nullptr || Slot(e_SlotEnd) == nullptr ||
            Slot(e_SlotMiddle) == nullptr)
            break;
        bool const se = ArcGeomCoincide(SlotPos(e_SlotStart), SlotPos(e_SlotEnd));
        bool const sm = ArcGeomCoincide(SlotPos(e_SlotStart), SlotPos(e_SlotMiddle));
        if (!se && !sm) break;
        int const active = se ? e_SlotEnd : e_SlotMiddle;
        *TagM(e_Phase).IntM() = se && sm ? 1 : 2;
        putActive(active);
        Vec3<double> const start = SlotPos(e_SlotStart);
        if (SlotPos(e_SlotMiddle).Dist(start) > SlotPos(e_SlotEnd).Dist(start)) {
            Hnd& e = *Slot(e_SlotEnd);
            Hnd& m = *Slot(e_SlotMiddle);
            std::swap(e.m_pos, m.m_pos);
            std::swap(e.m_down, m.m_down);
            SetActiveSlot(active == e_SlotEnd ? e_SlotMiddle : e_SlotEnd);
        }
        break;
    }
    case e_ModeTan:
        if (Phase() != 1 || Slot(e_SlotStart) == nullptr) break;
        if (!ArcGeomCoincide(SlotPos(e_SlotStart), SlotPos(e_SlotEnd))) {
            Vec3<double> const start = SlotPos(e_SlotStart);
            putActive(start.Dist(P) <= start.Dist(SlotPos(e_SlotEnd)) ? e_SlotEndBehind
                                                                      : e_SlotEndAhead);
        } else {
            putActive(e_SlotEnd);
        }
        *TagM(e_Phase).IntM() = Phase() + 1;
        break;
    case e_ModeAngle:
        if (Phase() != 1 || Slot(e_SlotStart) == nullptr) break;
        if (ArcGeomCoincide(SlotPos(e_SlotStart), SlotPos(e_SlotEnd)) &&
            ArcGeomCoincide(SlotPos(e_SlotCentre), SlotPos(e_SlotEnd))) {
            putActive(e_SlotEnd);
            putActive(e_SlotStart);
        } else {
            putActive(e_SlotEnd);
            *TagM(e_Phase).IntM() = Phase() + 1;
        }
        break;
    default:
        break;
    }
    MouseMove(event, scene);
}

int ArcTool::MouseMove(BEvent& event, Scene& scene) {
    CsTool::MouseMove(event, scene);
    ChangeActiveHnd();
    return MouseDrag;
}

void ArcTool::ChangeActiveHnd() {
    int const active = ActiveSlot();
    if (active < 0) return;
    int const phase = Phase();
    switch (Mode()) {
    case e_Mode3Pnt:
        if (phase == 2 &&
            (active == e_SlotStart || active == e_SlotEnd || active == e_SlotMiddle)) {
            CenterFromHandles(Vec3<double>(0.0, 0.0, 0.0));
            Vec3<double> const c = SlotPos(e_SlotCentre);
            ArcCircSetLinked(
                SizeTag(ArcToolSize::e_Angle),
                AngleFrom3Pnt(c, SlotPos(e_SlotStart), SlotPos(e_SlotMiddle), SlotPos(e_SlotEnd)));
            ArcCircSetLinked(SizeTag(ArcToolSize::e_Radius), c.Dist(SlotPos(e_SlotStart)));
        }
        break;
    case e_ModeTan:
        if (phase == 2 && active != e_SlotCentre && active != e_SlotMiddle)
            ChangeTangentHnd(active);
        break;
    case e_ModeAngle:
        ChangeAngleHnd(active);
        break;
    default:
        break;
    }
    if (Slot(e_SlotCentre) != nullptr && Slot(e_SlotStart) != nullptr)
        ToolCSysOriginIPntModif(SlotPos(e_SlotCentre), SlotPos(e_SlotStart));
}

void ArcTool::ChangeTangentHnd(int active) {
    Vec3<double> const S = SlotPos(e_SlotStart), E = SlotPos(e_SlotEnd);
    Vec3<double> X;
    bool corner = false;
    switch (active) {
    case e_SlotStart:
        corner = completeIsoscelesTriangleC_AC(E, SlotPos(e_SlotEndBehind), S, X);
        break;
    case e_SlotEnd:
        corner = completeIsoscelesTriangleC_AC(S, SlotPos(e_SlotStartAhead), E, X);
        break;
    case e_SlotStartBehind:
        corner = completeIsoscelesTriangleC_CA(S, SlotPos(e_SlotStartBehind), E, X);
        break;
    case e_SlotStartAhead:
        corner = completeIsoscelesTriangleC_AC(S, SlotPos(e_SlotStartAhead), E, X);
        break;
    case e_SlotEndBehind:
        corner = completeIsoscelesTriangleC_AC(E, SlotPos(e_SlotEndBehind), S, X);
        break;
    case e_SlotEndAhead:
        corner = completeIsoscelesTriangleC_CA(E, SlotPos(e_SlotEndAhead), S, X);
        break;
    default:
        break;
    }
    // Without a corner (a handle on its end point, or parallel tangents whose corner is at
    // infinity) the arc keeps its last tangents and centre until the drag finds one again.
    if (!corner) return;
    Vec3<double> d;
    RefreshTangents(m_slot[active], X, &d);
    CenterFromHandles(X);
    Vec3<double> const c = SlotPos(e_SlotCentre);
    double const R = c.Dist(S);
    ArcCircSetQuiet(SizeTag(ArcToolSize::e_Radius), R);
    if (R == 0.0) return;
    Vec3<double> const P = c + d.Unit() * R;
    ArcCircSetQuiet(SizeTag(ArcToolSize::e_Angle), AngleFrom3Pnt(c, S, P, E));
}

void ArcTool::ChangeAngleHnd(int active) {
    Vec3<double> const c = SlotPos(e_SlotCentre);
    if (active == e_SlotStart) {
        Tag& radius = SizeTag(ArcToolSize::e_Radius);
        if (Phase() == 1) ArcCircSetQuiet(radius, c.Dist(SlotPos(e_SlotStart)));
        radius.GetDirt();
    }
    if (active == e_SlotMiddle) {
        double r = c.Dist(SlotPos(e_SlotMiddle));
        // A step of 0 (or none) leaves the radius as dragged; the rounding never overflows.
        if (StepOn() != 0) r = HVal::RoundToStep(r, StepDist());
        ArcCircSetDirt(SizeTag(ArcToolSize::e_Radius), r);
    }
    CSys<double> cs;
    if (active == e_SlotEnd && CalcToolRCSys(cs)) {
        Vec2<double> local;
        cs.CalcPntWorldToCs(local, SlotPos(e_SlotEnd));
        // On the centre the end gives no direction: the sweep stays.
        if (local.Length() > c_zero_len)
            ArcCircSetDirt(SizeTag(ArcToolSize::e_Angle),
                           cs.AngleAcwPntWorld(SlotPos(e_SlotEnd), Angle()));
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

void ArcTool::DrawArc(BaseViewport<double>& vp, e_Col c, bool dotted) {
    CSys<double> cs;
    if (Phase() <= 0 || !CalcToolRCSys(cs)) return;
    double const R = Radius(), A = Angle();
    if (R == 0.0 || A == 0.0) return;
    Container<BaseSegment<double>> segs;
    NurbsSegment<double>::ArcCS(segs, R, A);
    ArcCircDrawSegs(vp, segs, cs, c, dotted);
}

void ArcTool::DrawHelpers(BaseViewport<double>& vp, bool showDist, bool showAngle) {
    CSys<double> cs;
    if (Phase() <= 0 || !CalcToolRCSys(cs)) return;
    Viewport* const view = dynamic_cast<Viewport*>(&vp);
    Ucs const* ucs = WorkUcsM();
    CSys<double> const work = ucs != nullptr ? ucs->m_cs : cs;
    int const m = Mode();
    Hnd const* centre = Slot(e_SlotCentre);
    Hnd const* start = Slot(e_SlotStart);
    Hnd const* end = Slot(e_SlotEnd);
    if (!vp.IsUcsSide(work)) {
        if (m == e_ModeTan && Slot(e_SlotStartBehind) && Slot(e_SlotStartAhead) &&
            Slot(e_SlotEndAhead) && Slot(e_SlotEndBehind)) {
            vp.DRAW_LINE(SlotPos(e_SlotStartBehind), SlotPos(e_SlotStartAhead), e_ColHelper);
            vp.DRAW_LINE(SlotPos(e_SlotEndAhead), SlotPos(e_SlotEndBehind), e_ColHelper);
        }
        if (m == e_ModeAngle && centre && start && end) {
            vp.DRAW_LINE(centre->m_pos, start->m_pos, e_ColTool);
            vp.DRAW_LINE(centre->m_pos, end->m_pos, e_ColHelper);
            Hnd const* middle = Slot(e_SlotMiddle);
            double const step = StepDist();
            if (StepOn() != 0 && middle != nullptr && view != nullptr && step > 0.0) {
                double const q = Radius() / step + 0.5;
                char text[32];
                std::snprintf(text, sizeof text, "s %.0f", std::trunc(q));
                view->DRAW_COMMENT_NORM(middle->m_pos, (middle->m_pos - centre->m_pos).Unit(), 1.0,
                                        c_arctool_label_pix, text, e_ColTool);
            }
        }
        if (centre && start) {
            if (showDist) {
                if (m == e_ModeTan) vp.DRAW_LINE(centre->m_pos, start->m_pos, e_ColHelper);
                if (view != nullptr)
                    view->DRAW_DISTANCE(centre->m_pos, start->m_pos,
                                        end != nullptr ? &end->m_pos : nullptr);
            }
            if (showAngle && end) {
                if (m == e_ModeTan) {
                    vp.DRAW_LINE(centre->m_pos, end->m_pos, e_ColHelper);
                    if (!showDist) vp.DRAW_LINE(centre->m_pos, start->m_pos, e_ColHelper);
                }
                if (view != nullptr)
                    view->DRAW_ANGLE(start->m_pos, centre->m_pos, end->m_pos, e_ColHelper);
            }
        }
    }
    if (showDist && view != nullptr && centre != nullptr && m_depthHnd.m_obj != nullptr)
        view->DRAW_DISTANCE(centre->m_pos, m_depthHnd.m_obj->m_pos, nullptr);
}
