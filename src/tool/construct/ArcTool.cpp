/*
 * Runs the arc tool in its three modes by translating between handle positions and the stored
 * radius, angle and frame. Data flows two ways. A refresh goes from tags to handles: a dirty mode
 * rebuilds the handles, then dirty sizes place them. A click or drag goes from handles to tags:
 * the active handle decides which sizes are recomputed, and the tool frame is refitted to the
 * centre and start. Both ways share the handle slots, the "Size" set and the phase, so a drag
 * picks its kind of write by whether the handles should be placed again. Drawing works from the
 * same stored values.
 */
#include "tool/construct/ArcTool.h"

#include "base/Line.h"
#include "base/WrapIndex.h"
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
// RefreshMode repeats the lengths of these two lists as its count, 4 and 7, and angle mode shares
// the three-point list. A slot added here needs a non-negative id in the row of its mode as well.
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
    // The tags have to exist before the link is made, since ArcCircLinkOpt silently does nothing
    // for an index beyond the tag count.
    AllocTags();
    ArcCircLinkOpt(*this, e_TagSize, Opt::e_ArcSize);
}

ArcTool::~ArcTool() {
    // The handles go while the base part of the tool is still alive, because the reset also cleans
    // the tool's own handle list.
    m_slot.Reset(*this);
}

double ArcTool::Radius() const {
    return ArcCircSizeDbl(SizeC(), ArcToolSize::e_Radius);
}

double ArcTool::Angle() const {
    return ArcCircSizeDbl(SizeC(), ArcToolSize::e_Angle);
}

bool ArcTool::IsValidArc() const {
    return Phase() > 0 && Radius() > c_min_size && std::fabs(Angle()) > c_min_size;
}

// ---- Set-up ------------------------------------------------------------------------------------

void ArcTool::IniMode(Tag& option, bool modeButtons, bool spiralButton) {
    // The link to the option is made even when no buttons are wanted; the early returns below
    // concern the buttons alone.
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
    // The comparison uses m before it is wrapped, so stepping past the last mode still counts as a
    // change. DirtyRecur lets the Refresh below pass its dirty test.
    if (Mode() != m) {
        if (int* v = TagM(e_TagMode).IntDirt()) *v = WrapIndex(m, c_modeCount);
        DirtyRecur();
    }
    Refresh();
}

// ---- Handles -----------------------------------------------------------------------------------

void ArcTool::Reset() {
    m_slot.Reset(*this);
    CsTool::Reset();
}

// ---- Refresh -----------------------------------------------------------------------------------

void ArcTool::Refresh() {
    // The order matters. RefreshMode creates the handles and marks both sizes dirty, so the next
    // two calls place them in the same pass. RefreshAngle turns the start handle, which
    // RefreshRadius has just put in place. The base's refresh follows in any case.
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
    // The slots are emptied as a whole because the modes use different ones; a tangent handle
    // would otherwise outlive a switch to three points. If no frame or no valid mode is found
    // below, the tool is left without slot handles.
    m_slot.Reset(*this);
    if (Phase() < 1) *TagM(e_Phase).IntM() = 1;
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    int const m = Mode();
    if (m < 0 || m >= c_modeCount) return;

    int const* order = m == e_ModeTan ? c_arctool_order_tan : c_arctool_order_3pnt;
    int const count = m == e_ModeTan ? 7 : 4;
    for (int n = 0; n < count; ++n) {
        int const s = order[n];
        // Each handle starts on the frame's origin. As long as the radius is 0 they stay together
        // there, and NextMouseClick reads that coincidence as "not placed yet".
        m_slot.Make(*this, s, cs.origin, c_arctool_ids[m][s],
                    s == e_SlotCentre ? CsHnd::f_Pivot | CsHnd::f_Cross : 0);
    }
    // In angle mode the other handles turn about the centre. In the other two modes start and end
    // snap about each other, and a tangent handle about the end point it belongs to. Pivots are
    // set after the loop, since both handles of a pair must exist.
    if (m == e_ModeAngle) {
        m_slot.Pivot(e_SlotStart, e_SlotCentre);
        m_slot.Pivot(e_SlotEnd, e_SlotCentre);
        m_slot.Pivot(e_SlotMiddle, e_SlotCentre);
        m_slot.SetActive(*this, e_SlotStart);
    } else {
        m_slot.Pivot(e_SlotStart, e_SlotEnd);
        m_slot.Pivot(e_SlotEnd, e_SlotStart);
        if (m == e_ModeTan) {
            m_slot.Pivot(e_SlotStartBehind, e_SlotStart);
            m_slot.Pivot(e_SlotStartAhead, e_SlotStart);
            m_slot.Pivot(e_SlotEndBehind, e_SlotEnd);
            m_slot.Pivot(e_SlotEndAhead, e_SlotEnd);
        }
        m_slot.SetActive(*this, e_SlotEnd);
    }
    // New handles know nothing of the stored sizes, so both are marked dirty to have the handles
    // spread out from the origin.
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
    // With R = 2 and A = pi / 2 in a frame at the origin, the start goes to (2, 0), the middle to
    // (1.41, 1.41) and the end to (0, 2).
    Vec3<double> const start = cs.origin + cs.i.Unit() * R;
    m_slot.SetPos(e_SlotStart, start);
    Vec3<double> const centre =
        m_slot.Get(e_SlotCentre) != nullptr ? m_slot.Pos(e_SlotCentre) : cs.origin;
    // Turns the start by a in the tool frame, then sets the result at distance R from the centre
    // handle, which serves as the centre here whenever it exists. Modes without the slot are
    // skipped.
    auto onCircle = [&](int s, double a) {
        if (m_slot.Get(s) == nullptr) return;
        Vec3<double> p = start;
        cs.RotatePntACW(p, a);
        m_slot.SetPos(s, centre + (p - centre).Unit() * R);
    };
    onCircle(e_SlotMiddle, A / 2.0);
    onCircle(e_SlotEnd, A);
    if (Mode() == e_ModeTan) RefreshTangents();
}

// Starts from the start handle as it stands and does not use the radius, so a change of angle
// alone keeps the handles' distance from the frame's origin. Tangent mode has no middle handle and
// gets its four tangent handles recomputed instead, after the end they depend on.
void ArcTool::RefreshAngle() {
    if (!IsPhased() || SizeM() == nullptr) return;
    Tag& angle = SizeTag(ArcToolSize::e_Angle);
    if (!angle.IsDirty()) return;
    angle.Refresh();
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    double const A = Angle();
    Vec3<double> const start = m_slot.Pos(e_SlotStart);
    auto turned = [&](int s, double a) {
        if (m_slot.Get(s) == nullptr) return;
        Vec3<double> p = start;
        cs.RotatePntACW(p, a);
        m_slot.SetPos(s, p);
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
    // The sign of the sweep is judged in the work plane, or in the ground plane without one, and
    // not in the tool frame, whose axes follow the handles.
    Ucs const* ucs = const_cast<ArcTool*>(this)->WorkUcsM();
    CSys<double> const plane = ucs != nullptr ? ucs->m_cs : Ucs::GroundCSys();
    return ArcSweepFrom3Pnt(plane, C, A, M, B);
}

// X is the tangent corner and is used in tangent mode only; the three-point caller passes a zero
// vector. In tangent mode the tangent handles must already match X, because their directions
// decide whether the tangents count as parallel.
void ArcTool::CenterFromHandles(Vec3<double> const& X) {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    Hnd* centre = m_slot.Get(e_SlotCentre);
    if (centre == nullptr) return;
    Vec3<double> c;
    bool found = false;
    if (Mode() == e_ModeTan) {
        Ucs const* ucs = WorkUcsM();
        CSys<double> const work = ucs != nullptr ? ucs->m_cs : cs;
        found = ArcCentreTangent(c, work, m_slot.Pos(e_SlotStart), m_slot.Pos(e_SlotEnd),
                                 m_slot.Pos(e_SlotStartAhead), m_slot.Pos(e_SlotEndBehind), X);
    } else {
        found = ArcCentre3Pnt(c, cs, m_slot.Pos(e_SlotStart), m_slot.Pos(e_SlotMiddle),
                              m_slot.Pos(e_SlotEnd));
    }
    // Without a centre the handle is disabled but keeps its last position, so callers that read
    // the slot afterwards work with the previous centre.
    if (!found) {
        centre->Disable();
        return;
    }
    centre->m_pos = c;
    centre->Enable();
}

// The version for a known sweep: it takes the stored angle and the start and end handles, so those
// have to be up to date first.
void ArcTool::RefreshTangents() {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    s_ArcTangents t;
    ArcTangentsFromSweep(t, cs, m_slot.Pos(e_SlotStart), m_slot.Pos(e_SlotEnd), Angle());
    m_slot.SetPos(e_SlotStartBehind, t.startBehind);
    m_slot.SetPos(e_SlotStartAhead, t.startAhead);
    m_slot.SetPos(e_SlotEndAhead, t.endAhead);
    m_slot.SetPos(e_SlotEndBehind, t.endBehind);
}

void ArcTool::RefreshTangents(SObject<Hnd> const& dragged, Vec3<double> const& X,
                              Vec3<double>* middleOut) {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    s_ArcTangents t;
    // The present positions are loaded first for two reasons: the start-ahead handle tells which
    // arc is current, and a handle that is not placed is written back below unchanged.
    t.startBehind = m_slot.Pos(e_SlotStartBehind);
    t.startAhead = m_slot.Pos(e_SlotStartAhead);
    t.endAhead = m_slot.Pos(e_SlotEndAhead);
    t.endBehind = m_slot.Pos(e_SlotEndBehind);
    int const slots[4] = {e_SlotStartBehind, e_SlotStartAhead, e_SlotEndAhead, e_SlotEndBehind};
    bool place[4];
    for (int n = 0; n < 4; ++n)
        place[n] = dragged.m_obj == nullptr || m_slot.Get(slots[n]) != dragged.m_obj;
    Vec3<double> const d =
        ArcTangentsFromCorner(t, place, m_slot.Pos(e_SlotStart), m_slot.Pos(e_SlotEnd), X);
    m_slot.SetPos(e_SlotStartBehind, t.startBehind);
    m_slot.SetPos(e_SlotStartAhead, t.startAhead);
    m_slot.SetPos(e_SlotEndAhead, t.endAhead);
    m_slot.SetPos(e_SlotEndBehind, t.endBehind);
    if (middleOut != nullptr) *middleOut = d;
}

// ---- Clicks and drags --------------------------------------------------------------------------

void ArcTool::FirstMouseClick(BEvent& event, Scene& scene) {
    // A fixed size without a usable radius cannot be placed, so the fix is switched off and the
    // arc is drawn freely. That is why the next test reads IsFix again.
    if (IsFix() && Radius() < c_zero_len)
        if (int* fix = TagM(e_Fix).IntDirt()) *fix = 0;
    if (!IsFix() && SizeM() != nullptr) {
        ArcCircSetDirt(SizeTag(ArcToolSize::e_Radius), 0.0);
        ArcCircSetDirt(SizeTag(ArcToolSize::e_Angle), 0.0);
    }
    CsTool::FirstMouseClick(event, scene);
    // RefreshMode returns at once for a mode that is not dirty, so this mark forces a fresh set of
    // handles even if the mode is the same as for the last arc.
    TagM(e_TagMode).Dirty();
    RefreshMode();
    // RefreshMode has just made the start or end active; an arc of fixed size is held by its
    // centre instead.
    if (IsFix()) m_slot.SetActive(*this, e_SlotCentre);
}

void ArcTool::NextMouseClick(BEvent& event, Scene& scene) {
    CsTool::NextMouseClick(event, scene);
    Vec3<double> const P = event.CalcSnapOut();
    auto putActive = [&](int s) {
        if (Hnd* h = m_slot.Get(s)) {
            h->m_pos = P;
            h->m_down = P;
            m_slot.SetActive(*this, s);
        }
    };
    switch (Mode()) {
    case e_Mode3Pnt: {
        if (m_slot.Get(e_SlotStart) == nullptr || m_slot.Get(e_SlotEnd) == nullptr ||
            m_slot.Get(e_SlotMiddle) == nullptr)
            break;
        // A handle still lying on the start has not been placed yet. The end is served first, then
        // the middle. If both were open, one point is still lacking and the phase stays 1;
        // otherwise it becomes 2. With neither open the click places nothing.
        bool const se = ArcGeomCoincide(m_slot.Pos(e_SlotStart), m_slot.Pos(e_SlotEnd));
        bool const sm = ArcGeomCoincide(m_slot.Pos(e_SlotStart), m_slot.Pos(e_SlotMiddle));
        if (!se && !sm) break;
        int const active = se ? e_SlotEnd : e_SlotMiddle;
        *TagM(e_Phase).IntM() = se && sm ? 1 : 2;
        putActive(active);
        Vec3<double> const start = m_slot.Pos(e_SlotStart);
        // Keeps the end as the point farther from the start. Say the end was dragged to distance 4
        // and the click falls at 10: the middle takes 10, then the two swap, leaving the end at 10
        // and the middle at 4. The active slot swaps too, so the user keeps holding the same
        // point.
        if (m_slot.Pos(e_SlotMiddle).Dist(start) > m_slot.Pos(e_SlotEnd).Dist(start)) {
            Hnd& e = *m_slot.Get(e_SlotEnd);
            Hnd& m = *m_slot.Get(e_SlotMiddle);
            std::swap(e.m_pos, m.m_pos);
            std::swap(e.m_down, m.m_down);
            m_slot.SetActive(*this, active == e_SlotEnd ? e_SlotMiddle : e_SlotEnd);
        }
        break;
    }
    case e_ModeTan:
        if (Phase() != 1 || m_slot.Get(e_SlotStart) == nullptr) break;
        // If dragging has already moved the end away, the click sets the tangent there. With the
        // end 10 from the start, a click at distance 6 takes the end-behind handle and one at 14
        // the end-ahead handle. Otherwise the click places the end itself. Both ways lead to phase
        // 2.
        if (!ArcGeomCoincide(m_slot.Pos(e_SlotStart), m_slot.Pos(e_SlotEnd))) {
            Vec3<double> const start = m_slot.Pos(e_SlotStart);
            putActive(start.Dist(P) <= start.Dist(m_slot.Pos(e_SlotEnd)) ? e_SlotEndBehind
                                                                         : e_SlotEndAhead);
        } else {
            putActive(e_SlotEnd);
        }
        *TagM(e_Phase).IntM() = Phase() + 1;
        break;
    case e_ModeAngle:
        if (Phase() != 1 || m_slot.Get(e_SlotStart) == nullptr) break;
        // While centre, start and end lie together, the click sets the radius: end and start both
        // go to the point, and the start, put last, is the active one. The phase stays 1, so a
        // later click, with the handles apart, places the end and moves on to phase 2.
        if (ArcGeomCoincide(m_slot.Pos(e_SlotStart), m_slot.Pos(e_SlotEnd)) &&
            ArcGeomCoincide(m_slot.Pos(e_SlotCentre), m_slot.Pos(e_SlotEnd))) {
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
    // Runs the move handling once so that sizes and frame follow the points just placed, without
    // waiting for the mouse to move.
    MouseMove(event, scene);
}

int ArcTool::MouseMove(BEvent& event, Scene& scene) {
    CsTool::MouseMove(event, scene);
    // This reads handle positions, so it has to come after the base has handled the move.
    ChangeActiveHnd();
    return MouseDrag;
}

void ArcTool::ChangeActiveHnd() {
    int const active = m_slot.Active(*this);
    if (active < 0) return;
    int const phase = Phase();
    switch (Mode()) {
    case e_Mode3Pnt:
        if (phase == 2 &&
            (active == e_SlotStart || active == e_SlotEnd || active == e_SlotMiddle)) {
            // The centre comes first, as both sizes are measured from it. They are written with a
            // notice to the options only: the three handles are the source here, and placing them
            // again from the sizes would work against the drag.
            CenterFromHandles(Vec3<double>(0.0, 0.0, 0.0));
            Vec3<double> const c = m_slot.Pos(e_SlotCentre);
            ArcCircSetLinked(SizeTag(ArcToolSize::e_Angle),
                             AngleFrom3Pnt(c, m_slot.Pos(e_SlotStart), m_slot.Pos(e_SlotMiddle),
                                           m_slot.Pos(e_SlotEnd)));
            ArcCircSetLinked(SizeTag(ArcToolSize::e_Radius), c.Dist(m_slot.Pos(e_SlotStart)));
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
    // Puts the frame's origin on the centre and its i towards the start. RefreshRadius,
    // RefreshTangents and DrawArc count on this, since they measure the arc from i.
    if (m_slot.Get(e_SlotCentre) != nullptr && m_slot.Get(e_SlotStart) != nullptr)
        ToolCSysOriginIPntModif(m_slot.Pos(e_SlotCentre), m_slot.Pos(e_SlotStart));
}

void ArcTool::ChangeTangentHnd(int active) {
    Vec3<double> const S = m_slot.Pos(e_SlotStart), E = m_slot.Pos(e_SlotEnd);
    Vec3<double> X;
    bool corner = false;
    // A dragged end point keeps the tangent line at the opposite end and fits the corner to the
    // new chord; a dragged tangent handle supplies the line itself. The behind handle at the start
    // and the ahead handle at the end point away from the corner, hence the variant with the
    // reversed direction.
    switch (active) {
    case e_SlotStart:
        corner = completeIsoscelesTriangleC_AC(E, m_slot.Pos(e_SlotEndBehind), S, X);
        break;
    case e_SlotEnd:
        corner = completeIsoscelesTriangleC_AC(S, m_slot.Pos(e_SlotStartAhead), E, X);
        break;
    case e_SlotStartBehind:
        corner = completeIsoscelesTriangleC_CA(S, m_slot.Pos(e_SlotStartBehind), E, X);
        break;
    case e_SlotStartAhead:
        corner = completeIsoscelesTriangleC_AC(S, m_slot.Pos(e_SlotStartAhead), E, X);
        break;
    case e_SlotEndBehind:
        corner = completeIsoscelesTriangleC_AC(E, m_slot.Pos(e_SlotEndBehind), S, X);
        break;
    case e_SlotEndAhead:
        corner = completeIsoscelesTriangleC_CA(E, m_slot.Pos(e_SlotEndAhead), S, X);
        break;
    default:
        break;
    }
    // Without a corner (a handle on its end point, or parallel tangents whose corner is at
    // infinity) the arc keeps its last tangents and centre until the drag finds one again.
    if (!corner) return;
    Vec3<double> d;
    RefreshTangents(m_slot[active], X, &d);
    // Needs the tangent handles placed by the line before.
    CenterFromHandles(X);
    Vec3<double> const c = m_slot.Pos(e_SlotCentre);
    double const R = c.Dist(S);
    ArcCircSetQuiet(SizeTag(ArcToolSize::e_Radius), R);
    if (R == 0.0) return;
    // P is the middle of the arc, and it decides between the short and the long way round. With
    // start (1,0), end (0,1) and corner (1,1), d = (1,1) puts P at (0.71, 0.71) and the sweep is
    // pi / 2. With the tangents turned over, P is (-0.71, -0.71) and the sweep is -3 pi / 2.
    Vec3<double> const P = c + d.Unit() * R;
    ArcCircSetQuiet(SizeTag(ArcToolSize::e_Angle), AngleFrom3Pnt(c, S, P, E));
}

void ArcTool::ChangeAngleHnd(int active) {
    Vec3<double> const c = m_slot.Pos(e_SlotCentre);
    if (active == e_SlotStart) {
        Tag& radius = SizeTag(ArcToolSize::e_Radius);
        // In phase 1 dragging the start sets the radius. Later the radius holds and the drag
        // changes only the direction of the frame. GetDirt is called for its side effect: it marks
        // the radius so that the next refresh brings the handles back onto the circle.
        if (Phase() == 1) ArcCircSetQuiet(radius, c.Dist(m_slot.Pos(e_SlotStart)));
        radius.GetDirt();
    }
    if (active == e_SlotMiddle) {
        double r = c.Dist(m_slot.Pos(e_SlotMiddle));
        // A step of 0 (or none) leaves the radius as dragged; the rounding never overflows.
        if (StepOn() != 0) r = HVal::RoundToStep(r, StepDist());
        // A dirtying write, unlike in the other modes: the refresh places the handles anew, which
        // moves the middle to the rounded radius and the start and end along with it.
        ArcCircSetDirt(SizeTag(ArcToolSize::e_Radius), r);
    }
    CSys<double> cs;
    // The end gives only an angle, taken in the tool frame; its distance from the centre is
    // ignored and corrected at the refresh. The current angle is passed along to the conversion.
    if (active == e_SlotEnd && CalcToolRCSys(cs)) {
        Vec2<double> local;
        cs.CalcPntWorldToCs(local, m_slot.Pos(e_SlotEnd));
        // On the centre the end gives no direction: the sweep stays.
        if (local.Length() > c_zero_len)
            ArcCircSetDirt(SizeTag(ArcToolSize::e_Angle),
                           cs.AngleAcwPntWorld(m_slot.Pos(e_SlotEnd), Angle()));
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

void ArcTool::DrawArc(BaseViewport<double>& vp, e_Col c, bool dotted) {
    CSys<double> cs;
    if (Phase() <= 0 || !CalcToolRCSys(cs)) return;
    double const R = Radius(), A = Angle();
    if (R == 0.0 || A == 0.0) return;
    Container<BaseSegment<double>> segs;
    // The chain is built anew for each draw, in the tool frame, because ArcCircDrawSegs moves its
    // segments to world in place.
    NurbsSegment<double>::ArcCS(segs, R, A);
    ArcCircDrawSegs(vp, segs, cs, c, dotted);
}

void ArcTool::DrawHelpers(BaseViewport<double>& vp, bool showDist, bool showAngle) {
    CSys<double> cs;
    if (Phase() <= 0 || !CalcToolRCSys(cs)) return;
    // Null for a viewport of another kind; plain lines are still drawn there, while labels and
    // dimensions are left out.
    Viewport* const view = dynamic_cast<Viewport*>(&vp);
    Ucs const* ucs = WorkUcsM();
    CSys<double> const work = ucs != nullptr ? ucs->m_cs : cs;
    int const m = Mode();
    Hnd const* centre = m_slot.Get(e_SlotCentre);
    Hnd const* start = m_slot.Get(e_SlotStart);
    Hnd const* end = m_slot.Get(e_SlotEnd);
    // Helpers lying in the work plane are skipped when IsUcsSide holds for it. The depth distance
    // at the end is outside this test.
    if (!vp.IsUcsSide(work)) {
        if (m == e_ModeTan && m_slot.Get(e_SlotStartBehind) && m_slot.Get(e_SlotStartAhead) &&
            m_slot.Get(e_SlotEndAhead) && m_slot.Get(e_SlotEndBehind)) {
            vp.DRAW_LINE(m_slot.Pos(e_SlotStartBehind), m_slot.Pos(e_SlotStartAhead), e_ColHelper);
            vp.DRAW_LINE(m_slot.Pos(e_SlotEndAhead), m_slot.Pos(e_SlotEndBehind), e_ColHelper);
        }
        if (m == e_ModeAngle && centre && start && end) {
            vp.DRAW_LINE(centre->m_pos, start->m_pos, e_ColTool);
            vp.DRAW_LINE(centre->m_pos, end->m_pos, e_ColHelper);
            Hnd const* middle = m_slot.Get(e_SlotMiddle);
            double const step = StepDist();
            if (StepOn() != 0 && middle != nullptr && view != nullptr && step > 0.0) {
                // Shows the radius as a number of steps, rounded to the nearest: radius 7 with
                // step 2 gives 3.5 + 0.5 = 4 and the label "s 4". Formatting the double directly
                // avoids an integer overflow for a tiny step, and snprintf cuts a long number to
                // the buffer.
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
                    // The distance part has already drawn this line when showDist is set, so it is
                    // added here only for the angle on its own.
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
