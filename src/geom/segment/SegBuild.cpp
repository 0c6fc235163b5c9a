// Builders that fill any curved segment in place through the virtual interface: the cubic
// Bezier stand-in of an arc, and the cubic through four points whose ends follow two rays.

#include "base/BRay.h"
#include "base/DynamicArray.h"
#include "geom/segment/ArcBezier.h"
#include "geom/segment/BaseSegment.h"

template <class T>
void BaseSegment<T>::AllocArcBezier(Vec3<T> const& s, Vec3<T> const& c, Vec3<T> const& e) {
    ArcBezier<T> const bz(s, c, e);
    AllocP(4);
    // A kind without control points (the line kind, a test double) has nothing to fill.
    if (Count() != 4) return;
    PM(0).AllocCp(bz.m_p0);
    PM(1).AllocCp(bz.m_p1);
    PM(2).AllocCp(bz.m_p2);
    PM(3).AllocCp(bz.m_p3);
    AllocDefKnot(false);
    RefreshBox();
}

template <class T>
bool BaseSegment<T>::AllocIsoBezier(BRay<T> const& startRay, Vec3<T> const& p1, Vec3<T> const& p2,
                                    BRay<T> const& endRay) requires std::is_same_v<T, double> {
    DynamicArray<Vec3<T>> pts(4);
    pts[0] = startRay.origin;
    pts[1] = p1;
    pts[2] = p2;
    pts[3] = endRay.origin;
    if (!AllocInterp(pts, false, 3, nullptr)) return false;
    FixEndNormals(startRay, endRay);
    return true;
}

template void BaseSegment<double>::AllocArcBezier(Vec3<double> const&, Vec3<double> const&,
                                                  Vec3<double> const&);
template void BaseSegment<float>::AllocArcBezier(Vec3<float> const&, Vec3<float> const&,
                                                 Vec3<float> const&);
template bool BaseSegment<double>::AllocIsoBezier(BRay<double> const&, Vec3<double> const&,
                                                  Vec3<double> const&, BRay<double> const&);
