#include "scene/Buttons.h"

#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/ValueCells.h"
#include "mesh/polys/BEvent.h"
#include "options/GlobalOpt.h"
#include "scene/BTool.h"
#include "scene/Choice.h"

#include <climits>

namespace {

// Whether p lies in the box, edges included.
bool ButsIsInside(BBox2D<double> const& b, Vec2<double> const& p) {
    return b.min.x <= p.x && p.x <= b.max.x && b.min.y <= p.y && p.y <= b.max.y;
}

// The edited tag of a button; null once it is gone.
BTag* ButsTag(SSlave<Cell> const& ref) {
    return static_cast<BTag*>(ref.GetObj());
}

// The non-negative remainder of v by n (n > 0), whatever the sign of v.
int ButsModulo(long long v, int n) {
    long long const r = v % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// Hover highlight: the frame grows by this many pixels on every side.
constexpr double k_hover_grow_pix = 2.1;

} // namespace

SSlave<Cell> SendButMessage(Cell* recv, unsigned long long key) {
    if (recv == nullptr || key == 0) return SSlave<Cell>();
    Cell* msg = Cell::CreateBySKey(key);
    if (msg == nullptr) return SSlave<Cell>();
    SSlave<Cell> reply = recv->Processing(*msg);
    delete msg;
    return reply;
}

// ---- But ---------------------------------------------------------------------------------------

template <class T>
But<T>::But(char const* name, Vec2<int> const& pos, Vec2<int> const& size) : m_name(name) {
    m_cellBox.Set2Pnt(pos, pos + size);
}

template <class T>
bool But<T>::IsEnabled() const {
    if (m_enabled == 0) return false;
    Cell* recv = m_enabledRecv.GetObj();
    if (recv == nullptr || m_enabledKey == 0) return true;
    // The reply is tested before the query cell goes, in case it refers to the query.
    Cell* msg = Cell::CreateBySKey(m_enabledKey);
    if (msg == nullptr) return false;
    bool const on = recv->Processing(*msg).GetObj() != nullptr;
    delete msg;
    return on;
}

template <class T>
void But<T>::AllocEnabledCallback(SSlave<Cell> const& recv, unsigned long long key) {
    m_enabledRecv = recv;
    m_enabledKey = key;
}

template <class T>
bool But<T>::CalcBox(BBox2D<T>& out, BBox2D<T> const& grp, ButSize<T> const& s) const {
    if (!IsEnabled()) return false;
    out.min.x = grp.min.x + (m_cellBox.min.x - m_origin.x) * s.cell + s.gap;
    out.min.y = grp.min.y + (m_cellBox.min.y - m_origin.y) * s.cell + s.gap;
    out.max.x = grp.min.x + (m_cellBox.max.x - m_origin.x) * s.cell - s.gap;
    out.max.y = grp.min.y + (m_cellBox.max.y - m_origin.y) * s.cell - s.gap;
    out.valid = true;
    return true;
}

template <class T>
void But<T>::Draw(BaseViewport<double>& vp, BBox2D<T> const& grp, ButSize<T> const& s) {
    BBox2D<T> b;
    if (!CalcBox(b, grp, s)) return;
    if (m_hovered != 0) {
        T const g = T(k_hover_grow_pix * vp.PixSize());
        b.min = b.min - Vec2<T>(g, g);
        b.max = b.max + Vec2<T>(g, g);
    }
    e_Col const c = m_pressed != 0 ? e_ColPressed : (CalcState() ? e_ColGesture : e_ColGuide);
    vp.DRAW_FRAME_SCR(b, c);
    char const* name = Name();
    if (name == nullptr || name[0] == '%') return;
    vp.DRAW_TEXT_VPT(b.CalcCagePnt(e_Cage9Centre), name, c, e_Cage9Centre);
}

template <class T>
bool But<T>::MouseHover(BEvent const& ev, BBox2D<T> const& grp, ButSize<T> const& s) {
    BBox2D<T> b;
    if (!CalcBox(b, grp, s) || !ButsIsInside(b, ev.EventVpt())) return false;
    m_hovered = 1;
    return true;
}

template <class T>
bool But<T>::MouseDown(BEvent const& ev, BBox2D<T> const& grp, ButSize<T> const& s) {
    BBox2D<T> b;
    if (!CalcBox(b, grp, s) || !ButsIsInside(b, ev.DownVpt())) return false;
    m_pressed = 1;
    Act();
    return true;
}

// ---- Button kinds ------------------------------------------------------------------------------

template <class T>
bool BoolBut<T>::CalcState() const {
    BTag const* t = ButsTag(m_tag);
    if (t == nullptr) return false;
    Cell const* v = t->Get();
    if (v != nullptr && v->CellSKey() == BoolCell::c_skey)
        return static_cast<BoolCell const*>(v)->Val();
    return t->Int() != 0;
}

template <class T>
void BoolBut<T>::Act() {
    BTag* t = ButsTag(m_tag);
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    if (v == nullptr) return;
    if (v->CellSKey() == BoolCell::c_skey) {
        bool& b = static_cast<BoolCell*>(t->GetDirt())->ValM();
        b = !b;
    } else if (v->CellSKey() == IntCell::c_skey) {
        int& n = static_cast<IntCell*>(t->GetDirt())->ValM();
        n = n == 0 ? 1 : 0;
    }
}

template <class T>
bool ChoiceBut<T>::CalcState() const {
    BTag const* t = ButsTag(m_tag);
    return t != nullptr && this->IsEnabled() && t->Int() == m_value;
}

template <class T>
void ChoiceBut<T>::Act() {
    BTag* t = ButsTag(m_tag);
    if (t != nullptr && t->Int() != m_value)
        if (int* v = t->IntDirt()) *v = m_value;
}

template <class T>
void ChoiceOffBut<T>::Act() {
    BTag* t = ButsTag(this->m_tag);
    if (t == nullptr) return;
    int const next = t->Int() == this->m_value ? m_off : this->m_value;
    if (int* v = t->IntDirt()) *v = next;
}

template <class T>
void PopChoiceBut<T>::Act() {
    BTag* t = ButsTag(m_tag);
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    // Only an enumeration knows how many values there are to step through; a tag of any other
    // kind is left as it is.
    if (v == nullptr || !v->IsInherited(EnumICell::c_skey)) return;
    int const cnt = static_cast<EnumICell const*>(v)->Cnt();
    if (cnt <= 0) return;
    int const next = ButsModulo(static_cast<long long>(t->Int()) + 1, cnt);
    if (int* slot = t->IntDirt()) *slot = next;
}

template <class T>
char const* PopChoiceBut<T>::Name() const {
    BTag const* t = ButsTag(m_tag);
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    if (v == nullptr || !v->IsInherited(EnumICell::c_skey)) return nullptr;
    return static_cast<EnumICell const*>(v)->Name();
}

template <class T>
char const* PAxisBut<T>::AxisName(int axis) {
    static char const* const k_names[6] = {"Right", "Top", "Front", "Left", "Bottom", "Back"};
    return axis >= 0 && axis < 6 ? k_names[axis] : nullptr;
}

template <class T>
bool PAxisBut<T>::IsSameAxis(int stored, int v) {
    // The stored value comes from the options file: reduced to 0 to 7 whatever its sign, and
    // 6 and 7 (no axis) never match.
    int const d = ButsModulo(stored, 8);
    return d <= 5 && v >= 0 && v <= 5 && d % 3 == v % 3;
}

template <class T>
void PAxisBut<T>::Draw(BaseViewport<double>& vp, BBox2D<T> const& grp, ButSize<T> const& s) {
    int const v = vp.PAxis();
    if (v < 0 || v > 5) return;
    BTag const* t = ButsTag(m_tag);
    int const stored = t != nullptr ? t->Int() : 0;
    m_state = t != nullptr && IsSameAxis(stored, v);
    this->m_name.SetString(m_state ? AxisName(ButsModulo(stored, 8)) : "Set");
    But<T>::Draw(vp, grp, s);
}

template <class T>
bool PAxisBut<T>::MouseDown(BEvent const& ev, BBox2D<T> const& grp, ButSize<T> const& s) {
    int const axis = ev.PAxis();
    if (axis < 0 || axis > 5) return false;
    if (!But<T>::MouseDown(ev, grp, s)) return false;
    if (BTag* t = ButsTag(m_tag))
        if (int* slot = t->IntDirt()) *slot = axis;
    return true;
}

template <class T>
bool MsgBut<T>::CalcState() const {
    return SendButMessage(m_stateRecv.GetObj(), m_stateKey).GetObj() != nullptr;
}

template <class T>
bool MsgBut<T>::MouseHover(BEvent const& ev, BBox2D<T> const& grp, ButSize<T> const& s) {
    if (!But<T>::MouseHover(ev, grp, s)) return false;
    SendButMessage(m_hoverRecv.GetObj(), m_hoverKey);
    return true;
}

template <class T>
void MsgBut<T>::Act() {
    SendButMessage(m_clickRecv.GetObj(), m_clickKey);
}

template class But<double>;
template class BoolBut<double>;
template class ChoiceBut<double>;
template class ChoiceOffBut<double>;
template class PopChoiceBut<double>;
template class PAxisBut<double>;
template class MsgBut<double>;

// ---- ButGroup ----------------------------------------------------------------------------------

template <class T>
SSlave<But<T>> ButGroup<T>::AddBut(But<T>* but) {
    this->m_items = MoveItemToCont<But<T>>(this->m_items, this->m_count, this->m_capacity, but, 4);
    return SSlave<But<T>>(but);
}

template <class T>
bool ButGroup<T>::IsEnabled() const {
    if (m_enabled == 0) return false;
    Tag const* t = m_enabledTag.GetObj();
    return t == nullptr || t->Int() > 0;
}

template <class T>
bool ButGroup<T>::IsDisabled() const {
    if (m_enabled == 0) return true;
    Tag const* t = m_enabledTag.GetObj();
    return t != nullptr && t->Int() == 0;
}

template <class T>
template <class Tl>
bool ButGroup<T>::CalcVptBox(BBox2D<T>& out, BaseViewport<double> const& vp, SSlave<Tl> const& tool,
                             ButSize<T> const& s) {
    if (this->Length() == 0) return false;
    BBox2D<double> base;
    switch (m_type) {
    case e_ButGrpVpt:
        base = vp.Box();
        break;
    case e_ButGrpTool: {
        Tl* t = tool.GetObj();
        if (t == nullptr || !t->CalcVptBoxDefer(base, vp)) return false;
        break;
    }
    case e_ButGrpOwner: {
        // The object that holds the tool in one of its tags: the owner of the tool's tag.
        Tl* t = tool.GetObj();
        Cell* tag = t != nullptr && t->IsParent() ? t->ParentM() : nullptr;
        Cell* owner = tag != nullptr && tag->IsParent() ? tag->ParentM() : nullptr;
        if (owner == nullptr || !owner->IsInherited(Choice::c_skey)) return false;
        if (!static_cast<Choice*>(owner)->CalcVptBox(base, vp)) return false;
        break;
    }
    default:
        return false;
    }
    if (!base.valid) return false;
    BBox2D<int> u;
    u.min = Vec2<int>(INT_MAX, INT_MAX);
    u.max = Vec2<int>(-INT_MAX, -INT_MAX);
    for (int k = 0; k < this->Length(); ++k) {
        But<T>* b = (*this)[k];
        if (b != nullptr && b->IsEnabled()) u.AddBBox(b->m_cellBox);
    }
    for (int k = 0; k < this->Length(); ++k) {
        But<T>* b = (*this)[k];
        if (b != nullptr && b->IsEnabled()) b->m_origin = u.min;
    }
    // In double: the empty box's extent does not fit an int. With no enabled button the
    // extent is negative and the group box inverted, so nothing is drawn or hit.
    Vec2<T> const ext(T((double(u.max.x) - double(u.min.x)) * s.cell),
                      T((double(u.max.y) - double(u.min.y)) * s.cell));
    double const px = vp.PixSize();
    Vec2<double> const p =
        base.CalcCagePnt(m_anchor) + Vec2<double>(m_offset.x * px, m_offset.y * px);
    out.Set2Pnt(Vec2<T>(T(p.x), T(p.y)), Vec2<T>(T(p.x), T(p.y)));
    out.ExpandPivot(ext, m_pivot);
    return true;
}

template <class T>
template <class Tl>
void ButGroup<T>::Draw(BaseViewport<double>& vp, SSlave<Tl> const& tool, ButSize<T> const& s) {
    if (IsDisabled()) return;
    BBox2D<T> box;
    if (!CalcVptBox(box, vp, tool, s)) return;
    for (int k = 0; k < this->Length(); ++k)
        if (But<T>* b = (*this)[k]) b->Draw(vp, box, s);
}

template <class T>
template <class Tl>
int ButGroup<T>::MouseHit(BEvent const& ev, SSlave<Tl> const& tool, ButSize<T> const& s,
                          bool down) {
    BaseViewport<double> const* vp = ev.VptC();
    BBox2D<T> box;
    Vec2<double> const& at = down ? ev.DownVpt() : ev.EventVpt();
    if (vp == nullptr || !CalcVptBox(box, *vp, tool, s) || !ButsIsInside(box, at)) return 0;
    for (int k = 0; k < this->Length(); ++k) {
        But<T>* b = (*this)[k];
        if (b == nullptr) continue;
        if (down ? b->MouseDown(ev, box, s) : b->MouseHover(ev, box, s)) {
            (down ? m_pressed : m_hovered) = 1;
            return down ? 1 : 4;
        }
    }
    return 0;
}

template <class T>
template <class Tl>
int ButGroup<T>::MouseHover(BEvent const& ev, SSlave<Tl> const& tool, ButSize<T> const& s) {
    return MouseHit(ev, tool, s, false);
}

template <class T>
template <class Tl>
int ButGroup<T>::MouseDown(BEvent const& ev, SSlave<Tl> const& tool, ButSize<T> const& s) {
    return MouseHit(ev, tool, s, true);
}

template class ButGroup<double>;
// The member templates over both tool kinds, for callers outside this file: an optimised build
// may inline every use below and emit no copy of its own.
#define VEMRO_BUT_GROUP_TOOL_INST(Tl)                                                              \
    template bool ButGroup<double>::CalcVptBox<Tl>(BBox2D<double>&, BaseViewport<double> const&,   \
                                                   SSlave<Tl> const&, ButSize<double> const&);     \
    template void ButGroup<double>::Draw<Tl>(BaseViewport<double>&, SSlave<Tl> const&,             \
                                             ButSize<double> const&);                              \
    template int ButGroup<double>::MouseHover<Tl>(BEvent const&, SSlave<Tl> const&,                \
                                                  ButSize<double> const&);                         \
    template int ButGroup<double>::MouseDown<Tl>(BEvent const&, SSlave<Tl> const&,                 \
                                                 ButSize<double> const&);
VEMRO_BUT_GROUP_TOOL_INST(Tool)
VEMRO_BUT_GROUP_TOOL_INST(BTool)
#undef VEMRO_BUT_GROUP_TOOL_INST

// ---- Buttons -----------------------------------------------------------------------------------

template <class Tl>
Buttons<Tl>::Buttons(SSlave<Tl> const& tool, SSlave<Tag> const& optTag)
    : m_tool(tool), m_optTag(optTag) {
    AllocScrButtons();
}

template <class Tl>
int Buttons<Tl>::OptInt(int e, int def) const {
    Tag const* t = m_optTag.GetObj();
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    if (v == nullptr || !v->IsInherited(ButtonsOpt::c_skey)) return def;
    HCell const* set = static_cast<HCell const*>(v);
    return e < set->TagCount() ? set->TagC(e).Int() : def;
}

template <class Tl>
ButSize<double> Buttons<Tl>::CalcSize(double pixSize) const {
    ButSize<double> s;
    s.cell = OptInt(ButtonsOpt::e_ButSizePix, c_size_pix_default) * pixSize;
    s.gap = OptInt(ButtonsOpt::e_ButGapPix, c_gap_pix_default) * pixSize;
    return s;
}

template <class Tl>
void Buttons<Tl>::AllocScrButtons() {
    m_groups.Reset();
    m_hovered = m_pressed = 0;
    // The default groups show, hide or freeze with "ButEnabled" of the buttons options.
    SSlave<Tag> enabledTag;
    if (Tag* t = m_optTag.GetObj()) {
        Cell* v = t->GetM();
        if (v != nullptr && v->IsInherited(ButtonsOpt::c_skey)) {
            HCell* set = static_cast<HCell*>(v);
            if (set->TagCount() > ButtonsOpt::e_ButEnabled &&
                set->TagM(ButtonsOpt::e_ButEnabled).IsTag())
                enabledTag = static_cast<Tag&>(set->TagM(ButtonsOpt::e_ButEnabled));
        }
    }
    ButGroup<double>& right = AddGrpM(e_ButGrpVpt, e_Cage9MidMaxX, e_Cage9MidMaxX, {0, 0});
    ButGroup<double>& corner = AddGrpM(e_ButGrpVpt, e_Cage9MaxMin, e_Cage9MaxMin, {0, 20});
    ButGroup<double>& bottom = AddGrpM(e_ButGrpVpt, e_Cage9MidMinY, e_Cage9MidMinY, {0, 20});
    right.m_enabledTag = corner.m_enabledTag = bottom.m_enabledTag = enabledTag;
    m_right = SSlave<ButGroup<double>>(&right);
    m_corner = SSlave<ButGroup<double>>(&corner);
    m_bottom = SSlave<ButGroup<double>>(&bottom);
}

template <class Tl>
ButGroup<double>& Buttons<Tl>::AddGrpM(e_ButGrpType type, e_Cage9 anchor, e_Cage9 pivot,
                                       Vec2<int> const& offset) {
    auto* g = new ButGroup<double>(type, anchor, pivot, offset);
    m_groups.m_items = MoveItemToCont<ButGroup<double>>(m_groups.m_items, m_groups.m_count,
                                                        m_groups.m_capacity, g, 4);
    return *g;
}

template <class Tl>
void Buttons<Tl>::Draw(BaseViewport<double>& vp) {
    ButSize<double> const s = CalcSize(vp.PixSize());
    for (int g = 0; g < m_groups.Length(); ++g)
        if (ButGroup<double>* grp = m_groups[g]) grp->Draw(vp, m_tool, s);
}

template <class Tl>
void Buttons<Tl>::ClearBytes(bool pressed) {
    (pressed ? m_pressed : m_hovered) = 0;
    for (int g = 0; g < m_groups.Length(); ++g) {
        ButGroup<double>* grp = m_groups[g];
        if (grp == nullptr) continue;
        (pressed ? grp->m_pressed : grp->m_hovered) = 0;
        for (int k = 0; k < grp->Length(); ++k)
            if (But<double>* b = (*grp)[k]) (pressed ? b->m_pressed : b->m_hovered) = 0;
    }
}

template <class Tl>
int Buttons<Tl>::MouseGroups(BEvent const& ev, bool down) {
    ButSize<double> const s = CalcSize(ev.PixSize());
    for (int g = 0; g < m_groups.Length(); ++g) {
        ButGroup<double>* grp = m_groups[g];
        if (grp == nullptr || !grp->IsEnabled()) continue;
        if ((down ? grp->MouseDown(ev, m_tool, s) : grp->MouseHover(ev, m_tool, s)) != 0) {
            (down ? m_pressed : m_hovered) = 1;
            return down ? 1 : 4;
        }
    }
    return 0;
}

template <class Tl>
int Buttons<Tl>::MouseHover(BEvent const& ev) {
    UnHover();
    return MouseGroups(ev, false);
}

template <class Tl>
int Buttons<Tl>::MouseDown(BEvent const& ev) {
    return MouseGroups(ev, true);
}

template class Buttons<Tool>;
template class Buttons<BTool>;
