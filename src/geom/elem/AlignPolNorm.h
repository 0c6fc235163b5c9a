#pragma once

// The normal of a polygon given as a list of point indexes, the reversal of a polygon that
// keeps its first vertex in place, and the turning of a polygon so that its normal agrees with
// a reference direction. They work on index lists into a point store (Points<T>) or a
// position array (VectorArray<Vec3<T>, T>), not on elements.
//
// A polygon's normal is always taken at one corner, never averaged: at the first entry with
// the second and the last entry as neighbours (or, in CalcPolNormShiftFnc, at the first corner
// that is not degenerate). Its sign follows the turn at that corner, so at a reflex corner it
// points against the normal of the polygon's convex corners. A corner whose angle lies within
// 0.001 radian of 0 or pi, or that has a leg of zero length, gives no normal.
//
// Everything here is a small template defined in this header.

#include "base/DynamicArray.h"
#include "base/Line.h"
#include "base/RawArray.h"
#include "base/Vec3.h"
#include "geom/elem/PntIhPntI.h"

#include <limits>
#include <numbers>

template <class T>
class Points;

// The angle within which two legs of a corner count as parallel or opposite (radians).
inline constexpr double s_polNormTol = 0.001;

// The position of point i of a point store or of a position array.
template <class T>
Vec3<T> const& PolNormPos(Points<T> const& pts, int i) {
    return pts.m_pnts[i].m_pos;
}
template <class T>
Vec3<T> const& PolNormPos(VectorArray<Vec3<T>, T> const& pts, int i) {
    return pts[i];
}

// The normal at corner a with next point b and previous point z (point indexes):
// unit((B - A) x (Z - A)); false when the corner is degenerate.
template <class T, class P>
bool PolCornerNorm(P const& pts, int a, int b, int z, Vec3<T>& n) {
    return CalcSurfNormFnc(n, PolNormPos(pts, a), PolNormPos(pts, b), PolNormPos(pts, z),
                           T(s_polNormTol));
}

// The normal at the first corner of ids (in list order) that is not degenerate, each corner
// with its cyclic neighbours; the list is not changed. False for an empty list or when no
// corner gives a normal.
template <class T, class P>
bool CalcPolNormShiftFnc(P const& pts, DynamicArray<int> const& ids, Vec3<T>& n) {
    int const len = ids.Length();
    for (int j = 0; j < len; ++j) {
        int const next = ids[(j + 1) % len];
        int const prev = ids[(j - 1 + len) % len];
        if (PolCornerNorm(pts, ids[j], next, prev, n)) return true;
    }
    return false;
}

// Reverses the order of n items keeping the first in place: (a, b, c, d) becomes (a, d, c, b).
// A list of 2 items or fewer is left alone.
template <class T>
void FlipNormArray(T* items, int n) {
    if (n <= 2) return;
    ReverseArray(items + 1, n - 1);
}

// The same on an index list; T only names the caller's number type.
template <class T = int>
void FlipPolNorm(DynamicArray<int>& ids) {
    FlipNormArray(ids.m_buffer, ids.Length());
}
template <class T = int>
void FlipPolNorm(int* ids, int n) {
    FlipNormArray(ids, n);
}

// Whether a corner with legs a and b (towards its next and its previous point) is so far from
// straight that PolCornerNorm surely gives it a normal: a sine above 0.14 (a cosine within
// 0.99, far outside any rounding), told from squared lengths without a root. A zero or
// non-finite leg, or legs so short that their squares lose digits, is never sure.
template <class T>
bool PolCornerClearlyTurns(Vec3<T> const& a, Vec3<T> const& b) {
    T const ab = a.LengthSq() * b.LengthSq();
    return ab >= std::numeric_limits<T>::min() * T(1024) && a.Cross(b).LengthSq() > T(0.02) * ab;
}

// The number of right rotations by one place (the last item comes first) after which the
// first corner of the n items gives a normal, found without moving them: r rotations put item
// (n - r) mod n first, so the corners are tried in the order 0, n-1, ..., 1, each with its
// cyclic neighbours, and norm receives the normal of the first that gives one. -1 when none
// does or there are fewer than 3 items. Lists whose corners are all nearly straight (a fine
// circle) are searched once instead of being turned round n times.
template <class T, class P, class I>
int PolNormRotation(P const& pts, I const* items, int n, Vec3<T>& norm) {
    if (n < 3) return -1;
    for (int r = 0; r < n; ++r) {
        int const c = r == 0 ? 0 : n - r;
        int const next = c + 1 == n ? 0 : c + 1;
        int const prev = c == 0 ? n - 1 : c - 1;
        if (PolCornerNorm(pts, ItemPnt(items[c]), ItemPnt(items[next]), ItemPnt(items[prev]), norm))
            return r;
    }
    return -1;
}

// Looks for the normal of ids at its first entry, rotating the list right by one place (the
// last index comes first) after each try that finds none, at most n tries for n indexes. When
// a normal is found and lies more than a right angle from ref (a zero ref has no angle and
// never flips), ids is reversed keeping its first index in place and the result is true;
// otherwise false. shift receives the number of rotations made before the normal was found,
// -1 when none was (ids is then back in its first order). Callers that keep data parallel to
// the list rotate and flip it by the reported shift and result.
template <class T, class P>
bool _AlignPolNorm(int& shift, P const& pts, DynamicArray<int>& ids, Vec3<T> const& ref) {
    int const n = ids.Length();
    Vec3<T> norm;
    shift = PolNormRotation(pts, ids.m_buffer, n, norm);
    if (shift < 0) return false;
    ArrayShiftFnc<int>(ids, n, shift);
    if (!(norm.Angle(ref) > std::numbers::pi_v<T> / 2)) return false;
    FlipPolNorm(ids);
    return true;
}

// Turns a list of point indexes or vertex occurrences so that its normal agrees with ref:
// the normal is taken at the first entry; while that corner is degenerate the list is rotated
// right by one place (the rotations stay applied, at most one round). When a normal is found
// that points away from ref (more than a right angle from it), the list is reversed keeping
// its first entry. A normal at a right angle or less already agrees and is kept; a zero ref
// gives no direction to agree with and nothing is reversed. Lists of fewer than 3 entries are
// left alone.
template <class T, class P, class I>
void AlignPolNormFnc(P const& pts, DynamicArray<I>& items, Vec3<T> const& ref) {
    int const n = items.Length();
    Vec3<T> norm;
    int const r = PolNormRotation(pts, items.m_buffer, n, norm);
    // No corner gives a normal: n single rotations have brought the list back to its order.
    if (r < 0) return;
    ArrayShiftFnc<I>(items, n, r);
    if (norm.Angle(ref) > std::numbers::pi_v<T> / 2) FlipNormArray(items.m_buffer, n);
}
