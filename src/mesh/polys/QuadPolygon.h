#pragma once

// QuadPolygon<T>: one polygon seen as a four-sided cell of a quad grid. The polygon's outline
// is held twice (point indexes and positions in the polygon's point chain, parallel lists);
// the four corners index into those lists in cell order. Side s runs from corner s to corner
// s + 1 (mod 4) along the outline; sides 0 and 2 face each other, and so do sides 1 and 3.

#include "base/DynamicArray.h"

template <class T>
class CSys;
template <class T>
class Points;
template <class T>
struct Vec3;

template <class T>
class QuadPolygon {
public:
    int polI = -1;                   // index of the polygon in its set
    int cornCnt = 4;                 // number of corners, always 4
    int cornI[4] = {-1, -1, -1, -1}; // corners as indexes into the outline lists, cell order
    DynamicArray<int> pntI;          // the outline as point indexes, anticlockwise in projection
    DynamicArray<int> polPntI;       // the same outline as positions in the polygon's chain

    QuadPolygon() = default;
    QuadPolygon(QuadPolygon const& src);
    QuadPolygon& operator=(QuadPolygon const&) = delete;
    virtual ~QuadPolygon() = default;
    // A new heap copy; the caller owns it.
    QuadPolygon* Clone() const { return new QuadPolygon(*this); }

    // Appends the point indexes of side s, corner s to corner s + 1 inclusive, along the
    // outline; with reverse, sides 2 and 3 come reversed so that they run the same way as
    // sides 0 and 1. Nothing is appended for a bad side or a damaged cell.
    void CalcEdgPnts(DynamicArray<int>& out, int s, bool reverse) const;
    // The same as positions in the polygon's point chain.
    void CalcEdgPolPntI(DynamicArray<int>& out, int s, bool reverse) const;
    // Cumulative distances along side s (first 0, last the side's length); the caller owns the
    // new array. Empty for a side that cannot be measured.
    DynamicArray<T>* CalcEdgDist(Points<T> const& pnts, int s, bool reverse) const;
    // A frame at the middle of side s: origin at half the side's length, for side 0 its i
    // axis along the segment holding that point (n the reference), side 1 its j axis; sides 2
    // and 3 likewise with the direction reversed. Unchanged when the side cannot be measured.
    void CalculateEdgButtonCSYS(CSys<T>& frame, Points<T> const& pnts, Vec3<T> const& n,
                                int s) const;

    // True when the corners index inside the outline lists and the lists are parallel.
    bool IsValid() const;

private:
    // Appends list's entries of side s (see CalcEdgPnts).
    void EdgItems(DynamicArray<int>& out, DynamicArray<int> const& list, int s, bool reverse) const;
};

extern template class QuadPolygon<double>;
extern template class QuadPolygon<float>;
