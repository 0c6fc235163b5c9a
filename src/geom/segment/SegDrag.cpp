// Control-point dragging: BaseSegment<T>::DragFootPnt moves one or two control points so that
// the segment's point at a picked parameter (the foot point) goes to a dragged position.

#include "base/StaticArray.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/DragEdg.h"
#include "geom/segment/SegN.h"

#include <cmath>

namespace {

// Moves control point i by d, together with its overlap copy on a closed segment, so that the
// copy stays a copy of the point.
template <class T>
void MoveTpCp(BaseSegment<T>& seg, int i, Vec3<T> const& d) {
    TpPRef<PRef<T>> const pair = seg.TpSPM(i);
    if (pair.first != nullptr) pair.first->MoveCpLegacy(d);
    if (pair.second != nullptr) pair.second->MoveCpLegacy(d);
}

// The parameter, from 0 at control point a to 1 at b, of the point that t names on a
// two-point segment. A line is parameterised so already; the other kinds may run over another
// range or, weighted, at another pace, so their point at t is projected onto the edge.
template <class T>
T EdgeParam(BaseSegment<T> const& seg, Vec3<T> const& a, Vec3<T> const& b, T t) {
    if (seg.SegType() == e_SegLine) return t;
    Vec3<T> const e = b - a;
    T const ee = e.Dot(e);
    if (ee > T(0)) {
        Vec3<T> p;
        seg.CalcPnt(p, t);
        return (p - a).Dot(e) / ee;
    }
    T const t0 = seg.StartT();
    T const t1 = seg.EndT();
    return t1 != t0 ? (t - t0) / (t1 - t0) : t;
}

} // namespace

template <class T>
StaticArray<int, 0, 2> BaseSegment<T>::DragFootPnt(Vec3<T> const& target, T t, e_PAxis axis,
                                                   bool dual) {
    StaticArray<int, 0, 2> moved;
    moved[0] = -1;
    moved[1] = -1;
    if (Count() == 2) {
        Vec3<T> a;
        Vec3<T> b;
        CalcCp(a, 0);
        CalcCp(b, 1);
        T const u = EdgeParam(*this, a, b, t);
        if (dual) {
            DragEdgDualPnt(a, b, u, target, axis);
            PM(0).ChangeCpRaw(a);
            PM(1).ChangeCpRaw(b);
            moved.m_count = 2;
            moved[0] = 0;
            moved[1] = 1;
        } else {
            int const k = DragEdgSinglePnt(a, b, u, target, axis);
            PM(k).ChangeCpRaw(k == 0 ? a : b);
            moved.m_count = 1;
            moved[0] = k;
        }
        return moved;
    }

    // A curve whose knot vector cannot be evaluated with its control points has no foot point
    // to drag: nothing moves and no point is named.
    BKnot<T> const* knot = Knot();
    if (knot == nullptr || knot->m_p < 0 || knot->Count() < 2 * knot->m_p + 2 ||
        knot->CpCount() != Count())
        return moved;
    SegN<T> basis;
    basis.Alloc(*knot, t, m_closed);
    int const p = basis.m_p;
    int const s = basis.m_span;
    if (p < 0) return moved;
    Vec4<T> r4;
    basis.CalcRk(r4, *this);
    T const R[4] = {r4.x, r4.y, r4.z, r4.w};

    Vec3<T> foot;
    CalcPnt(foot, t);
    Vec3<T> const D = target - foot;
    T const dl = D.Length();

    if (dual && p >= 3) {
        int const i1 = s - p + 1;
        int const i2 = s - p + 2;
        moved.m_count = 2;
        moved[0] = i1;
        moved[1] = i2;
        if (!(dl > T(0))) return moved; // already at the target: both move by nothing
        T const u0 = (*knot)[s];
        T const u1 = (*knot)[s + 1];
        T const c = u1 > u0 ? (t - u0) / (u1 - u0) : T(0.5);
        T const lever = R[1] * (T(1) - c) + R[2] * c;
        T const m = dl / lever;
        // Neither point has influence at t in the shares asked: the foot cannot follow, and
        // moving by an infinite amount would destroy the segment.
        if (!std::isfinite(m)) {
            moved.m_count = 0;
            moved[0] = -1;
            moved[1] = -1;
            return moved;
        }
        Vec3<T> const dir = D / dl;
        MoveTpCp(*this, i1, dir * ((T(1) - c) * m));
        MoveTpCp(*this, i2, dir * (c * m));
        return moved;
    }

    // Degree 0 has a single control point per span: that one carries the foot.
    int k = p >= 1 ? 1 : 0;
    if (p == 3 && !dual) k = R[1] > R[2] ? 1 : 2;
    int const i = s - p + k;
    moved.m_count = 1;
    moved[0] = i;
    if (!(dl > T(0))) return moved;
    Vec3<T> const d = D / R[k];
    if (!(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z))) {
        // The chosen point has no influence at t: see above.
        moved.m_count = 0;
        moved[0] = -1;
        return moved;
    }
    MoveTpCp(*this, i, d);
    return moved;
}

template StaticArray<int, 0, 2> BaseSegment<double>::DragFootPnt(Vec3<double> const&, double,
                                                                 e_PAxis, bool);
template StaticArray<int, 0, 2> BaseSegment<float>::DragFootPnt(Vec3<float> const&, float, e_PAxis,
                                                                bool);
