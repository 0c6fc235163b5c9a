// The members of BBubble, compiled once for double and float.

#include "base/BBubble.h"

#include <cmath>

// The box builders form the radius squared and take its root; the two-point builders form the
// radius and square it, so that both keep the exact value their callers compare against.

template <class T>
void BBubble<T>::SetBox(BBox<T> const& box, e_PAxis a) {
    if (IsOrthoPAxis(a))
        SetBoxORTHO(box, a);
    else
        SetBoxPersp(box);
}

template <class T>
void BBubble<T>::SetBoxORTHO(BBox<T> const& box, e_PAxis a) {
    // The view tables have entries for 0 to 5 only.
    if (!IsOrthoPAxis(a)) return SetBoxPersp(box);
    axis = a;
    centre = (box.min + box.max) * T(0.5);
    int const x = s_xpaxis[a];
    int const y = s_ypaxis[a];
    T const dy = centre[y] - box.min[y];
    T const dx = centre[x] - box.min[x];
    radiusSq = dy * dy + dx * dx;
    radius = std::sqrt(radiusSq);
}

template <class T>
void BBubble<T>::SetBoxPersp(BBox<T> const& box) {
    axis = e_PAxisNone;
    centre = (box.min + box.max) * T(0.5);
    radiusSq = (centre - box.min).LengthSq();
    radius = std::sqrt(radiusSq);
}

template <class T>
void BBubble<T>::Set2Pnt(Vec3<T> const& a, Vec3<T> const& b, e_PAxis ax) {
    if (IsOrthoPAxis(ax))
        Set2PntAxis(a, b, ax);
    else
        Set2PntPersp(a, b);
}

template <class T>
void BBubble<T>::Set2PntAxis(Vec3<T> const& a, Vec3<T> const& b, e_PAxis ax) {
    if (!IsOrthoPAxis(ax)) return Set2PntPersp(a, b);
    axis = ax;
    centre = (a + b) * T(0.5);
    int const x = s_xpaxis[ax];
    int const y = s_ypaxis[ax];
    T const dy = a[y] - b[y];
    T const dx = a[x] - b[x];
    radius = std::sqrt(dy * dy + dx * dx) * T(0.5);
    radiusSq = radius * radius;
}

template <class T>
void BBubble<T>::Set2PntPersp(Vec3<T> const& a, Vec3<T> const& b) {
    axis = e_PAxisNone;
    centre = (a + b) * T(0.5);
    radius = (centre - a).Length();
    radiusSq = radius * radius;
}

template <class T>
bool BBubble<T>::IsBoxColl(Vec3<T> const& c, T r, Vec3<T> const& min, Vec3<T> const& max) {
    for (int a = 0; a < 3; ++a)
        if (c[a] < min[a] - r || c[a] > max[a] + r) return false;
    // Within the box on two or three axes: a face region, and the widened box decides. On
    // fewer, the nearest point of the box is an edge or a corner, and the distance to it does.
    int inside = 0;
    T distSq = T(0);
    for (int a = 0; a < 3; ++a) {
        if (c[a] >= min[a] && c[a] <= max[a]) {
            ++inside;
            continue;
        }
        T const d = c[a] < min[a] ? min[a] - c[a] : c[a] - max[a];
        distSq += d * d;
    }
    if (inside >= 2) return true;
    return r * r >= distSq;
}

template class BBubble<double>;
template class BBubble<float>;
