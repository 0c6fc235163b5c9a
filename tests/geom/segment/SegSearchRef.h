#pragma once

// Helpers of the tests of the segment searches:
// - cut records with recognisable values in every field, to see which fields a search writes;
// - the pieces a whole-segment search cuts a curve into (every knot span of the valid range cut
//   into as many equal pieces as the degree). A piece yields at most one answer, so a test can
//   only insist on an answer whose piece holds no other local minimum of the searched distance.

#include "SegRef.h"
#include "geom/curve/SegCut.h"

#include <gtest/gtest.h>

#include <vector>

// A record with every field set to a value no search writes.
template <class T, class V>
SegCut<T, V> MarkedCut(V const& pos) {
    SegCut<T, V> c;
    c.t = T(-7);
    c.pos = pos;
    c.side = 1;
    c.dist = T(-9);
    c.newPnt = 42;
    c.hits = 5;
    return c;
}

template <class T>
SegCut<T, Vec3<T>> MarkedCut() {
    return MarkedCut<T>(Vec3<T>(1, 2, 3));
}

// The record of MarkedCut as it was made.
template <class T>
void ExpectUntouched(SegCut<T, Vec3<T>> const& c, Vec3<T> const& pos = Vec3<T>(1, 2, 3)) {
    EXPECT_EQ(c.t, T(-7));
    EXPECT_EQ(c.pos, pos);
    EXPECT_EQ(c.side, 1);
    EXPECT_EQ(c.dist, T(-9));
    EXPECT_EQ(c.newPnt, 42);
    EXPECT_EQ(c.hits, 5);
}

// The piece ends (repeated parameters once).
inline std::vector<LD> PieceEnds(RefCurve const& c) {
    std::vector<LD> ts;
    int const K = static_cast<int>(c.u.size());
    for (int j = c.p; j <= K - c.p - 2; ++j)
        for (int i = 0; i < c.p; ++i) ts.push_back(c.u[j] + (c.u[j + 1] - c.u[j]) / c.p * i);
    ts.push_back(c.u[K - c.p - 1]);
    std::vector<LD> out;
    for (LD t : ts)
        if (out.empty() || t != out.back()) out.push_back(t);
    return out;
}

// Whether a piece holding parameter t is unimodal in the searched distance dist (of a curve
// point): its samples, ends included, show a single local minimum, so that a search of the
// piece converges to the one at t. A piece end counts as a minimum when the distance rises from
// it into the piece, even where the curve beyond the end falls further.
template <class D>
bool AloneInPiece(RefCurve const& c, std::vector<LD> const& ends, D const& dist, LD t) {
    for (size_t m = 0; m + 1 < ends.size(); ++m) {
        if (t < ends[m] || t > ends[m + 1]) continue;
        int const n = 400;
        std::vector<LD> v(n + 1);
        for (int i = 0; i <= n; ++i) v[i] = dist(c.Pnt(ends[m] + (ends[m + 1] - ends[m]) * i / n));
        int minima = 0;
        for (int i = 0; i <= n; ++i)
            if ((i == 0 || v[i] < v[i - 1]) && (i == n || v[i] <= v[i + 1])) ++minima;
        if (minima == 1) return true;
    }
    return false;
}
