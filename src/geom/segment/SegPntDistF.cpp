#include "geom/segment/SegPntDistF.h"

#include "base/Container.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/IterPnt.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/segment/SegSearch.h"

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
    return SearchSegWhole<SegPntDistF<T, V, B, C, S>>(cut, seg, maxDist, tol, &P);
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
