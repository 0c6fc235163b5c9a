#pragma once

// PlanarUVCS<T>: the frame of a planar UV projection: an origin, a reference point for the U
// direction, one for the V direction, and the polygon it maps (-1: none). The UV at a position
// P is ((P - origin)·i / su, (P - origin)·j / sv) with i and j the unit directions towards the
// two reference points (see UVMap::MapPlanar).

#include "base/Vec3.h"

template <class T>
class PlanarUVCS {
public:
    Vec3<T> m_origin{T(0), T(0), T(0)};
    Vec3<T> m_u{T(0), T(0), T(0)}; // U reference point
    Vec3<T> m_v{T(0), T(0), T(0)}; // V reference point
    int m_polI = -1;               // the polygon to map; -1: none

    // Makes V - origin perpendicular to U - origin by removing from V its component along the
    // U direction; with U at the origin there is no direction and V stays. Origin and U stay.
    void FixVpnt() {
        Vec3<T> const u = m_u - m_origin;
        T const uu = u.LengthSq();
        if (uu == T(0)) return;
        m_v = m_v - u * ((m_v - m_origin).Dot(u) / uu);
    }
};
