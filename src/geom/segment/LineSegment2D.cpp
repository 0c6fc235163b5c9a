#include "geom/segment/LineSegment2D.h"

#include "base/BRay.h"
#include "geom/curve/SegCut.h"
#include "geom/segment/SegPlaneDistF.h"

#include <cmath>

namespace {

// Lengths not above this give a zero unit direction.
constexpr double c_unitTol = 1e-10;

template <class T>
Vec2<T> UnitOrZero(Vec2<T> const& d) {
    T const len = d.Length();
    if (!(len > static_cast<T>(c_unitTol))) return Vec2<T>(T(0), T(0));
    return Vec2<T>(d.x / len, d.y / len);
}

// Distance of p from the line through o along the unit (or zero) direction u.
template <class T>
T LineDist(Vec2<T> const& p, Vec2<T> const& o, Vec2<T> const& u) {
    Vec2<T> const d = o - p;
    T const s = d.Dot(u);
    return Vec2<T>(d.x - u.x * s, d.y - u.y * s).Length();
}

// Whether the end point p, already known to lie within tol of the line of the segment o-o+d,
// touches that segment: its foot falls on the segment, or it lies within tol of the nearer end.
template <class T>
bool EndTouches(Vec2<T> const& p, Vec2<T> const& o, Vec2<T> const& d, T tol) {
    T const dd = d.Dot(d);
    T const h = dd == T(0) ? T(0) : (p - o).Dot(d) / dd;
    if (h >= T(0) && h <= T(1)) return true;
    if (h > T(1)) return p.Dist(o + d) < tol;
    return p.Dist(o) < tol;
}

} // namespace

template <class T>
LineSegment2D<T>::LineSegment2D(Vec2<T> const& a, Vec2<T> const& b) {
    this->m_header = 0;
    m_a.Detach();
    m_b.Detach();
    AllocLine(a, b);
}

template <class T>
void LineSegment2D<T>::AllocLine(Vec2<T> const& a, Vec2<T> const& b) {
    m_pa = a;
    m_pb = b;
    m_a.Detach();
    m_b.Detach();
    m_box.Set2Pnt(a, b);
}

template <class T>
bool LineSegment2D<T>::IteratePnt(SegCut<T, Vec2<T>>& cut, Vec2<T> const& P, T maxDist,
                                  T /*tol*/) const {
    return IterateLinePntFnc<T, Vec2<T>, BRay2<T>, SegCut<T, Vec2<T>>>(cut, P, m_pa, m_pb, maxDist);
}

template <class T>
bool LineSegment2D<T>::CalcIntersect(LineSegment2D const& A, LineSegment2D const& B, T tol) {
    if (!A.m_box.IsBoxOverlap(B.m_box, tol)) return false;
    Vec2<T> const a0 = A.m_pa;
    Vec2<T> const a1 = A.m_pb;
    Vec2<T> const b0 = B.m_pa;
    Vec2<T> const b1 = B.m_pb;
    Vec2<T> const dA = a1 - a0;
    Vec2<T> const dB = b1 - b0;
    Vec2<T> const uA = UnitOrZero(dA);
    Vec2<T> const uB = UnitOrZero(dB);

    // A along B's line: collinear pieces are not counted as meeting.
    T const da0 = LineDist(a0, b0, uB);
    T const da1 = LineDist(a1, b0, uB);
    if (da0 < tol && da1 < tol) return false;

    T s = T(0);
    T u = T(0);
    BRay2<T> const ra{a0, dA};
    BRay2<T> const rb{b0, dB};
    if (!BRay2<T>::IntersectRayRay(s, u, ra, rb)) return false;
    if (s >= T(0) && s <= T(1) && u >= T(0) && u <= T(1)) return true;

    // Touching ends, each only when the end lies within tol of the other segment's line.
    if (da0 <= tol && EndTouches(a0, b0, dB, tol)) return true;
    if (da1 <= tol && EndTouches(a1, b0, dB, tol)) return true;
    if (LineDist(b0, a0, uA) <= tol && EndTouches(b0, a0, dA, tol)) return true;
    if (LineDist(b1, a0, uA) <= tol && EndTouches(b1, a0, dA, tol)) return true;
    return false;
}

template class LineSegment2D<double>;
