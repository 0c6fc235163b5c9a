#pragma once

// The foot of a point or ray on a surface: the surface parameters there, the distance and the
// foot point. A plain record; which fields a search writes is told by the search.
template <class T, class V>
struct SurFoot {
    T m_u = T(0);    // first surface parameter
    T m_v = T(0);    // second surface parameter
    T m_dist = T(0); // distance from the point or ray
    V m_pnt{};       // the foot point
};
