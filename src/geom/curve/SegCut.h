#pragma once

// SegCut<T, V>: one cut record of the segment cutter: where a segment is cut, or where a
// projection found its foot on the segment. A plain value; V is Vec3<T> or Vec2<T>.
//
// Only the record itself is here so far; the cut edges and their operations come with the
// curve cutter.

#include <limits>

template <class T, class V>
struct SegCut {
    T t = std::numeric_limits<T>::max();    // parameter on the segment; largest T when unset
    V pos;                                  // position; no default, every producer writes it
    int side = -1;                          // -1 none, 0 the start side, 1 the end side
    T dist = std::numeric_limits<T>::max(); // distance from the segment (projections) or the
                                            // arc length of an offset cut; largest T unset
    int newPnt = -1;                        // shared new stored point number; -1 none
    int hits = 1;                           // 1 when made, +1 for every equal cut merged in
};
