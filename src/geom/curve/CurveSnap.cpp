// Click snapping, the drawing styles that go over the whole chain or its control polygons and
// knots, and the export of the curve as an indexed line list for a display that draws elements
// as line lists. Rectangle and lasso selection, picks and the single-edge drawing are in
// CurveServices.cpp.

#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/curve/BaseCurve.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Event.h"
#include "geom/elem/GeomPick.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/SegDraw.h"

// ---- Click snapping ----------------------------------------------------------------------------

template <class T>
void BaseCurve<T>::CalcSnap(Container<EventPick<T>>& picks, Event<T> const& event, f_SnapMask mask,
                            int item, T thresh) const {
    Container<BaseSegment<T>> const& segs = Seg();
    int const n = segs.Length();
    // Without segments there is no control point to visit and nothing to search.
    if (n <= 0) return;
    Vec3<T> const none(T(0), T(0), T(0));
    Vec2<T> v;
    // The candidate container grows by the point-reference count, so a click rarely
    // reallocates more than once.
    int const step = CalcPRefCount() > 0 ? CalcPRefCount() : 1;
    if ((mask & f_CurSnapCp) != 0) {
        Vec2<T> const& at = event.EventVpt();
        T const thresh2 = thresh * thresh;
        bool any = false;
        PntTopo t;
        t.m_elem = item;
        t.m_ih = 0;
        t.m_edg = 0;
        t.m_pt = 0;
        do {
            Vec3<T> const p = PC(t).CalcCp();
            event.CalcPntVpt(v, p);
            if (v.DistSq(at) <= thresh2) {
                auto* const pick = new CurPick<T>(item, t.m_edg, t.m_pt, c_pick_unset<T>);
                picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity,
                                               static_cast<EventPick<T>*>(event.CalcGeomEventPick(
                                                   pick, f_CurSnapCp, p, v, none)),
                                               step);
                any = true;
            }
        } while (IterElemLpEdgPnt(t));
        // A control point under the cursor wins over any segment.
        if (any) return;
    }
    if ((mask & (f_CurSnapElem | f_CurSnapEdg)) == 0) return;
    int const axis = event.PAxis();
    bool const persp = axis == 6 || axis == 7;
    // Before the first refresh (-1) the view has no plane to measure in: no segment search.
    if (!persp && (axis < 0 || axis > 5)) return;
    BRay<T> const& ray = event.EventRay();
    for (int j = 0; j < n; ++j) {
        BaseSegment<T> const& s = *segs[j];
        // A fresh working record per segment, released with its point when the loop goes on.
        SegCutLeg<T> cut;
        if (persp) {
            Vec3<T> const c = (s.m_box.min + s.m_box.max) * T(0.5);
            s.IterateRayLeg(cut, ray, event.CalcScenePointThresh(thresh, c), T(0));
        } else {
            s.IteratePntAxis(cut, ray.origin, static_cast<e_PAxis>(axis), thresh, T(0));
        }
        if (cut.pos.m_obj == nullptr) continue;
        Vec3<T> const p = *cut.pos.m_obj;
        event.CalcPntVpt(v, p);
        auto* const pick = new CurPick<T>(item, j, -1, cut.t);
        picks.m_items = MoveItemToCont(
            picks.m_items, picks.m_count, picks.m_capacity,
            static_cast<EventPick<T>*>(event.CalcGeomEventPick(pick, f_CurSnapEdg, p, v, none)),
            step);
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

namespace {

// p carried from the frame to world when a frame is given.
template <class T>
Vec3<T> ToWorld(Vec3<T> const& p, CSys<T> const* cs) {
    if (cs == nullptr) return p;
    Vec3<T> w;
    cs->CalcPntCsToWorld(w, p);
    return w;
}

} // namespace

template <class T>
void BaseCurve<T>::Draw(BaseViewport<T>& vpt, e_Col col, CSys<T> const* cs) const {
    Container<BaseSegment<T>> const& segs = Seg();
    for (int k = 0; k < segs.Length(); ++k) segs[k]->Draw(vpt, col, nullptr, cs);
}

template <class T>
void BaseCurve<T>::DrawIso(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                           CSys<T> const* cs) const {
    Container<BaseSegment<T>> const& segs = Seg();
    for (int k = 0; k < segs.Length(); ++k) segs[k]->DrawIso(vpt, brush, col, cs);
}

template <class T>
void BaseCurve<T>::DrawCpDots(BaseViewport<T>& vpt, e_BrushSize brush, unsigned int spacing,
                              e_Col col, CSys<T> const* cs) const {
    Container<BaseSegment<T>> const& segs = Seg();
    // A spacing beyond the int range would turn negative in the dotted line: no dots then.
    int const step = spacing > 0x7fffffffu ? 0 : static_cast<int>(spacing);
    for (int j = 0; j < segs.Length(); ++j) {
        BaseSegment<T> const& s = *segs[j];
        // Two-point segments (lines among them) have no polygon to show beside the curve.
        if (s.Count() < 3) continue;
        int const tp = s.TpCount();
        // Only the distinct points: a periodic segment draws no leg back to its first point.
        for (int k = 0; k + 1 < tp; ++k) {
            Vec2<T> const a = vpt.CalcPntWorldToPix(ToWorld(s.PC(k).CalcCp(), cs));
            Vec2<T> const b = vpt.CalcPntWorldToPix(ToWorld(s.PC(k + 1).CalcCp(), cs));
            vpt.DRAW_LINE_DOT_PIX(a, b, step, brush, col);
        }
    }
}

template <class T>
void BaseCurve<T>::DrawEdgCp(BaseViewport<T>& vpt, EdgTopo const& e, e_BrushSize brush,
                             e_Col col) const {
    Seg()[e.m_edg]->DrawCp(vpt, brush, col, nullptr);
}

template <class T>
void BaseCurve<T>::DrawEdgKnots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int size,
                                e_Col col, CSys<T> const* cs) const {
    BaseSegment<T> const& s = *Seg()[e.m_edg];
    if (s.IsLSEG()) return;
    BKnot<T> const* const knot = s.Knot();
    if (knot == nullptr) return;
    int const p = knot->Degree();
    int const last = knot->Count() - p - 1;
    // The domain knots: the first and last parameter and every interior knot, repeats
    // included.
    for (int i = p; i <= last; ++i) {
        Vec3<T> pnt;
        s.CalcPnt(pnt, (*knot)[i]);
        vpt.DRAW_CROSS(ToWorld(pnt, cs), size, col);
    }
}

// ---- Line export -------------------------------------------------------------------------------

namespace {

template <class T>
Vec3<float> ToFloat(Vec3<T> const& p) {
    return Vec3<float>(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// The spans between the control-point parameters of a curved segment: m - p - 2 for an open
// segment, m - 2p - 1 for a periodic one (m knot values, degree p); 0 without a knot vector.
template <class T>
int LineSpanCount(BaseSegment<T> const& s) {
    BKnot<T> const* const knot = s.Knot();
    if (knot == nullptr) return 0;
    int const m = knot->Count();
    int const p = knot->Degree();
    return s.m_closed ? m - 2 * p - 1 : m - p - 2;
}

} // namespace

template <class T>
void BaseCurve<T>::OpenGL_CalcPosIncidSumCnt(unsigned int& positions, unsigned int& indices,
                                             unsigned int n) const {
    Container<BaseSegment<T>> const& segs = Seg();
    if (segs.Length() <= 0) return;
    unsigned int sum = 0;
    for (int j = 0; j < segs.Length(); ++j) {
        BaseSegment<T> const& s = *segs[j];
        int const open = (s.IsLocked() || s.m_closed) ? 0 : 1;
        int const legs = s.TpCount() - open;
        if (legs <= 0) continue;
        unsigned int const w = s.Count() == 2 ? 1u : n;
        sum += static_cast<unsigned int>(legs) * w;
    }
    positions += sum + (m_closed ? 0u : 1u);
    indices += 2u * sum;
}

template <class T>
void BaseCurve<T>::OpenGL_ExportLinesAdjacFast(DynamicArray<Vec3<float>>& positions,
                                               DynamicArray<unsigned int>& indices,
                                               unsigned int n) const {
    Container<BaseSegment<T>> const& segs = Seg();
    // The closing or final position needs a segment to come from.
    if (segs.Length() <= 0) return;
    int const start = indices.Length();
    auto put = [&positions, &indices](Vec3<T> const& p) {
        unsigned int const v = static_cast<unsigned int>(positions.AddFast(ToFloat(p)));
        indices.AddFast(v);
        indices.AddFast(v + 1u);
    };
    for (int j = 0; j < segs.Length(); ++j) {
        BaseSegment<T> const& s = *segs[j];
        if (s.Count() == 2) {
            put(s.PC(0).CalcCp());
            continue;
        }
        int const spans = LineSpanCount(s);
        if (spans <= 0 || n == 0) continue;
        for (int c = 0; c < spans; ++c) {
            T const t0 = s.FastIsoT(c);
            T const t1 = s.FastIsoT(c + 1);
            T const dt = (t1 - t0) / T(n);
            for (unsigned int k = 0; k < n; ++k) {
                Vec3<T> p;
                s.CalcPnt(p, t0 + T(k) * dt);
                put(p);
            }
        }
    }
    if (m_closed) {
        // The last line returns to the first position this call wrote.
        if (indices.Length() > start) indices[indices.Length() - 1] = indices[start];
        return;
    }
    positions.AddFast(ToFloat(LastP().CalcCp()));
}

#define VEMRO_CURVE_SNAP_INST(T)                                                                   \
    template void BaseCurve<T>::CalcSnap(Container<EventPick<T>>&, Event<T> const&, f_SnapMask,    \
                                         int, T) const;                                            \
    template void BaseCurve<T>::Draw(BaseViewport<T>&, e_Col, CSys<T> const*) const;               \
    template void BaseCurve<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*)      \
        const;                                                                                     \
    template void BaseCurve<T>::DrawCpDots(BaseViewport<T>&, e_BrushSize, unsigned int, e_Col,     \
                                           CSys<T> const*) const;                                  \
    template void BaseCurve<T>::DrawEdgCp(BaseViewport<T>&, EdgTopo const&, e_BrushSize, e_Col)    \
        const;                                                                                     \
    template void BaseCurve<T>::DrawEdgKnots(BaseViewport<T>&, EdgTopo const&, unsigned int,       \
                                             e_Col, CSys<T> const*) const;                         \
    template void BaseCurve<T>::OpenGL_CalcPosIncidSumCnt(unsigned int&, unsigned int&,            \
                                                          unsigned int) const;                     \
    template void BaseCurve<T>::OpenGL_ExportLinesAdjacFast(                                       \
        DynamicArray<Vec3<float>>&, DynamicArray<unsigned int>&, unsigned int) const;

VEMRO_CURVE_SNAP_INST(double)
VEMRO_CURVE_SNAP_INST(float)

#undef VEMRO_CURVE_SNAP_INST
