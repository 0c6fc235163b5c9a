#pragma once

// Polygon triangulation by ear clipping: cuts one simple closed polygon, given as an ordered
// list of items with one 2-D position per item and a known orientation, into triangles. Mesh
// polygons are split with it, and polygons with holes after hole bridging (IhToLwPolFnc) has
// turned them into one list; such lists hold the ends of every bridge twice, which the
// clipping rules allow for.
//
// Items are plain point indexes (int) or vertex occurrences (PntIhPntI); two items are the
// same point when their points are equal. Instances: T double and float, each with I int and
// PntIhPntI, compiled in TripleLwPolygon.cpp.

#include "base/BStack.h"
#include "base/CwAcw.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/PntIhPntI.h"

// Appends the triangles of the polygon to triangles (corners in ring order: previous, tip,
// next, so each triangle has the polygon's orientation) and, when indexes is given, the
// corners' places in the item list to it. positions[k] belongs to items[k]; orientation is 1
// for an anticlockwise polygon, 0 for a clockwise one (-1 cuts nothing).
//
// When no ear can be cut for n + 1 steps in a row, what is left is repaired and clipped in
// pieces: nodes that add no area are dropped, the ring is split where it touches itself (a
// vertex on another edge or at another vertex's point) and then along a diagonal inside it.
// Each piece is clipped by the same rules, so every triangle still winds with the polygon.
//
// The triangles' areas must add up to the polygon's. When they do not (an ear cut across
// holes that share edges, or a piece the repairs could not cut), the polygon is cut again from
// the area it covers: its edges split where vertices lie on them, edges walked both ways (slits,
// shared edges, bridges) cancelled, the rest traced into outlines and holes and the holes
// bridged anew; that cut replaces the first one when it covers the polygon. When it does not
// either, the trace is made once more with points closer than a millionth of the polygon's size
// taken for one point and vertices that close to an edge for lying on it (a hole vertex a hair
// outside the outline, walls of a sponge meeting 3e-8 apart); that cut is taken when it covers
// the polygon within what moving points by that distance changes.
//
// True when the whole polygon has been cut into triangles. False when no cut covers it (a
// self-crossing polygon, a wrong orientation, a polygon without area) or nothing was cut: the
// first cut's triangles stay in the outputs, and the caller should not take them for the
// polygon; only a polygon that covers nothing at that snap distance (a sliver folded back on
// itself) leaves no triangle. Fewer than 3 items, or fewer positions than items, cut nothing
// (false).
template <class T, class I>
bool TripleLwPolygon(DynamicArray<Vec3<I>>& triangles, DynamicArray<Vec3<int>>* indexes,
                     DynamicArray<Vec2<T>> const& positions, DynamicArray<I> const& items,
                     e_CwAcw orientation);

// The ear test at ring node tip (with its previous node P and next node N): true when another
// node of the ring lies in the triangle P, tip, N or on its edges (nodes of the same point as
// P or N do not count), or when a second occurrence of the tip's point has a ring neighbour
// pointing strictly into the ear's angle, or when the ring walks back along both of the ear's
// edges at other occurrences of the tip's point and the triangle lies outside the ring (by its
// winding number: two holes sharing an edge leave such a fold). With a list, every blocking
// item is appended once per point instead and the result is whether the list is not empty.
// positions must hold an entry for every node's index.
template <class T, class I>
bool TriangleIntersectWithRestPolygon(BStack<I>* tip, DynamicArray<Vec2<T>> const& positions,
                                      DynamicArray<I>* list, bool acw);

extern template bool TripleLwPolygon<double, int>(DynamicArray<Vec3<int>>&,
                                                  DynamicArray<Vec3<int>>*,
                                                  DynamicArray<Vec2<double>> const&,
                                                  DynamicArray<int> const&, e_CwAcw);
extern template bool TripleLwPolygon<float, int>(DynamicArray<Vec3<int>>&, DynamicArray<Vec3<int>>*,
                                                 DynamicArray<Vec2<float>> const&,
                                                 DynamicArray<int> const&, e_CwAcw);
extern template bool TripleLwPolygon<double, PntIhPntI>(DynamicArray<Vec3<PntIhPntI>>&,
                                                        DynamicArray<Vec3<int>>*,
                                                        DynamicArray<Vec2<double>> const&,
                                                        DynamicArray<PntIhPntI> const&, e_CwAcw);
extern template bool TripleLwPolygon<float, PntIhPntI>(DynamicArray<Vec3<PntIhPntI>>&,
                                                       DynamicArray<Vec3<int>>*,
                                                       DynamicArray<Vec2<float>> const&,
                                                       DynamicArray<PntIhPntI> const&, e_CwAcw);
extern template bool
TriangleIntersectWithRestPolygon<double, int>(BStack<int>*, DynamicArray<Vec2<double>> const&,
                                              DynamicArray<int>*, bool);
extern template bool TriangleIntersectWithRestPolygon<float, int>(BStack<int>*,
                                                                  DynamicArray<Vec2<float>> const&,
                                                                  DynamicArray<int>*, bool);
extern template bool TriangleIntersectWithRestPolygon<double, PntIhPntI>(
    BStack<PntIhPntI>*, DynamicArray<Vec2<double>> const&, DynamicArray<PntIhPntI>*, bool);
extern template bool TriangleIntersectWithRestPolygon<float, PntIhPntI>(
    BStack<PntIhPntI>*, DynamicArray<Vec2<float>> const&, DynamicArray<PntIhPntI>*, bool);
