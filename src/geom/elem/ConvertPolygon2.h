#pragma once

// N-gon splitting: cuts a simple planar polygon, given as a cyclic list of vertex ids with a
// 2-D position per vertex, into pieces of at most a given number of corners without adding
// vertices. Each piece runs along the remaining polygon from one vertex to another and is
// closed by a cut between them; its turns agree with the polygon's winding and no other
// remaining vertex lies in it. Pieces are chosen greedily: by size and a regularity score, by
// the regularity score alone, or by closeness to right angles.
//
// Instances: A = DynamicArray<Vec2<double>>, VectorArray<Vec2<double>, double> (T double) and
// DynamicArray<Vec2<float>> (T float), compiled in ConvertPolygon2.cpp. The float instance
// computes turns and scores in float and the point-in-triangle test in double.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Vec2.h"
#include "base/VectorArray.h"

// Appends the pieces of the polygon to both containers, in the order they are cut:
// pieceIds[p] the piece's vertex ids, pieceVertices[p] the same vertices as local numbers
// (places in ids, which index points2d).
//  - maxCorners: largest piece size; sizes run from 3 up to max(maxCorners, 2), so a limit of
//    2 or less gives no piece.
//  - mode: 0 largest piece first, ties broken by the uniform score; 1 best uniform score;
//    2 best right-angle score (triangles and quads only); any other mode cuts nothing.
//  - acw: the polygon runs anticlockwise in the 2-D frame.
// Vertices that end in a remainder admitting no piece (a self-intersecting remainder, a
// winding that disagrees with acw) are left out without notice; callers that need full
// coverage check the pieces.
template <class T, class A>
void _ConvertPolygon2(Container<DynamicArray<int>>& pieceIds,
                      Container<DynamicArray<int>>& pieceVertices, A const& points2d,
                      DynamicArray<int> const& ids, int maxCorners, int mode, bool acw);

// Regularity score of the piece of the remaining polygon rem (local numbers) that starts at
// rem[piece.start] and holds piece.count entries, taken cyclically: m over the summed
// deviation of its corner angles from those of a regular m-gon; the largest T for a regular
// piece or for a count of 0 or less.
template <class T, class A>
T NGonRatioUniform(A const& points2d, DynamicArray<int> const& rem, Interval const& piece);

// Right-angle score of a triangle (1 over the smallest deviation of a corner from a right
// angle) or a quad (1 over the mean deviation); the largest T when that deviation is 0, and 0
// for any other size.
template <class T, class A>
T NGonRatioQUADTRI_90DEG(A const& points2d, DynamicArray<int> const& rem, Interval const& piece);

extern template void _ConvertPolygon2<double, DynamicArray<Vec2<double>>>(
    Container<DynamicArray<int>>&, Container<DynamicArray<int>>&, DynamicArray<Vec2<double>> const&,
    DynamicArray<int> const&, int, int, bool);
extern template void _ConvertPolygon2<double, VectorArray<Vec2<double>, double>>(
    Container<DynamicArray<int>>&, Container<DynamicArray<int>>&,
    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, int, int, bool);
extern template void _ConvertPolygon2<float, DynamicArray<Vec2<float>>>(
    Container<DynamicArray<int>>&, Container<DynamicArray<int>>&, DynamicArray<Vec2<float>> const&,
    DynamicArray<int> const&, int, int, bool);
extern template double
NGonRatioUniform<double, DynamicArray<Vec2<double>>>(DynamicArray<Vec2<double>> const&,
                                                     DynamicArray<int> const&, Interval const&);
extern template double NGonRatioUniform<double, VectorArray<Vec2<double>, double>>(
    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, Interval const&);
extern template float
NGonRatioUniform<float, DynamicArray<Vec2<float>>>(DynamicArray<Vec2<float>> const&,
                                                   DynamicArray<int> const&, Interval const&);
extern template double NGonRatioQUADTRI_90DEG<double, DynamicArray<Vec2<double>>>(
    DynamicArray<Vec2<double>> const&, DynamicArray<int> const&, Interval const&);
extern template double NGonRatioQUADTRI_90DEG<double, VectorArray<Vec2<double>, double>>(
    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, Interval const&);
extern template float
NGonRatioQUADTRI_90DEG<float, DynamicArray<Vec2<float>>>(DynamicArray<Vec2<float>> const&,
                                                         DynamicArray<int> const&, Interval const&);
