// The ray and plane projection entry points of the B-spline segment: each forwards its
// arguments to the drivers of SegRayDistF.h and SegPlaneDistF.h.

#include "base/BRay.h"
#include "base/Range.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/SegPlaneDistF.h"
#include "geom/segment/SegRayDistF.h"

#include <limits>

template <class T>
bool BSplineSegment<T>::IterateRay(SegCut<T, Vec3<T>>& out, BRay<T> const& ray,
                                   Range<T> const& rayRange, T maxDist, T tol) const {
    return IterateSegRayFnc<T, BSplineSegment<T>, SegCut<T, Vec3<T>>>(out, ray, rayRange, *this,
                                                                      maxDist, tol);
}

template <class T>
bool BSplineSegment<T>::IterateRay2d(SegCut<T, Vec3<T>>& out, BRay<T> const& ray,
                                     Range<T> const& rayRange, T maxDist, T tol) const {
    // The x-y plane is the view plane of the +Z view.
    return IterateSegRayAxisFnc<T, BSplineSegment<T>, SegCut<T, Vec3<T>>>(
        out, ray, rayRange, *this, e_PAxisPosZ, maxDist, tol);
}

template <class T>
bool BSplineSegment<T>::IterateRayLeg(SegCutLeg<T>& out, BRay<T> const& ray, T maxDist,
                                      T tol) const {
    // An empty range: feet anywhere on the ray's line, behind its origin too.
    Range<T> const all(std::numeric_limits<T>::max(), -std::numeric_limits<T>::max());
    return IterateSegRayFnc<T, BSplineSegment<T>, SegCutLeg<T>>(out, ray, all, *this, maxDist, tol);
}

template <class T>
bool BSplineSegment<T>::IteratePlane(SegCut<T, Vec3<T>>& out, BRay<T> const& plane, T maxDist,
                                     T tol) const {
    return IterateSegPlaneFnc<T, BSplineSegment<T>>(out, plane, *this, maxDist, tol);
}

#define VEMRO_BSPLINE_SEG_RAY(T)                                                                   \
    template bool BSplineSegment<T>::IterateRay(SegCut<T, Vec3<T>>&, BRay<T> const&,               \
                                                Range<T> const&, T, T) const;                      \
    template bool BSplineSegment<T>::IterateRay2d(SegCut<T, Vec3<T>>&, BRay<T> const&,             \
                                                  Range<T> const&, T, T) const;                    \
    template bool BSplineSegment<T>::IterateRayLeg(SegCutLeg<T>&, BRay<T> const&, T, T) const;     \
    template bool BSplineSegment<T>::IteratePlane(SegCut<T, Vec3<T>>&, BRay<T> const&, T, T) const;

VEMRO_BSPLINE_SEG_RAY(double)
VEMRO_BSPLINE_SEG_RAY(float)
