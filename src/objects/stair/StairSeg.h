#pragma once

// Small segment helpers of the stair builder: owning appends, straight pieces, end points,
// lengths and the sample points of a segment.

#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/segment/BaseSegment.h"

// Appends item to c, which owns it from then on (a null item gives an empty entry).
template <class T>
void StairOwn(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 8);
}

// A new straight segment from a to b with its length cached.
BaseSegment<double>* StairLine(Vec3<double> const& a, Vec3<double> const& b);
// Control point i, and the last one.
Vec3<double> StairCp(BaseSegment<double> const& seg, int i);
Vec3<double> StairLastCp(BaseSegment<double> const& seg);
// The arc length, computing the segment's length table first when it has none.
double StairLength(BaseSegment<double>& seg, double tol);
double StairLengthC(BaseSegment<double> const& seg, double tol);
// Appends the sample points of seg from its start to its end: the two ends of a straight
// segment, otherwise res points per span (at least one span), evenly in parameter. When
// skipFirst the start point is left out.
void StairSample(DynamicArray<Vec3<double>>& out, BaseSegment<double> const& seg, int res,
                 bool skipFirst);
