#pragma once

// BBox<T>: the axis-aligned 3-D box that polygons, elements and many operations keep to reject
// work early (cutting, snapping, picking, overlap tests). BBox2D<T> is its 2-D twin, also used
// to lay out buttons, frames and labels in viewport pixels.
//
// Both are plain values (no virtual table, no heap), so they live in the raw-storage arrays
// and are copied as bytes. The valid flag records whether the box was ever set; the growing
// operations never read it. The "empty extent" is the start state from which a box is grown
// point by point: valid, min at the largest finite T on every axis and max at its negation, so
// that no point lies inside it and adding it to another box changes nothing. A new box has
// the corners of the empty extent but the valid flag false.
//
// BBox<T> is compiled once for double and float, BBox2D<T> for double, float and int, in
// base/BBox.cpp. Tolerances may be 0; a comparison with a NaN fails.

#include "base/Vec2.h"
#include "base/Vec3.h"

#include <limits>

template <class T>
class DynamicArray;
template <class T, int N, int C>
struct StaticArray;

template <class T>
class BBox {
public:
    // The largest finite T; the empty extent has min at it and max at its negation.
    static constexpr T s_big = std::numeric_limits<T>::max();

    Vec3<T> min = Vec3<T>(s_big, s_big, s_big);    // lower corner
    Vec3<T> max = Vec3<T>(-s_big, -s_big, -s_big); // upper corner
    bool valid = false;                            // true once the box holds an extent

    // ---- Setting -------------------------------------------------------------------------------

    // The empty extent, valid.
    void SetEmpty() {
        min = Vec3<T>(s_big, s_big, s_big);
        max = -min;
        valid = true;
    }

    // The box of n points: valid, min = max = p[0], then grown by the others. n <= 0 changes
    // nothing, the valid flag included.
    void Set(Vec3<T> const* p, int n) {
        if (n <= 0) return;
        valid = true;
        min = max = p[0];
        for (int k = 1; k < n; ++k) AddPnt(p[k]);
    }
    // The same over the points of an array; an empty array changes nothing.
    void Set(DynamicArray<Vec3<T>> const& pts);
    // (The forms over a point store are free functions beside the store, geom/elem/Points.h.)

    // The box of two points, valid.
    void Set2Pnt(Vec3<T> const& a, Vec3<T> const& b) {
        valid = true;
        min = max = a;
        AddPnt(b);
    }

    // ---- Growing (the valid flags are neither read nor changed) --------------------------------

    // Grows the box by a point. Both ends are tested on each axis, so that the empty extent
    // grown by one point becomes that point.
    void AddPnt(Vec3<T> const& p) {
        for (int a = 0; a < 3; ++a) {
            if (p[a] > max[a]) max[a] = p[a];
            if (p[a] < min[a]) min[a] = p[a];
        }
    }
    // Grows the box by b's corners (an inverted b, such as the empty extent, adds nothing).
    void AddBox(BBox const& b) {
        for (int a = 0; a < 3; ++a) {
            if (b.max[a] > max[a]) max[a] = b.max[a];
            if (b.min[a] < min[a]) min[a] = b.min[a];
        }
    }
    // A valid box adds b's corners whatever b's flag; an invalid one becomes a copy of b.
    BBox& operator+=(BBox const& b) {
        if (valid)
            AddBox(b);
        else
            *this = b;
        return *this;
    }

    // ---- Tests ---------------------------------------------------------------------------------

    // Whether min - tol <= p <= max + tol on x, y and z.
    bool IsPntInside(Vec3<T> const& p, T tol) const {
        for (int a = 0; a < 3; ++a)
            if (!(min[a] - tol <= p[a] && p[a] <= max[a] + tol)) return false;
        return true;
    }
    // Whether the boxes overlap on x, y and z, widened by tol (touching boxes overlap at 0).
    bool IsBoxOverlap(BBox const& b, T tol) const {
        return IsAxisOverlap(b, 0, tol) && IsAxisOverlap(b, 1, tol) && IsAxisOverlap(b, 2, tol);
    }
    // The same on the axes i and j only (0 x, 1 y, 2 z).
    bool IsBoxOverlap(BBox const& b, int i, int j, T tol) const {
        return IsAxisOverlap(b, i, tol) && IsAxisOverlap(b, j, tol);
    }
    // Exact equality of the corners; the valid flags are not compared.
    bool IsBoxEqual(BBox const& b) const { return max == b.max && min == b.min; }

    // Whether box A = [aMin, aMax] collides with box B = [bMin, bMax] of another frame, whose
    // origin o and unit, perpendicular axes i, j, k are given in A's frame. Only the face
    // directions of the two boxes are tried as separating directions, so boxes that only a
    // direction across two edges would separate count as colliding. Touching boxes collide.
    static bool IsBoxColl(Vec3<T> const& aMin, Vec3<T> const& aMax, Vec3<T> const& o,
                          Vec3<T> const& i, Vec3<T> const& j, Vec3<T> const& k, Vec3<T> const& bMin,
                          Vec3<T> const& bMax);

private:
    bool IsAxisOverlap(BBox const& b, int a, T tol) const {
        return b.min[a] - tol <= max[a] && min[a] - tol <= b.max[a];
    }
};

// The nine anchor points of a 2-D box: the corners anticlockwise from the lower one (y up),
// then the side midpoints in the same sense from the min-y side, then the centre.
enum e_Cage9 : int {
    e_Cage9Min = 0,     // (min x, min y)
    e_Cage9MaxMin = 1,  // (max x, min y)
    e_Cage9Max = 2,     // (max x, max y)
    e_Cage9MinMax = 3,  // (min x, max y)
    e_Cage9MidMinY = 4, // middle of the min-y side
    e_Cage9MidMaxX = 5, // middle of the max-x side
    e_Cage9MidMaxY = 6, // middle of the max-y side
    e_Cage9MidMinX = 7, // middle of the min-x side
    e_Cage9Centre = 8,  // centre
};

template <class T>
class BBox2D {
public:
    static constexpr T s_big = std::numeric_limits<T>::max();

    Vec2<T> min = Vec2<T>(s_big, s_big);   // lower corner
    Vec2<T> max = Vec2<T>(-s_big, -s_big); // upper corner
    bool valid = false;                    // true once the box holds an extent

    BBox2D() = default;
    // The box of the points of a five- or eight-point array (the items in use), valid.
    template <int N>
    requires(N == 5 || N == 8) explicit BBox2D(StaticArray<Vec2<T>, N, N> const& pts) {
        SetPntArray(pts.m_items, pts.m_count);
    }

    // ---- Setting and growing -------------------------------------------------------------------

    // Valid in every case; n <= 0 leaves the corners as they were, otherwise the box of the n
    // points.
    void SetPntArray(Vec2<T> const* p, int n) {
        valid = true;
        if (n <= 0) return;
        min = max = p[0];
        for (int k = 1; k < n; ++k) AddPnt(p[k]);
    }
    // The box of two points, valid.
    void Set2Pnt(Vec2<T> const& a, Vec2<T> const& b) {
        valid = true;
        min = max = a;
        AddPnt(b);
    }
    // Grows the box by a point; the flag is untouched.
    void AddPnt(Vec2<T> const& p) {
        if (p.x > max.x) max.x = p.x;
        if (p.x < min.x) min.x = p.x;
        if (p.y > max.y) max.y = p.y;
        if (p.y < min.y) min.y = p.y;
    }
    // Grows the box by b's corners; the flags are untouched.
    void AddBBox(BBox2D const& b) {
        if (b.max.x > max.x) max.x = b.max.x;
        if (b.min.x < min.x) min.x = b.min.x;
        if (b.max.y > max.y) max.y = b.max.y;
        if (b.min.y < min.y) min.y = b.min.y;
    }
    // A valid box adds b's corners whatever b's flag; an invalid one becomes a copy of b.
    BBox2D& operator+=(BBox2D const& b) {
        if (valid)
            AddBBox(b);
        else
            *this = b;
        return *this;
    }

    // ---- Tests ---------------------------------------------------------------------------------

    // Whether the boxes overlap on x and y, widened by tol (touching boxes overlap at 0).
    bool IsBoxOverlap(BBox2D const& b, T tol) const {
        return b.min.x - tol <= max.x && min.x - tol <= b.max.x && b.min.y - tol <= max.y &&
               min.y - tol <= b.max.y;
    }

    // The index of the box that encloses all the others (the outline among its holes): a scan
    // that moves to box k whenever box k encloses the current one (equal sides allowed, so the
    // last of equal boxes wins). 0 for fewer than two boxes.
    static int FindIsland(DynamicArray<BBox2D> const& boxes);

    // ---- Layout in the plane -------------------------------------------------------------------

    // The cage point that c names; the flag is not consulted. A value outside 0 to 8 gives the
    // lower corner. In the int instance a midpoint is truncated toward zero.
    Vec2<T> CalcCagePnt(e_Cage9 c) const;
    // Enlarges the box by s so that the cage point c stays where it is (the centre, 8, moves
    // every side by the full s). A value outside 0 to 8 changes nothing. In the int instance a
    // side moved by half a size is truncated toward zero.
    void ExpandPivot(Vec2<T> const& s, e_Cage9 c);
    // Moves min x, min y, max x and max y each to the nearest multiple of step, halves away
    // from zero; nothing unless step > 0. |v / step| must stay below 2^31.
    void Quantize(T step);
};

extern template class BBox<double>;
extern template class BBox<float>;
extern template class BBox2D<double>;
extern template class BBox2D<float>;
extern template class BBox2D<int>;
