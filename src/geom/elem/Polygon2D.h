#pragma once

// Polygon2D<P, T>: a planar 3-D polygon brought into its own plane. The points that an index
// list names in a point container are projected into the polygon's frame, and the polygon
// keeps the 2-D box of the result and one box per edge, so that its inside test and the line
// and segment tests of its owner skip the edges far from the query. Mesh polygons cache one;
// the polygon set builds them to sort holes into outlines and to read inner angles.
//
// Two instances exist: Polygon2D<Points<double>, double> over a point store, with the inside
// test and the inner angles, and Polygon2D<VectorArray<Vec3<float>, float>, float> over a
// float position array, which is built only. Both are compiled in geom/elem/Polygon2D.cpp.
//
// A polygon is built once and then only read; it does not follow later changes of the points
// or of the index list. It owns its points and edge boxes and never owns the index list.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"

#include <type_traits>

template <class T>
class Points;

// The number of crossings of the segment p-q with the edges of the closed polygon pts (edge k
// from vertex k to vertex (k + 1) mod n), whose edges have the boxes boxes. Meant for parity:
// crossings within tol of a shared vertex count once.
//
// With e = tol / |q - p|: an edge whose box misses the segment's box widened by e is skipped,
// and so is one within 1e-10 of parallel to the segment (the sine of their angle, by the 2-D
// cross product over the product of their lengths; a zero-length edge is skipped). A crossing
// counts when it lies on the segment at a parameter w with e <= w <= 1 - e and on the edge at
// v with 0 <= v <= 1. With B = tol / the edge's length, a crossing with v <= B is not counted
// when the previous edge (cyclically: edge n-1 before edge 0) recorded one at its end; a
// crossing with v >= 1 - B records one at the edge's end.
template <class T>
int IntersectPolygonOpenEdge2D(VectorArray<Vec2<T>, T> const& pts,
                               DynamicArray<BBox2D<T>> const& boxes, Vec2<T> const& p,
                               Vec2<T> const& q, T tol);

template <class P, class T>
class Polygon2D {
public:
    VectorArray<Vec2<T>, T> points;    // the projected vertices, in index-list order
    CSys<T> frame;                     // P projects to ((P - origin)·i, (P - origin)·j)
    bool orientRecorded = false;       // whether the constructor recorded the orientation
    bool acw = false;                  // the recorded orientation: anticlockwise; false unrecorded
    BBox2D<T> box;                     // the box of the projected vertices
    DynamicArray<BBox2D<T>> edgeBoxes; // box k encloses edge k
    DynamicArray<int>* indexes = nullptr; // the list built from; not owned; null in a copy

    // Projects the points that idx names (n of them) into the polygon's plane.
    //  - Fewer than two indexes, or two without a frame: the polygon stays empty.
    //  - The plane is a copy of frame, or without one CSys::AllocPol of the points of the
    //    first, second and last index.
    //  - record and align: first reorders idx (_AlignPolNorm) so that the polygon's normal
    //    lies within a right angle of the frame's k axis.
    //  - orient and record: records the orientation of the projected polygon.
    //  - orient without record: reverses idx and the projected points when the projected
    //    polygon runs anticlockwise and reverseAcw is true, or clockwise and it is false.
    // The box, the edge boxes and a pointer to idx are kept.
    Polygon2D(P const& pts, DynamicArray<int>& idx, bool record, bool orient, bool align,
              CSys<T> const* frame, bool reverseAcw);
    // A copy of the points, frame, orientation and boxes; it carries no index list.
    Polygon2D(Polygon2D const& other);
    Polygon2D& operator=(Polygon2D const&) = delete;

    // A new copy on the heap; the caller owns it.
    Polygon2D* Clone() const requires std::is_same_v<T, double> { return new Polygon2D(*this); }

    // Whether p lies inside, by the parity of the crossings of a segment from p to a point
    // beyond the polygon's box (even-odd: where the polygon overlaps itself twice is outside).
    // A vertex itself is outside; points within tol of an edge may fall either way.
    bool IsPntInsidePolygon2D(Vec2<T> const& p, T tol) const requires std::is_same_v<T, double>;

    // The inner angle at vertex k in [0, 2·pi], by the recorded orientation: a corner turning
    // with the polygon gives the angle between its edges, one turning against it 2·pi minus
    // that. -1 when a neighbour coincides with the vertex. Meaningful for polygons built with
    // record and orient.
    T CalculateInnerAngle(int k) const requires std::is_same_v<T, double>;
    // Sets out to n entries (a fresh buffer of exactly n) with the inner angle of every vertex.
    void CalculateInnerAngles(DynamicArray<T>& out) const requires std::is_same_v<T, double>;
};

extern template class Polygon2D<Points<double>, double>;
extern template class Polygon2D<VectorArray<Vec3<float>, float>, float>;
extern template class Polygon2D<VectorArray<Vec3<double>, double>, double>;
extern template int IntersectPolygonOpenEdge2D<double>(VectorArray<Vec2<double>, double> const&,
                                                       DynamicArray<BBox2D<double>> const&,
                                                       Vec2<double> const&, Vec2<double> const&,
                                                       double);
