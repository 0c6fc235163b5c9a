// Interpolation through points and the knot-removal deviation: members of BaseSegment<T> that
// work on any curved kind through its virtual builders and evaluation.

#include "base/Line.h"
#include "base/VectorArray.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/Interpolate.h"
#include "geom/knot/Param.h"
#include "geom/segment/BaseSegment.h"

#include <algorithm>
#include <type_traits>

namespace {

template <class T>
Vec3<double> ToD(Vec3<T> const& v) {
    return Vec3<double>(static_cast<double>(v.x), static_cast<double>(v.y),
                        static_cast<double>(v.z));
}

// The collinearity test is a double routine: float points are widened first.
template <class T>
bool IsCollinear(DynamicArray<Vec3<T>> const& pts, double tol) {
    if constexpr (std::is_same_v<T, double>) {
        return IsArrayCollinear(pts, tol);
    } else {
        DynamicArray<Vec3<double>> d;
        d.ReAlloc(pts.Length());
        for (int k = 0; k < pts.Length(); ++k) d[k] = ToD(pts[k]);
        return IsArrayCollinear(d, tol);
    }
}

// The interpolation is solved in double for both instances (a float system of many points
// loses too much), then written into the segment's knot vector and control points.
template <class T>
bool InterpolateInto(BaseSegment<T>& seg, DynamicArray<Vec3<T>> const& Q, DynamicArray<T> const& u,
                     int degree, bool closed) {
    BKnot<T>* knot = seg.KnotM();
    if (knot == nullptr) return false;
    DynamicArray<Vec3<double>> Qd;
    DynamicArray<double> ud;
    Qd.ReAlloc(Q.Length());
    for (int k = 0; k < Q.Length(); ++k) Qd[k] = ToD(Q[k]);
    ud.ReAlloc(u.Length());
    for (int k = 0; k < u.Length(); ++k) ud[k] = static_cast<double>(u[k]);
    BKnot<double> kd;
    VectorArray<Vec3<double>, double> cp;
    if (!InterpolateBSpline(kd, cp, Qd, ud, degree, closed)) return false;
    knot->ReAlloc(kd.Count());
    for (int k = 0; k < kd.Count(); ++k) (*knot)[k] = static_cast<T>(kd[k]);
    knot->m_p = kd.m_p;
    seg.AllocP(cp.Length());
    for (int j = 0; j < cp.Length(); ++j)
        seg.PM(j).AllocCp(
            Vec3<T>(static_cast<T>(cp[j].x), static_cast<T>(cp[j].y), static_cast<T>(cp[j].z)));
    return true;
}

} // namespace

template <class T>
bool BaseSegment<T>::AllocInterp(DynamicArray<Vec3<T>> const& points, bool closed, int degree,
                                 DynamicArray<T> const* params) {
    int const n = points.Length();
    if (n <= 1) return false;
    if (n == 2 || IsCollinear(points, 0.001)) {
        AllocLine(points[0], points[n - 1]);
        return true;
    }
    DynamicArray<T> u;
    if (params != nullptr) {
        u = *params;
    } else if (!CalcParamUkEq95(u, points, closed)) {
        return false;
    }
    // Only a curve that was made takes the parameters: after a failure the segment keeps
    // what it had, its attached array included.
    if (!InterpolateInto(*this, points, u, degree, closed)) return false;
    m_attach.ResetObj();
    m_attach.m_obj = new DynamicArray<T>(u);
    m_closed = closed;
    RefreshBox();
    return true;
}

template <class T>
T BaseSegment<T>::CalcKnotErr(BaseSegment const& other, unsigned i) const {
    if (Count() <= 2 || other.Count() <= 2) return T(0);
    BKnot<T> const* knot = Knot();
    if (knot == nullptr) return T(0);
    long long const L = knot->Count();
    long long const p = knot->Degree();
    if (L <= 0 || p < 0) return T(0);
    long long const S = L - 2 * p - 1;
    if (m_closed && S <= 0) return T(0);
    T err = T(0);
    for (long long k = static_cast<long long>(i) - 1; k <= static_cast<long long>(i) + 1; ++k) {
        long long idx = k;
        if (m_closed)
            idx = p + (((k - p) % S) + S) % S;
        else
            idx = std::clamp(idx, 0LL, L - 1);
        T const u = (*knot)[static_cast<int>(idx)];
        Vec3<T> a;
        Vec3<T> b;
        CalcPnt(a, u);
        other.CalcPnt(b, u);
        T const d = (a - b).Length();
        // A NaN deviation must not pass for a small one.
        if (!(d <= err)) err = d;
    }
    return err;
}

template bool BaseSegment<double>::AllocInterp(DynamicArray<Vec3<double>> const&, bool, int,
                                               DynamicArray<double> const*);
template bool BaseSegment<float>::AllocInterp(DynamicArray<Vec3<float>> const&, bool, int,
                                              DynamicArray<float> const*);
template double BaseSegment<double>::CalcKnotErr(BaseSegment const&, unsigned) const;
template float BaseSegment<float>::CalcKnotErr(BaseSegment const&, unsigned) const;
