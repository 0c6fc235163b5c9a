// Flat surface: snap candidates, pick records, the UV remap record and drawing through the
// viewport (edges, control points, knot ticks and knot values).

#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Event.h"
#include "geom/elem/FlatRemapUv.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/SegDraw.h"
#include "geom/surface/FSurPick.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/SurFoot.h"

namespace {

// The snap kinds a flat surface offers: loop points, edges and the interior.
constexpr f_SnapMask c_fsur_snap_pnt = static_cast<f_SnapMask>(0x80);
constexpr f_SnapMask c_fsur_snap_edg = static_cast<f_SnapMask>(0x40);

// The in/out test tolerance of an interior hit.
template <class T>
constexpr T c_inside_tol = sizeof(T) < sizeof(double) ? T(1e-5) : T(1e-10);

// The side a knot tick points to from a tangent direction d and the normal n: d x n for
// an anticlockwise surface, n x d for a clockwise one; unit length (a zero vector stays zero).
template <class T>
Vec3<T> TickSide(Vec3<T> const& d, Vec3<T> const& n, bool acw) {
    Vec3<T> side = acw ? d.Cross(n) : n.Cross(d);
    side.Normalize();
    return side;
}

template <class T>
void AddPick(Container<EventPick<T>>& picks, EventPick<T>* pick, int step) {
    picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity, pick, step);
}

} // namespace

// ---- Picks
// ---------------------------------------------------------------------------------------

template <class T>
GeomPick<T>* FlatSurface<T>::CalcElemPick(int item) const {
    return new ESurPick<T>(item, -1, -1, -1, c_pick_unset<T>);
}

template <class T>
GeomPick<T>* FlatSurface<T>::CalcElemEdgPick(EdgTopo const& e) const {
    return new ESurPick<T>(e.m_elem, e.m_ih, e.m_edg, -1, c_pick_unset<T>);
}

template <class T>
ElemRemapUv<T>* FlatSurface<T>::CalcElemRemapUv(int n) const {
    return new FlatRemapUv<T>(*this, n);
}

// ---- Snapping
// ------------------------------------------------------------------------------------

template <class T>
void FlatSurface<T>::CalcSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask,
                              int elem, T thresh) const {
    Vec3<T> norm;
    if (!CalcSurfNorm(norm)) return;
    // The point iteration starts on loop 0, edge 0, point 0: it must exist.
    if (m_loops[0] == nullptr || m_loops[0]->Seg().Length() == 0) return;
    int const step = CalcPRefCount() > 0 ? CalcPRefCount() : 1;
    int const before = picks.Length();
    Vec2<T> v;
    if ((mask & c_fsur_snap_pnt) != 0) {
        Vec2<T> const& at = ev.EventVpt();
        T const thresh2 = thresh * thresh;
        PntTopo t;
        t.m_elem = elem;
        t.m_ih = 0;
        t.m_edg = 0;
        t.m_pt = 0;
        do {
            Vec3<T> const p = PC(t).CalcCp();
            ev.CalcPntVpt(v, p);
            if (v.DistSq(at) <= thresh2) {
                auto* const pick = new ESurPick<T>(elem, t.m_ih, t.m_edg, t.m_pt, c_pick_unset<T>);
                AddPick(picks,
                        static_cast<EventPick<T>*>(
                            ev.CalcGeomEventPick(pick, c_fsur_snap_pnt, p, v, norm)),
                        step);
            }
        } while (IterElemLpEdgPnt(t));
        if (picks.Length() != before) return;
    }
    int const axis = ev.PAxis();
    bool const persp = axis == 6 || axis == 7;
    if ((mask & c_fsur_snap_edg) != 0 && (persp || (axis >= 0 && axis <= 5))) {
        BRay<T> const& ray = ev.EventRay();
        for (int l = 0; l < m_loops.Length(); ++l) {
            if (m_loops[l] == nullptr) continue;
            Container<BaseSegment<T>> const& segs = m_loops[l]->Seg();
            for (int j = 0; j < segs.Length(); ++j) {
                if (segs[j] == nullptr) continue;
                BaseSegment<T> const& s = *segs[j];
                SegCutLeg<T> cut;
                if (persp) {
                    Vec3<T> const c = (s.m_box.min + s.m_box.max) * T(0.5);
                    s.IterateRayLeg(cut, ray, ev.CalcScenePointThresh(thresh, c), T(0));
                } else {
                    s.IteratePntAxis(cut, ray.origin, static_cast<e_PAxis>(axis), thresh, T(0));
                }
                if (cut.pos.m_obj == nullptr) continue;
                Vec3<T> const p = *cut.pos.m_obj;
                ev.CalcPntVpt(v, p);
                auto* const pick = new ESurPick<T>(elem, l, j, -1, cut.t);
                AddPick(picks,
                        static_cast<EventPick<T>*>(
                            ev.CalcGeomEventPick(pick, c_fsur_snap_edg, p, v, norm)),
                        step);
            }
        }
    }
    if (picks.Length() != before || !persp || (mask & f_SnapSurface) == 0) return;
    CSys<T> frame;
    if (!this->CalcSurfRCSys(frame)) return;
    Vec3<T> hit = frame.origin;
    frame.IntersectEventCSys(hit, ev.EventRay());
    Vec3<T> const k = frame.k;
    T const ax = std::abs(k.x), ay = std::abs(k.y), az = std::abs(k.z);
    e_PAxis const pa = ax > ay && ax > az
                           ? static_cast<e_PAxis>(0)
                           : (ay > az ? static_cast<e_PAxis>(1) : static_cast<e_PAxis>(2));
    if (!IsPntInsideCurLoopsFnc(hit, m_loops, pa, c_inside_tol<T>)) return;
    ev.CalcPntVpt(v, hit);
    auto* const pick = new FSurPick<T>(elem, hit);
    AddPick(picks,
            static_cast<EventPick<T>*>(ev.CalcGeomEventPick(pick, f_SnapSurface, hit, v, norm)),
            step);
}

// ---- Drawing
// -------------------------------------------------------------------------------------

template <class T>
void FlatSurface<T>::Draw(BaseViewport<T>& vpt, e_Col col, CSys<T> const* cs) const {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) m_loops[l]->Draw(vpt, col, cs);
}

template <class T>
void FlatSurface<T>::DrawIso(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                             CSys<T> const* cs) const {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) m_loops[l]->DrawIso(vpt, brush, col, cs);
}

template <class T>
void FlatSurface<T>::DrawCp(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                            CSys<T> const* cs) const {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) m_loops[l]->DrawCp(vpt, brush, col, cs);
}

template <class T>
void FlatSurface<T>::DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                             CSys<T> const* cs) const {
    BaseSegment<T> const* const s = EdgSeg(e);
    if (s != nullptr) s->Draw(vpt, col, label, cs);
}

template <class T>
void FlatSurface<T>::DrawEdgCp(BaseViewport<T>& vpt, EdgTopo const& e, e_BrushSize brush,
                               e_Col col) const {
    BaseSegment<T> const* const s = EdgSeg(e);
    if (s != nullptr) s->DrawCp(vpt, brush, col, nullptr);
}

template <class T>
void FlatSurface<T>::DrawKnot(BaseViewport<T>& vpt, KnotTopo<T> const& k, e_KnotDraw const& mode,
                              unsigned int size, e_Col col, CSys<T> const*) const {
    // A record naming no edge of this surface draws nothing.
    if (k.m_ih < 0 || k.m_ih >= m_loops.Length() || m_loops[k.m_ih] == nullptr) return;
    if (k.m_edg < 0 || k.m_edg >= m_loops[k.m_ih]->Seg().Length()) return;
    BaseSegment<T> const& s = *m_loops[k.m_ih]->Seg()[k.m_edg];
    T const pix = vpt.PixSize();
    T t = k.m_t;
    if (k.m_knot >= 0) {
        BKnot<T> const* const knot = s.Knot();
        if (knot == nullptr || k.m_knot >= knot->Count()) return;
        t = (*knot)[k.m_knot];
    }
    Vec3<T> n;
    if (!CalcSurfNorm(n)) return;
    if (!IsOrient()) return;
    BRay<T> r;
    s.CalcTan(r, t);
    Vec3<T> const side = TickSide(r.direction, n, m_orientation == e_CwAcw::c_acw);
    vpt.DRAW_LINE(r.origin, r.origin + side * (pix * T(size)), col);
    Vec3<T> const at = r.origin + side * (pix * T(20));
    if (mode == e_KnotDrawValPlus)
        vpt.DrawKnotValPlus(at, static_cast<double>(t), col);
    else if (mode == e_KnotDrawVal)
        vpt.DrawKnotVal(at, static_cast<double>(t), col);
}

namespace {

// The knots of a curved edge visited for ticks or values: indexes d to k - d - 1 of the knot
// vector (the last left out when lastToo is false); f(point, side, t). Nothing for an undecided
// orientation, a line edge, no knot vector or no normal.
template <class T, class F>
void ForEdgKnots(FlatSurface<T> const& sur, EdgTopo const& e, BaseViewport<T> const&,
                 bool closedLast, F f) {
    if (!sur.IsOrient()) return;
    if (e.m_ih < 0 || e.m_ih >= sur.m_loops.Length() || sur.m_loops[e.m_ih] == nullptr) return;
    if (e.m_edg < 0 || e.m_edg >= sur.m_loops[e.m_ih]->Seg().Length()) return;
    BaseSegment<T> const& s = *sur.m_loops[e.m_ih]->Seg()[e.m_edg];
    if (s.IsLSEG() || s.SegType() == e_SegLine) return;
    BKnot<T> const* const knot = s.Knot();
    if (knot == nullptr) return;
    Vec3<T> n;
    if (!sur.CalcSurfNorm(n)) return;
    int const d = s.Degree();
    int last = knot->Count() - d - 1;
    if (!closedLast && s.m_closed) --last;
    bool const acw = sur.m_orientation == e_CwAcw::c_acw;
    for (int i = d; i <= last; ++i) {
        T const t = (*knot)[i];
        BRay<T> r;
        s.CalcTan(r, t);
        f(r.origin, TickSide(r.direction, n, acw), t);
    }
}

} // namespace

template <class T>
void FlatSurface<T>::DrawEdgKnots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int len,
                                  e_Col col, CSys<T> const*) const {
    T const pix = vpt.PixSize();
    ForEdgKnots(*this, e, vpt, true, [&](Vec3<T> const& p, Vec3<T> const& side, T) {
        vpt.DRAW_LINE(p, p + side * (pix * T(len)), col);
    });
}

template <class T>
void FlatSurface<T>::DrawEdgKnotsVal(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int len,
                                     e_Col col, CSys<T> const*) const {
    T const pix = vpt.PixSize();
    ForEdgKnots(*this, e, vpt, false, [&](Vec3<T> const& p, Vec3<T> const& side, T t) {
        vpt.DrawKnotVal(p + side * (pix * T(len)), static_cast<double>(t), col);
    });
}

#define VEMRO_FSUR_SNAP(T)                                                                         \
    template GeomPick<T>* FlatSurface<T>::CalcElemPick(int) const;                                 \
    template GeomPick<T>* FlatSurface<T>::CalcElemEdgPick(EdgTopo const&) const;                   \
    template ElemRemapUv<T>* FlatSurface<T>::CalcElemRemapUv(int) const;                           \
    template void FlatSurface<T>::CalcSnap(Container<EventPick<T>>&, Event<T> const&, f_SnapMask,  \
                                           int, T) const;                                          \
    template void FlatSurface<T>::Draw(BaseViewport<T>&, e_Col, CSys<T> const*) const;             \
    template void FlatSurface<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*)    \
        const;                                                                                     \
    template void FlatSurface<T>::DrawCp(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*)     \
        const;                                                                                     \
    template void FlatSurface<T>::DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,    \
                                          CSys<T> const*) const;                                   \
    template void FlatSurface<T>::DrawEdgCp(BaseViewport<T>&, EdgTopo const&, e_BrushSize, e_Col)  \
        const;                                                                                     \
    template void FlatSurface<T>::DrawKnot(BaseViewport<T>&, KnotTopo<T> const&,                   \
                                           e_KnotDraw const&, unsigned int, e_Col, CSys<T> const*) \
        const;                                                                                     \
    template void FlatSurface<T>::DrawEdgKnots(BaseViewport<T>&, EdgTopo const&, unsigned int,     \
                                               e_Col, CSys<T> const*) const;                       \
    template void FlatSurface<T>::DrawEdgKnotsVal(BaseViewport<T>&, EdgTopo const&, unsigned int,  \
                                                  e_Col, CSys<T> const*) const;

VEMRO_FSUR_SNAP(double)
VEMRO_FSUR_SNAP(float)
