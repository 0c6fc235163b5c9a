#pragma once

// LenArc<T, S>: one entry of a segment's arc-length cache, and the static operations that
// build and read a cache.
//
// Arc length along a curved segment has no closed form, so each B-spline or NURBS segment
// keeps a list of parameter intervals that cover it in ascending order, each with its length
// measured as the circular arc through the points at its start, middle parameter and end, and the
// running total of the lengths before it. The cache is built once to a length tolerance and
// then answers the total length, the length up to a parameter and the parameter at a length.
//
// The cache remembers the shape it was built for (a fingerprint of the control points, weights,
// knots and closed flag, kept in its first entry). Once the segment's shape changes, by
// whatever edit, the cache answers as if it were empty until it is built again, so no length
// of an old shape is ever read.
//
// S is the segment class (BaseSegment<T>): it answers Count(), Degree(), StartT(), EndT(),
// CalcPnt, PC, Weight, Knot, IsSingularP and the closed flag m_closed. A segment with exactly two
// control points keeps no entries: its lengths are straight distances.
//
// Instanced for (double, BaseSegment<double>) and (float, BaseSegment<float>) in LenArc.cpp.

#include "base/Vec3.h"

#include <cstdint>

template <class T>
class BKnot;
template <class T>
class Container;

template <class T, class S>
class LenArc {
public:
    Vec3<T> m_p0;            // point at t0
    Vec3<T> m_pm;            // point at tm
    Vec3<T> m_p1;            // point at t1
    T m_t0 = T(0);           // start parameter
    T m_tm = T(0);           // middle parameter, (t0 + t1) / 2
    T m_t1 = T(0);           // end parameter
    T m_len = T(0);          // arc length through the three points
    T m_cum = T(0);          // sum of the lengths of the entries before this one
    bool m_conv = false;     // final: no longer split
    std::uint64_t m_key = 0; // first entry: the shape the cache was built for

    LenArc() = default;
    // Stores the six values and computes the length; cumulative 0, not converged.
    LenArc(Vec3<T> const& p0, Vec3<T> const& pm, Vec3<T> const& p1, T t0, T tm, T t1);
    virtual ~LenArc() = default;

    // Builds the cache of a segment into an empty container (tol: the length tolerance).
    static void AllocLen(Container<LenArc>& cache, S const& seg, BKnot<T> const& knot, T tol);
    // Whether the cache holds entries built for the segment's present shape.
    static bool IsFresh(Container<LenArc> const& cache, S const& seg);
    // The fingerprint of the segment's shape.
    static std::uint64_t ShapeKey(S const& seg);
    // Total length (0 without a fresh cache, except for two-point segments).
    static T CalcLength(Container<LenArc> const& cache, S const& seg);
    // Length from the start of the segment to parameter t.
    static T CalcLength(Container<LenArc> const& cache, S const& seg, T t);
    // Parameter at arc length s from the start; -1 for an empty cache.
    static T CalcLengthT(Container<LenArc> const& cache, S const& seg, T s);
    // Length of the polyline through the segment's iso points (no cache needed).
    static T CalcLengthRaw(S const& seg, BKnot<T> const& knot);
    // The entry that holds parameter t, or -1.
    static int FindArcSpanT(Container<LenArc> const& cache, T t);
    // The entry that holds arc length s (by cumulative length), or -1.
    static int FindArcSpanLength(Container<LenArc> const& cache, T s);
};

template <class T>
class BaseSegment;

extern template class LenArc<double, BaseSegment<double>>;
extern template class LenArc<float, BaseSegment<float>>;
