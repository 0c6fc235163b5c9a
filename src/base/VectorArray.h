#pragma once

// VectorArray<V, T>: the array of points or vectors that geometric code passes around
// (polylines, outlines, point sets, 2-D positions). It is a DynamicArray<V> with a few
// geometric queries and edits; it adds no data and no virtual operation, so storage, growth,
// the stored form and ownership of the buffer are those of DynamicArray<V>.
//
// Each query exists for the instances its declaration names; they are compiled once in
// base/VectorArray.cpp.

#include "base/DynamicArray.h"
#include "base/GridBorder.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

#include <type_traits>

template <class V, class T>
class VectorArray : public DynamicArray<V> {
public:
    using DynamicArray<V>::DynamicArray;

    // True when there are at least three points and the last equals the first exactly.
    bool IsClosed() const requires std::is_same_v<V, Vec3<double>>;

    // Whether the points lie in one plane within tol: 0 flat, 1 not flat, -1 undecidable
    // (fewer than three points, or all within tol of the first point or of one line).
    int IsFlatness(double tol) const requires std::is_same_v<V, Vec3<double>>;

    // Picks up to three pairwise different directions (angle above 0.001; a direction and its
    // opposite differ, a zero vector equals every direction) and writes their indexes to idx,
    // the first always 0. Returns how many (1 to 3), the length given to idx.
    int
    Find3DifferentNormals(DynamicArray<int>& idx) const requires std::is_same_v<V, Vec3<double>>;

    // Index of the element nearest to p; the lower index on a tie; -1 for an empty array.
    int FindNearestPnt(V const& p) const
        requires(std::is_same_v<V, Vec3<double>> || std::is_same_v<V, Vec2<double>>);

    // The element nearest to the named corner of the elements' bounding rectangle (the corner
    // need not be an element). A corner value outside 0 to 3 leaves the corner at the first
    // element, giving 0. -1 for an empty array.
    int FindCornerPoint2D(e_AcwCorn4 corner) const requires std::is_same_v<V, Vec2<double>>;

    // Removes the interior points at which the polyline doubles back: the angle between the
    // point's legs is below limit. The point that moves into the place of a removed one is not
    // tested again as a middle point; a repeated point (zero leg, angle pi) stays.
    void FixScratch(double limit) requires std::is_same_v<V, Vec3<double>>;

    // Rotates the listed elements about the origin by a anticlockwise, in place; an index
    // listed twice is rotated twice.
    void AritmeticRotAcw(double a,
                         DynamicArray<int> const& idx) requires std::is_same_v<V, Vec2<double>>;
};

extern template class VectorArray<Vec2<double>, double>;
extern template class VectorArray<Vec3<double>, double>;
extern template class VectorArray<Vec4<double>, double>;
extern template class VectorArray<Vec2<float>, float>;
extern template class VectorArray<Vec3<float>, float>;
extern template class VectorArray<Vec4<float>, float>;
extern template class VectorArray<Vec2<int>, int>;
