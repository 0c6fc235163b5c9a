// The services through which the rest of the system treats a curve like any other element:
// rectangle and lasso selection, picks, drawing of its edges, dots and knots, and the small
// questions about one edge. Almost all of them forward to the segment of the addressed edge.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/PlanarPolygon.h"
#include "base/Range.h"
#include "geom/curve/BaseCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Event.h"
#include "geom/elem/GeomPick.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/SegDraw.h"

// ---- Selection ---------------------------------------------------------------------------------

namespace {

template <class T>
void AppendPick(Container<EventPick<T>>& picks, EventPick<T>* pick, int step) {
    picks.m_items =
        MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity, pick, step > 0 ? step : 1);
}

} // namespace

template <class T>
template <class Inside>
void BaseCurve<T>::CalcSnapSel(Container<EventPick<T>>& picks, Event<T> const& event,
                               f_SnapMask mask, int item, Inside const& inside) const {
    if (!event.EventBoxVpt().valid) return;
    Container<BaseSegment<T>> const& segs = Seg();
    int const n = segs.Length();
    if (n <= 0) return;
    Vec3<T> const none(T(0), T(0), T(0));
    Vec2<T> v;
    if ((mask & f_CurSnapCp) != 0) {
        int const step = CalcPRefCount();
        bool any = false;
        PntTopo t;
        do {
            Vec3<T> const p = PC(t).CalcCp();
            event.CalcPntVpt(v, p);
            if (inside(v)) {
                auto* const pick = new CurPick<T>(item, t.m_edg, t.m_pt, c_pick_unset<T>);
                AppendPick(picks, event.CalcGeomEventPick(pick, f_CurSnapCp, p, v, none), step);
                any = true;
            }
        } while (IterElemLpEdgPnt(t));
        if (any) return;
    }
    bool const wantEdg = (mask & f_CurSnapEdg) != 0;
    bool const wantElem = (mask & f_CurSnapElem) != 0;
    if (!wantEdg && !wantElem) return;
    bool allInside = true;
    for (int j = 0; j < n; ++j) {
        BaseSegment<T> const& s = *segs[j];
        bool in = true;
        int const tp = s.TpCount();
        for (int k = 0; k < tp && in; ++k) {
            Vec3<T> p;
            s.CalcPnt(p, s.FastIsoT(k));
            event.CalcPntVpt(v, p);
            in = inside(v);
        }
        if (in) {
            if (wantEdg) {
                Vec3<T> const c = (s.m_box.min + s.m_box.max) * T(0.5);
                event.CalcPntVpt(v, c);
                auto* const pick = new CurPick<T>(item, j, -1, c_pick_unset<T>);
                AppendPick(picks, event.CalcGeomEventPick(pick, f_CurSnapEdg, c, v, none), n);
            }
        } else {
            allInside = false;
            if (wantElem) return;
        }
    }
    if (allInside && wantElem) {
        Vec3<T> const c = (this->m_box.min + this->m_box.max) * T(0.5);
        event.CalcPntVpt(v, c);
        auto* const pick = new CurPick<T>(item, -1, -1, c_pick_unset<T>);
        AppendPick(picks, event.CalcGeomEventPick(pick, f_CurSnapElem, c, v, none), 1);
    }
}

template <class T>
void BaseCurve<T>::CalcSnapRect(Container<EventPick<T>>& picks, Event<T> const& event,
                                f_SnapMask mask, int item) const {
    BBox2D<T> const& box = event.EventBoxVpt();
    CalcSnapSel(picks, event, mask, item, [&box](Vec2<T> const& v) {
        return box.min.x <= v.x && v.x <= box.max.x && box.min.y <= v.y && v.y <= box.max.y;
    });
}

template <class T>
void BaseCurve<T>::CalcSnapLasso(Container<EventPick<T>>& picks, Event<T> const& event,
                                 f_SnapMask mask, int item) const {
    DynamicArray<Vec2<T>> const& lasso = event.EventLassoVpt();
    CalcSnapSel(picks, event, mask, item, [&lasso](Vec2<T> const& v) {
        return IsPntInPolygonFnc(v, lasso, T(0)) == e_InOutEdgeIn;
    });
}

// ---- Picks -------------------------------------------------------------------------------------

template <class T>
GeomPick<T>* BaseCurve<T>::CalcElemPick(int item) const {
    return new CurPick<T>(item, -1, -1, c_pick_unset<T>);
}

template <class T>
GeomPick<T>* BaseCurve<T>::CalcElemEdgPick(EdgTopo const& e) const {
    return new CurPick<T>(e.m_elem, e.m_edg, -1, c_pick_unset<T>);
}

// ---- Drawing -----------------------------------------------------------------------------------

template <class T>
void BaseCurve<T>::DrawDots(BaseViewport<T>& vpt, unsigned int spacing, e_DashDot style,
                            e_Col col) const {
    Container<BaseSegment<T>> const& segs = Seg();
    for (int k = 0; k < segs.Length(); ++k)
        segs[k]->DrawDots(vpt, spacing, style, col, nullptr, nullptr);
}

template <class T>
void BaseCurve<T>::DrawEdgDots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int spacing,
                               e_DashDot style, e_Col col, CSys<T> const* cs) const {
    Seg()[e.m_edg]->DrawDots(vpt, spacing, style, col, nullptr, cs);
}

template <class T>
void BaseCurve<T>::DrawCp(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                          CSys<T> const* cs) const {
    Container<BaseSegment<T>> const& segs = Seg();
    for (int k = 0; k < segs.Length(); ++k) segs[k]->DrawCp(vpt, brush, col, cs);
}

template <class T>
void BaseCurve<T>::DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                           CSys<T> const* cs) const {
    Seg()[e.m_edg]->Draw(vpt, col, label, cs);
}

namespace {

// The tangent ray of s at t, carried from the frame to world when one is given.
template <class T>
BRay<T> KnotRay(BaseSegment<T> const& s, T t, CSys<T> const* cs) {
    BRay<T> r;
    s.CalcTan(r, t);
    if (cs != nullptr) {
        Vec3<T> o;
        Vec3<T> d;
        cs->CalcPntCsToWorld(o, r.origin);
        cs->CalcVectorCsToWorld(d, r.direction);
        r.origin = o;
        r.direction = d;
    }
    return r;
}

} // namespace

template <class T>
void BaseCurve<T>::DrawEdgKnotsVal(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int offset,
                                   e_Col col, CSys<T> const* cs) const {
    BaseSegment<T> const& s = *Seg()[e.m_edg];
    if (s.IsLSEG()) return;
    BKnot<T> const* const knot = s.Knot();
    if (knot == nullptr) return;
    int const p = knot->Degree();
    int const L = knot->Count();
    // A periodic segment's last domain knot is its first one again.
    int const last = s.m_closed ? L - p - 2 : L - p - 1;
    for (int j = p; j <= last; ++j) {
        T const t = (*knot)[j];
        BRay<T> const r = KnotRay(s, t, cs);
        Vec3<T> pos;
        vpt.CalcEdgSidePos(pos, r, static_cast<int>(offset));
        vpt.DrawKnotVal(pos, static_cast<double>(t), col);
    }
}

template <class T>
void BaseCurve<T>::DrawKnot(BaseViewport<T>& vpt, KnotTopo<T> const& k, e_KnotDraw const& mode,
                            unsigned int size, e_Col col, CSys<T> const* cs) const {
    BaseSegment<T> const& s = *Seg()[k.m_edg];
    if (s.IsLSEG()) return;
    T t = k.m_t;
    if (k.m_knot >= 0) {
        BKnot<T> const* const knot = s.Knot();
        // A knot index outside the vector names no knot.
        if (knot == nullptr || k.m_knot >= knot->Count()) return;
        t = (*knot)[k.m_knot];
    }
    s.DrawKnotT(vpt, t, size, col, cs);
    if (mode != e_KnotDrawVal && mode != e_KnotDrawValPlus) return;
    BRay<T> const r = KnotRay(s, t, cs);
    Vec3<T> pos;
    vpt.CalcEdgSidePos(pos, r, 20);
    if (mode == e_KnotDrawVal)
        vpt.DrawKnotVal(pos, static_cast<double>(t), col);
    else
        vpt.DrawKnotValPlus(pos, static_cast<double>(t), col);
}

// ---- Edge questions ----------------------------------------------------------------------------

template <class T>
void BaseCurve<T>::CalcMid(Vec3<T>& out) const {
    BaseSegment<T> const& s = *Seg()[0];
    s.CalcPnt(out, s.MidT());
}

template <class T>
void BaseCurve<T>::CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const {
    BaseSegment<T> const& s = *Seg()[t.m_edg];
    s.CalcPnt(out, s.CalcNewtonIsoT(t.m_pt));
}

template <class T>
T BaseCurve<T>::CalcEdgIsoT(PntTopo const& t) const {
    return Seg()[t.m_edg]->Calc5IsoT(t.m_pt);
}

template <class T>
Range<T> BaseCurve<T>::CalcEdgRangeT(EdgTopo const& e) const {
    BaseSegment<T> const& s = *Seg()[e.m_edg];
    return Range<T>(s.StartT(), s.EndT());
}

template <class T>
bool BaseCurve<T>::CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const {
    BaseSegment<T> const& s = *Seg()[t.m_edg];
    s.CalcTan(out, s.Calc5IsoT(t.m_pt));
    return true;
}

template <class T>
void BaseCurve<T>::CalcEdgTan(BRay<T>& out, SurfEtp const& e, T t) const {
    BaseSegment<T> const& s = *Seg()[e.m_edg];
    if (e.m_orient == Orient()) {
        s.CalcTan(out, t);
        return;
    }
    s.CalcTan(out, s.EndT() - (t - s.StartT()));
    out.direction = -out.direction;
}

template <class T>
void BaseCurve<T>::CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const {
    Seg()[e.m_edg]->CalcTan(out, pos);
}

template <class T>
bool BaseCurve<T>::CalcEdgMidPerpIn(BRay<T>& out, EdgTopo const& e) const {
    BaseSegment<T> const& s = *Seg()[e.m_edg];
    s.CalcPnt(out.origin, s.MidT());
    out.direction = Vec3<T>(T(0), T(0), T(0));
    return true;
}

template <class T>
BaseSegment<T>* BaseCurve<T>::CalcEtpSeg(EdgTopo const& e) const {
    return Seg()[e.m_edg]->Clone();
}

template <class T>
BaseSegment<T>* BaseCurve<T>::CalcSEtpSeg(SurfEtp const& e) const {
    return Seg()[e.m_edg]->Clone();
}

template <class T>
BaseSegment<T>* BaseCurve<T>::CalcEtpSeg(GeomPick<T> const& pick) const {
    int const j = pick.EdgI();
    // A pick of the whole curve names no segment.
    if (j < 0 || j >= SegCount()) return nullptr;
    return Seg()[j]->Clone();
}

#define VEMRO_CURVE_SERVICES_INST(T)                                                               \
    template void BaseCurve<T>::CalcSnapRect(Container<EventPick<T>>&, Event<T> const&,            \
                                             f_SnapMask, int) const;                               \
    template void BaseCurve<T>::CalcSnapLasso(Container<EventPick<T>>&, Event<T> const&,           \
                                              f_SnapMask, int) const;                              \
    template GeomPick<T>* BaseCurve<T>::CalcElemPick(int) const;                                   \
    template GeomPick<T>* BaseCurve<T>::CalcElemEdgPick(EdgTopo const&) const;                     \
    template void BaseCurve<T>::DrawDots(BaseViewport<T>&, unsigned int, e_DashDot, e_Col) const;  \
    template void BaseCurve<T>::DrawEdgDots(BaseViewport<T>&, EdgTopo const&, unsigned int,        \
                                            e_DashDot, e_Col, CSys<T> const*) const;               \
    template void BaseCurve<T>::DrawCp(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*)       \
        const;                                                                                     \
    template void BaseCurve<T>::DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,      \
                                        CSys<T> const*) const;                                     \
    template void BaseCurve<T>::DrawEdgKnotsVal(BaseViewport<T>&, EdgTopo const&, unsigned int,    \
                                                e_Col, CSys<T> const*) const;                      \
    template void BaseCurve<T>::DrawKnot(BaseViewport<T>&, KnotTopo<T> const&, e_KnotDraw const&,  \
                                         unsigned int, e_Col, CSys<T> const*) const;               \
    template void BaseCurve<T>::CalcMid(Vec3<T>&) const;                                           \
    template void BaseCurve<T>::CalcIsoPnt(Vec3<T>&, PntTopo const&) const;                        \
    template T BaseCurve<T>::CalcEdgIsoT(PntTopo const&) const;                                    \
    template Range<T> BaseCurve<T>::CalcEdgRangeT(EdgTopo const&) const;                           \
    template bool BaseCurve<T>::CalcEdgIsoTan(BRay<T>&, PntTopo const&) const;                     \
    template void BaseCurve<T>::CalcEdgTan(BRay<T>&, SurfEtp const&, T) const;                     \
    template void BaseCurve<T>::CalcEdgTan(BRay<T>&, EdgTopo const&, e_TanPos) const;              \
    template bool BaseCurve<T>::CalcEdgMidPerpIn(BRay<T>&, EdgTopo const&) const;                  \
    template BaseSegment<T>* BaseCurve<T>::CalcEtpSeg(EdgTopo const&) const;                       \
    template BaseSegment<T>* BaseCurve<T>::CalcSEtpSeg(SurfEtp const&) const;                      \
    template BaseSegment<T>* BaseCurve<T>::CalcEtpSeg(GeomPick<T> const&) const;

VEMRO_CURVE_SERVICES_INST(double)
VEMRO_CURVE_SERVICES_INST(float)

#undef VEMRO_CURVE_SERVICES_INST
