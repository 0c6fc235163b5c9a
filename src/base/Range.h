#pragma once

// Range<T>: a span of real values, the lower end then the upper end (parameter spans,
// accepted distances, iso ranges). A plain value with no virtual table, held by value in
// arrays and copied as bytes; the default constructor leaves both ends uninitialised.
// Instanced for double and float (compiled once in base/Range.cpp).

#include "base/Sort.h"

template <class T>
struct Range {
    T min; // lower end
    T max; // upper end

    Range() = default;
    constexpr Range(T lo, T hi) : min(lo), max(hi) {}

    // Exact comparison of both ends: no tolerance, and a NaN equals nothing.
    constexpr bool operator==(Range const& o) const { return min == o.min && max == o.max; }

    // Splits the length of this range by the window [a, b]: adds to inside the length of the
    // part that lies in the window and to outside the rest. Both accumulators are only added
    // to. A window that merely touches the range counts as no overlap. A window given with
    // a > b is taken as [b, a], so that neither share can come out negative.
    void CalculatePivotsIntervals(T& inside, T& outside, T a, T b) const {
        if (b < a) {
            T const t = a;
            a = b;
            b = t;
        }
        T const lo = min;
        T const hi = max;
        if (hi <= a || b <= lo) { // no overlap
            outside += hi - lo;
        } else if (lo <= a && hi <= b) { // the window starts inside and covers the upper end
            inside += hi - a;
            outside += a - lo;
        } else if (lo <= a) { // the window lies inside the range
            inside += b - a;
            outside += (hi - b) + (a - lo);
        } else if (hi <= b) { // the window covers the whole range
            inside += hi - lo;
        } else { // the window covers the lower end
            inside += b - lo;
            outside += hi - b;
        }
    }
};

// Arrays of ranges sort by their lower ends alone; the upper end is never compared.
template <class T>
struct SortOrder<Range<T>> {
    static bool Less(Range<T> const& a, Range<T> const& b) { return a.min < b.min; }
    static bool LessEq(Range<T> const& a, Range<T> const& b) { return a.min <= b.min; }
};

extern template struct Range<double>;
extern template struct Range<float>;
