#include "tool/construct/CircTool.h"

#include "base/Line.h"
#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/BEvent.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "scene/Buttons.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"
#include "tool/ConstrKinds.h"
#include "tool/construct/ArcCircTags.h"
#include "tool/construct/ArcGeom.h"

#include <cmath>

// ---- Construction and tags ---------------------------------------------------------------------

CircTool::CircTool() {
    AllocTags();
    if (g_opt.m_obj != nullptr && Opt::e_CircSize < g_opt.m_obj->TagCount()) {
        BTag& opt = g_opt.m_obj->TagM(Opt::e_CircSize);
        if (opt.IsTag()) static_cast<Tag&>(TagM(e_TagSize)).ConnectOptRecur(static_cast<Tag&>(opt));
    }
}

CircTool::~CircTool() {
    ResetCircHnds();
}

void CircTool::AllocTags() {
    if (TagCount() < CsTool::e_TagCount) CsTool::AllocTags();
    if (TagCount() == e_TagMode) AddTag("Mode", new ec_TCirMode(e_ModeRadius));
    if (TagCount() == e_TagSize) AddTag("Size", new CircToolSize());
}

void CircTool::DefaultTags() {
    if (CircToolSize* s = SizeM()) s->DefaultTags();
    if (e_TagMode < TagCount())
        if (int* m = TagM(e_TagMode).IntDirt()) *m = e_ModeRadius;
    CsTool::DefaultTags();
}

int CircTool::StatTagFind(char const* name) {
    if (ArcCircSameName(name, "Size")) return e_TagSize;
    if (ArcCircSameName(name, "Mode")) return e_TagMode;
    return CsTool::StatTagFind(name);
}

int CircTool::Mode() const {
    return e_TagMode < TagCount() ? TagC(e_TagMode).Int() : -1;
}

CircToolSize* CircTool::SizeM() {
    return ArcCircTagValue<CircToolSize>(*this, e_TagSize);
}

CircToolSize const* CircTool::SizeC() const {
    return ArcCircTagValue<CircToolSize>(const_cast<CircTool&>(*this), e_TagSize);
}

Tag& CircTool::SizeTag(int sizeTag) {
    return static_cast<Tag&>(SizeM()->TagM(sizeTag));
}

double CircTool::RadiusA() const {
    CircToolSize const* s = SizeC();
    return s != nullptr ? ArcCircDbl(s->TagC(CircToolSize::e_RadiusA)) : 0.0;
}

double CircTool::RadiusB() const {
    CircToolSize const* s = SizeC();
    return s != nullptr ? ArcCircDbl(s->TagC(CircToolSize::e_RadiusB)) : 0.0;
}

double* CircTool::RadiusA_MP() {
    if (!IsPhased() || SizeM() == nullptr) return nullptr;
    Cell* c = SizeTag(CircToolSize::e_RadiusA).GetM();
    return c != nullptr ? &static_cast<DblCell*>(c)->ValM() : nullptr;
}

double* CircTool::RadiusB_MP() {
    if (!IsPhased() || Mode() != e_ModeElps || SizeM() == nullptr) return nullptr;
    Cell* c = SizeTag(CircToolSize::e_RadiusB).GetM();
    return c != nullptr ? &static_cast<DblCell*>(c)->ValM() : nullptr;
}

double* CircTool::RadiusC_MP() {
    if (!IsPhased() || DepthType() != 1 || Depth() == 0.0) return nullptr;
    Cell* c = TagM(e_Depth).GetM();
    return c != nullptr ? &static_cast<DblCell*>(c)->ValM() : nullptr;
}

// ---- Set-up ------------------------------------------------------------------------------------

void CircTool::IniMode(Tag& option, bool modeButtons) {
    static_cast<Tag&>(TagM(e_TagMode)).ConnectOptRecur(option);
    if (!modeButtons) return;
    ButGroup<double>* grp = m_scrButs.m_bottom.GetObj();
    if (grp == nullptr) return;
    BTag& mode = TagM(e_TagMode);
    grp->AddBut(new ChoiceBut<double>("Rad", mode, e_ModeRadius, Vec2<int>(0, 1)));
    grp->AddBut(new ChoiceBut<double>("Diam", mode, e_ModeDiam, Vec2<int>(1, 1)));
    grp->AddBut(new ChoiceBut<double>("3pnt", mode, e_Mode3Pnt, Vec2<int>(2, 1)));
    grp->AddBut(new ChoiceBut<double>("Elps", mode, e_ModeElps, Vec2<int>(3, 1)));
}

void CircTool::ChangeMode(int m) {
    if (Mode() != m) {
        if (int* v = TagM(e_TagMode).IntDirt()) *v = (m + c_modeCount) % c_modeCount;
        if (SizeM() != nullptr && RadiusB() == 0.0 && RadiusA() != 0.0)
            ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusB), RadiusA());
        DirtyRecur();
    }
    Refresh();
}

// ---- Handles -----------------------------------------------------------------------------------

Vec3<double> CircTool::SlotPos(int s) const {
    Hnd const* h = Slot(s);
    return h != nullptr ? h->m_pos : Vec3<double>(0.0, 0.0, 0.0);
}

void CircTool::PutSlot(int s, Vec3<double> const& p) {
    if (Hnd* h = Slot(s)) {
        h->m_pos = p;
        h->m_down = p;
    }
}

void CircTool::ResetCircHnds() {
    for (SObject<Hnd>& h : m_slot) h.ResetObj();
    ResetEmptyHnds();
}

void CircTool::MakeHnd(int s, Vec3<double> const& p, int id, int flags) {
    auto* h = new CsHnd(p, this, flags, id);
    h->m_down = p;
    m_slot[s].ResetObj();
    m_slot[s].m_obj = h;
    AddHnd(*h);
}

int CircTool::ActiveSlot() const {
    Hnd const* a = m_hnd.GetObj();
    if (a == nullptr) return -1;
    for (int s = 0; s < c_slotCount; ++s)
        if (Slot(s) == a) return s;
    return -1;
}

void CircTool::SetActiveSlot(int s) {
    if (Hnd* h = Slot(s)) m_hnd = SSlave<Hnd>(h);
}

bool CircTool::Coincide(int a, int b) const {
    return ArcGeomCoincide(SlotPos(a), SlotPos(b));
}

void CircTool::MoveCentre(Vec3<double> const& c) {
    PutSlot(e_SlotCentre, c);
    ToolCSysOriginModif(c);
}

void CircTool::Reset() {
    ResetCircHnds();
    CsTool::Reset();
}

// ---- Refresh -----------------------------------------------------------------------------------

void CircTool::Refresh() {
    if (IsDirty() && IsPhased() && SizeM() != nullptr) {
        RefreshMode();
        RefreshRadiusA();
        RefreshRadiusB();
        BTag& ray = TagM(e_ToolRayBuff);
        if (ray.IsDirty()) {
            ray.Refresh();
            CSys<double> cs;
            if (Slot(e_SlotCentre) != nullptr && CalcToolRCSys(cs))
                PutSlot(e_SlotCentre, cs.origin);
            SizeTag(CircToolSize::e_RadiusA).Dirty();
            RefreshRadiusA();
            SizeTag(CircToolSize::e_RadiusB).Dirty();
            RefreshRadiusB();
        }
    }
    CsTool::Refresh();
}

void CircTool::RefreshMode() {
    BTag& mode = TagM(e_TagMode);
    if (!mode.IsDirty()) return;
    mode.Refresh();
    ResetCircHnds();
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    int const flagsCentre = CsHnd::f_Pivot | CsHnd::f_Cross;
    auto pivotOn = [this](int s, int pivot) {
        Slot(s)->SetConstr(new PivConstr(SSlave<Hnd>(Slot(pivot))));
    };
    switch (Mode()) {
    case e_ModeRadius:
        MakeHnd(e_SlotCentre, cs.origin, 0, flagsCentre);
        MakeHnd(e_SlotRadA, cs.origin, c_top_id, 0);
        pivotOn(e_SlotRadA, e_SlotCentre);
        SetActiveSlot(e_SlotRadA);
        break;
    case e_ModeDiam:
        MakeHnd(e_SlotCentre, cs.origin, 0, flagsCentre);
        MakeHnd(e_SlotFirst, cs.origin, 2, 0);
        MakeHnd(e_SlotSecond, cs.origin, c_top_id, 0);
        pivotOn(e_SlotSecond, e_SlotFirst);
        pivotOn(e_SlotFirst, e_SlotSecond);
        SetActiveSlot(e_SlotSecond);
        break;
    case e_Mode3Pnt:
        MakeHnd(e_SlotCentre, cs.origin, 0, flagsCentre);
        MakeHnd(e_SlotFirst, cs.origin, c_top_id, 0);
        SetActiveSlot(e_SlotFirst);
        break;
    case e_ModeElps:
        MakeHnd(e_SlotCentre, cs.origin, 0, flagsCentre);
        MakeHnd(e_SlotRadA, cs.origin, c_top_id, 0);
        MakeHnd(e_SlotRadB, cs.origin, 2, c_flag_marker);
        pivotOn(e_SlotRadA, e_SlotCentre);
        pivotOn(e_SlotCentre, e_SlotRadA);
        SetActiveSlot(e_SlotRadA);
        if (RadiusA() != 0.0 && RadiusB() == 0.0)
            ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusB), RadiusA());
        break;
    default:
        return;
    }
    SizeTag(CircToolSize::e_RadiusA).Dirty();
    RefreshRadiusA();
    SizeTag(CircToolSize::e_RadiusB).Dirty();
    RefreshRadiusB();
}

void CircTool::RefreshRadiusA() {
    Tag& tag = SizeTag(CircToolSize::e_RadiusA);
    if (!tag.IsDirty()) return;
    tag.Refresh();
    if (Slot(e_SlotCentre) == nullptr) return;
    Vec3<double> const C = SlotPos(e_SlotCentre);
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    double const A = RadiusA();
    Vec3<double> const i = cs.i.Unit(), j = cs.j.Unit();
    switch (Mode()) {
    case e_ModeRadius:
    case e_ModeElps:
        PutSlot(e_SlotRadA, C + i * A);
        break;
    case e_ModeDiam:
        PutSlot(e_SlotFirst, C + i * A);
        PutSlot(e_SlotSecond, C - i * A);
        break;
    case e_Mode3Pnt: {
        Vec3<double> const fallback[3] = {i, j, -i};
        int const slots[3] = {e_SlotFirst, e_SlotSecond, e_SlotThird};
        for (int n = 0; n < 3; ++n) {
            if (Slot(slots[n]) == nullptr) continue;
            Vec3<double> const P = SlotPos(slots[n]);
            Vec3<double> const dir = ArcGeomCoincide(P, C) ? fallback[n] : (P - C).Unit();
            PutSlot(slots[n], C + dir * A);
        }
        break;
    }
    default:
        break;
    }
}

void CircTool::RefreshRadiusB() {
    Tag& tag = SizeTag(CircToolSize::e_RadiusB);
    if (!tag.IsDirty()) return;
    tag.Refresh();
    RefreshBHnd();
}

void CircTool::RefreshBHnd() {
    CSys<double> cs;
    if (Slot(e_SlotRadB) == nullptr || !CalcToolRCSys(cs)) return;
    PutSlot(e_SlotRadB, cs.origin + cs.j.Unit() * RadiusB());
}

void CircTool::RefreshDiamCenter() {
    MoveCentre((SlotPos(e_SlotFirst) + SlotPos(e_SlotSecond)) * 0.5);
}

void CircTool::Refresh3PntCenter() {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    int const slots[3] = {e_SlotFirst, e_SlotSecond, e_SlotThird};
    int live[3];
    int n = 0;
    for (int s : slots)
        if (Slot(s) != nullptr) live[n++] = s;
    if (n < 2) return;
    if (n == 2) {
        MoveCentre((SlotPos(live[0]) + SlotPos(live[1])) * 0.5);
        return;
    }
    bool const c12 = Coincide(e_SlotFirst, e_SlotSecond);
    bool const c23 = Coincide(e_SlotSecond, e_SlotThird);
    bool const c13 = Coincide(e_SlotFirst, e_SlotThird);
    auto mid = [this](int a, int b) { return (SlotPos(a) + SlotPos(b)) * 0.5; };
    if (!c12 && !c23 && !c13) {
        Vec3<double> R;
        // Three points on one line have no circle: the centre stays where it was.
        if (!ArcGeomCircumcentre(R, SlotPos(e_SlotFirst), SlotPos(e_SlotSecond),
                                 SlotPos(e_SlotThird), cs.k))
            return;
        Vec3<double> c;
        ProjectionPntToPlane(c, R, cs.origin, cs.k);
        MoveCentre(c);
    } else if (!c12) {
        MoveCentre(mid(e_SlotFirst, e_SlotSecond));
    } else if (!c23 && !c13) {
        MoveCentre(mid(e_SlotSecond, e_SlotThird));
    } else if (c23 && !c13) {
        MoveCentre(mid(e_SlotFirst, e_SlotThird));
    } else if (!c23 && c13) {
        MoveCentre(mid(e_SlotSecond, e_SlotThird));
    }
}

// ---- Clicks and drags --------------------------------------------------------------------------

void CircTool::FirstMouseClick(BEvent& event, Scene& scene) {
    if (IsFix() && RadiusA() < c_zero_len)
        if (int* fix = TagM(e_Fix).IntDirt()) *fix = 0;
    if (!IsFix() && SizeM() != nullptr) {
        ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusA), 0.0);
        ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusB), 0.0);
    }
    CsTool::FirstMouseClick(event, scene);
    *TagM(e_Phase).IntM() = 1;
    TagM(e_TagMode).Dirty();
    if (SizeM() != nullptr) RefreshMode();
    if (IsFix()) SetActiveSlot(e_SlotCentre);
}

void CircTool::NextMouseClick(BEvent& event, Scene& scene) {
    CsTool::NextMouseClick(event, scene);
    *TagM(e_Phase).IntM() = Phase() + 1;
    Hnd const* active = m_hnd.GetObj();
    if (active != nullptr && active->IsCsHnd() && !IsFix()) {
        Vec3<double> const P = event.CalcSnapOut();
        switch (Mode()) {
        case e_ModeRadius:
            if (Coincide(e_SlotCentre, e_SlotRadA)) SetActiveSlot(e_SlotRadA);
            break;
        case e_ModeDiam:
            if (Coincide(e_SlotFirst, e_SlotSecond)) SetActiveSlot(e_SlotSecond);
            break;
        case e_Mode3Pnt:
            if (Slot(e_SlotSecond) == nullptr || Slot(e_SlotThird) == nullptr) {
                int const s = Slot(e_SlotSecond) == nullptr ? e_SlotSecond : e_SlotThird;
                MakeHnd(s, P, 2, 0);
                SetActiveSlot(s);
            } else if (Coincide(e_SlotFirst, e_SlotSecond)) {
                SetActiveSlot(e_SlotSecond);
            } else if (Coincide(e_SlotFirst, e_SlotThird)) {
                SetActiveSlot(e_SlotThird);
            }
            break;
        case e_ModeElps:
            if (Coincide(e_SlotCentre, e_SlotRadA))
                SetActiveSlot(e_SlotRadA);
            else if (Coincide(e_SlotCentre, e_SlotRadB))
                SetActiveSlot(e_SlotRadB);
            break;
        default:
            break;
        }
    }
    MouseMove(event, scene);
}

int CircTool::MouseMove(BEvent& event, Scene& scene) {
    if (CsTool::MouseMove(event, scene) == 0) ChangeActiveHnd();
    return MouseDrag;
}

void CircTool::ChangeActiveHnd() {
    int const active = ActiveSlot();
    CSys<double> cs;
    if (active < 0 || SizeM() == nullptr || !CalcToolRCSys(cs)) return;
    Tag& radA = SizeTag(CircToolSize::e_RadiusA);
    Vec3<double> const C = SlotPos(e_SlotCentre);
    switch (Mode()) {
    case e_ModeRadius:
        if (active != e_SlotRadA) break;
        ArcCircSetDirt(radA, C.Dist(SlotPos(e_SlotRadA)));
        ToolCSysINormModif((SlotPos(e_SlotRadA) - C).Unit());
        break;
    case e_ModeDiam:
        if (active != e_SlotFirst && active != e_SlotSecond) break;
        ArcCircSetDirt(radA, SlotPos(e_SlotFirst).Dist(SlotPos(e_SlotSecond)) / 2.0);
        RefreshDiamCenter();
        ToolCSysINormModif((SlotPos(e_SlotFirst) - SlotPos(e_SlotSecond)).Unit());
        break;
    case e_Mode3Pnt: {
        if (active != e_SlotFirst && active != e_SlotSecond && active != e_SlotThird) break;
        Refresh3PntCenter();
        Vec3<double> const c = SlotPos(e_SlotCentre);
        ArcCircSetDirt(radA, c.Dist(SlotPos(e_SlotFirst)));
        int const towards = active == e_SlotThird ? e_SlotThird : active;
        ToolCSysINormModif((SlotPos(towards) - c).Unit());
        break;
    }
    case e_ModeElps:
        if (active == e_SlotRadA) {
            double const a = C.Dist(SlotPos(e_SlotRadA));
            ArcCircSetDirt(radA, a);
            if (Phase() == 1) ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusB), a);
            RefreshBHnd();
            ToolCSysINormModif((SlotPos(e_SlotRadA) - C).Unit());
        } else if (active == e_SlotRadB) {
            double const jj = cs.j.Dot(cs.j);
            double const b =
                jj != 0.0 ? std::fabs((SlotPos(e_SlotRadB) - cs.origin).Dot(cs.j)) / jj : 0.0;
            ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusB), b);
        }
        break;
    default:
        break;
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

void CircTool::DrawCirc(BaseViewport<double>& vp, e_Col c, bool dotted) {
    CSys<double> cs;
    if (!IsPhased() || !CalcToolRCSys(cs)) return;
    Container<BaseSegment<double>> segs;
    if (Mode() == e_ModeElps)
        NurbsSegment<double>::EllipseCS(segs, RadiusA(), RadiusB());
    else
        NurbsSegment<double>::CircleCS(segs, RadiusA());
    if (segs.Length() == 0) return;
    ArcCircDrawSegs(vp, segs, cs, c, dotted);
}

void CircTool::DrawHelpers(BaseViewport<double>& vp, bool showDist) {
    CSys<double> cs;
    if (!IsPhased() || !CalcToolRCSys(cs)) return;
    Viewport* const view = dynamic_cast<Viewport*>(&vp);
    Ucs const* ucs = WorkUcsM();
    CSys<double> const work = ucs != nullptr ? ucs->m_cs : cs;
    Vec3<double> const C = SlotPos(e_SlotCentre);
    auto guide = [&](Vec3<double> const& a, Vec3<double> const& b) {
        vp.DRAW_LINE(a, b, e_ColTool);
        if (showDist && view != nullptr) view->DRAW_DISTANCE(a, b, nullptr);
    };
    if (!vp.IsUcsSide(work)) {
        switch (Mode()) {
        case e_ModeRadius:
            if (Slot(e_SlotRadA) != nullptr) guide(C, SlotPos(e_SlotRadA));
            break;
        case e_ModeDiam:
            if (Slot(e_SlotSecond) != nullptr) guide(SlotPos(e_SlotFirst), SlotPos(e_SlotSecond));
            break;
        case e_Mode3Pnt: {
            int const active = ActiveSlot();
            if (active < 0 || active == e_SlotCentre) break;
            vp.DRAW_LINE(SlotPos(active), C, e_ColTool);
            if (showDist && view != nullptr)
                view->DRAW_DISTANCE(SlotPos(active), SlotPos(e_SlotFirst), nullptr);
            break;
        }
        case e_ModeElps:
            if (Slot(e_SlotRadA) != nullptr) guide(C, SlotPos(e_SlotRadA));
            if (Slot(e_SlotRadB) != nullptr) guide(C, SlotPos(e_SlotRadB));
            break;
        default:
            break;
        }
    }
    if (showDist && view != nullptr && Slot(e_SlotCentre) != nullptr && m_depthHnd.m_obj != nullptr)
        view->DRAW_DISTANCE(C, m_depthHnd.m_obj->m_pos, nullptr);
}
