#include "geom/elem/TriQuadPntFnc.h"

template <class T>
void CalcTriangleBarycentric_Pos3dToParam(Vec2<T>& weights, Vec3<T> const& p0, Vec3<T> const& p1,
                                          Vec3<T> const& p2, Vec3<T> const& x) {
    Vec3<T> const e1 = p1 - p0;
    Vec3<T> const e2 = p2 - p0;
    Vec3<T> const d = x - p0;
    T const d11 = e1.Dot(e1);
    T const d22 = e2.Dot(e2);
    T const d12 = e1.Dot(e2);
    T const d1 = e1.Dot(d);
    T const d2 = e2.Dot(d);
    T const den = d11 * d22 - d12 * d12;
    T const w1 = (d22 * d1 - d12 * d2) / den;
    T const w2 = (d11 * d2 - d12 * d1) / den;
    weights.y = w1;
    weights.x = T(1) - w1 - w2;
}

template <class T>
bool IsPntOnTriangleEdgFnc(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c,
                           T tol) {
    Vec2<T> const* const corners[3] = {&a, &b, &c};
    for (int e = 0; e < 3; ++e) {
        Vec2<T> foot;
        p.ProjEdge(foot, *corners[e], *corners[(e + 1) % 3]);
        if (p.Dist(foot) <= tol) return true;
    }
    return false;
}

// Corner j (taken modulo 4) of a quad.
template <class T>
static Vec2<T> const& QuadCorner(Vec4<Vec2<T>> const& q, int j) {
    switch (j & 3) {
    case 0:
        return q.x;
    case 1:
        return q.y;
    case 2:
        return q.z;
    default:
        return q.w;
    }
}

template <class T, class Q>
bool IsZeroPntInPol2dFnc(int& index, int& flag, Q const& q, T tol) {
    index = -1;
    flag = -1;
    auto onBoundary = [&index, &flag](int i) {
        index = i;
        flag = 0;
        return true;
    };
    if (QuadCorner(q, 0).LengthSq() < tol) return onBoundary(0);
    // A corner on the counting ray from the origin along +x. A corner exactly on the x axis
    // counts as on it also when the tolerance is 0.
    auto onRay = [tol](Vec2<T> const& v) {
        T const ay = v.y < T(0) ? -v.y : v.y;
        return v.x > T(0) && (ay < tol || v.y == T(0));
    };
    int crossings = 0;
    for (int j = 0; j < 4; ++j) {
        Vec2<T> const& a = QuadCorner(q, j);
        Vec2<T> const& b = QuadCorner(q, j + 1);
        if (b.LengthSq() < tol) return onBoundary((j + 1) % 4);
        Vec2<T> const d = b - a;
        T const t = -d.Dot(a) / d.LengthSq();
        if (t > T(0) && t < T(1) && (a + d * t).LengthSq() < tol) return onBoundary(j);
        bool const aOn = onRay(a);
        bool const bOn = onRay(b);
        if (aOn || bOn) {
            // A run of corners on the ray is crossed only when the boundary enters it from one
            // side and leaves it to the other; a run that the boundary only touches counts
            // nothing. The run is judged once, at the edge that leaves it.
            if (!aOn || bOn) continue;
            int k = j;
            for (int n = 0; n < 3 && onRay(QuadCorner(q, k)); ++n) k = (k + 3) % 4;
            Vec2<T> const& before = QuadCorner(q, k);
            if (!onRay(before) && (before.y > T(0)) != (b.y > T(0))) ++crossings;
            continue;
        }
        T const s = a.y / (a.y - b.y);
        if (s > T(0) && s < T(1) && a.x + s * (b.x - a.x) > T(0)) ++crossings;
    }
    return (crossings & 1) != 0;
}

template void CalcTriangleBarycentric_Pos3dToParam(Vec2<double>&, Vec3<double> const&,
                                                   Vec3<double> const&, Vec3<double> const&,
                                                   Vec3<double> const&);
template void CalcTriangleBarycentric_Pos3dToParam(Vec2<float>&, Vec3<float> const&,
                                                   Vec3<float> const&, Vec3<float> const&,
                                                   Vec3<float> const&);
template bool IsPntOnTriangleEdgFnc(Vec2<double> const&, Vec2<double> const&, Vec2<double> const&,
                                    Vec2<double> const&, double);
template bool IsPntOnTriangleEdgFnc(Vec2<float> const&, Vec2<float> const&, Vec2<float> const&,
                                    Vec2<float> const&, float);
template bool IsZeroPntInPol2dFnc(int&, int&, Vec4<Vec2<double>> const&, double);
template bool IsZeroPntInPol2dFnc(int&, int&, Vec4<Vec2<float>> const&, float);
