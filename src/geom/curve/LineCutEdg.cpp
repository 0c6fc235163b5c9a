// The plane cut of a straight element edge.

#include "geom/curve/LineCutEdg.h"

#include "base/BRay.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/PRef.h"

#include <cmath>

namespace {

template <class T>
Vec3<T> PosOf(PRef<T> const* p) {
    return p != nullptr ? p->CalcCp() : Vec3<T>(T(0), T(0), T(0));
}

// Distance of p from the plane through plane.origin with normal plane.direction (of any
// length). Only called once the edge is known to cross the plane, so the normal is not zero.
template <class T>
T PlaneDist(BRay<T> const& plane, Vec3<T> const& p) {
    return std::abs((p - plane.origin).Dot(plane.direction)) / plane.direction.Length();
}

} // namespace

template <class T>
Vec3<T> LineCutEdg<T>::StartPos() const {
    return PosOf(startP);
}

template <class T>
Vec3<T> LineCutEdg<T>::EndPos() const {
    return PosOf(endP);
}

template <class T>
typename LineCutEdg<T>::Cut* LineCutEdg<T>::CutWithPlane(NewPntCnt& cnt, BRay<T> const& plane,
                                                         T thresh) {
    Vec3<T> const S = StartPos();
    Vec3<T> const E = EndPos();
    BRay<T> const line(S, E - S);
    // 0 when the edge runs parallel to the plane, which the range test below refuses.
    T const f = line.IntersectRayPlane(plane);
    if (!(T(0) < f && f < T(1))) return nullptr;
    Vec3<T> const X = S + (E - S) * f;
    // An end on the plane is a joint already, not a place to divide the edge.
    if (!(PlaneDist(plane, S) > thresh) || !(PlaneDist(plane, E) > thresh)) return nullptr;
    int insertAt = 0;
    if (this->CheckDuplicated(insertAt, X, f, thresh) >= 0) return nullptr;
    Cut rec;
    rec.t = f;
    rec.pos = X;
    rec.newPnt = cnt.Next();
    return this->InsertCut(rec, insertAt, 4);
}

template class LineCutEdg<double>;
template class LineCutEdg<float>;
