#pragma once

// The 2-D tests of the polygon and curve code, run after the caller has brought its geometry
// into a plane: point in, out of or on a closed polygon, the orientation of a closed polygon,
// and point in a triangle of known orientation. Pure functions: nothing allocates or keeps
// state.
//
// A closed polygon is a sequence of n vertices; edge k runs from vertex k to vertex
// (k + 1) mod n, and the first vertex is not repeated at the end. The forms accepted (C):
// DynamicArray<Vec2<T>>, VectorArray<Vec2<T>, T>, IntrArr<Vec2<T>, A> (a run of an array),
// Vec4<Vec2<T>> (a quadrilateral x, y, z, w), Vec3<Vec2<T>> (a triangle x, y, z), and a point
// array with an index list (DynamicArray<int> or IntrArr<int, DynamicArray<int>>) naming the
// vertices in list order. Each function exists for the forms instantiated in
// base/PlanarPolygon.cpp.
//
// Anticlockwise means with x to the right and y up: a positive signed area.

#include "base/CwAcw.h"
#include "base/Vec2.h"

// The answer of the point-in-polygon test.
enum e_InOutEdge : int {
    e_InOutEdgeIn = 0,   // inside
    e_InOutEdgeOut = 1,  // outside
    e_InOutEdgeEdge = 2, // on the boundary, within the tolerance
};

// Where p lies relative to the closed polygon, tol >= 0 being the width of the boundary.
// Inside follows the non-zero winding rule: where a polygon overlaps itself it is inside, and
// the direction in which it runs does not matter. The first edge within tol of p answers
// e_InOutEdgeEdge at once. A polygon without vertices has nothing inside. The float forms
// compute in single precision.
template <class T, class C>
e_InOutEdge IsPntInPolygonFnc(Vec2<T> const& p, C const& poly, T tol);

// Orientation by the sum of the signed turns at the vertices (+2 pi for a simple
// anticlockwise polygon, -2 pi for a clockwise one); a leg not longer than eps (1e-10 for
// double, 1e-5 for float) turns nothing.
// True when the sum is positive; a polygon of fewer than 3 points counts as anticlockwise.
template <class T, class C>
bool CalcAcwOrient2dFnc(C const& poly);
// The same over the points named by an index list or interval, with no early answer: fewer
// than 3 indexes give false.
template <class T, class C, class I>
bool CalcAcwOrient2dFnc(C const& pts, I const& idx);
// 1 (anticlockwise) when the sum is positive, 0 (clockwise) when negative, -1 (undecided) when
// it is exactly 0 or there are fewer than 3 points.
template <class T, class C>
e_CwAcw CalcCwAcw2dFnc(C const& pts);

// Whether p lies inside or on the anticlockwise triangle abc: false as soon as p lies to the
// right of an edge (a -> b, b -> c, c -> a) and more than 1e-10 away from that edge's segment
// (compared in double precision also for float). The orientation is not checked: for a
// clockwise triangle only points within 1e-10 of its boundary can pass.
template <class T>
bool IsPntInTriangleFncAcw(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c);
// The same for a clockwise triangle (p to the left of an edge is outside).
template <class T>
bool IsPntInTriangleFncCw(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c);
// IsPntInTriangleFncAcw when acw is true, otherwise IsPntInTriangleFncCw.
template <class T>
bool IsPntInTriangleFnc(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c,
                        bool acw);
