#pragma once

// How the knot routines read and write the control points they blend. Four point kinds take
// part: plain points (Vec3<T>), homogeneous points (Vec4<T>: x·w, y·w, z·w, w) and the two
// control-point references of geom/knot/PRef.h, PntPos<T> (blended as its position) and
// PntPw<T> (blended in its homogeneous position). NurbsPnt<P>::V is the vector type blended;
// SetFree writes a computed point: a reference becomes a free one (refresh state -1, no stored
// point, no UV entries) holding the value, a plain point takes the value.

#include "base/Interval.h"
#include "base/ObjectArray.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/knot/PRef.h"

#include <cmath>
#include <type_traits>

template <class P>
struct NurbsPnt;

template <class T>
struct NurbsPnt<Vec3<T>> {
    using V = Vec3<T>;
    static V const& Get(Vec3<T> const& p) { return p; }
    static void SetFree(Vec3<T>& p, V const& v) { p = v; }
    static Vec4<T> Pw(Vec3<T> const& p) { return Vec4<T>(p.x, p.y, p.z, T(1)); }
};

template <class T>
struct NurbsPnt<Vec4<T>> {
    using V = Vec4<T>;
    static V const& Get(Vec4<T> const& p) { return p; }
    static void SetFree(Vec4<T>& p, V const& v) { p = v; }
    static Vec4<T> Pw(Vec4<T> const& p) { return p; }
};

template <class T>
struct NurbsPnt<PntPos<T>> {
    using V = Vec3<T>;
    static V const& Get(PntPos<T> const& p) { return p.m_cp; }
    static void SetFree(PntPos<T>& p, V const& v) {
        p.m_refresh = -1;
        p.m_pnt = -1;
        p.m_uv = Interval{};
        p.m_cp = v;
    }
    static Vec4<T> Pw(PntPos<T> const& p) { return Vec4<T>(p.m_cp.x, p.m_cp.y, p.m_cp.z, T(1)); }
};

template <class T>
struct NurbsPnt<PntPw<T>> {
    using V = Vec4<T>;
    static V const& Get(PntPw<T> const& p) { return p.m_pw; }
    static void SetFree(PntPw<T>& p, V const& v) {
        p.m_refresh = -1;
        p.m_pnt = -1;
        p.m_uv = Interval{};
        p.m_pw = v;
    }
    static Vec4<T> Pw(PntPw<T> const& p) { return p.m_pw; }
};

// The point type held by an array or grid view (whatever its operator[] returns).
template <class A>
using NurbsItem = std::remove_cvref_t<decltype(std::declval<A&>()[0])>;
// The same for a grid, whose operator[] returns a row.
template <class G>
using NurbsGridItem = std::remove_cvref_t<decltype(std::declval<G&>()[0][0])>;

// Euclidean distance over every component of the point kind (four for homogeneous points).
template <class T>
T PntDist(Vec3<T> const& a, Vec3<T> const& b) {
    return (a - b).Length();
}
template <class T>
T PntDist(Vec4<T> const& a, Vec4<T> const& b) {
    Vec4<T> const d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
}

template <class V>
constexpr V PntZero() {
    if constexpr (std::is_same_v<V, Vec3<decltype(V::x)>>)
        return V(0, 0, 0);
    else
        return V(0, 0, 0, 0);
}

// Appends one item to a control-point array, growing a full one by step (at least 1): an
// object array constructs it, a value array leaves it raw.
template <class A>
void NurbsAddItem(A& a, int step) {
    if (step < 1) step = 1;
    if constexpr (ConstructsItems<A>)
        a.AddEmptyM(step);
    else
        AddEmptyItemToArray(a.m_buffer, a.m_length, a.m_capacity, step);
}
