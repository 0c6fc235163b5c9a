// The projected 2-D polygons and their crossing count, compiled for their two instances.

#include "geom/elem/Polygon2D.h"

#include "base/Line.h"
#include "base/PlanarPolygon.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/Points.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

// ---- Crossing count ----------------------------------------------------------------------------

template <class T>
int IntersectPolygonOpenEdge2D(VectorArray<Vec2<T>, T> const& pts,
                               DynamicArray<BBox2D<T>> const& boxes, Vec2<T> const& p,
                               Vec2<T> const& q, T tol) {
    int const n = pts.Length();
    Vec2<T> const d = q - p;
    T const e = tol / d.Length();
    BBox2D<T> seg;
    seg.Set2Pnt(p, q);

    int count = 0;
    bool prevEnd = false;        // the previous edge recorded a crossing at its end
    bool firstStartOnly = false; // edge 0 counted a crossing at its start
    for (int k = 0; k < n; ++k) {
        bool const afterEnd = prevEnd;
        prevEnd = false;
        if (!boxes[k].IsBoxOverlap(seg, e)) continue;
        Vec2<T> const a = pts[k];
        Vec2<T> const ed = pts[k + 1 < n ? k + 1 : 0] - a;
        T const den = d.Cross(ed);
        // Parallel by the angle, not by the cross product itself: that is an area, which for a
        // polygon a few 1e-5 m wide is itself near 1e-10, and would skip its short edges.
        if (!(std::abs(static_cast<double>(den)) >
              1e-10 * static_cast<double>(d.Length()) * static_cast<double>(ed.Length())))
            continue;
        Vec2<T> const ap = a - p;
        T const w = ap.Cross(ed) / den;
        T const v = ap.Cross(d) / den;
        if (!(e <= w && w <= T(1) - e && T(0) <= v && v <= T(1))) continue;
        // The band ends are inclusive, so that a crossing exactly at a vertex is seen by both
        // of its edges as such also when tol is 0, and counts once.
        T const band = tol / ed.Length();
        if (v <= band) {
            if (afterEnd) continue;
            ++count;
            if (k == 0) firstStartOnly = true;
        } else {
            ++count;
            prevEnd = v >= T(1) - band;
        }
    }
    // Edge n-1 precedes edge 0: their shared vertex was counted by both.
    if (prevEnd && firstStartOnly) --count;
    return count;
}

// ---- Polygon2D ---------------------------------------------------------------------------------

template <class T>
static Vec3<T> const& PosOf(Points<T> const& pts, int i) {
    return pts.m_pnts[i].m_pos;
}

template <class T>
static Vec3<T> const& PosOf(VectorArray<Vec3<T>, T> const& pts, int i) {
    return pts[i];
}

template <class P, class T>
Polygon2D<P, T>::Polygon2D(P const& pts, DynamicArray<int>& idx, bool record, bool orient,
                           bool align, CSys<T> const* fr, bool reverseAcw) {
    int const n = idx.Length();
    if (n < 2 || (fr == nullptr && n == 2)) return;
    if (fr != nullptr)
        frame = *fr;
    else
        frame.AllocPol(PosOf(pts, idx[0]), PosOf(pts, idx[1]), PosOf(pts, idx[n - 1]));
    if (record && align) {
        int shift = 0;
        _AlignPolNorm(shift, pts, idx, frame.k);
    }

    points.ReAlloc(n);
    for (int k = 0; k < n; ++k) frame.CalcPntWorldToCs(points[k], PosOf(pts, idx[k]));

    if (orient) {
        bool const isAcw = CalcAcwOrient2dFnc<T, VectorArray<Vec2<T>, T>>(points);
        if (record) {
            acw = isAcw;
            orientRecorded = true;
        } else if (isAcw == reverseAcw) {
            idx.Reverse();
            points.Reverse();
        }
    }

    box.SetPntArray(points.m_buffer, n);
    edgeBoxes.ReAlloc(n);
    for (int k = 0; k < n; ++k) {
        BBox2D<T> b;
        b.Set2Pnt(points[k], points[k + 1 < n ? k + 1 : 0]);
        edgeBoxes[k] = b;
    }
    indexes = &idx;
}

template <class P, class T>
Polygon2D<P, T>::Polygon2D(Polygon2D const& other)
    : points(other.points), frame(other.frame), orientRecorded(other.orientRecorded),
      acw(other.acw), box(other.box), edgeBoxes(other.edgeBoxes), indexes(nullptr) {}

template <class P, class T>
bool Polygon2D<P, T>::IsPntInsidePolygon2D(Vec2<T> const& p,
                                           T tol) const requires std::is_same_v<T, double> {
    int const n = points.Length();
    if (n == 0) return false;
    // The far point lies beyond the box's upper corner by (1000, 1234) times tol, but by no
    // less than a thousandth of the box's size per unit: with tol 0 the segment would end on
    // the upper corner, which is often a vertex, and a crossing there would count for both of
    // its edges or, for an outer touch, wrongly once.
    T const size = (box.max.x - box.min.x) + (box.max.y - box.min.y);
    T unit = tol;
    if (!(unit >= size * T(1e-3))) unit = size * T(1e-3);
    if (!(unit > T(0))) unit = T(1);
    Vec2<T> const q(box.max.x + T(1000) * unit, box.max.y + T(1234) * unit);

    int const c = IntersectPolygonOpenEdge2D(points, edgeBoxes, p, q, tol);
    if (c % 2 == 0) return false;
    for (int k = 0; k < n; ++k)
        if (points[k] == p) return false;
    return true;
}

template <class P, class T>
T Polygon2D<P, T>::CalculateInnerAngle(int k) const requires std::is_same_v<T, double> {
    int const n = points.Length();
    if (n == 0) return T(-1);
    Vec2<T> const& p = points[(k + n - 1) % n];
    Vec2<T> const& v = points[k];
    Vec2<T> const& q = points[(k + 1) % n];
    T const theta = Angle3pnt2D(p, v, q);
    // A neighbour on the vertex leaves the angle undefined; 2·pi - (-1) would pass for one.
    if (theta < T(0)) return T(-1);
    T const turn = (v - p).Cross(q - v);
    return (turn > T(0)) == acw ? theta : T(2) * std::numbers::pi_v<T> - theta;
}

template <class P, class T>
void Polygon2D<P, T>::CalculateInnerAngles(
    DynamicArray<T>& out) const requires std::is_same_v<T, double> {
    int const n = points.Length();
    if (out.m_capacity > 0) std::free(static_cast<void*>(out.m_buffer));
    out.m_buffer = nullptr;
    out.m_length = 0;
    out.m_capacity = 0;
    out.ReAlloc(n);
    for (int k = 0; k < n; ++k) out[k] = CalculateInnerAngle(k);
}

template class Polygon2D<Points<double>, double>;
template class Polygon2D<VectorArray<Vec3<float>, float>, float>;
template class Polygon2D<VectorArray<Vec3<double>, double>, double>;
template int IntersectPolygonOpenEdge2D<double>(VectorArray<Vec2<double>, double> const&,
                                                DynamicArray<BBox2D<double>> const&,
                                                Vec2<double> const&, Vec2<double> const&, double);
