#pragma once

// The facing of a polygon of the cut and boolean engine, for any simple planar polygon.
//
// The mesh model's own polygon normal is taken at the first corner only (first, second and
// last point). At a reflex corner of a concave polygon that corner turns against the polygon
// and its normal points the wrong way. The engine needs the side a polygon faces (to tell the
// inside of a volume from the outside, to turn the pieces of a split polygon, to report the
// face normal a ray hits), so it takes the area-weighted normal (Newell's method) instead: the
// sum over the edges of a x b, which is twice the polygon's vector area. It does not depend on
// the corner the chain starts at, and for a convex polygon it points where the first corner's
// normal points. Bridges into holes cancel, holes running opposite to the outline subtract.

#include "base/DynamicArray.h"
#include "base/Vec3.h"

template <class T>
class Points;

// The unit normal of the polygon that idx lists in pts. False with n the zero vector when it
// has fewer than 3 indexes, an index outside the store, or no area against its size (twice
// its area not above 1e-12 times the square of its box diagonal: all points on one line or
// in one place).
bool PolNormal(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n);
