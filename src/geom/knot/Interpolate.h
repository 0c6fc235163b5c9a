#pragma once

// Global B-spline curve interpolation (The NURBS Book: chord-length parameters, knots by
// averaging, one linear system for all control points), with a periodic form for closed
// point lists, and the extra end points that steady an interpolating curve's end directions.

#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "geom/knot/BKnot.h"

// Knots and control points of the curve of degree min(d, n - 1) (at most 3) through the n
// points Q at the parameters u (n values for an open list, n + 1 for a closed one, the last
// closing the loop). Open: n control points, clamped knots averaging the parameters. Closed:
// n + p control points, the last p repeating the first, periodic knots.
// False, with knot and cp unchanged, for fewer than two points, a parameter list of the wrong
// length or not strictly ascending (repeated points), non-finite data, or a system the solver
// finds singular: a curve with non-finite control points is never returned.
template <class T>
bool InterpolateBSpline(BKnot<T>& knot, VectorArray<Vec3<T>, T>& cp, DynamicArray<Vec3<T>> const& Q,
                        DynamicArray<T> const& u, int d, bool closed);

// The same written into a curve segment S: its knot vector (KnotM()) and n or n + p new free
// control points of weight 1 (AllocP, PM(j).AllocCp). False, with the segment unchanged, where
// the form above fails.
template <class T, class S>
bool InterpolateBSpline(S& seg, DynamicArray<Vec3<T>> const& Q, DynamicArray<T> const& u, int d,
                        bool closed) {
    BKnot<T> knot;
    VectorArray<Vec3<T>, T> cp;
    if (!InterpolateBSpline(knot, cp, Q, u, d, closed)) return false;
    seg.KnotM() = knot;
    seg.AllocP(cp.m_length);
    for (int j = 0; j < cp.m_length; ++j) seg.PM(j).AllocCp(cp[j]);
    return true;
}

// Adds a point near each end of P (at least 3 points; fewer are left alone), 0.1 of the end
// chord away from the end point, leaning 0.3 toward the neighbouring chord's direction, so
// that an interpolating curve leaves its ends in a steadier direction.
template <class T>
void InterpolateEndTangents(DynamicArray<Vec3<T>>& P);

extern template bool InterpolateBSpline<double>(BKnot<double>&, VectorArray<Vec3<double>, double>&,
                                                DynamicArray<Vec3<double>> const&,
                                                DynamicArray<double> const&, int, bool);
extern template void InterpolateEndTangents<double>(DynamicArray<Vec3<double>>&);
