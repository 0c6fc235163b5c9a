#pragma once

// The abstract curve segment (line, B-spline or NURBS segment) over a shared point store.
// Only the part of its interface that the element root calls is declared here so far.

template <class T>
class BaseSegment {
public:
    virtual ~BaseSegment() = default;

    // Arc length of the whole segment, computed afresh without the arc-length cache.
    virtual T CalcLengthRaw() const = 0;
    // Arc length of the whole segment, through the arc-length cache where the kind has one.
    virtual T CalcLength() const = 0;
};
