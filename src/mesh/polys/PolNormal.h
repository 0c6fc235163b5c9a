#pragma once

// The facing of a polygon of the mesh model, for any simple planar polygon.
//
// CalcSurfNormFnc takes a polygon's normal at the first corner only (first, second and last
// point). At a reflex corner of a concave polygon that corner turns against the polygon and its
// normal points the wrong way. Where the side a polygon faces matters (offset directions, the
// turn of pieces and of faces built over a polygon, the inside of a volume), the area-weighted
// normal (Newell's method) is taken instead: the sum over the edges of a x b, which is twice the
// polygon's vector area. It does not depend on the corner the chain starts at, and for a convex
// polygon it points where the first corner's normal points. Bridges into holes cancel, holes
// running opposite to the outline subtract.

#include "base/DynamicArray.h"
#include "base/Vec3.h"

template <class T>
class Points;
template <class V, class T>
class VectorArray;

// The unit normal of the polygon that idx lists in pts. False with n the zero vector when it
// has fewer than 3 indexes, an index outside the store, or no area against its size (twice
// its area not above 1e-12 times the square of its box diagonal: all points on one line or
// in one place).
bool PolNormal(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n);
// The same over a position array (the input points of a quad buffer).
bool PolNormal(VectorArray<Vec3<double>, double> const& pts, DynamicArray<int> const& idx,
               Vec3<double>& n);
// The same over float positions (display tessellations), summed in double precision.
bool PolNormal(VectorArray<Vec3<float>, float> const& pts, DynamicArray<int> const& idx,
               Vec3<float>& n);

// The first-corner normal of CalcSurfNormFnc(pts, idx, n, tol), turned to the side the whole
// outline faces (PolNormal) when the first corner is reflex. The same result as
// CalcSurfNormFnc in every other case: where the first corner is convex, where it gives no
// normal (false, n as CalcSurfNormFnc left it) and where the outline has no area. Callers
// that decide a facing use it in place of CalcSurfNormFnc and keep the first-corner
// direction exactly for the polygons that had it right.
bool PolFacingNormal(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n,
                     double tol);
// The same for a caller that has already taken the first-corner normal n (true from
// CalcSurfNormFnc with the same tolerance): n turned as above. False, n the zero vector, for an
// index outside the store. turned tells whether n was negated.
bool PolFacingNormalAt(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n,
                       bool& turned);

// For a list that _AlignPolNorm has just turned toward ref by its first corner: when that
// corner is reflex (its normal points against the whole outline's) and the outline faces away
// from ref (more than a right angle; a zero ref has no direction), reverses ids keeping its
// first entry, so that the side the polygon faces agrees with ref. True when it reversed;
// false, ids untouched, in every other case (a convex or degenerate first corner, no area, an
// index outside the store). Callers that keep data parallel to the list flip it alike.
bool AlignReflexStart(Points<double> const& pts, DynamicArray<int>& ids, Vec3<double> const& ref);
bool AlignReflexStart(VectorArray<Vec3<double>, double> const& pts, DynamicArray<int>& ids,
                      Vec3<double> const& ref);

// For a list in which no corner gives a normal (every corner within 0.001 radian of straight,
// as on a circle of more than 2 pi / 0.001 sides, or with a leg of zero length): reverses ids
// keeping its first entry when the whole outline faces away from ref (more than a right
// angle; a zero ref has no direction). True when it reversed; false, ids untouched, when the
// outline faces ref or has no area, or an index lies outside the store.
bool AlignByOutline(Points<double> const& pts, DynamicArray<int>& ids, Vec3<double> const& ref);
