#include "geom/segment/EdgSpot.h"

#include "base/BRay.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// A real position: finite and not built from the largest-finite marker of parallel lines.
template <class T>
bool IsReal(Vec3<T> const& v) {
    T const big = std::numeric_limits<T>::max() / T(4);
    for (T c : {v.x, v.y, v.z})
        if (!std::isfinite(c) || std::fabs(c) >= big) return false;
    return true;
}

// Where line l meets the plane h; when l runs parallel to h, l's point nearest to line o. Lines
// that are parallel to each other as well have no nearest point: l's origin stands for it.
template <class T>
Vec3<T> Cross(BRay<T> const& l, BRay<T> const& h, BRay<T> const& o) {
    Vec3<T> f = l.origin;
    l.ProjectRayToPlaneOrRay(f, h, o);
    return IsReal(f) ? f : l.origin;
}

} // namespace

template <class T>
T EdgSpot<T>::CalcProjPoints(Vec3<T>& a, Vec3<T>& b, EdgSpot const& s1, EdgSpot const& s2) {
    BRay<T> const L1(s1.origin, (s1.hasEndTan && !s1.hasProj) ? s1.endTan : s1.j);
    BRay<T> const L2(s2.origin, (s2.hasEndTan && !s2.hasProj) ? s2.endTan : s2.j);
    BRay<T> const H1(s1.origin, s1.k);
    BRay<T> const H2(s2.origin, s2.k);

    // Which crossings are needed: the first (on L1), the second (on L2), or both.
    bool useA = true;
    bool useB = true;
    if (!s1.hasProj && s2.hasProj) {
        useB = false;
    } else if (s1.hasProj && !s2.hasProj) {
        useA = false;
    } else if (s1.hasProj && s2.hasProj) {
        T const l = s1.projT;
        T const m = s2.projT;
        if (l < T(0))
            useA = false;
        else if (m < T(0))
            useB = false;
        else if (l > m)
            useA = false;
        else if (l < m)
            useB = false;
    }
    if (useA) a = Cross(L1, H2, L2);
    if (useB) b = Cross(L2, H1, L1);
    if (!useA) a = b;
    if (!useB) b = a;

    T const dd = L1.direction.Dot(L1.direction);
    return dd > T(0) ? (a - L1.origin).Dot(L1.direction) / dd : T(0);
}

// The line crossings are double only (BRay), like the smart mesh that calls this.
template double EdgSpot<double>::CalcProjPoints(Vec3<double>&, Vec3<double>&,
                                                EdgSpot<double> const&, EdgSpot<double> const&);
