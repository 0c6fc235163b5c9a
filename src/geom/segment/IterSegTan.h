#pragma once

// The functors of the tangent and perpendicular searches from a point P to a segment. Each
// measures, at a parameter t, the angle α between the segment's unit tangent u at t and the
// unit direction w from P to the segment point Q at t, and answers a value that is zero
// exactly where the search's condition holds:
// - IterSegTan, IterSegTanAxis: |tan α|, zero where Q - P runs along the tangent (forwards or
//   backwards): Q is a tangent point seen from P;
// - IterSegPerp, IterSegPerpAxis: |cos α|, zero where Q - P stands at a right angle to the
//   tangent: Q is the foot of a perpendicular from P.
// The axis forms compare only the two view-plane coordinates xi and yi of an axis-aligned view.
// Where the angle is undefined (Q = P, or a zero tangent) it is taken as -1, which gives the
// values |tan(-1)| and |cos(-1)|, far from zero, so such a parameter is never accepted.
//
// The searches (BaseSegment<T>::IterateTan and relatives, SegTanPerp.cpp) run five of these
// through IterPnt<T>::Iterate5PntMin. They keep the base Copy, Refresh and IsInRange (never
// prune). Compiled once for double and float in IterSegTan.cpp.

#include "base/Vec3.h"
#include "geom/segment/IterVal.h"

#include <cstdint>
#include <utility>

template <class T>
class BaseSegment;

template <class T>
class IterSegTan : public IterVal<T> {
public:
    BaseSegment<T> const* seg = nullptr; // the segment measured; not owned
    Vec3<T> P{T(0), T(0), T(0)};         // the point the tangents are to pass through

    IterSegTan() = default;
    IterSegTan(BaseSegment<T> const* s, Vec3<T> const& p) : seg(s), P(p) {}

    // (true, |tan α|); (false, largest T) without a segment.
    std::pair<bool, T> CalcVal(T t) override;
};

template <class T>
class IterSegPerp : public IterVal<T> {
public:
    BaseSegment<T> const* seg = nullptr; // not owned
    Vec3<T> P{T(0), T(0), T(0)};

    IterSegPerp() = default;
    IterSegPerp(BaseSegment<T> const* s, Vec3<T> const& p) : seg(s), P(p) {}

    // (true, |cos α|); (false, largest T) without a segment.
    std::pair<bool, T> CalcVal(T t) override;
};

template <class T>
class IterSegTanAxis : public IterSegTan<T> {
public:
    std::int32_t xi = 0; // first view-plane coordinate index (s_xpaxis of the axis)
    std::int32_t yi = 0; // second view-plane coordinate index (s_ypaxis of the axis)

    IterSegTanAxis() = default;
    IterSegTanAxis(BaseSegment<T> const* s, Vec3<T> const& p, int x, int y)
        : IterSegTan<T>(s, p), xi(x), yi(y) {}

    // (true, |tan α|) with α measured in the view plane.
    std::pair<bool, T> CalcVal(T t) override;
};

template <class T>
class IterSegPerpAxis : public IterSegPerp<T> {
public:
    std::int32_t xi = 0;
    std::int32_t yi = 0;

    IterSegPerpAxis() = default;
    IterSegPerpAxis(BaseSegment<T> const* s, Vec3<T> const& p, int x, int y)
        : IterSegPerp<T>(s, p), xi(x), yi(y) {}

    // (true, |cos α|) with α measured in the view plane.
    std::pair<bool, T> CalcVal(T t) override;
};

extern template class IterSegTan<double>;
extern template class IterSegTan<float>;
extern template class IterSegPerp<double>;
extern template class IterSegPerp<float>;
extern template class IterSegTanAxis<double>;
extern template class IterSegTanAxis<float>;
extern template class IterSegPerpAxis<double>;
extern template class IterSegPerpAxis<float>;
