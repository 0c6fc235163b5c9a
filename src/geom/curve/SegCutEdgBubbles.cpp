// The curved case of the segment cutter: two segments (at least one with more than two control
// points) intersected iso span by iso span through parameter bubbles.
//
// For one span pair, each span is enclosed in a bubble; the bubbles are halved (the larger side
// first when one is more than twice the other) and those that touch no bubble of the other
// span are dropped, until a bubble size falls below tol (or below what the coordinates of the
// spans can still tell apart), a list empties, or either list holds more than 1024 bubbles.
// Touching bubbles are then merged into runs, the chords of run pairs are crossed, and each chord
// crossing is refined by alternate nearest-point projections onto the two segments within the runs'
// parameter ranges. A refined pair closer than 10 tol (in the view plane of the axis, or in space)
// is recorded on both edges.
//
// The spans of a closed segment all run forwards and together cover its valid range once (see
// IsoSpanT below); a crossing on the seam is then met at the end of the last span and at the
// start of the first, and with a positive threshold both findings merge into one record on each
// edge (as a crossing on any other span end does).

#include "geom/curve/SegCutEdg.h"

#include "base/BRay.h"
#include "base/Line.h"
#include "base/RawArray.h"
#include "base/Sort.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

constexpr int c_maxBubbleList = 1024; // the subdivision stops when either list holds more
constexpr int c_maxRounds = 65;       // refinement rounds of one crossing
constexpr int c_firstStep = 16;       // growth step of a list's first bubble

template <class T>
T BubMapFraction(T u, T t0, T t1) {
    if (u == T(0)) return t0;
    if (u == T(1)) return t1;
    return t0 + u * (t1 - t0);
}

template <class T>
Vec3<T> BubPointAt(BaseSegment<T> const& seg, T t) {
    Vec3<T> p;
    seg.CalcPnt(p, t);
    return p;
}

// Distance in the view plane of an orthographic axis, in space for any other value.
template <class T>
T AxisDist(Vec3<T> const& a, Vec3<T> const& b, e_PAxis axis) {
    if (IsOrthoPAxis(axis)) {
        T const du = a[s_xpaxis[axis]] - b[s_xpaxis[axis]];
        T const dv = a[s_ypaxis[axis]] - b[s_ypaxis[axis]];
        return std::sqrt(du * du + dv * dv);
    }
    return a.Dist(b);
}

// The least bubble size the coordinates of both lists still tell apart: a few units of rounding
// at the largest coordinate a bubble of either reaches.
template <class T>
T BubRoundingAt(DynamicArray<T01Bubble<T>> const& a, DynamicArray<T01Bubble<T>> const& b) {
    T reach = T(0);
    for (DynamicArray<T01Bubble<T>> const* list : {&a, &b})
        for (int i = 0; i < list->Length(); ++i) {
            T01Bubble<T> const& x = (*list)[i];
            reach = std::max({reach, std::fabs(x.centre.x) + x.radius,
                              std::fabs(x.centre.y) + x.radius, std::fabs(x.centre.z) + x.radius});
        }
    return T(64) * std::numeric_limits<T>::epsilon() * reach;
}

template <class T>
bool Overlap(T01Bubble<T> const& x, T01Bubble<T> const& y, e_PAxis axis) {
    return AxisDist(x.centre, y.centre, axis) - x.radius - y.radius <= T(0);
}

// Removes from `keep` every bubble that overlaps no bubble of `other`; the last bubble moves
// into a removed one's place and is tested next.
template <class T>
void KeepOverlapping(DynamicArray<T01Bubble<T>>& keep, DynamicArray<T01Bubble<T>> const& other,
                     e_PAxis axis) {
    int i = 0;
    while (i < keep.Length()) {
        bool touches = false;
        for (int k = 0; k < other.Length() && !touches; ++k)
            touches = Overlap(keep[i], other[k], axis);
        if (touches) {
            ++i;
            continue;
        }
        int const last = keep.Length() - 1;
        if (i != last) keep[i] = keep[last];
        keep.ReAlloc(last);
    }
}

// The nearest point of seg to p within [t0, t1]; the middle of the range when the search finds
// none.
template <class T>
void Project(T& t, Vec3<T>& P, BaseSegment<T> const& seg, Vec3<T> const& p, T t0, T t1, T mid) {
    SegCutLeg<T> foot;
    if (seg.IteratePnt(foot, p, t0, t1, std::numeric_limits<T>::max()) &&
        foot.pos.m_obj != nullptr) {
        t = foot.t;
        P = *foot.pos.m_obj;
        return;
    }
    t = mid;
    seg.CalcPnt(P, mid);
}

template <class T>
bool IsSame(PRef<T> const& x, PRef<T> const& y) {
    return x.IsSamePnt(y);
}

// t moved by whole periods into [a, b); false when it is no number or the range is empty.
template <class T>
bool WrapInto(T& t, T a, T b) {
    T const period = b - a;
    if (!std::isfinite(t) || !(period > T(0)) || !std::isfinite(period)) return false;
    t = a + std::fmod(t - a, period);
    if (t < a) t += period;
    if (!(t < b)) t = a;
    return true;
}

// The parameter range [t0, t1] of iso span `span` of seg, t0 < t1 or a single parameter.
//
// An open segment's span runs from the iso parameter of its first point to that of the next.
// On a closed segment the iso parameters go round the period: the first one is taken a period
// later (so that it lies in the valid range), and the span from the last point back to the
// first one wraps over the seam. Taken as they come, the first span would run backwards over
// the whole segment and the stretch between the last iso parameter and the end would never be
// searched. The iso parameters are therefore brought into the valid range and sorted, and the
// spans run between neighbours, the first from the start and the last to the end: every span
// runs forwards, and together they cover the valid range once. (The smallest iso parameter
// bounds no span: the piece from the start to it is the rest of the wrapping span, and joins
// the first one; when it is the start itself, as on uniform knots, nothing changes.)
template <class T>
bool IsoSpanT(BaseSegment<T> const& seg, int span, T& t0, T& t1) {
    if (!seg.m_closed) {
        t0 = seg.FastIsoT(span);
        t1 = seg.FastIsoT(span + 1);
        return true;
    }
    int const n = seg.IsoSpanCount();
    T const a = seg.StartT();
    T const b = seg.EndT();
    if (span < 0 || span >= n || !std::isfinite(a) || !std::isfinite(b) || !(a < b)) return false;
    DynamicArray<T> iso(n);
    for (int i = 0; i < n; ++i) {
        T t = seg.FastIsoT(i);
        if (!WrapInto(t, a, b)) return false;
        iso[i] = t;
    }
    if (n >= 2) SortArray(iso.m_buffer, 0, n - 1);
    t0 = span == 0 ? a : iso[span];
    t1 = span == n - 1 ? b : iso[span + 1];
    return true;
}

} // namespace

// ---- Bubble lists ----------------------------------------------------------------------------

template <class T>
typename SegCutEdg<T>::Bubbles& SegCutEdg<T>::B2PBuffAM() {
    thread_local Bubbles s_list;
    return s_list;
}

template <class T>
typename SegCutEdg<T>::Bubbles& SegCutEdg<T>::B2PBuffBM() {
    thread_local Bubbles s_list;
    return s_list;
}

template <class T>
void SegCutEdg<T>::InitializeBubles(Bubbles& list, T& size, int span, e_PAxis const& axis) const {
    list.Reset();
    if (seg == nullptr) {
        size = T(0);
        return;
    }
    T t0 = T(0);
    T t1 = T(0);
    if (!IsoSpanT(*seg, span, t0, t1)) {
        size = T(0);
        return;
    }
    T01Bubble<T> const b(t0, t1, BubPointAt(*seg, t0), BubPointAt(*seg, t1), axis);
    AddItemToObjArray(list.m_buffer, list.m_length, list.m_capacity, b, c_firstStep);
    size = list[0].radius;
}

template <class T>
void SegCutEdg<T>::ReduceBubbles(Bubbles& a, Bubbles& b, e_PAxis const& axis) {
    KeepOverlapping(a, b, axis);
    KeepOverlapping(b, a, axis);
}

template <class T>
void SegCutEdg<T>::DivideBubbles(Bubbles& list, T& size) const {
    int const n = list.Length();
    if (n <= 0 || seg == nullptr) return;
    for (int k = 0; k < n; ++k) {
        T const m = (list[k].t0 + list[k].t1) * T(0.5);
        Vec3<T> const P = BubPointAt(*seg, m);
        int const up =
            AddItemToObjArray(list.m_buffer, list.m_length, list.m_capacity, T01Bubble<T>(), 2 * n);
        list[up].Divide(list[k], P, m, size);
    }
}

template <class T>
void SegCutEdg<T>::SortBubbles(Bubbles& list) {
    int const n = list.Length();
    if (n <= 0) return;
    if (n >= 2) SortArray(list.m_buffer, 0, n - 1);
    e_PAxis const dropped = static_cast<e_PAxis>(-1);
    int c = 0;
    for (int i = 1; i < n; ++i) {
        T01Bubble<T>& cur = list[c];
        T01Bubble<T>& nxt = list[i];
        // In double precision for both forms, so that the float form merges as the double one.
        if (static_cast<double>(cur.t1) + 1e-4 >= static_cast<double>(nxt.t0)) {
            cur.t1 = nxt.t1;
            cur.P1 = nxt.P1;
            cur.Set2Pnt(cur.P0, cur.P1, cur.axis);
            nxt.axis = dropped;
        } else {
            c = i;
        }
    }
    // The merged bubbles go; the others keep their order.
    ShrinkArrayNotActive(list);
}

// ---- Intersection ----------------------------------------------------------------------------

template <class T>
int SegCutEdg<T>::IntersectCurSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool sameCurve,
                                  e_PAxis axis, T tol, T thresh) {
    if (a.seg == nullptr || b.seg == nullptr || a.seg == b.seg) return 0;
    if (BaseSegment<T>::IsEqualCpFwd(*a.seg, *b.seg, tol) ||
        BaseSegment<T>::IsEqualCpRev(*a.seg, *b.seg, tol))
        return 0;
    int found = 0;
    int const na = a.seg->IsoSpanCount();
    int const nb = b.seg->IsoSpanCount();
    for (int j = 0; j < na; ++j)
        for (int k = 0; k < nb; ++k)
            found += IntersectCurSeg(cnt, a, j, b, k, sameCurve, axis, tol, thresh);
    return found;
}

template <class T>
int SegCutEdg<T>::IntersectCurSeg(NewPntCnt& cnt, SegCutEdg& a, int spanA, SegCutEdg& b, int spanB,
                                  bool sameCurve, e_PAxis axis, T tol, T thresh) {
    // Without a positive tolerance the subdivision need not end.
    if (!(tol > T(0))) return 0;
    if (a.seg == nullptr || b.seg == nullptr) return 0;
    BaseSegment<T> const& sa = *a.seg;
    BaseSegment<T> const& sb = *b.seg;
    int const lastA = sa.IsoSpanCount() - 1;
    int const lastB = sb.IsoSpanCount() - 1;
    if (spanA < 0 || spanA > lastA || spanB < 0 || spanB > lastB) return 0;
    int const endA = sa.Count() - 1;
    int const endB = sb.Count() - 1;

    // Consecutive segments of one chain meet in their shared stored point: no crossing there.
    if (sameCurve) {
        if (a.seg == b.seg) return 0;
        if (spanA == 0 && spanB == lastB && IsSame(sa.PC(0), sb.PC(endB))) return 0;
        if (spanB == 0 && spanA == lastA && IsSame(sa.PC(endA), sb.PC(0))) return 0;
    }

    Bubbles& A = B2PBuffAM();
    Bubbles& B = B2PBuffBM();
    T sizeA = T(0);
    T sizeB = T(0);
    a.InitializeBubles(A, sizeA, spanA, axis);
    b.InitializeBubles(B, sizeB, spanB, axis);
    ReduceBubbles(A, B, axis);

    // Halving a bubble below the rounding of the coordinates it lies at finds nothing more: far
    // out, or on spans of a huge extent, the absolute tolerance alone would halve on until the
    // lists fill the memory.
    while (A.Length() > 0 && B.Length() > 0) {
        T const stop = std::max(tol, BubRoundingAt(A, B));
        if (sizeA < stop || sizeB < stop) break;
        if (sizeA > T(2) * sizeB) {
            a.DivideBubbles(A, sizeA);
        } else if (sizeB > T(2) * sizeA) {
            b.DivideBubbles(B, sizeB);
        } else {
            a.DivideBubbles(A, sizeA);
            b.DivideBubbles(B, sizeB);
        }
        ReduceBubbles(A, B, axis);
        if (A.Length() > c_maxBubbleList || B.Length() > c_maxBubbleList) break;
    }

    SortBubbles(A);
    SortBubbles(B);
    if (A.Length() == 0) return 0;

    bool const jointCheck = !sa.IsLocked() && !sa.m_closed && !sb.IsLocked() && !sb.m_closed;
    T const aStart = sa.StartT();
    T const aEnd = sa.EndT();
    T const bStart = sb.StartT();
    T const bEnd = sb.EndT();
    T const big = std::numeric_limits<T>::max();

    int found = 0;
    for (int i = 0; i < A.Length(); ++i) {
        T01Bubble<T> const& p = A[i];
        for (int k = 0; k < B.Length(); ++k) {
            T01Bubble<T> const& q = B[k];
            T u = T(0);
            T v = T(0);
            if (!IntersectLinesFnc<T, Vec3<T>, BRay<T>>(u, v, p.P0, p.P1, q.P0, q.P1, tol, axis))
                continue;
            T tA = BubMapFraction(u, p.t0, p.t1);
            T tB = BubMapFraction(v, q.t0, q.t1);

            // Chords that cross at ends where the segments already share a stored point.
            if (jointCheck) {
                bool const pStart = p.t0 == aStart;
                bool const pEnd = p.t1 == aEnd;
                bool const qStart = q.t0 == bStart;
                bool const qEnd = q.t1 == bEnd;
                if ((pStart && qStart && IsSame(sa.PC(0), sb.PC(0))) ||
                    (pStart && qEnd && IsSame(sa.PC(0), sb.PC(endB))) ||
                    (pEnd && qStart && IsSame(sa.PC(endA), sb.PC(0))) ||
                    (pEnd && qEnd && IsSame(sa.PC(endA), sb.PC(endB))))
                    continue;
            }

            Vec3<T> PA = BubPointAt(sa, tA);
            Vec3<T> PB = BubPointAt(sb, tB);
            T const midA = (p.t0 + p.t1) * T(0.5);
            T const midB = (q.t0 + q.t1) * T(0.5);
            T prevA = big;
            T prevB = big;
            for (int round = 0; round < c_maxRounds; ++round) {
                if (round > 0 && (tA == prevA || tB == prevB)) break;
                prevA = tA;
                prevB = tB;
                Project(tA, PA, sa, PB, p.t0, p.t1, midA);
                Project(tB, PB, sb, PA, q.t0, q.t1, midB);
            }

            if (!(AxisDist(PA, PB, axis) < T(10) * tol)) continue;

            if (PA.Dist(PB) < tol) {
                Vec3<T> const m = (PA + PB) * T(0.5);
                PA = m;
                PB = m;
            }
            // Records that already carry different indexes stay as they are.
            AddCutPair(cnt, a, tA, PA, b, tB, PB, thresh);
            ++found;
            break;
        }
    }
    return found;
}

// The members defined here, for both precisions (the rest of the class is instantiated in
// SegCutEdg.cpp).
#define VEMRO_SEGCUTEDG_BUBBLES(T)                                                                 \
    template SegCutEdg<T>::Bubbles& SegCutEdg<T>::B2PBuffAM();                                     \
    template SegCutEdg<T>::Bubbles& SegCutEdg<T>::B2PBuffBM();                                     \
    template void SegCutEdg<T>::InitializeBubles(Bubbles&, T&, int, e_PAxis const&) const;         \
    template void SegCutEdg<T>::ReduceBubbles(Bubbles&, Bubbles&, e_PAxis const&);                 \
    template void SegCutEdg<T>::DivideBubbles(Bubbles&, T&) const;                                 \
    template void SegCutEdg<T>::SortBubbles(Bubbles&);                                             \
    template int SegCutEdg<T>::IntersectCurSeg(NewPntCnt&, SegCutEdg&, SegCutEdg&, bool, e_PAxis,  \
                                               T, T);                                              \
    template int SegCutEdg<T>::IntersectCurSeg(NewPntCnt&, SegCutEdg&, int, SegCutEdg&, int, bool, \
                                               e_PAxis, T, T);
VEMRO_SEGCUTEDG_BUBBLES(double)
VEMRO_SEGCUTEDG_BUBBLES(float)
#undef VEMRO_SEGCUTEDG_BUBBLES
