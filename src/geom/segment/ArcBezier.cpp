#include "geom/segment/ArcBezier.h"

#include <cmath>
#include <numbers>

template <class T>
ArcBezier<T>::ArcBezier(Vec3<T> const& s, Vec3<T> const& c, Vec3<T> const& e) {
    Vec3<T> const d1 = (c - s).Unit();
    Vec3<T> const d2 = (c - e).Unit();
    // The angle at the corner; a zero leg reads as a straight corner (cosine -1).
    T const theta = std::acos(Vec3<T>::AngleCos(d1, d2));
    T const alpha = (std::numbers::pi_v<T> - theta) / T(2); // half the sweep
    // The handle (4/3)·(1 - cos a)/sin a·r with r = |c - s|/tan a, written through h = tan(a/2)
    // as (2/3)·(1 - h²)·|c - s|: the same value, and finite at a = 0 (straight on), where the
    // radius itself is infinite.
    T const h = std::tan(alpha / T(2));
    T const k = T(2) / T(3) * (T(1) - h * h) * (c - s).Length();
    m_p0 = s;
    m_p1 = s + d1 * k;
    m_p2 = e + d2 * k;
    m_p3 = e;
}

template <class T>
bool ArcBezier<T>::IsValid() const {
    Vec3<T> const* const pts[4] = {&m_p0, &m_p1, &m_p2, &m_p3};
    for (Vec3<T> const* p : pts)
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z)) return false;
    return true;
}

template class ArcBezier<double>;
template class ArcBezier<float>;
