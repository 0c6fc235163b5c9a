#pragma once

// BBubble<T>: the pick volume that polygons, curve-segment ranges and box-tree nodes carry, so
// that a pick ray or pick segment can reject them before an exact test. A perspective bubble
// (axis 6) is a sphere about the centre; an orthographic bubble (axis 0 to 5) is a circle about
// the centre in the plane of the two world coordinates that the view shows (s_xpaxis[axis],
// s_ypaxis[axis]): its radius is measured in those two coordinates only, and the third does
// not limit it. A new bubble has axis -1 (not set); no bubble stores axis 7.
//
// A plain value (no virtual table, no heap), compiled once for double and float in
// base/BBubble.cpp.

#include "base/BBox.h"
#include "base/Vec3.h"

template <class T>
class BBubble {
public:
    e_PAxis axis = static_cast<e_PAxis>(-1); // -1 not set, 0 to 5 orthographic, 6 perspective
    Vec3<T> centre = Vec3<T>(T(0), T(0), T(0));
    T radius = T(0);
    T radiusSq = T(0); // radius², kept so that the tests need no root

    // The bubble of a box: orthographic for view axes 0 to 5, perspective for any other value
    // (6 and 7, and values that name no view).
    void SetBox(BBox<T> const& box, e_PAxis a);
    // Axis a, centre the box's centre, radius half the box's diagonal in the view plane of a.
    // An axis that names no orthographic view builds the perspective bubble instead.
    void SetBoxORTHO(BBox<T> const& box, e_PAxis a);
    // Axis 6, centre the box's centre, radius half the box's diagonal.
    void SetBoxPersp(BBox<T> const& box);

    // The bubble of the segment a-b: orthographic for view axes 0 to 5, perspective otherwise.
    void Set2Pnt(Vec3<T> const& a, Vec3<T> const& b, e_PAxis ax);
    // Axis ax, centre the midpoint, radius half the distance in the view plane of ax. An axis
    // that names no orthographic view builds the perspective bubble instead.
    void Set2PntAxis(Vec3<T> const& a, Vec3<T> const& b, e_PAxis ax);
    // Axis 6, centre the midpoint, radius half the distance.
    void Set2PntPersp(Vec3<T> const& a, Vec3<T> const& b);

    // Whether the sphere of radius r about c touches or enters the box [min, max].
    static bool IsBoxColl(Vec3<T> const& c, T r, Vec3<T> const& min, Vec3<T> const& max);
};

extern template class BBubble<double>;
extern template class BBubble<float>;
