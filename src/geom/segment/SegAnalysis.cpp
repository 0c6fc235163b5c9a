// How a segment turns and where its knots may change: the cosine of the angle between two
// tangents and its derivatives, the parameter at a turning angle, inflections, adaptive
// refinement parameters, control-polygon and joint angles, knot values to insert, knots that
// may be removed and whether a segment has collapsed onto one stored point. Members of
// BaseSegment<T>; the Newton functors of IterValSegCosAngle.h are compiled here as well.

#include "base/BRay.h"
#include "base/IntrArr.h"
#include "base/Sort.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/IterNewton.h"
#include "geom/segment/IterValSegCosAngle.h"

#include <cmath>

namespace {

// Two directions closer than this (radians) count as the same.
constexpr double s_oneDegree = 0.017453292519943295;

// Tolerance of the turning-angle search and of the inflection search.
template <class T>
constexpr T AngleTol() {
    if constexpr (sizeof(T) < sizeof(double))
        return T(1e-5);
    else
        return T(1e-10);
}

// How far, as a fraction of the limit, a piece may turn beyond the angle limit of an adaptive
// refinement and still count as within it. A curve that turns by an exact multiple of the
// limit (a quarter circle at 5 degrees) measures a hair over it, and so does every piece of a
// curve refined before: the turns are acos of dot products of evaluated tangents, and the
// pieces end where the turning-angle search stopped. In double both errors stay far below this
// fraction of any limit down to one degree (the search's AngleTol on the cosine is an angle
// error under AngleTol / sin(limit)); float keeps a fraction to match its own rounding.
// Without it such a curve would get one piece more than it needs, every piece a little short,
// and a second refine at the same angle would split pieces again.
template <class T>
constexpr T TurnTol() {
    if constexpr (sizeof(T) < sizeof(double))
        return T(1e-3);
    else
        return T(1e-6);
}

template <class T>
constexpr T InflexTol() {
    if constexpr (sizeof(T) < sizeof(double))
        return T(1e-4);
    else
        return T(1e-8);
}

// The angle between two directions; a zero vector counts as a turn of pi.
template <class T>
T AngleBetween(Vec3<T> const& a, Vec3<T> const& b) {
    return std::acos(Vec3<T>::AngleCos(a, b));
}

template <class T>
Vec3<T> UnitTan(BaseSegment<T> const& s, T t) {
    Vec3<T> v(T(0), T(0), T(0));
    s.CalcTan(v, t);
    return v;
}

template <class T>
Vec3<T> RayDir(BaseSegment<T> const& s, T t) {
    BRay<T> r(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    s.CalcTan(r, t);
    return r.direction;
}

// The normalised D1 x D2 of the normalised derivatives at t (zero when they are parallel).
template <class T>
Vec3<T> TurnAxis(BaseSegment<T> const& s, T t) {
    StaticArray<Vec3<T>, 3, 3> d;
    for (int k = 0; k < 3; ++k) d[k] = Vec3<T>(T(0), T(0), T(0));
    s.CalcDer3N(d, t);
    return d[1].Cross(d[2]).Unit();
}

} // namespace

// ---- Functors
// ------------------------------------------------------------------------------------

template <class T>
void IterValSegCosAngle<T>::Refresh(T t_) {
    this->t = t_;
    Vec3<T> c(T(0), T(0), T(0));
    bool ok = m_seg != nullptr && m_seg->CalcCosAngle(c, e_Der1, m_t0, t_);
    ok = ok && std::isfinite(c.x) && std::isfinite(c.y);
    this->valid = this->derValid = ok;
    this->value = ok ? c.x - m_cos : T(0);
    this->der = ok ? c.y : T(0);
}

template <class T>
void IterValSegCosAngleDer<T>::Refresh(T t_) {
    this->t = t_;
    Vec3<T> c(T(0), T(0), T(0));
    bool const ok = m_seg != nullptr && m_seg->CalcCosAngle(c, e_Der2, m_seg->StartT(), t_);
    this->valid = this->derValid = ok;
    this->value = ok ? c.y : T(0);
    this->der = ok ? c.z : T(0);
}

template class IterValSegCosAngle<double>;
template class IterValSegCosAngle<float>;
template class IterValSegCosAngleDer<double>;
template class IterValSegCosAngleDer<float>;

// ---- Angles
// --------------------------------------------------------------------------------------

template <class T>
bool BaseSegment<T>::CalcCosAngle(Vec3<T>& out, e_Der der, T t0, T t1) const {
    if (der < 0) return true;
    if (der == 0) {
        out.x = UnitTan(*this, t0).Dot(UnitTan(*this, t1));
        return true;
    }
    Vec3<T> const zero(T(0), T(0), T(0));
    StaticArray<Vec3<T>, 4, 4> a;
    StaticArray<Vec3<T>, 4, 4> b;
    for (int k = 0; k < 4; ++k) a[k] = b[k] = zero;
    if (der == 1) {
        StaticArray<Vec3<T>, 3, 3> a3;
        StaticArray<Vec3<T>, 3, 3> b3;
        for (int k = 0; k < 3; ++k) a3[k] = b3[k] = zero;
        CalcDer3(a3, t0);
        CalcDer3(b3, t1);
        for (int k = 0; k < 3; ++k) {
            a[k] = a3[k];
            b[k] = b3[k];
        }
    } else {
        CalcDer4(a, t0);
        CalcDer4(b, t1);
    }
    Vec3<T> const U0 = a[1].Unit();
    Vec3<T> const& D1 = b[1];
    Vec3<T> const& D2 = b[2];
    Vec3<T> const& D3 = b[3];
    T const s = D1.Length();
    T const d12 = D1.Dot(D2);
    T const s1 = d12 / s;
    Vec3<T> const U1 = s > T(0) ? D1 / s : zero;
    Vec3<T> const N = D2 * s - D1 * s1; // s^2 times the derivative of U1
    Vec3<T> const U1d = N / (s * s);
    out.x = U0.Dot(U1);
    out.y = U0.Dot(U1d);
    if (der >= 2) {
        T const s2 = (D2.Dot(D2) + D1.Dot(D3)) / s - d12 * d12 / (s * s * s);
        Vec3<T> const U1dd = ((D3 * s - D1 * s2) * s - N * (T(2) * s1)) / (s * s * s);
        out.z = U0.Dot(U1dd);
    }
    return true;
}

template <class T>
bool BaseSegment<T>::IterAngleT(T& t, T angle, T a, T b) const {
    IterValSegCosAngle<T> f(this, std::cos(angle), a);
    if (IterNewton<T>::CalcIter(f, (a + b) * T(0.5), Range<T>(a, b), AngleTol<T>()) != 0)
        return false;
    t = f.t;
    return true;
}

template <class T>
void BaseSegment<T>::CalcInflex(DynamicArray<T>& out, bool withEnds) const {
    if (Count() < 3) return;
    if (withEnds) out.Add(StartT(), 8);
    BKnot<T> const* knot = Knot();
    int const p = Degree();
    int const L = knot != nullptr ? knot->Count() : 0;
    int const M = L - 2 * p - 1;
    if (knot != nullptr && p == 3 && M > 0) {
        BKnot<T> const& u = *knot;
        bool const open = !m_closed && !IsLocked();
        for (int j = 0; j < M; ++j) {
            T const a = u[p + j];
            T const b = u[p + j + 1];
            int const c = open && (j == 0 || j == M - 1) ? 8 : 4;
            for (int k = 0; k < c; ++k) {
                T const lo = a + (b - a) * T(k) / T(c);
                T const hi = a + (b - a) * T(k + 1) / T(c);
                IterValSegCosAngleDer<T> f(this);
                if (IterNewton<T>::CalcIter(f, (lo + hi) * T(0.5), Range<T>(lo, hi),
                                            InflexTol<T>()) == 0)
                    out.Add(f.t, 8);
            }
        }
    } else if (knot != nullptr && p == 2 && M > 0) {
        BKnot<T> const& u = *knot;
        Vec3<T> ref = TurnAxis(*this, m_closed ? u[L - p - 2] : StartT());
        for (int j = m_closed ? 0 : 1; j < M; ++j) {
            T const x = u[p + j];
            Vec3<T> const axis = TurnAxis(*this, x);
            if (AngleBetween(axis, ref) > T(s_oneDegree)) {
                out.Add(x, 8);
                ref = axis;
            }
        }
    }
    if (withEnds) out.Add(EndT(), 8);
    ShrinkArray(out.m_buffer, out.m_length);
}

template <class T>
bool BaseSegment<T>::CalcRefineInsert(DynamicArray<T>& out, T angleLimit, T /*unused*/) const {
    // Scratch lists kept between calls (one thread at a time).
    static DynamicArray<T> spanT;
    static DynamicArray<T> span_angle;
    if (IsSingularPnt()) return false;
    BKnot<T> const* knot = Knot();
    // A limit that is not a positive number cannot divide a turn into pieces.
    if (Count() < 3 || knot == nullptr || !(angleLimit > T(0))) return out.Length() > 0;
    DynamicArray<T> infl;
    CalcInflex(infl, false);
    int const p = Degree();
    int const L = knot->Count();
    int const M = L - 2 * p - 1;
    // More pieces than this per stretch would only be a limit far below any meaningful angle;
    // the cap keeps a tiny limit from running for ever.
    constexpr double maxPieces = 1 << 16;
    int pos = 0;
    for (int j = 0; j < M; ++j) {
        T const a = (*knot)[p + j];
        T const b = (*knot)[p + j + 1];
        spanT.Reset();
        spanT.Add(a, 8);
        while (pos < infl.Length() && infl[pos] <= a) ++pos;
        while (pos < infl.Length() && infl[pos] < b) {
            T const x = infl[pos];
            if (AngleBetween(UnitTan(*this, spanT[spanT.Length() - 1]), UnitTan(*this, x)) >
                T(s_oneDegree))
                spanT.Add(x, 8);
            ++pos;
        }
        spanT.Add(b, 8);
        int const n = spanT.Length();
        span_angle.Reset();
        span_angle.ReAlloc(n);
        span_angle[0] = T(0);
        for (int k = 1; k < n; ++k)
            span_angle[k] = span_angle[k - 1] +
                            AngleBetween(RayDir(*this, spanT[k - 1]), RayDir(*this, spanT[k]));
        if (!(span_angle[n - 1] > angleLimit * (T(1) + TurnTol<T>()))) continue;
        for (int k = 1; k < n - 1; ++k) out.Add(spanT[k], 8);
        for (int k = 1; k < n; ++k) {
            T const d = span_angle[k] - span_angle[k - 1];
            double const pieces =
                std::ceil(static_cast<double>(d) / angleLimit - static_cast<double>(TurnTol<T>()));
            int const m =
                pieces < maxPieces ? static_cast<int>(pieces) : static_cast<int>(maxPieces);
            for (int l = 1; l < m; ++l) {
                T t = T(0);
                if (IterAngleT(t, d * T(l) / T(m), spanT[k - 1], spanT[k])) out.Add(t, 8);
            }
        }
    }
    return out.Length() > 0;
}

template <class T>
std::pair<int, T> BaseSegment<T>::CalcCpMaxAngle() const {
    int const n = Count();
    if (n < 3) return {-1, T(0)};
    // A closed segment's distinct points form a ring: every vertex 1 .. TpCount() (the last
    // being the first point again) is taken with its ring neighbours, never an overlap copy
    // as a neighbour of its own original.
    int const ring = m_closed ? TpCount() : n;
    if (ring < 2) return {-1, T(0)};
    int const last = m_closed ? ring : n - 2;
    std::pair<int, T> best{-1, T(0)};
    for (int f = 1; f <= last; ++f) {
        Vec3<T> q0;
        Vec3<T> q1;
        Vec3<T> q2;
        CalcCp(q0, (f - 1) % ring);
        CalcCp(q1, f % ring);
        CalcCp(q2, (f + 1) % ring);
        T const angle = Vec3<T>::AngleFwd(q0, q1, q2);
        if (best.first < 0 || angle > best.second) best = {f, angle};
    }
    return best;
}

template <class T>
T BaseSegment<T>::CalcConnectAngle(BaseSegment const& first, BaseSegment const& second) {
    return AngleBetween(UnitTan(first, first.EndT()), UnitTan(second, second.StartT()));
}

// ---- Knots
// ---------------------------------------------------------------------------------------

template <class T>
template <class I>
DynamicArray<T>& BaseSegment<T>::CalcKnotInsert(DynamicArray<T>& out, I& interval,
                                                bool reverse) const {
    int const n = interval.Length();
    Interval const& r = interval.m_intr;
    // A view that reaches outside its array gives nothing rather than reading past it.
    if (n <= 0 || r.start < 0 || r.start > interval.m_array.Length() - n) {
        out.Reset();
        return out;
    }
    out.ReAlloc(n);
    T const t0 = StartT();
    T const t1 = EndT();
    for (int k = 0; k < n; ++k) out[k] = reverse ? t1 - (interval[k] - t0) : interval[k];
    if (n >= 2) SortArray<T>(out.m_buffer, 0, n - 1);
    return out;
}

template <class T>
void BaseSegment<T>::CalcMaxRemoveKnotI(DynamicArray<int>& out) const {
    if (Count() < 3) return;
    BKnot<T> const* knot = Knot();
    if (knot == nullptr) return;
    int const p = Degree();
    int const L = knot->Count();
    for (int k = m_closed ? p : p + 1; k <= L - p - 2; ++k) out.Add(k, 8);
}

template <class T>
bool BaseSegment<T>::IsKnotRemovablePnt(DynamicArray<f_RemPnt> const& flags) const {
    int first = 0;
    int end = 0;
    if (m_closed) {
        end = TpCount();
    } else if (Count() > 2) {
        first = 1;
        end = Count() - 1;
    }
    if (end > Count()) end = Count();
    for (int i = first; i < end; ++i) {
        int const k = Pnt(i);
        if (k >= 0 && k < flags.Length() && (flags[k] & f_RemPntKeep) != 0) return false;
    }
    return true;
}

template <class T>
bool BaseSegment<T>::IsSingularPnt() const {
    int const n = Count();
    if (n < 2) return true;
    PRefT const& a = PC(0);
    if (a.m_pnt == -1) return false;
    for (int i = 1; i < n; ++i) {
        PRefT const& b = PC(i);
        if (b.m_pnt != a.m_pnt || b.m_refresh != a.m_refresh) return false;
    }
    return true;
}

#define VEMRO_SEG_ANALYSIS(T)                                                                      \
    template bool BaseSegment<T>::CalcCosAngle(Vec3<T>&, e_Der, T, T) const;                       \
    template bool BaseSegment<T>::IterAngleT(T&, T, T, T) const;                                   \
    template void BaseSegment<T>::CalcInflex(DynamicArray<T>&, bool) const;                        \
    template bool BaseSegment<T>::CalcRefineInsert(DynamicArray<T>&, T, T) const;                  \
    template std::pair<int, T> BaseSegment<T>::CalcCpMaxAngle() const;                             \
    template T BaseSegment<T>::CalcConnectAngle(BaseSegment const&, BaseSegment const&);           \
    template DynamicArray<T>& BaseSegment<T>::CalcKnotInsert<IntrArr<T, DynamicArray<T>> const>(   \
        DynamicArray<T>&, IntrArr<T, DynamicArray<T>> const&, bool) const;                         \
    template void BaseSegment<T>::CalcMaxRemoveKnotI(DynamicArray<int>&) const;                    \
    template bool BaseSegment<T>::IsKnotRemovablePnt(DynamicArray<f_RemPnt> const&) const;         \
    template bool BaseSegment<T>::IsSingularPnt() const;

VEMRO_SEG_ANALYSIS(double)
VEMRO_SEG_ANALYSIS(float)
