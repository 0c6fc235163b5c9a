#include "scene/Buttons.h"

#include "cell/ValueCells.h"
#include "mesh/polys/BEvent.h"
#include "scene/BTool.h"

template <class T>
void BoolBut<T>::Press() {
    BTag* t = this->TagM();
    if (t == nullptr) return;
    Cell* v = t->GetM();
    if (v == nullptr || v->CellSKey() != BoolCell::c_skey) return;
    bool& b = static_cast<BoolCell*>(t->GetDirt())->ValM();
    b = !b;
}

template <class T>
bool BoolBut<T>::IsOn() const {
    BTag* t = this->TagM();
    if (t == nullptr) return false;
    Cell const* v = t->Get();
    return v != nullptr && v->CellSKey() == BoolCell::c_skey &&
           static_cast<BoolCell const*>(v)->Val();
}

template class But<double>;
template class ChoiceBut<double>;
template class BoolBut<double>;
template class ButGroup<double>;

template <class Tool>
bool Buttons<Tool>::IsShown() const {
    BTag const* t = static_cast<BTag const*>(m_show.GetObj());
    if (t == nullptr) return true;
    Cell const* v = t->Get();
    if (v == nullptr || v->CellSKey() != BoolCell::c_skey) return true;
    return static_cast<BoolCell const*>(v)->Val();
}

template <class Tool>
But<double>* Buttons<Tool>::HitBut(BEvent const& event) const {
    if (!IsShown()) return nullptr;
    Vec2<double> const pix = event.EventPix();
    for (int g = 0; g < m_groups.Length(); ++g) {
        ButGroup<double> const* grp = m_groups[g];
        if (grp == nullptr || !grp->m_enabled) continue;
        if (But<double>* b = grp->HitBut(pix)) return b;
    }
    return nullptr;
}

template <class Tool>
int Buttons<Tool>::MouseDown(BEvent& event) {
    But<double>* b = HitBut(event);
    if (b == nullptr) return 0;
    b->Press();
    m_held = true;
    m_heldBut = b;
    return 1;
}

template <class Tool>
int Buttons<Tool>::MouseHover(BEvent& event) {
    m_hoverBut = HitBut(event);
    return 0;
}

template <class Tool>
void Buttons<Tool>::Draw(BaseViewport<double>& vp) const {
    if (!IsShown()) return;
    But<double> const* hover = m_hoverBut.GetObj();
    for (int g = 0; g < m_groups.Length(); ++g) {
        ButGroup<double> const* grp = m_groups[g];
        if (grp == nullptr || !grp->m_enabled) continue;
        for (int j = 0; j < grp->m_buts.Length(); ++j) {
            But<double> const* b = grp->m_buts[j];
            if (b == nullptr) continue;
            double const x0 = grp->m_origin.x + b->m_pos.x * c_but_w;
            double const y0 = grp->m_origin.y + b->m_pos.y * c_but_h;
            Vec2<double> const p0(x0, y0), p1(x0 + c_but_w, y0), p2(x0 + c_but_w, y0 + c_but_h),
                p3(x0, y0 + c_but_h);
            e_Col const c = b->IsOn() ? e_ColGesture : e_ColGuide;
            vp.DRAW_LINE_PIX(p0, p1, c);
            vp.DRAW_LINE_PIX(p1, p2, c);
            vp.DRAW_LINE_PIX(p2, p3, c);
            vp.DRAW_LINE_PIX(p3, p0, c);
            if (b == hover) vp.DRAW_LINE_PIX(p0, p2, c);
        }
    }
}

template class Buttons<BTool>;
