// The drawing members of BaseSegment<T> (the block "[drawing]" of BaseSegment.h): one segment
// put into a viewport as a line or polyline with an optional label, its control polygon, its
// iso points, a knot cross and a dotted rendering spaced in pixels.
//
// Everything goes through the abstract viewport; positions are converted from the optional
// frame to world coordinates before they are drawn, so that the polygon, the iso points and the
// dots of a segment given in a frame lie on the segment drawn with that frame.

#include "geom/segment/SegDraw.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/Range.h"
#include "geom/elem/BaseViewport.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"

#include <cmath>

namespace {

// Offset of the label of Draw beside the segment, in pixels.
constexpr int c_label_px = 20;

// At most this many dots for the evenly spaced dots of a two-point segment: beyond it (a pixel
// size near 0, or a far-off point) the count could not be held, and nobody could see the dots.
constexpr double c_max_line_dots = 1 << 20;

// At most this many midpoint dots for one call of DrawDots or DrawDotsMid: the recursion ends
// by itself once neighbours are close enough, but a pixel size near 0 would ask for more dots
// than can be drawn.
constexpr long c_max_mid_dots = 1L << 20;

template <class T>
void ToWorld(Vec3<T>& p, CSys<T> const* cs) {
    if (cs != nullptr) cs->CalcPntCsToWorld(p, Vec3<T>(p));
}

// The midpoint recursion of DrawDotsMid, drawing at most budget more dots.
template <class T>
void DotsMid(BaseSegment<T> const& seg, BaseViewport<T>& vpt, Vec3<T> const& p0, Vec3<T> const& p1,
             e_BrushSize brush, e_Col col, T dmin, T t0, T t1, CSys<T> const* cs, long& budget) {
    if (!((p0 - p1).Length() > dmin) || budget <= 0) return;
    T const tm = (t0 + t1) * T(0.5);
    // Once the parameter interval can no longer be halved the midpoint is one of its ends and
    // the same halves would come back without end: nothing more lies between them.
    if (!(tm != t0 && tm != t1)) return;
    Vec3<T> pm;
    seg.CalcPnt(pm, tm);
    ToWorld(pm, cs);
    vpt.DRAW_PNT(pm, brush, col);
    --budget;
    DotsMid(seg, vpt, p0, pm, brush, col, dmin, t0, tm, cs, budget);
    DotsMid(seg, vpt, pm, p1, brush, col, dmin, tm, t1, cs, budget);
}

} // namespace

template <class T>
void BaseSegment<T>::Draw(BaseViewport<T>& vpt, e_Col col, char const* label,
                          CSys<T> const* cs) const {
    // Without two control points there is neither a line nor a middle for the label.
    if (Count() < 2) return;
    BRay<T> ray(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    if (Count() == 2) {
        // Two control points of any kind: the straight line between them, the curve is not
        // evaluated.
        Vec3<T> a;
        Vec3<T> b;
        CalcCp(a, 0);
        CalcCp(b, 1);
        ToWorld(a, cs);
        ToWorld(b, cs);
        vpt.DRAW_LINE(a, b, col);
        if (label == nullptr) return;
        ray.origin = (a + b) * T(0.5);
        ray.direction = (a - b).Unit();
    } else {
        // One list per thread, kept for the thread's life: the redraw does not allocate.
        thread_local DynamicArray<Vec3<T>> s_pos;
        s_pos.Reset();
        CalcNewtonDivPos(s_pos, vpt.NurbsDiv(), false);
        int const n = s_pos.Length();
        if (cs != nullptr)
            for (int i = 0; i < n; ++i) ToWorld(s_pos[i], cs);
        for (int i = 0; i + 1 < n; ++i) vpt.DRAW_LINE(s_pos[i], s_pos[i + 1], col);
        if (label == nullptr) return;
        CalcTan(ray, MidT());
        if (cs != nullptr) {
            ToWorld(ray.origin, cs);
            cs->CalcVectorCsToWorld(ray.direction, Vec3<T>(ray.direction));
        }
    }
    Vec3<T> pos;
    vpt.CalcEdgSidePos(pos, ray, c_label_px);
    vpt.DRAW_TEXT(pos, label, col);
}

template <class T>
void BaseSegment<T>::DrawCp(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                            CSys<T> const* cs) const {
    Vec3<T> prev;
    Vec3<T> p;
    int const n = Count();
    for (int j = 0; j < n; ++j) {
        CalcCp(p, j);
        ToWorld(p, cs);
        vpt.DRAW_PNT(p, brush, col);
        if (j > 0) vpt.DRAW_LINE(p, prev, col);
        prev = p;
    }
}

template <class T>
void BaseSegment<T>::DrawIso(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                             CSys<T> const* cs) const {
    if (Count() < 3) return;
    // Open: the inner iso points (the ends are the control points); closed: every topological
    // point and the one where the segment closes.
    int const first = m_closed ? 0 : 1;
    int const last = m_closed ? TpCount() : Count() - 2;
    Vec3<T> p;
    for (int j = first; j <= last; ++j) {
        CalcPnt(p, CalcNewtonIsoT(j));
        ToWorld(p, cs);
        vpt.DRAW_PNT(p, brush, col);
    }
}

template <class T>
void BaseSegment<T>::DrawKnotT(BaseViewport<T>& vpt, T t, unsigned size, e_Col col,
                               CSys<T> const* cs) const {
    if (Count() < 3) return;
    Vec3<T> p;
    CalcPnt(p, t);
    ToWorld(p, cs);
    vpt.DRAW_CROSS(p, size, col);
}

template <class T>
void BaseSegment<T>::DrawDots(BaseViewport<T>& vpt, unsigned spacing, e_DashDot /*style*/,
                              e_Col col, Range<T> const* range, CSys<T> const* cs) const {
    T const d = T(spacing) * vpt.PixSize();
    // A spacing of no length would place dots without end.
    if (!(d > T(0)) || !std::isfinite(d)) return;
    if (Count() == 2) {
        Vec3<T> a;
        Vec3<T> b;
        if (range != nullptr) {
            CalcPnt(a, range->min);
            CalcPnt(b, range->max);
        } else {
            CalcCp(a, 0);
            CalcCp(b, 1);
        }
        ToWorld(a, cs);
        ToWorld(b, cs);
        Vec3<T> const ab = b - a;
        double const count = std::floor(double(ab.Length()) / double(d));
        // A position that is not a number gives no dots.
        if (!(count >= 0.0)) return;
        int const n = count < 2.0 ? 2 : static_cast<int>(std::fmin(count, c_max_line_dots));
        // B gets no dot: the next segment of a chain starts there.
        for (int j = 0; j < n; ++j) vpt.DRAW_PNT(a + ab * (T(j) / T(n)), e_BrushDot, col);
        return;
    }
    BKnot<T> const* knot = Knot();
    if (knot == nullptr) return;
    int const p = knot->Degree();
    int const m = knot->Count();
    if (p < 0) return;
    Vec3<T> p0;
    Vec3<T> p1;
    long budget = c_max_mid_dots;
    for (int j = 0; j <= m - 2 * p - 2; ++j) {
        T start = (*knot)[p + j];
        T end = (*knot)[p + j + 1];
        if (range != nullptr) {
            // Only the part of the span inside the range; a span that merely touches the range
            // has no such part.
            if (!(start < range->max && end > range->min)) continue;
            if (range->min > start) start = range->min;
            if (range->max < end) end = range->max;
        }
        CalcPnt(p0, start);
        CalcPnt(p1, end);
        ToWorld(p0, cs);
        ToWorld(p1, cs);
        vpt.DRAW_PNT(p0, e_BrushDot, col);
        vpt.DRAW_PNT(p1, e_BrushDot, col);
        DotsMid(*this, vpt, p0, p1, e_BrushDot, col, d, start, end, cs, budget);
    }
}

template <class T>
void BaseSegment<T>::DrawDotsMid(BaseViewport<T>& vpt, Vec3<T> const& p0, Vec3<T> const& p1,
                                 e_BrushSize brush, e_Col col, T dmin, T t0, T t1,
                                 CSys<T> const* cs) const {
    // A distance of no length would place dots without end.
    if (!(dmin > T(0))) return;
    long budget = c_max_mid_dots;
    DotsMid(*this, vpt, p0, p1, brush, col, dmin, t0, t1, cs, budget);
}

#define VEMRO_SEG_DRAW_INST(T)                                                                     \
    template void BaseSegment<T>::Draw(BaseViewport<T>&, e_Col, char const*, CSys<T> const*)       \
        const;                                                                                     \
    template void BaseSegment<T>::DrawCp(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*)     \
        const;                                                                                     \
    template void BaseSegment<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*)    \
        const;                                                                                     \
    template void BaseSegment<T>::DrawKnotT(BaseViewport<T>&, T, unsigned, e_Col, CSys<T> const*)  \
        const;                                                                                     \
    template void BaseSegment<T>::DrawDots(BaseViewport<T>&, unsigned, e_DashDot, e_Col,           \
                                           Range<T> const*, CSys<T> const*) const;                 \
    template void BaseSegment<T>::DrawDotsMid(BaseViewport<T>&, Vec3<T> const&, Vec3<T> const&,    \
                                              e_BrushSize, e_Col, T, T, T, CSys<T> const*) const;

VEMRO_SEG_DRAW_INST(double)
VEMRO_SEG_DRAW_INST(float)

#undef VEMRO_SEG_DRAW_INST
