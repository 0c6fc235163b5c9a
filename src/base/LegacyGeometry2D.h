#pragma once

// The legacy 2-D helpers of the old mesh algorithms (hole capping, fixing holes inside
// islands, polygon splitting). They work on a raw point array pts and a list idx of n point
// indexes that names a closed polygon in order, with fixed tolerances: 1e-10 for
// determinants and lengths, 1e-4 on segment parameters. double only; pure functions.

#include "base/Vec2.h"
#include "base/Vec3.h"

// The parameter of p's foot on the line a -> b: ((p - a) . (b - a)) / |b - a|^2; 0 when a and b
// coincide exactly.
double projectionPntToLineParam2D(Vec2<double> const& p, Vec2<double> const& a,
                                  Vec2<double> const& b);

// The anticlockwise turn from the direction p0 -> p1 to p1 -> p2 as seen in the view of axis
// (0 to 5, e_PAxis), in [0, 2 pi): a straight continuation 0, a left right angle pi/2, a right
// right angle 3 pi/2. -1 when a leg has no length (1e-10) in that view, or for an axis outside
// 0 to 5.
double angle3pntACWportAxis(Vec3<double> const& p0, Vec3<double> const& p1, Vec3<double> const& p2,
                            int axis);

// Whether the segments a0-a1 and b0-b1 meet, end points included: a parameter within 1e-4 of an
// end snaps to it. Parallel segments (|determinant| below 1e-10) never meet.
bool intersectClosedEdges(Vec2<double> const& a0, Vec2<double> const& a1, Vec2<double> const& b0,
                          Vec2<double> const& b1);

// Whether the segments cross at least 1e-4 (in parameter units) away from all four end points.
bool intersectOpenEdges(Vec2<double> const& a0, Vec2<double> const& a1, Vec2<double> const& b0,
                        Vec2<double> const& b1);

// The number of crossings of the segment p-q with the polygon's edges. A crossing at a vertex
// counts once when it is found at the end of edge k (parameter in (0.9999, 1)) and again at the
// start of edge k + 1; a crossing at exactly the end of an edge, or at the end of the last edge
// against the start of the first, counts for both edges.
int intersectEdgePoly2D(Vec2<double> const& p, Vec2<double> const& q, Vec2<double> const* pts,
                        int const* idx, int n);

// Whether p lies inside the polygon by the parity of crossings of a segment to a far point,
// and is none of its vertices. An empty list has nothing inside.
bool isPntInsidePoly2D(Vec2<double> const& p, Vec2<double> const* pts, int const* idx, int n);

// Whether the segment p-q crosses an edge of the polygon at a point strictly inside the segment
// (parameter in (1e-4, 0.9999)) and within the edge (parameter in (-1e-4, 1.0001)). Touching at
// its own ends or running along an edge is no crossing; passing through a vertex is.
bool isConectionEdgePoly2D(Vec2<double> const& p, Vec2<double> const& q, Vec2<double> const* pts,
                           int const* idx, int n);

// 0 when every vertex of polygon A lies inside polygon B, 1 when every vertex of B lies inside
// A, 2 otherwise (also when either list is empty). Only vertices are tested: crossing edges are
// not detected.
int whichPolyInsidePoly2D(Vec2<double> const* pts, int const* idxA, int const* idxB, int nA,
                          int nB);
