#pragma once

// The polygon's side of the legacy cut engine: the cut records where an in-plane segment or a
// plane meets the edges of one polygon, the test whether a chord between two cuts runs into the
// polygon, and the edge two cuts share. The operations themselves are members of Pol (its cut
// records block); this header brings the record type and the two steps they are built from.
//
// All need the polygon's projection (Pol::Alloc2d); without it they find nothing.

#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "mesh/polys/PNTEDGPARAMPARAM.h"
#include "mesh/polys/Pol.h"

// The crossing of the 2-D lines a-b and p-q: s along a-b, t along p-q (both 0 at the first
// point, 1 at the second). True when the lines are not parallel and s lies in [-st, 1 + st] and
// t in [-et, 1 + et]; s and t are written whenever the lines cross.
bool intersectLines2D_inside(double& s, double& t, Vec2<double> const& a, Vec2<double> const& b,
                             Vec2<double> const& p, Vec2<double> const& q, double st, double et);

// Adds the cut at parameter edgT of edge k and segT of the cutting segment to cuts. Rejected
// (false) when segT lies outside [-st, 1 + st] or edgT outside [-et, 1 + et]. Within et of 0 or
// 1 the cut lies on the edge's start or end vertex and takes its point, chain position and
// stored position; such a cut is dropped (false) when cuts already holds one at that position.
// Otherwise the cut lies inside the edge (point and position -1, position interpolated). The
// record keeps edge k and the unrounded parameters.
bool intersectPolygonEdge_template_addCut(DynamicArray<PNTEDGPARAMPARAM>& cuts, Pol const& pol,
                                          int k, double edgT, double segT, double st, double et);
