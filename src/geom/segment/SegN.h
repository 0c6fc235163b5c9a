#pragma once

// The span evaluators: small records that live on the caller's stack for one parameter value
// and combine the basis functions of one knot span with a control array.
//
// SegN<T> holds the p + 1 non-zero basis values N(span - p + j, p)(t); SegDerN<T, n> holds
// them with their derivatives up to order n - 1 (rows of an order above the degree are zero).
// Both are filled once by Alloc from a knot vector and then combined with the control array
// of the same knot vector: plain position references (B-spline kind) or homogeneous ones
// (NURBS kind, whose positions are stored already multiplied by the weight).
//
// A parameter is never clamped or wrapped: outside the valid range the polynomial piece of
// the first or last span is continued, and the end parameter belongs to the last span.
// Closed segments need no special case, because their control array carries the p overlap
// points and every span's control indices span - p .. span lie inside it.
//
// A knot vector that cannot be evaluated (no degree, or fewer than 2p + 2 knots, so no span)
// leaves the degree at -1: the combining calls then give zeros and read no control point.
// Nothing tests a weight sum of zero: that gives non-finite values.
//
// Instanced for double and float (SegN.cpp); SegDerN for n = 2, 3 and 4.

#include "base/StaticArray.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

template <class T>
class BKnot;
template <class T>
class ObjectArray;
template <class T>
class PntPos;
template <class T>
class PntPw;

template <class T>
class SegN {
public:
    StaticArray<T, 4, 4> m_n; // basis values 0 .. p after Alloc
    int m_p = -1;             // degree; -1 until a span was found
    int m_span = 0;           // the knot span [u[span], u[span + 1]) used
    int m_cnt = 0;            // distinct control points: K - (p << closed) - 1 (not read here)

    // Degree, span of t, distinct point count and the basis values.
    void Alloc(BKnot<T> const& knot, T t, bool closed);
    // P = sum of N_j times the positions of cps[span - p + j]; (0, 0, 0) with no span.
    void CalcPnt(Vec3<T>& P, ObjectArray<PntPos<T>> const& cps) const;
    // The homogeneous sum divided by its weight.
    void CalcPnt(Vec3<T>& P, ObjectArray<PntPw<T>> const& cps) const;
    // The rational basis values R_0 .. R_p at the parameter, read through the segment's
    // weights (S: any segment class with Weight(int)); entries above p are 0.
    template <class S>
    void CalcRk(Vec4<T>& R, S const& seg) const {
        T r[4] = {T(0), T(0), T(0), T(0)};
        if (m_p >= 0) {
            T W = T(0);
            for (int j = 0; j <= m_p; ++j) {
                r[j] = m_n[j] * seg.Weight(m_span - m_p + j);
                W += r[j];
            }
            for (int j = 0; j <= m_p; ++j) r[j] /= W;
        }
        R = Vec4<T>(r[0], r[1], r[2], r[3]);
    }
};

template <class T, int n>
class SegDerN {
public:
    static_assert(n >= 2 && n <= 4, "derivative orders 1 to 3");

    StaticArray<StaticArray<T, 4, 4>, n, n> m_d; // row k: k-th derivatives of the basis values
    int m_p = -1;                                // degree; -1 until a span was found
    int m_span = 0;
    int m_first = 0; // span - p: the first control point of the span

    void Alloc(BKnot<T> const& knot, T t);
    // D[k] = sum over j of m_d[k][j] times the positions of cps[first + j].
    void CalcDerivP(StaticArray<Vec3<T>, n, n>& D, ObjectArray<PntPos<T>> const& cps) const;
    // The derivatives of the rational curve from the homogeneous ones.
    void CalcDerivPw(StaticArray<Vec3<T>, n, n>& D, ObjectArray<PntPw<T>> const& cps) const;
};

extern template class SegN<double>;
extern template class SegN<float>;
extern template class SegDerN<double, 2>;
extern template class SegDerN<double, 3>;
extern template class SegDerN<double, 4>;
extern template class SegDerN<float, 2>;
extern template class SegDerN<float, 3>;
extern template class SegDerN<float, 4>;
