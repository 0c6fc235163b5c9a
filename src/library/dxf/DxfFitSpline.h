#pragma once

// The curve that DXF readers draw for a SPLINE given only by its fit points: the cubic B-spline
// through them with chord-length parameters, normalised to 0 .. 1, and its inner knots at those
// parameters (the C2 cubic spline through the points), whatever degree the file states. Its end
// derivatives are the file's end tangents, as directions scaled by the total chord length; an end
// without a tangent in the file gets the direction that Akima's five-point rule estimates from the
// points next to it (the two points, for a spline of two), scaled the same way.
//
// Fit points repeated one after the other count once.

#include "base/DynamicArray.h"
#include "base/Vec3.h"

template <class T>
class NurbsSegment;

// A new segment through the points (the caller owns it); null for fewer than two distinct
// points or points the curve cannot be made through (not finite, or a system that does not
// solve). A tangent that is null or of no length counts as not given.
NurbsSegment<double>* DxfFitSpline(DynamicArray<Vec3<double>> const& fits,
                                   Vec3<double> const* startTangent,
                                   Vec3<double> const* endTangent);
