/*
 * Turns clicks and handle drags into the frame and radii of a circle or ellipse. The first click
 * zeroes the radii unless the size is fixed, sets phase 1 and has RefreshMode build the handles of
 * the mode; later clicks choose which handle is active. MouseMove leads to ChangeActiveHnd, which
 * derives radii, centre and X axis from handle positions, while Refresh works the other way and
 * places handles from the stored radii and the frame. Dirty flags on the mode, radius and ray tags
 * decide which part is redone. Both directions must use the same handle layout, or a dragged
 * handle would jump at the next refresh.
 */
#include "tool/construct/CircTool.h"

#include "base/Line.h"
#include "base/WrapIndex.h"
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
    ArcCircLinkOpt(*this, e_TagSize, Opt::e_CircSize);
}

CircTool::~CircTool() {
    // The slots need the tool to give up their handles, so they are emptied here, while the tool's
    // own members still exist.
    m_slot.Reset(*this);
}

double CircTool::RadiusA() const {
    return ArcCircSizeDbl(SizeC(), CircToolSize::e_RadiusA);
}

double CircTool::RadiusB() const {
    return ArcCircSizeDbl(SizeC(), CircToolSize::e_RadiusB);
}

// Null tells the caller that there is no value to edit. The static_cast does no check, so the tag
// must hold a cell derived from DblCell.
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
    // The option link is made before the early return, so a tool without screen buttons still
    // follows the option.
    static_cast<Tag&>(TagM(e_TagMode)).ConnectOptRecur(option);
    if (!modeButtons) return;
    ButGroup<double>* grp = m_scrButs.m_bottom.GetObj();
    if (grp == nullptr) return;
    // The four buttons share this one tag and differ only in the value they stand for, so the mode
    // tag alone holds the choice.
    BTag& mode = TagM(e_TagMode);
    grp->AddBut(new ChoiceBut<double>("Rad", mode, e_ModeRadius, Vec2<int>(0, 1)));
    grp->AddBut(new ChoiceBut<double>("Diam", mode, e_ModeDiam, Vec2<int>(1, 1)));
    grp->AddBut(new ChoiceBut<double>("3pnt", mode, e_Mode3Pnt, Vec2<int>(2, 1)));
    grp->AddBut(new ChoiceBut<double>("Elps", mode, e_ModeElps, Vec2<int>(3, 1)));
}

void CircTool::ChangeMode(int m) {
    if (Mode() != m) {
        // The raw m is compared but the wrapped value is stored: with 4 modes, -1 becomes 3
        // (elliptic) and 4 becomes 0 (radius).
        if (int* v = TagM(e_TagMode).IntDirt()) *v = WrapIndex(m, c_modeCount);
        // A second radius of 0 would make a flat ellipse, so it starts from the first: A = 5, B =
        // 0 becomes 5 and 5. A non-zero B is kept.
        if (SizeM() != nullptr && RadiusB() == 0.0 && RadiusA() != 0.0)
            ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusB), RadiusA());
        DirtyRecur();
    }
    Refresh();
}

// ---- Handles -----------------------------------------------------------------------------------

void CircTool::MoveCentre(Vec3<double> const& c) {
    m_slot.Put(e_SlotCentre, c);
    ToolCSysOriginModif(c);
}

void CircTool::Reset() {
    m_slot.Reset(*this);
    CsTool::Reset();
}

// ---- Refresh -----------------------------------------------------------------------------------

void CircTool::Refresh() {
    // Nothing is laid out before the first click has set a phase. The mode goes first, since it
    // rebuilds the handles that the radius steps then move.
    if (IsDirty() && IsPhased() && SizeM() != nullptr) {
        RefreshMode();
        RefreshRadiusA();
        RefreshRadiusB();
        BTag& ray = TagM(e_ToolRayBuff);
        // A changed ray means that the frame may have moved. The centre handle has to take the new
        // origin before the radii are marked dirty and refreshed, because RefreshRadiusA measures
        // from that handle; in the other order the rim handles would stay around the old centre.
        if (ray.IsDirty()) {
            ray.Refresh();
            CSys<double> cs;
            if (m_slot.Get(e_SlotCentre) != nullptr && CalcToolRCSys(cs))
                m_slot.Put(e_SlotCentre, cs.origin);
            SizeTag(CircToolSize::e_RadiusA).Dirty();
            RefreshRadiusA();
            SizeTag(CircToolSize::e_RadiusB).Dirty();
            RefreshRadiusB();
        }
    }
    CsTool::Refresh();
}

// Rebuilds the handle set from nothing whenever the mode tag is dirty. Without a valid frame, or
// with a mode outside the four, the slots stay empty, which is why other methods test a slot with
// Get before using it.
void CircTool::RefreshMode() {
    BTag& mode = TagM(e_TagMode);
    if (!mode.IsDirty()) return;
    mode.Refresh();
    m_slot.Reset(*this);
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    int const flagsCentre = CsHnd::f_Pivot | CsHnd::f_Cross;
    switch (Mode()) {
    case e_ModeRadius:
        // New handles all start at the frame origin; the radius refreshes at the end of this
        // method spread them out. With zero radii they stay stacked, and c_top_id lets the handle
        // to be dragged next win the pick.
        m_slot.Make(*this, e_SlotCentre, cs.origin, 0, flagsCentre);
        m_slot.Make(*this, e_SlotRadA, cs.origin, c_top_id, 0);
        m_slot.Pivot(e_SlotRadA, e_SlotCentre);
        m_slot.SetActive(*this, e_SlotRadA);
        break;
    case e_ModeDiam:
        m_slot.Make(*this, e_SlotCentre, cs.origin, 0, flagsCentre);
        m_slot.Make(*this, e_SlotFirst, cs.origin, 2, 0);
        m_slot.Make(*this, e_SlotSecond, cs.origin, c_top_id, 0);
        // Each end pivots about the other, so dragging either one leaves the opposite end in place
        // and moves the centre instead.
        m_slot.Pivot(e_SlotSecond, e_SlotFirst);
        m_slot.Pivot(e_SlotFirst, e_SlotSecond);
        m_slot.SetActive(*this, e_SlotSecond);
        break;
    case e_Mode3Pnt:
        m_slot.Make(*this, e_SlotCentre, cs.origin, 0, flagsCentre);
        // Only the first point exists at this stage. NextMouseClick adds the second and third
        // where the user clicks.
        m_slot.Make(*this, e_SlotFirst, cs.origin, c_top_id, 0);
        m_slot.SetActive(*this, e_SlotFirst);
        break;
    case e_ModeElps:
        m_slot.Make(*this, e_SlotCentre, cs.origin, 0, flagsCentre);
        m_slot.Make(*this, e_SlotRadA, cs.origin, c_top_id, 0);
        m_slot.Make(*this, e_SlotRadB, cs.origin, 2, c_flag_marker);
        m_slot.Pivot(e_SlotRadA, e_SlotCentre);
        m_slot.Pivot(e_SlotCentre, e_SlotRadA);
        m_slot.SetActive(*this, e_SlotRadA);
        if (RadiusA() != 0.0 && RadiusB() == 0.0)
            ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusB), RadiusA());
        break;
    default:
        return;
    }
    // The radius values may be unchanged and their tags clean, yet the handles are new. Without
    // marking both dirty, the refreshes would return at once and leave every handle on the centre.
    SizeTag(CircToolSize::e_RadiusA).Dirty();
    RefreshRadiusA();
    SizeTag(CircToolSize::e_RadiusB).Dirty();
    RefreshRadiusB();
}

// Places the handles that depend on the first radius, working from the centre handle and the unit
// axes of the frame. It runs only when the radius tag is dirty, and clears that state even if
// there is no centre handle yet.
void CircTool::RefreshRadiusA() {
    Tag& tag = SizeTag(CircToolSize::e_RadiusA);
    if (!tag.IsDirty()) return;
    tag.Refresh();
    if (m_slot.Get(e_SlotCentre) == nullptr) return;
    Vec3<double> const C = m_slot.Pos(e_SlotCentre);
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    double const A = RadiusA();
    Vec3<double> const i = cs.i.Unit(), j = cs.j.Unit();
    switch (Mode()) {
    case e_ModeRadius:
    case e_ModeElps:
        m_slot.Put(e_SlotRadA, C + i * A);
        break;
    case e_ModeDiam:
        // With centre (10, 0, 0), i = (1, 0, 0) and A = 5 the ends land at x = 15 and x = 5.
        // ChangeActiveHnd gets the same values back: distance 10 halved is 5, and first minus
        // second points along i.
        m_slot.Put(e_SlotFirst, C + i * A);
        m_slot.Put(e_SlotSecond, C - i * A);
        break;
    case e_Mode3Pnt: {
        // A point keeps its direction from the centre and only its distance changes. One lying on
        // the centre has no direction, so it takes a fixed one; the three differ, so with A = 2
        // stacked points spread to (2, 0), (0, 2) and (-2, 0) in the frame.
        Vec3<double> const fallback[3] = {i, j, -i};
        int const slots[3] = {e_SlotFirst, e_SlotSecond, e_SlotThird};
        for (int n = 0; n < 3; ++n) {
            if (m_slot.Get(slots[n]) == nullptr) continue;
            Vec3<double> const P = m_slot.Pos(slots[n]);
            Vec3<double> const dir = ArcGeomCoincide(P, C) ? fallback[n] : (P - C).Unit();
            m_slot.Put(slots[n], C + dir * A);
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

// Kept apart from the dirty test of RefreshRadiusB so that a drag of the first radius can place
// this handle at once.
void CircTool::RefreshBHnd() {
    CSys<double> cs;
    if (m_slot.Get(e_SlotRadB) == nullptr || !CalcToolRCSys(cs)) return;
    m_slot.Put(e_SlotRadB, cs.origin + cs.j.Unit() * RadiusB());
}

void CircTool::RefreshDiamCenter() {
    MoveCentre((m_slot.Pos(e_SlotFirst) + m_slot.Pos(e_SlotSecond)) * 0.5);
}

// Finds the centre from however many points exist. One point leaves it alone, two give their
// midpoint, and three distinct points give the circumcentre: (0, 0), (4, 0) and (0, 3) lead to (2,
// 1.5) with radius 2.5.
void CircTool::Refresh3PntCenter() {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    int const slots[3] = {e_SlotFirst, e_SlotSecond, e_SlotThird};
    int live[3];
    int n = 0;
    for (int s : slots)
        if (m_slot.Get(s) != nullptr) live[n++] = s;
    if (n < 2) return;
    if (n == 2) {
        MoveCentre((m_slot.Pos(live[0]) + m_slot.Pos(live[1])) * 0.5);
        return;
    }
    bool const c12 = m_slot.Coincide(e_SlotFirst, e_SlotSecond);
    bool const c23 = m_slot.Coincide(e_SlotSecond, e_SlotThird);
    bool const c13 = m_slot.Coincide(e_SlotFirst, e_SlotThird);
    auto mid = [this](int a, int b) { return (m_slot.Pos(a) + m_slot.Pos(b)) * 0.5; };
    if (!c12 && !c23 && !c13) {
        Vec3<double> R;
        // Three points on one line have no circle: the centre stays where it was.
        if (!ArcGeomCircumcentre(R, m_slot.Pos(e_SlotFirst), m_slot.Pos(e_SlotSecond),
                                 m_slot.Pos(e_SlotThird), cs.k))
            return;
        Vec3<double> c;
        // The handles may lie off the tool plane, so the result is projected back onto the plane
        // through the frame origin with normal k.
        ProjectionPntToPlane(c, R, cs.origin, cs.k);
        MoveCentre(c);
    } else if (!c12) {
        // Reaching this branch means that the third point coincides with one of the other two, so
        // two distinct points remain and their midpoint serves as centre.
        MoveCentre(mid(e_SlotFirst, e_SlotSecond));
    } else if (!c23 && !c13) {
        MoveCentre(mid(e_SlotSecond, e_SlotThird));
    } else if (c23 && !c13) {
        // From here the first and second points coincide. This case and the next arise only
        // because coincidence need not carry over: 1 may match 2 and 2 match 3 while 1 and 3
        // differ. If all three coincide, no branch applies and the centre stays.
        MoveCentre(mid(e_SlotFirst, e_SlotThird));
    } else if (!c23 && c13) {
        MoveCentre(mid(e_SlotSecond, e_SlotThird));
    }
}

// ---- Clicks and drags --------------------------------------------------------------------------

void CircTool::FirstMouseClick(BEvent& event, Scene& scene) {
    // A fixed size of practically zero could never show a shape, so the fix is dropped and the
    // radius is drawn by hand. The test below reads the flag again and then takes the free path.
    if (IsFix() && RadiusA() < c_zero_len)
        if (int* fix = TagM(e_Fix).IntDirt()) *fix = 0;
    if (!IsFix() && SizeM() != nullptr) {
        ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusA), 0.0);
        ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusB), 0.0);
    }
    CsTool::FirstMouseClick(event, scene);
    *TagM(e_Phase).IntM() = 1;
    // Dirtying the mode forces new handles even when the mode is the same as for the previous
    // shape. This follows the base's click, so that the handles start from the frame as that click
    // left it.
    TagM(e_TagMode).Dirty();
    if (SizeM() != nullptr) RefreshMode();
    // With a fixed size there is no radius to drag, so the centre replaces the active handle that
    // RefreshMode has just chosen.
    if (IsFix()) m_slot.SetActive(*this, e_SlotCentre);
}

// Advances the phase, then decides which handle the user drags next. A handle still coinciding
// with its partner has not been pulled out yet, so it is made active again instead of leaving a
// shape of zero size.
void CircTool::NextMouseClick(BEvent& event, Scene& scene) {
    CsTool::NextMouseClick(event, scene);
    *TagM(e_Phase).IntM() = Phase() + 1;
    Hnd const* active = m_hnd.GetObj();
    if (active != nullptr && active->IsCsHnd() && !IsFix()) {
        Vec3<double> const P = event.CalcSnapOut();
        switch (Mode()) {
        case e_ModeRadius:
            if (m_slot.Coincide(e_SlotCentre, e_SlotRadA)) m_slot.SetActive(*this, e_SlotRadA);
            break;
        case e_ModeDiam:
            if (m_slot.Coincide(e_SlotFirst, e_SlotSecond)) m_slot.SetActive(*this, e_SlotSecond);
            break;
        case e_Mode3Pnt:
            if (m_slot.Get(e_SlotSecond) == nullptr || m_slot.Get(e_SlotThird) == nullptr) {
                // Points are added in order, second before third, each at the snapped position of
                // the click. The coincidence tests below apply only once all three exist.
                int const s = m_slot.Get(e_SlotSecond) == nullptr ? e_SlotSecond : e_SlotThird;
                m_slot.Make(*this, s, P, 2, 0);
                m_slot.SetActive(*this, s);
            } else if (m_slot.Coincide(e_SlotFirst, e_SlotSecond)) {
                m_slot.SetActive(*this, e_SlotSecond);
            } else if (m_slot.Coincide(e_SlotFirst, e_SlotThird)) {
                m_slot.SetActive(*this, e_SlotThird);
            }
            break;
        case e_ModeElps:
            if (m_slot.Coincide(e_SlotCentre, e_SlotRadA))
                m_slot.SetActive(*this, e_SlotRadA);
            else if (m_slot.Coincide(e_SlotCentre, e_SlotRadB))
                m_slot.SetActive(*this, e_SlotRadB);
            break;
        default:
            break;
        }
    }
    // Running the move step here writes the radii and frame for the newly chosen handle without
    // waiting for the pointer to move.
    MouseMove(event, scene);
}

int CircTool::MouseMove(BEvent& event, Scene& scene) {
    // A non-zero result from the base means that the move was used elsewhere, so the shape is left
    // alone; the caller gets MouseDrag in both cases.
    if (CsTool::MouseMove(event, scene) == 0) ChangeActiveHnd();
    return MouseDrag;
}

// Reads the shape back from the handle positions. Only the active handle counts, and dragging the
// centre changes no radius here. Turning the X axis towards the dragged handle keeps it in place,
// because RefreshRadiusA lays handles out along that axis.
void CircTool::ChangeActiveHnd() {
    int const active = m_slot.Active(*this);
    CSys<double> cs;
    if (active < 0 || SizeM() == nullptr || !CalcToolRCSys(cs)) return;
    Tag& radA = SizeTag(CircToolSize::e_RadiusA);
    Vec3<double> const C = m_slot.Pos(e_SlotCentre);
    switch (Mode()) {
    case e_ModeRadius:
        if (active != e_SlotRadA) break;
        ArcCircSetDirt(radA, C.Dist(m_slot.Pos(e_SlotRadA)));
        ToolCSysINormModif((m_slot.Pos(e_SlotRadA) - C).Unit());
        break;
    case e_ModeDiam:
        if (active != e_SlotFirst && active != e_SlotSecond) break;
        ArcCircSetDirt(radA, m_slot.Pos(e_SlotFirst).Dist(m_slot.Pos(e_SlotSecond)) / 2.0);
        RefreshDiamCenter();
        ToolCSysINormModif((m_slot.Pos(e_SlotFirst) - m_slot.Pos(e_SlotSecond)).Unit());
        break;
    case e_Mode3Pnt: {
        if (active != e_SlotFirst && active != e_SlotSecond && active != e_SlotThird) break;
        Refresh3PntCenter();
        // The centre is read again because Refresh3PntCenter may have moved it; C still holds the
        // position from before.
        Vec3<double> const c = m_slot.Pos(e_SlotCentre);
        ArcCircSetDirt(radA, c.Dist(m_slot.Pos(e_SlotFirst)));
        int const towards = active == e_SlotThird ? e_SlotThird : active;
        ToolCSysINormModif((m_slot.Pos(towards) - c).Unit());
        break;
    }
    case e_ModeElps:
        if (active == e_SlotRadA) {
            double const a = C.Dist(m_slot.Pos(e_SlotRadA));
            ArcCircSetDirt(radA, a);
            // During phase 1 the second radius follows the first, so the ellipse starts as a
            // circle. From phase 2 on it keeps its own value.
            if (Phase() == 1) ArcCircSetDirt(SizeTag(CircToolSize::e_RadiusB), a);
            RefreshBHnd();
            ToolCSysINormModif((m_slot.Pos(e_SlotRadA) - C).Unit());
        } else if (active == e_SlotRadB) {
            // Only the part of the offset along Y counts. With j = (0, 1, 0) and offset (3, -4, 0)
            // the radius is 4: sideways movement is ignored, and the sign is dropped so that
            // either side works. A zero axis gives 0 instead of a division by zero.
            double const jj = cs.j.Dot(cs.j);
            double const b =
                jj != 0.0 ? std::fabs((m_slot.Pos(e_SlotRadB) - cs.origin).Dot(cs.j)) / jj : 0.0;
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
    // Distances need a Viewport. For another kind of viewport the cast gives null, and the guide
    // lines are still drawn without figures.
    Viewport* const view = dynamic_cast<Viewport*>(&vp);
    Ucs const* ucs = WorkUcsM();
    CSys<double> const work = ucs != nullptr ? ucs->m_cs : cs;
    Vec3<double> const C = m_slot.Pos(e_SlotCentre);
    auto guide = [&](Vec3<double> const& a, Vec3<double> const& b) {
        vp.DRAW_LINE(a, b, e_ColTool);
        if (showDist && view != nullptr) view->DRAW_DISTANCE(a, b, nullptr);
    };
    if (!vp.IsUcsSide(work)) {
        switch (Mode()) {
        case e_ModeRadius:
            if (m_slot.Get(e_SlotRadA) != nullptr) guide(C, m_slot.Pos(e_SlotRadA));
            break;
        case e_ModeDiam:
            if (m_slot.Get(e_SlotSecond) != nullptr)
                guide(m_slot.Pos(e_SlotFirst), m_slot.Pos(e_SlotSecond));
            break;
        case e_Mode3Pnt: {
            int const active = m_slot.Active(*this);
            if (active < 0 || active == e_SlotCentre) break;
            // The line runs to the centre, but the distance shown is the one to the first point.
            vp.DRAW_LINE(m_slot.Pos(active), C, e_ColTool);
            if (showDist && view != nullptr)
                view->DRAW_DISTANCE(m_slot.Pos(active), m_slot.Pos(e_SlotFirst), nullptr);
            break;
        }
        case e_ModeElps:
            if (m_slot.Get(e_SlotRadA) != nullptr) guide(C, m_slot.Pos(e_SlotRadA));
            if (m_slot.Get(e_SlotRadB) != nullptr) guide(C, m_slot.Pos(e_SlotRadB));
            break;
        default:
            break;
        }
    }
    // This stands outside the IsUcsSide test, so the depth distance also appears in views where
    // the guides of the mode are left out.
    if (showDist && view != nullptr && m_slot.Get(e_SlotCentre) != nullptr &&
        m_depthHnd.m_obj != nullptr)
        view->DRAW_DISTANCE(C, m_depthHnd.m_obj->m_pos, nullptr);
}
