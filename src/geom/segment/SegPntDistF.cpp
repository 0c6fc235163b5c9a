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
#include <type_traits>
#include <vector>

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

// The working arrays of the whole-segment point search, one set per thread: a projection runs
// for every snap candidate and every mouse move, and on a long segment allocating them anew
// cost more than the search itself.
template <class T>
struct SegPntScratch {
    DynamicArray<Vec3<T>> cps; // control point positions
    DynamicArray<bool> convex; // whether a control point's weight is positive and finite
    DynamicArray<T> lower;     // per span: no point of the span is nearer than this
    DynamicArray<bool> near;   // per knot index: the span can hold the nearest point
    DynamicArray<T> ts;        // the ends of the kept pieces
    DynamicArray<bool> used;   // per bracket of ts: a kept piece, or a gap of left-out ones
};

template <class T>
SegPntScratch<T>& SegPntScratchM() {
    thread_local SegPntScratch<T> s_scratch;
    return s_scratch;
}

// The candidates of one search, five functors each, kept in one per-thread array of the
// functor type; slot maps a candidate's place to its functors, so that dropping one moves an
// index, not five functors. A place with slot -1 is a gap of left-out pieces, which the
// minimiser drops as a candidate that is not well formed, as in the Container form.
template <class F>
struct SegPntCands {
    std::vector<F>& f;
    std::vector<int>& slot;
    int n;

    int Length() const { return n; }
    bool WellFormed(int k) const { return slot[k] >= 0; }
    F& At(int k, int i) { return f[5 * slot[k] + i]; }
    void DeleteFast(int k) { slot[k] = slot[--n]; }
    void DeleteLast() { --n; }
};

template <class F>
std::vector<F>& SegPntFunctorsM() {
    thread_local std::vector<F> s_f;
    return s_f;
}

inline std::vector<int>& SegPntSlotsM() {
    thread_local std::vector<int> s_slot;
    return s_slot;
}

// Which spans of the segment can hold the point nearest to P, one flag per knot index (true
// for the spans that can). Every weight positive, a span lies in the box of its p + 1 control
// points (the convex hull property), so no point of it is nearer to P than that box; and as
// the curve passes through every box, its nearest point is no farther than the nearest of
// the boxes' farthest corners. A span whose box lies beyond that bound cannot hold the
// nearest point. Spans with a weight that is not positive and finite are always kept. Points of
// the curve bound the nearest distance as well.
template <class T, class S>
void CalcNearSpans(SegPntScratch<T>& w, S const& seg, Vec3<T> const& P) {
    DynamicArray<bool>& near = w.near;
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
    // Each control point lies in p + 1 span boxes: its position is taken once.
    w.cps.ReAlloc(last + 1);
    w.convex.ReAlloc(last + 1);
    // The reference kind is known here: its own members are called, not through the table.
    using R [[maybe_unused]] = std::remove_cvref_t<decltype(seg.m_cp[0])>;
    for (int j = 0; j <= last; ++j) {
        T const wt = seg.m_cp[j].R::Weight();
        w.convex[j] = wt > T(0) && std::isfinite(wt);
        w.cps[j] = seg.m_cp[j].R::CalcCp();
    }
    DynamicArray<T>& lower = w.lower;
    lower.ReAlloc(last + 1);
    T upper = std::numeric_limits<T>::max();
    for (int i = first; i <= last; ++i) {
        BBox<T> box;
        box.SetEmpty();
        bool convex = true;
        for (int j = i - p; j <= i; ++j) {
            if (!w.convex[j]) convex = false;
            box.AddPnt(w.cps[j]);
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

// The brackets of the kept pieces: the pieces of CalcSegPieceT (each knot span cut into as
// many equal pieces as the degree, pieces of no length dropped) whose span can hold the nearest
// point. A run of left-out pieces between kept ones becomes one unused bracket. The pieces are
// formed span by span, with the arithmetic of BKnot::CalcSpanDivT, only for the kept spans.
template <class T>
void CalcKeptPieces(SegPntScratch<T>& w, BKnot<T> const& U) {
    DynamicArray<T>& ts = w.ts;
    DynamicArray<bool>& used = w.used;
    ts.Reset();
    used.Reset();
    int const p = U.m_p;
    int const K = U.Length();
    if (p < 1 || K < 2 * p + 2 || w.near.Length() < K) return;
    int const spans = K - 2 * p - 1;
    ts.ReAllocMem(p * spans + 1);
    used.ReAllocMem(p * spans);
    for (int j = p; j <= K - p - 2; ++j) {
        if (!(U[j] < U[j + 1]) || !w.near[j]) continue;
        T a = U[j];
        for (int f = 1; f <= p; ++f) {
            T const b = f == p ? U[j + 1]
                               : U[j] + (U[j + 1] - U[j]) / static_cast<T>(p) * static_cast<T>(f);
            if (b == a) continue;
            int const last = ts.Length() - 1;
            if (last >= 0 && ts[last] != a) used.Add(false, 1);
            if (last < 0 || ts[last] != a) ts.Add(a, 1);
            used.Add(true, 1);
            ts.Add(b, 1);
            a = b;
        }
    }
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
    using F = SegPntDistF<T, V, B, C, S>;
    // Far spans are left out before the search: on a long segment nearly all of them, which
    // the search would otherwise sample five times each.
    SegPntScratch<T>& w = SegPntScratchM<T>();
    CalcNearSpans(w, seg, P);
    w.ts.Reset();
    w.used.Reset();
    if (seg.Knot() != nullptr) CalcKeptPieces(w, *seg.Knot());
    // One candidate of five functors per kept piece, all sharing the bound; the unused
    // brackets get none and are dropped without evaluation.
    T bound = maxDist;
    std::vector<F>& fs = SegPntFunctorsM<F>();
    std::vector<int>& slot = SegPntSlotsM();
    int const m = w.used.Length();
    int kept = 0;
    for (int k = 0; k < m; ++k) kept += w.used[k] ? 1 : 0;
    fs.assign(5 * static_cast<size_t>(kept), F(&seg, &P, &bound));
    slot.assign(static_cast<size_t>(m), -1);
    // Every bracket keeps its place, a gap included, so that the candidates meet the brackets
    // and are dropped in the order of the Container form.
    SegPntCands<F> cands{fs, slot, m};
    int next = 0;
    for (int k = 0; k < m; ++k)
        if (w.used[k]) slot[k] = next++;
    bool const found = IterPnt<T>::Iterate5PntMinOf(cands, w.ts, tol);
    if (found)
        WriteSegFoot(cut, cands.At(0, 2));
    else
        WriteSegNoFoot(cut);
    return found;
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
