#pragma once

// Small point tests of the linear surface elements: the centre of a triangle's corners, the
// barycentric weights of a 3-D point in a triangle, whether a 2-D point lies on a triangle's
// edges, and whether the origin of a 2-D frame lies in, on an edge of, or at a corner of a
// quad. The same arithmetic runs in double and in float (compiled once in TriQuadPntFnc.cpp).

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

// The mean of the Cartesian positions of the array's references (3 for a triangle).
template <class T, class A>
void CalcSurfCentFnc(Vec3<T>& cent, A const& corners) {
    Vec3<T> sum(T(0), T(0), T(0));
    int const n = corners.Length();
    for (int k = 0; k < n; ++k) sum += corners[k].CalcCp();
    cent = n > 0 ? sum / static_cast<T>(n) : sum;
}

// The barycentric weights of x (of its foot in the triangle's plane): weights.x is the weight
// of p0, weights.y that of p1, and p2 takes 1 - x - y. A degenerate triangle gives non-finite
// weights.
template <class T>
void CalcTriangleBarycentric_Pos3dToParam(Vec2<T>& weights, Vec3<T> const& p0, Vec3<T> const& p1,
                                          Vec3<T> const& p2, Vec3<T> const& x);

// Whether p lies within tol of one of the segments a-b, b-c, c-a.
template <class T>
bool IsPntOnTriangleEdgFnc(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c,
                           T tol);

// Whether the origin lies inside the quad q (corners x, y, z, w in order) or on its boundary.
// tol is compared with squared distances for the corner and edge tests and with |y| for the
// corners that lie on the counting ray (+x). On the boundary the result is true with index
// the corner or edge (the edge from that corner to the next) and flag 0; inside it is true
// with both outputs -1; outside false with both -1.
template <class T, class Q>
bool IsZeroPntInPol2dFnc(int& index, int& flag, Q const& q, T tol);

extern template void CalcTriangleBarycentric_Pos3dToParam(Vec2<double>&, Vec3<double> const&,
                                                          Vec3<double> const&, Vec3<double> const&,
                                                          Vec3<double> const&);
extern template void CalcTriangleBarycentric_Pos3dToParam(Vec2<float>&, Vec3<float> const&,
                                                          Vec3<float> const&, Vec3<float> const&,
                                                          Vec3<float> const&);
extern template bool IsPntOnTriangleEdgFnc(Vec2<double> const&, Vec2<double> const&,
                                           Vec2<double> const&, Vec2<double> const&, double);
extern template bool IsPntOnTriangleEdgFnc(Vec2<float> const&, Vec2<float> const&,
                                           Vec2<float> const&, Vec2<float> const&, float);
extern template bool IsZeroPntInPol2dFnc(int&, int&, Vec4<Vec2<double>> const&, double);
extern template bool IsZeroPntInPol2dFnc(int&, int&, Vec4<Vec2<float>> const&, float);
