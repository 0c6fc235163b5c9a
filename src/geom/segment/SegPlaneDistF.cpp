/*
 * Turns plane crossings into distance problems. For curved segments the functor samples the curve,
 * and the shared search drives its value, range and preference tests until the measure is least.
 * Straight pieces need no search: their foot or crossing is computed directly and accepted only
 * within maxDist. The point query leaves its record alone on failure, while the line-plane query
 * resets it.
 */
#include "geom/segment/SegPlaneDistF.h"

#include "base/BRay.h"
#include "base/Container.h"
#include "base/Line.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/IterPnt.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/segment/SegSearch.h"

#include <cmath>
#include <limits>

// ---- SegPlaneDistF ------------------------------------------------------------------------------

template <class T, class S>
T SegPlaneDistF<T, S>::Measure(Vec3<T> const& X) const {
    // The absolute value makes a crossing a minimum of zero instead of a change of sign, which is
    // what a minimiser can find. With origin 0 and normal (0, 0, 2), a point at z = 6 measures 12
    // / 4 = 3.
    return std::abs(ProjPntToLineNorm(X, plane->origin, plane->direction));
}

template <class T, class S>
std::pair<bool, T> SegPlaneDistF<T, S>::CalcVal(T t) {
    // The point is kept in pos because the range and preference tests read it; they mean nothing
    // before this call.
    seg->CalcPnt(this->pos, t);
    return {true, Measure(this->pos)};
}

template <class T, class S>
bool SegPlaneDistF<T, S>::IsInRange(IterVal<T> const& other) const {
    Vec3<T> const& a = this->pos;
    // The cast is unchecked: other must be a position-carrying sample too.
    Vec3<T> const& b = static_cast<IterPos<T> const&>(other).pos;
    Vec3<T> const c = (a + b) * T(0.5);
    return IterPos<T>::IsInBound(bound, Measure(c), (c - a).Length());
}

template <class T, class S>
bool SegPlaneDistF<T, S>::IsThisBetter(IterPos<T> const& other) const {
    // Crossings all measure about zero, so the measure cannot choose between them. Moving the
    // origin within the plane leaves the measures alone but can change which crossing is
    // preferred. Squared distances order the same way as distances and save the roots.
    Vec3<T> const& o = plane->origin;
    return this->pos.DistSq(o) < other.pos.DistSq(o);
}

// ---- Drivers ------------------------------------------------------------------------------------

template <class T, class S>
bool IterateSegPlaneFnc(SegCut<T, Vec3<T>>& cut, BRay<T> const& plane, S const& seg, T maxDist,
                        T tol) {
    return SearchSegWhole<SegPlaneDistF<T, S>>(cut, seg, maxDist, tol, &plane);
}

template <class T, class V, class R, class C>
bool IterateLinePntFnc(C& cut, V const& P, V const& A, V const& B, T maxDist) {
    V const w = B - A;
    T const ww = w.Dot(w);
    // The zero test avoids 0 / 0 when A = B; F is then A itself. For A = (0, 0, 0), B = (4, 0, 0)
    // and P = (6, 3, 0), h = 24 / 16 = 1.5, F = (6, 0, 0) and d = 3.
    T const h = ww == T(0) ? T(0) : (P - A).Dot(w) / ww;
    V const F = A + w * h;
    T const d = (F - P).Length();
    if (!(maxDist >= d)) return false;
    WriteSegFoot(cut, h, F, d);
    return true;
}

template <class T, class V, class R, class C>
bool IterateLinePlaneFnc(C& cut, BRay<T> const& plane, V const& A, V const& B, T maxDist) {
    V const w = B - A;
    R const line(A, w);
    V X;
    // IntersectRayPlane refuses a line within 1e-10 of parallel (tested in double), which
    // covers A = B too.
    if (line.IntersectRayPlane(X, plane.origin, plane.direction)) {
        // The limit applies to the gap between X and the piece A-B, not to a distance from the
        // plane. For z running from 1 to 3 and the plane z = 0, X lies 1 away at parameter -0.5,
        // so a maxDist of 0.5 refuses it.
        T const dist = X.DistEdg(A, B);
        if (maxDist >= dist) {
            WriteSegFoot(cut, ProjPntToLineNorm(X, A, w), X, dist);
            return true;
        }
    }
    // Reached both by a parallel line and by a crossing too far away.
    WriteSegNoFoot(cut);
    return false;
}

// ---- Instances ----------------------------------------------------------------------------------

#define VEMRO_SEG_PLANE_DIST(T, S)                                                                 \
    template class SegPlaneDistF<T, S>;                                                            \
    template bool IterateSegPlaneFnc<T, S>(SegCut<T, Vec3<T>>&, BRay<T> const&, S const&, T, T);

// R takes no part in the point query's arithmetic but belongs to its template arguments, so it
// must be named here as well.
#define VEMRO_LINE_FNC(T)                                                                          \
    template bool IterateLinePntFnc<T, Vec3<T>, BRay<T>, SegCut<T, Vec3<T>>>(                      \
        SegCut<T, Vec3<T>>&, Vec3<T> const&, Vec3<T> const&, Vec3<T> const&, T);                   \
    template bool IterateLinePntFnc<T, Vec3<T>, BRay<T>, SegCutLeg<T>>(                            \
        SegCutLeg<T>&, Vec3<T> const&, Vec3<T> const&, Vec3<T> const&, T);                         \
    template bool IterateLinePlaneFnc<T, Vec3<T>, BRay<T>, SegCut<T, Vec3<T>>>(                    \
        SegCut<T, Vec3<T>>&, BRay<T> const&, Vec3<T> const&, Vec3<T> const&, T);

VEMRO_SEG_PLANE_DIST(double, NurbsSegment<double>)
VEMRO_SEG_PLANE_DIST(float, NurbsSegment<float>)
VEMRO_SEG_PLANE_DIST(double, BSplineSegment<double>)
VEMRO_SEG_PLANE_DIST(float, BSplineSegment<float>)
VEMRO_LINE_FNC(double)
VEMRO_LINE_FNC(float)
template bool IterateLinePntFnc<double, Vec2<double>, BRay2<double>, SegCut<double, Vec2<double>>>(
    SegCut<double, Vec2<double>>&, Vec2<double> const&, Vec2<double> const&, Vec2<double> const&,
    double);
