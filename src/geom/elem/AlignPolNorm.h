#pragma once

// Turning a polygon's index list so that its normal agrees with a reference direction, for the
// polygons of a point store (Points<double>) and of a position array
// (VectorArray<Vec3<float>, float>).

#include "base/DynamicArray.h"
#include "base/Line.h"
#include "base/Vec3.h"

#include <numbers>

// Looks for the normal of the polygon idx lists (CalcSurfNormFnc with tolerance 0.001 over the
// first, second and last index), rotating idx right by one place after each try that finds
// none, at most n tries for n indexes. When a normal is found and lies more than a right angle
// from ref, idx is reversed keeping its first index in place and the result is true; otherwise
// false. shift receives the number of rotations made before the normal was found, -1 when none
// was (idx is then back in its first order after n rotations).
template <class T, class Pts>
bool _AlignPolNorm(int& shift, Pts const& pts, DynamicArray<int>& idx, Vec3<T> const& ref) {
    int const n = idx.Length();
    for (int r = 0; r < n; ++r) {
        Vec3<T> norm;
        if (CalcSurfNormFnc(pts, idx, norm, T(0.001))) {
            shift = r;
            if (!(norm.Angle(ref) > std::numbers::pi_v<T> / 2)) return false;
            ReverseArray(idx.m_buffer + 1, n - 1);
            return true;
        }
        // Rotate right: the last index comes first.
        int const last = idx[n - 1];
        for (int k = n - 1; k > 0; --k) idx[k] = idx[k - 1];
        idx[0] = last;
    }
    shift = -1;
    return false;
}
