#include "base/PlanarPolygon.h"

#include "base/IntrArr.h"
#include "base/VectorArray.h"

#include <cmath>
#include <type_traits>

namespace {

// ---- The polygon forms as one view: Count() vertices, vertex k by [k] -------------------------

// Arrays, vector arrays and runs of arrays: their items.
template <class T, class C>
struct PolyView {
    C const& m_c;
    int Count() const { return m_c.Length(); }
    Vec2<T> const& operator[](int k) const { return m_c[k]; }
};

// A quadrilateral: x, y, z, w.
template <class T>
struct PolyView<T, Vec4<Vec2<T>>> {
    Vec4<Vec2<T>> const& m_c;
    int Count() const { return 4; }
    Vec2<T> const& operator[](int k) const {
        return k == 0 ? m_c.x : (k == 1 ? m_c.y : (k == 2 ? m_c.z : m_c.w));
    }
};

// A triangle: x, y, z.
template <class T>
struct PolyView<T, Vec3<Vec2<T>>> {
    Vec3<Vec2<T>> const& m_c;
    int Count() const { return 3; }
    Vec2<T> const& operator[](int k) const { return m_c[k]; }
};

// The points named by an index list or interval, in list order.
template <class T, class C, class I>
struct IndexedView {
    C const& m_pts;
    I const& m_idx;
    int Count() const { return m_idx.Length(); }
    Vec2<T> const& operator[](int k) const { return m_pts[m_idx[k]]; }
};

// ---- Algorithms over a view -------------------------------------------------------------------

template <class T, class View>
e_InOutEdge InOutEdge(Vec2<T> const& p, View const& poly, T tol) {
    int const n = poly.Count();
    if (n < 1) return e_InOutEdgeOut;
    T const tolSq = tol * tol;
    // A ray from p towards +x. A crossing inside an edge counts 2, one at a vertex 1 from each
    // of the two edges there, signed by the edge's direction: the sum is twice the winding
    // number.
    int sum = 0;
    for (int k = 0; k < n; ++k) {
        Vec2<T> const& a = poly[k];
        Vec2<T> const& b = poly[k + 1 == n ? 0 : k + 1];
        if ((a.y > p.y + tol && b.y > p.y + tol) || (a.y < p.y - tol && b.y < p.y - tol) ||
            (a.x < p.x - tol && b.x < p.x - tol))
            continue;
        Vec2<T> foot;
        p.ProjEdge(foot, a, b);
        if ((p - foot).LengthSq() <= tolSq) return e_InOutEdgeEdge;
        if (a.y == b.y) continue;
        // Where the edge meets the ray's line. Exactly at either end it is that vertex itself:
        // a + (b - a) can round away from b, which would weigh a vertex crossing as a middle
        // one and leave a touching vertex counted.
        T const xc = p.y == b.y ? b.x : a.x + (b.x - a.x) * ((p.y - a.y) / (b.y - a.y));
        if (p.x > xc) continue;
        T const da = (p.y - a.y) * (p.y - a.y) + (xc - a.x) * (xc - a.x);
        T const db = (p.y - b.y) * (p.y - b.y) + (xc - b.x) * (xc - b.x);
        int const w = (da <= tolSq || db <= tolSq) ? 1 : 2;
        sum += b.y > a.y ? w : -w;
    }
    return sum == 0 ? e_InOutEdgeOut : e_InOutEdgeIn;
}

template <class T>
constexpr T OrientEps() {
    return std::is_same_v<T, float> ? T(1e-5) : T(1e-10);
}

// The unit direction from p to q, or the zero vector for a leg not longer than eps.
template <class T>
Vec2<T> UnitLeg(Vec2<T> const& p, Vec2<T> const& q) {
    Vec2<T> const d = q - p;
    T const len = d.Length();
    return len > OrientEps<T>() ? d / len : Vec2<T>(T(0), T(0));
}

// The sum of the signed turns at every vertex: the unsigned angle between the two legs,
// added for a left turn, subtracted for a right one.
template <class T, class View>
T TurnSum(View const& poly) {
    int const n = poly.Count();
    T sum = T(0);
    for (int k = 0; k < n; ++k) {
        Vec2<T> const& p0 = poly[k];
        Vec2<T> const& p1 = poly[(k + 1) % n];
        Vec2<T> const& p2 = poly[(k + 2) % n];
        Vec2<T> const a = UnitLeg(p0, p1);
        Vec2<T> const b = UnitLeg(p1, p2);
        T const c = a.Cross(b);
        if (c > T(0))
            sum += a.Angle(b);
        else if (c < T(0))
            sum -= a.Angle(b);
    }
    return sum;
}

// The triangle test; outsideSign is -1 for an anticlockwise triangle (outside lies to the
// right of each edge) and +1 for a clockwise one.
template <class T>
bool InTriangle(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c,
                int outsideSign) {
    Vec2<T> const* const corners[4] = {&a, &b, &c, &a};
    for (int k = 0; k < 3; ++k) {
        Vec2<T> const& s = *corners[k];
        Vec2<T> const& e = *corners[k + 1];
        T const cr = (e - s).Cross(p - s);
        if (outsideSign < 0 ? !(cr < T(0)) : !(cr > T(0))) continue;
        Vec2<T> foot;
        p.ProjEdge(foot, e, s);
        if (static_cast<double>(std::sqrt((p - foot).LengthSq())) > 1e-10) return false;
    }
    return true;
}

} // namespace

// ---- Entry points -------------------------------------------------------------------------------

template <class T, class C>
e_InOutEdge IsPntInPolygonFnc(Vec2<T> const& p, C const& poly, T tol) {
    return InOutEdge(p, PolyView<T, C>{poly}, tol);
}

template <class T, class C>
bool CalcAcwOrient2dFnc(C const& poly) {
    PolyView<T, C> const view{poly};
    // A triangle always has its three points; arrays answer true below three.
    if (view.Count() < 3) return true;
    return TurnSum<T>(view) > T(0);
}

template <class T, class C, class I>
bool CalcAcwOrient2dFnc(C const& pts, I const& idx) {
    return TurnSum<T>(IndexedView<T, C, I>{pts, idx}) > T(0);
}

template <class T, class C>
e_CwAcw CalcCwAcw2dFnc(C const& pts) {
    PolyView<T, C> const view{pts};
    if (view.Count() < 3) return e_CwAcw(e_CwAcw::c_undecided);
    T const sum = TurnSum<T>(view);
    if (sum > T(0)) return e_CwAcw(e_CwAcw::c_acw);
    if (sum < T(0)) return e_CwAcw(e_CwAcw::c_cw);
    return e_CwAcw(e_CwAcw::c_undecided);
}

template <class T>
bool IsPntInTriangleFncAcw(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c) {
    return InTriangle(p, a, b, c, -1);
}

template <class T>
bool IsPntInTriangleFncCw(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c) {
    return InTriangle(p, a, b, c, +1);
}

template <class T>
bool IsPntInTriangleFnc(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c,
                        bool acw) {
    return acw ? IsPntInTriangleFncAcw(p, a, b, c) : IsPntInTriangleFncCw(p, a, b, c);
}

// ---- Instances ----------------------------------------------------------------------------------

template <class T>
using Pts = DynamicArray<Vec2<T>>;
template <class T>
using VPts = VectorArray<Vec2<T>, T>;
template <class T>
using RunPts = IntrArr<Vec2<T>, DynamicArray<Vec2<T>>>;
template <class T>
using RunConstPts = IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const>;
using RunIdx = IntrArr<int, DynamicArray<int>>;

#define VEMRO_PLANAR_POLYGON(T)                                                                    \
    template e_InOutEdge IsPntInPolygonFnc<T, Pts<T>>(Vec2<T> const&, Pts<T> const&, T);           \
    template e_InOutEdge IsPntInPolygonFnc<T, RunPts<T>>(Vec2<T> const&, RunPts<T> const&, T);     \
    template e_InOutEdge IsPntInPolygonFnc<T, RunConstPts<T>>(Vec2<T> const&,                      \
                                                              RunConstPts<T> const&, T);           \
    template e_InOutEdge IsPntInPolygonFnc<T, Vec4<Vec2<T>>>(Vec2<T> const&, Vec4<Vec2<T>> const&, \
                                                             T);                                   \
    template bool CalcAcwOrient2dFnc<T, Pts<T>>(Pts<T> const&);                                    \
    template bool CalcAcwOrient2dFnc<T, VPts<T>>(VPts<T> const&);                                  \
    template bool CalcAcwOrient2dFnc<T, Vec3<Vec2<T>>>(Vec3<Vec2<T>> const&);                      \
    template e_CwAcw CalcCwAcw2dFnc<T, Pts<T>>(Pts<T> const&);                                     \
    template bool IsPntInTriangleFncAcw<T>(Vec2<T> const&, Vec2<T> const&, Vec2<T> const&,         \
                                           Vec2<T> const&);                                        \
    template bool IsPntInTriangleFncCw<T>(Vec2<T> const&, Vec2<T> const&, Vec2<T> const&,          \
                                          Vec2<T> const&);                                         \
    template bool IsPntInTriangleFnc<T>(Vec2<T> const&, Vec2<T> const&, Vec2<T> const&,            \
                                        Vec2<T> const&, bool);

VEMRO_PLANAR_POLYGON(double)
VEMRO_PLANAR_POLYGON(float)
#undef VEMRO_PLANAR_POLYGON

// Forms that only the double callers use.
template e_InOutEdge IsPntInPolygonFnc<double, VPts<double>>(Vec2<double> const&,
                                                             VPts<double> const&, double);
template bool CalcAcwOrient2dFnc<double, Pts<double>, DynamicArray<int>>(Pts<double> const&,
                                                                         DynamicArray<int> const&);
template bool CalcAcwOrient2dFnc<double, Pts<double>, RunIdx>(Pts<double> const&, RunIdx const&);
template bool CalcAcwOrient2dFnc<double, VPts<double>, DynamicArray<int>>(VPts<double> const&,
                                                                          DynamicArray<int> const&);
