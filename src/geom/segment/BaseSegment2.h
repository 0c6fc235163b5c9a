#pragma once

// BaseSegment2<T>: the abstract planar segment, a segment between points of a plane whose
// control points are kept by the segment itself (no point store behind them). The only kind is
// the straight LineSegment2D<T>. The interface mirrors the part of BaseSegment<T> that planar
// work needs: building a line, reading control points, and the nearest point of a planar point.

#include "base/Vec2.h"

#include <cstdint>

template <class T>
class BKnot;
template <class T, class V>
struct SegCut;

template <class T>
class BaseSegment2 {
public:
    std::uint64_t m_header = 0; // header word of the planar segment; not read by the kinds

    BaseSegment2() = default;
    BaseSegment2(BaseSegment2 const&) = default;
    BaseSegment2& operator=(BaseSegment2 const&) = default;
    virtual ~BaseSegment2() = default;

    // The straight piece from a to b, both ends without a stored point.
    virtual void AllocLine(Vec2<T> const& a, Vec2<T> const& b) = 0;
    // Position of control point i.
    virtual void CalcCp(Vec2<T>& out, int i) const = 0;
    // The foot of P on the segment's line within maxDist: parameter, position and distance.
    virtual bool IteratePnt(SegCut<T, Vec2<T>>& cut, Vec2<T> const& P, T maxDist, T tol) const = 0;
    // The kind (0 a line).
    virtual int Type() const = 0;
    virtual int Count() const = 0;
    // Stored point index of control point i (-1 without one); operator[] the same.
    virtual int Pnt(int i) const = 0;
    virtual int operator[](int i) const = 0;
    virtual Vec2<T> Cp(int i) const = 0;
    virtual Vec2<T> StartCP() const = 0;
    virtual Vec2<T> EndCP() const = 0;
    virtual T Weight(int i) const = 0;
    // The knot vector; none for a line.
    virtual BKnot<T> const* Knot() const = 0;
};
