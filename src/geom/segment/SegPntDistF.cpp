#include "geom/segment/SegPntDistF.h"

#include "base/BBox.h"
#include "base/Container.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/IterPnt.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/segment/SegSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Distance of a and b in the coordinates i and j only.
template <class T>
T DistXY(Vec3<T> const& a, Vec3<T> const& b, int i, int j) {
    T const di = a[i] - b[i];
    T const dj = a[j] - b[j];
    return std::sqrt(di * di + dj * dj);
}

// The window search with functor F over [t0, t1] clamped to the segment.
template <class F, class T, class S, class... A>
bool SearchWindow(SegCutLeg<T>& cut, S const& seg, T t0, T t1, T maxDist, A... args) {
    if (t0 < seg.StartT()) t0 = seg.StartT();
    if (t1 > seg.EndT()) t1 = seg.EndT();
    if (!(t0 < t1)) return false;
    T bound = maxDist;
    F f[5] = {F(&seg, args..., &bound), F(&seg, args..., &bound), F(&seg, args..., &bound),
              F(&seg, args..., &bound), F(&seg, args..., &bound)};
    if (!IterPnt<T>::Iterate5PntMin(f, t0, t1)) return false;
    WriteSegFoot(cut, f[2]);
    return true;
}

// Relative slack of the span pruning below, so that rounding in the bounds never drops the
// span that holds the nearest point when two spans meet there.
template <class T>
constexpr T c_pruneSlack = sizeof(T) == 8 ? T(1e-9) : T(1e-4);

// Which spans of the segment can hold the point nearest to P, one flag per knot index (true
// for the spans that can). Every weight positive, a span lies in the box of its p + 1 control
// points (the convex hull property), so no point of it is nearer to P than that box; and as
// the curve passes through every box, its nearest point is no farther than the nearest of
// the boxes' farthest corners. A span whose box lies beyond that bound cannot hold the
// nearest point. Spans with a weight that is not positive and finite are always kept. Points of
// the curve bound the nearest distance as well.
template <class T, class S>
void CalcNearSpans(DynamicArray<bool>& near, S const& seg, Vec3<T> const& P) {
    near.Reset();
    if (seg.Knot() == nullptr) return;
    BKnot<T> const& U = *seg.Knot();
    int const p = U.m_p;
    int const first = p;
    int const last = U.Length() - p - 2;
    near.ReAlloc(U.Length());
    for (int i = 0; i < U.Length(); ++i) near[i] = true;
    // No degree or no span: the search has no pieces to keep.
    if (p < 1 || last < first || seg.Count() < last + 1) return;
    DynamicArray<T> lower;
    lower.ReAlloc(last + 1);
    T upper = std::numeric_limits<T>::max();
    for (int i = first; i <= last; ++i) {
        BBox<T> box;
        box.SetEmpty();
        bool convex = true;
        for (int j = i - p; j <= i; ++j) {
            T const w = seg.m_cp[j].Weight();
            if (!(w > T(0)) || !std::isfinite(w)) convex = false;
            box.AddPnt(seg.m_cp[j].CalcCp());
        }
        Vec3<T> in;  // the box point nearest to P
        Vec3<T> out; // the box corner farthest from P
        for (int c = 0; c < 3; ++c) {
            T const lo = box.min[c];
            T const hi = box.max[c];
            in[c] = P[c] < lo ? lo : P[c] > hi ? hi : P[c];
            out[c] = P[c] - lo > hi - P[c] ? lo : hi;
        }
        lower[i] = convex ? (in - P).Length() : T(0);
        if (convex) upper = std::min(upper, (out - P).Length());
    }
    if (!(upper < std::numeric_limits<T>::max())) return;
    // Points of the span whose box is nearest usually bound far tighter than a corner.
    int best = first;
    for (int i = first + 1; i <= last; ++i)
        if (lower[i] < lower[best]) best = i;
    for (T f : {T(0), T(0.5), T(1)}) {
        Vec3<T> on;
        seg.CalcPnt(on, U[best] + (U[best + 1] - U[best]) * f);
        T const d = (on - P).Length();
        if (d < upper) upper = d;
    }
    T const limit = upper * (T(1) + c_pruneSlack<T>)+c_pruneSlack<T>;
    for (int i = first; i <= last; ++i) near[i] = !(lower[i] > limit);
}

} // namespace

// ---- SegPntDistF
// ----------------------------------------------------------------------------------

template <class T, class V, class B, class C, class S>
std::pair<bool, T> SegPntDistF<T, V, B, C, S>::CalcVal(T t) {
    seg->CalcPnt(this->pos, t);
    return {true, (this->pos - *P).Length()};
}

template <class T, class V, class B, class C, class S>
bool SegPntDistF<T, V, B, C, S>::IsInRange(IterVal<T> const& other) const {
    Vec3<T> const& a = this->pos;
    Vec3<T> const& b = static_cast<IterPos<T> const&>(other).pos;
    Vec3<T> const c = (a + b) * T(0.5);
    T const r = (c - a).Length();
    T const d = (*P - c).Length();
    return IterPos<T>::IsInBound(bound, d, r);
}

// ---- SegPntDistAxisF
// ------------------------------------------------------------------------------

template <class T, class S>
SegPntDistAxisF<T, S>::SegPntDistAxisF(S const* s, Vec3<T> const* p, e_PAxis a, T* b)
    : seg(s), P(p), axis(a), xi(0), yi(0), bound(b) {
    if (IsOrthoPAxis(a)) {
        xi = s_xpaxis[a];
        yi = s_ypaxis[a];
    }
}

template <class T, class S>
std::pair<bool, T> SegPntDistAxisF<T, S>::CalcVal(T t) {
    seg->CalcPnt(this->pos, t);
    if (!IsOrthoPAxis(axis)) return {true, (this->pos - *P).Length()};
    return {true, DistXY(this->pos, *P, xi, yi)};
}

template <class T, class S>
bool SegPntDistAxisF<T, S>::IsInRange(IterVal<T> const& other) const {
    // For the perspective axes the bubble is the sphere of the chord, as the distances are
    // measured in space.
    BBubble<T> bub;
    bub.Set2PntAxis(this->pos, static_cast<IterPos<T> const&>(other).pos, axis);
    T const d = IsOrthoPAxis(axis) ? DistXY(bub.centre, *P, xi, yi) : (bub.centre - *P).Length();
    return IterPos<T>::IsInBound(bound, d, bub.radius);
}

// ---- Drivers
// --------------------------------------------------------------------------------------

template <class T, class V, class B, class C, class S>
bool IterateSegPntFnc(C& cut, V const& P, S const& seg, T maxDist, T tol) {
    // Far spans are left out before the search: on a long segment nearly all of them, which
    // the search would otherwise sample five times each.
    DynamicArray<bool> near;
    CalcNearSpans(near, seg, P);
    auto keep = [&](DynamicArray<T> const& ts, int k) {
        return near[seg.Knot()->FindSpan((ts[k] + ts[k + 1]) * T(0.5))];
    };
    return SearchSegWholeKept<SegPntDistF<T, V, B, C, S>>(cut, seg, maxDist, tol, keep, &P);
}

template <class T, class V, class B, class C, class S>
bool IterateSegPntFnc(SegCutLeg<T>& cut, V const& P, S const& seg, T t0, T t1, T maxDist) {
    return SearchWindow<SegPntDistF<T, V, B, C, S>>(cut, seg, t0, t1, maxDist, &P);
}

template <class T, class S>
bool IterateSegPntAxisFnc(SegCutLeg<T>& cut, Vec3<T> const& P, S const& seg, e_PAxis axis,
                          T maxDist, T tol) {
    if (axis < 0 || axis > e_PAxisPersp) {
        WriteSegNoFoot(cut);
        return false;
    }
    return SearchSegWhole<SegPntDistAxisF<T, S>>(cut, seg, maxDist, tol, &P, axis);
}

template <class T, class S>
bool IterateSegPntAxisFnc(SegCutLeg<T>& cut, Vec3<T> const& P, S const& seg, e_PAxis axis, T t0,
                          T t1, T maxDist) {
    if (axis < 0 || axis > e_PAxisPersp) return false;
    return SearchWindow<SegPntDistAxisF<T, S>>(cut, seg, t0, t1, maxDist, &P, axis);
}

// ---- Instances
// ------------------------------------------------------------------------------------

#define VEMRO_SEG_PNT_DIST(T, S)                                                                   \
    template class SegPntDistF<T, Vec3<T>, BBubble<T>, SegCut<T, Vec3<T>>, S>;                     \
    template class SegPntDistF<T, Vec3<T>, BBubble<T>, SegCutLeg<T>, S>;                           \
    template class SegPntDistAxisF<T, S>;                                                          \
    template bool IterateSegPntFnc<T, Vec3<T>, BBubble<T>, SegCut<T, Vec3<T>>, S>(                 \
        SegCut<T, Vec3<T>>&, Vec3<T> const&, S const&, T, T);                                      \
    template bool IterateSegPntFnc<T, Vec3<T>, BBubble<T>, SegCutLeg<T>, S>(                       \
        SegCutLeg<T>&, Vec3<T> const&, S const&, T, T);                                            \
    template bool IterateSegPntFnc<T, Vec3<T>, BBubble<T>, SegCutLeg<T>, S>(                       \
        SegCutLeg<T>&, Vec3<T> const&, S const&, T, T, T);                                         \
    template bool IterateSegPntAxisFnc<T, S>(SegCutLeg<T>&, Vec3<T> const&, S const&, e_PAxis, T,  \
                                             T);                                                   \
    template bool IterateSegPntAxisFnc<T, S>(SegCutLeg<T>&, Vec3<T> const&, S const&, e_PAxis, T,  \
                                             T, T);

VEMRO_SEG_PNT_DIST(double, NurbsSegment<double>)
VEMRO_SEG_PNT_DIST(float, NurbsSegment<float>)
VEMRO_SEG_PNT_DIST(double, BSplineSegment<double>)
VEMRO_SEG_PNT_DIST(float, BSplineSegment<float>)
