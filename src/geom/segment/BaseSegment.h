#pragma once

// The abstract curve segment (line, B-spline or NURBS segment) over a shared point store.
// Only the part of its interface that the element root calls is declared here so far.

template <class T>
class DynamicArray;
template <class T>
struct Vec3;

template <class T>
class BaseSegment {
public:
    virtual ~BaseSegment() = default;

    // The first and last parameter of the segment.
    virtual T StartT() const = 0;
    virtual T EndT() const = 0;
    // The point at parameter t.
    virtual void CalcPnt(Vec3<T>& out, T t) const = 0;
    // Arc length of the whole segment, computed afresh without the arc-length cache.
    virtual T CalcLengthRaw() const = 0;
    // Arc length of the whole segment, through the arc-length cache where the kind has one.
    virtual T CalcLength() const = 0;
    // Whether the arc-length cache is built; AllocLength builds it with the given tolerance.
    virtual bool IsLength() const = 0;
    virtual T AllocLength(T tol) = 0;
    // Parameters dividing the segment into n steps per iso interval; out is replaced, and the
    // end parameter is left out when omitEnd is set.
    virtual void CalcNewtonIsoDivT(DynamicArray<T>& out, int n, bool omitEnd) const = 0;
};
