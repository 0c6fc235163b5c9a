#pragma once

// Least-squares curve fitting: a B-spline through the first and last of many points that
// follows the others in the least-squares sense (The NURBS Book, with a fixed number of control
// points), and the displacement of a NURBS curve's control points along given directions so
// that the curve moves by given distances at one sample per control point.

#include "base/DynamicArray.h"
#include "base/ObjectArray.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "base/VectorArray.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/PRef.h"

// Fits the m + 1 points Q with n + 1 control points of degree min(p, n): chord-length
// parameters (returned in params; uniform for coincident points), clamped knots from them,
// end points exact, the interior control points from the normal equations. Appends the n + 1
// control points to cp as free points of weight 1.
// False, with knot, cp and params unchanged, for n < 1, fewer points than control points,
// non-finite points, or a singular system: no control point is ever left non-finite.
template <class T, class P>
bool GlobalCurveAprox(DynamicArray<Vec3<T>> const& Q, int p, int n, BKnot<T>& knot,
                      ObjectArray<P>& cp, DynamicArray<T>& params);

// Moves the control points Pw of the curve (knots knot) along the directions D so that the
// curve, at sample j (parameter samples[j].m_t, belonging to control point j), moves by dist[j]
// along D[j]. out gets one free control point per input point, with the input's weight. True
// when the samples cover the distinct points of a periodic curve (s = c - degree; the last
// degree points then repeat the first), false for one sample per point (an open curve) and
// when the displacement cannot be computed: a sample count that fits neither, a zero
// direction, or a singular system; out then holds the input points unmoved.
template <class T>
bool GlobalCurveAproxVn(VectorArray<Vec3<T>, T> const& D, DynamicArray<IdxItem<T>> const& samples,
                        BKnot<T> const& knot, DynamicArray<T> const& dist,
                        VectorArray<Vec4<T>, T> const& Pw, ObjectArray<PntPw<T>>& out);

extern template bool GlobalCurveAprox<double, PntPw<double>>(DynamicArray<Vec3<double>> const&, int,
                                                             int, BKnot<double>&,
                                                             ObjectArray<PntPw<double>>&,
                                                             DynamicArray<double>&);
extern template bool GlobalCurveAproxVn<double>(VectorArray<Vec3<double>, double> const&,
                                                DynamicArray<IdxItem<double>> const&,
                                                BKnot<double> const&, DynamicArray<double> const&,
                                                VectorArray<Vec4<double>, double> const&,
                                                ObjectArray<PntPw<double>>&);
extern template bool GlobalCurveAproxVn<float>(VectorArray<Vec3<float>, float> const&,
                                               DynamicArray<IdxItem<float>> const&,
                                               BKnot<float> const&, DynamicArray<float> const&,
                                               VectorArray<Vec4<float>, float> const&,
                                               ObjectArray<PntPw<float>>&);
