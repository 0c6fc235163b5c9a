// What every refresh of a phased chain tool rebuilds besides the points: the closing of the
// chain when its ends meet, the constraints of the point handles, the button states, the width
// handle, the four tangent handles and the preview curve.

#include "tool/construct/NetTool.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/Points.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/Hnd.h"
#include "scene/UcsBut.h"
#include "tool/ConstrKinds.h"

#include <numbers>

namespace {

// The point store of every chain tool's preview curve: made on first use, kept for the
// module's life (the curves keep free control points, so it stays empty).
Points<double> const& NetToolPreviewStore() {
    static Points<double> const store;
    return store;
}

void NetToolShowBut(SSlave<UcsBut> const& but, bool shown) {
    if (UcsBut* const b = but.GetObj()) b->m_shown = shown;
}

} // namespace

int NetTool::AutoLockOpt() {
    return g_opt.m_obj != nullptr ? static_cast<int>(g_opt.m_obj->Number(Opt::e_AutoLock)) : 0;
}

int NetTool::SnapCornerOpt() {
    SnapOpt const* const so =
        g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
    return so != nullptr ? so->IntAt(SnapOpt::e_Corner) : 0;
}

void NetTool::RefreshLockHndsContr() {
    bool const lockable = IsLockable();
    bool const autoLock = AutoLockOpt() != 0;
    if (autoLock && !IsLocked() && lockable) SetIntDirt(e_Locked, 1);
    if (TagM(e_Locked).IsDirty()) TagM(e_Locked).Refresh();
    // A locked chain whose last point lies on the first drops that duplicate and closes over P0.
    if (IsLocked() && lockable) {
        PointsDirtSynap()->DeleteLastDirt();
        ResetEmptyHnds();
    }
    int const n = PntCount();
    if (n >= 2) {
        bool const locked = IsLocked();
        for (int i = 0; i < n; ++i) {
            Hnd* const h = PntHnd(i);
            if (h == nullptr) continue;
            // A constraint that already ties the handle to the same neighbours stays: the
            // same constraint made anew would only cost an allocation per point and refresh.
            Constr const* const old = h->ConstrC();
            if (locked || (i > 0 && i < n - 1)) {
                Hnd* const prev = PntHnd((i - 1 + n) % n);
                Hnd* const next = PntHnd((i + 1) % n);
                if (old != nullptr && old->CellSKey() == ChainUcsConstr::c_skey &&
                    old->Prev().GetObj() == prev && old->Next().GetObj() == next)
                    continue;
                h->SetConstr(new ChainUcsConstr(SSlave<Hnd>(prev), SSlave<Hnd>(next)));
            } else {
                Hnd* const pivot = PntHnd(i == 0 ? 1 : n - 2);
                if (old != nullptr && old->CellSKey() == PivConstr::c_skey &&
                    old->PivotHnd().GetObj() == pivot)
                    continue;
                h->SetConstr(new PivConstr(SSlave<Hnd>(pivot)));
            }
        }
    }
    if (UcsBut* const lock = m_butLock.GetObj()) {
        lock->m_shown = IsLocked() || (!autoLock && lockable);
        if (lock->m_shown && n > 0) lock->SetHnd(SSlave<Hnd>(PntHnd(0)));
    }
    NetToolShowBut(m_butStart, !lockable && n >= 2);
    NetToolShowBut(m_butEnd, !lockable && n >= 2);
}

double NetTool::WidthVal() const {
    DblCell const* const c = dynamic_cast<DblCell const*>(TagC(e_Width).Get());
    return c != nullptr ? c->Val() : 0.0;
}

void NetTool::RefreshWidthHnd() {
    if (!TagC(e_Width).IsData() || !TagC(e_Side).IsData()) return;
    if (m_widthHnd.m_obj == nullptr) {
        m_widthHnd.m_obj = new CsHnd(Vec3<double>(0, 0, 0), this, CsHnd::f_GripOnly, 0);
        AddHnd(*m_widthHnd.m_obj);
    }
    Hnd* const h = m_widthHnd.m_obj;
    int const n = PntCount();
    h->SetEnabled(n > 1);
    if (n < 2 || !h->IsEnabled()) return;
    Vec3<double> const h0 = HndPos(0);
    Vec3<double> const h1 = HndPos(1);
    CSys<double> f;
    f.Alloc2PntIKport(h0, h1, WorkCSys().k);
    Vec3<double> const mid = (h0 + h1) * 0.5;
    double const w = WidthVal();
    switch (IntTag(e_Side)) {
    case e_SideLeft:
        h->m_pos = mid + f.j * w;
        break;
    case e_SideRight:
        h->m_pos = mid - f.j * w;
        break;
    case e_SideCentre:
        h->m_pos = mid + f.j * (w / 2.0);
        break;
    default:
        break;
    }
}

void NetTool::RefreshTangentHnds() {
    if (TagM(e_Tangent).IsDirty()) {
        TagM(e_Tangent).Refresh();
        int const n = PntCount();
        if (IntTag(e_Tangent) == 0 || n < 2 || IsLocked()) {
            *TagM(e_Tangent).IntM() = 0;
            m_tangentHnds.Reset();
            ResetEmptyHnds();
            for (int i = 0; i < n; ++i)
                if (Hnd* h = PntHnd(i)) h->Enable();
        } else {
            if (m_tangentHnds.Length() == 0) {
                for (int t = 0; t < 4; ++t) {
                    CsHnd* const h = new CsHnd(Vec3<double>(0, 0, 0), this, 0, 0);
                    m_tangentHnds.m_items =
                        MoveItemToCont<Hnd>(m_tangentHnds.m_items, m_tangentHnds.m_count,
                                            m_tangentHnds.m_capacity, h, 4);
                    AddHnd(*h);
                    h->SetConstr(new PivConstr(SSlave<Hnd>(PntHnd(t < 2 ? 0 : n - 1))));
                }
                CSys<double> const& w = WorkCSys();
                Vec3<double> v = (HndPos(0) - HndPos(1)) * c_tangent_reach;
                w.RotateVectorACW(v, std::numbers::pi / 2.0);
                m_tangentHnds[0]->m_pos = HndPos(0) + v;
                m_tangentHnds[1]->m_pos = HndPos(0) - v;
                Vec3<double> ve = (HndPos(n - 1) - HndPos(n - 2)) * c_tangent_reach;
                w.RotateVectorACW(ve, std::numbers::pi / 2.0);
                m_tangentHnds[2]->m_pos = HndPos(n - 1) + ve;
                m_tangentHnds[3]->m_pos = HndPos(n - 1) - ve;
            } else {
                for (int t = 0; t < m_tangentHnds.Length(); ++t)
                    if (Hnd* h = m_tangentHnds[t]) h->Enable();
            }
            // While tangents are on only the tangent handles can be dragged.
            for (int i = 0; i < n; ++i)
                if (Hnd* h = PntHnd(i)) h->Disable();
        }
    }
    NetToolShowBut(m_butTan, !(IsLockable() || IsLocked()));
}

void NetTool::RefreshAddCur() {
    m_previewCur.ResetObj();
    Pts3 pos;
    DynamicArray<double> vals;
    if (!ExportChain(pos, &vals, nullptr, nullptr)) return;
    if (LineTypeVal() == e_LineSpline)
        m_previewCur.m_obj =
            NurbsCurve<double>::CreateSpl(NetToolPreviewStore(), pos, IsLocked(), SmoothEndsVal());
    else
        m_previewCur.m_obj = NurbsCurve<double>::CreateLine(NetToolPreviewStore(), pos, IsLocked());
}
