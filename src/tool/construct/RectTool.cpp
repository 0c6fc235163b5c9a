/*
 * Keeps an interactive rectangle on a work plane and derives frames, outlines and texture axes
 * from it. The rectangle lives in three places that must agree: the handle slots, the tool frame,
 * whose origin is the centre, and the external size cell with its side lengths and signs. A click
 * or move goes through the base first, and ChangeActiveHnd then turns the dragged handle's
 * position into lengths, signs, anchor corner and centre. Typed lengths travel the other way, from
 * Refresh to the handles. Corners are placed before edges, because edge handles are computed from
 * corners. The outputs take their corners from RectPoints, which refuses an unfinished or empty
 * rectangle.
 */
#include "tool/construct/RectTool.h"

#include "base/WrapIndex.h"
#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "library/Shape3D.h"
#include "mesh/polys/BEvent.h"
#include "options/RectToolSize.h"
#include "scene/Buttons.h"
#include "scene/Viewport.h"
#include "tool/ConstrKinds.h"
#include "tool/construct/RectCorn.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Pixel sizes of the guides drawn by DrawHelpers.
constexpr double c_rect_anchor_mark_pix = 12.0; // legs of the anchor corner's triangle
constexpr double c_rect_arrow_gap_pix = 80.0;   // from an edge to the start of its arrow
constexpr double c_rect_arrow_len_pix = 20.0;
constexpr unsigned c_rect_arrow_head_pix = 10;
constexpr unsigned c_rect_arrow_width_pix = 8;
constexpr double c_rect_step_text_pix = 35.0; // from an arrow's start to the step count
constexpr int c_rect_dash_pix = 5;
constexpr double c_uv_tile_tol = 1e-9; // a side within this of whole tiles is whole

// The integer of a flag tag, whether it holds an IntCell, an enumeration or a BoolCell.
int RectToolFlagInt(BTag const& t) {
    // A BoolCell is read through its own accessor and becomes 1 or 0; other cells go through the
    // tag's integer.
    Cell const* const c = t.Get();
    if (c != nullptr && c->CellSKey() == BoolCell::c_skey)
        return static_cast<BoolCell const*>(c)->Val() ? 1 : 0;
    return t.Int();
}

void RectToolSetFlagInt(BTag& t, int v, bool mark) {
    Cell* const c = mark ? t.GetDirt() : t.GetM();
    if (c == nullptr) return;
    if (c->CellSKey() == BoolCell::c_skey) {
        static_cast<BoolCell*>(c)->ValM() = v != 0;
        return;
    }
    if (int* const i = mark ? t.IntM() : t.IntM()) *i = v;
}

Vec3<double> RectToolMid(Vec3<double> const& a, Vec3<double> const& b) {
    return (a + b) * 0.5;
}

// A pixel at p: the viewport's pixel size, or in a perspective view the object scale there.
double RectToolPixAt(BaseViewport<double> const& vp, Vec3<double> const& p) {
    // The plain pixel size is kept when the perspective scale cannot be computed, is not finite or
    // is not positive, so guide lengths built on it do not collapse or turn round.
    double px = vp.PixSize();
    int const axis = vp.PAxis();
    if (axis == 6 || axis == 7) {
        double s = px;
        if (vp.CalcObjPixScale(s, p) && std::isfinite(s) && s > 0.0) px = s;
    }
    return px;
}

} // namespace

// ---- Life and cells ----------------------------------------------------------------------------

RectTool::RectTool() {
    RectTool::AllocTags();
}

RectTool::~RectTool() {
    for (SObject<Hnd>& h : m_hnd9) h.ResetObj();
    m_butHorz = nullptr;
    m_butVert = nullptr;
}

void RectTool::AllocTags() {
    // The base's tags must come first: each test below compares the count with one index, and
    // creation stalls if an earlier tag is absent.
    CsTool::AllocTags();
    // Only the tags that are missing: a second call must not append a second set.
    if (TagCount() == e_Mode) AddTag("Mode", new ec_TRectMode(e_ModeCorn));
    if (TagCount() == e_Corn) AddTag("Corn", new RectCorn());
    if (TagCount() == e_Size) AddExTag("Size");
}

void RectTool::DefaultTags() {
    if (RectCorn* c = CornM()) c->DefaultTags();
    if (int* m = TagM(e_Mode).IntDirt()) *m = e_ModeCorn;
    CsTool::DefaultTags();
}

// A stored value outside the known modes reads as corner mode, so callers can branch on the result
// without checking its range.
int RectTool::Mode() const {
    int const m = TagC(e_Mode).Int();
    return m >= 0 && m < c_mode_count ? m : e_ModeCorn;
}

RectCorn* RectTool::CornM() {
    Cell* const c = TagM(e_Corn).GetM();
    return c != nullptr && c->CellSKey() == RectCorn::c_skey ? static_cast<RectCorn*>(c) : nullptr;
}

RectCorn const* RectTool::CornC() const {
    Cell const* const c = TagC(e_Corn).Get();
    return c != nullptr && c->CellSKey() == RectCorn::c_skey ? static_cast<RectCorn const*>(c)
                                                             : nullptr;
}

// ---- Configuration -----------------------------------------------------------------------------

void RectTool::IniModeSize(Tag& option, bool buttons) {
    // The mode tag is connected whether or not buttons are wanted. The bottom button group is
    // created only if the tool has none yet, and the three mode choices then take columns 1 to 3
    // of row 1 in it.
    static_cast<Tag&>(TagM(e_Mode)).ConnectOptRecur(option);
    if (!buttons) return;
    ButGroup<double>* g = m_scrButs.m_bottom.GetObj();
    if (g == nullptr)
        g = &m_scrButs.AddGrpM(e_ButGrpVpt, e_Cage9MidMinY, e_Cage9MidMinY, Vec2<int>(0, 0));
    BTag& mode = TagM(e_Mode);
    g->AddBut(new ChoiceBut<double>("Cent", mode, e_ModeCent, Vec2<int>(1, 1)));
    g->AddBut(new ChoiceBut<double>("Corn", mode, e_ModeCorn, Vec2<int>(2, 1)));
    g->AddBut(new ChoiceBut<double>("Rot", mode, e_ModeRot, Vec2<int>(3, 1)));
}

void RectTool::SetSize(Tag& option) {
    ExTag& size = static_cast<ExTag&>(TagM(e_Size));
    // ReleaseTag removes this tool's listener entry from the old tag before the new binding.
    size.ReleaseTag();
    size.SetTag(option);
}

void RectTool::ReleaseSize() {
    static_cast<ExTag&>(TagM(e_Size)).ReleaseTag();
}

RectToolSize* RectTool::SizeDirtSynap() {
    Tag* const target = ExTagTarget(e_Size);
    if (target == nullptr) return nullptr;
    // The outer tag's links are dirtied before the cell is handed out, because the caller is about
    // to change the size behind the tag's back. Without a bound tag the answer is null.
    target->LinksM().DirtyLinks();
    return SizeM();
}

// Setting the mode already in force does not dirty the tag, so RefreshMode leaves the handles
// alone unless something else dirtied it. WrapIndex keeps the stored number within the modes when
// a caller steps past either end.
void RectTool::ChangeMode(int m) {
    if (m != Mode()) {
        if (int* v = TagM(e_Mode).IntDirt()) *v = WrapIndex(m, c_mode_count);
    }
    Refresh();
}

void RectTool::DirtyMode() {
    TagM(e_Mode).Dirty();
}

// ---- Size cell ----------------------------------------------------------------------------------

RectToolSize* RectTool::SizeM() {
    Cell* const c = TagM(e_Size).GetM();
    // The options tree holds the size as a PopupRectToolSize.
    return c != nullptr && c->IsInherited(RectToolSize::c_skey) ? static_cast<RectToolSize*>(c)
                                                                : nullptr;
}

RectToolSize const* RectTool::SizeC() const {
    Cell const* const c = TagC(e_Size).Get();
    return c != nullptr && c->IsInherited(RectToolSize::c_skey)
               ? static_cast<RectToolSize const*>(c)
               : nullptr;
}

namespace {

// Gives the fallback for a missing size cell, a tag list too short for the index, an empty tag or
// a cell that is neither a DblCell nor a DistCell. With the fallback of 1 used below, a tool
// without a bound size therefore reads as 1 by 1 with positive signs, not as empty.
double RectToolSizeVal(RectToolSize const* s, int index, double fallback) {
    if (s == nullptr || index >= s->TagCount()) return fallback;
    Cell const* const c = s->TagC(index).Get();
    if (c == nullptr) return fallback;
    unsigned long long const key = c->CellSKey();
    if (key == DblCell::c_skey || key == DistCell::c_skey)
        return static_cast<DblCell const*>(c)->Val();
    return fallback;
}

// A side sign is +1 or -1 whatever the cell holds.
double RectToolSignOf(double v) {
    // Zero counts as positive, so a sign is never 0 and can be used as a factor without wiping out
    // a length.
    return v < 0.0 ? -1.0 : 1.0;
}

} // namespace

double RectTool::SizeX() const {
    return RectToolSizeVal(SizeC(), RectToolSize::e_X, 1.0);
}
double RectTool::SizeY() const {
    return RectToolSizeVal(SizeC(), RectToolSize::e_Y, 1.0);
}
double RectTool::SignX() const {
    return RectToolSignOf(RectToolSizeVal(SizeC(), RectToolSize::e_SignX, 1.0));
}
double RectTool::SignY() const {
    return RectToolSignOf(RectToolSizeVal(SizeC(), RectToolSize::e_SignY, 1.0));
}

// With mark, the tag is fetched through GetDirt, so that RefreshSizeTag later finds it dirty and
// lays the handles out again; without it only the number changes. A missing cell or one of another
// type is skipped silently.
void RectTool::SetSizeVal(int index, double v, bool mark) {
    RectToolSize* const s = SizeM();
    if (s == nullptr || index >= s->TagCount()) return;
    BTag& t = s->TagM(index);
    Cell* const c = mark ? t.GetDirt() : t.GetM();
    if (c == nullptr) return;
    unsigned long long const key = c->CellSKey();
    if (key == DblCell::c_skey || key == DistCell::c_skey) static_cast<DblCell*>(c)->ValM() = v;
}

// ---- Handles ------------------------------------------------------------------------------------

void RectTool::Reset() {
    ResetRectHnd();
    CsTool::Reset();
}

void RectTool::ResetRectHnd() {
    m_anchorCorn = -1;
    for (SObject<Hnd>& h : m_hnd9) h.ResetObj();
    ResetEmptyHnds();
}

SSlave<Hnd> RectTool::SlotHndSL(int slot) const {
    Hnd* const h = SlotHnd(slot);
    return h != nullptr ? SSlave<Hnd>(*h) : SSlave<Hnd>();
}

// Slots keep their numbers when the rectangle is dragged through itself, so the slot on the left
// depends on the sign. With SignX +1 edge 3 is on the left; after a flip to -1 edge 1 lies there.
// The three functions below follow the same rule.
SSlave<Hnd> RectTool::LeftEdgHndSL() const {
    return SlotHndSL(SignX() > 0.0 ? e_Edg3 : e_Edg1);
}
SSlave<Hnd> RectTool::RightEdgHndSL() const {
    return SlotHndSL(SignX() > 0.0 ? e_Edg1 : e_Edg3);
}
SSlave<Hnd> RectTool::UpEdgHndSL() const {
    return SlotHndSL(SignY() > 0.0 ? e_Edg2 : e_Edg0);
}
SSlave<Hnd> RectTool::DownEdgHndSL() const {
    return SlotHndSL(SignY() > 0.0 ? e_Edg0 : e_Edg2);
}

// The same handle goes into its slot and into the base's list. The base picks and drags from the
// list, and ActiveSlot finds the slot again by comparing pointers, so the two must refer to one
// object.
void RectTool::AddRectHnd(int slot, Vec3<double> const& pos, int id, int flags) {
    auto* h = new CsHnd(pos, this, flags, id);
    m_hnd9[slot].m_obj = h;
    AddHnd(*h);
}

// Creates the handles of the current mode, all stacked on the frame origin; the caller has to
// place them afterwards. Base-line mode makes seven handles and leaves corners 2 and 3 empty,
// which is why code shared between the modes tests slots for null.
void RectTool::AllocRectHnds(CSys<double> const& frame) {
    Vec3<double> const o = frame.origin;
    SSlave<Tag> const orient(static_cast<Tag&>(TagM(e_OrientHV)));
    if (Mode() == e_ModeRot) {
        AddRectHnd(e_Corn0, o, 3, 0);
        AddRectHnd(e_Corn1, o, c_id_rot_corner1, 0);
        AddRectHnd(e_Edg2, o, 1, CsHnd::f_DoubleBarI);
        AddRectHnd(e_Edg3, o, 0, CsHnd::f_DoubleBarJ);
        AddRectHnd(e_Edg1, o, 0, CsHnd::f_DoubleBarJ);
        AddRectHnd(e_Edg0, o, 2, CsHnd::f_DoubleBarI);
        AddRectHnd(e_Pivot, o, 2, c_flags_pivot);
        // The two base corners refer to each other, so the constraints can be set only once both
        // handles exist.
        m_hnd9[e_Corn0].m_obj->SetConstr(new PivConstr(SSlave<Hnd>(*m_hnd9[e_Corn1].m_obj)));
        m_hnd9[e_Corn1].m_obj->SetConstr(new PivConstr(SSlave<Hnd>(*m_hnd9[e_Corn0].m_obj)));
        return;
    }
    AddRectHnd(e_Corn0, o, c_id_corner, 0);
    AddRectHnd(e_Corn1, o, c_id_corner, 0);
    AddRectHnd(e_Corn3, o, c_id_corner, 0);
    AddRectHnd(e_Corn2, o, c_id_corner, 0);
    AddRectHnd(e_Edg0, o, c_id_edge_y, 0);
    AddRectHnd(e_Edg2, o, c_id_edge_y, 0);
    AddRectHnd(e_Edg3, o, c_id_edge_x, 0);
    AddRectHnd(e_Edg1, o, c_id_edge_x, 0);
    AddRectHnd(e_Pivot, o, 0, c_flags_pivot);
    // Corner mode: each corner turns about the opposite one; centre mode: about the centre.
    static constexpr int c_opposite[4] = {e_Corn2, e_Corn3, e_Corn0, e_Corn1};
    // Runs after every handle has been created, because a corner's constraint refers to another
    // slot: corner 0 to corner 2 in corner mode, but to the pivot in centre mode.
    for (int c = 0; c < 4; ++c) {
        int const anchor = Mode() == e_ModeCorn ? c_opposite[c] : int(e_Pivot);
        m_hnd9[c].m_obj->SetConstr(
            new CornUcsConstr(SSlave<Hnd>(*m_hnd9[anchor].m_obj), orient, m_shapeLib));
    }
}

// Gives the tool frame with i and j at unit length, so that products with them and projections
// onto them are true lengths. The axis k stays as the base gave it. On failure the caller must not
// use frame.
bool RectTool::RectFrame(CSys<double>& frame) const {
    if (!const_cast<RectTool*>(this)->CalcToolRCSys(frame)) return false;
    frame.i = frame.i.Unit();
    frame.j = frame.j.Unit();
    return true;
}

// Lays the corners out around the pivot from the oriented sizes. The handle passed as ref is left
// where it is, so a dragged corner stays under the pointer. Base-line mode ignores that exception
// and moves both of its corners.
void RectTool::RefreshCornerHndsFromCenterXY(SSlave<Hnd> const& ref) {
    CSys<double> f;
    Hnd* const piv = PivotHnd();
    if (piv == nullptr || !RectFrame(f)) return;
    double const sx = SizeOrientX(), sy = SizeOrientY();
    Hnd const* const r = ref.GetObj();
    bool const rot = Mode() == e_ModeRot;
    for (int c = 0; c < 4; ++c) {
        Hnd* const h = m_hnd9[c].m_obj;
        if (h == nullptr || (!rot && h == r)) continue;
        h->m_pos = RectToolCornerPos(c, piv->m_pos, f.i, f.j, sx, sy);
    }
}

// Expects the corners to be up to date and puts each edge handle in the middle of its side, except
// the one passed as ref.
void RectTool::RefreshEdgeHnds(SSlave<Hnd> const& ref) {
    CSys<double> f;
    if (!RectFrame(f)) return;
    Hnd* const c0 = m_hnd9[e_Corn0].m_obj;
    Hnd* const c1 = m_hnd9[e_Corn1].m_obj;
    if (c0 == nullptr || c1 == nullptr) return;
    Hnd const* const r = ref.GetObj();
    auto place = [&](int slot, Vec3<double> const& p) {
        Hnd* const h = m_hnd9[slot].m_obj;
        if (h != nullptr && h != r) h->m_pos = p;
    };
    // Corners 2 and 3 do not exist here, so the upper side is derived from the base. With corners
    // (0, 0) and (4, 0), j upward and an oriented height of 2, edge 0 goes to (2, 0), edge 2 to
    // (2, 2), edge 3 to (0, 1) and edge 1 to (4, 1).
    if (Mode() == e_ModeRot) {
        double const sy = SizeOrientY();
        Vec3<double> const m = RectToolMid(c0->m_pos, c1->m_pos);
        place(e_Edg0, m);
        place(e_Edg2, m + f.j * sy);
        place(e_Edg3, c0->m_pos + f.j * (sy / 2.0));
        place(e_Edg1, c1->m_pos + f.j * (sy / 2.0));
        return;
    }
    Hnd* const c2 = m_hnd9[e_Corn2].m_obj;
    Hnd* const c3 = m_hnd9[e_Corn3].m_obj;
    if (c2 == nullptr || c3 == nullptr) return;
    place(e_Edg0, RectToolMid(c0->m_pos, c1->m_pos));
    place(e_Edg3, RectToolMid(c0->m_pos, c3->m_pos));
    place(e_Edg2, RectToolMid(c3->m_pos, c2->m_pos));
    place(e_Edg1, RectToolMid(c1->m_pos, c2->m_pos));
}

// ---- Refresh ------------------------------------------------------------------------------------

void RectTool::Refresh() {
    // The order matters: a mode change first rebuilds the handles, a requested default size is
    // then stored, and only after that do RefreshX and RefreshY carry dirty sizes to those
    // handles. The base refresh at the end runs even when this block is skipped.
    if (IsDirty() && IsPhased()) {
        RefreshMode();
        int const orient = TagC(e_OrientHV).Int();
        // An orientation of -1 means there is none to choose, so no buttons are made for it.
        if (orient != -1) {
            BTag& o = TagM(e_OrientHV);
            if (m_butHorz.GetObj() == nullptr)
                m_butHorz = AddBToolButton(2, 2, e_ButSize25, e_ButValue, 0, "%-", o);
            if (m_butVert.GetObj() == nullptr)
                m_butVert = AddBToolButton(2, 3, e_ButSize25, e_ButValue, 1, "%|", o);
            m_butHorz.GetObj()->m_shown = true;
            m_butVert.GetObj()->m_shown = true;
        }
        BTag& def = TagM(e_Def);
        // The flag works once per request: it is cleared, without marking, before the sizes are
        // taken from the shape. A shape of plan 3 x 2 gives X 3 and Y 2 at orientation 0, and X 2
        // and Y 3 when turned. Without a shape the sizes stay.
        if (RectToolFlagInt(def) != 0) {
            def.Refresh();
            RectToolSetFlagInt(def, 0, false);
            if (Shape3D const* const shape = ShapeMP()) {
                Vec3<double> const& d = shape->m_dim;
                bool const turned = orient != 0;
                SetSizeVal(RectToolSize::e_X, turned ? d.y : d.x, true);
                SetSizeVal(RectToolSize::e_Y, turned ? d.x : d.y, true);
            }
        }
        RefreshX();
        RefreshY();
        BTag& buff = TagM(e_ToolRayBuff);
        // The work plane or ray has changed: the pivot moves to the new frame origin, and the
        // corners and then the edges are laid out around it. Its m_down is moved too, so that it
        // agrees with the new position.
        if (buff.IsDirty()) {
            CSys<double> f;
            Hnd* const piv = PivotHnd();
            if (piv != nullptr && CalcToolRCSys(f)) {
                piv->m_pos = f.origin;
                piv->m_down = f.origin;
            }
            buff.Refresh();
            SSlave<Hnd> const ref = piv != nullptr ? SSlave<Hnd>(*piv) : SSlave<Hnd>();
            RefreshCornerHndsFromCenterXY(ref);
            RefreshEdgeHnds(ref);
        }
    }
    CsTool::Refresh();
}

// Rebuilds the handles, but only for a dirty mode tag, because the mode decides which slots are
// filled and how corners are constrained. Old handles and the anchor are dropped first; if the
// tool has no frame, the slots stay empty until a later rebuild.
void RectTool::RefreshMode() {
    BTag& mode = TagM(e_Mode);
    if (!mode.IsDirty()) return;
    mode.Refresh();
    if (int* p = TagM(e_Phase).IntM()) *p = 1;
    ResetRectHnd();
    CSys<double> f;
    if (!CalcToolRCSys(f)) return;
    AllocRectHnds(f);
    SSlave<Hnd> const ref(*PivotHnd());
    RefreshCornerHndsFromCenterXY(ref);
    RefreshEdgeHnds(ref);
}

void RectTool::RefreshX() {
    RefreshSizeTag(RectToolSize::e_X);
}

void RectTool::RefreshY() {
    RefreshSizeTag(RectToolSize::e_Y);
}

void RectTool::RefreshSizeTag(int index) {
    RectToolSize* const s = SizeM();
    if (s == nullptr) return;
    BTag& t = s->TagM(index);
    if (!t.IsDirty()) return;
    t.Refresh();
    Hnd* const piv = PivotHnd();
    CSys<double> f;
    if (piv == nullptr || !RectFrame(f)) return;
    // A height of exactly 0 is taken as "not typed yet": handles and centre stay.
    if (index == RectToolSize::e_Y && SizeY() == 0.0) return;
    RefreshTypedSide(*piv, f);
}

void RectTool::RefreshTypedSide(Hnd& piv, CSys<double> const& f) {
    int const mode = Mode();
    Hnd const* const a =
        m_anchorCorn >= 0 && m_anchorCorn < 4 ? m_hnd9[m_anchorCorn].m_obj : nullptr;
    // Without an anchor, and in centre mode, the centre stays and the rectangle grows equally to
    // both sides.
    if ((mode == e_ModeCorn || mode == e_ModeRot) && a != nullptr) {
        // The anchor corner stays; the centre lies on the rectangle's side of it.
        Vec3<double> const d = piv.m_pos - a->m_pos;
        // The signs come from where the centre lies now, so the rectangle does not jump across its
        // anchor. With the anchor at (0, 0), the centre at (1, 1) and X typed as 6 over a Y of 2,
        // the centre moves to (3, 1). The tool origin must move with it, since later layouts start
        // from the frame.
        double const sx = RectToolSideSign(d, f.i);
        double const sy = RectToolSideSign(d, f.j);
        Vec3<double> const p = a->m_pos + f.i * (SizeX() * sx / 2.0) + f.j * (SizeY() * sy / 2.0);
        piv.m_pos = p;
        ToolCSysOriginModif(p);
    }
    SSlave<Hnd> const ref(piv);
    RefreshCornerHndsFromCenterXY(ref);
    RefreshEdgeHnds(ref);
}

// ---- Clicks and drags ---------------------------------------------------------------------------

void RectTool::FirstMouseClick(BEvent& event, Scene& scene) {
    BTag& fix = TagM(e_Fix);
    // A fixed rectangle needs a stored size on both sides to be carried about.
    if (RectToolFlagInt(fix) != 0 && !(SizeX() > c_zero_len && SizeY() > c_zero_len))
        RectToolSetFlagInt(fix, 0, true);
    bool const fixed = RectToolFlagInt(fix) != 0;
    if (!fixed) {
        SetSizeVal(RectToolSize::e_X, 0.0, true);
        SetSizeVal(RectToolSize::e_Y, 0.0, true);
    }
    // The sizes have to be zeroed before this call and the handles rebuilt after it, as the frame
    // comes from the click. DirtyMode forces that rebuild even if the mode is the same as before.
    CsTool::FirstMouseClick(event, scene);
    DirtyMode();
    RefreshMode();
    // A new rectangle is drawn by pulling corner 1 away from the click point; a fixed one is
    // carried by its centre.
    Hnd* const a = SlotHnd(fixed ? e_Pivot : e_Corn1);
    m_hnd = a != nullptr ? SSlave<Hnd>(*a) : SSlave<Hnd>();
}

bool RectTool::TakeStartedAnew() {
    // Reading the flag clears it, so one restart by NextMouseClick is reported to one caller only.
    bool const was = m_startedAnew;
    m_startedAnew = false;
    return was;
}

void RectTool::NextMouseClick(BEvent& event, Scene& scene) {
    // Away from the handles of a finished rectangle the nearest handle is not what a press
    // means: the user draws the next rectangle, and the one built so far stays as it is.
    Ucs const* w = WorkUcsC();
    // A restart needs both sides longer than the tolerance: while a side is still empty, a press
    // away from the handles belongs to the rectangle being drawn and must go to the base.
    if (w != nullptr && SizeX() > c_same_pos && SizeY() > c_same_pos &&
        Hnd::CalcSnapToHnd(m_hnds, event, CalcHndAlignment(event.VptC(), w->m_cs)).GetObj() ==
            nullptr) {
        Reset();
        FirstMouseClick(event, scene);
        m_startedAnew = true;
        return;
    }
    CsTool::NextMouseClick(event, scene);
    Hnd* const c0 = SlotHnd(e_Corn0);
    Hnd* const c1 = SlotHnd(e_Corn1);
    if (Mode() == e_ModeRot && c0 != nullptr && c1 != nullptr) {
        Vec3<double> const d = c1->m_pos - c0->m_pos;
        // This makes base-line drawing a sequence: corner 1 is pulled until the base has a length,
        // then edge 2 is pulled for the height. Once both are set, the handle the base chose stays
        // active.
        bool const same = std::fabs(d.x) < c_same_pos && std::fabs(d.y) < c_same_pos &&
                          std::fabs(d.z) < c_same_pos;
        // An empty base keeps the base corner on the pointer; then an empty height goes to
        // the upper side.
        if (same)
            m_hnd = SSlave<Hnd>(*c1);
        else if (std::fabs(SizeY()) < c_same_pos && SlotHnd(e_Edg2) != nullptr)
            m_hnd = SSlave<Hnd>(*SlotHnd(e_Edg2));
    }
    // Applies the newly chosen handle at once, so the sizes match the pointer without waiting for
    // the next move.
    MouseMove(event, scene);
}

int RectTool::MouseMove(BEvent& event, Scene& scene) {
    // The rectangle is updated only when the base answers MouseNone; the result is a drag in
    // either case.
    if (CsTool::MouseMove(event, scene) == MouseNone) ChangeActiveHnd();
    return MouseDrag;
}

int RectTool::ActiveSlot() const {
    Hnd const* const a = m_hnd.GetObj();
    if (a == nullptr) return -1;
    for (int s = 0; s < c_slot_count; ++s)
        if (m_hnd9[s].m_obj == a) return s;
    return -1;
}

// Only one side is rounded at a time: orientation 0 steps X and orientation 1 steps Y. Callers
// pass the orientation that belongs to the side they are changing.
bool RectTool::IsStepRound(int orient) const {
    if (StepOn() == 0 || TagC(e_OrientHV).Int() != orient) return false;
    double const d = StepDist();
    // A step of 0 (or one that is no number) means no rounding.
    return d > 0.0 && std::isfinite(d);
}

void RectTool::ChangeActiveHnd() {
    int const h = ActiveSlot();
    CSys<double> f;
    if (h < 0 || !RectFrame(f)) return;
    if (Mode() == e_ModeRot)
        ChangeActiveRot(h, f);
    else
        ChangeActiveCentCorn(h, f);
}

// The base has already moved the dragged handle; each case below derives the length from it and
// repairs the base corners. Lengths may come out negative here, and the common part after the
// switch turns that into a sign change. The centre, the tool origin and the edge handles follow
// last.
void RectTool::ChangeActiveRot(int h, CSys<double> const& f) {
    Hnd* const c0 = m_hnd9[e_Corn0].m_obj;
    Hnd* const c1 = m_hnd9[e_Corn1].m_obj;
    Hnd* const e0 = m_hnd9[e_Edg0].m_obj;
    Hnd* const e1 = m_hnd9[e_Edg1].m_obj;
    Hnd* const e2 = m_hnd9[e_Edg2].m_obj;
    Hnd* const e3 = m_hnd9[e_Edg3].m_obj;
    Hnd* const piv = m_hnd9[e_Pivot].m_obj;
    if (!c0 || !c1 || !e0 || !e1 || !e2 || !e3 || !piv) return;
    Vec3<double> const& i = f.i;
    Vec3<double> const& j = f.j;
    double const sx = SignX(), sy = SignY();
    double const step = StepDist();
    switch (h) {
    case e_Corn0:
    case e_Corn1: {
        m_anchorCorn = h == e_Corn0 ? 1 : 0;
        Vec3<double> const d = c1->m_pos - c0->m_pos;
        double const x = d.Length();
        // An empty base has no direction: the axis stays as it was.
        if (x > c_zero_len) ToolCSysINormModif(sx > 0.0 ? d : -d);
        SetSizeVal(RectToolSize::e_X, x, true);
        break;
    }
    case e_Edg2: {
        // The sign turns the position along j into a length. With SignY -1 and the handle at -2
        // the height is 2; with SignY +1 the same handle gives -2, which flips the side further
        // down.
        double y = sy * RectToolProjParam(e2->m_pos, c0->m_pos, j);
        if (IsStepRound(1)) {
            y = RectToolRoundStep(y, step);
            e2->m_pos = e0->m_pos + j * (sy * y);
        }
        SetSizeVal(RectToolSize::e_Y, y, true);
        break;
    }
    case e_Edg0: {
        // The upper edge stands still while the base moves, so the height is measured from the
        // dragged handle to edge 2. Both base corners are then projected onto the line through the
        // new edge 0, which keeps their distance from each other.
        double y = sy * RectToolProjParam(e2->m_pos, e0->m_pos, j);
        if (IsStepRound(1)) {
            y = RectToolRoundStep(y, step);
            e0->m_pos = e2->m_pos - j * (sy * y);
        }
        SetSizeVal(RectToolSize::e_Y, y, true);
        c0->m_pos = RectToolFootPnt(c0->m_pos, e0->m_pos, i);
        c1->m_pos = RectToolFootPnt(c1->m_pos, e0->m_pos, i);
        break;
    }
    case e_Edg3: {
        m_anchorCorn = 1;
        // Seen from corner 1 the handle normally lies against i, hence the minus sign in the
        // length. With SignX +1, corner 1 at 4 and the handle at -1, t is -5 and X is 5.
        double const t = RectToolProjParam(e3->m_pos, c1->m_pos, i);
        c0->m_pos = c1->m_pos + i * t;
        double x = -sx * t;
        if (IsStepRound(0)) {
            x = RectToolRoundStep(x, step);
            // Corner 0 lies at -SignX X from corner 1 along i.
            e3->m_pos = e1->m_pos - i * (sx * x);
        }
        SetSizeVal(RectToolSize::e_X, x, true);
        // Set again after rounding, since e3 may have moved. Edge 0 is still the old midpoint, but
        // it lies on the base line, and that line is what the projection needs.
        c0->m_pos = RectToolFootPnt(e3->m_pos, e0->m_pos, i);
        break;
    }
    case e_Edg1: {
        m_anchorCorn = 0;
        double const t = RectToolProjParam(e1->m_pos, c0->m_pos, i);
        c1->m_pos = c0->m_pos + i * t;
        double x = sx * t;
        if (IsStepRound(0)) {
            x = RectToolRoundStep(x, step);
            e1->m_pos = e3->m_pos + i * (sx * x);
        }
        SetSizeVal(RectToolSize::e_X, x, true);
        c1->m_pos = RectToolFootPnt(e1->m_pos, e0->m_pos, i);
        break;
    }
    default: // the pivot: the base has carried every handle and the tool origin
        break;
    }
    // A length dragged through zero flips its side.
    double x = SizeX(), y = SizeY();
    // For example, a height of -2 under SignY +1 is stored as SignY -1 and Y 2. The absolute
    // values are written without marking, because the marked write in the switch has already
    // announced the change.
    if (x < 0.0) SetSizeVal(RectToolSize::e_SignX, -sx, true);
    if (y < 0.0) SetSizeVal(RectToolSize::e_SignY, -sy, true);
    SetSizeVal(RectToolSize::e_X, std::fabs(x), false);
    SetSizeVal(RectToolSize::e_Y, std::fabs(y), false);
    x = std::fabs(x);
    y = std::fabs(y);
    if (h != e_Pivot) {
        // The centre stands half a height above the base, along the frame as the base has
        // just turned it.
        CSys<double> g;
        Vec3<double> const nj = RectFrame(g) ? g.j : j;
        piv->m_pos = RectToolMid(c0->m_pos, c1->m_pos) + nj * (SignY() * y / 2.0);
    }
    ToolCSysOriginModif(piv->m_pos);
    // The pivot is passed as ref, so the dragged edge handle is re-placed as well and returns to
    // the middle of its side after a sideways pull.
    RefreshEdgeHnds(SSlave<Hnd>(*piv));
}

void RectTool::ChangeActiveCentCorn(int h, CSys<double> const& f) {
    // The drag reads positions across the whole rectangle, so it does nothing unless each slot is
    // filled.
    for (SObject<Hnd> const& s : m_hnd9)
        if (s.m_obj == nullptr) return;
    Hnd* const hnd = m_hnd9[h].m_obj;
    Hnd* const piv = m_hnd9[e_Pivot].m_obj;
    auto pos = [&](int s) -> Vec3<double>& { return m_hnd9[s].m_obj->m_pos; };
    Vec3<double> const& i = f.i;
    Vec3<double> const& j = f.j;
    Vec3<double> const hp = hnd->m_pos;
    double const step = StepDist();

    // Side signs from the opposite side's position before this drag.
    double sx = SignX(), sy = SignY();
    // The slots keep their roles when a side is dragged past the opposite one, and only the sign
    // changes. With edge 3 at 0 along i, corner 1 at 4 gives +1, and dragged on to -2 it gives -1.
    // The signs must be settled here, before rounding and layout use them.
    if (h == e_Corn1 || h == e_Edg1 || h == e_Corn2)
        sx = (hp - pos(e_Edg3)).Dot(i) > 0.0 ? 1.0 : -1.0;
    if (h == e_Corn0 || h == e_Edg3 || h == e_Corn3)
        sx = (hp - pos(e_Edg1)).Dot(i) < 0.0 ? 1.0 : -1.0;
    if (h == e_Corn0 || h == e_Edg0 || h == e_Corn1)
        sy = (hp - pos(e_Edg2)).Dot(j) < 0.0 ? 1.0 : -1.0;
    if (h == e_Corn3 || h == e_Edg2 || h == e_Corn2)
        sy = (hp - pos(e_Edg0)).Dot(j) > 0.0 ? 1.0 : -1.0;
    if (sx != SignX()) SetSizeVal(RectToolSize::e_SignX, sx, true);
    if (sy != SignY()) SetSizeVal(RectToolSize::e_SignY, sy, true);

    Vec3<double> p = piv->m_pos;
    bool const corner = h <= e_Corn3;
    if (Mode() == e_ModeCent) {
        if (corner) {
            // The distance to the line through the centre along j is half of X, and along i half
            // of Y. A corner at (3, 2) from the centre gives 6 by 4.
            SetSizeVal(RectToolSize::e_X, 2.0 * RectToolLineDist(hp, p, j), true);
            SetSizeVal(RectToolSize::e_Y, 2.0 * RectToolLineDist(hp, p, i), true);
        } else if (h == e_Edg1 || h == e_Edg3) {
            double x = 2.0 * RectToolLineDist(hp, p, j);
            if (IsStepRound(0)) {
                x = RectToolRoundStep(x, step);
                // The handle is put back at half the rounded length from the fixed centre, on the
                // side given by its slot and the sign.
                hnd->m_pos = p + i * ((h == e_Edg1 ? 1.0 : -1.0) * sx * x / 2.0);
            }
            SetSizeVal(RectToolSize::e_X, x, false);
        } else if (h == e_Edg0 || h == e_Edg2) {
            double y = 2.0 * RectToolLineDist(hp, p, i);
            if (IsStepRound(1)) {
                y = RectToolRoundStep(y, step);
                hnd->m_pos = p + j * ((h == e_Edg2 ? 1.0 : -1.0) * sy * y / 2.0);
            }
            SetSizeVal(RectToolSize::e_Y, y, false);
        }
    } else {
        // The anchor: the corner opposite a dragged corner; for an edge, the corner of the
        // opposite side that lies on the same side as the previous anchor. Every move of a
        // drag comes here, so the rule must give the same corner when applied again: an
        // anchor already on the opposite side stays (corner 2 stays 2 for edge 0, where a
        // rule keyed to corner 1 alone would flip it to 3 at the next move).
        int const prev = m_anchorCorn;
        // Right and up refer to slot numbers, not to screen positions, and stay valid after a sign
        // flip. With no anchor yet both are false, so edge 0 takes corner 3 and edge 1 takes
        // corner 0.
        bool const prevRight = prev == 1 || prev == 2;
        bool const prevUp = prev == 2 || prev == 3;
        switch (h) {
        case e_Corn0:
            m_anchorCorn = 2;
            break;
        case e_Corn1:
            m_anchorCorn = 3;
            break;
        case e_Corn2:
            m_anchorCorn = 0;
            break;
        case e_Corn3:
            m_anchorCorn = 1;
            break;
        case e_Edg0:
            m_anchorCorn = prevRight ? 2 : 3;
            break;
        case e_Edg1:
            m_anchorCorn = prevUp ? 3 : 0;
            break;
        case e_Edg2:
            m_anchorCorn = prevRight ? 1 : 0;
            break;
        case e_Edg3:
            m_anchorCorn = prevUp ? 2 : 1;
            break;
        default:
            break;
        }
        Vec3<double> const a = m_anchorCorn >= 0 ? pos(m_anchorCorn) : p;
        switch (h) {
        case e_Corn0:
        case e_Corn1:
        case e_Corn2:
        case e_Corn3: {
            // Corner slots are numbered round the rectangle, so two further on is the opposite
            // one. With it at (0, 0) and the pointer at (4, 2), the sides become 4 and 2 and the
            // centre (2, 1).
            Vec3<double> const opp = pos((h + 2) % 4);
            SetSizeVal(RectToolSize::e_X, RectToolLineDist(hp, opp, j), true);
            SetSizeVal(RectToolSize::e_Y, RectToolLineDist(hp, opp, i), true);
            p = RectToolMid(hp, opp);
            break;
        }
        case e_Edg0:
        case e_Edg1:
        case e_Edg2:
        case e_Edg3: {
            // The dragged side's length is its distance from the anchor's side; the opposite
            // side is re-placed between its corners and the centre goes midway.
            struct Rule {
                int other;  // the opposite edge
                double dir; // the dragged edge lies at +-(signed length) from the opposite one
                bool xSide; // an X side (edges 1 and 3) or a Y side
                int ca, cb; // the corners of the opposite side
            };
            static constexpr Rule c_rules[4] = {
                {e_Edg2, -1.0, false, e_Corn3, e_Corn2},
                {e_Edg3, 1.0, true, e_Corn0, e_Corn3},
                {e_Edg0, 1.0, false, e_Corn0, e_Corn1},
                {e_Edg1, -1.0, true, e_Corn1, e_Corn2},
            };
            // The table rows follow the edge slots, which have to be consecutive from e_Edg0 in
            // the order 0 to 3.
            Rule const& r = c_rules[h - e_Edg0];
            Vec3<double> const& along = r.xSide ? i : j;
            Vec3<double> const& across = r.xSide ? j : i;
            double len = RectToolLineDist(hp, a, across);
            if (IsStepRound(r.xSide ? 0 : 1)) {
                len = RectToolRoundStep(len, step);
                hnd->m_pos = pos(r.other) + along * (r.dir * (r.xSide ? sx : sy) * len);
            }
            SetSizeVal(r.xSide ? RectToolSize::e_X : RectToolSize::e_Y, len, true);
            // The projection drops the pointer's movement along the edge, so the centre shifts in
            // one direction only. Dragging edge 1 to (6, 1.7), with the opposite corners at (0, 0)
            // and (0, 2) and the centre at (2, 1), gives q (6, 1), the opposite middle (0, 1) and
            // the new centre (3, 1).
            Vec3<double> const q = RectToolFootPnt(hnd->m_pos, p, along);
            pos(r.other) = RectToolMid(pos(r.ca), pos(r.cb));
            p = RectToolMid(pos(r.other), q);
            break;
        }
        default:
            break;
        }
    }
    // The dragged handle stays where the pointer put it; everything else follows the centre.
    piv->m_pos = p;
    ToolCSysOriginModif(p);
    SSlave<Hnd> const ref(*hnd);
    RefreshCornerHndsFromCenterXY(ref);
    RefreshEdgeHnds(ref);
}

// ---- Outputs ------------------------------------------------------------------------------------

bool RectTool::RectPoints(Vec3<double> (&p)[4]) {
    if (!IsPhased()) return false;
    double const x = SizeX(), y = SizeY();
    if (!(x >= c_zero_len && y >= c_zero_len) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    CSys<double> f;
    if (!RectFrame(f)) return false;
    Hnd const* const c0 = SlotHnd(e_Corn0);
    Hnd const* const c1 = SlotHnd(e_Corn1);
    if (c0 == nullptr || c1 == nullptr) return false;
    p[0] = c0->m_pos;
    p[1] = c1->m_pos;
    // This mode has handles for the base only, so the upper corners are the base corners raised by
    // the signed height.
    if (Mode() == e_ModeRot) {
        Vec3<double> const up = f.j * (SignY() * y);
        p[2] = c1->m_pos + up;
        p[3] = c0->m_pos + up;
        return true;
    }
    Hnd const* const c2 = SlotHnd(e_Corn2);
    Hnd const* const c3 = SlotHnd(e_Corn3);
    if (c2 == nullptr || c3 == nullptr) return false;
    p[2] = c2->m_pos;
    p[3] = c3->m_pos;
    return true;
}

bool RectTool::CalcRectangle(VectorArray<Vec3<double>, double>& out) {
    Vec3<double> p[4];
    if (!RectPoints(p)) return false;
    out.ReAlloc(4);
    for (int k = 0; k < 4; ++k) out[k] = p[k];
    return true;
}

// Builds the frame that maps the unit square onto the rectangle: i and j are whole sides, not unit
// vectors. The array out is written only on success.
bool RectTool::CalcTransfCS(CSys<double>& out, bool noDepth) {
    Vec3<double> p[4];
    if (!RectPoints(p)) return false;
    CSys<double> r;
    // The result needs no check here, because RectPoints has just obtained the same frame.
    CalcToolRCSys(r);
    double s = 1.0;
    if (Shape3D const* const shape = ShapeMP()) {
        Vec3<double> const& d = shape->m_dim;
        double const plan = std::sqrt(d.x * d.x + d.y * d.y);
        double const x = SizeX(), y = SizeY();
        // A shape without plan extent has no proportion to scale its height by.
        if (d.z != 0.0 && plan > 0.0 && std::isfinite(d.z) && std::isfinite(plan))
            s = d.z / plan * std::sqrt(x * x + y * y);
    }
    // "OrientHV" 1 turns the unit square by 90 degrees: it starts at corner 1.
    if (TagC(e_OrientHV).Int() == 1) {
        // Starting at corner 1 keeps the handedness. For corners (0, 0), (4, 0) and (4, 2), i is
        // (0, 2) and j is (-4, 0), still anticlockwise from i to j, so k need not be reversed.
        r.origin = p[1];
        r.i = p[2] - p[1];
        r.j = p[0] - p[1];
    } else {
        r.origin = p[0];
        r.i = p[1] - p[0];
        r.j = p[3] - p[0];
    }
    Hnd const* const depth = m_depthHnd.m_obj;
    double const dv = Depth();
    // A depth that is set replaces the shape's proportion. With noDepth, or a depth of 0, the
    // factor computed above applies.
    if (!noDepth && depth != nullptr && dv != 0.0)
        r.k = r.k * dv;
    else
        r.k = r.k * s;
    out = r;
    return true;
}

// The same unit-square mapping in the rectangle's own plane, centred on the origin: oriented sizes
// of 4 and 2 put the corner at (-2, -1, 0). The third axis points to negative z, with length 1
// unless depth type 1 supplies a depth.
void RectTool::CalcTransfCSysXY(CSys<double>& out) const {
    double const sx = SizeOrientX(), sy = SizeOrientY();
    double const dv = Depth();
    double const d = DepthType() == 1 && dv != 0.0 ? dv : 1.0;
    out.origin = Vec3<double>(-sx / 2.0, -sy / 2.0, 0.0);
    out.i = Vec3<double>(sx, 0.0, 0.0);
    out.j = Vec3<double>(0.0, sy, 0.0);
    out.k = Vec3<double>(0.0, 0.0, -d);
}

bool RectTool::CalcUvCSys(PlanarUVCS<double>& uv, st_UV_OPTIONS const& opt,
                          CSys<double> const* target) {
    CSys<double> l;
    if (!CalcTransfCS(l, true)) return false;
    Vec3<double> u = l.i.Unit() * opt.SizeU;
    Vec3<double> v = l.j.Unit() * opt.SizeV;
    Vec3<double> o = l.origin;
    int const mode = Mode();
    Hnd const* const a = m_anchorCorn >= 0 && m_anchorCorn < 4 ? SlotHnd(m_anchorCorn) : nullptr;
    if ((mode == e_ModeCorn || mode == e_ModeRot) && a != nullptr) {
        // The tiles are laid from the anchor corner. The origin is the corner of the tile grid
        // through the anchor that starts the rectangle's first tile, whole tiles back from the
        // anchor: the rectangle then covers U from 0 and V from 0 (a rectangle of the tile's
        // size is the tile [0, 1]^2), where the anchor itself may be a far corner.
        Vec3<double> const back = l.origin - a->m_pos;
        auto const tiles = [&back](Vec3<double> const& axis) {
            double const s = axis.LengthSq();
            // Rounds down to whole tiles. With tiles of 2 and an anchor 5 beyond the start, -2.5
            // becomes -3, so the grid begins 1 before the rectangle and its start has U 0.5. The
            // tolerance keeps an exact -2, computed a hair lower, from becoming -3. A tile size of
            // 0 yields 0 instead of a division by zero.
            return s > 0.0 ? std::floor(back.Dot(axis) / s + c_uv_tile_tol) : 0.0;
        };
        o = a->m_pos + u * tiles(u) + v * tiles(v);
    }
    // The axes and origin are converted together as one frame, so directions and position end up
    // in the same target coordinates.
    if (target != nullptr) {
        CSys<double> w;
        w.i = u;
        w.j = v;
        w.k = l.k;
        w.origin = o;
        CSys<double> t;
        target->CalcCSysWorldToCs(t, w);
        u = t.i;
        v = t.j;
        o = t.origin;
    }
    // The result holds three points, not an origin with two vectors: m_u and m_v are the ends of
    // the axes, which is why the origin is added after the conversion.
    uv.m_origin = o;
    uv.m_u = o + u;
    uv.m_v = o + v;
    return true;
}

// ---- Drawing ------------------------------------------------------------------------------------

void RectTool::DrawRect(BaseViewport<double>& vp, e_Col c, bool dashed) {
    Vec3<double> p[4];
    if (!RectPoints(p)) return;
    for (int k = 0; k < 4; ++k) {
        if (dashed)
            vp.DRAW_LINE_DASH(p[k], p[(k + 1) % 4], c_rect_dash_pix, c_rect_dash_pix, c);
        else
            vp.DRAW_LINE(p[k], p[(k + 1) % 4], c);
    }
}

void RectTool::DrawHelpers(BaseViewport<double>& vp, bool dims) {
    CSys<double> f;
    if (!IsPhased() || !CalcToolRCSys(f)) return;
    Hnd const* const piv = PivotHnd();
    int const mode = Mode();

    // 1. The anchor corner's mark: a small triangle pointing into the rectangle.
    Hnd const* const a = m_anchorCorn >= 0 && m_anchorCorn < 4 ? SlotHnd(m_anchorCorn) : nullptr;
    if (a != nullptr && piv != nullptr) {
        Vec3<double> const& ap = a->m_pos;
        // Guide lengths are given in pixels and multiplied by the size of a pixel at the guide's
        // own position. At 0.01 units per pixel the triangle's legs are 0.12 long at any zoom.
        double const px = RectToolPixAt(vp, ap);
        Vec3<double> const d = piv->m_pos - ap;
        double const ai = RectToolSideSign(d, f.i) * px;
        double const bj = RectToolSideSign(d, f.j) * px;
        Vec3<double> const p1 = ap + f.i * (c_rect_anchor_mark_pix * ai);
        Vec3<double> const p2 = ap + f.j * (c_rect_anchor_mark_pix * bj);
        vp.DRAW_LINE(ap, p1, e_ColPressed);
        vp.DRAW_LINE(ap, p2, e_ColPressed);
        vp.DRAW_LINE(p1, p2, e_ColPressed);
    }

    // 2. The dimensions (only a scene viewport writes them).
    Viewport* const sv = dynamic_cast<Viewport*>(&vp);
    if (dims && sv != nullptr) {
        Ucs const* const ucs = WorkUcsM();
        bool const side = ucs != nullptr && vp.IsUcsSide(ucs->m_cs);
        Hnd const* const c0 = SlotHnd(e_Corn0);
        Hnd const* const c1 = SlotHnd(e_Corn1);
        Hnd const* const c2 = SlotHnd(e_Corn2);
        Hnd const* const e2 = SlotHnd(e_Edg2);
        Hnd const* const e3 = SlotHnd(e_Edg3);
        if (!side && c0 != nullptr && c1 != nullptr && e2 != nullptr && e3 != nullptr) {
            sv->DRAW_DISTANCE(c0->m_pos, c1->m_pos, &e2->m_pos);
            // Without a corner 2 handle, the far end of the height dimension is computed from
            // corner 1 and the signed height.
            if (mode == e_ModeRot)
                sv->DRAW_DISTANCE(c1->m_pos, c1->m_pos + f.j * (SignY() * SizeY()), &e3->m_pos);
            else if (c2 != nullptr)
                sv->DRAW_DISTANCE(c1->m_pos, c2->m_pos, &e3->m_pos);
        }
        Hnd const* const depth = m_depthHnd.m_obj;
        if (depth != nullptr && piv != nullptr)
            sv->DRAW_DISTANCE(piv->m_pos, depth->m_pos, nullptr);
    }

    // 3. The orientation arrows, pointing away from the two sides the shape's X runs between.
    int const orient = TagC(e_OrientHV).Int();
    if (orient == -1) return;
    Hnd const* const c0 = SlotHnd(e_Corn0);
    Hnd const* const c1 = SlotHnd(e_Corn1);
    Hnd const* const c3 = SlotHnd(e_Corn3);
    Hnd const* const e[4] = {SlotHnd(e_Edg0), SlotHnd(e_Edg1), SlotHnd(e_Edg2), SlotHnd(e_Edg3)};
    if (c0 == nullptr || c1 == nullptr || !e[0] || !e[1] || !e[2] || !e[3]) return;
    BRay<double> rays[2];
    if (orient == 0) {
        Vec3<double> const d = (c1->m_pos - c0->m_pos).Unit();
        rays[0] = BRay<double>(e[1]->m_pos, d);
        rays[1] = BRay<double>(e[3]->m_pos, -d);
    } else if (mode != e_ModeRot && c3 != nullptr) {
        Vec3<double> const d = (c3->m_pos - c0->m_pos).Unit();
        rays[0] = BRay<double>(e[2]->m_pos, d);
        rays[1] = BRay<double>(e[0]->m_pos, -d);
    } else {
        Vec3<double> const d = (e[2]->m_pos - e[0]->m_pos).Unit();
        rays[0] = BRay<double>(e[2]->m_pos, d);
        rays[1] = BRay<double>(e[0]->m_pos, -d);
    }
    Ucs const* const ucs = WorkUcsM();
    Vec3<double> const n = ucs != nullptr ? ucs->m_cs.k : f.k;

    // 4. The step count: how many steps the stepped side holds.
    char text[48] = "";
    double const step = StepDist();
    bool showCount = false;
    if (StepOn() != 0 && step > 0.0 && std::isfinite(step)) {
        // Counts to the nearest whole step: a side of 2.4 with a step of 0.5 gives 4.8 and shows
        // as "s 5".
        double const m = std::floor((orient == 0 ? SizeX() : SizeY()) / step + 0.5);
        // A count beyond what a text can hold says nothing; it is left out.
        if (std::isfinite(m) && std::fabs(m) < 1e15) {
            std::snprintf(text, sizeof text, "s %lld", static_cast<long long>(m));
            showCount = true;
        }
    }
    for (BRay<double> const& r : rays) {
        double const px = RectToolPixAt(vp, r.origin);
        // The arrow starts clear of the edge handle. At 0.01 units per pixel it begins 0.8 from
        // the edge and is 0.2 long, and the count stands 0.35 from its start, beyond the tip.
        Vec3<double> const o = r.origin + r.direction * (c_rect_arrow_gap_pix * px);
        vp.DRAW_ARROW(BRay<double>(o, r.direction * (c_rect_arrow_len_pix * px)), n,
                      c_rect_arrow_head_pix, c_rect_arrow_width_pix, e_ColLabel);
        if (showCount)
            vp.DRAW_TEXT_SCR(o + r.direction * (c_rect_step_text_pix * px), text, e_ColLabel,
                             e_Cage9MidMinY);
    }
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterRectToolCells() {
    // Both classes are registered together, because a RectTool creates a RectCorn as the value of
    // its "Corn" tag.
    RegisterCellClass<RectTool>();
    RegisterCellClass<RectCorn>();
}
