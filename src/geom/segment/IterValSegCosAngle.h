#pragma once

// The Newton functors of the segment analysis: the cosine of the angle between a segment's
// unit tangents at a reference parameter and at the evaluated one, with its derivatives
// (BaseSegment<T>::CalcCosAngle). IterValSegCosAngle drives that cosine to a target (the
// parameter where the tangent has turned by a given angle); IterValSegCosAngleDer drives its
// first derivative to zero against the start tangent (where the turning reverses).
//
// Both hold their segment without owning it. Compiled once for double and float in
// SegAnalysis.cpp.

#include "geom/segment/IterVal.h"

template <class T>
class BaseSegment;

template <class T>
class IterValSegCosAngle : public IterValDer<T> {
public:
    BaseSegment<T> const* m_seg = nullptr; // not owned
    T m_cos = T(1);                        // the target cosine
    T m_t0 = T(0);                         // the reference parameter

    IterValSegCosAngle() = default;
    IterValSegCosAngle(BaseSegment<T> const* seg, T cosTarget, T t0)
        : m_seg(seg), m_cos(cosTarget), m_t0(t0) {}

    // value = cosine between the tangents at m_t0 and t minus m_cos, der = its derivative by
    // t; both invalid (and 0) when there is no segment or the measure is not finite.
    void Refresh(T t_) override;
};

template <class T>
class IterValSegCosAngleDer : public IterValDer<T> {
public:
    BaseSegment<T> const* m_seg = nullptr; // not owned

    IterValSegCosAngleDer() = default;
    explicit IterValSegCosAngleDer(BaseSegment<T> const* seg) : m_seg(seg) {}

    // value = first and der = second derivative of the cosine between the tangents at the
    // segment's StartT() and t; both always marked valid (a segment is required).
    void Refresh(T t_) override;
};

extern template class IterValSegCosAngle<double>;
extern template class IterValSegCosAngle<float>;
extern template class IterValSegCosAngleDer<double>;
extern template class IterValSegCosAngleDer<float>;
