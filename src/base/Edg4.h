#pragma once

// Edg4<T>: four values, one per side of a four-sided boundary, in loop order (side 0 from
// corner 0 to corner 1, side 1 from corner 1 to corner 2, side 2 from corner 2 to corner 3,
// side 3 from corner 3 to corner 0). A plain holder: T is a value, a pointer or a container.

template <class T>
struct Edg4 {
    T m_e[4];

    T& operator[](int s) { return m_e[s]; }
    T const& operator[](int s) const { return m_e[s]; }
};
