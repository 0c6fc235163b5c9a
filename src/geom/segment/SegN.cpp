/*
 * Evaluates a curve point, or a point with its derivatives, in two steps. Alloc does all the work
 * that depends on the knots and the parameter, and the combining calls then only weigh p + 1
 * control points with the stored rows. They are const and keep no link to the knot vector, so one
 * Alloc can serve several control arrays, but a changed knot or parameter needs a new Alloc.
 */
#include "geom/segment/SegN.h"

#include "base/ObjectArray.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/PRef.h"

namespace {

// Whether the knot vector has a degree and at least one span to evaluate in.
template <class T>
bool IsEvaluable(BKnot<T> const& knot) {
    // Degrees above 3 are refused as well, because a basis row has room for four values. A cubic
    // needs at least 8 knots.
    int const p = knot.Degree();
    return p >= 0 && p <= 3 && knot.Count() >= 2 * p + 2;
}

// Whether the control points span - p .. span exist.
template <class A>
bool HasSpanPnts(A const& cps, int first, int p) {
    // Guards against a control array shorter than the knot vector implies; the callers then keep
    // their zeros.
    return first >= 0 && first + p < cps.Length();
}

} // namespace

template <class T>
void SegN<T>::Alloc(BKnot<T> const& knot, T t, bool closed) {
    // Reset first, so that a refused refill does not leave the previous span usable.
    m_p = -1;
    m_span = 0;
    m_cnt = 0;
    if (!IsEvaluable(knot)) {
        m_n.m_count = 0;
        return;
    }
    int const p = knot.Degree();
    m_p = p;
    m_span = knot.FindSpan(t);
    // With 10 knots and degree 3 this gives 6 points when open and 3 when closed.
    m_cnt = knot.Count() - (p << (closed ? 1 : 0)) - 1;
    m_n.m_count = p + 1;
    BasisFuns(&m_n.m_items[0], m_span, t, knot);
}

template <class T>
void SegN<T>::CalcPnt(Vec3<T>& P, ObjectArray<PntPos<T>> const& cps) const {
    P = Vec3<T>(T(0), T(0), T(0));
    int const first = m_span - m_p;
    if (m_p < 0 || !HasSpanPnts(cps, first, m_p)) return;
    for (int j = 0; j <= m_p; ++j) P += cps[first + j].m_cp * m_n[j];
}

template <class T>
void SegN<T>::CalcPnt(Vec3<T>& P, ObjectArray<PntPw<T>> const& cps) const {
    P = Vec3<T>(T(0), T(0), T(0));
    int const first = m_span - m_p;
    if (m_p < 0 || !HasSpanPnts(cps, first, m_p)) return;
    Vec4<T> s(T(0), T(0), T(0), T(0));
    for (int j = 0; j <= m_p; ++j) s = s + cps[first + j].m_pw * m_n[j];
    // The division comes once, after the sum. Halves of x = 0 with weight 1 and x = 4 with weight
    // 3 (stored as 12) sum to 6 over 2, so x = 3.
    P = Vec3<T>(s.x / s.w, s.y / s.w, s.z / s.w);
}

template <class T, int n>
void SegDerN<T, n>::Alloc(BKnot<T> const& knot, T t) {
    m_p = -1;
    m_span = 0;
    m_first = 0;
    if (!IsEvaluable(knot)) {
        for (int k = 0; k < n; ++k) m_d[k].m_count = 0;
        return;
    }
    int const p = knot.Degree();
    m_p = p;
    m_span = knot.FindSpan(t);
    m_first = m_span - p;
    for (int k = 0; k < n; ++k) m_d[k].m_count = p + 1;
    DersBasisFuns(m_span, t, n - 1, knot, m_d);
}

template <class T, int n>
void SegDerN<T, n>::CalcDerivP(StaticArray<Vec3<T>, n, n>& D,
                               ObjectArray<PntPos<T>> const& cps) const {
    for (int k = 0; k < n; ++k) D[k] = Vec3<T>(T(0), T(0), T(0));
    if (m_p < 0 || !HasSpanPnts(cps, m_first, m_p)) return;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j <= m_p; ++j) D[k] += cps[m_first + j].m_cp * m_d[k][j];
}

template <class T, int n>
void SegDerN<T, n>::CalcDerivPw(StaticArray<Vec3<T>, n, n>& D,
                                ObjectArray<PntPw<T>> const& cps) const {
    for (int k = 0; k < n; ++k) D[k] = Vec3<T>(T(0), T(0), T(0));
    if (m_p < 0 || !HasSpanPnts(cps, m_first, m_p)) return;
    Vec3<T> A[n];
    T w[n];
    for (int k = 0; k < n; ++k) {
        A[k] = Vec3<T>(T(0), T(0), T(0));
        w[k] = T(0);
        for (int j = 0; j <= m_p; ++j) {
            PntPw<T> const& c = cps[m_first + j];
            T const b = m_d[k][j];
            A[k] += Vec3<T>(c.m_pw.x, c.m_pw.y, c.m_pw.z) * b;
            w[k] += c.Weight() * b;
        }
    }
    D[0] = A[0] / w[0];
    if constexpr (n == 2) {
        D[1] = (A[1] - D[0] * w[1]) / w[0];
    } else {
        // Leibniz rule on A = w·C, solved for the highest derivative of C: D[2] = (A[2] -
        // 2·w[1]·D[1] - w[2]·D[0]) / w[0]. The orders must ascend, since each one reads the
        // finished lower ones.
        for (int k = 1; k < n; ++k) {
            Vec3<T> v = A[k];
            for (int i = 1; i <= k; ++i) v -= D[k - i] * (static_cast<T>(Bin[k][i]) * w[i]);
            D[k] = v / w[0];
        }
    }
}

template class SegN<double>;
template class SegN<float>;
template class SegDerN<double, 2>;
template class SegDerN<double, 3>;
template class SegDerN<double, 4>;
template class SegDerN<float, 2>;
template class SegDerN<float, 3>;
template class SegDerN<float, 4>;
