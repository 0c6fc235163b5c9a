/*
 * Finds the curve point for a ray by two separate criteria: within a piece the minimiser lowers
 * the distance to the ray's line, and between pieces the foot nearer the ray's origin wins. Both
 * drivers choose a functor type and hand over to SearchPieces, which builds the samples, filters
 * their feet by the ray range and keeps the best. The functors hold bare pointers to the caller's
 * segment and ray and to a bound on SearchPieces' stack, so none may outlive that call. The result
 * record is written once, after the last piece.
 */
#include "geom/segment/SegRayDistF.h"

#include "base/BBubble.h"
#include "base/BRay.h"
#include "base/Range.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/IterPnt.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/segment/SegSearch.h"

namespace {

// Squared distance of a and b in the coordinates i and j only.
template <class T>
T DistSqXY(Vec3<T> const& a, Vec3<T> const& b, int i, int j) {
    // Squares keep the order of distances, so a comparison needs no root. With i = 0 and j = 1,
    // (1, 2, 9) and (4, 6, 0) give 9 + 16 = 25.
    T const di = a[i] - b[i];
    T const dj = a[j] - b[j];
    return di * di + dj * dj;
}

// The piece-by-piece search with functor F (built from the segment, args and the shared bound).
// inRay is the axis whose foot parameter the range test takes (a perspective value for the
// foot parameter in space).
template <class F, class T, class C, class S, class... A>
bool SearchPieces(C& cut, S const& seg, BRay<T> const& ray, Range<T> const& range, e_PAxis inRay,
                  T maxDist, A... args) {
    // ts refers into the buffer held by ref, so ref has to stay in scope for the whole loop.
    auto ref = BaseSegment<T>::KnotTBuffScopeSL();
    DynamicArray<T>& ts = ref.GetObj()->m_value;
    // Neighbouring entries bound one piece: 4 parameters give 3 searches.
    CalcSegPieceT(ts, seg);
    T bound = maxDist;
    if (ts.Length() < 2) return false;
    // Equal ends still limit, to a single parameter; an end that is not a number switches the
    // filter off.
    bool const limited = range.min <= range.max;
    F best;
    bool have = false;
    for (int m = 0; m + 1 < ts.Length(); ++m) {
        // Fresh functors for every piece; the bound carries over from the pieces before.
        F f[5] = {F(&seg, args..., &bound), F(&seg, args..., &bound), F(&seg, args..., &bound),
                  F(&seg, args..., &bound), F(&seg, args..., &bound)};
        // On success the foot is read from f[2], the middle sample.
        if (!IterPnt<T>::Iterate5PntMin(f, ts[m], ts[m + 1])) continue;
        if (limited) {
            // A foot parameter that is not a number fails both comparisons and is dropped.
            T const u = ray.ProjPntToRayNorm(f[2].pos, inRay);
            // Both ends are inclusive: 0 to 5 keeps u = 5 and drops u = 5.1.
            if (!(range.min <= u && u <= range.max)) continue;
        }
        // Equal nearness keeps the earlier piece's foot.
        if (!have || f[2].IsThisBetter(best)) {
            // The copy is needed because f ends with this iteration.
            best.Copy(f[2]);
            have = true;
        }
    }
    if (!have) return false;
    WriteSegFoot(cut, best);
    return true;
}

} // namespace

// ---- SegRayDistF --------------------------------------------------------------------------------

template <class T, class S>
std::pair<bool, T> SegRayDistF<T, S>::CalcVal(T t) {
    // The position is stored as well as measured, because IsInRange and IsThisBetter read it
    // later.
    seg->CalcPnt(this->pos, t);
    return {true, ray->Dist(this->pos)};
}

template <class T, class S>
bool SegRayDistF<T, S>::IsInRange(IterVal<T> const& other) const {
    Vec3<T> const& a = this->pos;
    Vec3<T> const& b = static_cast<IterPos<T> const&>(other).pos;
    Vec3<T> const c = (a + b) * T(0.5);
    return IterPos<T>::IsInBound(bound, ray->Dist(c), (c - a).Length());
}

template <class T, class S>
bool SegRayDistF<T, S>::IsThisBetter(IterPos<T> const& other) const {
    // Only this functor's ray is used, so other needs no more than a position.
    return this->pos.DistSq(ray->origin) < other.pos.DistSq(ray->origin);
}

// ---- SegRayDistAxisF ----------------------------------------------------------------------------

template <class T, class S>
SegRayDistAxisF<T, S>::SegRayDistAxisF(S const* s, BRay<T> const* r, e_PAxis a, T* b)
    : seg(s), ray(r), axis(a), xi(0), yi(0), bound(b) {
    // The coordinate tables are indexed for orthographic axes only.
    if (IsOrthoPAxis(a)) {
        xi = s_xpaxis[a];
        yi = s_ypaxis[a];
    }
}

template <class T, class S>
std::pair<bool, T> SegRayDistAxisF<T, S>::CalcVal(T t) {
    seg->CalcPnt(this->pos, t);
    return {true, ray->DistXY(this->pos, xi, yi)};
}

template <class T, class S>
bool SegRayDistAxisF<T, S>::IsInRange(IterVal<T> const& other) const {
    BBubble<T> bub;
    bub.Set2PntAxis(this->pos, static_cast<IterPos<T> const&>(other).pos, axis);
    // Measured in the same coordinates as CalcVal, so both compare with one bound.
    return IterPos<T>::IsInBound(bound, ray->DistXY(bub.centre, xi, yi), bub.radius);
}

template <class T, class S>
bool SegRayDistAxisF<T, S>::IsThisBetter(IterPos<T> const& other) const {
    return DistSqXY(this->pos, ray->origin, xi, yi) < DistSqXY(other.pos, ray->origin, xi, yi);
}

// ---- Drivers ------------------------------------------------------------------------------------

template <class T, class S, class C>
bool IterateSegRayFnc(C& cut, BRay<T> const& ray, Range<T> const& range, S const& seg, T maxDist,
                      T /*tol*/) {
    return SearchPieces<SegRayDistF<T, S>>(cut, seg, ray, range, e_PAxisPersp, maxDist, &ray);
}

template <class T, class S, class C>
bool IterateSegRayAxisFnc(C& cut, BRay<T> const& ray, Range<T> const& range, S const& seg,
                          e_PAxis axis, T maxDist, T /*tol*/) {
    if (axis < e_PAxisPosX || axis > e_PAxisPersp) return false;
    // The trailing arguments go between segment and bound, in the functor's constructor order.
    return SearchPieces<SegRayDistAxisF<T, S>>(cut, seg, ray, range, axis, maxDist, &ray, axis);
}

// ---- Instances ----------------------------------------------------------------------------------

#define VEMRO_SEG_RAY_DIST(T, S)                                                                   \
    template class SegRayDistF<T, S>;                                                              \
    template class SegRayDistAxisF<T, S>;                                                          \
    template bool IterateSegRayFnc<T, S, SegCut<T, Vec3<T>>>(SegCut<T, Vec3<T>>&, BRay<T> const&,  \
                                                             Range<T> const&, S const&, T, T);     \
    template bool IterateSegRayFnc<T, S, SegCutLeg<T>>(SegCutLeg<T>&, BRay<T> const&,              \
                                                       Range<T> const&, S const&, T, T);           \
    template bool IterateSegRayAxisFnc<T, S, SegCut<T, Vec3<T>>>(                                  \
        SegCut<T, Vec3<T>>&, BRay<T> const&, Range<T> const&, S const&, e_PAxis, T, T);

// The view-plane driver is instantiated for SegCut records alone.
VEMRO_SEG_RAY_DIST(double, NurbsSegment<double>)
VEMRO_SEG_RAY_DIST(float, NurbsSegment<float>)
VEMRO_SEG_RAY_DIST(double, BSplineSegment<double>)
VEMRO_SEG_RAY_DIST(float, BSplineSegment<float>)
