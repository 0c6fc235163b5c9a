#pragma once

// The deviation by which knot reduction keeps within its tolerance: how far a segment moves
// when knots are removed from it, read densely over the spans the removal can change.

#include <algorithm>

#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"

// The largest distance between seg and other (seg with knot i removed) over every span the
// removal can change, read at many parameters per span of seg (its whole valid range when
// closed) and never less than CalcKnotErr's three knot values: three samples miss the
// deviation between the knots, and knot reduction must keep within its tolerance everywhere.
template <class T>
T CalcRemoveKnotDev(BaseSegment<T> const& seg, BaseSegment<T> const& other, unsigned i) {
    T err = seg.CalcKnotErr(other, i);
    if (!seg.Knot() || !other.Knot()) return err;
    BKnot<T> const& k = *seg.Knot();
    BKnot<T> const& o = *other.Knot();
    int const L = k.Count();
    int const p = k.Degree();
    int const oL = o.Count();
    if (seg.Count() <= 2 || other.Count() <= 2 || p < 0 || L < 2 * p + 2 || oL < 2) return err;
    // Removing a knot changes the curve only where the basis functions around it reach: p + 1
    // knots either side, read on other, whose knots below i are seg's and above it at most as
    // dense. A closed segment's neighbourhood may wrap: its whole valid range is read.
    T a = k[p];
    T b = k[L - p - 1];
    if (!seg.m_closed) {
        int const lo = std::clamp(static_cast<int>(i) - p - 1, 0, oL - 1);
        int const hi = std::clamp(static_cast<int>(i) + p + 1, 0, oL - 1);
        a = std::max(a, o[lo]);
        b = std::min(b, o[hi]);
    }
    constexpr int c_per_span = 16;
    for (int s = p; s < L - p - 1; ++s) {
        T const u0 = k[s];
        T const u1 = k[s + 1];
        if (!(u1 > u0) || u1 < a || u0 > b) continue;
        for (int j = 0; j <= c_per_span; ++j) {
            T const u = u0 + (u1 - u0) * T(j) / T(c_per_span);
            Vec3<T> pa;
            Vec3<T> pb;
            seg.CalcPnt(pa, u);
            other.CalcPnt(pb, u);
            T const d = (pa - pb).Length();
            // A NaN deviation must not pass for a small one.
            if (!(d <= err)) err = d;
        }
    }
    return err;
}
